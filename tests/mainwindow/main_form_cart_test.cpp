// The shopping cart from the main window: add-to-cart links put their
// article in the one cart, show-cart links show it, a bad article is told,
// closing the cart lets the window free it, and closing the window frees it.

#include "main_form_fixture.h"

#include "dialogs/links/widgets/shopping_cart.h"
#include "document/record_layout.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>

namespace {

using namespace main_form_testing;

class MainFormCartTest : public MainFormFixture {
 protected:
  TAEHoggetto* cartLink(TMainForm& form, int subtype, const QByteArray& lines = {}) {
    auto object = std::make_unique<TAEHoggetto>();
    object->SetKind(TOggettiHel::speclink);
    object->SetDocument(form.mainAEHset);
    object->Clear();
    object->InitDefaults();
    object->SetSubtype(subtype);
    object->Record().setI32(rec::speclink::Anchor, -1);
    if (!lines.isEmpty()) object->SetContent(lines);
    return TAEHoggetto::RegisterInSet(std::move(object));
  }
  void click(TMainForm& form, TAEHoggetto* link) {
    form.Following->EditorDoLink(form.Editor, box(form), link);
    settle();
  }
};

} // namespace

TEST_F(MainFormCartTest, CartLinksFillAndShowTheOneCart) {
  struct ItalianNumbers {
    QLocale previous;
    ItalianNumbers() { QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy)); }
    ~ItalianNumbers() { QLocale::setDefault(previous); }
  } italian;
  auto form = start();
  form->Editor->SetReadOnly(true);
  settle();
  TAEHoggetto* pen = cartLink(*form, 7, "Pen-1\r\n2,5\r\n€\r\nPenna blu");
  click(*form, pen);
  click(*form, pen);
  click(*form, cartLink(*form, 7, "Zaino\r\n40\r\n€\r\nZaino"));
  QPointer<TFCart> cart = CartWindow();
  ASSERT_FALSE(cart.isNull());
  EXPECT_TRUE(cart->isVisible());
  ASSERT_EQ(cart->RowCount(), 2);
  EXPECT_EQ(cart->Row(0)->Equant->text(), QStringLiteral("2"));
  EXPECT_EQ(cart->LabelTot->text(), QStringLiteral("€ 45,00"));
  click(*form, cartLink(*form, 11));
  EXPECT_EQ(CartWindow(), cart.data());
  EXPECT_EQ(cart->RowCount(), 2);

  // An article whose price is no number is told, and the cart stays.
  script.clear();
  click(*form, cartLink(*form, 7, "x\r\ncaro\r\n€\r\nx"));
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.contains(QStringLiteral("Prezzo non valido")));
  EXPECT_EQ(cart->RowCount(), 2);

  // Closing the cart: the main window frees it once the close is over.
  script.clear();
  script.answer(6);
  cart->close();
  settle();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(cart.isNull());
  EXPECT_EQ(CartWindow(), nullptr);

  // A new cart goes with the main window.
  click(*form, pen);
  cart = CartWindow();
  ASSERT_FALSE(cart.isNull());
  EXPECT_EQ(cart->RowCount(), 1);
  form->FormClose();
  EXPECT_TRUE(cart.isNull());
}
