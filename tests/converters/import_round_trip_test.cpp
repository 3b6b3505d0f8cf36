// Files of other programs imported, saved, read again, exported as a site
// and as RTF and printed, each output read by the program its reader uses:
// the site by headless Chromium, the RTF by LibreOffice Writer, the printout
// by poppler's pdftotext. One input of each shape: HTML in UTF-8 with and
// without its charset, ISO-8859-1, windows-1251, UTF-16 with a byte-order
// mark, RTF that spells its letters only as "\uN", RTF with merged and nested
// tables, and a page with a "data:" picture and a script file beside it.

#include "converter_fixtures.h"
#include "converters/html_export.h"
#include "converters/print_job.h"
#include "converters/rtf_writer.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "headless_browser.h"
#include "test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

namespace {
namespace importtrip {

using namespace convfx;

// The first loop makes every output from a row and the second checks them, so a name must be
// unique: "latin1" gives in/latin1.htm, latin1.aeh, site_latin1, rtf/latin1.rtf, latin1.pdf and
// the files in lo_out. The names "utf8_meta" and "picture_script" are also compared at the end of
// the test, to pick their own checks.
struct Shape {
  const char* name;       // also the stem of its file and of its outputs
  const char* extension;  // "htm" or "rtf"
  QByteArray bytes;
  int charset;            // the hypertext's font character set (0: Latin)
  QStringList words;      // words every output must show
  QStringList cells;      // cells of its table in reading order, when it has one
};

// The encoder writes no byte-order mark by default, so the two bytes FF FE are put in front by
// hand. The page made with it declares no charset, which leaves the mark as its only sign of
// UTF-16.
QByteArray utf16WithMark(const QString& text) {
  QStringEncoder encoder(QStringEncoder::Utf16LE);
  return QByteArray("\xFF\xFE", 2) + QByteArray(encoder.encode(text));
}

// The width of 6 comes back at the end of the test: the page's script writes the picture's natural
// width into its body, where "true-6" is expected. Change both together.
QByteArray pngAddress() {
  QImage image(6, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray png;
  QBuffer out(&png);
  out.open(QIODevice::WriteOnly);
  image.save(&out, "PNG");
  return "data:image/png;base64," + png.toBase64();
}

std::vector<Shape> shapes() {
  const auto words = [](const char* utf8) {
    return QString::fromUtf8(utf8).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  };
  // The outer RTF group stays open here; each body added to it must end with the brace that closes
  // it.
  const QByteArray rtfHead = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n";
  return {
      {"utf8_meta", "htm",
       "<html><head><meta charset=\"utf-8\"><title>Citt\xC3\xA0</title></head><body><p>La citt\xC3\xA0 \xC3\xA8 "
       "bella, perch\xC3\xA9 s\xC3\xAC. <a href=\"http://example.org/percorso\">collegamento</a></p></body></html>",
       0, words("città è bella perché sì collegamento"), {}},
      {"utf8_plain", "htm", "<html><body><p>Caff\xC3\xA8 e libert\xC3\xA0 gi\xC3\xB9</p></body></html>", 0,
       words("Caffè libertà giù"), {}},
      {"latin1", "htm",
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\"></head>"
       "<body><p>Pi\xF9 perch\xE9 cos\xEC</p></body></html>",
       0, words("Più perché così"), {}},
      {"cyrillic", "htm",
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"></head>"
       "<body><p>\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0</p></body></html>",
       204, words("Привет мир"), {}},
      {"utf16", "htm", utf16WithMark(QStringLiteral("<html><body><p>Città sì però</p></body></html>")), 0,
       words("Città sì però"), {}},
      {"rtf_unicode", "rtf",
       rtfHead + "\\uc1\\pard La citt\\u224? \\u232? bella, perch\\u233? s\\u236?.\\par}", 0,
       words("città è bella perché sì"), {}},
      {"rtf_tables", "rtf",
       rtfHead +
           "\\trowd\\cellx2000\\cellx4000\\cellx6000 \\pard\\intbl Nome\\cell Anni\\cell Citta\\cell\\row\r\n"
           "\\trowd\\cellx4000\\cellx6000 \\pard\\intbl Unito\\cell Roma\\cell\\row\r\n"
           "\\trowd\\clmgf\\cellx2000\\clmrg\\cellx4000\\cellx6000 \\pard\\intbl Fuso\\cell \\cell "
           "\\pard\\intbl\\itap2 interna\\nestcell seconda\\nestcell{\\*\\nesttableprops\\trowd\\cellx4500\\cellx5500"
           "\\nestrow}{\\nonesttables\\par}\\pard\\intbl\\itap1 \\cell\\row\r\n\\pard dopo\\par}",
       0, words("Nome Anni Citta Unito Roma Fuso interna seconda dopo"),
       {"Nome", "Anni", "Citta", "Unito", "", "Roma"}},
      {"picture_script", "htm",
       "<html><head><title>Script</title><script src=\"js/libreria.js\"></script></head><body>"
       "<p>Figura <img src=\"" +
           pngAddress() +
           "\"> pronta</p><script>window.onload = function () { document.body.setAttribute('data-esito', "
           "libreria.pronta + '-' + document.images[0].naturalWidth); };</script></body></html>",
       0, words("Figura pronta"), {}},
  };
}

// The first name found on the search path wins; an empty result means that none is installed, and
// the test skips on it.
QString findProgram(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found;
  }
  return {};
}

// Runs a program to its end; its standard output.
QByteArray runProgram(const QString& program, const QStringList& arguments, int seconds) {
  QProcess process;
  process.start(program, arguments);
  // A program that cannot start ends up here as well as one that overruns its time, and both give
  // empty output. After the kill, the second wait lets the process end before its QProcess is
  // destroyed.
  if (!process.waitForFinished(seconds * 1000)) {
    process.kill();
    process.waitForFinished();
    return {};
  }
  return process.readAllStandardOutput();
}

// The words of a text, in order.
QStringList wordsIn(const QString& text) {
  // Whatever is neither a letter nor a digit in Unicode separates words, so "perché," gives
  // "perché" and the marks of HTML tags fall away, which lets a whole DOM be searched without
  // stripping it first.
  static const QRegularExpression nonWord(QStringLiteral("[^\\p{L}\\p{N}]+"));
  return text.split(nonWord, Qt::SkipEmptyParts);
}

// Words must match whole and in the same case, but their order and number do not count. The result
// is the missing words themselves, so that a failed comparison with the empty string names them.
QString missingWords(const QStringList& wanted, const QString& text) {
  const QStringList found = wordsIn(text);
  QStringList missing;
  for (const QString& word : wanted)
    if (!found.contains(word)) missing << word;
  return missing.join(QLatin1Char(' '));
}

// The texts of the cells of the first table of an HTML text.
QStringList tableCells(const QString& html) {
  QStringList cells;
  const qsizetype start = html.indexOf(QLatin1String("<table"), 0, Qt::CaseInsensitive);
  // The search stops at the first closing tag after the start, which for a table holding another
  // one is the inner table's end. Only the cells before the nested table can be relied on, and the
  // test compares no others.
  const qsizetype end = html.indexOf(QLatin1String("</table>"), start, Qt::CaseInsensitive);
  if (start < 0 || end < 0) return cells;
  static const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"),
                                       QRegularExpression::DotMatchesEverythingOption |
                                           QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  // The no-break space is named beside "\s" so that it collapses like other blanks.
  static const QRegularExpression space(QStringLiteral("[\\s\\x{00A0}]+"));
  for (auto it = cell.globalMatch(html.mid(start, end - start)); it.hasNext();) {
    QString inner = it.next().captured(1);
    inner.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    // Tags go first, then runs of blanks shrink to one space and the ends are trimmed: a cell
    // holding just "&nbsp;" or a line break comes out as the empty text expected for a covered
    // column.
    cells << inner.remove(tag).replace(space, QStringLiteral(" ")).trimmed();
  }
  return cells;
}

// The directory holds inputs, outputs and LibreOffice's profile, and is deleted with the fixture.
class ImportRoundTrip : public ::testing::Test {
 protected:
  QTemporaryDir work;
};

TEST_F(ImportRoundTrip, EveryShapeKeepsItsCharactersCellsPicturesAndLinksInEveryOutput) {
  const QString chromium = testing_support::HeadlessBrowser::findProgram();
  const QString soffice = findProgram({"soffice"});
  const QString pdftotext = findProgram({"pdftotext"});
  if (chromium.isEmpty() || soffice.isEmpty() || pdftotext.isEmpty())
    GTEST_SKIP() << "Chromium, LibreOffice or poppler is missing (tools/setup installs them)";
  testing_support::MessageScript boxes;
  QDir().mkpath(work.filePath(QStringLiteral("in/js")));
  // The "picture_script" page names this file by the relative address js/libreria.js, so it must
  // lie in a js folder beside the input before the import.
  writeFile(work.filePath(QStringLiteral("in/js/libreria.js")), "var libreria = { pronta: true };\n");
  QDir().mkpath(work.filePath(QStringLiteral("rtf")));

  // These are paths, not contents: the files are read in the last loop, after LibreOffice has
  // converted all the RTF in one go. Entry i belongs to shape i.
  struct Outcome {
    QString site;  // the exported page
    QString rtf;   // the exported RTF
    QString pdf;   // the printout
  };
  const std::vector<Shape> all = shapes();
  std::vector<Outcome> outcomes;
  for (const Shape& shape : all) {
    SCOPED_TRACE(shape.name);
    const QString stem = QString::fromLatin1(shape.name);
    const QString input = work.filePath(QStringLiteral("in/") + stem + QLatin1Char('.') +
                                        QString::fromLatin1(shape.extension));
    writeFile(input, shape.bytes);

    // Imported into a new hypertext of the shape's code page, saved and read again.
    const QString stored = work.filePath(stem + QStringLiteral(".aeh"));
    {
      // This document and its converter live only inside the block, so the exports below work from
      // what the saved file gave back.
      aeh::DocumentHandle docHandle = aeh::MakeDocument();
      TAEHset& doc = *docHandle;
      aeh::New(doc);
      // The code page must be set before the import: a letter it lacks is written as "?", which
      // would lose the Cyrillic words.
      if (shape.charset != 0) {
        aeh::SetFontCharSet(doc, shape.charset);
        aeh::SetCharSet(doc, "windows-1251");
      }
      CannedAnswers port;
      int page = -1;
      if (QLatin1String(shape.extension) == QLatin1String("rtf")) {
        TAEHtortf rtf;
        rtf.LinkedAEHset = &doc;
        rtf.Questions = &port;
        page = rtf.ImportFiles({input}, false);
      } else {
        TAEHtoHtml html;
        html.LinkedAEHset = &doc;
        html.Questions = &port;
        page = html.ImportFiles({input}, true);
      }
      ASSERT_GE(page, 0);
      // Anything the converter reports, such as letters lost, fails the shape even when a page was
      // made.
      EXPECT_TRUE(port.reported.isEmpty()) << port.reported.join(QLatin1Char('\n')).toStdString();
      // The header carries the page's slot through the saved file; the second document reads it
      // back from there to find the page.
      aeh::Header(doc).setI32(hdr::StartPage, page);
      ASSERT_TRUE(aeh::SaveToFile(doc, stored));
    }
    aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    ASSERT_TRUE(aeh::LoadFromFile(doc, stored));
    const int page = aeh::Header(doc).i32(hdr::StartPage);
    TAEHoggetto* object = aeh::ObjectAt(doc, PageKind, page);
    ASSERT_NE(object, nullptr);

    Outcome outcome;
    TAEHtoHtml html;
    html.LinkedAEHset = &doc;
    html.SetExportPath(work.filePath(QStringLiteral("site_") + stem));
    ASSERT_TRUE(html.ExportSite({object->GetRef()}, nullptr));
    outcome.site = html.ExportPath() + QLatin1Char('/') + QString::fromStdString(html.GetObjectFileName(object, HtmlNameMode::Site));
    TAEHtortf rtf;
    rtf.LinkedAEHset = &doc;
    rtf.ExportFileName = work.filePath(QStringLiteral("rtf/") + stem + QStringLiteral(".rtf"));
    // The RTF export takes the page's slot, while the site export and the printing take its
    // reference.
    ASSERT_TRUE(rtf.ExportPages({page}));
    outcome.rtf = rtf.ExportFileName;
    outcome.pdf = work.filePath(stem + QStringLiteral(".pdf"));
    {
      // At the end of the block the job goes before the writer it prints on, and the PDF is
      // finished before pdftotext opens it.
      QPdfWriter writer(outcome.pdf);
      writer.setResolution(300);
      writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
      PrintJob job(writer, PrintPageSetup{});
      job.PrintPages(doc, {object->GetRef()}, PrintPageOptions{}, true);
    }
    outcomes.push_back(outcome);
  }

  // LibreOffice reads all the RTF files in one run, as text and as HTML.
  QStringList rtfFiles;
  for (const Outcome& outcome : outcomes) rtfFiles << outcome.rtf;
  // A profile of its own keeps the run apart from the settings and the lock of a LibreOffice the
  // user may have open.
  const QString profile = QStringLiteral("-env:UserInstallation=file://") + work.filePath(QStringLiteral("lo"));
  // The text serves the word check and must be UTF-8, as it is decoded so below; the HTML serves
  // the checks of cells, link and picture.
  for (const char* format : {"txt:Text (encoded):UTF8", "html"}) {
    runProgram(soffice,
               QStringList{profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                           QString::fromLatin1(format), QStringLiteral("--outdir"), work.filePath(QStringLiteral("lo_out"))} +
                   rtfFiles,
               240);
  }

  for (std::size_t i = 0; i < all.size(); ++i) {
    const Shape& shape = all[i];
    const Outcome& outcome = outcomes[i];
    SCOPED_TRACE(shape.name);
    const QString stem = QString::fromLatin1(shape.name);

    const QString dom =
        testing_support::HeadlessBrowser::shared().load(QUrl::fromLocalFile(outcome.site).toString()).dom;
    ASSERT_FALSE(dom.isEmpty()) << "the browser loaded nothing";
    EXPECT_EQ(missingWords(shape.words, dom), QString()) << "site: " << dom.toStdString();
    const QString text = QString::fromUtf8(fileBytes(work.filePath(QStringLiteral("lo_out/") + stem + QStringLiteral(".txt"))));
    EXPECT_EQ(missingWords(shape.words, text), QString()) << "RTF: " << text.toStdString();
    // The "-" sends the text to standard output, which is what runProgram returns; a run that
    // overruns gives no text, and every word is then told as missing.
    const QString printed = QString::fromUtf8(runProgram(pdftotext, {outcome.pdf, QStringLiteral("-")}, 60));
    EXPECT_EQ(missingWords(shape.words, printed), QString()) << "printout: " << printed.toStdString();
    const QString writerHtml =
        QString::fromUtf8(fileBytes(work.filePath(QStringLiteral("lo_out/") + stem + QStringLiteral(".html"))));

    if (!shape.cells.isEmpty()) {
      // The first rows' cells, each under its heading.
      EXPECT_EQ(tableCells(dom).mid(0, shape.cells.size()), shape.cells) << "site";
      EXPECT_EQ(tableCells(writerHtml).mid(0, shape.cells.size()), shape.cells) << "RTF";
      EXPECT_GE(dom.count(QLatin1String("<table")), 2) << "the table in a cell is a table of the site";
    }
    // The word check proves just the link's visible text, so its address is looked for apart, in
    // the site and in what Writer read from the RTF.
    if (stem == QLatin1String("utf8_meta")) {
      EXPECT_TRUE(dom.contains(QLatin1String("href=\"http://example.org/percorso\""))) << dom.toStdString();
      EXPECT_TRUE(writerHtml.contains(QLatin1String("href=\"http://example.org/percorso\""))) << writerHtml.toStdString();
      EXPECT_TRUE(dom.contains(QStringLiteral("<title>Città"))) << "the title too";
    }
    // In "true-6", "true" comes from the script file and 6 is the picture's width. Without the
    // script file the handler would stop at the unknown name and set no attribute; a picture that
    // failed to load would give "true-0".
    if (stem == QLatin1String("picture_script")) {
      // The script file came with the page and the picture loaded.
      EXPECT_TRUE(dom.contains(QLatin1String("data-esito=\"true-6\""))) << dom.toStdString();
      EXPECT_TRUE(writerHtml.contains(QLatin1String("<img"))) << "the picture is in the RTF";
    }
  }
}

} // namespace importtrip
} // namespace
