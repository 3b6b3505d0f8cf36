#include "converters/rtf_reader.h"

#include "converters/converter_tables.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "foundation/html_entities.h"
#include "platform/code_page.h"
#include "foundation/measure_units.h"
#include "foundation/messages_and_shell.h"
#include "foundation/program_role.h"
#include "foundation/text_case.h"
#include "foundation/text_utils.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>

namespace {

// Longer names are read whole and cut: no word of RTF is this long.
constexpr std::size_t MaxWordName = 32;

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLineBreak(char c) { return c == '\r' || c == '\n'; }

// Words that stand for text: ReadPlainText reads them. Only the whole name
// counts: a longer word that begins like one ("tabx") is an ordinary
// control word, or neither scanner would move past it.
bool isTextWord(std::string_view name) {
  return name == "u" || name == "chftn" || name == "chatn" || name == "line" || RtfSpecialCharText(name) != nullptr;
}

// Words that format the text or its paragraphs, tables and sections: where
// a header without font, colour or style tables goes straight on into the
// text, the first of them begins the body, which applies it.
bool beginsBody(std::string_view name) {
  static constexpr std::string_view words[] = {
      "b",  "i",   "strike", "ul",    "uld", "uldb",  "ulnone", "v",  "up",  "dn",  "sub",   "super", "nosupersub",
      "f",  "fs",  "cf",     "fi",    "li",  "sb",    "sa",     "ri", "sl",  "ql",  "qr",    "qc",    "qj",
      "plain", "s", "pard",  "sectd", "par", "intbl", "trowd",  "cellx", "cell", "row", "page", "sect", "bin"};
  for (const std::string_view word : words) {
    if (word == name) return true;
  }
  return false;
}

// A control word at the position ("\" and a letter): its name and parameter,
// the position moved past it and the blank that ends it.
RtfWord scanWord(RtfInput& in) {
  RtfWord word;
  ++in.pos;  // the backslash
  while (!in.atEnd() && isLetter(in.peek())) {
    if (word.name.size() < MaxWordName) word.name += in.peek();
    ++in.pos;
  }
  bool negative = false;
  if (in.peek() == '-' && isDigit(in.peek(1))) {
    negative = true;
    ++in.pos;
  }
  if (isDigit(in.peek())) {
    std::int64_t value = 0;
    while (!in.atEnd() && isDigit(in.peek())) {
      if (value < RtfParameterLimit) value = value * 10 + (in.peek() - '0');
      ++in.pos;
    }
    value = std::min<std::int64_t>(value, RtfParameterLimit);
    word.parameter = static_cast<int>(negative ? -value : value);
  }
  if (in.peek() == ' ') ++in.pos;
  return word;
}

// Passes over the data of "\binN" (never past the end).
void skipBinary(RtfInput& in, int n) {
  if (n > 0) in.pos += std::min(static_cast<std::size_t>(n), in.left());
}

// The words that read a length: stored as pixels, held within an int16.
std::int16_t lengthOf(int twips) {
  return static_cast<std::int16_t>(std::clamp(RtfTwipsToPixels(twips), -32000, 32000));
}

void setBit(RtfStyleRecord& r, int bit, bool set) {
  const std::uint8_t bits = r.u8(rec::style::StyleBits);
  r.setU8(rec::style::StyleBits, static_cast<std::uint8_t>(set ? bits | bit : bits & ~bit));
}

// Script position of "up" (Up) or "dn": 2 superscript, 1 subscript, 0 normal.
int scriptOf(const RtfWord& w, bool up) {
  const int n = w.parameter;
  if (n == RtfNoParameter || (n >= 1 && n <= 10000)) return up ? 2 : 1;
  if (n >= -10000 && n <= -1) return up ? 1 : 2;
  return 0;
}

} // namespace

int FindControlWord(std::string_view Name, const RtfWordList& List) {
  for (const RtfWord& w : List) {
    if (w.name == Name) return w.parameter;
  }
  return RtfWordMissing;
}

int RtfTwipsToPixels(int twips) {
  const float pixels = ConvertMeasure(umPoints, umPixel, static_cast<float>(twips) * 0.05f);
  return static_cast<int>(std::nearbyint(std::clamp(pixels, -1.0e9f, 1.0e9f)));
}

// --- scanning ----------------------------------------------------------------------------------------

void SkipLineBreaks(RtfInput& in) {
  while (!in.atEnd() && isLineBreak(in.peek())) ++in.pos;
}

void SkipLineBreaksAndBlank(RtfInput& in) {
  SkipLineBreaks(in);
  if (in.peek() == ' ') ++in.pos;
  SkipLineBreaks(in);
}

void ReadControlWords(RtfInput& in, RtfWordList& List) {
  while (true) {
    SkipLineBreaks(in);
    if (in.peek() != '\\' || in.pos + 1 >= in.size) return;
    const char next = in.peek(1);
    if (isLineBreak(next)) {
      in.pos += 2;
      List.push_back({"par", RtfNoParameter});
      continue;
    }
    if (!isLetter(next)) return;
    const std::size_t start = in.pos;
    RtfWord word = scanWord(in);
    if (isTextWord(word.name)) {
      in.pos = start;
      return;
    }
    const bool stop = word.name == "sect" || word.name == "bin";
    if (word.name == "bin") {
      word.data = in.pos;
      skipBinary(in, word.parameter);
    }
    List.push_back(std::move(word));
    if (stop) return;
    // The blank that ends a word is part of it (read with it); line breaks
    // are nothing, and a blank after them is text.
    SkipLineBreaks(in);
  }
}

namespace {

// A character of the text in the input's code page, as markup.
void appendTextChar(RtfInput& in, QChar ch, std::string& Text) {
  int byte = platform::charToByte(ch, in.codePage);
  if (byte < 0 || ch.isSurrogate()) {
    byte = '?';
    ++in.lostChars;
  }
  switch (byte) {
    case '&': Text += "&#38;"; break;
    case '<': Text += "&lt;"; break;
    case '>': Text += "&gt;"; break;
    case 0: break;
    default: Text += static_cast<char>(byte); break;
  }
}

// The fallback characters after a "\uN"; a brace ends them.
void skipUnicodeFallback(RtfInput& in) {
  for (int n = in.unicodeSkip; n > 0 && !in.atEnd();) {
    const char c = in.peek();
    if (c == '{' || c == '}') return;
    if (isLineBreak(c)) {
      ++in.pos;
      continue;
    }
    --n;
    if (c != '\\') {
      ++in.pos;
    } else if (in.peek(1) == '\'') {
      in.pos += std::min<std::size_t>(4, in.left());
    } else if (isLetter(in.peek(1))) {
      const RtfWord word = scanWord(in);
      if (word.name == "bin") skipBinary(in, word.parameter);
    } else {
      in.pos += std::min<std::size_t>(2, in.left());
    }
  }
}

// The code pages whose characters are one or two bytes (Japanese, Chinese,
// Korean): whether a byte begins a pair.
bool isDoubleByteCodePage(int codePage) {
  return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}
bool isLeadByte(unsigned char byte, int codePage) {
  if (codePage == 932) return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  return isDoubleByteCodePage(codePage) && byte >= 0x81 && byte <= 0xFE;
}

// Whether text's "\'xx" bytes can be read in a code page.
bool isReadableCodePage(int codePage) {
  return platform::isSupportedCodePage(codePage) || isDoubleByteCodePage(codePage) || codePage == 874;
}

// The characters of one character's bytes in a code page.
QString decodeCharacter(std::string_view bytes, int codePage) {
  if (bytes.size() == 1 && platform::isSupportedCodePage(codePage))
    return QString(platform::byteToChar(static_cast<unsigned char>(bytes[0]), codePage));
  QString text;
  const std::string name = "CP" + std::to_string(codePage);
  if (!platform::decodeNamedEncoding(bytes, name.c_str(), text)) text = QString(QChar::ReplacementCharacter);
  return text;
}

// The second byte of a pair after its first, as "\'xx", as the character
// itself or as an escaped one ("\\", "\{", "\}"), the position moved past
// it; -1 when none follows.
int readTrailByte(RtfInput& in) {
  const char c = in.peek();
  if (c == '\\') {
    const char s = in.peek(1);
    if (s == '\'' && IsHexDigit(in.peek(2)) && IsHexDigit(in.peek(3))) {
      const int byte = HexDigitValue(in.peek(2)) * 16 + HexDigitValue(in.peek(3));
      in.pos += 4;
      return byte;
    }
    if (s == '\\' || s == '{' || s == '}') {
      in.pos += 2;
      return static_cast<unsigned char>(s);
    }
    return -1;
  }
  if (in.atEnd() || c == '{' || c == '}' || isLineBreak(c) || c == '\0') return -1;
  ++in.pos;
  return static_cast<unsigned char>(c);
}

// The code page of an RTF character set, among those text is read in; 0 for
// the others (ANSI and default: the text's own code page).
int charsetCodePage(int charset) {
  switch (charset) {
    case 128: return 932;   // Japanese
    case 129: return 949;   // Korean
    case 134: return 936;   // Simplified Chinese
    case 136: return 950;   // Traditional Chinese
    case 222: return 874;   // Thai
    case 238: return 1250;  // Eastern European
    case 204: return 1251;  // Cyrillic
    case 161: return 1253;  // Greek
    case 162: return 1254;  // Turkish
    case 177: return 1255;  // Hebrew
    case 178: return 1256;  // Arabic
    case 186: return 1257;  // Baltic
    case 163: return 1258;  // Vietnamese
    default: return 0;
  }
}

} // namespace

void ReadPlainText(RtfInput& in, int& FootnoteCounter, std::string& Text, bool* LineBreak) {
  while (!in.atEnd()) {
    const char c = in.peek();
    if (c == '{' || c == '}') return;
    if (isLineBreak(c) || c == '\0') {
      // A 0 byte would end the markup: it is dropped with the line breaks.
      ++in.pos;
      continue;
    }
    if (c != '\\') {
      switch (c) {
        case '&': Text += "&#38;"; break;
        case '<': Text += "&lt;"; break;
        case '>': Text += "&gt;"; break;
        default: Text += c; break;
      }
      ++in.pos;
      continue;
    }
    const char s = in.peek(1);
    if (s == '\'') {
      const char h = in.peek(2);
      const char l = in.peek(3);
      if (IsHexDigit(h) && IsHexDigit(l)) {
        const auto byte = static_cast<unsigned char>(HexDigitValue(h) * 16 + HexDigitValue(l));
        in.pos += 4;
        if (byte >= 0x80 && in.sourceCodePage != in.codePage) {
          std::string bytes(1, static_cast<char>(byte));
          // A Chinese, Japanese or Korean character: its first byte and its second.
          if (isLeadByte(byte, in.sourceCodePage)) {
            if (const int trail = readTrailByte(in); trail >= 0) bytes += static_cast<char>(trail);
          }
          for (const QChar ch : decodeCharacter(bytes, in.sourceCodePage)) {
            // The low half of a surrogate pair adds nothing to the "?" of its high half.
            if (!ch.isLowSurrogate()) appendTextChar(in, ch, Text);
          }
        } else {
          const char ch = static_cast<char>(byte);
          switch (ch) {
            case '&': Text += "&#38;"; break;
            case '<': Text += "&lt;"; break;
            case '>': Text += "&gt;"; break;
            case '\0': break;
            default: Text += ch; break;
          }
        }
      } else {
        in.pos += std::min<std::size_t>(2, in.left());
      }
      continue;
    }
    // An optional hyphen ("\-") shows only where a line is broken: the word
    // it stands in stays whole. A non-breaking hyphen ("\_") is a hyphen, a
    // non-breaking space ("\~") and a formula mark ("\|") a blank.
    if (s == '-') {
      in.pos += 2;
      continue;
    }
    if (s == '_' || s == '|' || s == '~') {
      Text += s == '_' ? '-' : ' ';
      in.pos += 2;
      continue;
    }
    if (s == '\\' || s == '{' || s == '}') {
      Text += s;
      in.pos += 2;
      continue;
    }
    if (!isLetter(s)) return;
    const std::size_t start = in.pos;
    const RtfWord word = scanWord(in);
    if (word.name == "u") {
      if (word.parameter != RtfNoParameter) {
        const int code = word.parameter < 0 ? word.parameter + 65536 : word.parameter;
        // The low half of a surrogate pair adds nothing to the "?" of its high half.
        const QChar ch(static_cast<char16_t>(std::clamp(code, 0, 0xFFFF)));
        if (!ch.isLowSurrogate()) appendTextChar(in, ch, Text);
      }
      skipUnicodeFallback(in);
      continue;
    }
    if (word.name == "chftn") {
      Text += std::to_string(FootnoteCounter);
      if (FootnoteCounter < RtfParameterLimit) ++FootnoteCounter;
      continue;
    }
    if (word.name == "chatn") continue;
    // A line break inside a paragraph: the caller that can break the line
    // learns of it and the text stops after it; elsewhere a blank keeps the
    // words either side of it apart.
    if (word.name == "line") {
      if (LineBreak) {
        *LineBreak = true;
        return;
      }
      Text += ' ';
      continue;
    }
    if (const std::string_view* special = RtfSpecialCharText(word.name)) {
      Text += *special;
      continue;
    }
    in.pos = start;
    return;
  }
}

std::vector<int> RtfTableEdgesAhead(const RtfInput& start) {
  RtfInput in = start;
  std::vector<int> edges;
  bool rowEnded = false;
  bool inCell = true;
  while (!in.atEnd()) {
    const char c = in.peek();
    if (c == '{') {
      if (in.peek(1) == '\\' && in.peek(2) == '*') {
        SkipGroup(in, 0);
      } else {
        ++in.pos;
      }
      continue;
    }
    if (c == '\\' && isLetter(in.peek(1))) {
      const RtfWord word = scanWord(in);
      if (word.name == "bin") skipBinary(in, word.parameter);
      if (word.name == "cellx" && word.parameter != RtfNoParameter) edges.push_back(word.parameter);
      if (word.name == "row") rowEnded = true;
      if (word.name == "row" || word.name == "pard") inCell = false;
      if (word.name == "intbl" || word.name == "trowd") inCell = true;
      if (rowEnded && !inCell && (word.name == "par" || word.name == "sect" || word.name == "page")) break;
      continue;
    }
    if (c == '\\') {
      // A control symbol; "\'xx" is text.
      if (rowEnded && !inCell && in.peek(1) == '\'') break;
      in.pos += std::min<std::size_t>(2, in.left());
      continue;
    }
    if (rowEnded && !inCell && c != '}' && c != ' ' && !isLineBreak(c)) break;
    ++in.pos;
  }
  return edges;
}

std::int32_t BlendedShading(std::int32_t Background, std::int32_t Pattern, int Share) {
  const int share = std::clamp(Share, 0, 10000);
  std::int32_t colour = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int b = (Background >> shift) & 0xFF;
    const int p = (Pattern >> shift) & 0xFF;
    colour |= ((b * (10000 - share) + p * share + 5000) / 10000) << shift;
  }
  return colour;
}

void SkipGroup(RtfInput& in, int Depth) {
  while (!in.atEnd()) {
    const char c = in.peek();
    if (c == '{') {
      ++Depth;
      ++in.pos;
    } else if (c == '}') {
      ++in.pos;
      if (--Depth <= 0) return;
    } else if (c == '\\') {
      if (isLetter(in.peek(1))) {
        const RtfWord word = scanWord(in);
        if (word.name == "bin") skipBinary(in, word.parameter);
      } else {
        in.pos += std::min<std::size_t>(2, in.left());
      }
    } else {
      ++in.pos;
    }
  }
}

std::string PeekDestination(const RtfInput& in, bool* Marked) {
  RtfInput look = in;
  SkipLineBreaks(look);
  bool marked = false;
  if (look.peek() == '\\' && look.peek(1) == '*') {
    marked = true;
    look.pos += 2;
    SkipLineBreaksAndBlank(look);
  }
  if (Marked) *Marked = marked;
  if (look.peek() != '\\' || !isLetter(look.peek(1))) return {};
  return scanWord(look).name;
}

void ReadGroupText(RtfInput& in, int& FootnoteCounter, std::string& Text) {
  static constexpr std::string_view Skipped[] = {
      "pn",      "footnote", "tc",      "xe",       "do",      "bkmkstart", "bkmkend", "pnseclvl", "header",
      "footer",  "headerl",  "footerl", "headerr",  "footerr", "headerf",   "footerf", "ftnsep",   "ftnsepc",
      "ftncn",   "aftnsep",  "aftnsepc", "aftncn",  "pict",    "object",    "atnauthor", "annotation"};
  int depth = 1;
  RtfWordList words;
  while (!in.atEnd()) {
    const std::size_t before = in.pos;
    const char c = in.peek();
    if (c == '{') {
      ++in.pos;
      bool marked = false;
      const std::string destination = PeekDestination(in, &marked);
      if (marked || std::find(std::begin(Skipped), std::end(Skipped), destination) != std::end(Skipped)) {
        SkipGroup(in, 1);
      } else {
        ++depth;
      }
      continue;
    }
    if (c == '}') {
      ++in.pos;
      if (--depth == 0) return;
      continue;
    }
    words.clear();
    ReadControlWords(in, words);
    ReadPlainText(in, FootnoteCounter, Text);
    // A control symbol neither scanner reads ("\:", a lone backslash).
    if (in.pos == before) in.pos += std::min<std::size_t>(2, in.left());
  }
}

void HexToBinary(RtfInput& in, QByteArray& Dest, std::int64_t MaxBytes) {
  bool full = false;
  while (!in.atEnd()) {
    const char c = in.peek();
    if (isLineBreak(c)) {
      ++in.pos;
      continue;
    }
    if (!IsHexDigit(c) || !IsHexDigit(in.peek(1))) return;
    if (!full && Dest.size() >= MaxBytes) full = true;
    if (!full) Dest.append(static_cast<char>(HexDigitValue(c) * 16 + HexDigitValue(in.peek(1))));
    in.pos += 2;
  }
}

int RtfListNumbering(std::string_view Marker) {
  std::string text = DecodeEntities(std::string(Marker));
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
  if (text.empty()) return 0;
  if (std::any_of(text.begin(), text.end(), isDigit)) return 6;
  // Letters count as a number when a full stop or a bracket follows them
  // ("a.", "iv)"); a lone letter is a bullet drawn from a font ("o").
  const char last = text.back();
  if ((last == '.' || last == ')') && text.size() > 1 && isLetter(text[text.size() - 2])) return 6;
  return 10;
}

// --- states ------------------------------------------------------------------------------------------

void TRtfState::Reset() {
  Record.fill(0);
  Record.setStr(rec::style::FontName, rec::style::FontNameCapacity, "Arial");
  Record.setI16(rec::style::FontSize, 10);
  Record.setI16(rec::style::LinkSize, -1);
  Record.setI32(rec::style::LinkColor, 0xFF0000);
  Record.setU8(rec::style::LinkStyle, 4);
  Record.setI16(rec::style::LeftMargin, 10);
  Record.setI16(rec::style::RightMargin, 10);
  Record.setI16(rec::style::LineHeight, -32000);
  Record.setU8(rec::style::Unit, 1);
  RtfStyle = 0;
  DocStyle = nullptr;
  FontCodePage = 0;
  HotSpot = false;
  Hidden = false;
}

void TRtfState::TakeStyle(const TAEHoggetto* style) {
  if (!style) return;
  for (int i = 0; i < RtfStyleBytes; ++i) Record.setU8(i, style->Record().u8(i));
}

void TRtfStateList::Push() {
  if (static_cast<int>(saved_.size()) >= RtfMaxDepth) {
    ++deeper_;
    return;
  }
  saved_.push_back(current_);
}

bool TRtfStateList::Pop() {
  if (deeper_ > 0) {
    --deeper_;
    return true;
  }
  if (saved_.empty()) {
    current_.Reset();
    return false;
  }
  current_ = std::move(saved_.back());
  saved_.pop_back();
  return true;
}

void TRtfStateList::Clear() {
  saved_.clear();
  deeper_ = 0;
  current_.Reset();
}

// --- style words ------------------------------------------------------------------------------------

bool ApplyCommonStyleWord(const TRtfHeader& Header, RtfStyleRecord& r, const RtfWord& w) {
  const std::string& n = w.name;
  const int p = w.parameter;
  if (n == "f") {
    if (p >= 0) r.setStr(rec::style::FontName, rec::style::FontNameCapacity, Header.GetFontName(p));
  } else if (n == "fs") {
    if (p >= 0) r.setI16(rec::style::FontSize, static_cast<std::int16_t>(std::min(p / 2, 32000)));
  } else if (n == "cf") {
    if (p >= 0) r.setI32(rec::style::Color, Header.GetColor(p));
  } else if (n == "i") {
    setBit(r, 2, w.on());
  } else if (n == "b") {
    setBit(r, 1, w.on());
  } else if (n == "ul") {
    setBit(r, 4, w.on());
  } else if (n == "strike") {
    setBit(r, 8, w.on());
  } else if (n == "up" || n == "dn") {
    r.setU8(rec::style::ScriptPosition, static_cast<std::uint8_t>(scriptOf(w, n == "up")));
  } else if (n == "ql" || n == "qr" || n == "qc" || n == "qj") {
    for (std::size_t a = 0; a < RtfAlignmentWords.size(); ++a) {
      if (RtfAlignmentWords[a].substr(1) == n) r.setU8(rec::style::Alignment, static_cast<std::uint8_t>(a));
    }
  } else if (n == "sl") {
    r.setI16(rec::style::LineHeight, p < 0 && p != RtfNoParameter ? lengthOf(p) : std::int16_t{-32000});
  } else {
    return false;
  }
  return true;
}

// --- the header ------------------------------------------------------------------------------------

int TRtfHeader::FindStyle(int RtfStyle) const {
  const auto it = styles_.find(RtfStyle);
  return it == styles_.end() ? 0 : it->second;
}

std::int32_t TRtfHeader::GetColor(int Index) const {
  return Index >= 0 && static_cast<std::size_t>(Index) < colors_.size() ? colors_[static_cast<std::size_t>(Index)] : 0;
}

std::string TRtfHeader::GetFontName(int Number) const {
  const auto it = fonts_.find(Number);
  return it == fonts_.end() ? std::string("Arial") : it->second;
}

int TRtfHeader::FontCodePage(int Number) const {
  const auto it = fontCodePages_.find(Number);
  return it == fontCodePages_.end() ? 0 : it->second;
}

void TRtfHeader::ApplyStyleWords(RtfStyleRecord& r, const RtfWordList& Words) const {
  for (const RtfWord& w : Words) {
    if (ApplyCommonStyleWord(*this, r, w)) continue;
    const int p = w.parameter == RtfNoParameter ? 0 : w.parameter;
    if (w.name == "fi") {
      r.setI16(rec::style::FirstIndent, lengthOf(p));
    } else if (w.name == "li") {
      r.setI16(rec::style::LeftMargin, lengthOf(p));
    } else if (w.name == "ri") {
      r.setI16(rec::style::RightMargin, lengthOf(p));
    } else if (w.name == "sb") {
      r.setI16(rec::style::TopMargin, std::max<std::int16_t>(0, lengthOf(p)));
    } else if (w.name == "sa") {
      r.setI16(rec::style::BottomMargin, std::max<std::int16_t>(0, lengthOf(p)));
    }
  }
  const int left = r.i16(rec::style::LeftMargin);
  if (left == 0 || left == -r.i16(rec::style::FirstIndent))
    r.setI16(rec::style::LeftMargin, static_cast<std::int16_t>(std::clamp(left + RtfDefaultMargin, -32000, 32000)));
  if (r.i16(rec::style::RightMargin) == 0) r.setI16(rec::style::RightMargin, static_cast<std::int16_t>(RtfDefaultMargin));
}

bool TRtfHeader::ReadHeader(RtfInput& in) {
  if (used_ || !styles_.empty()) return false;
  used_ = true;
  if (in.left() < 6 || std::string_view(in.data + in.pos, 6) != "{\\rtf1") return false;
  in.pos += 1;
  // The document's words, up to the first that formats the text.
  RtfWordList words;
  while (true) {
    SkipLineBreaks(in);
    if (in.peek() != '\\' || !isLetter(in.peek(1))) break;
    RtfInput look = in;
    RtfWord word = scanWord(look);
    if (isTextWord(word.name) || beginsBody(word.name)) break;
    in = look;
    words.push_back(std::move(word));
  }
  if (const int deff = FindControlWord("deff", words); deff != RtfWordMissing && deff != RtfNoParameter)
    defaultFont_ = deff;
  if (const int cpg = FindControlWord("ansicpg", words); isReadableCodePage(cpg)) {
    in.sourceCodePage = cpg;
    in.ansiCodePage = cpg;
  }
  if (const int uc = FindControlWord("uc", words); uc >= 0 && uc <= 16) in.unicodeSkip = uc;
  SkipLineBreaksAndBlank(in);
  const auto groupNamed = [&](std::string_view name) {
    if (in.peek() != '{') return false;
    RtfInput look = in;
    ++look.pos;
    return PeekDestination(look) == name;
  };
  // A group the header holds: its tables, its style sheet and what
  // readStyleSheetGroup passes over.
  const auto headerGroupAt = [](const RtfInput& at) {
    if (at.peek() != '{') return false;
    RtfInput look = at;
    ++look.pos;
    bool marked = false;
    const std::string name = PeekDestination(look, &marked);
    return marked || name == "fonttbl" || name == "colortbl" || name == "stylesheet" || name == "revtbl" ||
           name == "info" || name == "listtable" || name == "listoverridetable";
  };
  // Words between the header's groups ("\noqfpromote", which Word writes
  // before its style sheet): passed over when a group of the header follows.
  // A count of Unicode fallback characters among them still counts.
  const auto passWordsBeforeHeaderGroup = [&] {
    RtfInput look = in;
    int unicodeSkip = in.unicodeSkip;
    while (look.peek() == '\\' && isLetter(look.peek(1))) {
      RtfInput next = look;
      const RtfWord word = scanWord(next);
      if (isTextWord(word.name) || beginsBody(word.name)) return;
      if (word.name == "uc" && word.parameter >= 0 && word.parameter <= 16) unicodeSkip = word.parameter;
      look = next;
      SkipLineBreaks(look);
    }
    if (look.pos == in.pos || !headerGroupAt(look)) return;
    in = look;
    in.unicodeSkip = unicodeSkip;
  };
  // The header's groups, in whatever order they come and whichever of them
  // are missing; the body begins at the first other group or text. A second
  // table of a kind already read is passed over.
  bool fonts = false;
  bool colors = false;
  while (true) {
    passWordsBeforeHeaderGroup();
    if (in.peek() != '{') break;
    if (groupNamed("fonttbl")) {
      if (fonts) SkipGroup(in, 0);
      else readFontTable(in);
      fonts = true;
    } else if (groupNamed("colortbl")) {
      if (colors) SkipGroup(in, 0);
      else readColorTable(in);
      colors = true;
    } else if (!readStyleSheetGroup(in)) {
      break;
    }
    SkipLineBreaksAndBlank(in);
  }
  if (styles_.empty() && document_) {
    auto normal = std::make_unique<TAEHoggetto>();
    normal->SetKind(TOggettiHel::stileParagrafo);
    normal->SetDocument(document_);
    normal->Clear();
    normal->InitDefaults();
    normal->SetName("Normal");
    addStyle(std::move(normal), 0);
  }
  if (styles_.empty()) styles_.emplace(0, 0);
  return true;
}

void TRtfHeader::readFontTable(RtfInput& in) {
  const std::size_t start = in.pos;
  ++in.pos;  // "{"
  RtfWordList words;
  ReadControlWords(in, words);  // "\fonttbl"
  // A table written without entry groups ("{\fonttbl\f0 Arial;}") is passed over.
  int dummy = 0;
  while (!in.atEnd()) {
    SkipLineBreaksAndBlank(in);
    const char c = in.peek();
    if (c == '}') {
      ++in.pos;
      return;
    }
    if (c != '{') {
      // Anything between entries: words, stray text.
      const std::size_t before = in.pos;
      words.clear();
      ReadControlWords(in, words);
      std::string ignored;
      ReadPlainText(in, dummy, ignored);
      if (in.pos == before) in.pos += std::min<std::size_t>(2, in.left());
      continue;
    }
    ++in.pos;
    if (in.peek() != '\\' || in.peek(1) != 'f') {
      SkipGroup(in, 1);
      continue;
    }
    words.clear();
    ReadControlWords(in, words);
    const int number = words.empty() ? RtfNoParameter : words.front().parameter;
    int charset = FindControlWord("fcharset", words);
    std::string name;
    bool named = false;
    while (!in.atEnd() && !named) {
      const std::size_t before = in.pos;
      const char e = in.peek();
      if (e == '{') {
        SkipGroup(in, 0);
        continue;
      }
      if (e == '}') break;
      std::string text;
      words.clear();
      ReadControlWords(in, words);
      if (const int more = FindControlWord("fcharset", words); more != RtfWordMissing) charset = more;
      ReadPlainText(in, dummy, text);
      // The name ends at ";" (or at a group: the alternative names).
      const std::size_t semicolon = text.find(';');
      name += text.substr(0, semicolon);
      if (semicolon != std::string::npos || in.peek() == '{') named = semicolon != std::string::npos;
      if (in.pos == before) in.pos += std::min<std::size_t>(2, in.left());
    }
    SkipGroup(in, 1);
    name = TrimBlanks(DecodeEntities(name));
    if (!name.empty() && number != RtfNoParameter) fonts_.emplace(number, name.substr(0, 32));
    if (const int codePage = charsetCodePage(charset); codePage != 0 && number != RtfNoParameter)
      fontCodePages_.emplace(number, codePage);
  }
  (void)start;
}

void TRtfHeader::readColorTable(RtfInput& in) {
  ++in.pos;  // "{"
  RtfWordList words;
  std::int32_t red = -1;
  std::int32_t green = 0;
  std::int32_t blue = 0;
  while (!in.atEnd()) {
    const std::size_t before = in.pos;
    const char c = in.peek();
    if (c == '}') {
      ++in.pos;
      return;
    }
    if (c == '{') {
      SkipGroup(in, 0);
      continue;
    }
    if (c == ';') {
      ++in.pos;
      colors_.push_back(red < 0 ? 0 : (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
      red = -1;
      green = blue = 0;
      continue;
    }
    words.clear();
    ReadControlWords(in, words);
    for (const RtfWord& w : words) {
      const int v = w.parameter == RtfNoParameter ? 0 : std::clamp(w.parameter, 0, 255);
      if (w.name == "red") red = v;
      if (w.name == "green") green = v;
      if (w.name == "blue") blue = v;
    }
    if (in.pos == before) ++in.pos;
  }
}

bool TRtfHeader::readStyleSheetGroup(RtfInput& in) {
  RtfInput look = in;
  ++look.pos;
  bool marked = false;
  const std::string destination = PeekDestination(look, &marked);
  if (marked || destination == "revtbl" || destination == "info" || destination == "listtable" ||
      destination == "listoverridetable") {
    SkipGroup(in, 0);
    return true;
  }
  if (destination != "stylesheet") return false;
  ++in.pos;
  RtfWordList words;
  ReadControlWords(in, words);
  while (!in.atEnd()) {
    SkipLineBreaksAndBlank(in);
    const char c = in.peek();
    if (c == '}') {
      ++in.pos;
      break;
    }
    if (c == '{') {
      ++in.pos;
      readStyleEntry(in);
      continue;
    }
    const std::size_t before = in.pos;
    words.clear();
    ReadControlWords(in, words);
    int dummy = 0;
    std::string ignored;
    ReadPlainText(in, dummy, ignored);
    if (in.pos == before) in.pos += std::min<std::size_t>(2, in.left());
  }
  return true;
}

void TRtfHeader::readStyleEntry(RtfInput& in) {
  // A character or table style ("{\*\cs...") is none of the paragraphs'.
  if ((in.peek() == '\\' && in.peek(1) == '*') || ++entries_ > RtfMaxStyles) {
    SkipGroup(in, 1);
    return;
  }
  RtfWordList words;
  ReadControlWords(in, words);
  int list = 0;
  std::string text;
  int dummy = 0;
  while (!in.atEnd()) {
    const std::size_t before = in.pos;
    const char c = in.peek();
    if (c == '}') break;
    if (c == '{') {
      ++in.pos;
      const std::string destination = PeekDestination(in);
      if (destination == "pn") {
        RtfInput look = in;
        RtfWordList pnWords;
        if (look.peek() == '\\' && look.peek(1) == '*') look.pos += 2;
        ReadControlWords(look, pnWords);
        list = FindControlWord("pnlvlbody", pnWords) != RtfWordMissing ? 6 : 10;
      }
      SkipGroup(in, 1);
      continue;
    }
    ReadControlWords(in, words);
    ReadPlainText(in, dummy, text);
    if (in.pos == before) in.pos += std::min<std::size_t>(2, in.left());
  }
  SkipGroup(in, 1);
  if (!document_) return;

  const int s = FindControlWord("s", words);
  const int number = s == RtfWordMissing || s == RtfNoParameter ? 0 : s;
  auto style = std::make_unique<TAEHoggetto>();
  style->SetKind(TOggettiHel::stileParagrafo);
  style->SetDocument(document_);
  style->Clear();
  style->InitDefaults();
  std::string name = TrimBlanks(DecodeEntities(text.substr(0, text.find(';'))));
  if (name.empty()) name = "Normal";
  style->SetName(name.substr(0, 32));

  RtfStyleRecord r;
  bool based = false;
  if (const int basedOn = FindControlWord("sbasedon", words); basedOn != RtfWordMissing && basedOn != RtfNoParameter) {
    if (const TAEHoggetto* base = aeh::ObjectAt(*document_, StyleKind, FindStyle(basedOn))) {
      for (int i = rec::style::FontName; i < RtfStyleBytes; ++i) style->Record().setU8(i, base->Record().u8(i));
      based = styles_.count(basedOn) > 0;
    }
  }
  for (int i = 0; i < RtfStyleBytes; ++i) r.setU8(i, style->Record().u8(i));
  ApplyStyleWords(r, words);
  // A style that names no size has 10 points, or the size of the style it
  // is based on (word processors write only what a style changes).
  if (FindControlWord("fs", words) == RtfWordMissing && !based) r.setI16(rec::style::FontSize, 10);
  if (r.u8(rec::style::Numbering) == 0) r.setU8(rec::style::Numbering, static_cast<std::uint8_t>(list));
  for (int i = rec::style::FontName; i < RtfStyleBytes; ++i) style->Record().setU8(i, r.u8(i));
  addStyle(std::move(style), number);
}

int TRtfHeader::addStyle(std::unique_ptr<TAEHoggetto> style, int rtfNumber) {
  // The reader turns no style sheet into paragraph styles.
  if (IsReaderRole()) {
    MsgInfo(QStringLiteral("ko"));
    return 0;
  }
  const int codePage = aeh::TextCodePage(*document_);
  const std::string name = style->GetName();
  TAEHoggetto* match = aeh::FindParaStyleByAttributes(*document_, *style);
  if (match && !SameTextNoCase(match->GetName(), name, codePage) && StartsWithAsciiNoCase(name, "heading")) {
    if (TAEHoggetto* named = aeh::FindParaStyle(*document_, name)) match = named;
  }
  if (!match) match = aeh::FindParaStyle(*document_, name);
  int index = 0;
  if (match) {
    index = match->Index();
  } else {
    style->SetName(aeh::UniqueParaStyleName(*document_, name).substr(0, 32));
    TAEHoggetto* registered = TAEHoggetto::RegisterInSet(std::move(style));
    index = registered ? registered->Index() : 0;
  }
  // A number mapped twice keeps its first style.
  styles_.emplace(rtfNumber, index);
  return index;
}
