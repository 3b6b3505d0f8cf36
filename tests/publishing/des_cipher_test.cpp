#include "publishing/des_cipher.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TDES::Block block(std::uint64_t value) {
  TDES::Block b{};
  for (int i = 7; i >= 0; --i, value >>= 8) b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
  return b;
}

} // namespace

// Known answers: the classic worked example, and rows of the standard's
// validation tables (variable plaintext, variable key, permutation and
// substitution tests).
TEST(DesCipher, MatchesTheKnownAnswers) {
  struct Case {
    const char* name;
    std::uint64_t key, plain, cipher;
  };
  const Case cases[] = {
      {"worked example", 0x133457799BBCDFF1, 0x0123456789ABCDEF, 0x85E813540F0AB405},
      {"zero result", 0x0E329232EA6D0D73, 0x8787878787878787, 0x0000000000000000},
      {"variable plaintext 1", 0x0101010101010101, 0x8000000000000000, 0x95F8A5E5DD31D900},
      {"variable plaintext 64", 0x0101010101010101, 0x0000000000000001, 0x166B40B44ABA4BD6},
      {"variable key 1", 0x8001010101010101, 0x0000000000000000, 0x95A8D72813DAA94D},
      {"permutation", 0x1046913489980131, 0x0000000000000000, 0x88D55E54F54C97B4},
      {"substitution", 0x7CA110454A1A6E57, 0x01A1D6D039776742, 0x690F5B0D9A26939B},
  };
  for (const Case& c : cases) {
    const TDES des(block(c.key));
    EXPECT_EQ(des.EncryptBlock(block(c.plain)), block(c.cipher)) << c.name;
    EXPECT_EQ(des.DecryptBlock(block(c.cipher)), block(c.plain)) << c.name;
  }
}

// ECB: each block on its own, so two equal blocks give two equal blocks; a
// text that is not whole blocks is refused.
TEST(DesCipher, EcbEnciphersEachBlockAlone) {
  const TDES des(block(0x133457799BBCDFF1));
  const std::string twice = "\x01\x23\x45\x67\x89\xAB\xCD\xEF\x01\x23\x45\x67\x89\xAB\xCD\xEF";
  const std::string cipher = des.EncryptECB(twice);
  ASSERT_EQ(cipher.size(), 16u);
  EXPECT_EQ(cipher.substr(0, 8), "\x85\xE8\x13\x54\x0F\x0A\xB4\x05");
  EXPECT_EQ(cipher.substr(8), cipher.substr(0, 8));
  EXPECT_EQ(des.DecryptECB(cipher), twice);
  EXPECT_THROW(des.EncryptECB("1234567"), std::invalid_argument);
  EXPECT_EQ(des.EncryptECB(""), "");
}
