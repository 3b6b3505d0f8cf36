#pragma once
// The paragraph styles dialog (TFstili) and the two-choice box the main window
// shows before it (TFstileRif).
//
// TFstili lists, creates, changes, renames and deletes the paragraph styles of
// the open document and starts the style import. Every control writes into the
// preview's private style (the working copy); the document's style takes it
// when another style is picked in the list and at OK, each time with an undo
// step. Deleting a style moves the paragraphs that used it to a replacement
// style, page by page, and has no undo step.

#include "dialogs/properties/widgets/property_kit.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeWidgetItem;
class QVBoxLayout;
class TAEHListView;
class TAEHstyleView;
class TFColorComboBox;
class TFFontComboBox;
class TQoSpinEdit;
class FrameSetClock;

class TFstili : public PropertyForm {
  Q_OBJECT
 public:
  // The clock drives the preview's timers (none: the program's).
  explicit TFstili(PropertyDialogHost host, QWidget* parent = nullptr, FrameSetClock* clock = nullptr);
  ~TFstili() override;

  // --- inputs and state -----------------------------------------------------------------------
  // 0 the style list, 1 change one style, 2 create a style.
  int DialogMode = 0;
  // The document's style being edited; none while nothing is picked.
  TAEHoggetto* StileDaMod = nullptr;
  // The starting look (mode 1) or look and name (mode 2); owned by the caller.
  TAEHoggetto* SampleStyle = nullptr;
  bool StyleChanged = false;
  bool Confirmed = false;

  // The replacement asked for when styles are deleted (InputFromList by
  // default): false when cancelled. Tests answer it.
  std::function<bool(const QStringList& names, QString& name)> AskReplacement;
  // The style import dialog, shown modally; its result (1 OK). Tests answer it.
  std::function<int()> RunImport;

  // --- components ---------------------------------------------------------------------------------
  QWidget* PanelStili;
  QWidget* PanelStile;
  TAEHListView* AEHstili;
  QToolButton* BnuovoStile;
  QToolButton* BCanc;
  QPushButton* BImportaSt;
  QLineEdit* Enome;
  QLabel* Label11;
  QTabWidget* PageControl1;
  TFFontComboBox* FontName;
  TQoSpinEdit* FontSize;
  TFColorComboBox* FontColor;
  QToolButton* BcustomFC;
  QToolButton* BoldButton;
  QToolButton* ItalicButton;
  QToolButton* UndButton;
  QToolButton* LeftAlign;
  QToolButton* RightAlign;
  QToolButton* CenterAlign;
  QToolButton* JustifyAlign;
  QDoubleSpinBox* SEindent;
  QDoubleSpinBox* SEsx;
  QDoubleSpinBox* SEdx;
  QDoubleSpinBox* SEmargtop;
  QDoubleSpinBox* SEmargb;
  QDoubleSpinBox* SElineh;
  QCheckBox* CBint;
  TRadioGroup* RGnumb;
  TRadioGroup* RGmis;
  TFColorComboBox* LinkColor;
  QToolButton* BcustomLC;
  QToolButton* BoldLink;
  QToolButton* ItalicLink;
  QToolButton* UndLink;
  QCheckBox* cbLkSiz;
  TQoSpinEdit* ELinkSize;
  TAEHstyleView* AEHstyleView1;
  QPushButton* BOk;
  QPushButton* BAnnulla;

  // --- handlers ----------------------------------------------------------------------------------------
  void FormShow();
  void ShowStyle();
  void PreviewChanged();
  void FontNameChange();
  void ApplyFontAttributes();
  void ApplyLinkAttributes();
  void BcustomFCClick();
  void BcustomLCClick();
  void cbLkSizClick();
  void AlignClick(int tag);
  void RGnumbClick();
  void LengthChange();
  void CBintClick();
  void RGmisClick();
  void EnomeChange();
  // A style picked in the list (a click, a key released).
  void AEHstiliPick();
  void BnuovoStileClick();
  void BCancClick();
  // The Del key on the list's selected style (its OnDel).
  void AEHstiliDel(QTreeWidgetItem* item, bool& allow);
  void BImportaStClick();
  void BOkClick();
  void BAnnullaClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TAEHset* document() const { return host_.Document; }
  // The preview's style, which every control writes into.
  TAEHoggetto* working() const;
  // Copies the working style over a document style with an undo step.
  void storeWorkingOver(TAEHoggetto* style);
  // The colour dialog on the box's colour; the box takes an accepted one.
  void pickColorInto(TFColorComboBox* box);
  void deleteStyles(const std::vector<TAEHoggetto*>& styles, const QString& replacement);
  // The constructor's builders, one per sheet, called in the order the controls are made.
  void buildStyleList(QVBoxLayout* main);
  void buildNamePanel(QVBoxLayout* main);
  void buildTextSheet();
  void buildParagraphSheet();
  void buildLinesSheet();
  void buildListsSheet();
  void buildUnitsSheet();
  void buildLinkSheet();
  void connectControls();
  void reloadList();
  void writeLengths();
  void showLengths();
  // True when every value of the working style lies in its range; else, when
  // reporting, the first one out of range is named with its range in a
  // message, its sheet comes to front and its field takes the focus.
  bool valuesInRange(bool report = true);
  // True when the edits of the style being shown may be stored: none are
  // pending, or all lie in their ranges (else reported as above).
  bool pendingEditsStorable();

  PropertyDialogHost host_;
  // An unregistered style made at OK when nothing was picked.
  PendingObject pending_;
  bool shown_ = false;
  bool closeRefused_ = false;
};

// "Stile": edit the style from the selected text (1), reformat the selection
// with the style (3), or Annulla (2).
class TFstileRif : public QDialog {
  Q_OBJECT
 public:
  explicit TFstileRif(QWidget* parent = nullptr);

  QLabel* Label1;
  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QPushButton* Button1;
  QPushButton* Button2;

  void Button1Click();
  void Button2Click();

 protected:
  void showEvent(QShowEvent* event) override;
};
