// Spelling with the real Italian dictionary:
//
// - checking a 100,000-character Italian page from start to end (1,000
//   paragraphs of 100 characters, words drawn from the dictionary with one in
//   twenty misspelled), each run with a fresh checker so that no word is
//   known beforehand;
// - background spelling of that page in a frame set: every step of the
//   task, and the longest one in the GUI thread's own time
//   ("longest_step_ms"), which must stay under 5 ms.
//
//   cmake -S . -B build/bench -G Ninja -DQUILLORY_BENCH=ON -DQUILLORY_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench && build/bench/bench/bench_spelling

#include "bench_support.h"
#include "document/document_access.h"
#include "editor/spell_engine.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/spelling/spell_checker.h"
#include "editor/widgets/spelling/spell_thread.h"
#include "editor/widgets/text_box/text_box.h"
#include "editor/widgets/object_views/editor_view_factories.h"
#include "platform/code_page.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

qint64 threadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<qint64>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

constexpr int Paragraphs = 1000;
constexpr int ParagraphLength = 100;

// Stems of the dictionary (the part before "/"), every seventh entry.
const std::vector<QString>& vocabulary() {
  static std::vector<QString> words = [] {
    std::vector<QString> out;
    QFile dic(FindSpellDictionary(1040, SpellSystemFolders()) + ".dic");
    if (!dic.open(QIODevice::ReadOnly)) return out;
    dic.readLine();
    for (int n = 0; !dic.atEnd(); ++n) {
      const QString line = QString::fromUtf8(dic.readLine()).trimmed();
      if (n % 7 != 0) continue;
      const QString stem = line.section('/', 0, 0);
      if (stem.size() > 1 && stem.size() < 12 && stem[0].isLower()) out.push_back(stem);
    }
    return out;
  }();
  return words;
}

// Paragraphs of dictionary words; one word in twenty has two letters swapped.
std::vector<QString> italianPage() {
  const std::vector<QString>& words = vocabulary();
  QRandomGenerator random(19);
  std::vector<QString> page;
  for (int n = 0; n < Paragraphs; ++n) {
    QString p;
    while (p.size() < ParagraphLength) {
      QString w = words[random.bounded(static_cast<int>(words.size()))];
      if (random.bounded(20) == 0 && w.size() > 3) std::swap(w[1], w[2]);
      p += w + ' ';
    }
    p.truncate(ParagraphLength);
    page.push_back(p);
  }
  return page;
}

void BM_CheckItalianPage(benchmark::State& state) {
  if (vocabulary().empty()) {
    state.SkipWithError("no Italian dictionary");
    return;
  }
  const std::vector<QString> page = italianPage();
  int errors = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TQoSpellChecker checker;
    checker.SetLanguage(1040);
    checker.Open();
    state.ResumeTiming();
    errors = 0;
    for (const QString& p : page) {
      for (int at = 0; at < p.size();) {
        const SpellFinding found = checker.FindError(p, at);
        if (found.status == ssNoErrors) break;
        ++errors;
        at = found.offset + found.length;
      }
    }
    state.PauseTiming();
    checker.Close();
    state.ResumeTiming();
  }
  state.counters["errors"] = errors;
  state.SetBytesProcessed(state.iterations() * Paragraphs * ParagraphLength);
}
BENCHMARK(BM_CheckItalianPage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BackgroundSpellingSteps(benchmark::State& state) {
  if (vocabulary().empty()) {
    state.SkipWithError("no Italian dictionary");
    return;
  }
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  benchsupport::arialStyleZero(doc);
  InstallEditorViewFactories(doc);
  QByteArray markup;
  for (const QString& p : italianPage()) markup += "<Z S0 >" + QByteArray::fromStdString(platform::fromUnicode(p));
  TAEHoggetto* pageObject = benchsupport::addPage(doc, markup);
  TQoSpellChecker checker;
  checker.SetLanguage(1040);
  checker.Open();
  auto frameSet = std::make_unique<TInsiemeCornici>();
  frameSet->resize(1280, 1024);
  frameSet->show();
  frameSet->SetLinkedAEHset(&doc);
  frameSet->LinkedSpellChecker = &checker;
  frameSet->AutoSpellCheck = true;
  frameSet->SetMainPageNumber(pageObject->Index());
  QCoreApplication::processEvents();
  TAEHpage* view = frameSet->SingleFrame->Page;
  qint64 longest = 0;
  qint64 longestCpu = 0;
  int steps = 0;
  for (auto _ : state) {
    view->SpellTimer->setInterval(0);
    view->ScheduleSpelling(true);
    while (!view->SpellThread) QCoreApplication::processEvents();
    QPointer<TQoSpellThread> run = view->SpellThread;
    while (run && !run->Finished()) {
      const qint64 before = threadCpuNs();
      run->Step();
      longestCpu = std::max(longestCpu, threadCpuNs() - before);
      ++steps;
      if (run) longest = std::max(longest, run->LongestStepNs());
    }
  }
  // The wall-clock figure also counts the time the machine gave to others.
  state.counters["longest_step_ms"] = static_cast<double>(longestCpu) / 1e6;
  state.counters["longest_step_wall_ms"] = static_cast<double>(longest) / 1e6;
  state.counters["steps"] = steps;
}
BENCHMARK(BM_BackgroundSpellingSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) { return benchsupport::runWidgetBenchmarks(argc, argv); }
