// The page view: loading a page into a text box, committing it once, dropping
// and clearing it.

#include "document/document_access.h"
#include "document/record_layout.h"
#include "foundation/program_role.h"
#include "page_view_fixtures.h"
#include "test_support.h"

#include <QApplication>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

using namespace pagefx;

class PageViewTest : public ::testing::Test {
 protected:
  PageViewTest() : frameSet(&doc) {
    arialStyleZero(doc);
    aeh::ViewFactories(doc).PageBox = MakePageBoxFactory();
  }

  testing_support::MessageScript script;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  fakes::FrameSet frameSet;
};

TEST_F(PageViewTest, ARegisteredPageIsShownAsAnInstanceAndCommittedInItsPlaceOnce) {
  TAEHoggetto* page = addPage(doc, "<Z S0 >prima");
  const int index = page->Index();  // the commit replaces the page object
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
  const int pages = aeh::KindCount(doc, PageKind);
  view->StorePage();
  EXPECT_EQ(aeh::KindCount(doc, PageKind), pages);
  TAEHoggetto* now = aeh::ObjectAt(doc, PageKind, index);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now, view->Instance);
  EXPECT_TRUE(now->ContentBytes().contains("dopo"));
  EXPECT_TRUE(frameSet.modified);
  EXPECT_EQ(view->StoredPage, nullptr);

  // A second store commits nothing more.
  view->Box->Paragraphs[0]->Text = "ancora";
  view->StorePage();
  EXPECT_FALSE(aeh::ObjectAt(doc, PageKind, index)->ContentBytes().contains("ancora"));
  view->ClearPage();
  EXPECT_EQ(view->Box, nullptr);
  EXPECT_EQ(view->Instance, nullptr);
}

TEST_F(PageViewTest, APageLeftAsItWasShownIsNotStoredAgain) {
  TAEHoggetto* anchor = addMarker(doc, 14, 2);
  TAEHoggetto* page = addPage(doc, "<Z S0 >prima <Y >" + marker(anchor->GetRef()) + "<Z S0 >seconda");
  const int index = page->Index();
  const QByteArray text = page->ContentBytes();
  aeh::SetModified(doc, false);
  {
    auto view = makePageView(frameSet);
    view->LoadPage(static_cast<TAEHtesto*>(page));
    ASSERT_NE(view->Box, nullptr);
    view->StorePage();
    view->ClearPage();
  }
  EXPECT_EQ(aeh::ObjectAt(doc, PageKind, index), page) << "the document keeps its page object";
  EXPECT_EQ(page->ContentBytes(), text);
  EXPECT_FALSE(aeh::Modified(doc));
  EXPECT_FALSE(frameSet.modified);

  // Its text changed, though nobody said so: stored as before.
  {
    auto view = makePageView(frameSet);
    view->LoadPage(static_cast<TAEHtesto*>(page));
    ASSERT_NE(view->Box, nullptr);
    view->Box->Paragraphs[0]->Text = "dopo";
    ASSERT_FALSE(view->Modified);
    view->StorePage();
    EXPECT_NE(aeh::ObjectAt(doc, PageKind, index), page);
    EXPECT_TRUE(aeh::ObjectAt(doc, PageKind, index)->ContentBytes().contains("dopo"));
    EXPECT_TRUE(aeh::Modified(doc));
  }
}

// The author raises the stamp of a page stored while the page view or the
// frame set was modified, and marks the frame set modified with the page
// view; the reader goes by the page view's own flag alone.
TEST_F(PageViewTest, TheReaderRaisesTheStampForThePageViewsOwnChangesOnly) {
  struct Case {
    ProgramRole role;
    bool viewModified, frameSetModified;
    bool stampRaised, frameSetMarked;
  };
  const std::vector<Case> cases = {
      {ProgramRole::Author, false, true, true, true},  {ProgramRole::Author, true, false, true, true},
      {ProgramRole::Reader, false, true, false, true}, {ProgramRole::Reader, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.role == ProgramRole::Reader ? "reader" : "author") << " view "
                                    << c.viewModified << " frame set " << c.frameSetModified);
    ScopedProgramRole scope(c.role);
    TAEHoggetto* page = addPage(doc, "<Z S0 >prima");
    const int index = page->Index();
    const int stamp = page->GetStamp();
    aeh::Header(doc).setI32(hdr::SaveCounter, stamp + 5);
    auto view = makePageView(frameSet);
    view->LoadPage(static_cast<TAEHtesto*>(page));
    ASSERT_NE(view->Box, nullptr);
    frameSet.modified = c.frameSetModified;
    view->Box->Paragraphs[0]->Text = "dopo";  // stored whatever the flags say
    view->Modified = c.viewModified;
    view->StorePage();
    const TAEHoggetto* stored = aeh::ObjectAt(doc, PageKind, index);
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(stored->ContentBytes().contains("dopo"));
    EXPECT_EQ(stored->GetStamp(), c.stampRaised ? stamp + 5 : stamp);
    EXPECT_EQ(frameSet.modified, c.frameSetMarked);
    view->ClearPage();
  }
}

TEST_F(PageViewTest, ItsBoxTakesTheConvertersOfItsFrameSet) {
  TAEHoggetto* page = addPage(doc, "<Z S0 >testo");
  frameSet.converters.Text = [](TAEHset*, TAEHtesto*) { return std::unique_ptr<TextConverter>(); };
  auto view = makePageView(frameSet);
  view->LoadPage(static_cast<TAEHtesto*>(page));
  ASSERT_NE(view->Box, nullptr);
  EXPECT_EQ(&view->Box->Converters(), &frameSet.converters);

  // A page view of no frame set: none.
  TAEHpage alone;
  alone.LoadPage(static_cast<TAEHtesto*>(page));
  ASSERT_NE(alone.Box, nullptr);
  EXPECT_FALSE(alone.Box->Converters().Text);
  EXPECT_FALSE(alone.Box->Converters().Rtf);
}

TEST_F(PageViewTest, AViewWhoseCommittedPageTheDocumentLetGoClearsWithoutTouchingIt) {
  objectViewsOnPages(doc);
  TAEHoggetto* anchor = addMarker(doc, 14, 2);
  TAEHoggetto* page = addPage(doc, "<Z S0 f0 >" + marker(anchor->GetRef()) + "<Z S0 >testo");
  auto view = makePageView(frameSet);
  view->LoadPage(static_cast<TAEHtesto*>(page));
  ASSERT_EQ(view->FreeObjects.size(), 1u);
  view->Modified = true;
  view->StorePage();
  // A new document, say: every object of the old one is gone.
  aeh::Clear(doc);
  EXPECT_EQ(view->Box, nullptr);
  view->ClearPage();
  EXPECT_TRUE(view->FreeObjects.empty());
  EXPECT_EQ(view->Instance, nullptr);
}

TEST_F(PageViewTest, APageNotInTheDocumentIsCommittedAsANewPage) {
  addPage(doc, "<Z S0 >uno");
  const int pages = aeh::KindCount(doc, PageKind);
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
  EXPECT_EQ(aeh::KindCount(doc, PageKind), pages + 1);
  EXPECT_TRUE(raw->Registered());
  EXPECT_TRUE(aeh::ObjectAt(doc, PageKind, raw->Index())->ContentBytes().contains("al volo"));

  // Given without handing it over, such a page is shown as a copy; the
  // caller's page stays the caller's.
  TAEHtesto kept;
  kept.SetKind(TOggettiHel::testoHtml);
  kept.SetDocument(&doc);
  kept.SetContent(QByteArray("<Z S0 >copia") + QByteArray(1, '\0'));
  auto second = makePageView(frameSet);
  EXPECT_EQ(second->LoadPage(&kept), &kept);
  EXPECT_NE(second->Instance, &kept);
  EXPECT_TRUE(second->NewPage);
  second->StorePage();
  EXPECT_EQ(aeh::KindCount(doc, PageKind), pages + 2);
  EXPECT_FALSE(kept.Registered());
}

TEST_F(PageViewTest, NoPageGivenMakesANewPageThatADroppedViewNeverCommits) {
  const int pages = aeh::KindCount(doc, PageKind);
  auto view = makePageView(frameSet);
  TAEHtesto* made = view->LoadPage(static_cast<TAEHtesto*>(nullptr));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made, view->Instance);
  EXPECT_FALSE(made->Registered());
  EXPECT_EQ(made->Document(), &doc);
  ASSERT_NE(view->Box, nullptr);
  view->DropPage();
  view->ClearPage();
  EXPECT_EQ(aeh::KindCount(doc, PageKind), pages);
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
  EXPECT_TRUE(aeh::ObjectAt(doc, PageKind, index)->ContentBytes().contains("sostituita"));
}

} // namespace

namespace {

std::string lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "<Z S0 >Riga " + std::to_string(i) + " del testo della pagina";
  return text;
}

// A registered picture instance of a registered picture.
TAEHoggetto* addPictureInstance(TAEHset& doc) {
  static const QImage tile = tileImage(4, 4);
  TAEHoggetto* picture = tilePicture(doc, tile);
  return TAEHoggetto::RegisterInSet(aeh::AddImmagineNew(doc, picture));
}

class PageViewObjectsTest : public PageViewTest {
 protected:
  PageViewObjectsTest() { objectViewsOnPages(doc); }
};

TEST_F(PageViewObjectsTest, FreePlacedObjectsKeepTheirZOrderThroughBringToFrontAndSendToBack) {
  TAEHoggetto* back = addPictureInstance(doc);
  TAEHoggetto* front = addPictureInstance(doc);
  // A head without an object adds nothing.
  TAEHoggetto* page = addPage(doc, "<Z S0 f0 >" + marker(back->GetRef()) + "<Z S0 f0 >" + marker(front->GetRef()) +
                                       "<Z S0 f0 ><Z S0 >testo");
  const int index = page->Index();
  auto view = makePageView(frameSet);
  view->LoadPage(static_cast<TAEHtesto*>(page));
  ASSERT_EQ(view->FreeObjects.size(), 2u);
  TAEHoggetto* first = view->FreeObjects[0];
  TAEHoggetto* second = view->FreeObjects[1];
  // Copies of the document's objects, shown on the box.
  EXPECT_NE(first, back);
  auto* firstView = dynamic_cast<QWidget*>(first->View());
  ASSERT_NE(firstView, nullptr);
  EXPECT_EQ(firstView->parentWidget(), view->Box);
  EXPECT_TRUE(firstView->isVisibleTo(view->Box));

  view->BringFreeObjectToFront(first);
  EXPECT_EQ(view->FreeObjects, (std::vector<TAEHoggetto*>{second, first}));
  view->SendFreeObjectToBack(first);
  EXPECT_EQ(view->FreeObjects, (std::vector<TAEHoggetto*>{first, second}));
  view->BringFreeObjectToFront(first);
  view->BringFreeObjectToFront(back);  // not on the page: nothing
  view->AddFreeObject(second);         // listed already: nothing
  EXPECT_EQ(view->FreeObjects, (std::vector<TAEHoggetto*>{second, first}));

  // The page text keeps them in that order, backmost first.
  view->StorePage();
  const QByteArray text = aeh::ObjectAt(doc, PageKind, index)->ContentBytes();
  EXPECT_TRUE(text.startsWith(bytes("<Z S0 f0 >" + marker(second->GetRef()) + "<Z S0 f0 >" +
                                    marker(first->GetRef()) + "<Z S0 >testo")))
      << text.constData();
  view->ClearPage();
  EXPECT_TRUE(view->FreeObjects.empty());
  EXPECT_EQ(first->View(), nullptr);
}

TEST_F(PageViewObjectsTest, ATextWithoutFreeObjectParagraphsHasNone) {
  TAEHoggetto* picture = addPictureInstance(doc);
  TAEHoggetto* page = addPage(doc, "<Z S0 >testo " + marker(picture->GetRef()) + " in linea");
  auto view = makePageView(frameSet);
  view->LoadPage(static_cast<TAEHtesto*>(page));
  EXPECT_TRUE(view->FreeObjects.empty());
  EXPECT_EQ(view->Box->Paragraphs.size(), 1u);
}

TEST_F(PageViewObjectsTest, AnchorsAreNumberedFoundAndShown) {
  auto view = makePageView(frameSet);
  view->LoadPage(static_cast<TAEHtesto*>(addPage(doc, "<Z S0 >nessuna ancora")));
  EXPECT_FALSE(view->HasAnchors());
  EXPECT_EQ(view->NextAnchorNumber(), 0);

  TAEHoggetto* three = addMarker(doc, 14, 3);
  TAEHoggetto* five = addMarker(doc, 14, 5);
  TAEHoggetto* page = addPage(doc, "<Z S0 >prima riga" + lines(30) + "<Z S0 >qui " + marker(three->GetRef()) +
                                        " e qui " + marker(five->GetRef()) + " fine" + lines(30));
  view = makePageView(frameSet);
  view->LoadPage(static_cast<TAEHtesto*>(page));
  ASSERT_EQ(view->Anchors.size(), 2u);
  EXPECT_TRUE(view->HasAnchors());
  EXPECT_EQ(view->NextAnchorNumber(), 6);

  // -1 finds nothing and shows nothing, not even a message.
  EXPECT_FALSE(view->GotoAnchor(-1));
  EXPECT_FALSE(view->Box->HasSelection);
  EXPECT_TRUE(script.boxes().empty());

  // An unknown number: an editable view says so.
  EXPECT_FALSE(view->GotoAnchor(7));
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Ancora non trovata: a7"));

  // A known one: its marker character is selected and the box becomes the
  // frame set's active control.
  ASSERT_TRUE(view->GotoAnchor(5));
  const int last = 31;  // the paragraph of the anchors
  EXPECT_TRUE(view->Box->HasSelection);
  EXPECT_EQ(view->Box->GetSelStart(), (TextPosition{last, 12}));
  EXPECT_EQ(view->Box->GetSelEnd(), (TextPosition{last, 13}));
  EXPECT_EQ(frameSet.activeControl, view->Box);

  // Read-only: the anchor's line goes to the top of the view; an unknown
  // number passes in silence.
  view->SetReadOnly(true);
  ASSERT_TRUE(view->GotoAnchor(3));
  EXPECT_EQ(view->Box->GetSelStart(), (TextPosition{last, 4}));
  EXPECT_EQ(view->Box->Caret.TextPos.paragraph, last);
  // The caret's scroll to the top leaves a few pixels above the line.
  const int below = view->Box->Caret.TextPos.top - view->VertPosition();
  EXPECT_GE(below, 3);
  EXPECT_LE(below, 6);
  script.clear();
  EXPECT_FALSE(view->GotoAnchor(7));
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(PageViewObjectsTest, LaunchMarkersFireWhenThePageIsShownInActivePreview) {
  TAEHoggetto* launch = addMarker(doc, 13, 0);
  TAEHoggetto* page = addPage(doc, "<Z S0 >parte da sola " + marker(launch->GetRef()));
  auto quiet = makePageView(frameSet);
  quiet->LoadPage(static_cast<TAEHtesto*>(page));
  ASSERT_EQ(quiet->Launchers.size(), 1u);
  QCoreApplication::processEvents();
  EXPECT_TRUE(frameSet.links.empty());

  frameSet.activePreview = true;
  auto view = makePageView(frameSet);
  view->LoadPage(static_cast<TAEHtesto*>(page));
  QCoreApplication::processEvents();
  ASSERT_EQ(frameSet.links.size(), 1u);
  EXPECT_EQ(frameSet.links[0].target, view->Launchers[0]->MarkerObject());
  EXPECT_EQ(frameSet.links[0].source, view.get());
}

TEST_F(PageViewTest, TheWheelScrollsOneHundredPixelsANotchAndSmallerStepsTheirShare) {
  auto view = makePageView(frameSet);
  view->LoadPage(static_cast<TAEHtesto*>(addPage(doc, lines(80))));
  ASSERT_GT(view->verticalScrollBar()->maximum(), 600);
  view->SetVertPosition(300);
  const auto wheel = [&](int delta, QPoint pixels = QPoint()) {
    QWheelEvent event(QPointF(20, 20), QPointF(view->mapToGlobal(QPoint(20, 20))), pixels, QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // What the box passes on to its page (Qt passes on only the wheel
    // events that come from the window system).
    QApplication::sendEvent(view->viewport(), &event);
    return view->VertPosition();
  };
  EXPECT_EQ(wheel(240), 100);
  EXPECT_EQ(wheel(-120), 200);
  // A high-resolution wheel: an eighth of a notch at a time.
  for (int i = 0; i < 7; ++i) wheel(-15);
  EXPECT_EQ(wheel(-15), 300);
  // A touchpad that reports pixels scrolls by them.
  EXPECT_EQ(wheel(-40, QPoint(0, -33)), 333);
  view->SetVertPosition(50);
  EXPECT_EQ(wheel(120), 0);
}

TEST_F(PageViewTest, ScrollBarsFollowTheScrollModeOnlyInReadOnlyMode) {
  struct Case {
    bool readOnly;
    int mode;
    bool shown;
  } cases[] = {{true, 0, false}, {true, 1, false}, {true, 2, true}, {true, 3, true},
               {false, 0, true}, {false, 1, true}, {false, 3, true}};
  for (const Case& c : cases) {
    auto view = makePageView(frameSet);
    view->LoadPage(static_cast<TAEHtesto*>(addPage(doc, lines(40))));
    view->SetScrollMode(c.mode);
    view->SetReadOnly(c.readOnly);
    QCoreApplication::processEvents();
    // Shown bars appear where the page is larger than the view: the forty
    // lines are taller than the view, and they wrap to its width.
    EXPECT_EQ(view->verticalScrollBar()->isVisible(), c.shown) << c.readOnly << " " << c.mode;
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible()) << c.readOnly << " " << c.mode;
    // The box follows the client area the bars leave.
    EXPECT_EQ(view->Box->width(), view->ClientWidth());
  }
  // A mode above 3 keeps what read-only mode showed.
  auto view = makePageView(frameSet);
  view->SetReadOnly(true);
  view->SetScrollMode(0);
  view->SetScrollMode(7);
  EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  // Editing again shows them.
  view->SetReadOnly(false);
  EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

TEST_F(PageViewTest, AShortPageFillsTheClientAreaWithoutScrolling) {
  auto view = makePageView(frameSet);
  view->LoadPage(static_cast<TAEHtesto*>(addPage(doc, "<Z S0 >breve")));
  EXPECT_EQ(view->Box->size(), QSize(view->ClientWidth(), view->ClientHeight()));
  EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
}

TEST_F(PageViewTest, ModesReachTheBox) {
  auto view = makePageView(frameSet);
  view->LoadPage(static_cast<TAEHtesto*>(addPage(doc, "<Z S0 >testo")));
  view->SetReadOnly(true);
  EXPECT_TRUE(view->Box->TDragCustomControl::ReadOnly);
  view->SetAnimated(false);
  EXPECT_FALSE(view->Box->Animated);
  view->SetReadOnly(false);
  view->SetShowFramesOnly(true);
  EXPECT_TRUE(view->ReadOnly);
  EXPECT_TRUE(view->Box->TDragCustomControl::ReadOnly);
  EXPECT_EQ(view->frameShape(), QFrame::NoFrame);
}

TEST_F(PageViewTest, SpellingTimerStates) {
  auto view = makePageView(frameSet);
  EXPECT_FALSE(view->SpellTimer->isActive());
  EXPECT_EQ(view->SpellTimerTag, -1);
  EXPECT_EQ(view->SpellTimer->interval(), 2000);

  // Loading a page schedules a check of the unchecked paragraphs.
  view->LoadPage(static_cast<TAEHtesto*>(addPage(doc, "<Z S0 >testo")));
  EXPECT_TRUE(view->SpellTimer->isActive());
  EXPECT_EQ(view->SpellTimerTag, 0);
  view->RecheckSpelling();
  EXPECT_TRUE(view->SpellTimer->isActive());
  EXPECT_EQ(view->SpellTimerTag, 1);
  view->StopSpelling();
  EXPECT_FALSE(view->SpellTimer->isActive());
  EXPECT_EQ(view->SpellTimerTag, -1);

  // The timer fires once and, without a spell checker, the view is idle again.
  frameSet.autoSpellCheck = true;
  view->SpellTimer->setInterval(0);
  view->ScheduleSpelling(false);
  QElapsedTimer waited;
  waited.start();
  while (view->SpellTimer->isActive() && waited.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_FALSE(view->SpellTimer->isActive());
  EXPECT_EQ(view->SpellTimerTag, -1);

  view->ScheduleSpelling(true);
  view->StorePage();
  EXPECT_FALSE(view->SpellTimer->isActive());
}

} // namespace
