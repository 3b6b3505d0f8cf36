/*
 * Checks how machine-wide settings are looked up across three layers: the user's own machine hive,
 * then each system configuration folder in order. The fixture points the environment variables at
 * fresh temporary folders before each test, so the lookups meet only what the test writes. The
 * main test fills the layers from the weakest to the strongest, so each step shows a nearer layer
 * taking over from one already there.
 */
#include "platform/machine_settings.h"
#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The user's store and two system folders, each of the test's own.
class MachineSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    previousDirs_ = qgetenv("XDG_CONFIG_DIRS");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(user_.path()));
    // The list is separated by colons and its order is the order of search, so first_ outranks
    // second_.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(first_.path() + QLatin1Char(':') + second_.path()));
  }
  void TearDown() override {
    qputenv("QUILLORY_CONFIG_DIR", previousConfig_);
    qputenv("XDG_CONFIG_DIRS", previousDirs_);
  }

  // Writes a machine hive into a system folder, as an administrator would.
  static void writeSystemHive(const QTemporaryDir& folder, const QByteArray& text) {
    const QString dir = folder.path() + QStringLiteral("/quillory");
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(QDir().mkpath(dir));
    // Only the file name is taken from the user's hive path, so the system hive keeps the name the
    // program uses, in another folder.
    QFile file(dir + QLatin1Char('/') + QFileInfo(hiveFilePath(RegistryHive::LocalMachine)).fileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed when the helper returns, which writes out its buffer before the next
    // lookup.
    file.write(text);
  }

  // Each test has its own fixture object, so the folders start empty and are removed with it.
  QTemporaryDir user_, first_, second_;

 private:
  QByteArray previousConfig_, previousDirs_;
};

const QString Kind = QStringLiteral("\\SOFTWARE\\BW\\oxel\\PluginText\\");

} // namespace

TEST_F(MachineSettingsTest, TheSystemFoldersComeFromTheXdgListInOrder) {
  const QStringList folders = systemConfigFolders();
  // Stops the test before at(0) and at(1) could run past the end of a short list.
  ASSERT_GE(folders.size(), 2);
  EXPECT_EQ(folders.at(0), QDir::cleanPath(first_.path()) + QStringLiteral("/quillory"));
  EXPECT_EQ(folders.at(1), QDir::cleanPath(second_.path()) + QStringLiteral("/quillory"));
}

TEST_F(MachineSettingsTest, TheUsersMachineHiveComesFirstThenEachSystemFolder) {
  // Made before any hive exists, and kept throughout, so it has to notice hives written later.
  MachineSettings machine;
  EXPECT_TRUE(machine.subkeyNames(Kind).isEmpty());
  EXPECT_TRUE(machine.readString(Kind + QStringLiteral("Onde"), QStringLiteral("effectPath")).isEmpty());

  writeSystemHive(second_, "[SOFTWARE\\BW\\oxel\\PluginText\\Zeta]\n\"effectPath\"=\"/opt/zeta\"\n"
                           "[SOFTWARE\\BW\\oxel\\PluginText\\Onde]\n\"effectPath\"=\"/opt/second\"\n"
                           "\"effectPars\"=\"/from-second\"\n");
  writeSystemHive(first_, "[SOFTWARE\\BW\\oxel\\PluginText\\Onde]\n\"effectPath\"=\"/opt/first\"\n"
                          "\"effectPars\"=\"\"\n\"effectName\"=int:3\n");
  // The first system folder with plug-ins of the kind lists them.
  EXPECT_EQ(machine.subkeyNames(Kind), QStringList{QStringLiteral("Onde")});
  // Both system folders hold this value, and the earlier one answers.
  EXPECT_EQ(machine.readString(Kind + QStringLiteral("Onde"), QStringLiteral("effectPath")), QStringLiteral("/opt/first"));
  // An empty value or one of another type is looked for further on.
  EXPECT_EQ(machine.readString(Kind + QStringLiteral("onde"), QStringLiteral("EFFECTPARS")),
            QStringLiteral("/from-second"));
  // The value in first_ is a number and second_ has none of that name, so the search ends with an
  // empty string.
  EXPECT_TRUE(machine.readString(Kind + QStringLiteral("Onde"), QStringLiteral("effectName")).isEmpty());

  // The user's own machine hive speaks before the administrator's.
  Registry local(RegistryHive::LocalMachine);
  // The second argument creates the key, and writeString then works in the key opened last.
  ASSERT_TRUE(local.openKey(Kind + QStringLiteral("Alfa"), true));
  local.writeString(QStringLiteral("effectPath"), QStringLiteral("/opt/utente/alfa"));
  ASSERT_TRUE(local.openKey(Kind + QStringLiteral("Onde"), true));
  local.writeString(QStringLiteral("effectPath"), QStringLiteral("/opt/utente/onde"));
  EXPECT_EQ(machine.subkeyNames(Kind), (QStringList{QStringLiteral("Alfa"), QStringLiteral("Onde")}));
  EXPECT_EQ(machine.readString(Kind + QStringLiteral("Onde"), QStringLiteral("effectPath")), QStringLiteral("/opt/utente/onde"));
  // Listing stops at the first layer that has plug-ins, but reading goes on layer by layer, so
  // Zeta is missing from the names above and can still be read from second_.
  EXPECT_EQ(machine.readString(Kind + QStringLiteral("Zeta"), QStringLiteral("effectPath")), QStringLiteral("/opt/zeta"));
}

TEST_F(MachineSettingsTest, TheUsersOwnConfigFolderIsNoSystemFolder) {
  const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
  // first_ is now both the user's configuration folder and an entry of the system list, and the
  // list must leave it out while keeping second_.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(first_.path()));
  const QStringList folders = systemConfigFolders();
  qputenv("XDG_CONFIG_HOME", previous);
  EXPECT_FALSE(folders.contains(QDir::cleanPath(first_.path()) + QStringLiteral("/quillory")));
  EXPECT_TRUE(folders.contains(QDir::cleanPath(second_.path()) + QStringLiteral("/quillory")));
}
