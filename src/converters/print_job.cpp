/*
 * Runs a print job: one painter, opened on the device at the job's first page, is shared by the
 * pages that follow until the job ends. Starting a job also settles the title and the sheet
 * geometry that the printed tree reads back through the getters. Each page is laid out and painted
 * by a TAEHpageP of its own, which calls back for new sheets, errors and the record of sheets
 * used. Printing a list turns references and copies into one flat run of such pages.
 */
#include "converters/print_job.h"

#include "converters/print_page.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "editor/text_measurer.h"
#include "platform/code_page.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <unordered_set>

// An open painter is what marks the job as open. The geometry is zero until a first job starts;
// the sheet count, page records and geometry outlive the painter, so they can still be read after
// the job ends.
struct PrintJob::State {
  State(QPagedPaintDevice& d, const PrintPageSetup& s) : device(d), setup(s) {}
  QPagedPaintDevice& device;
  PrintPageSetup setup;
  std::unique_ptr<QPainter> painter;
  std::unique_ptr<TextMeasurer> measurer;
  double factorX = 0, factorY = 0;
  int printableWidth = 0, printableHeight = 0;
  QPoint origin;
  QRect sheetArea;
  int sheets = 0;
  int copies = 1;
  bool collate = true;
  std::vector<PrintedPage> printed;
  QString error;
};

namespace {

// Pixels per hundredth of a millimetre at a resolution in dots per inch.
double perHundredth(int dpi) { return dpi / 2540.0; }

} // namespace

// Works in sheet pixels first, then shifts to the device's origin. With a factor of 0.1, a margin
// of 1000 is 100 pixels: if the device leaves 40 unprinted, the origin is at 60; if it leaves 120,
// the margin becomes 120 and the origin 0.
PrintMarginArea MarginAreaOf(const QPagedPaintDevice& device, const PrintPageSetup& s) {
  const double factorX = s.FactorX > 0 ? s.FactorX : perHundredth(device.logicalDpiX());
  const double factorY = s.FactorY > 0 ? s.FactorY : perHundredth(device.logicalDpiY());
  const QPageLayout layout = device.pageLayout();
  const QRect sheet = layout.fullRectPixels(device.logicalDpiX());
  const QRect printable = layout.paintRectPixels(device.logicalDpiX());
  const int unprintedLeft = printable.left() - sheet.left();
  const int unprintedTop = printable.top() - sheet.top();
  // The right and bottom strips are what remains of the sheet after the near strip and the
  // device's own paint size, never below zero.
  const int unprintedRight = std::max(0, sheet.width() - unprintedLeft - device.width());
  const int unprintedBottom = std::max(0, sheet.height() - unprintedTop - device.height());
  const auto pixels = [](int hundredths, double factor) { return static_cast<int>(std::lround(hundredths * factor)); };
  const int left = std::max(pixels(s.MarginLeft, factorX), unprintedLeft);
  const int top = std::max(pixels(s.MarginTop, factorY), unprintedTop);
  const int right = std::max(pixels(s.MarginRight, factorX), unprintedRight);
  const int bottom = std::max(pixels(s.MarginBottom, factorY), unprintedBottom);
  PrintMarginArea area;
  area.Origin = QPoint(left - unprintedLeft, top - unprintedTop);
  // Margins that together exceed the sheet still leave one pixel, so the size stays positive.
  area.Width = std::max(1, sheet.width() - left - right);
  area.Height = std::max(1, sheet.height() - top - bottom);
  area.Sheet = QRect(-unprintedLeft, -unprintedTop, sheet.width(), sheet.height());
  return area;
}

PrintJob::PrintJob(QPagedPaintDevice& device, const PrintPageSetup& setup)
    : d_(std::make_unique<State>(device, setup)) {
  // Settled at construction, so PrintScaleX and PrintScaleY work before a job opens, unlike the
  // printable size.
  d_->factorX = setup.FactorX > 0 ? setup.FactorX : perHundredth(device.logicalDpiX());
  d_->factorY = setup.FactorY > 0 ? setup.FactorY : perHundredth(device.logicalDpiY());
}

PrintJob::~PrintJob() { EndJob(); }

// Only PrintPages reads these; PrintPage prints its page once whatever is set.
void PrintJob::SetCopies(int copies, bool collate) {
  d_->copies = std::max(1, copies);
  d_->collate = collate;
}

int PrintJob::Copies() const { return d_->copies; }

void PrintJob::SetMeasurer(std::unique_ptr<TextMeasurer> measurer) { d_->measurer = std::move(measurer); }

// Qt's measurer is made on first use and kept. Setting another destroys the current one, so a
// reference obtained earlier must not be held across SetMeasurer.
TextMeasurer& PrintJob::Measurer() {
  if (!d_->measurer) d_->measurer = MakeQtTextMeasurer();
  return *d_->measurer;
}

QPagedPaintDevice& PrintJob::Device() const { return d_->device; }
QPainter* PrintJob::Painter() const { return d_->painter.get(); }
const PrintPageSetup& PrintJob::Setup() const { return d_->setup; }
double PrintJob::PrintFactorX() const { return d_->factorX; }
double PrintJob::PrintFactorY() const { return d_->factorY; }
int PrintJob::PrintableWidth() const { return d_->printableWidth; }
int PrintJob::PrintableHeight() const { return d_->printableHeight; }
QPoint PrintJob::SheetOrigin() const { return d_->origin; }
QRect PrintJob::SheetArea() const { return d_->sheetArea; }
int PrintJob::PrintMaxPictureWidth() const { return d_->printableWidth; }
bool PrintJob::JobOpen() const { return d_->painter != nullptr; }
int PrintJob::SheetCount() const { return d_->sheets; }
const std::vector<PrintedPage>& PrintJob::PrintedPages() const { return d_->printed; }
const QString& PrintJob::Error() const { return d_->error; }

// Screen pixels are 1/96 inch: to millimetres, hundredths, then the factor.
int PrintJob::PrintScaleX(int pixels) const {
  // At 300 dots per inch the default factor is 300 / 2540, so 96 pixels become 25.4 mm, 2540
  // hundredths and then 300 device pixels.
  return static_cast<int>(std::lround(pixels * 25.4 / 96.0 * 100.0 * d_->factorX));
}

int PrintJob::PrintScaleY(int pixels) const {
  return static_cast<int>(std::lround(pixels * 25.4 / 96.0 * 100.0 * d_->factorY));
}

void PrintJob::NewSheet() {
  if (!d_->painter) return;
  d_->device.newPage();
  ++d_->sheets;
}

// Harmless when no job is open, so the destructor, a new start and PrintPages can all call it
// without checking.
void PrintJob::EndJob() {
  if (!d_->painter) return;
  d_->painter->end();
  d_->painter.reset();
}

namespace {

// The job's title: the program, the document's file name and the first page.
QString jobTitle(const TAEHoggetto& page) {
  const TAEHset* document = page.Document();
  const QString file = document ? aeh::AEHFileName(*document) : QString();
  // Without a slash lastIndexOf gives -1, and the whole name is kept.
  const QString base = file.mid(file.lastIndexOf(QLatin1Char('/')) + 1);
  return QStringLiteral("Quillory, ") + base + QStringLiteral(" from pag: ") + platform::toUnicode(page.GetName(), document ? aeh::TextCodePage(*document) : platform::DefaultCodePage);
}

} // namespace

bool PrintJob::PrintPage(TAEHoggetto* page, const PrintPageOptions& options, bool startJob, bool endJob) {
  d_->error.clear();
  if (!page) {
    d_->error = QStringLiteral("Invalid use of TAEHpageP.Riempi");
    return false;
  }
  if (startJob) {
    EndJob();
    const QString title = jobTitle(*page);
    if (auto* pdf = dynamic_cast<QPdfWriter*>(&d_->device)) pdf->setTitle(title);
    if (OnJobTitle) OnJobTitle(title);
    const PrintMarginArea area = MarginAreaOf(d_->device, d_->setup);
    d_->origin = area.Origin;
    d_->sheetArea = area.Sheet;
    d_->printableWidth = area.Width;
    d_->printableHeight = area.Height;
    auto painter = std::make_unique<QPainter>();
    // The painter stays local until it has begun, so a failure leaves the job closed, with the
    // earlier job's sheet count and page records untouched.
    if (!painter->begin(&d_->device)) {
      d_->error = QStringLiteral("La stampante non può stampare.");
      return false;
    }
    d_->painter = std::move(painter);
    // Beginning to paint already provides the first sheet, so the count starts at 1. The records
    // must be empty here: Riempi takes a new sheet only when a page was printed before.
    d_->sheets = 1;
    d_->printed.clear();
  }
  if (!d_->painter) {
    d_->error = QStringLiteral("Invalid use of TAEHpageP.Riempi");
    return false;
  }
  // A fresh printed page each time; its destructor releases what printing made.
  TAEHpageP printed;
  printed.SetOptions(options);
  const bool done = printed.Riempi(page, this, false, false);
  if (endJob) EndJob();
  return done;
}

void PrintJob::notePagePrinted(ObjectRef page, int firstSheet) {
  // Both ends count: a page starting on sheet 3 when the count has reached 5 took 3 sheets.
  d_->printed.push_back(PrintedPage{page, firstSheet, d_->sheets - firstSheet + 1});
}

void PrintJob::setError(const QString& error) { d_->error = error; }

int PrintJob::PrintPages(TAEHset& document, const std::vector<ObjectRef>& pages, const PrintPageOptions& options,
                         bool allInOne, const std::function<bool(int, int)>& progress) {
  std::vector<TAEHoggetto*> list;
  std::unordered_set<ObjectRef> seen;
  for (ObjectRef ref : pages) {
    // The kind is tested first, so only page references enter the set.
    if (RefKind(ref) != static_cast<int>(TOggettiHel::testoHtml) || !seen.insert(ref).second) continue;
    if (TAEHoggetto* page = aeh::ObjectByRef(document, ref)) {
      // A page's copies together; collated copies repeat the list below.
      for (int copy = 0; copy < (d_->collate ? 1 : d_->copies); ++copy) list.push_back(page);
    }
  }
  if (d_->collate) {
    // The list is copied first because a vector cannot safely insert its own range. For pages A
    // and B in two copies, collated gives A B A B, otherwise A A B B.
    const std::vector<TAEHoggetto*> once = list;
    for (int copy = 1; copy < d_->copies; ++copy) list.insert(list.end(), once.begin(), once.end());
  }
  const int count = static_cast<int>(list.size());
  int printed = 0;
  for (int i = 0; i < count; ++i) {
    // The count includes copies.
    if (progress && !progress(i, count)) break;
    // In one shared job, if the painter fails to begin on the first page, the later pages fail
    // too, as none of them starts a job.
    const bool start = !allInOne || i == 0;
    const bool end = !allInOne || i == count - 1;
    if (PrintPage(list[static_cast<std::size_t>(i)], options, start, end)) ++printed;
  }
  // Closes a shared job that progress stopped before its last page.
  EndJob();
  return printed;
}
