#pragma once
// Two small dialogs of the page editor:
// - TFancora ("Ancora"): the number of an anchor marker. The main window
//   puts the marker's number into Eancora and stores Eancora's value on OK.
// - TFInsSym ("Inserisci simbolo"): one character picked from a grid of the
//   codes 32 to 255 in the font in use; the main window types it at the caret.

#include "dialogs/properties/widgets/property_kit.h"

#include <QString>

class QLabel;
class QTableWidget;
class TAEHoggetto;

class TFancora : public PropertyForm {
  Q_OBJECT
 public:
  explicit TFancora(PropertyDialogHost host, QWidget* parent = nullptr);

  // Min and max 0: no limit; a text that is no number reads as 0.
  TQoSpinEdit* Eancora = nullptr;
  QPushButton *Bok = nullptr, *Bcancel = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  PropertyDialogHost host_;
};

// An anchor marker: a shortObj of subtype 14, its number the int32 after the
// subtype byte.
bool IsAnchorMarker(const TAEHoggetto* object);
int AnchorNumber(const TAEHoggetto& marker);

class TFInsSym : public PropertyForm {
  Q_OBJECT
 public:
  static constexpr int Rows = 7;
  static constexpr int Columns = 32;

  explicit TFInsSym(PropertyDialogHost host, QWidget* parent = nullptr);

  // The font the grid shows (the main window's font box); "Arial" at first.
  QString FontName = QStringLiteral("Arial");
  // The chosen character: a byte of the document's code page.
  char Symbol = ' ';

  QTableWidget* StringGrid1 = nullptr;
  // The magnified copy of the selected cell, beside it.
  QLabel* Panel1 = nullptr;
  QPushButton *Button2 = nullptr, *Button1 = nullptr;

  void FormShow();
  // The character code of a cell: 32 + 32 row + column.
  static int CodeAt(int row, int column) { return 32 + Columns * row + column; }
  void SelectCell(int row, int column);
  void Button2Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  PropertyDialogHost host_;
  bool shown_ = false;
};
