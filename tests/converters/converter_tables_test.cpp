// What the converters' readers share: the constant tables, the default
// margin and the token splitter.

#include "converters/converter_tables.h"
#include "converters/split_tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pins the converters' shared constants and the token splitter to exact bytes. The script and
// alignment words are looked up by number, so their order in the tables matters as much as their
// spelling. The splitter runs over a table of cases, and each row's name appears in the message
// when it fails.
TEST(ConverterTables, WordsByValueSpecialCharactersAndHexDigits) {
  EXPECT_EQ(RtfScriptWords[0], "\\up0");
  EXPECT_EQ(RtfScriptWords[1], "\\dn6");
  EXPECT_EQ(RtfScriptWords[2], "\\up6");
  EXPECT_EQ(RtfAlignmentWords[0], "\\ql");
  EXPECT_EQ(RtfAlignmentWords[1], "\\qr");
  EXPECT_EQ(RtfAlignmentWords[2], "\\qc");
  EXPECT_EQ(RtfAlignmentWords[3], "\\qj");
  EXPECT_EQ(RtfHexDigits, "0123456789abcdef");

  // Punctuation comes out as single Windows-1252 bytes, the em and en spaces as one blank each,
  // and a tab as six blanks.
  const struct {
    const char* word;
    const char* text;
  } specials[] = {
      {"bullet", "\x95"},     {"emdash", "\x97"}, {"endash", "\x96"},    {"emspace", " "},      {"enspace", " "},
      {"ldblquote", "\x93"}, {"lquote", "\x91"}, {"rdblquote", "\x94"}, {"rquote", "\x92"},     {"tab", "      "},
  };
  for (const auto& row : specials) {
    const std::string_view* text = RtfSpecialCharText(row.word);
    // Ends the test on a null result, because the next line dereferences the pointer.
    ASSERT_NE(text, nullptr) << row.word;
    EXPECT_EQ(*text, row.text) << row.word;
  }
  EXPECT_EQ(RtfSpecialCharText("par"), nullptr);
  EXPECT_EQ(RtfSpecialCharText("Bullet"), nullptr) << "RTF words are case-sensitive";
}

TEST(ConverterTables, DefaultMarginIsThreeMillimetresInPixelsRoundedUpFromHalf) {
  // 3 mm at 96 pixels per inch is 11.34 pixels; + 0.5 gives 11.84, so 12.
  EXPECT_EQ(RtfDefaultMargin, 12);
}

// Each character of delimiters ends a token by itself: ";," splits "K one;two,three" into three
// tokens.
struct SplitCase {
  const char* name;
  std::string text;
  const char* delimiters;
  bool lower;
  std::vector<std::string> tokens;
};

// Blanks are dropped only in front of a token, so "a ;b" gives "a " and "b". Quotes have no
// special meaning: with a blank as delimiter, the quoted address of the first row is cut in two.
TEST(SplitTokens, TokensRunToTheDelimiterAfterBlanksAndControlCharacters) {
  const SplitCase cases[] = {
      {"a field instruction", "HYPERLINK \"http://x.it/a b\"", " ", false, {"HYPERLINK", "\"http://x.it/a", "b\""}},
      {"lowered", "Font-Family: Arial", ":", true, {"font-family", "arial"}},
      {"lowering leaves bytes above 127 alone", "\xC9T\xC9", ";", true, {"\xC9t\xC9"}},
      {"blanks and control characters before a token", " \t\r\n one;\x01two", ";", false, {"one", "two"}},
      {"trailing blanks stay", "a ;b", ";", false, {"a ", "b"}},
      {"empty tokens are left out", ";;a;;", ";", false, {"a"}},
      {"a letter above 127 starts a token", "\xE8" "cco;\xE0", ";", false, {"\xE8" "cco", "\xE0"}},
      {"several delimiters", "K one;two,three", ";,", false, {"K one", "two", "three"}},
      {"no delimiter", "  whole text ", "", false, {"whole text "}},
      {"only blanks", "   \t", ";", false, {}},
      {"nothing", "", ";", false, {}},
  };
  for (const SplitCase& row : cases) {
    // Starts with an old entry to show that the splitter replaces the list's contents, even when
    // the text holds no token.
    std::vector<std::string> list = {"left over"};
    SplitTokens(row.text, list, row.delimiters, row.lower);
    EXPECT_EQ(list, row.tokens) << row.name;
  }
}

} // namespace
