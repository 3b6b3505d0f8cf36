#pragma once
// The HTML export options dialog (TFopzExp, "Opzioni"): the options of the
// main window's HTML converter, kept either globally (the option subkey
// "htmlexp") or in the open document's settings, under the same value names.
// The place is remembered in "expGlobal" of "htmlexp" ("1" global, "0" the
// document); a document holding its own "expOrigName" keeps its options
// whatever that value says, until OK with "globale" takes them out of it. The controls show the converter's fields, which
// the main window loads from the place chosen (ExportOptionsHost::Reload).

#include "foundation/widgets/property_form.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TAEHset;
class TAEHtoHtml;
class TRadioGroup;

struct ExportOptionsHost {
  // The converter whose fields the dialog shows and sets; the open document.
  TAEHtoHtml* Converter = nullptr;
  TAEHset* Document = nullptr;
  // Loads the converter's options again from where they are kept now.
  std::function<void()> Reload;
  // F1: the help page of the dialog (none when unset).
  std::function<void(QWidget*)> ShowHelp;
};

class TFopzExp : public PropertyForm {
  Q_OBJECT
 public:
  explicit TFopzExp(ExportOptionsHost host, QWidget* parent = nullptr);
  ~TFopzExp() override;

  // The site address the dialog shows when the converter has none.
  static constexpr const char* DefaultDomain = "www.example.com";

  QTabWidget* PageControl1;
  QWidget* TSexp;
  QCheckBox* CBnomi;
  QCheckBox* CBhtm;
  QCheckBox* CBdir;
  QCheckBox* CBmeta;
  QCheckBox* CBkey;
  QCheckBox* CBExpCompatibleOB;
  QCheckBox* CBaltExp;
  TRadioGroup* RGext;
  QLineEdit* Eimages;
  QLineEdit* Edomain;
  QRadioButton* RBsetGlobal;
  QRadioButton* RBsetCurrent;
  QPushButton* BOk;
  QPushButton* BAnnulla;

  // Chooses the place, then shows the converter's fields.
  void FormShow();
  // Either place button clicked: the place is stored and the options of the
  // new place are shown (Cancel stores the former place again).
  void RBsetClick();
  void BOkClick();
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The converter's fields into the controls, and back.
  void showConverter();
  void storeControls();
  ExportOptionsHost host_;
  bool shown_ = false;
  bool placeClicked_ = false;
  // The place the options were kept in when the dialog was shown: Cancel
  // puts it back.
  QString placeAtShow_;
};
