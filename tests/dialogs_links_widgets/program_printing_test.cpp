// The program's printing on its printer: the print options of the option
// store, the job built with the page set-up of the profile, pages printed
// into a PDF file (one job, every page's words in order), and what the
// author is told when there is nothing to print with.

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "foundation/option_store.h"
#include "foundation/scoped_override.h"
#include "foundation/widgets/page_setup_dialog.h"
#include "dialogs/links/widgets/program_printing.h"
#include "page_fixtures.h"
#include "printed_pdf.h"
#include "test_support.h"

#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace pagefixtures;

// Each test with settings of its own and the program's printer as it found it.
class ProgramPrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
    layout_ = Printer()->pageLayout();
    file_ = Printer()->outputFileName();
  }
  void TearDown() override {
    Printer()->setCopyCount(1);
    Printer()->setCollateCopies(true);
    Printer()->setPageLayout(layout_);
    Printer()->setOutputFileName(file_);
    qputenv("QUILLORY_CONFIG_DIR", previousConfig_);
  }

  // A document of pages, each named and holding its words.
  std::vector<ObjectRef> addPages(const std::vector<std::pair<const char*, const char*>>& pages) {
    std::vector<ObjectRef> refs;
    for (const auto& [name, words] : pages) {
      TAEHoggetto* page = addPage(doc, std::string("<Z S0 >") + words);
      page->SetName(name);
      refs.push_back(page->GetRef());
    }
    return refs;
  }

  QString pdf(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

  const ScopedOverride<bool> printerFound_{NoPrinter, false};
  QTemporaryDir folder;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;

 private:
  QTemporaryDir config_;
  QByteArray previousConfig_;
  QPageLayout layout_;
  QString file_;
};

} // namespace

TEST_F(ProgramPrintingTest, ThePrintOptionsAreReadFromTheOptionStore) {
  PrintPageOptions none = StoredPrintOptions();
  EXPECT_FALSE(none.PrintBlack);
  EXPECT_FALSE(none.PrintBackground);
  // The cells print in their colours until the author turns them off.
  EXPECT_TRUE(none.PrintTableBackground);
  EXPECT_EQ(none.ImageScale, 2500);

  WriteOption(QStringLiteral("printasblack"), QStringLiteral("1"));
  WriteOption(QStringLiteral("printsf"), QStringLiteral("1"));
  WriteOption(QStringLiteral("printsft"), QStringLiteral("si"));  // only "1" is on
  struct Scale {
    const char* stored;
    int read;
  };
  for (const Scale& c : {Scale{"5000", 5000}, Scale{"tanta", 2500}, Scale{"0", 20}, Scale{"-40", 20},
                         Scale{"900000", 20000}}) {
    WriteOption(QStringLiteral("printscale"), QString::fromLatin1(c.stored));
    const PrintPageOptions options = StoredPrintOptions();
    EXPECT_TRUE(options.PrintBlack);
    EXPECT_TRUE(options.PrintBackground);
    EXPECT_FALSE(options.PrintTableBackground);
    EXPECT_EQ(options.ImageScale, c.read) << c.stored;
  }
}

TEST_F(ProgramPrintingTest, TheJobTakesTheMarginsOfThePageSetUp) {
  TPageSetupDialog setup;
  setup.SetMarginLeft(1500);
  setup.SetMarginTop(2000);
  setup.SetMarginRight(500);
  setup.SetMarginBottom(1000);
  std::unique_ptr<PrintJob> job = MakePrinterJob(setup);
  EXPECT_EQ(&job->Device(), static_cast<QPagedPaintDevice*>(Printer()));
  EXPECT_EQ(job->Setup().MarginLeft, 1500);
  EXPECT_EQ(job->Setup().MarginTop, 2000);
  EXPECT_EQ(job->Setup().MarginRight, 500);
  EXPECT_EQ(job->Setup().MarginBottom, 1000);

  // Margins kept in thousandths of an inch reach the job in hundredths of a
  // millimetre.
  setup.SetOptions(poMargins | poThousandthsOfInches);
  setup.SetMarginLeft(1000);
  EXPECT_EQ(MakePrinterJob(setup)->Setup().MarginLeft, 2540);
}

TEST_F(ProgramPrintingTest, PagesPrintedIntoAFileAreOneJobWithEveryPageInOrder) {
  const std::vector<ObjectRef> refs =
      addPages({{"Uno", "alfa primo"}, {"Due", "beta secondo"}, {"Tre", "gamma terzo"}});
  TPageSetupDialog setup;
  Printer()->setOutputFileName(pdf("tutte.pdf"));
  ASSERT_TRUE(CanPrint(*Printer()));
  ASSERT_TRUE(PrintsToFile(*Printer()));

  // Asked for a job per page: a file would keep only the last one.
  const PrinterRun run = PrintOnPrinter(setup, doc, {refs[2], refs[0], refs[1]}, PrintPageOptions{}, false);
  EXPECT_EQ(run.Printed, 3);
  EXPECT_TRUE(run.PrinterError.isEmpty()) << run.PrinterError.toStdString();
  const QStringList sheets = printed_pdf::sheetTexts(pdf("tutte.pdf"));
  ASSERT_EQ(sheets.size(), 3);
  EXPECT_EQ(printed_pdf::wordsOf(sheets.join(QLatin1Char(' '))),
            QStringList({"gamma", "terzo", "alfa", "primo", "beta", "secondo"}));
  EXPECT_TRUE(Printer()->docName().startsWith(QStringLiteral("Quillory, "))) << Printer()->docName().toStdString();

  // One page object as a job of its own.
  Printer()->setOutputFileName(pdf("una.pdf"));
  const PrinterRun one = PrintPageOnPrinter(setup, *aeh::ObjectByRef(doc, refs[1]), PrintPageOptions{});
  EXPECT_EQ(one.Printed, 1);
  EXPECT_EQ(printed_pdf::wordsOfPdf(pdf("una.pdf")), QStringList({"beta", "secondo"}));
}

// A PDF file holds once what is printed into it: the copies asked for are
// printed into it, the whole list over for each copy when collated.
TEST_F(ProgramPrintingTest, ThePdfFileHoldsEveryCopyAskedFor) {
  const std::vector<ObjectRef> refs = addPages({{"Uno", "alfa"}, {"Due", "beta"}});
  TPageSetupDialog setup;
  Printer()->setOutputFileName(pdf("copie.pdf"));
  ASSERT_FALSE(Printer()->supportsMultipleCopies());
  Printer()->setCopyCount(2);
  struct Case {
    bool collate;
    QStringList words;
  };
  for (const Case& c : {Case{true, {"alfa", "beta", "alfa", "beta"}}, Case{false, {"alfa", "alfa", "beta", "beta"}}}) {
    SCOPED_TRACE(c.collate ? "collated" : "not collated");
    Printer()->setCollateCopies(c.collate);
    const PrinterRun run = PrintOnPrinter(setup, doc, refs, PrintPageOptions{}, false);
    EXPECT_EQ(run.Printed, 4);
    EXPECT_EQ(printed_pdf::sheetTexts(pdf("copie.pdf")).size(), 4);
    EXPECT_EQ(printed_pdf::wordsOfPdf(pdf("copie.pdf")), c.words);
  }

  // The page a read-only editor hands over, with its copies too.
  Printer()->setCopyCount(3);
  EXPECT_EQ(PrintPageOnPrinter(setup, *aeh::ObjectByRef(doc, refs[1]), PrintPageOptions{}).Printed, 3);
  EXPECT_EQ(printed_pdf::wordsOfPdf(pdf("copie.pdf")), QStringList({"beta", "beta", "beta"}));
}

TEST_F(ProgramPrintingTest, WithNothingToPrintWithTheAuthorIsToldWhatToDoHere) {
  const std::vector<ObjectRef> refs = addPages({{"Uno", "alfa"}});
  TPageSetupDialog setup;
  // No printer on this machine and no file named.
  Printer()->setOutputFileName(QString());
  if (CanPrint(*Printer())) GTEST_SKIP() << "this machine has a printer";
  const PrinterRun none = PrintOnPrinter(setup, doc, refs, PrintPageOptions{}, true);
  EXPECT_EQ(none.Printed, 0);
  EXPECT_EQ(none.PrinterError, NoPrinterText());
  EXPECT_TRUE(NoPrinterText().contains(QStringLiteral("Stampa su file (PDF)")));
  EXPECT_FALSE(NoPrinterText().contains(QStringLiteral("Pannello di Controllo")));
  EXPECT_EQ(PrintPageOnPrinter(setup, *aeh::ObjectByRef(doc, refs[0]), PrintPageOptions{}).PrinterError,
            NoPrinterText());

  // A file that cannot be written is named.
  const QString unwritable = folder.filePath(QStringLiteral("manca/stampa.pdf"));
  Printer()->setOutputFileName(unwritable);
  const PrinterRun failed = PrintOnPrinter(setup, doc, refs, PrintPageOptions{}, true);
  EXPECT_EQ(failed.Printed, 0);
  EXPECT_TRUE(failed.PrinterError.contains(unwritable)) << failed.PrinterError.toStdString();
}

// The print that was in the file stays whole until a new one is done: a
// print stopped half-way leaves it as it was, with no file of its own left
// beside it; a print that ends replaces it.
TEST_F(ProgramPrintingTest, AFailedPrintLeavesTheFileThatWasThereWhole) {
  const std::vector<ObjectRef> refs = addPages({{"Uno", "alfa"}, {"Due", "beta"}});
  TPageSetupDialog setup;
  Printer()->setOutputFileName(pdf("vecchia.pdf"));
  ASSERT_EQ(PrintOnPrinter(setup, doc, {refs[1]}, PrintPageOptions{}, true).Printed, 1);
  const QStringList before = printed_pdf::wordsOfPdf(pdf("vecchia.pdf"));
  ASSERT_EQ(before, QStringList({"beta"}));

  const auto stopAfterOne = [](int done, int) { return done < 1; };
  const PrinterRun stopped = PrintOnPrinter(setup, doc, refs, PrintPageOptions{}, true, stopAfterOne);
  EXPECT_EQ(stopped.Printed, 0);
  EXPECT_TRUE(stopped.PrinterError.isEmpty()) << stopped.PrinterError.toStdString();
  EXPECT_EQ(printed_pdf::wordsOfPdf(pdf("vecchia.pdf")), before);
  EXPECT_EQ(Printer()->outputFileName(), pdf("vecchia.pdf"));
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"vecchia.pdf"}));

  EXPECT_EQ(PrintOnPrinter(setup, doc, refs, PrintPageOptions{}, true).Printed, 2);
  EXPECT_EQ(printed_pdf::wordsOfPdf(pdf("vecchia.pdf")), QStringList({"alfa", "beta"}));
  EXPECT_EQ(PrintPageOnPrinter(setup, *aeh::ObjectByRef(doc, refs[1]), PrintPageOptions{}).Printed, 1);
  EXPECT_EQ(printed_pdf::wordsOfPdf(pdf("vecchia.pdf")), QStringList({"beta"}));
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"vecchia.pdf"}));
}

// "sfondo" paints the page's background over the whole sheet: a PDF has no
// strip at its edges that cannot be printed on, though the printer keeps the
// page layout's margins of 10 points there.
TEST_F(ProgramPrintingTest, ThePageBackgroundCoversTheWholeSheetOfAPdf) {
  TAEHoggetto* page = addPage(doc, "<Z S0 >alfa");
  page->Record().setI32(rec::page::BackgroundColor, 0xFF0000);  // blue
  TPageSetupDialog setup;
  Printer()->setOutputFileName(pdf("sfondo.pdf"));
  Printer()->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Point);
  PrintPageOptions options;
  options.PrintBackground = true;
  ASSERT_EQ(PrintOnPrinter(setup, doc, {page->GetRef()}, options, true).Printed, 1);
  const QImage sheet = printed_pdf::renderSheet(pdf("sfondo.pdf"), 1, 72, folder.path());
  ASSERT_FALSE(sheet.isNull());
  const QPoint corners[] = {{1, 1}, {sheet.width() - 2, 1}, {1, sheet.height() - 2},
                            {sheet.width() - 2, sheet.height() - 2}};
  for (const QPoint& at : corners) EXPECT_EQ(sheet.pixelColor(at), QColor(Qt::blue)) << at.x() << "," << at.y();
}

// A page its password keeps closed prints nothing, and the author is told
// why, as whenever such a page is read; the pages around it print.
TEST_F(ProgramPrintingTest, APageClosedByAPasswordSaysWhyItDoesNotPrint) {
  const std::vector<ObjectRef> refs = addPages({{"Aperta", "alfa"}, {"Chiusa", "beta"}, {"Altra", "gamma"}});
  aeh::ObjectByRef(doc, refs[1])->Record().setU8(rec::page::Password, 3);
  TPageSetupDialog setup;
  Printer()->setOutputFileName(pdf("chiusa.pdf"));
  testing_support::MessageScript messages;
  const PrinterRun run = PrintOnPrinter(setup, doc, refs, PrintPageOptions{}, true);
  EXPECT_EQ(run.Printed, 2);
  EXPECT_EQ(printed_pdf::wordsOfPdf(pdf("chiusa.pdf")), QStringList({"alfa", "gamma"}));
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Non posso leggere! Per favore disabilita le password nel file!"));

  // Printed alone, from a link or a read-only editor, likewise.
  messages.clear();
  EXPECT_EQ(PrintPageOnPrinter(setup, *aeh::ObjectByRef(doc, refs[1]), PrintPageOptions{}).Printed, 0);
  EXPECT_EQ(messages.boxes().size(), 1u);
}
