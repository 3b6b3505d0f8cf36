/*
 * Draws a two-colour gradient as adjoining filled strips and keeps the widget as large as its
 * parent. A direction is first turned into a Shape, 256 colours are worked out from it, and the
 * strips are then laid along the height or the width. The setters only store a value and ask for a
 * repaint, so the colours are computed afresh at each paint.
 */
#include "installer/widgets/backdrop.h"

#include <QEvent>
#include <QPainter>

#include <array>
#include <cstdlib>

namespace {

constexpr int Bands = 256;

// a * b / c rounded half away from zero, as the system's MulDiv.
int mulDiv(int a, int b, int c) {
  const long long product = static_cast<long long>(a) * b;
  // Adding half the divisor to the magnitude rounds to nearest on both sides of zero: with c =
  // 256, a product of 128 gives 1 and -128 gives -1.
  const long long magnitude = (std::llabs(product) + c / 2) / c;
  return static_cast<int>(product < 0 ? -magnitude : magnitude);
}

QColor blend(const QColor& start, const QColor& end, int factor) {
  // With factor 128, a channel going from 255 to 0 adds -128 and becomes 127; factor 0 gives the
  // start and 255 the end exactly.
  const auto mix = [&](int s, int e) { return (s + mulDiv(factor, e - s, 255)) & 0xFF; };
  return QColor(mix(start.red(), end.red()), mix(start.green(), end.green()), mix(start.blue(), end.blue()));
}

struct Shape {
  bool rows;      // bands across the full width, stacked down the height
  bool twoWay;
  bool fromColor;  // start colour C (else black)
};

Shape shapeOf(TDirection direction) {
  switch (direction) {
    case TDirection::bdUp: return {true, false, true};
    case TDirection::bdDown: return {true, false, false};
    case TDirection::bdLeft: return {false, false, true};
    case TDirection::bdRight: return {false, false, false};
    case TDirection::bdHorzIn: return {true, true, false};
    case TDirection::bdHorzOut: return {true, true, true};
    case TDirection::bdVertIn: return {false, true, false};
    case TDirection::bdVertOut: return {false, true, true};
  }
  return {true, false, true};
}

} // namespace

TBackDrop::TBackDrop(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (parent) {
    setGeometry(parent->rect());
    parent->installEventFilter(this);
  }
}

void TBackDrop::SetDirection(TDirection value) {
  direction_ = value;
  update();
}

void TBackDrop::SetColor(TBackClrs value) {
  color_ = value;
  update();
}

QColor TBackDrop::ColorOf(TBackClrs color) {
  switch (color) {
    case TBackClrs::clRed: return QColor(255, 0, 0);
    case TBackClrs::clLime: return QColor(0, 255, 0);
    case TBackClrs::clYellow: return QColor(255, 255, 0);
    case TBackClrs::clBlue: return QColor(0, 0, 255);
    case TBackClrs::clFuchsia: return QColor(255, 0, 255);
    case TBackClrs::clAqua: return QColor(0, 255, 255);
    case TBackClrs::clWhite: return QColor(255, 255, 255);
  }
  return QColor(0, 0, 255);
}

void TBackDrop::PaintGradient(QPainter& painter, const QSize& size, TDirection direction, TBackClrs color) {
  const Shape shape = shapeOf(direction);
  const QColor black(0, 0, 0);
  const QColor start = shape.fromColor ? ColorOf(color) : black;
  const QColor end = shape.fromColor ? black : ColorOf(color);
  const int length = shape.rows ? size.height() : size.width();
  std::array<QColor, Bands> colors;
  for (int n = 0; n < Bands; ++n) {
    // A two-way gradient steps twice as fast and stops at factor 254 in band 127, which band 128
    // repeats.
    if (!shape.twoWay)
      colors[static_cast<std::size_t>(n)] = blend(start, end, n);
    else if (n < Bands / 2)
      colors[static_cast<std::size_t>(n)] = blend(start, end, 2 * n);
    else
      colors[static_cast<std::size_t>(n)] = colors[static_cast<std::size_t>(Bands - 1 - n)];
  }
  for (int n = 0; n < Bands; ++n) {
    // Each band ends where the next begins and band 255 ends at length itself, so the opaque
    // widget leaves no gap. At length 600 the first bands are 0-2, 2-5 and 5-7.
    const int from = mulDiv(n, length, Bands);
    const int to = mulDiv(n + 1, length, Bands);
    // Below 256 pixels some bands round to nothing: at length 100, band 0 runs from 0 to 0.
    if (to <= from)
      continue;
    const QRect band = shape.rows ? QRect(0, from, size.width(), to - from) : QRect(from, 0, to - from, size.height());
    painter.fillRect(band, colors[static_cast<std::size_t>(n)]);
  }
}

void TBackDrop::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintGradient(painter, size(), direction_, color_);
}

bool TBackDrop::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    setGeometry(parentWidget()->rect());
  // The resize is only observed; the parent still handles it.
  return QWidget::eventFilter(watched, event);
}
