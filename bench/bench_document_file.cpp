// Saving and loading a large hypertext, beside copying the same file with cp.
//
//   cmake -S . -B build/bench -G Ninja -DQUILLORY_BENCH=ON -DQUILLORY_BUILD_TESTS=OFF
//   cmake --build build/bench && build/bench/bench/bench_document_file
//
// The document: 1,000 pages of formatted text and about 50 MB of carried files
// and pictures. Loading reads the records and page texts; carried files and
// pictures stay in the file until they are needed.

#include "document/aeh_set.h"
#include "document/aeh_testo.h"
#include "platform/message_box.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct Corpus {
  QTemporaryDir dir;
  std::unique_ptr<TAEHset> doc;
  QString saved;

  Corpus() {
    platform::setMessageResponder([](const platform::MessageBoxRequest& r) { return platform::cautiousAnswer(r.buttons); });
    doc = std::make_unique<TAEHset>();
    doc->MaxCacheImg = 0;
    QByteArray paragraph = "<Z S0 >Testo di prova con <$00000001>un collegamento<$ffffffff> e parole ";
    for (int p = 0; p < 1000; ++p) {
      auto* page = new TAEHtesto;
      page->SetKind(TOggettiHel::testoHtml);
      page->SetDocument(doc.get());
      page->Clear();
      page->InitDefaults();
      page->SetName("Pagina " + std::to_string(p));
      QByteArray text;
      for (int i = 0; i < 20; ++i) text += paragraph;
      page->SetContent(text + QByteArray(1, '\0'));
      page->RegisterInSet(-1);
    }
    // 50 carried files of 1 MB each.
    auto* random = QRandomGenerator::global();
    for (int f = 0; f < 50; ++f) {
      QByteArray bytes(1 << 20, '\0');
      random->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
      const QString name = dir.filePath(QStringLiteral("dati%1.bin").arg(f));
      QFile out(name);
      out.open(QIODevice::WriteOnly);
      out.write(bytes);
      out.close();
      doc->AddFileObject(name);
    }
    saved = dir.filePath("grande.aeh");
    doc->SaveToFile(saved);
  }
};

Corpus& corpus() {
  static Corpus c;
  return c;
}

void BM_Save(benchmark::State& state) {
  Corpus& c = corpus();
  const QString target = c.dir.filePath("copia.aeh");
  for (auto _ : state) {
    if (!c.doc->SaveToFile(target, 2, 1)) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() * QFile(c.saved).size());
}

void BM_Load(benchmark::State& state) {
  Corpus& c = corpus();
  for (auto _ : state) {
    TAEHset doc;
    if (!doc.LoadFromFile(c.saved)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(doc.KindCount(0));
  }
  state.SetBytesProcessed(state.iterations() * QFile(c.saved).size());
}

void BM_CopyWithCp(benchmark::State& state) {
  Corpus& c = corpus();
  const QString target = c.dir.filePath("cp.aeh");
  for (auto _ : state) {
    if (QProcess::execute(QStringLiteral("cp"), {c.saved, target}) != 0) state.SkipWithError("cp failed");
  }
  state.SetBytesProcessed(state.iterations() * QFile(c.saved).size());
}

BENCHMARK(BM_CopyWithCp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
