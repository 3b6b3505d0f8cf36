/*
 * Holds two page editor dialogs and the two functions that recognise an anchor marker and read its
 * number. The anchor dialog is a single number field whose value the caller reads after done(1).
 * The symbol dialog fills its grid the first time it is shown, not in the constructor, so FontName
 * has to be set before that. Moving through the grid runs SelectCell, which places the magnified
 * copy, and OK or a double click turns the current cell into Symbol.
 */
#include "dialogs/properties/widgets/anchor_symbol_dialogs.h"

#include "dialogs/properties/widgets/dialog_parts.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "foundation/widgets/spin_edit.h"
#include "platform/code_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// --- the anchor ---------------------------------------------------------------------------------

bool IsAnchorMarker(const TAEHoggetto* object) {
  return object && object->Kind() == TOggettiHel::shortObj && object->Subtype() == rec::shortobj::AnchorSubtype;
}

// Reads the field without looking at the object's kind, so call it on an object that
// IsAnchorMarker has accepted.
int AnchorNumber(const TAEHoggetto& marker) { return marker.Record().i32(rec::shortobj::Number); }

TFancora::TFancora(PropertyDialogHost host, QWidget* parent)
    : PropertyForm(QStringLiteral("TFancora"), QSize(300, 0), parent), host_(std::move(host)) {
  setWindowTitle(QStringLiteral("Ancora"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("Introduci un nuovo valore numerico per l'ancora:"), this);
  label->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(label);
  Eancora = NamedSpin(this, "Eancora", 0, 0, 0);
  label->setBuddy(Eancora);
  layout->addWidget(Eancora);
  AddOkCancelRow(*this, *layout, Bok, Bcancel, [this] { done(1); });
  Bok->setObjectName(QStringLiteral("Bok"));
  Bcancel->setObjectName(QStringLiteral("Bcancel"));
  // Selecting the whole text lets the first digit typed replace the old number.
  OnFront = [this] {
    Eancora->setFocus();
    Eancora->selectAll();
  };
}

void TFancora::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && host_.ShowHelp) {
    host_.ShowHelp(this);
    return;
  }
  PropertyForm::keyPressEvent(event);
}

// --- the symbol grid ----------------------------------------------------------------------------

TFInsSym::TFInsSym(PropertyDialogHost host, QWidget* parent)
    : PropertyForm(QStringLiteral("TFInsSym"), QSize(560, 0), parent), host_(std::move(host)) {
  setWindowTitle(QStringLiteral("Inserisci simbolo"));
  auto* layout = new QVBoxLayout(this);
  StringGrid1 = new QTableWidget(Rows, Columns, this);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid1->setShowGrid(true);
  StringGrid1->setTabKeyNavigation(false);
  QFont font(QStringLiteral("Times New Roman"));
  font.setPixelSize(15);
  StringGrid1->setFont(font);
  // With 7 rows and 32 columns this is 580 by 165 pixels, the size from which FormShow works out
  // its cells.
  StringGrid1->setFixedSize(Columns * 17 + 36, Rows * 22 + 11);
  StringGrid1->viewport()->installEventFilter(this);
  layout->addWidget(StringGrid1);

  Panel1 = new QLabel(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedSize(48, 49);
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->setFrameShape(QFrame::Box);
  Panel1->setAutoFillBackground(true);
  Panel1->setBackgroundRole(QPalette::Base);
  Panel1->hide();

  AddOkCancelRow(*this, *layout, Button2, Button1, [this] { Button2Click(); });
  Button2->setObjectName(QStringLiteral("Button2"));
  Button1->setObjectName(QStringLiteral("Button1"));

  connect(StringGrid1, &QTableWidget::currentCellChanged, this,
          [this](int row, int column, int, int) { SelectCell(row, column); });
  connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { Button2Click(); });
  OnFront = [this] { StringGrid1->setFocus(); };
}

void TFInsSym::FormShow() {
  // The grid is filled once; a later show keeps the items and the current cell.
  if (shown_) return;
  shown_ = true;
  Panel1->hide();
  // From the constructor's 165 pixels: (165 - 4) / 7 - 1 = 22. The width goes the same way: (580 -
  // 4) / 32 - 1 = 17.
  const int rowHeight = (StringGrid1->height() - 4) / Rows - 1;
  const int columnWidth = (StringGrid1->width() - 4) / Columns - 1;
  // The headers hold sections to their minimum size, so it is lowered before the small cell sizes
  // are set.
  StringGrid1->verticalHeader()->setMinimumSectionSize(1);
  StringGrid1->horizontalHeader()->setMinimumSectionSize(1);
  StringGrid1->verticalHeader()->setDefaultSectionSize(rowHeight);
  StringGrid1->horizontalHeader()->setDefaultSectionSize(columnWidth);
  StringGrid1->setFixedSize(columnWidth * Columns + 36, rowHeight * Rows + 11);

  QFont font = StringGrid1->font();
  font.setFamily(FontName);
  StringGrid1->setFont(font);
  const int codePage = DocumentCodePage(host_.Document);
  for (int row = 0; row < Rows; ++row) {
    for (int column = 0; column < Columns; ++column) {
      // One byte per cell, read through the document's code page: row 1, column 1 is 65, and the
      // last cell, row 6, column 31, is 255.
      const char byte = static_cast<char>(CodeAt(row, column));
      auto* item = new QTableWidgetItem(platform::toUnicode(std::string_view(&byte, 1), codePage));
      item->setTextAlignment(Qt::AlignCenter);
      StringGrid1->setItem(row, column, item);
    }
  }
  QFont large = font;
  large.setPixelSize(27);
  Panel1->setFont(large);
  // Making the first cell current runs SelectCell, which shows the magnified copy, so the panel is
  // hidden again straight after.
  StringGrid1->setCurrentCell(0, 0);
  Panel1->hide();
}

void TFInsSym::showEvent(QShowEvent* event) {
  FormShow();
  PropertyForm::showEvent(event);
}

void TFInsSym::SelectCell(int row, int column) {
  // Qt reports -1 when there is no current cell, and before FormShow there are no items to
  // magnify.
  if (row < 0 || column < 0 || !shown_) return;
  const QTableWidgetItem* item = StringGrid1->item(row, column);
  if (!item) return;
  Panel1->setText(item->text());
  const int rowHeight = StringGrid1->rowHeight(0);
  const int columnWidth = StringGrid1->columnWidth(0);
  const QPoint grid = StringGrid1->pos();
  // The panel and the grid share the dialog as parent, so grid positions hold for both. With cells
  // of 17 by 22, row 2 and column 5 put it 77 pixels right of the grid's corner and 37 below.
  Panel1->move(grid.x() + column * (columnWidth + 1) - 13, grid.y() + row * (rowHeight + 1) - 9);
  Panel1->raise();
  Panel1->show();
}

void TFInsSym::Button2Click() {
  // Without a current cell both are -1 and become 0, which gives code 32, the blank.
  const int row = std::max(0, StringGrid1->currentRow());
  const int column = std::max(0, StringGrid1->currentColumn());
  Symbol = static_cast<char>(CodeAt(row, column));
  done(1);
}

bool TFInsSym::eventFilter(QObject* watched, QEvent* event) {
  // The copy shown by a mouse press goes away on release; one shown by the arrow keys stays.
  if (watched == StringGrid1->viewport() && event->type() == QEvent::MouseButtonRelease) Panel1->hide();
  return PropertyForm::eventFilter(watched, event);
}

void TFInsSym::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && host_.ShowHelp) {
    host_.ShowHelp(this);
    return;
  }
  PropertyForm::keyPressEvent(event);
}
