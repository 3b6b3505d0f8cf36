/*
 * Shows in-memory and file-read pictures on display widgets and checks their size, pixels and
 * animation. A three-frame GIF is encoded on the spot, written to a temporary directory, read into
 * a picture and handed to a display, which works on its own copy. Animation runs on events, so the
 * tests pump the event loop and watch the frame number; a display set as background has to stay on
 * frame 0.
 */
#include "document/widgets/picture_display.h"
#include "foundation/gif_codec.h"
#include "foundation/picture_saving.h"
#include "foundation/scoped_override.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QRgb Red = qRgb(255, 0, 0), Blue = qRgb(0, 0, 255);

// Three frames of 4 x 4: red, blue, red, each shown for 100 ms, for ever.
QByteArray animatedGif() {
  GifImage gif;
  gif.screenWidth = 4;
  gif.screenHeight = 4;
  gif.globalPalette = {Red, Blue};
  gif.loopCount = 0;
  // Each value is a palette index, 0 for red and 1 for blue, and fills all 16 pixels of its frame.
  for (std::uint8_t colour : {0, 1, 0}) {
    GifFrame f;
    f.width = 4;
    f.height = 4;
    f.indices.assign(16, colour);
    f.control = GifGraphicControl{1, false, false, 0, 10};
    gif.frames.push_back(f);
  }
  return *encodeGif(gif);
}

// The condition is tested before the clock, so one that already holds succeeds at once. Events are
// processed between tests, because without them no timer of the animation would fire.
bool waitFor(const std::function<bool()>& condition, int ms = 2000) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Lets a shown animation run for a while and tells whether it moved.
bool moves(const TImage& display) {
  // 600 ms leaves room for several frames of 100 ms. A moving display returns at its first step,
  // while a still one costs the whole wait.
  return waitFor([&] { return display.animationFrame() > 0; }, 600);
}

struct GifFile {
  // Declared before the path, whose initialiser uses it; the directory and the file in it go when
  // this object does.
  QTemporaryDir dir;
  QString path = dir.filePath("anim.gif");
  GifFile() {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(animatedGif());
  }
};

} // namespace

TEST(TAEHpictureDisplay, AShownGifAnimatesUnlessItIsABackground) {
  GifFile file;
  TAEHpicture picture;
  picture.SetImageNameL(file.path);
  ASSERT_FALSE(picture.graphic()->animate());  // the document's picture itself stays still

  TAImageDisplay display;
  display.SetAutoSize(true);
  display.show();
  EXPECT_FALSE(display.ShowAsSfondo());
  display.ShowPicture(&picture);
  EXPECT_EQ(display.size(), QSize(4, 4));
  EXPECT_TRUE(display.isAnimating());
  EXPECT_TRUE(moves(display));

  display.SetShowAsSfondo(true);
  EXPECT_FALSE(display.isAnimating());
  // Frames 0 and 2 are both red, so the colour alone would not prove the return to the start.
  EXPECT_EQ(display.animationFrame(), 0);
  EXPECT_EQ(display.currentImage().pixel(1, 1), Red);
  EXPECT_FALSE(moves(display));

  display.SetShowAsSfondo(false);
  EXPECT_TRUE(display.isAnimating());
  EXPECT_FALSE(picture.graphic()->animate());  // only the display's copy changed
}

TEST(TAEHpictureDisplay, ABackgroundDisplayKeepsANewlyShownGifStill) {
  GifFile file;
  TAEHpicture picture;
  picture.SetImageNameL(file.path);
  TAEHpictureDisplay display;
  display.SetShowAsSfondo(true);
  display.show();
  display.ShowPicture(&picture);
  EXPECT_FALSE(display.isAnimating());
  // Taking the picture again must not start the animation either.
  display.RefreshPicture();
  EXPECT_FALSE(display.isAnimating());
  EXPECT_FALSE(moves(display));
}

TEST(TAEHpictureDisplay, AValidGifAfterAFailedReadStillAnimates) {
  GifFile file;
  QFile bad(file.dir.filePath("bad.gif"));
  bad.open(QIODevice::WriteOnly);
  bad.write("GIF89a broken");
  // Closing flushes the bytes before the picture reads them.
  bad.close();
  TAEHpicture picture;
  picture.SetImageNameL(bad.fileName());
  ASSERT_TRUE(picture.empty());
  picture.SetImageNameL(file.path);
  TAEHpictureDisplay display;
  display.show();
  display.ShowPicture(&picture);
  EXPECT_TRUE(moves(display));
}

TEST(TAEHpictureDisplay, ShowsACopyAndForgetsAPictureThatIsGone) {
  // Held by pointer so that it can be destroyed while the display still lives.
  auto picture = std::make_unique<TAEHpicture>();
  QImage red(3, 3, QImage::Format_RGB32);
  red.fill(Red);
  picture->setGraphic(TGraphic::fromImage(red));
  TAEHpictureDisplay display;
  display.ShowPicture(picture.get());
  EXPECT_EQ(display.shownPicture(), picture.get());

  QImage blue(5, 5, QImage::Format_RGB32);
  blue.fill(Blue);
  picture->setGraphic(TGraphic::fromImage(blue));
  EXPECT_EQ(display.currentImage().pixel(1, 1), Red);  // a copy
  display.RefreshPicture();
  EXPECT_EQ(display.currentImage().pixel(1, 1), Blue);

  picture.reset();
  EXPECT_EQ(display.shownPicture(), nullptr);
  // The display keeps its copy until this refresh finds no picture to take.
  display.RefreshPicture();
  EXPECT_TRUE(display.picture().empty());

  display.ShowPicture(nullptr);
  EXPECT_TRUE(display.picture().empty());
}

TEST(TAEHpictureDisplay, PaintsNothingWhileAGifIsRewritten) {
  TAEHpicture picture;
  QImage red(8, 8, QImage::Format_RGB32);
  red.fill(Red);
  picture.setGraphic(TGraphic::fromImage(red));
  TAEHpictureDisplay display;
  display.resize(8, 8);
  display.ShowPicture(&picture);
  EXPECT_EQ(display.grab().toImage().pixel(4, 4), Red);
  QRgb during = 0;
  {
    // The flag is set only inside this block, around the second grab.
    const ScopedOverride rewriting(GifRewriting, true);
    during = display.grab().toImage().pixel(4, 4);
  }
  EXPECT_NE(during, Red);
}
