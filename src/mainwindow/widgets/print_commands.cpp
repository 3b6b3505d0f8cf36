/*
 * Runs the print commands, each as a lambda handed to the window's RunCommand. Print and PrintAll
 * share printWith and differ in the callback that drives the print dialog; when printWith finds no
 * profile they call SetUpPrinter once their own command has ended, and start over if it succeeds.
 * The page set-up dialog carries the state between the steps: a profile is loaded into it before a
 * dialog or a print needs it, and stored from it afterwards. PrintPage takes a shorter way, with
 * the printer dialog and one page.
 */
#include "mainwindow/widgets/print_commands.h"

#include "dialogs/links/widgets/print_dialog.h"
#include "dialogs/links/widgets/print_service.h"
#include "dialogs/links/widgets/program_printing.h"
#include "document/widgets/ordered_tree.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/absorbed_failure.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/widgets/page_setup_dialog.h"
#include "foundation/widgets/wait_cursor.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/main_command_rules.h"
#include "mainwindow/widgets/main_services.h"

#include <QPrinter>

namespace {

const QString ProfileName = QString::fromLatin1(PrintProfileName);

} // namespace

// The set-up dialogs in window are dereferenced without a test, so both must be set before a
// command runs; PageTree may stay null.
PrintCommands::PrintCommands(MainServices& services, TAEHset& document, TInsiemeCornici& editor,
                             PrintCommandsWindow window)
    : services_(services), document_(document), editor_(editor), window_(window) {}

// Null either when the window lent no panel or when the panel has since been destroyed, so callers
// ask again after a dialog.
TAEHorderedTree* PrintCommands::pageTree() const { return window_.PageTree ? window_.PageTree->data() : nullptr; }

void PrintCommands::showDialog(TFprint& dialog) { ShowModalOrHook(services_.PrintDialogHook, dialog); }

PrintService PrintCommands::service() const {
  return PrintService(*window_.PageSetup, *window_.PrinterSetup, false);
}

bool PrintCommands::loadProfile() const { return service().LoadProfile(services_.Window->FileName()); }

void PrintCommands::runDialog(int mode, const std::function<void(TFprint&)>& how) {
  service().RunDialog(document_, &editor_, services_.Window->DialogParent(), mode, how);
}

// True means that the command is finished, not that something was printed: low resources also give
// true, which keeps the callers from opening the printer set-up.
bool PrintCommands::printWith(const std::function<void(TFprint&)>& how) {
  if (LowResources(true)) return true;
  if (services_.Session->IsModified()) editor_.ShowPageAgain();
  if (!loadProfile()) return false;
  runDialog(0, how);
  return true;
}

void PrintCommands::Print() {
  bool setUpFirst = false;
  services_.Window->RunCommand(rulesOf(MainCommand::Print),
              [this, &setUpFirst] { setUpFirst = !printWith([this](TFprint& dialog) { showDialog(dialog); }); });
  // SetUpPrinter runs a command of its own, so it waits until the first RunCommand has returned.
  // Starting over repeats the checks; a cancelled set-up ends the chain.
  if (setUpFirst && SetUpPrinter()) {
    Print();
    return;
  }
  services_.Window->Refocus();
}

void PrintCommands::PrintAll() {
  bool setUpFirst = false;
  services_.Window->RunCommand(rulesOf(MainCommand::PrintAll), [this, &setUpFirst] {
    // The dialog is driven by calling its handlers, the choice of pages before OK, so no answer is
    // waited for.
    setUpFirst = !printWith([](TFprint& dialog) {
      dialog.show();
      dialog.BtutteClick();
      dialog.BOkClick();
      dialog.hide();
    });
  });
  if (setUpFirst && SetUpPrinter()) {
    PrintAll();
    return;
  }
  services_.Window->Refocus();
}

void PrintCommands::EditDefaultOrder() {
  services_.Window->RunCommand(rulesOf(MainCommand::DefaultPageOrder), [this] {
    if (LowResources(true)) return;
    if (TAEHorderedTree* tree = pageTree()) tree->ClearTree();
    runDialog(1, [this](TFprint& dialog) { showDialog(dialog); });
    // Asked for again, because the panel may have been closed while the dialog was open.
    TAEHorderedTree* tree = pageTree();
    if (!tree) return;
    try {
      tree->Reload();
      if (QTreeWidgetItem* first = tree->topLevelItem(0)) {
        first->setExpanded(true);
        tree->setCurrentItem(first);
      }
    } catch (...) {
      absorbFailure("the page tree shows the order again when it is next reloaded");
    }
  });
  services_.Window->Refocus();
}

bool PrintCommands::SetUpPrinter() {
  bool confirmed = false;
  services_.Window->RunCommand(rulesOf(MainCommand::PrinterSetup), [this, &confirmed] {
    if (LowResources(true)) return;
    if (PrinterMissing()) {
      MsgError(NoPrinterText());
      return;
    }
    // The order matters: the profile is loaded again after the set-up, so that true promises
    // usable settings and not just a pressed OK.
    confirmed = service().SetUp(services_.Window->FileName()) && loadProfile();
  });
  services_.Window->Refocus();
  return confirmed;
}

void PrintCommands::SetMargins() {
  services_.Window->RunCommand(rulesOf(MainCommand::PageMargins), [this] {
    if (LowResources(true)) return;
    if (PrinterMissing()) {
      MsgError(NoPrinterText());
      return;
    }
    // Loaded first, so that the dialog starts from the stored profile and the save does not write
    // back what another command left in it.
    window_.PageSetup->LoadPrinterSettings(ProfileName);
    window_.PageSetup->Execute();
    window_.PageSetup->SavePrinterSettingsAs(ProfileName);
  });
  services_.Window->Refocus();
}

// The profile is loaded before the printer dialog, which may change it, and
// stored after it.
void PrintCommands::PrintPage(TAEHoggetto* page) {
  if (!page) return;
  services_.Window->RunCommand(CommandRules{CommandGuard::Free, true}, [this, page] {
    // Here a missing profile ends in a warning; the set-up is not opened as it is for Print.
    if (!loadProfile()) {
      MsgWarning(QStringLiteral("Usare \"Imposta stampante\""));
      return;
    }
    const QString fileName = services_.Window->FileName();
    window_.PrinterSetup->SetProposedFile(ProposedPdfFile(fileName));
    const bool confirmed = window_.PrinterSetup->Execute();
    window_.PageSetup->SavePrinterSettingsAs(ProfileName);
    if (!confirmed) return;
    // Reached after a confirmation, so a cancelled dialog does not change the file remembered for
    // this document.
    RememberPrintFileFor(*window_.PageSetup->printer(), fileName);
    WaitCursor hourglass;
    const PrinterRun run = PrintPageOnPrinter(*window_.PageSetup, *page, StoredPrintOptions());
    if (!run.PrinterError.isEmpty()) MsgError(run.PrinterError);
  });
}
