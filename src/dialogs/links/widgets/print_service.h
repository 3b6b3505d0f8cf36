#pragma once
// The printing both programs' windows share: the profile
// "PrinterSettings1" loaded and the printer aimed at the document's PDF, the
// printer set-up, and the print dialog printing on that printer. The window
// owns the two set-up dialogs; the service only borrows them.

#include "dialogs/links/widgets/print_dialog.h"

#include <QString>
#include <functional>

class QWidget;
class TAEHset;
class TInsiemeCornici;
class TPageSetupDialog;
class TPrinterSetupDialog;

class PrintService {
 public:
  // inDocumentsFolder: a PDF is proposed in the documents folder instead of
  // beside the document (the reader's publications lie in their install
  // folder).
  PrintService(TPageSetupDialog& pageSetup, TPrinterSetupDialog& printerSetup, bool inDocumentsFolder)
      : pageSetup_(pageSetup), printerSetup_(printerSetup), inDocumentsFolder_(inDocumentsFolder) {}

  // The stored profile loaded and the printer aimed at the document's PDF;
  // true when there is something to print with.
  bool LoadProfile(const QString& documentFile);
  // The printer set-up, proposing the document's PDF; the profile is stored
  // either way. True when the author confirmed it.
  bool SetUp(const QString& documentFile);
  // The print dialog on the document, in that mode, handed to how (which
  // shows it or drives it); it prints on the profile's printer and tells the
  // author of a printer error.
  void RunDialog(TAEHset& document, TInsiemeCornici* viewer, QWidget* parent, int mode,
                 const std::function<void(TFprint&)>& how);

 private:
  TPageSetupDialog& pageSetup_;
  TPrinterSetupDialog& printerSetup_;
  bool inDocumentsFolder_ = false;
};
