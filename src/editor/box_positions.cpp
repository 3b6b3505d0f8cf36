// Text positions of the text box: resolving them against the layout, hit
// tests, the selection and the caret's place, and scrolling a place into view.

#include "editor/box_text.h"

#include "document/page_object.h"
#include "foundation/program_role.h"

#include <algorithm>
#include <climits>

namespace {

// Turns a paragraph and character index into a place in the laid-out text and back, and builds the
// selection, the caret and scrolling on that. ResolvePos goes from index to line and pixels,
// PosFromPoint from pixels to index; both need paragraphs that already have lines. Coordinates are
// the box's own until ScrollRectIntoView adds the box's origin. Anchor, SelEnd and CaretPos hold
// such coordinates beside their indexes, so they go out of date when the text is laid out anew and
// must be resolved again, as RefreshCaret does for the caret. The caret code takes a height of
// zero or more as the sign of a place that was found.
TAEHTextPos noPosition(TextPosition position) {
  TAEHTextPos none;
  none.paragraph = position.paragraph;
  none.character = position.character;
  return none;
}

// The last line whose first character is not after the index (line 0 when
// every line starts after it).
int lineOfCharacter(const TAEHparag& p, int index) {
  const auto it = std::upper_bound(p.Lines.begin(), p.Lines.end(), index,
                                   [](int i, const TAEHline& line) { return i < line.First; });
  return it == p.Lines.begin() ? 0 : static_cast<int>(it - p.Lines.begin()) - 1;
}

} // namespace

// --- resolving --------------------------------------------------------------------------

bool BoxText::ResolvePos(TextPosition position, TAEHTextPos& result) const {
  // The indexes are filled in before any check, so a failed call still leaves the place that was
  // asked for and it can be resolved again later.
  result = noPosition(position);
  if (position.paragraph < 0 || position.paragraph >= static_cast<int>(Paragraphs.size())) return false;
  const TAEHparag& p = *Paragraphs[static_cast<std::size_t>(position.paragraph)];
  const int length = static_cast<int>(p.Text.size());
  // The character may equal the length: that is the caret's place after the last character. A
  // paragraph without lines has not been laid out and cannot give a place.
  if (position.character < 0 || position.character > length || p.Lines.empty()) return false;
  const int lineIndex = lineOfCharacter(p, position.character);
  const TAEHline& line = p.Lines[static_cast<std::size_t>(lineIndex)];
  int left = line.Indent + line.Offset;
  for (int k = line.First; k < position.character; ++k) left += p.Advance(k);
  // The pointer does not own the paragraph and goes stale when the paragraph is erased; the two
  // indexes are what a later resolve works from.
  result.parag = const_cast<TAEHparag*>(&p);
  result.line = lineIndex;
  result.top = p.Top() + p.Style->GetTopMargin() + line.Top;
  result.height = line.Height;
  result.left = left;
  // At the paragraph's end there is no character to measure, so the place has no width and
  // PointInChar finds no point in it.
  result.right = position.character < length ? left + p.Advance(position.character) : left;
  return true;
}

// Drops the success flag: callers tell a failure from the result itself, by Valid() or a negative
// height.
TAEHTextPos BoxText::Resolved(TextPosition position) const {
  TAEHTextPos result;
  ResolvePos(position, result);
  return result;
}

TAEHTextPos BoxText::TextStartPos() const { return Resolved({firstEditable(), 0}); }

TAEHTextPos BoxText::TextEndPos() const {
  const int last = lastEditable();
  // The index is checked here because the length is read before ResolvePos gets to refuse a
  // paragraph out of range.
  const int length = last >= 0 && last < static_cast<int>(Paragraphs.size())
                         ? static_cast<int>(Paragraphs[static_cast<std::size_t>(last)]->Text.size())
                         : 0;
  return Resolved({last, length});
}

// Counts from the very first paragraph, which belongs to the header when the page has one, unlike
// TextStartPos.
TAEHTextPos BoxText::BoxStartPos() const { return Resolved({0, 0}); }

TAEHTextPos BoxText::BoxEndPos() const {
  const int last = static_cast<int>(Paragraphs.size()) - 1;
  const int length = last >= 0 ? static_cast<int>(Paragraphs.back()->Text.size()) : 0;
  return Resolved({last, length});
}

// --- hit test ---------------------------------------------------------------------------

// The paragraph of first..last whose band (top + space above to bottom +
// space above) holds y: the first whose band does not end above y, the last
// when every band ends above it.
int BoxText::searchParagraph(int first, int last, int y) const {
  auto bandEnd = [this](int i) {
    const TAEHparag& p = *Paragraphs[static_cast<std::size_t>(i)];
    return p.Bottom() + p.Style->GetTopMargin();
  };
  // Halving works because the paragraphs stand in order down the box. With band ends 20, 50 and 90
  // and y = 50, the middle one does not end above y and becomes high, the first does and moves low
  // to 1, so the result is 1; y = 200 runs on to 2.
  int low = first;
  int high = last;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (bandEnd(middle) < y)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

// Modes 0, 3 and 4 keep to the editable paragraphs, mode 5 takes in header and footer too, and
// other modes find nothing. A point outside the text is drawn to the nearest end: above it to the
// first paragraph's first line, below it to the last paragraph's last line.
TAEHTextPos BoxText::PosFromPoint(int mode, int x, int y) const {
  const TAEHTextPos none = noPosition({-1, -1});
  int first = 0;
  int last = static_cast<int>(Paragraphs.size()) - 1;
  if (mode == 0 || mode == 3 || mode == 4) {
    first = firstEditable();
    last = lastEditable();
  } else if (mode != 5) {
    return none;
  }
  // An empty box ends here too, since its last index is -1 and lies before first.
  if (first < 0 || last >= static_cast<int>(Paragraphs.size()) || first > last) return none;

  const int index = searchParagraph(first, last, y);
  const TAEHparag& p = *Paragraphs[static_cast<std::size_t>(index)];
  if (p.Lines.empty()) return none;
  const int base = p.Top() + p.Style->GetTopMargin();
  int lineIndex = 0;
  for (int l = static_cast<int>(p.Lines.size()) - 1; l > 0; --l) {
    if (base + p.Lines[static_cast<std::size_t>(l)].Top <= y) {
      lineIndex = l;
      break;
    }
  }
  const TAEHline& line = p.Lines[static_cast<std::size_t>(lineIndex)];

  // Walk the line's character cells up to the one that holds x.
  int left = line.Indent + line.Offset;
  int character = line.First;
  const int end = line.First + line.Count;
  // A cell holds its left edge but not its right one. With three characters 10 wide from left 0, x
  // = 15 passes the first cell and stops at character 1, between 10 and 20; x left of the line
  // stays on its first character.
  while (character < end && left + p.Advance(character) <= x) {
    left += p.Advance(character);
    ++character;
  }
  int right = character < end ? left + p.Advance(character) : left;
  const bool lastLine = lineIndex == static_cast<int>(p.Lines.size()) - 1;
  // The index after a wrapped line is the first index of the next one, and ResolvePos would put it
  // there, one line below the point. In the paragraph's last line it is kept, as the caret's place
  // behind the text.
  if (character == end && !lastLine && line.Count > 0) {
    // Right of a line that goes on in the next one: its last character.
    --character;
    right = left;
    left -= p.Advance(character);
  }

  TAEHTextPos result;
  result.paragraph = index;
  result.character = character;
  result.parag = const_cast<TAEHparag*>(&p);
  result.line = lineIndex;
  result.top = base + line.Top;
  result.height = line.Height;
  result.left = left;
  result.right = right;
  return result;
}

bool BoxText::PointInChar(int x, int y, const TAEHTextPos& position) {
  return position.height >= 0 && x >= position.left && x < position.right && y >= position.top &&
         y < position.top + position.height;
}

ObjectRef BoxText::GetLinkAt(TextPosition position) const {
  if (IsTableOwnBox()) return NoRef;
  if (position.paragraph < 0 || position.paragraph >= static_cast<int>(Paragraphs.size())) return NoRef;
  const TAEHparag& p = *Paragraphs[static_cast<std::size_t>(position.paragraph)];
  const int length = static_cast<int>(p.Text.size());
  // At the paragraph's end, the link of its last character.
  const int index = std::min(position.character, length - 1);
  return p.Link(index);
}

bool BoxText::ObjectAtCaret() const {
  if (CaretPos.paragraph < 0 || CaretPos.paragraph >= static_cast<int>(Paragraphs.size())) return false;
  return Paragraphs[static_cast<std::size_t>(CaretPos.paragraph)]->HasObjectAt(CaretPos.character);
}

ObjectRef BoxText::SelectLinkAtCaret() {
  // A link found here also proves that the caret's paragraph index is in range, so the paragraph
  // is fetched below without another check.
  const ObjectRef link = GetLinkAt(CaretPos);
  if (link == NoRef) return NoRef;
  const TAEHparag& p = *Paragraphs[static_cast<std::size_t>(CaretPos.paragraph)];
  // Must step back from the paragraph's end in the same way as GetLinkAt, or the run looked up
  // would not be that of the link found.
  const int index = std::min(CaretPos.character, static_cast<int>(p.Text.size()) - 1);
  int first = 0;
  int next = 0;
  p.LinkRunAt(index, first, next);
  SetSelectionShown({CaretPos.paragraph, first}, {CaretPos.paragraph, next});
  return link;
}

TAEHTextPos BoxText::FindObjectPos(QPoint viewTopLeft, const TAEHoggetto& object) const {
  // Searches from the given character to the paragraph's end, comparing objects by address.
  // Success shows in the paragraph index and not in the height, as an object can be found in a
  // paragraph that has no lines yet.
  const auto search = [&](int index, int from) {
    if (index < 0 || index >= static_cast<int>(Paragraphs.size())) return noPosition({-1, -1});
    const TAEHparag& p = *Paragraphs[static_cast<std::size_t>(index)];
    for (int k = std::max(0, from); k < static_cast<int>(p.Text.size()); ++k) {
      if (p.ObjectAt(k) == &object) return Resolved({index, k});
    }
    return noPosition({-1, -1});
  };
  if (viewTopLeft.x() >= -9999) {
    const TAEHTextPos hit = PosFromPoint(5, viewTopLeft.x() + 1, viewTopLeft.y() + 1);
    // Starting one character early still catches the object when the hit lands just behind it. A
    // failed hit carries paragraph -1, which the search refuses.
    const TAEHTextPos found = search(hit.paragraph, hit.character - 1);
    if (found.paragraph >= 0) return found;
  }
  // A parked view says nothing by its place, nor does one that stands where
  // its text no longer is (text out of sight is placed by the paint that
  // shows it): the paragraphs are searched.
  return search(ParagraphOfObject(object), 0);
}

TAEHoggetto* BoxText::LinkAroundView(QPoint viewTopLeft, const TAEHoggetto& object) const {
  const TAEHTextPos at = FindObjectPos(viewTopLeft, object);
  if (at.paragraph < 0) return nullptr;
  const ObjectRef link = Paragraphs[static_cast<std::size_t>(at.paragraph)]->Link(at.character);
  TAEHtesto* instance = PageInstance();
  return link != NoRef && instance ? instance->ObjectByRef(link) : nullptr;
}

// --- scrolling --------------------------------------------------------------------------

QPoint BoxText::ScrollPositionsFor(const QRect& rect, QSize client, QPoint position) {
  int x = position.x();
  int y = position.y();
  if (rect.x() < x) x = rect.x();
  // The far edge is tested after the near one and wins when the rectangle is larger than the
  // window. From position 0 with a client width of 100, a rectangle from 50 to 250 moves x to 150,
  // which shows its right end.
  if (rect.x() + rect.width() > x + client.width()) x = rect.x() + rect.width() - client.width();
  if (rect.y() < y) y = rect.y();
  if (rect.y() + rect.height() > y + client.height()) y = rect.y() + rect.height() - client.height();
  return {x, y};
}

// Height comes before width in the parameters, the reverse of QRect's order.
void BoxText::ScrollRectIntoView(int x, int y, int height, int width) {
  if (!HasPage()) return;
  const QPoint origin = OriginInPage();
  const QPoint current(page_->HorzPosition(), page_->VertPosition());
  const QPoint wanted = ScrollPositionsFor(QRect(x + origin.x(), y + origin.y(), width, height),
                                           QSize(page_->ClientWidth(), page_->ClientHeight()), current);
  if (wanted.x() != current.x()) page_->SetHorzPosition(wanted.x());
  if (wanted.y() != current.y()) page_->SetVertPosition(wanted.y());
}

// --- caret --------------------------------------------------------------------------------

void BoxText::PlaceCaret(TextPosition position) {
  // Negative indexes are raised to 0, but an index past the end is left alone and gives a caret
  // without a place, which the height test below keeps from scrolling the page.
  position.paragraph = std::max(position.paragraph, 0);
  position.character = std::max(position.character, 0);
  CaretPos = Resolved(position);
  CaretChanged();
  if (CaretPos.height >= 0 && HasFocus() && IsEditable())
    ScrollRectIntoView(CaretPos.left, CaretPos.top, CaretPos.height, 3);
}

void BoxText::SetCaretShown(bool shown) {
  if (CaretShown == shown) return;
  CaretShown = shown;
  CaretChanged();
}

// Scrolls by the stored coordinates whatever the focus or edit state, unlike PlaceCaret; a caller
// that cares must test those first.
void BoxText::HoldCaretVisible() {
  if (CaretPos.height >= 0) ScrollRectIntoView(CaretPos.left, CaretPos.top, CaretPos.height, 3);
}

void BoxText::RefreshCaret() {
  if (CaretShown) {
    // Just the indexes count here: PlaceCaret works out the coordinates anew from the present
    // layout.
    PlaceCaret(CaretPos);
    return;
  }
  // The ends go through ValidatePos before GetSelStartPos copies one of them into the caret,
  // coordinates included.
  ValidatePos(Anchor);
  ValidatePos(SelEnd);
  CaretPos = GetSelStartPos();
  CaretChanged();
  HoldCaretVisible();
}

void BoxText::SelectionChanged() {
  if (!HasSelection && HasFocus()) SetCaretShown(IsEditable());
  if (!HasFocus()) return;
  BecomeActiveControl();
  AnnounceRulerPos();
}

TAEHoggetto* BoxText::CaretToStart() {
  // Has to come before the ends are moved, because it repaints the old range from Anchor and
  // SelEnd.
  ClearSelection();
  CaretPos = Anchor = SelEnd = TextStartPos();
  CaretChanged();
  const int first = firstEditable();
  if (first < 0 || first >= static_cast<int>(Paragraphs.size())) return nullptr;
  TAEHoggetto* table = Paragraphs[static_cast<std::size_t>(first)]->LeadingTable();
  if (!table) return nullptr;
  // Tables can be nested, so each cell puts its own caret at its start and goes on into a table
  // that leads it. The value returned is still this box's own table, not the innermost one.
  if (BoxText* cell = FirstCellOf(*table)) cell->CaretToStart();
  return table;
}

// --- selection ------------------------------------------------------------------------------

void BoxText::SetSelection(TextPosition start, TextPosition end) {
  Anchor = Resolved(start);
  SelEnd = Resolved(end);
  // Taken before the ends are sorted, so the caret stays at the start the caller gave. From
  // character 8 to 3 in one paragraph, the caret is at 8 while Anchor becomes 3 and SelEnd 8.
  // Nothing is repainted here; SetSelectionShown does that.
  CaretPos = Anchor;
  if (start == end) {
    HasSelection = false;
    selectionShown_ = false;
  } else {
    HasSelection = true;
    selectionShown_ = true;
    CaretShown = false;
    if (end < start) std::swap(Anchor, SelEnd);
  }
  CaretChanged();
}

void BoxText::SetSelectionShown(TextPosition start, TextPosition end) {
  SetCaretShown(false);
  // The old range is repainted while Anchor and SelEnd still describe it; SetSelection overwrites
  // them next.
  if (HasSelection && selectionShown_) InvalidateRange(Anchor, SelEnd, true);
  SetSelection(start, end);
  if (!HasSelection && IsEditable() && HasFocus()) SetCaretShown(true);
  ShowSelection();
  // The reader's page search and anchor jumps make the box the frame set's
  // active control, which tells of the new selection.
  if (IsReaderRole()) BecomeActiveControl();
}

void BoxText::SelectAll() { SetSelection(TextStartPos(), TextEndPos()); }

void BoxText::ClearSelection() {
  // Runs while HasSelection is still set, since that flag helps decide whether the range needs a
  // repaint.
  HideSelection();
  HasSelection = false;
  MouseSelecting = false;
  ExtendableSelection = false;
  Pressed = false;
  DragCandidate = false;
}

// Takes away the highlight but leaves HasSelection and both ends, so ShowSelection can bring the
// same selection back.
void BoxText::HideSelection() {
  MouseSelecting = false;
  ExtendableSelection = false;
  if (HasSelection || selectionShown_) {
    selectionShown_ = false;
    InvalidateRange(Anchor, SelEnd, true);
  }
}

void BoxText::ShowSelection() {
  if (!HasSelection) return;
  selectionShown_ = true;
  InvalidateRange(Anchor, SelEnd, false);
}

// SelEnd may lie before Anchor, so the two are put in order on each reading and not when they are
// stored.
TAEHTextPos BoxText::GetSelStartPos() const { return SelEnd < Anchor ? SelEnd : Anchor; }

TAEHTextPos BoxText::GetSelEndPos() const { return SelEnd < Anchor ? Anchor : SelEnd; }

TextPosition BoxText::GetSelStart() const {
  if (HasSelection) return GetSelStartPos();
  // Without a selection, start and end both give the caret's indexes, so callers get an empty
  // range there; an unset caret counts as 0, 0.
  return {std::max(CaretPos.paragraph, 0), std::max(CaretPos.character, 0)};
}

TextPosition BoxText::GetSelEnd() const {
  if (HasSelection) return GetSelEndPos();
  return {std::max(CaretPos.paragraph, 0), std::max(CaretPos.character, 0)};
}

bool BoxText::IsInSelection(TextPosition position) const {
  TAEHTextPos resolved;
  if (!HasSelection || !ResolvePos(position, resolved)) return false;
  const TextPosition start = GetSelStartPos();
  const TextPosition end = GetSelEndPos();
  // Both ends count as inside: with a selection from 3 to 8, position 8 is in it although the
  // character at 8 is not selected.
  return !(position < start) && !(end < position);
}

BoxSelectionState BoxText::SaveSelectionState() const {
  return {HasSelection, selectionShown_, ExtendableSelection, Anchor, SelEnd, CaretPos, CaretShown};
}

void BoxText::RestoreSelectionState(const BoxSelectionState& state) {
  HasSelection = state.HasSelection;
  selectionShown_ = state.SelectionShown;
  ExtendableSelection = state.ExtendableSelection;
  Anchor = state.Anchor;
  SelEnd = state.SelEnd;
  CaretShown = state.CaretShown;
  // Comes last so that CaretChanged, called from there, finds the flags already restored. The
  // saved caret is resolved against the present layout, and a focused, editable box scrolls to it.
  PlaceCaret(state.Caret);
}

void BoxText::InvalidateRange(const TAEHTextPos& a, const TAEHTextPos& b, bool throughParents) {
  const bool ordered = !(b < a);
  // Both ends are resolved afresh, because the coordinates passed in may date from before a new
  // layout.
  TAEHTextPos from = Resolved(ordered ? a : b);
  TAEHTextPos to = Resolved(ordered ? b : a);
  const int width = std::max({bounds_.width(), layoutWidth_, static_cast<int>(TextWidth)});
  if (!from.Valid() || !to.Valid()) {
    // An end that no longer resolves: the whole box, to be sure.
    RepaintBoxRect(QRect(0, 0, width, std::max(bounds_.height(), TextHeight())), throughParents);
    // SetPage stores noPage_ in place of a null page, so this call needs no HasPage test.
    page_->RefreshNestedFrameSets();
    return;
  }
  // The lines in between matter only where the page shows them.
  int visibleTop = INT_MIN;
  int visibleBottom = INT_MAX;
  if (!IsTableCell() && HasPage()) {
    // The scroll position less the box's origin gives the window's top in box coordinates, the
    // same measure as the line tops below. A table cell or a box without a page keeps the extreme
    // limits, so none of its lines is skipped.
    visibleTop = page_->VertPosition() - OriginInPage().y();
    visibleBottom = visibleTop + page_->ClientHeight();
  }
  for (int pi = from.paragraph; pi <= to.paragraph; ++pi) {
    const TAEHparag& p = *Paragraphs[static_cast<std::size_t>(pi)];
    const int base = p.Top() + p.Style->GetTopMargin();
    const int firstLine = pi == from.paragraph ? from.line : 0;
    const int lastLine = pi == to.paragraph ? to.line : static_cast<int>(p.Lines.size()) - 1;
    for (int li = firstLine; li <= lastLine; ++li) {
      const TAEHline& line = p.Lines[static_cast<std::size_t>(li)];
      const bool isFirst = pi == from.paragraph && li == from.line;
      const bool isLast = pi == to.paragraph && li == to.line;
      const int top = base + line.Top;
      if (!isFirst && !isLast && (top + line.Height <= visibleTop || top >= visibleBottom)) continue;
      const int lineLeft = line.Indent + line.Offset;
      const int left = isFirst ? from.left : lineLeft;
      // The end position is the first character not selected, so the last line is painted up to
      // its left edge. On a single line from 40 to 100 the rectangle starts at 39 and is 62 wide,
      // one pixel more on either side.
      const int right = isLast ? to.left : lineLeft + line.Width;
      RepaintBoxRect(QRect(left - 1, top, std::max(0, right - left) + 2, line.Height), throughParents);
    }
  }
  page_->RefreshNestedFrameSets();
}
