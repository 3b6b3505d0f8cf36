// The find and replace window over a hypertext of 1,000 pages shown in a
// frame set: F4 from the first page to the only later page that holds the
// word (the last), replacing a word in every page, and finding the pages of
// a keyword typed on the keyword tab.

#include "bench_support.h"
#include "dialogs/links/widgets/action_links_dialog.h"
#include "dialogs/links/widgets/search_window.h"
#include "document/document_access.h"
#include "document/widgets/object_list_view.h"
#include "editor/widgets/frames/frame_set.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace {

using namespace benchsupport;

constexpr int Pages = 1000;
constexpr int Keywords = 200;

// Pages of a few paragraphs each; "meta" stands on the last one only, and
// every page holds "alfa" twice; every page carries one keyword.
struct SearchDocument {
  SearchDocument() {
    arialStyleZero(doc);
    for (int k = 0; k < Keywords; ++k) {
      TAEHoggetto* word = addObject(doc, TOggettiHel::keyword);
      word->SetName("parola" + std::to_string(k));
    }
    for (int p = 0; p < Pages; ++p) {
      std::string markup;
      for (int n = 0; n < 6; ++n)
        markup += "<Z S0 >Paragrafo " + std::to_string(n) + " della pagina con alfa e un testo di prova lungo. ";
      if (p == Pages - 1) markup += "<Z S0 >la meta finale";
      TAEHoggetto* page = addPage(doc, QByteArray::fromStdString(markup));
      for (int slot = 0; slot < rec::page::KeywordCount; ++slot)
        page->Record().setI32(rec::page::Keywords + 4 * slot, slot == 0 ? p % Keywords : -1);
    }
    editor = std::make_unique<TInsiemeCornici>();
    editor->resize(800, 600);
    editor->show();
    editor->SetLinkedAEHset(&doc);
    editor->SetSaveOnExit(true);
    editor->SetMainPageNumber(0);
    SearchWindowHost host;
    host.Document = &doc;
    host.MainEditor = editor.get();
    window = std::make_unique<TFcerca>(std::move(host));
    window->FormShow();
  }
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  std::unique_ptr<TInsiemeCornici> editor;
  std::unique_ptr<TFcerca> window;
};

// Made once and kept to the end of the process: its widgets must not be
// destroyed after the application object the runner owns.
SearchDocument& shared() {
  static SearchDocument* const document = new SearchDocument;
  return *document;
}

void BM_FindToTheLastPage(benchmark::State& state) {
  SearchDocument& d = shared();
  d.window->Edit2->setEditText(QStringLiteral("meta"));
  for (auto _ : state) {
    state.PauseTiming();
    d.editor->SetMainPageNumber(0);
    state.ResumeTiming();
    const bool found = d.window->BContinuaNellIpertestoClick();
    benchmark::DoNotOptimize(found);
    if (d.editor->MainPageNumber() != Pages - 1) state.SkipWithError("the last page was not reached");
  }
}
BENCHMARK(BM_FindToTheLastPage)->Unit(benchmark::kMillisecond);

void BM_ReplaceInEveryPage(benchmark::State& state) {
  SearchDocument& d = shared();
  d.window->CBconfT->setChecked(false);
  d.window->RGparti->SetItemIndex(0);
  bool forth = true;
  for (auto _ : state) {
    // Each round turns the word back, so that every round replaces as much.
    d.window->EsostSrc->setEditText(forth ? QStringLiteral("alfa") : QStringLiteral("beta"));
    d.window->EsostDest->setEditText(forth ? QStringLiteral("beta") : QStringLiteral("alfa"));
    d.window->BSostTutteIpertestoClick();
    forth = !forth;
  }
}
BENCHMARK(BM_ReplaceInEveryPage)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_KeywordLookup(benchmark::State& state) {
  SearchDocument& d = shared();
  d.window->PageControl1->setCurrentWidget(d.window->TSkey);
  d.window->ResetKeywordLists();
  d.window->Edit1->setText(QStringLiteral("parola19"));
  for (auto _ : state) {
    d.window->Edit1KeyPress();
    benchmark::DoNotOptimize(d.window->AEHListViewPag->topLevelItemCount());
  }
}
BENCHMARK(BM_KeywordLookup)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
