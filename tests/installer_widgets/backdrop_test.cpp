// The backdrop's gradients read back from what the control paints, and the
// single-instance handshake of the installer.

#include "installer/widgets/backdrop.h"
#include "installer/widgets/installer_windows.h"
#include "platform/widgets/single_instance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage paint(TDirection direction, TBackClrs color, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  // A new QImage has uninitialised pixels, so the fill gives whatever the gradient misses a known
  // value, which EveryPixelIsPaintedWhateverTheSize looks for.
  image.fill(QColor(1, 2, 3));  // no gradient of these colours holds it
  QPainter painter(&image);
  TBackDrop::PaintGradient(painter, size, direction, color);
  return image;
}

QColor at(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

TEST(BackDrop, DefaultIsBlueAtTheTopAndBlackAtTheBottom) {
  TBackDrop control;
  EXPECT_EQ(control.Direction(), TDirection::bdUp);
  EXPECT_EQ(control.Color(), TBackClrs::clBlue);
  // Blue has 256 levels and the control 512 rows, so some neighbouring rows must share a level:
  // the loop below accepts equal values and fails only on a rise.
  control.resize(64, 512);
  const QImage image = control.grab().toImage();
  EXPECT_EQ(at(image, 10, 0), QColor(0, 0, 255));
  EXPECT_EQ(at(image, 10, 511), QColor(0, 0, 0));
  // Darker all the way down.
  for (int y = 1; y < 512; ++y)
    ASSERT_LE(at(image, 10, y).blue(), at(image, 10, y - 1).blue()) << y;
}

TEST(BackDrop, DirectionsAndColours) {
  const QSize size(512, 512);
  // A one-way direction names the edge that gets the full colour: x 511 here, y 511 for bdDown
  // below, y 0 for the default bdUp above.
  QImage image = paint(TDirection::bdRight, TBackClrs::clWhite, size);
  EXPECT_EQ(at(image, 0, 100), QColor(0, 0, 0));
  EXPECT_EQ(at(image, 511, 100), QColor(255, 255, 255));
  EXPECT_EQ(at(image, 300, 0), at(image, 300, 511));  // columns: the same down the height

  image = paint(TDirection::bdHorzOut, TBackClrs::clRed, size);
  EXPECT_EQ(at(image, 5, 0), QColor(255, 0, 0));
  EXPECT_EQ(at(image, 5, 511), QColor(255, 0, 0));
  // With 512 rows the middle falls between 255 and 256, so the darkest rows need only be near
  // black.
  EXPECT_LT(at(image, 5, 256).red(), 10);
  // The two halves mirror each other.
  for (int y = 0; y < 512; ++y)
    ASSERT_EQ(at(image, 5, y), at(image, 5, 511 - y)) << y;

  image = paint(TDirection::bdVertIn, TBackClrs::clYellow, size);
  EXPECT_EQ(at(image, 0, 5), QColor(0, 0, 0));
  EXPECT_GT(at(image, 256, 5).red(), 245);
  EXPECT_EQ(at(image, 256, 5).blue(), 0);

  image = paint(TDirection::bdDown, TBackClrs::clAqua, size);
  EXPECT_EQ(at(image, 0, 0), QColor(0, 0, 0));
  EXPECT_EQ(at(image, 0, 511), QColor(0, 255, 255));
}

TEST(BackDrop, EveryPixelIsPaintedWhateverTheSize) {
  for (const QSize size : {QSize(1, 1), QSize(7, 3), QSize(300, 2), QSize(2, 300), QSize(1000, 257)}) {
    // Directions are taken by number, 0 to 7: one numbered higher is not covered until this bound
    // is raised.
    for (int direction = 0; direction < 8; ++direction) {
      const QImage image = paint(static_cast<TDirection>(direction), TBackClrs::clFuchsia, size);
      for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
          ASSERT_NE(at(image, x, y), QColor(1, 2, 3)) << direction << " " << x << "," << y;
    }
  }
}

TEST(SingleInstance, ASecondStartRaisesTheFirst) {
  // The process id keeps the key apart from that of another run of these tests at the same time.
  const QString title = QStringLiteral("BWI CDROM test %1").arg(QCoreApplication::applicationPid());
  // Nobody listens under this key yet, so the call must report that there was no one to raise.
  EXPECT_FALSE(SingleInstance::activateRunning(InstallerInstanceKey(title)));
  SingleInstance first;
  bool raised = false;
  ASSERT_TRUE(first.listen(InstallerInstanceKey(title), [&] { raised = true; }));
  // A different title gives a different key, and the listener must not answer to it.
  EXPECT_FALSE(SingleInstance::activateRunning(InstallerInstanceKey(QStringLiteral("BW Install test none"))));
  EXPECT_TRUE(SingleInstance::activateRunning(InstallerInstanceKey(title)));
  // The callback may still be pending when activateRunning returns, so events are processed until
  // it has run. The five-second limit turns a lost request into a failure instead of a hang.
  QElapsedTimer clock;
  clock.start();
  while (!raised && clock.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_TRUE(raised);
}

} // namespace
