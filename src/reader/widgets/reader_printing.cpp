/*
 * Carries out the reader's print commands with the window's set-up dialogs and the shared print
 * service. Print, PrintAll and PrintOptions pass readyToPrint, then give runDialog a callback that
 * works the print dialog. PrintCurrent and PrintPage skip that dialog and send a single page
 * through printOnPrinter.
 */
#include "reader/widgets/reader_printing.h"

#include "dialogs/links/widgets/print_dialog.h"
#include "dialogs/links/widgets/print_service.h"
#include "dialogs/links/widgets/program_printing.h"
#include "document/document_access.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/widgets/page_setup_dialog.h"
#include "foundation/widgets/wait_cursor.h"
#include "reader/widgets/reader_services.h"

#include <QPrinter>

namespace {

const QString ProfileName = QString::fromLatin1(PrintProfileName);

} // namespace

ReaderPrinting::ReaderPrinting(TAEHset& document, TInsiemeCornici& editor, ReaderPrintingWindow window)
    : document_(document), editor_(editor), window_(std::move(window)) {}

// The reader's publications lie in their install folder: PDFs go to the
// documents folder.
PrintService ReaderPrinting::service() const { return PrintService(*window_.PageSetup, *window_.PrinterSetup, true); }

bool ReaderPrinting::loadProfile() const { return service().LoadProfile(aeh::AEHFileName(document_)); }

bool ReaderPrinting::SetUpPrinter() {
  if (PrinterMissing()) {
    MsgError(NoPrinterText());
    return false;
  }
  const bool confirmed = service().SetUp(aeh::AEHFileName(document_));
  window_.Refocus();
  // Confirming is not enough: the profile must also load afterwards, or the calling command stops.
  return confirmed && loadProfile();
}

bool ReaderPrinting::readyToPrint() { return loadProfile() || SetUpPrinter(); }

void ReaderPrinting::SetMargins() {
  if (PrinterMissing()) {
    MsgError(NoPrinterText());
    return;
  }
  // The dialog works on the settings PageSetup holds, so the profile is loaded before it opens and
  // saved under the same name after.
  window_.PageSetup->LoadPrinterSettings(ProfileName);
  window_.PageSetup->Execute();
  window_.PageSetup->SavePrinterSettingsAs(ProfileName);
  window_.Refocus();
}

void ReaderPrinting::runDialog(int mode, const std::function<void(TFprint&)>& how) {
  service().RunDialog(document_, &editor_, window_.Parent, mode, how);
}

void ReaderPrinting::Print() {
  if (!readyToPrint()) return;
  runDialog(0, [this](TFprint& dialog) { runReaderDialog(window_.DialogHook, dialog); });
  window_.Refocus();
}

void ReaderPrinting::PrintAll() {
  if (!readyToPrint()) return;
  // The code presses the buttons itself, the choice of pages before OK, so the window's dialog
  // hook is not used here.
  runDialog(0, [](TFprint& dialog) {
    dialog.show();
    dialog.BtutteClick();
    dialog.BOkClick();
    dialog.hide();
  });
  window_.Refocus();
}

void ReaderPrinting::PrintOptions() {
  if (!readyToPrint()) return;
  runDialog(2, [this](TFprint& dialog) { runReaderDialog(window_.DialogHook, dialog); });
  window_.Refocus();
}

void ReaderPrinting::printOnPrinter(TAEHoggetto& page) {
  if (!MayPrintIntoFile(*window_.PageSetup->printer(), aeh::AEHFileName(document_))) return;
  WaitCursor hourglass;
  const PrinterRun run = PrintPageOnPrinter(*window_.PageSetup, page, StoredPrintOptions());
  if (!run.PrinterError.isEmpty()) MsgError(run.PrinterError);
}

void ReaderPrinting::PrintCurrent() {
  TAEHbox* box = editor_.CurrentBox();
  // Without a current box the main page's box is taken. A null page ends the command before
  // readyToPrint, so no set-up opens with nothing to print.
  TAEHoggetto* page = editor_.PageToPrint(box ? box : editor_.MainPageBox());
  if (!page || !readyToPrint()) return;
  printOnPrinter(*page);
}

void ReaderPrinting::PrintPage(TAEHoggetto* page) {
  if (!page) return;
  // The work captures the bare pointer: the page must still exist when Run calls it.
  window_.Run(CommandRules{CommandGuard::Free, true}, [this, page] {
    if (readyToPrint()) printOnPrinter(*page);
  });
}
