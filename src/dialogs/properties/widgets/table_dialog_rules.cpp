/*
 * Builds a new table object from a choice of size, layout and colours, and lists the cells that an
 * "Applica a:" choice covers. For a new table, layoutCell decides from a cell's position whether
 * it takes the first background, the second or none, NewTableCellCode turns that into a code, and
 * BuildNewTable gathers the codes row by row before ApplyTable writes the finished value into the
 * object. CellsToApply numbers cells in the same row-by-row order.
 */
#include "dialogs/properties/widgets/table_dialog_rules.h"

#include "document/record_layout.h"
#include "document/table_value.h"
#include "editor/table_layout.h"

#include <algorithm>

namespace {

enum class Cell { Main, Second, None };

// The layouts of the list: which background a cell gets.
Cell layoutCell(int layout, int r, int c, int rows, int columns) {
  // Rows and columns count from 0, so the first one is even and takes the main background in the
  // striped layouts 1 to 4.
  const bool evenRow = r % 2 == 0, evenColumn = c % 2 == 0;
  const bool lastColumn = c == columns - 1, lastRow = r == rows - 1;
  const auto mainIf = [](bool b) { return b ? Cell::Main : Cell::None; };
  switch (layout) {
    case 1: return mainIf(evenRow);
    case 2: return evenRow ? Cell::Main : Cell::Second;
    case 3: return mainIf(evenColumn);
    case 4: return evenColumn ? Cell::Main : Cell::Second;
    case 5: return mainIf(c == 0);
    case 6: return mainIf(lastColumn);
    case 7: return mainIf(c == 0 || r == 0);
    case 8: return mainIf(lastColumn || r == 0);
    case 9: return mainIf(lastColumn || lastRow);
    case 10: return mainIf(c == 0 || lastRow);
    // The last column wins over the row stripes: in a 3 x 3 table column 2 is Second in every row,
    // while columns 0 and 1 are Main in rows 0 and 2 and None in row 1.
    case 11: return lastColumn ? Cell::Second : mainIf(evenRow);
    default: return Cell::None;
  }
}

} // namespace

const char* NewTableLayoutName(int layout) {
  static const char* const names[NewTableLayoutCount] = {
      "Semplice",           "Righe alternate",        "Righe colorate alternate",    "Colonne alternate",
      "Colonne colorate alternate", "Prima colonna",  "Ultima colonna",              "Prima riga e colonna",
      "Prima riga e ultima colonna", "Ultima riga e colonna", "Ultima riga e prima colonna", "Lista"};
  return layout >= 0 && layout < NewTableLayoutCount ? names[layout] : "";
}

std::int32_t NewTableCellCode(int layout, int row, int column, int rows, int columns, std::int32_t main,
                              std::int32_t second) {
  switch (layoutCell(layout, row, column, rows, columns)) {
    case Cell::Main: return main;
    case Cell::Second: return second;
    case Cell::None: break;
  }
  return NoBackground;
}

std::unique_ptr<TAEHoggetto> BuildNewTable(TAEHset& document, const NewTableChoice& choice) {
  const int rows = std::clamp(choice.rows, 1, 200);
  const int columns = std::clamp(choice.columns, 1, MaxTableColumns);
  auto table = std::make_unique<TAEHoggetto>();
  table->SetDocument(&document);
  table->SetKind(TOggettiHel::tabellaHtml);
  table->Clear();
  table->InitDefaults();
  TableValue value;
  const int layout = std::clamp(choice.layout, 0, NewTableLayoutCount - 1);
  value.Layout = layout;
  value.Rows = rows;
  value.ColumnCount = columns;
  value.BorderWidth = choice.border ? 1 : 0;
  // The division drops the remainder, so the table's percentage is summed from the shares instead
  // of being set to 100: 3 columns get 33 each and the table 99.
  const int share = 100 / columns;
  value.Columns.assign(static_cast<std::size_t>(columns), {static_cast<int>(ColumnKind::Percent), share});
  value.Percent = share * columns;
  value.PercentWidth = true;
  if (layout != 0) {
    value.Spacing = 0;
    const std::int32_t main = choice.colorChosen || choice.imageIndex < 0
                                  ? (choice.mainColor & 0xFFFFFF)
                                  : PictureBackgroundFlag + choice.imageIndex;
    const std::int32_t second = choice.secondColor & 0xFFFFFF;
    std::vector<std::int32_t> codes;
    codes.reserve(static_cast<std::size_t>(rows * columns));
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column)
        codes.push_back(NewTableCellCode(layout, row, column, rows, columns, main, second));
    }
    value.BackgroundVersion = 2;
    value.CellBackgrounds = CellBackgroundBlock(codes);
  }
  ApplyTable(*table, value);
  return table;
}

std::vector<int> CellsToApply(int apply, int row, int column, int rows, int columns) {
  std::vector<int> cells;
  if (row < 0 || column < 0 || row >= rows || column >= columns) return cells;
  const auto add = [&](int r, int c) { cells.push_back(r * columns + c); };
  switch (apply) {
    case 1: add(row, column); break;
    case 2:
    case 4:
    case 6:
      for (int c = 0; c < columns; ++c) {
        // The comparison selects the parity, counted from column 0 and not from the chosen cell.
        // For cell (1, 2) of a 3 x 4 table, item 4 gives 4 and 6 while item 6 gives 5 and 7, which
        // leaves out the chosen cell itself.
        if (apply == 2 || (apply == 4) == (c % 2 == 0)) add(row, c);
      }
      break;
    case 3:
    case 5:
    case 7:
      for (int r = 0; r < rows; ++r) {
        if (apply == 3 || (apply == 5) == (r % 2 == 0)) add(r, column);
      }
      break;
    default: break;
  }
  return cells;
}

// The clamp has to come before the cast, which alone would wrap a negative value round: -1 would
// become 255 instead of 0.
std::uint8_t TableByte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }
