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
#include "mainwindow/widgets/main_commands.h"

#include <QPrinter>

namespace {

const QString ProfileName = QString::fromLatin1(PrintProfileName);

} // namespace

PrintService PrintCommands::service() const {
  return PrintService(*window_.PageSetup, *window_.PrinterSetup, false);
}

bool PrintCommands::loadProfile() const { return service().LoadProfile(window_.FileName()); }

void PrintCommands::runDialog(int mode, const std::function<void(TFprint&)>& how) {
  service().RunDialog(*window_.Document(), window_.Editor(), window_.Parent, mode, how);
}

bool PrintCommands::printWith(const std::function<void(TFprint&)>& how) {
  if (LowResources(true)) return true;
  if (window_.Modified()) {
    TInsiemeCornici* editor = window_.Editor();
    const int page = editor->MainPageNumber();
    editor->SetMainPageNumber(-1);
    editor->SetMainPageNumber(page);
  }
  if (!loadProfile()) return false;
  runDialog(0, how);
  return true;
}

void PrintCommands::Print() {
  bool setUpFirst = false;
  window_.Run(commandEntry(MainCommand::Print).Rules,
              [this, &setUpFirst] { setUpFirst = !printWith(window_.ShowDialog); });
  if (setUpFirst && SetUpPrinter()) {
    Print();
    return;
  }
  window_.Refocus();
}

void PrintCommands::PrintAll() {
  bool setUpFirst = false;
  window_.Run(commandEntry(MainCommand::PrintAll).Rules, [this, &setUpFirst] {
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
  window_.Refocus();
}

void PrintCommands::EditDefaultOrder() {
  window_.Run(commandEntry(MainCommand::DefaultPageOrder).Rules, [this] {
    if (LowResources(true)) return;
    if (TAEHorderedTree* tree = window_.PageTree()) tree->ClearTree();
    runDialog(1, window_.ShowDialog);
    TAEHorderedTree* tree = window_.PageTree();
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
  window_.Refocus();
}

bool PrintCommands::SetUpPrinter() {
  bool confirmed = false;
  window_.Run(commandEntry(MainCommand::PrinterSetup).Rules, [this, &confirmed] {
    if (LowResources(true)) return;
    if (PrinterMissing()) {
      MsgError(NoPrinterText());
      return;
    }
    confirmed = service().SetUp(window_.FileName()) && loadProfile();
  });
  window_.Refocus();
  return confirmed;
}

void PrintCommands::SetMargins() {
  window_.Run(commandEntry(MainCommand::PageMargins).Rules, [this] {
    if (LowResources(true)) return;
    if (PrinterMissing()) {
      MsgError(NoPrinterText());
      return;
    }
    window_.PageSetup->LoadPrinterSettings(ProfileName);
    window_.PageSetup->Execute();
    window_.PageSetup->SavePrinterSettingsAs(ProfileName);
  });
  window_.Refocus();
}

// The profile is loaded before the printer dialog, which may change it, and
// stored after it.
void PrintCommands::PrintPage(TAEHoggetto* page) {
  if (!page) return;
  window_.Run(CommandRules{CommandGuard::Free, true}, [this, page] {
    if (!loadProfile()) {
      MsgWarning(QStringLiteral("Usare \"Imposta stampante\""));
      return;
    }
    const QString fileName = window_.FileName();
    window_.PrinterSetup->SetProposedFile(ProposedPdfFile(fileName));
    const bool confirmed = window_.PrinterSetup->Execute();
    window_.PageSetup->SavePrinterSettingsAs(ProfileName);
    if (!confirmed) return;
    RememberPrintFileFor(*window_.PageSetup->printer(), fileName);
    WaitCursor hourglass;
    const PrinterRun run = PrintPageOnPrinter(*window_.PageSetup, *page, StoredPrintOptions());
    if (!run.PrinterError.isEmpty()) MsgError(run.PrinterError);
  });
}
