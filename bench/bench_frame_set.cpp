// The frame set as a reader uses it, each case to the painted picture:
//
// - showing the 1,000-paragraph, 100,000-character page of the text box
//   benchmarks in a frame set (load the page instance, read and lay out its
//   text, first paint of a 1280 x 1024 window), and a page four times as long;
// - following a link from the page shown to another page of a 1,000-page
//   document (the posted link handled, the old page dropped, the new one
//   loaded, laid out and painted);
// - resizing a window that shows a page split into four frames: every frame
//   arranged again, its page box laid out to its new width, and the window
//   painted; with the frames' pages of 30, 20, 10 and 1 paragraphs, and four
//   times as long.
//
// Each case reports the wall time beside the main thread's CPU time: time
// spent waiting (on another thread, on the pool of Qt's raster engine) is
// the difference.
//
//   cmake -S . -B build/bench -G Ninja -DQUILLORY_BENCH=ON -DQUILLORY_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench && build/bench/bench/bench_frame_set

#include "bench_support.h"
#include "bench_page_text.h"
#include "document/document_access.h"
#include "document/object_kinds.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/text_box/text_box.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 1024;

// A read-only frame set of the screen's size, shown, linked to the document.
std::unique_ptr<TInsiemeCornici> viewer(TAEHset& doc) {
  auto frameSet = std::make_unique<TInsiemeCornici>();
  frameSet->SetReadOnly(true);
  frameSet->resize(ScreenWidth, ScreenHeight);
  frameSet->show();
  frameSet->SetLinkedAEHset(&doc);
  return frameSet;
}

// Handles the posted events (deferred layout, links) without painting.
void settle() { QCoreApplication::sendPostedEvents(); }

// The window paints itself once, into its backing store, as it does on
// screen; the events that follow find nothing left to paint.
void paint(QWidget& window) {
  window.repaint();
  QCoreApplication::processEvents();
}

// The argument multiplies the page's 1,000 paragraphs.
void BM_ShowLargePageInFrameSet(benchmark::State& state) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  benchsupport::arialStyleZero(doc);
  aeh::ViewFactories(doc).PageBox = MakePageBoxFactory();
  const int paragraphs = benchpage::Paragraphs * static_cast<int>(state.range(0));
  const int page =
      benchsupport::addPage(doc, benchpage::markupOf(benchpage::makePage(paragraphs, benchpage::ParagraphLength, 1)))
          ->Index();
  auto frameSet = viewer(doc);
  for (auto _ : state) {
    state.PauseTiming();
    frameSet->SetMainPageNumber(-1);
    settle();
    paint(*frameSet);
    state.ResumeTiming();
    frameSet->SetMainPageNumber(page);
    settle();
    paint(*frameSet);
  }
  state.counters["characters"] = paragraphs * benchpage::ParagraphLength;
}
BENCHMARK(BM_ShowLargePageInFrameSet)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// 1,000 pages of ten paragraphs each; the first paragraph of page i links to
// page i + 1.
void BM_FollowLinkIn1000PageDocument(benchmark::State& state) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  benchsupport::arialStyleZero(doc);
  aeh::ViewFactories(doc).PageBox = MakePageBoxFactory();
  constexpr int Pages = 1000;
  const std::vector<benchpage::Paragraph> text = benchpage::makePage(10, 100, 7);
  QByteArray body = benchpage::markupOf(text);
  body.chop(1);
  std::vector<TAEHoggetto*> pages;
  for (int i = 0; i < Pages; ++i) pages.push_back(benchsupport::addPage(doc, body));
  auto frameSet = viewer(doc);
  frameSet->SetAutoJump(true);
  frameSet->SetMainPageNumber(pages[0]->Index());
  settle();
  paint(*frameSet);
  int next = 1;
  for (auto _ : state) {
    frameSet->PostLink(frameSet->CurrentBox(), pages[static_cast<std::size_t>(next)]);
    settle();
    paint(*frameSet);
    if (frameSet->MainPageNumber() != pages[static_cast<std::size_t>(next)]->Index()) {
      state.SkipWithError("the link was not followed");
      break;
    }
    next = (next + 1) % Pages;
  }
}
BENCHMARK(BM_FollowLinkIn1000PageDocument)->Unit(benchmark::kMillisecond);

// A title frame on top; below it an index on the left and, on the right, a
// page over a notes frame: four frames, each with a few paragraphs, times the
// argument.
void BM_ResizeWindowWithFourFrames(benchmark::State& state) {
  const int times = static_cast<int>(state.range(0));
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  benchsupport::arialStyleZero(doc);
  aeh::ViewFactories(doc).PageBox = MakePageBoxFactory();
  auto textOf = [](int paragraphs, quint32 seed) {
    QByteArray body = benchpage::markupOf(benchpage::makePage(paragraphs, 100, seed));
    body.chop(1);
    return body;
  };
  TAEHoggetto* main = benchsupport::addPage(doc, textOf(30 * times, 1));
  TAEHoggetto* title = benchsupport::addPage(doc, textOf(1 * times, 2));
  TAEHoggetto* index = benchsupport::addPage(doc, textOf(20 * times, 3));
  TAEHoggetto* notes = benchsupport::addPage(doc, textOf(10 * times, 4));
  auto frameSet = std::make_unique<TInsiemeCornici>();
  frameSet->resize(ScreenWidth, ScreenHeight);
  frameSet->show();
  frameSet->SetLinkedAEHset(&doc);
  frameSet->SetMainPageNumber(main->Index());
  TAEHFrame* root = frameSet->SingleFrame.data();
  root->SplitFrame(0, 120);
  root->SubFrames[1]->SplitFrame(1, 300);
  root->SubFrames[1]->SubFrames[1]->SplitFrame(0, 500);
  root->SubFrames[0]->ShowPage(title);
  root->SubFrames[1]->SubFrames[0]->ShowPage(index);
  root->SubFrames[1]->SubFrames[1]->SubFrames[1]->ShowPage(notes);
  frameSet->SetReadOnly(true);
  settle();
  paint(*frameSet);
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    const QSize size = wide ? QSize(ScreenWidth, ScreenHeight) : QSize(ScreenWidth - 160, ScreenHeight - 120);
    frameSet->resize(size);
    settle();
    paint(*frameSet);
  }
  state.counters["paragraphs"] = 61 * times;
}
BENCHMARK(BM_ResizeWindowWithFourFrames)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchsupport::runWidgetBenchmarks(argc, argv); }
