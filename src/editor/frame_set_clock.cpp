/*
 * Runs the frame set's timers on QTimer: each timer made here wraps one and passes its timeouts on
 * to OnTimer.
 */
#include "editor/frame_set_clock.h"

#include <QTimer>

namespace {

class QtTimer final : public FrameSetTimer {
 public:
  QtTimer() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      // OnTimer is read at each timeout, so it can be set after Start; calling an empty
      // std::function would throw.
      if (OnTimer) OnTimer();
    });
  }
  void Start(int intervalMs) override {
    interval_ = intervalMs;
    timer_.start(intervalMs);
  }
  void Stop() override { timer_.stop(); }
  bool Active() const override { return timer_.isActive(); }
  int Interval() const override { return interval_; }

 private:
  QTimer timer_;
  int interval_ = 0;
};

class QtClock final : public FrameSetClock {
 public:
  std::unique_ptr<FrameSetTimer> MakeTimer() override { return std::make_unique<QtTimer>(); }
};

} // namespace

FrameSetClock& QtFrameSetClock() {
  static QtClock clock;
  return clock;
}
