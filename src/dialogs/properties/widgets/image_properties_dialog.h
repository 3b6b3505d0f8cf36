#pragma once
// TFPropImm ("Proprietà immagine"): one picture placed in a page, an image
// instance (kind 16) showing an image object (kind 5): its alternative text,
// placement in the line, border, displayed size (pixels or percent of the
// picture's own), low-resolution and mouse-over pictures, the free HTML of
// its IMG tag. It resamples the picture to the displayed size, replaces the
// picture everywhere in the hypertext, and makes the instance of a picture
// being inserted. Image objects not yet in the document stay the dialog's
// until OK registers them.

#include "dialogs/properties/widgets/property_kit.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TQoSpinEdit;
class TWrapperPanel;

// The size record of the dialog: the picture's own size, the displayed size
// in pixels, and whether it was given in percent.
struct ImageSizeRecord {
  int Width = 0, Height = 0;
  int ShownWidth = 0, ShownHeight = 0;
  bool Percent = false;
};

// The largest displayed width or height the instance record holds.
inline constexpr int MaxShownLength = 32767;

// Pixels to percent of the picture's own size and back, with integer
// division. A picture whose size is 0 (or less) has no percent: the value
// passes unchanged instead of dividing by zero.
int PercentOfSize(int pixels, int size);
int PixelsOfPercent(int percent, int size);
// The pixels a percent stands for, given the pixel size it was shown for:
// a percent the integer division took from those pixels gives them back
// whole (30% of 333 shown for 100 pixels stays 100, not 99), so a size
// shown in percent and left alone keeps its pixels.
int PixelsOfPercentFrom(int percent, int size, int knownPixels);

class TFPropImm : public PropertyForm {
  Q_OBJECT
 public:
  explicit TFPropImm(PropertyDialogHost host, QWidget* parent = nullptr);
  ~TFPropImm() override;

  // --- inputs, set before showing --------------------------------------------------------------
  // The instance edited; none makes a new one from the chosen image.
  TAEHoggetto* Instance = nullptr;
  // A picture made from the clipboard (replaces the instance's picture), or
  // the image chosen for a new instance: registered ones are borrowed,
  // unregistered ones handed over.
  void SetClipboardPicture(TAEHoggetto* registered, std::unique_ptr<TAEHoggetto> fresh = {});
  void SetChosenImage(TAEHoggetto* registered, std::unique_ptr<TAEHoggetto> fresh = {});
  bool OpenOnRollover = false;

  // --- output ----------------------------------------------------------------------------------
  // The new instance made by OK when none was given (not registered).
  std::unique_ptr<TAEHoggetto> NewInstance;
  // Set when "Trasparente in tutto l'ipertesto" or "Rimpiazza" changed a
  // picture of the document: those changes are made at once, for every page,
  // and stay whether the dialog ends with Ok or not, so the caller counts them
  // as a change of the hypertext.
  bool PicturesChanged = false;

  // --- components ------------------------------------------------------------------------------
  QTabWidget* PageControl1;
  QWidget *TSprop, *TSrollover, *TShtml, *TSsost;
  QLineEdit* EditAlt;
  TRadioGroup* Rallinea;
  // A floating picture's place on its page, shown instead of Rallinea: left
  // and top, each in pixels or in percent of the page. OK puts the picture
  // in the line, so they show where it stood and take no input.
  QLabel* LpositionAbs;
  TQoSpinEdit *EditLeft, *EditTop;
  QCheckBox *CBpercentL, *CBpercentT;
  TQoSpinEdit *Eborder, *EditX, *EditY;
  QLineEdit *EditXX, *EditYY;
  QCheckBox *CBpercent, *CBstretch, *CBtrans;
  QPushButton* BResample;
  QLabel *DisplayImg, *DisplayLow, *DisplayOver, *DisplayImg1, *DisplayDop, *LOver;
  QPushButton *BlowRes, *BcancLowRes, *Bover, *BcancOver;
  QPushButton *BVisImmagineRimpiazzante, *BRImpiazza;
  TWrapperPanel* WrapperPanel1;
  QPushButton *BOk, *BAnnulla;

  // --- handlers --------------------------------------------------------------------------------
  // False when there is no image object (the form then closes).
  bool FormShow();
  void BOkClick();
  void BAnnullaClick() { reject(); }
  void CBpercentClick();
  void BResampleClick();
  void BLowResClick() { chooseExtra(lowRes_); }
  void BCancLowResClick();
  void BoverClick() { chooseExtra(over_); }
  void BcancOverClick();
  void BVisImmagineRimpiazzanteClick();
  void BRImpiazzaClick();
  // The rollover sheet's "Aggiungi cambio immagine al passaggio cursore"
  // chooses the mouse-over picture as its button does.
  void LOverClick() { BoverClick(); }
  void CBstretchClick() { refreshPreviews(); }

  ImageSizeRecord SizeRecord() const { return size_; }
  TAEHoggetto* ShownImage() const { return image_.get(); }
  TAEHoggetto* LowResImage() const { return lowRes_.get(); }
  TAEHoggetto* OverImage() const { return over_.get(); }
  bool Floating() const { return floating_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fillSizeControls();
  // The size record from the controls, the picture size from the image object.
  void readSizeControls();
  void refreshPreviews();
  void chooseExtra(PendingObject& slot);
  void setBlinking(bool on);

  PropertyDialogHost host_;
  TAEHset* document_;
  PendingObject image_, lowRes_, over_, replacement_, clip_, chosen_;
  ImageSizeRecord size_;
  // The displayed size in pixels that EditX and EditY last showed (as
  // pixels or as percent).
  int knownWidth_ = 0, knownHeight_ = 0;
  bool floating_ = false;
  bool shown_ = false;
  TQoSingleTimer* blinker_ = nullptr;
};
