// The text box's clipboard from end to end: a selection of 50,000 characters
// in 500 paragraphs, with 100 pictures and 500 links, copied by the box
// (fragment and plain text onto the program's clipboard) and pasted by a box
// (fragment read from the clipboard, inserted as one undo step) in the same
// document and in a page of a second document. The boxes are the program's
// text boxes on page views of frame sets, their pictures small views of
// their own.
//
//   cmake -S . -B build/bench -G Ninja -DQUILLORY_BENCH=ON -DQUILLORY_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench && build/bench/bench/bench_box_clipboard
//
// Target: each under 50 ms.

#include "bench_support.h"
#include "document/document_access.h"
#include "document/object_views.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/frame_set_clock.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int Paragraphs = 500;
constexpr int ParagraphLength = 100;
constexpr int Pictures = 100;

// A picture's view: registered with its page view like every object view.
class PictureView : public QWidget, public DocumentObjectView {
 public:
  explicit PictureView(TAEHpage& page) : QWidget(page.widget()), page_(&page) {
    index_ = page.RegisterControl(this);
    setGeometry(-20000, 0, 40, 30);
  }
  ~PictureView() override {
    if (page_) page_->UnregisterControl(index_);
  }
  int ViewWidth() const override { return 40; }
  int ViewHeight() const override { return 30; }
  bool HiddenInMode(int) const override { return false; }
  int UndoIndex() const override { return index_; }
  void SetLocked(int) override {}

 private:
  QPointer<TAEHpage> page_;
  int index_ = -1;
};

class ManualClock : public FrameSetClock {
 public:
  class Timer : public FrameSetTimer {
   public:
    void Start(int) override {}
    void Stop() override {}
    bool Active() const override { return false; }
    int Interval() const override { return 0; }
  };
  std::unique_ptr<FrameSetTimer> MakeTimer() override { return std::make_unique<Timer>(); }
};

TAEHoggetto* addPage(TAEHset& doc, const std::string& text) {
  auto page = std::make_unique<TAEHtesto>();
  page->SetKind(TOggettiHel::testoHtml);
  page->SetDocument(&doc);
  page->Clear();
  page->InitDefaults();
  page->SetContent(QByteArray(text.data(), static_cast<qsizetype>(text.size())) + QByteArray(1, '\0'));
  page->Record().setI32(rec::page::HeaderPage, -1);
  page->Record().setI32(rec::page::FooterPage, -1);
  return TAEHoggetto::RegisterInSet(std::move(page));
}

// A document shown in a frame set; with content its page holds the text to
// copy (a link in every paragraph, a picture in every fifth).
struct Shown {
  ManualClock clock;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  std::unique_ptr<TInsiemeCornici> frameSet;
  TAEHbox* box = nullptr;

  explicit Shown(bool content) {
    aeh::Header(doc).setI32(hdr::DefaultHeader, -1);
    aeh::Header(doc).setI32(hdr::DefaultFooter, -1);
    aeh::ViewFactories(doc).PageBox = MakePageBoxFactory();
    aeh::ViewFactories(doc).Visual = [](TAEHoggetto&, VisualClass, QObject* pageView) {
      auto* page = qobject_cast<TAEHpage*>(pageView);
      return page ? std::unique_ptr<DocumentObjectView>(new PictureView(*page)) : nullptr;
    };
    const std::string text =
        content ? benchsupport::linksAndPicturesMarkup(doc, Paragraphs, ParagraphLength, Pictures) : "<Z S0 >";
    frameSet = std::make_unique<TInsiemeCornici>(nullptr, &clock);
    frameSet->resize(800, 600);
    frameSet->show();
    frameSet->SetLinkedAEHset(&doc);
    frameSet->SetMainPageNumber(addPage(doc, text)->Index());
    box = frameSet->MainPageBox();
    if (!box) std::abort();
  }
  ~Shown() { frameSet->SetLinkedAEHset(nullptr); }
};

void BM_CopySelectionToClipboard(benchmark::State& state) {
  Shown source(true);
  source.box->SelectAll();
  for (auto _ : state) source.box->CopyToClipboard();
  state.counters["characters"] = static_cast<double>(Paragraphs * ParagraphLength);
}
BENCHMARK(BM_CopySelectionToClipboard)->Unit(benchmark::kMillisecond);

void BM_PasteFromClipboardWithinDocument(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto shown = std::make_unique<Shown>(true);
    shown->box->SelectAll();
    shown->box->CopyToClipboard();
    shown->box->SetSelection({Paragraphs / 2, 10}, {Paragraphs / 2, 10});
    state.ResumeTiming();
    shown->box->PasteFromClipboard();
    state.PauseTiming();
    state.counters["paragraphs"] = static_cast<double>(shown->box->Paragraphs.size());
    shown.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PasteFromClipboardWithinDocument)->Unit(benchmark::kMillisecond);

void BM_PasteFromClipboardIntoSecondDocument(benchmark::State& state) {
  Shown source(true);
  source.box->SelectAll();
  source.box->CopyToClipboard();
  for (auto _ : state) {
    state.PauseTiming();
    auto target = std::make_unique<Shown>(false);
    state.ResumeTiming();
    target->box->PasteFromClipboard();
    state.PauseTiming();
    state.counters["paragraphs"] = static_cast<double>(target->box->Paragraphs.size());
    target.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PasteFromClipboardIntoSecondDocument)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchsupport::runWidgetBenchmarks(argc, argv); }
