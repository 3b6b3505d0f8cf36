#include "editor/frame_arrangement.h"

#include "foundation/program_role.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Rounding to the nearest integer, halves to even.
// Values past what the sizes can hold (from absurd records) are held at 2^62.
std::int64_t roundEven(double value) {
  constexpr double Limit = 4611686018427387904.0;
  if (!(value > -Limit)) return -static_cast<std::int64_t>(Limit);
  if (!(value < Limit)) return static_cast<std::int64_t>(Limit);
  return static_cast<std::int64_t>(std::nearbyint(value));
}

int clampExtent(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

} // namespace

FrameOrientation ChildOrientation(std::uint8_t firstChildPosition) {
  switch (firstChildPosition) {
    case 1: case 4: case 5: return FrameOrientation::SideBySide;
    case 0: case 2: case 3: return FrameOrientation::Stacked;
    default: return FrameOrientation::Unaligned;
  }
}

int ArrangementRoom(FrameOrientation orientation, int width, int height, int barWidth, int count) {
  const std::int64_t bars = static_cast<std::int64_t>(barWidth) * std::max(count - 1, 0);
  switch (orientation) {
    case FrameOrientation::SideBySide: return static_cast<int>(std::clamp<std::int64_t>(width - bars, INT32_MIN, INT32_MAX));
    case FrameOrientation::Stacked: return static_cast<int>(std::clamp<std::int64_t>(height - bars, INT32_MIN, INT32_MAX));
    case FrameOrientation::Unaligned: break;
  }
  return 100;
}

std::vector<ArrangedFrame> ArrangeFrames(const std::vector<FrameSize>& children, int room) {
  constexpr std::uint8_t Percent = 0, Pixels = 1, Rest = 2;
  std::vector<ArrangedFrame> out(children.size());
  for (std::size_t i = 0; i < children.size(); ++i) {
    out[i].percent = children[i].percent;
    out[i].pixels = children[i].pixels;
  }
  if (room <= 0) {
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (children[i].kind <= Rest) out[i].extent = 0;
    }
    return out;
  }

  // Pixel frames shrink together when they and 5 pixels for each other frame
  // do not fit.
  std::int64_t wanted = 0;
  for (const FrameSize& c : children) {
    if (c.kind == Pixels) wanted += c.pixels;
    else if (c.kind == Percent || c.kind == Rest) wanted += 5;
  }
  // The reader keeps the authored pixel sizes whatever the room.
  const bool keepPixels = IsReaderRole();
  if (wanted > room && !keepPixels) {
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (children[i].kind == Pixels) out[i].pixels = static_cast<std::int32_t>(std::int64_t{children[i].pixels} * room / wanted);
    }
  }

  std::int64_t left = room;
  double percentSum = 0;
  int stars = 0, percentFrames = 0;
  for (std::size_t i = 0; i < children.size(); ++i) {
    switch (children[i].kind) {
      case Percent:
        percentSum += children[i].percent;
        ++percentFrames;
        break;
      case Pixels: {
        out[i].percent = static_cast<std::int32_t>(std::int64_t{out[i].pixels} * 100 / room);
        const std::int64_t size = keepPixels ? std::max<std::int64_t>(out[i].pixels, 0)
                                             : std::clamp<std::int64_t>(out[i].pixels, 0, std::max<std::int64_t>(left, 0));
        out[i].extent = clampExtent(size);
        left -= size;
        break;
      }
      case Rest: ++stars; break;
      default: break;
    }
  }

  // Pixel frames the reader kept past the room leave nothing to share.
  left = std::max<std::int64_t>(left, 0);

  // What the "*" frames take: what the percent frames leave of their wish,
  // each at least about 1 percent when the wishes do not fit.
  double starBasis = percentSum;
  if (left < (stars + percentSum) * 0.01 * room) starBasis = static_cast<double>(left) / room * 100 - stars;
  std::int64_t remaining = left;
  std::int64_t starShare = 0;
  if (stars > 0) {
    starShare = std::clamp<std::int64_t>(roundEven(left - starBasis * 0.01 * room) / stars, 0, left / stars);
    left -= starShare * stars;
  }

  // The percent frames share the rest in proportion to their percents (all
  // alike when the percents add up to 0), never past its end.
  for (std::size_t i = 0; i < children.size(); ++i) {
    std::int64_t size = 0;
    if (children[i].kind == Percent) {
      size = percentSum != 0 ? roundEven(children[i].percent / percentSum * static_cast<double>(left))
                             : roundEven(static_cast<double>(left) / percentFrames);
    } else if (children[i].kind == Rest) {
      size = starShare;
    } else {
      continue;
    }
    size = std::clamp<std::int64_t>(size, 0, std::max<std::int64_t>(remaining, 0));
    remaining -= size;
    out[i].extent = clampExtent(size);
  }
  return out;
}

std::int32_t SizePercentFromScreen(int extent, int parentExtent, int siblings, int barWidth) {
  const std::int64_t room = std::int64_t{parentExtent} - std::int64_t{std::max(siblings - 1, 0)} * barWidth;
  if (room <= 0) return 100;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{extent} * 100 / room, INT32_MIN, INT32_MAX));
}

std::vector<std::int32_t> SiblingPercentsFromScreen(const std::vector<int>& extents, int room) {
  std::vector<std::int32_t> percents(extents.size(), 100);
  if (room <= 0) return percents;
  std::int64_t total = 0, whole = 0;
  std::vector<std::int64_t> lost(extents.size());
  for (std::size_t i = 0; i < extents.size(); ++i) {
    const std::int64_t share = std::int64_t{std::max(extents[i], 0)} * 100;
    percents[i] = static_cast<std::int32_t>(share / room);
    lost[i] = share % room;
    total += std::max(extents[i], 0);
    whole += percents[i];
  }
  // What the frames together are of the room, rounded half up.
  const std::int64_t wanted = (total * 200 + room) / (2 * std::int64_t{room});
  std::vector<std::size_t> order(extents.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&lost](std::size_t a, std::size_t b) { return lost[a] > lost[b]; });
  for (std::size_t k = 0; k < order.size() && whole < wanted; ++k) {
    if (lost[order[k]] == 0) break;
    ++percents[order[k]];
    ++whole;
  }
  return percents;
}
