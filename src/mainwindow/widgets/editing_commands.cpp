#include "mainwindow/widgets/editing_commands.h"

#include "document/document_access.h"
#include "document/undo_list.h"
#include "editor/device_font.h"
#include "editor/para_attributes.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/measure_units.h"
#include "foundation/text_utils.h"
#include "foundation/widgets/font_color_boxes.h"
#include "foundation/widgets/ruler.h"
#include "mainwindow/selection_rules.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/selection_feedback.h"
#include "mainwindow/widgets/style_commands.h"
#include "platform/code_page.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Step of the indent buttons: 10 mm.
constexpr float IndentStepMm = 10.0f;

// A ruler value as the whole number its hint shows. The markers stand on
// whole pixels, so a margin of 13 mm reads back from the ruler as 12.96:
// cut to 12, a marker only pressed and let go moved the margin a millimetre,
// and a marker dropped where the hint said 11 gave 10.
float wholeNumber(float value) { return std::round(value); }

// A style name of the style box as the document keeps its names: in the
// document's code page.
std::string documentBytes(TAEHset& document, const QString& text) {
  return platform::fromUnicode(text, aeh::CodePage(document));
}

// The family's style of this weight and slant (its "Regular", "Bold",
// "Italic", "Bold Italic"), the one nearest the plain or bold weight; empty
// when the family lists none. A font dialog given a font without a style
// name shows the family's first style, whatever the font's weight and slant.
QString styleOf(const QString& family, bool bold, bool italic) {
  const int wanted = bold ? QFont::Bold : QFont::Normal;
  QString best;
  int bestDistance = 0;
  for (const QString& style : QFontDatabase::styles(family)) {
    if (QFontDatabase::italic(family, style) != italic || QFontDatabase::bold(family, style) != bold) continue;
    const int distance = std::abs(QFontDatabase::weight(family, style) - wanted);
    if (best.isEmpty() || distance < bestDistance) {
      best = style;
      bestDistance = distance;
    }
  }
  return best;
}

} // namespace

EditingCommands::EditingCommands(MainServices& services, TInsiemeCornici& editor, TAEHset& document,
                                 EditingWindow window)
    : services_(services), editor_(editor), document_(document), window_(std::move(window)) {}

// Outside edit mode no command changes the text: the commands find no
// attributes to change.
TAEHTextAttributes* EditingCommands::Text() const {
  return editor_.ReadOnly ? nullptr : editor_.ActiveSelAttributes();
}

TAEHParaAttributes* EditingCommands::Paragraphs() const {
  return editor_.ReadOnly ? nullptr : editor_.ActiveParaAttributes();
}

// --- undo and the clipboard -----------------------------------------------------------------

// The control active before the undo, its selection cleared; the window
// holds the focus while the step is undone.
QPointer<QObject> EditingCommands::prepareUndo() {
  QPointer<QObject> noted = editor_.ActiveControl.data();
  if (noted) {
    editor_.ClearSelection();
    services_.Window->DialogParent()->setFocus();
  }
  editor_.SetActiveControl(nullptr);
  return noted;
}

void EditingCommands::Undo() {
  const QPointer<QObject> noted = prepareUndo();
  afterUndo(aeh::UndoList(document_).Undo(), noted);
}

void EditingCommands::UndoSeveral(QObject* under) {
  if (aeh::UndoList(document_).Busy) return;
  const QPointer<QObject> noted = prepareUndo();
  const QPointer<QWidget> control = qobject_cast<QWidget*>(under);
  QObject* result = aeh::UndoList(document_).ShowPickList(0, under);
  // The list disabled the control it dropped from as it closed. A toolbar
  // button is given back from what the undo list can do now: its command
  // sets it only when the command's own state changes, which a list closed
  // with steps left does not do. The window, which the list drops from when
  // no button is shown, is enabled again whatever is left.
  if (control) control->setEnabled(control->isWindow() || aeh::UndoList(document_).CanUndo());
  afterUndo(result, noted);
}

void EditingCommands::afterUndo(QObject* result, const QPointer<QObject>& noted) {
  services_.Window->UpdateCommandStatus();
  // An undone step may give a style its old name back: the style box lists
  // the names the styles bear now, or a name chosen from it would apply no
  // style at all.
  if (services_.Styles) services_.Styles->FillStyleBox();
  // A step with no control of its own (a style or a picture changed by a
  // dialog) may have focused one itself; when it did not, the control the
  // author worked in takes the keys back, as the undo took them from it.
  const bool ownFocus = result == NoFocusControl();
  if (ownFocus && (editor_.ActiveControl || !noted)) return;
  // Any shown and enabled control takes it: a picture, a button or another
  // object of the page is given the focus by the editor, never by Tab or a
  // click of Qt's, and so has no focus policy of its own.
  auto focus = [](QObject* o) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && w->isVisible() && w->isEnabled()) {
      w->setFocus();
      return true;
    }
    return false;
  };
  try {
    if (result && !ownFocus) {
      if (!focus(result)) focus(noted);
    } else {
      focus(noted);
    }
  } catch (...) {
    absorbFailure("the focus stays where it is");
  }
  services_.Session->FollowEditor();
}

void EditingCommands::Cut() {
  editor_.CutToClipboard();
  services_.Feedback->EnableClipboardCommands(false);
}

void EditingCommands::Copy() {
  editor_.CopyToClipboard();
  editor_.RefocusActiveControl();
}

void EditingCommands::Paste() {
  editor_.PasteFromClipboard();
  editor_.RefocusActiveControl();
}

void EditingCommands::SelectBoxText() {
  TAEHbox* box = editor_.CurrentBox();
  if (!box) return;
  if (box->isVisible()) box->setFocus();
  box->SelectAll();
  box->ShowSelection();
  services_.Feedback->RefreshTextControls();
}

// --- characters -----------------------------------------------------------------------------

void EditingCommands::ChooseFont() {
  if (TAEHTextAttributes* text = Text()) {
    // The dialog lists the desktop's families: it is preset with the one the
    // desktop draws the document's font with (a Windows font name stands
    // for its metric stand-in), at the document's size in points.
    QFont font;
    text->AssignTo(font, nullptr);
    QFont shown(QFontInfo(font).family());
    const int size = text->GetSize();
    shown.setPointSize(size > 0 ? size : 10);
    shown.setBold(font.bold());
    shown.setItalic(font.italic());
    // The dialog shows the text's weight and slant: without a style name it
    // preset the family's first style ("Bold Italic"), which any change made
    // in the dialog (an effect ticked) then applied to the text.
    if (const QString style = styleOf(shown.family(), font.bold(), font.italic()); !style.isEmpty())
      shown.setStyleName(style);
    shown.setUnderline(font.underline());
    shown.setStrikeOut(font.strikeOut());
    if (const std::optional<EditingWindow::FontChoice> choice = window_.ChooseFont(shown)) {
      // Only what the author changed in the dialog changes in the text: the
      // name the document gives its font stays unless another family was
      // chosen. The dialog names a family that two foundries make with its
      // foundry too, a name the document cannot carry.
      const QFont& chosen = choice->Chosen;
      const QFont& preselected = choice->Preselected;
      if (TAEHTextAttributes* again = Text()) {
        const QString family = TFFontComboBox::FamilyName(chosen.family());
        if (family != TFFontComboBox::FamilyName(preselected.family())) again->SetFontName(family);
        if (StyleToBits(chosen) != StyleToBits(preselected))
          again->SetFontStyle(static_cast<std::uint8_t>(StyleToBits(chosen)));
        const int points = pointsOfDeviceFont(chosen);
        if (points > 0 && points != pointsOfDeviceFont(preselected)) again->SetSize(points);
      }
      services_.Feedback->RefreshTextControls();
    }
  }
  services_.Window->Refocus();
}

void EditingCommands::SetFontName(const QString& name) {
  if (TAEHTextAttributes* text = Text()) {
    text->SetFontName(name);
    services_.Feedback->RefreshTextControls();
  }
  services_.Window->Refocus();
}

void EditingCommands::SetColor(std::uint32_t color) {
  if (TAEHTextAttributes* text = Text()) {
    text->SetColor(static_cast<std::int32_t>(color));
    services_.Feedback->RefreshTextControls();
  }
  services_.Window->Refocus();
}

void EditingCommands::SetSize(int size) {
  if (TAEHTextAttributes* text = Text()) text->SetSize(size);
  services_.Window->Refocus();
  services_.Feedback->RefreshTextControls();
}

void EditingCommands::formatText(const std::function<void(TAEHTextAttributes&)>& change) {
  if (TAEHTextAttributes* text = Text()) change(*text);
  services_.Window->Refocus();
  services_.Feedback->RefreshTextControls();
}

void EditingCommands::formatParagraphs(const std::function<void(TAEHParaAttributes&)>& change, bool refocusText) {
  if (TAEHParaAttributes* para = Paragraphs()) change(*para);
  if (refocusText) services_.Window->Refocus();
  services_.Feedback->RefreshTextControls();
}

void EditingCommands::SetFontStyle(int bit, bool on) {
  const auto bits = static_cast<std::uint8_t>(bit);
  formatText([bits, on](TAEHTextAttributes& text) { on ? text.ChangeFontStyle(bits, 0) : text.ChangeFontStyle(0, bits); });
}

void EditingCommands::ToggleUnderline() {
  if (TAEHTextAttributes* text = Text()) {
    if (text->GetFontStyle() & 4) text->ChangeFontStyle(0, 4);
    else text->ChangeFontStyle(4, 0);
    services_.Feedback->RefreshTextControls();
  }
}

void EditingCommands::SetScript(int position) {
  formatText([position](TAEHTextAttributes& text) { text.SetScriptPosition(static_cast<std::uint8_t>(position)); });
}

// --- paragraphs -----------------------------------------------------------------------------

void EditingCommands::SetAlignment(int alignment) {
  formatParagraphs([alignment](TAEHParaAttributes& para) { para.SetAlignment(alignment); });
}

void EditingCommands::SetNumbering(int numbering) {
  formatParagraphs([numbering](TAEHParaAttributes& para) { para.SetNumbering(numbering); });
}

// The indent buttons measure in the ruler's unit, which the paragraphs take
// within the button's own undo step, as a ruler drag does.
void EditingCommands::DecreaseIndent() {
  const int unit = static_cast<int>(window_.Ruler->UnitOfMeasure());
  formatParagraphs([unit](TAEHParaAttributes& para) {
    const int own = para.GetUnit();
    const float left = ConvertMeasure(own, unit, para.GetLeftMargin());
    const float first = ConvertMeasure(own, unit, para.GetFirstIndent());
    const Indents r = decreasedIndent(left, first, ConvertMeasure(umMillimeters, unit, IndentStepMm));
    TAEHParaAttributes::RulerIndents indents;
    if (r.first != first) indents.First = r.first;
    indents.Left = r.left;
    para.SetRulerIndents(unit, indents);
  });
}

void EditingCommands::IncreaseIndent() {
  const int unit = static_cast<int>(window_.Ruler->UnitOfMeasure());
  formatParagraphs([unit](TAEHParaAttributes& para) {
    const float left = ConvertMeasure(para.GetUnit(), unit, para.GetLeftMargin());
    TAEHParaAttributes::RulerIndents indents;
    indents.Left = left + ConvertMeasure(umMillimeters, unit, IndentStepMm);
    para.SetRulerIndents(unit, indents);
  });
}

void EditingCommands::ApplyRuler(const RulerValues& values) {
  const int unit = static_cast<int>(window_.Ruler->UnitOfMeasure());
  auto whole = [](const std::optional<float>& v) { return v ? std::optional<float>(wholeNumber(*v)) : std::nullopt; };
  formatParagraphs(
      [unit, &values, &whole](TAEHParaAttributes& para) {
        // The paragraphs take the ruler's unit in the drag's own step: one
        // undo gives back both the lengths and the unit.
        para.SetRulerIndents(unit, {whole(values.First), whole(values.Left), whole(values.Right)});
      },
      false);
}

// --- paragraph styles -----------------------------------------------------------------------

void EditingCommands::ApplyStyle(const QString& name) {
  if (!name.isEmpty()) {
    if (TAEHParaAttributes* para = Paragraphs()) para->SetStyle(documentBytes(document_, name));
    services_.Feedback->RefreshTextControls();
  }
  services_.Window->Refocus();
}

void EditingCommands::ChooseStyle(const QString& name) {
  TAEHParaAttributes* para = Paragraphs();
  if (!para) return;
  const std::string chosen = documentBytes(document_, name);
  if (name == QString::fromLatin1(CustomStyleEntry)) services_.Styles->CreateStyle(aeh::UniqueParaStyleName(document_, "Senza nome"), true);
  else if (chosen != para->GetStyleName()) ApplyStyle(name);
  else services_.Styles->AskStyleFromSelection(chosen);
}

void EditingCommands::EnterStyle(const QString& name) {
  const std::string entered = documentBytes(document_, name);
  if (name == QString::fromLatin1(CustomStyleEntry)) services_.Styles->CreateStyle(aeh::UniqueParaStyleName(document_, "Senza nome"), true);
  else if (aeh::FindParaStyle(document_, entered)) ChooseStyle(name);
  else if (!entered.empty()) services_.Styles->CreateStyle(entered, true);
}

QStringList EditingCommands::StyleEntries() {
  aeh::MakeParaStyleNamesUnique(document_);
  // The document lists its names in alphabetical order whatever the letter
  // case, as the styles window shows them: sorted again by their bytes,
  // "appunti" came after "Zampa" and "[nessuno stile]".
  QStringList entries;
  for (const std::string& name : aeh::ParaStyleNames(document_))
    entries << platform::toUnicode(name, aeh::CodePage(document_));
  entries << QString::fromLatin1(CustomStyleEntry);
  return entries;
}
