/*
 * Turns HTML character references into single bytes and bytes back into references. On the
 * decoding side DecodeEntityAt holds the grammar and moves a caller's cursor forward, while the
 * text and range decoders copy the stretches between two "&" unchanged and call it where a
 * reference starts. decodeRange puts a fast path in front of it, whose output characters the
 * caller chooses. Both directions share htmlEntityNames, where the position of a name gives its
 * byte, so the order of the table is part of the logic.
 */
#include "foundation/html_entities.h"

#include <cstring>

// Index 0 to 7 pairs with NamedChars, and index 8 + (b - 160) holds the name of byte b. "eacute"
// is at index 81, which gives 160 + 73 = 233. Inserting or moving a name shifts both directions at
// once.
const std::array<std::string_view, 104> htmlEntityNames = {
    "quot",   "amp",    "lt",     "gt",     "QUOT",   "AMP",    "LT",     "GT",
    // 160 - 175
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",
    "uml",    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "hibar",
    // 176 - 191
    "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",  "para",   "middot",
    "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest",
    // 192 - 207
    "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",
    // 208 - 223
    "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",
    "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",
    // 224 - 239
    "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    // 240 - 255
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

namespace {

// In the order of the first four names. The upper-case four repeat that order, so k % 4 serves
// both groups: "GT" at k = 7 gives index 3, ">".
constexpr char NamedChars[4] = {'"', '&', '<', '>'};

// `end` is nullptr for a zero-terminated text. That needs no length: the
// terminator never matches a digit, ";", "&", "#" or a name character, and
// nothing below moves past a character that did not match one of them.
bool more(const char* p, const char* end) { return end == nullptr || p < end; }

// Steps over a ";" right after a reference.
void skipSemicolon(const char*& p, const char* end) {
  if (more(p, end) && *p == ';') ++p;
}

char decodeNumeric(const char*& p, const char* end) {
  // p is just after "&#": at most three decimal digits, then an optional ";".
  int value = 0;
  int digits = 0;
  // Stopping at three digits keeps value at 999 or less. "&#1234;" therefore takes 123, gives "{"
  // and leaves "4;" as plain text.
  while (digits < 3 && more(p, end) && *p >= '0' && *p <= '9') {
    value = value * 10 + (*p - '0');
    ++p;
    ++digits;
  }
  // Done before the value is judged, so that "&#;" and "&#999;" are also consumed whole.
  skipSemicolon(p, end);
  if (digits == 0) return 'A';
  if (value > 255) return '?';
  return static_cast<char>(value);
}

// The length is tested before p[i] is read. Without an end, the terminator fails the comparison
// and stops the loop there.
bool startsWith(const char* p, const char* end, std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i)
    if ((end != nullptr && static_cast<std::size_t>(end - p) <= i) || p[i] != name[i]) return false;
  return true;
}

// A name needs no delimiter after it: "&notin" gives byte 172 and leaves "in". With no match only
// the "&" and a directly following ";" are consumed, so "&foo" becomes " foo".
char decodeNamed(const char*& p, const char* end) {
  // p is just after "&". The first name that is a prefix of the text wins.
  for (std::size_t k = 0; k < htmlEntityNames.size(); ++k) {
    const std::string_view name = htmlEntityNames[k];
    if (!startsWith(p, end, name)) continue;
    p += name.size();
    skipSemicolon(p, end);
    return k < 8 ? NamedChars[k % 4] : static_cast<char>(160 + (k - 8));
  }
  skipSemicolon(p, end);
  return ' ';
}

bool isLetter(char c, char lower) { return c == lower || c == lower - 'a' + 'A'; }

// The characters the fast paths of the range decoders give for "&&" and
// "&amp", "&gt" and "&lt".
struct FastChars {
  char ampersands;
  char amp;
  char gt;
  char lt;
};

// A reference takes at least one character and gives exactly one, so the reserved length is enough
// for the whole result.
std::string decodeRange(const char* p, const char* end, FastChars fast) {
  std::string out;
  if (p == nullptr || end == nullptr || end <= p) return out;
  out.reserve(static_cast<std::size_t>(end - p));
  while (p < end) {
    const auto* amp = static_cast<const char*>(std::memchr(p, '&', static_cast<std::size_t>(end - p)));
    if (amp == nullptr) {
      out.append(p, end);
      break;
    }
    out.append(p, amp);
    p = amp;
    const std::ptrdiff_t left = end - p;  // at least 1: the "&"
    // Limits the fixed step to the range: for "&am" at the very end, left is 3 and a step of 5
    // stops at end.
    const auto stepTo = [&](std::ptrdiff_t n) { p += n < left ? n : left; };
    if (left >= 2 && p[1] == '&') {
      out += fast.ampersands;
      p += 2;
      skipSemicolon(p, end);
    } else if (left >= 3 && isLetter(p[1], 'a') && isLetter(p[2], 'm')) {
      out += fast.amp;
      stepTo(5);
    } else if (left >= 3 && isLetter(p[1], 'g') && isLetter(p[2], 't')) {
      out += fast.gt;
      stepTo(4);
    } else if (left >= 3 && isLetter(p[1], 'l') && isLetter(p[2], 't')) {
      out += fast.lt;
      stepTo(4);
    } else {
      // Numeric references come here whatever FastChars holds, so "&#60;" gives "<" for both
      // callers. p is at "&" and before end, so the call moves it on and the loop ends.
      out += DecodeEntityAt(p, end);
    }
  }
  return out;
}

void appendEscaped(std::string& out, char c) {
  switch (c) {
    case '&': out += "&#38;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    default: out += c;
  }
}

}  // namespace

char DecodeEntityAt(const char*& p, const char* end) {
  if (p == nullptr || (end != nullptr && p >= end)) return '\0';
  if (end == nullptr && *p == '\0') return '\0';
  if (*p != '&') return *p++;
  ++p;
  if (more(p, end) && *p == '#') {
    ++p;
    return decodeNumeric(p, end);
  }
  if (more(p, end) && *p == '&') {
    ++p;
    skipSemicolon(p, end);
    return '&';
  }
  return decodeNamed(p, end);
}

// The end is passed explicitly, so a zero byte inside the text counts as a character. A '\0'
// result alone does not mean the end; pos tells.
char DecodeEntityAt(const std::string& text, std::size_t& pos) {
  if (pos >= text.size()) return '\0';
  const char* p = text.data() + pos;
  const char c = DecodeEntityAt(p, text.data() + text.size());
  pos = static_cast<std::size_t>(p - text.data());
  return c;
}

// Without the fast paths the case of a name matters: "&Amp;" gives a blank and "Amp;", where
// DecodeEntitiesRange gives "&".
std::string DecodeEntities(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const auto* amp = static_cast<const char*>(std::memchr(p, '&', static_cast<std::size_t>(end - p)));
    if (amp == nullptr) {
      out.append(p, end);
      break;
    }
    out.append(p, amp);
    p = amp;
    out += DecodeEntityAt(p, end);
  }
  return out;
}

std::string DecodeEntitiesRange(const char* start, const char* end) {
  return decodeRange(start, end, {'&', '&', '>', '<'});
}

std::string EntitiesToBrackets(const std::string& text) {
  return decodeRange(text.data(), text.data() + text.size(), {'+', '+', ']', '['});
}

std::string CharToEntity(char c, bool keepEightBitChars) {
  // char may be signed, so the range tests and the table index need the unsigned value. Byte 233
  // gives index 81 and "&eacute;".
  const auto u = static_cast<unsigned char>(c);
  if (c == '&' || c == '<' || c == '>') {
    std::string out;
    appendEscaped(out, c);
    return out;
  }
  if (u >= 1 && u <= 31) return {};
  if (u >= 160 && u <= 251 && !keepEightBitChars) {
    std::string entity = "&";
    entity += htmlEntityNames[8 + (u - 160)];
    entity += ';';
    return entity;
  }
  return std::string(1, c);
}

std::string HtmlEscapeTabs(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  AppendHtmlEscapedTabs(out, text);
  return out;
}


std::string EscapeAmpersands(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '&')
      out += "&#38;";
    else
      out += c;
  }
  return out;
}

std::string UnescapeAmpersands(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // "&#38;" itself begins with the wanted "&", so the current character is copied either way and
  // only the step differs. Output is not scanned again: "&#38;#38;" gives "&#38;", which undoes
  // one escaping.
  for (std::size_t at = 0; at < text.size();) {
    out += text[at];
    at += text.compare(at, 5, "&#38;") == 0 ? 5 : 1;
  }
  return out;
}

std::string ApostropheFromEntity(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (text.compare(at, 6, "&#180;") == 0) {
      out += '\'';
      at += 6;
    } else {
      out += text[at++];
    }
  }
  return out;
}

std::string ApostropheToEntity(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\'')
      out += "&#180;";
    else
      out += c;
  }
  return out;
}
