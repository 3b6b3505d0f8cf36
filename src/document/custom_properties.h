#pragma once
// Custom properties of prototypes. A prototype declares its properties (name
// and kind, the PropDefinitions stream); each item of the prototype gives them
// values (the PropValues stream). Both streams are the same block:
//
//   int32 N (little-endian), then text lines to the end of the stream, each
//   ended by CR LF: definitions hold name and kind number per property, values
//   the lower-case name and the value.
//
// Readers take every line up to the end of the stream (a lone CR or LF also
// ends a line, a last line without an end counts), use min(N, lines) lines and
// read them in pairs; a last unpaired line is ignored. Every count is untrusted:
// a negative N reads nothing, and nothing is read past the end of the bytes.
//
// TQoPropLoader is the light reader with which the exporters and the object
// code look values up; the editing grid is TQoPropList (widgets/property_grid.h).

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QIODevice;

// One property: its kind (1-9, 0 when unknown), its name and its value.
struct TProp {
  std::uint8_t kind = 0;
  std::string name;
  std::string value;
};

// The kinds of the kind list.
namespace propkind {
constexpr int None = 0;
constexpr int Stringa = 1;
constexpr int Numero = 2;
constexpr int Colore = 3;
constexpr int NomeFont = 4;
constexpr int StileFont = 5;
constexpr int Pagina = 6;
constexpr int Immagine = 7;
constexpr int FileAlbum = 8;
constexpr int FileEsterno = 9;
constexpr int Count = 9;
} // namespace propkind

// The text of a kind as the grid shows it; empty for 0 and unknown kinds.
QString PropKindText(int kind);
// True for the kinds whose value is a reference chosen through the host
// (page, picture, file of the document's album).
bool PropKindIsReference(int kind);
// A number as the property streams store one: blanks around it, then either
// decimal digits with an optional sign, within the range of an int32, or "$"
// and hex digits of at most 32 bits (a reference's bits, "$ffffffff" is -1).
// Anything else is no number (nullopt). Kinds and the references that values
// of kinds 6 to 8 hold are both read through it.
std::optional<std::int32_t> ParsePropInt(std::string_view text);
// The kind stored as a number (ParsePropInt); 0 when it is no number or
// outside 1-9.
std::uint8_t ParsePropKind(std::string_view text);

// ASCII lower case, the form of the row names and of the names in PropValues.
std::string LowerPropName(std::string_view name);
// Case-insensitive (ASCII) equality of two property names.
bool SamePropName(std::string_view a, std::string_view b);

// The block of either stream as it stands: N and every line read.
struct PropLines {
  std::int32_t n = 0;
  std::vector<std::string> lines;
  // The pairs the readers take: min(N, lines) / 2; none for a negative N.
  std::size_t PairCount() const;
};

// Reads the block from `from` to the end of the bytes. False (out untouched)
// when fewer than 4 bytes remain.
bool ReadPropLines(const QByteArray& bytes, qsizetype from, PropLines& out);
// The same from a stream's position to its end; the stream is left at its end,
// or where it was when fewer than 4 bytes remain (false).
bool ReadPropLines(QIODevice& stream, PropLines& out);
// N, then every line followed by CR LF. A CR or LF inside a line is written as
// a blank, so that the block keeps its pairs.
QByteArray WritePropLines(const PropLines& block);

// PropDefinitions: one TProp per pair (kind from the number, empty value).
bool ReadPropDefinitions(const QByteArray& bytes, qsizetype from, std::vector<TProp>& out);
// N = 2 x the properties, then the name and the kind number of each.
QByteArray WritePropDefinitions(const std::vector<TProp>& props);

// PropValues: the (name, value) pairs as stored.
using PropValuePairs = std::vector<std::pair<std::string, std::string>>;
bool ReadPropValues(const QByteArray& bytes, qsizetype from, PropValuePairs& out);
// N = 2 x the properties, then the lower-case name and the value of each.
QByteArray WritePropValues(const std::vector<TProp>& props);

// The light reader: entries in stream order, each with its lower-case name.
class TQoPropLoader {
 public:
  // With at least 4 bytes left: empties the list and adds one entry per pair;
  // otherwise nothing happens. The stream is left at its end.
  void LoadDefinitions(QIODevice& stream);
  void LoadDefinitions(const QByteArray& bytes, qsizetype from = 0);
  // With at least 4 bytes left: every entry whose name matches a pair (case
  // ignored) takes its value; unknown names are ignored.
  void LoadValues(QIODevice& stream);
  void LoadValues(const QByteArray& bytes, qsizetype from = 0);
  // The first entry of that name (case ignored); nullptr when absent.
  TProp* Find(std::string_view name);
  const TProp* Find(std::string_view name) const;

  void Clear() { entries_.clear(); }
  int Count() const { return static_cast<int>(entries_.size()); }
  const TProp& Prop(int index) const { return entries_.at(static_cast<std::size_t>(index)).prop; }
  const std::string& Key(int index) const { return entries_.at(static_cast<std::size_t>(index)).key; }

 private:
  void takeDefinitions(const PropLines& block);
  void takeValues(const PropLines& block);

  struct Entry {
    std::string key;  // the lower-case name
    TProp prop;
  };
  std::vector<Entry> entries_;
};
