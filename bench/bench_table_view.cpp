// A table of 50 rows x 20 columns of short texts on a page shown by a frame
// set: laying all its cells out and painting the page (target: under 20 ms),
// and typing one character into one of its cells, which lays out that cell's
// paragraph and moves the others (target: under 1 ms).
//
//   cmake -S . -B build/bench -G Ninja -DQUILLORY_BENCH=ON -DQUILLORY_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench && build/bench/bench/bench_table_view

#include "bench_support.h"
#include "document/document_access.h"
#include "editor/frame_set_clock.h"
#include "editor/table_layout.h"
#include "editor/widgets/object_views/editor_view_factories.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/table_view.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

constexpr int Rows = 50;
constexpr int Columns = 20;

struct ShownTable {
  ShownTable() {
    benchsupport::arialStyleZero(doc);
    auto object = std::make_unique<TAEHoggetto>();
    object->SetKind(TOggettiHel::tabellaHtml);
    object->SetDocument(&doc);
    object->Clear();
    object->InitDefaults();
    ObjectRecord& r = object->Record();
    r.setU8(rec::table::Rows, Rows);
    r.setU8(rec::table::Columns, Columns);
    r.setU8(tablerec::Spacing, 2);
    r.setU8(tablerec::CellMargin, 2);
    r.setU8(tablerec::BorderWidth, 1);
    r.setU8(tablerec::PercentFlag, 1);
    r.setU8(tablerec::Percent, 100);
    WriteTableColumns(r, std::vector<TableColumn>(Columns, TableColumn{ColumnKind::Percent, 5}));
    TAEHoggetto* table = TAEHoggetto::RegisterInSet(std::move(object));
    char ref[16];
    std::snprintf(ref, sizeof ref, "<$%08x>", static_cast<unsigned>(table->GetRef()));
    std::string text = std::string("<Z S0 >") + ref;
    for (int i = 0; i < Rows * Columns; ++i) text += "<Z S0 >c" + std::to_string(i) + "<T>";
    benchsupport::addPage(doc, QByteArray::fromStdString(text));
    InstallEditorViewFactories(doc);
    frames = std::make_unique<TInsiemeCornici>(nullptr, &QtFrameSetClock());
    frames->resize(1280, 1024);
    frames->show();
    frames->SetLinkedAEHset(&doc);
    frames->SetMainPageNumber(0);
    QCoreApplication::processEvents();
    box = frames->MainPageBox();
    for (const auto& paragraph : box->Paragraphs) {
      for (TAEHoggetto* o : paragraph->Objects()) {
        if (auto* view = o ? dynamic_cast<TMyyTable*>(o->View()) : nullptr) this->table = view;
      }
    }
  }
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  std::unique_ptr<TInsiemeCornici> frames;
  TAEHbox* box = nullptr;
  TMyyTable* table = nullptr;
};

void BM_LayOutAndPaintTable(benchmark::State& state) {
  ShownTable shown;
  if (!shown.table) {
    state.SkipWithError("no table view");
    return;
  }
  QImage image(shown.frames->size(), QImage::Format_RGB32);
  int width = shown.table->LastLayoutWidth;
  for (auto _ : state) {
    // Another width each time, so that every cell is laid out again.
    width = width == 1200 ? 1201 : 1200;
    shown.table->LayoutCells(width, true);
    shown.table->RelayoutInParent();
    QPainter painter(&image);
    shown.frames->render(&painter);
  }
}
BENCHMARK(BM_LayOutAndPaintTable)->Unit(benchmark::kMillisecond);

void BM_TypeInACell(benchmark::State& state) {
  ShownTable shown;
  TAEHbox* cell = shown.table ? shown.table->CellAt(25, 10) : nullptr;
  if (!cell) {
    state.SkipWithError("no table view");
    return;
  }
  cell->FocusAtStart();
  QCoreApplication::processEvents();
  // What is measured must be typing: one character goes in and comes out.
  const std::string before = cell->Paragraphs.front()->Text;
  cell->KeyPress(QStringLiteral("x"));
  const bool typed = cell->Paragraphs.front()->Text != before;
  cell->Backspace();
  if (!typed || cell->Paragraphs.front()->Text != before) {
    state.SkipWithError("the cell takes no typing");
    return;
  }
  for (auto _ : state) {
    cell->KeyPress(QStringLiteral("x"));
    cell->Backspace();
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_TypeInACell)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return benchsupport::runWidgetBenchmarks(argc, argv); }
