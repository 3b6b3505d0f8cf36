/*
 * Reads and writes the block of paragraphs in front of a page's own text that hold its free-placed
 * objects. Reading compares the bytes at the cursor without consuming them, then lets a temporary
 * paragraph parse the whole match and hand over its first object. Writing emits the same head
 * followed by the object's markup.
 */
#include "editor/free_objects.h"

#include "editor/paragraph.h"

#include <algorithm>
#include <cstring>

namespace {
// sizeof counts the literal's closing 0, which is not in the stream: 11 - 1 = 10 bytes.
constexpr qint64 HeadLength = sizeof(FreeObjectHead) - 1;
} // namespace

void ReadFreeObjectParagraphs(QBuffer& stream, ParagraphBox& box, std::vector<TAEHoggetto*>& objects) {
  while (stream.size() - stream.pos() > HeadLength) {
    const QByteArray& data = stream.data();
    if (std::memcmp(data.constData() + stream.pos(), FreeObjectHead, HeadLength) != 0) break;
    const qint64 before = stream.pos();
    TAEHparag paragraph(&box);
    paragraph.ReadMarkup(stream, 0);
    if (!paragraph.Objects().empty()) {
      TAEHoggetto* object = paragraph.Objects().front();
      if (object && std::find(objects.begin(), objects.end(), object) == objects.end()) objects.push_back(object);
    }
    // The objects stay on the page: the paragraph that read them must not
    // take their views with it.
    paragraph.ClearObjects();
    // A read that did not advance would meet the same head again and loop forever.
    if (stream.pos() <= before) break;
  }
}

void WriteFreeObjectParagraphs(QIODevice& stream, const std::vector<TAEHoggetto*>& objects) {
  for (const TAEHoggetto* object : objects) {
    if (!object) continue;
    stream.write(FreeObjectHead, HeadLength);
    object->WriteMarkup(stream, 0, true);
  }
}
