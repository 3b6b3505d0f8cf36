// A publication of many small files (by default 7,202 files, 200 MB in 72
// folders) made into a CD image and installed from it, each measured side by
// side with `cp -r` of the same files in one run:
//
//   build/test/bench/bench_install_image [--benchmark_filter=/20/]
//
//   - BM_CdImageBesideCp: the CD image made from the publication's folder
//     (CdImageCreation::Run: support files, every entry, the install list),
//     beside `cp -r` of the publication's folder;
//   - BM_InstallBesideCp: the image installed into a new folder (the folder
//     prepared, every file copied, the publication registered on a desktop
//     of the run's own), beside `cp -r` of the image's "f" folder followed by
//     one `sync`: an installation leaves its files on the disk, a copy
//     leaves them to the system.
//
// The arguments are the megabytes and the number of files: 200/7202 is the
// publication measured, 20/720 a quick look. Each iteration runs the copy and
// the operation in turn, first one then the other, each after a sync of the
// disk, so that neither pays for the other's writing; what they wrote is
// removed outside both times. Counters: cp_ms and op_ms (the mean of each),
// ratio (op / cp over the run), ratio_median, ratio_min and ratio_max (over
// the iterations). The time shown is the operation's.
//
// Everything is written under a temporary folder of the run, removed at its
// end: the large case needs about 1 GB of free disk while it runs.

#include "foundation/install_list.h"
#include "installer/install_procedure.h"
#include "platform/message_box.h"
#include "publishing/cd_image_builder.h"

#include "run_in_turn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

constexpr int FilesPerFolder = 100;

double secondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The publication's folder "corso": files of sizes spread around the mean
// (a tenth to nearly twice it), FilesPerFolder to a folder, the pages
// beside their pictures.
bool writePublication(const QString& folder, std::int64_t bytes, int files) {
  auto* random = QRandomGenerator::global();
  const std::int64_t mean = bytes / files;
  QByteArray content(static_cast<qsizetype>(2 * mean + 16), '\0');
  random->fillRange(reinterpret_cast<quint32*>(content.data()), content.size() / 4);
  for (int n = 0; n < files; ++n) {
    const QString sub = folder + QStringLiteral("/parte%1").arg(n / FilesPerFolder, 3, 10, QLatin1Char('0'));
    if (n % FilesPerFolder == 0 && !QDir().mkpath(sub)) return false;
    const QString name = n % 3 == 0 ? QStringLiteral("pagina%1.htm").arg(n) : QStringLiteral("figura%1.jpg").arg(n);
    const auto size = static_cast<qsizetype>(mean / 10 + random->bounded(static_cast<quint64>(mean * 17 / 10)));
    QFile out(sub + QLatin1Char('/') + name);
    if (!out.open(QIODevice::WriteOnly) || out.write(content.constData() + n % 16, size) != size) return false;
  }
  return true;
}

bool run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool copyTree(const QString& source, const QString& target) {
  return run(QStringLiteral("cp"), {QStringLiteral("-r"), source, target});
}

void removeTree(const QString& folder) { QDir(folder).removeRecursively(); }

// The publication, its image's settings and a support folder standing in for
// the program's: small files under the support files' names.
struct Publication {
  QTemporaryDir dir;
  QString source;
  QString utils;
  CdBuilderSettings settings;
  bool ok = false;

  Publication(std::int64_t bytes, int files) {
    source = dir.filePath(QStringLiteral("corso"));
    utils = dir.filePath(QStringLiteral("Utils"));
    if (!writePublication(source, bytes, files) || !QDir().mkpath(utils)) return;
    for (const QString& name : CdImageCreation::SupportFiles()) {
      QFile support(utils + QLatin1Char('/') + name);
      if (!support.open(QIODevice::WriteOnly) || support.write(QByteArray(64 * 1024, 's')) != 64 * 1024) return;
    }
    settings = CdBuilderSettings::defaults(utils);
    settings.files = {};
    settings.title = QStringLiteral("Corso");
    settings.defdir = QStringLiteral("<PROGRAMFILES>\\Corso\\");
    settings.lancia = QStringLiteral("corso\\parte000\\pagina0.htm");
    settings.entries = CdEntriesForFolder(source, 1);
    ok = settings.entries.size() == static_cast<std::size_t>(files);
  }
  QString image() const { return dir.filePath(QStringLiteral("immagine")); }
};

bool makeImage(const Publication& p, const QString& image) {
  CdImageCreation creation(p.utils, image);
  return creation.Run(p.settings) && creation.Missing.isEmpty();
}

bool install(const QString& image, const QString& folder) {
  InstallProcedure procedure(image + QStringLiteral("/f"), QStringLiteral("install.lst"));
  if (!procedure.PrepareInstallFolder(folder)) return false;
  if (procedure.CopyFiles() != InstallProcedure::CopyOutcome::Register) return false;
  procedure.RegisterPublication();
  return procedure.Registered() && procedure.FailedFiles.isEmpty();
}

// Runs the copy and the operation in turn; the operation's time is the
// benchmark's. `clean` removes what both wrote.
void besideCp(benchmark::State& state, const std::function<bool()>& copy, const std::function<bool()>& operation,
              const std::function<void()>& clean) {
  double cpTotal = 0, opTotal = 0;
  std::vector<double> ratios;
  bool copyFirst = true;
  for (auto _ : state) {
    double cp = 0, op = 0;
    auto runCopy = [&] {
      ::sync();
      cp = secondsOf([&] {
        if (!copy()) state.SkipWithError("cp failed");
      });
    };
    auto runOperation = [&] {
      ::sync();
      op = secondsOf([&] {
        if (!operation()) state.SkipWithError("the operation failed");
      });
    };
    runInTurn(copyFirst, runCopy, runOperation);
    clean();
    state.SetIterationTime(op);
    cpTotal += cp;
    opTotal += op;
    ratios.push_back(op / cp);
  }
  const auto n = static_cast<double>(state.iterations());
  std::sort(ratios.begin(), ratios.end());
  const std::size_t middle = ratios.size() / 2;
  state.counters["cp_ms"] = 1000 * cpTotal / n;
  state.counters["op_ms"] = 1000 * opTotal / n;
  state.counters["ratio"] = opTotal / cpTotal;
  state.counters["ratio_median"] =
      ratios.empty() ? 0 : (ratios.size() % 2 ? ratios[middle] : (ratios[middle - 1] + ratios[middle]) / 2);
  state.counters["ratio_min"] = ratios.empty() ? 0 : ratios.front();
  state.counters["ratio_max"] = ratios.empty() ? 0 : ratios.back();
}

void BM_CdImageBesideCp(benchmark::State& state) {
  Publication p(state.range(0) << 20, static_cast<int>(state.range(1)));
  if (!p.ok) {
    state.SkipWithError("the publication could not be made");
    return;
  }
  const QString copied = p.dir.filePath(QStringLiteral("copia"));
  besideCp(
      state, [&] { return copyTree(p.source, copied); }, [&] { return makeImage(p, p.image()); },
      [&] {
        removeTree(copied);
        removeTree(p.image());
      });
  state.SetBytesProcessed(state.iterations() * state.range(0) << 20);
}

void BM_InstallBesideCp(benchmark::State& state) {
  Publication p(state.range(0) << 20, static_cast<int>(state.range(1)));
  if (!p.ok || !makeImage(p, p.image())) {
    state.SkipWithError("the image could not be made");
    return;
  }
  const QString copied = p.dir.filePath(QStringLiteral("copia"));
  const QString installed = p.dir.filePath(QStringLiteral("installato/Corso"));
  besideCp(
      state,
      [&] {
        if (!copyTree(p.image() + QStringLiteral("/f"), copied)) return false;
        ::sync();
        return true;
      },
      [&] { return install(p.image(), installed); },
      [&] {
        removeTree(copied);
        removeTree(p.dir.filePath(QStringLiteral("installato")));
      });
  state.SetBytesProcessed(state.iterations() * state.range(0) << 20);
}

BENCHMARK(BM_CdImageBesideCp)->Args({200, 7202})->Args({20, 720})->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstallBesideCp)->Args({200, 7202})->Args({20, 720})->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  // Everything the run writes, the desktop's and the settings' folders
  // included, goes under one folder that goes with the run.
  QTemporaryDir root;
  if (!root.isValid()) return 2;
  qputenv("TMPDIR", QFile::encodeName(root.path()));
  qputenv("HOME", QFile::encodeName(root.path()));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral(".config"))));
  qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral(".local/share"))));
  qputenv("XDG_CACHE_HOME", QFile::encodeName(root.filePath(QStringLiteral(".cache"))));
  qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(root.filePath(QStringLiteral("settings"))));
  QCoreApplication app(argc, argv);
  // The install folder is made when asked.
  platform::setMessageResponder([](const platform::MessageBoxRequest& r) {
    if (r.buttons == platform::MessageButtons::YesNo) return int(platform::ResultYes);
    return platform::cautiousAnswer(r.buttons);
  });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
