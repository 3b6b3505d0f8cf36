/*
 * Searches pages and host items and drives replacements through callbacks, keeping no state
 * between calls. FindNextMatchingPage yields one page per call, and passing its slot back as
 * shownPage continues the search. The two loops run to their end in one call and watch for lack of
 * progress: RunReplaceLoop compares each place with the one before, and RunSnippetSearch remembers
 * the item ids it has seen. Fixed limits back up both checks.
 */
#include "document/page_search.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/object_kinds.h"
#include "document/record_layout.h"
#include "foundation/absorbed_failure.h"

#include <set>
#include <utility>

SearchTerms CloseUpSearchTerms(SearchTerms terms) {
  // Each pair leads with its non-empty term before an empty first pair takes
  // the alternative one, so that a lone companion is still looked for.
  if (terms.OrWord.empty() && !terms.OrAnd.empty()) std::swap(terms.OrWord, terms.OrAnd);
  if (terms.Word.empty() && !terms.WordAnd.empty()) std::swap(terms.Word, terms.WordAnd);
  // With only OrAnd filled, say "x", the first swap moved it to OrWord and this one moves it to
  // Word, so a single term ends up there from whichever box it came.
  if (terms.Word.empty() && terms.WordAnd.empty()) {
    std::swap(terms.Word, terms.OrWord);
    std::swap(terms.WordAnd, terms.OrAnd);
  }
  return terms;
}

int FindNextMatchingPage(const TAEHset& document, int shownPage, const SearchTerms& terms, int options,
                         std::string& found) {
  // An empty found is what tells a miss from a match below, so text left over from an earlier call
  // must not reach that test.
  found.clear();
  const int pageKind = static_cast<int>(TOggettiHel::testoHtml);
  const int count = aeh::KindCount(document, pageKind);
  for (int slot = shownPage < 0 ? 0 : shownPage + 1; slot < count; ++slot) {
    TAEHoggetto* page = aeh::ObjectAt(document, pageKind, slot);
    if (!page || page->IsDeleted()) continue;
    page->MatchSearch(terms.Word, terms.WordAnd, found, options, terms.OrAnd, terms.OrWord);
    if (!found.empty()) return slot;
  }
  return -1;
}

bool PageHasKeyword(const TAEHoggetto& page, int keywordIndex) {
  for (int slot = 0; slot < rec::page::KeywordCount; ++slot)
    if (page.Record().i32(rec::page::Keywords + 4 * slot) == keywordIndex) return true;
  return false;
}

namespace {

// After a removal at character 5 the next occurrence may start at 5 again; otherwise it must start
// at 6 or later in that paragraph. Places in different boxes have no order, so a change of box
// counts as progress.
bool beyond(const FoundPlace& place, const FoundPlace& before, bool removed) {
  if (place.Box != before.Box) return true;
  if (place.Paragraph != before.Paragraph) return place.Paragraph > before.Paragraph;
  return removed ? place.Character >= before.Character : place.Character > before.Character;
}

} // namespace

ReplaceLoopResult RunReplaceLoop(const ReplaceLoopSteps& steps) {
  ReplaceLoopResult result;
  // The last guard, for a removal that does not shorten the text: no page
  // holds this many occurrences one after the other.
  constexpr int MaxRemovalsInPlace = 1000000;
  std::optional<FoundPlace> before;
  bool removed = false;  // the occurrence found before was removed
  int inPlace = 0;
  while (std::optional<FoundPlace> place = steps.FindNext()) {
    if (before && !beyond(*place, *before, removed)) break;
    const bool samePlace = before && place->Box == before->Box && place->Paragraph == before->Paragraph &&
                           place->Character == before->Character;
    // Only removals can raise this, since beyond() ends the loop on any other standstill. Removing
    // each "a" from "aaa" at character 0 gives 0, 1, 2.
    inPlace = samePlace ? inPlace + 1 : 0;
    if (inPlace > MaxRemovalsInPlace) break;
    before = place;
    removed = false;
    const ReplaceAnswer answer = steps.Ask ? steps.Ask() : ReplaceAnswer::Yes;
    if (answer == ReplaceAnswer::Cancel) {
      result.End = ReplaceEnd::Cancelled;
      return result;
    }
    if (answer == ReplaceAnswer::Yes) {
      steps.Replace();
      ++result.Replaced;
      removed = steps.RemovesText;
    }
  }
  result.End = ReplaceEnd::NothingMore;
  return result;
}

bool RunSnippetSearch(const SnippetSearchSteps& steps) {
  // The last guard, for a host that neither names its items nor fails: no
  // author's album holds this many snippets.
  constexpr int MaxRounds = 100000;
  // Only ever sets failed to true, so an error from the find step of the same round is kept. A
  // host that throws is not taken to have stopped.
  auto askHost = [&steps](bool& failed) {
    bool stop = true;
    try {
      stop = steps.NextItem();
    } catch (...) {
      failed = true;
      stop = false;
    }
    if (steps.ProcessEvents) steps.ProcessEvents();
    return stop;
  };
  auto currentId = [&steps]() -> std::optional<std::int64_t> {
    if (!steps.ItemId) return std::nullopt;
    try {
      return steps.ItemId();
    } catch (...) {
      absorbFailure("an item whose place cannot be read is not counted as seen");
      return std::nullopt;
    }
  };
  if (steps.NextItem && !steps.ShowsItem()) {
    bool failed = false;
    if (askHost(failed)) return false;
  }
  std::set<std::int64_t> seen;
  int failedInRow = 0;
  for (int round = 0; round < MaxRounds; ++round) {
    bool failed = false;
    try {
      if (steps.ShowsItem() && steps.FindInItem()) return true;
    } catch (...) {
      failed = true;
    }
    if (!steps.NextItem) return false;
    // Noted before the host is asked, because the request may change the item shown. With items 5,
    // 6, 5 the search ends when 5 comes back, before searching it again.
    if (const std::optional<std::int64_t> id = currentId()) seen.insert(*id);
    if (askHost(failed)) return false;
    if (const std::optional<std::int64_t> id = currentId(); id && seen.count(*id)) return false;
    // A round without an error resets the count: fail, good, fail goes on, while fail, fail ends
    // the search.
    failedInRow = failed ? failedInRow + 1 : 0;
    if (failedInRow >= 2) return false;
  }
  return false;
}
