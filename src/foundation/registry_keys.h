#pragma once
// Reading, listing and deleting keys of either settings hive, whatever key is
// open elsewhere: each call opens what it needs and leaves nothing open.

#include "platform/registry.h"

#include <QString>
#include <QStringList>

// The key's default value, at most 1000 characters; def when the key or its
// default value cannot be read as text.
QString ReadKeyDefault(platform::RegistryHive root, const QString& key, const QString& def);
// Appends the names of the key's subkeys (each at most 1024 characters) to
// list. True when at least one was found; nothing happens without a list.
bool ListSubKeys(platform::RegistryHive root, QStringList* list, const QString& key);
// Deletes the key (the store deletes what lies below it too). True on success.
bool DeleteRegKey(platform::RegistryHive root, const QString& key);
// Deletes the key and every key below it, the deepest first. True when the
// key no longer exists.
bool DeleteRegKeyTree(platform::RegistryHive root, const QString& key);
// The key can be opened (it is not created).
bool RegKeyExists(platform::RegistryHive root, const QString& key);
