#pragma once
// A fixed block of bytes read and written field by field, little-endian: the
// records of document objects and the document header. Fields that would run
// past the end read as 0 (or empty) and are not written; the byte order itself
// is that of foundation/little_endian.h.

#include "foundation/little_endian.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

template <std::size_t N>
class FixedBytes {
 public:
  static constexpr int Size = static_cast<int>(N);

  void fill(std::uint8_t value) { bytes_.fill(value); }
  void fill(int offset, int count, std::uint8_t value) {
    if (!fits(offset, count)) return;
    std::memset(bytes_.data() + offset, value, static_cast<std::size_t>(count));
  }

  std::uint8_t u8(int offset) const { return fits(offset, 1) ? bytes_[offset] : 0; }
  void setU8(int offset, std::uint8_t v) {
    if (fits(offset, 1)) bytes_[offset] = v;
  }

  std::int16_t i16(int offset) const { return static_cast<std::int16_t>(u16(offset)); }
  std::uint16_t u16(int offset) const {
    return fits(offset, 2) ? le::load16(bytes_.data() + offset) : 0;
  }
  void setI16(int offset, std::int16_t v) { setU16(offset, static_cast<std::uint16_t>(v)); }
  void setU16(int offset, std::uint16_t v) {
    if (fits(offset, 2)) le::store16(bytes_.data() + offset, v);
  }

  std::int32_t i32(int offset) const {
    return fits(offset, 4) ? static_cast<std::int32_t>(le::load32(bytes_.data() + offset)) : 0;
  }
  void setI32(int offset, std::int32_t value) {
    if (fits(offset, 4)) le::store32(bytes_.data() + offset, static_cast<std::uint32_t>(value));
  }

  // string[capacity]: the length byte (never taken beyond the capacity nor the
  // end of the block) and that many characters.
  std::string str(int offset, int capacity) const { return std::string(view(offset, capacity)); }
  // The same characters where they stand in the block.
  std::string_view view(int offset, int capacity) const {
    if (!fits(offset, 1)) return {};
    int len = bytes_[offset];
    if (len > capacity) len = capacity;
    if (offset + 1 + len > Size) len = Size - offset - 1;
    return std::string_view(reinterpret_cast<const char*>(bytes_.data() + offset + 1), static_cast<std::size_t>(len));
  }
  // Stores at most capacity characters; the bytes after them keep what they held.
  void setStr(int offset, int capacity, std::string_view value) {
    if (!fits(offset, 1)) return;
    std::size_t len = value.size();
    if (len > static_cast<std::size_t>(capacity)) len = static_cast<std::size_t>(capacity);
    if (len > 255) len = 255;
    if (offset + 1 + static_cast<int>(len) > Size) len = static_cast<std::size_t>(Size - offset - 1);
    bytes_[offset] = static_cast<std::uint8_t>(len);
    std::memcpy(bytes_.data() + offset + 1, value.data(), len);
  }

  const std::uint8_t* data() const { return bytes_.data(); }
  std::uint8_t* data() { return bytes_.data(); }
  bool operator==(const FixedBytes& other) const { return bytes_ == other.bytes_; }

 private:
  static constexpr bool fits(int offset, int count) { return offset >= 0 && count >= 0 && offset + count <= Size; }
  std::array<std::uint8_t, N> bytes_{};
};
