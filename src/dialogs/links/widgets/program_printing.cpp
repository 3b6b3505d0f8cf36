#include "dialogs/links/widgets/program_printing.h"

#include "document/document_object.h"
#include "foundation/folder_paths.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/widgets/page_setup_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

// The scale range of the print dialog's "Scala immagini".
constexpr int MinImageScale = 20;
constexpr int MaxImageScale = 20000;

// The options naming the document the printer's file was chosen for, and
// that file.
const QString PrintFileOption = QStringLiteral("printfilefor");
const QString ChosenPrintFileOption = QStringLiteral("printfile");

// The file chosen in the set-up for the document; empty when none was
// chosen for it. The profile's file alone does not say it: both programs
// share the profile, and every set-up stores it, confirmed or not, with the
// file it proposed for the document open then. Settings kept before the
// file was kept with its document name the document alone: the profile's
// file counts as chosen then.
std::optional<QString> fileChosenFor(const QString& documentFile) {
  const QString chosenFor = ReadOption(PrintFileOption);
  if (chosenFor.isEmpty() || chosenFor != DocumentKey(documentFile)) return std::nullopt;
  return ReadOption(ChosenPrintFileOption);
}

bool optionOn(const char* name) { return ReadOption(QString::fromLatin1(name)) == QLatin1String("1"); }

QString fileNotWritten(const QPrinter& printer) {
  return QStringLiteral("Non riesco a stampare nel file \"%1\".").arg(printer.outputFileName());
}

// Why the printer printed nothing, once a run is over: nowhere to print, or
// a device that would not open (a job began and no sheet was ever started).
QString printerError(const QPrinter& printer, const PrintJob* job) {
  if (!CanPrint(printer)) return NoPrinterText();
  if (!job || job->SheetCount() > 0 || job->Error().isEmpty()) return {};
  if (PrintsToFile(printer)) return fileNotWritten(printer);
  return NoPrinterText() + QStringLiteral(" (") + job->Error() + QLatin1Char(')');
}

// A print into a file goes into a new file beside it, which takes the file's
// place only once the job is over with sheets in it: a print that fails or is
// stopped leaves the file that was there whole. The printer is aimed at its
// file again when the print is over.
class PrintFileSwap {
 public:
  explicit PrintFileSwap(QPrinter& printer) : printer_(printer), target_(printer.outputFileName()) {
    if (target_.isEmpty()) return;
    const QFileInfo target(target_);
    partial_ = std::make_unique<QTemporaryFile>(target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() +
                                                                               QStringLiteral(".XXXXXX")));
    // A folder that takes no new file: the printer fails on the file itself
    // and names it.
    if (!partial_->open()) {
      partial_.reset();
      return;
    }
    partial_->close();
    printer_.setOutputFileName(partial_->fileName());
  }
  ~PrintFileSwap() {
    if (partial_) printer_.setOutputFileName(target_);
  }
  PrintFileSwap(const PrintFileSwap&) = delete;
  PrintFileSwap& operator=(const PrintFileSwap&) = delete;

  // The job is over: the new file replaces the old one when sheets were
  // printed into it; false when it could not.
  bool Finish(bool printed) {
    if (!partial_) return true;
    printer_.setOutputFileName(target_);
    if (!printed) return true;
    const QString partial = partial_->fileName();
    const QFileDevice::Permissions kept = QFileInfo::exists(target_)
                                              ? QFile::permissions(target_)
                                              : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(partial, kept);
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target_).constData()) != 0) return false;
    partial_->setAutoRemove(false);
    partial_.reset();
    return true;
  }

 private:
  QPrinter& printer_;
  QString target_;
  std::unique_ptr<QTemporaryFile> partial_;
};

} // namespace

PrintPageSetup PageSetupOf(const TPageSetupDialog& setup) {
  const double toHundredths =
      MarginLayoutUnit(setup.Options()) == QPageLayout::Inch ? 2540.0 / MarginsPerLayoutUnit(setup.Options()) : 1.0;
  const auto convert = [toHundredths](int margin) { return static_cast<int>(std::lround(margin * toHundredths)); };
  PrintPageSetup pageSetup;
  pageSetup.MarginLeft = convert(setup.MarginLeft());
  pageSetup.MarginTop = convert(setup.MarginTop());
  pageSetup.MarginRight = convert(setup.MarginRight());
  pageSetup.MarginBottom = convert(setup.MarginBottom());
  return pageSetup;
}

bool TableBackgroundsPrinted() {
  const QString stored = ReadOption(QStringLiteral("printsft"));
  return stored.isEmpty() || stored == QLatin1String("1");
}

PrintPageOptions StoredPrintOptions() {
  PrintPageOptions options;
  options.PrintBlack = optionOn("printasblack");
  options.PrintBackground = optionOn("printsf");
  options.PrintTableBackground = TableBackgroundsPrinted();
  bool number = false;
  const int scale = ReadOption(QStringLiteral("printscale")).toInt(&number);
  options.ImageScale = number ? std::clamp(scale, MinImageScale, MaxImageScale) : 2500;
  return options;
}

QString ProposedPdfFile(const QString& documentFile, bool inDocumentsFolder) {
  const QFileInfo document(documentFile);
  QString name = document.completeBaseName();
  if (name.isEmpty()) name = document.fileName();
  if (name.isEmpty()) name = QStringLiteral("Senza titolo");
  const bool beside = document.isAbsolute() && !inDocumentsFolder && QFileInfo(document.absolutePath()).isDir();
  return QDir(beside ? document.absolutePath() : DocumentsFolder()).filePath(name + QStringLiteral(".pdf"));
}

void AimPrinterAtDocument(QPrinter& printer, const QString& documentFile, bool inDocumentsFolder) {
  if (!PrintsToFile(printer)) return;
  const std::optional<QString> chosen = fileChosenFor(documentFile);
  if (!chosen) {
    printer.setOutputFileName(ProposedPdfFile(documentFile, inDocumentsFolder));
    return;
  }
  if (!chosen->isEmpty()) printer.setOutputFileName(*chosen);
}

void RememberPrintFileFor(const QPrinter& printer, const QString& documentFile) {
  const bool toFile = PrintsToFile(printer);
  WriteOption(PrintFileOption, toFile ? DocumentKey(documentFile) : QString());
  WriteOption(ChosenPrintFileOption, toFile ? printer.outputFileName() : QString());
}

bool MayPrintIntoFile(const QPrinter& printer, const QString& documentFile) {
  if (!PrintsToFile(printer) || !QFileInfo::exists(printer.outputFileName())) return true;
  const std::optional<QString> chosen = fileChosenFor(documentFile);
  if (chosen && (chosen->isEmpty() || *chosen == printer.outputFileName())) return true;
  return MsgYesNo(QStringLiteral("Il file \"%1\" esiste già.\nSostituirlo?").arg(printer.outputFileName())) ==
         platform::ResultYes;
}

bool PrintsToFile(const QPrinter& printer) { return !printer.outputFileName().isEmpty(); }

bool CanPrint(const QPrinter& printer) {
  if (PrintsToFile(printer)) return true;
  return printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty() &&
         QPrinterInfo::availablePrinterNames().contains(printer.printerName());
}

std::unique_ptr<PrintJob> MakePrinterJob(TPageSetupDialog& setup) {
  QPrinter* printer = setup.printer();
  auto job = std::make_unique<PrintJob>(*printer, PageSetupOf(setup));
  job->OnJobTitle = [printer](const QString& title) { printer->setDocName(title); };
  // A printer of the system makes the copies asked for; a PDF file gets each
  // of them printed into it.
  if (!printer->supportsMultipleCopies()) job->SetCopies(printer->copyCount(), printer->collateCopies());
  return job;
}

PrinterRun PrintOnPrinter(TPageSetupDialog& setup, TAEHset& document, const std::vector<ObjectRef>& pages,
                          const PrintPageOptions& options, bool allInOne,
                          const std::function<bool(int, int)>& progress) {
  PrinterRun run;
  QPrinter& printer = *setup.printer();
  if (!CanPrint(printer)) {
    run.PrinterError = printerError(printer, nullptr);
    return run;
  }
  if (pages.empty()) return run;
  PrintFileSwap file(printer);
  const std::unique_ptr<PrintJob> job = MakePrinterJob(setup);
  // A print stopped half-way is no print for a file: the old one stays.
  bool stopped = false;
  const auto goOn = [&progress, &stopped](int done, int count) {
    stopped = progress && !progress(done, count);
    return !stopped;
  };
  run.Printed = job->PrintPages(document, pages, options, allInOne || PrintsToFile(printer), goOn);
  job->EndJob();
  if (stopped && PrintsToFile(printer)) run.Printed = 0;
  if (!file.Finish(run.Printed > 0)) {
    run.Printed = 0;
    run.PrinterError = fileNotWritten(printer);
  } else if (run.Printed == 0) {
    run.PrinterError = printerError(printer, job.get());
  }
  return run;
}

PrinterRun PrintPageOnPrinter(TPageSetupDialog& setup, TAEHoggetto& page, const PrintPageOptions& options) {
  PrinterRun run;
  QPrinter& printer = *setup.printer();
  if (!CanPrint(printer)) {
    run.PrinterError = printerError(printer, nullptr);
    return run;
  }
  PrintFileSwap file(printer);
  const std::unique_ptr<PrintJob> job = MakePrinterJob(setup);
  const int copies = job->Copies();
  for (int copy = 0; copy < copies; ++copy)
    if (job->PrintPage(&page, options, copy == 0, copy == copies - 1)) ++run.Printed;
  job->EndJob();
  if (!file.Finish(run.Printed > 0)) {
    run.Printed = 0;
    run.PrinterError = fileNotWritten(printer);
  } else if (run.Printed == 0) {
    run.PrinterError = printerError(printer, job.get());
  }
  return run;
}
