/*
 * Runs an animation on a single-shot timer: each tick calls step() to move on, then scheduleNext()
 * rearms the timer with the delay of the frame now shown. Once finished_ is set, only setGif()
 * lets it play again.
 */
#include "foundation/gif_playback.h"

#include <algorithm>

GifPlayback::GifPlayback(QObject* parent) : QObject(parent) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] {
    step();
    scheduleNext();
  });
}

void GifPlayback::setGif(std::shared_ptr<const GifImage> gif) {
  timer_.stop();
  gif_ = std::move(gif);
  loopsDone_ = 0;
  finished_ = false;
  player_.reset(gif_.get());
  if (gif_ && !gif_->frames.empty()) player_.seek(0);
}

void GifPlayback::start() {
  if (!canAnimate() || finished_ || timer_.isActive()) return;
  scheduleNext();
}

void GifPlayback::stop() { timer_.stop(); }

void GifPlayback::scheduleNext() {
  if (!canAnimate() || finished_) return;
  const int index = std::max(player_.frameIndex(), 0);
  timer_.start(gif_->frames[static_cast<size_t>(index)].delayMs());
}

void GifPlayback::step() {
  if (!canAnimate() || finished_) return;
  const int last = static_cast<int>(gif_->frames.size()) - 1;
  if (player_.frameIndex() < last) {
    player_.seek(player_.frameIndex() + 1);
  } else {
    const int loops = gif_->loopCount;
    // loopsDone_ counts restarts, not showings: a loopCount of 2 shows the frames three times,
    // then finishes without emitting frameChanged.
    if (loops < 0 || (loops > 0 && loopsDone_ >= loops)) {
      finished_ = true;
      timer_.stop();
      return;
    }
    ++loopsDone_;
    player_.seek(0);
  }
  emit frameChanged();
}
