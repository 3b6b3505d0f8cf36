/*
 * Draws a picture at the widget's origin and plays it when it is a GIF of several frames. A
 * changed picture goes through pictureChanged, which loads the playback and settles whether it
 * runs. Each frame change then asks for a repaint, and the painting gets its frame from
 * currentImage.
 */
#include "foundation/widgets/image_control.h"

#include <QPainter>

namespace {

// The GIF of a picture when it has frames to play; null otherwise.
std::shared_ptr<const GifImage> animationOf(const TPicture& picture) {
  const TGraphic* graphic = picture.graphic();
  if (!graphic || graphic->kind() != GraphicKind::Gif || !graphic->gif() || graphic->gif()->frames.size() < 2) {
    return nullptr;
  }
  return graphic->sharedGif();
}

} // namespace

TImage::TImage(QWidget* owner) : QWidget(owner) {
  connect(&playback_, &GifPlayback::frameChanged, this, qOverload<>(&QWidget::update));
}

void TImage::setPicture(const TPicture& picture) {
  picture_ = picture;
  pictureChanged();
}

void TImage::clearPicture() {
  picture_.clear();
  pictureChanged();
}

void TImage::SetAutoSize(bool on) {
  autoSize_ = on;
  if (autoSize_ && !picture_.empty()) resize(picture_.width(), picture_.height());
}

void TImage::pictureChanged() {
  // The GIF goes in first, because updateAnimation asks the playback whether it can animate.
  playback_.setGif(animationOf(picture_));
  updateAnimation();
  if (autoSize_ && !picture_.empty()) resize(picture_.width(), picture_.height());
  updateGeometry();
  update();
}

void TImage::updateAnimation() {
  const TGraphic* graphic = picture_.graphic();
  if (!graphic || !playback_.canAnimate()) return;
  if (!graphic->animate()) {
    // A GIF that must not animate stands on its first frame.
    playback_.stop();
    // Only a playback that has moved past frame 0 needs loading again.
    if (playback_.frameIndex() > 0) playback_.setGif(animationOf(picture_));
    return;
  }
  if (isVisible()) playback_.start();
  else playback_.stop();
}

QImage TImage::currentImage() const {
  // Frame 0 is taken from the picture itself, the same way as a graphic that does not animate.
  if (playback_.canAnimate() && playback_.frameIndex() > 0) return playback_.currentImage();
  const TGraphic* graphic = picture_.graphic();
  return graphic ? graphic->image() : QImage();
}

QSize TImage::sizeHint() const {
  if (picture_.empty()) return QWidget::sizeHint();
  return QSize(picture_.width(), picture_.height());
}

void TImage::Paint(QPainter& painter) {
  const QImage image = currentImage();
  if (!image.isNull()) painter.drawImage(0, 0, image);
}

void TImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Paint(painter);
}

void TImage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Qt already counts the widget as visible when it sends the show event, so isVisible() lets the
  // playback start here.
  updateAnimation();
}

void TImage::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  playback_.stop();
}
