#pragma once
// A plain font description without a device font: what the text engine and the
// converters pass around. The character and paragraph styles keep the script
// position in Charset when they assign to or from it.

#include "foundation/text_utils.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>

class TMyFont {
 public:
  QString Name;
  FontStyles Style;
  std::int32_t Color = 0;  // red in the low byte
  std::int32_t Size = 10;  // points
  std::uint8_t Charset = 0;

  // To another description: all five fields.
  void AssignTo(TMyFont& target) const { target = *this; }
  // To a device font: name, size (points at 96 pixels per inch), style and,
  // when asked for, the colour; never the character set.
  void AssignTo(QFont& font, QColor* color = nullptr) const;

  bool operator==(const TMyFont&) const = default;
};
