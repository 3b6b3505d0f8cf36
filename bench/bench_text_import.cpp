// Text files imported as pages through the import driver, as the import
// dialog runs them: a file of empty lines only (a paragraph each) and a file
// of one line without end, each at a tenth of its size and whole, so that
// the run shows how time and memory grow with the file.
//
//   cmake --build build/test --target bench_text_import && build/test/bench/bench_text_import
//
//   - BM_ImportEmptyLines/N: N empty lines ("\n" each, N bytes);
//   - BM_ImportOneLine/N: one line of N bytes of words.
// Targets: time linear in the file (the whole file about ten times its
// tenth), and a peak memory a few times the file at most ("peak_MB" beside
// "file_MB", "peak_ratio" their quotient; measured in a child process that
// runs one import).

#include "converters/import_driver.h"
#include "converters/text_converter.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "platform/message_box.h"

#include "process_status.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

class QuietWindow : public ImportWindow {
 public:
  bool ImportProgress(int, int, int) override { return true; }
  bool AskYesNo(const QString&) override { return false; }
  void ReportError(const QString&) override {}
};

// The file of the case, written once a run.
QString caseFile(const QTemporaryDir& dir, const char* name, qint64 size, bool emptyLines) {
  const QString path = dir.filePath(QString::fromLatin1(name) + QString::number(size) + QStringLiteral(".txt"));
  if (QFile::exists(path)) return path;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return QString();
  const QByteArray block = emptyLines ? QByteArray(1 << 16, '\n') : QByteArray("parola ").repeated(1 << 13);
  for (qint64 written = 0; written < size;) {
    const qint64 part = std::min<qint64>(block.size(), size - written);
    if (file.write(block.constData(), part) != part) return QString();
    written += part;
  }
  return path;
}

// Imports the file as a page of a new document; the pages made.
std::size_t importText(const QString& path) {
  aeh::DocumentHandle doc = aeh::MakeDocument();
  TAEHtoTxt text;
  HypertextConverters converters;
  converters.Text = &text;
  ImportRequest request;
  request.Format = ImportFormat::Text;
  request.Files = QStringList{path};
  QuietWindow window;
  return RunImport(*doc, converters, std::move(request), window).NewPages.size();
}

void importCase(benchmark::State& state, const char* name, bool emptyLines) {
  static QTemporaryDir dir;
  const qint64 size = state.range(0);
  const QString path = caseFile(dir, name, size, emptyLines);
  if (path.isEmpty()) {
    state.SkipWithError("the file cannot be written");
    return;
  }
  for (auto _ : state) {
    if (importText(path) != 1) state.SkipWithError("the import made no page");
  }
  const double fileMb = static_cast<double>(size) / (1024.0 * 1024.0);
  const double peakMb = benchsupport::growthInChild([&] { importText(path); }).PeakMb;
  state.counters["file_MB"] = fileMb;
  state.counters["peak_MB"] = peakMb;
  state.counters["peak_ratio"] = peakMb / fileMb;
}

void BM_ImportEmptyLines(benchmark::State& state) { importCase(state, "empty", true); }
void BM_ImportOneLine(benchmark::State& state) { importCase(state, "line", false); }

BENCHMARK(BM_ImportEmptyLines)->Arg(500'000)->Arg(5'000'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ImportOneLine)->Arg(3'000'000)->Arg(30'000'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  platform::setMessageResponder([](const platform::MessageBoxRequest& r) { return platform::cautiousAnswer(r.buttons); });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
