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
// whole screen, which the box paints character by character on its first and
// last lines.

#include "bench_support.h"
#include "bench_page_text.h"
#include "document/document_container.h"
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
#include <benchmark/benchmark.h>
#include <memory>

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

void BM_PaintScreenOfBox(benchmark::State& state) {
  TAEHset doc;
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
  for (auto _ : state) {
    box->render(&screen, QPoint(), shown);
    benchmark::DoNotOptimize(screen.constBits());
  }
  state.counters["paragraphs"] = static_cast<double>(box->Paragraphs.size());
}

void BM_PaintScreenOfQTextEdit(benchmark::State& state) {
  QTextEdit edit;
  edit.setFrameShape(QFrame::NoFrame);
  edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit.resize(ScreenWidth, ScreenHeight);
  edit.setHtml(htmlOf(page()));
  QTextDocument* document = edit.document();
  document->setTextWidth(ScreenWidth);
  QTextBlock block = document->findBlockByNumber(static_cast<int>(state.range(0)));
  const int top = static_cast<int>(document->documentLayout()->blockBoundingRect(block).top());
  edit.verticalScrollBar()->setValue(top);
  if (state.range(1)) {
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
    const int end = document->documentLayout()->hitTest(QPointF(ScreenWidth / 2, top + ScreenHeight - 20),
                                                        Qt::FuzzyHit);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
  }
  QImage screen(ScreenWidth, ScreenHeight, QImage::Format_ARGB32_Premultiplied);
  edit.viewport()->render(&screen);
  for (auto _ : state) {
    edit.viewport()->render(&screen);
    benchmark::DoNotOptimize(screen.constBits());
  }
}

BENCHMARK(BM_PaintScreenOfBox)->Args({0, 0})->Args({500, 0})->Args({500, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintScreenOfQTextEdit)->Args({0, 0})->Args({500, 0})->Args({500, 1})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchsupport::runWidgetBenchmarks(argc, argv); }
