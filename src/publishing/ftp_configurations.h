#pragma once
// The FTP server configurations of the publishing dialog.
//
// Stored in the option store, all values strings, check boxes "0"/"1":
//   "ftpnet"      "numConfTot"            number of configurations
//                 "NumSelectedConf"+mode  the one last chosen in a dialog mode (0-3)
//   "ftpnet\<n>"  "nomeConf" "server" "timeout" "port" "BaseDir" "user" "www"
//                 "script" "scriptm" "useScript" "savePass" "passive"
// The password of a configuration whose "savePass" is "1" is kept in the
// desktop's secret store (ftp_passwords.h), never here: a "pass" value that
// an earlier version left is moved there when read, and removed.
//
// Exchanged as "*.ftpc" files (".txt" accepted too), INI with one section
// "ftp settings": "label", "ftpserver", "timeout", "port",
// "initial-remote-folder", "username", "password", "passwords", "passive",
// "www-url-label", written in that order. Nothing here logs or shows a
// password.

#include <QString>
#include <QStringList>

class FtpClient;

struct FtpConfiguration {
  QString Name;              // "nomeConf" / "label"
  QString Server;            // "server" / "ftpserver"
  int Timeout = 30;          // seconds
  int Port = 21;
  QString BaseDir = QStringLiteral("/");
  QString User;
  QString Www;               // web address under which the remote folder is published
  QString Script;            // stored and shown only; nothing runs it
  QString ScriptParameters;  // "scriptm"
  bool UseScript = false;
  bool SavePass = false;
  bool Passive = false;
  QString Password;
};

// Shown for a configuration without server, and the web address a "*.ftpc"
// file without "www-url-label" gets.
extern const char* const FtpPlaceholderHost;
extern const char* const FtpPlaceholderWww;

// "numConfTot" as a number, 0 when missing or not a number.
int FtpConfigurationCount();
// "nomeConf" of each configuration 0 .. count - 1.
QStringList FtpConfigurationNames();
// "NumSelectedConf" + mode, 0 when missing.
int FtpSelectedConfiguration(int mode);
void SetFtpSelectedConfiguration(int mode, int index);
// "numConfTot" := count + 1 (2 when it was missing); the new count.
int AddFtpConfigurationCount();

// The configuration with the defaults for missing values ("timeout" 30,
// "port" 21, "BaseDir" "/", "user" "unknown", the placeholder host). The
// password only when "savePass" is "1", from the secret store.
FtpConfiguration ReadFtpConfiguration(int index);
// Stores the configuration as the dialog saves it and hands back what was
// stored: the server without "ftp://" (or "ftp:\\") and blanks, the folder
// trimmed with a leading "/", the user trimmed. The password goes to the
// secret store when SavePass is set; otherwise the one kept is forgotten.
FtpConfiguration SaveFtpConfiguration(int index, FtpConfiguration configuration);

// Copies the configuration into the client of a connection: host and user
// trimmed, port, time-out, passive. The password is set apart, from what the
// author typed.
void ApplyFtpConfiguration(const FtpConfiguration& configuration, FtpClient& client);

// "ftp://host " -> "host".
QString NormalizedFtpServer(const QString& server);
// A non-empty folder not starting with "/" gets one ("pub" -> "/pub").
QString NormalizedFtpFolder(const QString& folder);

// Writes a "*.ftpc" file (replaced in one step), readable and writable by
// its owner only; "password" holds the password only when SavePass is set,
// and is empty otherwise. false with a reason when it cannot be written.
bool WriteFtpcFile(const QString& fileName, const FtpConfiguration& configuration, QString* error = nullptr);
// Reads a "*.ftpc" file with its defaults ("timeout" 60, "port" 21, folder
// "/", "passwords" and "passive" ticked, the placeholder web address); Name
// is the "label", empty when missing. false when the file cannot be read or
// holds no "ftp settings".
bool ReadFtpcFile(const QString& fileName, FtpConfiguration& configuration);

// Adds a configuration that came in a "*.ftpc" file from another
// installation, as configuration numConfTot, and counts it. The file comes
// from outside: its password is not kept ("savePass" "0") and the
// configuration chosen in each mode stays chosen. An empty name becomes
// "Default" + its number. The number of the new configuration.
int ImportFtpConfiguration(FtpConfiguration configuration);
