/*
 * Serves the queries from the caret paragraph's style and turns most commands into a caption and a
 * small edit that change() runs over the selected paragraphs. change() fixes the order: undo step,
 * old extent, edits, a re-read where characters must be measured again, then one layout of the
 * range. SetUnit bypasses it, and SetStyle looks its style up before calling it. CreateStyleObject
 * goes the other way, from the caret paragraph to a style record, and Assign replays another box's
 * values through the setters.
 */
#include "editor/para_attributes.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "editor/box_text.h"
#include "editor/text_attributes.h"
#include "foundation/color_box_items.h"
#include "foundation/measure_units.h"
#include "foundation/text_utils.h"
#include "platform/code_page.h"

#include <QBuffer>
#include <cmath>

namespace {

// A length as a caption shows it: the shortest text that reads back as the
// same single-precision number.
QString lengthText(float value) { return QString::number(static_cast<double>(value), 'g', 7); }

// 10 mm in a unit.
float tenMillimetres(int unit) { return ConvertMeasure(umMillimeters, unit, 10.0f); }

// Halves round away from zero, so 37.5 becomes 38 and -37.5 becomes -38. The result must fit the
// record's 16-bit length fields.
std::int16_t wholePixels(int unit, float value) {
  return static_cast<std::int16_t>(std::lround(ConvertMeasure(unit, umPixel, value)));
}

} // namespace

TAEHParaAttributes::TAEHParaAttributes(BoxText& box) : Box(box) {}

// --- queries ------------------------------------------------------------------------------

bool TAEHParaAttributes::NoCaretPosition() const {
  const int paragraph = Box.CaretPos.paragraph;
  return paragraph < 0 || Box.CaretPos.character < 0 || paragraph >= static_cast<int>(Box.Paragraphs.size());
}

const TAEHparag* TAEHParaAttributes::caretParagraph() const {
  return NoCaretPosition() ? nullptr : Box.Paragraphs[static_cast<std::size_t>(Box.CaretPos.paragraph)].get();
}

// 0 stands both for left alignment and for no caret paragraph; a caller that must tell them apart
// asks NoCaretPosition.
int TAEHParaAttributes::GetAlignment() const {
  const TAEHparag* p = caretParagraph();
  return p ? p->Style->GetAlignment() : 0;
}

int TAEHParaAttributes::GetNumbering() const {
  const TAEHparag* p = caretParagraph();
  return p ? p->Style->GetNumbering() : 0;
}

int TAEHParaAttributes::GetUnit() const {
  const TAEHparag* p = caretParagraph();
  return p ? p->Style->GetUnit() : 0;
}

float TAEHParaAttributes::GetLineHeight() const {
  const TAEHparag* p = caretParagraph();
  return p ? p->Style->GetLineHeightInUnit() : 0;
}

float TAEHParaAttributes::GetTopMargin() const {
  const TAEHparag* p = caretParagraph();
  return p ? p->Style->GetTopMarginInUnit() : 0;
}

float TAEHParaAttributes::GetBottomMargin() const {
  const TAEHparag* p = caretParagraph();
  return p ? p->Style->GetBottomMarginInUnit() : 0;
}

// Negative for a hanging indent, as SetNumbering makes for a new list.
float TAEHParaAttributes::GetFirstIndent() const {
  const TAEHparag* p = caretParagraph();
  return p ? p->Style->GetFirstIndentInUnit() : 0;
}

float TAEHParaAttributes::GetLeftMargin() const {
  const TAEHparag* p = caretParagraph();
  return p ? p->Style->GetLeftMarginInUnit() : 0;
}

float TAEHParaAttributes::GetRightMargin() const {
  const TAEHparag* p = caretParagraph();
  return p ? p->Style->GetRightMarginInUnit() : 0;
}

std::int32_t TAEHParaAttributes::GetLinkColor() const {
  const TAEHparag* p = caretParagraph();
  return p ? p->Style->GetLinkColor() : 0;
}

int TAEHParaAttributes::GetLinkSize() const {
  const TAEHparag* p = caretParagraph();
  return p ? p->Style->GetLinkSize() : 0;
}

std::uint8_t TAEHParaAttributes::GetLinkStyle() const {
  const TAEHparag* p = caretParagraph();
  return p ? p->Style->GetLinkStyle() : 0;
}

std::string TAEHParaAttributes::GetStyleName() const {
  const TAEHparag* p = caretParagraph();
  return p && p->Style->BaseStyle ? p->Style->BaseStyle->GetName() : std::string();
}

// --- commands -------------------------------------------------------------------------------

void TAEHParaAttributes::change(const QString& caption, const std::function<void(TAEHparag&)>& apply,
                                const std::function<bool()>& reread) {
  const int count = static_cast<int>(Box.Paragraphs.size());
  const TextPosition start = Box.GetSelStart();
  const TextPosition end = Box.GetSelEnd();
  const int first = std::max(start.paragraph, 0);
  // In an empty box count - 1 is -1, so first lies past last and the command returns before a step
  // is recorded.
  const int last = std::min(end.paragraph, count - 1);
  if (first > last) return;
  BoxText::UpdateScope update(Box);
  // The step is recorded before the first edit, while the paragraphs still hold the values an undo
  // has to bring back.
  Box.SelAttributes().RecordUndo(caption);
  // The old extent has to be read before the edits and the re-read. A last paragraph whose Bottom
  // is 59 gives an oldNext of 60, the row just below it.
  const int top = Box.Paragraphs[static_cast<std::size_t>(first)]->Top();
  const int oldNext = Box.Paragraphs[static_cast<std::size_t>(last)]->Bottom() + 1;
  for (int i = first; i <= last; ++i) apply(*Box.Paragraphs[static_cast<std::size_t>(i)]);
  // Asked once, after all the edits, because an answer such as SetAlignment's is only gathered
  // while apply runs. A null function means that the characters keep their widths and a new layout
  // is enough.
  if (reread && reread()) Box.ReReadParagraphs(first, last);
  // The selection (or the caret) resolved again in the paragraphs laid out.
  const TextRange range{Box.HasSelection ? start : TextPosition{Box.CaretPos.paragraph, Box.CaretPos.character},
                        Box.HasSelection ? end : TextPosition{Box.CaretPos.paragraph, Box.CaretPos.character}};
  Box.LayoutParagraphs(first, last, &range, oldNext, top);
}

void TAEHParaAttributes::SetAlignment(int alignment) {
  static const char* const captions[] = {"Allinea a sinistra", "Allinea a destra", "Centra", "Giustifica"};
  if (alignment < 0 || alignment > 3) return;
  bool wasJustified = false;
  change(
      QString::fromUtf8(captions[alignment]),
      [&](TAEHparag& p) {
        // Read before the edit overwrites it. One justified paragraph in the selection is enough
        // to have the whole range read again.
        wasJustified = wasJustified || p.Style->GetAlignment() == 3;
        p.Style.Edit().SetAlignment(static_cast<std::uint8_t>(alignment));
      },
      // Justification widened the blanks: they are measured again.
      [&] { return wasJustified; });
}

void TAEHParaAttributes::SetNumbering(int numbering) {
  change(
      QStringLiteral("Numerazione %1").arg(numbering),
      [numbering](TAEHparag& p) {
        TAEHParaStyle& s = p.Style.Edit();
        const int old = s.GetNumbering();
        s.SetNumbering(static_cast<std::uint8_t>(numbering));
        // A new list gets a hanging indent of 10 mm: in centimetres, a left margin of 2 with no
        // first indent becomes 3 and -1, so the first line still starts at 2. Removing the list
        // folds the indent back into the margin: 3 + -1 gives 2. Going from one kind of list to
        // another takes neither branch and leaves the indents alone.
        if (numbering != 0 && old == 0) {
          const float d = tenMillimetres(s.GetUnit());
          const float left = s.GetLeftMarginInUnit();
          s.SetFirstIndentInUnit(-d);
          s.SetLeftMarginInUnit(left + d);
        } else if (numbering == 0) {
          // The margin is set first, because the sum still needs the old first indent.
          s.SetLeftMarginInUnit(s.GetLeftMarginInUnit() + s.GetFirstIndentInUnit());
          s.SetFirstIndentInUnit(0);
        }
      },
      nullptr);
}

void TAEHParaAttributes::SetStyle(const std::string& name) {
  const int count = static_cast<int>(Box.Paragraphs.size());
  // The range is worked out here as well as in change(), because an unknown style name records a
  // step without calling change(), and an empty box must record none.
  const int first = std::max(Box.GetSelStart().paragraph, 0);
  const int last = std::min(Box.GetSelEnd().paragraph, count - 1);
  if (first > last) return;
  TAEHset* doc = Box.GetDocument();
  // The name is in the document's code page, as the style object keeps it.
  const QString caption =
      QStringLiteral("Stile ") + platform::toUnicode(name, doc ? aeh::CodePage(*doc) : platform::DefaultCodePage);
  const TAEHoggetto* style = doc ? aeh::FindParaStyle(*doc, name) : nullptr;
  if (!style) {
    // The step is recorded all the same.
    Box.SelAttributes().RecordUndo(caption);
    return;
  }
  // The re-read is unconditional: the style object, the run fonts and the overrides all bear on
  // the font the characters are measured in.
  change(
      caption,
      [style](TAEHparag& p) {
        // Styles are compared by object, not by name. A paragraph that takes a different style
        // keeps its run fonts; in both cases its own overrides are dropped below.
        if (p.Style->BaseStyle == style)
          p.ClearRunFonts();  // the same style again strips the character formatting
        else
          p.Style.Edit().SetBaseStyle(style);
        p.Style.Edit().ClearOverrides();
      },
      [] { return true; });
  Box.BecomeActiveControl();
  Box.AnnounceRulerPos();
}

void TAEHParaAttributes::SetUnit(int unit) {
  const int count = static_cast<int>(Box.Paragraphs.size());
  const int first = std::max(Box.GetSelStart().paragraph, 0);
  const int last = std::min(Box.GetSelEnd().paragraph, count - 1);
  for (int i = first; i <= last; ++i)
    Box.Paragraphs[static_cast<std::size_t>(i)]->Style.Edit().SetUnit(static_cast<std::uint8_t>(unit));
}

// Line height, margins and indents change no character's width, so these setters ask for no
// re-read.
void TAEHParaAttributes::SetLineHeight(float value) {
  change(QStringLiteral("Altezza linea ") + lengthText(value),
         [value](TAEHparag& p) { p.Style.Edit().SetLineHeightInUnit(value); }, nullptr);
}

void TAEHParaAttributes::SetTopMargin(float value) {
  change(QStringLiteral("Margine sup ") + lengthText(value),
         [value](TAEHparag& p) { p.Style.Edit().SetTopMarginInUnit(value); }, nullptr);
}

void TAEHParaAttributes::SetBottomMargin(float value) {
  change(QStringLiteral("Margine inf ") + lengthText(value),
         [value](TAEHparag& p) { p.Style.Edit().SetBottomMarginInUnit(value); }, nullptr);
}

void TAEHParaAttributes::SetFirstIndent(float value) {
  change(QStringLiteral("Margine indent ") + lengthText(value),
         [value](TAEHparag& p) { p.Style.Edit().SetFirstIndentInUnit(value); }, nullptr);
}

void TAEHParaAttributes::SetLeftMargin(float value) {
  change(QStringLiteral("Margine sx ") + lengthText(value),
         [value](TAEHparag& p) { p.Style.Edit().SetLeftMarginInUnit(value); }, nullptr);
}

void TAEHParaAttributes::SetRulerIndents(int unit, const RulerIndents& values) {
  QString caption;
  // Left is tried before First, so a drag of the hanging marker, which sets both, is named after
  // the margin. With no value given, the unit stays as it was too.
  if (values.Left) caption = QStringLiteral("Margine sx ") + lengthText(*values.Left);
  else if (values.First) caption = QStringLiteral("Margine indent ") + lengthText(*values.First);
  else if (values.Right) caption = QStringLiteral("Margine dx ") + lengthText(*values.Right);
  else return;
  change(caption,
         [unit, &values](TAEHparag& p) {
           TAEHParaStyle& s = p.Style.Edit();
           // The unit goes first, because the setters below read their values in the unit the
           // style has at that moment.
           s.SetUnit(static_cast<std::uint8_t>(unit));
           if (values.First) s.SetFirstIndentInUnit(*values.First);
           if (values.Left) s.SetLeftMarginInUnit(*values.Left);
           if (values.Right) s.SetRightMarginInUnit(*values.Right);
         },
         nullptr);
}

void TAEHParaAttributes::SetRightMargin(float value) {
  change(QStringLiteral("Margine dx ") + lengthText(value),
         [value](TAEHparag& p) { p.Style.Edit().SetRightMarginInUnit(value); }, nullptr);
}

void TAEHParaAttributes::SetLinkColor(std::int32_t color) {
  change(QStringLiteral("Colore link ") + ColorName(static_cast<std::uint32_t>(color)),
         [color](TAEHparag& p) { p.Style.Edit().SetLinkColor(color); }, nullptr);
}

// The link's size and style bits change how wide its characters are: they
// are measured again.
void TAEHParaAttributes::SetLinkSize(int size) {
  change(QStringLiteral("Dimensione link %1").arg(size), [size](TAEHparag& p) { p.Style.Edit().SetLinkSize(size); },
         [] { return true; });
}

// TAEHparag::fontOfRun combines these bits with the run's by exclusive or, so a bit that both have
// is off inside the link.
void TAEHParaAttributes::SetLinkStyle(std::uint8_t bits) {
  change(QStringLiteral("Stile link ") + QString::fromStdString(StyleText(bits)),
         [bits](TAEHparag& p) { p.Style.Edit().SetLinkStyle(bits); }, [] { return true; });
}

// --- a style object of the caret paragraph's look --------------------------------------------------

std::unique_ptr<TAEHoggetto> TAEHParaAttributes::CreateStyleObject() const {
  TAEHset* doc = Box.GetDocument();
  auto style = std::make_unique<TAEHoggetto>();
  style->SetDocument(doc);
  const TAEHparag* p = caretParagraph();
  QByteArray copy;
  // The base style is saved to memory here and loaded back after InitDefaults, so that its stored
  // values replace the defaults. Without a base style the copy stays empty and the defaults
  // remain.
  if (p && p->Style->BaseStyle) {
    QBuffer out(&copy);
    out.open(QIODevice::WriteOnly);
    p->Style->BaseStyle->SaveToStream(out);
  }
  style->SetKind(TOggettiHel::stileParagrafo);
  style->Clear();
  style->InitDefaults();
  if (!copy.isEmpty()) {
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    style->LoadFromStream(in);
    style->SetDocument(doc);
  }
  // Without a caret paragraph the caller still gets an object, holding the defaults, not nullptr.
  if (!p) return style;
  const TAEHParaStyle& s = p->Style;
  const int unit = s.GetUnit();
  auto& r = style->Record();
  // From here the paragraph's own values overwrite those of the base style, so its overrides end
  // up in the new object.
  r.setU8(rec::style::Alignment, s.GetAlignment());
  r.setI16(rec::style::LinkSize, static_cast<std::int16_t>(s.GetLinkSize()));
  r.setI32(rec::style::LinkColor, s.GetLinkColor());
  r.setU8(rec::style::LinkStyle, s.GetLinkStyle());
  // Lengths are read in the paragraph's unit but stored in whole pixels; Unit is stored beside
  // them and does not scale them.
  r.setI16(rec::style::LeftMargin, wholePixels(unit, s.GetLeftMarginInUnit()));
  r.setI16(rec::style::RightMargin, wholePixels(unit, s.GetRightMarginInUnit()));
  r.setI16(rec::style::TopMargin, wholePixels(unit, s.GetTopMarginInUnit()));
  r.setI16(rec::style::BottomMargin, wholePixels(unit, s.GetBottomMarginInUnit()));
  r.setI16(rec::style::LineHeight, wholePixels(unit, s.GetLineHeightInUnit()));
  r.setI16(rec::style::FirstIndent, wholePixels(unit, s.GetFirstIndentInUnit()));
  r.setU8(rec::style::Unit, static_cast<std::uint8_t>(unit));
  r.setU8(rec::style::Numbering, s.GetNumbering());
  r.setU8(rec::style::ScriptPosition, 0);
  return style;
}

// The order matters. SetNumbering can move the left margin and the first indent, so it runs before
// both are set outright. SetUnit runs before the lengths, because each length is read in the unit
// the paragraph then has. The style name is not carried over, and SetUnit adds no undo step.
void TAEHParaAttributes::Assign(const TAEHParaAttributes& source) {
  SetAlignment(source.GetAlignment());
  SetNumbering(source.GetNumbering());
  SetUnit(source.GetUnit());
  SetLineHeight(source.GetLineHeight());
  SetFirstIndent(source.GetFirstIndent());
  SetLeftMargin(source.GetLeftMargin());
  SetRightMargin(source.GetRightMargin());
  SetTopMargin(source.GetTopMargin());
  SetBottomMargin(source.GetBottomMargin());
  SetLinkColor(source.GetLinkColor());
  SetLinkSize(source.GetLinkSize());
  SetLinkStyle(source.GetLinkStyle());
}
