// Following a link in the 1,000-page test hypertext (ten paragraphs of text
// a page), from the click to the painted page:
//
// - in the main window: the editor's link planned and carried out, the old
//   page dropped, the new one loaded, laid out and painted;
// - in a separate viewer window that already shows a page of the document;
// - the first separate window: made, its features applied, shown with its
//   page, and painted.
//
// Targets: under 20 ms a link, under 100 ms the first window shown.
//
//   cmake -S . -B build/bench -G Ninja -DQUILLORY_BENCH=ON -DQUILLORY_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench && build/bench/bench/bench_links

#include "bench_page_text.h"
#include "bench_support.h"
#include "dialogs/links/widgets/separate_window.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/text_box/text_box.h"
#include "mainwindow/widgets/main_form.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Pages = 1000;

void settle() { QCoreApplication::sendPostedEvents(); }

void paint(QWidget& window) {
  window.repaint();
  QCoreApplication::processEvents();
}

// The main window on a document of 1,000 pages of ten paragraphs.
struct Hypertext {
  QTemporaryDir config;
  std::unique_ptr<TMainForm> form;
  std::vector<int> pages;

  Hypertext() {
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config.path()));
    form = std::make_unique<TMainForm>();
    form->resize(1280, 1024);
    form->show();
    settle();
    TAEHset& doc = *form->mainAEHset;
    benchsupport::arialStyleZero(doc);
    QByteArray body = benchpage::markupOf(benchpage::makePage(10, 100, 7));
    body.chop(1);
    for (int i = 0; i < Pages; ++i) pages.push_back(benchsupport::addPage(doc, body)->Index());
    form->Editor->SetReadOnly(true);
    form->Editor->SetMainPageNumber(pages[0]);
    settle();
    paint(*form);
  }
  TAEHoggetto* page(int n) const {
    return aeh::ObjectAt(*form->mainAEHset, static_cast<int>(TOggettiHel::testoHtml), pages[static_cast<std::size_t>(n)]);
  }
};

void BM_FollowLinkInMainWindow(benchmark::State& state) {
  Hypertext text;
  TMainForm& form = *text.form;
  int next = 1;
  for (auto _ : state) {
    form.Following->EditorDoLink(form.Editor, form.Editor->MainPageBox(), text.page(next));
    settle();
    paint(form);
    if (form.Editor->MainPageNumber() != text.pages[static_cast<std::size_t>(next)]) {
      state.SkipWithError("the link was not followed");
      break;
    }
    next = next % (Pages - 1) + 1;
  }
}
BENCHMARK(BM_FollowLinkInMainWindow)->Unit(benchmark::kMillisecond);

void BM_FollowLinkInSeparateWindow(benchmark::State& state) {
  Hypertext text;
  TMainForm& form = *text.form;
  TFseparato* window = form.Following->GetSeparateWindow(QStringLiteral("Info"));
  window->ApplyWindowFeatures(nullptr, QStringLiteral("Info"));
  window->ShowLinkTarget(nullptr, text.page(0), -1, TFseparato::Normal, 2);
  settle();
  paint(*window);
  int next = 1;
  for (auto _ : state) {
    window->PreviewDoLink(window->Preview, window->Preview->MainPageBox(), text.page(next));
    settle();
    paint(*window);
    if (window->Preview->MainPageNumber() != text.pages[static_cast<std::size_t>(next)]) {
      state.SkipWithError("the link was not followed");
      break;
    }
    next = next % (Pages - 1) + 1;
  }
}
BENCHMARK(BM_FollowLinkInSeparateWindow)->Unit(benchmark::kMillisecond);

void BM_FirstSeparateWindowShown(benchmark::State& state) {
  Hypertext text;
  TMainForm& form = *text.form;
  int next = 1;
  for (auto _ : state) {
    TFseparato* window = form.Following->GetSeparateWindow(QStringLiteral("<<<new"));
    window->ApplyWindowFeatures(nullptr, QStringLiteral("Nuova"));
    window->ShowLinkTarget(nullptr, text.page(next), -1, TFseparato::Normal, 2);
    settle();
    paint(*window);
    state.PauseTiming();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    next = next % (Pages - 1) + 1;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstSeparateWindowShown)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchsupport::runWidgetBenchmarks(argc, argv); }
