// The walks over a paragraph's embedded objects that fragments, forms and
// table backgrounds need.

#include "editor/paragraph.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "foundation/little_endian.h"

#include <algorithm>

// Gathers what a paragraph or table refers to: embedded objects, background pictures, link targets
// and element names. The two paragraph walks go character by character, and at a table they call
// themselves on each cell's paragraph, so nested tables are covered too. All results are appended
// to lists the caller owns and that are not cleared here, which lets the recursion share them and
// drop repeats across cells.
std::vector<TAEHoggetto*> TableModelBackgroundPictures(const TAEHoggetto& table) {
  std::vector<TAEHoggetto*> pictures;
  if (TAEHoggetto* own = table.AuxObject()) pictures.push_back(own);
  TAEHset* doc = table.Document();
  if (!doc) return pictures;
  // The content block holds one int32 per cell, a picture among other codes.
  const QByteArray content = table.ContentBytes();
  ByteReader cells(content);
  for (ObjectRef code = NoRef; cells.i32(code);) {
    TAEHoggetto* picture = aeh::ObjectByRef(*doc, PictureFieldRef(RefHolds::TablePicture, code));
    // Codes that resolve to no object are skipped, and a picture shared by several cells, or equal
    // to the table's own, is listed once.
    if (picture && std::find(pictures.begin(), pictures.end(), picture) == pictures.end()) pictures.push_back(picture);
  }
  return pictures;
}

namespace {

template <typename T>
void addOnce(std::vector<T*>& list, T* item) {
  if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

} // namespace

void TAEHparag::CollectFragmentObjects(std::vector<TAEHoggetto*>& objects, std::vector<TAEHoggetto*>& pictures,
                                       std::vector<TAEHoggetto*>& targets, int end, int start) const {
  // Both text and records bound the walk, the last record not counting as a character: 5
  // characters with 4 records give min(5, 3) = 3.
  const int length = std::min(static_cast<int>(Text.size()), RecordCount() - 1);
  if (end < 0 || end > length) end = length;
  TAEHtesto* page = Box ? Box->PageInstance() : nullptr;
  for (int i = std::max(0, start); i < end; ++i) {
    const ObjectRef link = Link(i);
    // Links are read before the object test, since plain characters carry them too.
    if (link != NoRef && RefKind(link) == LocalKindByte && page) addOnce(targets, page->ObjectByRef(link));
    TAEHoggetto* object = ObjectAt(i);
    if (!object) continue;
    objects.push_back(object);
    if (object->Kind() != TOggettiHel::tabellaHtml || !Box) continue;
    for (TAEHoggetto* picture : Box->TableBackgroundPictures(*object)) addOnce(pictures, picture);
    for (TAEHparag* cell : Box->TableCellParagraphs(*object)) {
      // Cells are taken whole (-1, 0), whatever range the outer call had.
      if (cell) cell->CollectFragmentObjects(objects, pictures, targets, -1, 0);
    }
  }
}

void TAEHparag::CollectElementNames(std::vector<std::pair<std::string, TAEHoggetto*>>& names) const {
  // Compares objects, not names, so two objects may share a name.
  auto listed = [&](const TAEHoggetto* object) {
    return std::any_of(names.begin(), names.end(), [&](const auto& entry) { return entry.second == object; });
  };
  const int length = std::min(static_cast<int>(Text.size()), RecordCount() - 1);
  for (int i = 0; i < length; ++i) {
    TAEHoggetto* object = ObjectAt(i);
    if (!object) continue;
    if (object->Kind() == TOggettiHel::tabellaHtml) {
      if (Box) {
        for (TAEHparag* cell : Box->TableCellParagraphs(*object)) {
          if (cell) cell->CollectElementNames(names);
        }
      }
      // A table adds its cells' names but none of its own.
      continue;
    }
    std::string name = object->HtmlElementName();
    if (object->Kind() == TOggettiHel::multiMedia) {
      name = object->GetAttribute("name");
      // An unnamed one with visual index 3 becomes "mm3".
      if (name.empty()) name = "mm" + std::to_string(object->VisualIndex());
    }
    if (!name.empty()) names.emplace_back(name, object);
  }
  // Page-local link targets, in text order.
  TAEHtesto* page = Box ? Box->PageInstance() : nullptr;
  if (!page) return;
  for (int i = 0; i < length; ++i) {
    const ObjectRef link = Link(i);
    if (link == NoRef || RefKind(link) != LocalKindByte) continue;
    TAEHoggetto* target = page->ObjectByRef(link);
    // Neighbouring characters of one link give the same target, which is added once.
    if (!target || listed(target)) continue;
    const std::string name = target->GetName();
    if (!name.empty()) names.emplace_back(name, target);
  }
}
