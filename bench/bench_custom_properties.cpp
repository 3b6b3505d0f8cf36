// Reading the custom properties of a prototype and the values of one of its
// items: linear in the number of properties.
//
//   cmake -S . -B build/bench -G Ninja -DQUILLORY_BENCH=ON -DQUILLORY_BUILD_TESTS=OFF
//   cmake --build build/bench && build/bench/bench/bench_custom_properties
//
//   - BM_LoaderValues: the light reader (TQoPropLoader) takes N definitions,
//     then N values (only the values are timed);
//   - BM_GridDefinitions, BM_GridValues: the same in the property grid in
//     value mode (TQoPropList), the grid's definitions and then its values;
//   - BM_LoaderRepeatedNames: the light reader takes N definitions of one
//     name, then N values of that name (the last one counts for every entry).

#include "bench_support.h"
#include "document/custom_properties.h"
#include "document/widgets/property_grid.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QBuffer>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

// N properties named Proprieta0 .. ProprietaN-1, written in a shuffled order
// (so that the grid's sorted rows are not filled from one end), of kind 1.
std::vector<TProp> properties(int count) {
  std::vector<TProp> props;
  for (int i = 0; i < count; ++i) {
    const int n = static_cast<int>((static_cast<long long>(i) * 7919) % count);
    props.push_back({1, "Proprieta" + std::to_string(n), "valore " + std::to_string(n)});
  }
  return props;
}

void BM_LoaderValues(benchmark::State& state) {
  const std::vector<TProp> props = properties(static_cast<int>(state.range(0)));
  const QByteArray definitions = WritePropDefinitions(props);
  const QByteArray values = WritePropValues(props);
  for (auto _ : state) {
    state.PauseTiming();
    TQoPropLoader loader;
    loader.LoadDefinitions(definitions);
    state.ResumeTiming();
    loader.LoadValues(values);
    benchmark::DoNotOptimize(loader.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LoaderRepeatedNames(benchmark::State& state) {
  std::vector<TProp> props;
  for (int i = 0; i < state.range(0); ++i) props.push_back({1, i % 2 ? "Colore" : "COLORE", "valore " + std::to_string(i)});
  const QByteArray definitions = WritePropDefinitions(props);
  const QByteArray values = WritePropValues(props);
  for (auto _ : state) {
    state.PauseTiming();
    TQoPropLoader loader;
    loader.LoadDefinitions(definitions);
    state.ResumeTiming();
    loader.LoadValues(values);
    benchmark::DoNotOptimize(loader.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void loadInto(TQoPropList& grid, const QByteArray& bytes, bool values) {
  QByteArray copy = bytes;
  QBuffer stream(&copy);
  stream.open(QIODevice::ReadOnly);
  if (values) {
    grid.LoadValues(stream);
  } else {
    grid.LoadDefinitions(stream);
  }
}

void BM_GridDefinitions(benchmark::State& state) {
  const QByteArray definitions = WritePropDefinitions(properties(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    TQoPropList grid;
    grid.SetKind(pgPropEdit);
    loadInto(grid, definitions, false);
    benchmark::DoNotOptimize(grid.RowCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_GridValues(benchmark::State& state) {
  const std::vector<TProp> props = properties(static_cast<int>(state.range(0)));
  const QByteArray definitions = WritePropDefinitions(props);
  const QByteArray values = WritePropValues(props);
  for (auto _ : state) {
    state.PauseTiming();
    auto grid = std::make_unique<TQoPropList>();
    grid->SetKind(pgPropEdit);
    loadInto(*grid, definitions, false);
    state.ResumeTiming();
    loadInto(*grid, values, true);
    benchmark::DoNotOptimize(grid->RowCount());
    state.PauseTiming();
    grid.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_LoaderValues)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoaderRepeatedNames)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GridDefinitions)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GridValues)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return benchsupport::runWidgetBenchmarks(argc, argv); }
