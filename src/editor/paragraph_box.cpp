#include "editor/paragraph_box.h"

#include <cstdio>

void ParagraphBox::WriteObjectMarkup(TAEHoggetto& object, QIODevice& stream, int mode, bool inRange) {
  (void)mode;
  (void)inRange;
  char marker[16];
  std::snprintf(marker, sizeof marker, "<$FF%06x>", static_cast<unsigned>(object.VisualIndex()) & 0xFFFFFFu);
  stream.write(marker, 11);
}
