// The frame set: changing page, following links, the back history, slides,
// the error latch, focus, search, opening objects in frames, and frames kept
// with their page across a save.

#include "document/document_access.h"
#include "document/record_layout.h"
#include "frame_set_fixtures.h"
#include "test_support.h"

#include <QBuffer>
#include <QClipboard>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace framefx;

class FrameSetTest : public ::testing::Test {
 protected:
  TAEHbox* box() const {
    TAEHFrame* root = frameSet ? frameSet->SingleFrame.data() : nullptr;
    return root && root->Page ? root->Page->Box : nullptr;
  }
  void show(std::unique_ptr<TInsiemeCornici> shown) { frameSet = std::move(shown); }
  // A click on a link of the page shown, followed once the click is over.
  void follow(TAEHoggetto* target) {
    frameSet->PostLink(box(), target);
    deliverPosted();
  }
  // The page "principale" shown and split into three frames (the left one,
  // and the right one split into a top and a bottom), its frame set storing
  // its pages; the frame set's root frame.
  TAEHFrame* splitMainPageInThree() {
    show(shownFrameSet(pages.doc, clock));
    frameSet->SetSaveOnExit(true);
    frameSet->SetMainPageNumber(pages.page("principale")->Index());
    TAEHFrame* root = frameSet->SingleFrame.data();
    root->SplitFrame(1, 180);
    root->SubFrames[1]->SplitFrame(0, 120);
    return root;
  }
  QStringList boxTexts() const {
    QStringList out;
    for (const auto& b : script.boxes()) out << b.text;
    return out;
  }

  testing_support::MessageScript script;
  FakeClock clock;
  PagesDocument pages;
  std::unique_ptr<TInsiemeCornici> frameSet;
};

// A dialog's preview: read-only, storing nothing, following links itself.
std::unique_ptr<TInsiemeCornici> preview(TAEHset& doc, FrameSetClock& clock) {
  auto frameSet = shownFrameSet(doc, clock);
  frameSet->SetReadOnly(true);
  frameSet->SetSaveOnExit(false);
  frameSet->SetAutoJump(true);
  return frameSet;
}

TEST_F(FrameSetTest, ShowingThePageShownOnlyRefocuses) {
  TAEHoggetto* a = pages.page("pagina A");
  show(shownFrameSet(pages.doc, clock));
  int before = 0, changed = 0;
  frameSet->BeforePageChange = [&](QObject*) { ++before; };
  frameSet->OnPageChanged = [&](QObject* sender) {
    EXPECT_EQ(sender, frameSet.get());
    EXPECT_TRUE(frameSet->InPageChanged);
    ++changed;
  };
  frameSet->SetMainPageNumber(a->Index());
  EXPECT_EQ(changed, 1);
  EXPECT_FALSE(frameSet->InPageChanged);
  TAEHFrame* root = frameSet->SingleFrame.data();
  ASSERT_NE(box(), nullptr);
  EXPECT_EQ(firstText(box()), "pagina A");
  EXPECT_EQ(root->NameText(), QStringLiteral("Pag") + QString::number(a->Index()));
  // The focus goes to the page's box once the controls made are settled.
  EXPECT_FALSE(box()->hasFocus());
  deliverPosted();
  EXPECT_TRUE(box()->hasFocus());

  box()->clearFocus();
  frameSet->SetMainPageNumber(a->Index());
  EXPECT_EQ(before, 2);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(frameSet->SingleFrame.data(), root);
  deliverPosted();
  EXPECT_TRUE(box()->hasFocus());
}

// The program disables the frame set while it follows a link; the page the
// link shows there takes the focus once it is enabled again, so that the keys
// scroll it (read-only) or type into it, and Ctrl+C copies from it.
TEST_F(FrameSetTest, APageShownWhileALinkIsFollowedTakesTheFocusWhenItIsDone) {
  TAEHoggetto* a = pages.page("pagina A");
  TAEHoggetto* b = pages.page("pagina B");
  for (const bool readOnly : {true, false}) {
    show(readOnly ? preview(pages.doc, clock) : shownFrameSet(pages.doc, clock));
    frameSet->SetMainPageNumber(a->Index());
    deliverPosted();
    ASSERT_TRUE(box()->hasFocus()) << readOnly;
    frameSet->setEnabled(false);
    frameSet->SetMainPageNumber(b->Index());
    deliverPosted();
    EXPECT_FALSE(box()->hasFocus()) << readOnly;
    frameSet->setEnabled(true);
    deliverPosted();
    EXPECT_EQ(firstText(box()), "pagina B");
    EXPECT_TRUE(box()->hasFocus()) << readOnly;
    // Enabled again without a page shown meanwhile, the focus stays put.
    frameSet->setFocus();
    frameSet->setEnabled(false);
    frameSet->setEnabled(true);
    deliverPosted();
    EXPECT_FALSE(box()->hasFocus()) << readOnly;
  }
}

TEST_F(FrameSetTest, APagePastTheLastSlotIsMadeAndShown) {
  pages.page("pagina A");
  show(shownFrameSet(pages.doc, clock));
  const int slotCount = aeh::KindCount(pages.doc, PageKind);
  frameSet->SetMainPageNumber(slotCount + 10);
  EXPECT_EQ(aeh::KindCount(pages.doc, PageKind), slotCount + 1);
  EXPECT_EQ(frameSet->MainPageNumber(), slotCount);
  ASSERT_NE(box(), nullptr);
  EXPECT_EQ(frameSet->SingleFrame->Page->StoredRef, MakeRef(PageKind, slotCount));
  EXPECT_EQ(frameSet->CurrentBox(), box());
  EXPECT_EQ(frameSet->MainPageBox(), box());
}

// A deleted page is shown nowhere (a history entry or a recent page may still
// name it): the page shown stays, and with none shown the start page comes.
// Typing into a blank page there would have filed the deleted page again.
TEST_F(FrameSetTest, ADeletedPageIsNotShownAndSoNotStoredAgain) {
  TAEHoggetto* cover = pages.page("copertina");
  const int a = pages.page("pagina A")->Index();
  const int gone = pages.page("pagina B")->Index();
  aeh::ObjectAt(pages.doc, PageKind, gone)->Clear();
  ASSERT_TRUE(aeh::ObjectAt(pages.doc, PageKind, gone)->IsDeleted());
  const int slotCount = aeh::KindCount(pages.doc, PageKind);

  show(shownFrameSet(pages.doc, clock));
  frameSet->SetSaveOnExit(true);
  frameSet->SetMainPageNumber(gone);
  EXPECT_EQ(frameSet->MainPageNumber(), cover->Index());
  frameSet->SetMainPageNumber(a);
  int changed = 0;
  frameSet->OnPageChanged = [&](QObject*) { ++changed; };
  frameSet->SetMainPageNumber(gone);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(frameSet->MainPageNumber(), a);
  ASSERT_NE(box(), nullptr);
  EXPECT_EQ(firstText(box()), "pagina A");

  // What is typed now goes to the page shown, not to the deleted one.
  box()->Paragraphs[static_cast<std::size_t>(box()->HeaderCount)]->InsertChars(0, "nuovo ", NoRef);
  frameSet->SingleFrame->Page->Modified = true;
  frameSet->ClosePage();
  EXPECT_TRUE(aeh::ObjectAt(pages.doc, PageKind, gone)->IsDeleted());
  EXPECT_EQ(aeh::KindCount(pages.doc, PageKind), slotCount);
  const QByteArray stored = aeh::ObjectAt(pages.doc, PageKind, a)->ContentBytes();
  EXPECT_TRUE(stored.contains("nuovo pagina A")) << stored.toStdString();
}

TEST_F(FrameSetTest, ThePreviewFollowsLinksAndStepsBack) {
  TAEHoggetto* a = pages.page("A");
  TAEHoggetto* b = pages.page("B");
  TAEHoggetto* c = pages.page("C");
  show(preview(pages.doc, clock));
  std::vector<TAEHoggetto*> followed;
  frameSet->OnDoLink = [&](QObject* sender, QObject* source, TAEHoggetto* target) {
    EXPECT_EQ(sender, frameSet.get());
    // The box that asked went with the page it was on: the owner hears of
    // no control rather than of a deleted one.
    EXPECT_EQ(source, nullptr);
    followed.push_back(target);
  };
  frameSet->SetMainPageNumber(a->Index());
  follow(b);
  follow(c);
  EXPECT_EQ(frameSet->MainPageNumber(), c->Index());
  EXPECT_EQ(firstText(box()), "C");
  EXPECT_EQ(followed, (std::vector<TAEHoggetto*>{b, c}));
  EXPECT_EQ(frameSet->History.Pages(), (std::vector<int>{a->Index(), b->Index()}));

  EXPECT_EQ(frameSet->GoBack(), b->Index());
  EXPECT_EQ(firstText(box()), "B");
  EXPECT_EQ(frameSet->GoBack(), a->Index());
  EXPECT_EQ(firstText(box()), "A");
  EXPECT_FALSE(frameSet->GoingBack);
  // Nothing left: the page shown stays.
  EXPECT_EQ(frameSet->GoBack(), a->Index());
  EXPECT_EQ(frameSet->MainPageNumber(), a->Index());

  // The last page visited is shown again, and stays in the history.
  follow(b);
  EXPECT_EQ(frameSet->ShowLastVisited(), a->Index());
  EXPECT_EQ(firstText(box()), "A");
  EXPECT_EQ(frameSet->ShowLastVisited(), a->Index());
  EXPECT_EQ(firstText(box()), "A");
  EXPECT_EQ(frameSet->History.Pages(), std::vector<int>{a->Index()});

  // A change of AutoJump forgets the history.
  frameSet->SetAutoJump(false);
  EXPECT_TRUE(frameSet->History.Empty());
}

TEST_F(FrameSetTest, TheEditorLeavesLinksToItsOwner) {
  TAEHoggetto* a = pages.page("A");
  TAEHoggetto* b = pages.page("B");
  show(shownFrameSet(pages.doc, clock));
  frameSet->SetAutoJump(false);
  std::vector<TAEHoggetto*> followed;
  QObject* source = nullptr;
  frameSet->OnDoLink = [&](QObject*, QObject* from, TAEHoggetto* target) {
    followed.push_back(target);
    source = from;
  };
  frameSet->SetMainPageNumber(a->Index());
  auto another = preview(pages.doc, clock);
  follow(b);
  EXPECT_EQ(frameSet->MainPageNumber(), a->Index());
  EXPECT_EQ(followed, std::vector<TAEHoggetto*>{b});
  EXPECT_TRUE(frameSet->History.Empty());
  // The frame set keeps the source of the link it followed; another frame set
  // of the same document keeps its own.
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(frameSet->LastLinkSource, source);
  EXPECT_EQ(another->LastLinkSource, nullptr);

  // An object of another document is not followed at all.
  PagesDocument other;
  follow(other.page("altrove"));
  EXPECT_EQ(followed.size(), 1u);
}

TEST_F(FrameSetTest, ASpecialLinkToPageZeroDoesNotMoveTheFrameSet) {
  TAEHoggetto* zero = pages.page("zero");
  TAEHoggetto* one = pages.page("uno");
  TAEHoggetto* two = pages.page("due");
  auto specialLink = [&](TAEHoggetto* target) {
    auto link = std::make_unique<TAEHoggetto>();
    link->SetKind(TOggettiHel::speclink);
    link->SetDocument(&pages.doc);
    link->Clear();
    link->InitDefaults();
    link->SetSubtype(1);
    link->Record().setI32(rec::speclink::Target, target->GetRef());
    return TAEHoggetto::RegisterInSet(std::move(link));
  };
  TAEHoggetto* toZero = specialLink(zero);
  TAEHoggetto* toTwo = specialLink(two);
  show(preview(pages.doc, clock));
  std::vector<TAEHoggetto*> followed;
  frameSet->OnDoLink = [&](QObject*, QObject*, TAEHoggetto* target) { followed.push_back(target); };
  frameSet->SetMainPageNumber(one->Index());

  follow(toZero);
  EXPECT_EQ(frameSet->MainPageNumber(), one->Index());
  EXPECT_TRUE(frameSet->History.Empty());
  follow(toTwo);
  EXPECT_EQ(frameSet->MainPageNumber(), two->Index());
  EXPECT_EQ(firstText(box()), "due");
  // The event tells the page shown for the special link; the history holds
  // the page left once.
  EXPECT_EQ(followed, (std::vector<TAEHoggetto*>{toZero, two}));
  EXPECT_EQ(frameSet->History.Pages(), std::vector<int>{one->Index()});
}

TEST_F(FrameSetTest, SlidesWaitTheirDelayAndHoldWhilePaused) {
  TAEHoggetto* next = pages.page("diapositiva 2");
  TAEHoggetto* first = pages.page("diapositiva 1");
  first->Record().setI32(rec::page::NextSlide, next->GetRef());
  first->Record().setI16(rec::page::SlideDelay, 0);
  show(preview(pages.doc, clock));
  frameSet->ActivePreview = true;
  std::vector<TAEHoggetto*> followed;
  frameSet->OnDoLink = [&](QObject* sender, QObject* source, TAEHoggetto* target) {
    EXPECT_EQ(source, frameSet.get());
    EXPECT_TRUE(frameSet->SlideLink);
    followed.push_back(target);
    // The owner moves on.
    static_cast<TAEHCustomFrameSet*>(sender)->SetMainPageNumber(target->Index());
  };
  frameSet->SetMainPageNumber(first->Index());
  auto& timer = static_cast<FakeTimer&>(frameSet->SlideTimer());
  ASSERT_TRUE(timer.Active());
  EXPECT_EQ(timer.Interval(), 100);

  // Each frame set has its own pause: another one stays paused below while
  // this one moves on.
  auto other = preview(pages.doc, clock);
  other->SlidesPaused = true;
  frameSet->SlidesPaused = true;
  timer.Fire();
  deliverPosted();
  EXPECT_TRUE(timer.Active());
  EXPECT_TRUE(followed.empty());
  EXPECT_EQ(frameSet->MainPageNumber(), first->Index());

  frameSet->SlidesPaused = false;
  timer.Fire();
  EXPECT_FALSE(timer.Active());
  deliverPosted();
  EXPECT_EQ(followed, std::vector<TAEHoggetto*>{next});
  EXPECT_FALSE(frameSet->SlideLink);
  EXPECT_EQ(frameSet->MainPageNumber(), next->Index());
  // The slide left is in the history (the frame set jumps on links).
  EXPECT_EQ(frameSet->History.Pages(), std::vector<int>{first->Index()});
  // The last slide has no next one.
  EXPECT_FALSE(timer.Active());

  // A delay in seconds.
  first = aeh::ObjectAt(pages.doc, PageKind, first->Index());
  first->Record().setI16(rec::page::SlideDelay, 3);
  frameSet->SetMainPageNumber(first->Index());
  EXPECT_EQ(timer.Interval(), 3000);
  // An editable frame set shows no slides.
  frameSet->SetReadOnly(false);
  EXPECT_FALSE(timer.Active());
}

TEST_F(FrameSetTest, ANegativeSlideDelayHoldsThePage) {
  TAEHoggetto* next = pages.page("diapositiva 2");
  TAEHoggetto* first = pages.page("diapositiva 1");
  first->Record().setI32(rec::page::NextSlide, next->GetRef());
  const struct {
    std::int16_t delay;
    int interval;  // 0: no timer
  } cases[] = {{-1, 0}, {-32768, 0}, {0, 100}, {2, 2000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delay);
    show(preview(pages.doc, clock));
    frameSet->ActivePreview = true;
    first = aeh::ObjectAt(pages.doc, PageKind, first->Index());
    first->Record().setI16(rec::page::SlideDelay, c.delay);
    frameSet->SetMainPageNumber(first->Index());
    auto& timer = static_cast<FakeTimer&>(frameSet->SlideTimer());
    EXPECT_EQ(timer.Active(), c.interval > 0);
    if (c.interval > 0) {
      EXPECT_EQ(timer.Interval(), c.interval);
    }
  }
}

TEST_F(FrameSetTest, AfterAnErrorWhileChangingPageNoPageChangesUntilADocumentIsLinkedAgain) {
  TAEHoggetto* a = pages.page("A");
  TAEHoggetto* b = pages.page("B");
  show(shownFrameSet(pages.doc, clock));
  bool fail = true;
  frameSet->OnPageChanged = [&](QObject*) {
    if (fail) throw std::runtime_error("guasto");
  };
  frameSet->SetMainPageNumber(a->Index());
  EXPECT_TRUE(frameSet->PageErrorLatch);
  EXPECT_FALSE(frameSet->Building);
  EXPECT_EQ(boxTexts(), QStringList{QStringLiteral(
                            "Errore sconociuto. E' meglio salvare e uscire. Eventualmente riavviare.")});
  fail = false;
  int before = 0;
  frameSet->BeforePageChange = [&](QObject*) { ++before; };
  frameSet->SetMainPageNumber(b->Index());
  EXPECT_EQ(frameSet->MainPageNumber(), a->Index());
  EXPECT_EQ(firstText(box()), "A");
  EXPECT_EQ(before, 0);

  // Linked to a document again, the frame set starts afresh.
  PagesDocument other;
  TAEHoggetto* c = other.page("C");
  frameSet->SetLinkedAEHset(&other.doc);
  EXPECT_FALSE(frameSet->PageErrorLatch);
  EXPECT_EQ(frameSet->MainPageNumber(), -1);
  frameSet->SetMainPageNumber(c->Index());
  EXPECT_EQ(firstText(box()), "C");
  EXPECT_EQ(boxTexts().size(), 1);
  frameSet->SetLinkedAEHset(nullptr);
  EXPECT_EQ(frameSet->SingleFrame, nullptr);
}

TEST_F(FrameSetTest, APreviewThatTakesNoFocusLeavesItWhereItIs) {
  TAEHoggetto* a = pages.page("A");
  QWidget dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* edit = new QLineEdit(&dialog);
  auto* preview = new TInsiemeCornici(&dialog, &clock);
  layout->addWidget(edit);
  layout->addWidget(preview);
  dialog.resize(500, 400);
  dialog.show();
  dialog.activateWindow();
  QApplication::setActiveWindow(&dialog);
  edit->setFocus();
  ASSERT_TRUE(edit->hasFocus());

  preview->NoFocus = true;
  preview->SetLinkedAEHset(&pages.doc);
  preview->SetMainPageNumber(a->Index());
  preview->RefocusActiveControl();
  deliverPosted();
  EXPECT_TRUE(edit->hasFocus());
  ASSERT_NE(preview->CurrentBox(), nullptr);
  EXPECT_EQ(preview->ActiveControl.data(), preview->CurrentBox());

  preview->NoFocus = false;
  preview->RefocusActiveControl();
  deliverPosted();
  EXPECT_TRUE(preview->CurrentBox()->hasFocus());
  preview->SetLinkedAEHset(nullptr);
}

TEST_F(FrameSetTest, FindingTextAndFindingItAgain) {
  TAEHoggetto* a = pages.page("uno due uno tre");
  show(shownFrameSet(pages.doc, clock));
  frameSet->SetMainPageNumber(a->Index());
  ASSERT_TRUE(frameSet->FindText(QStringLiteral("uno")));
  EXPECT_EQ(box()->GetSelStart(), (TextPosition{0, 0}));
  EXPECT_EQ(box()->GetSelEnd(), (TextPosition{0, 3}));
  ASSERT_TRUE(frameSet->FindNext(QStringLiteral("uno")));
  EXPECT_EQ(box()->GetSelStart(), (TextPosition{0, 8}));
  EXPECT_EQ(box()->GetSelEnd(), (TextPosition{0, 11}));
  // An empty text finds nothing and leaves the selection.
  EXPECT_FALSE(frameSet->FindNext(QString()));
  EXPECT_EQ(box()->GetSelStart(), (TextPosition{0, 8}));
  EXPECT_FALSE(frameSet->FindNext(QStringLiteral("uno")));
  EXPECT_TRUE(frameSet->FindTextInMainPage(QStringLiteral("tre")));
}

// A search run from another window (the search window keeps the
// activation) still tells the frame set where the selection went, so that
// the position the main window shows follows each occurrence found.
TEST_F(FrameSetTest, AnOccurrenceFoundFromAnotherWindowIsToldOf) {
  TAEHoggetto* a = pages.page("uno due uno tre");
  show(shownFrameSet(pages.doc, clock));
  frameSet->SetMainPageNumber(a->Index());
  ASSERT_TRUE(frameSet->FindText(QStringLiteral("uno")));
  deliverPosted();
  QWidget other;
  other.show();
  other.activateWindow();
  deliverPosted();
  std::vector<TextPosition> told;
  auto tell = [&](QObject*, QObject* moved) {
    if (auto* at = qobject_cast<TAEHbox*>(moved)) told.push_back(at->GetSelStart());
  };
  frameSet->OnCaretMove = tell;
  frameSet->OnSelectionChange = tell;
  ASSERT_TRUE(frameSet->FindNext(QStringLiteral("uno")));
  deliverPosted();
  frameSet->OnCaretMove = nullptr;
  frameSet->OnSelectionChange = nullptr;
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back(), (TextPosition{0, 8}));
}

TEST_F(FrameSetTest, TheCaretGoesToThePageStartWithTheFocus) {
  TAEHoggetto* a = pages.page("primo<Z S0 >secondo paragrafo");
  show(shownFrameSet(pages.doc, clock));
  frameSet->SetMainPageNumber(a->Index());
  deliverPosted();
  box()->SetSelectionShown({1, 2}, {1, 6});
  frameSet->setFocus();
  ASSERT_FALSE(box()->hasFocus());
  frameSet->CaretToPageStart();
  EXPECT_TRUE(box()->hasFocus());
  EXPECT_FALSE(box()->HasSelection);
  EXPECT_EQ(box()->CaretPos.paragraph, 0);
  EXPECT_EQ(box()->CaretPos.character, 0);
  EXPECT_TRUE(box()->CaretShown);
}

// The ruler stands over the box being edited and measures its text width.
// With the focus on another control (a toolbar's box) the box is still the
// one the ruler's drags change: a narrower page must place the ruler again
// with the new width, or a marker dropped there sets the margin where the old
// width had it.
TEST_F(FrameSetTest, TheRulerFollowsTheEditedBoxNarrowedWhileTheFocusIsElsewhere) {
  TAEHoggetto* a = pages.page("un paragrafo da modificare");
  show(shownFrameSet(pages.doc, clock));
  frameSet->SetMainPageNumber(a->Index());
  deliverPosted();
  frameSet->CaretToPageStart();
  deliverPosted();
  ASSERT_TRUE(box()->hasFocus());
  ASSERT_EQ(frameSet->ActiveControl.data(), box());
  std::vector<int> placedWidths;
  frameSet->OnRulerPosChanged = [&](QObject*, QObject* obj) {
    if (obj == box()) placedWidths.push_back(box()->GetLayoutWidth());
  };
  frameSet->setFocus();
  ASSERT_FALSE(box()->hasFocus());
  ASSERT_EQ(frameSet->ActiveControl.data(), box());

  const int before = box()->GetLayoutWidth();
  frameSet->resize(400, 400);
  deliverPosted();
  ASSERT_LT(box()->GetLayoutWidth(), before);
  ASSERT_FALSE(placedWidths.empty());
  EXPECT_EQ(placedWidths.back(), box()->GetLayoutWidth());
  frameSet->OnRulerPosChanged = nullptr;
}

TEST_F(FrameSetTest, OpeningObjectsInFrames) {
  TAEHoggetto* main = pages.page("principale");
  TAEHoggetto* other = pages.page("altra");
  show(preview(pages.doc, clock));
  frameSet->SetMainPageNumber(main->Index());

  // "_root" is the frame set itself, written in any case.
  EXPECT_TRUE(frameSet->OpenInNamedFrame(QStringLiteral("_ROOT"), other, -1, 0));
  EXPECT_EQ(frameSet->MainPageNumber(), other->Index());
  EXPECT_TRUE(frameSet->OpenInNamedFrame(QStringLiteral("_Root"), main, -1, 0));
  EXPECT_EQ(frameSet->MainPageNumber(), main->Index());
  EXPECT_FALSE(frameSet->OpenInNamedFrame(QStringLiteral("nessuna"), other, -1, 0));

  // A page in a named frame: the document is shown in the temporary view.
  const QString name = frameSet->SingleFrame->NameText();
  ASSERT_TRUE(frameSet->OpenInNamedFrame(name.toUpper(), other, -1, 0));
  EXPECT_TRUE(frameSet->IsShowingTmpFrameSet);
  EXPECT_EQ(firstText(box()), "altra");

  // An object that is no page: a page saying so, with a link to it under its
  // name, and nothing left behind in the document.
  auto link = std::make_unique<TAEHoggetto>();
  link->SetKind(TOggettiHel::internetLink);
  link->SetDocument(&pages.doc);
  link->Clear();
  link->InitDefaults();
  TAEHoggetto* address = TAEHoggetto::RegisterInSet(std::move(link));
  address->SetName("Sito <nuovo>");
  const int live = aeh::LiveCount(pages.doc, PageKind);
  ASSERT_TRUE(frameSet->OpenInNamedFrame(name, address, -1, 0));
  EXPECT_EQ(aeh::LiveCount(pages.doc, PageKind), live);
  ASSERT_NE(box(), nullptr);
  EXPECT_EQ(firstText(box()), "QUI APPARE UN OGGETTO. PER VEDERLO CLICCA SOTTO.");
  ASSERT_GE(box()->Paragraphs.size(), 2u);
  EXPECT_NE(box()->Paragraphs[1]->Text.find("nuovo"), std::string::npos);
  // (Links to addresses become the page's own objects.)
  const TAEHoggetto* target = box()->PageInstance()->ObjectByRef(box()->GetLinkAt({1, 1}));
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->Kind(), TOggettiHel::internetLink);
  EXPECT_EQ(target->GetName(), "Sito <nuovo>");
  EXPECT_TRUE(frameSet->SingleFrame->Page->NewPage);

  // Leaving the temporary view shows the page as it was.
  frameSet->SetIsShowingTmpFrameSet(false);
  EXPECT_FALSE(frameSet->IsShowingTmpFrameSet);
  EXPECT_EQ(frameSet->MainPageNumber(), main->Index());
  EXPECT_EQ(firstText(box()), "principale");
  EXPECT_TRUE(frameSet->ReadOnly);
}

TEST_F(FrameSetTest, OpeningInAFrameOfTheEditorFindsTheFrameAgainInTheTemporaryView) {
  TAEHoggetto* main = pages.page("principale");
  TAEHoggetto* other = pages.page("altra");
  show(shownFrameSet(pages.doc, clock));
  frameSet->SetSaveOnExit(true);
  frameSet->SetMainPageNumber(main->Index());
  frameSet->SingleFrame->SplitFrame(1, 200);
  frameSet->SingleFrame->SubFrames[0]->SetNameText(QStringLiteral("indice"));

  // The editor shows the page again, read-only, in new frames.
  TAEHFrame* frame = frameSet->SingleFrame->SubFrames[0];
  ASSERT_TRUE(frameSet->OpenInFrame(frame, other, -1, 0));
  EXPECT_TRUE(frameSet->IsShowingTmpFrameSet);
  EXPECT_TRUE(frameSet->ReadOnly);
  EXPECT_FALSE(frameSet->SaveOnExit());
  TAEHFrame* shown = frameSet->FindFrame(QStringLiteral("indice"));
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->Page, nullptr);
  EXPECT_EQ(firstText(shown->Page->Box), "altra");

  frameSet->SetIsShowingTmpFrameSet(false);
  EXPECT_FALSE(frameSet->ReadOnly);
  EXPECT_TRUE(frameSet->SaveOnExit());
  shown = frameSet->FindFrame(QStringLiteral("indice"));
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(firstText(shown->Page->Box), "altra");
  EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(FrameSetTest, APageSplitIntoFramesIsShownSoAgainAfterASave) {
  QTemporaryDir dir;
  const QString path = dir.filePath("cornici.aeh");
  TAEHoggetto* main = pages.page("principale");
  TAEHoggetto* menu = pages.page("indice");
  const int mainIndex = main->Index();
  show(shownFrameSet(pages.doc, clock));
  frameSet->SetSaveOnExit(true);
  frameSet->SetMainPageNumber(mainIndex);
  TAEHFrame* root = frameSet->SingleFrame.data();
  root->SplitFrame(1, 180);
  root->SubFrames[0]->SetNameText(QStringLiteral("menu"));
  root->SubFrames[0]->ShowPage(menu);
  ASSERT_TRUE(frameSet->HasFrameMap());
  // The caret in the main page's box, in the second frame.
  TAEHbox* mainBox = root->SubFrames[1]->Page->Box;
  EXPECT_EQ(frameSet->MainPageBox(), mainBox);
  mainBox->SetSelectionShown({0, 2}, {0, 5});
  frameSet->SetActiveControl(mainBox);
  TPosList caret;
  frameSet->SaveCaretPath(caret);
  ASSERT_EQ(caret.size(), 2u);
  EXPECT_EQ(caret[1].ElKind, TPosListEl::Frame);
  const QString mainFrame = root->SubFrames[1]->NameText();
  EXPECT_EQ(caret[1].FrameName, mainFrame);

  // The save stores the pages and keeps the frames with the page; the
  // document read back shows them again.
  ASSERT_TRUE(aeh::SaveToFile(pages.doc, path, 2, 0)) << aeh::ErrorList(pages.doc).join('\n').toStdString();
  EXPECT_EQ(frameSet->MainPageNumber(), mainIndex);
  ASSERT_TRUE(frameSet->HasFrameMap());
  root = frameSet->SingleFrame.data();
  ASSERT_EQ(root->SubFrames.size(), 2);
  EXPECT_EQ(root->SubFrames[0]->NameText(), QStringLiteral("menu"));
  EXPECT_EQ(firstText(root->SubFrames[0]->Page->Box), "indice");
  EXPECT_EQ(firstText(root->SubFrames[1]->Page->Box), "principale");
  EXPECT_NEAR(root->SubFrames[0]->width(), 180, 3);

  frameSet->RestoreCaretPath(caret);
  TAEHbox* restored = root->SubFrames[1]->Page->Box;
  EXPECT_EQ(frameSet->ActiveControl.data(), restored);
  EXPECT_EQ(restored->GetSelStart(), (TextPosition{0, 2}));
  EXPECT_EQ(restored->GetSelEnd(), (TextPosition{0, 5}));

  aeh::DocumentHandle rereadHandle = aeh::MakeDocument();
  TAEHset& reread = *rereadHandle;
  aeh::ViewFactories(reread).PageBox = MakePageBoxFactory();
  ASSERT_TRUE(aeh::LoadFromFile(reread, path));
  ASSERT_NE(aeh::FrameMapOfPage(reread, mainIndex), nullptr);
  FakeClock otherClock;
  auto viewer = shownFrameSet(reread, otherClock);
  viewer->SetMainPageNumber(mainIndex);
  ASSERT_TRUE(viewer->HasFrameMap());
  ASSERT_NE(viewer->FindFrame(QStringLiteral("MENU")), nullptr);
  EXPECT_EQ(firstText(viewer->FindFrame(QStringLiteral("menu"))->Page->Box), "indice");
  viewer->SetLinkedAEHset(nullptr);
  EXPECT_TRUE(boxTexts().isEmpty());
}

// A page shown in two frames is edited in one of them: the frame that shows
// it as it was, whichever comes first, does not store it over the edit.
TEST_F(FrameSetTest, APageShownInTwoFramesKeepsTheEditOfEither) {
  for (const int edited : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "edited in frame " << edited);
    TAEHoggetto* menu = pages.page("indice");
    const int menuIndex = menu->Index();
    TAEHFrame* root = splitMainPageInThree();
    TAEHFrame* shownTwice[] = {root->SubFrames[0], root->SubFrames[1]->SubFrames[0]};
    for (TAEHFrame* frame : shownTwice) frame->ShowPage(menu);
    TAEHpage* view = shownTwice[edited]->Page;
    ASSERT_NE(view->Box, nullptr);
    view->Box->Paragraphs[static_cast<std::size_t>(view->Box->HeaderCount)]->InsertChars(0, "cambiato ", NoRef);
    view->Modified = true;
    frameSet->Modified = true;  // a bar was dragged too

    frameSet->ClosePage();
    const TAEHoggetto* stored = aeh::ObjectAt(pages.doc, PageKind, menuIndex);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->ContentBytes().contains("cambiato indice")) << stored->ContentBytes().toStdString();
  }
}

// A page shown in two frames is typed into in one and then in the other:
// both edits stay. Going into the second frame, it shows the page as the
// first left it, the caret where the author put it; the first one's edit was
// lost when the second frame stored its own copy over it.
TEST_F(FrameSetTest, APageTypedIntoInTwoFramesKeepsBothEdits) {
  TAEHoggetto* menu = pages.page("indice");
  const int menuIndex = menu->Index();
  TAEHFrame* root = splitMainPageInThree();
  const QString names[] = {root->SubFrames[0]->NameText(), root->SubFrames[1]->SubFrames[0]->NameText()};
  for (const QString& name : names) frameSet->FindFrame(name)->ShowPage(menu);
  deliverPosted();
  // The page is shown again from the frame map when the author changes
  // frame: each frame is looked up by its name.
  auto boxOf = [&](const QString& name) -> TAEHbox* {
    TAEHFrame* frame = frameSet->FindFrame(name);
    return frame && frame->Page ? frame->Page->Box.data() : nullptr;
  };
  auto typeAt = [&](const QString& name, TextPosition at, const QString& text) {
    TAEHbox* target = boxOf(name);
    ASSERT_NE(target, nullptr);
    target->SetSelection(at, at);
    target->setFocus(Qt::MouseFocusReason);
    deliverPosted();
    target = boxOf(name);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(target->hasFocus());
    EXPECT_EQ(target->GetSelStart(), at);
    QTest::keyClicks(target, text);
  };

  typeAt(names[0], {0, 0}, QStringLiteral("LEFT "));
  EXPECT_EQ(firstText(boxOf(names[0])), "LEFT indice");
  EXPECT_EQ(firstText(boxOf(names[1])), "indice");
  typeAt(names[1], {0, 11}, QStringLiteral(" RIGHT"));
  EXPECT_EQ(firstText(boxOf(names[1])), "LEFT indice RIGHT");
  // Back in the first frame, the second one's edit is there too.
  typeAt(names[0], {0, 17}, QStringLiteral("!"));
  EXPECT_EQ(firstText(boxOf(names[0])), "LEFT indice RIGHT!");

  frameSet->ClosePage();
  const TAEHoggetto* stored = aeh::ObjectAt(pages.doc, PageKind, menuIndex);
  ASSERT_NE(stored, nullptr);
  EXPECT_TRUE(stored->ContentBytes().contains("LEFT indice RIGHT!")) << stored->ContentBytes().toStdString();
}

// Text dragged from a frame onto another frame that shows the same page is
// not taken there: the drop changed both copies of the page at once, and
// one change was not stored (a word moved vanished from both frames). Onto a
// frame of another page it goes as ever.
TEST_F(FrameSetTest, TextIsNotDroppedOntoAnotherFrameOfTheSamePage) {
  TAEHoggetto* menu = pages.page("indice");
  TAEHFrame* root = splitMainPageInThree();
  TAEHFrame* shownTwice[] = {root->SubFrames[0], root->SubFrames[1]->SubFrames[0]};
  for (TAEHFrame* frame : shownTwice) frame->ShowPage(menu);
  TAEHbox* from = shownTwice[0]->Page->Box;
  TAEHbox* twin = shownTwice[1]->Page->Box;
  TAEHbox* mainBox = root->SubFrames[1]->SubFrames[1]->Page->Box;
  ASSERT_EQ(firstText(mainBox), "principale");
  from->SetSelection({0, 0}, {0, 6});

  EXPECT_FALSE(twin->DragOver(from, 2, 5));
  EXPECT_TRUE(mainBox->DragOver(from, 2, 5));
}

// A layout whose frames show new pages, loaded into the view or shown as the
// page's frame map: each new page is named apart from the others, as the
// status bar tells it, and is filed under that very name.
TEST_F(FrameSetTest, TheNewPagesOfALayoutAreNamedApart) {
  const int mainIndex = pages.page("principale")->Index();
  splitMainPageInThree();
  QByteArray layout;
  QBuffer out(&layout);
  out.open(QIODevice::WriteOnly);
  frameSet->SaveFrameMap(out, 0);
  out.close();

  const auto newPageNames = [this] {
    QList<TAEHpage*> views;
    frameSet->SingleFrame->PageViews(views);
    std::vector<std::string> names;
    for (const TAEHpage* view : views) {
      if (view->NewPage && view->Instance) names.push_back(view->Instance->GetName());
    }
    return names;
  };
  const auto expectApart = [](const std::vector<std::string>& names) {
    ASSERT_EQ(names.size(), 3u);
    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_TRUE(names[i].starts_with("Senza titolo ")) << names[i];
      for (std::size_t j = i + 1; j < names.size(); ++j) EXPECT_NE(names[i], names[j]);
    }
  };

  QBuffer in(&layout);
  in.open(QIODevice::ReadOnly);
  frameSet->LoadFrameMap(in, true);
  {
    SCOPED_TRACE("loaded into the view");
    expectApart(newPageNames());
  }

  std::unique_ptr<TAEHoggetto> map = frameSet->NewFrameMapObject();
  ASSERT_NE(map, nullptr);
  frameSet->SetSaveOnExit(false);
  frameSet->SetMainPageNumber(-1);
  TAEHoggetto* registered = TAEHoggetto::RegisterInSet(std::move(map), -1);
  ASSERT_NE(registered, nullptr);
  aeh::ObjectAt(pages.doc, PageKind, mainIndex)->Record().setI32(rec::page::FrameMap, registered->Index());
  frameSet->SetSaveOnExit(true);
  frameSet->SetMainPageNumber(mainIndex);
  const std::vector<std::string> shown = newPageNames();
  {
    SCOPED_TRACE("shown as the page's frame map");
    expectApart(shown);
  }

  const int before = aeh::KindCount(pages.doc, PageKind);
  frameSet->ClosePage();
  std::vector<std::string> filed;
  for (int i = before; i < aeh::KindCount(pages.doc, PageKind); ++i) filed.push_back(aeh::ObjectAt(pages.doc, PageKind, i)->GetName());
  EXPECT_EQ(filed, shown);
}

TEST_F(FrameSetTest, ADocumentThatGoesFirstClosesThePagesShown) {
  auto document = std::make_unique<PagesDocument>();
  TAEHoggetto* a = document->page("A");
  show(shownFrameSet(document->doc, clock));
  frameSet->SetSaveOnExit(true);
  frameSet->SetMainPageNumber(a->Index());
  frameSet->SingleFrame->SplitFrame(0, 100);
  EXPECT_EQ(frameSet->DocumentRegistryIndex(), 0);
  document.reset();
  EXPECT_EQ(frameSet->LinkedAEHset(), nullptr);
  EXPECT_EQ(frameSet->SingleFrame, nullptr);
  frameSet.reset();

  // A frame set that goes first leaves the document's registry.
  PagesDocument kept;
  auto viewer = shownFrameSet(kept.doc, clock);
  viewer->SetMainPageNumber(kept.page("B")->Index());
  ASSERT_EQ(aeh::FrameSetAt(kept.doc, 0), static_cast<DocumentFrameSet*>(viewer.get()));
  viewer.reset();
  // Its entry stays, empty: undo steps name frame sets by their index.
  EXPECT_EQ(aeh::FrameSets(kept.doc).size(), 1u);
  EXPECT_EQ(aeh::FrameSetAt(kept.doc, 0), nullptr);
  // The document asks the frame sets it lists: none is gone.
  aeh::Clear(kept.doc);
  EXPECT_EQ(aeh::FindFrameInOtherSets(kept.doc, QStringLiteral("menu"), nullptr), nullptr);
}

// The page shown again on a posted request (the program options after OK)
// keeps the caret where the author left it; another page shown so starts at
// its top.
TEST_F(FrameSetTest, APageShownAgainOnRequestKeepsItsCaret) {
  TAEHoggetto* a = pages.page("A");
  show(shownFrameSet(pages.doc, clock));
  frameSet->SetSaveOnExit(true);
  frameSet->SetMainPageNumber(a->Index());
  ASSERT_NE(box(), nullptr);
  box()->SetSelection({0, 1}, {0, 1});
  frameSet->SetActiveControl(box());

  postPrivateMessage(frameSet.get(), ACM_RELOADPAGE, -1, 0);
  deliverPosted();
  ASSERT_NE(box(), nullptr);
  EXPECT_EQ(box()->GetSelStart(), TextPosition({0, 1}));
  EXPECT_EQ(box()->GetSelEnd(), TextPosition({0, 1}));

  TAEHoggetto* b = pages.page("B");
  postPrivateMessage(frameSet.get(), ACM_RELOADPAGE, b->Index(), 0);
  deliverPosted();
  EXPECT_EQ(frameSet->MainPageNumber(), b->Index());
  EXPECT_EQ(box()->GetSelStart(), TextPosition({0, 0}));
}

// A header page given to the page, or taken from it, in the page properties
// moves the page's own paragraphs in its box: the caret kept across the
// reload stays in the page's text. It came back at the same paragraph
// number, inside the header page's locked text, and what the author typed
// next went into the header page.
TEST_F(FrameSetTest, ThePageShownAgainWithAnotherHeaderKeepsTheCaretInItsText) {
  TAEHoggetto* a = pages.page("pagina A");
  TAEHoggetto* header = pages.page("intestazione");
  const std::int32_t headerRef = static_cast<std::int32_t>(header->GetRef());
  show(shownFrameSet(pages.doc, clock));
  frameSet->SetSaveOnExit(true);
  frameSet->SetMainPageNumber(a->Index());
  ASSERT_EQ(box()->HeaderCount, 0);
  box()->SetSelection({0, 2}, {0, 4});
  frameSet->SetActiveControl(box());

  const struct {
    std::int32_t header;
    bool shown;
  } steps[] = {{headerRef, true}, {-2, false}};
  for (const auto& step : steps) {
    frameSet->SingleFrame->PageObject()->Record().setI32(rec::page::HeaderPage, step.header);
    postPrivateMessage(frameSet.get(), ACM_RELOADPAGE, -1, 0);
    deliverPosted();
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->HeaderCount > 0, step.shown) << step.header;
    EXPECT_EQ(box()->GetSelStart(), (TextPosition{box()->HeaderCount, 2})) << step.header;
    EXPECT_EQ(box()->GetSelEnd(), (TextPosition{box()->HeaderCount, 4})) << step.header;
  }
}

TEST_F(FrameSetTest, PostedMessagesAndTimers) {
  TAEHoggetto* a = pages.page("A");
  show(shownFrameSet(pages.doc, clock));
  frameSet->SetSaveOnExit(true);
  const int indexA = a->Index();
  frameSet->SetMainPageNumber(indexA);
  frameSet->History.Append(7);

  // The page shown, stored and shown again from the document (a new object
  // in its place).
  QPointer<TAEHFrame> before = frameSet->SingleFrame.data();
  postPrivateMessage(frameSet.get(), ACM_RELOADPAGE, -1, 0);
  deliverPosted();
  EXPECT_TRUE(before.isNull());
  EXPECT_EQ(frameSet->MainPageNumber(), indexA);
  EXPECT_EQ(firstText(box()), "A");
  EXPECT_TRUE(frameSet->History.Empty());

  // A frame is deleted only with LParam 0.
  TAEHFrame* root = frameSet->SingleFrame.data();
  root->SplitFrame(0, 100);
  root->SplitFrame(0, 50);
  postPrivateMessage(root, ACM_DELFRAME, controlParam(root->SubFrames[0]), 1);
  deliverPosted();
  EXPECT_EQ(root->SubFrames.size(), 3);
  postPrivateMessage(root, ACM_DELFRAME, controlParam(root->SubFrames[0]), 0);
  deliverPosted();
  EXPECT_EQ(root->SubFrames.size(), 2);

  // The temporary mode is switched on outside the temporary view only.
  frameSet->SetIsShowingTmpFrameSet(true);
  frameSet->SetTmpFrameSetMode(true);
  EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Error: this property must be set true with IsShowingTmpFrameSet false")});
  EXPECT_TRUE(frameSet->TmpFrameSetMode());
  frameSet->SetTmpFrameSetMode(false);
  EXPECT_FALSE(frameSet->IsShowingTmpFrameSet);

  // The video refresh waits 100 ms, once.
  EXPECT_EQ(frameSet->VideoTimer(), nullptr);
  frameSet->ScheduleVideoRefresh();
  auto* video = static_cast<FakeTimer*>(frameSet->VideoTimer());
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(video->Active());
  EXPECT_EQ(video->Interval(), 100);
  video->Fire();
  EXPECT_FALSE(video->Active());
}

TEST_F(FrameSetTest, KeysAndTheWheelScrollThePageView) {
  std::string text;
  for (int i = 0; i < 80; ++i) text += "riga " + std::to_string(i) + "<Z S0 >";
  TAEHoggetto* a = pages.page(text);
  show(preview(pages.doc, clock));
  frameSet->SetMainPageNumber(a->Index());
  TAEHpage* view = frameSet->SingleFrame->Page.data();
  ASSERT_NE(view, nullptr);
  frameSet->LastBox = box();
  QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
  QApplication::sendEvent(frameSet.get(), &pageDown);
  EXPECT_EQ(view->VertPosition(), view->ClientHeight() - 20);
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  QApplication::sendEvent(frameSet.get(), &up);
  EXPECT_EQ(view->VertPosition(), view->ClientHeight() - 40);
  QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(frameSet.get(), &wheel);
  EXPECT_EQ(view->VertPosition(), view->ClientHeight() - 40 + 200);
}

} // namespace

namespace {

// The program's printer for the frame set, recording the pages it was given.
struct RecordedPrinter {
  std::vector<std::string> texts;
  std::vector<TAEHoggetto*> pages;
  RecordedPrinter() {
    TAEHCustomFrameSet::PagePrinter = [this](TAEHoggetto* page) {
      pages.push_back(page);
      texts.push_back(page ? page->ContentBytes().toStdString() : std::string());
    };
  }
  ~RecordedPrinter() { TAEHCustomFrameSet::PagePrinter = nullptr; }
};

// A plain-text converter that hands the selection's markup on as it is.
class MarkupThrough : public TextConverter {
 public:
  void CopyOperation(QBuffer& markup, QIODevice& out) override { out.write(markup.data()); }
  void PasteOperation(QIODevice&, QIODevice&, bool, int) override {}
};

} // namespace

TEST_F(FrameSetTest, OnlyAReadOnlyFrameSetPrintsItsPageAndALinkAskingForPrintPrintsIt) {
  TAEHoggetto* b = pages.page("pagina B");
  TAEHoggetto* a = pages.page("pagina A");
  RecordedPrinter printer;
  show(shownFrameSet(pages.doc, clock));
  frameSet->SetMainPageNumber(a->Index());
  frameSet->PrintShownPage(nullptr);
  EXPECT_TRUE(printer.texts.empty()) << "the editor prints nothing";

  show(preview(pages.doc, clock));
  frameSet->SetMainPageNumber(a->Index());
  frameSet->PrintShownPage(box());
  ASSERT_EQ(printer.texts.size(), 1u);
  EXPECT_NE(printer.texts[0].find("pagina A"), std::string::npos);
  // The document's page, not the instance its views show.
  EXPECT_EQ(printer.pages[0], a);

  // A link without "onclick" only shows its page; one asking the browser to
  // print prints the page it then shows.
  follow(b);
  EXPECT_EQ(printer.texts.size(), 1u);
  for (const char* onclick : {"javascript:window.print()", "Print(1)"}) {
    frameSet->SetMainPageNumber(a->Index());
    ASSERT_TRUE(b->SetAttribute("onclick", onclick));
    follow(b);
    EXPECT_EQ(frameSet->MainPageNumber(), b->Index());
  }
  ASSERT_EQ(printer.texts.size(), 3u);
  EXPECT_NE(printer.texts[2].find("pagina B"), std::string::npos);
  EXPECT_EQ(printer.pages[2], b);
}

// A window showing a page read-only (a separate viewer, a pop-up) may have no
// copy command: Ctrl+C reaches the frame set, which the press in the page
// gave the focus, and copies what the mouse selected.
TEST_F(FrameSetTest, CtrlCCopiesWhatTheMouseSelectedInAReadOnlyPage) {
  TAEHoggetto* a = pages.page("primo<Z S0 >secondo terzo");
  show(preview(pages.doc, clock));
  frameSet->Converters.Text = [](TAEHset*, TAEHtesto*) { return std::make_unique<MarkupThrough>(); };
  frameSet->SetMainPageNumber(a->Index());
  deliverPosted();
  TAEHbox* shown = box();
  ASSERT_NE(shown, nullptr);
  QApplication::clipboard()->setText(QStringLiteral("prima"));
  auto point = [shown](int character) {
    const TAEHTextPos p = shown->Resolved({1, character});
    return QPoint(p.left + 1, p.top + p.height / 2);
  };
  fixtures::sendMouse(shown, QEvent::MouseButtonPress, point(0));
  for (int move = 0; move < 2; ++move) fixtures::sendMouse(shown, QEvent::MouseMove, point(7), Qt::LeftButton);
  fixtures::sendMouse(shown, QEvent::MouseButtonRelease, point(7));
  ASSERT_TRUE(shown->HasSelection);
  ASSERT_TRUE(frameSet->hasFocus());

  QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
  QApplication::sendEvent(frameSet.get(), &copy);
  EXPECT_TRUE(copy.isAccepted());
  const QString copied = QApplication::clipboard()->text();
  EXPECT_TRUE(copied.contains(QStringLiteral("econdo"))) << copied.toStdString();
  EXPECT_FALSE(copied.contains(QStringLiteral("primo"))) << copied.toStdString();

  // In the editor Ctrl+C is the focused control's (the box being edited).
  show(shownFrameSet(pages.doc, clock));
  frameSet->SetMainPageNumber(a->Index());
  QApplication::clipboard()->setText(QStringLiteral("prima"));
  box()->SetSelectionShown({1, 0}, {1, 7});
  QKeyEvent editorCopy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
  QApplication::sendEvent(frameSet.get(), &editorCopy);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("prima"));
}

TEST_F(FrameSetTest, ThePageTextIsWrittenForAProgramAndTheSelectionStays) {
  TAEHoggetto* a = pages.page("primo<Z S0 >secondo");
  show(preview(pages.doc, clock));
  frameSet->Converters.Text = [](TAEHset*, TAEHtesto*) { return std::make_unique<MarkupThrough>(); };
  frameSet->SetMainPageNumber(a->Index());
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  frameSet->WritePageText(out);
  EXPECT_NE(out.data().indexOf("primo"), -1) << out.data().toStdString();
  EXPECT_GT(out.data().indexOf("secondo"), out.data().indexOf("primo"));
  EXPECT_FALSE(box()->HasSelection);

  show(shownFrameSet(pages.doc, clock));
  frameSet->SetMainPageNumber(a->Index());
  QBuffer editable;
  editable.open(QIODevice::WriteOnly);
  frameSet->WritePageText(editable);
  EXPECT_TRUE(editable.data().isEmpty()) << "only in read-only mode";
}
