/*
 * Checks the text helpers that work on bytes: one-line encoding, clean-ups, replacement,
 * hexadecimal and colour forms, object references, bounded buffer scans, style bits and URL
 * encoding. Most tests run a table of inputs through one routine and print the row's name or input
 * when it fails. Where a routine takes a raw pointer, several tests hand it a heap block of the
 * exact size, so that a read past the terminator is caught under AddressSanitizer. Encoders with a
 * matching decoder are also run there and back. The tests share no state and can run in any order.
 */
#include "foundation/text_utils.h"

#include <QFont>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>

namespace {

// A heap copy of exactly the text and its terminator, so that AddressSanitizer
// reports any read past the terminator.
std::unique_ptr<char[]> exactBuffer(const std::string& text) {
  // The extra byte holds the terminator. A stack array or a std::string's own buffer could have
  // spare room behind the text, which would hide an overrun.
  auto buffer = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
  return buffer;
}

// One row for a decoding table; the name is printed on failure, since inputs with bytes such as
// 0xA7 read badly in a log.
struct TextCase {
  const char* name;
  std::string input;
  std::string expected;
};

}  // namespace

// ---------------------------------------------------------------------------
// One-line texts

TEST(OneLineText, EncodesAndDecodesBack) {
  // The literal is split after \xA7 because a hex escape takes in as many hex digits as follow,
  // and "c" is one. The apostrophe and the 0xA7 byte are doubled, and the line break becomes 0xA7
  // and "!".
  const std::string text = "a'b\xA7" "c\r\nd";
  EXPECT_EQ(EncodeOneLine(text), "a''b\xA7\xA7" "c\xA7!d");
  EXPECT_EQ(DecodeOneLine(EncodeOneLine(text)), text);
}

// The encoding has one mark for a break, so the kind of break is lost: CR, LF and CR LF all come
// back as CR LF. The pair LF CR is in the wrong order and counts as two breaks.
TEST(OneLineText, LoneBreaksComeBackAsCrLf) {
  EXPECT_EQ(EncodeOneLine("a\rb\nc\n\rd"), "a\xA7!b\xA7!c\xA7!\xA7!d");
  EXPECT_EQ(DecodeOneLine(EncodeOneLine("a\rb\nc")), "a\r\nb\r\nc");
}

TEST(OneLineText, DecodesOddSequences) {
  // Decoding runs from left to right and uses up pairs as it meets them. Three apostrophes are one
  // pair and one left over, giving two; in a doubled 0xA7 followed by "!", the pair is taken
  // first, so the "!" stays a plain character and makes no break.
  const TextCase cases[] = {
      {"single apostrophe stays", "it's", "it's"},
      {"three apostrophes", "'''", "''"},
      {"section before other char dropped", "a\xA7x", "ax"},
      {"section before apostrophe pair", "\xA7''", "'"},
      {"section at end dropped", "ab\xA7", "ab"},
      {"escaped section then bang", "\xA7\xA7!", "\xA7!"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeOneLine(c.input), c.expected) << c.name;
}

// ---------------------------------------------------------------------------
// Clean-ups

TEST(TextCleanUps, Table) {
  struct Case {
    const char* name;
    // The routines share one signature, so a single table can drive them all; one with another
    // signature needs its own test.
    std::string (*routine)(const std::string&);
    std::string input;
    std::string expected;
  };
  // SanitizeName trims, joins runs of blanks and then turns & < > = ? into underscores one for
  // one, so ">=?" ends as three. The range row for SafeFileChars gives its length of 14 because
  // the text starts with a zero byte, which would otherwise end it at once. TypographicText leaves
  // bytes from 0x80 up alone, but blanks out 0x7F.
  const Case cases[] = {
      {"SanitizeName", SanitizeName, "   my  page & <one>=? ", "my page _ _one___"},
      {"SanitizeName blanks only", SanitizeName, "    ", ""},
      {"TrimBlanks", TrimBlanks, "  a b  ", "a b"},
      {"TrimBlanks keeps tabs", TrimBlanks, "\ta \t", "\ta \t"},
      {"TrimTrailingCrLf", TrimTrailingCrLf, " a\r\nb \r\n \n", " a\r\nb"},
      {"TrimTrailingCrLf all", TrimTrailingCrLf, "\r\n ", ""},
      {"DoubleQuotes", DoubleQuotes, "say \"hi\"", "say \"\"hi\"\""},
      {"DropControlChars", DropControlChars, "a\tb\x01\x1F\x7F\xE9", "ab\x7F\xE9"},
      {"TypographicText", TypographicText, "\"a'b#$%&<>\x7F\x01\xE9\x80",
       "\x94" "a\x92" "b        \xE9\x80"},
      {"AlnumOrBlank", AlnumOrBlank, "a-b \xE9" "1Z", "a b  1Z"},
      {"AlnumOrUnderscore", AlnumOrUnderscore, "a-b \xE9" "1Z", "a_b__1Z"},
      {"SafeFileChars", SafeFileChars, "a b?c", "a_b_c"},
      {"SafeFileChars ranges", SafeFileChars, std::string("\0\x1F !;<=>?@~\x7F\x80\xFF", 14),
       "___!;____@~_\x80\xFF"},
      {"SafeLinkedFileChars", SafeLinkedFileChars, ".a#b%c'd\"e:f/g\\h i?.j\xE9", "_a_b_c_d_e_f_g_h_i_.j\xE9"},
      {"StripBraceTag", StripBraceTag, "{tag}Title", "Title"},
      {"StripBraceTag first close", StripBraceTag, "{a}b}c", "b}c"},
      {"StripBraceTag not leading", StripBraceTag, "Title {tag}", "Title {tag}"},
      {"StripBraceTag unclosed", StripBraceTag, "{Title", "{Title"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.routine(c.input), c.expected) << c.name;
}

TEST(TextCleanUps, ShortenMiddle) {
  EXPECT_EQ(ShortenMiddle("abcdef", 6), "abcdef");
  // A shortened text is the first 3 characters, three dots and the last n - 4. For n = 6 that is 3
  // + 3 + 2 = 8 characters, so a caller with a fixed width must allow for two more than it asked.
  EXPECT_EQ(ShortenMiddle("abcdefghij", 6), "abc...ij");  // n + 2 characters
  EXPECT_EQ(ShortenMiddle("C:\\long\\path\\to\\file.txt", 12), "C:\\...file.txt");
  EXPECT_EQ(ShortenMiddle("abcdef", 3), "abc...");  // no tail for n <= 4
}

TEST(TextCleanUps, NameChecks) {
  struct Case {
    std::string text;
    bool bad;
  };
  // An empty name passes, so callers that need a name must test for that themselves. A digit is
  // refused in first place but accepted later, and letters outside ASCII are refused.
  const Case cases[] = {{"", false},      {"name_1", false}, {"_x", false}, {"1abc", true},
                        {"a b", true},    {"a-b", true},     {"\xE9t\xE9", true}};
  for (const auto& c : cases) EXPECT_EQ(HasBadNameChar(c.text), c.bad) << c.text;
}

TEST(TextCleanUps, FindExtInTable) {
  // The answer for "not found" is the table's size, here 7, so it must be compared with the size
  // before it is used as an index.
  const std::array<std::string_view, 7> table = {".JPG", ".GIF", ".PNG", ".BMP", ".HTM", "", ""};
  EXPECT_EQ(FindExtInTable("pic.jpg", table), 0);
  EXPECT_EQ(FindExtInTable("dir.x/pic.Gif", table), 1);
  EXPECT_EQ(FindExtInTable("C:\\a.b\\page.htm", table), 4);
  EXPECT_EQ(FindExtInTable("pic.jpeg", table), 7);
  EXPECT_EQ(FindExtInTable("arch.tar.gif", table), 1);
  // An empty table entry is no match for a name without an extension.
  EXPECT_EQ(FindExtInTable("README", table), 7);
  // The dot belongs to the folder, not to the file name, so this name has no extension.
  EXPECT_EQ(FindExtInTable("dir.d/README", table), 7);
}

TEST(TextCleanUps, IsMissingFontNeverAnswersTrue) {
  EXPECT_FALSE(IsMissingFont("Arial"));
  EXPECT_FALSE(IsMissingFont("No Such Font Anywhere"));
  EXPECT_FALSE(IsMissingFont(""));
}

TEST(TextCleanUps, IntegerTexts) {
  EXPECT_TRUE(IsNotInteger(""));
  EXPECT_TRUE(IsNotInteger("12a"));
  EXPECT_TRUE(IsNotInteger(" 12"));
  EXPECT_FALSE(IsNotInteger("-12"));
  EXPECT_FALSE(IsNotInteger("1-2"));  // only the characters are looked at

  struct Case {
    std::string text;
    int expected;
  };
  // Digits and minus signs are collected, other characters are skipped, and the result is then
  // converted as a whole. "12a3" becomes 123, but "a-b-5" becomes "--5", which is no number and
  // gives the default 77. Values outside the range of an int also give the default, unlike
  // ParseIntN, which holds them at the limit.
  const Case cases[] = {
      {"12a3", 123},          {"size: -5px", -5},      {"", 77},
      {"abc", 77},            {"-", 77},               {"a-b-5", 77},
      {"5-", 77},             {"2147483647", INT_MAX}, {"2147483648", 77},
      {"-2147483648", INT_MIN}, {"99999999999999999999", 77},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToIntDigits(c.text, 77), c.expected) << c.text;
}

TEST(TextCleanUps, IsValidEmail) {
  struct Case {
    std::string text;
    bool valid;
  };
  // The check is a rough one on length and on the places of "@" and ".", not a parse of the
  // address.
  const Case cases[] = {
      {"ab@cd.com", true},       {"a@bcd.com", true},     {"x.y@mail.example.it", true},
      {"a@bc.de", false},        // shorter than 8
      {"@bcdef.gh", false},      // "@" first
      {"abcdefgh", false},       // no "@"
      {"ab@c.defgh", false},     // "." too early in the domain
      {"ab@cd..ef", false},      {"ab@cd.ef.", false},    {"a b@cd.ef", false},
      {"abc@defgh", false},      // no "." in the domain
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidEmail(c.text), c.valid) << c.text;
}

// ---------------------------------------------------------------------------
// ReplaceAll

TEST(ReplaceAll, RepeatsFromTheStart) {
  struct Case {
    const char* name;
    std::string text, pattern, replacement, expected;
  };
  // The search starts again after each replacement, so text made by one replacement can be matched
  // by the next. Five blanks shrink 5, 4, 3, 2, 1, where a single pass would leave three; "aab"
  // goes through "aba" to "baa".
  const Case cases[] = {
      {"collapses runs of blanks", "a     b  c", "  ", " ", "a b c"},
      {"replaces every occurrence", "!RefD/x/!RefD", "!RefD", "www.site.it", "www.site.it/x/www.site.it"},
      {"new occurrence made by a replacement", "aab", "ab", "b", "b"},
      {"restarts for a same-length pair", "aab", "ab", "ba", "baa"},
      {"empty replacement", "xaxbx", "x", "", "ab"},
      {"empty pattern does nothing", "abc", "", "z", "abc"},
      {"no occurrence", "abc", "d", "e", "abc"},
  };
  for (const auto& c : cases) {
    // ReplaceAll changes its argument in place, so it works on a copy of the constant row.
    std::string text = c.text;
    ReplaceAll(text, c.pattern, c.replacement);
    EXPECT_EQ(text, c.expected) << c.name;
  }
}

TEST(ReplaceAll, EndsWhenTheReplacementHoldsThePattern) {
  std::string text = "a.b.c";
  // Starting again here would find the dots just written and go on without end, so such a pair is
  // replaced in one pass: two dots become four.
  ReplaceAll(text, ".", "..");
  EXPECT_EQ(text, "a..b..c");
  text = "xx";
  ReplaceAll(text, "x", "xx");
  EXPECT_EQ(text, "xxxx");
}

TEST(ReplaceAll, EndsWhenReplacementsKeepFeedingThemselves) {
  // Each "ab" -> "bbaa" makes a new "ab" to its left: repeated from the start
  // this doubles the text for every leading "a" and would never finish.
  // After a bounded number of rounds the rest is replaced in one pass.
  std::string text = std::string(40, 'a') + "b";
  ReplaceAll(text, "ab", "bbaa");
  // Each replacement adds two characters to the 41 at the start, so this limit allows at most 979
  // of them.
  EXPECT_LT(text.size(), 2000u);
  EXPECT_EQ(text.substr(0, 4), "bbbb");
}

// ---------------------------------------------------------------------------
// Hexadecimal and colours

TEST(Hex, Digits) {
  EXPECT_EQ(HexDigitValue('0'), 0);
  EXPECT_EQ(HexDigitValue('9'), 9);
  EXPECT_EQ(HexDigitValue('A'), 10);
  EXPECT_EQ(HexDigitValue('f'), 15);
  EXPECT_EQ(HexDigitValue('g'), 0);
  // A byte above 127 is negative where char is signed; it must count as 0 like any other non-hex
  // character.
  EXPECT_EQ(HexDigitValue('\xC1'), 0);
  EXPECT_EQ(HexDigitUpper(11), 'B');
  // Out of range, the upper-case routine answers '0' and the lower-case one 'X', so the two are
  // not interchangeable for bad values.
  EXPECT_EQ(HexDigitUpper(16), '0');
  EXPECT_EQ(HexDigitUpper(-1), '0');
  EXPECT_EQ(HexDigitLower(11), 'b');
  EXPECT_EQ(HexDigitLower(16), 'X');
  EXPECT_EQ(HexDigitLower(-1), 'X');
}

TEST(Hex, IsNotHexCode) {
  EXPECT_FALSE(IsNotHexCode("#12ab9F"));
  EXPECT_FALSE(IsNotHexCode("G12"));  // the first character is not looked at
  EXPECT_FALSE(IsNotHexCode("#"));
  // Texts without any digits pass too, so a false answer does not mean that a full colour is
  // there.
  EXPECT_FALSE(IsNotHexCode(""));
  EXPECT_TRUE(IsNotHexCode("#12g4"));
  EXPECT_TRUE(IsNotHexCode("# 1"));
}

TEST(Colors, TextForms) {
  EXPECT_EQ(HtmlToColor("#FF0000"), 255u);
  EXPECT_EQ(HtmlToColor("#00ff00"), 0xFF00u);
  // Colour values keep red in the low byte and blue in the third, the reverse of the HTML order:
  // 12, 34, 56 becomes 0x563412.
  EXPECT_EQ(HtmlToColor("#123456"), 0x563412u);
  EXPECT_EQ(HtmlToColor("#123456789"), 0x563412u);
  EXPECT_EQ(HtmlToColor("FF0000"), 0u);     // six characters: too short
  EXPECT_EQ(HtmlToColor("#GG00FF"), 0xFF0000u);  // non-hex digits count as 0
  EXPECT_EQ(ColorToHex(255), "FF0000");
  EXPECT_EQ(ColorToHex(0x00563412), "123456");
  EXPECT_EQ(ColorToHex(0xFF0A0B0C), "0C0B0A");  // the high byte is not part of the text
  EXPECT_EQ(HexToColor("FF8000 rest"), 0x0080FFu);
  EXPECT_EQ(HtmlToColor("#" + ColorToHex(0xABCDEF)), 0xABCDEFu);
}

TEST(Colors, HexToColorStopsAtTheTerminator) {
  const auto buffer = exactBuffer("FF");
  // Two digits fill red, and the missing green and blue count as 0.
  EXPECT_EQ(HexToColor(buffer.get()), 0xFFu);
  EXPECT_EQ(HexToColor(nullptr), 0u);
}

TEST(Hex, IntToHexLower) {
  // The width is exact: longer numbers lose their high digits and shorter ones gain zeros, even
  // beyond the eight digits of 32 bits.
  EXPECT_EQ(IntToHexLower(0x1234, 2), "34");
  EXPECT_EQ(IntToHexLower(0xAB, 4), "00ab");
  EXPECT_EQ(IntToHexLower(0xDEADBEEF, 8), "deadbeef");
  EXPECT_EQ(IntToHexLower(0x1F, 10), "000000001f");
  EXPECT_EQ(IntToHexLower(0, 1), "0");
  EXPECT_EQ(IntToHexLower(5, 0), "");
}

TEST(ObjectRefText, ParsesWithAndWithoutDollar) {
  for (const char* text : {"$05000012>", "05000012>"}) {
    // Starting from -1 shows that both results are really written. The top byte is the kind and
    // the lower 24 bits the index, so 05000012 gives 5 and 0x12, which is 18.
    int kind = -1, index = -1;
    EXPECT_EQ(ParseObjectRef(text, kind, index), 0x05000012u) << text;
    EXPECT_EQ(kind, 5) << text;
    EXPECT_EQ(index, 18) << text;
  }
  int kind = 0, index = 0;
  ParseObjectRef("FFffFFff", kind, index);
  EXPECT_EQ(kind, 255);
  EXPECT_EQ(index, 0xFFFFFF);
}

TEST(ObjectRefText, ParseHex8StopsAtTheTerminator) {
  const auto buffer = exactBuffer("$0512");
  // Digits fill the value from the top, so a text that ends early is read as if zeros followed:
  // 0512 gives 0x05120000, not 0x0512.
  EXPECT_EQ(ParseHex8(buffer.get()), 0x05120000u);
  EXPECT_EQ(ParseHex8("0z00000A"), 0xAu);  // non-hex characters count as 0
  EXPECT_EQ(ParseHex8(nullptr), 0u);
}

TEST(ObjectRefText, WritesOverTheDigitsOnly) {
  // An array rather than a pointer to a literal, because the digits are overwritten in place.
  // Eight characters must be there already; no terminator is written, so what follows them
  // survives.
  char withDollar[] = "<$XXXXXXXX>";
  WriteObjectRef(withDollar + 1, 0x6F, 0xABCD);
  EXPECT_STREQ(withDollar, "<$6f00abcd>");

  char plain[] = "XXXXXXXXyz";
  WriteObjectRef(plain, 0xFF, 1);
  EXPECT_STREQ(plain, "ff000001yz");

  int kind = 0, index = 0;
  ParseObjectRef(withDollar + 1, kind, index);
  EXPECT_EQ(kind, 0x6F);
  EXPECT_EQ(index, 0xABCD);

  WriteObjectRef(nullptr, 1, 1);  // nothing happens
}

// ---------------------------------------------------------------------------
// Zero-terminated buffers

TEST(Buffers, ScanChar) {
  const char* text = "abc";
  EXPECT_EQ(ScanChar(text, 'b'), text + 1);
  EXPECT_EQ(ScanChar(text, 'z'), nullptr);
  EXPECT_EQ(ScanChar(text, '\0'), text + 3);
  EXPECT_EQ(ScanChar(static_cast<const char*>(nullptr), 'a'), nullptr);
}

TEST(Buffers, ScanCharN) {
  const auto buffer = exactBuffer("abcdef");
  const char* text = buffer.get();
  EXPECT_EQ(ScanCharN(text, 'c', 6), text + 2);
  // A non-null answer is therefore no proof of a match: the caller has to check that the result
  // lies before text + n.
  EXPECT_EQ(ScanCharN(text, 'e', 3), text + 3);  // not within n: n characters on
  EXPECT_EQ(ScanCharN(text, 'z', 10), nullptr);  // terminator met first
  EXPECT_EQ(ScanCharN(text, '\0', 10), text + 6);
  EXPECT_EQ(ScanCharN(text, 'a', 0), nullptr);
  EXPECT_EQ(ScanCharN(static_cast<const char*>(nullptr), 'a', 3), nullptr);
}

TEST(Buffers, ScanTextN) {
  const auto buffer = exactBuffer("hello world");
  const char* text = buffer.get();
  EXPECT_EQ(ScanTextN(text, "world", 11), text + 6);
  // The limit applies to where the match starts, not where it ends: "world" starts at 6, so 7
  // finds it and 6 does not.
  EXPECT_EQ(ScanTextN(text, "world", 7), text + 6);  // starts within the first 7
  EXPECT_EQ(ScanTextN(text, "world", 6), nullptr);
  EXPECT_EQ(ScanTextN(text, "o", 100), text + 4);
  EXPECT_EQ(ScanTextN(text, "", 3), text);
  EXPECT_EQ(ScanTextN(text, "hello", 0), nullptr);
  EXPECT_EQ(ScanTextN(text, "worlds", 100), nullptr);  // the pattern runs past the end
  EXPECT_EQ(ScanTextN(text, "xyz", 100), nullptr);
}

TEST(Buffers, CompareBytesN) {
  EXPECT_EQ(CompareBytesN("abc", "abd", 3), -1);
  EXPECT_EQ(CompareBytesN("abc", "abd", 2), 0);
  // As signed bytes 0x80 would be -128 and sort below 1.
  EXPECT_EQ(CompareBytesN("\x80", "\x01", 1), 1);  // unsigned
  EXPECT_EQ(CompareBytesN("a\0b", "a\0a", 3), 1);   // terminators do not stop it
  EXPECT_EQ(CompareBytesN("x", "y", 0), 0);
}

TEST(Buffers, ParseIntN) {
  // The minus sign counts towards n, so four characters are needed for -123.
  EXPECT_EQ(ParseIntN("-123 rest", 4), -123);
  EXPECT_EQ(ParseIntN("42xyz", 2), 42);
  EXPECT_EQ(ParseIntN("-", 1), 0);
  EXPECT_EQ(ParseIntN("99", 0), 0);
  EXPECT_EQ(ParseIntN(nullptr, 3), 0);
  // Past the range of an int: held at its end, never wrapped.
  EXPECT_EQ(ParseIntN("2147483647", 10), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so the minimum cannot be
  // written directly as a negated int literal.
  EXPECT_EQ(ParseIntN("-2147483648", 11), -2147483647 - 1);
  EXPECT_EQ(ParseIntN("4294967296", 10), 2147483647);
  EXPECT_EQ(ParseIntN("-99999999999", 12), -2147483647 - 1);
  const auto buffer = exactBuffer("12");
  EXPECT_EQ(ParseIntN(buffer.get(), 12), 12);  // stops at the terminator
}

// ---------------------------------------------------------------------------
// Style bits

TEST(StyleBits, FromStylesAndFonts) {
  // Bold is 1, italic 2, underline 4 and strike-out 8, so bold with strike-out is 9 and italic
  // with underline 6.
  EXPECT_EQ(StyleToBits(FontStyle::Bold | FontStyle::StrikeOut), 9);
  EXPECT_EQ(StyleToBits(FontStyles()), 0);
  QFont font;
  font.setItalic(true);
  font.setUnderline(true);
  EXPECT_EQ(StyleToBits(font), 6);
}

TEST(StyleBits, MergeDiffAndText) {
  // The low four bits come from the first argument and the rest from the second: 5 from 0x05 and
  // F0 from 0xF2.
  EXPECT_EQ(MergeStyleBits(0x05, 0xF2), 0xF5);
  EXPECT_EQ(MergeStyleBits(0xF0, 0x1F), 0x10);  // only the four style bits move
  // The differing style bits are set, 3 xor 6 being 5; bits above the low four are ignored, as the
  // next line shows.
  EXPECT_EQ(DiffStyleBits(3, 6), 5);
  EXPECT_EQ(DiffStyleBits(0x13, 0x03), 0);
  // Italic is named before bold, each with a trailing blank; underline and strike-out add no text.
  EXPECT_EQ(StyleText(3), "Italico Grassetto ");
  EXPECT_EQ(StyleText(1), "Grassetto ");
  EXPECT_EQ(StyleText(2 | 4 | 8), "Italico ");
  EXPECT_EQ(StyleText(12), "");
}

// ---------------------------------------------------------------------------
// URL encoding

TEST(UrlEncoding, FormBreaksAndEverything) {
  // Just "=", "&", CR and LF are encoded. As "%" stays as it is, a text that already holds "%3d"
  // cannot be told from an encoded "=".
  EXPECT_EQ(UrlEncodeFormBreaks("a=b&c\r\nd e%"), "a%3db%26c%0d%0ad e%");
  EXPECT_EQ(UrlEncodeAll("aZ9 b/\xE9!$'()*-.@_~+%"), "aZ9%20b%2f%e9!$'()*-.@_%7e%2b%25");
  // The length is given because a zero byte would end the literal and leave an empty string.
  EXPECT_EQ(UrlEncodeAll(std::string("\0", 1)), "%00");
}
