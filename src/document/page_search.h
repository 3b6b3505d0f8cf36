#pragma once
// The plain rules of the find and replace window, kept apart from its widgets:
// how the four word boxes close up, which page the search in the following
// pages tries next, which pages carry a keyword, and the loops that replace
// every occurrence in a page and that walk the items of a snippet host.
// Each loop is bound so that a search or replacement always ends.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class TAEHoggetto;
class TAEHset;

// The word boxes of the word tab: the word and its companion, the alternative
// and its companion.
struct SearchTerms {
  std::string Word, WordAnd, OrWord, OrAnd;
  bool operator==(const SearchTerms&) const = default;
};

// The boxes closed up: an empty alternative takes its companion, an empty
// word takes its companion, and when the first pair is empty the alternative
// pair moves into its place.
SearchTerms CloseUpSearchTerms(SearchTerms terms);

// The first page after shownPage (every slot when shownPage is below 0), in
// slot order up to the last slot, that matches the terms by
// TAEHoggetto::MatchSearch; empty slots and deleted pages are skipped. found
// is the term that matched. -1 when no following page matches.
int FindNextMatchingPage(const TAEHset& document, int shownPage, const SearchTerms& terms, int options,
                         std::string& found);

// True when one of the page's 20 keyword slots holds the keyword's index.
bool PageHasKeyword(const TAEHoggetto& page, int keywordIndex);

// --- replacing every occurrence in a page -------------------------------------------------------

// Where a search selected an occurrence: the text box (only compared), the
// paragraph and the character it starts at.
struct FoundPlace {
  const void* Box = nullptr;
  int Paragraph = 0;
  int Character = 0;
};

enum class ReplaceAnswer { Yes, No, Cancel };

struct ReplaceLoopSteps {
  // Selects the next occurrence after the selection; nothing when none.
  std::function<std::optional<FoundPlace>()> FindNext;
  // The confirmation; empty: every occurrence is replaced.
  std::function<ReplaceAnswer()> Ask;
  // Replaces the selected occurrence (the caret ends after the new text).
  std::function<void()> Replace;
  // The replacement is empty: a replaced occurrence is removed, and the next
  // one may start where it stood.
  bool RemovesText = false;
};

enum class ReplaceEnd { NothingMore, Cancelled };

struct ReplaceLoopResult {
  ReplaceEnd End = ReplaceEnd::NothingMore;
  int Replaced = 0;
};

// Replaces occurrence after occurrence until none is found or the author
// cancels. Each search goes on after the text just handled, so a
// replacement that contains the searched text is not searched again; a
// search that selects a place of the same box that is not beyond the place
// found before (it went back or stood still) ends the loop as well, unless
// that occurrence was removed: then the text closed up and the next one may
// stand at the same place (each removal shortens the text, so this ends).
ReplaceLoopResult RunReplaceLoop(const ReplaceLoopSteps& steps);

// --- the items of a snippet host ------------------------------------------------------------------

struct SnippetSearchSteps {
  // The panel's editor shows an item.
  std::function<bool()> ShowsItem;
  // Finds the next occurrence in the item shown.
  std::function<bool()> FindInItem;
  // Asks the host for its next item; true when it has none (Stop). Empty:
  // the host has no next-item event.
  std::function<bool()> NextItem;
  // Who the item shown is; empty when the host cannot say.
  std::function<std::optional<std::int64_t>()> ItemId;
  // Runs pending events after each request to the host.
  std::function<void()> ProcessEvents;
};

// The search through the host's items: from the item shown (the first item
// when none is shown) until one holds a further occurrence (true) or the
// host sets Stop (false). An error in one round is ignored and the next
// round starts. A host that never moves on cannot hold the search: it ends
// when an item the search has already been through comes back, or after two
// rounds in a row that failed with an error.
bool RunSnippetSearch(const SnippetSearchSteps& steps);
