#pragma once
// The per-user settings store that stands in for the Windows registry. Each hive
// (current user, local machine; both belong to the user here) is one text file
// in the config folder, in the format of registry_file.h.
//
// A Registry object works like the class library's registry object: open a key,
// read and write its typed values, close it. It caches nothing: every access
// reads the file again, and every change reads, modifies and replaces the file
// (temporary file, fsync, rename) under an exclusive lock on a lock file beside
// it. So two programs see each other's writes at once and never lose one.
//
// Key paths: a path that starts with '\' is taken from the hive root, any other
// path from the open key (from the root when none is open), as the class library
// does. Leading, trailing and doubled '\' do not matter. Key and value names
// match regardless of case; the spelling first written is kept. Until a key is
// opened, value calls address the hive root.

#include "platform/registry_file.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace platform {

enum class RegistryHive { CurrentUser, LocalMachine };

// A value read as the wrong type, a missing integer or binary value, a write that
// could not be stored.
class RegistryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file that holds the hive.
QString hiveFilePath(RegistryHive hive);
// Where a hive file with lines that could not be read is copied, as it was,
// before it is first replaced by what could be read of it.
QString damagedHiveCopyPath(RegistryHive hive);

// Removes the temporary files that writers of the hives left when they were
// killed between writing a new hive and renaming it into place (the hive's
// name followed by "." and a suffix; the writer's process id leads the
// suffix). Run at start-up; the paths removed.
QStringList SweepStaleHiveFiles();

// Whether the hive file could be written now: its folder made, its lock
// taken, the file read and a new file made beside it (and removed). Nothing
// of the hive changes.
bool HiveWritable(RegistryHive hive);

class Registry {
 public:
  explicit Registry(RegistryHive hive = RegistryHive::CurrentUser);

  RegistryHive hive() const { return hive_; }

  // Opens the key; with canCreate a missing key is created with its missing
  // parents. False when the key is missing (without canCreate) or cannot be
  // created.
  bool openKey(const QString& key, bool canCreate);
  void closeKey();
  // The open key, normalised ("" for the root or when none is open).
  QString currentPath() const { return current_; }

  bool keyExists(const QString& key) const;
  bool valueExists(const QString& name) const;
  // Nothing when the value is missing.
  std::optional<RegistryValueType> valueType(const QString& name) const;

  // Empty when the value is missing; RegistryError when it is not a string.
  QString readString(const QString& name) const;
  // openKey (without canCreate) and readString from one reading of the
  // hive: nothing, and no key opened, when the key is missing.
  std::optional<QString> readStringOfKey(const QString& key, const QString& name);
  // RegistryError when the value is missing or of another type.
  qint32 readInteger(const QString& name) const;
  QByteArray readBinaryData(const QString& name) const;

  // A value of that name is replaced whatever its type. A key deleted meanwhile
  // (by another program) is created again. RegistryError when the hive cannot be
  // written.
  void writeString(const QString& name, const QString& value);
  void writeInteger(const QString& name, qint32 value);
  void writeBinaryData(const QString& name, const QByteArray& value);
  // Writes the string value as change makes it of the text it holds (empty when
  // missing or of another type, which is replaced as writeString replaces it),
  // read and written in one hold of the hive's lock, so that a change another
  // program makes to it meanwhile is kept. RegistryError when the hive cannot be
  // written.
  void updateString(const QString& name, const std::function<QString(const QString&)>& change);
  // The same for several values at once: change is given their texts in the
  // order of names and gives as many back.
  void updateStrings(const QStringList& names, const std::function<QStringList(const QStringList&)>& change);

  // Of the open key: subkeys sorted regardless of case, values in the order
  // written.
  QStringList getKeyNames() const;
  QStringList getValueNames() const;

  // The hive file holds lines that could not be read (a damaged file).
  bool damaged() const;

  // Deletes the key with every key and value below it. False when it does not
  // exist, is the hive root, or the hive cannot be written.
  bool deleteKey(const QString& key);
  bool deleteValue(const QString& name);

 private:
  QString resolve(const QString& key) const;
  // What the file holds now; *readable false when it exists but cannot be read.
  std::shared_ptr<const HiveData> load(bool* readable = nullptr) const;
  const RegistryValue* find(const HiveData& data, const QString& name) const;
  // Applies change under the hive's lock to what the file holds now; writes the
  // file when change returns true, a damaged file copied beside it first.
  // False when the file (or that copy) could not be written.
  template <class Change>
  bool modify(Change change);
  void write(const RegistryValue& value);

  RegistryHive hive_;
  QString current_;
};

} // namespace platform
