#include "converters/print_box.h"

#include "converters/print_page.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/picture.h"
#include "document/record_layout.h"
#include "editor/free_objects.h"
#include "editor/picture_zones.h"
#include "foundation/color_value.h"
#include "foundation/messages_and_shell.h"

#include <QPainter>
#include <algorithm>
#include <climits>

namespace {

constexpr int MinimumBoxWidth = 20;
constexpr int MaxTableNesting = 8;

// How many tables hold the box.
int tableDepthOf(const TAEHboxP* box) {
  int depth = 0;
  for (const TMyyTableP* table = box ? box->Table() : nullptr; table; table = table->HolderBox() ? table->HolderBox()->Table() : nullptr)
    ++depth;
  return depth;
}

TMyyPrintual* printableOf(const TAEHoggetto& object) { return dynamic_cast<TMyyPrintual*>(object.Printable()); }

// The top of a paragraph's line in box coordinates.
int lineTopOf(const TAEHparag& paragraph, const TAEHline& line) {
  return paragraph.Top() + paragraph.Style->GetTopMargin() + line.Top;
}

// How far down from its top a line is drawn. A fixed line height shorter
// than the line's characters or pictures steps the next line up, but the
// line is still drawn at its full height, over the lines after it; the
// sheets are cut by what is drawn, so that nothing falls off a sheet's edge.
int drawnHeightOf(const TAEHparag& paragraph, const TAEHline& line) {
  if (paragraph.Style->GetLineHeight() <= 0) return line.Height;
  int height = line.Height;
  for (int k = line.First; k < line.First + line.Count; ++k)
    height = std::max(height, line.Ascent + paragraph.Height(k) - paragraph.Ascent(k));
  return height;
}

// The bottom of what a paragraph draws, in box coordinates.
int drawnBottomOf(const TAEHparag& paragraph) {
  int bottom = paragraph.Bottom();
  if (paragraph.Style->GetLineHeight() <= 0) return bottom;
  for (const auto& line : paragraph.Lines)
    bottom = std::max(bottom, lineTopOf(paragraph, line) + drawnHeightOf(paragraph, line) - 1);
  return bottom;
}

// True when a paragraph puts nothing on paper: no characters, no object
// and no list mark (the empty lines an author leaves at a page's end).
bool drawsNothing(const TAEHparag& paragraph) {
  return paragraph.Text.empty() && paragraph.Objects().empty() && paragraph.Style->GetNumbering() == 0;
}

} // namespace

TAEHboxP::TAEHboxP(TAEHpageP& page, TextMeasurer& measurer, TMyyTableP* cellTable)
    : BoxText(measurer), TPrintual(page), table_(cellTable) {
  SetEditState(true, false);
  if (cellTable) CellTable = cellTable->TableObject();
}

TAEHboxP::~TAEHboxP() {
  // The paragraphs borrow the page's objects, which keep their printables.
  for (auto& paragraph : Paragraphs) paragraph->ClearObjects();
}

bool TAEHboxP::IsOpaque() const {
  if (Transparent) return false;
  if (BackImage) return BackImage->PictureIsOpaque();
  return true;
}

// --- reading and layout ----------------------------------------------------------

void TAEHboxP::ReadText(TAEHtesto& instance) {
  if (instance.Record().u8(rec::page::Format) == 1) {
    MsgError(QStringLiteral("baco; testo ver 1 ancora pres in aehBox P!"));
    return;
  }
  SetDocument(instance.Document());
  instance_ = &instance;
  Width = PrintPage.PrintableWidth();
  Height = PrintPage.PrintableHeight();
  BoxText::SetBounds(0, 0, Width, Height);
  QByteArray text = instance.ContentBytes();
  QBuffer stream(&text);
  stream.open(QIODevice::ReadOnly);
  freeObjects_.clear();
  ReadFreeObjectParagraphs(stream, *this, freeObjects_);
  LoadPageParagraphs(stream, instance);
}

TAEHtesto* TAEHboxP::PageInstance() const {
  if (instance_) return instance_;
  return table_ && table_->HolderBox() ? table_->HolderBox()->PageInstance() : nullptr;
}

TAEHoggetto* TAEHboxP::ViewObjectByIndex(int index) {
  TAEHtesto* instance = PageInstance();
  return instance ? instance->PrintObject(index) : nullptr;
}

BoxText* TAEHboxP::OuterBox() const { return table_ ? table_->HolderBox() : nullptr; }

bool TAEHboxP::ReadTableCells(TAEHoggetto& table, QBuffer& stream, int mode, const MarkupRemap* remap) {
  (void)mode;
  auto* printable = dynamic_cast<TMyyTableP*>(table.Printable());
  if (!printable) return true;
  return printable->ReadCells(*this, stream, remap);
}

void TAEHboxP::PrepareObjectView(TAEHoggetto& object, int availableWidth) {
  TMyyPrintual* printable = printableOf(object);
  if (!printable) return;
  printable->Parent = this;
  printable->UpdateSize();
  // A picture on the page fits its line, as the words around it do; in a
  // cell it keeps its size (up to the printable width) and widens its column
  // as on screen, unless its table is narrowed to the sheet's line: then it
  // is narrowed by what the table ran past the line by, or, when that is not
  // enough, into the line of its cell.
  if (printable->Class() == PrintualClass::Image && table_) {
    const TMyyTableP* fitting = fittingTable();
    if (!fitting) {
      availableWidth = 0;
    } else if (fitting->PictureCut() > 0) {
      printable->SetAvailableWidth(0);
      availableWidth = std::max(availableWidth, printable->Width - fitting->PictureCut());
    }
  }
  printable->SetAvailableWidth(availableWidth);
}

const TMyyTableP* TAEHboxP::fittingTable() const {
  for (const TMyyTableP* table = table_; table; table = table->HolderBox() ? table->HolderBox()->Table() : nullptr)
    if (table->PicturesFitted()) return table;
  return nullptr;
}

TAEHoggetto::Extent TAEHboxP::ObjectExtent(const TAEHoggetto& object, int mode) const {
  (void)mode;
  const TMyyPrintual* printable = printableOf(object);
  if (!printable) return {0, 0};
  return object.PrintExtent(printable->Width, printable->Height);
}

void TAEHboxP::LayOutCell(int width, int x, int y) {
  SetLayoutWidth(width);
  TextWidth = width;
  int next = 2 * Padding;
  if (!Paragraphs.empty()) {
    // A list in the cell counts from its first item, as on screen; a
    // number's room in the margin depends on how many digits it has.
    std::vector<TAEHparag*> all;
    all.reserve(Paragraphs.size());
    for (const auto& p : Paragraphs) all.push_back(p.get());
    TAEHparag::NumberParagraphs(all);
    const int count = static_cast<int>(Paragraphs.size());
    next = LayoutParagraphs(0, count - 1, nullptr, 0, TAEHparag::TopStart(*Paragraphs.front())) + Padding;
  }
  BoxText::SetBounds(x, y, std::max<int>(TextWidth, width), next);
  Left = x;
  Top = y;
  Width = Bounds().width();
  Height = Bounds().height();
}

// --- painting ------------------------------------------------------------------------

QColor TAEHboxP::ColorOf(std::int32_t value) const {
  if (PrintPage.PrintBlack) return Qt::black;
  return BoxText::ColorOf(value);
}

bool TAEHboxP::PlaceObjectView(TAEHoggetto& object, int x, int top) {
  TMyyPrintual* printable = printableOf(object);
  if (!printable || !painter_) return true;
  printable->Parent = this;
  printable->Left = x;
  printable->Top = top;
  printable->Print(*painter_);
  return true;
}

void TAEHboxP::PaintBackground(QPainter& painter, const QRect& rect) {
  if (Transparent || rect.isEmpty()) return;
  const bool cell = table_ != nullptr;
  TAEHpicture* picture = nullptr;
  if (BackImage) {
    TAEHtesto* instance = PageInstance();
    picture = instance ? instance->PagePicture(*BackImage) : BackImage->GetPicture();
  }
  if (!picture || picture->empty()) {
    painter.fillRect(rect, QColorOf(static_cast<std::uint32_t>(BackColor)));
    return;
  }
  if (!picture->IsOpaque() && !cell) painter.fillRect(rect, QColorOf(static_cast<std::uint32_t>(BackColor)));
  // Tiles of the picture's printed size on a grid of the page box (a cell
  // continues the page's grid).
  const double w = PrintPage.ImageLength(picture->width());
  const double h = PrintPage.ImageLength(picture->height());
  if (w < 1 || h < 1) return;
  if (!cell && (BackImageMode & 2)) {
    // A page background that is not repeated prints once, as the page shows
    // it: at the page's top left, or, fixed to the window, at the top left
    // of every sheet; the rest of the sheet takes the background colour.
    painter.fillRect(rect, QColorOf(static_cast<std::uint32_t>(BackColor)));
    const QRectF once(0, (BackImageMode & 1) ? PrintPage.Window.top() : 0, w, h);
    if (!once.intersects(rect)) return;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    PrintPicture(painter, PrintPage, *picture, once);
    painter.restore();
    return;
  }
  painter.save();
  painter.setClipRect(rect, Qt::IntersectClip);
  const int absLeft = rect.left() + AbsLeft() - Left;
  const int absTop = rect.top() + AbsTop() - Top;
  const double startX = std::floor(absLeft / w) * w - (AbsLeft() - Left);
  const double startY = std::floor(absTop / h) * h - (AbsTop() - Top);
  for (double y = startY; y < rect.bottom() + 1; y += h) {
    for (double x = startX; x < rect.right() + 1; x += w) PrintPicture(painter, PrintPage, *picture, QRectF(x, y, w, h));
  }
  painter.restore();
}

bool TAEHboxP::lineHoldsTable(const TAEHparag& paragraph, const TAEHline& line) const {
  if (paragraph.Objects().empty()) return false;
  for (int k = line.First; k < line.First + line.Count; ++k) {
    const TAEHoggetto* object = paragraph.ObjectAt(k);
    if (object && object->Kind() == TOggettiHel::tabellaHtml) return true;
  }
  return false;
}

// A line prints on the sheet whose window it starts in, up to the window's
// break; a line taller than a sheet also prints on the sheets it runs
// over, cut; a line with a table prints wherever it meets the window (the
// table prints its own cells that way).
bool TAEHboxP::showsLine(const TAEHparag& paragraph, const TAEHline& line, int lineTop) const {
  const QRect& window = PrintPage.Window;
  const int top = lineTop + AbsTop();
  const int height = drawnHeightOf(paragraph, line);
  const int bottom = top + height;
  const int windowBottom = window.top() + window.height();
  if (bottom <= window.top() || top >= windowBottom) return false;
  if (lineHoldsTable(paragraph, line)) return true;
  if (top >= window.top()) return top < PrintPage.WindowBreak;
  return height > window.height();
}

void TAEHboxP::printBand(QPainter& painter) {
  const QRect& window = PrintPage.Window;
  const int offset = AbsTop();  // box coordinates to the page box's
  const int count = static_cast<int>(Paragraphs.size());
  for (int i = 0; i < count; ++i) {
    TAEHparag& p = *Paragraphs[static_cast<std::size_t>(i)];
    if (p.Bottom() + offset + 1 < window.top()) continue;
    if (p.Top() + offset - 1 >= window.top() + window.height()) break;
    p.Paint(painter, i, [this, &p](const TAEHline& line, int lineTop) { return showsLine(p, line, lineTop); });
  }
}

void TAEHboxP::Print(QPainter& painter) {
  if (!table_) {
    paginate(painter);
    return;
  }
  // A cell of a table: its background, its outline and what the window shows.
  const QRect& window = PrintPage.Window;
  // A cell ending where the window starts printed on the sheet before; one
  // starting at or below the sheet's break prints on the next sheet only.
  if (AbsTop() + Height <= window.top() || AbsTop() >= PrintPage.WindowBreak) return;
  // The painter stands in the table's coordinates, where the cell is at
  // (Left, Top).
  const QRect rect(Left, Top, Width, Height);
  painter.save();
  if (PrintPage.PrintTableBackground) PaintBackground(painter, rect);
  if (Border > 0) {
    const int pen = std::max(1, Border * PrintPage.PrintableWidth() / 1024);
    painter.setPen(QPen(Qt::black, pen));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
  }
  painter.translate(Left, Top);
  QPainter* outer = painter_;
  painter_ = &painter;
  // Paragraph painting works in the cell's coordinates; the filter takes the
  // cell's place into account.
  printBand(painter);
  painter_ = outer;
  painter.restore();
}

int TAEHboxP::BreakIn(int offset, int top, int bottom) const {
  const int sheet = bottom - top;
  bool printsBefore = false;  // an earlier paragraph prints in the window
  for (const auto& paragraph : Paragraphs) {
    const TAEHparag& p = *paragraph;
    const int pTop = p.Top() + offset;
    const int pBottom = drawnBottomOf(p) + offset;
    if (pBottom < top) continue;
    if (pTop >= bottom) return bottom;
    if (pBottom < bottom) {
      printsBefore = true;
      continue;
    }
    // The window's bottom cuts this paragraph. It goes whole to the next
    // sheet when it fits there, unless the sheet would stay empty.
    bool holdsTable = false;
    for (const auto& line : p.Lines) holdsTable = holdsTable || lineHoldsTable(p, line);
    if (!holdsTable && table_ == nullptr && printsBefore && pTop > top && pBottom - pTop + 1 <= sheet) return pTop;
    for (const auto& line : p.Lines) {
      const int lTop = lineTopOf(p, line) + offset;
      const int lBottom = lTop + drawnHeightOf(p, line);
      if (lBottom <= bottom) continue;
      if (lTop >= bottom) return bottom;
      if (lineHoldsTable(p, line)) {
        for (int k = line.First; k < line.First + line.Count; ++k) {
          const TAEHoggetto* object = p.ObjectAt(k);
          auto* table = object ? dynamic_cast<const TMyyTableP*>(object->Printable()) : nullptr;
          if (!table) continue;
          const int tableTop = lTop + line.Ascent - p.Ascent(k);
          const int cut = table->BreakIn(tableTop, top, bottom);
          // Its first row going to the next sheet, the table goes with it,
          // so that the cell holding it sees nothing of it before the cut.
          if (cut < bottom) return cut <= tableTop + table->FirstRowTop() && lTop > top ? lTop : cut;
        }
        return bottom;
      }
      if (lTop > top) return lTop;
    }
    return bottom;
  }
  return bottom;
}

int TAEHboxP::FirstLineTop() const {
  for (const auto& paragraph : Paragraphs) {
    if (!paragraph->Lines.empty()) return lineTopOf(*paragraph, paragraph->Lines.front());
  }
  return Height;
}

int TAEHboxP::placeFreeObjects() {
  int bottom = 0;
  freePrinted_.assign(freeObjects_.size(), false);
  for (TAEHoggetto* object : freeObjects_) {
    auto* picture = object && object->IsFloatingImage() ? dynamic_cast<TMyyImageP*>(object->Printable()) : nullptr;
    if (!picture) continue;
    const ObjectRecord& r = object->Record();
    picture->Parent = this;
    picture->UpdateSize();
    picture->Left = FreePlacePosition(r.i32(rec::instance::Left), r.u8(rec::instance::LeftPercent) != 0,
                                      PrintPage.PrintableWidth())
                        .value_or(0);
    picture->Top = FreePlacePosition(r.i32(rec::instance::Top), r.u8(rec::instance::TopPercent) != 0,
                                     PrintPage.PrintableHeight())
                       .value_or(0);
    if (picture->Height > 0) bottom = std::max(bottom, picture->Top + picture->Height);
  }
  return bottom;
}

void TAEHboxP::printFreeObjects(QPainter& painter) {
  const QRect& window = PrintPage.Window;
  const int windowBottom = window.top() + window.height();
  for (std::size_t i = 0; i < freeObjects_.size(); ++i) {
    TAEHoggetto* object = freeObjects_[i];
    auto* picture = object && object->IsFloatingImage() ? dynamic_cast<TMyyImageP*>(object->Printable()) : nullptr;
    if (!picture || picture->Parent != this || freePrinted_[i]) continue;
    const int top = picture->Top;
    const int bottom = top + picture->Height;
    // Not yet: it starts where a later sheet goes on.
    if (top >= PrintPage.WindowBreak) continue;
    if (top >= window.top() && bottom <= windowBottom) {
      // Whole on the sheet it starts on, as a picture in the text.
      picture->Print(painter);
      freePrinted_[i] = true;
      continue;
    }
    // Taller than what is left of the sheet: cut, each sheet printing the
    // part its text goes down to.
    painter.save();
    painter.setClipRect(QRect(window.left() - Width, window.top(), window.width() + 2 * Width,
                              PrintPage.WindowBreak - window.top()),
                        Qt::IntersectClip);
    picture->Print(painter);
    painter.restore();
    freePrinted_[i] = bottom <= PrintPage.WindowBreak;
  }
}

void TAEHboxP::paginate(QPainter& painter) {
  const int freeBottom = placeFreeObjects();
  if (Paragraphs.empty() && freeBottom <= 0) return;
  std::vector<TAEHparag*> all;
  all.reserve(Paragraphs.size());
  for (const auto& p : Paragraphs) all.push_back(p.get());
  TAEHparag::NumberParagraphs(all);

  const int sheetHeight = PrintPage.PrintableHeight();
  const int sheetWidth = PrintPage.PrintableWidth();
  // The sheets go on to the last thing printed: empty lines after it start
  // no sheet of their own.
  int textEnd = 0;
  for (const auto& paragraph : Paragraphs) {
    if (!drawsNothing(*paragraph)) textEnd = std::max(textEnd, drawnBottomOf(*paragraph) + 1);
  }
  const int end = std::max(textEnd, freeBottom);
  int top = 0;
  painter_ = &painter;
  while (true) {
    PrintPage.Window = QRect(0, top, sheetWidth, sheetHeight);
    PrintPage.WindowBreak = BreakIn(0, top, top + sheetHeight);
    if (PrintPage.WindowBreak <= top) PrintPage.WindowBreak = top + sheetHeight;
    windows_.push_back(QRect(0, top, sheetWidth, PrintPage.WindowBreak - top));
    painter.save();
    PrintPage.MapWindow(painter);
    if (PrintPage.PrintBackground) PaintBackground(painter, PrintPage.SheetRect());
    // Cut at the window's top and bottom only: a list mark may stand in the
    // left margin.
    const QRect sheet = PrintPage.SheetRect();
    painter.setClipRect(QRect(sheet.left(), top, sheet.width(), sheetHeight));
    printBand(painter);
    printFreeObjects(painter);
    painter.restore();
    top = PrintPage.WindowBreak;
    if (top >= end) break;
    PrintPage.Job->NewSheet();
  }
  painter_ = nullptr;
}

// --- tables -------------------------------------------------------------------------------

namespace {

// The start width of a column that is not in pixels ("*"), which a fitted
// table leaves to each such column.
constexpr int OtherColumnRoom = 30;

// The pixel columns of a table fitted to the room its columns have, so that
// together they leave each other column its start width: scaled as the table
// was; when that is still too wide, no wider than on screen (a pixel a unit:
// the image scale enlarges them no more); when even that is too wide, in
// proportion. `screen` holds the columns' stored pixel values.
void fitPixelColumns(std::vector<TableColumn>& columns, const std::vector<TableColumn>& screen, int room, double scale) {
  int others = 0;
  for (const TableColumn& column : columns) others += column.kind != ColumnKind::Pixels ? 1 : 0;
  const std::int64_t limit = room - OtherColumnRoom * others;
  const auto pixelSum = [&columns] {
    std::int64_t sum = 0;
    for (TableColumn& column : columns) {
      if (column.kind != ColumnKind::Pixels) continue;
      column.value = std::max(column.value, 0);
      sum += column.value;
    }
    return sum;
  };
  for (TableColumn& column : columns) {
    if (column.kind == ColumnKind::Pixels) column.value = static_cast<int>(std::lround(column.value * scale));
  }
  if (limit <= 0 || pixelSum() <= limit) return;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (columns[c].kind == ColumnKind::Pixels) columns[c].value = std::min(columns[c].value, screen[c].value);
  }
  const std::int64_t pixels = pixelSum();
  if (pixels <= limit) return;
  for (TableColumn& column : columns) {
    if (column.kind == ColumnKind::Pixels) column.value = static_cast<int>(column.value * limit / pixels);
  }
}

} // namespace

// A cell box as the table layout sees it.
struct TMyyTableP::CellAdapter : TableLayoutCell {
  explicit CellAdapter(TAEHboxP& box) : cell(box) {}
  int CellLayoutWidth() const override { return cell.LayoutWidth(); }
  void LayOutCell(int width, int x, int y) override { cell.LayOutCell(width, x, y); }
  void MoveCell(int x, int y) override { PlaceCell(x, y, CellWidth(), CellHeight()); }
  void PlaceCell(int x, int y, int width, int height) override {
    cell.BoxText::SetBounds(x, y, width, height);
    cell.Left = x;
    cell.Top = y;
    cell.Width = width;
    cell.Height = height;
  }
  int CellWidth() const override { return cell.Bounds().width(); }
  int CellHeight() const override { return cell.Bounds().height(); }
  TAEHboxP& cell;
};

TMyyTableP::TMyyTableP(TAEHpageP& page) : TMyyPrintual(page) {}

TMyyTableP::~TMyyTableP() {
  adapters_.clear();
  Cells.clear();
}

bool TMyyTableP::IsOpaque() const { return !Transparent; }

void TMyyTableP::SetTableObject(TAEHoggetto* object) {
  if (object == tableObject_) return;
  tableObject_ = object;
  adapters_.clear();
  Cells.clear();
  LaidOutWidth = -1;
  if (!object) return;
  const TableSizing sizing = ReadTableSizing(object->Record());
  const int cells = sizing.rows * sizing.columns;
  const std::vector<std::int32_t> codes = CellBackgroundCodes(object->ContentBytes(), cells);
  TAEHset* document = object->Document();
  auto apply = [document](auto& target, std::int32_t code, TAEHoggetto* picture) {
    target.BackImage = nullptr;
    target.Transparent = false;
    switch (BackgroundKindOf(code)) {
      case CellBackgroundKind::Colour: target.BackColor = code & 0xFFFFFF; break;
      case CellBackgroundKind::Picture:
        if (!picture && document) picture = aeh::ObjectAt(*document, KindOrdinal(TOggettiHel::immagine), code & 0xFFFFFF);
        if (picture)
          target.BackImage = picture;
        else
          target.Transparent = true;
        break;
      case CellBackgroundKind::None: target.Transparent = true; break;
    }
  };
  std::size_t i = 0;
  for (int r = 0; r < sizing.rows; ++r) {
    Cells.emplace_back();
    for (int c = 0; c < sizing.columns; ++c) {
      auto cell = std::make_unique<TAEHboxP>(PrintPage, PrintPage.Measurer(), this);
      cell->Parent = this;
      apply(*cell, codes[i++], nullptr);
      cell->Padding = sizing.cellMargin;
      cell->SetCellPadding(sizing.cellMargin);
      cell->Border = sizing.borderWidth;
      adapters_.push_back(std::make_unique<CellAdapter>(*cell));
      Cells.back().push_back(std::move(cell));
    }
  }
  const std::int32_t own = object->Record().i32(tablerec::Background);
  apply(*this, own, BackgroundKindOf(own) == CellBackgroundKind::Picture ? object->AuxObject() : nullptr);
}

bool TMyyTableP::ReadCells(TAEHboxP& box, QBuffer& stream, const MarkupRemap* remap) {
  if (reading_ || tableDepthOf(&box) >= MaxTableNesting) return false;
  reading_ = true;
  holder_ = &box;
  Parent = &box;
  Width = box.LayoutWidth();
  LaidOutWidth = 30000;
  for (auto& row : Cells) {
    for (auto& cell : row) {
      cell->SetDocument(box.Document());
      cell->SetLayoutWidth(-1);
      cell->BoxText::SetBounds(0, 0, 3000, 0);
      ReadCellText(*cell, stream, remap);
    }
  }
  reading_ = false;
  return true;
}

void TMyyTableP::LayoutCells(int tableWidth) {
  if (!tableObject_) return;
  const TableSizing sizing = ReadTableSizing(tableObject_->Record());
  std::vector<TableColumn> columns = ReadTableColumns(tableObject_->Record(), sizing.columns);
  const std::vector<TableColumn> stored = columns;
  // Pixel columns take the page's image scale, as the pictures in them do.
  for (TableColumn& column : columns) {
    if (column.kind == ColumnKind::Pixels) column.value = static_cast<int>(std::lround(PrintPage.ImageLength(column.value)));
  }
  if (lineWidth_ > 0)
    fitPixelColumns(columns, stored, lineWidth_ - (static_cast<int>(columns.size()) + 1) * sizing.spacing, columnScale_);
  TableCellGrid grid;
  std::size_t a = 0;
  for (auto& row : Cells) {
    grid.emplace_back();
    for (std::size_t c = 0; c < row.size(); ++c) grid.back().push_back(adapters_[a++].get());
  }
  const TableLayoutResult result =
      LayoutTableCells(grid, columns, tableWidth, sizing.spacing, PercentRemainders::AtWhole);
  Width = result.width;
  Height = result.height;
}

void TMyyTableP::SetAvailableWidth(int width) {
  if (width == LaidOutWidth || !tableObject_) return;
  TableSizing sizing = ReadTableSizing(tableObject_->Record());
  sizing.pixelWidth = static_cast<int>(std::lround(PrintPage.ImageLength(sizing.pixelWidth)));
  const bool insideCell = holder_ && holder_->Table() != nullptr;
  const int wanted = TableWidthFor(sizing, width, insideCell, -1);
  // Paper does not scroll: a table on the page prints no wider than its
  // line, its pixel columns narrowed in proportion (as a picture is). A
  // table in a cell keeps its width; its column makes room for it.
  lineWidth_ = insideCell ? -1 : width;
  columnScale_ = lineWidth_ > 0 && wanted > width ? static_cast<double>(width) / wanted : 1.0;
  fitPictures_ = false;
  pictureCut_ = 0;
  const int tableWidth = columnScale_ < 1.0 ? width : wanted;
  LayoutCells(tableWidth);
  // A picture wider than its column widens the column, as on screen; when
  // that puts the table past the sheet's line (and the words of the columns
  // after it off the paper), its pictures are narrowed by what the line
  // lacks; when that is not enough, they fit their columns.
  if (lineWidth_ > 0 && Width > lineWidth_) {
    fitPictures_ = true;
    pictureCut_ = Width - lineWidth_;
    layOutAgain(tableWidth);
    if (Width > lineWidth_) {
      pictureCut_ = 0;
      layOutAgain(tableWidth);
    }
  }
  LaidOutWidth = width;
}

void TMyyTableP::layOutAgain(int tableWidth) {
  for (auto& row : Cells)
    for (auto& cell : row) cell->SetLayoutWidth(-1);
  LayoutCells(tableWidth);
}

void TMyyTableP::Print(QPainter& painter) {
  const QRect& window = PrintPage.Window;
  if (AbsTop() + Height < window.top() || AbsTop() > window.top() + window.height()) return;
  // The painter stands in the coordinates of the box holding the table.
  painter.save();
  painter.translate(Left, Top);
  // Up to the sheet's break: what lies below it prints on the next sheet.
  if (PrintPage.PrintTableBackground && !Transparent)
    painter.fillRect(QRect(0, 0, Width, std::clamp(PrintPage.WindowBreak - AbsTop(), 0, Height)),
                     QColorOf(static_cast<std::uint32_t>(BackColor)));
  for (auto& row : Cells) {
    for (auto& cell : row) cell->Print(painter);
  }
  painter.restore();
}

int TMyyTableP::FirstRowTop() const {
  return Cells.empty() || Cells.front().empty() ? 0 : Cells.front().front()->Top;
}

int TMyyTableP::BreakIn(int tableTop, int top, int bottom) const {
  int cut = bottom;
  for (const auto& row : Cells) {
    // The first row of a table that starts the sheet starts it too.
    const bool rowStartsSheet = &row == &Cells.front() && tableTop <= top;
    for (const auto& cell : row) {
      const int cellTop = tableTop + cell->Top;
      if (cellTop >= bottom || cellTop + cell->Height < top) continue;
      int cellCut = cell->BreakIn(cellTop, top, bottom);
      // Nothing of the cell comes before the cut: its row goes whole to the
      // next sheet, padding, colour and border with it, instead of leaving
      // a strip of it at this sheet's bottom. A row that starts the sheet
      // already is taller than a sheet there: it prints here, cut, rather
      // than leave the sheet with its outlines alone.
      if (cellCut <= cellTop + cell->FirstLineTop())
        cellCut = cellTop > top && !rowStartsSheet ? cellTop : bottom;
      cut = std::min(cut, cellCut);
    }
  }
  return cut;
}
