#pragma once
// Small text routines every layer shares. A "text" is an 8-bit string in the
// document's code page (one byte, one character); a "buffer" is a pointer into
// a zero-terminated character array. None of these routines keeps state.

#include <QFlags>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class QFont;

// ---------------------------------------------------------------------------
// One-line texts
//
// A multi-line text stored on one line: CR LF, a lone CR and a lone LF each
// become "§!", "§" (0xA7) becomes "§§" and "'" becomes "''". Decoding gives CR
// LF for "§!", "§" for "§§" and "'" for "''"; a single "'" stays, and a "§"
// followed by anything else is dropped.

std::string EncodeOneLine(const std::string& text);
std::string DecodeOneLine(const std::string& text);

// ---------------------------------------------------------------------------
// Plain text clean-ups ("blank" means the space character 32 only)

// Leading blanks dropped, runs of blanks reduced to one, "&<=>?" turned into
// "_", trailing blanks dropped.
std::string SanitizeName(const std::string& text);
// The text when it has at most n characters; otherwise its first 3
// characters, "..." and its last n - 4 characters.
std::string ShortenMiddle(const std::string& text, int n);
std::string TrimBlanks(const std::string& text);
// Trailing CR, LF and blanks dropped.
std::string TrimTrailingCrLf(const std::string& text);
// Every double-quote character doubled.
std::string DoubleQuotes(const std::string& text);
// Replaces the first occurrence of pattern again and again, looking from the
// start after each replacement, until none is left (so "  " -> " " collapses
// every run of blanks). An empty pattern does nothing. When the replacement
// contains the pattern, or replacing keeps creating new occurrences far beyond
// what the text held, the (remaining) text is replaced in one left-to-right
// pass instead, so the routine always ends.
void ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement);
// Every character below 32 dropped.
std::string DropControlChars(const std::string& text);
// '"' becomes 0x94 and "'" 0x92; characters 0-31, "#$%&<>" and 127 become a
// blank; everything else, 128-255 included, stays.
std::string TypographicText(const std::string& text);
// ASCII letters and digits stay, every other character becomes a blank.
std::string AlnumOrBlank(const std::string& text);
// ASCII letters and digits stay, every other character becomes "_".
std::string AlnumOrUnderscore(const std::string& text);
// Characters 0-32, "<=>?" and 127 become "_"; all others stay.
std::string SafeFileChars(const std::string& text);
// As SafeFileChars, and what a relative link to the file would take for
// something else becomes "_" too: a fragment ("#"), an escape ("%"), a
// scheme (":"), a folder ("/", "\\"), the end of a quoted text or script
// string ("\"", "'"); a leading "." (a hidden file) likewise.
std::string SafeLinkedFileChars(const std::string& text);
// True when a character is not an ASCII letter, digit or "_", or the text
// starts with a digit; false for an empty text.
bool HasBadNameChar(const std::string& text);
// For a text that starts with "{", everything after the first "}" (the whole
// text when there is no "}"); otherwise the text.
std::string StripBraceTag(const std::string& text);
// The index 0-6 of the file's upper-cased extension (dot included, e.g.
// ".JPG") in the table; 7 when absent. A name without an extension is never
// found, not even when the table has empty entries.
int FindExtInTable(const std::string& fileName, const std::array<std::string_view, 7>& table);
// Always false: the font matcher draws a stand-in for any font a document
// names. (Callers that got true would substitute "Arial".)
bool IsMissingFont(const std::string& fontName);
// True when the text is empty or holds a character other than "0"-"9" and "-".
bool IsNotInteger(const std::string& text);
// The decimal number made of the text's digits and "-" signs (every other
// character skipped); defaultValue when that is no valid 32-bit number.
int StrToIntDigits(const std::string& text, int defaultValue);
// The program's rough e-mail address check: at least 8 characters, the first
// "@" not first, no blank, in the part after that "@" a "." at its third
// character or later and no "..", and no "." at the end.
bool IsValidEmail(const std::string& text);

// ---------------------------------------------------------------------------
// Hexadecimal and colours. A colour value has red in the low byte, green in
// the second and blue in the third; its text form is RRGGBB.

// 0-15 for "0"-"9", "A"-"F", "a"-"f"; 0 for any other character.
int HexDigitValue(char c);
// True for "0"-"9", "A"-"F", "a"-"f" (in any locale).
bool IsHexDigit(char c);
// "0"-"9", "A"-"F"; "0" for any other value.
char HexDigitUpper(int value);
// "0"-"9", "a"-"f"; "X" for any other value.
char HexDigitLower(int value);
// True when a character from the second one on is not a hex digit (the first,
// a "#", is not looked at); false for texts shorter than 2.
bool IsNotHexCode(const std::string& text);
// The colour of "#RRGGBB" (the six characters after the first); 0 for a text
// shorter than 7. Non-hex characters count as 0.
std::uint32_t HtmlToColor(const std::string& text);
// The colour of the six characters RRGGBB at the buffer. Reading stops at a
// terminator (missing digits count as 0); a nil buffer gives 0.
std::uint32_t HexToColor(const char* buffer);
// RRGGBB in upper case, without "#".
std::string ColorToHex(std::uint32_t color);
// Exactly n lower-case hex digits of value, higher digits dropped (leading
// zeros when n > 8); empty for n < 1.
std::string IntToHexLower(std::uint32_t value, int n);
// The value of the eight characters after an optional "$"; non-hex
// characters count as 0. Reading stops at a terminator (the missing digits
// count as 0); a nil buffer gives 0.
std::uint32_t ParseHex8(const char* buffer);
// ParseHex8; kind = bits 24-31, index = bits 0-23. Returns the whole value.
std::uint32_t ParseObjectRef(const char* buffer, int& kind, int& index);
// Writes the eight lower-case hex digits of kind * 2^24 + index over the
// buffer (after its "$" when it starts with one); no terminator is written.
// The caller's buffer holds those characters. A nil buffer does nothing.
void WriteObjectRef(char* buffer, int kind, int index);

// ---------------------------------------------------------------------------
// Zero-terminated buffers

// The first occurrence of c; nullptr when the terminator comes first or the
// buffer is nil. Searching for '\0' finds the terminator.
const char* ScanChar(const char* buffer, char c);
// Like ScanChar within the first n characters: nullptr for n <= 0, a nil
// buffer or a terminator met first; buffer + n when the n characters hold no
// match.
const char* ScanCharN(const char* buffer, char c, int n);
// The first occurrence of the zero-terminated pattern that starts within the
// first n characters; nullptr when there is none or n <= 0. An empty pattern
// gives the buffer itself. Never reads past the buffer's terminator.
const char* ScanTextN(const char* buffer, const char* pattern, int n);
// -1, 0 or 1 at the first difference of n bytes compared as unsigned numbers.
int CompareBytesN(const char* a, const char* b, int n);
// The signed decimal number of the n characters (an optional leading "-",
// then digits; other characters are not checked). 0 for n <= 0 or a lone
// "-". Stops early at a terminator. A number past the range of an int is
// held at the range's end.
int ParseIntN(const char* buffer, int n);

inline char* ScanChar(char* buffer, char c) {
  return const_cast<char*>(ScanChar(static_cast<const char*>(buffer), c));
}
inline char* ScanCharN(char* buffer, char c, int n) {
  return const_cast<char*>(ScanCharN(static_cast<const char*>(buffer), c, n));
}
inline char* ScanTextN(char* buffer, const char* pattern, int n) {
  return const_cast<char*>(ScanTextN(static_cast<const char*>(buffer), pattern, n));
}

// ---------------------------------------------------------------------------
// Font style bits: 1 bold, 2 italic, 4 underline, 8 strike-out, the bits the
// markup stores in its "y" attribute.

enum class FontStyle : std::uint8_t { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
Q_DECLARE_FLAGS(FontStyles, FontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(FontStyles)

int StyleToBits(FontStyles styles);
// The style set of the bits 1, 2, 4 and 8 (other bits are no style).
FontStyles StylesOfBits(int bits);
// The style bits of a font's bold, italic, underline and strike-out.
int StyleToBits(const QFont& font);
// target with its bits 1, 2, 4 and 8 replaced by those of bits.
int MergeStyleBits(int bits, int target);
// The style bits in which a and b differ.
int DiffStyleBits(int a, int b);
// "Italico " when bit 2 is set, then "Grassetto " when bit 1 is set.
std::string StyleText(int bits);

// ---------------------------------------------------------------------------
// URL encoding (two lower-case hex digits after "%")

// CR, LF, "&" and "=" encoded; everything else as it is.
std::string UrlEncodeFormBreaks(const std::string& text);
// Everything encoded except ASCII letters, digits and ! $ ' ( ) * - . @ _
std::string UrlEncodeAll(const std::string& text);
