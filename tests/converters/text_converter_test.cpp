// The plain-text converter: markup to text (paragraphs, tables,
// placeholders, references that name nothing), pages into one text file,
// text files into pages, and pasted text into a fragment.

#include "converter_fixtures.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "editor/text_fragment.h"
#include "foundation/markup_tags.h"
#include "foundation/program_role.h"
#include "test_support.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace convfx;

// Drives the converter in both directions against a document, a temporary folder and a set of
// prepared answers that are new for each test. Export tests build markup and compare the exact
// bytes that come out, either through copy() and its memory buffers or through a written file.
// Import tests write small files, or fill a buffer for pasted text, and then read back the pages,
// links or fragment objects made from them. Whatever the converter tells the user collects in
// port.reported, so a test that checks a second call clears it first.
class TextConverterTest : public ::testing::Test {
 protected:
  TextConverterTest() {
    plainStyleZero(doc);
    conv.LinkedAEHset = &doc;
    conv.Questions = &port;
  }

  // What ExportStream makes of the markup (with its 0 byte).
  QByteArray copy(const std::string& markup) {
    // The markup handed over ends with a 0 byte, and the text that comes back ends with one too,
    // which is why the expectations add '\0'.
    QByteArray source = bytes(markup) + QByteArray(1, '\0');
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    QByteArray result;
    QBuffer out(&result);
    out.open(QIODevice::WriteOnly);
    conv.ExportStream(in, out);
    return result;
  }

  TAEHoggetto* placeholder(int subtype, std::int32_t reference) {
    TAEHoggetto* marker = addObject(doc, TOggettiHel::shortObj, subtype);
    marker->Record().setI32(rec::shortobj::Number, reference);
    return marker;
  }

  // The handle has to stand before the reference: members are initialised in the order of
  // declaration, and doc is bound to what the handle holds.
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHtoTxt conv;
  CannedAnswers port;
  QTemporaryDir root;
};

TEST_F(TextConverterTest, ParagraphsBecomeLinesAndReferencesTheirCharacters) {
  EXPECT_EQ(copy("<Z S0 >a &#38; b"), QByteArray("a & b", 5) + '\0');
  // A line end is written between paragraphs and not before the first one. Tags inside a word
  // leave no blank, so the pieces t, w and o join to "two".
  EXPECT_EQ(copy("<Z S0 >one<Z S0 c00ff00 >t<Y g1 >w<%>o &lt;&gt;"), QByteArray("one\r\ntwo <>") + '\0');
  // Text counts only from the first paragraph tag on, so markup without one leaves just the
  // closing 0 byte.
  EXPECT_EQ(copy("no tag at all"), QByteArray(1, '\0'));
  // What stands between D and d, or between F and f, is dropped together with its tags, as is the
  // text before the first paragraph.
  EXPECT_EQ(copy("before<Z S0 >x<D a>section<d>y<F a>skip<f>z"), QByteArray("xyz") + '\0');
}

TEST_F(TextConverterTest, TableCellsAreTabsAndRowsLinesAndTheParagraphAfterFollowsDirectly) {
  TAEHoggetto* table = addTable(doc, 2, 2);
  // The table starts on a new line after x and each row ends its own line. The paragraph after it
  // therefore adds no line end, otherwise a blank line would stand before "after".
  EXPECT_EQ(copy("<Z S0 >x" + tableMarkup(*table, {"a", "b", "c", "d"}) + "<Z S0 >after"),
            QByteArray("x\r\na\tb\r\nc\td\r\nafter") + '\0');
  // A table that no longer exists leaves its cells as paragraphs; a table
  // without cells opens nothing.
  EXPECT_EQ(copy("<Z S0 ><$08000fff><Z S0 >a<T><Z S0 >b"), QByteArray("\r\na\r\nb") + '\0');
  TAEHoggetto* empty = addTable(doc, 0, 3);
  // The leading line end closes the first paragraph, which is empty. The cells then follow as
  // plain paragraphs, one to a line, instead of being parted by a tab.
  EXPECT_EQ(copy("<Z S0 >" + marker(empty->GetRef()) + "<Z S0 >a<T><Z S0 >b"), QByteArray("\r\na\r\nb") + '\0');
}

// The paragraphs of one cell, and a table inside a cell, keep their words
// apart without breaking the row.
TEST_F(TextConverterTest, ParagraphsOfACellStayApartOnTheirRow) {
  TAEHoggetto* table = addTable(doc, 1, 2);
  // Inside a cell the second paragraph is joined with a blank, because a line end there would
  // split the row and a tab would look like another cell.
  EXPECT_EQ(copy(tableMarkup(*table, {"Nome<Z S0 >Cognome", "x"})), QByteArray("Nome Cognome\tx\r\n") + '\0');
  TAEHoggetto* outer = addTable(doc, 1, 2);
  TAEHoggetto* inner = addTable(doc, 1, 2);
  const std::string nested = "Annidata:" + tableMarkup(*inner, {"a", "b"});
  // The blank after "Annidata:" parts the cell's words from the inner table. The inner row still
  // ends its line after b, so the outer row goes on in the next line with the tab that leads to
  // its second cell.
  EXPECT_EQ(copy(tableMarkup(*outer, {nested.c_str(), "testo"}) + "<Z S0 >fine"),
            QByteArray("Annidata: a\tb\r\n\ttesto\r\nfine") + '\0');
}

TEST_F(TextConverterTest, PlaceholdersWriteTheirReferenceTexts) {
  TAEHoggetto* image = placeholder(21, 0x2a);
  TAEHoggetto* content = placeholder(27, 0);
  content->SetContent("inline code");
  TAEHoggetto* note = placeholder(10, 5);  // a note, not a placeholder
  // Subtype 21 writes its number as eight hexadecimal digits, 0x2a as 0000002a, and the b that
  // follows is already text. Subtype 27 writes its content and closes it with an exclamation mark,
  // since that length is not fixed. The note adds nothing.
  EXPECT_EQ(copy("<Z S0 >a" + marker(image->GetRef()) + "b" + marker(content->GetRef()) + marker(note->GetRef())),
            QByteArray("a!RefI:0000002ab!ReCP:inline code!") + '\0');
}

TEST_F(TextConverterTest, PagesExportedTogetherEachEndWithALineEnd) {
  const int a = addPage(doc, "<Z S0 >first<Z S0 >page")->Index();
  const int b = addPage(doc, "<Z S0 >second")->Index();
  conv.ExportFileName = root.filePath(QStringLiteral("pages.txt"));
  // The index 4000 names no page, and the export still succeeds with the two pages that exist.
  ASSERT_TRUE(conv.ExportPages({a, b, 4000}));
  EXPECT_EQ(fileBytes(conv.ExportFileName), QByteArray("first\r\npage\r\nsecond\r\n\r\n"));

  conv.ExportFileName = root.filePath(QStringLiteral("one.txt"));
  // A page exported alone ends with a single line end, where the joint file above closes with two.
  ASSERT_TRUE(conv.ExportPage(nullptr, nullptr, b));
  EXPECT_EQ(fileBytes(conv.ExportFileName), QByteArray("second\r\n"));
}

TEST_F(TextConverterTest, TextFilesBecomePagesInTheDocumentsCodePage) {
  const QString utf8 = root.filePath(QStringLiteral("utf8.txt"));
  const QString ansi = root.filePath(QStringLiteral("ansi.txt"));
  const QString empty = root.filePath(QStringLiteral("empty.txt"));
  // The mark at the start is not taken into the page, and the two bytes of the accented letter
  // become the single byte E9. The tab turns into eight blanks whatever its column, and the last
  // line end opens no empty paragraph.
  writeFile(utf8, "\xEF\xBB\xBFperch\xC3\xA9\r\nA&B <c>\ttab\n");
  // Without a mark the byte E8 is kept as it is, and a carriage return alone also ends a line.
  writeFile(ansi, "caff\xE8\rdue");
  writeFile(empty, "");
  const int before = aeh::KindCount(doc, PageKind);
  const int first = conv.ImportFiles({utf8, ansi, empty}, true);
  // The result is the index of the first new page; the others follow it in the order of the file
  // list.
  EXPECT_EQ(first, before);
  ASSERT_EQ(aeh::KindCount(doc, PageKind), before + 3);
  auto text = [&](int i) { return ContentText(*aeh::ObjectAt(doc, PageKind, before + i)); };
  EXPECT_EQ(text(0), "<Z S0 >perch\xE9<Z S0 >A&#38;B &lt;c&gt;        tab");
  EXPECT_EQ(text(1), "<Z S0 >caff\xE8<Z S0 >due");
  // An empty file still gives a page, holding one empty paragraph.
  EXPECT_EQ(text(2), "<Z S0 >");
  EXPECT_TRUE(port.reported.isEmpty());
}

// Notepad's "Unicode" files are UTF-16 with a byte order mark; a 0 byte of
// any other file would end the page's text where it stands.
TEST_F(TextConverterTest, UnicodeFilesAndZeroBytesKeepTheWholeText) {
  // The lengths are given because the contents hold 0 bytes, at which a plain C string would stop.
  // The literals are split where the next character, such as C after \xFE or 2 after \0, would be
  // read as part of the escape.
  const struct {
    const char* name;
    QByteArray bytes;
    const char* markup;
  } cases[] = {
      {"utf16le.txt", QByteArray("\xFF\xFE" "C\0i\0a\0o\0\xE8\0\r\0\n\0" "2\0", 18), "<Z S0 >Ciao\xE8<Z S0 >2"},
      {"utf16be.txt", QByteArray("\xFE\xFF\0a\0\xE8\0\n\0b", 10), "<Z S0 >a\xE8<Z S0 >b"},
      {"zero.txt", QByteArray("a\0b\r\nc", 6), "<Z S0 >ab<Z S0 >c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = root.filePath(QLatin1String(c.name));
    writeFile(file, c.bytes);
    const int page = conv.ImportFiles({file}, true);
    ASSERT_GE(page, 0);
    EXPECT_EQ(ContentText(*aeh::ObjectAt(doc, PageKind, page)), c.markup);
  }
  EXPECT_TRUE(port.reported.isEmpty());
}

// Among many files imported at once, the author learns which lost
// characters the document cannot hold, and how many, as the RTF and HTML
// imports tell.
TEST_F(TextConverterTest, FilesWithCharactersTheCodePageLacksAreNamedWithHowMany) {
  const QString greek = root.filePath(QStringLiteral("greek.txt"));
  const QString italian = root.filePath(QStringLiteral("italiano.txt"));
  const QString russian = root.filePath(QStringLiteral("russo.xtx"));
  // Three Greek letters are lost. The accented e has a place in the code page and the question
  // mark was typed in the file, so neither may raise the count.
  writeFile(greek, "\xCE\xB1\xCE\xB2\xCE\xB3 e caff\xC3\xA8?\n");
  writeFile(italian, "caff\xC3\xA8\n");
  writeFile(russian, ".P Pagina\r\n\xD0\x94\xD0\xB0\r\n");
  // Both files share one message, and the one that lost nothing is not named in it.
  ASSERT_GE(conv.ImportFiles({italian, greek}, true), 0);
  ASSERT_EQ(port.reported.size(), 1);
  EXPECT_TRUE(port.reported[0].contains(greek + QStringLiteral(": 3"))) << port.reported[0].toStdString();
  EXPECT_FALSE(port.reported[0].contains(italian));
  port.reported.clear();
  ASSERT_GE(conv.ImportXText({russian}), 0);
  ASSERT_EQ(port.reported.size(), 1);
  EXPECT_TRUE(port.reported[0].contains(russian + QStringLiteral(": 2"))) << port.reported[0].toStdString();
}

TEST_F(TextConverterTest, UnreadableFilesAreReportedTogetherAndNoPageGivesMinusOne) {
  const QString good = root.filePath(QStringLiteral("good.txt"));
  writeFile(good, "ok");
  const QString missing = root.filePath(QStringLiteral("missing.txt"));
  const QString folder = root.path();
  const int before = aeh::KindCount(doc, PageKind);
  // The missing file and the folder fail without stopping the import, so the good file between
  // them becomes the only new page and its index is the result.
  EXPECT_EQ(conv.ImportFiles({missing, good, folder}, false), before);
  EXPECT_EQ(aeh::KindCount(doc, PageKind), before + 1);
  ASSERT_EQ(port.reported.size(), 1);
  EXPECT_TRUE(port.reported[0].contains(missing));
  EXPECT_TRUE(port.reported[0].contains(folder));
  EXPECT_FALSE(port.reported[0].contains(good));

  port.reported.clear();
  EXPECT_EQ(conv.ImportFiles({missing}, false), -1);
  EXPECT_EQ(conv.ImportFiles({}, false), -1);
  EXPECT_EQ(aeh::KindCount(doc, PageKind), before + 1);
  // The single message comes from the missing file; an empty list gives -1 without reporting
  // anything.
  EXPECT_EQ(port.reported.size(), 1);
}

TEST_F(TextConverterTest, XTextNamesTheHypertextAndLinksItsPagesByTitle) {
  const QString guide = root.filePath(QStringLiteral("guida.xtx"));
  writeFile(guide,
            "before the first command\r\n.N La guida\r\nIntroduzione\r\n.P Prima\r\nvai a ~seconda~ o a ~nessuna~ "
            "o ~aperta\r\n.O tolto\r\nnon c'e'\r\n.P Seconda\r\ntesto\r\n.x not a command\r\n");
  const int before = aeh::KindCount(doc, PageKind);
  // The second file does not exist. It causes the one report checked at the end, while the pages
  // of the first are made all the same.
  const int first = conv.ImportXText({guide, root.filePath(QStringLiteral("missing.xtx"))});
  EXPECT_EQ(first, before);
  EXPECT_EQ(aeh::Header(doc).str(hdr::Title, 79), "La guida");
  // Lines before the first .P go into the description, whether they stand before or after .N, and
  // the .N line itself is left out.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(aeh::Header(doc).data()) + hdr::Description),
            "before the first command\r\nIntroduzione\r\n");
  ASSERT_EQ(aeh::KindCount(doc, PageKind), before + 2);
  TAEHoggetto* prima = aeh::ObjectAt(doc, PageKind, before);
  TAEHoggetto* seconda = aeh::ObjectAt(doc, PageKind, before + 1);
  EXPECT_EQ(prima->GetName(), "Prima");
  EXPECT_EQ(seconda->GetName(), "Seconda");
  // A dot line with an unknown letter stays as text. Here the last line end does open an empty
  // paragraph, unlike in ImportFiles.
  EXPECT_EQ(ContentText(*seconda), "<Z S0 >testo<Z S0 >.x not a command<Z S0 >");
  const std::string text = ContentText(*prima);
  const std::size_t at = text.find("<$0a");
  ASSERT_NE(at, std::string::npos) << text;
  std::uint32_t ref = 0;
  ASSERT_TRUE(ReadObjectMarker(text, at, ref));
  const TAEHoggetto* link = aeh::ObjectByRef(doc, static_cast<ObjectRef>(ref));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Subtype(), 1);
  EXPECT_EQ(link->Record().i32(rec::speclink::Target), seconda->GetRef());
  // The title matches without regard to case and may belong to a page further down the file. A
  // title that no page has is set between (link) marks, and a tilde without its partner stays as
  // typed. The line after .O is gone, since .O drops text up to the next .P.
  EXPECT_EQ(text, "<Z S0 >vai a " + marker(link->GetRef()) + "seconda<%> o a (link)nessuna(link) o ~aperta<Z S0 >");
  EXPECT_EQ(port.reported.size(), 1);
}

// A title with the characters the markup escapes links its page all the same.
TEST_F(TextConverterTest, XTextLinksTitlesWithMarkupCharacters) {
  const QString guide = root.filePath(QStringLiteral("guida.xtx"));
  writeFile(guide, ".P Prima\r\nvai a ~Sale & pepe <fine>~\r\n.P Sale & pepe <fine>\r\ntesto\r\n");
  const int first = conv.ImportXText({guide});
  ASSERT_GE(first, 0);
  TAEHoggetto* target = aeh::ObjectAt(doc, PageKind, first + 1);
  ASSERT_NE(target, nullptr);
  // The page name keeps its plain characters while the paragraph text holds them escaped, so a
  // title has to be compared in one and the same form to be found.
  EXPECT_EQ(target->GetName(), "Sale & pepe <fine>");
  const std::string text = ContentText(*aeh::ObjectAt(doc, PageKind, first));
  const std::size_t at = text.find("<$0a");
  ASSERT_NE(at, std::string::npos) << text;
  std::uint32_t ref = 0;
  ASSERT_TRUE(ReadObjectMarker(text, at, ref));
  const TAEHoggetto* link = aeh::ObjectByRef(doc, static_cast<ObjectRef>(ref));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Record().i32(rec::speclink::Target), target->GetRef());
  EXPECT_EQ(text, "<Z S0 >vai a " + marker(link->GetRef()) + "Sale &#38; pepe &lt;fine&gt;<%><Z S0 >");
}

TEST_F(TextConverterTest, PastedTextBecomesParagraphsOfTheCaretStyle) {
  QByteArray source("one\r\ntwo & <three>\rfour\n");
  QBuffer in(&source);
  in.open(QIODevice::ReadOnly);
  QByteArray result;
  QBuffer out(&result);
  out.open(QIODevice::WriteOnly);
  // The last argument is the paragraph style, which returns as S3 in each paragraph of the
  // fragment.
  conv.ImportStream(in, out, false, 3);
  TextFragment fragment;
  ASSERT_EQ(ReadTextFragment(result, fragment), FragmentReadResult::Read);
  EXPECT_EQ(fragment.Markup, "<Z S3 >one<Z S3 >two &#38; &lt;three&gt;<Z S3 >four");
  // All three forms of line end split the text, and the one after "four" starts no fourth
  // paragraph.
  EXPECT_EQ(fragment.ParagraphCount, 3);
  EXPECT_TRUE(fragment.Objects.empty());
}

TEST_F(TextConverterTest, TheReaderImportsNoPastedTextNorRtf) {
  // The role holds until the end of the test, so it covers both the text paste and the RTF paste.
  ScopedProgramRole reader(ProgramRole::Reader);
  testing_support::MessageScript script;
  QByteArray source("one\r\ntwo");
  QBuffer in(&source);
  in.open(QIODevice::ReadOnly);
  QByteArray result;
  QBuffer out(&result);
  out.open(QIODevice::WriteOnly);
  conv.ImportStream(in, out, false, 3);
  EXPECT_TRUE(result.isEmpty());
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("ko"));

  // Reading RTF says "ko" and makes no paragraph style of its style sheet.
  script.clear();
  // The count is taken before the import because the RTF below brings a style sheet whose entry
  // must not reach the document.
  const int styles = aeh::LiveCount(doc, KindOrdinal(TOggettiHel::stileParagrafo));
  TAEHtortf rtf;
  rtf.LinkedAEHset = &doc;
  rtf.Questions = &port;
  QByteArray rtfSource("{\\rtf1\\ansi{\\stylesheet{\\s1 Titolo;}}{\\b grassetto} testo\\par}");
  QBuffer rtfIn(&rtfSource);
  rtfIn.open(QIODevice::ReadOnly);
  QByteArray rtfResult;
  QBuffer rtfOut(&rtfResult);
  rtfOut.open(QIODevice::WriteOnly);
  rtf.ImportStream(rtfIn, rtfOut, false, 0);
  EXPECT_FALSE(script.boxes().empty());
  for (const auto& box : script.boxes()) EXPECT_EQ(box.text, QStringLiteral("ko"));
  EXPECT_EQ(aeh::LiveCount(doc, KindOrdinal(TOggettiHel::stileParagrafo)), styles);
}

TEST_F(TextConverterTest, WrapperPasteTurnsReferenceTextsBackIntoPlaceholders) {
  // Covers five cases: a number directly followed by the letter b, an exclamation mark that starts
  // no reference, a closed content text, a number with a dollar sign and bad digits, and a content
  // text that is never closed. The first, third and fourth become objects; the others stay as
  // text.
  QByteArray source("a!RefI:0000002ab !x !ReCP:code! !RefL:$0000zz01 !ReCP:open");
  QBuffer in(&source);
  in.open(QIODevice::ReadOnly);
  QByteArray result;
  QBuffer out(&result);
  out.open(QIODevice::WriteOnly);
  // The style is absent before the paste, so the index found afterwards belongs to one the import
  // made. It is used in place of the style 0 passed in.
  EXPECT_EQ(aeh::ParaStyleIndex(doc, "Codice"), -1);
  conv.ImportStream(in, out, true, 0);
  const int codice = aeh::ParaStyleIndex(doc, "codice");
  ASSERT_GE(codice, 0);
  TextFragment fragment;
  ASSERT_EQ(ReadTextFragment(result, fragment), FragmentReadResult::Read);
  EXPECT_EQ(fragment.Markup, "<Z S" + std::to_string(codice) + " >a<$FF000000>b !x <$FF000001> <$FF000002> !ReCP:open");
  ASSERT_EQ(fragment.Objects.size(), 3u);
  const TAEHoggetto& image = *fragment.Objects[0].Object;
  EXPECT_EQ(image.Subtype(), 21);
  EXPECT_EQ(image.Record().i32(rec::shortobj::Number), 0x2a);
  EXPECT_EQ(fragment.Objects[1].Object->Subtype(), 27);
  EXPECT_EQ(ContentText(*fragment.Objects[1].Object), "code");
  EXPECT_EQ(fragment.Objects[2].Object->Subtype(), 22);
  // The digits 0000zz01 give 1: each z counts as 0 and keeps its place.
  EXPECT_EQ(fragment.Objects[2].Object->Record().i32(rec::shortobj::Number), 0x00000001);
  // The key is the number at the end of the marker, so <$FF000002> in the markup leads to this
  // object.
  EXPECT_EQ(fragment.Objects[2].Key, 2);

  // A copy from the snippet editor gives the reference texts back.
  EXPECT_EQ(PlaceholderReferenceText(image), "!RefI:0000002a");
}

} // namespace
