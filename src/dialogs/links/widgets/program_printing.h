#pragma once
// The program's printing: print jobs on the program's printer (Printer())
// with the page set-up of the printer profile "PrinterSettings1", for the
// print dialog, the print commands and the frame set's printing of the page
// shown.
//
// The printer is a printer of the system or a PDF file: Qt's print dialog
// offers "Stampa su file (PDF)", which is how an author without a printer
// prints (and how the tests print). A file keeps only the last job printed
// into it, so everything printed into a file is one job.

#include "converters/print_job.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QPrinter;
class TAEHoggetto;
class TAEHset;
class TPageSetupDialog;

// The profile every printing command loads and saves.
inline constexpr char PrintProfileName[] = "PrinterSettings1";

// The page set-up's margins in hundredths of a millimetre, whatever unit
// the set-up keeps them in.
PrintPageSetup PageSetupOf(const TPageSetupDialog& setup);

// The print options of the option store: "printasblack", "printsf" and
// "printsft" ("1" is on; "printsft" also when missing) and "printscale"
// (2500 when missing or no number, kept within the 20 to 20000 the print
// dialog allows).
PrintPageOptions StoredPrintOptions();
// "printsft": the cells' colours and pictures are printed when it is "1" and
// while the author never set it (a page prints its tables as it shows them).
bool TableBackgroundsPrinted();

// The printer prints into a file (a PDF).
bool PrintsToFile(const QPrinter& printer);
// The printer has somewhere to print: a printer of the system, or a file.
bool CanPrint(const QPrinter& printer);

// The PDF file printing into a file proposes for a document: beside it,
// under its name with ".pdf"; for a document never saved, or when asked
// (the reader's publications lie in their install folder), in the documents
// folder.
QString ProposedPdfFile(const QString& documentFile, bool inDocumentsFolder = false);
// A printer that prints into a file prints a document into the file chosen
// for that document: a file chosen while another document was open (or
// before any was chosen) gives way to the document's own PDF, so that
// printing one hypertext never writes over the print of another.
void AimPrinterAtDocument(QPrinter& printer, const QString& documentFile, bool inDocumentsFolder = false);
// The printer set-up was confirmed while this document was open: the file
// it prints into, if any, is this document's.
void RememberPrintFileFor(const QPrinter& printer, const QString& documentFile);
// A print into a file that is already there and was not chosen for this
// document (its PDF proposed in place of the set-up's file) writes over it
// only when the author says so: false when the print is not to be made.
bool MayPrintIntoFile(const QPrinter& printer, const QString& documentFile);

// A print job on the set-up's printer with the set-up's margins; the printer
// takes the job's title as its document name, and the job prints the copies
// the printer cannot make itself. The printer must outlive it.
std::unique_ptr<PrintJob> MakePrinterJob(TPageSetupDialog& setup);

// What a print run on the printer did.
struct PrinterRun {
  int Printed = 0;
  // Set when the printer could not print at all (none, or a file that cannot
  // be written): what the author is to be told.
  QString PrinterError;
};

// Prints the pages of the document (references, in order) as PrintJob::
// PrintPages does; into a file always in one job. A file is replaced only by
// a print that ends with sheets in it: one that fails or is stopped leaves
// the file as it was (a stopped one counts nothing printed).
PrinterRun PrintOnPrinter(TPageSetupDialog& setup, TAEHset& document, const std::vector<ObjectRef>& pages,
                          const PrintPageOptions& options, bool allInOne,
                          const std::function<bool(int, int)>& progress = {});
// Prints one page object (a page of the document, or a page made on the fly)
// as a job of its own, with its copies.
PrinterRun PrintPageOnPrinter(TPageSetupDialog& setup, TAEHoggetto& page, const PrintPageOptions& options);
