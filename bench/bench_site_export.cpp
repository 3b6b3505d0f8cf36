// The HTML site export of the 1,000-page test hypertext with about 50 MB of
// pictures, loaded from its file so that the pictures stay there until they
// are copied.
//
//   cmake --build build/test --target bench_site_export && build/test/bench/bench_site_export
//
//   - BM_SitePages: every page written (passes 1 and 2, no copies): the
//     target is at least 2,000 pages/s single-threaded ("pages_per_s");
//   - BM_SitePagesOriginalNames: the same with the pictures under their own
//     names, each name checked against the others for a clash;
//   - BM_SiteWithMedia: the whole export of the chosen pages, the 50 MB of
//     pictures copied in pieces ("media_MB_per_s", at the disk's speed);
//     "peak_MB" is what one export adds to the memory of a process (run in a
//     child process): bounded by the largest page and the copy's pieces,
//     never by the site.

#include "converters/html_export.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "platform/message_box.h"

#include "process_status.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int PageCount = 1000;
constexpr int PictureCount = 50;

struct Corpus {
  QTemporaryDir dir;
  aeh::DocumentHandle doc;
  std::vector<int> pages;

  Corpus() {
    platform::setMessageResponder([](const platform::MessageBoxRequest& r) { return platform::cautiousAnswer(r.buttons); });
    aeh::DocumentHandle madeHandle = aeh::MakeDocument();
    TAEHset& made = *madeHandle;
    aeh::SetExpPrefix(made, "sito");
    // 50 pictures of 1 MB, each the background of 20 pages.
    std::vector<int> pictures;
    auto* random = QRandomGenerator::global();
    for (int f = 0; f < PictureCount; ++f) {
      auto picture = std::make_unique<TAEHoggetto>();
      picture->SetKind(TOggettiHel::immagine);
      picture->SetDocument(&made);
      picture->Clear();
      picture->InitDefaults();
      QByteArray bytes(1 << 20, '\0');
      random->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
      bytes.replace(0, 6, "GIF89a");
      picture->SetContent(bytes);
      picture->Record().setI32(rec::picture::DataSize, static_cast<std::int32_t>(bytes.size()));
      picture->Record().setStr(rec::picture::FileName, rec::picture::FileNameCapacity,
                               "sfondo" + std::to_string(f) + ".gif");
      pictures.push_back(TAEHoggetto::RegisterInSet(std::move(picture))->Index());
    }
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
      page->Record().setI32(rec::page::BackgroundPicture, pictures[static_cast<std::size_t>(p % PictureCount)]);
      TAEHoggetto::RegisterInSet(std::move(page));
    }
    const QString file = dir.filePath(QStringLiteral("sito.aeh"));
    aeh::SaveToFile(made, file, 2, 1);
    doc = aeh::MakeDocument();
    aeh::LoadFromFile(*doc, file);
    for (int i = 0; i < aeh::KindCount(*doc, KindOrdinal(TOggettiHel::testoHtml)); ++i) pages.push_back(i);
  }
};

Corpus& corpus() {
  static Corpus c;
  return c;
}

using benchsupport::statusKb;

// What one whole export adds to the memory of a process at its peak, in MB.
double exportPeakMb(const QString& folder) {
  return benchsupport::growthInChild([&] {
           TAEHtoHtml converter;
           converter.LinkedAEHset = corpus().doc.get();
           converter.SetExportPath(folder);
           converter.ExportPages(corpus().pages);
         })
      .PeakMb;
}

void BM_SitePages(benchmark::State& state) {
  Corpus& c = corpus();
  QTemporaryDir out;
  TAEHtoHtml converter;
  converter.LinkedAEHset = c.doc.get();
  converter.SetExportPath(out.path());
  converter.ExpOrigName = state.range(0) != 0;
  for (auto _ : state) {
    std::vector<ObjectRef> media;
    if (!converter.ExportAllPages(media)) state.SkipWithError("export failed");
  }
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * PageCount, benchmark::Counter::kIsRate);
}

void BM_SiteWithMedia(benchmark::State& state) {
  Corpus& c = corpus();
  QTemporaryDir out;
  TAEHtoHtml converter;
  converter.LinkedAEHset = c.doc.get();
  converter.SetExportPath(out.path());
  for (auto _ : state) {
    if (!converter.ExportPages(c.pages)) state.SkipWithError("export failed");
  }
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * PageCount, benchmark::Counter::kIsRate);
  state.counters["media_MB_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * PictureCount, benchmark::Counter::kIsRate);
  QTemporaryDir peak;
  state.counters["peak_MB"] = exportPeakMb(peak.path());
}

BENCHMARK(BM_SitePages)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SitePages)->Name("BM_SitePagesOriginalNames")->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SiteWithMedia)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
