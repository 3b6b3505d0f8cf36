// The CSV catalogue: the dialect, the settings file and the generation over a
// document made in the test, with a template page of the same document.

#include "converters/csv_catalogue.h"
#include "converters/window_features.h"

#include "converter_fixtures.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "foundation/text_utils.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

using namespace convfx;

namespace {

// Checks the CSV catalogue converter from one line of text up to finished pages. Plain tests hand
// literal bytes to the splitting, reading, parse-test and settings functions; the fixture tests
// build a document in memory, give it a template page, choose columns, write a list into a
// temporary folder and run GenerateCsvCatalogue. Results are read back from the document: page
// text points at other objects with "<$" and eight hex digits, so checks follow these references
// to names and record fields. Template, columns and settings gather in one shared input, so they
// have to be set before the run that uses them.
std::vector<std::string> split(const std::string& line, const std::string& sep = ";", const std::string& del = "\"",
                               bool doubled = true) {
  std::vector<std::string> fields;
  // The optional problem argument is left out, so callers of this helper compare the fields alone;
  // MalformedQuotingIsDescribed passes it.
  SplitCsvFields(line, sep, del, doubled, fields);
  return fields;
}

using Fields = std::vector<std::string>;

TEST(CsvCatalogueDialect, SplitsLinesAsTheDialectSays) {
  struct Case {
    const char* name;
    std::string line, sep;
    // Whether two delimiters in a row inside a quoted field stand for one character. It also
    // changes how the end of a quoted field is found, so the flag matters for lines without any
    // pair too.
    bool doubled;
    Fields expected;
  };
  // For the field ending in a doubled delimiter, the text 12 is followed by three quotes: the
  // first two give one quote character, the third closes the field because the separator follows.
  // The next field, b with a quote, is unquoted and keeps it. Without decoding, a quote closes
  // only when the separator follows, so a and two quotes keep the first one; an unclosed field
  // still gives up its last character, as if that were the closing quote, and "abc becomes ab.
  const Case cases[] = {
      {"plain fields", "a;b;c", ";", true, {"a", "b", "c"}},
      {"a closing separator adds no field", "a;b;", ";", true, {"a", "b"}},
      {"a leading separator gives an empty field", ";a", ";", true, {"", "a"}},
      {"a quoted field holds the separator", "\"a;b\";c", ";", true, {"a;b", "c"}},
      {"a quoted empty field", "\"\";c", ";", true, {"", "c"}},
      {"a doubled delimiter is one", "\"say \"\"hi\"\" now\";x", ";", true, {"say \"hi\" now", "x"}},
      {"without decoding the pair stays", "\"a\"\"b\";x", ";", false, {"a\"\"b", "x"}},
      {"a field may end in a doubled delimiter", "\"12\"\"\";b\";c", ";", true, {"12\"", "b\"", "c"}},
      {"a quoted field holds line breaks", "\"a\r\nb\";c", ";", true, {"a\r\nb", "c"}},
      {"an unclosed quoted field keeps its characters", "\"abc", ";", true, {"abc"}},
      {"without decoding an unclosed field loses its last character", "\"abc", ";", false, {"ab"}},
      {"without decoding a delimiter before the separator closes", "\"a\"\";b", ";", false, {"a\"", "b"}},
      {"quotes inside an unquoted field stay", "a\"b;c", ";", true, {"a\"b", "c"}},
      {"no separator: the whole line", "a;b;c", "", true, {"a;b;c"}},
      {"blanks are kept", " a ; b", ";", true, {" a ", " b"}},
  };
  // An expectation, not an assertion, so one failing row still lets the others run; the case name
  // tells which row it was.
  for (const Case& c : cases) EXPECT_EQ(split(c.line, c.sep, "\"", c.doubled), c.expected) << c.name;
}

TEST(CsvCatalogueDialect, MalformedQuotingIsDescribed) {
  // Two ways to be malformed: a quoted field that never closes, and one whose second quote is
  // followed by neither the separator nor another quote.
  for (const char* line : {"\"abc;d", "\"a\"b\";c"}) {
    // Declared inside the loop so that a message left by the first line cannot satisfy the check
    // for the second.
    std::string problem;
    Fields fields;
    SplitCsvFields(line, ";", "\"", true, fields, &problem);
    EXPECT_FALSE(problem.empty()) << line;
  }
  // The counterpart: a doubled delimiter and a quoted empty field are both well formed, so the
  // description has to stay empty while the fields come out decoded.
  std::string problem;
  Fields fields;
  SplitCsvFields("\"a\"\"b\";\"\";c", ";", "\"", true, fields, &problem);
  EXPECT_TRUE(problem.empty());
  EXPECT_EQ(fields, (Fields{"a\"b", "", "c"}));
}

TEST(CsvCatalogueReading, EncodingsNamedByTheirByteOrderMark) {
  const QString text = QStringLiteral("Caffè;€ 2\r\n");
  // The common result is in code page 1252, where è is the byte E8 and € is 80. A hex escape in a
  // literal runs on over every following hex digit; here the semicolon and the blank end the two
  // escapes.
  const std::string expected = "Caff\xe8;\x80 2\r\n";
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const auto encoded = [&](QStringConverter::Encoding encoding) {
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    // The conversion to QByteArray has to happen inside the lambda: encode returns a lazy object
    // that points at the local encoder, which is gone once the lambda returns.
    return QByteArray(encoder.encode(text));
  };
  // The little-endian UTF-32 mark starts with the same two bytes, FF FE, as the UTF-16 one, so
  // these rows hold only if the longer mark is tried first. In the last row E8 would open a
  // multi-byte UTF-8 sequence that a semicolon cannot continue, so the bytes are not valid UTF-8
  // and count as code page text.
  const Case cases[] = {
      {"UTF-8 with its mark", encoded(QStringConverter::Utf8)},
      {"UTF-8 without a mark", text.toUtf8()},
      {"UTF-16 little-endian", encoded(QStringConverter::Utf16LE)},
      {"UTF-16 big-endian", encoded(QStringConverter::Utf16BE)},
      {"UTF-32 little-endian", encoded(QStringConverter::Utf32LE)},
      {"UTF-32 big-endian", encoded(QStringConverter::Utf32BE)},
      {"the code page itself", QByteArray(expected.data(), static_cast<qsizetype>(expected.size()))},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvFileText(c.bytes, 1252), expected) << c.name;
  bool lossy = false;
  // The character U+65E5 has no place in code page 1252. It turns into a single question mark, not
  // one for each of its three UTF-8 bytes, and the flag, false before the call, reports the loss.
  EXPECT_EQ(CsvFileText(QStringLiteral("\u65e5;1").toUtf8(), 1252, &lossy), "?;1");
  EXPECT_TRUE(lossy);
}

TEST(CsvCatalogueReading, RecordsRunOverLineBreaksInsideQuotes) {
  using namespace std::string_literals;
  // The s suffix builds the string with its full length. As a plain literal it would end at the
  // NUL in the C line, and the rest of that line and the D line would never reach the reader. The
  // line endings are mixed on purpose: CRLF, a lone LF, and none after the last record.
  const std::string text = "A;\"riga uno\r\nriga due\";1.50\r\n"
                           "B;\"apre;2.00\r\n"
                           "\r\n"
                           "C\0;x;3.00\n"
                           "D;\"fine\""s;
  const CsvRecords read = CsvRecordsOfText(text, ";", "\"", true);
  // Asserted because the lines below index the records directly.
  ASSERT_EQ(read.records.size(), 5u);
  // A record keeps its quotes and inner line break as they stand in the file; taking the quotes
  // off is left to the splitting, as the last check of this test shows.
  EXPECT_EQ(read.records[0], "A;\"riga uno\r\nriga due\";1.50");
  // A quote never closed leaves the lines after it alone.
  EXPECT_EQ(read.records[1], "B;\"apre;2.00");
  // An empty line stays a record of its own, so records and line numbers keep matching one to one.
  EXPECT_EQ(read.records[2], "");
  EXPECT_EQ(read.records[3], "C;x;3.00");
  EXPECT_EQ(read.records[4], "D;\"fine\"");
  EXPECT_EQ(read.lineNumbers, (std::vector<int>{1, 3, 4, 5, 6}));
  EXPECT_EQ(read.problems,
            (QStringList{"Riga 3 non corretta: virgolette non chiuse", "Riga 5: caratteri nulli tolti (1)"}));
  EXPECT_EQ(split(read.records[0]), (Fields{"A", "riga uno\r\nriga due", "1.50"}));
}

// A workbook, an archive or a picture chosen for the list is refused with
// its reason; text with a stray NUL, or UTF-16 without its mark, is read.
TEST(CsvCatalogueReading, AFileThatIsNoTextIsRefused) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  QByteArray png;
  {
    // The inner block destroys the buffer, which writes into png, before the bytes are copied into
    // the cases.
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
  }
  // The length is given because the bytes contain zeros; without it the array would end at the
  // first of them.
  QByteArray archive("PK\x03\x04\x14\x00\x06\x00\x08\x00", 10);
  // Since 37 is odd, the 200 steps give 200 different byte values, control bytes among them: i = 7
  // gives 259 % 256 = 3. No encoding mark or readable text comes out of that.
  for (int i = 0; i < 200; ++i) archive += static_cast<char>(i * 37 % 256);
  QStringEncoder utf16(QStringConverter::Utf16LE);  // no byte order mark
  const QByteArray unmarked = utf16.encode(QStringLiteral("Caffè;1.50\r\nTè;2.00\r\n"));
  struct Case {
    const char* name;
    QByteArray bytes;
    bool text;
  };
  // The 44 counts the NUL as well: the four lines take 11, 12, 10 and 11 bytes. Without it the
  // array would stop after "Pe", and the case would no longer test a stray NUL.
  const Case cases[] = {
      {"a picture", png, false},
      {"a workbook, which is an archive", archive, false},
      {"UTF-16 without its mark", unmarked, true},
      {"text with a stray NUL", QByteArray("Mela;1.50\r\nPe\0ra;2.00\r\nUva;3.00\r\nFico;4.00\r\n", 44), true},
  };
  for (const Case& c : cases) {
    const QString file = dir.filePath("lista.csv");
    writeFile(file, c.bytes);
    CsvRecords records;
    QString error;
    // Both readers have to give the same verdict on the same file, so a list that one of them
    // accepts is never refused by the other.
    EXPECT_EQ(ReadCsvRecords(file, 1252, ";", "\"", true, records, &error), c.text) << c.name;
    std::vector<std::string> lines;
    EXPECT_EQ(ReadCsvLines(file, 1252, lines), c.text) << c.name;
    if (c.text) {
      // The record is looked up by its price because the name before it differs between the two
      // text cases and is itself what the next check is about.
      const auto second = std::find_if(records.records.begin(), records.records.end(),
                                       [](const std::string& r) { return r.find(";2.00") != std::string::npos; });
      // Asserted because the iterator is dereferenced on the next line.
      ASSERT_NE(second, records.records.end()) << c.name;
      // The expected name depends on the case: "Pera" once the NUL is taken out, or T with the
      // byte E8 for the UTF-16 file, now in code page 1252.
      EXPECT_EQ(split(*second), (Fields{*second == "Pera;2.00" ? "Pera" : "T\xe8", "2.00"})) << c.name;
    } else {
      EXPECT_TRUE(error.contains(QStringLiteral("non è un elenco di testo"))) << c.name << error.toStdString();
      EXPECT_TRUE(error.contains(file)) << c.name;
    }
  }
}

TEST(CsvCatalogueDialect, PriceCheckAndIdentifiers) {
  EXPECT_EQ(PriceCheck(""), "(vuoto)");
  EXPECT_EQ(PriceCheck("10.99"), "(OK)");
  // A decimal comma is not converted: the check names the offending character and leaves the cell
  // as it was written.
  EXPECT_EQ(PriceCheck("10,99"), "(caratteri non corretti: ,)");
  // The blank-and-comma ending adds no empty identifier. CsvIdentifierLine writes just such an
  // ending, so its output can be split back into the same names, which the columns helper of the
  // fixture relies on.
  EXPECT_EQ(SplitIdentifierLine("$$title$$, $$desc$$, "), (Fields{"$$title$$", "$$desc$$"}));
  // The empty braces set every entry to false; leaving them out would leave the flags of the other
  // columns undefined.
  std::array<bool, CsvColumnCount> on{};
  on[csvcol::Title] = on[csvcol::Price] = true;
  EXPECT_EQ(CsvIdentifierLine(on), "$$title$$, $$price$$, ");
  // Each chosen column is followed by the separator, the last one too. That is harmless for a
  // list, since a closing separator adds no field when the line is split.
  EXPECT_EQ(CsvExampleLine(on, ";", "\"", false), "Nome prodotto o titolo;10.99;");
}

TEST(CsvCatalogueDialect, ParseTestOfAFileWithoutLinesIsAnError) {
  QStringList report;
  QString error;
  // Lines without any text do not count as a first product, so a list made of them alone has
  // nothing to show and is an error.
  EXPECT_FALSE(CsvParseTest({"", ""}, {"$$title$$"}, ";", "\"", true, QString(), 1252, report, error));
  EXPECT_FALSE(error.isEmpty());
  // The leading empty line is passed over and the next one is matched to the identifiers by
  // position. A price in the wrong form is a remark in the report, not a failure, so the call
  // still returns true.
  EXPECT_TRUE(CsvParseTest({"", "Nome;1,5"}, {"$$title$$", "$$price$$"}, ";", "\"", true, QString(), 1252, report,
                           error));
  // Compared as a whole list, so nothing else may have been added to the report, including by the
  // failed call before it.
  EXPECT_EQ(report, (QStringList{"$$title$$ = Nome", "$$price$$ = 1,5 (caratteri non corretti: ,)"}));
}

TEST(CsvCatalogueDialect, MarksPlaceholdersThroughMarkup) {
  struct Case {
    const char* name;
    std::string text, expected;
  };
  // A recognised placeholder becomes its name between the bytes 1 and 2, and a tag standing inside
  // it is dropped, so a name split by a font change is still found. As these bytes now have a
  // meaning, the same bytes already in the text have to be removed, or ordinary text could pass
  // for a placeholder.
  const Case cases[] = {
      {"plain", "a $$title$$ b", "a \1title\2 b"},
      {"a font change inside the name", "$$ti<F 1>tle$$", "\1title\2"},
      {"a tag between the two dollars", "$<F 1>$title$$", "\1title\2"},
      {"a dollar, a tag and a letter go", "x$<F 1>y", "xy"},
      {"dollars inside a tag are no placeholder", "<A $$x$$>t", "<A $$x$$>t"},
      {"a lone dollar stays", "5$ and $", "5$ and $"},
      {"marker bytes of the text go, inside a tag too", std::string("a\2<F\2 1>b\1"), "a<F 1>b"},
  };
  for (const Case& c : cases) EXPECT_EQ(MarkPlaceholders(c.text), c.expected) << c.name;
}

// --- the generation -------------------------------------------------------------------------

class CsvCatalogueRun : public ::testing::Test {
 protected:
  // gtest makes a new fixture for each test, so the document, folder and settings start afresh
  // here and changes made by one test do not reach the next.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    aeh::New(doc);
    plainStyleZero(doc);
    // The input only points at the document; both are members of the fixture, so the pointer holds
    // for the whole test.
    input.Document = &doc;
    input.CsvFile = dir.filePath("list.csv");
    // Descriptions are taken as plain text unless a test turns this on and supplies HtmlToMarkup.
    input.Settings.DescHtml = false;
  }

  // The template becomes a page of the same document, so it is counted by KindCount beside the
  // generated pages. Tests that look at how many pages exist compare with the count before the
  // run.
  void useTemplate(const std::string& text) {
    templatePage = addPage(doc, text);
    // The generator calls this with the index of a page that is to receive the template. The
    // lambda captures the fixture, so templatePage is read at the time of the call.
    input.CopyTemplate = [this](int index) {
      aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::testoHtml), index)->SetContent(templatePage->ContentBytes());
    };
  }
  void columns(std::initializer_list<int> on) {
    // Clearing first makes a call replace the earlier choice instead of adding to it.
    input.Settings.Columns.fill(false);
    for (int c : on) input.Settings.Columns[static_cast<std::size_t>(c)] = true;
    // The identifiers are derived from the flags, so they follow the order of the columns and not
    // that in which a test lists them. The cells of a test's list have to be written in that same
    // column order.
    input.Identifiers = SplitIdentifierLine(CsvIdentifierLine(input.Settings.Columns));
  }
  // The text is written to whatever path the input holds at that moment, so a test that moves the
  // list has to set CsvFile first.
  void writeCsv(const std::string& text) { writeFile(input.CsvFile, bytes(text)); }
  // The index is one within the pages, as found in the result or from Index(). It has to exist, as
  // the object is used without a null check.
  std::string pageText(int index) const {
    QByteArray content = aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::testoHtml), index)->ContentBytes();
    return content.toStdString();
  }
  std::string pageName(const TAEHoggetto* page) const { return page->GetName(); }
  // Returns the first page with exactly this name, or null. Generated names start with {C} for a
  // category, {S} for a subcategory and {P} for a product. Names need not be unique: two
  // categories may each have a subcategory page called the same.
  TAEHoggetto* pageNamed(const std::string& name) const {
    for (int i = 0; i < aeh::KindCount(doc, 0); ++i) {
      TAEHoggetto* page = aeh::ObjectAt(doc, 0, i);
      if (page && page->GetName() == name) return page;
    }
    return nullptr;
  }
  // The link targets of a page's text in order: a page's own reference, or
  // the target of a special link.
  std::vector<std::string> linkedNames(const std::string& text) const {
    std::vector<std::string> names;
    // The search goes on two characters after each hit, past the "<$" itself, so it always
    // advances.
    for (std::size_t at = text.find("<$"); at != std::string::npos; at = text.find("<$", at + 2)) {
      const ObjectRef ref = static_cast<ObjectRef>(ParseHex8(text.c_str() + at + 2));
      TAEHoggetto* object = aeh::ObjectByRef(doc, ref);
      // A reference that leads to no object is passed over, so the result can be shorter than the
      // number of references in the text.
      if (!object) continue;
      // Follows one step through a special link to its target. What is not a page after that, such
      // as a table, a picture or a file link, is left out, so tests can compare the page links
      // alone.
      if (object->Kind() == TOggettiHel::speclink) object = aeh::ObjectByRef(doc, object->Record().i32(rec::speclink::Target));
      if (object && object->Kind() == TOggettiHel::testoHtml) names.push_back(object->GetName());
    }
    return names;
  }

  QTemporaryDir dir;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  // Members are initialised in the order of declaration, so the handle has to stand above this
  // reference, which is bound to what it owns. Declared after the handle, the input that points at
  // the document is also destroyed before it.
  TAEHset& doc = *docHandle;
  TAEHoggetto* templatePage = nullptr;
  CsvCatalogueInput input;
};

// Six lines, not grouped by category; two category spellings that differ in case.
const char* const SixLines =
    "Frutta;Mele;Mela rossa;Dolce;1.50\r\n"
    "Verdura;Foglie;Lattuga;Fresca;0.90\n"
    "\n"
    "frutta;Agrumi & co;Arancia;Succosa;2.00\r"
    "Frutta;Mele;Mela verde;Aspra;1.40\n"
    "Verdura;Radici;Carota;Dolce <e> croccante;0.70\n";

// The sample list repeats a category in another case, returns to a subcategory after other lines,
// and mixes CRLF, LF and a lone CR as line ends. Grouping therefore cannot rely on neighbouring
// lines or on one kind of line break.
TEST_F(CsvCatalogueRun, CategoriesListTheirSubcategoriesInOrderOfFirstAppearance) {
  useTemplate("<Z S0 >$$title$$: $$desc$$ $$price$$$$currency$$<Z S0 >$$catlink$$ $$subcatlink$$ $$contentslink$$");
  columns({csvcol::Category, csvcol::Subcategory, csvcol::Title, csvcol::Desc, csvcol::Price});
  input.Settings.NormLink = true;
  input.Settings.NormalLinkProd = true;
  writeCsv(SixLines);
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  ASSERT_FALSE(result.Failed) << result.Report.join("\n").toStdString();
  // Six lines, one of them empty, give five products: an empty line makes no page.
  EXPECT_EQ(result.ProductPages.size(), 5u);

  // The main page lists the categories only, the first spelling named.
  EXPECT_EQ(linkedNames(pageText(result.MainPage)), (Fields{"{C}Frutta", "{C}Verdura"}));
  EXPECT_EQ(linkedNames(pageText(pageNamed("{C}Frutta")->Index())), (Fields{"{S}Mele", "{S}Agrumi & co", pageName(aeh::ObjectAt(doc, 0, result.MainPage))}));
  EXPECT_EQ(linkedNames(pageText(pageNamed("{C}Verdura")->Index()))[1], "{S}Radici");
  // "&" in a subcategory is found in the product phase.
  EXPECT_EQ(linkedNames(pageText(pageNamed("{S}Agrumi & co")->Index()))[0], "{P}Arancia");
  EXPECT_EQ(linkedNames(pageText(pageNamed("{S}Mele")->Index())), (Fields{"{P}Mela rossa", "{P}Mela verde", pageName(aeh::ObjectAt(doc, 0, result.MainPage))}));

  // Product page: values in, links to its category, subcategory and main page.
  const std::string carrot = pageText(pageNamed("{P}Carota")->Index());
  // The angle brackets of the cell are written as entities so that a value cannot open a tag in
  // the page. The price is followed directly by the currency placeholder, hence 0.70$.
  EXPECT_NE(carrot.find("Carota: Dolce &lt;e&gt; croccante 0.70$"), std::string::npos) << carrot;
  EXPECT_EQ(linkedNames(carrot), (Fields{"{C}Verdura", "{S}Radici", pageName(aeh::ObjectAt(doc, 0, result.MainPage))}));
  // The attributes set while the page was made went with the move of its
  // head text: the attribute block holds that text alone.
  EXPECT_EQ(*pageNamed("{P}Carota")->AttrBlock(), QByteArray(4, '\0'));
  EXPECT_TRUE(result.Report.contains("Fine: *** Categoria"));
  // A product's lines, kept by the name they differ by, read back worded and in place.
  const QStringList lines = result.Report;
  const qsizetype started = lines.indexOf("Elaborazione: Carota( Prodotto)");
  // indexOf gives -1 for a line that is not there, and the slice below would then compare the
  // wrong lines.
  ASSERT_GE(started, 0) << lines.join("\n").toStdString();
  EXPECT_EQ(lines.mid(started, 3), (QStringList{"Elaborazione: Carota( Prodotto)", "Elaborazione: Carota(Prodotto;Da modello)",
                                                "Fine: Carota (Prodotto)"}));
  EXPECT_EQ(result.Report.size(), lines.size());
  EXPECT_EQ(result.Report.last(), "Fine: *** Categoria");
}

TEST_F(CsvCatalogueRun, WithoutSubcategoriesTheMainPageListsTheProducts) {
  useTemplate("<Z S0 >$$title$$ $$gonext$$ $$title$$");
  columns({csvcol::Title, csvcol::Short});
  input.Settings.NormalLinkProd = true;
  // The second line holds only a separator: it has cells, all of them empty, so unlike an empty
  // line it still counts as a product line.
  writeCsv("Uno;u\n;\nTre;t\n");
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  ASSERT_FALSE(result.Failed);
  // Without a group "$$gonext$$" moves on: the first page holds the first two
  // lines, the third line gets a page of its own whose "$$gonext$$" ends it.
  ASSERT_EQ(result.ProductPages.size(), 2u);
  EXPECT_EQ(pageText(result.ProductPages[0]), "<Z S0 >Uno  ");
  EXPECT_EQ(pageText(result.ProductPages[1]), "<Z S0 >Tre  ");
  // The entry of the first page is taken from the last line it used: empty
  // title and short text give "Pagina" + its line number.
  const std::string main = pageText(result.MainPage);
  EXPECT_NE(main.find(">Pagina 2<%>"), std::string::npos) << main;
  EXPECT_NE(main.find(">Tre<%>"), std::string::npos) << main;
}

TEST_F(CsvCatalogueRun, ThumbnailPagesSplitAfterPerRowTimesPerPage) {
  useTemplate("<Z S0 >$$title$$");
  columns({csvcol::Subcategory, csvcol::Title});
  input.Settings.Thumb = true;
  input.Settings.NormLink = input.Settings.NormalLinkProd = true;
  std::string csv;
  // 26 products are one more than the 5 rows of 5 that fit on a page with the default settings, so
  // exactly one spills over.
  for (int i = 1; i <= 26; ++i) csv += "Sub;P" + std::to_string(i) + "\n";
  writeCsv(csv);
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  ASSERT_FALSE(result.Failed);
  TAEHoggetto* sub = pageNamed("{S}Sub");
  const std::string first = pageText(sub->Index());
  // Five tables of five products on the first page, one on the second.
  int tables = 0;
  // The document's list of a kind may hold empty places and objects that are deleted or not
  // registered, so only live tables are counted: 25 products in fives make 5, the last product
  // makes the sixth.
  for (int i = 0; i < aeh::KindCount(doc, static_cast<int>(TOggettiHel::tabellaHtml)); ++i) {
    TAEHoggetto* table = aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::tabellaHtml), i);
    if (table && table->Registered() && !table->IsDeleted()) ++tables;
  }
  EXPECT_EQ(tables, 6);
  // A picture that does not exist shows "[*]"; the first page links to the
  // second and not back.
  EXPECT_NE(first.find("[*]<%><T>"), std::string::npos);
  EXPECT_NE(first.find("Pagina 2&gt;<%> "), std::string::npos);
  EXPECT_EQ(first.find("&lt; Pagina"), std::string::npos);
  TAEHoggetto* second = nullptr;
  // The second page is recognised by its link back to page 1, so the test does not depend on how
  // continuation pages are named.
  for (int i = 0; i < aeh::KindCount(doc, 0); ++i) {
    const std::string t = pageText(i);
    if (t.find("&lt; Pagina 1<%> ") != std::string::npos) second = aeh::ObjectAt(doc, 0, i);
  }
  ASSERT_NE(second, nullptr);
  const std::string secondText = pageText(second->Index());
  EXPECT_EQ(secondText.find("Pagina 3"), std::string::npos);
  // Only product 26 is left for the second page, so the first page link there has to be its.
  EXPECT_EQ(linkedNames(secondText).front(), "{P}P26");
}

// Special links that lead to the same page the same way are one object, in
// the document and in the file it is saved to; the cart links stay one for
// each product.
TEST_F(CsvCatalogueRun, PagesLinkingAPageTheSameWayShareOneSpecialLink) {
  useTemplate("<Z S0 >$$title$$ $$buytext$$<Z S0 >$$catlink$$ $$subcatlink$$ $$contentslink$$");
  columns({csvcol::Category, csvcol::Subcategory, csvcol::Title, csvcol::Desc, csvcol::Price});
  input.Settings.Thumb = true;
  input.Settings.ThumbText = true;
  // One product for each page makes "Mele" run over two pages, so links between its pages are
  // among those that must be shared.
  input.Settings.PerRow = 1;
  input.Settings.PerPage = 1;
  input.Settings.BuyLink = 0;
  writeCsv(SixLines);
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  ASSERT_FALSE(result.Failed) << result.Report.join("\n").toStdString();
  // Collects the eight digits of each reference as text, without resolving them: this test is
  // about whether two pages use the very same object, not about where the links lead.
  const auto refsOf = [](const std::string& text) {
    std::vector<std::string> refs;
    for (std::size_t at = text.find("<$"); at != std::string::npos; at = text.find("<$", at + 2))
      refs.push_back(text.substr(at + 2, 8));
    return refs;
  };
  const std::string red = pageText(pageNamed("{P}Mela rossa")->Index());
  const std::string green = pageText(pageNamed("{P}Mela verde")->Index());
  const std::vector<std::string> redRefs = refsOf(red), greenRefs = refsOf(green);
  // The four references follow the template: the cart link, then the category, the subcategory and
  // the main page.
  ASSERT_EQ(redRefs.size(), 4u) << red;
  ASSERT_EQ(greenRefs.size(), 4u) << green;
  EXPECT_NE(redRefs[0], greenRefs[0]);  // the cart link of each article
  // Both products lie in the same category and subcategory, so everything after the cart link has
  // to be identical, digit for digit.
  EXPECT_EQ(std::vector<std::string>(redRefs.begin() + 1, redRefs.end()),
            std::vector<std::string>(greenRefs.begin() + 1, greenRefs.end()));

  // No two special links lead to the same page: the thumbnail's picture and
  // title, the pages of a subcategory and the index links share theirs.
  const int kind = static_cast<int>(TOggettiHel::speclink);
  std::set<ObjectRef> targets;
  int pageLinks = 0;
  for (int i = 0; i < aeh::KindCount(doc, kind); ++i) {
    const TAEHoggetto* link = aeh::ObjectAt(doc, kind, i);
    // Only live links of subtype 1 are taken, so removed objects and links of other subtypes do
    // not disturb the count.
    if (!link || !link->Registered() || link->IsDeleted() || link->Subtype() != 1) continue;
    ++pageLinks;
    targets.insert(link->Record().i32(rec::speclink::Target));
  }
  // A set holds each target once, so equal sizes mean that no target was met twice.
  EXPECT_EQ(pageLinks, static_cast<int>(targets.size()));
  const std::vector<std::string> thumbRefs = refsOf(pageText(pageNamed("{S}Mele")->Index()));
  ASSERT_GE(thumbRefs.size(), 3u);
  EXPECT_EQ(thumbRefs[1], thumbRefs[2]);  // the table, the missing picture's link, the title's link

  // Saved and read again, the pages still lead where they did.
  const QString file = dir.filePath("catalogo.aeh");
  ASSERT_TRUE(aeh::SaveToFile(doc, file));
  // A second document is loaded, leaving the first untouched for comparison. Pages are matched by
  // their index and compared byte by byte, so indexes and the references inside the text have to
  // survive the file unchanged.
  aeh::DocumentHandle readHandle = aeh::MakeDocument();
  TAEHset& read = *readHandle;
  ASSERT_TRUE(aeh::LoadFromFile(read, file));
  for (const char* name : {"{P}Mela rossa", "{P}Mela verde", "{S}Mele"}) {
    const TAEHoggetto* page = pageNamed(name);
    const TAEHoggetto* again = aeh::ObjectAt(read, 0, page->Index());
    ASSERT_NE(again, nullptr) << name;
    EXPECT_EQ(again->ContentBytes(), page->ContentBytes()) << name;
  }
  std::vector<std::string> readNames;
  for (std::size_t i = 1; i < greenRefs.size(); ++i) {
    // The digits taken from the text in memory are looked up in the document that was read, which
    // shows that a shared link kept its reference as well as its target.
    const TAEHoggetto* link = aeh::ObjectByRef(read, static_cast<ObjectRef>(ParseHex8(greenRefs[i].c_str())));
    ASSERT_TRUE(link && link->Kind() == TOggettiHel::speclink) << greenRefs[i];
    const TAEHoggetto* target = aeh::ObjectByRef(read, link->Record().i32(rec::speclink::Target));
    // A target that is gone becomes an empty name, so the comparison below fails with a readable
    // difference instead of a crash.
    readNames.push_back(target ? target->GetName() : std::string());
  }
  EXPECT_EQ(readNames, (Fields{"{C}Frutta", "{S}Mele", pageName(aeh::ObjectAt(doc, 0, result.MainPage))}));
}

TEST_F(CsvCatalogueRun, SettingsOfZeroPerRowOrPageStillEnd) {
  useTemplate("<Z S0 >$$title$$");
  columns({csvcol::Subcategory, csvcol::Title});
  input.Settings.Thumb = true;
  // Put straight into the settings, these values skip the correction that LoadCsvCatalogueSettings
  // makes, so the generator has to cope with them itself. Products for each page come from the two
  // numbers multiplied, and a zero there could keep the paging from ever advancing.
  input.Settings.PerRow = 0;
  input.Settings.PerPage = -3;
  writeCsv("S;a\nS;b\n");
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  EXPECT_FALSE(result.Failed);
}

TEST_F(CsvCatalogueRun, LinksFilesAndAddresses) {
  useTemplate("<Z S0 >$$url$$|$$email$$|$$data$$");
  columns({csvcol::Title, csvcol::Url, csvcol::Email, csvcol::Data});
  writeFile(dir.filePath("info.pdf"), "%PDF");
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
  // 12 characters and 127 more make 139, above the limit of 126 tested below.
  const std::string longAddress = "http://x.it/" + std::string(127, 'a');
  // The first line has an address without its scheme and a mail address that already carries one
  // in capitals; the others offer a folder and a device as data files. Both exist, so a plain test
  // for existence would let them through.
  writeCsv("A;x.it;MAILTO:a@b.it;info.pdf\n"
           "B;" + longAddress + ";c@d.it;folder\n"
           "C;;;/dev/null\n");
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  ASSERT_FALSE(result.Failed);
  // Finds the reference with the given position, counted from zero: for 2 the loop searches three
  // times, each time from just after the last hit. The text has to hold that many references.
  const auto linkOf = [&](const std::string& text, int nth) {
    std::size_t at = 0;
    for (int i = 0; i <= nth; ++i) at = text.find("<$", i ? at + 2 : 0);
    return aeh::ObjectByRef(doc, static_cast<ObjectRef>(ParseHex8(text.c_str() + at + 2)));
  };
  const std::string a = pageText(result.ProductPages[0]);
  // The scheme is added to the target only; the visible text stays as the list has it. The mail
  // address below is not given a second prefix.
  EXPECT_EQ(linkOf(a, 0)->GetName(), "http://x.it");
  EXPECT_NE(a.find(">x.it<%>"), std::string::npos);
  EXPECT_EQ(linkOf(a, 1)->GetName(), "MAILTO:a@b.it");
  TAEHoggetto* file = linkOf(a, 2);
  ASSERT_EQ(file->Kind(), TOggettiHel::genLink);
  EXPECT_EQ(file->Record().u8(84), 1);
  EXPECT_NE(a.find(">info.pdf<%>"), std::string::npos);
  // An address over 126 characters is a plug-in link; a folder and a device
  // are never carried.
  const std::string b = pageText(result.ProductPages[1]);
  TAEHoggetto* plugin = linkOf(b, 0);
  ASSERT_EQ(plugin->Kind(), TOggettiHel::speclink);
  EXPECT_EQ(plugin->Subtype(), 10);
  // The content has to carry the whole address, all 139 characters of it, with nothing cut off at
  // the limit.
  EXPECT_EQ(plugin->ContentBytes().toStdString(), "LongLinkPlug\r\n\r\n" + longAddress + "\r\n$$qorv-heads$$\r\n");
  EXPECT_NE(b.find("File non trovato: "), std::string::npos);
  EXPECT_NE(pageText(result.ProductPages[2]).find("File non trovato: "), std::string::npos);
}

TEST_F(CsvCatalogueRun, DataFilesOnlyFromTheListsOrThePicturesFolder) {
  useTemplate("<Z S0 >$$data$$");
  columns({csvcol::Title, csvcol::Data});
  // A folder outside everything the run may use, for the file that must not be carried.
  QTemporaryDir elsewhere;
  writeFile(elsewhere.filePath("segreto.txt"), "segreto");
  ASSERT_TRUE(QDir(dir.path()).mkpath("list"));
  ASSERT_TRUE(QDir(dir.path()).mkpath("foto"));
  // The list and the pictures get folders side by side, so the folder above them, though it
  // belongs to the test, is outside both: "fuori.txt" there exists and still has to be refused.
  input.CsvFile = dir.filePath("list/list.csv");
  input.Settings.ImagePath = dir.filePath("foto");
  writeFile(dir.filePath("list/scheda.pdf"), "%PDF");
  writeFile(dir.filePath("foto/manuale.pdf"), "%PDF");
  writeFile(dir.filePath("fuori.txt"), "fuori");
  // The link lies in the list's own folder but leads outside it, so the place of the name is not
  // enough: the link has to be followed before the decision.
  ASSERT_TRUE(QFile::link(elsewhere.filePath("segreto.txt"), dir.filePath("list/collegato.txt")));
  // The path that climbs from the list's folder to the outside file; it names an existing file, so
  // a refusal can only come from its location.
  const std::string secret = QDir(dir.filePath("list")).relativeFilePath(elsewhere.filePath("segreto.txt")).toStdString();
  struct Case {
    std::string value;
    bool carried;
  };
  // "../foto/manuale.pdf" climbs out of the list's folder and is carried all the same, because it
  // ends in the pictures folder. The decision rests on where a path ends, not on whether it
  // contains "..".
  const Case cases[] = {
      {"scheda.pdf", true},
      {"../foto/manuale.pdf", true},
      {secret, false},
      {"../fuori.txt", false},
      {elsewhere.filePath("segreto.txt").toStdString(), false},
      {"collegato.txt", false},
  };
  std::string csv;
  for (const Case& c : cases) csv += "P;" + c.value + "\n";
  writeFile(input.CsvFile, bytes(csv));
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  ASSERT_FALSE(result.Failed);
  ASSERT_EQ(result.ProductPages.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string text = pageText(result.ProductPages[i]);
    // A carried file leaves a reference in the page and a refused one leaves none; the template
    // has no other placeholder that could produce one.
    EXPECT_EQ(text.find("<$") != std::string::npos, cases[i].carried) << cases[i].value << ": " << text;
  }
  // Looks through the document's file objects too, since a file taken in without being linked from
  // a page would go unnoticed in the page text.
  for (int i = 0; i < aeh::KindCount(doc, static_cast<int>(TOggettiHel::genLink)); ++i) {
    const TAEHoggetto* file = aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::genLink), i);
    if (file) {
      EXPECT_EQ(file->GetName().find("segreto"), std::string::npos);
    }
  }
  // One line for each of the four refused values, so none of them is dropped silently.
  EXPECT_EQ(result.Report.filter("File escluso").size(), 4);
}

TEST_F(CsvCatalogueRun, ScriptsOfAnHtmlDescriptionAreDroppedAndCounted) {
  useTemplate("<Z S0 >$$desc$$");
  columns({csvcol::Title, csvcol::Desc});
  input.Settings.DescHtml = true;
  std::string seen;
  // Records the HTML it is given and answers with fixed markup. The test thus sees the description
  // as it is after the filtering and before the conversion.
  input.HtmlToMarkup = [&seen](const std::string& html, std::string& markup) {
    seen += html + "\n";
    markup = "<Z S0 >ok";
    return true;
  };
  // The first description has one of each: an event attribute, a script element and a script
  // address, the last with its s written as the character reference 115. It is found only if
  // references are decoded before the scheme is compared. The second has ordinary markup, which
  // has to pass unchanged.
  writeCsv("A;\"<b onclick='x()'>Forte</b><script>alert(1)</script> <a href=\"\"java&#115;cript:alert(2)\"\">qui</a>\"\n"
           "B;\"<i>Solo corsivo</i> <a href='http://x.it/'>sito</a>\"\n");
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  ASSERT_FALSE(result.Failed);
  // The script goes with its content, the attributes go alone, and their elements and text stay.
  // Each description arrives wrapped in an HTML element.
  EXPECT_EQ(seen, "<HTML><b>Forte</b> <a>qui</a></HTML>\n<HTML><i>Solo corsivo</i> <a href='http://x.it/'>sito</a></HTML>\n");
  // Counts descriptions, not removals: three things were taken from the first one and it still
  // counts once.
  EXPECT_EQ(result.DescriptionsFiltered, 1);
  EXPECT_TRUE(result.Report.contains("Riga 1: dalla descrizione tolti 1 script, 1 attributi di evento e 1 indirizzi di script"))
      << result.Report.join("\n").toStdString();
}

TEST_F(CsvCatalogueRun, BuiltInCartLinkOfAnEmptyLine) {
  useTemplate("<Z S0 >$$buytext$$");
  columns({csvcol::Title, csvcol::Price});
  // Two empty cells and not an empty line, so the product is made and its cart link has to manage
  // without title and price.
  writeCsv(";\n");
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  ASSERT_FALSE(result.Failed);
  const std::string text = pageText(result.ProductPages[0]);
  TAEHoggetto* link = aeh::ObjectByRef(doc, static_cast<ObjectRef>(ParseHex8(text.c_str() + text.find("<$") + 2)));
  ASSERT_EQ(link->Subtype(), 7);
  // The empty cells do not leave empty lines in the link's content: stand-by values fill them,
  // 1.00 and the currency among them.
  EXPECT_EQ(link->ContentBytes().toStdString(), "autom0\r\n1.00\r\n$\r\nitem0\r\n");
  EXPECT_NE(text.find(">Aggiungi a lista della spesa<%>"), std::string::npos);
}

TEST_F(CsvCatalogueRun, ProductsAsSpreadsheetsWriteThem) {
  useTemplate("<Z S0 >$$title$$|$$price$$|$$buytext$$");
  columns({csvcol::Title, csvcol::Desc, csvcol::Price});
  // UTF-16 with its mark, a description over two lines, a NUL in a title and
  // a quote never closed.
  const QString csv = QStringLiteral("Sedia;\"Comoda,\r\nrobusta\";868.97\r\n"
                                     "Tavolo\u0000 rotondo;\"Legno;120.00\r\n"
                                     "Lampada €;Luce;19.90\r\n");
  // The list is written as UTF-16 with a mark. QStringLiteral knows its length, so the NUL inside
  // the second title reaches the file.
  QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
  writeFile(input.CsvFile, utf16.encode(csv));
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  ASSERT_FALSE(result.Failed) << result.Report.join("\n").toStdString();
  // Four file lines give three products: the first record covers two lines, and the open quote of
  // the second must not swallow the third.
  ASSERT_EQ(result.ProductPages.size(), 3u);
  // 19 is the length of the style tag (7) and "Sedia|868.97" (12); the cart link that follows is
  // left out of the comparison.
  EXPECT_EQ(pageText(result.ProductPages[0]).substr(0, 19), "<Z S0 >Sedia|868.97");
  const std::string table = pageText(result.ProductPages[1]);
  // Only the title is compared. With the quote left open, the rest of the line, price included,
  // belongs to the description, yet the page still gets its cart link.
  EXPECT_EQ(table.substr(0, 21), "<Z S0 >Tavolo rotondo") << table;
  EXPECT_NE(table.find("<%>"), std::string::npos);
  EXPECT_EQ(pageText(result.ProductPages[2]).substr(0, 23), "<Z S0 >Lampada \x80|19.90|");
  // The first product took two lines of the file.
  EXPECT_TRUE(result.Report.contains("Riga 3 non corretta: virgolette non chiuse")) << result.Report.join("\n").toStdString();
  EXPECT_TRUE(result.Report.contains("Riga 3: caratteri nulli tolti (1)"));
}

// A page shows no line break inside its text: a plain description over
// several lines keeps its words apart with blanks.
TEST_F(CsvCatalogueRun, APlainDescriptionOverSeveralLinesKeepsItsWordsApart) {
  useTemplate("<Z S0 >$$desc$$|");
  columns({csvcol::Title, csvcol::Desc});
  // The cell has CRLF, a lone LF and a lone CR. Each has to give exactly one blank, so CRLF counts
  // as one break and not two.
  writeCsv("Sedia;\"Comoda\r\nrobusta\nleggera\rbella\";\r\n");
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  ASSERT_FALSE(result.Failed) << result.Report.join("\n").toStdString();
  ASSERT_EQ(result.ProductPages.size(), 1u);
  EXPECT_EQ(pageText(result.ProductPages[0]), "<Z S0 >Comoda robusta leggera bella|");
}

TEST_F(CsvCatalogueRun, AnUnknownKindOfCartIsTheDefaultOne) {
  useTemplate("<Z S0 >$$buytext$$");
  columns({csvcol::Title, csvcol::CartUrl});
  // A value outside the known choices, set directly and so not corrected by reading a settings
  // file, where the same 99 is replaced by the default.
  input.Settings.BuyLink = 99;
  writeCsv("A;http://negozio.it/carrello?a=1\n");
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  ASSERT_FALSE(result.Failed);
  const std::string text = pageText(result.ProductPages[0]);
  // A link to the cart's address opens the text: never a lone "<%>".
  ASSERT_EQ(text.find("<$"), 7u) << text;
  // The style tag takes 7 characters and the reference's opening 2, so its digits start at offset
  // 9.
  TAEHoggetto* link = aeh::ObjectByRef(doc, static_cast<ObjectRef>(ParseHex8(text.c_str() + 9)));
  ASSERT_NE(link, nullptr);
  // Two steps: the page refers to a special link, whose target is the address object that carries
  // the cart's URL as its name.
  TAEHoggetto* address = aeh::ObjectByRef(doc, link->Record().i32(rec::speclink::Target));
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->GetName(), "http://negozio.it/carrello?a=1");
}

TEST_F(CsvCatalogueRun, ASubcategoryBelongsToItsCategory) {
  useTemplate("<Z S0 >$$title$$");
  columns({csvcol::Category, csvcol::Subcategory, csvcol::Title});
  input.Settings.NormLink = input.Settings.NormalLinkProd = true;
  // The key of a subcategory is the pair of names: Casa/Base and Ufficio/Base are two pages, while
  // "base" on the third line joins the latter.
  writeCsv("Casa;Base;Sedia\nUfficio;Base;Scrivania\nUfficio;base;Lampada\nCasa;Extra;Divano\n");
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  ASSERT_FALSE(result.Failed);
  // "Base" is a page under each category; case still does not matter.
  std::vector<TAEHoggetto*> bases;
  // Collected by hand because pageNamed stops at the first match. The order is that of the pages
  // in the document, with Casa's page before Ufficio's.
  for (int i = 0; i < aeh::KindCount(doc, 0); ++i)
    if (aeh::ObjectAt(doc, 0, i)->GetName() == "{S}Base") bases.push_back(aeh::ObjectAt(doc, 0, i));
  ASSERT_EQ(bases.size(), 2u);
  const std::string office = pageText(pageNamed("{C}Ufficio")->Index());
  const Fields officeLinks = linkedNames(office);
  // One subcategory and the link to the main page; a second entry for "base" would make three.
  ASSERT_EQ(officeLinks.size(), 2u) << office;
  EXPECT_EQ(officeLinks[0], "{S}Base");
  EXPECT_EQ(linkedNames(pageText(bases[0]->Index())).front(), "{P}Sedia");
  EXPECT_EQ(linkedNames(pageText(bases[1]->Index())),
            (Fields{"{P}Scrivania", "{P}Lampada", aeh::ObjectAt(doc, 0, result.MainPage)->GetName()}));
  EXPECT_EQ(linkedNames(pageText(pageNamed("{C}Casa")->Index())).size(), 3u);
}

TEST_F(CsvCatalogueRun, AccentedCapitalsAreTheSameCategory) {
  // "CAFFÈ" and "Caffè", "TÈ" and "tè" (code page 1252) differ only in case.
  useTemplate("<Z S0 >$$title$$ $$gonext$$ $$title$$");
  columns({csvcol::Category, csvcol::Subcategory, csvcol::Title});
  input.Settings.NormLink = input.Settings.NormalLinkProd = true;
  // C8 and E8 are È and è in code page 1252. Lowering only the letters A to Z would leave them
  // different and split the category in two.
  writeCsv("CAFF\xc8;T\xc8 VERDE;Sencha\nCaff\xe8;t\xe8 verde;Matcha\nCAFF\xc8;Moka;Moka\n");
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  ASSERT_FALSE(result.Failed) << result.Report.join("\n").toStdString();
  int categories = 0, subcategories = 0;
  for (int i = 0; i < aeh::KindCount(doc, 0); ++i) {
    const std::string name = aeh::ObjectAt(doc, 0, i)->GetName();
    // rfind from position 0 tests whether the name starts with the prefix, and the resulting bool
    // adds 0 or 1.
    categories += name.rfind("{C}", 0) == 0;
    subcategories += name.rfind("{S}", 0) == 0;
  }
  EXPECT_EQ(categories, 1);
  EXPECT_EQ(subcategories, 2);
  ASSERT_NE(pageNamed("{S}T\xc8 VERDE"), nullptr);
  // The second line is of the first one's group: "$$gonext$$" takes it in.
  ASSERT_EQ(result.ProductPages.size(), 2u);
  // Three lines make two product pages because the first page also uses the second line; the two
  // blanks are those on either side of "$$gonext$$". "Moka" belongs to another subcategory and
  // gets its own page.
  EXPECT_EQ(pageText(result.ProductPages[0]), "<Z S0 >Sencha  Matcha");
}

TEST_F(CsvCatalogueRun, PicturesAreScaledOrTakenAsTheyAre) {
  useTemplate("<Z S0 >$$image$$ $$auximage$$");
  columns({csvcol::Title, csvcol::Image, csvcol::AuxImage});
  input.Settings.ImageKind = 1;
  input.Settings.Resize = 200;
  QImage picture(800, 600, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(dir.filePath("big.bmp")));
  writeCsv("A;big.bmp;big.bmp\nB;missing.jpg;missing.jpg\n");
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  ASSERT_FALSE(result.Failed);
  const std::string a = pageText(result.ProductPages[0]);
  // The first two digits of a reference tell the kind of object, and 10 is that of a placed
  // picture, so this finds the picture and passes over other references.
  const std::size_t at = a.find("<$10");
  ASSERT_NE(at, std::string::npos) << a;
  TAEHoggetto* instance = aeh::ObjectByRef(doc, static_cast<ObjectRef>(ParseHex8(a.c_str() + at + 2)));
  ASSERT_NE(instance, nullptr);
  // The placed picture is not the image itself. Its record names the image, of which the low 24
  // bits are kept as the index and joined with the image kind to form a reference.
  TAEHoggetto* scaled = aeh::ObjectByRef(doc, MakeRef(static_cast<int>(TOggettiHel::immagine),
                                                instance->Record().i32(rec::instance::Picture) & 0xFFFFFF));
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->Record().u16(rec::picture::Width), 200);
  // 600 rows times 200 / 800 give 150: the height follows the width and keeps the proportions.
  EXPECT_EQ(scaled->Record().u16(rec::picture::Height), 150);
  // The auxiliary picture keeps its size, converted from the bitmap.
  EXPECT_NE(pageText(result.ProductPages[1]).find("File non trovato: "), std::string::npos);
  EXPECT_TRUE(result.Report.join("\n").contains("big.bmp (Immagine )"));
}

// A picture that is there but cannot be made is not called missing: the
// author looks for a file that is in its folder otherwise.
TEST_F(CsvCatalogueRun, APictureThatCannotBeMadeIsNotCalledMissing) {
  useTemplate("<Z S0 >[$$image$$][$$auximage$$]");
  columns({csvcol::Title, csvcol::Image, csvcol::AuxImage});
  input.Settings.ImageKind = 1;
  input.Settings.Resize = 200;
  // Files that exist but hold plain text, one under each extension, so the failure comes from
  // decoding and not from finding them. Each goes into a different column, which checks both the
  // main and the auxiliary picture.
  for (const char* name : {"rotta.jpg", "rotta.bmp"}) {
    QFile damaged(dir.filePath(name));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("non e' un'immagine");
  }
  writeCsv("A;rotta.jpg;rotta.bmp\nB;manca.jpg;manca.bmp\n");
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  ASSERT_FALSE(result.Failed);
  ASSERT_EQ(result.ProductPages.size(), 2u);
  const std::string damagedText = pageText(result.ProductPages[0]);
  // The path is passed through MarkupText for the expected value because the page holds it in that
  // form.
  for (const char* file : {"rotta.jpg", "rotta.bmp"})
    EXPECT_NE(damagedText.find("Impossibile elaborare l'immagine: " + MarkupText(dir.filePath(file).toStdString())),
              std::string::npos)
        << file << ": " << damagedText;
  EXPECT_EQ(damagedText.find("File non trovato"), std::string::npos) << damagedText;
  const std::string missingText = pageText(result.ProductPages[1]);
  for (const char* file : {"manca.jpg", "manca.bmp"})
    EXPECT_NE(missingText.find("File non trovato: " + MarkupText(dir.filePath(file).toStdString())), std::string::npos)
        << file << ": " << missingText;
}

// A product without a picture or a data sheet has its cells left empty: the
// page shows nothing there, while a named file that is missing is reported.
// An empty web, mail, picture or data cell shows nothing: no link to a bare
// "http://" or "mailto:" that the browser shows as nothing and leads nowhere.
TEST_F(CsvCatalogueRun, AnEmptyPictureOrDataCellShowsNothing) {
  // The brackets mark off every placeholder, so the exact comparison below shows which one
  // produced something when it should not.
  useTemplate("<Z S0 >[$$image$$][$$auximage$$][$$data$$][$$url$$][$$email$$][$$auxurl$$]");
  columns({csvcol::Title, csvcol::Url, csvcol::Email, csvcol::Data, csvcol::Image, csvcol::AuxImage,
           csvcol::AuxUrl});
  // Both picture kinds run in the same document, which keeps the objects of earlier runs; counts
  // are therefore taken anew at the start of each pass.
  for (const int kind : {0, 2}) {
    input.Settings.ImageKind = kind;
    const int addressesBefore = aeh::KindCount(doc, KindOrdinal(TOggettiHel::internetLink));
    writeCsv("Senza;;;;;;\n");
    const CsvCatalogueResult empty = GenerateCsvCatalogue(input);
    ASSERT_FALSE(empty.Failed);
    ASSERT_EQ(empty.ProductPages.size(), 1u);
    EXPECT_EQ(pageText(empty.ProductPages[0]), "<Z S0 >[][][][][][]") << "kind " << kind;
    // Checks the document too: an address object for an empty cell would stay in it even if no
    // page showed a link.
    EXPECT_EQ(aeh::KindCount(doc, KindOrdinal(TOggettiHel::internetLink)), addressesBefore);

    writeCsv("Mancanti;www.esempio.it;info@esempio.it;scheda.pdf;foto.jpg;aux.jpg;esempio.it/aux\n");
    const CsvCatalogueResult result = GenerateCsvCatalogue(input);
    ASSERT_FALSE(result.Failed);
    ASSERT_EQ(result.ProductPages.size(), 1u);
    // Three new addresses: web, mail and auxiliary web. The picture and data names add none.
    EXPECT_EQ(aeh::KindCount(doc, KindOrdinal(TOggettiHel::internetLink)), addressesBefore + 3);
    const std::string missing = pageText(result.ProductPages[0]);
    for (const char* shown : {"www.esempio.it<%>", "info@esempio.it<%>", "esempio.it/aux<%>"})
      EXPECT_NE(missing.find(shown), std::string::npos) << shown << ": " << missing;
    for (const char* file : {"scheda.pdf", "foto.jpg", "aux.jpg"})
      EXPECT_NE(missing.find(std::string("File non trovato: ") + MarkupText(dir.filePath(file).toStdString())),
                std::string::npos)
          << file << ": " << missing;
  }
}

TEST_F(CsvCatalogueRun, AFarWiderThanHighPictureKeepsARow) {
  // 2000 x 4 at width 200 (and a thumbnail of 120) is less than a row high.
  useTemplate("<Z S0 >$$image$$");
  columns({csvcol::Subcategory, csvcol::Title, csvcol::Image});
  input.Settings.ImageKind = 1;
  input.Settings.Resize = 200;
  input.Settings.Thumb = true;
  input.Settings.ThumbWidth = 120;
  // Scaled in proportion, 4 rows become 4 * 200 / 2000 = 0.4 for the product and 0.24 for the
  // thumbnail. Both round to zero, so the height has to be held at 1 or there is no picture to
  // make.
  QImage banner(2000, 4, QImage::Format_RGB32);
  banner.fill(Qt::blue);
  ASSERT_TRUE(banner.save(dir.filePath("riga.png")));
  writeCsv("Righe;Riga;riga.png\n");
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  ASSERT_FALSE(result.Failed);
  // Gives null when the text has no placed picture or the reference leads nowhere, so the
  // assertions can print the page text.
  const auto pictureOf = [this](const std::string& text) -> TAEHoggetto* {
    const std::size_t at = text.find("<$10");
    if (at == std::string::npos) return nullptr;
    TAEHoggetto* instance = aeh::ObjectByRef(doc, static_cast<ObjectRef>(ParseHex8(text.c_str() + at + 2)));
    if (!instance) return nullptr;
    return aeh::ObjectByRef(doc, MakeRef(static_cast<int>(TOggettiHel::immagine),
                                         instance->Record().i32(rec::instance::Picture) & 0xFFFFFF));
  };
  const std::string product = pageText(result.ProductPages[0]);
  EXPECT_EQ(product.find("File non trovato"), std::string::npos) << product;
  const TAEHoggetto* scaled = pictureOf(product);
  ASSERT_NE(scaled, nullptr) << product;
  EXPECT_EQ(scaled->Record().u16(rec::picture::Width), 200);
  EXPECT_EQ(scaled->Record().u16(rec::picture::Height), 1);
  const std::string sub = pageText(pageNamed("{S}Righe")->Index());
  // "[*]" is what a thumbnail shows when its picture could not be had.
  EXPECT_EQ(sub.find("[*]"), std::string::npos) << sub;
  const TAEHoggetto* thumbnail = pictureOf(sub);
  ASSERT_NE(thumbnail, nullptr) << sub;
  EXPECT_EQ(thumbnail->Record().u16(rec::picture::Width), 120);
}

// The options sheet says to leave the picture folder empty when the list
// names its pictures by their whole path: such a path is the picture, with or
// without a folder, and the parse test finds it too.
TEST_F(CsvCatalogueRun, APictureNamedByItsWholePathIsThatFile) {
  useTemplate("<Z S0 >$$image$$");
  columns({csvcol::Title, csvcol::Image});
  QTemporaryDir elsewhere;
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  const QString whole = elsewhere.filePath("foto.png");
  ASSERT_TRUE(picture.save(whole));
  writeCsv("A;" + whole.toStdString() + "\n");
  // An empty folder and one that does not hold the picture have to give the same result. Unlike a
  // data file, a picture named by its whole path is accepted from outside both folders.
  for (const QString& folder : {QString(), dir.path()}) {
    input.Settings.ImagePath = folder;
    const CsvCatalogueResult result = GenerateCsvCatalogue(input);
    ASSERT_FALSE(result.Failed);
    // The second pass adds pages to the same document, so the page is taken from this run's own
    // result.
    const std::string text = pageText(result.ProductPages.back());
    EXPECT_NE(text.find("<$10"), std::string::npos) << folder.toStdString() << ": " << text;
    EXPECT_EQ(text.find("File non trovato"), std::string::npos) << text;
  }
  // The parse test finds what the run finds: the whole path, and a name
  // written with backslashes in another case.
  ASSERT_TRUE(QDir(dir.path()).mkdir("Foto"));
  ASSERT_TRUE(picture.save(dir.filePath("Foto/Sedia.png")));
  QStringList report;
  QString error;
  // The second picture name differs from the file in three ways: a backslash, the case of the
  // folder and the case of the name. On a file system that respects case it is found only by
  // comparing the entries without regard to it.
  ASSERT_TRUE(CsvParseTest({"A;" + whole.toStdString() + ";foto\\SEDIA.png"}, {"$$title$$", "$$image$$", "$$auximage$$"},
                           ";", "\"", true, dir.path() + "/", 1252, report, error));
  // Asserted because two of the lines are read by index below.
  ASSERT_EQ(report.size(), 3);
  EXPECT_TRUE(report[1].endsWith("(OK)")) << report[1].toStdString();
  EXPECT_TRUE(report[2].endsWith("(OK)")) << report[2].toStdString();
}

TEST_F(CsvCatalogueRun, ARelativePictureFolderIsOneOfTheList) {
  // "immagini" typed as the picture folder is the folder beside the list,
  // wherever the program was started.
  useTemplate("<Z S0 >$$image$$");
  columns({csvcol::Title, csvcol::Image});
  ASSERT_TRUE(QDir(dir.path()).mkdir("immagini"));
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(dir.filePath("immagini/sedia.png")));
  writeCsv("A;sedia.png\n");
  input.Settings.ImagePath = QStringLiteral("immagini");
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  ASSERT_FALSE(result.Failed);
  const std::string text = pageText(result.ProductPages.back());
  EXPECT_NE(text.find("<$10"), std::string::npos) << text;
  EXPECT_EQ(text.find("File non trovato"), std::string::npos) << text;
  // The folder comes back with a closing slash, so a picture name can be appended directly; an
  // empty setting stands for the list's own folder.
  EXPECT_EQ(CsvPictureFolder(input.CsvFile, QStringLiteral("immagini")), dir.filePath("immagini/"));
  EXPECT_EQ(CsvPictureFolder(input.CsvFile, QString()), dir.path() + "/");
}

TEST_F(CsvCatalogueRun, APictureUsedByManyProductsIsMadeOnce) {
  useTemplate("<Z S0 >$$image$$");
  columns({csvcol::Subcategory, csvcol::Title, csvcol::Image});
  input.Settings.ImageKind = 1;
  input.Settings.Resize = 100;
  input.Settings.Thumb = true;
  input.Settings.ThumbWidth = 100;
  // One scaled picture can serve both the product and its thumbnail only if every setting that
  // shapes it agrees. The widths are both 100, and these lines make quality, filter and
  // antialiasing agree too.
  input.Settings.AntialiasS = input.Settings.AntialiasP;
  input.Settings.QualityS = input.Settings.QualityP;
  input.Settings.FilterS = input.Settings.FilterP;
  for (const char* name : {"a.png", "b.png"}) {
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(name[0] == 'a' ? Qt::green : Qt::yellow);
    ASSERT_TRUE(picture.save(dir.filePath(name)));
  }
  std::string csv;
  // Even products use one file and odd ones the other, so the uses alternate and remembering only
  // the last picture would not be enough.
  for (int i = 0; i < 12; ++i) csv += "S;P" + std::to_string(i) + (i % 2 ? ";b.png\n" : ";a.png\n");
  writeCsv(csv);
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  ASSERT_FALSE(result.Failed);
  // Two pictures scaled once each, for the products and their thumbnails at
  // the same size alike; every page still shows its own instance.
  int pictures = 0;
  for (int i = 0; i < aeh::KindCount(doc, static_cast<int>(TOggettiHel::immagine)); ++i) {
    const TAEHoggetto* picture = aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::immagine), i);
    if (picture && picture->Registered() && !picture->IsDeleted()) ++pictures;
  }
  // Twelve products, each shown on its page and as a thumbnail, make 24 uses of just two images.
  EXPECT_EQ(pictures, 2);
  for (int page : result.ProductPages) EXPECT_NE(pageText(page).find("<$10"), std::string::npos);
}

TEST_F(CsvCatalogueRun, APopupPictureOpensAWindowSizedToThePicture) {
  useTemplate("<Z S0 >$$image$$");
  columns({csvcol::Title, csvcol::Image});
  input.Settings.ImageKind = 2;
  input.Settings.AutoSize = true;
  input.Settings.SizeX = input.Settings.SizeY = 500;
  input.Settings.Resize = 100;
  QImage picture(640, 480, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(dir.filePath("foto.png")));
  writeCsv("A;foto.png\n");
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  ASSERT_FALSE(result.Failed);
  const std::string text = pageText(result.ProductPages[0]);
  TAEHoggetto* link = aeh::ObjectByRef(doc, static_cast<ObjectRef>(ParseHex8(text.c_str() + text.find("<$") + 2)));
  ASSERT_EQ(link->Kind(), TOggettiHel::speclink);
  EXPECT_EQ(link->Record().u8(rec::speclink::Mode), 2);
  EXPECT_EQ(link->Record().str(rec::speclink::WindowName, rec::speclink::WindowNameCapacity), "zoom");
  const TWindowFeatures features = TWindowFeatures::FromStream(link->ContentBytes());
  // The window is 499 larger than the picture each way, with both size settings at 500: 640 + 499
  // = 1139 and 480 + 499 = 979. The picture's own size counts here, not the 100 it is reduced to
  // on the page.
  EXPECT_EQ(features.Width, 1139);
  EXPECT_EQ(features.Height, 979);
  EXPECT_TRUE(features.Resizable());
  EXPECT_TRUE(features.ScrollBars());
  // The page text ends with the closing of the link and one blank after it.
  EXPECT_EQ(text.substr(text.size() - 4), "<%> ");
  // The popup page shows the picture at its own size.
  TAEHoggetto* popup = aeh::ObjectByRef(doc, link->Record().i32(rec::speclink::Target));
  ASSERT_NE(popup, nullptr);
  EXPECT_NE(pageText(popup->Index()).find("<$10"), std::string::npos);
}

TEST_F(CsvCatalogueRun, APopupOfABitmapShowsItAtTheProductsQuality) {
  useTemplate("<Z S0 >$$image$$");
  columns({csvcol::Title, csvcol::Image});
  input.Settings.ImageKind = 2;
  // The page shows the picture 100 wide, while the popup has to hold it at its full 320, as
  // checked below.
  input.Settings.Resize = 100;
  input.Settings.QualityP = 90;
  QImage picture(320, 240, QImage::Format_RGB32);
  // Red grows from left to right and green from top to bottom. In a picture of one colour,
  // mixed-up rows or columns would go unnoticed; here they give a large error.
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x * 255 / 320, y * 255 / 240, 128));
  ASSERT_TRUE(picture.save(dir.filePath("foto.bmp")));
  writeCsv("A;foto.bmp\n");
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  ASSERT_FALSE(result.Failed);
  const std::string text = pageText(result.ProductPages[0]);
  TAEHoggetto* link = aeh::ObjectByRef(doc, static_cast<ObjectRef>(ParseHex8(text.c_str() + text.find("<$") + 2)));
  ASSERT_NE(link, nullptr);
  TAEHoggetto* popup = aeh::ObjectByRef(doc, link->Record().i32(rec::speclink::Target));
  ASSERT_NE(popup, nullptr);
  const std::string popupText = pageText(popup->Index());
  const std::size_t at = popupText.find("<$10");
  ASSERT_NE(at, std::string::npos) << popupText;
  TAEHoggetto* instance = aeh::ObjectByRef(doc, static_cast<ObjectRef>(ParseHex8(popupText.c_str() + at + 2)));
  ASSERT_NE(instance, nullptr);
  TAEHoggetto* full = aeh::ObjectByRef(doc, MakeRef(static_cast<int>(TOggettiHel::immagine),
                                                  instance->Record().i32(rec::instance::Picture) & 0xFFFFFF));
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->Record().u16(rec::picture::Width), 320);
  // Decoded, the enlarged picture is the bitmap within what JPEG at 90 keeps.
  const QImage shown = QImage::fromData(full->ContentBytes(), "JPG").convertToFormat(QImage::Format_RGB32);
  // Asserted first because the loop below reads both images at the same coordinates.
  ASSERT_EQ(shown.size(), picture.size());
  long long error = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb a = picture.pixel(x, y), b = shown.pixel(x, y);
      error += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    }
  // The sum of the differences is divided by 320 * 240 * 3 = 230400 samples, which gives the mean
  // error of one colour channel on a scale of 0 to 255. It has to stay below 3.
  EXPECT_LT(error / (picture.width() * picture.height() * 3), 3);
}

TEST_F(CsvCatalogueRun, HeadTextMovesIntoTheAttributeBlock) {
  useTemplate("<Z S0 >$$title$$ $$head$$");
  columns({csvcol::Title, csvcol::Head});
  writeCsv("A;\"<meta name='x'>\"\n");
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  ASSERT_FALSE(result.Failed);
  TAEHoggetto* page = aeh::ObjectAt(doc, 0, result.ProductPages[0]);
  const QByteArray block = *page->AttrBlock();
  // The first four bytes stand before the text and are skipped. The head text appears twice where
  // the template also names "$$head$$"; in ValuesWithDoubleQuotesStayWhole the template does not,
  // and the block has it once.
  EXPECT_EQ(block.mid(4).toStdString(), "<meta name='x'><meta name='x'>");
  // Where the placeholder stands, the same text appears as visible characters, its angle brackets
  // written as entities.
  EXPECT_EQ(pageText(page->Index()), "<Z S0 >A &lt;meta name='x'&gt;");
}

// Titles, picture names and head texts with double quotes (which end an
// attribute value) reach the lists, the thumbnails and the HEAD text whole.
TEST_F(CsvCatalogueRun, ValuesWithDoubleQuotesStayWhole) {
  useTemplate("<Z S0 >$$title$$ $$image$$");
  columns({csvcol::Subcategory, csvcol::Title, csvcol::Image, csvcol::Head});
  input.Settings.Thumb = input.Settings.ThumbText = true;
  input.Settings.PerRow = input.Settings.PerPage = 1;
  input.Settings.NormLink = input.Settings.NormalLinkProd = true;
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(dir.filePath("sedia \"Luigi\".png")));
  // Two ways of writing quotes in a list: the title is unquoted and keeps its quotes as they are,
  // while the picture name and the head text are quoted fields with every inner quote doubled.
  writeCsv("Sedie;Sedia \"Luigi\";\"sedia \"\"Luigi\"\".png\";\"<meta name=\"\"description\"\" content=\"\"x\"\">\"\n");
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  ASSERT_FALSE(result.Failed) << result.Report.join("\n").toStdString();
  EXPECT_TRUE(result.Report.contains("Fine: Sedia \"Luigi\" (Prodotto)")) << result.Report.join("\n").toStdString();
  // The thumbnail's picture was found, is named with the whole title, and its
  // title row shows it whole.
  const std::string sub = pageText(pageNamed("{S}Sedie")->Index());
  EXPECT_EQ(sub.find("[*]"), std::string::npos) << sub;
  EXPECT_NE(sub.find(">Sedia \"Luigi\"<%><T>"), std::string::npos) << sub;
  std::set<std::string> names;
  // Gathers the names of all placed pictures, on the product page and in the thumbnail alike. As a
  // set it has a single entry only if every one bears the whole title; a name cut at the quote
  // would show up as a second entry.
  for (int i = 0; i < aeh::KindCount(doc, static_cast<int>(TOggettiHel::immagineNew)); ++i)
    if (TAEHoggetto* instance = aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::immagineNew), i))
      names.insert(instance->Record().str(rec::instance::Name, 32));
  EXPECT_EQ(names, (std::set<std::string>{"Sedia \"Luigi\""}));
  const TAEHoggetto* product = aeh::ObjectAt(doc, 0, result.ProductPages[0]);
  EXPECT_EQ(product->AttrBlock()->mid(4).toStdString(), "<meta name=\"description\" content=\"x\">");
}

TEST_F(CsvCatalogueRun, AMissingFileEndsTheRunWithItsReport) {
  useTemplate("<Z S0 >$$title$$");
  columns({csvcol::Title});
  input.CsvFile = dir.filePath("none.csv");
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  EXPECT_TRUE(result.Failed);
  EXPECT_TRUE(result.Report.last().contains("none.csv"));
}

// A picture chosen for the list makes no page: the report ends with the reason.
TEST_F(CsvCatalogueRun, AListThatIsNoTextMakesNoPage) {
  useTemplate("<Z S0 >$$title$$");
  columns({csvcol::Subcategory, csvcol::Title});
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  // The picture is saved under the list's own name, so the extension says nothing and the content
  // has to decide.
  ASSERT_TRUE(picture.save(input.CsvFile, "PNG"));
  // The template page is already in the document, so the count is compared with this one and not
  // with zero.
  const int pagesBefore = aeh::KindCount(doc, 0);
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  EXPECT_TRUE(result.Failed);
  EXPECT_TRUE(result.Report.last().contains(QStringLiteral("non è un elenco di testo"))) << result.Report.last().toStdString();
  // With no page made, the index of the main page is -1, so callers have to look at Failed before
  // using it.
  EXPECT_EQ(result.MainPage, -1);
  EXPECT_EQ(aeh::KindCount(doc, 0), pagesBefore);
}

// --- the settings file -------------------------------------------------------------------------

TEST(CsvCatalogueSettingsFile, RoundTripsAndChecksWhatItReads) {
  QTemporaryDir dir;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  aeh::New(doc);
  // A real page, so that the reference saved below can be resolved when the file is read.
  TAEHoggetto* header = addPage(doc, "<Z S0 >h");
  const QString path = dir.filePath("set.ini");

  CsvCatalogueSettings saved;
  saved.Separator = ",";
  saved.Currency = "EUR";
  saved.Columns[csvcol::Keys] = true;
  saved.PerRow = 3;
  saved.ProdHeaderPage = header->GetRef();
  saved.BuyLinkText = "Compra";
  saved.HasProdLinkData = true;
  saved.ProdLinkData = "0a0b";
  saved.ProdLinkTargetName = "finestra";
  saved.TemplateFile = "/t/modello.aeh";
  ASSERT_TRUE(SaveCsvCatalogueSettings(path, saved));

  CsvCatalogueSettings read;
  QStringList warnings;
  // With a document given, references in the file are checked against its objects. Other tests
  // here pass null, where no document is at hand.
  ASSERT_TRUE(LoadCsvCatalogueSettings(path, &doc, read, &warnings));
  EXPECT_TRUE(warnings.isEmpty());
  EXPECT_EQ(read.Separator, ",");
  EXPECT_EQ(read.Currency, "EUR");
  EXPECT_TRUE(read.Columns[csvcol::Keys]);
  EXPECT_EQ(read.PerRow, 3);
  EXPECT_EQ(read.ProdHeaderPage, header->GetRef());
  EXPECT_EQ(read.BuyLinkText, "Compra");
  EXPECT_EQ(read.ProdLinkData, "0a0b");
  EXPECT_EQ(read.ProdLinkTargetName, "finestra");
  EXPECT_EQ(read.TemplateFile, "/t/modello.aeh");

  // Characters the code page lacks are kept, over the file saved before and
  // in a new one.
  for (const QString& file : {path, dir.filePath("nuovo.ini")}) {
    // Starts from the settings saved before, so the checks also show that values already written
    // stay right beside the new ones. Code page 1252 has no ł, Ł, ź or arrow, while it does have €
    // and ó.
    CsvCatalogueSettings polish = saved;
    polish.Currency = QStringLiteral("zł");
    polish.ImagePath = QStringLiteral("/foto/Łódź");
    polish.BuyLinkText = QStringLiteral("Do koszyka → €");
    ASSERT_TRUE(SaveCsvCatalogueSettings(file, polish));
    CsvCatalogueSettings back;
    ASSERT_TRUE(LoadCsvCatalogueSettings(file, &doc, back));
    EXPECT_EQ(back.Currency, polish.Currency);
    EXPECT_EQ(back.ImagePath, polish.ImagePath);
    EXPECT_EQ(back.BuyLinkText, polish.BuyLinkText);
    EXPECT_EQ(back.Separator, ",");
    EXPECT_EQ(back.ProdHeaderPage, header->GetRef());
  }

  // Values a hand-written file may bring: a picture key naming a page, a page
  // key naming nothing, counts of zero, bad hex.
  writeFile(path, "[sub]\r\nperrow=0\r\nperpage=-2\r\nSheaderObj_tag=99999\r\nprodlinkk_data=zz1\r\n"
                  "[prod]\r\nOggettoImgBuyP_tag=" + QByteArray::number(header->GetRef()) + "\r\n");
  CsvCatalogueSettings checked;
  // Emptied so that the count below belongs to this reading alone.
  warnings.clear();
  ASSERT_TRUE(LoadCsvCatalogueSettings(path, &doc, checked, &warnings));
  EXPECT_EQ(checked.PerRow, 1);
  EXPECT_EQ(checked.PerPage, 1);
  EXPECT_EQ(checked.SubHeaderPage, NoRef);
  EXPECT_EQ(checked.BuyPicture, NoRef);
  EXPECT_FALSE(checked.HasProdLinkData);
  // Five of the values are unusable and three warnings are expected, so not every correction is
  // announced.
  EXPECT_EQ(warnings.size(), 3);
  // Missing keys take the file's defaults; the buy-link text keeps its value.
  EXPECT_EQ(checked.ImageKind, 1);
  EXPECT_EQ(checked.Resize, 400);
  EXPECT_EQ(checked.BuyLinkText, "Aggiungi a lista della spesa");
  EXPECT_FALSE(LoadCsvCatalogueSettings(dir.filePath("none.ini"), &doc, checked));

  // A choice the dialog does not offer is read as a missing key.
  writeFile(path, "[sub]\r\nallinea=7\r\n[prod]\r\nbuylink=99\r\nimagekind=-1\r\n");
  CsvCatalogueSettings chosen;
  // Set to something other than the default: the 1 expected below then shows that the default was
  // written, and not that the field was simply left alone.
  chosen.BuyLink = 0;
  ASSERT_TRUE(LoadCsvCatalogueSettings(path, &doc, chosen));
  EXPECT_EQ(chosen.BuyLink, 1);
  EXPECT_EQ(chosen.ImageKind, 1);
  EXPECT_EQ(chosen.Align, 1);
}

// A file that is no catalogue settings file (another program's, a picture
// chosen by mistake) is refused and leaves the settings as they were.
TEST(CsvCatalogueSettingsFile, AFileWithoutItsSectionsIsRefused) {
  QTemporaryDir dir;
  const QString path = dir.filePath("altro.ini");
  // Another program's file, a picture and an empty file. The first even has a key called sep,
  // which must not be taken because it stands in a foreign section. The picture's length is given
  // since its bytes contain zeros.
  for (const QByteArray& bytes : {QByteArray("[Desktop Entry]\r\nName=Altro\r\nsep=|\r\n"),
                                  QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01", 12), QByteArray()}) {
    writeFile(path, bytes);
    CsvCatalogueSettings read;
    // Values unlike the defaults, so both a partial reading and a reset to the defaults would be
    // noticed after the refusal.
    read.Separator = QStringLiteral(",");
    read.PerRow = 9;
    QStringList warnings;
    EXPECT_FALSE(LoadCsvCatalogueSettings(path, nullptr, read, &warnings));
    EXPECT_EQ(read.Separator, ",");
    EXPECT_EQ(read.PerRow, 9);
    // One message for the whole file, naming its path, instead of one for each key that was not
    // found.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(path));
  }
}

// A tab or a blank is a separator the dialog offers, and the file's reading
// trims blanks and takes off enclosing quotes: every text comes back whole.
TEST(CsvCatalogueSettingsFile, TextsKeepTheirBlanksAndQuotes) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    QString separator, delimiter, currency, buyText;
  };
  // Values that a plain key=value line would damage: a lone tab or blank would be trimmed to
  // nothing, a blank at the end would go, and quotes around a text would be taken for its
  // wrapping.
  const Case cases[] = {
      {"tab-separated", QStringLiteral("\t"), QStringLiteral("\""), QStringLiteral("$"), QStringLiteral("Compra")},
      {"blank-separated", QStringLiteral(" "), QStringLiteral("'"), QStringLiteral("EUR "), QStringLiteral(" Compra ")},
      {"quoted texts", QStringLiteral(","), QStringLiteral("\""), QStringLiteral("\"$\""),
       QStringLiteral("\"Aggiungi\"")},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(QString::fromLatin1(c.name) + ".ini");
    CsvCatalogueSettings saved;
    saved.Separator = c.separator;
    saved.Delimiter = c.delimiter;
    saved.Currency = c.currency;
    saved.BuyLinkText = c.buyText;
    ASSERT_TRUE(SaveCsvCatalogueSettings(path, saved)) << c.name;
    CsvCatalogueSettings read;
    // Filled with another text first, so a key that was not written or not read shows up as x and
    // cannot pass because the default happens to match.
    read.Separator = read.Delimiter = read.Currency = read.BuyLinkText = QStringLiteral("x");
    ASSERT_TRUE(LoadCsvCatalogueSettings(path, nullptr, read)) << c.name;
    EXPECT_EQ(read.Separator, c.separator) << c.name;
    EXPECT_EQ(read.Delimiter, c.delimiter) << c.name;
    EXPECT_EQ(read.Currency, c.currency) << c.name;
    EXPECT_EQ(read.BuyLinkText, c.buyText) << c.name;
  }
}

TEST(CsvCatalogueFilters, KernelsAreHeldToTheTable) {
  EXPECT_DOUBLE_EQ(CatalogueFilter(0).support, 0.5);
  EXPECT_DOUBLE_EQ(CatalogueFilter(5).support, 3.0);
  // Numbers outside 0 to 6 are held to the nearest end: 99 acts as 6 and -4 as 0, so a bad value
  // never reads past the table.
  EXPECT_DOUBLE_EQ(CatalogueFilter(99).support, CatalogueFilter(6).support);
  EXPECT_DOUBLE_EQ(CatalogueFilter(-4).support, 0.5);
  // The weight at the centre is 1 except for kernels 3, 4 and 6, with 0.75, 2/3 and 8/9. The
  // comparison allows 1e-9 since such fractions have no exact value as a double.
  for (int n = 0; n <= 6; ++n) EXPECT_NEAR(CatalogueFilter(n).weight(0.0), n == 3 ? 0.75 : n == 4 ? 2.0 / 3.0 : n == 6 ? 8.0 / 9.0 : 1.0, 1e-9) << n;
}

} // namespace
