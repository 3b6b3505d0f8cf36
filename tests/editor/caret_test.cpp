/*
 * Exercises the blinking text caret against a fake box and a clock that moves only when a test
 * ticks it. The caret asks the box about focus and editability, and the box records the scrolls,
 * repaints and focus requests that come back. Showing a caret hooks one shared blink timer,
 * reached through CaretTimer(), to the clock scope in force, so a scope must exist before a test's
 * first SetShown(true). After that, ticks drive the blinking and BarDrawn() tells which phase the
 * bar is in.
 */
#include "editor/caret.h"

#include "editor/paragraph.h"
#include "foundation/program_role.h"
#include "foundation/shared_timer.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A box as the caret sees it, recording what the caret asks of it.
class FakeBox : public CaretHost {
 public:
  TAEHparag* BoxFirstParagraph() const override { return first; }
  bool BoxFocused() const override { return focused; }
  bool BoxCanFocus() const override { return canFocus; }
  bool BoxReadOnly() const override { return readOnly; }
  bool BoxLocked() const override { return locked; }
  // Taking the focus also sets the flag, so a test that wants a second request has to clear it
  // again first.
  void FocusBox() override {
    ++focusRequests;
    focused = true;
  }
  void ScrollBoxRectIntoView(const QRect& rect) override { scrolled.push_back(rect); }
  int PageClientHeight() const override { return 400; }
  void UpdateBoxRect(const QRect& rect) override { updated.push_back(rect); }

  TAEHparag* first = nullptr;
  // The defaults describe a focused, editable box, the state in which a shown caret draws its bar;
  // a test changes only the flag it is about.
  bool focused = true;
  bool canFocus = true;
  bool readOnly = false;
  bool locked = false;
  int focusRequests = 0;
  std::vector<QRect> scrolled;
  std::vector<QRect> updated;
};

TAEHTextPos at(int paragraph, int character, int left, int top, int height) {
  TAEHTextPos p;
  p.paragraph = paragraph;
  p.character = character;
  p.left = left;
  p.top = top;
  p.height = height;
  return p;
}

// The caret timer runs on a clock of the test's own, ticked by hand.
class CaretTest : public testing::Test {
 protected:
  // One blink period of the 500 ms caret timer: five ticks of 100 ms.
  void blinkPeriod() {
    for (int i = 0; i < 5; ++i) clock.Timer();
  }

  // Declared before the scope that refers to it, so it is destroyed after that scope.
  TQo100Timer clock;
  CaretClockScope caretClock{clock};  // the caret timer runs on it
};

} // namespace

TEST(CaretClock, AScopeGivesTheClockBeforeItBackWhenItGoes) {
  FakeBox box;
  TQo100Timer outer;
  CaretClockScope outerScope(outer);
  TAEHcursor caret(&box);
  caret.SetTextPos(at(0, 0, 5, 5, 12));
  {
    TQo100Timer inner;
    CaretClockScope innerScope(inner);
    caret.SetShown(true);
    // The timer was made while the inner scope was in force, so 500 ms on the outer clock leave
    // the bar as it is.
    for (int i = 0; i < 5; ++i) outer.Timer();
    EXPECT_TRUE(caret.BarDrawn());
    for (int i = 0; i < 5; ++i) inner.Timer();
    EXPECT_FALSE(caret.BarDrawn());
  }
  // The timer went with the inner clock; the caret shown again blinks on the
  // outer one.
  EXPECT_EQ(CaretTimer(), nullptr);
  // The caret still counts as shown although its timer is gone; hiding it first makes the next
  // call a real change from hidden to shown.
  caret.SetShown(false);
  caret.SetShown(true);
  EXPECT_TRUE(caret.BarDrawn());
  for (int i = 0; i < 5; ++i) outer.Timer();
  EXPECT_FALSE(caret.BarDrawn());
}

TEST_F(CaretTest, PlacingReadsNegativeIndexesAsTheStart) {
  FakeBox box;
  TAEHparag firstParagraph(nullptr);
  box.first = &firstParagraph;
  TAEHcursor caret(&box);
  caret.SetShown(true);

  // Paragraph -1 and character -5 both become 0, and the paragraph pointer comes from the box. The
  // bar takes left, top and height from the position and is 3 pixels wide.
  caret.MoveTo(at(-1, -5, 10, 20, 16));
  EXPECT_EQ(caret.TextPos.paragraph, 0);
  EXPECT_EQ(caret.TextPos.parag, &firstParagraph);
  EXPECT_EQ(caret.TextPos.character, 0);
  EXPECT_EQ(caret.Bounds(), QRect(10, 20, 3, 16));
  EXPECT_TRUE(caret.BarDrawn());
  EXPECT_EQ(box.scrolled.back(), QRect(10, 20, 3, 16));

  // In an empty box the caret has no paragraph.
  box.first = nullptr;
  caret.MoveTo(at(-1, 0, 10, 20, 16));
  EXPECT_EQ(caret.TextPos.parag, nullptr);

  // GetParaChar reads negative indexes as 0 as well.
  caret.SetTextPos(at(-3, -2, 0, 0, 10));
  EXPECT_EQ(caret.GetParaChar(), (TextPosition{0, 0}));
}

TEST_F(CaretTest, APositionWithoutHeightIsErasedAndNotDrawn) {
  FakeBox box;
  TAEHcursor caret(&box);
  caret.SetShown(true);
  caret.MoveTo(at(0, 3, 40, 0, 16));
  ASSERT_TRUE(caret.BarDrawn());
  // Forgets the first placement, so the checks below see only what the second move causes.
  box.updated.clear();
  box.scrolled.clear();

  caret.MoveTo(at(0, 3, 80, 30, -1));
  EXPECT_FALSE(caret.BarDrawn());
  EXPECT_EQ(box.updated, (std::vector<QRect>{QRect(40, 0, 3, 16)}));  // the old bar erased
  EXPECT_TRUE(box.scrolled.empty());
  caret.ScrollIntoView();
  caret.ScrollToTop();
  EXPECT_TRUE(box.scrolled.empty());
}

TEST_F(CaretTest, ABoxWithoutFocusOrEditingPlacesTheCaretWithoutDrawingIt) {
  // The unary plus turns each lambda into a plain function pointer; without it the three would
  // have different types and the list could not be deduced.
  for (auto setup : {+[](FakeBox& b) { b.focused = false; }, +[](FakeBox& b) { b.readOnly = true; },
                     +[](FakeBox& b) { b.locked = true; }}) {
    FakeBox box;
    setup(box);
    box.canFocus = false;  // so the blink does not take the focus back
    TAEHcursor caret(&box);
    caret.SetShown(true);
    caret.MoveTo(at(0, 0, 5, 5, 12));
    EXPECT_EQ(caret.Bounds(), QRect(5, 5, 3, 12));
    EXPECT_FALSE(caret.BarDrawn());
    EXPECT_TRUE(box.scrolled.empty());
  }
}

TEST_F(CaretTest, TheShownCaretBlinksEveryHalfSecond) {
  FakeBox box;
  TAEHcursor caret(&box);
  caret.SetTextPos(at(0, 0, 5, 5, 12));
  // Placing a caret makes no timer; the first showing does.
  EXPECT_EQ(CaretTimer(), nullptr);
  caret.SetShown(true);
  ASSERT_NE(CaretTimer(), nullptr);
  EXPECT_EQ(CaretTimer()->Interval, 500);
  EXPECT_TRUE(CaretTimer()->Enabled);
  EXPECT_EQ(CaretTimer()->TagObject, &caret);
  EXPECT_TRUE(caret.BarDrawn());  // drawn at once when shown

  // Four ticks are 400 ms, short of the interval; the fifth reaches 500 and turns the bar off.
  for (int i = 0; i < 4; ++i) clock.Timer();
  EXPECT_TRUE(caret.BarDrawn());
  clock.Timer();
  EXPECT_FALSE(caret.BarDrawn());
  blinkPeriod();
  EXPECT_TRUE(caret.BarDrawn());

  caret.SetShown(false);
  EXPECT_FALSE(caret.BarDrawn());
  // Hiding disables the timer but keeps it, so CaretTimer() is still not null.
  EXPECT_FALSE(CaretTimer()->Enabled);
}

TEST_F(CaretTest, OnlyTheLastCaretShownBlinksAndHidingAnyStopsIt) {
  FakeBox boxA, boxB;
  TAEHcursor a(&boxA), b(&boxB);
  a.SetTextPos(at(0, 0, 5, 5, 12));
  b.SetTextPos(at(0, 0, 50, 5, 12));
  a.SetShown(true);
  b.SetShown(true);
  EXPECT_EQ(CaretTimer()->TagObject, &b);

  blinkPeriod();
  EXPECT_TRUE(a.BarDrawn());  // steady: a no longer owns the timer
  EXPECT_FALSE(b.BarDrawn());
  blinkPeriod();
  EXPECT_TRUE(b.BarDrawn());

  // Hiding a, which does not own the timer, still stops b's blinking.
  a.SetShown(false);
  EXPECT_FALSE(CaretTimer()->Enabled);
  blinkPeriod();
  blinkPeriod();
  EXPECT_TRUE(b.BarDrawn());
}

TEST_F(CaretTest, HoldVisibleScrollsNowAndOnTheNextThreeBlinks) {
  FakeBox box;
  TAEHcursor caret(&box);
  caret.SetShown(true);
  caret.MoveTo(at(0, 0, 5, 300, 12));
  box.scrolled.clear();
  caret.HoldVisible();
  EXPECT_EQ(box.scrolled.size(), 1u);
  // Five periods are more than the hold lasts: one scroll at once plus three on blinks make 4, and
  // the last two blinks add none.
  for (int i = 0; i < 5; ++i) blinkPeriod();
  EXPECT_EQ(box.scrolled.size(), 4u);
  EXPECT_EQ(caret.HoldCount, 0);

  // Hiding the caret drops a hold that still has blinks to go.
  caret.HoldVisible();
  caret.SetShown(false);
  EXPECT_EQ(caret.HoldCount, 0);

  box.scrolled.clear();
  caret.ScrollToTop();
  // The rectangle starts 3 above the caret, 300 - 3 = 297, and is 3 shorter than the page, 400 - 3
  // = 397. The caret is hidden by now and scrolls all the same.
  EXPECT_EQ(box.scrolled, (std::vector<QRect>{QRect(5, 297, 3, 397)}));
}

TEST_F(CaretTest, ABlinkGivesTheFocusBackToAnEditableBox) {
  FakeBox box;
  TAEHcursor caret(&box);
  caret.SetShown(true);
  box.focused = false;
  blinkPeriod();
  EXPECT_EQ(box.focusRequests, 1);

  // The earlier request set the flag, so it is cleared again; this time read-only alone keeps the
  // count at 1.
  box.focused = false;
  box.readOnly = true;
  blinkPeriod();
  EXPECT_EQ(box.focusRequests, 1);
}

TEST_F(CaretTest, DestroyingTheCaretThatOwnsTheTimerStopsIt) {
  FakeBox box;
  auto caret = std::make_unique<TAEHcursor>(&box);
  caret->SetShown(true);
  caret.reset();
  // The timer outlives the caret, so the owner and the handler must both be cleared, or the next
  // blink would call into a destroyed object.
  EXPECT_FALSE(CaretTimer()->Enabled);
  EXPECT_EQ(CaretTimer()->TagObject, nullptr);
  EXPECT_FALSE(CaretTimer()->OnTimer);
  blinkPeriod();  // nothing left to call

  // A new caret shown hooks the same timer again.
  TAEHcursor next(&box);
  next.SetShown(true);
  EXPECT_EQ(CaretTimer()->TagObject, &next);
  EXPECT_TRUE(CaretTimer()->Enabled);
}

TEST_F(CaretTest, TheBarInvertsWhatLiesUnderIt) {
  FakeBox box;
  TAEHcursor caret(&box);
  caret.SetShown(true);
  caret.MoveTo(at(0, 0, 2, 1, 6));
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(QColor(255, 255, 0));
  QPainter painter(&image);
  caret.Paint(painter);
  painter.end();
  for (int x = 0; x < 8; ++x) {
    // Left 2 and width 3 cover columns 2 to 4. Top 1 and height 6 cover rows 1 to 6, so row 3
    // crosses the bar while rows 0 and 7 stay yellow.
    const bool inBar = x >= 2 && x < 5;
    EXPECT_EQ(image.pixelColor(x, 3), inBar ? QColor(0, 0, 255) : QColor(255, 255, 0)) << x;
  }
  EXPECT_EQ(image.pixelColor(3, 0), QColor(255, 255, 0));
  EXPECT_EQ(image.pixelColor(3, 7), QColor(255, 255, 0));
}

TEST_F(CaretTest, TheReadersCaretIsNeverDrawn) {
  // The role is set before the caret exists and outlasts it. The box is focused and editable, so
  // the role alone keeps the bar from being drawn.
  ScopedProgramRole reader(ProgramRole::Reader);
  FakeBox box;
  TAEHcursor caret(&box);
  caret.SetTextPos(at(0, 0, 5, 5, 12));
  caret.SetShown(true);
  EXPECT_TRUE(caret.Shown);
  EXPECT_EQ(CaretTimer(), nullptr);  // no blink timer is made
  for (int i = 0; i < 3; ++i) blinkPeriod();
  // With no timer to reach them, the toggle and the blink are called directly; neither may draw,
  // repaint or scroll.
  caret.ToggleCaret();
  caret.Blink();
  EXPECT_FALSE(caret.BarDrawn());
  EXPECT_TRUE(box.updated.empty());
  EXPECT_TRUE(box.scrolled.empty());
  caret.SetShown(false);
  EXPECT_FALSE(caret.Shown);
}
