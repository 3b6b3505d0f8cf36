#pragma once
// The two dialogs that turn pictures into image objects of the open document:
//  - TFimmagini ("Inserisci immagine:"): an image of the document's album, a
//    picture file from disk (formats browsers do not take are converted to
//    GIF or JPEG first) or an image of another hypertext; one or several;
//  - TFimgFromClip ("Inserisci immagine:"): the picture on the clipboard,
//    converted to GIF or JPEG, or a metafile on it kept as it is; or a
//    picture file an outside program left, converted to GIF or JPEG.
//
// Objects the dialogs make may be unregistered (a new picture that equals no
// image of the document): the dialog holds them until the caller takes them
// (TakeChosen registers one in the document and hands back the registered
// object). A converted copy lives in the document's private temporary folder
// and is deleted when it is replaced and when the dialog closes.

#include "document/document_access.h"
#include "document/object_kinds.h"
#include "dialogs/links/widgets/external_editor.h"
#include "foundation/metafile.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;
class TAEHListView;
class TAEHoggetto;
class TAEHpictureDisplay;
class TGraphic;
class TImage;
class TQoFileComboBox;
class TQoFileListView;
class TQoSpinEdit;

// Picture files taken as they are, without a conversion (".gif", ".jpg",
// ".jpeg", ".png", ".wmf", any case).
bool IsWebImageExt(const QString& fileName);

// Writes a picture as a GIF (reduced to 256 colours through giflib) or as a
// JPEG of the quality (0 to 100). With transparent a GIF keeps the source's
// transparent pixels transparent, or, for a source without any, makes the
// colour of its bottom-left pixel transparent. False, with the reason, when
// nothing was written.
bool ConvertPicture(const TGraphic& source, bool asGif, int quality, bool transparent, const QString& target,
                    QString* error = nullptr);

// An image plug-in as the main window lists it (program and parameters).
struct ImagePluginEntry {
  QString Caption;
  QString Program;
  QString Parameters;
};

class TFimmagini : public QDialog {
  Q_OBJECT
 public:
  explicit TFimmagini(TAEHset* document, QWidget* parent = nullptr);
  ~TFimmagini() override;

  // --- set by the caller -------------------------------------------------------------------------
  // 0 the three tabs; 1 the album only (PresetRef selected); 2 disk and
  // other hypertexts; 3 disk only, PresetFile searched; 4 the three tabs,
  // several images at once.
  int Mode = 0;
  ObjectRef PresetRef = -1;
  QString PresetFile;
  // The image plug-ins of the "Plugin" buttons, the look of the text at the
  // caret they are told, the main editor they may insert into.
  std::vector<ImagePluginEntry> ImagePlugins;
  std::function<PluginTextLook()> TextLook;
  // "Plugin" with no plug-in to offer: where plug-ins can be found.
  std::function<void()> OnFindPlugins;
  // Where clip art can be downloaded: offered by "Clipart" when there is no
  // clip-art folder (nothing is offered without an address).
  QString ClipartAddress;
  // Runs the plug-in window in place of showing it modally (tests).
  std::function<int(TFeditImg&)> EditWindowHook;
  // F1.
  std::function<void()> OnHelp;

  // --- results -----------------------------------------------------------------------------------
  TAEHoggetto* ChosenImage = nullptr;
  std::vector<TAEHoggetto*> ChosenImages;
  bool Accepted = false;
  // The chosen object registered in the document when it was not yet (the
  // dialog gives it up), or the registered object itself.
  TAEHoggetto* TakeChosen(TAEHoggetto* chosen);
  // An unregistered chosen object handed over unregistered; nullptr for a
  // registered one.
  std::unique_ptr<TAEHoggetto> ReleaseChosen(TAEHoggetto* chosen);
  // The converted copy of the disk file shown; empty when none.
  QString TempFile() const { return tempFile_; }

  // --- components --------------------------------------------------------------------------------
  QTabWidget* PageControl1 = nullptr;
  QWidget *TSalbum = nullptr, *TSdisco = nullptr, *TSaltri = nullptr;
  TAEHListView* AEHListViewImg = nullptr;
  QLabel *Label1 = nullptr, *LabelNum = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton *BCerca = nullptr, *BPluginImg2 = nullptr;
  QCheckBox* CBtransI = nullptr;
  TAEHpictureDisplay* DisplayImg = nullptr;

  TQoFileComboBox* FileComboF = nullptr;
  TQoFileListView* FileListF = nullptr;
  QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr, *SpeedButton5 = nullptr;
  QLabel* Label7 = nullptr;
  QLineEdit* EditFileF = nullptr;
  QPushButton *BCercaF = nullptr, *BClipart = nullptr, *BPluginImg = nullptr, *BbrowseImage = nullptr;
  // "..." (hint "Trova file..."): the file-search dialog for pictures.
  QPushButton* BtrovaImg = nullptr;
  QCheckBox* CBtrans = nullptr;
  TImage* AImageF = nullptr;
  QWidget* PanelImportImg = nullptr;
  QRadioButton *RBgif = nullptr, *RBjpg = nullptr;
  TQoSpinEdit* Equalita = nullptr;
  QLabel *LabelSrcSize = nullptr, *LabelSize = nullptr;
  TImage* AImageImpF = nullptr;
  QMenu* PopupFileTypes = nullptr;

  TQoFileComboBox* FileComboAI = nullptr;
  TQoFileListView* FileListAI = nullptr;
  QToolButton* BFileGoBack = nullptr;
  QLabel* Label6 = nullptr;
  QLineEdit* EditFileAI = nullptr;
  QPushButton* CercaFileAI = nullptr;
  // "..." (hint "Trova file..."): the file-search dialog for hypertexts.
  QPushButton* BTrovaFile = nullptr;
  QWidget* PanelImmaginiAI = nullptr;
  TAEHListView* AEHListViewAI = nullptr;
  QLabel* Label5 = nullptr;
  QLineEdit* EditAI = nullptr;
  QPushButton* BCercaAI = nullptr;
  TAEHpictureDisplay* DisplayAI = nullptr;
  aeh::DocumentHandle AEHsetAI;

  QPushButton *BOk = nullptr, *BAnnulla = nullptr;
  QCheckBox* CBstretch = nullptr;
  QRadioButton *RBnorm = nullptr, *RBfloat = nullptr;

  // --- handlers ----------------------------------------------------------------------------------
  void FormShow();
  void FormClose();
  void BOkClick();
  void BAnnullaClick();
  void BbrowseImageClick();
  void PageControl1Change();
  void BCercaClick();
  void BCercaFClick();
  void CercaFileAIClick();
  // The file found goes into the disk's (pictures) or the other hypertexts'
  // search field, and that search runs.
  void BtrovaImgClick();
  void BTrovaFileClick();
  void BCercaAIClick();
  // The disk list to the clip-art folder, or the offer to download clip art.
  void BClipartClick();
  // "Clipart non trovate. Scarico clipart?": on Yes the address goes to the
  // browser.
  void OfferClipartDownload();
  void CBtransIClick();
  void FileTypeClick(QAction* item);
  void ShowAlbumImage();
  void PreviewDiskFile();
  void PreviewOtherDocument();
  void ShowOtherImage();
  void FillAlbumList();
  void RunImagePlugin(int index);
  // The clip-art folder: beside the program, four levels up from it, else in
  // the user's or the system's data folders (empty when there is none).
  QString ClipartFolder() const { return clipartFolder_; }
  // Set by tests: the file chosen by "Sfoglia" (empty: cancelled).
  std::function<QString()> BrowseHook;
  // Set by tests: the file the file-search dialog found in a mode (1
  // pictures, 0 hypertexts); empty: cancelled.
  std::function<QString(int mode)> FindFileHook;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void TakeFromAlbum();
  bool TakeFromDisk();
  // Names the picture files that could not be read.
  static void tellUnreadable(const QStringList& files);
  // The constructor's builders, one per sheet, called in the order the controls are made.
  void buildAlbumSheet();
  void buildDiskSheet();
  void buildImportPanel();
  void buildFileTypesMenu();
  void layoutDiskSheet();
  void buildOtherSheet();
  void findClipartFolder();
  void connectControls();
  void connectPluginButtons();
  void TakeFromOtherDocument();
  void hold(TAEHoggetto* existing, std::unique_ptr<TAEHoggetto> fresh, bool addToList);
  void deleteTempFile();
  void searchFiles(TQoFileListView* list, QLineEdit* field);
  QWidget* focusedSearchField() const;
  void runSearchOf(QWidget* field);
  void setStretch(bool on);

  TAEHset* document_;
  QString tempFile_;
  QString shownFile_;
  QString clipartFolder_;
  bool visitedDisk_ = false, visitedOther_ = false;
  bool busy_ = false;
  bool closed_ = false;
  std::vector<std::unique_ptr<TAEHoggetto>> fresh_;
};

class TFimgFromClip : public QDialog {
  Q_OBJECT
 public:
  explicit TFimgFromClip(TAEHset* document, QWidget* parent = nullptr);
  ~TFimgFromClip() override;

  // A picture file to convert instead of the clipboard; on OK the converted
  // file (the caller's from then on).
  QString PluginFile;
  // The instance the caller works on (only whether it is placed freely is read).
  TAEHoggetto* Instance = nullptr;
  // The image made on OK from the clipboard: a registered image of the
  // document, or a new one the caller takes (FreshResultImage).
  TAEHoggetto* ResultImage = nullptr;
  std::unique_ptr<TAEHoggetto> FreshResultImage;

  QRadioButton *RBnorm = nullptr, *RBfloat = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QWidget* TSclip = nullptr;
  // The metafile choice, shown when the clipboard holds a metafile: kept as
  // the enhanced or the Windows metafile it is, or converted as a bitmap.
  QWidget* PanelWarn = nullptr;
  QLabel *Label2 = nullptr, *LabelBy = nullptr, *LabelSrcSize2 = nullptr, *Label4 = nullptr;
  QRadioButton *RBemf = nullptr, *RBwmf = nullptr, *RBbitmap = nullptr;
  QWidget *PanelTrans = nullptr, *PanelImport = nullptr;
  QLabel *LabelSrcSize = nullptr, *LabelSize = nullptr;
  QCheckBox* CBtrans = nullptr;
  QRadioButton *RBgif = nullptr, *RBjpg = nullptr;
  TQoSpinEdit* Equalita = nullptr;
  TImage *AImageF = nullptr, *AImageImpF = nullptr;
  QPushButton *BOk = nullptr, *BAnnulla = nullptr;

  void FormShow();
  void Convert();
  // A format choice (EMF, WMF, bitmap): the conversion panels only for a
  // bitmap, then the conversion.
  void RBemfClick();
  void BOkClick();
  void BAnnullaClick();
  // Modally, or through RunHook when a test set it; the modal result.
  int Run();
  std::function<int(TFimgFromClip&)> RunHook;
  static std::function<int(TFimgFromClip&)> DefaultRunHook;
  // F1.
  std::function<void()> OnHelp;
  QString TempFile() const { return tempFile_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The kind of metafile kept as it is; none for a bitmap (also when the
  // clipboard holds no metafile of the kind checked).
  std::optional<MetafileKind> chosenMetafile() const;
  // The temporary file made; false (and OK disabled) when none was.
  bool convertBitmap();
  bool keepMetafile(MetafileKind kind);

  TAEHset* document_;
  QString tempFile_;
  // The metafiles the clipboard held when the dialog was shown.
  QByteArray emf_, wmf_;
  QWidget* convertedView_ = nullptr;
  bool busy_ = false;
  bool shown_ = false;
  // Set when the dialog is shown: the first picture read sets "Trasparente"
  // to its own transparency; after that the box is the author's.
  bool takeOwnTransparency_ = false;
};
