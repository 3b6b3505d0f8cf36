// The compiled-help and JavaHelp project files: lists and items well formed
// whatever the levels of the page tree, every XML file parsed, texts
// escaped, and the entries each file takes from the exported pages.

#include "converter_fixtures.h"
#include "converters/html_export.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "document/page_tree_order.h"

#include <QDir>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <regex>

namespace {

using namespace convfx;

// Each test gets its own temporary folder, document and converter, already tied together when the
// test body starts. A test adds pages, may set the page tree, calls exportPages so that page files
// exist, and then runs the project writers on the list that came back. The writers also look at
// what the folder holds, which is why some tests put files there by hand.
class HelpProjectTest : public ::testing::Test {
 protected:
  HelpProjectTest() {
    plainStyleZero(doc, "Arial");
    aeh::SetExpPrefix(doc, "guida");
    // The contents test relies on the quotes, the equals sign and the > in this title: it expects
    // the contents file to drop them.
    aeh::Header(doc).setStr(hdr::Title, 79, "Guida \"prova\" = a>b");
    aeh::Header(doc).setU8(hdr::IndexPage, 0);
    start = page("Copertina");
    // The header names the start page by its index, while ExportSite takes refs. The two numbers
    // are not interchangeable.
    aeh::Header(doc).setI32(hdr::StartPage, start->Index());
    conv.LinkedAEHset = &doc;
    conv.Questions = &port;
    conv.SetExportPath(root.path());
  }

  TAEHoggetto* page(const char* title) {
    TAEHoggetto* made = addPage(doc, "<Z S0 >testo");
    made->SetName(title);
    return made;
  }

  // Each line holds a level, a number and a title. For a page the number is its index and the
  // title "x" is a dummy, since the project files show the page's own name; for a chapter the
  // title given here is the one shown. A zero byte closes the content.
  void tree(const std::vector<PageTreeLine>& lines) {
    aeh::PageTreeObject(doc)->SetContent(WriteOrderLines(lines) + QByteArray(1, '\0'));
  }

  // Exports the pages; returns the list the project files take.
  std::vector<ObjectRef> exportPages(const std::vector<TAEHoggetto*>& pages) {
    std::vector<ObjectRef> refs, exported;
    for (TAEHoggetto* p : pages) refs.push_back(p->GetRef());
    // This has to be an EXPECT: the ASSERT macros return without a value, which a function
    // returning a vector cannot do.
    EXPECT_TRUE(conv.ExportSite(refs, &exported));
    return exported;
  }

  std::string text(const QString& name) { return fileBytes(root.filePath(name)).toStdString(); }

  QTemporaryDir root;
  // The handle is declared before the reference bound to it and before the converter that points
  // at the document, so the document is built first and outlives the converter.
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHtoHtml conv;
  CannedAnswers port;
  TAEHoggetto* start = nullptr;
};

// The <ul> and </ul> of a text, in order, balanced; the deepest nesting.
int listDepth(const std::string& text, bool* balanced) {
  // Openings count in either case but closings in lower case alone, so a list opened with <UL> is
  // balanced here when </ul> closes it.
  int depth = 0, deepest = 0;
  *balanced = true;
  // The step past each "<" keeps the search from finding the same tag again.
  for (std::size_t at = 0; (at = text.find("<", at)) != std::string::npos; ++at) {
    if (text.compare(at, 4, "<ul>") == 0 || text.compare(at, 4, "<UL>") == 0) deepest = std::max(deepest, ++depth);
    // The depth is checked at each closing as well as at the end: "</ul><ul>" finishes at 0 and is
    // still unbalanced.
    if (text.compare(at, 5, "</ul>") == 0 && --depth < 0) *balanced = false;
  }
  if (depth != 0) *balanced = false;
  return deepest;
}

TEST_F(HelpProjectTest, ContentsListsCloseEveryLevelTheyLeave) {
  TAEHoggetto* a = page("A");
  TAEHoggetto* b = page("B");
  TAEHoggetto* c = page("C");
  // The open lists go 1 for the chapter, 2 for A, back to 1 for B, then 2 for C and 3 for the
  // start page. That gives the deepest nesting of 3 expected below, with the closing of three
  // lists left for the end of the file.
  tree({{0, OrderRootNumber, "guida.aeh"},
        {1, OrderChapterNumber, "Capitolo <1>"},
        {3, a->Index(), "x"},
        {1, b->Index(), "x"},
        {2, c->Index(), "x"},
        {3, start->Index(), "x"}});
  const std::vector<ObjectRef> pages = exportPages({start, a, b, c});
  ASSERT_TRUE(conv.WriteHhc(root.filePath(QStringLiteral("guida.HHC")), pages));
  const std::string hhc = text(QStringLiteral("guida.HHC"));
  bool balanced = false;
  EXPECT_EQ(listDepth(hhc, &balanced), 3) << hhc;
  EXPECT_TRUE(balanced) << hhc;
  // Level 1 straight to 3 opens one list.
  const std::size_t chapter = hhc.find("Capitolo &lt;1&gt;");
  // The total depth cannot show whether A opened one list or two, since the start page reaches 3
  // anyway. So the stretch from the chapter's title to A's entry is measured by itself. It is cut
  // while its list is open, which leaves its balance flag false and of no interest.
  const std::size_t first = hhc.find("value=\"A\"");
  ASSERT_NE(chapter, std::string::npos);
  bool between = false;
  EXPECT_EQ(listDepth(hhc.substr(chapter, first - chapter), &between), 1) << "one list opened from level 1 to 3";
  // Quotes, = and > are removed from the title instead of being escaped. Taking out the = leaves
  // the blanks on both sides of it, hence two spaces, and "a>b" becomes "ab".
  EXPECT_NE(hhc.find("<param name=\"comment\" value=\"title:Guida prova  ab\">"), std::string::npos) << hhc;
  EXPECT_NE(hhc.find("value=\"base:guida_index.html\""), std::string::npos);
  EXPECT_TRUE(hhc.ends_with("  </ul></body>\r\n</html>\r\n"));
}

TEST_F(HelpProjectTest, APageWrittenTwiceIsListedTwice) {
  TAEHoggetto* a = page("A");
  tree({{1, a->Index(), "x"}, {1, start->Index(), "x"}});
  const std::vector<ObjectRef> pages = exportPages({start, a});
  // The export also wrote A as a secondary page.
  writeFile(root.filePath(QString::fromStdString(conv.GetObjectFileName(a, HtmlNameMode::Secondary))), "x");
  // The list was returned before the second file existed, so it is the folder that tells the
  // writers about A's second name.
  ASSERT_TRUE(conv.WriteHhc(root.filePath(QStringLiteral("g.hhc")), pages));
  ASSERT_TRUE(conv.WriteHhp(root.filePath(QStringLiteral("g.hhp")), pages));
  const std::string hhc = text(QStringLiteral("g.hhc"));
  const std::string hhp = text(QStringLiteral("g.hhp"));
  const std::string n0 = conv.GetObjectFileName(a, HtmlNameMode::Site);
  const std::string n1 = conv.GetObjectFileName(a, HtmlNameMode::Secondary);
  EXPECT_NE(hhc.find("<param name=\"Local\" value=\"" + n0 + "\">\r\n"), std::string::npos);
  EXPECT_NE(hhc.find("<param name=\"Local\" value=\"" + n1 + "\">\r\n"), std::string::npos);
  // Both names of A are defined with the same number, the page's ref. Cutting five characters
  // removes ".html", so "guida_index.html" would give "guida_index".
  const std::string ref = std::to_string(a->GetRef());
  EXPECT_NE(hhp.find("#define " + n0.substr(0, n0.size() - 5) + " " + ref + "\r\n"), std::string::npos) << hhp;
  EXPECT_NE(hhp.find("#define " + n1.substr(0, n1.size() - 5) + " " + ref + "\r\n"), std::string::npos) << hhp;
  // The start page was written once: one Local line, one #define.
  const std::string startSecondary = conv.GetObjectFileName(start, HtmlNameMode::Secondary);
  EXPECT_EQ(hhc.find(startSecondary), std::string::npos);
  EXPECT_EQ(hhp.find(startSecondary.substr(0, startSecondary.size() - 5)), std::string::npos);
  // The tree puts A before the start page, yet the file list begins with the start page, as the
  // list given to the export does. A's two names follow each other.
  EXPECT_NE(hhp.find("[FILES]\r\nguida_index.html\r\n" + n0 + "\r\n" + n1 + "\r\n"), std::string::npos) << hhp;
  EXPECT_NE(hhp.find("Default topic=guida_index.html\r\n"), std::string::npos);
  EXPECT_NE(hhp.find("Language=0x"), std::string::npos);
}

TEST_F(HelpProjectTest, IndexListsEveryKeywordEvenUnused) {
  TAEHoggetto* a = page("A");
  TAEHoggetto* used = addObject(doc, TOggettiHel::keyword);
  used->SetName("zeta");
  // This keyword is made second and attached to no page. Its name sorts first and holds quotes, so
  // one entry shows the sorting, the escaping and the form of an entry without pages.
  TAEHoggetto* unused = addObject(doc, TOggettiHel::keyword);
  unused->SetName("Alfa \"x\"");
  a->Record().setI32(rec::page::Keywords, used->Index());
  // The start page is left out, so its title can serve below as the one that must be absent at
  // first and present later.
  const std::vector<ObjectRef> pages = exportPages({a});
  // The last argument decides whether page titles are listed beside the keywords.
  ASSERT_TRUE(conv.WriteHhk(root.filePath(QStringLiteral("g.hhk")), pages, false));
  const std::string hhk = text(QStringLiteral("g.hhk"));
  // An entry without pages has its Name and no Local line. The closing tag right after the name
  // makes the search fail if a Local line slips in.
  const std::string alfa = "\t<LI> <OBJECT type=\"text/sitemap\">\r\n\t\t<param name=\"Name\" value=\"Alfa &quot;x&quot;\">"
                           "\r\n\t</OBJECT>\r\n";
  const std::size_t alfaAt = hhk.find(alfa);
  EXPECT_NE(alfaAt, std::string::npos) << hhk;
  const std::size_t zetaAt = hhk.find("value=\"zeta\"");
  EXPECT_LT(alfaAt, zetaAt) << "sorted by name";
  // The search starts at "zeta", so a Local line standing before that entry cannot satisfy it.
  EXPECT_NE(hhk.find("<param name=\"Local\" value=\"" + conv.GetObjectFileName(a, HtmlNameMode::Site) + "\">", zetaAt),
            std::string::npos);
  EXPECT_EQ(hhk.find("value=\"Copertina\""), std::string::npos);
  // The titles of every page the folder shows, exported before or now.
  writeFile(root.filePath(QString::fromStdString(conv.GetObjectFileName(start, HtmlNameMode::Site))), "x");
  // The start page is still missing from the list passed here. Its title gets in because its file
  // is now in the folder.
  ASSERT_TRUE(conv.WriteHhk(root.filePath(QStringLiteral("g.hhk")), pages, true));
  EXPECT_NE(text(QStringLiteral("g.hhk")).find("value=\"Copertina\""), std::string::npos) << "every page's title";
}

// The values of an attribute (or parameter) throughout a text.
std::vector<std::string> valuesOf(const std::string& text, const std::string& lead) {
  // The lead goes into the regular expression as it is, so special characters in it would need
  // escaping. Values come back as written in the file, with entities such as &quot; not decoded.
  std::vector<std::string> values;
  const std::regex pattern(lead + "\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
    values.push_back((*it)[1].str());
  return values;
}

// A page reached only through a pop-up is written only for it, under its
// secondary name, and a page left out is not written at all: every entry of
// the project files leads to a file the folder holds.
TEST_F(HelpProjectTest, EveryEntryNamesAFileTheExportWrote) {
  TAEHoggetto* popup = page("Nota");
  TAEHoggetto* never = page("Mai esportata");
  // The start page's link to this page is what brings it into an export that is asked for the
  // start page alone.
  TAEHoggetto* link = addObject(doc, TOggettiHel::speclink, 1);
  link->Record().setI32(rec::speclink::Anchor, -1);
  link->Record().setI32(rec::speclink::Target, popup->GetRef());
  link->Record().setU8(rec::speclink::Mode, 4);
  link->Record().setU8(rec::speclink::WindowTarget, 0);
  start->SetContent(bytes("<Z S0 >" + marker(link->GetRef()) + "nota<%>") + QByteArray(1, '\0'));
  TAEHoggetto* keyword = addObject(doc, TOggettiHel::keyword);
  keyword->SetName("chiave");
  // Both pages carry the same keyword, so the index has to choose by what was written: the pop-up
  // page stays and the other one is dropped.
  popup->Record().setI32(rec::page::Keywords, keyword->Index());
  never->Record().setI32(rec::page::Keywords, keyword->Index());
  tree({{1, start->Index(), "x"}, {1, popup->Index(), "x"}, {1, never->Index(), "x"}});
  const std::vector<ObjectRef> pages = exportPages({start});
  const std::string n0 = conv.GetObjectFileName(popup, HtmlNameMode::Site);
  const std::string n1 = conv.GetObjectFileName(popup, HtmlNameMode::Secondary);
  // These two checks fix the situation the test depends on. If the page also had a file under its
  // site name, the entries below could name either file and prove nothing.
  ASSERT_TRUE(QFileInfo::exists(root.filePath(QString::fromStdString(n1))));
  ASSERT_FALSE(QFileInfo::exists(root.filePath(QString::fromStdString(n0))));
  auto written = [&](const std::string& name) { return QFileInfo(root.filePath(QString::fromStdString(name))).isFile(); };

  ASSERT_TRUE(conv.WriteHhc(root.filePath(QStringLiteral("g.hhc")), pages));
  ASSERT_TRUE(conv.WriteHhk(root.filePath(QStringLiteral("g.hhk")), pages, true));
  ASSERT_TRUE(conv.WriteHhp(root.filePath(QStringLiteral("g.hhp")), pages));
  for (const char* name : {"g.hhc", "g.hhk"}) {
    const std::vector<std::string> locals = valuesOf(text(QLatin1String(name)), "<param name=\"Local\" value=");
    // Without this check a file with no Local lines would pass, as the loop after it would have
    // nothing to look at.
    EXPECT_FALSE(locals.empty()) << name;
    for (const std::string& local : locals) EXPECT_TRUE(written(local)) << name << ": " << local;
  }
  const std::string hhk = text(QStringLiteral("g.hhk"));
  // The keyword's entry gives the keyword, then the title of the page, then its file, here under
  // the secondary name.
  EXPECT_NE(hhk.find("value=\"chiave\">\r\n\t\t<param name=\"Name\" value=\"Nota\">\r\n\t\t<param name=\"Local\" value=\"" +
                     n1 + "\">"),
            std::string::npos)
      << hhk;
  EXPECT_EQ(hhk.find("Mai esportata"), std::string::npos) << hhk;
  const std::string hhp = text(QStringLiteral("g.hhp"));
  const std::regex define("#define ([^ ]+) [0-9]+");
  int defines = 0;
  for (auto it = std::sregex_iterator(hhp.begin(), hhp.end(), define); it != std::sregex_iterator(); ++it, ++defines)
    EXPECT_TRUE(written((*it)[1].str() + ".html")) << hhp;
  // One define is for the start page and one for the pop-up page. The page left out gets none,
  // although it stands in the tree.
  EXPECT_EQ(defines, 2) << hhp;

  // The three JavaHelp writers below take the main file's path but write under fixed names in its
  // folder, which is where the test reads them.
  const QString main = root.filePath(QStringLiteral("guida.hs"));
  ASSERT_TRUE(conv.WriteJavaHelpMap(main, pages));
  ASSERT_TRUE(conv.WriteJavaHelpIndex(main, pages));
  ASSERT_TRUE(conv.WriteJavaHelpToc(main, pages));
  const std::string map = text(QStringLiteral("Map.jhm"));
  for (const std::string& url : valuesOf(map, "url=")) EXPECT_TRUE(written(url)) << map;
  // JavaHelp targets are ids that the map turns into files. So the map's urls are checked against
  // the folder, and the targets of the index and the contents against the map's ids.
  const std::vector<std::string> ids = valuesOf(map, "<mapID target=");
  const std::string index = text(QStringLiteral("Index.xml"));
  const std::string toc = text(QStringLiteral("TOC.xml"));
  EXPECT_EQ(valuesOf(index, "target="), std::vector<std::string>{n1.substr(0, n1.size() - 5)}) << index;
  EXPECT_EQ(valuesOf(toc, "target=").size(), 2u) << toc;
  for (const std::string& target : valuesOf(index + toc, "target="))
    EXPECT_NE(std::find(ids.begin(), ids.end(), target), ids.end()) << target << "\n" << map;
}

TEST_F(HelpProjectTest, TheFirstTopicIsAPageTheExportWrote) {
  TAEHoggetto* a = page("A");
  TAEHoggetto* b = page("B");
  tree({{1, start->Index(), "x"}, {1, a->Index(), "x"}, {1, b->Index(), "x"}});
  // The start page left out of this export: a help viewer opens the first
  // page written instead of a file the folder does not hold.
  const std::vector<ObjectRef> pages = exportPages({a, b});
  const std::string first = conv.GetObjectFileName(a, HtmlNameMode::Site);
  // The first topic has to fall back to A because A's file exists and the start page's does not.
  // Both facts are confirmed before the writers run.
  ASSERT_TRUE(QFileInfo(root.filePath(QString::fromStdString(first))).isFile());
  ASSERT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("guida_index.html"))));
  ASSERT_TRUE(conv.WriteHhc(root.filePath(QStringLiteral("g.hhc")), pages));
  ASSERT_TRUE(conv.WriteHhp(root.filePath(QStringLiteral("g.hhp")), pages));
  const QString main = root.filePath(QStringLiteral("guida.hs"));
  ASSERT_TRUE(conv.WriteHelpSet(main, pages));
  // The same page is named in three ways: by file name in the project, after "base:" in the
  // contents, and without ".html" in the help set, where it is a map id.
  EXPECT_NE(text(QStringLiteral("g.hhp")).find("Default topic=" + first + "\r\n"), std::string::npos);
  EXPECT_NE(text(QStringLiteral("g.hhc")).find("value=\"base:" + first + "\""), std::string::npos);
  EXPECT_NE(text(QStringLiteral("guida.hs")).find("<homeID>" + first.substr(0, first.size() - 5) + "</homeID>"),
            std::string::npos);
}

TEST_F(HelpProjectTest, JavaHelpFilesAreWellFormedXml) {
  // The byte 80 is the euro sign in Windows-1252, and the text read back below has to show it as
  // that character.
  TAEHoggetto* a = page("Prezzi in \x80 & <sconti>");
  TAEHoggetto* b = page("B");
  TAEHoggetto* keyword = addObject(doc, TOggettiHel::keyword);
  // The literal is split because a hex escape takes in every hex digit that follows: the "f" of
  // "forte" would become part of \x93.
  keyword->SetName("caff\xE8 \x93" "forte\x94");
  a->Record().setI32(rec::page::Keywords, keyword->Index());
  aeh::Header(doc).setStr(hdr::Title, 79, "Guida \x96 <prima> & \"ultima\"");
  // Seven lines must give seven items, chapters without pages included. The step from level 3 to
  // level 1 has to close two items at once.
  tree({{1, OrderChapterNumber, "Uno"},
        {2, OrderChapterNumber, "Due"},
        {3, a->Index(), "x"},
        {1, OrderChapterNumber, "Tre"},
        {1, OrderChapterNumber, "Quattro"},
        {2, b->Index(), "x"},
        {2, OrderChapterNumber, "Cinque"}});
  const std::vector<ObjectRef> pages = exportPages({start, a, b});
  const QString main = root.filePath(QStringLiteral("guida.hs"));
  ASSERT_TRUE(conv.WriteHelpSet(main, pages));
  ASSERT_TRUE(conv.WriteJavaHelpMap(main, pages));
  ASSERT_TRUE(conv.WriteJavaHelpIndex(main, pages));
  ASSERT_TRUE(conv.WriteJavaHelpToc(main, pages));

  for (const char* name : {"guida.hs", "Map.jhm", "Index.xml", "TOC.xml"}) {
    const QByteArray bytes = fileBytes(root.filePath(QLatin1String(name)));
    for (const char c : bytes) {
      // A plain char may be signed, and then bytes from 0x80 up would compare as negative numbers
      // and slip through the range check.
      const auto u = static_cast<unsigned char>(c);
      // Windows-1252 keeps the euro sign, curly quotes and dashes in this range. Written as
      // ISO-8859-1 they need character references, such as &#8364; for the euro sign.
      EXPECT_FALSE(u >= 0x80 && u <= 0x9F) << name << ": a byte the declared ISO-8859-1 leaves undefined";
    }
    QXmlStreamReader xml(bytes);
    QStringList texts;
    int depth = 0, deepest = 0, tocItems = 0;
    // The loop also stops at the first XML error, so the error check after it covers the whole
    // file. An empty element gives a start and an end, which keeps the depth right.
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement()) {
        deepest = std::max(deepest, ++depth);
        if (xml.name() == QLatin1String("tocitem")) ++tocItems;
        if (xml.attributes().hasAttribute(QLatin1String("text")))
          texts << xml.attributes().value(QLatin1String("text")).toString();
      }
      if (xml.isEndElement()) --depth;
      // The filter picks out the help set's title and leaves aside the blanks between elements and
      // other texts.
      if (xml.isCharacters() && xml.text().contains(QLatin1String("Guida"))) texts << xml.text().toString();
    }
    EXPECT_FALSE(xml.hasError()) << name << ": " << xml.errorString().toStdString() << "\n" << bytes.toStdString();
    if (QLatin1String(name) == QLatin1String("TOC.xml")) {
      EXPECT_EQ(tocItems, 7);
      EXPECT_EQ(deepest, 4) << "toc > Uno > Due > page";
      EXPECT_TRUE(texts.contains(QStringLiteral("Prezzi in € & <sconti>"))) << texts.join(u'|').toStdString();
    }
    if (QLatin1String(name) == QLatin1String("Index.xml")) {
      EXPECT_EQ(texts, QStringList{QStringLiteral("caffè “forte”")});
    }
    if (QLatin1String(name) == QLatin1String("guida.hs")) {
      EXPECT_EQ(texts, QStringList{QStringLiteral("Guida – <prima> & \"ultima\"")});
    }
  }
  const std::string map = text(QStringLiteral("Map.jhm"));
  // The start page is not in this test's tree, so its map entry comes from the list of exported
  // pages.
  EXPECT_NE(map.find("<mapID target=\"guida_index\" url=\"guida_index.html\" />"), std::string::npos) << map;
  EXPECT_NE(text(QStringLiteral("guida.hs")).find("<homeID>guida_index</homeID>"), std::string::npos);
}

// Without a page tree there are no contents, and the project and the help
// set name none: neither a file never written nor one an earlier export
// left in the folder.
TEST_F(HelpProjectTest, NoTreeNoContents) {
  const std::vector<ObjectRef> pages = exportPages({start});
  // A writer of contents reports false and creates no file when there is no tree, while the
  // project and the help set below are still written.
  EXPECT_FALSE(conv.WriteHhc(root.filePath(QStringLiteral("g.hhc")), pages));
  EXPECT_FALSE(conv.WriteJavaHelpToc(root.filePath(QStringLiteral("g.hs")), pages));
  EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("g.hhc"))));
  EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("TOC.xml"))));
  ASSERT_TRUE(conv.WriteHhp(root.filePath(QStringLiteral("g.hhp")), pages));
  ASSERT_TRUE(conv.WriteHelpSet(root.filePath(QStringLiteral("g.hs")), pages));
  EXPECT_EQ(text(QStringLiteral("g.hhp")).find("Contents file="), std::string::npos) << text(QStringLiteral("g.hhp"));
  EXPECT_EQ(text(QStringLiteral("g.hs")).find("TOC"), std::string::npos) << text(QStringLiteral("g.hs"));
  writeFile(root.filePath(QStringLiteral("g.hhc")), "old");
  ASSERT_TRUE(conv.WriteHhp(root.filePath(QStringLiteral("g.hhp")), pages));
  EXPECT_EQ(text(QStringLiteral("g.hhp")).find("Contents file="), std::string::npos) << text(QStringLiteral("g.hhp"));

  // With a tree the contents are named, as the folder holds them.
  tree({{1, start->Index(), "x"}});
  ASSERT_TRUE(conv.WriteHhc(root.filePath(QStringLiteral("g.hhc")), pages));
  ASSERT_TRUE(conv.WriteHhp(root.filePath(QStringLiteral("g.hhp")), pages));
  // The help set goes by the tree: it names TOC.xml although WriteJavaHelpToc has made no such
  // file in this test. It can therefore be written before the contents.
  ASSERT_TRUE(conv.WriteHelpSet(root.filePath(QStringLiteral("g.hs")), pages));
  EXPECT_NE(text(QStringLiteral("g.hhp")).find("Contents file=g.hhc\r\n"), std::string::npos)
      << text(QStringLiteral("g.hhp"));
  EXPECT_NE(text(QStringLiteral("g.hs")).find("<data>TOC.xml</data>"), std::string::npos);
}

} // namespace
