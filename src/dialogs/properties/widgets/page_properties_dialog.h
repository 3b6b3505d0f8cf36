#pragma once
// TFpropTesto ("Proprietà pagina"): the properties of the page shown in the
// current text box of the main editor: title, colours and background,
// browse sequence, header and footer pages, the raw HTML of its HEAD, the
// slide show's page change, and, for a page in a sub-frame, the frame. It
// writes into the page instance's record (the editor commits it later) and
// the frame's record, and repaints the view at once; it records no undo step.
//
// Four read-only previews show pages of the open document: the header and
// the footer, the slide show's next page and the page of the frame. They
// never store a page or record an undo step, and let go of the document on
// every way the dialog closes.

#include "dialogs/properties/widgets/property_kit.h"

#include <memory>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTimer;
class TAEHFrame;
class TInsiemeCornici;
class TQoSpinEdit;
class TWrapperPanel;
class SnippetSearchWindow;

class TFpropTesto : public PropertyForm {
  Q_OBJECT
 public:
  // The sheet shown first, by the Tag of the menu item or button.
  enum Sheet { SheetHead = 0, SheetFrame = 1, SheetText = 2, SheetHeaderFooter = 3, SheetSlides = 4 };

  explicit TFpropTesto(PropertyDialogHost host, QWidget* parent = nullptr);
  ~TFpropTesto() override;

  // --- inputs, set before showing --------------------------------------------------------------
  TAEHtesto* Page = nullptr;
  QPointer<TAEHFrame> Frame;
  int FirstSheet = SheetText;

  // --- components ------------------------------------------------------------------------------
  QTabWidget* PageControl1;
  QWidget *TSprop, *TShead, *TSaltro, *TSjavaScript, *TScornici;
  QLineEdit* EditTit;
  QLabel* LabelTit;
  TQoSpinEdit *EbrowseSeq, *EseqNum;
  QCheckBox *CBuseBrowseSeq, *CBnosing;
  QLineEdit *EhypVer, *EhtmRedir;
  TColorShape *ShText, *SHlinkNorm, *ShLinkFoll, *SColSfondo;
  QPushButton *Btext, *BlinkNorm, *BlinkFoll, *BfromHyp, *BcoloreSfondo, *FromHypSf, *BVisImmagine;
  QCheckBox *CBsfondo, *CBfixed, *CBnotile;
  QLabel* DisplaySf;
  TRadioGroup *RGhead, *RGfoot;
  QPushButton *Bhead, *Bfoot;
  TInsiemeCornici *ICheader, *ICfooter;
  QPushButton *SpeedButton2, *SpeedButton4;
  QCheckBox* CBchangepage;
  TQoSpinEdit* Ecambia;
  QPushButton* BscegliPagC;
  QLabel* Label8;
  TInsiemeCornici* icCambia;
  QPushButton* BindietroC;
  TWrapperPanel* WrapperPanel1;
  QLineEdit* EditTitCor;
  QCheckBox *CBborder, *CBscroll, *CBsize;
  TRadioGroup *RGdim, *RGnuova;
  TQoSpinEdit *EditPerc, *EditSpaz;
  QListWidget* AEHListViewPag;
  QLineEdit* Edit1;
  QPushButton* BCerca;
  TInsiemeCornici* icPropCornice;
  QPushButton* SpeedButton1;
  // Selects the frame's page in the list once more when the sheet has settled.
  QTimer* TimerPag;
  QPushButton *BOk, *BAnnulla;

  // --- handlers --------------------------------------------------------------------------------
  void FormShow();
  void BOkClick();
  void BAnnullaClick() { reject(); }
  void PageControl1Change();
  void BVisImmagineClick();
  void DisplaySfDblClick() { BVisImmagineClick(); }
  void BcoloreSfondoClick() { PickShapeColor(host_, SColSfondo, this); }
  void BtextClick() { PickShapeColor(host_, ShText, this); }
  void BlinkNormClick() { PickShapeColor(host_, SHlinkNorm, this); }
  void BlinkFollClick() { PickShapeColor(host_, ShLinkFoll, this); }
  void BfromHypClick();
  void FromHypSfClick();
  void CBsfondoClick();
  void EditTitChange();
  void EhtmRedirChange();
  void RGdimClick();
  void RGnuovaClick();
  void AEHListViewPagClick();
  void BCercaClick();
  void RGheadClick(bool footer);
  void BheadClick() { chooseHeaderFooter(false); }
  void BfootClick() { chooseHeaderFooter(true); }
  void CBchangepageClick();
  void BscegliPagCClick();
  // A link followed inside a preview: a page becomes the header, the footer,
  // the slide show's next page, or the frame's page.
  void ICheaderDoLink(TAEHoggetto* target) { previewLinkToHeaderFooter(false, target); }
  void ICfooterDoLink(TAEHoggetto* target) { previewLinkToHeaderFooter(true, target); }
  void icCambiaDoLink(TAEHoggetto* target);
  void icPropCorniceDoLink(TAEHoggetto* target);
  // Back in a preview's history.
  void SpeedButton1Click();
  void TimerPagTimer();
  void SpeedButton2Click();
  void SpeedButton4Click();
  void BindietroCClick();

  // What the dialog holds, for the tests.
  TAEHoggetto* HeaderObject() const { return header_; }
  TAEHoggetto* FooterObject() const { return footer_; }
  TAEHoggetto* SlideTarget() const { return slideTarget_; }
  TAEHoggetto* BackgroundImage() const { return background_.get(); }
  bool FrameSheetShown() const { return frameSheetShown_; }
  // The find window of the HEAD sheet's snippet (its search button, F3, F4).
  SnippetSearchWindow& HeadSearch() { return *headSearch_; }
  // The header or footer value changed on OK.
  bool HeadFootChanged() const { return headFootChanged_; }
  // The previews, all four, linked to no document: after the dialog closed.
  bool PreviewsReleased() const;

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildTextSheet();
  void buildHeaderSheet();
  void buildSlideSheet();
  void buildFrameSheet();
  void prepareFrameSheet();
  void reloadPageList();
  void selectPageInList(std::int32_t reference);
  void refreshBackground();
  void refreshHeaderFooter();
  void refreshSlide();
  void chooseHeaderFooter(bool footer);
  TAEHoggetto* choosePage(TAEHoggetto* preset);
  QString titleOf(TAEHoggetto* object) const;
  std::int32_t framePageRef() const;
  std::int32_t frameCurrentPageRef() const;
  bool frameSetMainPage(std::int32_t reference) const;
  void showInPreview(TInsiemeCornici* preview, TAEHoggetto* page);
  void showListPageInPreview();
  void previewLinkToHeaderFooter(bool footer, TAEHoggetto* target);
  void releasePreviews();

  PropertyDialogHost host_;
  TAEHset* document_;
  TAEHoggetto* header_ = nullptr;
  TAEHoggetto* footer_ = nullptr;
  TAEHoggetto* slideTarget_ = nullptr;
  PendingObject background_;
  int pageListCount_ = -1;
  std::int32_t openingFrameRef_ = -1;
  bool frameShowedNewPage_ = false;
  bool frameSheetShown_ = false;
  bool frameSheetPrepared_ = false;
  bool slideSheetPrepared_ = false;
  bool okPressed_ = false;
  std::unique_ptr<SnippetSearchWindow> headSearch_;
  bool headFootChanged_ = false;
  bool redirWarned_ = false;
  bool shown_ = false;
};
