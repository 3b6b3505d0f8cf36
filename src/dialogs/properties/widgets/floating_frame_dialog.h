#pragma once
// TFFloat ("cornice libera"): makes and edits a floating frame, an object
// embedded in page text that shows another page of the hypertext in a box
// of its own (an inline frame when exported): kind inputStat, subtype 18.
//
// The page shown is the one the preview shows when OK is pressed. A frame
// never shows the page that holds it (the page would contain itself without
// end): OK refuses that page. The holding page is the page instance of the
// frame's view, or the page the main window works on for a new frame.

#include "dialogs/properties/widgets/property_kit.h"

#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TAEHoggetto;
class TInsiemeCornici;
class TQoSpinEdit;
class TWrapperPanel;

class TFFloat : public PropertyForm {
  Q_OBJECT
 public:
  explicit TFFloat(PropertyDialogHost host, QWidget* parent = nullptr);
  ~TFFloat() override;

  // --- input and output ------------------------------------------------------------------
  // The frame to edit (kind 20, subtype 18); none for a new frame.
  TAEHoggetto* Oggetto = nullptr;
  // The index of the page that holds the frame; -1 when unknown (no check).
  int HoldingPage = -1;
  // The new frame made by OK (unregistered): the caller inserts it.
  std::unique_ptr<TAEHoggetto> NewObject;

  // --- components --------------------------------------------------------------------------
  QTabWidget* PageControl1 = nullptr;
  QWidget *TSparametri = nullptr, *TShtml = nullptr;
  QLineEdit* Ename = nullptr;
  QCheckBox *CBscroll = nullptr, *CBpercent = nullptr, *CBuseframeset = nullptr;
  TQoSpinEdit *EditMH = nullptr, *EditMW = nullptr, *EditX = nullptr, *EditY = nullptr;
  TColorShape* BBorderCol = nullptr;
  TInsiemeCornici* InsiemeCornici1 = nullptr;
  QPushButton *BscegliPag = nullptr, *SpeedButton1 = nullptr, *BOk = nullptr, *BAnnulla = nullptr;
  TWrapperPanel* WrapperPanel1 = nullptr;

  // --- handlers ----------------------------------------------------------------------------
  void FormShow();
  void BOkClick();
  void BAnnullaClick();
  void BscegliPagClick();
  void InsiemeCornici1DoLink(TAEHoggetto* target);
  void BBorderColMouseDown();
  void CBpercentClick();
  void CBuseframesetClick();
  void SpeedButton1Click();

  // The page the preview shows (-1: none) and the margin colour (0x00BBGGRR).
  int PreviewPage() const { return previewPage_; }
  void ShowPreviewPage(int page);
  std::uint32_t MarginColor() const;
  void SetMarginColor(std::uint32_t color);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  PropertyDialogHost host_;
  int previewPage_ = -1;
};
