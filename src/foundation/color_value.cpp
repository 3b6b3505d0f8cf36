#include "foundation/color_value.h"

#include <QPalette>

QColor QColorOf(std::uint32_t color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

namespace {

// The palette role that plays the part of each system colour, by its index
// (the low byte of the value). The window colour (clWindow) is the white of
// pages, edits and lists: the palette's base; the button face (clBtnFace) is
// the grey of panels and dialogs: the palette's window colour. Indexes not
// listed take the button colour.
struct SystemRole {
  std::uint8_t index;
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};
constexpr SystemRole SystemRoles[] = {
    {4, QPalette::Current, QPalette::Window},           // menu
    {5, QPalette::Current, QPalette::Base},             // window
    {7, QPalette::Current, QPalette::WindowText},       // menu text
    {8, QPalette::Current, QPalette::Text},             // window text
    {12, QPalette::Current, QPalette::Dark},            // application workspace
    {13, QPalette::Current, QPalette::Highlight},       // highlight
    {14, QPalette::Current, QPalette::HighlightedText}, // highlight text
    {15, QPalette::Current, QPalette::Window},          // button face
    {16, QPalette::Current, QPalette::Dark},            // button shadow
    {17, QPalette::Disabled, QPalette::Text},           // grey text
    {18, QPalette::Current, QPalette::ButtonText},      // button text
    {20, QPalette::Current, QPalette::Light},           // button highlight
    {21, QPalette::Current, QPalette::Shadow},          // 3D dark shadow
    {22, QPalette::Current, QPalette::Midlight},        // 3D light
    {23, QPalette::Current, QPalette::ToolTipText},     // tool tip text
    {24, QPalette::Current, QPalette::ToolTipBase},     // tool tip background
};

} // namespace

bool IsSystemColor(std::uint32_t color) { return (color & 0xFF000000u) == 0x80000000u; }

QColor QColorOf(std::uint32_t color, const QPalette& palette) {
  if (!IsSystemColor(color)) return QColorOf(color);
  const std::uint32_t index = color & 0xFF;
  for (const SystemRole& entry : SystemRoles) {
    if (entry.index == index) return palette.color(entry.group, entry.role);
  }
  return palette.color(QPalette::Button);
}

std::uint32_t ColorValueOf(const QColor& color) {
  const QColor rgb = color.toRgb();
  return ColorValue(static_cast<std::uint32_t>(rgb.red()), static_cast<std::uint32_t>(rgb.green()),
                    static_cast<std::uint32_t>(rgb.blue()));
}
