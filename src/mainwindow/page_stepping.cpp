/*
 * Turns a requested page number into the index to show. Both entry points compute in 64 bits,
 * repeat one step while they stand on a deleted slot, and hand the outcome to settle, which alone
 * chooses between an existing page and a new one. The search may therefore stop on a deleted slot.
 */
#include "mainwindow/page_stepping.h"

#include <algorithm>

namespace {

PageSlot slotAt(const PageSlots& pageSlots, int index) {
  if (index < 0 || index >= pageSlots.Count || !pageSlots.At) return PageSlot::Empty;
  return pageSlots.At(index);
}

// The cap, then a position without a usable page becomes a new page.
PageStepResult settle(int page, bool pastEnd, const PageSlots& pageSlots) {
  page = std::min(page, MaxPageNumber);
  if (slotAt(pageSlots, page) != PageSlot::Live) page = pageSlots.Count;
  return {page, pastEnd};
}

} // namespace

PageStepResult goToPageNumber(int typed, int shown, const PageSlots& pageSlots) {
  const int value = std::max(typed, 0);
  if (value >= pageSlots.Count) return settle(value, true, pageSlots);
  // The step of the author's move; a move of 0 has nowhere to go, and no
  // slot lies below 0.
  const long long step = static_cast<long long>(value) - shown;
  int page = value;
  // With page 2 shown and 5 typed the step is 3: a deleted slot 5 makes the search try 8, and if
  // Count is 8 it stops on 5. settle then returns 8, a new page, with PastEnd still false.
  while (step != 0 && page != 0 && slotAt(pageSlots, page) == PageSlot::Deleted) {
    const long long next = page + step;
    if (next < 0 || next >= pageSlots.Count) break;
    page = static_cast<int>(next);
  }
  return settle(page, false, pageSlots);
}

PageStepResult stepPage(int boxValue, int step, const PageSlots& pageSlots) {
  const long long asked = static_cast<long long>(boxValue) + step;
  if (asked >= pageSlots.Count) return settle(static_cast<int>(std::min<long long>(asked, MaxPageNumber)), true, pageSlots);
  if (asked < 0) return settle(0, false, pageSlots);
  int page = static_cast<int>(asked);
  while (step != 0 && page != 0 && page < MaxPageNumber && slotAt(pageSlots, page) == PageSlot::Deleted) {
    const long long next = static_cast<long long>(page) + step;
    if (next < 0 || next >= pageSlots.Count) break;
    page = static_cast<int>(next);
  }
  return settle(page, false, pageSlots);
}
