/*
 * A label that paints its text itself instead of leaving it to QLabel. The setters schedule a
 * repaint just when their value changes.
 */
#include "editor/widgets/text_box/outlined_label.h"

#include <QPainter>

TOutlLabel::TOutlLabel(QWidget* parent) : QLabel(parent), color_(palette().color(QPalette::Window)) {}

void TOutlLabel::SetColourShadow(const QColor& colour) {
  if (colour == colourShadow_) return;
  colourShadow_ = colour;
  update();
}

void TOutlLabel::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  update();
}

void TOutlLabel::SetColor(const QColor& colour) {
  if (colour == color_) return;
  color_ = colour;
  update();
}

void TOutlLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!transparent_) painter.fillRect(rect(), color_);
  painter.setFont(font());
  // The text's top-left corner at (x, y): the baseline lies one ascent lower.
  const int ascent = painter.fontMetrics().ascent();
  painter.setPen(colourShadow_);
  // The nine offsets, 0 to 2 each way, reach one pixel around (1, 1). The font colour goes there
  // last, or the shadow copies would cover it.
  for (int dy = 0; dy <= 2; ++dy) {
    for (int dx = 0; dx <= 2; ++dx) painter.drawText(dx, dy + ascent, text());
  }
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(1, 1 + ascent, text());
}
