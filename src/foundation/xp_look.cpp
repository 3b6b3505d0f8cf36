/*
 * Holds the process-wide scheme colours and the integer blending they are made with. A derivation
 * reads the button face first, mixes the panel colour from it, then mixes the hot blend from the
 * panel colour. Nothing here repaints; the caller must do so after a change.
 */
#include "foundation/xp_look.h"

#include "foundation/color_value.h"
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
    // Both branches round towards color1: at step 1 of 3, 200 to 100 gives 167 and 100 to 200
    // gives 133.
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
    // The last row is step height - 1, just short of bottomColor: four rows take 0, 1/4, 1/2 and
    // 3/4 of the way.
    painter.fillRect(QRect(rect.left(), y, rect.width(), 1),
                     QColorOf(BlendColor(topColor, bottomColor, y - rect.top(), height)));
  }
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
  // Halfway between the two: channels F0 and E0 give E8.
  XPPanelColor = BlendColor(bodyColor, SampledButtonFace, 50, 100);
  XPHotColor = topColor;
  XPHotBlendColor = BlendColor(topColor, XPPanelColor, 50, 100);
  return true;
}

void DeriveXPColors(const QPalette& palette) {
  // SampleTabColors refuses while this flag is set.
  XPColorsSampled = false;
  SampleXPColors(palette);
  const std::uint32_t body = ColorValueOf(palette.color(QPalette::Window));
  const std::uint32_t top = ColorValueOf(palette.color(QPalette::Highlight));
  // Colours equal to the ones held need no new sampling, but the scheme is
  // then as derived all the same.
  if (!SampleTabColors(body, top)) {
    // The button face may have changed although body and top did not, so both blends are remade,
    // the panel first.
    XPPanelColor = BlendColor(body, SampledButtonFace, 50, 100);
    XPHotBlendColor = BlendColor(top, XPPanelColor, 50, 100);
    XPColorsSampled = true;
  }
}

void NoteTabStripBottom(int bottom) {
  // The value only falls: from 24, a bottom of 20 gives 20 and a later 22 changes nothing.
  if (bottom > 0 && bottom < XPTabStripHeight) XPTabStripHeight = bottom;
}
