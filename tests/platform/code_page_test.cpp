#include "platform/code_page.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(CodePage, EveryByteRoundTripsInEveryCodePage) {
  std::string all(256, '\0');
  for (int b = 0; b < 256; ++b) all[b] = static_cast<char>(b);
  for (int cp = 1250; cp <= 1258; ++cp) {
    bool lossy = false;
    EXPECT_EQ(fromUnicode(toUnicode(all, cp), cp, &lossy), all) << cp;
    EXPECT_FALSE(lossy) << cp;
  }
}

TEST(CodePage, KnownCharacters) {
  struct Case { int cp; unsigned char byte; char16_t unicode; };
  const Case cases[] = {
      {1252, 0x80, u'\u20AC'},  // euro
      {1252, 0xE8, u'\u00E8'},  // è
      {1252, 0x92, u'\u2019'},  // right single quotation mark
      {1252, 0x81, u'\u0081'},  // undefined byte keeps its value
      {1250, 0x8A, u'\u0160'},  // Š
      {1251, 0xC0, u'\u0410'},  // Cyrillic A
      {1253, 0xC1, u'\u0391'},  // Greek Alpha
  };
  for (const auto& c : cases) {
    EXPECT_EQ(byteToChar(c.byte, c.cp).unicode(), c.unicode) << c.cp << " " << int(c.byte);
    EXPECT_EQ(charToByte(QChar(c.unicode), c.cp), c.byte) << c.cp;
  }
}

TEST(CodePage, UnrepresentableCharacterBecomesQuestionMarkAndIsReported) {
  bool lossy = false;
  EXPECT_EQ(fromUnicode(QString::fromUtf8("a\u0416b"), 1252, &lossy), "a?b");
  EXPECT_TRUE(lossy);
  lossy = false;
  EXPECT_EQ(fromUnicode(QString::fromUtf8("perché"), 1252, &lossy), "perch\xE9");
  EXPECT_FALSE(lossy);
}

// Text pasted from other programs: accents written as combining marks, and
// characters beyond 16 bits (emoji).
TEST(CodePage, PastedTextKeepsWhatTheCodePageHolds) {
  struct Case {
    const char* utf8;
    int cp;
    const char* bytes;
    bool lossy;
  } cases[] = {
      {"cafe\u0301", 1252, "caf\xE9", false},
      {"E\u0300 vero", 1252, "\xC8 vero", false},
      {"\u03B1\u0301\u03BB\u03C6\u03B1", 1253, "\xDC\xEB\xF6\xE1", false},
      {"a\U0001F600b", 1252, "a?b", true},
      {"\U0001F600\u20AC", 1252, "?\x80", true},
      {"x\u0301", 1252, "x?", true},
      {"a\u0301 \u0416", 1252, "\xE1 ?", true},
  };
  for (const Case& c : cases) {
    bool lossy = false;
    EXPECT_EQ(fromUnicode(QString::fromUtf8(c.utf8), c.cp, &lossy), c.bytes) << c.utf8;
    EXPECT_EQ(lossy, c.lossy) << c.utf8;
  }
  // Code page 1258 holds combining accents of its own: they stay as they are.
  bool lossy = false;
  EXPECT_EQ(fromUnicode(QString::fromUtf8("a\u0301"), 1258, &lossy), "a\xEC");
  EXPECT_FALSE(lossy);
}

TEST(CodePage, CharsetsAndCodePages) {
  EXPECT_EQ(codePageForCharset(0), 1252);
  EXPECT_EQ(codePageForCharset(204), 1251);
  EXPECT_EQ(charsetForCodePage(1250), 238);
  EXPECT_EQ(charsetForCodePage(1252), 0);
  EXPECT_EQ(toUnicode("\xE0", 9999), QString::fromUtf8("à"));  // unknown code page reads as 1252
}
