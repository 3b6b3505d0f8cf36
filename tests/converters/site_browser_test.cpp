// The exported site in a real browser: every stored test hypertext is
// exported as a web site and each of its pages loaded in headless Chromium,
// which must run its scripts without an error; every local address of the
// loaded pages (href, src, background) must name a file that the export
// wrote under its folder, and the search page must find a word of a page.
// One screenshot per kind of page is checked for content and, with
// QUILLORY_LOOK_DIR set, kept for a person to look at. Pages imported from
// HTML files are exported and loaded too: their head code runs in their own
// page alone, and their pictures stand in their lines.

#include "converters/export_driver.h"
#include "converters/html_export.h"
#include "converters/import_driver.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "document/custom_properties.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/prototype_files.h"
#include "document/record_layout.h"
#include "headless_browser.h"
#include "site_documents.h"
#include "test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using namespace convfx;

struct StoredSite {
  const char* name;
  void (*build)(TAEHset&);  // nullptr: a fixture stored by another test folder
  const char* word;         // a word of one of its pages, for the search page
};

const StoredSite storedSites[] = {
    {"text_styles", sitedocs::buildTextStyles, "ornitorinco"},
    {"links", sitedocs::buildLinks, "destinazione"},
    {"frames", sitedocs::buildFrames, "principale"},
    {"tables", nullptr, nullptr},
    {"picture_zones", nullptr, "mappa"},
    {"form_fields", nullptr, nullptr},
    {"form_buttons", nullptr, nullptr},
    {"multimedia", nullptr, nullptr},
};

using testing_support::HeadlessBrowser;
using Loaded = HeadlessBrowser::Page;

// The local addresses a loaded page names (href, src, background, and the
// url() of its style attributes), without their "#" parts.
QStringList localAddresses(const QString& dom) {
  QStringList found;
  static const QRegularExpression attribute(
      QStringLiteral("\\b(?:href|src|background|data)\\s*=\\s*\"([^\"]*)\""), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression styleUrl(QStringLiteral("url\\(([^)]*)\\)"));
  auto take = [&](QString value) {
    value = value.trimmed();
    if (value.startsWith(QLatin1Char('\'')) || value.startsWith(QLatin1Char('"'))) value = value.mid(1, value.size() - 2);
    value.replace(QLatin1String("&amp;"), QLatin1String("&"));
    const QString lower = value.toLower();
    for (const char* foreign : {"http:", "https:", "mailto:", "javascript:", "ftp:", "data:", "#"})
      if (lower.startsWith(QLatin1String(foreign))) return;
    if (value.isEmpty()) return;
    found << value.section(QLatin1Char('#'), 0, 0).section(QLatin1Char('?'), 0, 0);
  };
  for (auto it = attribute.globalMatch(dom); it.hasNext();) take(it.next().captured(1));
  for (auto it = styleUrl.globalMatch(dom); it.hasNext();) take(it.next().captured(1));
  return found;
}

// A document exported as a whole site into the work folder, for the browser.
class BrowserExport : public ::testing::Test {
 protected:
  void SetUp() override {
    if (HeadlessBrowser::findProgram().isEmpty()) GTEST_SKIP() << "Chromium is not installed (tools/setup installs it)";
  }

  // The whole document exported as a site into the work folder.
  ExportOutcome exportSite() {
    html_.LinkedAEHset = &doc_;
    html_.Questions = &answers_;
    rtf_.LinkedAEHset = &doc_;
    text_.LinkedAEHset = &doc_;
    ExportRequest request;
    request.Format = ExportFormat::Html;
    request.Folder = work_.filePath(QStringLiteral("site"));
    const int pages = aeh::KindCount(doc_, KindOrdinal(TOggettiHel::testoHtml));
    for (int i = 0; i < pages; ++i) {
      const TAEHoggetto* page = aeh::ObjectAt(doc_, KindOrdinal(TOggettiHel::testoHtml), i);
      if (page && !page->IsDeleted()) request.Pages.push_back(page->GetRef());
    }
    return RunExport(doc_, HypertextConverters{&html_, &rtf_, &text_}, request, {});
  }
  // The exported file of a page and its address.
  QString pageFile(const TAEHoggetto& page) {
    return work_.filePath(QStringLiteral("site/")) +
           QString::fromStdString(html_.GetObjectFileName(&page, HtmlNameMode::Site));
  }
  // The page as the browser leaves it after its scripts ran.
  Loaded load(const TAEHoggetto& page) {
    return HeadlessBrowser::shared().load(QUrl::fromLocalFile(pageFile(page)).toString());
  }
  // A screenshot of the page in a window of 800 by 600, kept under
  // QUILLORY_LOOK_DIR for a person to look at.
  QImage screenshot(const TAEHoggetto& page, const QString& name) {
    const Loaded shown = HeadlessBrowser::shared().screenshot(QUrl::fromLocalFile(pageFile(page)).toString());
    EXPECT_TRUE(shown.finished);
    const QImage& image = shown.screenshot;
    const QString look = qEnvironmentVariable("QUILLORY_LOOK_DIR");
    if (!look.isEmpty() && !image.isNull()) image.save(QDir(look).filePath(name + QStringLiteral(".png")));
    return image;
  }

  QTemporaryDir work_;
  aeh::DocumentHandle docHandle_ = aeh::MakeDocument();
  TAEHset& doc_ = *docHandle_;
  TAEHtoHtml html_;
  TAEHtortf rtf_;
  TAEHtoTxt text_;
  CannedAnswers answers_;
};

class SiteInBrowser : public BrowserExport, public ::testing::WithParamInterface<StoredSite> {
 protected:
  void SetUp() override {
    BrowserExport::SetUp();
    if (IsSkipped()) return;
    const StoredSite& site = GetParam();
    if (site.build && qEnvironmentVariableIsSet("QUILLORY_WRITE_FIXTURES")) {
      aeh::DocumentHandle freshHandle = aeh::MakeDocument();
      TAEHset& fresh = *freshHandle;
      site.build(fresh);
      ASSERT_TRUE(aeh::SaveToFile(fresh, fixturePath(site.name)));
    }
    ASSERT_TRUE(aeh::LoadFromFile(doc_, fixturePath(site.name))) << site.name;
  }
};

TEST_P(SiteInBrowser, EveryPageLoadsWithoutErrorsAndNamesOnlyFilesOfTheSite) {
  const ExportOutcome outcome = exportSite();
  ASSERT_TRUE(outcome.Ok) << outcome.Report.join(QLatin1Char('\n')).toStdString();
  const QString root = QDir(work_.filePath(QStringLiteral("site"))).canonicalPath();
  ASSERT_FALSE(root.isEmpty());

  QStringList pages;
  for (QDirIterator it(root, {QStringLiteral("*.html"), QStringLiteral("*.htm")}, QDir::Files,
                       QDirIterator::Subdirectories);
       it.hasNext();)
    pages << it.next();
  pages.sort();
  ASSERT_FALSE(pages.isEmpty());
  const QString look = qEnvironmentVariable("QUILLORY_LOOK_DIR");
  if (!look.isEmpty()) {  // the site kept for a person to open
    const QString kept = QDir(look).filePath(QStringLiteral("site_") + QString::fromLatin1(GetParam().name));
    QDir(kept).removeRecursively();
    for (QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
      const QString file = it.next();
      const QString copy = kept + QLatin1Char('/') + QDir(root).relativeFilePath(file);
      QDir().mkpath(QFileInfo(copy).path());
      QFile::copy(file, copy);
    }
  }
  QStringList urls;
  for (const QString& page : pages) urls << QUrl::fromLocalFile(page).toString();
  const std::vector<Loaded> loaded = HeadlessBrowser::shared().loadAll(urls);

  for (int i = 0; i < pages.size(); ++i) {
    const Loaded& page = loaded[static_cast<std::size_t>(i)];
    const QString name = QFileInfo(pages[i]).fileName();
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(page.finished);
    EXPECT_TRUE(page.dom.contains(QLatin1String("<body"), Qt::CaseInsensitive)) << page.dom.left(400).toStdString();
    for (const QString& line : page.console) {
      EXPECT_FALSE(line.contains(QLatin1String("Uncaught")) || line.contains(QLatin1String("ERROR:CONSOLE")) ||
                   line.contains(QLatin1String("Failed to load")))
          << line.toStdString();
    }
    const QDir folder = QFileInfo(pages[i]).dir();
    for (const QString& address : localAddresses(page.dom)) {
      const QString decoded = QUrl::fromPercentEncoding(address.toUtf8());
      const QString target = QFileInfo(folder.filePath(decoded)).canonicalFilePath();
      EXPECT_FALSE(target.isEmpty()) << "missing file: " << address.toStdString();
      EXPECT_TRUE(target.isEmpty() || target.startsWith(root + QLatin1Char('/')))
          << "outside the site: " << address.toStdString();
    }
  }
}

TEST_P(SiteInBrowser, TheSearchPageFindsAWordOfAPage) {
  if (!GetParam().word) GTEST_SKIP() << "no word to look for in this hypertext";
  const ExportOutcome outcome = exportSite();
  ASSERT_TRUE(outcome.Ok) << outcome.Report.join(QLatin1Char('\n')).toStdString();
  const QString word = QString::fromLatin1(GetParam().word);
  // The pages whose text holds the word, as the export named them.
  QStringList holding;
  for (const ObjectRef ref : outcome.ExportedPages) {
    const TAEHoggetto* page = aeh::ObjectByRef(doc_, ref);
    const QString file =
        work_.filePath(QStringLiteral("site/")) + QString::fromStdString(html_.GetObjectFileName(page, HtmlNameMode::Site));
    if (QString::fromLatin1(fileBytes(file)).contains(word, Qt::CaseInsensitive))
      holding << QFileInfo(file).fileName();
  }
  ASSERT_FALSE(holding.isEmpty());
  QUrl search = QUrl::fromLocalFile(work_.filePath(QStringLiteral("site/search-oxel.htm")));
  search.setQuery(QStringLiteral("q=") + word);
  const Loaded loaded = HeadlessBrowser::shared().load(search.toString());
  ASSERT_TRUE(loaded.finished);
  for (const QString& line : loaded.console) EXPECT_FALSE(line.contains(QLatin1String("Uncaught"))) << line.toStdString();
  for (const QString& file : holding)
    EXPECT_TRUE(loaded.dom.contains(QStringLiteral("href=\"") + file + QLatin1Char('"'))) << loaded.dom.toStdString();
}

TEST_P(SiteInBrowser, TheFirstPageShowsSomethingOnScreen) {
  const ExportOutcome outcome = exportSite();
  ASSERT_TRUE(outcome.Ok) << outcome.Report.join(QLatin1Char('\n')).toStdString();
  ASSERT_FALSE(outcome.ExportedPages.empty());
  const TAEHoggetto* first = aeh::ObjectByRef(doc_, outcome.ExportedPages.front());
  ASSERT_NE(first, nullptr);
  const QImage image = screenshot(*first, QStringLiteral("site_") + QString::fromLatin1(GetParam().name));
  ASSERT_FALSE(image.isNull());
  // Some pixels differ from the background: the page drew its content.
  const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
  int differing = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2)
      if (image.pixel(x, y) != background) ++differing;
  EXPECT_GT(differing, 200);
}

// A page that opens and closes a named window as it loads, and prints that
// window from a link: the window's name has a blank and an apostrophe, the
// browser blocks windows a page opens without a click, and the page still
// runs its scripts without an error; the print link finds the window (here a
// frame of that name, which a browser lets a page reach without a click) by
// its name.
TEST_F(BrowserExport, WindowLaunchersAndPrintLinksRunWhateverTheWindowsName) {
  plainStyleZero(doc_, "Arial");
  addPage(doc_, "<Z S0 >inizio");
  TAEHoggetto* shown = addPage(doc_, "<Z S0 >nella finestra");
  auto windowLink = [&](int subtype, int mode) {
    TAEHoggetto* link = addObject(doc_, TOggettiHel::speclink, subtype);
    link->Record().setU8(rec::speclink::Mode, static_cast<std::uint8_t>(mode));
    link->Record().setI32(rec::speclink::Target, subtype == 1 ? shown->GetRef() : -1);
    link->Record().setI32(rec::speclink::Anchor, -1);
    link->Record().setU8(rec::speclink::WindowTarget, 0);
    link->Record().setStr(rec::speclink::WindowName, rec::speclink::WindowNameCapacity, "L'altra finestra");
    return link;
  };
  auto launcher = [&](TAEHoggetto* link) {
    TAEHoggetto* object = addObject(doc_, TOggettiHel::shortObj, 13);
    object->Record().setI32(rec::shortobj::Number, link->GetRef());
    return marker(object->GetRef());
  };
  TAEHoggetto* print = windowLink(9, 0);
  // The name as the page writes it: its apostrophe typographic.
  TAEHoggetto* frame = addObject(doc_, TOggettiHel::shortObj, 11);
  frame->SetAttrBlock(QByteArray(4, '\0') + "<iframe name=\"L&#8217;altra finestra\" src=\"about:blank\"></iframe>");
  TAEHoggetto* click = addObject(doc_, TOggettiHel::shortObj, 11);
  click->SetAttrBlock(QByteArray(4, '\0') +
                      "<script>frames[0].print = function() { document.title = 'stampata'; };\n"
                      "var link = document.querySelector('a[href*=\"print\"]');\n"
                      "eval(link.getAttribute('href').slice('javascript:'.length));</script>");
  TAEHoggetto* page = addPage(doc_, "<Z S0 >" + launcher(windowLink(1, 2)) + launcher(windowLink(2, 0)) + "testo" +
                                        marker(frame->GetRef()) + marker(print->GetRef()) + "stampa<%>" +
                                        marker(click->GetRef()));
  ASSERT_NE(page, nullptr);
  const ExportOutcome outcome = exportSite();
  ASSERT_TRUE(outcome.Ok) << outcome.Report.join(QLatin1Char('\n')).toStdString();

  const Loaded loaded = load(*page);
  ASSERT_TRUE(loaded.finished);
  for (const QString& line : loaded.console) EXPECT_FALSE(line.contains(QLatin1String("Uncaught"))) << line.toStdString();
  EXPECT_TRUE(loaded.dom.contains(QLatin1String("<title>stampata</title>"))) << loaded.dom.toStdString();
}

// A bulleted and a numbered paragraph as the list buttons make them (the
// first line hanging 10 mm left of the margin, the room of the bullet or the
// number): in the browser, as in the editor, the text of the first line
// starts where the lines after it start. The page's script writes into the
// title where the first and the last line of each item's text begin.
TEST_F(BrowserExport, AListItemsFirstLineStartsWithTheLinesAfterIt) {
  plainStyleZero(doc_, "Arial");
  const std::string words =
      "alfa beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho sigma tau ypsilon "
      "phi chi psi omega alfa beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho "
      "sigma tau ypsilon phi chi psi omega fine";
  TAEHoggetto* measure = addObject(doc_, TOggettiHel::shortObj, 11);
  measure->SetAttrBlock(QByteArray(4, '\0') +
                        "<script>var found = [];\n"
                        "var walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);\n"
                        "while (walk.nextNode()) {\n"
                        "  var node = walk.currentNode;\n"
                        "  if (node.parentNode.nodeName == 'SCRIPT' || node.nodeValue.indexOf('omega fine') < 0) continue;\n"
                        "  var range = document.createRange();\n"
                        "  range.selectNodeContents(node);\n"
                        "  var lines = range.getClientRects();\n"
                        "  found.push(Math.round(lines[0].left) + '/' + Math.round(lines[lines.length - 1].left) +\n"
                        "             ' (' + lines.length + ')');\n"
                        "}\n"
                        "document.title = found.join(' ');</script>");
  TAEHoggetto* page = addPage(doc_, "<Z S0 N10 I-38 l48 >" + words + "<Z S0 N6 I-38 l48 >" + words + "<Z S0 >" +
                                        marker(measure->GetRef()));
  ASSERT_NE(page, nullptr);
  const ExportOutcome outcome = exportSite();
  ASSERT_TRUE(outcome.Ok) << outcome.Report.join(QLatin1Char('\n')).toStdString();

  const Loaded loaded = load(*page);
  ASSERT_TRUE(loaded.finished);
  static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"));
  const QStringList items = title.match(loaded.dom).captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  ASSERT_EQ(items.size(), 4) << loaded.dom.toStdString();  // two items, each "first/last (lines)"
  for (int i = 0; i < items.size(); i += 2) {
    const QStringList lefts = items[i].split(QLatin1Char('/'));
    ASSERT_EQ(lefts.size(), 2) << items[i].toStdString();
    EXPECT_NE(items[i + 1], QStringLiteral("(1)")) << "the item's text takes more than one line";
    EXPECT_EQ(lefts[0], lefts[1]) << (i == 0 ? "bullet" : "number") << ": first line at " << lefts[0].toStdString()
                                  << ", the last at " << lefts[1].toStdString();
  }
}

// A custom component whose text is typed with an apostrophe, quotes, an
// ampersand and accents shows that text in the browser wherever its code puts
// it: in the page, in an attribute, in a script's string.
TEST_F(BrowserExport, AComponentsTextShowsAsTypedInThePageItsAttributesAndItsScripts) {
  plainStyleZero(doc_, "Arial");
  aeh::SetCharSet(doc_, "iso-8859-1");
  TAEHoggetto* prototype = addObject(doc_, TOggettiHel::custom);
  std::vector<TProp> props = {{propkind::Stringa, "testo", ""}};
  prototype->SetContent(WritePrototypeFileList({}) + WritePropDefinitions(props));
  prototype->SetAttrBlock(QByteArray(4, '\0') +
                          "<div id=\"c\" title=\"!ReCP:testo!\">!ReCP:testo!</div>"
                          "<script>document.title = '!ReCP:testo!' == document.getElementById('c').title ? "
                          "'uguali' : 'diversi';</script>");
  TAEHoggetto* instance = addObject(doc_, TOggettiHel::multiMedia, 6);
  instance->Record().setI32(rec::media::Object, prototype->GetRef());
  props[0].value = "l'altro \"caff\xE8\" & t\xE8";
  instance->SetContent(WritePropValues(props));
  TAEHoggetto* page = addPage(doc_, "<Z S0 >" + marker(instance->GetRef()));
  const ExportOutcome outcome = exportSite();
  ASSERT_TRUE(outcome.Ok) << outcome.Report.join(QLatin1Char('\n')).toStdString();

  const Loaded loaded = load(*page);
  ASSERT_TRUE(loaded.finished);
  for (const QString& line : loaded.console) EXPECT_FALSE(line.contains(QLatin1String("Uncaught"))) << line.toStdString();
  EXPECT_TRUE(loaded.dom.contains(QStringLiteral("<title>uguali</title>"))) << loaded.dom.toStdString();
  EXPECT_TRUE(loaded.dom.contains(QStringLiteral(">l'altro \"caff\u00E8\" &amp; t\u00E8</div>"))) << loaded.dom.toStdString();
}

// HTML files of a folder imported as pages, as an author's old site would be.
class ImportedSiteInBrowser : public BrowserExport {
 protected:
  class QuietWindow : public ImportWindow {
   public:
    bool ImportProgress(int, int, int) override { return true; }
    bool AskYesNo(const QString&) override { return true; }
    void ReportError(const QString& text) override { reported << text; }
    QStringList reported;
  };

  void SetUp() override {
    BrowserExport::SetUp();
    plainStyleZero(doc_, "Arial");
  }
  QString write(const QString& name, const QByteArray& bytes) const {
    const QString file = work_.filePath(QStringLiteral("old/") + name);
    QDir().mkpath(QFileInfo(file).absolutePath());
    writeFile(file, bytes);
    return file;
  }
  // The pages the files became, in the files' order.
  std::vector<TAEHoggetto*> import(const QStringList& files) {
    ImportRequest request;
    request.Format = ImportFormat::Html;
    request.Files = files;
    QuietWindow window;
    const ImportOutcome outcome = RunImport(doc_, HypertextConverters{&html_, &rtf_, &text_}, std::move(request), window);
    std::vector<TAEHoggetto*> pages;
    for (const int index : outcome.NewPages) pages.push_back(aeh::ObjectAt(doc_, PageKind, index));
    return pages;
  }
};

// The head of a page (its meta elements, its scripts) belongs to that page:
// a link to it is a whole tag with its own text, and the page that links
// runs none of the other page's script.
TEST_F(ImportedSiteInBrowser, AHeadsCodeRunsInItsOwnPageAloneAndTheLinksToItStayWhole) {
  const QString first = write(QStringLiteral("prima.htm"),
                              "<html><head><title>Prima</title></head><body><p>Torna <a href=\"seconda.htm\">indietro</a> "
                              "alla seconda.</p></body></html>");
  const QString second = write(QStringLiteral("seconda.htm"),
                               "<html><head><title>Seconda</title><meta name=\"autore\" content=\"Ada\">\n"
                               "<script>var storedTheme = 1; document.documentElement.setAttribute('data-tema', "
                               "'seconda');</script></head><body><p>Seconda pagina</p></body></html>");
  const std::vector<TAEHoggetto*> pages = import({first, second});
  ASSERT_EQ(pages.size(), 2u);
  const ExportOutcome outcome = exportSite();
  ASSERT_TRUE(outcome.Ok) << outcome.Report.join(QLatin1Char('\n')).toStdString();

  const QString secondName = QFileInfo(pageFile(*pages[1])).fileName();
  const QString firstBytes = QString::fromLatin1(fileBytes(pageFile(*pages[0])));
  const QString secondBytes = QString::fromLatin1(fileBytes(pageFile(*pages[1])));
  EXPECT_TRUE(firstBytes.contains(QStringLiteral("<a class=\"s0\" href=\"") + secondName + QStringLiteral("\">indietro</a>")))
      << firstBytes.toStdString();
  EXPECT_FALSE(firstBytes.contains(QLatin1String("storedTheme"))) << firstBytes.toStdString();
  EXPECT_FALSE(firstBytes.contains(QLatin1String("autore"))) << firstBytes.toStdString();
  EXPECT_EQ(secondBytes.count(QLatin1String("storedTheme")), 1) << secondBytes.toStdString();
  EXPECT_EQ(secondBytes.count(QLatin1String("name=\"autore\"")), 1) << secondBytes.toStdString();
  EXPECT_LT(secondBytes.indexOf(QLatin1String("storedTheme")), secondBytes.indexOf(QLatin1String("</head>")));

  const Loaded linking = load(*pages[0]);
  ASSERT_TRUE(linking.finished);
  static const QRegularExpression anchor(QStringLiteral("<a [^>]*>([^<]*)</a>"));
  QStringList texts;
  for (auto it = anchor.globalMatch(linking.dom); it.hasNext();) texts << it.next().captured(1);
  EXPECT_EQ(texts, QStringList{QStringLiteral("indietro")}) << linking.dom.toStdString();
  EXPECT_FALSE(linking.dom.contains(QLatin1String("data-tema"))) << linking.dom.toStdString();
  EXPECT_FALSE(linking.dom.contains(QLatin1String("storedTheme"))) << linking.dom.toStdString();

  const Loaded linked = load(*pages[1]);
  ASSERT_TRUE(linked.finished);
  EXPECT_TRUE(linked.dom.contains(QLatin1String("data-tema=\"seconda\""))) << linked.dom.toStdString();
  for (const Loaded* page : {&linking, &linked})
    for (const QString& line : page->console) EXPECT_FALSE(line.contains(QLatin1String("Uncaught"))) << line.toStdString();
}

// The smallest rectangle of pixels of the colour; empty when there is none.
QRect areaOf(const QImage& image, QRgb colour) {
  QRect area;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) area |= QRect(x, y, 1, 1);
  return area;
}

// A picture without ALIGN, size or text stands in its line at its own size,
// after the words before it, and has no made-up text.
TEST_F(ImportedSiteInBrowser, APictureWithoutAlignStaysInItsLineAtItsOwnSize) {
  QImage red(40, 30, QImage::Format_RGB32);
  red.fill(QColor(255, 0, 0));
  ASSERT_TRUE(QDir().mkpath(work_.filePath(QStringLiteral("old"))));
  ASSERT_TRUE(red.save(work_.filePath(QStringLiteral("old/rosso.png")), "PNG"));
  const QString page = write(QStringLiteral("figura.htm"),
                             "<html><body><p>Una riga di testo prima <img src=\"rosso.png\"> e dopo la figura.</p>"
                             "<p>Seconda riga di testo.</p></body></html>");
  const std::vector<TAEHoggetto*> pages = import({page});
  ASSERT_EQ(pages.size(), 1u);
  const ExportOutcome outcome = exportSite();
  ASSERT_TRUE(outcome.Ok) << outcome.Report.join(QLatin1Char('\n')).toStdString();
  const QString bytes = QString::fromLatin1(fileBytes(pageFile(*pages[0])));
  static const QRegularExpression img(QStringLiteral("<img [^>]*>"));
  const QString tag = img.match(bytes).captured(0);
  EXPECT_TRUE(tag.contains(QLatin1String("align=\"bottom\"")) && tag.contains(QLatin1String("width=\"40\" height=\"30\"")))
      << tag.toStdString();
  for (const char* wrong : {"position:", "-1", "alt=", "\xFF"}) EXPECT_FALSE(tag.contains(QLatin1String(wrong))) << tag.toStdString();

  const QImage shot = screenshot(*pages[0], QStringLiteral("imported_picture"));
  ASSERT_FALSE(shot.isNull());
  const QRect picture = areaOf(shot, qRgb(255, 0, 0));
  EXPECT_EQ(picture.size(), QSize(40, 30)) << picture.x() << "," << picture.y();
  // Words stand before it on its line: dark pixels left of it, between its top and bottom.
  bool wordsBefore = false;
  for (int y = picture.top(); y <= picture.bottom() && !wordsBefore; ++y)
    for (int x = 0; x < picture.left() && !wordsBefore; ++x) wordsBefore = qGray(shot.pixel(x, y)) < 100;
  EXPECT_TRUE(wordsBefore) << "the picture at " << picture.x() << "," << picture.y();
  EXPECT_GT(picture.left(), 60);
}

INSTANTIATE_TEST_SUITE_P(StoredHypertexts, SiteInBrowser, ::testing::ValuesIn(storedSites),
                         [](const ::testing::TestParamInfo<StoredSite>& param) {
                           return std::string(param.param.name);
                         });

} // namespace
