#pragma once
// TFcommenti ("Inserisci oggetto"): makes and edits the small objects that
// sit in page text as embedded characters, all of kind shortObj, told apart
// by their subtype: 10 an author's remark, 11 raw HTML or script, 12 a
// program to start on the web server, 13 a link that opens a page in a
// window or a frame of a given name, or closes a window.
//
// The window link of subtype 13 keeps its window in a special link held
// page-locally by the page: the record of the object names it (offset 5),
// the special link names the page to show (offset 13).

#include "dialogs/properties/widgets/property_kit.h"

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TAEHoggetto;
class TAEHtesto;
class TDatiFinPanel;
class TWrapperPanel;
class SnippetSearchWindow;

class TFcommenti : public PropertyForm {
  Q_OBJECT
 public:
  // The subtypes and their sheets.
  enum Sheet { Annotazione = 10, Html = 11, LanciaProgramma = 12, LanciaFinestra = 13 };

  explicit TFcommenti(PropertyDialogHost host, QWidget* parent = nullptr);
  ~TFcommenti() override;

  // --- input and output ------------------------------------------------------------------
  // The object to edit (kind 11, subtype 10 to 13); none for a new one, which
  // opens on InitialSheet.
  TAEHoggetto* Oggetto = nullptr;
  int InitialSheet = Html;
  // The new object made by OK (unregistered): the caller inserts it.
  std::unique_ptr<TAEHoggetto> NewObject;
  // Set by "Ok, Edita": the page the editor shows afterwards (-1 none).
  int PageToEdit = -1;

  // The window name question (tests replace it); a question cancelled keeps
  // the dialog open.
  std::function<std::optional<QString>()> AskWindowName;
  // The author of a new remark (the user's name).
  QString UserName;

  // --- components --------------------------------------------------------------------------
  QTabWidget* PageControl1 = nullptr;
  QWidget *TSann = nullptr, *TShtml = nullptr, *TSprog = nullptr, *TSfin = nullptr;
  QLineEdit* Eannot = nullptr;
  QPlainTextEdit *MemoAnn = nullptr, *MemoProg = nullptr;
  QCheckBox* CBinhtml = nullptr;
  TWrapperPanel* WrapperPanel1 = nullptr;
  QTabWidget* PageControl2 = nullptr;
  QWidget *TSapri = nullptr, *TSchiudi = nullptr;
  QPushButton* BscegliPag = nullptr;
  QLabel* LabelPag = nullptr;
  QWidget* RGsep = nullptr;
  QRadioButton *RBseparata = nullptr, *RBcornice = nullptr;
  QWidget* RGappare = nullptr;
  QRadioButton *RBsingola = nullptr, *RBinsieme = nullptr;
  TDatiFinPanel* DatiFinPanel1 = nullptr;
  QLineEdit* EditN = nullptr;
  QComboBox* EfinNome = nullptr;
  QCheckBox* CBchiudi = nullptr;
  QPushButton *BOk = nullptr, *Bedita = nullptr, *BAnnulla = nullptr;

  // --- handlers ----------------------------------------------------------------------------
  void FormShow();
  void BOkClick();
  void BeditaClick();
  void BAnnullaClick();
  bool PageControl1Changing() const { return sheetsMayChange_; }
  void PageControl1Change();
  void PageControl2Change();
  void BscegliPagClick();
  void RGsepClick();
  void EfinNomeDropDown();
  // The windows the document opens (sorted, each once).
  QStringList WindowNames() const;
  // The find window of the "Html" sheet's snippet (its search button, F3, F4).
  SnippetSearchWindow& HtmlSearch() { return *htmlSearch_; }

 protected:
  // On the "Html" sheet the keys go to its find window while it exists.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool commit();
  // The window's special link takes what the window sheet shows.
  void applyWindowLink(bool closing, const QString& windowName, TAEHtesto* current);
  void loadWindowLink();
  void showPageLabel();
  TAEHoggetto* windowObject_ = nullptr;
  TAEHoggetto* chosenPage_ = nullptr;
  PropertyDialogHost host_;
  bool sheetsMayChange_ = true;
  std::unique_ptr<SnippetSearchWindow> htmlSearch_;
};
