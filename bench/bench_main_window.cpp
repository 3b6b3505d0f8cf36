// The authoring program's main window:
//   - BM_StartToBlankHypertext: the window made and shown on a new blank
//     hypertext, its page ready to type (target: under 400 ms);
//   - BM_OpenLargeHypertext: a hypertext of 1,000 pages and about 50 MB of
//     carried files opened to its first page shown (target: under 300 ms);
//   - BM_TypeInMainWindow: one key through the window into a page of
//     100,000 characters, until the page has repainted (target: under 2 ms).
//
//   cmake -S . -B build/bench -G Ninja -DQUILLORY_BENCH=ON -DQUILLORY_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench && build/bench/bench/bench_main_window

#include "bench_page_text.h"
#include "bench_support.h"
#include "document/document_access.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/option_store.h"
#include "mainwindow/widgets/main_form.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>

namespace {

void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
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

void BM_StartToBlankHypertext(benchmark::State& state) {
  settingsFolder();
  for (auto _ : state) {
    TMainForm form;
    form.show();
    settle();
    benchmark::DoNotOptimize(form.Editor->MainPageBox());
    state.PauseTiming();
    form.FormCloseQuery();
    state.ResumeTiming();
  }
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
BENCHMARK(BM_OpenLargeHypertext)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TypeInMainWindow)->Unit(benchmark::kMicrosecond)->Iterations(500);

int main(int argc, char** argv) { return benchsupport::runWidgetBenchmarks(argc, argv); }
