/*
 * Moves little-endian integers between bytes and variables, checking the bounds before it reads or
 * patches. In both readers the fixed-width fields go through bytes(), so the range test and the
 * move of the position sit in one place. A multi-byte integer is assigned only after its bytes
 * have arrived, so a failed read leaves the caller's value as it was.
 */
#include "foundation/little_endian.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>

// --- ByteReader -----------------------------------------------------------------

ByteReader::ByteReader(const char* data, std::int64_t size, std::int64_t pos)
    : data_(data), size_(data ? std::max<std::int64_t>(0, size) : 0), pos_(std::clamp<std::int64_t>(pos, 0, size_)) {}

bool ByteReader::seek(std::int64_t pos) {
  if (pos < 0 || pos > size_) return false;
  pos_ = pos;
  return true;
}

bool ByteReader::skip(std::int64_t count) {
  if (count < 0 || count > remaining()) return false;
  pos_ += count;
  return true;
}

bool ByteReader::bytes(void* target, std::int64_t count) {
  // The count is compared with what is left, not added to pos_, so a huge count cannot overflow;
  // with 3 bytes left a count of 4 fails and pos_ stays.
  if (count < 0 || count > remaining()) return false;
  // data_ may be null when there are no bytes, and memcpy must not be given a null pointer even
  // for a count of 0.
  if (count > 0) std::memcpy(target, data_ + pos_, static_cast<std::size_t>(count));
  pos_ += count;
  return true;
}

bool ByteReader::u8(std::uint8_t& value) { return bytes(&value, 1); }

bool ByteReader::u16(std::uint16_t& value) {
  unsigned char b[2];
  if (!bytes(b, 2)) return false;
  value = le::load16(b);
  return true;
}

bool ByteReader::i16(std::int16_t& value) {
  std::uint16_t v = 0;
  if (!u16(v)) return false;
  // The bit pattern is kept: the bytes FE FF load as 0xFFFE and become -2.
  value = static_cast<std::int16_t>(v);
  return true;
}

bool ByteReader::u32(std::uint32_t& value) {
  unsigned char b[4];
  if (!bytes(b, 4)) return false;
  value = le::load32(b);
  return true;
}

bool ByteReader::i32(std::int32_t& value) {
  std::uint32_t v = 0;
  if (!u32(v)) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

bool ByteReader::block(std::int64_t size, QByteArray& out) {
  if (size < 0 || size > remaining()) return false;
  out = QByteArray(data_ + pos_, static_cast<qsizetype>(size));
  pos_ += size;
  return true;
}

// --- DeviceReader -----------------------------------------------------------------

std::int64_t DeviceReader::remaining() const {
  // A sequential device has no end to measure against, so the limit is what has arrived; a field
  // still on its way counts as not fitting.
  if (device_.isSequential()) return device_.bytesAvailable();
  return std::max<std::int64_t>(0, device_.size() - device_.pos());
}

bool DeviceReader::seek(std::int64_t pos) {
  if (pos < 0 || device_.isSequential() || pos > device_.size()) return false;
  return device_.seek(pos);
}

bool DeviceReader::bytes(void* target, std::int64_t count) {
  if (count < 0 || count > remaining()) return false;
  // A device may give fewer bytes than asked, or -1 on an error; only the full count passes.
  return device_.read(static_cast<char*>(target), count) == count;
}

bool DeviceReader::u8(std::uint8_t& value) { return bytes(&value, 1); }

bool DeviceReader::i16(std::int16_t& value) {
  unsigned char b[2];
  if (!bytes(b, 2)) return false;
  value = static_cast<std::int16_t>(le::load16(b));
  return true;
}

bool DeviceReader::u32(std::uint32_t& value) {
  unsigned char b[4];
  if (!bytes(b, 4)) return false;
  value = le::load32(b);
  return true;
}

bool DeviceReader::i32(std::int32_t& value) {
  std::uint32_t v = 0;
  if (!u32(v)) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

bool DeviceReader::block(std::int64_t size, QByteArray& out) {
  if (size < 0 || size > remaining()) return false;
  // out is replaced even when the read comes up short, so its content counts only on true.
  out = device_.read(size);
  return out.size() == size;
}

// --- writing ------------------------------------------------------------------------

void AppendLE8(QByteArray& out, std::uint8_t value) { out.append(static_cast<char>(value)); }

void AppendLE16(QByteArray& out, std::int16_t value) {
  unsigned char b[2];
  le::store16(b, static_cast<std::uint16_t>(value));
  out.append(reinterpret_cast<const char*>(b), 2);
}

void AppendLE32(QByteArray& out, std::int32_t value) {
  unsigned char b[4];
  le::store32(b, static_cast<std::uint32_t>(value));
  out.append(reinterpret_cast<const char*>(b), 4);
}

bool WriteLE8(QIODevice& out, std::uint8_t value) {
  const char b = static_cast<char>(value);
  return out.write(&b, 1) == 1;
}

bool WriteLE16(QIODevice& out, std::int16_t value) {
  unsigned char b[2];
  le::store16(b, static_cast<std::uint16_t>(value));
  return out.write(reinterpret_cast<const char*>(b), 2) == 2;
}

bool WriteLE32(QIODevice& out, std::int32_t value) {
  unsigned char b[4];
  le::store32(b, static_cast<std::uint32_t>(value));
  return out.write(reinterpret_cast<const char*>(b), 4) == 4;
}

bool PutLE32At(QByteArray& bytes, std::int64_t at, std::int32_t value) {
  // With fewer than 4 bytes the limit is negative, so every position fails; subtracting also keeps
  // a huge position from overflowing the test.
  if (at < 0 || at > bytes.size() - 4) return false;
  // data() detaches a shared array first, so other copies of it keep their old bytes.
  le::store32(bytes.data() + at, static_cast<std::uint32_t>(value));
  return true;
}

bool LE32At(const QByteArray& bytes, std::int64_t at, std::int32_t& value) {
  if (at < 0 || at > bytes.size() - 4) return false;
  value = static_cast<std::int32_t>(le::load32(bytes.constData() + at));
  return true;
}
