// The keyword slots of pages: adding to the first free slot (never twice,
// never past the twentieth), freeing chosen slots, and taking a keyword away
// from every slot of every page, the shown page instances included.

#include "document/document_access.h"
#include "document/page_keywords.h"
#include "document/record_layout.h"
#include "object_fixtures.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// Slots written as "slot=index" pairs; every other slot is free.
using Slots = std::map<int, int>;

void setSlots(TAEHoggetto& page, const Slots& held) {
  for (int slot = 0; slot < PageKeywordSlotCount; ++slot) {
    const auto found = held.find(slot);
    page.Record().setI32(rec::page::Keywords + 4 * slot, found == held.end() ? -1 : found->second);
  }
}

Slots slotsOf(const TAEHoggetto& page) {
  Slots held;
  const PageKeywordSlots all = pageKeywordSlots(page);
  for (int slot = 0; slot < PageKeywordSlotCount; ++slot)
    if (all[static_cast<std::size_t>(slot)] != -1) held[slot] = all[static_cast<std::size_t>(slot)];
  return held;
}

Slots fullPage() {
  Slots held;
  for (int slot = 0; slot < PageKeywordSlotCount; ++slot) held[slot] = 100 + slot;
  return held;
}

class PageKeywordsTest : public ::testing::Test {
 protected:
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  testing_support::MessageScript script;
};

TEST_F(PageKeywordsTest, AddTakesTheFirstFreeSlotOnceAndNeverPastTheLast) {
  struct Case {
    const char* name;
    Slots before;
    int keyword;
    KeywordAdd result;
    Slots after;
  };
  const Case cases[] = {
      {"empty page", {}, 9, KeywordAdd::Added, {{0, 9}}},
      {"first free slot between held ones", {{0, 5}, {2, 7}}, 9, KeywordAdd::Added, {{0, 5}, {1, 9}, {2, 7}}},
      {"keyword already held", {{0, 5}, {3, 9}}, 9, KeywordAdd::AlreadyThere, {{0, 5}, {3, 9}}},
      {"twenty held held", fullPage(), 9, KeywordAdd::PageFull, fullPage()},
      {"no keyword", {{0, 5}}, -1, KeywordAdd::NoKeyword, {{0, 5}}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TAEHoggetto> page = fixtures::made(doc, TOggettiHel::testoHtml);
    setSlots(*page, c.before);
    EXPECT_EQ(addPageKeyword(*page, c.keyword), c.result) << c.name;
    EXPECT_EQ(slotsOf(*page), c.after) << c.name;
  }
}

TEST_F(PageKeywordsTest, ClearingChosenSlotsFreesOnlyThem) {
  std::unique_ptr<TAEHoggetto> page = fixtures::made(doc, TOggettiHel::testoHtml);
  setSlots(*page, {{0, 4}, {1, 5}, {3, 6}, {19, 7}});
  const std::vector<int> chosen{1, 2, 19, 20, -1};
  EXPECT_EQ(clearPageKeywordSlots(*page, chosen), 2);
  EXPECT_EQ(slotsOf(*page), (Slots{{0, 4}, {3, 6}}));
}

TEST_F(PageKeywordsTest, PageListsOnlySlotsWhoseKeywordLives) {
  TAEHoggetto* sea = fixtures::add(doc, TOggettiHel::keyword, "mare");
  TAEHoggetto* gone = fixtures::add(doc, TOggettiHel::keyword, "neve");
  TAEHoggetto* sun = fixtures::add(doc, TOggettiHel::keyword, "sole");
  const int goneIndex = gone->Index();
  gone->Clear();
  TAEHoggetto* page = fixtures::add(doc, TOggettiHel::testoHtml);
  setSlots(*page, {{0, goneIndex}, {2, sun->Index()}, {5, 4000}, {7, sea->Index()}});

  const auto listed = pageKeywords(*page, doc);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0], std::make_pair(2, sun));
  EXPECT_EQ(listed[1], std::make_pair(7, sea));
  EXPECT_EQ(aeh::ObjectAt(doc, KeywordKind, goneIndex)->IsDeleted(), true);
}

// The keyword leaves every slot that holds it, not only the first of each
// page; a page the editor shows is changed in its instance too, so that the
// commit cannot bring the keyword back.
TEST_F(PageKeywordsTest, RemovalClearsEverySlotOfEveryPageAndTheShownInstances) {
  TAEHoggetto* sea = fixtures::add(doc, TOggettiHel::keyword, "mare");
  TAEHoggetto* sun = fixtures::add(doc, TOggettiHel::keyword, "sole");
  const int k = sea->Index();
  TAEHoggetto* twice = fixtures::add(doc, TOggettiHel::testoHtml);
  setSlots(*twice, {{2, k}, {4, sun->Index()}, {7, k}});
  TAEHoggetto* once = fixtures::add(doc, TOggettiHel::testoHtml);
  setSlots(*once, {{19, k}});
  TAEHoggetto* without = fixtures::add(doc, TOggettiHel::testoHtml);
  setSlots(*without, {{0, sun->Index()}});
  // The shown copy of the first page, and a new page not yet in the document.
  std::unique_ptr<TAEHoggetto> shown = fixtures::made(doc, TOggettiHel::testoHtml);
  setSlots(*shown, {{2, k}, {7, k}});
  std::unique_ptr<TAEHoggetto> fresh = fixtures::made(doc, TOggettiHel::testoHtml);
  setSlots(*fresh, {{0, k}});

  // A shown instance that is itself the document's page counts once.
  const std::vector<TAEHoggetto*> instances{shown.get(), fresh.get(), once, nullptr};
  const KeywordRemoval removal = removeKeywordEverywhere(doc, k, instances);

  EXPECT_EQ(removal.Pages, 2);
  EXPECT_EQ(removal.Instances, 2);
  EXPECT_EQ(slotsOf(*twice), (Slots{{4, sun->Index()}}));
  EXPECT_EQ(slotsOf(*once), Slots{});
  EXPECT_EQ(slotsOf(*without), (Slots{{0, sun->Index()}}));
  EXPECT_EQ(slotsOf(*shown), Slots{});
  EXPECT_EQ(slotsOf(*fresh), Slots{});
  EXPECT_FALSE(pageHasKeyword(*twice, k));
  EXPECT_TRUE(pageHasKeyword(*twice, sun->Index()));
}

} // namespace
