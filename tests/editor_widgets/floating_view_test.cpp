// The floating frame: another page shown inside a page, sized in pixels or in
// percent of the room around it, its links handed on unchanged, a page never
// shown inside itself, its root frame dressed from its object, and its size
// stored back (with an undo step) after a resize.

#include "editor/widgets/text_box/drag_border.h"
#include "editor/widgets/frames/page_view.h"
#include "foundation/program_role.h"
#include "object_view_fixtures.h"
#include "tables_document.h"

#include <QPointer>
#include <QScrollBar>

namespace {

using namespace viewfx;

class FloatingTest : public ViewPageTest {
 protected:
  // The floating frame of a page view's box, and the box it shows.
  static TMyyFloating* floatingIn(TAEHbox* pageBox) { return firstView<TMyyFloating>(pageBox); }
  static TAEHbox* innerBox(TMyyFloating* floating) {
    return floating ? floating->InnerFrameSet()->MainPageBox() : nullptr;
  }
};

TEST_F(FloatingTest, ShowsAnotherPageOfTheDocumentInsideThePage) {
  TAEHoggetto* inside = page("Dentro");
  TAEHoggetto* frame = floatingFrame(doc, inside, 200, 90);
  frame->Record().setU8(rec::field::FloatMarginHeight, 4);
  frame->Record().setU8(rec::field::FloatMarginWidth, 6);
  frame->Record().setI32(rec::field::FloatMarginColor, 0x0000FF);
  show(page("Fuori " + marker(frame->GetRef())));
  TMyyFloating* floating = floatingIn(box);
  ASSERT_NE(floating, nullptr);
  EXPECT_EQ(floating->size(), QSize(200, 90));
  EXPECT_EQ(floating->UndoCaption, QStringLiteral("Modifica cornice indipendente"));
  EXPECT_EQ(floating->HandleGroup->HandleMode(), 2);
  EXPECT_EQ(floating->GetValue(), "");

  TInsiemeCornici* inner = floating->InnerFrameSet();
  EXPECT_TRUE(inner->NestedInFloating);
  EXPECT_TRUE(inner->ReadOnly);
  EXPECT_FALSE(inner->SaveOnExit());
  EXPECT_EQ(inner->LinkedAEHset(), &doc);
  EXPECT_EQ(inner->MainPageNumber(), inside->Index());
  EXPECT_EQ(inner->geometry(), floating->rect());
  ASSERT_NE(innerBox(floating), nullptr);
  EXPECT_EQ(framefx::firstText(innerBox(floating)), "Dentro");
  // Registered with the page that shows it, not with the document.
  TAEHpage* pageView = frameSet->PageViews().front();
  ASSERT_EQ(pageView->NestedFrameSets.size(), 1u);
  EXPECT_EQ(pageView->NestedFrameSets.front(), inner);
  EXPECT_EQ(inner->DocumentRegistryIndex(), -1);
  // Its root frame takes the object's margins and colour.
  TAEHFrame* root = inner->SingleFrame;
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Record.Margin1(), 4);
  EXPECT_EQ(root->Record.Margin2(), 6);
  EXPECT_EQ(root->Tag, 1);
  EXPECT_EQ(root->Record.BarColor(), 0x0000FF);

  // It goes with the page, leaving the page's list.
  frameSet->SetMainPageNumber(inside->Index());
  EXPECT_EQ(frameSet->PageViews().front()->NestedFrameSets.size(), 0u);
}

// A click on the frame's margin selects its root frame, as in any frame set;
// the margin keeps the colour the object gives it, selected or not.
TEST_F(FloatingTest, AClickOnTheMarginKeepsItsColour) {
  TAEHoggetto* inside = page("Dentro");
  TAEHoggetto* frame = floatingFrame(doc, inside, 200, 90);
  frame->Record().setU8(rec::field::FloatMarginHeight, 6);
  frame->Record().setI32(rec::field::FloatMarginColor, 0x0000FF);
  show(page("Fuori " + marker(frame->GetRef())));
  TMyyFloating* floating = floatingIn(box);
  ASSERT_NE(floating, nullptr);
  TInsiemeCornici* inner = floating->InnerFrameSet();
  TAEHFrame* root = inner->SingleFrame;
  ASSERT_NE(root, nullptr);
  const QColor red(Qt::red);
  ASSERT_EQ(root->Inner->Color(), red);
  ASSERT_TRUE(root->Inner->OnMyClick);
  root->Inner->OnMyClick(root->Inner);
  EXPECT_EQ(inner->SelectedFrame, root);
  EXPECT_EQ(root->Inner->Color(), red);
  inner->SelectFrame(nullptr);
  EXPECT_EQ(root->Inner->Color(), red);
}

TEST_F(FloatingTest, PercentSizesFollowTheRoomOffered) {
  TAEHoggetto* inside = page("Dentro");
  TAEHoggetto* frame = floatingFrame(doc, inside, 50, 25);
  frame->Record().setU8(rec::field::FloatPercent, 1);
  show(page(marker(frame->GetRef())));
  TAEHpage* pageView = frameSet->PageViews().front();
  // A page view whose client area is 800 pixels high.
  for (int i = 0; i < 3 && pageView->ClientHeight() != 800; ++i)
    frameSet->resize(frameSet->width(), frameSet->height() + 800 - pageView->ClientHeight());
  ASSERT_EQ(pageView->ClientHeight(), 800);
  TMyyFloating* floating = floatingIn(box);
  ASSERT_NE(floating, nullptr);
  floating->SetAvailableWidth(600);
  EXPECT_EQ(floating->size(), QSize(300, 200));

  // Resized, the sizes go back as percentages; with no room to measure
  // against, the old value stays.
  floating->resize(150, 400);
  floating->AfterResize();
  EXPECT_EQ(frame->Record().i16(rec::field::FloatWidth), 50);  // the original keeps its own
  TAEHoggetto* copy = floating->DocObject;
  EXPECT_EQ(copy->Record().i16(rec::field::FloatWidth), 25);
  EXPECT_EQ(copy->Record().i16(rec::field::FloatHeight), 50);
  floating->AvailableWidth = 0;
  floating->resize(10, 400);
  floating->AfterResize();
  EXPECT_EQ(copy->Record().i16(rec::field::FloatWidth), 25);
}

TEST_F(FloatingTest, ASideTheResizeLeftAloneKeepsItsPercentage) {
  TAEHoggetto* inside = page("Dentro");
  TAEHoggetto* frame = floatingFrame(doc, inside, 57, 41);
  frame->Record().setU8(rec::field::FloatPercent, 1);
  show(page(marker(frame->GetRef())));
  TAEHpage* pageView = frameSet->PageViews().front();
  // Room that no percentage divides evenly: 57 % of 1003 and 41 % of 703
  // are truncated to whole pixels.
  for (int i = 0; i < 3 && pageView->ClientHeight() != 703; ++i)
    frameSet->resize(frameSet->width(), frameSet->height() + 703 - pageView->ClientHeight());
  ASSERT_EQ(pageView->ClientHeight(), 703);
  TMyyFloating* floating = floatingIn(box);
  ASSERT_NE(floating, nullptr);
  floating->SetAvailableWidth(1003);
  ASSERT_EQ(floating->size(), QSize(571, 288));

  // Made narrower only: the height stays 41 %, the width is the new share.
  floating->resize(400, 288);
  floating->AfterResize();
  TAEHoggetto* object = floating->DocObject;
  EXPECT_EQ(object->Record().i16(rec::field::FloatHeight), 41);
  EXPECT_EQ(object->Record().i16(rec::field::FloatWidth), 39);

  // Made lower only: the width keeps the share it has now.
  floating->SetAvailableWidth(1003);
  ASSERT_EQ(floating->width(), 391);
  floating->resize(391, 140);
  floating->AfterResize();
  object = floating->DocObject;
  EXPECT_EQ(object->Record().i16(rec::field::FloatWidth), 39);
  EXPECT_EQ(object->Record().i16(rec::field::FloatHeight), 19);
}

TEST_F(FloatingTest, APercentHeightFollowsAPageViewThatOnlyGrewTaller) {
  TAEHoggetto* inside = page("Dentro");
  TAEHoggetto* frame = floatingFrame(doc, inside, 50, 25);
  frame->Record().setU8(rec::field::FloatPercent, 1);
  show(page("prima" + marker(frame->GetRef()) + "<Z S0 >dopo"));
  TAEHpage* pageView = frameSet->PageViews().front();
  TMyyFloating* floating = floatingIn(box);
  ASSERT_NE(floating, nullptr);
  ASSERT_EQ(box->Paragraphs.size(), 2u);
  const int width = floating->width();

  // The window grows taller only (a tool bar hidden, the window stretched):
  // the width the text is laid out in stays, the frame's height follows.
  for (int height : {400, 640}) {
    for (int i = 0; i < 3 && pageView->ClientHeight() != height; ++i)
      frameSet->resize(frameSet->width(), frameSet->height() + height - pageView->ClientHeight());
    ASSERT_EQ(pageView->ClientHeight(), height);
    EXPECT_EQ(floating->height(), height / 4);
    EXPECT_EQ(floating->width(), width);
    // The lines below make room for it.
    EXPECT_GE(box->Paragraphs.back()->Top(), floating->y() + floating->height());
  }
}

// Inside a table cell a frame sized in percent takes its height in pixels, as
// a least height: laying its line out again keeps that height, where a share
// of the cell around it (which holds the frame) grew it every time.
TEST_F(FloatingTest, InATableCellAPercentFrameKeepsItsHeightInPixels) {
  TAEHoggetto* inside = page("Dentro");
  TAEHoggetto* frame = floatingFrame(doc, inside, 100, 150);
  frame->Record().setU8(rec::field::FloatPercent, 1);
  TAEHoggetto* t = tabledoc::table(doc, 1, tabledoc::percents({50, 50}));
  show(page(tabledoc::cells(t, {marker(frame->GetRef()), "x"})));
  TMyyTable* table = tabledoc::tableIn(box);
  ASSERT_NE(table, nullptr);
  TAEHbox* cell = table->CellAt(0, 0);
  TMyyFloating* floating = floatingIn(cell);
  ASSERT_NE(floating, nullptr);
  ASSERT_TRUE(cell->IsTableCell());
  EXPECT_EQ(floating->height(), 150);
  const int width = floating->AvailableWidth;
  for (int i = 0; i < 3; ++i) {
    floating->Refresh();
    floating->SetAvailableWidth(width);
    EXPECT_EQ(floating->height(), 150) << i;
    EXPECT_EQ(floating->width(), width);
  }
}

TEST_F(FloatingTest, AResizeInPixelsIsStoredWithAnUndoStep) {
  TAEHoggetto* inside = page("Dentro");
  TAEHoggetto* frame = floatingFrame(doc, inside, 120, 60);
  show(page("ab" + marker(frame->GetRef())));
  TMyyFloating* floating = floatingIn(box);
  ASSERT_NE(floating, nullptr);
  floating->HandleGroup->SetResizing(true);
  floating->HandleGroup->SetTargetRect(floating->x(), floating->y(), 180, 70);
  floating->HandleGroup->SetResizing(false);
  EXPECT_EQ(floating->size(), QSize(180, 70));
  TAEHoggetto* copy = floating->DocObject;
  EXPECT_EQ(copy->Record().i16(rec::field::FloatWidth), 180);
  EXPECT_EQ(copy->Record().i16(rec::field::FloatHeight), 70);
  EXPECT_EQ(aeh::UndoList(doc).UndoCaptions(), QStringList{QStringLiteral("Dimensiona cornice indipendente")});
  EXPECT_EQ(frameSet->ActiveControl.data(), floating);

  // Undone: the old size, and the inner page is still shown.
  EXPECT_EQ(aeh::UndoList(doc).Undo(), floating);
  EXPECT_EQ(copy->Record().i16(rec::field::FloatWidth), 120);
  EXPECT_EQ(floating->size(), QSize(120, 60));
  EXPECT_EQ(floating->InnerFrameSet()->MainPageNumber(), inside->Index());
}

// A click on the frame's edge, the handle pressed and let go where it was,
// resizes nothing: no undo step, and the page is not changed.
TEST_F(FloatingTest, AClickOnAHandleRecordsNothing) {
  TAEHoggetto* inside = page("Dentro");
  TAEHoggetto* frame = floatingFrame(doc, inside, 120, 60);
  show(page("ab" + marker(frame->GetRef())));
  TMyyFloating* floating = floatingIn(box);
  ASSERT_NE(floating, nullptr);
  floating->SetSelected(true);
  TDragBorder* handle = floating->HandleGroup->Handle(8);
  ASSERT_NE(handle, nullptr);
  frameSet->Modified = false;
  fixtures::sendMouse(handle, QEvent::MouseButtonPress, {4, 4});
  fixtures::sendMouse(handle, QEvent::MouseButtonRelease, {4, 4});
  EXPECT_EQ(floating->size(), QSize(120, 60));
  EXPECT_TRUE(aeh::UndoList(doc).UndoCaptions().isEmpty());
  EXPECT_FALSE(frameSet->FrameSetModified());
}

TEST_F(FloatingTest, LinksFollowedInsideReachTheFrameSetAroundUnchanged) {
  TAEHoggetto* target = page("Arrivo");
  TAEHoggetto* inside = page("Vai " + marker(target->GetRef()) + "qui<%>");
  TAEHoggetto* frame = floatingFrame(doc, inside, 200, 80);
  frameSet->SetAutoJump(false);
  std::vector<std::pair<QObject*, TAEHoggetto*>> links;
  frameSet->OnDoLink = [&](QObject*, QObject* source, TAEHoggetto* linked) { links.emplace_back(source, linked); };
  show(page(marker(frame->GetRef())));
  TMyyFloating* floating = floatingIn(box);
  TAEHbox* inner = innerBox(floating);
  ASSERT_NE(inner, nullptr);
  const int mainPage = frameSet->MainPageNumber();

  inner->FollowLink(target->GetRef());
  deliverPosted();
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links.front().first, inner);
  EXPECT_EQ(links.front().second, target);
  // Neither frame set jumped: the inner one does not follow links itself.
  EXPECT_EQ(frameSet->MainPageNumber(), mainPage);
  EXPECT_EQ(floating->InnerFrameSet()->MainPageNumber(), inside->Index());
}

TEST_F(FloatingTest, APageIsNeverShownInsideItself) {
  // A page whose floating frame shows that same page.
  TAEHoggetto* self = page("Io");
  TAEHoggetto* selfFrame = floatingFrame(doc, self, 100, 50);
  self->SetContent(QByteArray("<Z S0 >Io ") + QByteArray::fromStdString(marker(selfFrame->GetRef())) +
                   QByteArray(1, '\0'));
  show(self);
  TMyyFloating* floating = floatingIn(box);
  ASSERT_NE(floating, nullptr);
  EXPECT_EQ(floating->InnerFrameSet()->MainPageNumber(), -1);

  // A shows B, which shows A: A is shown once, B inside it, and no A in B.
  TAEHoggetto* a = page("A");
  TAEHoggetto* b = page("B");
  TAEHoggetto* aFrame = floatingFrame(doc, b, 100, 50);
  TAEHoggetto* bFrame = floatingFrame(doc, a, 100, 50);
  a->SetContent(QByteArray("<Z S0 >A ") + QByteArray::fromStdString(marker(aFrame->GetRef())) + QByteArray(1, '\0'));
  b->SetContent(QByteArray("<Z S0 >B ") + QByteArray::fromStdString(marker(bFrame->GetRef())) + QByteArray(1, '\0'));
  show(a);
  TMyyFloating* inA = floatingIn(box);
  ASSERT_NE(inA, nullptr);
  EXPECT_EQ(inA->InnerFrameSet()->MainPageNumber(), b->Index());
  TMyyFloating* inB = floatingIn(innerBox(inA));
  ASSERT_NE(inB, nullptr);
  EXPECT_EQ(inB->InnerFrameSet()->MainPageNumber(), -1);
}

TEST_F(FloatingTest, FloatingFramesNestOnlySoDeep) {
  // Pages 0..6, each showing the next in a floating frame.
  std::vector<TAEHoggetto*> pages;
  for (int i = 0; i < 7; ++i) pages.push_back(page("Livello " + std::to_string(i)));
  for (int i = 0; i + 1 < 7; ++i) {
    TAEHoggetto* frame = floatingFrame(doc, pages[static_cast<std::size_t>(i) + 1], 300 - 30 * i, 200 - 20 * i);
    pages[static_cast<std::size_t>(i)]->SetContent(QByteArray("<Z S0 >") +
                                                   QByteArray::fromStdString(marker(frame->GetRef())) +
                                                   QByteArray(1, '\0'));
  }
  show(pages.front());
  int depth = 0;
  for (TMyyFloating* floating = floatingIn(box); floating; floating = floatingIn(innerBox(floating))) {
    if (floating->InnerFrameSet()->MainPageNumber() < 0) break;
    ++depth;
  }
  EXPECT_EQ(depth, TMyyFloating::MaxNesting);
}

TEST_F(FloatingTest, AMissingPageIsNotMadeByShowingIt) {
  TAEHoggetto* gone = page("Via");
  TAEHoggetto* frame = floatingFrame(doc, gone, 100, 50);
  TAEHoggetto* outer = page(marker(frame->GetRef()));
  gone->Clear();
  const int pages = aeh::KindCount(doc, 0);
  show(outer);
  TMyyFloating* floating = floatingIn(box);
  ASSERT_NE(floating, nullptr);
  EXPECT_EQ(floating->InnerFrameSet()->MainPageNumber(), -1);
  EXPECT_EQ(aeh::KindCount(doc, 0), pages);
}

TEST_F(FloatingTest, ActivePreviewOnlyInsideAReadOnlyPreview) {
  TAEHoggetto* inside = page("Dentro");
  TAEHoggetto* frame = floatingFrame(doc, inside, 100, 50);
  TAEHoggetto* outer = page(marker(frame->GetRef()));
  frameSet->ActivePreview = true;
  show(outer);
  EXPECT_FALSE(floatingIn(box)->InnerFrameSet()->ActivePreview);
  frameSet->SetReadOnly(true);
  frameSet->ClosePage();
  show(outer);
  EXPECT_TRUE(floatingIn(box)->InnerFrameSet()->ActivePreview);
}

// Read mode lets the frame's slides move on; each change of mode shows the
// frame's own page again, the slides running in read mode only.
TEST_F(FloatingTest, EachModeStartsFromTheFramesOwnPage) {
  TAEHoggetto* next = page("Seconda");
  TAEHoggetto* inside = page("Dentro");
  inside->Record().setI32(rec::page::NextSlide, next->GetRef());
  inside->Record().setI16(rec::page::SlideDelay, 3000);  // the test moves on
  TAEHoggetto* frame = floatingFrame(doc, inside, 100, 50);
  TAEHoggetto* outer = page(marker(frame->GetRef()));
  frameSet->ActivePreview = true;
  frameSet->SetReadOnly(true);
  show(outer);
  TMyyFloating* floating = floatingIn(box);
  ASSERT_NE(floating, nullptr);
  TInsiemeCornici* inner = floating->InnerFrameSet();
  ASSERT_TRUE(inner->ActivePreview);
  inner->SetMainPageNumber(next->Index());  // the next slide came
  ASSERT_EQ(framefx::firstText(innerBox(floating)), "Seconda");

  frameSet->SetReadOnly(false);
  ASSERT_EQ(floatingIn(box), floating);
  EXPECT_EQ(inner->MainPageNumber(), inside->Index());
  EXPECT_EQ(framefx::firstText(innerBox(floating)), "Dentro");
  EXPECT_FALSE(inner->ActivePreview);
  EXPECT_FALSE(inner->SlideTimer().Active());

  inner->SetMainPageNumber(next->Index());
  frameSet->SetReadOnly(true);
  EXPECT_EQ(inner->MainPageNumber(), inside->Index());
  EXPECT_TRUE(inner->ActivePreview);
}

// The author's refresh shows the page afresh; the reader's keeps the page
// already shown, with its place and history.
TEST_F(FloatingTest, TheReadersRefreshReloadsNoPageAlreadyShown) {
  for (const ProgramRole role : {ProgramRole::Author, ProgramRole::Reader}) {
    SCOPED_TRACE(role == ProgramRole::Reader ? "reader" : "author");
    ScopedProgramRole scope(role);
    TAEHoggetto* inside = page("Dentro");
    TAEHoggetto* frame = floatingFrame(doc, inside, 100, 50);
    show(page("ab" + marker(frame->GetRef())));
    TMyyFloating* floating = floatingIn(box);
    ASSERT_NE(floating, nullptr);
    const QPointer<TAEHbox> before = innerBox(floating);
    ASSERT_FALSE(before.isNull());
    floating->Refresh();
    EXPECT_EQ(floating->InnerFrameSet()->MainPageNumber(), inside->Index());
    if (role == ProgramRole::Reader) {
      EXPECT_EQ(innerBox(floating), before.data());
    } else {
      EXPECT_TRUE(before.isNull());
    }
    frameSet->ClosePage();
  }
}

TEST_F(FloatingTest, ARefreshKeepsTheDocumentsUndoSteps) {
  TAEHoggetto* inside = page("Dentro");
  TAEHoggetto* frame = floatingFrame(doc, inside, 100, 50);
  show(page("ab" + marker(frame->GetRef())));
  TMyyFloating* floating = floatingIn(box);
  ASSERT_NE(floating->BackupState(), nullptr);
  floating->Refresh();
  EXPECT_EQ(aeh::UndoList(doc).UndoCount(), 1);
}

// A paragraph style changed in its dialog (or put back by undo) is measured
// again in the page a floating frame shows as in the page around it: the
// frame's text was painted in the new font at the old font's widths, its
// letters run together.
TEST_F(FloatingTest, PagesLaidOutAgainIncludeTheFramesPage) {
  TAEHoggetto* inside = page("Dentro");
  TAEHoggetto* frame = floatingFrame(doc, inside, 300, 90);
  show(page("Fuori " + marker(frame->GetRef())));
  auto lineWidth = [](TAEHbox* shown) { return shown->Paragraphs.front()->Lines[0].Width; };
  TAEHbox* shown = innerBox(floatingIn(box));
  ASSERT_NE(shown, nullptr);
  const int before = lineWidth(shown);
  const int outsideBefore = lineWidth(box);
  TAEHoggetto* style = aeh::ObjectAt(doc, StyleKind, 0);
  ASSERT_NE(style, nullptr);
  style->Record().setI16(rec::style::FontSize, static_cast<std::int16_t>(style->Record().i16(rec::style::FontSize) * 2));

  frameSet->ReformatPages();
  EXPECT_GT(lineWidth(box), outsideBefore);
  shown = innerBox(floatingIn(box));
  ASSERT_NE(shown, nullptr);
  EXPECT_GT(lineWidth(shown), before);
}

} // namespace

// The page growing taller (a tool bar hidden when an object is selected)
// lays the frame's line out again: the page stays where the author left it,
// at its top or further down, instead of moving by what the frame grew.
TEST_F(FloatingTest, APercentFrameFollowingThePageHeightLeavesThePageWhereItWas) {
  TAEHoggetto* inside = page("Dentro");
  TAEHoggetto* frame = floatingFrame(doc, inside, 50, 30);
  frame->Record().setU8(rec::field::FloatPercent, 1);
  std::string text = "prima" + marker(frame->GetRef());
  for (int i = 0; i < 60; ++i) text += "<Z S0 >riga " + std::to_string(i);
  show(page(text));
  TAEHpage* pageView = frameSet->PageViews().front();
  TMyyFloating* floating = floatingIn(box);
  ASSERT_NE(floating, nullptr);
  // The first layout leaves the page without its scroll bar: a first resize
  // brings it, narrowing the page, which is laid out anew.
  frameSet->resize(frameSet->width(), frameSet->height() + 10);
  deliverPosted();
  for (const int position : {0, 40}) {
    SCOPED_TRACE(position);
    pageView->SetVertPosition(position);
    ASSERT_EQ(pageView->VertPosition(), position);
    const int before = floating->height();
    frameSet->resize(frameSet->width(), frameSet->height() + 60);
    deliverPosted();
    ASSERT_GT(floating->height(), before);
    EXPECT_EQ(pageView->VertPosition(), position);
    // The lines below still make room for it.
    EXPECT_GE(box->Paragraphs[1]->Top(), floating->y() + floating->height());
  }
}

// A frame's page is shown from its top, also when it holds a floating frame
// in percent, which grows with the inner page as the frame set takes its
// size: it scrolled the page shown by the lines it grew.
TEST_F(FloatingTest, AFramesPageHoldingAPercentFrameIsShownFromItsTop) {
  TAEHoggetto* a = page("A");
  TAEHoggetto* b = page("B");
  TAEHoggetto* aFrame = floatingFrame(doc, b, 50, 30);
  aFrame->Record().setU8(rec::field::FloatPercent, 1);
  TAEHoggetto* bFrame = floatingFrame(doc, a, 300, 200);
  std::string text = "<Z S0 >uno<Z S0 >due<Z S0 >fine " + marker(aFrame->GetRef());
  for (int i = 0; i < 10; ++i) text += "<Z S0 >riga " + std::to_string(i);
  a->SetContent(QByteArray::fromStdString(text) + QByteArray(1, '\0'));
  b->SetContent(QByteArray("<Z S0 >B ") + QByteArray::fromStdString(marker(bFrame->GetRef())) + QByteArray(1, '\0'));
  show(b);
  TMyyFloating* inB = floatingIn(box);
  ASSERT_NE(inB, nullptr);
  deliverPosted();
  painted(*box);
  TAEHpage* innerPage = inB->InnerFrameSet()->PageViews().front();
  ASSERT_EQ(innerPage->ClientHeight(), 200);
  ASSERT_GT(innerBox(inB)->TextHeight(), innerPage->ClientHeight());
  EXPECT_EQ(innerPage->VertPosition(), 0);
}
