/*
 * Shows a measuring scale with markers that can be dragged, each with a ghost, and a hint with the
 * current text. Positions and values live in model_; the marker widgets hold none and copy their
 * geometry from it in Sync. A setter therefore changes the model first, then calls syncMarkers,
 * textChanged and update as needed. A drag runs from the marker's mouse events through
 * markerMoveBegin, markerMoving and markerMoveEnd, which update the model and call the host's
 * handlers. Painting takes its ticks from the model's unit, divisions and window.
 */
#include "foundation/widgets/ruler.h"

#include "foundation/system_colors.h"

#include <QEvent>
#include <QFontInfo>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QToolTip>
#include <cstdlib>

namespace {

constexpr int HintMaxTextWidth = 100;
constexpr int HintInset = 2;  // text from the frame
constexpr int HintGap = 10;   // between the ruler's bottom and the hint
// Pixels from the marker's left edge to the guide line.
constexpr int GuideLineFromMarker = 4;

// The dotted line over the target while a marker is dragged. It inverts what
// lies under it, so it shows on any page and leaves nothing behind when it
// goes.
class GuideLine : public QWidget {
 public:
  explicit GuideLine(QWidget* target) : QWidget(target) {
    setObjectName(QStringLiteral("RulerGuideLine"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // XOR with white flips each colour channel: 0x20 becomes 0xDF.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(Qt::white);
    for (int y = 0; y < height(); y += 2) painter.drawPoint(0, y);
  }
};

// A vertical stroke of Windows' MoveTo/LineTo: from y1 towards y2, the end
// pixel left out.
void lineExclusive(QPainter& painter, int x1, int y1, int x2, int y2) {
  if (x1 == x2 && y1 == y2) return;
  // The end is pulled back one pixel along each axis that moves: (2,6) to (9,6) is drawn up to
  // (8,6), and (1,2) to (5,6) up to (4,5). A stroke of no length has returned already, since
  // drawLine would still set one pixel.
  const int dx = x2 > x1 ? 1 : x2 < x1 ? -1 : 0;
  const int dy = y2 > y1 ? 1 : y2 < y1 ? -1 : 0;
  painter.drawLine(x1, y1, x2 - dx, y2 - dy);
}

// Each joint is painted once, by the stroke that starts there, and the last point of the whole
// line stays unpainted. Fewer than two points draw nothing.
void polylineExclusive(QPainter& painter, std::initializer_list<QPoint> points) {
  const QPoint* previous = nullptr;
  for (const QPoint& p : points) {
    if (previous) lineExclusive(painter, previous->x(), previous->y(), p.x(), p.y());
    previous = &p;
  }
}

// Asks QFontInfo, because a font set in points has no pixel size of its own (QFont gives -1).
int fontPixelHeight(const QFont& font) { return std::abs(QFontInfo(font).pixelSize()); }

} // namespace

// --- TQoMarker ------------------------------------------------------------------------

TQoMarker::TQoMarker(TQoRuler* ruler, RulerMarkerId id, bool ghost)
    : QWidget(ruler), ruler_(ruler), id_(id), ghost_(ghost) {
  // Ghosts let the mouse through to whatever lies under them.
  if (ghost) setAttribute(Qt::WA_TransparentForMouseEvents);
  Sync();
}

// Reads the model on each call, so no copy can grow stale; the widget's geometry, however, follows
// only at the next Sync.
const RulerMarker& TQoMarker::State() const {
  return ghost_ ? ruler_->model_.ghost(id_) : ruler_->model_.marker(id_);
}

RulerMarker& TQoMarker::state() { return ghost_ ? ruler_->model_.ghost(id_) : ruler_->model_.marker(id_); }

void TQoMarker::Sync() {
  const RulerMarker& s = State();
  setGeometry(s.left, s.top, s.width(), s.height());
  update();
}

void TQoMarker::paintEvent(QPaintEvent*) {
  const RulerMarker& s = State();
  QPainter painter(this);
  const QColor face = ControlColor(*this, clBtnFace);
  const QColor shadow = ControlColor(*this, clBtnShadow);
  const QColor light = ControlColor(*this, clBtnHighlight);
  // A ghost gets just the face and a shadow outline, and returns below before the bevel is drawn.
  if (ghost_) {
    painter.setBrush(face);
    painter.setPen(shadow);
  } else {
    // A marker whose state is beyond is filled black in place of the face colour.
    painter.setBrush(s.beyond ? QColor(Qt::black) : face);
    painter.setPen(Qt::black);
  }
  switch (s.shape) {
    case RulerMarker::PointingDown:
      // The outline runs over pixels 0 to 10 across and 0 to 7 down. The strokes inside it give
      // the bevel, light on the left and top and shadow on the right; they leave out end pixels,
      // so their points can't be read as the last pixels painted.
      painter.drawPolygon(QPolygon({{0, 0}, {10, 0}, {10, 2}, {5, 7}, {0, 2}}));
      if (ghost_) return;
      painter.setPen(light);
      polylineExclusive(painter, {{9, 1}, {1, 1}, {1, 2}, {5, 6}});
      painter.setPen(shadow);
      polylineExclusive(painter, {{9, 1}, {9, 2}, {5, 6}});
      break;
    case RulerMarker::PointingUp:
      painter.drawPolygon(QPolygon({{0, 7}, {10, 7}, {10, 5}, {5, 0}, {0, 5}}));
      if (ghost_) return;
      painter.setPen(light);
      polylineExclusive(painter, {{1, 6}, {1, 5}, {5, 1}});
      painter.setPen(shadow);
      polylineExclusive(painter, {{2, 6}, {9, 6}, {9, 5}, {5, 1}});
      break;
    case RulerMarker::Block:
      painter.drawRect(0, 0, 10, 5);
      if (ghost_) return;
      painter.setPen(light);
      polylineExclusive(painter, {{9, 1}, {1, 1}, {1, 4}});
      painter.setPen(shadow);
      polylineExclusive(painter, {{9, 2}, {9, 4}, {1, 4}});
      break;
  }
}

void TQoMarker::mousePressEvent(QMouseEvent* event) {
  if (ghost_ || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // Comes before target_ is read below, because this call is what asks the host for the target.
  ruler_->markerMoveBegin(this);
  dragging_ = true;
  pressX_ = event->position().toPoint().x();
  target_ = ruler_->target_;
  // -100 means that no guide line has been drawn in this drag.
  lastLineX_ = -100;
}

void TQoMarker::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return QWidget::mouseMoveEvent(event);
  // The marker has moved with the mouse, so the press point is where the
  // mouse would be had it not moved since.
  RulerMarker& s = state();
  // Pressed at x 4 with the mouse now at 7, the offset is 3. Once the marker has followed by 3,
  // the same mouse position reads as 4 again and the offset is 0, so pressX_ stays fixed for the
  // whole drag.
  const bool wentBeyond = s.DragTo(s.DragValue(event->position().toPoint().x() - pressX_));
  Sync();
  // Paints at once, where the update in Sync waits for the event loop.
  if (wentBeyond) repaint();
  // Needs the Sync above, as the line's place is worked out from the marker widget's position.
  drawGuideLine(true);
  ruler_->markerMoving(this);
}

void TQoMarker::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  ruler_->markerMoveEnd(this);
  dragging_ = false;
  drawGuideLine(false);
  // Cleared after drawGuideLine, which does nothing without a target.
  target_ = nullptr;
}

void TQoMarker::mouseDoubleClickEvent(QMouseEvent* event) {
  if (ghost_ || event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
  // Read before DoubleClick, which may change it.
  const bool wasBeyond = State().beyond;
  state().DoubleClick();
  Sync();
  // The second press of the double click starts a drag as any press does.
  mousePressEvent(event);
  // The marker brought back takes its value along, as a move there would:
  // else the drag's end gave the host the value beyond once more, and the
  // marker went straight back out.
  if (wasBeyond) ruler_->markerMoving(this);
}

void TQoMarker::drawGuideLine(bool moving) {
  if (!target_) return;
  const int x = target_->mapFromGlobal(mapToGlobal(QPoint(GuideLineFromMarker, 0))).x();
  // Skips the work while the line stays left of the target. Going from 20 to -5 still passes and
  // moves the line out of sight; from -5 to -8 returns here.
  if (x < 0 && lastLineX_ < 0) return;
  if (lastLineX_ > -100 && line_) line_->hide();
  if (moving) {
    if (!line_) line_ = new GuideLine(target_);
    line_->setGeometry(x, 0, 1, target_->height());
    line_->raise();
    line_->show();
  } else {
    delete line_;
  }
  lastLineX_ = x;
}

// --- TQoHintWindow --------------------------------------------------------------------

TQoHintWindow::TQoHintWindow(QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
  // The hint appears in the middle of a drag and must not take activation from the ruler's window.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFont(QToolTip::font());
  setPalette(QToolTip::palette());
  hide();
}

QSize TQoHintWindow::sizeHint() const {
  // Wraps at HintMaxTextWidth; the 10000 is only room for as many lines as the text needs.
  const QRect text = fontMetrics().boundingRect(QRect(0, 0, HintMaxTextWidth, 10000), Qt::TextWordWrap, text_);
  // The extra 2 is the one pixel frame on both sides: a text of 80 x 12 gives 86 x 18, and
  // paintEvent takes the same 3 pixels off each side again.
  return {text.width() + 2 * HintInset + 2, text.height() + 2 * HintInset + 2};
}

// The text is stored first because sizeHint measures it. The update covers a hint that is already
// showing and keeps its size, which would otherwise go on showing the old text.
void TQoHintWindow::ActivateHint(const QPoint& globalPos, const QString& text) {
  text_ = text;
  setGeometry(QRect(globalPos, sizeHint()));
  show();
  update();
}

void TQoHintWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
  painter.setPen(palette().color(QPalette::ToolTipText));
  painter.drawText(rect().adjusted(1 + HintInset, 1 + HintInset, -1 - HintInset, -1 - HintInset), Qt::TextWordWrap,
                   text_);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  // An outline one pixel wide reaches a pixel past the rectangle's right and bottom, hence the -1.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// --- TQoRuler -------------------------------------------------------------------------

TQoRuler::TQoRuler(QWidget* parent) : QWidget(parent), windowColor_(clWindow), color_(clBtnFace) {
  // Qt no longer clears the ruler before painting, so the background drawn first in paintEvent has
  // to cover what is repainted.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  QFont small = font();
  small.setPointSize(6);
  setFont(small);
  resize(200, 20);
  // Set before the markers are made, as each one takes its geometry from the model in its
  // constructor.
  model_.SetMarkerTops(height(), mark2Size_);
  // Ghosts first, so that the markers lie on top of them.
  for (int i = 0; i < 4; ++i) ghosts_[i] = new TQoMarker(this, static_cast<RulerMarkerId>(i), true);
  for (int i = 0; i < 4; ++i) markers_[i] = new TQoMarker(this, static_cast<RulerMarkerId>(i), false);
  hint_ = new TQoHintWindow(this);
  syncMarkers();
}

// Brings the marker and ghost widgets in line with the model; call it after any model change that
// can move them. Ghosts follow GhostsShown alone, not showControls_ or the kind of ruler.
void TQoRuler::syncMarkers() {
  // The markers stand for horizontal lengths: a vertical ruler shows only
  // its scale.
  const bool shown = showControls_ && rulerKind_ == rbHorizontal;
  for (TQoMarker* m : markers_) {
    m->Sync();
    m->setVisible(shown);
  }
  for (TQoMarker* g : ghosts_) {
    g->Sync();
    g->setVisible(model_.GhostsShown());
  }
}

// Also moves the hint, which hangs at the window's start. A hidden hint stays hidden, so values
// set outside a drag don't bring it up.
void TQoRuler::textChanged() {
  if (hint_->isVisible()) showHint();
}

void TQoRuler::showHint() { hint_->ActivateHint(mapToGlobal(QPoint(WindowStartOfs(), height() + HintGap)), Caption()); }

// An alignment that doesn't suit the ruler's direction is ignored and the present one stays.
void TQoRuler::SetAlignRuler(TAlign align) {
  const bool accepted = rulerKind_ == rbHorizontal
                            ? (align == TAlign::alNone || align == TAlign::alTop || align == TAlign::alBottom)
                            : (align == TAlign::alNone || align == TAlign::alLeft || align == TAlign::alRight);
  if (accepted) SetControlAlign(this, align);
}

void TQoRuler::SetDivisions(int value) {
  if (value == model_.Divisions()) return;
  model_.SetDivisions(value);
  update();
}

void TQoRuler::SetMarkSize(int value) {
  if (value == markSize_) return;
  markSize_ = value;
  update();
}

void TQoRuler::SetMark2Size(int value) {
  mark2Size_ = value;
  model_.SetMarkerTops(height(), value);
  syncMarkers();
}

void TQoRuler::SetMarkKind(TMarkKind kind) {
  if (kind == markKind_) return;
  markKind_ = kind;
  update();
}

// The alignment is dropped first, since one for the old direction is not accepted for the new.
// Width and height then change places: 200 x 20 becomes 20 x 200.
void TQoRuler::SetRulerKind(TRulerKind kind) {
  if (kind == rulerKind_) return;
  rulerKind_ = kind;
  SetControlAlign(this, TAlign::alNone);
  resize(height(), width());
  syncMarkers();
  update();
}

void TQoRuler::SetBackground(const QImage& image) {
  background_.SetBackground(image);
  update();
}

void TQoRuler::SetBackgroundTransparent(bool on) {
  if (on == BackgroundTransparent()) return;
  background_.SetBackgroundTransparent(on);
  update();
}

void TQoRuler::SetBackgroundTrick(bool on) {
  if (on == BackgroundTrick()) return;
  background_.SetBackgroundTrick(on);
  update();
}

void TQoRuler::SetShowControls(bool on) {
  if (on == showControls_) return;
  showControls_ = on;
  syncMarkers();
  update();
}

void TQoRuler::SetWindowStartOfs(int value) {
  if (value == model_.WindowStartOfs()) return;
  model_.SetWindowStartOfs(value);
  syncMarkers();
  textChanged();
  update();
}

void TQoRuler::SetWindowSize(int value) {
  // A negative size is ignored and the last one stays.
  if (value == model_.WindowSize() || value < 0) return;
  model_.SetWindowSize(value);
  syncMarkers();
  textChanged();
  update();
}

void TQoRuler::SetWindowColor(std::uint32_t color) {
  if (color == windowColor_) return;
  windowColor_ = color;
  update();
}

void TQoRuler::SetWindowTransparent(bool on) {
  if (on == windowTransparent_) return;
  windowTransparent_ = on;
  update();
}

void TQoRuler::SetBevel(TPanelBevel bevel) {
  if (bevel == bevel_) return;
  bevel_ = bevel;
  update();
}

void TQoRuler::SetUnitOfMeasure(TUnitOfMeasure unit) {
  if (unit == model_.UnitOfMeasure()) return;
  model_.SetUnitOfMeasure(unit);
  syncMarkers();
  textChanged();
  update();
}

// Unlike a drag, setting a value here calls none of the host's handlers; those for changed values
// run from markerMoveEnd. The same goes for the two margins.
void TQoRuler::SetIndent(float value) {
  model_.SetIndent(value);
  syncMarkers();
  textChanged();
  update();
}

void TQoRuler::SetMargLeft(float value) {
  model_.SetMargLeft(value);
  syncMarkers();
  textChanged();
  update();
}

void TQoRuler::SetMargRight(float value) {
  model_.SetMargRight(value);
  syncMarkers();
  textChanged();
  update();
}

void TQoRuler::SetColor(std::uint32_t color) {
  if (color == color_) return;
  color_ = color;
  // The transparent copy of the background holds the colour.
  background_.DropCache();
  update();
}

void TQoRuler::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) {
    // The cached background was made with a colour that ControlColor worked out for this widget,
    // which a new palette can change.
    background_.DropCache();
    update();
  } else if (event->type() == QEvent::FontChange) {
    update();
  }
  QWidget::changeEvent(event);
}

// --- the drag -------------------------------------------------------------------------

void TQoRuler::markerMoveBegin(TQoMarker*) {
  // Without a handler, or with one that leaves the pointer null, the drag goes on with no guide
  // line.
  target_ = nullptr;
  if (OnGetTarget) {
    QWidget* target = nullptr;
    OnGetTarget(this, target);
    target_ = target;
  }
  if (!hint_->isVisible()) showHint();
  // Runs before MoveBegin, so whatever the host sets on the ruler here is in the model when the
  // drag starts.
  if (OnMoveStart) OnMoveStart(this);
  model_.MoveBegin();
  syncMarkers();
}

void TQoRuler::markerMoving(TQoMarker* marker) {
  model_.Moving(marker->Id());
  // Syncs all the markers, not just the dragged one, so that any the model moves along with it
  // follow on screen.
  syncMarkers();
  textChanged();
}

void TQoRuler::markerMoveEnd(TQoMarker* marker) {
  // Ends the drag in the model before the handlers run, so they read the values it leaves. The
  // order after that is the marker's own event, the hint going away, then OnMoveStop.
  model_.MoveEnd();
  syncMarkers();
  const TNotifyEvent* event = nullptr;
  switch (marker->Id()) {
    case RulerMarkerId::Indent: event = &OnIndentChangedAfterMove; break;
    case RulerMarkerId::Hanging: event = &OnIAndLChangedAfterMove; break;
    case RulerMarkerId::Block: event = &OnLeftChangedAfterMove; break;
    case RulerMarkerId::Right: event = &OnRightChangedAfterMove; break;
  }
  if (event && *event) (*event)(this);
  hint_->hide();
  if (OnMoveStop) OnMoveStop(this);
}

// --- painting -------------------------------------------------------------------------

void TQoRuler::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  background_.Paint(painter, *this, event->rect(), ControlColor(*this, color_));
  painter.setFont(font());
  if (!showControls_) return;
  // Both painting methods read the divisions back from the model and count on at least 2.
  if (model_.Divisions() < 2) model_.SetDivisions(2);
  if (rulerKind_ == rbHorizontal) paintHorizontal(painter);
  else paintVertical(painter);
}

void TQoRuler::paintHorizontal(QPainter& painter) {
  const int S = WindowStartOfs(), W = WindowSize(), H = height(), M = markSize_;
  const int top = 0, bottom = height();
  const int divisions = model_.Divisions();
  const float step = RulerScaleFor(UnitOfMeasure(), divisions).step;
  // Top of the labels. With H 20, M 2 and a font 8 pixels high, posB gives 20 - 8 - 2 - 2 = 8, so
  // the text ends at 16, just above the window's lower edge.
  const int labelRow = markKind_ == posB ? H - fontPixelHeight(font()) - M - 2 : M;

  if (!windowTransparent_) painter.fillRect(QRect(S, top + M, W, bottom - M - (top + M)), ControlColor(*this, windowColor_));

  const QColor grey = ControlColor(*this, clBtnShadow);
  const int half = RulerHalf(divisions);
  const QFontMetrics metrics(font());
  for (const RulerTick& tick : RulerTicks(UnitOfMeasure(), divisions, S, static_cast<float>(S + W - 1))) {
    painter.setPen(tick.black ? QColor(Qt::black) : grey);
    const bool halfTick = tick.index % half == 0;
    const int x = tick.position;
    // With H 20 and M 2, posB ticks hang from row 3: a unit reaches row 16, a half row 11, the
    // others row 9. Otherwise they rise from row 16, to rows 3, 9 and 11.
    if (markKind_ == posB) {
      lineExclusive(painter, x, M + 1, x, tick.unit ? H - M - 1 : halfTick ? H / 2 + 2 : H / 2);
    } else {
      lineExclusive(painter, x, H - M - 2, x, tick.unit ? M : halfTick ? H / 2 - 2 : H / 2);
    }
    // The last unit before the window's end has no label.
    if (tick.unit && static_cast<float>(W) > static_cast<float>(tick.index + divisions) * step) {
      // With W 200, a step of 10 and 4 divisions, tick 12 gets its label (200 > 160) and tick 16
      // does not (200 > 200 fails).
      painter.setPen(palette().color(QPalette::WindowText));
      painter.drawText(x + 2, labelRow + metrics.ascent(), QString::number(tick.label));
    }
  }

  if (bevel_ == bvNone) return;
  const QColor shadow = ControlColor(*this, clBtnShadow), light = ControlColor(*this, clBtnHighlight);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(bevel_ == bvLowered ? shadow : light);
  // Left and top edges here, right and bottom below. Each polyline leaves out its last point,
  // which is where the other starts, so every corner is painted once and in one colour.
  polylineExclusive(painter, {{S, bottom - M - 1}, {S, top + M}, {S + W - 1, top + M}});
  painter.setPen(bevel_ == bvRaised ? shadow : light);
  polylineExclusive(painter, {{S + W - 1, top + M}, {S + W - 1, bottom - M - 1}, {S, bottom - M - 1}});
}

void TQoRuler::paintVertical(QPainter& painter) {
  const int S = WindowStartOfs(), W = WindowSize(), Wd = width(), M = markSize_;
  const int divisions = model_.Divisions();
  // One less than the size each way, because drawRect's outline adds a pixel: the band covers rows
  // S to S + W - 1.
  const QRect band(M, S, Wd - 2 * M - 1, W - 1);
  painter.setBrush(ControlColor(*this, windowColor_));
  painter.setPen(Qt::black);
  painter.drawRect(band);

  const QColor grey(192, 192, 192);
  const int half = RulerHalf(divisions);
  const QFontMetrics metrics(font());
  const int fontHeight = fontPixelHeight(font());
  for (const RulerTick& tick : RulerTicks(UnitOfMeasure(), divisions, S, static_cast<float>(S + W))) {
    painter.setPen(tick.black ? QColor(Qt::black) : grey);
    const bool halfTick = tick.index % half == 0;
    const int y = tick.position;
    if (markKind_ == posB) {
      lineExclusive(painter, M + 1, y, tick.unit ? Wd - M - 1 : halfTick ? Wd / 2 + 2 : Wd / 2, y);
    } else {
      lineExclusive(painter, Wd - M - 2, y, tick.unit ? M : halfTick ? Wd / 2 - 2 : Wd / 2, y);
    }
    if (tick.unit) {
      const QString label = QString::number(tick.label);
      painter.setPen(palette().color(QPalette::WindowText));
      // drawText wants the baseline, so the ascent is added to the wanted top, y - fontHeight; the
      // label thus sits above its tick, centred across the ruler.
      painter.drawText((Wd - metrics.horizontalAdvance(label)) / 2, y - fontHeight + metrics.ascent(), label);
    }
  }
  // Draws the frame again without a fill, as ticks and labels may have painted over it: a tick at
  // y = S lies right on the top edge.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(Qt::black);
  painter.drawRect(band);
}
