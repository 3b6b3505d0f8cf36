#pragma once
// What a paragraph needs of the text box that owns it. The text box, the page
// view and the object views are widgets of their own; the paragraph reaches
// them only through these interfaces, so that reading, layout and painting
// run headless under tests. The needs fall into roles:
//
//   ParagraphMeasuring    the document, the measurer and the box's geometry
//   ParagraphRepainting   the box's update bracket and repaints
//   ParagraphObjects      embedded objects and tables in the text and markup
//   ParagraphObjectViews  where the views of embedded objects are placed
//   ParagraphPainting     the selection and colours a paragraph paints with
//
// The text box implements them all as ParagraphBox, which also keeps the run
// fonts of its paragraphs.

#include "document/document_object.h"
#include "editor/page_control_globals.h"
#include "editor/run_font_table.h"
#include "editor/text_measurer.h"
#include "editor/text_pos.h"

#include <QBuffer>
#include <QColor>
#include <QRect>
#include <vector>

class TAEHset;

// The background pictures a table object names in its model: its own (record
// offset 207) and those of its cells (the picture codes of its content block).
std::vector<TAEHoggetto*> TableModelBackgroundPictures(const TAEHoggetto& table);


class ParagraphMeasuring {
 public:
  virtual ~ParagraphMeasuring() = default;
  virtual TAEHset* Document() const = 0;
  virtual TextMeasurer& Measurer() = 0;
  virtual int LayoutWidth() const = 0;
  virtual bool IsCellBox() const { return false; }
  virtual int CellPadding() const { return 0; }  // of the table owning a cell box
  virtual bool IsPageBox() const { return !IsCellBox(); }
  virtual bool ReadOnly() const { return false; }
  // Whether what a paragraph paints left of the box's edge is seen (a list
  // mark in a margin narrower than the mark): a printed page has the sheet's
  // margin there, a box on the screen cuts it off.
  virtual bool ShowsLeftOfEdge() const { return false; }
  // A font size through the view's zoom (points in, points out): the
  // reader's zoom unless a box has its own.
  virtual int ZoomScale(int size) const { return ReaderZoomScale(size); }
  // The widest text of the box grows (a page box then scrolls horizontally).
  virtual void GrowWidestText(int width) { (void)width; }
  // A cell box grows to hold its text.
  virtual int BoxHeight() const { return 0; }
  virtual void SetBoxHeight(int height) { (void)height; }
};

class ParagraphRepainting {
 public:
  virtual ~ParagraphRepainting() = default;
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}
  virtual void Invalidate(const QRect& rect) { (void)rect; }
};

class ParagraphObjects {
 public:
  virtual ~ParagraphObjects() = default;
  // The object shown by the view of that index in the page's control registry.
  virtual TAEHoggetto* ViewObjectByIndex(int index) { (void)index; return nullptr; }
  // A table reads its cells from the markup that follows its marker (mode 0),
  // with the same remapping lists (none for stored text). False: the table is
  // refused and its marker dropped.
  virtual bool ReadTableCells(TAEHoggetto& table, QBuffer& stream, int mode, const struct MarkupRemap* remap) {
    (void)table; (void)stream; (void)mode; (void)remap;
    return true;
  }
  // An object writes its marker (and a table its cells, or "<@>", by mode).
  virtual void WriteObjectMarkup(TAEHoggetto& object, QIODevice& stream, int mode, bool inRange);
  // The paragraphs of every cell of an embedded table (empty without a table view).
  virtual std::vector<class TAEHparag*> TableCellParagraphs(TAEHoggetto& table) {
    (void)table;
    return {};
  }
  // The background pictures of an embedded table and of its cells (a table view
  // answers from its cells; the default reads the table object).
  virtual std::vector<TAEHoggetto*> TableBackgroundPictures(TAEHoggetto& table) {
    return TableModelBackgroundPictures(table);
  }
  // The page instance that resolves page-local references (kind byte 0x6F).
  virtual class TAEHtesto* PageInstance() const { return nullptr; }
};

class ParagraphObjectViews {
 public:
  virtual ~ParagraphObjectViews() = default;
  // Layout: the view learns the width it may take; then it is parked out of
  // sight (left -20000) and marked for placing by the next paint.
  virtual void PrepareObjectView(TAEHoggetto& object, int availableWidth) { (void)object; (void)availableWidth; }
  virtual void ParkObjectView(TAEHoggetto& object) { (void)object; }
  // The paragraph moved (nothing laid out again): the view waits out of
  // sight for the paint that places it, a table's too, which a layout leaves
  // standing where it is.
  virtual void ParkMovedObjectView(TAEHoggetto& object) { ParkObjectView(object); }
  // The extent an embedded object takes in the text: its view's on a page
  // view (mode 1 read-only), its printable's on paper.
  virtual TAEHoggetto::Extent ObjectExtent(const TAEHoggetto& object, int mode) const {
    return object.VisualExtent(mode);
  }
  // Painting: the view is placed at (x, top); false when the object has no view.
  virtual bool PlaceObjectView(TAEHoggetto& object, int x, int top) {
    (void)x; (void)top;
    return object.View() != nullptr;
  }
  // Painting: a view lying in the highlighted part of the selection.
  virtual void MarkObjectHighlighted(TAEHoggetto& object, bool highlighted) { (void)object; (void)highlighted; }
};

class ParagraphPainting {
 public:
  virtual ~ParagraphPainting() = default;
  virtual bool SelectionShown() const { return false; }
  virtual TextPosition SelectionStart() const { return {}; }
  virtual TextPosition SelectionEnd() const { return {}; }
  virtual QColor HighlightColor() const { return QColor(0, 120, 215); }
  virtual QColor HighlightTextColor() const { return Qt::white; }
  virtual QColor ButtonHighlightColor() const { return Qt::white; }
  virtual QColor ButtonShadowColor() const { return Qt::gray; }
  // A stored colour value as it is painted: red in the low byte; a system
  // colour through the application palette (a box widget: its own); any
  // other negative value black.
  virtual QColor ColorOf(std::int32_t value) const;
};

// Every role, as a text box offers them, and the run fonts of its paragraphs.
class ParagraphBox : public ParagraphMeasuring,
                     public ParagraphRepainting,
                     public ParagraphObjects,
                     public ParagraphObjectViews,
                     public ParagraphPainting {
 public:
  // A paragraph never outlives its box: it gives its fonts back when it goes.
  RunFontTable& RunFonts() { return runFonts_; }

 private:
  RunFontTable runFonts_;
};
