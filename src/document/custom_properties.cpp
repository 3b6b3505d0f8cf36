/*
 * Converts between count-prefixed blocks of text lines and lists of custom properties. The readers
 * all go through ReadPropLines, which splits the bytes, and then take the lines two by two up to
 * PairCount; the two property writers build their blocks line by line, with lineCount as the
 * prefix. TQoPropLoader matches values to definitions by lower-case key, so definitions have to be
 * loaded first: values loaded into an empty list are dropped, and loading definitions again
 * discards the values given so far.
 */
#include "document/custom_properties.h"

#include "foundation/little_endian.h"
#include "foundation/text_case.h"
#include "foundation/text_utils.h"

#include <QIODevice>
#include <algorithm>
#include <unordered_map>

namespace {

// An embedded line break would be read back as a further line and shift every later name and value
// by one. Each break character becomes its own blank, so "a\r\nb" is written with two blanks
// between the letters.
void appendLine(QByteArray& out, std::string_view line) {
  for (char c : line) out.append(c == '\r' || c == '\n' ? ' ' : c);
  out.append("\r\n");
}

// The count of a block written from `count` properties, kept within int32.
std::int32_t lineCount(std::size_t properties) {
  // The cap is the even number below the int32 maximum, so that even a capped count covers whole
  // pairs.
  return static_cast<std::int32_t>(std::min<std::size_t>(2 * properties, 0x7FFFFFFE));
}

} // namespace

QString PropKindText(int kind) {
  switch (kind) {
    case propkind::Stringa: return QStringLiteral("Stringa");
    case propkind::Numero: return QStringLiteral("Numero");
    case propkind::Colore: return QStringLiteral("Colore");
    case propkind::NomeFont: return QStringLiteral("Nome font");
    case propkind::StileFont: return QStringLiteral("Stile font");
    case propkind::Pagina: return QStringLiteral("Pagina");
    case propkind::Immagine: return QStringLiteral("Immagine");
    case propkind::FileAlbum: return QStringLiteral("File nell'album interno");
    case propkind::FileEsterno: return QStringLiteral("File esterni o http://");
    default: return {};
  }
}

bool PropKindIsReference(int kind) {
  return kind == propkind::Pagina || kind == propkind::Immagine || kind == propkind::FileAlbum;
}

std::optional<std::int32_t> ParsePropInt(std::string_view text) {
  std::size_t i = 0, end = text.size();
  while (i < end && text[i] == ' ') ++i;
  while (end > i && text[end - 1] == ' ') --end;
  if (i >= end) return std::nullopt;
  const bool hex = text[i] == '$';
  bool negative = false;
  if (hex) {
    ++i;
  } else if (text[i] == '-' || text[i] == '+') {
    negative = text[i++] == '-';
  }
  // A lone sign or "$" is no number, rather than 0.
  if (i >= end) return std::nullopt;
  // The largest magnitude: 32 bits of hex; a decimal int32 one further below 0.
  const std::uint64_t limit = hex ? 0xFFFFFFFFu : negative ? 0x80000000u : 0x7FFFFFFFu;
  std::uint64_t magnitude = 0;
  for (; i < end; ++i) {
    const char c = text[i];
    const bool digit = hex ? IsHexDigit(c) : (c >= '0' && c <= '9');
    if (!digit) return std::nullopt;
    // The limit is checked after every digit, so the magnitude before each step fits 32 bits and
    // the 64-bit product cannot overflow, however long the text is.
    magnitude = magnitude * (hex ? 16 : 10) + static_cast<unsigned>(HexDigitValue(c));
    if (magnitude > limit) return std::nullopt;
  }
  // Hex digits give the bit pattern, not a magnitude: "$80000000" becomes -2147483648.
  if (hex) return static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
  // Negated in 64 bits, because the magnitude of -2147483648 does not fit an int32 before its sign
  // is applied.
  const auto value = static_cast<std::int64_t>(magnitude);
  return static_cast<std::int32_t>(negative ? -value : value);
}

std::uint8_t ParsePropKind(std::string_view text) {
  const std::optional<std::int32_t> kind = ParsePropInt(text);
  // The range is checked before narrowing to a byte; otherwise "257" would turn into kind 1.
  if (!kind || *kind < 1 || *kind > propkind::Count) return 0;
  return static_cast<std::uint8_t>(*kind);
}

std::string LowerPropName(std::string_view name) { return AsciiLowered(name); }

bool SamePropName(std::string_view a, std::string_view b) { return SameAsciiNoCase(a, b); }

std::size_t PropLines::PairCount() const {
  // A negative count cast to size_t would become huge, and the minimum below would then take every
  // line.
  if (n <= 0) return 0;
  // With N = 5 and 4 lines this gives 2 pairs; with N = 3 and 4 lines it gives 1, as the division
  // drops the odd line.
  return std::min(static_cast<std::size_t>(n), lines.size()) / 2;
}

bool ReadPropLines(const QByteArray& bytes, qsizetype from, PropLines& out) {
  // The block is filled locally and moved to the caller only at the end, so a failed read changes
  // nothing there.
  PropLines block;
  ByteReader reader(bytes);
  if (!reader.seek(from) || !reader.i32(block.n)) return false;
  const char* data = bytes.constData();
  // Only the lines a reader can use are kept: a huge N costs nothing, and a
  // small one stops the splitting early.
  const std::size_t wanted = block.n > 0 ? static_cast<std::size_t>(block.n) : 0;
  qsizetype start = from + 4;
  for (qsizetype i = start; i < bytes.size() && block.lines.size() < wanted; ++i) {
    if (data[i] != '\r' && data[i] != '\n') continue;
    block.lines.emplace_back(data + start, static_cast<std::size_t>(i - start));
    // CR LF is one line end: without this step the LF would add an empty line and break the
    // pairing.
    if (data[i] == '\r' && i + 1 < bytes.size() && data[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Takes the rest of the bytes as a last line. When the text ends in a line break, start equals
  // the size and no empty line is added.
  if (block.lines.size() < wanted && start < bytes.size())
    block.lines.emplace_back(data + start, static_cast<std::size_t>(bytes.size() - start));
  out = std::move(block);
  return true;
}

bool ReadPropLines(QIODevice& stream, PropLines& out) {
  // peek leaves the position where it is, so a stream that is too short is not consumed.
  if (!stream.isReadable() || stream.peek(4).size() < 4) return false;
  return ReadPropLines(stream.readAll(), 0, out);
}

QByteArray WritePropLines(const PropLines& block) {
  QByteArray out;
  // N is written as held, not recounted: a block read with N = 10 but only 4 lines goes back with
  // 10.
  AppendLE32(out, block.n);
  for (const std::string& line : block.lines) appendLine(out, line);
  return out;
}

bool ReadPropDefinitions(const QByteArray& bytes, qsizetype from, std::vector<TProp>& out) {
  PropLines block;
  if (!ReadPropLines(bytes, from, block)) return false;
  // Cleared only once the block has been read, so the caller's list survives a failure.
  out.clear();
  for (std::size_t p = 0; p < block.PairCount(); ++p) {
    TProp prop;
    prop.name = std::move(block.lines[2 * p]);
    prop.kind = ParsePropKind(block.lines[2 * p + 1]);
    out.push_back(std::move(prop));
  }
  return true;
}

QByteArray WritePropDefinitions(const std::vector<TProp>& props) {
  QByteArray out;
  AppendLE32(out, lineCount(props.size()));
  for (const TProp& prop : props) {
    appendLine(out, prop.name);
    appendLine(out, std::to_string(prop.kind));
  }
  return out;
}

bool ReadPropValues(const QByteArray& bytes, qsizetype from, PropValuePairs& out) {
  PropLines block;
  if (!ReadPropLines(bytes, from, block)) return false;
  out.clear();
  for (std::size_t p = 0; p < block.PairCount(); ++p)
    out.emplace_back(std::move(block.lines[2 * p]), std::move(block.lines[2 * p + 1]));
  return true;
}

QByteArray WritePropValues(const std::vector<TProp>& props) {
  QByteArray out;
  AppendLE32(out, lineCount(props.size()));
  for (const TProp& prop : props) {
    appendLine(out, LowerPropName(prop.name));
    // An empty value still writes its line end, which is read back as an empty line and keeps the
    // following pairs aligned.
    appendLine(out, prop.value);
  }
  return out;
}

// --- TQoPropLoader ------------------------------------------------------------

void TQoPropLoader::takeDefinitions(const PropLines& block) {
  entries_.clear();
  for (std::size_t p = 0; p < block.PairCount(); ++p) {
    Entry entry;
    entry.prop.name = block.lines[2 * p];
    entry.prop.kind = ParsePropKind(block.lines[2 * p + 1]);
    entry.key = LowerPropName(entry.prop.name);
    entries_.push_back(std::move(entry));
  }
}

void TQoPropLoader::takeValues(const PropLines& block) {
  // Every entry of a name takes the value of each pair of that name in turn,
  // so the last pair of the name wins: found once per name, it is given once
  // to each entry, however often the name repeats on either side.
  std::unordered_map<std::string, std::size_t> lastPair;
  lastPair.reserve(block.PairCount());
  for (std::size_t p = 0; p < block.PairCount(); ++p) lastPair[LowerPropName(block.lines[2 * p])] = p;
  for (Entry& entry : entries_) {
    const auto found = lastPair.find(entry.key);
    // An entry without a pair keeps the value it had.
    if (found != lastPair.end()) entry.prop.value = block.lines[2 * found->second + 1];
  }
}

void TQoPropLoader::LoadDefinitions(QIODevice& stream) {
  PropLines block;
  if (ReadPropLines(stream, block)) takeDefinitions(block);
}

void TQoPropLoader::LoadDefinitions(const QByteArray& bytes, qsizetype from) {
  PropLines block;
  if (ReadPropLines(bytes, from, block)) takeDefinitions(block);
}

void TQoPropLoader::LoadValues(QIODevice& stream) {
  PropLines block;
  if (ReadPropLines(stream, block)) takeValues(block);
}

void TQoPropLoader::LoadValues(const QByteArray& bytes, qsizetype from) {
  PropLines block;
  if (ReadPropLines(bytes, from, block)) takeValues(block);
}

// The pointer leads into entries_, so it holds only until definitions are loaded again or the list
// is cleared.
TProp* TQoPropLoader::Find(std::string_view name) {
  for (Entry& entry : entries_) {
    if (SamePropName(entry.key, name)) return &entry.prop;
  }
  return nullptr;
}

const TProp* TQoPropLoader::Find(std::string_view name) const {
  return const_cast<TQoPropLoader*>(this)->Find(name);
}
