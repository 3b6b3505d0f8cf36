#pragma once
// TFpropTesto ("Proprietà pagina"): the properties of the page shown in the
// current text box of the main editor: title, colours and background,
// browse sequence, header and footer pages, the raw HTML of its HEAD, the
// slide show's page change, and, for a page in a sub-frame, the frame. It
// writes into the page instance's record (the editor commits it later) and
// the frame's record, and repaints the view at once; it records no undo step.

#include "dialogs/properties/widgets/property_kit.h"

#include <memory>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TAEHFrame;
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
  QLabel *ICheader, *ICfooter;
  QCheckBox* CBchangepage;
  TQoSpinEdit* Ecambia;
  QPushButton* BscegliPagC;
  QLabel* Label8;
  TWrapperPanel* WrapperPanel1;
  QLineEdit* EditTitCor;
  QCheckBox *CBborder, *CBscroll, *CBsize;
  TRadioGroup *RGdim, *RGnuova;
  TQoSpinEdit *EditPerc, *EditSpaz;
  QListWidget* AEHListViewPag;
  QLineEdit* Edit1;
  QPushButton* BCerca;
  QPushButton *BOk, *BAnnulla;

  // --- handlers --------------------------------------------------------------------------------
  void FormShow();
  void BOkClick();
  void BAnnullaClick() { reject(); }
  void PageControl1Change();
  void BVisImmagineClick();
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

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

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
  bool frameSetMainPage(std::int32_t reference) const;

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
