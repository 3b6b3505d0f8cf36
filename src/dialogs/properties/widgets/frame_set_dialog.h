#pragma once
// The frame-set properties dialog (TFpropCorn): the frame layout of the page
// shown in the main editor. The layout is drawn in a frames-only view of a
// private empty document (dragging frame borders splits frames), loaded from
// a layout file (*.frm), copied from another page or saved to a file; each
// frame's name, size, scrolling, border, resizability, bar width and page are
// set in the property panel. OK stores the layout as the page's frame map.

#include "dialogs/properties/widgets/property_kit.h"
#include "document/document_access.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class TAEHFrame;
class TAEHListView;
class TInsiemeCornici;
class TQoFileComboBox;
class TQoFileListView;
class FrameSetClock;

class TFpropCorn : public PropertyForm {
  Q_OBJECT
 public:
  explicit TFpropCorn(PropertyDialogHost host, QWidget* parent = nullptr, FrameSetClock* clock = nullptr);
  ~TFpropCorn() override;

  // The folder of the layout files (by default "ModelliCornici" in the
  // program's data folder, made when missing).
  QString ModelFolder;
  // The file to save the layout to; empty when the author cancels. By
  // default the save dialog; tests answer it.
  std::function<QString()> AskSaveFile;

  aeh::DocumentHandle AEHsetMod;
  TAEHFrame* SelectedFrame() const;
  bool Changed = false;

  QTabWidget* PageControl1;
  QWidget* TScornici;
  QWidget* TSmodello;
  QWidget* TScopia;
  // "Gestione avanzata cornici"
  TInsiemeCornici* InsiemeCorniciFrame;
  QPushButton* BSalva;
  QPushButton* BriprisOrig;
  QWidget* PanelPropFr;
  QLineEdit* EnomeCor;
  TRadioGroup* RGdim;
  QSpinBox* EditPerc;
  QCheckBox* CBscroll;
  QCheckBox* CBborder;
  QCheckBox* CBsize;
  QSpinBox* EditSpaz;
  TRadioGroup* RGnuova;
  QWidget* PanelPagine;
  TAEHListView* AEHListViewPag;
  QLineEdit* Edit1;
  QToolButton* SpeedButton1;
  TInsiemeCornici* InsiemeCornici1;
  // "Carica da modello"
  TQoFileComboBox* FolderComboMod;
  TQoFileListView* QoFileListViewMod;
  // The list's views (large icons, small icons, report), the parent folder
  // and the layouts' own folder.
  QToolButton* BzipFi;
  QToolButton* BzipFl;
  QToolButton* BzipFr;
  QToolButton* BgoBack;
  QPushButton* BdirModelli;
  QComboBox* FilterComboBoxMod;
  TInsiemeCornici* InsiemeCorniciMod;
  QPushButton* SpeedButton4;
  // "Copia da altra pagina"
  TAEHListView* AEHListViewPa;
  QLineEdit* EditPa;
  QPushButton* BcercaPa;
  QLabel* LabelCount;
  TInsiemeCornici* Preview;
  QToolButton* BIndietro;
  QPushButton* BCopia1;
  QPushButton* BcopiaAncheInt;
  QPushButton* BOk;
  QPushButton* BAnnulla;

  void FormShow();
  // A frame of the editing view was chosen (nullptr: none).
  void FrameClicked(TAEHFrame* frame);
  void RefreshPanel();
  void ApplyFrameProperties();
  void RGdimClick();
  void EnomeCorChange();
  void RGnuovaClick();
  void AEHListViewPagClick();
  void SetFramePage(int page);
  // The page preview went to a page by a link or by "Indietro".
  void PreviewPageFollowed(int page);
  void BriprisOrigClick();
  void BSalvaClick();
  void TSmodelloShow();
  void ModelFileSelected();
  void SpeedButton4Click();
  void TScopiaShow();
  void AEHListViewPaClick();
  void BCopia1Click();
  void BcopiaAncheIntClick();
  void SearchPages(TAEHListView* list, QLineEdit* edit);
  void BOkClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  TAEHset* document() const { return host_.Document; }
  int mainPage() const;
  // The constructor's builders, one per sheet, called in the order the controls are made.
  void buildFramesSheet(FrameSetClock* clock);
  void buildFramePanel(QHBoxLayout* framesRow, FrameSetClock* clock);
  void buildPagePicker(QVBoxLayout* panel, FrameSetClock* clock);
  void buildModelSheet(FrameSetClock* clock);
  void buildCopySheet(FrameSetClock* clock);
  void linkViews();
  void connectControls();
  // Replaces the editing view's layout by the stream's frames (an empty
  // stream: the page in one frame).
  void loadEditingLayout(const QByteArray& stream, bool dropPageRefs);
  void afterLayoutSource(bool toFirstSheet);
  QByteArray editorLayout() const;
  // The frames of the editing view that show, as loaded from the editor, a
  // new page the editor has not stored yet: each with the id its frame has
  // in the editor.
  void rememberEditorNewPages();
  // Gives those frames, when they still show a new page, the page the editor
  // stored for them when it closed its page (its map holds them by frame id).
  void takeStoredNewPages(const TAEHoggetto& editorMap);

  PropertyDialogHost host_;
  QPointer<TAEHFrame> selected_;
  std::vector<std::pair<QPointer<TAEHFrame>, std::int32_t>> editorNewPages_;
  bool pageListStale_ = true;
  bool copyListLoaded_ = false;
  // The model file the model preview last read (path, size and time), so
  // that the several notices of one choice read it once.
  QString modelRead_;
  bool inPageChoice_ = false;
  bool shown_ = false;
};
