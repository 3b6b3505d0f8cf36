#pragma once
// The base of every control on a page (the text box and the object views): the
// read-only, locked, animated and selected states, the frame set that shows
// the control, and the selection handles. Selecting a control shows its
// handles and tells the frame set that editing starts; deselecting tells it
// that editing stops.

#include "editor/frame_set_services.h"
#include "editor/widgets/text_box/trans_control.h"

class TDragBorderGroup;

class TDragCustomControl : public TQoTransCustomControl, public FrameSetProvider {
  Q_OBJECT
 public:
  explicit TDragCustomControl(QWidget* parent = nullptr);
  ~TDragCustomControl() override;

  // Owned; made with the control (resizing handles), freed with it.
  TDragBorderGroup* HandleGroup = nullptr;
  // The frame set found by GetFrameSet. The frame set owns, through its page
  // views, every control that keeps it here.
  FrameSetServices* FrameSetCache = nullptr;
  bool Selected = false;
  bool ShowFrame = false;
  bool Locked = false;
  bool Animated = false;
  bool ReadOnly = false;
  // True: Activate and Deactivate follow the control's own focus. False (views
  // holding inner controls): they follow the focus entering and leaving the
  // control and its children within the window.
  bool ActivateOnFocus = true;

  // The cached frame set, else the one of the first provider among the
  // parents (a text box asks its page view instead).
  FrameSetServices* GetFrameSet() override;
  virtual void SetReadOnly(bool b);
  virtual void SetAnimated(bool b);
  virtual void SetLocked(bool b);
  virtual void SetSelected(bool b);
  virtual void BeforeResize() {}
  virtual void AfterResize() {}
  virtual void Activate();
  virtual void Deactivate();
  void SetShowFrame(bool b);
  void UpdateEditState();

  // The move, then the handles and side lines follow (unless a drag of the
  // group is under way).
  void SetBounds(int left, int top, int width, int height) override;
  using TQoTransCustomControl::SetBounds;
  // A click focuses the control when it can be edited.
  void Click() override;
  bool CanFocus() const;

 protected:
  // Zones and tables do not tell the frame set that editing starts or stops.
  virtual bool TellsFrameSet() const { return true; }
  // The text box places the focus itself.
  virtual bool FocusesOnClick() const { return true; }

  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void followBounds();
  void focusMoved(QWidget* old, QWidget* now);
  bool hasFocusWithin_ = false;
};
