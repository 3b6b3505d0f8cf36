#pragma once
// What a text box needs of the views of the objects in its text. The views
// (the object views and the table view) sit above the text box and are made
// by the document's view factories; they implement these interfaces, and the
// box reaches them through them only (never through their classes).
//
// An object view waits out of sight until the paint of its character places
// it, at the width its paragraph offers (EmbeddedObjectView). A table view is
// itself a text box whose children are its cells, each a text box of its own
// (TableCellHost): the box that holds the table reads and writes their text
// with its own, and a cell asks its table for its neighbours.

#include <vector>

class QBuffer;
class QIODevice;
class QObject;
class TAEHbox;
class TAEHoggetto;
class TDragCustomControl;
struct MarkupRemap;

class EmbeddedObjectView {
 public:
  virtual ~EmbeddedObjectView() = default;

  // The object shown; nullptr until bound.
  TAEHoggetto* DocObject = nullptr;
  // The next paint of the object's character places the view again.
  bool NeedsPlacement = false;

  // The control that shows the object (the view itself).
  virtual TDragCustomControl& ViewControl() = 0;
  // The width the layout offers; 0 means the parent's client width.
  virtual void SetAvailableWidth(int width) = 0;
  // Reads the object again and repaints.
  virtual void Refresh() = 0;
  // Views whose content needs their place on a page (a memo's first text, a
  // floating frame's page) refresh when a paint moves them into another box.
  virtual bool RefreshesWhenPlaced() const = 0;
};

class TableCellHost {
 public:
  virtual ~TableCellHost() = default;

  // The table's own box (the table view itself).
  virtual TAEHbox& TableBox() = 0;
  // One list of cell boxes per row.
  virtual const std::vector<std::vector<TAEHbox*>>& CellRows() const = 0;
  // The table is laying its cells out: a cell's change of size asks nothing.
  virtual bool LayingOutCells() const = 0;
  virtual int RowCount() const = 0;
  virtual TAEHbox* CellAt(int row, int column) const = 0;
  // Row and column of the cell; left unchanged when the cell is not the table's.
  virtual void FindCell(const QObject* cell, int& row, int& column) const = 0;
  // The cell a Tab (direction 2) or Shift+Tab (1) goes to from that cell.
  virtual TAEHbox* NeighbourCell(int row, int column, int direction) const = 0;
  virtual void InsertRows(int position, int count) = 0;

  // Reads the cells from the markup after the table's marker; the table
  // sits in the box. False when the table refuses.
  virtual bool ReadCells(TAEHbox& box, QBuffer& stream, const MarkupRemap* remap) = 0;
  // A table just inserted into the box: every cell gets one empty paragraph.
  virtual void InitNewCells(TAEHbox& box) = 0;
  // The cells' indexes in the page's control registry.
  virtual void SaveCellIndexes(QIODevice& stream) = 0;
  virtual void RestoreCellIndexes(QIODevice& stream) = 0;
  virtual void RefreshCells() = 0;
  // The width the paragraph that holds the table offers.
  virtual void SetAvailableWidth(int width) = 0;
  // Room the table keeps free above itself in its line, where its column
  // strip shows; the table stands that much lower.
  virtual int HeadRoom() const { return 0; }
};
