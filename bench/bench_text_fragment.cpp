// Copy and paste through a text fragment: a selection of 50,000 characters
// in 500 paragraphs, with 100 pictures and 500 links, copied out of a page's
// box, and pasted back into the same page and into a page of a second
// document (which files the 100 pictures and the links anew).
//
//   cmake -S . -B build/bench -G Ninja -DQUILLORY_BENCH=ON -DQUILLORY_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench && build/bench/bench/bench_text_fragment
//
// Target: each operation under 50 ms.
//
// BM_PasteManyLinkTargets: a fragment carrying N link targets whose text names
// them 10 N times (ten markers a paragraph), pasted into an empty page. Each
// marker finds its target's copy by lookup: the time grows with the markers,
// not with markers times targets.

#include "bench_support.h"
#include "document/document_access.h"
#include "document/object_views.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/box_text.h"
#include "editor/text_fragment.h"
#include "editor/text_fragment_transfer.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QBuffer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Paragraphs = 500;
constexpr int ParagraphLength = 100;
constexpr int Pictures = 100;
constexpr int Links = 500;

struct Page : BoxHost {
  TAEHset* doc = nullptr;
  std::vector<TAEHoggetto*> registry{nullptr};
  QObject view;
  TAEHset* Document() const override { return doc; }
  int ClientWidth() const override { return 600; }
  int ClientHeight() const override { return 800; }
  TAEHoggetto* ViewObjectByIndex(int index) override {
    return index >= 0 && static_cast<std::size_t>(index) < registry.size() ? registry[static_cast<std::size_t>(index)]
                                                                            : nullptr;
  }
};

class View : public DocumentObjectView {
 public:
  View(Page& page, TAEHoggetto& object) : page_(page), index_(static_cast<int>(page.registry.size())) {
    page.registry.push_back(&object);
  }
  ~View() override { page_.registry[static_cast<std::size_t>(index_)] = nullptr; }
  int ViewWidth() const override { return 40; }
  int ViewHeight() const override { return 30; }
  bool HiddenInMode(int) const override { return false; }
  int UndoIndex() const override { return index_; }
  void SetLocked(int) override {}

 private:
  Page& page_;
  int index_;
};

// A document with a page shown in a box; with content, the page holds the
// selection copied (500 paragraphs of 100 characters, a picture every fifth
// paragraph and a link in every paragraph, each picture and link its own).
struct Side {
  Page page;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  std::unique_ptr<TextMeasurer> measurer = MakeQtTextMeasurer();
  std::unique_ptr<TAEHtesto> instance;
  BoxText box{*measurer};

  explicit Side(bool content) {
    page.doc = &doc;
    aeh::Header(doc).setI32(hdr::DefaultHeader, -1);
    aeh::Header(doc).setI32(hdr::DefaultFooter, -1);
    aeh::ViewFactories(doc).Visual = [this](TAEHoggetto& object, VisualClass, QObject*) {
      return std::unique_ptr<DocumentObjectView>(new View(page, object));
    };
    static_assert(Links == Paragraphs);
    const std::string text =
        content ? benchsupport::linksAndPicturesMarkup(doc, Paragraphs, ParagraphLength, Pictures) : "<Z S0 >";
    auto stored = std::make_unique<TAEHtesto>();
    stored->SetKind(TOggettiHel::testoHtml);
    stored->SetDocument(&doc);
    stored->Clear();
    stored->InitDefaults();
    stored->SetContent(QByteArray(text.data(), static_cast<qsizetype>(text.size())) + QByteArray(1, '\0'));
    stored->Record().setI32(rec::page::HeaderPage, -1);
    stored->Record().setI32(rec::page::FooterPage, -1);
    instance = TAEHoggetto::RegisterInSet(std::move(stored))->NewTesto(0, nullptr, nullptr);
    // The copies of the embedded objects get their views, as a page view gives them.
    for (std::size_t i = 0; i < instance->EmbeddedCopies().size(); ++i) {
      TAEHoggetto* copy = instance->EmbeddedCopies()[i];
      instance->SetMarkerRef(static_cast<int>(i), copy->CreateVisual(&page.view) ? copy->VisualIndex() : -1,
                             EmbeddedKindByte);
    }
    instance->ClearWaitingCopies();
    box.SetPage(&page);
    box.SetBounds(0, 0, page.ClientWidth(), page.ClientHeight());
    box.LoadText(*instance);
  }
  ~Side() { box.Paragraphs.clear(); }

  TextPosition end() const {
    const int last = static_cast<int>(box.Paragraphs.size()) - 1;
    return {last, static_cast<int>(box.Paragraphs.back()->Text.size())};
  }
  QByteArray copy(bool sameDocument) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    FragmentCopyOptions options;
    options.SameDocument = sameDocument;
    WriteBoxFragment(box, {0, 0}, end(), options, out);
    return out.data();
  }
  void paste(const QByteArray& fragment, TextPosition at) {
    QBuffer in;
    in.setData(fragment);
    in.open(QIODevice::ReadOnly);
    FragmentPasteOptions options;
    options.PageView = &page.view;
    if (!PasteTextFragment(box, at, in, options).Inserted) std::abort();
  }
};

void BM_CopySelection(benchmark::State& state) {
  Side source(true);
  const bool same = state.range(0) != 0;
  for (auto _ : state) benchmark::DoNotOptimize(source.copy(same).size());
  state.SetLabel(same ? "same document" : "another document");
}
BENCHMARK(BM_CopySelection)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_PasteWithinDocument(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto source = std::make_unique<Side>(true);
    const QByteArray fragment = source->copy(true);
    state.ResumeTiming();
    source->paste(fragment, {Paragraphs / 2, 10});
    state.PauseTiming();
    state.counters["paragraphs"] = static_cast<double>(source->box.Paragraphs.size());
    source.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PasteWithinDocument)->Unit(benchmark::kMillisecond);

void BM_PasteIntoSecondDocument(benchmark::State& state) {
  Side source(true);
  const QByteArray fragment = source.copy(false);
  for (auto _ : state) {
    state.PauseTiming();
    auto target = std::make_unique<Side>(false);
    state.ResumeTiming();
    target->paste(fragment, {0, 0});
    state.PauseTiming();
    state.counters["paragraphs"] = static_cast<double>(target->box.Paragraphs.size());
    state.counters["pictures"] = aeh::LiveCount(target->doc, KindOrdinal(TOggettiHel::immagine));
    state.counters["links"] = static_cast<double>(target->instance->LocalObjects().size());
    target.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PasteIntoSecondDocument)->Unit(benchmark::kMillisecond);

// A fragment of `targets` web links and `targets` paragraphs, each naming ten
// of them in turn.
QByteArray manyTargetsFragment(TAEHset& doc, int targets) {
  std::vector<std::unique_ptr<TAEHoggetto>> links;
  TextFragment fragment;
  for (int i = 0; i < targets; ++i) {
    links.push_back(aeh::NewLinkObject(doc, "http://www.esempio.invalid/" + std::to_string(i)));
    fragment.Targets.emplace_back(KindOrdinal(TOggettiHel::internetLink), MakeRef(LocalKindByte, i), links.back().get());
  }
  std::string markup;
  for (int p = 0; p < targets; ++p) {
    markup += "<Z S0 >";
    for (int m = 0; m < 10; ++m) {
      char marker[16];
      std::snprintf(marker, sizeof marker, "<$%08x>", static_cast<unsigned>(MakeRef(LocalKindByte, (p * 10 + m) % targets)));
      markup += marker;
      markup += "link<%> ";
    }
  }
  fragment.ParagraphCount = targets;
  fragment.Markup = markup;
  return TextFragmentBytes(fragment);
}

void BM_PasteManyLinkTargets(benchmark::State& state) {
  const int targets = static_cast<int>(state.range(0));
  aeh::DocumentHandle scratchHandle = aeh::MakeDocument();
  TAEHset& scratch = *scratchHandle;
  const QByteArray fragment = manyTargetsFragment(scratch, targets);
  for (auto _ : state) {
    state.PauseTiming();
    auto target = std::make_unique<Side>(false);
    state.ResumeTiming();
    target->paste(fragment, {0, 0});
    state.PauseTiming();
    state.counters["links"] = static_cast<double>(target->instance->LocalObjects().size());
    target.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(targets);
}
BENCHMARK(BM_PasteManyLinkTargets)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

int main(int argc, char** argv) { return benchsupport::runWidgetBenchmarks(argc, argv); }
