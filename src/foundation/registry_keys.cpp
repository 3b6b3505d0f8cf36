/*
 * Wraps the settings store in calls that each build their own Registry object, so no open key is
 * shared between them. Paths pass through fromRoot first, which makes "Software\X" and
 * "\Software\X" the same key. The tree deletion is built from the listing, single-key deletion and
 * existence calls.
 */
#include "foundation/registry_keys.h"

namespace {

// Key paths are taken from the hive root, whatever their first character.
QString fromRoot(const QString& key) { return key.startsWith(QLatin1Char('\\')) ? key : QLatin1Char('\\') + key; }

} // namespace

QString ReadKeyDefault(platform::RegistryHive root, const QString& key, const QString& def) {
  try {
    platform::Registry registry(root);
    // The empty name addresses the key's default value.
    if (!registry.openKey(fromRoot(key), false) || !registry.valueExists(QString())) return def;
    return registry.readString(QString()).left(1000);
  } catch (const platform::RegistryError&) {
    return def;
  }
}

bool ListSubKeys(platform::RegistryHive root, QStringList* list, const QString& key) {
  if (!list) return false;
  platform::Registry registry(root);
  if (!registry.openKey(fromRoot(key), false)) return false;
  const QStringList names = registry.getKeyNames();
  for (const QString& name : names) list->append(name.left(1024));
  // Judged by the names found here, not by what list already held.
  return !names.isEmpty();
}

bool DeleteRegKey(platform::RegistryHive root, const QString& key) {
  return platform::Registry(root).deleteKey(fromRoot(key));
}

bool DeleteRegKeyTree(platform::RegistryHive root, const QString& key) {
  QStringList children;
  if (ListSubKeys(root, &children, key)) {
    // Child paths need exactly one separator after the parent.
    const QString parent = fromRoot(key).endsWith(QLatin1Char('\\')) ? fromRoot(key) : fromRoot(key) + QLatin1Char('\\');
    for (const QString& child : children) DeleteRegKeyTree(root, parent + child);
  }
  DeleteRegKey(root, key);
  // Existence decides the result, so a key that was already absent counts as success.
  return !RegKeyExists(root, key);
}

bool RegKeyExists(platform::RegistryHive root, const QString& key) {
  return platform::Registry(root).keyExists(fromRoot(key));
}
