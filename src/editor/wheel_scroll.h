#pragma once
// How far a wheel event scrolls a page. A notch of a classic wheel (120
// units of angle) scrolls 100 pixels; a high-resolution wheel or a touchpad
// sends smaller deltas, which scroll their share, and what falls below a
// pixel is kept for the next event so that eight eighths of a notch scroll
// as far as one notch. A device that reports the distance in pixels scrolls
// by those.

#include <QPoint>

class WheelScroll {
 public:
  // Pixels the content moves down for one event (negative: up; a wheel
  // turned away from the user gives a positive delta and scrolls up). Only
  // the vertical parts count; pixelDelta is null when the device gives none.
  int Pixels(QPoint angleDelta, QPoint pixelDelta);

 private:
  int remainder_ = 0;  // angle units x 100 not yet scrolled
};
