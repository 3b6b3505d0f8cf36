// Moving the caret by keys: the position functions (character, word, line,
// paragraph, line start and end), the movement keys with and without Shift,
// and the moves into, between and out of the cells of tables.
//
// A position's line follows from its character index (the last line whose
// first character is not after it), so the place after the last character of
// a wrapped line is the first place of the next line. Moves that stay on a
// wrapped line (line end, up and down) therefore stop before its last
// character, which is the blank the line broke at.

#include "editor/box_text.h"

#include "document/document_object.h"
#include "document/object_views.h"
#include "document/record_layout.h"
#include "editor/table_navigation.h"
#include "editor/text_attributes.h"
#include "foundation/program_role.h"

#include <algorithm>

namespace {

// Word separators of the word moves and of the double click: the blank, the
// punctuation that ends a word, and the typographic double quotes of code
// page 1252 (147, 148). Every other byte, digits included, belongs to a word.
bool isWordSeparator(unsigned char c) {
  switch (c) {
    case ' ': case '!': case '"': case '\'': case '(': case ')': case '*': case '+': case ',': case '-':
    case '.': case '/': case ':': case ';': case '<': case '=': case '>': case '?': case '{': case '|':
    case '}': case '~': case 147: case 148:
      return true;
    default:
      return false;
  }
}

int length(const TAEHparag& p) { return static_cast<int>(p.Text.size()); }

// The place of a line that a move within it may reach last: its end on the
// paragraph's last line, else the place before its last character.
int lineLastPlace(const TAEHparag& p, int lineIndex) {
  const TAEHline& line = p.Lines[static_cast<std::size_t>(lineIndex)];
  const bool wrapped = lineIndex + 1 < static_cast<int>(p.Lines.size());
  return line.First + line.Count - (wrapped && line.Count > 0 ? 1 : 0);
}

// The columns of a table: its view's, else its record's.
int tableColumns(const TAEHoggetto& table) {
  const DocumentObjectView* view = table.View();
  if (view && view->CellColumnCount() > 0) return view->CellColumnCount();
  return table.Record().u8(rec::table::Columns);
}

// The cell of the table's cell list reached in the direction from the cell
// at index `at`; nullptr when the list does not make a table.
BoxText* cellFrom(const std::vector<BoxText*>& cells, int at, int columns, int direction) {
  if (columns <= 0 || cells.empty() || cells.size() % static_cast<std::size_t>(columns) != 0) return nullptr;
  const int rows = static_cast<int>(cells.size()) / columns;
  const int index = NeighbourCellIndex(at / columns, at % columns, rows, columns, direction);
  return index >= 0 ? cells[static_cast<std::size_t>(index)] : nullptr;
}

} // namespace

// --- position functions ------------------------------------------------------------------

namespace {

// The helpers below see the box's paragraphs; a position they get resolves.
struct Mover {
  BoxText& box;

  const TAEHparag& par(int i) const { return *box.Paragraphs[static_cast<std::size_t>(i)]; }
  int first() const { return box.HeaderCount; }
  int last() const { return static_cast<int>(box.Paragraphs.size()) - box.FooterCount - 1; }
  bool beginsWithTable(int i) const { return par(i).LeadingTable() != nullptr; }

  TAEHTextPos leave(const TAEHTextPos& at, int code, int tableParagraph = -1) const {
    box.LeaveCode = static_cast<std::uint8_t>(code);
    if (tableParagraph >= 0) box.TableParagraph = box.Paragraphs[static_cast<std::size_t>(tableParagraph)].get();
    return at;
  }

  // The character of line lineIndex of paragraph p at the given x.
  TAEHTextPos atX(int p, int lineIndex, int left) const {
    const TAEHparag& q = par(p);
    if (q.Lines.empty()) return box.Resolved({p, 0});
    const TAEHline& line = q.Lines[static_cast<std::size_t>(lineIndex)];
    const int end = lineLastPlace(q, lineIndex);
    int x = line.Indent + line.Offset;
    int k = line.First;
    while (k < end && x < left) {
      x += q.Advance(k);
      ++k;
    }
    return box.Resolved({p, k});
  }
};

} // namespace

TAEHTextPos BoxText::PrevCharPos(const TAEHTextPos& position) {
  const TAEHTextPos at = Resolved(position);
  if (!at.Valid()) return at;
  const Mover m{*this};
  const int p = at.paragraph;
  if (at.character == 0) {
    if (p <= m.first()) return m.leave(at, 1);
    if (m.beginsWithTable(p - 1)) return m.leave(at, 5, p - 1);
    return Resolved({p - 1, length(m.par(p - 1))});
  }
  if (m.beginsWithTable(p)) return m.leave(at, 5, p);
  return Resolved({p, at.character - 1});
}

TAEHTextPos BoxText::NextCharPos(const TAEHTextPos& position) {
  const TAEHTextPos at = Resolved(position);
  if (!at.Valid()) return at;
  const Mover m{*this};
  const int p = at.paragraph;
  if (at.character >= length(m.par(p))) {
    if (p >= m.last()) return m.leave(at, 2);
    if (m.beginsWithTable(p + 1)) return m.leave(at, 6, p + 1);
    return Resolved({p + 1, 0});
  }
  if (m.beginsWithTable(p)) return m.leave(at, 6, p);
  return Resolved({p, at.character + 1});
}

TAEHTextPos BoxText::LineUpPos(const TAEHTextPos& position) {
  const TAEHTextPos at = Resolved(position);
  if (!at.Valid()) return at;
  const Mover m{*this};
  const int p = at.paragraph;
  if (at.line > 0) return m.atX(p, at.line - 1, at.left);
  if (p <= m.first()) return m.leave(at, 3);
  if (m.beginsWithTable(p - 1)) return m.leave(at, 7, p - 1);
  return m.atX(p - 1, std::max(0, static_cast<int>(m.par(p - 1).Lines.size()) - 1), at.left);
}

TAEHTextPos BoxText::LineDownPos(const TAEHTextPos& position) {
  const TAEHTextPos at = Resolved(position);
  if (!at.Valid()) return at;
  const Mover m{*this};
  const int p = at.paragraph;
  if (at.line + 1 < static_cast<int>(m.par(p).Lines.size())) return m.atX(p, at.line + 1, at.left);
  if (p >= m.last()) return m.leave(at, 4);
  if (m.beginsWithTable(p + 1)) return m.leave(at, 8, p + 1);
  return m.atX(p + 1, 0, at.left);
}

TAEHTextPos BoxText::PrevWordPos(const TAEHTextPos& position, int mode) {
  const TAEHTextPos at = Resolved(position);
  if (!at.Valid()) return at;
  const Mover m{*this};
  const int p = at.paragraph;
  const std::string& text = m.par(p).Text;
  const int n = static_cast<int>(text.size());
  // The paragraph's end counts as a separator.
  auto separator = [&](int i) { return i >= n || isWordSeparator(static_cast<unsigned char>(text[i])); };
  int i = at.character;
  // The step back onto the character before the position; a double click on
  // the first character of a word takes none.
  if (mode == 0 || (i > 0 && !separator(i - 1))) --i;
  while (i >= 0 && separator(i)) --i;
  if (i < 0) {
    if (mode != 0) return Resolved({p, 0});
    if (p <= m.first()) return m.leave(at, 1);
    return Resolved({p - 1, length(m.par(p - 1))});
  }
  while (i >= 0 && !separator(i)) --i;
  return Resolved({p, i + 1});
}

TAEHTextPos BoxText::NextWordPos(const TAEHTextPos& position, int mode) {
  const TAEHTextPos at = Resolved(position);
  if (!at.Valid()) return at;
  const Mover m{*this};
  const int p = at.paragraph;
  const std::string& text = m.par(p).Text;
  const int n = static_cast<int>(text.size());
  auto separator = [&](int i) { return isWordSeparator(static_cast<unsigned char>(text[i])); };
  int i = at.character;
  if (mode != 0) {
    while (i < n && !separator(i)) ++i;
    while (i < n && text[static_cast<std::size_t>(i)] == ' ') ++i;
    return Resolved({p, i});
  }
  if (i >= n) {
    if (p >= m.last()) return m.leave(at, 2);
    return Resolved({p + 1, 0});
  }
  while (i < n && separator(i)) ++i;
  if (i < n) ++i;
  while (i < n && !separator(i)) ++i;
  while (i < n && separator(i)) ++i;
  return Resolved({p, i});
}

TAEHTextPos BoxText::PrevParagraphPos(const TAEHTextPos& position) {
  const TAEHTextPos at = Resolved(position);
  if (!at.Valid()) return at;
  const Mover m{*this};
  if (at.paragraph <= m.first()) return m.leave(at, 3);
  return Resolved({at.paragraph - 1, 0});
}

TAEHTextPos BoxText::NextParagraphPos(const TAEHTextPos& position) {
  const TAEHTextPos at = Resolved(position);
  if (!at.Valid()) return at;
  const Mover m{*this};
  if (at.paragraph >= m.last()) return m.leave(at, 4);
  return Resolved({at.paragraph + 1, 0});
}

TAEHTextPos BoxText::LineStartPos(const TAEHTextPos& position) const {
  const TAEHTextPos at = Resolved(position);
  if (!at.Valid() || at.parag->Lines.empty()) return at;
  return Resolved({at.paragraph, at.parag->Lines[static_cast<std::size_t>(at.line)].First});
}

TAEHTextPos BoxText::LineEndPos(const TAEHTextPos& position) const {
  const TAEHTextPos at = Resolved(position);
  if (!at.Valid() || at.parag->Lines.empty()) return at;
  return Resolved({at.paragraph, lineLastPlace(*at.parag, at.line)});
}

void BoxText::CaretNextChar() { PlaceCaret(NextCharPos(CaretPos)); }

void BoxText::CaretLineUp() { PlaceCaret(LineUpPos(CaretPos)); }

// --- the movement keys ----------------------------------------------------------------------

TAEHTextPos BoxText::KeyMovePos(MoveKey key, bool ctrl, const TAEHTextPos& from) {
  switch (key) {
    case MoveKey::PageUp:
    case MoveKey::PageDown: {
      // Eleven lines; a move that reports a code stops there.
      TAEHTextPos at = from;
      for (int i = 0; i < 11 && LeaveCode == 0; ++i) at = key == MoveKey::PageUp ? LineUpPos(at) : LineDownPos(at);
      return at;
    }
    case MoveKey::End: return ctrl ? TextEndPos() : LineEndPos(from);
    case MoveKey::Home: return ctrl ? TextStartPos() : LineStartPos(from);
    case MoveKey::Left: return ctrl ? PrevWordPos(from, 0) : PrevCharPos(from);
    case MoveKey::Up: return ctrl ? PrevParagraphPos(from) : LineUpPos(from);
    case MoveKey::Right: return ctrl ? NextWordPos(from, 0) : NextCharPos(from);
    case MoveKey::Down: return ctrl ? NextParagraphPos(from) : LineDownPos(from);
  }
  return from;
}

void BoxText::MoveByKey(MoveKey key, bool shift, bool ctrl) {
  LeaveCode = 0;
  if (shift && HasSelection && !ExtendableSelection) {
    // A selection made otherwise (a double-clicked word, the whole text, a
    // found word, or one kept while the box was inactive) grows or shrinks
    // at its end, as one made by Shift or the mouse: begun anew at the caret
    // it would shrink to the character after the word's start.
    const TAEHTextPos start = Resolved(GetSelStartPos());
    const TAEHTextPos end = Resolved(GetSelEndPos());
    if (start.Valid() && end.Valid()) {
      Anchor = start;
      SelEnd = end;
      CaretPos = end;
      ExtendableSelection = true;
      if (!selectionShown_) ShowSelection();
    }
  }
  const TAEHTextPos old = Resolved(CaretPos);
  const bool backward = key == MoveKey::PageUp || key == MoveKey::Home || key == MoveKey::Left || key == MoveKey::Up;
  // Without Shift a shown selection is left at its edge on the key's side:
  // Left and Right stop there, the other keys go on from it (Ctrl+Home to
  // the text's start, Down to the line below the selection).
  const bool collapsing = !shift && selectionShown_;
  const bool toEdge = collapsing && (key == MoveKey::Left || key == MoveKey::Right);
  const TAEHTextPos from = collapsing ? Resolved(backward ? GetSelStartPos() : GetSelEndPos()) : old;
  TAEHTextPos moved = toEdge ? from : KeyMovePos(key, ctrl, from);
  if (!moved.Valid()) return;

  if (shift) {
    // A selection made with Shift stays in the box.
    LeaveCode = 0;
    const bool extending = ExtendableSelection && HasSelection;
    if (extending) {
      // Only what changed between the old end and the new one is repainted.
      SelEnd = moved;
      CaretPos = moved;
      InvalidateRange(old, moved, false);
    } else {
      HideSelection();
      ExtendableSelection = true;
      PressRegion = moved.parag->Region;
      Anchor = old;
      SelEnd = moved;
      CaretPos = moved;
    }
    // An empty selection is none: the caret shows instead.
    HasSelection = !(static_cast<const TextPosition&>(Anchor) == static_cast<const TextPosition&>(SelEnd));
    if (!HasSelection) {
      selectionShown_ = false;
      SetCaretShown(IsEditable());
    } else if (!extending) {
      SetCaretShown(false);
      ShowSelection();
    }
    CaretChanged();
    HoldCaretVisible();
  } else {
    ClearSelection();
    SetCaretShown(IsEditable());
    PlaceCaret(moved);
    Anchor = SelEnd = CaretPos;
  }

  ResetAttributeCache();
  switch (LeaveCode) {
    case 5: case 6: case 7: case 8:
      EnterTable(LeaveCode);
      return;
    case 1: case 2: case 3: case 4:
      if (IsTableCell()) {
        const int code = LeaveCode;
        BoxText* next = NeighbourCell(code);
        if (next && next != this) {
          next->FocusAtEdge(code);
          return;
        }
        BoxText* outer = OuterBox();
        if (next == this && outer) {
          outer->LeaveTable(*CellTable, code);
          return;
        }
      }
      break;
    default:
      break;
  }
  BecomeActiveControl();
}

// --- tables and cells -------------------------------------------------------------------------

int BoxText::ParagraphOfObject(const TAEHoggetto& object) const {
  for (std::size_t i = 0; i < Paragraphs.size(); ++i) {
    const auto& objects = Paragraphs[i]->Objects();
    if (std::find(objects.begin(), objects.end(), &object) != objects.end()) return static_cast<int>(i);
  }
  return -1;
}

BoxText* BoxText::CellToEnter(TAEHoggetto& table, int code) {
  return cellFrom(TableCellBoxes(table), 0, tableColumns(table), code);
}

BoxText* BoxText::NeighbourCell(int direction) {
  BoxText* outer = OuterBox();
  if (!IsTableCell() || !outer) return nullptr;
  const std::vector<BoxText*> cells = outer->TableCellBoxes(*CellTable);
  const auto found = std::find(cells.begin(), cells.end(), this);
  if (found == cells.end()) return nullptr;
  return cellFrom(cells, static_cast<int>(found - cells.begin()), tableColumns(*CellTable), direction);
}

namespace {

// The caret goes to the position, the selection cleared; it shows in a
// focused, editable box.
void caretTo(BoxText& box, TextPosition position) {
  box.ClearSelection();
  box.PlaceCaret(position);
  box.Anchor = box.SelEnd = box.CaretPos;
  box.SetCaretShown(box.HasFocus() && box.IsEditable());
}

} // namespace

void BoxText::EnterTable(int code) {
  // The reader's caret keys never move into a table from the text around it.
  if (IsReaderRole()) return;
  const auto found = std::find_if(Paragraphs.begin(), Paragraphs.end(),
                                  [this](const std::unique_ptr<TAEHparag>& p) { return p.get() == TableParagraph; });
  if (found == Paragraphs.end()) return;
  TAEHparag& paragraph = **found;
  TAEHoggetto* table = paragraph.LeadingTable();
  if (!table) return;
  // The whole paragraph comes into view, then the cell shows its caret.
  ScrollRectIntoView(0, paragraph.Top(), paragraph.Bottom() + 1 - paragraph.Top(), 1);
  BoxText* cell = CellToEnter(*table, code);
  if (!cell) return;
  cell->TakeFocus();
  if (code == 5 || code == 7) {
    caretTo(*cell, cell->TextEndPos());
  } else {
    cell->FocusAtStart();
  }
}

void BoxText::LeaveTable(TAEHoggetto& table, int code) {
  // The reader's caret stays in the cell at a table's outer edge.
  if (IsReaderRole()) return;
  const int at = ParagraphOfObject(table);
  if (at < 0) return;
  const Mover m{*this};
  TextPosition to{at, 0};
  switch (code) {
    case 1:
      if (at > m.first()) to = {at - 1, length(m.par(at - 1))};
      break;
    case 2:
    case 4:
      to = at < m.last() ? TextPosition{at + 1, 0} : TextPosition{at, length(m.par(at))};
      break;
    case 3:
      if (at > m.first()) to = {at - 1, 0};
      break;
    default:
      return;
  }
  caretTo(*this, to);
  if (to.paragraph != at && m.beginsWithTable(to.paragraph)) {
    TableParagraph = Paragraphs[static_cast<std::size_t>(to.paragraph)].get();
    EnterTable(code + 4);
    return;
  }
  TakeFocus();
  SetCaretShown(HasFocus() && IsEditable());
}

void BoxText::FocusAtEdge(int code) {
  TakeFocus();
  if (code == 1 || code == 3) caretTo(*this, TextEndPos());
  if (code == 2 || code == 4) caretTo(*this, TextStartPos());
}

void BoxText::FocusAtStart() {
  ClearSelection();
  if (!HasFocus() && !ReadOnly()) TakeFocus();
  const TAEHTextPos start = TextStartPos();
  // The caret goes to the start also when a table there takes the focus:
  // what is inserted next through this box (the form start the form rule
  // puts at the page's start) goes in front of the table, not where the
  // caret was before.
  CaretPos = Anchor = SelEnd = start;
  CaretChanged();
  const int first = start.paragraph;
  if (first >= 0 && first < static_cast<int>(Paragraphs.size())) {
    if (TAEHoggetto* table = Paragraphs[static_cast<std::size_t>(first)]->LeadingTable()) {
      if (BoxText* cell = FirstCellOf(*table)) {
        cell->FocusAtStart();
        return;
      }
    }
  }
  if (HasFocus()) SetCaretShown(true);
}

void BoxText::ResetAttributeCache() {
  if (!selAttributes_) return;
  selAttributes_->TypingOpen = false;
  selAttributes_->DeleteOpen = false;
  // A look chosen with nothing selected was for the text typed at the caret;
  // elsewhere the text there shows its own.
  selAttributes_->ClearPending();
}
