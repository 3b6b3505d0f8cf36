/*
 * Runs the uninstall window on a temporary folder holding a reader, a publication and their lists,
 * then checks which files remain and which boxes appeared. Answers are scripted and launches
 * recorded, so those helpers are set up before the window runs. The last test enters through the
 * start arguments; the others call the timer's handler themselves, and by its return the question
 * has been answered and the window is closed.
 */
#include "reader/widgets/uninstall_window.h"

#include "foundation/deinst_list.h"
#include "reader/reader_start.h"
#include "reader/uninstaller.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
struct Folder {
  // Must stay the first member: members are built in declaration order and both paths come from
  // it. Its destructor deletes whatever a test leaves behind.
  QTemporaryDir dir;
  QString reader, pub;
  Folder() : reader(dir.filePath(QStringLiteral("oxel3rd.exe"))), pub(dir.filePath(QStringLiteral("pub.aeh"))) {
    for (const QString& f : {reader, pub}) {
      QFile file(f);
      file.open(QIODevice::WriteOnly);
      file.write("x");
    }
    // The number after the comma counts the installations holding the file. Uninstalling P
    // therefore keeps the reader, at 2, and deletes pub, at 1.
    SaveListLines(dir.filePath(QStringLiteral("deinst.lst")),
                  {QStringLiteral("file=") + reader + QStringLiteral(";P,2"), QStringLiteral("file=") + pub + QStringLiteral(";P,1")});
    SaveListLines(dir.filePath(QStringLiteral("deinstP.lst")), {QStringLiteral("uninst=P")});
  }
};
} // namespace

TEST(ReaderUninstallWindow, AnsweringNoLeavesEverything) {
  Folder folder;
  testing_support::MessageScript script;
  // 7 is the message box's No; the other tests answer 6, its Yes.
  script.answer(7);
  TFdeInst window(folder.reader, QStringLiteral("P"));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Deinstallazione"));
  window.show();
  EXPECT_TRUE(window.Timer1->isActive());
  EXPECT_EQ(window.Timer1->interval(), 300);
  // Calling the handler directly spares the test the 300 ms wait.
  window.Timer1Timer();
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.Uninstalled());
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Sicuro di voler procedere alla deinstallazione?"));
  EXPECT_TRUE(QFile::exists(folder.pub));
  EXPECT_TRUE(QFile::exists(folder.dir.filePath(QStringLiteral("deinstP.lst"))));
}

TEST(ReaderUninstallWindow, YesRemovesThePublicationAndShowsItsFiles) {
  Folder folder;
  testing_support::MessageScript script;
  testing_support::LaunchRecorder launcher;
  script.answer(6);
  TFdeInst window(folder.reader, QStringLiteral("P"));
  // Has to be replaced before Timer1Timer, because the whole uninstall runs inside that call and
  // would really pause.
  window.Deinstaller().Pause = [](int) {};
  window.show();
  window.Timer1Timer();
  EXPECT_TRUE(window.Uninstalled());
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.Label25->text(), QStringLiteral("Deinstallazione in corso..."));
  EXPECT_EQ(window.Label1->text(), folder.pub);
  EXPECT_EQ(window.ProgressBar1->value(), 10);
  EXPECT_FALSE(QFile::exists(folder.pub));
  EXPECT_TRUE(QFile::exists(folder.reader));  // still held by another installation
  EXPECT_EQ(script.boxes().size(), 1u);       // nothing to report
  EXPECT_TRUE(launcher.started.empty());
}

TEST(ReaderUninstallWindow, ClosingReportsAMissingList) {
  Folder folder;
  // Only P's own list goes; deinst.lst still names both files.
  QFile::remove(folder.dir.filePath(QStringLiteral("deinstP.lst")));
  testing_support::MessageScript script;
  script.answer(6);
  TFdeInst window(folder.reader, QStringLiteral("P"));
  window.Deinstaller().Pause = [](int) {};
  window.show();
  window.Timer1Timer();
  // Box 0 is the confirmation and box 1 the report, so the count is asserted before indexing.
  ASSERT_EQ(script.boxes().size(), 2u);
  EXPECT_EQ(script.boxes()[1].text, QStringLiteral("Ci sono files che potrebbero non essere stati cancellati:\r\n"
                                                   "Non riesco a trovare il file: ") +
                                        folder.dir.filePath(QStringLiteral("deinstP.lst")));
}

// "Chiudi" while the uninstall runs (a second Enter after the confirmation
// reaches the window at its first pause): the window closes at the end, and
// only then reports and hands the reader to its copy, which is there.
TEST(ReaderUninstallWindow, ClosingWhileTheUninstallRunsWaitsForItsEnd) {
  Folder folder;
  // At count 1 instead of 2 the reader is due for removal as well, which is what brings its copy
  // into play.
  SaveListLines(folder.dir.filePath(QStringLiteral("deinst.lst")),
                {QStringLiteral("file=") + folder.reader + QStringLiteral(";P,1"),
                 QStringLiteral("file=") + folder.pub + QStringLiteral(";P,1")});
  testing_support::MessageScript script;
  testing_support::LaunchRecorder launcher;
  script.answer(6);
  TFdeInst window(folder.reader, QStringLiteral("P"));
  bool startedWhileRunning = false;
  window.Deinstaller().Pause = [&](int) {
    window.BAnnulla->click();
    // Checked at every pause, and once true it stays true, so a launch during any pause but the
    // last cannot be missed by a later one.
    startedWhileRunning = startedWhileRunning || !launcher.started.empty();
  };
  window.show();
  window.Timer1Timer();
  EXPECT_FALSE(startedWhileRunning);
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(QFile::exists(folder.pub));
  const QString copy = window.Deinstaller().SelfCopyPath;
  // Stops here on an empty path, since the clean-up at the end deletes by it.
  ASSERT_FALSE(copy.isEmpty());
  EXPECT_TRUE(QFile::exists(copy));
  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0].program, copy);
  EXPECT_EQ(launcher.started[0].arguments, QStringList({QStringLiteral("/autodelete"), folder.reader}));
  EXPECT_EQ(script.boxes().size(), 1u);
  QFile::remove(copy);
  // rmdir removes only an empty directory, so the copy has to be deleted first.
  QDir().rmdir(QFileInfo(copy).absolutePath());
}

// The reader started with "P /DEINST" runs the window until it closes; the
// folders the uninstall emptied go with the start-up's clean-up, and the
// folder stays while the shared reader is still installed.
TEST(ReaderUninstallWindow, TheDeinstStartRunsTheWindowAndRemovesTheFoldersTheInstallationMade) {
  Folder folder;
  QDir(folder.dir.path()).mkpath(QStringLiteral("dati/immagini"));
  QDir(folder.dir.path()).mkpath(QStringLiteral("mia"));  // the user's, empty
  // Listed parent first, although dati is empty only once immagini has gone. mia is left out of
  // the list on purpose.
  SaveListLines(folder.dir.filePath(InstalledFolders::FileName),
                {folder.dir.filePath(QStringLiteral("dati")), folder.dir.filePath(QStringLiteral("dati/immagini"))});
  const QString picture = folder.dir.filePath(QStringLiteral("dati/immagini/a.gif"));
  {
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("GIF89a");
  }
  SaveListLines(folder.dir.filePath(QStringLiteral("deinst.lst")),
                {QStringLiteral("file=") + folder.reader + QStringLiteral(";P,2"),
                 QStringLiteral("file=") + folder.pub + QStringLiteral(";P,1"),
                 QStringLiteral("file=") + picture + QStringLiteral(";P,1")});
  testing_support::MessageScript script;
  testing_support::LaunchRecorder launcher;
  script.answer(6);

  const ReaderStart start = readReaderStart({QStringLiteral("P"), QStringLiteral("/DEINST")});
  ASSERT_EQ(start.Mode, ReaderStartMode::Uninstall);
  // The window is created inside this call, so the test can neither replace Pause nor call the
  // handler: the window's own timer has to start the work.
  EXPECT_EQ(RunUninstallWindow(folder.reader, start.PublicationID), 0);

  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Sicuro di voler procedere alla deinstallazione?"));
  EXPECT_FALSE(QFile::exists(folder.pub));
  EXPECT_FALSE(QFile::exists(picture));
  EXPECT_FALSE(QDir(folder.dir.filePath(QStringLiteral("dati"))).exists());
  // Being empty is not enough for removal: mia is not in the installed folders' list, so it stays.
  EXPECT_TRUE(QDir(folder.dir.filePath(QStringLiteral("mia"))).exists());
  EXPECT_TRUE(QFile::exists(folder.reader));
  EXPECT_TRUE(QDir(folder.dir.path()).exists());
  EXPECT_TRUE(launcher.started.empty());
}
