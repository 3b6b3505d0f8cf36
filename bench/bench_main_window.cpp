// The authoring program's main window:
//   - BM_StartToBlankHypertext: the window made and shown on a new blank
//     hypertext, its page ready to type (target: under 400 ms), beside its
//     anchor made and shown the same way in the same process and run: a plain
//     QMainWindow of the same shape (blank_window.h: 8 menus, 9 toolbars, a
//     status bar and a QTextEdit). The window's processor time (of the GUI
//     thread: the spelling dictionary is read on a worker meanwhile) and the
//     anchor's: main_window_cpu_ms, blank_window_cpu_ms, cpu_ratio (over the
//     run) and cpu_ratio_median (of the iterations' ratios); the wall times
//     and wall_ratio likewise (target: cpu_ratio at most 3). The window going
//     is not timed;
//   - BM_ProcessToFirstWindow: the authoring program started as a process
//     until its window is first shown, beside blank_window_program (the
//     anchor as a program of its own), each started QUILLORY_BENCH_STARTS
//     times (7 unless set) in turn on settings of a later start; the medians
//     of the wall time to the window (quillory_ms, blank_window_ms, and
//     quillory_first_window_ms to the first window the program shows, its
//     splash), the processor time of each process by then (quillory_cpu_ms,
//     blank_window_cpu_ms, all its threads; quillory_gui_thread_cpu_ms, the
//     authoring program's GUI thread alone) and wall_ratio (target: at most
//     1.3). A window counts as shown when Qt first flushes it (the log of
//     "qt.widgets.painting", which both programs write while measured).
//     QUILLORY_BENCH_PROGRAM names another authoring program to start (an
//     older build, to compare);
//   - BM_OpenLargeHypertext: a hypertext of 1,000 pages and about 50 MB of
//     carried files opened to its first page shown (target: under 300 ms);
//   - BM_TypeInMainWindow: one key through the window into a page of
//     100,000 characters, until the page has repainted (target: under 2 ms).
//
//   cmake -S . -B build/bench -G Ninja -DQUILLORY_BENCH=ON -DQUILLORY_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target bench_main_window && build/bench/bench/bench_main_window
//
// (building bench_main_window builds the authoring program and
// blank_window_program too).

#include "bench_page_text.h"
#include "bench_support.h"
#include "blank_window.h"
#include "document/document_access.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/option_store.h"
#include "mainwindow/widgets/main_form.h"
#include "run_in_turn.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QToolBar>
#include <algorithm>
#include <chrono>
#include <memory>
#include <signal.h>
#include <time.h>
#include <vector>

namespace {

void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The window's settings folder: a fresh one, so that no last file opens,
// of an author who has seen the first start's presentation (it would wait
// for a click).
QTemporaryDir& settingsFolder() {
  static QTemporaryDir dir;
  static const bool set = [] {
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(dir.path()));
    WriteOption(QStringLiteral("demoShown"), QStringLiteral("1"));
    return true;
  }();
  (void)set;
  return dir;
}

// --- a start in this process -----------------------------------------------------------------

// Processor and wall time of what a call does, in ms; the processor time is
// the calling thread's.
struct StartTimes {
  double CpuMs = 0;
  double WallMs = 0;
};

double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

template <class Work>
StartTimes timed(Work&& work) {
  const double cpu = threadCpuMs();
  const auto wall = std::chrono::steady_clock::now();
  work();
  return {threadCpuMs() - cpu, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count()};
}

std::unique_ptr<TMainForm> shownMainForm() {
  auto form = std::make_unique<TMainForm>();
  form->show();
  settle();
  benchmark::DoNotOptimize(form->Editor->MainPageBox());
  return form;
}

std::unique_ptr<QMainWindow> shownBlankWindow() {
  std::unique_ptr<QMainWindow> window = benchanchor::makeBlankWindow();
  window->show();
  settle();
  return window;
}

// The items of a menu that run something or open a submenu, submenus'
// included.
int menuItems(const QMenu& menu) {
  int count = 0;
  for (QAction* action : menu.actions()) {
    if (action->isSeparator()) continue;
    ++count;
    if (QMenu* sub = action->menu()) count += menuItems(*sub);
  }
  return count;
}

// The window's menu items (submenus' items included, hidden menus too) and
// toolbar buttons, to keep the anchor's in step.
void countShape(const TMainForm& form, benchmark::State& state) {
  int items = 0, buttons = 0;
  for (QAction* action : form.menuBar()->actions())
    if (QMenu* menu = action->menu()) items += menuItems(*menu);
  for (QToolBar* bar : form.findChildren<QToolBar*>())
    for (QAction* action : bar->actions()) buttons += action->isSeparator() ? 0 : 1;
  state.counters["menu_items"] = items;
  state.counters["toolbar_buttons"] = buttons;
}

void BM_StartToBlankHypertext(benchmark::State& state) {
  settingsFolder();
  // One start of each before timing: the first window of a process loads
  // the font list, the style and the plug-ins, which every later one finds.
  {
    std::unique_ptr<TMainForm> form = shownMainForm();
    countShape(*form, state);
    form->FormCloseQuery();
  }
  shownBlankWindow();
  settle();
  StartTimes formTotal, anchorTotal;
  std::vector<double> cpuRatios;
  bool anchorFirst = true;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<QMainWindow> anchor;
    StartTimes formTimes, anchorTimes;
    runInTurn(
        anchorFirst, [&] { anchorTimes = timed([&] { anchor = shownBlankWindow(); }); },
        [&] {
          state.ResumeTiming();
          formTimes = timed([&] { form = shownMainForm(); });
          state.PauseTiming();
        });
    formTotal.CpuMs += formTimes.CpuMs;
    formTotal.WallMs += formTimes.WallMs;
    anchorTotal.CpuMs += anchorTimes.CpuMs;
    anchorTotal.WallMs += anchorTimes.WallMs;
    if (anchorTimes.CpuMs > 0) cpuRatios.push_back(formTimes.CpuMs / anchorTimes.CpuMs);
    // Going is not part of the start.
    form->FormCloseQuery();
    form.reset();
    anchor.reset();
    settle();
    state.ResumeTiming();
  }
  const auto n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["main_window_cpu_ms"] = formTotal.CpuMs / n;
  state.counters["blank_window_cpu_ms"] = anchorTotal.CpuMs / n;
  state.counters["cpu_ratio"] = anchorTotal.CpuMs > 0 ? formTotal.CpuMs / anchorTotal.CpuMs : 0;
  state.counters["cpu_ratio_median"] = median(cpuRatios);
  state.counters["main_window_wall_ms"] = formTotal.WallMs / n;
  state.counters["blank_window_wall_ms"] = anchorTotal.WallMs / n;
  state.counters["wall_ratio"] = anchorTotal.WallMs > 0 ? formTotal.WallMs / anchorTotal.WallMs : 0;
}

// --- a start as a process ----------------------------------------------------------------------

// What one start of a program gave: the wall time to the first window it
// showed and to the window asked for, and the processor time of all its
// threads by then; -1 for what was not seen.
struct ProcessStart {
  double FirstWindowMs = -1;
  double WindowMs = -1;
  double CpuMs = -1;
  double MainThreadCpuMs = -1;
};

// The processor time of a thread of the process, from the kernel's scheduler
// statistics (nanoseconds on the processor, the first figure).
double threadCpuMs(qint64 pid, const QString& task) {
  QFile stat(QStringLiteral("/proc/%1/task/%2/schedstat").arg(pid).arg(task));
  return stat.open(QIODevice::ReadOnly) ? stat.readAll().split(' ').value(0).toDouble() / 1e6 : 0;
}

// The processor time of every thread of the process.
double processCpuMs(qint64 pid) {
  double total = 0;
  for (const QString& task : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    total += threadCpuMs(pid, task);
  return total;
}

// Starts the program and reads Qt's painting log until the window of that
// class is first flushed; the program is then stopped where it is, measured
// and killed (a killed start writes nothing, so every start finds the same
// settings). With terminate, it is ended as by the desktop instead, and closes
// as from its menu.
ProcessStart startUntilShown(const QString& program, const QByteArray& windowClass,
                             const QProcessEnvironment& environment, bool terminate = false) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setReadChannel(QProcess::StandardError);
  ProcessStart result;
  QElapsedTimer clock;
  clock.start();
  process.start(program, {});
  if (!process.waitForStarted(10000)) return result;
  const QByteArray window = "of " + windowClass + '(';
  QByteArray pending;
  while (result.WindowMs < 0 && clock.elapsed() < 60000 && process.state() == QProcess::Running) {
    if (!process.waitForReadyRead(1000)) continue;
    pending += process.readAllStandardError();
    qsizetype end;
    while ((end = pending.indexOf('\n')) >= 0) {
      const QByteArray line = pending.left(end);
      pending.remove(0, end + 1);
      if (!line.contains("Flushing QRegion(")) continue;
      const double now = static_cast<double>(clock.nsecsElapsed()) / 1e6;
      if (result.FirstWindowMs < 0) result.FirstWindowMs = now;
      if (!line.contains(window)) continue;
      result.WindowMs = now;
      ::kill(static_cast<pid_t>(process.processId()), SIGSTOP);
      result.CpuMs = processCpuMs(process.processId());
      result.MainThreadCpuMs = threadCpuMs(process.processId(), QString::number(process.processId()));
      break;
    }
  }
  if (terminate) {
    ::kill(static_cast<pid_t>(process.processId()), SIGCONT);
    process.terminate();
    if (process.waitForFinished(30000)) return result;
  }
  process.kill();
  process.waitForFinished(10000);
  return result;
}

void BM_ProcessToFirstWindow(benchmark::State& state) {
  const QString quillory = qEnvironmentVariableIsSet("QUILLORY_BENCH_PROGRAM")
                               ? qEnvironmentVariable("QUILLORY_BENCH_PROGRAM")
                               : QStringLiteral(QUILLORY_PROGRAM);
  const QString anchor = QStringLiteral(BLANK_WINDOW_PROGRAM);
  if (!QFile::exists(quillory) || !QFile::exists(anchor)) {
    state.SkipWithError("the authoring program or blank_window_program is not built");
    return;
  }
  // A home and settings of the benchmark's own, of an author who has seen
  // the first start's presentation.
  QTemporaryDir home;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("HOME"), home.path());
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
  environment.insert(QStringLiteral("QUILLORY_CONFIG_DIR"), home.filePath(QStringLiteral("quillory")));
  environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting.info=true"));
  {
    const QByteArray previous = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(home.filePath(QStringLiteral("quillory"))));
    WriteOption(QStringLiteral("demoShown"), QStringLiteral("1"));
    qputenv("QUILLORY_CONFIG_DIR", previous);
  }
  // The first start writes the settings of a first start, and closes as
  // from its menu: the starts timed are later starts. Each program is
  // started once untimed, so that both find their files in the page cache.
  startUntilShown(quillory, "TMainForm", environment, true);
  startUntilShown(anchor, "QMainWindow", environment);
  const int starts = qEnvironmentVariableIsSet("QUILLORY_BENCH_STARTS")
                         ? std::max(1, qEnvironmentVariableIntValue("QUILLORY_BENCH_STARTS"))
                         : 7;
  std::vector<double> quilloryMs, firstWindowMs, quilloryCpu, quilloryMainCpu, anchorMs, anchorCpu;
  bool anchorFirst = true;
  bool seen = true;
  for (auto _ : state) {
    for (int i = 0; i < starts; ++i) {
      ProcessStart q, a;
      runInTurn(
          anchorFirst, [&] { a = startUntilShown(anchor, "QMainWindow", environment); },
          [&] { q = startUntilShown(quillory, "TMainForm", environment); });
      seen = seen && q.WindowMs >= 0 && a.WindowMs >= 0;
      quilloryMs.push_back(q.WindowMs);
      firstWindowMs.push_back(q.FirstWindowMs);
      quilloryCpu.push_back(q.CpuMs);
      quilloryMainCpu.push_back(q.MainThreadCpuMs);
      anchorMs.push_back(a.WindowMs);
      anchorCpu.push_back(a.CpuMs);
    }
    state.SetIterationTime(median(quilloryMs) / 1e3);
  }
  if (!seen) {
    state.SkipWithError("a window was not seen shown (is Qt's painting log written?)");
    return;
  }
  state.counters["starts"] = starts;
  state.counters["quillory_ms"] = median(quilloryMs);
  state.counters["quillory_first_window_ms"] = median(firstWindowMs);
  state.counters["quillory_cpu_ms"] = median(quilloryCpu);
  state.counters["quillory_gui_thread_cpu_ms"] = median(quilloryMainCpu);
  state.counters["blank_window_ms"] = median(anchorMs);
  state.counters["blank_window_cpu_ms"] = median(anchorCpu);
  state.counters["wall_ratio"] = median(anchorMs) > 0 ? median(quilloryMs) / median(anchorMs) : 0;
}

struct LargeHypertext {
  QTemporaryDir dir;
  QString file;
  LargeHypertext() {
    aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    aeh::New(doc);
    aeh::SetMaxCachedPictures(doc, 0);
    const QByteArray paragraph = "<Z S0 >Testo di prova con parole, e ancora parole, di una pagina ";
    for (int p = 0; p < 1000; ++p) {
      QByteArray text;
      for (int i = 0; i < 20; ++i) text += paragraph;
      benchsupport::addPage(doc, text)->SetName("Pagina " + std::to_string(p));
    }
    auto* random = QRandomGenerator::global();
    for (int f = 0; f < 50; ++f) {
      QByteArray bytes(1 << 20, '\0');
      random->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
      const QString name = dir.filePath(QStringLiteral("dati%1.bin").arg(f));
      QFile out(name);
      out.open(QIODevice::WriteOnly);
      out.write(bytes);
      out.close();
      aeh::AddFileObject(doc, name);
    }
    file = dir.filePath(QStringLiteral("grande.aeh"));
    aeh::SaveToFile(doc, file);
  }
};

void BM_OpenLargeHypertext(benchmark::State& state) {
  settingsFolder();
  static LargeHypertext large;
  TMainForm form;
  form.show();
  settle();
  for (auto _ : state) {
    form.Session->LoadDocument(large.file, false);
    settle();
    benchmark::DoNotOptimize(form.Editor->MainPageBox());
  }
  state.counters["pages"] = aeh::KindCount(*form.mainAEHset, 0);
}

void BM_TypeInMainWindow(benchmark::State& state) {
  settingsFolder();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("pagina.aeh"));
  {
    aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    aeh::New(doc);
    benchsupport::addPage(doc, benchpage::markupOf(benchpage::page()));
    aeh::SaveToFile(doc, file);
  }
  TMainForm form;
  form.resize(1000, 760);
  form.show();
  QApplication::setActiveWindow(&form);
  form.Session->LoadDocument(file, false);
  settle();
  TAEHbox* box = form.Editor->MainPageBox();
  if (!box) {
    state.SkipWithError("no page shown");
    return;
  }
  box->setFocus();
  box->PlaceCaret({500, 10});
  settle();
  // Words and blanks, as an author types: a word never grows past the
  // line's width.
  const QString typed = QStringLiteral("parola ");
  int next = 0;
  for (auto _ : state) {
    const QChar c = typed[next++ % typed.size()];
    QKeyEvent press(QEvent::KeyPress, c == u' ' ? Qt::Key_Space : Qt::Key_A + (c.unicode() - 'a'), Qt::NoModifier,
                    QString(c));
    QCoreApplication::sendEvent(box, &press);
    // The window paints what the key changed, as it does on screen.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_StartToBlankHypertext)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ProcessToFirstWindow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_OpenLargeHypertext)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TypeInMainWindow)->Unit(benchmark::kMicrosecond)->Iterations(500);

int main(int argc, char** argv) { return benchsupport::runWidgetBenchmarks(argc, argv); }
