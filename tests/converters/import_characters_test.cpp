// The characters of imported files: HTML pages decoded as a browser decodes
// them (byte-order mark, the head's charset, the import's choice, UTF-8,
// windows-1252) and RTF "\uN" characters, all written in the hypertext's
// code page with "?" for what it cannot hold, counted in the report; and
// the one charset an exported page declares.

#include "converter_fixtures.h"
#include "converters/html_export.h"
#include "converters/html_source_encoding.h"
#include "converters/rtf_writer.h"
#include "document/document_access.h"
#include "document/page_object.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace convfx;

// QStringEncoder writes no byte-order mark unless asked, so the two bytes FF FE go in front by
// hand. They matter: without them the detector would have nothing that tells it the bytes are
// UTF-16.
QByteArray utf16le(const QString& text) {
  QStringEncoder encoder(QStringEncoder::Utf16LE);
  return QByteArray("\xFF\xFE", 2) + QByteArray(encoder.encode(text));
}

// The hypertext in a code page: its font character set and charset name.
void useCodePage(TAEHset& doc, int charset, const char* name) {
  // The number and the name are set apart from each other and may disagree. The export table near
  // the end passes 204 with "iso-8859-1" and expects "windows-1251", so there the number decides
  // the code page and a name that does not fit it is passed over.
  aeh::SetFontCharSet(doc, charset);
  aeh::SetCharSet(doc, name);
}

// The rows set one source against another to fix their order. The mark wins over a meta that says
// windows-1251, and a meta in the head wins over the import's choice. Where nothing is declared or
// chosen, bytes that form valid UTF-8 are taken as such. A declaration that does not count simply
// drops out: "klingon" is passed over, and the lone E0 after it is no valid UTF-8, which leaves
// windows-1252.
TEST(HtmlSourceEncoding, TheEncodingIsFoundAsABrowserFindsIt) {
  const struct {
    const char* name;
    QByteArray bytes;
    // Empty where the import makes no choice. The "meta charset" row passes windows-1251 here and
    // still expects utf-8, so a choice serves pages that declare nothing and never overrides one
    // that does.
    QByteArray chosen;
    const char* encoding;
  } rows[] = {
      {"UTF-8 byte-order mark over a meta", "\xEF\xBB\xBF<meta charset=\"windows-1251\">x", "", "utf-8"},
      {"UTF-16 LE mark", "\xFF\xFE<\0a\0", "", "utf-16le"},
      {"UTF-16 BE mark", "\xFE\xFF\0<\0a", "", "utf-16be"},
      {"meta charset", "<html><head><meta charset=utf-8></head>", "windows-1251", "utf-8"},
      {"http-equiv, single quotes", "<META HTTP-EQUIV='Content-Type' CONTENT='text/html; CHARSET=windows-1251'>", "",
       "windows-1251"},
      {"iso-8859-1 is windows-1252", "<meta http-equiv=\"content-type\" content=\"text/html;charset=ISO-8859-1\">", "",
       "windows-1252"},
      {"UTF-16 named in the bytes is UTF-8", "<meta charset=\"utf-16\">", "", "utf-8"},
      {"another encoding iconv knows", "<meta charset=\"koi8-r\">", "", "koi8-r"},
      {"a meta in a comment does not count", "<!-- <meta charset=\"windows-1251\"> -->citt\xC3\xA0", "", "utf-8"},
      {"a meta in the body does not count", "<body><meta charset=\"windows-1251\">", "", "utf-8"},
      {"an unknown label does not count", "<meta charset=\"klingon\">\xE0", "", "windows-1252"},
      {"the import's choice", "\xCF\xF0\xE8", "windows-1251", "windows-1251"},
      {"valid UTF-8", "citt\xC3\xA0", "", "utf-8"},
      {"otherwise windows-1252", "citt\xE0", "", "windows-1252"},
  };
  for (const auto& row : rows) {
    // The view carries its own length and owns nothing; it stays valid because the row it points
    // into lives as long as the table.
    const std::string_view bytes(row.bytes.constData(), static_cast<std::size_t>(row.bytes.size()));
    EXPECT_EQ(DetectHtmlEncoding(bytes, row.chosen).Name, QByteArray(row.encoding)) << row.name;
  }
}

TEST(HtmlSourceEncoding, TextIsWrittenInTheCodePageWithReferencesForTheRest) {
  const struct {
    const char* name;
    QByteArray bytes;
    int codePage;
    const char* expected;
  } rows[] = {
      {"UTF-8 into 1252", "<p>citt\xC3\xA0 \xC3\xA8 \xE2\x82\xAC</p>", 1252, "<p>citt\xE0 \xE8 \x80</p>"},
      {"UTF-8 Cyrillic into 1251", "\xD0\x9F\xD1\x80\xD0\xB8", 1251, "\xCF\xF0\xE8"},
      {"UTF-8 Cyrillic into 1252", "\xD0\x9F\xD1\x80", 1252, "&#1055;&#1088;"},
      {"outside the plane", "\xF0\x9F\x98\x80", 1252, "&#128512;"},
      {"windows-1251 into 1251", "<meta charset=windows-1251>\xCF\xF0", 1251, "<meta charset=windows-1251>\xCF\xF0"},
      {"in a script and a style sheet", "<SCRIPT>var s = '\xD0\x9F\xF0\x9F\x98\x80';</SCRIPT><style>p:after{content:'\xD0\x9F'}"
       "</style>\xD0\x9F", 1252,
       "<SCRIPT>var s = '\\u041f\\ud83d\\ude00';</SCRIPT><style>p:after{content:'\\00041f'}</style>&#1055;"},
  };
  for (const auto& row : rows) {
    const std::string_view bytes(row.bytes.constData(), static_cast<std::size_t>(row.bytes.size()));
    // Detection runs here without an import's choice, so each row relies on its own meta or on
    // being valid UTF-8. The windows-1251 row comes out byte for byte as it went in, its meta
    // included: the conversion does not rewrite the declaration.
    EXPECT_EQ(HtmlSourceInCodePage(bytes, DetectHtmlEncoding(bytes), row.codePage), std::string(row.expected))
        << row.name;
  }
  // The array must outlive the view taken from it on the next line. The expected text starts at
  // "<p>", so the mark is used to find the encoding and then dropped.
  const QByteArray wide = utf16le(QStringLiteral("<p>città</p>"));
  const std::string_view bytes(wide.constData(), static_cast<std::size_t>(wide.size()));
  EXPECT_EQ(HtmlSourceInCodePage(bytes, DetectHtmlEncoding(bytes), 1252), "<p>citt\xE0</p>");
}

// A reference names a Unicode character, not a byte, so the same one gives different results by
// code page: "&#1055;" is CF in 1251 and a lost "?" in 1252. "&#128;" is the euro sign, as HTML
// reads the numbers 128 to 159 by windows-1252. Zero is lost however it is written, with one
// digit, two or in hexadecimal.
TEST(HtmlSourceEncoding, ReferencesNameUnicodeCharactersOfTheCodePage) {
  const struct {
    const char* reference;
    int codePage;
    char byte;
    // Set when the byte is a "?" put in place of a character. It keeps such a "?" apart from a
    // real one, which the byte alone could not do.
    bool lost;
  } rows[] = {
      {"&#233;", 1252, '\xE9', false},   {"&#xE9;", 1252, '\xE9', false},  {"&eacute;", 1252, '\xE9', false},
      {"&#8364;", 1252, '\x80', false},  {"&euro;", 1252, '\x80', false},   {"&#128;", 1252, '\x80', false},
      {"&#1055;", 1251, '\xCF', false},  {"&#1055;", 1252, '?', true},      {"&eacute;", 1251, '?', true},
      {"&#x41F;", 1251, '\xCF', false},  {"&#128512;", 1252, '?', true},    {"&hellip;", 1252, '\x85', false},
      {"&#0;", 1252, '?', true},         {"&#x0;", 1252, '?', true},       {"&#00;", 1252, '?', true},
  };
  for (const auto& row : rows) {
    const char* p = row.reference;
    const char* end = p + std::strlen(p);
    char byte = 0;
    bool lost = false;
    // True means that the reference was read, not that its character was kept: the lost rows
    // return true as well. The call moves p past the semicolon, which the comparison with end
    // checks below.
    ASSERT_TRUE(HtmlCharacterReference(p, end, row.codePage, byte, lost)) << row.reference;
    EXPECT_EQ(byte, row.byte) << row.reference << " in " << row.codePage;
    EXPECT_EQ(lost, row.lost) << row.reference;
    EXPECT_EQ(p, end) << row.reference;
  }
  // What the reader reads its own way is left to it.
  for (const char* other : {"&amp;", "&#38;", "&lt;", "&nosuch;", "& x"}) {
    const char* p = other;
    char byte = 0;
    bool lost = false;
    // On a refusal p must not move, so that the caller can read the same text from its "&". The
    // ampersand is refused by name and by number alike ("&amp;" and "&#38;"), as are an unknown
    // name and a bare "&".
    EXPECT_FALSE(HtmlCharacterReference(p, p + std::strlen(p), 1252, byte, lost)) << other;
    EXPECT_EQ(p, other);
  }
}

// Both converters work on one document and answer to one port. Pages and messages therefore pile
// up over the imports of a test, and a test that imports several times has to look at the last
// message, or clear the list first.
class ImportCharacters : public ::testing::Test {
 protected:
  ImportCharacters() {
    plainStyleZero(doc, "Arial");
    html.LinkedAEHset = &doc;
    html.Questions = &port;
    rtf.LinkedAEHset = &doc;
    rtf.Questions = &port;
  }

  // The text of the page an HTML file imports as.
  std::string importHtml(const QByteArray& bytes) {
    // Each import writes over the same file. The name is part of what is tested: the message about
    // a zero byte is expected to start from "page.htm".
    const QString file = root.filePath(QStringLiteral("page.htm"));
    writeFile(file, bytes);
    const int page = html.ImportFiles({file}, true);
    return page < 0 ? std::string("<none>") : pageMarkupAt(doc, page);
  }
  std::string importRtf(const std::string& rtfText) {
    const QString file = root.filePath(QStringLiteral("doc.rtf"));
    writeFile(file, QByteArray::fromStdString(rtfText));
    // New pages go to the end, so the count before the import is the index of the first page it
    // adds: with 3 pages there, the new one is number 3. An unchanged count means that nothing was
    // imported.
    const int before = aeh::KindCount(doc, PageKind);
    rtf.ImportFiles({file}, false);
    return aeh::KindCount(doc, PageKind) > before ? pageMarkupAt(doc, before) : std::string("<none>");
  }

  QTemporaryDir root;
  // The order of these members matters. The handle must come before the reference bound to what it
  // holds, and both before the converters, which are destroyed first and so never outlast the
  // document they point to.
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHtoHtml html;
  TAEHtortf rtf;
  CannedAnswers port;
};

TEST_F(ImportCharacters, EachShapeOfHtmlPageGivesItsLettersInTheHypertextsCodePage) {
  // One paragraph mixes raw UTF-8, a named reference, a numbered one and the euro sign. All must
  // end as single bytes of the same code page: E0, E8, E8 and 80.
  const QByteArray utf8Meta = "<html><head><meta charset=\"utf-8\"><title>Citt\xC3\xA0</title></head>"
                              "<body><p>citt\xC3\xA0 &egrave; caff&#232; &#8364;</p></body></html>";
  const std::string page = importHtml(utf8Meta);
  EXPECT_NE(page.find("citt\xE0 \xE8 caff\xE8 \x80"), std::string::npos) << page;
  // The title gives the page its name and goes through the same conversion as the body. The page
  // just imported is the last one, hence the count less one.
  EXPECT_EQ(aeh::ObjectAt(doc, PageKind, aeh::KindCount(doc, PageKind) - 1)->GetName(), "Citt\xE0");

  EXPECT_NE(importHtml("<html><body>perch\xC3\xA9 cos\xC3\xAC</body></html>").find("perch\xE9 cos\xEC"),
            std::string::npos)
      << "UTF-8 without a meta";
  EXPECT_NE(importHtml("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"
                       "</head><body>citt\xE0</body></html>")
                .find("citt\xE0"),
            std::string::npos);
  EXPECT_NE(importHtml(utf16le(QStringLiteral("<html><body><p>città è</p></body></html>"))).find("citt\xE0 \xE8"),
            std::string::npos)
      << "UTF-16 with a byte-order mark";
  // Four imports and no message: every letter used has a place in the code page, and a page that
  // loses nothing reports nothing.
  EXPECT_TRUE(port.reported.isEmpty()) << port.reported.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ImportCharacters, ACyrillicPageKeepsItsLettersInACyrillicHypertextAndIsCountedInALatinOne) {
  const QByteArray cyrillic = "<html><head><meta charset=\"windows-1251\"></head><body>\xCF\xF0\xE8\xE2\xE5\xF2 "
                              "mondo</body></html>";
  useCodePage(doc, 204, "windows-1251");
  EXPECT_NE(importHtml(cyrillic).find("\xCF\xF0\xE8\xE2\xE5\xF2 mondo"), std::string::npos);
  EXPECT_TRUE(port.reported.isEmpty());

  // The same bytes go into the same document again with another code page. Each of the six
  // Cyrillic letters becomes one "?", while "mondo" stays, and the message names the encoding the
  // page was read in, followed by the count.
  useCodePage(doc, 0, "iso-8859-1");
  EXPECT_NE(importHtml(cyrillic).find("?????? mondo"), std::string::npos);
  ASSERT_EQ(port.reported.size(), 1);
  EXPECT_TRUE(port.reported[0].contains(QStringLiteral("(windows-1251): 6"))) << port.reported[0].toStdString();
}

TEST_F(ImportCharacters, AZeroReferenceIsAReplacedCharacterAndThePageGoesOnAfterIt) {
  // "&#0;" wrote a zero byte into the page, which ended its text there: all
  // that followed it was lost.
  const std::string page = importHtml("<p>a&#0;b &#x0; c</p><p title=\"t&#0;\">dopo</p>");
  // A std::string is searched over its whole length, so this would find a zero byte that a C
  // string function would take for the end.
  EXPECT_EQ(page.find('\0'), std::string::npos);
  EXPECT_NE(page.find("a?b ? c"), std::string::npos) << page;
  EXPECT_NE(page.find("dopo"), std::string::npos) << page;
  ASSERT_EQ(port.reported.size(), 1);
  EXPECT_TRUE(port.reported[0].contains(QStringLiteral("): 2"))) << port.reported[0].toStdString();
}

TEST_F(ImportCharacters, AZeroByteInAFileEndsItsReadingAndTheImportSaysSo) {
  // The length has to be given: a QByteArray made from the literal alone would stop at the zero
  // byte and hold just the first paragraph.
  const QByteArray damaged("<p>prima</p>\0<p>dopo</p>", 25);
  const std::string page = importHtml(damaged);
  EXPECT_NE(page.find("prima"), std::string::npos) << page;
  ASSERT_EQ(port.reported.size(), 1);
  // A raw zero byte is not handled as the reference "&#0;" is: instead of a count of replaced
  // characters, the message names the file and says that its text holds a null character.
  EXPECT_TRUE(port.reported[0].contains(QStringLiteral("page.htm: il testo contiene un carattere nullo")))
      << port.reported[0].toStdString();
}

TEST_F(ImportCharacters, TheImportsChoiceReadsAPageThatDeclaresNothing) {
  useCodePage(doc, 204, "windows-1251");
  html.ImpEncoding = "windows-1251";
  EXPECT_NE(importHtml("<html><body>\xCF\xF0\xE8</body></html>").find("\xCF\xF0\xE8"), std::string::npos);
  // In koi8-r the bytes F0 D2 C9 are the same three letters that windows-1251 writes as CF F0 E8.
  // A result of CF F0 E8 thus proves that the text was decoded and written anew, not copied.
  html.ImpEncoding = "koi8-r";
  EXPECT_NE(importHtml("<html><body>\xF0\xD2\xC9</body></html>").find("\xCF\xF0\xE8"), std::string::npos)
      << "koi8-r letters into code page 1251";
}

// A style sheet's characters are found as the page linking it finds them:
// its byte-order mark or its "@charset", UTF-8, else the page's encoding.
TEST_F(ImportCharacters, AStyleSheetsStyleNamesAreReadInTheSheetsEncoding) {
  const struct {
    const char* file;
    // The comment right above each rule carries the style's name. In "page.css" the E0 is followed
    // by a blank, which is no valid UTF-8, and nothing is declared, so the linking page's
    // windows-1252 has to decide.
    QByteArray sheet;
    const char* style;  // in the hypertext's code page
  } sheets[] = {
      {"utf8.css", "/* sheet */\n/* Citt\xC3\xA0 */\ndiv.a {\n\tcolor:#ff0000;\n}\n", "Citt\xE0"},
      {"bom.css", "\xEF\xBB\xBF/* sheet */\n/* Novit\xC3\xA0 */\ndiv.b {\n\tcolor:#00ff00;\n}\n", "Novit\xE0"},
      {"charset.css", "@charset \"iso-8859-1\";\n/* Perch\xE9 */\ndiv.c {\n\tcolor:#0000ff;\n}\n", "Perch\xE9"},
      {"page.css", "/* sheet */\n/* Qualit\xE0 */\ndiv.d {\n\tcolor:#00ffff;\n}\n", "Qualit\xE0"},
  };
  QByteArray links;
  for (const auto& sheet : sheets) {
    writeFile(root.filePath(QString::fromLatin1(sheet.file)), sheet.sheet);
    links += QByteArray("<link rel=stylesheet href=") + sheet.file + ">";
  }
  // The body uses just class a, yet all four styles are looked for: they come from the sheets,
  // whether or not the page uses them.
  importHtml("<html><head><meta charset=windows-1252>" + links + "</head><body><div class=a>x</div></body></html>");
  for (const auto& sheet : sheets) EXPECT_NE(aeh::FindParaStyle(doc, sheet.style), nullptr) << sheet.file;
  // A sheet in the hypertext's code page (as this program writes them)
  // linked from a UTF-8 page.
  writeFile(root.filePath(QStringLiteral("own.css")), "/* sheet */\n/* Propriet\xE0 */\ndiv.e {\n\tcolor:#ffff00;\n}\n");
  // Here the page's own encoding cannot help, since E0 before a blank is not UTF-8 either. The
  // hypertext's code page is what gives the name its letter.
  importHtml("<html><head><meta charset=utf-8><link rel=stylesheet href=own.css></head><body>x</body></html>");
  EXPECT_NE(aeh::FindParaStyle(doc, "Propriet\xE0"), nullptr);
}

TEST_F(ImportCharacters, RtfUnicodeCharactersSkipTheirFallback) {
  const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n";
  const struct {
    const char* name;
    std::string body;
    const char* expected;
  } rows[] = {
      {"a question mark as fallback", "\\pard citt\\u224?, caff\\u233?\\par", "citt\xE0, caff\xE9"},
      {"a hex byte as fallback", "\\pard citt\\u224\\'e0 fine\\par", "citt\xE0 fine"},
      {"no fallback (the blank ends the word)", "\\uc0\\pard citt\\u224 fine\\par", "citt\xE0" "fine"},
      {"no fallback, said between groups of the header",
       "\\uc0{\\*\\generator Riched20}\\pard citt\\u224 fine\\par", "citt\xE0" "fine"},
      {"two fallback characters in a group", "\\pard {\\uc2 \\u8364\\'80x}y\\u232?\\par", "\x80y\xE8"},
      {"a negative number", "\\pard \\u-4064?x\\par", "?x"},
      {"a character beyond 1252", "\\pard \\u1055?\\u1088?ivet\\par", "??ivet"},
      {"a control word as fallback", "\\pard a\\u233\\endash b\\par", "a\xE9" "b"},
  };
  for (const auto& row : rows) {
    const std::string page = withoutTags(importRtf(head + row.body + "}"));
    EXPECT_NE(page.find(row.expected), std::string::npos) << row.name << ": " << page;
  }
  ASSERT_FALSE(port.reported.isEmpty());
  EXPECT_TRUE(port.reported.last().contains(QStringLiteral(": 2"))) << port.reported.last().toStdString();
}

// The control symbols and words that stand for characters between words
// leave the words as a word processor shows them.
TEST_F(ImportCharacters, RtfControlSymbolsKeepTheWordsTheyStandIn) {
  const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n\\pard ";
  const struct {
    const char* name;
    const char* body;
    const char* expected;
  } rows[] = {
      {"an optional hyphen", "sopra\\-vento", "sopravento"},
      {"a non-breaking hyphen", "semi\\_finale", "semi-finale"},
      {"a non-breaking space", "10\\~km", "10 km"},
  };
  for (const auto& row : rows) {
    const std::string page = withoutTags(importRtf(head + row.body + "\\par}"));
    // The whole text is compared, not searched, so a stray blank or a hyphen too many fails as
    // well.
    EXPECT_EQ(page, row.expected) << row.name;
  }
}

TEST_F(ImportCharacters, RtfCharactersOfAnotherCodePageAreWrittenInTheHypertextsOwn) {
  useCodePage(doc, 204, "windows-1251");
  // Two ways lead to the same code page here: 1055 and 1088 are Unicode numbers turned into CF and
  // F0, while "\'e8" is a byte already written in the code page that "\ansicpg1251" declares.
  const std::string page =
      importRtf("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Arial;}}\r\n\\pard \\u1055?\\u1088?\\'e8\\par}");
  EXPECT_NE(page.find("\xCF\xF0\xE8"), std::string::npos) << page;
  useCodePage(doc, 0, "iso-8859-1");
  const std::string latin =
      importRtf("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Arial;}}\r\n\\pard \\'cf\\'f0 ok\\par}");
  // CF and F0 are also letters in 1252, so copying the bytes would give two wrong letters. They
  // must be read as Cyrillic first, and then be lost.
  EXPECT_NE(latin.find("?? ok"), std::string::npos) << latin;
}

// A font's character set tells the code page of the bytes written in it; a
// group gives the font in force back when it ends.
TEST_F(ImportCharacters, RtfBytesAreReadInTheCodePageOfTheirFont) {
  useCodePage(doc, 204, "windows-1251");
  // The document declares 1252, but font 1 has character set 204 and so its bytes are 1251. Its
  // entry holds a nested group before the name, which must not upset the reading of the character
  // set. Character set 2 names no code page for text, so font 2 leaves 1252 in force.
  const std::string head =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
      "{\\f1\\froman\\fcharset204{\\*\\panose 02020603050405020304}Times New Roman Cyr;}"
      "{\\f2\\fnil\\fcharset2 Symbol;}}\r\n";
  // The byte E8 tells which code page was used: read as 1251 it is a letter the hypertext holds,
  // read as 1252 it is an accented Latin letter that 1251 lacks, so it becomes "?".
  const struct {
    const char* name;
    const char* body;
    const char* expected;
  } rows[] = {
      {"a Cyrillic font", "\\pard \\f1 \\'cf\\'f0\\'e8\\par", "\xCF\xF0\xE8"},
      {"back to the Western font in the same group", "\\pard \\f1 \\'cf\\f0 \\'e8\\par", "\xCF?"},
      {"a group's font ends with it", "\\pard {\\f1 \\'cf}\\'e8\\par", "\xCF?"},
      {"plain gives the default font", "\\pard \\f1 \\'cf\\plain \\'e8\\par", "\xCF?"},
      {"a symbol font keeps the text's code page", "\\pard \\f2 \\'e8\\par", "?"},
  };
  for (const auto& row : rows) {
    const std::string page = withoutTags(importRtf(head + row.body + "}"));
    EXPECT_EQ(page, row.expected) << row.name;
  }
}

// A Chinese, Japanese or Korean font's bytes come in pairs (WordPad writes
// its text so): each pair is one character, which a Western hypertext
// writes as one "?" and counts as lost, never as two Western letters. The
// second byte of a pair may be written as the character it is.
TEST_F(ImportCharacters, RtfDoubleByteTextIsReadACharacterForEachPair) {
  // Character sets 134 and 128 stand for the Chinese and Japanese double-byte code pages. In the
  // Japanese row "\'83A" is one pair whose second byte is the letter A itself, and "\'b1" is a
  // character of one byte, which makes four in all. In the last row the brace closes the document
  // with a first byte still waiting for its second: it counts as one lost character.
  const std::string head =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
      "{\\f1\\fnil\\fcharset134 SimSun;}{\\f2\\fnil\\fcharset128 MS Gothic;}}\r\n";
  const struct {
    const char* name;
    const char* body;
    const char* expected;
    const char* lost;
  } rows[] = {
      {"Chinese", "\\pard Cinese: \\f1\\'c4\\'e3\\'ba\\'c3\\f0  fine.\\par", "Cinese: ?? fine.", ": 2"},
      {"Japanese, a second byte written as its character",
       "\\pard \\f2\\'93\\'fa\\'96\\'7b\\'83A\\'b1\\f0  fine\\par", "???? fine", ": 4"},
      {"a first byte at the end of the text", "\\pard a\\f1\\'c4}\\par", "a?", ": 1"},
  };
  for (const auto& row : rows) {
    // Without this, a row that reported nothing would be checked against the message of the row
    // before it.
    port.reported.clear();
    const std::string page = withoutTags(importRtf(head + row.body + "}"));
    EXPECT_EQ(page, row.expected) << row.name;
    ASSERT_FALSE(port.reported.isEmpty()) << row.name;
    // The count ends the message, so matching the end with its colon keeps ": 2" from passing for
    // ": 20".
    EXPECT_TRUE(port.reported.last().endsWith(QLatin1String(row.lost))) << port.reported.last().toStdString();
  }
}

// The charset declarations of an exported page.
QStringList declaredCharsets(const QByteArray& page) {
  static const QRegularExpression charset(QStringLiteral("charset=([A-Za-z0-9_-]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
  QStringList found;
  // Latin-1 turns each byte into one character, so a page in any of these code pages can be
  // searched without decoding it. Every declaration is collected, repeated ones too, so that the
  // caller can tell one from two.
  for (auto it = charset.globalMatch(QString::fromLatin1(page)); it.hasNext();) found << it.next().captured(1);
  return found;
}

TEST_F(ImportCharacters, AnExportedPageDeclaresOneCharsetThatOfItsBytes) {
  const struct {
    const char* name;
    int charset;
    const char* charsetName;
    const char* declared;
  } rows[] = {
      {"latin", 0, "iso-8859-1", "iso-8859-1"},
      {"no name", 0, "", "windows-1252"},
      {"cyrillic", 204, "windows-1251", "windows-1251"},
      {"a name that is not the code page's", 204, "iso-8859-1", "windows-1251"},
  };
  for (const auto& row : rows) {
    useCodePage(doc, row.charset, row.charsetName);
    const QString file = root.filePath(QStringLiteral("p.htm"));
    // The page comes in with a utf-8 declaration of its own. If the export kept it beside the new
    // one, the list below would have two entries.
    writeFile(file, "<html><head><meta charset=\"utf-8\"><meta name=\"autore\" content=\"x\"></head>"
                    "<body>citt\xC3\xA0</body></html>");
    const int page = html.ImportFiles({file}, true);
    ASSERT_GE(page, 0);
    QByteArray out;
    QBuffer dest(&out);
    dest.open(QIODevice::WriteOnly);
    std::vector<ObjectRef> media;
    html.WritePage(*aeh::ObjectAt(doc, PageKind, page), dest, nullptr, media, HtmlNameMode::Site);
    // Comparing with a list of one checks the name and the number of declarations together. A name
    // that fits the code page is kept as given, as "iso-8859-1" is for character set 0; an empty
    // or unfitting one gives way to the code page's own.
    EXPECT_EQ(declaredCharsets(out), QStringList{QString::fromLatin1(row.declared)}) << row.name;
    EXPECT_TRUE(out.contains("name=\"autore\"")) << "the rest of the head stays";
  }
}

} // namespace
