/*
 * Decides which widget must paint again when a control on a page changes, and gives transparent
 * controls their mouse, Tab and geometry behaviour. ThroughControl climbs from a control to the
 * first opaque one, carrying the rectangle along, and InvalidateThrough and RedrawThrough paint
 * whatever it finds. Hiding relies on the same climb: the rectangle is read before the control
 * goes and then passed to its parent.
 */
#include "editor/widgets/text_box/trans_control.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

bool isOpaqueControl(const QWidget* control) {
  // A widget of another class counts as opaque, so the climb ends there.
  const auto* trans = qobject_cast<const TQoTransCustomControl*>(control);
  return !trans || trans->IsOpaque();
}

} // namespace

QWidget* ThroughControl(QWidget* control, QRect& rect) {
  while (TQoTransCustomControl* parent = TransParentOf(control)) {
    if (isOpaqueControl(control)) break;
    // pos() is in the parent's coordinates: a rectangle at (5, 5) in a control at (20, 30) becomes
    // (25, 35) in the parent.
    rect.translate(control->pos());
    control = parent;
  }
  return control;
}

TQoTransCustomControl::TQoTransCustomControl(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  setFocusPolicy(Qt::NoFocus);
  // During construction the virtual IsOpaque is still the base's answer; the Polish event sets the
  // attribute again once the derived class answers.
  UpdateOpaqueness();
}

void TQoTransCustomControl::UpdateOpaqueness() { setAttribute(Qt::WA_OpaquePaintEvent, IsOpaque()); }

bool TQoTransCustomControl::event(QEvent* event) {
  if (event->type() == QEvent::Polish) UpdateOpaqueness();
  if (event->type() == QEvent::KeyPress && WantsTabKeys()) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Must come before QWidget::event, which would use Tab to move the focus. With Ctrl or Alt
    // held the key goes the usual way.
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      keyPressEvent(key);
      return true;
    }
  }
  return QWidget::event(event);
}

void TQoTransCustomControl::ForceHide() {
  const QRect former = geometry();
  hide();
  if (QWidget* parent = parentWidget()) InvalidateThrough(parent, former);
}

void TQoTransCustomControl::Repaint() {
  if (!isHidden() || IsOpaque()) {
    repaint();
    return;
  }
  InvalidateThrough(this, rect());
}

void TQoTransCustomControl::SetBounds(int left, int top, int width, int height) {
  const QRect bounds(left, top, width, height);
  if (MoveHidden && bounds == geometry()) return;
  // Qt moves a non-native widget without copying its pixels and repaints
  // both places in one pass, so no flicker needs hiding.
  setGeometry(bounds);
}

void TQoTransCustomControl::Click() {
  if (OnClick) OnClick(this);
}

void TQoTransCustomControl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
  QWidget::mousePressEvent(event);
}

void TQoTransCustomControl::mouseReleaseEvent(QMouseEvent* event) {
  // Decided before pressed_ is cleared; a release outside the control is no click.
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton) pressed_ = false;
  QWidget::mouseReleaseEvent(event);
  if (click) Click();
}

// Accepting keeps the event from passing to the parent, and skipping the base leaves pressed_
// unset, so no Click follows.
void TTransNoEventsControl::mousePressEvent(QMouseEvent* event) { event->accept(); }
void TTransNoEventsControl::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void TTransNoEventsControl::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void TTransNoEventsControl::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

void SetTransVisible(QWidget* control, bool visible) {
  if (!control) return;
  // A widget never shown or hidden on purpose would follow its parent's
  // visibility: settle it either way.
  if (control->isHidden() == !visible && control->testAttribute(Qt::WA_WState_ExplicitShowHide)) return;
  const QRect former = control->geometry();
  control->setVisible(visible);
  if (visible) return;
  TQoTransCustomControl* parent = TransParentOf(control);
  if (parent && !parent->IsOpaque()) InvalidateThrough(parent, former);
}

TQoTransCustomControl* TransParentOf(const QWidget* control) {
  return control ? qobject_cast<TQoTransCustomControl*>(control->parentWidget()) : nullptr;
}

void InvalidateThrough(QWidget* control, const QRect& rect) {
  if (!control) return;
  QRect r = rect;
  // ThroughControl changes r in place, so update gets it in the found control's coordinates.
  ThroughControl(control, r)->update(r);
}

void RedrawThrough(QWidget* control, const QRect& rect) {
  if (!control) return;
  QRect r = rect;
  ThroughControl(control, r)->repaint(r);
}
