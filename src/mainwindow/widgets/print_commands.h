#pragma once
// The authoring window's print commands: "Stam&pa..." (the print dialog over
// the open document), "Stampa tutte" (every page in the default order, without
// a question), the default-order editor, the printer set-up, the page margins
// and the editor's own printing of the page it shows. Every print goes to the
// program's printer with the profile "PrinterSettings1", a printer of the
// system or a PDF file, through PrintService; the window lends the two
// set-up dialogs it owns and its page tree (PrintCommandsWindow). The page
// shown is committed first when the document changed (Session).

#include <QPointer>
#include <QString>
#include <functional>

class PrintService;
struct MainServices;
class TAEHoggetto;
class TAEHorderedTree;
class TAEHset;
class TFprint;
class TInsiemeCornici;
class TPageSetupDialog;
class TPrinterSetupDialog;

// What the print commands work with of the window.
struct PrintCommandsWindow {
  // The window's printer dialogs (the page set-up keeps the profile).
  TPageSetupDialog* PageSetup = nullptr;
  TPrinterSetupDialog* PrinterSetup = nullptr;
  // The window's page tree panel, while it shows one.
  const QPointer<TAEHorderedTree>* PageTree = nullptr;
};

class PrintCommands {
 public:
  PrintCommands(MainServices& services, TAEHset& document, TInsiemeCornici& editor, PrintCommandsWindow window);

  // "Stam&pa...". Without a profile to print with (the first print on this
  // machine, or its printer gone) the printer set-up comes first, once the
  // command has ended; once the author confirms it, the command goes on with
  // what was set up.
  void Print();
  // "Stampa tutte": every page in the default order, on the profile's printer.
  void PrintAll();
  // The default-order editor; the page tree shows the new order afterwards.
  void EditDefaultOrder();
  // "I&mposta stampante...": true when the set-up was confirmed and there is
  // now something to print with.
  bool SetUpPrinter();
  // "Imposta mar&gini...": the page set-up of the profile.
  void SetMargins();
  // The editor hands the page its box shows (a read-only editor, a link whose
  // onclick prints): the printer dialog, then the page.
  void PrintPage(TAEHoggetto* page);

 private:
  PrintService service() const;
  // The profile loaded, and a printer or file to print with (a file: the one
  // chosen for the open document, else its own PDF).
  bool loadProfile() const;
  // The print command's work: the page shown committed, the profile loaded
  // (false: none, the set-up comes first) and the print dialog run by how.
  bool printWith(const std::function<void(TFprint&)>& how);
  void runDialog(int mode, const std::function<void(TFprint&)>& how);

  // The print dialog shown to the author (modally, unless a test drives it).
  void showDialog(TFprint& dialog);
  // The page tree panel, while the window shows one.
  TAEHorderedTree* pageTree() const;

  MainServices& services_;
  TAEHset& document_;
  TInsiemeCornici& editor_;
  PrintCommandsWindow window_;
};
