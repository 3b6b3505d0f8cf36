/*
 * Keeps the numbered FTP configurations in the option store and exchanges them with settings
 * files. Each configuration has its own subkey under a common key that holds their count and the
 * selected index for each mode. Passwords take a separate path through the secret store and are
 * loaded only when SavePass is set. Texts from the user are normalized on saving, and
 * ApplyFtpConfiguration carries the connection settings to a client.
 */
#include "publishing/ftp_configurations.h"

#include "foundation/option_store.h"
#include "platform/save_file.h"
#include "publishing/ftp_client.h"
#include "publishing/ftp_passwords.h"
#include "platform/ini_file.h"

#include <QFile>
#include <algorithm>
#include <QSaveFile>

const char* const FtpPlaceholderHost = "ftp.example.com";
const char* const FtpPlaceholderWww = "https://www.example.com/";

namespace {

const QString Net = QStringLiteral("ftpnet");
const QString FtpcSection = QStringLiteral("ftp settings");

QString subkey(int index) { return QStringLiteral("ftpnet\\") + QString::number(index); }

// Blanks around the digits are accepted, so " 45 " gives 45; an empty or unreadable text gives the
// fallback. The range is not checked.
int number(const QString& text, int fallback) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : fallback;
}

// Every value but the password, as they stand.
void writeValues(int index, const FtpConfiguration& c) {
  // Neither the count nor the password is touched here: callers that add a configuration raise
  // numConfTot themselves, and those that save one deal with the secret store.
  const QString key = subkey(index);
  WriteSubOption(key, QStringLiteral("server"), c.Server);
  WriteSubOption(key, QStringLiteral("timeout"), QString::number(c.Timeout));
  WriteSubOption(key, QStringLiteral("port"), QString::number(c.Port));
  WriteSubOption(key, QStringLiteral("BaseDir"), c.BaseDir);
  WriteSubOption(key, QStringLiteral("user"), c.User);
  WriteSubOption(key, QStringLiteral("www"), c.Www);
  WriteSubOption(key, QStringLiteral("script"), c.Script);
  WriteSubOption(key, QStringLiteral("scriptm"), c.ScriptParameters);
  WriteSubOption(key, QStringLiteral("useScript"), OptionFlag(c.UseScript));
  WriteSubOption(key, QStringLiteral("savePass"), OptionFlag(c.SavePass));
  WriteSubOption(key, QStringLiteral("passive"), OptionFlag(c.Passive));
  WriteSubOption(key, QStringLiteral("nomeConf"), c.Name);
}

} // namespace

// A missing or unreadable count, or a negative one, is taken as 0, so loops over the
// configurations simply do nothing.
int FtpConfigurationCount() { return std::max(0, number(ReadSubOption(Net, QStringLiteral("numConfTot")), 0)); }

QStringList FtpConfigurationNames() {
  QStringList names;
  const int count = FtpConfigurationCount();
  // The position in the list is the index of the configuration, so a nameless one still takes its
  // place.
  for (int n = 0; n < count; ++n) names << ReadSubOption(subkey(n), QStringLiteral("nomeConf"));
  return names;
}

// The mode is part of the option's name: mode 2 is kept in NumSelectedConf2. The index is not
// compared with the count, so callers must do so before using it.
int FtpSelectedConfiguration(int mode) {
  return std::max(0, number(ReadSubOption(Net, QStringLiteral("NumSelectedConf") + QString::number(mode)), 0));
}

void SetFtpSelectedConfiguration(int mode, int index) {
  WriteSubOption(Net, QStringLiteral("NumSelectedConf") + QString::number(mode), QString::number(index));
}

int AddFtpConfigurationCount() {
  const QString old = ReadSubOption(Net, QStringLiteral("numConfTot"));
  // With no count stored the result is 2; otherwise the stored number grows by one, so "3" becomes
  // 4. Only the count is written, not the values of the new configuration.
  const int count = old.trimmed().isEmpty() ? 2 : number(old, 0) + 1;
  WriteSubOption(Net, QStringLiteral("numConfTot"), QString::number(count));
  return count;
}

// Reading can also write: a password found in the plain options is moved or dropped on the way.
// Server, BaseDir and User fall back to defaults when stored empty, while Www and the script
// fields stay empty.
FtpConfiguration ReadFtpConfiguration(int index) {
  const QString key = subkey(index);
  auto value = [&key](const char* name) { return ReadSubOption(key, QString::fromLatin1(name)); };
  auto valueOr = [&value](const char* name, const QString& fallback) {
    const QString v = value(name);
    return v.isEmpty() ? fallback : v;
  };
  FtpConfiguration c;
  c.Name = value("nomeConf");
  c.Server = valueOr("server", QString::fromLatin1(FtpPlaceholderHost));
  c.Timeout = number(value("timeout"), 30);
  c.Port = number(value("port"), 21);
  c.BaseDir = valueOr("BaseDir", QStringLiteral("/"));
  c.User = valueOr("user", QStringLiteral("unknown"));
  c.Www = value("www");
  c.Script = value("script");
  c.ScriptParameters = value("scriptm");
  c.UseScript = value("useScript") == QLatin1String("1");
  c.SavePass = value("savePass") == QLatin1String("1");
  c.Passive = value("passive") == QLatin1String("1");
  // Settings written by earlier versions may hold the password in clear:
  // it moves into the secret store (when it is to be kept) and leaves them.
  const QString clear = value("pass");
  // The order matters: the password is put in the secret store before the plain entry is deleted,
  // and read back only afterwards, so the call that moves it already returns it.
  if (!clear.isEmpty() && c.SavePass) KeepFtpPassword(index, clear);
  DeleteSubOption(key, QStringLiteral("pass"));
  if (c.SavePass) c.Password = ReadFtpPassword(index);
  return c;
}

// Password and BaseDir are not passed on; the caller must give the client its password before
// connecting. A changed server or port also resets the client's LegacyText.
void ApplyFtpConfiguration(const FtpConfiguration& c, FtpClient& client) {
  client.SetHostName(c.Server.trimmed());
  client.SetPort(c.Port);
  client.SetTimeout(c.Timeout);
  client.SetUserName(c.User.trimmed());
  client.SetPassive(c.Passive);
}

QString NormalizedFtpServer(const QString& server) {
  QString s = server;
  const QString lower = s.toLower();
  if (lower.startsWith(QLatin1String("ftp://")) || lower.startsWith(QLatin1String("ftp:\\\\"))) s.remove(0, 6);
  return s.trimmed();
}

QString NormalizedFtpFolder(const QString& folder) {
  // Makes the path absolute: "docs" becomes "/docs". An empty folder stays empty here and is read
  // back as "/" by ReadFtpConfiguration.
  if (!folder.isEmpty() && !folder.startsWith(QLatin1Char('/'))) return QLatin1Char('/') + folder;
  return folder;
}

// Returns the configuration as it was stored, so the caller can show the normalized values. The
// count is not changed, so the index should belong to an existing configuration.
FtpConfiguration SaveFtpConfiguration(int index, FtpConfiguration c) {
  c.Server = NormalizedFtpServer(c.Server);
  c.BaseDir = NormalizedFtpFolder(c.BaseDir.trimmed());
  c.User = c.User.trimmed();
  writeValues(index, c);
  DeleteSubOption(subkey(index), QStringLiteral("pass"));
  // Clearing SavePass also removes a password kept earlier; otherwise it would stay in the secret
  // store unseen.
  if (c.SavePass) KeepFtpPassword(index, c.Password);
  else ForgetFtpPassword(index);
  return c;
}

bool WriteFtpcFile(const QString& fileName, const FtpConfiguration& c, QString* error) {
  platform::IniFile ini;
  const QString s = FtpcSection;
  bool ok = ini.writeString(s, QStringLiteral("label"), c.Name);
  // The write stands before "&& ok" so that it runs even after an earlier failure, and one refused
  // value keeps ok false to the end.
  ok = ini.writeString(s, QStringLiteral("ftpserver"), c.Server) && ok;
  ok = ini.writeString(s, QStringLiteral("timeout"), QString::number(c.Timeout)) && ok;
  ok = ini.writeString(s, QStringLiteral("port"), QString::number(c.Port)) && ok;
  ok = ini.writeString(s, QStringLiteral("initial-remote-folder"), c.BaseDir) && ok;
  ok = ini.writeString(s, QStringLiteral("username"), c.User) && ok;
  // The key stays (other programs read the file); the password only when
  // the author asked for it to be kept.
  ok = ini.writeString(s, QStringLiteral("password"), c.SavePass ? c.Password : QString()) && ok;
  ok = ini.writeString(s, QStringLiteral("passwords"), OptionFlag(c.SavePass)) && ok;
  ok = ini.writeString(s, QStringLiteral("passive"), OptionFlag(c.Passive)) && ok;
  ok = ini.writeString(s, QStringLiteral("www-url-label"), c.Www) && ok;
  if (!ok) {
    if (error) *error = QStringLiteral("Un valore della configurazione contiene un a capo");
    return false;
  }
  // Readable by the owner only: the file may hold a password. The
  // permissions are set on the temporary file before anything is written,
  // so the password is never readable by others, not even for a moment.
  QSaveFile file(fileName);
  // The steps run in this order and stop at the first failure. QSaveFile works on a temporary file
  // until the commit, so a failure before that leaves an existing file of this name as it was.
  if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      file.write(ini.toBytes()) < 0 || !platform::commitWhole(file)) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

bool ReadFtpcFile(const QString& fileName, FtpConfiguration& c) {
  if (!QFile::exists(fileName)) return false;
  const platform::IniFile ini(fileName);
  // Up to this point c is untouched, so a false result leaves the caller's configuration as it
  // was.
  if (!ini.sectionExists(FtpcSection)) return false;
  auto value = [&ini](const char* name, const QString& fallback = QString()) {
    return ini.readString(FtpcSection, QString::fromLatin1(name), fallback);
  };
  // Starts from a fresh configuration, so fields the file does not carry, such as the script ones,
  // get their defaults instead of the caller's old values.
  c = FtpConfiguration();
  c.Name = value("label");
  c.Server = value("ftpserver");
  // The default is given twice for two cases: the text stands in for a missing key, the number for
  // a value that cannot be read.
  c.Timeout = number(value("timeout", QStringLiteral("60")), 60);
  c.Port = number(value("port", QStringLiteral("21")), 21);
  c.BaseDir = value("initial-remote-folder", QStringLiteral("/"));
  c.User = value("username");
  c.Password = value("password");
  c.SavePass = value("passwords", QStringLiteral("1")) == QLatin1String("1");
  c.Passive = value("passive", QStringLiteral("1")) == QLatin1String("1");
  c.Www = value("www-url-label", QString::fromLatin1(FtpPlaceholderWww));
  return true;
}

// Appends at the index equal to the present count: with three stored, the new one gets index 3
// and, if nameless, the name "Default3". The password is not taken over, and SavePass is switched
// off to match.
int ImportFtpConfiguration(FtpConfiguration c) {
  const int n = FtpConfigurationCount();
  if (c.Name.isEmpty()) c.Name = QStringLiteral("Default") + QString::number(n);
  c.SavePass = false;
  c.Password.clear();
  writeValues(n, c);
  // The count is raised only after the values are written, so it does not cover a configuration
  // that is not there yet.
  WriteSubOption(Net, QStringLiteral("numConfTot"), QString::number(n + 1));
  return n;
}
