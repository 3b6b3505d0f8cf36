/*
 * Turns a packed 32-bit player position into display text and works out the pixel size of a media
 * item's view. TimeDisplayText writes counts out directly and sends the other formats through
 * PositionToTime; MediaViewSizeFor starts from MediaRecordSize and then adjusts by subtype.
 * Nothing is kept between calls, so they can come in any order.
 */
#include "editor/media_rules.h"

#include "editor/object_view_rules.h"

#include <algorithm>
#include <cstdio>

namespace {

// Byte 0 is the lowest: for 0x00030201 the indexes 0, 1 and 2 give 1, 2 and 3.
int byteAt(std::uint32_t position, int index) { return static_cast<int>((position >> (8 * index)) & 0xFF); }

} // namespace

bool IsCountFormat(MediaTimeFormat format) {
  return format == MediaTimeFormat::Frames || format == MediaTimeFormat::Bytes || format == MediaTimeFormat::Samples;
}

MediaTime PositionToTime(std::uint32_t position, MediaTimeFormat format) {
  MediaTime t;
  switch (format) {
    case MediaTimeFormat::HoursMinutesSeconds:
      t.hours = byteAt(position, 0);
      t.minutes = byteAt(position, 1);
      t.seconds = byteAt(position, 2);
      break;
    case MediaTimeFormat::MinutesSecondsFrames:
      t.minutes = byteAt(position, 0);
      t.seconds = byteAt(position, 1);
      t.milliseconds = byteAt(position, 2);
      break;
    case MediaTimeFormat::Smpte24:
    case MediaTimeFormat::Smpte25:
    case MediaTimeFormat::Smpte30:
    case MediaTimeFormat::Smpte30Drop:
      t.hours = byteAt(position, 0);
      t.minutes = byteAt(position, 1);
      t.seconds = byteAt(position, 2);
      t.milliseconds = byteAt(position, 3);
      break;
    case MediaTimeFormat::TracksMinutesSecondsFrames:
      t.minutes = byteAt(position, 1);
      t.seconds = byteAt(position, 2);
      t.milliseconds = byteAt(position, 3);
      break;
    case MediaTimeFormat::Milliseconds:
    case MediaTimeFormat::Frames:
    case MediaTimeFormat::Bytes:
    case MediaTimeFormat::Samples: {
      // For example, 3725004 splits into 1 hour, 2 minutes, 5 seconds and 4 milliseconds.
      std::uint32_t rest = position;
      t.hours = static_cast<int>(rest / 3600000);
      rest %= 3600000;
      t.minutes = static_cast<int>(rest / 60000);
      rest %= 60000;
      t.seconds = static_cast<int>(rest / 1000);
      t.milliseconds = static_cast<int>(rest % 1000);
      break;
    }
  }
  return t;
}

std::string TimeDisplayText(std::uint32_t position, MediaTimeFormat format) {
  // One digit plus eight blanks already makes 9, so the text always has 9 characters and a shorter
  // count overwrites a longer one's width.
  if (IsCountFormat(format)) return (std::to_string(position) + std::string(8, ' ')).substr(0, 9);
  const MediaTime t = PositionToTime(position, format);
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d:%02d", t.hours, t.minutes, t.seconds);
  return text;
}

void MediaRecordSize(const MediaSizeInput& in, int& w, int& h) {
  w = in.width;
  h = in.height;
  if (!in.percent) return;
  // 50 percent of 640 gives 320; with no known width the percentage itself becomes the pixels, 50.
  w = PercentOf(in.availableWidth != 0 ? in.availableWidth : 100, in.width);
  h = PercentOf(in.roomHeight != 0 ? in.roomHeight : 100, in.height);
  // The stored percentage serves as a floor in pixels: 50 percent of a cell 60 high gives 30,
  // raised to 50.
  if (in.inCell) h = std::max(h, in.height);
}

MediaViewSize MediaViewSizeFor(const MediaSizeInput& in) {
  MediaViewSize out;
  int w = 0, h = 0;
  MediaRecordSize(in, w, h);
  w = std::max(0, w);
  h = std::max(0, h);
  if (IsSoundSubtype(in.subtype)) {
    out.playerShown = !in.autoStart;
    out.width = in.autoStart ? MediaIconSize : MediaPlayerWidth;
    out.height = in.autoStart ? MediaIconSize : MediaPlayerHeight;
    out.handleMode = 0;
  } else if (IsVideoSubtype(in.subtype)) {
    out.playerShown = !in.autoStart;
    // A 160 by 120 video without auto start gets a view of 198 by 150, and its display rectangle
    // is 198 by 120.
    out.width = in.autoStart ? w : std::max(w, MediaPlayerWidth);
    out.height = in.autoStart ? h : h + MediaPlayerHeight;
    out.handleMode = 2;
    out.displayWidth = out.width;
    out.displayHeight = in.autoStart ? out.height : out.height - MediaPlayerHeight;
  } else {
    out.width = w;
    out.height = h;
    out.handleMode = 2;
  }
  return out;
}

int PlayCountToLoops(int plays) {
  if (plays < 0) return -1;
  return std::max(1, plays);
}
