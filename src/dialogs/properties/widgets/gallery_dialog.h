#pragma once
// TFgallery ("Galleria immagini / album foto"): chooses picture files and the
// album's settings, then runs the picture gallery (converters/picture_gallery.h)
// on the open document. The album starts in the page the main editor shows;
// the settings are kept under the option store's "gallery" subkey.

#include "dialogs/properties/widgets/property_kit.h"

#include <QPoint>
#include <QStringList>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QProgressBar;
class QTabWidget;
class QTreeWidget;
class TQoFileComboBox;
class TQoFileListView;
class TRadioGroup;
struct GallerySettings;

struct GalleryDialogHost {
  PropertyDialogHost Properties;
  // The page the main editor shows (-1 none), and showing a page there
  // (-1: none, which stores the page shown into the document).
  std::function<int()> ShownPage;
  std::function<void(int page)> ShowPage;
  // The hints of the main window's previous and next page buttons.
  QString PreviousCaption = QStringLiteral("Precedente");
  QString NextCaption = QStringLiteral("Seguente");
  // A picture file chosen with the open dialog; empty when cancelled. Unset:
  // the platform's file dialog in the document's folder.
  std::function<QString(QWidget* parent)> BrowsePicture;
};

class TFgallery : public PropertyForm {
  Q_OBJECT
 public:
  explicit TFgallery(GalleryDialogHost host, QWidget* parent = nullptr);
  ~TFgallery() override;

  QTabWidget* PageControl1 = nullptr;
  QWidget *TSpath = nullptr, *TSopzioni = nullptr;
  // "Path".
  QLineEdit* Edir = nullptr;
  QPushButton *BCerca = nullptr, *Bnuovacart = nullptr, *SpeedButton12 = nullptr, *ToolbarButton972 = nullptr;
  TQoFileComboBox* QoFileComboBox1 = nullptr;
  TQoFileListView* QoFileListView1 = nullptr;
  QPushButton *BAggiungiFile = nullptr, *BbrowseImage = nullptr, *BcancFil = nullptr;
  QTreeWidget* FilesScelti = nullptr;
  QLabel* Label2 = nullptr;
  // "Opzioni".
  QLineEdit* Etitle = nullptr;
  TQoSpinEdit *Ethwidth = nullptr, *EperRow = nullptr, *EperPage = nullptr, *Equality = nullptr, *efi2 = nullptr;
  TQoSpinEdit *EsizeX = nullptr, *EsizeY = nullptr;
  QCheckBox *CBresize = nullptr, *CBantialias = nullptr, *CBautosize = nullptr, *CBtextindex = nullptr,
            *CBsfondo = nullptr;
  TQoSpinEdit *Eresize = nullptr, *EqualityL = nullptr, *efi = nullptr;
  TRadioGroup *RGgallerykind2 = nullptr, *Rallinea = nullptr;
  QLineEdit* EpopName = nullptr;
  TColorShape* SColSfondo2 = nullptr;
  QPushButton *BcoloreSfondo = nullptr, *BVisImmagine = nullptr;
  // The foot.
  QLabel* LabelStatus = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton *BOk = nullptr, *BAnnulla = nullptr;

  // The chosen pictures, in list order.
  QStringList ChosenFiles() const;
  // Adds a path unless the list holds it already; the path keeps its case.
  void AddChosen(const QString& path);
  void BAggiungiFileClick();
  void BbrowseImageClick();
  void BcancFilClick();
  void BCercaClick();
  // Files dropped from the desktop: GIF and JPEG files only.
  void DropShellFiles(const QStringList& files);
  // A drop at a point of the dialog: entries dragged from the folder's list
  // (source) are taken by the chosen list only, as "Aggiungi >>" takes the
  // selected ones; files from elsewhere are taken as DropShellFiles takes
  // them. False when the drop takes nothing.
  bool DropPictures(const QObject* source, const QMimeData& data, QPoint at);
  void BVisImmagineClick();
  void BcoloreSfondoClick();
  void BOkClick();
  // "A&nnulla": stops a generation, else closes with 2.
  void BAnnullaClick();

  void LoadSettings();
  void SaveSettings();
  // What the controls say, for the generator.
  GallerySettings Settings() const;
  // The background picture (owned until Crea registers it).
  TAEHoggetto* BackgroundPicture() const { return background_.get(); }
  bool Running() const { return running_; }
  // The flashes of the warning (each 300 ms red, 300 ms normal); tests make
  // them instant.
  int FlashMilliseconds = 300;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void buildPathTab();
  void buildOptionsTab();
  void flashChosenList();
  void generate(const QStringList& files);

  GalleryDialogHost host_;
  PendingObject background_;
  bool running_ = false;
  bool cancel_ = false;
};
