#include "foundation/option_store.h"

#include "platform/message_box.h"
#include "platform/registry.h"

#include <QDebug>
#include <QMutex>
#include <QSet>
#include <atomic>
#include <optional>
#include <utility>

namespace {

std::atomic<OptionStoreProfile> currentProfile{OptionStoreProfile::Authoring};

QString subKeyPath(const QString& subkey) { return optionStoreRoot() + subkey + QLatin1Char('\\'); }

QString optionsKey() { return optionStoreRoot() + QStringLiteral("options\\"); }

// What the store could not do, kept for the program to tell: each value that
// could not be read, and that settings could not be stored, once for each
// settings file.
struct StoreProblems {
  QMutex mutex;
  QStringList pending;
  QSet<QString> told;
};

StoreProblems& storeProblems() {
  static StoreProblems problems;
  return problems;
}

QString settingsFile() { return platform::hiveFilePath(platform::RegistryHive::CurrentUser); }

QString toldName(const QString& what) { return settingsFile() + QLatin1Char('|') + what.toLower(); }

void noteProblem(const QString& what, const QString& text) {
  StoreProblems& problems = storeProblems();
  const QMutexLocker lock(&problems.mutex);
  if (problems.told.contains(toldName(what))) return;
  problems.told.insert(toldName(what));
  problems.pending << text;
}

// A settings file with lines that cannot be read (damaged on the disk, or
// edited by hand): what can be read is used, and the file as it was is kept
// beside it when it is first written.
void noteDamagedFile() {
  const QString what = QStringLiteral("|damaged");
  {
    StoreProblems& problems = storeProblems();
    const QMutexLocker lock(&problems.mutex);
    if (problems.told.contains(toldName(what))) return;
  }
  if (!platform::Registry().damaged()) return;
  noteProblem(what, QStringLiteral("Il file delle impostazioni ") + settingsFile() +
                        QStringLiteral(" contiene righe illeggibili, che sono state ignorate; prima di riscriverlo "
                                       "se ne tiene una copia in ") +
                        platform::damagedHiveCopyPath(platform::RegistryHive::CurrentUser) + QLatin1Char('.'));
}

void noteUnreadable(const QString& key, const QString& name) {
  const QString where = platform::normaliseKeyPath(key) + QLatin1Char('\\') + name;
  noteProblem(where, QStringLiteral("L'impostazione \"") + where + QStringLiteral("\" in ") + settingsFile() +
                         QStringLiteral(" non è un testo: è stata ignorata e vale il suo valore predefinito."));
}

void noteUnwritable() {
  noteProblem(QString(), QStringLiteral("Le impostazioni non possono essere salvate in ") + settingsFile() +
                             QStringLiteral(": quelle cambiate non vengono memorizzate."));
}

// Reads a string value of the key, opened with creation allowed; missingKey when
// the key cannot be opened. A value stored with another type (a settings file
// edited by hand or by another program) reads as missing: every caller has its
// default for that, and the program starts and says which value it left.
QString readValue(const QString& key, const QString& name, const QString& missingKey = QString()) {
  platform::Registry registry;
  try {
    // The window reads a few hundred settings as it starts: the hive is read
    // once for each, unless the key has to be made.
    if (std::optional<QString> value = registry.readStringOfKey(key, name)) return *value;
    if (!registry.openKey(key, true)) return missingKey;
    return registry.readString(name);
  } catch (const platform::RegistryError& error) {
    qWarning() << "setting not read:" << key << name << error.what();
    noteUnreadable(key, name);
    return QString();
  }
}

// A write whose key cannot be opened, or whose file cannot be stored, is lost
// without a message from here; the program tells it once (TakeOptionStoreProblems).
void writeValue(const QString& key, const QString& name, const QString& value) {
  platform::Registry registry;
  if (!registry.openKey(key, true)) {
    noteUnwritable();
    return;
  }
  try {
    registry.writeString(name, value);
  } catch (const platform::RegistryError& error) {
    qWarning() << "setting not stored:" << key << name << error.what();
    noteUnwritable();
  }
}

// Blanks around the number are allowed, as the class library's conversion
// allows leading ones.
std::optional<int> parseDecimal(const QString& text) {
  bool ok = false;
  const int number = text.trimmed().toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return number;
}

// True for keys at or below the running program's root. Names are compared
// regardless of case, as the store does; "." and ".." are refused outright so
// that no spelling of a path can look like leaving the root.
bool isOwnKey(const QString& key) {
  const QStringList names = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  const QStringList root = optionStoreRoot().split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  for (const QString& name : names)
    if (name == QLatin1String(".") || name == QLatin1String("..")) return false;
  if (names.size() < root.size()) return false;
  for (qsizetype i = 0; i < root.size(); ++i)
    if (names[i].compare(root[i], Qt::CaseInsensitive) != 0) return false;
  return true;
}

void reportMissingKey(const QString& key, const QString& name) {
  platform::messageBox({QString(),
                        QStringLiteral("Key not found in registry:") + key + QStringLiteral(", (string ") +
                            QLatin1Char('"') + name + QLatin1Char('"') + QLatin1Char(')'),
                        platform::MessageIcon::None, platform::MessageButtons::Ok});
}

} // namespace

void setOptionStoreProfile(OptionStoreProfile profile) { currentProfile = profile; }

void CheckOptionStoreWritable() {
  if (!platform::HiveWritable(platform::RegistryHive::CurrentUser)) noteUnwritable();
}

QStringList TakeOptionStoreProblems() {
  noteDamagedFile();
  StoreProblems& problems = storeProblems();
  const QMutexLocker lock(&problems.mutex);
  return std::exchange(problems.pending, QStringList());
}

OptionStoreProfile optionStoreProfile() { return currentProfile; }

QString optionStoreRoot() {
  return QString::fromLatin1(currentProfile == OptionStoreProfile::Reader ? ReaderStoreRoot : AuthoringStoreRoot);
}

void WriteOption(const QString& name, const QString& value) { writeValue(optionsKey(), name, value); }

QString ReadOption(const QString& name) { return readValue(optionsKey(), name); }

namespace {

// Reads and writes the values of the key in one step (see UpdateOption).
void updateValues(const QString& key, const QStringList& names,
                  const std::function<QStringList(const QStringList&)>& change) {
  platform::Registry registry;
  if (!registry.openKey(key, true)) {
    noteUnwritable();
    return;
  }
  // A value of another kind is taken as missing, as ReadOption takes it.
  for (const QString& name : names)
    if (registry.valueType(name).value_or(platform::RegistryValueType::String) != platform::RegistryValueType::String)
      noteUnreadable(key, name);
  try {
    registry.updateStrings(names, change);
  } catch (const platform::RegistryError& error) {
    qWarning() << "setting not stored:" << key << names << error.what();
    noteUnwritable();
  }
}

} // namespace

void UpdateOption(const QString& name, const std::function<QString(const QString&)>& change) {
  updateValues(optionsKey(), {name},
               [&change](const QStringList& texts) { return QStringList{change(texts.value(0))}; });
}

void UpdateSubOptions(const QString& subkey, const QStringList& names,
                      const std::function<QStringList(const QStringList&)>& change) {
  updateValues(subKeyPath(subkey), names, change);
}

void WriteOptionByte(const QString& name, quint8 value) { WriteOption(name, QString::number(value)); }

void WriteSubOption(const QString& subkey, const QString& name, const QString& value) {
  writeValue(subKeyPath(subkey), name, value);
}

QString ReadSubOption(const QString& subkey, const QString& name) { return readValue(subKeyPath(subkey), name); }

void WriteSubOptionByte(const QString& subkey, const QString& name, quint8 value) {
  WriteSubOption(subkey, name, QString::number(value));
}

void DeleteSubOption(const QString& subkey, const QString& name) {
  platform::Registry registry;
  if (!registry.openKey(subKeyPath(subkey), false) || !registry.valueExists(name)) return;
  registry.deleteValue(name);
}

QStringList ListSubOptionKeys(const QString& subkey) {
  platform::Registry registry;
  if (!registry.openKey(subKeyPath(subkey), true)) return {};
  return registry.getKeyNames();
}

void DeleteSubOptions(const QString& subkey) {
  // An empty subkey would name the root itself and wipe every setting.
  if (platform::normaliseKeyPath(subkey).isEmpty()) return;
  platform::Registry registry;
  registry.deleteKey(optionStoreRoot() + subkey);
}

int ReadExtOpenMode(const QString& extension, int defaultMode) {
  const QStringList known = ListSubOptionKeys(QStringLiteral("ext\\"));
  if (!known.contains(extension.toLower(), Qt::CaseInsensitive)) return defaultMode;
  const QString comp = ReadSubOption(QStringLiteral("ext\\") + extension, QStringLiteral("comp"));
  if (comp.isEmpty()) return 0;
  return parseDecimal(comp).value_or(0) & 0xFF;
}

QString ReadExtAppPath(const QString& extension) {
  return ReadSubOption(QStringLiteral("ext\\") + extension, QStringLiteral("appPath"));
}

QString ReadRegString(const QString& key, const QString& name) {
  return readValue(key, name, QStringLiteral("notfound"));
}

void WriteRegString(const QString& key, const QString& name, const QString& value) { writeValue(key, name, value); }

QString AccessRegPath(const QString& path, const QString& value, bool read) {
  const qsizetype cut = path.lastIndexOf(QLatin1Char('\\'));
  if (cut < 0 || cut == path.size() - 1) return QString();
  const QString key = path.left(cut + 1);
  const QString name = path.mid(cut + 1);

  platform::Registry registry;
  if (!isOwnKey(key) || !registry.openKey(key, true)) {
    reportMissingKey(key, name);
    return QString();
  }
  if (read) return registry.readString(name);
  try {
    registry.writeString(name, value);
  } catch (const platform::RegistryError& error) {
    qWarning() << "setting not stored:" << key << name << error.what();
  }
  return QString();
}
