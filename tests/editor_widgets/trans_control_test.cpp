/*
 * Checks widgets that may let their parent show through: the attributes they carry, which control
 * a redraw request ends up at, what is repainted when one is hidden or moved, and whether Tab
 * stays with them. Two small subclasses record paint rectangles and key codes instead of drawing
 * or acting on them, and the tests read those records. The paint tests show the page and process
 * events first, then clear the record, so that what it holds afterwards comes from the step under
 * test.
 */
#include "editor/widgets/text_box/trans_control.h"

#include "widget_fixtures.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <gtest/gtest.h>

namespace {

// A control that can be opaque or not and records the rectangles it paints.
class Control : public TQoTransCustomControl {
 public:
  Control(QWidget* parent, QRect bounds, bool opaque) : TQoTransCustomControl(parent), opaque_(opaque) {
    setGeometry(bounds);
    // Runs in this body because a virtual call made from the base constructor would not reach the
    // IsOpaque override, and opaque_ is set only after the base is constructed.
    UpdateOpaqueness();
  }
  bool IsOpaque() const override { return opaque_; }
  std::vector<QRect> painted;
  std::vector<int> keys;

 protected:
  void paintEvent(QPaintEvent* event) override { painted.push_back(event->rect()); }
  void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }

 private:
  bool opaque_;
};

class MouseControl : public TTransMouseControl {
 public:
  using TTransMouseControl::TTransMouseControl;
  std::vector<int> keys;

 protected:
  void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

} // namespace

TEST(TransControl, NeverErasesAndIsOpaqueOnlyWhenItSaysSo) {
  QWidget page;
  Control opaque(&page, {0, 0, 10, 10}, true);
  Control clear(&page, {0, 0, 10, 10}, false);
  for (const Control* c : {&opaque, &clear}) {
    EXPECT_TRUE(c->testAttribute(Qt::WA_NoSystemBackground));
    EXPECT_FALSE(c->autoFillBackground());
    EXPECT_FALSE(c->testAttribute(Qt::WA_NativeWindow));
  }
  EXPECT_TRUE(opaque.testAttribute(Qt::WA_OpaquePaintEvent));
  EXPECT_FALSE(clear.testAttribute(Qt::WA_OpaquePaintEvent));
}

TEST(TransControl, RedrawingThroughATransparentControlReachesTheFirstOpaqueOne) {
  fixtures::Page page;
  Control box(&page, {20, 30, 300, 200}, true);
  Control clearView(&box, {10, 10, 100, 80}, false);
  Control clearInner(&clearView, {5, 5, 50, 40}, false);
  Control opaqueView(&box, {150, 10, 40, 40}, true);
  Control clearOnPage(&page, {330, 10, 40, 40}, false);

  // Through two transparent controls to the opaque box, offset by both.
  QRect r(1, 2, 3, 4);
  EXPECT_EQ(ThroughControl(&clearInner, r), &box);
  // The rectangle is rewritten in place into the box's coordinates: x is 1 + 5 + 10 = 16, y is 2 +
  // 5 + 10 = 17, and the size is kept.
  EXPECT_EQ(r, QRect(16, 17, 3, 4));
  // An opaque control repaints itself; so does a transparent one whose parent
  // is no transparent control (Qt paints what lies under it).
  r = QRect(0, 0, 5, 5);
  EXPECT_EQ(ThroughControl(&opaqueView, r), &opaqueView);
  EXPECT_EQ(ThroughControl(&clearOnPage, r), &clearOnPage);
  EXPECT_EQ(r, QRect(0, 0, 5, 5));

  page.show();
  QApplication::processEvents();
  box.painted.clear();
  // No events are processed between this call and the check, so the box has to be painted before
  // the call returns.
  RedrawThrough(&clearInner, QRect(1, 2, 3, 4));
  ASSERT_FALSE(box.painted.empty());
  EXPECT_TRUE(box.painted.back().contains(QRect(16, 17, 3, 4)));
}

TEST(TransControl, HidingRepaintsWhatLayUnderneathThroughATransparentParent) {
  fixtures::Page page;
  Control box(&page, {20, 30, 300, 200}, false);
  Control view(&box, {10, 10, 40, 20}, true);
  page.show();
  QApplication::processEvents();
  EXPECT_EQ(TransParentOf(&view), &box);
  EXPECT_EQ(TransParentOf(&box), nullptr);

  box.painted.clear();
  SetTransVisible(&view, false);
  EXPECT_TRUE(view.isHidden());
  QApplication::processEvents();
  ASSERT_FALSE(box.painted.empty());
  EXPECT_TRUE(box.painted.back().contains(QRect(10, 10, 40, 20)));

  // ForceHide repaints the place even when the control was hidden already.
  box.painted.clear();
  view.ForceHide();
  QApplication::processEvents();
  ASSERT_FALSE(box.painted.empty());
  EXPECT_TRUE(box.painted.back().contains(QRect(10, 10, 40, 20)));

  SetTransVisible(&view, true);
  EXPECT_FALSE(view.isHidden());
}

TEST(TransControl, AMoveThatChangesNothingDoesNothingWhenMovedHidden) {
  fixtures::Page page;
  Control line(&page, {10, 10, 40, 1}, true);
  line.MoveHidden = true;
  page.show();
  QApplication::processEvents();
  line.painted.clear();
  line.SetBounds(10, 10, 40, 1);
  QApplication::processEvents();
  EXPECT_TRUE(line.painted.empty());
  // A real change of 2 pixels still has to go through; only the geometry is checked here, not the
  // painting.
  line.SetBounds(12, 10, 40, 1);
  EXPECT_EQ(line.geometry(), QRect(12, 10, 40, 1));
}

TEST(TransControl, TheBaseTakesTabForItselfAndTheMouseControlDoesNot) {
  fixtures::Page page;
  Control control(&page, {0, 0, 10, 10}, true);
  MouseControl mouseControl(&page);
  // Gives Tab somewhere to go, so that focus can leave the mouse control.
  QLineEdit next(&page);
  next.move(0, 50);
  page.show();
  page.activateWindow();
  QApplication::processEvents();

  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  control.setFocus();
  QApplication::sendEvent(&control, &tab);
  EXPECT_EQ(control.keys, (std::vector<int>{Qt::Key_Tab}));
  EXPECT_TRUE(control.hasFocus());

  mouseControl.setFocus();
  // Without this, the last check would also pass if the control had never had the focus.
  ASSERT_TRUE(mouseControl.hasFocus());
  QApplication::sendEvent(&mouseControl, &tab);
  EXPECT_TRUE(mouseControl.keys.empty());
  EXPECT_FALSE(mouseControl.hasFocus());
}
