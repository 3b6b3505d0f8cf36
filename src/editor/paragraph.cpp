/*
 * Resolves what a paragraph's character records point at: link runs, embedded objects, and the
 * font a run is drawn in. The collecting methods call themselves on the cells of embedded tables,
 * which the box supplies. Without a box, the code page falls back to the default and Invalidate
 * does nothing.
 */
#include "editor/paragraph.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/device_font.h"
#include "foundation/text_utils.h"
#include "platform/code_page.h"

#include <algorithm>

TAEHparag::TAEHparag(ParagraphBox* box) : Box(box) {}

TAEHparag::~TAEHparag() {
  // The count takes in the end record, which can start a run font too: three characters make four
  // records.
  releaseRunFonts(0, RecordCount());
  // The views shown in the paragraph go with it; the objects stay with their
  // owners (the page instance, or the document).
  for (TAEHoggetto* object : Objects()) {
    if (object) object->FreeView();
  }
}

int TAEHparag::CodePage() const {
  TAEHset* doc = Box ? Box->Document() : nullptr;
  return doc ? aeh::CodePage(*doc) : platform::DefaultCodePage;
}

bool TAEHparag::HasObjectAt(int index) const { return Object(index) >= 0; }

ObjectRef TAEHparag::LinkRunAt(int index, int& first, int& next) const {
  first = next = index;
  const int count = RecordCount();
  if (index < 0 || index >= count) return NoRef;
  int runNext = count;
  links_.runAt(index, count, first, runNext);
  // The run ends at the end record at the latest.
  next = std::max(index + 1, std::min(runNext, count - 1));
  return links_.at(index);
}

TAEHoggetto* TAEHparag::LeadingTable() const {
  if (Text.empty() || Text[0] != ' ') return nullptr;
  TAEHoggetto* object = ObjectAt(0);
  return object && object->Kind() == TOggettiHel::tabellaHtml ? object : nullptr;
}

void TAEHparag::CollectObjectRefs(std::vector<int>& list, int start, int end) const {
  // Text set by hand can be longer than its records until the next layout, so the shorter of the
  // two bounds the walk.
  const int length = std::min(static_cast<int>(Text.size()), RecordCount() - 1);
  if (end < 0 || end > length) end = length;
  for (int i = std::max(0, start); i < end; ++i) {
    TAEHoggetto* object = ObjectAt(i);
    if (!object) continue;
    list.push_back(object->VisualIndex());
    if (object->Kind() == TOggettiHel::tabellaHtml && Box) {
      for (TAEHparag* cell : Box->TableCellParagraphs(*object)) cell->CollectObjectRefs(list, 0, -1);
    }
  }
}

void TAEHparag::RemoveObjectRefs(std::vector<int>& list) const {
  std::vector<int> mine;
  CollectObjectRefs(mine, 0, -1);
  for (int index : mine) list.erase(std::remove(list.begin(), list.end(), index), list.end());
}

void TAEHparag::CollectStyles(std::vector<const TAEHoggetto*>& list) const {
  if (Style->BaseStyle && std::find(list.begin(), list.end(), Style->BaseStyle) == list.end())
    list.push_back(Style->BaseStyle);
  if (TAEHoggetto* table = LeadingTable(); table && Box) {
    for (TAEHparag* cell : Box->TableCellParagraphs(*table)) cell->CollectStyles(list);
  }
}

void TAEHparag::Invalidate() {
  // Top 10 and Bottom 29 give a height of 21, one row more than the paragraph's 20. A LayoutWidth
  // of 0 still gives a rectangle one pixel wide.
  if (Box) Box->Invalidate(QRect(0, Top(), std::max(1, LayoutWidth), Bottom() + 1 - Top() + 1));
}

CharacterFont TAEHparag::fontOfRun(const TAEHFontStyle* run, bool inLink) const {
  std::string name = run ? run->GetFontName() : Style->GetFontName();
  int size = run ? run->GetSize() : Style->GetSize();
  int bits = run ? run->GetFontStyle() : Style->GetFontStyle();
  std::int32_t color = run ? run->GetColor() : Style->GetColor();
  const int script = run ? run->GetScriptPosition() : Style->GetScriptPosition();
  if (inLink) {
    // Run bits 1 and link bits 5 give 4. The font name and the script position stay the run's.
    bits = DiffStyleBits(bits, Style->GetLinkStyle());
    color = Style->GetLinkColor();
    // -1 is "no link size"; 0 and below are no font size either, and keep the
    // run's size as -1 does.
    if (const int linkSize = Style->GetLinkSize(); linkSize > 0) size = linkSize;
  }
  return {measureFontOf(name, size, bits, CodePage(), Box), color, script};
}
