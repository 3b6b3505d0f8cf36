/*
 * Keeps one shopping-cart window for the whole program: it gathers the articles clicked in a
 * hypertext, totals them, and mails, posts or prints the order. AddToCart makes or reuses the
 * window, and AddItem then reads the document's settings and makes a row for the article or raises
 * the quantity of an existing one. Sending and printing both start from the snapshot Order() takes
 * of the rows and the buyer's fields. What the cart needs from the main window comes through the
 * CartServices() record, which ServeCartFrom fills and ReleaseProgramCart empties. A confirmed
 * close empties the cart, forgets it as the current one and asks the host to destroy it, so the
 * next article starts a new cart.
 */
#include "dialogs/links/widgets/shopping_cart.h"
#include "dialogs/links/widgets/program_printing.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/form_submission.h"
#include "editor/senders/mail_thread.h"
#include "editor/senders/web_thread.h"
#include "editor/widgets/dialogs/email_settings_dialog.h"
#include "foundation/color_value.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/dialog_placement.h"
#include "foundation/widgets/page_setup_dialog.h"
#include "platform/code_page.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// A guarded pointer: it turns null by itself when the window is deleted elsewhere, so CartWindow()
// gives either a live cart or nullptr.
QPointer<TFCart> theCart;

// The design of the rows: left and width of each column of a row.
constexpr int NumLeft = 4, NumWidth = 26;
// Each column starts a few pixels after the end of the one before: 34 + 48 = 82, and the unit
// price starts at 88. The headings and the row templates use the same constants, so a change here
// moves both together.
constexpr int QuantLeft = 34, QuantWidth = 48;
constexpr int UnitLeft = 88, UnitWidth = 92;
constexpr int CodeLeft = 188, CodeWidth = 96;
constexpr int DescLeft = 290, DescWidth = 230;
constexpr int TotLeft = 526, TotWidth = 100;
constexpr int FieldLabelLeft = 8, FieldLeft = 110, FieldWidth = 360;

QLabel* label(QWidget* parent, const char* name, const QString& text, int left, int top, int width,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, int height = 20) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setGeometry(left, top, width, height);
  l->setAlignment(align);
  return l;
}

QLineEdit* edit(QWidget* parent, const char* name, int left, int top, int width) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setGeometry(left, top, width, 24);
  return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, int left, int top, int width) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(left, top, width, 28);
  return b;
}

// The controls inside a panel are placed by coordinates, not by a layout, so the panel can't work
// out its own height. The caller gives it, and whoever adds controls later must raise it too.
QWidget* panel(QWidget* parent, const char* name, int height) {
  auto* p = new QWidget(parent);
  p->setObjectName(QString::fromLatin1(name));
  p->setFixedHeight(height);
  return p;
}

// A copy of a template control's place (and, for labels, alignment).
void copyPlace(QWidget* control, const QWidget* pattern, int top, int height) {
  // Left and width come from the template and keep the columns aligned; top and height come from
  // the caller, who stacks the copies.
  control->setGeometry(pattern->x(), top, pattern->width(), height);
}

} // namespace

// Made at the first call and shared from then on. Until ServeCartFrom runs, only the email
// settings dialog is there, without a parent window; the other members are empty, so their users
// test them before calling.
CartHost& CartServices() {
  static CartHost host{{}, {}, [] { return ShowEmailSettings(); }, nullptr, {}};
  return host;
}

void ServeCartFrom(QWidget* main, TPageSetupDialog* pageSetup, std::function<void()> printerSetup,
                   std::function<void(TFCart* window)> requestDestroy) {
  CartHost& host = CartServices();
  // The callbacks hold a guarded pointer, since the record can outlive the main window: once that
  // window is gone it counts as not maximized. The page setup dialog is kept as a plain pointer
  // that the cart doesn't own, so ReleaseProgramCart has to run before the dialog is deleted.
  QPointer<QWidget> window = main;
  host.MainWindowMaximized = [window] { return window && window->isMaximized(); };
  host.RequestDestroy = std::move(requestDestroy);
  host.AskEmailSettings = [window] { return ShowEmailSettings(window); };
  host.PageSetup = pageSetup;
  host.PrinterSetup = std::move(printerSetup);
}

void ReleaseProgramCart() {
  // Deleting the cart directly doesn't go through TFCart::closeEvent, so the buyer isn't asked to
  // confirm. With no cart open this deletes nullptr, which does nothing.
  delete CartWindow();
  CartHost& host = CartServices();
  host.MainWindowMaximized = {};
  host.RequestDestroy = {};
  host.PageSetup = nullptr;
  host.PrinterSetup = {};
  host.AskEmailSettings = [] { return ShowEmailSettings(); };
}

// --- a row ------------------------------------------------------------------------------------

TCartElem::TCartElem(TFCart& cart, QWidget* panel, int number) : QObject(&cart), number_(number) {
  // The row is a child of the cart, but its controls are children of the panel. The two are
  // therefore freed by different owners unless the row is deleted first, which freeRows sees to.
  Shape = new QFrame(panel);
  Shape->setAutoFillBackground(true);
  Shape->setFrameShape(QFrame::NoFrame);
  // A new row already stands for one article, so AddItem adds 1 only to a row that was there
  // before.
  Equant = new QLineEdit(QStringLiteral("1"), panel);
  Equant->setObjectName(QStringLiteral("Equant%1").arg(number));
  Lnum = new QLabel(panel);
  Lunit = new QLabel(panel);
  Lcode = new QLabel(panel);
  Ldesc = new QLabel(panel);
  Ltot = new QLabel(panel);
  Ldesc->setWordWrap(true);
  QFont small = cart.font();
  // One point smaller than the cart's font: 10 gives 9. The lower limit matters for a font sized
  // in pixels, whose point size reads as -1, because Qt refuses sizes of zero or less.
  small.setPointSize(std::max(1, small.pointSize() - 1));
  Lcode->setFont(small);
  const struct {
    QWidget* control;
    QWidget* pattern;
  } places[] = {{Shape, cart.Shape1}, {Equant, cart.Equant}, {Lnum, cart.Lnum}, {Lunit, cart.Lunit},
                {Lcode, cart.Lcode},  {Ldesc, cart.Ldesc},   {Ltot, cart.Ltot}};
  // Each control takes the place of its hidden template, which is the place of a row at top 0.
  // SetBounds then moves the row down from there.
  for (const auto& place : places) {
    place.control->setGeometry(place.pattern->geometry());
    if (auto* l = qobject_cast<QLabel*>(place.control))
      l->setAlignment(qobject_cast<QLabel*>(place.pattern)->alignment());
  }
  // The background was made first but must also stay under everything else in the panel, or its
  // fill would hide the texts.
  Shape->lower();
  // Widgets added to a panel that is already on screen stay hidden until they are shown, and the
  // second and later rows are made that way.
  for (QWidget* w : {static_cast<QWidget*>(Shape), static_cast<QWidget*>(Equant), static_cast<QWidget*>(Lnum),
                     static_cast<QWidget*>(Lunit), static_cast<QWidget*>(Lcode), static_cast<QWidget*>(Ldesc),
                     static_cast<QWidget*>(Ltot)})
    w->show();
}

TCartElem::~TCartElem() {
  // The row frees its own controls, so a deleted row leaves nothing behind in the panel. This
  // needs the controls to be still alive: it must run before the panel is destroyed.
  for (QWidget* w : {static_cast<QWidget*>(Shape), static_cast<QWidget*>(Equant), static_cast<QWidget*>(Lnum),
                     static_cast<QWidget*>(Lunit), static_cast<QWidget*>(Lcode), static_cast<QWidget*>(Ldesc),
                     static_cast<QWidget*>(Ltot)}) {
    w->setParent(nullptr);
    delete w;
  }
}

int TCartElem::GetQuantity() {
  // The number read is written back to the field, so the buyer sees the quantity that is counted,
  // even when the text typed was not a usable number.
  const int quantity = CartQuantity(Equant->text());
  Equant->setText(QString::number(quantity));
  return quantity;
}

void TCartElem::AddQuantity(int count) {
  // Past the largest quantity the sum would wrap below nothing, which the
  // cart then reads as 1: the largest quantity stays instead.
  const qint64 sum = static_cast<qint64>(GetQuantity()) + count;
  // With a field at 2147483647, adding 1 makes 2147483648 in 64 bits, and the clamp brings it back
  // to 2147483647. A negative count can lower the quantity to 0 at the least.
  Equant->setText(QString::number(std::clamp<qint64>(sum, 0, std::numeric_limits<int>::max())));
}

void TCartElem::SetBounds(int /*left*/, int top, int /*width*/, int height) {
  // Only top and height are used. The controls move by the difference from the last top, which
  // keeps their offsets inside the row: going from top 0 to 76 takes a quantity field at 7 to 83.
  // Only the background takes the new height.
  const int shift = top - top_;
  top_ = top;
  for (QWidget* w : {static_cast<QWidget*>(Equant), static_cast<QWidget*>(Lnum), static_cast<QWidget*>(Lunit),
                     static_cast<QWidget*>(Lcode), static_cast<QWidget*>(Ldesc), static_cast<QWidget*>(Ltot)})
    w->move(w->x(), w->y() + shift);
  Shape->setGeometry(Shape->x(), top, Shape->width(), height);
}

void TCartElem::Refresh() {
  Lnum->setText(QString::number(number_));
  Lcode->setText(Code);
  Ldesc->setText(Description);
  Lunit->setText(CartAmountLabel(Currency, UnitPrice));
  // The quantity is read without writing it back, unlike in GetQuantity, so a refresh alone leaves
  // the buyer's text as it was typed.
  Ltot->setText(CartAmountLabel(Currency, CartQuantity(Equant->text()) * UnitPrice));
}

void TCartElem::SetColor(std::uint32_t color) {
  // The colour shows because the constructor turned on the automatic background fill of Shape;
  // without it the Window colour of the palette would not be painted.
  QPalette palette = Shape->palette();
  palette.setColor(QPalette::Window, QColorOf(color));
  Shape->setPalette(palette);
}

// --- the window -------------------------------------------------------------------------------

TFCart::TFCart(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FCart"));
  setWindowTitle(QStringLiteral("Carrello della spesa - shopping cart"));
  // Closing must not delete the window: closeEvent and FormClose still work on it, and the
  // deletion is left to the host's RequestDestroy.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setModal(false);
  setFont(QFont(QStringLiteral("Arial"), 10));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  // The columns have fixed places, and without a horizontal bar a part cut off at the right can't
  // be scrolled into view. That is why the window is given DesignWidth().
  ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox1->setWidgetResizable(true);
  outer->addWidget(ScrollBox1);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("ScrollContent"));
  content->setAutoFillBackground(true);
  QPalette white = content->palette();
  white.setColor(QPalette::Window, Qt::white);
  content->setPalette(white);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  PanelTop = panel(content, "PanelTop", 56);
  Label1 = label(PanelTop, "Label1", QStringLiteral("Scontrino"), NumLeft, 4, 300);
  QFont title = Label1->font();
  title.setBold(true);
  title.setPointSize(12);
  Label1->setFont(title);
  Label2 = label(PanelTop, "Label2", QStringLiteral("N."), NumLeft, 32, NumWidth);
  Label3 = label(PanelTop, "Label3", QStringLiteral("Quantità"), QuantLeft, 32, QuantWidth + 6);
  Label5 = label(PanelTop, "Label5", QStringLiteral("Unit."), UnitLeft, 32, UnitWidth, Qt::AlignRight | Qt::AlignVCenter);
  Label6 = label(PanelTop, "Label6", QStringLiteral("Codice"), CodeLeft, 32, CodeWidth);
  Label8 = label(PanelTop, "Label8", QStringLiteral("Descrizione"), DescLeft, 32, DescWidth);
  Label9 = label(PanelTop, "Label9", QStringLiteral("Totale"), TotLeft, 32, TotWidth, Qt::AlignRight | Qt::AlignVCenter);
  for (QLabel* l : {Label2, Label3, Label5, Label6, Label8, Label9}) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }

  PanelMiddle = panel(content, "PanelMiddle", rowHeight_);
  // The hidden templates every row copies.
  Shape1 = new QFrame(PanelMiddle);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setGeometry(0, 0, TotLeft + TotWidth + 8, rowHeight_);
  // The template controls share one middle line at 19 pixels: the field is at 7 with height 24,
  // the labels at 9 with height 20 and the two-line description at 2 with height 34. Changing one
  // height means changing its top as well.
  Equant = edit(PanelMiddle, "Equant", QuantLeft, 7, QuantWidth);
  Lnum = label(PanelMiddle, "Lnum", QString(), NumLeft, 9, NumWidth);
  Lunit = label(PanelMiddle, "Lunit", QString(), UnitLeft, 9, UnitWidth, Qt::AlignRight | Qt::AlignVCenter);
  Lcode = label(PanelMiddle, "Lcode", QString(), CodeLeft, 9, CodeWidth);
  Ldesc = label(PanelMiddle, "Ldesc", QString(), DescLeft, 2, DescWidth, Qt::AlignLeft | Qt::AlignVCenter, 34);
  Ltot = label(PanelMiddle, "Ltot", QString(), TotLeft, 9, TotWidth, Qt::AlignRight | Qt::AlignVCenter);
  for (QWidget* w : {static_cast<QWidget*>(Shape1), static_cast<QWidget*>(Equant), static_cast<QWidget*>(Lnum),
                     static_cast<QWidget*>(Lunit), static_cast<QWidget*>(Lcode), static_cast<QWidget*>(Ldesc),
                     static_cast<QWidget*>(Ltot)})
    w->hide();

  PanelBottomT = panel(content, "PanelBottomT", 210);
  auto* rule = new QFrame(PanelBottomT);
  rule->setFrameShape(QFrame::HLine);
  rule->setGeometry(NumLeft, 2, TotLeft + TotWidth - NumLeft, 2);
  Brefresh = button(PanelBottomT, "Brefresh", QStringLiteral("Aggiorna"), NumLeft, 8, 100);
  Label17 = label(PanelBottomT, "Label17", QStringLiteral("Totale:"), DescLeft, 12, 120);
  LabelTot = label(PanelBottomT, "LabelTot", QString(), TotLeft - 40, 12, TotWidth + 40, Qt::AlignRight | Qt::AlignVCenter);
  for (QLabel* l : {Label17, LabelTot}) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  // Each entry holds the addresses of the two members to fill, so one loop both makes the controls
  // and stores them.
  const struct {
    QLabel** label;
    const char* labelName;
    const char* caption;
    QLineEdit** edit;
    const char* editName;
  } buyer[] = {{&Label7, "Label7", "Nome:", &Ename, "Ename"},
               {&Label10, "Label10", "Indirizzo:", &Eaddress, "Eaddress"},
               {&Label11, "Label11", "Email:", &Email, "Email"},
               {&Label12, "Label12", "Telefono:", &Ephone, "Ephone"},
               {&Label13, "Label13", "Commenti:", &Eremarks, "Eremarks"}};
  // The five fields start at 48, 80, 112, 144 and 176. The last one ends at 200, inside the
  // panel's height of 210; a sixth would need a taller panel.
  int top = 48;
  for (const auto& field : buyer) {
    *field.label = label(PanelBottomT, field.labelName, QString::fromUtf8(field.caption), FieldLabelLeft, top + 2,
                         FieldLeft - FieldLabelLeft - 4);
    *field.edit = edit(PanelBottomT, field.editName, FieldLeft, top, FieldWidth);
    top += 32;
  }

  PanelBottomM = panel(content, "PanelBottomM", customHeight_);
  LcustomTemplate = label(PanelBottomM, "LcustomTemplate", QString(), FieldLabelLeft, 4, FieldLeft - FieldLabelLeft - 4);
  EcustomTemplate = edit(PanelBottomM, "EcustomTemplate", FieldLeft, 2, FieldWidth);
  // The templates only lend their place to the fields readSettings makes, and the panel stays
  // hidden, taking no room in the column, until a document names such fields.
  LcustomTemplate->hide();
  EcustomTemplate->hide();
  PanelBottomM->hide();

  PanelBottom = panel(content, "PanelBottom", 250);
  Lremark = label(PanelBottom, "Lremark", QString(), FieldLabelLeft, 4, TotLeft + TotWidth - FieldLabelLeft);
  Lremark->setWordWrap(true);
  Memo1 = new QPlainTextEdit(PanelBottom);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setGeometry(FieldLabelLeft, 28, TotLeft + TotWidth - FieldLabelLeft, 90);
  Lsend = label(PanelBottom, "Lsend", QString(), FieldLabelLeft, 122, TotLeft + TotWidth - FieldLabelLeft,
                Qt::AlignLeft | Qt::AlignTop, 40);
  Lsend->setWordWrap(true);
  BSend = button(PanelBottom, "BSend", QStringLiteral("Invia"), FieldLabelLeft, 166, 100);
  BPrint = button(PanelBottom, "BPrint", QStringLiteral("Stampa"), FieldLabelLeft + 108, 166, 100);
  Label14 = label(PanelBottom, "Label14",
                  QStringLiteral("Chiudi la finestra o premi \"Azzera\" per svuotare il carrello."), FieldLabelLeft,
                  204, 420);
  Breset = button(PanelBottom, "Breset", QStringLiteral("Azzera"), TotLeft + TotWidth - 100, 200, 100);

  // This order is the order on screen. The stretch after it takes the spare height, so the panels
  // stay together at the top of a tall window.
  for (QWidget* p : {PanelTop, PanelMiddle, PanelBottomT, PanelBottomM, PanelBottom}) column->addWidget(p);
  column->addStretch(1);
  ScrollBox1->setWidget(content);

  connect(Brefresh, &QPushButton::clicked, this, [this] { UpdateTotals(); });
  connect(BSend, &QPushButton::clicked, this, [this] { BSendClick(); });
  connect(BPrint, &QPushButton::clicked, this, [this] { BPrintClick(); });
  connect(Breset, &QPushButton::clicked, this, [this] { BresetClick(); });

  frontTimer_ = Qo100Timer->AddTimer();
  frontTimer_->SetInterval(600);
  // The timer switches itself off first, so each time AddItem starts it the window comes to the
  // front once, after the click on the article is over, and not again and again.
  frontTimer_->SetOnTimer([this](TQoSingleTimer* timer) {
    timer->SetEnabled(false);
    raise();
    activateWindow();
  });
  // A maximized main window would cover the cart as soon as it was clicked. showCart sets this
  // flag afresh for every article, since the main window may have changed in the meantime.
  if (CartServices().MainWindowMaximized && CartServices().MainWindowMaximized())
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
  resize(DesignWidth(), 560);
  RestoreFormPlacement(this, QStringLiteral("FCart"));
}

TFCart::~TFCart() {
  // The timer's handler holds this window's pointer, so the timer has to go before the window
  // does.
  Qo100Timer->RemoveTimer(frontTimer_);
  // The rows can't be left to Qt's deletion of children: the scroll area, made earlier, would take
  // the controls with it first, and the row destructors would then delete them a second time.
  freeRows();
}

// The right edge of the last column, 526 + 100 = 626, plus 44 pixels of room at the side, gives
// 670.
int TFCart::DesignWidth() const { return Ltot->x() + Ltot->width() + 20 + 24; }

void TFCart::freeRows() {
  for (auto& row : rows_) delete row.second;
  rows_.clear();
  // lastRow_ points to one of the rows just deleted. Cleared, it also makes the next row start at
  // top 0.
  lastRow_ = nullptr;
}

void TFCart::readSettings(TAEHoggetto* article) {
  TAEHset* document = article ? article->Document() : nullptr;
  // An article without a document leaves the settings of the previous article in force.
  if (!document) return;
  // The code page is read before the settings, because the lambda below decodes each of them with
  // it. BSendClick encodes a posted order with it too.
  codePage_ = aeh::TextCodePage(*document);
  documentFile_ = QFileInfo(aeh::AEHFileName(*document)).fileName();
  TAEHoggetto* settings = aeh::SettingsObject(*document);
  auto setting = [&](const char* name) {
    // A document without a settings object gives empty texts, which replace those of the document
    // read before.
    return settings ? CartTypedText(platform::toUnicode(settings->GetSetting(name), codePage_)) : QString();
  };
  recipient_ = setting("cartemail");
  fax_ = setting("cartfax");
  // The colours are used when a row is made; rows already in the cart keep theirs.
  colorEven_ = CartColorSetting(setting("cartcolp"), CartEvenRowColor);
  colorOdd_ = CartColorSetting(setting("cartcold"), CartOddRowColor);
  remark_ = setting("cartRemark");
  // The extra fields are made once, from the first document that names some. Later articles leave
  // them alone, so what the buyer typed there isn't lost.
  if (custom_.empty()) {
    QStringList names = setting("cartCustom").split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // One name per line, empty lines dropped: "Size", an empty line and "Colour" give two fields,
    // placed one customHeight_ apart.
    names.removeAll(QString());
    for (int i = 0; i < names.size(); ++i) {
      auto* name = new QLabel(names[i], PanelBottomM);
      copyPlace(name, LcustomTemplate, LcustomTemplate->y() + i * customHeight_, LcustomTemplate->height());
      name->setObjectName(QStringLiteral("Lcustom%1").arg(i));
      auto* field = new QLineEdit(PanelBottomM);
      copyPlace(field, EcustomTemplate, EcustomTemplate->y() + i * customHeight_, EcustomTemplate->height());
      field->setObjectName(QStringLiteral("Ecustom%1").arg(i));
      name->show();
      field->show();
      customLabels_.push_back(name);
      custom_.emplace_back(names[i], field);
    }
    if (!custom_.empty()) {
      PanelBottomM->setFixedHeight(static_cast<int>(custom_.size()) * customHeight_);
      PanelBottomM->show();
    }
  }
}

void TFCart::AddItem(TAEHoggetto* article) {
  // Without an article the cart is only recalculated and brought to the front.
  if (!article) {
    UpdateTotals();
    frontTimer_->Reload();
    frontTimer_->SetEnabled(true);
    return;
  }
  // The article is read first: an article that is none changes nothing.
  const CartArticle item = ReadCartArticle(article->ContentBytes(), article->Document() ? aeh::CodePage(*article->Document()) : 1252);
  // This comes before the texts, the button and the row colours below, which use the recipient,
  // fax number, remark and colours it reads.
  readSettings(article);
  Lsend->setText(fax_.isEmpty()
                     ? QStringLiteral("Premi Invia per spedire i dati via Internet ")
                     : QStringLiteral("Premi Invia per spedire i dati via Internet (o stampa il modulo e invialo al "
                                      "numero fax: ") + fax_ + QStringLiteral(")"));
  Lremark->setText(remark_);
  const bool canSend = CartRecipientOf(recipient_).Way != CartRecipient::None;
  BSend->setEnabled(canSend);
  BSend->setVisible(canSend);
  Lsend->setEnabled(canSend);
  Lsend->setVisible(canSend);
  // Without sending the memo takes the hint's room; the room is given back
  // when the document names a recipient again, or the hint is drawn over the
  // memo.
  if (!canSend && !sendHidden_) {
    // The flag makes the memo change size only when the state changes. The first article without a
    // recipient takes it from 90 to 130 pixels, further ones leave it at 130, and a recipient
    // brings it back to 90.
    sendHidden_ = true;
    Memo1->resize(Memo1->width(), Memo1->height() + Lsend->height());
  } else if (canSend && sendHidden_) {
    sendHidden_ = false;
    Memo1->resize(Memo1->width(), Memo1->height() - Lsend->height());
  }

  // Codes are compared without regard to case: "ab1" and "AB1" share a row.
  const QString key = item.Code.toLower();
  TCartElem* row = nullptr;
  for (const auto& entry : rows_)
    if (entry.first == key) row = entry.second;
  if (row) {
    row->AddQuantity(1);
  } else {
    // Rows are removed only all together, in freeRows, so the count plus one is always a free
    // number. It also picks the colour: rows 1, 3, 5 take the odd one.
    const int number = static_cast<int>(rows_.size()) + 1;
    row = new TCartElem(*this, PanelMiddle, number);
    row->SetBounds(0, lastRow_ ? lastRow_->Top() + rowHeight_ : 0, Shape1->width(), rowHeight_);
    rows_.emplace_back(key, row);
    lastRow_ = row;
    row->SetColor(number % 2 == 1 ? colorOdd_ : colorEven_);
    PanelMiddle->setFixedHeight(rowHeight_ * number);
  }
  // A repeated article also renews the row's data, and the new price holds for the whole quantity:
  // two at 5.00, added again at 6.00, make three at 6.00, 18.00 in all.
  row->Code = item.Code;
  row->UnitPrice = item.UnitPrice;
  row->Description = item.Description;
  row->Currency = item.Currency;
  row->Refresh();
  UpdateTotals();
  frontTimer_->Reload();
  frontTimer_->SetEnabled(true);
}

void TFCart::UpdateTotals() {
  if (rows_.empty()) {
    Lsend->setText(QString());
    Lremark->setText(remark_);
    return;
  }
  double sum = 0;
  for (const auto& entry : rows_) {
    TCartElem* row = entry.second;
    // GetQuantity comes before Refresh, because it corrects the text from which Refresh works out
    // the row's total.
    sum += row->GetQuantity() * row->UnitPrice;
    row->Refresh();
  }
  // The amounts are added as plain numbers, and the label takes its currency from the row made
  // last, which need not be the one whose quantity was raised last.
  LabelTot->setText(CartAmountLabel(lastRow_ ? lastRow_->Currency : QString(), sum));
}

CartOrder TFCart::Order() {
  CartOrder order;
  for (const auto& entry : rows_) {
    TCartElem* row = entry.second;
    // Reading the quantity may correct the field, so the row is refreshed to show the same figures
    // as the order.
    order.Rows.push_back({row->Code, row->GetQuantity(), row->UnitPrice, row->Description});
    row->Refresh();
  }
  for (const auto& field : custom_) order.Custom.push_back({field.first, field.second->text()});
  order.Name = Ename->text();
  order.Address = Eaddress->text();
  order.Email = Email->text();
  order.Phone = Ephone->text();
  order.Remarks = Eremarks->text();
  const QString memo = Memo1->toPlainText();
  // An empty memo gives no lines at all. "a", "b" and a final line break split into "a", "b" and
  // an empty text, which is removed below; that removal never meets an empty list, since the memo
  // then has at least the break.
  if (!memo.isEmpty()) order.Memo = memo.split(QLatin1Char('\n'));
  // A text that ends with a line break has no empty line after it.
  if (memo.endsWith(QLatin1Char('\n'))) order.Memo.removeLast();
  return order;
}

void TFCart::BSendClick() {
  // The order is fixed before any dialog opens, and the totals on screen are brought in line with
  // it.
  const QString text = CartOrderText(Order());
  UpdateTotals();
  const CartRecipient recipient = CartRecipientOf(recipient_);
  if (recipient.Way == CartRecipient::Mail) {
    // The sender's address is asked for only when it is missing, then read again: the buyer may
    // have closed the dialog without giving one, and the order then stays unsent.
    if (ReadOption(QStringLiteral("email1")).isEmpty()) {
      if (CartServices().AskEmailSettings) CartServices().AskEmailSettings();
      comeBackToFront();
      if (ReadOption(QStringLiteral("email1")).isEmpty()) {
        MsgError(QStringLiteral("Ordine non inviato: manca il tuo indirizzo email (\"Opzioni email\")."));
        return;
      }
    }
    if (!IsMailAddress(recipient.Address.toStdString())) {
      MsgError(QStringLiteral("Ordine non inviato: l'indirizzo del destinatario non è valido: ") + recipient.Address);
      return;
    }
    const QString subject =
        QStringLiteral("ORDINE: contenuto del Carrello della spesa (") + documentFile_ + QStringLiteral(")");
    // The result arrives later, perhaps after the cart has closed, so the callback captures
    // nothing of the window.
    TQoMailThread::Create(
        ReadOption(QStringLiteral("email1")).trimmed(),
        [](QObject* thread) {
          auto* mail = qobject_cast<TQoMailThread*>(thread);
          if (mail && !mail->Sent())
            MsgError(QStringLiteral("Dati del carrello non inviati: ") + mail->ErrorText());
          else
            MsgInfo(QStringLiteral("Dati del carrello inviati."));
        },
        text, subject, ReadOption(QStringLiteral("smtp1")),
        QString::fromStdString(MailAddress(recipient.Address.toStdString())));
  } else if (recipient.Way == CartRecipient::Web) {
    // The order goes in the hypertext's code page: a letter it lacks (a
    // name typed in another alphabet) arrives as "?", and the buyer is told
    // so before it goes rather than reading that the order was sent whole.
    bool lossy = false;
    auto body =
        std::make_unique<QByteArray>(QByteArray::fromStdString(platform::fromUnicode(text, codePage_, &lossy)));
    if (lossy)
      MsgWarning(QStringLiteral("Alcuni caratteri scritti nel carrello non esistono nella codifica "
                                "dell'ipertesto: arriveranno al negozio come \"?\"."));
    // Shared by the two handlers below, which run after this function has returned. The first
    // marks success, and the second reports a failure only when that mark is missing.
    auto sent = std::make_shared<bool>(false);
    QPointer<TQoWebThread> web = TQoWebThread::Create(recipient.Address, std::move(body), [sent](QObject*) {
      *sent = true;
      MsgInfo(QStringLiteral("Dati del carrello inviati."));
    });
    if (web) {
      // The thread object itself is the context of the connection, so the report doesn't depend on
      // the cart being still open.
      connect(web.data(), &TQoWebThread::finished, web.data(), [sent, web] {
        if (*sent || !web) return;
        // The server's refusal by its status, or why no reply came.
        const int status = web->Status();
        // A refusal shows the address and the status, such as " [404]" after it. A status of 0 or
        // less means there was no reply to quote, so the failure's own text is shown.
        MsgError(QStringLiteral("Dati del carrello non inviati: ") +
                 (status > 0 ? web->URL() + QStringLiteral(" [") + QString::number(status) + QStringLiteral("]")
                             : web->FailureText()));
      });
    }
  }
}

void TFCart::comeBackToFront() {
  // A hidden window is left alone, so a cart that is no longer on screen isn't activated after a
  // dialog.
  if (!isVisible()) return;
  raise();
  activateWindow();
}

void TFCart::BPrintClick() {
  if (LowResources(true)) return;
  TPageSetupDialog* setup = CartServices().PageSetup;
  if (!setup) return;
  // Tested before the set-up is shown, so the buyer doesn't go through a dialog that can't lead to
  // a printout.
  if (PrinterMissing()) {
    MsgError(NoPrinterText());
    return;
  }
  setup->LoadPrinterSettings(QStringLiteral("PrinterSettings1"));
  if (CartServices().PrinterSetup) CartServices().PrinterSetup();
  comeBackToFront();
  // Saved under the profile's name: the first set-up has none loaded.
  setup->SavePrinterSettingsAs(QStringLiteral("PrinterSettings1"));
  QPrinter* printer = setup->printer();
  if (!printer) {
    MsgError(QStringLiteral("Printer error!"));
    return;
  }
  // Read after the printer set-up, so the printout holds the cart as it is when printing starts.
  const CartOrder order = Order();
  UpdateTotals();
  printer->setDocName(QString::fromLatin1(PrintTitle));
  QPainter painter;
  if (!painter.begin(printer)) {
    MsgError(QStringLiteral("Printer error!"));
    return;
  }
  setup->UpdatePageMetrics();
  const int pageWidth = painter.device()->width();
  // The order keeps half the set-up's two side margins on either side, and
  // half its top and bottom ones above and below, measured from the sheet's
  // edges as every printout is (not from the strip the device leaves
  // unprinted).
  PrintPageSetup margins = PageSetupOf(*setup);
  // Both sides get the average, which centres the order without changing its width: margins of 20
  // and 10 become 15 and 15.
  margins.MarginLeft = margins.MarginRight = (margins.MarginLeft + margins.MarginRight) / 2;
  margins.MarginTop = margins.MarginBottom = (margins.MarginTop + margins.MarginBottom) / 2;
  const PrintMarginArea area = MarginAreaOf(*printer, margins);
  const int x0 = area.Origin.x();
  // The columns are laid out in twentieths of the width, starting at 0, 2, 4, 6, 9 and 17. With
  // 2000 units across, u is 100 and the description runs from 900 to 1700.
  const int u = area.Width / 20;
  const int y0 = area.Origin.y();
  const int lastLine = y0 + area.Height;

  QFont bold(QStringLiteral("Arial"), 10);
  bold.setBold(true);
  QFont normal(QStringLiteral("Arial"), 10);
  painter.setFont(bold);
  // Measured for the printer, not the screen, since y counts in the printer's units. The bold
  // font's height serves as the line step for the normal text too.
  const int h = QFontMetrics(bold, painter.device()).height();
  auto text = [&](int x, int y, const QString& s) {
    // Drawn as a single line, so a line break inside a text prints as a space and each call takes
    // exactly one line step.
    painter.drawText(QRect(x, y, pageWidth - x, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, s);
  };
  int y = y0;
  text(x0, y, Label1->text() + QStringLiteral(" (") + windowTitle() + QStringLiteral(")"));
  y += h;
  auto headings = [&] {
    painter.setFont(normal);
    text(x0, y, Label2->text());
    text(x0 + 2 * u, y, Label3->text());
    text(x0 + 4 * u, y, Label5->text());
    text(x0 + 6 * u, y, Label6->text());
    text(x0 + 9 * u, y, Label8->text());
    text(x0 + 17 * u, y, Label9->text());
    painter.drawLine(x0, y + h, x0 + 20 * u, y + h);
    // Only half a line is added, because the row loop adds a whole one before it draws. With h =
    // 40 and headings at 100, the rule is at 140, y becomes 120 and the first row prints at 160.
    y += h / 2;
  };
  headings();
  double sum = 0;
  int number = 0;
  for (const CartOrderRow& row : order.Rows) {
    ++number;
    y += h;
    // Tested before drawing, so a row goes whole to the next page, under fresh headings. The added
    // step keeps it below their rule, as on the first page.
    if (y > lastLine) {
      printer->newPage();
      y = y0;
      headings();
      y += h;
    }
    painter.setFont(normal);
    text(x0, y, QString::number(number));
    text(x0 + 2 * u, y, QString::number(row.Quantity));
    text(x0 + 4 * u, y, CartAmount(row.UnitPrice));
    text(x0 + 6 * u, y, row.Code);
    text(x0 + 9 * u, y, row.Description);
    text(x0 + 17 * u, y, CartAmount(row.Quantity * row.UnitPrice));
    sum += row.Quantity * row.UnitPrice;
  }
  painter.setFont(bold);
  text(x0 + 17 * u, y + h, QStringLiteral("(") + CartAmount(sum) + QStringLiteral(")"));
  text(x0, y + 2 * h, remark_);
  // Nine lines are counted from the last row: the total at 1, the remark at 2, and the five
  // buyer's lines from 4 to 8, ending at 9. If they don't fit, the buyer's lines start together on
  // a new page.
  const int before = y;
  y += 4 * h;
  if (before + 9 * h > lastLine) {
    printer->newPage();
    y = y0;
  }
  painter.setFont(normal);
  QStringList lines{Label7->text() + QLatin1Char(' ') + order.Name, Label10->text() + QLatin1Char(' ') + order.Address,
                    Label11->text() + QLatin1Char(' ') + order.Email, Label12->text() + QLatin1Char(' ') + order.Phone,
                    Label13->text() + QLatin1Char(' ') + order.Remarks};
  for (const CartOrderField& field : order.Custom) lines << field.Name + QLatin1Char(' ') + field.Text;
  lines << order.Memo;
  for (const QString& line : lines) {
    // The buyer's lines go on to new pages rather than off the paper.
    if (y > lastLine) {
      printer->newPage();
      y = y0;
    }
    text(x0, y, line);
    y += h;
  }
  if (!painter.end()) MsgError(QStringLiteral("Printer error!"));
}

void TFCart::closeEvent(QCloseEvent* event) {
  // Any answer but yes leaves the window open with its rows untouched.
  if (MsgYesNo(QStringLiteral("Questo significa vuotare il carrello. Sei sicuro?")) != platform::ResultYes) {
    event->ignore();
    return;
  }
  StoreFormPlacement(this, QStringLiteral("FCart"));
  FormClose();
  // Accepted here: QDialog's own handling would reject(), which closes
  // again and, finding the close under way, left the emptied cart on screen.
  event->accept();
}

void TFCart::FormClose() {
  freeRows();
  // The panel shrinks back to the height of one row, the height it has when the cart is made.
  PanelMiddle->setFixedHeight(rowHeight_);
  closed_ = true;
  // A start still pending from AddItem would otherwise bring the closed window back to the front.
  frontTimer_->SetEnabled(false);
  // The host is asked once, however often the cart is closed before it is really deleted.
  if (!destroyPosted_) {
    destroyPosted_ = true;
    if (CartServices().RequestDestroy) CartServices().RequestDestroy(this);
  }
  // A closed cart is no longer the program's: the next article makes a new one.
  if (theCart == this) theCart = nullptr;
}

// --- the program's cart -----------------------------------------------------------------------

TFCart* CartWindow() { return theCart.data(); }

namespace {

void showCart(TFCart& cart) {
  const bool onTop = CartServices().MainWindowMaximized && CartServices().MainWindowMaximized();
  // Changing this flag on a visible window makes Qt hide it, so the cart is hidden first and shown
  // again afterwards.
  cart.hide();
  cart.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  cart.show();
}

} // namespace

void AddToCart(TAEHoggetto* article) {
  if (theCart) {
    // An article that is none leaves the cart as it is; the error reaches
    // the caller.
    theCart->AddItem(article);
    showCart(*theCart);
  } else {
    // Held by the unique_ptr until the article is accepted: if AddItem throws, the new window is
    // freed and theCart stays null, so no empty cart appears.
    auto cart = std::make_unique<TFCart>();
    cart->resize(cart->DesignWidth(), cart->height());
    cart->AddItem(article);
    theCart = cart.release();
    showCart(*theCart);
    // The width is set again once the window is shown, so that all the columns fit; the height
    // stays as it is.
    theCart->resize(theCart->DesignWidth(), theCart->height());
  }
  theCart->raise();
  theCart->activateWindow();
}

bool FreeCartWindow(QObject* window) {
  auto* cart = qobject_cast<TFCart*>(window);
  // False for nullptr or another kind of window, so the caller can tell that it wasn't a cart.
  if (!cart) return false;
  if (theCart == cart) theCart = nullptr;
  // The deletion waits for the event loop, since the request may come from one of the cart's own
  // handlers. theCart is cleared above at once, so nobody picks up a window about to go.
  cart->deleteLater();
  return true;
}
