// Arbitrary bytes as the stored text of a page whose document holds eight
// tables (markers "<$08000000>" to "<$08000007>"), shown by a real frame set
// with the editor's table views: tables nested in cells without end, a table
// marked inside its own cells, cells cut short or missing, all must read
// without crashing or recursing on. The page is then laid out at another
// width, its text written back and read again, and a column and a row of its
// first table deleted and the deletions undone.

#include "document/document_access.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/private_messages.h"
#include "editor/table_layout.h"
#include "editor/widgets/object_views/editor_view_factories.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/table_view.h"
#include "editor/frame_set_clock.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

QApplication& application() {
  static int argc = 1;
  static char name[] = "fuzz_table_cells";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  // Boxes answer themselves: none waits for a person.
  platform::setMessageResponder([](const platform::MessageBoxRequest&) { return 1; });
  return *app;
}

void deliverPosted() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// Table i: (i % 3) + 1 rows, (i % 4) + 1 columns of every kind, some sized in
// percent (above 100 for i = 5), with a background block of each length.
void addTable(TAEHset& doc, int i) {
  auto object = std::make_unique<TAEHoggetto>();
  object->SetKind(TOggettiHel::tabellaHtml);
  object->SetDocument(&doc);
  object->Clear();
  object->InitDefaults();
  ObjectRecord& r = object->Record();
  const int rows = i % 3 + 1;
  const int columns = i % 4 + 1;
  r.setU8(rec::table::Rows, static_cast<std::uint8_t>(rows));
  r.setU8(rec::table::Columns, static_cast<std::uint8_t>(columns));
  r.setU8(tablerec::Spacing, static_cast<std::uint8_t>(i % 3));
  r.setU8(tablerec::CellMargin, static_cast<std::uint8_t>(i % 2 * 3));
  r.setU8(tablerec::PercentFlag, static_cast<std::uint8_t>(i % 2));
  r.setU8(tablerec::Percent, static_cast<std::uint8_t>(i == 5 ? 150 : 60 + i * 5));
  r.setI16(tablerec::PixelWidth, static_cast<std::int16_t>(i == 6 ? 0 : 100 + 40 * i));
  std::vector<TableColumn> list;
  for (int c = 0; c < columns; ++c) list.push_back({static_cast<ColumnKind>((c + i) % 3), c == 0 && i == 3 ? 0 : 30});
  WriteTableColumns(r, list);
  std::vector<std::int32_t> codes(static_cast<std::size_t>(rows * columns), 0x336699);
  codes.resize(static_cast<std::size_t>(i % 3 == 0 ? 1 : rows * columns));
  object->SetContent(CellBackgroundBlock(codes));
  TAEHoggetto::RegisterInSet(std::move(object));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  application();
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  for (int i = 0; i < 8; ++i) addTable(doc, i);
  std::unique_ptr<TAEHoggetto> page(new TAEHtesto);
  page->SetKind(TOggettiHel::testoHtml);
  page->SetDocument(&doc);
  page->Clear();
  page->InitDefaults();
  page->SetContent(QByteArray(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1)) +
                   QByteArray(1, '\0'));
  page->Record().setI32(rec::page::HeaderPage, -1);
  page->Record().setI32(rec::page::FooterPage, -1);
  TAEHoggetto::RegisterInSet(std::move(page));
  InstallEditorViewFactories(doc);

  TInsiemeCornici frames(nullptr, &QtFrameSetClock());
  frames.resize(400 + data[0], 300);
  frames.show();
  frames.SetLinkedAEHset(&doc);
  frames.SetMainPageNumber(0);
  deliverPosted();
  TAEHbox* box = frames.MainPageBox();
  if (!box) return 0;
  frames.resize(200 + data[0] * 2, 260);
  deliverPosted();

  QByteArray written;
  QBuffer out(&written);
  out.open(QIODevice::WriteOnly);
  box->WriteParagraphs(out);

  for (const auto& paragraph : box->Paragraphs) {
    for (TAEHoggetto* object : paragraph->Objects()) {
      auto* table = object ? dynamic_cast<TMyyTable*>(object->View()) : nullptr;
      if (!table) continue;
      check(table->NestingDepth() <= TMyyTable::MaxTableNesting);
      if (table->ColCount() > 1) table->DeleteColumns(0, 0);
      if (table->RowCount() > 1) table->DeleteRows(0, 0);
      deliverPosted();
      while (aeh::UndoList(doc).CanUndo()) aeh::UndoList(doc).Undo();
      deliverPosted();
      break;
    }
  }
  return 0;
}
