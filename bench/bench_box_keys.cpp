// Moving the caret by lines through the page of 1,000 paragraphs and 100,000
// characters of bench_page_text.h, laid out 600 pixels wide with the Qt
// measurer: one Down (or Up, on the way back) per step, as the key does, and
// the same with Shift, which grows the selection and repaints what changed.
// Each step must stay under 0.1 ms.
//
//   cmake -S . -B build/bench -G Ninja -DQUILLORY_BENCH=ON -DQUILLORY_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench && build/bench/bench/bench_box_keys

#include "bench_support.h"
#include "bench_page_text.h"
#include "document/document_access.h"
#include "editor/box_text.h"
#include "platform/message_box.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace benchpage;

constexpr int PageWidth = 600;

// A page view that answers like a window of 600 x 800 pixels.
class BenchPage : public BoxHost {
 public:
  int ClientWidth() const override { return PageWidth; }
  int ClientHeight() const override { return 800; }
  int VertPosition() const override { return vert_; }
  void SetVertPosition(int position) override { vert_ = position; }

 private:
  int vert_ = 0;
};

struct LoadedPage {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  BenchPage page;
  std::unique_ptr<TextMeasurer> measurer = MakeQtTextMeasurer();
  std::unique_ptr<BoxText> box;

  LoadedPage() {
    box = std::make_unique<BoxText>(*measurer);
    box->SetDocument(&doc);
    box->SetPage(&page);
    box->SetFocusState(true);
    box->SetBounds(0, 0, PageWidth, 800);
    QByteArray markup = markupOf(benchpage::page());
    QBuffer stream(&markup);
    stream.open(QIODevice::ReadOnly);
    box->LoadParagraphs(0, &stream, nullptr, nullptr, nullptr);
    box->PlaceCaret({0, 0});
  }
};

// Down to the last line, then up to the first, and again.
void walkLines(benchmark::State& state, bool shift) {
  LoadedPage loaded;
  BoxText& box = *loaded.box;
  bool down = true;
  int lines = 0;
  for (auto _ : state) {
    box.MoveByKey(down ? BoxText::MoveKey::Down : BoxText::MoveKey::Up, shift, false);
    const TAEHTextPos& at = box.CaretPos;
    // The move that found no line beyond turns back (with Shift the caret
    // just stays at the text's end or start).
    if (down && at.paragraph == static_cast<int>(box.Paragraphs.size()) - 1 &&
        at.line == static_cast<int>(at.parag->Lines.size()) - 1)
      down = false;
    else if (!down && at.paragraph == 0 && at.line == 0)
      down = true;
    ++lines;
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.SetItemsProcessed(state.iterations());
}

void BM_CaretLineByLine(benchmark::State& state) { walkLines(state, false); }
void BM_SelectionLineByLine(benchmark::State& state) { walkLines(state, true); }

BENCHMARK(BM_CaretLineByLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectionLineByLine)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return benchsupport::runWidgetBenchmarks(argc, argv); }
