#pragma once
// TFmoduli ("Inserisci elementi di modulo" / "Proprietà elementi di
// modulo"): one form field (inputStat) of nine kinds, one sheet a kind. Given
// a field it edits it in place (the kind cannot change); given none it makes
// a new field of the main document at OK (Made, not registered) for the
// caller to insert.

#include "dialogs/properties/widgets/form_field_rules.h"
#include "dialogs/properties/widgets/property_kit.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class QTimer;
class TWrapperPanel;
class TQoSpinEdit;

class TFmoduli : public PropertyForm {
  Q_OBJECT
 public:
  explicit TFmoduli(PropertyDialogHost host, QWidget* parent = nullptr);
  ~TFmoduli() override;

  // --- components (objectName as the member) ----------------------------------------------
  QLineEdit* Ename = nullptr;
  QLabel* LabelScegli = nullptr;  // "(scegli una linguetta:)"
  QTabWidget *PageControl2 = nullptr, *PageControl1 = nullptr;
  QLineEdit *Ecasella = nullptr, *EPass = nullptr, *Efile = nullptr;
  TQoSpinEdit *EsizeCasella = nullptr, *EsizePass = nullptr, *EsizeFile = nullptr;
  QCheckBox *CBputvCasella = nullptr, *CBPutVPass = nullptr, *CBputvFile = nullptr;
  QPlainTextEdit* MemoMemo = nullptr;
  TQoSpinEdit *Erows = nullptr, *Ecols = nullptr;
  QCheckBox* CBPutVbox = nullptr;
  QLineEdit* Einvisibile = nullptr;
  QLineEdit* Eradio = nullptr;
  QCheckBox* CBCheckRadio = nullptr;
  QLineEdit* Echeck = nullptr;
  QCheckBox* CBCheckBox = nullptr;
  QTableWidget* StringGrid1 = nullptr;
  TQoSpinEdit *ElistROws = nullptr, *ElistTotRows = nullptr;
  QCheckBox* CBmultiple = nullptr;
  QLineEdit* EParList = nullptr;  // hidden
  QTableWidget* StringGrid2 = nullptr;
  TQoSpinEdit* EcomboTotRows = nullptr;
  TQoSpinEdit* CBsize = nullptr;  // hidden
  QLineEdit* EparCombo = nullptr; // hidden
  TWrapperPanel* WrapperPanel1 = nullptr;
  QPushButton *BOk = nullptr, *BAnnulla = nullptr;
  // Hides the hint of the kind tab under the mouse 500 ms after it showed.
  QTimer* HintTimer = nullptr;

  // --- inputs, fields and result ----------------------------------------------------------------
  // The field edited; none to make one.
  TAEHoggetto* FieldObject = nullptr;
  // The field made at OK (FieldObject then points at it); the caller takes it.
  std::unique_ptr<TAEHoggetto> Made;
  bool CanChangeKind = true;

  // --- handlers -------------------------------------------------------------------------------
  void FormShow();
  void BOkClick();
  // The kind of the sheet in front (1 to 9).
  int SheetKind() const;
  void SetSheetKind(int kind);
  // A grid's rows as the record counts them: its items plus the title row.
  static int GridRows(const QTableWidget* grid);
  static void SetGridRows(QTableWidget* grid, int rows);
  void ElistTotRowsChange();
  void EcomboTotRowsChange();
  // The mouse over kind tab index: its caption as the window's hint and in
  // LabelScegli, until HintTimer hides the hint.
  void KindTabHovered(int index);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fillFrom(const TAEHoggetto& field);
  // A grid given a new number of rows by its total. A total is typed digit
  // by digit, so it passes through lower values on its way ("1" before
  // "12", nothing after a deletion): the items of rows it takes off are put
  // aside, in order, and come back when the total grows again. OK writes
  // only the rows shown.
  void resizeGridKeeping(QTableWidget* grid, int rows);
  void setListShownRows(int rows);
  std::vector<std::array<QString, 3>> listRowsAside_, comboRowsAside_;
  // The list's shown rows as the author set them while a lower total holds
  // them down; -1 when the total holds nothing down.
  int listShownAside_ = -1;
  bool settingShownRows_ = false;
  PropertyDialogHost host_;
  bool shownOnce_ = false;
  int hoveredTab_ = -1;
};

// Runs the dialog on a field (none: a new one). Returns the dialog's result;
// a new field is handed back in made.
int EditFormField(PropertyDialogHost host, TAEHoggetto* field, std::unique_ptr<TAEHoggetto>& made,
                  QWidget* parent, const std::function<void(TFmoduli&)>& run = {});

// The record bytes of an identifier or value typed by the author: in the
// document's code page, quotes made typographic and markup characters
// blanks, cut to capacity.
std::string FormFieldText(TAEHset* document, const QString& text, int capacity);
