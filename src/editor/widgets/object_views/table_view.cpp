// The table view: its cells, reading and writing them, backgrounds, rows and
// columns under undo, and its layout. The header strip and the column drag
// line are in table_header.cpp.

#include "editor/widgets/object_views/table_view.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "editor/page_control_globals.h"
#include "editor/paragraph.h"
#include "editor/private_messages.h"
#include "editor/table_navigation.h"
#include "editor/text_attributes.h"
#include "editor/text_fragment_transfer.h"
#include "editor/widgets/object_views/view_hosts.h"
#include "editor/widgets/text_box/page_view_host.h"
#include "foundation/little_endian.h"
#include "foundation/messages_and_shell.h"

#include <QApplication>
#include <QBuffer>
#include <QScrollArea>
#include <algorithm>
#include <cstdint>
#include <limits>

// A cell box as the layout sees it.
struct TMyyTable::CellAdapter : TableLayoutCell {
  explicit CellAdapter(TAEHbox& box) : cell(box) {}
  int CellLayoutWidth() const override { return cell.LayoutWidth(); }
  void LayOutCell(int width, int x, int y) override {
    if (cell.Paragraphs.empty() || !cell.HasPage()) {
      cell.SetLayoutWidth(width);
      cell.SetBounds(x, y, width, 2 * cell.CellPadding());
      return;
    }
    // A cell whose text is being changed (its update bracket open, as while
    // the cells of a row an undo brings back are filled) is not laid out
    // now: it keeps the width its text was laid out for, so that the table's
    // next layout lays it out for this one instead of taking it as done.
    if (cell.UpdateCount == 0) {
      cell.SetLayoutWidth(width);
      cell.RelayoutAll(x, y);
    }
    const QRect b = cell.Bounds();
    cell.SetBounds(b.x(), b.y(), std::max(b.width(), width), b.height());
  }
  // Moved without a new layout, the cell takes the height of its text again,
  // not that of the row it was last placed in: a row shrinks back when the
  // text of its tallest cell does.
  void MoveCell(int x, int y) override { cell.SetBounds(x, y, CellWidth(), textHeight()); }
  void PlaceCell(int x, int y, int width, int height) override { cell.SetBounds(x, y, width, height); }
  int CellWidth() const override { return cell.Bounds().width(); }
  int CellHeight() const override { return cell.Bounds().height(); }
  void NoteColumnShare(int width) override { cell.SetColumnShare(width); }
  int textHeight() const {
    if (cell.Paragraphs.empty() || !cell.HasPage()) return 2 * cell.CellPadding();
    return cell.Paragraphs.back()->Bottom() + 1 + cell.CellPadding();
  }
  TAEHbox& cell;
};

namespace {

constexpr int HeaderHeight = 12;

PageViewHost* pageHostOf(QObject* pageView) { return dynamic_cast<PageViewHost*>(pageView); }

} // namespace

TMyyTable::TMyyTable(QWidget* parent, TextMeasurer* measurer) : TAEHbox(parent, measurer) {
  SideMargin = 0;
  ColumnHeader = new TableHeaderStrip(*this);
  ColumnHeader->hide();
  // The table's own box shows its cells; clicks on it go to its first cell.
  setFocusPolicy(Qt::ClickFocus);
}

TMyyTable::~TMyyTable() {
  // The cells go while the table is whole: what they tell it on the way
  // reaches a table, not what is left of one (a cell that had the focus
  // gives it up and has its table deselected, which hides the header strip).
  adapters_.clear();
  std::vector<std::vector<TAEHbox*>> rows;
  rows.swap(Rows);
  for (auto& row : rows) {
    for (TAEHbox* cell : row) delete cell;
  }
  // The header strip lives on the page's main box: it goes with the table.
  delete ColumnHeader.data();
  delete HeaderDragForm.data();
}

TAEHtesto* TMyyTable::PageInstance() const {
  TAEHbox* box = parentBox();
  return box ? box->PageInstance() : TAEHbox::PageInstance();
}

TAEHbox* TMyyTable::parentBox() const { return qobject_cast<TAEHbox*>(parentWidget()); }

bool TMyyTable::insideCell() const {
  TAEHbox* box = parentBox();
  return box && box->IsTableCell();
}

namespace {

// How many tables enclose the widget (itself included when it is one).
int tableDepthOf(const QWidget* widget) {
  int depth = 0;
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (const auto* box = qobject_cast<const TAEHbox*>(w); box && box->IsTableOwnBox()) ++depth;
  }
  return depth;
}

} // namespace

int TMyyTable::NestingDepth() const { return tableDepthOf(this); }

// --- cells ------------------------------------------------------------------------------------

TAEHbox* TMyyTable::newCell() {
  auto* cell = new TAEHbox(this, &Measurer());
  cell->CellTable = tableObject_;
  cell->SetLayoutWidth(-1);
  cell->SetPage(PageView());
  cell->SetDocument(GetDocument());
  cell->SetReadOnly(TDragCustomControl::ReadOnly);
  cell->SetLocked(Locked);
  cell->FrameSetCache = FrameSetCache;
  // A new cell has no background, as a cell the table's block gives none:
  // it shows what lies behind it (a box is made opaque in its own colour).
  cell->SetTransparent(true);
  // The context menu of table cells is the frame set's.
  if (auto* frameSet = dynamic_cast<ObjectViewFrameSet*>(GetFrameSet())) cell->PopupMenu = frameSet->PopupTableChild;
  adapters_.push_back(std::make_unique<CellAdapter>(*cell));
  cell->show();
  return cell;
}

void TMyyTable::SetTableObject(TAEHoggetto* object) {
  if (object == tableObject_) return;
  tableObject_ = object;
  CellTable = nullptr;
  adapters_.clear();
  std::vector<std::vector<TAEHbox*>> rows;
  rows.swap(Rows);
  for (auto& row : rows) {
    for (TAEHbox* cell : row) delete cell;
  }
  if (!object) return;
  SetDocument(object->Document());
  const TableSizing sizing = ReadTableSizing(object->Record());
  for (int r = 0; r < sizing.rows; ++r) {
    Rows.emplace_back();
    for (int c = 0; c < sizing.columns; ++c) Rows.back().push_back(newCell());
  }
  ApplyCellBackgrounds();
}

void TMyyTable::attachTo(TAEHbox& box) {
  SetPage(box.PageView());
  SetDocument(box.GetDocument());
  if (parentWidget() != &box) setParent(&box);
  SetReadOnly(box.TDragCustomControl::ReadOnly);
  LastAvailableWidth = 30000;
  SetBounds(x(), y(), box.width(), height());
  if (TAEHbox* main = PageView() ? qobject_cast<TAEHbox*>(PageView()->ScrollBox() ? PageView()->ScrollBox()->widget()
                                                                                   : nullptr)
                                 : nullptr) {
    if (ColumnHeader->parentWidget() != main) ColumnHeader->setParent(main);
  }
  ColumnHeader->hide();
  UpdateHeader();
  ColumnHeader->raise();
}

bool TMyyTable::ReadCells(TAEHbox& box, QBuffer& stream, const MarkupRemap* remap) {
  // A table inside one of its own cells, or nested without end, would read
  // itself again and again: it is refused.
  if (reading_ || tableDepthOf(&box) >= MaxTableNesting) return false;
  reading_ = true;
  attachTo(box);
  for (auto& row : Rows) {
    for (TAEHbox* cell : row) {
      cell->SetPage(PageView());
      cell->SetLayoutWidth(-1);
      cell->SetBounds(0, 0, 3000, 0);
      cell->SetReadOnly(TDragCustomControl::ReadOnly);
      cell->SetLocked(Locked);
      cell->Paragraphs.clear();
      ReadCellText(*cell, stream, remap);
    }
  }
  reading_ = false;
  return true;
}

void TMyyTable::InitNewCells(TAEHbox& box) {
  attachTo(box);
  for (auto& row : Rows) {
    for (TAEHbox* cell : row) InitCell(*cell);
  }
}

void TMyyTable::InitCell(TAEHbox& cell) {
  cell.Paragraphs.clear();
  cell.SetLayoutWidth(-1);
  cell.SetBounds(0, 0, 3000, 0);
  if (cell.parentWidget() != this) cell.setParent(this);
  cell.SetPage(PageView());
  cell.SetReadOnly(TDragCustomControl::ReadOnly);
  ReadEmptyCellText(cell);
}

void TMyyTable::WriteCellParagraphs(int row, int column, QIODevice& stream) const {
  if (TAEHbox* cell = CellAt(row, column)) cell->WriteParagraphs(stream);
}

int TMyyTable::ColCount() const {
  return tableObject_ ? std::min<int>(tableObject_->Record().u8(rec::table::Columns), MaxTableColumns) : 0;
}

int TMyyTable::RowCount() const { return tableObject_ ? tableObject_->Record().u8(rec::table::Rows) : 0; }

TAEHbox* TMyyTable::CellAt(int row, int column) const {
  if (row < 0 || column < 0 || row >= static_cast<int>(Rows.size())) return nullptr;
  const auto& cells = Rows[static_cast<std::size_t>(row)];
  return column < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(column)] : nullptr;
}

void TMyyTable::FindCell(const QObject* cell, int& row, int& column) const {
  for (std::size_t r = 0; r < Rows.size(); ++r) {
    const auto found = std::find(Rows[r].begin(), Rows[r].end(), cell);
    if (found != Rows[r].end()) {
      row = static_cast<int>(r);
      column = static_cast<int>(found - Rows[r].begin());
      return;
    }
  }
}

TAEHbox* TMyyTable::NeighbourCell(int row, int column, int direction) const {
  const int columns = Rows.empty() ? 0 : static_cast<int>(Rows.front().size());
  const int index = NeighbourCellIndex(row, column, static_cast<int>(Rows.size()), columns, direction);
  return index < 0 || columns == 0 ? nullptr : CellAt(index / columns, index % columns);
}

TableCellGrid TMyyTable::LayoutGrid() {
  TableCellGrid grid;
  for (const auto& row : Rows) {
    grid.emplace_back();
    for (TAEHbox* cell : row) {
      const auto found = std::find_if(adapters_.begin(), adapters_.end(),
                                      [cell](const auto& a) { return &a->cell == cell; });
      grid.back().push_back(found != adapters_.end() ? found->get() : nullptr);
    }
  }
  return grid;
}

// --- backgrounds and indexes ---------------------------------------------------------------------

void TMyyTable::StoreCellBackgrounds() {
  if (!tableObject_) return;
  tableObject_->Record().setU8(tablerec::BackgroundVersion, 2);
  std::vector<std::int32_t> codes;
  for (const auto& row : Rows) {
    for (TAEHbox* cell : row) {
      if (cell->BackImage)
        codes.push_back(cell->BackImage->Index() | PictureBackgroundFlag);
      else if (cell->Transparent)
        codes.push_back(NoBackground);
      else
        codes.push_back(cell->BackColor);
    }
  }
  tableObject_->SetContent(CellBackgroundBlock(codes));
}

void TMyyTable::ApplyCellBackgrounds() {
  if (!tableObject_) return;
  const TableSizing sizing = ReadTableSizing(tableObject_->Record());
  int count = 0;
  for (const auto& row : Rows) count += static_cast<int>(row.size());
  // A block shorter than the cells leaves the cells it does not reach
  // transparent; a document without a block makes every cell so.
  const std::vector<std::int32_t> codes = CellBackgroundCodes(tableObject_->ContentBytes(), count);
  TAEHset* document = tableObject_->Document();
  std::size_t i = 0;
  auto apply = [document](TAEHbox& box, std::int32_t code, TAEHoggetto* picture) {
    box.SetBackImage(nullptr);
    box.SetTransparent(false);
    switch (BackgroundKindOf(code)) {
      case CellBackgroundKind::Colour: box.SetBackColor(code & 0xFFFFFF); break;
      case CellBackgroundKind::Picture:
        if (!picture && document) picture = aeh::ObjectAt(*document, static_cast<int>(TOggettiHel::immagine), code & 0xFFFFFF);
        if (picture)
          box.SetBackImage(picture);
        else
          box.SetTransparent(true);
        break;
      case CellBackgroundKind::None: box.SetTransparent(true); break;
    }
  };
  for (const auto& row : Rows) {
    for (TAEHbox* cell : row) {
      apply(*cell, codes[i++], nullptr);
      // A new padding moves the cell's text: the table's next layout lays
      // the cell out again, whatever its width.
      if (cell->CellPadding() != sizing.cellMargin) cell->SetLayoutWidth(0);
      cell->SetCellPadding(sizing.cellMargin);
      cell->BorderWidth = sizing.borderWidth;
    }
  }
  const std::int32_t own = tableObject_->Record().i32(tablerec::Background);
  apply(*this, own, BackgroundKindOf(own) == CellBackgroundKind::Picture ? tableObject_->AuxObject() : nullptr);
  SetCellPadding(0);
  BorderWidth = sizing.borderWidth;
}

void TMyyTable::SaveCellIndexes(QIODevice& stream) {
  const int count = static_cast<int>(Rows.size()) * (Rows.empty() ? 0 : static_cast<int>(Rows.front().size()));
  WriteLE32(stream, count * 4);
  for (auto& row : Rows) {
    for (TAEHbox* cell : row) WriteLE32(stream, cell->GetUndoIndex());
  }
}

void TMyyTable::RestoreCellIndexes(QIODevice& stream) {
  DeviceReader in(stream);
  std::int32_t size = 0;
  if (!in.i32(size)) return;
  const int count = static_cast<int>(Rows.size()) * (Rows.empty() ? 0 : static_cast<int>(Rows.front().size()));
  if (size != count * 4) {
    if (size > 0) stream.skip(size);
    return;
  }
  for (auto& row : Rows) {
    for (TAEHbox* cell : row) {
      std::int32_t index = -1;
      if (!in.i32(index)) return;
      cell->PutAtUndoIndex(index);
    }
  }
}

std::vector<int> TMyyTable::CellIndexes(int firstRow, int rows, int firstColumn, int columns) const {
  std::vector<int> list;
  for (int r = firstRow; r < firstRow + rows; ++r) {
    for (int c = firstColumn; c < firstColumn + columns; ++c) {
      TAEHbox* cell = CellAt(r, c);
      list.push_back(cell ? cell->GetUndoIndex() : -1);
    }
  }
  return list;
}

TableUndoView::TablesInCells TMyyTable::TableCellIndexesIn(int firstRow, int rows, int firstColumn, int columns) {
  std::vector<int> views;
  for (int r = firstRow; r < firstRow + rows; ++r) {
    for (int c = firstColumn; c < firstColumn + columns; ++c) {
      if (TAEHbox* cell = CellAt(r, c)) {
        for (const auto& p : cell->Paragraphs) p->CollectObjectRefs(views, 0, -1);
      }
    }
  }
  // Outer tables come before the tables in their cells.
  TablesInCells tables;
  for (int index : views) {
    TAEHoggetto* object = ViewObjectByIndex(index);
    if (object && object->Kind() == TOggettiHel::tabellaHtml) tables.emplace_back(index, TableCellIndexes(*object));
  }
  return tables;
}

void TMyyTable::RestoreTableCellIndexesIn(const TablesInCells& tables) {
  // Read again with the cells, each table's view stands at its old index;
  // its cells are new, and take their old indexes here.
  for (const auto& [index, cellIndexes] : tables) {
    TAEHoggetto* object = ViewObjectByIndex(index);
    if (object && object->Kind() == TOggettiHel::tabellaHtml) RestoreTableCellIndexes(*object, cellIndexes);
  }
}

void TMyyTable::WriteCellRange(QIODevice& stream, int firstRow, int rows, int firstColumn, int columns) {
  WriteLE32(stream, 4);
  for (int r = firstRow; r < firstRow + rows; ++r) {
    for (int c = firstColumn; c < firstColumn + columns; ++c) {
      TAEHbox* cell = CellAt(r, c);
      if (!cell) continue;
      // The whole text of every cell, an empty one too (its one paragraph
      // with its look): a cell that wrote nothing would have the next cell's
      // fragment read into it.
      FragmentCopyOptions options;
      options.SameDocument = true;
      WriteBoxFragment(*cell, cell->TextStartPos(), cell->TextEndPos(), options, stream);
    }
  }
  WriteLE32(stream, 0);
}

namespace {

// Removes the paragraphs after `last` when they hold nothing (no character,
// so no object either).
void dropEmptyParagraphsAfter(TAEHbox& cell, int last) {
  const int count = static_cast<int>(cell.Paragraphs.size());
  if (last < 0 || last >= count - 1) return;
  for (int i = last + 1; i < count; ++i) {
    if (!cell.Paragraphs[static_cast<std::size_t>(i)]->Text.empty()) return;
  }
  cell.Paragraphs.erase(cell.Paragraphs.begin() + last + 1, cell.Paragraphs.end());
  cell.PlaceCaret({0, 0});
}

} // namespace

void TMyyTable::ReadCellRange(QIODevice& stream, int firstRow, int rows, int firstColumn, int columns) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  DeviceReader in(stream);
  std::int32_t head = 0;
  if (in.i32(head) && head == 4) {
    for (int r = firstRow; r < firstRow + rows; ++r) {
      for (int c = firstColumn; c < firstColumn + columns; ++c) {
        TAEHbox* cell = CellAt(r, c);
        if (!cell) continue;
        cell->PlaceCaret({0, 0});
        cell->ClearSelection();
        // As ReadFragment reads it without an undo step, and with each object
        // and link where the steps recorded before the cells went look for it.
        FragmentPasteOptions options;
        options.AdoptStyle = true;
        options.PageView = cell->ViewOwner();
        options.KeepPlaces = true;
        const FragmentPasteResult pasted = PasteTextFragment(*cell, {0, 0}, stream, options);
        if (pasted.StylesAdded) cell->StylesAdded();
        // The fragment is the cell's whole text: what stands after it is
        // the empty paragraph the cell was made with, which a text ending in
        // a table (a paragraph of its own) does not join. It goes, so that
        // the cell comes back with its own paragraphs alone.
        if (pasted.Inserted) dropEmptyParagraphsAfter(*cell, pasted.Range.end.paragraph);
        cell->ClearSelection();
        cell->HideSelection();
      }
    }
    std::int32_t closing = 0;
    in.i32(closing);
  }
  QApplication::restoreOverrideCursor();
}

// --- rows and columns -----------------------------------------------------------------------------

void TMyyTable::InsertColumns(int position, int count) {
  if (count < 1 || !tableObject_) return;
  const int columns = ColCount();
  if (columns + count > MaxTableColumns) {
    MsgInfo(QStringLiteral("Il numero massimo di colonne è limitato."));
    return;
  }
  position = std::clamp(position, 0, columns);
  if (auto* step = TAEHbackup::Push(std::make_unique<TtaBackup>(this, 0, QStringLiteral("Aggiunta colonne"))))
    step->MarkInsertedColumns(position, count);
  TAEHbox* first = nullptr;
  for (auto& row : Rows) {
    for (int k = 0; k < count; ++k) {
      TAEHbox* cell = newCell();
      InitCell(*cell);
      row.insert(row.begin() + position + k, cell);
      if (!first) first = cell;
    }
  }
  std::vector<TableColumn> list = ReadTableColumns(tableObject_->Record(), columns);
  list.insert(list.begin() + position, static_cast<std::size_t>(count), TableColumn{ColumnKind::Percent, 10});
  tableObject_->Record().setU8(rec::table::Columns, static_cast<std::uint8_t>(columns + count));
  WriteTableColumns(tableObject_->Record(), list);
  StoreCellBackgrounds();
  ApplyCellBackgrounds();
  UpdateHeader();
  LayoutCells(LastLayoutWidth, true);
  RelayoutInParent();
  if (first) first->FocusAtStart();
}

void TMyyTable::InsertRows(int position, int count) {
  if (count <= 0 || !tableObject_) return;
  const int rows = RowCount();
  // The row count is one byte of the record.
  if (rows + count > MaxTableRows) {
    MsgInfo(QStringLiteral("Il numero massimo di righe è limitato."));
    return;
  }
  position = std::clamp(position, 0, static_cast<int>(Rows.size()));
  if (auto* step = TAEHbackup::Push(std::make_unique<TtaBackup>(this, 0, QStringLiteral("Aggiunta righe"))))
    step->MarkInsertedRows(position, count);
  const int columns = ColCount();
  TAEHbox* first = nullptr;
  for (int k = 0; k < count; ++k) {
    std::vector<TAEHbox*> row;
    for (int c = 0; c < columns; ++c) {
      TAEHbox* cell = newCell();
      InitCell(*cell);
      row.push_back(cell);
    }
    if (!first && !row.empty()) first = row.front();
    Rows.insert(Rows.begin() + position + k, std::move(row));
  }
  tableObject_->Record().setU8(rec::table::Rows, static_cast<std::uint8_t>(rows + count));
  StoreCellBackgrounds();
  ApplyCellBackgrounds();
  LayoutCells(LastLayoutWidth, true);
  RelayoutInParent();
  if (first) first->FocusAtStart();
}

void TMyyTable::InsertColumnAtCell(QObject* cell) {
  int row = -1, column = -1;
  FindCell(cell, row, column);
  if (column >= 0) InsertColumns(column, 1);
}

void TMyyTable::InsertRowAtCell(QObject* cell) {
  int row = -1, column = -1;
  FindCell(cell, row, column);
  if (row >= 0) InsertRows(row, 1);
}

void TMyyTable::DeleteColumnOfCell(QObject* cell) {
  int row = -1, column = -1;
  FindCell(cell, row, column);
  if (column >= 0) DeleteColumns(column, column);
}

void TMyyTable::DeleteRowOfCell(QObject* cell) {
  int row = -1, column = -1;
  FindCell(cell, row, column);
  if (row >= 0) DeleteRows(row, row);
}

bool TMyyTable::DeleteColumns(int first, int last) {
  const int columns = Rows.empty() ? ColCount() : static_cast<int>(Rows.front().size());
  if (first < 0 || last >= columns || last < first || (first == 0 && last == columns - 1)) return false;
  if (auto* step = TAEHbackup::Push(std::make_unique<TtaBackup>(this, 0, QStringLiteral("Cancellazione colonne"))))
    step->SaveDeletedColumns(first, last - first + 1);
  postPrivateMessage(this, ACM_DELCOLS, first, last);
  return true;
}

bool TMyyTable::DeleteRows(int first, int last) {
  const int rows = static_cast<int>(Rows.size());
  if (first < 0 || last >= rows || last < first || (first == 0 && last == rows - 1)) return false;
  if (auto* step = TAEHbackup::Push(std::make_unique<TtaBackup>(this, 0, QStringLiteral("Cancellazione righe"))))
    step->SaveDeletedRows(first, last - first + 1);
  postPrivateMessage(this, ACM_DELROWS, first, last);
  return true;
}

namespace {

QObject* focusCandidate(TMyyTable& table, bool updateModel) {
  FrameSetFocus* frameSet = table.GetFrameSet();
  if (!frameSet) return nullptr;
  (void)updateModel;
  return frameSet->ActiveControlObject();
}

} // namespace

QObject* TMyyTable::RemoveColumns(int first, int last, bool updateModel) {
  const int columns = Rows.empty() ? 0 : static_cast<int>(Rows.front().size());
  first = std::max(first, 0);
  last = std::min(last, columns - 1);
  if (last < first) return nullptr;
  QObject* candidate = focusCandidate(*this, updateModel);
  // A candidate inside the range gives way to the cell of its row just after
  // the range, or just before it when the range reaches the last column.
  for (auto& row : Rows) {
    for (int c = first; c <= last && c < static_cast<int>(row.size()); ++c) {
      TAEHbox* cell = row[static_cast<std::size_t>(c)];
      if (cell == candidate || (candidate && cell->isAncestorOf(qobject_cast<QWidget*>(candidate)))) {
        const int next = last < columns - 1 ? last + 1 : first - 1;
        candidate = next >= 0 && next < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(next)] : nullptr;
      }
    }
  }
  for (auto& row : Rows) {
    for (int c = std::min(last, static_cast<int>(row.size()) - 1); c >= first; --c) {
      TAEHbox* cell = row[static_cast<std::size_t>(c)];
      adapters_.erase(std::remove_if(adapters_.begin(), adapters_.end(),
                                     [cell](const auto& a) { return &a->cell == cell; }),
                      adapters_.end());
      row.erase(row.begin() + c);
      delete cell;
    }
  }
  // Without one, the first row's cell at the range, or, when the range was
  // the last columns, just before it: the caret stays in the table (an undo
  // clears the active control before it removes the columns it undoes).
  if (!candidate && !Rows.empty() && !Rows.front().empty())
    candidate = Rows.front()[static_cast<std::size_t>(std::min(first, static_cast<int>(Rows.front().size()) - 1))];
  if (auto* box = qobject_cast<TAEHbox*>(candidate); box && box->CanFocus()) box->TakeFocus();
  if (updateModel && tableObject_) {
    std::vector<TableColumn> list = ReadTableColumns(tableObject_->Record(), ColCount());
    if (last < static_cast<int>(list.size())) list.erase(list.begin() + first, list.begin() + last + 1);
    list.resize(static_cast<std::size_t>(MaxTableColumns));
    tableObject_->Record().setU8(rec::table::Columns, static_cast<std::uint8_t>(Rows.empty() ? 0 : Rows.front().size()));
    WriteTableColumns(tableObject_->Record(), list);
    StoreCellBackgrounds();
    UpdateHeader();
    LayoutCells(LastLayoutWidth, true);
    RelayoutInParent();
  }
  return candidate;
}

QObject* TMyyTable::RemoveRows(int first, int last, bool updateModel) {
  const int rows = static_cast<int>(Rows.size());
  first = std::max(first, 0);
  last = std::min(last, rows - 1);
  if (last < first) return nullptr;
  QObject* candidate = focusCandidate(*this, updateModel);
  // A candidate inside the range gives way to the cell of its column in the
  // row just after the range, or just before it at the table's end.
  for (int r = first; r <= last; ++r) {
    const auto& row = Rows[static_cast<std::size_t>(r)];
    for (std::size_t c = 0; c < row.size(); ++c) {
      TAEHbox* cell = row[c];
      if (cell == candidate || (candidate && cell->isAncestorOf(qobject_cast<QWidget*>(candidate))))
        candidate = CellAt(last < rows - 1 ? last + 1 : first - 1, static_cast<int>(c));
    }
  }
  // A row leaves the table before its cells go: a cell that had the focus
  // gives it up on its way and the table lays itself out then, with the
  // cells it still holds.
  for (int r = last; r >= first; --r) {
    const std::vector<TAEHbox*> gone = std::move(Rows[static_cast<std::size_t>(r)]);
    Rows.erase(Rows.begin() + r);
    for (TAEHbox* cell : gone) {
      adapters_.erase(std::remove_if(adapters_.begin(), adapters_.end(),
                                     [cell](const auto& a) { return &a->cell == cell; }),
                      adapters_.end());
      delete cell;
    }
  }
  // Without one, the first cell of the row at the range, or of the row
  // before it when the range was the last rows.
  if (!candidate) candidate = CellAt(std::min(first, static_cast<int>(Rows.size()) - 1), 0);
  if (auto* box = qobject_cast<TAEHbox*>(candidate); box && box->CanFocus()) box->TakeFocus();
  if (updateModel && tableObject_) {
    tableObject_->Record().setU8(rec::table::Rows, static_cast<std::uint8_t>(Rows.size()));
    StoreCellBackgrounds();
    LayoutCells(LastLayoutWidth, true);
    RelayoutInParent();
  }
  return candidate;
}

QObject* TMyyTable::RecreateRows(int first, int count, const std::vector<int>& indexes) {
  const int columns = Rows.empty() ? ColCount() : static_cast<int>(Rows.front().size());
  first = std::clamp(first, 0, static_cast<int>(Rows.size()));
  std::size_t i = 0;
  QObject* firstCell = nullptr;
  for (int k = 0; k < count; ++k) {
    std::vector<TAEHbox*> row;
    for (int c = 0; c < columns; ++c) {
      TAEHbox* cell = newCell();
      InitCell(*cell);
      if (i < indexes.size()) cell->PutAtUndoIndex(indexes[i]);
      ++i;
      row.push_back(cell);
    }
    if (!firstCell && !row.empty()) firstCell = row.front();
    Rows.insert(Rows.begin() + first + k, std::move(row));
  }
  return firstCell;
}

QObject* TMyyTable::RecreateColumns(int first, int count, const std::vector<int>& indexes) {
  QObject* firstCell = nullptr;
  for (std::size_t r = 0; r < Rows.size(); ++r) {
    auto& row = Rows[r];
    const int at = std::clamp(first, 0, static_cast<int>(row.size()));
    for (int k = 0; k < count; ++k) {
      TAEHbox* cell = newCell();
      InitCell(*cell);
      const std::size_t i = r * static_cast<std::size_t>(count) + static_cast<std::size_t>(k);
      if (i < indexes.size()) cell->PutAtUndoIndex(indexes[i]);
      row.insert(row.begin() + at + k, cell);
      if (!firstCell) firstCell = cell;
    }
  }
  return firstCell;
}

bool TMyyTable::event(QEvent* event) {
  if (dispatchPrivateMessage(event, [this](const TPrivateMessage& message) {
        const int first = static_cast<int>(message.WParam.number());
        const int last = static_cast<int>(message.LParam.number());
        if (message.Message() == ACM_DELCOLS) RemoveColumns(first, last, true);
        if (message.Message() == ACM_DELROWS) RemoveRows(first, last, true);
      }))
    return true;
  return TAEHbox::event(event);
}

// --- layout ----------------------------------------------------------------------------------------

// A table lays its cells out at several widths before it settles on one
// (measuring, sharing, equalising, stretching), and every cell laid out at a
// new width lays out the tables in it again: left alone, the work would grow
// with the power of the nesting depth. Within one layout pass -- an outermost
// LayoutCells and every layout it leads to -- no cell's text changes, so a
// nested table laid out at a width has the same size whenever that width
// comes again: the size is taken from memory, and the cells of such a table
// are arranged for the width it ends at once, when the pass ends, outer
// tables before the tables inside them. Each table is then laid out once per
// width it is offered in the pass. (Widgets live on the GUI thread only.)
namespace {

struct LayoutPass {
  int running = 0;           // LayoutCells calls under way
  std::uint64_t number = 0;  // counts the outermost ones
  std::vector<QPointer<TMyyTable>> sizedFromMemory;
};
LayoutPass layoutPass;

} // namespace

bool TMyyTable::showMeasuredSize(int width) {
  if (layoutPass.running == 0 || measuredPass_ != layoutPass.number) return false;
  const auto found = std::find_if(measured_.begin(), measured_.end(),
                                  [width](const MeasuredSize& m) { return m.width == width; });
  if (found == measured_.end()) return false;
  LastLayoutWidth = width;
  SetBounds(x(), y(), found->size.width(), found->size.height());
  if (arrangedWidth_ != width) layoutPass.sizedFromMemory.emplace_back(this);
  return true;
}

void TMyyTable::rememberSize(int width, QSize size) {
  if (measuredPass_ != layoutPass.number) {
    measured_.clear();
    measuredPass_ = layoutPass.number;
  }
  const auto found = std::find_if(measured_.begin(), measured_.end(),
                                  [width](const MeasuredSize& m) { return m.width == width; });
  if (found != measured_.end())
    found->size = size;
  else
    measured_.push_back({width, size});
}

void TMyyTable::arrangeTablesSizedFromMemory() {
  // The shallowest first: arranging a table sizes the tables in its cells,
  // which lie deeper, so every table is arranged after its outer ones and
  // only once.
  auto& pending = layoutPass.sizedFromMemory;
  while (!pending.empty()) {
    auto shallowest = pending.begin();
    int depth = std::numeric_limits<int>::max();
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      const int d = *it ? (*it)->NestingDepth() : 0;
      if (d < depth) {
        depth = d;
        shallowest = it;
      }
    }
    const QPointer<TMyyTable> table = *shallowest;
    pending.erase(shallowest);
    if (table && table->arrangedWidth_ != table->LastLayoutWidth) table->LayoutCells(table->LastLayoutWidth, true);
  }
}

void TMyyTable::LayoutCells(int width, bool updateHeader) {
  if (!tableObject_) return;
  ++CellLayouts;
  const bool outermost = layoutPass.running == 0;
  if (outermost) {
    ++layoutPass.number;
    layoutPass.sizedFromMemory.clear();
  }
  struct Running {
    Running() { ++layoutPass.running; }
    ~Running() { --layoutPass.running; }
  } running;
  LastLayoutWidth = width;
  const bool wasBusy = Busy;
  Busy = true;
  const TableSizing sizing = ReadTableSizing(tableObject_->Record());
  std::vector<TableColumn> columns = ReadTableColumns(tableObject_->Record(), sizing.columns);
  const TableLayoutResult result = LayoutTableCells(LayoutGrid(), columns, width, sizing.spacing);
  WriteTableColumns(tableObject_->Record(), columns);
  if (updateHeader) UpdateHeaderFromCells();
  SetBounds(x(), y(), result.width, result.height);
  arrangedWidth_ = width;
  rememberSize(width, QSize(result.width, result.height));
  if (outermost) arrangeTablesSizedFromMemory();
  Busy = wasBusy;
  update();
}

void TMyyTable::SetAvailableWidth(int width) {
  if (width == LastAvailableWidth && !Selected && !ContainsActiveControl()) return;
  if (!tableObject_) return;
  Busy = true;
  if (LastAvailableWidth != -1) {
    const TableSizing sizing = ReadTableSizing(tableObject_->Record());
    const int layoutWidth = TableWidthFor(sizing, width, insideCell(), LastLayoutWidth);
    if (!showMeasuredSize(layoutWidth)) LayoutCells(layoutWidth, true);
  }
  LastAvailableWidth = width;
  Busy = false;
}

void TMyyTable::RelayoutTable() {
  LayoutCells(LastLayoutWidth, true);
  RelayoutInParent();
}

void TMyyTable::RelayoutInParent() {
  TAEHbox* box = parentBox();
  if (!box || !tableObject_) return;
  const int paragraph = box->ParagraphOfObject(*tableObject_);
  if (paragraph < 0) return;
  const bool wasBusy = Busy;
  Busy = true;
  // The page holds its scroll position meanwhile: the table's line growing
  // or shrinking (its column strip's room shown or taken away, rows added)
  // moves the text below it, not the table under the author's mouse.
  BoxHost* page = box->HasPage() ? box->Page() : nullptr;
  const int position = page ? page->VertPosition() : 0;
  BoxText::LayoutRangeOf(*box, paragraph, paragraph);
  if (page && page->VertPosition() != position) page->SetVertPosition(position);
  Busy = wasBusy;
  box->update();
}

void TMyyTable::RefreshCells() {
  for (auto& row : Rows) {
    for (TAEHbox* cell : row) cell->RefreshAllParagraphs();
  }
  LayoutCells(LastLayoutWidth, true);
}

void TMyyTable::BackupBeforeEdit() {
  TAEHbackup::Push(std::make_unique<TtaBackup>(this, 0, QStringLiteral("Modifica tabella")));
  if (FrameSetFocus* frameSet = GetFrameSet()) frameSet->SetActiveControl(frameSet->ActiveControlObject());
}

void TMyyTable::ShowChangedObject() {
  if (!tableObject_) return;
  const TableSizing now = ReadTableSizing(std::as_const(*tableObject_).Record());
  const int available = LastAvailableWidth > 0 && LastAvailableWidth < 30000 ? LastAvailableWidth : LastLayoutWidth;
  const int width = now.percentWidth ? TableWidthFor(now, available, false, LastLayoutWidth) : now.pixelWidth;
  // The cells take the new padding before they are laid out: their text
  // keeps it from the cell's edges.
  ApplyCellBackgrounds();
  LayoutCells(width, true);
  RelayoutInParent();
  SetModified();
}

bool TMyyTable::ContainsActiveControl() const {
  FrameSetFocus* frameSet = const_cast<TMyyTable*>(this)->GetFrameSet();
  auto* active = frameSet ? qobject_cast<QWidget*>(frameSet->ActiveControlObject()) : nullptr;
  return active && (active == this || isAncestorOf(active));
}

void TMyyTable::BeforeResize() {
  TAEHbackup::Push(std::make_unique<TtaBackup>(this, 0, QStringLiteral("Dimensiona tabella")));
  FrameSetFocus* frameSet = GetFrameSet();
  ResizeFocus = frameSet ? qobject_cast<QWidget*>(frameSet->ActiveControlObject()) : nullptr;
  if (auto* box = qobject_cast<TAEHbox*>(ResizeFocus.data())) {
    ResizeFocusCaretShown = box->CaretShown;
    box->SetCaretShown(false);
  }
  if (TAEHbox* box = parentBox(); box && tableObject_) ResizeTextPos = box->FindObjectPos(pos(), *tableObject_);
}

void TMyyTable::AfterResize() {
  if (!tableObject_) return;
  const TableSizing sizing = ReadTableSizing(tableObject_->Record());
  if (sizing.percentWidth) {
    const int available = LastAvailableWidth > 0 && LastAvailableWidth != 30000 ? LastAvailableWidth : 0;
    const int percent = TablePercentFor(width(), available, insideCell(), sizing.percent);
    tableObject_->Record().setU8(tablerec::Percent, static_cast<std::uint8_t>(percent));
    LayoutCells(available > 0 ? available * percent / 100 : width(), true);
  } else {
    WriteTablePixelWidth(tableObject_->Record(), width());
    LayoutCells(width(), true);
  }
  RelayoutInParent();
  if (auto* box = qobject_cast<TAEHbox*>(ResizeFocus.data())) {
    box->TakeFocus();
    if (ResizeFocusCaretShown) box->SetCaretShown(true);
  }
}

int TMyyTable::HeadRoom() const { return TDragCustomControl::ReadOnly || Locked ? 0 : HeaderHeight; }

void TMyyTable::SetSelected(bool b) {
  // The header strip goes with the page's main box, which may go first.
  if (b != Selected && ColumnHeader) {
    // The strip stands in the room the table keeps free above itself while
    // it is edited (HeadRoom): it covers none of the text before the table,
    // and nothing moves as it comes and goes, so a click that selects the
    // table lands where it pointed.
    placeHeader();
    ColumnHeader->setVisible(b);
    if (b) ColumnHeader->raise();
  }
  // A click on the strip gives the focus to the first widget it lies on that
  // takes one, the page's box, unless the strip's focus is already held:
  // standing for the cell that has the caret, it keeps the caret there (and
  // the table selected, the strip shown) while a column is dragged.
  if (ColumnHeader) {
    QWidget* focused = QApplication::focusWidget();
    ColumnHeader->setFocusProxy(b && focused && isAncestorOf(focused) ? focused : nullptr);
  }
  TAEHbox::SetSelected(b);
}

void TMyyTable::placeHeader() {
  QWidget* main = ColumnHeader->parentWidget();
  if (!main) {
    QScrollArea* scroll = PageView() ? PageView()->ScrollBox() : nullptr;
    main = scroll ? scroll->widget() : parentWidget();
    if (!main) return;
    ColumnHeader->setParent(main);
  }
  const QPoint corner = parentWidget() ? mapTo(main->window(), QPoint(0, 0)) - main->mapTo(main->window(), QPoint(0, 0))
                                       : pos();
  // The strip stands in the room the table keeps above itself (HeadRoom);
  // never above the box's top, where its column widths would be cut off.
  ColumnHeader->setGeometry(corner.x(), std::max(0, corner.y() - HeaderHeight), width(), HeaderHeight);
}

void TMyyTable::SetBounds(int left, int top, int width, int height) {
  const QPoint before = pos();
  TAEHbox::SetBounds(left, top, width, height);
  if (ColumnHeader && ColumnHeader->isVisible()) {
    if (pos() != before || ColumnHeader->width() != width) placeHeader();
  }
}

// --- factory --------------------------------------------------------------------------------------

std::unique_ptr<DocumentObjectView> MakeTableView(TAEHoggetto& object, QObject* pageView, TextMeasurer* measurer) {
  PageViewHost* page = pageHostOf(pageView);
  if (!page) return nullptr;
  auto table = std::make_unique<TMyyTable>(nullptr, measurer);
  table->SetPage(page);
  table->GetUndoIndex();
  table->FrameSetCache = page->GetFrameSet();
  table->SetTableObject(&object);
  table->SetReadOnly(page->PageReadOnly());
  table->hide();
  return table;
}
