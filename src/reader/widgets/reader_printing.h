#pragma once
// The reader's print commands: the printer set-up, the page margins,
// "Stam&pa..." (the print dialog), "Stampa corrente" (the page shown),
// "Stampa tutte" (every page without a question), the print options, and a
// page a link or a frame's menu prints. Every print goes to the profile
// "PrinterSettings1" through the printing both programs share
// (PrintService), a PDF proposed in the documents folder: the publication
// lies in its install folder. Without a profile to print with the printer
// set-up comes first; once the reader confirms it, the command goes on. The
// window lends its two set-up dialogs and what else the commands need of it
// through ReaderPrintingWindow.

#include "foundation/command_rules.h"

#include <QDialog>
#include <functional>

class PrintService;
class QWidget;
class TAEHoggetto;
class TAEHset;
class TFprint;
class TInsiemeCornici;
class TPageSetupDialog;
class TPrinterSetupDialog;

// What the print commands need of the reader's window.
struct ReaderPrintingWindow {
  // The window's printer dialogs (the page set-up keeps the profile).
  TPageSetupDialog* PageSetup = nullptr;
  TPrinterSetupDialog* PrinterSetup = nullptr;
  // The print dialog's parent.
  QWidget* Parent = nullptr;
  // The window's hook that runs a modal dialog in place of exec() (tests).
  const std::function<int(QDialog&)>* DialogHook = nullptr;
  // Runs work under the rules of the window's command guard.
  std::function<void(const CommandRules&, const std::function<void()>&)> Run;
  // The focus given back to the page's control.
  std::function<void()> Refocus;
};

class ReaderPrinting {
 public:
  ReaderPrinting(TAEHset& document, TInsiemeCornici& editor, ReaderPrintingWindow window);

  // "I&mposta stampante...": true when confirmed and there is now something
  // to print with.
  bool SetUpPrinter();
  // "Imposta mar&gini...": the page set-up of the profile.
  void SetMargins();
  // "Stam&pa...", "Stampa tutte", "Stampa &corrente", "Opzioni di stampa...".
  void Print();
  void PrintAll();
  void PrintCurrent();
  void PrintOptions();
  // The page of a frame printed from a link or a frame's menu, under no
  // command guard.
  void PrintPage(TAEHoggetto* page);

 private:
  PrintService service() const;
  bool loadProfile() const;
  // The profile loaded, else the printer set-up first: false when there is
  // nothing to print with.
  bool readyToPrint();
  void printOnPrinter(TAEHoggetto& page);
  void runDialog(int mode, const std::function<void(TFprint&)>& how);

  TAEHset& document_;
  TInsiemeCornici& editor_;
  ReaderPrintingWindow window_;
};
