#pragma once
// The class library's image control: shows its own picture at its top-left
// corner, unstretched, and with AutoSize on takes the picture's size. A GIF
// whose drawing option says so animates while the control is shown.

#include "foundation/gif_playback.h"
#include "foundation/graphic.h"

#include <QImage>
#include <QWidget>

class QPainter;

class TImage : public QWidget {
  Q_OBJECT
 public:
  explicit TImage(QWidget* owner = nullptr);

  const TPicture& picture() const { return picture_; }
  // The control's own copy of the picture; repaints.
  void setPicture(const TPicture& picture);
  void clearPicture();

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);

  // Whether a GIF of several frames is playing.
  bool isAnimating() const { return playback_.running(); }
  int animationFrame() const { return playback_.frameIndex(); }
  // What the painting draws now (the shown frame of an animation).
  QImage currentImage() const;

  QSize sizeHint() const override;

 protected:
  // The painting of the control; descendants may replace it.
  virtual void Paint(QPainter& painter);
  // Starts or stops the animation after the picture's drawing option changed.
  void updateAnimation();
  // Shows picture_ after it was changed in place: animation, size, repaint.
  void pictureChanged();

  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

  TPicture picture_;

 private:
  bool autoSize_ = false;
  GifPlayback playback_;
};
