// The shopping cart: articles added by links (one row per code, letter case
// ignored), quantities and totals, the document's cart settings, closing
// (which empties it), orders sent to the loopback mail and web peers and
// checked byte for byte, and the printed order.

#include "dialogs/links/widgets/shopping_cart.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "editor/senders/web_thread.h"
#include "loopback_peers.h"
#include "printed_pdf.h"
#include "foundation/color_value.h"
#include "foundation/option_store.h"
#include "foundation/widgets/page_setup_dialog.h"
#include "test_support.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Drives the real cart window from outside and checks what buyer and shop get. A test writes
// settings into its document, adds articles with AddToCart, fetches the window with CartWindow(),
// works its edits and buttons, then reads labels, message boxes, a server's record or a PDF. The
// window, host hooks, locale and options outlive a test, so SetUp and TearDown put them back; the
// print fixture does so for the printer's output file. Settings must be written before the
// AddToCart that is to show them. Posts and mails finish later, so tests wait for the box that
// reports the result.
class ShoppingCartTest : public ::testing::Test {
 protected:
  // The Italian locale gives the decimal comma that the prices and expected totals use, as in
  // "2,5" and "€ 6,00". A blank CartHost keeps hooks of an earlier test out of this one.
  void SetUp() override {
    previousLocale_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    previousHost_ = CartServices();
    CartServices() = CartHost{};
    // Stands in for the main window: it counts the request and frees the cart. The hook captures
    // this fixture, so it must not stay installed after the test.
    CartServices().RequestDestroy = [this](TFCart* window) {
      ++destroyRequests;
      FreeCartWindow(window);
    };
    // Returning false plays the buyer who leaves the e-mail settings without giving any.
    CartServices().AskEmailSettings = [this] {
      ++emailSettingsAsked;
      return false;
    };
    aeh::SetAEHFileNameField(doc, QStringLiteral("negozio.aeh"));
  }
  // The cart goes first, while its hooks and document still exist, and deferred deletions are run
  // by hand because no event loop follows. Only then is the old host put back. The two options are
  // emptied so that no sender or mail server reaches the next test.
  void TearDown() override {
    delete CartWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CartServices() = previousHost_;
    QLocale::setDefault(previousLocale_);
    WriteOption(QStringLiteral("email1"), QString());
    WriteOption(QStringLiteral("smtp1"), QString());
  }

  // Builds a link whose content is four lines split by CR LF: code, unit price, currency,
  // description. Subtype and content are set after InitDefaults so that the defaults cannot
  // replace them. The fixture keeps ownership; the returned pointer stays good when the vector
  // grows, since only the unique_ptrs move.
  TAEHoggetto* article(const QByteArray& lines) {
    auto link = std::make_unique<TAEHoggetto>();
    link->SetKind(TOggettiHel::speclink);
    link->SetDocument(&doc);
    link->Clear();
    link->InitDefaults();
    link->SetSubtype(7);
    link->SetContent(lines);
    links.push_back(std::move(link));
    return links.back().get();
  }
  // The tests write both "cartcustom" and "cartCustom" and expect the custom fields from either,
  // so letter case in a setting's name must not matter.
  void setting(const char* name, const char* value) { aeh::SettingsObject(doc)->SetSetting(name, value); }

  // Declared before doc and links on purpose: the reference needs the handle, and members die in
  // reverse order, so the links go before the document they point to.
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  std::vector<std::unique_ptr<TAEHoggetto>> links;
  int destroyRequests = 0;
  int emailSettingsAsked = 0;
  // Scripts the answers to message boxes and records the boxes shown, in order, so no test stops
  // at a modal dialog.
  testing_support::MessageScript boxes;

 private:
  QLocale previousLocale_;
  CartHost previousHost_;
};

// A row's stripe colour is read from the Window role of its Shape's palette, not from rendered
// pixels.
QColor rowColor(TCartElem* row) { return row->Shape->palette().color(QPalette::Window); }

// Adding a known code raises the quantity and takes over the new spelling and price for all units:
// 2 × 3,00 = 6,00, not 2,50 + 3,00. With the bag at 40,00 the total is 46,00.
TEST_F(ShoppingCartTest, SameArticleTwiceIsOneRowWithQuantityTwo) {
  AddToCart(article("Pen-1\r\n2,5\r\n€\r\nPenna blu"));
  TFCart* cart = CartWindow();
  ASSERT_NE(cart, nullptr);
  EXPECT_TRUE(cart->isVisible());
  EXPECT_EQ(cart->windowTitle(), QStringLiteral("Carrello della spesa - shopping cart"));
  AddToCart(article("Zaino\r\n40\r\n€\r\nZaino grande"));
  // The same code in other letters is the same article; its latest spelling counts.
  AddToCart(article("PEN-1\r\n3\r\n€\r\nPenna nera"));
  // Later additions must reuse the open window; the checks below go on reading through this
  // pointer.
  ASSERT_EQ(CartWindow(), cart);
  ASSERT_EQ(cart->RowCount(), 2);
  TCartElem* pen = cart->Row(0);
  EXPECT_EQ(pen->Equant->text(), QStringLiteral("2"));
  EXPECT_EQ(pen->Code, QStringLiteral("PEN-1"));
  EXPECT_EQ(pen->Lunit->text(), QStringLiteral("€ 3,00"));
  EXPECT_EQ(pen->Ltot->text(), QStringLiteral("€ 6,00"));
  EXPECT_EQ(pen->Lnum->text(), QStringLiteral("1"));
  EXPECT_EQ(cart->Row(1)->Lnum->text(), QStringLiteral("2"));
  // Rows are stacked without gaps: the second starts one row height down, and the panel is exactly
  // two rows high.
  EXPECT_EQ(cart->Row(1)->Top(), cart->RowHeight());
  EXPECT_EQ(cart->PanelMiddle->height(), 2 * cart->RowHeight());
  EXPECT_EQ(cart->LabelTot->text(), QStringLiteral("€ 46,00"));
  // Showing without an article adds nothing.
  AddToCart(nullptr);
  EXPECT_EQ(cart->RowCount(), 2);
}

TEST_F(ShoppingCartTest, QuantitiesEditedByTheBuyerUpdateTheTotals) {
  AddToCart(article("a\r\n2,5\r\n$\r\nuno"));
  AddToCart(article("b\r\n1\r\n$\r\ndue"));
  TFCart* cart = CartWindow();
  // Typing alone is not expected to change the totals; the refresh button recalculates. "tre" is
  // no number and falls back to 1, so the sum is 4 × 2,50 + 1 × 1,00 = 11,00.
  cart->Row(0)->Equant->setText(QStringLiteral("4"));
  cart->Row(1)->Equant->setText(QStringLiteral("tre"));
  cart->Brefresh->click();
  EXPECT_EQ(cart->Row(1)->Equant->text(), QStringLiteral("1"));
  EXPECT_EQ(cart->Row(0)->Ltot->text(), QStringLiteral("$ 10,00"));
  EXPECT_EQ(cart->LabelTot->text(), QStringLiteral("$ 11,00"));
  // The largest quantity stays when the article is added once more.
  cart->Row(0)->Equant->setText(QStringLiteral("2147483647"));
  // 2147483647 is the largest signed 32-bit value, so one more would overflow. The addition must
  // also start from the text in the edit, as refresh was not pressed after typing.
  AddToCart(article("a\r\n2,5\r\n$\r\nuno"));
  EXPECT_EQ(cart->Row(0)->Equant->text(), QStringLiteral("2147483647"));
}

TEST_F(ShoppingCartTest, DocumentSettingsGiveColoursFieldsRemarkAndSendingHint) {
  // Colours are accepted in hexadecimal with a leading "$" and in plain decimal; one of each is
  // used here.
  setting("cartcolp", "$00FF00");
  setting("cartcold", "255");
  setting("cartRemark", "Spedizione gratuita");
  setting("cartfax", "06 1234");
  setting("cartemail", "mailto:negozio@example.com");
  setting("cartcustom", "Taglia scarpe\r\nColore");
  // Three rows are needed to see the stripes alternate and return: cartcold colours the first and
  // third, cartcolp the second.
  for (const char* code : {"a", "b", "c"}) AddToCart(article(QByteArray(code) + "\r\n1\r\n$\r\nx"));
  TFCart* cart = CartWindow();
  EXPECT_EQ(rowColor(cart->Row(0)), QColorOf(255));
  EXPECT_EQ(rowColor(cart->Row(1)), QColorOf(0x00FF00));
  EXPECT_EQ(rowColor(cart->Row(2)), QColorOf(255));
  // Each line of the cartcustom setting makes one field, so two lines give two, and the panel that
  // holds them appears.
  ASSERT_EQ(cart->CustomFieldCount(), 2);
  EXPECT_TRUE(cart->PanelBottomM->isVisible());
  EXPECT_EQ(cart->Lremark->text(), QStringLiteral("Spedizione gratuita"));
  EXPECT_EQ(cart->Lsend->text(), QStringLiteral("Premi Invia per spedire i dati via Internet (o stampa il modulo e "
                                                "invialo al numero fax: 06 1234)"));
  EXPECT_TRUE(cart->BSend->isVisible());
}

// The special-links and hypertext dialogs store an apostrophe as "&#180;";
// the buyer sees, and the shop receives, the apostrophe typed.
TEST_F(ShoppingCartTest, ApostrophesStoredByTheDialogsAreShownAndSentAsTyped) {
  // The code is placed inside a word, at the start of one and at the end of one, so that every
  // occurrence has to be replaced, not just the first.
  setting("cartRemark", "l&#180;IVA &#180;inclusa&#180;");
  setting("cartfax", "06 1234 (dell&#180;ufficio)");
  setting("cartemail", "mailto:negozio@example.com");
  AddToCart(article("caf\r\n1\r\n$\r\nTazza d&#180;epoca"));
  TFCart* cart = CartWindow();
  EXPECT_EQ(cart->Row(0)->Ldesc->text(), QStringLiteral("Tazza d'epoca"));
  EXPECT_EQ(cart->Lremark->text(), QStringLiteral("l'IVA 'inclusa'"));
  // One closing parenthesis belongs to the fax text, the other to the hint that encloses it.
  EXPECT_TRUE(cart->Lsend->text().endsWith(QStringLiteral("06 1234 (dell'ufficio))")));
  // The line breaks on both sides make this match a whole line of the order, not a part of a
  // longer one.
  EXPECT_TRUE(CartOrderText(cart->Order()).contains(QStringLiteral("\r\nitd_caf=Tazza d'epoca\r\n")))
      << CartOrderText(cart->Order()).toStdString();
}

// With no cartemail there is nowhere to send to, so button and hint are hidden, and with no
// cartcustom the field panel is too. Rows count from 1 for the colours: Row(0) is the odd one.
TEST_F(ShoppingCartTest, WithoutRecipientNoSendingAndDefaultColours) {
  AddToCart(article("a\r\n1\r\n$\r\nx"));
  AddToCart(article("b\r\n1\r\n$\r\nx"));
  TFCart* cart = CartWindow();
  EXPECT_FALSE(cart->BSend->isVisible());
  EXPECT_FALSE(cart->Lsend->isVisible());
  EXPECT_FALSE(cart->PanelBottomM->isVisible());
  EXPECT_EQ(rowColor(cart->Row(0)), QColorOf(CartOddRowColor));
  EXPECT_EQ(rowColor(cart->Row(1)), QColorOf(CartEvenRowColor));
}

// The memo takes the room of the sending hint while there is no recipient,
// and gives it back when the author names one: the hint is never drawn over
// the memo.
TEST_F(ShoppingCartTest, TheMemoGivesBackTheHintsRoomWhenARecipientIsNamed) {
  AddToCart(article("a\r\n1\r\n$\r\nx"));
  TFCart* cart = CartWindow();
  // Taken while the hint is hidden: its geometry still marks the place it will fill, which lets
  // the next check see the memo lying over it.
  const QRect design = cart->Lsend->geometry();
  ASSERT_FALSE(cart->Lsend->isVisible());
  EXPECT_TRUE(cart->Memo1->geometry().intersects(design)) << "the memo takes the hint's room";
  // The open window learns of the new recipient only through the AddToCart that follows.
  setting("cartemail", "http://127.0.0.1/ordine");
  AddToCart(article("b\r\n1\r\n$\r\nx"));
  ASSERT_TRUE(cart->Lsend->isVisible());
  EXPECT_FALSE(cart->Memo1->geometry().intersects(cart->Lsend->geometry()));
  // Taken away and named again, the memo grows and shrinks by the hint alone.
  const int withHint = cart->Memo1->height();
  // Two full rounds, ending with a recipient: a memo that grew and shrank by different amounts
  // would drift, and its height would no longer match the one measured before.
  for (const char* recipient : {"", "http://127.0.0.1/ordine", "", "http://127.0.0.1/ordine"}) {
    setting("cartemail", recipient);
    AddToCart(article("c\r\n1\r\n$\r\nx"));
  }
  EXPECT_EQ(cart->Memo1->height(), withHint);
  EXPECT_FALSE(cart->Memo1->geometry().intersects(cart->Lsend->geometry()));
}

// A price that is no number and content with lines missing both throw. The first case must not
// leave an empty window behind; the second must leave the open cart and its single row untouched.
TEST_F(ShoppingCartTest, ArticleThatIsNoneReachesTheCallerAndLeavesTheCart) {
  EXPECT_THROW(AddToCart(article("a\r\ncaro\r\n$\r\nx")), std::runtime_error);
  EXPECT_EQ(CartWindow(), nullptr);
  AddToCart(article("a\r\n1\r\n$\r\nx"));
  TFCart* cart = CartWindow();
  EXPECT_THROW(AddToCart(article("b\r\n1")), std::runtime_error);
  EXPECT_EQ(CartWindow(), cart);
  EXPECT_EQ(cart->RowCount(), 1);
}

// Both ways out, the reset button and closing the window, ask the same question. Answer 7 keeps
// the cart as it is, answer 6 lets it go.
TEST_F(ShoppingCartTest, ClosingAsksAndOnlyYesEmptiesTheCart) {
  AddToCart(article("a\r\n1\r\n$\r\nx"));
  // A QPointer turns null when the window is destroyed, which the end of the test relies on; a raw
  // pointer would dangle there.
  QPointer<TFCart> cart = CartWindow();
  boxes.answer(7);
  cart->Breset->click();
  EXPECT_TRUE(cart->isVisible());
  EXPECT_EQ(cart->RowCount(), 1);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Questo significa vuotare il carrello. Sei sicuro?"));
  boxes.answer(6);
  cart->close();
  // Off the screen at once, whenever the main window frees it.
  EXPECT_FALSE(cart->isVisible());
  // Exactly one request: the refused attempt before must not have asked for the window to be
  // freed.
  EXPECT_EQ(destroyRequests, 1);
  EXPECT_EQ(CartWindow(), nullptr);
  // CartWindow() is null already, but the object itself lives until its deferred deletion is run
  // here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(cart.isNull());
  // The next article opens a new, empty cart.
  AddToCart(article("b\r\n1\r\n$\r\nx"));
  ASSERT_NE(CartWindow(), nullptr);
  EXPECT_EQ(CartWindow()->RowCount(), 1);
}

// Two rows and a custom field whose name holds a blank, as the shop receives them.
QByteArray expectedOrder() {
  // Each article gives four lines keyed by its code: position from 0, quantity, unit price with
  // two decimals and no currency, and description. A blank in a custom field's name becomes "_".
  // The memo comes last, its lines joined by CR LF, and an empty line ends the order. Post and
  // mail are both compared with this same text.
  return "it_Pen-1=0\r\nitq_Pen-1=3\r\nitu_Pen-1=2,50\r\nitd_Pen-1=Penna blu\r\n"
         "it_Zaino=1\r\nitq_Zaino=1\r\nitu_Zaino=40,00\r\nitd_Zaino=Zaino grande\r\n"
         "idcustom_Taglia_scarpe=42\r\n"
         "name=Mario Rossi\r\naddress=Via Roma 1\r\nemail=mario@example.com\r\nphone=06 123\r\nremark=\r\n"
         "remark2=citofono B\r\nsecondo piano\r\n\r\n";
}

// Needs a row and a custom field, so cartCustom must be set and an article added before the call.
// The quantity is typed without pressing refresh; order and printout must still show 3.
void fillOrder(TFCart& cart) {
  cart.Row(0)->Equant->setText(QStringLiteral("3"));
  cart.CustomField(0)->setText(QStringLiteral("42"));
  cart.Ename->setText(QStringLiteral("Mario Rossi"));
  cart.Eaddress->setText(QStringLiteral("Via Roma 1"));
  cart.Email->setText(QStringLiteral("mario@example.com"));
  cart.Ephone->setText(QStringLiteral("06 123"));
  // A last line break adds no line.
  cart.Memo1->setPlainText(QStringLiteral("citofono B\nsecondo piano\n"));
}

TEST_F(ShoppingCartTest, OrderIsPostedToTheShopsScript) {
  peers::HttpServer server;
  // The temporary byte array lives until the end of this statement, so the pointer is good only
  // for the call itself.
  setting("cartemail", server.address(QStringLiteral("/ordine.php")).toUtf8().constData());
  setting("cartCustom", "Taglia scarpe");
  AddToCart(article("Pen-1\r\n2,5\r\n€\r\nPenna blu"));
  AddToCart(article("Zaino\r\n40\r\n€\r\nZaino grande"));
  TFCart* cart = CartWindow();
  fillOrder(*cart);
  cart->BSend->click();
  // The reply comes through the event loop, so the test has to let it run. ASSERT rather than
  // EXPECT, because the next line reads the first box.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes().empty(); }, 10000));
  EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Dati del carrello inviati."));
  ASSERT_EQ(server.requests.size(), 1);
  EXPECT_EQ(server.requests[0].method, "POST");
  EXPECT_EQ(server.requests[0].path, "/ordine.php");
  EXPECT_EQ(server.requests[0].body, expectedOrder());
  // Sending does not empty the cart.
  EXPECT_EQ(cart->RowCount(), 2);
}

// The order is posted in the hypertext's code page: a letter it lacks
// arrives as "?", and the buyer is told so before it goes.
TEST_F(ShoppingCartTest, PostedOrderWithLettersTheCodePageLacksSaysSo) {
  peers::HttpServer server;
  setting("cartemail", server.address(QStringLiteral("/ordine.php")).toUtf8().constData());
  AddToCart(article("a\r\n1\r\n$\r\nx"));
  TFCart* cart = CartWindow();
  // The first name has only letters the code page holds, the second starts with one it lacks. That
  // gives one message box for the first and two for the second.
  for (const QString& name : {QStringLiteral("Forl\u00EC M\u00FCller"), QStringLiteral("\u0141ukasz")}) {
    SCOPED_TRACE(name.toStdString());
    // Boxes and requests of the previous name are dropped, or the waits below would be met at once
    // by old entries.
    boxes.clear();
    server.requests.clear();
    cart->Ename->setText(name);
    cart->BSend->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests.empty() && !boxes.boxes().empty(); }, 10000));
    const QByteArray body = server.requests[0].body;
    const bool latin = name.startsWith(QLatin1Char('F'));
    // A hex escape in a C++ literal runs on through every following hex digit. These two end
    // correctly because a blank and an "l" follow; a letter from a to f there would change the
    // byte.
    EXPECT_TRUE(body.contains(latin ? QByteArray("name=Forl\xEC M\xFCller\r\n") : QByteArray("name=?ukasz\r\n")))
        << body.toStdString();
    // For the second name the warning box is already there when the request arrives, so waiting
    // for any box is not enough; the last one must be the result.
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.boxes().back().text.startsWith(QStringLiteral("Dati")); }, 10000));
    ASSERT_EQ(boxes.boxes().size(), latin ? 1u : 2u);
    if (!latin) {
      EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Alcuni caratteri scritti nel carrello non esistono nella "
                                                      "codifica dell'ipertesto: arriveranno al negozio come \"?\"."));
    }
    EXPECT_EQ(boxes.boxes().back().text, QStringLiteral("Dati del carrello inviati."));
  }
}

TEST_F(ShoppingCartTest, RefusedPostIsReportedAsNotSent) {
  peers::HttpServer server;
  // The shop is reached but answers with an error status, which must count as not sent and be
  // named at the end of the message.
  server.statusOf["POST"] = 500;
  setting("cartemail", server.address(QStringLiteral("/ordine.php")).toUtf8().constData());
  AddToCart(article("a\r\n1\r\n$\r\nx"));
  CartWindow()->BSend->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes().empty(); }, 10000));
  EXPECT_TRUE(boxes.boxes()[0].text.startsWith(QStringLiteral("Dati del carrello non inviati: ")));
  EXPECT_TRUE(boxes.boxes()[0].text.endsWith(QStringLiteral("[500]")));
}

// A shop that never answers, or none at all: the buyer is told why the
// order did not go, not only where it should have gone.
TEST_F(ShoppingCartTest, PostWithoutReplySaysWhy) {
  // The timeout is a static shared by all tests. The member initializer saves the old value before
  // the constructor body shortens it, and the destructor puts it back even when an ASSERT leaves
  // the test early.
  struct ShortTimeout {
    int saved = TQoWebThread::TransferTimeoutMs;
    ShortTimeout() { TQoWebThread::TransferTimeoutMs = 300; }
    ~ShortTimeout() { TQoWebThread::TransferTimeoutMs = saved; }
  } timeout;
  peers::HttpServer server;
  // This server takes the connection and gives no reply, so only the timeout can end the post; the
  // closed ports in the other cases fail at the connection instead.
  server.silent = true;
  const QString https = QStringLiteral("https://127.0.0.1:%1/ordine.php").arg(peers::closedPort());
  const struct {
    QString address;
    QString told;
  } cases[] = {
      {server.address(QStringLiteral("/ordine.php")),
       QStringLiteral("Dati del carrello non inviati: Il server non ha risposto: l'invio a %1 è stato interrotto.")},
      {QStringLiteral("http://127.0.0.1:%1/ordine.php").arg(peers::closedPort()),
       QStringLiteral("Dati del carrello non inviati: Invio a %1 non riuscito: ")},
      // An "https://" shop is offered and sent to with its scheme.
      {https, QStringLiteral("Dati del carrello non inviati: Invio a %1 non riuscito: ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address.toStdString());
    boxes.clear();
    setting("cartemail", c.address.toUtf8().constData());
    // Each pass adds the same article again, which only raises its quantity but makes the cart
    // read the new recipient.
    AddToCart(article("a\r\n1\r\n$\r\nx"));
    CartWindow()->BSend->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes().empty(); }, 10000));
    const QString shown = c.address.startsWith(QLatin1String("https:")) ? c.address : c.address.mid(7);
    // Only the beginning is compared, because the reason after the last colon comes from the
    // network layer and can differ between systems.
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith(c.told.arg(shown))) << boxes.boxes()[0].text.toStdString();
  }
}

TEST_F(ShoppingCartTest, OrderIsMailedToTheShop) {
  peers::SmtpServer server;
  // Where the loopback mail server cannot run, the test is skipped with the reason instead of
  // failing.
  if (!server.ready()) GTEST_SKIP() << server.reason().toStdString();
  WriteOption(QStringLiteral("email1"), QStringLiteral("cliente@example.com"));
  // The smtp1 option takes host and port in one string, which lets the test use whatever port the
  // server got.
  WriteOption(QStringLiteral("smtp1"), QStringLiteral("127.0.0.1:%1").arg(server.port()));
  setting("cartemail", "mailto:negozio@example.com");
  setting("cartCustom", "Taglia scarpe");
  AddToCart(article("Pen-1\r\n2,5\r\n€\r\nPenna blu"));
  AddToCart(article("Zaino\r\n40\r\n€\r\nZaino grande"));
  fillOrder(*CartWindow());
  CartWindow()->BSend->click();
  ASSERT_TRUE(server.waitForMails(1));
  const peers::Mail& mail = server.mails[0];
  EXPECT_EQ(mail.from, QStringLiteral("cliente@example.com"));
  EXPECT_EQ(mail.to, QStringList{QStringLiteral("negozio@example.com")});
  // The name in parentheses is the document's file name given in SetUp.
  EXPECT_EQ(mail.header(QStringLiteral("Subject")),
            QStringLiteral("ORDINE: contenuto del Carrello della spesa (negozio.aeh)"));
  EXPECT_EQ(mail.body(), expectedOrder());
  // The mail reaches the server before the buyer is told, so the message box needs a wait of its
  // own.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes().empty(); }, 10000));
  EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Dati del carrello inviati."));
}

TEST_F(ShoppingCartTest, MailThatFailsOrHasNoSenderIsReportedAsNotSent) {
  setting("cartemail", "mailto:negozio@example.com");
  AddToCart(article("a\r\n1\r\n$\r\nx"));
  // No sender address: the e-mail settings are asked for, then nothing is sent.
  CartWindow()->BSend->click();
  EXPECT_EQ(emailSettingsAsked, 1);
  // No wait here: without a sender the refusal must come before anything is started, within the
  // click itself.
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(boxes.boxes()[0].text.startsWith(QStringLiteral("Ordine non inviato")));
  boxes.clear();
  WriteOption(QStringLiteral("email1"), QStringLiteral("cliente@example.com"));
  // The second half has a sender but a port where nothing listens, so the failure comes from the
  // delivery and carries the other message.
  WriteOption(QStringLiteral("smtp1"), QStringLiteral("127.0.0.1:%1").arg(peers::closedPort()));
  CartWindow()->BSend->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes().empty(); }, 20000));
  EXPECT_TRUE(boxes.boxes()[0].text.startsWith(QStringLiteral("Dati del carrello non inviati: ")));
}

// The e-mail settings belong to the main window, which comes up when they
// close: the cart the buyer pressed Invia in comes back in front of it.
TEST_F(ShoppingCartTest, CartComesBackInFrontAfterTheEmailSettings) {
  QWidget main;
  main.setWindowTitle(QStringLiteral("main"));
  // Replaces the fixture's hook with one that brings another window to the front, as the real
  // settings do. It refers to a local window, so it must not be called once the test body has
  // ended.
  CartServices().AskEmailSettings = [&main] {
    main.show();
    main.raise();
    main.activateWindow();
    (void)QTest::qWaitForWindowActive(&main);
    return false;
  };
  setting("cartemail", "mailto:negozio@example.com");
  AddToCart(article("a\r\n1\r\n$\r\nx"));
  TFCart* cart = CartWindow();
  // The cart has to be active before the click; otherwise the last check would not show that it
  // came back.
  ASSERT_TRUE(QTest::qWaitForWindowActive(cart));
  cart->BSend->click();
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(QTest::qWaitForWindowActive(cart));
  EXPECT_EQ(QApplication::activeWindow(), cart);
}

TEST_F(ShoppingCartTest, RecipientThatIsNoMailAddressIsRefused) {
  WriteOption(QStringLiteral("email1"), QStringLiteral("cliente@example.com"));
  // The line break would start a Bcc header of its own in the mail, so the whole recipient must be
  // refused. A sender is set so that this is not the refusal for a missing one.
  setting("cartemail", "mailto:negozio@example.com\r\nBcc: altri@example.com");
  AddToCart(article("a\r\n1\r\n$\r\nx"));
  CartWindow()->BSend->click();
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(boxes.boxes()[0].text.startsWith(QStringLiteral("Ordine non inviato")));
}

// Returns the text of each page. pdftotext ends every page with a form feed, so the split leaves
// an empty last piece that is dropped. If the tool cannot start or does not finish, the list is
// empty and the callers' size checks fail.
QStringList pdfSheets(const QString& pdf) {
  QProcess run;
  run.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
  if (!run.waitForFinished(60000)) return {};
  QStringList sheets = QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\f'));
  if (!sheets.isEmpty() && sheets.last().trimmed().isEmpty()) sheets.removeLast();
  return sheets;
}

class ShoppingCartPrintTest : public ShoppingCartTest {
 protected:
  // The base SetUp must run first: it replaces the host with a blank one and would wipe out
  // PageSetup. The printer is shared too, so its output file name is kept for TearDown.
  void SetUp() override {
    ShoppingCartTest::SetUp();
    setup = std::make_unique<TPageSetupDialog>();
    CartServices().PageSetup = setup.get();
    file_ = Printer()->outputFileName();
    Printer()->setOutputFileName(dir.filePath(QStringLiteral("carrello.pdf")));
  }
  // The base TearDown deletes the cart and restores the host while the page set-up still exists;
  // members are destroyed only after it.
  void TearDown() override {
    Printer()->setOutputFileName(file_);
    ShoppingCartTest::TearDown();
  }
  QString pdf() const { return dir.filePath(QStringLiteral("carrello.pdf")); }
  std::unique_ptr<TPageSetupDialog> setup;
  QTemporaryDir dir;

 private:
  QString file_;
};

TEST_F(ShoppingCartPrintTest, PrintedOrderHoldsRowsTotalRemarkAndBuyer) {
  setting("cartRemark", "Prezzi IVA inclusa");
  setting("cartCustom", "Taglia scarpe");
  AddToCart(article("Pen-1\r\n2,5\r\n€\r\nPenna blu"));
  AddToCart(article("Zaino\r\n40\r\n€\r\nZaino grande"));
  fillOrder(*CartWindow());
  CartWindow()->BPrint->click();
  // Printing is expected to be complete when click() returns, so the file is read without waiting.
  const QStringList sheets = pdfSheets(pdf());
  ASSERT_EQ(sheets.size(), 1);
  const QString& text = sheets[0];
  // The figures follow from fillOrder: 3 × 2,50 = 7,50, and with the bag at 40,00 the total is
  // 47,50.
  for (const char* expected : {"Scontrino (Carrello della spesa - shopping cart)", "Quantità", "Descrizione",
                               "Pen-1", "Penna blu", "7,50", "40,00", "(47,50)", "Prezzi IVA inclusa",
                               "Nome: Mario Rossi", "Indirizzo: Via Roma 1", "Taglia scarpe 42", "secondo piano"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ShoppingCartPrintTest, LongOrderRepeatsTheHeadingsOnEveryPage) {
  // Ninety different codes give ninety rows, enough to run past one sheet; looking for art90 at
  // the end shows that the last rows are not cut off.
  for (int i = 1; i <= 90; ++i) AddToCart(article(QByteArray("art") + QByteArray::number(i) + "\r\n1\r\n$\r\nx"));
  CartWindow()->BPrint->click();
  const QStringList sheets = pdfSheets(pdf());
  ASSERT_GE(sheets.size(), 2);
  for (const QString& sheet : sheets) {
    const QStringList lines = sheet.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // The headings lead every page after the first (the first has the title above them).
    const QString& headings = sheet == sheets[0] ? lines.value(1) : lines[0];
    EXPECT_TRUE(headings.contains(QStringLiteral("Quantità")) && headings.contains(QStringLiteral("Totale")))
        << headings.toStdString();
  }
  EXPECT_TRUE(sheets.join(QLatin1Char(' ')).contains(QStringLiteral("art90")));
}

// The darkest long horizontal run of a rendered sheet (the rule under the
// headings): its first and last pixel on the row.
std::pair<int, int> ruleOf(const QImage& sheet) {
  // Starts with a span of 0, so any run replaces it. The longest run wins whatever its shade, and
  // of equally long runs the last one found. A blank sheet returns -1 for both ends.
  std::pair<int, int> best{-1, -1};
  for (int y = 0; y < sheet.height(); ++y) {
    int start = -1;
    // Goes one step past the last pixel: dark is false there, which closes a run that reaches the
    // right edge. The width test in front keeps pixel() from being called outside the image.
    for (int x = 0; x <= sheet.width(); ++x) {
      const bool dark = x < sheet.width() && qGray(sheet.pixel(x, y)) < 245;
      if (dark && start < 0) start = x;
      if (!dark && start >= 0) {
        if (x - start > best.second - best.first) best = {start, x - 1};
        start = -1;
      }
    }
  }
  return best;
}

// The first row of a rendered sheet with anything printed on it.
int firstPrintedRow(const QImage& sheet) {
  // Grey below 245 counts as printed, the same limit as in ruleOf, so near-white smoothing is
  // ignored. A blank sheet gives -1, which the caller's lower bound rejects.
  for (int y = 0; y < sheet.height(); ++y)
    for (int x = 0; x < sheet.width(); ++x)
      if (qGray(sheet.pixel(x, y)) < 245) return y;
  return -1;
}

// The order keeps half the set-up's two side margins on either side (and
// half its top and bottom ones above), measured from the sheet's edges like
// every printout, whatever margins the printer's own page layout keeps; a
// margin narrower than the strip the printer leaves unprinted gives way to
// it.
TEST_F(ShoppingCartPrintTest, TheMarginsAreMeasuredFromTheSheetsEdges) {
  AddToCart(article("Pen-1\r\n2,5\r\n€\r\nPenna blu"));
  // The tests share one printer, so its layout is put back at the end.
  const QPageLayout before = Printer()->pageLayout();
  struct Case {
    double device;                   // the printer's own margins, millimetres
    int left, top, right, bottom;    // the set-up's, hundredths of a millimetre
    int x, y, end;                   // the rule's ends and the first printed row, millimetres
  };
  // In the second case 30 and 10 mm at the sides average to 20, so the rule runs from 20 to 210 -
  // 20 = 190 on A4, and 15 and 25 mm average to 20 above. In the third, 5 mm is less than the 10
  // mm the printer leaves free, so 10 applies.
  for (const Case& c : {Case{10, 2500, 2000, 2500, 2000, 25, 20, 185}, Case{0, 3000, 1500, 1000, 2500, 20, 20, 190},
                        Case{10, 500, 500, 500, 500, 10, 10, 200}}) {
    Printer()->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(c.device, c.device, c.device, c.device), QPageLayout::Millimeter));
    setup->SetMarginLeft(c.left);
    setup->SetMarginTop(c.top);
    setup->SetMarginRight(c.right);
    setup->SetMarginBottom(c.bottom);
    // Without this, a print that failed would be measured on the previous case's file.
    QFile::remove(pdf());
    CartWindow()->BPrint->click();
    // 254 dots per inch: ten pixels a millimetre.
    const QImage sheet = printed_pdf::renderSheet(pdf(), 1, 254, dir.path());
    ASSERT_FALSE(sheet.isNull());
    const auto [ruleLeft, ruleRight] = ruleOf(sheet);
    // Tolerances are in pixels, ten to a millimetre: 0,3 mm at the left end and 0,8 mm at the
    // right.
    EXPECT_NEAR(ruleLeft, c.x * 10, 3) << c.device << " mm";
    EXPECT_NEAR(ruleRight, c.end * 10, 8) << c.device << " mm";
    const int top = firstPrintedRow(sheet);
    // Letters start a little below the top of their line, so the first ink may lie up to 3 mm
    // under the margin but hardly above it: rows 199 to 230 for a margin of 20 mm.
    EXPECT_GE(top, c.y * 10 - 1) << c.device << " mm";
    EXPECT_LE(top, c.y * 10 + 30) << c.device << " mm";
  }
  Printer()->setPageLayout(before);
  EXPECT_TRUE(boxes.boxes().empty());
}

} // namespace
