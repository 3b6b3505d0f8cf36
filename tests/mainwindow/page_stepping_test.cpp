// Where the page number box and page +1 / page -1 go over the page slots of
// a document: past the end, below 0, over deleted pages and empty slots.

#include "mainwindow/page_stepping.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// One letter per slot: 'L' a page, 'D' a deleted page, 'E' no page object.
PageSlots slotsOf(const std::string& letters) {
  return {static_cast<int>(letters.size()), [letters](int index) {
            switch (letters.at(static_cast<std::size_t>(index))) {
              case 'D': return PageSlot::Deleted;
              case 'E': return PageSlot::Empty;
              default: return PageSlot::Live;
            }
          }};
}

// Many live pages, for the cap.
PageSlots liveSlots(int count) {
  return {count, [](int) { return PageSlot::Live; }};
}

struct GotoCase {
  const char* name;
  const char* slotText;
  int typed, shown;
  int page;
  bool red;
};

TEST(PageSteppingTest, GoToPageNumber) {
  const GotoCase cases[] = {
      {"the page typed", "LLLL", 2, 0, 2, false},
      {"the page shown again", "LLL", 1, 1, 1, false},
      {"past the end: a new page at N, red", "LLL", 7, 1, 3, true},
      {"just past the end", "LLL", 3, 2, 3, true},
      {"negative: page 0", "LLL", -4, 2, 0, false},
      {"up onto deleted pages: on to the next page", "LDDL", 1, 0, 3, false},
      {"down onto deleted pages: on to page 0", "LDDL", 2, 3, 0, false},
      {"a long jump skips by its own step", "LLDLLDLL", 2, 0, 4, false},
      {"step 0 on a deleted page: a new page", "LDL", 1, 1, 3, false},
      {"a step below 0 from a deleted page: a new page", "LDLL", 1, 3, 4, false},
      {"a step past the end from a deleted page: a new page", "LLDD", 2, 1, 4, false},
      {"page 0 deleted ends the search: a new page", "DDL", 1, 2, 3, false},
      {"a slot without a page object: a new page", "LEL", 1, 0, 3, false},
      {"no page shown", "LDL", 1, -1, 3, false},
      {"an empty document", "", 0, -1, 0, true},
  };
  for (const GotoCase& c : cases) {
    const PageStepResult result = goToPageNumber(c.typed, c.shown, slotsOf(c.slotText));
    EXPECT_EQ(result.Page, c.page) << c.name;
    EXPECT_EQ(result.PastEnd, c.red) << c.name;
  }
}

struct StepCase {
  const char* name;
  const char* slotText;
  int box, step;
  int page;
  bool red;
};

TEST(PageSteppingTest, PagePlusAndMinus) {
  const StepCase cases[] = {
      {"+1", "LLL", 0, 1, 1, false},
      {"-1", "LLL", 2, -1, 1, false},
      {"+1 from the last page: a new page at N, red", "LLL", 2, 1, 3, true},
      {"-1 from page 0 stays on page 0", "LLL", 0, -1, 0, false},
      {"+1 onto a deleted page skips to the next page", "LDL", 0, 1, 2, false},
      {"-1 onto deleted pages goes down to page 0", "LDDL", 3, -1, 0, false},
      {"-1 with page 0 deleted: a new page", "DDL", 2, -1, 3, false},
      {"+1 onto deleted pages up to the end: a new page", "LDD", 0, 1, 3, false},
      {"+1 onto a slot without a page: a new page", "LEL", 0, 1, 3, false},
      {"-1 from past the end is still past it", "LL", 5, -1, 2, true},
      {"-1 from a negative box: page 0", "LL", -3, -1, 0, false},
  };
  for (const StepCase& c : cases) {
    const PageStepResult result = stepPage(c.box, c.step, slotsOf(c.slotText));
    EXPECT_EQ(result.Page, c.page) << c.name;
    EXPECT_EQ(result.PastEnd, c.red) << c.name;
  }
}

TEST(PageSteppingTest, PageNumbersAreCappedAt260000) {
  const PageSlots many = liveSlots(300000);
  EXPECT_EQ(goToPageNumber(290000, 0, many).Page, MaxPageNumber);
  EXPECT_FALSE(goToPageNumber(290000, 0, many).PastEnd);
  // Past the end of so many slots the cap names a page that exists.
  EXPECT_EQ(goToPageNumber(400000, 0, many).Page, MaxPageNumber);
  EXPECT_TRUE(goToPageNumber(400000, 0, many).PastEnd);
  EXPECT_EQ(stepPage(MaxPageNumber + 5, 1, many).Page, MaxPageNumber);
  // Past the end of a few slots the cap changes nothing: a new page.
  EXPECT_EQ(goToPageNumber(2147483647, 0, liveSlots(3)).Page, 3);
  EXPECT_EQ(stepPage(2147483647, 1, liveSlots(3)).Page, 3);
}

} // namespace
