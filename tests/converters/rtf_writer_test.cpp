// The RTF writer: the clipboard document of a copy (checked against a golden
// file), escaping, paragraph and character formats, lists, tables with their
// borders and column widths, links, notes, pictures as metafiles, and the
// exports of pages with their headers.

#include "converter_fixtures.h"
#include "converters/metafile_writer.h"
#include "converters/rtf_escape.h"
#include "converters/rtf_writer.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "editor/table_layout.h"
#include "foundation/program_role.h"
#include "test_support.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string_view>

namespace {

using namespace convfx;

QByteArray golden(const char* name) {
  return fileBytes(QStringLiteral(QUILLORY_SOURCE_DIR "/tests/fixtures/converters/") + QLatin1String(name));
}

// GoogleTest builds a new fixture for every test, so document, converter, answers and folder do
// not carry over from one test to another. Inside a test they do: a setting such as FPaperWidth or
// FWinHelp stays in force for later calls of copy and body.
class RtfWriterTest : public ::testing::Test {
 protected:
  // Runs after the members below have been built, so the converter can be pointed at the document
  // and at the canned answers. The fixed clock makes the time in the information group
  // predictable.
  RtfWriterTest() {
    plainStyleZero(doc, "Arial");
    conv.LinkedAEHset = &doc;
    conv.Questions = &port;
    conv.Now = [] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8)); };
  }

  // What ExportStream makes of the markup, without its closing 0 byte.
  std::string copy(const std::string& markup) {
    // The markup goes in with a closing 0 byte and the RTF comes out with one. The trailing byte
    // is checked, then cut off, so that the tests compare text alone.
    QByteArray source = bytes(markup) + QByteArray(1, '\0');
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    QByteArray result;
    QBuffer out(&result);
    out.open(QIODevice::WriteOnly);
    conv.ExportStream(in, out);
    EXPECT_TRUE(result.endsWith('\0'));
    result.chop(1);
    return result.toStdString();
  }

  // The body of a copy: what follows the header's paper words.
  std::string body(const std::string& markup) {
    const std::string rtf = copy(markup);
    const std::size_t at = rtf.find("\\margr1417 ");
    // The words searched for are 11 characters long. The slice starts after them and is one
    // character shorter than the rest, which drops the brace that closes the document: with 100
    // characters and the words at 60 it takes 28 from 71, leaving out the one at 99. Without the
    // words the whole RTF is returned.
    return at == std::string::npos ? rtf : rtf.substr(at + 11, rtf.size() - at - 12);
  }

  // Declared first: doc is a reference into it and the converter points at that document, so it
  // must be built before them and destroyed after them.
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHtortf conv;
  CannedAnswers port;
  QTemporaryDir root;
};

TEST_F(RtfWriterTest, OneCopiedParagraphIsTheGoldenClipboardDocument) {
  const std::string rtf = copy("<Z S0 >Hello, world");
  EXPECT_EQ(QByteArray::fromStdString(rtf), golden("clipboard_paragraph.rtf")) << rtf;
  EXPECT_EQ(rtf.find("\\info"), std::string::npos);
  EXPECT_EQ(conv.FFonts.size(), 0u);  // emptied after the copy
  // Markup without a paragraph tag gives an empty body.
  EXPECT_EQ(body("no tag"), "");
}

TEST_F(RtfWriterTest, CharactersAreEscaped) {
  const struct {
    const char* text;
    const char* rtf;
  } rows[] = {
      {"{", "\\{"}, {"}", "\\}"}, {"\\", "\\\\"}, {"~", "\\'7e"}, {"\xE9", "\\'e9"}, {"\t", "\\'09"},
      {"&#38;", "&"}, {"&lt;b&gt;", "<b>"},
  };
  // The leading space ends the last control word and the paragraph mark follows at once, so
  // nothing else can have been written for the character. Entities are decoded before escaping:
  // the one for 38 gives a bare ampersand.
  for (const auto& row : rows) {
    const std::string out = body(std::string("<Z S0 >") + row.text);
    EXPECT_NE(out.find(std::string(" ") + row.rtf + "\\par "), std::string::npos) << row.text << ": " << out;
  }
  EXPECT_EQ(RtfEscape("a\rb\x01{"), "a\\par \r\nb\\{");
  // A semicolon ends an entry in RTF tables such as the font table, so one inside a name is turned
  // into a comma.
  EXPECT_EQ(RtfEscapeKeyword("a;b"), "a,b");
  // Field text is escaped twice, for the field and for RTF. A quote needs one backslash in the
  // field, which RTF writes as two; a backslash needs two in the field and so becomes four.
  EXPECT_EQ(RtfFieldText("say \"hi\" c:\\x"), "say \\\\\"hi\\\\\" c:\\\\\\\\x");
}

TEST_F(RtfWriterTest, TheInformationGroupIsEscapedAndNamesNoLoginUnlessAsked) {
  aeh::Header(doc).setStr(hdr::Title, 79, "A {brace} \\ title");
  aeh::Header(doc).setStr(hdr::Authors, 79, "Ren\xE9");
  const int page = addPage(doc, "<Z S0 >x")->Index();
  conv.ExportFileName = root.filePath(QStringLiteral("out.rtf"));
  ASSERT_TRUE(conv.ExportPages({page}));
  const QByteArray rtf = fileBytes(conv.ExportFileName);
  EXPECT_TRUE(rtf.contains("{\\info{\\title A \\{brace\\} \\\\ title}{\\author Ren\\'e9}")) << rtf.toStdString();
  EXPECT_TRUE(rtf.contains("{\\revtim\\yr2024\\mo5\\dy6\\hr7\\min8}}\\widowctrl"));
  EXPECT_FALSE(rtf.contains("\\operator"));
  conv.WriteOperator = true;
  ASSERT_TRUE(conv.ExportPages({page}));
  // The name that follows depends on who runs the test, so only the start of the group is
  // compared.
  EXPECT_TRUE(fileBytes(conv.ExportFileName).contains("{\\operator "));
}

TEST_F(RtfWriterTest, FormatsOfParagraphsAndRuns) {
  // Indents in the markup are pixels of 15 twips, so I-5 gives \fi-75 and l10 gives \li150; font
  // sizes double because RTF counts half points, s14 giving \fs28. Style 0 is written as \s1, one
  // higher than its index.
  const std::string out = body("<Z S0 A2 I-5 l10 >plain<Y y1 >bold<Y c0000ff y4 >blue<Y F\"Courier New\" s14 p2 >up");
  EXPECT_NE(out.find("\\pard\\plain \\s1\\f0\\fs20\\cf1\\i0\\b0\\ul0\\strike0\\up0\\qc"), std::string::npos) << out;
  EXPECT_NE(out.find("\\fi-75\\li150\\ri0\\sb0\\sa0 plain"), std::string::npos) << out;
  EXPECT_NE(out.find("plain\\b bold"), std::string::npos) << out;
  // A change replaces the whole set of attributes: y4 underlines, and the bold of y1 is switched
  // off with \b0. The last run likewise drops the blue and the underline that it does not name.
  EXPECT_NE(out.find("bold\\cf2\\b0\\ul blue"), std::string::npos) << out;
  EXPECT_NE(out.find("blue\\f1\\fs28\\cf1\\ul0\\up6 up"), std::string::npos) << out;
  const std::string rtf = copy("<Z S0 >x<Y c0000ff >y");
  // Colours in the tags are red, green, blue from left to right. The table begins with an empty
  // entry 0, so black is 1 and the blue added by the run is 2.
  EXPECT_NE(rtf.find("{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}"), std::string::npos) << rtf;
}

// A value a font change leaves out is the style's, not the head's, unless
// the change follows another with no character between them: a paragraph
// begun after large red text (its head keeps that font) with its text typed
// in the style's size comes out in that size, as the editor shows it.
TEST_F(RtfWriterTest, AFontChangeTakesWhatItLeavesOutFromTheStyle) {
  // In the first row the head's 18 points are given up for the style's 10, \fs20, and purple is
  // colour 3 after black and red. In the third and fifth rows two changes meet with no character
  // between them, so the second keeps what the first set: 18 points with italics, in either order.
  // The fourth has a letter between them and falls back to \fs20.
  const struct {
    const char* markup;
    const char* rtf;
  } rows[] = {
      {"<Z S0 cFF0000 s18 N10 ><Y c800080 >item", "\\fs20\\cf3 item"},
      {"<Z S0 s18 y1 >bold<Y >plain", "bold\\fs20\\b0 plain"},
      {"<Z S0 >a<Y s18 ><Y y2 >b", "a\\fs36 \\i b"},
      {"<Z S0 >a<Y s18 >b<Y y2 >c", "b\\fs20\\i c"},
      {"<Z S0 >a<Y y2 ><Y s18 >b", "a\\i \\fs36 b"},
  };
  for (const auto& row : rows) {
    const std::string out = body(row.markup);
    EXPECT_NE(out.find(row.rtf), std::string::npos) << row.markup << ": " << out;
  }
}

TEST_F(RtfWriterTest, NumberedListsCountAndRestart) {
  const std::string out = body("<Z S0 N6 I-20 >a<Z S0 N6 I-20 >b<Z S0 N6 I-20 >c<Z S0 >d<Z S0 N6 >e");
  for (const char* item : {"{\\pntext 1.\\tab}", "{\\pntext 2.\\tab}", "{\\pntext 3.\\tab}"})
    EXPECT_NE(out.find(item), std::string::npos) << item << " in " << out;
  EXPECT_NE(out.find("\\pnindent300{\\pntxta .}}"), std::string::npos) << out;
  // The search for the second 1. starts at the plain paragraph, because the first item would
  // satisfy it otherwise.
  const std::size_t d = out.find(" d\\par");
  ASSERT_NE(d, std::string::npos);
  EXPECT_NE(out.find("{\\pntext 1.\\tab}", d), std::string::npos) << "the count restarts after a plain paragraph";
  // Bullets need the Symbol font, which joins the font table as number 1 after the style's Arial;
  // b7 is the bullet in that font.
  const std::string bullets = copy("<Z S0 N10 >a");
  EXPECT_NE(bullets.find("{\\f1\\fprq2 Symbol;}"), std::string::npos) << bullets;
  EXPECT_NE(bullets.find("{\\pntext\\f1\\'b7\\tab}"), std::string::npos) << bullets;
}

// Each count from 1 is a list of its own in the list table, bullets share
// one: a word processor counts on through every paragraph numbered only the
// older way. The help compiler gets the older words alone.
TEST_F(RtfWriterTest, ListsThatCountAgainFromOneAreListsOfTheirOwn) {
  // Items a and b count on in list 1, the bullets c and f share list 2, and e counts from 1 again
  // after d, which needs list 3. The plain paragraph d names no list, hence five words for six
  // paragraphs.
  const std::string rtf = copy("<Z S0 N6 >a<Z S0 N6 >b<Z S0 N10 >c<Z S0 >d<Z S0 N6 >e<Z S0 N10 >f");
  const std::string lists =
      "{\\*\\listtable"
      "{\\list\\listtemplateid1\\listsimple{\\listlevel\\levelnfc0\\levelstartat1\\levelfollow0"
      "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}\\listid1}"
      "{\\list\\listtemplateid2\\listsimple{\\listlevel\\levelnfc23\\levelstartat1\\levelfollow0"
      "{\\leveltext\\'01\\'b7;}{\\levelnumbers;}\\f1}\\listid2}"
      "{\\list\\listtemplateid3\\listsimple{\\listlevel\\levelnfc0\\levelstartat1\\levelfollow0"
      "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}\\listid3}}"
      "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
      "{\\listoverride\\listid2\\listoverridecount0\\ls2}{\\listoverride\\listid3\\listoverridecount0\\ls3}}"
      "{\\stylesheet";
  EXPECT_NE(rtf.find(lists), std::string::npos) << rtf;
  std::string words;
  // The search starts at the margin words to pass over the \ls words of the override table. Four
  // characters hold the word with a one-digit number, enough for three lists.
  for (std::size_t at = rtf.find("\\ls", rtf.find("\\margr")); at != std::string::npos; at = rtf.find("\\ls", at + 1))
    words += rtf.substr(at, 4) + " ";
  EXPECT_EQ(words, "\\ls1 \\ls1 \\ls2 \\ls3 \\ls2 ") << rtf;

  conv.FWinHelp = true;
  const std::string help = copy("<Z S0 N6 >a<Z S0 N10 >b");
  EXPECT_EQ(help.find("\\ls"), std::string::npos) << help;
  EXPECT_NE(help.find("{\\pntext 1.\\tab}"), std::string::npos) << help;
}

// The numbering of a list style goes with its paragraphs, never into the
// style sheet: a word processor makes one list of every numbered entry there
// and shows the items of the first style only.
TEST_F(RtfWriterTest, ListStylesNumberTheirParagraphsNotTheStyleSheet) {
  // Styles 1 and 2 bulleted, 3 numbered.
  while (aeh::KindCount(doc, KindOrdinal(TOggettiHel::stileParagrafo)) < 4) addObject(doc, TOggettiHel::stileParagrafo);
  for (const auto& [index, numbering] : {std::pair{1, 10}, {2, 10}, {3, 6}}) {
    aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::stileParagrafo), index)
        ->Record()
        .setU8(rec::style::Numbering, static_cast<std::uint8_t>(numbering));
  }
  const std::string rtf = copy("<Z S1 >a<Z S2 >b<Z S2 >c<Z S3 >d");
  const std::size_t sheet = rtf.find("{\\stylesheet");
  const std::size_t bodyAt = rtf.find("\\margr1417 ");
  ASSERT_NE(sheet, std::string::npos);
  ASSERT_NE(bodyAt, std::string::npos);
  const std::string styles = rtf.substr(sheet, bodyAt - sheet);
  EXPECT_EQ(styles.find("\\pn"), std::string::npos) << styles;
  // Style 2 is \s3 in the sheet. Finding it shows that the list styles are there and that only
  // their numbering is left out.
  EXPECT_NE(styles.find("{\\s3 "), std::string::npos) << styles;
  const std::string text = rtf.substr(bodyAt);
  std::size_t paragraphs = 0;
  // Cuts the body at each \pard and looks for numbering in every piece. For the last one next is
  // npos, and the length npos - at reaches past the end, which substr limits to the rest of the
  // text. The count afterwards keeps the loop from passing on an empty body.
  for (std::size_t at = text.find("\\pard"); at != std::string::npos; ++paragraphs) {
    const std::size_t next = text.find("\\pard", at + 1);
    EXPECT_NE(text.substr(at, next - at).find("{\\*\\pn"), std::string::npos) << paragraphs << " in " << text;
    at = next;
  }
  EXPECT_EQ(paragraphs, 4u) << text;
  EXPECT_NE(text.find("\\pnlvlblt\\pnf"), std::string::npos) << text;
  EXPECT_NE(text.find("{\\pntext 1.\\tab}"), std::string::npos) << text;
}

// A table is as wide as in the editor, and its columns share its width:
// relative ("*") columns beside fixed ones what those leave of it, percent
// columns beside fixed or relative ones all that those leave (a "*" column
// there keeping its measured width), percent columns alone all of it in
// proportion to their values, whatever they add up to, so that none runs
// past the table or is left so narrow that its text disappears in a word
// processor, nor the table narrower than in the editor. The line is 9,071
// twips here; one pixel is 15 twips.
TEST_F(RtfWriterTest, ColumnsShareTheTablesWidth) {
  TAEHoggetto* table = addTable(doc, 1, 3);
  // The edges are running sums, each the right end of a column in twips. In the first case 100
  // pixels are 1500, the two relative columns share the other 7571, and 3785, 3785 + 1500 and the
  // full 9071 follow. In the third the 40 pixels take 600 and the fixed column 1500, so the
  // percent column gets 6971. The narrow relative columns of the fourth start at 450 twips, 30
  // pixels, leaving 8171 to the one between.
  const struct {
    const char* name;
    int percent;     // of the line; 0: a width in pixels
    int pixelWidth;
    std::vector<TableColumn> columns;
    const char* edges;
  } cases[] = {
      {"two relative columns around 100 pixels", 100, 0,
       {{ColumnKind::Star, 1}, {ColumnKind::Pixels, 100}, {ColumnKind::Star, 1}},
       "\\cellx3785\\cellx5285\\cellx9071 "},
      {"three relative columns, the remainder to the last", 100, 0,
       {{ColumnKind::Star, 1}, {ColumnKind::Star, 1}, {ColumnKind::Star, 1}},
       "\\cellx3023\\cellx6046\\cellx9071 "},
      {"a half beside 100 pixels and a relative column of 40 pixels takes all they leave", 100, 0,
       {{ColumnKind::Percent, 50}, {ColumnKind::Pixels, 100}, {ColumnKind::Star, 40}},
       "\\cellx6971\\cellx8471\\cellx9071 "},
      {"a whole between two narrow relative columns, each as wide as the editor starts it", 100, 0,
       {{ColumnKind::Star, 1}, {ColumnKind::Percent, 100}, {ColumnKind::Star, 1}},
       "\\cellx450\\cellx8621\\cellx9071 "},
      {"a relative column never laid out beside percent and fixed columns", 100, 0,
       {{ColumnKind::Pixels, 120}, {ColumnKind::Percent, 60}, {ColumnKind::Star, 0}},
       "\\cellx1800\\cellx8621\\cellx9071 "},
      {"percent columns adding up to 180 share the line in proportion", 100, 0,
       {{ColumnKind::Percent, 60}, {ColumnKind::Percent, 60}, {ColumnKind::Percent, 60}},
       "\\cellx2993\\cellx5986\\cellx9070 "},
      {"percent columns adding up to 60 fill the line, each a third", 100, 0,
       {{ColumnKind::Percent, 20}, {ColumnKind::Percent, 20}, {ColumnKind::Percent, 20}},
       "\\cellx3023\\cellx6047\\cellx9070 "},
      {"percent columns adding up to 50 of a table of 300 pixels", 0, 300,
       {{ColumnKind::Percent, 30}, {ColumnKind::Percent, 10}, {ColumnKind::Percent, 10}},
       "\\cellx2700\\cellx3600\\cellx4500 "},
      {"halves of a table half the line wide", 50, 0,
       {{ColumnKind::Percent, 50}, {ColumnKind::Percent, 25}, {ColumnKind::Percent, 25}},
       "\\cellx2267\\cellx3401\\cellx4534 "},
      {"a table of 300 pixels", 0, 300,
       {{ColumnKind::Percent, 50}, {ColumnKind::Percent, 25}, {ColumnKind::Percent, 25}},
       "\\cellx2250\\cellx3375\\cellx4500 "},
      {"percent and fixed columns of a table of 300 pixels", 0, 300,
       {{ColumnKind::Percent, 25}, {ColumnKind::Pixels, 100}, {ColumnKind::Percent, 25}},
       "\\cellx1500\\cellx3000\\cellx4500 "},
      {"relative and fixed columns of a table half the line wide", 50, 0,
       {{ColumnKind::Star, 1}, {ColumnKind::Pixels, 100}, {ColumnKind::Star, 1}},
       "\\cellx1517\\cellx3017\\cellx4535 "},
  };
  // One table object serves all cases, so the flag, the percentage and the pixel width are all
  // written each time; a value from the case before would give another table width.
  for (const auto& c : cases) {
    table->Record().setU8(tablerec::PercentFlag, c.percent > 0 ? 1 : 0);
    table->Record().setU8(tablerec::Percent, static_cast<std::uint8_t>(c.percent));
    table->Record().setI16(tablerec::PixelWidth, static_cast<std::int16_t>(c.pixelWidth));
    WriteTableColumns(table->Record(), c.columns);
    const std::string out = body(tableMarkup(*table, {"uno", "due", "tre"}));
    EXPECT_NE(out.find(c.edges), std::string::npos) << c.name << ": " << out;
  }
}

TEST_F(RtfWriterTest, TablesWriteRowsCellsBordersAndColumnWidths) {
  TAEHoggetto* table = addTable(doc, 2, 2);
  table->Record().setU8(tablerec::BorderWidth, 4);  // 60 twips
  table->Record().setU8(tablerec::CellMargin, 2);   // 30 twips
  // The fixed column takes 1500 of the 9071 twips, so the percent column ends at 7571.
  WriteTableColumns(table->Record(), {{ColumnKind::Percent, 50}, {ColumnKind::Pixels, 100}});
  const std::string out = body("<Z S0 >x" + tableMarkup(*table, {"a", "b", "c", "d"}) + "<Z S0 >after");
  EXPECT_NE(out.find("\\trowd\\trleft0\\trgaph30\\trbrdrt\\brdrs\\brdrw60\\trbrdrl"), std::string::npos) << out;
  EXPECT_NE(out.find("\\clbrdrr\\brdrs\\brdrw60\\cellx7571\\clbrdrb"), std::string::npos) << out;
  EXPECT_NE(out.find("\\cellx9071 "), std::string::npos) << out;
  EXPECT_NE(out.find("\\pard\\intbl\\s1"), std::string::npos) << out;
  EXPECT_NE(out.find("a\\cell "), std::string::npos);
  EXPECT_NE(out.find("b\\cell \\row \\trowd"), std::string::npos) << out;
  EXPECT_NE(out.find("d\\cell \\row \\pard\\plain \\s1"), std::string::npos) << out;
  EXPECT_EQ(out.find("\\par \r\n\\par "), std::string::npos) << "no empty paragraph around the table";

  // Seven pixels are 105 twips, written as a double-thickness border of half that, 52. Fourteen
  // are 210, and the half, 105, is held to 75.
  for (const auto& [pixels, words] : {std::pair{7, "\\brdrth\\brdrw52"}, std::pair{14, "\\brdrth\\brdrw75"}}) {
    table->Record().setU8(tablerec::BorderWidth, static_cast<std::uint8_t>(pixels));
    EXPECT_NE(body(tableMarkup(*table, {"a"})).find(words), std::string::npos) << pixels;
  }

  // A cell's colour is its background (a word processor draws a shading
  // pattern without a background colour in black); a cell without a colour
  // has none.
  table->Record().setU8(tablerec::BorderWidth, 0);
  table->SetContent(CellBackgroundBlock({0xFFC0A0, NoBackground, 0x00FF00, 0xFFC0A0}));
  const std::string coloured = body(tableMarkup(*table, {"a", "b", "c", "d"}));
  const std::string blue = std::to_string(conv.ColorNumber(0xFFC0A0));
  const std::string green = std::to_string(conv.ColorNumber(0x00FF00));
  // The second cell has no colour and goes straight from one edge to the next. With a border of 0
  // the row definition has no border words either.
  EXPECT_NE(coloured.find("\\trgaph30 \\clcbpat" + blue + "\\cellx7571\\cellx9071 "), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("\\row \\trowd\\trleft0\\trgaph30 \\clcbpat" + green + "\\cellx7571\\clcbpat" + blue +
                          "\\cellx9071 "),
            std::string::npos)
      << coloured;
  EXPECT_EQ(coloured.find("\\clcfpat"), std::string::npos) << coloured;
  EXPECT_EQ(coloured.find("\\clshdng"), std::string::npos) << coloured;

  TAEHoggetto* thirds = addTable(doc, 1, 3);
  WriteTableColumns(thirds->Record(), {{ColumnKind::Percent, 33}, {ColumnKind::Percent, 33}, {ColumnKind::Percent, 33}});
  // Three columns of 33% share the whole line, the remainders of the
  // division carried along the row.
  conv.FPaperWidth = 1000 + 2 * 1417;
  // The line is the paper less two margins of 1417. At 1000 twips the columns are 333 each; at
  // 1001 the remainder makes the second one 334 and its edge 667.
  EXPECT_NE(body(tableMarkup(*thirds, {"a", "b", "c"})).find("\\cellx333\\cellx666\\cellx999 "), std::string::npos);
  conv.FPaperWidth = 1001 + 2 * 1417;
  EXPECT_NE(body(tableMarkup(*thirds, {"a", "b", "c"})).find("\\cellx333\\cellx667\\cellx1000 "), std::string::npos);
}

// A table stands where its paragraph's alignment puts it, on every row: in
// the middle of the line when centred, at its right when right-aligned.
TEST_F(RtfWriterTest, TablesStandWhereTheirParagraphAlignsThem) {
  TAEHoggetto* table = addTable(doc, 2, 1);
  const struct {
    const char* head;
    const char* row;  // the row definition's start on each row
  } cases[] = {
      {"<Z S0 >", "\\trowd\\trleft0"},
      {"<Z S0 A2 >", "\\trowd\\trqc\\trleft0"},
      {"<Z S0 A1 >", "\\trowd\\trqr\\trleft0"},
      {"<Z S0 A3 >", "\\trowd\\trleft0"},
  };
  for (const auto& c : cases) {
    // The cells' own paragraphs carry no alignment, so whatever the rows show comes from the
    // paragraph that holds the table.
    const std::string out = body(c.head + marker(table->GetRef()) + "<Z S0 >a<T><Z S0 >b<T><Z S0 >after");
    std::size_t rows = 0;
    for (std::size_t at = out.find("\\trowd"); at != std::string::npos; at = out.find("\\trowd", at + 1)) {
      ++rows;
      // Compared from the start of the row definition: for a table without alignment, \trleft0
      // directly after \trowd also proves that no \trq word stands between them.
      EXPECT_EQ(out.compare(at, std::string_view(c.row).size(), c.row), 0) << c.head << ": " << out;
    }
    EXPECT_EQ(rows, 2u) << c.head << ": " << out;
  }
}

TEST_F(RtfWriterTest, AddressLinksAreFieldsWithTheirAddressEscaped) {
  auto link = aeh::NewLinkObject(doc, "http://example.com/a\"b{c}");
  TAEHoggetto* registered = TAEHoggetto::RegisterInSet(std::move(link));
  // The second link is left open at the end of the page; the writer has to close its field by
  // itself, which the brace count below checks.
  const int page = addPage(doc, "<Z S0 >go " + marker(registered->GetRef()) + "there<%> back " +
                                     marker(registered->GetRef()) + "open at the end")->Index();
  conv.ExportFileName = root.filePath(QStringLiteral("links.rtf"));
  ASSERT_TRUE(conv.ExportPage(nullptr, nullptr, page));
  const QByteArray rtf = fileBytes(conv.ExportFileName);
  EXPECT_TRUE(rtf.contains("go {\\field{\\*\\fldinst { HYPERLINK \"http://example.com/a\\\\\"b\\{c\\}\"}}{\\fldrslt there}}"))
      << rtf.toStdString();
  // Escaped braces are counted here as well, so they are taken out again on both sides: real
  // opening braces must equal real closing ones.
  EXPECT_EQ(rtf.count('{'), rtf.count('}') + rtf.count("\\{") - rtf.count("\\}"));
  // The clipboard leaves the link words out.
  EXPECT_EQ(copy("<Z S0 >" + marker(registered->GetRef()) + "x<%>").find("HYPERLINK"), std::string::npos);
}

TEST_F(RtfWriterTest, LinksToPagesAndFilesAreFieldsToo) {
  TAEHoggetto* target = addPage(doc, "<Z S0 >arrivo");
  TAEHoggetto* file = addObject(doc, TOggettiHel::genLink);
  file->SetFileName("Listino Prezzi.txt");
  file->SetContent(QByteArray("prezzi\n"));
  // Made with 1 the special link leads to its target page; made with 2 it closes a window and
  // gives no field.
  TAEHoggetto* special = addObject(doc, TOggettiHel::speclink, 1);
  special->Record().setI32(rec::speclink::Target, target->GetRef());
  TAEHoggetto* close = addObject(doc, TOggettiHel::speclink, 2);
  const int page = addPage(doc, "<Z S0 >" + marker(target->GetRef()) + "pagina<%> " + marker(file->GetRef()) +
                                    "file<%> " + marker(special->GetRef()) + "speciale<%> " +
                                    marker(close->GetRef()) + "chiudi<%>")
                       ->Index();
  conv.ExportFileName = root.filePath(QStringLiteral("links.rtf"));
  ASSERT_TRUE(conv.ExportPages({page, target->Index()}));
  const QByteArray rtf = fileBytes(conv.ExportFileName);
  // The switch's backslash is escaped in the RTF text ("\\l" would be a control word).
  const QByteArray toPage = "{\\field{\\*\\fldinst { HYPERLINK \\\\l \"pagina" + QByteArray::number(target->Index()) + "\"}}";
  EXPECT_TRUE(rtf.contains(toPage + "{\\fldrslt pagina}}")) << rtf.toStdString();
  EXPECT_TRUE(rtf.contains(toPage + "{\\fldrslt speciale}}")) << rtf.toStdString();
  EXPECT_TRUE(rtf.contains("{\\field{\\*\\fldinst { HYPERLINK \"Listino Prezzi.txt\"}}{\\fldrslt file}}"));
  EXPECT_EQ(rtf.count("HYPERLINK"), 3) << "closing a window leads nowhere a word processor goes";
  EXPECT_TRUE(rtf.contains("{\\*\\bkmkstart pagina" + QByteArray::number(target->Index()) + "}"));

  // With a file for each page no other page is in the document: a link to a
  // page leads to that page's file; one document of pages uses bookmarks again.
  conv.ExportFileName = root.filePath(QStringLiteral("own.rtf"));
  ASSERT_TRUE(conv.ExportPage(nullptr, nullptr, page));
  const QByteArray own = fileBytes(conv.ExportFileName);
  const QByteArray toFile =
      "{\\field{\\*\\fldinst { HYPERLINK \"" + QByteArray::fromStdString(conv.PageFileName(target)) + "\"}}";
  EXPECT_TRUE(own.contains(toFile + "{\\fldrslt pagina}}")) << own.toStdString();
  EXPECT_TRUE(own.contains(toFile + "{\\fldrslt speciale}}")) << own.toStdString();
  EXPECT_FALSE(own.contains("HYPERLINK \\\\l")) << own.toStdString();
  conv.ExportFileName = root.filePath(QStringLiteral("again.rtf"));
  // The same converter goes back to one document of pages, so nothing of the links to page files
  // may be left from the call before.
  ASSERT_TRUE(conv.ExportPages({page, target->Index()}));
  EXPECT_TRUE(fileBytes(conv.ExportFileName).contains(toPage + "{\\fldrslt pagina}}"));

  // A page left out of the one document has no bookmark there: its links
  // are plain text, not links that lead nowhere.
  conv.ExportFileName = root.filePath(QStringLiteral("alone.rtf"));
  ASSERT_TRUE(conv.ExportPages({page}));
  const QByteArray alone = fileBytes(conv.ExportFileName);
  EXPECT_FALSE(alone.contains("HYPERLINK \\\\l")) << alone.toStdString();
  EXPECT_TRUE(alone.contains("pagina")) << alone.toStdString();
  EXPECT_TRUE(alone.contains("HYPERLINK \"Listino Prezzi.txt\"")) << alone.toStdString();
}

TEST_F(RtfWriterTest, NotesAreAnnotationsOfTheirAuthor) {
  TAEHoggetto* note = addObject(doc, TOggettiHel::shortObj, 10);
  // The first line is the author, its first letter the annotation's id, and the rest is the text
  // with its entities decoded. The whole is enclosed in \v and \v0, so the mark is hidden in the
  // page.
  note->SetContent("\xE9mile\r\nA &lt;note&gt;");
  const std::string out = body("<Z S0 >x" + marker(note->GetRef()));
  EXPECT_NE(out.find("x\\v{\\*\\atnid \\'e9}{\\*\\atnauthor \\'e9mile}\\chatn {\\*\\annotation \\pard\\plain\\fs20 "
                     "\\widctlpar{\\chatn }A <note>}\\v0 "),
            std::string::npos)
      << out;
  // With no line break there is no author line, and a fixed author name is used with its initial
  // as the id.
  note->SetContent("no author here");
  EXPECT_NE(body("<Z S0 >" + marker(note->GetRef())).find("{\\*\\atnid O}{\\*\\atnauthor Oxel}"), std::string::npos);
}

TEST_F(RtfWriterTest, PicturesAreOwnMetafilesWithAStretchDib) {
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(QColor(10, 20, 30));
  const QString file = root.filePath(QStringLiteral("p.bmp"));
  ASSERT_TRUE(image.save(file));
  TAEHoggetto* picture = aeh::ImportImage(doc, file);
  ASSERT_NE(picture, nullptr);
  std::unique_ptr<TAEHoggetto> instance = aeh::AddImmagineNew(doc, picture);
  // The instance is shown at 3 by 2 pixels. The goal size is in twips, 45 by 30; \picw and \pich
  // are in hundredths of a millimetre at 96 pixels an inch: 3 / 96 * 2540 is 79.4, cut to 79, and
  // 2 gives 52.9, cut to 52.
  instance->Record().setI16(rec::instance::Width19, 3);
  instance->Record().setI16(rec::instance::Height21, 2);
  TAEHoggetto* shown = TAEHoggetto::RegisterInSet(std::move(instance));
  ASSERT_NE(shown, nullptr);
  const std::string out = body("<Z S0 >" + marker(shown->GetRef()));
  const std::string head = "{{\\pict\\wmetafile8\\picw79\\pich52\\picwgoal45\\pichgoal30 \\picbmp\r\n";
  const std::size_t at = out.find(head);
  ASSERT_NE(at, std::string::npos) << out;
  std::string hex;
  for (std::size_t i = at + head.size(); i < out.size() && out[i] != '}'; ++i) {
    if (out[i] != '\r' && out[i] != '\n') hex += out[i];
  }
  const QByteArray metafile = QByteArray::fromHex(QByteArray::fromStdString(hex));
  // The last 6 bytes are the closing record, three words long with function 0, so the data is
  // compared without them and the record on its own.
  const QByteArray own = StretchDibMetafile(image, 3, 2);
  // Our metafile, its closing record written after the data.
  EXPECT_TRUE(metafile.startsWith(own.left(own.size() - 6)));
  EXPECT_TRUE(metafile.mid(own.size() - 6).startsWith(QByteArray("\x03\0\0\0\0\0", 6)));
  EXPECT_EQ(static_cast<unsigned char>(own[0]), 1);  // a plain (not placeable) metafile
  EXPECT_TRUE(own.contains(QByteArray("\x43\x0F", 2)));  // STRETCHDIB
}

TEST_F(RtfWriterTest, TheReaderCopiesTextWithoutPictures) {
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(QColor(10, 20, 30));
  const QString file = root.filePath(QStringLiteral("p.bmp"));
  ASSERT_TRUE(image.save(file));
  TAEHoggetto* picture = aeh::ImportImage(doc, file);
  ASSERT_NE(picture, nullptr);
  TAEHoggetto* shown = TAEHoggetto::RegisterInSet(aeh::AddImmagineNew(doc, picture));
  ASSERT_NE(shown, nullptr);

  // Holds until the end of the test and starts after the picture has been prepared, so that only
  // the copies run in the reader's role. The script records the message boxes for the checks
  // below.
  ScopedProgramRole reader(ProgramRole::Reader);
  testing_support::MessageScript script;
  const std::string plain = body("<Z S0 >solo testo");
  EXPECT_TRUE(script.boxes().empty());
  const std::string out = body("<Z S0 >prima " + marker(shown->GetRef()) + " dopo");
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("ko"));
  EXPECT_EQ(out.find("\\pict"), std::string::npos) << out;
  EXPECT_NE(out.find("prima"), std::string::npos);
  EXPECT_NE(out.find("dopo"), std::string::npos);
  EXPECT_NE(plain.find("solo testo"), std::string::npos);
}

TEST_F(RtfWriterTest, PagesAreSectionsWithTheirHeadersAndTheFileNamesOfPages) {
  TAEHoggetto* header = addPage(doc, "<Z S0 >the header");
  // The document names its header page by index, and that page's text is then written into the
  // header of each section.
  aeh::Header(doc).setI32(hdr::DefaultHeader, header->Index());
  const int a = addPage(doc, "<Z S0 >one")->Index();
  const int b = addPage(doc, "<Z S0 >two")->Index();
  conv.ExportFileName = root.filePath(QStringLiteral("two.rtf"));
  std::vector<int> phases;
  conv.OnExpProgress = [&](TAEHconv*, int, int, int phase) { phases.push_back(phase); };
  ASSERT_TRUE(conv.ExportPages({a, b}));
  EXPECT_EQ(phases, (std::vector<int>{a, b}));
  const QByteArray rtf = fileBytes(conv.ExportFileName);
  EXPECT_EQ(rtf.count("{\\header \\pard\\plain"), 2) << rtf.toStdString();
  EXPECT_EQ(rtf.count("{\\footer }"), 1);
  EXPECT_TRUE(rtf.contains("\\sect\\sectd {\\header"));
  EXPECT_TRUE(rtf.endsWith("}"));
  EXPECT_TRUE(QDir(aeh::TempFolder(doc)).entryList(QDir::Files).isEmpty()) << "the body's temporary file is gone";

  aeh::Header(doc).setI32(hdr::StartPage, a);
  aeh::SetExpPrefix(doc, "p_");
  // The converter keeps the prefix it has read. Emptying the cache lets the next call see the p_
  // just set; below, the cache is filled directly.
  conv.FPrefixCache.clear();
  EXPECT_EQ(conv.PageFileName(aeh::ObjectAt(doc, PageKind, a)), "p_index.rtf");
  conv.FPrefixCache = "p_";
  TAEHtesto page26;
  // The index is written as six hexadecimal digits, 26 being 00001a. The page is not registered in
  // the document: its kind and index are enough.
  page26.SetKind(TOggettiHel::testoHtml);
  page26.SetIndex(26);
  EXPECT_EQ(conv.PageFileName(&page26), "p_00001a.rtf");
  // The header is itself a page, so null is what gets passed here, and a null page gives an empty
  // name.
  EXPECT_EQ(conv.PageFileName(header->Kind() == TOggettiHel::testoHtml ? nullptr : header), "");
}

TEST_F(RtfWriterTest, TheLargeFileQuestionEndsTheExportWithThePagesWritten) {
  std::string big = "<Z S0 >";
  // One page stays below the size at which the question comes, two pass it. The answer no stops
  // before the third page, yet ExportPages returns true and the file holds the first two.
  big.append(2600000, 'x');
  const int a = addPage(doc, big)->Index();
  const int b = addPage(doc, big)->Index();
  const int c = addPage(doc, "<Z S0 >third")->Index();
  conv.ExportFileName = root.filePath(QStringLiteral("big.rtf"));
  port.answers = {false};
  ASSERT_TRUE(conv.ExportPages({a, b, c}));
  EXPECT_EQ(port.asked.size(), 1);
  const QByteArray rtf = fileBytes(conv.ExportFileName);
  EXPECT_FALSE(rtf.contains("third"));
  EXPECT_GT(rtf.size(), 5000000);
}

TEST_F(RtfWriterTest, MalformedMarkupStillGivesABalancedDocument) {
  TAEHoggetto* table = addTable(doc, 3, 3);
  auto link = aeh::NewLinkObject(doc, "http://x");
  TAEHoggetto* address = TAEHoggetto::RegisterInSet(std::move(link));
  // In turn: a link open at the end of the markup, one cell for a table of nine, an unknown style
  // with an unclosed font name, references to nothing with stray cell and link ends, and a tag cut
  // short.
  const std::string rows[] = {
      "<Z S0 >" + marker(address->GetRef()) + "never closed",
      tableMarkup(*table, {"only one cell"}),
      "<Z S99 >unknown style<Y F\"unterminated",
      "<Z S0 ><$ffffffff><$6f000001><$FF000001><T><%>",
      "<Z",
  };
  for (const std::string& markup : rows) {
    const std::string rtf = copy(markup);
    // The character after a backslash is skipped, so escaped braces do not count. A depth below
    // zero is remembered, because a closing brace too early and an opening one too late would
    // cancel out in the final depth.
    int depth = 0;
    bool negative = false;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
      if (rtf[i] == '\\') {
        ++i;
        continue;
      }
      if (rtf[i] == '{') ++depth;
      if (rtf[i] == '}' && --depth < 0) negative = true;
    }
    EXPECT_EQ(depth, 0) << markup;
    EXPECT_FALSE(negative) << markup;
  }
}

} // namespace
