/*
 * Checks how GIF frames are stepped through and how image controls load, show and animate picture
 * files. Playback is driven by direct calls to step(), so its test does not depend on time, while
 * the control's animation needs the event loop to run until the frame changes. Files are written
 * to a temporary folder first and then loaded by name. Two tests override a global setting only
 * during the load and check the result after it is restored.
 */
#include "foundation/gif_codec.h"
#include "foundation/gif_playback.h"
#include "foundation/picture_saving.h"
#include "foundation/scoped_override.h"
#include "foundation/widgets/file_image_control.h"
#include "gif_bytes.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gif_bytes;

namespace {

const QRgb WhitePixel = qRgb(255, 255, 255), RedPixel = qRgb(255, 0, 0);

// ASSERT_TRUE needs a void function and leaves only this helper, so a test whose file cannot be
// opened is marked failed but runs on. The file is closed on return, before the caller loads it.
void writeFileBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Three 1 x 1 frames, red, white, red, of 20 ms (shown for 100 ms), with a
// loop block of that count (none when negative).
QByteArray blinking(int loops) {
  QByteArray g = header(1, 1, {WhitePixel, RedPixel});
  if (loops >= 0) loopBlock(g, loops);
  // Palette indices: 1 is red and 0 is white, in the order given to header().
  for (int p : {1, 0, 1}) {
    graphicControl(g, 1, false, 2, 0);
    frame(g, 0, 0, 1, 1, {p});
  }
  trailer(g);
  return g;
}

// Tests the condition before handling events, so one that already holds returns at once.
// processEvents does not wait when nothing is pending, so this polls until the time is up.
bool waitFor(const std::function<bool()>& condition, int ms = 2000) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

} // namespace

TEST(GifPlayback, StepsThroughTheFramesAsOftenAsTheLoopBlockSays) {
  struct Row {
    const char* name;
    QByteArray bytes;
    int framesShown;  // steps that show a new frame before the animation ends; -1: never ends
  };
  // The first frame is there from the start and needs no step: one run of three frames gives 3 - 1
  // = 2 changes, two runs give 6 - 1 = 5.
  const Row rows[] = {
      {"no loop block: once", blinking(-1), 2},
      {"one repeat", blinking(1), 5},
      {"for ever", blinking(0), -1},
  };
  for (const Row& r : rows) {
    auto gif = std::make_shared<const GifImage>(*decodeGif(r.bytes));
    GifPlayback playback;
    int changes = 0;
    // Connected before setGif, so a signal sent while setting the GIF would spoil the count.
    QObject::connect(&playback, &GifPlayback::frameChanged, [&] { ++changes; });
    playback.setGif(gif);
    EXPECT_TRUE(playback.canAnimate());
    EXPECT_EQ(playback.frameIndex(), 0);
    // More steps than either finite animation has, so those past the end must neither signal nor
    // move the frame.
    for (int i = 0; i < 20; ++i) playback.step();
    EXPECT_EQ(changes, r.framesShown < 0 ? 20 : r.framesShown) << r.name;
    if (r.framesShown >= 0) {
      EXPECT_EQ(playback.frameIndex(), 2) << r.name;  // stays on the last frame
    }
  }
  GifPlayback still;
  still.setGif(std::make_shared<const GifImage>(*decodeGif(whiteCornerGif())));
  // A single frame gives nothing to step to, and start() must then leave playback stopped.
  EXPECT_FALSE(still.canAnimate());
  still.start();
  EXPECT_FALSE(still.running());
}

TEST(TAImage, LoadsTheNamedFileOnceAndTakesItsSize) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.png");
  QImage five(5, 7, QImage::Format_RGB32);
  five.fill(RedPixel);
  ASSERT_TRUE(QImageWriter(path, "png").write(five));

  TAImage image;
  EXPECT_TRUE(image.AutoSize());
  image.SetImageNameL(path);
  EXPECT_EQ(image.ImageNameL(), path);
  EXPECT_EQ(image.size(), QSize(5, 7));
  EXPECT_EQ(image.currentImage().pixel(2, 2), RedPixel);

  // The same name again reads nothing: a changed file is not seen.
  QImage other(9, 9, QImage::Format_RGB32);
  other.fill(WhitePixel);
  ASSERT_TRUE(QImageWriter(path, "png").write(other));
  image.SetImageNameL(path);
  EXPECT_EQ(image.picture().width(), 5);

  // An empty name drops the picture and also the remembered name, so the same path is read afresh
  // below and the 9 x 9 file is seen.
  image.SetImageNameL(QString());
  EXPECT_TRUE(image.picture().empty());
  EXPECT_TRUE(image.currentImage().isNull());
  image.SetImageNameL(path);
  EXPECT_EQ(image.picture().width(), 9);
}

TEST(TAImage, AFileThatIsNoPictureLeavesItEmptySilently) {
  testing_support::MessageScript script;
  QTemporaryDir dir;
  writeFileBytes(dir.filePath("x.gif"), "GIF89a but nothing more");
  TAImage image;
  image.SetImageNameL(dir.filePath("x.gif"));
  EXPECT_TRUE(image.picture().empty());
  // The name is kept although loading failed.
  EXPECT_EQ(image.ImageNameL(), dir.filePath("x.gif"));
  image.SetImageNameL(dir.filePath("missing.jpg"));
  EXPECT_TRUE(image.picture().empty());
  EXPECT_TRUE(script.boxes().empty());

  image.SetPaintBackGround(true);
  EXPECT_TRUE(image.PaintBackGround());
  image.grab();  // paints without a picture
}

TEST(TAImage, AJpegOnAPaletteDisplayShowsWebColours) {
  QTemporaryDir dir;
  QImage photo(16, 16, QImage::Format_RGB32);
  photo.fill(qRgb(100, 150, 200));
  ASSERT_TRUE(TGraphic::fromJpeg(photo).saveToFile(dir.filePath("p.jpg")));
  TAImage image;
  {
    const ScopedOverride paletteDisplay(LowColorDisplay, true);
    image.SetImageNameL(dir.filePath("p.jpg"));
  }
  const QRgb shown = image.currentImage().pixel(8, 8);
  // Web colours have channels that are multiples of 51. Remainders are never negative, so the sum
  // is 0 only if all three are; the unchanged colour 100, 150, 200 would give 49 + 48 + 47 = 144.
  EXPECT_EQ(qRed(shown) % 51 + qGreen(shown) % 51 + qBlue(shown) % 51, 0);
}

TEST(TImage, AnimatesAShownGifThatAsksForIt) {
  QTemporaryDir dir;
  writeFileBytes(dir.filePath("blink.gif"), blinking(0));
  TAImage image;
  image.SetImageNameL(dir.filePath("blink.gif"));
  EXPECT_FALSE(image.isAnimating());  // not shown yet
  image.show();
  EXPECT_TRUE(image.isAnimating());
  // The GIF repeats for ever, so the white frame comes round again if one pass is missed.
  ASSERT_TRUE(waitFor([&] { return image.animationFrame() == 1; }));
  EXPECT_EQ(image.currentImage().pixel(0, 0), WhitePixel);
  image.hide();
  EXPECT_FALSE(image.isAnimating());

  // Without the animation option the first frame stands.
  TAImage still;
  {
    // The option is in force only while loading, yet the later show() must not animate: the choice
    // is made at load time.
    const ScopedOverride noOptions(DefaultGifDrawOptions, 0u);
    still.SetImageNameL(dir.filePath("blink.gif"));
  }
  still.show();
  EXPECT_FALSE(still.isAnimating());
  EXPECT_EQ(still.currentImage().pixel(0, 0), RedPixel);
}
