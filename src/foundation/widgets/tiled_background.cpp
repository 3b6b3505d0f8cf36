/*
 * Fills a widget's clip rectangle with a repeated bitmap, or with a plain colour when there is
 * none. TiledBackground keeps the bitmap and, in transparent mode, a copy with the colour already
 * filled in, built by the first Paint that needs it. TQoPanel resolves its colour, calls Paint
 * from its paint event and drops that copy when its colour or palette changes.
 */
#include "foundation/widgets/tiled_background.h"

#include "foundation/color_value.h"
#include "foundation/ruler_model.h"
#include "foundation/system_colors.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

void TiledBackground::SetBackground(const QImage& image) {
  background_ = image.copy();
  DropCache();
}

void TiledBackground::SetBackgroundTransparent(bool on) {
  if (transparent_ == on) return;
  transparent_ = on;
  DropCache();
}

void TiledBackground::SetBackgroundTrick(bool on) {
  if (trick_ == on) return;
  trick_ = on;
  DropCache();
}

void TiledBackground::Paint(QPainter& painter, const QWidget& control, const QRect& clip, const QColor& color) {
  if (background_.width() == 0 || background_.height() == 0) {
    painter.fillRect(clip, color);
    return;
  }
  // The copy keeps the colour given to this call; later calls with another colour do not rebuild
  // it, so the owner must call DropCache first.
  if (transparent_ && cache_.isNull()) {
    cache_ = background_.convertToFormat(QImage::Format_RGB32);
    // Alpha is forced to opaque here and in the comparison below, so only red, green and blue
    // decide a match.
    const QRgb key = background_.pixel(0, background_.height() - 1) | 0xFF000000u;
    const QRgb fill = color.rgb();
    for (int y = 0; y < cache_.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(cache_.scanLine(y));
      for (int x = 0; x < cache_.width(); ++x) {
        if ((line[x] | 0xFF000000u) == key) line[x] = fill;
      }
    }
  }
  const QImage& tile = transparent_ ? cache_ : background_;
  const int w = tile.width(), h = tile.height();
  if (w < 1 || h < 1) return;
  int top = control.y(), left = control.x();
  // A control at x 30 in a parent at x 50 uses 80, so the pattern also depends on where the parent
  // lies.
  if (trick_ && control.parentWidget()) {
    top += control.parentWidget()->y();
    left += control.parentWidget()->x();
  }
  for (int y = TileStart(clip.top(), h, top); y < clip.top() + clip.height(); y += h) {
    for (int x = TileStart(clip.left(), w, left); x < clip.left() + clip.width(); x += w)
      painter.drawImage(x, y, tile);
  }
}

QColor ControlColor(const QWidget& control, std::uint32_t color) { return QColorOf(color, control.palette()); }

// --- TQoPanel -------------------------------------------------------------------------

TQoPanel::TQoPanel(QWidget* parent) : QWidget(parent), color_(clBtnFace) {
  // Qt does not erase the panel beforehand; what Paint draws is all that replaces the old pixels.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(100, 40);
}

void TQoPanel::SetColor(std::uint32_t color) {
  if (color_ == color) return;
  color_ = color;
  // The transparent copy holds the colour.
  background_.DropCache();
  update();
}

void TQoPanel::SetBackground(const QImage& image) {
  background_.SetBackground(image);
  update();
}

void TQoPanel::SetBackgroundTransparent(bool on) {
  if (on == BackgroundTransparent()) return;
  background_.SetBackgroundTransparent(on);
  update();
}

void TQoPanel::SetBackgroundTrick(bool on) {
  if (on == BackgroundTrick()) return;
  background_.SetBackgroundTrick(on);
  update();
}

void TQoPanel::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  background_.Paint(painter, *this, event->rect(), ControlColor(*this, color_));
}

void TQoPanel::moveEvent(QMoveEvent* event) {
  // The tiles follow the position: moved, the pattern is drawn afresh.
  if (parentWidget()) update();
  QWidget::moveEvent(event);
}

void TQoPanel::changeEvent(QEvent* event) {
  // A system colour may resolve differently under the new palette, which would leave the cached
  // copy outdated.
  if (event->type() == QEvent::PaletteChange) {
    background_.DropCache();
    update();
  }
  QWidget::changeEvent(event);
}
