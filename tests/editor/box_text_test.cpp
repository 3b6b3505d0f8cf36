// The text box's plain logic on a fake page view, with the fixed-width
// measurer: loading a page with its header and footer, positions and hit
// tests, the selection, the incremental layout (one paragraph laid out, the
// rest shifted), the page's scroll ranges and the sizing of a page box.

#include "box_fixtures.h"
#include "document/document_access.h"
#include "editor/text_attributes.h"
#include "test_support.h"

#include <climits>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

namespace {

using namespace boxfx;

class BoxTextTest : public ::testing::Test {
 protected:
  BoxTextTest() {
    page.doc = &doc;
    aeh::SetGlobalMargin(doc, 8);
    aeh::Header(doc).setI32(hdr::DefaultHeader, -1);
    aeh::Header(doc).setI32(hdr::DefaultFooter, -1);
    plainStyleZero(doc);
    objectViewsOn(doc, page);
    box.SetPage(&page);
    box.SetBounds(0, 0, page.clientWidth, page.clientHeight);
  }

  // An unregistered object with a view on the page (registry index 1, 2, ...),
  // held by the test as a page instance holds its copies.
  TAEHoggetto* object(TOggettiHel kind) {
    auto made = std::make_unique<TAEHoggetto>();
    made->SetKind(kind);
    made->SetDocument(&doc);
    made->CreateVisual(&page.view);
    return objects.emplace_back(std::move(made)).get();
  }

  // Shows a page with the given text (and header and footer pages) the way a
  // page view does: a page instance, loaded into the box.
  void show(const std::string& text, const std::string& header = {}, const std::string& footer = {}) {
    TAEHoggetto* shown = addPage(doc, text);
    if (!header.empty()) shown->Record().setI32(rec::page::HeaderPage, addPage(doc, header)->Index());
    if (!footer.empty()) shown->Record().setI32(rec::page::FooterPage, addPage(doc, footer)->Index());
    instance = shown->NewTesto(0, nullptr, nullptr);
    box.LoadText(*instance);
  }

  // The text of the hit-test and selection tables:
  //   0 "head"            header, top 8, one line (Bottom 22)
  //   1 "aaaa bbbb cccc"  top 23, lines "aaaa " (23) and "bbbb cccc" (38)
  //   2 "xy" object "z"   top 53, space above 5: one line at 58, 23 high (the
  //                       30 x 20 object stands on the baseline)
  //   3 ""                top 81
  //   4 "foot"            footer, top 96
  void showStandard() {
    object(TOggettiHel::immagineNew);  // registry index 1
    show("<Z S0 >aaaa bbbb cccc<Z S0 t5 >xy<$FF000001>z<Z S0 >", "<Z S0 >head", "<Z S0 >foot");
  }

  // Replaces paragraph i by the paragraph of that markup, where the old one
  // stood (as an editing command rebuilds a paragraph).
  void replaceParagraph(int i, const std::string& markup) {
    QByteArray text = bytes(markup) + QByteArray(1, '\0');
    QBuffer stream(&text);
    stream.open(QIODevice::ReadOnly);
    auto fresh = std::make_unique<TAEHparag>(&box);
    fresh->ReadMarkup(stream, 0);
    fresh->SetTop(box.Paragraphs[static_cast<std::size_t>(i)]->Top());
    fresh->SetBottom(box.Paragraphs[static_cast<std::size_t>(i)]->Bottom());
    box.Paragraphs.Replace(static_cast<std::size_t>(i), std::move(fresh));
  }

  QByteArray stored() {
    box.StoreText(*instance);
    return instance->ContentBytes();
  }

  testing_support::MessageScript script;
  FakePage page;  // outlives the views it lists
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  FixedWidthMeasurer measurer;
  std::vector<std::unique_ptr<TAEHoggetto>> objects;
  std::unique_ptr<TAEHtesto> instance;
  BoxText box{measurer};
};

TEST_F(BoxTextTest, LoadsHeaderTextAndFooterInRegionsLaidOutOneBelowTheOther) {
  showStandard();
  ASSERT_EQ(box.Paragraphs.size(), 5u);
  EXPECT_EQ(box.HeaderCount, 1);
  EXPECT_EQ(box.FooterCount, 1);
  const int regions[] = {1, 0, 0, 0, 2};
  const int tops[] = {8, 23, 53, 81, 96};
  const int bottoms[] = {22, 52, 80, 95, 110};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(box.Paragraphs[i]->Region, regions[i]) << i;
    EXPECT_EQ(box.Paragraphs[i]->Top(), tops[i]) << i;
    EXPECT_EQ(box.Paragraphs[i]->Bottom(), bottoms[i]) << i;
  }
  EXPECT_EQ(box.Paragraphs[2]->Objects().size(), 1u);
  EXPECT_EQ(box.LayoutWidth(), 100);
  EXPECT_EQ(box.TextWidth, 100);
  EXPECT_EQ(page.vertRange, 111);
  EXPECT_EQ(page.horzRange, 0);

  // Loaded: caret hidden at the text start, the frame set told, nothing modified.
  EXPECT_TRUE(box.TextLoaded);
  EXPECT_EQ(box.CaretPos, (TextPosition{1, 0}));
  EXPECT_EQ(box.CaretPos.top, 23);
  EXPECT_FALSE(box.CaretShown);
  EXPECT_FALSE(box.HasSelection);
  EXPECT_FALSE(page.frameSetModified);
  EXPECT_FALSE(page.pageModified);
  EXPECT_EQ(page.activations, 1);
  EXPECT_EQ(page.rulerChanges, 1);
  EXPECT_EQ(box.UpdateCount, 0);
  EXPECT_GE(page.spellingStops, 1);
}

TEST_F(BoxTextTest, ReadingAStreamStopsAtItsEndWithoutAZeroByte) {
  QByteArray text("<Z S0 >un<Z S0 >due");
  QBuffer stream(&text);
  stream.open(QIODevice::ReadOnly);
  box.LoadParagraphs(0, &stream, nullptr, nullptr, nullptr);
  ASSERT_EQ(box.Paragraphs.size(), 2u);
  EXPECT_EQ(box.Paragraphs[1]->Text, "due");
  EXPECT_EQ(box.HeaderCount, 0);
  EXPECT_EQ(box.FooterCount, 0);

  // Nothing without a stream.
  box.LoadParagraphs(0, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(box.Paragraphs.size(), 2u);
}

TEST_F(BoxTextTest, TextOfTheFirstFormatIsRefusedAndNeverStoredOverThePage) {
  TAEHoggetto* shown = addPage(doc, "<Z S0 >vecchio");
  instance = shown->NewTesto(0, nullptr, nullptr);
  instance->Record().setU8(rec::page::Format, 1);
  const QByteArray before = instance->ContentBytes();
  box.LoadText(*instance);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("baco; testo ver 1 ancora pres in aehBox!"));
  EXPECT_TRUE(box.Paragraphs.empty());
  EXPECT_FALSE(box.TextLoaded);
  // The empty box holds nothing of the page: storing it leaves the text alone.
  box.StoreText(*instance);
  EXPECT_EQ(instance->ContentBytes(), before);
  EXPECT_EQ(instance->Record().u8(rec::page::Format), 1);
}

TEST_F(BoxTextTest, StoresTheEditableParagraphsOnly) {
  showStandard();
  EXPECT_EQ(stored(), QByteArray("<Z S0 >aaaa bbbb cccc<Z S0 t5 >xy<$FF000001>z<Z S0 >") + QByteArray(1, '\0'));
  EXPECT_EQ(instance->Record().u8(rec::page::Format), 2);
}

struct HitCase {
  const char* name;
  int mode, x, y;
  int paragraph, character, left, right, top, height;
};

TEST_F(BoxTextTest, HitTests) {
  showStandard();
  const HitCase cases[] = {
      {"left of the first character", 0, -5, 25, 1, 0, 0, 10, 23, 15},
      {"inside a character", 0, 25, 25, 1, 2, 20, 30, 23, 15},
      {"on the edge between two characters", 0, 30, 25, 1, 3, 30, 40, 23, 15},
      {"right of a line that goes on", 0, 95, 25, 1, 4, 40, 50, 23, 15},
      {"last row of the first line", 0, 5, 37, 1, 0, 0, 10, 23, 15},
      {"first row of the second line", 0, 5, 38, 1, 5, 0, 10, 38, 15},
      {"right of the paragraph's last character", 0, 99, 40, 1, 14, 90, 90, 38, 15},
      {"on an embedded object", 0, 35, 60, 2, 2, 20, 50, 58, 23},
      {"in the space above a paragraph", 0, 5, 54, 2, 0, 0, 10, 58, 23},
      {"an empty paragraph", 0, 50, 90, 3, 0, 0, 0, 81, 15},
      {"above the editable text", 0, 15, 10, 1, 1, 10, 20, 23, 15},
      {"below the editable text", 0, 15, 500, 3, 0, 0, 0, 81, 15},
      {"a header line, all paragraphs", 5, 15, 10, 0, 1, 10, 20, 8, 15},
      {"a footer line, all paragraphs", 5, 15, 100, 4, 1, 10, 20, 96, 15},
      {"the editable text's modes 3 and 4", 3, 15, 10, 1, 1, 10, 20, 23, 15},
      {"a press in the header (its region as the mode)", 1, 15, 10, -1, -1, 0, 0, 0, -1},
      {"a press in the footer", 2, 15, 100, -1, -1, 0, 0, 0, -1},
  };
  for (const HitCase& c : cases) {
    const TAEHTextPos hit = box.PosFromPoint(c.mode, c.x, c.y);
    EXPECT_EQ(hit.paragraph, c.paragraph) << c.name;
    EXPECT_EQ(hit.character, c.character) << c.name;
    EXPECT_EQ(hit.height, c.height) << c.name;
    if (c.height < 0) {
      EXPECT_EQ(hit.parag, nullptr) << c.name;
      continue;
    }
    EXPECT_EQ(hit.parag, box.Paragraphs[static_cast<std::size_t>(c.paragraph)].get()) << c.name;
    EXPECT_EQ(hit.left, c.left) << c.name;
    EXPECT_EQ(hit.right, c.right) << c.name;
    EXPECT_EQ(hit.top, c.top) << c.name;
    // The place found resolves to the same spot (the end of a line that goes
    // on aside: its index is the next line's first character).
    if (std::string(c.name) != "right of a line that goes on") {
      const TAEHTextPos again = box.Resolved(hit);
      EXPECT_EQ(again.left, hit.left) << c.name;
      EXPECT_EQ(again.top, hit.top) << c.name;
    }
  }
}

TEST_F(BoxTextTest, ResolvesPositionsToTheirLineAndPlace) {
  showStandard();
  struct Case {
    TextPosition at;
    int line, top, height, left, right;
  } cases[] = {
      {{1, 4}, 0, 23, 15, 40, 50},
      {{1, 5}, 1, 38, 15, 0, 10},  // the first character of a line belongs to it
      {{1, 14}, 1, 38, 15, 90, 90},
      {{2, 3}, 0, 58, 23, 50, 60},
      {{0, 4}, 0, 8, 15, 40, 40},
  };
  for (const Case& c : cases) {
    const TAEHTextPos p = box.Resolved(c.at);
    EXPECT_EQ(p.parag, box.Paragraphs[static_cast<std::size_t>(c.at.paragraph)].get());
    EXPECT_EQ(p.line, c.line) << c.at.paragraph << "," << c.at.character;
    EXPECT_EQ(p.top, c.top) << c.at.paragraph << "," << c.at.character;
    EXPECT_EQ(p.height, c.height) << c.at.paragraph << "," << c.at.character;
    EXPECT_EQ(p.left, c.left) << c.at.paragraph << "," << c.at.character;
    EXPECT_EQ(p.right, c.right) << c.at.paragraph << "," << c.at.character;
  }
  for (TextPosition gone : {TextPosition{1, 15}, TextPosition{5, 0}, TextPosition{-1, 0}, TextPosition{1, -1}}) {
    TAEHTextPos p;
    EXPECT_FALSE(box.ResolvePos(gone, p));
    EXPECT_EQ(p.height, -1);
    EXPECT_EQ(p.parag, nullptr);
    EXPECT_FALSE(p.Valid());
  }
  EXPECT_EQ(box.TextStartPos(), (TextPosition{1, 0}));
  EXPECT_EQ(box.TextEndPos(), (TextPosition{3, 0}));
  EXPECT_EQ(box.BoxStartPos(), (TextPosition{0, 0}));
  EXPECT_EQ(box.BoxEndPos(), (TextPosition{4, 4}));
}

struct SelectionCase {
  const char* name;
  TextPosition start, end;
  bool selection;
  TextPosition anchor, selEnd, caret;
};

TEST_F(BoxTextTest, Selections) {
  showStandard();
  const SelectionCase cases[] = {
      {"across paragraphs, given backwards", {2, 1}, {1, 3}, true, {1, 3}, {2, 1}, {2, 1}},
      {"starting in the header", {0, 2}, {1, 3}, true, {0, 2}, {1, 3}, {0, 2}},
      {"ending in the footer", {3, 0}, {4, 2}, true, {3, 0}, {4, 2}, {3, 0}},
      {"empty", {1, 3}, {1, 3}, false, {1, 3}, {1, 3}, {1, 3}},
  };
  for (const SelectionCase& c : cases) {
    box.ClearSelection();
    box.SetCaretShown(true);
    box.SetSelection(c.start, c.end);
    EXPECT_EQ(box.HasSelection, c.selection) << c.name;
    EXPECT_EQ(box.SelectionShown(), c.selection) << c.name;
    EXPECT_EQ(box.Anchor, c.anchor) << c.name;
    EXPECT_EQ(box.SelEnd, c.selEnd) << c.name;
    EXPECT_TRUE(box.Anchor.Valid()) << c.name;
    EXPECT_EQ(box.CaretPos, c.caret) << c.name;
    // The caret is never shown together with a selection.
    EXPECT_EQ(box.CaretShown, !c.selection) << c.name;
    EXPECT_EQ(box.GetSelStart(), c.anchor) << c.name;
    EXPECT_EQ(box.GetSelEnd(), c.selEnd) << c.name;
  }

  // A selection that starts in the header resolves there...
  box.SetSelection({0, 2}, {1, 3});
  EXPECT_EQ(box.Anchor.top, 8);
  EXPECT_EQ(box.Anchor.left, 20);
  // ...but a mouse press in the header gives no place to start one from.
  EXPECT_EQ(box.PosFromPoint(box.Paragraphs[0]->Region, 15, 10).paragraph, -1);
  // Storing never writes the header, whatever is selected.
  EXPECT_FALSE(stored().contains("head"));
}

TEST_F(BoxTextTest, SelectAll) {
  showStandard();
  box.SelectAll();
  EXPECT_TRUE(box.HasSelection);
  EXPECT_EQ(box.GetSelStartPos(), (TextPosition{1, 0}));
  EXPECT_EQ(box.GetSelEndPos(), (TextPosition{3, 0}));
  EXPECT_EQ(box.CaretPos, (TextPosition{1, 0}));

  // An empty text: no selection, the caret at the start.
  BoxText empty(measurer);
  empty.SetPage(&page);
  empty.SetBounds(0, 0, 100, 60);
  TAEHoggetto* blank = addPage(doc, "<Z S0 >");
  auto blankInstance = blank->NewTesto(0, nullptr, nullptr);
  empty.LoadText(*blankInstance);
  empty.SelectAll();
  EXPECT_FALSE(empty.HasSelection);
  EXPECT_FALSE(empty.SelectionShown());
  EXPECT_EQ(empty.CaretPos, (TextPosition{0, 0}));
  EXPECT_EQ(empty.CaretPos.top, 8);
  EXPECT_EQ(empty.GetSelStart(), (TextPosition{0, 0}));
}

TEST_F(BoxTextTest, InSelectionTakesBothEndsAndOnlyPlacesThatResolve) {
  showStandard();
  EXPECT_FALSE(box.IsInSelection({1, 0}));  // no selection: nothing is in it
  box.SetSelection({2, 1}, {1, 3});
  const std::pair<TextPosition, bool> cases[] = {
      {{1, 3}, true}, {{2, 1}, true}, {{1, 14}, true}, {{2, 0}, true},
      {{1, 2}, false}, {{2, 2}, false}, {{0, 3}, false}, {{1, 99}, false},
  };
  for (const auto& [at, inside] : cases) EXPECT_EQ(box.IsInSelection(at), inside) << at.paragraph << "," << at.character;
}

TEST_F(BoxTextTest, SelectionStateComesBackAsSaved) {
  showStandard();
  box.SetSelection({1, 2}, {2, 1});
  box.ExtendableSelection = true;
  const BoxSelectionState saved = box.SaveSelectionState();
  box.ClearSelection();
  box.PlaceCaret({3, 0});
  box.SetCaretShown(true);
  box.RestoreSelectionState(saved);
  EXPECT_TRUE(box.HasSelection);
  EXPECT_TRUE(box.SelectionShown());
  EXPECT_TRUE(box.ExtendableSelection);
  EXPECT_EQ(box.Anchor, (TextPosition{1, 2}));
  EXPECT_EQ(box.SelEnd, (TextPosition{2, 1}));
  EXPECT_EQ(box.CaretPos, (TextPosition{1, 2}));
  EXPECT_FALSE(box.CaretShown);
}

TEST_F(BoxTextTest, ShowingASelectionRepaintsTheStretchesOfItsLines) {
  showStandard();
  page.invalidated.clear();
  box.SetSelectionShown({1, 2}, {1, 7});
  // The rest of the first line from character 2, the second line up to 7.
  const QRect first(19, 23, 50 - 20 + 2, 15);
  const QRect second(-1, 38, 20 + 2, 15);
  EXPECT_NE(std::find(page.invalidated.begin(), page.invalidated.end(), first), page.invalidated.end());
  EXPECT_NE(std::find(page.invalidated.begin(), page.invalidated.end(), second), page.invalidated.end());
  page.invalidated.clear();
  box.HideSelection();
  EXPECT_FALSE(box.SelectionShown());
  EXPECT_TRUE(box.HasSelection);  // hidden, not gone
  EXPECT_EQ(page.invalidated.size(), 2u);
}

// Numbering a paragraph, or taking its number off, renumbers the list that
// goes on below it: those paragraphs are painted again with their new
// numbers, not only the paragraph changed.
TEST_F(BoxTextTest, ANumberingChangeRepaintsTheListBelow) {
  show("<Z S0 N6 >a<Z S0 >b<Z S0 N6 >c<Z S0 N6 >d<Z S0 >e<Z S0 N6 >f");
  auto repainted = [&](int paragraph) {
    const TAEHparag& p = *box.Paragraphs[static_cast<std::size_t>(paragraph)];
    const QRect band(0, p.Top(), 1, p.Bottom() + 1 - p.Top());
    return std::any_of(page.invalidated.begin(), page.invalidated.end(),
                       [&](const QRect& r) { return r.contains(band); });
  };
  for (const int numbering : {6, 0}) {
    box.SetSelection({1, 0}, {1, 0});
    page.invalidated.clear();
    box.ParaAttributes().SetNumbering(numbering);
    EXPECT_TRUE(repainted(1)) << numbering;
    EXPECT_TRUE(repainted(2)) << numbering;
    EXPECT_TRUE(repainted(3)) << numbering;
    EXPECT_FALSE(repainted(5)) << numbering << ": past the list";
  }
}

// A fixed line height lower than the text cuts the line, not its glyphs:
// they reach below the paragraph, and laying it out again (as an edit does)
// repaints down to where they reach.
TEST_F(BoxTextTest, GlyphsBelowAFixedLineHeightAreRepaintedWithTheirParagraph) {
  show("<Z S0 L5 >abc<Z S0 >def<Z S0 L40 >ghi");
  const TAEHparag& cut = *box.Paragraphs[0];
  // The characters are 15 pixels high, the line 5.
  EXPECT_EQ(cut.Bottom(), cut.Top() + 4);
  EXPECT_EQ(cut.PaintedBottom(), cut.Top() + 14);
  // A line as high as its text or higher paints within its paragraph.
  EXPECT_EQ(box.Paragraphs[1]->PaintedBottom(), box.Paragraphs[1]->Bottom());
  EXPECT_EQ(box.Paragraphs[2]->PaintedBottom(), box.Paragraphs[2]->Bottom());
  page.invalidated.clear();
  box.LayoutRange(0, 0);
  int reached = INT_MIN;
  for (const QRect& r : page.invalidated) reached = std::max(reached, r.bottom());
  EXPECT_GE(reached, cut.PaintedBottom());
}

TEST_F(BoxTextTest, LinksAtPositionsAndTheLinkRunAtTheCaret) {
  const ObjectRef link = MakeRef(0, 3);
  show("<Z S0 >ab<$00000003>cd<%>e<Z S0 >x<$00000003>yz");
  struct Case {
    TextPosition at;
    ObjectRef link;
  } cases[] = {{{0, 1}, NoRef}, {{0, 2}, link}, {{0, 4}, NoRef}, {{1, 3}, link}, {{1, 0}, NoRef}, {{9, 0}, NoRef}};
  for (const Case& c : cases) EXPECT_EQ(box.GetLinkAt(c.at), c.link) << c.at.paragraph << "," << c.at.character;
  // At a paragraph's end the link of its last character counts.
  EXPECT_EQ(box.GetLinkAt({1, 3}), link);

  box.PlaceCaret({0, 3});
  EXPECT_EQ(box.SelectLinkAtCaret(), link);
  EXPECT_EQ(box.GetSelStart(), (TextPosition{0, 2}));
  EXPECT_EQ(box.GetSelEnd(), (TextPosition{0, 4}));

  box.ClearSelection();
  box.PlaceCaret({0, 1});
  EXPECT_EQ(box.SelectLinkAtCaret(), NoRef);
  EXPECT_FALSE(box.HasSelection);

  // The box of a table view itself reports no links.
  class TableOwnBox : public BoxText {
   public:
    using BoxText::BoxText;
    bool IsTableOwnBox() const override { return true; }
  } table(measurer);
  table.SetPage(&page);
  table.SetBounds(0, 0, 100, 60);
  table.LoadText(*instance);
  EXPECT_EQ(table.GetLinkAt({0, 2}), NoRef);
}

TEST_F(BoxTextTest, FindsAnEmbeddedObjectByItsViewAndTheLinkAroundIt) {
  TAEHoggetto* target = addPage(doc, "<Z S0 >bersaglio");
  TAEHoggetto* picture = object(TOggettiHel::immagineNew);  // registry index 1
  show("<Z S0 >primo<Z S0 >ab" + marker(target->GetRef()) + "c<$FF000001>d<%>");
  ASSERT_EQ(box.Paragraphs.size(), 2u);
  EXPECT_TRUE(box.Paragraphs[1]->HasObjectAt(3));

  // A view where painting placed it: found by a hit test at its corner.
  const TAEHTextPos at = box.Resolved({1, 3});
  const TAEHTextPos placed = box.FindObjectPos(QPoint(at.left, at.top), *picture);
  EXPECT_EQ(placed, (TextPosition{1, 3}));
  // A parked view: found by searching the paragraphs.
  EXPECT_EQ(box.FindObjectPos(QPoint(-20000, 0), *picture), (TextPosition{1, 3}));
  // An object that is not in the text.
  TAEHoggetto* other = object(TOggettiHel::immagineNew);
  EXPECT_EQ(box.FindObjectPos(QPoint(-20000, 0), *other).paragraph, -1);

  EXPECT_EQ(box.LinkAroundView(QPoint(-20000, 0), *picture), target);
  EXPECT_EQ(box.LinkAroundView(QPoint(-20000, 0), *other), nullptr);

  box.PlaceCaret({1, 3});
  EXPECT_TRUE(box.ObjectAtCaret());
  box.PlaceCaret({1, 2});
  EXPECT_FALSE(box.ObjectAtCaret());
}

TEST_F(BoxTextTest, FindsTheFormOfAButton) {
  TAEHoggetto* formA = object(TOggettiHel::inizioForm);  // 1
  TAEHoggetto* button = object(TOggettiHel::bottoneCGI);  // 2
  TAEHoggetto* formB = object(TOggettiHel::inizioForm);  // 3
  TAEHoggetto* early = object(TOggettiHel::bottoneCGI);  // 4
  TAEHoggetto* absent = object(TOggettiHel::bottoneCGI);  // 5, not in the text
  show("<Z S0 ><$FF000004>a<$FF000001>b<$FF000002>c<$FF000003>");
  std::vector<std::pair<std::string, TAEHoggetto*>> names;
  int first = -1;
  int last = -1;
  // A button between two form starts: the earlier one, up to the later one.
  EXPECT_EQ(box.FindFormOf(names, first, button, last), formA);
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 3);
  EXPECT_EQ(names[3].second, formB);
  // A button before every form start has no form.
  EXPECT_EQ(box.FindFormOf(names, first, early, last), nullptr);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 1);
  // A button that is not in the text: the whole list.
  EXPECT_EQ(box.FindFormOf(names, first, absent, last), nullptr);
  EXPECT_EQ(last, 3);
}

// An edit lays out its paragraph and moves the ones below by exactly the
// height change, without laying them out again. The window stays on what it
// shows: a change in the window (or below it) leaves the scroll position
// where it is, one above the window moves the position with the text.
TEST_F(BoxTextTest, AnEditShiftsTheFollowingParagraphsByTheHeightChange) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "<Z S0 >riga " + std::to_string(i);
  show(text);
  page.vertRange = box.TextHeight();
  box.SetCaretShown(true);  // a shown caret of an unfocused box does not scroll the page
  // Where the window begins: the text's start, the paragraph changed, or the
  // paragraph after the first one moved (the change lies above the window).
  enum class Window { TextStart, AtChange, BelowChange };
  struct Edit {
    const char* name;
    const char* markup;
    int dy;
    Window window;
  } edits[] = {
      {"one line more", "<Z S0 >riga 2 e ancora", 15, Window::AtChange},
      {"the same height", "<Z S0 >riga 2 e altro", 0, Window::AtChange},
      {"one line fewer", "<Z S0 >r", -15, Window::AtChange},
      {"space above and below", "<Z S0 t4 b6 >r", 10, Window::AtChange},
      {"one line more above the window", "<Z S0 >riga 2 e ancora", 5, Window::BelowChange},
      {"one line fewer above the window", "<Z S0 >r", -15, Window::BelowChange},
      {"one line more with the text's start shown", "<Z S0 >riga 2 e ancora", 15, Window::TextStart},
  };
  for (const Edit& e : edits) {
    std::vector<int> tops;
    std::vector<const TAEHline*> lines;
    for (const auto& p : box.Paragraphs) {
      tops.push_back(p->Top());
      lines.push_back(&p->Lines.front());
    }
    page.vertPosition = e.window == Window::TextStart ? 0 : e.window == Window::AtChange ? tops[2] : tops[4];
    const int range = page.vertRange;
    const int position = page.vertPosition;
    replaceParagraph(2, e.markup);
    box.LayoutRange(2, 2);
    EXPECT_EQ(box.Paragraphs[2]->Top(), tops[2]) << e.name;
    for (std::size_t i = 3; i < box.Paragraphs.size(); ++i) {
      EXPECT_EQ(box.Paragraphs[i]->Top(), tops[i] + e.dy) << e.name << " " << i;
      EXPECT_EQ(box.Paragraphs[i]->Bottom() + 1, i + 1 < box.Paragraphs.size() ? box.Paragraphs[i + 1]->Top()
                                                                               : box.TextHeight())
          << e.name << " " << i;
      EXPECT_EQ(&box.Paragraphs[i]->Lines.front(), lines[i]) << e.name << ": laid out again";
    }
    EXPECT_EQ(page.vertRange, range + e.dy) << e.name;
    EXPECT_EQ(page.vertRange, box.TextHeight()) << e.name;
    // Above the window the position keeps its distance from the end.
    EXPECT_EQ(page.vertPosition, e.window == Window::BelowChange ? position + e.dy : position) << e.name;
    EXPECT_EQ(box.UpdateCount, 0) << e.name;
  }
}

// Edits early in a long page, each beside a fresh layout of the text it left:
// every following paragraph stands where laying the whole text out again puts
// it, and a hit test near the end finds the same place. Typing that adds a
// line moves the paragraphs below; many paragraphs made, joined and deleted in
// one place change how the paragraphs are kept together. A text past the
// bound of tops keeps every top when a line comes and goes again, as a fresh
// layout does.
TEST_F(BoxTextTest, EditsEarlyInALongPageLeaveEveryFollowingParagraphWhereAFreshLayoutPutsIt) {
  std::unique_ptr<BoxText> edited;  // a box of its own for each page
  auto type = [&](TextPosition at, const std::string& characters) {
    edited->SetSelection(at, at);
    for (char c : characters) {
      edited->SelAttributes().InsertChar(c);
      edited->PlaceCaret({edited->CaretPos.paragraph, edited->CaretPos.character + 1});
    }
  };
  auto erase = [&](TextPosition from, TextPosition to) {
    edited->SetSelection(from, to);
    edited->SelAttributes().DeleteSelection();
  };
  auto enter = [&](TextPosition at, int times) {
    edited->SetSelection(at, at);
    for (int i = 0; i < times; ++i) edited->SelAttributes().InsertParagraph();
  };
  std::string ordinary;  // 1,500 paragraphs of one to three lines
  for (int i = 0; i < 1500; ++i) ordinary += "<Z S0 >riga " + std::to_string(i) + std::string(i % 3 * 10, 'x');
  std::string pastTheBound = "<Z S0 >aaaa bbbb";  // 400,015 pixels a paragraph: the last ones pass the bound
  for (int i = 0; i < 260; ++i) pastTheBound += "<Z S0 t200000 b200000 >x";

  struct Case {
    const char* name;
    const std::string& page;
    std::function<void()> edit;
  } cases[] = {
      {"a line more in paragraph 3", ordinary, [&] { type({3, 7}, "abcdefgh"); }},
      {"a line less in paragraph 3", ordinary, [&] { erase({3, 0}, {3, 12}); }},
      {"paragraphs made, joined and deleted in one place", ordinary,
       [&] {
         enter({5, 2}, 300);
         type({100, 0}, "nuovo testo");
         erase({40, 1}, {700, 3});
         enter({20, 0}, 20);
         erase({6, 0}, {30, 0});
       }},
      {"past the bound, a line that comes and goes", pastTheBound,
       [&] {
         type({0, 9}, "cccc dddd");
         erase({0, 9}, {0, 18});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edited = std::make_unique<BoxText>(measurer);
    edited->SetPage(&page);
    edited->SetBounds(0, 0, page.clientWidth, page.clientHeight);
    instance = addPage(doc, c.page)->NewTesto(0, nullptr, nullptr);
    edited->LoadText(*instance);
    c.edit();
    BoxText& box = *edited;
    const int count = static_cast<int>(box.Paragraphs.size());
    std::vector<std::pair<int, int>> after;
    for (const auto& p : box.Paragraphs) after.emplace_back(p->Top(), p->Bottom());
    // A hit test at the second character of the last paragraph that stands
    // clear of the bound, in the middle of its first line.
    int target = count - 1;
    while (target > 0 && box.Paragraphs[static_cast<std::size_t>(target)]->Bottom() >= LargestTextTop - 1) --target;
    const TAEHparag& nearEnd = *box.Paragraphs[static_cast<std::size_t>(target)];
    const int y = nearEnd.Top() + nearEnd.Style->GetTopMargin() + nearEnd.Lines.front().Height / 2;
    const TAEHTextPos hit = box.PosFromPoint(5, 15, y);

    box.LayoutRange(0, count - 1);
    std::vector<std::pair<int, int>> fresh;
    for (const auto& p : box.Paragraphs) fresh.emplace_back(p->Top(), p->Bottom());
    int differs = -1;  // the first paragraph that stands elsewhere
    for (int i = 0; i < count && differs < 0; ++i) {
      if (after[static_cast<std::size_t>(i)] != fresh[static_cast<std::size_t>(i)]) differs = i;
    }
    EXPECT_EQ(differs, -1) << (differs >= 0 ? after[static_cast<std::size_t>(differs)].first : 0) << " for "
                           << (differs >= 0 ? fresh[static_cast<std::size_t>(differs)].first : 0);
    const TAEHTextPos freshHit = box.PosFromPoint(5, 15, y);
    EXPECT_EQ(std::tie(hit.paragraph, hit.character, hit.top), std::tie(freshHit.paragraph, freshHit.character, freshHit.top));
    EXPECT_EQ(hit.paragraph, target);
    EXPECT_EQ(hit.character, 1);
    EXPECT_GT(target, count - 20);
  }
}

TEST_F(BoxTextTest, AWiderTextAfterAnEditWidensTheHorizontalRangeAndAGivenRangeIsSelected) {
  show("<Z S0 >uno<Z S0 >due<Z S0 >tre");
  EXPECT_EQ(page.horzRange, 0);
  replaceParagraph(1, "<Z S0 >unaparolatroppolunga");  // 20 characters on a 100-pixel line
  const TextRange select{{1, 3}, {2, 1}};
  const int next = box.LayoutParagraphs(1, 1, &select, box.Paragraphs[1]->Bottom() + 1, box.Paragraphs[1]->Top());
  EXPECT_EQ(box.TextWidth, 200);
  EXPECT_EQ(page.horzRange, 200);
  EXPECT_EQ(next, box.Paragraphs[2]->Top());
  EXPECT_TRUE(box.HasSelection);
  EXPECT_EQ(box.GetSelStart(), (TextPosition{1, 3}));
  EXPECT_EQ(box.GetSelEnd(), (TextPosition{2, 1}));
}

TEST_F(BoxTextTest, PointInCharacterCell) {
  showStandard();
  const TAEHTextPos at = box.Resolved({1, 2});  // 20..30 wide, 23..37 high
  const std::tuple<int, int, bool> cases[] = {{20, 23, true}, {29, 37, true}, {30, 30, false},
                                              {19, 30, false}, {25, 38, false}, {25, 22, false}};
  for (const auto& [x, y, inside] : cases) EXPECT_EQ(BoxText::PointInChar(x, y, at), inside) << x << "," << y;
  EXPECT_FALSE(BoxText::PointInChar(25, 30, box.Resolved({9, 0})));
}

TEST_F(BoxTextTest, FreePlacedObjectsLeadThePageText) {
  TAEHoggetto* first = object(TOggettiHel::immagineNew);   // 1
  TAEHoggetto* second = object(TOggettiHel::immagineNew);  // 2
  struct Case {
    const char* name;
    std::string text;
    std::vector<TAEHoggetto*> objects;
    const char* rest;  // where the page's own text starts
  } cases[] = {
      {"none", "<Z S0 >testo", {}, "<Z S0 >testo"},
      {"two", "<Z S0 f0 ><$FF000002><Z S0 f0 ><$FF000001><Z S0 >testo", {second, first}, "<Z S0 >testo"},
      {"a head without an object adds nothing", "<Z S0 f0 ><Z S0 >testo", {}, "<Z S0 >testo"},
      {"an object named twice is listed once", "<Z S0 f0 ><$FF000001><Z S0 f0 ><$FF000001><Z S0 >x", {first}, "<Z S0 >x"},
      {"the head alone at the end", "<Z S0 f0 >", {}, "<Z S0 f0 >"},
  };
  for (const Case& c : cases) {
    QByteArray text = bytes(c.text);
    QBuffer stream(&text);
    stream.open(QIODevice::ReadOnly);
    std::vector<TAEHoggetto*> found;
    ReadFreeObjectParagraphs(stream, box, found);
    EXPECT_EQ(found, c.objects) << c.name;
    EXPECT_EQ(text.mid(stream.pos()), QByteArray(c.rest)) << c.name;
    // The objects keep their views: the page shows them.
    EXPECT_NE(first->View(), nullptr) << c.name;
  }
  QByteArray written;
  QBuffer out(&written);
  out.open(QIODevice::WriteOnly);
  WriteFreeObjectParagraphs(out, {second, nullptr, first});
  EXPECT_EQ(written, QByteArray("<Z S0 f0 ><$FF000002><Z S0 f0 ><$FF000001>"));
}

TEST_F(BoxTextTest, ATextTallerThanSixteenBitCoordinatesScrollsToItsEnd) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "<Z S0 >x";
  show(text);
  const int height = 8 + 3000 * 15;
  EXPECT_EQ(box.TextHeight(), height);
  EXPECT_EQ(page.vertRange, height);
  // The last line is reachable: scrolled to and hit.
  box.SetFocusState(true);
  box.PlaceCaret(box.TextEndPos());
  EXPECT_EQ(page.vertPosition, height - page.clientHeight);
  EXPECT_EQ(box.PosFromPoint(0, 5, height - 5).paragraph, 2999);
  // Growing the last paragraph moves the range with the text.
  replaceParagraph(2999, "<Z S0 >x x x x x x x x x x");
  box.LayoutRange(2999, 2999);
  EXPECT_GT(page.vertRange, height);
  EXPECT_EQ(page.vertRange, box.TextHeight());
}

TEST_F(BoxTextTest, SizingAPageBox) {
  show("<Z S0 >aaaa bbbb cccc");
  // The text (two lines, 38 pixels) is shorter than the page: the box also
  // covers the vertical scroll bar's place, which the page then hides.
  page.clientWidth = 120;
  QRect bounds = box.SetBounds(0, 0, 120, 60);
  EXPECT_EQ(box.LayoutWidth(), 120);
  EXPECT_EQ(bounds, QRect(0, 0, 120 + 16, 60));
  EXPECT_EQ(page.vertRange, 38);
  EXPECT_EQ(page.sizeChanges, 1);

  // Nothing changed: no new layout.
  const TAEHline* line = &box.Paragraphs[0]->Lines.front();
  box.SetBounds(0, 0, 136, 60);
  EXPECT_EQ(&box.Paragraphs[0]->Lines.front(), line);

  // A height below the text's: the text's height.
  page.clientWidth = 60;
  bounds = box.SetBounds(0, 0, 60, 10);
  EXPECT_EQ(bounds.height(), box.TextHeight());
  EXPECT_EQ(bounds.width(), 60);

  // A word wider than the page: the page scrolls sideways over it.
  page.clientWidth = 40;
  bounds = box.SetBounds(0, 0, 40, 10);
  EXPECT_EQ(box.TextWidth, 50);
  EXPECT_EQ(page.horzRange, 50);
  EXPECT_EQ(bounds.width(), 50);

  // Narrower than two side margins: 20 pixels at least.
  page.clientWidth = 10;
  bounds = box.SetBounds(0, 0, 5, 10);
  EXPECT_EQ(bounds.width(), 20);

  // A cell takes what it is given.
  BoxText cell(measurer);
  cell.CellTable = objects.emplace_back(std::make_unique<TAEHoggetto>()).get();
  cell.SetPage(&page);
  EXPECT_EQ(cell.SetBounds(3, 4, 5, 6), QRect(3, 4, 5, 6));
}

TEST_F(BoxTextTest, ResizingKeepsTheCaretAtItsCharacter) {
  show("<Z S0 >aaaa bbbb cccc");
  box.SetFocusState(true);
  box.SetCaretShown(true);
  box.PlaceCaret({0, 12});
  EXPECT_EQ(box.CaretPos.top, 8 + 15);
  EXPECT_EQ(box.CaretPos.left, 70);
  page.clientWidth = 200;
  box.SetBounds(0, 0, 200, 60);
  EXPECT_EQ(box.CaretPos, (TextPosition{0, 12}));
  EXPECT_EQ(box.CaretPos.top, 8);
  EXPECT_EQ(box.CaretPos.left, 120);
  EXPECT_EQ(box.Paragraphs[0]->Lines.size(), 1u);
  EXPECT_GE(page.rulerChanges, 2);  // focused: the ruler follows
}

// A page made wider or narrower (a window maximised or restored, a frame's
// bar dragged) wraps its lines anew: the window goes on showing at its top
// the line it showed there, not a place as far from the text's end as
// before, which lies elsewhere in a text of other line counts.
TEST_F(BoxTextTest, ResizingTheWidthKeepsTheLineAtTheWindowsTop) {
  std::string text;
  for (int i = 10; i < 70; ++i) text += "<Z S0 >riga " + std::to_string(i) + " aaaa bbbb";  // 17 characters
  show(text);
  const int last = static_cast<int>(box.Paragraphs.size()) - 1;
  struct Case {
    const char* name;
    int fromWidth;
    int toWidth;
    TextPosition top;  // the character whose line stands at the window's top
    int into;          // how far the window's top lies below that line's top
  } cases[] = {
      {"wider, a paragraph's first line", 100, 300, {30, 0}, 0},
      {"wider, a later line part-way", 100, 300, {30, 10}, 6},
      {"narrower, a paragraph's first line", 300, 100, {30, 0}, 0},
      {"narrower, part-way into it", 300, 100, {30, 0}, 9},
      {"the text's start", 100, 300, {0, 0}, -8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    page.clientWidth = c.fromWidth;
    box.SetBounds(0, 0, c.fromWidth, page.clientHeight);
    page.vertPosition = box.Resolved(c.top).top + c.into;
    const int line = box.Resolved(c.top).line;
    page.clientWidth = c.toWidth;
    box.SetBounds(0, 0, c.toWidth, page.clientHeight);
    const TAEHTextPos now = box.Resolved(c.top);
    // The characters of that line: the same line, or the one that holds them now.
    EXPECT_EQ(page.vertPosition, std::max(0, now.top + c.into)) << "line " << line << " now " << now.line;
    EXPECT_EQ(page.vertRange, box.TextHeight());
  }
  // At the text's end the window still ends with it when the text grows
  // shorter than what lay below the window's top.
  page.clientWidth = 100;
  box.SetBounds(0, 0, 100, page.clientHeight);
  page.vertPosition = page.vertRange - page.clientHeight;
  page.clientWidth = 300;
  box.SetBounds(0, 0, 300, page.clientHeight);
  EXPECT_EQ(page.vertPosition, page.vertRange - page.clientHeight);
  EXPECT_EQ(box.PosFromPoint(5, 0, page.vertPosition + page.clientHeight - 1).paragraph, last);
}

TEST_F(BoxTextTest, ReReadingParagraphsKeepsTheirPlaceRegionsAndObjects) {
  showStandard();
  TAEHoggetto* picture = objects.front().get();
  const int top = box.Paragraphs[1]->Top();
  const int bottom = box.Paragraphs[2]->Bottom();
  const TAEHparag* old = box.Paragraphs[2].get();
  box.ReReadParagraphs(1, 2);
  EXPECT_NE(box.Paragraphs[2].get(), old);
  EXPECT_EQ(box.Paragraphs[1]->Top(), top);
  EXPECT_EQ(box.Paragraphs[2]->Bottom(), bottom);
  EXPECT_EQ(box.Paragraphs[1]->Region, 0);
  EXPECT_EQ(box.Paragraphs[1]->Text, "aaaa bbbb cccc");
  // The object's view lives on in the new paragraph.
  ASSERT_EQ(box.Paragraphs[2]->Objects().size(), 1u);
  EXPECT_EQ(box.Paragraphs[2]->Objects()[0], picture);
  EXPECT_NE(picture->View(), nullptr);

  // All of them, header and footer included, then laid out again.
  box.RefreshAllParagraphs();
  const int regions[] = {1, 0, 0, 0, 2};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(box.Paragraphs[i]->Region, regions[i]) << i;
  EXPECT_EQ(box.Paragraphs[4]->Top(), 96);
  EXPECT_EQ(stored(), QByteArray("<Z S0 >aaaa bbbb cccc<Z S0 t5 >xy<$FF000001>z<Z S0 >") + QByteArray(1, '\0'));
}

// A style changed to say what a paragraph says apart from it (a bullet,
// its margins, its alignment, a bold word): reading the text again keeps the
// paragraph's own values, so that putting the style back (undoing its
// change) gives the text back as it was.
TEST_F(BoxTextTest, ReReadingKeepsOverridesThatAChangedStyleNowShares) {
  show("<Z S0 A2 N10 I-38 l48 >punto <Y y1 >grassetto<Z S0 >piano");
  const QByteArray before = stored();
  TAEHoggetto* style = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::stileParagrafo), 0);
  ASSERT_NE(style, nullptr);
  const ObjectRecord plain = style->Record();
  style->Record().setU8(rec::style::Numbering, 10);
  style->Record().setI16(rec::style::FirstIndent, -38);
  style->Record().setI16(rec::style::LeftMargin, 48);
  style->Record().setU8(rec::style::Alignment, 2);
  style->Record().setU8(rec::style::StyleBits, 1);
  box.RefreshAllParagraphs();
  // The plain paragraph follows the style; the other one looks as before.
  EXPECT_EQ(box.Paragraphs[1]->Style->GetNumbering(), 10);
  EXPECT_EQ(box.Paragraphs[1]->Style->GetAlignment(), 2);
  EXPECT_EQ(box.Paragraphs[0]->Style->GetLeftMargin(), 48);
  EXPECT_EQ(stored(), before);

  style->Record() = plain;
  box.RefreshAllParagraphs();
  const TAEHParaStyle& bulleted = *box.Paragraphs[0]->Style;
  EXPECT_EQ(bulleted.GetNumbering(), 10);
  EXPECT_EQ(bulleted.GetFirstIndent(), -38);
  EXPECT_EQ(bulleted.GetLeftMargin(), 48);
  EXPECT_EQ(bulleted.GetAlignment(), 2);
  ASSERT_NE(box.Paragraphs[0]->RunFontInEffect(7), nullptr);
  EXPECT_EQ(box.Paragraphs[0]->RunFontInEffect(7)->GetFontStyle(), 1);
  EXPECT_EQ(box.Paragraphs[1]->Style->GetNumbering(), 0);
  EXPECT_EQ(stored(), before);
}

TEST_F(BoxTextTest, RefreshingTheCaretResolvesItAnewAndScrollsToIt) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "<Z S0 >riga";
  show(text);
  box.SetSelection({10, 1}, {12, 2});
  replaceParagraph(3, "<Z S0 >riga riga riga");  // one line more above the selection
  box.LayoutRange(3, 3);
  // Hidden caret: the selection's ends are resolved again and the caret
  // waits at its start, scrolled into view.
  EXPECT_EQ(box.Anchor.top, 8 + 10 * 15 + 15);
  EXPECT_EQ(box.CaretPos, (TextPosition{10, 1}));
  EXPECT_EQ(box.CaretPos.top, box.Anchor.top);
  EXPECT_EQ(page.vertPosition, box.CaretPos.top + box.CaretPos.height - page.clientHeight);
}

TEST_F(BoxTextTest, SelectionChangesShowTheCaretOnlyInAFocusedEditableBox) {
  showStandard();
  const int activations = page.activations;
  box.SelectionChanged();  // not focused: nothing
  EXPECT_FALSE(box.CaretShown);
  EXPECT_EQ(page.activations, activations);
  box.SetFocusState(true);
  box.SelectionChanged();
  EXPECT_TRUE(box.CaretShown);
  EXPECT_EQ(page.activations, activations + 1);
  box.SetEditState(false, true);  // locked
  box.SelectionChanged();
  EXPECT_FALSE(box.CaretShown);
  box.SetEditState(false, false);
  box.SetSelection({1, 0}, {1, 2});
  box.SelectionChanged();  // a selection: the caret stays hidden
  EXPECT_FALSE(box.CaretShown);
}

TEST_F(BoxTextTest, CaretToStartGoesIntoALeadingTable) {
  class TableBox : public BoxText {
   public:
    using BoxText::BoxText;
    BoxText* FirstCellOf(TAEHoggetto&) override { return cell; }
    BoxText* cell = nullptr;
  };
  // Without a table: the text's start, after the header.
  showStandard();
  box.SetSelection({2, 0}, {2, 1});
  EXPECT_EQ(box.CaretToStart(), nullptr);
  EXPECT_EQ(box.CaretPos, (TextPosition{1, 0}));
  EXPECT_EQ(box.SelEnd, (TextPosition{1, 0}));

  TAEHoggetto* table = object(TOggettiHel::tabellaHtml);  // registry index 2
  BoxText cell(measurer);
  cell.CellTable = table;
  cell.SetPage(&page);
  QByteArray cellText("<Z S0 >cella");
  QBuffer cellStream(&cellText);
  cellStream.open(QIODevice::ReadOnly);
  cell.LoadParagraphs(0, &cellStream, nullptr, nullptr, nullptr);
  cell.SetSelection({0, 1}, {0, 3});

  TableBox outer(measurer);
  outer.cell = &cell;
  outer.SetPage(&page);
  outer.SetBounds(0, 0, 100, 60);
  QByteArray text("<Z S0 ><$FF000002>dopo<Z S0 >x");
  QBuffer stream(&text);
  stream.open(QIODevice::ReadOnly);
  outer.LoadParagraphs(0, &stream, nullptr, nullptr, nullptr);
  outer.SetSelection({1, 0}, {1, 1});

  EXPECT_EQ(outer.CaretToStart(), table);
  EXPECT_FALSE(outer.HasSelection);
  EXPECT_EQ(outer.CaretPos, (TextPosition{0, 0}));
  EXPECT_EQ(outer.Anchor, (TextPosition{0, 0}));
  EXPECT_FALSE(cell.HasSelection);
  EXPECT_EQ(cell.CaretPos, (TextPosition{0, 0}));

  // Focusing the start does the same: the first cell takes the caret, and
  // the box's own caret stands at its start too, so that what the box
  // inserts next (the form start of the form rule) goes in front of the
  // table, not where the caret was.
  cell.SetSelection({0, 2}, {0, 4});
  outer.SetSelection({1, 1}, {1, 3});
  outer.PlaceCaret({1, 3});
  ASSERT_EQ(outer.CaretPos, (TextPosition{1, 3}));
  outer.FocusAtStart();
  EXPECT_FALSE(outer.HasSelection);
  EXPECT_EQ(outer.CaretPos, (TextPosition{0, 0}));
  EXPECT_EQ(outer.Anchor, (TextPosition{0, 0}));
  EXPECT_EQ(outer.SelEnd, (TextPosition{0, 0}));
  EXPECT_FALSE(cell.HasSelection);
  EXPECT_EQ(cell.CaretPos, (TextPosition{0, 0}));
}

TEST_F(BoxTextTest, ACellTakesTheBoundsItsTextNeeds) {
  BoxText cell(measurer);
  cell.CellTable = object(TOggettiHel::tabellaHtml);
  cell.SetPage(&page);
  cell.SetCellPadding(3);
  cell.SetLayoutWidth(60);
  QByteArray text("<Z S0 >aaaa bbbb cccc");
  QBuffer stream(&text);
  stream.open(QIODevice::ReadOnly);
  cell.LoadParagraphs(0, &stream, nullptr, nullptr, nullptr);
  EXPECT_EQ(cell.LayoutWidth(), 60);  // a cell is laid out by its table
  cell.Paragraphs[0]->SetTop(TAEHparag::TopStart(*cell.Paragraphs[0]));
  EXPECT_EQ(cell.Paragraphs[0]->Top(), 3);
  cell.RelayoutAll(5, 7);
  // Lines of 54 pixels between the paddings: "aaaa ", "bbbb ", "cccc".
  EXPECT_EQ(cell.Paragraphs[0]->Lines.size(), 3u);
  EXPECT_EQ(cell.Bounds(), QRect(5, 7, 60, 3 + 45 + 3));
  EXPECT_EQ(cell.GetLayoutWidth(), 60);
  EXPECT_EQ(cell.GetScrollLeft(), 0);
}

TEST_F(BoxTextTest, UpdateBracketStopsAndSchedulesSpelling) {
  show("<Z S0 >testo");
  const int stops = page.spellingStops;
  const int schedules = page.spellingSchedules;
  box.BeginUpdate();
  box.BeginUpdate();
  EXPECT_EQ(page.spellingStops, stops + 1);
  box.EndUpdate();
  EXPECT_EQ(page.spellingSchedules, schedules);
  box.EndUpdate();
  EXPECT_EQ(page.spellingSchedules, schedules + 1);
  box.EndUpdate();  // never below 0
  EXPECT_EQ(box.UpdateCount, 0);

  // A box whose text is not loaded schedules nothing.
  BoxText empty(measurer);
  empty.SetPage(&page);
  const int before = page.spellingSchedules;
  empty.BeginUpdate();
  empty.EndUpdate();
  EXPECT_EQ(page.spellingSchedules, before);
}

TEST(BoxScrolling, ScrollPositionsThatShowARectangle) {
  const QSize client(100, 50);
  struct Case {
    const char* name;
    QRect rect;
    QPoint position, expected;
  } cases[] = {
      {"already in view", {10, 10, 3, 15}, {0, 0}, {0, 0}},
      {"above", {10, 20, 3, 15}, {0, 40}, {0, 20}},
      {"below", {10, 80, 3, 15}, {0, 0}, {0, 45}},
      {"left", {5, 10, 3, 15}, {30, 0}, {5, 0}},
      {"right", {150, 10, 3, 15}, {0, 0}, {53, 0}},
      {"taller than the client: its bottom wins", {0, 10, 3, 80}, {0, 0}, {0, 40}},
  };
  for (const Case& c : cases) EXPECT_EQ(BoxText::ScrollPositionsFor(c.rect, client, c.position), c.expected) << c.name;
}

} // namespace
