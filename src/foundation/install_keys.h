#pragma once
// Where an installation is recorded in the settings store: written by the
// installer, read by its reinstall check, removed by the reader's uninstaller.
//
//   local machine  ...\CurrentVersion\Uninstall\<ID>   DisplayName, UninstallString
//   local machine  ...\CurrentVersion\App Paths\<program file>   Path
//   current user   InstalledKey     value <ID> = the publication's display name
//   current user   InstalledRunKey  value <ID> = what opens the publication

#include <QString>

inline constexpr char WindowsCurrentVersionKey[] = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\";
inline constexpr char InstalledKey[] = "\\SOFTWARE\\BW\\RDBWOxel3proUM\\Installed\\";
inline constexpr char InstalledRunKey[] = "\\SOFTWARE\\BW\\RDBWOxel3proUM\\InstalledRun\\";

inline QString PublicationUninstallKey(const QString& identifier) {
  return QString::fromLatin1(WindowsCurrentVersionKey) + QStringLiteral("Uninstall\\") + identifier;
}

inline QString AppPathsKey(const QString& programFile) {
  return QString::fromLatin1(WindowsCurrentVersionKey) + QStringLiteral("App Paths\\") + programFile;
}
