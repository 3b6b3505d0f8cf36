/*
 * Drives a draggable control through selection, locking, focus, clicks and moves, and checks two
 * results: which handles and border lines stand around it, and which start and stop calls reach
 * the frame set. The control asks its handle group to show or hide the handles, and finds the
 * frame set by walking up its parents. The fake frame set appends every call to one list, so the
 * expected lists check order and repeats as well as presence. Tests that depend on focus first
 * show the page and make its window active.
 */
#include "editor/widgets/text_box/drag_border.h"
#include "editor/widgets/text_box/drag_control.h"

#include "editor_fakes.h"
#include "widget_fixtures.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using fixtures::Page;
using Calls = std::vector<std::string>;

namespace {

class View : public TDragCustomControl {
 public:
  // The object name is what the fake frame set writes after "start" or "stop", so two views on one
  // page need different names to be told apart in the calls.
  explicit View(QWidget* parent, const char* name = "view") : TDragCustomControl(parent) {
    setObjectName(QString::fromLatin1(name));
    setGeometry(50, 40, 100, 60);
  }
  // Plain fields behind the two overrides below, so a test can change the answers after
  // construction.
  bool tellsFrameSet = true;
  bool focusesOnClick = true;
  int beforeResize = 0, afterResize = 0;
  void BeforeResize() override { ++beforeResize; }
  void AfterResize() override { ++afterResize; }

 protected:
  bool TellsFrameSet() const override { return tellsFrameSet; }
  bool FocusesOnClick() const override { return focusesOnClick; }
};

// True when all eight handles exist and none is hidden. It asks isHidden() and not isVisible()
// because several tests never show the page, and a child of an unshown page is not visible even
// after its own show().
bool handlesShown(const TDragCustomControl& c) {
  const TDragBorderGroup* g = c.HandleGroup;
  if (!g->HasHandles()) return false;
  for (int kind = 1; kind <= 8; ++kind) {
    if (g->Handle(kind)->isHidden()) return false;
  }
  return true;
}

// The same for the four side lines, which are counted from 1 and can be there while the handles
// are not.
bool bordersShown(const TDragCustomControl& c) {
  const TDragBorderGroup* g = c.HandleGroup;
  if (!g->HasBoxBorders()) return false;
  for (int side = 1; side <= 4; ++side) {
    if (g->BoxBorder(side)->isHidden()) return false;
  }
  return true;
}

class DragControlTest : public testing::Test {
 protected:
  // Declared before the page, which keeps its address, so it is built first and destroyed last.
  // Views are locals of the tests and go before the page does, taking themselves off its child
  // list.
  fakes::FrameSet frameSet;
  Page page{&frameSet};
};

} // namespace

TEST_F(DragControlTest, SelectingShowsTheHandlesAndTellsTheFrameSet) {
  View view(&page);
  EXPECT_EQ(view.HandleGroup->HandleMode(), 2);
  view.SetSelected(true);
  EXPECT_TRUE(view.Selected);
  EXPECT_TRUE(handlesShown(view));
  EXPECT_TRUE(bordersShown(view));
  EXPECT_EQ(view.HandleGroup->Handle(1)->parentWidget(), &page);  // siblings of the control
  // A second start here would show up as an extra "start view" in the list compared at the end.
  view.SetSelected(true);  // unchanged: nothing
  view.SetSelected(false);
  EXPECT_FALSE(view.HandleGroup->HasHandles());
  EXPECT_FALSE(bordersShown(view));
  EXPECT_EQ(frameSet.calls, (Calls{"start view", "stop view"}));
}

TEST_F(DragControlTest, DeactivatingAnUnselectedControlStartsEditingBeforeStopping) {
  View view(&page);
  // The view was never selected, yet both calls are expected: a stop is not sent without its
  // start.
  view.Deactivate();
  EXPECT_EQ(frameSet.calls, (Calls{"start view", "stop view"}));
  EXPECT_FALSE(view.Selected);
}

TEST_F(DragControlTest, AReadOnlyControlIsSelectedWithoutHandlesButStillStopsEditing) {
  View view(&page);
  view.SetReadOnly(true);
  view.SetSelected(true);
  EXPECT_TRUE(view.Selected);
  EXPECT_FALSE(view.HandleGroup->HasHandles());
  // Read-only holds back the start but not the stop, so the list below has a stop with no start
  // before it.
  EXPECT_TRUE(frameSet.calls.empty());
  view.SetSelected(false);
  EXPECT_EQ(frameSet.calls, (Calls{"stop view"}));

  // Activate leaves read-only and locked controls alone.
  frameSet.calls.clear();
  view.Activate();
  view.SetReadOnly(false);
  view.SetLocked(true);
  view.Activate();
  EXPECT_FALSE(view.Selected);
  EXPECT_TRUE(frameSet.calls.empty());
}

TEST_F(DragControlTest, ZonesAndTablesDoNotTellTheFrameSet) {
  View zone(&page, "zone");
  zone.tellsFrameSet = false;
  zone.Activate();
  EXPECT_TRUE(handlesShown(zone));
  zone.Deactivate();
  EXPECT_TRUE(frameSet.calls.empty());
}

TEST_F(DragControlTest, TheFrameSetIsFoundThroughTheParentsAndKept) {
  QWidget viewport(&page);  // a scroll area's viewport between page and control
  View view(&viewport);
  EXPECT_EQ(view.GetFrameSet(), &frameSet);
  // The first lookup fills the cache.
  EXPECT_EQ(view.FrameSetCache, &frameSet);

  QWidget alone;
  View stray(&alone);
  EXPECT_EQ(stray.GetFrameSet(), nullptr);
  stray.Deactivate();  // the notifications go nowhere
  EXPECT_FALSE(stray.Selected);
}

TEST_F(DragControlTest, TheFrameFollowsTheEditState) {
  View view(&page);
  view.SetShowFrame(true);
  EXPECT_TRUE(bordersShown(view));
  EXPECT_FALSE(view.HandleGroup->HasHandles());
  view.SetLocked(true);
  EXPECT_FALSE(bordersShown(view));
  view.SetLocked(false);
  EXPECT_TRUE(bordersShown(view));
  view.SetReadOnly(true);
  // Asking for the frame again does not override read-only.
  view.SetShowFrame(true);
  EXPECT_FALSE(bordersShown(view));
}

TEST_F(DragControlTest, FocusActivatesAndDeactivates) {
  page.show();
  View view(&page);
  QLineEdit elsewhere(&page);
  view.show();
  elsewhere.show();
  page.activateWindow();
  // The focus change needs the active window set above; without it hasFocus() stays false and the
  // assertion below stops the test.
  view.setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(view.hasFocus());
  EXPECT_TRUE(view.Selected);
  elsewhere.setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(view.Selected);
  EXPECT_EQ(frameSet.calls, (Calls{"start view", "stop view"}));

  // Locking the focused control deactivates it; unlocking activates it again.
  view.setFocus();
  QApplication::processEvents();
  frameSet.calls.clear();
  view.SetLocked(true);
  EXPECT_EQ(frameSet.calls, (Calls{"stop view"}));
  // No focus change happens here: the view starts again because it still has the focus. The list
  // was not cleared, so the earlier stop is still in it.
  view.SetLocked(false);
  EXPECT_EQ(frameSet.calls, (Calls{"stop view", "start view"}));
}

TEST_F(DragControlTest, AViewWithInnerControlsFollowsTheFocusEnteringAndLeavingIt) {
  page.show();
  View view(&page);
  // The view is to be selected by focus landing on the button inside it, not by focus of its own.
  view.ActivateOnFocus = false;
  QPushButton inner(&view);
  QLineEdit elsewhere(&page);
  view.show();
  inner.show();
  elsewhere.show();
  page.activateWindow();
  inner.setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(inner.hasFocus());
  EXPECT_TRUE(view.Selected);
  elsewhere.setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(view.Selected);
  EXPECT_EQ(frameSet.calls, (Calls{"start view", "stop view"}));
}

// A field typed into while the page was read keeps the focus when editing
// resumes: it is the active control then, and a click into the text after
// it leaves the text box active, not the field.
TEST_F(DragControlTest, AViewFocusedWhileReadIsActiveWhenEditingResumes) {
  page.show();
  View view(&page);
  view.ActivateOnFocus = false;
  QPushButton inner(&view);
  View box(&page, "box");
  box.setGeometry(200, 150, 50, 50);
  view.SetReadOnly(true);
  box.SetReadOnly(true);
  view.show();
  inner.show();
  box.show();
  page.activateWindow();
  // The focus arrives while the view is read-only, so nothing is started yet.
  inner.setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(inner.hasFocus());
  EXPECT_TRUE(frameSet.calls.empty());
  // This must select the view at once, as the focus is already inside it and no new focus event
  // will come.
  view.SetReadOnly(false);
  box.SetReadOnly(false);
  box.setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(box.hasFocus());
  // The box starts before the view stops, so a frame set must accept a new active control while
  // the old one is still active.
  EXPECT_EQ(frameSet.calls, (Calls{"start view", "start box", "stop view"}));
}

TEST_F(DragControlTest, AClickFocusesAnEditableControl) {
  page.show();
  page.activateWindow();
  View view(&page);
  view.show();
  View readOnly(&page, "readonly");
  readOnly.setGeometry(200, 40, 50, 50);
  readOnly.SetReadOnly(true);
  readOnly.show();
  View box(&page, "box");
  box.focusesOnClick = false;
  box.setGeometry(200, 150, 50, 50);
  box.show();
  int clicks = 0;
  // The handler is set on one view, so the three clicks below count as one.
  view.OnClick = [&](TQoTransCustomControl*) { ++clicks; };

  for (View* v : {&view, &readOnly, &box}) {
    fixtures::sendMouse(v, QEvent::MouseButtonPress, {5, 5});
    fixtures::sendMouse(v, QEvent::MouseButtonRelease, {5, 5});
  }
  QApplication::processEvents();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(view.Selected);
  EXPECT_FALSE(readOnly.hasFocus());
  EXPECT_FALSE(box.hasFocus());
}

TEST_F(DragControlTest, HandlesFollowTheControlWhenItMoves) {
  View view(&page);
  view.Activate();
  view.SetBounds(80, 90, 40, 30);
  EXPECT_EQ(view.HandleGroup->GetTargetRect(), QRect(80, 90, 40, 30));
  // Handles are 8 pixels square and centred on the corner: the bottom right is at 80 + 40 = 120
  // and 90 + 30 = 120, less 4 gives 116 for both. The bottom line lies at y = 120, one row below
  // the control's last row, 119.
  EXPECT_EQ(view.HandleGroup->Handle(4)->pos(), QPoint(116, 116));
  EXPECT_EQ(view.HandleGroup->BoxBorder(2)->geometry(), QRect(80, 120, 40, 1));
  // Qt holds back the move event of a hidden widget until it is shown, so the page must be visible
  // for move() to reach the handles at once.
  page.show();
  view.move(10, 10);  // any move of the shown control, not only SetBounds
  EXPECT_EQ(view.HandleGroup->Handle(1)->pos(), QPoint(6, 6));
}

TEST_F(DragControlTest, TheHandlesGoWithTheControl) {
  auto view = std::make_unique<View>(&page);
  view->Activate();
  view->SetShowFrame(true);
  // The handles and lines are children of the page, not of the view, so Qt's parent ownership
  // would leave them standing. The guarded pointers turn null only if the view's own destruction
  // deletes them while the page lives on.
  QPointer<TDragBorder> handle = view->HandleGroup->Handle(1);
  QPointer<TBoxBorder> line = view->HandleGroup->BoxBorder(1);
  view.reset();
  EXPECT_TRUE(handle.isNull());
  EXPECT_TRUE(line.isNull());
}
