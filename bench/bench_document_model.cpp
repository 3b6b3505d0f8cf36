// Slots and page commits at scale: registering an object and committing a page
// instance must stay linear in the number of objects and markers.
//
//   cmake -S . -B build/bench -G Ninja -DQUILLORY_BENCH=ON -DQUILLORY_BUILD_TESTS=OFF
//   cmake --build build/bench && build/bench/bench/bench_document_model
//
//   - BM_RegisterPages: new pages registered one after the other (each takes
//     the lowest free slot);
//   - BM_CommitPageMarkers: a page whose text names one web link N times; each
//     marker becomes a page-local copy that the commit files back as the
//     document's link;
//   - BM_CommitPageDistinctLinks: a page that names N different links once each.
// Only the commit is timed, not the making of the instance.

#include "document/document_access.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "platform/message_box.h"

#include <QCoreApplication>
#include <QIODevice>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>

namespace {

std::unique_ptr<TAEHoggetto> made(TAEHset& doc, TOggettiHel kind) {
  std::unique_ptr<TAEHoggetto> o(kind == TOggettiHel::testoHtml ? new TAEHtesto : new TAEHoggetto);
  o->SetKind(kind);
  o->SetDocument(&doc);
  o->Clear();
  o->InitDefaults();
  return o;
}

std::string marker(ObjectRef ref) {
  char text[16];
  std::snprintf(text, sizeof text, "<$%08x>", static_cast<unsigned>(ref));
  return text;
}

// The text box of a page view as far as a commit needs it: it gives back the
// text it was loaded with.
class PageBox : public QObject, public DocumentPageBox {
 public:
  explicit PageBox(QObject* page) : QObject(page) {}
  void StoreText(TAEHtesto& instance) override { instance.SetContent(loaded_); }
  void LoadText(TAEHtesto& instance) override { loaded_ = instance.ContentBytes(); }
  TAEHoggetto* ViewObjectByIndex(int) override { return nullptr; }
  void SetReadOnly(bool) override {}
  int ViewWidth() const override { return 600; }
  int ViewHeight() const override { return 400; }
  bool HiddenInMode(int) const override { return false; }
  int UndoIndex() const override { return 0; }
  void SetLocked(int) override {}

 private:
  QByteArray loaded_;
};

void quiet() {
  platform::setMessageResponder([](const platform::MessageBoxRequest& r) { return platform::cautiousAnswer(r.buttons); });
}

// The document's pages are shown in PageBox boxes.
void showable(TAEHset& doc) {
  aeh::ViewFactories(doc).PageBox = [](TAEHtesto&, QObject* owner, const PageBoxSettings&) {
    return std::unique_ptr<DocumentPageBox>(owner ? new PageBox(owner) : nullptr);
  };
}

void BM_RegisterPages(benchmark::State& state) {
  quiet();
  const int pages = static_cast<int>(state.range(0));
  for (auto _ : state) {
    aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    for (int p = 0; p < pages; ++p) TAEHoggetto::RegisterInSet(made(doc, TOggettiHel::testoHtml));
    benchmark::DoNotOptimize(aeh::KindCount(doc, 0));
  }
  state.SetItemsProcessed(state.iterations() * pages);
}

// Commits the page in slot 0 again and again; every round makes a new instance
// of it first (untimed).
void commitRounds(benchmark::State& state, TAEHset& doc) {
  QObject pageView;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TAEHtesto> instance = aeh::ObjectAt(doc, 0, 0)->NewTesto(0, nullptr, nullptr);
    instance->CreateVisual(&pageView);
    state.ResumeTiming();
    if (!TAEHoggetto::CommitPage(instance, 0, true)) state.SkipWithError("commit failed");
  }
}

void BM_CommitPageMarkers(benchmark::State& state) {
  quiet();
  const int markers = static_cast<int>(state.range(0));
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  showable(doc);
  TAEHoggetto* page = TAEHoggetto::RegisterInSet(made(doc, TOggettiHel::testoHtml));
  TAEHoggetto* link = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "http://www.esempio.invalid/"));
  std::string text = "<Z S0 >";
  for (int m = 0; m < markers; ++m) text += marker(link->GetRef()) + "sito<%> ";
  page->SetContent(QByteArray::fromStdString(text) + QByteArray(1, '\0'));
  commitRounds(state, doc);
  state.SetItemsProcessed(state.iterations() * markers);
}

void BM_CommitPageDistinctLinks(benchmark::State& state) {
  quiet();
  const int links = static_cast<int>(state.range(0));
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  showable(doc);
  TAEHoggetto* page = TAEHoggetto::RegisterInSet(made(doc, TOggettiHel::testoHtml));
  std::string text = "<Z S0 >";
  for (int l = 0; l < links; ++l) {
    TAEHoggetto* link = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "http://www.esempio.invalid/" + std::to_string(l)));
    text += marker(link->GetRef()) + "sito<%> ";
  }
  page->SetContent(QByteArray::fromStdString(text) + QByteArray(1, '\0'));
  commitRounds(state, doc);
  state.SetItemsProcessed(state.iterations() * links);
}

// N pages, then page 10 deleted (its slot stays, deleted); the timed part
// registers 1000 new pages one after the other, and before each one the page
// in slot 10 (the first new page, once it took the slot) is written to, as
// the page being edited is. Each registration looks only at the slots whose
// records changed since the one before, never at the N slots again.
void BM_RegisterWhileALowPageChanges(benchmark::State& state) {
  quiet();
  const int pages = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = aeh::MakeDocument();
    for (int p = 0; p < pages; ++p) TAEHoggetto::RegisterInSet(made(*doc, TOggettiHel::testoHtml));
    aeh::ObjectAt(*doc, 0, 10)->ResetRecord();
    state.ResumeTiming();
    for (int p = 0; p < 1000; ++p) {
      aeh::ObjectAt(*doc, 0, 10)->Record().setI32(rec::page::Stamp, p);
      TAEHoggetto::RegisterInSet(made(*doc, TOggettiHel::testoHtml));
    }
    state.PauseTiming();
    if (aeh::KindCount(*doc, 0) != pages + 999) state.SkipWithError("the deleted slot was not reused");
    doc.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

BENCHMARK(BM_RegisterWhileALowPageChanges)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RegisterPages)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CommitPageMarkers)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CommitPageDistinctLinks)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
