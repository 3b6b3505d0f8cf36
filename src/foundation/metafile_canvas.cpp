/*
 * Carries out a metafile's drawing operations on a QPainter. The state that records change sits in
 * dc, a plain value that saveDc and restoreDc copy whole. Shapes arrive in logical units;
 * toTarget() maps them to the target's coordinates and base_, the painter's own transform at the
 * start, takes them on from there. While a path is open, lines and shapes gather in path_ until
 * fillPath paints them. The clip is kept in target coordinates and put on the painter anew after
 * each change. playMetafile hands a canvas to the player for the metafile's kind.
 */
#include "foundation/metafile_canvas.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace {

// Deeper SaveDC nesting than this is not kept (the saves past it are lost,
// as a device context's own stack would fail them).
constexpr std::size_t MaxSavedDcs = 1024;
// Fonts larger than this many device pixels are not drawn, nor stretched
// further than this.
constexpr double MaxTextPixels = 8192;
constexpr double MaxTextStretch = 8;
// How far outside its frame a metafile may draw and still be clipped exactly.
constexpr double FarOutside = 1e6;
// The most path elements a clip may hold, and rectangles a clip region.
constexpr int MaxClipElements = 512;
// What one playing may spend on changing clips, counted in the elements of
// the clips changed: a file of many small clip records costs no more.
constexpr std::int64_t MaxClipWork = 50'000;
constexpr std::size_t MaxClipRects = 256;
// The widest pen Qt takes, in logical units.
constexpr double MaxPenWidth = 32767;

// Mapping the origin as well takes the translation out, leaving the scale along that direction. It
// is a length, so a mirrored axis still gives a positive number.
double lengthOf(const QTransform& t, QPointF direction) {
  return QLineF(t.map(QPointF(0, 0)), t.map(direction)).length();
}

// The sign is kept: a viewport of -100 over a window of 200 gives -0.5, which flips the axis. A
// window extent of 0 falls back to 1 instead of dividing by it.
double extentScale(double viewport, double window) { return window != 0 ? viewport / window : 1.0; }

// Where a map mode with fixed units puts one millimetre (units per mm).
double unitsPerMillimetre(std::uint32_t mapMode) {
  switch (mapMode) {
    case gdi::MM_LOMETRIC: return 10;
    case gdi::MM_HIMETRIC: return 100;
    case gdi::MM_LOENGLISH: return 100 / 25.4;
    case gdi::MM_HIENGLISH: return 1000 / 25.4;
    case gdi::MM_TWIPS: return 1440 / 25.4;
    // Zero tells toTarget that the mode has no fixed unit, and the scale stays 1.
    default: return 0;
  }
}

Qt::BrushStyle hatchStyle(int hatch) {
  switch (hatch) {
    case 0: return Qt::HorPattern;
    case 1: return Qt::VerPattern;
    case 2: return Qt::FDiagPattern;
    case 3: return Qt::BDiagPattern;
    case 4: return Qt::CrossPattern;
    case 5: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
  }
}

// Degrees anticlockwise (on a y-down page) of the radial line through `p`.
double radialAngle(const QRectF& box, QPointF p) {
  // Dividing by the radii turns the ellipse into a circle, and arcTo counts its angles on that
  // circle. In a box 200 by 100, the point 100 right of and 50 above the centre lies at 45
  // degrees, not at 26.6. The box must have a width and a height; arcPath checks this.
  const QPointF c = box.center();
  const double rx = box.width() / 2, ry = box.height() / 2;
  return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180 / M_PI;
}

} // namespace

MetafileCanvas::MetafileCanvas(const Metafile& metafile, QPainter& painter, const QRectF& target)
    : metafile_(metafile), painter_(painter), target_(target) {
  // Two levels are saved: the outer one gives the caller's state back in the destructor, the inner
  // one is popped and pushed by applyClip. Any other save in this class must be matched by its
  // restore, or applyClip would pop the wrong level.
  painter_.save();
  base_ = painter_.worldTransform();
  painter_.save();  // the level applyClip goes back to
  const QRectF frame = metafile.frame();
  // A Windows metafile starts with its frame as the window, so one that sets no window still fills
  // the target. For an enhanced one device_ takes the frame to the target: with a frame from 0 to
  // 200 and a target 100 wide at 10, x = 50 lands on 35.
  if (metafile.kind() == MetafileKind::Windows) {
    dc.windowOrg = frame.topLeft();
    dc.windowExt = frame.size();
  } else if (frame.width() != 0 && frame.height() != 0) {
    device_ = QTransform::fromTranslate(-frame.left(), -frame.top()) *
              QTransform::fromScale(target.width() / frame.width(), target.height() / frame.height()) *
              QTransform::fromTranslate(target.left(), target.top());
  }
}

MetafileCanvas::~MetafileCanvas() {
  painter_.restore();
  painter_.restore();
}

// Qt applies a product from left to right: first the origin is subtracted, then comes the scale,
// then the move. For a WMF window of 0 to 100 on a target 400 wide at 20, x = 25 gives 25 * 4 + 20
// = 120. The result is worked out on each call, since records change the mapping between shapes,
// and it leaves out base_, which the callers add.
QTransform MetafileCanvas::toTarget() const {
  if (metafile_.kind() == MetafileKind::Windows) {
    // A WMF's window is stretched over the target.
    return QTransform::fromTranslate(-dc.windowOrg.x(), -dc.windowOrg.y()) *
           QTransform::fromScale(extentScale(target_.width(), dc.windowExt.width()),
                                 extentScale(target_.height(), dc.windowExt.height())) *
           QTransform::fromTranslate(target_.left(), target_.top());
  }
  double sx = 1, sy = 1;
  switch (dc.mapMode) {
    case gdi::MM_ANISOTROPIC:
      sx = extentScale(dc.viewportExt.width(), dc.windowExt.width());
      sy = extentScale(dc.viewportExt.height(), dc.windowExt.height());
      break;
    case gdi::MM_ISOTROPIC: {
      sx = extentScale(dc.viewportExt.width(), dc.windowExt.width());
      sy = extentScale(dc.viewportExt.height(), dc.windowExt.height());
      // Both axes take the smaller scale but keep their own direction: 2 and -3 become 2 and -2.
      const double s = std::min(std::abs(sx), std::abs(sy));
      sx = std::copysign(s, sx);
      sy = std::copysign(s, sy);
      break;
    }
    case gdi::MM_TEXT: break;
    default:
      if (const double units = unitsPerMillimetre(dc.mapMode); units > 0) {
        // With 4 pixels per millimetre and 100 units per millimetre, one unit is 0.04 pixels. The
        // y scale is negative because in these modes y grows upwards.
        sx = metafile_.pixelsPerMillimetre().width() / units;
        sy = -metafile_.pixelsPerMillimetre().height() / units;
      }
      break;
  }
  const QTransform page = QTransform::fromTranslate(-dc.windowOrg.x(), -dc.windowOrg.y()) *
                          QTransform::fromScale(sx, sy) *
                          QTransform::fromTranslate(dc.viewportOrg.x(), dc.viewportOrg.y());
  return dc.world * page * device_;
}

// --- the device context's stack -------------------------------------------------

void MetafileCanvas::saveDc() {
  // The copy takes in the pen, brush, font, clip and position, but not the object table or the
  // open path, which a restore leaves as they are.
  if (saved_.size() < MaxSavedDcs) saved_.push_back(dc);
}

bool MetafileCanvas::restoreDc(int relative) {
  // Negative: that many saves back; positive: the save of that number.
  std::int64_t index = relative < 0 ? static_cast<std::int64_t>(saved_.size()) + relative : relative - 1;
  // With three saves, -1 means index 2 and 1 means index 0. A number outside the stack changes
  // nothing.
  if (relative == 0 || index < 0 || index >= static_cast<std::int64_t>(saved_.size())) return false;
  dc = saved_[static_cast<std::size_t>(index)];
  // The restored save and those made after it are dropped, so each can be restored only once.
  saved_.resize(static_cast<std::size_t>(index));
  // The painter does not follow dc by itself; without this the clip of the dropped state would
  // stay in force.
  applyClip();
  return true;
}

// --- clipping ---------------------------------------------------------------------

void MetafileCanvas::applyClip() {
  // Intersecting can only narrow a painter's clip, so a wider one needs a return to the level
  // saved by the constructor. That resets the world transform too, which is why drawShape, text,
  // bitmap and patternFill each set their own.
  painter_.restore();
  painter_.save();
  if (!dc.clip) return;
  // The clip is already in target coordinates, so only base_ applies. Intersecting keeps whatever
  // clip the caller had set on the painter.
  painter_.setWorldTransform(base_);
  painter_.setClipPath(*dc.clip, Qt::IntersectClip);
}

bool MetafileCanvas::setClip(std::optional<QPainterPath> clip) {
  // A clip too complex is refused before anything changes, and the previous one stays in force.
  if (clip && clip->elementCount() > MaxClipElements) return false;
  dc.clip = std::move(clip);
  applyClip();
  return true;
}

bool MetafileCanvas::clipAffordable() {
  // The cost is charged before the change, by the size of the clip in force. A plain rectangle has
  // 5 elements, so it can be changed about 10,000 times. Past the limit the calls that ask here
  // are refused, while restoreDc still works.
  clipWork_ += dc.clip ? dc.clip->elementCount() : 0;
  return clipWork_ <= MaxClipWork;
}

bool MetafileCanvas::intersectClip(const QRectF& logical) {
  if (!clipAffordable()) return false;
  QPainterPath shape;
  shape.addRect(logical.normalized());
  // Mapped as a path and not as a rectangle, so that a turned mapping gives a turned clip. Being
  // stored in target coordinates, it stays put when the mapping changes later.
  shape = toTarget().map(shape);
  return setClip(dc.clip ? dc.clip->intersected(shape) : shape);
}

bool MetafileCanvas::excludeClip(const QRectF& logical) {
  if (!clipAffordable()) return false;
  QPainterPath shape;
  shape.addRect(logical.normalized());
  shape = toTarget().map(shape);
  QPainterPath whole;
  if (dc.clip) {
    whole = *dc.clip;
  } else {
    // No clip means no limit, but subtracting needs a finite shape to start from.
    whole.addRect(target_.adjusted(-FarOutside, -FarOutside, FarOutside, FarOutside));
  }
  return setClip(whole.subtracted(shape));
}

bool MetafileCanvas::selectClipRects(const std::vector<QRectF>& device, std::uint32_t mode) {
  if (device.size() > MaxClipRects || !clipAffordable()) return false;
  QPainterPath region;
  for (const QRectF& r : device) region.addRect(r.normalized());
  // These rectangles are in device units, so the window, viewport and world mapping must not touch
  // them.
  region = device_.map(region);
  // Copying an empty list removes the clip altogether; it does not hide everything.
  if (mode == gdi::RGN_COPY) return setClip(device.empty() ? std::nullopt : std::optional<QPainterPath>(region));
  if (!dc.clip) return mode == gdi::RGN_AND ? setClip(region) : true;
  switch (mode) {
    case gdi::RGN_AND: return setClip(dc.clip->intersected(region));
    case gdi::RGN_OR:
    case gdi::RGN_XOR: return setClip(dc.clip->united(region));
    case gdi::RGN_DIFF: return setClip(dc.clip->subtracted(region));
    default: return false;
  }
}

void MetafileCanvas::offsetClip(QPointF logical) {
  if (!dc.clip) return;
  const QTransform t = toTarget();
  // Taking the difference of two mapped points drops the translation: at a scale of 0.5, an offset
  // of 10 moves the clip by 5.
  const QPointF by = t.map(logical) - t.map(QPointF(0, 0));
  dc.clip->translate(by);
  applyClip();
}

// --- objects ---------------------------------------------------------------------

bool MetafileCanvas::createObjectAt(std::uint32_t index, MetafileObject object) {
  // Handle 0 is the metafile itself.
  if (index == 0 || index >= static_cast<std::uint32_t>(metafile_.handleCount())) return false;
  // Numbers may arrive out of order; the slots skipped over are filled with default objects.
  if (index >= objects_.size()) objects_.resize(index + 1);
  objects_[index] = std::move(object);
  return true;
}

bool MetafileCanvas::createObjectInFreeSlot(MetafileObject object) {
  // A WMF's objects take the lowest free number; one that finds none is lost,
  // and the numbers of those after it stay as the file counted them.
  const auto free = std::find_if(objects_.begin(), objects_.end(),
                                 [](const MetafileObject& o) { return o.kind == MetafileObject::Kind::Empty; });
  if (free != objects_.end()) {
    *free = std::move(object);
    // If objects 0, 1 and 2 exist and 1 is deleted, the next one created becomes 1. Unlike in
    // createObjectAt, 0 is an ordinary number here.
    return true;
  }
  if (objects_.size() >= static_cast<std::size_t>(metafile_.handleCount())) return false;
  objects_.push_back(std::move(object));
  return true;
}

bool MetafileCanvas::selectObject(std::uint32_t index) {
  // The flag bit marks a built-in object, and the remaining bits are its number.
  if (index & gdi::STOCK_OBJECT) return selectStockObject(index & ~gdi::STOCK_OBJECT);
  if (index >= objects_.size()) return false;
  const MetafileObject& object = objects_[index];
  switch (object.kind) {
    // The object is copied into dc, so deleting or replacing the table entry later does not change
    // what is selected.
    case MetafileObject::Kind::Pen: dc.pen = object.pen; return true;
    case MetafileObject::Kind::Brush: dc.brush = object.brush; return true;
    case MetafileObject::Kind::Font: dc.font = object.font; return true;
    default: return false;
  }
}

bool MetafileCanvas::selectStockObject(std::uint32_t index) {
  auto brush = [this](QColor colour, bool null = false) {
    // Starting from a default brush drops the hatch or pattern of the one before, which
    // fillWithBrush would otherwise prefer to the colour.
    dc.brush = MetafileBrush{};
    dc.brush.color = colour;
    dc.brush.null = null;
    return true;
  };
  auto pen = [this](QColor colour, bool null = false) {
    dc.pen = MetafilePen{};
    dc.pen.color = colour;
    dc.pen.null = null;
    return true;
  };
  switch (index) {
    case 0: case 18: return brush(Qt::white);  // WHITE_BRUSH, DC_BRUSH
    case 1: return brush(QColor(192, 192, 192));
    case 2: return brush(QColor(128, 128, 128));
    case 3: return brush(QColor(64, 64, 64));
    case 4: return brush(Qt::black);
    case 5: return brush(Qt::black, true);  // NULL_BRUSH
    case 6: return pen(Qt::white);
    case 7: case 19: return pen(Qt::black);  // BLACK_PEN, DC_PEN
    case 8: return pen(Qt::black, true);     // NULL_PEN
    // All the stock fonts are drawn with the same default font.
    case 10: case 11: case 12: case 13: case 14: case 16: case 17:
      dc.font = MetafileFont{};
      return true;
    default: return false;
  }
}

bool MetafileCanvas::deleteObject(std::uint32_t index) {
  if (index >= objects_.size() || objects_[index].kind == MetafileObject::Kind::Empty) return false;
  // The slot is emptied, not erased, so the objects after it keep their numbers and
  // createObjectInFreeSlot can use it again.
  objects_[index] = MetafileObject{};
  return true;
}

// --- drawing ---------------------------------------------------------------------

QPen MetafileCanvas::qtPen() const {
  const MetafilePen& p = dc.pen;
  const std::uint32_t style = p.style & gdi::PS_STYLE_MASK;
  if (p.null || style == gdi::PS_NULL) return Qt::NoPen;
  QPen pen(p.color);
  const QTransform t = toTarget();
  // The average of the two axes serves as the one scale for the pen's width.
  const double scale = (lengthOf(t, QPointF(1, 0)) + lengthOf(t, QPointF(0, 1))) / 2;
  // Thinner than a pixel of the target: one pixel, as GDI draws it. Wider
  // than twice the target's diagonal, it covers all of the target it
  // crosses whatever its width: so wide and no wider, as stroking costs with
  // the width.
  const double widest = 2 * std::hypot(target_.width(), target_.height()) / std::max(scale, 1e-9);
  // In Qt a width of 0 is a pen one pixel wide at any scale: width 10 at scale 0.05 is half a
  // pixel, so it becomes 0. On a target of 300 by 400 the cap comes to 1000 pixels, twice the
  // diagonal of 500, divided by the scale to give logical units.
  pen.setWidthF(p.width * scale >= 1 ? std::min({p.width, widest, MaxPenWidth}) : 0);
  // Dashes are kept for thin pens and for geometric ones; a wider pen of the other type is drawn
  // solid.
  const bool wide = p.width * scale > 1.5 && !(p.style & gdi::PS_GEOMETRIC);
  switch (style) {
    case gdi::PS_DASH: pen.setStyle(wide ? Qt::SolidLine : Qt::DashLine); break;
    case gdi::PS_DOT: pen.setStyle(wide ? Qt::SolidLine : Qt::DotLine); break;
    case gdi::PS_DASHDOT: pen.setStyle(wide ? Qt::SolidLine : Qt::DashDotLine); break;
    case gdi::PS_DASHDOTDOT: pen.setStyle(wide ? Qt::SolidLine : Qt::DashDotDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
  }
  switch (p.style & gdi::PS_ENDCAP_MASK) {
    case gdi::PS_ENDCAP_SQUARE: pen.setCapStyle(Qt::SquareCap); break;
    case gdi::PS_ENDCAP_FLAT: pen.setCapStyle(Qt::FlatCap); break;
    default: pen.setCapStyle(Qt::RoundCap); break;
  }
  switch (p.style & gdi::PS_JOIN_MASK) {
    case gdi::PS_JOIN_BEVEL: pen.setJoinStyle(Qt::BevelJoin); break;
    case gdi::PS_JOIN_MITER: pen.setJoinStyle(Qt::MiterJoin); break;
    default: pen.setJoinStyle(Qt::RoundJoin); break;
  }
  return pen;
}

void MetafileCanvas::fillWithBrush(const QPainterPath& shape) {
  const MetafileBrush& b = dc.brush;
  if (b.null) return;
  if (b.hatch >= 0) {
    // The background goes in first, as the hatch brush paints only its lines. In transparent mode
    // what lies beneath shows between them.
    if (dc.bkMode == gdi::OPAQUE) painter_.fillPath(shape, dc.bkColor);
    painter_.fillPath(shape, QBrush(b.color, hatchStyle(b.hatch)));
  } else if (!b.pattern.isNull()) {
    painter_.fillPath(shape, QBrush(b.pattern));
  } else {
    painter_.fillPath(shape, b.color);
  }
}

void MetafileCanvas::drawShape(const QPainterPath& shape, bool fill, bool stroke) {
  // While a path is open nothing is painted, and the fill and stroke arguments are ignored:
  // fillPath decides on them at the end.
  if (inPath_) {
    path_.addPath(shape);
    return;
  }
  QPainterPath s = shape;
  s.setFillRule(dc.polyFillMode == gdi::WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  const QTransform t = toTarget();
  const QPen pen = stroke ? qtPen() : QPen(Qt::NoPen);
  // Around the target, as far again as its size: what a shape may reach and
  // be drawn as it is.
  const QRectF reach = target_.adjusted(-target_.width(), -target_.height(), target_.width(), target_.height());
  // For a target of 100 by 100 at the origin this area runs from -100 to 200 both ways. The
  // control points enclose every curve, so their rectangle is a quick outer bound, if sometimes a
  // larger one than needed.
  if (reach.contains(t.mapRect(s.controlPointRect()))) {
    painter_.setWorldTransform(t * base_);
    if (fill) fillWithBrush(s);
    if (pen.style() != Qt::NoPen) painter_.strokePath(s, pen);
    return;
  }
  // Reaching far beyond: cut to that rectangle first, in the target's
  // coordinates. Qt rasterizes a path by its whole extent, and a file can
  // put a shape millions of pixels wide.
  QPainterPath window;
  window.addRect(reach);
  const QPainterPath mapped = t.map(s);
  // The shape has been mapped already, so only base_ is set; using t again would map it twice.
  painter_.setWorldTransform(base_);
  if (fill) fillWithBrush(mapped.intersected(window));
  if (pen.style() == Qt::NoPen) return;
  // Solid: dashes along a line that long would be counted in millions.
  QPainterPathStroker stroker(pen);
  stroker.setDashPattern(Qt::SolidLine);
  const double scale = (lengthOf(t, QPointF(1, 0)) + lengthOf(t, QPointF(0, 1))) / 2;
  // The outline is built in target coordinates, where the mapping no longer widens the pen, so the
  // scale is applied by hand. A pen of width 0 becomes one pixel.
  stroker.setWidth(pen.widthF() > 0 ? pen.widthF() * scale : 1);
  // The stroke is cut after it is made: cutting the line first would add edges along the window,
  // and they would be stroked too.
  painter_.fillPath(stroker.createStroke(mapped).intersected(window), pen.color());
}

QPainterPath& MetafileCanvas::pathForLines() {
  // A new figure starts only if the path does not already end at the current position. Moving each
  // time would split joined lines into separate figures, and closeFigure would close only the last
  // piece.
  if (path_.elementCount() == 0 || path_.currentPosition() != dc.position) path_.moveTo(dc.position);
  return path_;
}

void MetafileCanvas::polyline(const QPolygonF& points) {
  if (points.size() < 2) return;
  QPainterPath p;
  p.addPolygon(points);
  // The current position is left alone here, unlike in polylineTo.
  drawShape(p, false);
}

void MetafileCanvas::polylineTo(const QPolygonF& points) {
  if (points.isEmpty()) return;
  if (inPath_) {
    QPainterPath& p = pathForLines();
    for (const QPointF& point : points) p.lineTo(point);
  } else {
    QPainterPath p(dc.position);
    for (const QPointF& point : points) p.lineTo(point);
    drawShape(p, false);
  }
  dc.position = points.back();
}

void MetafileCanvas::polyBezier(const QPolygonF& points) {
  if (points.size() < 4) return;
  QPainterPath p(points[0]);
  // The first point is the start, and each curve takes three more. Of 8 points 7 are used, and the
  // one left over is ignored.
  for (qsizetype i = 1; i + 2 < points.size(); i += 3) p.cubicTo(points[i], points[i + 1], points[i + 2]);
  drawShape(p, false);
}

void MetafileCanvas::polyBezierTo(const QPolygonF& points) {
  if (points.size() < 3) return;
  QPainterPath standalone(dc.position);
  QPainterPath& p = inPath_ ? pathForLines() : standalone;
  qsizetype i = 0;
  for (; i + 2 < points.size(); i += 3) p.cubicTo(points[i], points[i + 1], points[i + 2]);
  if (!inPath_) drawShape(p, false);
  // After the loop i counts the points used, so this is the end of the last curve: with 8 points i
  // is 6 and the position is points[5]. The check at the top makes i at least 3.
  dc.position = points[i - 1];
}

void MetafileCanvas::moveTo(QPointF point) {
  dc.position = point;
  // An open path must get the move as well, so that the next line starts a new figure there.
  if (inPath_) path_.moveTo(point);
}

void MetafileCanvas::lineTo(QPointF point) {
  if (inPath_) {
    pathForLines().lineTo(point);
  } else {
    QPainterPath p(dc.position);
    p.lineTo(point);
    drawShape(p, false);
  }
  dc.position = point;
}

QPainterPath MetafileCanvas::arcPath(const QRectF& box, QPointF start, QPointF end, ArcFrom begin) const {
  const QRectF r = box.normalized();
  QPainterPath p;
  // A flat box gives an empty path, which drawArcTo takes as a sign to leave the position alone.
  // It also keeps radialAngle from dividing by 0.
  if (r.width() <= 0 || r.height() <= 0) return p;
  const double from = radialAngle(r, start), to = radialAngle(r, end);
  double sweep = to - from;
  // The sign of the sweep is the direction, positive being anticlockwise. From 90 to 0 degrees the
  // sweep is -90, which stands when going clockwise and becomes 270 the other way. Equal start and
  // end angles give a full turn.
  if (dc.arcDirection == gdi::AD_CLOCKWISE) {
    if (sweep >= 0) sweep -= 360;
  } else if (sweep <= 0) {
    sweep += 360;
  }
  switch (begin) {
    // arcTo draws a straight line from the current point to the start of the arc. From the
    // position that is the joining line, from the centre the side of a pie; arcMoveTo begins on
    // the arc itself, so no line appears.
    case ArcFrom::Position: p.moveTo(dc.position); break;
    case ArcFrom::Centre: p.moveTo(r.center()); break;
    case ArcFrom::Arc: p.arcMoveTo(r, from); break;
  }
  p.arcTo(r, from, sweep);
  return p;
}

void MetafileCanvas::drawArcTo(const QRectF& box, QPointF start, QPointF end) {
  const QPainterPath p = arcPath(box, start, end, ArcFrom::Position);
  if (p.isEmpty()) return;
  if (inPath_) {
    // connectPath carries on the open figure, while the addPath in drawShape would begin a new
    // one.
    pathForLines().connectPath(p);
  } else {
    drawShape(p, false);
  }
  dc.position = p.currentPosition();
}

void MetafileCanvas::text(QPointF reference, const QString& text, const std::vector<double>& advances,
                          std::uint32_t options, const std::optional<QRectF>& rect) {
  const QTransform t = toTarget();
  // In this mode the point in the record is ignored; the text starts at the current position and
  // moves it on at the end.
  if (dc.textAlign & gdi::TA_UPDATECP) reference = dc.position;
  // Done before the check for empty text, so a record without letters still fills its rectangle.
  if (rect && (options & gdi::ETO_OPAQUE)) {
    painter_.setWorldTransform(t * base_);
    painter_.fillRect(rect->normalized(), dc.bkColor);
  }
  if (text.isEmpty()) return;
  const double sx = lengthOf(t, QPointF(1, 0)), sy = lengthOf(t, QPointF(0, 1));
  // Written as a negation so that a scale that is not a number is turned away along with 0. With
  // sx = 4 and sy = 2 the letters are stretched by 2, and one logical unit is 2 of their own
  // pixels.
  if (!(sx > 0) || !(sy > 0)) return;
  // Letters stretched further than this either way are drawn at this
  // stretch: Qt's glyph cache fails on glyphs of extreme shapes.
  const double stretch = std::clamp(sx / sy, 1.0 / MaxTextStretch, MaxTextStretch);
  // One logical unit along the line in the letters' own pixels.
  const double along = sx / stretch;

  // The font's size in the target's pixels, kept upright whatever way the
  // mapping turns the y axis; a mapping wider than tall widens the letters.
  const MetafileFont& f = dc.font;
  QFont font(f.face.isEmpty() ? QStringLiteral("Sans Serif") : f.face);
  double pixels = (f.height == 0 ? 16.0 : std::abs(f.height)) * sy;
  if (f.height > 0) {
    // A cell height: ascent and descent together.
    QFont probe = font;
    // Measured at 100 pixels to find the font's proportions. If ascent and descent come to 120
    // there, a cell 24 high needs a font of 24 * 100 / 120 = 20 pixels.
    probe.setPixelSize(100);
    const QFontMetricsF m(probe);
    if (m.ascent() + m.descent() > 0) pixels = pixels * 100 / (m.ascent() + m.descent());
  }
  if (pixels < 0.5 || pixels > MaxTextPixels) return;
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
  // A weight of 0 leaves the choice open and is taken as normal, 400; the others are held to the
  // range Qt accepts.
  font.setWeight(static_cast<QFont::Weight>(std::clamp(f.weight == 0 ? 400 : f.weight, 1, 1000)));
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  font.setStrikeOut(f.strikeOut);
  const QFontMetricsF metrics(font);

  // Positions along the line, in the font's pixels.
  std::vector<double> offsets;
  double width = 0;
  if (!advances.empty()) {
    offsets.reserve(advances.size());
    for (double a : advances) {
      // Each letter starts where the advances before it end: 10 and 12 at 2 pixels per unit give
      // starts of 0 and 20 and a width of 44.
      offsets.push_back(width);
      width += a * along;
    }
  } else {
    width = metrics.horizontalAdvance(text);
  }
  double x = 0, y = 0;
  // x and y place the left end of the baseline relative to the reference point. Right-aligned text
  // starts a full width before it, and top-aligned text has its baseline one ascent below.
  switch (dc.textAlign & gdi::TA_HORIZONTAL) {
    case gdi::TA_RIGHT: x = -width; break;
    case gdi::TA_CENTER: x = -width / 2; break;
    default: break;
  }
  switch (dc.textAlign & gdi::TA_VERTICAL) {
    case gdi::TA_BOTTOM: y = -metrics.descent(); break;
    case gdi::TA_BASELINE: break;
    default: y = metrics.ascent(); break;
  }

  const QPointF anchor = t.map(reference);
  // The letters are widened first, then turned about the reference point, then moved to it.
  // Escapement is in tenths of a degree anticlockwise, while Qt turns clockwise on a y-down page:
  // 900 becomes a turn by -90.
  const QTransform local = QTransform::fromScale(stretch, 1) * QTransform().rotate(-f.escapement / 10) *
                           QTransform::fromTranslate(anchor.x(), anchor.y());
  const QTransform onDevice = local * base_;
  // The earlier limit did not know of base_ or the stretch: letters of 5000 pixels on a painter
  // zoomed twofold would come out at 10,000.
  if (pixels * std::max(lengthOf(onDevice, QPointF(1, 0)), lengthOf(onDevice, QPointF(0, 1))) > MaxTextPixels) return;
  painter_.save();
  if (rect && (options & gdi::ETO_CLIPPED)) {
    // The rectangle is in logical units, so it is set under the logical mapping before the
    // letters' own transform takes over. The restore below removes it again.
    painter_.setWorldTransform(t * base_);
    painter_.setClipRect(rect->normalized(), Qt::IntersectClip);
  }
  painter_.setWorldTransform(onDevice);
  if (dc.bkMode == gdi::OPAQUE)
    painter_.fillRect(QRectF(x, y - metrics.ascent(), width, metrics.ascent() + metrics.descent()), dc.bkColor);
  painter_.setFont(font);
  painter_.setPen(dc.textColor);
  // Turned, sheared or stretched letters go as outlines on a raster device:
  // Qt's glyph cache keeps a picture per transform, and a file can ask for
  // shapes that make those pictures huge.
  const bool outlines = (onDevice.type() > QTransform::TxScale || std::abs(onDevice.m11() - onDevice.m22()) > 1e-6) &&
                        painter_.paintEngine() && painter_.paintEngine()->type() == QPaintEngine::Raster;
  auto draw = [&](QPointF at, const QString& piece) {
    if (!outlines) {
      painter_.drawText(at, piece);
      return;
    }
    QPainterPath path;
    path.addText(at, font, piece);
    painter_.fillPath(path, dc.textColor);
  };
  if (offsets.empty()) {
    draw(QPointF(x, y), text);
  } else {
    // Letters with given advances are drawn one at a time, and the shorter of the text and the
    // list ends the loop.
    for (qsizetype i = 0; i < text.size() && i < static_cast<qsizetype>(offsets.size()); ++i)
      draw(QPointF(x + offsets[static_cast<std::size_t>(i)], y), QString(text[i]));
  }
  painter_.restore();
  // Dividing by the same factor returns the width to logical units: 44 pixels at 2 per unit are
  // the 22 that the advances 10 and 12 add up to.
  if (dc.textAlign & gdi::TA_UPDATECP) dc.position = reference + QPointF(width / along, 0);
}

bool MetafileCanvas::bitmap(const QImage& image, const QRectF& dest, QRectF source, std::uint32_t rop) {
  // A source reaching past the image is cut to it; if nothing remains, nothing is drawn and the
  // answer is false.
  source = source.normalized().intersected(QRectF(image.rect()));
  if (source.isEmpty() || dest.width() == 0 || dest.height() == 0) return false;
  QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
  if (rop == gdi::SRCAND || rop == gdi::SRCPAINT || rop == gdi::SRCINVERT) {
    // Masks combine with what is below: only where the device can.
    if (!painter_.paintEngine() || !painter_.paintEngine()->hasFeature(QPaintEngine::RasterOpModes)) return false;
    mode = rop == gdi::SRCAND     ? QPainter::RasterOp_SourceAndDestination
           : rop == gdi::SRCPAINT ? QPainter::RasterOp_SourceOrDestination
                                  : QPainter::RasterOp_SourceXorDestination;
  }
  // A negative width or height asks for a mirrored picture. The signs have to be read here,
  // because normalized() below removes them.
  const QImage piece = image.copy(source.toAlignedRect()).mirrored(dest.width() < 0, dest.height() < 0);
  painter_.save();
  painter_.setWorldTransform(toTarget() * base_);
  painter_.setCompositionMode(mode);
  painter_.drawImage(dest.normalized(), piece);
  painter_.restore();
  return true;
}

bool MetafileCanvas::patternFill(const QRectF& dest, std::uint32_t rop) {
  QPainterPath shape;
  shape.addRect(dest.normalized());
  // Painted at once, even while a path is open.
  painter_.setWorldTransform(toTarget() * base_);
  switch (rop) {
    case gdi::PATCOPY: fillWithBrush(shape); return true;
    case gdi::WHITENESS: painter_.fillPath(shape, Qt::white); return true;
    case gdi::BLACKNESS: painter_.fillPath(shape, Qt::black); return true;
    default: return false;
  }
}

void MetafileCanvas::beginPath() {
  inPath_ = true;
  path_ = QPainterPath();
}

void MetafileCanvas::abortPath() {
  inPath_ = false;
  path_ = QPainterPath();
}

void MetafileCanvas::closeFigure() {
  if (inPath_) path_.closeSubpath();
}

void MetafileCanvas::fillPath(bool fill, bool stroke) {
  // This must come before drawShape, which would otherwise add the shape to the path instead of
  // painting it.
  inPath_ = false;
  const QPainterPath p = path_;
  path_ = QPainterPath();
  drawShape(p, fill, stroke);
}

// ---------------------------------------------------------------------------

MetafilePlayback playMetafile(const Metafile& metafile, QPainter& painter, const QRectF& target) {
  // Without an active painter or an area to draw on nothing is played, and the result is a default
  // one.
  if (!painter.isActive() || target.isEmpty()) return {};
  MetafileCanvas canvas(metafile, painter, target);
  return metafile.kind() == MetafileKind::Enhanced ? playEnhancedRecords(canvas) : playWindowsRecords(canvas);
}

QImage renderMetafile(const Metafile& metafile, const QSize& size, MetafilePlayback* playback) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // Qt gives a null image for an empty size or when memory runs out; playback is then left
  // untouched.
  if (image.isNull()) return image;
  // A new QImage holds undefined pixels, which would show wherever the metafile does not draw.
  image.fill(Qt::transparent);
  // Declared after the image, so it is destroyed first: a painter must not outlive the device it
  // paints on.
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const MetafilePlayback counts = playMetafile(metafile, painter, QRectF(0, 0, size.width(), size.height()));
  if (playback) *playback = counts;
  return image;
}
