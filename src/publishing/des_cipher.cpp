/*
 * Enciphers and deciphers 8-byte blocks with DES, working on 64-bit words whose top bit is the
 * standard's bit 1. The constructor expands the key into sixteen 48-bit subkeys, and everything
 * after it only reads them. Each block is packed into a word, run through crypt and unpacked
 * again; the two directions share crypt and differ only in the order of the subkeys. The string
 * methods cut their text into blocks and pass each one through the single-block methods, with no
 * state carried from block to block.
 */
#include "publishing/des_cipher.h"

#include <stdexcept>

namespace {

// The tables of the standard, bit positions counted from 1 at the most
// significant bit of the input.
constexpr std::uint8_t InitialPermutation[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4, 62, 54, 46, 38, 30, 22,
    14, 6,  64, 56, 48, 40, 32, 24, 16, 8, 57, 49, 41, 33, 25, 17, 9,  1,  59, 51, 43, 35,
    27, 19, 11, 3,  61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
// The inverse of InitialPermutation: that table sends input bit 58 to place 1, and entry 58 here
// is 1, which sends it back. The two must stay a pair, or deciphering no longer undoes
// enciphering.
constexpr std::uint8_t FinalPermutation[64] = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31, 38, 6, 46, 14, 54, 22,
    62, 30, 37, 5, 45, 13, 53, 21, 61, 29, 36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11,
    51, 19, 59, 27, 34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9, 49, 17, 57, 25};
// Widens 32 bits to 48 by giving each group of four its neighbours' edge bits, wrapping at the
// ends: the first six are 32, 1 to 5, the next 4 to 9.
constexpr std::uint8_t Expansion[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                                        12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                                        22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
constexpr std::uint8_t RoundPermutation[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                                               2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
// No multiple of 8 appears here, which is how the parity bits drop out. The first 28 entries fill
// c, the last 28 fill d.
constexpr std::uint8_t PermutedChoice1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                                              10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                                              63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                                              14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
constexpr std::uint8_t PermutedChoice2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                                              26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                                              51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
// The shifts add up to 28, the width of each key half, so after round 16 both halves are back
// where they began.
constexpr std::uint8_t Shifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
// Each box is four rows of 16 stored one after the other, so an entry is found at row * 16 +
// column.
constexpr std::uint8_t SBoxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7, 0, 15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5,  3,  8,  4,  1,  14, 8,  13, 6, 2, 11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2,  4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3, 4,  9,  7,  2,  13, 12, 0, 5,  10, 3,  13, 4,  7,  15, 2,
     8,  14, 12, 0,  1,  10, 6, 9,  11, 5,  0,  14, 7,  11, 10, 4, 13, 1,  5,  8,  12, 6,
     9,  3,  2,  15, 13, 8,  10, 1, 3,  15, 4,  2,  11, 6,  7, 12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6,  3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,  13, 7,  0,  9,  3,  4,
     6,  10, 2,  8,  5,  14, 12, 11, 15, 1,  13, 6,  4,  9,  8,  15, 3,  0,  11, 1,  2,  12,
     5,  10, 14, 7,  1,  10, 13, 0,  6,  9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3,  0,  6,  9,  10, 1,  2, 8, 5,  11, 12, 4,  15, 13, 8,  11, 5,  6,  15,
     0,  3,  4,  7,  2,  12, 1,  10, 14, 9, 10, 6,  9,  0,  12, 11, 7,  13, 15, 1,  3,  14,
     5,  2,  8,  4,  3,  15, 0,  6,  10, 1, 13, 8,  9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5,  0,  15, 10, 3,  9,  8,  6,  4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0,  14, 11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11, 10, 15, 4,  2,  7,  12,
     9,  5,  6,  1,  13, 14, 0,  11, 3,  8,  9,  14, 15, 5,  2,  8,  12, 3,  7,  0,  4,  10,
     1,  13, 11, 6,  4,  3,  2,  12, 9,  5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0,  8,  13, 3,  12, 9, 7,  5,  10, 6, 1,  13, 0,  11, 7,  4,  9,
     1,  10, 14, 3,  5,  12, 2,  15, 8,  6,  1, 4,  11, 13, 12, 3, 7,  14, 10, 15, 6,  8,
     0,  5,  9,  2,  6,  11, 13, 8,  1,  4,  10, 7, 9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2,  8,  4,  6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,  1,  15, 13, 8,  10, 3,
     7,  4,  12, 5,  6,  11, 0,  14, 9,  2,  7,  11, 4,  1,  9,  12, 14, 2,  0,  6,  10, 13,
     15, 3,  5,  8,  2,  1,  14, 7,  4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11}};

// Picks bits of an inBits-wide value by the table (positions from 1 at the
// top bit) into a value as wide as the table.
template <std::size_t N>
std::uint64_t permute(std::uint64_t in, int inBits, const std::uint8_t (&table)[N]) {
  std::uint64_t out = 0;
  // Table entries must lie in 1 to inBits, or the shift is out of range. With inBits 64, position
  // 1 shifts by 63 and position 64 by 0.
  for (std::size_t i = 0; i < N; ++i) out = (out << 1) | ((in >> (inBits - table[i])) & 1u);
  return out;
}

std::uint64_t toWord(const TDES::Block& block) {
  std::uint64_t word = 0;
  // The first byte ends up in the top eight bits, the bit order the tables count in.
  for (std::uint8_t byte : block) word = (word << 8) | byte;
  return word;
}

TDES::Block toBlock(std::uint64_t word) {
  TDES::Block block{};
  // Runs from the last byte to the first, since the low byte of the word is the block's last; the
  // exact reverse of toWord.
  for (int i = 7; i >= 0; --i) {
    block[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(word & 0xFF);
    word >>= 8;
  }
  return block;
}

std::uint32_t roundFunction(std::uint32_t right, std::uint64_t subkey) {
  const std::uint64_t mixed = permute(right, 32, Expansion) ^ subkey;
  std::uint32_t substituted = 0;
  for (int box = 0; box < 8; ++box) {
    // Box 0 takes the top six of the 48 bits (shift 42), box 7 the lowest six (shift 0).
    const auto six = static_cast<unsigned>((mixed >> (42 - 6 * box)) & 0x3F);
    // The two outer bits choose the row and the four inner ones the column: six = 100101 in binary
    // gives row 3, column 2, so box 0 yields entry 50, which is 8.
    const unsigned row = ((six & 0x20) >> 4) | (six & 1);
    const unsigned column = (six >> 1) & 0xF;
    substituted = (substituted << 4) | SBoxes[box][row * 16 + column];
  }
  return static_cast<std::uint32_t>(permute(substituted, 32, RoundPermutation));
}

} // namespace

TDES::TDES(const Block& key) {
  const std::uint64_t chosen = permute(toWord(key), 64, PermutedChoice1);
  std::uint32_t c = static_cast<std::uint32_t>(chosen >> 28) & 0x0FFFFFFF;
  std::uint32_t d = static_cast<std::uint32_t>(chosen) & 0x0FFFFFFF;
  for (int round = 0; round < 16; ++round) {
    for (int s = 0; s < Shifts[round]; ++s) {
      // Rotates within 28 bits: the shift by 27 brings the top bit round to the bottom, and the
      // mask drops the bit pushed past the width. The halves carry over from round to round, so
      // the shifts accumulate.
      c = ((c << 1) | (c >> 27)) & 0x0FFFFFFF;
      d = ((d << 1) | (d >> 27)) & 0x0FFFFFFF;
    }
    subkeys_[static_cast<std::size_t>(round)] =
        permute((static_cast<std::uint64_t>(c) << 28) | d, 56, PermutedChoice2);
  }
}

std::uint64_t TDES::crypt(std::uint64_t block, bool decrypt) const {
  const std::uint64_t permuted = permute(block, 64, InitialPermutation);
  std::uint32_t left = static_cast<std::uint32_t>(permuted >> 32);
  std::uint32_t right = static_cast<std::uint32_t>(permuted);
  for (int round = 0; round < 16; ++round) {
    // Deciphering takes the subkeys from last to first; the rounds themselves are the same.
    const std::uint64_t subkey = subkeys_[static_cast<std::size_t>(decrypt ? 15 - round : round)];
    // The right half passes on unchanged and only the left is altered by XOR, so the round can be
    // undone without roundFunction being invertible.
    const std::uint32_t next = left ^ roundFunction(right, subkey);
    left = right;
    right = next;
  }
  // The halves are swapped once more after the last round.
  return permute((static_cast<std::uint64_t>(right) << 32) | left, 64, FinalPermutation);
}

TDES::Block TDES::EncryptBlock(const Block& plain) const { return toBlock(crypt(toWord(plain), false)); }
TDES::Block TDES::DecryptBlock(const Block& cipher) const { return toBlock(crypt(toWord(cipher), true)); }

namespace {

template <typename F>
std::string eachBlock(const std::string& text, F&& f) {
  // Checked before any block is handled, so no partial result is made. An empty text passes and
  // gives an empty result.
  if (text.size() % 8 != 0) throw std::invalid_argument("DES in ECB mode needs whole 8-byte blocks");
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); at += 8) {
    TDES::Block block{};
    for (std::size_t i = 0; i < 8; ++i) block[i] = static_cast<std::uint8_t>(text[at + i]);
    for (std::uint8_t byte : f(block)) out.push_back(static_cast<char>(byte));
  }
  return out;
}

} // namespace

std::string TDES::EncryptECB(const std::string& text) const {
  return eachBlock(text, [this](const Block& b) { return EncryptBlock(b); });
}

std::string TDES::DecryptECB(const std::string& text) const {
  return eachBlock(text, [this](const Block& b) { return DecryptBlock(b); });
}
