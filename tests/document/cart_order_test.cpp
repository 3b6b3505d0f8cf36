// The cart's order as data: reading an article, the quantities, amounts and
// colours the cart shows, where an order goes, and the order text a shop's
// script reads, byte for byte.

#include "document/cart_order.h"

#include <QByteArray>
#include <QLocale>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The number settings in use for one test.
class NumberSettings {
 public:
  explicit NumberSettings(QLocale::Language language, QLocale::Territory territory) : previous_(QLocale()) {
    QLocale::setDefault(QLocale(language, territory));
  }
  ~NumberSettings() { QLocale::setDefault(previous_); }

 private:
  QLocale previous_;
};

TEST(CartOrder, ArticleIsReadFromTheLinksLines) {
  const NumberSettings italian(QLocale::Italian, QLocale::Italy);
  const CartArticle a = ReadCartArticle(QByteArray("Ab-12\r\n2,5\r\n€\r\nScarpe da corsa"));
  EXPECT_EQ(a.Code, QStringLiteral("Ab-12"));
  EXPECT_DOUBLE_EQ(a.UnitPrice, 2.5);
  EXPECT_EQ(a.Currency, QStringLiteral("€"));
  EXPECT_EQ(a.Description, QStringLiteral("Scarpe da corsa"));
  // A price written with a point is still taken; an empty description is a line.
  EXPECT_DOUBLE_EQ(ReadCartArticle(QByteArray("x\r\n10.25\r\n$\r\n\r\n")).UnitPrice, 10.25);
}

TEST(CartOrder, ArticleOfACatalogueIsReadInTheDocumentsCodePage) {
  // What the catalogue writes: code, price, currency and description, each
  // line in the document's code page ("€" is one byte in 1252).
  const CartArticle a = ReadCartArticle(QByteArray("S1\r\n868.97\r\n\x80\r\nSedia \xe8rgonomica\r\n"), 1252);
  EXPECT_EQ(a.Code, QStringLiteral("S1"));
  EXPECT_DOUBLE_EQ(a.UnitPrice, 868.97);
  EXPECT_EQ(a.Currency, QStringLiteral("€"));
  EXPECT_EQ(a.Description, QStringLiteral("Sedia èrgonomica"));
}

TEST(CartOrder, PriceWithADecimalCommaIsTakenWhereTheSettingsUseAPoint) {
  const NumberSettings english(QLocale::English, QLocale::UnitedStates);
  const struct {
    const char* typed;
    double price;
  } cases[] = {{"12,50", 12.5}, {"1.234,50", 1234.5}, {"0,99", 0.99}, {"10.99", 10.99}, {"1,234.50", 1234.5},
                {"€ 3", 3}, {"12,5 €", 12.5}, {"£1.234,50", 1234.5}};
  for (const auto& c : cases) {
    double price = 0;
    EXPECT_TRUE(ParseCartPrice(QString::fromUtf8(c.typed), price)) << c.typed;
    EXPECT_DOUBLE_EQ(price, c.price) << c.typed;
  }
  EXPECT_DOUBLE_EQ(ReadCartArticle(QByteArray("P-2\r\n12,50\r\n\x80\r\nCaff\xe8\r\n"), 1252).UnitPrice, 12.5);
  // A catalogue's price column with the euro sign, in the document's code page.
  EXPECT_DOUBLE_EQ(ReadCartArticle(QByteArray("P-3\r\n\x80 3\r\n\x80\r\nT\xe8\r\n"), 1252).UnitPrice, 3);
}

TEST(CartOrder, ArticleThatIsNoneIsRefused) {
  const NumberSettings italian(QLocale::Italian, QLocale::Italy);
  for (const char* data : {"", "codice\r\n2\r\n$", "codice\r\ndue\r\n$\r\nx", "codice\r\n\r\n$\r\nx",
                           "codice\r\ninf\r\n$\r\nx", "codice\r\n\x80\r\n\x80\r\nx", "codice\r\n3 euro\r\n$\r\nx"})
    EXPECT_THROW(ReadCartArticle(QByteArray(data)), std::runtime_error) << data;
}

TEST(CartOrder, QuantityIsAWholeNumberOrOne) {
  const struct {
    const char* typed;
    int quantity;
  } cases[] = {{"3", 3}, {" 12 ", 12}, {"", 1}, {"due", 1}, {"2,5", 1}, {"0", 0}, {"99999999999", 1},
               {"-3", 1},  {" -1 ", 1},  {"+2", 2}};
  for (const auto& c : cases) EXPECT_EQ(CartQuantity(QString::fromUtf8(c.typed)), c.quantity) << c.typed;
}

TEST(CartOrder, AmountsHaveTwoDecimalsAndTheSeparatorInUse) {
  {
    const NumberSettings italian(QLocale::Italian, QLocale::Italy);
    EXPECT_EQ(CartAmount(2.5), QStringLiteral("2,50"));
    EXPECT_EQ(CartAmount(1234.567), QStringLiteral("1234,57"));
    EXPECT_EQ(CartAmountLabel(QStringLiteral("€"), 3), QStringLiteral("€ 3,00"));
  }
  const NumberSettings english(QLocale::English, QLocale::UnitedStates);
  EXPECT_EQ(CartAmount(2.5), QStringLiteral("2.50"));
  EXPECT_EQ(CartAmount(1234.5), QStringLiteral("1234.50"));
}

TEST(CartOrder, ColourSettingsAreDecimalOrDollarHex) {
  EXPECT_EQ(CartColorSetting(QString(), CartEvenRowColor), 0xFFF0F0u);
  EXPECT_EQ(CartColorSetting(QStringLiteral("255"), 0), 255u);
  EXPECT_EQ(CartColorSetting(QStringLiteral("$00FF00"), 0), 0x00FF00u);
  EXPECT_EQ(CartColorSetting(QStringLiteral("verde"), CartOddRowColor), 0xFFE0E0u);
  EXPECT_EQ(CartColorSetting(QStringLiteral("-5"), 7), 7u);
}

TEST(CartOrder, RecipientByScheme) {
  const struct {
    const char* setting;
    CartRecipient::Kind way;
    const char* address;
  } cases[] = {{"mailto:negozio@example.com", CartRecipient::Mail, "negozio@example.com"},
               {"MAILTO:Negozio@example.com", CartRecipient::Mail, "Negozio@example.com"},
               {"http://shop.example.com/ordine.php", CartRecipient::Web, "shop.example.com/ordine.php"},
               // An "https://" address is sent encrypted, so it keeps its scheme.
               {"https://shop.example.com/ordine.php", CartRecipient::Web, "https://shop.example.com/ordine.php"},
               {"https://", CartRecipient::None, ""},
               // Only a lower-case "http://" or "https://" is a web address; other schemes send nothing.
               {"HTTP://shop.example.com/", CartRecipient::None, ""},
               {"ftp://shop.example.com/", CartRecipient::None, ""},
               {"mailto:", CartRecipient::None, ""},
               // Blanks around the setting are dropped, as a browser drops them.
               {" mailto:negozio@example.com ", CartRecipient::Mail, "negozio@example.com"},
               {"\thttp://shop.example.com/ordine.php ", CartRecipient::Web, "shop.example.com/ordine.php"},
               {"", CartRecipient::None, ""}};
  for (const auto& c : cases) {
    const CartRecipient r = CartRecipientOf(QString::fromUtf8(c.setting));
    EXPECT_EQ(r.Way, c.way) << c.setting;
    if (c.way != CartRecipient::None) {
      EXPECT_EQ(r.Address, QString::fromUtf8(c.address)) << c.setting;
    }
  }
}

TEST(CartOrder, OrderTextIsWhatTheShopReads) {
  const NumberSettings italian(QLocale::Italian, QLocale::Italy);
  CartOrder order;
  order.Rows = {{QStringLiteral("AB1"), 2, 2.5, QStringLiteral("Penna = blu")},
                {QStringLiteral("x-9"), 1, 1000, QStringLiteral("Zaino")}};
  order.Custom = {{QStringLiteral("Taglia scarpe"), QStringLiteral("42")}, {QStringLiteral("P.IVA"), QString()}};
  order.Name = QStringLiteral("Mario Rossi");
  order.Address = QStringLiteral("Via Roma 1");
  order.Email = QStringLiteral("mario@example.com");
  order.Phone = QStringLiteral("06 123");
  order.Remarks = QStringLiteral("urgente");
  order.Memo = {QStringLiteral("prima riga"), QStringLiteral("seconda")};
  EXPECT_EQ(CartOrderText(order).toUtf8(),
            QByteArray("it_AB1=0\r\nitq_AB1=2\r\nitu_AB1=2,50\r\nitd_AB1=Penna = blu\r\n"
                       "it_x-9=1\r\nitq_x-9=1\r\nitu_x-9=1000,00\r\nitd_x-9=Zaino\r\n"
                       "idcustom_Taglia_scarpe=42\r\nidcustom_P_IVA=\r\n"
                       "name=Mario Rossi\r\naddress=Via Roma 1\r\nemail=mario@example.com\r\nphone=06 123\r\n"
                       "remark=urgente\r\nremark2=prima riga\r\nseconda\r\n\r\n"));
  EXPECT_DOUBLE_EQ(CartOrderTotal(order), 1005);
  // An empty order still names the buyer's fields.
  EXPECT_EQ(CartOrderText(CartOrder{}),
            QStringLiteral("name=\r\naddress=\r\nemail=\r\nphone=\r\nremark=\r\nremark2=\r\n"));
}

} // namespace
