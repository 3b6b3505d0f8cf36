#pragma once
// The selection look of a page control and its resize and move drags: eight
// handles (TDragBorder) and four dotted side lines (TBoxBorder) that sit beside
// the control on its parent, grouped by a TDragBorderGroup that the control
// owns. During a drag a rubber band on the parent shows the new rectangle; it
// is applied when the drag ends.
//
// Display states: none, active (white handles, and the side lines unless they
// show on their own), inactive (silver handles, lines likewise), borders only.

#include "editor/widgets/text_box/trans_control.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <array>
#include <functional>

class QRubberBand;
class TDragBorderGroup;

// One resize handle, 8 x 8 pixels. Kinds: 1 top-left, 2 top-right,
// 3 bottom-left, 4 bottom-right, 5 top, 6 bottom, 7 left, 8 right.
class TDragBorder : public TTransMouseControl {
  Q_OBJECT
 public:
  TDragBorder(TDragBorderGroup* group, QWidget* parent);
  ~TDragBorder() override;

  TDragBorderGroup* Group() const { return group_.data(); }
  QWidget* Target() const;
  int Kind() const { return kind_; }
  void SetKind(int kind);
  int Mode = 1;  // the group's HandleMode: 2 resizes, 0 and 1 do not
  bool Dragging = false;
  QRect StartRect;  // the target's bounds when the drag began
  int StartX = 0;   // the press, in the handle's coordinates
  int StartY = 0;

  void Reposition();
  // While it carries a drag the handle stays on screen without painting, so
  // that it keeps receiving the mouse.
  void SetConcealed(bool concealed);
  bool Concealed() const { return concealed_; }
  bool IsOpaque() const override { return !concealed_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPointer<TDragBorderGroup> group_;
  int kind_ = 0;
  bool concealed_ = false;
};

// One dotted side line. Sides: 1 top, 2 bottom, 3 left, 4 right.
class TBoxBorder : public TTransNoEventsControl {
  Q_OBJECT
 public:
  TBoxBorder(TDragBorderGroup* group, QWidget* parent);

  QWidget* Target() const;
  int Side() const { return side_; }
  void SetSide(int side);
  void Reposition();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointer<TDragBorderGroup> group_;
  int side_ = 0;
};

class TDragBorderGroup : public QObject {
  Q_OBJECT
 public:
  // The group belongs to its target (a child of it); its handles and side
  // lines are children of the target's parent and go with the group.
  explicit TDragBorderGroup(QWidget* target);
  ~TDragBorderGroup() override;

  QWidget* Target() const { return target_; }
  std::function<void(TDragBorderGroup*)> OnBeginResize;
  std::function<void(TDragBorderGroup*)> OnEndResize;

  int HandleMode() const { return handleMode_; }
  void SetHandleMode(int mode);
  bool ShowActive() const { return showActive_; }
  bool ShowInactive() const { return showInactive_; }
  bool ShowBorders() const { return showBorders_; }
  bool Resizing() const { return resizing_; }

  void SetShowActive(bool show);
  void SetShowInactive(bool show);
  void SetShowBorders(bool show);
  void ShowHandles(bool show, bool enabled);
  void ShowBoxBorders(bool show);
  void FreeHandles();

  // (left, top, width, height) of the target in its parent's coordinates.
  void SetTargetRect(int left, int top, int width, int height);
  void SetTargetRect(const QRect& rect) { SetTargetRect(rect.x(), rect.y(), rect.width(), rect.height()); }
  QRect GetTargetRect() const { return targetRect_; }
  // Begins or ends a resize or move drag. Ending it applies the target
  // rectangle to the target, turned the right way round and at least 1 pixel
  // wide and tall. OnBeginResize comes when the rectangle first moves from
  // where the drag began, OnEndResize at the end of such a drag only: a drag
  // that never moves it tells the target nothing.
  void SetResizing(bool on);

  void BringToFront();
  void SendToBack();

  // The widget that has the focus within the target (the target itself, or
  // one of its inner controls): the handles' focus proxy. Qt gives the focus
  // on a click to the first widget up from the one pressed that takes it,
  // unless that widget's proxy has it already; the handles are not inside
  // their target, so without it a press on a handle would hand the focus on
  // to their parent (a zone's picture, a view's text box), and the target,
  // losing it, would drop its selection and its handles under the press.
  QWidget* FocusHolder() const;
  void SetFocusHolder(QWidget* holder);

  // nullptr while the handle or line does not exist.
  TDragBorder* Handle(int kind) const;
  TBoxBorder* BoxBorder(int side) const;
  bool HasHandles() const { return !handles_[0].isNull(); }
  bool HasBoxBorders() const { return !boxBorders_[0].isNull(); }
  // The rubber band while a drag shows it; nullptr otherwise.
  QRubberBand* RubberBand() const;

 private:
  void PlaceHandles();
  void PlaceBoxBorders();
  void showRubberBand();
  void hideRubberBand();
  void beginResize();

  QPointer<QWidget> target_;
  QPointer<QWidget> focusHolder_;
  int handleMode_ = 1;
  bool showInactive_ = false;
  bool showActive_ = false;
  bool showBorders_ = false;
  bool resizing_ = false;
  // The drag has moved the rectangle from startRect_, where it began, and
  // the target was told (OnBeginResize); OnEndResize follows only then.
  bool resizeBegun_ = false;
  QRect startRect_;
  QRect targetRect_{0, 0, 0, -1};
  std::array<QPointer<TDragBorder>, 8> handles_;
  std::array<QPointer<TBoxBorder>, 4> boxBorders_;
  QPointer<QRubberBand> rubberBand_;
};
