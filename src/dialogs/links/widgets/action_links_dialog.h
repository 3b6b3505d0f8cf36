#pragma once
// TFLinkSpec ("Collegamenti speciali:"): makes a special link (kind 10) on
// the editor's selection or clickable zone, or edits one. Each tab is a
// subtype (and, for subtype 1, a target mode): an anchor of the same page, a
// normal jump, a separate window or pop-up with its window features, another
// frame or named window, closing a window, the "Varie" commands, a cart item,
// a plug-in link, an automatic import. OK writes the record and the first
// stream; an error while doing so is reported and the dialog does not
// confirm.

#include "dialogs/links/widgets/link_dialogs.h"
#include "document/link_kinds.h"
#include "platform/code_page.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TDatiFinPanel;
class TQoSpinEdit;
class TWrapperPanel;

// A captioned group of radio buttons read and set by item index.
class TRadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);
  // -1 when none is selected.
  int ItemIndex() const;
  void SetItemIndex(int index);
  // None selected.
  void ClearSelection();
  void AddItem(const QString& item);
  // Enables or disables one item.
  void SetItemEnabled(int index, bool enabled);
  // Lays the items out in that many columns, filled down one column after
  // the other.
  void SetColumns(int columns);

 private:
  QButtonGroup* group_;
};

// A box whose list is filled when it drops down.
class FilledOnDropDown : public QComboBox {
 public:
  FilledOnDropDown(QWidget* parent, std::function<void()> fill) : QComboBox(parent), fill_(std::move(fill)) {}

 protected:
  void showPopup() override {
    if (fill_) fill_();
    QComboBox::showPopup();
  }

 private:
  std::function<void()> fill_;
};

// The names of the windows the document's links open with their window
// features (a separate window, a pop-up, a mouse-over pop-up), sorted, each
// once: those of its special links, of the links made on the page being
// edited (its own until the page is stored), and of the links its window
// launchers name.
QStringList SeparateWindowNames(TAEHset& document, const TAEHtesto* pageShown);

class TFLinkSpec : public QDialog {
  Q_OBJECT
 public:
  explicit TFLinkSpec(LinkDialogHost host, QWidget* parent = nullptr);
  ~TFLinkSpec() override;

  // --- inputs ---------------------------------------------------------------------------------
  SpecialLinkDialogMode Mode = SpecialLinkDialogMode::New;
  // The link edited (EditsLink); borrowed.
  TAEHoggetto* Link = nullptr;
  std::function<bool(TAEHoggetto& link, std::unique_ptr<TAEHoggetto>& owned)> OnApplyLink;
  std::function<void()> ReleaseLinkButton;
  // How the link-target chooser and the window-name question are asked;
  // by default the chooser and an input box. Tests answer them.
  std::function<LinkTargetChoice(const LinkTargetRequest&)> RunChooser;
  std::function<bool(QString& name)> AskWindowName;

  // --- results --------------------------------------------------------------------------------
  // The new link made by OK when none was given, unless ApplyLink took it.
  std::unique_ptr<TAEHoggetto> NewLink;
  QStringList Errors;
  TAEHoggetto* EditedLink() const { return Link ? Link : made_; }

  // --- components -----------------------------------------------------------------------------
  // The outer tabs: the link's kind (PageControl1) and its HTML parameters.
  QTabWidget* PageControl2 = nullptr;
  QWidget* TShtml = nullptr;
  TWrapperPanel* WrapperPanel1 = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QWidget *TSancora = nullptr, *TSnormal = nullptr, *TSfinestra = nullptr, *TScornice = nullptr,
          *TSchiudiFinestra = nullptr, *TSvarie = nullptr, *TSCarrello = nullptr, *TSplugin = nullptr,
          *TSht = nullptr;
  QLabel* LabelAncora = nullptr;
  TQoSpinEdit* Eancora = nullptr;
  // "Definisci a video...": an edited link's anchor picked in the page
  // shown; a new link's is picked on OK, as its hint says.
  QPushButton* BDefAncora = nullptr;
  QLabel* LabelAncoraHint = nullptr;
  TRadioGroup* RGnormal = nullptr;
  TRadioGroup* RGpopup = nullptr;
  TDatiFinPanel* DatiFinPanel1 = nullptr;
  QLineEdit* EditNome = nullptr;
  // The window to close: typed, or chosen from the names of the document's
  // windows, listed when the box first drops down.
  QComboBox* Echiudif = nullptr;
  QCheckBox* CBchiudi = nullptr;
  TRadioGroup* RGvarie = nullptr;
  QLineEdit* Eframeprint = nullptr;
  QLineEdit *Eproductcode = nullptr, *Eprice = nullptr, *Ecurrency = nullptr, *Edescription = nullptr;
  QLineEdit* EpluginID = nullptr;
  QPlainTextEdit *EmemoPluginLT = nullptr, *EmemoPluginHead = nullptr;
  QLineEdit* EautoImport = nullptr;
  // The destination: how the target appears, and the page chosen.
  QWidget* PanelDest = nullptr;
  TRadioGroup* RGappare = nullptr;
  QPushButton* BscegliPag = nullptr;
  QLabel* LabelPag = nullptr;
  // A new link's page is chosen on OK.
  QLabel* LabelPagHint = nullptr;
  QPushButton *BOk = nullptr, *BAnnulla = nullptr;

  // --- handlers -------------------------------------------------------------------------------
  void FormShow();
  void PageControl1Change();
  void RGnormalClick();
  void BOkClick();
  void BAnnullaClick();
  void BscegliPagClick();
  // The anchor of the page shown, picked in its preview: the link then
  // leads to that anchor of the page that holds it.
  void BDefAncoraClick();
  void EchiudifDropDown();
  // Entering the frame to print chooses "stampa frame:".
  void EframeprintEnter();
  // The product code shows red while it holds characters other than letters,
  // digits and "_" (or starts with a digit).
  void EproductcodeChange();
  // The link goes on the editor's selection or zone with the chosen target.
  void ApplyLink(TAEHoggetto* chosen);
  // Flashes an edit red twice.
  void BlinkEdit(QWidget* edit);

  // The first stream of a plug-in link, and the reading of one.
  static QByteArray PluginStream(const QString& id, const QString& linkText, const QString& head,
                                 int codePage = platform::DefaultCodePage);
  static void ReadPluginStream(const QByteArray& stream, QString& id, QString& linkText, QString& head,
                               int codePage = platform::DefaultCodePage);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The constructor's parts, sheet by sheet.
  void buildHtmlTab();
  void buildTargetTabs();
  void buildActionTabs();
  QWidget* buildDestination();
  QHBoxLayout* buildButtons();
  bool onTab(QWidget* tab) const;
  bool validateNames();
  // The page button and "Definisci a video...".
  void chooseDestination(bool anchorOnScreen);
  // Writes the record and the first stream; throws on failure.
  void commit();
  void loadLink();
  std::optional<TargetMode> targetModeOfTab() const;
  std::string toDocument(const QString& text) const;
  QString fromDocument(const std::string& bytes) const;
  TAEHtesto* pageShown() const;
  // The reference a link keeps to the chosen object (local to the page shown).
  std::int32_t targetRefOf(TAEHoggetto* chosen);
  // The applied link goes on the editor's selection (OnApplyLink).
  void handOver(TAEHoggetto& link, TAEHoggetto* chosen);

  LinkDialogHost host_;
  // The target and anchor the page button chose, kept until OK.
  std::optional<std::int32_t> chosenTarget_, chosenAnchor_;
  TAEHoggetto* made_ = nullptr;
  bool pageHasAnchors_ = false;
  // The author answered Yes to the question about special characters.
  bool namesConfirmed_ = false;
};
