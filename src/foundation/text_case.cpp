/*
 * Folds and compares 8-bit text byte by byte, in two ways. The ASCII functions work by arithmetic
 * on the letter ranges; the code page functions look each byte up in a 256-entry table for its
 * page. Such a table is built on the first request for its page and then kept for the life of the
 * program, with concurrent first callers waiting for the one that builds it. Both foldings map one
 * byte to one byte, so lengths never change.
 */
#include "foundation/text_case.h"

#include "platform/code_page.h"

#include <array>
#include <mutex>

namespace {

constexpr int FirstCodePage = 1250;
// Sizes the table arrays, whose slot is the page number less 1250, so 1252 uses slot 2. Each page
// that isSupportedCodePage accepts must lie in this range, or the slot would fall outside the
// arrays.
constexpr int CodePageCount = 9;  // 1250..1258

using FoldTable = std::array<unsigned char, 256>;

FoldTable lowerTable(int codePage) {
  FoldTable table{};
  for (int b = 0; b < 256; ++b) {
    const QChar lower = platform::byteToChar(static_cast<unsigned char>(b), codePage).toLower();
    // A negative result means that the page has no byte for the lower-case character, and the byte
    // then folds to itself. In 1252, 0xC4 goes through its character to the lower-case one and
    // comes back as 0xE4.
    const int back = platform::charToByte(lower, codePage);
    table[static_cast<std::size_t>(b)] = static_cast<unsigned char>(back >= 0 ? back : b);
  }
  return table;
}

const FoldTable& lowerTableOf(int codePage) {
  // Built once for each code page, when it is first asked for: after that a
  // look-up. (Building one reads the code page's conversion module.)
  static std::array<FoldTable, CodePageCount> tables;
  static std::array<std::once_flag, CodePageCount> built;
  // The page is replaced before the slot is computed, so an unsupported page shares the default
  // page's table and flag instead of getting its own.
  if (!platform::isSupportedCodePage(codePage)) codePage = platform::DefaultCodePage;
  const auto slot = static_cast<std::size_t>(codePage - FirstCodePage);
  std::call_once(built[slot], [&] { tables[slot] = lowerTable(codePage); });
  return tables[slot];
}

using LetterTable = std::array<bool, 256>;

const LetterTable& letterTableOf(int codePage) {
  static std::array<LetterTable, CodePageCount> tables;
  static std::array<std::once_flag, CodePageCount> built;
  if (!platform::isSupportedCodePage(codePage)) codePage = platform::DefaultCodePage;
  const auto slot = static_cast<std::size_t>(codePage - FirstCodePage);
  std::call_once(built[slot], [&] {
    // The lower half is decided by the plain ASCII ranges; only bytes from 128 up are converted
    // through the code page.
    for (int b = 0; b < 256; ++b)
      tables[slot][static_cast<std::size_t>(b)] =
          b < 128 ? (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')
                  : platform::byteToChar(static_cast<unsigned char>(b), codePage).isLetter();
  });
  return tables[slot];
}

} // namespace

bool IsCodePageLetter(char c, int codePage) {
  // char may be signed, and without the cast a byte such as 0xE4 would become a negative number
  // and index far outside the table.
  return letterTableOf(codePage)[static_cast<unsigned char>(c)];
}

// Bytes above 127 pass unchanged whether char is signed or not, as either reading falls outside
// the letter range.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string AsciiLowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

std::string AsciiUppered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

bool SameAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

bool StartsWithAsciiNoCase(std::string_view text, std::string_view prefix) {
  // The length test keeps a text shorter than the prefix from matching; an empty prefix matches
  // any text.
  return text.size() >= prefix.size() && SameAsciiNoCase(text.substr(0, prefix.size()), prefix);
}

char CodePageLower(char c, int codePage) {
  return static_cast<char>(lowerTableOf(codePage)[static_cast<unsigned char>(c)]);
}

std::string CodePageLowered(std::string_view text, int codePage) {
  // The table is fetched once for the whole text, which spares the page check and the once-flag
  // for each byte.
  const FoldTable& table = lowerTableOf(codePage);
  std::string out(text);
  for (char& c : out) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
  return out;
}

bool SameTextNoCase(std::string_view a, std::string_view b, int codePage) {
  // Since folding keeps the length, texts of different lengths cannot be equal, and the loop can
  // index both with one counter.
  if (a.size() != b.size()) return false;
  const FoldTable& table = lowerTableOf(codePage);
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (table[static_cast<unsigned char>(a[i])] != table[static_cast<unsigned char>(b[i])]) return false;
  }
  return true;
}

