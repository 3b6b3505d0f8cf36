// The 22-byte window-features record: a stream too short for it gives the
// defaults, and values beyond 16 bits are clamped, never wrapped.

#include "converters/window_features.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowFeaturesTest, AShortStreamGivesTheDefaults) {
  for (int size : {0, 1, 12, 21}) {
    SCOPED_TRACE(size);
    const TWindowFeatures f = TWindowFeatures::FromStream(QByteArray(size, '\x05'));
    EXPECT_EQ(f.Left, TWindowFeatures::NotGiven);
    EXPECT_EQ(f.Width, 400);
    EXPECT_EQ(f.Height, 300);
    EXPECT_EQ(f.ScreenX, TWindowFeatures::NotGiven);
    EXPECT_EQ(f.Write(), TWindowFeatures{}.Write());
  }
}

TEST(WindowFeaturesTest, AWholeStreamIsReadFieldByField) {
  // left -10, top 7, width 0xB1E0 (-20000), height 5, screenX 300, screenY -1,
  // then bytes 12..21; the reserved bytes are written back as 0.
  const QByteArray bytes = QByteArray::fromHex("f6ff" "0700" "e0b1" "0500" "2c01" "ffff" "01010000010000000001" "ffff");
  const TWindowFeatures f = TWindowFeatures::FromStream(bytes);
  EXPECT_EQ(f.Left, -10);
  EXPECT_EQ(f.Top, 7);
  EXPECT_EQ(f.Width, TWindowFeatures::NotGiven);
  EXPECT_EQ(f.Height, 5);
  EXPECT_EQ(f.ScreenX, 300);
  EXPECT_EQ(f.ScreenY, -1);
  EXPECT_TRUE(f.Dependent());
  EXPECT_TRUE(f.Location());
  EXPECT_FALSE(f.MenuBar());
  EXPECT_TRUE(f.Toolbar());
  EXPECT_EQ(f.Write(), QByteArray::fromHex("f6ff" "0700" "e0b1" "0500" "2c01" "ffff" "00010000010000000001"));
}

TEST(WindowFeaturesTest, ValuesBeyondSixteenBitsAreClamped) {
  struct Case { int value; std::int16_t stored; };
  for (const Case& c : {Case{40000, 32767}, Case{65536, 32767}, Case{-40000, -32768}, Case{-10, -10},
                        Case{32767, 32767}, Case{-32768, -32768}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(TWindowFeatures::Clamp16(c.value), c.stored);
  }
}

} // namespace
