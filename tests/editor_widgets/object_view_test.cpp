// The object view base on a real page: registration and binding, placement by
// the paint of its character, the press that turns into a drag, the swallowed
// release after a double click, context menus, the keys, re-anchoring, and
// the undo step of a view.

#include "editor/control_registry.h"
#include "editor/text_attributes.h"
#include "editor/widgets/text_box/drag_border.h"
#include "editor/widgets/frames/page_view.h"
#include "foundation/program_clipboard.h"
#include "object_view_fixtures.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>

namespace {

using namespace viewfx;

// A plain view of 30 x 20 that counts its read-mode clicks.
class ProbeView : public TMyyVisual {
 public:
  void ApplyObject() override { resize(30, 20); }
  void ReadModeClick() override { ++readModeClicks; }
  int readModeClicks = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(40, 120, 200));
  }
};

class ObjectViewTest : public ViewPageTest {
 protected:
  ObjectViewTest() {
    aeh::ViewFactories(doc).Visual = [](TAEHoggetto& object, VisualClass, QObject* pageView) {
      auto view = std::make_unique<ProbeView>();
      SetUpObjectView(*view, object, pageView);
      return std::unique_ptr<DocumentObjectView>(std::move(view));
    };
    field = formField(doc, 1);
    show(page("ab" + marker(field->GetRef()) + "cd"));
    view = firstView<TMyyVisual>(box);
  }
  ProbeView* probe() const { return static_cast<ProbeView*>(view); }
  TAEHTextPos placeOfView() const { return box->FindObjectPos(view->pos(), *view->DocObject); }

  TAEHoggetto* field = nullptr;
  TMyyVisual* view = nullptr;
};

TEST_F(ObjectViewTest, AViewIsRegisteredBoundAndPlacedWhereItsCharacterIsPainted) {
  ASSERT_NE(view, nullptr);
  TAEHpage* pageView = frameSet->PageViews().front();
  EXPECT_EQ(pageView->ControlIndex.Get(view->UndoIndex()), view);
  EXPECT_EQ(ViewObjectByIndex(pageView->ControlIndex, view->UndoIndex()), view->DocObject);
  // The page box's own entry names no object of the text.
  EXPECT_EQ(ViewObjectByIndex(pageView->ControlIndex, box->GetUndoIndex()), nullptr);
  EXPECT_EQ(view->DocObject->View(), view);
  EXPECT_EQ(view->Owner(), pageView);
  EXPECT_EQ(OwnerPageObject(view), pageView->Instance);
  EXPECT_EQ(view->PageInstance(), pageView->Instance);
  EXPECT_EQ(view->ParentBox(), box);
  EXPECT_TRUE(view->isVisible());
  EXPECT_FALSE(view->NeedsPlacement);
  EXPECT_EQ(placeOfView().paragraph, box->HeaderCount);
  EXPECT_EQ(placeOfView().character, 2);
  EXPECT_EQ(view->size(), QSize(30, 20));

  // Gone, it leaves its registry entry empty.
  const int index = view->UndoIndex();
  delete view;
  EXPECT_EQ(pageView->ControlIndex.Get(index), nullptr);
}

TEST_F(ObjectViewTest, AViewWithoutAFrameSetStaysUnbound) {
  ProbeView loose;
  loose.SetObject(field);
  EXPECT_EQ(loose.DocObject, nullptr);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes().front().text, QStringLiteral("Parent insieme?"));
  // Never registered: going touches no registry.
  EXPECT_EQ(loose.UndoIndex(), -1);
}

TEST_F(ObjectViewTest, APressBecomesADragOfItsCharacterOnlyPastTheThreshold) {
  struct Move {
    int dx, dy;
    bool drag;
  };
  // Both distances at least 2 and one at least 5: a move straight along one
  // axis stays a press.
  for (const Move m :
       {Move{4, 4, false}, Move{1, 30, false}, Move{30, 1, false}, Move{2, 5, true}, Move{5, 2, true},
        Move{4, 10, true}, Move{-3, -6, true}}) {
    box->ClearSelection();
    box->EndDrag();
    view->MouseDown(Qt::LeftButton, 10, 10);
    ASSERT_TRUE(view->PressPending);
    view->MouseMove(10 + m.dx, 10 + m.dy);
    EXPECT_EQ(box->Dragging(), m.drag) << m.dx << "," << m.dy;
    EXPECT_EQ(view->PressPending, !m.drag);
    if (m.drag) {
      // The object's character is dragged as text.
      EXPECT_EQ(box->GetSelStart(), (TextPosition{box->HeaderCount, 2}));
      EXPECT_EQ(box->GetSelEnd(), (TextPosition{box->HeaderCount, 3}));
    }
    view->MouseUp(Qt::LeftButton, 10 + m.dx, 10 + m.dy);
    EXPECT_FALSE(view->PressPending);
  }
}

TEST_F(ObjectViewTest, APressOnAViewSelectedInItsTextDragsTheSelectionOnceThePointerMoves) {
  ASSERT_TRUE(box->SelectObjectView(view));
  painted(*box);
  ASSERT_TRUE(view->HandleGroup->ShowInactive());
  view->MouseDown(Qt::LeftButton, 3, 3);
  EXPECT_FALSE(view->PressPending);
  EXPECT_FALSE(view->HandleGroup->ShowInactive());
  // A click on the selected object drags nothing and changes nothing.
  view->MouseMove(5, 5);
  EXPECT_FALSE(box->Dragging());
  view->MouseUp(Qt::LeftButton, 5, 5);
  EXPECT_FALSE(box->Dragging());
  EXPECT_FALSE(aeh::Modified(doc));

  ASSERT_TRUE(box->SelectObjectView(view));
  painted(*box);
  view->MouseDown(Qt::LeftButton, 3, 3);
  view->MouseMove(3, 9);
  EXPECT_TRUE(box->Dragging());
  EXPECT_EQ(box->GetSelStart(), (TextPosition{box->HeaderCount, 2}));
  box->EndDrag();
  EXPECT_FALSE(box->Dragging());
}

TEST_F(ObjectViewTest, TheFrameSetCopiesAndCutsTheActiveViewAsItsCharacter) {
  QoClipboard().SetAsText(QStringLiteral("prima"));
  frameSet->SetActiveControl(view);
  frameSet->CopyToClipboard();
  EXPECT_TRUE(QoClipboard().Formats().contains(ClipFmtObjects));
  EXPECT_EQ(box->Paragraphs[box->HeaderCount]->Text.size(), 5u);

  QoClipboard().SetAsText(QStringLiteral("prima"));
  frameSet->SetActiveControl(view);
  frameSet->CutToClipboard();
  EXPECT_TRUE(QoClipboard().Formats().contains(ClipFmtObjects));
  EXPECT_EQ(box->Paragraphs[box->HeaderCount]->Text, "abcd");
  EXPECT_TRUE(frameSet->Modified);
}

TEST_F(ObjectViewTest, ADoubleClickSwallowsTheReleaseThatFollows) {
  frameSet->SetReadOnly(true);
  ASSERT_TRUE(view->ReadOnly);
  QMenu menu;
  view->PopupMenu = &menu;
  view->MouseDown(Qt::LeftButton, 5, 5);
  view->MouseUp(Qt::LeftButton, 5, 5);
  EXPECT_EQ(probe()->readModeClicks, 1);

  view->DblClick();
  view->MouseUp(Qt::LeftButton, 5, 5);
  EXPECT_EQ(probe()->readModeClicks, 1);
  EXPECT_FALSE(view->SwallowRelease);
  view->DblClick();
  view->MouseUp(Qt::RightButton, 5, 5);
  EXPECT_FALSE(menu.isVisible());
  // The next release is a release again.
  view->MouseUp(Qt::RightButton, 5, 5);
  EXPECT_TRUE(menu.isVisible());
  EXPECT_EQ(PopupComponent(&menu), view);
  menu.hide();
}

// The menu key and Shift+F10 on a view (a picture, a field, a frame) show
// the view's own menu, not the menu of the text the view stands in.
TEST_F(ObjectViewTest, TheMenuKeyOnAViewShowsTheViewsMenu) {
  QMenu own;
  QMenu text;
  view->PopupMenu = &own;
  box->PopupMenu = &text;
  frameSet->SetActiveControl(nullptr);
  QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(1, 1), view->mapToGlobal(QPoint(1, 1)));
  QKeyEvent shiftF10(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
  for (QEvent* event : std::initializer_list<QEvent*>{&key, &shiftF10}) {
    QCoreApplication::sendEvent(view, event);
    EXPECT_TRUE(event->isAccepted());
    EXPECT_TRUE(own.isVisible());
    EXPECT_FALSE(text.isVisible());
    EXPECT_EQ(PopupComponent(&own), view);
    EXPECT_EQ(frameSet->ActiveControl.data(), view);
    own.hide();
    text.hide();
  }
}

TEST_F(ObjectViewTest, RightClickOnALockedViewInEditModeOffersTheInactiveMenuAndGivesTheCaretToThePage) {
  auto* inactive = new QMenu(frameSet.get());
  frameSet->PopupInactive = inactive;
  QMenu own;
  view->PopupMenu = &own;
  frameSet->SetActiveControl(nullptr);
  view->SetLocked(true);

  view->MouseDown(Qt::RightButton, 5, 5);
  view->MouseUp(Qt::RightButton, 5, 5);
  EXPECT_TRUE(inactive->isVisible());
  EXPECT_FALSE(own.isVisible());
  EXPECT_EQ(PopupComponent(inactive), view);
  EXPECT_NE(frameSet->ActiveControl.data(), view);
  EXPECT_TRUE(box->hasFocus());
  EXPECT_TRUE(box->CaretShown);
  inactive->hide();

  // Unlocked, the view's own menu, and the view becomes the active control.
  view->SetLocked(false);
  view->MouseUp(Qt::RightButton, 5, 5);
  EXPECT_TRUE(own.isVisible());
  EXPECT_EQ(frameSet->ActiveControl.data(), view);
  own.hide();
}

TEST_F(ObjectViewTest, ArrowsAndDeleteOnAnInlineViewActOnItsCharacter) {
  EXPECT_FALSE(view->KeyDown(Qt::Key_A, Qt::NoModifier));
  EXPECT_FALSE(view->KeyDown(Qt::Key_Delete, Qt::ShiftModifier));
  EXPECT_FALSE(box->HasSelection);
  EXPECT_TRUE(view->KeyDown(Qt::Key_Delete, Qt::NoModifier));
  EXPECT_EQ(box->GetSelStart(), (TextPosition{box->HeaderCount, 2}));
  EXPECT_EQ(box->GetSelEnd(), (TextPosition{box->HeaderCount, 3}));
  EXPECT_TRUE(box->hasFocus());
  EXPECT_EQ(frameSet->ActiveControl.data(), box);

  // Not in read mode.
  box->ClearSelection();
  frameSet->SetReadOnly(true);
  EXPECT_FALSE(view->KeyDown(Qt::Key_Delete, Qt::NoModifier));
}

TEST_F(ObjectViewTest, WhatIsTypedOnAFocusedViewGoesIntoTheTextRightAfterIt) {
  // The box's caret was at the paragraph's start before the view took the
  // focus (as when the object was just inserted or clicked): what is typed
  // goes on right after the object, where the caret then shows, and never
  // to that old caret.
  const std::size_t para = static_cast<std::size_t>(box->HeaderCount);
  const std::string before = box->Paragraphs[para]->Text;
  ASSERT_EQ(before.size(), 5u);
  const std::size_t paragraphs = box->Paragraphs.size();
  const auto typeOnView = [this](int key, const QString& text) {
    box->FocusAndShowCaret();
    view->setFocus();
    ASSERT_TRUE(view->hasFocus());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(view, &press);
    EXPECT_TRUE(press.isAccepted()) << key;
  };

  typeOnView(Qt::Key_X, "x");
  EXPECT_EQ(box->Paragraphs[para]->Text, before.substr(0, 3) + "x" + before.substr(3));
  EXPECT_EQ(box->CaretPos, (TextPosition{box->HeaderCount, 4}));
  EXPECT_TRUE(box->hasFocus());
  EXPECT_TRUE(box->CaretShown);
  EXPECT_EQ(frameSet->ActiveControl.data(), box);

  // Enter breaks the paragraph right after the object.
  typeOnView(Qt::Key_Return, "\r");
  ASSERT_EQ(box->Paragraphs.size(), paragraphs + 1);
  EXPECT_EQ(box->Paragraphs[para]->Text, before.substr(0, 3));
  EXPECT_EQ(box->Paragraphs[para + 1]->Text, "x" + before.substr(3));

  // Backspace takes the object itself back out of the text.
  typeOnView(Qt::Key_Backspace, "\b");
  EXPECT_EQ(box->Paragraphs[para]->Text, before.substr(0, 2));
}

// A command that shows the page anew (a save, an export) puts the caret back
// where it was: a view that had the focus has it again once the page has
// placed it, selected as it was. Its character is not left selected in the
// text for the next key to replace: the caret waits after it.
TEST_F(ObjectViewTest, AFocusedViewHasTheFocusAgainOnceThePageIsShownAnew) {
  frameSet->SetSaveOnExit(true);
  const TAEHTextPos at = placeOfView();
  view->setFocusPolicy(Qt::ClickFocus);
  view->setFocus();
  ASSERT_TRUE(view->hasFocus());
  frameSet->SetActiveControl(view);
  frameSet->ShowPageAgain();
  box = frameSet->MainPageBox();
  ASSERT_NE(box, nullptr);
  // Before the page paints: the caret after the object, nothing selected.
  EXPECT_EQ(box->GetSelStart(), (TextPosition{at.paragraph, at.character + 1}));
  EXPECT_EQ(box->GetSelEnd(), box->GetSelStart());
  painted(*box);
  for (int i = 0; i < 4; ++i) deliverPosted();

  TMyyVisual* again = firstView<TMyyVisual>(box);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->hasFocus());
  EXPECT_EQ(frameSet->ActiveControl.data(), again);
  EXPECT_TRUE(again->HandleGroup->ShowActive());
  EXPECT_FALSE(again->HandleGroup->ShowInactive());
  EXPECT_EQ(box->GetSelEnd(), box->GetSelStart());

  // What is typed next leaves the object as it is and goes on after it.
  TAEHparag& paragraph = *box->Paragraphs[static_cast<std::size_t>(at.paragraph)];
  std::string expected = paragraph.Text;
  expected.insert(static_cast<std::size_t>(at.character) + 1, "x");
  QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  QApplication::sendEvent(QApplication::focusWidget(), &press);
  EXPECT_EQ(paragraph.Text, expected);
  EXPECT_EQ(paragraph.ObjectAt(at.character), again->DocObject);
}

TEST_F(ObjectViewTest, DeleteOnAFreePlacedViewTakesTheObjectOffThePage) {
  TAEHoggetto* free = formField(doc, 1, "libero");
  show(addPage(doc, "<Z S0 f0 >" + marker(free->GetRef()) + "<Z S0 >testo"));
  TAEHpage* pageView = frameSet->PageViews().front();
  ASSERT_EQ(pageView->FreeObjects.size(), 1u);
  TAEHoggetto* copy = pageView->FreeObjects.front();
  QPointer<TMyyVisual> freeView = dynamic_cast<TMyyVisual*>(copy->View());
  ASSERT_TRUE(freeView);
  freeView->FreePlaced = true;
  frameSet->Modified = false;

  EXPECT_FALSE(freeView->KeyDown(Qt::Key_Left, Qt::NoModifier));
  EXPECT_TRUE(freeView->KeyDown(Qt::Key_Delete, Qt::NoModifier));
  EXPECT_TRUE(pageView->FreeObjects.empty());
  EXPECT_TRUE(frameSet->Modified);
  EXPECT_TRUE(pageView->Modified);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(freeView);
  EXPECT_EQ(copy->View(), nullptr);
  // The page written back holds no free object any more.
  TAEHtesto* instance = pageView->Instance;
  box->StoreText(*instance);
  EXPECT_FALSE(instance->ContentBytes().startsWith("<Z S0 f0 >"));
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(ObjectViewTest, AFocusedFreePlacedViewComesToTheFrontOrGoesToTheBack) {
  TAEHoggetto* first = formField(doc, 1, "sotto");
  TAEHoggetto* second = formField(doc, 1, "sopra");
  show(addPage(doc, "<Z S0 f0 >" + marker(first->GetRef()) + "<Z S0 f0 >" + marker(second->GetRef()) +
                        "<Z S0 >testo"));
  TAEHpage* pageView = frameSet->PageViews().front();
  ASSERT_EQ(pageView->FreeObjects.size(), 2u);
  TAEHoggetto* back = pageView->FreeObjects[0];
  TAEHoggetto* front = pageView->FreeObjects[1];
  auto* backView = dynamic_cast<TMyyVisual*>(back->View());
  ASSERT_NE(backView, nullptr);
  backView->FreePlaced = true;
  // Not focused: nothing moves.
  backView->BringToFrontOnPage();
  EXPECT_EQ(pageView->FreeObjects, (std::vector<TAEHoggetto*>{back, front}));

  backView->setFocus();
  ASSERT_TRUE(backView->hasFocus());
  backView->BringToFrontOnPage();
  EXPECT_EQ(pageView->FreeObjects, (std::vector<TAEHoggetto*>{front, back}));
  EXPECT_EQ(frameSet->ActiveControl.data(), backView);
  const QObjectList& stack = backView->parentWidget()->children();
  EXPECT_GT(stack.indexOf(backView), stack.indexOf(dynamic_cast<QWidget*>(front->View())));
  backView->SendToBackOnPage();
  EXPECT_EQ(pageView->FreeObjects, (std::vector<TAEHoggetto*>{back, front}));

  // Dragged, a free-placed view moves where the rubber band went.
  const QPoint start = backView->pos();
  backView->MouseDown(Qt::LeftButton, 5, 5);
  backView->MouseMove(8, 12);
  EXPECT_TRUE(backView->MovingFree);
  EXPECT_NE(backView->HandleGroup->RubberBand(), nullptr);
  backView->MouseMove(25, 35);
  backView->MouseUp(Qt::LeftButton, 25, 35);
  EXPECT_FALSE(backView->MovingFree);
  EXPECT_EQ(backView->pos(), start + QPoint(17, 23));
}

// Typing that gives a paragraph a line moves the text below it: the views
// there are parked and the next paint places them with their characters, 15
// pixels lower, however far below they stand; a view above stays where it was.
TEST_F(ObjectViewTest, AnEditMovesTheViewsBelowItWithTheirText) {
  TAEHoggetto* above = formField(doc, 1, "sopra");
  TAEHoggetto* near = formField(doc, 1, "vicino");
  TAEHoggetto* far = formField(doc, 1, "lontano");
  std::string text = "<Z S0 >ab" + marker(above->GetRef()) + "<Z S0 >riga<Z S0 >cd" + marker(near->GetRef());
  for (int i = 0; i < 400; ++i) text += "<Z S0 >riga";
  show(addPage(doc, text + "<Z S0 >ef" + marker(far->GetRef())));
  const std::vector<TMyyVisual*> views = viewsIn(box);
  ASSERT_EQ(views.size(), 3u);
  std::vector<QPoint> before;
  for (TMyyVisual* shown : views) before.push_back(shown->pos());
  ASSERT_GT(before[2].y(), 400 * 15);

  const int edited = box->HeaderCount + 1;
  const TAEHparag& paragraph = *box->Paragraphs[static_cast<std::size_t>(edited)];
  box->SetSelection({edited, 4}, {edited, 4});
  for (int i = 0; i < 200 && paragraph.Lines.size() == 1; ++i) {
    box->SelAttributes().InsertChar(i % 2 ? ' ' : 'x');
    box->PlaceCaret({edited, box->CaretPos.character + 1});
  }
  ASSERT_EQ(paragraph.Lines.size(), 2u);
  EXPECT_EQ(views[0]->pos(), before[0]);
  EXPECT_LT(views[1]->x(), -9999);
  EXPECT_LT(views[2]->x(), -9999);

  painted(*box);
  EXPECT_EQ(views[0]->pos(), before[0]);
  EXPECT_EQ(views[1]->pos(), before[1] + QPoint(0, 15));
  EXPECT_EQ(views[2]->pos(), before[2] + QPoint(0, 15));
  EXPECT_EQ(box->FindObjectPos(views[2]->pos(), *views[2]->DocObject).paragraph,
            static_cast<int>(box->Paragraphs.size()) - 1);
}

TEST_F(ObjectViewTest, ReanchoringParksTheViewUntilThePaintPlacesItAgain) {
  const QPoint placed = view->pos();
  view->Reanchor(true);
  EXPECT_LT(view->x(), -9999);
  EXPECT_TRUE(view->NeedsPlacement);
  EXPECT_TRUE(view->DocObject->FocusWhenPlaced);
  painted(*box);
  // The focus follows once the paint is over.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(view->pos(), placed);
  EXPECT_TRUE(view->hasFocus());
  EXPECT_FALSE(view->DocObject->FocusWhenPlaced);
  EXPECT_FALSE(view->NeedsPlacement);
}

TEST_F(ObjectViewTest, ReanchoringAViewWhoseObjectIsNotInTheTextLeavesItUnplaced) {
  TAEHoggetto* stray = formField(doc, 1, "fuori");
  TAEHpage* pageView = frameSet->PageViews().front();
  auto outside = std::make_unique<ProbeView>();
  SetUpObjectView(*outside, *stray, pageView);
  outside->setParent(box);
  outside->move(50, 0);
  outside->Reanchor(false);
  EXPECT_LT(outside->x(), -9999);
  painted(*box);
  EXPECT_LT(outside->x(), -9999);

  // A view that lost its object does nothing.
  outside->DocObject = nullptr;
  outside->Reanchor(true);
  outside->CopyToClipboard();
}

TEST_F(ObjectViewTest, TheUndoStepOfAViewPutsItsObjectBack) {
  TAEHoggetto* object = view->DocObject;
  object->Record().setStr(rec::field::StatValue, rec::field::StatValueCapacity, "prima");
  object->SetContent(QByteArray("uno"));
  view->UndoCaption = QStringLiteral("Modifica casella edit");
  ASSERT_NE(view->BackupState(), nullptr);
  EXPECT_EQ(aeh::UndoList(doc).UndoCaptions(), QStringList{QStringLiteral("Modifica casella edit")});

  object->Record().setStr(rec::field::StatValue, rec::field::StatValueCapacity, "dopo");
  object->SetContent(QByteArray("due"));
  EXPECT_EQ(aeh::UndoList(doc).Undo(), view);
  EXPECT_EQ(object->Record().str(rec::field::StatValue, rec::field::StatValueCapacity), "prima");
  EXPECT_EQ(object->ContentBytes(), QByteArray("uno"));
  // Re-anchored, and placed again by the next paint.
  EXPECT_TRUE(view->NeedsPlacement);
  painted(*box);
  EXPECT_EQ(placeOfView().character, 2);
}

TEST_F(ObjectViewTest, ServicesAroundTheView) {
  SelectObjectInText(view);
  EXPECT_EQ(box->GetSelStart(), (TextPosition{box->HeaderCount, 2}));
  SelectObjectInText(nullptr);

  EXPECT_FALSE(view->HiddenInMode(1));
  view->ModeMask = 1;
  EXPECT_TRUE(view->HiddenInMode(1));
  EXPECT_FALSE(view->HiddenInMode(0));
  EXPECT_EQ(view->DocObject->VisualExtent(1).width, 0);

  view->SetAvailableWidth(0);
  EXPECT_EQ(view->AvailableWidth, box->width());
  view->SetAvailableWidth(123);
  EXPECT_EQ(view->AvailableWidth, 123);
}

} // namespace
