// Inserting embedded objects, paragraphs of text and indexes at the caret.

#include "document/page_object.h"
#include "document/record_layout.h"
#include "document/link_kinds.h"
#include "editor/box_text.h"
#include "editor/text_attributes.h"
#include "editor/text_undo_steps.h"
#include "foundation/absorbed_failure.h"
#include "foundation/measure_units.h"
#include "foundation/messages_and_shell.h"

#include <algorithm>
#include <cctype>

namespace {

// Placement codes that change the ascent InsertObject gives an object: 3 takes the ascent of the
// character before it, 4 half the object's height. With other codes the whole height stands above
// the baseline.
constexpr int PlacementHanging = 3;
constexpr int PlacementCentred = 4;

// The level of an index line: the number before its first ".", 0 when that
// is no number.
int levelOf(const std::string& line) {
  const std::size_t dot = line.find('.');
  // A line that starts with a dot has no digits before it, so it is level 0 like a line without a
  // dot.
  if (dot == std::string::npos || dot == 0) return 0;
  int level = 0;
  for (std::size_t i = 0; i < dot; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(line[i]))) return 0;
    // Capping at each digit, not at the end, keeps a long run of digits from overflowing the int.
    level = std::min(level * 10 + (line[i] - '0'), 1000);
  }
  return level;
}

// Cuts at the first dot whether or not a number stands before it: "2.1.Rules" gives "1.Rules", and
// "Intro.Part" gives "Part" although levelOf finds level 0 there.
std::string textOf(const std::string& line) {
  const std::size_t dot = line.find('.');
  return dot == std::string::npos ? line : line.substr(dot + 1);
}

} // namespace

// Builds a paragraph with the model's region and style but the given font, every character
// carrying the link. It is neither put into the box nor laid out: the callers do both.
std::unique_ptr<TAEHparag> TAEHTextAttributes::newParagraphLike(const TAEHparag& model, const TAEHFontStyle& font,
                                                                 const std::string& text, ObjectRef link) {
  auto p = std::make_unique<TAEHparag>(&Box);
  p->Region = model.Region;
  p->Style = model.Style;
  p->Style.Edit().Assign(font);
  p->AddLine();
  p->MeasureParagraphFont();
  // Measured as the markup reader measures it (a link in its link font).
  TextMeasurer& measurer = Box.Measurer();
  const CharacterFont shown = p->fontOfRun(nullptr, link != NoRef);
  TextMetrics m;
  try {
    m = measureRunFont(measurer, shown);
  } catch (...) {
    absorbFailure("a font that cannot be measured gives empty metrics");
  }
  // -1 means no character before, so the first one is measured alone; later ones get their width
  // after the previous one, kerning included.
  int previous = -1;
  for (char c : text) {
    // Control characters are dropped and leave previous as it was, so the next character is
    // measured after the last one kept. The cast keeps bytes from 128 up from counting as negative
    // where char is signed.
    if (static_cast<unsigned char>(c) < 32) continue;
    int width = 0;
    try {
      width = measurer.CharWidth(static_cast<unsigned char>(c), previous);
    } catch (...) {
      absorbFailure("a character that cannot be measured takes no width");
    }
    p->AppendChar(c, width, {m.height, m.ascent}, link);
    previous = static_cast<unsigned char>(c);
  }
  return p;
}

// Puts the object at the caret as one character of the text. Pending attributes and a selection
// are gone even when it returns false for a null object or a box without page instance.
bool TAEHTextAttributes::InsertObject(std::unique_ptr<TAEHoggetto> object, bool focusWhenPlaced) {
  endRuns();
  ClearPending();
  if (Box.HasSelection) DeleteSelection();
  TAEHtesto* instance = Box.PageInstance();
  if (!object || !instance) return false;
  BoxText::UpdateScope update(Box);
  // Read afresh at each use, because the paragraph splits below move the caret.
  const auto caret = [this] {
    return TextPosition{std::max(Box.CaretPos.paragraph, 0), std::max(Box.CaretPos.character, 0)};
  };
  // Steps back into the paragraph split off before the caret's.
  const auto stepBack = [this](TextPosition at) {
    TAEHparag* p = paragraph(at.paragraph - 1);
    if (at.character == 0 && p) Box.SetSelection({at.paragraph - 1, static_cast<int>(p->Text.size())},
                                                  {at.paragraph - 1, static_cast<int>(p->Text.size())});
  };

  if (object->Kind() == TOggettiHel::tabellaHtml) {
    // A table needs a paragraph of its own.
    Box.SetModified();
    // With the caret between "ab" and "cd", this split leaves it before "cd"; the next one puts an
    // empty paragraph in between, and stepBack moves the caret into that.
    if (caret().character != 0) InsertParagraph();
    TAEHparag* p = paragraph(caret().paragraph);
    if (!p) {
      MsgError(QStringLiteral("err"));
      return false;
    }
    if (!p->Text.empty()) {
      InsertParagraph();
      stepBack(caret());
    }
  }
  // A paragraph that begins with a table takes no other object. From its first character the
  // object goes into a new paragraph before the table, otherwise into the one split off after it.
  if (TAEHparag* p = paragraph(caret().paragraph); p && p->LeadingTable()) {
    const TextPosition at = caret();
    InsertParagraph();
    if (at.character == 0) stepBack(caret());
  }

  RecordUndo(QStringLiteral("Inserimento oggetti"));
  const TextPosition at = caret();
  TAEHparag* p = paragraph(at.paragraph);
  if (!p) return false;
  const int c = std::min(at.character, static_cast<int>(p->Text.size()));
  // The old top and the position just below the paragraph must be read before the insertion
  // changes its height; the layout needs them.
  const int top = p->Top();
  const int oldNext = p->Bottom() + 1;
  const ObjectRef link = p->Link(c - 1);

  // From here the page instance owns the object, and only held may be used. Its document and
  // context are set before its view is made.
  TAEHoggetto* held = instance->AdoptCopy(std::move(object));
  held->SetDocument(Box.GetDocument());
  held->Context = instance->Context;
  TAEHoggetto::Extent extent;
  try {
    held->CreateVisual(Box.ViewOwner());
    if (held->Kind() == TOggettiHel::tabellaHtml) Box.AnchorNewTable(*held);
    extent = held->VisualExtent(Box.ReadOnly() ? 1 : 0);
  } catch (...) {
    absorbFailure("an object whose view cannot be made takes no room");
  }
  const int placement = held->PlacementCode();
  // An object 40 high gets ascent 20 when centred and 40 by default.
  const int ascent = placement == PlacementHanging   ? p->Ascent(c - 1)
                     : placement == PlacementCentred ? extent.height / 2
                                                     : extent.height;
  // The space is the object's place in the text: it must exist before the object is attached and
  // its measures are set at the same index.
  p->InsertChars(c, " ", link);
  p->AttachObject(c, *held);
  p->SetWidthAndAdvance(c, extent.width);
  p->SetHeight(c, extent.height);
  p->SetAscent(c, ascent);
  p->ClearSpellMarks();
  layoutParagraphs(at.paragraph, at.paragraph, top, oldNext);
  held->FocusWhenPlaced = focusWhenPlaced;
  return true;
}

// Splits at the caret and puts the new paragraph between the halves: "ab" and "cd" become "ab",
// the text, "cd". The new paragraph ends up selected, up to the start of the next.
void TAEHTextAttributes::InsertTextParagraph(const std::string& text, ObjectRef link) {
  InsertParagraph();
  BoxText::UpdateScope update(Box);
  TboBackup* step = RecordUndo(QStringLiteral("Inserimento paragrafo"));
  const int at = std::max(Box.CaretPos.paragraph, 0);
  TAEHparag* model = paragraph(at);
  if (!model) return;
  TAEHFontStyle font;
  ObjectRef unused = NoRef;
  GetFontAt(0, font, unused);
  const int top = model->Top();
  const int oldNext = model->Bottom() + 1;
  Box.Paragraphs.insert(Box.Paragraphs.begin() + at, newParagraphLike(*model, font, text, link));
  const TextRange range{{at, 0}, {at + 1, 0}};
  Box.LayoutParagraphs(at, at + 1, &range, oldNext, top);
  if (step) step->SetSelection(range.start, range.end);
}

// Mode 0 links each entry to its object directly, mode 1 through a page link that replaces the
// current frame, any other mode through one that opens in the named frame. Entries without object
// become plain text.
void TAEHTextAttributes::InsertIndex(const IndexLines& lines, int mode, const std::string& frameName) {
  // An index without entries (no page chosen, no page in the order) leaves
  // the text as it is: no empty line, no undo step.
  if (lines.empty()) return;
  InsertParagraph();
  BoxText::UpdateScope update(Box);
  TboBackup* step = RecordUndo(QStringLiteral("Inserimento paragrafo"));
  const int at = std::max(Box.CaretPos.paragraph, 0);
  TAEHparag* model = paragraph(at);
  if (!model) return;
  TAEHFontStyle font;
  ObjectRef unused = NoRef;
  GetFontAt(0, font, unused);
  const int top = model->Top();
  const int oldNext = model->Bottom() + 1;
  TAEHset* doc = Box.GetDocument();
  TAEHtesto* instance = Box.PageInstance();

  int inserted = 0;
  for (const auto& [line, object] : lines) {
    ObjectRef link = NoRef;
    std::string text = textOf(line);
    if (object) {
      // The object's name replaces the line's text, but the line's number still sets the indent
      // below.
      text = object->GetName();
      if (mode == 0) {
        link = object->GetRef();
      } else if (instance && doc) {
        // A page link of this page to the object.
        auto special = std::make_unique<TAEHoggetto>();
        special->SetKind(TOggettiHel::speclink);
        special->SetDocument(doc);
        special->Clear();
        special->InitDefaults();
        SetSpecialSubtype(*special, SpecialLinkSubtype::PageLink);
        auto& r = special->Record();
        r.setI32(rec::speclink::Target, object->IsContainedIn(instance));
        r.setI32(rec::speclink::Anchor, -1);
        r.setU8(rec::speclink::WindowTarget, 0);
        if (mode == 1) {
          SetLinkTargetMode(*special, TargetMode::ReplaceCurrentFrame);
          r.setStr(rec::speclink::WindowName, rec::speclink::WindowNameCapacity, "");
        } else {
          SetLinkTargetMode(*special, TargetMode::NamedFrame);
          r.setStr(rec::speclink::WindowName, rec::speclink::WindowNameCapacity,
                   frameName.empty() ? std::string("oxel_default") : frameName);
        }
        link = instance->AddLocalObject(std::move(special));
      }
    }
    std::unique_ptr<TAEHparag> p = newParagraphLike(*model, font, text, link);
    // Levels 0 and 1 keep the model's margin; each further level adds 10 mm in the style's unit,
    // so level 3 adds 20 mm.
    if (const int extra = levelOf(line) - 1; extra > 0) {
      const float step10mm = ConvertMeasure(umMillimeters, p->Style->GetUnit(), 10.0f);
      p->Style.Edit().SetLeftMarginInUnit(p->Style->GetLeftMarginInUnit() + static_cast<float>(extra) * step10mm);
    }
    // Adding the count so far keeps the entries in order. The model moves down one place each
    // time, but the list holds pointers, so model stays valid.
    Box.Paragraphs.insert(Box.Paragraphs.begin() + at + inserted, std::move(p));
    ++inserted;
  }
  // One layout covers all entries and the model after them: three entries at paragraph 4 lay out 4
  // to 7 and select up to the start of 7.
  const TextRange range{{at, 0}, {at + inserted, 0}};
  Box.LayoutParagraphs(at, at + inserted, &range, oldNext, top);
  if (step) step->SetSelection(range.start, range.end);
}
