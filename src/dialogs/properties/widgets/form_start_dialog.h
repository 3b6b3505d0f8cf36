#pragma once
// TFinizioForm ("Inserisci marcatore di inizio modulo" / "Proprietà
// marcatore di inizio modulo"): the form start (inizioForm) and how its form
// is sent: by a script with GET or POST (with an optional ENCTYPE), by
// e-mail, to a page, or into a file. Given a marker it edits it; given none
// it makes one of the main document at OK (Made, not registered).

#include "dialogs/properties/widgets/form_field_rules.h"
#include "dialogs/properties/widgets/property_kit.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QTabWidget;
class TWrapperPanel;

class TFinizioForm : public PropertyForm {
  Q_OBJECT
 public:
  explicit TFinizioForm(PropertyDialogHost host, QWidget* parent = nullptr);
  ~TFinizioForm() override;

  QTabWidget *PageControl2 = nullptr, *PageControl1 = nullptr;
  QWidget *TSmail = nullptr, *TSpost = nullptr, *TSget = nullptr, *TSpagina = nullptr, *TSsalva = nullptr;
  QLineEdit *Email = nullptr, *Eazione = nullptr, *Eenctype = nullptr, *EazioneG = nullptr, *EencTypeG = nullptr,
            *Esave = nullptr;
  QCheckBox *CBputEncType = nullptr, *CBputEncTypeG = nullptr;
  TWrapperPanel* WrapperPanel1 = nullptr;
  QPushButton *BOk = nullptr, *BAnnulla = nullptr;

  TAEHoggetto* FormStartObject = nullptr;
  std::unique_ptr<TAEHoggetto> Made;

  void FormShow();
  void BOkClick();
  // The submission kind of the sheet in front (1 to 5).
  int SheetKind() const;
  void SetSheetKind(int kind);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  PropertyDialogHost host_;
  bool shownOnce_ = false;
};

int EditFormStart(PropertyDialogHost host, TAEHoggetto* marker, std::unique_ptr<TAEHoggetto>& made, QWidget* parent,
                  const std::function<void(TFinizioForm&)>& run = {});
