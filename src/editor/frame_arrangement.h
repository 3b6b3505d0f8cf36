#pragma once
// How a frame shares its room among its child frames: a pure function of the
// children's size records and the room, so that the frame widgets only apply
// its answer.
//
// The room runs along the children's orientation (the width of frames side
// by side, the height of frames stacked) less the bars between them. Pixel
// frames (size kind 1) get their pixels, scaled down together when they and
// 5 pixels for every other frame do not fit; each "*" frame (kind 2) gets an
// equal share of what they leave beyond the percent frames' wish; percent
// frames (kind 0) share the rest in proportion to their percents. Frames of
// other size kinds are not sized.
//
// Every frame stays inside the room: where percents and "*" frames together
// want more than is left, the percent frames share what the "*" frames leave
// (each "*" frame keeps about 1 percent) instead of growing past the end, and
// no frame is ever given more than remains. Percents that add up to 0 share
// equally. A room of 0 or less gives every sized frame 0 pixels.
//
// In the reader's role pixel frames keep their authored pixels even where
// they pass the room (nothing is scaled down or cut); the other frames share
// what is left, which may be nothing.

#include "document/frame_record.h"

#include <cstdint>
#include <optional>
#include <vector>

struct FrameSize {
  std::uint8_t kind = 0;
  std::int32_t percent = 100;
  std::int32_t pixels = 20;

  static FrameSize Of(const TFrameRecord& r) { return {r.SizeKind(), r.SizePercent(), r.SizePixels()}; }
};

struct ArrangedFrame {
  // The width (side by side) or height (stacked) to give the frame; none for
  // a frame of an unknown size kind, which keeps its size.
  std::optional<int> extent;
  // The frame's size record after arranging: pixel frames learn their scaled
  // pixels and the percent those are of the room.
  std::int32_t percent = 0;
  std::int32_t pixels = 0;
};

enum class FrameOrientation { SideBySide, Stacked, Unaligned };

// The orientation of children from the Position of the first child: 1, 4 and
// 5 side by side; 0, 2 and 3 stacked; above 5 unaligned.
FrameOrientation ChildOrientation(std::uint8_t firstChildPosition);

// The room of `count` children of a frame of the given size, bars of
// `barWidth` between them; 100 for unaligned children.
int ArrangementRoom(FrameOrientation orientation, int width, int height, int barWidth, int count);

std::vector<ArrangedFrame> ArrangeFrames(const std::vector<FrameSize>& children, int room);

// The percent that a frame of `extent` pixels is of its parent's room, the
// parent being `parentExtent` long with `siblings` children and bars of
// `barWidth` between them (integer division; 100 when there is no room).
std::int32_t SizePercentFromScreen(int extent, int parentExtent, int siblings, int barWidth);

// The percents of sibling frames of the given extents in a room of `room`
// pixels (the parent's length less its bars): each frame the whole percent
// its extent is of the room, the points that the whole percents lose
// together given, one each, to the frames that lost the most, so that frames
// filling the room add up to 100 (a frame of 20.9 percent beside one of 79.1
// is 21 and 79, not 20 and 79). Frames that fill only part of the room add
// up to that part, rounded. 100 each when there is no room.
std::vector<std::int32_t> SiblingPercentsFromScreen(const std::vector<int>& extents, int room);
