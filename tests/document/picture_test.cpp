/*
 * Reads small pictures of several formats from a temporary directory and checks what the picture
 * object keeps: its name, its image, its opacity and whether it animates. The files are made by
 * the helpers here or by Qt's writers, then loaded by name; a failed load leaves both name and
 * picture empty, which later checks rely on. Some tests change process-wide state, such as the
 * clipboard or the display flag, and the flag is restored by scope.
 */
#include "document/attribute_value.h"
#include "document/picture.h"
#include "foundation/gif_codec.h"
#include "foundation/picture_saving.h"
#include "test_support.h"
#include "foundation/scoped_override.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// GIFs for these tests are made with our own writer; the reader is checked
// against hand-made bytes in the foundation's tests.
QByteArray gifBytes(bool transparentFirstFrame, int frames = 1) {
  GifImage gif;
  gif.screenWidth = 2;
  gif.screenHeight = 2;
  gif.globalPalette = {qRgb(255, 255, 255), qRgb(255, 0, 0)};
  gif.loopCount = 0;
  for (int i = 0; i < frames; ++i) {
    GifFrame f;
    f.width = 2;
    f.height = 2;
    // Pixels run row by row from the top, so the third is the bottom-left one. It is index 0
    // (white) in frame 0 and index 1 (red) in frame 1; the other three are red throughout.
    f.indices = {1, 1, static_cast<std::uint8_t>(i % 2), 1};  // bottom-left white in the even frames
    // Only the first frame can be transparent, with white as its transparent colour.
    f.control = GifGraphicControl{1, false, transparentFirstFrame && i == 0, 0, 2};
    gif.frames.push_back(f);
  }
  return *encodeGif(gif);
}

// Returns void because ASSERT_TRUE needs that. A failed open leaves only this helper, and the
// calling test goes on.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QImage filled(int w, int h, QRgb colour, QImage::Format format = QImage::Format_RGB32) {
  QImage image(w, h, format);
  image.fill(colour);
  return image;
}

} // namespace

TEST(TAEHpicture, LoadsItsFileOnceAndEmptiesForAnEmptyName) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.bmp");
  ASSERT_TRUE(QImageWriter(path, "bmp").write(filled(3, 4, qRgb(1, 2, 3))));
  TAEHpicture picture;
  EXPECT_TRUE(picture.empty());
  EXPECT_TRUE(picture.ImageNameL().isEmpty());
  picture.SetImageNameL(path);
  EXPECT_EQ(picture.width(), 3);
  EXPECT_EQ(picture.ImageNameL(), path);

  // The same name again does not read the (changed) file.
  ASSERT_TRUE(QImageWriter(path, "bmp").write(filled(8, 8, qRgb(1, 2, 3))));
  // The file is now 8 wide, so a width still at 3 proves that it was not read.
  picture.SetImageNameL(path);
  EXPECT_EQ(picture.width(), 3);

  // The empty name also forgets the old one, so the same path counts as new below and the 8 x 8
  // file is read.
  picture.SetImageNameL(QString());
  EXPECT_TRUE(picture.empty());
  picture.SetImageNameL(path);
  EXPECT_EQ(picture.width(), 8);
}

TEST(TAEHpicture, AFailedReadLeavesNoNameNoPictureAndNoMessage) {
  testing_support::MessageScript script;
  QTemporaryDir dir;
  writeBytes(dir.filePath("bad.jpg"), "not a JPEG");
  writeBytes(dir.filePath("good.gif"), gifBytes(false));
  TAEHpicture picture;
  // Starts from a loaded picture, so that the first failure has something to clear.
  picture.SetImageNameL(dir.filePath("good.gif"));
  ASSERT_FALSE(picture.empty());
  // Bytes that are no JPEG, a GIF that does not exist, and a file that is missing under an
  // extension of no known format.
  for (const char* name : {"bad.jpg", "missing.gif", "unknown.xyz"}) {
    picture.SetImageNameL(dir.filePath(name));
    EXPECT_TRUE(picture.empty()) << name;
    EXPECT_TRUE(picture.ImageNameL().isEmpty()) << name;
  }
  EXPECT_TRUE(script.boxes().empty());
  // The animation default is back after the failed reads.
  EXPECT_TRUE(gifAnimatesByDefault());
}

TEST(TAEHpicture, GifsReadHereDoNotAnimateByThemselves) {
  QTemporaryDir dir;
  writeBytes(dir.filePath("anim.gif"), gifBytes(false, 3));
  TAEHpicture picture;
  picture.SetImageNameL(dir.filePath("anim.gif"));
  ASSERT_TRUE(picture.isGif());
  EXPECT_FALSE(picture.graphic()->animate());
  EXPECT_TRUE(gifAnimatesByDefault());
}

TEST(TAEHpicture, IsOpaqueByFormat) {
  QTemporaryDir dir;
  writeBytes(dir.filePath("clear.gif"), gifBytes(true));
  writeBytes(dir.filePath("solid.gif"), gifBytes(false));
  // The length is given because the bytes hold zeros, at which a plain string would end.
  QByteArray emptyGif("GIF89a\x02\x00\x02\x00\x00\x00\x00\x3B", 14);
  writeBytes(dir.filePath("noframes.gif"), emptyGif);
  QByteArray wmf;
  // Nine 16-bit words, low byte first: 0x300 is written as 00 then 03.
  for (int v : {1, 9, 0x300, 0, 0, 0, 0, 0, 0}) wmf.append(static_cast<char>(v & 0xFF)).append(static_cast<char>(v >> 8));
  writeBytes(dir.filePath("drawing.wmf"), wmf);
  QImageWriter(dir.filePath("plain.bmp"), "bmp").write(filled(2, 2, qRgb(9, 9, 9)));
  QImageWriter(dir.filePath("photo.jpg"), "jpeg").write(filled(2, 2, qRgb(9, 9, 9)));
  QImageWriter(dir.filePath("alpha.png"), "png").write(filled(2, 2, qRgba(9, 9, 9, 100), QImage::Format_ARGB32));
  QImageWriter(dir.filePath("solid.png"), "png").write(filled(2, 2, qRgb(9, 9, 9)));

  struct Row {
    const char* file;
    bool opaque;
  };
  const Row rows[] = {
      {"", true},  // empty picture
      {"clear.gif", false},   {"solid.gif", true}, {"noframes.gif", true}, {"drawing.wmf", false},
      {"plain.bmp", true},    {"photo.jpg", true}, {"alpha.png", false},   {"solid.png", true},
  };
  for (const Row& r : rows) {
    TAEHpicture picture;
    // The row without a file tests a picture that was never loaded.
    if (*r.file) {
      picture.SetImageNameL(dir.filePath(r.file));
      // An empty picture counts as opaque, so without this check a failed read would pass in every
      // row that expects true.
      ASSERT_FALSE(picture.ImageNameL().isEmpty()) << r.file;
    }
    EXPECT_EQ(picture.IsOpaque(), r.opaque) << r.file;
  }
}

TEST(TAEHpicture, SetGifTransparentRewritesOnlyAGifReadFromAFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("frames.gif");
  writeBytes(path, gifBytes(false, 2));
  TAEHpicture picture;
  picture.SetImageNameL(path);
  ASSERT_TRUE(picture.IsOpaque());
  // Each frame gets its own transparent index, taken from its bottom-left pixel: 0 in the first
  // frame and 1 in the second.
  picture.SetGifTransparent(true);
  EXPECT_FALSE(picture.IsOpaque());
  const GifImage* gif = picture.graphic()->gif();
  ASSERT_EQ(gif->frames.size(), 2u);
  EXPECT_EQ(gif->frames[0].control->transparentIndex, 0);  // white at the bottom left
  EXPECT_EQ(gif->frames[1].control->transparentIndex, 1);  // red at the bottom left
  // Decodes the file afresh, to show that the change reached the disk and not just the picture in
  // memory.
  EXPECT_TRUE(decodeGif([&] {
                QFile f(path);
                f.open(QIODevice::ReadOnly);
                return f.readAll();
              }())->firstFrameTransparent());
  picture.SetGifTransparent(false);
  EXPECT_TRUE(picture.IsOpaque());

  // Never read from a file: nothing happens.
  TAEHpicture loose;
  // Decoded from memory, this GIF has no file name, and so there is no file to rewrite.
  loose.setGraphic(TGraphic::decode(gifBytes(false), GraphicKind::Gif));
  loose.SetGifTransparent(true);
  EXPECT_TRUE(loose.IsOpaque());
  // Not a GIF: nothing happens to the file.
  const QString bmp = dir.filePath("p.bmp");
  QImageWriter(bmp, "bmp").write(filled(2, 2, qRgb(255, 255, 255)));
  TAEHpicture bitmap;
  bitmap.SetImageNameL(bmp);
  // Taken before the call, to be compared with the size after it.
  const qint64 size = QFileInfo(bmp).size();
  bitmap.SetGifTransparent(true);
  EXPECT_EQ(QFileInfo(bmp).size(), size);
}

TEST(TAEHpicture, AJpegOnAPaletteDisplayGetsTheWebPalette) {
  QTemporaryDir dir;
  ASSERT_TRUE(TGraphic::fromJpeg(filled(8, 8, qRgb(100, 150, 200))).saveToFile(dir.filePath("p.jpg")));
  TAEHpicture picture;
  {
    // The flag has to be on while the file is read, since that is when the colours are changed; it
    // is restored before the pixel is looked at.
    const ScopedOverride paletteDisplay(LowColorDisplay, true);
    picture.SetImageNameL(dir.filePath("p.jpg"));
  }
  const QRgb shown = picture.graphic()->image().pixel(4, 4);
  // Channels of the web palette are multiples of 51, so each remainder must be 0, and a sum of 0
  // proves all three. The source colour would give 49 + 48 + 47 = 144.
  EXPECT_EQ(qRed(shown) % 51 + qGreen(shown) % 51 + qBlue(shown) % 51, 0);
}

TEST(TAEHpicture, CopyToClipboardPutsANonEmptyPictureThere) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // A marker text: copying an empty picture has to leave it in place, not clear the clipboard.
  clipboard->setText("before");
  TAEHpicture empty;
  empty.CopyToClipboard();
  EXPECT_EQ(clipboard->text(), "before");

  TAEHpicture picture;
  picture.setGraphic(TGraphic::fromImage(filled(6, 5, qRgb(0, 0, 255))));
  picture.CopyToClipboard();
  EXPECT_EQ(clipboard->image().size(), QSize(6, 5));
}

TEST(TAEHobjData, StartsEmptyWithZeroAndOne) {
  const TAEHobjData data;
  EXPECT_TRUE(data.Value.empty());
  EXPECT_EQ(data.Tag, 0);
  EXPECT_EQ(data.Count, 1);
}
