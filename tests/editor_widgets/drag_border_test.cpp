#include "editor/widgets/text_box/drag_border.h"
#include "editor/widgets/text_box/drag_control.h"

#include "editor/page_control_globals.h"
#include "widget_fixtures.h"

#include <QRubberBand>
#include <gtest/gtest.h>

using fixtures::sendMouse;

namespace {

class Target : public TDragCustomControl {
 public:
  explicit Target(QWidget* parent) : TDragCustomControl(parent) { setGeometry(100, 50, 40, 20); }
  int before = 0, after = 0;
  QRect boundsAtEnd;
  bool inProgressDuringDrag = false;
  // How many pixels the target gives back of a width it was given.
  int narrowsBy = 0;
  void BeforeResize() override {
    ++before;
    inProgressDuringDrag = ResizeInProgress;
  }
  void AfterResize() override {
    ++after;
    boundsAtEnd = geometry();
    if (narrowsBy) setGeometry(x(), y(), width() - narrowsBy, height());
  }
};

class DragBorderTest : public testing::Test {
 protected:
  void SetUp() override {
    page.show();
    target.show();
  }

  // Presses the handle at its centre, moves by (dx, dy) and releases.
  void drag(int kind, int dx, int dy, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    TDragBorder* handle = group()->Handle(kind);
    ASSERT_NE(handle, nullptr);
    sendMouse(handle, QEvent::MouseButtonPress, {4, 4});
    sendMouse(handle, QEvent::MouseMove, {4 + dx, 4 + dy}, Qt::LeftButton, modifiers);
    bandDuringDrag = group()->RubberBand() && group()->RubberBand()->isVisible()
                         ? group()->RubberBand()->geometry()
                         : QRect();
    rectDuringDrag = group()->GetTargetRect();
    sendMouse(handle, QEvent::MouseButtonRelease, {4 + dx, 4 + dy});
  }

  TDragBorderGroup* group() { return target.HandleGroup; }

  fixtures::Page page;
  Target target{&page};
  QRect bandDuringDrag, rectDuringDrag;
};

} // namespace

TEST_F(DragBorderTest, DisplayStates) {
  TDragBorderGroup* g = group();
  g->SetShowActive(true);
  ASSERT_TRUE(g->HasHandles());
  for (int kind = 1; kind <= 8; ++kind) {
    EXPECT_TRUE(g->Handle(kind)->isEnabled()) << kind;
    EXPECT_FALSE(g->Handle(kind)->isHidden()) << kind;
    EXPECT_EQ(g->Handle(kind)->size(), QSize(8, 8));
  }
  EXPECT_FALSE(g->BoxBorder(1)->isHidden());

  // Inactive: the same handles, silver (disabled).
  g->SetShowInactive(true);
  EXPECT_FALSE(g->ShowActive());
  EXPECT_FALSE(g->Handle(1)->isEnabled());
  EXPECT_FALSE(g->Handle(1)->isHidden());

  // Switching a state off frees the handles; the lines stay, hidden.
  g->SetShowInactive(false);
  EXPECT_FALSE(g->HasHandles());
  EXPECT_TRUE(g->BoxBorder(1)->isHidden());

  // Borders on their own stay when the handles come and go.
  g->SetShowBorders(true);
  g->SetShowActive(true);
  g->SetShowActive(false);
  EXPECT_FALSE(g->BoxBorder(1)->isHidden());
  EXPECT_FALSE(g->HasHandles());
}

TEST_F(DragBorderTest, ACornerDragResizesThroughARubberBand) {
  group()->SetShowActive(true);
  drag(4, 20, 10);
  EXPECT_EQ(rectDuringDrag, QRect(100, 50, 60, 30));
  EXPECT_EQ(bandDuringDrag, QRect(100, 50, 60, 30));
  EXPECT_EQ(target.geometry(), QRect(100, 50, 60, 30));
  EXPECT_EQ(target.before, 1);
  EXPECT_EQ(target.after, 1);
  EXPECT_TRUE(target.inProgressDuringDrag);
  EXPECT_FALSE(ResizeInProgress);
  EXPECT_EQ(group()->RubberBand(), nullptr);
  // The handles are back, enabled, around the new rectangle.
  EXPECT_FALSE(group()->Handle(4)->isHidden());
  EXPECT_FALSE(group()->Handle(4)->Concealed());
  EXPECT_EQ(group()->Handle(4)->pos(), QPoint(156, 76));
  EXPECT_EQ(group()->BoxBorder(4)->geometry(), QRect(160, 50, 1, 30));
}

TEST_F(DragBorderTest, HandlesFollowWhatTheTargetMakesOfItsNewBounds) {
  target.narrowsBy = 7;  // as a table rounds its width to a whole percentage
  group()->SetShowActive(true);
  drag(8, 60, 0);
  EXPECT_EQ(target.boundsAtEnd, QRect(100, 50, 100, 20));
  EXPECT_EQ(target.geometry(), QRect(100, 50, 93, 20));
  EXPECT_EQ(group()->GetTargetRect(), target.geometry());
  EXPECT_EQ(group()->Handle(8)->pos(), QPoint(189, 56));
  EXPECT_EQ(group()->BoxBorder(4)->geometry(), QRect(193, 50, 1, 20));
}

TEST_F(DragBorderTest, ShiftOnACornerMovesBothEdgesByTheSmallerDelta) {
  group()->SetShowActive(true);
  drag(4, 20, 6, Qt::ShiftModifier);
  EXPECT_EQ(target.geometry(), QRect(100, 50, 46, 26));
  drag(8, 20, 6, Qt::ShiftModifier);  // an edge handle ignores Shift
  EXPECT_EQ(target.geometry(), QRect(100, 50, 66, 26));
}

TEST_F(DragBorderTest, FixedSizeModesDragWithoutResizing) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    group()->SetShowActive(true);
    group()->SetHandleMode(mode);
    EXPECT_EQ(group()->Handle(2)->Mode, mode);
    drag(2, 30, -15);
    EXPECT_EQ(bandDuringDrag, QRect(100, 50, 40, 20));
    EXPECT_EQ(target.geometry(), QRect(100, 50, 40, 20));
    // Nothing changed, so the target hears of no resize.
    EXPECT_EQ(target.before, 0);
    EXPECT_EQ(target.after, 0);
    EXPECT_EQ(group()->RubberBand(), nullptr);
    group()->SetShowActive(false);
  }
}

// A click on a handle, a drag that never leaves the start, and the handles
// brought back after a move (a drag begun and ended at once) change nothing:
// the target is told of no resize (its undo step, its changed mark), and the
// handles come back as they were.
TEST_F(DragBorderTest, ADragThatMovesNothingTellsTheTargetNothing) {
  group()->SetShowActive(true);
  TDragBorder* handle = group()->Handle(4);
  sendMouse(handle, QEvent::MouseButtonPress, {4, 4});
  sendMouse(handle, QEvent::MouseButtonRelease, {4, 4});
  drag(8, 0, 0);
  group()->SetResizing(true);
  group()->SetResizing(false);
  EXPECT_EQ(target.before, 0);
  EXPECT_EQ(target.after, 0);
  EXPECT_FALSE(ResizeInProgress);
  EXPECT_EQ(target.geometry(), QRect(100, 50, 40, 20));
  EXPECT_EQ(group()->RubberBand(), nullptr);
  EXPECT_FALSE(group()->Handle(4)->isHidden());
  EXPECT_FALSE(group()->Handle(4)->Concealed());
  EXPECT_TRUE(group()->Handle(4)->isEnabled());
  EXPECT_EQ(group()->Handle(4)->pos(), QPoint(136, 66));

  // Once the rectangle moves the target is told, before it changes, and the
  // end follows even when the drag comes back to where it began.
  group()->SetResizing(true);
  group()->SetTargetRect(100, 50, 50, 20);
  EXPECT_EQ(target.before, 1);
  EXPECT_EQ(target.geometry(), QRect(100, 50, 40, 20));
  group()->SetTargetRect(100, 50, 40, 20);
  group()->SetResizing(false);
  EXPECT_EQ(target.after, 1);
}

TEST_F(DragBorderTest, ADragPastTheOppositeCornerIsAppliedTheRightWayRound) {
  group()->SetShowActive(true);
  drag(1, 60, 30);  // top-left handle past the bottom-right corner (140, 70)
  EXPECT_EQ(rectDuringDrag, QRect(160, 80, -20, -10));
  EXPECT_EQ(bandDuringDrag, QRect(140, 70, 20, 10));
  EXPECT_EQ(target.boundsAtEnd, QRect(140, 70, 20, 10));
  EXPECT_EQ(group()->GetTargetRect(), QRect(140, 70, 20, 10));
  EXPECT_EQ(group()->Handle(1)->pos(), QPoint(136, 66));

  drag(8, -20, 0);  // the right edge onto the left one: a pixel remains
  EXPECT_EQ(target.geometry(), QRect(140, 70, 1, 10));
}

TEST_F(DragBorderTest, AnInactiveSelectionComesBackActiveAfterADrag) {
  group()->SetShowInactive(true);
  ASSERT_FALSE(group()->Handle(1)->isEnabled());
  // A view's own move drag: begin, move the rectangle, end.
  group()->SetResizing(true);
  EXPECT_TRUE(group()->Handle(1)->isHidden());
  group()->SetTargetRect(110, 60, 40, 20);
  EXPECT_EQ(group()->Handle(1)->pos(), QPoint(96, 46));  // handles stay put during the drag
  group()->SetResizing(false);
  EXPECT_EQ(target.geometry(), QRect(110, 60, 40, 20));
  EXPECT_TRUE(group()->Handle(1)->isEnabled());
  EXPECT_FALSE(group()->Handle(1)->isHidden());
  EXPECT_EQ(group()->Handle(1)->pos(), QPoint(106, 56));
}

// The lines run through the handles' middles and take the mouse: wherever the
// handles and lines are made or stacked, a press on a handle's centre reaches
// the handle.
TEST_F(DragBorderTest, AHandlesCentreIsTheHandleInEveryStacking) {
  const auto expectHandlesOnTop = [this](const char* when) {
    SCOPED_TRACE(when);
    for (int kind = 1; kind <= 8; ++kind) {
      TDragBorder* handle = group()->Handle(kind);
      ASSERT_NE(handle, nullptr);
      EXPECT_EQ(page.childAt(handle->geometry().topLeft() + QPoint(4, 4)), handle) << kind;
    }
  };
  group()->SetShowActive(true);  // handles and lines made together
  expectHandlesOnTop("first shown");
  group()->SetShowActive(false);
  group()->SetShowActive(true);  // new handles over the lines kept
  expectHandlesOnTop("shown again");
  group()->BringToFront();
  expectHandlesOnTop("to the front");
  group()->SendToBack();
  target.lower();  // as a view sent to the back goes under its handles
  expectHandlesOnTop("to the back");
}

TEST_F(DragBorderTest, ZOrderCommandsMoveHandlesAndLines) {
  group()->SetShowActive(true);
  QWidget sibling(&page);
  sibling.show();
  group()->BringToFront();
  EXPECT_EQ(page.children().last(), group()->Handle(8));
  group()->SendToBack();
  EXPECT_EQ(page.children().first(), group()->BoxBorder(4));
}

TEST_F(DragBorderTest, WithoutAParentThereIsNothingToShow) {
  Target alone(nullptr);
  alone.HandleGroup->SetShowActive(true);
  alone.HandleGroup->SetShowBorders(true);
  alone.HandleGroup->SetResizing(true);
  alone.HandleGroup->SetResizing(false);
  EXPECT_FALSE(alone.HandleGroup->HasHandles());
  EXPECT_FALSE(alone.HandleGroup->HasBoxBorders());
}
