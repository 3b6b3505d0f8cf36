// Frames: splitting and deleting them, by command and with the bars, their
// sizes on screen, and frame maps written from the tree and read back.

#include "document/frame_map.h"
#include "editor/private_messages.h"
#include "foundation/program_role.h"
#include "frame_set_fixtures.h"
#include "test_support.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

using namespace framefx;

class FramePanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pageA = pages.page("pagina A");
    indexA = pageA->Index();
    frameSet = shownFrameSet(pages.doc, clock);
    frameSet->SetSaveOnExit(true);
    frameSet->SetMainPageNumber(pageA->Index());
    deliverPosted();
  }

  TAEHFrame* root() const { return frameSet->SingleFrame.data(); }
  // The extents of the root's children along their orientation, and the
  // room they share (the root's inner height or width).
  std::vector<int> heights() const {
    std::vector<int> out;
    for (TAEHFrame* child : root()->SubFrames) out.push_back(child->height());
    return out;
  }
  int innerHeight() const { return root()->Inner->contentsRect().height(); }
  QStringList boxTexts() const {
    QStringList out;
    for (const auto& box : script.boxes()) out << box.text;
    return out;
  }

  testing_support::MessageScript script;
  FakeClock clock;
  PagesDocument pages;
  TAEHoggetto* pageA = nullptr;
  int indexA = -1;
  std::unique_ptr<TInsiemeCornici> frameSet;
};

// A page the document does not hold, with a text.
std::unique_ptr<TAEHtesto> looseTextPage(TAEHset& doc, const std::string& text) {
  auto page = std::make_unique<TAEHtesto>();
  page->SetKind(TOggettiHel::testoHtml);
  page->SetDocument(&doc);
  page->Clear();
  page->InitDefaults();
  page->SetContent(bytes("<Z S0 >" + text) + QByteArray(1, '\0'));
  page->Record().setI32(rec::page::HeaderPage, -1);
  page->Record().setI32(rec::page::FooterPage, -1);
  return page;
}

TEST_F(FramePanelTest, SplittingARootStacksANewFrameAboveThePage) {
  ASSERT_NE(root(), nullptr);
  EXPECT_EQ(root()->BarMode, 2);
  EXPECT_TRUE(root()->TopBar->isVisible());
  EXPECT_TRUE(root()->LeftBar->isVisible());

  root()->SplitFrame(0, 120);
  ASSERT_EQ(root()->SubFrames.size(), 2);
  TAEHFrame* top = root()->SubFrames[0];
  TAEHFrame* rest = root()->SubFrames[1];
  // The root's children are rows now: it offers only the top bar, and each
  // row offers the left bar that splits it into columns.
  EXPECT_EQ(root()->BarMode, 0);
  EXPECT_EQ(root()->Record.Position(), 1);
  EXPECT_FALSE(root()->LeftBar->isVisible());
  EXPECT_EQ(root()->Page, nullptr);
  EXPECT_EQ(top->Record.Position(), 0);
  EXPECT_EQ(rest->Record.Position(), 3);
  EXPECT_EQ(top->BarMode, 1);
  EXPECT_EQ(rest->BarMode, 1);
  EXPECT_EQ(top->Record.ParentId(), root()->Record.Id());

  // The page moves to the rest; the new frame shows a new empty page.
  ASSERT_NE(rest->Page, nullptr);
  EXPECT_EQ(firstText(rest->Page->Box), "pagina A");
  ASSERT_NE(top->Page, nullptr);
  EXPECT_TRUE(top->Page->NewPage);

  // 120 pixels and a bar, and the rest of the room.
  EXPECT_EQ(top->height(), 120);
  EXPECT_EQ(top->y(), 0);
  EXPECT_EQ(rest->y(), 120 + root()->BarWidthInUse);
  EXPECT_EQ(top->height() + root()->BarWidthInUse + rest->height(), innerHeight());
  // The percents read from the screen add up to the whole: the fraction
  // the top frame's own percent loses goes to the frame that loses most.
  const int room = innerHeight() - root()->BarWidthInUse;
  EXPECT_EQ(top->Record.SizePercent(), (120 * 100 * 2 + room) / (2 * room)) << "rounded, here";
  EXPECT_EQ(top->Record.SizePercent() + rest->Record.SizePercent(), 100);
  EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(FramePanelTest, ASplitFrameTakesANewFirstFrameAndTheOtherOrientationIsQuestioned) {
  root()->SplitFrame(0, 120);
  TAEHFrame* formerFirst = root()->SubFrames[0];
  root()->SplitFrame(0, 60);
  ASSERT_EQ(root()->SubFrames.size(), 3);
  EXPECT_EQ(root()->SubFrames[1], formerFirst);
  const std::vector<int> h = heights();
  EXPECT_EQ(h[0], 60);
  // The former first frame gave up the room the new one and its bar took.
  EXPECT_EQ(h[1], 120 - 60 - root()->BarWidthInUse);
  EXPECT_EQ(h[0] + h[1] + h[2] + 2 * root()->BarWidthInUse, innerHeight());
  EXPECT_EQ(formerFirst->PrevBar, root()->SubFrames[0]->NextBar);
  EXPECT_TRUE(boxTexts().isEmpty());

  // Rows cannot take a column: the split is questioned, and goes on.
  root()->SplitFrame(1, 50);
  EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("?")});
  EXPECT_EQ(root()->SubFrames.size(), 4);
}

// Rows or columns alike: the frame a second split makes is shown first, where
// the frame map and the exported FRAMESET put it, and the frames that were
// there follow in their order.
TEST_F(FramePanelTest, ASecondSplitShowsTheNewFrameBeforeTheOthers) {
  for (const int orientation : {0, 1}) {
    SCOPED_TRACE(orientation == 0 ? "rows" : "columns");
    frameSet = shownFrameSet(pages.doc, clock);
    frameSet->SetSaveOnExit(true);
    frameSet->SetMainPageNumber(indexA);
    deliverPosted();
    root()->SplitFrame(orientation, 220);
    root()->SplitFrame(orientation, 120);
    ASSERT_EQ(root()->SubFrames.size(), 3);
    const auto start = [&](const QWidget* w) { return orientation == 0 ? w->y() : w->x(); };
    const auto extent = [&](const QWidget* w) { return orientation == 0 ? w->height() : w->width(); };
    // Each frame and the bar after it, end to end.
    int along = 0;
    for (TAEHFrame* child : root()->SubFrames) {
      EXPECT_EQ(start(child), along);
      along += extent(child);
      if (child == root()->SubFrames.last()) break;
      ASSERT_NE(child->NextBar, nullptr);
      EXPECT_EQ(start(child->NextBar), along);
      along += root()->BarWidthInUse;
    }
    EXPECT_EQ(extent(root()->SubFrames[0]), 120);
    EXPECT_EQ(extent(root()->SubFrames[1]), 220 - 120 - root()->BarWidthInUse);
    EXPECT_TRUE(root()->SubFrames[0]->Page->NewPage);
  }
}

TEST_F(FramePanelTest, DeletingFrames) {
  root()->SplitFrame(0, 120);
  root()->SplitFrame(0, 60);
  TAEHFrame* middle = root()->SubFrames[1];
  TAEHFrame* last = root()->SubFrames[2];

  // Of three frames, the middle one goes; the others share the room.
  QPointer<TAEHFrame> gone = middle;
  root()->DeleteSubFrame(middle);
  EXPECT_TRUE(gone.isNull());
  ASSERT_EQ(root()->SubFrames.size(), 2);
  EXPECT_EQ(root()->SubFrames[1], last);
  EXPECT_EQ(last->PrevBar, root()->SubFrames[0]->NextBar);
  EXPECT_EQ(heights()[0] + heights()[1] + root()->BarWidthInUse, innerHeight());

  // A frame with frames of its own is not deleted, nor is the sibling of a
  // frame that has some.
  last->SplitFrame(1, 100);
  root()->DeleteSubFrame(last);
  root()->DeleteSubFrame(root()->SubFrames[0]);
  EXPECT_EQ(boxTexts(), (QStringList{QStringLiteral("E' necessario cancellare prima le cornici figlie!"),
                                     QStringLiteral("Impossibile cancellare, modificare prima le altre cornici sulla "
                                                    "pagina.")}));
  EXPECT_EQ(last->size(), QSize(60, 60));
  ASSERT_EQ(root()->SubFrames.size(), 2);
  ASSERT_EQ(last->SubFrames.size(), 2);

  // Of two frames, the one left gives its page view to the parent.
  TAEHFrame* column = last->SubFrames[1];
  QPointer<TAEHpage> mainView = column->Page.data();
  last->DeleteSubFrame(last->SubFrames[0]);
  EXPECT_FALSE(last->HasSubFrames());
  EXPECT_EQ(last->Page, mainView);
  EXPECT_EQ(firstText(last->Page->Box), "pagina A");

  // The root left with one frame is a single frame again, showing the main
  // page, and offers both creation bars.
  root()->DeleteSubFrame(last);
  EXPECT_FALSE(root()->HasSubFrames());
  EXPECT_EQ(root()->BarMode, 2);
  ASSERT_NE(root()->Page, nullptr);
  // (Stored when its frame went, page A is a new object in its place.)
  EXPECT_EQ(root()->Page->StoredRef, MakeRef(PageKind, indexA));
  EXPECT_EQ(firstText(root()->Page->Box), "pagina A");
  EXPECT_FALSE(frameSet->HasFrameMap());
}

TEST_F(FramePanelTest, ADeletedNewPageWithChangesIsKeptWhenTheUserSaysSo) {
  root()->SplitFrame(0, 120);
  root()->SplitFrame(0, 60);
  const int pagesBefore = aeh::KindCount(pages.doc, PageKind);
  // A new page without changes goes without a question.
  root()->DeleteSubFrame(root()->SubFrames[0]);
  EXPECT_TRUE(boxTexts().isEmpty());
  EXPECT_EQ(aeh::KindCount(pages.doc, PageKind), pagesBefore);

  TAEHFrame* edited = root()->SubFrames[0];
  edited->ShowPage(looseTextPage(pages.doc, "scritta nella cornice"));
  ASSERT_NE(edited->Page, nullptr);
  EXPECT_TRUE(edited->Page->NewPage);
  edited->Page->Modified = true;
  // (The empty page the frame showed before was stored in its turn.)
  const int pagesNow = aeh::KindCount(pages.doc, PageKind);
  script.answer(6);
  root()->DeleteSubFrame(edited);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.startsWith(QStringLiteral("Salvo in lista pagine la cornice cancellata?")));
  ASSERT_EQ(aeh::KindCount(pages.doc, PageKind), pagesNow + 1);
  EXPECT_TRUE(aeh::ObjectAt(pages.doc, PageKind, pagesNow)->ContentBytes().contains("scritta nella cornice"));
}

TEST_F(FramePanelTest, TheBarsBetweenFramesResizeAndACollapsedFrameGoes) {
  root()->SplitFrame(0, 120);
  root()->SplitFrame(0, 80);
  int changes = 0;
  frameSet->OnFrameSetChanged = [&](QObject* sender) {
    EXPECT_EQ(sender, root());
    ++changes;
  };
  TAEHFrame* first = root()->SubFrames[0];
  TAEHSplit* bar = first->NextBar.data();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->TargetControl(), first);

  frameSet->Modified = false;
  fixtures::sendMouse(bar, QEvent::MouseButtonPress, QPoint(1, 1));
  // The bar's own coordinates: the target grows by the y of the mouse.
  fixtures::sendMouse(bar, QEvent::MouseMove, QPoint(1, 30));
  fixtures::sendMouse(bar, QEvent::MouseButtonRelease, QPoint(1, 30));
  EXPECT_EQ(first->height(), 110);
  EXPECT_EQ(first->Record.SizePixels(), 110);
  const int own = 110 * 100 / (innerHeight() - 2 * root()->BarWidthInUse);
  EXPECT_TRUE(first->Record.SizePercent() == own || first->Record.SizePercent() == own + 1);
  EXPECT_EQ(heights()[0] + heights()[1] + heights()[2] + 2 * root()->BarWidthInUse, innerHeight());
  // The three rows' percents add up to the whole.
  int sum = 0;
  for (TAEHFrame* child : root()->SubFrames) sum += child->Record.SizePercent();
  EXPECT_EQ(sum, 100);
  EXPECT_TRUE(frameSet->Modified);
  EXPECT_EQ(changes, 1);

  // Dragged to its smallest (half the bar width) the frame collapses, and
  // goes once the drag is over.
  QPointer<TAEHFrame> collapsed = first;
  fixtures::sendMouse(bar, QEvent::MouseButtonPress, QPoint(1, 1));
  fixtures::sendMouse(bar, QEvent::MouseMove, QPoint(1, 5 - 110));
  fixtures::sendMouse(bar, QEvent::MouseButtonRelease, QPoint(1, 5 - 110));
  EXPECT_EQ(first->height(), 5);
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(collapsed.isNull());
  deliverPosted();
  EXPECT_TRUE(collapsed.isNull());
  EXPECT_EQ(root()->SubFrames.size(), 2);
}

// In the reader the bars follow the frame records whatever the read-only
// mode, a drag marks nothing modified, and a collapsed frame stays.
TEST_F(FramePanelTest, TheReaderNeverEditsTheLayout) {
  root()->SplitFrame(0, 120);
  root()->SplitFrame(0, 80);
  ScopedProgramRole reader(ProgramRole::Reader);
  TAEHFrame* first = root()->SubFrames[0];
  TAEHSplit* bar = first->NextBar.data();
  ASSERT_NE(bar, nullptr);
  first->Record.SetResizable(0);
  first->ApplyFrameRecord(false);
  EXPECT_FALSE(bar->Sizeable());  // also when the frame set is not read-only
  first->Record.SetResizable(1);
  first->ApplyFrameRecord(false);
  EXPECT_TRUE(bar->Sizeable());

  int changes = 0;
  frameSet->OnFrameSetChanged = [&](QObject*) { ++changes; };
  frameSet->Modified = false;
  fixtures::sendMouse(bar, QEvent::MouseButtonPress, QPoint(1, 1));
  fixtures::sendMouse(bar, QEvent::MouseMove, QPoint(1, 30));
  fixtures::sendMouse(bar, QEvent::MouseButtonRelease, QPoint(1, 30));
  EXPECT_EQ(first->height(), 110);
  EXPECT_FALSE(frameSet->Modified);
  EXPECT_EQ(changes, 1);

  QPointer<TAEHFrame> collapsed = first;
  fixtures::sendMouse(bar, QEvent::MouseButtonPress, QPoint(1, 1));
  fixtures::sendMouse(bar, QEvent::MouseMove, QPoint(1, 5 - 110));
  fixtures::sendMouse(bar, QEvent::MouseButtonRelease, QPoint(1, 5 - 110));
  EXPECT_EQ(changes, 2);
  postPrivateMessage(root(), ACM_DELFRAME, controlParam(first), 0);
  deliverPosted();
  EXPECT_FALSE(collapsed.isNull());
  EXPECT_EQ(root()->SubFrames.size(), 3);
  EXPECT_FALSE(frameSet->Modified);
}

TEST_F(FramePanelTest, DraggingACreationBarFarEnoughSplitsTheFrame) {
  TTigerSplit* bar = root()->TopBar;
  // A short drag changes nothing.
  fixtures::sendMouse(bar, QEvent::MouseButtonPress, QPoint(50, 1));
  fixtures::sendMouse(bar, QEvent::MouseMove, QPoint(50, 30));
  fixtures::sendMouse(bar, QEvent::MouseButtonRelease, QPoint(50, 30));
  EXPECT_FALSE(root()->HasSubFrames());
  EXPECT_EQ(root()->TopPanel->height(), 0);

  fixtures::sendMouse(bar, QEvent::MouseButtonPress, QPoint(50, 1));
  fixtures::sendMouse(bar, QEvent::MouseMove, QPoint(50, 150));
  fixtures::sendMouse(bar, QEvent::MouseButtonRelease, QPoint(50, 150));
  ASSERT_EQ(root()->SubFrames.size(), 2);
  EXPECT_EQ(root()->SubFrames[0]->height(), 150);
  EXPECT_EQ(root()->TopPanel->height(), 0);
  EXPECT_TRUE(frameSet->Modified);

  // The left bar of a row splits it into columns.
  TAEHFrame* row = root()->SubFrames[1];
  ASSERT_TRUE(row->LeftBar->isVisible());
  fixtures::sendMouse(row->LeftBar, QEvent::MouseButtonPress, QPoint(1, 50));
  fixtures::sendMouse(row->LeftBar, QEvent::MouseMove, QPoint(200, 50));
  fixtures::sendMouse(row->LeftBar, QEvent::MouseButtonRelease, QPoint(200, 50));
  ASSERT_EQ(row->SubFrames.size(), 2);
  EXPECT_EQ(row->SubFrames[0]->width(), 200);
  EXPECT_EQ(row->SubFrames[0]->Record.Position(), 1);
  EXPECT_EQ(row->SubFrames[1]->Record.Position(), 5);

  // Both splits store percents that add up to the whole, as the frame set
  // written for a site says them ("ROWS=", "COLS=").
  for (TAEHFrame* parent : {root(), row}) {
    EXPECT_EQ(parent->SubFrames[0]->Record.SizePercent() + parent->SubFrames[1]->Record.SizePercent(), 100);
    EXPECT_EQ(parent->SubFrames[1]->Record.SizeKind(), 0);
  }
  const QRect area = row->Inner->contentsRect();
  const double left = 200.0 * 100 / (area.width() - row->BarWidthInUse);
  EXPECT_NEAR(row->SubFrames[0]->Record.SizePercent(), left, 1.0);
}

// A layout stored by earlier builds, whose percents add up to less than the
// whole, reads as before: the frames share the room in proportion and keep
// their records until the author moves a bar.
TEST_F(FramePanelTest, AStoredLayoutWhosePercentsFallShortReadsAsBefore) {
  root()->SplitFrame(1, 150);
  root()->SubFrames[0]->Record.SetSizePercent(20);
  root()->SubFrames[1]->Record.SetSizePercent(79);
  QByteArray stored;
  QBuffer out(&stored);
  out.open(QIODevice::WriteOnly);
  frameSet->SaveFrameMap(out, 0);
  out.close();

  FakeClock otherClock;
  PagesDocument other;
  auto reader = shownFrameSet(other.doc, otherClock);
  reader->SetMainPageNumber(other.page("altra")->Index());
  QBuffer in(&stored);
  in.open(QIODevice::ReadOnly);
  reader->LoadFrameMap(in, true);
  TAEHFrame* read = reader->SingleFrame.data();
  ASSERT_TRUE(read && read->SubFrames.size() == 2);
  EXPECT_EQ(read->SubFrames[0]->Record.SizePercent(), 20);
  EXPECT_EQ(read->SubFrames[1]->Record.SizePercent(), 79);
  const int room = read->Inner->contentsRect().width() - read->BarWidthInUse;
  EXPECT_EQ(read->SubFrames[0]->width() + read->SubFrames[1]->width(), room);
  EXPECT_NEAR(read->SubFrames[0]->width(), room * 20.0 / 99, 1.0);
  // Saved again untouched, the records are as they were.
  QByteArray again;
  QBuffer againOut(&again);
  againOut.open(QIODevice::WriteOnly);
  reader->SaveFrameMap(againOut, 2);
  const FrameMapResult reread = ReadFrameMapStream(again);
  ASSERT_TRUE(reread.root && reread.root->SubFrames.size() == 2);
  EXPECT_EQ(reread.root->SubFrames[0].Record.SizePercent(), 20);
  EXPECT_EQ(reread.root->SubFrames[1].Record.SizePercent(), 79);
}

TEST_F(FramePanelTest, FramesKeepTheirShareWhenTheFrameSetIsResized) {
  root()->SplitFrame(0, 100);
  root()->SubFrames[0]->Record.SetSizePercent(25);
  root()->SubFrames[1]->Record.SetSizePercent(75);
  frameSet->resize(600, 800);
  const int room = innerHeight() - root()->BarWidthInUse;
  EXPECT_NEAR(heights()[0], room / 4, 1);
  EXPECT_EQ(heights()[0] + heights()[1], room);

  // A frame given a size in pixels keeps it.
  root()->SubFrames[0]->Record.SetSizeKind(FrameSizeKind::Pixels);
  root()->SubFrames[0]->SetSizeValue(90);
  EXPECT_EQ(heights()[0], 90);
  frameSet->resize(600, 500);
  EXPECT_EQ(heights()[0], 90);

  // Made free, it takes at once what the other frame leaves.
  root()->SubFrames[0]->Record.SetSizeKind(FrameSizeKind::Rest);
  root()->SubFrames[0]->SetSizeValue(90);
  const int smaller = innerHeight() - root()->BarWidthInUse;
  EXPECT_NEAR(heights()[1], smaller * 3 / 4, 1);
  EXPECT_EQ(heights()[0] + heights()[1], smaller);
  EXPECT_EQ(root()->SubFrames[1]->Record.SizeKind(), 0);
}

TEST_F(FramePanelTest, AFrameMapIsWrittenAndReadBack) {
  // No frames: nothing is written.
  QByteArray none;
  QBuffer noneOut(&none);
  noneOut.open(QIODevice::WriteOnly);
  frameSet->SaveFrameMap(noneOut, 0);
  EXPECT_TRUE(none.isEmpty());
  EXPECT_FALSE(frameSet->HasFrameMap());

  root()->SplitFrame(1, 150);
  root()->SubFrames[0]->SetNameText(QStringLiteral("indice"));
  root()->SubFrames[1]->Record.SetResizable(1);
  EXPECT_TRUE(frameSet->HasFrameMap());
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  frameSet->SaveFrameMap(out, 0);
  ASSERT_EQ(bytes.size(), 8 + 3 * 58);
  const FrameMapResult written = ReadFrameMapStream(bytes);
  ASSERT_TRUE(written.root);
  const FrameNode& map = *written.root;
  ASSERT_EQ(map.SubFrames.size(), 2u);
  EXPECT_EQ(map.Record.ParentId(), -1);
  EXPECT_EQ(map.Record.Name(), "Pag" + std::to_string(pageA->Index()));
  EXPECT_EQ(map.SubFrames[0].Record.Name(), "indice");
  EXPECT_EQ(map.SubFrames[0].Record.ParentId(), map.Record.Id());
  // Mode 0: the page shown, -1 for a new page.
  EXPECT_EQ(map.SubFrames[0].Record.PageRef(), -1);
  EXPECT_EQ(map.SubFrames[1].Record.PageRef(), pageA->GetRef());

  // Read into a frame set, the same tree, names and sizes, every frame with a
  // new empty page.
  FakeClock otherClock;
  PagesDocument other;
  auto reader = shownFrameSet(other.doc, otherClock);
  reader->SetMainPageNumber(other.page("altra")->Index());
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  reader->LoadFrameMap(in, false);
  TAEHFrame* readRoot = reader->SingleFrame.data();
  ASSERT_NE(readRoot, nullptr);
  ASSERT_EQ(readRoot->SubFrames.size(), 2);
  QByteArray again;
  QBuffer againOut(&again);
  againOut.open(QIODevice::WriteOnly);
  reader->SaveFrameMap(againOut, 2);
  const FrameMapResult reread = ReadFrameMapStream(again);
  ASSERT_TRUE(reread.root);
  auto sameButIdentity = [](TFrameRecord a, TFrameRecord b) {
    for (TFrameRecord* r : {&a, &b}) {
      r->SetId(0);
      r->SetParentId(0);
    }
    return a == b;
  };
  EXPECT_TRUE(sameButIdentity(reread.root->Record, map.Record));
  for (std::size_t i = 0; i < 2; ++i)
    EXPECT_TRUE(sameButIdentity(reread.root->SubFrames[i].Record, map.SubFrames[i].Record)) << i;
  EXPECT_EQ(readRoot->SubFrames[0]->NameText(), QStringLiteral("indice"));
  // Sizes go through whole percents.
  EXPECT_NEAR(readRoot->SubFrames[0]->width(), root()->SubFrames[0]->width(), 3);
  for (TAEHFrame* leaf : readRoot->SubFrames) {
    ASSERT_NE(leaf->Page, nullptr);
    EXPECT_TRUE(leaf->Page->NewPage);
  }
  EXPECT_EQ(readRoot->SubFrames[1]->Record.PageRef(), pageA->GetRef());

  // A stream with another head is refused and the tree stays.
  QByteArray wrong = bytes;
  wrong[0] = 0x35;
  QBuffer wrongIn(&wrong);
  wrongIn.open(QIODevice::ReadOnly);
  reader->LoadFrameMap(wrongIn, true);
  EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Formato file errato!")});
  EXPECT_EQ(reader->SingleFrame.data(), readRoot);

  // So is a map of more frames than a page can hold.
  FrameNode crowd;
  crowd.Record = NewFrameRecord(1);
  for (int i = 0; i < TAEHCustomFrameSet::MaxFramesShown; ++i) {
    crowd.SubFrames.emplace_back();
    crowd.SubFrames.back().Record = NewFrameRecord(i + 2);
  }
  QByteArray crowded = FrameMapStreamBytes(crowd);
  QBuffer crowdedIn(&crowded);
  crowdedIn.open(QIODevice::ReadOnly);
  reader->LoadFrameMap(crowdedIn, true);
  EXPECT_EQ(boxTexts().last(), QStringLiteral("Mappa cornici non valida: troppe cornici."));
  EXPECT_EQ(reader->SingleFrame.data(), readRoot);
  reader->SetLinkedAEHset(nullptr);
}

TEST_F(FramePanelTest, AFrameNameKeepsNineteenCharacters) {
  root()->SplitFrame(0, 100);
  TAEHFrame* frame = root()->SubFrames[0];
  EXPECT_TRUE(frame->NameText().startsWith(QStringLiteral("Frame")));
  EXPECT_EQ(frame->NameText().size(), 11);
  frame->SetNameText(QStringLiteral("una cornice dal nome lungo"));
  EXPECT_EQ(frame->NameText(), QStringLiteral("una cornice dal nom"));
  frame->ApplyFrameRecord(false);
  EXPECT_EQ(frame->Inner->Caption(), QStringLiteral("una cornice dal nom"));
  EXPECT_EQ(root()->Inner->Caption(), QString());
}

// A layout read back offers the creation bars of its frames as wide as a
// split does: the frames are made small before they take their sizes, and
// their bars must not stay that small.
TEST_F(FramePanelTest, AFrameReadFromAMapOffersItsCreationBarsWhole) {
  root()->SplitFrame(1, 150);
  TAEHFrame* split = root()->SubFrames[1];
  ASSERT_TRUE(split->TopBar->isVisible());
  const int wholeBar = split->TopBar->height();
  EXPECT_GE(wholeBar, frameSet->BarWidth - 1);
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  frameSet->SaveFrameMap(out, 0);

  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  frameSet->LoadFrameMap(in, false);
  ASSERT_EQ(root()->SubFrames.size(), 2);
  for (TAEHFrame* read : root()->SubFrames) {
    ASSERT_TRUE(read->TopBar->isVisible());
    EXPECT_EQ(read->TopBar->height(), wholeBar);
    EXPECT_EQ(read->TopBar->width(), read->width());
  }
}

// The default name of a frame of that identity.
QString defaultFrameName(std::int32_t identity) {
  return QStringLiteral("Frame%1").arg(static_cast<unsigned>(identity) & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

// The frames of a layout read back keep the names an earlier run gave them;
// the frames this run adds are named apart from them, whatever the case.
TEST_F(FramePanelTest, ANewFrameNeverTakesTheNameOfAFrameOfItsLayout) {
  root()->SplitFrame(1, 200);
  TAEHFrame* left = root()->SubFrames[0];
  TAEHFrame* right = root()->SubFrames[1];
  // The names the next new frames would be given.
  const std::int32_t last = NewFrameIdentity();
  left->SetNameText(defaultFrameName(last + 1));
  right->SetNameText(defaultFrameName(last + 2).toUpper());

  root()->SplitFrame(1, 80);
  left->SplitFrame(0, 60);
  QStringList names;
  std::function<void(TAEHFrame*)> walk = [&](TAEHFrame* frame) {
    names << frame->NameText().toLower();
    for (TAEHFrame* child : frame->SubFrames) walk(child);
  };
  walk(root());
  ASSERT_EQ(names.size(), 6);
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << names.join(QLatin1Char(' ')).toStdString();
  // A new frame's name still tells its identity.
  for (TAEHFrame* added : {root()->SubFrames[0], left->SubFrames[0], left->SubFrames[1]}) {
    EXPECT_EQ(added->NameText(), defaultFrameName(added->Record.Id()));
    EXPECT_EQ(added->Record.Id(), added->Identity());
  }
  EXPECT_EQ(left->SubFrames[0]->Record.ParentId(), left->Record.Id());
}

// In frames-only mode a click picks the frame under the mouse, also when it
// lies inside another frame, and not the frame that holds it.
TEST_F(FramePanelTest, AClickInFramesOnlyModeSelectsTheInnermostFrame) {
  root()->SplitFrame(1, 150);
  root()->SubFrames[1]->SplitFrame(0, 100);
  frameSet->SetShowFramesOnly(true);
  frameSet->SetFrameMargins(true);
  deliverPosted();
  std::vector<QObject*> clicked;
  frameSet->OnClickFrame = [&](QObject* sender) { clicked.push_back(sender); };
  TAEHFrame* left = root()->SubFrames[0];
  TAEHFrame* nested = root()->SubFrames[1]->SubFrames[0];
  for (TAEHFrame* frame : {left, nested, root()}) {
    clicked.clear();
    fixtures::sendMouse(frame->Inner, QEvent::MouseButtonPress, QPoint(2, 2));
    fixtures::sendMouse(frame->Inner, QEvent::MouseButtonRelease, QPoint(2, 2));
    EXPECT_EQ(clicked, std::vector<QObject*>{frame}) << frame->NameText().toStdString();
    EXPECT_EQ(frameSet->SelectedFrame.data(), frame);
  }
}

} // namespace
