// The reader window's commands: opening, copying and selecting, the cover
// and summary pages, the frames view, the about box and the e-mail options,
// printing, and the search window (search without replace).

#include "reader/widgets/reader_window.h"

#include "dialogs/links/widgets/about_box.h"
#include "dialogs/links/widgets/print_dialog.h"
#include "dialogs/links/widgets/print_service.h"
#include "dialogs/links/widgets/program_printing.h"
#include "dialogs/links/widgets/search_window.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/widgets/object_list_view.h"
#include "document/page_object.h"
#include "editor/widgets/dialogs/email_settings_dialog.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/widgets/page_setup_dialog.h"
#include "foundation/widgets/wait_cursor.h"
#include "platform/code_page.h"
#include "platform/paths.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

namespace {

const QString ProfileName = QString::fromLatin1(PrintProfileName);
const QString FindInPageCaption = QStringLiteral("&Continua nella pagina  F3");

} // namespace

int TMainForm::runDialog(QDialog& dialog) { return DialogHook ? DialogHook(dialog) : dialog.exec(); }

void TMainForm::FileOpen() {
  setWindowFlag(Qt::WindowStaysOnTopHint, false);
  QString file;
  const QString folder = aeh::AEHFileName(*mainAEHset).isEmpty() ? QString()
                                                             : QFileInfo(aeh::AEHFileName(*mainAEHset)).absolutePath();
  if (OpenDialogHook) {
    file = folder;
    if (!OpenDialogHook(file)) return;
  } else {
    file = QFileDialog::getOpenFileName(this, QString(), folder, QStringLiteral("File AEH (*.aeh)"));
    if (file.isEmpty()) return;
  }
  OpenPublication(file);
}

void TMainForm::FileExit() { close(); }

void TMainForm::EditCopy() {
  Editor->CopyToClipboard();
  refocus();
}

void TMainForm::Selezionabrano1Click() {
  if (TAEHbox* box = Editor->CurrentBox()) {
    box->SelectAll();
    box->ShowSelection();
  }
}

void TMainForm::Selezionatutto3Click() {
  if (auto* box = qobject_cast<TAEHbox*>(Editor->ActiveControl.data())) {
    box->SelectAll();
    box->ShowSelection();
  }
}

void TMainForm::CopiaSfondoClick() {
  TAEHbox* box = Editor->CurrentBox();
  TAEHtesto* page = box ? box->PageInstance() : nullptr;
  if (TAEHoggetto* background = page ? page->AuxObject() : nullptr) background->CopyToClipboard();
}

void TMainForm::Saveas1Click() {
  QObject* control = Editor->ActiveControl.data();
  if (!qobject_cast<TMyyImage*>(control) && !qobject_cast<TMyyZona*>(control)) control = PopupComponent(PopupReader);
  TMyyImage* image = qobject_cast<TMyyImage*>(control);
  if (auto* zone = qobject_cast<TMyyZona*>(control)) image = zone->Picture();
  TAEHoggetto* instance = image ? image->DocObject : nullptr;
  TAEHoggetto* picture = instance ? instance->AuxObject() : nullptr;
  if (!picture) return;
  // The name comes from the document: its last component only.
  QString file = platform::safeBaseName(platform::toUnicode(picture->GetFileName(), aeh::TextCodePage(*mainAEHset)));
  if (SaveDialogHook) {
    if (!SaveDialogHook(file)) return;
  } else {
    file = QFileDialog::getSaveFileName(
        this, QString(), file,
        QStringLiteral("Immagini GIF (*.GIF *.gif);;Immagini JPEG (*.JPG *.JPEG *.jpg *.jpeg);;Immagini PNG (*.PNG "
                       "*.png);;Immagini BMP (*.BMP *.bmp);;Immagini PCX (*.PCX *.pcx);;Immagini TIF (*.TIF "
                       "*.tif);;Immagini WMF (*.WMF *.wmf);;Immagini EMF (*.EMF *.emf);;Tutti i files (*)"));
    if (file.isEmpty()) return;
  }
  if (!picture->SaveDataToFile(file)) MsgError(QStringLiteral("Errore nella scrittura file ") + file);
  refocus();
}

void TMainForm::CopertinaClick() {
  Editor->ShowCoverPage();
  refocus();
}

void TMainForm::SommarioClick() {
  Editor->ShowSummaryPage();
  refocus();
}

void TMainForm::NestedButtonClick() {
  Editor->SetShowNested(NestedButton->isChecked());
  Mostracornici1->setChecked(NestedButton->isChecked());
  refocus();
}

void TMainForm::Informazioni1Click() {
  TFabout about(this);
  runDialog(about);
  refocus();
}

void TMainForm::Opzioniemail1Click() {
  TFemail dialog(this);
  dialog.Label3->hide();
  runDialog(dialog);
  refocus();
}

// --- printing ------------------------------------------------------------------------------

// A file printed into goes to the documents folder: the publication lies in
// its install folder.
// The reader's publications lie in their install folder: PDFs go to the
// documents folder.
PrintService TMainForm::printing() { return PrintService(*PageSetup, *PrinterSetup, true); }

bool TMainForm::loadPrinterProfile() { return printing().LoadProfile(aeh::AEHFileName(*mainAEHset)); }

void TMainForm::Impostastampante1Click() { setUpPrinter(); }

bool TMainForm::setUpPrinter() {
  if (PrinterMissing()) {
    MsgError(NoPrinterText());
    return false;
  }
  const bool confirmed = printing().SetUp(aeh::AEHFileName(*mainAEHset));
  refocus();
  return confirmed && loadPrinterProfile();
}

void TMainForm::Impostamargini1Click() {
  if (PrinterMissing()) {
    MsgError(NoPrinterText());
    return;
  }
  PageSetup->LoadPrinterSettings(ProfileName);
  PageSetup->Execute();
  PageSetup->SavePrinterSettingsAs(ProfileName);
  refocus();
}

void TMainForm::runPrintDialog(int mode, const std::function<void(TFprint&)>& how) {
  printing().RunDialog(*mainAEHset, Editor, this, mode, how);
}

// Without a profile to print with, the printer set-up comes first; once the
// author confirms it, each command goes on with what was set up.
void TMainForm::FilePrint() {
  if (!loadPrinterProfile() && !setUpPrinter()) return;
  runPrintDialog(0, [this](TFprint& dialog) { runDialog(dialog); });
  refocus();
}

void TMainForm::Stampatutte1Click() {
  if (!loadPrinterProfile() && !setUpPrinter()) return;
  runPrintDialog(0, [](TFprint& dialog) {
    dialog.show();
    dialog.BtutteClick();
    dialog.BOkClick();
    dialog.hide();
  });
  refocus();
}

void TMainForm::Stampacorrente1Click() {
  TAEHbox* box = Editor->CurrentBox();
  TAEHoggetto* page = Editor->PageToPrint(box ? box : Editor->MainPageBox());
  if (!page) return;
  if (!loadPrinterProfile() && !setUpPrinter()) return;
  WaitCursor hourglass;
  const PrinterRun run = PrintPageOnPrinter(*PageSetup, *page, StoredPrintOptions());
  if (!run.PrinterError.isEmpty()) MsgError(run.PrinterError);
}

void TMainForm::Opzionidistampa1Click() {
  if (!loadPrinterProfile() && !setUpPrinter()) return;
  runPrintDialog(2, [this](TFprint& dialog) { runDialog(dialog); });
  refocus();
}

// A frame printed from a link or a frame's menu: the page of its box.
void TMainForm::printCurrentPage(TAEHoggetto* page) {
  if (!page) return;
  command(CommandRules{CommandGuard::Free, true}, [this, page] {
    if (!loadPrinterProfile() && !setUpPrinter()) return;
    WaitCursor hourglass;
    const PrinterRun run = PrintPageOnPrinter(*PageSetup, *page, StoredPrintOptions());
    if (!run.PrinterError.isEmpty()) MsgError(run.PrinterError);
  });
}

// --- searching -----------------------------------------------------------------------------

TFcerca* TMainForm::SearchWindow() {
  if (Fcerca) return Fcerca;
  SearchWindowHost host;
  host.Document = mainAEHset;
  host.MainEditor = Editor;
  host.ShowStatus = [this](const QString& text) {
    if (text.isEmpty()) statusBar()->clearMessage();
    else statusBar()->showMessage(text);
  };
  host.FontCharset = [this] { return aeh::GetFontCharSet(*mainAEHset); };
  host.ShowFramesView = [this] {
    NestedButton->setChecked(false);
    NestedButtonClick();
  };
  Fcerca = new TFcerca(std::move(host), this);
  // Keywords are the author's: the reader renames none.
  Fcerca->AEHListViewKW->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return Fcerca;
}

void TMainForm::CercaKeyButtonClick(bool fromMenu) {
  TFcerca* window = SearchWindow();
  const bool keywords = aeh::KindCount(*mainAEHset, static_cast<int>(TOggettiHel::keyword)) > 0;
  window->ShowOnTab(keywords || fromMenu ? window->TSkey : window->TSparola);
}

void TMainForm::Cerca1Click() {
  TFcerca* window = SearchWindow();
  window->ShowOnTab(window->TSparola);
}

void TMainForm::Ripetiultimaricerca1Click() {
  if (!Fcerca) {
    Cerca1Click();
    return;
  }
  if (Fcerca->PageControl1->currentWidget() != Fcerca->TSsost) Fcerca->BCNellaPaginaClick();
}

void TMainForm::Ripetinellipertesto1Click() {
  if (!Fcerca) {
    Cerca1Click();
    return;
  }
  if (Fcerca->PageControl1->currentWidget() != Fcerca->TSsost) {
    Fcerca->BContinuaNellIpertestoClick();
  } else {
    Fcerca->PageControl1->setCurrentWidget(Fcerca->TSparola);
    Fcerca->show();
  }
}

bool TMainForm::QuickSearchKeyPress(int key) {
  if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !QuickSearchBox || QuickSearchBox->text().isEmpty())
    return false;
  TFcerca* window = SearchWindow();
  window->Edit2->setEditText(QuickSearchBox->text());
  bool swallowed = false;
  window->BCNellaPaginaClick();
  if (window->BCNellaPagina->text() != FindInPageCaption) {
    // Nothing more in the page: on through the hypertext.
    window->BContinuaNellIpertestoClick();
    swallowed = statusBar()->currentMessage() != QLatin1String("Ricerca nell'ipertesto terminata");
  } else {
    swallowed = true;
  }
  QuickSearchBox->setFocus();
  return swallowed;
}
