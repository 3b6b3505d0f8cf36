// The main window's printing: the printer dialogs the print commands
// (print_commands.h) and the editor's own printing share, and what the
// commands read of the window.

#include "mainwindow/widgets/main_form.h"

#include "dialogs/links/widgets/print_dialog.h"
#include "document/widgets/ordered_tree.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/option_store.h"
#include "foundation/widgets/page_setup_dialog.h"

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
  Printing = std::make_unique<PrintCommands>(*this, *mainAEHset, *Editor,
                                             PrintCommandsWindow{FPageSetupDialog, FPrinterSetupDialog, &FTocTree});
  TAEHCustomFrameSet::PagePrinter = [this](TAEHoggetto* page) { Printing->PrintPage(page); };
}

