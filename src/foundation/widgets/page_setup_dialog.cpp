#include "foundation/widgets/page_setup_dialog.h"

#include "foundation/widgets/dialog_placement.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>
#include <optional>

bool NoPrinter = false;

namespace {

QPrinter* programPrinter = nullptr;

void deleteProgramPrinter() {
  delete programPrinter;
  programPrinter = nullptr;
}

// The named parts of Qt's page-setup form that each "disable" option greys.
const char* const MarginParts[] = {"topMargin", "bottomMargin", "leftMargin", "rightMargin"};
const char* const OrientationParts[] = {"portrait", "landscape", "reverseLandscape", "reversePortrait"};
const char* const PaperParts[] = {"pageSizeCombo", "pageWidth", "pageHeight", "paperSource"};

int toColorNumber(QPrinter::ColorMode mode) {
  return mode == QPrinter::Color ? 2 : 1;
}

int toDuplexNumber(QPrinter::DuplexMode mode) {
  switch (mode) {
    case QPrinter::DuplexNone: return 1;
    case QPrinter::DuplexShortSide: return 3;
    case QPrinter::DuplexLongSide:
    case QPrinter::DuplexAuto: return 2;
  }
  return 1;
}

// What a profile changes on the printer, to put back when applying fails.
struct PrinterState {
  QString name;
  QString outputFile;
  QPageLayout layout;
  int copies;
  QPrinter::ColorMode color;
  QPrinter::DuplexMode duplex;
};

PrinterState stateOf(const QPrinter& printer) {
  return {printer.printerName(), printer.outputFileName(), printer.pageLayout(), printer.copyCount(),
          printer.colorMode(), printer.duplex()};
}

// Prints into the file, or on paper when none is named. A printer of the
// system printing on paper is left on its own output.
void setOutputFile(QPrinter& printer, const QString& file) {
  if (file == printer.outputFileName()) return;
  printer.setOutputFileName(file);
  // A file without the suffix ".pdf" is a PDF too: the printer knows no other.
  if (!file.isEmpty()) printer.setOutputFormat(QPrinter::PdfFormat);
}

void restore(QPrinter& printer, const PrinterState& state) {
  printer.setPrinterName(state.name);
  setOutputFile(printer, state.outputFile);
  printer.setPageLayout(state.layout);
  printer.setCopyCount(state.copies);
  printer.setColorMode(state.color);
  printer.setDuplex(state.duplex);
}

// The margins Qt's page-setup form shows leave room on the paper: together
// they are narrower than the paper and lower than it. The form's fields all
// show the one unit it is set to. True when the form has no such fields.
bool marginsLeaveRoom(const QWidget& dialog) {
  const auto value = [&dialog](const char* name) -> std::optional<double> {
    const auto* field = dialog.findChild<QDoubleSpinBox*>(QString::fromLatin1(name));
    if (!field) return std::nullopt;
    return field->value();
  };
  const auto left = value("leftMargin"), right = value("rightMargin"), top = value("topMargin"),
             bottom = value("bottomMargin"), width = value("pageWidth"), height = value("pageHeight");
  if (!left || !right || !top || !bottom || !width || !height) return true;
  return *left + *right < *width && *top + *bottom < *height;
}

// Qt's page-setup dialog takes margins that overlap or run off the paper;
// the page printed on them would stand one letter a line over hundreds of
// sheets. As the system's page set-up does, the dialog does not close with
// OK on such margins: it says so and lets the author enter others.
class RoomCheckedPageSetupDialog : public QPageSetupDialog {
 public:
  using QPageSetupDialog::QPageSetupDialog;

  void done(int result) override {
    if (result == QDialog::Accepted && !marginsLeaveRoom(*this)) {
      platform::messageBox({QApplication::applicationDisplayName(), MarginsOffPaperText(),
                            platform::MessageIcon::Warning, platform::MessageButtons::Ok});
      return;
    }
    QPageSetupDialog::done(result);
  }
};

} // namespace

QString MarginsOffPaperText() {
  return QStringLiteral("I margini si sovrappongono o escono dal foglio.\nInserire margini più piccoli.");
}

QString NoPrinterText() {
  return QStringLiteral("Nessuna stampante disponibile.\nIn \"Imposta stampante...\" scegliere una stampante, oppure "
                        "\"Stampa su file (PDF)\" e il file in cui stampare.");
}

QPrinter* Printer() {
  if (!programPrinter) {
    programPrinter = new QPrinter(QPrinter::HighResolution);
    qAddPostRoutine(deleteProgramPrinter);
  }
  return programPrinter;
}

bool PrinterMissing() {
  if (!Printer()->isValid()) NoPrinter = true;
  return NoPrinter;
}

TPageSetupDialog::TPageSetupDialog(QObject* owner) : QObject(owner) {
  kept_.dmScale = 100;
  kept_.dmDefaultSource = 7;  // automatic selection
  SetOptions(poDefaultMinMargins | poMargins | poMinMargins | poHundredthsOfMillimeters);
}

const TPageSetupDialog::TakenPrinter& TPageSetupDialog::taken() const {
  if (taken_.printer) return taken_;
  taken_.printer = Printer();
  if (!taken_.printer->isValid()) NoPrinter = true;
  kept_.dmPrintQuality = taken_.printer->resolution();
  readPageMetrics();
  return taken_;
}

void TPageSetupDialog::SetMarginLeft(int value) {
  if (value >= minMarginLeft_) marginLeft_ = value;
}
void TPageSetupDialog::SetMarginTop(int value) {
  if (value >= minMarginTop_) marginTop_ = value;
}
void TPageSetupDialog::SetMarginRight(int value) {
  if (value >= minMarginRight_) marginRight_ = value;
}
void TPageSetupDialog::SetMarginBottom(int value) {
  if (value >= minMarginBottom_) marginBottom_ = value;
}
void TPageSetupDialog::SetMinMarginLeft(int value) {
  if (value <= marginLeft_) minMarginLeft_ = value;
}
void TPageSetupDialog::SetMinMarginTop(int value) {
  if (value <= marginTop_) minMarginTop_ = value;
}
void TPageSetupDialog::SetMinMarginRight(int value) {
  if (value <= marginRight_) minMarginRight_ = value;
}
void TPageSetupDialog::SetMinMarginBottom(int value) {
  if (value <= marginBottom_) minMarginBottom_ = value;
}

void TPageSetupDialog::UpdatePageMetrics() {
  taken();
  readPageMetrics();
}

void TPageSetupDialog::readPageMetrics() const {
  const QPrinter& printer = *taken_.printer;
  taken_.paperWidth = printer.widthMM() * 100;
  taken_.paperHeight = printer.heightMM() * 100;
  taken_.pixelsPerHundredthX =
      taken_.paperWidth > 0 ? static_cast<float>(printer.width()) / taken_.paperWidth : 0.0f;
  taken_.pixelsPerHundredthY =
      taken_.paperHeight > 0 ? static_cast<float>(printer.height()) / taken_.paperHeight : 0.0f;
}

PrinterProfile TPageSetupDialog::CurrentProfile() const {
  QPrinter& printer = *taken().printer;
  PrinterProfile profile;
  profile.device = printer.printerName();
  // The stored driver and port belong to the stored device.
  if (profile.device == device_) {
    profile.driver = driver_;
    profile.port = port_;
  } else {
    profile.driver = QPrinterInfo(printer).makeAndModel();
  }
  profile.mode = kept_;
  const QPageLayout layout = printer.pageLayout();
  SetDeviceModePaper(profile.mode, layout.pageSize());
  profile.mode.dmOrientation = DeviceModeOrientation(layout.orientation());
  profile.mode.dmCopies = printer.copyCount();
  profile.mode.dmColor = toColorNumber(printer.colorMode());
  profile.mode.dmDuplex = toDuplexNumber(printer.duplex());
  profile.left = marginLeft_;
  profile.right = marginRight_;
  profile.top = marginTop_;
  profile.bottom = marginBottom_;
  profile.outputFile = printer.outputFileName();
  return profile;
}

void TPageSetupDialog::SavePrinterSettings() {
  taken();
  if (NoPrinter) return;
  SavePrinterProfile({iniFile_, regString_}, profileName_, CurrentProfile());
}

void TPageSetupDialog::SavePrinterSettingsAs(const QString& profile) {
  taken();
  if (NoPrinter) return;
  profileName_ = profile;
  SavePrinterSettings();
}

bool TPageSetupDialog::applyProfile(const PrinterProfile& profile) {
  QPrinter& printer = *taken().printer;
  const PrinterState before = stateOf(printer);
  printer.setPrinterName(profile.device);
  // Qt falls back to another printer when the named one is not installed:
  // that printer is not the profile's.
  if (!printer.isValid() || (!profile.device.isEmpty() && printer.printerName() != profile.device)) {
    restore(printer, before);
    return false;
  }
  setOutputFile(printer, profile.outputFile);
  const TPrinterDeviceMode& mode = profile.mode;
  const QPageSize paper = PageSizeOfDeviceMode(mode);
  if (paper.isValid()) printer.setPageSize(paper);
  if (const auto orientation = OrientationOfDeviceMode(mode)) printer.setPageOrientation(*orientation);
  // A count a device mode cannot hold (16 bits) is no count.
  if (mode.dmCopies > 0 && mode.dmCopies <= 32767) printer.setCopyCount(mode.dmCopies);
  if (mode.dmColor == 1 || mode.dmColor == 2) printer.setColorMode(mode.dmColor == 2 ? QPrinter::Color : QPrinter::GrayScale);
  if (mode.dmDuplex >= 1 && mode.dmDuplex <= 3)
    printer.setDuplex(mode.dmDuplex == 1   ? QPrinter::DuplexNone
                      : mode.dmDuplex == 2 ? QPrinter::DuplexLongSide
                                           : QPrinter::DuplexShortSide);
  device_ = profile.device;
  driver_ = profile.driver;
  port_ = profile.port;
  kept_.dmScale = mode.dmScale;
  kept_.dmDefaultSource = mode.dmDefaultSource;
  kept_.dmPrintQuality = mode.dmPrintQuality;
  SetMarginLeft(profile.left);
  SetMarginTop(profile.top);
  SetMarginRight(profile.right);
  SetMarginBottom(profile.bottom);
  return true;
}

bool TPageSetupDialog::LoadPrinterSettings(const QString& profile) {
  taken();
  if (NoPrinter) return false;
  // The whole profile is read before anything is applied, so that a profile
  // with a value missing leaves the printer as it was.
  const std::optional<PrinterProfile> values = LoadPrinterProfile({iniFile_, regString_}, profile);
  if (!values || !applyProfile(*values)) return false;
  UpdatePageMetrics();
  profileName_ = profile;
  return true;
}

void TPageSetupDialog::disableParts(QWidget* dialog) const {
  const auto disable = [dialog](const auto& names) {
    for (const char* name : names)
      if (QWidget* part = dialog->findChild<QWidget*>(QString::fromLatin1(name))) part->setEnabled(false);
  };
  if (options_ & poDisableMargins) disable(MarginParts);
  if (options_ & poDisableOrientation) disable(OrientationParts);
  if (options_ & poDisablePaper) disable(PaperParts);
}

bool TPageSetupDialog::Execute() {
  QPrinter& printer = *taken().printer;
  if (NoPrinter) return false;
  if (!printer.isValid()) {
    NoPrinter = true;
    platform::messageBox({QApplication::applicationDisplayName(), NoPrinterText(), platform::MessageIcon::None,
                          platform::MessageButtons::Ok});
    return false;
  }
  const QPageLayout::Unit unit = MarginLayoutUnit(options_);
  const double perUnit = MarginsPerLayoutUnit(options_);
  // The dialog shows and edits the margins in the printer's layout; the
  // printer gets its own margins back afterwards.
  const QPageLayout before = printer.pageLayout();
  if (options_ & poMargins)
    printer.setPageMargins(
        QMarginsF(marginLeft_ / perUnit, marginTop_ / perUnit, marginRight_ / perUnit, marginBottom_ / perUnit), unit);

  RoomCheckedPageSetupDialog dialog(&printer, QApplication::activeWindow());
  disableParts(&dialog);
  const bool accepted = ExecCentered(dialog) == QDialog::Accepted;

  const QMarginsF chosen = printer.pageLayout().margins(unit);
  SetMarginLeft(static_cast<int>(std::lround(chosen.left() * perUnit)));
  SetMarginTop(static_cast<int>(std::lround(chosen.top() * perUnit)));
  SetMarginRight(static_cast<int>(std::lround(chosen.right() * perUnit)));
  SetMarginBottom(static_cast<int>(std::lround(chosen.bottom() * perUnit)));
  if (!printer.setPageMargins(before.margins(), before.units()))
    printer.setPageMargins(printer.pageLayout().minimumMargins(), printer.pageLayout().units());
  UpdatePageMetrics();
  return accepted;
}

TPrinterSetupDialog::TPrinterSetupDialog(QObject* owner) : QObject(owner) {}

bool TPrinterSetupDialog::Execute() {
  if (NoPrinter) return false;
  QPrinter* printer = Printer();
  QPrintDialog dialog(printer, QApplication::activeWindow());
  dialog.setWindowTitle(QStringLiteral("Imposta stampante"));
  // The set-up chooses where and how to print, not what: no page range.
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies |
                    QAbstractPrintDialog::PrintShowPageSize);
  // Confirming keeps the choice; it does not print.
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
  // Qt's own proposal is "print.pdf" in the current folder; it fills the
  // field as the dialog is shown.
  const bool propose = printer->outputFileName().isEmpty() && !proposedFile_.isEmpty();
  const QPageSize paper = printer->pageLayout().pageSize();
  const QString printerName = printer->printerName();
  bool propertiesOpened = false;
  const bool accepted = ExecCentered(dialog, [&dialog, &propertiesOpened, propose, this] {
                          // Qt 6 offers "Pagine da ... a" whatever the options say, and
                          // "Ordine inverso", which Qt leaves to the program: the print
                          // takes neither, its sheets come in the list's order.
                          for (const char* part : {"gbPrintRange", "reverse"})
                            if (auto* offered = dialog.findChild<QWidget*>(QString::fromLatin1(part))) offered->hide();
                          if (auto* properties = dialog.findChild<QPushButton*>(QStringLiteral("properties")))
                            QObject::connect(properties, &QPushButton::clicked, &dialog,
                                             [&propertiesOpened] { propertiesOpened = true; });
                          if (!propose) return;
                          if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
                            file->setText(proposedFile_);
                        }) == QDialog::Accepted;
  // Qt's dialog gives the printer its default paper on OK when the paper is
  // of a size of the author's own ("Personalizzata" in "Imposta margini"),
  // even when the author never opened the printer's properties, where
  // paper is chosen: the paper the printer had stays then. Another printer
  // chosen takes the paper Qt gives it.
  if (accepted && !propertiesOpened && printer->printerName() == printerName && paper.isValid() &&
      !paper.isEquivalentTo(printer->pageLayout().pageSize()))
    printer->setPageSize(paper);
  return accepted;
}
