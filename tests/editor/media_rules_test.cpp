// The plain rules of the multimedia view: a player position read as a
// running time in every time format, the running time display, the view's
// size, and a play count as loops.

#include "editor/media_rules.h"

#include <gtest/gtest.h>

namespace {

// Packs four byte values into one position with the first argument lowest, so bytes(1, 2, 3, 24)
// is 0x18030201. Each argument must lie within 0 to 255, or it spills into the bytes above it.
std::uint32_t bytes(int b0, int b1, int b2, int b3 = 0) {
  return static_cast<std::uint32_t>(b0) | static_cast<std::uint32_t>(b1) << 8 | static_cast<std::uint32_t>(b2) << 16 |
         static_cast<std::uint32_t>(b3) << 24;
}

TEST(PositionToTime, ReadsEveryTimeFormat) {
  using F = MediaTimeFormat;
  struct Case {
    const char* name;
    std::uint32_t position;
    F format;
    MediaTime time;
  };
  // The millisecond and count rows divide one number: 3723042 is 3600000 + 2 * 60000 + 3 * 1000 +
  // 42, hence {1, 2, 3, 42}. The packed rows take fields from the low byte up; the 99 in a fourth
  // byte shows that the format drops it.
  const Case cases[] = {
      {"zero", 0, F::Milliseconds, {0, 0, 0, 0}},
      {"milliseconds", 3723042, F::Milliseconds, {1, 2, 3, 42}},
      {"past a day the hours go on", 90000000, F::Milliseconds, {25, 0, 0, 0}},
      {"frames count as milliseconds", 61001, F::Frames, {0, 1, 1, 1}},
      {"bytes", 999, F::Bytes, {0, 0, 0, 999}},
      {"samples", 3600000, F::Samples, {1, 0, 0, 0}},
      {"hours minutes seconds", bytes(2, 30, 15, 99), F::HoursMinutesSeconds, {2, 30, 15, 0}},
      {"minutes seconds frames", bytes(4, 5, 6, 99), F::MinutesSecondsFrames, {0, 4, 5, 6}},
      {"SMPTE 24", bytes(1, 2, 3, 4), F::Smpte24, {1, 2, 3, 4}},
      {"SMPTE 25", bytes(10, 20, 30, 12), F::Smpte25, {10, 20, 30, 12}},
      {"SMPTE 30", bytes(0, 59, 59, 29), F::Smpte30, {0, 59, 59, 29}},
      {"SMPTE 30 drop", bytes(23, 0, 1, 2), F::Smpte30Drop, {23, 0, 1, 2}},
      {"tracks: the track byte is ignored", bytes(7, 3, 4, 5), F::TracksMinutesSecondsFrames, {0, 3, 4, 5}},
  };
  for (const Case& c : cases) EXPECT_EQ(PositionToTime(c.position, c.format), c.time) << c.name;
}

TEST(PositionToTime, CountFormatsAreFramesBytesAndSamples) {
  // Walks the formats by ordinal, which covers them as long as they count up from 0 and the tracks
  // format stays the last; one added behind it would go unchecked.
  for (int f = 0; f <= static_cast<int>(MediaTimeFormat::TracksMinutesSecondsFrames); ++f) {
    const auto format = static_cast<MediaTimeFormat>(f);
    const bool count = format == MediaTimeFormat::Frames || format == MediaTimeFormat::Bytes ||
                       format == MediaTimeFormat::Samples;
    EXPECT_EQ(IsCountFormat(format), count) << f;
  }
}

TEST(TimeDisplayText, ShowsATimeOrACountCutToNineCharacters) {
  EXPECT_EQ(TimeDisplayText(0, MediaTimeFormat::Milliseconds), "0:00:00");
  // 3723999 is 1:02:03 and 999 thousandths, so the display cuts the rest off instead of rounding
  // up to 1:02:04.
  EXPECT_EQ(TimeDisplayText(3723999, MediaTimeFormat::Milliseconds), "1:02:03");
  // SMPTE: hours, minutes and seconds from the first three bytes.
  EXPECT_EQ(TimeDisplayText(bytes(1, 2, 3, 24), MediaTimeFormat::Smpte25), "1:02:03");
  // A count is filled with blanks on the right up to nine characters, and a ten-digit one loses
  // its last digit.
  EXPECT_EQ(TimeDisplayText(42, MediaTimeFormat::Frames), "42       ");
  EXPECT_EQ(TimeDisplayText(1234567890, MediaTimeFormat::Bytes), "123456789");
}

TEST(MediaViewSize, FollowsTheKindAutoStartAndRoom) {
  struct Case {
    const char* name;
    MediaSizeInput in;
    int width, height;
    bool player;
    // Compared only in rows whose subtype counts as video; elsewhere the 0 is a filler.
    int displayHeight;
  };
  auto item = [](int subtype, bool autoStart, int w, int h) {
    MediaSizeInput in;
    in.subtype = subtype;
    in.autoStart = autoStart;
    in.width = w;
    in.height = h;
    return in;
  };
  // Here w and h are percentages: 50 of 600 gives 300 and 25 of 400 gives 100. With no room known
  // the base is 100, so 50 and 25 come out unchanged. In a cell, 80 percent of 40 would be 32, and
  // the stored 80 wins.
  auto percent = [&](int subtype, bool autoStart, int w, int h, int avail, int room, bool cell = false) {
    MediaSizeInput in = item(subtype, autoStart, w, h);
    in.percent = true;
    in.availableWidth = avail;
    in.roomHeight = room;
    in.inCell = cell;
    return in;
  };
  // A shown player adds 30 to the height and needs a width of at least 198: the 100 by 50 video
  // becomes 198 by 80, while its picture height stays 50.
  const Case cases[] = {
      {"video: the player below the picture", item(3, false, 320, 240), 320, 270, true, 240},
      {"narrow video: as wide as the player", item(4, false, 100, 50), 198, 80, true, 50},
      {"video starting by itself: the picture only", item(3, true, 320, 240), 320, 240, false, 240},
      {"sound: the player's bar", item(1, false, 500, 500), 198, 30, true, 0},
      {"sound starting by itself: a note", item(2, true, 500, 500), 18, 18, false, 0},
      {"embedded file", item(5, false, 150, 60), 150, 60, false, 0},
      {"percent of the room", percent(3, true, 50, 25, 600, 400), 300, 100, false, 100},
      {"percent of nothing: of 100", percent(5, false, 50, 25, 0, 0), 50, 25, false, 0},
      {"in a cell at least the stored value", percent(5, false, 100, 80, 200, 40, true), 200, 80, false, 0},
  };
  for (const Case& c : cases) {
    const MediaViewSize size = MediaViewSizeFor(c.in);
    EXPECT_EQ(size.width, c.width) << c.name;
    EXPECT_EQ(size.height, c.height) << c.name;
    EXPECT_EQ(size.playerShown, c.player) << c.name;
    if (IsVideoSubtype(c.in.subtype)) {
      EXPECT_EQ(size.displayHeight, c.displayHeight) << c.name;
      EXPECT_EQ(size.displayWidth, size.width) << c.name;
    }
  }
}

TEST(PlayCountToLoops, EndlessStaysEndlessAndAStartPlaysOnce) {
  EXPECT_EQ(PlayCountToLoops(-1), -1);
  // Zero is raised to one loop, while -1 must pass through untouched because it means endless.
  EXPECT_EQ(PlayCountToLoops(0), 1);
  EXPECT_EQ(PlayCountToLoops(1), 1);
  EXPECT_EQ(PlayCountToLoops(3), 3);
}

} // namespace
