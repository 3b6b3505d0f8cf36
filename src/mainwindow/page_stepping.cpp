#include "mainwindow/page_stepping.h"

#include <algorithm>

namespace {

PageSlot slotAt(const PageSlots& slots, int index) {
  if (index < 0 || index >= slots.Count || !slots.At) return PageSlot::Empty;
  return slots.At(index);
}

// The cap, then a position without a usable page becomes a new page.
PageStepResult settle(int page, bool pastEnd, const PageSlots& slots) {
  page = std::min(page, MaxPageNumber);
  if (slotAt(slots, page) != PageSlot::Live) page = slots.Count;
  return {page, pastEnd};
}

} // namespace

PageStepResult goToPageNumber(int typed, int shown, const PageSlots& slots) {
  const int value = std::max(typed, 0);
  if (value >= slots.Count) return settle(value, true, slots);
  // The step of the author's move; a move of 0 has nowhere to go, and no
  // slot lies below 0.
  const long long step = static_cast<long long>(value) - shown;
  int page = value;
  while (step != 0 && page != 0 && slotAt(slots, page) == PageSlot::Deleted) {
    const long long next = page + step;
    if (next < 0 || next >= slots.Count) break;
    page = static_cast<int>(next);
  }
  return settle(page, false, slots);
}

PageStepResult stepPage(int boxValue, int step, const PageSlots& slots) {
  const long long asked = static_cast<long long>(boxValue) + step;
  if (asked >= slots.Count) return settle(static_cast<int>(std::min<long long>(asked, MaxPageNumber)), true, slots);
  if (asked < 0) return settle(0, false, slots);
  int page = static_cast<int>(asked);
  while (step != 0 && page != 0 && page < MaxPageNumber && slotAt(slots, page) == PageSlot::Deleted) {
    const long long next = static_cast<long long>(page) + step;
    if (next < 0 || next >= slots.Count) break;
    page = static_cast<int>(next);
  }
  return settle(page, false, slots);
}
