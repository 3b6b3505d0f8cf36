#include "foundation/color_box_items.h"

namespace {
constexpr std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | (g << 8) | (b << 16); }
} // namespace

const ColorBoxItem StandardColorItems[StandardColorCount] = {
    {"Nero", rgb(0, 0, 0)},
    {"Marrone", rgb(128, 0, 0)},
    {"Verde", rgb(0, 128, 0)},
    {"Oliva", rgb(128, 128, 0)},
    {"Blu scuro", rgb(0, 0, 128)},
    {"Violetto", rgb(128, 0, 128)},
    {"Acqua", rgb(0, 128, 128)},
    {"Grigio scuro", rgb(128, 128, 128)},
    {"Grigio chiaro", rgb(192, 192, 192)},
    {"Rosso", rgb(255, 0, 0)},
    {"Verde chiaro", rgb(0, 255, 0)},
    {"Giallo", rgb(255, 255, 0)},
    {"Blu", rgb(0, 0, 255)},
    {"Fucsia", rgb(255, 0, 255)},
    {"Azzurro", rgb(0, 255, 255)},
    {"Bianco", rgb(255, 255, 255)},
};

const char* const CustomColorText = "\u00A7 Personalizzato / +";

int StandardColorIndex(std::uint32_t color) {
  for (int i = 0; i < StandardColorCount; ++i)
    if (StandardColorItems[i].color == color) return i;
  return -1;
}

QString ColorName(std::uint32_t color) {
  const int i = StandardColorIndex(color);
  return QString::fromUtf8(i >= 0 ? StandardColorItems[i].name : CustomColorText);
}
