// The uninstall lists of an install folder: reference counts that let two
// publications share a folder, and the lines written and read back as text.

#include "foundation/deinst_list.h"
#include "foundation/graphic.h"
#include "foundation/install_list.h"
#include "platform/ini_file.h"
#include "file_size_limit.h"
#include "test_support.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/resource.h>

namespace {

// Counts every listed file out for one identifier, as the uninstaller does,
// and gives back the paths whose count reached 0.
QStringList uninstall(DeinstList& list, const QString& identifier) {
  QStringList deleted;
  // Taken by reference: the counted-out line replaces the old one in the list itself, so a second
  // call for another identifier starts from what the first one left.
  for (QString& line : list.Lines()) {
    if (!line.startsWith(QStringLiteral("file=")))
      continue;
    const UncountedFile result = UncountInstalledFile(line, identifier);
    line = result.line;
    // A count of 0 means no installation needs the file any more. A line that is still shared, or
    // that belongs to another publication, comes back with a higher count and its path is not
    // reported.
    if (result.count == 0 && !result.path.isEmpty())
      deleted << result.path;
  }
  return deleted;
}

// A file's line reads "file=", the path, ";", the identifier, "," and the count. The first
// installation appends the line with count 1; a later one finds it by path and only raises the
// count, keeping the path as first written.
TEST(DeinstList, CountsInstallationsOfOnePublication) {
  DeinstList list;
  list.CountInstalledFile(QStringLiteral("/opt/Pub/oxel3rd"), QStringLiteral("ABC"));
  list.CountInstalledFile(QStringLiteral("/opt/Pub/f/install.lst"), QStringLiteral("ABC"));
  EXPECT_EQ(list.Lines(), (QStringList{QStringLiteral("file=/opt/Pub/oxel3rd;ABC,1"),
                                       QStringLiteral("file=/opt/Pub/f/install.lst;ABC,1")}));
  // The same publication again: every count 2, the identifier kept; the path
  // matches whatever its case.
  list.CountInstalledFile(QStringLiteral("/opt/Pub/oxel3rd"), QStringLiteral("ABC"));
  list.CountInstalledFile(QStringLiteral("/OPT/pub/F/install.lst"), QStringLiteral("ABC"));
  EXPECT_EQ(list.Lines(), (QStringList{QStringLiteral("file=/opt/Pub/oxel3rd;ABC,2"),
                                       QStringLiteral("file=/opt/Pub/f/install.lst;ABC,2")}));
}

// Callers may edit Lines() directly, so a look-up must not trust positions remembered from an
// earlier one. The thousand lines and the first CountOf give any such memory a chance to form
// before the lines are changed by hand.
TEST(DeinstList, LookUpsFollowTheLinesAsTheyAreNow) {
  DeinstList list;
  auto path = [](int n) { return QStringLiteral("/opt/Pub/f%1").arg(n); };
  for (int n = 0; n < 1000; ++n)
    list.CountInstalledFile(path(n), QStringLiteral("ABC"));
  EXPECT_EQ(list.CountOf(QStringLiteral("/OPT/pub/F500")), 1);
  // Lines changed, moved and added by hand are what the next look-up finds.
  list.Lines()[500] = QStringLiteral("file=/opt/Pub/f500;ABC,7");
  // Every later line moves up one place: f500 goes from index 500 to 499, and f0 is no longer
  // listed.
  list.Lines().removeFirst();
  list.Lines() << QStringLiteral("file=/opt/Pub/F500;XYZ,3") << QStringLiteral("file=/opt/Pub/nuovo;XYZ,2");
  EXPECT_EQ(list.CountOf(path(0)), 0);
  EXPECT_EQ(list.CountOf(path(500)), 7);  // the first line of a path counts
  EXPECT_EQ(list.CountOf(QStringLiteral("/opt/Pub/nuovo")), 2);
  // The line for f500 goes from 7 to 8 and keeps ABC, although XYZ is the one installing; the
  // second line for the same path, added by hand, is not touched.
  list.CountInstalledFile(path(500), QStringLiteral("XYZ"));
  // With its line removed, f0 counts as new: it is appended at the end with count 1 and the
  // identifier XYZ.
  list.CountInstalledFile(path(0), QStringLiteral("XYZ"));
  EXPECT_EQ(list.Lines()[499], QStringLiteral("file=/opt/Pub/f500;ABC,8"));
  EXPECT_EQ(list.Lines().last(), QStringLiteral("file=/opt/Pub/f0;XYZ,1"));
  EXPECT_EQ(list.CountOf(path(0)), 1);
}

// Both publications install the reader, so its line stands at "A,2" after the four calls. The
// first uninstall brings it to 1 and clears the owner, whichever of the two goes first; the second
// brings it to 0, and only then is the reader reported for deletion. Each publication's own page
// goes with that publication.
TEST(DeinstList, SharedFileSurvivesTheFirstUninstallWhicheverItIs) {
  for (const bool removeBFirst : {true, false}) {
    SCOPED_TRACE(removeBFirst ? "B first" : "A first");
    DeinstList list;
    list.CountInstalledFile(QStringLiteral("/app/reader"), QStringLiteral("A"));
    list.CountInstalledFile(QStringLiteral("/app/a.htm"), QStringLiteral("A"));
    list.CountInstalledFile(QStringLiteral("/app/reader"), QStringLiteral("B"));
    list.CountInstalledFile(QStringLiteral("/app/b.htm"), QStringLiteral("B"));
    EXPECT_EQ(list.Lines()[0], QStringLiteral("file=/app/reader;A,2"));

    const QString first = removeBFirst ? QStringLiteral("B") : QStringLiteral("A");
    const QString second = removeBFirst ? QStringLiteral("A") : QStringLiteral("B");
    EXPECT_EQ(uninstall(list, first), QStringList{QStringLiteral("/app/") + first.toLower() + QStringLiteral(".htm")});
    // With the owner cleared, the remaining publication can count the file out even when its
    // identifier was never written on the line, as happens to B when A goes first.
    EXPECT_EQ(list.Lines()[0], QStringLiteral("file=/app/reader;,1"));
    // The emptied line stays where it was.
    EXPECT_EQ(list.Lines().size(), 3);
    EXPECT_EQ(uninstall(list, second),
              (QStringList{QStringLiteral("/app/reader"), QStringLiteral("/app/") + second.toLower() + QStringLiteral(".htm")}));
  }
}

// The rows spell out one rule. A line with count 1 that names another identifier is left alone;
// otherwise the count drops by one, and while something remains the owner is cleared, so "A,3"
// counted out for B becomes ",2". A missing or unreadable count is taken as 1, and a count of 0 or
// less ends at 0 whoever owns the line. A line that is no file line comes back unchanged with
// count -1.
TEST(DeinstList, CountingOutFollowsTheOwnerAndTheCount) {
  struct Row {
    const char* name;
    const char* line;
    const char* identifier;
    const char* newLine;
    int count;
    const char* path;
  };
  const Row rows[] = {
      {"own file", "file=/a/x;A,1", "A", "", 0, "/a/x"},
      {"another publication's file is left", "file=/a/x;A,1", "B", "file=/a/x;A,1", 1, "/a/x"},
      {"shared file loses its owner", "file=/a/x;A,3", "B", "file=/a/x;,2", 2, "/a/x"},
      {"ownerless file goes", "file=/a/x;,1", "B", "", 0, "/a/x"},
      {"count not a number reads 1", "file=/a/x;A,zz", "A", "", 0, "/a/x"},
      {"no count at all", "file=/a/x;A", "A", "", 0, "/a/x"},
      {"no installation left", "file=/a/x;B,0", "A", "", 0, "/a/x"},
      {"negative count", "file=/a/x;A,-5", "A", "", 0, "/a/x"},
      {"path with separators", "file=/a/b,c;d.txt;A,2", "B", "file=/a/b,c;d.txt;,1", 1, "/a/b,c;d.txt"},
      {"not a file line", "rubbish", "A", "rubbish", -1, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const UncountedFile result = UncountInstalledFile(QString::fromUtf8(row.line), QString::fromUtf8(row.identifier));
    EXPECT_EQ(result.line, QString::fromUtf8(row.newLine));
    EXPECT_EQ(result.count, row.count);
    EXPECT_EQ(result.path, QString::fromUtf8(row.path));
  }
}

// The longer path is listed first on purpose: a search that compared only the beginning of a line
// would find a.txt2 when asked for a.txt and raise the wrong count.
TEST(DeinstList, PrefixOfAnotherPathIsCountedOnItsOwnLine) {
  DeinstList list;
  list.CountInstalledFile(QStringLiteral("/app/a.txt2"), QStringLiteral("A"));
  list.CountInstalledFile(QStringLiteral("/app/a.txt"), QStringLiteral("A"));
  list.CountInstalledFile(QStringLiteral("/app/a.txt"), QStringLiteral("A"));
  EXPECT_EQ(list.CountOf(QStringLiteral("/app/a.txt2")), 1);
  EXPECT_EQ(list.CountOf(QStringLiteral("/app/a.txt")), 2);
  // A path holding "," and ";" is found again by its whole text.
  list.CountInstalledFile(QStringLiteral("/app/x,y;z"), QStringLiteral("A"));
  list.CountInstalledFile(QStringLiteral("/app/x,y;z"), QStringLiteral("A"));
  EXPECT_EQ(list.CountOf(QStringLiteral("/app/x,y;z")), 2);
  // Five countings, three different paths: a repeated path adds no line.
  EXPECT_EQ(list.Lines().size(), 3);
}

TEST(DeinstList, FilesAreCrLfTextReadBackWhole) {
  QTemporaryDir dir;
  const QString name = dir.filePath(DeinstList::FileName);
  DeinstList list;
  list.CountInstalledFile(QStringLiteral("/app/caff\u00E8.htm"), QStringLiteral("A"));
  // A blank line in the middle must survive the round trip, since lines already counted out stay
  // in the list as blanks.
  list.Lines() << QString();
  list.CountInstalledFile(QStringLiteral("/app/b.htm"), QStringLiteral("A"));
  ASSERT_TRUE(list.SaveToFile(name));
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Code page 1252 while every character fits.
  EXPECT_EQ(file.readAll(), QByteArray("file=/app/caff\xE8.htm;A,1\r\n\r\nfile=/app/b.htm;A,1\r\n"));
  file.close();
  DeinstList back;
  ASSERT_TRUE(back.LoadFromFile(name));
  EXPECT_EQ(back.Lines(), list.Lines());

  // A path outside code page 1252 is kept whole rather than turned into "?".
  list.CountInstalledFile(QStringLiteral("/app/\u0436\u20AC.htm"), QStringLiteral("A"));
  // The euro sign exists in code page 1252, but U+0436 does not, so this one character forces the
  // whole text into another encoding. The test asks only that loading gives back the same lines,
  // not which bytes are written.
  ASSERT_TRUE(list.SaveToFile(name));
  ASSERT_TRUE(back.LoadFromFile(name));
  EXPECT_EQ(back.Lines(), list.Lines());

  // A failed load also clears the list: the lines read just before must not pass for the contents
  // of the missing file.
  EXPECT_FALSE(back.LoadFromFile(dir.filePath(QStringLiteral("missing.lst"))));
  EXPECT_TRUE(back.Lines().isEmpty());
}

TEST(PublicationDeinstList, LinesInTheOrderWritten) {
  QTemporaryDir dir;
  PublicationDeinstList list;
  list.AddGroup(QStringLiteral("Guida"));
  list.AddGroupItem(QStringLiteral("Guida"));
  list.AddGroupItem(QStringLiteral("Uninstall Guida"));
  // One file type gives three lines: extkey with the type's key, extapp with the extension and the
  // program joined by a comma, and instfl with the install list.
  list.AddFileType(QStringLiteral("oxel3rd"), QStringLiteral(".gui"), QStringLiteral("/app/oxel3rd"),
                   QStringLiteral("install.lst"));
  list.AddIdentifier(QStringLiteral("GUIDA1"));
  // The identifier is part of the file name, so each publication has a list of its own beside the
  // shared one.
  const QString name = dir.filePath(PublicationDeinstList::FileNameFor(QStringLiteral("GUIDA1")));
  EXPECT_TRUE(name.endsWith(QStringLiteral("/deinstGUIDA1.lst")));
  ASSERT_TRUE(list.SaveToFile(name));
  PublicationDeinstList back;
  ASSERT_TRUE(back.LoadFromFile(name));
  EXPECT_EQ(back.Lines(), (QStringList{QStringLiteral("grmain=Guida"), QStringLiteral("grpitm=Guida"),
                                       QStringLiteral("grpitm=Uninstall Guida"), QStringLiteral("extkey=oxel3rd"),
                                       QStringLiteral("extapp=.gui,/app/oxel3rd"), QStringLiteral("instfl=install.lst"),
                                       QStringLiteral("uninst=GUIDA1")}));
  // A key may occur more than once; its values come back in line order.
  EXPECT_EQ(back.Values(QStringLiteral("grpitm")),
            (QStringList{QStringLiteral("Guida"), QStringLiteral("Uninstall Guida")}));
}

TEST(InstallationRecords, ASaveThatCannotBeWrittenWholeLeavesTheOldFileAsItWas) {
  // The uninstall lists, the install list and the INI files are short: what
  // they hold is still in the file's buffer when it is closed, and a write
  // that fails there must not put a file cut short in place of the old one.
  QTemporaryDir dir;
  DeinstList shared;
  shared.Lines() << QStringLiteral("file=/opt/Pub/oxel3rd;ABC,1") << QStringLiteral("file=/opt/Pub/install.lst;ABC,1");
  PublicationDeinstList publication;
  publication.AddGroup(QStringLiteral("Guide"));
  publication.AddIdentifier(QStringLiteral("ABC"));
  CdBuilderSettings settings = CdBuilderSettings::defaults(QStringLiteral("/opt/q/Utils"));
  // Each row pairs a file name with one way of saving to it, so that all the writers go through
  // the same steps below. The lambdas hold references to the lists and settings above, which must
  // outlive the loop.
  const struct {
    const char* name;
    std::function<bool(const QString&)> save;
  } savers[] = {
      {"deinst.lst", [&](const QString& file) { return shared.SaveToFile(file); }},
      {"deinstABC.lst", [&](const QString& file) { return publication.SaveToFile(file); }},
      {"install.lst", [&](const QString& file) { return InstallList::writeBuilderFile(file, settings); }},
      {"impostazioni.ini",
       [&](const QString& file) {
         platform::IniFile ini(file);
         return ini.writeString(QStringLiteral("options"), QStringLiteral("title"), QStringLiteral("Guida al museo"));
       }},
      // Every small file the program writes through a save file: a picture here.
      {"immagine.bmp",
       [](const QString& file) {
         QImage image(4, 4, QImage::Format_RGB32);
         image.fill(Qt::red);
         return TGraphic::fromImage(image).saveToFile(file);
       }},
  };
  for (const auto& saver : savers) {
    SCOPED_TRACE(saver.name);
    const QString file = dir.filePath(QString::fromLatin1(saver.name));
    {
      // The inner block closes the file, and so flushes it, before the limit below takes effect.
      QFile old(file);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("old\r\n");
    }
    // Starts as true, so that only the saver's own answer can make the check below pass.
    bool saved = true;
    {
      // The limit holds for this block only; it has to be lifted before the same save is tried
      // again and expected to succeed.
      const testing_support::FileSizeLimit limit(4);
      saved = saver.save(file);
    }
    EXPECT_FALSE(saved);
    // Reporting the failure is not enough: the five bytes written earlier must still be there,
    // which rules out a saver that empties the target before writing to it.
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old\r\n"));
    // Without the limit the same save goes through.
    EXPECT_TRUE(saver.save(file));
  }
}

} // namespace
