// The page view: loading a page into a text box, committing it once, dropping
// and clearing it.

#include "page_view_fixtures.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace pagefx;

constexpr int PageKind = static_cast<int>(TOggettiHel::testoHtml);

class PageViewTest : public ::testing::Test {
 protected:
  PageViewTest() : frameSet(&doc) {
    plainStyleZero(doc);
    doc.ViewFactories.PageBox = MakePageBoxFactory();
  }

  testing_support::MessageScript script;
  TAEHset doc;
  PageFrameSet frameSet;
};

TEST_F(PageViewTest, ARegisteredPageIsShownAsAnInstanceAndCommittedInItsPlaceOnce) {
  TAEHoggetto* page = addPage(doc, "<Z S0 >prima");
  auto* stored = static_cast<TAEHtesto*>(page);
  auto view = makePageView(frameSet);
  EXPECT_EQ(view->LoadPage(stored), stored);
  ASSERT_NE(view->Box, nullptr);
  EXPECT_EQ(view->widget(), view->Box);
  EXPECT_NE(view->Instance, stored);
  EXPECT_EQ(view->StoredPage, stored);
  EXPECT_EQ(view->StoredRef, page->GetRef());
  EXPECT_FALSE(view->NewPage);
  EXPECT_EQ(view->RegistryIndex, 0);
  EXPECT_EQ(frameSet.pageViews, std::vector<QObject*>{view.get()});

  view->Box->SelectAll();
  view->Box->ClearSelection();
  view->Box->Paragraphs[0]->Text = "dopo";
  view->Modified = true;
  const int pages = doc.KindCount(PageKind);
  view->StorePage();
  EXPECT_EQ(doc.KindCount(PageKind), pages);
  TAEHoggetto* now = doc.ObjectAt(PageKind, page->Index());
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now, view->Instance);
  EXPECT_TRUE(now->ContentBytes().contains("dopo"));
  EXPECT_TRUE(frameSet.modified);
  EXPECT_EQ(view->StoredPage, nullptr);

  // A second store commits nothing more.
  view->Box->Paragraphs[0]->Text = "ancora";
  view->StorePage();
  EXPECT_FALSE(doc.ObjectAt(PageKind, page->Index())->ContentBytes().contains("ancora"));
  view->ClearPage();
  EXPECT_EQ(view->Box, nullptr);
  EXPECT_EQ(view->Instance, nullptr);
}

TEST_F(PageViewTest, APageNotInTheDocumentIsCommittedAsANewPage) {
  addPage(doc, "<Z S0 >uno");
  const int pages = doc.KindCount(PageKind);
  auto made = std::make_unique<TAEHtesto>();
  made->SetKind(TOggettiHel::testoHtml);
  made->SetDocument(&doc);
  made->Clear();
  made->InitDefaults();
  made->SetContent(QByteArray("<Z S0 >al volo") + QByteArray(1, '\0'));
  TAEHtesto* raw = made.get();
  auto view = makePageView(frameSet);
  EXPECT_EQ(view->LoadPage(std::move(made)), raw);
  EXPECT_EQ(view->Instance, raw);
  EXPECT_TRUE(view->NewPage);
  EXPECT_EQ(view->StoredRef, -1);
  view->StorePage();
  EXPECT_EQ(doc.KindCount(PageKind), pages + 1);
  EXPECT_TRUE(raw->Registered());
  EXPECT_TRUE(doc.ObjectAt(PageKind, raw->Index())->ContentBytes().contains("al volo"));
}

TEST_F(PageViewTest, NoPageGivenMakesANewPageThatADroppedViewNeverCommits) {
  const int pages = doc.KindCount(PageKind);
  auto view = makePageView(frameSet);
  TAEHtesto* made = view->LoadPage(static_cast<TAEHtesto*>(nullptr));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made, view->Instance);
  EXPECT_FALSE(made->Registered());
  EXPECT_EQ(made->Document(), &doc);
  ASSERT_NE(view->Box, nullptr);
  view->DropPage();
  view->ClearPage();
  EXPECT_EQ(doc.KindCount(PageKind), pages);
}

TEST_F(PageViewTest, AStorePageForAPageReplacedMeanwhileKeepsTheReplacement) {
  TAEHoggetto* page = addPage(doc, "<Z S0 >originale");
  const int index = page->Index();
  auto view = makePageView(frameSet);
  view->LoadPage(static_cast<TAEHtesto*>(page));
  // Another view committed its own copy of the page in its place (the page
  // object shown is gone with it).
  std::unique_ptr<TAEHtesto> other = page->NewTesto(0, nullptr, nullptr);
  other->SetContent(QByteArray("<Z S0 >sostituita") + QByteArray(1, '\0'));
  ASSERT_TRUE(TAEHoggetto::CommitPage(other, index, false));
  view->StorePage();
  EXPECT_TRUE(doc.ObjectAt(PageKind, index)->ContentBytes().contains("sostituita"));
}

} // namespace
