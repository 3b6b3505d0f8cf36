/*
 * Looks up machine-wide settings in a list of registry hive files, the user's before those in the
 * system configuration folders. machineHives reads and parses the files afresh on each lookup.
 * Both MachineSettings methods walk the hives in that order and return the first usable answer,
 * without merging results from several.
 */
#include "platform/machine_settings.h"

#include "platform/registry.h"
#include "platform/registry_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <vector>

namespace platform {

namespace {

// Every machine hive, in the order they are asked: the user's, then the
// system folders'.
std::vector<HiveData> machineHives() {
  std::vector<HiveData> hives;
  QStringList files{hiveFilePath(RegistryHive::LocalMachine)};
  const QString fileName = QFileInfo(files.front()).fileName();
  for (const QString& folder : systemConfigFolders()) files << folder + QLatin1Char('/') + fileName;
  for (const QString& path : files) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    hives.push_back(parseHive(file.readAll()));
  }
  return hives;
}

} // namespace

QStringList systemConfigFolders() {
  const QString own = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  QStringList folders;
  for (const QString& location : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
    const QString folder = QDir::cleanPath(location);
    // standardLocations lists the user's writable folder as well, which would otherwise pass for a
    // system one.
    if (folder.isEmpty() || folder == own || !QDir::isAbsolutePath(folder)) continue;
    const QString ours = folder + QStringLiteral("/quillory");
    if (!folders.contains(ours)) folders << ours;
  }
  return folders;
}

QStringList MachineSettings::subkeyNames(const QString& key) const {
  const QString path = normaliseKeyPath(key);
  for (const HiveData& hive : machineHives()) {
    if (!hive.findKey(path)) continue;
    const QStringList names = hive.subkeyNames(path);
    // A key without subkeys here does not hide those of a later hive.
    if (!names.isEmpty()) return names;
  }
  return {};
}

QString MachineSettings::readString(const QString& key, const QString& name) const {
  const QString path = normaliseKeyPath(key);
  for (const HiveData& hive : machineHives()) {
    const RegistryKeyData* data = hive.findKey(path);
    const RegistryValue* value = data ? data->findValue(name) : nullptr;
    // An empty string or a value of another type counts as missing, so a later hive can still
    // supply the text.
    if (value && value->type == RegistryValueType::String && !value->text.isEmpty()) return value->text;
  }
  return {};
}

} // namespace platform
