#pragma once
// The DES block cipher (FIPS 46) in ECB mode: each 8-byte block of the text
// is enciphered on its own with the same 8-byte key. The server extension's
// password change sends the new password enciphered this way; the key's
// parity bits are ignored, as the standard says.

#include <array>
#include <cstdint>
#include <string>

class TDES {
 public:
  using Block = std::array<std::uint8_t, 8>;

  explicit TDES(const Block& key);

  Block EncryptBlock(const Block& plain) const;
  Block DecryptBlock(const Block& cipher) const;

  // The text's length must be a multiple of 8; a shorter last block is
  // refused (std::invalid_argument) rather than padded in a way the server
  // would not expect.
  std::string EncryptECB(const std::string& text) const;
  std::string DecryptECB(const std::string& text) const;

 private:
  std::uint64_t crypt(std::uint64_t block, bool decrypt) const;

  std::array<std::uint64_t, 16> subkeys_{};  // 48 bits each
};
