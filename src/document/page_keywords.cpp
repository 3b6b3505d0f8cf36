/*
 * Reads and edits the keyword slots in a page's record. Look-ups work on a snapshot taken by
 * pageKeywordSlots, while changes go straight to the record, one slot at a time. Nothing here
 * closes up gaps, so a freed slot stays in place until a later add fills it.
 * removeKeywordEverywhere applies the single-page removal to the document's pages first and then
 * to the given instances.
 */
#include "document/page_keywords.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"

#include <algorithm>

namespace {

constexpr int slotOffset(int slot) { return rec::page::Keywords + 4 * slot; }
static_assert(PageKeywordSlotCount == rec::page::KeywordCount);

} // namespace

PageKeywordSlots pageKeywordSlots(const TAEHoggetto& page) {
  PageKeywordSlots held{};
  for (int slot = 0; slot < PageKeywordSlotCount; ++slot)
    held[static_cast<std::size_t>(slot)] = page.Record().i32(slotOffset(slot));
  return held;
}

bool pageHasKeyword(const TAEHoggetto& page, int keyword) {
  // -1 marks a free slot, so a negative index let through here could match one.
  if (keyword < 0) return false;
  const PageKeywordSlots held = pageKeywordSlots(page);
  return std::find(held.begin(), held.end(), keyword) != held.end();
}

std::vector<std::pair<int, TAEHoggetto*>> pageKeywords(const TAEHoggetto& page, const TAEHset& document) {
  std::vector<std::pair<int, TAEHoggetto*>> found;
  const PageKeywordSlots held = pageKeywordSlots(page);
  for (int slot = 0; slot < PageKeywordSlotCount; ++slot) {
    const std::int32_t index = held[static_cast<std::size_t>(slot)];
    if (index < 0) continue;
    TAEHoggetto* keyword = aeh::ObjectAt(document, KeywordKind, index);
    if (keyword && !keyword->IsDeleted()) found.emplace_back(slot, keyword);
  }
  return found;
}

KeywordAdd addPageKeyword(TAEHoggetto& page, int keyword) {
  if (keyword < 0) return KeywordAdd::NoKeyword;
  const PageKeywordSlots held = pageKeywordSlots(page);
  // Tested before looking for room, so a full page that already holds the keyword answers
  // AlreadyThere, not PageFull.
  if (std::find(held.begin(), held.end(), keyword) != held.end()) return KeywordAdd::AlreadyThere;
  const auto free = std::find(held.begin(), held.end(), -1);
  if (free == held.end()) return KeywordAdd::PageFull;
  // The distance from the start is the slot number: with slots 7, -1, 9 the keyword goes into slot
  // 1.
  page.Record().setI32(slotOffset(static_cast<int>(free - held.begin())), keyword);
  return KeywordAdd::Added;
}

int clearPageKeywordSlots(TAEHoggetto& page, std::span<const int> held) {
  int cleared = 0;
  for (const int slot : held) {
    if (slot < 0 || slot >= PageKeywordSlotCount) continue;
    // Read from the record, not from a snapshot, so a slot named twice counts once: 3, 3, 25 with
    // slot 3 filled gives 1.
    if (page.Record().i32(slotOffset(slot)) == -1) continue;
    page.Record().setI32(slotOffset(slot), -1);
    ++cleared;
  }
  return cleared;
}

int removePageKeyword(TAEHoggetto& page, int keyword) {
  int cleared = 0;
  if (keyword < 0) return cleared;
  const PageKeywordSlots held = pageKeywordSlots(page);
  for (int slot = 0; slot < PageKeywordSlotCount; ++slot) {
    if (held[static_cast<std::size_t>(slot)] != keyword) continue;
    page.Record().setI32(slotOffset(slot), -1);
    ++cleared;
  }
  return cleared;
}

KeywordRemoval removeKeywordEverywhere(TAEHset& document, int keyword, std::span<TAEHoggetto* const> instances) {
  KeywordRemoval removal;
  const int pageKind = KindOrdinal(TOggettiHel::testoHtml);
  for (int index = 0; index < aeh::KindCount(document, pageKind); ++index) {
    TAEHoggetto* page = aeh::ObjectAt(document, pageKind, index);
    if (!page || page->IsDeleted() || !pageHasKeyword(*page, keyword)) continue;
    removePageKeyword(*page, keyword);
    ++removal.Pages;
  }
  for (TAEHoggetto* instance : instances) {
    // An instance that is itself a live page of the document lost the keyword in the loop above,
    // so this returns 0 for it.
    if (instance && removePageKeyword(*instance, keyword) > 0) ++removal.Instances;
  }
  return removal;
}
