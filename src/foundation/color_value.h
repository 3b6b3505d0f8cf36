#pragma once
// Colour values as documents, settings and controls store them: 0x00BBGGRR,
// red in the low byte, then green, then blue; the top byte 0. A value with
// 0x80000000 set names a system colour (system_colors.h), a role of the
// palette rather than a colour. Every conversion between a stored value and a
// QColor goes through here.

#include <QColor>

#include <cstdint>

class QPalette;

// The value of three channels of 0-255.
constexpr std::uint32_t ColorValue(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

// The colour of a value's three low bytes (a system colour's index included:
// resolve system colours with the palette overload).
QColor QColorOf(std::uint32_t color);
// The same, with a system colour resolved through the palette (the one place
// that maps them): clWindow is the palette's base, clBtnFace its window
// colour.
QColor QColorOf(std::uint32_t color, const QPalette& palette);
// The value names a system colour (0x80000000 + an index).
bool IsSystemColor(std::uint32_t color);
// The value of a colour (its alpha dropped).
std::uint32_t ColorValueOf(const QColor& color);
