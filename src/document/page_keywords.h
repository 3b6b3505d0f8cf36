#pragma once
// The keyword slots of a page: 20 int32 indexes of keyword objects (kind 4)
// at record offset 105, -1 for a free slot. A slot may name a keyword that is
// gone; the lists show only slots whose keyword exists.
//
// A page shown in the editor is edited through its page instance, a copy of
// the page whose record carries its own slots: the commit writes that record
// over the document's page. Whatever changes the slots of every page must
// therefore change the shown instances as well, or their commit brings the
// old slots back.

#include "document/object_kinds.h"

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class TAEHoggetto;
class TAEHset;

constexpr int PageKeywordSlotCount = 20;
using PageKeywordSlots = std::array<std::int32_t, PageKeywordSlotCount>;

PageKeywordSlots pageKeywordSlots(const TAEHoggetto& page);
bool pageHasKeyword(const TAEHoggetto& page, int keyword);

// The slots whose keyword object exists (live, in the page's document), in
// slot order: slot number and keyword.
std::vector<std::pair<int, TAEHoggetto*>> pageKeywords(const TAEHoggetto& page, const TAEHset& document);

enum class KeywordAdd { Added, AlreadyThere, PageFull, NoKeyword };
// The keyword takes the first free slot, unless the page holds it already or
// has no free slot left; then nothing changes. A negative index names no
// keyword and changes nothing either.
KeywordAdd addPageKeyword(TAEHoggetto& page, int keyword);

// The slots named are freed (numbers outside 0..19 are ignored); the number
// of slots that held something.
int clearPageKeywordSlots(TAEHoggetto& page, std::span<const int> held);

// Every slot that holds the keyword is freed; the number freed (0 for a
// negative index, which names no keyword).
int removePageKeyword(TAEHoggetto& page, int keyword);

// The keyword leaves every live page of the document and every page instance
// given (the pages the editor shows, whose commit writes their slots back).
// The number of pages changed among the document's pages and among the
// instances (an instance that is itself the document's page counts once).
struct KeywordRemoval {
  int Pages = 0;
  int Instances = 0;
};
KeywordRemoval removeKeywordEverywhere(TAEHset& document, int keyword, std::span<TAEHoggetto* const> instances);
