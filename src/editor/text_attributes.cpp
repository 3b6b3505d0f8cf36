// The attribute object of a text box: what it keeps, the queries that follow
// the caret, assignment, and the converted copy. The commands are in
// text_typing.cpp (typing, deleting, paragraphs), text_inserts.cpp (objects,
// text paragraphs, indexes) and text_formatting.cpp (fonts and links).

#include "editor/text_attributes.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "document/undo_list.h"
#include "editor/box_text.h"
#include "editor/device_font.h"
#include "editor/text_undo_steps.h"
#include "foundation/program_role.h"
#include "platform/code_page.h"

#include <QBuffer>
#include <algorithm>
#include <climits>


TAEHTextAttributes::TAEHTextAttributes(BoxText& box) : Box(box) {}

TAEHTextAttributes::~TAEHTextAttributes() = default;

// Font names are kept as bytes in this code page; a box without a document falls back on the
// platform's default one.
std::int32_t TAEHTextAttributes::codePage() const {
  TAEHset* doc = Box.GetDocument();
  return doc ? aeh::CodePage(*doc) : platform::DefaultCodePage;
}

// The box keeps ownership of the paragraph returned. An index outside its paragraphs, -1 included,
// gives null, which callers have to test for.
TAEHparag* TAEHTextAttributes::paragraph(int index) const {
  if (index < 0 || index >= static_cast<int>(Box.Paragraphs.size())) return nullptr;
  return Box.Paragraphs[static_cast<std::size_t>(index)].get();
}

// As FontBeforeCharacter(p, index + 1), with the run font found by a search
// rather than a walk back (typing into a long run asks at every key).
TAEHFontStyle TAEHTextAttributes::fontAt(const TAEHparag& p, int index) const {
  TAEHFontStyle font;
  // When no run font is in effect at the index, the paragraph's own style supplies the look.
  if (const TAEHFontStyle* run = p.RunFontInEffect(index))
    font.Assign(*run);
  else
    font.Assign(p.Style);
  // The base style comes from the paragraph even when a run supplied the rest, so the result never
  // carries a run's own base style.
  font.SetBaseStyle(p.Style->BaseStyle);
  return font;
}

void TAEHTextAttributes::refreshFont(const TAEHFontStyle& font) { font.AssignTo(Font, codePage()); }

bool TAEHTextAttributes::PendsForTyping() { return !IsReaderRole(); }

// Only the flags are dropped. The pending values stay behind, but the getters and DiffersFromStyle
// read each of them only while its flag is set.
void TAEHTextAttributes::ClearPending() {
  ColorPending = SizePending = NamePending = ScriptPending = StylePending = false;
}

// The step is handed over to the undo list, so the pointer returned does not own it.
TboBackup* TAEHTextAttributes::RecordUndo(const QString& caption) {
  return TAEHbackup::Push(std::make_unique<TboBackup>(Box, 0, caption));
}

// --- runs of typing and deleting -------------------------------------------------------------

bool TAEHTextAttributes::runGoesOn(bool open, int paragraph) const {
  if (!open || paragraph != runParagraph_) return false;
  if (runStep_ == 0) return true;  // no step was recorded (a box without undo)
  TAEHset* doc = Box.GetDocument();
  // The run goes on only while its own step is still the newest one. If it was opened on serial 12
  // and another command has since recorded 13, or step 12 has been undone, the serials differ and
  // the next key needs a new step.
  const TAEHbackup* newest = doc ? aeh::UndoList(*doc).NewestUndo() : nullptr;
  return newest && newest->Serial == runStep_;
}

bool TAEHTextAttributes::TypingGoesOn() const {
  // A caret without a paragraph (a negative index) counts as being in paragraph 0. A selection
  // ends the run as well, whatever the undo list says.
  return runGoesOn(TypingOpen, std::max(Box.CaretPos.paragraph, 0)) && !Box.HasSelection;
}

// Remembers the step by its serial rather than by pointer, so nothing dangles when the undo list
// discards it. Serial 0 stands for no step, which runGoesOn accepts without asking the list.
// Neither TypingOpen nor DeleteOpen is set here.
void TAEHTextAttributes::openRun(const TAEHbackup* step, int paragraph) {
  runStep_ = step ? step->Serial : 0;
  runParagraph_ = paragraph;
}

// The serial and paragraph of the last run may stay, since runGoesOn refuses a closed run before
// it looks at them.
void TAEHTextAttributes::endRuns() {
  TypingOpen = false;
  DeleteOpen = false;
}

// --- queries ---------------------------------------------------------------------------------

TextPosition TAEHTextAttributes::placeOf(int place) const {
  const TextPosition caret{Box.CaretPos.paragraph, Box.CaretPos.character};
  const TextPosition start = Box.GetSelStart();
  const TextPosition end = Box.GetSelEnd();
  switch (place) {
    case 0: return {caret.paragraph, caret.character - 1};
    case 1: return caret;
    case 2: return {caret.paragraph, caret.character + 1};
    case 3: return {start.paragraph, start.character - 1};
    case 4: return start;
    case 5: return end;
    case 6: return {end.paragraph, end.character - 1};
    default: return caret;
  }
}

TAEHparag* TAEHTextAttributes::GetFontAt(int place, TAEHFontStyle& font, ObjectRef& link) const {
  TextPosition at = placeOf(place);
  // A paragraph outside the box falls back to the first one with the character index kept, so null
  // is returned only for a box without paragraphs. The link is then NoRef and the font is left as
  // the caller passed it.
  if (at.paragraph < 0 || at.paragraph >= static_cast<int>(Box.Paragraphs.size())) at.paragraph = 0;
  TAEHparag* p = paragraph(at.paragraph);
  link = NoRef;
  if (!p) return nullptr;
  font = fontAt(*p, at.character);
  link = p->Link(at.character);
  return p;
}

TAEHparag* TAEHTextAttributes::CurrentFontAt(TAEHFontStyle& font, ObjectRef& link) const {
  // At a paragraph's start nothing precedes the caret: what is typed there
  // takes the look of the character at the caret.
  const int place = Box.HasSelection ? 4 : Box.CaretPos.character == 0 ? 1 : 0;
  return GetFontAt(place, font, link);
}

// The font at the caret (or the selection start); the attribute object's
// font takes its values.
TAEHFontStyle TAEHTextAttributes::currentFontRefreshed() {
  TAEHFontStyle font;
  ObjectRef link = NoRef;
  // The result is not needed: in a box without paragraphs the font simply keeps its default
  // values, and those are what the attribute object takes.
  CurrentFontAt(font, link);
  refreshFont(font);
  return font;
}

std::int32_t TAEHTextAttributes::GetColor() {
  // A pending value, chosen but not yet typed with, wins over the text at the caret. Font is not
  // refreshed on that path. The other getters follow the same pattern.
  if (ColorPending) return PendingColor;
  const TAEHFontStyle font = currentFontRefreshed();
  return font.GetColor();
}

QString TAEHTextAttributes::GetFontName() {
  if (NamePending) return platform::toUnicode(PendingName, codePage());
  const TAEHFontStyle font = currentFontRefreshed();
  return platform::toUnicode(font.GetFontName(), codePage());
}

std::int32_t TAEHTextAttributes::GetSize() {
  if (SizePending) return PendingSize;
  const TAEHFontStyle font = currentFontRefreshed();
  return font.GetSize();
}

std::uint8_t TAEHTextAttributes::GetFontStyle() {
  if (StylePending) return PendingStyle;
  const TAEHFontStyle font = currentFontRefreshed();
  return font.GetFontStyle();
}

std::uint8_t TAEHTextAttributes::GetScriptPosition() {
  if (ScriptPending) return PendingScript;
  const TAEHFontStyle font = currentFontRefreshed();
  return font.GetScriptPosition();
}

// A link has no pending form, so this always reads the text. The reference is resolved through the
// box's page instance; without a link or an instance the result is null.
TAEHoggetto* TAEHTextAttributes::GetLinkTarget() {
  TAEHFontStyle font;
  ObjectRef link = NoRef;
  CurrentFontAt(font, link);
  TAEHtesto* instance = Box.PageInstance();
  return link != NoRef && instance ? instance->ObjectByRef(link) : nullptr;
}

// Returns the selected bytes as they are stored, with nothing put between paragraphs: "abc" and
// "def" selected from character 1 of the first to character 2 of the second give "bcde".
std::string TAEHTextAttributes::GetSelText() const {
  if (!Box.HasSelection) return {};
  const TextPosition start = Box.GetSelStart();
  const TextPosition end = Box.GetSelEnd();
  std::string text;
  for (int i = std::max(start.paragraph, 0); i <= end.paragraph; ++i) {
    const TAEHparag* p = paragraph(i);
    if (!p) break;
    const int length = static_cast<int>(p->Text.size());
    const int from = i == start.paragraph ? std::clamp(start.character, 0, length) : 0;
    // Clamping the end to no less than the start keeps the length below from going negative, even
    // when the positions lie outside the text.
    const int to = i == end.paragraph ? std::clamp(end.character, from, length) : length;
    text.append(p->Text, static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  }
  return text;
}

namespace {

bool isFormStart(const TAEHoggetto* object) { return object && object->Kind() == TOggettiHel::inizioForm; }

// A form start in a box's text before a position: in the paragraphs before
// it, or before the character in its own paragraph.
bool formStartBefore(const BoxText& box, int paragraph, int character) {
  const int count = static_cast<int>(box.Paragraphs.size());
  const int last = std::min(paragraph, count - 1);
  for (int i = 0; i < last; ++i) {
    // Paragraphs wholly before the position need no character index, so their object lists are
    // enough.
    const auto& objects = box.Paragraphs[static_cast<std::size_t>(i)]->Objects();
    if (std::any_of(objects.begin(), objects.end(), isFormStart)) return true;
  }
  // A box without paragraphs gives a negative index here and has no form start to find.
  if (last < 0 || last != paragraph) return false;
  const TAEHparag& p = *box.Paragraphs[static_cast<std::size_t>(last)];
  // NoFormBeforeCaret passes INT_MAX to have a cell's last paragraph searched in full; the text's
  // length bounds it.
  const int end = std::min(character, static_cast<int>(p.Text.size()));
  for (int k = 0; k < end; ++k) {
    if (isFormStart(p.ObjectAt(k))) return true;
  }
  return false;
}

// Where an object stands in a paragraph's text; the text's end when it is
// not there.
int characterOf(const TAEHparag& p, const TAEHoggetto& object) {
  const int length = static_cast<int>(p.Text.size());
  for (int k = 0; k < length; ++k) {
    if (p.ObjectAt(k) == &object) return k;
  }
  return length;
}

} // namespace

bool TAEHTextAttributes::NoFormBeforeCaret() const {
  aeh::BusyScope busy(Box.GetDocument());
  if (formStartBefore(Box, Box.CaretPos.paragraph, Box.CaretPos.character)) return false;
  // A cell's fields belong to the form of the text around its table: its
  // start may stand in the cells before, or before the table in the text
  // that holds it, tables nested in cells all the way up.
  for (BoxText* cell = &Box; cell->IsTableCell();) {
    BoxText* outer = cell->OuterBox();
    if (!outer) break;
    for (BoxText* before : outer->TableCellBoxes(*cell->CellTable)) {
      // Leaves only the loop over the cells: those after the caret's cell do not count, but the
      // text before the table is still to be searched.
      if (before == cell) break;
      if (before && formStartBefore(*before, static_cast<int>(before->Paragraphs.size()) - 1, INT_MAX)) return false;
    }
    const int holder = outer->ParagraphOfObject(*cell->CellTable);
    if (holder < 0) break;
    const TAEHparag& p = *outer->Paragraphs[static_cast<std::size_t>(holder)];
    if (formStartBefore(*outer, holder, characterOf(p, *cell->CellTable))) return false;
    cell = outer;
  }
  return true;
}

bool TAEHTextAttributes::DiffersFromStyle(const std::string& styleName) {
  TAEHset* doc = Box.GetDocument();
  const TAEHoggetto* style = doc ? aeh::FindParaStyle(*doc, styleName) : nullptr;
  TAEHFontStyle font;
  ObjectRef link = NoRef;
  const TAEHparag* p = CurrentFontAt(font, link);
  if (!style || !p) return true;
  // Pending choices are laid over the copied font, so the comparison is with what would be typed
  // next, not with what stands at the caret. The text itself is not changed, but the attribute
  // object's Font takes the combined values.
  if (ColorPending) font.SetColor(PendingColor);
  if (SizePending) font.SetSize(PendingSize);
  if (NamePending) font.SetFontName(PendingName);
  if (StylePending) font.SetFontStyle(PendingStyle);
  if (ScriptPending) font.SetScriptPosition(PendingScript);
  refreshFont(font);
  const auto& r = style->Record();
  const bool same = font.GetSize() == r.i16(rec::style::FontSize) && font.GetColor() == r.i32(rec::style::Color) &&
                    font.GetFontName() == r.str(rec::style::FontName, rec::style::FontNameCapacity) &&
                    font.GetFontStyle() == r.u8(rec::style::StyleBits) &&
                    font.GetScriptPosition() == r.u8(rec::style::ScriptPosition);
  // Equal fonts are not enough: a paragraph whose style has overrides still counts as different.
  // An unknown style or a box without paragraphs has already answered true above.
  return !same || p->Style->HasOverrides();
}

// --- a paragraph style from the current font ------------------------------------------------------

void TAEHTextAttributes::StoreFontInStyle(TAEHoggetto& style) {
  auto& r = style.Record();
  std::string name = platform::fromUnicode(GetFontName(), codePage());
  // The limit is counted in bytes after the conversion to the code page, not in characters.
  if (name.size() > 32) name.resize(32);
  r.setStr(rec::style::FontName, rec::style::FontNameCapacity, name);
  r.setI16(rec::style::FontSize, static_cast<std::int16_t>(GetSize()));
  r.setI32(rec::style::Color, GetColor());
  r.setU8(rec::style::StyleBits, GetFontStyle());
  // The script position at the caret is not carried over. While it is other than 0,
  // DiffersFromStyle goes on reporting a difference from this style.
  r.setU8(rec::style::ScriptPosition, 0);
}

// --- assignment ------------------------------------------------------------------------------

void TAEHTextAttributes::Assign(const QFont& font, std::int32_t color) {
  SetColor(color);
  SetFontName(font.family());
  SetFontStyle(static_cast<std::uint8_t>(StyleToBits(font)));
  SetSize(pointsOfDeviceFont(font));
}

void TAEHTextAttributes::Assign(const TMyFont& font) {
  SetColor(font.Color);
  SetFontName(font.Name);
  SetFontStyle(static_cast<std::uint8_t>(StyleToBits(font.Style)));
  SetSize(font.Size);
  // The Charset field carries the script position here, and AssignTo(TMyFont&) fills it the same
  // way, so the two must change together.
  SetScriptPosition(font.Charset);
}

// The source is not const because its getters refresh its own Font. They also prefer pending
// values, so choices not yet typed with are copied along with the rest.
void TAEHTextAttributes::Assign(TAEHTextAttributes& source) {
  SetColor(source.GetColor());
  SetFontName(source.GetFontName());
  SetFontStyle(source.GetFontStyle());
  SetSize(source.GetSize());
  SetScriptPosition(source.GetScriptPosition());
  SetLink(source.GetLinkTarget());
}

void TAEHTextAttributes::AssignTo(QFont& font, std::int32_t* color) {
  TMyFont current;
  AssignTo(current);
  current.AssignTo(font);
  if (color) *color = current.Color;
}

void TAEHTextAttributes::AssignTo(TMyFont& font) {
  font.Color = GetColor();
  font.Name = GetFontName();
  font.Style = StylesOfBits(GetFontStyle());
  font.Size = GetSize();
  font.Charset = GetScriptPosition();
}

void TAEHTextAttributes::AssignTo(TAEHTextAttributes& target) {
  target.SetColor(GetColor());
  target.SetFontName(GetFontName());
  target.SetFontStyle(GetFontStyle());
  target.SetSize(GetSize());
  target.SetScriptPosition(GetScriptPosition());
  target.SetLink(GetLinkTarget());
}

// --- converted copy --------------------------------------------------------------------------

QByteArray TAEHTextAttributes::SelectionMarkup() {
  // An empty array, without even the closing zero byte, means that nothing was selected.
  if (!Box.HasSelection) return {};
  const TextPosition start = Box.GetSelStart();
  const TextPosition end = Box.GetSelEnd();
  QByteArray markup;
  {
    // The buffer writes straight into the array; the inner block ends it before the array is
    // returned.
    QBuffer out(&markup);
    out.open(QIODevice::WriteOnly);
    for (int i = std::max(start.paragraph, 0); i <= end.paragraph; ++i) {
      TAEHparag* p = paragraph(i);
      if (!p) break;
      const int from = i == start.paragraph ? start.character : 0;
      // -1 stands for no end within the paragraph, as the selection runs on into the next. The
      // call below takes the end before the start.
      const int to = i == end.paragraph ? end.character : -1;
      p->WriteMarkupRange(out, 0, to, from);
    }
    // The length has to be given: written as a plain C string, the zero byte that ends the markup
    // would count as an empty string and be lost.
    out.write("\0", 1);
  }
  return markup;
}

// Owns the converter for the length of this call, so the callback capturing this box cannot
// outlive it. Without a converter or a selection the stream is left untouched.
void TAEHTextAttributes::CopyConverted(QIODevice& stream, std::unique_ptr<TextConverter> converter) {
  if (!converter || !Box.HasSelection) return;
  QByteArray markup = SelectionMarkup();
  QBuffer in(&markup);
  in.open(QIODevice::ReadOnly);
  // Has to be set before CopyOperation runs, as the markup is converted there and objects are
  // looked up by index in this box.
  converter->ViewObjects = [this](int index) { return Box.ViewObjectByIndex(index); };
  converter->CopyOperation(in, stream);
}

void TAEHTextAttributes::CopyAsText(QIODevice& stream) {
  // A box whose converters offer no factory for the format writes nothing.
  if (const TextConverterFactory& make = Box.Converters().Text)
    CopyConverted(stream, make(Box.GetDocument(), Box.PageInstance()));
}

void TAEHTextAttributes::CopyAsRtf(QIODevice& stream) {
  if (const TextConverterFactory& make = Box.Converters().Rtf)
    CopyConverted(stream, make(Box.GetDocument(), Box.PageInstance()));
}
