/*
 * Steps through the paragraphs of nested boxes with an explicit tree of nodes instead of
 * recursion, so a caller can stop after one paragraph and go on later. Start builds the tree's
 * root and must come before Seek. Root owns all nodes; Current points into them, and together with
 * each node's Index and NextCell it is the whole resume point. The functions at the end prepare,
 * mark and match single paragraphs by 0-based character positions.
 */
#include "editor/paragraph_walker.h"

#include "document/document_object.h"
#include "editor/box_text.h"
#include "foundation/text_case.h"
#include "platform/code_page.h"

#include <algorithm>

namespace {

int paragraphCount(const BoxText& box) { return static_cast<int>(box.Paragraphs.size()); }

// The first index from `from` on that holds a paragraph.
int firstPresent(const BoxText& box, int from) {
  // A negative start counts as 0. With no paragraph left, the result is at or past the count,
  // which Current and Advance take as the end.
  int index = std::max(from, 0);
  while (index < paragraphCount(box) && !box.Paragraphs[static_cast<std::size_t>(index)]) ++index;
  return index;
}

} // namespace

bool IsOwnParagraph(int region) { return region == 0 || region == 3 || region == 4; }

// --- nodes ------------------------------------------------------------------------------

TAEHpar::TAEHpar(BoxText& box, TAEHpar* parent) : Box(&box), Index(firstPresent(box, 0)), parent_(parent) {}

TAEHparag* TAEHpar::Current() const {
  if (Index < 0 || Index >= paragraphCount(*Box)) return nullptr;
  return Box->Paragraphs[static_cast<std::size_t>(Index)].get();
}

// The list is kept until Advance, so after the last cell this still answers true while
// NextCellNode gives nullptr. Step needs both answers: a list cleared too early would be built
// again and its cells visited twice.
bool TAEHpar::HasCells(WalkMode mode) {
  if (!Cells.empty()) return true;
  TAEHparag* paragraph = Current();
  if (!paragraph) return false;
  // This bars only the tables; Step still hands out the header or footer paragraph itself.
  if (mode == WalkMode::Search && !IsOwnParagraph(paragraph->Region)) return false;
  for (TAEHoggetto* object : paragraph->Objects()) {
    if (!object || object->KindByte() != TableKind) continue;
    for (BoxText* cell : Box->TableCellBoxes(*object)) {
      if (cell) Cells.push_back(std::make_unique<TAEHpar>(*cell, this));
    }
  }
  NextCell = 0;
  return !Cells.empty();
}

TAEHpar* TAEHpar::NextCellNode() {
  if (NextCell < 0 || NextCell >= static_cast<int>(Cells.size())) return nullptr;
  return Cells[static_cast<std::size_t>(NextCell++)].get();
}

// Clearing Cells destroys the child nodes, so a WalkStep::Node that points to one of them must not
// be used afterwards.
bool TAEHpar::Advance() {
  Index = firstPresent(*Box, Index + 1);
  Cells.clear();
  NextCell = 0;
  return Index < paragraphCount(*Box);
}

// --- walks ------------------------------------------------------------------------------

void ParagraphWalk::Start(BoxText& box) {
  Current = nullptr;
  Root = std::make_unique<TAEHpar>(box);
  Current = Root.get();
}

void ParagraphWalk::Free() {
  Current = nullptr;
  Root.reset();
}

// Take paragraphs P0 and P1, where P1 holds a table with cells a and b of one paragraph each. The
// steps give P0, a, b, P1: after a the walk climbs to the root, whose NextCell is 1 and leads to
// b, and only then is P1 due. An empty cell gives a step too, with a null Paragraph but Index 0.
bool ParagraphWalk::Step(WalkMode mode, WalkStep& step) {
  step = WalkStep();
  if (!Current) {
    Root.reset();
    return false;
  }
  TAEHpar* node = Current;
  while (node->HasCells(mode)) {
    TAEHpar* cell = node->NextCellNode();
    if (!cell) break;  // its cells are done: the node's own paragraph comes now
    node = cell;
  }
  step.Node = node;
  step.Box = node->Box;
  step.Index = node->Index;
  step.Paragraph = node->Current();
  // A node at the end of its list gives way to its parent, which still has
  // its own paragraph (or further cells) to hand out. The finished node stays
  // in its parent's list until the parent moves on.
  Current = node->Advance() ? node : node->Parent();
  return true;
}

// For paragraph 1 of a cell whose table sits in paragraph 2 of the page box, the chain is {cell,
// 1}, {page, 2}. If a holder can't be found the chain just ends early, and Seek then sees a last
// box that isn't the root's.
std::vector<WalkChainLink> WalkChainOf(BoxText& box, int paragraph) {
  std::vector<WalkChainLink> chain{{&box, paragraph}};
  constexpr std::size_t MaxDepth = 64;  // tables nest far less deeply than this
  for (BoxText* inner = &box; inner->IsTableCell() && chain.size() < MaxDepth;) {
    BoxText* outer = inner->OuterBox();
    if (!outer) break;
    int holder = -1;
    for (int i = 0; i < paragraphCount(*outer) && holder < 0; ++i) {
      const TAEHparag* p = outer->Paragraphs[static_cast<std::size_t>(i)].get();
      if (p && std::find(p->Objects().begin(), p->Objects().end(), inner->CellTable) != p->Objects().end()) holder = i;
    }
    if (holder < 0) break;
    chain.push_back({outer, holder});
    inner = outer;
  }
  return chain;
}

// Follows the chain from its outermost link inward and rebuilds the child nodes at each level, so
// whatever the walk had reached before doesn't matter.
bool ParagraphWalk::Seek(BoxText& box, int paragraph) {
  Current = nullptr;
  if (!Root) return false;
  const std::vector<WalkChainLink> chain = WalkChainOf(box, paragraph);
  if (chain.back().Box != Root->Box) return false;
  TAEHpar* node = Root.get();
  for (std::size_t k = chain.size(); k-- > 0;) {
    node->Cells.clear();
    node->NextCell = 0;
    node->Index = chain[k].Paragraph;
    if (k == 0) break;
    if (!node->HasCells(WalkMode::Search)) return false;
    TAEHpar* cell = nullptr;
    // NextCellNode has already counted past the cell it returns, so a walk that later climbs back
    // goes on with the cell after this one.
    while ((cell = node->NextCellNode()) && cell->Box != chain[k - 1].Box) {
    }
    if (!cell) return false;
    node = cell;
  }
  Current = node;
  return true;
}

bool ParagraphWalk::NextSpellingText(bool recheck, std::string& text, WalkStep& step) {
  text.clear();
  while (Step(WalkMode::Spelling, step)) {
    TAEHparag* paragraph = step.Paragraph;
    if (!paragraph || (!paragraph->SpellMarks().empty() && !recheck)) continue;
    text = paragraph->Text;
    // Non-empty marks are what counts as checked, so the blanks go in before the caller reports
    // any finding. A paragraph without text keeps empty marks and is passed over.
    paragraph->EditSpellMarks().assign(paragraph->Text.size(), ' ');
    if (!text.empty()) return true;
  }
  return false;
}

QString SpellingTextOf(const TAEHparag& paragraph, int codePage) {
  QString text = platform::toUnicode(paragraph.Text, codePage);
  // With another length, character positions no longer match the paragraph's, and the loop below
  // would overwrite the wrong characters.
  if (text.size() != static_cast<qsizetype>(paragraph.Text.size())) return text;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (paragraph.HasObjectAt(static_cast<int>(i))) text[i] = QChar(0xFFFC);
  }
  return text;
}

std::string SearchTextOf(const TAEHparag& paragraph) {
  std::string text = paragraph.Text;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (paragraph.HasObjectAt(static_cast<int>(i))) text[i] = '\0';
  }
  return text;
}

void MarkMisspelling(TAEHparag& paragraph, int start, int length) {
  const auto size = static_cast<long long>(paragraph.Text.size());
  // Added as long long so that a large start and length can't overflow. In 10 characters, start 7
  // with length 3 is marked, length 4 is not.
  if (start < 0 || length <= 0 || static_cast<long long>(start) + length > size) return;
  std::string& marks = paragraph.EditSpellMarks();
  if (marks.size() != paragraph.Text.size()) marks.assign(paragraph.Text.size(), ' ');
  marks.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length), static_cast<std::size_t>(length), '!');
}

// --- search matching ----------------------------------------------------------------------

bool IsWordSeparator(unsigned char c, int codePage) {
  const bool asciiWordChar = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  return !asciiWordChar && !IsCodePageLetter(static_cast<char>(c), codePage);
}

int FindInText(std::string_view text, std::string_view pattern, int from, TQoSearchTypes options, int codePage) {
  if (pattern.empty() || from < 0) return -1;
  // Declared outside the block because text and pattern become views into them.
  std::string lowerText, lowerPattern;
  if (!(options & stMatchCase)) {
    lowerText = CodePageLowered(text, codePage);
    lowerPattern = CodePageLowered(pattern, codePage);
    text = lowerText;
    pattern = lowerPattern;
  }
  // A rejected hit moves the search on by one character only, so overlapping places are tried.
  // Whole-word "an" in "banana an" is refused at 1 and 3 and found at 7.
  for (std::size_t at = text.find(pattern, static_cast<std::size_t>(from)); at != std::string_view::npos;
       at = text.find(pattern, at + 1)) {
    if (options & stWholeWord) {
      const std::size_t end = at + pattern.size();
      const bool before = at == 0 || IsWordSeparator(static_cast<unsigned char>(text[at - 1]), codePage);
      const bool after = end >= text.size() || IsWordSeparator(static_cast<unsigned char>(text[end]), codePage);
      if (!before || !after) continue;
    }
    return static_cast<int>(at);
  }
  return -1;
}
