// Reading back the 1,000 pages of a test hypertext exported by this program:
// each exported page file read by the HTML reader into a document (the import
// driver's reading, without making pages).
//
//   cmake --build build/test --target bench_html_import && build/test/bench/bench_html_import
//
//   - BM_ReadExportedPages: the target is at least 1,000 pages/s
//     single-threaded ("pages_per_s");
//   - "peak_MB": what reading all the pages adds to the memory of a process
//     (run in a child process): bounded by the largest page and what the
//     pages register (links, tables), never by the pages read before.

#include "converters/html_export.h"
#include "converters/html_reader.h"
#include "document/document_container.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "platform/message_box.h"

#include "process_status.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int PageCount = 1000;

struct Exported {
  QTemporaryDir dir;
  std::vector<QString> files;

  Exported() {
    platform::setMessageResponder([](const platform::MessageBoxRequest& r) { return platform::cautiousAnswer(r.buttons); });
    TAEHset doc;
    doc.SetExpPrefix("sito");
    const QByteArray paragraph =
        "<Z S0 >Testo di prova con <Y y1 >parole in neretto<Y y0 > e altre <Y y2 >parole<Y y0 > ancora ";
    std::vector<int> indices;
    for (int p = 0; p < PageCount; ++p) {
      auto page = std::make_unique<TAEHtesto>();
      page->SetKind(TOggettiHel::testoHtml);
      page->SetDocument(&doc);
      page->Clear();
      page->InitDefaults();
      page->SetName("Pagina " + std::to_string(p));
      QByteArray text;
      for (int i = 0; i < 20; ++i) text += paragraph;
      page->SetContent(text + QByteArray(1, '\0'));
      page->Record().setI32(rec::page::HeaderPage, -1);
      page->Record().setI32(rec::page::FooterPage, -1);
      indices.push_back(TAEHoggetto::RegisterInSet(std::move(page))->Index());
    }
    TAEHtoHtml converter;
    converter.LinkedAEHset = &doc;
    converter.SetExportPath(dir.path());
    converter.ExportPages(indices);
    for (const int index : indices) {
      const std::string name =
          converter.GetObjectFileName(doc.ObjectAt(KindOrdinal(TOggettiHel::testoHtml), index), HtmlNameMode::Site);
      files.push_back(dir.path() + "/" + QString::fromStdString(name));
    }
  }
};

Exported& exported() {
  static Exported e;
  return e;
}

// Reads every page once; the number of pages read.
int readAll(TAEHset& doc) {
  int read = 0;
  for (const QString& file : exported().files) {
    const HtmlReadResult r = ReadHtmlFile(doc, file, {});
    if (r.Completed && !r.Markup.empty()) ++read;
    benchmark::DoNotOptimize(r.Markup.data());
  }
  return read;
}

double readPeakMb() {
  malloc_trim(0);
  int channel[2];
  if (pipe(channel) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const long before = benchsupport::statusKb("VmRSS");
    {
      TAEHset doc;
      readAll(doc);
      const long grown = benchsupport::statusKb("VmHWM") - before;
      (void)!write(channel[1], &grown, sizeof grown);
    }
    _exit(0);
  }
  close(channel[1]);
  long grown = -1;
  if (child < 0 || read(channel[0], &grown, sizeof grown) != sizeof grown) grown = -1;
  close(channel[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return static_cast<double>(grown) / 1024.0;
}

void BM_ReadExportedPages(benchmark::State& state) {
  Exported& e = exported();
  if (e.files.size() != PageCount) state.SkipWithError("export failed");
  for (auto _ : state) {
    TAEHset doc;
    if (readAll(doc) != PageCount) state.SkipWithError("a page was not read");
  }
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * PageCount, benchmark::Counter::kIsRate);
  state.counters["peak_MB"] = readPeakMb();
}

BENCHMARK(BM_ReadExportedPages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
