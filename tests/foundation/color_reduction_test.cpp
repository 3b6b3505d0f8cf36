/*
 * Checks the reduction of a picture to a palette of at most 256 colours and one index per pixel.
 * Mode 7 takes its palette from the picture's own colours, mode 6 uses the fixed 216 web colours,
 * and an unknown mode or a null picture gives no result. The cases draw small pictures, reduce
 * them and look pixels up again through the palette; the last one also turns a result into a GIF
 * of one frame.
 */
#include "foundation/color_reduction.h"

#include <gtest/gtest.h>

#include <set>

namespace {

QImage gradient(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // Dividing by width - 1 and height - 1 lets the last column and row reach 255 exactly; both
  // sides must therefore be at least 2.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 255 / (width - 1), y * 255 / (height - 1), 128));
  return image;
}

// Indices lie row by row without padding: (3, 3) in a picture 10 wide is index 33.
QRgb colourAt(const IndexedImage& indexed, int x, int y) {
  return indexed.palette[indexed.indices[static_cast<size_t>(y * indexed.width + x)]];
}

} // namespace

TEST(ColorReduction, OptimisedPaletteKeepsFewColoursExactly) {
  QImage art(10, 10, QImage::Format_ARGB32);
  art.fill(qRgb(10, 20, 30));
  art.setPixel(3, 3, qRgb(250, 0, 0));
  art.setPixel(4, 4, qRgba(0, 0, 0, 0));  // transparent: white
  const auto indexed = reduceColors(art, 7);
  ASSERT_TRUE(indexed);
  EXPECT_EQ(indexed->palette.size(), 3u);
  EXPECT_EQ(colourAt(*indexed, 0, 0), qRgb(10, 20, 30));
  EXPECT_EQ(colourAt(*indexed, 3, 3), qRgb(250, 0, 0));
  EXPECT_EQ(colourAt(*indexed, 4, 4), qRgb(255, 255, 255));
}

TEST(ColorReduction, OptimisedPaletteOfAPhotoStaysClose) {
  const QImage photo = gradient(128, 128);  // 16384 colours
  const auto indexed = reduceColors(photo, 7);
  ASSERT_TRUE(indexed);
  EXPECT_LE(indexed->palette.size(), 256u);
  EXPECT_GT(indexed->palette.size(), 200u);
  int worst = 0;
  for (int y = 0; y < 128; y += 5) {
    for (int x = 0; x < 128; x += 5) {
      const QRgb a = photo.pixel(x, y), b = colourAt(*indexed, x, y);
      worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                        std::abs(qBlue(a) - qBlue(b))});
    }
  }
  EXPECT_LE(worst, 24);
}

TEST(ColorReduction, WebPaletteUsesTheSixLevels) {
  const GifPalette& web = webPalette216();
  ASSERT_EQ(web.size(), 216u);
  // Blue steps by 1 and red by 36, which leaves 6 for green: 5 * 36 + 5 * 6 + 5 = 215 is white.
  EXPECT_EQ(web[0], qRgb(0, 0, 0));
  EXPECT_EQ(web[1], qRgb(0, 0, 51));
  EXPECT_EQ(web[36], qRgb(51, 0, 0));
  EXPECT_EQ(web[215], qRgb(255, 255, 255));

  const auto indexed = reduceColors(gradient(40, 40), 6);
  ASSERT_TRUE(indexed);
  EXPECT_EQ(indexed->palette, web);
  for (std::uint8_t i : indexed->indices) EXPECT_LT(i, 216);

  // Flat colours of the palette itself come back untouched; a flat colour
  // between two levels is dithered into its neighbours, averaging it.
  QImage flat(20, 20, QImage::Format_RGB32);
  flat.fill(qRgb(51, 204, 0));
  const QImage shown = mapToWebPalette(flat);
  EXPECT_EQ(shown.pixel(7, 7), qRgb(51, 204, 0));
  flat.fill(qRgb(128, 128, 128));
  const QImage dithered = mapToWebPalette(flat);
  std::set<QRgb> used;
  long sum = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      used.insert(dithered.pixel(x, y));
      sum += qRed(dithered.pixel(x, y));
    }
  // 128 lies between the levels 102 and 153. For the mean to come out at 128, about 204 of the 400
  // pixels must be 153, since (128 - 102) / 51 is 0.51.
  EXPECT_EQ(used, (std::set<QRgb>{qRgb(102, 102, 102), qRgb(153, 153, 153)}));
  EXPECT_NEAR(static_cast<double>(sum) / 400, 128, 3);
}

TEST(ColorReduction, RefusesUnknownModesAndEmptyPictures) {
  EXPECT_FALSE(reduceColors(gradient(4, 4), 5));
  EXPECT_FALSE(reduceColors(QImage(), 7));
  const GifImage gif = gifFromIndexed(*reduceColors(gradient(4, 4), 7));
  EXPECT_EQ(gif.screenWidth, 4);
  ASSERT_EQ(gif.frames.size(), 1u);
  EXPECT_EQ(gif.frames[0].image.size(), QSize(4, 4));
}
