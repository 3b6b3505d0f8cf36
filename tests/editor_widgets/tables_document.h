#pragma once
// Tables for the table view tests, and the document of
// tests/fixtures/tables.aeh: a page with a table of coloured cells, one cell
// holding a nested table, and a table sized in percent. The fixture is
// written by our own writer from this description; set
// QUILLORY_WRITE_FIXTURES=1 when running TablesFixture.* to write it again.

#include "box_widget_fixtures.h"
#include "document/record_layout.h"
#include "editor/table_layout.h"
#include "editor/widgets/object_views/table_view.h"

#include <string>
#include <vector>

namespace tabledoc {

using boxwfx::addPage;
using boxwfx::marker;

// A registered table of rows x columns with these column kinds and values,
// cell spacing and margin; every cell transparent unless backgrounds are given.
inline TAEHoggetto* table(TAEHset& doc, int rows, const std::vector<TableColumn>& columns, int spacing = 2,
                          int margin = 2, const std::vector<std::int32_t>& backgrounds = {}) {
  auto object = std::make_unique<TAEHoggetto>();
  object->SetKind(TOggettiHel::tabellaHtml);
  object->SetDocument(&doc);
  object->Clear();
  object->InitDefaults();
  ObjectRecord& r = object->Record();
  r.setU8(rec::table::Rows, static_cast<std::uint8_t>(rows));
  r.setU8(rec::table::Columns, static_cast<std::uint8_t>(columns.size()));
  r.setU8(tablerec::Spacing, static_cast<std::uint8_t>(spacing));
  r.setU8(tablerec::CellMargin, static_cast<std::uint8_t>(margin));
  r.setU8(tablerec::BorderWidth, 1);
  r.setU8(tablerec::PercentFlag, 0);
  r.setI16(tablerec::PixelWidth, 400);
  r.setI32(tablerec::Background, NoBackground);
  WriteTableColumns(r, columns);
  if (!backgrounds.empty()) {
    r.setU8(tablerec::BackgroundVersion, 2);
    object->SetContent(CellBackgroundBlock(backgrounds));
  }
  return TAEHoggetto::RegisterInSet(std::move(object));
}

// The stored text of a table: its marker, then each cell's text ended by "<T>".
inline std::string cells(const TAEHoggetto* t, const std::vector<std::string>& texts) {
  std::string text = marker(t->GetRef());
  for (const std::string& cell : texts) text += "<Z S0 >" + cell + "<T>";
  return text;
}

// The view of the first table in the box's text; nullptr when there is none.
inline TMyyTable* tableIn(const TAEHbox* box) {
  if (!box) return nullptr;
  for (const auto& paragraph : box->Paragraphs) {
    for (TAEHoggetto* object : paragraph->Objects()) {
      if (auto* view = object ? dynamic_cast<TMyyTable*>(object->View()) : nullptr) return view;
    }
  }
  return nullptr;
}

inline std::vector<TableColumn> percents(std::initializer_list<int> values) {
  std::vector<TableColumn> list;
  for (int v : values) list.push_back({ColumnKind::Percent, v});
  return list;
}

inline void build(TAEHset& doc) {
  auto& style = aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::stileParagrafo), 0)->Record();
  style.setStr(rec::style::FontName, rec::style::FontNameCapacity, "Arial");
  style.setI16(rec::style::FontSize, 10);

  TAEHoggetto* inner = table(doc, 2, percents({50, 50}), 2, 2, {0x80FFFF, 0xFFFF80, 0xFFFF80, 0x80FFFF});
  inner->Record().setU8(tablerec::PercentFlag, 1);
  inner->Record().setU8(tablerec::Percent, 100);
  TAEHoggetto* outer = table(doc, 3, {{ColumnKind::Pixels, 120}, {ColumnKind::Percent, 60}, {ColumnKind::Star, 0}}, 3,
                             3, {0xE0C0C0, 0xC0E0C0, 0xC0C0E0, -1, 0xF0F0F0, -1, 0x60A0E0, 0xA0E060, 0xE0A060});
  outer->Record().setU8(tablerec::PercentFlag, 1);
  outer->Record().setU8(tablerec::Percent, 90);
  TAEHoggetto* wide = table(doc, 1, percents({20, 30, 50}), 2, 2, {0xD0D0FF, 0xD0FFD0, 0xFFD0D0});
  wide->Record().setI16(tablerec::PixelWidth, 500);

  const std::string text =
      "<Z S0 ><Y c802040 s14 y1 >Tabelle"
      "<Z S0 >Una tabella con celle colorate e una tabella annidata:"
      "<Z S0 >" +
      cells(outer, {"Pixel", "Percento", "Stella",
                    "Annidata:<Z S0 >" + cells(inner, {"a", "b", "c", "d"}), "Testo pi\xF9 lungo che va a capo", "",
                    "Uno", "Due", "Tre"}) +
      "<Z S0 >Tre colonne 20/30/50 su 500 pixel:"
      "<Z S0 >" +
      cells(wide, {"venti", "trenta", "cinquanta"}) + "<Z S0 >Fine.";
  addPage(doc, text);
}

} // namespace tabledoc
