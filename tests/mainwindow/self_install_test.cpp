// Self-install registers the document types, the program group and a
// desktop shortcut through the desktop's own means, and lists them in its
// manifest; self-uninstall removes exactly that list and nothing else.

#include "foundation/file_type_registration.h"
#include "foundation/option_store.h"
#include "mainwindow/self_install.h"
#include "mainwindow/start_switches.h"
#include "platform/desktop_integration.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int Yes = 6, No = 7;

TEST(SelfInstallTest, InstallIsListedAndUninstallRemovesOnlyTheList) {
  testing_support::MessageScript script;
  QTemporaryDir programFolder;
  const QString program = programFolder.filePath(QStringLiteral("QuilloryT"));
  QFile exe(program);
  ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
  exe.close();
  exe.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // The user's templates lie beside the program: uninstall must keep them.
  const QString templates = programFolder.filePath(QStringLiteral("Templates/mio.aeh"));
  QDir().mkpath(QFileInfo(templates).path());
  QFile(templates).open(QIODevice::WriteOnly);
  InstalledProgramPath = program;
  WriteOption(QStringLiteral("LastFile"), QStringLiteral("/x/y.aeh"));

  // Without "/INIT" nothing happens.
  StartupSwitches = readStartSwitches({});
  EXPECT_TRUE(DoInit());
  EXPECT_FALSE(QFile::exists(installManifestPath()));

  StartupSwitches = readStartSwitches({QStringLiteral("/INIT")});
  script.answer(Yes);  // the desktop shortcut
  EXPECT_TRUE(DoInit());
  EXPECT_EQ(ReadOption(QStringLiteral("LastFile")), "");
  EXPECT_EQ(ReadOption(QStringLiteral("demoShown")), "0");

  InstallManifest manifest;
  ASSERT_TRUE(manifest.read());
  EXPECT_TRUE(manifest.Extensions.contains(QStringLiteral(".aeh")));
  EXPECT_TRUE(manifest.Extensions.contains(QStringLiteral(".ftpc")));
  EXPECT_EQ(manifest.Groups, QStringList{QStringLiteral("Brenwick")});
  ASSERT_EQ(manifest.Files.size(), 1);
  EXPECT_TRUE(QFile::exists(manifest.Files[0]));

  TATShell shell;
  shell.SetExtension(QStringLiteral(".aeh"));
  ASSERT_TRUE(shell.LoadFromRegistry());
  EXPECT_EQ(shell.TypeName, "Oxel AEH hypertext");
  EXPECT_EQ(shell.PathToApp, program);
  const QString group = platform::programGroupFolder(QStringLiteral("Brenwick"));
  EXPECT_EQ(QDir(group).entryList({QStringLiteral("*.desktop")}).size(), 3);

  // Run twice: the types are registered again, the list does not grow.
  script.answer(No);
  EXPECT_TRUE(DoInit());
  ASSERT_TRUE(manifest.read());
  EXPECT_EQ(manifest.Extensions.size(), 2);
  EXPECT_EQ(manifest.Files.size(), 1);

  // No to the uninstall question leaves everything.
  script.answer(No);
  EXPECT_TRUE(DoDeinst());
  EXPECT_TRUE(QFile::exists(installManifestPath()));
  EXPECT_TRUE(QFile::exists(manifest.Files[0]));

  script.answer(Yes);
  EXPECT_TRUE(DoDeinst());
  EXPECT_FALSE(QFile::exists(installManifestPath()));
  EXPECT_FALSE(QFile::exists(manifest.Files[0]));
  EXPECT_FALSE(QDir(group).exists());
  TATShell gone;
  gone.SetExtension(QStringLiteral(".aeh"));
  EXPECT_FALSE(gone.LoadFromRegistry());
  EXPECT_TRUE(QFile::exists(templates));
  EXPECT_TRUE(QFile::exists(program));
}

} // namespace
