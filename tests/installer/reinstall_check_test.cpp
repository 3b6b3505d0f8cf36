// The check for a publication installed already: the reinstall window's three
// answers, and no window at all for a publication not installed.

#include "installer/install_procedure.h"
#include "installer/reinstall_check.h"

#include "foundation/option_store.h"
#include "platform/file_types.h"
#include "test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString writeList(const QTemporaryDir& dir, const QByteArray& options) {
  const QString path = dir.filePath(QStringLiteral("install.lst"));
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write("[options]\r\n" + options);
  return path;
}

TEST(ReinstallCheck, OffersTheInstalledPublication) {
  QTemporaryDir dir;
  const QString list = writeList(dir, "uninst=Guida_1\r\n");
  struct Row {
    const char* name;
    ReinstallChoice choice;
    bool opened;  // what the desktop answers
    bool ends;
  };
  const Row rows[] = {
      {"open the installed one", ReinstallChoice::OpenInstalled, true, true},
      {"open fails: install", ReinstallChoice::OpenInstalled, false, false},
      {"reinstall", ReinstallChoice::Reinstall, true, false},
      {"window closed", ReinstallChoice::Closed, true, true},
  };
  WriteRegString(QString::fromLatin1(InstalledKey), QStringLiteral("GUIDA_1"), QStringLiteral("La guida"));
  WriteRegString(QString::fromLatin1(InstalledRunKey), QStringLiteral("GUIDA_1"), QStringLiteral("/opt/guida/INDEX.AEH"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QString shown;
    QStringList opened;
    ReinstallCheckHooks hooks;
    hooks.AskReinstall = [&](const QString& name) {
      shown = name;
      return row.choice;
    };
    hooks.Open = [&](const QString& command) {
      opened << command;
      return row.opened;
    };
    EXPECT_EQ(CheckInstalledPublication(list, hooks), row.ends);
    EXPECT_EQ(shown, QStringLiteral("La guida"));
    EXPECT_EQ(opened, row.choice == ReinstallChoice::OpenInstalled ? QStringList{QStringLiteral("/opt/guida/INDEX.AEH")}
                                                                    : QStringList{});
  }
}

TEST(ReinstallCheck, NothingToAskWithoutAnInstalledPublication) {
  QTemporaryDir dir;
  ReinstallCheckHooks hooks;
  bool asked = false;
  hooks.AskReinstall = [&](const QString&) {
    asked = true;
    return ReinstallChoice::Closed;
  };
  // Not installed; no list; and a list without "uninst" checks the default
  // identifier.
  EXPECT_FALSE(CheckInstalledPublication(writeList(dir, "title=x\r\n"), hooks));
  EXPECT_FALSE(CheckInstalledPublication(dir.filePath(QStringLiteral("missing.lst")), hooks));
  EXPECT_FALSE(asked);
  WriteRegString(QString::fromLatin1(InstalledKey), QStringLiteral("BWINSTALL"), QStringLiteral("Senza nome"));
  EXPECT_TRUE(CheckInstalledPublication(writeList(dir, "title=x\r\n"), hooks));
  EXPECT_TRUE(asked);
}

// The desktop's opener starts for any name and finds a missing file only
// afterwards: an installed publication removed by hand would end the
// installer with nothing opened. A run command naming no file goes on with
// the installation instead; one whose file is there opens it.
TEST(ReinstallCheck, AnInstalledPublicationThatIsGoneIsInstalledAgain) {
  QTemporaryDir dir;
  const QString list = writeList(dir, "uninst=Guida_2\r\n");
  const QString installed = dir.filePath(QStringLiteral("index.aeh"));
  WriteRegString(QString::fromLatin1(InstalledKey), QStringLiteral("GUIDA_2"), QStringLiteral("La guida"));
  WriteRegString(QString::fromLatin1(InstalledRunKey), QStringLiteral("GUIDA_2"), installed);
  ReinstallCheckHooks hooks;
  hooks.AskReinstall = [](const QString&) { return ReinstallChoice::OpenInstalled; };
  testing_support::LaunchRecorder launches;
  EXPECT_FALSE(CheckInstalledPublication(list, hooks));
  EXPECT_TRUE(launches.opened.isEmpty());
  QFile file(installed);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_TRUE(CheckInstalledPublication(list, hooks));
  EXPECT_EQ(launches.opened, QStringList{installed});
}

// The installation links the publication's extension to its reader: that
// reader opens it, whether or not the desktop's opener reads the link.
TEST(ReinstallCheck, TheInstalledReaderOpensThePublication) {
  QTemporaryDir dir;
  const QString list = writeList(dir, "uninst=Guida_3\r\n");
  const QString installed = dir.filePath(QStringLiteral("Guida.aeh"));
  const QString reader = dir.filePath(QStringLiteral("oxel3rd"));
  for (const QString& file : {installed, reader}) {
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
  }
  platform::FileTypeEntry type;
  type.key = QStringLiteral("ipertesto-guida");
  type.description = QStringLiteral("Ipertesto Guida");
  type.openCommand = {reader, QStringLiteral("%f")};
  ASSERT_TRUE(platform::writeFileType(type));
  platform::ExtensionEntry extension;
  extension.typeKey = type.key;
  ASSERT_TRUE(platform::writeExtension(QStringLiteral(".aeh"), extension));
  WriteRegString(QString::fromLatin1(InstalledKey), QStringLiteral("GUIDA_3"), QStringLiteral("La guida"));
  WriteRegString(QString::fromLatin1(InstalledRunKey), QStringLiteral("GUIDA_3"), installed);
  ReinstallCheckHooks hooks;
  hooks.AskReinstall = [](const QString&) { return ReinstallChoice::OpenInstalled; };
  testing_support::LaunchRecorder launches;
  EXPECT_TRUE(CheckInstalledPublication(list, hooks));
  EXPECT_TRUE(launches.opened.isEmpty());
  ASSERT_EQ(launches.started.size(), 1u);
  EXPECT_EQ(launches.started[0].program, reader);
  EXPECT_EQ(launches.started[0].arguments, QStringList{installed});
  platform::deleteExtension(QStringLiteral(".aeh"));
  platform::deleteFileType(type.key);
}

} // namespace
