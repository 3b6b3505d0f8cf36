#pragma once
// The paragraph walker of a page: it visits the paragraphs of a page box in
// order and enters the tables embedded in them, so that the cells of a
// paragraph's tables (row by row, each cell's paragraphs in order,
// recursively) come before the paragraph that holds them. The page's search
// and its spelling walk with it; the search matching is here too.
//
// A walk is a tree of nodes (TAEHpar), one per paragraph list (the page box's,
// or one cell's); a node makes its child nodes when the walk reaches a
// paragraph with tables and drops them when it moves on. In spelling mode
// every table is entered; in search mode only the tables of the page's own
// paragraphs, not those of its header and footer.
//
// Plain logic: the boxes are BoxText, which answer a table's cells
// (BoxText::TableCellBoxes) and the box whose text holds a cell's table
// (BoxText::OuterBox).

#include "editor/text_pos.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BoxText;
class TAEHparag;

// The frame set's search options: a set of the bits below.
using TQoSearchTypes = std::uint8_t;
inline constexpr TQoSearchTypes stWholeWord = 1;
inline constexpr TQoSearchTypes stMatchCase = 2;

enum class WalkMode { Spelling, Search };

// True for a paragraph of the page's own text: region 0, or 3 and 4, the
// other kinds a paragraph may carry; header (1), footer (2) and anything above
// 4 are not.
bool IsOwnParagraph(int region);

// One node of a walk: the paragraphs of one box.
class TAEHpar {
 public:
  // A node over the box's paragraphs, at its first one. The parent owns it
  // (nullptr: the root).
  explicit TAEHpar(BoxText& box, TAEHpar* parent = nullptr);
  TAEHpar(const TAEHpar&) = delete;
  TAEHpar& operator=(const TAEHpar&) = delete;

  BoxText* Box;
  // One child node per cell of every table embedded in the current paragraph,
  // in the order of the paragraph's objects, each table row by row.
  std::vector<std::unique_ptr<TAEHpar>> Cells;
  int NextCell = 0;
  // The current paragraph's index in the box.
  int Index = 0;

  TAEHpar* Parent() const { return parent_; }
  // The current paragraph; nullptr past the end of the list.
  TAEHparag* Current() const;
  // Whether the node has child nodes to enter: made for the current paragraph
  // on first asking (when the mode allows entering its tables).
  bool HasCells(WalkMode mode);
  // The next child node to enter; nullptr after the last.
  TAEHpar* NextCellNode();
  // Moves to the next paragraph and drops the child nodes; false when the
  // list is done.
  bool Advance();

 private:
  TAEHpar* parent_;
};

// What one step of a walk handed out.
struct WalkStep {
  TAEHpar* Node = nullptr;
  BoxText* Box = nullptr;
  TAEHparag* Paragraph = nullptr;  // nullptr: the node had no paragraph (an empty cell)
  int Index = -1;                  // the paragraph's index in its box
};

// A walk over a box: the root node and the current node.
class ParagraphWalk {
 public:
  std::unique_ptr<TAEHpar> Root;
  TAEHpar* Current = nullptr;

  // A new walk from the box's first paragraph (a walk before goes).
  void Start(BoxText& box);
  void Free();
  bool Ended() const { return Current == nullptr; }
  // One step: descends through the cells still to enter, hands out the
  // paragraph reached and moves on (climbing to the parent at the end of a
  // node's list). False when the walk had already ended; the root is then
  // freed.
  bool Step(WalkMode mode, WalkStep& step);
  // Places the walk at a paragraph of a box inside the root's box (through
  // the tables that hold it); the next step hands out that paragraph. False,
  // with no current node, when the box does not lie in the root's box or a
  // table on the way has no such cell.
  bool Seek(BoxText& box, int paragraph);

  // Spelling: the next paragraph to check, skipping those already checked
  // unless recheck; its marks become blanks (checked). False when the walk
  // has ended.
  bool NextSpellingText(bool recheck, std::string& text, WalkStep& step);
};

// The paragraph indices from a box outward: the paragraph in the box, then the
// paragraph that holds the box's table in the box around it, and so on.
struct WalkChainLink {
  BoxText* Box;
  int Paragraph;
};
std::vector<WalkChainLink> WalkChainOf(BoxText& box, int paragraph);

// A paragraph's characters as the speller reads them (converted from the code
// page, one character a position, as the marks and the fixes count them), an
// embedded object as U+FFFC, the object replacement character: in the text an
// object is a blank, but to the speller it is neither a blank nor a letter, so
// no finding (extra blanks around it, a word repeated across it) ever spans
// it and no fix takes it away.
QString SpellingTextOf(const TAEHparag& paragraph, int codePage);

// A paragraph's characters as the search reads them: an embedded object,
// a blank among the characters, is a 0 byte, which no text typed to find
// holds and which parts words as a blank does. So no find (two blanks, a
// blank and a word) takes in an object, and no replacement takes it away.
std::string SearchTextOf(const TAEHparag& paragraph);

// Marks a misspelt word in a paragraph's spelling marks ("!" over characters
// start..start+length-1, 0-based; the marks become blanks first when empty);
// nothing when the word passes the end of the characters.
void MarkMisspelling(TAEHparag& paragraph, int start, int length);

// Word separators of the whole-word search: everything but the ASCII letters
// and digits and the letters of the document's code page (so punctuation,
// symbols, typographic quotes and the no-break space part words too).
bool IsWordSeparator(unsigned char c, int codePage);
// The first place at or after from (0-based) where pattern stands in text, by
// the search options: without stMatchCase both are compared in lower case
// (the code page's letters); with stWholeWord the characters around must be
// separators or the text's ends. -1 when none (an empty pattern is never
// found).
int FindInText(std::string_view text, std::string_view pattern, int from, TQoSearchTypes options, int codePage);
