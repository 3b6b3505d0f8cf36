#pragma once
// The table view (TMyyTable): a table object (kind 8) shown on a page. The
// table is itself a text box whose children are its cells, each a text box of
// its own; it lays them out in rows and columns (LayoutCells, table_layout.h),
// keeps a header strip for resizing columns while it is selected, inserts and
// deletes rows and columns under undo, and stores its cells' backgrounds in
// its object's first data block.

#include "document/page_object.h"
#include "editor/object_undo_steps.h"
#include "editor/table_layout.h"
#include "editor/widgets/text_box/embedded_views.h"
#include "editor/widgets/text_box/text_box.h"

#include <QPointer>
#include <QSize>
#include <QWidget>
#include <cstdint>
#include <vector>

class TMyyTable;

// The strip of column sections above a selected table, 12 pixels high: a
// section's right edge is dragged to resize its column. It reports the drag
// to its table (begin, each move with the tracked width, end).
class TableHeaderStrip : public QWidget {
  Q_OBJECT
 public:
  explicit TableHeaderStrip(TMyyTable& table);
  struct Section {
    int width = 0;
    QString text;
  };
  std::vector<Section> Sections;
  // The section whose right edge lies within 3 pixels of x; -1 none.
  int EdgeAt(int x) const;
  // The left edge of a section.
  int SectionLeft(int section) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TMyyTable& table_;
  int dragged_ = -1;
  int pressX_ = 0;
  int oldWidth_ = 0;
};

// The dotted vertical line that shows where a dragged column edge lies, over
// the full height of the page's client area.
class ColumnDragLine : public QWidget {
  Q_OBJECT
 public:
  explicit ColumnDragLine(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class TMyyTable : public TAEHbox, public TableUndoView, public TableCellHost {
  Q_OBJECT
 public:
  explicit TMyyTable(QWidget* parent = nullptr, TextMeasurer* measurer = nullptr);
  ~TMyyTable() override;

  // --- data -----------------------------------------------------------------------
  QPointer<TableHeaderStrip> ColumnHeader;
  bool ResizeFocusCaretShown = false;
  int LastLayoutWidth = 0;
  QPointer<QWidget> ResizeFocus;
  TAEHTextPos ResizeTextPos;
  QPointer<ColumnDragLine> HeaderDragForm;
  int HeaderDragX = -100;
  bool HeaderDragCaretShown = false;
  bool Busy = false;
  int LastAvailableWidth = -1;
  // How many times the cells were laid out (LayoutCells): what a layout of
  // nested tables costs, for tests and benchmarks.
  int CellLayouts = 0;
  // One list of cell boxes per row (the table's children).
  std::vector<std::vector<TAEHbox*>> Rows;

  bool IsTableOwnBox() const override { return true; }
  TAEHoggetto* TableObject() const override { return tableObject_; }
  // Builds the cells of the object (when it is another one).
  void SetTableObject(TAEHoggetto* object);

  // --- reading, writing, cells -----------------------------------------------------------
  // Reads the cells from the markup after the table's marker, each cell's
  // paragraphs up to its "<T>"; the table sits in the box. False when the
  // table refuses: it is already reading, or nested deeper than
  // MaxTableNesting tables.
  bool ReadCells(TAEHbox& box, QBuffer& stream, const MarkupRemap* remap) override;
  static constexpr int MaxTableNesting = TAEHtesto::MaxShownTableNesting;
  // A table just inserted into the box: every cell gets one empty paragraph.
  void InitNewCells(TAEHbox& box) override;
  void InitCell(TAEHbox& cell);
  void StoreCellBackgrounds() override;
  void ApplyCellBackgrounds() override;
  void SaveCellIndexes(QIODevice& stream) override;
  void RestoreCellIndexes(QIODevice& stream) override;
  int ColCount() const;
  int RowCount() const override;
  int ColumnCount() const override { return ColCount(); }
  TAEHbox* CellAt(int row, int column) const override;
  // Row and column of the cell; left unchanged when the cell is not the table's.
  void FindCell(const QObject* cell, int& row, int& column) const override;
  TAEHbox* NeighbourCell(int row, int column, int direction) const override;

  // --- rows and columns ----------------------------------------------------------------
  void InsertColumns(int position, int count);
  void InsertRows(int position, int count) override;
  void InsertColumnAtCell(QObject* cell);
  void InsertRowAtCell(QObject* cell);
  void DeleteColumnOfCell(QObject* cell);
  void DeleteRowOfCell(QObject* cell);
  // Record their undo step and post the removal (ACM_DELCOLS, ACM_DELROWS);
  // false when refused (a range outside the table, or every column or row).
  bool DeleteColumns(int first, int last);
  bool DeleteRows(int first, int last);
  // Remove the cells; with updateModel the record follows and the table is
  // laid out again. Returns the control that should take the focus.
  QObject* RemoveColumns(int first, int last, bool updateModel);
  QObject* RemoveRows(int first, int last, bool updateModel);

  // --- layout ----------------------------------------------------------------------------
  void LayoutCells(int width, bool updateHeader);
  void SetAvailableWidth(int width) override;
  // A table being edited keeps the room of its column strip free above
  // itself, whether the strip shows or not: its extent in the text counts
  // it and it stands below it. Read, it takes no more than its own height.
  int HeadRoom() const override;
  int ViewHeight() const override { return height() + HeadRoom(); }
  void RelayoutTable() override;
  void RelayoutInParent() override;
  void RefreshCells() override;
  void UpdateHeader() override;
  void UpdateHeaderFromCells();
  void BackupBeforeEdit();
  // A dialog's change of the table: the step first (BackupBeforeEdit), then
  // the table laid out again for the width it has, its cells' backgrounds
  // shown and its paragraph laid out again.
  void RecordChangeStep() override { BackupBeforeEdit(); }
  void ShowChangedObject() override;
  bool ContainsActiveControl() const;
  // Resizing by the handles (the drag border calls them).
  void BeforeResize() override;
  void AfterResize() override;
  void SetSelected(bool b) override;
  void SetBounds(int left, int top, int width, int height) override;
  using TAEHbox::SetBounds;
  // The header strip's column drag.
  void HeaderDragBegin();
  void HeaderDragMove(int section, int newWidth);
  void HeaderDragEnd(int section, int oldWidth, int newWidth);

  // --- DocumentObjectView -----------------------------------------------------------------
  int CellRowCount() const override { return RowCount(); }
  int CellColumnCount() const override { return ColCount(); }
  void WriteCellParagraphs(int row, int column, QIODevice& stream) const override;
  TAEHtesto* PageInstance() const override;

  // --- TableCellHost ---------------------------------------------------------------------------
  TAEHbox& TableBox() override { return *this; }
  const std::vector<std::vector<TAEHbox*>>& CellRows() const override { return Rows; }
  bool LayingOutCells() const override { return Busy; }

  // --- TableUndoView ------------------------------------------------------------------------
  std::vector<int> CellIndexes(int firstRow, int rows, int firstColumn, int columns) const override;
  void WriteCellRange(QIODevice& stream, int firstRow, int rows, int firstColumn, int columns) override;
  void ReadCellRange(QIODevice& stream, int firstRow, int rows, int firstColumn, int columns) override;
  TablesInCells TableCellIndexesIn(int firstRow, int rows, int firstColumn, int columns) override;
  void RestoreTableCellIndexesIn(const TablesInCells& tables) override;
  void RemoveRows(int first, int count) override { RemoveRows(first, first + count - 1, false); }
  void RemoveColumns(int first, int count) override { RemoveColumns(first, first + count - 1, false); }
  QObject* RecreateRows(int first, int count, const std::vector<int>& indexes) override;
  QObject* RecreateColumns(int first, int count, const std::vector<int>& indexes) override;
  void LayoutCells() override { LayoutCells(LastLayoutWidth, true); }
  void LayoutCellsAt(int width) override { LayoutCells(width, true); }
  void ResetAvailableWidth() override { LastAvailableWidth = 30000; }

  // The cells as the layout sees them.
  TableCellGrid LayoutGrid();
  // The table's nesting depth: 1 for a table in a page box.
  int NestingDepth() const;

 protected:
  TAEHbox* FirstCell() override { return CellAt(0, 0); }
  bool event(QEvent* event) override;

 private:
  TAEHbox* newCell();
  void attachTo(TAEHbox& box);
  void placeHeader();
  TAEHbox* parentBox() const;
  bool insideCell() const;

  // Nested tables in a layout pass (LayoutCells): the sizes the table took
  // at each width it was laid out at in the pass, and the width its cells
  // are arranged for.
  struct MeasuredSize {
    int width = 0;
    QSize size;
  };
  bool showMeasuredSize(int width);
  void rememberSize(int width, QSize size);
  static void arrangeTablesSizedFromMemory();
  std::vector<MeasuredSize> measured_;
  std::uint64_t measuredPass_ = 0;
  int arrangedWidth_ = -1;

  TAEHoggetto* tableObject_ = nullptr;
  bool reading_ = false;
  // The cells' layout adapters, one per cell box.
  struct CellAdapter;
  std::vector<std::unique_ptr<CellAdapter>> adapters_;
};

// Makes the table view of a table object on a page view, registered there
// like an object view; nullptr when the owner is no page view.
std::unique_ptr<DocumentObjectView> MakeTableView(TAEHoggetto& object, QObject* pageView, TextMeasurer* measurer);
