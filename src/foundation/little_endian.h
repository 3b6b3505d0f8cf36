#pragma once
// Little-endian integers: the byte order of every binary format the programs
// read and write (the document file, object copies, custom properties, the
// picture clipboard data, text fragments, picture headers). One reader and one
// writer for all of them:
//
// - ByteReader reads fields from bytes in memory, DeviceReader from a device
//   (a file, a buffer, a clipboard stream). Both weigh every field, and every
//   size read from the data, against what is left before they read or
//   allocate anything, and answer false (having read nothing) when it does not
//   fit. What they read is untrusted: they never read past the end.
// - AppendLE* add a field to bytes in memory, WriteLE* write one to a device,
//   PutLE32At rewrites one in place where it fits.
// - le::load* and le::store* are the byte order itself, for fixed layouts
//   whose offsets the caller has already checked (FixedBytes records).

#include <QByteArray>
#include <cstdint>

class QIODevice;

namespace le {

inline std::uint16_t load16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t load32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint16_t load16(const char* p) { return load16(reinterpret_cast<const unsigned char*>(p)); }
inline std::uint32_t load32(const char* p) { return load32(reinterpret_cast<const unsigned char*>(p)); }

inline void store16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
inline void store32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline void store32(char* p, std::uint32_t v) { store32(reinterpret_cast<unsigned char*>(p), v); }

} // namespace le

// Fields read one after another from bytes in memory (which the reader does
// not own: they must outlive it).
class ByteReader {
 public:
  ByteReader(const char* data, std::int64_t size, std::int64_t pos = 0);
  explicit ByteReader(const QByteArray& bytes, std::int64_t pos = 0)
      : ByteReader(bytes.constData(), bytes.size(), pos) {}

  std::int64_t pos() const { return pos_; }
  std::int64_t size() const { return size_; }
  std::int64_t remaining() const { return size_ - pos_; }
  // False (and the position unchanged) for a position outside the bytes.
  bool seek(std::int64_t pos);
  bool skip(std::int64_t count);

  bool u8(std::uint8_t& value);
  bool i16(std::int16_t& value);
  bool u16(std::uint16_t& value);
  bool i32(std::int32_t& value);
  bool u32(std::uint32_t& value);
  bool bytes(void* target, std::int64_t count);
  // A block of the given size (from the data, so untrusted): a negative size
  // or one beyond what is left fails without allocating.
  bool block(std::int64_t size, QByteArray& out);

 private:
  const char* data_;
  std::int64_t size_;
  std::int64_t pos_;
};

// Fields read one after another from a device, from its current position.
class DeviceReader {
 public:
  explicit DeviceReader(QIODevice& device) : device_(device) {}

  // What is left to read: the bytes after the position, or for a sequential
  // device the bytes available now.
  std::int64_t remaining() const;
  // Moves to an absolute position inside the device; false when it is outside.
  bool seek(std::int64_t pos);

  bool u8(std::uint8_t& value);
  bool i16(std::int16_t& value);
  bool i32(std::int32_t& value);
  bool u32(std::uint32_t& value);
  bool bytes(void* target, std::int64_t count);
  bool block(std::int64_t size, QByteArray& out);
  // The int32 at an absolute position (the device's position moves past it).
  bool i32At(std::int64_t pos, std::int32_t& value) { return seek(pos) && i32(value); }

 private:
  QIODevice& device_;
};

void AppendLE8(QByteArray& out, std::uint8_t value);
void AppendLE16(QByteArray& out, std::int16_t value);
void AppendLE32(QByteArray& out, std::int32_t value);
// True when the device took all the bytes.
bool WriteLE8(QIODevice& out, std::uint8_t value);
bool WriteLE16(QIODevice& out, std::int16_t value);
bool WriteLE32(QIODevice& out, std::int32_t value);
// Rewrites the int32 at `at`; false, and nothing written, when it does not fit.
bool PutLE32At(QByteArray& bytes, std::int64_t at, std::int32_t value);
// The int32 at `at` of the bytes, when it fits.
bool LE32At(const QByteArray& bytes, std::int64_t at, std::int32_t& value);
