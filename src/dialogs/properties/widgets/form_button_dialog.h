#pragma once
// TFbottoni ("Pulsanti di modulo"): makes and edits a form button
// (bottoneCGI): a submit or reset input of an HTML form, optionally shown as
// a picture, optionally changing to another page instead of sending the
// form, with extra HTML parameters for its tag.
//
// Given a button it edits it in place (its view records an undo step at OK);
// given none it makes a new, unregistered button at OK (Made) for the caller
// to insert. Cancel changes nothing: a picture the dialog had made and not
// registered is freed with it.

#include "dialogs/properties/widgets/property_kit.h"

#include <QString>
#include <QStringList>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class TAEHoggetto;
class TAEHtesto;
class TInsiemeCornici;
class TQoSpinEdit;
class TRadioGroup;
class TWrapperPanel;

// The picture's sizes as the button keeps them: its own size when it was
// chosen, the size shown, and whether the size is edited as a percentage.
struct ButtonImageSizes {
  int OwnWidth = 0, OwnHeight = 0;
  int ShownWidth = 0, ShownHeight = 0;
  bool Percent = false;
};

// Pixels of a dimension as a percentage of the picture's own size, and back
// (integer arithmetic, as the record keeps them). A picture whose own size
// is 0 has no base for a percentage: it reads as 100 %, and any percentage
// of it is 0 pixels.
int PixelsToPercent(int pixels, int own);
int PercentToPixels(int percent, int own);

// The parameters a text-to-graphic plug-in is started with for a button's
// picture: the plug-in's own parameters, " /Icaption=", the caption in
// double quotes (its double quotes doubled) and the font tail, which begins
// with the quote that closes the caption.
QString ButtonPluginParameters(const QString& parameters, const QString& caption, const QString& tail);
// The tail the dialog uses on its own: Arial 10, black on white, neither
// bold nor italic, and a final blank.
extern const char* const DefaultButtonPluginTail;

class TFbottoni : public PropertyForm {
  Q_OBJECT
 public:
  explicit TFbottoni(PropertyDialogHost host, QWidget* parent = nullptr);
  ~TFbottoni() override;

  // --- inputs and results ------------------------------------------------------------------
  // The button edited; none to make one (Button then points at Made after OK).
  TAEHoggetto* Button = nullptr;
  std::unique_ptr<TAEHoggetto> Made;
  // The caption of a new button (the text selected where it goes).
  QString DefaultCaption;
  // The tail of the text plug-ins' parameters (DefaultButtonPluginTail, or
  // one made from the selection's font by the insertion command).
  QString PluginTail = QString::fromLatin1(DefaultButtonPluginTail);
  // The text plug-ins, two lines each: program, parameters.
  QStringList TextPlugins;

  // --- dialog state -------------------------------------------------------------------------
  TAEHoggetto* TargetPage = nullptr;
  PendingObject ButtonImage;
  ButtonImageSizes ImageSizes;
  // The page instance the button lives in (the main editor's, when known).
  TAEHtesto* PageInstance = nullptr;

  // --- components (objectName as the member) ----------------------------------------------
  QTabWidget* PageControl1 = nullptr;
  QWidget *TabSheet1 = nullptr, *TSavanzate = nullptr, *TShtml = nullptr;
  TRadioGroup *RGtipo = nullptr, *RGesteso = nullptr;
  QLineEdit *Ecaption = nullptr, *Ename = nullptr;
  QPushButton *BScegliImg = nullptr, *BNoImg = nullptr, *BPluginText = nullptr;
  TQoSpinEdit *EditX = nullptr, *EditY = nullptr;
  QCheckBox* CBpercent = nullptr;
  QLabel *DisplayImg = nullptr, *Label4 = nullptr;
  QPushButton *BscegliPag = nullptr, *SpeedButton1 = nullptr;
  TInsiemeCornici* InsiemeCornici1 = nullptr;
  TWrapperPanel* WrapperPanel1 = nullptr;
  QPushButton *BOk = nullptr, *BAnnulla = nullptr;

  // --- handlers -------------------------------------------------------------------------------
  void FormShow();
  void BOkClick();
  void BAnnullaClick();
  void BScegliImgClick();
  void BNoImgClick();
  void BscegliPagClick();
  void RGestesoClick();
  void EnameChange();
  void CBpercentClick();
  void SpeedButton1Click();
  void PageControl1Change();
  void InsiemeCornici1DoLink(TAEHoggetto* target);
  // The text plug-in of the menu item's Tag draws the button's picture.
  void RunImagePlugin(int tag);
  // The text-plug-in menu of the main window, lent to BPluginText while the
  // dialog lives (none: the button is disabled).
  void SetPluginMenu(QMenu* menu);

  // A picture becomes the button's, at its own size, percent off.
  void TakeImage(TAEHoggetto* registered);
  void TakeImage(std::unique_ptr<TAEHoggetto> fresh);
  void ShowImage();
  void ShowSizes(const ButtonImageSizes& sizes);
  ButtonImageSizes GetSizes();
  // A reference from 0 to 16777215 shows in the preview; anything else hides it.
  void ShowPage(int reference);
  // The reference under which the page instance holds the target (its
  // document reference without an instance); -1 without a target.
  int TargetReference() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void sizesFromImage();
  void setPageTarget(TAEHoggetto* page);
  bool changesPage() const;
  PropertyDialogHost host_;
  bool shownOnce_ = false;
  QPointer<QMenu> pluginMenu_;
};

// Runs the dialog on a button (none: a new one, captioned defaultCaption).
// Returns the dialog's result; a new button is handed back in made. prepare
// sees the dialog before it shows (the main window lends its plug-ins).
int EditFormButton(PropertyDialogHost host, TAEHoggetto* button, const QString& defaultCaption,
                   const QString& pluginTail, std::unique_ptr<TAEHoggetto>& made, QWidget* parent,
                   const std::function<void(TFbottoni&)>& run = {},
                   const std::function<void(TFbottoni&)>& prepare = {});
