#pragma once
// Named fields of a fixed block of bytes (an object's record, the document
// header): each field is listed once, as a constant of one of the types
// below, and every path that reads or writes it goes through that constant.
// The bytes are a bounds-checked block (FixedBytes, ObjectRecord), so a field
// past the end reads 0 and is never written. Values outside a field's range
// are clamped, never wrapped.

#include <cstdint>
#include <string>
#include <string_view>

// A byte.
struct ByteField {
  int offset;
  template <class Bytes>
  int Get(const Bytes& bytes) const { return bytes.u8(offset); }
  template <class Bytes>
  void Set(Bytes& bytes, int value) const {
    bytes.setU8(offset, static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value));
  }
};

// A byte that holds the stored value of an enumeration over bytes (a
// special link's subtype or target mode): read as it stands, values without
// a name included.
template <class Enum>
struct EnumByteField {
  int offset;
  template <class Bytes>
  Enum Get(const Bytes& bytes) const { return static_cast<Enum>(bytes.u8(offset)); }
  template <class Bytes>
  void Set(Bytes& bytes, Enum value) const { bytes.setU8(offset, static_cast<std::uint8_t>(value)); }
};

// A byte read as a flag (on when not 0) and written as 1 or 0.
struct FlagField {
  int offset;
  template <class Bytes>
  bool Get(const Bytes& bytes) const { return bytes.u8(offset) != 0; }
  template <class Bytes>
  void Set(Bytes& bytes, bool on) const { bytes.setU8(offset, on ? 1 : 0); }
};

// A signed 16-bit field.
struct Int16Field {
  int offset;
  template <class Bytes>
  int Get(const Bytes& bytes) const { return bytes.i16(offset); }
  template <class Bytes>
  void Set(Bytes& bytes, int value) const {
    bytes.setI16(offset, static_cast<std::int16_t>(value < -32768 ? -32768 : value > 32767 ? 32767 : value));
  }
};

// An unsigned 16-bit field.
struct Uint16Field {
  int offset;
  template <class Bytes>
  int Get(const Bytes& bytes) const { return bytes.u16(offset); }
  template <class Bytes>
  void Set(Bytes& bytes, int value) const {
    bytes.setU16(offset, static_cast<std::uint16_t>(value < 0 ? 0 : value > 65535 ? 65535 : value));
  }
};

struct Int32Field {
  int offset;
  template <class Bytes>
  std::int32_t Get(const Bytes& bytes) const { return bytes.i32(offset); }
  template <class Bytes>
  void Set(Bytes& bytes, std::int32_t value) const { bytes.setI32(offset, value); }
};

// An int32 colour: 0x00BBGGRR. A colour is written masked to 24 bits; a
// stored system colour reads back as it is.
struct ColorField {
  int offset;
  template <class Bytes>
  std::uint32_t Get(const Bytes& bytes) const { return static_cast<std::uint32_t>(bytes.i32(offset)); }
  template <class Bytes>
  void Set(Bytes& bytes, std::uint32_t value) const {
    bytes.setI32(offset, static_cast<std::int32_t>(value & 0xFFFFFF));
  }
};

// A short string (string[capacity]: a length byte and the characters), as
// bytes in the document's code page, cut to its capacity.
struct StringField {
  int offset;
  int capacity;
  template <class Bytes>
  std::string Get(const Bytes& bytes) const { return bytes.str(offset, capacity); }
  template <class Bytes>
  void Set(Bytes& bytes, std::string_view value) const { bytes.setStr(offset, capacity, value.substr(0, capacity)); }
};
