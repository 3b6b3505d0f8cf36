#pragma once
// TFaggInTab ("Aggiungi righe/colonne"): how many rows or columns to add to
// a table, and whether before or after the current cell. The dialog only
// asks; the main window inserts (InsertRowsOrColumns).

#include "dialogs/properties/widgets/property_kit.h"

class TMyyTable;
class TQoSpinEdit;

class TFaggInTab : public PropertyForm {
  Q_OBJECT
 public:
  explicit TFaggInTab(PropertyDialogHost host, QWidget* parent = nullptr);

  TRadioGroup* RGtipo = nullptr;   // 0 "Righe", 1 "Colonne"
  TRadioGroup* RGposiz = nullptr;  // 0 before the cell, 1 after it
  TQoSpinEdit* Enum = nullptr;     // 1 to 20
  QPushButton *BOk = nullptr, *BAnnulla = nullptr;

  void BOkClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  PropertyDialogHost host_;
};

// What OK asked for, carried out on the table at the cell: rows or columns
// at the cell's row or column + position (0 before, 1 after). False when
// the cell is not one of the table's (nothing is inserted).
bool InsertRowsOrColumns(TMyyTable& table, QObject* cell, bool columns, int position, int count);
