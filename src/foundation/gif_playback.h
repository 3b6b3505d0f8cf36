#pragma once
// Plays the frames of a GIF on a timer, each for its own delay, composing the
// logical screen as it goes. Image controls use it for GIFs whose drawing
// option says they animate.

#include "foundation/gif_image.h"

#include <QImage>
#include <QObject>
#include <QTimer>

#include <memory>

class GifPlayback : public QObject {
  Q_OBJECT
 public:
  explicit GifPlayback(QObject* parent = nullptr);

  // Starts over at the first frame of this GIF (null: nothing), stopped.
  void setGif(std::shared_ptr<const GifImage> gif);
  bool canAnimate() const { return gif_ && gif_->frames.size() > 1; }

  // Runs the timer from the frame shown; nothing for a GIF of one frame.
  void start();
  void stop();
  bool running() const { return timer_.isActive(); }

  int frameIndex() const { return player_.frameIndex(); }
  const QImage& currentImage() const { return player_.screen(); }

  // Shows the next frame, as a timer tick does. After the last frame the
  // animation starts again as long as its loop count allows (no loop block:
  // it plays once and stays on the last frame).
  void step();

 signals:
  void frameChanged();

 private:
  void scheduleNext();

  std::shared_ptr<const GifImage> gif_;
  GifFramePlayer player_;
  QTimer timer_;
  int loopsDone_ = 0;
  bool finished_ = false;
};
