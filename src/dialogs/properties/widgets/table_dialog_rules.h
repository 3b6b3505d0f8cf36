#pragma once
// What the table dialogs write into a table object, without a widget: the
// twelve background layouts of a new table, the new table itself, and the
// cells a background chosen for one cell is applied to.
//
// A table record keeps its widths, border, padding and spacing in single
// bytes while the dialogs' fields go to 10000: a value is stored clamped to
// 0..255, never cut to its low byte (300 would otherwise become 44).

#include "document/document_object.h"
#include "document/record_layout.h"

#include <cstdint>
#include <memory>
#include <vector>

class TAEHset;

namespace tablerec {
inline constexpr int LayoutIndex = rec::table::LayoutIndex;
} // namespace tablerec

// The new-table layouts, in the order of their list.
inline constexpr int NewTableLayoutCount = 12;
const char* NewTableLayoutName(int layout);

// The background code of cell (row, column) of a rows x columns table made
// with the layout: main, second or NoBackground. Layout 0 has none at all
// (callers make no block for it).
std::int32_t NewTableCellCode(int layout, int row, int column, int rows, int columns, std::int32_t main,
                              std::int32_t second);

struct NewTableChoice {
  int rows = 3;
  int columns = 3;
  int layout = 0;
  bool border = false;
  // The colours of the first and second background (0x00BBGGRR).
  std::int32_t mainColor = 0xFFC0A0;
  std::int32_t secondColor = 0xFFF0E0;
  // The first background is this image object of the document (its index),
  // unless it is -1 or the colour was chosen.
  int imageIndex = -1;
  bool colorChosen = true;
};

// A new table object of the document, not registered: the choice's rows,
// columns (each an equal percent share), border and layout, and for
// layouts 1 to 11 its cell backgrounds.
std::unique_ptr<TAEHoggetto> BuildNewTable(TAEHset& document, const NewTableChoice& choice);

// The cells (indexes row x columns + column) that "Applica a:" item
// `apply` writes for the cell (row, column): 1 the cell, 2 its row, 3 its
// column, 4 the row's even columns, 5 the column's even rows, 6 the row's
// odd columns, 7 the column's odd rows; 0 (and anything else) none.
std::vector<int> CellsToApply(int apply, int row, int column, int rows, int columns);

// A field value as the table record's bytes keep it.
std::uint8_t TableByte(int value);
