// The author's window settings for the reader: the "rdwindow" text, the
// header's window mode and the layout the reader's window takes from them.

#include "reader/reader_documents.h"
#include "reader/reader_window_settings.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "foundation/option_store.h"
#include "test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// The reader reads what the hypertext options wrote: one setting, one
// reading; a size or place that is missing or no number reads as 100 x 100
// at 0, 0.
TEST(ReaderWindowSettingsTest, TheReaderTakesWhatTheOptionsWrote) {
  ReaderWindowSettings written;
  written.OpenWithSize = true;
  written.NoToolbars = true;
  written.Width = QStringLiteral("640");
  written.Height = QStringLiteral("480");
  written.X = QStringLiteral("10");
  written.Y = QStringLiteral("20");
  written.PageTitleOnly = true;
  const QRect screen(0, 0, 1280, 1024);
  const QSize current(800, 600), frame(0, 0);
  const ReaderWindowLayout placed = readerWindowLayout(3, written.Format(), screen, frame, current);
  EXPECT_TRUE(placed.Sized);
  EXPECT_EQ(placed.Size, QSize(640, 480));
  EXPECT_EQ(placed.Position, QPoint(10, 20));
  EXPECT_TRUE(placed.NoToolbars);
  EXPECT_FALSE(placed.NoMainMenu || placed.NoBorder);

  const ReaderWindowLayout bad = readerWindowLayout(3, QStringLiteral("x,2,,1,largo"), screen, frame, current);
  EXPECT_FALSE(bad.Sized);
  EXPECT_TRUE(bad.NoMainMenu) << "any digit but 0 is on";
  EXPECT_FALSE(bad.NoToolbars);
  EXPECT_TRUE(bad.NoBorder);
  EXPECT_EQ(bad.Position, QPoint(0, 0));
  const ReaderWindowLayout unsized = readerWindowLayout(0, QStringLiteral("1,0,0,0,largo,"), screen, frame, current);
  EXPECT_EQ(unsized.Size, QSize(100, 100));
}

TEST(ReaderWindowSettingsTest, LayoutByModeAndSettings) {
  const QRect screen(0, 0, 1280, 1024);
  const QSize current(800, 600), frame(0, 0);
  // Centred 640 by 480 (with the final comma of the stored text).
  auto centred = readerWindowLayout(2, "1,0,0,0,640,480,0,0,0,", screen, frame, current);
  EXPECT_FALSE(centred.Maximized);
  EXPECT_TRUE(centred.Sized);
  EXPECT_EQ(centred.Size, QSize(640, 480));
  EXPECT_TRUE(centred.Placed);
  EXPECT_EQ(centred.Position, QPoint(320, 272));
  // Full screen without settings: no border, menu or toolbars.
  auto full = readerWindowLayout(1, "", screen, frame, current);
  EXPECT_TRUE(full.Maximized);
  EXPECT_TRUE(full.NoBorder && full.NoMainMenu && full.NoToolbars);
  EXPECT_TRUE(full.FullScreenMenuless);
  EXPECT_FALSE(full.Sized);
  // Forced full screen locks the size; a size in the settings is not applied.
  auto locked = readerWindowLayout(10, "1,0,0,0,640,480,0,0,", screen, frame, current);
  EXPECT_TRUE(locked.Maximized && locked.ResizeLocked);
  EXPECT_FALSE(locked.Sized);
  EXPECT_FALSE(locked.NoBorder);
  // At a position; a window larger than the screen is centred at 0.
  EXPECT_EQ(readerWindowLayout(3, "0,1,1,1,0,0,15,25,", screen, frame, current).Position, QPoint(15, 25));
  EXPECT_EQ(readerWindowLayout(2, "1,0,0,0,2000,2000,", screen, frame, current).Position, QPoint(0, 0));
  // A normal window without settings keeps everything.
  auto normal = readerWindowLayout(0, "", screen, frame, current);
  EXPECT_FALSE(normal.Maximized || normal.NoBorder || normal.NoMainMenu || normal.NoToolbars || normal.Placed);
}

// On a screen 1024 x 600 the window's frame stays on the screen, its foot
// and bottom edge in reach: made 800 x 600 inside, the height of the whole
// screen, its title bar above that put its bottom edge below the screen's.
// The frame is the title bar and borders the window manager adds.
TEST(ReaderWindowSettingsTest, TheWindowKeepsItsFrameOnASmallScreen) {
  const QSize frame(10, 40);
  const QRect small(0, 0, 1024, 600);
  struct Case {
    const char* name;
    QRect kept;
    QRect room;
    QRect made;
  };
  const Case cases[] = {
      {"first start", QRect(), small, QRect(0, 0, 800, 560)},
      {"kept too large", QRect(300, 200, 1200, 900), small, QRect(0, 0, 1014, 560)},
      {"kept below the edge", QRect(500, 400, 400, 300), small, QRect(500, 260, 400, 300)},
      {"kept off the left", QRect(-80, -30, 400, 300), small, QRect(0, 0, 400, 300)},
      // A task bar along the top: the room starts below it.
      {"below a task bar", QRect(), QRect(0, 30, 1024, 570), QRect(0, 30, 800, 530)},
      // A large screen keeps what the last session left.
      {"large screen", QRect(100, 50, 900, 700), QRect(0, 0, 1400, 1000), QRect(100, 50, 900, 700)},
  };
  for (const Case& c : cases) {
    const QRect made = readerDesignBounds(c.kept, c.room, frame);
    EXPECT_EQ(made, c.made) << c.name;
    EXPECT_TRUE(c.room.contains(QRect(made.topLeft(), made.size() + frame))) << c.name;
  }

  // The author's size and centring keep the frame in the room as well.
  const auto sized = readerWindowLayout(0, "1,0,0,0,800,600,0,0,0,", small, frame, QSize(800, 560));
  EXPECT_EQ(sized.Size, QSize(800, 560));
  const auto centred = readerWindowLayout(2, "1,0,0,0,800,600,0,0,0,", small, frame, QSize(800, 560));
  EXPECT_EQ(centred.Position, QPoint(107, 0));
  EXPECT_EQ(readerWindowLayout(2, "1,0,0,0,640,480,0,0,0,", QRect(0, 30, 1024, 570), frame, QSize()).Position,
            QPoint(187, 55));
  // A window the author's size moved past the edge moves in.
  EXPECT_EQ(readerFramePlaceIn(small, frame, QPoint(500, 260), QSize(800, 560)), QPoint(214, 0));
  // The author's place, chosen on a larger screen (or before the screen's
  // edge), keeps the frame in the room too: the window is not left beyond
  // the edge, a corner of it in reach.
  EXPECT_EQ(readerWindowLayout(3, "1,0,0,0,640,480,1400,900,", small, frame, QSize(800, 560)).Position,
            QPoint(374, 80));
  EXPECT_EQ(readerWindowLayout(3, "0,0,0,0,0,0,1400,900,", small, frame, QSize(300, 200)).Position,
            QPoint(714, 360));
  EXPECT_EQ(readerWindowLayout(3, "0,0,0,0,0,0,-50,-20,", QRect(0, 30, 1024, 570), frame, QSize(300, 200)).Position,
            QPoint(0, 30));
}

TEST(ReaderWindowSettingsTest, TheDocumentGivesModeSettingsAndUpdateAddress) {
  const aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  aeh::New(doc);
  EXPECT_EQ(readerWindowMode(doc), 0);
  aeh::Header(doc).setU8(hdr::WindowSize, 2);
  EXPECT_EQ(readerWindowMode(doc), 2);
  aeh::Header(doc).setU8(hdr::FullScreen, 1);
  EXPECT_EQ(readerWindowMode(doc), 10);
  ASSERT_NE(aeh::SettingsObject(doc), nullptr);
  EXPECT_EQ(readerWindowSettingsText(doc), QString());
  aeh::SettingsObject(doc)->SetSetting("rdwindow", "1,0,0,0,640,480,0,0,0,");
  EXPECT_EQ(readerWindowSettingsText(doc), "1,0,0,0,640,480,0,0,0,");
  // What the options write is what the reader reads.
  ReaderWindowSettings written;
  written.NoTopBar = true;
  written.Width = QStringLiteral("1024");
  const auto [name, value] = written.Setting();
  aeh::SettingsObject(doc)->SetSetting(name, value);
  EXPECT_EQ(readerWindowSettingsText(doc), "0,0,0,1,1024,400,0,0,0,");
}

TEST(ReaderDocumentsTest, RecentFilesKeepFiveAndMoveAReopenedOneToTheEnd) {
  QTemporaryDir config;
  const QByteArray previous = qgetenv("QUILLORY_CONFIG_DIR");
  qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config.path()));
  setOptionStoreProfile(OptionStoreProfile::Reader);
  QStringList files;
  for (const char* name : {"a", "b", "c", "d", "e"}) addReaderRecentFile(files, name);
  addReaderRecentFile(files, "b");
  EXPECT_EQ(files, (QStringList{"a", "c", "d", "e", "b"}));
  addReaderRecentFile(files, "f");
  EXPECT_EQ(files, (QStringList{"c", "d", "e", "b", "f"}));
  removeReaderRecentFile(files, "e");
  writeReaderRecentFiles(files);
  EXPECT_EQ(readReaderRecentFiles(), (QStringList{"c", "d", "b", "f"}));
  EXPECT_EQ(ReadRegString(QString::fromLatin1(ReaderStoreRoot) + "RecentFile", "3"), "f");
  writeReaderRecentFiles({"z"});
  EXPECT_EQ(readReaderRecentFiles(), QStringList{"z"});
  setOptionStoreProfile(OptionStoreProfile::Authoring);
  qputenv("QUILLORY_CONFIG_DIR", previous);
}

TEST(ReaderDocumentsTest, RemarksFileIsNamedAfterTheTitleAndReadPerPage) {
  QTemporaryDir folder;
  QTemporaryDir config;
  const QByteArray previous = qgetenv("QUILLORY_CONFIG_DIR");
  qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config.path()));
  const aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  aeh::New(doc);
  aeh::Header(doc).setStr(hdr::Title, 79, "");
  EXPECT_EQ(readerRemarksFile(doc), "");
  aeh::SetAEHFileNameField(doc, folder.filePath("libro.aeh"));
  EXPECT_EQ(readerRemarksFile(doc), folder.filePath("Senza nome.rem"));
  aeh::Header(doc).setStr(hdr::Authors, 79, "Rossi & C.");
  EXPECT_EQ(readerRemarksFile(doc), folder.filePath("Rossi   C.rem"));
  aeh::Header(doc).setStr(hdr::Title, 79, "Guida: 2");
  const QString file = folder.filePath("Guida  2.rem");
  EXPECT_EQ(readerRemarksFile(doc), file);
  QFile rem(file);
  ASSERT_TRUE(rem.open(QIODevice::WriteOnly));
  rem.write("[3]\r\nremark=Prima riga\xa7!seconda\r\n");
  rem.close();
  EXPECT_EQ(readerPageRemark(file, 3), "Prima riga\r\nseconda");
  EXPECT_EQ(readerPageRemark(file, 4), "");
  WriteSubOption("remarkfiles", "Guida  2", "/altrove/note.rem");
  EXPECT_EQ(readerRemarksFile(doc), "/altrove/note.rem");
  qputenv("QUILLORY_CONFIG_DIR", previous);
}
