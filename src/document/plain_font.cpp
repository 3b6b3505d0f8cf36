#include "document/plain_font.h"

#include "foundation/color_value.h"

#include <QtMath>
#include <algorithm>

int DevicePixelSize(int points) { return qRound(std::clamp(points, 1, LargestFontSize) * 96.0 / 72.0); }

void TMyFont::AssignTo(QFont& font, QColor* color) const {
  font.setFamily(Name);
  font.setPixelSize(DevicePixelSize(Size));
  font.setBold(Style.testFlag(FontStyle::Bold));
  font.setItalic(Style.testFlag(FontStyle::Italic));
  font.setUnderline(Style.testFlag(FontStyle::Underline));
  font.setStrikeOut(Style.testFlag(FontStyle::StrikeOut));
  if (color) {
    *color = QColorOf(static_cast<std::uint32_t>(Color));
  }
}
