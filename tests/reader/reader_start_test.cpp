// The reader's start switches and the chores of its start that need no
// window: which mode a command line asks for, the start file and pages, the
// clean-up of "/autodelete" and the programs of the CD's "autorun.inf".

#include "reader/reader_start.h"

#include "foundation/deinst_list.h"
#include "foundation/messages_and_shell.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace {

void touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
}

} // namespace

TEST(ReaderStartTest, TheLastDeinstWinsAndBothSwitchesAreCaseSensitive) {
  const struct {
    const char* name;
    QStringList parameters;
    ReaderStartMode mode;
    QString id;
    QString path;
  } cases[] = {
      {"no parameter", {}, ReaderStartMode::Show, "", ""},
      {"a file", {"libro.aeh"}, ReaderStartMode::Show, "", ""},
      {"uninstall", {"ABC", "/DEINST"}, ReaderStartMode::Uninstall, "ABC", ""},
      // Alone, the switch is the identifier: it names no list, so the
      // uninstall reports the missing list instead of taking the folder's
      // shared "deinst.lst" for the publication's own.
      {"deinst alone", {"/DEINST"}, ReaderStartMode::Uninstall, "/DEINST", ""},
      {"lower-case deinst is a file name", {"ABC", "/deinst"}, ReaderStartMode::Show, "", ""},
      {"deinst beats autodelete", {"/autodelete", "/DEINST"}, ReaderStartMode::Uninstall, "/autodelete", ""},
      {"autodelete joins a split path", {"/autodelete", "/tmp/My", "Reader/OXEL3rd"}, ReaderStartMode::AutoDelete, "",
       "/tmp/My Reader/OXEL3rd"},
      {"autodelete is case-sensitive", {"/AUTODELETE", "x"}, ReaderStartMode::Show, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ReaderStart start = readReaderStart(c.parameters);
    EXPECT_EQ(start.Mode, c.mode);
    EXPECT_EQ(start.PublicationID, c.id);
    EXPECT_EQ(start.DeletePath, c.path);
  }
}

TEST(ReaderStartTest, FileNameAndPagesFromTheParameters) {
  EXPECT_EQ(startFileParameter({"My", "Book.aeh"}), "My Book.aeh");
  EXPECT_EQ(startFileParameter({"/X", "book.aeh", "/PAGE=intro"}), "book.aeh");
  EXPECT_EQ(startFileParameter({"a", "", "b"}), "a");
  EXPECT_EQ(startFileParameter({"/PAGE=1"}), "");
  // Paths of this system begin with "/" too; a split one is joined.
  EXPECT_EQ(startFileParameter({"/X", "/home/anna/My", "Book.aeh", "/PAGE=a/b"}), "/home/anna/My Book.aeh");
  EXPECT_EQ(startPageParameters({"/X", "book.aeh", "/PAGE=intro", "/page=Due=tre", "/PAGE"}),
            (QStringList{"INTRO", "DUE=TRE"}));
  EXPECT_EQ(startPageParameters({"/PAGE=" + QString(200, 'a')}).value(0).size(), 127);
  EXPECT_EQ(startPageAddress("/cd/libro.aeh", "INTRO"), "oxel:///cd/libro.aeh|INTRO");
}

TEST(ReaderStartTest, StartFileIsLookedForInTheCurrentFolderThenBesideTheProgram) {
  QTemporaryDir root;
  const QString program = root.filePath("programma");
  const QString current = root.filePath("corrente");
  touch(program + "/My Book.aeh");
  touch(current + "/solo.aeh");
  touch(current + "/My Book.aeh");
  touch(program + "/altro.txt");
  StartFileFolders folders{program, current, {}};
  EXPECT_EQ(chooseStartFile({"My", "Book.aeh"}, folders), current + "/My Book.aeh");
  EXPECT_EQ(chooseStartFile({"solo.aeh"}, folders), current + "/solo.aeh");
  QFile::remove(current + "/My Book.aeh");
  EXPECT_EQ(chooseStartFile({"/X", "My", "Book.aeh", "/PAGE=intro"}, folders), program + "/My Book.aeh");
  // No usable parameter: the first hypertext beside the program.
  EXPECT_EQ(chooseStartFile({"manca.aeh"}, folders), program + "/My Book.aeh");
  EXPECT_EQ(chooseStartFile({}, folders), program + "/My Book.aeh");
  QFile::remove(program + "/My Book.aeh");
  EXPECT_EQ(chooseStartFile({}, folders), "");
  // An absolute name is taken as it stands.
  EXPECT_EQ(chooseStartFile({current + "/solo.aeh"}, folders), current + "/solo.aeh");
}

TEST(ReaderStartTest, AutoDeleteRemovesTheCopyAndOnlyTheFoldersTheInstallationMade) {
  QTemporaryDir root;
  const QString parent = root.filePath("made for it");
  const QString folder = parent + "/tmp copy";
  touch(folder + "/OXEL3rd");
  touch(folder + "/install.lst");  // the user's: the installation counted none
  QDir().mkpath(folder + "/vuota/vuota2");
  touch(folder + "/piena/dato.txt");
  QDir().mkpath(folder + "/piena/vuota");
  QDir().mkpath(folder + "/mia");  // there before the installation
  InstalledFolders made;
  for (const QString& f : {parent, folder, folder + "/vuota", folder + "/vuota/vuota2", folder + "/piena",
                           folder + "/piena/vuota", root.path() + "/elsewhere"})
    made.Add(f);
  QDir().mkpath(root.path() + "/elsewhere");
  ASSERT_TRUE(made.SaveToFile(folder + "/" + InstalledFolders::FileName));
  // A file that is not the reader is never deleted this way.
  touch(folder + "/lettera.txt");
  autoDeleteReaderCopy(folder + "/lettera.txt", "OXEL3rd");
  EXPECT_TRUE(QFile::exists(folder + "/lettera.txt"));
  EXPECT_TRUE(QDir(folder + "/vuota/vuota2").exists());
  QFile::remove(folder + "/lettera.txt");
  autoDeleteReaderCopy(folder + "/OXEL3rd", "oxel3rd");
  EXPECT_FALSE(QFile::exists(folder + "/OXEL3rd"));
  EXPECT_FALSE(QFile::exists(folder + "/" + InstalledFolders::FileName));
  EXPECT_TRUE(QFile::exists(folder + "/install.lst"));
  EXPECT_FALSE(QDir(folder + "/vuota").exists());
  EXPECT_FALSE(QDir(folder + "/piena/vuota").exists());
  EXPECT_TRUE(QFile::exists(folder + "/piena/dato.txt"));
  EXPECT_TRUE(QDir(folder + "/mia").exists());
  EXPECT_TRUE(QDir(root.path() + "/elsewhere").exists()) << "neither the folder, nor below it, nor its parent";

  // The folder and the parent made for it go once they are empty.
  QDir().rmdir(folder + "/mia");
  QFile::remove(folder + "/install.lst");
  QFile::remove(folder + "/piena/dato.txt");
  QDir().rmdir(folder + "/piena");
  touch(folder + "/OXEL3rd");
  made = InstalledFolders();
  made.Add(parent);
  made.Add(folder);
  ASSERT_TRUE(made.SaveToFile(folder + "/" + InstalledFolders::FileName));
  autoDeleteReaderCopy(folder + "/OXEL3rd", "OXEL3rd");
  EXPECT_FALSE(QDir(parent).exists());
  EXPECT_TRUE(QDir(root.path()).exists());

  // Without a record only the reader's own folder goes, when empty.
  touch(folder + "/OXEL3rd");
  QDir().mkpath(folder + "/vuota");
  autoDeleteReaderCopy(folder + "/OXEL3rd", "OXEL3rd");
  EXPECT_TRUE(QDir(folder + "/vuota").exists());
  QDir().rmdir(folder + "/vuota");
  touch(folder + "/OXEL3rd");
  autoDeleteReaderCopy(folder + "/OXEL3rd", "OXEL3rd");
  EXPECT_FALSE(QDir(folder).exists());
  EXPECT_TRUE(QDir(parent).exists());
  // Nothing to do is no failure.
  autoDeleteReaderCopy(QString(), "OXEL3rd");
  RemoveEmptyFolders(root.filePath("manca"));
}

TEST(ReaderStartTest, OnlyTheUninstallersPrivateCopyRemovesItself) {
  QTemporaryDir copy(GetTempFolder() + "quillory-deinst-XXXXXX");
  copy.setAutoRemove(false);
  touch(copy.filePath("OXEL3rd"));
  QTemporaryDir other;
  touch(other.filePath("OXEL3rd"));
  removeTemporaryReaderCopy(other.filePath("OXEL3rd"));
  EXPECT_TRUE(QFile::exists(other.filePath("OXEL3rd")));
  removeTemporaryReaderCopy(copy.filePath("OXEL3rd"));
  EXPECT_FALSE(QDir(copy.path()).exists());
}

TEST(ReaderStartTest, AutorunProgramsKeepTheirShowCommandAndStayInTheProgramFolder) {
  QTemporaryDir root;
  QFile ini(root.filePath("autorun.inf"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[autorun]\r\nopen=OXEL3rd\r\ncdferun3=bin\\demo\r\ncdferunmode5=maximize\r\ncdferun5=video.sh\r\n"
            "cdferunmode6=STRANO\r\ncdferun6=sei\r\ncdferun7=..\\fuori\r\ncdferun8=c:\\windows\\x.exe\r\n"
            "cdferunmode9=minimize\r\ncdferun9=nove\r\ncdferun31=oltre\r\n");
  ini.close();
  const auto programs = readAutorunPrograms(root.path());
  ASSERT_EQ(programs.size(), 4u);
  const QString base = root.path() + "/";
  EXPECT_EQ(programs[0].Path, base + "bin/demo");
  EXPECT_EQ(programs[0].ShowCommand, 1);
  EXPECT_EQ(programs[1].Path, base + "video.sh");
  EXPECT_EQ(programs[1].ShowCommand, 3);
  // An unknown mode keeps the one before.
  EXPECT_EQ(programs[2].Path, base + "sei");
  EXPECT_EQ(programs[2].ShowCommand, 3);
  EXPECT_EQ(programs[3].Path, base + "nove");
  EXPECT_EQ(programs[3].ShowCommand, 7);
  QTemporaryDir empty;
  EXPECT_TRUE(readAutorunPrograms(empty.path()).empty());
}
