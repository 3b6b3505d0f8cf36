#pragma once
// The base of every control on a page: a non-native widget that never erases
// its background. An opaque control paints its whole rectangle itself; one
// that is not lets the controls under it show through (Qt composites the
// page), so redrawing "through" it means redrawing the first opaque control
// or the first parent that is no such control.

#include <QWidget>
#include <functional>

class TQoTransCustomControl : public QWidget {
  Q_OBJECT
 public:
  explicit TQoTransCustomControl(QWidget* parent = nullptr);

  // Set by side lines and zones; a move that changes nothing then does nothing.
  bool MoveHidden = false;
  std::function<void(TQoTransCustomControl*)> OnClick;

  // True when the control paints its whole rectangle itself.
  virtual bool IsOpaque() const { return true; }
  // Brings the painting attributes in line with IsOpaque; a control whose
  // answer changes calls it.
  void UpdateOpaqueness();

  // Hides the control and has what lay under it painted again, also when it
  // was hidden already.
  void ForceHide();
  // Repaints the control; a hidden control that is not opaque has its
  // rectangle repainted through its parents.
  void Repaint();
  virtual void SetBounds(int left, int top, int width, int height);
  void SetBounds(const QRect& r) { SetBounds(r.x(), r.y(), r.width(), r.height()); }
  // A press and release of the left button on the control.
  virtual void Click();

 protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // The control takes Tab and Backtab for itself instead of moving the focus.
  virtual bool WantsTabKeys() const { return true; }

 private:
  bool pressed_ = false;
};

// Arrows and Tab move the focus past it.
class TTransMouseControl : public TQoTransCustomControl {
  Q_OBJECT
 public:
  using TQoTransCustomControl::TQoTransCustomControl;

 protected:
  bool WantsTabKeys() const override { return false; }
};

// Takes the mouse without answering it: no clicks, no events of its own.
class TTransNoEventsControl : public TTransMouseControl {
  Q_OBJECT
 public:
  using TTransMouseControl::TTransMouseControl;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
};

// Shows or hides a control; a hidden control's former rectangle is repainted
// through a parent that is a transparent control. Nothing when unchanged.
void SetTransVisible(QWidget* control, bool visible);
// The parent when it is a TQoTransCustomControl, else nullptr.
TQoTransCustomControl* TransParentOf(const QWidget* control);
// Schedules (InvalidateThrough) or does at once (RedrawThrough) the repaint
// of a rectangle of the control: while the control is not opaque and its
// parent is a transparent control, the rectangle passes up to the parent.
void InvalidateThrough(QWidget* control, const QRect& rect);
void RedrawThrough(QWidget* control, const QRect& rect);
// The control that repaints for them, with the rectangle in its coordinates.
QWidget* ThroughControl(QWidget* control, QRect& rect);
