// Stored colour values (red in the low byte) and QColor, both ways.

#include "foundation/color_value.h"
#include "foundation/system_colors.h"

#include <QPalette>
#include <gtest/gtest.h>

TEST(ColorValue, RedIsTheLowByteBothWays) {
  const struct {
    const char* name;
    std::uint32_t value;
    QColor color;
  } rows[] = {
      {"black", 0x000000, QColor(0, 0, 0)},
      {"red", clRed, QColor(255, 0, 0)},
      {"blue", clBlue, QColor(0, 0, 255)},
      {"every channel its own", 0x332211, QColor(0x11, 0x22, 0x33)},
      {"white", clWhite, QColor(255, 255, 255)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(QColorOf(row.value), row.color);
    EXPECT_EQ(ColorValueOf(row.color), row.value);
    EXPECT_EQ(ColorValue(static_cast<std::uint32_t>(row.color.red()), static_cast<std::uint32_t>(row.color.green()),
                         static_cast<std::uint32_t>(row.color.blue())),
              row.value);
  }
  // A colour of another model is taken as its RGB; alpha is no part of a value.
  EXPECT_EQ(ColorValueOf(QColor::fromHsv(240, 255, 255)), clBlue);
  EXPECT_EQ(ColorValueOf(QColor(0x11, 0x22, 0x33, 0x80)), 0x332211u);
  static_assert(ColorValue(0x11, 0x22, 0x33) == 0x332211);
}

TEST(ColorValue, OnlySystemColoursGoThroughThePalette) {
  QPalette palette;
  palette.setColor(QPalette::Base, QColor(1, 2, 3));
  EXPECT_TRUE(IsSystemColor(clWindow));
  EXPECT_EQ(QColorOf(clWindow, palette), QColor(1, 2, 3));
  EXPECT_FALSE(IsSystemColor(0x00000005));
  EXPECT_EQ(QColorOf(0x00000005, palette), QColor(5, 0, 0));
  EXPECT_FALSE(IsSystemColor(0xFF000005));
}
