// Editing the 1,000-paragraph, 100,000-character page of the text box
// benchmarks in an editable frame set, beside QTextEdit doing the same edits
// on the same text in the same run:
//
// - typing 10,000 characters one by one into the middle of the page (the
//   middle of paragraph 500), each as the key handler does it: the character
//   goes in (joining the open undo step), its paragraph is laid out again and
//   the paragraphs below are shifted, and the caret moves on. The counter
//   median_ms is the median keystroke;
// - undoing 1,000 steps one by one, each an edit of another paragraph:
//   median_ms and max_ms per undo;
// - bolding a 50,000-character selection (paragraphs 250 to 749): the undo
//   step records them, the run fonts change, the paragraphs are read again
//   and laid out;
// - typing 2,000 characters one by one into paragraph 500 of a page 480
//   pixels wide with 1,000 and with 100,000 paragraphs after it (BM_TypeAboveFollowing/1000
//   and /100000): the keystroke lays out its paragraph again and moves the
//   following ones, whose number must not change its cost. Both pages start
//   with the same 501 paragraphs. median_ms is the median keystroke, mean_ms
//   the mean, new_line_median_ms the median of the keystrokes that gave the
//   paragraph a line (and so moved every paragraph below).
//
//   cmake -S . -B build/bench -G Ninja -DQUILLORY_BENCH=ON -DQUILLORY_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench && build/bench/bench/bench_editing

#include "bench_support.h"
#include "bench_page_text.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/text_box/text_box.h"
#include "platform/message_box.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int Keystrokes = 10000;
constexpr int UndoSteps = 1000;
constexpr int MiddleParagraph = 500;
constexpr int MiddleCharacter = 50;
constexpr int BoldFirst = 250;
constexpr int BoldLast = 749;
constexpr int FollowingKeystrokes = 2000;
constexpr int FollowingWidth = 480;  // a line every 70 or so characters typed

// The page shown for editing in a window of 1280 x 1024 (or of the width given).
struct EditedPage {
  explicit EditedPage(const std::vector<benchpage::Paragraph>& text = benchpage::page(), int width = 1280) {
    benchsupport::arialStyleZero(doc);
    aeh::ViewFactories(doc).PageBox = MakePageBoxFactory();
    aeh::SetUndoDeep(doc, UndoSteps + 10);
    const int index = benchsupport::addPage(doc, benchpage::markupOf(text))->Index();
    frameSet = std::make_unique<TInsiemeCornici>();
    frameSet->resize(width, 1024);
    frameSet->show();
    frameSet->SetLinkedAEHset(&doc);
    frameSet->SetMainPageNumber(index);
    QCoreApplication::sendPostedEvents();
    box = frameSet->MainPageBox();
  }
  ~EditedPage() { frameSet->SetLinkedAEHset(nullptr); }

  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  std::unique_ptr<TInsiemeCornici> frameSet;
  TAEHbox* box = nullptr;
};

struct EditPage {
  EditPage() {
    edit.resize(1280, 1024);
    edit.setHtml(benchpage::htmlOf(benchpage::page()));
    edit.show();
    layOut(edit.document()->lastBlock());
  }
  // Lays the document out as far as the block (QTextEdit lays out lazily).
  void layOut(const QTextBlock& block) {
    benchmark::DoNotOptimize(edit.document()->documentLayout()->blockBoundingRect(block));
  }
  int position(int paragraph, int character) {
    return edit.document()->findBlockByNumber(paragraph).position() + character;
  }
  QTextEdit edit;
};

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

char typed(int i) { return "abcde fghij "[i % 12]; }

void BM_TypeIntoTheMiddle(benchmark::State& state) {
  std::vector<double> times;
  for (auto _ : state) {
    state.PauseTiming();
    EditedPage page;
    page.box->SetSelection({MiddleParagraph, MiddleCharacter}, {MiddleParagraph, MiddleCharacter});
    times.clear();
    times.reserve(Keystrokes);
    state.ResumeTiming();
    QElapsedTimer timer;
    for (int i = 0; i < Keystrokes; ++i) {
      timer.start();
      page.box->SelAttributes().InsertChar(typed(i));
      page.box->PlaceCaret({page.box->CaretPos.paragraph, page.box->CaretPos.character + 1});
      times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    state.PauseTiming();
    state.counters["steps"] = aeh::UndoList(page.doc).UndoCount();
    state.ResumeTiming();
  }
  state.counters["median_ms"] = median(times);
}

void BM_TypeAboveFollowing(benchmark::State& state) {
  const auto following = static_cast<int>(state.range(0));
  const std::vector<benchpage::Paragraph> text =
      benchpage::makePage(MiddleParagraph + 1 + following, benchpage::ParagraphLength, 1);
  std::vector<double> times;
  std::vector<double> newLineTimes;  // the keystrokes that gave the paragraph a line
  for (auto _ : state) {
    state.PauseTiming();
    EditedPage page(text, FollowingWidth);
    page.box->SetSelection({MiddleParagraph, MiddleCharacter}, {MiddleParagraph, MiddleCharacter});
    const TAEHparag& typedInto = *page.box->Paragraphs[MiddleParagraph];
    times.clear();
    times.reserve(FollowingKeystrokes);
    newLineTimes.clear();
    state.ResumeTiming();
    QElapsedTimer timer;
    for (int i = 0; i < FollowingKeystrokes; ++i) {
      const std::size_t lines = typedInto.Lines.size();
      timer.start();
      page.box->SelAttributes().InsertChar(typed(i));
      page.box->PlaceCaret({page.box->CaretPos.paragraph, page.box->CaretPos.character + 1});
      times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
      if (typedInto.Lines.size() != lines) newLineTimes.push_back(times.back());
    }
  }
  double sum = 0;
  for (double t : times) sum += t;
  state.counters["following"] = following;
  state.counters["median_ms"] = median(times);
  state.counters["mean_ms"] = times.empty() ? 0 : sum / static_cast<double>(times.size());
  state.counters["new_line_median_ms"] = median(newLineTimes);
  state.counters["new_lines"] = static_cast<double>(newLineTimes.size());
}

void BM_TypeIntoTheMiddleQTextEdit(benchmark::State& state) {
  std::vector<double> times;
  for (auto _ : state) {
    state.PauseTiming();
    EditPage page;
    QTextCursor cursor(page.edit.document());
    cursor.setPosition(page.position(MiddleParagraph, MiddleCharacter));
    times.clear();
    times.reserve(Keystrokes);
    state.ResumeTiming();
    QElapsedTimer timer;
    for (int i = 0; i < Keystrokes; ++i) {
      timer.start();
      cursor.insertText(QString(QLatin1Char(typed(i))));
      page.layOut(cursor.block());
      times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
  }
  state.counters["median_ms"] = median(times);
}

void BM_UndoOneByOne(benchmark::State& state) {
  std::vector<double> times;
  for (auto _ : state) {
    state.PauseTiming();
    EditedPage page;
    // One step each: a character typed into another paragraph every time.
    for (int i = 0; i < UndoSteps; ++i) {
      const int paragraph = (i * 7) % benchpage::Paragraphs;
      page.box->SetSelection({paragraph, 10}, {paragraph, 10});
      page.box->SelAttributes().InsertChar('x');
    }
    times.clear();
    state.ResumeTiming();
    QElapsedTimer timer;
    while (aeh::UndoList(page.doc).CanUndo()) {
      timer.start();
      aeh::UndoList(page.doc).Undo();
      times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
  }
  state.counters["steps"] = static_cast<double>(times.size());
  state.counters["median_ms"] = median(times);
  state.counters["max_ms"] = times.empty() ? 0 : *std::max_element(times.begin(), times.end());
}

void BM_UndoOneByOneQTextEdit(benchmark::State& state) {
  std::vector<double> times;
  for (auto _ : state) {
    state.PauseTiming();
    EditPage page;
    QTextDocument* document = page.edit.document();
    for (int i = 0; i < UndoSteps; ++i) {
      QTextCursor cursor(document);
      cursor.setPosition(page.position((i * 7) % benchpage::Paragraphs, 10));
      cursor.insertText(QStringLiteral("x"));
    }
    times.clear();
    state.ResumeTiming();
    QElapsedTimer timer;
    while (document->isUndoAvailable()) {
      timer.start();
      document->undo();
      page.layOut(document->lastBlock());
      times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
  }
  state.counters["steps"] = static_cast<double>(times.size());
  state.counters["median_ms"] = median(times);
  state.counters["max_ms"] = times.empty() ? 0 : *std::max_element(times.begin(), times.end());
}

void BM_BoldFiftyThousandCharacters(benchmark::State& state) {
  EditedPage page;
  int characters = 0;
  for (int i = BoldFirst; i <= BoldLast; ++i) characters += static_cast<int>(page.box->Paragraphs[i]->Text.size());
  const int lastLength = static_cast<int>(page.box->Paragraphs[BoldLast]->Text.size());
  for (auto _ : state) {
    page.box->SetSelection({BoldFirst, 0}, {BoldLast, lastLength});
    page.box->SelAttributes().SetFontStyle(1);
    state.PauseTiming();
    aeh::UndoList(page.doc).Undo();
    state.ResumeTiming();
  }
  state.counters["characters"] = characters;
}

void BM_BoldFiftyThousandCharactersQTextEdit(benchmark::State& state) {
  EditPage page;
  QTextDocument* document = page.edit.document();
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  for (auto _ : state) {
    QTextCursor cursor(document);
    cursor.setPosition(page.position(BoldFirst, 0));
    cursor.setPosition(document->findBlockByNumber(BoldLast).position() +
                           document->findBlockByNumber(BoldLast).length() - 1,
                       QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(bold);
    page.layOut(document->findBlockByNumber(BoldLast));
    state.PauseTiming();
    document->undo();
    page.layOut(document->lastBlock());
    state.ResumeTiming();
  }
}

BENCHMARK(BM_TypeIntoTheMiddle)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeAboveFollowing)->Arg(1000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeIntoTheMiddleQTextEdit)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoOneByOne)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoOneByOneQTextEdit)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoldFiftyThousandCharacters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoldFiftyThousandCharactersQTextEdit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchsupport::runWidgetBenchmarks(argc, argv); }
