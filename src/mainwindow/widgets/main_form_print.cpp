// The main window's printing: the print dialog over the open document (the
// shown page, chosen pages, or every page in the default order), "Stampa
// tutte", the default-order editor, the printer set-up and the page margins,
// and the editor's own printing of the page it shows. Every print goes to
// the program's printer with the profile "PrinterSettings1"; that printer is
// a printer of the system or a PDF file.

#include "mainwindow/widgets/main_form.h"

#include "document/widgets/ordered_tree.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/absorbed_failure.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/widgets/page_setup_dialog.h"
#include "foundation/widgets/wait_cursor.h"
#include "dialogs/links/widgets/print_dialog.h"
#include "dialogs/links/widgets/print_service.h"
#include "dialogs/links/widgets/program_printing.h"

#include <QPrinter>

namespace {

const QString ProfileName = QString::fromLatin1(PrintProfileName);

} // namespace

void TMainForm::buildPrinting() {
  FPageSetupDialog = new TPageSetupDialog(this);
  FPageSetupDialog->setObjectName(QStringLiteral("FPageSetupDialog"));
  FPageSetupDialog->SetRegString(QString::fromLatin1(PrinterProfilesKey));
  // Until a profile gives its own, 10 mm each side, as a profile without
  // margins reads: a PDF page has no unprintable border of its own, and the
  // marks of lists print in the left margin.
  FPageSetupDialog->SetMarginLeft(1000);
  FPageSetupDialog->SetMarginTop(1000);
  FPageSetupDialog->SetMarginRight(1000);
  FPageSetupDialog->SetMarginBottom(1000);
  FPrinterSetupDialog = new TPrinterSetupDialog(this);
  FPrinterSetupDialog->setObjectName(QStringLiteral("FPrinterSetupDialog"));
  TAEHCustomFrameSet::PagePrinter = [this](TAEHoggetto* page) { PrintEditorPage(page); };
}

PrintService TMainForm::printing() { return PrintService(*FPageSetupDialog, *FPrinterSetupDialog, false); }

bool TMainForm::loadPrinterProfile() { return printing().LoadProfile(FFileName); }

bool TMainForm::setUpPrinter() { return printing().SetUp(FFileName); }

void TMainForm::runPrintDialog(int mode, const std::function<void(TFprint&)>& how) {
  printing().RunDialog(*mainAEHset, Editor, this, mode, how);
}

// Without a profile to print with (the first print on this machine, or its
// printer gone) the printer set-up comes first, once the command has ended;
// once the author confirms it, the command goes on with what was set up.
void TMainForm::FilePrint() {
  bool setUpFirst = false;
  command(MainCommand::Print, [this, &setUpFirst] {
    if (LowResources(true)) return;
    if (IsModified()) {
      const int page = Editor->MainPageNumber();
      Editor->SetMainPageNumber(-1);
      Editor->SetMainPageNumber(page);
    }
    if (!loadPrinterProfile()) {
      setUpFirst = true;
      return;
    }
    runPrintDialog(0, [this](TFprint& dialog) {
      if (PrintDialogHook) PrintDialogHook(dialog);
      else dialog.exec();
    });
  });
  if (setUpFirst && printerSetUpConfirmed()) {
    FilePrint();
    return;
  }
  refocus();
}

void TMainForm::Stampatutte1Click() {
  bool setUpFirst = false;
  command(MainCommand::PrintAll, [this, &setUpFirst] {
    if (LowResources(true)) return;
    if (IsModified()) {
      const int page = Editor->MainPageNumber();
      Editor->SetMainPageNumber(-1);
      Editor->SetMainPageNumber(page);
    }
    if (!loadPrinterProfile()) {
      setUpFirst = true;
      return;
    }
    runPrintDialog(0, [](TFprint& dialog) {
      dialog.show();
      dialog.BtutteClick();
      dialog.BOkClick();
      dialog.hide();
    });
  });
  if (setUpFirst && printerSetUpConfirmed()) {
    Stampatutte1Click();
    return;
  }
  refocus();
}

void TMainForm::Ordinepredefinitopagine1Click() {
  command(MainCommand::DefaultPageOrder, [this] {
    if (FHelpMode || LowResources(true)) return;
    if (FTocTree) FTocTree->ClearTree();
    runPrintDialog(1, [this](TFprint& dialog) {
      if (PrintDialogHook) PrintDialogHook(dialog);
      else dialog.exec();
    });
    if (!FTocTree) return;
    try {
      FTocTree->Reload();
      if (QTreeWidgetItem* first = FTocTree->topLevelItem(0)) {
        first->setExpanded(true);
        FTocTree->setCurrentItem(first);
      }
    } catch (...) {
      absorbFailure("the page tree shows the order again when it is next reloaded");
    }
  });
  refocus();
}

void TMainForm::Impostastampante1Click() { printerSetUpConfirmed(); }

bool TMainForm::printerSetUpConfirmed() {
  bool confirmed = false;
  command(MainCommand::PrinterSetup, [this, &confirmed] {
    if (LowResources(true)) return;
    if (NoPrinter) {
      MsgError(NoPrinterText());
      return;
    }
    confirmed = setUpPrinter() && loadPrinterProfile();
  });
  refocus();
  return confirmed;
}

void TMainForm::Impostamargini1Click() {
  command(MainCommand::PageMargins, [this] {
    if (LowResources(true)) return;
    if (NoPrinter) {
      MsgError(NoPrinterText());
      return;
    }
    FPageSetupDialog->LoadPrinterSettings(ProfileName);
    FPageSetupDialog->Execute();
    FPageSetupDialog->SavePrinterSettingsAs(ProfileName);
  });
  refocus();
}

// The editor hands the page its box shows. The profile is loaded before the
// printer dialog, which may change it, and stored after it.
void TMainForm::PrintEditorPage(TAEHoggetto* page) {
  if (!page) return;
  command(CommandRules{CommandGuard::Free, true}, [this, page] {
    if (!loadPrinterProfile()) {
      MsgWarning(QStringLiteral("Usare \"Imposta stampante\""));
      return;
    }
    FPrinterSetupDialog->SetProposedFile(ProposedPdfFile(FFileName));
    const bool confirmed = FPrinterSetupDialog->Execute();
    FPageSetupDialog->SavePrinterSettingsAs(ProfileName);
    if (!confirmed) return;
    RememberPrintFileFor(*FPageSetupDialog->printer(), FFileName);
    WaitCursor hourglass;
    const PrinterRun run = PrintPageOnPrinter(*FPageSetupDialog, *page, StoredPrintOptions());
    if (!run.PrinterError.isEmpty()) MsgError(run.PrinterError);
  });
}
