// The RTF import of a 1,000-page RTF file written by this program: the pages
// of the test hypertext (20 formatted paragraphs with links, a table on every
// tenth page) exported into one file, then imported with a page at every
// section break, as the import dialog does.
//
//   cmake --build build/test --target bench_rtf_import && build/test/bench/bench_rtf_import
//
// Target: at least 1,000 pages/s single-threaded ("pages_per_s").

#include "bench_page_text.h"
#include "bench_support.h"
#include "converters/rtf_writer.h"
#include "document/document_access.h"
#include "editor/table_layout.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int PageCount = 1000;

// The RTF file of the 1,000 pages.
struct ExportedFile {
  QTemporaryDir dir;
  QString file;

  ExportedFile() {
    platform::setMessageResponder([](const platform::MessageBoxRequest& r) { return platform::cautiousAnswer(r.buttons); });
    aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    benchsupport::arialStyleZero(doc);
    TAEHoggetto* table = benchsupport::addObject(doc, TOggettiHel::tabellaHtml);
    table->Record().setU8(rec::table::Rows, 2);
    table->Record().setU8(rec::table::Columns, 2);
    WriteTableColumns(table->Record(), {{ColumnKind::Percent, 50}, {ColumnKind::Percent, 50}});
    const QByteArray tableText = QByteArray::fromStdString(benchsupport::marker(table->GetRef())) +
                                 "<Z S0 >uno<T><Z S0 >due<T><Z S0 >tre<T><Z S0 >quattro<T>";
    std::vector<int> pages;
    for (int p = 0; p < PageCount; ++p) {
      QByteArray text = benchpage::markupOf(benchpage::makePage(20, 100, static_cast<quint32>(p + 1)));
      text.chop(1);
      if (p % 10 == 0) text += "<Z S0 >" + tableText + "<Z S0 >dopo";
      pages.push_back(benchsupport::addPage(doc, text)->Index());
    }
    TAEHtortf writer;
    writer.LinkedAEHset = &doc;
    file = dir.filePath(QStringLiteral("pages.rtf"));
    writer.ExportFileName = file;
    writer.ExportPages(pages);
  }
};

const ExportedFile& exported() {
  static const ExportedFile file;
  return file;
}

void BM_ImportRtfPages(benchmark::State& state) {
  const ExportedFile& source = exported();
  int made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = aeh::MakeDocument();
    benchsupport::arialStyleZero(*doc);
    TAEHtortf reader;
    reader.LinkedAEHset = doc.get();
    reader.FParagraphsPerPage = 60;
    reader.FKeepIndexPage = true;
    state.ResumeTiming();
    reader.ImportFiles({source.file}, true);
    state.PauseTiming();
    made = aeh::KindCount(*doc, KindOrdinal(TOggettiHel::testoHtml));
    doc.reset();
    state.ResumeTiming();
  }
  if (made < PageCount) state.SkipWithError("fewer pages than the file holds");
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * PageCount, benchmark::Counter::kIsRate);
  state.counters["file_MB"] = static_cast<double>(QFileInfo(source.file).size()) / (1024.0 * 1024.0);
  state.counters["pages_made"] = made;
}

BENCHMARK(BM_ImportRtfPages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
