#pragma once
// The machine scope of the settings, read only: what the local-machine hive
// of the user's store says, then what an administrator declared for every
// user in the same hive file under the system configuration folders
// ($XDG_CONFIG_DIRS, each + "/quillory"). The user's own configuration
// folder is not a system one and is never read here.
//
// Nothing is cached: every call reads the files again, as the store does.

#include <QString>
#include <QStringList>

namespace platform {

// The system folders that may hold a machine hive, most important first.
QStringList systemConfigFolders();

class MachineSettings {
 public:
  // The subkeys of the key in the first store that has any (the user's
  // local-machine hive first), sorted regardless of case.
  QStringList subkeyNames(const QString& key) const;
  // The first non-empty string value of that name under the key; empty when
  // no store holds one (a value of another type counts as empty).
  QString readString(const QString& key, const QString& name) const;
};

} // namespace platform
