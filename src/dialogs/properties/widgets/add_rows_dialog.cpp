/*
 * Asks how many rows or columns to add beside a table cell and, in a separate function, carries
 * out the answer. The dialog leaves that answer in its public controls: OK closes it with done(1),
 * Annulla with done(2), and the caller reads the controls afterwards. InsertRowsOrColumns takes
 * plain values and does not touch the dialog.
 */
#include "dialogs/properties/widgets/add_rows_dialog.h"

#include "dialogs/properties/widgets/dialog_parts.h"
#include "editor/widgets/object_views/table_view.h"
#include "foundation/widgets/spin_edit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TFaggInTab::TFaggInTab(PropertyDialogHost host, QWidget* parent)
    : PropertyForm(QStringLiteral("TFaggInTab"), QSize(300, 0), parent), host_(std::move(host)) {
  setWindowTitle(QStringLiteral("Aggiungi righe/colonne"));
  auto* layout = new QVBoxLayout(this);
  auto* groups = new QHBoxLayout;
  RGtipo = new TRadioGroup(QStringLiteral("Aggiungi"), {QStringLiteral("Righe"), QStringLiteral("Colonne")}, this);
  RGtipo->setObjectName(QStringLiteral("RGtipo"));
  RGtipo->SetItemIndex(0);
  RGposiz = new TRadioGroup(QStringLiteral("Posizione"),
                            {QStringLiteral("prima della casella selezionata"), QStringLiteral("dopo")}, this);
  RGposiz->setObjectName(QStringLiteral("RGposiz"));
  RGposiz->SetItemIndex(0);
  groups->addWidget(RGtipo);
  groups->addWidget(RGposiz, 1);
  layout->addLayout(groups);

  auto* form = new QFormLayout;
  Enum = NamedSpin(this, "Enum", 1, 1, 20);
  form->addRow(QStringLiteral("Numero:"), Enum);
  layout->addLayout(form);

  // Fills BOk and BAnnulla, which are null until here, so it has to come before the two connects.
  AddOkCancelRow(this, layout, BOk, BAnnulla);
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { done(2); });
  OnFront = [this] { RGtipo->setFocus(); };
}

void TFaggInTab::BOkClick() { done(1); }

void TFaggInTab::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && host_.ShowHelp) {
    host_.ShowHelp(this);
    return;
  }
  PropertyForm::keyPressEvent(event);
}

bool InsertRowsOrColumns(TMyyTable& table, QObject* cell, bool columns, int position, int count) {
  // A value still negative after FindCell means that the cell is not in this table.
  int row = -1, column = -1;
  table.FindCell(cell, row, column);
  if (row < 0 || column < 0) return false;
  // With the cell in column 2, position 0 gives 2 and position 1 gives 3.
  const int at = (columns ? column : row) + (position != 0 ? 1 : 0);
  if (columns)
    table.InsertColumns(at, count);
  else
    table.InsertRows(at, count);
  return true;
}
