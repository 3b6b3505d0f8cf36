#pragma once
// What a picture decoder may spend on one file. Every picture read by the
// programs comes from outside (documents, disks, the clipboard), so each decoder
// checks the sizes a file declares against these limits before it allocates,
// and fails cleanly instead of trying.

#include <cstdint>
#include <limits>

struct DecodeLimits {
  // Largest width x height x 4 of one decoded image, and of all the frames of
  // an animation together.
  std::int64_t maxImageBytes = std::int64_t{256} * 1024 * 1024;
  // Largest number of frames of an animation.
  int maxFrames = 10000;
  // Largest file a loader reads into memory.
  std::int64_t maxFileBytes = std::int64_t{256} * 1024 * 1024;
};

// What an image of that size takes decoded (4 bytes a pixel); 0 for none,
// and the largest number for a size too large to count (a header may declare
// 2^31 - 1 pixels a side).
inline std::int64_t imageBytes(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0) return 0;
  constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
  if (width > most / 4 / height) return most;
  return width * height * 4;
}

// True when an image of that size fits the limits (and has a size at all).
inline bool imageFits(std::int64_t width, std::int64_t height, const DecodeLimits& limits) {
  return width > 0 && height > 0 && imageBytes(width, height) <= limits.maxImageBytes;
}
