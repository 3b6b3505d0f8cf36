/*
 * Writes what a table dialog hands back into the table object, inside one ChangeObject call. The
 * two data blocks go in first, then the single record fields through one shared field table, then
 * the columns one after the other.
 */
#include "document/table_value.h"

#include "document/document_object.h"
#include "document/object_change.h"
#include "document/record_layout.h"
#include "document/record_values.h"

#include <algorithm>

namespace {

const RecordValueFields<TableValue>& tableFields() {
  using V = TableValue;
  namespace t = rec::table;
  // Built on the first call and shared by the later ones; it holds only field positions and member
  // pointers, no table's data.
  static const RecordValueFields<V> fields = RecordValueFields<V>()
                                                 .Add(ByteField{t::LayoutIndex}, &V::Layout)
                                                 .Add(ByteField{t::Rows}, &V::Rows)
                                                 .Add(ByteField{t::Columns}, &V::ColumnCount)
                                                 .Add(ByteField{t::CellMargin}, &V::CellMargin)
                                                 .Add(ByteField{t::Spacing}, &V::Spacing)
                                                 .Add(ByteField{t::BorderWidth}, &V::BorderWidth)
                                                 .Add(FlagField{t::PercentFlag}, &V::PercentWidth)
                                                 .Add(ByteField{t::Percent}, &V::Percent)
                                                 .Add(Int16Field{t::PixelWidth}, &V::PixelWidth)
                                                 .Add(Int32Field{t::Background}, &V::Background)
                                                 .Add(ByteField{t::BackgroundVersion}, &V::BackgroundVersion);
  return fields;
}

} // namespace

void WriteTableColumn(ObjectRecord& record, int column, int kind, int width) {
  // Kinds lie one byte apart and widths two, so column 3 has its kind at ColumnKinds + 3 and its
  // width at ColumnWidths + 6. The column must stay below MaxColumns, or the write lands beyond
  // these arrays.
  ByteField{rec::table::ColumnKinds + column}.Set(record, kind);
  Int16Field{rec::table::ColumnWidths + 2 * column}.Set(record, width);
}

void ApplyTable(TAEHoggetto& table, const TableValue& value) {
  ChangeObject(table, [&](TAEHoggetto& o) {
    SetObjectBlocks(o, value.CellBackgrounds, value.Html);
    ObjectRecord& r = o.Record();
    tableFields().Write(value, r);
    // The list may be longer or shorter than the record's column arrays: extra entries are
    // ignored, and with two entries only columns 0 and 1 are written. The stored column count
    // comes from ColumnCount, not from this list.
    const int columns = std::min<int>(static_cast<int>(value.Columns.size()), rec::table::MaxColumns);
    for (int c = 0; c < columns; ++c)
      WriteTableColumn(r, c, value.Columns[static_cast<std::size_t>(c)].Kind,
                       value.Columns[static_cast<std::size_t>(c)].Width);
  });
}
