/*
 * Holds an INI file as a list of parsed lines and reads, edits and writes it through that list.
 * Reading methods call refresh, which parses the file into lines_, and then look names up there.
 * Changing methods refresh too, stop if that fails, edit lines_ and call commit. Each Line keeps
 * its text, so comments and untouched entries are written back with their own spacing. The parsed
 * state is mutable because const readers renew it; without a file name refresh does nothing and
 * lines_ is the only copy.
 */
#include "platform/ini_file.h"

#include "platform/code_page.h"
#include "platform/save_file.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include <limits>
#include <optional>

namespace platform {

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

// The blanks the profile functions trim.
bool isBlank(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\v') || c == QLatin1Char('\f');
}

QString trimBlanks(QStringView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  return s.mid(b, e - b).toString();
}

// QString::fromUtf8 would drop a second byte-order mark as well.
QString decodeUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  return decoder(bytes);
}

bool hasLineBreak(const QString& s) { return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')); }

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// What writeString can store as one line of a section.
bool storableLine(const QString& section, const QString& name, const QString& value) {
  if (section.isEmpty() || hasLineBreak(section)) return false;
  // Each of these would read back as something else: the name "a=b" would be cut at its '=', a
  // leading ';' would make a comment, and the name "[a" with the value "b]" would give "[a=b]", a
  // section header.
  if (name.isEmpty() || hasLineBreak(name) || name.contains(QLatin1Char('=')) || name.startsWith(QLatin1Char(';')) ||
      name.startsWith(QLatin1Char('[')))
    return false;
  return !hasLineBreak(value);
}

QString unquoted(const QString& value);

} // namespace

// The class library's reading of a number: optional sign, then decimal digits,
// or hexadecimal ones after "0x" or "$" (up to 32 bits, taken as signed).
std::optional<int> IniFile::parseInteger(const QString& text) {
  QStringView s(text);
  bool negative = false;
  if (!s.isEmpty() && (s[0] == QLatin1Char('-') || s[0] == QLatin1Char('+'))) {
    negative = s[0] == QLatin1Char('-');
    s = s.mid(1);
  }
  int base = 10;
  if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    base = 16;
    s = s.mid(2);
  } else if (s.startsWith(QLatin1Char('$'))) {
    base = 16;
    s = s.mid(1);
  }
  if (s.isEmpty()) return std::nullopt;
  quint64 value = 0;
  for (QChar c : s) {
    int digit = -1;
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digit = c.unicode() - '0';
    else if (base == 16 && c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))
      digit = c.toLower().unicode() - 'a' + 10;
    if (digit < 0) return std::nullopt;
    value = value * base + quint64(digit);
    // Tested after each digit, so value is below 2^32 before the next step and the 64-bit product
    // cannot overflow, however long the text.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  if (base == 16) {
    // "$FFFFFFFF" comes out as -1. The negation is done unsigned, since negating the lowest int
    // would overflow: "-0x80000000" stays -2147483648.
    const qint32 bits = qint32(quint32(value));
    return negative ? int(0u - quint32(bits)) : bits;
  }
  const qint64 signedValue = negative ? -qint64(value) : qint64(value);
  // Decimal text does not wrap as hexadecimal does: "4294967295" gets through the loop but is
  // refused here, while "-2147483648" fits.
  if (signedValue < std::numeric_limits<int>::min() || signedValue > std::numeric_limits<int>::max())
    return std::nullopt;
  return int(signedValue);
}

namespace {

QString unquoted(const QString& value) {
  // The length test keeps a lone quote from counting as both ends. Just the outer pair goes, so
  // quotes inside stay.
  if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
    return value.mid(1, value.size() - 2);
  return value;
}

} // namespace

IniFile::IniFile(const QString& fileName) : fileName_(fileName) {}

IniFile::Line IniFile::parseLine(const QString& text) {
  Line line;
  line.text = text;
  const QString t = trimBlanks(text);
  if (t.isEmpty()) return line;
  if (t.startsWith(QLatin1Char(';'))) {
    line.kind = LineKind::Comment;
    return line;
  }
  const qsizetype close = t.lastIndexOf(QLatin1Char(']'));
  // The last ']' closes the name, so "[a]b]" is the section "a]b". Without a ']' the line falls
  // through and becomes an entry: "[Setup" is a name with an empty value.
  if (t.startsWith(QLatin1Char('[')) && close > 0) {
    line.kind = LineKind::Section;
    line.name = trimBlanks(QStringView(t).mid(1, close - 1));
    return line;
  }
  line.kind = LineKind::Entry;
  const qsizetype eq = t.indexOf(QLatin1Char('='));
  if (eq < 0) {
    line.name = t;
    return line;
  }
  line.name = trimBlanks(QStringView(t).left(eq));
  line.value = trimBlanks(QStringView(t).mid(eq + 1));
  return line;
}

// Meant for an IniFile without a file name; with one, the next call that refreshes replaces these
// lines by the file's.
void IniFile::loadFromBytes(const QByteArray& bytes) { parse(bytes); }

void IniFile::parse(const QByteArray& bytes) const {
  QString text;
  utf8_ = bytes.startsWith(Utf8Bom);
  if (utf8_)
    text = decodeUtf8(bytes.mid(Utf8Bom.size()));
  else
    text = toUnicode(std::string_view(bytes.constData(), size_t(bytes.size())));

  lines_.clear();
  lineEnd_ = QStringLiteral("\r\n");
  bool endSeen = false;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != QLatin1Char('\n') && c != QLatin1Char('\r')) continue;
    qsizetype endLength = 1;
    if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) endLength = 2;
    if (!endSeen) {
      lineEnd_ = text.mid(i, endLength);
      endSeen = true;
    }
    lines_.push_back(parseLine(text.mid(start, i - start)));
    // Steps over the LF of a CR LF pair, which would otherwise add a blank line: in "a\r\nb" i
    // goes from 1 to 2 and start becomes 3.
    i += endLength - 1;
    start = i + 1;
  }
  if (start < text.size()) lines_.push_back(parseLine(text.mid(start)));
}

QByteArray IniFile::toBytes() const {
  QString text;
  // Every line gets an end, the last included, even if the file had none there.
  for (const Line& line : lines_) text += line.text + lineEnd_;
  if (utf8_) return Utf8Bom + text.toUtf8();
  bool lossy = false;
  const std::string bytes = fromUnicode(text, DefaultCodePage, &lossy);
  if (lossy) lostCharacters_ = true;
  return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

bool IniFile::refresh() const {
  if (fileName_.isEmpty()) return true;
  QFile file(fileName_);
  QByteArray bytes;
  bool ok = true;
  if (file.open(QIODevice::ReadOnly)) {
    bytes = file.readAll();
    ok = file.error() == QFileDevice::NoError;
  } else {
    ok = !file.exists();  // a missing file is an empty one
  }
  // Runs even after a failed read, so readers get whatever was read; the false result is what
  // keeps writers from replacing the file with a part of it.
  parse(bytes);
  return ok;
}

bool IniFile::commit() {
  const QByteArray bytes = toBytes();
  if (fileName_.isEmpty()) return true;
  QSaveFile file(fileName_);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return commitWhole(file);
}

qsizetype IniFile::findSection(const QString& section) const {
  const QString wanted = trimBlanks(section);
  // An empty name finds nothing, so a "[]" line ends the section before it but cannot be read or
  // erased by name.
  if (wanted.isEmpty()) return -1;
  for (qsizetype i = 0; i < qsizetype(lines_.size()); ++i)
    if (lines_[i].kind == LineKind::Section && sameName(lines_[i].name, wanted)) return i;
  return -1;
}

qsizetype IniFile::sectionEnd(qsizetype header) const {
  qsizetype i = header + 1;
  while (i < qsizetype(lines_.size()) && lines_[i].kind != LineKind::Section) ++i;
  return i;
}

qsizetype IniFile::findEntry(qsizetype header, const QString& name) const {
  const QString wanted = trimBlanks(name);
  if (header < 0 || wanted.isEmpty()) return -1;
  const qsizetype end = sectionEnd(header);
  for (qsizetype i = header + 1; i < end; ++i)
    if (lines_[i].kind == LineKind::Entry && sameName(lines_[i].name, wanted)) return i;
  return -1;
}

QString IniFile::readString(const QString& section, const QString& name, const QString& defaultValue) const {
  refresh();
  const qsizetype entry = findEntry(findSection(section), name);
  // The default stands in for a missing name only; a name with an empty value gives an empty
  // string.
  return entry < 0 ? defaultValue : unquoted(lines_[entry].value);
}

int IniFile::readInteger(const QString& section, const QString& name, int defaultValue) const {
  return parseInteger(readString(section, name)).value_or(defaultValue);
}

bool IniFile::readBool(const QString& section, const QString& name, bool defaultValue) const {
  return readInteger(section, name, defaultValue ? 1 : 0) != 0;
}

bool IniFile::writeString(const QString& section, const QString& name, const QString& value) {
  const QString s = trimBlanks(section);
  const QString n = trimBlanks(name);
  if (!storableLine(s, n, value)) return false;

  if (!refresh()) return false;
  const qsizetype header = findSection(s);
  if (header < 0) {
    lines_.push_back(parseLine(QLatin1Char('[') + s + QLatin1Char(']')));
    lines_.push_back(parseLine(n + QLatin1Char('=') + value));
    return commit();
  }
  const qsizetype entry = findEntry(header, n);
  if (entry >= 0) {
    // Keeps the file's spelling of the name but not the blanks around '=': writing 2 to "size"
    // turns "Size = 1" into "Size=2".
    lines_[entry] = parseLine(lines_[entry].name + QLatin1Char('=') + value);
    return commit();
  }
  // Backs up over trailing blank lines so that they still part this section from the next: with
  // the header at 0, an entry at 1, a blank at 2 and the next header at 3, the new line goes in at
  // 2.
  qsizetype at = sectionEnd(header);
  while (at - 1 > header && lines_[at - 1].kind == LineKind::Blank) --at;
  lines_.insert(lines_.begin() + at, parseLine(n + QLatin1Char('=') + value));
  return commit();
}

bool IniFile::appendSection(const QString& section, const std::vector<std::pair<QString, QString>>& values) {
  const QString s = trimBlanks(section);
  std::vector<Line> added;
  // No search for an existing section is made: if the file has an earlier one of the same name,
  // readString looks in that one and not here.
  added.push_back(parseLine(QLatin1Char('[') + s + QLatin1Char(']')));
  for (const auto& [name, value] : values) {
    const QString n = trimBlanks(name);
    if (!storableLine(s, n, value)) return false;
    added.push_back(parseLine(n + QLatin1Char('=') + value));
  }
  // An empty list skips the checks in the loop. "x" is a valid name, so the result hangs on the
  // section alone.
  if (values.empty() && !storableLine(s, QStringLiteral("x"), QString())) return false;
  if (!refresh()) return false;
  lines_.insert(lines_.end(), added.begin(), added.end());
  return commit();
}

void IniFile::forEachValue(
    const std::function<void(const QString& section, const QString& name, const QString& value)>& visit) const {
  refresh();
  QSet<QString> sectionsSeen;
  QSet<QString> namesSeen;
  bool reading = false;
  QString section;
  // visit runs while lines_ is being walked, so it must not call methods of this object that
  // refresh or change the lines.
  for (const Line& line : lines_) {
    if (line.kind == LineKind::Section) {
      const QString key = line.name.toCaseFolded();
      // Entries before the first header, under an empty section name or in a repeated section are
      // passed over, as a lookup through findSection would pass them over.
      reading = !line.name.isEmpty() && !sectionsSeen.contains(key);
      sectionsSeen.insert(key);
      section = line.name;
      namesSeen.clear();
      continue;
    }
    if (!reading || line.kind != LineKind::Entry || line.name.isEmpty()) continue;
    const QString key = line.name.toCaseFolded();
    if (namesSeen.contains(key)) continue;
    namesSeen.insert(key);
    visit(section, line.name, unquoted(line.value));
  }
}

bool IniFile::writeInteger(const QString& section, const QString& name, int value) {
  return writeString(section, name, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& name, bool value) {
  return writeString(section, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList IniFile::readSections() const {
  refresh();
  QStringList names;
  for (const Line& line : lines_)
    if (line.kind == LineKind::Section && !line.name.isEmpty() && !names.contains(line.name, Qt::CaseInsensitive))
      names << line.name;
  return names;
}

QStringList IniFile::readSection(const QString& section) const {
  refresh();
  QStringList names;
  const qsizetype header = findSection(section);
  if (header < 0) return names;
  const qsizetype end = sectionEnd(header);
  for (qsizetype i = header + 1; i < end; ++i) {
    const Line& line = lines_[i];
    if (line.kind == LineKind::Entry && !line.name.isEmpty() && !names.contains(line.name, Qt::CaseInsensitive))
      names << line.name;
  }
  return names;
}

QStringList IniFile::readSectionValues(const QString& section) const {
  QStringList pairs;
  const QStringList names = readSection(section);  // refreshes
  // No second refresh here: names and header come from the same lines_, so findEntry is sure to
  // find each name.
  const qsizetype header = findSection(section);
  for (const QString& name : names)
    pairs << name + QLatin1Char('=') + unquoted(lines_[findEntry(header, name)].value);
  return pairs;
}

bool IniFile::eraseSection(const QString& section) {
  if (!refresh()) return false;
  bool changed = false;
  // Searched anew after each removal, because erasing moves the later lines and their indices.
  for (qsizetype header = findSection(section); header >= 0; header = findSection(section)) {
    lines_.erase(lines_.begin() + header, lines_.begin() + sectionEnd(header));
    changed = true;
  }
  return !changed || commit();
}

bool IniFile::deleteKey(const QString& section, const QString& name) {
  if (!refresh()) return false;
  const qsizetype header = findSection(section);
  bool changed = false;
  // Takes out repeats of the name too, or the next one would become the value read; a later
  // section of the same name is left alone. With nothing to remove, the file is not written and
  // the call succeeds.
  for (qsizetype entry = findEntry(header, name); entry >= 0; entry = findEntry(header, name)) {
    lines_.erase(lines_.begin() + entry);
    changed = true;
  }
  return !changed || commit();
}

bool IniFile::sectionExists(const QString& section) const { return !readSection(section).isEmpty(); }

bool IniFile::valueExists(const QString& section, const QString& name) const {
  refresh();
  return findEntry(findSection(section), name) >= 0;
}

} // namespace platform
