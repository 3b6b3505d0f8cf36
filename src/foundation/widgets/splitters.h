#pragma once
// Splitter bars of our own (a QSplitter can neither collapse a pane to delete
// it nor offer bars that create panes) and the frames' inner panel.
//
// - TWQoSplit: a bar on a form; dragging it resizes its TargetControl between
//   two limits, with a line that follows the mouse while the button is held.
// - TTigerSplit: a TWQoSplit painted with stripes; the frames' creation bars.
// - TAEHSplit: the same dragging on a plain panel, without the XP look; the
//   bars between child frames.
// - TNoBgPaintPanel: a panel that does not erase its background, with a margin
//   around its client area; the inner panel of every frame.
//
// Bars and targets are aligned controls (align_layout.h): a bar takes its
// target's alignment, so that it sits next to it.

#include "foundation/widgets/align_layout.h"
#include "foundation/widgets/xp_controls.h"

#include <QFrame>
#include <QPoint>
#include <QPointer>

#include <cstdint>

class QRubberBand;

// The size a drag gives its target: for a left-aligned target its width +
// offset.x, right-aligned width - offset.x, top-aligned height + offset.y,
// bottom-aligned height - offset.y; held at minTarget and at the parent's
// extent less maxTargetLimit (the latter prevailing), either counting as out
// of limits.
int SplitTargetSize(TAlign targetAlign, QSize targetSize, QPoint offset, int minTarget, int parentExtent,
                    int maxTargetLimit, bool* outOfLimits = nullptr);

// The drag of a bar, shared by TWQoSplit and TAEHSplit.
class SplitBar {
 public:
  explicit SplitBar(QWidget* bar) : bar_(bar) {}
  virtual ~SplitBar();
  SplitBar(const SplitBar&) = delete;
  SplitBar& operator=(const SplitBar&) = delete;

  QWidget* TargetControl() const { return target_; }
  // Nil or the bar itself: no target. A target aligned none or client is
  // refused (no target); otherwise the bar takes the target's alignment.
  // False when refused.
  bool SetTargetControl(QWidget* target);
  bool Vertical() const { return vertical_; }
  bool Dragging() const { return dragging_; }
  QPoint Offset() const { return offset_; }
  int Mintargetlimit() const { return minTarget_; }
  void SetMintargetlimit(int value) { minTarget_ = value; }
  int MaxTargetLimit() const { return maxLimit_; }
  void SetMaxTargetLimit(int value) { maxLimit_ = value; }
  bool Sizeable() const { return sizeable_; }
  void SetSizeable(bool on);
  bool Locked() const { return locked_; }
  void SetLocked(bool on) { locked_ = on; }

  TNotifyEvent OnBeginSplit, OnEndSplit, OnEndingSplit, OnMoveSplit;

  // Ends a drag whose target went away.
  void TargetGone();

  // The drag, driven by the bar's mouse events (positions in the bar's own
  // coordinates). Press answers whether a drag began.
  bool BeginDrag(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
  void MoveDrag(QPoint position);
  void EndDrag();
  // The line that follows the mouse, in the parent's coordinates.
  QRect DragLine() const;

 protected:
  // The size the current offset gives the target.
  int SizeFor(QPoint offset, bool* outOfLimits) const;
  virtual void TargetSet() {}
  void updateCursor();

  QWidget* bar_;
  QPointer<QWidget> target_;
  bool vertical_ = false;
  bool dragging_ = false;
  QPoint offset_;
  int minTarget_ = 0;
  int maxLimit_ = 0;
  bool sizeable_ = true;
  bool locked_ = false;
  QRubberBand* line_ = nullptr;
};

class TWQoSplit : public TXPPanel, public SplitBar {
  Q_OBJECT
 public:
  explicit TWQoSplit(QWidget* parent = nullptr);

  // Design-time messages are not shown at run time: a refused target leaves
  // the bar without one.
  void SetTargetControl(QWidget* target) { SplitBar::SetTargetControl(target); }
  bool Hot() const { return hot_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void TargetSet() override;

  bool hot_ = false;

 private slots:
  void targetDestroyed() { TargetGone(); }
};

class TTigerSplit : public TWQoSplit {
  Q_OBJECT
 public:
  explicit TTigerSplit(QWidget* parent = nullptr);

  bool Tiger() const { return tiger_; }
  void SetTiger(bool on);
  // Raised (true) or flat bevel.
  bool TigerBevelRaised() const { return bevelRaised_; }
  void SetTigerBevelRaised(bool on);
  int LineStep() const { return lineStep_; }
  void SetLineStep(int value);  // values below 1 are ignored
  int Trucco() const { return trucco_; }
  void SetTrucco(int value);

  // Where the stripes go: k x LineStep + Trucco for k = 1 to n - 1, n being
  // the bar's length div LineStep.
  std::vector<int> StripePositions() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool tiger_ = true;
  bool bevelRaised_ = false;
  int lineStep_ = 10;
  int trucco_ = 0;
};

class TAEHSplit : public QFrame, public SplitBar {
  Q_OBJECT
 public:
  explicit TAEHSplit(QWidget* parent = nullptr);

  // As TWQoSplit's (a refused target leaves the bar without one); the bar
  // also moves just past its target.
  void SetTargetControl(QWidget* target);
  QColor Color() const { return color_; }
  void SetColor(const QColor& color);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void TargetSet() override;

 private slots:
  void targetDestroyed() { TargetGone(); }

 private:
  QColor color_;
};

class TNoBgPaintPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TNoBgPaintPanel(QWidget* parent = nullptr);

  int Margin() const { return margin_; }
  // A change makes the panel transparent exactly when the margin is 0.
  void SetMargin(int value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on);
  QColor Color() const { return color_; }
  void SetColor(const QColor& color);
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);

  TNotifyEvent OnPaint, OnMyClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int margin_ = 0;
  bool transparent_ = true;
  QColor color_;
  QString caption_;
};
