#include "platform/registry.h"

#include "platform/config_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

QString hiveTitle(RegistryHive hive) {
  return hive == RegistryHive::CurrentUser ? QStringLiteral("Quillory settings of the current user")
                                           : QStringLiteral("Quillory settings of the machine (kept per user)");
}

// Holds an exclusive flock on the hive's lock file while it lives. The lock
// file is never removed: removing it would let two writers lock different files.
class HiveLock {
 public:
  explicit HiveLock(const QString& hivePath) {
    const QByteArray name = QFile::encodeName(hivePath + QStringLiteral(".lock"));
    fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    int rc;
    do rc = ::flock(fd_, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~HiveLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  HiveLock(const HiveLock&) = delete;
  HiveLock& operator=(const HiveLock&) = delete;
  bool locked() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

bool writeAll(int fd, const QByteArray& bytes) {
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, size_t(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= n;
  }
  return true;
}

// Replaces the file in one step: readers see the old or the new file, never a
// part of one, and a crash leaves the old file in place.
bool replaceFile(const QString& path, const QByteArray& bytes) {
  const QByteArray target = QFile::encodeName(path);
  // The process id in the name tells, should this process be killed before
  // the rename, who left the file.
  QByteArray temp = target + '.' + QByteArray::number(qint64(::getpid())) + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.constData(), target.constData()) == 0;
  if (!ok) ::unlink(temp.constData());
  return ok;
}

// Each kind of hive as last parsed, with the file it came from and its
// bytes. The file is read at every access, so that every program sees the
// last write; it is parsed again only when its bytes are not those parsed
// last (the window reads its settings a few hundred times as it starts).
std::shared_ptr<const HiveData> parsedHive(RegistryHive hive, const QString& path, const QByteArray& bytes) {
  struct Parsed {
    QString path;
    QByteArray bytes;
    std::shared_ptr<const HiveData> data;
  };
  static QMutex mutex;
  static Parsed parsed[2];
  Parsed& last = parsed[hive == RegistryHive::CurrentUser ? 0 : 1];
  {
    const QMutexLocker lock(&mutex);
    if (last.data && last.path == path && last.bytes == bytes) return last.data;
  }
  auto data = std::make_shared<const HiveData>(parseHive(bytes));
  const QMutexLocker lock(&mutex);
  last = {path, bytes, data};
  return data;
}

QString typeMismatch(const QString& name) {
  return QStringLiteral("Invalid data type for '%1'").arg(name);
}

} // namespace

QString hiveFilePath(RegistryHive hive) {
  const QString file = hive == RegistryHive::CurrentUser ? QStringLiteral("registry_current_user.ini")
                                                         : QStringLiteral("registry_local_machine.ini");
  return configFolder() + QLatin1Char('/') + file;
}

QString damagedHiveCopyPath(RegistryHive hive) {
  const QString file = hive == RegistryHive::CurrentUser ? QStringLiteral("registry_current_user.damaged.ini")
                                                         : QStringLiteral("registry_local_machine.damaged.ini");
  return configFolder() + QLatin1Char('/') + file;
}

QStringList SweepStaleHiveFiles() {
  QStringList removed;
  const QDir folder(configFolder());
  for (const RegistryHive hive : {RegistryHive::CurrentUser, RegistryHive::LocalMachine}) {
    const QString path = hiveFilePath(hive);
    const QString name = QFileInfo(path).fileName();
    // A writer creates and renames its temporary file while it holds the
    // hive's lock: under the lock, every such file found is one whose writer
    // died before renaming it, whatever its process id says.
    HiveLock lock(path);
    if (!lock.locked()) continue;
    const QFileInfoList entries = folder.entryInfoList({name + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
      const QString suffix = entry.fileName().mid(name.size() + 1);
      if (suffix == QLatin1String("lock") || suffix.isEmpty() || entry.isSymLink()) continue;
      if (entry.ownerId() != ::getuid()) continue;
      if (QFile::remove(entry.absoluteFilePath())) removed << entry.absoluteFilePath();
    }
  }
  return removed;
}

bool HiveWritable(RegistryHive hive) {
  const QString path = hiveFilePath(hive);
  QDir().mkpath(configFolder());
  HiveLock lock(path);
  if (!lock.locked()) return false;
  // A hive that is there but cannot be read is never replaced.
  QFile file(path);
  if (file.exists() && !file.open(QIODevice::ReadOnly)) return false;
  QByteArray probe = QFile::encodeName(path) + '.' + QByteArray::number(qint64(::getpid())) + ".XXXXXX";
  const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.constData());
  return true;
}

Registry::Registry(RegistryHive hive) : hive_(hive) {}

QString Registry::resolve(const QString& key) const {
  if (key.startsWith(QLatin1Char('\\')) || current_.isEmpty()) return normaliseKeyPath(key);
  return normaliseKeyPath(current_ + QLatin1Char('\\') + key);
}

std::shared_ptr<const HiveData> Registry::load(bool* readable) const {
  const QString path = hiveFilePath(hive_);
  QFile file(path);
  bool ok = true;
  QByteArray bytes;
  if (file.open(QIODevice::ReadOnly)) {
    bytes = file.readAll();
    ok = file.error() == QFileDevice::NoError;
  } else {
    ok = !file.exists();  // a missing hive is an empty one
  }
  if (readable) *readable = ok;
  return parsedHive(hive_, path, bytes);
}

template <class Change>
bool Registry::modify(Change change) {
  const QString path = hiveFilePath(hive_);
  QDir().mkpath(configFolder());
  HiveLock lock(path);
  if (!lock.locked()) return false;
  // A hive that is there but cannot be read is not replaced by what little a
  // change would leave of it.
  bool readable = false;
  HiveData data = *load(&readable);
  if (!readable) return false;
  if (!change(data)) return true;
  // What could not be read of a damaged file would be gone with the file:
  // the file is kept, as it was, before its first replacement.
  if (data.skippedLines > 0) {
    QFile damaged(path);
    if (!damaged.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = damaged.readAll();
    if (damaged.error() != QFileDevice::NoError || !replaceFile(damagedHiveCopyPath(hive_), bytes)) return false;
  }
  return replaceFile(path, serializeHive(data, hiveTitle(hive_)));
}

bool Registry::damaged() const { return load()->skippedLines > 0; }

bool Registry::openKey(const QString& key, bool canCreate) {
  const QString path = resolve(key);
  const std::shared_ptr<const HiveData> data = load();
  if (const RegistryKeyData* existing = data->findKey(path)) {
    current_ = existing->path;
    return true;
  }
  if (!canCreate) return false;
  QString spelling;
  const bool ok = modify([&](HiveData& now) {
    const bool missing = !now.findKey(path);
    spelling = now.createKey(path).path;
    return missing;
  });
  if (ok) current_ = spelling;
  return ok;
}

void Registry::closeKey() { current_.clear(); }

bool Registry::keyExists(const QString& key) const { return load()->findKey(resolve(key)) != nullptr; }

const RegistryValue* Registry::find(const HiveData& data, const QString& name) const {
  const RegistryKeyData* key = data.findKey(current_);
  return key ? key->findValue(name) : nullptr;
}

bool Registry::valueExists(const QString& name) const { return find(*load(), name) != nullptr; }

std::optional<RegistryValueType> Registry::valueType(const QString& name) const {
  const std::shared_ptr<const HiveData> data = load();
  const RegistryValue* value = find(*data, name);
  if (!value) return std::nullopt;
  return value->type;
}

QString Registry::readString(const QString& name) const {
  const std::shared_ptr<const HiveData> data = load();
  const RegistryValue* value = find(*data, name);
  if (!value) return QString();
  if (value->type != RegistryValueType::String) throw RegistryError(typeMismatch(name).toStdString());
  return value->text;
}

std::optional<QString> Registry::readStringOfKey(const QString& key, const QString& name) {
  const QString path = resolve(key);
  const std::shared_ptr<const HiveData> data = load();
  const RegistryKeyData* existing = data->findKey(path);
  if (!existing) return std::nullopt;
  current_ = existing->path;
  const RegistryValue* value = existing->findValue(name);
  if (!value) return QString();
  if (value->type != RegistryValueType::String) throw RegistryError(typeMismatch(name).toStdString());
  return value->text;
}

qint32 Registry::readInteger(const QString& name) const {
  const std::shared_ptr<const HiveData> data = load();
  const RegistryValue* value = find(*data, name);
  if (!value) throw RegistryError(QStringLiteral("Failed to get data for '%1'").arg(name).toStdString());
  if (value->type != RegistryValueType::Integer) throw RegistryError(typeMismatch(name).toStdString());
  return value->integer;
}

QByteArray Registry::readBinaryData(const QString& name) const {
  const std::shared_ptr<const HiveData> data = load();
  const RegistryValue* value = find(*data, name);
  if (!value) throw RegistryError(QStringLiteral("Failed to get data for '%1'").arg(name).toStdString());
  if (value->type != RegistryValueType::Binary) throw RegistryError(typeMismatch(name).toStdString());
  return value->binary;
}

// A value written as it stands leaves the file alone: settings written
// again on every start and close cost no write to the disk.
void Registry::write(const RegistryValue& value) {
  const bool ok = modify([&](HiveData& data) {
    if (const RegistryKeyData* key = data.findKey(current_))
      if (const RegistryValue* old = key->findValue(value.name)) {
        RegistryValue same = value;
        same.name = old->name;
        if (same == *old) return false;
      }
    data.createKey(current_).setValue(value);
    return true;
  });
  if (!ok) throw RegistryError(QStringLiteral("Failed to set data for '%1'").arg(value.name).toStdString());
}

void Registry::writeString(const QString& name, const QString& value) { write(RegistryValue::ofString(name, value)); }

void Registry::updateString(const QString& name, const std::function<QString(const QString&)>& change) {
  updateStrings({name}, [&change](const QStringList& texts) { return QStringList{change(texts.value(0))}; });
}

void Registry::updateStrings(const QStringList& names,
                             const std::function<QStringList(const QStringList&)>& change) {
  const bool ok = modify([&](HiveData& data) {
    QStringList texts;
    QStringList spellings = names;
    QList<bool> strings;
    const RegistryKeyData* key = data.findKey(current_);
    for (qsizetype i = 0; i < names.size(); ++i) {
      const RegistryValue* old = key ? key->findValue(names[i]) : nullptr;
      const bool string = old && old->type == RegistryValueType::String;
      texts << (string ? old->text : QString());
      if (old) spellings[i] = old->name;
      strings << string;
    }
    const QStringList changed = change(texts);
    bool any = false;
    for (qsizetype i = 0; i < names.size(); ++i) {
      const QString text = changed.value(i);
      if (strings[i] && text == texts[i]) continue;
      data.createKey(current_).setValue(RegistryValue::ofString(spellings[i], text));
      any = true;
    }
    return any;
  });
  if (!ok)
    throw RegistryError(QStringLiteral("Failed to set data for '%1'").arg(names.join(QLatin1Char(','))).toStdString());
}

void Registry::writeInteger(const QString& name, qint32 value) { write(RegistryValue::ofInteger(name, value)); }

void Registry::writeBinaryData(const QString& name, const QByteArray& value) {
  write(RegistryValue::ofBinary(name, value));
}

QStringList Registry::getKeyNames() const { return load()->subkeyNames(current_); }

QStringList Registry::getValueNames() const {
  QStringList names;
  const std::shared_ptr<const HiveData> data = load();
  if (const RegistryKeyData* key = data->findKey(current_))
    for (const RegistryValue& v : key->values) names << v.name;
  return names;
}

bool Registry::deleteKey(const QString& key) {
  const QString path = resolve(key);
  if (path.isEmpty() || !load()->findKey(path)) return false;
  bool removed = false;
  const bool ok = modify([&](HiveData& data) { return removed = data.removeKey(path); });
  return ok && removed;
}

bool Registry::deleteValue(const QString& name) {
  if (!valueExists(name)) return false;
  bool removed = false;
  const bool ok = modify([&](HiveData& data) {
    RegistryKeyData* key = data.findKey(current_);
    return removed = key && key->removeValue(name);
  });
  return ok && removed;
}

} // namespace platform
