#include "editor/widgets/text_box/drag_control.h"

#include "editor/widgets/text_box/drag_border.h"

#include <QApplication>

TDragCustomControl::TDragCustomControl(QWidget* parent) : TQoTransCustomControl(parent) {
  HandleGroup = new TDragBorderGroup(this);
  HandleGroup->SetHandleMode(2);
  HandleGroup->OnBeginResize = [this](TDragBorderGroup*) { BeforeResize(); };
  HandleGroup->OnEndResize = [this](TDragBorderGroup*) { AfterResize(); };
  connect(qApp, &QApplication::focusChanged, this, &TDragCustomControl::focusMoved);
}

TDragCustomControl::~TDragCustomControl() {
  // The focus leaves a widget while it is destroyed; that move must not reach
  // a control that is half gone.
  disconnect(qApp, nullptr, this, nullptr);
  delete HandleGroup;
  HandleGroup = nullptr;
}

FrameSetServices* TDragCustomControl::GetFrameSet() {
  if (!FrameSetCache) FrameSetCache = FrameSetOfParents(this);
  return FrameSetCache;
}

void TDragCustomControl::SetReadOnly(bool b) {
  if (b == ReadOnly) return;
  ReadOnly = b;
  UpdateEditState();
}

void TDragCustomControl::SetLocked(bool b) {
  if (b == Locked) return;
  Locked = b;
  UpdateEditState();
}

void TDragCustomControl::SetAnimated(bool b) { Animated = b; }

void TDragCustomControl::SetSelected(bool b) {
  if (b == Selected) return;
  Selected = b;
  FrameSetFocus* frameSet = TellsFrameSet() ? GetFrameSet() : nullptr;
  if (b) {
    if (ReadOnly || Locked) return;
    if (HandleGroup) HandleGroup->SetShowActive(true);
    if (frameSet) frameSet->DoEditStart(this);
    return;
  }
  if (frameSet) frameSet->DoEditStop(this);
  if (HandleGroup) HandleGroup->SetShowActive(false);
}

void TDragCustomControl::Activate() {
  if (!ReadOnly && !Locked) SetSelected(true);
}

void TDragCustomControl::Deactivate() {
  // A control that was not selected passes through edit-start before
  // edit-stop, so the frame set always sees the pair.
  SetSelected(true);
  SetSelected(false);
}

void TDragCustomControl::SetShowFrame(bool b) {
  if (!HandleGroup) return;
  ShowFrame = b;
  HandleGroup->SetShowBorders(ReadOnly || Locked ? false : b);
}

void TDragCustomControl::UpdateEditState() {
  if (!HandleGroup) return;
  // A view holding inner controls has the focus while one of them has it (a
  // field typed into while the page was read): editing resumes with that
  // view active, so that the focus leaving it later only stops its editing
  // and does not make it active over the control the focus went to.
  const bool focused = ActivateOnFocus ? hasFocus() : hasFocusWithin_;
  if (ReadOnly || Locked) {
    HandleGroup->SetShowBorders(false);
    if (focused) Deactivate();
  } else {
    HandleGroup->SetShowBorders(ShowFrame);
    if (focused) Activate();
  }
}

void TDragCustomControl::SetBounds(int left, int top, int width, int height) {
  TQoTransCustomControl::SetBounds(left, top, width, height);
  followBounds();
}

void TDragCustomControl::followBounds() {
  if (HandleGroup && !HandleGroup->Resizing()) HandleGroup->SetTargetRect(geometry());
}

void TDragCustomControl::moveEvent(QMoveEvent* event) {
  TQoTransCustomControl::moveEvent(event);
  followBounds();
}

void TDragCustomControl::resizeEvent(QResizeEvent* event) {
  TQoTransCustomControl::resizeEvent(event);
  followBounds();
}

bool TDragCustomControl::CanFocus() const { return isVisible() && isEnabled(); }

void TDragCustomControl::Click() {
  if (FocusesOnClick() && !ReadOnly && !Locked && CanFocus() && !hasFocus()) setFocus(Qt::MouseFocusReason);
  TQoTransCustomControl::Click();
}

void TDragCustomControl::focusInEvent(QFocusEvent* event) {
  TQoTransCustomControl::focusInEvent(event);
  if (ActivateOnFocus) Activate();
}

void TDragCustomControl::focusOutEvent(QFocusEvent* event) {
  TQoTransCustomControl::focusOutEvent(event);
  if (ActivateOnFocus) Deactivate();
}

void TDragCustomControl::focusMoved(QWidget* old, QWidget* now) {
  (void)old;
  // Only moves of the focus inside this control's window count: another
  // window taking the focus leaves the window's own focus where it was.
  if (!now || now->window() != window()) return;
  const bool within = now == this || isAncestorOf(now);
  if (HandleGroup) HandleGroup->SetFocusHolder(within ? now : this);
  if (within == hasFocusWithin_) return;
  hasFocusWithin_ = within;
  if (ActivateOnFocus) return;
  if (within) {
    Activate();
  } else {
    Deactivate();
  }
}
