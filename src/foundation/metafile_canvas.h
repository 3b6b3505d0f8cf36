#pragma once
// The device context a metafile is played into: the state its records change
// (objects, colours, modes, the mapping, the clip, the current position) and
// the drawing operations they call, on a QPainter. The EMF and WMF records are
// read in their own files (metafile_emf.cpp, metafile_wmf.cpp) and call these.

#include "foundation/metafile_player.h"
#include "foundation/metafile_reader.h"
#include "foundation/metafile_records.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

struct MetafilePen {
  bool null = false;
  QColor color = Qt::black;
  double width = 0;  // logical units; 0: one device pixel
  std::uint32_t style = gdi::PS_SOLID;
};

struct MetafileBrush {
  bool null = false;
  QColor color = Qt::white;
  int hatch = -1;  // HS_* for a hatched brush
  QImage pattern;  // for a pattern brush
};

struct MetafileFont {
  double height = 0;  // logical units; negative: the character height, positive: the cell height
  double escapement = 0;  // tenths of a degree, anticlockwise
  int weight = 400;
  bool italic = false, underline = false, strikeOut = false;
  int charset = 0;
  QString face;
};

struct MetafileObject {
  enum class Kind { Empty, Pen, Brush, Font, Other };
  Kind kind = Kind::Empty;
  MetafilePen pen;
  MetafileBrush brush;
  MetafileFont font;
};

// What SaveDC keeps and RestoreDC brings back.
struct MetafileDc {
  MetafilePen pen;
  MetafileBrush brush;
  MetafileFont font;
  QColor textColor = Qt::black;
  QColor bkColor = Qt::white;
  std::uint32_t bkMode = gdi::OPAQUE;
  std::uint32_t textAlign = 0;
  std::uint32_t polyFillMode = gdi::ALTERNATE;
  std::uint32_t mapMode = gdi::MM_TEXT;
  std::uint32_t arcDirection = gdi::AD_COUNTERCLOCKWISE;
  QPointF windowOrg, viewportOrg;
  QSizeF windowExt{1, 1}, viewportExt{1, 1};
  QTransform world;
  std::optional<QPainterPath> clip;  // in the target's coordinates
  QPointF position;
};

class MetafileCanvas {
 public:
  MetafileCanvas(const Metafile& metafile, QPainter& painter, const QRectF& target);
  ~MetafileCanvas();
  MetafileCanvas(const MetafileCanvas&) = delete;
  MetafileCanvas& operator=(const MetafileCanvas&) = delete;

  const Metafile& metafile() const { return metafile_; }
  MetafileDc dc;

  // Logical coordinates to the target's.
  QTransform toTarget() const;
  // The reference device's pixels to the target's (EMF).
  QTransform deviceToTarget() const { return device_; }

  void saveDc();
  bool restoreDc(int relative);

  // Clipping, in logical coordinates, or device rectangles for a region.
  // False (the clip unchanged) when the clip would grow too intricate to
  // keep: each change costs in proportion to what the clip already holds.
  bool intersectClip(const QRectF& logical);
  bool excludeClip(const QRectF& logical);
  bool selectClipRects(const std::vector<QRectF>& device, std::uint32_t mode);
  void offsetClip(QPointF logical);

  // The object table: an EMF's handles by number, a WMF's by first free slot.
  bool createObjectAt(std::uint32_t index, MetafileObject object);
  bool createObjectInFreeSlot(MetafileObject object);
  bool selectObject(std::uint32_t index);
  bool selectStockObject(std::uint32_t index);
  bool deleteObject(std::uint32_t index);

  // Drawing. A shape inside a path bracket is added to the path instead.
  void drawShape(const QPainterPath& shape, bool fill, bool stroke = true);
  void polyline(const QPolygonF& points);
  void polylineTo(const QPolygonF& points);
  void polyBezier(const QPolygonF& points);  // a start point and triples
  void polyBezierTo(const QPolygonF& points);
  void moveTo(QPointF point);
  void lineTo(QPointF point);
  // The arc of the ellipse in the box from its radial line through `start` to
  // the one through `end`, in the arc direction; begun at the arc itself, or
  // by a line from the current position or from the centre (a pie).
  enum class ArcFrom { Arc, Position, Centre };
  QPainterPath arcPath(const QRectF& box, QPointF start, QPointF end, ArcFrom from = ArcFrom::Arc) const;
  void drawArcTo(const QRectF& box, QPointF start, QPointF end);
  void text(QPointF reference, const QString& text, const std::vector<double>& advances, std::uint32_t options,
            const std::optional<QRectF>& rect);
  bool bitmap(const QImage& image, const QRectF& dest, QRectF source, std::uint32_t rop);
  bool patternFill(const QRectF& dest, std::uint32_t rop);

  void beginPath();
  void endPath() { inPath_ = false; }
  void abortPath();
  void closeFigure();
  void fillPath(bool fill, bool stroke);

 private:
  void applyClip();
  bool setClip(std::optional<QPainterPath> clip);
  bool clipAffordable();
  QPen qtPen() const;
  void fillWithBrush(const QPainterPath& shape);
  QPainterPath& pathForLines();

  const Metafile& metafile_;
  QPainter& painter_;
  QRectF target_;
  QTransform base_;
  QTransform device_;
  std::vector<MetafileObject> objects_;
  std::vector<MetafileDc> saved_;
  std::int64_t clipWork_ = 0;
  bool inPath_ = false;
  QPainterPath path_;
};

// The records of each format, played onto the canvas; answers the counts.
MetafilePlayback playEnhancedRecords(MetafileCanvas& canvas);
MetafilePlayback playWindowsRecords(MetafileCanvas& canvas);
