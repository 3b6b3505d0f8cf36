// Saving and loading a large hypertext, beside copying the same file with cp.
//
//   cmake -S . -B build/bench -G Ninja -DQUILLORY_BENCH=ON -DQUILLORY_BUILD_TESTS=OFF
//   cmake --build build/bench && build/bench/bench/bench_document_file
//
// The document (Corpus below): 62 or 1,000 pages of formatted text, tables
// and pictures, and carried files. Loading reads the records and page texts;
// carried files and pictures stay in the file until they are needed. BM_Load
// prints its ratio against `cat` of the same file, measured in the same run.
//
// BM_SaveAndReadBack prints its ratio against `cat` + fsync of the same file,
// BM_Save (a copy, which keeps the open document) its ratio against `cp` of
// the same file.
//
// Hand-made files of many tiny records show that a load stays linear in the
// file and bounded in memory, whatever a file claims:
//   - BM_LoadUpgradedFileObjects, BM_LoadOldFileObjects: records of file and
//     picture objects shorter than today's, each of which is upgraded and
//     given a unique file name (a version-1 file, so that the old kinds then
//     move to their new lists);
//   - BM_LoadTinyRecords: marker objects of 4 bytes each; "peak_MB" is what
//     one load adds to the memory of the process, measured in a child process;
//   - BM_LoadTenMegabytes: files of 10 MB that hold as many objects as a load
//     admits for that size, each of the shapes that cost the most per object:
//     0 marker objects of 4 bytes, 1 version-1 file and picture objects of 4
//     bytes (each upgraded, renamed and moved to its new list), 2 marker
//     objects of 28 bytes whose two blocks are the same byte of the data area.
//     The target is a load (or a refusal) under 1 s.

#include "document/document_access.h"
#include "document/page_object.h"
#include "platform/message_box.h"

#include "bench_page_text.h"
#include "bench_support.h"
#include "process_status.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A hypertext as authors make them: pages of formatted text of varied lengths
// (5 to 40 paragraphs), a table on every fifth page, a picture on every third
// (2 KB to 256 KB, each its own), and carried files of 1 MB, one for every
// 20 pages. 1,000 pages make a file of about 63 MB.
struct Corpus {
  QTemporaryDir dir;
  aeh::DocumentHandle doc;
  QString saved;
  int pages = 0;

  explicit Corpus(int pageCount) : pages(pageCount) {
    platform::setMessageResponder([](const platform::MessageBoxRequest& r) { return platform::cautiousAnswer(r.buttons); });
    doc = aeh::MakeDocument();
    aeh::SetMaxCachedPictures(*doc, 0);
    benchsupport::arialStyleZero(*doc);
    auto* random = QRandomGenerator::global();
    for (int p = 0; p < pageCount; ++p) {
      QByteArray text = benchpage::markupOf(benchpage::makePage(5 + (p * 7) % 36, 100, static_cast<quint32>(p + 1)));
      text.chop(1);
      if (p % 5 == 0) {
        TAEHoggetto* table = benchsupport::addObject(*doc, TOggettiHel::tabellaHtml);
        table->Record().setU8(rec::table::Rows, 3);
        table->Record().setU8(rec::table::Columns, 2);
        text += "<Z S0 >" + QByteArray::fromStdString(benchsupport::marker(table->GetRef()));
        for (int cell = 0; cell < 6; ++cell) text += "<Z S0 >cella " + QByteArray::number(cell) + " della tabella<T>";
        text += "<Z S0 >dopo la tabella";
      }
      if (p % 3 == 0) {
        TAEHoggetto* picture = benchsupport::addObject(*doc, TOggettiHel::immagine);
        QByteArray bytes(2048 << (p / 3 % 8), '\0');
        random->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        bytes.replace(0, 6, "GIF89a");
        picture->SetContent(bytes);
        picture->Record().setI32(rec::picture::DataSize, static_cast<std::int32_t>(bytes.size()));
        TAEHoggetto* image = TAEHoggetto::RegisterInSet(aeh::AddImmagineNew(*doc, picture));
        text += "<Z S0 >" + QByteArray::fromStdString(benchsupport::marker(image->GetRef())) + " la figura";
      }
      benchsupport::addPage(*doc, text)->SetName("Pagina " + std::to_string(p));
    }
    for (int f = 0; f < (pageCount + 19) / 20; ++f) {
      QByteArray bytes(1 << 20, '\0');
      random->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
      const QString name = dir.filePath(QStringLiteral("dati%1.bin").arg(f));
      QFile out(name);
      out.open(QIODevice::WriteOnly);
      out.write(bytes);
      out.close();
      aeh::AddFileObject(*doc, name);
    }
    saved = dir.filePath("grande.aeh");
    aeh::SaveToFile(*doc, saved);
  }
};

Corpus& corpus(int pages) {
  static std::map<int, std::unique_ptr<Corpus>> made;
  auto& c = made[pages];
  if (!c) c = std::make_unique<Corpus>(pages);
  return *c;
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// `cat` of the file to /dev/null, the anchor of a load: its seconds.
double catSeconds(const QString& file) {
  QProcess cat;
  cat.setStandardOutputFile(QProcess::nullDevice());
  const Clock::time_point start = Clock::now();
  cat.start(QStringLiteral("cat"), {file});
  if (!cat.waitForFinished(-1) || cat.exitCode() != 0) return -1;
  return secondsSince(start);
}

// `cp` of the file, then fsync of the copy (`cp` alone returns before its
// copy reaches the disk; a save waits for it). Its seconds.
double cpAndSyncSeconds(const QString& file, const QString& target) {
  const Clock::time_point start = Clock::now();
  if (QProcess::execute(QStringLiteral("cp"), {file, target}) != 0) return -1;
  const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY);
  if (fd < 0) return -1;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced ? secondsSince(start) : -1;
}

// A copy of the 1,000-page hypertext (a save in copy mode, which keeps the
// open document), each beside a `cp` of its file and a `cp` followed by
// fsync of the copy in the same iteration: "vs_cp" and "vs_cp_fsync" are the
// ratios of their totals.
void BM_Save(benchmark::State& state) {
  Corpus& c = corpus(1000);
  const QString target = c.dir.filePath("copia.aeh");
  const QString anchor = c.dir.filePath("cp.aeh");
  const QString syncedAnchor = c.dir.filePath("cp_sync.aeh");
  double saving = 0;
  double copying = 0;
  double copyingSynced = 0;
  for (auto _ : state) {
    // Each starts with nothing of the others left to write.
    ::sync();
    const Clock::time_point start = Clock::now();
    if (!aeh::SaveToFile(*c.doc, target, 2, 1)) state.SkipWithError("save failed");
    const double save = secondsSince(start);
    ::sync();
    const Clock::time_point cpStart = Clock::now();
    if (QProcess::execute(QStringLiteral("cp"), {c.saved, anchor}) != 0) state.SkipWithError("cp failed");
    copying += secondsSince(cpStart);
    ::sync();
    const double synced = cpAndSyncSeconds(c.saved, syncedAnchor);
    if (synced < 0) state.SkipWithError("cp + fsync failed");
    copyingSynced += synced;
    saving += save;
    state.SetIterationTime(save);
  }
  state.SetBytesProcessed(state.iterations() * QFile(c.saved).size());
  const auto n = static_cast<double>(state.iterations());
  state.counters["cp_ms"] = copying * 1000.0 / n;
  state.counters["vs_cp"] = copying > 0 ? saving / copying : 0;
  state.counters["cp_fsync_ms"] = copyingSynced * 1000.0 / n;
  state.counters["vs_cp_fsync"] = copyingSynced > 0 ? saving / copyingSynced : 0;
}

// `cat` of the file into another, then fsync of that file: the anchor of a
// save. Its seconds.
double catAndSyncSeconds(const QString& file, const QString& target) {
  QProcess cat;
  cat.setStandardOutputFile(target, QIODevice::Truncate);
  const Clock::time_point start = Clock::now();
  cat.start(QStringLiteral("cat"), {file});
  if (!cat.waitForFinished(-1) || cat.exitCode() != 0) return -1;
  const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY);
  if (fd < 0) return -1;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced ? secondsSince(start) : -1;
}

// A save of the 1,000-page hypertext into its own file as the program makes
// it: the file written beside the old one, synced, renamed into place, then
// read back (the document goes on from it). Each save beside a `cat` + fsync
// of the same file in the same iteration: "vs_cat_fsync" is the ratio of
// their totals (the target is at most 1.3).
void BM_SaveAndReadBack(benchmark::State& state) {
  Corpus& c = corpus(1000);
  const QString target = c.dir.filePath("salvato.aeh");
  const QString anchor = c.dir.filePath("cat.aeh");
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  aeh::SetBackups(doc, false);
  if (!aeh::LoadFromFile(doc, c.saved) || !aeh::SaveToFile(doc, target)) state.SkipWithError("first save failed");
  double saving = 0;
  double anchoring = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    if (!aeh::SaveToFile(doc, target)) state.SkipWithError("save failed");
    const double save = secondsSince(start);
    // The file the save replaced is let go of on a thread of the pool: that
    // ends before the anchor starts.
    QThreadPool::globalInstance()->waitForDone();
    const double cat = catAndSyncSeconds(target, anchor);
    if (cat < 0) state.SkipWithError("cat failed");
    saving += save;
    anchoring += cat;
    state.SetIterationTime(save);
  }
  state.SetBytesProcessed(state.iterations() * QFile(target).size());
  state.counters["cat_fsync_ms"] = anchoring * 1000.0 / static_cast<double>(state.iterations());
  state.counters["vs_cat_fsync"] = anchoring > 0 ? saving / anchoring : 0;
}

// A load of the hypertext of state.range(0) pages, each load beside a `cat`
// of the same file in the same iteration: "vs_cat" is the ratio of their
// totals (the target is at most 1.5), "us_per_page" should not grow with the
// pages, and "peak_MB" is what one load adds to the memory of a process
// (measured in a child process), against "file_MB".
void BM_Load(benchmark::State& state) {
  Corpus& c = corpus(static_cast<int>(state.range(0)));
  double loading = 0;
  double catting = 0;
  for (auto _ : state) {
    auto doc = aeh::MakeDocument();
    const Clock::time_point start = Clock::now();
    if (!aeh::LoadFromFile(*doc, c.saved)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(aeh::KindCount(*doc, 0));
    const double load = secondsSince(start);
    doc.reset();
    const double cat = catSeconds(c.saved);
    if (cat < 0) state.SkipWithError("cat failed");
    loading += load;
    catting += cat;
    state.SetIterationTime(load);
  }
  const double fileBytes = static_cast<double>(QFile(c.saved).size());
  state.SetBytesProcessed(static_cast<std::int64_t>(static_cast<double>(state.iterations()) * fileBytes));
  state.counters["cat_ms"] = catting * 1000.0 / static_cast<double>(state.iterations());
  state.counters["vs_cat"] = catting > 0 ? loading / catting : 0;
  state.counters["us_per_page"] = loading * 1e6 / static_cast<double>(state.iterations()) / c.pages;
  state.counters["file_MB"] = fileBytes / (1024.0 * 1024.0);
  state.counters["peak_MB"] = benchsupport::growthInChild([&] {
                                aeh::DocumentHandle docHandle = aeh::MakeDocument();
                                TAEHset& doc = *docHandle;
                                aeh::LoadFromFile(doc, c.saved);
                              }).PeakMb;
}

void BM_CopyWithCp(benchmark::State& state) {
  Corpus& c = corpus(1000);
  const QString target = c.dir.filePath("cp.aeh");
  for (auto _ : state) {
    if (QProcess::execute(QStringLiteral("cp"), {c.saved, target}) != 0) state.SkipWithError("cp failed");
  }
  state.SetBytesProcessed(state.iterations() * QFile(c.saved).size());
}

// --- hand-made files of tiny records -----------------------------------------------

void put32(QByteArray& b, qsizetype at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// header (1978) | kind table (26 x 12) | area size | records | data area:
// `count` copies of `record`, shared out evenly among the kinds, then the data
// area. Everything a record lacks reads as 0xFF bytes: file objects all end up
// with the same name.
QByteArray recordFile(int version, const std::vector<TOggettiHel>& kinds, int count, const QByteArray& record,
                      const QByteArray& data = {}) {
  constexpr int LastKind = 25;
  QByteArray header(1978, '\0');
  header.replace(0, 4, "QORV");
  header[1620] = static_cast<char>(LastKind);
  header[1621] = static_cast<char>(version);
  put32(header, 1632, 2);  // save counter
  QByteArray table(12 * (LastKind + 1), '\0');
  std::int32_t area = 0;
  const auto recordBytes = static_cast<std::int32_t>(record.size());
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const int share = count / static_cast<int>(kinds.size());
    const int slotCount = share + (static_cast<int>(i) < count % static_cast<int>(kinds.size()) ? 1 : 0);
    const qsizetype entry = 12 * static_cast<int>(kinds[i]);
    put32(table, entry, area);
    put32(table, entry + 4, recordBytes);
    put32(table, entry + 8, slotCount);
    area += slotCount * recordBytes;
  }
  QByteArray areaSize(4, '\0');
  put32(areaSize, 0, area);
  return header + table + areaSize + record.repeated(count) + data;
}

QByteArray tinyRecordFile(int version, const std::vector<TOggettiHel>& kinds, int count, int recordBytes) {
  return recordFile(version, kinds, count, QByteArray(recordBytes, '\0'));
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile out(path);
  if (out.open(QIODevice::WriteOnly)) out.write(bytes);
  return path;
}

using benchsupport::statusKb;

// What one load adds to the memory of a process at its peak, in MB.
double loadPeakMb(const QString& path) {
  return benchsupport::growthInChild([&] {
           aeh::DocumentHandle docHandle = aeh::MakeDocument();
           TAEHset& doc = *docHandle;
           aeh::LoadFromFile(doc, path);
         })
      .PeakMb;
}

void loadFile(benchmark::State& state, const QByteArray& bytes) {
  platform::setMessageResponder([](const platform::MessageBoxRequest& r) { return platform::cautiousAnswer(r.buttons); });
  QTemporaryDir dir;
  const QString path = writeFile(dir, QStringLiteral("minuti.aeh"), bytes);
  const double peak = loadPeakMb(path);
  bool loaded = false;
  for (auto _ : state) {
    aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    loaded = aeh::LoadFromFile(doc, path);
    benchmark::DoNotOptimize(aeh::KindCount(doc, 0));
  }
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
  state.counters["loaded"] = loaded ? 1 : 0;
  state.counters["peak_MB"] = peak;
}

void loadTinyRecords(benchmark::State& state, int version, const std::vector<TOggettiHel>& kinds, int recordBytes) {
  loadFile(state, tinyRecordFile(version, kinds, static_cast<int>(state.range(0)), recordBytes));
}

const std::vector<TOggettiHel> FileObjectKinds = {TOggettiHel::zipLink, TOggettiHel::genLink, TOggettiHel::immagine,
                                                   TOggettiHel::mappaClic};

// Records of 4 bytes: 20,000 of them make a file of 82 KB; the larger files
// claim more objects than their size allows.
void BM_LoadUpgradedFileObjects(benchmark::State& state) { loadTinyRecords(state, 1, FileObjectKinds, 4); }

// Records of 60 bytes, shorter than any file or picture record of today:
// 174,000 of them make a file of 10 MB.
void BM_LoadOldFileObjects(benchmark::State& state) { loadTinyRecords(state, 1, FileObjectKinds, 60); }

void BM_LoadTinyRecords(benchmark::State& state) { loadTinyRecords(state, 2, {TOggettiHel::shortObj}, 4); }

// A load admits objects and blocks up to 32 times the size of the file, each
// object counted at its size plus 32 bytes, its record at the bytes its kind
// uses plus 32, and each block at its length plus 32: the shapes below hold
// 98% of that, so that they load.
void BM_LoadTenMegabytes(benchmark::State& state) {
  constexpr qsizetype FileBytes = 10 << 20;
  constexpr std::int64_t Admitted = 32LL * FileBytes * 98 / 100;
  QByteArray record(4, '\0');
  std::vector<TOggettiHel> kinds = {TOggettiHel::shortObj};
  int version = 2;
  std::int64_t perObject = static_cast<std::int64_t>(sizeof(TAEHoggetto)) + 32;
  switch (state.range(0)) {
    case 0: break;
    case 1:
      version = 1;
      kinds = {TOggettiHel::zipLink, TOggettiHel::mappaClic};
      break;
    case 2:
      // A text marker (subtype 10) whose content and attributes are the first
      // byte of the data area.
      record = QByteArray(28, '\0');
      record[4] = 10;
      put32(record, 13, 1);
      put32(record, 24, 1);
      perObject += 2 * (1 + 32);
      break;
  }
  // An object, and the record bytes its kind uses (or the file stores), as a
  // load counts them: on average over the kinds.
  std::int64_t records = 0;
  for (TOggettiHel kind : kinds)
    records += std::max<std::int64_t>(record.size(), RecordSizeOfKind(KindOrdinal(kind))) + 32;
  perObject += records / static_cast<std::int64_t>(kinds.size());
  const int count = static_cast<int>(Admitted / perObject);
  const QByteArray head = recordFile(version, kinds, count, record);
  loadFile(state, recordFile(version, kinds, count, record, QByteArray(FileBytes - head.size(), 'x')));
  state.counters["objects"] = count;
}

BENCHMARK(BM_LoadUpgradedFileObjects)->Arg(20000)->Arg(200000)->Arg(2000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadOldFileObjects)->Arg(17400)->Arg(174000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadTinyRecords)->Arg(20000)->Arg(200000)->Arg(2000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadTenMegabytes)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_CopyWithCp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_SaveAndReadBack)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Load)->Arg(62)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
