// Breaking a paragraph into lines. Measuring happened while reading; layout
// only sums the stored widths, breaks after blanks, aligns and justifies.

#include "editor/paragraph.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/paragraph_list.h"
#include "foundation/absorbed_failure.h"

#include <QString>

#include <algorithm>
#include <limits>

namespace {

// Holds the box's update counter for the duration of a layout.
class UpdateHold {
 public:
  explicit UpdateHold(ParagraphBox* box) : box_(box) {
    if (box_) box_->BeginUpdate();
  }
  ~UpdateHold() {
    if (box_) box_->EndUpdate();
  }
  UpdateHold(const UpdateHold&) = delete;
  UpdateHold& operator=(const UpdateHold&) = delete;

 private:
  ParagraphBox* box_;
};

constexpr int NumberedKind = 6;
constexpr int BulletKind = 10;

constexpr int PlacementHanging = 3;   // hangs from the baseline
constexpr int PlacementCentred = 4;   // centred on the baseline

// A top held within the bound of laid-out text.
std::int32_t heldTop(std::int64_t top) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(top, -LargestTextTop, LargestTextTop));
}

} // namespace

std::int32_t TAEHparag::LeftIndent() const {
  const int padding = Box && Box->IsCellBox() ? Box->CellPadding() : 0;
  return Style->GetLeftMargin() + padding + markRoom_;
}

int TAEHparag::MarkOffset(int numbering, int firstIndent, int numberWidth) {
  if (numbering != NumberedKind && numbering != BulletKind) return 0;
  if (firstIndent < 0) return firstIndent;
  if (numbering == NumberedKind) return firstIndent < numberWidth ? -numberWidth : 0;
  return firstIndent <= 9 ? -10 : 0;
}

void TAEHparag::measureMarkRoom() {
  markRoom_ = 0;
  const int kind = Style->GetNumbering();
  if (!Box || Box->ShowsLeftOfEdge() || (kind != NumberedKind && kind != BulletKind)) return;
  const int firstIndent = Style->GetFirstIndent();
  int offset = MarkOffset(kind, firstIndent, 0);
  if (kind == NumberedKind && firstIndent >= 0) {
    int width = 0;
    int room = 0;
    try {
      TextMeasurer& measurer = Box->Measurer();
      measurer.SetFont(fontOfRun(nullptr, false).measure);
      const QString digits = QString::number(Number);
      width = measurer.TextWidth(digits + QStringLiteral(". "));
      // The items of a list line up up to the 99th: the room is that of two
      // digits at least.
      room = measurer.TextWidth(QString(std::max<qsizetype>(2, digits.size()), QLatin1Char('0')) +
                                QStringLiteral(". "));
    } catch (...) {
      absorbFailure("a number that cannot be measured takes no room");
      return;
    }
    offset = MarkOffset(kind, firstIndent, width);
    if (offset < 0) offset = -std::max(width, room);
  }
  const std::int64_t start = std::int64_t{Style->GetLeftMargin()} + offset;
  if (start < 0) markRoom_ = static_cast<std::int16_t>(std::min<std::int64_t>(-start, std::numeric_limits<std::int16_t>::max()));
}

std::int32_t TAEHparag::RightIndent() const {
  const int padding = Box && Box->IsCellBox() ? Box->CellPadding() : 0;
  return Style->GetRightMargin() + padding;
}

std::int32_t TAEHparag::FirstIndent() const {
  const std::int32_t indent = Style->GetFirstIndent();
  // A hanging indent of a numbered paragraph is where the number goes; the
  // text itself starts at the left margin.
  if (indent < 0 && Style->GetNumbering() != 0) return 0;
  return indent;
}

std::int32_t TAEHparag::FirstLineWidth() const {
  const int width = Box ? Box->LayoutWidth() : LayoutWidth;
  return width - LeftIndent() - RightIndent() - FirstIndent();
}

std::int32_t TAEHparag::PaintedBottom() const {
  const std::int32_t bottom = Bottom();
  if (Lines.empty()) return bottom;
  const TAEHline& line = Lines.back();
  // Each character is drawn from the line's baseline down to its own depth.
  int reach = 0;
  const int end = std::min(line.First + line.Count, RecordCount());
  for (int k = std::max(line.First, 0); k < end; ++k) reach = std::max(reach, line.Ascent + Height(k) - Ascent(k));
  if (reach <= line.Height) return bottom;
  const std::int64_t lowest = std::int64_t{Top()} + Style->GetTopMargin() + line.Top + reach - 1;
  return lowest > bottom ? heldTop(lowest) : bottom;
}

std::int32_t TAEHparag::TopStart(const TAEHparag& first) {
  ParagraphBox* box = first.Box;
  if (box && box->IsCellBox()) return first.Style->GetTopMargin() + box->CellPadding();
  if (first.Style->GetTopMargin() != 0) return 0;
  TAEHset* doc = box ? box->Document() : nullptr;
  const int margin = doc ? aeh::GlobalMargin(*doc) : -1;
  return margin >= 0 ? margin : 8;
}

void TAEHparag::AddLine() {
  TAEHline line;
  line.Indent = LeftIndent() + FirstIndent();
  // Room for one line more only: a paragraph just read has one until it is
  // laid out.
  if (Lines.size() == Lines.capacity()) Lines.reserve(Lines.size() + 1);
  Lines.push_back(line);
}

void TAEHparag::ShiftBy(int dy) {
  top_ += dy;
  bottom_ += dy;
  ParkViews();
}

void TAEHparag::ParkViews() {
  if (!Box) return;
  for (TAEHoggetto* object : Objects()) {
    if (object) Box->ParkMovedObjectView(*object);
  }
}

void TAEHparag::NoteViewPlaced() {
  if (block_)
    block_->list->NoteViewPlaced(*this);
  else
    viewPlaced_ = true;
}

std::int32_t TAEHparag::Layout(std::int32_t top) {
  UpdateHold hold(Box);
  // A paragraph built by hand may lack records; every character needs one,
  // plus the end record.
  syncRecords();
  // Justification of an earlier layout does not carry over.
  resetAdvances();

  top = heldTop(top);
  SetTop(top);
  SetBottom(top);
  LayoutWidth = Box ? Box->LayoutWidth() : LayoutWidth;
  measureMarkRoom();
  const int length = static_cast<int>(Text.size());
  const int readOnlyMode = Box && Box->ReadOnly() ? 1 : 0;
  const std::int32_t fixedHeight = Style->GetLineHeight();
  const std::uint8_t alignment = Style->GetAlignment();
  const std::int32_t spaceAbove = Style->GetTopMargin();

  // The line being filled is the last; a new one moves the lines, so the
  // pointer to the current one is taken again.
  PackedVector<TAEHline> lines;
  auto newLine = [&](int first, int indent) {
    TAEHline next;
    next.First = first;
    next.Indent = indent;
    if (!lines.empty()) next.Top = heldTop(std::int64_t{lines.back().Top} + lines.back().Height);
    lines.push_back(next);
    return &lines.back();
  };

  int lineWidth = FirstLineWidth();
  int remaining = lineWidth;
  TAEHline* line = newLine(0, LeftIndent() + FirstIndent());
  int candidate = -1;           // index where the line may break (after a blank)
  int candidateRemaining = 0;   // remaining width at the candidate
  int carriedAscent = 0;        // ascent of the characters since the candidate

  std::int32_t overflow = 0;  // the widest line's width when it is wider than LayoutWidth
  auto recordOverflow = [&] {
    if (remaining >= 0) return;
    overflow = std::max(overflow, LayoutWidth - remaining);
    if (Box) Box->GrowWidestText(LayoutWidth - remaining);
  };
  auto addChar = [&](int width, int ascent) {
    remaining -= width;
    line->Ascent = std::max(line->Ascent, ascent);
    carriedAscent = std::max(carriedAscent, ascent);
    ++line->Count;
    recordOverflow();
  };
  ParagraphRecordReader lineRecords(*this);  // the lines' characters, line after line
  auto finishLine = [&](bool justify) {
    int height = 0;
    for (int k = line->First, end = line->First + line->Count; k < end; k = lineRecords.SpanEnd(k)) {
      const CharMetrics m = lineRecords.Metrics(k);
      height = std::max(height, line->Ascent + m.height - m.ascent);
    }
    line->Height = height != 0 ? height : FontHeight;
    switch (alignment) {
      case 1: line->Offset = remaining; break;
      case 2: line->Offset = remaining / 2; break;
      case 3: {
        line->Offset = 0;
        if (!justify || remaining <= 0) break;
        // The line's blanks, except a blank that ends it, share what is left.
        // An embedded object is a blank of the text and takes its share too:
        // the gap after it widens like the gap after a word.
        std::vector<int> blanks;
        for (int k = line->First; k < line->First + line->Count - 1; ++k) {
          if (Text[static_cast<std::size_t>(k)] == ' ') blanks.push_back(k);
        }
        if (blanks.empty()) break;  // nothing to widen: the line stays left-aligned
        const int share = remaining / static_cast<int>(blanks.size());
        const int extra = remaining % static_cast<int>(blanks.size());
        for (std::size_t b = 0; b < blanks.size(); ++b) {
          const int k = blanks[b];
          SetAdvance(k, Width(k) + share + (static_cast<int>(b) < extra ? 1 : 0));
        }
        remaining = 0;
        break;
      }
      default: line->Offset = 0; break;
    }
    line->Width = lineWidth - remaining;
    if (fixedHeight > 0) line->Height = fixedHeight;
    if (Box && Box->IsCellBox()) {
      // The cell must hold the line where it stands in the box.
      const std::int32_t needed = heldTop(std::int64_t{top} + spaceAbove + line->Top + line->Height);
      if (Box->BoxHeight() < needed) Box->SetBoxHeight(needed);
    }
  };
  auto startLine = [&](int first) {
    lineWidth = LayoutWidth - LeftIndent() - RightIndent();
    remaining = lineWidth;
    line = newLine(first, LeftIndent());
    candidate = -1;
  };

  // Places character i on the lines.
  auto placeChar = [&](int i, int ascent) {
    const int width = Width(i);
    const bool blank = Text[static_cast<std::size_t>(i)] == ' ';
    if (remaining - width > 0) {
      addChar(width, ascent);
      if (blank) {
        candidate = i + 1;
        candidateRemaining = remaining;
        carriedAscent = 0;
      }
      return;
    }
    if (line->Count > 0) {
      if (candidate < 0 && i > 0 && Text[static_cast<std::size_t>(i - 1)] == ' ') {
        candidate = i;
        candidateRemaining = remaining;
        carriedAscent = 0;
      }
      if (candidate < 0) {
        addChar(width, ascent);  // a word longer than the line overflows it
        return;
      }
      const int carriedCount = i - candidate;
      const int carriedWidth = candidateRemaining - remaining;
      const int carried = carriedAscent;
      line->Count = candidate - line->First;
      remaining = std::max(0, candidateRemaining);
      finishLine(true);
      startLine(candidate);
      line->Count = carriedCount;
      line->Ascent = carried;
      remaining -= carriedWidth;
      carriedAscent = carried;
      addChar(width, ascent);
      return;
    }
    // The line is empty and the character alone is wider than it.
    addChar(width, ascent);
    remaining = 0;
    if (i < length - 1) {
      finishLine(true);
      startLine(i + 1);
      carriedAscent = 0;
    }
  };

  // The characters go span by span: a run of characters measured in one font
  // shares its ascent, and an embedded object's character is a span of its own.
  ParagraphRecordReader records(*this);
  int spanEnd = 0;
  int spanAscent = 0;
  for (int i = 0; i < length; ++i) {
    if (i >= spanEnd) {
      spanEnd = records.SpanEnd(i);
      const int o = records.Object(i);
      TAEHoggetto* object =
          o >= 0 && o < static_cast<int>(Objects().size()) ? Objects()[static_cast<std::size_t>(o)] : nullptr;
      if (object) {
        if (Box) {
          try {
            Box->PrepareObjectView(*object, lineWidth);
          } catch (...) {
            absorbFailure("a view that fails to lay itself out keeps its last extent");
          }
        }
        const TAEHoggetto::Extent extent = Box ? Box->ObjectExtent(*object, readOnlyMode) : object->VisualExtent(readOnlyMode);
        SetWidthAndAdvance(i, extent.width);
        SetHeight(i, extent.height);
        const int placement = object->PlacementCode();
        SetAscent(i, placement == PlacementHanging ? 0
                     : placement == PlacementCentred ? extent.height / 2
                                                     : extent.height);
        if (Box) Box->ParkObjectView(*object);
      }
      spanAscent = records.Metrics(i).ascent;
    }
    placeChar(i, spanAscent);
  }

  line->Count = length - line->First;
  recordOverflow();
  remaining = std::max(0, remaining);
  finishLine(false);
  if (overflow > 0)
    rare().overflowWidth = overflow;
  else if (rare_)
    rare_->overflowWidth = 0;

  const std::int32_t next =
      heldTop(std::int64_t{top} + spaceAbove + line->Top + line->Height + Style->GetBottomMargin());
  SetBottom(next - 1);
  // The lines take the room the paragraph's earlier ones had when it fits
  // them exactly (a paragraph laid out again mostly has as many), else a
  // block of their own size.
  if (Lines.capacity() == lines.size()) {
    Lines = lines;
  } else {
    lines.shrink_to_fit();
    Lines = std::move(lines);
  }
  return next;
}
