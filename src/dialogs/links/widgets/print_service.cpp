/*
 * Keeps one stored printer profile in use for both the printer set-up and the print dialog.
 * LoadProfile and SetUp load the profile before they aim the printer at the document's file, so
 * that the loaded settings cannot undo the aim. RunDialog then prints through that same page
 * set-up, so one of the two has to run first for the pages to go to the right file.
 */
#include "dialogs/links/widgets/print_service.h"

#include "dialogs/links/widgets/program_printing.h"
#include "document/document_access.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/wait_cursor.h"
#include "foundation/widgets/page_setup_dialog.h"

#include <QPrinter>

namespace {

const QString& profileName() {
  static const QString name = QString::fromLatin1(PrintProfileName);
  return name;
}

} // namespace

// Without a stored profile the printer is not aimed at all, and the answer is false.
bool PrintService::LoadProfile(const QString& documentFile) {
  if (!pageSetup_.LoadPrinterSettings(profileName())) return false;
  AimPrinterAtDocument(*pageSetup_.printer(), documentFile, inDocumentsFolder_);
  return CanPrint(*pageSetup_.printer());
}

bool PrintService::SetUp(const QString& documentFile) {
  pageSetup_.LoadPrinterSettings(profileName());
  QPrinter& printer = *pageSetup_.printer();
  AimPrinterAtDocument(printer, documentFile, inDocumentsFolder_);
  printerSetup_.SetProposedFile(ProposedPdfFile(documentFile, inDocumentsFolder_));
  const bool confirmed = printerSetup_.Execute();
  pageSetup_.SavePrinterSettingsAs(profileName());
  if (confirmed) RememberPrintFileFor(printer, documentFile);
  return confirmed;
}

void PrintService::RunDialog(TAEHset& document, TInsiemeCornici* viewer, QWidget* parent, int mode,
                             const std::function<void(TFprint&)>& how) {
  // A printer error is told here: the print dialog says nothing of its own.
  PrintPagesFunction print = [this, &document](const std::vector<ObjectRef>& pages, const PrintPageOptions& options,
                                               bool allInOne, const std::function<bool(int, int)>& progress) {
    if (!MayPrintIntoFile(*pageSetup_.printer(), aeh::AEHFileName(document))) return 0;
    WaitCursor hourglass;
    const PrinterRun run = PrintOnPrinter(pageSetup_, document, pages, options, allInOne, progress);
    if (!run.PrinterError.isEmpty()) MsgError(run.PrinterError);
    return run.Printed;
  };
  // The printing function holds references to this service and the document, and the dialog lives
  // only for this call, so how must be done with it before returning.
  TFprint dialog(PageChoiceHost{&document, viewer}, std::move(print), parent);
  dialog.Mode = mode;
  how(dialog);
}
