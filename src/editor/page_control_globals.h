#pragma once
// Program-wide state of the controls on a page. Main thread only.

#include <cstdint>

// True while a handle group is in a resize or move drag; the paragraph painter
// then leaves hidden object views where they are.
extern bool ResizeInProgress;

// The font character set of the open document (1, the default set, until a
// document is loaded); the hint window reads document text in it.
extern int DocumentFontCharset;

// The display zoom in tenths. It is fixed: lengths pass through ZoomScale
// unchanged.
inline constexpr std::int32_t ZoomFactor = 10;

constexpr std::int32_t ZoomScale(std::int32_t length) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(length) * ZoomFactor / 10);
}
