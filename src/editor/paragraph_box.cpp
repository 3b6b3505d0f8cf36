/*
 * Holds two role defaults: an object is written as the marker built from its visual index,
 * whatever the mode or range, and a stored colour number is turned into a QColor for painting.
 */
#include "editor/paragraph_box.h"

#include "foundation/color_value.h"
#include "foundation/markup_tags.h"

#include <QGuiApplication>
#include <QPalette>

void ParagraphObjects::WriteObjectMarkup(TAEHoggetto& object, QIODevice& stream, int mode, bool inRange) {
  (void)mode;
  (void)inRange;
  const std::string marker = EmbeddedObjectMarker(object.VisualIndex());
  stream.write(marker.data(), static_cast<qint64>(marker.size()));
}

QColor ParagraphPainting::ColorOf(std::int32_t value) const {
  const auto color = static_cast<std::uint32_t>(value);
  if (IsSystemColor(color)) return QColorOf(color, QGuiApplication::palette());
  return value < 0 ? QColor(Qt::black) : QColorOf(color);
}
