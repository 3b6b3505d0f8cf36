#pragma once
// TFmultimedia: makes and edits multimedia objects (kind multiMedia), which
// the page view shows as a player or a component. One dialog, three
// families, each on its own sheet: an audio or video file with its loops,
// action and alternative picture; free HTML for an applet or plug-in; an
// instance of a custom component prototype with its parameter values.
//
// A prototype chosen from the library is taken into the open document when
// OK places it (a prototype of the same name there is refilled from the
// library, so every component of that name follows the latest definition).
//
// With "Anteprima" checked the custom sheet previews the object the selected
// parameter refers to: a picture, a page of the open document (read-only, it
// stores nothing and lets go of the document when the dialog closes), or, for
// a file of the album, a button that opens it there.

#include "dialogs/properties/widgets/property_kit.h"

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
struct TProp;
class TAEHorderedTree;
class TInsiemeCornici;
class TMyMediaPlayer;
class TQoPropList;
class TQoSpinEdit;
class TWrapperPanel;
class SnippetSearchWindow;

class TFmultimedia : public PropertyForm {
  Q_OBJECT
 public:
  // The modal results besides OK and cancel: the file chosen is a GIF (insert
  // a picture instead) or a Flash movie (insert Flash instead).
  static constexpr int InsertPicture = 3;
  static constexpr int InsertFlash = 4;
  enum Sheet { MediaSheet, GenericSheet, CustomSheet };
  // Subtypes written.
  static constexpr int Audio = 1;
  static constexpr int Video = 3;
  static constexpr int Generic = 5;
  static constexpr int Custom = 6;

  explicit TFmultimedia(PropertyDialogHost host, QWidget* parent = nullptr);
  ~TFmultimedia() override;

  // --- input and output ------------------------------------------------------------------
  TAEHoggetto* Oggetto = nullptr;
  // The sheet of a new object, and the library prototype to choose (-1 none).
  int InitialSheet = MediaSheet;
  ObjectRef PrototypeRef = NoRef;
  // The prototype library (the authoring program's PrototypeLibrary); may be none.
  TAEHset* Library = nullptr;
  // "..." opens the library dialog (TFcustomC) on its library sheet.
  std::function<void()> OpenLibrary;
  // "Edita file..." opens the album (TFalbum) on its files with the file
  // object; none: the button is never offered.
  std::function<void(TAEHoggetto* file)> EditAlbumFile;
  std::unique_ptr<TAEHoggetto> NewObject;

  // --- components --------------------------------------------------------------------------
  QTabWidget* PageControl1 = nullptr;
  QWidget *TSmulti = nullptr, *TSgen = nullptr, *TScustom = nullptr;
  // Media.
  QPushButton* Bname = nullptr;
  QRadioButton *RBaudio = nullptr, *RBvideo = nullptr, *RBpulsanti = nullptr, *RBciclica = nullptr;
  TQoSpinEdit *Eloop = nullptr, *EditX = nullptr, *EditY = nullptr;
  QCheckBox *CInfiniti = nullptr, *CBpercent = nullptr;
  QWidget* PanelSize = nullptr;
  QPushButton *BscegliImg = nullptr, *BNoImg = nullptr;
  QLabel* DisplayImg = nullptr;
  TMyMediaPlayer* MediaPlayer1 = nullptr;
  // Where the preview shows a video's picture: shown only for a video.
  QWidget* PanelMulti = nullptr;
  // Generic: the snippet panel, with its own size fields and main object.
  TWrapperPanel* WrapperPanel1 = nullptr;
  // Custom.
  QLabel* LabelProt = nullptr;
  TAEHorderedTree* AEHorderedTree1 = nullptr;
  QPushButton* BProt = nullptr;
  QWidget* PDimensioni = nullptr;
  TQoSpinEdit *EDimX = nullptr, *EDimY = nullptr;
  QCheckBox *CBpercentCus = nullptr, *CBante = nullptr;
  TQoPropList* QoPropList1 = nullptr;
  QLabel* AImageDisplay1 = nullptr;
  TInsiemeCornici* AEHframeSet1 = nullptr;
  QPushButton* BEditaFile = nullptr;
  QPushButton *BOk = nullptr, *BAnnulla = nullptr;

  // --- handlers ----------------------------------------------------------------------------
  void FormShow();
  void FormClose();
  void BOkClick();
  void BAnnullaClick();
  void BnameClick();
  void BScegliImgClick();
  void BNoImgClick();
  void RGtipoClick();
  void AEHorderedTree1Click();
  void BProtClick();
  void QoPropList1Edit(TProp& prop);
  void QoPropList1ShowObj(TProp& prop);
  void QoPropList1GetName(const std::string& value, std::string& text);
  void BEditaFileClick();

  // What the dialog holds.
  TAEHoggetto* MediaFile() const { return mediaFile_; }
  TAEHoggetto* AlternativeImage() const { return altImage_.get(); }
  TAEHoggetto* ChosenPrototype() const { return prototype_; }
  // The file object "Edita file..." opens (none when the button is hidden).
  TAEHoggetto* PreviewedFile() const { return previewedFile_; }
  // Where the preview copy of the media file went (empty: none).
  QString PreviewCopy() const { return previewCopy_; }
  // Chooses a media file object as the file chooser would (its name decides).
  void TakeMediaFile(TAEHoggetto* file);
  // Chooses a prototype (of the library or of the open document).
  void ChoosePrototype(TAEHoggetto* prototype);
  // The find window of the generic sheet's snippet (its search button, F3, F4).
  SnippetSearchWindow& GenericSearch() { return *genericSearch_; }

 protected:
  void done(int result) override;
  // On the generic sheet the keys go to its find window while it exists.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void loadPreview();
  void dropPreview();
  void showMediaName();
  void showAltImage();
  void showOnlySheet(QWidget* sheet);
  void hideObjectPreviews();
  // The library's prototypes read into the tree, the library's node open.
  void reloadPrototypes();
  void dropBrowsedFile();
  TAEHset* document() const { return host_.Document; }

  PropertyDialogHost host_;
  TAEHoggetto* mediaFile_ = nullptr;
  // A file the chooser took into the album from disk for this dialog: it
  // goes again unless OK places it.
  ObjectRef browsedFile_ = NoRef;
  PendingObject altImage_;
  TAEHoggetto* prototype_ = nullptr;
  TAEHoggetto* previewedFile_ = nullptr;
  QString previewCopy_;
  // The preview's video display, made in PanelMulti by the first video.
  QWidget* previewDisplay_ = nullptr;
  bool closed_ = false;
  std::unique_ptr<SnippetSearchWindow> genericSearch_;
};

// The media type by the file's extension: true for the audio ones (".wav",
// ".mid", ".mp3", ".wma", ".au", ".mpa", in any case).
bool IsAudioFileName(const QString& name);
// The name of the preview copy of a media file: "_tmp_" and the last
// component of the name the document gives (never a path).
QString PreviewCopyName(const QString& documentName);
