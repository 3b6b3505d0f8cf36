#pragma once
// TFopzHyp ("Opzioni dell'ipertesto"): the document-wide options of the open
// hypertext: header texts and flags, the contents, cover, header and footer
// pages, the default colours and background, the cart of the exported site,
// the reader's window options and upgrade folder, the extra style sheet, the
// character set, the spelling language and the edit lock. Nothing is written
// before OK, except what the author is told happens at once (a background
// applied to all pages, pages marked changed after a header or footer page is
// chosen, the cart's custom fields, a passwords file).
//
// The edit password is an edit lock kept for compatibility with older files:
// an unsalted digest in the document, not a protection of its content.
//
// TFcartcustom ("Campi personalizzati per il carrello"): the cart's custom
// fields, one a line.

#include "dialogs/properties/widgets/property_kit.h"
#include "document/hypertext_options.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class SnippetSearchWindow;
class TAEHtoHtml;
class TQoSpellChecker;
class TQoSpinEdit;
class TRadioGroup;
class TWrapperPanel;

// What the main window lends the hypertext options dialog besides the kit's host.
struct HypertextOptionsHost {
  PropertyDialogHost Kit;
  // The main HTML converter (mainAEHtoHtml): its style sheet and its cached
  // export prefix.
  TAEHtoHtml* HtmlConverter = nullptr;
  // The main window's spell checker (nullptr: none).
  TQoSpellChecker* SpellChecker = nullptr;
  // Where the passwords file is saved (the save dialog); empty: cancelled.
  std::function<QString(const QString& startFolder, QWidget* parent)> AskPasswordsFileName;
  // Runs the custom cart fields dialog (default: exec).
  std::function<int(QDialog&)> RunDialog;
};

class TFcartcustom : public PropertyForm {
  Q_OBJECT
 public:
  explicit TFcartcustom(QWidget* parent = nullptr);

  // In before showing, out after OK.
  QString CustomFields;
  QPlainTextEdit* Memo1;
  QPushButton *Bok, *Bannulla;

  void FormShow();
  // Every non-empty line followed by CR LF.
  void BokClick();
};

class TFopzHyp : public PropertyForm {
  Q_OBJECT
 public:
  explicit TFopzHyp(HypertextOptionsHost host, QWidget* parent = nullptr);
  ~TFopzHyp() override;

  // Set by the opener: the Passwords page is shown first.
  bool OpenOnPasswords = false;

  // --- components ------------------------------------------------------------------------------
  QTabWidget* PageControl1;
  QWidget *TSeditor, *TSglobali, *TScart, *TSshow, *TScss, *TSpass, *TSserver;
  // Informazioni
  QLineEdit *Etitolo, *Eautori, *Esocieta, *Ecopyright, *Evers, *Epass, *Eprefix, *Echarset;
  QPlainTextEdit* Memo1;
  QCheckBox* cbReadOnly;
  QComboBox* CBchar;
  TQoSpinEdit* EMargin;
  // Impostazioni di pagina, sfondo
  QLabel *LabelS, *LabelC, *LabelH, *LabelF;
  QPushButton *BscegliS, *BscegliC, *Bintest, *BscegliF, *BnessunaH, *BnessunaF;
  TColorShape *SColSfondo, *SColSfondo2, *ShText, *ShLinkNorm, *ShLinkFoll;
  QPushButton *BcoloreSfondo, *Btext, *BlinkNorm, *BlinkFoll, *BVisImmagine, *BAllSfondo;
  QCheckBox* CBsfondo;
  QLabel* DisplaySf = nullptr;  // the label filters run before it is made
  QCheckBox *CBindex, *CBimage00;
  QLineEdit *Eindex, *EtitlePrefix;
  QComboBox* CBlang;
  // Carrello
  QLineEdit *Email, *Eremark, *Efax;
  TColorShape *Shape1, *Shape2;
  QPushButton *Bpari, *Bdispari, *BCustom;
  TWrapperPanel* WrapperPanel2;
  // Opzioni visualizzazione / reader
  TRadioGroup* CBallscreen;
  QCheckBox *CBfull, *CBviewTOC, *CBsize, *CBnoMainMenu, *CBnoToolbars, *CBnoTopBar, *CBpagetitle;
  TQoSpinEdit *EsizeX, *EsizeY, *EposX, *EposY;
  QLineEdit* EditUp;
  QPushButton* BtestUpd;
  // CSS
  TWrapperPanel* WrapperPanelCSS;
  QPlainTextEdit* MemoCss;
  // Passwords
  QTreeWidget* ListViewPass;
  QListWidget* AEHListViewPag;
  QPushButton *BAggiungi, *BCancPass, *BGenFile;
  // Internet (tab hidden)
  QCheckBox *CSommario, *CCerca, *CGuida, *CCopertina, *cVisPulsanti;
  QPushButton *BOk, *BAnnulla;

  // --- handlers --------------------------------------------------------------------------------
  void FormShow();
  void BOkClick();
  // What the author chose, as the document will keep it (the background
  // picture aside: a picture chosen here joins the document only on OK).
  HypertextOptions Chosen() const;
  void BAnnullaClick() { reject(); }
  void PageControl1Change();
  // Which: 0 contents, 1 cover, 2 header, 3 footer.
  void ChoosePageClick(int which);
  void BnessunaHClick();
  void BnessunaFClick();
  void MarkAllPagesChanged();
  void BVisImmagineClick();
  void CBsfondoClick();
  void BcoloreSfondoClick();
  void BAllSfondoClick();
  void CBcharClick();
  void CharsetTick();
  void BtestUpdClick();
  void BCustomClick();
  void OpenSearchWindow();
  void BAggiungiClick();
  void BCancPassClick();
  void ListViewPassEdited(QTreeWidgetItem* item, int column);
  void ListViewPassSelect();
  void AEHListViewPagChanged();
  void BGenFileClick();
  // The passwords file with the entries of the list.
  bool WriteGlobalPasswords(const QString& fileName);

  // What the dialog holds, for the tests.
  TAEHoggetto* ChosenPage(int which) const { return pages_[which]; }
  TAEHoggetto* BackgroundImage() const { return background_.get(); }
  bool BackgroundOwned() const { return background_.IsOwned(); }
  bool CssVisited() const { return cssVisited_; }
  TQoSingleTimer* CharsetTimer() const { return charsetTimer_; }
  SnippetSearchWindow& CssSearch() { return *cssSearch_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildInfoPage();
  void buildGlobalPage();
  void buildCartPage();
  void buildReaderPage();
  void buildCssPage();
  void buildPasswordPage();
  void buildInternetPage();
  void refreshPageLabels();
  void refreshBackground();
  // The spell checker takes the chosen language (former again when its
  // dictionary cannot be opened).
  void applySpellLanguage(int chosen, int former, bool& languageChanged);
  bool editingPassword() const;
  // The code page of the character set chosen in CBchar (the document's
  // when none is chosen).
  int chosenCodePage() const;
  std::string setting(const char* name) const;
  void setSetting(const char* name, const std::string& value);
  QString text(const std::string& bytes) const;
  std::string bytes(const QString& text, int capacity = -1) const;
  // Runs work with the editor showing no page, then shows its page again
  // and brings the dialog to the front, also when work fails.
  template <class Work>
  void withoutShownPage(Work work);

  HypertextOptionsHost host_;
  TAEHset* document_;
  TAEHoggetto* pages_[4] = {nullptr, nullptr, nullptr, nullptr};
  TAEHoggetto* shownHeader_ = nullptr;
  TAEHoggetto* shownFooter_ = nullptr;
  PendingObject background_;
  bool cssVisited_ = false;
  bool shown_ = false;
  QByteArray loadedCart_;
  TQoSingleTimer* charsetTimer_ = nullptr;
  std::unique_ptr<SnippetSearchWindow> cssSearch_;
  // The pages checked for each password entry (by its number).
  std::vector<std::pair<int, std::vector<int>>> passwordPages_;
  int nextPasswordNumber_ = 1;
  // Epass shows the note that an edit password is set, untouched.
  bool passwordNoteShown_ = false;
};
