// Letter case without the C library's locale: ASCII folding for the program's
// own words, the document's code page for what the author wrote. Both answer
// the same under any locale of the process.

#include "foundation/text_case.h"
#include "test_support.h"

#include <gtest/gtest.h>


namespace {

void expectFoldings() {
  EXPECT_EQ(AsciiLowered("INDEX.Htm"), "index.htm");
  EXPECT_EQ(AsciiUppered("quorv"), "QUORV");
  EXPECT_TRUE(SameAsciiNoCase("FCharSet", "fcharset"));
  EXPECT_TRUE(StartsWithAsciiNoCase("MAILTO:io@qui.it", "mailto:"));
  EXPECT_FALSE(SameAsciiNoCase("\xC9T\xC0", "\xE9t\xE0"));  // ASCII folding leaves 128-255 alone

  EXPECT_TRUE(SameTextNoCase("Indice I", "INDICE i", 1252));
  EXPECT_TRUE(SameTextNoCase("\xC9T\xC0", "\xE9t\xE0", 1252));  // ÉTÀ, étà
  EXPECT_TRUE(SameTextNoCase("\x8A\x9F", "\x9A\xFF", 1252));     // Š Ÿ, š ÿ
  EXPECT_FALSE(SameTextNoCase("\xB5", "M", 1252));                // µ has no partner in 1252
  EXPECT_TRUE(SameTextNoCase("\xC0\xC1", "\xE0\xE1", 1251));     // Cyrillic А Б, а б
  EXPECT_FALSE(SameTextNoCase("\xC0", "\xE0\xE0", 1251));
  // Turkish documents: "I" and "i" still pair, as do Ş and ş.
  EXPECT_TRUE(SameTextNoCase("Ii", "iI", 1254));
  EXPECT_TRUE(SameTextNoCase("\xDE", "\xFE", 1254));
  EXPECT_EQ(CodePageLowered("ABC\xC9", 1252), "abc\xE9");
  EXPECT_EQ(CodePageLowered("ABC\xC9", 9999), "abc\xE9");  // an unknown code page folds as 1252
}

}  // namespace

TEST(TextCase, FoldsTheSameWhateverTheProcessLocale) {
  SCOPED_TRACE("process locale as started");
  expectFoldings();
}

// Under a Turkish locale the C library's toupper leaves "i" alone and tolower
// leaves "I" alone: names compared through it stopped matching.
TEST(TextCase, FoldsTheSameUnderATurkishLocale) {
  testing_support::ProcessLocale turkish("tr_TR.UTF-8");
  if (!turkish.active()) GTEST_SKIP() << "the tr_TR.UTF-8 locale is not installed (tools/setup generates it)";
  expectFoldings();
}

TEST(TextCase, LettersAreThoseOfTheCodePage) {
  struct Case {
    char c;
    int codePage;
    bool letter;
  };
  const Case cases[] = {
      {'a', 1252, true},     {'Z', 1252, true},     {'5', 1252, false},   {'-', 1252, false},
      {'\xE8', 1252, true},  // è
      {'\x8A', 1252, true},  // Š
      {'\xD7', 1252, false}, // ×
      {'\xF7', 1252, false}, // ÷
      {'\xAB', 1252, false}, // «
      {'\x81', 1252, false}, // undefined in 1252
      {'\xE0', 1251, true},  // Cyrillic а
      {'\xB9', 1251, false}, // №
      {'\xE0', 1253, true},  // Greek ΰ
      {'\xE8', 9999, true},  // an unknown code page reads as 1252
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsCodePageLetter(c.c, c.codePage), c.letter)
        << static_cast<int>(static_cast<unsigned char>(c.c)) << " in " << c.codePage;
}
