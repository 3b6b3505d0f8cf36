/*
 * Turns stored colour indices into pixels in two stages. renderFrame maps one frame's indices
 * through its palette into an image of the frame's own size, and GifFramePlayer then lays those
 * images over a canvas of screen size. The player only reads frame.image, so frames must be
 * rendered before they are composed: one without an image adds nothing to the screen. It holds a
 * bare pointer to the GIF, which must outlive its use.
 */
#include "foundation/gif_image.h"

#include <QPainter>

#include <algorithm>

unsigned DefaultGifDrawOptions = static_cast<unsigned>(GifDrawOption::Animate);

int GifFrame::delayMs() const {
  const int cs = control ? control->delayCs : 0;
  // Without a control block cs is 0, giving 100 ms; a stored 2 gives 20 ms.
  return cs <= 1 ? 100 : cs * 10;
}

void GifImage::renderFrame(GifFrame& frame) const {
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.indices.size() != static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height)) {
    frame.image = QImage();
    return;
  }
  QImage image(frame.width, frame.height, QImage::Format_ARGB32);
  if (image.isNull()) {
    frame.image = QImage();
    return;
  }
  const GifPalette& palette = paletteOf(frame);
  QRgb lookup[256];
  for (int i = 0; i < 256; ++i) lookup[i] = i < static_cast<int>(palette.size()) ? (palette[i] | 0xFF000000u) : 0xFF000000u;
  // Set after the palette so that it overrides the opaque colour: alpha 0 lets the canvas show
  // through in drawNext.
  if (frame.isTransparent()) lookup[frame.control->transparentIndex & 0xFF] = 0;
  const std::uint8_t* source = frame.indices.data();
  for (int y = 0; y < frame.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < frame.width; ++x) line[x] = lookup[*source++];
  }
  frame.image = image;
}

void GifImage::renderAllFrames() {
  for (GifFrame& frame : frames) renderFrame(frame);
}

QImage GifImage::composedFrame(int index) const {
  if (index < 0 || index >= static_cast<int>(frames.size())) return QImage();
  GifFramePlayer player(this);
  return player.seek(index);
}

void GifFramePlayer::reset(const GifImage* gif) {
  gif_ = gif;
  index_ = -1;
  saved_ = QImage();
  canvas_ = QImage();
  if (!gif_ || gif_->screenWidth <= 0 || gif_->screenHeight <= 0) return;
  canvas_ = QImage(gif_->screenWidth, gif_->screenHeight, QImage::Format_ARGB32);
  canvas_.fill(Qt::transparent);
}

const QImage& GifFramePlayer::seek(int index) {
  if (!gif_ || canvas_.isNull() || index < 0 || index >= static_cast<int>(gif_->frames.size())) return canvas_;
  // Drawn frames can't be undone: from frame 3, seek(1) resets and draws 0 and 1, while seek(5)
  // draws just 4 and 5.
  if (index < index_) reset(gif_);
  while (index_ < index) drawNext();
  return canvas_;
}

void GifFramePlayer::drawNext() {
  // Disposal of the frame shown so far, then the next frame on top.
  if (index_ >= 0) {
    const GifFrame& shown = gif_->frames[index_];
    const int disposal = shown.control ? shown.control->disposal : 0;
    if (disposal == static_cast<int>(GifDisposal::RestoreBackground)) {
      // Browsers clear to transparent rather than to the background colour;
      // so do we, which also keeps transparent GIFs transparent.
      QPainter painter(&canvas_);
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.fillRect(QRect(shown.left, shown.top, shown.width, shown.height), Qt::transparent);
    } else if (disposal == static_cast<int>(GifDisposal::RestorePrevious) && !saved_.isNull()) {
      canvas_ = saved_;
    }
  }
  ++index_;
  const GifFrame& frame = gif_->frames[index_];
  const int disposal = frame.control ? frame.control->disposal : 0;
  // Taken after the last frame's disposal and before this one is drawn, so the next call can put
  // that screen back.
  saved_ = disposal == static_cast<int>(GifDisposal::RestorePrevious) ? canvas_.copy() : QImage();
  if (frame.image.isNull()) return;
  QPainter painter(&canvas_);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.drawImage(frame.left, frame.top, frame.image);
}
