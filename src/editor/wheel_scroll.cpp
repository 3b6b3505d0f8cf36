#include "editor/wheel_scroll.h"

namespace {
constexpr int NotchAngle = 120;
constexpr int NotchPixels = 100;
} // namespace

int WheelScroll::Pixels(QPoint angleDelta, QPoint pixelDelta) {
  if (!pixelDelta.isNull()) {
    remainder_ = 0;
    return -pixelDelta.y();
  }
  // Whole pixels are scrolled now; the rest (of either sign) waits.
  const long long total = static_cast<long long>(angleDelta.y()) * NotchPixels + remainder_;
  const long long pixels = total / NotchAngle;
  remainder_ = static_cast<int>(total % NotchAngle);
  return static_cast<int>(-pixels);
}
