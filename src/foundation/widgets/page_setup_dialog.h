#pragma once
// The page-setup dialog with printer profiles (TPageSetupDialog): runs Qt's
// page-setup dialog for the program's printer and keeps the printer, its
// paper settings and the margins as a named profile (printer_profile.h).
//
// The dialog takes the program's printer when it is first used, not when it
// is made: making a printer asks the printing system (a connection to its
// server), which a window that owns a dialog must not wait for at start-up.
//
// The margins belong to the dialog, not to the printer: the printer's own
// layout keeps the device's margins, so its page is the printable area and
// the printing code adds these margins itself.

#include "foundation/printer_profile.h"

#include <QObject>
#include <QString>

class QPrinter;
class QWidget;

// The program's printer, made on first use (high resolution) and kept until
// the application ends.
QPrinter* Printer();

// What the author is told when there is nothing to print with: Qt's print
// dialog offers a PDF file where the system has no printer.
QString NoPrinterText();

// What the page set-up tells the author of margins that leave no room on
// the paper.
QString MarginsOffPaperText();

// Set when the machine has no printer to print with (process-wide, latched
// when a printer is found missing); while it is set the page-setup dialog,
// the saving and the loading of profiles do nothing.
extern bool NoPrinter;

// True when there is no printer to print with: takes the program's printer
// (asking the printing system) and latches NoPrinter when it is missing.
// What asks NoPrinter before printing or setting up asks this.
bool PrinterMissing();

class TPageSetupDialog : public QObject {
  Q_OBJECT
 public:
  explicit TPageSetupDialog(QObject* owner = nullptr);

  TPageOptions Options() const { return options_; }
  void SetOptions(TPageOptions options) { options_ = ReducePageOptions(options_, options); }

  // In the dialog's unit. A margin below its minimum, and a minimum above its
  // margin, is not taken.
  int MarginLeft() const { return marginLeft_; }
  void SetMarginLeft(int value);
  int MarginTop() const { return marginTop_; }
  void SetMarginTop(int value);
  int MarginRight() const { return marginRight_; }
  void SetMarginRight(int value);
  int MarginBottom() const { return marginBottom_; }
  void SetMarginBottom(int value);
  int MinMarginLeft() const { return minMarginLeft_; }
  void SetMinMarginLeft(int value);
  int MinMarginTop() const { return minMarginTop_; }
  void SetMinMarginTop(int value);
  int MinMarginRight() const { return minMarginRight_; }
  void SetMinMarginRight(int value);
  int MinMarginBottom() const { return minMarginBottom_; }
  void SetMinMarginBottom(int value);

  // Profiles go to this INI file when it is named...
  QString IniFile() const { return iniFile_; }
  void SetIniFile(const QString& fileName) { iniFile_ = fileName; }
  // ...else below this key of the current user's settings store.
  QString RegString() const { return regString_; }
  void SetRegString(const QString& key) { regString_ = key; }

  // The profile last loaded; empty until a load succeeds.
  QString ProfileName() const { return profileName_; }
  QPrinter* printer() const { return taken().printer; }

  // The printable page in hundredths of a millimetre, and the printer's
  // pixels per hundredth of a millimetre (0 while the page has no size).
  int PaperWidth() const { return taken().paperWidth; }
  int PaperHeight() const { return taken().paperHeight; }
  float PixelsPerHundredthX() const { return taken().pixelsPerHundredthX; }
  float PixelsPerHundredthY() const { return taken().pixelsPerHundredthY; }

  // Shows the dialog; true when the user confirmed it.
  bool Execute();
  void SavePrinterSettings();
  // Writes the profile of that name, which becomes the profile loaded: the
  // first set-up on a machine has no profile to load before it is saved.
  void SavePrinterSettingsAs(const QString& profile);
  // True when the whole profile was read and applied; a profile that cannot
  // be read whole changes nothing.
  bool LoadPrinterSettings(const QString& profile);
  void UpdatePageMetrics();

  // The printer, its device mode and the margins as a profile holds them.
  PrinterProfile CurrentProfile() const;

 private:
  // The program's printer and its page as last read.
  struct TakenPrinter {
    QPrinter* printer = nullptr;
    int paperWidth = 0, paperHeight = 0;
    float pixelsPerHundredthX = 0, pixelsPerHundredthY = 0;
  };
  // Takes the program's printer on the first call: NoPrinter is latched when
  // it is missing, and the print quality and the page metrics are read.
  const TakenPrinter& taken() const;
  void readPageMetrics() const;
  bool applyProfile(const PrinterProfile& profile);
  void disableParts(QWidget* dialog) const;

  TPageOptions options_;  // set by the constructor
  int marginLeft_ = 1, marginTop_ = 1, marginRight_ = 1, marginBottom_ = 1;
  int minMarginLeft_ = 0, minMarginTop_ = 0, minMarginRight_ = 0, minMarginBottom_ = 0;
  QString iniFile_;
  QString regString_;
  QString profileName_;
  // Set by taken(), which reads the printer when it takes it.
  mutable TakenPrinter taken_;
  // What the printer does not hold itself: the stored driver and port, and
  // the device-mode numbers that do not steer it (scale, source, quality).
  QString device_, driver_, port_;
  mutable TPrinterDeviceMode kept_;
};

// The printer set-up dialog (TPrinterSetupDialog): Qt's print dialog on the
// program's printer, where the author chooses the printer (or "Stampa su file
// (PDF)" and the file), its paper and the copies. It prints nothing itself.
class TPrinterSetupDialog : public QObject {
  Q_OBJECT
 public:
  explicit TPrinterSetupDialog(QObject* owner = nullptr);
  // True when the author confirmed the choice; the printer has it then.
  bool Execute();
  // The file offered for "Stampa su file (PDF)" while the printer prints on
  // paper; a printer that prints into a file offers its own file.
  void SetProposedFile(const QString& file) { proposedFile_ = file; }
  QString ProposedFile() const { return proposedFile_; }

 private:
  QString proposedFile_;
};
