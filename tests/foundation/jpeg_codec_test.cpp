/*
 * Checks decodeJpeg() and encodeJpeg() on pictures whose colours are known beforehand. The input
 * is made in memory by Qt's writer, by libjpeg directly or by our own encoder, and some of it is
 * then patched byte by byte to change the declared size, add an Exif block or cut the data short.
 * JPEG loses detail, so colours are compared at chosen points within a tolerance, while sizes must
 * match exactly. Failures must give no picture and, where an error text is passed, fill it.
 */
#include "foundation/jpeg_codec.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdlib>
#include <jpeglib.h>

namespace {

// Four 8 x 8 blocks of flat colour: each block is one JPEG block, so the
// colours come back nearly exact.
QImage quadrants() {
  QImage image(16, 16, QImage::Format_RGB32);
  QPainter p(&image);
  p.fillRect(0, 0, 8, 8, QColor(200, 30, 30));
  p.fillRect(8, 0, 8, 8, QColor(30, 200, 30));
  p.fillRect(0, 8, 8, 8, QColor(30, 30, 200));
  p.fillRect(8, 8, 8, 8, QColor(240, 240, 240));
  return image;
}

// Each channel must be within the tolerance by itself; alpha is not compared.
bool near(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

::testing::AssertionResult sameQuadrants(const QImage& got, const QImage& want, int tolerance) {
  // Sizes come first because the points below are only valid inside a 16 x 16 picture.
  if (got.size() != want.size()) return ::testing::AssertionFailure() << "size differs";
  // One point well inside each quarter, away from the edges where compression mixes neighbouring
  // colours.
  for (QPoint p : {QPoint(3, 3), QPoint(12, 3), QPoint(3, 12), QPoint(12, 12)}) {
    if (!near(got.pixel(p), want.pixel(p), tolerance)) {
      return ::testing::AssertionFailure() << "pixel " << p.x() << "," << p.y() << " is " << std::hex
                                           << got.pixel(p) << " not " << want.pixel(p);
    }
  }
  return ::testing::AssertionSuccess();
}

// A JPEG made by Qt's own writer: bytes our encoder did not make.
QByteArray qtJpeg(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(95);
  EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
  return bytes;
}

// A CMYK JPEG with the Adobe marker, written through libjpeg directly. Adobe
// CMYK is stored inverted: 255 means no ink.
QByteArray adobeCmykJpeg(const unsigned char inverted[4]) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The error handler must be in place before jpeg_create_compress(), which may already report
  // through it.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output itself and sets buffer and size for good only in
  // jpeg_finish_compress(), so neither may be read before that. The caller frees the buffer.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = 8;
  info.image_height = 8;
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  // The defaults depend on the input colour space, so that is set first; for CMYK they also switch
  // on the Adobe marker.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  // One row serves for all eight lines, as the picture has a single colour.
  std::vector<unsigned char> row(8 * 4);
  for (int x = 0; x < 8; ++x) std::copy(inverted, inverted + 4, row.begin() + x * 4);
  // jpeg_write_scanlines() moves next_scanline on, which ends the loop.
  while (info.next_scanline < info.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The bytes are copied here because the next line releases libjpeg's buffer.
  QByteArray out(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
  std::free(buffer);
  return out;
}

// Rewrites the frame size in the first start-of-frame marker.
QByteArray withDeclaredSize(QByteArray jpeg, int width, int height) {
  // The bound keeps i + 8, the last byte written below, inside the data.
  for (qsizetype i = 0; i + 9 < jpeg.size(); ++i) {
    const auto m = static_cast<unsigned char>(jpeg[i + 1]);
    // C0 starts a baseline frame and C2 a progressive one.
    if (static_cast<unsigned char>(jpeg[i]) == 0xFF && (m == 0xC0 || m == 0xC2)) {
      // After the marker come two length bytes and one precision byte, then the height and the
      // width, high byte first. For 60000, which is 0xEA60, the bytes are EA and 60.
      jpeg[i + 5] = static_cast<char>(height >> 8);
      jpeg[i + 6] = static_cast<char>(height);
      jpeg[i + 7] = static_cast<char>(width >> 8);
      jpeg[i + 8] = static_cast<char>(width);
      return jpeg;
    }
  }
  // A failure that does not return by itself, since this function has to return a value.
  ADD_FAILURE() << "no frame marker";
  return jpeg;
}

} // namespace

TEST(JpegCodec, ReadsFilesOfOtherWriters) {
  QString error;
  const auto colour = decodeJpeg(qtJpeg(quadrants()), &error);
  ASSERT_TRUE(colour) << error.toStdString();
  EXPECT_EQ(colour->format(), QImage::Format_RGB32);
  EXPECT_TRUE(sameQuadrants(*colour, quadrants(), 8));

  // A grey JPEG has one component instead of three; it is compared with the same grey spread over
  // red, green and blue.
  const QImage grey = quadrants().convertToFormat(QImage::Format_Grayscale8);
  const auto decodedGrey = decodeJpeg(qtJpeg(grey));
  ASSERT_TRUE(decodedGrey);
  EXPECT_TRUE(sameQuadrants(*decodedGrey, grey.convertToFormat(QImage::Format_RGB32), 6));

  const unsigned char red[4] = {255, 0, 0, 255};  // inverted: no cyan, full magenta and yellow, no black
  // If the inversion were missed, the 255 for black would be read as full ink and the pixel would
  // come out black instead of red.
  const auto cmyk = decodeJpeg(adobeCmykJpeg(red));
  ASSERT_TRUE(cmyk);
  EXPECT_TRUE(near(cmyk->pixel(4, 4), qRgb(255, 0, 0), 6)) << std::hex << cmyk->pixel(4, 4);
}

TEST(JpegCodec, WritesWithTheGivenQuality) {
  // Two smooth ramps and an uneven blue channel give the encoder enough detail for the quality to
  // show in the size.
  QImage photo(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) photo.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) % 256));
  const auto low = encodeJpeg(photo, 10);
  const auto high = encodeJpeg(photo, 95);
  ASSERT_TRUE(low && high);
  EXPECT_LT(low->size(), high->size());
  EXPECT_EQ(encodeJpeg(photo, -5)->size(), encodeJpeg(photo, 1)->size());  // brought inside 1 to 100

  const auto again = decodeJpeg(*encodeJpeg(quadrants(), 95));
  ASSERT_TRUE(again);
  EXPECT_TRUE(sameQuadrants(*again, quadrants(), 8));

  // Transparent pixels are laid on white.
  QImage clear(8, 8, QImage::Format_ARGB32);
  clear.fill(Qt::transparent);
  // Qt::transparent has black colour values, so merely dropping the alpha would give black.
  EXPECT_TRUE(near(decodeJpeg(*encodeJpeg(clear, 90))->pixel(2, 2), qRgb(255, 255, 255), 3));

  EXPECT_FALSE(encodeJpeg(QImage(), 90));
  QString error;
  // JPEG stores width and height in 16 bits each, so 70000 does not fit.
  EXPECT_FALSE(encodeJpeg(QImage(70000, 1, QImage::Format_RGB32), 90, &error));
  EXPECT_FALSE(error.isEmpty());
}

namespace {

// The JPEG with an Exif block right after its start marker, whose first
// directory holds the orientation tag (in big- or little-endian order).
QByteArray withExifOrientation(const QByteArray& jpeg, int orientation, bool bigEndian) {
  auto bytes = [](std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(char(v));
    return out;
  };
  auto u16 = [&](int v) { return bigEndian ? bytes({v >> 8, v & 0xFF}) : bytes({v & 0xFF, v >> 8}); };
  // Enough for the values used here, which all fit in the lower 16 bits.
  auto u32 = [&](int v) { return bigEndian ? u16(0) + u16(v) : u16(v) + u16(0); };
  // The header says 42 and puts the directory at offset 8, straight after itself. The directory
  // has one entry: tag 0x0112, type 3 (a 16-bit number), count 1, and the value in the first half
  // of a four-byte field. The last zero means that no other directory follows.
  const QByteArray tiff = (bigEndian ? QByteArray("MM") : QByteArray("II")) + u16(42) + u32(8) + u16(1) +
                          u16(0x0112) + u16(3) + u32(1) + u16(orientation) + u16(0) + u32(0);
  // The length is given because the text has zero bytes in it.
  const QByteArray block = QByteArray("Exif\0\0", 6) + tiff;
  // The length field counts its own two bytes but not the marker: 6 + 26 + 2 = 34.
  const int length = int(block.size()) + 2;
  return jpeg.left(2) + bytes({0xFF, 0xE1, length >> 8, length & 0xFF}) + block + jpeg.mid(2);
}

} // namespace

TEST(JpegCodec, TurnsThePictureAsItsExifOrientationSays) {
  // 32 x 16 in four quarters: red, green over blue, white.
  QImage stored(32, 16, QImage::Format_RGB32);
  QPainter p(&stored);
  p.fillRect(0, 0, 16, 8, Qt::red);
  p.fillRect(16, 0, 16, 8, Qt::green);
  p.fillRect(0, 8, 16, 8, Qt::blue);
  p.fillRect(16, 8, 16, 8, Qt::white);
  // Painting must be finished before the picture is encoded.
  p.end();
  const QByteArray plain = *encodeJpeg(stored, 95);
  // Compression shifts the colours, so each is named after the closest of the four by the sum of
  // the channel differences.
  auto nearest = [](QRgb c) {
    const std::pair<char, QRgb> named[] = {{'r', qRgb(255, 0, 0)}, {'g', qRgb(0, 255, 0)},
                                           {'b', qRgb(0, 0, 255)}, {'w', qRgb(255, 255, 255)}};
    char best = '?';
    int bestDistance = 1 << 30;
    for (auto [name, rgb] : named) {
      const int d = std::abs(qRed(c) - qRed(rgb)) + std::abs(qGreen(c) - qGreen(rgb)) + std::abs(qBlue(c) - qBlue(rgb));
      if (d < bestDistance) best = name, bestDistance = d;
    }
    return best;
  };
  // The colours shown at the top left, top right and bottom left corners.
  const struct {
    int orientation;
    QSize size;
    const char* corners;
  } cases[] = {
      {1, {32, 16}, "rgb"}, {2, {32, 16}, "grw"}, {3, {32, 16}, "wbg"}, {4, {32, 16}, "bwr"},
      {5, {16, 32}, "rbg"}, {6, {16, 32}, "brw"}, {7, {16, 32}, "wgb"}, {8, {16, 32}, "gwr"},
      {0, {32, 16}, "rgb"}, {9, {32, 16}, "rgb"},  // out of range: as stored
  };
  for (bool bigEndian : {true, false}) {
    // Take orientation 6, a quarter turn clockwise: the stored bottom left, blue, moves to the top
    // left, red to the top right and white to the bottom left, hence "brw". Orientations 5 to 8
    // also swap width and height.
    for (const auto& c : cases) {
      const auto shown = decodeJpeg(withExifOrientation(plain, c.orientation, bigEndian));
      ASSERT_TRUE(shown) << c.orientation;
      EXPECT_EQ(shown->size(), c.size) << c.orientation;
      const int w = shown->width(), h = shown->height();
      const std::string corners{nearest(shown->pixel(3, 3)), nearest(shown->pixel(w - 4, 3)),
                                nearest(shown->pixel(3, h - 4))};
      EXPECT_EQ(corners, c.corners) << "orientation " << c.orientation << (bigEndian ? " MM" : " II");
    }
  }

  // A damaged Exif block (its directory past its end) leaves the picture as stored.
  QByteArray damaged = withExifOrientation(plain, 6, true);
  // Two bytes each for start marker, block marker and length, six for "Exif", four for "MM" and
  // 42, then the fourth offset byte. The offset becomes 127 in a header of 26 bytes.
  damaged[2 + 2 + 2 + 6 + 4 + 3] = char(0x7F);  // the directory's offset, low byte
  const auto asStored = decodeJpeg(damaged);
  ASSERT_TRUE(asStored);
  // Orientation 6 would have given 16 x 32, so this size shows that the tag was ignored.
  EXPECT_EQ(asStored->size(), QSize(32, 16));
}

TEST(JpegCodec, HostileFilesFailOrStopCleanly) {
  const QByteArray good = qtJpeg(quadrants());
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case refused[] = {
      {"empty", QByteArray()},
      {"not a JPEG", QByteArray("GIF89a and so on")},
      {"marker only", QByteArray("\xFF\xD8", 2)},
      {"declared 60000 x 60000", withDeclaredSize(good, 60000, 60000)},
      {"declared width 0", withDeclaredSize(good, 0, 16)},
  };
  for (const Case& c : refused) {
    QString error;
    EXPECT_FALSE(decodeJpeg(c.bytes, &error)) << c.name;
    EXPECT_FALSE(error.isEmpty()) << c.name;
  }

  // Data that stops early keeps its size; the missing rows are filled.
  const auto cut = decodeJpeg(good.left(good.size() - 40));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->size(), QSize(16, 16));

  DecodeLimits small;
  // One byte less than the 1024 that 16 x 16 pixels of four bytes need.
  small.maxImageBytes = 16 * 16 * 4 - 1;
  EXPECT_FALSE(decodeJpeg(good, nullptr, small));

  // Every prefix: no crash.
  for (qsizetype n = 0; n < good.size(); n += 7) decodeJpeg(good.left(n));
}
