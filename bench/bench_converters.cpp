// The converters on the 1,000-page test hypertext: all pages exported into
// one RTF file and into one text file, and the clipboard copy of a
// 100,000-character selection as RTF.
//
//   cmake --build build/test --target bench_converters && build/test/bench/bench_converters
//
// Targets: at least 2,000 pages/s for each export, single-threaded
// ("pages_per_s"), with a peak memory under twice the text exported
// ("peak_MB" beside "text_MB", measured in a child process that runs one
// export); the clipboard copy under 20 ms.

#include "bench_page_text.h"
#include "bench_support.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "document/document_access.h"
#include "editor/table_layout.h"

#include "process_status.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int PageCount = 1000;

// The hypertext: 1,000 pages of 20 formatted paragraphs with links, a table
// on every tenth page.
struct Hypertext {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  std::vector<int> pages;
  qint64 textBytes = 0;

  Hypertext() {
    platform::setMessageResponder([](const platform::MessageBoxRequest& r) { return platform::cautiousAnswer(r.buttons); });
    benchsupport::arialStyleZero(doc);
    for (int i = 0; i < 4; ++i) benchsupport::addPage(doc, "<Z S0 >target");
    TAEHoggetto* table = benchsupport::addObject(doc, TOggettiHel::tabellaHtml);
    table->Record().setU8(rec::table::Rows, 2);
    table->Record().setU8(rec::table::Columns, 2);
    WriteTableColumns(table->Record(), {{ColumnKind::Percent, 50}, {ColumnKind::Percent, 50}});
    const QByteArray tableText = QByteArray::fromStdString(benchsupport::marker(table->GetRef())) +
                                 "<Z S0 >uno<T><Z S0 >due<T><Z S0 >tre<T><Z S0 >quattro<T>";
    for (int p = 0; p < PageCount; ++p) {
      QByteArray text = benchpage::markupOf(benchpage::makePage(20, 100, static_cast<quint32>(p + 1)));
      text.chop(1);
      if (p % 10 == 0) text += "<Z S0 >" + tableText + "<Z S0 >dopo";
      textBytes += text.size();
      pages.push_back(benchsupport::addPage(doc, text)->Index());
    }
  }
};

Hypertext& hypertext() {
  static Hypertext h;
  return h;
}

using benchsupport::statusKb;

// What one export adds to the memory of a process at its peak, in MB.
template <class Converter>
double exportPeakMb(const QString& file) {
  return benchsupport::growthInChild([&] {
           Converter converter;
           converter.LinkedAEHset = &hypertext().doc;
           converter.ExportFileName = file;
           converter.ExportPages(hypertext().pages);
         })
      .PeakMb;
}

template <class Converter>
void exportAll(benchmark::State& state, const char* name) {
  Hypertext& h = hypertext();
  QTemporaryDir dir;
  const QString file = dir.filePath(QString::fromLatin1(name));
  Converter converter;
  converter.LinkedAEHset = &h.doc;
  converter.ExportFileName = file;
  for (auto _ : state) {
    if (!converter.ExportPages(h.pages)) state.SkipWithError("export failed");
  }
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * PageCount, benchmark::Counter::kIsRate);
  state.counters["output_MB"] = static_cast<double>(QFileInfo(file).size()) / (1024.0 * 1024.0);
  state.counters["text_MB"] = static_cast<double>(h.textBytes) / (1024.0 * 1024.0);
  state.counters["peak_MB"] = exportPeakMb<Converter>(dir.filePath(QStringLiteral("peak.out")));
}

void BM_ExportRtfOneFile(benchmark::State& state) { exportAll<TAEHtortf>(state, "all.rtf"); }
void BM_ExportTextOneFile(benchmark::State& state) { exportAll<TAEHtoTxt>(state, "all.txt"); }

// A selection of 100,000 characters (1,000 paragraphs of 100) copied as RTF.
void BM_ClipboardCopyRtf(benchmark::State& state) {
  Hypertext& h = hypertext();
  QByteArray markup = benchpage::markupOf(benchpage::page());
  for (auto _ : state) {
    TAEHtortf converter;
    converter.LinkedAEHset = &h.doc;
    QBuffer in(&markup);
    in.open(QIODevice::ReadOnly);
    QByteArray rtf;
    QBuffer out(&rtf);
    out.open(QIODevice::WriteOnly);
    converter.CopyOperation(in, out);
    benchmark::DoNotOptimize(rtf.size());
  }
}

BENCHMARK(BM_ExportRtfOneFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportTextOneFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClipboardCopyRtf)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
