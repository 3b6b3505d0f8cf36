#include "foundation/widgets/row_band_painting.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

namespace {

// Device rows of one band at most. The raster engine shares out a fill of 96
// spans or more, and the outline of a rectangle is two spans a row.
constexpr int DeviceRowsPerBand = 40;

// A band's rows, logical and device, are a multiple of a pattern brush's
// 8 x 8 tile, so that patterns keep their phase from band to band whichever
// rows Qt counts their origin in.
constexpr int PatternRows = 8;

bool whole(qreal value) { return std::abs(value - std::round(value)) < 1e-6; }

// The logical rows of a band: as many as fit in DeviceRowsPerBand and make
// whole device rows, so that the bands' images meet without a seam; 0 where
// no such number exists.
int bandRows(qreal ratio) {
  for (int rows = static_cast<int>(DeviceRowsPerBand / ratio) / PatternRows * PatternRows; rows > 0;
       rows -= PatternRows) {
    const qreal deviceRows = rows * ratio;
    if (whole(deviceRows) && static_cast<int>(std::round(deviceRows)) % PatternRows == 0) return rows;
  }
  return 0;
}

// Whether an image copied onto the painter at a logical point lands on device
// pixels as painting there would.
bool copiesExactly(const QPainter& painter) {
  const QTransform& world = painter.worldTransform();
  return painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster &&
         world.type() <= QTransform::TxTranslate && whole(world.dx()) && whole(world.dy()) &&
         painter.opacity() == 1.0 && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

} // namespace

void paintInRowBands(QPainter& painter, const QRect& area, const std::function<void(QPainter&)>& paint) {
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
  const int rows = ratio > 0 ? bandRows(ratio) : 0;
  if (rows == 0 || area.height() <= rows || area.width() <= 0 || !copiesExactly(painter)) {
    paint(painter);
    return;
  }
  QImage band(static_cast<int>(std::round(area.width() * ratio)), static_cast<int>(std::round(rows * ratio)),
              QImage::Format_ARGB32_Premultiplied);
  band.setDevicePixelRatio(ratio);
  for (int top = area.top(); top <= area.bottom(); top += rows) {
    band.fill(Qt::transparent);
    QPainter bandPainter(&band);
    bandPainter.setRenderHints(painter.renderHints());
    bandPainter.setFont(painter.font());
    bandPainter.setLayoutDirection(painter.layoutDirection());
    bandPainter.setPen(painter.pen());
    bandPainter.setBrush(painter.brush());
    bandPainter.setBackground(painter.background());
    bandPainter.setBackgroundMode(painter.backgroundMode());
    bandPainter.translate(-area.left(), -top);
    // Patterns keep the origin they have on the painter.
    bandPainter.setBrushOrigin(painter.brushOrigin());
    paint(bandPainter);
    bandPainter.end();
    const int bandHeight = std::min(rows, area.bottom() + 1 - top);
    painter.drawImage(QPoint(area.left(), top), band,
                      QRect(0, 0, band.width(), static_cast<int>(std::round(bandHeight * ratio))));
  }
}

BandedScrollBarStyle::BandedScrollBarStyle(QStyle* base) : QProxyStyle(base) {}

void BandedScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                              QPainter* painter, const QWidget* widget) const {
  if (control != CC_ScrollBar || !option || !painter) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  paintInRowBands(*painter, option->rect, [&](QPainter& bandPainter) {
    QProxyStyle::drawComplexControl(control, option, &bandPainter, widget);
  });
}

QStyle* bandedScrollBarStyle() {
  static QPointer<QStyle> style;
  if (!style) {
    style = new BandedScrollBarStyle;
    style->setParent(qApp);
  }
  return style.data();
}

void paintScrollBarsInBands(QAbstractScrollArea& area) {
  area.horizontalScrollBar()->setStyle(bandedScrollBarStyle());
  area.verticalScrollBar()->setStyle(bandedScrollBarStyle());
}
