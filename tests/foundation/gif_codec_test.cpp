#include "foundation/gif_codec.h"
#include "gif_bytes.h"

#include <gtest/gtest.h>

using namespace gif_bytes;

namespace {

const QRgb White = qRgb(255, 255, 255), Red = qRgb(255, 0, 0), Green = qRgb(0, 255, 0), Blue = qRgb(0, 0, 255),
           Black = qRgb(0, 0, 0);

// Two frames, written out field by field.
const unsigned char TwoFrames[] = {
    'G', 'I', 'F', '8', '9', 'a',
    0x02, 0x00, 0x02, 0x00,        // logical screen 2 x 2
    0x81, 0x00, 0x00,              // global table of 4 colours, background 0, aspect 0
    0xFF, 0xFF, 0xFF,  0xFF, 0x00, 0x00,  0x00, 0xFF, 0x00,  0x00, 0x00, 0xFF,  // white red green blue
    0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',
    0x03, 0x01, 0x00, 0x00, 0x00,  // loop for ever
    0x21, 0xFE, 0x05, 'h', 'e', 'l', 'l', 'o', 0x00,  // comment
    0x21, 0xF9, 0x04, 0x05, 0x0A, 0x00, 0x00, 0x00,   // keep, transparent, 10 cs, index 0
    0x2C, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00,  // frame 2 x 2 at 0,0
    0x02, 0x03, 0x44, 0x18, 0x14, 0x00,  // codes clear 0 1 clear 1 0 end, 3 bits each
    0x21, 0xF9, 0x04, 0x04, 0x14, 0x00, 0x00, 0x00,   // keep, opaque, 20 cs
    0x2C, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x80,  // frame 1 x 1 at 1,1, local table of 2
    0x00, 0x00, 0x00,  0xFF, 0xFF, 0xFF,                         // black white
    0x02, 0x02, 0x4C, 0x01, 0x00,  // codes clear 1 end
    0x3B,
};

QByteArray twoFrames() { return QByteArray(reinterpret_cast<const char*>(TwoFrames), sizeof TwoFrames); }

} // namespace

TEST(GifCodec, ReadsAHandMadeFileFieldByField) {
  QString error;
  const auto gif = decodeGif(twoFrames(), &error);
  ASSERT_TRUE(gif) << error.toStdString();
  EXPECT_EQ(gif->screenWidth, 2);
  EXPECT_EQ(gif->screenHeight, 2);
  EXPECT_EQ(gif->globalPalette, (GifPalette{White, Red, Green, Blue}));
  EXPECT_EQ(gif->loopCount, 0);
  ASSERT_EQ(gif->frames.size(), 2u);

  const GifFrame& first = gif->frames[0];
  EXPECT_EQ(first.indices, (std::vector<std::uint8_t>{0, 1, 1, 0}));
  ASSERT_TRUE(first.control);
  EXPECT_EQ(first.control->disposal, 1);
  EXPECT_TRUE(first.control->transparent);
  EXPECT_EQ(first.control->transparentIndex, 0);
  EXPECT_EQ(first.delayMs(), 100);
  ASSERT_EQ(first.extensions.size(), 1u);
  EXPECT_EQ(first.extensions[0].function, 0xFE);
  EXPECT_EQ(first.extensions[0].blocks, std::vector<QByteArray>{"hello"});
  EXPECT_TRUE(gif->firstFrameTransparent());

  const GifFrame& second = gif->frames[1];
  EXPECT_EQ(second.left, 1);
  EXPECT_EQ(second.top, 1);
  EXPECT_EQ(second.localPalette, (GifPalette{Black, White}));
  EXPECT_EQ(second.indices, std::vector<std::uint8_t>{1});
  EXPECT_EQ(second.delayMs(), 200);

  // The screen as shown: white is transparent in the first frame, and the
  // second frame puts its white pixel on the kept first frame.
  const QImage one = gif->composedFrame(0);
  EXPECT_EQ(one.pixel(0, 0), 0u);
  EXPECT_EQ(one.pixel(1, 0), Red);
  EXPECT_EQ(one.pixel(0, 1), Red);
  EXPECT_EQ(one.pixel(1, 1), 0u);
  const QImage two = gif->composedFrame(1);
  EXPECT_EQ(two.pixel(1, 0), Red);
  EXPECT_EQ(two.pixel(1, 1), White);
}

TEST(GifCodec, WritingAndReadingAgainKeepsTheStructure) {
  const auto read = decodeGif(twoFrames());
  ASSERT_TRUE(read);
  QString error;
  const auto bytes = encodeGif(*read, &error);
  ASSERT_TRUE(bytes) << error.toStdString();
  EXPECT_TRUE(bytes->startsWith("GIF89a"));
  const auto again = decodeGif(*bytes);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->globalPalette, read->globalPalette);
  EXPECT_EQ(again->loopCount, 0);
  ASSERT_EQ(again->frames.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const GifFrame& a = read->frames[i];
    const GifFrame& b = again->frames[i];
    EXPECT_EQ(b.indices, a.indices);
    EXPECT_EQ(b.localPalette, a.localPalette);
    EXPECT_EQ(std::tie(b.left, b.top, b.width, b.height), std::tie(a.left, a.top, a.width, a.height));
    ASSERT_TRUE(b.control);
    EXPECT_EQ(std::tie(b.control->disposal, b.control->transparent, b.control->transparentIndex, b.control->delayCs),
              std::tie(a.control->disposal, a.control->transparent, a.control->transparentIndex, a.control->delayCs));
    EXPECT_EQ(b.extensions.size(), a.extensions.size());
  }
  EXPECT_EQ(again->frames[0].extensions[0].blocks, std::vector<QByteArray>{"hello"});

  // Without extensions a file is written as GIF87a and has no loop block.
  GifImage plain = *read;
  plain.loopCount = -1;
  for (GifFrame& f : plain.frames) {
    f.control.reset();
    f.extensions.clear();
  }
  const auto plainBytes = encodeGif(plain);
  ASSERT_TRUE(plainBytes);
  EXPECT_TRUE(plainBytes->startsWith("GIF87a"));
  EXPECT_EQ(decodeGif(*plainBytes)->loopCount, -1);
}

TEST(GifCodec, InterlacedRowsComeInPassOrder) {
  // Ten rows of one pixel each, the row number as the colour index; the file
  // holds them in the order 0 8 | 4 | 2 6 | 1 3 5 7 9.
  const std::vector<int> fileOrder = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
  QByteArray g("GIF89a");
  u16(g, 1);
  u16(g, 10);
  u8(g, 0x83);  // global table of 16 colours
  u8(g, 0);
  u8(g, 0);
  for (int i = 0; i < 16; ++i) {
    u8(g, i * 10);
    u8(g, 0);
    u8(g, 0);
  }
  u8(g, 0x2C);
  u16(g, 0);
  u16(g, 0);
  u16(g, 1);
  u16(g, 10);
  u8(g, 0x40);  // interlaced
  g.append(imageData(fileOrder, 4));
  trailer(g);

  const auto gif = decodeGif(g);
  ASSERT_TRUE(gif);
  ASSERT_EQ(gif->frames[0].indices.size(), 10u);
  for (int row = 0; row < 10; ++row) EXPECT_EQ(gif->frames[0].indices[static_cast<size_t>(row)], row);

  // Written back interlaced and read again: the same rows.
  const auto again = decodeGif(*encodeGif(*gif));
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->frames[0].interlaced);
  EXPECT_EQ(again->frames[0].indices, gif->frames[0].indices);
}

TEST(GifCodec, DisposalRestoresTheScreen) {
  // Frame 1 fills the 2 x 1 screen red; frame 2 paints its left pixel blue and
  // asks for its area back (3: previous, 2: cleared); frame 3 draws nothing.
  for (int disposal : {2, 3}) {
    QByteArray g = header(2, 1, {Red, Blue, White, Black});
    graphicControl(g, 1, false, 0, 0);
    frame(g, 0, 0, 2, 1, {0, 0});
    graphicControl(g, disposal, false, 0, 0);
    frame(g, 0, 0, 1, 1, {1});
    graphicControl(g, 1, true, 0, 3);
    frame(g, 1, 0, 1, 1, {3});
    trailer(g);
    const auto gif = decodeGif(g);
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->composedFrame(1).pixel(0, 0), Blue);
    const QRgb expected = disposal == 3 ? Red : 0u;
    EXPECT_EQ(gif->composedFrame(2).pixel(0, 0), expected) << disposal;
    EXPECT_EQ(gif->composedFrame(2).pixel(1, 0), Red);
    // Seeking backwards starts again from the first frame.
    GifFramePlayer player(&*gif);
    player.seek(2);
    EXPECT_EQ(player.seek(1).pixel(0, 0), Blue);
  }
}

TEST(GifCodec, OddButReadableFiles) {
  // An index beyond the palette is drawn black.
  {
    QByteArray g = header(2, 1, {White, Red});
    frame(g, 0, 0, 2, 1, {3, 1});
    trailer(g);
    const auto gif = decodeGif(g);
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->frames[0].image.pixel(0, 0), Black);
    EXPECT_EQ(gif->frames[0].image.pixel(1, 0), Red);
  }
  // No palette at all: grey levels, and the GIF can be written again.
  {
    QByteArray g = header(2, 1, {});
    frame(g, 0, 0, 2, 1, {0, 3});
    trailer(g);
    const auto gif = decodeGif(g);
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->frames[0].image.pixel(1, 0), qRgb(3, 3, 3));
    EXPECT_TRUE(encodeGif(*gif));
  }
  // A screen of size 0 takes the first frame's size.
  {
    QByteArray g = header(0, 0, {White, Red});
    frame(g, 1, 0, 2, 2, {1, 1, 1, 1});
    trailer(g);
    const auto gif = decodeGif(g);
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->screenWidth, 3);
    EXPECT_EQ(gif->screenHeight, 2);
  }
  // A second frame that breaks off is dropped; the first stays.
  {
    QByteArray g = header(2, 1, {White, Red});
    frame(g, 0, 0, 2, 1, {1, 0});
    frame(g, 0, 0, 2, 1, {0, 1});
    g.chop(5);
    const auto gif = decodeGif(g);
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->frames.size(), 1u);
  }
  // No trailer after a whole frame.
  {
    QByteArray g = header(1, 1, {White, Red});
    frame(g, 0, 0, 1, 1, {1});
    ASSERT_TRUE(decodeGif(g));
  }
  // A GIF that declares no frame and ends properly is an empty GIF.
  {
    QByteArray g = header(5, 5, {White, Red});
    trailer(g);
    const auto gif = decodeGif(g);
    ASSERT_TRUE(gif);
    EXPECT_TRUE(gif->empty());
    EXPECT_FALSE(gif->firstFrameTransparent());
  }
}

TEST(GifCodec, HostileFilesFailCleanly) {
  const QByteArray whole = twoFrames();
  QByteArray hugeScreen = header(0xFFFF, 0xFFFF, {White, Red});
  frame(hugeScreen, 0, 0, 1, 1, {1});
  trailer(hugeScreen);
  QByteArray hugeFrame = header(0, 0, {White, Red});
  frame(hugeFrame, 0, 0, 0xFFFF, 0xFFFF, {1});
  trailer(hugeFrame);
  QByteArray noScreenEnd = header(2, 2, {White, Red});
  QByteArray firstFrameBroken = header(2, 1, {White, Red});
  frame(firstFrameBroken, 0, 0, 2, 1, {1, 0});
  firstFrameBroken.chop(3);
  QByteArray garbageRecord = header(2, 1, {White, Red});
  u8(garbageRecord, 0x99);

  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"empty", QByteArray()},
      {"not a GIF", QByteArray("PNG\x89 not at all")},
      {"signature only", QByteArray("GIF89a")},
      {"screen only, no end", noScreenEnd},
      {"first frame breaks off", firstFrameBroken},
      {"unknown record before any frame", garbageRecord},
      {"huge screen", hugeScreen},
      {"huge frame", hugeFrame},
      {"cut in the palette", whole.left(20)},
  };
  for (const Case& c : cases) {
    QString error;
    EXPECT_FALSE(decodeGif(c.bytes, &error)) << c.name;
    EXPECT_FALSE(error.isEmpty()) << c.name;
  }

  // Too many frames for the limits.
  QByteArray many = header(1, 1, {White, Red});
  for (int i = 0; i < 5; ++i) frame(many, 0, 0, 1, 1, {1});
  trailer(many);
  DecodeLimits limits;
  limits.maxFrames = 4;
  EXPECT_FALSE(decodeGif(many, nullptr, limits));
  limits.maxFrames = 5;
  EXPECT_TRUE(decodeGif(many, nullptr, limits));
  // All frames together count against the pixel budget, with the screen
  // they are drawn on (4 bytes a pixel).
  limits.maxImageBytes = 4 + 4 * 5;  // room for the screen and four frames of one pixel (index and colour)
  EXPECT_FALSE(decodeGif(many, nullptr, limits));

  // Every prefix of a valid file: no crash, and a result only with a frame.
  for (int n = 0; n < whole.size(); ++n) {
    const auto gif = decodeGif(whole.left(n));
    if (gif) {
      EXPECT_FALSE(gif->frames.empty()) << n;
    }
  }
}

// What a GIF costs once shown: the screen its frames are composed on (and a
// copy of it when a frame gives the screen back as it was before), and each
// frame's indices and pixels. The whole must fit the budget.
TEST(GifCodec, TheScreenAndEveryFrameShareOneBudget) {
  QByteArray wholeFrame = header(100, 100, {White, Red});
  frame(wholeFrame, 0, 0, 100, 100, std::vector<int>(100 * 100, 1));
  trailer(wholeFrame);
  QByteArray restoring = header(100, 100, {White, Red});
  for (int i = 0; i < 2; ++i) {
    graphicControl(restoring, 3, false, 10, 0);
    frame(restoring, i, i, 1, 1, {1});
  }
  trailer(restoring);
  QByteArray sizedByFrame = header(0, 0, {White, Red});
  frame(sizedByFrame, 0, 0, 100, 100, std::vector<int>(100 * 100, 1));
  trailer(sizedByFrame);

  const struct {
    const char* name;
    QByteArray bytes;
    std::int64_t cost;
  } cases[] = {
      {"a frame as large as the screen", wholeFrame, 100 * 100 * 4 + 100 * 100 * 5},
      {"frames that restore the screen", restoring, 2 * 100 * 100 * 4 + 2 * 5},
      {"a screen sized by its first frame", sizedByFrame, 100 * 100 * 4 + 100 * 100 * 5},
  };
  for (const auto& c : cases) {
    DecodeLimits limits;
    limits.maxImageBytes = c.cost;
    EXPECT_TRUE(decodeGif(c.bytes, nullptr, limits)) << c.name;
    limits.maxImageBytes = c.cost - 1;
    QString error;
    EXPECT_FALSE(decodeGif(c.bytes, &error, limits)) << c.name;
    EXPECT_EQ(error, "GIF: the image is too large") << c.name;
  }
}

TEST(GifCodec, WriterRefusesWhatCannotBeWritten) {
  GifImage noSize;
  EXPECT_FALSE(encodeGif(noSize));
  auto gif = decodeGif(twoFrames());
  ASSERT_TRUE(gif);
  GifImage noPalette = *gif;
  noPalette.globalPalette.clear();
  QString error;
  EXPECT_FALSE(encodeGif(noPalette, &error));  // the first frame has no local palette
  EXPECT_FALSE(error.isEmpty());
  GifImage badIndices = *gif;
  badIndices.frames[0].indices.pop_back();
  EXPECT_FALSE(encodeGif(badIndices));
  // A palette of three colours is padded to four.
  GifImage three = *gif;
  three.globalPalette.pop_back();
  const auto bytes = encodeGif(three);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(decodeGif(*bytes)->globalPalette.size(), 4u);
}
