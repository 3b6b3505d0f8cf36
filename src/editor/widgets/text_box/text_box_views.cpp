// The object views in a box's text: selecting an object's character, the
// drag of the selection, and the placing of views by layout and painting.

#include "editor/page_control_globals.h"
#include "editor/widgets/text_box/drag_border.h"
#include "editor/frame_set_services.h"
#include "editor/widgets/text_box/embedded_views.h"
#include "editor/widgets/text_box/text_box.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>

#include <algorithm>

namespace {

// A parked view waits out of sight (left below -9999) for the paint that
// places it.
constexpr int ParkedLeft = -20000;

EmbeddedObjectView* objectViewOf(const TAEHoggetto& object) { return dynamic_cast<EmbeddedObjectView*>(object.View()); }

} // namespace

TAEHTextPos TAEHbox::objectViewPos(QWidget* view) {
  const TAEHoggetto* object = nullptr;
  if (auto* shown = dynamic_cast<EmbeddedObjectView*>(view)) {
    object = shown->DocObject;
  } else if (auto* other = dynamic_cast<DocumentObjectView*>(view)) {
    object = other->Object();
  }
  if (!object) {
    TAEHTextPos none;
    none.paragraph = -1;
    return none;
  }
  // A view of another box says nothing by its place here.
  const QPoint place = view->parentWidget() == this ? view->pos() : QPoint(ParkedLeft, 0);
  return FindObjectPos(place, *object);
}

bool TAEHbox::SelectObjectView(QWidget* view) {
  const TAEHTextPos at = objectViewPos(view);
  if (at.paragraph < 0) return false;
  SetSelectionShown(at, {at.paragraph, at.character + 1});
  if (FrameSetFocus* frameSet = GetFrameSet()) frameSet->SetActiveControl(this);
  if (CanFocus()) SetFocus();
  return true;
}

bool TAEHbox::CaretAfterObjectView(QWidget* view) {
  const TAEHTextPos at = objectViewPos(view);
  if (at.paragraph < 0) return false;
  const TextPosition after{at.paragraph, at.character + 1};
  if (FrameSetFocus* frameSet = GetFrameSet()) frameSet->SetActiveControl(this);
  if (CanFocus()) SetFocus();
  // The caret shows only once the box has the focus.
  SetSelectionShown(after, after);
  return true;
}

void TAEHbox::ShowObjectView(TAEHoggetto& object) {
  auto* view = dynamic_cast<QWidget*>(object.View());
  if (!view) return;
  object.FocusWhenPlaced = true;
  view->show();
  // A view may wait out of sight for the paint that places it: its place is
  // that of its character.
  const QPoint place = view->parentWidget() == this ? view->pos() : QPoint(ParkedLeft, 0);
  const TAEHTextPos at = FindObjectPos(place, object);
  if (!at.Valid()) return;
  ScrollRectIntoView(at.left, at.top, std::max(at.height, view->height()), view->width());
}

void TAEHbox::BeginDrag() {
  if (dragging_) return;
  DragButton = Qt::LeftButton;
  DropTarget = nullptr;
  startDrag(QGuiApplication::keyboardModifiers());
}

void TAEHbox::EndDrag() {
  if (dragging_) endDrag(QCursor::pos(), false);
}

void TAEHbox::PrepareObjectView(TAEHoggetto& object, int availableWidth) {
  if (auto* table = dynamic_cast<TableCellHost*>(object.View())) {
    // A table takes its width from the width its paragraph offers.
    if (table->TableBox().parentWidget() != this) table->TableBox().setParent(this);
    table->SetAvailableWidth(availableWidth);
    return;
  }
  EmbeddedObjectView* view = objectViewOf(object);
  if (!view) return;
  if (!view->ViewControl().parentWidget()) {
    // Only now does the view sit on a page: what it loads from there (a
    // list's items, a memo's first text, a floating frame's page) comes in.
    view->ViewControl().setParent(this);
    view->Refresh();
  }
  view->SetAvailableWidth(availableWidth);
}

void TAEHbox::ParkObjectView(TAEHoggetto& object) {
  EmbeddedObjectView* view = objectViewOf(object);
  if (!view) return;
  view->NeedsPlacement = true;
  TDragCustomControl& control = view->ViewControl();
  if (control.x() != ParkedLeft) control.move(ParkedLeft, control.y());
}

void TAEHbox::ParkMovedObjectView(TAEHoggetto& object) {
  auto* cells = dynamic_cast<TableCellHost*>(object.View());
  if (!cells) {
    ParkObjectView(object);
    return;
  }
  // A table moved with its text, out of the window perhaps, where no paint
  // places it: left standing, it would cover the text that now stands there.
  TAEHbox* table = &cells->TableBox();
  if (table->parentWidget() == this && table->x() != ParkedLeft)
    table->SetBounds(ParkedLeft, table->y(), table->width(), table->height());
}

bool TAEHbox::PlaceObjectView(TAEHoggetto& object, int x, int top) {
  DocumentObjectView* shown = object.View();
  if (!shown) return false;
  if (auto* cells = dynamic_cast<TableCellHost*>(shown)) {
    TAEHbox* table = &cells->TableBox();
    if (table->parentWidget() != this) table->setParent(this);
    const QPoint place(x, top + cells->HeadRoom());
    if (table->pos() != place) table->SetBounds(place.x(), place.y(), table->width(), table->height());
    if (table->isHidden()) table->show();
    // A table just inserted takes the caret into its first cell, which
    // becomes the frame set's active control: the focus given back after the
    // insertion's dialog goes there, not to the text around the table. Not
    // within this paint: a cell taking the focus selects its table, which
    // shows and raises its header strip on the page's box being painted.
    if (object.FocusWhenPlaced) {
      object.FocusWhenPlaced = false;
      const QPointer<TAEHbox> cell = cells->CellAt(0, 0);
      QMetaObject::invokeMethod(
          this,
          [cell] {
            if (!cell || !cell->IsEditable()) return;
            cell->FocusAtStart();
            cell->BecomeActiveControl();
          },
          Qt::QueuedConnection);
    }
    return true;
  }
  auto* embedded = dynamic_cast<EmbeddedObjectView*>(shown);
  if (!embedded) return true;
  TDragCustomControl* view = &embedded->ViewControl();
  const bool focus = object.FocusWhenPlaced;
  if (!embedded->NeedsPlacement && !focus && !(view->isHidden() && !ResizeInProgress)) return true;
  view->move(x, top);
  if (view->parentWidget() != this) {
    // Moved into this box from another: memo fields and floating frames take
    // their content anew; a view that stays in its box keeps what the user
    // typed or browsed in it.
    view->setParent(this);
    if (embedded->RefreshesWhenPlaced()) embedded->Refresh();
  }
  view->show();
  if (focus && view->CanFocus()) {
    object.FocusWhenPlaced = false;
    // Not within this paint: the view taking the focus ends the edit of the
    // box it sits in, and in a table cell that hides the table's header strip
    // and changes the window's bars while the page's box is being painted.
    const QPointer<TDragCustomControl> placed(view);
    QMetaObject::invokeMethod(
        this,
        [placed] {
          if (placed && placed->CanFocus()) placed->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
  }
  embedded->NeedsPlacement = false;
  return true;
}

void TAEHbox::MarkObjectHighlighted(TAEHoggetto& object, bool highlighted) {
  auto* view = dynamic_cast<TDragCustomControl*>(object.View());
  if (view && view != this && view->HandleGroup) view->HandleGroup->SetShowInactive(highlighted);
}
