#include "foundation/xp_look.h"

#include "foundation/system_colors.h"

#include <QPainter>
#include <QPalette>
#include <QRect>

bool XPLook = false;
bool XPColorsSampled = false;
// Until the palette is read: the classic button face and highlight.
std::uint32_t XPPanelColor = 0xF0F0F0;
std::uint32_t XPHotColor = 0xD77800;
std::uint32_t XPTabBodyColor = 0xF0F0F0;
std::uint32_t XPHotBlendColor = 0xD77800;
int XPTabStripHeight = 24;
std::uint32_t SampledButtonFace = 0xF0F0F0;
std::uint32_t SampledButtonHighlight = 0xFFFFFF;

std::uint32_t BlendColor(std::uint32_t color1, std::uint32_t color2, int step, int steps) {
  if (steps == 0) return 0;
  std::uint32_t result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::int64_t c1 = (color1 >> shift) & 0xFF;
    const std::int64_t c2 = (color2 >> shift) & 0xFF;
    const std::int64_t c = c2 < c1 ? c1 - std::int64_t{step} * (c1 - c2) / steps
                                   : c1 + std::int64_t{step} * (c2 - c1) / steps;
    result |= (static_cast<std::uint32_t>(c) & 0xFF) << shift;
  }
  return result;
}

void GradientFill(QPainter& painter, const QRect& rect, std::uint32_t topColor, std::uint32_t bottomColor) {
  const int height = rect.height();
  if (height <= 0) return;
  for (int y = rect.top(); y < rect.top() + height; ++y) {
    painter.fillRect(QRect(rect.left(), y, rect.width(), 1),
                     QColorOf(BlendColor(topColor, bottomColor, y - rect.top(), height)));
  }
}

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
  return static_cast<std::uint32_t>(rgb.red()) | (static_cast<std::uint32_t>(rgb.green()) << 8) |
         (static_cast<std::uint32_t>(rgb.blue()) << 16);
}

void SampleXPColors(const QPalette& palette) {
  SampledButtonFace = ColorValueOf(QColorOf(clBtnFace, palette));
  SampledButtonHighlight = ColorValueOf(QColorOf(clBtnHighlight, palette));
}

bool SampleTabColors(std::uint32_t bodyColor, std::uint32_t topColor) {
  if (XPColorsSampled) return false;
  if (bodyColor == XPTabBodyColor && topColor == XPHotColor) return false;
  XPColorsSampled = true;
  XPTabBodyColor = bodyColor;
  XPPanelColor = BlendColor(bodyColor, SampledButtonFace, 50, 100);
  XPHotColor = topColor;
  XPHotBlendColor = BlendColor(topColor, XPPanelColor, 50, 100);
  return true;
}

void DeriveXPColors(const QPalette& palette) {
  XPColorsSampled = false;
  SampleXPColors(palette);
  const std::uint32_t body = ColorValueOf(palette.color(QPalette::Window));
  const std::uint32_t top = ColorValueOf(palette.color(QPalette::Highlight));
  // Colours equal to the ones held need no new sampling, but the scheme is
  // then as derived all the same.
  if (!SampleTabColors(body, top)) {
    XPPanelColor = BlendColor(body, SampledButtonFace, 50, 100);
    XPHotBlendColor = BlendColor(top, XPPanelColor, 50, 100);
    XPColorsSampled = true;
  }
}

void NoteTabStripBottom(int bottom) {
  if (bottom > 0 && bottom < XPTabStripHeight) XPTabStripHeight = bottom;
}
