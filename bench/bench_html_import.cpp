// Reading back the 1,000 pages of a test hypertext exported by this program,
// each with a bar of links to other pages of the site and a picture:
// each exported page file read by the HTML reader into a document (the import
// driver's reading, without making pages), and the whole import of those
// files as pages of a document through the HTML converter.
//
//   cmake --build build/test --target bench_html_import && build/test/bench/bench_html_import
//
//   - BM_ReadExportedPages: the target is at least 1,000 pages/s
//     single-threaded ("pages_per_s");
//   - BM_ImportExportedPages: TAEHtoHtml::ImportFiles makes the 1,000 pages
//     in a new document: the target is at least 1,000 pages/s
//     single-threaded ("pages_per_s");
//   - "peak_MB": what reading (importing) all the pages adds to the memory of
//     a process (run in a child process): bounded by the largest page and
//     what the pages register (links, tables, and for the import the pages
//     themselves), never by the pages read before. "largest_page_kB" is the
//     size of the largest exported page file, for comparison.

#include "converters/html_export.h"
#include "converters/html_reader.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "platform/message_box.h"

#include "process_status.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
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

  // A site's pages link to one another: each page gets a bar of links to its
  // neighbours, to the first page, to a fragment of a page and to a page
  // through the site's folder of sections, and shows a picture of the site
  // (the same few pictures on every page), as an exported site's pages do.
  void addLinks(const std::vector<std::string>& names) {
    QDir(dir.path()).mkpath(QStringLiteral("sezioni"));
    QDir(dir.path()).mkpath(QStringLiteral("immagini"));
    for (int k = 0; k < 4; ++k) {
      QFile picture(dir.path() + QStringLiteral("/immagini/logo%1.gif").arg(k));
      if (picture.open(QIODevice::WriteOnly)) picture.write(QByteArray("GIF89a\x01\0\x01\0\0\0\0;", 14));
    }
    QFile(files.front()).copy(dir.path() + QStringLiteral("/sezioni/indice.htm"));
    const auto count = static_cast<int>(names.size());
    for (int p = 0; p < count; ++p) {
      std::string bar = "<P>";
      for (int step : {-3, -2, -1, 1, 2, 3, 10, 100}) {
        const std::string& target = names[static_cast<std::size_t>((p + step + count) % count)];
        bar += "<A HREF=\"" + target + "\">" + target + "</A> | ";
      }
      bar += "<A HREF=\"" + names.front() + "#inizio\">Inizio</A> | ";
      bar += "<A HREF=\"sezioni/../sezioni/indice.htm\">Indice</A> | ";
      bar += "<A HREF=\"http://www.example.com/\">Sito</A></P>";
      bar += "<P><IMG SRC=\"immagini/logo" + std::to_string(p % 4) + ".gif\" WIDTH=1 HEIGHT=1></P>";
      QFile page(files[static_cast<std::size_t>(p)]);
      if (!page.open(QIODevice::ReadOnly)) continue;
      QByteArray text = page.readAll();
      page.close();
      qsizetype body = text.lastIndexOf("</BODY>");
      if (body < 0) body = text.lastIndexOf("</body>");
      if (body < 0) body = text.size();
      text.insert(body, QByteArray::fromStdString(bar));
      if (page.open(QIODevice::WriteOnly | QIODevice::Truncate)) page.write(text);
    }
  }

  Exported() {
    platform::setMessageResponder([](const platform::MessageBoxRequest& r) { return platform::cautiousAnswer(r.buttons); });
    aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    aeh::SetExpPrefix(doc, "sito");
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
    std::vector<std::string> names;
    for (const int index : indices) {
      const std::string name =
          converter.GetObjectFileName(aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::testoHtml), index), HtmlNameMode::Site);
      names.push_back(name);
      files.push_back(dir.path() + "/" + QString::fromStdString(name));
    }
    addLinks(names);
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

// Imports every page into the document as a page of its own; the number of
// pages made.
int importAll(TAEHset& doc) {
  TAEHtoHtml converter;
  converter.LinkedAEHset = &doc;
  QStringList files;
  for (const QString& file : exported().files) files.append(file);
  const int before = aeh::KindCount(doc, KindOrdinal(TOggettiHel::testoHtml));
  if (converter.ImportFiles(files, true) < 0) return 0;
  return aeh::KindCount(doc, KindOrdinal(TOggettiHel::testoHtml)) - before;
}

double largestPageKb() {
  qint64 largest = 0;
  for (const QString& file : exported().files) largest = std::max(largest, QFileInfo(file).size());
  return static_cast<double>(largest) / 1024.0;
}

// What the work adds to the memory of a process, in MB: at its peak, and
// still held when it is done (the pages made).
benchsupport::Growth memoryGrowth(const std::function<void(TAEHset&)>& work) {
  return benchsupport::growthInChild([&] {
    // Left alive: what the pages hold is what is measured. The child ends
    // right after.
    TAEHset* doc = aeh::MakeDocument().release();
    aeh::New(*doc);
    work(*doc);
  });
}

void BM_ReadExportedPages(benchmark::State& state) {
  Exported& e = exported();
  if (e.files.size() != PageCount) state.SkipWithError("export failed");
  for (auto _ : state) {
    aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    if (readAll(doc) != PageCount) state.SkipWithError("a page was not read");
  }
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * PageCount, benchmark::Counter::kIsRate);
  state.counters["peak_MB"] = memoryGrowth([](TAEHset& doc) { readAll(doc); }).PeakMb;
}

void BM_ImportExportedPages(benchmark::State& state) {
  Exported& e = exported();
  if (e.files.size() != PageCount) state.SkipWithError("export failed");
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = aeh::MakeDocument();
    aeh::New(*doc);
    state.ResumeTiming();
    if (importAll(*doc) != PageCount) state.SkipWithError("a page was not made");
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * PageCount, benchmark::Counter::kIsRate);
  const benchsupport::Growth growth = memoryGrowth([](TAEHset& doc) { importAll(doc); });
  state.counters["peak_MB"] = growth.PeakMb;
  // What the pages made hold; the rest of the peak is the import's own work.
  state.counters["pages_held_MB"] = growth.HeldMb;
  state.counters["largest_page_kB"] = largestPageKb();
}

BENCHMARK(BM_ReadExportedPages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportExportedPages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
