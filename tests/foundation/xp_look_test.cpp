// The XP colour scheme: its two colour operations, its derivation from the
// application palette, and the panel and button that paint with it.

#include "foundation/color_value.h"
#include "foundation/scoped_override.h"
#include "foundation/system_colors.h"
#include "foundation/widgets/xp_controls.h"
#include "foundation/xp_look.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Restores the application palette, and the colours derived from it, after a
// test.
class SchemeGuard {
 public:
  // Tests declare the guard first, so it is destroyed last, after widgets and overrides made later
  // in the test.
  SchemeGuard() : palette_(QApplication::palette()) {}
  ~SchemeGuard() {
    QApplication::setPalette(palette_);
    // The derived colours are globals, so they are worked out again here rather than left to a
    // palette watcher, which a test may not have installed.
    DeriveXPColors(palette_);
  }

 private:
  QPalette palette_;
};

// Gives the pixel in the scheme's own form, red in the low byte, so it can be compared directly
// with the XP colour globals.
std::uint32_t pixel(const QImage& image, int x, int y) { return ColorValueOf(image.pixelColor(x, y)); }

TEST(XPLook, BlendColorWorksChannelByChannel) {
  // The row "channels apart" goes a quarter of the way: blue falls by 63 from 255 to 192 (C0),
  // green rises by 63 (3F), and red goes from 16 to 24 (18). The change is cut to a whole number
  // before it is applied, so 9 falling halfway to 0 moves by 4 and gives 5.
  struct Case {
    const char* name;
    std::uint32_t c1, c2;
    int step, steps;
    std::uint32_t expected;
  } cases[] = {
      {"black to white halfway", 0x000000, 0xFFFFFF, 50, 100, 0x7F7F7F},
      {"step 0 is the first colour", 0x123456, 0xFFFFFF, 0, 100, 0x123456},
      {"all steps is the second colour", 0x123456, 0xABCDEF, 12, 12, 0xABCDEF},
      {"no steps is 0", 0x123456, 0xFFFFFF, 5, 0, 0},
      // Each channel on its own, some rising and some falling; the top byte 0.
      {"channels apart", 0x80FF0010, 0x8000FF30, 1, 4, 0x00C03F18},
      {"falling rounds towards the first", 0x000009, 0x000000, 1, 2, 0x000005},
  };
  for (const Case& c : cases) EXPECT_EQ(BlendColor(c.c1, c.c2, c.step, c.steps), c.expected) << c.name;
}

TEST(XPLook, GradientFillPaintsRowsFromTopToBottom) {
  QImage image(3, 6, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    // The painter lives in its own block so that it has finished with the image before the pixels
    // are read.
    QPainter painter(&image);
    GradientFill(painter, QRect(0, 1, 3, 4), 0x000000, 0x0000FF);  // red rises, rows 1 to 4
    GradientFill(painter, QRect(0, 5, 3, 1), 0x00FF00, 0xFFFFFF);  // one row: the top colour
    GradientFill(painter, QRect(0, 0, 3, 0), 0xFFFFFF, 0xFFFFFF);  // no height: nothing
  }
  EXPECT_EQ(pixel(image, 0, 0), 0x000000u);
  // Row r of h is blended r/h of the way, so the last row stops short of the bottom colour: 3/4 of
  // 255 gives 191.
  for (int row = 0; row < 4; ++row) EXPECT_EQ(pixel(image, 2, 1 + row), BlendColor(0, 0xFF, row, 4)) << row;
  EXPECT_EQ(pixel(image, 1, 5), 0x00FF00u);
}

TEST(XPLook, SystemColoursResolveThroughThePalette) {
  SchemeGuard guard;
  // Every role its own colour, so that a colour tells the role it came from.
  const std::vector<QPalette::ColorRole> roles = {
      QPalette::Window, QPalette::Base,      QPalette::Button,          QPalette::Text,  QPalette::WindowText,
      QPalette::Light,  QPalette::Dark,      QPalette::Mid,             QPalette::Shadow, QPalette::Highlight,
      QPalette::HighlightedText, QPalette::ButtonText, QPalette::Midlight};
  QPalette palette;
  // Red runs from 10 upwards, one value per role, so a mix-up such as Window (10) for Base (11) is
  // seen.
  for (std::size_t i = 0; i < roles.size(); ++i) palette.setColor(roles[i], QColor(10 + static_cast<int>(i), 20, 30));
  const struct {
    const char* name;
    std::uint32_t value;
    QPalette::ColorRole role;
  } cases[] = {
      {"window: the white of pages, edits and lists", clWindow, QPalette::Base},
      {"button face: the grey of panels and dialogs", clBtnFace, QPalette::Window},
      {"window text", clWindowText, QPalette::Text},
      {"highlight", clHighlight, QPalette::Highlight},
      {"highlight text", clHighlightText, QPalette::HighlightedText},
      {"button shadow", clBtnShadow, QPalette::Dark},
      {"button highlight", clBtnHighlight, QPalette::Light},
  };
  for (const auto& c : cases) EXPECT_EQ(QColorOf(c.value, palette), palette.color(c.role)) << c.name;
  EXPECT_EQ(QColorOf(0x00332211, palette), QColor(0x11, 0x22, 0x33));
  EXPECT_EQ(ColorValueOf(QColor(0x11, 0x22, 0x33)), 0x332211u);

  // The sampled button face is the panels' grey too.
  SampleXPColors(palette);
  EXPECT_EQ(SampledButtonFace, ColorValueOf(palette.color(QPalette::Window)));
  EXPECT_EQ(SampledButtonHighlight, ColorValueOf(palette.color(QPalette::Light)));
}

TEST(XPLook, TheSchemeFollowsTheApplicationPalette) {
  SchemeGuard guard;
  XPColorWatcher* watcher = InstallXPColorWatcher();
  ASSERT_TRUE(watcher);
  EXPECT_TRUE(XPColorsSampled);
  const int before = watcher->derivations();

  QPalette dark;
  dark.setColor(QPalette::Window, QColor(40, 40, 40));
  dark.setColor(QPalette::Button, QColor(60, 60, 60));
  dark.setColor(QPalette::Light, QColor(90, 90, 90));
  dark.setColor(QPalette::Highlight, QColor(200, 100, 0));
  QApplication::setPalette(dark);
  // Lets pending events run before the results are read, so that a notice of the new palette still
  // waiting in the queue is handled.
  QCoreApplication::processEvents();

  // Compared with "greater", since one palette change may lead to more than one derivation.
  EXPECT_GT(watcher->derivations(), before);
  // The button face is the palette's window colour (the grey of panels).
  EXPECT_EQ(SampledButtonFace, 0x282828u);
  EXPECT_EQ(SampledButtonHighlight, 0x5A5A5Au);
  EXPECT_EQ(XPTabBodyColor, 0x282828u);
  EXPECT_EQ(XPPanelColor, BlendColor(0x282828, SampledButtonFace, 50, 100));
  // The highlight (200, 100, 0) is C8, 64, 00, stored with red lowest as 0x0064C8.
  EXPECT_EQ(XPHotColor, 0x0064C8u);
  EXPECT_EQ(XPHotBlendColor, BlendColor(0x0064C8, XPPanelColor, 50, 100));

  // Tab colours are taken once per sampling, and not again while they hold.
  EXPECT_FALSE(SampleTabColors(0x111111, 0x222222));
  // Clearing the flag allows a new sampling. The answer tells whether the colours changed: the
  // same pair gives false and still leaves the way open for the different pair after it.
  XPColorsSampled = false;
  EXPECT_FALSE(SampleTabColors(XPTabBodyColor, XPHotColor));
  EXPECT_TRUE(SampleTabColors(0x111111, 0x222222));
  EXPECT_EQ(XPTabBodyColor, 0x111111u);
}

TEST(XPLook, PanelsPaintWithTheScheme) {
  SchemeGuard guard;
  DeriveXPColors(QApplication::palette());
  TXPPanel plain;
  plain.resize(20, 30);
  {
    // The block limits this override, so the flag is back at its former value before the next one
    // switches the look on.
    const ScopedOverride plainLook(XPLook, false);
    EXPECT_EQ(plain.grab().toImage().pixelColor(5, 5), plain.palette().color(QPalette::Window));
  }

  const ScopedOverride xpLook(XPLook, true);
  EXPECT_EQ(pixel(plain.grab().toImage(), 5, 5), XPPanelColor);
  plain.SetTopGradientTrick(true);
  const QImage gradient = plain.grab().toImage();
  EXPECT_EQ(pixel(gradient, 5, 0), XPTabBodyColor);
  // The gradient runs over the panel's full height of 30 rows, so the last row is 29/30 of the way
  // to the button face.
  EXPECT_EQ(pixel(gradient, 5, 29), BlendColor(XPTabBodyColor, SampledButtonFace, 29, 30));
  // This setting wins over both the XP look and the gradient, which are still switched on.
  plain.SetDefaultToXColor(false);
  EXPECT_EQ(plain.grab().toImage().pixelColor(5, 5), plain.palette().color(QPalette::Window));

  // On a tab page the panel continues the tab's body colour downwards.
  QTabWidget tabs;
  tabs.resize(200, 150);
  auto* page = new TXPPanel;
  tabs.addTab(page, "Uno");
  tabs.show();
  // The tabs must be shown and laid out before the strip's height and the page's position are
  // read.
  QCoreApplication::processEvents();
  const int strip = tabs.tabBar()->height();
  const int top = page->mapTo(&tabs, QPoint(0, 0)).y();
  const QImage onTab = page->grab().toImage();
  for (int y : {0, 3, 11, 20}) {
    const int ty = top + y;
    // Heights are measured from the top of the tab widget. Above the strip's end the body colour
    // holds, the next 12 rows blend towards the panel colour, and below them it is plain; 6 rows
    // down the blend is halfway.
    const std::uint32_t expected = ty > strip + 11 ? XPPanelColor
                                   : ty < strip   ? XPTabBodyColor
                                                  : BlendColor(XPTabBodyColor, XPPanelColor, ty - strip, 12);
    EXPECT_EQ(pixel(onTab, 10, y), expected) << y;
  }
}

TEST(XPLook, AHotButtonIsFramedInTheHotColours) {
  SchemeGuard guard;
  const ScopedOverride xpLook(XPLook, true);
  DeriveXPColors(QApplication::palette());
  TXPspeedButton button;
  button.resize(24, 22);
  QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
  // The enter event is sent by hand, so the result does not depend on where the real pointer is.
  QApplication::sendEvent(&button, &enter);
  ASSERT_TRUE(button.Hot());
  QImage image = button.grab().toImage();
  EXPECT_EQ(pixel(image, 0, 0), XPHotBlendColor);
  EXPECT_EQ(pixel(image, 1, 1), XPHotColor);
  EXPECT_EQ(pixel(image, 2, 2), XPHotBlendColor);
  // The button is 24 by 22, so this point lies one pixel in from the bottom right corner, as (1,
  // 1) does from the top left: the frame goes round both corners.
  EXPECT_EQ(pixel(image, 22, 20), XPHotColor);

  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&button, &leave);
  EXPECT_FALSE(button.Hot());
}

} // namespace
