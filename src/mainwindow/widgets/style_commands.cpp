/*
 * Carries out the formatting commands between the window's boxes, the styles dialog and the ruler.
 * Text changes go through Editing; a confirmed styles dialog leaves its style's name in
 * lastStyleName_, from which the style box is shown again. While code writes a box, the shared
 * WritingBoxes flag is up, so that the box's own events are not taken for the author's input. The
 * ruler is placed from the text box's position, and a timer repeats the attempt until the box can
 * be measured.
 */
#include "mainwindow/widgets/style_commands.h"

#include "dialogs/properties/widgets/frame_set_dialog.h"
#include "dialogs/properties/widgets/paragraph_styles_dialog.h"
#include "dialogs/properties/widgets/property_kit.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/para_attributes.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/low_resources.h"
#include "foundation/program_state.h"
#include "foundation/widgets/ruler.h"
#include "foundation/widgets/spin_edit.h"
#include "mainwindow/selection_rules.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/editing_commands.h"
#include "mainwindow/widgets/help_commands.h"
#include "mainwindow/widgets/main_command_rules.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/selection_feedback.h"
#include "platform/code_page.h"

#include <QComboBox>
#include <QLabel>
#include <algorithm>
#include <utility>

namespace {

// Holds the window's box-writing flag set for as long as it lives.
class BoxesBeingWritten {
 public:
  explicit BoxesBeingWritten(quint8* flag) : flag_(flag) {
    if (flag_) *flag_ = 1;
  }
  // The flag goes to 0, not back to its earlier value, so the end of an inner guard also ends the
  // protection of an outer one.
  ~BoxesBeingWritten() {
    if (flag_) *flag_ = 0;
  }
  // A copy would clear the flag at its own end while the first guard still counts on it.
  BoxesBeingWritten(const BoxesBeingWritten&) = delete;
  BoxesBeingWritten& operator=(const BoxesBeingWritten&) = delete;

 private:
  quint8* flag_;
};

} // namespace

StyleCommands::StyleCommands(MainServices& services, TInsiemeCornici& editor, TAEHset& document, StyleWindow window)
    : services_(services), editor_(editor), document_(document), window_(window) {
  rulerTimer_.setInterval(100);
  rulerTimer_.setSingleShot(true);
  QObject::connect(&rulerTimer_, &QTimer::timeout, [this] {
    // rulerBox_ turns null when the box is destroyed during the wait, which ends the retries.
    // Otherwise PlaceRuler starts the timer again itself if the box is still not measurable.
    if (MainWindowClosing || !rulerBox_) return;
    PlaceRuler(rulerBox_.data());
  });
}

// The help callback keeps this object's address, so a host must not outlive it; each dialog gets a
// freshly built one.
PropertyDialogHost StyleCommands::dialogHost() const {
  PropertyDialogHost host;
  host.Document = &document_;
  host.MainEditor = &editor_;
  host.ShowHelp = [this](QWidget*) { services_.Help->ShowHelp(); };
  return host;
}

QString StyleCommands::documentText(const std::string& bytes) const {
  return platform::toUnicode(bytes, aeh::CodePage(document_));
}

// --- the boxes ------------------------------------------------------------------------------------

void StyleCommands::ApplySizeBox() {
  TQoSpinEdit& box = *window_.SizeBox;
  // The write of the box below can raise its change event; with the flag up, a call coming back
  // here stops at once.
  if (window_.WritingBoxes && *window_.WritingBoxes) return;
  const int size = fontSizeToApply(box.text(), box.MinValue(), box.MaxValue());
  // Without text attributes the box keeps what was typed, but the size is still passed on to
  // Editing.
  if (services_.Editing->Text()) {
    BoxesBeingWritten writing(window_.WritingBoxes);
    box.SetValue(size);
  }
  services_.Editing->SetSize(size);
}

void StyleCommands::FillStyleBox() {
  if (services_.Window->HelpMode() || !window_.StyleBox) return;
  BoxesBeingWritten writing(window_.WritingBoxes);
  QComboBox& box = *window_.StyleBox;
  // Taken before clear(), which empties the edit line too; ShowStyleName puts it back even when no
  // new entry has that name.
  const QString text = box.currentText();
  box.clear();
  box.addItems(services_.Editing->StyleEntries());
  ShowStyleName(box, text);
}

void StyleCommands::EnterStyleBox() {
  if (services_.Window->HelpMode() || !services_.Editing->Text()) return;
  {
    // The inner block lowers the flag before the toolbars are refreshed.
    BoxesBeingWritten writing(window_.WritingBoxes);
    services_.Editing->EnterStyle(window_.StyleBox->currentText());
  }
  services_.Feedback->RefreshTextControls();
}

void StyleCommands::showLastStyle() {
  if (services_.Window->HelpMode()) return;
  FillStyleBox();
  // FillStyleBox has lowered the flag by the time it returns, so it is raised again for this
  // second write and then put back as found here.
  const quint8 was = window_.WritingBoxes ? *window_.WritingBoxes : 0;
  if (window_.WritingBoxes) *window_.WritingBoxes = 1;
  ShowStyleName(*window_.StyleBox, documentText(lastStyleName_));
  if (window_.WritingBoxes) *window_.WritingBoxes = was;
}

void ShowStyleName(QComboBox& box, const QString& name) {
  const int entry = box.findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (entry >= 0) box.setCurrentIndex(entry);
  // Needed also when no entry matches. With the entries "Titolo" and "Testo", the name "titolo"
  // finds nothing because case counts: the chosen entry stays and only the edit line changes.
  box.setEditText(name);
}

// --- the styles dialog ----------------------------------------------------------------------------

void StyleCommands::StyleList() {
  if (LowResources(true)) return;
  TFstili styles(dialogHost(), services_.Window->DialogParent());
  styles.DialogMode = 0;
  // The list opens on the caret paragraph's style; outside a paragraph the dialog keeps its own
  // default.
  if (TAEHParaAttributes* para = services_.Editing->Paragraphs())
    styles.StileDaMod = aeh::FindParaStyle(document_, para->GetStyleName());
  styles.exec();
  // Read after exec(), since the dialog can end on another style than the one it opened with. A
  // null pointer keeps the earlier name.
  if (styles.StileDaMod) lastStyleName_ = styles.StileDaMod->GetName();
  // Styles changed in the list stay changed whatever the button, and so do
  // the styles made and deleted there: the pages are laid out again and the
  // style box lists the styles anew in any case.
  editor_.ReformatPages();
  FillStyleBox();
  services_.Feedback->RefreshTextControls();
  services_.Window->Refocus();
}

void StyleCommands::ParagraphStyle() {
  if (LowResources(true)) return;
  TAEHParaAttributes* para = services_.Editing->Paragraphs();
  if (!para) return services_.Window->Refocus();
  TFstili styles(dialogHost(), services_.Window->DialogParent());
  styles.DialogMode = 1;
  styles.StileDaMod = aeh::FindParaStyle(document_, para->GetStyleName());
  // Only a result of 1 lays the pages out again, unlike in StyleList; the toolbars are refreshed
  // either way.
  if (styles.exec() == 1) {
    if (styles.StileDaMod) lastStyleName_ = styles.StileDaMod->GetName();
    showLastStyle();
    editor_.ReformatPages();
  }
  services_.Feedback->RefreshTextControls();
  services_.Window->Refocus();
}

void StyleCommands::NewStyle() {
  if (services_.Window->HelpMode()) return;
  std::string name;
  // Gaps are filled: with "Nuovo stile 0" and "Nuovo stile 2" present, the loop stops at "Nuovo
  // stile 1".
  for (int n = 0;; ++n) {
    name = "Nuovo stile " + std::to_string(n);
    if (!aeh::FindParaStyle(document_, name)) break;
  }
  CreateStyle(name, false);
}

void StyleCommands::CreateStyle(const std::string& name, bool apply) {
  // name is captured by reference, so the command has to run before this call returns.
  services_.Window->RunCommand(rulesOf(MainCommand::NewStyle), [this, &name, apply] {
    if (LowResources(true)) return;
    std::unique_ptr<TAEHoggetto> sample;
    if (TAEHParaAttributes* para = services_.Editing->Paragraphs()) {
      sample = para->CreateStyleObject();
      if (TAEHTextAttributes* text = services_.Editing->Text(); text && sample) text->StoreFontInStyle(*sample);
    }
    // Reached outside a paragraph, and also when the paragraph yielded no style object.
    if (!sample) {
      sample = std::make_unique<TAEHoggetto>();
      sample->SetKind(TOggettiHel::stileParagrafo);
      sample->SetDocument(&document_);
      sample->Clear();
      sample->InitDefaults();
    }
    sample->SetName(name);
    TFstili styles(dialogHost(), services_.Window->DialogParent());
    styles.DialogMode = 2;
    // The dialog gets a bare pointer; sample stays owned here and, declared earlier, is destroyed
    // after the dialog.
    styles.SampleStyle = sample.get();
    if (styles.exec() != 1) return services_.Window->Refocus();
    if (styles.StileDaMod) lastStyleName_ = styles.StileDaMod->GetName();
    showLastStyle();
    if (apply) {
      // Paragraphs are asked for again because the dialog ran in between. The style applied is the
      // one the dialog ended on, whose name may differ from the one passed in.
      if (TAEHParaAttributes* para = services_.Editing->Paragraphs()) para->SetStyle(lastStyleName_);
      services_.Feedback->RefreshTextControls();
    }
    services_.Window->Refocus();
  });
}

void StyleCommands::AskStyleFromSelection(const std::string& name) {
  TAEHTextAttributes* text = services_.Editing->Text();
  TAEHParaAttributes* para = services_.Editing->Paragraphs();
  // With no difference there is nothing to ask, and the focus simply goes back to the editor.
  if (!text || !para || !text->DiffersFromStyle(name)) return services_.Window->Refocus();
  TFstileRif ask(services_.Window->DialogParent());
  ask.Label1->setText(QStringLiteral("Stile \"") + documentText(name) + QStringLiteral("\""));
  const int answer = ask.exec();
  // Answer 3 applies the style named in the style box. Answer 1 opens the dialog on the existing
  // style with a sample taken from the paragraph and its font; other answers change nothing.
  if (answer == 3) return services_.Editing->ApplyStyle(window_.StyleBox->currentText());
  if (answer == 1) {
    std::unique_ptr<TAEHoggetto> sample = para->CreateStyleObject();
    if (sample) text->StoreFontInStyle(*sample);
    TFstili styles(dialogHost(), services_.Window->DialogParent());
    styles.DialogMode = 1;
    styles.StileDaMod = aeh::FindParaStyle(document_, name);
    styles.SampleStyle = sample.get();
    if (styles.exec() == 1) {
      editor_.ReformatPages();
      services_.Feedback->RefreshTextControls();
    }
  }
  services_.Window->Refocus();
}

QString StyleCommands::StyleBoxText() const { return window_.StyleBox->currentText(); }

void StyleCommands::FrameSetProperties() {
  if (LowResources(true)) return;
  TFpropCorn frames(dialogHost(), services_.Window->DialogParent());
  RunModalOrHook(services_.FrameSetDialogHook, frames);
  services_.Window->Refocus();
}

// --- the ruler ------------------------------------------------------------------------------------

void StyleCommands::PlaceRuler(QObject* obj) {
  // A retry still pending for an earlier box would otherwise move the ruler away from this one.
  rulerTimer_.stop();
  // An object that is not a text box leaves the ruler where it stands.
  auto* box = qobject_cast<TAEHbox*>(obj);
  if (!box) return;
  TQoRuler& ruler = *window_.Ruler;
  // The box's scroll origin, in the ruler's coordinates: the point of the box
  // that scrolling has moved to the page's left edge, so that a page scrolled
  // sideways neither shifts the ruler nor sends it waiting for a place.
  const int x = box->mapTo(window_.RulerPanel, QPoint(box->GetScrollLeft(), 0)).x() - ruler.x();
  if (x < 0 || !box->isVisible()) {
    // Remembered through a guarded pointer, as the box may be gone when the timer fires.
    rulerBox_ = box;
    rulerTimer_.start();
    return;
  }
  // A table cell keeps its text the table's cell padding from either edge:
  // the window is the text's width there, so that a marker stands where its
  // margin puts the text.
  const int padding = box->IsCellBox() ? std::max(box->CellPadding(), 0) : 0;
  // For example, x = 40, padding 5 and a layout width of 300 give a start of 45 and a size of 290.
  // A cell 8 wide would give -2, which is raised to 0.
  ruler.SetWindowStartOfs(x + padding);
  ruler.SetWindowSize(std::max(box->GetLayoutWidth() - 2 * padding, 0));
}

void StyleCommands::RulerMoveStart() {
  // The caret would flicker over the guide line; it is hidden while a
  // marker is dragged.
  auto* box = qobject_cast<TAEHbox*>(editor_.ActiveControl.data());
  // Records whether there was a visible caret to hide, so that the end of the drag does not show
  // one that was already hidden.
  caretWasShown_ = box && box->CaretShown;
  if (caretWasShown_) box->SetCaretShown(false);
}

void StyleCommands::RulerMoveStop() {
  if (!caretWasShown_) return;
  caretWasShown_ = false;
  // The active control is looked up again, as it may have changed or gone during the drag; the
  // caret is shown in whichever text box is active now.
  if (auto* box = qobject_cast<TAEHbox*>(editor_.ActiveControl.data())) box->SetCaretShown(true);
}
