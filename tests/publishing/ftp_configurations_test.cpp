// The FTP configurations in the option store and in "*.ftpc" files.

#include "foundation/option_store.h"
#include "platform/config_folder.h"
#include "platform/secret_store.h"
#include "publishing/ftp_client.h"
#include "publishing/ftp_configurations.h"
#include "publishing/ftp_passwords.h"
#include "test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The files of the test's sandbox (settings, home, data, caches) that hold
// the given bytes.
QStringList filesHolding(const QByteArray& secret) {
  QStringList found;
  // The search starts one level above the settings folder, so that its sibling folders are covered
  // too, and hidden files are included.
  QDirIterator it(QFileInfo(platform::configFolder()).absolutePath(), QDir::Files | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret)) found << file.fileName();
  }
  return found;
}

// Gives each test an empty "ftpnet" branch of the options, a secret store in memory and a password
// session with nothing remembered. These are shared by the whole process, so both SetUp and
// TearDown clear them.
class FtpConfigurationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeleteSubOptions(QStringLiteral("ftpnet"));
    auto store = std::make_unique<platform::MemorySecretStore>();
    // The plain pointer is taken before the store is handed over. The platform owns the store from
    // then on, and the tests use the pointer to look inside it or make it unavailable.
    secrets = store.get();
    previous = platform::setSecretStore(std::move(store));
    ResetFtpPasswordSession();
  }
  void TearDown() override {
    DeleteSubOptions(QStringLiteral("ftpnet"));
    // The memory store comes back from this call and is destroyed at once, so "secrets" must not
    // be used after this line.
    platform::setSecretStore(std::move(previous));
    // Passwords remembered for the run, and the fact that the author was already told, would
    // otherwise carry over into the next test.
    ResetFtpPasswordSession();
  }
  // Reads the stored text as it is, for example "ftpnet\1" and "server", without the defaults and
  // conversions of ReadFtpConfiguration().
  static QString value(int index, const char* name) {
    return ReadSubOption(QStringLiteral("ftpnet\\") + QString::number(index), QString::fromLatin1(name));
  }
  platform::MemorySecretStore* secrets = nullptr;
  std::unique_ptr<platform::SecretStore> previous;
  testing_support::MessageScript messages;
};

TEST_F(FtpConfigurationsTest, SaveNormalisesAndLoadGivesItBack) {
  FtpConfiguration c;
  c.Name = QStringLiteral("Sito");
  c.Server = QStringLiteral("FTP://ftp.esempio.it ");
  // Saving trims the folder and then puts a slash in front: " pub " becomes "/pub".
  // NormalizedFtpFolder() alone keeps the spaces, as the table further down shows.
  c.BaseDir = QStringLiteral(" pub ");
  c.User = QStringLiteral(" mario ");
  c.Timeout = 45;
  c.Port = 2121;
  c.Www = QStringLiteral("http://www.esempio.it/");
  c.Script = QStringLiteral("/cgi-bin/avvisa");
  c.ScriptParameters = QStringLiteral("nome=file");
  c.UseScript = true;
  c.Passive = true;
  c.SavePass = true;
  c.Password = QStringLiteral("segreta");
  const FtpConfiguration stored = SaveFtpConfiguration(1, c);
  // The returned copy holds the tidied values, the same that went into the options, so a caller
  // can go on with it instead of reading again.
  EXPECT_EQ(stored.Server, QStringLiteral("ftp.esempio.it"));
  EXPECT_EQ(stored.BaseDir, QStringLiteral("/pub"));
  EXPECT_EQ(stored.User, QStringLiteral("mario"));
  EXPECT_EQ(value(1, "server"), QStringLiteral("ftp.esempio.it"));
  EXPECT_EQ(value(1, "passive"), QStringLiteral("1"));
  // The password is in the secret store under its configuration, and in no file.
  EXPECT_EQ(secrets->secrets.value(FtpPasswordKey(1)), QStringLiteral("segreta"));
  EXPECT_EQ(value(1, "pass"), QString());
  EXPECT_EQ(filesHolding("segreta"), QStringList());

  // Reading joins two sources: the plain fields come from the options, the password from the
  // secret store.
  const FtpConfiguration back = ReadFtpConfiguration(1);
  EXPECT_EQ(back.Name, QStringLiteral("Sito"));
  EXPECT_EQ(back.Server, stored.Server);
  EXPECT_EQ(back.Timeout, 45);
  EXPECT_EQ(back.Port, 2121);
  EXPECT_EQ(back.BaseDir, QStringLiteral("/pub"));
  EXPECT_EQ(back.Www, c.Www);
  EXPECT_EQ(back.ScriptParameters, c.ScriptParameters);
  EXPECT_TRUE(back.UseScript && back.Passive && back.SavePass);
  EXPECT_EQ(back.Password, QStringLiteral("segreta"));

  // Unticked "Salva password": the password leaves the store.
  c.SavePass = false;
  // A different password is passed along with the box unticked, to show that saving drops the old
  // one and does not keep the new one either.
  c.Password = QStringLiteral("altra");
  SaveFtpConfiguration(1, c);
  EXPECT_FALSE(secrets->secrets.contains(FtpPasswordKey(1)));
  EXPECT_EQ(ReadFtpConfiguration(1).Password, QString());
  EXPECT_EQ(filesHolding("segreta") + filesHolding("altra"), QStringList());
  // With a working store, none of this needs a message to the author.
  EXPECT_TRUE(messages.boxes().empty());
}

// Settings of earlier versions held the password in clear.
TEST_F(FtpConfigurationsTest, APasswordLeftInTheSettingsMovesToTheStore) {
  const struct {
    const char* savePass;
    bool kept;
  } cases[] = {{"1", true}, {"0", false}};
  for (const auto& c : cases) {
    // The first round leaves a password in the memory store; without clearing it, the second round
    // could not show that "0" stores none.
    secrets->secrets.clear();
    WriteSubOption(QStringLiteral("ftpnet\\2"), QStringLiteral("savePass"), QLatin1String(c.savePass));
    // Written straight into the options, since SaveFtpConfiguration() would put the password in
    // the secret store instead.
    WriteSubOption(QStringLiteral("ftpnet\\2"), QStringLiteral("pass"), QStringLiteral("vecchia-in-chiaro"));
    // Reading is what makes the move. With savePass "1" the password is returned and stored; with
    // "0" it is given up. In both cases the clear text leaves the settings.
    EXPECT_EQ(ReadFtpConfiguration(2).Password, c.kept ? QStringLiteral("vecchia-in-chiaro") : QString()) << c.savePass;
    EXPECT_EQ(secrets->secrets.contains(FtpPasswordKey(2)), c.kept) << c.savePass;
    EXPECT_EQ(filesHolding("vecchia-in-chiaro"), QStringList()) << c.savePass;
  }
}

// Where no secret store runs, a kept password lasts for the run of the
// program, the author is told so once, and no file ever holds it.
TEST_F(FtpConfigurationsTest, WithoutAStoreAPasswordLastsForTheRunOnly) {
  // The memory store now answers as a missing one would.
  secrets->available = false;
  FtpConfiguration c;
  c.Name = QStringLiteral("Sito");
  c.Server = QStringLiteral("ftp.esempio.it");
  c.SavePass = true;
  c.Password = QStringLiteral("solo-per-ora");
  SaveFtpConfiguration(0, c);
  // The second save meets the same missing store, yet the count below stays at one message.
  SaveFtpConfiguration(0, c);
  EXPECT_EQ(ReadFtpConfiguration(0).Password, QStringLiteral("solo-per-ora"));
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_TRUE(messages.boxes()[0].text.contains(QStringLiteral("solo fino alla chiusura del programma")));
  EXPECT_FALSE(FtpPasswordStoreAvailable());
  EXPECT_EQ(filesHolding("solo-per-ora"), QStringList());

  // The next run finds none, and says so once again.
  ResetFtpPasswordSession();
  // Only the session held the password, so nothing is left after the reset. The configuration is
  // still marked as keeping one, and reading it brings the second message.
  EXPECT_EQ(ReadFtpConfiguration(0).Password, QString());
  EXPECT_EQ(messages.boxes().size(), 2u);

  // Unticked, it is forgotten at once.
  SaveFtpConfiguration(0, c);
  // SavePass is still true here, so the save put the password back into the session, this time
  // without another message.
  EXPECT_EQ(ReadFtpPassword(0), QStringLiteral("solo-per-ora"));
  c.SavePass = false;
  SaveFtpConfiguration(0, c);
  EXPECT_EQ(ReadFtpPassword(0), QString());
  EXPECT_EQ(messages.boxes().size(), 2u);
}

TEST_F(FtpConfigurationsTest, ApplySetsTheClient) {
  // The values go straight into the options because saving would tidy them first: here it is the
  // way from reading to the client that must cope with spaces and bad numbers.
  WriteSubOption(QStringLiteral("ftpnet\\3"), QStringLiteral("server"), QStringLiteral(" ftp.c.it "));
  WriteSubOption(QStringLiteral("ftpnet\\3"), QStringLiteral("port"), QStringLiteral("porta"));
  WriteSubOption(QStringLiteral("ftpnet\\3"), QStringLiteral("user"), QStringLiteral(" anna "));
  WriteSubOption(QStringLiteral("ftpnet\\3"), QStringLiteral("passive"), QStringLiteral("1"));
  FtpClient client;
  ApplyFtpConfiguration(ReadFtpConfiguration(3), client);
  EXPECT_EQ(client.HostName(), QStringLiteral("ftp.c.it"));
  // "porta" is no number, so the port falls back to 21. The timeout was not stored at all and
  // falls back to 30.
  EXPECT_EQ(client.Port(), 21);
  EXPECT_EQ(client.Timeout(), 30);
  EXPECT_EQ(client.UserName(), QStringLiteral("anna"));
  EXPECT_TRUE(client.Passive());
}

// Each text goes through both functions, which follow different rules. The server loses an "ftp:"
// start in any letter case, with slashes of either kind, and the spaces around it. The folder only
// gains a leading slash where it has none, and an empty one stays empty.
TEST_F(FtpConfigurationsTest, NormalisingTable) {
  const struct {
    const char* in;
    const char* server;
    const char* folder;
  } cases[] = {
      {"ftp://ftp.a.it ", "ftp.a.it", "/ftp://ftp.a.it "},
      {"Ftp:\\\\host", "host", "/Ftp:\\\\host"},
      {"  host  ", "host", "/  host  "},
      {"ftp.b.it", "ftp.b.it", "/ftp.b.it"},
      {"/pub", "/pub", "/pub"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NormalizedFtpServer(QString::fromLatin1(c.in)), QString::fromLatin1(c.server)) << c.in;
    EXPECT_EQ(NormalizedFtpFolder(QString::fromLatin1(c.in)), QString::fromLatin1(c.folder)) << c.in;
  }
}

TEST_F(FtpConfigurationsTest, MissingValuesGiveTheDefaults) {
  // Nothing was written under number 7, so each field checked here shows its default.
  const FtpConfiguration c = ReadFtpConfiguration(7);
  EXPECT_EQ(c.Server, QString::fromLatin1(FtpPlaceholderHost));
  EXPECT_EQ(c.Timeout, 30);
  EXPECT_EQ(c.Port, 21);
  EXPECT_EQ(c.BaseDir, QStringLiteral("/"));
  EXPECT_EQ(c.User, QStringLiteral("unknown"));
  EXPECT_FALSE(c.SavePass || c.Passive || c.UseScript);

  // A text that is no number is treated like a missing value.
  WriteSubOption(QStringLiteral("ftpnet\\7"), QStringLiteral("timeout"), QStringLiteral("tanto"));
  WriteSubOption(QStringLiteral("ftpnet\\7"), QStringLiteral("pass"), QStringLiteral("x"));
  EXPECT_EQ(ReadFtpConfiguration(7).Timeout, 30);
  // With no "savePass" stored the password counts as not kept, so the "x" left in the options is
  // not given back.
  EXPECT_EQ(ReadFtpConfiguration(7).Password, QString());
}

TEST_F(FtpConfigurationsTest, CountsNamesAndSelection) {
  // Reading the count with nothing stored gives 0, although the first addition below goes to 2 and
  // not to 1.
  EXPECT_EQ(FtpConfigurationCount(), 0);
  EXPECT_EQ(FtpSelectedConfiguration(2), 0);
  // Adding with no count stored gives 2, as the dialog always had one entry.
  EXPECT_EQ(AddFtpConfigurationCount(), 2);
  EXPECT_EQ(AddFtpConfigurationCount(), 3);
  WriteSubOption(QStringLiteral("ftpnet\\0"), QStringLiteral("nomeConf"), QStringLiteral("Default"));
  WriteSubOption(QStringLiteral("ftpnet\\2"), QStringLiteral("nomeConf"), QStringLiteral("Terza"));
  // The list is as long as the count, and a position in it is the configuration's number: number 1
  // has no name and leaves an empty string, so "Terza" stays at 2.
  EXPECT_EQ(FtpConfigurationNames(), (QStringList{QStringLiteral("Default"), QString(), QStringLiteral("Terza")}));
  // The first number says whose selection it is and becomes part of the key, "NumSelectedConf2";
  // the second is the configuration chosen. The selection of number 0 is not touched.
  SetFtpSelectedConfiguration(2, 1);
  EXPECT_EQ(FtpSelectedConfiguration(2), 1);
  EXPECT_EQ(ReadSubOption(QStringLiteral("ftpnet"), QStringLiteral("NumSelectedConf2")), QStringLiteral("1"));
  EXPECT_EQ(FtpSelectedConfiguration(0), 0);
}

TEST_F(FtpConfigurationsTest, FtpcFileWritesInOrderAndReadsWithItsDefaults) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("sito.ftpc"));
  FtpConfiguration c;
  c.Name = QStringLiteral("Sito");
  c.Server = QStringLiteral("ftp.esempio.it");
  c.Timeout = 45;
  c.BaseDir = QStringLiteral("/pub");
  c.User = QStringLiteral("mario");
  c.Password = QStringLiteral("segreta");
  c.SavePass = false;
  c.Passive = true;
  c.Www = QStringLiteral("http://www.esempio.it/");
  // An older file readable by everyone is replaced by one for its owner only.
  {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old contents must go entirely: none of this may be left in the exact comparison below.
    old.write("[ftp settings]\r\npassword=vecchia\r\n");
  }
  // Readable by group and others on purpose: a write that kept the old file's permissions would
  // fail ownerOnly().
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                  QFileDevice::ReadOther);
  // True when group and others have no right at all and the owner can both read and write.
  const auto ownerOnly = [&file] {
    const QFileDevice::Permissions p = QFile::permissions(file);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return (p & others) == 0 && (p & QFileDevice::ReadOwner) && (p & QFileDevice::WriteOwner);
  };
  ASSERT_TRUE(WriteFtpcFile(file, c));
  EXPECT_TRUE(ownerOnly());
  // The raw bytes are compared because the order of the keys and the CRLF line ends are part of
  // what is promised. The port was not set above, so "port=21" comes from the default of
  // FtpConfiguration.
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // "Salva password" unticked: the key is there, empty.
  EXPECT_EQ(f.readAll(), QByteArray("[ftp settings]\r\nlabel=Sito\r\nftpserver=ftp.esempio.it\r\ntimeout=45\r\n"
                                    "port=21\r\ninitial-remote-folder=/pub\r\nusername=mario\r\npassword=\r\n"
                                    "passwords=0\r\npassive=1\r\nwww-url-label=http://www.esempio.it/\r\n"));
  f.close();
  FtpConfiguration back;
  ASSERT_TRUE(ReadFtpcFile(file, back));
  EXPECT_EQ(back.Name, c.Name);
  EXPECT_EQ(back.Server, c.Server);
  EXPECT_EQ(back.Timeout, 45);
  // The password in "c" was not empty; "passwords=0" goes with the unticked box, and the reader
  // gives back neither a password nor the tick.
  EXPECT_EQ(back.Password, QString());
  EXPECT_FALSE(back.SavePass);
  EXPECT_TRUE(back.Passive);

  // Ticked: the password goes into the file, still for its owner only.
  c.SavePass = true;
  ASSERT_TRUE(WriteFtpcFile(file, c));
  EXPECT_TRUE(ownerOnly());
  ASSERT_TRUE(ReadFtpcFile(file, back));
  EXPECT_EQ(back.Password, QStringLiteral("segreta"));
  EXPECT_TRUE(back.SavePass);

  // A hand-made file with only a server: "timeout" 60 (not the store's 30).
  const QString sparse = dir.filePath(QStringLiteral("poco.txt"));
  QFile s(sparse);
  ASSERT_TRUE(s.open(QIODevice::WriteOnly));
  // Section and key are in another letter case and there are spaces around the equals sign; the
  // reader must still find the server.
  s.write("[FTP Settings]\r\nFtpServer = ftp.altro.it\r\n");
  s.close();
  // "back" still holds the values of the file read before. The empty name below shows that a
  // missing key sets its default instead of leaving the old value.
  ASSERT_TRUE(ReadFtpcFile(sparse, back));
  EXPECT_EQ(back.Server, QStringLiteral("ftp.altro.it"));
  EXPECT_EQ(back.Timeout, 60);
  EXPECT_EQ(back.Port, 21);
  EXPECT_EQ(back.BaseDir, QStringLiteral("/"));
  // Here a missing key means ticked, while a configuration missing from the options has both off.
  EXPECT_TRUE(back.SavePass && back.Passive);
  EXPECT_EQ(back.Www, QString::fromLatin1(FtpPlaceholderWww));
  EXPECT_EQ(back.Name, QString());

  // A missing file is reported by the result.
  EXPECT_FALSE(ReadFtpcFile(dir.filePath(QStringLiteral("manca.ftpc")), back));
  // A value with a line break cannot be written without changing the file's meaning.
  c.User = QStringLiteral("a\r\nftpserver=altrove");
  // Written as it is, this user name would become two lines, "username=a" and a second
  // "ftpserver=altrove". The write is refused with a message, and no file is left behind.
  QString error;
  EXPECT_FALSE(WriteFtpcFile(dir.filePath(QStringLiteral("rotto.ftpc")), c, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("rotto.ftpc"))));
}

TEST_F(FtpConfigurationsTest, ImportAddsAConfigurationWithoutItsPassword) {
  // One configuration exists, number 0, so the imported one must become number 1 and the count 2.
  WriteSubOption(QStringLiteral("ftpnet"), QStringLiteral("numConfTot"), QStringLiteral("1"));
  WriteSubOption(QStringLiteral("ftpnet"), QStringLiteral("NumSelectedConf0"), QStringLiteral("0"));
  FtpConfiguration c;
  c.Server = QStringLiteral("ftp.esempio.it");
  c.User = QStringLiteral("mario");
  c.Password = QStringLiteral("segreta");
  // Ticked and with a password, so that the checks below show the import dropping both.
  c.SavePass = true;
  c.Passive = true;
  EXPECT_EQ(ImportFtpConfiguration(c), 1);
  EXPECT_EQ(FtpConfigurationCount(), 2);
  // The configuration came without a name and gets "Default" followed by its number.
  EXPECT_EQ(value(1, "nomeConf"), QStringLiteral("Default1"));
  EXPECT_EQ(value(1, "server"), QStringLiteral("ftp.esempio.it"));
  EXPECT_EQ(value(1, "savePass"), QStringLiteral("0"));
  EXPECT_EQ(value(1, "pass"), QString());
  EXPECT_EQ(value(1, "passive"), QStringLiteral("1"));
  // Importing does not change which configuration is selected.
  EXPECT_EQ(FtpSelectedConfiguration(0), 0);
}

} // namespace
