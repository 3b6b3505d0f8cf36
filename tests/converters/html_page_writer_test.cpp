// The HTML page writer and object writer: exact paragraphs, blanks, fonts,
// the head, escaping of document texts by context, links and their targets,
// pictures, tables, forms, media; every page written is balanced HTML.

#include "converter_fixtures.h"
#include "converters/html_escape.h"
#include "converters/html_export.h"
#include "converters/html_state.h"
#include "converters/html_writer_context.h"
#include "converters/window_features.h"
#include "document/custom_properties.h"
#include "document/document_access.h"
#include "document/frame_map.h"
#include "document/page_object.h"
#include "document/prototype_files.h"
#include "editor/form_item_list.h"
#include "editor/picture_zones.h"
#include "editor/table_layout.h"
#include "foundation/text_utils.h"
#include "html_balance.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

using namespace convfx;

class HtmlPageTest : public ::testing::Test {
 protected:
  HtmlPageTest() {
    plainStyleZero(doc, "Arial");
    aeh::SetExpPrefix(doc, "site");
    conv.LinkedAEHset = &doc;
    conv.Questions = &port;
    // The start page is named "index": the pages of a test come after it.
    addPage(doc, "<Z S0 >start");
  }

  // The page written in the mode; the page must be balanced HTML.
  std::string write(TAEHoggetto& page, HtmlNameMode mode = HtmlNameMode::Site) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    conv.WritePage(page, out, &secondary, media, mode);
    const std::string html = bytes.toStdString();
    EXPECT_EQ(htmlcheck::BalanceError(html), "") << html;
    return html;
  }
  std::string write(const std::string& markup) { return write(*addPage(doc, markup)); }
  // What the body holds after the body tag.
  std::string body(const std::string& markup) {
    const std::string html = write(markup);
    const std::size_t at = html.find("<base target=\"_top\"/>\n", html.find("<body"));
    const std::size_t end = html.rfind("\n</body>");
    return html.substr(at + 22, end - at - 22);
  }

  // The cells of a one-row table of these columns as the page writes them:
  // each cell's width attribute ("-" without one), followed by "+min" when
  // markMinimum and the cell also holds that width as its least.
  std::string cellWidths(const std::vector<TableColumn>& columns, bool markMinimum) {
    TAEHoggetto* table = addTable(doc, 1, static_cast<int>(columns.size()));
    WriteTableColumns(table->Record(), columns);
    std::string markup = "<Z S0 >" + marker(table->GetRef());
    for (std::size_t i = 0; i < columns.size(); ++i) markup += "<Z S0 >x<T>";
    const std::string b = body(markup);
    std::string cells;
    for (std::size_t at = b.find("<td"); at != std::string::npos; at = b.find("<td", at + 1)) {
      if (!cells.empty()) cells += ' ';
      const std::string cell = b.substr(at, b.find('>', at) - at);
      const std::size_t w = cell.find(" width=\"");
      const std::string width = w == std::string::npos ? "-" : cell.substr(w + 8, cell.find('"', w + 8) - w - 8);
      cells += width;
      if (markMinimum && cell.find(" style=\"min-width:" + width + "px\"") != std::string::npos) cells += "+min";
    }
    return cells;
  }

  TAEHoggetto* style(int index) {
    while (aeh::KindCount(doc, KindOrdinal(TOggettiHel::stileParagrafo)) <= index) addObject(doc, TOggettiHel::stileParagrafo);
    return aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::stileParagrafo), index);
  }
  TAEHoggetto* speclink(int subtype, int mode, TAEHoggetto* target, const char* name = "win") {
    TAEHoggetto* link = addObject(doc, TOggettiHel::speclink, subtype);
    link->Record().setU8(rec::speclink::Mode, static_cast<std::uint8_t>(mode));
    link->Record().setI32(rec::speclink::Target, target ? target->GetRef() : -1);
    link->Record().setI32(rec::speclink::Anchor, -1);
    link->Record().setU8(rec::speclink::WindowTarget, 0);
    link->Record().setStr(rec::speclink::WindowName, rec::speclink::WindowNameCapacity, name);
    return link;
  }
  TAEHoggetto* picture(int w = 10, int h = 10) {
    TAEHoggetto* p = addObject(doc, TOggettiHel::immagine);
    p->SetFileName("Photo.JPG");
    p->SetName("Photo");
    p->Record().setI16(rec::picture::Width, static_cast<std::int16_t>(w));
    p->Record().setI16(rec::picture::Height, static_cast<std::int16_t>(h));
    return p;
  }
  // A page split in two frames, 30% and the rest, both showing `framed`; the
  // right one named `rightName`.
  TAEHoggetto* addFramedPage(TAEHoggetto* framed, const std::string& rightName = {}) {
    TAEHoggetto* map = addObject(doc, TOggettiHel::mappaFrame);
    FrameNode root{NewFrameRecord(1), {}};
    FrameNode left{NewFrameRecord(2), {}};
    left.Record.SetPageRef(framed->GetRef());
    left.Record.SetSizePercent(30);
    FrameNode right{NewFrameRecord(3), {}};
    right.Record.SetPageRef(framed->GetRef());
    if (!rightName.empty()) right.Record.SetName(rightName);
    root.SubFrames = {left, right};
    map->SetContent(FrameRecordsBytes(root));
    map->Record().setI32(rec::framemap::FrameRecordSize, framerec::Size);
    TAEHoggetto* page = addPage(doc, "<Z S0 >x");
    page->Record().setI32(rec::page::FrameMap, map->Index());
    return page;
  }

  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHtoHtml conv;
  CannedAnswers port;
  std::vector<ObjectRef> secondary;
  std::vector<ObjectRef> media;
};

TEST_F(HtmlPageTest, AParagraphOfAStyleWithoutOverridesIsItsClassAlone) {
  style(3);
  EXPECT_EQ(body("<Z S3 >Hello"), "<div class=\"s3\">\nHello&#160;</div>\r\n");
  EXPECT_EQ(body("<Z S0 A2 l20 >x<Z S0 f0 ><Z S0 N10 >y"),
            "<div align=\"center\" class=\"s0\" style=\"text-align: center;margin-left: 5.29mm;\">\nx&#160;</div>\r\n"
            "<div class=\"s0\" style=\"list-style-type:disc;\">\n<li>y&#160;</li></div>\r\n");
}

TEST_F(HtmlPageTest, TwoBlanksAreABlankAndANoBreakSpace) {
  aeh::SetCharSet(doc, "");
  EXPECT_EQ(body("<Z S0 > a  b   c"), "<div class=\"s0\">\n a &nbsp;b &nbsp; c&#160;</div>\r\n");
  // References of the text go out as they stand; a stray "&" is escaped.
  EXPECT_EQ(body("<Z S0 >&lt;b&gt; &#233; &amp;"), "<div class=\"s0\">\n&lt;b&gt; &#233; &amp;&#160;</div>\r\n");
}

TEST_F(HtmlPageTest, FontChangesWriteStyledElementsAndBalancedInlineTags) {
  const std::string b = body("<Z S0 >a<Y y1 >b<Y y3 >c<Y y2 >d<Y c0000ff s14 >e");
  EXPECT_NE(b.find("a<b>b<i>c</i></b><i>d</i><font style=\"color:#0000FF;font-size:14pt;\">e"), std::string::npos) << b;
  EXPECT_EQ(b.find(" size="), std::string::npos);  // only style attributes without ExpCompatibleOB
  conv.ExpCompatibleOB = true;
  const std::string old = body("<Z S0 >a<Y c0000ff F\"Times\" s14 >e");
  EXPECT_NE(old.find("<font style=\"color:#0000FF;font-family:'Times';font-size:14pt;\" size=\"+1\" color=\"#0000FF\" face=\"Times\">e"),
            std::string::npos) << old;
}

// A value a font change leaves out is the style's, not the head's, unless
// the change follows another with no character between them.
TEST_F(HtmlPageTest, AFontChangeTakesWhatItLeavesOutFromTheStyle) {
  const struct {
    const char* markup;
    const char* html;
  } rows[] = {
      {"<Z S0 cFF0000 s18 >big<Y c800080 >item", "<font style=\"color:#800080;\">item"},
      {"<Z S0 y1 >bold<Y >plain", "</b>plain"},
      {"<Z S0 >a<Y s18 ><Y c0000ff >b", "<font style=\"color:#0000FF;font-size:18pt;\">b"},
      {"<Z S0 >a<Y s18 >b<Y c0000ff >c", "</font><font style=\"color:#0000FF;\">c"},
  };
  for (const auto& row : rows) {
    const std::string b = body(row.markup);
    EXPECT_NE(b.find(row.html), std::string::npos) << row.markup << ": " << b;
  }
  // The end of a link is no character: what it closes is opened again, and
  // a change after it takes from the style.
  TAEHoggetto* target = addPage(doc, "<Z S0 >t");
  const std::string b = body("<Z S0 >a<Y s18 >" + marker(target->GetRef()) + "b<%><Y y2 >c");
  EXPECT_NE(b.find("</a><i>c&#160;</i>"), std::string::npos) << b;
}

TEST_F(HtmlPageTest, TheHeadCarriesEscapedTitleMetaAndTheMarkerWithTheFileNameOnly) {
  TAEHoggetto* page = addPage(doc, "<Z S0 >x");
  page->SetName("A <b> & \"c\"");
  TAEHoggetto* keyword = addObject(doc, TOggettiHel::keyword);
  keyword->SetName("k\"w");
  page->Record().setI32(rec::page::Keywords, keyword->Index());
  aeh::Header(doc).setStr(hdr::Authors, 79, "Ann & Bob");
  aeh::SetAEHFileNameField(doc, QStringLiteral("/home/someone/private/my doc.aeh"));
  const std::string html = write(*page);
  EXPECT_NE(html.find("<title>A &lt;b&gt; &#38; \"c\"\n</title>"), std::string::npos) << html;
  EXPECT_NE(html.find("<meta name=\"keywords\" content=\"k&quot;w,\"/>"), std::string::npos);
  EXPECT_NE(html.find("<meta name=\"title\" content=\"A &lt;b&gt; &#38; &quot;c&quot;\"/>"), std::string::npos);
  EXPECT_NE(html.find("<!-- pagOxel=\"" + std::to_string(page->Index()) + ";my doc.aeh\" -->\n<!-- ver3.0 -->"),
            std::string::npos);
  EXPECT_EQ(html.find("private"), std::string::npos);
  EXPECT_NE(html.find("<meta name=\"author\" content=\"Ann &#38; Bob\"/>"), std::string::npos);
  EXPECT_NE(html.find("<link href=\"site_style.css\" rel=\"stylesheet\""), std::string::npos);
}

TEST_F(HtmlPageTest, TheWatermarkIsTextShownAsTypedAtTheEndOfTheBody) {
  conv.FWatermark = QStringLiteral("<Rossi> & figli\r\nvia Roma 1");
  const std::string html = write("<Z S0 >x");
  EXPECT_NE(html.find("&lt;Rossi&gt; &#38; figli<br>\r\nvia Roma 1\n</body></html>"), std::string::npos) << html;
  // Each line typed in the dialog's box is a line of the page.
  conv.FWatermark = QStringLiteral("uno\ndue\rtre");
  EXPECT_NE(write("<Z S0 >x").find("uno<br>\ndue<br>\rtre\n</body>"), std::string::npos);
  conv.FWatermark = QStringLiteral("  ");
  EXPECT_NE(write("<Z S0 >y").find("</div>\r\n\n</body>"), std::string::npos);
}

TEST(HtmlEscape, EachContextHasItsOwnEscaping) {
  const struct {
    const char* text;
    const char* html;
    const char* attr;
    const char* script;
  } rows[] = {
      {"a<b>&c", "a&lt;b&gt;&#38;c", "a&lt;b&gt;&#38;c", "a\\x3Cb>&c"},
      {"say \"hi\"", "say \"hi\"", "say &quot;hi&quot;", "say \\\"hi\\\""},
      {"it's", "it's", "it&#39;s", "it\\'s"},
      {"c:\\x\r\n", "c:\\x", "c:\\x", "c:\\\\x\\r\\n"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(HtmlTextEscape(row.text, false), row.html) << row.text;
    EXPECT_EQ(HtmlAttrEscape(row.text, false), row.attr) << row.text;
    EXPECT_EQ(ScriptStringEscape(row.text), row.script) << row.text;
  }
  EXPECT_EQ(ScriptAttrEscape("x');alert('1", false), "x\\&#39;);alert(\\&#39;1");
  EXPECT_EQ(HtmlCommentText("a --> b --- c"), "a - -> b - - - c");
  EXPECT_EQ(ScriptIdentifier("my win;x()"), "my_win_x__");
  EXPECT_EQ(ScriptIdentifier("9"), "_9");
}

// A text, password or file box shows its first text on the web page only
// while its field says so ("Visualizza contenuto iniziale"), as the editor
// and the reader show it and send it: a text kept with the box unchecked
// is no value of the page's box.
TEST_F(HtmlPageTest, ABoxGivesItsFirstTextOnlyWhileItShowsIt) {
  struct Case {
    int subtype, shows;
    bool valueWritten;
  };
  for (const Case& c : {Case{1, 1, true}, Case{1, 0, false}, Case{2, 1, true}, Case{2, 0, false}, Case{3, 0, false}}) {
    TAEHoggetto* box = addObject(doc, TOggettiHel::inputStat, c.subtype);
    box->Record().setStr(rec::field::Name, 79, "nome");
    box->Record().setStr(rec::field::StatValue, rec::field::StatValueCapacity, "Mario");
    box->Record().setU8(rec::field::StatInitial, static_cast<std::uint8_t>(c.shows));
    const std::string b = body("<Z S0 >" + marker(box->GetRef()));
    EXPECT_NE(b.find("name=\"nome\""), std::string::npos) << b;
    EXPECT_EQ(b.find("value=\"Mario\"") != std::string::npos, c.valueWritten) << c.subtype << "/" << c.shows << ": " << b;
  }
}

TEST_F(HtmlPageTest, FormTextsCommentsAndButtonsAreEscapedInThePage) {
  TAEHoggetto* field = addObject(doc, TOggettiHel::inputStat, 1);
  field->Record().setStr(rec::field::Name, 79, "n\"><script>");
  field->Record().setStr(rec::field::StatValue, rec::field::StatValueCapacity, "v'\"<");
  field->Record().setU8(rec::field::StatInitial, 1);
  TAEHoggetto* list = addObject(doc, TOggettiHel::inputStat, 9);
  list->SetContent(bytes("<b>\nv\"1\nx\nsecond\nv2\n\nlost\n"));
  TAEHoggetto* comment = addObject(doc, TOggettiHel::shortObj, 10);
  comment->Record().setU8(rec::shortobj::InHtml, 1);
  comment->SetContent(bytes("a --> <b>"));
  // A remark left out of the HTML stays the author's own, whatever its other fields hold.
  TAEHoggetto* privateNote = addObject(doc, TOggettiHel::shortObj, 10);
  privateNote->Record().setU8(rec::shortobj::InHtml, 0);
  privateNote->Record().setI32(rec::shortobj::Number, -1);
  privateNote->SetContent(bytes("Anna\r\nnot for readers"));
  TAEHoggetto* code = addObject(doc, TOggettiHel::shortObj, 11);
  code->SetAttrBlock(QByteArray(4, '\0') + bytes("<hr>"));
  const std::string b = body("<Z S0 >" + marker(field->GetRef()) + marker(list->GetRef()) + marker(comment->GetRef()) +
                             marker(privateNote->GetRef()) + marker(code->GetRef()));
  EXPECT_NE(b.find("<input name=\"n&quot;&gt;&lt;script&gt;\" value=\"v&#39;&quot;&lt;\" size="), std::string::npos) << b;
  // Seven lines make two options; the first is selected by its "x".
  EXPECT_NE(b.find("<option value=\"v&quot;1\" selected >&lt;b&gt;</option>\n<option value=\"v2\" >second</option>\n</select>"),
            std::string::npos) << b;
  EXPECT_EQ(b.find("lost"), std::string::npos);
  EXPECT_NE(b.find("<!-- a - -> <b> -->"), std::string::npos);
  EXPECT_EQ(b.find("not for readers"), std::string::npos) << b;
  EXPECT_NE(b.find("<hr>"), std::string::npos);  // HTML code stays as the author wrote it
}

// A snippet takes in the whole text of another page; a page whose text is
// already being written there gives nothing, so a page that names itself, or
// two pages that take in each other, come out once each, not five times over.
TEST_F(HtmlPageTest, APageTakenInWithinItselfComesOutOnce) {
  const auto takeIn = [&](TAEHoggetto& page, const std::string& text, const TAEHoggetto& other) {
    TAEHoggetto* code = addObject(doc, TOggettiHel::shortObj, 11);
    code->SetAttrBlock(QByteArray(4, '\0') +
                       bytes("<div>!RefP:" + IntToHexLower(static_cast<std::uint32_t>(other.GetRef()), 8) + " </div>"));
    page.SetContent(bytes("<Z S0 >" + text + marker(code->GetRef())) + QByteArray(1, '\0'));
  };
  const auto count = [](const std::string& html, const std::string& text) {
    int n = 0;
    for (std::size_t at = html.find(text); at != std::string::npos; at = html.find(text, at + 1)) ++n;
    return n;
  };
  TAEHoggetto* self = addPage(doc, "");
  takeIn(*self, "solo", *self);
  EXPECT_EQ(count(write(*self), "solo"), 1);

  TAEHoggetto* first = addPage(doc, "");
  TAEHoggetto* second = addPage(doc, "");
  takeIn(*first, "primo", *second);
  takeIn(*second, "secondo", *first);
  for (TAEHoggetto* page : {first, second}) {
    const std::string html = write(*page);
    EXPECT_EQ(count(html, "primo"), 1) << html;
    EXPECT_EQ(count(html, "secondo"), 1) << html;
  }

  // A page taken in by two snippets of the same page comes out twice.
  TAEHoggetto* shown = addPage(doc, "<Z S0 >mostrata");
  TAEHoggetto* twice = addPage(doc, "");
  takeIn(*twice, "doppia", *shown);
  const std::string once = ContentText(*twice);
  twice->SetContent(bytes(once + once.substr(7)) + QByteArray(1, '\0'));
  EXPECT_EQ(count(write(*twice), "mostrata"), 2);
}

// The items of a list go out chosen as the editor and the reader show them:
// every mark but none, "n" and "N" chooses its item ("s", "X", "si").
TEST_F(HtmlPageTest, AListsChosenItemsAreTheOnesTheEditorShowsChosen) {
  TAEHoggetto* list = addObject(doc, TOggettiHel::inputStat, 8);
  list->SetContent(bytes("Roma\nRM\ns\nMilano\nMI\nn\nNapoli\nNA\nX\nTorino\nTO\nN\nBari\nBA\n\nPisa\nPI\nsi\n"));
  const std::vector<FormListItem> shown = ParseFormListItems(list->ContentBytes());
  const std::string b = body("<Z S0 >" + marker(list->GetRef()));
  ASSERT_EQ(shown.size(), 6u);
  for (const FormListItem& item : shown) {
    const std::string option = "<option value=\"" + item.Value + "\"" + (item.Selected ? " selected" : "") + " >";
    EXPECT_NE(b.find(option), std::string::npos) << option << "\n" << b;
  }
  EXPECT_NE(b.find("<option value=\"RM\" selected >Roma</option>"), std::string::npos) << b;
  EXPECT_NE(b.find("<option value=\"MI\" >Milano</option>"), std::string::npos) << b;
}

TEST_F(HtmlPageTest, ATextBoxKeepsTheLinesOfItsFirstText) {
  TAEHoggetto* memo = addObject(doc, TOggettiHel::inputStat, 4);
  memo->Record().setStr(rec::field::Name, 79, "note");
  memo->Record().setU8(rec::field::StatMemoColumns, 30);
  memo->Record().setU8(rec::field::StatMemoRows, 3);
  // As the field dialog stores it: every line ended by CR LF, an empty line kept.
  memo->SetContent(bytes("a <b>\r\n\r\nthird\r\n"));
  memo->Record().setU8(rec::field::StatInitial, 1);
  const std::string b = body("<Z S0 >" + marker(memo->GetRef()));
  EXPECT_NE(b.find("<textarea name=\"note\" rows=\"3\" cols=\"30\">\na &lt;b&gt;\r\n\r\nthird\n</textarea>"),
            std::string::npos) << b;
  // Its first text no longer shown, the box is empty, as in the editor.
  memo->Record().setU8(rec::field::StatInitial, 0);
  const std::string hidden = body("<Z S0 >" + marker(memo->GetRef()));
  EXPECT_NE(hidden.find("<textarea name=\"note\" rows=\"3\" cols=\"30\">\n\n</textarea>"), std::string::npos)
      << hidden;
}

TEST_F(HtmlPageTest, PopUpLinksWriteTheirWindowFeatures) {
  TAEHoggetto* target = addPage(doc, "<Z S0 >t");
  TAEHoggetto* link = speclink(1, 4, target, "pop");
  TWindowFeatures noSize;
  noSize.Width = TWindowFeatures::NotGiven;
  noSize.Flags[6] = 1;  // resizable
  link->SetContent(noSize.Write());
  std::string html = write("<Z S0 >" + marker(link->GetRef()) + "go<%>");
  const std::string file = "site-" + IntToHexLower(static_cast<std::uint32_t>(target->Index()), 6) + ".html";
  EXPECT_NE(html.find("href=\"javascript:OxelF_open(&#39;" + file + "&#39;,&#39;pop&#39;,&#39;dependent=0,fullscreen=0,"
                      "location=0,menubar=0,resizable=1,scrollbars=0,status=0,toolbar=0&#39;,&#39;Pag"),
            std::string::npos) << html;
  EXPECT_EQ(html.find("height="), std::string::npos);
  EXPECT_NE(html.find("function OxelF_open"), std::string::npos);
  EXPECT_EQ(secondary, std::vector<ObjectRef>{target->GetRef()});
  TWindowFeatures sized;
  sized.Left = 5;
  sized.Top = 6;
  link->SetContent(sized.Write());
  html = write("<Z S0 >" + marker(link->GetRef()) + "go<%>");
  EXPECT_NE(html.find("toolbar=0,height=300,width=400,left=5,top=6&#39;"), std::string::npos) << html;
}

TEST_F(HtmlPageTest, EachSpecialLinkIsWrittenByItsSubtypeAndTargetMode) {
  TAEHoggetto* target = addPage(doc, "<Z S0 >t");
  TAEHoggetto* page = addPage(doc, "<Z S0 >p");
  HtmlPageContext ctx(conv, &doc, media);
  ctx.Page = page;
  ctx.Secondary = &secondary;
  const std::string file = conv.GetObjectFileName(target, HtmlNameMode::Secondary);
  const std::string pag = "&#39;Pag" + std::to_string(page->Index()) + "&#39;";
  const std::string open = "javascript:OxelF_open(&#39;" + file + "&#39;,&#39;win&#39;,&#39;&#39;," + pag + ");";
  const std::string search = "javascript:OxelF_open(&#39;search-oxel.htm&#39;,&#39;oxelsearch&#39;,&#39;height=140,"
                             "width=450,dependent=0,fullscreen=0,location=0,menubar=0,resizable=0,scrollbars=0,"
                             "status=0,toolbar=0&#39;," + pag + ");";
  const std::string go = " onClick=\"javascript:location='" + file + "'\" ";
  auto pageFile = [&](int index) {
    return conv.GetObjectFileName(aeh::ObjectAt(doc, PageKind, index), HtmlNameMode::Site);
  };
  const auto* shown = static_cast<const TAEHtesto*>(page);
  const struct {
    int subtype, mode;
    std::string href, onClick;
    int hrefScripts, onClickScripts;
  } cases[] = {
      {1, 0, "target=\"_self\" href=\"" + file + "\"", go, 0, 0},
      {1, 1, "target=\"win\" href=\"" + file + "\"", go, 0, 0},
      {1, 2, "href=\"" + open + "\"", " onClick=\"" + open + "\"", htmlscript::Open, htmlscript::Open},
      {1, 3, "href=\"" + file + "\" target=\"_new\" ", " onClick=\"javascript:OxelF_openB('" + file + "');\"", 0,
       htmlscript::OpenNew},
      {1, 4, "href=\"" + open + "\"", " onClick=\"" + open + "\"", htmlscript::Open, htmlscript::Open},
      {1, 5, "href=\"" + file + "\"", go, 0, 0},
      {1, 6, "href=\"#an-1\" target=_self", " onClick=\"javascript:location='#an-1'\" ", 0, 0},
      {1, 7, "onMouseOver=\"" + open + "\"", " onMouseOver=\"" + open + "\"", htmlscript::Open,
       htmlscript::Open},
      {1, 8, "", go, 0, 0},
      {2, 0, "href=\"javascript:OxelF_close('win');\"", " onClick=\"javascript:OxelF_close('win');\" ",
       htmlscript::Close, htmlscript::Close},
      {3, 0, "href=\"" + search + "\"", " onClick=\"" + search + "\"", htmlscript::Open, htmlscript::Open},
      {4, 0, "href=\"" + pageFile(shown->PrevPageIndex()) + "\"",
       " onClick=\"javascript:location='" + pageFile(shown->PrevPageIndex()) + "'\" ", 0, 0},
      {5, 0, "href=\"" + pageFile(shown->NextPageIndex()) + "\"",
       " onClick=\"javascript:location='" + pageFile(shown->NextPageIndex()) + "'\" ", 0, 0},
      {6, 0, "", "", 0, 0},
      {8, 0, "href=\"javascript:window.print()\" ", " onClick=\"javascript:window.print()\" ", 0, 0},
      {9, 0, "href=\"javascript:open('','win').print()\" ", " onClick=\"javascript:open('','win').print()\" ", 0, 0},
      {10, 0, "href=\"\"", " onClick=\"\" ", 0, 0},
      {11, 0, "href=\"javascript:MyShowCart(colpari,coldisp)\"",
       " onClick=\"javascript:MyShowCart(colpari,coldisp)\" ", htmlscript::CartFile, htmlscript::CartFile},
      {12, 0, "", "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.subtype) + "/" + std::to_string(c.mode));
    TAEHoggetto* link = speclink(c.subtype, c.mode, target);
    secondary.clear();
    ctx.ScriptBits = 0;
    EXPECT_EQ(LinkHref(ctx, *link), c.href);
    EXPECT_EQ(ctx.ScriptBits, c.hrefScripts);
    ctx.ScriptBits = 0;
    EXPECT_EQ(LinkOnClick(ctx, *link), c.onClick);
    EXPECT_EQ(ctx.ScriptBits, c.onClickScripts);
    // A page link lists its target page for the export whatever it writes.
    if (c.subtype == 1) {
      EXPECT_NE(std::find(secondary.begin(), secondary.end(), target->GetRef()), secondary.end());
    }
  }
  TAEHoggetto* cart = speclink(7, 0, nullptr);
  const std::string add = "javascript:MyAddAndShowCart(&#39;auto" + std::to_string(cart->Index()) +
                          "&#39;,&#39;0&#39;,&#39;$&#39;,&#39;&#39;,colpari,coldisp)";
  ctx.ScriptBits = 0;
  EXPECT_EQ(LinkHref(ctx, *cart), "href=\"" + add + "\"");
  EXPECT_EQ(LinkOnClick(ctx, *cart), " onClick=\"" + add + "\" ");
  EXPECT_EQ(ctx.ScriptBits, htmlscript::CartFile);

  // The description's apostrophe, stored as "&#180;", reaches the cart as an
  // apostrophe: the entity would be escaped with the call and show as written.
  TAEHoggetto* coffee = speclink(7, 0, nullptr);
  coffee->SetContent(QByteArray("caf\r\n2,50\r\nEUR\r\nTazza d&#180;epoca"));
  EXPECT_EQ(LinkHref(ctx, *coffee), "href=\"javascript:MyAddAndShowCart(&#39;caf&#39;,&#39;2,50&#39;,&#39;EUR&#39;,"
                                    "&#39;Tazza d\\&#39;epoca&#39;,colpari,coldisp)\"");
}

// A floating frame, or a frame of a frame set, named with an apostrophe or
// quotes takes the pages the links aimed at it load: its name is the one
// their target gives.
TEST_F(HtmlPageTest, AFrameIsTheTargetOfTheLinksThatNameIt) {
  const std::string name = "L'altra \"cornice\"";
  TAEHoggetto* target = addPage(doc, "<Z S0 >t");
  TAEHoggetto* link = speclink(1, 1, target, name.c_str());
  auto valueOf = [](const std::string& html, const std::string& attribute) {
    const std::size_t at = html.find(attribute + "=\"");
    if (at == std::string::npos) return std::string("(none)");
    const std::size_t from = at + attribute.size() + 2;
    return html.substr(from, html.find('"', from) - from);
  };
  const std::string linking = body("<Z S0 >" + marker(link->GetRef()) + "vai<%>");
  const std::string aimed = valueOf(linking, "target");
  ASSERT_NE(aimed, "(none)") << linking;

  TAEHoggetto* floating = addObject(doc, TOggettiHel::inputStat, 18);
  floating->Record().setStr(rec::field::Name, 79, name);
  const std::string b = body("<Z S0 >" + marker(floating->GetRef()));
  EXPECT_EQ(valueOf(b, " name"), aimed) << b;

  TAEHoggetto* page = addFramedPage(target, name);
  const std::string html = write(*page);
  const std::size_t frame = html.find("<FRAME NAME=\"L");
  ASSERT_NE(frame, std::string::npos) << html;
  EXPECT_EQ(valueOf(html.substr(frame), "NAME"), aimed) << html;
}

// A floating frame sized in percent takes its width as a share of the line,
// and its height of the window; inside a table cell its height is pixels, as
// the editor and the reader show it, and goes out as pixels.
TEST_F(HtmlPageTest, AFloatingFramesHeightInACellIsPixels) {
  TAEHoggetto* shown = addPage(doc, "<Z S0 >t");
  TAEHoggetto* floating = addObject(doc, TOggettiHel::inputStat, 18);
  ObjectRecord& r = floating->Record();
  r.setI32(rec::field::StatFloatingPage, shown->GetRef());
  r.setI16(rec::field::FloatWidth, 60);
  r.setI16(rec::field::FloatHeight, 165);
  TAEHoggetto* table = addTable(doc, 1, 2);
  const std::string frame = marker(floating->GetRef());
  const struct {
    bool percent;
    std::string markup;
    const char* size;
  } rows[] = {
      {true, "<Z S0 >" + frame, " height=\"165%\" width=\"60%\""},
      {false, "<Z S0 >" + frame, " height=\"165\" width=\"60\""},
      {true, tableMarkup(*table, {frame.c_str(), "x"}), " height=\"165\" width=\"60%\""},
      {false, tableMarkup(*table, {frame.c_str(), "x"}), " height=\"165\" width=\"60\""},
      // After the table the window's share again.
      {true, tableMarkup(*table, {"x", "y"}) + "<Z S0 >" + frame, " height=\"165%\" width=\"60%\""},
  };
  for (const auto& row : rows) {
    r.setU8(rec::field::FloatPercent, row.percent ? 1 : 0);
    const std::string b = body(row.markup);
    EXPECT_NE(b.find("<iframe"), std::string::npos) << b;
    EXPECT_NE(b.find(row.size), std::string::npos) << row.markup << "\n" << b;
  }
}

TEST_F(HtmlPageTest, APageLinkWhosePageHasGoneIsNoLink) {
  TAEHoggetto* page = addPage(doc, "<Z S0 >p");
  HtmlPageContext ctx(conv, &doc, media);
  ctx.Page = page;
  ctx.Secondary = &secondary;
  // Every target mode that names the page writes nothing, neither an empty
  // address nor a window opened on one; a link to an anchor of the page
  // itself needs no target page.
  for (int mode : {0, 1, 2, 3, 4, 5, 7}) {
    SCOPED_TRACE(mode);
    TAEHoggetto* link = speclink(1, mode, nullptr);
    ctx.ScriptBits = 0;
    EXPECT_EQ(LinkHref(ctx, *link), "");
    EXPECT_EQ(LinkOnClick(ctx, *link), "");
    EXPECT_EQ(ctx.ScriptBits, 0);
  }
  EXPECT_EQ(LinkHref(ctx, *speclink(1, 6, nullptr)), "href=\"#an-1\" target=_self");
  TAEHoggetto* anchored = speclink(1, 0, nullptr);
  anchored->Record().setI32(rec::speclink::Anchor, 3);
  EXPECT_EQ(LinkHref(ctx, *anchored), "target=\"_self\" href=\"#an3\"");
  const std::string html = write("<Z S0 >" + marker(speclink(1, 0, nullptr)->GetRef()) + "gone<%>");
  EXPECT_EQ(html.find("href=\"\""), std::string::npos) << html;
  EXPECT_NE(html.find("gone"), std::string::npos) << html;
}

TEST_F(HtmlPageTest, AWebAddressWithAmpersandsIsEscapedOnceInEveryLink) {
  TAEHoggetto* web = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "http://esempio.it/a?x=1&y=2&#38;z"));
  TAEHoggetto* page = addPage(doc, "<Z S0 >p");
  HtmlPageContext ctx(conv, &doc, media);
  ctx.Page = page;
  ctx.Secondary = &secondary;
  // The browser reads back the address as stored.
  const std::string attr = "http://esempio.it/a?x=1&#38;y=2&#38;#38;z";
  EXPECT_EQ(LinkHref(ctx, *web), "href=\"" + attr + "\"");
  EXPECT_EQ(LinkOnClick(ctx, *web), " onClick=\"javascript:location='" + attr + "'\" ");
  // A page link to it in a window of its own, and a text link to it.
  EXPECT_EQ(LinkHref(ctx, *speclink(1, 3, web)), "href=\"" + attr + "\" target=\"_new\" ");
  const std::string b = body("<Z S0 >" + marker(web->GetRef()) + "qui<%>");
  EXPECT_NE(b.find("href=\"" + attr + "\""), std::string::npos) << b;
}

TEST_F(HtmlPageTest, ALinkIsClosedAndReopenedAroundAnAnchor) {
  TAEHoggetto* target = addPage(doc, "<Z S0 >t");
  TAEHoggetto* anchor = addObject(doc, TOggettiHel::shortObj, 14);
  anchor->Record().setI32(rec::shortobj::Number, 7);
  const std::string b = body("<Z S0 >" + marker(target->GetRef()) + "a<Y y1 >b" + marker(anchor->GetRef()) + "c<%>d");
  const std::string open = "<a class=\"s0\" href=\"site_" + IntToHexLower(static_cast<std::uint32_t>(target->Index()), 6) + ".html\">";
  EXPECT_NE(b.find(open + "a<b>b</b></a><a name=\"an7\"></a>" + open + "<b>c</b></a><b>d"), std::string::npos) << b;
}


// A page's single file (the one pop-ups and links to its anchors open) sends
// the browser to its frame set only when the page is marked "impedisci
// singolo frame": a new page, never marked, holds 0xFF in that byte and
// stays where its anchor is.
TEST_F(HtmlPageTest, OnlyAPageMarkedForItsFrameSetLeavesItsSingleFile) {
  const struct {
    int flag;  // -1: as a new page has it
    bool check;
  } cases[] = {{-1, false}, {0, false}, {1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    TAEHoggetto* page = addPage(doc, "<Z S0 >testo");
    if (c.flag >= 0) page->Record().setU8(193, static_cast<std::uint8_t>(c.flag));
    const std::string html = write(*page, HtmlNameMode::Secondary);
    EXPECT_EQ(html.find("location.href") != std::string::npos, c.check) << html;
    EXPECT_EQ(write(*page).find("location.href"), std::string::npos);
  }
}
// A page's code is its head code: it goes into that page's head alone, never
// into the tags of the links, zones, buttons and rollovers that lead to it; a
// special link's code still goes into its tag.
TEST_F(HtmlPageTest, APagesHeadCodeStaysInItsOwnHead) {
  const std::string code = "<meta name=\"autore\" content=\"Ada\">\r\n<script>var storedTheme = 1;</script>";
  TAEHoggetto* target = addPage(doc, "<Z S0 >arrivo");
  target->SetAttrBlock(QByteArray(4, '\0') + bytes(code));
  TAEHoggetto* special = speclink(1, 5, target);
  special->SetAttrBlock(QByteArray(4, '\0') + bytes("title=\"vai\""));
  TAEHoggetto* button = addObject(doc, TOggettiHel::bottoneCGI, 1);
  button->Record().setI32(rec::field::ButtonPicture, -1);
  button->Record().setI32(rec::field::ButtonTarget, target->GetRef());
  button->Record().setStr(97, 79, "Vai");
  TAEHoggetto* main = picture();
  TAEHoggetto* instance = addObject(doc, TOggettiHel::immagineNew);
  instance->Record().setI32(rec::instance::Picture, main->Index());
  instance->Record().setI32(rec::instance::Picture5, -1);
  instance->Record().setI32(rec::instance::Rollover, picture()->Index());
  SetZoneEntryAt(instance->Record(), 0, MakeZoneEntry(target->GetRef(), QRect(1, 2, 3, 4)));

  const std::string file = "site_" + IntToHexLower(static_cast<std::uint32_t>(target->Index()), 6) + ".html";
  const std::string html = write("<Z S0 >" + marker(target->GetRef()) + "indietro<%> " + marker(special->GetRef()) +
                                 "speciale<%>" + marker(button->GetRef()) + marker(instance->GetRef()));
  EXPECT_NE(html.find("<a class=\"s0\" href=\"" + file + "\">indietro</a>"), std::string::npos) << html;
  const std::string secondaryFile = "site-" + file.substr(5);
  EXPECT_NE(html.find("<a class=\"s0\" href=\"" + secondaryFile + "\" title=\"vai\">speciale</a>"), std::string::npos)
      << html;
  EXPECT_NE(html.find("<area coords=\"1,2,4,6\" href=\"" + file + "\">"), std::string::npos) << html;
  EXPECT_NE(html.find("onClick=\"javascript:location='" + file + "'\" />"), std::string::npos) << html;
  EXPECT_EQ(html.find("storedTheme"), std::string::npos) << html;
  EXPECT_EQ(html.find("autore"), std::string::npos) << html;

  // The page's own head holds its code once; the rollover's link to the page
  // itself takes none of it.
  TAEHoggetto* self = addPage(doc, "<Z S0 >" + marker(instance->GetRef()));
  self->SetAttrBlock(QByteArray(4, '\0') + bytes(code));
  const std::string own = write(*self);
  const std::size_t at = own.find(code);
  ASSERT_NE(at, std::string::npos) << own;
  EXPECT_LT(at, own.find("</head>"));
  EXPECT_EQ(own.find("storedTheme", at + code.size()), std::string::npos) << own;
}

TEST_F(HtmlPageTest, SpecialLinkButtonsGoWhereTheirLinkLeads) {
  TAEHoggetto* target = addPage(doc, "<Z S0 >t");
  TAEHoggetto* button = addObject(doc, TOggettiHel::bottoneCGI, 1);
  button->Record().setI32(rec::field::ButtonPicture, -1);
  button->Record().setStr(97, 79, "Go");
  button->Record().setI32(rec::field::ButtonTarget, speclink(1, 0, target)->GetRef());
  const std::string b = body("<Z S0 >" + marker(button->GetRef()));
  EXPECT_NE(b.find("<input type=\"button\" value=\"Go\" onClick=\"javascript:location='site-"), std::string::npos) << b;
}

// A picture button that changes page is a picture input, which sends its form
// when clicked: its click stops the sending, which else took the place of the
// page change (a mail form opened the mail program and the page stayed). The
// same button without a link sends the form as before.
TEST_F(HtmlPageTest, APictureButtonThatChangesPageSendsNoForm) {
  TAEHoggetto* target = addPage(doc, "<Z S0 >t");
  const std::string file = "site_" + IntToHexLower(static_cast<std::uint32_t>(target->Index()), 6) + ".html";
  const struct {
    ObjectRef link;
    const char* expected;
  } cases[] = {
      {target->GetRef(), "onClick=\"javascript:location='SITE';return false\" />"},
      {speclink(1, 0, target)->GetRef(), ";return false\""},
      {-1, "value=\"Vai\"/>"},
  };
  for (const auto& c : cases) {
    TAEHoggetto* button = addObject(doc, TOggettiHel::bottoneCGI, 1);
    button->Record().setI32(rec::field::ButtonPicture, picture()->Index());
    button->Record().setI32(rec::field::ButtonTarget, c.link);
    button->Record().setStr(97, 79, "Vai");
    const std::string b = body("<Z S0 >" + marker(button->GetRef()));
    std::string expected = c.expected;
    if (const std::size_t at = expected.find("SITE"); at != std::string::npos) expected.replace(at, 4, file);
    EXPECT_NE(b.find("<input type=\"image\""), std::string::npos) << b;
    EXPECT_NE(b.find(expected), std::string::npos) << b;
    if (c.link < 0) {
      EXPECT_EQ(b.find("return false"), std::string::npos) << b;
    }
  }
}

// A reset picture button that changes page leads to its page, as a reset
// button without a picture does; without a page it resets its form.
TEST_F(HtmlPageTest, AResetPictureButtonThatChangesPageLeadsToThePage) {
  TAEHoggetto* target = addPage(doc, "<Z S0 >t");
  const std::string file = "site_" + IntToHexLower(static_cast<std::uint32_t>(target->Index()), 6) + ".html";
  for (const int type : {3, 4}) {
    SCOPED_TRACE(type);
    TAEHoggetto* button = addObject(doc, TOggettiHel::bottoneCGI, type);
    button->Record().setI32(rec::field::ButtonPicture, picture()->Index());
    button->Record().setI32(rec::field::ButtonTarget, target->GetRef());
    const std::string linked = body("<Z S0 >" + marker(button->GetRef()));
    EXPECT_NE(linked.find("<a href=\"" + file + "\"><img src=\""), std::string::npos) << linked;
    EXPECT_EQ(linked.find("reset()"), std::string::npos) << linked;

    button->Record().setI32(rec::field::ButtonTarget, -1);
    const std::string reset = body("<Z S0 >" + marker(button->GetRef()));
    EXPECT_NE(reset.find("<a href=\"#\" onclick=\"document.forms[0].reset()\"><img src=\""), std::string::npos)
        << reset;
  }
}

// Every button without a picture is written as a push button a browser shows
// with its caption: a picture input with no picture showed a broken image,
// and a "clear" input a text box holding the caption.
TEST_F(HtmlPageTest, ButtonsWithoutAPictureArePushButtons) {
  const struct {
    int type;
    bool withPicture;
    const char* expected;
  } cases[] = {
      {1, false, "<input type=\"submit\" value=\"Invia\"/>"},
      {2, false, "<input type=\"submit\" value=\"Invia\"/>"},
      {3, false, "<input type=\"reset\" value=\"Invia\"/>"},
      {4, false, "<input type=\"reset\" value=\"Invia\"/>"},
      {2, true, "<input type=\"image\" src=\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    TAEHoggetto* button = addObject(doc, TOggettiHel::bottoneCGI, c.type);
    button->Record().setI32(rec::field::ButtonPicture, c.withPicture ? picture()->Index() : -1);
    button->Record().setI32(rec::field::ButtonTarget, -1);
    button->Record().setStr(rec::field::Name, 79, "");
    button->Record().setStr(97, 79, "Invia");
    const std::string b = body("<Z S0 >" + marker(button->GetRef()));
    EXPECT_NE(b.find(c.expected), std::string::npos) << b;
    EXPECT_EQ(b.find("clear"), std::string::npos) << b;
  }
}

TEST_F(HtmlPageTest, APlugInHeadBlockUsedTwiceIsWrittenOnce) {
  TAEHoggetto* link = speclink(10, 0, nullptr);
  link->SetContent(bytes("plugin\nparams\njavascript:go()\n$$qorv-heads$$\n<script src=\"p.js\"></script>\n$$qorv-future$$\n"));
  const std::string html = write("<Z S0 >" + marker(link->GetRef()) + "a<%>" + marker(link->GetRef()) + "b<%>");
  const std::size_t first = html.find("<script src=\"p.js\">");
  ASSERT_NE(first, std::string::npos) << html;
  EXPECT_EQ(html.find("<script src=\"p.js\">", first + 1), std::string::npos);
  EXPECT_LT(first, html.find("</head>"));
  EXPECT_NE(html.find("href=\"javascript:go()\""), std::string::npos);
}

TEST_F(HtmlPageTest, APlugInLinksAccentsAreWrittenInThePagesCharacterSet) {
  // In the document's code page as stored, or in UTF-8 as the program once
  // stored it: the page, declared in the document's character set, gets the
  // code page's byte either way.
  for (const char* stored : {"citt\xe0", "citt\xc3\xa0"}) {
    SCOPED_TRACE(stored);
    TAEHoggetto* link = speclink(10, 0, nullptr);
    link->SetContent(bytes(std::string("plugin\n\njavascript:go(") + stored + ")\n$$qorv-heads$$\n<script>var " +
                           stored + ";</script>\n"));
    const std::string html = write("<Z S0 >" + marker(link->GetRef()) + "a<%>");
    EXPECT_NE(html.find("charset=iso-8859-1"), std::string::npos);
    EXPECT_NE(html.find("href=\"javascript:go(citt\xe0)\""), std::string::npos) << html;
    EXPECT_NE(html.find("<script>var citt\xe0;</script>"), std::string::npos) << html;
    EXPECT_EQ(html.find("\xc3"), std::string::npos) << html;
  }
}

TEST_F(HtmlPageTest, AFrameLayoutRefersToTheCartScript) {
  TAEHoggetto* framed = addPage(doc, "<Z S0 >f");
  TAEHoggetto* page = addFramedPage(framed);
  const std::string html = write(*page);
  EXPECT_NE(html.find("<script src=\"site_js.js\"></script>"), std::string::npos) << html;
  EXPECT_NE(html.find("<noframes>"), std::string::npos);
  EXPECT_EQ(secondary, std::vector<ObjectRef>{framed->GetRef()});
}

TEST_F(HtmlPageTest, ARolloverWithoutALinkIsWrappedInALinkToItsPage) {
  TAEHoggetto* main = picture();
  TAEHoggetto* over = picture();
  TAEHoggetto* instance = addObject(doc, TOggettiHel::immagineNew);
  instance->Record().setI32(rec::instance::Picture, main->Index());
  instance->Record().setI32(rec::instance::Picture5, -1);
  instance->Record().setI32(rec::instance::Rollover, over->Index());
  TAEHoggetto* target = addPage(doc, "<Z S0 >t");
  SetZoneEntryAt(instance->Record(), 0, MakeZoneEntry(target->GetRef(), QRect(1, 2, 3, 4)));
  TAEHoggetto* page = addPage(doc, "<Z S0 >" + marker(instance->GetRef()));
  const std::string html = write(*page);
  const std::string h = IntToHexLower(static_cast<std::uint32_t>(instance->Index()), 6);
  const std::string self = "site_" + IntToHexLower(static_cast<std::uint32_t>(page->Index()), 6) + ".html";
  EXPECT_NE(html.find("<area coords=\"1,2,4,6\" href=\"site_"), std::string::npos) << html;
  EXPECT_NE(html.find("<a href=\"" + self + "\" onMouseOver=\"OxelF_over('i" + h + "','site_i" +
                      IntToHexLower(static_cast<std::uint32_t>(over->Index()), 6) + ".jpg');\""), std::string::npos) << html;
  EXPECT_NE(html.find(" name=\"i" + h + "\" usemap=\"#ma" + h + "\""), std::string::npos);
  EXPECT_NE(html.find("OxelP_0.src=\"site_i"), std::string::npos);
  EXPECT_NE(html.find("function OxelF_over"), std::string::npos);
  EXPECT_EQ(media.size(), 2u);
}

// A picture whose size or text was never stored (the record's empty state)
// is written at the picture's own size and without a text.
TEST_F(HtmlPageTest, APictureWithoutStoredSizeOrTextLeavesThemOut) {
  TAEHoggetto* main = picture();
  TAEHoggetto* instance = addObject(doc, TOggettiHel::immagineNew);
  instance->Record().setI32(rec::instance::Picture, main->Index());
  instance->Record().setU8(rec::instance::Placement, 5);
  const std::string file = "site_i" + IntToHexLower(static_cast<std::uint32_t>(main->Index()), 6) + ".jpg";
  const std::string markup = "<Z S0 >a " + marker(instance->GetRef()) + "b";
  EXPECT_NE(body(markup).find("a <img src=\"" + file + "\" border=\"0\" align=\"bottom\" />b"), std::string::npos)
      << body(markup);
  instance->Record().setI16(rec::instance::Width19, 40);
  instance->Record().setI16(rec::instance::Height21, 0);
  instance->Record().setStr(rec::instance::Name, 32, "Foto");
  EXPECT_NE(body(markup).find(" align=\"bottom\" alt=\"Foto\" width=\"40\" height=\"0\" />"), std::string::npos)
      << body(markup);
}

// A page keeps the sizes its pictures had when it was last stored; a picture
// replaced since (in the album, on another page) is written at its new size,
// as the editor and the printout show it, while a size the author set on a
// picture that did not change stays.
TEST_F(HtmlPageTest, APictureReplacedSinceThePageWasStoredIsWrittenAtItsNewSize) {
  TAEHoggetto* main = picture(120, 80);
  TAEHoggetto* instance = addObject(doc, TOggettiHel::immagineNew);
  ObjectRecord& r = instance->Record();
  r.setI32(rec::instance::Picture, main->Index());
  r.setU8(rec::instance::Placement, 5);
  r.setI16(rec::instance::Width15, 120);
  r.setI16(rec::instance::Height17, 80);
  r.setI16(rec::instance::Width19, 60);
  r.setI16(rec::instance::Height21, 40);
  const std::string markup = "<Z S0 >a " + marker(instance->GetRef()) + "b";
  EXPECT_NE(body(markup).find(" width=\"60\" height=\"40\" />b"), std::string::npos) << body(markup);
  main->Record().setI16(rec::picture::Width, 100);
  main->Record().setI16(rec::picture::Height, 60);
  EXPECT_NE(body(markup).find(" width=\"100\" height=\"60\" />b"), std::string::npos) << body(markup);
}

// The zones were drawn on the picture as the page showed it: a picture
// replaced since by one of another size keeps its zones over the same parts
// of it, as the page open in the editor does; one shown at no size, or
// replaced by one without a size, keeps its zones as they are.
TEST_F(HtmlPageTest, TheZonesOfAPictureReplacedSinceFollowItsNewSize) {
  const struct {
    int shownWidth, shownHeight, newWidth, newHeight;
    const char* coords;
  } cases[] = {
      {150, 100, 600, 400, "<area coords=\"40,80,120,160\""},
      {150, 100, 300, 100, "<area coords=\"20,20,60,40\""},
      {0, 100, 600, 400, "<area coords=\"10,20,30,40\""},
      {150, 100, 0, 0, "<area coords=\"10,20,30,40\""},
  };
  TAEHoggetto* target = addPage(doc, "<Z S0 >arrivo");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coords);
    TAEHoggetto* main = picture(300, 200);
    TAEHoggetto* instance = addObject(doc, TOggettiHel::immagineNew);
    ObjectRecord& r = instance->Record();
    r.setI32(rec::instance::Picture, main->Index());
    r.setI16(rec::instance::Width15, 300);
    r.setI16(rec::instance::Height17, 200);
    r.setI16(rec::instance::Width19, static_cast<std::int16_t>(c.shownWidth));
    r.setI16(rec::instance::Height21, static_cast<std::int16_t>(c.shownHeight));
    WriteZoneTable(r, {MakeZoneEntry(target->GetRef(), QRect(10, 20, 20, 20))});
    main->Record().setI16(rec::picture::Width, static_cast<std::int16_t>(c.newWidth));
    main->Record().setI16(rec::picture::Height, static_cast<std::int16_t>(c.newHeight));
    const std::string html = body("<Z S0 >" + marker(instance->GetRef()));
    EXPECT_NE(html.find(c.coords), std::string::npos) << html;
  }
}

// A background that is not repeated goes into a style's url(): a file name
// with a blank or a parenthesis (an original name, a media folder with a
// blank) must stay one string there, or the browser drops the background.
TEST_F(HtmlPageTest, ABackgroundNotRepeatedNamesItsFileAsOneString) {
  TAEHoggetto* sfondo = picture();
  sfondo->SetFileName("sfondo (1) \"a\".jpg");
  conv.ExpOrigName = true;
  conv.ExpSepImage = true;
  conv.ExpImages = QStringLiteral("le immagini");
  TAEHoggetto* page = addPage(doc, "<Z S0 >x");
  page->Record().setI32(rec::page::BackgroundPicture, sfondo->Index());
  const struct {
    int mode;
    const char* expected;
  } rows[] = {
      {2, " style=\"background-image: url(&quot;le immagini/sfondo (1) \\&quot;a\\&quot;.jpg&quot;); "
          "background-repeat: no-repeat;\""},
      {3, " style=\"background-image: url(&quot;le immagini/sfondo (1) \\&quot;a\\&quot;.jpg&quot;); "
          "background-repeat: no-repeat; background-attachment: fixed;\""},
      {0, " background=\"le immagini/sfondo (1) &quot;a&quot;.jpg\""},
  };
  for (const auto& row : rows) {
    page->Record().setI32(rec::page::BackgroundMode, row.mode);
    const std::string html = write(*page);
    EXPECT_NE(html.find(row.expected), std::string::npos) << row.mode << "\n" << html;
  }
}

TEST_F(HtmlPageTest, EmptyCellsOfATableGetANoBreakSpace) {
  TAEHoggetto* table = addTable(doc, 2, 2);
  WriteTableColumns(table->Record(), {{ColumnKind::Percent, 10}, {ColumnKind::Pixels, 80}});
  const std::string b = body(tableMarkup(*table, {"a", "", "", ""}) + "<Z S0 >after");
  std::size_t count = 0;
  for (std::size_t at = b.find("&#160;"); at != std::string::npos; at = b.find("&#160;", at + 1)) ++count;
  EXPECT_EQ(count, 5u) << b;  // three cells, the paragraph that held the table, and the one after
  EXPECT_NE(b.find("<tr>\n<td width=\"100%\" valign=\"top\">\n<div class=\"s0\">\na</div>\r\n</td>\n"), std::string::npos) << b;
  EXPECT_NE(b.find("</td></tr></table>"), std::string::npos);
  // A table the text cuts off is closed all the same.
  body(tableMarkup(*table, {"a"}));
}

// The editor shares the width among the percent columns in proportion to
// their values; a browser takes each percentage of the whole table. Values
// adding up to more than 100 (new columns come with 10 each) go out scaled
// to add up to 100, so the last columns are not squeezed; a table of percent
// columns adding up to 100 or less goes out as stored.
TEST_F(HtmlPageTest, PercentColumnsAddingUpToMoreThanAHundredAreScaledToAHundred) {
  const auto P = ColumnKind::Percent;
  const auto X = ColumnKind::Pixels;
  const auto S = ColumnKind::Star;
  const struct {
    std::vector<TableColumn> columns;
    const char* widths;  // the cells' width attributes, one row
  } cases[] = {
      {{{P, 33}, {P, 33}, {P, 10}, {P, 10}, {P, 33}}, "27% 28% 8% 9% 28%"},
      {{{P, 10}, {P, 10}, {P, 10}, {P, 10}, {P, 10}, {P, 10}, {P, 10}, {P, 10}, {P, 10}, {P, 10}, {P, 10}},
       "9% 9% 9% 9% 9% 9% 9% 9% 9% 9% 10%"},
      {{{P, 200}, {P, 600}}, "25% 75%"},
      // Pixel and "*" columns keep their values; only the percent ones count.
      {{{X, 80}, {P, 90}, {S, 40}, {P, 60}}, "80 60% - 40%"},
      // A negative value (an ill-formed file) counts as nothing and is kept.
      {{{P, -5}, {P, 100}, {P, 100}}, "-5% 50% 50%"},
      // Adding up to 100 or less: as stored.
      {{{P, 33}, {P, 33}, {P, 34}}, "33% 33% 34%"},
      {{{P, 10}, {P, 20}}, "10% 20%"},
      {{{X, 300}, {P, 100}}, "300 100%"},
  };
  for (const auto& c : cases) EXPECT_EQ(cellWidths(c.columns, false), c.widths);
}

// Beside pixel or "*" columns the editor gives the percent columns what
// those leave, in proportion: a 50% column beside a 200-pixel one takes all
// the rest. The page says so to a browser: the percentages scaled to add up
// to 100, the pixel columns held at their width by a minimum width (without
// it a browser gives them what the percentages leave of the whole table).
TEST_F(HtmlPageTest, PercentColumnsBesideFixedOnesShareWhatTheFixedOnesLeave) {
  const auto P = ColumnKind::Percent;
  const auto X = ColumnKind::Pixels;
  const auto S = ColumnKind::Star;
  const struct {
    std::vector<TableColumn> columns;
    const char* cells;  // each cell's width attribute, "+min" when it has a minimum width
  } cases[] = {
      {{{P, 50}, {X, 200}}, "100% 200+min"},
      {{{P, 30}, {P, 20}, {X, 200}}, "60% 40% 200+min"},
      {{{X, 120}, {P, 33}, {P, 33}, {X, 80}}, "120+min 50% 50% 80+min"},
      {{{P, 20}, {S, 40}, {P, 20}}, "50% - 50%"},
      {{{X, 300}, {P, 100}}, "300+min 100%"},
      {{{P, 90}, {P, 60}, {X, 10}}, "60% 40% 10+min"},
      // Percent columns of no value get nothing, as in the editor.
      {{{P, 0}, {X, 200}}, "0% 200+min"},
      // Without percent columns the pixel columns are as stored.
      {{{X, 200}, {X, 100}}, "200 100"},
      {{{X, 200}, {S, 0}}, "200 -"},
  };
  for (const auto& c : cases) EXPECT_EQ(cellWidths(c.columns, true), c.cells);
}

// The editor makes a table of pixel columns alone as wide as its columns,
// whatever width the table states (a new table states 99%); a browser would
// spread a stated width over the columns and show them far wider. Such a
// table states no width; as soon as a percent or "*" column takes what the
// others leave, the table's width is stated.
TEST_F(HtmlPageTest, ATableOfPixelColumnsAloneStatesNoWidth) {
  const auto P = ColumnKind::Percent;
  const auto X = ColumnKind::Pixels;
  const auto S = ColumnKind::Star;
  const struct {
    bool percentFlag;
    std::vector<TableColumn> columns;
    const char* width;  // the table's width attribute, "-" without one
  } cases[] = {
      {true, {{X, 150}, {X, 150}, {X, 150}}, "-"},
      {false, {{X, 120}, {X, 80}}, "-"},
      {true, {{X, 150}}, "-"},
      {true, {{X, 150}, {P, 33}, {X, 150}}, "99%"},
      {true, {{X, 150}, {S, 30}}, "99%"},
      {true, {{P, 33}, {P, 33}, {P, 33}}, "99%"},
      {false, {{P, 50}, {X, 80}}, "400"},
  };
  for (const auto& c : cases) {
    TAEHoggetto* table = addTable(doc, 1, static_cast<int>(c.columns.size()));
    table->Record().setU8(rec::table::PercentFlag, c.percentFlag ? 1 : 0);
    table->Record().setU8(rec::table::Percent, 99);
    table->Record().setI16(rec::table::PixelWidth, 400);
    WriteTableColumns(table->Record(), c.columns);
    std::string markup = "<Z S0 >" + marker(table->GetRef());
    for (std::size_t i = 0; i < c.columns.size(); ++i) markup += "<Z S0 >x<T>";
    const std::string b = body(markup);
    const std::size_t at = b.find("<table");
    ASSERT_NE(at, std::string::npos) << b;
    const std::string tag = b.substr(at, b.find('>', at) - at);
    const std::size_t w = tag.find(" width=\"");
    const std::string width = w == std::string::npos ? "-" : tag.substr(w + 8, tag.find('"', w + 8) - w - 8);
    EXPECT_EQ(width, c.width) << tag;
    EXPECT_NE(tag.find(" border=\"0\" cellpadding=\"2\" cellspacing=\"2\""), std::string::npos) << tag;
  }
}

// The editor lays a table standing in a cell out at most as wide as the
// cell, whatever percentage it states (a page's table may be wider than the
// page); a browser would run a table of 150% over the cells beside it.
TEST_F(HtmlPageTest, ATableInACellStatesNoMoreThanTheCellsWidth) {
  const auto tableTags = [](const std::string& b) {
    std::vector<std::string> tags;
    for (std::size_t at = b.find("<table"); at != std::string::npos; at = b.find("<table", at + 1))
      tags.push_back(b.substr(at, b.find('>', at) - at));
    return tags;
  };
  for (const int percent : {150, 100, 60}) {
    TAEHoggetto* outer = addTable(doc, 1, 2);
    TAEHoggetto* inner = addTable(doc, 1, 1);
    for (TAEHoggetto* table : {outer, inner}) {
      table->Record().setU8(rec::table::PercentFlag, 1);
      table->Record().setU8(rec::table::Percent, static_cast<std::uint8_t>(percent));
      WriteTableColumns(table->Record(), {{ColumnKind::Percent, 50}, {ColumnKind::Percent, 50}});
    }
    const std::vector<std::string> tags = tableTags(body("<Z S0 >" + marker(outer->GetRef()) + "<Z S0 >a" +
                                                         marker(inner->GetRef()) + "<Z S0 >b<T><T><Z S0 >c<T>"));
    ASSERT_EQ(tags.size(), 2u);
    const std::string stated = " width=\"" + std::to_string(percent) + "%\"";
    const std::string capped = " width=\"" + std::to_string(std::min(percent, 100)) + "%\"";
    EXPECT_NE(tags[0].find(stated), std::string::npos) << tags[0];
    EXPECT_NE(tags[1].find(capped), std::string::npos) << tags[1];
  }
}

TEST_F(HtmlPageTest, AFormStartMovesTheParagraphAfterTheFormTag) {
  TAEHoggetto* form = addObject(doc, TOggettiHel::inizioForm, 4);
  form->Record().setStr(rec::field::Name, 255, "me@example.org\"");
  const std::string b = body("<Z S0 >before<Z S0 >mid" + marker(form->GetRef()) + "dle");
  EXPECT_NE(b.find("before&#160;</div>\r\n<form method=\"POST\" action=\"mailto:me@example.org&quot;\" "
                   "enctype=\"text/plain\">\n<div class=\"s0\">\nmiddle"),
            std::string::npos) << b;
  EXPECT_NE(b.find("</div>\r\n</form>"), std::string::npos);
}

// A mail form read from an HTML page keeps "mailto:" in its address; the
// form written from it sends to that address, not to "mailto:mailto:...".
TEST_F(HtmlPageTest, AMailFormsAddressGetsMailtoOnce) {
  TAEHoggetto* form = addObject(doc, TOggettiHel::inizioForm, 4);
  for (const char* action : {"ufficio@example.it", "mailto:ufficio@example.it", "MailTo:ufficio@example.it"}) {
    form->Record().setStr(rec::field::Name, 255, action);
    const std::string b = body("<Z S0 >" + marker(form->GetRef()) + "testo");
    EXPECT_NE(b.find("<form method=\"POST\" action=\"mailto:ufficio@example.it\" enctype=\"text/plain\">"),
              std::string::npos)
        << action << ": " << b;
  }
}

// The form start's own HTML parameters stand after a blank whatever the
// tag ends with: an encoding, a mail form's "text/plain", a plain action.
TEST_F(HtmlPageTest, AFormStartsOwnParametersFollowABlank) {
  struct Case {
    int method;
    bool encType;
    const char* tag;
  };
  const Case cases[] = {
      {2, true, "<form target=\"_top\" method=\"POST\" action=\"/cgi\"  enctype=\"multipart/form-data\" name=\"m\">"},
      {1, true, "<form target=\"_top\" method=\"GET\" action=\"/cgi\"  enctype=\"multipart/form-data\" name=\"m\">"},
      {2, false, "<form target=\"_top\" method=\"POST\" action=\"/cgi\" name=\"m\">"},
      {4, false, "<form method=\"POST\" action=\"mailto:/cgi\" enctype=\"text/plain\" name=\"m\">"},
      {5, false, "<form name=\"m\">"},
  };
  for (const Case& c : cases) {
    TAEHoggetto* form = addObject(doc, TOggettiHel::inizioForm, c.method);
    form->Record().setStr(rec::field::Name, 255, "/cgi");
    form->Record().setStr(rec::field::FormEncType, rec::field::FormEncTypeCapacity, "multipart/form-data");
    form->Record().setU8(rec::field::FormEncTypeSwitch, c.encType ? 1 : 0);
    form->SetAttrBlock(QByteArray(4, '\0') + bytes("name=\"m\""));
    const std::string b = body("<Z S0 >" + marker(form->GetRef()) + "testo");
    EXPECT_NE(b.find(c.tag), std::string::npos) << c.method << ": " << b;
  }
}

TEST_F(HtmlPageTest, AVideoPosterTakesTheVideoSize) {
  TAEHoggetto* file = addObject(doc, TOggettiHel::genLink);
  file->SetFileName("Clip.MOV");
  TAEHoggetto* poster = picture();
  TAEHoggetto* video = addObject(doc, TOggettiHel::multiMedia, 3);
  video->Record().setI32(rec::media::Object, file->GetRef());
  video->Record().setI32(rec::media::Picture, poster->Index());
  video->Record().setI16(rec::media::Width, 320);
  video->Record().setI16(rec::media::Height, 240);
  video->Record().setU8(rec::media::Percent, 0);
  const std::string b = body("<Z S0 >" + marker(video->GetRef()));
  EXPECT_NE(b.find("<embed src=\"Clip.MOV\""), std::string::npos) << b;  // a .mov keeps its name
  EXPECT_NE(b.find(" width=\"320\" height=\"240\""), std::string::npos);
  EXPECT_NE(b.find(" url=\"https://"), std::string::npos);
  EXPECT_NE(b.find("\" height=\"240\" width=\"320\" />"), std::string::npos) << b;
}

// A custom component's text values go into its code as they are where the
// code holds page text, and escaped where they stand inside quotes: an
// attribute's value, a script's string, a string of an event handler.
TEST_F(HtmlPageTest, AComponentsValuesAreEscapedForTheQuotesTheyStandIn) {
  TAEHoggetto* prototype = addObject(doc, TOggettiHel::custom);
  std::vector<TProp> props = {{propkind::Stringa, "testo", ""}, {propkind::Numero, "numero", ""},
                              {propkind::Colore, "colore", ""}};
  prototype->SetContent(WritePrototypeFileList({}) + WritePropDefinitions(props));
  const std::string code =
      "<div title=\"!ReCP:testo!\" style='color:#!ReCP:colore!' onclick=\"alert('!ReCP:testo!')\">!ReCP:testo!</div>"
      "<a href=\"javascript:f('!ReCP:testo!')\">x</a><!-- it's !ReCP:testo! -->"
      "<script>// it's\nvar t = '!ReCP:testo!', u = \"!ReCP:testo!\", n = !ReCP:numero!;</script>!ReCP:testo!";
  prototype->SetAttrBlock(QByteArray(4, '\0') + QByteArray::fromStdString(code));
  TAEHoggetto* instance = addObject(doc, TOggettiHel::multiMedia, 6);
  instance->Record().setI32(rec::media::Object, prototype->GetRef());
  props[1].value = "7";
  props[2].value = "#FF0000";
  HtmlPageContext ctx(conv, &doc, media);
  ctx.KeepEightBit = true;
  const std::string raw = "l'altro \"t\xE8\" & <b>";
  const std::string attribute = "l&#39;altro &quot;t\xE8&quot; &#38; &lt;b&gt;";
  const std::string script = "l\\'altro \\\"t\xE8\\\" & \\x3Cb>";
  const std::string attributeScript = "l\\&#39;altro \\&quot;t\xE8\\&quot; &#38; \\x3Cb&gt;";
  props[0].value = raw;
  instance->SetContent(WritePropValues(props));
  EXPECT_EQ(ExpandComponentCode(ctx, *instance, *prototype),
            "<div title=\"" + attribute + "\" style='color:#FF0000' onclick=\"alert('" + attributeScript + "')\">" +
                raw + "</div><a href=\"javascript:f('" + attributeScript + "')\">x</a><!-- it's " + raw +
                " --><script>// it's\nvar t = '" + script + "', u = \"" + script + "\", n = 7;</script>" + raw);
}

TEST_F(HtmlPageTest, FaultsOfTheTextGoIntoTheReport) {
  TAEHoggetto* raw = picture();
  body("<Z S0 >" + marker(raw->GetRef()) + "x");
  body("<Z S0 A2");
  ASSERT_EQ(port.reported.size(), 2) << port.reported.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(port.reported[0].startsWith(QStringLiteral("bug: ogg immagine")));
  EXPECT_EQ(port.reported[1], QStringLiteral("Truncated line!"));
}

TEST(HtmlState, SizesAndTheStack) {
  const std::pair<int, const char*> sizes[] = {{8, "-2"}, {11, "+0"}, {12, "+0"}, {13, "+1"}, {34, "+4"}, {35, "34"}};
  for (const auto& [points, text] : sizes) EXPECT_EQ(PointsToHtmlSize(points), text) << points;
  THt2StateList states;
  states.Current().Para.StyleBits = 1;
  states.Push();
  states.Current().Para.FontSize = 20;
  states.Current().Para.StyleBits = 2;
  EXPECT_TRUE(states.Pop());
  EXPECT_EQ(states.Current().Para.FontSize, 10);
  EXPECT_EQ(states.Current().Para.StyleBits, 2);  // kept from the state left
  EXPECT_FALSE(states.Pop());
}

} // namespace
