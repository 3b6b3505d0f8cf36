#pragma once
// TFtabelle ("Proprietà tabella"): the properties of a table on a page
// (OggettoTabella, the object its view shows): width in pixels or percent,
// border, cell spacing and padding, the table's background; with a current
// cell (CellBox) also its column's size kind and size and a background for
// the cell, its row, its column or every other cell of them; and the extra
// HTML parameters of the table tag. OK records the undo step "Modifica
// tabella", writes the object and lays the view out again.

#include "dialogs/properties/widgets/property_kit.h"

#include <QPointer>

class QCheckBox;
class QTabWidget;
class TAEHbox;
class TAEHpictureDisplay;
class TWrapperPanel;
class TMyyTable;
class TQoSpinEdit;

class TFtabelle : public PropertyForm {
  Q_OBJECT
 public:
  explicit TFtabelle(PropertyDialogHost host, QWidget* parent = nullptr);
  ~TFtabelle() override;

  // --- components (objectName as the member) ----------------------------------------------
  QTabWidget* PageControl1 = nullptr;
  QWidget *TStabella = nullptr, *TScasella = nullptr, *TShtml = nullptr;
  TQoSpinEdit *Ewidth = nullptr, *EcellSpace = nullptr, *EcellPadd = nullptr, *Ebordo = nullptr;
  QCheckBox *cbPercent = nullptr, *CBbordo = nullptr;
  TRadioGroup* RGsfondo = nullptr;  // "Trasparente", "Immagine", "Colore"
  QPushButton *BVisImmagine = nullptr, *BcoloreSfondo = nullptr;
  TColorShape *SColSfondo = nullptr, *SColSfondo2 = nullptr;
  TAEHpictureDisplay* DisplaySf = nullptr;
  TRadioGroup* RGdim = nullptr;  // "percentuale", "fissa", "libera"
  TQoSpinEdit* EsizeCol = nullptr;
  TRadioGroup* RGsfondoC = nullptr;
  QPushButton *BVisImgCas = nullptr, *BColoreSfondoC = nullptr;
  TColorShape *SColSfondoC = nullptr, *SColSfondo2c = nullptr;
  TAEHpictureDisplay* DisplaySfC = nullptr;
  TRadioGroup* RGapplica = nullptr;
  TWrapperPanel* WrapperPanel1 = nullptr;
  QPushButton *BOk = nullptr, *BAnnulla = nullptr;

  // --- inputs and fields ---------------------------------------------------------------------
  // The table edited (the object its view shows) and the caret's cell box,
  // none when the table itself is selected.
  TAEHoggetto* OggettoTabella = nullptr;
  QPointer<TAEHbox> CellBox;
  int CellRow = -1, CellCol = -1;
  // The images shown or chosen; a new one is the dialog's until OK
  // registers it.
  PendingObject TableImage, CellImage;

  // --- handlers --------------------------------------------------------------------------------
  void FormShow();
  void BcoloreSfondoClick();
  void BVisImmagineClick();
  void RGsfondoClick();
  void BColoreSfondoCClick();
  void BVisImgCasClick();
  void RGsfondoCClick();
  void CBbordoClick();
  void EbordoChange();
  void BOkClick();

 public:
  // Closes the dialog; an image chosen and not used goes with it.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TMyyTable* view() const;
  // The image chooser for the table or a cell: the chosen image, or false.
  bool chooseImage(PendingObject& target, bool preselect);
  void showPictures();
  PropertyDialogHost host_;
  bool shownOnce_ = false;
};

// Runs the dialog on a table (and its current cell, or none); tests run it
// through `run` instead of modally. Returns the dialog's result.
int EditTableProperties(PropertyDialogHost host, TAEHoggetto* table, TAEHbox* cell, QWidget* parent,
                        const std::function<void(TFtabelle&)>& run = {});
