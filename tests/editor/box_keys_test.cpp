// Moving the caret by keys, headless with the fixed-width measurer (every
// character 10 pixels wide, every line 15 high): a key table over one text
// box, written as the text with the caret as "|" and a selection in "[ ]",
// then the moves into, between and out of table cells.

#include "box_fixtures.h"
#include "document/document_access.h"
#include "editor/table_navigation.h"
#include "foundation/program_role.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace boxfx;
using Key = BoxText::MoveKey;

// A key press: the key and its modifiers.
struct Press {
  Key key;
  bool shift = false;
  bool ctrl = false;
};
Press plain(Key k) { return {k, false, false}; }
Press shifted(Key k) { return {k, true, false}; }
Press ctrl(Key k) { return {k, false, true}; }

// The editable text of a box, paragraphs on lines of their own, with the
// caret as "|" or the selection as "[...]".
std::string shown(const BoxText& box) {
  std::string out;
  const TextPosition start = box.HasSelection ? TextPosition(box.GetSelStartPos()) : TextPosition(box.CaretPos);
  const TextPosition end = box.HasSelection ? TextPosition(box.GetSelEndPos()) : TextPosition(box.CaretPos);
  const int last = static_cast<int>(box.Paragraphs.size()) - box.FooterCount - 1;
  for (int p = box.HeaderCount; p <= last; ++p) {
    if (p > box.HeaderCount) out += '\n';
    const std::string& text = box.Paragraphs[static_cast<std::size_t>(p)]->Text;
    for (int c = 0; c <= static_cast<int>(text.size()); ++c) {
      const TextPosition here{p, c};
      if (box.HasSelection && here == start) out += '[';
      if (box.HasSelection && here == end) out += ']';
      if (!box.HasSelection && here == start) out += '|';
      if (c < static_cast<int>(text.size())) out += text[static_cast<std::size_t>(c)];
    }
  }
  return out;
}

class BoxKeysTest : public ::testing::Test {
 protected:
  BoxKeysTest() {
    page.doc = &doc;
    page.clientWidth = 400;
    aeh::SetGlobalMargin(doc, 8);
    aeh::Header(doc).setI32(hdr::DefaultHeader, -1);
    aeh::Header(doc).setI32(hdr::DefaultFooter, -1);
    plainStyleZero(doc);
    objectViewsOn(doc, page);
  }

  // Shows the text in a new box of the given width, the caret at the
  // position.
  void show(const std::string& markup, TextPosition caret, int width = 400) {
    page.clientWidth = width;
    shownBox.reset();
    shownBox = std::make_unique<BoxText>(measurer);
    shownBox->SetPage(&page);
    shownBox->SetBounds(0, 0, width, page.clientHeight);
    TAEHoggetto* shownPage = addPage(doc, markup);
    instance = shownPage->NewTesto(0, nullptr, nullptr);
    shownBox->LoadText(*instance);
    shownBox->PlaceCaret(caret);
    shownBox->Anchor = shownBox->SelEnd = shownBox->CaretPos;
  }

  testing_support::MessageScript script;
  FakePage page;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  FixedWidthMeasurer measurer;
  std::unique_ptr<TAEHtesto> instance;
  std::unique_ptr<BoxText> shownBox;  // goes before the instance it shows
  BoxText& box() { return *shownBox; }
};

TEST_F(BoxKeysTest, KeyTable) {
  struct Row {
    const char* name;
    std::string markup;
    TextPosition caret;
    std::vector<Press> keys;
    std::string expected;
    int width = 400;
  };
  const std::vector<Row> rows = {
      {"shift right three times selects three characters", "<Z S0 >abcdefgh", {0, 2},
       {shifted(Key::Right), shifted(Key::Right), shifted(Key::Right)}, "ab[cde]fgh"},
      {"a plain left collapses the selection to its start", "<Z S0 >abcdefgh", {0, 2},
       {shifted(Key::Right), shifted(Key::Right), shifted(Key::Right), plain(Key::Left)}, "ab|cdefgh"},
      {"a plain right collapses it to its end", "<Z S0 >abcdefgh", {0, 5},
       {shifted(Key::Left), shifted(Key::Left), plain(Key::Right)}, "abcde|fgh"},
      {"shift back to the anchor leaves no selection", "<Z S0 >abcdefgh", {0, 2},
       {shifted(Key::Right), shifted(Key::Left)}, "ab|cdefgh"},
      {"shift selects across paragraphs", "<Z S0 >uno<Z S0 >due", {0, 2},
       {shifted(Key::Down)}, "un[o\ndu]e"},
      {"ctrl right stops at the next word", "<Z S0 >uno, due", {0, 0}, {ctrl(Key::Right)}, "uno, |due"},
      {"ctrl right from a separator goes to the word's end", "<Z S0 >uno, due", {0, 3}, {ctrl(Key::Right)},
       "uno, due|"},
      {"ctrl right at a paragraph's end goes to the next one", "<Z S0 >uno<Z S0 >due", {0, 3}, {ctrl(Key::Right)},
       "uno\n|due"},
      {"ctrl left goes back word by word", "<Z S0 >uno, due", {0, 8}, {ctrl(Key::Left)}, "uno, |due"},
      {"ctrl left twice", "<Z S0 >uno, due", {0, 8}, {ctrl(Key::Left), ctrl(Key::Left)}, "|uno, due"},
      {"ctrl left over leading separators goes to the previous paragraph", "<Z S0 >uno<Z S0 >  due", {1, 2},
       {ctrl(Key::Left)}, "uno|\n  due"},
      {"typographic quotes separate words", "<Z S0 >\x93uno\x94 due", {0, 0}, {ctrl(Key::Right)},
       "\x93uno\x94 |due"},
      {"left at a paragraph's start goes to the previous end", "<Z S0 >uno<Z S0 >due", {1, 0}, {plain(Key::Left)},
       "uno|\ndue"},
      {"right at the text's end stays", "<Z S0 >uno", {0, 3}, {plain(Key::Right)}, "uno|"},
      {"left at the text's start stays", "<Z S0 >uno", {0, 0}, {plain(Key::Left)}, "|uno"},
      {"ctrl home and ctrl end", "<Z S0 >uno<Z S0 >due", {0, 1}, {ctrl(Key::End)}, "uno\ndue|"},
      {"ctrl home", "<Z S0 >uno<Z S0 >due", {1, 1}, {ctrl(Key::Home)}, "|uno\ndue"},
      {"ctrl down goes to the next paragraph's start", "<Z S0 >uno<Z S0 >due", {0, 2}, {ctrl(Key::Down)},
       "uno\n|due"},
      {"ctrl up goes to the previous paragraph's start", "<Z S0 >uno<Z S0 >due", {1, 2}, {ctrl(Key::Up)},
       "|uno\ndue"},
      {"ctrl up at the first paragraph stays", "<Z S0 >uno<Z S0 >due", {0, 2}, {ctrl(Key::Up)}, "un|o\ndue"},
      // 100 pixels less the global margins: lines "aaaa " and "bbbb cccc".
      {"end of a wrapped line stops before the blank it broke at", "<Z S0 >aaaa bbbb cccc", {0, 1},
       {plain(Key::End)}, "aaaa| bbbb cccc", 100},
      {"home of the second line", "<Z S0 >aaaa bbbb cccc", {0, 7}, {plain(Key::Home)}, "aaaa |bbbb cccc", 100},
      {"end of the last line", "<Z S0 >aaaa bbbb cccc", {0, 7}, {plain(Key::End)}, "aaaa bbbb cccc|", 100},
      {"down keeps the x", "<Z S0 >aaaa bbbb cccc", {0, 2}, {plain(Key::Down)}, "aaaa bb|bb cccc", 100},
      {"up from the line's end stays on the line above", "<Z S0 >aaaa bbbb cccc", {0, 14}, {plain(Key::Up)},
       "aaaa| bbbb cccc", 100},
      {"down into the next paragraph at the same x", "<Z S0 >abcdef<Z S0 >ghijkl", {0, 4}, {plain(Key::Down)},
       "abcdef\nghij|kl"},
      {"down onto a shorter line goes to its end", "<Z S0 >abcdef<Z S0 >gh", {0, 5}, {plain(Key::Down)},
       "abcdef\ngh|"},
      {"up at the first line stays", "<Z S0 >abc<Z S0 >def", {0, 1}, {plain(Key::Up)}, "a|bc\ndef"},
      {"down at the last line stays", "<Z S0 >abc<Z S0 >def", {1, 1}, {plain(Key::Down)}, "abc\nd|ef"},
      {"page down moves eleven lines", "<Z S0 >0<Z S0 >1<Z S0 >2<Z S0 >3<Z S0 >4<Z S0 >5<Z S0 >6<Z S0 >7<Z S0 >8"
       "<Z S0 >9<Z S0 >10<Z S0 >11<Z S0 >12<Z S0 >13", {0, 0}, {plain(Key::PageDown)},
       "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n|11\n12\n13"},
      {"page up stops at the first line", "<Z S0 >0<Z S0 >1<Z S0 >2", {2, 1}, {plain(Key::PageUp)}, "0|\n1\n2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    show(row.markup, row.caret, row.width);
    for (const Press& p : row.keys) box().MoveByKey(p.key, p.shift, p.ctrl);
    EXPECT_EQ(shown(box()), row.expected);
  }
}

// A selection the keys did not make (a double-clicked word: its start and
// end, the caret at its start; the whole text) grows and shrinks at its end.
TEST_F(BoxKeysTest, ShiftMovesTheEndOfASelectionMadeOtherwise) {
  struct Row {
    const char* name;
    TextPosition from, to;
    std::vector<Press> keys;
    std::string expected;
  };
  const std::vector<Row> rows = {
      {"a word grows by a character", {0, 4}, {0, 7}, {shifted(Key::Right)}, "uno [due ]tre"},
      {"and shrinks", {0, 4}, {0, 7}, {shifted(Key::Left)}, "uno [du]e tre"},
      {"by a word", {0, 4}, {0, 7}, {Press{Key::Right, true, true}}, "uno [due tre]"},
      {"to the line's end", {0, 4}, {0, 7}, {shifted(Key::End)}, "uno [due tre]"},
      {"back over its start", {0, 4}, {0, 7}, {shifted(Key::Home)}, "[uno ]due tre"},
      {"the whole text shrinks at its end", {0, 0}, {0, 11}, {shifted(Key::Left)}, "[uno due tr]e"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    show("<Z S0 >uno due tre", row.from);
    box().SetSelection(row.from, row.to);
    for (const Press& p : row.keys) box().MoveByKey(p.key, p.shift, p.ctrl);
    EXPECT_EQ(shown(box()), row.expected);
  }
  // Kept while the box was inactive, a mouse selection goes on from its end too.
  show("<Z S0 >uno due tre", {0, 4});
  box().SetSelection({0, 4}, {0, 7});
  box().CaretPos = box().Resolved({0, 7});
  box().HideSelection();
  box().MoveByKey(Key::Right, true, false);
  EXPECT_EQ(shown(box()), "uno [due ]tre");
  EXPECT_TRUE(box().SelectionShown());
}

// Without Shift a selection goes: Left and Right leave the caret at its
// edge, the other keys move on from the edge on their side.
TEST_F(BoxKeysTest, KeysWithoutShiftLeaveASelectionFromItsEdge) {
  struct Row {
    const char* name;
    Press key;
    std::string expected;
  };
  const std::string markup = "<Z S0 >uno<Z S0 >due tre<Z S0 >quattro<Z S0 >cinque";
  const std::vector<Row> rows = {
      {"ctrl home goes to the text's start", ctrl(Key::Home), "|uno\ndue tre\nquattro\ncinque"},
      {"ctrl end to its end", ctrl(Key::End), "uno\ndue tre\nquattro\ncinque|"},
      {"home to the start of the first line", plain(Key::Home), "uno\n|due tre\nquattro\ncinque"},
      {"end to the end of the last line", plain(Key::End), "uno\ndue tre\nquattro|\ncinque"},
      {"up to the line above the start", plain(Key::Up), "u|no\ndue tre\nquattro\ncinque"},
      {"down to the line below the end", plain(Key::Down), "uno\ndue tre\nquattro\ncin|que"},
      {"left stops at the start", plain(Key::Left), "uno\nd|ue tre\nquattro\ncinque"},
      {"right stops at the end", plain(Key::Right), "uno\ndue tre\nqua|ttro\ncinque"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    show(markup, {1, 1});
    box().SetSelection({1, 1}, {2, 3});
    box().MoveByKey(row.key.key, row.key.shift, row.key.ctrl);
    EXPECT_EQ(shown(box()), row.expected);
  }
}

TEST_F(BoxKeysTest, AMoveReportsLeavingTheTextAndKeepsItsPlace) {
  show("<Z S0 >uno<Z S0 >due", {0, 0});
  struct Row {
    const char* name;
    TextPosition from;
    TAEHTextPos (BoxText::*move)(const TAEHTextPos&);
    int code;
  };
  const Row rows[] = {
      {"back at the start", {0, 0}, &BoxText::PrevCharPos, 1},
      {"forward at the end", {1, 3}, &BoxText::NextCharPos, 2},
      {"up from the first line", {0, 2}, &BoxText::LineUpPos, 3},
      {"down from the last line", {1, 1}, &BoxText::LineDownPos, 4},
      {"to the previous paragraph from the first", {0, 2}, &BoxText::PrevParagraphPos, 3},
      {"to the next paragraph from the last", {1, 0}, &BoxText::NextParagraphPos, 4},
      {"inside the text", {0, 1}, &BoxText::NextCharPos, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    box().LeaveCode = 0;
    const TAEHTextPos moved = (box().*row.move)(box().Resolved(row.from));
    EXPECT_EQ(box().LeaveCode, row.code);
    if (row.code != 0) {
      EXPECT_EQ(TextPosition(moved), row.from);
    }
  }
  // A Shift move never leaves: its code is dropped.
  box().PlaceCaret({1, 3});
  box().MoveByKey(Key::Right, true, false);
  EXPECT_EQ(box().LeaveCode, 0);
  EXPECT_FALSE(box().HasSelection);
}

TEST_F(BoxKeysTest, DoubleClickWordsStayInTheirParagraph) {
  show("<Z S0 >uno, due  tre<Z S0 >x", {0, 0});
  struct Row {
    int hit;
    int first, next;
  };
  // The word under the character hit, with the blanks after it.
  const Row rows[] = {{0, 0, 3}, {1, 0, 3}, {5, 5, 10}, {6, 5, 10}, {10, 10, 13}, {13, 10, 13}, {3, 0, 3}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.hit);
    const TAEHTextPos hit = box().Resolved({0, row.hit});
    EXPECT_EQ(TextPosition(box().PrevWordPos(hit, 1)), (TextPosition{0, row.first}));
    EXPECT_EQ(TextPosition(box().NextWordPos(hit, 1)), (TextPosition{0, row.next}));
  }
  EXPECT_EQ(box().LeaveCode, 0);
}

TEST(NeighbourCellIndex, WalksRowsAndColumnsAndStopsAtTheEdges) {
  // A table of 2 rows x 3 columns: 0 1 2 / 3 4 5.
  struct Row {
    int row, column, direction, expected;
  };
  const Row rows[] = {
      {0, 1, 1, 0}, {1, 0, 1, 2}, {0, 0, 1, 0},  // previous
      {0, 1, 2, 2}, {0, 2, 2, 3}, {1, 2, 2, 5},  // next
      {1, 1, 3, 1}, {0, 1, 3, 1},                // above
      {0, 1, 4, 4}, {1, 1, 4, 4},                // below
      {0, 1, 5, 5}, {1, 2, 6, 0}, {0, 2, 7, 3}, {1, 1, 8, 0}, {1, 1, 9, 4},
  };
  for (const Row& r : rows) EXPECT_EQ(NeighbourCellIndex(r.row, r.column, 2, 3, r.direction), r.expected);
  EXPECT_EQ(NeighbourCellIndex(2, 0, 2, 3, 1), -1);
  EXPECT_EQ(NeighbourCellIndex(0, 0, 0, 0, 6), -1);
}

// --- tables ----------------------------------------------------------------------------------

// The boxes of the table tests share one focus: the box that took it last.
struct Focus {
  BoxText* owner = nullptr;
};

class CellBox : public BoxText {
 public:
  CellBox(TextMeasurer& measurer, Focus& focus) : BoxText(measurer), focus_(focus) {}
  void TakeFocus() override { focus_.owner = this; }
  bool HasFocus() const override { return focus_.owner == this; }
  BoxText* OuterBox() const override { return outer; }
  BoxText* outer = nullptr;

 private:
  Focus& focus_;
};

class OuterBox : public CellBox {
 public:
  using CellBox::CellBox;
  std::vector<BoxText*> TableCellBoxes(TAEHoggetto& table) override {
    const auto found = cells.find(&table);
    return found != cells.end() ? found->second : std::vector<BoxText*>{};
  }
  std::map<const TAEHoggetto*, std::vector<BoxText*>> cells;

 protected:
  BoxText* FirstCellOf(TAEHoggetto& table) override {
    const std::vector<BoxText*> list = TableCellBoxes(table);
    return list.empty() ? nullptr : list.front();
  }
};

// A page box whose second paragraph is a table of 2 x 2 cells, "a" "b" / "c"
// "d", between "prima" and "dopo".
class BoxCellsTest : public BoxKeysTest {
 protected:
  BoxCellsTest() {
    table = std::make_unique<TAEHoggetto>();
    table->SetKind(TOggettiHel::tabellaHtml);
    table->SetDocument(&doc);
    table->CreateVisual(&page.view);  // registry index 1
    table->Record().setU8(rec::table::Columns, 2);
    table->Record().setU8(rec::table::Rows, 2);
    outer.SetPage(&page);
    page.clientWidth = 400;
    outer.SetBounds(0, 0, 400, page.clientHeight);
    load(outer, "<Z S0 >prima<Z S0 ><$FF000001><Z S0 >dopo");
    const char* texts[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i) {
      auto cell = std::make_unique<CellBox>(measurer, focus);
      cell->CellTable = table.get();
      cell->outer = &outer;
      cell->SetPage(&page);
      cell->SetLayoutWidth(50);
      load(*cell, std::string("<Z S0 >") + texts[i]);
      cell->Paragraphs[0]->SetTop(TAEHparag::TopStart(*cell->Paragraphs[0]));
      cell->RelayoutAll(0, 0);
      outer.cells[table.get()].push_back(cell.get());
      cells.push_back(std::move(cell));
    }
  }

  static void load(BoxText& box, const std::string& markup) {
    QByteArray text = bytes(markup);
    QBuffer stream(&text);
    stream.open(QIODevice::ReadOnly);
    box.LoadParagraphs(0, &stream, nullptr, nullptr, nullptr);
  }

  CellBox& cell(int i) { return *cells[static_cast<std::size_t>(i)]; }

  Focus focus;
  std::unique_ptr<TAEHoggetto> table;
  OuterBox outer{measurer, focus};
  std::vector<std::unique_ptr<CellBox>> cells;
};

TEST_F(BoxCellsTest, RightWalksTheCellsAndLeavesTheTableAfterTheLast) {
  focus.owner = &cell(0);
  cell(0).PlaceCaret({0, 1});
  cell(0).MoveByKey(Key::Right, false, false);
  // The end of "a": the next cell takes the focus with its caret at its start.
  EXPECT_EQ(focus.owner, &cell(1));
  EXPECT_EQ(cell(1).CaretPos, (TextPosition{0, 0}));
  EXPECT_TRUE(cell(1).CaretShown);
  cell(1).MoveByKey(Key::Right, false, false);
  cell(1).MoveByKey(Key::Right, false, false);  // the end of a row goes on in the next row
  EXPECT_EQ(focus.owner, &cell(2));
  cell(2).PlaceCaret({0, 1});
  cell(2).MoveByKey(Key::Right, false, false);
  EXPECT_EQ(focus.owner, &cell(3));
  cell(3).PlaceCaret({0, 1});
  cell(3).MoveByKey(Key::Right, false, false);
  // After the last cell: the text after the table.
  EXPECT_EQ(focus.owner, &outer);
  EXPECT_EQ(shown(outer), "prima\n \n|dopo");
}

TEST_F(BoxCellsTest, LeftAndUpGoBackThroughTheCellsAndOutBeforeTheTable) {
  focus.owner = &cell(3);
  cell(3).PlaceCaret({0, 0});
  cell(3).MoveByKey(Key::Left, false, false);
  EXPECT_EQ(focus.owner, &cell(2));
  EXPECT_EQ(cell(2).CaretPos, (TextPosition{0, 1}));  // at the text end
  cell(2).MoveByKey(Key::Up, false, false);
  EXPECT_EQ(focus.owner, &cell(0));
  EXPECT_EQ(cell(0).CaretPos, (TextPosition{0, 1}));
  cell(0).MoveByKey(Key::Up, false, false);
  EXPECT_EQ(focus.owner, &outer);
  EXPECT_EQ(shown(outer), "|prima\n \ndopo");
  // Left from the first cell: the end of the paragraph before the table.
  focus.owner = &cell(0);
  cell(0).PlaceCaret({0, 0});
  cell(0).MoveByKey(Key::Left, false, false);
  EXPECT_EQ(shown(outer), "prima|\n \ndopo");
  // Down from the bottom row leaves below.
  focus.owner = &cell(2);
  cell(2).MoveByKey(Key::Down, false, false);
  EXPECT_EQ(focus.owner, &outer);
  EXPECT_EQ(shown(outer), "prima\n \n|dopo");
}

TEST_F(BoxCellsTest, MovesOntoATableEnterTheCellItGivesForTheSide) {
  struct Row {
    const char* name;
    TextPosition from;
    Key key;
    int cell;
    TextPosition caret;
  };
  const Row rows[] = {
      {"down from above enters the first cell at its start", {0, 2}, Key::Down, 0, {0, 0}},
      {"right from the end before enters the first cell", {0, 5}, Key::Right, 0, {0, 0}},
      {"up from below enters the last row's first cell at its end", {2, 1}, Key::Up, 2, {0, 1}},
      {"left from the start after enters the last cell at its end", {2, 0}, Key::Left, 3, {0, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    focus.owner = &outer;
    for (auto& c : cells) c->PlaceCaret({0, 0});
    outer.PlaceCaret(row.from);
    outer.MoveByKey(row.key, false, false);
    EXPECT_EQ(focus.owner, &cell(row.cell));
    EXPECT_EQ(cell(row.cell).CaretPos, row.caret);
    EXPECT_EQ(outer.CaretPos, row.from);  // the move itself stays where it was
  }
}

} // namespace

// The reader's box: a change marks only the page view, the update bracket
// neither stops nor schedules spelling, a shown selection makes the box the
// active control, and caret keys never enter a table from the text.
TEST_F(BoxKeysTest, TheReadersBox) {
  ScopedProgramRole reader(ProgramRole::Reader);
  show("<Z S0 >abcdefgh", {0, 2});
  page.frameSetModified = page.pageModified = false;
  box().SetModified();
  EXPECT_TRUE(page.pageModified);
  EXPECT_FALSE(page.frameSetModified);

  const int stops = page.spellingStops, schedules = page.spellingSchedules;
  box().BeginUpdate();
  box().EndUpdate();
  EXPECT_EQ(page.spellingStops, stops);
  EXPECT_EQ(page.spellingSchedules, schedules);

  const int activations = page.activations;
  box().SetSelectionShown({0, 1}, {0, 4});
  EXPECT_EQ(shown(box()), "a[bcd]efgh");
  EXPECT_EQ(page.activations, activations + 1);
}
