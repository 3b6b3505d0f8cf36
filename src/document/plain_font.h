#pragma once
// A plain font description without a device font: what the text engine and the
// converters pass around. The character and paragraph styles keep the script
// position in Charset when they assign to or from it.

#include "foundation/text_utils.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>

// The largest size a font is measured and drawn at, in points. Markup may name
// any size, but widths summed over a line must stay numbers.
constexpr int LargestFontSize = 1638;

// The pixel size a font of that many points is drawn at: 96 pixels per inch,
// the size held within 1..LargestFontSize points. Every device font of the
// programs takes its size from here.
int DevicePixelSize(int points);

// The device font of a face, a size in points and the four style bits: the
// pixel size of DevicePixelSize, kerning on, full hinting (whole-pixel
// advances). The one builder of the programs' fonts: text is measured and
// drawn in it (editor/device_font.h), and a font description on its way to a
// device gets it too, so that what the font box or a printer shows is what
// the page measured.
QFont DeviceFont(const QString& face, int points, int styleBits);

class TMyFont {
 public:
  QString Name;
  FontStyles Style;
  std::int32_t Color = 0;  // red in the low byte
  std::int32_t Size = 10;  // points
  std::uint8_t Charset = 0;

  // To another description: all five fields.
  void AssignTo(TMyFont& target) const { target = *this; }
  // To a device font: the one DeviceFont of name, size and style over what
  // else the font says (never the character set), and, when asked for, the
  // colour.
  void AssignTo(QFont& font, QColor* color = nullptr) const;

  bool operator==(const TMyFont&) const = default;
};
