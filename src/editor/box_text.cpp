// The text box's text: loading and storing it, the incremental layout, and
// the page's scroll ranges that follow the text.
//
// The scroll range follows the real height of the text. Window coordinates
// once stopped at 16 bits, and the vertical range was cut at 32,600 pixels,
// which left the text below unreachable; the box is now a widget drawn by Qt
// without such a limit, so no cut is made (and no "too tall" state is kept).

#include "editor/box_text.h"

#include "editor/para_attributes.h"
#include "editor/plain_text_exchange.h"
#include "editor/text_attributes.h"
#include "editor/text_converter.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "foundation/messages_and_shell.h"
#include "foundation/program_role.h"

#include <algorithm>

BoxHost BoxText::noPage_;

namespace {

// Reading a paragraph back from its markup drops every override that its
// style object now says the same (a style has just been changed): the
// paragraph and its run fonts take them back, so that the style's next
// change, or the undoing of this one, finds them as they were.
void keepOverrides(const TAEHparag& before, TAEHparag& read, RunFontTable& table) {
  if (before.Style->HasOverrides()) {
    TAEHParaStyle style = *read.Style;
    if (style.KeepOverridesOf(*before.Style)) table.ShareStyle(read.Style, style);
  }
  if (before.Text != read.Text) return;
  const int records = std::min(before.RecordCount(), read.RecordCount());
  for (int i = 0; i < records; ++i) {
    const TAEHFontStyle* was = before.RunFont(i);
    const TAEHFontStyle* now = was && was->HasOverrides() ? read.RunFont(i) : nullptr;
    if (!now) continue;
    TAEHFontStyle font = *now;
    if (font.KeepOverridesOf(*was)) read.SetRunFont(i, font);
  }
}

} // namespace

BoxText::BoxText(TextMeasurer& measurer)
    : selAttributes_(std::make_unique<TAEHTextAttributes>(*this)),
      paraAttributes_(std::make_unique<TAEHParaAttributes>(*this)),
      measurer_(measurer) {}

// The paragraphs go first: they free the views of their objects, which the
// page's registry (behind page_) may still list.
BoxText::~BoxText() { Paragraphs.clear(); }

void BoxText::SetPage(BoxHost* page) { page_ = page ? page : &noPage_; }

TAEHset* BoxText::GetDocument() const {
  if (!document_) document_ = page_->Document();
  return document_;
}

const TextConverters& BoxText::Converters() const {
  static const TextConverters none;
  const TextConverters* converters = page_->Converters();
  return converters ? *converters : none;
}

int BoxText::GetScrollLeft() const { return IsTableCell() ? 0 : page_->HorzPosition(); }

int BoxText::GetLayoutWidth() const { return IsTableCell() ? bounds_.width() : page_->ClientWidth(); }

void BoxText::SetEditState(bool readOnly, bool locked) {
  readOnly_ = readOnly;
  locked_ = locked;
}

void BoxText::SetModified() {
  // The reader marks the page view only: its frame set is never saved.
  if (!IsReaderRole()) page_->SetFrameSetModified(true);
  page_->SetPageModified(true);
}

void BoxText::GrowWidestText(int width) { TextWidth = std::max(TextWidth, width); }

// --- update bracket ------------------------------------------------------------------

// The reader has no spelling to stop or schedule: the bracket only counts.
void BoxText::BeginUpdate() {
  if (UpdateCount == 0 && !IsReaderRole()) page_->StopSpelling();
  ++UpdateCount;
}

void BoxText::EndUpdate() {
  if (UpdateCount > 0) --UpdateCount;
  if (UpdateCount == 0 && cellMayNarrow_) {
    // Laid out again at its column's share, the cell takes the width its text
    // needs now; its table then lays the column out again.
    cellMayNarrow_ = false;
    layoutWidth_ = columnShare_;
    RelayoutAll(bounds_.x(), bounds_.y());
    CellTextWidthChanged();
  }
  if (UpdateCount == 0 && (TextLoaded || IsTableCell()) && !IsReaderRole()) page_->ScheduleSpelling(false);
}

// --- loading and storing ----------------------------------------------------------------

int BoxText::readStream(QBuffer& stream, int region, const MarkupRemap* remap) {
  int read = 0;
  while (true) {
    Paragraphs.push_back(std::make_unique<TAEHparag>(this));
    TAEHparag& paragraph = *Paragraphs.back();
    paragraph.Region = static_cast<std::uint8_t>(region);
    ++read;
    const qint64 before = stream.pos();
    const bool ended = remap ? paragraph.ReadMarkup(stream, 0, *remap) : paragraph.ReadMarkup(stream, 0);
    // Read once and then edited a character at a time: what the reader's
    // growth left over is not kept for the life of the page.
    paragraph.ShrinkRecords();
    paragraph.Text.shrink_to_fit();
    if (ended || stream.pos() <= before || stream.atEnd()) break;
  }
  return read;
}

void BoxText::LoadParagraphs(int mode, QBuffer* stream, const MarkupRemap* remap, QBuffer* footer, QBuffer* header) {
  if (!stream) return;
  BoxText::UpdateScope update(*this);
  aeh::BusyScope busy(GetDocument());
  if (header) {
    header->seek(0);
    readStream(*header, 1, remap);
  }
  HeaderCount = static_cast<std::int32_t>(Paragraphs.size());
  readStream(*stream, mode, remap);
  FooterCount = 0;
  if (footer) {
    footer->seek(0);
    FooterCount = readStream(*footer, 2, remap);
  }
  if (IsTableCell()) return;  // a cell is laid out by its table
  layoutWidth_ = TextWidth = bounds_.width();
  if (!Paragraphs.empty()) layoutAll(TAEHparag::TopStart(*Paragraphs.front()));
  UpdateScrollRange();
  if (HasPage()) page_->SetVertRange(TextHeight());
}

void BoxText::LoadPageParagraphs(QBuffer& stream, const TAEHtesto& instance) {
  QByteArray headerText = instance.HeaderPage() ? instance.HeaderPage()->ContentBytes() : QByteArray();
  QByteArray footerText = instance.FooterPage() ? instance.FooterPage()->ContentBytes() : QByteArray();
  QBuffer header(&headerText);
  QBuffer footer(&footerText);
  header.open(QIODevice::ReadOnly);
  footer.open(QIODevice::ReadOnly);
  LoadParagraphs(0, &stream, nullptr, instance.FooterPage() ? &footer : nullptr,
                 instance.HeaderPage() ? &header : nullptr);
}

void BoxText::LoadText(TAEHtesto& instance) {
  instance_ = &instance;
  if (instance.Record().u8(rec::page::Format) == 1) {
    MsgError(QStringLiteral("baco; testo ver 1 ancora pres in aehBox!"));
    return;
  }
  QByteArray text = instance.ContentBytes();
  QBuffer stream(&text);
  stream.open(QIODevice::ReadOnly);
  page_->ReadFreeObjects(stream, *this);

  LoadPageParagraphs(stream, instance);

  // The caret waits, hidden, at the text's start, and the selection's ends
  // with it (so that a caret placed at the selection start stays there).
  ClearSelection();
  CaretPos = Anchor = SelEnd = TextStartPos();
  CaretShown = false;
  CaretChanged();
  page_->SetFrameSetModified(false);
  BecomeActiveControl();
  AnnounceRulerPos();
  page_->SetPageModified(false);
  TextLoaded = true;
}

void BoxText::StoreText(TAEHtesto& instance) {
  // A box that never loaded its text (a text of the first format is refused)
  // holds nothing of the page: writing it would empty the page.
  if (!TextLoaded) return;
  instance.SetContent(TextAsStored());
  instance.Record().setU8(rec::page::Format, 2);
}

QByteArray BoxText::TextAsStored() const {
  if (!TextLoaded) return {};
  QByteArray text;
  QBuffer stream(&text);
  stream.open(QIODevice::WriteOnly);
  page_->WriteFreeObjects(stream);
  WriteParagraphs(stream);
  stream.write("\0", 1);
  stream.close();
  return text;
}

void BoxText::WriteParagraphs(QIODevice& stream) const {
  for (int i = firstEditable(); i <= lastEditable(); ++i) {
    if (i >= 0) Paragraphs[static_cast<std::size_t>(i)]->WriteMarkup(stream, 0);
  }
}

QString BoxText::GetPlainText() {
  const BoxSelectionState kept = SaveSelectionState();
  SelectAll();
  QString text = CopyPlainText(*selAttributes_);
  RestoreSelectionState(kept);
  return text;
}

std::vector<std::unique_ptr<TAEHparag>> BoxText::ReadParagraphs(const QByteArray& markup, int mode) {
  std::vector<std::unique_ptr<TAEHparag>> fresh;
  QByteArray text = markup;
  QBuffer in(&text);
  in.open(QIODevice::ReadOnly);
  while (true) {
    fresh.push_back(std::make_unique<TAEHparag>(this));
    const qint64 before = in.pos();
    const bool ended = fresh.back()->ReadMarkup(in, mode);
    if (ended || in.pos() <= before || in.atEnd()) break;
  }
  return fresh;
}

void BoxText::ReplaceParagraphs(int first, int last, std::vector<std::unique_ptr<TAEHparag>> fresh) {
  const int count = static_cast<int>(Paragraphs.size());
  first = std::clamp(first, 0, count);
  last = std::min(last, count - 1);
  const std::uint8_t region = first < count ? Paragraphs[static_cast<std::size_t>(first)]->Region : 0;
  std::vector<TAEHoggetto*> kept;
  for (const auto& paragraph : fresh) kept.insert(kept.end(), paragraph->Objects().begin(), paragraph->Objects().end());
  std::vector<TAEHoggetto*> gone;
  for (int i = first; i <= last; ++i) {
    TAEHparag& old = *Paragraphs[static_cast<std::size_t>(i)];
    for (TAEHoggetto* object : old.Objects()) {
      if (object && std::find(kept.begin(), kept.end(), object) == kept.end()) gone.push_back(object);
    }
    // The objects live on in the new paragraphs or go below: the old
    // paragraph must not free their views.
    old.ClearObjects();
  }
  if (first <= last) Paragraphs.erase(Paragraphs.begin() + first, Paragraphs.begin() + last + 1);
  for (auto& paragraph : fresh) paragraph->Region = region;
  Paragraphs.insert(Paragraphs.begin() + first, std::make_move_iterator(fresh.begin()),
                    std::make_move_iterator(fresh.end()));
  for (TAEHoggetto* object : gone) ReleaseObject(object);
}

TAEHtesto* BoxText::PageInstance() const {
  if (instance_) return instance_;
  const BoxText* outer = OuterBox();
  return outer ? outer->PageInstance() : nullptr;
}

void BoxText::ReleaseObject(TAEHoggetto* object) {
  if (!object) return;
  if (TAEHtesto* instance = PageInstance()) {
    // The copy goes, and its view with it.
    if (std::unique_ptr<TAEHoggetto> copy = instance->TakeCopy(object)) return;
  }
  object->FreeView();
}

void BoxText::ReReadParagraphs(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, static_cast<int>(Paragraphs.size()) - 1);
  if (first > last) return;
  BoxText::UpdateScope update(*this);
  QByteArray text;
  {
    QBuffer out(&text);
    out.open(QIODevice::WriteOnly);
    for (int i = first; i <= last; ++i) Paragraphs[static_cast<std::size_t>(i)]->WriteMarkup(out, 1);
    out.write("\0", 1);
  }
  const std::int32_t top = Paragraphs[static_cast<std::size_t>(first)]->Top();
  const std::int32_t bottom = Paragraphs[static_cast<std::size_t>(last)]->Bottom();

  // The new paragraphs are read while the old ones still hold the embedded
  // objects, so that every marker finds its object's view.
  std::vector<std::unique_ptr<TAEHparag>> fresh = ReadParagraphs(text, 1);
  const auto count = static_cast<int>(fresh.size());
  if (count == last - first + 1) {
    for (int i = 0; i < count; ++i)
      keepOverrides(*Paragraphs[static_cast<std::size_t>(first + i)], *fresh[static_cast<std::size_t>(i)], RunFonts());
  }
  // The objects now live in the new paragraphs: the old ones must not free
  // their views.
  for (int i = first; i <= last; ++i) Paragraphs[static_cast<std::size_t>(i)]->ClearObjects();
  Paragraphs.erase(Paragraphs.begin() + first, Paragraphs.begin() + last + 1);
  Paragraphs.insert(Paragraphs.begin() + first, std::make_move_iterator(fresh.begin()),
                    std::make_move_iterator(fresh.end()));
  Paragraphs[static_cast<std::size_t>(first)]->SetTop(top);
  Paragraphs[static_cast<std::size_t>(first + count - 1)]->SetBottom(bottom);
  for (int i = first; i < first + count; ++i) {
    Paragraphs[static_cast<std::size_t>(i)]->Region = i < HeaderCount ? 1 : i > lastEditable() ? 2 : 0;
  }
}

void BoxText::RefreshAllParagraphs() {
  if (Paragraphs.empty()) return;
  ReReadParagraphs(0, static_cast<int>(Paragraphs.size()) - 1);
  for (const auto& paragraph : Paragraphs) {
    for (TAEHoggetto* object : paragraph->Objects()) {
      if (object && object->Kind() == TOggettiHel::tabellaHtml) RefreshTable(*object);
    }
  }
  LayoutRange(0, static_cast<int>(Paragraphs.size()) - 1);
}

void BoxText::CollectElementNames(std::vector<std::pair<std::string, TAEHoggetto*>>& names) const {
  for (const auto& paragraph : Paragraphs) paragraph->CollectElementNames(names);
}

TAEHoggetto* BoxText::FindFormOf(std::vector<std::pair<std::string, TAEHoggetto*>>& names, int& first,
                                 const TAEHoggetto* button, int& last) const {
  names.clear();
  CollectElementNames(names);
  const int count = static_cast<int>(names.size());
  first = 0;
  last = count - 1;
  bool passed = false;
  for (int i = count - 1; i >= 0; --i) {
    const TAEHoggetto* object = names[static_cast<std::size_t>(i)].second;
    const bool formStart = object && object->Kind() == TOggettiHel::inizioForm;
    if (!passed) {
      if (object == button) {
        passed = true;
      } else if (formStart) {
        last = i;
      }
      continue;
    }
    if (formStart) {
      first = i;
      return names[static_cast<std::size_t>(i)].second;
    }
  }
  if (!passed) last = count - 1;
  return nullptr;
}

// --- layout ---------------------------------------------------------------------------

int BoxText::layoutAll(int top) {
  // A number's room in the margin depends on how many digits it has.
  std::vector<TAEHparag*> all;
  all.reserve(Paragraphs.size());
  for (const auto& paragraph : Paragraphs) all.push_back(paragraph.get());
  TAEHparag::NumberParagraphs(all);
  int next = top;
  for (const auto& paragraph : Paragraphs) next = paragraph->Layout(next);
  return next;
}

int BoxText::TextHeight() const {
  if (Paragraphs.empty()) return 0;
  const TAEHparag& last = *Paragraphs.back();
  return last.Bottom() + 1 - last.Style->GetBottomMargin();
}

int BoxText::LayoutParagraphs(int first, int last, const TextRange* select, int oldNextTop, int top) {
  BoxText::UpdateScope update(*this);
  first = std::max(first, 0);
  last = std::min(last, static_cast<int>(Paragraphs.size()) - 1);
  const std::int32_t widthBefore = TextWidth;
  // Where the glyphs of the last paragraph reached before: they are erased
  // there too.
  const int paintedBefore = first <= last ? Paragraphs[static_cast<std::size_t>(last)]->PaintedBottom() : 0;
  int next = top;
  for (int i = first; i <= last; ++i) next = Paragraphs[static_cast<std::size_t>(i)]->Layout(next);
  if (IsTableCell() && columnShare_ > 0 && widthBefore > columnShare_ && first <= last) cellMayNarrow_ = true;
  // A page's text wider than its page may have narrowed (a wide table made
  // narrower or deleted, a long word broken): its width is what its widest
  // paragraph needs now, so that the page's horizontal range shrinks with it.
  if (!IsTableCell() && widthBefore > layoutWidth_ && first <= last) TextWidth = widestParagraphNeed();
  if (TextWidth != widthBefore) UpdateScrollRange();
  if (select) SetSelection(select->start, select->end);
  if (next != oldNextTop) ShiftFollowing(next - oldNextTop, last + 1);
  if (first <= last) {
    const int from = Paragraphs[static_cast<std::size_t>(first)]->Top();
    int to = std::max(Paragraphs[static_cast<std::size_t>(last)]->PaintedBottom(), paintedBefore) + 1;
    // A numbered list going on below counts on from the paragraphs laid out
    // (one numbered, or no longer numbered, renumbers it): its numbers are
    // painted again.
    std::size_t listEnd = static_cast<std::size_t>(last) + 1;
    while (listEnd < Paragraphs.size() && Paragraphs[listEnd]->Numbered()) ++listEnd;
    if (listEnd > static_cast<std::size_t>(last) + 1) to = std::max(to, Paragraphs[listEnd - 1]->PaintedBottom() + 1);
    RepaintBoxRect(QRect(0, from, std::max({bounds_.width(), layoutWidth_, TextWidth}), to - from), true);
  }
  return next;
}

void BoxText::LayoutRange(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, static_cast<int>(Paragraphs.size()) - 1);
  if (first > last) return;
  LayoutParagraphs(first, last, nullptr, Paragraphs[static_cast<std::size_t>(last)]->Bottom() + 1,
                   Paragraphs[static_cast<std::size_t>(first)]->Top());
  RefreshCaret();
}

void BoxText::LayoutRangeOf(BoxText& box, int first, int last) {
  first = std::max(first, 0);
  last = std::min(std::max(last, 0), static_cast<int>(box.Paragraphs.size()) - 1);
  if (first > last) return;
  box.LayoutParagraphs(first, last, nullptr, box.Paragraphs[static_cast<std::size_t>(last)]->Bottom() + 1,
                       box.Paragraphs[static_cast<std::size_t>(first)]->Top());
}

void BoxText::ShiftFollowing(int dy, int first) {
  BoxText::UpdateScope update(*this);
  const int count = static_cast<int>(Paragraphs.size());
  first = std::max(first, 0);
  const int width = std::max({bounds_.width(), layoutWidth_, TextWidth});
  // Where the moved text began: the top of the first paragraph moved, or the
  // old end of the text when only its last paragraph changed.
  int movedFrom = 0;
  if (!IsTableCell() && count > 0) {
    // What the text gave up (or covers now) below its end.
    const int end = Paragraphs.back()->Bottom() + 1;
    const int newEnd = first < count ? end + dy : end;
    const int oldEnd = newEnd - dy;
    movedFrom = first < count ? Paragraphs[static_cast<std::size_t>(first)]->Top() : oldEnd;
    const int height = oldEnd + page_->ClientHeight() - newEnd;
    if (height > 0) RepaintBoxRect(QRect(0, newEnd, width, height), true);
  }
  Paragraphs.ShiftFrom(first, dy);
  if (IsTableCell()) {
    if (count > 0) SetBoxHeight(Paragraphs.back()->Bottom() + 1 + CellPadding());
    CellTextHeightChanged();
  } else if (HasPage()) {
    // The text the author sees stays where it is: a change above the
    // window keeps the window's distance from the end, so that what it
    // shows moves with it; a change in the window or below it keeps the
    // window where it is, so that the lines above the change stay put (an
    // Enter or a larger font at the top of a long page scrolled the page's
    // start out of sight).
    if (movedFrom < page_->VertPosition())
      setVertRangeKeepingEnd(TextHeight());
    else
      setVertRangeKeepingPosition(TextHeight());
  }
  // One rectangle over the shifted paragraphs: the area is what counts.
  if (first < count) {
    const int from = Paragraphs[static_cast<std::size_t>(first)]->Top();
    const int to = Paragraphs.back()->PaintedBottom() + 1;
    RepaintBoxRect(QRect(0, from, width, to - from), true);
  }
}

void BoxText::setVertRangeKeepingEnd(int range) {
  const int oldRange = page_->VertRange();
  const int oldPosition = page_->VertPosition();
  page_->SetVertRange(range);
  page_->SetVertPosition(std::max(0, range - (oldRange - oldPosition)));
}

void BoxText::setVertRangeKeepingPosition(int range) {
  const int oldPosition = page_->VertPosition();
  page_->SetVertRange(range);
  page_->SetVertPosition(std::max(0, std::min(oldPosition, range - page_->ClientHeight())));
}

std::pair<TextPosition, int> BoxText::lineAtWindowTop() const {
  const int position = page_->VertPosition();
  const TAEHTextPos at = PosFromPoint(5, 0, position);
  if (!at.Valid()) return {{-1, 0}, 0};
  return {{at.paragraph, at.parag->Lines[static_cast<std::size_t>(at.line)].First}, position - at.top};
}

void BoxText::setVertRangeKeepingLine(int range, const std::pair<TextPosition, int>& line) {
  const TAEHTextPos at = Resolved(line.first);
  if (!at.Valid()) {
    setVertRangeKeepingEnd(range);
    return;
  }
  page_->SetVertRange(range);
  const int wanted = at.top + std::min(line.second, at.height);
  page_->SetVertPosition(std::clamp(wanted, 0, std::max(0, range - page_->ClientHeight())));
}

std::int32_t BoxText::widestParagraphNeed() const {
  std::int32_t widest = layoutWidth_;
  for (const auto& paragraph : Paragraphs) widest = std::max(widest, paragraph->OverflowWidth());
  return widest;
}

void BoxText::setHorzRangeForText() { page_->SetHorzRange(TextWidth > layoutWidth_ ? TextWidth : 0); }

void BoxText::UpdateScrollRange() {
  if (IsTableCell()) {
    bounds_.setWidth(TextWidth);
    CellTextWidthChanged();
  } else if (HasPage()) {
    setHorzRangeForText();
  }
  if (HasFocus() && IsEditable() && !HasSelection) HoldCaretVisible();
}

void BoxText::RelayoutAll(int left, int top) {
  if (!HasPage() || UpdateCount > 0 || Paragraphs.empty()) return;
  BoxText::UpdateScope update(*this);
  cellMayNarrow_ = false;
  TextWidth = layoutWidth_;
  const int next = layoutAll(Paragraphs.front()->Top());
  bounds_ = QRect(left, top, TextWidth, next + CellPadding());
  PlaceCaret(CaretPos);
}

QRect BoxText::SetBounds(int left, int top, int width, int height) {
  if (IsTableCell() || !HasPage() || InSetBounds) {
    bounds_ = QRect(left, top, width, height);
    return bounds_;
  }
  width = std::max(width, 2 * SideMargin);
  const int client = page_->ClientWidth();
  const bool relayout = (width != bounds_.width() || client != layoutWidth_) && UpdateCount == 0 && !Paragraphs.empty();
  if (!relayout) {
    // The lines keep their places: the box still reaches the text's end, so
    // a page made shorter (a tool bar shown above or below it) keeps its
    // scroll range and the place the author scrolled to.
    bounds_ = QRect(left, top, width, std::max(height, TextHeight()));
  } else {
    InSetBounds = true;
    BoxText::UpdateScope update(*this);
    // The lines wrap anew, so the text's end moves by another height than
    // any place above it: the window keeps the line it shows at its top.
    const std::pair<TextPosition, int> shown = lineAtWindowTop();
    layoutWidth_ = TextWidth = client;
    layoutAll(Paragraphs.front()->Top());
    const int textHeight = TextHeight();
    // A text shorter than the page leaves no vertical scroll bar: the box
    // covers the place the bar took.
    int allowance = 0;
    if (height >= textHeight) {
      if (textHeight < page_->ClientHeight()) allowance = page_->ScrollBarWidth();
    } else {
      height = textHeight;
    }
    width += allowance;
    if (TextWidth > layoutWidth_) {
      page_->SetHorzRange(TextWidth);
    } else {
      page_->SetHorzRange(0);
      page_->SetHorzPosition(0);
    }
    width = std::max({width, static_cast<int>(TextWidth), client + allowance});
    bounds_ = QRect(left, top, width, height);
    setVertRangeKeepingLine(textHeight, shown);
    page_->PageSizeChanged();
    ValidatePos(Anchor);
    ValidatePos(SelEnd);
    PlaceCaret(CaretPos);
    RepaintBoxRect(QRect(0, 0, width, height), true);
    InSetBounds = false;
  }
  if (CarriesRuler()) AnnounceRulerPos();
  return bounds_;
}
