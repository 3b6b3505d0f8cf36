#pragma once
// Printed text boxes: the page's box (its header, page and footer texts) and
// the boxes of table cells. They are the editor's text box logic (BoxText):
// the same reader, measuring, line breaking and paragraph painter, with the
// page's printables in place of views. The page box also cuts its laid-out
// text into sheets.
//
// Pagination: the page box is shown through windows one sheet high. Each
// sheet prints what starts in its window and ends inside it; the next window
// starts at the top of the first thing the sheet's bottom cuts:
//   - a paragraph not taller than a sheet, at its own top (it moves whole to
//     the next sheet);
//   - in a paragraph taller than a sheet, the line that is cut;
//   - in a table, the cell line (or the picture's line) cut first.
// What is taller than a sheet itself is printed cut over as many sheets as it
// needs. Positions are the box's own, so the next sheet starts at the cut
// thing's top, printed just below the top margin.
//
// Pictures placed freely on the page print over the text at their place in
// the page box (a place in percent is taken of the printable width and of a
// sheet's height, as on screen of the page's client size), on the sheet, or
// sheets, whose window they meet; the sheets go on until they are printed.

#include "converters/printables.h"
#include "editor/box_text.h"
#include "editor/table_layout.h"

#include <QRect>
#include <memory>
#include <vector>

class TMyyTableP;

class TAEHboxP : public BoxText, public DocumentPagePrintable, public TPrintual {
 public:
  // A page box (no cell table) or the box of a cell of `cellTable`.
  TAEHboxP(TAEHpageP& page, TextMeasurer& measurer, TMyyTableP* cellTable);
  ~TAEHboxP() override;

  // Appearance.
  std::int32_t Padding = 0;
  std::int32_t Border = 0;

  // --- DocumentPagePrintable: reads the instance's texts and lays them out ---
  void ReadText(TAEHtesto& instance) override;
  PrintualClass Class() const override { return PrintualClass::None; }
  int PrintWidth() const override { return Width; }
  int PrintHeight() const override { return Height; }
  int ScaleX() const override { return 100; }
  int ScaleY() const override { return 100; }

  bool IsOpaque() const override;
  // A page box paginates onto the job's sheets; a cell prints what of it
  // the current window shows.
  void Print(QPainter& painter) override;
  // Paints the background into a rectangle of the box's coordinates.
  void PaintBackground(QPainter& painter, const QRect& rect);

  // The table whose cell the box is; nullptr for the page box.
  TMyyTableP* Table() const { return table_; }
  // A cell lays its text out for a width at its place in the table.
  void LayOutCell(int width, int x, int y);

  // --- ParagraphBox --------------------------------------------------------
  // The printed page keeps the sizes its author gave: the reader's zoom is
  // for reading on the screen, and a print made while it is on comes out as
  // one made without it.
  int ZoomScale(int size) const override { return size; }
  // A list mark of the page's text stands in the sheet's left margin; a cell
  // has its neighbour there.
  bool ShowsLeftOfEdge() const override { return !table_; }
  TAEHoggetto* ViewObjectByIndex(int index) override;
  bool ReadTableCells(TAEHoggetto& table, QBuffer& stream, int mode, const MarkupRemap* remap) override;
  void PrepareObjectView(TAEHoggetto& object, int availableWidth) override;
  TAEHoggetto::Extent ObjectExtent(const TAEHoggetto& object, int mode) const override;
  bool PlaceObjectView(TAEHoggetto& object, int x, int top) override;
  QColor ColorOf(std::int32_t value) const override;
  BoxText* OuterBox() const override;

  // The sheets' windows over the page box so far (box coordinates).
  const std::vector<QRect>& Windows() const { return windows_; }

  // For the pagination: the top of the first thing a window's bottom cuts,
  // below `top`; `bottom` when nothing is cut. Offset: the box's top in the
  // page box's coordinates.
  int BreakIn(int offset, int top, int bottom) const;
  // The top of the box's first line (box coordinates); its height without
  // one.
  int FirstLineTop() const;
  TAEHtesto* PageInstance() const override;

 private:
  void paginate(QPainter& painter);
  void printBand(QPainter& painter);
  // Places the free-placed pictures; the bottom of the lowest (0 without).
  int placeFreeObjects();
  void printFreeObjects(QPainter& painter);
  bool showsLine(const TAEHparag& paragraph, const TAEHline& line, int lineTop) const;
  bool lineHoldsTable(const TAEHparag& paragraph, const TAEHline& line) const;
  // The table whose pictures fit their columns, this cell's or one holding
  // it; nullptr when none does.
  const TMyyTableP* fittingTable() const;

  TMyyTableP* table_;
  TAEHtesto* instance_ = nullptr;  // the page box's
  QPainter* painter_ = nullptr;  // while the box prints
  std::vector<QRect> windows_;
  // The page's free-placed objects, backmost first.
  std::vector<TAEHoggetto*> freeObjects_;
  std::vector<bool> freePrinted_;  // printed whole, or its last part
};

// A table (kind tabellaHtml): its cells, each a printed box.
class TMyyTableP : public TMyyPrintual {
 public:
  explicit TMyyTableP(TAEHpageP& page);
  ~TMyyTableP() override;

  PrintualClass Class() const override { return PrintualClass::Table; }
  bool IsOpaque() const override;
  void SetAvailableWidth(int width) override;
  void Print(QPainter& painter) override;

  // Binds the table and makes its cells with their backgrounds.
  void SetTableObject(TAEHoggetto* object);
  // Reads the cells' texts from the text that holds the table; false for a
  // table nested too deep or already reading.
  bool ReadCells(TAEHboxP& box, QBuffer& stream, const MarkupRemap* remap);
  void LayoutCells(int tableWidth);

  TAEHoggetto* TableObject() const { return tableObject_; }
  TAEHboxP* HolderBox() const { return holder_; }
  // Cells row by row.
  std::vector<std::vector<std::unique_ptr<TAEHboxP>>> Cells;
  int LaidOutWidth = -1;
  // True when the table's cells fit their pictures into their columns (the
  // table would run past the sheet's line otherwise).
  bool PicturesFitted() const { return fitPictures_; }
  // While they fit: how much narrower than its own width each picture
  // prints (what the table ran past the line by); 0 when the pictures are
  // narrowed into their columns.
  int PictureCut() const { return pictureCut_; }
  // Own background (the table's record).
  std::int32_t BackColor = 0xF0F0F0;
  TAEHoggetto* BackImage = nullptr;
  bool Transparent = true;

  // The top of the first cell line below `top` that `bottom` cuts (page box
  // coordinates, the table standing at tableTop); `bottom` when none is cut.
  int BreakIn(int tableTop, int top, int bottom) const;
  // The top of the first row in the table (its spacing).
  int FirstRowTop() const;

 private:
  struct CellAdapter;
  std::vector<std::unique_ptr<CellAdapter>> adapters_;
  TAEHoggetto* tableObject_ = nullptr;
  TAEHboxP* holder_ = nullptr;
  bool reading_ = false;
  // The width of the line a table on the page fits (-1 in a cell), its
  // pixel columns scaled by columnScale_ first.
  int lineWidth_ = -1;
  double columnScale_ = 1.0;
  bool fitPictures_ = false;
  int pictureCut_ = 0;
  // Lays every cell out again (the rows taking their pictures' new heights).
  void layOutAgain(int tableWidth);
};
