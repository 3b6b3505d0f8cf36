// The page view in its frame and frame set: the search over its box, the
// object listing named after its frame, frames-only clicks, nested frame sets,
// and the placeholder background. Set QUILLORY_LOOK_DIR to keep pictures of a
// page view for a person to look at.

#include "page_view_fixtures.h"
#include "document/document_access.h"
#include "editor/widgets/frames/page_background.h"
#include "test_support.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using namespace pagefx;

// A frame as the page view sees it: the page view sits on its inner panel.
class TestFrame : public QWidget, public PageFrame {
 public:
  TestFrame(FrameSetServices* frameSet, QString name, bool root)
      : inner(new QWidget(this)), frameSet_(frameSet), name_(std::move(name)), root_(root) {
    resize(340, 220);
    inner->setGeometry(rect());
  }
  QString FrameName() const override { return name_; }
  bool IsRootFrame() const override { return root_; }
  FrameSetServices* FrameSetOfFrame() override { return frameSet_; }

  QWidget* inner;

 private:
  FrameSetServices* frameSet_;
  QString name_;
  bool root_;
};

class PageViewFramesTest : public ::testing::Test {
 protected:
  PageViewFramesTest() : frameSet(&doc) {
    arialStyleZero(doc);
    aeh::ViewFactories(doc).PageBox = MakePageBoxFactory();
    objectViewsOnPages(doc);
  }

  testing_support::MessageScript script;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  fakes::FrameSet frameSet;
};

TEST_F(PageViewFramesTest, SearchSelectsEachFindInTurnAndAnEmptySelectionWhenNothingIsLeft) {
  TAEHoggetto* header = addPage(doc, "<Z S0 >ab nell'intestazione");
  TAEHoggetto* page = addPage(doc, "<Z S0 >un abaco, ab,<Z S0 >poi (AB) e ab\xE8<Z S0 >fine");
  page->Record().setI32(rec::page::HeaderPage, header->Index());
  auto view = makePageView(frameSet);
  view->LoadPage(static_cast<TAEHtesto*>(page));
  TAEHbox* box = view->Box;
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->HeaderCount, 1);

  // As the frame set's FindText and FindNext drive it.
  const auto findNext = [&](const QString& text) {
    const TextPosition end = box->GetSelEnd();
    view->BeginSearch();
    view->SetWalkStart(box, end, end);
    box->ClearSelection();
    return view->FindNextText(text);
  };
  frameSet.searchOptions = stWholeWord;
  view->BeginSearch();
  box->ClearSelection();
  // The header's "ab" is not searched.
  ASSERT_TRUE(view->FindNextText(QStringLiteral("ab")));
  EXPECT_EQ(box->GetSelStart(), (TextPosition{1, 10}));
  EXPECT_EQ(box->GetSelEnd(), (TextPosition{1, 12}));
  ASSERT_TRUE(findNext(QStringLiteral("ab")));
  EXPECT_EQ(box->GetSelStart(), (TextPosition{2, 5}));
  // "abè" is one word: nothing more. The selection is left empty at the start
  // of the last paragraph searched.
  EXPECT_FALSE(findNext(QStringLiteral("ab")));
  EXPECT_FALSE(box->HasSelection);
  EXPECT_EQ(box->GetSelStart(), (TextPosition{3, 0}));

  frameSet.searchOptions = stMatchCase;
  view->BeginSearch();
  box->ClearSelection();
  ASSERT_TRUE(view->FindNextText(QStringLiteral("AB")));
  EXPECT_EQ(box->GetSelStart(), (TextPosition{2, 5}));
  frameSet.searchOptions = 0;
  box->SetSelection({1, 0}, {1, 0});
  ASSERT_TRUE(findNext(QStringLiteral("AB")));
  EXPECT_EQ(box->GetSelStart(), (TextPosition{1, 3}));  // inside "abaco"

  // A text the page's code page cannot hold is found nowhere.
  view->BeginSearch();
  EXPECT_FALSE(view->FindNextText(QStringLiteral("ab\u4E00")));
  // Without a box there is nothing to search.
  TAEHpage empty;
  empty.BeginSearch();
  EXPECT_FALSE(empty.FindNextText(QStringLiteral("ab")));
}

// An object in the text stands as a blank among the characters, but no
// search finds it: replacing two blanks by one where a picture sits between
// blanks took the picture away.
TEST_F(PageViewFramesTest, SearchFindsNoObjectInTheTextAsABlank) {
  TAEHoggetto* anchor = addMarker(doc, 14, 1);
  TAEHoggetto* page = addPage(doc, "<Z S0 >vedi: " + marker(anchor->GetRef()) + " (fine)  qui");
  auto view = makePageView(frameSet);
  view->LoadPage(static_cast<TAEHtesto*>(page));
  TAEHbox* box = view->Box;
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->Paragraphs[0]->HasObjectAt(6));
  ASSERT_EQ(box->Paragraphs[0]->Text.substr(5, 3), "   ");

  const auto findFromStart = [&](const QString& text) {
    view->BeginSearch();
    box->ClearSelection();
    return view->FindNextText(text);
  };
  // The two blanks found are the real ones after "(fine)".
  ASSERT_TRUE(findFromStart(QStringLiteral("  ")));
  EXPECT_EQ(box->GetSelStart(), (TextPosition{0, 14}));
  EXPECT_EQ(box->GetSelEnd(), (TextPosition{0, 16}));
  EXPECT_FALSE(findFromStart(QStringLiteral("   ")));
  ASSERT_TRUE(findFromStart(QStringLiteral(" (")));
  EXPECT_EQ(box->GetSelStart(), (TextPosition{0, 7}));
  // The object parts words as a blank does.
  frameSet.searchOptions = stWholeWord;
  EXPECT_TRUE(findFromStart(QStringLiteral("vedi")));
  frameSet.searchOptions = 0;
}

TEST_F(PageViewFramesTest, TheViewFindsItsFrameAndFrameSetAndListsObjectsUnderTheFrameName) {
  auto named = [&](const std::string& name) {
    auto made = std::make_unique<TAEHoggetto>();
    made->SetKind(TOggettiHel::immagineNew);
    made->SetDocument(&doc);
    made->Clear();
    made->InitDefaults();
    made->SetAttribute("name", name);
    return TAEHoggetto::RegisterInSet(std::move(made));
  };
  TAEHoggetto* one = named("uno");
  TAEHoggetto* two = named("due");
  TAEHoggetto* anchor = addMarker(doc, 14, 1);
  TAEHoggetto* page = addPage(doc, "<Z S0 >" + marker(one->GetRef()) + " testo " + marker(anchor->GetRef()) +
                                       "<Z S0 >" + marker(two->GetRef()));

  TestFrame child(&frameSet, QStringLiteral("Frame00ab12"), false);
  auto* view = new TAEHpage(child.inner);  // as the frame makes it
  EXPECT_EQ(view->GetFrame(), &child);
  EXPECT_EQ(view->GetFrameSet(), &frameSet);
  view->LoadPage(static_cast<TAEHtesto*>(page));
  ObjectListing list;
  view->CollectObjects(static_cast<int>(TOggettiHel::immagineNew), &list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].first, "Frame00ab12.uno");
  EXPECT_EQ(list[1].first, "Frame00ab12.due");
  EXPECT_EQ(list[0].second->GetName(), one->GetName());
  view->CollectObjects(static_cast<int>(TOggettiHel::immagineNew), nullptr);  // nothing to fill: nothing

  TestFrame root(&frameSet, QStringLiteral("Pag3"), true);
  auto* rootView = new TAEHpage(root.inner);
  rootView->LoadPage(static_cast<TAEHtesto*>(page));
  list.clear();
  rootView->CollectObjects(static_cast<int>(TOggettiHel::immagineNew), &list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].first, "uno");

  // Both views registered with the frame set; one that goes leaves it.
  EXPECT_EQ(frameSet.pageViews, (std::vector<QObject*>{view, rootView}));
  delete rootView;
  EXPECT_EQ(frameSet.pageViews, (std::vector<QObject*>{view, nullptr}));
}

TEST_F(PageViewFramesTest, AClickInFramesOnlyModeSelectsTheFrame) {
  TestFrame frame(&frameSet, QStringLiteral("Frame000001"), false);
  auto* view = new TAEHpage(frame.inner);
  view->resize(200, 100);
  frame.show();
  const auto click = [&] {
    fixtures::sendMouse(view->viewport(), QEvent::MouseButtonPress, QPoint(10, 10));
    fixtures::sendMouse(view->viewport(), QEvent::MouseButtonRelease, QPoint(10, 10));
  };
  click();
  EXPECT_TRUE(frameSet.selectedFrames.empty());
  view->SetShowFramesOnly(true);
  click();
  EXPECT_EQ(frameSet.selectedFrames, (std::vector<PageFrame*>{&frame}));
}

TEST_F(PageViewFramesTest, NestedFrameSetsAreSearchedForFramesWhileTheyLast) {
  auto view = makePageView(frameSet);
  auto nested = std::make_unique<fakes::FrameSet>(&doc);
  TestFrame inner(nested.get(), QStringLiteral("Dentro"), true);
  nested->frameName = QStringLiteral("Dentro");
  nested->frame = &inner;
  view->AddNestedFrameSet(nested.get());
  view->AddNestedFrameSet(nested.get());
  EXPECT_EQ(view->NestedFrameSets.size(), 1u);
  EXPECT_EQ(view->FindNestedFrame(QStringLiteral("dentro")), &inner);
  EXPECT_EQ(view->FindNestedFrame(QStringLiteral("fuori")), nullptr);
  view->RefreshNestedFrameSets();
  nested.reset();
  EXPECT_EQ(view->FindNestedFrame(QStringLiteral("dentro")), nullptr);
  view->RefreshNestedFrameSets();
}

TEST_F(PageViewFramesTest, ThePlaceholderShowsThePageBackgroundUntilThePageIsLoaded) {
  const QImage tile = tileImage(7, 5);
  TAEHoggetto* picture = tilePicture(doc, tile);
  TAEHoggetto* page = addPage(doc, "<Z S0 >Il testo arriva dopo lo sfondo");
  page->Record().setI32(rec::page::BackgroundPicture, picture->Index());
  page->Record().setI32(rec::page::BackgroundColor, 0x2060A0);

  auto view = makePageView(frameSet, QSize(200, 120));
  view->ShowBackground(page);
  ASSERT_NE(view->Background, nullptr);
  EXPECT_EQ(view->Background->geometry(), view->viewport()->rect());
  QImage shown = grab(*view);
  fixtures::saveLook(shown, QStringLiteral("page_view_placeholder"));
  // The tiles start at the view's corner.
  for (const QPoint at : {QPoint(0, 0), QPoint(8, 3), QPoint(20, 14), QPoint(150, 77)}) {
    EXPECT_EQ(shown.pixelColor(at), tile.pixelColor(at.x() % 7, at.y() % 5)) << at.x() << "," << at.y();
  }

  // Without a picture: the colour.
  page->Record().setI32(rec::page::BackgroundPicture, -1);
  view->ShowBackground(page);
  shown = grab(*view);
  EXPECT_EQ(shown.pixelColor(30, 30), QColor(0xA0, 0x60, 0x20));

  view->LoadPage(static_cast<TAEHtesto*>(page));
  EXPECT_EQ(view->Background, nullptr);
  view->ShowBackground(nullptr);
  EXPECT_EQ(view->Background, nullptr);
}

TEST_F(PageViewFramesTest, APageViewOnScreen) {
  QImage paper(24, 24, QImage::Format_RGB32);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) paper.setPixelColor(x, y, QColor(252 - (x + y) % 5, 248 - (x * y) % 4, 238));
  }
  TAEHoggetto* picture = tilePicture(doc, paper, "carta.png");
  TAEHoggetto* anchor = addMarker(doc, 14, 1);
  std::string text = "<Z S0 ><Y F\"Times New Roman\" s18 y1 c802040 >Una pagina nella sua cornice";
  for (int i = 1; i <= 12; ++i)
    text += "<Z S0 >Paragrafo " + std::to_string(i) + ": il testo scorre nella vista della pagina, che lo "
            "mostra con le sue barre di scorrimento.";
  text += "<Z S0 >Qui c'e' un'ancora " + marker(anchor->GetRef()) + " da raggiungere.";
  TAEHoggetto* page = addPage(doc, text);
  page->Record().setI32(rec::page::BackgroundPicture, picture->Index());

  QWidget window;
  window.resize(420, 260);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* view = new TAEHpage(&window);
  view->FrameSetCache = &frameSet;
  layout->addWidget(view);
  window.show();
  view->SetBorderSingle(true);
  view->SetReadOnly(true);
  view->LoadPage(static_cast<TAEHtesto*>(page));
  QCoreApplication::processEvents();
  ASSERT_TRUE(view->GotoAnchor(1));
  QCoreApplication::processEvents();
  EXPECT_GT(view->VertPosition(), 0);
  const QImage shown = grab(window);
  fixtures::saveLook(shown, QStringLiteral("page_view_read_only"));
  // The page paints its paper, not the window's colour, across the client area.
  EXPECT_NE(shown.pixelColor(view->viewport()->mapTo(&window, QPoint(view->ClientWidth() - 3, 2))),
            window.palette().color(QPalette::Window));
}

} // namespace
