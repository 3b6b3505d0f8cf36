/*
 * Pins how bytes are spelled as letters from A to P, and the MD5 digest spelled that way once its
 * zero bytes have been replaced by 1.
 */
#include "foundation/letter_digest.h"

#include <gtest/gtest.h>

TEST(LetterDigest, BytesToLettersLowNibbleFirst) {
  // Each half byte counts up from A, so 0x1F gives P for its low half, then B for its high half.
  const char bytes[] = {'\x00', '\x1F', '\xF0', '\xAB'};
  EXPECT_EQ(BytesToLetters(bytes, 4), "AAPBAPLK");
  EXPECT_EQ(BytesToLetters(bytes, 0), "");
}

TEST(LetterDigest, NonZeroBytesOnlyWithinN) {
  char bytes[] = {'\x00', 'a', '\x00', '\x00'};
  // With n = 3 the fourth byte stays zero.
  NonZeroBytes(bytes, 3);
  EXPECT_EQ(std::string(bytes, 4), std::string("\x01" "a\x01\x00", 4));
}

TEST(LetterDigest, Md5Letters) {
  // MD5("") = d41d8cd98f00b204e9800998ecf8427e; its zero byte counts as 1.
  EXPECT_EQ(Md5Letters("", 16), "ENNBMIJNPIBACLEAJOAIJAIJMOIPCEOH");
  // MD5("segreto") = 525d5d4f0cfb94d045c48971aa1aa974.
  EXPECT_EQ(Md5Letters("segreto", 16), "CFNFNFPEMALPEJANFEEMJIBHKKKBJKEH");
  // The number counts digest bytes, and each gives two letters.
  EXPECT_EQ(Md5Letters("segreto", 3), "CFNFNF");
  EXPECT_EQ(Md5Letters("segreto", 40).size(), 32u);  // the digest has 16 bytes
  EXPECT_EQ(Md5Letters("segreto", 0), "");
}

TEST(LetterDigest, LettersAreAToP) {
  const std::string texts[] = {"a", "password", std::string(1000, '\xE9'), std::string("\0\0", 2)};
  for (const std::string& text : texts) {
    const std::string letters = Md5Letters(text, 16);
    ASSERT_EQ(letters.size(), 32u);
    for (const char c : letters) EXPECT_TRUE(c >= 'A' && c <= 'P') << text;
  }
}
