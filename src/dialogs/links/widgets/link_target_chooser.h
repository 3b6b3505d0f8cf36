#pragma once
// TFCollega: the modal dialog through which the program chooses a destination:
// a page of this hypertext (with a preview that shows the page being edited
// as it stands, unsaved text included), a page of another hypertext file, an
// internet or command address, a file carried by the document, or the source
// of a new page (an empty page, a template). The caller sets the mode and the
// inputs, runs it, and reads the results (ChooseLinkTarget in link_dialogs.h
// does all three).
//
// The live preview never writes into the author's document: the editor's
// text is copied into a private scratch document that the dialog owns and
// drops whenever the preview moves on, and with the dialog.

#include "dialogs/links/widgets/link_dialogs.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QWidget;
class TAEHListView;
class TInsiemeCornici;
class TQoSpinEdit;

class TFCollega : public QDialog {
  Q_OBJECT
 public:
  explicit TFCollega(LinkDialogHost host, QWidget* parent = nullptr);
  ~TFCollega() override;

  // --- inputs (set before showing) ------------------------------------------------------------
  int Mode = 0;
  TAEHoggetto* InitialObject = nullptr;
  int InitialAnchor = -1;
  int InitialTab = 0;
  bool HideAnchor = false;
  QString SourceFile;
  int SourcePage = -1;
  std::function<void(TAEHoggetto* object)> OnLink;

  // --- results --------------------------------------------------------------------------------
  TAEHoggetto* Chosen = nullptr;
  // A new link (address, page of another hypertext) the caller takes over.
  std::unique_ptr<TAEHoggetto> NewLink;
  int NewPage = -1;
  int ChangePage = 0;
  int Anchor() const;

  // --- components -----------------------------------------------------------------------------
  QTabWidget* PageControl1 = nullptr;
  QWidget *TSlinkInterno = nullptr, *TSaltroIpertesto = nullptr, *TSinternet = nullptr, *TSzip = nullptr,
          *TSmodelli = nullptr, *TSvuota = nullptr;
  // Page tab.
  QLineEdit* Edit1 = nullptr;
  QPushButton* BCerca = nullptr;
  TAEHListView* AEHListViewPag = nullptr;
  TInsiemeCornici* Preview = nullptr;
  // The live preview of the page being edited (on the scratch document).
  TInsiemeCornici* PreviewTmp = nullptr;
  QLabel* LabelAggiornata = nullptr;
  QPushButton *BIndietro = nullptr, *BCoper = nullptr, *Bsumm = nullptr, *CurPage = nullptr;
  // Other hypertext.
  QLineEdit* EditFileAI = nullptr;
  QPushButton* BsfogliaAI = nullptr;
  TAEHListView* AEHListViewAI = nullptr;
  TInsiemeCornici* PreviewAI = nullptr;
  QLineEdit* ElinkAI = nullptr;
  // Addresses.
  QComboBox* RGtipoIndIntern = nullptr;
  QPushButton* BaggiungiInternetLink = nullptr;
  TAEHListView* AEHListViewInt = nullptr;
  // Files.
  QTabWidget* PageControlZip = nullptr;
  QWidget *TSdisco = nullptr, *TSalbum = nullptr;
  QLineEdit* EditFileZip = nullptr;
  QPushButton* BbrowseImage = nullptr;
  QCheckBox* CBnoask = nullptr;
  TAEHListView* AEHListViewZip = nullptr;
  // Templates.
  QListWidget* ModelliList = nullptr;
  QLineEdit* EditMod = nullptr;
  TInsiemeCornici* PreviewMod = nullptr;
  // Anchor, background and buttons.
  QWidget* PanelAncor = nullptr;
  TQoSpinEdit* EditAncor = nullptr;
  QCheckBox* CBsfondo = nullptr;
  QPushButton *BOk = nullptr, *BokNotChange = nullptr, *BAnnulla = nullptr;

  // --- handlers -------------------------------------------------------------------------------
  void FormShow();
  void SelectInitialObject();
  void PageControl1Change();
  void UpdateOkButtons();
  void BCercaClick();
  // The page selected in the page list goes into the preview.
  void AEHListViewPagClick();
  // The preview of a page: the live copy when the main editor shows it.
  void ShowPagePreview(int page);
  bool ShowsLivePreview() const;
  void PreviewDoLink(TAEHoggetto* target);
  void PickAnchor(int number);
  // Other hypertext: the file of EditFileAI, and the page (-1: cover).
  void UpdateOtherHypertext(int page);
  void GoToHypertextPage(const QString& file, int page);
  QString AutomaticAddress() const;
  // Addresses.
  void BaggiungiInternetLinkClick();
  // The address typed for a new row is stored; "Posta elettronica" adds "mailto:".
  void AEHListViewIntEditStop(TAEHoggetto* link, const QString& text);
  // Files.
  TAEHoggetto* AddDiskFile();
  // Templates.
  void ReloadTemplates();
  void ModelliListClick();
  void BOkClick();
  void BokNotChangeClick();
  void BAnnullaClick();
  void Commit(int changePage);

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  bool onTab(QWidget* tab) const;
  QString documentFolder() const;
  bool validHypertext(const QString& file, bool allowOpenDocument) const;
  void releaseLivePreview();
  bool commitNewPage();
  TAEHoggetto* makeNewPage();
  void fireOnLink(TAEHoggetto* object);

  LinkDialogHost host_;
  // The private documents: another hypertext, a template, and the scratch
  // copy of the page being edited.
  std::unique_ptr<TAEHset> aehSetAI_, aehSetMod_, scratch_;
  int previewedPage_ = -1;
  QString loadedAI_, loadedMod_;
  bool linkEdited_ = false;
};
