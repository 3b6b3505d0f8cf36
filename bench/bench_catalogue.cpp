// The CSV catalogue generator on large product lists:
//
//   build/test/bench/bench_catalogue [--benchmark_filter=Pictures]
//
//   - BM_CatalogueWithoutPictures: 10,000 products in 5 categories of 10
//     subcategories, with descriptions, prices, cart links and links to
//     their category, subcategory and contents pages; counter pages_per_s;
//   - BM_CatalogueWithPictures: the same list naming 1,000 distinct
//     800 x 600 JPEG pictures (each used by ten products), scaled to product
//     pictures of 200 pixels; counters pages_per_s, and scale_only_s: the
//     time the pictures' scaling alone takes on every core (decode, filtered
//     resampling, JPEG encoding), the bound the generation approaches;
//   - BM_SaveHundredThousandProducts: a catalogue of 100,000 products (made
//     once) saved over itself, side by side with `cat` of the saved bytes
//     followed by fsync; counters save_ms, cat_ms, ratio (save / cat),
//     file_MB, load_ms and free_ms (the reading of the saved file and the
//     freeing of its objects, which a save that must read its file again
//     ends with; the others keep their objects), and
//     generator_peak_MB with peak_ratio: what the generation of
//     that catalogue adds to the memory of a process at its peak, measured in
//     a child process, over the size of the saved document;
//   - BM_LoadHundredThousandProducts: that saved catalogue read back into a
//     new document, each read beside a `cat` of the same file to /dev/null
//     in the same iteration; counters load_ms, cat_ms, vs_cat (load / cat,
//     the target is at most 2), free_ms (the freeing of the objects read,
//     not timed in the load) and file_MB;
//   - BM_LoadHundredThousandProductsInAFreshProcess: the same read, each in
//     a process of its own (the benchmark run again to load the file once),
//     beside `cat` of the file: the memory the load takes is new to the
//     process, as when an author opens the file, where the other load reuses
//     what the process freed before; counters load_ms, cat_ms, vs_cat,
//     faults (the page faults of the load) and load_MB (what it added to the
//     memory of the process).
//
// The product pages are filled from the template's text (the dialog copies
// them through the main editor instead). Pictures are made by the benchmark.
// Everything is written under a temporary folder of the run.

#include "converters/csv_catalogue.h"
#include "document/document_access.h"
#include "document/object_kinds.h"
#include "document/page_object.h"
#include "foundation/jpeg_codec.h"
#include "foundation/picture_resampling.h"
#include "foundation/resample_filters.h"
#include "platform/message_box.h"

#include "process_status.h"
#include "run_in_turn.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int DistinctPictures = 1000;

double secondsOf(const std::function<void()>& work) {
  QElapsedTimer clock;
  clock.start();
  work();
  return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

QString& workFolder() {
  static QString folder;
  return folder;
}

// The list: category, subcategory, title, description, id, price, picture.
QString writeList(int rows, bool pictures) {
  const QString path = QDir(workFolder()).filePath(QStringLiteral("prodotti_%1_%2.csv").arg(rows).arg(pictures));
  if (QFileInfo::exists(path)) return path;
  QByteArray csv;
  for (int i = 0; i < rows; ++i) {
    const int category = i % 5, sub = (i / 5) % 10;
    csv += "Categoria " + QByteArray::number(category) + ";Gruppo " + QByteArray::number(sub) + ";Prodotto " +
           QByteArray::number(i) + ";\"Descrizione del prodotto " + QByteArray::number(i) +
           ", robusto e leggero; garanzia di due anni.\";P" + QByteArray::number(i) + ";" +
           QByteArray::number(10 + i % 990) + ".99";
    if (pictures) csv += ";\"foto" + QByteArray::number(i % DistinctPictures) + ".jpg\"";
    csv += "\r\n";
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  file.write(csv);
  return path;
}

bool writePictures() {
  const QString first = QDir(workFolder()).filePath(QStringLiteral("foto0.jpg"));
  if (QFileInfo::exists(first)) return true;
  for (int i = 0; i < DistinctPictures; ++i) {
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(i % 360, 160, 220));
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 6));
    for (int k = 0; k < 12; ++k) painter.drawLine(0, k * 50 + i % 50, 800, 600 - k * 50);
    painter.end();
    if (!image.save(QDir(workFolder()).filePath(QStringLiteral("foto%1.jpg").arg(i)), "JPEG", 85)) return false;
  }
  return true;
}

// A document with a template page, and the input of a run over the list.
struct Run {
  aeh::DocumentHandle doc = aeh::MakeDocument();
  TAEHoggetto* templatePage = nullptr;
  CsvCatalogueInput input;

  Run(const QString& list, bool pictures) {
    aeh::New(*doc);
    auto page = std::make_unique<TAEHtesto>();
    page->SetKind(TOggettiHel::testoHtml);
    page->SetDocument(doc.get());
    page->Clear();
    page->InitDefaults();
    std::string text = "<Z S0 >$$title$$<Z S0 >$$desc$$<Z S0 >$$price$$ $$currency$$ $$buytext$$"
                       "<Z S0 >$$catlink$$ - $$subcatlink$$ - $$contentslink$$";
    if (pictures) text += "<Z S0 >$$image$$";
    page->SetContent(QByteArray::fromStdString(text));
    templatePage = TAEHoggetto::RegisterInSet(std::move(page));
    input.Document = doc.get();
    input.CsvFile = list;
    input.Settings.DescHtml = false;
    input.Settings.Columns.fill(false);
    for (int c : {csvcol::Category, csvcol::Subcategory, csvcol::Title, csvcol::Desc, csvcol::Id, csvcol::Price})
      input.Settings.Columns[static_cast<std::size_t>(c)] = true;
    if (pictures) input.Settings.Columns[csvcol::Image] = true;
    input.Identifiers = SplitIdentifierLine(CsvIdentifierLine(input.Settings.Columns));
    input.Settings.Currency = QStringLiteral("€");
    input.Settings.ImageKind = 1;
    input.Settings.Resize = 200;
    input.Settings.QualityP = 75;
    input.Settings.FilterP = 3;
    const QByteArray templateText = templatePage->ContentBytes();
    TAEHset* d = doc.get();
    input.CopyTemplate = [d, templateText](int index) {
      aeh::ObjectAt(*d, static_cast<int>(TOggettiHel::testoHtml), index)->SetContent(templateText);
    };
  }
};

void generate(benchmark::State& state, bool pictures) {
  const int rows = static_cast<int>(state.range(0));
  if (pictures && !writePictures()) {
    state.SkipWithError("the pictures could not be written");
    return;
  }
  const QString list = writeList(rows, pictures);
  double seconds = 0;
  std::size_t pages = 0;
  for (auto _ : state) {
    Run run(list, pictures);
    CsvCatalogueResult result;
    const double once = secondsOf([&] { result = GenerateCsvCatalogue(run.input); });
    if (result.Failed) state.SkipWithError("the generation failed");
    pages = result.ProductPages.size();
    seconds += once;
    state.SetIterationTime(once);
  }
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["pages_per_s"] = static_cast<double>(pages) * static_cast<double>(state.iterations()) / seconds;
  state.counters["cores"] = QThread::idealThreadCount();
  if (!pictures) return;
  // The scaling alone, every picture once on every core.
  std::atomic<int> next{0};
  const double scaleOnly = secondsOf([&] {
    QThreadPool pool;
    for (int t = 0; t < QThread::idealThreadCount(); ++t) {
      pool.start([&next] {
        for (int i = next++; i < DistinctPictures; i = next++) {
          const QImage source(QDir(workFolder()).filePath(QStringLiteral("foto%1.jpg").arg(i)));
          const QImage scaled = ScalePicture(source, QSize(200, 150), ResampleFilterNumber(3));
          (void)encodeJpeg(scaled, 75);
        }
      });
    }
    pool.waitForDone();
  });
  state.counters["scale_only_s"] = scaleOnly;
}

void BM_CatalogueWithoutPictures(benchmark::State& state) { generate(state, false); }
void BM_CatalogueWithPictures(benchmark::State& state) { generate(state, true); }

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

// The seconds of an operation and of its anchor over the iterations: each
// iteration runs the two in turn (runInTurn), each returning its seconds,
// and counts the operation's.
struct TurnTotals {
  double operation = 0;
  double anchor = 0;
};

template <typename Anchor, typename Operation>
TurnTotals timeInTurn(benchmark::State& state, Anchor&& anchor, Operation&& operation) {
  TurnTotals totals;
  bool anchorFirst = true;
  for (auto _ : state) {
    double anchorSeconds = 0, operationSeconds = 0;
    runInTurn(anchorFirst, [&] { anchorSeconds = anchor(); }, [&] { operationSeconds = operation(); });
    state.SetIterationTime(operationSeconds);
    totals.anchor += anchorSeconds;
    totals.operation += operationSeconds;
  }
  return totals;
}

// `cat source` to /dev/null: its seconds, negative when it fails.
double catSeconds(const QString& source) {
  QProcess cat;
  cat.setStandardOutputFile(QProcess::nullDevice());
  bool done = false;
  const double seconds = secondsOf([&] {
    cat.start(QStringLiteral("cat"), {source});
    done = cat.waitForFinished(-1) && cat.exitCode() == 0;
  });
  return done ? seconds : -1;
}

// The catalogue of `rows` products saved, made once for the run: its file.
QString savedCatalogue(int rows) {
  const QString path = QDir(workFolder()).filePath(QStringLiteral("catalogo_letto_%1.aeh").arg(rows));
  if (QFileInfo::exists(path)) return path;
  Run run(writeList(rows, false), false);
  const CsvCatalogueResult result = GenerateCsvCatalogue(run.input);
  if (result.Failed || !aeh::SaveToFile(*run.doc, path)) return {};
  return path;
}

void BM_LoadHundredThousandProducts(benchmark::State& state) {
  const QString path = savedCatalogue(static_cast<int>(state.range(0)));
  if (path.isEmpty()) {
    state.SkipWithError("the catalogue could not be made and saved");
    return;
  }
  double freeTotal = 0;
  const auto runCat = [&] {
    const double cat = catSeconds(path);
    if (cat < 0) state.SkipWithError("cat failed");
    return cat;
  };
  const auto runLoad = [&] {
    auto doc = aeh::MakeDocument();
    const double load = secondsOf([&] {
      if (!aeh::LoadFromFile(*doc, path)) state.SkipWithError("the load failed");
    });
    freeTotal += secondsOf([&] { doc.reset(); });
    return load;
  };
  const TurnTotals totals = timeInTurn(state, runCat, runLoad);
  const auto n = static_cast<double>(state.iterations());
  state.counters["load_ms"] = 1000 * totals.operation / n;
  state.counters["cat_ms"] = 1000 * totals.anchor / n;
  state.counters["vs_cat"] = totals.operation / totals.anchor;
  state.counters["free_ms"] = 1000 * freeTotal / n;
  state.counters["file_MB"] = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

// The argument that has the benchmark load a file once instead of running.
constexpr char LoadOnceArgument[] = "--load-once";

long pageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// The benchmark run with LoadOnceArgument: loads the file and prints the
// milliseconds, page faults and kB of memory the load took.
int loadOnce(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  auto doc = aeh::MakeDocument();
  const long rssBefore = benchsupport::statusKb("VmRSS");
  const long faultsBefore = pageFaults();
  bool loaded = false;
  const double seconds = secondsOf([&] { loaded = aeh::LoadFromFile(*doc, QString::fromLocal8Bit(argv[2])); });
  const long faults = pageFaults() - faultsBefore;
  const long grownKb = benchsupport::statusKb("VmRSS") - rssBefore;
  if (!loaded) return 1;
  std::printf("%.6f %ld %ld\n", 1000 * seconds, faults, grownKb);
  return 0;
}

void BM_LoadHundredThousandProductsInAFreshProcess(benchmark::State& state) {
  const QString path = savedCatalogue(static_cast<int>(state.range(0)));
  if (path.isEmpty()) {
    state.SkipWithError("the catalogue could not be made and saved");
    return;
  }
  double faults = 0, grownKb = 0;
  const auto runCat = [&] {
    const double cat = catSeconds(path);
    if (cat < 0) state.SkipWithError("cat failed");
    return cat;
  };
  const auto runLoad = [&] {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(LoadOnceArgument), path});
    const bool done = child.waitForFinished(-1) && child.exitCode() == 0;
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (!done || figures.size() != 3) {
      state.SkipWithError("the load in a process of its own failed");
      return 0.0;
    }
    faults += figures[1].toDouble();
    grownKb += figures[2].toDouble();
    return figures[0].toDouble() / 1000;
  };
  const TurnTotals totals = timeInTurn(state, runCat, runLoad);
  const auto n = static_cast<double>(state.iterations());
  state.counters["load_ms"] = 1000 * totals.operation / n;
  state.counters["cat_ms"] = 1000 * totals.anchor / n;
  state.counters["vs_cat"] = totals.operation / totals.anchor;
  state.counters["faults"] = faults / n;
  state.counters["load_MB"] = grownKb / 1024 / n;
  state.counters["file_MB"] = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

void BM_SaveHundredThousandProducts(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const QString list = writeList(rows, false);
  const QString path = QDir(workFolder()).filePath(QStringLiteral("catalogo.aeh"));
  // What the generation adds at its peak, in a child process.
  const benchsupport::Growth growth = benchsupport::growthInChild([&] {
    Run run(list, false);
    (void)GenerateCsvCatalogue(run.input);
  });
  Run run(list, false);
  const CsvCatalogueResult result = GenerateCsvCatalogue(run.input);
  if (result.Failed || !aeh::SaveToFile(*run.doc, path)) {
    state.SkipWithError("the catalogue could not be made and saved");
    return;
  }
  const double fileMb = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
  // What reading the saved file and freeing the objects of a document take
  // on their own (a save that must read its file again pays both).
  {
    auto fresh = aeh::MakeDocument();
    state.counters["load_ms"] = 1000 * secondsOf([&] { aeh::LoadFromFile(*fresh, path); });
    state.counters["free_ms"] = 1000 * secondsOf([&] { fresh.reset(); });
  }
  const QString catTarget = QDir(workFolder()).filePath(QStringLiteral("cat.aeh"));
  const auto runCat = [&] {
    ::sync();
    const double cat = secondsOf([&] {
      if (!catAndSync(path, catTarget)) state.SkipWithError("cat failed");
    });
    QFile::remove(catTarget);
    return cat;
  };
  const auto runSave = [&] {
    ::sync();
    const double save = secondsOf([&] {
      if (!aeh::SaveToFile(*run.doc, path)) state.SkipWithError("the save failed");
    });
    QThreadPool::globalInstance()->waitForDone();
    return save;
  };
  const TurnTotals totals = timeInTurn(state, runCat, runSave);
  const auto n = static_cast<double>(state.iterations());
  state.counters["save_ms"] = 1000 * totals.operation / n;
  state.counters["cat_ms"] = 1000 * totals.anchor / n;
  state.counters["ratio"] = totals.operation / totals.anchor;
  state.counters["file_MB"] = fileMb;
  state.counters["generator_peak_MB"] = growth.PeakMb;
  state.counters["peak_ratio"] = growth.PeakMb / fileMb;
}

BENCHMARK(BM_CatalogueWithoutPictures)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_CatalogueWithPictures)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_SaveHundredThousandProducts)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LoadHundredThousandProducts)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_LoadHundredThousandProductsInAFreshProcess)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

} // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], LoadOnceArgument) == 0) return loadOnce(argc, argv);
  QTemporaryDir root;
  if (!root.isValid()) return 2;
  qputenv("TMPDIR", QFile::encodeName(root.path()));
  workFolder() = root.path();
  QCoreApplication app(argc, argv);
  platform::setMessageResponder([](const platform::MessageBoxRequest& r) { return platform::cautiousAnswer(r.buttons); });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
