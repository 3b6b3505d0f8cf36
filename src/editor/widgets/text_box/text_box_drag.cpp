// Dragging selected text from one text box to another, or within one.
//
// It is our own drag inside the program: the box whose selection is dragged
// grabs the mouse, finds the text box under the pointer at every move and
// drops there when the button that started the drag (or the right button) is
// released. A drag started with the right button so ends with the frame set's
// menu "&Sposta", "&Copia", "&Annulla", and no text leaves the program that
// way. The text goes as a text fragment: moved (deleted in the source, then
// pasted) or copied, each an undo step.

#include "editor/widgets/text_box/text_box.h"

#include "document/page_object.h"
#include "editor/private_messages.h"
#include "editor/text_attributes.h"
#include "editor/widgets/text_box/embedded_views.h"
#include "editor/widgets/text_box/popup_component.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QMenu>

namespace {

// A drag this close to the page's client edges scrolls the page.
constexpr int ScrollMargin = 30;

// The two boxes show one page of the document in two copies: the page is
// shown in two frames. Each frame stores its own copy, so a drop from one
// into the other would change both copies at once, and one of the two
// changes would not be stored: moved text was lost, copied text went into
// a copy whose edits were dropped.
bool copiesOfOnePage(const TAEHbox& one, const TAEHbox& other) {
  const TAEHtesto* first = one.PageInstance();
  const TAEHtesto* second = other.PageInstance();
  return first && second && first != second && first->Index() >= 0 && first->Index() == second->Index() &&
         first->Document() == second->Document();
}

} // namespace

TAEHbox* TAEHbox::dropBoxAt(QPoint global) {
  for (QWidget* w = QApplication::widgetAt(global); w; w = w->parentWidget()) {
    if (auto* box = qobject_cast<TAEHbox*>(w)) return box;
  }
  return nullptr;
}

void TAEHbox::startDrag(Qt::KeyboardModifiers shift) {
  DragShift = shift;
  Pressed = false;
  DragCandidate = false;
  dragging_ = true;
  dragAccepted_ = false;
  grabMouse();
  dragTo(QCursor::pos());
}

void TAEHbox::dragTo(QPoint global) {
  TAEHbox* over = dropBoxAt(global);
  if (over != dragOverBox_) {
    if (dragOverBox_) dragOverBox_->dragLeave();
    dragOverBox_ = over;
  }
  if (over) {
    const QPoint at = over->mapFromGlobal(global);
    dragAccepted_ = over->DragOver(this, at.x(), at.y());
  } else {
    dragAccepted_ = false;
  }
  if (!dragAccepted_) {
    setCursor(Qt::ForbiddenCursor);
  } else {
    setCursor(DragShift & Qt::ControlModifier ? Qt::DragCopyCursor : Qt::DragMoveCursor);
  }
}

void TAEHbox::endDrag(QPoint global, bool drop) {
  if (!dragging_) return;
  releaseMouse();
  setCursor(Qt::IBeamCursor);
  TAEHbox* over = dropBoxAt(global);
  if (dragOverBox_ && dragOverBox_ != over) dragOverBox_->dragLeave();
  dragOverBox_ = nullptr;
  const QPoint at = over ? over->mapFromGlobal(global) : QPoint();
  if (drop && over && over->DragOver(this, at.x(), at.y())) {
    over->DragDrop(this, at.x(), at.y());
  } else {
    if (over) over->dragLeave();
    DoEndDrag();
  }
}

void TAEHbox::DoEndDrag() {
  dragging_ = false;
  DragCandidate = false;
}

void TAEHbox::dragLeave() {
  if (DropTarget != this) return;
  DropTarget = nullptr;
  DropCaret.SetShown(false);
  // The caret goes back to where it was, shown as it was.
  Caret.SetTextPos(CaretPos);
  Caret.SetShown(CaretShown);
}

void TAEHbox::dragScroll(int x, int y) {
  if (!HasPage()) return;
  const QPoint client = QPoint(x, y) + OriginInPage() - QPoint(Page()->HorzPosition(), Page()->VertPosition());
  const int width = Page()->ClientWidth();
  const int height = Page()->ClientHeight();
  int dx = 0;
  int dy = 0;
  if (client.x() < ScrollMargin) dx = -(ScrollMargin - client.x()) / 2;
  if (client.x() > width - ScrollMargin) dx = (client.x() - (width - ScrollMargin)) / 2;
  if (client.y() < ScrollMargin) dy = -(ScrollMargin - client.y()) / 2;
  if (client.y() > height - ScrollMargin) dy = (client.y() - (height - ScrollMargin)) / 2;
  scrollPage(dx, dy);
}

bool TAEHbox::insideSelectionOf(const TAEHbox& source) const {
  if (!source.HasSelection || &source == this) return false;
  // The widget chain from the box up to the source: the control just under
  // the source holds the box (a table through the cell below it, a floating
  // frame through its own page), and that control's character says where.
  const QWidget* inner = this;
  const QWidget* control = parentWidget();
  while (control && control->parentWidget() != &source) {
    inner = control;
    control = control->parentWidget();
  }
  if (!control) return false;
  TAEHoggetto* object = nullptr;
  if (const auto* cellBox = qobject_cast<const TAEHbox*>(inner); cellBox && cellBox->CellTable)
    object = cellBox->CellTable;
  else if (const auto* view = dynamic_cast<const EmbeddedObjectView*>(control))
    object = view->DocObject;
  if (!object) return false;
  const TAEHTextPos at = source.FindObjectPos(control->pos(), *object);
  return at.paragraph >= 0 && !(at < source.GetSelStart()) && at < source.GetSelEnd();
}

bool TAEHbox::DragOver(TAEHbox* source, int x, int y) {
  if (InDragOver) return false;
  InDragOver = true;
  bool accept = false;
  // A box that takes no typing (read-only, as the page of a floating frame,
  // or locked) takes no dropped text either.
  const bool editable = !TDragCustomControl::ReadOnly && !Locked;
  if (source && editable && !source->IsTableOwnBox() && !IsTableOwnBox() && !insideSelectionOf(*source) &&
      !copiesOfOnePage(*source, *this)) {
    if (DropTarget != this) {
      DropTarget = this;
      Caret.SetShown(false);
    }
    const TAEHTextPos at = PosFromPoint(0, x, y);
    if (at.Valid()) {
      // In the source box the drop caret follows the pointer, in another box
      // the box's own caret.
      TAEHcursor& caret = source == this ? DropCaret : Caret;
      caret.SetTextPos(at);
      if (caret.Shown) {
        caret.MoveTo(at);
      } else {
        caret.SetShown(true);
      }
      dragScroll(x, y);
      accept = !(source == this && IsInSelection(at));
    }
  }
  InDragOver = false;
  return accept;
}

void TAEHbox::DragDrop(TAEHbox* source, int x, int y) {
  const TAEHTextPos at = PosFromPoint(0, x, y);
  if (!source || !at.Valid()) return;
  DropPos = at;
  DragSource = source;
  source->DoEndDrag();
  DragShift = source->DragShift;
  DropTarget = nullptr;
  if (source == this) {
    DropCaret.SetShown(false);
    if (IsInSelection(at)) {
      DragShift = {};
      return;
    }
  } else {
    ClearSelection();
    PlaceCaret(DropPos);
    Anchor = SelEnd = CaretPos;
  }
  if (source->DragButton == Qt::RightButton) {
    FrameSetMenus* frameSet = GetFrameSet();
    QMenu* menu = frameSet ? frameSet->FrameSetMenu(FrameSetMenus::BoxMenu::Drag) : nullptr;
    if (menu) {
      // The menu's first two commands move and copy into this box; "&Annulla"
      // does nothing.
      static QMetaObject::Connection moveChoice;
      static QMetaObject::Connection copyChoice;
      QObject::disconnect(moveChoice);
      QObject::disconnect(copyChoice);
      QList<QAction*> choices;
      for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) choices << action;
      }
      if (choices.size() >= 2) {
        moveChoice = connect(choices[0], &QAction::triggered, this, [this] { DropMove(); });
        copyChoice = connect(choices[1], &QAction::triggered, this, [this] { DropCopy(); });
      }
      SetPopupComponent(menu, this);
      menu->popup(mapToGlobal(QPoint(x, y)));
    }
  } else if (DragShift & Qt::ControlModifier) {
    DropCopy();
  } else {
    DropMove();
  }
  DragShift = {};
}

// --- the end of a text drag ------------------------------------------------------------------

void TAEHbox::DropMove() { dropText(true); }

void TAEHbox::DropCopy() { dropText(false); }

void TAEHbox::dropText(bool move) {
  TAEHbox* source = DragSource;
  // A drop inside the selection (here: in a cell of a selected table) does
  // nothing; moving the text there would delete the box it goes to.
  if (!source || insideSelectionOf(*source)) return;
  const bool sameBox = source == this;
  // A paragraph that begins with a table takes no text from another box.
  if (!sameBox && DropPos.paragraph >= 0 && DropPos.paragraph < static_cast<int>(Paragraphs.size()) &&
      Paragraphs[static_cast<std::size_t>(DropPos.paragraph)]->LeadingTable())
    return;
  TAEHTextAttributes* text = GetSelAttributes();
  TAEHTextAttributes* sourceText = source->GetSelAttributes();
  if (!text || !sourceText || !source->HasSelection) return;

  // Within one document the fragment names the document's pictures and
  // styles; into another one it carries them.
  QByteArray fragment;
  {
    QBuffer out(&fragment);
    out.open(QIODevice::WriteOnly);
    sourceText->CopyFragment(out, source->GetDocument() == GetDocument());
  }
  if (fragment.isEmpty()) return;
  TextPosition drop = DropPos;
  if (sameBox) {
    const TextPosition start = GetSelStart();
    const TextPosition end = GetSelEnd();
    if (move) {
      const int before = static_cast<int>(Paragraphs.size());
      text->DeleteSelection();
      // A drop after the range moves back by what the range took: within
      // its last paragraph by the characters before the drop, further on by
      // the paragraphs removed. The range's two ends are joined, unless they
      // stay apart (a table begins the last paragraph, or the first): then
      // the last paragraph keeps its place after the first.
      const int removed = before - static_cast<int>(Paragraphs.size());
      const bool joined = removed == end.paragraph - start.paragraph;
      if (end < drop || drop == end) {
        if (drop.paragraph == end.paragraph && joined) {
          drop = {start.paragraph, start.character + (drop.character - end.character)};
        } else if (drop.paragraph == end.paragraph) {
          drop = {drop.paragraph - removed, drop.character - end.character};
        } else {
          drop.paragraph -= removed;
        }
        drop.paragraph = std::max(drop.paragraph, 0);
        drop.character = std::max(drop.character, 0);
      }
    } else {
      ClearSelection();
    }
  } else if (move) {
    sourceText->DeleteSelection();
    source->SetCaretShown(false);
  }
  ClearSelection();
  PlaceCaret(drop);
  Anchor = SelEnd = CaretPos;
  HoldCaretVisible();
  QBuffer in(&fragment);
  in.open(QIODevice::ReadOnly);
  text->PasteFragment(in, QStringLiteral("Inserimento tramite trascina selezione"), false);
  if (!sameBox) {
    if (IsTableCell()) {
      // The table is laid out again after the drop, and the cell keeps the focus.
      postPrivateMessage(this, ACM_CELLLAYOUT, 1);
    } else {
      TakeFocus();
    }
  }
  BecomeActiveControl();
}
