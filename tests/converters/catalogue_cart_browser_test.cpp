// The shop of a catalogue in a real browser: a catalogue page with a built-in
// cart link is made by the generator, exported as a web site and loaded in
// headless Chromium, where "Aggiungi al carrello" is clicked twice; the cart
// the script writes must hold two pieces at the product's price.

#include "converters/csv_catalogue.h"
#include "converters/export_driver.h"
#include "converters/html_export.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "document/document_access.h"
#include "document/document_object.h"

#include "converter_fixtures.h"
#include "headless_browser.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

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
      var quantity = d.getElementsByName("quantita0")[0];
      out.textContent = "RESULT[" + (total ? total.textContent : "no total") + "|" +
                        (quantity ? quantity.value : "no row") + "]";
    }, 300);
  }, 300);
});
</script>
)";

TEST(CatalogueCartInBrowser, AddToCartTwiceGivesTwoPiecesAtThePrice) {
  if (testing_support::HeadlessBrowser::findProgram().isEmpty()) GTEST_SKIP() << "Chromium is not installed (tools/setup installs it)";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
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
  writeFile(input.CsvFile, QByteArray("Poltrona;P-7;868.97\r\n"));
  const CsvCatalogueResult made = GenerateCsvCatalogue(input);
  ASSERT_FALSE(made.Failed) << made.Report.join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(made.ProductPages.size(), 1u);
  TAEHoggetto* product = aeh::ObjectAt(doc, 0, made.ProductPages.front());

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
  request.Pages = {product->GetRef()};
  const ExportOutcome outcome = RunExport(doc, HypertextConverters{&html, &rtf, &text}, request, {});
  ASSERT_TRUE(outcome.Ok) << outcome.Report.join(QLatin1Char('\n')).toStdString();

  const QString page =
      request.Folder + QLatin1Char('/') + QString::fromStdString(html.GetObjectFileName(product, HtmlNameMode::Site));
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

} // namespace cartinbrowser
