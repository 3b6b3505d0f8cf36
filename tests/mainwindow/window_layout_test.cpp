// How the main window and its dialogs fill the screen: the window's first
// place (most of the screen, its toolbars lined up so that none is cut), the
// place, size and maximised state kept across a restart, and the export and
// window-list dialogs at the size they open at and at the smallest they
// allow. Set QUILLORY_LOOK_DIR to keep a picture of each for a look.

#include "converters/html_export.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "converters/widgets/exported_files_view.h"
#include "document/document_access.h"
#include "foundation/option_store.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/dir_tree.h"
#include "foundation/widgets/file_list_view.h"
#include "foundation/widgets/tool_bar.h"
#include "main_form_fixture.h"
#include "mainwindow/widgets/export_dialog.h"
#include "mainwindow/widgets/window_list_dialogs.h"
#include "mainwindow/window_placement.h"
#include "page_fixtures.h"
#include "window_layout.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>

#include <csignal>

namespace {

const QString MainPlace = QStringLiteral("forms\\MainForm");

QRect storedMainPlace() {
  return {ReadSubOption(MainPlace, QStringLiteral("Left")).toInt(), ReadSubOption(MainPlace, QStringLiteral("Top")).toInt(),
          ReadSubOption(MainPlace, QStringLiteral("Width")).toInt(),
          ReadSubOption(MainPlace, QStringLiteral("Height")).toInt()};
}

class MainWindowLayoutTest : public main_form_testing::MainFormFixture {};

} // namespace

TEST(MainWindowPlacement, TheFirstStartTakesNineTenthsOfTheFreeScreenCentred) {
  struct Case {
    QRect available;
    QRect place;
  };
  for (const Case& c : {Case{QRect(0, 0, 1600, 1000), QRect(80, 50, 1440, 900)},
                        // A panel at the top: the rest of the screen counts.
                        Case{QRect(0, 32, 1920, 1048), QRect(96, 84, 1728, 943)},
                        // The second screen, right of the first.
                        Case{QRect(1600, 0, 1280, 1024), QRect(1664, 51, 1152, 921)}}) {
    EXPECT_EQ(FirstMainWindowGeometry(c.available), c.place) << c.available.width();
  }
}

TEST(MainWindowPlacement, ToolbarsLineUpInRowsNoWiderThanTheWindow) {
  struct Case {
    std::vector<int> widths;
    int row;
    std::vector<std::size_t> starts;
  };
  const Case cases[] = {
      {{671, 444, 530, 517}, 1440, {2}},        // two rows on a wide window
      {{671, 444, 530, 517}, 2400, {}},         // one row when there is room
      {{671, 444, 530, 517}, 700, {1, 2, 3}},   // one toolbar a row on a narrow one
      {{300, 900, 100}, 800, {1, 2}},           // one wider than the row stays alone
      {{400, 400}, 800, {}},                    // a row filled exactly
      {{}, 800, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ToolbarRowStarts(c.widths, c.row), c.starts) << c.row;
}

TEST_F(MainWindowLayoutTest, AtTheFirstStartTheWindowTakesMostOfTheScreenAndNoToolbarIsCut) {
  auto form = start();
  const QRect available = form->screen()->availableGeometry();
  EXPECT_EQ(form->geometry(), FirstMainWindowGeometry(available));
  EXPECT_FALSE(form->isMaximized());
  // Every toolbar shown, as edit mode and the selection may show them all.
  const QList<TQoToolBar97*> bars = form->findChildren<TQoToolBar97*>(Qt::FindDirectChildrenOnly);
  for (TQoToolBar97* bar : bars) bar->show();
  main_form_testing::settle();
  window_layout::keepPicture(*form, QStringLiteral("finestra-principale"));
  for (TQoToolBar97* bar : bars) {
    if (bar->orientation() != Qt::Horizontal) continue;
    EXPECT_GE(bar->width(), bar->sizeHint().width()) << bar->windowTitle().toStdString();
    EXPECT_TRUE(window_layout::inside(bar, *form)) << bar->windowTitle().toStdString();
  }
}

TEST_F(MainWindowLayoutTest, PlaceSizeAndMaximisedStateAreKeptAcrossARestart) {
  const QRect place(60, 40, 700, 500);
  {
    auto form = start();
    form->move(place.topLeft());
    form->resize(place.size());
    main_form_testing::settle();
  }
  EXPECT_EQ(ReadSubOption(MainPlace, QStringLiteral("Maximized")), QStringLiteral("0"));
  {
    auto form = start();
    EXPECT_EQ(form->pos(), place.topLeft());
    EXPECT_EQ(form->size(), place.size());
    form->showMaximized();
    main_form_testing::settle();
    ASSERT_TRUE(form->isMaximized());
  }
  // Maximised, the window keeps the place it goes back to.
  EXPECT_EQ(ReadSubOption(MainPlace, QStringLiteral("Maximized")), QStringLiteral("1"));
  EXPECT_EQ(storedMainPlace(), place);
  {
    auto form = start();
    EXPECT_TRUE(form->isMaximized());
    form->showNormal();
    main_form_testing::settle();
    EXPECT_EQ(form->pos(), place.topLeft());
    EXPECT_EQ(form->size(), place.size());
  }

  // A place off every screen is not taken, a size beyond the screen is cut
  // to it.
  WriteSubOption(MainPlace, QStringLiteral("Left"), QStringLiteral("-50000"));
  WriteSubOption(MainPlace, QStringLiteral("Width"), QStringLiteral("90000"));
  auto form = start();
  const QRect available = form->screen()->availableGeometry();
  EXPECT_TRUE(available.contains(form->pos()));
  EXPECT_LE(form->width(), available.width());
}

// A place kept on a larger screen is fitted to this one; closed as it was
// fitted, the window keeps the larger screen's place and size for it, also
// when maximised meanwhile. Moved by the author, it keeps the new place.
TEST_F(MainWindowLayoutTest, APlaceFittedToASmallerScreenIsKeptForTheLargerOne) {
  const QRect large(-40, 30, 4000, 3000);
  const auto keepLarge = [&] {
    WriteSubOption(MainPlace, QStringLiteral("Left"), QString::number(large.x()));
    WriteSubOption(MainPlace, QStringLiteral("Top"), QString::number(large.y()));
    WriteSubOption(MainPlace, QStringLiteral("Width"), QString::number(large.width()));
    WriteSubOption(MainPlace, QStringLiteral("Height"), QString::number(large.height()));
  };
  for (const bool maximise : {false, true}) {
    keepLarge();
    WriteSubOption(MainPlace, QStringLiteral("Maximized"), QStringLiteral("0"));
    {
      auto form = start();
      const QRect available = form->screen()->availableGeometry();
      EXPECT_LT(form->width(), available.width());
      EXPECT_TRUE(available.contains(form->pos()));
      if (maximise) {
        form->showMaximized();
        main_form_testing::settle();
      }
    }
    EXPECT_EQ(storedMainPlace(), large) << maximise;
  }

  keepLarge();
  const QPoint moved(30, 20);
  {
    auto form = start();
    form->move(moved);
    main_form_testing::settle();
  }
  EXPECT_EQ(storedMainPlace().topLeft(), moved);
  EXPECT_LT(storedMainPlace().width(), large.width());
}

TEST_F(MainWindowLayoutTest, TheHelpViewerSitsBesideTheStoredPlaceNeverMaximisedAndKeepsNone) {
  WriteSubOption(MainPlace, QStringLiteral("Left"), QStringLiteral("60"));
  WriteSubOption(MainPlace, QStringLiteral("Top"), QStringLiteral("40"));
  WriteSubOption(MainPlace, QStringLiteral("Width"), QStringLiteral("700"));
  WriteSubOption(MainPlace, QStringLiteral("Height"), QStringLiteral("500"));
  WriteSubOption(MainPlace, QStringLiteral("Maximized"), QStringLiteral("1"));
  {
    auto form = start({QStringLiteral("/HELP")});
    ASSERT_EQ(form->FHelpMode, 1);
    EXPECT_FALSE(form->isMaximized());
    EXPECT_EQ(form->pos(), QPoint(80, 60));
  }
  EXPECT_EQ(storedMainPlace(), QRect(60, 40, 700, 500));
  EXPECT_EQ(ReadSubOption(MainPlace, QStringLiteral("Maximized")), QStringLiteral("1"));
}

// The program itself on a screen of 1600 x 1000: it opens at nine tenths of
// it and ends (SIGTERM, as a close) keeping that place for the next start.
TEST(Program, OnAWideScreenTheWindowOpensOnMostOfItAndKeepsItsPlace) {
  QTemporaryDir dir;
  QTemporaryDir home;
  const QString screens = dir.filePath(QStringLiteral("screens.json"));
  {
    QFile file(screens);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1600, "height": 1000,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  }
  const QString config = dir.filePath(QStringLiteral("config"));
  const QByteArray ours = qgetenv("QUILLORY_CONFIG_DIR");
  qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config));
  // Without the quick presentation, which would wait for a click.
  WriteOption(QStringLiteral("demoShown"), QStringLiteral("1"));
  const QString document = QStringLiteral(QUILLORY_SOURCE_DIR "/tests/fixtures/multimedia.aeh");

  auto run = [&] {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + screens);
    env.insert("QUILLORY_CONFIG_DIR", config);
    env.insert("TMPDIR", dir.filePath("tmp"));
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", dir.filePath("data"));
    env.insert("XDG_CONFIG_HOME", dir.filePath("xdg-config"));
    env.insert("XDG_CACHE_HOME", dir.filePath("cache"));
    env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
    env.insert("LSAN_OPTIONS", "suppressions=" QUILLORY_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0");
    QDir().mkpath(dir.filePath("tmp"));
    QFile::remove(dir.filePath("data/recently-used.xbel"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(QUILLORY_PROGRAM), {document});
    ASSERT_TRUE(program.waitForStarted(10000));
    // Shown once the document joined the desktop's recent documents.
    QElapsedTimer clock;
    clock.start();
    auto recent = [&] {
      QFile file(dir.filePath("data/recently-used.xbel"));
      return file.open(QIODevice::ReadOnly) && file.readAll().contains("multimedia.aeh");
    };
    while (!recent() && clock.elapsed() < 30000 && program.state() == QProcess::Running) QTest::qWait(50);
    ASSERT_TRUE(recent());
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
  };

  run();
  // The offscreen screen draws a frame 2 pixels wide round its windows.
  const QRect first = storedMainPlace();
  EXPECT_EQ(first.size(), QSize(1440, 900));
  EXPECT_NEAR(first.left(), 80, 2);
  EXPECT_NEAR(first.top(), 50, 2);
  EXPECT_EQ(ReadSubOption(MainPlace, QStringLiteral("Maximized")), QStringLiteral("0"));
  // Moved elsewhere, it opens there the next time.
  WriteSubOption(MainPlace, QStringLiteral("Left"), QStringLiteral("200"));
  WriteSubOption(MainPlace, QStringLiteral("Width"), QStringLiteral("1200"));
  run();
  EXPECT_EQ(storedMainPlace(), QRect(200, first.top(), 1200, 900));
  qputenv("QUILLORY_CONFIG_DIR", ours);
}

// --- the dialogs ---------------------------------------------------------------------------------

namespace {

class MainDialogsLayoutTest : public main_form_testing::MainFormFixture {
 protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    Qo100Timer->SetEnabled(true);
    aeh::New(doc);
    for (const char* name : {"Copertina", "Prezzi e condizioni di vendita", "Contatti"})
      pagefixtures::addPage(doc, "<Z S0 >testo")->SetName(name);
    html.LinkedAEHset = &doc;
    rtf.LinkedAEHset = &doc;
    text.LinkedAEHset = &doc;
  }
  void TearDown() override {
    Qo100Timer->SetEnabled(false);
    MainFormFixture::TearDown();
  }

  std::unique_ptr<TFexp> exportDialog() {
    ExportDialogHost host;
    host.Document = &doc;
    host.Converters = {&html, &rtf, &text};
    host.FileName = QStringLiteral("/documenti/x.aeh");
    auto d = std::make_unique<TFexp>(std::move(host));
    d->SelectFormatForFile(QStringLiteral("/documenti/x.htm"));
    return d;
  }

  testing_support::MessageScript script;
  const aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHtoHtml html;
  TAEHtortf rtf;
  TAEHtoTxt text;
};

enum class DialogSize { Default, Smallest };

QString dialogSizeName(DialogSize size) {
  return size == DialogSize::Default ? QStringLiteral("default") : QStringLiteral("smallest");
}

void showDialogAt(QWidget& dialog, DialogSize size, const QString& name) {
  if (size == DialogSize::Default) window_layout::showDefault(dialog);
  else window_layout::showSmallest(dialog);
  window_layout::keepPicture(dialog, name + QLatin1Char('-') + dialogSizeName(size));
}

} // namespace

TEST_F(MainDialogsLayoutTest, TheExportDialogGivesItsFilesListAndFolderBrowserTheWindow) {
  for (DialogSize size : {DialogSize::Default, DialogSize::Smallest}) {
    SCOPED_TRACE(dialogSizeName(size).toStdString());
    auto d = exportDialog();
    window_layout::showDefault(*d);
    showDialogAt(*d, size, QStringLiteral("esporta-pagine"));
    EXPECT_EQ(window_layout::cutControls(*d), QStringList());
    EXPECT_GE(window_layout::widthShare(d->AEHListHtmlToTx1, *d), 0.85);
    EXPECT_GE(window_layout::heightShare(d->AEHListHtmlToTx1, *d), 0.5);
    const QAbstractItemView* rows = d->AEHListHtmlToTx1->findChild<QTreeView*>();
    EXPECT_EQ(window_layout::clippedColumns(rows), QStringList());
    // At the size it opens at every column shows: the site's files and
    // those of the frames, each with its size.
    if (size == DialogSize::Default) {
      EXPECT_EQ(window_layout::columnsOutOfSight(rows), QStringList());
    }

    d->PageControl1->setCurrentWidget(d->TSpath);
    showDialogAt(*d, size, QStringLiteral("esporta-cartella"));
    EXPECT_EQ(window_layout::cutControls(*d), QStringList());
    QWidget* browser = d->QoFileListView1->isVisible() ? static_cast<QWidget*>(d->QoFileListView1)
                                                      : static_cast<QWidget*>(d->QoDirTree1);
    EXPECT_GE(window_layout::widthShare(browser, *d), 0.85);
    EXPECT_GE(window_layout::fieldCharacters(d->Edit1), 12);

    d->PageControl1->setCurrentWidget(d->TSopzioni);
    showDialogAt(*d, size, QStringLiteral("esporta-opzioni"));
    EXPECT_EQ(window_layout::cutControls(*d), QStringList());
  }
}

TEST_F(MainDialogsLayoutTest, TheWindowListFillsItsWindowAndItsButtonsWaitForAWindow) {
  auto form = start();
  for (DialogSize size : {DialogSize::Default, DialogSize::Smallest}) {
    SCOPED_TRACE(dialogSizeName(size).toStdString());
    TFFinestre dialog(form.get());
    showDialogAt(dialog, size, QStringLiteral("finestre"));
    EXPECT_EQ(window_layout::cutControls(dialog), QStringList());
    EXPECT_GE(window_layout::widthShare(dialog.ListBox1, dialog), 0.6);
    EXPECT_GE(window_layout::heightShare(dialog.ListBox1, dialog), 0.8);
    // No other window is open: nothing to show or close.
    EXPECT_EQ(dialog.ListBox1->count(), 0);
    EXPECT_FALSE(dialog.Bchiudi->isEnabled());
    EXPECT_FALSE(dialog.BMostra->isEnabled());
    EXPECT_FALSE(dialog.BchiudiTutto->isEnabled());
  }
  QWidget other;
  other.setWindowTitle(QStringLiteral("Cerca:"));
  other.show();
  TFFinestre dialog(form.get());
  dialog.show();
  ASSERT_EQ(dialog.ListBox1->count(), 1);
  EXPECT_TRUE(dialog.BchiudiTutto->isEnabled());
  EXPECT_FALSE(dialog.BMostra->isEnabled());
  dialog.ListBox1->setCurrentRow(0);
  EXPECT_TRUE(dialog.BMostra->isEnabled());
  EXPECT_TRUE(dialog.Bchiudi->isEnabled());
  dialog.BchiudiClick();
  EXPECT_FALSE(other.isVisible());
  EXPECT_FALSE(dialog.Bchiudi->isEnabled());
  EXPECT_FALSE(dialog.BchiudiTutto->isEnabled());
}
