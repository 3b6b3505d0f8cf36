/*
 * Paints a widget's background as a flat colour, or as a picture tiled over it, redrawing just the
 * area each paint event asks for.
 */
#include "editor/widgets/frames/page_background.h"

#include "document/document_object.h"
#include "document/picture.h"
#include "document/record_layout.h"
#include "foundation/color_value.h"
#include "foundation/graphic.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

// The grid point at or before v of a grid of step n through 0.
int alignDown(int v, int n) { return v >= 0 ? v - v % n : v - ((v % n) + n) % n; }

} // namespace

// Qt does not erase an opaque widget before painting, so paintEvent has to cover the clip itself.
TAEHsfondo::TAEHsfondo(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void TAEHsfondo::paintEvent(QPaintEvent* event) {
  const QRect clip = event->rect();
  QPainter painter(this);
  const QColor colour = QColorOf(static_cast<std::uint32_t>(Color), palette());
  TAEHpicture* picture = Picture ? Picture->GetPicture() : nullptr;
  const TGraphic* graphic = picture ? picture->graphic() : nullptr;
  if (!graphic || graphic->image().isNull()) {
    // A picture that cannot be had paints as none.
    painter.fillRect(clip, colour);
    return;
  }
  const int width = Picture->Record().i16(rec::picture::Width);
  const int height = Picture->Record().i16(rec::picture::Height);
  // A picture that is not opaque lets the colour show through, so the colour goes down first.
  if (!picture->IsOpaque() || width <= 0 || height <= 0) painter.fillRect(clip, colour);
  // A zero step would never end the loops below.
  if (width <= 0 || height <= 0) return;
  const QImage& image = graphic->image();
  // Tiles start on a grid through the widget's origin, not at the clip, so partial repaints line
  // up: height 50 and clip top 130 start at 100.
  for (int y = alignDown(clip.top(), height); y <= clip.bottom(); y += height) {
    for (int x = alignDown(clip.left(), width); x <= clip.right(); x += width) painter.drawImage(QPoint(x, y), image);
  }
}
