// A real word processor reads the RTF written here: LibreOffice Writer,
// headless, converts an exported page to plain text and to HTML, which give
// back the page's words in order, its table's cells and its link's address.
// One export, two conversions (each costs seconds).

#include "converter_fixtures.h"
#include "converters/rtf_writer.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/table_layout.h"
#include "test_support.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace convfx;

// A first start of LibreOffice on a fresh profile takes seconds on a quiet
// machine and minutes on a loaded one; only a conversion that never ends fails.
constexpr int kWriterDeadlineMs = 300000;

// The file LibreOffice made of the RTF in the given format; empty when it failed.
QByteArray convertWithWriter(const QString& soffice, const QString& rtf, const QString& format,
                             const QTemporaryDir& work) {
  QProcess process;
  process.setProgram(soffice);
  // QTemporaryDir gives an absolute path, so the two slashes before it become the three of a file
  // address. A profile of its own keeps the run apart from a LibreOffice already open for the
  // user, which would otherwise take over the request; conversions in one test share it and set it
  // up once.
  process.setArguments({QStringLiteral("-env:UserInstallation=file://") + work.filePath(QStringLiteral("profile")),
                        QStringLiteral("--headless"), QStringLiteral("--convert-to"), format,
                        QStringLiteral("--outdir"), work.path(), rtf});
  process.start();
  // This is false for a program that could not start as well as for one past the deadline. The
  // second wait after the kill lets the process end before its QProcess is destroyed and the
  // folder removed.
  if (!process.waitForFinished(kWriterDeadlineMs)) {
    process.kill();
    process.waitForFinished();
    return {};
  }
  // LibreOffice names the result by the part before the first colon: "txt:Text (encoded):UTF8"
  // gives page.txt, and "html", which has no colon, gives page.html.
  const QString extension = format.section(QLatin1Char(':'), 0, 0);
  // The input's base name is kept by the conversion, so this works only for an RTF called
  // page.rtf.
  return fileBytes(work.filePath(QStringLiteral("page.") + extension));
}

// The page exported alone as "page.rtf" in the work folder; empty when the
// export failed.
QString exportedPage(TAEHset& doc, int page, const QTemporaryDir& work) {
  // The converter lives for this one call and gets a plain pointer to the caller's document, which
  // outlives it. The file name is fixed because convertWithWriter reads its result back as page.*
  // from the same folder.
  TAEHtortf conv;
  conv.LinkedAEHset = &doc;
  conv.ExportFileName = work.filePath(QStringLiteral("page.rtf"));
  return conv.ExportPage(nullptr, nullptr, page) ? conv.ExportFileName : QString();
}

// The text LibreOffice reads in the RTF; empty when it read none.
QString writerText(const QString& soffice, const QString& rtf, const QTemporaryDir& work) {
  // The filter's UTF8 option fixes the encoding of the text file, so fromUtf8 decodes accents and
  // bullets the same way whatever the machine's locale.
  return QString::fromUtf8(convertWithWriter(soffice, rtf, QStringLiteral("txt:Text (encoded):UTF8"), work));
}

TEST(RtfWordProcessor, WriterReadsTheWordsCellsAndLinkOfAnExportedPage) {
  // findExecutable looks through PATH. GTEST_SKIP returns from the test, so without LibreOffice
  // none of the exports below runs and the test counts as skipped, not passed.
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice Writer is not installed (tools/setup installs it)";
  QTemporaryDir work;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  plainStyleZero(doc, "Arial");

  TAEHoggetto* table = addTable(doc, 2, 2);
  WriteTableColumns(table->Record(), {{ColumnKind::Percent, 50}, {ColumnKind::Percent, 50}});
  table->Record().setU8(tablerec::BorderWidth, 1);
  // Coloured cells (red in the low byte): light blue, none, green, light blue.
  table->SetContent(CellBackgroundBlock({0xFFC0A0, NoBackground, 0x00C000, 0xFFC0A0}));
  // The address holds an ampersand, which HTML writes as an entity; the link check further down
  // looks for that form.
  TAEHoggetto* link = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "http://example.org/path?q=1&r=2"));
  QImage image(8, 6, QImage::Format_RGB32);
  image.fill(Qt::red);
  const QString pictureFile = work.filePath(QStringLiteral("red.bmp"));
  ASSERT_TRUE(image.save(pictureFile));
  // AddImmagineNew makes an instance that places the imported picture; the marker in the page
  // names this instance, not the picture itself.
  TAEHoggetto* picture = TAEHoggetto::RegisterInSet(aeh::AddImmagineNew(doc, aeh::ImportImage(doc, pictureFile)));
  ASSERT_NE(picture, nullptr);

  // A Z tag starts a paragraph, a marker starts a link and the percent tag ends it. The braces
  // would open and close RTF groups if they were not escaped, and \xE8 is a one-byte è that has to
  // come back as a Unicode character.
  const std::string markup = "<Z S0 s16 y1 >Titolo {grande}<Z S0 >Prima riga con " + marker(link->GetRef()) +
                             "il collegamento<%> e fine." + tableMarkup(*table, {"alfa", "beta", "gamma", "delta"}) +
                             "<Z S0 >Dopo la tabella " + marker(picture->GetRef()) + " caff\xE8.";
  const int page = addPage(doc, markup)->Index();
  const QString rtf = exportedPage(doc, page, work);
  ASSERT_FALSE(rtf.isEmpty());

  const QString text = writerText(soffice, rtf, work);
  ASSERT_FALSE(text.isEmpty()) << "LibreOffice made no text of the RTF";
  // Splitting at runs of white space makes the check independent of how Writer separates
  // paragraphs and cells; only the words and their order count. The picture adds no word, so
  // seventeen remain.
  const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  const QStringList expected = {
      QStringLiteral("Titolo"), QStringLiteral("{grande}"), QStringLiteral("Prima"), QStringLiteral("riga"),
      QStringLiteral("con"), QStringLiteral("il"), QStringLiteral("collegamento"), QStringLiteral("e"),
      QStringLiteral("fine."), QStringLiteral("alfa"), QStringLiteral("beta"), QStringLiteral("gamma"),
      QStringLiteral("delta"), QStringLiteral("Dopo"), QStringLiteral("la"), QStringLiteral("tabella"),
      QStringLiteral("caffè.")};
  EXPECT_EQ(words, expected) << text.toStdString();

  const QString html = QString::fromUtf8(convertWithWriter(soffice, rtf, QStringLiteral("html"), work));
  ASSERT_FALSE(html.isEmpty()) << "LibreOffice made no HTML of the RTF";
  EXPECT_TRUE(html.contains(QStringLiteral("href=\"http://example.org/path?q=1&amp;r=2\""))) << html.toStdString();
  QStringList cells;
  // The lazy group stops at the first closing tag, so each match is one cell, and the dot has to
  // match line breaks because Writer may spread a cell over several lines.
  const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"), QRegularExpression::DotMatchesEverythingOption);
  for (auto match = cell.globalMatch(html); match.hasNext();) {
    QString inner = match.next().captured(1);
    // Once the inner tags are removed, line breaks may still surround the word; simplified trims
    // them, so a paragraph holding alfa compares as plain alfa.
    cells.append(inner.remove(QRegularExpression(QStringLiteral("<[^>]*>"))).simplified());
  }
  EXPECT_EQ(cells, (QStringList{QStringLiteral("alfa"), QStringLiteral("beta"), QStringLiteral("gamma"),
                                QStringLiteral("delta")}));
  // Each cell in its own colour, none black.
  QStringList backgrounds;
  const QRegularExpression cellTag(QStringLiteral("<td([^>]*)>"));
  // A cell's colour can stand in a bgcolor attribute or in a style's background; either form puts
  // the six-digit value into group 1.
  const QRegularExpression colour(QStringLiteral("(?:bgcolor=\"|background:\\s*)(#[0-9a-fA-F]{6})"));
  for (auto match = cellTag.globalMatch(html); match.hasNext();) {
    // A cell without a colour adds an empty string instead of being left out, so the list keeps
    // one entry per cell and the position of each colour is checked too.
    const QRegularExpressionMatch found = colour.match(match.next().captured(1));
    backgrounds.append(found.hasMatch() ? found.captured(1).toLower() : QString());
  }
  // The document's colours hold red in the low byte: 0xFFC0A0 is red A0, green C0, blue FF, which
  // HTML writes as #a0c0ff. 0x00C000 reads the same either way.
  EXPECT_EQ(backgrounds, (QStringList{QStringLiteral("#a0c0ff"), QString(), QStringLiteral("#00c000"),
                                      QStringLiteral("#a0c0ff")}))
      << html.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("<img"))) << "the picture is read";
}

// A link to another page of the file leads to the bookmark that page
// begins with, in the word processor too.
TEST(RtfWordProcessor, WriterFollowsALinkToAnotherPageOfTheFile) {
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice Writer is not installed (tools/setup installs it)";
  QTemporaryDir work;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  plainStyleZero(doc, "Arial");
  TAEHoggetto* target = addPage(doc, "<Z S0 >Arrivo");
  // An object of this kind made with 1 leads to the page whose reference is in its Target field,
  // so the page has to exist before it.
  TAEHoggetto* special = addObject(doc, TOggettiHel::speclink, 1);
  special->Record().setI32(rec::speclink::Target, target->GetRef());
  const int start = addPage(doc, "<Z S0 >Vai " + marker(target->GetRef()) + "diretto<%> o " + marker(special->GetRef()) +
                                     "speciale<%>.")
                        ->Index();
  TAEHtortf conv;
  conv.LinkedAEHset = &doc;
  conv.ExportFileName = work.filePath(QStringLiteral("page.rtf"));
  // Both pages go into one document; the bookmark exists only when the target page is exported
  // with the page that links to it.
  ASSERT_TRUE(conv.ExportPages({start, target->Index()}));

  const QString html = QString::fromUtf8(convertWithWriter(soffice, conv.ExportFileName, QStringLiteral("html"), work));
  ASSERT_FALSE(html.isEmpty()) << "LibreOffice made no HTML of the RTF";
  const QString bookmark = QStringLiteral("pagina%1").arg(target->Index());
  // Two hits are the direct link and the one through the special object. The closing quote is part
  // of the pattern, so pagina1 is not found inside pagina12.
  EXPECT_EQ(html.count(QStringLiteral("href=\"#") + bookmark + QLatin1Char('"')), 2) << html.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("name=\"") + bookmark + QLatin1Char('"'))) << html.toStdString();
}

// Two bulleted styles and a numbered one in one page: Writer shows the bullet
// or number of every item of each of them, and a numbered list after a plain
// paragraph counts from 1 again, as the editor does. One conversion.
TEST(RtfWordProcessor, WriterShowsTheItemsOfEveryListStyle) {
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice Writer is not installed (tools/setup installs it)";
  QTemporaryDir work;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  plainStyleZero(doc, "Arial");
  // Styles 1 and 2 bulleted, 3 numbered.
  while (aeh::KindCount(doc, KindOrdinal(TOggettiHel::stileParagrafo)) < 4) addObject(doc, TOggettiHel::stileParagrafo);
  // Numbering 10 makes a bulleted style and 6 one counted with Arabic numbers. Style 0 stays
  // plain.
  for (const auto& [index, numbering] : {std::pair{1, 10}, {2, 10}, {3, 6}}) {
    aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::stileParagrafo), index)
        ->Record()
        .setU8(rec::style::Numbering, static_cast<std::uint8_t>(numbering));
  }
  // Poi, in the plain style, parts due from ancora: ancora must come out as 1 and not 3.
  const int page =
      addPage(doc, "<Z S0 >Prima<Z S1 >alfa<Z S1 >beta<Z S2 >gamma<Z S2 >delta<Z S3 >uno<Z S3 >due<Z S0 >Poi"
                   "<Z S3 >ancora<Z S1 >epsilon")
          ->Index();
  const QString rtf = exportedPage(doc, page, work);
  ASSERT_FALSE(rtf.isEmpty());

  const QString text = writerText(soffice, rtf, work);
  ASSERT_FALSE(text.isEmpty()) << "LibreOffice made no text of the RTF";
  // The patterns ask for the mark and its word together with any white space between, since Writer
  // may put a tab or spaces there.
  for (const char* item : {"\u2022\\s+alfa", "\u2022\\s+beta", "\u2022\\s+gamma", "\u2022\\s+delta", "1\\.\\s+uno",
                           "2\\.\\s+due", "1\\.\\s+ancora", "\u2022\\s+epsilon"}) {
    EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(item)))) << item << " in " << text.toStdString();
  }
}

} // namespace

// RTF written by LibreOffice Writer imported: a flat OpenDocument text with
// two headings, a footnote, a link, a table and a picture, converted to RTF
// by Writer, becomes an index and pages cut at the headings, with every word
// in its page, the table's cells in a table, the note's text after its page's
// text, the link and the picture as objects. One conversion.
TEST(RtfWordProcessor, RtfWrittenByWriterImportsIntoPagesWithItsIndex) {
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice Writer is not installed (tools/setup installs it)";
  QTemporaryDir work;
  QImage image(8, 6, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray png;
  {
    // The picture is encoded in memory, because the flat document carries it inside the XML as
    // base64 text.
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&out, "PNG"));
  }
  // The text before the first heading, the level 1 heading and the level 2 heading give three
  // pages, and the index makes four. The frame shows the picture at 2 by 1.5 cm, while its pixels
  // stay 8 by 6.
  const QByteArray fodt =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
      "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
      "xmlns:xlink=\"http://www.w3.org/1999/xlink\" office:version=\"1.2\" "
      "office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:body><office:text>"
      "<text:p>Introduzione prima dei titoli.</text:p>"
      "<text:h text:outline-level=\"1\">Primo capitolo</text:h>"
      "<text:p>Testo del capitolo con una nota<text:note text:id=\"n1\" text:note-class=\"footnote\">"
      "<text:note-citation>1</text:note-citation><text:note-body><text:p>Testo della nota.</text:p></text:note-body>"
      "</text:note> e un <text:a xlink:type=\"simple\" xlink:href=\"http://example.org/pagina\">collegamento</text:a>."
      "</text:p><table:table table:name=\"T1\"><table:table-column table:number-columns-repeated=\"2\"/>"
      "<table:table-row><table:table-cell><text:p>alfa</text:p></table:table-cell>"
      "<table:table-cell><text:p>beta</text:p></table:table-cell></table:table-row>"
      "<table:table-row><table:table-cell><text:p>gamma</text:p></table:table-cell>"
      "<table:table-cell><text:p>delta</text:p></table:table-cell></table:table-row></table:table>"
      "<text:h text:outline-level=\"2\">Una sezione</text:h>"
      "<text:p>Testo della sezione <draw:frame draw:name=\"img\" text:anchor-type=\"as-char\" svg:width=\"2cm\" "
      "svg:height=\"1.5cm\"><draw:image><office:binary-data>" +
      png.toBase64() +
      "</office:binary-data></draw:image></draw:frame> con figura.</text:p>"
      "</office:text></office:body></office:document>";
  const QString source = work.filePath(QStringLiteral("libro.fodt"));
  writeFile(source, fodt);
  QProcess process;
  process.setProgram(soffice);
  process.setArguments({QStringLiteral("-env:UserInstallation=file://") + work.filePath(QStringLiteral("profile")),
                        QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("rtf"),
                        QStringLiteral("--outdir"), work.path(), source});
  process.start();
  ASSERT_TRUE(process.waitForFinished(kWriterDeadlineMs));
  const QString rtf = work.filePath(QStringLiteral("libro.rtf"));
  ASSERT_TRUE(fileBytes(rtf).startsWith("{\\rtf1")) << "Writer made no RTF";

  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  plainStyleZero(doc, "Arial");
  TAEHtortf conv;
  CannedAnswers port;
  conv.Questions = &port;
  conv.LinkedAEHset = &doc;
  conv.FParagraphsPerPage = 60;
  conv.FMakeIndex = true;
  conv.FKeepIndexPage = true;
  conv.FHeadingLimit = 4;
  const int pageKind = KindOrdinal(TOggettiHel::testoHtml);
  // The new pages are counted from here, so the checks do not depend on how many pages a fresh
  // document already has: the index is page before, the section page before + 3.
  const int before = aeh::KindCount(doc, pageKind);
  const int shown = conv.ImportFiles({rtf}, true);
  EXPECT_TRUE(port.reported.isEmpty()) << port.reported.join(QLatin1Char('\n')).toStdString();
  // The index, the introduction, the first chapter, the section.
  std::string all;
  // Gathered before the count is checked, so that a wrong number of pages is reported with the
  // text they hold.
  for (int i = before; i < aeh::KindCount(doc, pageKind); ++i) all += ContentText(*aeh::ObjectAt(doc, pageKind, i)) + "\n";
  ASSERT_EQ(aeh::KindCount(doc, pageKind), before + 4) << all;
  EXPECT_EQ(shown, before);
  std::vector<std::string> pages;
  for (int i = before; i < before + 4; ++i) pages.push_back(ContentText(*aeh::ObjectAt(doc, pageKind, i)));
  std::vector<std::string> words(pages.size());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // The flag is set before a character is copied and cleared after, so both angle brackets go
    // with the tag; markers are tags as well and vanish.
    bool inTag = false;
    for (const char c : pages[i]) {
      if (c == '<') inTag = true;
      if (!inTag) words[i] += c;
      if (c == '>') inTag = false;
    }
  }
  // The introduction, the chapter and the section, each indented by the
  // level of the heading it begins with.
  EXPECT_EQ(words[0], "IndicePagina 1Pagina 2. Pagina 3") << pages[0];
  EXPECT_NE(words[1].find("Introduzione prima dei titoli."), std::string::npos) << words[1];
  EXPECT_EQ(words[1].find("Primo capitolo"), std::string::npos);
  EXPECT_NE(words[2].find("Primo capitolo"), std::string::npos) << words[2];
  EXPECT_NE(words[2].find("Testo del capitolo con una nota"), std::string::npos) << words[2];
  EXPECT_NE(words[2].find("e un collegamento."), std::string::npos) << words[2];
  EXPECT_NE(words[2].find("Testo della nota."), std::string::npos) << "the note stays on its page: " << words[2];
  // For a missing delta find gives npos, the largest value, so the comparison fails then too.
  EXPECT_LT(words[2].find("delta"), words[2].find("Testo della nota.")) << "after the page's text";
  for (const char* cell : {"alfa", "beta", "gamma", "delta"})
    EXPECT_NE(words[2].find(cell), std::string::npos) << cell;
  EXPECT_NE(words[3].find("Una sezione"), std::string::npos) << words[3];
  EXPECT_NE(words[3].find("Testo della sezione"), std::string::npos) << words[3];
  EXPECT_NE(words[3].find("con figura."), std::string::npos) << words[3];

  // The newest object of a kind has the highest index, so the last table, link and picture
  // instance are those of the import.
  const TAEHoggetto* table = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::tabellaHtml), aeh::KindCount(doc, KindOrdinal(TOggettiHel::tabellaHtml)) - 1);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Record().u8(rec::table::Rows), 2);
  EXPECT_EQ(table->Record().u8(rec::table::Columns), 2);
  // Looked up in the raw markup, because words has lost its markers.
  EXPECT_NE(pages[2].find(marker(table->GetRef())), std::string::npos);
  const TAEHoggetto* link = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::internetLink), aeh::KindCount(doc, KindOrdinal(TOggettiHel::internetLink)) - 1);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetName(), "http://example.org/pagina");
  EXPECT_NE(pages[2].find(marker(link->GetRef())), std::string::npos);
  const TAEHoggetto* instance = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::immagineNew), aeh::KindCount(doc, KindOrdinal(TOggettiHel::immagineNew)) - 1);
  ASSERT_NE(instance, nullptr);
  EXPECT_NE(pages[3].find(marker(instance->GetRef())), std::string::npos) << pages[3];
  // The instance names its picture by index; the picture keeps the size in pixels of the PNG, not
  // the size of the frame in the text.
  const TAEHoggetto* picture = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::immagine), instance->Record().i32(rec::instance::Picture));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Record().i16(rec::picture::Width), 8);
  EXPECT_EQ(picture->Record().i16(rec::picture::Height), 6);
}
