// The paragraph walker and the search matching, headless: the order of a walk
// through nested tables, where a walk placed inside a cell goes on, the
// spelling marks, and the whole-word and match-case rules.

#include "editor/box_text.h"
#include "editor/paragraph_walker.h"
#include "document/document_object.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A box whose paragraphs and table cells the test sets by hand.
class WalkBox : public BoxText {
 public:
  explicit WalkBox(TextMeasurer& measurer, WalkBox* outer = nullptr) : BoxText(measurer), outer_(outer) {}

  // Appends a paragraph; with a table, the paragraph holds it (one blank).
  TAEHparag* add(const std::string& text, int region = 0, TAEHoggetto* table = nullptr) {
    auto paragraph = std::make_unique<TAEHparag>(this);
    paragraph->Text = text;
    paragraph->Region = static_cast<std::uint8_t>(region);
    if (table) paragraph->EditObjects().push_back(table);
    Paragraphs.push_back(std::move(paragraph));
    return Paragraphs.back().get();
  }
  std::vector<BoxText*> TableCellBoxes(TAEHoggetto& table) override {
    const auto found = cells.find(&table);
    return found != cells.end() ? found->second : std::vector<BoxText*>{};
  }
  BoxText* OuterBox() const override { return outer_; }

  std::map<const TAEHoggetto*, std::vector<BoxText*>> cells;

 private:
  WalkBox* outer_;
};

// The page box of the walks:
//   0 "head"          header
//   1 " " table T      cells, row by row: "a" | "b" / "c " holding T2 ("n") | (no paragraph)
//   2 "uno"
//   3 " " table H      header paragraph with a table: cell "h"
class ParagraphWalkerTest : public ::testing::Test {
 protected:
  ParagraphWalkerTest() {
    table.SetKind(TOggettiHel::tabellaHtml);
    inner.SetKind(TOggettiHel::tabellaHtml);
    headerTable.SetKind(TOggettiHel::tabellaHtml);
    for (auto* cell : {&a, &b, &c, &empty}) cell->CellTable = &table;
    n.CellTable = &inner;
    h.CellTable = &headerTable;
    page.add("head", 1);
    page.add(" ", 0, &table);
    page.add("uno");
    page.add(" ", 1, &headerTable);
    page.cells[&table] = {&a, &b, &c, &empty};
    page.cells[&headerTable] = {&h};
    a.add("a");
    b.add("b");
    c.add("c ", 0, &inner);
    c.cells[&inner] = {&n};
    n.add("n");
    h.add("h");
  }

  std::vector<std::string> walk(ParagraphWalk& w, WalkMode mode) {
    std::vector<std::string> texts;
    WalkStep step;
    while (w.Step(mode, step)) texts.push_back(step.Paragraph ? step.Paragraph->Text : "-");
    return texts;
  }

  FixedWidthMeasurer measurer;
  TAEHoggetto table, inner, headerTable;
  WalkBox page{measurer};
  WalkBox a{measurer, &page}, b{measurer, &page}, c{measurer, &page}, empty{measurer, &page};
  WalkBox n{measurer, &c};
  WalkBox h{measurer, &page};
};

TEST_F(ParagraphWalkerTest, CellsOfAParagraphsTablesComeBeforeTheParagraph) {
  ParagraphWalk w;
  w.Start(page);
  // An empty cell is a step without a paragraph.
  EXPECT_EQ(walk(w, WalkMode::Search), (std::vector<std::string>{"head", "a", "b", "n", "c ", "-", " ", "uno", " "}));
  EXPECT_EQ(w.Root, nullptr);
  w.Start(page);
  // Spelling enters the header's table as well.
  EXPECT_EQ(walk(w, WalkMode::Spelling),
            (std::vector<std::string>{"head", "a", "b", "n", "c ", "-", " ", "uno", "h", " "}));
}

TEST_F(ParagraphWalkerTest, AWalkPlacedInACellGoesOnFromThere) {
  EXPECT_EQ(WalkChainOf(n, 0).size(), 3u);
  EXPECT_EQ(WalkChainOf(n, 0).back().Box, &page);
  EXPECT_EQ(WalkChainOf(n, 0).back().Paragraph, 1);

  ParagraphWalk w;
  w.Start(page);
  ASSERT_TRUE(w.Seek(b, 0));
  EXPECT_EQ(walk(w, WalkMode::Search), (std::vector<std::string>{"b", "n", "c ", "-", " ", "uno", " "}));

  w.Start(page);
  ASSERT_TRUE(w.Seek(n, 0));
  EXPECT_EQ(walk(w, WalkMode::Search), (std::vector<std::string>{"n", "c ", "-", " ", "uno", " "}));

  w.Start(page);
  ASSERT_TRUE(w.Seek(page, 2));
  EXPECT_EQ(walk(w, WalkMode::Search), (std::vector<std::string>{"uno", " "}));

  // A box outside the walk's box leaves the walk without a place.
  FixedWidthMeasurer other;
  WalkBox stranger(other);
  stranger.add("x");
  w.Start(page);
  EXPECT_FALSE(w.Seek(stranger, 0));
  EXPECT_TRUE(w.Ended());
}

TEST_F(ParagraphWalkerTest, SpellingHandsOutUncheckedParagraphsAndMarksWords) {
  page.Paragraphs[2]->SetSpellMarks("   ");  // "uno" was checked
  ParagraphWalk w;
  w.Start(page);
  std::vector<std::string> texts;
  std::string text;
  WalkStep step;
  while (w.NextSpellingText(false, text, step)) texts.push_back(text);
  EXPECT_EQ(texts, (std::vector<std::string>{"head", "a", "b", "n", "c ", " ", "h", " "}));
  EXPECT_EQ(a.Paragraphs[0]->SpellMarks(), " ");

  w.Start(page);
  texts.clear();
  while (w.NextSpellingText(true, text, step)) texts.push_back(text);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "uno"), 1);

  TAEHparag& uno = *page.Paragraphs[2];
  uno.ClearSpellMarks();
  MarkMisspelling(uno, 1, 2);
  EXPECT_EQ(uno.SpellMarks(), " !!");
  MarkMisspelling(uno, 2, 2);  // past the end: nothing
  EXPECT_EQ(uno.SpellMarks(), " !!");
}

TEST(SearchMatching, WholeWordAndMatchCase) {
  struct Case {
    const char* name;
    std::string text;
    std::string pattern;
    TQoSearchTypes options;
    int from;
    int found;
  } cases[] = {
      {"inside a word", "xabcx", "ab", 0, 0, 1},
      {"whole word: not in abc", "abc", "ab", stWholeWord, 0, -1},
      {"whole word: an accented letter is a letter", "ab\xE8", "ab", stWholeWord, 0, -1},
      {"whole word: before a comma", "ab,", "ab", stWholeWord, 0, 0},
      {"whole word: between parentheses", "(ab)", "ab", stWholeWord, 0, 1},
      {"whole word: a later whole one", "abc ab", "ab", stWholeWord, 0, 4},
      {"whole word: a digit is a letter", "ab1", "ab", stWholeWord, 0, -1},
      {"whole word: between guillemets", "\xAB" "ab\xBB", "ab", stWholeWord, 0, 1},
      {"whole word: typographic quotes", "\x93" "ab\x94", "ab", stWholeWord, 0, 1},
      {"whole word: after a no-break space", "x\xA0" "ab", "ab", stWholeWord, 0, 2},
      {"whole word: a degree sign parts words", "ab\xB0", "ab", stWholeWord, 0, 0},
      {"case folded", "Zebra AB", "ab", 0, 0, 6},
      {"case folded: accented capital", "\xC8T\xC0", "\xE8t\xE0", 0, 0, 0},
      {"match case", "Zebra AB", "ab", stMatchCase, 0, -1},
      {"match case: found", "AB ab", "ab", stMatchCase, 0, 3},
      {"from a position", "ab ab", "ab", 0, 1, 3},
      {"from the end", "ab", "ab", 0, 2, -1},
      {"an empty pattern", "ab", "", 0, 0, -1},
      {"longer than the text", "a", "ab", 0, 0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FindInText(c.text, c.pattern, c.from, c.options, 1252), c.found) << c.name;
}

TEST(SearchMatching, WordSeparators) {
  for (int ch : {int{' '}, int{'!'}, int{'/'}, int{':'}, int{'@'}, int{'['}, int{'_'}, int{'`'}, int{'{'}, int{'~'},
                 int{'\t'}, 0x7F, 0xA0, 0xAB, 0xBB, 0x93, 0x94, 0xB0})
    EXPECT_TRUE(IsWordSeparator(static_cast<unsigned char>(ch), 1252)) << ch;
  for (int ch : {int{'0'}, int{'9'}, int{'A'}, int{'z'}, 0xE8, 0xC0, 0xFF, 0x8A})
    EXPECT_FALSE(IsWordSeparator(static_cast<unsigned char>(ch), 1252)) << ch;
  // The letters are those of the document's code page: 0xE0 is a Cyrillic
  // letter in 1251, 0xA5 is a letter in 1250 and the yen sign in 1252.
  EXPECT_FALSE(IsWordSeparator(0xE0, 1251));
  EXPECT_FALSE(IsWordSeparator(0xA5, 1250));
  EXPECT_TRUE(IsWordSeparator(0xA5, 1252));
}

} // namespace
