// What imported pages keep of their structure and content, and what their
// export writes of it: struck-through text, pictures carried in "data:"
// addresses, head scripts written once, the script and style files a page
// loads from beside it carried into the site, and no empty meta tag.

#include "converter_fixtures.h"
#include "converters/html_export.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "editor/table_layout.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace convfx;

// A small PNG as a "data:" address.
QByteArray dataPng(QColor colour) {
  // The sides differ so that a test reading back width 6 and height 4 would notice the two being
  // swapped.
  QImage image(6, 4, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray png;
  QBuffer out(&png);
  out.open(QIODevice::WriteOnly);
  image.save(&out, "PNG");
  // Word processors break the base64 text into lines.
  QByteArray text = png.toBase64();
  // Each inserted newline lengthens the text, so the step is 41: the newline itself and the 40
  // characters after it. The newlines land at 40, 81, 122 and so on. A text of exactly 40
  // characters gets none, since the bound is strict.
  for (qsizetype at = 40; at < text.size(); at += 41) text.insert(at, '\n');
  return "data:image/png;base64," + text;
}

int occurrences(const QByteArray& text, const QByteArray& what) { return static_cast<int>(text.count(what)); }

// The cells of a table's markup from a place on, each its text without tags
// and blanks, "|" between its paragraphs.
std::vector<std::string> cellTexts(const std::string& text, std::size_t from) {
  // A cell is pushed when its "<T>" is met, so text after the last "<T>" is not returned. The
  // start has to lie inside the first wanted cell, which is why callers pass the position of that
  // cell's own text. For example "a49<Z S1 A0 >a50<T>" gives the single cell "a49|a50".
  std::vector<std::string> cells;
  std::string cell;
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text.compare(i, 3, "<T>") == 0) {
      cells.push_back(cell);
      cell.clear();
      // Together with the loop's own increment this steps over the three characters of "<T>".
      i += 2;
    } else if (text[i] == '<') {
      // A paragraph tag adds the "|" only when the cell already has text. The one that opens a
      // cell leaves no mark, and text that follows only empty paragraphs comes out without a
      // leading "|".
      if (text.compare(i, 2, "<Z") == 0 && !cell.empty()) cell += "|";
      // This stops on the ">" itself; the loop's increment then moves to the character after the
      // tag.
      i = text.find('>', i);
    } else if (text[i] != ' ') {
      cell += text[i];
    }
  }
  return cells;
}

// GoogleTest builds a new fixture for each test, so the document, the converter and the collected
// reports start afresh. That is what lets some tests take the table at index 0 as the one they
// imported, and expect exactly one report. The usual path is write, then importPage, then either a
// look at the document's records and content or exportPage and a look at the bytes.
class ImportStructure : public ::testing::Test {
 protected:
  ImportStructure() {
    plainStyleZero(doc, "Arial");
    // The converter is given plain addresses of the fixture's own members, so both must stay in
    // place while it works. What it reports during an import is read back from the port.
    html.LinkedAEHset = &doc;
    html.Questions = &port;
  }

  // The name may contain folders, as in "sito/js/libreria.js"; they are created first, because
  // opening a file for writing does not create them. The full path is returned, ready for
  // importPage.
  QString write(const QString& name, const QByteArray& bytes) const {
    const QString file = root.filePath(name);
    QDir().mkpath(QFileInfo(file).absolutePath());
    writeFile(file, bytes);
    return file;
  }
  // A negative index from the import becomes a null pointer, so callers assert on the result
  // before they use it. It serves a single file; a test that needs several pages from one call
  // uses ImportFiles itself and keeps the index.
  TAEHoggetto* importPage(const QString& file) {
    const int page = html.ImportFiles({file}, true);
    return page < 0 ? nullptr : aeh::ObjectAt(doc, PageKind, page);
  }
  // The page exported as a site into "out"; the page file's bytes.
  QByteArray exportPage(TAEHoggetto& page) {
    html.SetExportPath(root.filePath(QStringLiteral("out")));
    // This is EXPECT and not ASSERT because GoogleTest's ASSERT macros return without a value and
    // so cannot stand in a function that returns one. After a failed export the code still goes on
    // to read the file.
    EXPECT_TRUE(html.ExportSite({page.GetRef()}, nullptr));
    return fileBytes(root.filePath(QStringLiteral("out/")) +
                     QString::fromStdString(html.GetObjectFileName(&page, HtmlNameMode::Site)));
  }

  // Declared first and so destroyed last: the folder is removed only after the converter and the
  // document are gone.
  QTemporaryDir root;
  // The handle has to be declared before the reference, since members are initialised in
  // declaration order and doc is bound to what the handle points to.
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHtoHtml html;
  CannedAnswers port;
};

TEST_F(ImportStructure, StruckThroughTextKeepsItsStyleBit) {
  TAEHoggetto* page = importPage(write(QStringLiteral("s.htm"), "<html><body><p>uno <s>due</s> <strike>tre</strike> "
                                                                "<del>quattro</del> <b>cinque</b></p></body></html>"));
  ASSERT_NE(page, nullptr);
  const std::string text = ContentText(*page);
  for (const char* word : {"due", "tre", "quattro"}) {
    const std::size_t at = text.find(word);
    ASSERT_NE(at, std::string::npos) << word;
    // Searching backwards from the word finds the nearest style tag before it. The text from there
    // to the word must hold the bit, so a bit set by an earlier tag does not count.
    const std::size_t head = text.rfind("<Y", at);
    ASSERT_NE(head, std::string::npos);
    EXPECT_NE(text.substr(head, at - head).find(" y8 "), std::string::npos) << word << " in " << text;
  }
  // The search runs from "quattro" to the end of the content, so it also covers the bold "cinque"
  // that follows.
  EXPECT_EQ(text.find(" y8 ", text.find("quattro")), std::string::npos) << "the closing tag ends the strike";
}

TEST_F(ImportStructure, ADataPictureBecomesAPictureOfTheHypertext) {
  // Objects of a kind are numbered from zero, so the count taken before the import is also the
  // index of the picture the import adds.
  const int pictures = aeh::KindCount(doc, KindOrdinal(TOggettiHel::immagine));
  TAEHoggetto* page = importPage(write(QStringLiteral("d.htm"), "<html><body><p>prima <img alt=\"rosso\" src=\"" +
                                                                    dataPng(Qt::red) +
                                                                    "\"> dopo</p></body></html>"));
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(aeh::KindCount(doc, KindOrdinal(TOggettiHel::immagine)), pictures + 1);
  const TAEHoggetto* picture = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::immagine), pictures);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Record().i16(rec::picture::Width), 6);
  EXPECT_EQ(picture->Record().i16(rec::picture::Height), 4);
  EXPECT_EQ(ContentText(*page).find("[i]"), std::string::npos) << ContentText(*page);
  // The filter keeps names that contain "immagine" anywhere, whatever their extension.
  QDir temp(aeh::TempFolder(doc));
  EXPECT_TRUE(temp.entryList(QDir::Files).filter(QStringLiteral("immagine")).isEmpty()) << "no file left behind";

  // An address that carries no picture is what a missing file is.
  TAEHoggetto* broken = importPage(
      write(QStringLiteral("e.htm"), "<html><body><img src=\"data:image/png;base64,!!!\"><img src=\"data:text/plain,x\">"
                                     "</body></html>"));
  // The first address has the right type but text that is not base64, the second is not a picture
  // at all. The page must still be imported, and the count stays at the one picture added by the
  // first page.
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(aeh::KindCount(doc, KindOrdinal(TOggettiHel::immagine)), pictures + 1);
}

TEST_F(ImportStructure, HeadScriptsAreWrittenOnceAndTheFilesAPageLoadsAreCarried) {
  // The script and the style sheet must be on disk before the import, at the places the page's
  // relative addresses name.
  write(QStringLiteral("sito/js/libreria.js"), "var libreria = { pronta: true };\n");
  write(QStringLiteral("sito/css/pagina.css"), "p.nota { color: #008000; }\n");
  // The first and last scripts are identical, which is the repetition that must be written once.
  // The scripts between them hold "<b>" and "<title>" inside strings, one of them within a
  // comment, to show that such text neither opens a tag nor replaces the title "Script".
  const QString file = write(
      QStringLiteral("sito/pagina.htm"),
      "<html><head><title>Script</title>\n"
      "<script type=\"text/javascript\">var primo = 1; if (primo < 2) { primo = 2; }</script>\n"
      "<script src=\"js/libreria.js\"></script>\n"
      "<link rel=\"stylesheet\" type=\"text/css\" href=\"css/pagina.css\">\n"
      "<script>var secondo = '<b>';</script>\n"
      "<script type=\"text/javascript\"><!--\nvar terzo = '<title>';\n//--></script>\n"
      "<script type=\"text/javascript\">var primo = 1; if (primo < 2) { primo = 2; }</script>\n"
      "</head><body><p>testo</p></body></html>");
  TAEHoggetto* page = importPage(file);
  ASSERT_NE(page, nullptr);
  const QByteArray out = exportPage(*page);
  ASSERT_FALSE(out.isEmpty());
  EXPECT_EQ(occurrences(out, "var primo = 1"), 1) << out.constData();
  EXPECT_EQ(occurrences(out, "var secondo"), 1) << out.constData();
  EXPECT_EQ(occurrences(out, "var terzo = '<title>';"), 1) << out.constData();
  EXPECT_EQ(page->GetName(), "Script") << "a tag in a script's text is text";

  // The two files are in the site, named by the page as it names its pictures.
  const QRegularExpression src(QStringLiteral("<script src=\"([^\"]+)\""));
  // Both patterns expect the attributes in exactly this order. An inline script, whose tag has no
  // src right after its name, is not matched, so the first match is the loaded file.
  const QRegularExpression href(QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"([^\"]+)\""));
  const QString page8 = QString::fromLatin1(out);
  const QRegularExpressionMatch script = src.match(page8);
  const QRegularExpressionMatch sheet = href.match(page8);
  ASSERT_TRUE(script.hasMatch()) << out.constData();
  ASSERT_TRUE(sheet.hasMatch()) << out.constData();
  // The captured address is relative to the exported page's folder, so it is joined to "out/". The
  // bytes must equal those written before the import.
  EXPECT_EQ(fileBytes(root.filePath(QStringLiteral("out/")) + script.captured(1)),
            QByteArray("var libreria = { pronta: true };\n"));
  EXPECT_EQ(fileBytes(root.filePath(QStringLiteral("out/")) + sheet.captured(1)), QByteArray("p.nota { color: #008000; }\n"));
}

TEST_F(ImportStructure, NoEmptyMetaTagIsWritten) {
  TAEHoggetto* page = importPage(write(QStringLiteral("m.htm"), "<html><head><meta name=\"\" content=\"\">"
                                                                "<meta name=\"description\" content=\"una pagina\">"
                                                                "</head><body>testo</body></html>"));
  ASSERT_NE(page, nullptr);
  const QByteArray out = exportPage(*page);
  EXPECT_FALSE(out.contains("name=\"\"")) << out.constData();
  EXPECT_FALSE(out.contains("content=\"\"")) << out.constData();
  // The filled tag must survive; without this check an export that wrote no meta tags at all would
  // pass.
  EXPECT_TRUE(out.contains("<meta name=\"description\" content=\"una pagina\">")) << out.constData();
}

TEST_F(ImportStructure, ATableTooLargeForTheFileIsCutIntoTablesItHoldsAndSaved) {
  QByteArray page = "<html><body><table border=1>";
  // Each cell's text names its row and column, so a lost cell can be told by name. With 300
  // columns, 250 cells of each row lie past the fiftieth, and 300 rows of them make the 75000 the
  // report must state.
  for (int r = 0; r < 300; ++r) {
    page += "<tr>";
    for (int c = 0; c < 300; ++c) page += "<td>r" + QByteArray::number(r) + "c" + QByteArray::number(c) + "</td>";
    page += "</tr>\n";
  }
  page += "</table><p>dopo</p></body></html>";
  const int tables = aeh::KindCount(doc, KindOrdinal(TOggettiHel::tabellaHtml));
  TAEHoggetto* imported = importPage(write(QStringLiteral("grande.htm"), page));
  ASSERT_NE(imported, nullptr);
  const int made = aeh::KindCount(doc, KindOrdinal(TOggettiHel::tabellaHtml)) - tables;
  // One table cannot hold it all: 300 rows do not fit the byte that stores the row count, and the
  // cell limit checked below is 0x7FFF / 4 = 8191. At 50 columns that allows 163 rows (8150
  // cells), as 164 would make 8200.
  EXPECT_GE(made, 2);
  int rows = 0;
  for (int i = tables; i < tables + made; ++i) {
    const TAEHoggetto* table = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::tabellaHtml), i);
    const int columns = table->Record().u8(rec::table::Columns);
    EXPECT_EQ(columns, 50);
    EXPECT_LE(table->Record().u8(rec::table::Rows) * columns, 0x7FFF / 4);
    rows += table->Record().u8(rec::table::Rows);
  }
  EXPECT_EQ(rows, 300) << "every row is in one of the tables";
  const std::string text = ContentText(*imported);
  // These are the places where a cut could lose something: the first cell, the first row beyond a
  // full 163, the last row's fiftieth cell, its very last surplus cell, and the text after the
  // table.
  for (const char* cell : {"r0c0", "r163c0", "r299c49", "r299c299", "dopo"})
    EXPECT_NE(text.find(cell), std::string::npos) << cell;
  ASSERT_EQ(port.reported.size(), 1);
  EXPECT_TRUE(port.reported[0].contains(QStringLiteral("Tabelle troppo grandi"))) << port.reported[0].toStdString();
  EXPECT_TRUE(port.reported[0].contains(QStringLiteral("unite all'ultima cella della loro riga (quante celle):\n") +
                                        QDir::cleanPath(root.filePath(QStringLiteral("grande.htm"))) +
                                        QStringLiteral(": 75000")))
      << port.reported[0].toStdString();
  // A save loads the written file again: the page is a new object after it.
  const int index = imported->Index();
  EXPECT_TRUE(aeh::SaveToFile(doc, root.filePath(QStringLiteral("grande.aeh"))));
  aeh::DocumentHandle backHandle = aeh::MakeDocument();
  TAEHset& back = *backHandle;
  ASSERT_TRUE(aeh::LoadFromFile(back, root.filePath(QStringLiteral("grande.aeh"))));
  EXPECT_NE(ContentText(*aeh::ObjectAt(back, PageKind, index)).find("r299c299"), std::string::npos);
}

// A table holds 50 columns: the cells past the fiftieth run on inside their
// row's last cell, and the report says so for each file, counting them.
TEST_F(ImportStructure, CellsPastTheFiftiethColumnAreKeptInTheLastCellAndReported) {
  // Cells are numbered from zero, so a row's fiftieth cell is the one ending in 49 and the surplus
  // starts at 50.
  auto row = [](int cells, char name) {
    QByteArray html = "<tr>";
    for (int c = 0; c < cells; ++c) html += "<td>" + QByteArray(1, name) + QByteArray::number(c) + "</td>";
    return html + "</tr>";
  };
  const QString wide = write(QStringLiteral("larga.htm"),
                             "<html><body><table>" + row(53, 'a') + row(51, 'b') + row(50, 'c') + "</table></body></html>");
  const QString narrow = write(QStringLiteral("stretta.htm"),
                               "<html><body><table>" + row(50, 'd') + row(52, 'e') + "</table></body></html>");
  // Both files go into one call so that a single report has to list them both. The second page is
  // then found at the index after the first.
  const int first = html.ImportFiles({wide, narrow}, true);
  ASSERT_GE(first, 0);
  // The last row's surplus stays in the table, in its last cell.
  const std::string second = ContentText(*aeh::ObjectAt(doc, PageKind, first + 1));
  EXPECT_NE(second.find("e49<Z S1 A0 >"), std::string::npos) << second.substr(second.find("e48"));
  // The last "<T>" closes the table's last cell, so a position before it means that the surplus
  // text did not spill out behind the table.
  EXPECT_LT(second.find("e51"), second.rfind("<T>")) << second.substr(second.find("e48"));
  const TAEHoggetto* table = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::tabellaHtml), 0);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Record().u8(rec::table::Columns), 50);
  EXPECT_EQ(table->Record().u8(rec::table::Rows), 3);
  const std::string text = ContentText(*aeh::ObjectAt(doc, PageKind, first));
  const std::vector<std::string> cells = cellTexts(text, text.find("a0"));
  // Three rows of 50 make 150 cells, and the cell at row r and column c is at r * 50 + c: 99 is
  // the last of row 1. The assertion also guards the indexing up to 149.
  ASSERT_GE(cells.size(), 150u) << text;
  // Each row's last cell holds its own text and that of the cells past it.
  EXPECT_EQ(cells[48], "a48");
  EXPECT_EQ(cells[49], "a49|a50|a51|a52");
  EXPECT_EQ(cells[50], "b0");
  EXPECT_EQ(cells[99], "b49|b50");
  EXPECT_EQ(cells[100], "c0");
  EXPECT_EQ(cells[149], "c49");
  ASSERT_EQ(port.reported.size(), 1);
  const QString& report = port.reported[0];
  // The counts are of surplus cells per file: 3 from the row of 53 and 1 from the row of 51 make
  // 4, and the row of 52 gives 2.
  EXPECT_TRUE(report.startsWith(QStringLiteral("Tabelle con più di 50 colonne: le celle oltre la cinquantesima colonna "
                                               "sono state unite all'ultima cella della loro riga (quante celle):\n") +
                                QDir::cleanPath(wide) + QStringLiteral(": 4\n") + QDir::cleanPath(narrow) +
                                QStringLiteral(": 2")))
      << report.toStdString();
}

TEST_F(ImportStructure, ACellSpanningColumnsKeepsTheCellsAfterItUnderTheirHeadings) {
  TAEHoggetto* page = importPage(write(
      QStringLiteral("span.htm"), "<html><body><table><tr><th>Nome</th><th>Anni</th><th>Citta</th></tr>"
                                  "<tr><td colspan=\"2\" bgcolor=\"#00ff00\">Unito</td><td>Roma</td></tr>"
                                  "<tr><td colspan=3>Totale</td></tr><tr><td colspan=9>Lungo</td><td>oltre</td></tr>"
                                  "</table></body></html>"));
  ASSERT_NE(page, nullptr);
  const TAEHoggetto* table = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::tabellaHtml), 0);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Record().u8(rec::table::Columns), 3);
  EXPECT_EQ(table->Record().u8(rec::table::Rows), 4);
  const std::string text = ContentText(*page);
  const std::vector<std::string> cells = cellTexts(text, text.find("Nome"));
  // "Unito" covers two columns, so an empty cell follows it and "Roma" stays under "Citta". The
  // span of 9 is held to the table's 3 columns instead of widening it. "oltre" then runs into that
  // row's last cell, which is empty, so no "|" precedes it.
  const std::vector<std::string> expected = {"Nome", "Anni", "Citta", "Unito", "",  "Roma",
                                             "Totale", "",   "",      "Lungo", "",  "oltre"};
  EXPECT_EQ(cells, expected) << "a cell past the columns runs on in its row's last cell: " << text;
  const std::vector<std::int32_t> codes = CellBackgroundCodes(table->ContentBytes(), 12);
  ASSERT_GE(codes.size(), 5u);
  // With three columns, code 3 is the first cell of the second row and code 4 the column it
  // covers. The mask leaves the top byte out of the comparison.
  EXPECT_EQ(codes[3] & 0xFFFFFF, codes[4] & 0xFFFFFF) << "the spanned column takes the cell's colour";
}

// A cell spanning rows covers its columns in the rows below: those rows get
// an empty cell there, so that their cells stay under their headings.
TEST_F(ImportStructure, ACellSpanningRowsKeepsTheCellsBelowItUnderTheirHeadings) {
  TAEHoggetto* page = importPage(write(
      QStringLiteral("rowspan.htm"),
      "<html><body><table><tr><th>Nome</th><th>Anni</th><th>Citta</th></tr>"
      "<tr><td rowspan=\"2\" bgcolor=\"#00ff00\">Rossi</td><td>30</td><td>Roma</td></tr>"
      "<tr><td>31</td><td>Milano</td></tr>"
      "<tr><td>Bianchi</td><td rowspan=3 colspan=2>Napoli</td></tr>"
      "<tr><td>Verdi</td></tr>"
      "<tr><td>Neri</td>"
      "<tr><td>a</td><td>b</td><td>c</td></tr></table></body></html>"));
  ASSERT_NE(page, nullptr);
  const TAEHoggetto* table = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::tabellaHtml), 0);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Record().u8(rec::table::Columns), 3);
  EXPECT_EQ(table->Record().u8(rec::table::Rows), 7);
  const std::string text = ContentText(*page);
  const std::vector<std::string> cells = cellTexts(text, text.find("Nome"));
  // "Rossi" spans two rows, so the next row starts with an empty cell and "31" stays under "Anni".
  // "Napoli" covers two columns in three rows: one empty cell beside it, then two each after
  // "Verdi" and "Neri". The span ends there, so "a", "b" and "c" fill their own row. The row of
  // "Neri" has no closing tag and is ended by the next "<tr>".
  const std::vector<std::string> expected = {
      "Nome", "Anni", "Citta", "Rossi", "30", "Roma", "", "31", "Milano", "Bianchi", "Napoli", "",
      "Verdi", "", "", "Neri", "", "", "a", "b", "c"};
  EXPECT_EQ(cells, expected) << text;
  const std::vector<std::int32_t> codes = CellBackgroundCodes(table->ContentBytes(), 21);
  ASSERT_GE(codes.size(), 7u);
  // Code 6 is the first cell of the third row, directly below code 3, the cell that spans down
  // into it.
  EXPECT_EQ(codes[6] & 0xFFFFFF, codes[3] & 0xFFFFFF) << "the covered cell takes the spanning cell's colour";
}

// The width of a cell of the first row that spans columns is that of all of
// them (LibreOffice writes "<td colspan=2 width=67%>" over three equal
// columns): each column it covers takes its share, as in a browser.
TEST_F(ImportStructure, AFirstRowCellSpanningColumnsSharesItsWidthAmongThem) {
  // A width that does not divide evenly gives its remainder to the first column: 67 over two
  // columns is 34 and 33. 300 pixels over three are 100 each. Without a width, the columns a cell
  // covers are no different from the others.
  const struct {
    const char* row;
    std::vector<TableColumn> columns;
  } cases[] = {
      {"<td colspan=\"2\" width=\"67%\">Unito</td><td width=\"33%\">C</td>",
       {{ColumnKind::Percent, 34}, {ColumnKind::Percent, 33}, {ColumnKind::Percent, 33}}},
      {"<td width=\"50\">A</td><td colspan=\"3\" width=\"300\">Unito</td>",
       {{ColumnKind::Pixels, 50}, {ColumnKind::Pixels, 100}, {ColumnKind::Pixels, 100}, {ColumnKind::Pixels, 100}}},
      {"<td colspan=\"2\">Unito</td><td>C</td>",
       {{ColumnKind::Star, 100}, {ColumnKind::Star, 100}, {ColumnKind::Star, 100}}},
  };
  for (const auto& row : cases) {
    // The cases share one document, so the count before each import gives the index of its table,
    // and also a file name that differs from case to case.
    const int before = aeh::KindCount(doc, KindOrdinal(TOggettiHel::tabellaHtml));
    const std::string html = std::string("<html><body><table width=\"100%\"><tr>") + row.row + "</tr></table></body></html>";
    ASSERT_NE(importPage(write(QStringLiteral("span%1.htm").arg(before), QByteArray::fromStdString(html))), nullptr);
    const TAEHoggetto* table = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::tabellaHtml), before);
    ASSERT_NE(table, nullptr) << row.row;
    const int columns = table->Record().u8(rec::table::Columns);
    // The sizes must agree before the loop below indexes both lists with the same column.
    ASSERT_EQ(columns, static_cast<int>(row.columns.size())) << row.row;
    const std::vector<TableColumn> read = ReadTableColumns(table->Record(), columns);
    for (int c = 0; c < columns; ++c) {
      EXPECT_EQ(read[c].kind, row.columns[c].kind) << row.row << " column " << c;
      EXPECT_EQ(read[c].value, row.columns[c].value) << row.row << " column " << c;
    }
  }
}

TEST_F(ImportStructure, TextInAQuotedAttributeNeverBecomesALiveScript) {
  // The single-quoted values hold a double quote, a ">" and a whole script element. A reader that
  // ended the value at either character would take the rest as markup. The link's title holds a
  // lone ">" for the same reason.
  TAEHoggetto* page = importPage(write(
      QStringLiteral("a.htm"),
      "<html><head><meta name=\"descrizione\" content='\"><script>alert(1)</script>'></head>"
      "<body><p title='x\"><script>alert(2)</script>'>testo <a href=\"http://example.org/\" "
      "title='a > b'>collegamento</a> fine</p></body></html>"));
  ASSERT_NE(page, nullptr);
  const QByteArray out = exportPage(*page);
  EXPECT_FALSE(out.contains("<script>alert")) << out.constData();
  // The meta value is written back in double quotes with its own quote and angle brackets as
  // entities, so it stays one attribute value.
  EXPECT_TRUE(out.contains("content=\"&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\"")) << out.constData();
  const std::string text = ContentText(*page);
  EXPECT_EQ(text.find("alert"), std::string::npos) << text;
  // Had the ">" in the title ended the link's tag, the rest of the title would show up as page
  // text; instead the link's text runs straight into its end mark and " fine".
  EXPECT_NE(text.find("collegamento<%> fine"), std::string::npos) << text;
}

} // namespace
