#include "foundation/graphic.h"
#include "gif_bytes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace {

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray readBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QImage sample() {
  QImage image(5, 3, QImage::Format_ARGB32);
  image.fill(qRgb(0, 128, 255));
  image.setPixel(0, 0, qRgb(255, 0, 0));
  return image;
}

void le16(QByteArray& b, int v) {
  b.append(static_cast<char>(v & 0xFF));
  b.append(static_cast<char>((v >> 8) & 0xFF));
}
void le32(QByteArray& b, std::uint32_t v) {
  le16(b, static_cast<int>(v & 0xFFFF));
  le16(b, static_cast<int>(v >> 16));
}

// Placeable WMF header: key, handle, bounds left top right bottom, units per
// inch, reserved, checksum; then the plain header.
QByteArray placeableWmf(int right, int bottom, int inch) {
  QByteArray b;
  le32(b, 0x9AC6CDD7u);
  le16(b, 0);
  for (int v : {0, 0, right, bottom}) le16(b, v);
  le16(b, inch);
  le32(b, 0);
  le16(b, 0);
  for (int v : {1, 9, 0x300, 0, 0, 0, 0, 0, 0}) le16(b, v);
  return b;
}

// EMF header record: type 1, size, bounds (4 x int32), frame in 0.01 mm (4 x
// int32), signature " EMF" at offset 40.
QByteArray emf(int frameRight, int frameBottom) {
  QByteArray b;
  le32(b, 1);
  le32(b, 88);
  for (int v : {0, 0, 10, 10}) le32(b, static_cast<std::uint32_t>(v));
  for (int v : {0, 0, frameRight, frameBottom}) le32(b, static_cast<std::uint32_t>(v));
  le32(b, 0x464D4520u);
  b.append(QByteArray(88 - b.size(), '\0'));
  return b;
}

} // namespace

TEST(Graphic, KindFollowsTheExtensionInAnyCase) {
  struct Row {
    const char* name;
    std::optional<GraphicKind> kind;
  };
  const Row rows[] = {
      {"a.bmp", GraphicKind::Bitmap}, {"A.ICO", GraphicKind::Icon},    {"x/y.Png", GraphicKind::Png},
      {"b.GIF", GraphicKind::Gif},    {"c.jpg", GraphicKind::Jpeg},    {"d.JPEG", GraphicKind::Jpeg},
      {"e.wmf", GraphicKind::Metafile}, {"f.EMF", GraphicKind::Metafile}, {"g.tif", std::nullopt},
      {"noextension", std::nullopt},
  };
  for (const Row& r : rows) EXPECT_EQ(TGraphic::kindForFileName(r.name), r.kind) << r.name;
}

TEST(Graphic, LoadsEveryFormatByItsExtension) {
  QTemporaryDir dir;
  for (const char* format : {"bmp", "png", "ico"}) {
    const QString path = dir.filePath(QStringLiteral("pic.") + format);
    ASSERT_TRUE(QImageWriter(path, format).write(sample())) << format;
    TPicture picture;
    QString error;
    ASSERT_TRUE(picture.loadFromFile(path, &error)) << format << error.toStdString();
    EXPECT_EQ(picture.width(), 5);
    EXPECT_EQ(picture.graphic()->image().pixel(0, 0) | 0xFF000000u, qRgb(255, 0, 0)) << format;
  }

  writeBytes(dir.filePath("anim.gif"), gif_bytes::whiteCornerGif());
  TPicture gif;
  ASSERT_TRUE(gif.loadFromFile(dir.filePath("anim.gif")));
  EXPECT_TRUE(gif.isGif());
  EXPECT_EQ(gif.width(), 4);
  EXPECT_EQ(gif.graphic()->animate(), gifAnimatesByDefault());

  // A JPEG keeps the bytes it came from and writes them back unchanged.
  TGraphic jpeg = TGraphic::fromJpeg(sample());
  ASSERT_TRUE(jpeg.saveToFile(dir.filePath("photo.jpg")));
  const QByteArray original = readBytes(dir.filePath("photo.jpg"));
  TPicture photo;
  ASSERT_TRUE(photo.loadFromFile(dir.filePath("photo.jpg")));
  EXPECT_EQ(photo.graphic()->kind(), GraphicKind::Jpeg);
  EXPECT_EQ(photo.graphic()->originalBytes(), original);
  ASSERT_TRUE(photo.saveToFile(dir.filePath("copy.jpg")));
  EXPECT_EQ(readBytes(dir.filePath("copy.jpg")), original);
}

TEST(Graphic, MetafilesKeepTheirBytesAndTheSizeTheirHeaderGives) {
  QTemporaryDir dir;
  struct Row {
    const char* name;
    QByteArray bytes;
    QSize size;
  };
  QByteArray plainWmf;
  for (int v : {1, 9, 0x300, 0, 0, 0, 0, 0, 0}) le16(plainWmf, v);
  const Row rows[] = {
      {"inch.wmf", placeableWmf(1440, 720, 1440), QSize(96, 48)},  // 1 x 0.5 inch
      {"plain.wmf", plainWmf, QSize(32, 32)},                      // no size in the header
      {"huge.wmf", placeableWmf(30000, 30000, 1), QSize(32, 32)},  // beyond any sensible size
      {"zero-inch.wmf", placeableWmf(100, 100, 0), QSize(32, 32)},
      {"frame.emf", emf(2540, 5080), QSize(96, 192)},              // 2.54 x 5.08 cm
  };
  for (const Row& r : rows) {
    const QString path = dir.filePath(r.name);
    writeBytes(path, r.bytes);
    TPicture picture;
    ASSERT_TRUE(picture.loadFromFile(path)) << r.name;
    EXPECT_EQ(picture.graphic()->kind(), GraphicKind::Metafile);
    EXPECT_EQ(picture.graphic()->image().size(), r.size) << r.name;
    ASSERT_TRUE(picture.saveToFile(dir.filePath("out.bin")));
    EXPECT_EQ(readBytes(dir.filePath("out.bin")), r.bytes) << r.name;
  }
  writeBytes(dir.filePath("bad.wmf"), "not a metafile at all, just text");
  TPicture bad;
  EXPECT_FALSE(bad.loadFromFile(dir.filePath("bad.wmf")));
  EXPECT_TRUE(bad.empty());
}

TEST(Graphic, FilesThatCannotBeReadLeaveAnEmptyPictureAndAReason) {
  QTemporaryDir dir;
  writeBytes(dir.filePath("text.gif"), "hello");
  writeBytes(dir.filePath("text.jpg"), "hello");
  writeBytes(dir.filePath("text.bmp"), "BMhello");
  writeBytes(dir.filePath("text.ico"), QByteArray("\0\0\1\0\1\0", 6));
  writeBytes(dir.filePath("pic.tif"), "II*\0");
  QDir(dir.path()).mkdir("folder.gif");
  for (const char* name : {"text.gif", "text.jpg", "text.bmp", "text.ico", "pic.tif", "folder.gif", "missing.png"}) {
    TPicture picture;
    picture.setGraphic(TGraphic::fromImage(sample()));
    QString error;
    EXPECT_FALSE(picture.loadFromFile(dir.filePath(name), &error)) << name;
    EXPECT_TRUE(picture.empty()) << name;
    EXPECT_FALSE(error.isEmpty()) << name;
  }

  DecodeLimits limits;
  limits.maxFileBytes = 10;
  writeBytes(dir.filePath("big.gif"), gif_bytes::whiteCornerGif());
  EXPECT_FALSE(TGraphic::loadFromFile(dir.filePath("big.gif"), nullptr, limits));
  limits = {};
  limits.maxImageBytes = 4 * 4;
  QImageWriter(dir.filePath("five.png"), "png").write(sample());
  EXPECT_FALSE(TGraphic::loadFromFile(dir.filePath("five.png"), nullptr, limits));
}

// A file is read in the format its kind names and in no other: the bytes of
// a GIF given as a bitmap, an icon or a PNG are refused, however small a
// picture they would make. (Read as a GIF, this one would ask for a screen
// of 65,282 x 248 pixels for each of its frames.)
TEST(Graphic, AKindReadsOnlyItsOwnFormat) {
  QByteArray gif = gif_bytes::header(65282, 248, {qRgb(0, 0, 0), qRgb(255, 255, 255)});
  for (int i = 0; i < 6; ++i) {
    gif_bytes::graphicControl(gif, 3, false, 0, 0);
    gif_bytes::frame(gif, i, i, 1, 1, {1});
  }
  gif_bytes::trailer(gif);
  for (GraphicKind kind : {GraphicKind::Bitmap, GraphicKind::Icon, GraphicKind::Png}) {
    QString error;
    EXPECT_FALSE(TGraphic::decode(gif, kind, &error)) << static_cast<int>(kind);
    EXPECT_FALSE(error.isEmpty()) << static_cast<int>(kind);
  }
  EXPECT_TRUE(TGraphic::decode(gif, GraphicKind::Gif));
}

QByteArray written(const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, format).write(sample());
  return bytes;
}

// The size a picture declares is read from its header alone, whatever comes
// after it (here a file cut after its header, or a JPEG whose frame marker
// follows a large segment).
TEST(Graphic, DeclaredSizesComeFromTheHeadersAlone) {
  QByteArray hugeGif = gif_bytes::header(65535, 1023, {qRgb(0, 0, 0), qRgb(255, 255, 255)});
  gif_bytes::frame(hugeGif, 0, 0, 1, 1, {1});
  gif_bytes::trailer(hugeGif);
  const QByteArray jpeg = *TGraphic::fromJpeg(sample()).encode();
  QByteArray jpegWithSegment = jpeg.left(2) + QByteArray("\xFF\xE1\x75\x32", 4) + QByteArray(0x7530, 'x') + jpeg.mid(2);
  QByteArray cutPng = written("png").left(33);  // signature and header chunk
  QByteArray topDownBitmap = written("bmp");
  topDownBitmap.replace(22, 4, QByteArray("\xFD\xFF\xFF\xFF", 4));  // height -3: rows stored top first
  // A bitmap header (found by fuzzing) of one row 13,565,700 pixels wide, its
  // height -1, that Qt's reader sized as none.
  const QByteArray wideBitmap("BM\x66\0\0\0\0\0\x40\0\x36\0\0\0\x28\0\0\0\x04\xFF\xCE\0\xFF\xFF\xFF\xFF", 26);
  // An icon directory of one entry whose image, at offset 22, is a PNG.
  QByteArray pngIcon("\0\0\1\0\1\0", 6);
  pngIcon += QByteArray("\x05\x03\0\0\1\0\x20\0", 8);
  le32(pngIcon, static_cast<std::uint32_t>(cutPng.size()));
  le32(pngIcon, 22);
  pngIcon += cutPng;
  struct Case {
    const char* name;
    QByteArray bytes;
    GraphicKind kind;
    std::optional<QSize> size;
  };
  const Case cases[] = {
      {"GIF screen", hugeGif.left(13), GraphicKind::Gif, QSize(65535, 1023)},
      {"GIF without a screen size", gif_bytes::header(0, 0, {}), GraphicKind::Gif, std::nullopt},
      {"JPEG", jpeg, GraphicKind::Jpeg, QSize(5, 3)},
      {"JPEG frame after a segment", jpegWithSegment, GraphicKind::Jpeg, QSize(5, 3)},
      {"JPEG cut before its frame", jpegWithSegment.left(100), GraphicKind::Jpeg, std::nullopt},
      {"PNG header", cutPng, GraphicKind::Png, QSize(5, 3)},
      {"bitmap", written("bmp"), GraphicKind::Bitmap, QSize(5, 3)},
      {"bitmap stored top first", topDownBitmap, GraphicKind::Bitmap, QSize(5, 3)},
      {"bitmap of one wide row", wideBitmap, GraphicKind::Bitmap, QSize(13565700, 1)},
      {"icon", written("ico"), GraphicKind::Icon, QSize(5, 3)},
      {"icon holding a PNG", pngIcon, GraphicKind::Icon, QSize(5, 3)},
      {"metafile", placeableWmf(1440, 720, 1440), GraphicKind::Metafile, QSize(96, 48)},
      {"a GIF is no PNG", hugeGif, GraphicKind::Png, std::nullopt},
      {"a PNG is no JPEG", cutPng, GraphicKind::Jpeg, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(TGraphic::declaredSize(c.bytes, c.kind), c.size) << c.name;

  QTemporaryDir dir;
  writeBytes(dir.filePath("enorme.gif"), hugeGif);
  EXPECT_EQ(TGraphic::declaredSizeOfFile(dir.filePath("enorme.gif")), QSize(65535, 1023));
  EXPECT_EQ(TGraphic::declaredSizeOfFile(dir.filePath("manca.gif")), std::nullopt);

  // A PNG header may declare 2^31 - 1 pixels a side: refused, its size counted without overflow.
  QByteArray widest = cutPng;
  widest.replace(16, 8, QByteArray("\x7F\xFF\xFF\xFF\x7F\xFF\xFF\xFF", 8));
  EXPECT_EQ(TGraphic::declaredSize(widest, GraphicKind::Png), QSize(0x7FFFFFFF, 0x7FFFFFFF));
  QString refusal;
  EXPECT_FALSE(TGraphic::decode(widest, GraphicKind::Png, &refusal));
  EXPECT_EQ(refusal, "the picture is too large");

  // Past the limits, every kind is refused by its header, before decoding.
  DecodeLimits tight;
  tight.maxImageBytes = 5 * 3 * 4 - 1;
  for (const Case& c : cases) {
    if (!c.size || c.kind == GraphicKind::Metafile) continue;
    QString error;
    EXPECT_FALSE(TGraphic::decode(c.bytes, c.kind, &error, tight)) << c.name;
    EXPECT_EQ(error, "the picture is too large") << c.name;
  }
}

TEST(Graphic, DecodedBytesCountTheFramesOfAGif) {
  const std::optional<TGraphic> gif = TGraphic::decode(gif_bytes::whiteCornerGif(), GraphicKind::Gif);
  ASSERT_TRUE(gif);
  // The 4 x 3 screen drawn, and the one frame's indices and pixels.
  EXPECT_EQ(gif->decodedBytes(), 4 * 3 * 4 + 4 * 3 + 4 * 3 * 4);
  const TGraphic bitmap = TGraphic::fromImage(sample());
  EXPECT_EQ(bitmap.decodedBytes(), sample().sizeInBytes());
}

// A picture file is read into memory at its own size: a program with little
// address space left still loads a small picture.
TEST(Graphic, ASmallFileLoadsWithLittleAddressSpaceLeft) {
  QTemporaryDir dir;
  const QString path = dir.filePath("small.gif");
  writeBytes(path, gif_bytes::whiteCornerGif());
  std::size_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  ASSERT_GT(pages, 0u);
  const rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (64u << 20);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{room, room};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    const std::optional<TGraphic> graphic = TGraphic::loadFromFile(path);
    _exit(graphic && graphic->width() == 4 && graphic->height() == 3 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the loading process died of signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Graphic, AFailedSaveLeavesTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("keep.jpg");
  writeBytes(path, "old contents");
  // Too wide for JPEG: encoding fails before anything is written.
  const TGraphic tooWide = TGraphic::fromJpeg(QImage(70000, 1, QImage::Format_RGB32));
  QString error;
  EXPECT_FALSE(tooWide.saveToFile(path, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(readBytes(path), "old contents");
  // A folder that does not exist.
  EXPECT_FALSE(TGraphic::fromImage(sample()).saveToFile(dir.filePath("no/such/folder/x.bmp")));
  // Nothing is left beside the file.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.jpg"});
}
