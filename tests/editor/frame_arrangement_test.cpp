// Sharing a frame's room among its child frames.

#include "editor/frame_arrangement.h"
#include "foundation/program_role.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// The first number of a FrameSize tells which of the other two counts: with 0 the second, as a
// percent; with 1 the third, as pixels; with 2 the frame takes what is left.
constexpr std::uint8_t P = 0, Px = 1, Star = 2;

// A frame without an extent becomes -1, so a frame that was not sized at all stays distinct from
// one sized to 0.
std::vector<int> extents(const std::vector<ArrangedFrame>& frames) {
  std::vector<int> out;
  for (const ArrangedFrame& f : frames) out.push_back(f.extent.value_or(-1));
  return out;
}

TEST(FrameArrangement, SharesTheRoomAsTheSizeRecordsAsk) {
  struct Case {
    const char* name;
    std::vector<FrameSize> children;
    int room;
    // One extent for each child, in the children's order. Their sum may fall short of the room
    // through rounding: 1, 1 and 2 percent in 10 give 2.5, 2.5 and 5, and the halves go to the
    // even 2, so 9 of 10 are used.
    std::vector<int> expected;
  } cases[] = {
      // 100 + 100 + 5 wanted in 144: the pixel frames shrink to 100 x 144 / 205.
      {"pixels shrink, star takes the rest", {{Px, 0, 100}, {Px, 0, 100}, {Star, 0, 0}}, 144, {70, 70, 4}},
      // The percent frames share what the pixel frame leaves, by their percents.
      {"percents share what pixels leave", {{P, 20, 0}, {P, 20, 0}, {Px, 0, 60}}, 150, {45, 45, 60}},
      {"30 percent and a star", {{P, 30, 20}, {Star, 100, 20}}, 200, {60, 140}},
      {"pixels and a star", {{Px, 0, 50}, {Star, 100, 20}}, 200, {50, 150}},
      {"halves round to even", {{P, 1, 0}, {P, 1, 0}, {P, 2, 0}}, 10, {2, 2, 5}},
      // Overflowing wishes stay inside the room.
      {"60 + 60 percent in 200", {{P, 60, 0}, {P, 60, 0}}, 200, {100, 100}},
      {"100 percent and a star in 100", {{P, 100, 0}, {Star, 0, 0}}, 100, {99, 1}},
      {"percents summing to 0 share equally", {{P, 0, 0}, {P, 0, 0}, {Px, 0, 40}}, 100, {30, 30, 40}},
      {"an unknown size kind is not sized", {{7, 50, 50}, {P, 50, 0}}, 100, {-1, 100}},
      {"no room", {{P, 50, 0}, {Px, 0, 30}, {Star, 0, 0}}, 0, {0, 0, 0}},
  };
  // Percents count in relation to each other, not to 100, when no star is there: 20 and 20 beside
  // 60 pixels in 150 split the remaining 90 into 45 and 45, and a lone 50 percent fills all of
  // 100.
  for (const Case& c : cases) {
    const std::vector<ArrangedFrame> arranged = ArrangeFrames(c.children, c.room);
    EXPECT_EQ(extents(arranged), c.expected) << c.name;
  }
}

TEST(FrameArrangement, PixelFramesLearnTheirScaledSize) {
  const auto arranged = ArrangeFrames({{Px, 0, 100}, {Px, 0, 100}, {Star, 0, 0}}, 144);
  // The size reached replaces the 100 of the record, and the percent is brought in line with it,
  // cut down from 48.6.
  EXPECT_EQ(arranged[0].pixels, 70);
  EXPECT_EQ(arranged[0].percent, 48);  // 70 x 100 / 144
  EXPECT_EQ(arranged[2].percent, 0);   // kept as it was
}

TEST(FrameArrangement, HostileSizesStayInsideTheRoom) {
  const std::vector<std::vector<FrameSize>> hostile = {
      {{P, INT32_MAX, 0}, {P, INT32_MIN, 0}, {P, 1, 0}},
      {{P, -50, 0}, {P, 50, 0}},
      {{Px, INT32_MAX, INT32_MAX}, {Px, 0, INT32_MIN}, {Star, 0, 0}},
      {{P, INT32_MAX, 0}, {Star, 0, 0}, {Star, 0, 0}},
  };
  for (const auto& children : hostile) {
    // A room of 1 is smaller than the number of children, and INT32_MAX makes products of size and
    // room pass 32 bits.
    for (int room : {1, 7, 1000, INT32_MAX}) {
      const std::vector<int> sizes = extents(ArrangeFrames(children, room));
      // Summed in 64 bits, as two large extents could already overflow an int and hide a total
      // past the room.
      std::int64_t total = 0;
      for (int s : sizes) {
        // Also fails for a child left without an extent, which extents() turns into -1.
        EXPECT_GE(s, 0);
        total += s;
      }
      EXPECT_LE(total, room);
    }
  }
}

TEST(FrameArrangement, RoomAndOrientation) {
  EXPECT_EQ(ChildOrientation(1), FrameOrientation::SideBySide);
  EXPECT_EQ(ChildOrientation(5), FrameOrientation::SideBySide);
  EXPECT_EQ(ChildOrientation(2), FrameOrientation::Stacked);
  EXPECT_EQ(ChildOrientation(3), FrameOrientation::Stacked);
  EXPECT_EQ(ChildOrientation(6), FrameOrientation::Unaligned);
  // The two 3s take 6 off the width, or off the height when stacked. Unaligned frames get a fixed
  // 100, whatever the frame measures.
  EXPECT_EQ(ArrangementRoom(FrameOrientation::SideBySide, 150, 90, 3, 3), 144);
  EXPECT_EQ(ArrangementRoom(FrameOrientation::Stacked, 150, 90, 3, 3), 84);
  EXPECT_EQ(ArrangementRoom(FrameOrientation::Unaligned, 150, 90, 3, 3), 100);
  EXPECT_EQ(SizePercentFromScreen(72, 150, 3, 3), 50);
  EXPECT_EQ(SizePercentFromScreen(10, 6, 3, 3), 100);
}

// Sibling frames read from the screen: whole percents that add up to 100
// when the frames fill the room, each at most one point above its own share.
TEST(FrameArrangement, SiblingPercentsFromTheScreenAddUpToTheWhole) {
  struct Case {
    const char* name;
    std::vector<int> extents;
    int room;
    std::vector<std::int32_t> expected;
  } cases[] = {
      {"a left frame dragged out: 20.9 and 79.1", {209, 791}, 1000, {21, 79}},
      {"the whole percents already add up", {300, 700}, 1000, {30, 70}},
      {"three thirds", {100, 100, 100}, 300, {34, 33, 33}},
      {"the larger loss first", {101, 202, 697}, 1000, {10, 20, 70}},
      {"odd room", {157, 1086}, 1243, {13, 87}},
      {"frames filling half the room", {249, 251}, 1000, {25, 25}},
      {"a frame collapsed to nothing", {0, 1000}, 1000, {0, 100}},
      {"no room", {10, 20}, 0, {100, 100}},
  };
  // Each share is first cut to a whole percent, then the missing points go to the largest lost
  // fractions: 20.9 and 79.1 give 20 and 79, and the one point lacking goes to the first. Equal
  // losses favour the earlier frame, so three thirds give 34, 33, 33. Frames covering half the
  // room aim at 50, not 100.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::int32_t> percents = SiblingPercentsFromScreen(c.extents, c.room);
    EXPECT_EQ(percents, c.expected);
  }
  // Every split of a room between two and three frames adds up to 100.
  for (int room : {97, 100, 643, 1000}) {
    for (int first = 0; first <= room; first += 7) {
      const std::vector<std::int32_t> two = SiblingPercentsFromScreen({first, room - first}, room);
      // An ASSERT stops at the first bad split; otherwise one mistake could be reported for well
      // over a hundred of them.
      ASSERT_EQ(two[0] + two[1], 100) << room << " " << first;
      const int own = SizePercentFromScreen(first, room, 1, 0);
      EXPECT_TRUE(two[0] == own || two[0] == own + 1) << room << " " << first;
      // The third frame takes the remainder of this integer division, so the three extents fill
      // the room exactly.
      const int second = (room - first) / 3;
      const std::vector<std::int32_t> three = SiblingPercentsFromScreen({first, second, room - first - second}, room);
      ASSERT_EQ(three[0] + three[1] + three[2], 100) << room << " " << first;
    }
  }
}

} // namespace

TEST(FrameArrangement, TheReaderKeepsAuthoredPixelSizes) {
  // The role reaches ArrangeFrames without being passed as an argument, so it has to be set before
  // the calls below and stay set until they are done.
  ScopedProgramRole reader(ProgramRole::Reader);
  struct Case {
    const char* name;
    std::vector<FrameSize> children;
    int room;
    std::vector<int> expected;
  } cases[] = {
      {"two of 400 in 600", {{Px, 0, 400}, {Px, 0, 400}}, 600, {400, 400}},
      {"pixels past the room leave the star nothing", {{Px, 0, 100}, {Px, 0, 100}, {Star, 0, 0}}, 144, {100, 100, 0}},
      {"what fits is shared as in the editor", {{P, 30, 20}, {Star, 100, 20}}, 200, {60, 140}},
      {"no room", {{P, 50, 0}, {Px, 0, 30}}, 0, {0, 0}},
  };
  // Here the extents may exceed the room: 400 and 400 stay as they are in 600. The row with 144
  // gives 70, 70, 4 in the editor but 100, 100, 0 here.
  for (const Case& c : cases) EXPECT_EQ(extents(ArrangeFrames(c.children, c.room)), c.expected) << c.name;
}
