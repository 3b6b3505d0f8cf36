/*
 * Runs TDeinstaller over temporary install folders and checks what is left on disk and in the
 * lists. A test fills an InstallFolder with small files, writes deinst.lst with an identifier and
 * a count for each file, then builds an uninstaller for one identifier. Run() does the deleting
 * and the counting. Finish() comes after it, returns the warning text and starts the temporary
 * copy of the reader when Run() has made one.
 */
#include "reader/uninstaller.h"

#include "foundation/deinst_list.h"
#include "foundation/option_store.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// An install folder holding the reader and the files of publications A and B.
struct InstallFolder {
  QTemporaryDir dir;
  QString path(const QString& name) const { return dir.filePath(name); }
  QString reader() const { return path(QStringLiteral("oxel3rd.exe")); }
  void touch(const QString& name) {
    QDir().mkpath(QFileInfo(path(name)).absolutePath());
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  void writeList(const QString& name, const QStringList& lines) { ASSERT_TRUE(SaveListLines(path(name), lines)); }
  QStringList sharedLines() const {
    QStringList lines;
    LoadListLines(path(QStringLiteral("deinst.lst")), lines);
    return lines;
  }
  // One line of the shared list. For a.aeh of A counted once it ends in "a.aeh;A,1"; with an empty
  // identifier nothing stands between the semicolon and the comma, as in "a.aeh;,1".
  QString fileLine(const QString& name, const QString& id, int count) const {
    return QStringLiteral("file=") + path(name) + QLatin1Char(';') + id + QLatin1Char(',') +
           QString::number(count);
  }
  TDeinstaller uninstaller(const QString& id) {
    TDeinstaller d(reader(), id);
    d.Pause = [](int) {};
    return d;
  }
};
} // namespace

TEST(ReaderUninstaller, TwoPublicationsInOneFolder) {
  InstallFolder folder;
  for (const char* name : {"oxel3rd.exe", "a.aeh", "b.aeh", "shared.dll", "sub/b-pic.gif"})
    folder.touch(QString::fromUtf8(name));
  // B has two files counted once, while the reader and shared.dll are counted twice although their
  // lines name only A. Uninstalling B must therefore delete two files and lower two counts.
  folder.writeList(QStringLiteral("deinst.lst"),
                   {folder.fileLine(QStringLiteral("oxel3rd.exe"), QStringLiteral("A"), 2),
                    folder.fileLine(QStringLiteral("a.aeh"), QStringLiteral("A"), 1),
                    folder.fileLine(QStringLiteral("b.aeh"), QStringLiteral("B"), 1),
                    folder.fileLine(QStringLiteral("sub/b-pic.gif"), QStringLiteral("B"), 1),
                    folder.fileLine(QStringLiteral("shared.dll"), QStringLiteral("A"), 2)});
  folder.writeList(QStringLiteral("deinstA.lst"), {QStringLiteral("uninst=A")});
  folder.writeList(QStringLiteral("deinstB.lst"), {QStringLiteral("uninst=B")});
  // The installations made "sub" and "empty"; "mine" was there before.
  QDir().mkpath(folder.path(QStringLiteral("empty")));
  QDir().mkpath(folder.path(QStringLiteral("mine")));
  // Only folders named in this list may be removed. "sub" becomes empty once its picture is
  // deleted and "empty" is so from the start; "mine" is just as empty but is not listed.
  folder.writeList(InstalledFolders::FileName, {folder.path(QStringLiteral("sub")), folder.path(QStringLiteral("empty"))});
  WriteRegString(QStringLiteral("\\SOFTWARE\\BW\\RDBWOxel3proUM\\Installed\\"), QStringLiteral("B"),
                 QStringLiteral("Pub B"));

  testing_support::LaunchRecorder launcher;
  QStringList shown;
  {
    TDeinstaller b = folder.uninstaller(QStringLiteral("B"));
    b.OnFileDone = [&](const QString& path) { shown << path; };
    b.Run();
    EXPECT_TRUE(b.ProblemList.isEmpty());
    // The reader is still counted for A, so no temporary copy is made and Finish() has nothing to
    // start or to warn of.
    EXPECT_TRUE(b.SelfCopyPath.isEmpty());
    EXPECT_TRUE(b.Finish().isEmpty());
  }
  EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("b.aeh"))));
  EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("sub"))));
  EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("empty"))));
  EXPECT_TRUE(QFile::exists(folder.path(QStringLiteral("mine"))));
  EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("deinstB.lst"))));
  EXPECT_TRUE(QFile::exists(folder.path(QStringLiteral("a.aeh"))));
  EXPECT_TRUE(QFile::exists(folder.reader()));
  EXPECT_EQ(shown.size(), 2);
  // The list keeps its five places. The reader and shared.dll go from 2 to 1 and lose their
  // identifier, A's own line is untouched, and the two deleted files leave empty lines instead of
  // moving the later ones up.
  EXPECT_EQ(folder.sharedLines(), (QStringList{QStringLiteral("file=") + folder.reader() + QStringLiteral(";,1"),
                                               folder.fileLine(QStringLiteral("a.aeh"), QStringLiteral("A"), 1),
                                               QString(), QString(),
                                               QStringLiteral("file=") + folder.path(QStringLiteral("shared.dll")) +
                                                   QStringLiteral(";,1")}));
  EXPECT_EQ(ReadRegString(QStringLiteral("\\SOFTWARE\\BW\\RDBWOxel3proUM\\Installed\\"), QStringLiteral("B")),
            QString());
  EXPECT_TRUE(launcher.started.empty());

  // The second uninstall takes the reader away through its temporary copy.
  TDeinstaller a = folder.uninstaller(QStringLiteral("A"));
  // The reader and shared.dll now stand at 1 with no identifier, so this run removes them along
  // with a.aeh, though their lines no longer name A.
  a.Run();
  EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("a.aeh"))));
  EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("shared.dll"))));
  EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("deinst.lst"))));  // not written again
  ASSERT_FALSE(a.SelfCopyPath.isEmpty());
  EXPECT_TRUE(QFile::exists(a.SelfCopyPath));
  EXPECT_TRUE(QFile::exists(folder.reader()));  // the copy deletes it once this reader ended
  EXPECT_TRUE(a.Finish().isEmpty());
  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0].program, a.SelfCopyPath);
  EXPECT_EQ(launcher.started[0].arguments, (QStringList{QStringLiteral("/autodelete"), folder.reader()}));
  QFile::remove(a.SelfCopyPath);
}

// An empty identifier names no list of its own: "deinst" + "" + ".lst" is
// the folder's shared list, which is never taken for the publication's
// (nor deleted as it).
TEST(ReaderUninstaller, AnEmptyIdentifierDoesNotTakeTheSharedListForItsOwn) {
  InstallFolder folder;
  for (const char* name : {"oxel3rd.exe", "mine.aeh"}) folder.touch(QString::fromUtf8(name));
  const QStringList shared{folder.fileLine(QStringLiteral("oxel3rd.exe"), QStringLiteral("X"), 1),
                           folder.fileLine(QStringLiteral("mine.aeh"), QStringLiteral("X"), 1)};
  folder.writeList(QStringLiteral("deinst.lst"), shared);
  TDeinstaller d = folder.uninstaller(QString());
  d.Run();
  ASSERT_EQ(d.ProblemList.size(), 1);
  EXPECT_TRUE(d.ProblemList.first().startsWith(QStringLiteral("Non riesco a trovare il file: ")));
  // Both lines are X's at a count of 1, so the run neither lowers nor blanks them and the list
  // must come back line for line.
  EXPECT_EQ(folder.sharedLines(), shared);
  EXPECT_TRUE(QFile::exists(folder.path(QStringLiteral("mine.aeh"))));
  EXPECT_TRUE(QFile::exists(folder.reader()));
}

TEST(ReaderUninstaller, WithoutAnIdentifierOrAList) {
  InstallFolder folder;
  for (const char* name : {"oxel3rd.exe", "one.aeh", "two.aeh", "mine.aeh"}) folder.touch(QString::fromUtf8(name));
  // The run's identifier matches none of these lines, so a file's fate hangs on its own identifier
  // and count: no identifier at 1 is deleted, X at 2 falls to 1 and loses the X, X at 1 is left
  // alone.
  folder.writeList(QStringLiteral("deinst.lst"),
                   {folder.fileLine(QStringLiteral("oxel3rd.exe"), QStringLiteral("X"), 1),
                    folder.fileLine(QStringLiteral("one.aeh"), QString(), 1),
                    folder.fileLine(QStringLiteral("two.aeh"), QStringLiteral("X"), 2),
                    folder.fileLine(QStringLiteral("mine.aeh"), QStringLiteral("X"), 1),
                    QStringLiteral("file=/etc/passwd;,1")});
  // The identifier begins with a slash, so "deinst" + "/DEINST" + ".lst" gives deinst/DEINST.lst,
  // which does not exist. The run reports this once and still works through the shared list.
  TDeinstaller d = folder.uninstaller(QStringLiteral("/DEINST"));
  d.Run();
  EXPECT_EQ(d.ProblemList, QStringList{QStringLiteral("Non riesco a trovare il file: ") + folder.path(QStringLiteral("deinst/DEINST.lst"))});
  EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("one.aeh"))));  // counted once, no identifier
  EXPECT_TRUE(QFile::exists(folder.path(QStringLiteral("two.aeh"))));   // 2 -> 1
  EXPECT_TRUE(QFile::exists(folder.path(QStringLiteral("mine.aeh"))));  // another publication's alone
  EXPECT_TRUE(QFile::exists(folder.reader()));
  // With no identifier and a count of 1 it would be deleted like one.aeh; lying outside the
  // install folder is what keeps it.
  EXPECT_EQ(d.KeptOutside, QStringList{QStringLiteral("/etc/passwd")});  // never outside the install
  testing_support::LaunchRecorder launcher;
  const QString warning = d.Finish();
  EXPECT_TRUE(warning.startsWith(QStringLiteral("Ci sono files che potrebbero non essere stati cancellati:\r\n")));
  EXPECT_TRUE(warning.contains(QStringLiteral("/etc/passwd")));
  EXPECT_TRUE(QFile::exists(QStringLiteral("/etc/passwd")));
  EXPECT_TRUE(launcher.started.empty());
  EXPECT_TRUE(folder.sharedLines().contains(folder.fileLine(QStringLiteral("two.aeh"), QString(), 1)));
}
