#pragma once
// The colour box's items: the sixteen standard colours with their Italian
// names, and a last item for a colour of the user's own. Colour values keep
// red in the low byte.

#include <QString>

#include <cstdint>

struct ColorBoxItem {
  const char* name;  // UTF-8
  std::uint32_t color;
};

constexpr int StandardColorCount = 16;
// The sixteen standard colours, black first and white last.
extern const ColorBoxItem StandardColorItems[StandardColorCount];
// The text of the custom item, which starts white.
extern const char* const CustomColorText;

// The Italian name of a standard colour; the custom item's text for any
// other value.
QString ColorName(std::uint32_t color);
// The index of the first standard item of that colour; -1 when none.
int StandardColorIndex(std::uint32_t color);
