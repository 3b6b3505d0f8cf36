/*
 * Holds the table of standard colours and finds a colour's index or name in it by exact value.
 */
#include "foundation/color_box_items.h"

#include "foundation/color_value.h"

// The position in this table is the index StandardColorIndex returns.
const ColorBoxItem StandardColorItems[StandardColorCount] = {
    {"Nero", ColorValue(0, 0, 0)},
    {"Marrone", ColorValue(128, 0, 0)},
    {"Verde", ColorValue(0, 128, 0)},
    {"Oliva", ColorValue(128, 128, 0)},
    {"Blu scuro", ColorValue(0, 0, 128)},
    {"Violetto", ColorValue(128, 0, 128)},
    {"Acqua", ColorValue(0, 128, 128)},
    {"Grigio scuro", ColorValue(128, 128, 128)},
    {"Grigio chiaro", ColorValue(192, 192, 192)},
    {"Rosso", ColorValue(255, 0, 0)},
    {"Verde chiaro", ColorValue(0, 255, 0)},
    {"Giallo", ColorValue(255, 255, 0)},
    {"Blu", ColorValue(0, 0, 255)},
    {"Fucsia", ColorValue(255, 0, 255)},
    {"Azzurro", ColorValue(0, 255, 255)},
    {"Bianco", ColorValue(255, 255, 255)},
};

const char* const CustomColorText = "\u00A7 Personalizzato / +";

int StandardColorIndex(std::uint32_t color) {
  // No nearest match is tried: (128, 0, 0) gives 1, but (129, 0, 0) gives -1, and ColorName then
  // answers with the custom item's text.
  for (int i = 0; i < StandardColorCount; ++i)
    if (StandardColorItems[i].color == color) return i;
  return -1;
}

QString ColorName(std::uint32_t color) {
  const int i = StandardColorIndex(color);
  return QString::fromUtf8(i >= 0 ? StandardColorItems[i].name : CustomColorText);
}
