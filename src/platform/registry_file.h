#pragma once
// The settings store in memory and its file format: one text file per hive that
// holds every key and its typed values.
//
//   ; Lines that start with ';' or '#' are comments.
//   [SOFTWARE\BW\Oxel3.0pro\options]    one section per key, its path from the hive root
//   @="text"                            the key's default value (the empty name)
//   "tipOfTheDay"="1"                   a string value
//   "Left"=int:-12                      a 32-bit integer, in decimal
//   "Blob"=hex:00ff10                   binary data, two hex digits a byte
//
// The file is UTF-8. In a section header '\' separates the key names; inside a
// name '%', '[', ']' and control characters are written %XX and a lone surrogate
// %uXXXX. Quoted names and strings escape \\ \" \n \r \t, and write other control
// characters and lone surrogates as \uXXXX. So every character round-trips. The
// hive root, when it holds values, is the section "[]". Every key is written,
// also one without values, so that an empty key persists.
//
// A damaged file gives what can be read and never an error: lines that cannot be
// read are skipped, values after a damaged header are ignored, a key whose
// parents are missing gets them, a key written twice keeps the spelling of its
// first section, and of two values with one name in a key the first wins.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <unordered_map>
#include <vector>

namespace platform {

enum class RegistryValueType { String, Integer, Binary };

struct RegistryValue {
  QString name;  // empty: the key's default value
  RegistryValueType type = RegistryValueType::String;
  QString text;
  qint32 integer = 0;
  QByteArray binary;

  static RegistryValue ofString(const QString& name, const QString& text);
  static RegistryValue ofInteger(const QString& name, qint32 number);
  static RegistryValue ofBinary(const QString& name, const QByteArray& bytes);
  bool operator==(const RegistryValue&) const = default;
};

struct RegistryKeyData {
  QString path;  // names joined by '\', as first written; "" is the root
  std::vector<RegistryValue> values;

  // Value names match regardless of case.
  const RegistryValue* findValue(const QString& name) const;
  // Replaces the value of that name (keeping the name's first spelling) or appends it.
  void setValue(const RegistryValue& value);
  bool removeValue(const QString& name);
};

// A key path as the hive stores it: no leading, trailing or doubled '\'.
QString normaliseKeyPath(const QString& path);

// The keys of one hive. Paths given to it must be normalised; they match
// regardless of case. The root always exists.
class HiveData {
 public:
  HiveData();

  const RegistryKeyData* findKey(const QString& path) const;
  RegistryKeyData* findKey(const QString& path);
  // Creates the key and its missing parents; existing keys keep their spelling.
  RegistryKeyData& createKey(const QString& path);
  // Removes the key and everything below it. The root cannot be removed.
  bool removeKey(const QString& path);
  // Names of the keys directly below, sorted regardless of case.
  QStringList subkeyNames(const QString& path) const;

  // Every key, parents before children, siblings sorted regardless of case.
  std::vector<const RegistryKeyData*> keys() const;

  // Lines of the file that could not be read (bytes that are no UTF-8 count
  // as one): a damaged file.
  int skippedLines = 0;

 private:
  // Keyed by the case-folded path. Lookups are what every access does, so they
  // hash; order is made only where it is shown (listing, writing the file).
  std::unordered_map<QString, RegistryKeyData> keys_;
};

// Reads a hive file. Never fails: see the head of this file.
HiveData parseHive(const QByteArray& bytes);
// Writes a hive file; title goes into the comment at its head.
QByteArray serializeHive(const HiveData& hive, const QString& title = QString());

} // namespace platform
