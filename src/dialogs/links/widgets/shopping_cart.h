#pragma once
// TFCart ("Carrello della spesa - shopping cart"): the program's one shopping
// cart, a non-modal window that add-to-cart links fill. It lists the articles
// with quantities, unit prices and totals, collects the buyer's data and the
// custom fields the hypertext declares, and sends the order by e-mail or
// HTTP POST (through the mail and web senders, without waiting for them) or
// prints it.
//
// There is one cart per running program (CartWindow()); AddToCart creates it
// on the first article. Closing the cart empties it: its close handler hands
// the window to the main window (CartHost::RequestDestroy, which posts
// ACM_DESTROY) and the main window frees it once the close is over
// (FreeCartWindow), never inside the cart's own handlers.

#include "document/cart_order.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QWidget;
class TAEHoggetto;
class TFCart;
class TPageSetupDialog;
class TQoSingleTimer;

// What the cart needs of the main window.
struct CartHost {
  // The main window is maximised: the cart then stays on top of it.
  std::function<bool()> MainWindowMaximized;
  // Posts ACM_DESTROY with the window; the main window frees it afterwards.
  std::function<void(TFCart* window)> RequestDestroy;
  // The e-mail settings dialog; true when the author confirmed it.
  std::function<bool()> AskEmailSettings;
  // The main window's page set-up (printer profile, margins, the printer)
  // and its printer set-up dialog.
  TPageSetupDialog* PageSetup = nullptr;
  std::function<void()> PrinterSetup;
};

// The host every cart uses; the main window fills it.
CartHost& CartServices();
// The host filled for a main window (the program's or the reader's): the
// cart stays on top of it while it is maximised, the e-mail settings and
// the printer set-up are its own, and a closed cart goes through
// requestDestroy.
void ServeCartFrom(QWidget* main, TPageSetupDialog* pageSetup, std::function<void()> printerSetup,
                   std::function<void(TFCart* window)> requestDestroy);
// The main window goes: its cart goes with it without asking (a question
// would keep the program from ending), and the host names no window.
void ReleaseProgramCart();

// One row of the cart: the data of an article and the seven controls it
// places on the rows panel.
class TCartElem : public QObject {
  Q_OBJECT
 public:
  TCartElem(TFCart& cart, QWidget* panel, int number);
  ~TCartElem() override;

  int Number() const { return number_; }
  QString Code;
  QString Description;
  QString Currency;
  double UnitPrice = 0;

  // The quantity edit as a whole number (1 when it holds none), written back
  // normalised.
  int GetQuantity();
  // Adds to the quantity typed.
  void AddQuantity(int count);
  // Moves the row: every control moves by the change of the top.
  void SetBounds(int left, int top, int width, int height);
  int Top() const { return top_; }
  // The row number, code, description and the two amounts shown again.
  void Refresh();
  void SetColor(std::uint32_t color);

  QFrame* Shape = nullptr;
  QLineEdit* Equant = nullptr;
  QLabel *Lnum = nullptr, *Lunit = nullptr, *Lcode = nullptr, *Ldesc = nullptr, *Ltot = nullptr;

 private:
  int number_;
  int top_ = 0;
};

class TFCart : public QDialog {
  Q_OBJECT
 public:
  explicit TFCart(QWidget* parent = nullptr);
  ~TFCart() override;

  // Adds one article (a link object with its data), or only refreshes the
  // totals without one. Throws when the article's data is no article.
  void AddItem(TAEHoggetto* article);
  void UpdateTotals();
  // The order as the window holds it (quantities normalised).
  CartOrder Order();
  // Sending ("Invia") and printing ("Stampa").
  void BSendClick();
  void BPrintClick();
  // Closing: asks first; only Yes empties and closes the cart.
  void BresetClick() { close(); }

  int RowCount() const { return static_cast<int>(rows_.size()); }
  TCartElem* Row(int index) const { return rows_[static_cast<size_t>(index)].second; }
  int CustomFieldCount() const { return static_cast<int>(custom_.size()); }
  QLineEdit* CustomField(int index) const { return custom_[static_cast<size_t>(index)].second; }
  int RowHeight() const { return rowHeight_; }
  std::uint32_t EvenRowColor() const { return colorEven_; }
  std::uint32_t OddRowColor() const { return colorOdd_; }
  bool Closed() const { return closed_; }
  // The width the window takes when created: the rows' right edge and room.
  int DesignWidth() const;
  // The window brought to the front 600 ms after an addition.
  TQoSingleTimer* FrontTimer() const { return frontTimer_; }
  // The print job's title.
  static constexpr char PrintTitle[] = "Quillory - cart.";

  QScrollArea* ScrollBox1 = nullptr;
  QWidget *PanelTop = nullptr, *PanelMiddle = nullptr, *PanelBottomT = nullptr, *PanelBottomM = nullptr,
          *PanelBottom = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label5 = nullptr, *Label6 = nullptr,
         *Label8 = nullptr, *Label9 = nullptr;
  QLabel *Label17 = nullptr, *LabelTot = nullptr;
  QLabel *Label7 = nullptr, *Label10 = nullptr, *Label11 = nullptr, *Label12 = nullptr, *Label13 = nullptr;
  QLineEdit *Ename = nullptr, *Eaddress = nullptr, *Email = nullptr, *Ephone = nullptr, *Eremarks = nullptr;
  QPushButton* Brefresh = nullptr;
  QLabel *Lremark = nullptr, *Lsend = nullptr, *Label14 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton *BSend = nullptr, *BPrint = nullptr, *Breset = nullptr;
  // The hidden templates of the row controls and of the custom fields.
  QFrame* Shape1 = nullptr;
  QLineEdit* Equant = nullptr;
  QLabel *Lnum = nullptr, *Lunit = nullptr, *Lcode = nullptr, *Ldesc = nullptr, *Ltot = nullptr;
  QLabel* LcustomTemplate = nullptr;
  QLineEdit* EcustomTemplate = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override { close(); }

 private:
  void FormClose();
  void readSettings(TAEHoggetto* article);
  void layoutPanels();
  void freeRows();
  // After a dialog of the main window's that Invia or Stampa opened: closing
  // it brings the main window up, over the cart the buyer was using.
  void comeBackToFront();

  std::vector<std::pair<QString, TCartElem*>> rows_;   // lower-cased code, row
  std::vector<std::pair<QString, QLineEdit*>> custom_;  // field name, its edit
  std::vector<QLabel*> customLabels_;
  TCartElem* lastRow_ = nullptr;
  int rowHeight_ = 38;
  int customHeight_ = 28;
  QString recipient_, fax_, remark_, documentFile_;
  int codePage_ = 1252;
  std::uint32_t colorEven_ = CartEvenRowColor, colorOdd_ = CartOddRowColor;
  bool closed_ = false;
  bool destroyPosted_ = false;
  bool sendHidden_ = false;
  TQoSingleTimer* frontTimer_ = nullptr;
};

// The cart window of this program; nullptr when there is none.
TFCart* CartWindow();
// The link runtime's entry: adds the article (a link object) to the cart,
// creating the cart when there is none; without an article only shows it.
// Errors of the article reach the caller.
void AddToCart(TAEHoggetto* article);
// Frees the cart window (ACM_DESTROY, the main window's close) when it is
// the program's cart; true when it was.
bool FreeCartWindow(QObject* window);
