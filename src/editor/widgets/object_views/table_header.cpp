// The table's header strip (one section per column, dragged at a section's
// right edge to resize its column) and the dotted line that follows the drag
// across the page.

#include "editor/widgets/text_box/page_view_host.h"
#include "editor/widgets/object_views/table_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyleOptionHeader>

namespace {

// Turns mouse drags on the strip into three calls on the table: HeaderDragBegin at the press,
// HeaderDragMove at each move, HeaderDragEnd at the release. Sections stays as it is while the
// mouse moves; only the dotted line follows it, and the record is written at the end. The table
// fills Sections in two ways: UpdateHeader from the stored column values, UpdateHeaderFromCells
// from the first row as laid out. Section widths are pixels, which SectionLeft, EdgeAt and
// painting add up from the left.
constexpr int EdgeGrip = 3;
constexpr int MinimumSection = 10;

QFont headerFont() {
  QFont font(QStringLiteral("Small Fonts"));
  // 6 points at 96 dots per inch, 8 pixels; set in pixels, the size does not follow the screen's
  // resolution.
  font.setPixelSize(6 * 96 / 72);
  return font;
}

} // namespace

TableHeaderStrip::TableHeaderStrip(TMyyTable& table) : table_(table) {
  setFont(headerFont());
  // Without tracking, moves arrive only while a button is held, and the cursor could not change
  // over an edge.
  setMouseTracking(true);
  setCursor(Qt::ArrowCursor);
}

// Widths 50, 60, 70 put section 2 at 110; an index past the end gives the total width.
int TableHeaderStrip::SectionLeft(int section) const {
  int x = 0;
  for (int i = 0; i < section && i < static_cast<int>(Sections.size()); ++i) x += Sections[static_cast<std::size_t>(i)].width;
  return x;
}

// The section whose right edge lies within EdgeGrip of x, or -1. With a first width of 50, x from
// 47 to 53 gives 0; where two grips overlap, the left section wins.
int TableHeaderStrip::EdgeAt(int x) const {
  int right = 0;
  for (std::size_t i = 0; i < Sections.size(); ++i) {
    right += Sections[i].width;
    if (std::abs(x - right) <= EdgeGrip) return static_cast<int>(i);
  }
  return -1;
}

void TableHeaderStrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  int x = 0;
  for (std::size_t i = 0; i < Sections.size(); ++i) {
    QStyleOptionHeader option;
    option.initFrom(this);
    option.rect = QRect(x, 0, Sections[i].width, height());
    option.text = Sections[i].text;
    option.textAlignment = Qt::AlignCenter;
    option.section = static_cast<int>(i);
    style()->drawControl(QStyle::CE_Header, &option, &painter, this);
    x += Sections[i].width;
  }
  if (x < width()) {
    QStyleOptionHeader rest;
    rest.initFrom(this);
    rest.rect = QRect(x, 0, width() - x, height());
    style()->drawControl(QStyle::CE_HeaderEmptyArea, &rest, &painter, this);
  }
}

void TableHeaderStrip::mousePressEvent(QMouseEvent* event) {
  // -1 means no drag: moves then only set the cursor, and the release does nothing.
  dragged_ = event->button() == Qt::LeftButton ? EdgeAt(event->position().toPoint().x()) : -1;
  if (dragged_ < 0) return;
  pressX_ = event->position().toPoint().x();
  oldWidth_ = Sections[static_cast<std::size_t>(dragged_)].width;
  table_.HeaderDragBegin();
}

void TableHeaderStrip::mouseMoveEvent(QMouseEvent* event) {
  const int x = event->position().toPoint().x();
  if (dragged_ < 0) {
    setCursor(EdgeAt(x) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    return;
  }
  // Measured from the press, so grabbing beside the edge makes no jump: width 80 pressed at 82 and
  // moved to 100 gives 98. Moved to 5 it would be 3, and is held at 10.
  const int tracked = std::max(MinimumSection, oldWidth_ + x - pressX_);
  table_.HeaderDragMove(dragged_, tracked);
}

void TableHeaderStrip::mouseReleaseEvent(QMouseEvent* event) {
  if (dragged_ < 0) return;
  const int section = dragged_;
  // Cleared before the call, since HeaderDragEnd can lay out the table and refill Sections.
  dragged_ = -1;
  const int tracked = std::max(MinimumSection, oldWidth_ + event->position().toPoint().x() - pressX_);
  table_.HeaderDragEnd(section, oldWidth_, tracked);
}

ColumnDragLine::ColumnDragLine(QWidget* parent) : QWidget(parent) {
  // The line is raised over the page's content and must not take mouse events from what lies under
  // it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ColumnDragLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QPen pen(palette().color(QPalette::Text), 1, Qt::DotLine);
  painter.setPen(pen);
  painter.drawLine(0, 0, 0, height());
}

// --- the table's side -----------------------------------------------------------------------------

void TMyyTable::UpdateHeader() {
  if (!ColumnHeader || !tableObject_) return;
  const std::vector<TableColumn> columns = ReadTableColumns(tableObject_->Record(), ColCount());
  ColumnHeader->Sections.clear();
  for (const TableColumn& column : columns) {
    TableHeaderStrip::Section section;
    // The stored number serves as pixels whatever its kind: a 25% column gets 25 pixels here,
    // until UpdateHeaderFromCells brings the real width.
    section.width = std::max(MinimumSection, column.value);
    section.text = column.kind == ColumnKind::Percent  ? QString::number(column.value) + QLatin1Char('%')
                   : column.kind == ColumnKind::Pixels ? QString::number(column.value)
                                                       : QStringLiteral("*");
    ColumnHeader->Sections.push_back(section);
  }
  ColumnHeader->update();
}

void TMyyTable::UpdateHeaderFromCells() {
  if (!ColumnHeader || !tableObject_) return;
  const std::vector<TableColumn> columns = ReadTableColumns(tableObject_->Record(), ColCount());
  const int spacing = ReadTableSizing(tableObject_->Record()).spacing;
  // Resized, not cleared: if the loop stops for lack of a cell, the sections already there keep
  // their width and text.
  ColumnHeader->Sections.resize(columns.size());
  for (std::size_t c = 0; c < columns.size(); ++c) {
    TAEHbox* cell = CellAt(0, static_cast<int>(c));
    if (!cell) break;  // a table without rows has no widths to show
    const int width = cell->Bounds().width();
    TableHeaderStrip::Section& section = ColumnHeader->Sections[c];
    // The spacing counts towards each section, so that edges keep step with the cells: a cell of
    // 120 with spacing 2 gives 122, while the text shows 120.
    section.width = std::max(MinimumSection, width + spacing);
    switch (columns[c].kind) {
      case ColumnKind::Percent: section.text = QString::number(columns[c].value) + QLatin1Char('%'); break;
      case ColumnKind::Pixels: section.text = QString::number(width); break;
      case ColumnKind::Star: section.text = QStringLiteral("* (%1)").arg(width); break;
    }
  }
  ColumnHeader->update();
}

void TMyyTable::HeaderDragBegin() {
  FrameSetFocus* frameSet = GetFrameSet();
  auto* active = frameSet ? qobject_cast<TAEHbox*>(frameSet->ActiveControlObject()) : nullptr;
  HeaderDragCaretShown = active && active->CaretShown;
  if (active) active->SetCaretShown(false);
  // -100 stands for a line not placed yet; HeaderDragMove tests for it.
  HeaderDragX = -100;
  QWidget* main = ColumnHeader ? ColumnHeader->parentWidget() : nullptr;
  delete HeaderDragForm.data();
  if (main) {
    HeaderDragForm = new ColumnDragLine(main);
    HeaderDragForm->hide();
  }
}

void TMyyTable::HeaderDragMove(int section, int newWidth) {
  if (!HeaderDragForm || !ColumnHeader) return;
  const int x = ColumnHeader->x() + ColumnHeader->SectionLeft(section) + newWidth;
  // A position left of the parent is ignored until the line has been shown once.
  if (x < 0 && HeaderDragX == -100) return;
  QWidget* main = HeaderDragForm->parentWidget();
  QScrollArea* scroll = PageView() ? PageView()->ScrollBox() : nullptr;
  // In a scrolled page the main box has a negative y: at -300 the line starts at 300, the top of
  // the visible part.
  const int top = scroll && scroll->widget() == main ? -main->y() : 0;
  const int height = scroll ? scroll->viewport()->height() : main->height();
  HeaderDragForm->setGeometry(x, top, 1, height);
  HeaderDragForm->show();
  HeaderDragForm->raise();
  HeaderDragX = x;
}

void TMyyTable::HeaderDragEnd(int section, int oldWidth, int newWidth) {
  delete HeaderDragForm.data();
  HeaderDragX = -100;
  if (newWidth == oldWidth || !tableObject_) return;
  FrameSetFocus* frameSet = GetFrameSet();
  auto* active = frameSet ? qobject_cast<TAEHbox*>(frameSet->ActiveControlObject()) : nullptr;
  if (active && HeaderDragCaretShown) active->SetCaretShown(true);
  // Pushed while the record still holds the old columns and width.
  TAEHbackup::Push(std::make_unique<TtaBackup>(this, 0, QStringLiteral("Dimensiona celle")));
  const int tableWidth = width();
  const TableSizing sizing = ReadTableSizing(tableObject_->Record());
  std::vector<TableColumn> columns = ReadTableColumns(tableObject_->Record(), sizing.columns);
  int newTableWidth = tableWidth;
  if (!ColumnsAfterHeaderDrag(columns, section, oldWidth, newWidth, tableWidth, sizing.spacing, newTableWidth)) return;
  if (sizing.percentWidth && tableWidth > 0) {
    // Scales the stored percent by the change in width, rounding down: 50% at 400 pixels dragged
    // to 500 gives 62. The product is taken in 64 bits so that it cannot overflow.
    int percent = static_cast<int>(static_cast<std::int64_t>(newTableWidth) * sizing.percent / tableWidth);
    // The percent is stored in one byte, hence 255; a table inside a cell stops at 100.
    percent = std::min(percent, insideCell() ? 100 : 255);
    tableObject_->Record().setU8(tablerec::Percent, static_cast<std::uint8_t>(percent));
  } else if (!sizing.percentWidth) {
    WriteTablePixelWidth(tableObject_->Record(), newTableWidth);
  }
  WriteTableColumns(tableObject_->Record(), columns);
  // LayoutCells reads the columns from the record, so they are written first. The header is left
  // out here because the next call refreshes it.
  LayoutCells(newTableWidth, false);
  UpdateHeaderFromCells();
  RelayoutInParent();
  if (active) active->TakeFocus();
}
