#pragma once
// Program-wide state of the controls on a page. Main thread only.

#include <cstdint>

// True while a handle group is in a resize or move drag; the paragraph painter
// then leaves hidden object views where they are. Process-wide: there is one
// mouse, and one drag at a time.
extern bool ResizeInProgress;

// The display zoom in tenths. It is fixed: lengths pass through ZoomScale
// unchanged.
inline constexpr std::int32_t ZoomFactor = 10;

constexpr std::int32_t ZoomScale(std::int32_t length) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(length) * ZoomFactor / 10);
}

// The reader's zoom of the text in tenths of the normal size (5 to 20): the
// font sizes of every text box pass through it. It stays 10 in the authoring
// program, which has no zoom.
extern int ReaderZoom;

// A font size (points) through the reader's zoom; never below 1.
inline int ReaderZoomScale(int size) {
  const int scaled = static_cast<int>(static_cast<std::int64_t>(size) * ReaderZoom / 10);
  return scaled < 1 ? 1 : scaled;
}
