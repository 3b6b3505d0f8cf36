// The shop of a catalogue in a real browser: catalogue pages with built-in
// cart links are made by the generator, exported as a web site and loaded in
// headless Chromium, where the "Aggiungi al carrello" links are clicked; the
// cart the script writes must hold the pieces at the products' prices.

#include "converters/csv_catalogue.h"
#include "converters/export_driver.h"
#include "converters/html_export.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "document/cart_order.h"
#include "document/document_access.h"
#include "document/document_object.h"

#include "converter_fixtures.h"
#include "headless_browser.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <vector>

namespace cartinbrowser {

using namespace convfx;

// Put at the end of the exported page: the cart window becomes a frame of
// the page (a headless browser shows no pop-up), the link is clicked twice
// and the cart's total is copied into the page, which the browser dumps.
const char* const ClickScript = R"(
<script>
window.addEventListener("load", function () {
  var frame = document.createElement("iframe");
  document.body.appendChild(frame);
  window.open = function () { return frame.contentWindow; };
  var link = null;
  var anchors = document.getElementsByTagName("a");
  for (var i = 0; i < anchors.length; i++)
    if (anchors[i].textContent.indexOf("Aggiungi al carrello") >= 0) link = anchors[i];
  var out = document.createElement("div");
  out.id = "cartresult";
  document.body.appendChild(out);
  if (!link) { out.textContent = "RESULT[no link]"; return; }
  link.click();
  setTimeout(function () {
    link.click();
    setTimeout(function () {
      var d = frame.contentDocument;
      var total = d.getElementById("oxeltotal");
      var quantity = d.getElementsByName("itq_P_7")[0];
      out.textContent = "RESULT[" + (total ? total.textContent : "no total") + "|" +
                        (quantity ? quantity.value : "no row") + "]";
    }, 300);
  }, 300);
});
</script>
)";

// A catalogue of the CSV lines (title;id;price) with the built-in cart,
// exported as a web site; gives the exported product pages in CSV order.
QStringList exportShop(const QTemporaryDir& dir, const QByteArray& csv) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  aeh::New(doc);
  plainStyleZero(doc);
  TAEHoggetto* templatePage = addPage(doc, "<Z S0 >$$title$$ $$price$$ $$currency$$ $$buytext$$");

  CsvCatalogueInput input;
  input.Document = &doc;
  input.CsvFile = dir.filePath(QStringLiteral("shop.csv"));
  input.Settings.DescHtml = false;
  input.Settings.Columns.fill(false);
  for (int c : {csvcol::Title, csvcol::Id, csvcol::Price}) input.Settings.Columns[static_cast<std::size_t>(c)] = true;
  input.Identifiers = SplitIdentifierLine(CsvIdentifierLine(input.Settings.Columns));
  input.Settings.Currency = QStringLiteral("€");
  input.Settings.BuyLinkText = QStringLiteral("Aggiungi al carrello");
  input.Settings.BuyLink = 0;
  input.CopyTemplate = [&](int index) {
    aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::testoHtml), index)->SetContent(templatePage->ContentBytes());
  };
  writeFile(input.CsvFile, csv);
  const CsvCatalogueResult made = GenerateCsvCatalogue(input);
  EXPECT_FALSE(made.Failed) << made.Report.join(QLatin1Char('\n')).toStdString();

  TAEHtoHtml html;
  TAEHtortf rtf;
  TAEHtoTxt text;
  CannedAnswers answers;
  html.LinkedAEHset = &doc;
  html.Questions = &answers;
  rtf.LinkedAEHset = &doc;
  text.LinkedAEHset = &doc;
  ExportRequest request;
  request.Format = ExportFormat::Html;
  request.Folder = dir.filePath(QStringLiteral("site"));
  for (int index : made.ProductPages) request.Pages.push_back(aeh::ObjectAt(doc, 0, index)->GetRef());
  const ExportOutcome outcome = RunExport(doc, HypertextConverters{&html, &rtf, &text}, request, {});
  EXPECT_TRUE(outcome.Ok) << outcome.Report.join(QLatin1Char('\n')).toStdString();

  QStringList pages;
  for (int index : made.ProductPages)
    pages << request.Folder + QLatin1Char('/') +
                 QString::fromStdString(html.GetObjectFileName(aeh::ObjectAt(doc, 0, index), HtmlNameMode::Site));
  return pages;
}

// The buy links of the exported product pages, gathered in one block
// "shoplinks" to be put on the first page.
void gatherBuyLinks(const QStringList& pages, QByteArray& links) {
  links = "<div id=\"shoplinks\">";
  for (const QString& page : pages) {
    const QByteArray markup = fileBytes(page);
    const qsizetype call = markup.indexOf("MyAddAndShowCart(");
    ASSERT_GE(call, 0) << markup.toStdString();
    const qsizetype open = markup.lastIndexOf("<a ", call);
    const qsizetype close = markup.indexOf("</a>", call);
    ASSERT_TRUE(open >= 0 && close > call) << markup.toStdString();
    links += markup.mid(open, close + 4 - open);
  }
  links += "</div>";
}

// What a script given to loadShop runs in: the page loaded, the cart's
// window opened in a frame of the page, whose opener is the page.
const char* const ShopPrelude = R"(
<script>
window.addEventListener("load", function () {
  var frame = document.createElement("iframe");
  document.body.appendChild(frame);
  window.open = function () { frame.contentWindow.opener = window; return frame.contentWindow; };
)";

// The product pages exported from csv, with every buy link and the script
// (the rest of the prelude's function) put on the first one, which the
// browser loads.
void loadShop(const QTemporaryDir& dir, const QByteArray& csv, qsizetype products, const QByteArray& script,
              testing_support::HeadlessBrowser::Page& loaded) {
  const QStringList pages = exportShop(dir, csv);
  ASSERT_EQ(pages.size(), products);
  QByteArray links;
  ASSERT_NO_FATAL_FAILURE(gatherBuyLinks(pages, links));
  writeFile(pages.front(), fileBytes(pages.front()) + links + ShopPrelude + script);
  loaded = testing_support::HeadlessBrowser::shared().load(QUrl::fromLocalFile(pages.front()).toString(), 3000);
  ASSERT_TRUE(loaded.finished);
}

TEST(CatalogueCartInBrowser, AddToCartTwiceGivesTwoPiecesAtThePrice) {
  if (testing_support::HeadlessBrowser::findProgram().isEmpty()) GTEST_SKIP() << "Chromium is not installed (tools/setup installs it)";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QStringList pages = exportShop(dir, QByteArray("Poltrona;P-7;868.97\r\n"));
  ASSERT_EQ(pages.size(), 1);
  const QString& page = pages.front();
  QByteArray markup = fileBytes(page);
  ASSERT_TRUE(markup.contains("MyAddAndShowCart(")) << markup.toStdString();
  markup += ClickScript;
  writeFile(page, markup);

  const testing_support::HeadlessBrowser::Page loaded =
      testing_support::HeadlessBrowser::shared().load(QUrl::fromLocalFile(page).toString(), 3000);
  ASSERT_TRUE(loaded.finished);
  const QString& dom = loaded.dom;
  // Two pieces of 868.97 in euro.
  EXPECT_TRUE(dom.contains(QStringLiteral("RESULT[Totale: 1737.94 €|2]"))) << dom.toStdString();
}

// The buy links of every product page are gathered on the first one and
// clicked in the order given; then the buyer types a quantity in the cart,
// and then a negative one, which counts as one piece.
// The cart's total after the clicks and after the typed quantity, and the
// rows' descriptions, are copied into the page.
const char* const ShopScript = R"(
  var links = document.getElementById("shoplinks").getElementsByTagName("a");
  var order = [1, 1, 2, 0, 4, 3];
  // A "javascript:" link runs after its click, as a task of its own.
  var next = 0;
  (function clickNext() {
    if (next < order.length) {
      links[order[next++]].click();
      setTimeout(clickNext, 100);
    } else {
      report();
    }
  })();
  function report() {
    var d = frame.contentDocument;
    var out = "RESULT[" + d.getElementById("oxeltotal").textContent;
    var quantity = d.getElementsByName("itq_P_2")[0];
    quantity.value = " 5 ";
    quantity.dispatchEvent(new Event("change"));
    out += "|" + d.getElementById("oxeltotal").textContent + "|" + quantity.value;
    quantity.value = "-2";
    quantity.dispatchEvent(new Event("change"));
    out += "|" + d.getElementById("oxeltotal").textContent + "|" + quantity.value;
    var cells = d.getElementsByTagName("td");
    for (var j = 1; j < cells.length; j += 5) out += "|" + cells[j].textContent;
    var result = document.createElement("div");
    result.textContent = out + "]";
    document.body.appendChild(result);
  }
});
</script>
)";

TEST(CatalogueCartInBrowser, FiveProductsAddUpWhateverThePricesDecimalMark) {
  if (testing_support::HeadlessBrowser::findProgram().isEmpty()) GTEST_SKIP() << "Chromium is not installed (tools/setup installs it)";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A price with a decimal comma, one with a thousands point as well, and a
  // name with accents and an apostrophe, in a UTF-8 file.
  testing_support::HeadlessBrowser::Page loaded;
  ASSERT_NO_FATAL_FAILURE(loadShop(dir,
                                   QByteArray("Poltrona;P-1;868.97\r\n"
                                              "Caffè dell'Etna;P-2;12,50\r\n"
                                              "Divano letto;P-3;1.234,50\r\n"
                                              "Lampada;P-4;3\r\n"
                                              "Tè verde;P-5;0,99\r\n"),
                                   5, QByteArray(ShopScript), loaded));
  // 2 x 12.50 + 1234.50 + 868.97 + 0.99 + 3 = 2132.46; with five coffees (the
  // first row) 2169.96; with "-2" typed, one coffee: 2119.96. The coffee's
  // apostrophe is the typographic one the catalogue writes.
  EXPECT_TRUE(loaded.dom.contains(
      QStringLiteral("RESULT[Totale: 2132.46 €|Totale: 2169.96 €|5|Totale: 2119.96 €|1|Caffè dell’Etna|Divano letto|Poltrona|Tè verde|Lampada]")))
      << loaded.dom.toStdString() << loaded.console.join(QLatin1Char('\n')).toStdString();
}

// The order the site's cart sends: the buy links are run in the order
// given, the buyer fills the form, and the fields the form would post as
// text/plain ("key=value" lines) are copied into the page.
const char* const OrderScript = R"(
  var links = document.getElementById("shoplinks").getElementsByTagName("a");
  var order = ORDER;
  for (var k = 0; k < order.length; k++)
    (new Function(decodeURIComponent(links[order[k]].getAttribute("href").slice(11))))();
  var d = frame.contentDocument;
  var form = d.getElementsByTagName("form")[0];
  var out = "RESULT[" + form.getAttribute("enctype") + "|";
  var typed = { name: "Anna Rossi", address: "Via Roma 1", email: "anna@example.com", phone: "0612", remark: "presto" };
  for (var key in typed) {
    var field = d.getElementsByName(key)[0];
    if (field) field.value = typed[key];
  }
  var elements = form.elements;
  for (var i = 0; i < elements.length; i++) {
    var e = elements[i];
    if (e.name && e.type !== "submit" && e.type !== "button") out += e.name + "=" + e.value + "\\n";
  }
  var result = document.createElement("div");
  result.textContent = out + "]";
  document.body.appendChild(result);
});
</script>
)";

// The order text the program's cart sends for these rows and the buyer's
// fields OrderScript types, one line per field ended by "\\n" as the page
// shows it.
QString orderLines(std::vector<CartOrderRow> rows) {
  CartOrder order;
  order.Rows = std::move(rows);
  order.Name = QStringLiteral("Anna Rossi");
  order.Address = QStringLiteral("Via Roma 1");
  order.Email = QStringLiteral("anna@example.com");
  order.Phone = QStringLiteral("0612");
  order.Remarks = QStringLiteral("presto");
  const QLocale before;
  QLocale::setDefault(QLocale::c());
  QString expected = CartOrderText(order);
  QLocale::setDefault(before);
  expected.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
  return expected;
}

TEST(CatalogueCartInBrowser, TheSiteSendsTheOrderAsTheProgramsCartDoes) {
  if (testing_support::HeadlessBrowser::findProgram().isEmpty()) GTEST_SKIP() << "Chromium is not installed (tools/setup installs it)";
  struct Case {
    const char* csv;
    const char* order;  // the buy links run, by product
    std::vector<CartOrderRow> rows;
  };
  const Case cases[] = {
      {"Poltrona;P-1;868.97\r\nDivano letto;P-3;1.234,50\r\n", "[0, 1, 0]",
       {{QStringLiteral("P_1"), 2, 868.97, QStringLiteral("Poltrona")},
        {QStringLiteral("P_3"), 1, 1234.5, QStringLiteral("Divano letto")}}},
      // Two links whose codes differ in case only are one article in the
      // program's cart, which takes the code, price and description of the
      // latest one; the site's cart made two rows of them, and the two totals
      // differed.
      {"Poltrona;p-1;10\r\nDivano;P-1;20\r\n", "[0, 1]", {{QStringLiteral("P_1"), 2, 20, QStringLiteral("Divano")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csv);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    testing_support::HeadlessBrowser::Page loaded;
    ASSERT_NO_FATAL_FAILURE(loadShop(dir, QByteArray(c.csv), 2, QByteArray(OrderScript).replace("ORDER", c.order), loaded));
    // The lines of the order text the program's cart sends for the same
    // cart, in its order: four per row, then the buyer's fields and the free
    // text.
    const QString expected = orderLines(c.rows);
    EXPECT_TRUE(loaded.dom.contains(QStringLiteral("RESULT[text/plain|") + expected + QStringLiteral("]")))
        << expected.toStdString() << "\n" << loaded.dom.toStdString() << loaded.console.join(QLatin1Char('\n')).toStdString();
  }
}

// Each buy link is run once, with the alerts kept; the page gets the number
// of rows the cart holds after each one and the alerts.
const char* const PriceScript = R"(
  var alerts = [];
  window.alert = function (text) { alerts.push(text); };
  var links = document.getElementById("shoplinks").getElementsByTagName("a");
  var out = "RESULT[";
  for (var k = 0; k < links.length; k++) {
    (new Function(decodeURIComponent(links[k].getAttribute("href").slice(11))))();
    OxelCartLoad();
    out += oxelCart.length + "|";
  }
  var result = document.createElement("div");
  result.textContent = out + alerts.join("|") + "]";
  document.body.appendChild(result);
});
</script>
)";

// A product whose price the reader's cart refuses is not bought on the site
// either (where it went into the cart at 0.00): the site tells so and adds
// nothing, and takes every price the reader's cart takes.
TEST(CatalogueCartInBrowser, TheSiteTakesThePricesTheProgramsCartTakes) {
  if (testing_support::HeadlessBrowser::findProgram().isEmpty()) GTEST_SKIP() << "Chromium is not installed (tools/setup installs it)";
  const QStringList prices = {QStringLiteral("su richiesta"), QStringLiteral("12"),     QStringLiteral("1.234,50"),
                              QStringLiteral("1,234.50"),     QStringLiteral("EUR 12"), QStringLiteral("€ 3,20"),
                              QStringLiteral("0,99 €"),       QStringLiteral("12 pezzi")};
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QByteArray csv;
  for (int i = 0; i < prices.size(); ++i) csv += "Prodotto " + QByteArray::number(i) + ";P-" + QByteArray::number(i) + ";" + prices[i].toUtf8() + "\r\n";
  testing_support::HeadlessBrowser::Page loaded;
  ASSERT_NO_FATAL_FAILURE(loadShop(dir, csv, prices.size(), QByteArray(PriceScript), loaded));
  QString expected = QStringLiteral("RESULT[");
  QStringList refused;
  int rows = 0;
  for (const QString& price : prices) {
    double value = 0;
    if (ParseCartPrice(price, value)) ++rows;
    else refused << QStringLiteral("Prezzo non valido nell'articolo del carrello: ") + price;
    expected += QString::number(rows) + QLatin1Char('|');
  }
  expected += refused.join(QLatin1Char('|')) + QLatin1Char(']');
  EXPECT_EQ(refused.size(), 3);  // the words, "EUR 12" and "12 pezzi"
  EXPECT_TRUE(loaded.dom.contains(expected)) << expected.toStdString() << "\n" << loaded.dom.toStdString();
}

} // namespace cartinbrowser
