#include "editor/widgets/text_box/drag_border.h"

#include "editor/drag_geometry.h"
#include "editor/page_control_globals.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>

namespace {

// A handle that carries a drag is inside its own mouse handler when the
// group lets it go: it is freed once that handler has returned.
void freeHandle(TDragBorder* handle) {
  if (!handle) return;
  handle->hide();
  if (handle->Dragging) {
    handle->Dragging = false;
    handle->deleteLater();
  } else {
    delete handle;
  }
}

void applyBounds(QWidget* target, const QRect& bounds) {
  if (auto* trans = qobject_cast<TQoTransCustomControl*>(target)) {
    trans->SetBounds(bounds);
  } else {
    target->setGeometry(bounds);
  }
}

} // namespace

// --- TDragBorder -------------------------------------------------------------

TDragBorder::TDragBorder(TDragBorderGroup* group, QWidget* parent) : TTransMouseControl(parent), group_(group) {
  resize(HandleSize, HandleSize);
  if (group) setFocusProxy(group->FocusHolder());
  hide();
}

TDragBorder::~TDragBorder() {
  // Qt takes a widget whose focus proxy has the focus for the focused one: a
  // handle that went with its proxy set would clear the focus of its target.
  setFocusProxy(nullptr);
}

QWidget* TDragBorder::Target() const { return group_ ? group_->Target() : nullptr; }

void TDragBorder::SetKind(int kind) {
  kind_ = kind;
  setCursor(HandleCursor(kind));
  Reposition();
}

void TDragBorder::Reposition() {
  if (!group_ || kind_ == 0) return;
  setGeometry(QRect(HandleOrigin(kind_, group_->GetTargetRect()), QSize(HandleSize, HandleSize)));
}

void TDragBorder::SetConcealed(bool concealed) {
  if (concealed == concealed_) return;
  concealed_ = concealed;
  UpdateOpaqueness();
  update();
}

void TDragBorder::paintEvent(QPaintEvent*) {
  if (concealed_) return;
  QPainter painter(this);
  painter.fillRect(rect(), isEnabled() ? QColor(Qt::white) : QColor(192, 192, 192));
  painter.setPen(QPen(Qt::black, 0));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TDragBorder::mousePressEvent(QMouseEvent* event) {
  TTransMouseControl::mousePressEvent(event);
  QWidget* target = Target();
  if (!target || !group_) return;
  // The handle keeps the press (and so the moves and the release that
  // follow): passed on, it would reach the handle's parent, which would take
  // the drag for one of its own.
  event->accept();
  Dragging = true;
  StartRect = target->geometry();
  StartX = qRound(event->position().x());
  StartY = qRound(event->position().y());
  group_->SetResizing(true);
}

void TDragBorder::mouseMoveEvent(QMouseEvent* event) {
  TTransMouseControl::mouseMoveEvent(event);
  if (!Dragging) return;
  event->accept();
  if (Mode != 2 || !group_) return;
  const int dx = qRound(event->position().x()) - StartX;
  const int dy = qRound(event->position().y()) - StartY;
  group_->SetTargetRect(DraggedRect(kind_, StartRect, dx, dy, event->modifiers() & Qt::ShiftModifier));
}

void TDragBorder::mouseReleaseEvent(QMouseEvent* event) {
  TTransMouseControl::mouseReleaseEvent(event);
  if (!Dragging) return;
  event->accept();
  Dragging = false;
  if (group_) group_->SetResizing(false);
}

// --- TBoxBorder --------------------------------------------------------------

TBoxBorder::TBoxBorder(TDragBorderGroup* group, QWidget* parent) : TTransNoEventsControl(parent), group_(group) {
  MoveHidden = true;
  hide();
}

QWidget* TBoxBorder::Target() const { return group_ ? group_->Target() : nullptr; }

void TBoxBorder::SetSide(int side) {
  side_ = side;
  Reposition();
}

void TBoxBorder::Reposition() {
  if (!group_ || side_ == 0) return;
  SetBounds(BoxBorderGeometry(side_, group_->GetTargetRect()));
}

void TBoxBorder::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  QPen dots(Qt::black, 0);
  dots.setDashPattern({2, 2});
  painter.setPen(dots);
  if (width() >= height()) {
    painter.drawLine(0, 0, width() - 1, 0);
  } else {
    painter.drawLine(0, 0, 0, height() - 1);
  }
}

// --- TDragBorderGroup --------------------------------------------------------

TDragBorderGroup::TDragBorderGroup(QWidget* target) : QObject(target), target_(target), focusHolder_(target) {}

TDragBorderGroup::~TDragBorderGroup() {
  hideRubberBand();
  for (auto& h : handles_) freeHandle(h.data());
  for (auto& b : boxBorders_) delete b.data();
  if (resizing_) ResizeInProgress = false;
}

TDragBorder* TDragBorderGroup::Handle(int kind) const {
  return kind >= 1 && kind <= 8 ? handles_[static_cast<std::size_t>(kind - 1)].data() : nullptr;
}

TBoxBorder* TDragBorderGroup::BoxBorder(int side) const {
  return side >= 1 && side <= 4 ? boxBorders_[static_cast<std::size_t>(side - 1)].data() : nullptr;
}

QRubberBand* TDragBorderGroup::RubberBand() const { return rubberBand_.data(); }

void TDragBorderGroup::SetHandleMode(int mode) {
  if (mode == handleMode_) return;
  handleMode_ = mode;
  for (auto& h : handles_) {
    if (h) h->Mode = mode;
  }
}

QWidget* TDragBorderGroup::FocusHolder() const { return focusHolder_ ? focusHolder_.data() : target_.data(); }

void TDragBorderGroup::SetFocusHolder(QWidget* holder) {
  if (holder == focusHolder_) return;
  focusHolder_ = holder;
  for (auto& h : handles_) {
    if (h) h->setFocusProxy(FocusHolder());
  }
}

void TDragBorderGroup::SetTargetRect(int left, int top, int width, int height) {
  const QRect rect(left, top, width, height);
  if (rect == targetRect_) return;
  targetRect_ = rect;
  if (resizing_) {
    // The resize begins for the target once the rectangle leaves where the
    // drag started.
    if (!resizeBegun_ && rect != startRect_) beginResize();
    showRubberBand();
    return;
  }
  PlaceHandles();
  PlaceBoxBorders();
}

void TDragBorderGroup::PlaceHandles() {
  for (auto& h : handles_) {
    if (h) h->Reposition();
  }
}

void TDragBorderGroup::PlaceBoxBorders() {
  for (auto& b : boxBorders_) {
    if (b) b->Reposition();
  }
}

void TDragBorderGroup::showRubberBand() {
  QWidget* parent = target_ ? target_->parentWidget() : nullptr;
  if (!parent) return;
  if (!rubberBand_ || rubberBand_->parentWidget() != parent) {
    delete rubberBand_.data();
    rubberBand_ = new QRubberBand(QRubberBand::Rectangle, parent);
  }
  rubberBand_->setGeometry(NormalizedBounds(targetRect_));
  rubberBand_->raise();
  rubberBand_->show();
}

void TDragBorderGroup::hideRubberBand() { delete rubberBand_.data(); }

void TDragBorderGroup::beginResize() {
  resizeBegun_ = true;
  if (OnBeginResize) OnBeginResize(this);
}

void TDragBorderGroup::SetResizing(bool on) {
  if (on == resizing_ || !target_) return;
  if (on) {
    SetTargetRect(target_->geometry());
    ResizeInProgress = true;
    resizing_ = true;
    for (auto& b : boxBorders_) SetTransVisible(b, false);
    for (auto& h : handles_) {
      if (!h) continue;
      // The handle that carries the drag keeps the mouse: it stays without
      // painting instead of going away.
      if (h->Dragging) {
        h->SetConcealed(true);
      } else {
        SetTransVisible(h, false);
      }
    }
    // A press that never moves the rectangle (a click on a handle, a drag of
    // a fixed-size handle, the handles brought back after a move) changes
    // nothing: the target hears of the resize only once the rectangle moves.
    startRect_ = targetRect_;
    resizeBegun_ = false;
    showRubberBand();
    return;
  }
  hideRubberBand();
  // A handle dragged past the opposite edge leaves a rectangle with a
  // negative width or height: the edges are swapped before it is applied.
  targetRect_ = NormalizedBounds(targetRect_);
  if (!resizeBegun_ && targetRect_ != startRect_) beginResize();
  applyBounds(target_, targetRect_);
  SetTransVisible(target_, true);
  PlaceHandles();
  for (auto& h : handles_) {
    if (!h) continue;
    h->setEnabled(true);
    h->SetConcealed(false);
    SetTransVisible(h, true);
  }
  PlaceBoxBorders();
  for (auto& b : boxBorders_) SetTransVisible(b, true);
  if (resizeBegun_ && OnEndResize) OnEndResize(this);
  resizeBegun_ = false;
  resizing_ = false;
  ResizeInProgress = false;
  // The target may make its own of the bounds it was given (a table lays its
  // cells out again at a whole percentage of its line): the handles and
  // lines go where it ends up.
  if (target_ && target_->geometry() != targetRect_) SetTargetRect(target_->geometry());
}

void TDragBorderGroup::SetShowActive(bool show) {
  if (show == showActive_) return;
  showActive_ = show;
  if (show) {
    showInactive_ = false;
    if (target_) SetTargetRect(target_->geometry());
  } else {
    FreeHandles();
  }
  ShowHandles(show, true);
  if (!showBorders_) ShowBoxBorders(show);
}

void TDragBorderGroup::SetShowInactive(bool show) {
  if (show == showInactive_) return;
  showInactive_ = show;
  if (show) {
    showActive_ = false;
    if (target_) SetTargetRect(target_->geometry());
  } else {
    FreeHandles();
  }
  ShowHandles(show, false);
  if (!showBorders_) ShowBoxBorders(show);
}

void TDragBorderGroup::SetShowBorders(bool show) {
  if (show == showBorders_) return;
  showBorders_ = show;
  if (show && target_) SetTargetRect(target_->geometry());
  ShowBoxBorders(show);
}

void TDragBorderGroup::ShowHandles(bool show, bool enabled) {
  if (show && !HasHandles()) {
    QWidget* parent = target_ ? target_->parentWidget() : nullptr;
    if (!parent) return;
    for (int kind = 1; kind <= 8; ++kind) {
      auto* h = new TDragBorder(this, parent);
      h->Mode = handleMode_;
      h->SetKind(kind);
      handles_[static_cast<std::size_t>(kind - 1)] = h;
    }
  }
  if (!HasHandles()) return;
  if (handles_[0]->isEnabled() != enabled) {
    for (auto& h : handles_) {
      if (!h) continue;
      h->setEnabled(enabled);
      h->update();
    }
  }
  for (auto& h : handles_) SetTransVisible(h, show);
}

void TDragBorderGroup::ShowBoxBorders(bool show) {
  QWidget* parent = target_ ? target_->parentWidget() : nullptr;
  if (show && !HasBoxBorders()) {
    if (!parent) return;
    for (int side = 1; side <= 4; ++side) {
      auto* b = new TBoxBorder(this, parent);
      b->SetSide(side);
      boxBorders_[static_cast<std::size_t>(side - 1)] = b;
    }
  }
  for (auto& b : boxBorders_) {
    if (!b) continue;
    // Lines made before the target moved to another parent follow it there.
    if (show && parent && b->parentWidget() != parent) b->setParent(parent);
    // The lines run through the handles' middles and swallow the mouse: a
    // line made after the handles must not lie on them, or a press on a
    // handle's centre would miss it.
    if (show && handles_[0] && b->parentWidget() == handles_[0]->parentWidget()) b->stackUnder(handles_[0]);
    SetTransVisible(b, show);
  }
}

void TDragBorderGroup::FreeHandles() {
  for (auto& h : handles_) {
    freeHandle(h.data());
    h = nullptr;
  }
}

void TDragBorderGroup::BringToFront() {
  // The handles stay above the lines that run through them.
  for (auto& b : boxBorders_) {
    if (b) b->raise();
  }
  for (auto& h : handles_) {
    if (h) h->raise();
  }
}

void TDragBorderGroup::SendToBack() {
  for (auto& h : handles_) {
    if (h) h->lower();
  }
  for (auto& b : boxBorders_) {
    if (b) b->lower();
  }
}
