/*
 * Turns byte strings and zero-terminated buffers into other texts, numbers or colours. Most
 * routines walk their input once and build a fresh result; ReplaceAll and WriteObjectRef change
 * the caller's data instead. They meet in a few small helpers: the character filters go through
 * mapChars, both URL encoders through appendPercentHex, and the hex readers through HexDigitValue,
 * which takes a bad digit for 0. The readers of buffers stop at a terminator, except
 * CompareBytesN, which goes by its length alone. Nothing is remembered between calls, so they may
 * come in any order.
 */
#include "foundation/text_utils.h"

#include <QFont>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Held as a plain char, so comparing it with a text's bytes works whether char is signed or not.
constexpr char Section = '\xA7';  // "§" in the Western code pages
constexpr char Cr = '\r';
constexpr char Lf = '\n';

// These tests use fixed ASCII ranges: the locale has no say, and bytes from 128 up are neither
// digits nor letters.
bool isAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiAlnum(unsigned char c) { return isAsciiDigit(c) || isAsciiLetter(c); }
bool isHexDigit(unsigned char c) {
  return isAsciiDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Replaces byte for byte, so the length never changes. The test gets an unsigned char and
// therefore sees 128-255 for the upper half, not negative numbers.
template <typename Keep>
std::string mapChars(const std::string& text, Keep keep, char other) {
  std::string result = text;
  for (char& c : result)
    if (!keep(static_cast<unsigned char>(c))) c = other;
  return result;
}

// The unsigned parameter keeps both halves within 0-15; a negative half would come out of
// HexDigitLower as "X". The byte 0xE9 gives "%e9".
void appendPercentHex(std::string& out, unsigned char c) {
  out += '%';
  out += HexDigitLower(c >> 4);
  out += HexDigitLower(c & 0x0F);
}

}  // namespace

// ---------------------------------------------------------------------------
// One-line texts

std::string EncodeOneLine(const std::string& text) {
  std::string out;
  // The extra eighth is only a guess at the number of escapes; with more of them the string simply
  // grows.
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == Cr) {
      // Steps over the LF of a CR LF pair, which would otherwise be stored as a second line break.
      if (i + 1 < text.size() && text[i + 1] == Lf) ++i;
      out += Section;
      out += '!';
    } else if (c == Lf) {
      out += Section;
      out += '!';
    } else if (c == Section) {
      out += Section;
      out += Section;
    } else if (c == '\'') {
      out += "''";
    } else {
      out += c;
    }
  }
  return out;
}

// Undoes EncodeOneLine, except that a lone CR or LF comes back as CR LF, since all three breaks
// share one escape.
std::string DecodeOneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == Section) {
      // "§!" and "§§" are the two escapes; a "§" before anything else (or at
      // the end) is dropped and the next character read normally.
      if (i + 1 < text.size() && text[i + 1] == '!') {
        out += "\r\n";
        i += 2;
      } else if (i + 1 < text.size() && text[i + 1] == Section) {
        out += Section;
        // Both bytes are used up together, so the second "§" cannot start another escape: "§§!"
        // gives "§!", not a line break.
        i += 2;
      } else {
        i += 1;
      }
    } else if (c == '\'' && i + 1 < text.size() && text[i + 1] == '\'') {
      // Pairs are taken from the left, so three quotes in a row give two.
      out += '\'';
      i += 2;
    } else {
      out += c;
      i += 1;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Plain text clean-ups

std::string SanitizeName(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool lastBlank = true;  // drops the leading blanks with the runs
  for (const char c : text) {
    if (c == ' ') {
      // Writes only the first blank of a run. A run at the end still leaves one blank, which is
      // removed after the loop.
      if (!lastBlank) out += ' ';
      lastBlank = true;
      continue;
    }
    lastBlank = false;
    out += (c == '&' || c == '<' || c == '=' || c == '>' || c == '?') ? '_' : c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string ShortenMiddle(const std::string& text, int n) {
  // The sign is tested before the cast, which would turn a negative n into a huge number and let
  // every text through whole.
  if (n >= 0 && text.size() <= static_cast<std::size_t>(n)) return text;
  // The text is longer than n here, so the tail is never longer than the text and the subtraction
  // below cannot wrap. For n up to 4 the tail is 0, and substr at the very end gives an empty
  // text.
  const std::size_t tail = n > 4 ? static_cast<std::size_t>(n - 4) : 0;
  return text.substr(0, 3) + "..." + text.substr(text.size() - tail);
}

std::string TrimBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  // Only an empty or all-blank text ends here; past this point the search from the back must find
  // something too.
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string TrimTrailingCrLf(const std::string& text) {
  const std::size_t last = text.find_last_not_of(" \r\n");
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string DoubleQuotes(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out;
}

void ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement) {
  if (pattern.empty() || text.find(pattern) == std::string::npos) return;
  const std::size_t p = pattern.size();

  // Repeating from the start finds the leftmost occurrence each time. Because
  // all occurrences have the same length, the leftmost one is also the first
  // to be complete when the text is read character by character; so the text
  // is read once into `out`, and each replacement is pushed back in front of
  // the unread rest, where it is read again. That gives the repeat-from-start
  // result without rescanning the start.
  //
  // A replacement that holds the pattern would never end; some others make
  // the text grow without bound ("ab" -> "bbaa" doubles the b's on every
  // round). Those are replaced in one pass: the replacement goes straight to
  // `out` and is not searched again (`barrier`).
  bool onePass = replacement.find(pattern) != std::string::npos;
  // A replacement shorter than the pattern shrinks the text every round and so ends by itself; its
  // budget is as good as endless. Any other gets four rounds per character plus 256: a text of 36
  // characters may take 400 rounds before the one-pass mode sets in.
  std::size_t budget = replacement.size() < p ? std::numeric_limits<std::size_t>::max()
                                              : 4 * (text.size() + 64);

  std::string out;
  out.reserve(text.size());
  // Taking from the back is cheap, and a newer replacement appended there is read before what is
  // left of an older one, which is the right text order.
  std::string pending;  // re-read replacements, reversed (read from the back)
  std::size_t next = 0;
  // Characters of `out` before this position can no longer be part of a match; it stays 0 until
  // the one-pass mode begins.
  std::size_t barrier = 0;
  for (;;) {
    if (!pending.empty()) {
      out += pending.back();
      pending.pop_back();
    } else if (next < text.size()) {
      out += text[next++];
    } else {
      break;
    }
    // The size test keeps the compare inside `out` and wholly behind the barrier. The
    // last-character test is a cheap way to turn down most positions.
    if (out.size() < barrier + p || out.back() != pattern.back() ||
        out.compare(out.size() - p, p, pattern) != 0)
      continue;
    // What stays in `out` can begin the next match. Removing "ab" from "aabb" leaves "a" after the
    // third character, and the last "b" then completes a second "ab".
    out.resize(out.size() - p);
    // The switch is for good. Characters still in `pending` are read first and searched like the
    // rest of the text.
    if (budget == 0) onePass = true;
    if (onePass) {
      out += replacement;
      barrier = out.size();
    } else {
      --budget;
      pending.append(replacement.rbegin(), replacement.rend());
    }
  }
  // The caller's text is exchanged only now, because the loop reads from it up to its end.
  text = std::move(out);
}

std::string DropControlChars(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Without the cast, a signed char would make bytes 128-255 negative, and they would be dropped
  // as control characters.
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 32) out += c;
  return out;
}

std::string TypographicText(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"')
      c = '\x94';
    else if (c == '\'')
      c = '\x92';
    else if (u < 32 || u == 127 || c == '#' || c == '$' || c == '%' || c == '&' || c == '<' ||
             c == '>')
      c = ' ';
  }
  return out;
}

std::string AlnumOrBlank(const std::string& text) { return mapChars(text, isAsciiAlnum, ' '); }

std::string AlnumOrUnderscore(const std::string& text) {
  return mapChars(text, isAsciiAlnum, '_');
}

std::string SafeFileChars(const std::string& text) {
  return mapChars(
      text,
      [](unsigned char c) { return c > 32 && c != '<' && c != '=' && c != '>' && c != '?' && c != 127; },
      '_');
}

std::string SafeLinkedFileChars(const std::string& text) {
  // strchr also finds the terminator when asked for a zero byte, but SafeFileChars has already
  // turned those into "_".
  std::string safe = mapChars(SafeFileChars(text), [](unsigned char c) { return !std::strchr("\"#%'/:\\", c); }, '_');
  if (!safe.empty() && safe[0] == '.') safe[0] = '_';
  return safe;
}

bool HasBadNameChar(const std::string& text) {
  if (text.empty()) return false;
  // A digit is refused only in front, so it needs its own test: "1a" is bad, "a1" is not.
  if (isAsciiDigit(static_cast<unsigned char>(text[0]))) return true;
  for (const char c : text)
    if (!isAsciiAlnum(static_cast<unsigned char>(c)) && c != '_') return true;
  return false;
}

std::string StripBraceTag(const std::string& text) {
  if (text.empty() || text[0] != '{') return text;
  const std::size_t close = text.find('}');
  return close == std::string::npos ? text : text.substr(close + 1);
}

int FindExtInTable(const std::string& fileName, const std::array<std::string_view, 7>& table) {
  // Looks for the last dot or path separator, whichever comes later, so the dot in "a.b/c" is not
  // taken for the start of an extension.
  const std::size_t dot = fileName.find_last_of(".\\/:");
  if (dot == std::string::npos || fileName[dot] != '.') return 7;
  std::string ext = fileName.substr(dot);
  // Only "a"-"z" are raised and the compare is exact, so the table's entries must be in upper case
  // to be found.
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i] == ext) return static_cast<int>(i);
  return 7;
}

bool IsMissingFont(const std::string&) { return false; }

bool IsNotInteger(const std::string& text) {
  if (text.empty()) return true;
  for (const char c : text)
    if (!isAsciiDigit(static_cast<unsigned char>(c)) && c != '-') return true;
  return false;
}

// Collects the digits and signs first and judges them afterwards: "1.250" gives 1250, while "5-3"
// gives the default, as a sign may only come first.
int StrToIntDigits(const std::string& text, int defaultValue) {
  std::string kept;
  for (const char c : text)
    if (isAsciiDigit(static_cast<unsigned char>(c)) || c == '-') kept += c;
  const bool negative = !kept.empty() && kept[0] == '-';
  const std::size_t start = negative ? 1 : 0;
  // Nothing was kept, or only a sign.
  if (kept.size() == start) return defaultValue;
  long long value = 0;
  for (std::size_t i = start; i < kept.size(); ++i) {
    if (kept[i] == '-') return defaultValue;
    value = value * 10 + (kept[i] - '0');
    // The bound is one above the largest int, so that -2147483648 still gets through. Testing
    // after each digit also keeps the 64-bit value from overflowing, however long the text is.
    if (value > 2147483648LL) return defaultValue;
  }
  if (negative) value = -value;
  // Catches the one value the loop lets through that is too large without a sign: 2147483648.
  if (value > std::numeric_limits<int>::max()) return defaultValue;
  return static_cast<int>(value);
}

bool IsValidEmail(const std::string& text) {
  if (text.size() < 8 || text.find(' ') != std::string::npos) return false;
  const std::size_t at = text.find('@');
  if (at == std::string::npos || at < 1) return false;
  const std::string domain = text.substr(at + 1);
  const std::size_t lastDot = domain.rfind('.');
  if (lastDot == std::string::npos || lastDot < 2) return false;
  if (domain.find("..") != std::string::npos) return false;
  return text.back() != '.';
}

// ---------------------------------------------------------------------------
// Hexadecimal and colours

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

char HexDigitUpper(int value) {
  if (value < 0 || value > 15) return '0';
  return "0123456789ABCDEF"[value];
}

char HexDigitLower(int value) {
  if (value < 0 || value > 15) return 'X';
  return "0123456789abcdef"[value];
}

bool IsNotHexCode(const std::string& text) {
  for (std::size_t i = 1; i < text.size(); ++i)
    if (!isHexDigit(static_cast<unsigned char>(text[i]))) return true;
  return false;
}

namespace {

// Colour from six hex digits RRGGBB; `digit(i)` gives the i-th character.
template <typename Digit>
std::uint32_t colorFromDigits(Digit digit) {
  std::uint32_t color = 0;
  for (int component = 0; component < 3; ++component) {
    const std::uint32_t value =
        HexDigitValue(digit(2 * component)) * 16 + HexDigitValue(digit(2 * component + 1));
    // The first pair of digits lands in the lowest byte, so "FF8000" gives 0x0080FF.
    color |= value << (8 * component);
  }
  return color;
}

// The first `count` characters of a zero-terminated buffer, with '\0' for
// every position at or after the terminator.
std::string leadingChars(const char* buffer, std::size_t count) {
  std::string chars(count, '\0');
  // Stops at the terminator because the memory behind it may not belong to the buffer. The zeros
  // left in place count as digit 0 in HexDigitValue.
  for (std::size_t i = 0; i < count && buffer[i] != '\0'; ++i) chars[i] = buffer[i];
  return chars;
}

}  // namespace

std::uint32_t HtmlToColor(const std::string& text) {
  // Index 6 is the highest one read below.
  if (text.size() < 7) return 0;
  return colorFromDigits([&](int i) { return text[1 + i]; });
}

std::uint32_t HexToColor(const char* buffer) {
  if (buffer == nullptr) return 0;
  const std::string digits = leadingChars(buffer, 6);
  return colorFromDigits([&](int i) { return digits[i]; });
}

// The reverse of colorFromDigits: 0x0080FF gives "FF8000". Bits 24-31 are ignored.
std::string ColorToHex(std::uint32_t color) {
  std::string out;
  for (int component = 0; component < 3; ++component) {
    const int value = (color >> (8 * component)) & 0xFF;
    out += HexDigitUpper(value >> 4);
    out += HexDigitUpper(value & 0x0F);
  }
  return out;
}

std::string IntToHexLower(std::uint32_t value, int n) {
  if (n < 1) return {};
  std::string out(static_cast<std::size_t>(n), '0');
  // Fills from the right and stops once the value is used up, leaving the zeros in front: 0x1F
  // gives "001f" for n = 4 and "f" for n = 1.
  for (int i = n - 1; i >= 0 && value != 0; --i) {
    out[i] = HexDigitLower(value & 0x0F);
    value >>= 4;
  }
  return out;
}

std::uint32_t ParseHex8(const char* buffer) {
  if (buffer == nullptr) return 0;
  if (*buffer == '$') ++buffer;
  const std::string digits = leadingChars(buffer, 8);
  std::uint32_t value = 0;
  // Always shifts eight times, so a short text is filled up with zeros on the right: "$1F" gives
  // 0x1F000000, not 0x1F.
  for (const char c : digits) value = (value << 4) | static_cast<std::uint32_t>(HexDigitValue(c));
  return value;
}

// The text "$0200000a" gives kind 2 and index 10.
std::uint32_t ParseObjectRef(const char* buffer, int& kind, int& index) {
  const std::uint32_t value = ParseHex8(buffer);
  kind = static_cast<int>(value >> 24);
  index = static_cast<int>(value & 0xFFFFFF);
  return value;
}

void WriteObjectRef(char* buffer, int kind, int index) {
  if (buffer == nullptr) return;
  if (*buffer == '$') ++buffer;
  // The index must lie within 0 and 0xFFFFFF, or it changes the kind's bits. Of the kind only the
  // low eight bits survive the shift.
  const std::uint32_t value =
      (static_cast<std::uint32_t>(kind) << 24) + static_cast<std::uint32_t>(index);
  const std::string digits = IntToHexLower(value, 8);
  std::memcpy(buffer, digits.data(), 8);
}

// ---------------------------------------------------------------------------
// Zero-terminated buffers

const char* ScanChar(const char* buffer, char c) {
  if (buffer == nullptr) return nullptr;
  for (;; ++buffer) {
    // Tested before the terminator, which is what lets a search for '\0' succeed.
    if (*buffer == c) return buffer;
    if (*buffer == '\0') return nullptr;
  }
}

const char* ScanCharN(const char* buffer, char c, int n) {
  if (buffer == nullptr || n <= 0) return nullptr;
  for (int i = 0; i < n; ++i) {
    if (buffer[i] == c) return buffer + i;
    if (buffer[i] == '\0') return nullptr;
  }
  return buffer + n;
}

const char* ScanTextN(const char* buffer, const char* pattern, int n) {
  if (buffer == nullptr || pattern == nullptr || n <= 0) return nullptr;
  if (*pattern == '\0') return buffer;
  // Only the start of a match is bound by n; its end may lie beyond. Looking for "cd" in "abcd"
  // with n = 3 finds it at index 2.
  for (int i = 0; i < n && buffer[i] != '\0'; ++i) {
    // The terminator of the buffer never equals a pattern character, so the
    // comparison stops there at the latest.
    int k = 0;
    while (pattern[k] != '\0' && buffer[i + k] == pattern[k]) ++k;
    if (pattern[k] == '\0') return buffer + i;
  }
  return nullptr;
}

int CompareBytesN(const char* a, const char* b, int n) {
  if (n <= 0 || a == b) return 0;
  // A nil buffer sorts before any other.
  if (a == nullptr || b == nullptr) return a == nullptr ? -1 : 1;
  // memcmp does not stop at a terminator, so both buffers must hold n readable bytes. Only the
  // sign of its result has a meaning, hence the reduction below.
  const int r = std::memcmp(a, b, static_cast<std::size_t>(n));
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int ParseIntN(const char* buffer, int n) {
  if (buffer == nullptr || n <= 0) return 0;
  int i = 0;
  const bool negative = buffer[0] == '-';
  if (negative) i = 1;
  // No checks on the characters, as the markup reader has already found the
  // value's end. A number past what an int holds is held at its end of the
  // range, never wrapped round to a small or opposite one.
  constexpr std::int64_t limit = std::int64_t{1} << 31;
  // Held at the limit after every digit, the value times ten always fits in 64 bits, whatever the
  // number of digits.
  std::int64_t value = 0;
  for (; i < n && buffer[i] != '\0'; ++i)
    value = std::clamp<std::int64_t>(value * 10 + (static_cast<unsigned char>(buffer[i]) - '0'), -limit, limit);
  // The limit is one above the largest int, so "-2147483648" comes out exactly, while the same
  // digits without a sign are brought down to 2147483647 below.
  if (negative) value = -value;
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// ---------------------------------------------------------------------------
// Font style bits

int StyleToBits(FontStyles styles) { return static_cast<int>(styles.toInt()) & 0x0F; }

FontStyles StylesOfBits(int bits) { return FontStyles::fromInt(static_cast<FontStyles::Int>(bits & 0x0F)); }

// QFont counts every weight above medium as bold, so a semi-bold font sets the bold bit too.
int StyleToBits(const QFont& font) {
  FontStyles styles;
  styles.setFlag(FontStyle::Bold, font.bold());
  styles.setFlag(FontStyle::Italic, font.italic());
  styles.setFlag(FontStyle::Underline, font.underline());
  styles.setFlag(FontStyle::StrikeOut, font.strikeOut());
  return StyleToBits(styles);
}

// Bits from 16 up keep their value in target: bits 1 merged into 0x36 give 0x31.
int MergeStyleBits(int bits, int target) { return (target & ~0x0F) | (bits & 0x0F); }

// For 3 and 6 the result is 5: bold and underline differ, italic is set in both.
int DiffStyleBits(int a, int b) { return (a ^ b) & 0x0F; }

std::string StyleText(int bits) {
  std::string out;
  // Each word brings its own blank, so the result can stand directly before more text. Underline
  // and strike-out add nothing.
  if (bits & 2) out += "Italico ";
  if (bits & 1) out += "Grassetto ";
  return out;
}

// ---------------------------------------------------------------------------
// URL encoding

std::string UrlEncodeFormBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // A "%" is not in the list, so escapes already in the text pass through unchanged.
    if (c == Cr || c == Lf || c == '&' || c == '=')
      appendPercentHex(out, static_cast<unsigned char>(c));
    else
      out += c;
  }
  return out;
}

std::string UrlEncodeAll(const std::string& text) {
  static constexpr std::string_view Unreserved = "!$'()*-.@_";
  std::string out;
  // Three characters per byte is the worst case, so the string never has to grow.
  out.reserve(text.size() * 3);
  for (const char c : text) {
    // Works byte by byte: a blank becomes "%20", and "+" becomes "%2b".
    const auto u = static_cast<unsigned char>(c);
    if (isAsciiAlnum(u) || Unreserved.find(c) != std::string_view::npos)
      out += c;
    else
      appendPercentHex(out, u);
  }
  return out;
}
