/*
 * Checks how pictures are written as GIF or JPEG, how the transparent colour of a GIF on disk is
 * switched on and off, and how pictures are reduced for palette displays. The tests build GIF
 * bytes by hand, write them to a temporary folder, run the function and then decode the file
 * again, so the result is judged by what the disk holds. The picture in memory is checked too,
 * because it is expected to follow the file after a save, even a failed one. Refused saves must
 * leave both the old file and the target picture as they were.
 */
#include "foundation/gif_codec.h"
#include "foundation/jpeg_codec.h"
#include "foundation/picture_saving.h"
#include "foundation/scoped_override.h"
#include "gif_bytes.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gif_bytes;

namespace {

// qRgb sets alpha to 255, so these values match opaque pixels only.
const QRgb White = qRgb(255, 255, 255), Red = qRgb(255, 0, 0), Green = qRgb(0, 255, 0), Blue = qRgb(0, 0, 255);

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // A failed ASSERT leaves just this helper, and the calling test runs on. The file is closed by
  // the destructor of QFile.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray readBytes(const QString& path) {
  QFile f(path);
  // A file that cannot be opened reads as empty, so a missing file and an empty one look the same
  // to the tests.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Frame 1: 2 x 2, bottom-left white (global index 0). Frame 2: 2 x 2 with a
// local palette where white is index 1, and a control block with a delay.
// Frame 3: one pixel high, with a control block whose index is 3.
QByteArray threeFrames() {
  QByteArray g = header(2, 2, {White, Red, Green, Blue});
  // Pixels run row by row from the top: 1 2 above, 0 3 below, so the bottom-left pixel has index
  // 0. This frame has no control block, so switching transparency on has to add one.
  frame(g, 0, 0, 2, 2, {1, 2, 0, 3});
  graphicControl(g, 1, false, 30, 0);
  frame(g, 0, 0, 2, 2, {0, 0, 1, 0}, {Blue, White});
  graphicControl(g, 0, false, 0, 3);
  frame(g, 0, 0, 2, 1, {2, 2});
  trailer(g);
  return g;
}

TGraphic loadedGraphic(const QString& path) {
  auto g = TGraphic::loadFromFile(path);
  // ASSERT cannot be used in a function that returns a value, so a failed load is recorded and an
  // empty graphic returned in its place.
  EXPECT_TRUE(g);
  return g ? *g : TGraphic::fromImage(QImage());
}

QImage fourColours() {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(White);
  image.setPixel(0, 0, Red);
  image.setPixel(1, 0, Green);
  image.setPixel(2, 0, Blue);
  return image;
}

} // namespace

TEST(SetGifTransparency, MakesEachFramesBottomLeftColourTransparentAndRewritesTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("anim.gif");
  writeBytes(path, threeFrames());
  TGraphic gif = loadedGraphic(path);
  // Changed from outside the file, so that the check after the rewrite can tell whether the option
  // survives the reload.
  gif.setAnimate(false);

  EXPECT_TRUE(SetGifTransparency(gif, path, true));
  // The flag must be down again once the call is over.
  EXPECT_FALSE(GifRewriting);
  const auto onDisk = decodeGif(readBytes(path));
  ASSERT_TRUE(onDisk);
  // The decoded file and the picture in memory go through the same checks, which proves that they
  // agree.
  for (const GifImage* g : {onDisk ? &*onDisk : nullptr, gif.gif()}) {
    ASSERT_TRUE(g);
    ASSERT_EQ(g->frames.size(), 3u);
    const GifFrame& f1 = g->frames[0];
    const GifFrame& f2 = g->frames[1];
    const GifFrame& f3 = g->frames[2];
    ASSERT_TRUE(f1.control && f2.control && f3.control);
    EXPECT_TRUE(f1.control->transparent);
    EXPECT_EQ(f1.control->transparentIndex, 0);  // white in the global palette
    EXPECT_TRUE(f2.control->transparent);
    EXPECT_EQ(f2.control->transparentIndex, 1);  // white in the local palette
    EXPECT_EQ(f2.control->delayCs, 30);          // the rest of the block stays
    EXPECT_TRUE(f3.control->transparent);
    // The bottom-left pixel of this frame has index 2, so finding 3 shows that the pixel was not
    // consulted.
    EXPECT_EQ(f3.control->transparentIndex, 3);  // one pixel high: index kept
    EXPECT_EQ(f2.localPalette, (GifPalette{Blue, White}));
  }
  // The picture is what the file holds, its own drawing option kept.
  EXPECT_EQ(gif.image().pixel(0, 1), 0u);
  EXPECT_FALSE(gif.animate());

  // Off: the flags go, the blocks stay.
  EXPECT_TRUE(SetGifTransparency(gif, path, false));
  const auto cleared = decodeGif(readBytes(path));
  ASSERT_TRUE(cleared);
  for (const GifFrame& f : cleared->frames) {
    ASSERT_TRUE(f.control);
    EXPECT_FALSE(f.control->transparent);
  }
  // The delay has now come through two rewrites, one for each direction.
  EXPECT_EQ(cleared->frames[1].control->delayCs, 30);
}

TEST(SetGifTransparency, OffAddsNoBlockAndOtherPicturesAreLeftAlone) {
  QTemporaryDir dir;
  const QString path = dir.filePath("one.gif");
  writeBytes(path, whiteCornerGif());
  TGraphic gif = loadedGraphic(path);
  EXPECT_TRUE(SetGifTransparency(gif, path, false));
  EXPECT_FALSE(gif.gif()->frames[0].control);

  const QString jpegPath = dir.filePath("photo.jpg");
  writeBytes(jpegPath, "untouched");
  TGraphic jpeg = TGraphic::fromJpeg(fourColours());
  // A graphic that is not a GIF is refused before the path is written, even though the caller
  // asked for transparency.
  EXPECT_FALSE(SetGifTransparency(jpeg, jpegPath, true));
  EXPECT_EQ(readBytes(jpegPath), "untouched");
}

TEST(SetGifTransparency, AFailedSaveLeavesTheFileAndThePictureFollowsIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath("keep.gif");
  writeBytes(path, whiteCornerGif());
  const QByteArray before = readBytes(path);

  // A GIF that cannot be written: its frame has no palette anywhere.
  GifImage broken = *decodeGif(whiteCornerGif());
  // Without a global palette, and with no local one in the frame, the encoder has no colours to
  // write, which makes the save fail on purpose.
  broken.globalPalette.clear();
  TGraphic gif = TGraphic::fromGif(broken);
  EXPECT_FALSE(SetGifTransparency(gif, path, true));
  EXPECT_EQ(readBytes(path), before);
  ASSERT_EQ(gif.gif()->frames.size(), 1u);
  EXPECT_FALSE(gif.gif()->firstFrameTransparent());  // as the file holds it
  // The palette was cleared in memory, so four entries can only have come from reading the file
  // back.
  EXPECT_EQ(gif.gif()->globalPalette.size(), 4u);

  // Nothing to read back: the GIF is empty.
  TGraphic lost = TGraphic::fromGif(broken);
  // The folder "none" does not exist, so the save fails and there is no earlier file to fall back
  // on.
  EXPECT_FALSE(SetGifTransparency(lost, dir.filePath("none/x.gif"), true));
  EXPECT_TRUE(lost.empty());
}

TEST(SaveGraphicAs, WritesAGifWithItsTransparentColourAndReloadsThePicture) {
  QTemporaryDir dir;
  const QString path = dir.filePath("out.gif");
  // Starts with a value that is not the path, so the check below proves that the call sets it.
  QString out = "unchanged";
  TPicture picture;
  const TGraphic source = TGraphic::fromImage(fourColours());
  // The first true asks for a GIF; false would write a JPEG, for which 75 is the quality. The 3 is
  // the transparent palette index and the last true switches transparency on.
  ASSERT_TRUE(SaveGraphicAs(source, &picture, true, out, 75, path, 3, true));
  EXPECT_EQ(out, path);
  ASSERT_TRUE(picture.isGif());
  const auto gif = decodeGif(readBytes(path));
  ASSERT_TRUE(gif);
  // Four colours: the optimised palette holds them exactly.
  EXPECT_EQ(gif->frames[0].image.pixel(1, 0) | 0xFF000000u, Green);
  ASSERT_TRUE(gif->frames[0].control);
  EXPECT_TRUE(gif->frames[0].control->transparent);
  EXPECT_EQ(gif->frames[0].control->transparentIndex, 3);
  EXPECT_TRUE(picture.graphic()->gif()->firstFrameTransparent());

  // Without transparency there is no control block; no picture is fine.
  ASSERT_TRUE(SaveGraphicAs(source, nullptr, true, out, 75, path, 0, false));
  EXPECT_FALSE(decodeGif(readBytes(path))->frames[0].control);
}

TEST(SaveGraphicAs, AGifSourceKeepsItsFramesAndItsOwnControlBlock) {
  QTemporaryDir dir;
  const QString sourcePath = dir.filePath("in.gif");
  QByteArray g = header(2, 1, {White, Red});
  loopBlock(g, 3);
  // Delay 40 and transparent index 0 with the flag off. The save must change the index to 1 and
  // keep the delay.
  graphicControl(g, 1, false, 40, 0);
  frame(g, 0, 0, 2, 1, {0, 1});
  frame(g, 0, 0, 2, 1, {1, 0});
  trailer(g);
  writeBytes(sourcePath, g);
  TPicture picture;
  ASSERT_TRUE(picture.loadFromFile(sourcePath));
  QString out;
  // The picture's own graphic as the source: it is replaced only after use.
  ASSERT_TRUE(SaveGraphicAs(*picture.graphic(), &picture, true, out, 0, dir.filePath("out.gif"), 1, true));
  const auto written = decodeGif(readBytes(dir.filePath("out.gif")));
  ASSERT_TRUE(written);
  EXPECT_EQ(written->frames.size(), 2u);
  EXPECT_EQ(written->loopCount, 3);
  ASSERT_TRUE(written->frames[0].control);
  EXPECT_EQ(written->frames[0].control->delayCs, 40);
  EXPECT_TRUE(written->frames[0].control->transparent);
  EXPECT_EQ(written->frames[0].control->transparentIndex, 1);
  // Saving marks the first frame only, unlike SetGifTransparency, which treats each frame.
  EXPECT_FALSE(written->frames[1].control);
  EXPECT_EQ(picture.graphic()->gif()->frames.size(), 2u);
}

TEST(SaveGraphicAs, WritesAJpegOfTheGivenQuality) {
  QTemporaryDir dir;
  QImage photo(64, 64, QImage::Format_ARGB32);
  // The top four rows are fully transparent but still carry colour. The largest channel value is
  // 63 * 4 = 252, so nothing overflows a byte.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) photo.setPixel(x, y, qRgba(x * 4, y * 4, 90, y < 4 ? 0 : 255));
  TPicture picture;
  QString out;
  ASSERT_TRUE(SaveGraphicAs(TGraphic::fromImage(photo), &picture, false, out, 10, dir.filePath("low.jpg"), 0, true));
  ASSERT_TRUE(SaveGraphicAs(TGraphic::fromImage(photo), nullptr, false, out, 95, dir.filePath("high.jpg"), 0, true));
  // The same photo at quality 10 must take fewer bytes than at 95, which shows that the quality
  // reaches the encoder.
  EXPECT_LT(readBytes(dir.filePath("low.jpg")).size(), readBytes(dir.filePath("high.jpg")).size());
  EXPECT_EQ(picture.graphic()->kind(), GraphicKind::Jpeg);
  const auto high = decodeJpeg(readBytes(dir.filePath("high.jpg")));
  ASSERT_TRUE(high);
  // If alpha were merely dropped, this pixel would be (120, 4, 90), a grey of about 57. The limit
  // is 240 and not 255 because JPEG is lossy.
  EXPECT_GT(qGray(high->pixel(30, 1)), 240);  // transparent rows laid on white

  // A GIF source gives its first frame on the logical screen.
  TGraphic gif = *TGraphic::decode(whiteCornerGif(), GraphicKind::Gif);
  ASSERT_TRUE(SaveGraphicAs(gif, nullptr, false, out, 90, dir.filePath("gif.jpg"), 0, false));
  EXPECT_EQ(decodeJpeg(readBytes(dir.filePath("gif.jpg")))->size(), QSize(4, 3));
}

TEST(SaveGraphicAs, BadRequestsWriteNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath("old.gif");
  writeBytes(path, "old");
  TPicture picture;
  picture.setGraphic(TGraphic::fromImage(fourColours()));
  QString out, error;
  // Palette indexes end at 255, so 256 is refused, and the reason is given through the optional
  // last argument.
  EXPECT_FALSE(SaveGraphicAs(TGraphic::fromImage(fourColours()), &picture, true, out, 75, path, 256, true, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(SaveGraphicAs(TGraphic::fromImage(QImage()), &picture, true, out, 75, path, 0, false));
  // The parent folder is missing, so the file cannot be created.
  EXPECT_FALSE(SaveGraphicAs(TGraphic::fromImage(fourColours()), &picture, false, out, 75,
                             dir.filePath("missing/old.jpg"), 0, false));
  EXPECT_EQ(readBytes(path), "old");
  EXPECT_EQ(picture.graphic()->kind(), GraphicKind::Bitmap);  // left as it was
}

TEST(LowColorDisplay, TrueColourScreensAndThePaletteStep) {
  EXPECT_FALSE(screenIsLowColor());  // the offscreen screen has 32 bits
  EXPECT_FALSE(LowColorDisplay);

  QImage photo(16, 16, QImage::Format_RGB32);
  photo.fill(qRgb(100, 150, 200));
  TGraphic jpeg = TGraphic::fromJpeg(photo, "original bytes");
  TGraphic bitmap = TGraphic::fromImage(photo);
  // With the palette flag off this step must leave the pixels alone.
  applyDisplayPalette(jpeg);
  EXPECT_EQ(jpeg.image().pixel(3, 3), qRgb(100, 150, 200));

  {
    // The override ends with this block, so later tests see the flag as it was.
    const ScopedOverride paletteDisplay(LowColorDisplay, true);
    applyDisplayPalette(jpeg);
    applyDisplayPalette(bitmap);
  }
  const QRgb shown = jpeg.image().pixel(3, 3);
  // The palette has channel values in steps of 51 (0, 51, 102 up to 255). The original 100, 150
  // and 200 leave remainders of 49, 48 and 47, so an unchanged pixel would fail.
  EXPECT_EQ(qRed(shown) % 51, 0);
  EXPECT_EQ(qGreen(shown) % 51, 0);
  EXPECT_EQ(qBlue(shown) % 51, 0);
  EXPECT_EQ(jpeg.originalBytes(), "original bytes");  // a save still writes the file as read
  EXPECT_EQ(bitmap.image().pixel(3, 3), qRgb(100, 150, 200));
}
