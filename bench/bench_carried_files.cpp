// A document carrying one large file (a video of 64 MiB or 1 GiB), measured
// side by side with `cat` of the same bytes followed by fsync, in one run:
//
//   build/test/bench/bench_carried_files [--benchmark_filter=/1024]
//
//   - BM_SaveBesideCat: the document saved over itself (its carried file
//     copied from the open document file, the new file flushed to the disk,
//     renamed into place and opened again);
//   - BM_CopyOutBesideCat: the carried file copied out to a file of the
//     temporary folder (what a player or an external editor is given);
//   - BM_CopyInBesideCat: the file added to a document (copied in to the
//     document's temporary folder).
//
// Each iteration runs `cat` + fsync and the operation, in turns first, each
// after a sync of the disk, so that neither pays for the other's writing; what
// either leaves to free (cat's file, the save's replaced backup) is freed
// before the next sync, outside both times. Counters: cat_ms and op_ms (the
// mean of each), ratio (op / cat over the run), ratio_median (the median of
// the iterations' ratios: a disk shared with other work slows single runs of
// either), ratio_min and ratio_max (the spread between iterations), and
// peak_MB: what one operation adds to the memory of a process at its peak,
// measured once in a child process. The time shown is the operation's.
//
// Everything is written under a temporary folder of the run, removed at its
// end: the 1 GiB case needs about 4 GiB of free disk while it runs.

#include "document/document_access.h"
#include "document/page_object.h"
#include "platform/message_box.h"

#include "process_status.h"
#include "run_in_turn.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::int64_t MiB = 1 << 20;

double secondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool writeRandomFile(const QString& path, std::int64_t bytes) {
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly)) return false;
  QByteArray piece(MiB, '\0');
  auto* random = QRandomGenerator::global();
  for (std::int64_t done = 0; done < bytes; done += MiB) {
    random->fillRange(reinterpret_cast<quint32*>(piece.data()), piece.size() / 4);
    if (out.write(piece) != piece.size()) return false;
  }
  return true;
}

// `cat source > target`, then the target flushed to the disk.
bool catAndSync(const QString& source, const QString& target) {
  QProcess cat;
  cat.setStandardOutputFile(target);
  cat.start(QStringLiteral("cat"), {source});
  if (!cat.waitForFinished(-1) || cat.exitCode() != 0) return false;
  const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY);
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  return synced;
}

using benchsupport::statusKb;

// What the work adds to the memory of a process at its peak, in MB.
double peakMbOf(const std::function<void()>& work) { return benchsupport::growthInChild(work).PeakMb; }

// A saved document of a few pages carrying one file of `bytes`, opened again:
// the carried file then stands in the document file.
struct Carrying {
  QTemporaryDir dir;
  QString source;
  QString path;
  aeh::DocumentHandle doc;

  explicit Carrying(std::int64_t bytes) {
    source = dir.filePath(QStringLiteral("filmato.bin"));
    path = dir.filePath(QStringLiteral("album.aeh"));
    if (!writeRandomFile(source, bytes)) return;
    aeh::DocumentHandle firstHandle = aeh::MakeDocument();
    TAEHset& first = *firstHandle;
    for (int p = 0; p < 10; ++p) {
      auto page = std::make_unique<TAEHtesto>();
      page->SetKind(TOggettiHel::testoHtml);
      page->SetDocument(&first);
      page->Clear();
      page->InitDefaults();
      page->SetContent(QByteArray("<Z S0 >Pagina con un filmato") + QByteArray(1, '\0'));
      TAEHoggetto::RegisterInSet(std::move(page));
    }
    TAEHoggetto* file = aeh::AddFileObject(first, source);
    if (!file) return;
    // The save makes new objects: the copy in the temporary folder is named first.
    const QString copyInTemporaryFolder = file->ExternalPath();
    if (!aeh::SaveToFile(first, path)) return;
    QFile::remove(copyInTemporaryFolder);
    doc = aeh::MakeDocument();
    if (!aeh::LoadFromFile(*doc, path)) doc.reset();
  }
  TAEHoggetto* carried() const { return doc ? aeh::ObjectAt(*doc, static_cast<int>(TOggettiHel::genLink), 0) : nullptr; }
};

// Runs `cat` + fsync of the carried bytes and the operation in turn; the
// operation's time is the benchmark's.
void besideCat(benchmark::State& state, const std::function<bool(Carrying&)>& operation,
               const std::function<void(Carrying&)>& afterEach = {}) {
  const std::int64_t bytes = state.range(0) * MiB;
  Carrying c(bytes);
  if (!c.carried()) {
    state.SkipWithError("the document could not be made");
    return;
  }
  const QString catTarget = c.dir.filePath(QStringLiteral("cat.bin"));
  const double peak = peakMbOf([&] { (void)operation(c); });
  if (afterEach) afterEach(c);
  // The child's save put a new file in place: the document reads that one
  // again, as it would after a save of its own.
  if (!aeh::LoadFromFile(*c.doc, c.path)) {
    state.SkipWithError("the document could not be opened again");
    return;
  }
  double catTotal = 0, opTotal = 0, ratioMin = 1e9, ratioMax = 0;
  std::vector<double> ratios;
  bool catFirst = true;
  for (auto _ : state) {
    double cat = 0, op = 0;
    auto runCat = [&] {
      ::sync();
      cat = secondsOf([&] {
        if (!catAndSync(c.source, catTarget)) state.SkipWithError("cat failed");
      });
      QFile::remove(catTarget);
    };
    auto runOperation = [&] {
      ::sync();
      bool done = true;
      op = secondsOf([&] { done = operation(c); });
      if (!done) state.SkipWithError("the operation failed");
      // What the operation left to the pool (the replaced backup's blocks
      // being freed) ends before the next step begins.
      QThreadPool::globalInstance()->waitForDone();
      if (afterEach) afterEach(c);
    };
    runInTurn(catFirst, runCat, runOperation);
    state.SetIterationTime(op);
    catTotal += cat;
    opTotal += op;
    ratios.push_back(op / cat);
    ratioMin = std::min(ratioMin, op / cat);
    ratioMax = std::max(ratioMax, op / cat);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["cat_ms"] = 1000 * catTotal / n;
  state.counters["op_ms"] = 1000 * opTotal / n;
  state.counters["ratio"] = opTotal / catTotal;
  std::sort(ratios.begin(), ratios.end());
  const std::size_t middle = ratios.size() / 2;
  state.counters["ratio_median"] =
      ratios.empty() ? 0 : (ratios.size() % 2 ? ratios[middle] : (ratios[middle - 1] + ratios[middle]) / 2);
  state.counters["ratio_min"] = ratioMin;
  state.counters["ratio_max"] = ratioMax;
  state.counters["peak_MB"] = peak;
  state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_SaveBesideCat(benchmark::State& state) {
  besideCat(state, [](Carrying& c) { return aeh::SaveToFile(*c.doc, c.path); });
}

void BM_CopyOutBesideCat(benchmark::State& state) {
  besideCat(
      state, [](Carrying& c) { return c.carried()->SaveDataToFile(c.dir.filePath(QStringLiteral("fuori.bin"))); },
      [](Carrying& c) { QFile::remove(c.dir.filePath(QStringLiteral("fuori.bin"))); });
}

void BM_CopyInBesideCat(benchmark::State& state) {
  // The file added is the document file itself: as large as the carried file.
  std::shared_ptr<TAEHset> scratch = aeh::MakeDocument();
  besideCat(
      state,
      [scratch](Carrying& c) {
        TAEHoggetto* file = aeh::AddFileObject(*scratch, c.path);
        return file != nullptr;
      },
      [scratch](Carrying&) {
        for (int i = 0; i < aeh::KindCount(*scratch, static_cast<int>(TOggettiHel::genLink)); ++i) {
          if (TAEHoggetto* file = aeh::ObjectAt(*scratch, static_cast<int>(TOggettiHel::genLink), i))
            QFile::remove(file->ExternalPath());
        }
      });
}

BENCHMARK(BM_SaveBesideCat)->Arg(64)->Arg(1024)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyOutBesideCat)->Arg(64)->Arg(1024)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyInBesideCat)->Arg(64)->Arg(1024)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  // Everything the run writes, the documents' temporary folders included,
  // goes under one folder that goes with the run.
  QTemporaryDir root;
  if (!root.isValid()) return 2;
  qputenv("TMPDIR", QFile::encodeName(root.path()));
  QCoreApplication app(argc, argv);
  // Keep the very large carried file when the save asks.
  platform::setMessageResponder([](const platform::MessageBoxRequest& r) {
    if (r.buttons == platform::MessageButtons::YesNoAll) return int(platform::ResultYes);
    return platform::cautiousAnswer(r.buttons);
  });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
