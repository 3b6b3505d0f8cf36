#pragma once
// TFdin ("Inserisci elementi di modulo server side" / "Proprietà elementi
// di modulo server side"): a server-side field (inputDin) filled from a file
// on the server: a text box, a list, a combo box, a live list or free
// output. Given a field it edits it (the kind cannot change); given none it
// makes one of the main document at OK (Made, not registered).

#include "dialogs/properties/widgets/form_field_rules.h"
#include "dialogs/properties/widgets/property_kit.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QTabWidget;
class TWrapperPanel;
class TQoSpinEdit;

class TFdin : public PropertyForm {
  Q_OBJECT
 public:
  explicit TFdin(PropertyDialogHost host, QWidget* parent = nullptr);
  ~TFdin() override;

  QLineEdit *EFile = nullptr, *Ename = nullptr;
  QTabWidget *PageControl2 = nullptr, *PageControl1 = nullptr;
  TQoSpinEdit *Erows = nullptr, *Ecols = nullptr;
  TQoSpinEdit *ElistRows = nullptr, *ElistTotRows = nullptr;
  QCheckBox* CBmultiple = nullptr;
  TQoSpinEdit* EcomboTotRows = nullptr;
  TQoSpinEdit *EnumRemarks = nullptr, *Espaces = nullptr;
  TWrapperPanel* WrapperPanel1 = nullptr;
  QPushButton *BOk = nullptr, *BAnnulla = nullptr;

  TAEHoggetto* DynFieldObject = nullptr;
  std::unique_ptr<TAEHoggetto> Made;
  bool CanChangeKind = true;

  void FormShow();
  void BOkClick();
  // The field kind of the sheet in front; 0 for the sheets that store none.
  int SheetKind() const;
  // The sheet of a stored kind ("Non supportato" for 1 and unknown kinds).
  void ShowSheetOfKind(int kind);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  PropertyDialogHost host_;
  bool shownOnce_ = false;
};

int EditServerField(PropertyDialogHost host, TAEHoggetto* field, std::unique_ptr<TAEHoggetto>& made,
                    QWidget* parent, const std::function<void(TFdin&)>& run = {});
