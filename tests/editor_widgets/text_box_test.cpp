// The text box widget on a page view: a page of a document shows in it
// through the page-box factory, scrolls and selects; the box activates,
// takes the focus without scrolling the page, follows links through its
// frame set, and passes its read-only state on.

#include "page_view_fixtures.h"
#include "document/document_access.h"
#include "foundation/shared_timer.h"
#include "test_support.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

using namespace pagefx;

std::string pageLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "<Z S0 >Riga " + std::to_string(i) + " del testo della pagina";
  return text;
}

class TextBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arialStyleZero(doc);
    aeh::ViewFactories(doc).PageBox = MakePageBoxFactory();
    frameSet.setObjectName(QStringLiteral("frameSet"));
  }

  // The page shown in a page view: an instance, whose view the box is.
  TAEHbox* show(TAEHoggetto* page, TAEHpage& view) {
    view.LoadPage(static_cast<TAEHtesto*>(page));
    if (view.Box) view.Box->setObjectName(QStringLiteral("box"));
    return view.Box;
  }

  static void focusWindowOf(QWidget& widget) {
    widget.show();
    widget.activateWindow();
    QApplication::setActiveWindow(&widget);
  }

  TQo100Timer clock;
  CaretClockScope caretClock{clock};  // the caret timer runs on it
  testing_support::MessageScript script;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  fakes::FrameSet frameSet{&doc};
};

// A page view at the size the tests use, showing its frame set's pages.
class TestView : public TAEHpage {
 public:
  explicit TestView(fakes::FrameSet& frameSet) {
    FrameSetCache = &frameSet;
    resize(320, 200);
    show();
  }
};

TEST_F(TextBoxTest, APageShowsInABoxSizedToItsTextThatScrollsAndStoresItBack) {
  TAEHoggetto* page = addPage(doc, pageLines(60));
  const QByteArray stored = page->ContentBytes();
  TestView view(frameSet);
  TAEHbox* box = show(page, view);
  ASSERT_NE(box, nullptr);

  // The box is the page's content, its first registered control.
  EXPECT_EQ(view.widget(), box);
  EXPECT_EQ(box->GetUndoIndex(), 0);
  ASSERT_EQ(view.ControlIndex.Count(), 1);
  EXPECT_EQ(view.ControlIndex.Get(0), box);
  EXPECT_TRUE(box->TextLoaded);
  EXPECT_FALSE(frameSet.modified);
  EXPECT_FALSE(view.Modified);

  // Sized to the text: as wide as the client area, as tall as the text, which
  // the page scrolls over.
  const int textHeight = box->TextHeight();
  ASSERT_GT(textHeight, view.ClientHeight());
  EXPECT_EQ(box->size(), QSize(view.ClientWidth(), textHeight));
  EXPECT_EQ(view.verticalScrollBar()->maximum(), textHeight - view.ClientHeight());
  EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);

  // A caret placed at the end of the focused box is scrolled into view.
  focusWindowOf(view);
  box->SetFocus();
  ASSERT_TRUE(box->hasFocus());
  box->SetSelectionShown(box->TextEndPos(), box->TextEndPos());
  const QRect caret = box->Caret.Bounds();
  EXPECT_EQ(view.VertPosition(), caret.bottom() + 1 - view.ClientHeight());
  EXPECT_TRUE(QRect(view.HorzPosition(), view.VertPosition(), view.ClientWidth(), view.ClientHeight())
                  .contains(caret));

  // A narrower page lays the text out again: taller, still sized to it.
  view.resize(120, 200);
  EXPECT_EQ(box->width(), view.ClientWidth());
  EXPECT_EQ(box->height(), std::max(box->TextHeight(), view.ClientHeight()));
  EXPECT_GT(box->TextHeight(), textHeight);

  // Stored back unchanged.
  box->StoreText(*view.Instance);
  EXPECT_EQ(view.Instance->ContentBytes(), stored);
}

TEST_F(TextBoxTest, ABoxOnNoPageViewIsNotMade) {
  TAEHoggetto* page = addPage(doc, "<Z S0 >testo");
  QWidget notAPage;
  std::unique_ptr<TAEHtesto> instance = page->NewTesto(0, nullptr, nullptr);
  EXPECT_EQ(instance->CreateVisual(&notAPage), nullptr);
}

TEST_F(TextBoxTest, AShortTextFillsTheClientAreaAndDoesNotScroll) {
  TAEHoggetto* page = addPage(doc, pageLines(2));
  TestView view(frameSet);
  TAEHbox* box = show(page, view);
  ASSERT_NE(box, nullptr);
  EXPECT_LT(box->TextHeight(), view.ClientHeight());
  EXPECT_EQ(box->size(), QSize(view.ClientWidth(), view.ClientHeight()));
  EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
}

TEST_F(TextBoxTest, ActivationTellsTheFrameSetAndShowsTheCaret) {
  TAEHoggetto* page = addPage(doc, pageLines(3));
  TestView view(frameSet);
  QWidget elsewhere(&view);
  elsewhere.setFocusPolicy(Qt::StrongFocus);
  elsewhere.show();
  TAEHbox* box = show(page, view);
  ASSERT_NE(box, nullptr);
  focusWindowOf(view);

  box->SetFocus();
  EXPECT_EQ(frameSet.calls, (std::vector<std::string>{"start box"}));
  EXPECT_EQ(frameSet.lastBox, box);
  EXPECT_TRUE(box->Caret.Shown);
  EXPECT_TRUE(box->Caret.BarDrawn());
  EXPECT_GT(frameSet.rulerChanges, 0);

  elsewhere.setFocus();
  EXPECT_EQ(frameSet.calls, (std::vector<std::string>{"start box", "stop box"}));
  EXPECT_FALSE(box->Caret.Shown);

  // A read-only box takes the focus without editing.
  frameSet.calls.clear();
  box->SetReadOnly(true);
  box->SetFocus();
  EXPECT_TRUE(box->hasFocus());
  EXPECT_EQ(frameSet.calls, (std::vector<std::string>{}));
  EXPECT_FALSE(box->Caret.Shown);
}

TEST_F(TextBoxTest, TakingTheFocusDoesNotScrollThePage) {
  TAEHoggetto* page = addPage(doc, pageLines(80));
  TestView view(frameSet);
  TAEHbox* box = show(page, view);
  ASSERT_NE(box, nullptr);
  // A box inside the page box at the page's top, empty, as a table cell is.
  TAEHbox cell(box);
  cell.setObjectName(QStringLiteral("cell"));
  cell.SetDocument(&doc);
  cell.SetPage(&view);
  cell.setGeometry(10, 5, 80, 30);
  cell.show();
  focusWindowOf(view);
  const int bottom = view.verticalScrollBar()->maximum();
  view.SetVertPosition(bottom);

  cell.SetFocus();
  ASSERT_TRUE(cell.hasFocus());
  EXPECT_TRUE(cell.FocusingNoScroll);
  // What the scroll box does for a child that takes the focus.
  view.ensureWidgetVisible(&cell);
  EXPECT_EQ(view.VertPosition(), bottom);

  // Once the focus change is over the trick is disarmed: the same request
  // would now bring the cell into view.
  QCoreApplication::processEvents();
  EXPECT_FALSE(cell.FocusingNoScroll);
  view.ensureWidgetVisible(&cell);
  EXPECT_LT(view.VertPosition(), bottom);
}

TEST_F(TextBoxTest, FollowingALinkPostsItToTheFrameSet) {
  TAEHoggetto* target = addPage(doc, "<Z S0 >altra");
  TAEHoggetto* page = addPage(doc, "<Z S0 >vai " + marker(target->GetRef()) + "alla pagina<%> ora");
  TestView view(frameSet);
  TAEHbox* box = show(page, view);
  ASSERT_NE(box, nullptr);
  const ObjectRef link = box->GetLinkAt({0, 6});
  ASSERT_EQ(link, target->GetRef());

  box->SelectAll();
  box->FollowLink(link);
  EXPECT_FALSE(box->HasSelection);
  EXPECT_FALSE(box->Caret.Shown);
  EXPECT_TRUE(frameSet.links.empty());  // posted, not sent
  QCoreApplication::processEvents();
  ASSERT_EQ(frameSet.links.size(), 1u);
  EXPECT_EQ(frameSet.links[0].target, target);
  EXPECT_EQ(frameSet.links[0].source, box);

  // A disabled frame set follows nothing; a link whose box is gone is dropped.
  frameSet.enabled = false;
  box->FollowLink(link);
  frameSet.enabled = true;
  box->FollowLink(link);
  view.Instance->FreeView();
  QCoreApplication::processEvents();
  EXPECT_EQ(frameSet.links.size(), 1u);
  EXPECT_EQ(view.widget(), nullptr);
  EXPECT_EQ(view.ControlIndex.Get(0), nullptr);
  EXPECT_EQ(view.Box, nullptr);
}

TEST_F(TextBoxTest, ReadOnlyEndsEditingAndReachesTheViewsInTheBox) {
  TAEHoggetto* page = addPage(doc, pageLines(3));
  TestView view(frameSet);
  TAEHbox* box = show(page, view);
  ASSERT_NE(box, nullptr);
  auto* child = new TDragCustomControl(box);
  focusWindowOf(view);
  box->SetFocus();
  box->SetSelectionShown({0, 0}, {1, 4});
  box->Paragraphs[0]->SetSpellMarks("!!!!");
  frameSet.spellMarksOff = true;
  view.ScheduleSpelling(false);

  box->SetReadOnly(true);
  EXPECT_TRUE(box->BoxText::ReadOnly());
  EXPECT_FALSE(box->HasSelection);
  EXPECT_FALSE(box->Caret.Shown);
  EXPECT_TRUE(child->ReadOnly);
  EXPECT_TRUE(box->Paragraphs[0]->SpellMarks().empty());
  // Background spelling stops.
  EXPECT_FALSE(view.SpellTimer->isActive());
  EXPECT_EQ(view.SpellTimerTag, -1);

  box->SetAnimated(true);
  EXPECT_TRUE(child->Animated);
}

TEST_F(TextBoxTest, APageViewInReadOnlyModeMakesAReadOnlyBox) {
  TAEHoggetto* page = addPage(doc, pageLines(2));
  TestView view(frameSet);
  view.SetReadOnly(true);
  TAEHbox* box = show(page, view);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->TDragCustomControl::ReadOnly);
  EXPECT_TRUE(box->BoxText::ReadOnly());
}

} // namespace
