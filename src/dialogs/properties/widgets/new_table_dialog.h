#pragma once
// TFnewTab ("Nuova tabella"): a new table from rows, columns, one of twelve
// background layouts (colours or a picture) and a border switch, with a live
// preview of a 3 x 3 sample drawn from a private document. On OK the new
// table (NewTable, not registered) is made in the main document; the caller
// inserts it at the caret.

#include "dialogs/properties/widgets/property_kit.h"
#include "dialogs/properties/widgets/table_dialog_rules.h"
#include "document/document_access.h"

#include <memory>

class QCheckBox;
class QLabel;
class QListWidget;
class QRadioButton;
class TAEHframeSet;
class TQoSpinEdit;

class TFnewTab : public PropertyForm {
  Q_OBJECT
 public:
  explicit TFnewTab(PropertyDialogHost host, QWidget* parent = nullptr);
  ~TFnewTab() override;

  // --- components (objectName as the member) ----------------------------------------------
  QListWidget* ListBox1 = nullptr;
  TQoSpinEdit *Erighe = nullptr, *Ecolonne = nullptr;
  QRadioButton *RBcol = nullptr, *RBimg = nullptr;
  TColorShape *SColSfondo2 = nullptr, *SColSfondo1 = nullptr;
  QPushButton *BcoloreSfondo = nullptr, *BColore2 = nullptr, *BVisImmagine = nullptr;
  QCheckBox* CBbordo = nullptr;
  QLabel* Label3 = nullptr;
  TAEHframeSet* Preview = nullptr;
  QPushButton *BOk = nullptr, *BAnnulla = nullptr;

  // --- fields ------------------------------------------------------------------------------
  // The preview's own document (no undo).
  aeh::DocumentHandle AEHset1;
  // The image picked for the first background (none at start); a new one is
  // the dialog's until OK registers it.
  PendingObject ChosenImage;
  // True while the preview shows the choices.
  bool PreviewDone = true;
  // The result: the new table of the main document, not registered.
  std::unique_ptr<TAEHoggetto> NewTable;

  // --- handlers ----------------------------------------------------------------------------
  void FormShow();
  void FormClose();
  // A choice changed: the preview follows.
  void ChoiceChanged();
  void RefreshPreview();
  void BcoloreSfondoClick();
  void BColore2Click();
  void BVisImmagineClick();
  void BOkClick();
  // A new table of the document from the dialog's choices.
  std::unique_ptr<TAEHoggetto> BuildTable(TAEHset& document, int rows, int columns, int layout, int imageIndex) const;
  int Layout() const;

 public:
  // Closes the dialog; an image chosen and not used goes with it.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  PropertyDialogHost host_;
  bool shownOnce_ = false;
};

// Runs the dialog for the main document: the new table on OK, else none.
std::unique_ptr<TAEHoggetto> ChooseNewTable(PropertyDialogHost host, QWidget* parent,
                                            const std::function<void(TFnewTab&)>& run = {});
