// The RTF reader and the import into pages: what a round trip through the
// writer keeps, pages cut by paragraphs, breaks and headings with their
// chain and index, pictures pasted from the clipboard, WinHelp topics, and
// hostile input (sizes, words and groups that must not loop or allocate
// without bound).

#include "converter_fixtures.h"
#include "converters/converter_tables.h"
#include "converters/rtf_import.h"
#include "converters/rtf_pictures.h"
#include "converters/rtf_writer.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "editor/table_layout.h"
#include "editor/text_fragment.h"
#include "foundation/gif_codec.h"
#include "foundation/markup_tags.h"
#include "foundation/text_utils.h"
#include "test_support.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cctype>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using namespace convfx;

// A small RTF document around a body.
std::string rtfDocument(const std::string& body, const std::string& styles = std::string()) {
  // Font 0 is Arial, font 1 Times New Roman and colour 1 red, the numbers that the bodies below
  // use in \f and \cf. The text given as styles lands inside the style sheet group after "Normal",
  // so it must be whole style groups. The last brace closes the document, so the body's own braces
  // must balance.
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
         "{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}" +
         styles + "}\r\n" + body + "}";
}

// Counts matches that do not overlap, as the search goes on after the end of the last one. The
// text looked for must not be empty: a step of zero would find the same place again without end.
int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// Each test gets a new document, a converter tied to it, an answering port and a folder of its
// own, since GoogleTest builds the fixture again for every test. Flags set on the converter stay
// in force until the end of that test, also between the rows of a table of cases.
class RtfImportTest : public ::testing::Test {
 protected:
  // The converter works on whatever document its pointer names, and what it has to tell the user
  // goes to the port. Tests read those messages back from the port's list of reports.
  RtfImportTest() {
    plainStyleZero(doc, "Arial");
    conv.LinkedAEHset = &doc;
    conv.Questions = &port;
  }

  // Calls that leave out the name write to one and the same path. Two files of a single import
  // therefore need names of their own, or the second would take the place of the first before
  // either is read.
  QString writeRtf(const std::string& rtf, const char* name = "in.rtf") {
    const QString file = root.filePath(QLatin1String(name));
    writeFile(file, bytes(rtf));
    return file;
  }

  // Pages made by an import, in slot order after those there before.
  std::vector<int> importPages(const std::string& rtf, bool split, int* result = nullptr) {
    // New pages are taken to be added after those already there, so the count before the import is
    // the index of the first new page. This lets a test import several times into one document and
    // still look at the last import's pages alone.
    const int before = aeh::KindCount(doc, PageKind);
    const int shown = conv.ImportFiles({writeRtf(rtf)}, split);
    if (result) *result = shown;
    // The list is in the order in which the pages were made, which is not always the reading
    // order: an index page comes first, and a WinHelp link can make the page of a later topic
    // before that of the topic it stands in.
    std::vector<int> pages;
    for (int i = before; i < aeh::KindCount(doc, PageKind); ++i) pages.push_back(i);
    return pages;
  }

  // Runs the clipboard's way in: RTF through ImportStream to a stream, then that stream parsed
  // into a fragment. Pictures and styles met on the way are registered in the fixture's document,
  // so callers look for them there and not only in the fragment.
  TextFragment paste(const std::string& rtf) {
    // Held in a variable because the buffer works on the array through a pointer and does not keep
    // a copy of its own.
    QByteArray source = bytes(rtf);
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    QByteArray out;
    QBuffer dest(&out);
    dest.open(QIODevice::WriteOnly);
    conv.ImportStream(in, dest, false, 0);
    TextFragment fragment;
    // An EXPECT, as GoogleTest's ASSERT macros return without a value and so cannot stand in a
    // function that returns one. After a failure the caller goes on with whatever the fragment
    // holds.
    EXPECT_EQ(ReadTextFragment(out, fragment), FragmentReadResult::Read);
    return fragment;
  }

  // Declared before the reference, which is bound to what the handle points at, and before the
  // converter. Members are destroyed in reverse order, so the document is still there while the
  // converter that points at it goes away.
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHtortf conv;
  CannedAnswers port;
  // Qt deletes the folder and what is in it when the member is destroyed, so no test leaves files
  // behind.
  QTemporaryDir root;
};

// --- the writer's output read back ------------------------------------------------------------------

TEST_F(RtfImportTest, ARoundTripThroughWriterAndReaderKeepsTextStylesTablesAndLinks) {
  // The source style is named "heading 1", the name looked up after the reading. Its size of 16
  // and its bold bit are set to be told apart from plain text when they come back through the RTF
  // style sheet.
  TAEHoggetto* heading = addObject(doc, TOggettiHel::stileParagrafo);
  heading->SetName("heading 1");
  heading->Record().setI16(rec::style::FontSize, 16);
  heading->Record().setU8(rec::style::StyleBits, 1);
  TAEHoggetto* table = addTable(doc, 2, 2);
  // The two widths differ so that a reader giving both columns the same width would be found out:
  // the check below asks for 150 in the second.
  WriteTableColumns(table->Record(), {{ColumnKind::Pixels, 100}, {ColumnKind::Pixels, 150}});
  // Four codes for two rows of two cells. The second has no background, which must come back as
  // none and not as some colour, and the first colour is used twice, so a colour table without
  // duplicates still has to serve both cells.
  table->SetContent(CellBackgroundBlock({0xFFC0A0, NoBackground, 0x00FF00, 0xFFC0A0}));
  TAEHoggetto* link = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "http://example.org/a?b=1&c=2"));
  // Braces are in the heading because they delimit groups in RTF and must be escaped by the
  // writer. The blank after the hex escape in "caff" also ends the escape for the C++ compiler,
  // which would take a following hex digit as part of it.
  const std::string markup = "<Z S" + std::to_string(heading->Index()) + " >Titolo {uno}<Z S0 >Testo con <Y y2 >corsivo<Y >, " +
                             marker(link->GetRef()) + "un collegamento<%> e caff\xE8 &lt;fine&gt;." +
                             tableMarkup(*table, {"alfa", "beta", "gamma", "delta"}) + "<Z S0 >Dopo.";
  const int source = addPage(doc, markup)->Index();
  conv.ExportFileName = root.filePath(QStringLiteral("round.rtf"));
  ASSERT_TRUE(conv.ExportPage(nullptr, nullptr, source));

  // The reader works on a second, new document, so a style, table or link found there can only
  // have come through the RTF file and not from the source document.
  aeh::DocumentHandle backHandle = aeh::MakeDocument();
  TAEHset& back = *backHandle;
  plainStyleZero(back, "Arial");
  TAEHtortf reader;
  reader.LinkedAEHset = &back;
  // Far more than the paragraphs of this text, so that length does not cut it and the count of
  // exactly one new page holds.
  reader.FParagraphsPerPage = 60;
  CannedAnswers answers;
  reader.Questions = &answers;
  const int before = aeh::KindCount(back, PageKind);
  const int shown = reader.ImportFiles({conv.ExportFileName}, true);
  ASSERT_EQ(aeh::KindCount(back, PageKind), before + 1);
  // With no index page made, the import returns the index of the first page it made.
  EXPECT_EQ(shown, before);
  EXPECT_TRUE(answers.reported.isEmpty()) << answers.reported.join(QLatin1Char('\n')).toStdString();
  const std::string text = pageMarkupAt(back, before);

  const int headingStyle = aeh::ParaStyleIndex(back, "heading 1");
  ASSERT_GE(headingStyle, 0) << "the style sheet gives the document its heading style";
  const TAEHoggetto* readHeading = aeh::ObjectAt(back, StyleKind, headingStyle);
  TAEHoggetto* readTable = nullptr;
  TAEHoggetto* readLink = nullptr;
  // The loop keeps the last table found and leaves the pointer null when there is none. The same
  // is done for links below.
  for (int i = 0; i < aeh::KindCount(back, KindOrdinal(TOggettiHel::tabellaHtml)); ++i)
    readTable = aeh::ObjectAt(back, KindOrdinal(TOggettiHel::tabellaHtml), i);
  for (int i = 0; i < aeh::KindCount(back, KindOrdinal(TOggettiHel::internetLink)); ++i)
    readLink = aeh::ObjectAt(back, KindOrdinal(TOggettiHel::internetLink), i);
  // Both pointers are read while the table of checks is being built, so they have to be tested
  // here and not in its rows.
  ASSERT_NE(readTable, nullptr);
  ASSERT_NE(readLink, nullptr);

  // What is kept, and how it reads in the imported page.
  const struct {
    const char* what;
    // Worked out when the row is built, not when it is tested. A row that fails does not stop the
    // others, so one run shows everything that was lost, together with the page's markup.
    bool kept;
  } kept[] = {
      {"the heading's text in its own style", text.find("<Z S" + std::to_string(headingStyle) + " ") != std::string::npos &&
                                                   text.find("Titolo {uno}") != std::string::npos},
      {"the heading style's size and bold", readHeading->Record().i16(rec::style::FontSize) == 16 &&
                                                (readHeading->Record().u8(rec::style::StyleBits) & 1) == 1},
      {"the italic run", text.find("y2 >corsivo") != std::string::npos},
      {"characters of the code page and markup references", text.find("caff\xE8 &lt;fine&gt;.") != std::string::npos},
      {"the link's address", readLink->GetName() == "http://example.org/a?b=1&c=2"},
      {"the link around its text", text.find(marker(readLink->GetRef())) < text.find("un collegamento<%>")},
      {"the table's rows and columns", readTable->Record().u8(rec::table::Rows) == 2 &&
                                           readTable->Record().u8(rec::table::Columns) == 2},
      {"the table's column widths", ReadTableColumns(readTable->Record(), 2)[1].value == 150},
      {"the cells' colours", CellBackgroundCodes(readTable->ContentBytes(), 4) ==
                                 std::vector<std::int32_t>{0xFFC0A0, NoBackground, 0x00FF00, 0xFFC0A0}},
      {"the table's tag and its four cells", text.find(marker(readTable->GetRef())) != std::string::npos &&
                                                 countOf(text, "<T>") == 4},
      {"the cells' words in order", text.find("alfa") < text.find("beta") && text.find("beta") < text.find("gamma") &&
                                        text.find("gamma") < text.find("delta")},
      {"the text after the table", text.find("Dopo.") > text.find("delta")},
  };
  for (const auto& row : kept) EXPECT_TRUE(row.kept) << row.what << "\n" << text;
}

// --- pages cut by paragraphs, breaks and headings ------------------------------------------------

TEST_F(RtfImportTest, OneHundredFiftyParagraphsWithALimitOfSixtyMakeThreeChainedPages) {
  // Every line ends in " fine", which makes the lines countable and also closes the number: a
  // search for "Riga 1 fine" does not match "Riga 10 fine".
  std::string body;
  for (int i = 1; i <= 150; ++i) body += "\\pard Riga " + std::to_string(i) + " fine\\par\r\n";
  // A page is cut once it has gone past the limit, so it takes one paragraph more than the limit
  // says: 61 and 61, and the 28 that are left make up the 150.
  conv.FParagraphsPerPage = 60;
  const std::vector<int> pages = importPages(rtfDocument(body), true);
  ASSERT_EQ(pages.size(), 3u);
  const std::string first = pageMarkupAt(doc, pages[0]);
  const std::string second = pageMarkupAt(doc, pages[1]);
  const std::string third = pageMarkupAt(doc, pages[2]);
  EXPECT_EQ(countOf(first, " fine"), 61);
  EXPECT_EQ(countOf(second, " fine"), 61);
  EXPECT_EQ(countOf(third, " fine"), 28);
  // The last line of the first page and the first line of the second: no paragraph is lost or
  // repeated at the cut.
  EXPECT_NE(first.find("Riga 61 fine"), std::string::npos);
  EXPECT_NE(second.find("Riga 62 fine"), std::string::npos);

  // Builds the tag of a link to a page: a kind of 00, then the page's index in six hex digits.
  // Page 18 gives "$00000012" between the angle brackets.
  const auto link = [](int index) { return "<$00" + IntToHexLower(static_cast<std::uint32_t>(index), 6) + ">"; };
  EXPECT_EQ(first.find("...continua"), std::string::npos) << "the first page has no page before it";
  // A reverse search from position 0 can match at the start alone, so this asks whether the page
  // begins with the link back. The substring in the message keeps a failure short.
  EXPECT_EQ(second.rfind("<Z S0 >" + link(pages[0]) + "...continua<%>", 0), 0u) << second.substr(0, 80);
  EXPECT_EQ(third.rfind("<Z S0 >" + link(pages[1]) + "...continua<%>", 0), 0u);
  // The link to the following page is known only once that page exists, yet it must stand in the
  // text of the page before it. The link called "(Indice)" goes to page 0 here.
  EXPECT_NE(first.find(link(pages[1]) + "continua...<%> " + link(0) + "(Indice)<%>"), std::string::npos);
  EXPECT_NE(second.find(link(pages[2]) + "continua...<%>"), std::string::npos);
  EXPECT_EQ(third.find("continua...<%>"), std::string::npos) << "the last page has no page after it";
}

// Annulla during the import of a long text without breaks stops it at the
// next heartbeat: the text read so far is kept, the rest and the files after
// it are not read.
TEST_F(RtfImportTest, ACancelStopsALongTextInsideItsPass) {
  std::string body;
  for (int i = 1; i <= 150; ++i) body += "\\pard Riga " + std::to_string(i) + " fine\\par\r\n";
  // Twice the number of paragraphs, so no page is cut by length and the cancel has to take effect
  // in the middle of the text, not between two pages.
  conv.FParagraphsPerPage = 300;
  int heartbeats = 0;
  // The counter goes up in phase 10 alone, because the second half of the condition is not
  // evaluated in the others. The first heartbeat passes so that some text is read, and the second
  // asks for the cancel through the converter that sent it.
  conv.OnExpProgress = [&](TAEHconv* sender, int, int, int phase) {
    if (phase == 10 && ++heartbeats == 2) sender->RequestCancel();
  };
  const int before = aeh::KindCount(doc, PageKind);
  // The second file shows that a cancel ends the whole list of files and not just the one being
  // read.
  conv.ImportFiles({writeRtf(rtfDocument(body)), writeRtf(rtfDocument("\\pard Altro file\\par"), "second.rtf")}, true);
  EXPECT_TRUE(conv.Cancelled());
  // The pages are joined because the test does not fix how many a cancelled import leaves, only
  // which text is in them.
  std::string all;
  for (int i = before; i < aeh::KindCount(doc, PageKind); ++i) all += pageMarkupAt(doc, i);
  EXPECT_NE(all.find("Riga 1 fine"), std::string::npos) << all;
  EXPECT_EQ(all.find("Riga 150 fine"), std::string::npos) << "the rest of the text was read after the cancel";
  EXPECT_EQ(all.find("Altro file"), std::string::npos);
  // A cancel is the user's own wish, so it is not reported as a problem with the files.
  EXPECT_TRUE(port.reported.isEmpty()) << port.reported.join(QLatin1Char('\n')).toStdString();
}

TEST_F(RtfImportTest, HeadingsUpToTheLimitCutThePagesAndBuildTheIndex) {
  // Heading levels are taken from styles with these names. Levels 1 and 2 are within the limit of
  // 4 set below, and level 5 is beyond it.
  const std::string styles = "{\\s1 \\b\\fs32 heading 1;}{\\s2 \\b\\fs28 heading 2;}{\\s5 \\i\\fs24 heading 5;}";
  const std::string body =
      "\\pard Prima del titolo\\par\\pard\\s1 Capitolo\\par\\pard Testo uno\\par"
      "\\pard\\s2 Sezione\\par\\pard Testo due\\par\\pard\\s5 Minore\\par\\pard Testo tre\\par";
  conv.FParagraphsPerPage = 60;
  conv.FMakeIndex = true;
  conv.FKeepIndexPage = true;
  // Works for both the cuts and the index: headings down to level 4 begin a page and are listed,
  // while deeper ones stay in the text of the page they are in.
  conv.FHeadingLimit = 4;
  int shown = -1;
  // The result starts at -1 outside, so a value left untouched could not pass for the index page,
  // whose number the import has to return when it makes one.
  const std::vector<int> pages = importPages(rtfDocument(body, styles), true, &shown);
  // The index page, the text before "Capitolo", "Capitolo" to "Sezione", the rest.
  ASSERT_EQ(pages.size(), 4u);
  const int index = pages[0];
  EXPECT_EQ(shown, index);
  const std::string indexText = pageMarkupAt(doc, index);
  EXPECT_EQ(indexText.rfind("<Z S0 >Indice<Z S0 >", 0), 0u);
  // As many as the pages of text: the part before the first heading is listed too, although it has
  // no heading.
  EXPECT_EQ(countOf(indexText, "Pagina "), 3) << indexText;
  EXPECT_NE(indexText.find("<Z S0 >. <$00"), std::string::npos) << "level 2 is indented by one \". \"";
  EXPECT_EQ(indexText.find(". . . "), std::string::npos) << "level 5 is past the limit";

  const std::string first = pageMarkupAt(doc, pages[1]);
  const std::string second = pageMarkupAt(doc, pages[2]);
  const std::string last = pageMarkupAt(doc, pages[3]);
  EXPECT_NE(first.find("Prima del titolo"), std::string::npos);
  EXPECT_EQ(first.find("Capitolo"), std::string::npos);
  EXPECT_NE(second.find("Capitolo"), std::string::npos);
  EXPECT_EQ(second.find("Sezione"), std::string::npos);
  EXPECT_NE(last.find("Sezione"), std::string::npos);
  EXPECT_NE(last.find("Minore"), std::string::npos) << "level 5 cuts nothing";
  // A page cut at a heading shows its links: they stand before the end of its text.
  for (const std::string& cut : {first, second}) {
    // The last page is left out of this loop, as it has no page after it to link to. The links
    // have to be put in when the page is stored at the heading, before its text is closed.
    EXPECT_NE(cut.find("continua...<%>"), std::string::npos) << cut;
    EXPECT_NE(cut.find("Indice<%>"), std::string::npos) << cut;
  }
}

TEST_F(RtfImportTest, APageBreakInsideATableDoesNotCutASectionBreakDoes) {
  // The \page stands inside the first cell, where a cut would leave half a row on either page. The
  // \sect stands after the table in plain text, so it is the one place where a cut is due.
  const std::string body =
      "\\pard Prima\\par\\trowd\\cellx2000\\cellx4000\\pard\\intbl uno\\page\\cell\\pard\\intbl due\\cell\\row"
      "\\pard Dopo\\par\\sect\\sectd\\pard Seconda sezione\\par";
  conv.FParagraphsPerPage = 60;
  const std::vector<int> pages = importPages(rtfDocument(body), true);
  ASSERT_EQ(pages.size(), 2u);
  const std::string first = pageMarkupAt(doc, pages[0]);
  EXPECT_NE(first.find("uno"), std::string::npos);
  EXPECT_NE(first.find("due"), std::string::npos);
  EXPECT_NE(first.find("Dopo"), std::string::npos);
  // Both cells are closed on the first page, so the row was not divided by the break within it.
  EXPECT_EQ(countOf(first, "<T>"), 2);
  EXPECT_NE(pageMarkupAt(doc, pages[1]).find("Seconda sezione"), std::string::npos);
}

// LibreOffice writes the first row's definition of a section that begins
// with a table before the section break: the table is on the page of its
// cells, the page before holds no empty table of its own.
TEST_F(RtfImportTest, ATableThatBeginsASectionIsOnThatSectionsPage) {
  // The row is defined before \sect, but its cells come after it. A reader that made the table as
  // soon as it met the definition would put it on the page that is about to end.
  const std::string body =
      "\\pard Prima\\par \\trowd\\cellx2000\\cellx4000\\sect\\sectd"
      "\\pard\\plain\\intbl uno\\cell\\pard\\plain\\intbl due\\cell\\trowd\\cellx2000\\cellx4000\\row"
      "\\pard Dopo\\par";
  conv.FParagraphsPerPage = 60;
  const std::vector<int> pages = importPages(rtfDocument(body), true);
  ASSERT_EQ(pages.size(), 2u);
  const TAEHoggetto* table = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::tabellaHtml), 0);
  ASSERT_NE(table, nullptr);
  const std::string first = pageMarkupAt(doc, pages[0]);
  const std::string second = pageMarkupAt(doc, pages[1]);
  EXPECT_NE(first.find("Prima"), std::string::npos) << first;
  EXPECT_EQ(first.find(marker(table->GetRef())), std::string::npos) << first;
  // Neither the table's tag nor a closed cell may be left on the first page.
  EXPECT_EQ(countOf(first, "<T>"), 0) << first;
  ASSERT_NE(second.find(marker(table->GetRef())), std::string::npos) << second;
  EXPECT_EQ(countOf(second, "<T>"), 2) << second;
  // The table's tag has to come before the text of its first cell, or the cells would belong to no
  // table.
  EXPECT_LT(second.find(marker(table->GetRef())), second.find("uno")) << second;
  // With the tags taken out, paragraphs and cells have nothing between them, so their words run
  // together. The joined string therefore checks both the order and that nothing stands in
  // between.
  EXPECT_NE(withoutTags(second).find("unodueDopo"), std::string::npos) << second;
  // The row's properties are written twice, before the section break and again before \row.
  // Together they make one row, not two.
  EXPECT_EQ(table->Record().u8(rec::table::Rows), 1);
  EXPECT_EQ(table->Record().u8(rec::table::Columns), 2);
  EXPECT_EQ(aeh::KindCount(doc, KindOrdinal(TOggettiHel::tabellaHtml)), 1) << "no second table";

  // Not split, the text is one page with the table whole.
  const std::vector<int> whole = importPages(rtfDocument(body), false);
  ASSERT_EQ(whole.size(), 1u);
  const std::string text = pageMarkupAt(doc, whole[0]);
  EXPECT_EQ(countOf(text, "<T>"), 2) << text;
  EXPECT_NE(withoutTags(text).find("PrimaunodueDopo"), std::string::npos) << text;
}

// LibreOffice writes a manual page break as "\pagebb" on the paragraph that
// begins the new page.
TEST_F(RtfImportTest, AParagraphThatBeginsAPageBeginsTheNextPage) {
  const struct {
    const char* name;
    const char* body;
    // The text of each expected page with its tags removed, where paragraphs run together. The
    // number of entries is also the number of pages the import has to make.
    std::vector<const char*> pages;
  } rows[] = {
      {"a break before", "\\pard Prima\\par\\pard\\plain\\pagebb\\ql Seconda\\par\\pard Terza\\par",
       {"Prima", "SecondaTerza"}},
      {"the first paragraph", "\\pard\\pagebb Prima\\par\\pard Seconda\\par", {"PrimaSeconda"}},
      {"switched off", "\\pard Prima\\par\\pard\\pagebb0 Seconda\\par", {"PrimaSeconda"}},
      {"in a cell", "\\pard Prima\\par\\trowd\\cellx2000\\pard\\intbl\\pagebb uno\\cell\\row\\pard Dopo\\par",
       {"PrimaunoDopo"}},
  };
  // Well above the length of these bodies, so a second page can come from \pagebb alone. The first
  // paragraph of a file must not leave an empty page before it, a parameter of 0 turns the word
  // off, and inside a cell it does not cut.
  conv.FParagraphsPerPage = 60;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows share one document. Pages from the rows before do not disturb the count, since the
    // helper starts from the number of pages present when it is called.
    const std::vector<int> pages = importPages(rtfDocument(row.body), true);
    ASSERT_EQ(pages.size(), row.pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const std::string text = withoutTags(pageMarkupAt(doc, pages[i]));
      EXPECT_NE(text.find(row.pages[i]), std::string::npos) << text;
    }
  }
}

// A page stored at a break, cut by length or made of a whole file is named
// by its text, as the pages cut at headings are, rather than keeping the
// numbered name of a new page.
TEST_F(RtfImportTest, PagesStoredAtBreaksAreNamedByTheirText) {
  // Without an index page the pages in the list stand one to one with the names expected in each
  // row.
  conv.FMakeIndex = false;
  std::string lines;
  // Six short lines to fill a page. With a limit of 6 a page takes seven paragraphs, so the title
  // and these six make up the first page and "Secondo capitolo" is the first text of the second.
  for (int i = 1; i <= 6; ++i) lines += "\\pard Riga " + std::to_string(i) + "\\par";
  const struct {
    const char* name;
    std::string body;
    bool split;
    // Set anew for every row: 60 leaves the cutting to the \page, and 6 makes the length do it.
    int limit;
    std::vector<std::string> names;
  } rows[] = {
      {"stored at a page break", "\\pard Primo capitolo\\par\\pard Testo\\par\\page\\pard Secondo capitolo\\par", true,
       60, {"Primo capitolo", "Secondo capitolo"}},
      {"cut by length", "\\pard Primo capitolo\\par" + lines + "\\pard Secondo capitolo\\par" + lines, true, 6,
       {"Primo capitolo", "Secondo capitolo"}},
      {"one page for the file", "\\pard Unico capitolo\\par\\pard Testo\\par", false, 60, {"Unico capitolo"}},
  };
  for (const auto& row : rows) {
    conv.FParagraphsPerPage = row.limit;
    const std::vector<int> pages = importPages(rtfDocument(row.body), row.split);
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(pages.size(), row.names.size()) << row.name;
    for (std::size_t i = 0; i < pages.size(); ++i)
      EXPECT_EQ(aeh::ObjectAt(doc, PageKind, pages[i])->GetName(), row.names[i]) << row.name;
  }
}

TEST_F(RtfImportTest, WithoutSplittingTheBreaksAreCarriedAndTheLastPageIsLeftUnchained) {
  std::string body;
  for (int i = 1; i <= 10; ++i) body += "\\pard Riga " + std::to_string(i) + "\\par" + (i == 4 ? "\\sect " : "");
  conv.FParagraphsPerPage = 6;
  const std::vector<int> pages = importPages(rtfDocument(body), false);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(pageMarkupAt(doc, pages[0]).find("Riga 6"), std::string::npos) << "the section break cuts nothing";
  EXPECT_EQ(pageMarkupAt(doc, pages[0]).find("Riga 7"), std::string::npos) << pageMarkupAt(doc, pages[0]);
  EXPECT_EQ(pageMarkupAt(doc, pages[0]).find("continua..."), std::string::npos)
      << "the page stored at the end is not chained to the page cut before it";
  EXPECT_NE(pageMarkupAt(doc, pages[1]).find("Riga 10"), std::string::npos);
}

// --- pictures and the clipboard ----------------------------------------------------------------------

std::string hexOf(const QByteArray& data) {
  // Picture data stands in RTF as hex digits, two for each byte, so the bytes of an encoded image
  // can be put straight into a \pict group.
  return data.toHex().toStdString();
}

TEST_F(RtfImportTest, APastedPictureGivesAnEmbeddedPictureInstanceAndARegisteredImage) {
  // More colours than a GIF holds.
  QImage image(5, 4, QImage::Format_RGB32);
  // Red depends on x and green on y, so each of the 20 pixels has a colour of its own and the
  // picture cannot pass for a plain area.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) image.setPixel(x, y, qRgb(40 * x + 3, 60 * y + 1, 7 * x + 11 * y));
  QByteArray png;
  QBuffer pngOut(&png);
  pngOut.open(QIODevice::WriteOnly);
  // An image that could not be encoded would leave nothing to paste, and the later checks would
  // fail for the wrong reason.
  ASSERT_TRUE(image.save(&pngOut, "PNG"));
  const int images = aeh::KindCount(doc, KindOrdinal(TOggettiHel::immagine));
  const TextFragment fragment =
      paste(rtfDocument("\\pard Prima {\\pict\\pngblip\\picw5\\pich4\\picwgoal75\\pichgoal60 " + hexOf(png) + "} dopo\\par"));
  // Two things come of one picture: the instance, which travels in the fragment, and the image,
  // which is registered in the document. The goal size of 75 by 60 twips is 5 by 4 pixels at 15
  // twips a pixel, so nothing is scaled here.
  ASSERT_EQ(fragment.Objects.size(), 1u);
  EXPECT_EQ(fragment.Objects[0].Kind, KindOrdinal(TOggettiHel::immagineNew));
  // The markup names the object by this key and not by an index in the document, as the instance
  // does not have a place there yet. The marker for key 0 must stand where the picture was.
  EXPECT_EQ(fragment.Objects[0].Key, 0);
  EXPECT_NE(fragment.Markup.find("Prima " + EmbeddedObjectMarker(0)), std::string::npos) << fragment.Markup;
  ASSERT_EQ(aeh::KindCount(doc, KindOrdinal(TOggettiHel::immagine)), images + 1);
  const TAEHoggetto* picture = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::immagine), images);
  EXPECT_EQ(picture->GetFileName(), "p.png") << "a PNG keeps its colours";
  // The very bytes of the source are stored, so the picture is not decoded and encoded again on
  // its way in.
  EXPECT_EQ(picture->ContentBytes(), png);
  EXPECT_EQ(picture->Record().i16(rec::picture::Width), 5);
  // The instance points to its image by the image's index in the document.
  EXPECT_EQ(fragment.Objects[0].Object->Record().i32(rec::instance::Picture), picture->Index());
  EXPECT_EQ(fragment.Objects[0].Object->Record().i16(rec::instance::Width19), 5);
  // Scaled by the writer's author: shown at that scale of its goal size.
  const TextFragment scaled = paste(rtfDocument("\\pard {\\pict\\pngblip\\picw5\\pich4\\picwgoal150\\pichgoal60"
                                                "\\picscalex50\\picscaley200 " + hexOf(png) + "}\\par"));
  ASSERT_EQ(scaled.Objects.size(), 1u);
  // A goal width of 150 twips is 10 pixels, and half of that is 5. The height of 60 twips is 4
  // pixels, and twice that is 8. The scale thus acts on the goal size and separately in each
  // direction.
  EXPECT_EQ(scaled.Objects[0].Object->Record().i16(rec::instance::Width19), 5);
  EXPECT_EQ(scaled.Objects[0].Object->Record().i16(rec::instance::Height21), 8);

  // Asked to, the import makes a GIF of it.
  conv.FConvertToGif = true;
  paste(rtfDocument("\\pard {\\pict\\pngblip\\picw5\\pich4 " + hexOf(png) + "}\\par"));
  const int count = aeh::KindCount(doc, KindOrdinal(TOggettiHel::immagine));
  // At least two more than at the start: the test leaves open whether the scaled paste registered
  // the same image again. The GIF is the newest and so the last.
  ASSERT_GE(count, images + 2);
  const TAEHoggetto* gif = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::immagine), count - 1);
  EXPECT_EQ(gif->GetFileName(), "p.gif");
  // The name alone would not show a conversion, so the stored bytes are decoded as a GIF too.
  EXPECT_TRUE(decodeGif(gif->ContentBytes()).has_value());
}

TEST_F(RtfImportTest, APicturePlacedAsAShapeIsReadOnce) {
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray png;
  QBuffer pngOut(&png);
  pngOut.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&pngOut, "PNG"));
  // One picture group for the three cases below, which differ in where it stands: in the shape's
  // properties, there and again in the result, or in the result alone.
  const std::string pict = "{\\pict\\pngblip\\picw3\\pich2 " + hexOf(png) + "}";
  const std::string pictureShape =
      "{\\*\\shpinst\\shpleft0\\shpright900{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv " + pict + "}}}";
  const struct {
    const char* what;
    // A shape can carry its picture as the property "pib" and, for readers that do not know
    // shapes, once more in \shprslt. Taking both would show the picture twice, and taking neither
    // from the text box would lose it.
    std::string shape;
  } cases[] = {
      {"a picture anchored to a paragraph or a character (LibreOffice)", "{\\shp" + pictureShape + "}"},
      {"the same with a result repeating the picture", "{\\shp" + pictureShape + "{\\shprslt " + pict + "}}"},
      {"a text box shown by its result's picture",
       "{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt casella}}{\\shprslt " + pict + "}}"},
  };
  for (const auto& c : cases) {
    const TextFragment fragment = paste(rtfDocument("\\pard Prima " + c.shape + " dopo\\par"));
    // Exactly one object in each case. The text around the shape must go on after it, and the
    // words of the text box are dropped in favour of the picture that shows the box.
    ASSERT_EQ(fragment.Objects.size(), 1u) << c.what << "\n" << fragment.Markup;
    EXPECT_EQ(fragment.Objects[0].Kind, KindOrdinal(TOggettiHel::immagineNew)) << c.what;
    EXPECT_NE(fragment.Markup.find("Prima " + EmbeddedObjectMarker(0)), std::string::npos) << c.what;
    EXPECT_NE(fragment.Markup.find(" dopo"), std::string::npos) << c.what << "\n" << fragment.Markup;
    EXPECT_EQ(fragment.Markup.find("casella"), std::string::npos) << c.what;
  }
}

TEST_F(RtfImportTest, AnExportedPictureReadsBackThroughItsMetafile) {
  QImage image(6, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  const QString file = root.filePath(QStringLiteral("red.bmp"));
  ASSERT_TRUE(image.save(file));
  // The bitmap is registered as an image first, and the instance is made from the index that this
  // gives. The page's text then refers to the instance, not to the image.
  TAEHoggetto* instance = TAEHoggetto::RegisterInSet(aeh::AddImmagineNew(doc, aeh::ImportImage(doc, file)));
  ASSERT_NE(instance, nullptr);
  // The markup passed to the export is closed by a 0 byte, added here as a character count and
  // value because a string literal would not carry it visibly.
  QByteArray markup = bytes("<Z S0 >x" + marker(instance->GetRef()) + "y") + QByteArray(1, '\0');
  QBuffer in(&markup);
  in.open(QIODevice::ReadOnly);
  QByteArray rtf;
  QBuffer out(&rtf);
  out.open(QIODevice::WriteOnly);
  conv.ExportStream(in, out);
  // A document that holds none of the pictures of the first, so the one found in it must have been
  // read from the RTF.
  aeh::DocumentHandle otherHandle = aeh::MakeDocument();
  TAEHset& other = *otherHandle;
  plainStyleZero(other, "Arial");
  // The helper pastes through the fixture's converter, so pointing that converter at the new
  // document sends the pictures there.
  conv.LinkedAEHset = &other;
  const TextFragment fragment = paste(rtf.toStdString());
  ASSERT_EQ(fragment.Objects.size(), 1u);
  // Follows the fragment's instance to its image. The index counts in the second document, which
  // is why the lookup is made there.
  const TAEHoggetto* picture =
      aeh::ObjectAt(other, KindOrdinal(TOggettiHel::immagine), fragment.Objects[0].Object->Record().i32(rec::instance::Picture));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetFileName(), "p.gif") << "a bitmap in a metafile becomes a GIF";
  const std::optional<GifImage> read = decodeGif(picture->ContentBytes());
  ASSERT_TRUE(read.has_value());
  // The size is checked in the image and again in the instance: 6 by 3 pixels must survive the
  // change to the metafile's units and back.
  EXPECT_EQ(read->screenWidth, 6);
  EXPECT_EQ(read->screenHeight, 3);
  EXPECT_EQ(fragment.Objects[0].Object->Record().i16(rec::instance::Width19), 6);
  EXPECT_EQ(fragment.Objects[0].Object->Record().i16(rec::instance::Height21), 3);
}

// --- WinHelp topics -----------------------------------------------------------------------------------------

TEST_F(RtfImportTest, AWinHelpForwardReferenceReusesItsPage) {
  const std::string body =
      "{\\super #{\\footnote {\\super #} UNO}}{\\super ${\\footnote {\\super $} Primo argomento}}"
      "\\pard Vai al \\uldb secondo\\ul0\\uldb0{\\v DUE} argomento.\\par\\page "
      "{\\super #{\\footnote {\\super #} DUE}}{\\super ${\\footnote {\\super $} Secondo argomento}}"
      "{\\super K{\\footnote {\\super K} alfa;beta}}\\pard Eccolo.\\par";
  // Without this flag the footnotes would be read as ordinary notes. With it, their marks give the
  // topic its properties.
  conv.FWinHelp = true;
  const std::vector<int> pages = importPages(rtfDocument(body), true);
  ASSERT_EQ(pages.size(), 2u) << "the page made for the link is the second topic's";
  // The link made the second topic's page before the first topic was stored.
  const TAEHoggetto* first = aeh::ObjectAt(doc, PageKind, pages[1]);
  const TAEHoggetto* second = aeh::ObjectAt(doc, PageKind, pages[0]);
  EXPECT_EQ(first->GetName(), "Primo argomento");
  // The link in the first topic names "DUE" before that topic has been read. The page made for it
  // has to be found again by its context name when the footnote with the same name arrives.
  EXPECT_EQ(first->Record().str(rec::page::HelpContext, 20), "UNO");
  EXPECT_EQ(second->GetName(), "Secondo argomento");
  EXPECT_EQ(second->Record().str(rec::page::HelpContext, 20), "DUE");
  const std::string text = ContentText(*first);
  EXPECT_NE(text.find("<$00" + IntToHexLower(static_cast<std::uint32_t>(second->Index()), 6) + ">"), std::string::npos)
      << text;
  // The hidden target name is used up by the link and must not appear in the sentence.
  EXPECT_NE(withoutTags(text).find("Vai al secondo argomento."), std::string::npos) << text;
  EXPECT_NE(ContentText(*second).find("Eccolo."), std::string::npos);
  int pageLines = 0;
  int keywordLines = 0;
  // The number beside each line of the report tells its sort: 0 for pages, and the other lines of
  // this import are keywords. The one K footnote gives two of them, as its text is divided at the
  // semicolon.
  for (const auto& [line, object] : conv.FImportReport) (object == 0 ? pageLines : keywordLines)++;
  EXPECT_EQ(pageLines, 2);
  EXPECT_EQ(keywordLines, 2);
}

// A link to a topic that none of the files holds still gets its page, which
// stays empty: the report names it among the links not imported. A link
// whose topic comes in a later file of the same import is not named.
TEST_F(RtfImportTest, AWinHelpLinkToATopicNoFileHoldsIsReported) {
  // Two links, one to a name that no file defines and one to the topic of the second file. Only
  // the first may be reported.
  const std::string first =
      "{\\super #{\\footnote {\\super #} UNO}}{\\super ${\\footnote {\\super $} Primo}}"
      "\\pard Vedi \\uldb altrove\\ul0\\uldb0{\\v ASSENTE} e \\uldb dopo\\ul0\\uldb0{\\v DUE}.\\par";
  const std::string second = "{\\super #{\\footnote {\\super #} DUE}}{\\super ${\\footnote {\\super $} Secondo}}"
                             "\\pard Eccolo.\\par";
  conv.FWinHelp = true;
  // Both files go into one call, because whether a link found its topic can be decided only after
  // the last file has been read.
  conv.ImportFiles({writeRtf(rtfDocument(first), "uno.rtf"), writeRtf(rtfDocument(second), "due.rtf")}, true);
  std::vector<QString> notImported;
  for (const auto& [line, object] : conv.FImportReport)
    if (object == 2) notImported.push_back(line);
  ASSERT_EQ(notImported.size(), 1u);
  EXPECT_TRUE(notImported[0].startsWith(QStringLiteral("(ASSENTE:"))) << notImported[0].toStdString();
  EXPECT_TRUE(notImported[0].contains(QStringLiteral("pagina vuota"))) << notImported[0].toStdString();
  // A second import starts with nothing awaited.
  conv.FImportReport.clear();
  importPages(rtfDocument(second), true);
  for (const auto& [line, object] : conv.FImportReport) EXPECT_NE(object, 2) << line.toStdString();
}

TEST_F(RtfImportTest, TheFootnoteMarksOfAWinHelpTopicLeaveItsTextInItsOwnFormat) {
  // The marks' groups raise their character only: the topic's text, which
  // follows them in the same paragraph or in the next, is not raised.
  const struct {
    const char* name;
    // The same marks written in two ways: each sign raised in a group before its footnote, or in a
    // group that also encloses the footnote. In both, the raising has to end with the group's
    // closing brace.
    std::string marks;
  } rows[] = {
      {"\\up groups before the footnotes",
       "{\\up #}{\\footnote {\\up #} UNO}{\\up $}{\\footnote {\\up $} Primo}{\\up K}{\\footnote {\\up K} alfa}"},
      {"\\super groups around the footnotes",
       "{\\super #{\\footnote {\\super #} UNO}}{\\super ${\\footnote {\\super $} Primo}}"},
  };
  for (const auto& row : rows) {
    // An empty string puts the topic's text in the paragraph of the marks. With \pard the
    // paragraph format is set back first, which does not reset the character format, so it must
    // not be needed to end the raising.
    for (const char* between : {"", "\\pard "}) {
      // A document for each pass, so the context "UNO" is new every time and one page more is the
      // right count.
      aeh::DocumentHandle freshHandle = aeh::MakeDocument();
      TAEHset& fresh = *freshHandle;
      plainStyleZero(fresh, "Arial");
      TAEHtortf reader;
      reader.LinkedAEHset = &fresh;
      CannedAnswers answers;
      reader.Questions = &answers;
      reader.FWinHelp = true;
      const int before = aeh::KindCount(fresh, PageKind);
      reader.ImportFiles({writeRtf(rtfDocument(row.marks + between + "Testo del primo argomento.\\par"))}, true);
      ASSERT_EQ(aeh::KindCount(fresh, PageKind), before + 1) << row.name;
      const std::string text = pageMarkupAt(fresh, before);
      EXPECT_EQ(aeh::ObjectAt(fresh, PageKind, before)->GetName(), "Primo") << row.name;
      // The attribute p2 stands for raised text in the markup. It may appear neither in the
      // paragraph's head nor in a run.
      EXPECT_EQ(text.find(" p2"), std::string::npos) << row.name << ", " << between << ": " << text;
      // The signs are anchors for the footnotes and no part of the text. The sample sentence holds
      // no capital K, so one found here could only be a mark.
      EXPECT_EQ(withoutTags(text).find_first_of("#$K"), std::string::npos) << row.name << ": " << text;
      EXPECT_NE(withoutTags(text).find("Testo del primo argomento."), std::string::npos) << row.name << ": " << text;
    }
  }
  // A raised group in the text still raises its own characters only.
  conv.FWinHelp = true;
  const std::vector<int> pages =
      importPages(rtfDocument("{\\super #{\\footnote {\\super #} DUE}}\\pard E{\\up 2} al quadrato\\par"), true);
  ASSERT_EQ(pages.size(), 1u);
  const std::string text = pageMarkupAt(doc, pages[0]);
  // The raised run opens right before the 2 and closes right after it, so the format of the words
  // around it is untouched.
  EXPECT_NE(text.find("E<Y p2 >2<Y"), std::string::npos) << text;
  EXPECT_EQ(text.find("<Z S0 p2"), std::string::npos) << text;
}

// --- faults and hostile input ----------------------------------------------------------------------------

TEST_F(RtfImportTest, HostileInputEndsWithTheTextItHolds) {
  // A count of bytes far beyond what the file holds. It must be limited by the data that is there,
  // neither allocated in advance nor waited for.
  const std::string huge = "\\bin2000000000 ";
  const struct {
    const char* name;
    // A string object and not a pointer, because one body holds a 0 byte, at which a C string
    // would end. The reader has to go on after it as well.
    std::string body;
    // A piece of text that must still be in the pages, tags removed, after the fault was met. For
    // "\tabx" it is "unodue": the unknown word goes together with the blank that ends it, and is
    // not read as a tab followed by an x.
    const char* kept;
  } rows[] = {
      {"a word that begins like \"tab\"", "\\pard uno\\tabx due\\bulletx tre\\par", "unodue"},
      {"a huge \\bin length", "\\pard prima" + huge + "xyz", "prima"},
      {"a long hex run in a picture", "\\pard prima{\\pict\\wmetafile8 " + std::string(200000, 'a') + "} dopo\\par", "dopo"},
      {"a huge picture size", "\\pard prima{\\pict\\pngblip\\picw2000000000\\pich2000000000\\picwgoal2000000000 00} dopo\\par",
       "dopo"},
      {"groups nested deeper than the limit", std::string(5000, '{') + "\\pard dentro" + std::string(5000, '}') + "\\pard dopo\\par",
       "dentro"},
      {"a 0 byte in the text", std::string("\\pard uno") + '\0' + "due\\par", "unodue"},
      {"cells past a table's columns", "\\trowd\\cellx1000\\pard\\intbl a\\cell b\\cell c\\cell\\row\\pard dopo\\par", "dopo"},
      {"an unknown control symbol", "\\pard uno\\:due\\par", "uno"},
  };
  for (const auto& row : rows) {
    // New for each row, so that text kept by one case cannot make another pass.
    aeh::DocumentHandle freshHandle = aeh::MakeDocument();
    TAEHset& fresh = *freshHandle;
    plainStyleZero(fresh, "Arial");
    TAEHtortf reader;
    reader.LinkedAEHset = &fresh;
    reader.FParagraphsPerPage = 60;
    CannedAnswers answers;
    reader.Questions = &answers;
    const QString file = writeRtf(rtfDocument(row.body));
    const int before = aeh::KindCount(fresh, PageKind);
    reader.ImportFiles({file}, true);
    std::string all;
    // How many pages such input gives is not fixed, so their texts are joined and searched as one.
    for (int i = before; i < aeh::KindCount(fresh, PageKind); ++i) all += pageMarkupAt(fresh, i);
    // The message is cut at 200 characters, as some of these bodies run to many thousands.
    EXPECT_NE(withoutTags(all).find(row.kept), std::string::npos) << row.name << ": " << all.substr(0, 200);
  }
}

TEST_F(RtfImportTest, ANestedFootnoteStopsAtItsClosingBrace) {
  conv.FParagraphsPerPage = 60;
  // The note holds a group of its own around its number. Its end is the brace that closes the
  // footnote, not the first one met: counting wrongly would either spill the note into the
  // sentence or swallow "e poi il resto." into the note.
  const std::vector<int> pages =
      importPages(rtfDocument("\\pard Testo\\chftn {\\footnote \\pard {\\chftn} La nota.}e poi il resto.\\par"), true);
  ASSERT_EQ(pages.size(), 1u);
  const std::string text = pageMarkupAt(doc, pages[0]);
  // The reference \chftn becomes the number 1 in the text, and the same word inside the note must
  // give the same number there.
  EXPECT_NE(withoutTags(text).find("Testo1"), std::string::npos) << text;
  EXPECT_NE(text.find("e poi il resto."), std::string::npos) << text;
  EXPECT_LT(text.find("e poi il resto."), text.find("La nota.")) << "the note follows the text at the end";
  EXPECT_NE(withoutTags(text).find("1 La nota."), std::string::npos) << "the note shows its reference's number";
}

TEST_F(RtfImportTest, FilesLeftOutAreReportedWithWhatIsWrongWithEach) {
  conv.FParagraphsPerPage = 60;
  // Two good files, first and last, around five that cannot be imported, so the run has to go on
  // after each kind of fault.
  const QString first = writeRtf(rtfDocument("\\pard Uno\\par"), "uno.rtf");
  const QString text = writeRtf("non sono RTF", "due.txt");
  const QString missing = root.filePath(QStringLiteral("manca.rtf"));
  const QString empty = writeRtf("", "vuoto.rtf");
  // A line end alone counts as an empty file and not as one that is not RTF.
  const QString blank = writeRtf("\r\n", "bianco.rtf");
  // Tables of fonts and colours, no text.
  const QString textless = writeRtf(rtfDocument(""), "senzatesto.rtf");
  const QString third = writeRtf(rtfDocument("\\pard Tre\\par"), "tre.rtf");
  const int before = aeh::KindCount(doc, PageKind);
  const int shown = conv.ImportFiles({first, text, missing, empty, blank, textless, third}, true);
  EXPECT_EQ(shown, before);
  // Two pages for seven files: those left out leave no empty page behind, and the last file's page
  // follows directly on the first's.
  ASSERT_EQ(aeh::KindCount(doc, PageKind), before + 2);
  EXPECT_NE(pageMarkupAt(doc, before + 1).find("Tre"), std::string::npos);
  // The faults of the whole run are gathered into one message, not shown file by file.
  ASSERT_EQ(port.reported.size(), 1);
  const QStringList lines = port.reported[0].split(QStringLiteral("\r\n"));
  // The report lists files under headings that end in a colon. From the line of the file this
  // walks up to the nearest such line. For a file that is not listed the index is -1, the loop
  // does not run and the empty result fails the comparison.
  auto headingOf = [&lines](const QString& file) {
    const qsizetype at = lines.indexOf(file);
    for (qsizetype i = at; i >= 0; --i)
      if (lines[i].endsWith(QLatin1Char(':'))) return lines[i];
    return QString();
  };
  EXPECT_TRUE(headingOf(missing).startsWith(QStringLiteral("Questi file non esistono"))) << port.reported[0].toStdString();
  EXPECT_EQ(headingOf(empty), QStringLiteral("Questi file sono vuoti:"));
  EXPECT_EQ(headingOf(blank), QStringLiteral("Questi file sono vuoti:"));
  EXPECT_EQ(headingOf(textless), QStringLiteral("Questi file sono vuoti:")) << port.reported[0].toStdString();
  EXPECT_TRUE(headingOf(text).startsWith(QStringLiteral("Questi file non sono documenti RTF")));
  // A file that was imported has no place in the report.
  EXPECT_FALSE(port.reported[0].contains(first));
  EXPECT_TRUE(port.reported[0].startsWith(QStringLiteral("Problemi con alcuni dei files da importare.\r\n")));
}

TEST_F(RtfImportTest, ATableTooLargeForTheFileGoesOnInANewTable) {
  std::string body;
  // 200 rows of 45 cells make 9000, more than the 8191 that a table may hold here (0x7FFF divided
  // by 4). At 45 to a row, 182 rows with 8190 cells still fit, so at least 18 must go into another
  // table.
  for (int r = 0; r < 200; ++r) {
    body += "\\trowd";
    // The right edge of each cell, which has to grow from cell to cell: 200, 400 and so on up to
    // 9000 twips.
    for (int c = 1; c <= 45; ++c) body += "\\cellx" + std::to_string(c * 200);
    body += "\r\n";
    for (int c = 0; c < 45; ++c) body += "\\pard\\intbl r" + std::to_string(r) + "c" + std::to_string(c) + "\\cell ";
    body += "\\row\r\n";
  }
  body += "\\pard dopo\\par";
  const int tables = aeh::KindCount(doc, KindOrdinal(TOggettiHel::tabellaHtml));
  const std::vector<int> pages = importPages(rtfDocument(body), false);
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(aeh::KindCount(doc, KindOrdinal(TOggettiHel::tabellaHtml)), tables + 2);
  int rows = 0;
  for (int i = tables; i < tables + 2; ++i) {
    // The product is checked in each table, and the rows are added up: a row may neither be lost
    // nor appear in both tables. The division itself, such as 182 and 18, is left open.
    const ObjectRecord& r = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::tabellaHtml), i)->Record();
    EXPECT_LE(r.u8(rec::table::Rows) * r.u8(rec::table::Columns), 0x7FFF / 4);
    rows += r.u8(rec::table::Rows);
  }
  EXPECT_EQ(rows, 200);
  // The very last cell, row 199 and column 44 counted from 0, shows that the text went on to the
  // end in the second table.
  EXPECT_NE(pageMarkupAt(doc, pages[0]).find("r199c44"), std::string::npos);
  ASSERT_FALSE(port.reported.isEmpty());
  EXPECT_TRUE(port.reported.last().contains(QStringLiteral("Tabelle troppo grandi")));
  // The purpose of the limit: a document with so large a table has to be one that can be written
  // to its file.
  EXPECT_TRUE(aeh::SaveToFile(doc, root.filePath(QStringLiteral("tabella.aeh"))));
}

// A row of 53 cells keeps the 50 columns a table can have: the cells past the
// 50th run on in the row's last cell, and the report counts them.
TEST_F(RtfImportTest, CellsPastFiftyColumnsRunOnInTheLastCellAndAreReported) {
  std::string body = "\\trowd";
  // 53 edges, three more than a table's 50 columns. The texts "a51" to "a53" are those with no
  // column of their own.
  for (int c = 1; c <= 53; ++c) body += "\\cellx" + std::to_string(c * 100);
  body += "\r\n";
  for (int c = 1; c <= 53; ++c) body += "\\pard\\intbl a" + std::to_string(c) + "\\cell ";
  body += "\\row\r\n\\pard dopo\\par";
  const int tables = aeh::KindCount(doc, KindOrdinal(TOggettiHel::tabellaHtml));
  const std::vector<int> pages = importPages(rtfDocument(body), false);
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(aeh::KindCount(doc, KindOrdinal(TOggettiHel::tabellaHtml)), tables + 1);
  EXPECT_EQ(aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::tabellaHtml), tables)->Record().u8(rec::table::Columns), 50);
  const std::string markup = pageMarkupAt(doc, pages[0]);
  // The last text is kept although its column is not.
  EXPECT_NE(markup.find("a53"), std::string::npos);
  ASSERT_FALSE(port.reported.isEmpty());
  EXPECT_TRUE(port.reported.last().startsWith(QString::fromUtf8(FoldedCellsReport))) << port.reported.last().toStdString();
  // The number at the end counts the cells that were folded: 53 less 50.
  EXPECT_TRUE(port.reported.last().endsWith(QStringLiteral(": 3")));
}

// The texts of the cells of a page, in order (tags left out, trimmed).
std::vector<std::string> cellTexts(const std::string& markup) {
  // Walks the markup once. The T tag ends a cell, so what follows the last one, such as the text
  // after the table, is not returned, while text before the table would be counted with the first
  // cell. Cells of a nested table come out in the order in which they are closed.
  std::vector<std::string> cells;
  std::string cell;
  for (std::size_t i = 0; i < markup.size(); ++i) {
    if (markup.compare(i, 3, "<T>") == 0) {
      cells.push_back(TrimBlanks(cell));
      cell.clear();
      // Two here and one from the loop step over the tag's three characters.
      i += 2;
      continue;
    }
    if (markup[i] == '<') {
      const std::size_t close = markup.find('>', i);
      // A new paragraph within a cell is shown as a blank, so that the words of two paragraphs do
      // not run together. At the start of a cell there is nothing to divide yet. Paragraphs "b"
      // and "c" in one cell give "b c".
      if (markup.compare(i, 3, "<Z ") == 0 && !cell.empty()) cell += ' ';
      // A tag that is not closed takes the rest of the text, which ends the loop.
      i = close == std::string::npos ? markup.size() : close;
      continue;
    }
    cell += markup[i];
  }
  return cells;
}

TEST_F(RtfImportTest, CellsThatSpanOrMergeColumnsKeepEveryCellUnderItsHeading) {
  // The edges decide the columns. The second row's first cell ends at 4000, the edge of the second
  // column, so it takes two columns and "Roma" belongs in the third, under "Citta".
  const std::string body =
      // Three columns; a cell over the first two; a cell over all three.
      "\\trowd\\cellx2000\\cellx4000\\cellx6000 \\pard\\intbl Nome\\cell Anni\\cell Citta\\cell\\row\r\n"
      "\\trowd\\cellx4000\\cellx6000 \\pard\\intbl Unito\\cell Roma\\cell\\row\r\n"
      "\\trowd\\cellx6000 \\pard\\intbl Totale\\cell\\row\r\n"
      // Merged the older way: the continuing cell is there, empty.
      "\\trowd\\clmgf\\cellx2000\\clmrg\\cellx4000\\cellx6000 \\pard\\intbl Fuso\\cell \\cell Ultima\\cell\\row\r\n"
      "\\pard dopo\\par";
  const std::vector<int> pages = importPages(rtfDocument(body), false);
  ASSERT_EQ(pages.size(), 1u);
  const TAEHoggetto* table = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::tabellaHtml), 0);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Record().u8(rec::table::Columns), 3);
  EXPECT_EQ(table->Record().u8(rec::table::Rows), 4);
  // Twelve entries for four rows of three. Where a cell covers more than one column, its text
  // stands in the first and the others are empty, so later cells keep their place. The merge
  // written with \clmgf and \clmrg gives the same picture.
  const std::vector<std::string> expected = {"Nome", "Anni", "Citta", "Unito", "", "Roma", "Totale", "", "",
                                             "Fuso", "", "Ultima"};
  EXPECT_EQ(cellTexts(pageMarkupAt(doc, pages[0])), expected) << pageMarkupAt(doc, pages[0]);
}

TEST_F(RtfImportTest, BordersAndShadingOfCellsReachTheTable) {
  // Colour 1 black, 2 white, 3 blue (red in the low byte of a colour).
  const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;"
                           "\\red255\\green255\\blue255;\\red0\\green0\\blue255;}\r\n";
  // Ends with a brace more than it opens, the one that closes the document begun in the head. The
  // paragraph "fra" stands between the rows so that they become two tables with borders of their
  // own.
  const std::string body =
      "\\trowd\\clbrdrt\\brdrs\\brdrw30\\clbrdrb\\brdrs\\brdrw30\\clcbpat3\\cellx2000"
      "\\clcfpat1\\clcbpat2\\clshdng2500\\cellx4000\\cellx6000 "
      "\\pard\\intbl a\\cell b\\cell c\\cell\\row\r\n\\pard fra\\par\r\n"
      "\\trowd\\clbrdrt\\brdrnone\\cellx2000 \\pard\\intbl senza\\cell\\row\r\n\\pard fine\\par}";
  const std::vector<int> pages = importPages(head + body, false);
  ASSERT_EQ(pages.size(), 1u);
  const TAEHoggetto* framed = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::tabellaHtml), 0);
  const TAEHoggetto* plainTable = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::tabellaHtml), 1);
  ASSERT_NE(framed, nullptr);
  ASSERT_NE(plainTable, nullptr);
  // The width written in twips is expected as the reader's own conversion gives it, so the test
  // does not fix a rounding of its own. Top and bottom borders are enough to give the table a
  // border.
  EXPECT_EQ(framed->Record().u8(tablerec::BorderWidth), RtfTwipsToPixels(30));
  EXPECT_EQ(plainTable->Record().u8(tablerec::BorderWidth), 0);
  const std::vector<std::int32_t> codes = CellBackgroundCodes(framed->ContentBytes(), 3);
  ASSERT_EQ(codes.size(), 3u);
  // The record keeps red in the low byte and blue in the high one, so pure blue is 0xFF0000. The
  // mask leaves out the byte above the colour.
  EXPECT_EQ(codes[0] & 0xFFFFFF, 0xFF0000) << "blue";
  // Shading is in hundredths of a percent, so 2500 is 25%. Black over white at a quarter leaves
  // 255 times 0.75, about 191, which is 0xBF in each channel.
  EXPECT_EQ(codes[1] & 0xFFFFFF, 0xBFBFBF) << "a quarter of black over white";
  EXPECT_EQ(BackgroundKindOf(codes[2]), CellBackgroundKind::None);
}

TEST_F(RtfImportTest, ATableInACellIsATableInTheCell) {
  // The inner row's edges come after its cells, in \nesttableprops, so the cells have to be kept
  // until then. The \par in \nonesttables is meant for readers without nested tables and must add
  // nothing here.
  const std::string body =
      "\\trowd\\cellx3000\\cellx6000 \\pard\\intbl esterna\\cell "
      "\\pard\\intbl\\itap2 nidificata uno\\nestcell nidificata due\\nestcell"
      "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}"
      "\\pard\\intbl\\itap1 \\cell\\row\r\n\\pard dopo\\par";
  const std::vector<int> pages = importPages(rtfDocument(body), false);
  ASSERT_EQ(pages.size(), 1u);
  const std::string text = pageMarkupAt(doc, pages[0]);
  EXPECT_EQ(text.find("unonidificata"), std::string::npos) << text;
  // The outer table's second cell holds the inner table's two cells.
  const std::vector<std::string> expected = {"esterna", "nidificata uno", "nidificata due", ""};
  EXPECT_EQ(cellTexts(text), expected) << text;
  // The outer table is made before the inner one, so it has the lower index although it is
  // finished later.
  const TAEHoggetto* outer = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::tabellaHtml), 0);
  const TAEHoggetto* inner = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::tabellaHtml), 1);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(outer->Record().u8(rec::table::Columns), 2) << "the inner table's edges are not the outer one's";
  EXPECT_EQ(inner->Record().u8(rec::table::Columns), 2);
  EXPECT_EQ(inner->Record().u8(rec::table::Rows), 1);
  // The tags must be nested as the tables are: the outer table, the text of its first cell, and
  // then the inner table.
  EXPECT_LT(text.find(marker(outer->GetRef())), text.find(marker(inner->GetRef())));
  EXPECT_LT(text.find("esterna"), text.find(marker(inner->GetRef())));
}

TEST_F(RtfImportTest, RowPropertiesRepeatedAfterANestedTableKeepTheRowsCells) {
  // LibreOffice gives the outer row's properties again after the cell that
  // holds a nested table, before the row's other cells.
  const std::string row = "\\trowd\\cellx3000\\cellx6000 ";
  // Three outer rows. In the second the row's definition is written again between its first cell
  // and "tre". Taking that \trowd as the start of a new row would lose the place of the cells
  // already read or give a fourth row.
  const std::string body =
      row + "\\pard\\intbl uno\\cell due\\cell\\row\r\n" + row +
      "\\pard\\intbl\\itap2 interna a\\nestcell interna b\\nestcell"
      "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}"
      "\\pard\\intbl\\itap1 \\cell" +
      row + "\\pard\\intbl tre\\cell\\row\r\n" + row +
      "\\pard\\intbl quattro\\cell cinque\\cell\\row\r\n\\pard dopo\\par";
  const std::vector<int> pages = importPages(rtfDocument(body), false);
  ASSERT_EQ(pages.size(), 1u);
  const std::string text = pageMarkupAt(doc, pages[0]);
  // Six outer cells and two inner ones. The empty entry is the outer cell around the nested table,
  // closed after the inner two.
  const std::vector<std::string> expected = {"uno", "due", "interna a", "interna b", "", "tre", "quattro", "cinque"};
  EXPECT_EQ(cellTexts(text), expected) << text;
  const TAEHoggetto* outer = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::tabellaHtml), 0);
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->Record().u8(rec::table::Columns), 2);
  EXPECT_EQ(outer->Record().u8(rec::table::Rows), 3);
  // The closing text has to come after the last cell of the table and not be drawn into it.
  EXPECT_GT(text.find("dopo"), text.rfind("<T>")) << text;
}

TEST_F(RtfImportTest, WinHelpBitmapReferencesNameOnlyFilesOfTheImportedFilesFolder) {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::green);
  ASSERT_TRUE(image.save(root.filePath(QStringLiteral("verde.bmp"))));
  QDir(root.path()).mkdir(QStringLiteral("sotto"));
  // This file exists, so the reference to it is refused for the folder in its path and not because
  // there is nothing to open.
  ASSERT_TRUE(image.save(root.filePath(QStringLiteral("sotto/nascosto.bmp"))));
  const QString outside = QDir(root.path()).absoluteFilePath(QStringLiteral("../fuori.bmp"));
  conv.FWinHelp = true;
  // The braces are escaped, so they are characters of the text and not RTF groups. The reference
  // is recognised in the text itself. The helper writes the RTF into the root folder, which is
  // therefore the one where "verde.bmp" is looked for.
  const std::vector<int> pages = importPages(
      rtfDocument("{\\super #{\\footnote {\\super #} UNO}}\\pard a \\{bmc verde.bmp\\} b \\{bmc sotto/nascosto.bmp\\} "
                  "c \\{bmc ../fuori.bmp\\} d\\par"),
      true);
  ASSERT_EQ(pages.size(), 1u);
  const std::string text = pageMarkupAt(doc, pages[0]);
  // A reference that was followed is replaced by the picture. One that was not stays in the text
  // as it was written, so nothing vanishes without a trace.
  EXPECT_EQ(text.find("{bmc verde.bmp}"), std::string::npos) << text;
  EXPECT_NE(text.find("{bmc sotto/nascosto.bmp}"), std::string::npos) << text;
  EXPECT_NE(text.find("{bmc ../fuori.bmp}"), std::string::npos) << text;
  (void)outside;
}

// --- the header ----------------------------------------------------------------------------------------------

TEST_F(RtfImportTest, StyleSheetWordsAndTheColourTableReadAsTheWriterMeantThem) {
  const std::string styles = "{\\s1 \\qc\\dn6\\li0\\ri0\\cf1 Centrato;}";
  // A paste reads the style sheet too, and styles that the text uses are made in the document,
  // where the checks look for them.
  const TextFragment fragment = paste(rtfDocument("\\pard\\s1 Centro\\par\\pard\\up6 su\\par", styles));
  const int centred = aeh::ParaStyleIndex(doc, "Centrato");
  ASSERT_GE(centred, 0);
  const ObjectRecord& r = aeh::ObjectAt(doc, StyleKind, centred)->Record();
  EXPECT_EQ(r.u8(rec::style::Alignment), 2);
  EXPECT_EQ(r.u8(rec::style::ScriptPosition), 1) << "dn6 is subscript";
  // Margins of 0 in the style do not give 0 in the record but the reader's default margin.
  EXPECT_EQ(r.i16(rec::style::LeftMargin), RtfDefaultMargin);
  EXPECT_EQ(r.i16(rec::style::RightMargin), RtfDefaultMargin);
  // Red written as \red255 comes out as 0x0000FF, since the record keeps red in the low byte.
  EXPECT_EQ(r.i32(rec::style::Color), 0x0000FF);
  EXPECT_NE(fragment.Markup.find("<Z S" + std::to_string(centred) + " "), std::string::npos);
  EXPECT_NE(fragment.Markup.find("p2 "), std::string::npos) << "up6 is superscript: " << fragment.Markup;
}

// Word processors write of a style only what it changes from the style it
// is based on: the size too is taken from there.
TEST_F(RtfImportTest, AStyleBasedOnAnotherKeepsItsSizeUnlessItNamesOne) {
  const std::string styles =
      "{\\s1\\fs24 Base dodici;}{\\s2\\sbasedon1\\sa120 Corpo dodici;}{\\s3\\sbasedon1\\fs32 Titolo sedici;}"
      "{\\s4\\sbasedon77 Base ignota;}{\\s5\\sa60 Senza base;}";
  // Pasted for its effect on the document's styles, so the fragment is not looked at.
  paste(rtfDocument("\\pard\\s2 Testo\\par", styles));
  const struct {
    const char* name;
    // RTF gives sizes in half points, so \fs24 is 12 and \fs32 is 16. "Corpo dodici" names no size
    // and takes 12 from its base, "Titolo sedici" puts its own above it, and a style with no base
    // or an unknown one falls to 10.
    int size;
  } rows[] = {{"Base dodici", 12}, {"Corpo dodici", 12}, {"Titolo sedici", 16}, {"Base ignota", 10}, {"Senza base", 10}};
  for (const auto& row : rows) {
    const int index = aeh::ParaStyleIndex(doc, row.name);
    ASSERT_GE(index, 0) << row.name;
    EXPECT_EQ(aeh::ObjectAt(doc, StyleKind, index)->Record().i16(rec::style::FontSize), row.size) << row.name;
  }
}

TEST_F(RtfImportTest, AStyleSheetIsReadWhereverItStandsInTheHeader) {
  const std::string sheet = "{\\stylesheet{\\s0 Normal;}{\\s1\\b\\fs32 heading 1;}}";
  const std::string fonts = "{\\fonttbl{\\f0\\fswiss Arial;}}";
  const std::string colours = "{\\colortbl;\\red255\\green0\\blue0;}";
  const struct {
    const char* name;
    // The part between the opening words and the text. The groups come in different orders, with
    // some left out, so the reader may not count on the style sheet following one certain group.
    std::string header;
  } rows[] = {
      {"without a colour table", fonts + sheet},
      {"without a font table", colours + sheet},
      {"with neither table", sheet},
      {"before the colour table", fonts + sheet + colours},
      {"after the information group", fonts + colours + "{\\info{\\title Prova}}" + sheet},
      // Word writes a word between its paragraph defaults and its style sheet.
      {"after a word between the groups", fonts + colours + "{\\*\\defpap \\ql\\sa160 }\\noqfpromote " + sheet},
      {"before the information group after a group of math settings",
       fonts + colours + sheet + "{\\mmathPr\\mmathFont34\\mbrkBin0}{\\info{\\title Prova}{\\author Mario Rossi}}"},
  };
  for (const auto& row : rows) {
    // The style "heading 1" must come from the header of the row being tested, so no row may find
    // it made by an earlier one.
    aeh::DocumentHandle freshHandle = aeh::MakeDocument();
    TAEHset& fresh = *freshHandle;
    plainStyleZero(fresh, "Arial");
    TAEHtortf reader;
    reader.LinkedAEHset = &fresh;
    CannedAnswers answers;
    reader.Questions = &answers;
    const int before = aeh::KindCount(fresh, PageKind);
    reader.ImportFiles({writeRtf("{\\rtf1\\ansi\\deff0" + row.header +
                                 "\r\n\\pard\\s1 Titolo\\par\\pard Testo\\par}")},
                       true);
    std::string all;
    for (int i = before; i < aeh::KindCount(fresh, PageKind); ++i) all += pageMarkupAt(fresh, i);
    // A header group that is not recognised would be read as text and its entries would show up on
    // the page. The same goes for the words of the information group below.
    EXPECT_EQ(all.find("Normal;"), std::string::npos) << row.name << ": " << all;
    EXPECT_EQ(all.find("heading 1;"), std::string::npos) << row.name << ": " << all;
    EXPECT_EQ(all.find("Prova"), std::string::npos) << row.name << ": " << all;
    const int heading = aeh::ParaStyleIndex(fresh, "heading 1");
    // More than 0 and not just found: style 0 is the plain one set up above, and the heading needs
    // a style of its own.
    ASSERT_GT(heading, 0) << row.name;
    EXPECT_NE(all.find("<Z S" + std::to_string(heading) + " "), std::string::npos) << row.name << ": " << all;
    EXPECT_NE(withoutTags(all).find("TitoloTesto"), std::string::npos) << row.name << ": " << all;
  }
}

// Small RTF written by hand or by simple programs often has no font, colour
// or style table: the words after "{\rtf1" format the text that follows.
TEST_F(RtfImportTest, AHeaderWithoutTablesLeavesTheTextItsFormats) {
  conv.FParagraphsPerPage = 60;
  const std::vector<int> pages =
      importPages("{\\rtf1\\ansi\\deff0 \\qc\\b Titolo\\b0\\par\\pard Testo.\\par}", true);
  ASSERT_EQ(pages.size(), 1u);
  const std::string markup = pageMarkupAt(doc, pages[0]);
  const std::size_t title = markup.find("Titolo");
  ASSERT_NE(title, std::string::npos) << markup;
  // What stands before the first word holds its paragraph's head, where the centring and the bold
  // have to appear.
  const std::string head = markup.substr(0, title);
  EXPECT_NE(head.find(" A2 "), std::string::npos) << "centred: " << markup;
  EXPECT_NE(head.find(" y1 "), std::string::npos) << "bold: " << markup;

  // Here the table begins directly after the opening word, so the words that end the header must
  // not be lost: without \trowd and the edges the cells would be plain text.
  const std::vector<int> tablePages =
      importPages("{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row\\pard dopo\\par}", true);
  ASSERT_EQ(tablePages.size(), 1u);
  const std::string table = pageMarkupAt(doc, tablePages[0]);
  EXPECT_EQ(countOf(table, "<T>"), 2) << "a table of two cells: " << table;
  EXPECT_EQ(withoutTags(table), "abdopo") << table;
}

// "\pard" gives a paragraph the default paragraph format; the character
// format goes on until "\plain" (how simple writers set a font once).
TEST_F(RtfImportTest, AParagraphsDefaultsKeepTheCharacterFormatInForce) {
  conv.FParagraphsPerPage = 60;
  const std::vector<int> pages = importPages(
      rtfDocument("\\pard\\f1\\fs28\\cf1\\i\\li720 Uno\\par\\pard\\qc Due\\par\\pard\\plain Tre\\par"), true);
  ASSERT_EQ(pages.size(), 1u);
  const std::string markup = pageMarkupAt(doc, pages[0]);
  const std::size_t two = markup.find("Due");
  const std::size_t three = markup.find("Tre");
  ASSERT_NE(two, std::string::npos) << markup;
  ASSERT_NE(three, std::string::npos) << markup;
  // From the last Z tag before the word up to the word itself, that is the head of the paragraph
  // the word is in. Looking at the whole page would find the attributes of the first paragraph as
  // well.
  const std::string headTwo = markup.substr(markup.rfind("<Z", two), two - markup.rfind("<Z", two));
  const std::string headThree = markup.substr(markup.rfind("<Z", three), three - markup.rfind("<Z", three));
  // Font, size, colour and slant come from the first paragraph, as \pard does not end them: \fs28
  // is 14 points, and the red of \cf1 is written in markup with red first. The centring is the
  // second paragraph's own.
  for (const char* attribute : {"F\"Times New Roman\" ", " s14 ", " cFF0000 ", " y2 ", " A2 "})
    EXPECT_NE(headTwo.find(attribute), std::string::npos) << attribute << " in " << headTwo;
  EXPECT_EQ(headTwo.find(" l"), std::string::npos) << "the indent is the paragraph's own: " << headTwo;
  // After \plain none of them may be left.
  for (const char* attribute : {"F\"", " s14 ", " cFF0000 ", " y2 "})
    EXPECT_EQ(headThree.find(attribute), std::string::npos) << attribute << " in " << headThree;
}

// Text that names no font, and text after "\plain", is in the default
// font the header names ("\deff").
TEST_F(RtfImportTest, TextWithoutAFontIsInTheDocumentsDefaultFont) {
  conv.FParagraphsPerPage = 60;
  const std::vector<int> pages = importPages(
      "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}{\\f2 Courier New;}}\r\n"
      "\\pard Uno\\par\\pard\\f2 Due\\par\\pard\\plain Tre\\par}",
      true);
  ASSERT_EQ(pages.size(), 1u);
  const std::string markup = pageMarkupAt(doc, pages[0]);
  // Gives an empty string when the word is missing, so the check fails with the page's markup
  // shown instead of cutting the text at a position that does not exist.
  const auto headOf = [&markup](const char* word) {
    const std::size_t at = markup.find(word);
    if (at == std::string::npos) return std::string();
    const std::size_t head = markup.rfind("<Z", at);
    return markup.substr(head, at - head);
  };
  // Style 0 is in Arial while the header names font 1, so the difference has to be written into
  // the paragraph. The third paragraph shows that \plain goes back to this font and not to Arial
  // or the Courier New before it.
  EXPECT_NE(headOf("Uno").find("F\"Times New Roman\""), std::string::npos) << markup;
  EXPECT_NE(headOf("Due").find("F\"Courier New\""), std::string::npos) << markup;
  EXPECT_NE(headOf("Tre").find("F\"Times New Roman\""), std::string::npos) << markup;
}

// Word processors' list tables ("\ls") show each item's number or bullet in
// a "\listtext" group: it makes the paragraph a numbered or bulleted one.
TEST_F(RtfImportTest, TheListTextOfAListItemMakesItANumberedOrBulletedParagraph) {
  const struct {
    const char* listText;
    // The attribute expected in the item's head: N6 for a numbered paragraph, N10 for a bulleted
    // one, null for no list. A figure, letter or Roman number with a point or bracket counts as a
    // number, while a lone "o" or dash is a bullet.
    const char* numbering;
  } rows[] = {
      {"1.\\tab", " N6 "},         {"12)", " N6 "},         {"b.\\tab", " N6 "},  {"iv.", " N6 "},
      {"\\u61589\\'3f\\tab", " N10 "}, {"\\f3 \\'b7\\tab", " N10 "}, {"o\\tab", " N10 "}, {"-", " N10 "},
      {"\\tab", nullptr},          {"", nullptr},
  };
  conv.FParagraphsPerPage = 60;
  for (const auto& row : rows) {
    const std::string item = std::string("\\pard\\plain {\\listtext\\pard\\plain ") + row.listText +
                             "}\\ls1\\li720\\fi-360 Voce\\par\\pard\\plain Dopo\\par";
    const std::vector<int> pages = importPages(rtfDocument(item), true);
    ASSERT_EQ(pages.size(), 1u);
    const std::string markup = pageMarkupAt(doc, pages[0]);
    SCOPED_TRACE(std::string(row.listText) + ": " + markup);
    const std::size_t itemAt = markup.find("Voce");
    const std::size_t afterAt = markup.find("Dopo");
    ASSERT_NE(itemAt, std::string::npos);
    ASSERT_NE(afterAt, std::string::npos);
    const std::string itemHead = markup.substr(0, itemAt);
    // Starts at the item's word, so it holds the head of the following paragraph and not that of
    // the item.
    const std::string afterHead = markup.substr(itemAt, afterAt - itemAt);
    EXPECT_EQ(withoutTags(markup), "VoceDopo") << "the marker is no text of the paragraph";
    if (row.numbering) {
      EXPECT_NE(itemHead.find(row.numbering), std::string::npos);
    } else {
      EXPECT_EQ(itemHead.find(" N"), std::string::npos) << "blanks alone are an outline level, no list";
    }
    EXPECT_EQ(afterHead.find(" N"), std::string::npos) << "\\pard ends the list";
  }
  // Checked once, after all the rows, as the port gathers the reports of every import made in the
  // test.
  EXPECT_TRUE(port.reported.isEmpty()) << "a bullet the code page lacks is no lost character";
}

// A line break inside a paragraph ("\\line", Shift+Enter in a word
// processor: an address, the lines of a poem) shows the next words on a
// line of their own, right under the line before.
TEST_F(RtfImportTest, ALineBreakInsideAParagraphStartsALineOfItsOwn) {
  conv.FParagraphsPerPage = 60;
  // The index page is made with each import, so it is the first in the list and is included in the
  // number of pages expected.
  conv.FMakeIndex = true;
  conv.FHeadingLimit = 4;
  const std::string styles = "{\\s1 \\b\\fs32 heading 1;}";
  const struct {
    const char* name;
    const char* body;
    const char* before;  // the text before the break
    // 0 marks the cases where the break does not begin a new paragraph: a new one would take a
    // number of its own or end the link. There the break becomes a blank, which is why the text
    // before it ends in one.
    std::size_t pages;   // the index page and the pages of the text
  } rows[] = {
      {"an address", "\\pard\\sb120\\sa200 Via Roma 1\\line 00100 Roma\\par", "Via Roma 1", 2},
      {"a bulleted item", "\\pard{\\listtext \\'b7\\tab}\\ls1\\li720\\fi-360 Via Roma 1\\line 00100 Roma\\par",
       "Via Roma 1", 2},
      {"a heading (cutting the page once)", "\\pard Prima\\par\\pard\\s1 Via Roma 1\\line 00100 Roma\\par", "Via Roma 1", 3},
      {"a numbered item (its count goes on)",
       "\\pard{\\listtext 1.\\tab}\\ls1\\li720\\fi-360 Via Roma 1\\line 00100 Roma\\par", "Via Roma 1 ", 0},
      {"a link", "\\pard {\\field{\\*\\fldinst HYPERLINK \"http://a.it/\"}{\\fldrslt Via Roma 1\\line 00100 Roma}}\\par",
       "Via Roma 1 ", 0},
  };
  for (const auto& row : rows) {
    const std::vector<int> pages = importPages(rtfDocument(row.body, styles), true);
    ASSERT_FALSE(pages.empty()) << row.name;
    // The last page is the one with the break in each case; in the heading's case "Prima" and the
    // index are on pages before it.
    const std::string markup = pageMarkupAt(doc, pages.back());
    SCOPED_TRACE(std::string(row.name) + ": " + markup);
    const std::size_t lineAt = markup.find(row.before);
    const std::size_t nextAt = markup.find("00100 Roma");
    ASSERT_NE(lineAt, std::string::npos);
    ASSERT_NE(nextAt, std::string::npos);
    // Just what the break has become: from the end of the first line's words to the beginning of
    // the next line's.
    const std::string between = markup.substr(lineAt + std::strlen(row.before), nextAt - lineAt - std::strlen(row.before));
    if (row.pages == 0) {
      EXPECT_EQ(between.find("<Z S"), std::string::npos);
      continue;
    }
    EXPECT_EQ(pages.size(), row.pages) << "the break cuts no page";
    ASSERT_EQ(between.rfind("<Z S", 0), 0u) << "the next line is a paragraph";
    // Tags may stand between the two lines, but no blank or other character.
    EXPECT_EQ(withoutTags(between), "");
    const std::string nextHead = between.substr(0, between.find('>') + 1);
    // Whether a head names an attribute: its letter and a number after a blank.
    const auto names = [](const std::string& head, char letter) {
      // The number has to follow the letter at once, or a word could pass for an attribute: the "
      // N" in the font name "Times New Roman" is followed by an e and is skipped. The search then
      // goes on one place further.
      for (std::size_t at = head.find(std::string(" ") + letter); at != std::string::npos;
           at = head.find(std::string(" ") + letter, at + 1)) {
        if (at + 2 < head.size() && (std::isdigit(static_cast<unsigned char>(head[at + 2])) || head[at + 2] == '-'))
          return true;
      }
      return false;
    };
    EXPECT_FALSE(names(nextHead, 'N')) << "no bullet of its own";
    EXPECT_FALSE(names(nextHead, 'I')) << "no indent of a first line";
    EXPECT_FALSE(names(nextHead, 't')) << "no space above";
    // Equal and not simply true, as the address has no indent and the bulleted item has one: the
    // second line follows the first in both.
    EXPECT_EQ(names(nextHead, 'l'), names(markup.substr(0, lineAt), 'l')) << "at the paragraph's margin";
    const std::size_t headAt = markup.rfind("<Z S", lineAt);
    ASSERT_NE(headAt, std::string::npos);
    // The space below belongs after the whole paragraph. Left on the first line, the 200 twips of
    // the address would open a gap between the two.
    EXPECT_FALSE(names(markup.substr(headAt, lineAt - headAt), 'b')) << "no space below the line before";
  }
}

TEST_F(RtfImportTest, TextThatIsNotRtfPastesAsOneEmptyParagraph) {
  // Text without the RTF opening still has to give a fragment that can be read, which the helper
  // checks: one paragraph in style 0 with none of the text in it.
  const TextFragment fragment = paste("solo testo");
  EXPECT_EQ(fragment.Markup, "<Z S0 >");
  EXPECT_EQ(fragment.ParagraphCount, 1);
  EXPECT_TRUE(fragment.Objects.empty());
}

} // namespace

