#pragma once
// The timers of a frame set (the slide timer, the video refresh) come from a
// clock the frame set is given: the program's runs on QTimer, a test's is
// driven by hand, so that timing is tested without waiting.

#include <functional>
#include <memory>

class FrameSetTimer {
 public:
  virtual ~FrameSetTimer() = default;
  // Starts the timer (again) with the interval in milliseconds; it fires
  // every interval until it is stopped.
  virtual void Start(int intervalMs) = 0;
  virtual void Stop() = 0;
  virtual bool Active() const = 0;
  // The interval of the last start; 0 before the first.
  virtual int Interval() const = 0;

  std::function<void()> OnTimer;
};

class FrameSetClock {
 public:
  virtual ~FrameSetClock() = default;
  virtual std::unique_ptr<FrameSetTimer> MakeTimer() = 0;
};

// The program's clock: timers on QTimer (main thread only).
FrameSetClock& QtFrameSetClock();
