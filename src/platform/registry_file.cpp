/*
 * Holds a settings hive in memory and converts it to and from its text form. Keys sit in a hash
 * map under their case-folded path, while each entry keeps the path as first spelled, so lookups
 * ignore case and listings still show the original names. parseHive decodes the bytes, splits them
 * into lines, and lets each header choose the key that the value lines after it fill.
 * serializeHive walks the keys in sorted order and writes sections that parseHive reads back. The
 * escaping and unescaping helpers are pairs: a change to one side needs the matching change on the
 * other.
 */
#include "platform/registry_file.h"

#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace platform {

// The fields of the other types keep their defaults in all three makers. The memberwise operator==
// compares those too, so two values of equal name, type and content compare equal.
RegistryValue RegistryValue::ofString(const QString& name, const QString& text) {
  RegistryValue v;
  v.name = name;
  v.type = RegistryValueType::String;
  v.text = text;
  return v;
}

RegistryValue RegistryValue::ofInteger(const QString& name, qint32 number) {
  RegistryValue v;
  v.name = name;
  v.type = RegistryValueType::Integer;
  v.integer = number;
  return v;
}

RegistryValue RegistryValue::ofBinary(const QString& name, const QByteArray& bytes) {
  RegistryValue v;
  v.name = name;
  v.type = RegistryValueType::Binary;
  v.binary = bytes;
  return v;
}

namespace {

// Simple case folding, one code point at a time. A lone surrogate stays as it
// is (QString::toCaseFolded turns it into U+FFFD when another character of the
// string changes, so that two different names could fold alike). The folded
// text has the length of the original: simple folding stays within a plane.
char32_t foldedAt(const QString& s, qsizetype& i) {
  // Moves i past what it reads: one unit, or two for a whole surrogate pair, so callers must not
  // advance i themselves.
  const char16_t c = s[i++].unicode();
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? c + 32 : c;
  if (QChar::isHighSurrogate(c) && i < s.size() && s[i].isLowSurrogate())
    return QChar::toCaseFolded(QChar::surrogateToUcs4(c, s[i++].unicode()));
  if (QChar::isSurrogate(c)) return c;
  return QChar::toCaseFolded(char32_t(c));
}

// Makes the map key. Every lookup and insertion in keys_ must go through this same folding, or a
// key would be stored under one form and sought under another.
QString fold(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size();) {
    const char32_t c = foldedAt(s, i);
    if (QChar::requiresSurrogates(c)) {
      out += QChar(QChar::highSurrogate(c));
      out += QChar(QChar::lowSurrogate(c));
    } else {
      out += QChar(char16_t(c));
    }
  }
  return out;
}

bool sameName(const QString& a, const QString& b) {
  // Folding keeps the length, so names of different size cannot match. It also keeps i and j in
  // step: while the folded characters agree, both sides took the same number of units, and b is
  // not read past its end.
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0, j = 0; i < a.size();)
    if (foldedAt(a, i) != foldedAt(b, j)) return false;
  return true;
}

QString lastName(const QString& path) {
  const qsizetype cut = path.lastIndexOf(QLatin1Char('\\'));
  return cut < 0 ? path : path.mid(cut + 1);
}

// Orders case-folded paths name by name: '\' sorts before any character, so a
// key's subtree directly follows it.
bool pathLess(const QString& a, const QString& b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    // Ranking '\' as -1 keeps a subtree together. By plain code units "a b" would fall between "a"
    // and "a\b", because a space (0x20) is below '\' (0x5C); here the order is "a", "a\b", "a b".
    const int ca = a[i] == QLatin1Char('\\') ? -1 : a[i].unicode();
    const int cb = b[i] == QLatin1Char('\\') ? -1 : b[i].unicode();
    if (ca != cb) return ca < cb;
  }
  return a.size() < b.size();
}

} // namespace

// The pointer leads into the values vector, so adding or removing a value can make it dangle.
const RegistryValue* RegistryKeyData::findValue(const QString& name) const {
  for (const auto& v : values)
    if (sameName(v.name, name)) return &v;
  return nullptr;
}

void RegistryKeyData::setValue(const RegistryValue& value) {
  for (auto& v : values) {
    if (!sameName(v.name, value.name)) continue;
    // The assignment below overwrites the name too, so the stored spelling is saved first and put
    // back. The value also keeps its place in the list, which is the order in which the file is
    // written.
    const QString spelling = v.name;
    v = value;
    v.name = spelling;
    return;
  }
  values.push_back(value);
}

bool RegistryKeyData::removeValue(const QString& name) {
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (sameName(it->name, name)) {
      values.erase(it);
      return true;
    }
  }
  return false;
}

QString normaliseKeyPath(const QString& path) {
  // Dropping the empty parts does the work: "\a\\b\" becomes "a\b", and a path of separators alone
  // becomes "", the root.
  return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

// The root is stored under the empty path. createKey starts from it without checking that it was
// found, so it must exist from the start, and removeKey refuses to take it away.
HiveData::HiveData() { keys_.emplace(QString(), RegistryKeyData{}); }

const RegistryKeyData* HiveData::findKey(const QString& path) const {
  const auto it = keys_.find(fold(path));
  return it == keys_.end() ? nullptr : &it->second;
}

RegistryKeyData* HiveData::findKey(const QString& path) {
  const auto it = keys_.find(fold(path));
  return it == keys_.end() ? nullptr : &it->second;
}

// Walks down from the root one name at a time and adds what is missing. With "soft" present,
// "Soft\App" finds it under "soft" and adds a child whose path is "soft\App", under the map key
// "soft\app". An empty part would count as a name of its own, hence the need for a normalised
// path.
RegistryKeyData& HiveData::createKey(const QString& path) {
  RegistryKeyData* key = &keys_.find(QString())->second;
  if (path.isEmpty()) return *key;
  QString folded;
  for (const QString& name : path.split(QLatin1Char('\\'))) {
    if (!folded.isEmpty()) folded += QLatin1Char('\\');
    folded += fold(name);
    auto it = keys_.find(folded);
    if (it == keys_.end()) {
      RegistryKeyData child;
      child.path = key->path.isEmpty() ? name : key->path + QLatin1Char('\\') + name;
      it = keys_.emplace(folded, std::move(child)).first;
    }
    // The pointer stays good when later insertions rehash the map, since unordered_map does not
    // move its elements.
    key = &it->second;
  }
  return *key;
}

bool HiveData::removeKey(const QString& path) {
  if (path.isEmpty()) return false;
  const QString folded = fold(path);
  if (keys_.erase(folded) == 0) return false;
  // The closing '\' limits the match to real descendants: removing "app" takes "app\x" but leaves
  // "apple".
  const QString prefix = folded + QLatin1Char('\\');
  std::erase_if(keys_, [&](const auto& entry) { return entry.first.startsWith(prefix); });
  return true;
}

QStringList HiveData::subkeyNames(const QString& path) const {
  const QString prefix = path.isEmpty() ? QString() : fold(path) + QLatin1Char('\\');
  std::vector<std::pair<QString, QString>> found;  // folded name, name
  for (const auto& [folded, key] : keys_) {
    // The size test leaves out the root itself, whose empty path would otherwise match the empty
    // prefix used when the root's children are listed.
    if (folded.size() <= prefix.size() || !folded.startsWith(prefix)) continue;
    // For the prefix "a\", "a\b" is a direct child, while "a\b\c" has a further '\' after the
    // prefix and is passed over.
    if (folded.indexOf(QLatin1Char('\\'), prefix.size()) >= 0) continue;  // deeper
    found.emplace_back(folded.mid(prefix.size()), lastName(key.path));
  }
  std::sort(found.begin(), found.end());
  QStringList names;
  names.reserve(qsizetype(found.size()));
  for (const auto& entry : found) names << entry.second;
  return names;
}

// Sorts pointers to the map's entries rather than copies of them. The result is usable only as
// long as the hive lives and none of the listed keys is removed.
std::vector<const RegistryKeyData*> HiveData::keys() const {
  std::vector<std::pair<const QString*, const RegistryKeyData*>> sorted;
  sorted.reserve(keys_.size());
  for (const auto& [folded, key] : keys_) sorted.emplace_back(&folded, &key);
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return pathLess(*a.first, *b.first); });
  std::vector<const RegistryKeyData*> all;
  all.reserve(sorted.size());
  for (const auto& entry : sorted) all.push_back(entry.second);
  return all;
}

// ---------------------------------------------------------------------------
// Text form

namespace {

bool isControl(char16_t c) { return c < 0x20 || c == 0x7F; }

// True when the unit at i is half of a surrogate pair that is not whole.
bool isLoneSurrogate(const QString& s, qsizetype i) {
  // In a run of high, high, low only the first unit is lone; the other two form a pair.
  const QChar c = s[i];
  if (c.isHighSurrogate()) return i + 1 >= s.size() || !s[i + 1].isLowSurrogate();
  if (c.isLowSurrogate()) return i == 0 || !s[i - 1].isHighSurrogate();
  return false;
}

QString hex4(char16_t c) { return QStringLiteral("%1").arg(int(c), 4, 16, QLatin1Char('0')); }

// A raw line feed would end the line for parseHive, and a lone surrogate has no UTF-8 form, so
// both must be escaped for the text to survive the file.
QString quote(const QString& s) {
  QString out;
  out.reserve(s.size() + 2);
  out += QLatin1Char('"');
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char16_t c = s[i].unicode();
    // The continue in each case goes on to the next character of the loop; only the default case
    // reaches the test below.
    switch (c) {
      case u'\\': out += QLatin1String("\\\\"); continue;
      case u'"': out += QLatin1String("\\\""); continue;
      case u'\n': out += QLatin1String("\\n"); continue;
      case u'\r': out += QLatin1String("\\r"); continue;
      case u'\t': out += QLatin1String("\\t"); continue;
      default: break;
    }
    if (isControl(c) || isLoneSurrogate(s, i))
      out += QLatin1String("\\u") + hex4(c);
    else
      out += s[i];
  }
  out += QLatin1Char('"');
  return out;
}

QString escapeKeyName(const QString& name) {
  QString out;
  out.reserve(name.size());
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    // '%' must be escaped as well, or a name that really holds "%5d" would be read back as "]". It
    // is written "%255d". A '\' needs no escape, since the path has already been split at it.
    if (c == u'%' || c == u'[' || c == u']' || isControl(c))
      out += QStringLiteral("%%1").arg(int(c), 2, 16, QLatin1Char('0'));
    else if (isLoneSurrogate(name, i))
      out += QLatin1String("%u") + hex4(c);
    else
      out += name[i];
  }
  return out;
}

int hexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Callers pass two or four digits, so the value fits in 16 bits; more digits would be cut to the
// low 16.
std::optional<char16_t> hexUnit(QStringView digits) {
  uint value = 0;
  for (QChar d : digits) {
    const int v = hexDigit(d.unicode());
    if (v < 0) return std::nullopt;
    value = value * 16 + uint(v);
  }
  return char16_t(value);
}

// Undoes escapeKeyName; a '%' that starts no valid escape stands for itself.
QString unescapeKeyName(QStringView name) {
  QString out;
  out.reserve(name.size());
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (name[i] == QLatin1Char('%')) {
      // When the four digits after "%u" are not valid, the two-digit try below fails as well,
      // because 'u' is no hex digit, and the '%' is kept as text.
      if (i + 5 < name.size() && name[i + 1] == QLatin1Char('u')) {
        if (auto c = hexUnit(name.mid(i + 2, 4))) {
          out += QChar(*c);
          i += 5;
          continue;
        }
      }
      if (i + 2 < name.size()) {
        if (auto c = hexUnit(name.mid(i + 1, 2))) {
          out += QChar(*c);
          // Stepping past the digits keeps a decoded '%' from being read again: "%255d" gives
          // "%5d", not "]".
          i += 2;
          continue;
        }
      }
    }
    out += name[i];
  }
  return out;
}

// Reads a quoted string starting at pos (which holds '"'); leaves pos after the
// closing quote. False when the string does not end.
bool unquote(QStringView line, qsizetype& pos, QString& out) {
  out.clear();
  ++pos;
  // Most strings hold no escape: take them in one piece.
  qsizetype end = pos;
  while (end < line.size() && line[end] != QLatin1Char('"') && line[end] != QLatin1Char('\\')) ++end;
  if (end < line.size() && line[end] == QLatin1Char('"')) {
    out = line.mid(pos, end - pos).toString();
    pos = end + 1;
    return true;
  }
  // The scan met a backslash or the end of the line. pos still stands at the first character, so
  // the string is read again from there, unit by unit.
  out.reserve(line.size() - pos);
  while (pos < line.size()) {
    const QChar c = line[pos++];
    if (c == QLatin1Char('"')) return true;
    if (c != QLatin1Char('\\')) {
      out += c;
      continue;
    }
    if (pos >= line.size()) return false;
    const QChar e = line[pos++];
    switch (e.unicode()) {
      case u'\\': out += QLatin1Char('\\'); break;
      case u'"': out += QLatin1Char('"'); break;
      case u'n': out += QLatin1Char('\n'); break;
      case u'r': out += QLatin1Char('\r'); break;
      case u't': out += QLatin1Char('\t'); break;
      case u'u': {
        const auto unit = pos + 4 <= line.size() ? hexUnit(line.mid(pos, 4)) : std::nullopt;
        // A broken or unknown escape rejects the whole string, unlike in key names, where a stray
        // '%' stands for itself.
        if (!unit) return false;
        out += QChar(*unit);
        pos += 4;
        break;
      }
      default: return false;
    }
  }
  return false;
}

// Counting the carriage return as blank lets files with CRLF line ends be read, since lines are
// split at the line feed alone.
bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r'); }

QStringView trimBlanks(QStringView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  return s.mid(b, e - b);
}

void skipBlanks(QStringView s, qsizetype& pos) {
  while (pos < s.size() && isBlank(s[pos])) ++pos;
}

// The key a header names, or nothing when the header cannot be read.
std::optional<QString> parseHeader(QStringView line) {
  QStringList names;
  // The caller has checked both brackets, so cutting one character from each end is right.
  // Splitting comes before unescaping, and dropping empty parts gives the normalised path that
  // createKey needs. "[]" yields an empty path, the root, which is not the same as nothing.
  for (QStringView part : line.mid(1, line.size() - 2).split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
    const QString name = unescapeKeyName(part);
    if (name.contains(QLatin1Char('\\'))) return std::nullopt;  // "%5c": a name cannot hold '\'
    names << name;
  }
  return names.join(QLatin1Char('\\'));
}

// Expects a trimmed line that is not empty, as it looks at the first character unchecked.
std::optional<RegistryValue> parseValueLine(QStringView line) {
  RegistryValue value;
  qsizetype pos = 0;
  if (line[0] == QLatin1Char('@')) {
    pos = 1;
  } else if (line[0] == QLatin1Char('"')) {
    if (!unquote(line, pos, value.name)) return std::nullopt;
  } else {
    return std::nullopt;
  }
  skipBlanks(line, pos);
  if (pos >= line.size() || line[pos] != QLatin1Char('=')) return std::nullopt;
  ++pos;
  skipBlanks(line, pos);
  const QStringView data = line.mid(pos);
  if (data.startsWith(QLatin1Char('"'))) {
    qsizetype end = 0;
    // The closing quote must be the last character; text after it makes the line unreadable
    // instead of being dropped.
    if (!unquote(data, end, value.text) || end != data.size()) return std::nullopt;
    value.type = RegistryValueType::String;
    return value;
  }
  if (data.startsWith(QLatin1String("int:"))) {
    const QStringView digits = data.mid(4);
    bool ok = false;
    const qlonglong n = digits.toLongLong(&ok, 10);
    // Parsing in 64 bits lets the range be tested: 2147483648 is refused, not wrapped to a
    // negative number. toLongLong would skip leading blanks, so "int: 5" is refused by hand.
    if (!ok || digits.isEmpty() || isBlank(digits[0]) || n < INT32_MIN || n > INT32_MAX) return std::nullopt;
    value.type = RegistryValueType::Integer;
    value.integer = qint32(n);
    return value;
  }
  if (data.startsWith(QLatin1String("hex:"))) {
    QByteArray digits;
    for (QChar c : data.mid(4)) {
      // Blanks and commas may separate digits, so "00,ff 10" gives three bytes.
      if (isBlank(c) || c == QLatin1Char(',')) continue;
      if (hexDigit(c.unicode()) < 0) return std::nullopt;
      digits += char(c.unicode());
    }
    // fromHex tolerates an odd count and characters that are not hex, so both are checked before
    // it is called. "hex:" alone is a valid empty value.
    if (digits.size() % 2 != 0) return std::nullopt;
    value.type = RegistryValueType::Binary;
    value.binary = QByteArray::fromHex(digits);
    return value;
  }
  return std::nullopt;
}

} // namespace

HiveData parseHive(const QByteArray& bytes) {
  HiveData hive;
  // A byte-order mark that an editor put first is skipped, once.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  QString text = decoder(bytes);
  if (decoder.hasError()) ++hive.skippedLines;
  // The decoder was told to keep the mark, so it arrives as U+FEFF. Left in place, it would hide
  // the ';' or '[' that starts the first line.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);

  RegistryKeyData* key = nullptr;  // nothing: values are ignored until a good header
  for (QStringView raw : QStringView(text).split(QLatin1Char('\n'))) {
    const QStringView line = trimBlanks(raw);
    if (line.isEmpty() || line[0] == QLatin1Char(';') || line[0] == QLatin1Char('#')) continue;
    if (line[0] == QLatin1Char('[')) {
      // Cleared before the header is parsed, so that values below a bad header do not land in the
      // key before it. Each of those value lines then counts as skipped too.
      key = nullptr;
      if (line.endsWith(QLatin1Char(']')) && line.size() >= 2)
        if (const auto path = parseHeader(line)) key = &hive.createKey(*path);
      if (!key) ++hive.skippedLines;
      continue;
    }
    const auto value = key ? parseValueLine(line) : std::nullopt;
    // A repeated name is dropped without being counted, so duplicates alone do not mark the file
    // as damaged.
    if (!value) ++hive.skippedLines;
    else if (!key->findValue(value->name)) key->values.push_back(*value);
  }
  return hive;
}

QByteArray serializeHive(const HiveData& hive, const QString& title) {
  QString out;
  out += QLatin1String("; ") + (title.isEmpty() ? QStringLiteral("Quillory settings") : title) + QLatin1Char('\n');
  out += QLatin1String(
      "; One section a key. Values: \"name\"=\"text\", \"name\"=int:N, \"name\"=hex:BYTES;\n"
      "; @ is the key's default value.\n");
  for (const RegistryKeyData* key : hive.keys()) {
    // The root exists in every hive, so leaving it out when it holds no values loses nothing.
    if (key->path.isEmpty() && key->values.empty()) continue;
    QStringList names;
    // Names are escaped one by one before joining, so the '\' between them stays a separator.
    for (const QString& name : key->path.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) names << escapeKeyName(name);
    out += QLatin1String("\n[") + names.join(QLatin1Char('\\')) + QLatin1String("]\n");
    for (const RegistryValue& v : key->values) {
      out += v.name.isEmpty() ? QStringLiteral("@") : quote(v.name);
      out += QLatin1Char('=');
      switch (v.type) {
        case RegistryValueType::String: out += quote(v.text); break;
        case RegistryValueType::Integer: out += QLatin1String("int:") + QString::number(v.integer); break;
        case RegistryValueType::Binary: out += QLatin1String("hex:") + QString::fromLatin1(v.binary.toHex()); break;
      }
      out += QLatin1Char('\n');
    }
  }
  return out.toUtf8();
}

} // namespace platform
