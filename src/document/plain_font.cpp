#include "document/plain_font.h"

#include "foundation/color_value.h"

#include <QtMath>
#include <algorithm>

int DevicePixelSize(int points) { return qRound(std::clamp(points, 1, LargestFontSize) * 96.0 / 72.0); }

QFont DeviceFont(const QString& face, int points, int styleBits) {
  QFont f(face);
  f.setPixelSize(DevicePixelSize(points));
  f.setBold(styleBits & static_cast<int>(FontStyle::Bold));
  f.setItalic(styleBits & static_cast<int>(FontStyle::Italic));
  f.setUnderline(styleBits & static_cast<int>(FontStyle::Underline));
  f.setStrikeOut(styleBits & static_cast<int>(FontStyle::StrikeOut));
  f.setKerning(true);
  // Layout keeps whole-pixel advances and places every glyph at them. Fully
  // hinted, the font measures in whole pixels and its glyphs are fitted to
  // them, so what is measured is what is drawn; unhinted, each advance would
  // be rounded on its own and letters and blanks would stand unevenly.
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

void TMyFont::AssignTo(QFont& font, QColor* color) const {
  font = DeviceFont(Name, Size, StyleToBits(Style)).resolve(font);
  if (color) {
    *color = QColorOf(static_cast<std::uint32_t>(Color));
  }
}
