#include "reader/widgets/uninstall_window.h"

#include "foundation/deinst_list.h"
#include "reader/uninstaller.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
struct Folder {
  QTemporaryDir dir;
  QString reader, pub;
  Folder() : reader(dir.filePath(QStringLiteral("oxel3rd.exe"))), pub(dir.filePath(QStringLiteral("pub.aeh"))) {
    for (const QString& f : {reader, pub}) {
      QFile file(f);
      file.open(QIODevice::WriteOnly);
      file.write("x");
    }
    SaveListLines(dir.filePath(QStringLiteral("deinst.lst")),
                  {QStringLiteral("file=") + reader + QStringLiteral(";P,2"), QStringLiteral("file=") + pub + QStringLiteral(";P,1")});
    SaveListLines(dir.filePath(QStringLiteral("deinstP.lst")), {QStringLiteral("uninst=P")});
  }
};
} // namespace

TEST(ReaderUninstallWindow, AnsweringNoLeavesEverything) {
  Folder folder;
  testing_support::MessageScript script;
  script.answer(7);
  TFdeInst window(folder.reader, QStringLiteral("P"));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Deinstallazione"));
  window.show();
  EXPECT_TRUE(window.Timer1->isActive());
  EXPECT_EQ(window.Timer1->interval(), 300);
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
  QFile::remove(folder.dir.filePath(QStringLiteral("deinstP.lst")));
  testing_support::MessageScript script;
  script.answer(6);
  TFdeInst window(folder.reader, QStringLiteral("P"));
  window.Deinstaller().Pause = [](int) {};
  window.show();
  window.Timer1Timer();
  ASSERT_EQ(script.boxes().size(), 2u);
  EXPECT_EQ(script.boxes()[1].text, QStringLiteral("Ci sono files che potrebbero non essere stati cancellati:\r\n"
                                                   "Non riesco a trovare il file: ") +
                                        folder.dir.filePath(QStringLiteral("deinstP.lst")));
}
