// The HTML reader: the state stack and the size scale, the attribute parser,
// the token reader's text, formatting and tables (as tables of HTML and the
// markup it gives), objects, references to files kept under the imported
// folder, the style-sheet reader, and the bounds on what a page may ask.

#include "converters/html_read_context.h"
#include "converters/html_reader.h"
#include "converter_fixtures.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "editor/picture_zones.h"
#include "editor/table_layout.h"
#include "foundation/measure_units.h"
#include "foundation/text_utils.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace convfx;

const std::string Font0 = "<Y c000000 F\"Arial\" s10 y0 p0 >";
const std::string Head0 = "<Z S0 A0 >" + Font0;

class HtmlReaderTest : public ::testing::Test {
 protected:
  HtmlReaderTest() {
    plainStyleZero(doc, "Arial");
    folder = dir.path();
  }

  HtmlReadResult readText(const std::string& html, const HtmlReadOptions& options = {}) {
    return ReadHtmlText(doc, html, options, folder + "/page.htm");
  }
  std::string read(const std::string& html, const HtmlReadOptions& options = {}) {
    return readText(html, options).Markup;
  }
  void file(const QString& name, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(folder + "/" + name).absolutePath());
    writeFile(folder + "/" + name, bytes);
  }
  void picture(const QString& name) {
    QDir().mkpath(QFileInfo(folder + "/" + name).absolutePath());
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(folder + "/" + name, "JPG"));
  }
  TAEHoggetto* objectOf(const std::string& markup, std::size_t n = 0) {
    std::size_t at = 0;
    for (std::size_t k = 0;; ++k) {
      at = markup.find("<$", at);
      if (at == std::string::npos) return nullptr;
      if (k == n) break;
      at += 2;
    }
    return aeh::ObjectByRef(doc, static_cast<ObjectRef>(std::stoul(markup.substr(at + 2, 8), nullptr, 16)));
  }
  int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
  }

  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  QTemporaryDir dir;
  QString folder;
};

// --- the state stack and the sizes ---------------------------------------------------------

TEST(HtmlStateTest, SizeScales) {
  const std::pair<const char*, int> sizes[] = {{"", 12}, {"1", 8},  {"7", 34},  {"8", 12}, {"+4", 34},
                                               {"+5", 12}, {"-3", 12}, {"x", 12}, {"+1", 14}, {"-1", 10},
                                               {"3", 12}, {"+x", 27}};
  for (const auto& [text, points] : sizes) EXPECT_EQ(HtmlSizeToPoints(text), points) << text;
  for (const auto& [points, smaller] : {std::pair{12, 10}, {9, 8}, {8, 8}, {40, 34}})
    EXPECT_EQ(SmallerFontSize(points), smaller) << points;
  for (const auto& [points, html] : {std::pair<int, const char*>{8, "-2"}, {11, "+0"}, {12, "+0"}, {13, "+1"},
                                     {34, "+4"}, {35, "34"}})
    EXPECT_EQ(PointsToHtmlSize(points), html) << points;
  EXPECT_EQ(HeadingFontSize('1'), 27);
  EXPECT_EQ(HeadingFontSize('6'), 8);
  EXPECT_EQ(HeadingFontSize('0'), 12);
}

TEST(HtmlStateTest, ClosingsUndoTheirOwnAttributeAndStopAtTheirCell) {
  THt2StateList s;
  s.PushTag(THtmlTagKind::htFont);
  s.Current().Para.StyleBits |= 1;  // b
  s.PushTag(THtmlTagKind::htFont);
  s.Current().Para.StyleBits |= 2;  // i
  // "</b>" undoes the innermost font entry's change; the stack has one left.
  EXPECT_TRUE(s.PopTag(THtmlTagKind::htFont));
  EXPECT_EQ(s.Current().Para.StyleBits, 1);
  EXPECT_TRUE(s.PopTag(THtmlTagKind::htFont));
  EXPECT_EQ(s.Current().Para.StyleBits, 0);

  // A font opened outside a table is not closed from inside a cell.
  s.PushTag(THtmlTagKind::htFont);
  s.Current().Para.StyleBits = 1;
  s.PushTag(THtmlTagKind::htTable);
  s.PushTag(THtmlTagKind::htCell);
  EXPECT_FALSE(s.PopTag(THtmlTagKind::htFont));
  EXPECT_EQ(s.Current().Para.StyleBits, 1);
  EXPECT_TRUE(s.PopTag(THtmlTagKind::htTable));
  EXPECT_EQ(s.Depth(), 1);

  // "<sub>" then "</sub>": the size and position from before.
  s.Clear();
  s.PushTag(THtmlTagKind::htScript);
  s.Current().Para.ScriptPosition = 1;
  s.PushTag(THtmlTagKind::htFont);
  s.Current().Para.FontSize = 8;
  EXPECT_TRUE(s.PopTag(THtmlTagKind::htScript));
  EXPECT_EQ(s.Current().Para.FontSize, 10);
  EXPECT_EQ(s.Current().Para.ScriptPosition, 0);
  EXPECT_EQ(s.Depth(), 0);
  EXPECT_FALSE(s.PopTag(THtmlTagKind::htCell));

  // The writer's pushes after the reader's are a fault of the caller, told.
  std::string told;
  s.OnMisuse = [&told](const char* text) { told = text; };
  s.Push();
  EXPECT_EQ(told, "bug!");
}

// --- attributes ----------------------------------------------------------------------------

TEST_F(HtmlReaderTest, AttributesQuotedUnquotedAndCut) {
  // Each text parsed in a context of its own, from its tag name on.
  auto parse = [this](const std::string& text, std::size_t* stop = nullptr) {
    auto c = std::make_unique<HtmlReadContext>(doc, HtmlReadOptions{}, QString());
    c->Source = text;
    c->EndPos = text.size();
    const std::size_t at = c->ParseTagAttributes(1);
    if (stop) *stop = at;
    return c;
  };
  std::size_t stop = 0;
  auto c = parse("<x a=1 b=\"x y\" c='z' d>rest", &stop);
  EXPECT_EQ(stop, 22u);
  EXPECT_EQ(c->GetTagAttr("a"), "1");
  EXPECT_EQ(c->GetTagAttr("B"), "x y");
  EXPECT_EQ(c->GetTagAttr("C"), "z");
  EXPECT_TRUE(c->HasTagAttr("D"));
  EXPECT_FALSE(c->HasTagAttr("E"));
  EXPECT_EQ(c->GetTagIntAttr("A", 7), 1);
  EXPECT_EQ(c->GetTagIntAttr("B", 7), 7);

  // A quoted value holds ">" and the other quote, as a browser reads it;
  // a quote never closed ends at the next ">".
  const struct {
    const char* tag;
    std::size_t stop;
    const char* name;
    const char* value;
  } quoted[] = {
      {"<x v=\"a>b\" w=2>", 14, "W", "2"},
      {"<x v='say \"hi\" <b>' w=2>", 23, "V", "say \"hi\" <b>"},
      {"<x t='\"><script>alert(1)</script>'>", 34, "T", "\"><script>alert(1)</script>"},
      {"<x v = \"a\"w=3>", 13, "W", "3"},
      {"<x v='open w=4>rest", 14, "V", "open w=4"},
  };
  for (const auto& row : quoted) {
    c = parse(row.tag, &stop);
    EXPECT_EQ(stop, row.stop) << row.tag;
    EXPECT_EQ(c->GetTagAttr(row.name), row.value) << row.tag;
  }

  // No ">" at all: nothing parsed, the lists empty, the start returned.
  c = parse("<x a=1 b=2", &stop);
  EXPECT_EQ(stop, 1u);
  EXPECT_TRUE(c->AttrNames.empty());

  // Colours as browsers read them (red in the low byte): a named colour
  // ("red" was black, "green" the default), six hex digits without "#",
  // three after it; anything else gives the default.
  c = parse("<x g=green r=RED h=#00ff00 n=ff0000 s=#f00 w=\" White \" x=xyz f=\"Verdana, Arial\">");
  const std::pair<const char*, std::int32_t> colors[] = {{"G", 0x008000}, {"R", 0x0000FF},  {"H", 0x00FF00},
                                                         {"N", 0x0000FF}, {"S", 0x0000FF},  {"W", 0xFFFFFF},
                                                         {"X", 42},       {"MISSING", 42}};
  for (const auto& [name, color] : colors) EXPECT_EQ(c->GetTagColorAttr(name, 42), color) << name;
  EXPECT_EQ(c->GetTagAttrFirst("F"), "Verdana");
  // The page's background and a font's colour read them alike.
  const HtmlReadResult page = readText("<body bgcolor=\"navy\" text=\"white\"><font color=\"red\">r</font>"
                                       "<font color=\"00ff00\">g</font></body>");
  EXPECT_EQ(page.PageBackColor, 0x800000);
  EXPECT_EQ(page.PageTextColor, 0xFFFFFF);
  EXPECT_NE(page.Markup.find("<Y c" + ColorToHex(0x0000FF) + " "), std::string::npos) << page.Markup;
  EXPECT_NE(page.Markup.find("<Y c" + ColorToHex(0x00FF00) + " "), std::string::npos) << page.Markup;
}

TEST_F(HtmlReaderTest, ThePagesTextColourIsTheColourOfItsText) {
  // "<body bgcolor=black text=white>": the text was black on the black page,
  // in its cells and after its tables too; a font's own colour still holds.
  const std::string markup =
      read("<body bgcolor=\"#000000\" text=\"#ffffff\"><p>a<font color=\"#ff0000\">r</font>b</p>"
           "<table><tr><td>c</td></tr></table>d</body>");
  const std::string white = "<Y c" + ColorToHex(0xFFFFFF) + " ";
  for (const char* text : {"a", "b", "c", "d"}) {
    const std::size_t at = markup.find(std::string(">") + text);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(markup.rfind("<Y c", at), markup.rfind(white, at)) << text << " in " << markup;
  }
  EXPECT_NE(markup.find("<Y c" + ColorToHex(0x0000FF) + " F\"Arial\" s10 y0 p0 >r"), std::string::npos) << markup;
  // A page that names no text colour keeps black.
  EXPECT_EQ(read("<body bgcolor=\"#ffffff\"><p>a</body>").find("<Y c" + ColorToHex(0xFFFFFF)), std::string::npos);
}

// --- text, formatting and markers ------------------------------------------------------------

TEST_F(HtmlReaderTest, TextAndFormattingGiveMarkup) {
  const std::string Bold = "<Y c000000 F\"Arial\" s10 y1 p0 >";
  const std::string Italic = "<Y c000000 F\"Arial\" s10 y2 p0 >";
  const std::string Courier = "<Y c000000 F\"Courier New\" s8 y0 p0 >";
  struct Case {
    const char* name;
    std::string html;
    std::string markup;
  };
  const Case cases[] = {
      {"blanks fold", "<p>a  \n b</p>", Head0 + "a b" + Head0},
      {"no tag at all", "just  text", "just text"},
      {"pre keeps blanks and breaks lines", "<pre>a  b\nc</pre>",
       Head0 + Courier + "a  b" + "<Z S0 A0 >" + Courier + "c" + Font0 + Head0},
      {"references stay text", "<p>x &lt;b&gt; y</p>", Head0 + "x &lt;b&gt; y" + Head0},
      {"em is bold", "<p><em>e</em></p>", Head0 + Bold + "e" + Font0 + Head0},
      {"b and i overlap", "<p><b>1<i>2</b>3</i>4</p>",
       Head0 + Bold + "1<Y c000000 F\"Arial\" s10 y3 p0 >2" + Italic + "3" + Font0 + "4" + Head0},
      {"li writes its numbering head", "<li>x", "<Z S0 A0 N10 I-38 l48 >" + Font0 + "x"},
      {"comment with > is one note", "<p>a<!-- x > y -->b</p>", ""},
      {"lisnum numbers are dropped", "<p><!lisnum>3. <!/lisnum>x</p>", Head0 + "x" + Head0},
      {"title and head stay out of the body", "<head><title>T</title></head><body>b</body>", "b"},
      {"a lone > is text", "a > b", "a &gt; b"},
      {"white space before the body shows nothing", "<html>\n<head><title>t</title></head>\n<body>\n<p>x</p>",
       Head0 + "x" + Head0},
      {"a style sheet in the body is no text", "<p>a<style>p > b { color: red }</style>b</p>",
       Head0 + "ab" + Head0},
      {"the text after a list is no item of it", "<ul><li>a<li>b</ul>after\n<ol><li>c</ol>\n<p>d</p>",
       "<Z S0 A0 >" + Font0 + "<Z S0 A0 N10 I-38 l48 >" + Font0 + "a<Z S0 A0 N10 I-38 l48 >" + Font0 + "b" + Head0 +
           "after " + Head0 + "<Z S0 A0 N6 I-38 l48 >" + Font0 + "c" + Head0 + "d" + Head0},
      {"an item numbers as its list does; a nested list stands further in",
       "<ul><li>a<ol><li>b</ol><li>c</ul>",
       "<Z S0 A0 >" + Font0 + "<Z S0 A0 N10 I-38 l48 >" + Font0 + "a<Z S0 A0 N6 I-38 l86 >" + Font0 + "b" +
           "<Z S0 A0 N10 I-38 l48 >" + Font0 + "c"},
      {"the line ends after a nested list are no paragraph between items",
       "<ul>\n<li>a\n<ul>\n<li>b</li>\n</ul>\n</li>\n<li>c</li>\n</ul>",
       "<Z S0 A0 >" + Font0 + "<Z S0 A0 N10 I-38 l48 >" + Font0 + "a <Z S0 A0 N10 I-38 l86 >" + Font0 + "b " +
           "<Z S0 A0 N10 I-38 l48 >" + Font0 + "c "},
      {"a paragraph opening an item keeps its bullet or number",
       "<ul>\n<li><p>a</p></li>\n<li>\n<p align=\"left\">b</p></li></ul><ol><li><p>c<p>d</ol>",
       "<Z S0 A0 >" + Font0 + "<Z S0 A0 N10 I-38 l48 >" + Font0 + "a" + "<Z S0 A0 N10 I-38 l48 >" + Font0 + "b" +
           Head0 + "<Z S0 A0 N6 I-38 l48 >" + Font0 + "c" + Head0 + Head0 + "d"},
      {"a line break in an item goes on under the item's text", "<ul><li>a<br>b<ul><li>c<br/>d</ul></ul>e<br>f",
       "<Z S0 A0 >" + Font0 + "<Z S0 A0 N10 I-38 l48 >" + Font0 + "a<Z S0 A0 l48 >" + Font0 + "b" +
           "<Z S0 A0 N10 I-38 l86 >" + Font0 + "c<Z S0 A0 l86 >" + Font0 + "d" + Head0 + "e" + Head0 + "f"},
      {"items written with a paragraph each follow one another, so that they number 1, 2, 3",
       "<ol>\n\t<li><p>a</p>\n\t<ol type=\"a\">\n\t\t<li><p>b</p>\n\t\t<li><p>c</p>\n\t</ol>\n\t<li><p>d</p>\n</ol>",
       "<Z S0 A0 >" + Font0 + "<Z S0 A0 N6 I-38 l48 >" + Font0 + "a" + "<Z S0 A0 N6 I-38 l86 >" + Font0 + "b" +
           "<Z S0 A0 N6 I-38 l86 >" + Font0 + "c" + "<Z S0 A0 N6 I-38 l48 >" + Font0 + "d" + Head0},
      {"a span runs on in its paragraph", "<p>Prezzo: <span class=\"p\" style=\"color:red\">10</span> euro<span/>.</p>",
       Head0 + "Prezzo: 10 euro." + Head0},
      {"a heading's alignment ends with the heading", "<h1 align=center>T</h1><ul><li>a</ul><h2 align=right>U</h2>b",
       "<Z S0 A2 >" + Font0 + "<Y c000000 F\"Arial\" s27 y0 p0 >T" + Font0 + Head0 + "<Z S0 A0 N10 I-38 l48 >" + Font0 +
           "a<Z S0 A1 >" + Font0 + "<Y c000000 F\"Arial\" s19 y0 p0 >U" + Font0 + Head0 + "b"},
      {"the blocks of a page's parts stand apart as divisions do",
       "<header>Logo</header><nav>Home</nav>\n<main><section>Testo</section></main><blockquote>Citazione</blockquote>"
       "<address>Via Roma</address>fine",
       Head0 + "Logo" + Head0 + "Home" + Head0 + "Testo" + Head0 + "Citazione" + Head0 + "Via Roma" + Head0 + "fine"},
      {"the text after a definition list is no part of its last definition", "<dl><dt>T<dd>D</dl>Testo",
       "<Z S0 A0 >" + Font0 + Head0 + "T" + Head0 + "D" + Head0 + "Testo"},
      {"a centred division's paragraphs and headings stand centred, what follows it as before",
       "<div align=center><p>a</p><h2>T</h2></div><p>b</p>",
       "<Z S0 A2 >" + Font0 + "<Z S0 A2 >" + Font0 + "a<Z S0 A2 >" + Font0 + "<Z S0 A2 >" + Font0 +
           "<Y c000000 F\"Arial\" s19 y0 p0 >T" + Font0 + "<Z S0 A2 >" + Font0 + Head0 + "b" + Head0},
      {"empty elements written as in XML", "<p>a<br/>b<hr/>c<BR/>d</p>",
       Head0 + "a" + Head0 + "b" + Head0 + "c" + Head0 + "d" + Head0},
  };
  for (const Case& c : cases) {
    if (c.markup.empty()) continue;
    EXPECT_EQ(read(c.html), c.markup) << c.name;
  }
  // So do a cell's paragraphs as the cell's ALIGN puts them.
  const std::string cell = read("<table><tr><td align=right><p>1</p></td></tr></table>");
  EXPECT_NE(cell.find("<Z S1 A1 >" + Font0 + "1"), std::string::npos) << cell;
  // A picture that cannot be read leaves its mark where it stood, in its
  // paragraph: in a cell, the cell's own.
  const std::string missing = read("<table><tr><td><img src=\"none.gif\"> x</td></tr></table>");
  EXPECT_NE(missing.find("<Z S1 A0 >" + Font0 + "[i] x<T>"), std::string::npos) << missing;
  // The comment: one note holds the whole comment; the text after "-->" goes
  // on as page text.
  const std::string markup = read("<p>a<!-- x > y -->b</p>");
  TAEHoggetto* note = objectOf(markup);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->Subtype(), 10);
  EXPECT_EQ(note->ContentBytes().toStdString(), "n.n.\r\n x > y ");
  EXPECT_EQ(markup.substr(markup.find('>', markup.find("<$")) + 1), "b" + Head0);
  // "<!-->" and "<!--->" are empty comments, in the body and in the head:
  // the text after them is no part of a comment that ends further on.
  const auto withoutNotes = [](std::string text) {
    for (std::size_t at = text.find("<$"); at != std::string::npos; at = text.find("<$", at)) text.erase(at, 11);
    return text;
  };
  EXPECT_EQ(withoutNotes(read("<p>a<!-->b<!--->c</p><p>d<!-- x -->e</p>")), Head0 + "abc" + Head0 + Head0 + "de" + Head0);
  EXPECT_EQ(readText("<head><!--><title>T</title><!-- x --></head><body>b</body>").Title, "T");
}

// An "&" that begins no reference is an ampersand, as a browser shows it:
// in the text, the title and the attributes; the references in attributes
// are read as in the text, so an address written "?a=1&amp;b=2" is the
// address "?a=1&b=2".
TEST_F(HtmlReaderTest, AnAmpersandThatBeginsNoReferenceStays) {
  const struct {
    const char* html;
    const char* markup;
  } cases[] = {
      {"Tom & Jerry", "Tom &#38; Jerry"},
      {"AT&T, R&D; Q&amp;A", "AT&#38;T, R&#38;D; Q&#38;A"},
      {"&unknown; && &", "&#38;unknown; &#38;&#38; &#38;"},
      {"&lt;b&gt; &#38; &#x26; &quot;", "&lt;b&gt; &#38; &#38; \""},
      {"caff&egrave; &euro;5 &copy", "caff\xE8 \x80" "5 \xA9"},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.html), c.markup) << c.html;
  // So is a "<" that begins no tag: only a letter, "/", "!" or "?" after it
  // makes one.
  const struct {
    const char* html;
    const char* markup;
  } less[] = {
      {"Misura < 10 cm & peso > 2 kg", "Misura &lt; 10 cm &#38; peso &gt; 2 kg"},
      {"a<3, b<=c, 1<<2", "a&lt;3, b&lt;=c, 1&lt;&lt;2"},
      {"fine <", "fine &lt;"},
  };
  for (const auto& c : less) EXPECT_EQ(read(c.html), c.markup) << c.html;

  const HtmlReadResult titled = readText("<head><title>Q&A &amp; R&D</title></head>x");
  EXPECT_EQ(titled.Title, "Q&A & R&D");

  const std::string markup =
      read("<a href=\"http://x.it/p?a=1&amp;b=2&c=3&copy=4\">l</a><a href=\"mailto:a@b.it?subject=A&#38;B\">m</a>"
           "<form action=\"/cgi?x=1&amp;y=2\"><input name=\"n\" value=\"A &amp; B &lt;C&gt;\"></form>");
  TAEHoggetto* web = objectOf(markup, 0);
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->Record().str(5, 127), "http://x.it/p?a=1&b=2&c=3&copy=4");
  EXPECT_EQ(objectOf(markup, 1)->Record().str(5, 127), "mailto:a@b.it?subject=A&B");
  EXPECT_EQ(objectOf(markup, 2)->Record().str(rec::field::FormAction, rec::field::FormActionCapacity), "/cgi?x=1&y=2");
  EXPECT_EQ(objectOf(markup, 3)->Record().str(rec::field::StatValue, rec::field::StatValueCapacity), "A & B <C>");
}

TEST_F(HtmlReaderTest, NoBreakSpacesAlternateInExportedPages) {
  EXPECT_EQ(read("<!-- pagOxel=\"1;a.aeh\" --><p>w&nbsp;&nbsp;&nbsp;</p>"), Head0 + "w \xA0 " + Head0);
}

TEST_F(HtmlReaderTest, LongParagraphIsSplitAt1801Characters) {
  const std::string markup = read("<p>" + std::string(5000, 'x') + "</p>");
  std::vector<std::size_t> lengths;
  std::size_t at = 0;
  while ((at = markup.find(Head0, at)) != std::string::npos) {
    at += Head0.size();
    const std::size_t next = markup.find('<', at);
    lengths.push_back((next == std::string::npos ? markup.size() : next) - at);
  }
  EXPECT_EQ(lengths, (std::vector<std::size_t>{1801, 1801, 1398, 0}));
}

// A long paragraph of words breaks after a blank: the word that reaches the
// limit goes on whole in the next paragraph, and no text is lost.
TEST_F(HtmlReaderTest, LongParagraphOfWordsBreaksBetweenWords) {
  std::string text;
  while (text.size() < 5000) text += "parola lunga ";
  const std::string markup = read("<p>" + text + "</p>");
  std::vector<std::string> paragraphs;
  std::size_t at = 0;
  while ((at = markup.find(Head0, at)) != std::string::npos) {
    at += Head0.size();
    const std::size_t next = markup.find('<', at);
    paragraphs.push_back(markup.substr(at, (next == std::string::npos ? markup.size() : next) - at));
  }
  ASSERT_GE(paragraphs.size(), 3u);
  std::string joined;
  for (std::size_t i = 0; i + 1 < paragraphs.size(); ++i) {
    EXPECT_LE(paragraphs[i].size(), 1801u);
    if (paragraphs[i].empty()) continue;
    EXPECT_EQ(paragraphs[i].back(), ' ') << i;
    joined += paragraphs[i];
  }
  EXPECT_EQ(joined, text);
}

TEST_F(HtmlReaderTest, HeadTitleKeywordsAndBodyColours) {
  const HtmlReadResult r = readText(
      "<html><head><title>Il &amp; titolo</title><meta name=\"keywords\" content=\"uno, due;;tre\">"
      "<meta name=\"generator\" content=\"x\"><meta http-equiv=\"a\" content=\"b\"><!-- kept -->"
      "<script>s1()</script><script>s2()</script></head>"
      "<body bgcolor=\"#102030\" text=\"#0000ff\">t</body></html>");
  EXPECT_TRUE(r.HasTitle);
  EXPECT_EQ(r.Title, "Il & titolo");
  EXPECT_EQ(r.Keywords, (std::vector<std::string>{"uno", "due", "tre"}));
  EXPECT_EQ(r.HeadText,
            "<meta http-equiv=\"a\" content=\"b\">\r\n<!-- kept -->\r\n<script>s1()</script>\r\n"
            "<script>s2()</script>\r\n");
  EXPECT_EQ(r.PageBackColor, 0x302010);
  EXPECT_EQ(r.PageTextColor, 0xFF0000);
  EXPECT_EQ(r.PageLinkColor, 255);
  EXPECT_EQ(r.Markup, "t");
  EXPECT_TRUE(r.Completed);

  // A title written over several lines reads as a browser shows it: the
  // line ends are blanks between its words, the blanks around it go.
  const struct {
    const char* title;
    const char* expected;
  } titles[] = {
      {"\n  Manuale di\n  installazione\n", "Manuale di installazione"},
      {"Manuale\r\ndi\tinstallazione", "Manuale di installazione"},
      {"  Caff&egrave; &amp;  t&egrave;  ", "Caff\xE8 & t\xE8"},
  };
  for (const auto& row : titles) {
    const HtmlReadResult t = readText(std::string("<html><head><title>") + row.title + "</title></head><body>x</body>");
    EXPECT_EQ(t.Title, row.expected) << row.title;
  }

  // A page without its head tags (they are optional) has its title, its
  // keywords and its style sheet all the same, and its title is no text.
  file("s.css", "/* sheet */\n/* Nota */\ndiv.nota {\n\tcolor:#ff0000;\n}\n");
  const HtmlReadResult bare = readText(
      "<html>\n<title>Mia pagina</title>\n<meta name=keywords content=\"uno,due\">\n"
      "<link rel=stylesheet href=s.css>\n<body>\n<div class=nota>t</div></body></html>");
  EXPECT_EQ(bare.Title, "Mia pagina");
  EXPECT_EQ(bare.Keywords, (std::vector<std::string>{"uno", "due"}));
  ASSERT_NE(aeh::FindParaStyle(doc, "Nota"), nullptr);
  EXPECT_EQ(bare.Markup, "<Z S" + std::to_string(aeh::FindParaStyle(doc, "Nota")->Index()) +
                             " ><Y cFF0000 F\"Arial\" s10 y0 p0 >t");
}

// A head never closed ends where the body's content begins, as a browser
// reads it; what a head holds (a style sheet, a noscript) does not end it.
TEST_F(HtmlReaderTest, AHeadLeftOpenEndsWhereTheBodyBegins) {
  const struct {
    const char* name;
    std::string html;
    std::string markup;
    const char* title;
  } cases[] = {
      {"a heading after the title", "<html><head><title>T</title>\n<h1>Benvenuti</h1>\n<p>Testo</p>",
       Head0 + "<Y c000000 F\"Arial\" s27 y0 p0 >Benvenuti" + Font0 + Head0 + Head0 + "Testo" + Head0, "T"},
      {"text after the head's tags", "<head><meta name=keywords content=k>\n<title>T</title>\nTesto senza body",
       "Testo senza body", "T"},
      {"the head's own elements", "<head><style>/* <b> */ p { }</style><noscript><img src=x.gif></noscript>"
       "<title>T</title></head><body>b</body>", "b", "T"},
  };
  for (const auto& c : cases) {
    const HtmlReadResult r = readText(c.html);
    EXPECT_EQ(r.Markup, c.markup) << c.name;
    EXPECT_EQ(r.Title, c.title) << c.name;
  }
}

TEST_F(HtmlReaderTest, TagWithoutEndStopsTheReading) {
  const HtmlReadResult r = readText("<p>a<b");
  EXPECT_FALSE(r.Completed);
  EXPECT_EQ(r.Markup, Head0 + "a");
}

TEST_F(HtmlReaderTest, ProgressEvery401TokensAndCancel) {
  HtmlReadOptions options;
  std::vector<long long> calls;
  options.Progress = [&calls](long long tokens) {
    calls.push_back(tokens);
    return calls.size() < 2;
  };
  const HtmlReadResult r = readText(std::string(2000, 'x'), options);
  EXPECT_EQ(calls, (std::vector<long long>{401, 802}));
  EXPECT_FALSE(r.Completed);
  EXPECT_EQ(r.Tokens, 802);

  HtmlReadOptions preview;
  preview.ImpPreview = true;
  const std::size_t size = read(std::string(9000, 'y'), preview).size();
  EXPECT_GE(size, 5000u);
  EXPECT_LE(size, 5000u + Head0.size());
}

// --- tables ---------------------------------------------------------------------------------

TEST_F(HtmlReaderTest, TablesAndTheirRepairs) {
  struct Case {
    const char* name;
    std::string html;
    std::vector<std::string> cells;  // what follows the table tag, in order
    int rows, columns;
  };
  const std::string c1 = "<Z S1 A0 >";
  const Case cases[] = {
      {"short second row gets a filler", "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>",
       {"<patchtr>"}, 2, 2},
      {"missing last tr gets fillers", "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></table>",
       {"<Z S1 ><patchc><T>"}, 2, 2},
      {"table and its end at once", "<table></table>", {"<T>"}, 1, 1},
      {"surplus cells run on in the row's last cell",
       "<table><tr><td>a</td></tr><tr><td>b</td><td>c</td></tr></table>", {"b" + c1 + Font0 + "c<T>"}, 2, 1},
  };
  for (const Case& c : cases) {
    const std::string markup = read(c.html);
    TAEHoggetto* table = objectOf(markup);
    ASSERT_NE(table, nullptr) << c.name;
    EXPECT_EQ(table->Kind(), TOggettiHel::tabellaHtml) << c.name;
    EXPECT_EQ(table->Record().u8(rec::table::Rows), c.rows) << c.name << markup;
    EXPECT_EQ(table->Record().u8(rec::table::Columns), c.columns) << c.name;
    for (const std::string& part : c.cells) EXPECT_NE(markup.find(part), std::string::npos) << c.name << "\n" << markup;
  }
  // The short row: exactly one filler, and every cell closed.
  const std::string shortRow = read("<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>");
  EXPECT_EQ(count(shortRow, "<Z S0 ><patchtr><T>"), 1);
  EXPECT_EQ(count(shortRow, "<T>"), 4);
}

// HTML lets the end tags of cells and rows out ("<tr><td>a<td>b<tr>..."):
// the next cell, the next row and the table's end (or the file's) close
// them, so the table keeps its rows and columns as a browser shows them.
TEST_F(HtmlReaderTest, CellAndRowEndTagsLeftOutAreImplied) {
  struct Case {
    const char* name;
    std::string html;
    std::vector<std::string> cells;  // the cells' texts in reading order
    int rows, columns;
  };
  const Case cases[] = {
      {"no cell or row ends", "<table><tr><td>a<td>b\n<tr><td>c<td>d\n</table>", {"a", "b", "c", "d"}, 2, 2},
      {"no row ends", "<table><tr><td>a</td><td>b</td><tr><td>c</td><td>d</td></table>", {"a", "b", "c", "d"}, 2, 2},
      {"a row's end closes its cell", "<table><tr><td>a<td>b</tr><tr><td>c</tr></table>", {"a", "b", "c", ""}, 2, 2},
      {"stray cell ends", "<table><tr><td>a<td>b</td></td></td><tr><td>c</td></table>", {"a", "b", "c", ""}, 2, 2},
      {"a complete last row without its end", "<table><tr><td>a</td></tr><tr><td>b</td></table>", {"a", "b"}, 2, 1},
      {"an empty last row is none", "<table><tr><td>a</td></tr><tr></table>", {"a"}, 1, 1},
      {"header cells", "<table><tr><th>h1<th>h2<tr><td>1<td>2</table>", {"h1", "h2", "1", "2"}, 2, 2},
      {"the file ends inside the table", "<table><tr><td>a<td>b<tr><td>c", {"a", "b", "c", ""}, 2, 2},
      // The outer table's first cell holds a and the inner table (x, y).
      {"an inner table's cells are its own", "<table><tr><td>a<table><tr><td>x<td>y</table><td>b</table>",
       {"ax", "y", "", "b"}, 1, 2},
  };
  for (const Case& c : cases) {
    const std::string markup = read(c.html);
    TAEHoggetto* table = objectOf(markup);
    ASSERT_NE(table, nullptr) << c.name;
    EXPECT_EQ(table->Record().u8(rec::table::Rows), c.rows) << c.name << "\n" << markup;
    EXPECT_EQ(table->Record().u8(rec::table::Columns), c.columns) << c.name << "\n" << markup;
    // The cells' texts: what stands between the table's tag and each "<T>",
    // markup tags left out.
    std::vector<std::string> cells;
    std::string cell;
    bool inTag = false;
    for (std::size_t at = markup.find('>', markup.find("<$")) + 1; at < markup.size(); ++at) {
      if (markup.compare(at, 3, "<T>") == 0) {
        cells.push_back(cell);
        cell.clear();
        at += 2;
      } else if (markup[at] == '<') {
        inTag = true;
      } else if (markup[at] == '>') {
        inTag = false;
      } else if (!inTag && markup[at] != ' ') {
        cell += markup[at];
      }
    }
    EXPECT_EQ(cells, c.cells) << c.name << "\n" << markup;
  }
  TAEHoggetto* inner = objectOf(read("<table><tr><td>a<table><tr><td>x<td>y</table><td>b</table>"), 1);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->Record().u8(rec::table::Rows), 1);
  EXPECT_EQ(inner->Record().u8(rec::table::Columns), 2);
}

TEST_F(HtmlReaderTest, TableAttributesColumnsAndBackgrounds) {
  const std::string markup = read(
      "<table width=\"80%\" border=\"3\" cellpadding=\"4\" cellspacing=\"40\" bgcolor=\"#ff0000\">"
      "<tr bgcolor=\"#00ff00\"><td width=\"120\">a</td><td width=\"25%\" bgcolor=\"#0000ff\">b</td><td>c</td></tr>"
      "</table>");
  TAEHoggetto* table = objectOf(markup);
  ASSERT_NE(table, nullptr);
  const TableSizing s = ReadTableSizing(table->Record());
  EXPECT_TRUE(s.percentWidth);
  EXPECT_EQ(s.percent, 80);
  EXPECT_EQ(s.borderWidth, 3);
  EXPECT_EQ(s.cellMargin, 4);
  EXPECT_NE(s.spacing, 40);  // out of 0..19: the default stays
  const std::vector<TableColumn> columns = ReadTableColumns(table->Record(), 3);
  EXPECT_EQ(columns[0].kind, ColumnKind::Pixels);
  EXPECT_EQ(columns[0].value, 120);
  EXPECT_EQ(columns[1].kind, ColumnKind::Percent);
  EXPECT_EQ(columns[1].value, 25);
  EXPECT_EQ(columns[2].kind, ColumnKind::Star);
  EXPECT_EQ(CellBackgroundCodes(table->ContentBytes(), 3), (std::vector<std::int32_t>{0x00FF00, 0xFF0000, 0x00FF00}));
  EXPECT_EQ(table->Record().i32(tablerec::Background), 0x0000FF);
}

TEST_F(HtmlReaderTest, ACellsTextStandsAsItsAlignOrItsRowsPutsIt) {
  // A price column "<td align=right>" came in on the left, a heading cell
  // too; the text after the table is no longer the cells' business.
  const std::string markup = read(
      "<table><tr><th>H</th><td align=\"right\">1</td><td>x</td></tr>"
      "<tr align=\"center\"><td>a</td><td align=\"LEFT\">b</td><th align=\"right\">c</th></tr>"
      "<tr><td>d</td></tr></table>dopo");
  const std::pair<const char*, int> cells[] = {{"H", 2}, {"1", 1}, {"x", 0}, {"a", 2},
                                               {"b", 0}, {"c", 1}, {"d", 0}, {"dopo", 0}};
  for (const auto& [text, alignment] : cells) {
    const std::size_t at = markup.find(std::string(">") + text);
    ASSERT_NE(at, std::string::npos) << text;
    const std::size_t head = markup.rfind("<Z S", at);
    ASSERT_NE(head, std::string::npos) << text;
    EXPECT_NE(markup.substr(head, markup.find('>', head) - head).find(" A" + std::to_string(alignment) + " "),
              std::string::npos)
        << text << " in " << markup;
  }
}

// A table that names no spacing or padding has HTML's own (2 between the
// cells, 1 inside them); a value the table names is kept, 0 included.
TEST_F(HtmlReaderTest, ATableThatNamesNoSpacingOrPaddingTakesHtmlsOwn) {
  const struct {
    const char* tag;
    int spacing;
    int padding;
  } cases[] = {
      {"<table border=1>", 2, 1},
      {"<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\">", 0, 0},
      {"<table cellspacing=5>", 5, 1},
      {"<table cellpadding=7>", 2, 7},
      {"<table cellspacing=\"x\" cellpadding=\"\">", 2, 1},
  };
  for (const auto& c : cases) {
    TAEHoggetto* table = objectOf(read(std::string(c.tag) + "<tr><td>a</td><td>b</td></tr></table>"));
    ASSERT_NE(table, nullptr) << c.tag;
    const TableSizing s = ReadTableSizing(table->Record());
    EXPECT_EQ(s.spacing, c.spacing) << c.tag;
    EXPECT_EQ(s.cellMargin, c.padding) << c.tag;
  }
}

TEST_F(HtmlReaderTest, SkipTablesLetsCellsFlowAsText) {
  HtmlReadOptions options;
  options.SkipTables = true;
  EXPECT_EQ(read("<table><tr><td>a</td><td>b</td></tr></table>x", options), "a b x");
}

// --- objects ------------------------------------------------------------------------------

TEST_F(HtmlReaderTest, LinksToPagesFilesAndTheWeb) {
  file("b.htm", "<p>b</p>");
  const std::string markup = read(
      "<a href=\"b.htm\">1</a><a href=\"b.htm\">2</a><a href=\"http://x.it/\">3</a><a href=\"http://x.it/\">4</a>"
      "<a href=\"doc.pdf\">5</a>");
  TAEHoggetto* first = objectOf(markup, 0);
  TAEHoggetto* second = objectOf(markup, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->Kind(), TOggettiHel::speclink);
  EXPECT_EQ(first->Subtype(), 6);
  EXPECT_NE(first, second);  // a file link is never shared
  EXPECT_EQ(QString::fromUtf8(first->ContentBytes()), QFileInfo(folder + "/b.htm").absoluteFilePath());
  EXPECT_EQ(objectOf(markup, 2), objectOf(markup, 3));  // one shared web link
  EXPECT_EQ(objectOf(markup, 2)->Kind(), TOggettiHel::internetLink);
  EXPECT_EQ(objectOf(markup, 4)->Kind(), TOggettiHel::internetLink);
  EXPECT_EQ(count(markup, "<%>"), 5);
  // A named place is no link: its text stays plain, and its end closes
  // nothing (the link after it still ends where it does).
  const std::string named = read("<a name=\"sopra\">Titolo</a> e <a href=\"http://x.it/\">sito</a>");
  EXPECT_EQ(count(named, "<$"), 1);
  EXPECT_EQ(count(named, "<%>"), 1);
  EXPECT_NE(named.find("Titolo"), std::string::npos);
  const HtmlReadResult r = readText("<a href=\"b.htm\">x</a>");
  ASSERT_EQ(r.Links.size(), 1u);
  EXPECT_EQ(r.Links[0].Path, QFileInfo(folder + "/b.htm").absoluteFilePath());
}

TEST_F(HtmlReaderTest, ReferencesStayUnderTheImportedFolder) {
  QTemporaryDir outside;
  writeFile(outside.path() + "/secret.htm", "s");
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(Qt::blue);
  ASSERT_TRUE(image.save(outside.path() + "/secret.jpg", "JPG"));
  ASSERT_TRUE(QFile::link(outside.path(), folder + "/out"));
  ASSERT_TRUE(QFile::link(outside.path() + "/secret.jpg", folder + "/pic.jpg"));
  picture("img/in.jpg");
  file("sub/page.htm", "x");
  const QString page = folder + "/page.htm";
  const std::pair<std::string, QString> cases[] = {
      {"img/in.jpg", QFileInfo(folder + "/img/in.jpg").absoluteFilePath()},
      {"IMG\\IN.JPG", QFileInfo(folder + "/img/in.jpg").absoluteFilePath()},
      {"sub/../sub/page.htm#top", QFileInfo(folder + "/sub/page.htm").absoluteFilePath()},
      {outside.path().toStdString() + "/secret.htm", {}},
      {"file://" + outside.path().toStdString() + "/secret.htm", {}},
      {"c:\\windows\\win.ini", {}},
      {"../secret.htm", {}},
      {"out/secret.htm", {}},
      {"pic.jpg", {}},
      {"", {}},
  };
  for (const auto& [reference, expected] : cases)
    EXPECT_EQ(ResolveLocalReference(reference, page, QString()), expected) << reference;
  // An import's cache gives the same answers, asked again from pages of
  // other folders under other roots too: a path refused under one root is
  // not taken from the cache under another.
  LocalReferenceCache cache;
  for (int round = 0; round < 2; ++round) {
    for (const auto& [reference, expected] : cases)
      EXPECT_EQ(ResolveLocalReference(reference, page, QString(), &cache), expected) << reference;
    EXPECT_EQ(ResolveLocalReference("../img/in.jpg", folder + "/sub/page.htm", QString(), &cache), QString());
    EXPECT_EQ(ResolveLocalReference("../img/in.jpg", folder + "/sub/page.htm", folder, &cache),
              QFileInfo(folder + "/img/in.jpg").absoluteFilePath());
    EXPECT_EQ(ResolveLocalReference("in.jpg", folder + "/img/page.htm", folder + "/sub", &cache), QString());
  }
  // A wider root lets a page of a subfolder reach up to it.
  EXPECT_EQ(ResolveLocalReference("../img/in.jpg", folder + "/sub/page.htm", folder),
            QFileInfo(folder + "/img/in.jpg").absoluteFilePath());
  // A text read from memory follows no reference at all.
  EXPECT_EQ(ResolveLocalReference("img/in.jpg", QString(), QString()), QString());

  // Through the reader: a picture out of the folder is a failed picture, a
  // page out of it stays an address, the background is not taken.
  const HtmlReadResult r = readText("<body background=\"" + outside.path().toStdString() +
                                    "/secret.jpg\"><img src=\"pic.jpg\"><img src=\"img/in.jpg\">"
                                    "<a href=\"../secret.htm\">x</a></body>");
  EXPECT_EQ(r.PageBackPicture, nullptr);
  EXPECT_EQ(r.Markup.substr(0, 4), "[i] ");
  EXPECT_EQ(objectOf(r.Markup, 0)->Kind(), TOggettiHel::immagineNew);
  EXPECT_EQ(objectOf(r.Markup, 1)->Kind(), TOggettiHel::internetLink);
  EXPECT_TRUE(r.Links.empty());
}

TEST_F(HtmlReaderTest, EscapedAddressesNameTheirFiles) {
  // Pages write a blank or an accented letter of a file's name escaped, as
  // browsers read it; a file named with the "%" itself is still found first.
  picture("foto mare/spiaggia d'estate.jpg");
  picture("citt\u00e0.jpg");
  picture("sconto%20estate.jpg");
  picture("sconto estate.jpg");
  file("capitolo 2.htm", "x");
  const QString page = folder + "/page.htm";
  const std::pair<std::string, QString> cases[] = {
      {"foto%20mare/spiaggia%20d%27estate.jpg", folder + "/foto mare/spiaggia d'estate.jpg"},
      {"citt%C3%A0.jpg", folder + "/citt\u00e0.jpg"},
      {"citt%E0.jpg", folder + "/citt\u00e0.jpg"},
      {"capitolo%202.htm#inizio", folder + "/capitolo 2.htm"},
      {"sconto%20estate.jpg", folder + "/sconto%20estate.jpg"},
      // An escaped way up stays inside the folder: only its own name is looked for.
      {"%2e%2e/page.htm", folder + "/%2e%2e/page.htm"},
  };
  for (const auto& [reference, expected] : cases)
    EXPECT_EQ(ResolveLocalReference(reference, page, QString()), QFileInfo(expected).absoluteFilePath()) << reference;
  const HtmlReadResult r =
      readText("<img src=\"foto%20mare/spiaggia%20d%27estate.jpg\"> <a href=\"capitolo%202.htm\">x</a>");
  ASSERT_NE(objectOf(r.Markup, 0), nullptr);
  EXPECT_EQ(objectOf(r.Markup, 0)->Kind(), TOggettiHel::immagineNew);
  EXPECT_EQ(r.Markup.find("[i]"), std::string::npos);
  ASSERT_EQ(r.Links.size(), 1u);
  EXPECT_EQ(r.Links[0].Path, QFileInfo(folder + "/capitolo 2.htm").absoluteFilePath());
}

TEST_F(HtmlReaderTest, APageBaseLeadsItsLinksAndPicturesWhereTheLinkCollectionFoundThem) {
  // "<base href=docs/>": the links and pictures after it are read in docs,
  // as a browser reads them and as the files to import were collected; a
  // place in the page, an address from the root and a web address are not.
  file("docs/uno.htm", "u");
  picture("docs/foto.jpg");
  const std::string page = "<html><head><title>t</title><base href=\"docs\"></head><body>"
                           "<a href=\"uno.htm\">1</a><img src=\"foto.jpg\"><a href=\"#giu\">2</a>"
                           "<a href=\"mailto:a@b.it\">3</a></body></html>";
  const HtmlReadResult r = readText(page);
  ASSERT_EQ(r.Links.size(), 1u);
  EXPECT_EQ(r.Links[0].Path, QFileInfo(folder + "/docs/uno.htm").absoluteFilePath());
  ASSERT_NE(objectOf(r.Markup, 1), nullptr);
  EXPECT_EQ(objectOf(r.Markup, 1)->Kind(), TOggettiHel::immagineNew);
  EXPECT_EQ(r.Markup.find("[i]"), std::string::npos);
  EXPECT_EQ(objectOf(r.Markup, 2)->Kind(), TOggettiHel::internetLink);
  EXPECT_EQ(objectOf(r.Markup, 3)->Kind(), TOggettiHel::internetLink);
  const std::vector<QString> collected = HtmlLinkedFiles(page, folder + "/page.htm");
  ASSERT_EQ(collected.size(), 1u);
  EXPECT_EQ(collected[0], r.Links[0].Path);
  // A page without a head names its base in the body; a base on the web
  // leaves the references to the page's own folder.
  file("uno.htm", "u");
  EXPECT_EQ(readText("<base href=\"docs/\"><a href=\"uno.htm\">1</a>").Links.at(0).Path,
            QFileInfo(folder + "/docs/uno.htm").absoluteFilePath());
  EXPECT_EQ(readText("<head><base href=\"http://x.it/\"></head><a href=\"uno.htm\">1</a>").Links.at(0).Path,
            QFileInfo(folder + "/uno.htm").absoluteFilePath());
}

TEST_F(HtmlReaderTest, PictureWithMapKeepsThirtyZones) {
  picture("p.jpg");
  std::string html = "<map name=\"Zone\">";
  for (int i = 0; i < 31; ++i)
    html += "<area shape=\"rect\" coords=\"" + std::to_string(i) + ",2,3,4\" href=\"http://z.it/" +
            std::to_string(i) + "\">";
  html += "<area shape=\"circle\" coords=\"1,1,1\"></map>"
          "<img src=\"p.jpg\" usemap=\"#zone\" width=\"40\" height=\"x\" alt=\"Una foto\" align=\"RIGHT\">";
  const std::string markup = read(html);
  TAEHoggetto* instance = objectOf(markup);
  ASSERT_NE(instance, nullptr);
  ASSERT_EQ(instance->Kind(), TOggettiHel::immagineNew);
  const ObjectRecord& r = instance->Record();
  EXPECT_EQ(r.i16(rec::instance::Width19), 40);
  EXPECT_EQ(r.i16(rec::instance::Height21), 100);
  EXPECT_EQ(r.str(rec::instance::Name, 32), "Una foto");
  EXPECT_EQ(r.u8(rec::instance::Placement), 1);
  int zones = 0;
  for (int z = 0; z < rec::instance::ZoneCount; ++z) {
    const int at = rec::instance::Zones + z * rec::instance::ZoneStride;
    if (r.i32(at) != -1) ++zones;
    if (z == 0) {
      // A zone of the map leads to its link, in the editor's own terms.
      EXPECT_EQ(r.i32(at + 4), 0);
      EXPECT_EQ(ZoneLinkRef(ZoneEntryAt(r, z)), std::optional<ObjectRef>(r.i32(at)));
      EXPECT_EQ(r.i16(at + 8), 0);
      EXPECT_EQ(r.i16(at + 10), 2);
      EXPECT_EQ(r.i16(at + 12), 5);  // at least 5 wide
    }
  }
  EXPECT_EQ(zones, 30);
  EXPECT_EQ(read("<img src=\"missing.gif\">x"), "[i] x");
}

// Every picture of the text stands in its line: ALIGN gives its alignment
// (an unknown one, or none, stands it on the baseline as HTML does), WIDTH
// and HEIGHT its size (one alone scales the other, none leaves the picture's
// own), ALT its name (none leaves it without).
TEST_F(HtmlReaderTest, APictureStandsInItsLineWithItsAlignmentSizeAndText) {
  picture("p.jpg");  // 4 x 3
  const struct {
    const char* attributes;
    int placement;
    int width, height;
    const char* name;
  } rows[] = {
      {"", 5, 4, 3, ""},
      {" align=\"left\"", 0, 4, 3, ""},
      {" align=\"Right\"", 1, 4, 3, ""},
      {" align=\"center\"", 2, 4, 3, ""},
      {" align=\"TOP\"", 3, 4, 3, ""},
      {" align=\"middle\"", 4, 4, 3, ""},
      {" align=\"bottom\"", 5, 4, 3, ""},
      {" align=\"absmiddle\"", 5, 4, 3, ""},
      {" width=\"8\"", 5, 8, 6, ""},
      {" height=\"9\"", 5, 12, 9, ""},
      {" width=\"10\" height=\"20\" alt=\"Una foto\"", 5, 10, 20, "Una foto"},
      {" alt=\"\"", 5, 4, 3, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.attributes);
    const std::string markup = read(std::string("<p>prima <img src=\"p.jpg\"") + row.attributes + "> dopo</p>");
    TAEHoggetto* instance = objectOf(markup);
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->Kind(), TOggettiHel::immagineNew);
    const ObjectRecord& r = instance->Record();
    EXPECT_FALSE(instance->IsFloatingImage());
    EXPECT_EQ(r.u8(rec::instance::Placement), row.placement);
    EXPECT_EQ(r.i16(rec::instance::Width15), 4);
    EXPECT_EQ(r.i16(rec::instance::Height17), 3);
    EXPECT_EQ(r.i16(rec::instance::Width19), row.width);
    EXPECT_EQ(r.i16(rec::instance::Height21), row.height);
    EXPECT_EQ(r.u8(rec::instance::Name), std::string(row.name).size());
    EXPECT_EQ(r.str(rec::instance::Name, 32), row.name);
    EXPECT_NE(markup.find("prima <$"), std::string::npos) << markup;
    EXPECT_NE(markup.find("> dopo"), std::string::npos) << "the blank after it stays: " << markup;
  }
  // In a table cell it stands in the cell's paragraph.
  const std::string cell = read("<table><tr><td><img src=\"p.jpg\"> a</td></tr></table>");
  const std::size_t at = cell.find("<$10");
  ASSERT_NE(at, std::string::npos) << cell;
  EXPECT_LT(cell.find("<Z S1 "), at) << cell;
  EXPECT_EQ(cell.substr(at + 11, 4), " a<T") << cell;
}

TEST_F(HtmlReaderTest, FormFieldsListsAndTextAreas) {
  const std::string markup = read(
      "<form method=\"GET\" action=\"mailto:a@b.it\"><input name=\"n\" value=\"v\" size=\"7\" checked>"
      "<input type=\"submit\"><input type=\"button\">"
      "<select name=\"s\"><option value=\"1\">one<option value=\"2\" selected>two</select>"
      "<textarea name=\"t\" rows=\"3\">a <b> c</textarea></form>");
  TAEHoggetto* form = objectOf(markup, 0);
  EXPECT_EQ(form->Kind(), TOggettiHel::inizioForm);
  EXPECT_EQ(form->Subtype(), 4);
  TAEHoggetto* input = objectOf(markup, 1);
  EXPECT_EQ(input->Subtype(), 1);
  EXPECT_EQ(input->Record().str(rec::field::Name, 79), "n");
  EXPECT_EQ(input->Record().u8(rec::field::StatSize), 7);
  EXPECT_EQ(input->Record().u8(rec::field::StatChecked), 1);
  TAEHoggetto* submit = objectOf(markup, 2);
  EXPECT_EQ(submit->Kind(), TOggettiHel::bottoneCGI);
  EXPECT_EQ(submit->Record().str(97, 79), "Submit");
  TAEHoggetto* list = objectOf(markup, 3);  // the "button" input made nothing
  EXPECT_EQ(list->Subtype(), 9);
  EXPECT_EQ(list->ContentBytes().toStdString(), "one\n1\n\ntwo\n2\nX\n");
  // A combo box's size is its width in characters: none given, it has the
  // default width (it was one character, too narrow to show a choice).
  EXPECT_EQ(list->Record().u8(rec::field::StatSize), 0);
  TAEHoggetto* area = objectOf(markup, 4);
  EXPECT_EQ(area->Subtype(), 4);
  EXPECT_EQ(area->Record().u8(rec::field::StatMemoRows), 3);
  EXPECT_EQ(area->ContentBytes().toStdString(), "a <b> c");
  EXPECT_EQ(area->Record().u8(rec::field::StatInitial), 1) << "the page's text is the one it shows first";
  EXPECT_EQ(objectOf(markup, 5), nullptr);
  // The text a page gives a text box or a password box is the text the box
  // shows first (in the preview and the reader too, which show a box's
  // value only with that mark set to 1) and sends when left alone.
  const struct {
    const char* html;
    bool shown;
  } firstTexts[] = {
      {"<input name=\"n\" value=\"v\">", true},
      {"<input type=\"password\" name=\"p\" value=\"x\">", true},
      {"<input name=\"e\">", false},
      {"<input name=\"e\" value=\"\">", false},
  };
  for (const auto& c : firstTexts) {
    TAEHoggetto* field = objectOf(read(c.html));
    ASSERT_NE(field, nullptr) << c.html;
    EXPECT_EQ(field->Record().u8(rec::field::StatInitial) == 1, c.shown) << c.html;
  }
  TAEHoggetto* listBox = objectOf(read("<select name=\"l\" size=\"4\" multiple><option>a</select>"));
  ASSERT_NE(listBox, nullptr);
  EXPECT_EQ(listBox->Subtype(), 8);
  EXPECT_EQ(listBox->Record().u8(rec::field::StatSize), 4);
  EXPECT_EQ(listBox->Record().u8(rec::field::StatMultiple), 1);
  // The boxes of an address, a number or a date are text boxes with their
  // name, size and text; a button of a script's own makes nothing.
  for (const char* type : {"email", "TEL", "url", "search", "number", "date", "time", "datetime-local", "month",
                           "week"}) {
    TAEHoggetto* box =
        objectOf(read(std::string("<input type=\"") + type + "\" name=\"f\" size=\"30\" value=\"v\">"));
    ASSERT_NE(box, nullptr) << type;
    EXPECT_EQ(box->Kind(), TOggettiHel::inputStat) << type;
    EXPECT_EQ(box->Subtype(), 1) << type;
    EXPECT_EQ(box->Record().str(rec::field::Name, 79), "f") << type;
    EXPECT_EQ(box->Record().u8(rec::field::StatSize), 30) << type;
    EXPECT_EQ(box->Record().str(97, 79), "v") << type;
  }
  EXPECT_EQ(objectOf(read("<input type=\"button\" value=\"Premi\">")), nullptr);
  // A check box or radio button without VALUE sends "on", as the page's
  // form sends it; one with a VALUE, even empty, sends that.
  const std::string ticks = read("<input type=\"checkbox\" name=\"a\" checked><input type=\"radio\" name=\"b\">"
                                 "<input type=\"checkbox\" name=\"c\" value=\"si\"><input type=\"radio\" value=\"\">");
  const char* const sent[] = {"on", "on", "si", ""};
  for (std::size_t k = 0; k < std::size(sent); ++k) {
    ASSERT_NE(objectOf(ticks, k), nullptr) << k;
    EXPECT_EQ(objectOf(ticks, k)->Record().str(97, 79), sent[k]) << k;
  }
  // A text area's text and an option's text show their references as a
  // browser shows them; a character the hypertext cannot hold is a "?"
  // counted among the lost ones.
  const HtmlReadResult refs = readText(
      "<select name=\"c\"><option value=\"caff&egrave;\">Caff&egrave; &amp; t&#232;</select>"
      "<textarea name=\"t\">Scrivi &lt;qui&gt; &amp; R&D &#1046;</textarea>");
  EXPECT_EQ(objectOf(refs.Markup, 0)->ContentBytes().toStdString(), "Caff\xE8   t\xE8\ncaff\xE8\n\n");
  EXPECT_EQ(objectOf(refs.Markup, 1)->ContentBytes().toStdString(), "Scrivi <qui> & R&D ?");
  EXPECT_EQ(refs.LostChars, 1);
  // An option without VALUE sends its text, as the page's form sends it; an
  // empty VALUE sends nothing.
  TAEHoggetto* unvalued =
      objectOf(read("<select name=\"c\"><option> Milano\n centro </option><option value=\"\">Roma</select>"));
  ASSERT_NE(unvalued, nullptr);
  EXPECT_EQ(unvalued->ContentBytes().toStdString(), " Milano centro \nMilano centro\n\nRoma\n\n\n");
}

TEST_F(HtmlReaderTest, APictureButtonKeepsItsPictureWhereTheButtonShowsIt) {
  // "<input type=image>": the picture and its sizes where the editor, the
  // reader and the export read a button's picture (not in its caption).
  picture("ok.jpg");  // 4 x 3
  const std::string markup = read("<input type=\"image\" src=\"ok.jpg\" name=\"vai\" value=\"Vai\">"
                                  "<input type=\"image\" src=\"ok.jpg\" width=\"40\" height=\"x\">");
  TAEHoggetto* button = objectOf(markup, 0);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Kind(), TOggettiHel::bottoneCGI);
  EXPECT_EQ(button->Subtype(), 2);
  const ObjectRecord& r = button->Record();
  const std::int32_t index = r.i32(rec::field::ButtonPicture);
  TAEHoggetto* shown = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::immagine), index);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Record().str(rec::picture::FileName, rec::picture::FileNameCapacity).find("ok"), 0u);
  EXPECT_EQ(r.i16(rec::field::ButtonOwnWidth), 4);
  EXPECT_EQ(r.i16(rec::field::ButtonOwnHeight), 3);
  EXPECT_EQ(r.i16(rec::field::ButtonShownWidth), 4);
  EXPECT_EQ(r.i16(rec::field::ButtonShownHeight), 3);
  EXPECT_EQ(r.str(rec::field::ButtonCaption, rec::field::ButtonTextCapacity), "Vai");
  EXPECT_EQ(r.str(rec::field::Name, rec::field::ButtonTextCapacity), "vai");
  const ObjectRecord& sized = objectOf(markup, 1)->Record();
  EXPECT_EQ(sized.i32(rec::field::ButtonPicture), index);
  EXPECT_EQ(sized.i16(rec::field::ButtonShownWidth), 40);
  EXPECT_EQ(sized.i16(rec::field::ButtonShownHeight), 100);
}

// --- style sheets -----------------------------------------------------------------------------

TEST(CssValuesTest, SizesAndLengths) {
  EXPECT_EQ(CssFontSize("12pt"), 12);
  EXPECT_EQ(CssFontSize("12px"), 10);
  EXPECT_EQ(CssFontSize("10.5pt"), 11);  // a decimal, rounded (not 105)
  EXPECT_EQ(CssFontSize("pt"), 10);
  EXPECT_EQ(CssLength("1cm"), static_cast<int>(std::lround(ConvertMeasure(umCentimetres, umPixel, 1))));
  EXPECT_EQ(CssLength("5"), static_cast<int>(std::lround(ConvertMeasure(umMillimeters, umPixel, 5))));
  EXPECT_EQ(CssLength("12px"), 12);
  EXPECT_EQ(CssLength("0,5in"), 48);
  const std::vector<std::string> d = {"color: '#ff0000' ", "font-sizex:1", "font-size:9pt"};
  EXPECT_EQ(FindCssProperty(d, "color"), "#ff0000");
  EXPECT_EQ(FindCssProperty(d, "font-size"), "9pt");
  EXPECT_EQ(FindCssProperty({"font-family: \"Arial\" !IMPORTANT"}, "font-family"), "Arial");
}

// A font's STYLE as a browser reads it: the text comes in with the font,
// size, colour and style the page shows.
TEST_F(HtmlReaderTest, AFontsStyleGivesTheFontABrowserShows) {
  const auto font = [](const std::string& name, int size) {
    return "<Y c000000 F\"" + name + "\" s" + std::to_string(size) + " y0 p0 >";
  };
  const struct {
    const char* name;
    std::string style;  // the attribute as written
    std::string tag;    // the font tag before the text
  } cases[] = {
      {"a list of families gives its first", "'font-family: Georgia, \"Times New Roman\", serif; font-size: 16pt'",
       font("georgia", 16)},
      {"a quoted first family", "'font-family: \"Liberation Mono\", monospace; font-size: 16pt'",
       font("liberation mono", 16)},
      {"in single quotes", "\"font-family: 'DejaVu Serif', serif\"", font("dejavu serif", 10)},
      {"one family alone", "font-family:Verdana", font("verdana", 10)},
      {"a colour in three digits", "\"color:#f00\"", "<Y cFF0000 F\"Arial\" s10 y0 p0 >"},
      {"and in six", "color:#00A000", "<Y c00A000 F\"Arial\" s10 y0 p0 >"},
      {"declarations marked important", "\"font-weight: bold !important; font-style: italic! important\"",
       "<Y c000000 F\"Arial\" s10 y3 p0 >"},
      {"comments among the declarations", "\"font-size:14pt;/* rosso; grande */color:#c00000/* fine */\"",
       "<Y cC00000 F\"Arial\" s14 y0 p0 >"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read("<font style=" + c.style + ">x</font>"), c.tag + "x" + Font0) << c.name;
  }
}

TEST_F(HtmlReaderTest, StyleSheetRulesBecomeStylesOfTheirClasses) {
  file("s.css",
       "/* sheet */\n\n/* Title */\ndiv.title {\n\tfont-size:14pt;\n\tcolor:#00ff00;\n\tmargin-left:1cm;\n"
       "\ttext-decoration:none;\n\t}\na.title {\n\tcolor:#0000ff;\n\tfont-weight:bold;\n\t}\n"
       "/* Other */\ndiv.other{\n\tfont-style:italic;\n\t}\na.nomatch {\n\tcolor:#ff0000;\n\t}\n");
  const int before = aeh::KindCount(doc, KindOrdinal(TOggettiHel::stileParagrafo));
  const std::string html =
      "<head><link rel=\"stylesheet\" href=\"s.css\"></head><body><div class=\"TITLE\" style=\"text-align:center\">"
      "t</div></body>";
  const std::string markup = read(html);
  TAEHoggetto* title = aeh::FindParaStyle(doc, "Title");
  ASSERT_NE(title, nullptr);
  const ObjectRecord& r = title->Record();
  EXPECT_EQ(r.i16(rec::style::FontSize), 14);
  EXPECT_EQ(r.i32(rec::style::Color), 0x00FF00);
  EXPECT_EQ(r.i16(rec::style::LeftMargin), CssLength("1cm"));
  EXPECT_EQ(r.i32(rec::style::LinkColor), 0xFF0000);
  EXPECT_EQ(r.u8(rec::style::LinkStyle) & 1, 1);
  EXPECT_EQ(aeh::FindParaStyle(doc, "Other")->Record().i32(rec::style::LinkColor),
            aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::stileParagrafo), 0)->Record().i32(rec::style::LinkColor));
  // The division's text is written in its class's font.
  EXPECT_EQ(markup, "<Z S" + std::to_string(title->Index()) + " A2 ><Y c00FF00 F\"Arial\" s14 y0 p0 >t");
  // The same sheet again makes no new style.
  const int after = aeh::KindCount(doc, KindOrdinal(TOggettiHel::stileParagrafo));
  EXPECT_EQ(after, before + 2);
  read(html);
  EXPECT_EQ(aeh::KindCount(doc, KindOrdinal(TOggettiHel::stileParagrafo)), after);
}

// A sheet written by hand: each comment names the style of the rule after
// it, however it is spaced.
TEST_F(HtmlReaderTest, AHandWrittenSheetNamesEachStyleByTheCommentBeforeIt) {
  // Rules without an "a." rule after them, one on a single line, and one
  // with no comment of its own.
  file("s.css", "/* Foglio del sito */\n/*Titolo*/\ndiv.tit {\n\tcolor:#ff0000;\n}\na.tit {\n\tcolor:#00ff00;\n}\n"
                "/* Nota */\ndiv.nota { color: #0000ff; margin-left: 1cm }\n/* Riquadro */\ndiv.box {\n\tfont-style:italic;\n}\n"
                "div.box2 {\n\tfont-weight:bold;\n}\n");
  const std::string markup = read(
      "<head><link rel=stylesheet href=s.css></head><body><div class=tit>T</div><div class=nota>N</div>"
      "<div class=box>R</div><div class=box2>B</div></body>");
  const struct {
    const char* name;
    std::int32_t color;
    int styleBits;
    int leftMargin;
  } styles[] = {{"Titolo", 0x0000FF, 0, 10}, {"Nota", 0xFF0000, 0, CssLength("1cm")}, {"Riquadro", 0, 2, 10}};
  for (const auto& expected : styles) {
    TAEHoggetto* style = aeh::FindParaStyle(doc, expected.name);
    ASSERT_NE(style, nullptr) << expected.name;
    const ObjectRecord& r = style->Record();
    EXPECT_EQ(r.i32(rec::style::Color), expected.color) << expected.name;
    EXPECT_EQ(r.u8(rec::style::StyleBits), expected.styleBits) << expected.name;
    EXPECT_EQ(r.i16(rec::style::LeftMargin), expected.leftMargin) << expected.name;
    EXPECT_NE(markup.find("<Z S" + std::to_string(style->Index()) + " >"), std::string::npos) << expected.name;
  }
  // The rule without a comment makes no style of another's name: its
  // division shows its own font.
  EXPECT_NE(markup.find("<Y c000000 F\"Arial\" s10 y1 p0 >B"), std::string::npos) << markup;
}

// A rule for what stands in a division ("div.menu ul li") leaves the
// division itself as it is, and its comment names no other rule.
TEST_F(HtmlReaderTest, ARuleForWhatStandsInADivisionLeavesTheDivisionAlone) {
  file("s.css", "/* tema */\n/* Menu */\ndiv.menu ul li {\n\tcolor: #0000ff;\n\tmargin-left: 3cm;\n}\n"
                "div.menu > p {\n\tfont-weight: bold;\n}\ndiv.box {\n\tfont-style: italic;\n}\n");
  const std::string markup =
      read("<head><link rel=stylesheet href=s.css></head><body><div class=menu>m</div><div class=box>b</div></body>");
  EXPECT_EQ(markup, "<Z S0 >" + Font0 + "m<Z S0 ><Y c000000 F\"Arial\" s10 y2 p0 >b");
  EXPECT_EQ(aeh::FindParaStyle(doc, "Menu"), nullptr);
}

// A font in a division of a class sets what its attributes say; on a page
// this program exported its STYLE gives the exact values instead.
TEST_F(HtmlReaderTest, AFontInADivisionOfAClassSetsItsColourSizeAndFace) {
  file("s.css", "/* f */\n/* Nota */\ndiv.nota {\n\tcolor: #006600;\n}\n");
  const std::string body = "<body><div class=nota>a <font color=red size=5 face=\"Courier New\">b</font></div></body>";
  const std::string markup = read("<head><link rel=stylesheet href=s.css></head>" + body);
  EXPECT_NE(markup.find("<Y cFF0000 F\"Courier New\" s19 y0 p0 >b"), std::string::npos) << markup;
  const std::string exported = read("<head><!-- pagOxel=\"1;a.aeh\" --><link rel=stylesheet href=s.css></head>" + body);
  EXPECT_NE(exported.find("<Y c006600 F\"Arial\" s10 y0 p0 >b"), std::string::npos) << exported;
}

// A rule with no comment to name it makes no style: its divisions carry its
// paragraph attributes in their own heads, beside its font.
TEST_F(HtmlReaderTest, ARuleWithoutANameGivesItsDivisionsItsMarginsAndAlignment) {
  file("s.css", "body { margin: 0 }\ndiv.evid {\n\tcolor: #0000ff;\n\tmargin-left: 2cm;\n\ttext-align: center;\n}\n");
  const int styles = aeh::KindCount(doc, KindOrdinal(TOggettiHel::stileParagrafo));
  const std::string markup = read("<head><link rel=stylesheet href=s.css></head><body><div class=evid>x</div>"
                                  "<div class=evid style=\"margin-left:1cm\">y</div></body>");
  EXPECT_EQ(aeh::KindCount(doc, KindOrdinal(TOggettiHel::stileParagrafo)), styles);
  const std::string blue = "<Y c0000FF F\"Arial\" s10 y0 p0 >";
  EXPECT_EQ(markup, "<Z S0 A2 l" + std::to_string(CssLength("2cm")) + " >" + blue + "x" + "<Z S0 A2 l" +
                        std::to_string(CssLength("1cm")) + " >" + blue + "y");
  // Its paragraphs keep the rule's margin too, up to the division's end.
  file("m.css", "body { }\ndiv.box {\n\tmargin-left: 2cm;\n}\n");
  const std::string box = "<Z S0 A0 l" + std::to_string(CssLength("2cm")) + " >" + Font0;
  EXPECT_EQ(read("<head><link rel=stylesheet href=m.css></head><body><div class=box><p>p1</p>p2<br>p3</div>p4</body>"),
            "<Z S0 l" + std::to_string(CssLength("2cm")) + " >" + Font0 + box + "p1" + box + "p2" + box + "p3" + Head0 +
                "p4");
  // A division's ALIGN holds on a page with a sheet as on any other.
  const std::string centred =
      read("<head><link rel=stylesheet href=m.css></head><body><div align=center>c<p>d</p></div>e</body>");
  EXPECT_EQ(centred, "<Z S0 A2 >" + Font0 + "c<Z S0 A2 >" + Font0 + "<Z S0 A2 >" + Font0 + "d<Z S0 A2 >" + Font0 +
                         Head0 + "e");
  // A division of several classes takes the rule of the one the sheet has.
  EXPECT_EQ(read("<head><link rel=stylesheet href=s.css></head><body><div class=\" box  evid\">z</div></body>"),
            "<Z S0 A2 l" + std::to_string(CssLength("2cm")) + " >" + blue + "z");
}

// A closing division tag too many closes nothing: the text after it stays
// in its line and its font, with or without a style sheet.
TEST_F(HtmlReaderTest, AClosingDivisionTagTooManyClosesNothing) {
  file("s.css", "/* f */\n/* X */\ndiv.x {\n\tfont-size: 14pt;\n}\n");
  const std::string red = "<Y cFF0000 F\"Arial\" s10 y0 p0 >";
  for (const std::string head : {"", "<head><link rel=stylesheet href=s.css></head>"}) {
    EXPECT_EQ(read(head + "<body><p><font color=red>Rosso </div> ancora</font> nero</p></body>"),
              Head0 + red + "Rosso ancora" + Font0 + " nero" + Head0)
        << head;
    const std::string cell = read(head + "<body><table><tr><td><font color=red>a</div>b</font></td></tr></table></body>");
    EXPECT_NE(cell.find("<Z S1 A0 >" + red + "ab" + Font0 + "<T>"), std::string::npos) << head << "\n" << cell;
  }
}

// A line height as browsers read it: relative to the font's size, or a length.
TEST_F(HtmlReaderTest, ALineHeightIsReadRelativeToTheFontsSize) {
  const int oneAndAHalf = static_cast<int>(std::lround(1.5 * ConvertMeasure(umPoints, umPixel, 12)));
  const struct {
    const char* value;
    std::string head;  // the division's paragraph head
  } cases[] = {
      {"150%", "<Z S0 L" + std::to_string(oneAndAHalf) + " >"},
      {"1.5", "<Z S0 L" + std::to_string(oneAndAHalf) + " >"},
      {"1.5em", "<Z S0 L" + std::to_string(oneAndAHalf) + " >"},
      {"normal", "<Z S0 >"},
      {"18px", "<Z S0 L18 >"},
      {"0.5cm", "<Z S0 L" + std::to_string(CssLength("0.5cm")) + " >"},
  };
  for (const auto& c : cases) {
    file("s.css", QByteArray("body { }\ndiv.x {\n\tfont-size: 12pt;\n\tline-height: ") + c.value + ";\n}\n");
    const std::string markup = read("<head><link rel=stylesheet href=s.css></head><body><div class=x>t</div></body>");
    EXPECT_EQ(markup.substr(0, markup.find('>') + 1), c.head) << c.value;
  }
}

TEST_F(HtmlReaderTest, ADivisionOfAClassShowsItsFontAndHandsBackTheFontBeforeIt) {
  // The shape of an exported page: one division a paragraph, a line end
  // after each closing tag.
  file("s.css",
       "/* sheet */\n\n/* [nessuno stile] */\ndiv.s0 {\n\tfont-size:10pt;\n\tcolor:#000000;\n\t}\n"
       "a.s0 {\n\tcolor:#0000FF;\n\t}\n/* Big */\ndiv.s2 {\n\tfont-size:20pt;\n\tcolor:#FF0000;\n"
       "\tfont-weight:bold;\n\t}\na.s2 {\n\tcolor:#0000FF;\n\t}\n");
  const std::string markup = read(
      "<head><link rel=\"stylesheet\" href=\"s.css\"></head><body>\n"
      "<div class=\"s2\">Big</div>\n<div class=\"s0\">plain <b>bold</b> plain</div>\n"
      "<div class=\"s2\">Big</div>\n<p>after</p></body>");
  const std::string big = "<Z S" + std::to_string(aeh::FindParaStyle(doc, "Big")->Index()) + " >" +
                          "<Y cFF0000 F\"Arial\" s20 y1 p0 >";
  const std::string plain = "<Z S0 >" + Font0;
  const std::string bold = "<Y c000000 F\"Arial\" s10 y1 p0 >";
  const std::string divisions = big + "Big" + plain + "plain " + bold + "bold" + Font0 + " plain" + big + "Big";
  EXPECT_EQ(markup.substr(markup.find("<Z S"), divisions.size()), divisions) << markup;
  // The paragraph after the last division is in the style and the font from
  // before it.
  EXPECT_NE(markup.find(Head0 + "after", markup.find(divisions)), std::string::npos) << markup;
  // So is text after a division nested in a paragraph, and a list item after
  // one, while a division inside a division hands back the outer one's style.
  const std::string big2 = "<Z S" + std::to_string(aeh::FindParaStyle(doc, "Big")->Index()) + " ";
  const struct {
    const char* name;
    std::string html;
    std::string tail;  // how the markup ends
  } cases[] = {
      {"text after the division", "<div class=\"s2\">Big</div>after", Head0 + "after"},
      {"a heading after the division", "<div class=\"s2\">Big</div><h4>after</h4>",
       Head0 + "<Y c000000 F\"Arial\" s12 y0 p0 >after" + Font0 + Head0},
      {"a division in a division", "<div class=\"s2\"><div class=\"s0\">plain</div>more</div>",
       big2 + "A0 ><Y cFF0000 F\"Arial\" s20 y1 p0 >more"},
  };
  for (const auto& c : cases) {
    const std::string got = read("<head><link rel=\"stylesheet\" href=\"s.css\"></head><body>" + c.html + "</body>");
    ASSERT_GE(got.size(), c.tail.size()) << c.name << "\n" << got;
    EXPECT_EQ(got.substr(got.size() - c.tail.size()), c.tail) << c.name << "\n" << got;
  }
}

TEST_F(HtmlReaderTest, ListItemsOfAPageWithAnotherSitesStyleSheetKeepTheirBullets) {
  // A documentation theme's sheet: a rule or two for divisions of a class
  // among many others.
  file("theme.css", "body { margin: 0 }\ndiv.body h3 {\n\tmargin-left: -5px;\n}\ndiv.highlight pre {\n"
                    "\tfont-size: 90%;\n}\n");
  const std::string head = "<head><link rel=\"stylesheet\" href=\"theme.css\"></head><body>";
  const std::string item = "<Z S0 A0 N10 I-38 l48 >" + Font0;
  const std::string markup = read(head + "<ul><li>uno</li><li><p>due</p></li></ul><p>dopo</p></body>");
  EXPECT_NE(markup.find(item + "uno" + item + "due"), std::string::npos) << markup;

  // A page this program exported numbers its items through its divisions:
  // the item adds no head of its own.
  file("s.css", "/* sheet */\n\n/* [nessuno stile] */\ndiv.s0 {\n\tfont-size:10pt;\n\t}\n");
  const std::string exported = read(
      "<head>\n<!-- pagOxel=\"3;guida.aeh\" -->\n<link rel=\"stylesheet\" href=\"s.css\"></head><body>\n"
      "<div class=\"s0\" style=\"list-style-type:disc;\">\n<li>uno</div>\n</body>");
  EXPECT_EQ(count(exported, "N10"), 1) << exported;
  EXPECT_EQ(exported.find("I-38"), std::string::npos) << exported;
}

TEST_F(HtmlReaderTest, ALineEndBetweenTwoBlocksIsNoParagraph) {
  picture("p.jpg");
  const struct {
    const char* name;
    std::string html;
    std::string tail;  // how the markup ends
  } cases[] = {
      {"two divisions", "<div>a</div>\n<div>b</div>", Head0 + "a" + Head0 + "b"},
      {"nested divisions", "<div><div>a</div>\n</div>\n<div>b</div>", Head0 + "a" + Head0 + "b"},
      {"a heading after a division", "<div>a</div>\n<h2>b</h2>",
       Head0 + "a" + Head0 + "<Y c000000 F\"Arial\" s19 y0 p0 >b" + Font0 + Head0},
      {"a paragraph after a table", "<table><tr><td>x</td></tr></table>\n<p>b</p>", "x<T>" + Head0 + "b" + Head0},
      // One empty line, as without the line end: the line end is no blank
      // line of its own.
      {"paragraphs keep the empty line between them", "<p>a</p>\n<p>b</p>", Head0 + "a" + Head0 + Head0 + "b" + Head0},
      {"paragraphs without a line end between them", "<p>a</p><p>b</p>", Head0 + "a" + Head0 + Head0 + "b" + Head0},
      {"a line end after a heading begins no text", "<h2>a</h2>\nb", Head0 + "b"},
      {"text after a division keeps its blank", "<div>a</div>\nb", Head0 + "a" + Head0 + " b"},
  };
  for (const auto& c : cases) {
    const std::string markup = read(c.html);
    ASSERT_GE(markup.size(), c.tail.size()) << c.name << "\n" << markup;
    EXPECT_EQ(markup.substr(markup.size() - c.tail.size()), c.tail) << c.name << "\n" << markup;
  }
  // A picture after a division stands in the paragraph the line end began.
  const std::string markup = read("<div>a</div>\n<img src=\"p.jpg\">");
  EXPECT_EQ(markup.substr(0, markup.find("<$")), Head0 + "a" + Head0 + " ") << markup;
}

// Divisions inside divisions, as most sites nest them, show no empty line
// of their own: a block that begins at once inside a division begins its
// paragraph where the division's would have stood.
TEST_F(HtmlReaderTest, ADivisionWithABlockAtOnceInsideShowsNoEmptyLine) {
  const std::string Bold = "<Y c000000 F\"Arial\" s10 y1 p0 >";
  const std::string Heading = "<Y c000000 F\"Arial\" s27 y0 p0 >";
  const struct {
    const char* name;
    std::string html;
    std::string markup;
  } cases[] = {
      {"nested divisions", "<div><div>a</div></div>", Head0 + "a"},
      {"a site's frame", "<div id=\"page\">\n <div id=\"header\">\n  <h1>T</h1>\n </div></div>",
       Head0 + Heading + "T" + Font0 + Head0},
      {"a font change between", "<div><b><div>a</div></b></div>", "<Z S0 A0 >" + Bold + "a" + Font0},
      {"an empty division", "<div>a</div><div></div><div>b</div>", Head0 + "a" + Head0 + "b"},
      {"a list keeps its one empty line", "<div><ul><li>a</ul></div>",
       Head0 + "<Z S0 A0 N10 I-38 l48 >" + Font0 + "a"},
      {"a table", "<div><table><tr><td>x</td></tr></table></div>", ""},
      {"text keeps its division", "<div>a<div>b</div></div>", Head0 + "a" + Head0 + "b"},
      {"a paragraph keeps its empty line", "<div><p>a</p></div>", Head0 + Head0 + "a" + Head0},
  };
  for (const auto& c : cases) {
    const std::string markup = read(c.html);
    if (c.markup.empty()) {
      EXPECT_EQ(markup.find(Head0 + Head0), std::string::npos) << c.name << "\n" << markup;
      EXPECT_EQ(markup.rfind(Head0 + "<$", 0), 0u) << c.name << "\n" << markup;
    } else {
      EXPECT_EQ(markup, c.markup) << c.name;
    }
  }
}

// A list after a paragraph or a heading stands one empty line below it, as
// after text: the empty paragraph the end tag began is that line.
TEST_F(HtmlReaderTest, AListAfterAParagraphOrHeadingHasOneEmptyLineBeforeIt) {
  const std::string Item = "<Z S0 A0 N10 I-38 l48 >" + Font0;
  const std::string Heading = "<Y c000000 F\"Arial\" s19 y0 p0 >";
  const struct {
    const char* name;
    std::string html;
    std::string markup;
  } cases[] = {
      {"after a paragraph", "<p>a</p>\n<ul>\n<li>b</li>\n</ul>", Head0 + "a" + Head0 + Item + "b "},
      {"after a heading", "<h2>a</h2><ul><li>b</ul>", Head0 + Heading + "a" + Font0 + Head0 + Item + "b"},
      {"after text", "a<ul><li>b</ul>", "a" + Head0 + Item + "b"},
      {"after a picture", "<p><img src=\"p.jpg\"></p><ul><li>b</ul>", ""},
  };
  picture("p.jpg");
  for (const auto& c : cases) {
    const std::string markup = read(c.html);
    if (c.markup.empty()) {
      EXPECT_NE(markup.find(Head0 + Item + "b"), std::string::npos) << c.name << "\n" << markup;
    } else {
      EXPECT_EQ(markup, c.markup) << c.name;
    }
  }
}

// --- bounds ---------------------------------------------------------------------------------

TEST_F(HtmlReaderTest, RoundTripTableDeclarationIsBounded) {
  const std::string markup = read("<!OXEL><!qz_t R=99999999 C=99999999 W0=5><table></table>");
  TAEHoggetto* table = objectOf(markup);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Record().u8(rec::table::Rows), MaxTableRows);
  EXPECT_EQ(table->Record().u8(rec::table::Columns), MaxTableColumns);
  EXPECT_EQ(count(markup, "<patchm>"), MaxTableRows * MaxTableColumns);

  // More declared cells than a page of its size may ask for: the reading
  // stops with a message, having written no more.
  std::string many = "<!OXEL>";
  for (int i = 0; i < 10; ++i) many += "<!qz_t R=255 C=50><table></table>";
  const HtmlReadResult r = readText(many);
  EXPECT_FALSE(r.Completed);
  EXPECT_FALSE(r.Error.isEmpty());
  EXPECT_LE(count(r.Markup, "<T>"), 16384 + 2 * static_cast<int>(many.size()));
}

} // namespace
