#include "editor/wheel_scroll.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct WheelRow {
  const char* name;
  std::vector<QPoint> angles;  // angle deltas of the events, one after another
  std::vector<QPoint> pixels;  // pixel deltas (none: the device reports none)
  int moved;                   // pixels the content moves down in all (negative: up)
};

} // namespace

TEST(WheelScroll, ANotchScrollsOneHundredPixelsAndSmallerDeltasTheirShare) {
  const WheelRow rows[] = {
      {"one notch up", {{0, 120}}, {}, -100},
      {"one notch down", {{0, -120}}, {}, 100},
      {"two notches in one event", {{0, 240}}, {}, -200},
      {"a high-resolution wheel: eight eighths of a notch", std::vector<QPoint>(8, QPoint(0, -15)), {}, 100},
      {"a touchpad's small steps add up", std::vector<QPoint>(12, QPoint(0, 1)), {}, -10},
      {"one unit alone moves nothing yet", {{0, -1}}, {}, 0},
      {"there and back again", {{0, 60}, {0, -60}}, {}, 0},
      {"sideways only", {{120, 0}}, {}, 0},
      {"pixels when the device gives them", {{0, 120}, {0, -7}}, {{0, 30}, {0, -7}}, -23},
  };
  for (const WheelRow& row : rows) {
    SCOPED_TRACE(row.name);
    WheelScroll wheel;
    int moved = 0;
    for (std::size_t i = 0; i < row.angles.size(); ++i)
      moved += wheel.Pixels(row.angles[i], i < row.pixels.size() ? row.pixels[i] : QPoint());
    EXPECT_EQ(moved, row.moved);
  }
}
