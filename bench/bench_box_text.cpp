// The text box's plain logic on a page of 1,000 paragraphs and 100,000
// characters, beside QTextEdit showing the same text in the same run.
//
//   cmake -S . -B build/bench -G Ninja -DQUILLORY_BENCH=ON -DQUILLORY_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench && build/bench/bench/bench_box_text
//
// - Load: the box reads the page's markup, measures every character with the
//   Qt measurer and lays the paragraphs out; QTextEdit parses the same text as
//   HTML and lays its document out to the end.
// - Edit: one character typed into paragraph 500 and taken out again, each
//   time with the paragraph laid out again and the paragraphs below shifted
//   (the character makes the paragraph one line taller, so every edit moves
//   the rest). The page is then 1,000, 10,000 or 100,000 paragraphs long:
//   the time must not grow with the paragraphs that follow.
// - Memory: the heap the loaded box holds (glibc's allocator statistics,
//   taken before and after), in bytes per character, beside QTextEdit's.

#include "bench_support.h"
#include "bench_page_text.h"
#include "document/document_access.h"
#include "editor/box_text.h"
#include "platform/message_box.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>

namespace {

using namespace benchpage;

constexpr int PageWidth = 600;

// A box of the page's width on no page view (it scrolls nothing).
std::unique_ptr<BoxText> newBox(TextMeasurer& measurer, TAEHset& doc) {
  auto box = std::make_unique<BoxText>(measurer);
  box->SetDocument(&doc);
  box->SetBounds(0, 0, PageWidth, 800);
  return box;
}

void load(BoxText& box, QByteArray& markup) {
  QBuffer stream(&markup);
  stream.open(QIODevice::ReadOnly);
  box.LoadParagraphs(0, &stream, nullptr, nullptr, nullptr);
}

void showInEdit(QTextEdit& edit, const QString& html) {
  edit.setHtml(html);
  // Laid out to the end, as the box is.
  QTextDocument* document = edit.document();
  benchmark::DoNotOptimize(document->documentLayout()->blockBoundingRect(document->lastBlock()));
  benchmark::DoNotOptimize(document->size());
}

std::size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void BM_LoadPageIntoBox(benchmark::State& state) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  QByteArray markup = markupOf(page());
  {
    // Once before timing, so that the fonts the page uses are known to Qt.
    std::unique_ptr<TextMeasurer> measurer = MakeQtTextMeasurer();
    load(*newBox(*measurer, doc), markup);
  }
  for (auto _ : state) {
    // A new measurer each time: a box shown for the first time measures its
    // fonts from nothing.
    std::unique_ptr<TextMeasurer> measurer = MakeQtTextMeasurer();
    std::unique_ptr<BoxText> box = newBox(*measurer, doc);
    load(*box, markup);
    benchmark::DoNotOptimize(box->TextHeight());
    state.PauseTiming();
    box.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Paragraphs * ParagraphLength);
}

void BM_LoadPageIntoQTextEdit(benchmark::State& state) {
  const QString html = htmlOf(page());
  QTextEdit warm;
  warm.resize(PageWidth, 800);
  showInEdit(warm, html);
  for (auto _ : state) {
    state.PauseTiming();
    auto edit = std::make_unique<QTextEdit>();
    edit->resize(PageWidth, 800);
    state.ResumeTiming();
    showInEdit(*edit, html);
    state.PauseTiming();
    edit.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Paragraphs * ParagraphLength);
}

// One character in and out of paragraph 500 of a page of state.range(0)
// paragraphs; each change moves the paragraphs below by one line.
void BM_EditParagraph500(benchmark::State& state) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  std::vector<Paragraph> paragraphs;
  while (static_cast<int>(paragraphs.size()) < state.range(0)) {
    const std::vector<Paragraph>& p = page();
    paragraphs.insert(paragraphs.end(), p.begin(), p.end());
  }
  paragraphs.resize(static_cast<std::size_t>(state.range(0)));
  QByteArray markup = markupOf(paragraphs);
  std::unique_ptr<TextMeasurer> measurer = MakeQtTextMeasurer();
  std::unique_ptr<BoxText> box = newBox(*measurer, doc);
  load(*box, markup);

  TAEHparag& p = *box->Paragraphs[500];
  // The new character is measured as the one before it.
  auto insert = [&p](std::size_t at) {
    const int i = static_cast<int>(at);
    p.InsertChars(i, "x", p.Link(i - 1));
    p.SetWidth(i, p.Width(i - 1));
    p.SetAdvance(i, p.Advance(i - 1));
    p.SetHeight(i, p.Height(i - 1));
    p.SetAscent(i, p.Ascent(i - 1));
  };
  auto remove = [&p](std::size_t at) { p.EraseChars(static_cast<int>(at), static_cast<int>(at) + 1); };
  // Fill the paragraph's last line so that one more character starts a new one.
  const std::size_t lines = p.Lines.size();
  while (true) {
    insert(p.Text.size());
    box->LayoutRange(500, 500);
    if (p.Lines.size() > lines) break;
  }
  const std::size_t at = p.Text.size() - 1;
  remove(at);
  box->LayoutRange(500, 500);

  const int before = box->Paragraphs.back()->Top();
  int moved = 0;
  for (auto _ : state) {
    insert(at);
    box->LayoutRange(500, 500);
    moved += box->Paragraphs.back()->Top() - before;
    remove(at);
    box->LayoutRange(500, 500);
  }
  state.counters["following"] = static_cast<double>(box->Paragraphs.size() - 501);
  state.counters["shifted_px"] = static_cast<double>(moved) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * 2);  // two edits an iteration
}

void BM_MemoryPerCharacter(benchmark::State& state) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  QByteArray markup = markupOf(page());
  const QString html = htmlOf(page());
  {
    std::unique_ptr<TextMeasurer> measurer = MakeQtTextMeasurer();
    load(*newBox(*measurer, doc), markup);
    QTextEdit warm;
    warm.resize(PageWidth, 800);
    showInEdit(warm, html);
  }
  double box = 0;
  double edit = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      const std::size_t start = heapInUse();
      std::unique_ptr<TextMeasurer> measurer = MakeQtTextMeasurer();
      std::unique_ptr<BoxText> loaded = newBox(*measurer, doc);
      load(*loaded, markup);
      box = static_cast<double>(heapInUse() - start);
    }
    {
      const std::size_t start = heapInUse();
      auto shown = std::make_unique<QTextEdit>();
      shown->resize(PageWidth, 800);
      showInEdit(*shown, html);
      edit = static_cast<double>(heapInUse() - start);
    }
    state.ResumeTiming();
  }
  const double characters = Paragraphs * ParagraphLength;
  state.counters["box_bytes_per_char"] = box / characters;
  state.counters["qtextedit_bytes_per_char"] = edit / characters;
  state.counters["ratio"] = box / edit;
}

BENCHMARK(BM_LoadPageIntoBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPageIntoQTextEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditParagraph500)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoryPerCharacter)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchsupport::runWidgetBenchmarks(argc, argv); }
