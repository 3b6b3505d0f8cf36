/*
 * Finds out which encoding an HTML page or style sheet is in and rewrites it as bytes of one
 * Windows code page, then decodes character references against that same code page. Detection
 * yields an encoding name and the length of a byte order mark; HtmlSourceInCodePage takes both,
 * goes through UTF-16 and writes what the code page lacks as an escape. The reference readers work
 * on the converted bytes and report characters that had to become "?". The last two functions
 * serve the way back, choosing the charset name for a page and removing old declarations from head
 * code. Nothing is kept between calls.
 */
#include "converters/html_source_encoding.h"

#include "foundation/html_entities.h"
#include "foundation/text_case.h"
#include "platform/code_page.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <utility>

namespace {

// Windows code pages by the labels browsers give them.
struct EncodingAlias {
  std::string_view label;
  std::string_view name;
};
// Labels are compared with text already lowercased and trimmed, so entries must be lowercase. The
// second column has to be a name that decode() can handle.
constexpr std::array<EncodingAlias, 24> EncodingAliases = {{
    {"utf-8", "utf-8"},           {"utf8", "utf-8"},
    {"unicode-1-1-utf-8", "utf-8"}, {"utf-16", "utf-16le"},
    {"utf-16le", "utf-16le"},     {"unicode", "utf-16le"},
    {"ucs-2", "utf-16le"},        {"utf-16be", "utf-16be"},
    {"iso-8859-1", "windows-1252"}, {"iso8859-1", "windows-1252"},
    {"iso_8859-1", "windows-1252"}, {"latin1", "windows-1252"},
    {"l1", "windows-1252"},       {"ascii", "windows-1252"},
    {"us-ascii", "windows-1252"}, {"cp819", "windows-1252"},
    {"ibm819", "windows-1252"},   {"iso-8859-9", "windows-1254"},
    {"iso8859-9", "windows-1254"}, {"latin5", "windows-1254"},
    {"cp1252", "windows-1252"},   {"x-cp1252", "windows-1252"},
    {"iso-8859-11", "windows-874"}, {"tis-620", "windows-874"},
}};

// "windows-1250".."windows-1258" (also as "cp125x" and "x-cp125x"): the code page.
int windowsCodePage(std::string_view name) {
  for (std::string_view prefix : {"windows-", "x-cp", "cp"}) {
    if (!name.starts_with(prefix)) continue;
    const std::string_view digits = name.substr(prefix.size());
    // Exactly four digits also means that stoi below can neither throw nor overflow. Returning at
    // once is right because no name can start with two of the prefixes.
    if (digits.size() != 4 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return 0;
    const int number = std::stoi(std::string(digits));
    return platform::isSupportedCodePage(number) ? number : 0;
  }
  return 0;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The attributes of a tag from p (after its name) to its ">", read as
// browsers read them: quotes hold ">" and the other quote character.
std::vector<std::pair<std::string, std::string>> tagAttributes(std::string_view text, std::size_t& p) {
  std::vector<std::pair<std::string, std::string>> attributes;
  while (p < text.size() && text[p] != '>') {
    while (p < text.size() && (isSpace(text[p]) || text[p] == '/')) ++p;
    if (p >= text.size() || text[p] == '>') break;
    std::string name;
    // A stray "=" gives an empty name here but is consumed below as the start of a value, so each
    // round moves p forward and the loop ends.
    while (p < text.size() && !isSpace(text[p]) && text[p] != '=' && text[p] != '>' && text[p] != '/')
      name += text[p++];
    while (p < text.size() && isSpace(text[p])) ++p;
    std::string value;
    if (p < text.size() && text[p] == '=') {
      ++p;
      while (p < text.size() && isSpace(text[p])) ++p;
      if (p < text.size() && (text[p] == '"' || text[p] == '\'')) {
        const char quote = text[p++];
        const std::size_t close = text.find(quote, p);
        // A quote that is never closed takes the rest of the text as its value and leaves p at the
        // end.
        const std::size_t end = close == std::string_view::npos ? text.size() : close;
        value.assign(text.substr(p, end - p));
        p = end == text.size() ? end : end + 1;
      } else {
        while (p < text.size() && !isSpace(text[p]) && text[p] != '>') value += text[p++];
      }
    }
    attributes.emplace_back(AsciiLowered(name), std::move(value));
  }
  return attributes;
}

// The charset named in a Content-Type value ("text/html; charset=utf-8").
std::string charsetOfContentType(const std::string& content) {
  const std::string lower = AsciiLowered(content);
  std::size_t at = lower.find("charset");
  if (at == std::string::npos) return {};
  at += 7;
  while (at < lower.size() && isSpace(lower[at])) ++at;
  if (at >= lower.size() || lower[at] != '=') return {};
  ++at;
  while (at < lower.size() && isSpace(lower[at])) ++at;
  if (at < lower.size() && (lower[at] == '"' || lower[at] == '\'')) ++at;
  std::size_t end = at;
  while (end < lower.size() && !isSpace(lower[end]) && lower[end] != ';' && lower[end] != '"' && lower[end] != '\'')
    ++end;
  return lower.substr(at, end - at);
}

// The encoding a meta tag of the head declares (empty: none), as far as the body.
QByteArray declaredEncoding(std::string_view bytes) {
  std::size_t p = 0;
  while ((p = bytes.find('<', p)) != std::string_view::npos) {
    // Comments are skipped whole so that a meta tag commented out does not count. An unclosed one
    // hides everything after it.
    if (bytes.substr(p, 4) == "<!--") {
      const std::size_t end = bytes.find("-->", p + 4);
      if (end == std::string_view::npos) return {};
      p = end + 3;
      continue;
    }
    // The name stops at "/", so an end tag such as "</head>" gives an empty name and is stepped
    // over.
    std::size_t nameEnd = p + 1;
    while (nameEnd < bytes.size() && !isSpace(bytes[nameEnd]) && bytes[nameEnd] != '>' && bytes[nameEnd] != '/')
      ++nameEnd;
    const std::string name = AsciiLowered(bytes.substr(p + 1, nameEnd - p - 1));
    if (name == "body") return {};
    std::size_t q = nameEnd;
    if (name != "meta") {
      p = q;
      continue;
    }
    const auto attributes = tagAttributes(bytes, q);
    p = q;
    std::string charset;
    bool contentType = false;
    std::string content;
    for (const auto& [key, value] : attributes) {
      if (key == "charset" && charset.empty()) charset = value;
      if (key == "http-equiv" && AsciiLowered(value) == "content-type") contentType = true;
      if (key == "content") content = value;
    }
    // The tag's own charset attribute goes before the one in content, and content counts only
    // together with http-equiv. The test waits until all attributes are read because they may come
    // in either order.
    if (charset.empty() && contentType) charset = charsetOfContentType(content);
    const QByteArray encoding = HtmlEncodingName(charset);
    if (encoding.isEmpty()) continue;
    // A page that says UTF-16 in its own bytes is not UTF-16 (those bytes
    // would not have been readable here): browsers take it as UTF-8.
    return encoding.startsWith("utf-16") ? QByteArray("utf-8") : encoding;
  }
  return {};
}

// Well-formed UTF-8 as the standard defines it: no overlong form, no
// surrogate, nothing past U+10FFFF, no sequence cut off at the end.
bool validUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    int length = 0;
    // Only the second byte has a narrower range after some lead bytes: E0 80 80 fails because low
    // is 0xA0, and ED A0 80, a surrogate, fails because high is 0x9F. Later bytes use the full
    // 0x80 to 0xBF.
    unsigned char low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) length = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (i + static_cast<std::size_t>(length) > bytes.size()) return false;
    for (int k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
      if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return false;
    }
    i += static_cast<std::size_t>(length);
  }
  return true;
}

// Expects a name as HtmlEncodingName returns it, since the comparisons are exact. An empty name or
// one that no converter accepts is read as windows-1252, so there is always some text.
QString decode(std::string_view bytes, const QByteArray& name) {
  const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
  // The whole input comes in one call, so the decoder must not hold back a sequence cut off at the
  // end for a later one; Stateless sees to that.
  if (name == "utf-8") return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless).decode(view);
  if (name == "utf-16le") return QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless).decode(view);
  if (name == "utf-16be") return QStringDecoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless).decode(view);
  if (const int codePage = windowsCodePage(name.toStdString())) return platform::toUnicode(bytes, codePage);
  QString text;
  if (platform::decodeNamedEncoding(bytes, name.constData(), text)) return text;
  return platform::toUnicode(bytes, 1252);
}

// Names of the references beyond Latin-1 that pages use most, with their characters.
struct NamedCharacter {
  std::string_view name;
  char32_t code;
};
// The lookup is case-sensitive: "dagger" and "Dagger" are different characters.
constexpr std::array<NamedCharacter, 32> MoreNamedCharacters = {{
    {"euro", 0x20AC},  {"sbquo", 0x201A}, {"fnof", 0x0192},   {"bdquo", 0x201E}, {"hellip", 0x2026},
    {"dagger", 0x2020}, {"Dagger", 0x2021}, {"circ", 0x02C6},  {"permil", 0x2030}, {"Scaron", 0x0160},
    {"lsaquo", 0x2039}, {"OElig", 0x0152}, {"lsquo", 0x2018},  {"rsquo", 0x2019}, {"ldquo", 0x201C},
    {"rdquo", 0x201D}, {"bull", 0x2022},   {"ndash", 0x2013},  {"mdash", 0x2014}, {"tilde", 0x02DC},
    {"trade", 0x2122}, {"scaron", 0x0161}, {"rsaquo", 0x203A}, {"oelig", 0x0153}, {"Yuml", 0x0178},
    {"macr", 0x00AF},  {"apos", 0x0027},   {"thinsp", 0x2009}, {"ensp", 0x2002},  {"emsp", 0x2003},
    {"larr", 0x2190},  {"rarr", 0x2192},
}};

// HTML reads the numeric references 128 to 159 as the windows-1252 characters.
char32_t htmlNumericCharacter(char32_t value) {
  if (value >= 0x80 && value <= 0x9F) {
    const QChar ch = platform::byteToChar(static_cast<unsigned char>(value), 1252);
    return ch.unicode();
  }
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
  return value;
}

bool referenceNameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

} // namespace

// Maps a label from a page or a user to the one name the rest of the code compares with, or to an
// empty name if nothing knows it. " Latin1 " becomes "windows-1252" and "x-cp1251" becomes
// "windows-1251". The alias table goes first because it may send a label to another encoding than
// the converter would.
QByteArray HtmlEncodingName(std::string_view Label) {
  std::string label = AsciiLowered(Label);
  while (!label.empty() && isSpace(label.back())) label.pop_back();
  // find_first_not_of returns npos for an empty label; min turns that into an erase of nothing.
  label.erase(0, std::min(label.size(), label.find_first_not_of(" \t\r\n\f")));
  if (label.empty()) return {};
  for (const EncodingAlias& alias : EncodingAliases)
    if (label == alias.label) return QByteArray(alias.name.data(), static_cast<qsizetype>(alias.name.size()));
  if (const int codePage = windowsCodePage(label)) return "windows-" + QByteArray::number(codePage);
  // Any other name iconv knows; one it does not know names nothing.
  QString probe;
  if (!platform::decodeNamedEncoding("a", label.c_str(), probe)) return {};
  return QByteArray::fromStdString(label);
}

// Evidence goes from strongest to weakest: byte order mark, declaration in the page, the caller's
// choice, then a guess from the bytes. Chosen therefore never overrides what a page says of
// itself. "caf" followed by the lone byte 0xE9 is not valid UTF-8 and, with nothing else known, is
// read as windows-1252.
HtmlSourceEncoding DetectHtmlEncoding(std::string_view Bytes, const QByteArray& Chosen) {
  if (Bytes.starts_with("\xEF\xBB\xBF")) return {"utf-8", 3};
  if (Bytes.starts_with("\xFF\xFE")) return {"utf-16le", 2};
  if (Bytes.starts_with("\xFE\xFF")) return {"utf-16be", 2};
  if (QByteArray declared = declaredEncoding(Bytes); !declared.isEmpty()) return {declared, 0};
  if (QByteArray chosen = HtmlEncodingName(Chosen.toStdString()); !chosen.isEmpty()) return {chosen, 0};
  if (validUtf8(Bytes)) return {"utf-8", 0};
  return {"windows-1252", 0};
}

// Same order as for pages, but the sheet's own "@charset" rule takes the place of the meta tag and
// the encoding of the page that uses it is the last resort.
HtmlSourceEncoding DetectStyleSheetEncoding(std::string_view Bytes, const QByteArray& PageEncoding) {
  if (Bytes.starts_with("\xEF\xBB\xBF")) return {"utf-8", 3};
  if (Bytes.starts_with("\xFF\xFE")) return {"utf-16le", 2};
  if (Bytes.starts_with("\xFE\xFF")) return {"utf-16be", 2};
  constexpr std::string_view rule = "@charset \"";
  // The rule counts only at the very first byte and in exactly this spelling. In '@charset
  // "latin1";' the label is the six characters from 10 up to the next quote.
  if (Bytes.starts_with(rule)) {
    const std::size_t end = Bytes.find('"', rule.size());
    const QByteArray named =
        end == std::string_view::npos ? QByteArray() : HtmlEncodingName(Bytes.substr(rule.size(), end - rule.size()));
    // A sheet readable so far is no UTF-16, whatever it says.
    if (!named.isEmpty()) return {named.startsWith("utf-16") ? QByteArray("utf-8") : named, 0};
  }
  // ASCII bytes are valid UTF-8 in any case and prove nothing, so such a sheet takes the page's
  // encoding.
  const bool ascii = std::all_of(Bytes.begin(), Bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii && validUtf8(Bytes)) return {"utf-8", 0};
  return {PageEncoding, 0};
}

std::string HtmlSourceInCodePage(std::string_view Bytes, const HtmlSourceEncoding& Encoding, int CodePage) {
  // substr throws when its start lies past the end, so the mark's length is limited to the
  // input's.
  const QString text = decode(Bytes.substr(std::min(Encoding.BomLength, Bytes.size())), Encoding.Name);
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  // Inside a script or a style sheet a reference is no character: there a
  // character is written as the escape of its language.
  enum class Region { Markup, Script, Style } region = Region::Markup;
  const auto startsAt = [&text](qsizetype i, QLatin1String word) {
    // Near the end mid() returns fewer characters, which then compare unequal.
    return text.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0;
  };
  const auto hex = [](unsigned value, int digits) {
    static const char* const digitChars = "0123456789abcdef";
    std::string s(static_cast<std::size_t>(digits), '0');
    // Fills from the right, so short values keep leading zeros: 0x439 with four digits is "0439".
    for (int k = digits - 1; k >= 0; --k, value >>= 4) s[static_cast<std::size_t>(k)] = digitChars[value & 0xF];
    return s;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    if (ch.unicode() < 0x80) {
      if (ch == QLatin1Char('<')) {
        // An opening tag counts only in markup; "<style" inside a script's string does not change
        // the region.
        if (region == Region::Markup && startsAt(i, QLatin1String("<script"))) region = Region::Script;
        else if (region == Region::Markup && startsAt(i, QLatin1String("<style"))) region = Region::Style;
        else if (startsAt(i, QLatin1String("</script")) || startsAt(i, QLatin1String("</style"))) region = Region::Markup;
      }
      out += static_cast<char>(ch.unicode());
      continue;
    }
    char32_t code = ch.unicode();
    const bool pair = ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    if (pair) {
      code = QChar::surrogateToUcs4(ch, text[i + 1]);
      // From here text[i] is the low surrogate while ch still holds the high one; the script
      // branch below writes the two from these. The step also keeps the loop from reading the low
      // half again.
      ++i;
    } else if (const int byte = platform::charToByte(ch, CodePage); byte >= 0 && !ch.isSurrogate()) {
      out += static_cast<char>(byte);
      continue;
    }
    switch (region) {
      case Region::Markup: out += "&#" + std::to_string(static_cast<unsigned long>(code)) + ";"; break;
      case Region::Script:
        out += "\\u" + hex(pair ? ch.unicode() : static_cast<unsigned>(code), 4);
        if (pair) out += "\\u" + hex(text[i].unicode(), 4);
        break;
      // A style escape ends after six hex digits; the full width keeps a following letter or digit
      // of the text, such as "a", from being read as part of it.
      case Region::Style: out += "\\" + hex(static_cast<unsigned>(code), 6); break;
    }
  }
  return out;
}

// On success p moves past the reference and Byte holds its character; on false p and Byte are
// unchanged, so the caller can try another reading from the same "&". Lost is set when the
// character has no byte in CodePage and Byte is "?" instead.
bool HtmlCharacterReference(const char*& p, const char* End, int CodePage, char& Byte, bool& Lost) {
  Lost = false;
  if (p >= End || *p != '&') return false;
  const char* q = p + 1;
  char32_t code = 0;
  if (q < End && *q == '#') {
    ++q;
    const bool hex = q < End && (*q == 'x' || *q == 'X');
    if (hex) ++q;
    const char* digits = q;
    std::uint64_t value = 0;
    while (q < End) {
      const char c = *q;
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) break;
      // Adding stops once the value is past the last code point, while the digits are still
      // consumed. However long the number, value cannot overflow.
      if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
      ++q;
    }
    // Decimal references to ASCII keep the reader's own reading of them;
    // "&#0;" is no character (HTML reads it as U+FFFD), and a zero byte
    // would end the page's text there.
    if (q == digits || (!hex && value < 0x80 && value != 0)) return false;
    code = htmlNumericCharacter(value > 0x10FFFF ? 0xFFFD : static_cast<char32_t>(value));
  } else {
    const char* name = q;
    while (q < End && referenceNameChar(*q)) ++q;
    const std::string_view word(name, static_cast<std::size_t>(q - name));
    if (word.empty()) return false;
    // Entries from index 8 on stand for the characters from 160 in order, so index 81 gives 233.
    // Earlier entries are not matched here.
    for (std::size_t k = 8; k < htmlEntityNames.size() && code == 0; ++k)
      if (htmlEntityNames[k] == word) code = static_cast<char32_t>(160 + (k - 8));
    for (const NamedCharacter& named : MoreNamedCharacters)
      if (code == 0 && named.name == word) code = named.code;
    if (code == 0) return false;
  }
  // The semicolon is optional: "&euro" and "&euro;" read the same.
  if (q < End && *q == ';') ++q;
  p = q;
  int byte = -1;
  if (code < 0x80) byte = static_cast<int>(code);
  else if (code <= 0xFFFF) byte = platform::charToByte(QChar(static_cast<char16_t>(code)), CodePage);
  if (byte < 0) {
    Lost = true;
    byte = '?';
  }
  Byte = static_cast<char>(byte);
  return true;
}

// Expects p on an "&" before End. Tries the code page's reading first, then the ASCII references,
// and if neither fits returns the "&" itself and steps over that one character, so the name after
// it stays as plain text.
char HtmlAmpersandAt(const char*& p, const char* End, int CodePage, bool& Lost, bool InAttribute) {
  Lost = false;
  const char* q = p + 1;
  const bool numeric = q < End && *q == '#';
  const char* nameEnd = q;
  if (!numeric)
    while (nameEnd < End && referenceNameChar(*nameEnd)) ++nameEnd;
  const bool unended = !numeric && (nameEnd >= End || *nameEnd != ';');
  if (InAttribute && unended && nameEnd < End && *nameEnd == '=') {
    ++p;
    return '&';
  }
  char byte = 0;
  if (HtmlCharacterReference(p, End, CodePage, byte, Lost)) return byte;
  // The ASCII references, which the older reading of references decodes.
  static const std::string_view asciiNames[] = {"quot", "amp", "lt", "gt", "QUOT", "AMP", "LT", "GT"};
  const std::string_view name(q, static_cast<std::size_t>(nameEnd - q));
  // Decimal references to ASCII get here because HtmlCharacterReference turns them down: "&#65;"
  // goes on to DecodeEntityAt. "&#;" and "&#x;" do not pass and stay text.
  const bool ascii = numeric ? q + 1 < End && q[1] >= '0' && q[1] <= '9'
                             : std::find(std::begin(asciiNames), std::end(asciiNames), name) != std::end(asciiNames);
  if (ascii) return DecodeEntityAt(p, End);
  ++p;
  return '&';
}

// Lost may be null. It is added to, not reset, so one counter can run over many texts, and the
// caller sets its start value.
std::string HtmlDecodedText(std::string_view Text, int CodePage, int* Lost, bool InAttribute) {
  if (Text.find('&') == std::string_view::npos) return std::string(Text);
  std::string out;
  out.reserve(Text.size());
  const char* p = Text.data();
  const char* const end = p + Text.size();
  while (p < end) {
    if (*p != '&') {
      out += *p++;
      continue;
    }
    bool lost = false;
    out += HtmlAmpersandAt(p, end, CodePage, lost, InAttribute);
    if (lost && Lost) ++*Lost;
  }
  return out;
}

std::string HtmlAttributeText(std::string_view Value, int CodePage, int* Lost) {
  return HtmlDecodedText(Value, CodePage, Lost, true);
}

// Keeps the page's own spelling when it means the code page the bytes are in: "latin1" stays for
// 1252. "utf-8" would misdescribe those bytes and gives "windows-1252".
std::string PageCharsetName(const std::string& CharSet, int CodePage) {
  if (!platform::isSupportedCodePage(CodePage)) CodePage = platform::DefaultCodePage;
  const QByteArray own = "windows-" + QByteArray::number(CodePage);
  if (!CharSet.empty() && HtmlEncodingName(CharSet) == own) return CharSet;
  return own.toStdString();
}

// from marks the start of what is not yet copied and p the place of the search, so kept text is
// copied in whole stretches. A content-type tag is removed even if it names no charset.
std::string WithoutCharsetDeclarations(const std::string& HeadCode) {
  std::string out;
  std::size_t from = 0;
  std::size_t p = 0;
  while ((p = HeadCode.find('<', p)) != std::string::npos) {
    if (HeadCode.compare(p, 4, "<!--") == 0) {
      const std::size_t end = HeadCode.find("-->", p + 4);
      // Leaving the loop at an unclosed comment still keeps its text, since the last append copies
      // everything from there on.
      if (end == std::string::npos) break;
      p = end + 3;
      continue;
    }
    // The character after "meta" must end the name, so "<metadata>" is left alone. A bare "<meta>"
    // has no attributes to declare anything and is passed over too.
    if (AsciiLowered(std::string_view(HeadCode).substr(p + 1, 4)) != "meta" || p + 5 >= HeadCode.size() ||
        !(isSpace(HeadCode[p + 5]) || HeadCode[p + 5] == '/')) {
      ++p;
      continue;
    }
    std::size_t q = p + 5;
    bool declares = false;
    for (const auto& [key, value] : tagAttributes(HeadCode, q)) {
      if (key == "charset" || (key == "http-equiv" && AsciiLowered(value) == "content-type")) declares = true;
    }
    const std::size_t end = q < HeadCode.size() ? q + 1 : q;
    if (declares) {
      out.append(HeadCode, from, p - from);
      // The line the tag stood on goes with it.
      std::size_t next = end;
      while (next < HeadCode.size() && (HeadCode[next] == '\r' || HeadCode[next] == '\n')) ++next;
      // from may now be ahead of p, but only line breaks lie between them. The next "<" cannot
      // come before from, so p - from never goes below zero.
      from = next;
    }
    p = end;
  }
  out.append(HeadCode, from, std::string::npos);
  return out;
}
