// The one little-endian reader and writer: fields come back as written, and a
// field or a size read from the data that does not fit what is left fails
// without reading or allocating anything.

#include "foundation/little_endian.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <limits>

namespace {

// Bytes written by hand, low byte first: int32 -2, int16 0x1234, byte 7,
// int32 0x7FFFFFFF.
const QByteArray Fields("\xFE\xFF\xFF\xFF\x34\x12\x07\xFF\xFF\xFF\x7F", 11);

}  // namespace

TEST(LittleEndian, WritersProduceTheLowByteFirst) {
  QByteArray out;
  AppendLE32(out, -2);
  AppendLE16(out, 0x1234);
  AppendLE8(out, 7);
  AppendLE32(out, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(out, Fields);

  QBuffer device;
  device.open(QIODevice::WriteOnly);
  EXPECT_TRUE(WriteLE32(device, -2));
  EXPECT_TRUE(WriteLE16(device, 0x1234));
  EXPECT_TRUE(WriteLE8(device, 7));
  EXPECT_TRUE(WriteLE32(device, std::numeric_limits<std::int32_t>::max()));
  EXPECT_EQ(device.data(), Fields);
}

TEST(LittleEndian, ByteAndDeviceReadersReadTheSameFields) {
  ByteReader bytes(Fields);
  std::int32_t a = 0, d = 0;
  std::int16_t b = 0;
  std::uint8_t c = 0;
  ASSERT_TRUE(bytes.i32(a) && bytes.i16(b) && bytes.u8(c) && bytes.i32(d));
  EXPECT_EQ(a, -2);
  EXPECT_EQ(b, 0x1234);
  EXPECT_EQ(c, 7);
  EXPECT_EQ(d, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(bytes.remaining(), 0);

  QByteArray data = Fields;
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  DeviceReader device(buffer);
  a = d = 0;
  b = 0;
  c = 0;
  ASSERT_TRUE(device.i32(a) && device.i16(b) && device.u8(c) && device.i32(d));
  EXPECT_EQ(a, -2);
  EXPECT_EQ(b, 0x1234);
  EXPECT_EQ(c, 7);
  EXPECT_EQ(d, std::numeric_limits<std::int32_t>::max());
  std::int32_t value = 0;
  ASSERT_TRUE(device.i32At(7, value));
  EXPECT_EQ(value, std::numeric_limits<std::int32_t>::max());
}

TEST(LittleEndian, FieldsThatDoNotFitFailWithoutMoving) {
  const QByteArray three("\x01\x02\x03", 3);
  ByteReader bytes(three);
  std::int32_t value = 99;
  EXPECT_FALSE(bytes.i32(value));
  EXPECT_EQ(value, 99);
  EXPECT_EQ(bytes.pos(), 0);
  std::uint16_t half = 0;
  EXPECT_TRUE(bytes.u16(half));
  EXPECT_EQ(half, 0x0201);
  EXPECT_FALSE(bytes.u16(half));
  EXPECT_EQ(bytes.pos(), 2);
  EXPECT_FALSE(bytes.seek(4));
  EXPECT_FALSE(bytes.seek(-1));
  EXPECT_FALSE(bytes.skip(2));

  QByteArray data = three;
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  DeviceReader device(buffer);
  EXPECT_FALSE(device.i32(value));
  EXPECT_FALSE(device.i32At(1, value));
  EXPECT_FALSE(device.seek(4));
}

// Sizes come from the data: a made-up one is refused before anything is
// allocated, whether it is negative, larger than what is left or huge.
TEST(LittleEndian, BlocksOfUntrustedSizeAreWeighedFirst) {
  const QByteArray data("abcdef", 6);
  struct Case {
    const char* name;
    std::int64_t size;
    bool fits;
  };
  const Case cases[] = {
      {"all of it", 6, true},       {"nothing", 0, true},
      {"one too many", 7, false},   {"negative", -1, false},
      {"int32 max", std::numeric_limits<std::int32_t>::max(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ByteReader bytes(data);
    QByteArray out("old");
    EXPECT_EQ(bytes.block(c.size, out), c.fits);
    if (c.fits) {
      EXPECT_EQ(out, data.left(c.size));
    }

    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    DeviceReader device(buffer);
    EXPECT_EQ(device.block(c.size, out), c.fits);
  }
}

TEST(LittleEndian, InPlaceFieldsStayInsideTheBytes) {
  QByteArray bytes(6, '\0');
  EXPECT_TRUE(PutLE32At(bytes, 2, -1));
  EXPECT_EQ(bytes, QByteArray("\0\0\xFF\xFF\xFF\xFF", 6));
  EXPECT_FALSE(PutLE32At(bytes, 3, 5));
  EXPECT_FALSE(PutLE32At(bytes, -1, 5));
  EXPECT_EQ(bytes, QByteArray("\0\0\xFF\xFF\xFF\xFF", 6));
  std::int32_t value = 0;
  EXPECT_TRUE(LE32At(bytes, 2, value));
  EXPECT_EQ(value, -1);
  EXPECT_FALSE(LE32At(bytes, 3, value));
  EXPECT_FALSE(LE32At(QByteArray(), 0, value));
}
