// Slots at scale: registering an object must take constant time, however many
// objects the document holds.
//
//   cmake -S . -B build/bench -G Ninja -DQUILLORY_BENCH=ON -DQUILLORY_BUILD_TESTS=OFF
//   cmake --build build/bench && build/bench/bench/bench_document_model
//
//   - BM_RegisterPages: new pages registered one after the other (each takes
//     the lowest free slot).

#include "document/aeh_set.h"
#include "document/aeh_testo.h"
#include "platform/message_box.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<TAEHoggetto> made(TAEHset& doc, TOggettiHel kind) {
  std::unique_ptr<TAEHoggetto> o(kind == TOggettiHel::testoHtml ? new TAEHtesto : new TAEHoggetto);
  o->SetKind(kind);
  o->SetDocument(&doc);
  o->Clear();
  o->InitDefaults();
  return o;
}

void quiet() {
  platform::setMessageResponder([](const platform::MessageBoxRequest& r) { return platform::cautiousAnswer(r.buttons); });
}

void BM_RegisterPages(benchmark::State& state) {
  quiet();
  const int pages = static_cast<int>(state.range(0));
  for (auto _ : state) {
    TAEHset doc;
    for (int p = 0; p < pages; ++p) made(doc, TOggettiHel::testoHtml).release()->RegisterInSet(-1);
    benchmark::DoNotOptimize(doc.KindCount(0));
  }
  state.SetItemsProcessed(state.iterations() * pages);
}

BENCHMARK(BM_RegisterPages)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
