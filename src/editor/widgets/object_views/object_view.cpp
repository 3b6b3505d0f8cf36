// The object view base: binding, registration, placement in the text, the
// mouse and key protocol, context menus, and the services around views.

#include "editor/widgets/text_box/drag_border.h"
#include "editor/widgets/object_views/object_view.h"

#include "document/document_object.h"
#include "document/page_object.h"
#include "editor/control_registry.h"
#include "editor/object_undo_steps.h"
#include "editor/object_view_rules.h"
#include "editor/widgets/object_views/view_hosts.h"
#include "editor/widgets/text_box/screen_cursors.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>

#include <exception>

namespace {

// A parked view waits out of sight for the paint that places it.
constexpr int ParkedLeft = -20000;

} // namespace

TMyyVisual::TMyyVisual(QWidget* parent) : TDragCustomControl(parent) {
  resize(105, 105);
  hide();
  // The pointer shape follows the handles while the mouse hovers.
  setMouseTracking(true);
}

TMyyVisual::~TMyyVisual() {
  // The page's registry entry goes with the view; a page view that is itself
  // going no longer answers as one, and needs no telling.
  if (undoIndex_ >= 0) {
    if (PageViewHost* page = OwnerPage()) page->UnregisterControl(undoIndex_);
  }
}

ObjectViewPage* TMyyVisual::OwnerPage() const { return dynamic_cast<ObjectViewPage*>(owner_.data()); }

TAEHbox* TMyyVisual::OwnerPageBox() const {
  PageViewHost* page = OwnerPage();
  QScrollArea* scroll = page ? page->ScrollBox() : nullptr;
  return scroll ? qobject_cast<TAEHbox*>(scroll->widget()) : nullptr;
}

void TMyyVisual::SetOwner(QObject* pageView) { owner_ = pageView; }

TAEHbox* TMyyVisual::ParentBox() const { return qobject_cast<TAEHbox*>(parentWidget()); }

TAEHtesto* TMyyVisual::PageInstance() const {
  if (const TAEHbox* box = ParentBox()) return box->PageInstance();
  ObjectViewPage* page = OwnerPage();
  return page ? page->ShownInstance() : nullptr;
}

ObjectViewFrameSet* TMyyVisual::FrameSetWidget() { return dynamic_cast<ObjectViewFrameSet*>(GetFrameSet()); }

// --- binding ----------------------------------------------------------------------------

void TMyyVisual::SetObject(TAEHoggetto* object) {
  if (!GetFrameSet()) {
    MsgInfo(QStringLiteral("Parent insieme?"));
    return;
  }
  if (object == DocObject) return;
  DocObject = object;
  ApplyObject();
}

TAEHbackup* TMyyVisual::BackupState() { return TAEHbackup::Push(std::make_unique<TimBackup>(this, 0, UndoCaption)); }

void TMyyVisual::RecordChangeStep() {
  try {
    BackupState();
  } catch (const std::exception&) {
    absorbFailure("the edit goes on without its undo step");
  }
}

void TMyyVisual::ShowChangedObject() {
  Refresh();
  Reanchor(false);
}

// --- placement --------------------------------------------------------------------------

void TMyyVisual::Reanchor(bool focus) {
  if (FreePlaced || !DocObject) return;
  TAEHbox* box = ParentBox();
  if (!box) return;
  const TAEHTextPos at = box->FindObjectPos(pos(), *DocObject);
  if (at.paragraph >= 0) {
    BoxText::LayoutRangeOf(*box, at.paragraph, at.paragraph);
    if (focus) DocObject->FocusWhenPlaced = true;
  }
  // Laid out or not, the view waits for the paint that places it.
  move(ParkedLeft, y());
  NeedsPlacement = true;
  box->update();
}

void TMyyVisual::SetAvailableWidth(int width) {
  if (width == 0 && parentWidget()) width = parentWidget()->width();
  AvailableWidth = width;
}

// --- the page-control states --------------------------------------------------------------

void TMyyVisual::UpdateKindMenu() {
  if (!HasKindMenu) return;
  ObjectViewFrameSet* frameSet = FrameSetWidget();
  QMenu* inactive = frameSet ? frameSet->PopupInactive.data() : nullptr;
  PopupMenu = Locked && !ReadOnly ? inactive : KindMenu.data();
}

void TMyyVisual::SetReadOnly(bool b) {
  if (b == ReadOnly) return;
  // A view that takes no room in read mode is refreshed as the mode changes.
  if (HiddenInMode(1)) Refresh();
  TDragCustomControl::SetReadOnly(b);
  UpdateKindMenu();
}

void TMyyVisual::SetLocked(bool b) {
  TDragCustomControl::SetLocked(b);
  UpdateKindMenu();
}

void TMyyVisual::BeforeResize() {
  ResizeTextPos = TAEHTextPos{};
  ResizeTextPos.paragraph = -1;
  TAEHbox* box = ParentBox();
  if (box && DocObject) ResizeTextPos = box->FindObjectPos(pos(), *DocObject);
}

void TMyyVisual::AfterResize() {
  TAEHbox* box = ParentBox();
  if (!FreePlaced && box && ResizeTextPos.paragraph >= 0 &&
      ResizeTextPos.paragraph < static_cast<int>(box->Paragraphs.size())) {
    BoxText::LayoutRangeOf(*box, ResizeTextPos.paragraph, ResizeTextPos.paragraph);
    box->ScrollRectIntoView(x(), y(), height(), width());
  }
  if (FrameSetFocus* frameSet = GetFrameSet()) frameSet->SetActiveControl(this);
}

// --- copying and the z-order ------------------------------------------------------------------

void TMyyVisual::CopyToClipboard() {
  TAEHbox* box = ParentBox();
  if (FreePlaced || !box) return;
  // The object's character becomes its box's selection, copied as a text
  // fragment.
  box->SelectObjectView(this);
  box->CopyToClipboard();
  box->update();
}

void TMyyVisual::BringToFrontOnPage() {
  if (!FreePlaced || !hasFocus()) return;
  if (ObjectViewPage* page = OwnerPage()) page->BringFreeObjectToFront(DocObject);
  HandleGroup->BringToFront();
  raise();
  if (FrameSetFocus* frameSet = GetFrameSet()) frameSet->SetActiveControl(this);
}

void TMyyVisual::SendToBackOnPage() {
  if (!FreePlaced || !hasFocus()) return;
  if (ObjectViewPage* page = OwnerPage()) page->SendFreeObjectToBack(DocObject);
  HandleGroup->SendToBack();
  lower();
  if (FrameSetFocus* frameSet = GetFrameSet()) frameSet->SetActiveControl(this);
}

// --- the mouse ------------------------------------------------------------------------------

void TMyyVisual::setPointer(PointerShape shape) {
  if (shape == pointer_) return;
  pointer_ = shape;
  switch (shape) {
    case PointerShape::Default: unsetCursor(); break;
    case PointerShape::Drag: setCursor(Qt::DragMoveCursor); break;
    case PointerShape::Move: setCursor(ScreenCursor(6)); break;
  }
}

void TMyyVisual::MouseDown(Qt::MouseButton button, int x, int y) {
  LastClickX = x;
  LastClickY = y;
  if (SwallowRelease) return;
  // The inactive handles show while the object's character is selected in
  // its box: a press there drags the selection.
  const bool selectedInText = HandleGroup && HandleGroup->ShowInactive();
  if (HandleGroup) HandleGroup->SetShowInactive(false);
  TAEHbox* box = ParentBox();
  if (box) box->LastClickPoint = mapToGlobal(QPoint(x, y));
  if (button == Qt::RightButton) return;
  if (ReadOnly || !selectedInText || !box) {
    if (CanFocus() && !hasFocus() && !ReadOnly && !Locked) {
      FocusByClick = true;
      setFocus(Qt::MouseFocusReason);
      // The focus arrives at once or not at all.
      if (!hasFocus()) FocusByClick = false;
    }
    PressPending = true;
    PressX = x;
    PressY = y;
    return;
  }
  if (!box->Dragging()) {
    SelectionDragPending = true;
    PressX = x;
    PressY = y;
  }
}

void TMyyVisual::MouseMove(int x, int y) {
  if (FocusByClick) return;
  const bool inactiveHandles = HandleGroup && HandleGroup->ShowInactive();
  if (pointer_ == PointerShape::Drag) {
    if (!inactiveHandles) setPointer(PointerShape::Default);
  } else if (!ReadOnly) {
    if (inactiveHandles) setPointer(PointerShape::Drag);
    if (MovingFree) setPointer(PointerShape::Move);
  }
  if (SwallowRelease) return;
  if (SelectionDragPending &&
      (std::abs(x - PressX) > TAEHbox::DragThreshold || std::abs(y - PressY) > TAEHbox::DragThreshold)) {
    SelectionDragPending = false;
    if (TAEHbox* box = ParentBox()) box->BeginDrag();
    return;
  }
  if (PressPending && PressBecomesDrag(x - PressX, y - PressY)) {
    PressPending = false;
    if (FreePlaced) {
      MovingFree = true;
      GrabX = x;
      GrabY = y;
      setPointer(PointerShape::Move);
      // The press holds the mouse for the view until the release.
      if (HandleGroup) HandleGroup->SetResizing(true);
    } else if (!ReadOnly) {
      if (TAEHbox* box = ParentBox()) {
        // The object is dragged and dropped as text.
        box->SelectObjectView(this);
        box->BeginDrag();
      }
    }
  }
  if (MovingFree && HandleGroup)
    HandleGroup->SetTargetRect(this->x() + x - GrabX, this->y() + y - GrabY, width(), height());
}

void TMyyVisual::PopupAt(QMenu* menu, QPoint clientPoint) {
  if (!menu) return;
  SetPopupComponent(menu, this);
  menu->popup(mapToGlobal(clientPoint));
}

void TMyyVisual::ShowOwnMenu(QPoint clientPoint) {
  const bool lockedInEditMode = Locked && !ReadOnly;
  ObjectViewFrameSet* frameSetWidget = FrameSetWidget();
  QMenu* menu =
      lockedInEditMode ? (frameSetWidget ? frameSetWidget->PopupInactive.data() : nullptr) : PopupMenu.data();
  if (menu) {
    if (!lockedInEditMode) {
      FrameSetFocus* frameSet = GetFrameSet();
      if (frameSet && frameSet->ActiveControlObject() != this) frameSet->SetActiveControl(this);
    }
    PopupAt(menu, clientPoint);
  }
  if (CanFocus() && !hasFocus() && !ReadOnly && !Locked) {
    setFocus(Qt::MouseFocusReason);
  } else if (lockedInEditMode) {
    // The page's own text box takes the caret.
    if (TAEHbox* pageBox = OwnerPageBox()) pageBox->FocusAndShowCaret();
  }
}

void TMyyVisual::contextMenuEvent(QContextMenuEvent* event) {
  // The right button's menu comes with its release; the menu key (and
  // Shift+F10) on the view shows the same menu, not the text's around it.
  event->accept();
  if (event->reason() == QContextMenuEvent::Keyboard) ShowOwnMenu(rect().center());
}

void TMyyVisual::MouseUp(Qt::MouseButton button, int x, int y) {
  LastClickX = x;
  LastClickY = y;
  if (SwallowRelease) {
    SwallowRelease = false;
    return;
  }
  const bool moved = MovingFree;
  if (moved && HandleGroup) HandleGroup->SetResizing(false);
  PressPending = false;
  SelectionDragPending = false;
  if (button == Qt::RightButton) {
    ShowOwnMenu(QPoint(x, y));
  } else if (ReadOnly || Locked) {
    ReadModeClick();
  }
  if (moved) {
    if (CanFocus()) setFocus(Qt::MouseFocusReason);
    // The handles come back enabled at the new place, and the resize events
    // fire again.
    if (HandleGroup) {
      HandleGroup->SetResizing(true);
      HandleGroup->SetResizing(false);
    }
    MovingFree = false;
    FreeMoveEnded();
  }
}

void TMyyVisual::DblClick() {
  if (TAEHbox* box = ParentBox()) box->EndDrag();
  PressPending = false;
  SelectionDragPending = false;
  SwallowRelease = true;
}

void TMyyVisual::mousePressEvent(QMouseEvent* event) {
  TDragCustomControl::mousePressEvent(event);
  MouseDown(event->button(), event->position().toPoint().x(), event->position().toPoint().y());
  // The view's own: the box around it never sees the press (it would take
  // the focus and the edit back from the view).
  event->accept();
}

void TMyyVisual::mouseMoveEvent(QMouseEvent* event) {
  TDragCustomControl::mouseMoveEvent(event);
  MouseMove(event->position().toPoint().x(), event->position().toPoint().y());
}

void TMyyVisual::mouseReleaseEvent(QMouseEvent* event) {
  // The click (focus when editable) comes before the release's own work.
  TDragCustomControl::mouseReleaseEvent(event);
  MouseUp(event->button(), event->position().toPoint().x(), event->position().toPoint().y());
  event->accept();
}

void TMyyVisual::mouseDoubleClickEvent(QMouseEvent* event) {
  // Not a press: the release that follows is swallowed.
  event->accept();
  DblClick();
}

// --- the keys ---------------------------------------------------------------------------------

namespace {

// A key the text box would write into its text with.
bool keyWritesIntoText(const QKeyEvent& event) {
  const int key = event.key();
  if (key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter) return true;
  const QString typed = event.text();
  return !typed.isEmpty() && typed.front().unicode() >= 32 &&
         !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

bool TMyyVisual::KeyDown(int key, Qt::KeyboardModifiers modifiers) {
  if (ReadOnly || Locked) return false;
  const bool arrowOrDelete = key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right ||
                             key == Qt::Key_Down || key == Qt::Key_Delete;
  if (!arrowOrDelete) return false;
  if (FreePlaced) {
    if (key != Qt::Key_Delete) return false;
    DeleteFreePlaced();
    return true;
  }
  const Qt::KeyboardModifiers shifts = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
  if (modifiers & shifts) return false;
  TAEHbox* box = ParentBox();
  // The key acts on the text around the object: its character is selected
  // and the box takes the key.
  return box && box->SelectObjectView(this);
}

void TMyyVisual::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
    ShowOwnMenu(rect().center());
    event->accept();
    return;
  }
  TAEHbox* box = ParentBox();
  // A free-placed view that takes the key has deleted itself with it: the
  // key is done, and must not go on to the text the caret went back to.
  const bool inText = !FreePlaced;
  if (KeyDown(event->key(), event->modifiers())) {
    if (inText && box && box->hasFocus()) {
      QKeyEvent forwarded(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                          static_cast<ushort>(event->count()));
      QCoreApplication::sendEvent(box, &forwarded);
    }
    event->accept();
    return;
  }
  // The view has the focus and the keys: what would write into the text (a
  // character, Backspace, Enter) goes into the text right after the object,
  // where the caret then shows, as typing goes on after an object just
  // inserted; never to the caret the box had before the view took the focus.
  // A free-placed view is in no text: the key stops here.
  if (!ReadOnly && keyWritesIntoText(*event)) {
    if (inText && !Locked && box && box->CaretAfterObjectView(this) && box->hasFocus()) {
      QKeyEvent forwarded(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                          static_cast<ushort>(event->count()));
      QCoreApplication::sendEvent(box, &forwarded);
    }
    event->accept();
    return;
  }
  TDragCustomControl::keyPressEvent(event);
}

void TMyyVisual::DeleteFreePlaced() {
  TAEHoggetto* object = DocObject;
  ObjectViewPage* page = OwnerPage();
  if (!object || !page) return;
  // One undo step puts the object back as it stands.
  if (TAEHbox* box = page->PageBox())
    TAEHbackup::Push(std::make_unique<FreeObjectBackup>(*box, *this, QStringLiteral("Cancella oggetto")));
  // The object leaves the page's free objects, so the page no longer writes
  // it; the page is changed. Its registry entry goes now, so that an undo
  // before the view is gone puts the new view there and the old one leaves
  // it alone.
  page->RemoveFreeObject(object);
  page->SetPageModified(true);
  if (undoIndex_ >= 0) page->UnregisterControl(undoIndex_);
  undoIndex_ = -1;
  if (FrameSetServices* frameSet = GetFrameSet()) {
    frameSet->SetFrameSetModified(true);
    frameSet->SetActiveControl(nullptr);
  }
  if (TAEHbox* box = page->PageBox()) box->FocusAndShowCaret();
  // The view goes once the key that deleted it is handled; the object lets
  // go of it then (the page instance keeps the object itself until it goes).
  ForceHide();
  deleteLater();
}

void TMyyVisual::focusInEvent(QFocusEvent* event) {
  TDragCustomControl::focusInEvent(event);
  FocusByClick = false;
}

// --- services -----------------------------------------------------------------------------------

TAEHoggetto* ViewObjectByIndex(const ControlRegistry& registry, int index) {
  QObject* control = registry.Get(index);
  if (auto* view = qobject_cast<TMyyVisual*>(control)) return view->DocObject;
  // A page box (or a cell) shows its page instance, not an object of the
  // text: a marker naming it must not embed the page in itself.
  auto* box = qobject_cast<TAEHbox*>(control);
  if (box && !box->IsTableOwnBox()) return nullptr;
  auto* other = dynamic_cast<DocumentObjectView*>(control);
  return other ? other->Object() : nullptr;
}

TAEHtesto* OwnerPageObject(QObject* control) {
  QObject* owner = nullptr;
  if (auto* view = qobject_cast<TMyyVisual*>(control)) {
    owner = view->Owner();
  } else if (auto* box = qobject_cast<TAEHbox*>(control)) {
    owner = dynamic_cast<QObject*>(box->PageView());
  }
  auto* page = dynamic_cast<ObjectViewPage*>(owner);
  return page ? page->ShownInstance() : nullptr;
}

void SelectObjectInText(TMyyVisual* view) {
  TAEHbox* box = view ? view->ParentBox() : nullptr;
  if (box) box->SelectObjectView(view);
}
