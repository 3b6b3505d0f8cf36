/*
 * Lets the user resize a widget by dragging a thin bar beside it, and paints the bars and a
 * bordered or see-through panel. SplitBar holds the drag state; the bar widgets pass it their
 * mouse events, and a press, moves and a release become BeginDrag, MoveDrag and EndDrag. Moves
 * change only offset_ and the rubber-band line: the target is resized once, in EndDrag. SizeFor,
 * used for the check during moves and for the final size, leaves the arithmetic to
 * SplitTargetSize. Setting a target ends in the TargetSet hook, where each bar class connects to
 * the target's destruction.
 */
#include "foundation/widgets/splitters.h"

#include "foundation/color_value.h"
#include "foundation/xp_look.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>

#include <algorithm>

// With a left-aligned target 100 wide, minimum 20, extent 300 and limit 50, an offset of 30 gives
// 130, within limits; an offset of 200 gives 300, cut to 250 and reported as out.
int SplitTargetSize(TAlign targetAlign, QSize targetSize, QPoint offset, int minTarget, int parentExtent,
                    int maxTargetLimit, bool* outOfLimits) {
  // The sums are made in 64 bits so that extreme offsets or limits cannot overflow before they are
  // compared.
  std::int64_t size = 0;
  std::int64_t extent = parentExtent;
  switch (targetAlign) {
    case TAlign::alLeft: size = std::int64_t{targetSize.width()} + offset.x(); break;
    case TAlign::alRight: size = std::int64_t{targetSize.width()} - offset.x(); break;
    case TAlign::alTop: size = std::int64_t{targetSize.height()} + offset.y(); break;
    case TAlign::alBottom: size = std::int64_t{targetSize.height()} - offset.y(); break;
    default: size = 0; break;
  }
  bool out = false;
  if (size < minTarget) {
    size = minTarget;
    out = true;
  }
  // Tested after the minimum, so this bound wins when the two conflict: extent 60, limit 50 and
  // minimum 20 give 10. The result can even be negative if the limit exceeds the extent.
  if (size > extent - maxTargetLimit) {
    size = extent - maxTargetLimit;
    out = true;
  }
  if (outOfLimits) *outOfLimits = out;
  return static_cast<int>(std::clamp<std::int64_t>(size, INT32_MIN, INT32_MAX));
}

// --- the drag -------------------------------------------------------------------

SplitBar::~SplitBar() = default;

// The arrow shows whenever a drag could not begin. An upright bar moves sideways, hence the
// horizontal split cursor for vertical_.
void SplitBar::updateCursor() {
  if (!sizeable_ || !target_) bar_->setCursor(Qt::ArrowCursor);
  else bar_->setCursor(vertical_ ? Qt::SplitHCursor : Qt::SplitVCursor);
}

// BeginDrag also calls this with the current target, so it must stay harmless when repeated.
// Clearing the target leaves vertical_ at its last value.
bool SplitBar::SetTargetControl(QWidget* target) {
  const TAlign align = ControlAlign(target);
  if (!target || target == bar_ || align == TAlign::alNone || align == TAlign::alClient) {
    const bool refused = target && target != bar_;
    target_ = nullptr;
    SetControlAlign(bar_, TAlign::alNone);
    bar_->setCursor(Qt::ArrowCursor);
    return !refused;
  }
  target_ = target;
  vertical_ = align == TAlign::alLeft || align == TAlign::alRight;
  SetControlAlign(bar_, align);
  updateCursor();
  // Comes last because the overrides read target_ and, in TAEHSplit, vertical_.
  TargetSet();
  return true;
}

// Switching this off prevents new drags but does not end one in progress.
void SplitBar::SetSizeable(bool on) {
  if (sizeable_ == on) return;
  sizeable_ = on;
  updateCursor();
}

int SplitBar::SizeFor(QPoint offset, bool* outOfLimits) const {
  QWidget* parent = bar_->parentWidget();
  const int extent = parent ? (vertical_ ? parent->width() : parent->height()) : 0;
  return SplitTargetSize(ControlAlign(target_), target_ ? target_->size() : QSize(), offset, minTarget_, extent,
                         maxLimit_, outOfLimits);
}

// An upright line starts 10 pixels above the bar and still ends level with it: a 3 x 200 bar at
// (120, 0) with offset 15 gives x 135, y -10, height 210.
QRect SplitBar::DragLine() const {
  const QPoint at = bar_->pos() + offset_;
  if (vertical_) return QRect(at.x(), at.y() - 10, bar_->width(), bar_->height() + 10);
  return QRect(at.x(), at.y(), bar_->width(), bar_->height());
}

// The left button must be the only one held, with no Shift, Ctrl or Alt.
bool SplitBar::BeginDrag(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  if (button != Qt::LeftButton || buttons != Qt::LeftButton ||
      (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) || !sizeable_)
    return false;
  // Setting the same target again picks up an alignment changed since the last time. If it is now
  // refused, target_ becomes null and the test below stops the drag.
  SetTargetControl(target_);
  QWidget* parent = bar_->parentWidget();
  if (!parent || !target_) return false;
  const TAlign align = ControlAlign(bar_);
  const bool fits = vertical_ ? (align == TAlign::alLeft || align == TAlign::alRight)
                              : (align == TAlign::alTop || align == TAlign::alBottom);
  if (!fits) return false;
  if (OnBeginSplit) OnBeginSplit(bar_);
  dragging_ = true;
  offset_ = QPoint(0, 0);
  // Created at the first drag and reused. As a child of the parent it shares the coordinates of
  // DragLine and is deleted with the parent.
  if (!line_) line_ = new QRubberBand(QRubberBand::Line, parent);
  line_->setGeometry(DragLine());
  line_->show();
  line_->raise();
  return true;
}

// Positions count from the bar's own origin, not from the point pressed. The handler runs before
// offset_ changes, so it still reads the previous offset.
void SplitBar::MoveDrag(QPoint position) {
  if (!dragging_) return;
  if (OnMoveSplit) OnMoveSplit(bar_);
  const QPoint previous = offset_;
  offset_ = vertical_ ? QPoint(position.x(), 0) : QPoint(0, position.y());
  bool out = false;
  SizeFor(offset_, &out);
  // An offset beyond the limits is dropped, not trimmed: with width 100 and minimum 50, -40 is
  // kept, and a following -60 leaves the line at -40.
  if (out) offset_ = previous;
  if (line_) line_->setGeometry(DragLine());
}

void SplitBar::EndDrag() {
  if (!dragging_) return;
  // Cleared before the handlers run, so a nested EndDrag returns at once.
  dragging_ = false;
  if (OnEndingSplit) OnEndingSplit(bar_);
  if (line_) line_->hide();
  // Tested after OnEndingSplit, since that handler may have removed the target.
  if (target_) {
    const int size = SizeFor(offset_, nullptr);
    if (vertical_) target_->resize(size, target_->height());
    else target_->resize(target_->width(), size);
    // Any pending layout work is done now, so that OnEndSplit finds the neighbours in their new
    // places.
    if (QWidget* parent = target_->parentWidget(); parent && parent->layout()) parent->layout()->activate();
  }
  offset_ = QPoint(0, 0);
  if (OnEndSplit) OnEndSplit(bar_);
}

// Reached from the target's destroyed signal, when the QPointer is already null: EndDrag then
// skips the resize but still hides the line and calls the end handlers.
void SplitBar::TargetGone() {
  EndDrag();
  target_ = nullptr;
  updateCursor();
}

namespace {

// False means no drag is running, and the caller passes the event to its base class.
bool dragMove(SplitBar& bar, QMouseEvent* event) {
  if (!bar.Dragging()) return false;
  bar.MoveDrag(event->position().toPoint());
  return true;
}

} // namespace

// --- TWQoSplit ------------------------------------------------------------------

TWQoSplit::TWQoSplit(QWidget* parent) : TXPPanel(parent), SplitBar(this) {
  resize(3, 100);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
}

void TWQoSplit::TargetSet() {
  // TargetSet runs again at each drag's start; the unique connection keeps the slot from being
  // connected repeatedly to one target.
  connect(target_, &QObject::destroyed, this, &TWQoSplit::targetDestroyed, Qt::UniqueConnection);
}

void TWQoSplit::mousePressEvent(QMouseEvent* event) {
  if (!BeginDrag(event->button(), event->buttons(), event->modifiers())) TXPPanel::mousePressEvent(event);
}
void TWQoSplit::mouseMoveEvent(QMouseEvent* event) {
  if (!dragMove(*this, event)) TXPPanel::mouseMoveEvent(event);
}
void TWQoSplit::mouseReleaseEvent(QMouseEvent* event) {
  if (Dragging()) {
    EndDrag();
    // paintEvent leaves out the hot line during a drag, so the bar is repainted once it ends.
    update();
  } else {
    TXPPanel::mouseReleaseEvent(event);
  }
}

void TWQoSplit::enterEvent(QEnterEvent* event) {
  TXPPanel::enterEvent(event);
  if (!isEnabled()) return;
  hot_ = true;
  repaint();
}

void TWQoSplit::leaveEvent(QEvent* event) {
  TXPPanel::leaveEvent(event);
  hot_ = false;
  update();
}

void TWQoSplit::paintEvent(QPaintEvent* event) {
  TXPPanel::paintEvent(event);
  if (dragging_ || !(XPLook && XPColorsSampled && hot_ && isEnabled())) return;
  QPainter painter(this);
  // A pen of 3 covers the default bar: at width 3 the line runs at x = 1 and fills columns 0 to 2.
  painter.setPen(QPen(QColorOf(XPHotColor), 3));
  if (width() > height()) painter.drawLine(0, height() / 2, width(), height() / 2);
  else painter.drawLine(width() / 2, 0, width() / 2, height());
}

// --- TTigerSplit ----------------------------------------------------------------

TTigerSplit::TTigerSplit(QWidget* parent) : TWQoSplit(parent) { SetDefaultToXColor(false); }

void TTigerSplit::SetTiger(bool on) {
  if (tiger_ == on) return;
  tiger_ = on;
  update();
}

void TTigerSplit::SetTigerBevelRaised(bool on) {
  if (bevelRaised_ == on) return;
  bevelRaised_ = on;
  update();
}

// StripePositions divides by lineStep_, so it must stay at least 1.
void TTigerSplit::SetLineStep(int value) {
  if (value < 1 || value == lineStep_) return;
  lineStep_ = value;
  update();
}

void TTigerSplit::SetTrucco(int value) {
  if (trucco_ == value) return;
  trucco_ = value;
  update();
}

namespace {
// The alignment decides; the shape counts only for an unaligned bar, and a square one is then
// upright.
bool horizontalBar(const QWidget* bar) {
  const TAlign a = ControlAlign(bar);
  if (a == TAlign::alTop || a == TAlign::alBottom) return true;
  if (a == TAlign::alLeft || a == TAlign::alRight) return false;
  return bar->width() > bar->height();
}
} // namespace

// Length 45, step 10 and trucco_ 4 give n = 4 and stripes at 14, 24 and 34. A bar shorter than two
// steps has none.
std::vector<int> TTigerSplit::StripePositions() const {
  const int length = horizontalBar(this) ? width() : height();
  const int n = length / lineStep_;
  std::vector<int> out;
  for (int k = 1; k <= n - 1; ++k) out.push_back(k * lineStep_ + trucco_);
  return out;
}

void TTigerSplit::paintEvent(QPaintEvent* event) {
  // Goes past TWQoSplit's painting to the panel's, because the hot mark is drawn differently
  // below.
  TXPPanel::paintEvent(event);
  QPainter painter(this);
  const bool horizontal = horizontalBar(this);
  const int w = width(), h = height();
  // The first trucco_ pixels along the bar keep the panel's own background.
  const QRect body = horizontal ? QRect(trucco_, 0, w - trucco_, h) : QRect(0, trucco_, w, h - trucco_);
  painter.fillRect(body, QColorOf(XPPanelColor));
  if (tiger_) {
    const QColor light = palette().color(QPalette::Light), shadow = palette().color(QPalette::Dark);
    const std::vector<int> stripes = StripePositions();
    painter.setPen(light);
    if (horizontal) {
      if (bevelRaised_) painter.drawPolyline(QPolygon({QPoint(w - 1, 0), QPoint(trucco_, 0), QPoint(trucco_, h - 1)}));
      for (int x : stripes) painter.drawLine(x, 2, x, h - 2);
      painter.setPen(shadow);
      // Drawn after the light edges, so the shadow takes the two corners they share. Each stripe
      // likewise gets a dark line right beside its light one.
      if (bevelRaised_)
        painter.drawPolyline(QPolygon({QPoint(w - 1, 0), QPoint(w - 1, h - 1), QPoint(trucco_, h - 1)}));
      for (int x : stripes) painter.drawLine(x + 1, 2, x + 1, h - 2);
    } else {
      if (bevelRaised_) painter.drawPolyline(QPolygon({QPoint(w - 1, trucco_), QPoint(0, trucco_), QPoint(0, h - 1)}));
      for (int y : stripes) painter.drawLine(2, y, w - 2, y);
      painter.setPen(shadow);
      if (bevelRaised_)
        painter.drawPolyline(QPolygon({QPoint(w - 1, trucco_), QPoint(w - 1, h - 1), QPoint(0, h - 1)}));
      for (int y : stripes) painter.drawLine(2, y + 1, w - 2, y + 1);
    }
  }
  if (hot_ && isEnabled() && XPLook && XPColorsSampled) {
    // Both corner points belong to the rectangle, so the mark is two pixels thick, on rows or
    // columns 1 and 2.
    const QRect hot = horizontal ? QRect(QPoint(trucco_, 1), QPoint(w - 2, 2)) : QRect(QPoint(1, trucco_), QPoint(2, h - 2));
    painter.fillRect(hot, QColorOf(XPHotColor));
  }
}

// --- TAEHSplit ------------------------------------------------------------------

TAEHSplit::TAEHSplit(QWidget* parent) : QFrame(parent), SplitBar(this) {
  resize(3, 3);
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
}

void TAEHSplit::SetTargetControl(QWidget* target) { SplitBar::SetTargetControl(target); }

// As BeginDrag sets the target again, the bar also returns to the target's right or lower edge
// when a drag starts.
void TAEHSplit::TargetSet() {
  connect(target_, &QObject::destroyed, this, &TAEHSplit::targetDestroyed, Qt::UniqueConnection);
  if (vertical_) move(target_->x() + target_->width(), y());
  else move(x(), target_->y() + target_->height());
}

void TAEHSplit::SetColor(const QColor& color) {
  if (color_ == color) return;
  color_ = color;
  update();
}

void TAEHSplit::mousePressEvent(QMouseEvent* event) {
  if (!BeginDrag(event->button(), event->buttons(), event->modifiers())) QFrame::mousePressEvent(event);
}
void TAEHSplit::mouseMoveEvent(QMouseEvent* event) {
  if (!dragMove(*this, event)) QFrame::mouseMoveEvent(event);
}
void TAEHSplit::mouseReleaseEvent(QMouseEvent* event) {
  if (Dragging()) EndDrag();
  else QFrame::mouseReleaseEvent(event);
}

void TAEHSplit::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // An invalid colour, the initial state, means the palette's button colour.
  painter.fillRect(rect(), color_.isValid() ? color_ : palette().color(QPalette::Button));
}

// --- TNoBgPaintPanel ------------------------------------------------------------

TNoBgPaintPanel::TNoBgPaintPanel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
}

// This overrides an earlier SetTransparent, so call that afterwards. A negative margin is stored
// and makes the panel opaque, but the contents margins are then 0.
void TNoBgPaintPanel::SetMargin(int value) {
  if (margin_ == value) return;
  margin_ = value;
  transparent_ = value == 0;
  const int m = std::max(value, 0);
  setContentsMargins(m, m, m, m);
  update();
}

void TNoBgPaintPanel::SetTransparent(bool on) { transparent_ = on; }

void TNoBgPaintPanel::SetColor(const QColor& color) {
  if (color_ == color) return;
  color_ = color;
  update();
}

void TNoBgPaintPanel::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  update();
}

void TNoBgPaintPanel::paintEvent(QPaintEvent*) {
  if (!transparent_) {
    QPainter painter(this);
    painter.fillRect(rect(), color_.isValid() ? color_ : palette().color(QPalette::Window));
    painter.setPen(Qt::black);
    // An outlined rectangle reaches one pixel further right and down than its size, hence the
    // reduction.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!caption_.isEmpty()) painter.drawText(rect(), Qt::AlignCenter, caption_);
  }
  // Called once the painter above is gone, so the handler can open its own on this panel.
  if (OnPaint) OnPaint(this);
}

void TNoBgPaintPanel::mousePressEvent(QMouseEvent* event) {
  // QWidget's handler ignores the press, so it must run before the accept below. Presses of other
  // buttons stay ignored and go on to the parent.
  QWidget::mousePressEvent(event);
  if (event->button() == Qt::LeftButton && OnMyClick) {
    OnMyClick(this);
    // The click is this panel's: a panel that holds it (the panel of an
    // enclosing frame) does not take it as its own click as well.
    event->accept();
  }
}
