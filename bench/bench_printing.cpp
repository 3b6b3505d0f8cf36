// Printing the 1,000-page test hypertext (twenty paragraphs of text a page)
// to a PDF file in one job.
//
//   cmake --build build/test --target bench_printing && build/test/bench/bench_printing
//
//   - BM_PrintTextPages: every page laid out, paginated and written: the
//     target is at least 200 pages/s ("pages_per_s");
//   - "peak_MB": what printing all 1,000 pages adds to the memory of a
//     process at its peak (run in a child process), next to "peak_MB_100"
//     for the first 100 pages: a page's text and printables go when the page
//     is printed, so the two stay close (bounded by one page).

#include "converters/print_job.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "platform/message_box.h"

#include "process_status.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int PageCount = 1000;

struct Corpus {
  QTemporaryDir dir;
  aeh::DocumentHandle doc;
  std::vector<ObjectRef> pages;

  Corpus() {
    platform::setMessageResponder([](const platform::MessageBoxRequest& r) { return platform::cautiousAnswer(r.buttons); });
    aeh::DocumentHandle madeHandle = aeh::MakeDocument();
    TAEHset& made = *madeHandle;
    const QByteArray paragraph = "<Z S0 >Testo di prova con <Y y1 >parole in neretto<Y y0 > e altre parole ";
    for (int p = 0; p < PageCount; ++p) {
      auto page = std::make_unique<TAEHtesto>();
      page->SetKind(TOggettiHel::testoHtml);
      page->SetDocument(&made);
      page->Clear();
      page->InitDefaults();
      page->SetName("Pagina " + std::to_string(p));
      QByteArray text;
      for (int i = 0; i < 20; ++i) text += paragraph;
      page->SetContent(text + QByteArray(1, '\0'));
      TAEHoggetto::RegisterInSet(std::move(page));
    }
    const QString file = dir.filePath(QStringLiteral("stampa.aeh"));
    aeh::SaveToFile(made, file, 2, 1);
    doc = aeh::MakeDocument();
    aeh::LoadFromFile(*doc, file);
    for (int i = 0; i < aeh::KindCount(*doc, KindOrdinal(TOggettiHel::testoHtml)); ++i)
      pages.push_back(aeh::ObjectAt(*doc, KindOrdinal(TOggettiHel::testoHtml), i)->GetRef());
  }
};

Corpus& corpus() {
  static Corpus c;
  return c;
}

int printPages(const std::vector<ObjectRef>& pages, const QString& file) {
  QPdfWriter writer(file);
  writer.setResolution(600);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
  PrintJob job(writer, PrintPageSetup{});
  return job.PrintPages(*corpus().doc, pages, PrintPageOptions{}, true);
}

// What printing the first `count` pages adds to the memory of a process at
// its peak, in MB.
double printPeakMb(int count, const QString& file) {
  const std::vector<ObjectRef> pages(corpus().pages.begin(), corpus().pages.begin() + count);
  printPages({corpus().pages.front()}, file);  // fonts and caches once
  return benchsupport::growthInChild([&] { printPages(pages, file); }).PeakMb;
}

void BM_PrintTextPages(benchmark::State& state) {
  Corpus& c = corpus();
  QTemporaryDir out;
  const QString file = out.filePath(QStringLiteral("stampa.pdf"));
  for (auto _ : state) {
    if (printPages(c.pages, file) != PageCount) state.SkipWithError("printing failed");
  }
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * PageCount, benchmark::Counter::kIsRate);
  state.counters["peak_MB_100"] = printPeakMb(100, file);
  state.counters["peak_MB"] = printPeakMb(PageCount, file);
}

BENCHMARK(BM_PrintTextPages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
