// The about box: what it shows, the scrolling of its two texts, closing by a
// click, and the hidden picture of two Ctrl+V.

#include "dialogs/links/widgets/about_box.h"
#include "foundation/constant_tables.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(AboutBoxTest, ShowsTheLogosTheVersionAndCredits) {
  TFabout about;
  EXPECT_TRUE(about.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(about.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(about.labelv->text(), QStringLiteral("Versione ") + ProgramVersionText);
  EXPECT_FALSE(about.BOk->isVisibleTo(&about));
  EXPECT_FALSE(about.Shape1->isVisibleTo(&about));
  ASSERT_GE(about.Credits.size(), 8);
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(about.Credits[i].isEmpty()) << i;
  EXPECT_EQ(about.Credits[7], "Credits:");
  EXPECT_EQ(about.MakerName, QStringList{"Brenwick"});
  EXPECT_EQ(about.Timer1->interval(), 18);
  about.show();
  EXPECT_TRUE(about.ImageOxel->isVisible());
  EXPECT_TRUE(about.Shape1->isVisible());
  EXPECT_FALSE(about.ImageQo->isVisible());
}

TEST(AboutBoxTest, TheTextsScrollTwoPixelsATickAndTheLogoComesBack) {
  TFabout about;
  about.show();
  about.ScrollCredits();
  EXPECT_TRUE(about.Scrolling());
  EXPECT_FALSE(about.ImageOxel->isVisible());
  EXPECT_FALSE(about.ImageSS->isVisible());
  // Six ticks a credits line (12 / 2), one line more to end.
  EXPECT_EQ(about.FrameEnd(), static_cast<int>(about.Credits.size()) * 6);
  EXPECT_EQ(about.ScrollBitmap().size(), about.Image4->size());
  about.Timer1->stop();
  for (int i = 0; i <= about.FrameEnd(); ++i) about.Timer1Timer();
  // The bitmap has drawn the last frame: "Credits:" has gone above it, the
  // window is white where nothing is written.
  EXPECT_EQ(about.FrameCounter(), about.FrameEnd() + 1);
  EXPECT_FALSE(about.ScrollBitmap().isNull());
  about.Timer1->start();
  about.Timer1Timer();
  EXPECT_FALSE(about.Scrolling());
  EXPECT_TRUE(about.ImageOxel->isVisible());
  EXPECT_TRUE(about.ScrollBitmap().isNull());

  // The maker's name: eight ticks a line of 16.
  about.ScrollMakerName();
  EXPECT_EQ(about.FrameEnd(), 8);
  about.Timer1->stop();

  // The text moves up by the step: "Credits:" rises two pixels a tick.
  about.ScrollCredits();
  about.Timer1->stop();
  about.Timer1Timer();
  const QImage first = about.ScrollBitmap().copy();
  about.Timer1Timer();
  const QImage second = about.ScrollBitmap();
  auto topInk = [](const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) != QColor(Qt::white)) return y;
    return -1;
  };
  ASSERT_GT(topInk(first), 0);
  EXPECT_EQ(topInk(second), topInk(first) - TFabout::Step);
}

TEST(AboutBoxTest, AClickClosesTheBoxAndSoDoesItsButton) {
  {
    TFabout about;
    about.show();
    QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(about.width() - 20, 20));
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
  }
  {
    TFabout about;
    about.BOk->show();
    about.show();
    QTest::mouseClick(about.BOk, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
  }
  {
    // A click on the product logo scrolls the credits instead.
    TFabout about;
    about.show();
    QTest::mouseClick(about.ImageOxel, Qt::LeftButton);
    EXPECT_TRUE(about.isVisible());
    EXPECT_TRUE(about.Scrolling());
  }
}

TEST(AboutBoxTest, TheSecondCtrlVShowsTheHiddenPictureUntilTheKeyIsReleased) {
  TFabout about;
  about.show();
  about.FormKeyDown(Qt::Key_V, Qt::ControlModifier);
  EXPECT_FALSE(about.ImageQo->isVisible());
  about.FormKeyUp();
  about.FormKeyDown(Qt::Key_V, Qt::NoModifier);  // V alone does not count
  about.FormKeyDown(Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(about.ImageQo->isVisible());
  EXPECT_EQ(about.ImageQo->pixmap().size(), QSize(64, 64));
  about.FormKeyUp();
  EXPECT_FALSE(about.ImageQo->isVisible());
  about.FormKeyDown(Qt::Key_V, Qt::ControlModifier);
  EXPECT_FALSE(about.ImageQo->isVisible());
  EXPECT_EQ(about.CtrlVPresses(), 3);
  // The keys reach it whatever control has the focus.
  TFabout keyed;
  keyed.BOk->show();
  keyed.show();
  keyed.BOk->setFocus();
  QTest::keyPress(keyed.BOk, Qt::Key_V, Qt::ControlModifier);
  QTest::keyRelease(keyed.BOk, Qt::Key_V, Qt::ControlModifier);
  QTest::keyPress(keyed.BOk, Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(keyed.ImageQo->isVisible());
  QTest::keyRelease(keyed.BOk, Qt::Key_V, Qt::ControlModifier);
  EXPECT_FALSE(keyed.ImageQo->isVisible());
}

} // namespace
