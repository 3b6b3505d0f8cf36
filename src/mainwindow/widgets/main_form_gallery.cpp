// A new hypertext from a template, the symbol and anchor dialogs, the tips
// window at start and the picture gallery: the commands that open them and
// what the window does with their answers.

#include "mainwindow/widgets/main_form.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/object_views.h"
#include "mainwindow/widgets/start_tips.h"

#include "dialogs/properties/widgets/anchor_symbol_dialogs.h"
#include "dialogs/properties/widgets/gallery_dialog.h"
#include "dialogs/properties/widgets/new_hypertext_dialog.h"
#include "dialogs/properties/widgets/object_dialog_steps.h"
#include "dialogs/properties/widgets/tips_window.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/low_resources.h"
#include "foundation/option_store.h"
#include "foundation/widgets/font_color_boxes.h"
#include "foundation/widgets/spin_edit.h"
#include "mainwindow/web_pages.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

// --- the tips window --------------------------------------------------------------------------

QPointer<TTipForm> TipsForm;

void ShowTipsWindow() {
  if (ReadOption(QStringLiteral("TipPassed")) == QLatin1String("KO")) return;
  WriteOption(QStringLiteral("TipPassed"), QStringLiteral("KO"));
  auto* tips = new TTipForm;
  tips->setAttribute(Qt::WA_DeleteOnClose);
  tips->setWindowTitle(QStringLiteral("Caricamento in corso..."));
  tips->Header->setText(QStringLiteral("Benvenuto in Quillory!"));
  tips->ShowAtStart->setChecked(true);
  tips->Tips = TipsFromText(TipsText);
  tips->OpenContactPage = [] { OpenWebPage(WebPage::Contact); };
  TipsForm = tips;
  tips->show();
  tips->repaint();
}

void HideTipsWindow(const char* tipPassed) {
  if (!TipsForm) return;
  TTipForm* tips = TipsForm.data();
  TipsForm.clear();
  // Freed, not closed: the window's own close would write "44".
  delete tips;
  WriteOption(QStringLiteral("TipPassed"), QString::fromLatin1(tipPassed));
}

// --- a new hypertext from a template ----------------------------------------------------------

bool TMainForm::RunNewHypertextChooser(const QString& preset, bool askSave) {
  NewHypertextHost host;
  host.TemplatesFolder = NewHypertextTemplatesFolder(TemplatesFolder());
  host.ViewFactories = aeh::ViewFactories(*mainAEHset);
  host.ShowHelp = [this](QWidget*) { Help->ShowHelp(); };
  TFNewHyp dialog(std::move(host), this);
  dialog.ChosenFile = preset;
  int result = 0;
  if (NewHypertextHook) {
    dialog.FormShow();
    result = NewHypertextHook(dialog);
  } else {
    result = dialog.exec();
  }
  if (result != 1) return false;
  const QString chosen = dialog.ChosenFile;
  if (askSave && !Session->QuerySaveChanges()) return false;
  // A template or a model opens as a new untitled document: saving asks
  // for a name and leaves the file it came from as it was.
  if (!chosen.isEmpty() && QFileInfo(chosen).isFile())
    LoadDocument(chosen, true);
  else
    NewBlankDocument();
  return true;
}

void TMainForm::Nuovoda1Click() {
  command(MainCommand::NewFromTemplate, [this] {
    if (FHelpMode || LowResources(true)) return;
    RunNewHypertextChooser(QString(), true);
  });
  refocus();
}

// --- symbols ----------------------------------------------------------------------------------

void TMainForm::Simbolo1Click() {
  command(MainCommand::InsertSymbol, [this] {
    if (FHelpMode || LowResources(true)) return;
    if (!qobject_cast<TAEHbox*>(Editor->ActiveControl.data()) || !Editing->Text()) return;
    TFInsSym dialog(propertyDialogHost(), this);
    dialog.FontName = FontName->FontName();
    int result = 0;
    if (SymbolDialogHook) {
      dialog.FormShow();
      result = SymbolDialogHook(dialog);
    } else {
      result = dialog.exec();
    }
    if (result != 1) return;
    // The dialog may have moved the focus: the box and its attributes again.
    auto* box = qobject_cast<TAEHbox*>(Editor->ActiveControl.data());
    TAEHTextAttributes* text = Editing->Text();
    if (!box || !text) return;
    // The symbol is a step of its own, not part of the typing before it.
    text->TypingOpen = false;
    if (!text->InsertChar(dialog.Symbol)) return;
    box->CaretNextChar();
    Editor->Modified = true;
    RefreshTextControls();
  });
  refocus();
}

// --- anchors ----------------------------------------------------------------------------------

bool TMainForm::EditAnchorProperties(TAEHoggetto* object) {
  if (!IsAnchorMarker(object)) return false;
  TFancora dialog(propertyDialogHost(), this);
  dialog.Eancora->SetValue(AnchorNumber(*object));
  const int result = AnchorDialogHook ? AnchorDialogHook(dialog) : dialog.exec();
  if (result == 1) {
    const int number = dialog.Eancora->Value();
    if (number != AnchorNumber(*object)) {
      BackupObjectView(object);
      SetAnchorNumber(*object, number);
      Editor->Modified = true;
      SetModified(true);
    }
  }
  RefreshObjectView(object, false);
  return true;
}

// --- the picture gallery ----------------------------------------------------------------------

void TMainForm::Imagegalleryphotoalbum1Click() {
  if (!FReady) return;
  command(MainCommand::InsertGallery, [this] {
    if (LowResources(true)) return;
    if (!EnsureSavedLocally()) return;
    GalleryDialogHost host;
    host.Properties = propertyDialogHost();
    host.ShownPage = [this] { return Editor->MainPageNumber(); };
    host.ShowPage = [this](int page) { Editor->SetMainPageNumber(page); };
    if (BPrecedente && !BPrecedente->toolTip().isEmpty()) host.PreviousCaption = BPrecedente->toolTip();
    if (Bseguente && !Bseguente->toolTip().isEmpty()) host.NextCaption = Bseguente->toolTip();
    TFgallery dialog(std::move(host), this);
    const int result = GalleryDialogHook ? GalleryDialogHook(dialog) : dialog.exec();
    if (result != 1) return;
    SetModified(true);
    RefreshTextControls();
  });
  refocus();
}
