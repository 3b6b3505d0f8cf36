#pragma once
// Where the page number box and the page +1 / page -1 commands go: from the
// number asked for (typed, stepped by the box's buttons, or the box's number
// plus one step) to the page the editor shows, over the document's page
// slots. A slot past the last one, or one without a page object, gives a new
// page at the first index past the slots; deleted pages are skipped in the
// direction of the move.

#include <functional>

// What a page slot of the document holds.
enum class PageSlot {
  Live,     // a page
  Deleted,  // a page marked deleted
  Empty,    // no page object
};

struct PageSlots {
  // The number of page slots (N); a new page goes to index N.
  int Count = 0;
  // The slot at an index from 0 to Count - 1.
  std::function<PageSlot(int index)> At;
};

struct PageStepResult {
  // The page index to show (Count for a new page).
  int Page = 0;
  // The number asked for lies past the last slot: the box turns red.
  bool PastEnd = false;
};

// Page numbers never go beyond this.
inline constexpr int MaxPageNumber = 260000;

// The box's number (negative or unreadable already 0) with the page shown:
// the move is the difference, and deleted slots are skipped by that same
// step. A search that cannot move on (a step of 0, a step below 0 or past the
// last slot, or page 0 reached) and still stands on a deleted page gives a
// new page: a deleted page is never shown.
PageStepResult goToPageNumber(int typed, int shown, const PageSlots& pageSlots);

// The box's number plus step (+1 or -1): below 0 is page 0; deleted slots are
// skipped by the step while the next slot lies before the last one, and a
// search that ends on a deleted page gives a new page, as above.
PageStepResult stepPage(int boxValue, int step, const PageSlots& pageSlots);
