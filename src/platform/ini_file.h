#pragma once
// INI exchange files (install lists, wizard settings, CSV settings) read and
// written the way the Windows profile functions do:
//
//   ; a comment line, kept as it stands
//   [Section]            the name between '[' and the last ']', blanks trimmed
//   name = value         blanks around name and value trimmed; "value" in double
//                        quotes loses them on read
//
// Section and value names match regardless of case; of two sections (or two
// names in a section) with one name the first is the one read. There is no
// escaping. A line without '=' is a name with an empty value. The bytes are in
// code page 1252 (a file that starts with a UTF-8 byte-order mark is read and
// written as UTF-8); lines end in CR LF, or as the file's first line ends.
//
// An IniFile made with a file name reads the file again on every call (a
// missing or unreadable file reads as empty) and writes it back, replacing it in
// one step, on every change: another program's writes are seen at once. One made
// without a file name works on bytes in memory (loadFromBytes / toBytes).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

class IniFile {
 public:
  IniFile() = default;  // in memory, empty
  explicit IniFile(const QString& fileName);

  QString fileName() const { return fileName_; }

  void loadFromBytes(const QByteArray& bytes);
  QByteArray toBytes() const;

  QString readString(const QString& section, const QString& name, const QString& defaultValue = QString()) const;
  // A decimal number, or hexadecimal after "0x" or "$", in 32 bits; the default
  // when the value is missing or not such a number.
  int readInteger(const QString& section, const QString& name, int defaultValue) const;
  // readInteger(default 1 or 0) != 0.
  bool readBool(const QString& section, const QString& name, bool defaultValue) const;

  // Replaces the first line of that name in the section in place; a new name
  // goes after the last line of its section, a new section at the end of the
  // file. False, and nothing written, when the text cannot be stored as such a
  // line (empty section or name; a line break anywhere; '=' in the name; a name
  // starting with ';' or '[') or when the file cannot be read or written.
  bool writeString(const QString& section, const QString& name, const QString& value);
  bool writeInteger(const QString& section, const QString& name, int value);
  bool writeBool(const QString& section, const QString& name, bool value);

  // A new section of that name at the end of the file with these lines in
  // order, in one write: for a writer that makes a file anew, where looking
  // each name up first would only find nothing. False, and nothing written,
  // when one line could not be written by writeString.
  bool appendSection(const QString& section, const std::vector<std::pair<QString, QString>>& values);
  // Every value readString finds (the first section of each name, the first
  // line of each name in it), in file order, in one pass.
  void forEachValue(const std::function<void(const QString& section, const QString& name, const QString& value)>& visit) const;

  // The number readInteger reads from a value's text, if it is one.
  static std::optional<int> parseInteger(const QString& text);

  // Section names in file order, each once.
  QStringList readSections() const;
  // The names of the section, each once, in file order.
  QStringList readSection(const QString& section) const;
  // "name=value" for each name of the section, values as readString gives them.
  QStringList readSectionValues(const QString& section) const;

  // Removes every section of that name with all its lines.
  bool eraseSection(const QString& section);
  // Removes the name's lines from the section.
  bool deleteKey(const QString& section, const QString& name);

  // As the class library has it: true when the section holds at least one name.
  bool sectionExists(const QString& section) const;
  bool valueExists(const QString& section, const QString& name) const;

  // True once a write had to store a character that the file's code page cannot
  // hold (it became '?'). The caller tells the user.
  bool lostCharacters() const { return lostCharacters_; }
  // Writes the file in UTF-8 after a byte-order mark, as a file read with one
  // is written back: no character is lost.
  void setUtf8(bool utf8) { utf8_ = utf8; }

 private:
  enum class LineKind { Blank, Comment, Section, Entry };
  struct Line {
    QString text;  // as in the file, without its line end
    LineKind kind = LineKind::Blank;
    QString name;  // section name or entry name, trimmed
    QString value;  // entry value, trimmed, quotes still on
  };

  void parse(const QByteArray& bytes) const;
  // Reads the file again; false when it exists but cannot be read (a write
  // must then not replace it).
  bool refresh() const;
  bool commit();
  static Line parseLine(const QString& text);
  // Index of the header of the first section of that name, or -1.
  qsizetype findSection(const QString& section) const;
  // One past the last line of the section whose header is at index header.
  qsizetype sectionEnd(qsizetype header) const;
  qsizetype findEntry(qsizetype header, const QString& name) const;

  QString fileName_;
  mutable std::vector<Line> lines_;
  mutable QString lineEnd_ = QStringLiteral("\r\n");
  mutable bool utf8_ = false;
  mutable bool lostCharacters_ = false;
};

} // namespace platform
