// The main window's paragraph-style commands (the styles dialog in its three
// modes, the question before restyling a paragraph) and the frame-set
// properties command.

#include "mainwindow/widgets/main_form.h"

#include "dialogs/properties/widgets/frame_set_dialog.h"
#include "dialogs/properties/widgets/paragraph_styles_dialog.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/para_attributes.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/low_resources.h"

#include <QComboBox>
#include <QLabel>

namespace {

PropertyDialogHost dialogHostOf(TMainForm& form) {
  PropertyDialogHost host;
  host.Document = form.mainAEHset;
  host.MainEditor = form.Editor;
  host.ShowHelp = [&form](QWidget*) { form.Help->ShowHelp(); };
  return host;
}

} // namespace

void TMainForm::StyleParButtonClick() {
  command(MainCommand::StyleList, [this] {
    if (LowResources(true)) return;
    TFstili styles(dialogHostOf(*this), this);
    styles.DialogMode = 0;
    if (TAEHParaAttributes* para = Editing->Paragraphs()) styles.StileDaMod = aeh::FindParaStyle(*mainAEHset, para->GetStyleName());
    const int result = styles.exec();
    if (styles.StileDaMod) FLastStyleName = styles.StileDaMod->GetName();
    // Styles changed in the list stay changed whatever the button: the pages
    // are laid out again in any case.
    Editor->ReformatPages();
    if (result == 1) FillStyleCombo();
    RefreshTextControls();
    refocus();
  });
}

void TMainForm::Stileparagrafo1Click() {
  command(MainCommand::ParagraphStyle, [this] {
    if (LowResources(true)) return;
    TAEHParaAttributes* para = Editing->Paragraphs();
    if (!para) return refocus();
    TFstili styles(dialogHostOf(*this), this);
    styles.DialogMode = 1;
    styles.StileDaMod = aeh::FindParaStyle(*mainAEHset, para->GetStyleName());
    if (styles.exec() == 1) {
      if (styles.StileDaMod) FLastStyleName = styles.StileDaMod->GetName();
      SelectStyleInCombo();
      Editor->ReformatPages();
    }
    RefreshTextControls();
    refocus();
  });
}

void TMainForm::Nuovostile1Click() {
  if (FHelpMode) return;
  std::string name;
  for (int n = 0;; ++n) {
    name = "Nuovo stile " + std::to_string(n);
    if (!aeh::FindParaStyle(*mainAEHset, name)) break;
  }
  CreateStyle(name, false);
}

void TMainForm::CreateStyle(const std::string& name, bool apply) {
  command(MainCommand::NewStyle, [this, &name, apply] {
    if (LowResources(true)) return;
    std::unique_ptr<TAEHoggetto> sample;
    if (TAEHParaAttributes* para = Editing->Paragraphs()) {
      sample = para->CreateStyleObject();
      if (TAEHTextAttributes* text = Editing->Text(); text && sample) text->StoreFontInStyle(*sample);
    }
    if (!sample) {
      sample = std::make_unique<TAEHoggetto>();
      sample->SetKind(TOggettiHel::stileParagrafo);
      sample->SetDocument(mainAEHset);
      sample->Clear();
      sample->InitDefaults();
    }
    sample->SetName(name);
    TFstili styles(dialogHostOf(*this), this);
    styles.DialogMode = 2;
    styles.SampleStyle = sample.get();
    if (styles.exec() != 1) return refocus();
    if (styles.StileDaMod) FLastStyleName = styles.StileDaMod->GetName();
    SelectStyleInCombo();
    if (apply) {
      if (TAEHParaAttributes* para = Editing->Paragraphs()) para->SetStyle(FLastStyleName);
      RefreshTextControls();
    }
    refocus();
  });
}

void TMainForm::SelectStyleInCombo() {
  if (FHelpMode) return;
  FillStyleCombo();
  const quint8 was = FUpdatingControls;
  FUpdatingControls = 1;
  ParStyle->setEditText(documentText(FLastStyleName));
  FUpdatingControls = was;
}

void TMainForm::AskStyleFromSelection(const std::string& name) {
  TAEHTextAttributes* text = Editing->Text();
  TAEHParaAttributes* para = Editing->Paragraphs();
  if (!text || !para || !text->DiffersFromStyle(name)) return refocus();
  TFstileRif ask(this);
  ask.Label1->setText(QStringLiteral("Stile \"") + documentText(name) + QStringLiteral("\""));
  const int answer = ask.exec();
  if (answer == 3) return Editing->ApplyStyle(ParStyle->currentText());
  if (answer == 1) {
    std::unique_ptr<TAEHoggetto> sample = para->CreateStyleObject();
    if (sample) text->StoreFontInStyle(*sample);
    TFstili styles(dialogHostOf(*this), this);
    styles.DialogMode = 1;
    styles.StileDaMod = aeh::FindParaStyle(*mainAEHset, name);
    styles.SampleStyle = sample.get();
    if (styles.exec() == 1) {
      Editor->ReformatPages();
      RefreshTextControls();
    }
  }
  refocus();
}

void TMainForm::PropCornClick() {
  command(MainCommand::FrameSetProperties, [this] {
    if (LowResources(true)) return;
    TFpropCorn frames(dialogHostOf(*this), this);
    frames.exec();
    refocus();
  });
}
