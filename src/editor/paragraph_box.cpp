#include "editor/paragraph_box.h"

#include "foundation/markup_tags.h"

void ParagraphBox::WriteObjectMarkup(TAEHoggetto& object, QIODevice& stream, int mode, bool inRange) {
  (void)mode;
  (void)inRange;
  const std::string marker = EmbeddedObjectMarker(object.VisualIndex());
  stream.write(marker.data(), static_cast<qint64>(marker.size()));
}
