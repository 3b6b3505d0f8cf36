/*
 * Recognises a metafile by its leading bytes and works out its size in pixels from the header.
 * Fields are read through helpers that check the bounds, and metafileSize relies on metafileKind
 * having checked the length.
 */
#include "foundation/metafile.h"

#include "foundation/little_endian.h"

#include <cstdint>

namespace {

constexpr int MaxSide = 2048;

// Little-endian fields; a field beyond the end reads 0.
std::uint32_t u32(const QByteArray& b, int at) {
  std::int32_t v = 0;
  return LE32At(b, at, v) ? static_cast<std::uint32_t>(v) : 0;
}
std::uint16_t u16(const QByteArray& b, int at) {
  // size() is signed, so with fewer than 2 bytes the limit is negative and the test fails as it
  // should.
  return at >= 0 && at <= b.size() - 2 ? le::load16(b.constData() + at) : 0;
}
std::int16_t i16(const QByteArray& b, int at) { return static_cast<std::int16_t>(u16(b, at)); }
std::int32_t i32(const QByteArray& b, int at) { return static_cast<std::int32_t>(u32(b, at)); }

constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7u;
constexpr std::uint32_t EmfSignature = 0x464D4520u;

std::optional<QSize> usable(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide) return std::nullopt;
  return QSize(static_cast<int>(width), static_cast<int>(height));
}

} // namespace

std::optional<MetafileKind> metafileKind(const QByteArray& bytes) {
  if (bytes.size() >= 22 && u32(bytes, 0) == PlaceableKey) return MetafileKind::Windows;
  // 44 bytes are the least that hold the signature, 4 bytes at offset 40.
  if (bytes.size() >= 44 && u32(bytes, 0) == 1 && u32(bytes, 40) == EmfSignature) return MetafileKind::Enhanced;
  if (bytes.size() >= 18) {
    const std::uint16_t type = u16(bytes, 0);
    if ((type == 1 || type == 2) && u16(bytes, 2) == 9) return MetafileKind::Windows;
  }
  return std::nullopt;
}

std::optional<QSize> metafileSize(const QByteArray& bytes) {
  const auto kind = metafileKind(bytes);
  if (!kind) return std::nullopt;
  if (*kind == MetafileKind::Enhanced) {
    // The frame, in hundredths of a millimetre, inclusive.
    const std::int64_t left = i32(bytes, 24), top = i32(bytes, 28), right = i32(bytes, 32), bottom = i32(bytes, 36);
    // An inch is 2540 hundredths of a millimetre, so a frame 5080 wide gives 192 pixels. The
    // 64-bit values keep extreme corners from overflowing.
    return usable((right - left) * 96 / 2540, (bottom - top) * 96 / 2540);
  }
  // Windows metafiles without the placeable header carry no size.
  if (u32(bytes, 0) != PlaceableKey) return std::nullopt;
  const std::int64_t left = i16(bytes, 6), top = i16(bytes, 8), right = i16(bytes, 10), bottom = i16(bytes, 12);
  const std::int64_t inch = u16(bytes, 14);
  // Guards the division below. At 1440 units per inch, a width of 2880 gives 192 pixels.
  if (inch == 0) return std::nullopt;
  return usable((right - left) * 96 / inch, (bottom - top) * 96 / inch);
}
