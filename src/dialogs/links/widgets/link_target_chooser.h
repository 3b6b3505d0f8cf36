#pragma once
// TFCollega: the modal dialog through which the program chooses a destination:
// a page of this hypertext (with a preview that shows the page being edited
// as it stands, unsaved text included), a page of another hypertext file, an
// internet or command address, a file carried by the document, or the source
// of a new page: an empty page, or a copy of a page of this hypertext, of
// another hypertext, of a template or of an HTML file. In the paste modes
// (10, 11) the copy goes into the page shown instead of a new page. The
// caller sets the mode and the inputs, runs it, and reads the results
// (ChooseLinkTarget in link_dialogs.h does all three).
//
// The live preview never writes into the author's document: the editor's
// text is copied into a private scratch document that the dialog owns and
// drops whenever the preview moves on, and with the dialog. The other
// sources are private documents too (another hypertext, a template, an HTML
// file imported by the dialog's own converter), freed when the dialog closes.
// The author's document changes only on OK: a new page, and the copied text
// pasted into it (or into the page shown) as one undo step.
//
// The tab and commit logic is in link_target_chooser.cpp; the copy tabs, the
// HTML tab, the file lists and the new-page commit in link_target_sources.cpp.

#include "dialogs/links/widgets/link_dialogs.h"
#include "document/document_access.h"

#include <QDialog>
#include <QPalette>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;
class TAEHListView;
class TAEHtoHtml;
class TInsiemeCornici;
class TQoFileComboBox;
class TQoFileListView;
class TQoSingleTimer;
class TQoSpinEdit;
class TAEHbox;

class TFCollega : public QDialog {
  Q_OBJECT
 public:
  explicit TFCollega(LinkDialogHost host, QWidget* parent = nullptr);
  ~TFCollega() override;

  // --- inputs (set before showing) ------------------------------------------------------------
  ChooserMode Mode = ChooserMode::Link;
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
  // "(scegli una linguetta:)" and the caption of the tab under the mouse.
  QWidget* PanelTopp = nullptr;
  QLabel* LabelLAb = nullptr;
  QWidget *TSlinkInterno = nullptr, *TSlinkInternoC = nullptr, *TSaltroIpertesto = nullptr,
          *TSaltroIpertestoC = nullptr, *TSinternet = nullptr, *TSzip = nullptr, *TSmodelli = nullptr,
          *TShtml = nullptr, *TSvuota = nullptr;
  // The page list with its previews, shared by the page tab and the copy of
  // a page ("Nuova pagina copiando esistente"); the other hypertext's lists
  // and preview, shared by its two tabs. Each panel sits in whichever of its
  // two tabs is active; its label says which.
  QWidget *Panel_LI = nullptr, *Panel_AI = nullptr;
  QLabel *LabelLI = nullptr, *LabelAI = nullptr;
  // Page tab.
  QLineEdit* Edit1 = nullptr;
  QPushButton* BCerca = nullptr;
  TAEHListView* AEHListViewPag = nullptr;
  QToolButton *BFileIcons = nullptr, *BFileList = nullptr, *BFileReport = nullptr;
  TInsiemeCornici* Preview = nullptr;
  // The live preview of the page being edited (on the scratch document).
  TInsiemeCornici* PreviewTmp = nullptr;
  QLabel* LabelAggiornata = nullptr;
  QPushButton *BIndietro = nullptr, *BCoper = nullptr, *Bsumm = nullptr, *CurPage = nullptr;
  // The preview shows a page with its frames; kept as the option "previewframes".
  QCheckBox* CBframes = nullptr;
  void CBframesClick();
  // Other hypertext: the hypertext files of a folder, then the pages of the
  // file chosen.
  TQoFileListView* FileListAI = nullptr;
  QLineEdit* EditFileAI = nullptr;
  QPushButton *CercaFileAI = nullptr, *BFileGoBack = nullptr, *BTrovaFile = nullptr;
  QToolButton *BiconFAI = nullptr, *BlistFAI = nullptr, *BreportFAI = nullptr;
  TAEHListView* AEHListViewAI = nullptr;
  QLineEdit* EditAI = nullptr;
  QToolButton *BiconAI = nullptr, *BListAI = nullptr, *BreportAI = nullptr;
  QPushButton *BCercaAI = nullptr, *BindAI = nullptr, *BCopAI = nullptr, *BSumAI = nullptr;
  TInsiemeCornici* PreviewAI = nullptr;
  QLineEdit* ElinkAI = nullptr;
  // Addresses.
  QComboBox* RGtipoIndIntern = nullptr;
  QPushButton *BaggiungiInternetLink = nullptr, *BcestinaInternet = nullptr;
  QToolButton *BintI = nullptr, *BintL = nullptr, *BintR = nullptr;
  TAEHListView* AEHListViewInt = nullptr;
  // Files: from disk, a folder's files through a filter, with a search
  // field, "Directory precedente", "Aggiorna" and the view buttons; from the
  // document's album of carried files, with a search and "Cestina
  // selezionato".
  QTabWidget* PageControlZip = nullptr;
  QWidget *TSdisco = nullptr, *TSalbum = nullptr;
  TQoFileListView* QoFileListViewZip = nullptr;
  // The folder box of the disk list.
  TQoFileComboBox* FileComboZip = nullptr;
  QComboBox* FilterComboBoxZip = nullptr;
  QLineEdit* EditFileZip = nullptr;
  QPushButton *BCercaFileZip = nullptr, *BZipBack = nullptr, *BzipRel = nullptr, *BbrowseImage = nullptr;
  QToolButton *BzipFi = nullptr, *BzipFl = nullptr, *BzipFr = nullptr;
  QCheckBox* CBnoask = nullptr;
  QLineEdit* EditZip = nullptr;
  QPushButton *BcercaZip = nullptr, *BCestinaFile = nullptr;
  QToolButton *BzipI = nullptr, *BzipL = nullptr, *BzipR = nullptr;
  TAEHListView* AEHListViewZip = nullptr;
  // Templates: the hypertext files of the template folder; EditMod shows
  // the one selected and is the search field.
  TQoFileListView* ModelliList = nullptr;
  QLineEdit* EditMod = nullptr;
  QPushButton* CercaMod = nullptr;
  QToolButton *BmodI = nullptr, *BmodL = nullptr, *BmodR = nullptr;
  TInsiemeCornici* PreviewMod = nullptr;
  // "Aggiorna" reads the template folder again; "Indietro" steps back in the
  // preview.
  QPushButton *ToolbarButton971 = nullptr, *BBackn = nullptr;
  // HTML file: the list, its search, the marker of an exported page and the
  // page as the converter reads it.
  TQoFileListView* HtmlFiles = nullptr;
  QLineEdit* EditHtml = nullptr;
  QPushButton *CercaHtml = nullptr, *BBackHtml = nullptr, *BHyp = nullptr, *BTrovaHtml = nullptr;
  QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr;
  QCheckBox *CBpreview = nullptr, *CBfast = nullptr;
  QLabel* LabelHtml = nullptr;
  TInsiemeCornici* PreviewHtml = nullptr;
  // The dialog's own HTML converter, on the private document of the HTML tab.
  std::unique_ptr<TAEHtoHtml> AEHtoHtml;
  // Anchor, background and buttons.
  QWidget* PanelAncor = nullptr;
  TQoSpinEdit* EditAncor = nullptr;
  QCheckBox* CBsfondo = nullptr;
  QPushButton *BOk = nullptr, *BokNotChange = nullptr, *BAnnulla = nullptr;
  // Clients of the shared clock: the start (600 ms, once), the blink of the
  // anchor field (200 ms, three times) and the tab hint (900 ms).
  TQoSingleTimer *StartTimer = nullptr, *AncorTimer = nullptr, *HintTimer = nullptr;

  // --- handlers -------------------------------------------------------------------------------
  void FormShow();
  // The start tick: the dialog comes to the front.
  void StartTimerTick();
  void SelectInitialObject();
  // The mouse over a tab (index among all tabs; -1 none): its caption as the
  // hint and in LabelLAb, until the hint tick clears both.
  void PageControl1TabTrack(int index);
  // A hint shown (the tab under the mouse, or any control of the dialog
  // that explains itself) starts the 900 ms hint tick again.
  void RestartHintTimer();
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
  // "Cestina selezionato": the selected addresses go to the album clean-up.
  void BcestinaInternetClick();
  // Files.
  // The selected disk file added to the document as a carried file object.
  TAEHoggetto* AddDiskFile();
  TAEHoggetto* AddDiskFile(const QString& path);
  // The disk file selected in the list; empty when none.
  QString SelectedDiskFile() const;
  // The full path of an existing file the author typed into the disk field;
  // empty when the field holds none (a name or partial path only searches)
  // or shows the list's selection.
  QString TypedDiskFile() const;
  // The disk file OK takes: the one typed, else the one selected.
  QString DiskFileToTake() const;
  // Enter in the disk field: a typed file's path takes that file at once;
  // any other text searches the list.
  void EditFileZipEnter();
  void PageControlZipChange();
  void QoFileListViewZipClick();
  void BCercaFileZipClick();
  // The mask of the disk list becomes the filter's and the list is re-read.
  void FilterComboBoxZipClic();
  void BbrowseImageClick();
  void BcercaZipClick();
  void BCestinaFileClick();
  // Asks for a disk file to carry; true with a file chosen. Tests answer
  // instead of the file dialog.
  std::function<bool(QString& file)> BrowseFileHook;
  // The file list of the other-hypertext tabs: the file chosen goes into
  // EditFileAI and its pages into the page list.
  void FileListAIClick();
  // The searches of the file lists: a folder in the typed text becomes the
  // list's folder, then the next file whose name holds the rest is selected.
  void CercaFileAIClick();
  void CercaHtmlClick();
  void BCercaAIClick();
  // Templates.
  void ReloadTemplates();
  void ModelliListClick();
  void CercaModClick();
  // HTML file: the selected file's marker read, and (with "Preview") the
  // file imported into the tab's private document.
  void HtmlFilesClick();
  void CBpreviewClick();
  // "Da ipertesto...": the page in the hypertext it was exported from.
  void BHypClick();
  // "Trova file..." of the other-hypertext and HTML tabs: the file-search
  // dialog (hypertexts or HTML pages); the path found goes into the tab's
  // field and is searched in its list.
  void BTrovaFileClick();
  // Asks the file-search dialog for a file ("Trova file...", or a marked
  // hypertext that is not where the marker says, then sought by its name);
  // true with a file chosen. Tests answer instead of the dialog: file holds
  // the name sought (empty for "Trova file...").
  std::function<bool(QString& file)> FindFileHook;
  // F1 opens the program's help on the dialog. F3 or F5 runs the search of
  // the tab shown (on the other-hypertext tabs the file search while its
  // field has the focus, else the page search); Ctrl+C or Ctrl+Insert copies
  // from the tab's preview. True when the key was taken.
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
  void BOkClick();
  void BokNotChangeClick();
  void BAnnullaClick();
  void Commit(int changePage);

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The file-search dialog in a mode (or FindFileHook); caption, when given,
  // replaces its own. file in: a name to seek, out: the path chosen.
  bool findFile(int mode, QString& file, const QString& caption = {});
  // The search field the dialog's focus is in, with its search; none when
  // the focus is elsewhere.
  using SearchHandler = void (TFCollega::*)();
  std::pair<QLineEdit*, SearchHandler> focusedSearch() const;
  std::vector<std::pair<QLineEdit*, SearchHandler>> searchFields() const;
  // Gives the focus to the search field of the tab shown.
  void focusTabSearch();
  void buildSourceTabs();
  void buildFileTab();
  void connectFileTab();
  void buildHtmlTab();
  void connectSourceTabs();
  // The rest of the constructor's builders, called in the order the controls are made.
  void buildPageSheet();
  void buildInternetSheet();
  void buildTemplateSheet();
  void buildBottomRows(QVBoxLayout* layout);
  void connectPageControls();
  void connectListControls();
  void startTimers();
  bool onTab(QWidget* tab) const;
  bool tabOffered(QWidget* tab) const;
  // The two tabs of a shared panel: the one offered, preferring the first.
  QWidget* offeredOf(QWidget* first, QWidget* second) const;
  void moveSharedPanels();
  void setNewPageCaptions();
  void enterSourceTab();
  QString documentFolder() const;
  bool validHypertext(const QString& file, bool allowOpenDocument) const;
  void releaseLivePreview();
  void releasePrivateDocuments();
  // Imports the HTML file into a fresh private document and shows its first
  // page; false when no page was made.
  bool importHtml(const QString& file, bool fast);
  // The text box a copy tab copies from, and whether its objects belong to
  // the open document; nullptr when its preview shows no page.
  TAEHbox* copySource(bool& sameDocument);
  bool commitNewPage();
  TAEHoggetto* makeNewPage();
  void fireOnLink(TAEHoggetto* object);
  // The selected rows' objects go to the album clean-up; the list is reloaded.
  void throwAway(TAEHListView* list);
  void setAnchorBackground(QPalette::ColorRole role);

  LinkDialogHost host_;
  // The private documents: another hypertext, a template, and the scratch
  // copy of the page being edited.
  aeh::DocumentHandle aehSetAI_, aehSetMod_, aehSetHtml_, scratch_;
  int previewedPage_ = -1;
  // The page list beside the page preview (hidden where an anchor is chosen).
  QWidget* pageListPane_ = nullptr;
  QString loadedAI_, loadedMod_;
  bool linkEdited_ = false;
  // Set while the dialog opens on its start tab and target.
  bool showing_ = false;
  QString refusedAI_;
  // The HTML file evaluated, and the hypertext and page its marker names.
  QString htmlFile_, markedFile_;
  int markedPage_ = -1;
  // The main editor's page put aside while it is renamed in the page list.
  int renamedPage_ = -1;
  // The file and speed of the HTML import the preview shows.
  QString importedHtml_;
  // The addresses "Aggiungi" registered while the dialog is open, and
  // the dropping of those the author left as a bare prefix.
  std::vector<ObjectRef> addedAddresses_;
  void dropBareAddedAddresses();
  // Folders remembered for the next run, written when their tab was used.
  bool usedAI_ = false, usedHtml_ = false, usedDisk_ = false;
  // The disk field holds what the author typed, not the selection it shows.
  bool diskPathTyped_ = false;
  bool enteredAI_ = false, enteredHtml_ = false, enteredDisk_ = false;
  int blinkCount_ = 0;
  // The automatic address and its label (links only, not copies).
  QWidget* linkRowAI_ = nullptr;
};
