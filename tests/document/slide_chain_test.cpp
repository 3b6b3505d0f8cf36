// Slide chains: reading the chain after a start page (negative delays, the
// end of the chain, cycles) and writing it back (the tail and the start page
// keep their own values; an empty list changes nothing).

#include "document/document_access.h"
#include "document/record_layout.h"
#include "document/slide_chain.h"
#include "object_fixtures.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

// Slides in failure messages as they read.
inline void PrintTo(const SlideStep& slide, std::ostream* out) {
  *out << "{page " << slide.Page << ", " << slide.Delay << " s}";
}

namespace {

class SlideChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 6; ++i) pages.push_back(fixtures::add(doc, TOggettiHel::testoHtml));
  }

  // Page i shows for delay seconds and moves on to page next (-1: none).
  void link(int i, int delay, int next) {
    TAEHoggetto& page = *pages[static_cast<std::size_t>(i)];
    page.Record().setI16(rec::page::SlideDelay, static_cast<std::int16_t>(delay));
    page.Record().setI32(rec::page::NextSlide, next < 0 ? -1 : pages[static_cast<std::size_t>(next)]->GetRef());
  }
  int delay(int i) const { return pages[static_cast<std::size_t>(i)]->Record().i16(rec::page::SlideDelay); }
  ObjectRef next(int i) const { return pages[static_cast<std::size_t>(i)]->Record().i32(rec::page::NextSlide); }
  ObjectRef ref(int i) const { return pages[static_cast<std::size_t>(i)]->GetRef(); }
  SlideStep step(int i, int seconds) const { return {ref(i), seconds}; }

  std::vector<SlideStep> read(int start) { return readSlideChain(doc, *pages[static_cast<std::size_t>(start)]); }
  bool write(int start, const std::vector<SlideStep>& slides) {
    return writeSlideChain(doc, *pages[static_cast<std::size_t>(start)], slides);
  }

  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  std::vector<TAEHoggetto*> pages;
  testing_support::MessageScript script;
};

TEST_F(SlideChainTest, ReadingFollowsTheChainUntilItEndsOrComesBack) {
  struct Link {
    int page, delay, next;
  };
  struct Case {
    const char* name;
    std::vector<Link> links;
    std::vector<std::pair<int, int>> expected;  // page, delay
  };
  const Case cases[] = {
      {"start page with a negative delay", {{0, -1, 1}, {1, 3, 2}, {2, 4, -1}}, {}},
      {"start page without a next page", {{0, 5, -1}}, {}},
      {"chain to a page without next", {{0, 5, 1}, {1, 3, 2}, {2, 4, -1}}, {{1, 3}, {2, 0}}},
      {"chain back to the start page", {{0, 5, 1}, {1, 3, 2}, {2, 4, 0}}, {{1, 3}, {2, 4}}},
      {"a page with a negative delay ends it", {{0, 5, 1}, {1, -1, 2}, {2, 4, -1}}, {{1, 0}}},
      {"a cycle that misses the start page", {{0, 5, 1}, {1, 3, 2}, {2, 4, 3}, {3, 6, 1}}, {{1, 3}, {2, 4}, {3, 6}}},
      {"a page that moves on to itself", {{0, 5, 1}, {1, 3, 1}}, {{1, 3}}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 6; ++i) link(i, -1, -1);
    for (const Link& l : c.links) link(l.page, l.delay, l.next);
    std::vector<SlideStep> expected;
    for (const auto& [page, seconds] : c.expected) expected.push_back(step(page, seconds));
    EXPECT_EQ(read(0), expected) << c.name;
  }
}

TEST_F(SlideChainTest, ReadingEndsAtANextPageThatIsGone) {
  link(0, 5, 1);
  link(1, 3, 2);
  link(2, 4, -1);
  pages[2]->Clear();
  EXPECT_EQ(read(0), (std::vector<SlideStep>{step(1, 0)}));
}

TEST_F(SlideChainTest, WritingLinksTheSlidesAndLeavesTailAndStartTheirOwn) {
  link(0, 7, 5);
  link(1, 1, -1);
  link(2, 9, 4);
  EXPECT_TRUE(write(0, {step(1, 3), step(3, 8), step(2, 4)}));

  EXPECT_EQ(next(0), ref(1));
  EXPECT_EQ(delay(0), 7);  // the start page keeps its delay
  EXPECT_EQ(next(1), ref(3));
  EXPECT_EQ(delay(1), 3);
  EXPECT_EQ(next(3), ref(2));
  EXPECT_EQ(delay(3), 8);
  EXPECT_EQ(next(2), ref(4));  // the last slide keeps its next page and delay
  EXPECT_EQ(delay(2), 9);
}

// The last slide keeps its own next page only while that leads out of the
// show: a slide taken off the end or a reordered tail must not keep the show
// going to the removed page or round the last slides for ever.
TEST_F(SlideChainTest, TheLastSlideNeverLeadsBackIntoTheShowNorToARemovedSlide) {
  struct Case {
    const char* name;
    int shownEnd;                // where the shown chain's last page (2) leads: -1 or the start page 0
    std::vector<int> order;      // the slides written
    int lastNext, lastDelay;     // the last written page's next page and delay afterwards
    std::vector<std::pair<int, int>> readBack;
  };
  const Case cases[] = {
      {"last slide taken off", -1, {1}, -1, 3, {{1, 0}}},
      {"last slide taken off a show that loops", 0, {1}, 0, 3, {{1, 3}}},
      {"last two swapped", -1, {2, 1}, -1, 3, {{2, 4}, {1, 0}}},
      {"last two swapped in a show that loops", 0, {2, 1}, 0, 3, {{2, 4}, {1, 3}}},
      {"nothing changed", -1, {1, 2}, -1, 4, {{1, 3}, {2, 0}}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 6; ++i) link(i, -1, -1);
    link(0, 5, 1);
    link(1, 3, 2);
    link(2, 4, c.shownEnd);
    const std::vector<SlideStep> shown = read(0);
    std::vector<SlideStep> slides;
    for (int page : c.order)
      for (const SlideStep& s : shown)
        if (s.Page == ref(page)) slides.push_back({s.Page, page == 2 ? 4 : 3});
    writeSlideChain(doc, *pages[0], slides, shown);
    const int last = c.order.back();
    EXPECT_EQ(next(last), c.lastNext < 0 ? -1 : ref(c.lastNext)) << c.name;
    EXPECT_EQ(delay(last), c.lastDelay) << c.name;
    std::vector<SlideStep> expected;
    for (const auto& [page, seconds] : c.readBack) expected.push_back(step(page, seconds));
    EXPECT_EQ(read(0), expected) << c.name;
  }
  // A last page whose own next page runs into the new list ends the show.
  for (int i = 0; i < 6; ++i) link(i, -1, -1);
  link(0, 5, 1);
  link(3, 2, 1);
  writeSlideChain(doc, *pages[0], {step(1, 3), step(3, 2)});
  EXPECT_EQ(next(3), -1);
  EXPECT_EQ(read(0), (std::vector<SlideStep>{step(1, 3), step(3, 0)}));
}

// The start page added after the slides closes the show into a loop: it moves
// on to the first slide again, and the show reads back as its slides.
TEST_F(SlideChainTest, TheStartPageListedLastLoopsTheShow) {
  for (int i = 0; i < 6; ++i) link(i, -1, -1);
  link(0, 5, 1);
  link(1, 3, 2);
  link(2, 4, -1);
  const std::vector<SlideStep> shown = read(0);
  EXPECT_TRUE(writeSlideChain(doc, *pages[0], {step(1, 3), step(2, 4), step(0, 6)}, shown, 5));
  EXPECT_EQ(next(0), ref(1));
  EXPECT_EQ(delay(0), 5);
  EXPECT_EQ(next(2), ref(0));
  EXPECT_EQ(delay(2), 4);
  EXPECT_EQ(read(0), (std::vector<SlideStep>{step(1, 3), step(2, 4)}));
  // Written back as read, the loop stays.
  EXPECT_FALSE(writeSlideChain(doc, *pages[0], read(0), read(0), 5));
  EXPECT_EQ(next(0), ref(1));
  EXPECT_EQ(next(2), ref(0));
}

// The start page listed before other slides cannot move on to the first slide
// and to the one after it: it is left out, and every other slide stays in the
// show in its order.
TEST_F(SlideChainTest, TheStartPageListedBeforeOtherSlidesIsLeftOut) {
  const std::vector<int> orders[] = {{1, 0, 2, 3}, {0, 1, 2, 3}};
  for (const std::vector<int>& order : orders) {
    for (int i = 0; i < 6; ++i) link(i, -1, -1);
    link(0, 5, -1);
    link(3, 2, -1);
    std::vector<SlideStep> slides;
    for (int page : order) slides.push_back(step(page, page + 1));
    EXPECT_TRUE(write(0, slides));
    EXPECT_EQ(delay(0), 5);
    EXPECT_EQ(read(0), (std::vector<SlideStep>{step(1, 2), step(2, 3), step(3, 0)}))
        << "slides " << testing::PrintToString(order);
  }
}

TEST_F(SlideChainTest, WritingNothingChangesNothingAndGonePagesAreLeftOut) {
  link(0, 5, 1);
  link(1, 3, 2);
  link(2, 4, -1);
  std::vector<ObjectRecord> before;
  for (const TAEHoggetto* page : pages) before.push_back(page->Record());
  EXPECT_FALSE(write(0, {}));
  for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i]->Record(), before[i]) << "page " << i;

  pages[3]->Clear();
  write(0, {step(3, 2), step(4, 6), {MakeRef(KindOrdinal(TOggettiHel::testoHtml), 4000), 1}, step(5, 2)});
  EXPECT_EQ(next(0), ref(4));
  EXPECT_EQ(next(4), ref(5));
  EXPECT_EQ(delay(4), 6);
}

// A start page that stops the show (a new page's delay is negative) takes the
// delay given for it once slides follow it: else the show never starts there
// and the chain written is never read back. A start page's own delay stays.
TEST_F(SlideChainTest, AStartPageThatStoppedTheShowTakesTheDelayGiven) {
  for (int i = 0; i < 6; ++i) link(i, -1, -1);
  EXPECT_FALSE(writeSlideChain(doc, *pages[0], {}, {}, 4));
  EXPECT_EQ(delay(0), -1);
  EXPECT_TRUE(writeSlideChain(doc, *pages[0], {step(1, 3), step(2, 0)}, {}, 4));
  EXPECT_EQ(delay(0), 4);
  EXPECT_EQ(read(0), (std::vector<SlideStep>{step(1, 3), step(2, 0)}));

  link(3, 7, -1);
  writeSlideChain(doc, *pages[3], {step(4, 2)}, {}, 4);
  EXPECT_EQ(delay(3), 7);
  // Without a delay given the start page stays as it is.
  link(5, -1, -1);
  writeSlideChain(doc, *pages[5], {step(4, 2)});
  EXPECT_EQ(delay(5), -1);
}

TEST_F(SlideChainTest, ARoundTripKeepsTheChain) {
  link(0, 5, 1);
  link(1, 3, 2);
  link(2, 4, 3);
  link(3, 2, -1);
  std::vector<ObjectRecord> before;
  for (const TAEHoggetto* page : pages) before.push_back(page->Record());
  EXPECT_FALSE(write(0, read(0)));
  for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i]->Record(), before[i]) << "page " << i;
  // Only a delay changed, or only the order: a change.
  EXPECT_TRUE(write(0, {step(1, 9), step(2, 4), step(3, 0)}));
  EXPECT_TRUE(write(0, {step(1, 9), step(3, 4), step(2, 0)}));
}

TEST(SlideDelayTextTest, ANumberOrOne) {
  const std::pair<const char*, int> cases[] = {{"5", 5},   {" 12 ", 12},    {"-1", -1},  {"0", 0},
                                               {"abc", 1}, {"", 1},         {"3.5", 1},  {"99999", 32767},
                                               {"-70000", -32768}};
  for (const auto& [text, value] : cases) EXPECT_EQ(slideDelayFromText(QString::fromLatin1(text)), value) << text;
}

} // namespace
