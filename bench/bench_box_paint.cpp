// Painting one 1280 x 1024 screen of a 1,000-paragraph, 100,000-character
// page into a QImage: the text box beside QTextEdit showing the same text in
// the same run, both painted by their own paint events (QWidget::render).
//
//   cmake -S . -B build/bench -G Ninja -DQUILLORY_BENCH=ON -DQUILLORY_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench && build/bench/bench/bench_box_paint
//
// The screen shown is the page's top (Arg 0) or the screen that starts at
// paragraph 500 (Arg 500). The box paints its background colour and the
// paragraphs that meet the screen; a second pair adds a selection across the
// whole screen, which starts and ends inside lines.
//
// BM_PaintScreenOfBox paints the same screen of QTextEdit after each of its
// own paints and reports the box's time against it, both timed alike in the
// same run: box_ms and qtextedit_ms (means), ratio (box over QTextEdit over
// the run) and ratio_median (the median of the iterations' ratios, which a
// machine busy with other work disturbs least). BM_PaintScreenOfQTextEdit is
// the anchor alone.
//
// With QUILLORY_BENCH_SCREENS naming a folder, each benchmark saves the
// screen it painted there as a PNG picture (box_<paragraph>_<selection>.png,
// qtextedit_<paragraph>_<selection>.png), to look at what is measured.

#include "bench_support.h"
#include "bench_page_text.h"
#include "document/document_access.h"
#include "editor/widgets/text_box/text_box.h"
#include "platform/message_box.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace benchpage;

constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 1024;

// A box of the screen's width holding the page, as tall as its text.
std::unique_ptr<TAEHbox> loadedBox(TAEHset& doc) {
  auto box = std::make_unique<TAEHbox>();
  box->SetDocument(&doc);
  box->SetBounds(0, 0, ScreenWidth, ScreenHeight);
  QByteArray markup = markupOf(page());
  QBuffer stream(&markup);
  stream.open(QIODevice::ReadOnly);
  box->LoadParagraphs(0, &stream, nullptr, nullptr, nullptr);
  box->resize(ScreenWidth, std::max(box->TextHeight(), ScreenHeight));
  return box;
}

// A QTextEdit of the screen's size showing the page from paragraph `first`
// on, with a selection like the box's when `select` is set.
std::unique_ptr<QTextEdit> shownEdit(int first, bool select) {
  auto edit = std::make_unique<QTextEdit>();
  edit->setFrameShape(QFrame::NoFrame);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->resize(ScreenWidth, ScreenHeight);
  edit->setHtml(htmlOf(page()));
  QTextDocument* document = edit->document();
  document->setTextWidth(ScreenWidth);
  QTextBlock block = document->findBlockByNumber(first);
  const int top = static_cast<int>(document->documentLayout()->blockBoundingRect(block).top());
  edit->verticalScrollBar()->setValue(top);
  if (select) {
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
    const int end = document->documentLayout()->hitTest(QPointF(ScreenWidth / 2, top + ScreenHeight - 20),
                                                        Qt::FuzzyHit);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
  }
  return edit;
}

void saveScreen(const QImage& screen, const char* painter, const benchmark::State& state) {
  const QString folder = qEnvironmentVariable("QUILLORY_BENCH_SCREENS");
  if (folder.isEmpty()) return;
  screen.save(QStringLiteral("%1/%2_%3_%4.png").arg(folder, QLatin1String(painter)).arg(state.range(0)).arg(state.range(1)));
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PaintScreenOfBox(benchmark::State& state) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  std::unique_ptr<TAEHbox> box = loadedBox(doc);
  const int first = static_cast<int>(state.range(0));
  const int top = box->Paragraphs[static_cast<std::size_t>(first)]->Top();
  if (state.range(1)) {
    const TAEHTextPos end = box->PosFromPoint(5, ScreenWidth / 2, top + ScreenHeight - 20);
    box->SetSelectionShown({first, 3}, end);
  }
  QImage screen(ScreenWidth, ScreenHeight, QImage::Format_ARGB32_Premultiplied);
  const QRegion shown(0, top, ScreenWidth, ScreenHeight);
  box->render(&screen, QPoint(), shown);  // fonts and glyphs known before timing
  saveScreen(screen, "box", state);
  std::unique_ptr<QTextEdit> edit = shownEdit(first, state.range(1) != 0);
  QImage anchorScreen(ScreenWidth, ScreenHeight, QImage::Format_ARGB32_Premultiplied);
  edit->viewport()->render(&anchorScreen);
  double boxTotal = 0, editTotal = 0;
  std::vector<double> ratios;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    box->render(&screen, QPoint(), shown);
    benchmark::DoNotOptimize(screen.constBits());
    const double boxTime = secondsSince(start);
    start = std::chrono::steady_clock::now();
    edit->viewport()->render(&anchorScreen);
    benchmark::DoNotOptimize(anchorScreen.constBits());
    const double editTime = secondsSince(start);
    state.SetIterationTime(boxTime);
    boxTotal += boxTime;
    editTotal += editTime;
    ratios.push_back(boxTime / editTime);
  }
  const auto n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  std::sort(ratios.begin(), ratios.end());
  const std::size_t middle = ratios.size() / 2;
  state.counters["box_ms"] = 1000 * boxTotal / n;
  state.counters["qtextedit_ms"] = 1000 * editTotal / n;
  state.counters["ratio"] = editTotal > 0 ? boxTotal / editTotal : 0;
  state.counters["ratio_median"] =
      ratios.empty() ? 0 : (ratios.size() % 2 ? ratios[middle] : (ratios[middle - 1] + ratios[middle]) / 2);
  state.counters["paragraphs"] = static_cast<double>(box->Paragraphs.size());
}

void BM_PaintScreenOfQTextEdit(benchmark::State& state) {
  std::unique_ptr<QTextEdit> edit = shownEdit(static_cast<int>(state.range(0)), state.range(1) != 0);
  QImage screen(ScreenWidth, ScreenHeight, QImage::Format_ARGB32_Premultiplied);
  edit->viewport()->render(&screen);
  saveScreen(screen, "qtextedit", state);
  for (auto _ : state) {
    edit->viewport()->render(&screen);
    benchmark::DoNotOptimize(screen.constBits());
  }
}

BENCHMARK(BM_PaintScreenOfBox)->Args({0, 0})->Args({500, 0})->Args({500, 1})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintScreenOfQTextEdit)->Args({0, 0})->Args({500, 0})->Args({500, 1})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchsupport::runWidgetBenchmarks(argc, argv); }
