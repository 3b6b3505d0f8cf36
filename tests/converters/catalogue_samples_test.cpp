// The catalogue's shipped data: the templates, the example list, its pictures
// and its settings, written as the build writes them and run through the
// generator as an author would run them.

#include "converters/catalogue_samples.h"
#include "converters/csv_catalogue.h"

#include "converter_fixtures.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "platform/code_page.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace convfx;

namespace {

// Writes the sample data into a fresh temporary folder, checks it as files on disk, then feeds it
// to the catalogue generator once per template. Page contents and CSV lines are bytes in the
// document's code page, so docBytes converts Unicode text before it is searched for or used to
// split. The first test shows that the settings and the list agree on the number of columns, which
// the second needs when it passes both to the generator. The last test works without the fixture
// and checks which templates folder is chosen.
std::string docBytes(TAEHset& doc, const QString& text) { return platform::fromUnicode(text, aeh::CodePage(doc)); }

class CatalogueSamples : public ::testing::Test {
 protected:
  // A failed assertion here makes GoogleTest skip the test body, so the tests can count on a fully
  // written folder and a valid example path.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QString error;
    ASSERT_TRUE(WriteCatalogueSamples(dir.path(), &error)) << error.toStdString();
    example = QDir(dir.filePath(CatalogueExampleName));
  }
  QString examplePath(const char* name) const { return example.filePath(QString::fromLatin1(name)); }

  // GoogleTest builds a new fixture for each test, so no test sees files changed by another, and
  // the folder goes when this member is destroyed.
  QTemporaryDir dir;
  QDir example;
};

TEST_F(CatalogueSamples, TheFolderHoldsTemplatesListPicturesAndSettings) {
  ASSERT_EQ(CatalogueTemplateNames().size(), 2);
  for (const QString& name : CatalogueTemplateNames()) {
    aeh::DocumentHandle modelHandle = aeh::MakeDocument();
    TAEHset& model = *modelHandle;
    ASSERT_TRUE(aeh::LoadFromFile(model, QDir(dir.path()).filePath(name))) << name.toStdString();
    // The placeholders are looked for on the start page, the same page whose bytes the next test
    // uses as the template text.
    TAEHoggetto* cover = aeh::ObjectAt(model, static_cast<int>(TOggettiHel::testoHtml), aeh::StartPageIndex(model));
    ASSERT_NE(cover, nullptr) << name.toStdString();
    const std::string text = cover->ContentBytes().toStdString();
    for (const char* placeholder : {"$$title$$", "$$image$$", "$$desc$$", "$$price$$", "$$buytext$$"})
      EXPECT_NE(text.find(placeholder), std::string::npos) << name.toStdString() << " " << placeholder;
  }
  // A name that belongs to no template must be refused with false.
  EXPECT_FALSE(BuildCatalogueTemplate(*aeh::MakeDocument(), QStringLiteral("nessuno.aeh")));
  // Written again (a later build) over the same folder: nothing but the data.
  ASSERT_TRUE(WriteCatalogueSamples(dir.path()));
  // The lists are compared in order, so the expected names are sorted to match QDir::Name. The
  // example folder counts as an entry too, and a stray file from the second writing would make the
  // lists differ.
  QStringList expected = CatalogueTemplateNames();
  expected << QString::fromLatin1(CatalogueExampleName);
  expected.sort();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), expected);
  QStringList exampleFiles = CatalogueExamplePictures();
  exampleFiles << QString::fromLatin1(CatalogueExampleCsv) << QString::fromLatin1(CatalogueExampleSettings);
  exampleFiles.sort();
  EXPECT_EQ(example.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), exampleFiles);

  const QStringList pictures = CatalogueExamplePictures();
  EXPECT_GE(pictures.size(), 8);
  EXPECT_LE(pictures.size(), 12);
  for (const QString& name : pictures) {
    QImageReader reader(example.filePath(name));
    EXPECT_EQ(reader.format(), QByteArray("jpeg")) << name.toStdString();
    EXPECT_EQ(reader.size(), QSize(400, 300)) << name.toStdString();
  }

  // The settings read back without complaint and switch on exactly the
  // columns every line of the list has.
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  aeh::New(doc);
  CsvCatalogueSettings settings;
  QStringList warnings;
  ASSERT_TRUE(LoadCsvCatalogueSettings(examplePath(CatalogueExampleSettings), &doc, settings, &warnings));
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
  EXPECT_EQ(settings.Currency, QStringLiteral("€"));
  EXPECT_EQ(settings.TemplateFile, CatalogueTemplateNames().back());
  // Holds one identifier per column switched on in the settings, so its size is the number of
  // fields every line must split into.
  const std::vector<std::string> ids = SplitIdentifierLine(CsvIdentifierLine(settings.Columns));
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadCsvLines(examplePath(CatalogueExampleCsv), aeh::CodePage(doc), lines));
  // One product line per picture; the next test expects the same number of product pages.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(pictures.size()));
  for (const std::string& line : lines) {
    std::vector<std::string> fields;
    // A separator inside a delimited field must not split it: the semicolon in the fountain pen's
    // description would otherwise give that line one field too many.
    SplitCsvFields(line, docBytes(doc, settings.Separator), docBytes(doc, settings.Delimiter), settings.DoubleDel,
                   fields);
    EXPECT_EQ(fields.size(), ids.size()) << line;
  }
}

// Both templates over the example list with its settings: one page per
// product with its picture, no placeholder left, categories and
// subcategories with their thumbnails.
TEST_F(CatalogueSamples, TheExampleRunsThroughEachTemplate) {
  for (const QString& name : CatalogueTemplateNames()) {
    SCOPED_TRACE(name.toStdString());
    aeh::DocumentHandle modelHandle = aeh::MakeDocument();
    TAEHset& model = *modelHandle;
    ASSERT_TRUE(aeh::LoadFromFile(model, QDir(dir.path()).filePath(name)));
    const QByteArray templateText =
        aeh::ObjectAt(model, static_cast<int>(TOggettiHel::testoHtml), aeh::StartPageIndex(model))->ContentBytes();

    aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    aeh::New(doc);
    plainStyleZero(doc);
    CsvCatalogueInput input;
    input.Document = &doc;
    input.CsvFile = examplePath(CatalogueExampleCsv);
    ASSERT_TRUE(LoadCsvCatalogueSettings(examplePath(CatalogueExampleSettings), &doc, input.Settings));
    input.Identifiers = SplitIdentifierLine(CsvIdentifierLine(input.Settings.Columns));
    // Overwrites the page at the given index with the template's markup. The lambda holds doc and
    // templateText by reference, so it may run only during this pass of the loop.
    input.CopyTemplate = [&](int index) {
      aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::testoHtml), index)->SetContent(templateText);
    };
    const CsvCatalogueResult result = GenerateCsvCatalogue(input);
    ASSERT_FALSE(result.Failed) << result.Report.join('\n').toStdString();
    ASSERT_EQ(result.ProductPages.size(), static_cast<std::size_t>(CatalogueExamplePictures().size()));
    // Zero is a valid page index, so only a negative value counts as no main page.
    EXPECT_GE(result.MainPage, 0);

    const std::string euro = docBytes(doc, QStringLiteral("€"));
    for (int index : result.ProductPages) {
      TAEHoggetto* page = aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::testoHtml), index);
      const std::string text = page->ContentBytes().toStdString();
      // A remaining pair of dollar signs means that a placeholder was not replaced.
      EXPECT_EQ(text.find("$$"), std::string::npos) << page->GetName() << ": " << text;
      EXPECT_EQ(text.find("File non trovato"), std::string::npos) << text;
      EXPECT_NE(text.find("<$10"), std::string::npos) << page->GetName() << ": " << text;
      EXPECT_NE(text.find(euro), std::string::npos) << text;
    }
    // The description holding the separator stays whole; the doubled
    // delimiter of a title is one.
    bool stylo = false, notebook = false;
    // The two flags record that each product was met; without them the checks inside the branches
    // would pass silently if no page matched.
    for (int index : result.ProductPages) {
      TAEHoggetto* page = aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::testoHtml), index);
      const std::string text = page->ContentBytes().toStdString();
      if (page->GetName() == "{P}Penna stilografica Aurora") {
        stylo = true;
        // A field cut at the semicolon would end at "cartuccia" and lose this text.
        EXPECT_NE(text.find("cartuccia; fornita in astuccio regalo."), std::string::npos) << text;
        EXPECT_NE(text.find("24.90"), std::string::npos) << text;
      }
      // Found by its content and not by its name, so a wrong page name fails the comparison below
      // instead of hiding the page.
      if (text.find("Classico") != std::string::npos) {
        notebook = true;
        // The literal is split after the first \x94 because a hex escape takes every hex digit
        // that follows, and the C of "Classico" is one.
        EXPECT_EQ(page->GetName(), "{P}Quaderno \x94" "Classico\x94 a righe");
        EXPECT_EQ(text.find("\x94\x94"), std::string::npos) << text;
      }
    }
    EXPECT_TRUE(stylo);
    EXPECT_TRUE(notebook);
    // The subcategory's thumbnail title shows the title's quotes once.
    bool notebooks = false;
    for (int i = 0; i < aeh::KindCount(doc, 0); ++i) {
      TAEHoggetto* page = aeh::ObjectAt(doc, 0, i);
      // The null test must come before GetName, since ObjectAt can return no object for a slot.
      if (!page || page->GetName() != "{S}Quaderni") continue;
      notebooks = true;
      const std::string text = page->ContentBytes().toStdString();
      // The thumbnail title keeps straight quotes, while the product page's name carries the \x94
      // byte in their place, so the two need different searches.
      EXPECT_NE(text.find(">Quaderno \"Classico\" a righe<%>"), std::string::npos) << text;
      EXPECT_EQ(text.find("\"\""), std::string::npos) << text;
    }
    EXPECT_TRUE(notebooks);
    // Every picture was read; the thumbnails and product pictures are in the album.
    const QString report = result.Report.join('\n');
    for (const QString& picture : CatalogueExamplePictures())
      EXPECT_TRUE(report.contains(picture)) << picture.toStdString();
    // A lower bound, because thumbnails add picture objects beyond the product pictures.
    EXPECT_GE(aeh::KindCount(doc, static_cast<int>(TOggettiHel::immagine)), CatalogueExamplePictures().size());
  }
}

} // namespace

namespace {

// The folder beside the program comes first, then the installed one.
TEST(CatalogueTemplatesFolder, BesideTheProgramThenInstalled) {
  QTemporaryDir program;
  ASSERT_TRUE(program.isValid());
  // The installed folder is found through XDG_DATA_HOME, so the test run must have it set to a
  // writable place.
  const QString installed =
      QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("quillory/CatTemplates"));
  ASSERT_TRUE(QDir().mkpath(installed));
  // Checked while the program's folder is still empty, so only the installed one can be found.
  // Canonical paths make two spellings of one folder equal, but are empty for a missing folder,
  // which is why it is made first.
  EXPECT_EQ(QFileInfo(CatalogueTemplatesFolder(program.path())).canonicalFilePath(),
            QFileInfo(installed).canonicalFilePath());
  // Both folders exist from here on, so the result shows which one wins.
  ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("CatTemplates")));
  EXPECT_EQ(CatalogueTemplatesFolder(program.path()), QDir(program.path()).filePath(QStringLiteral("CatTemplates")));
  // This folder lies outside the temporary one, so it has to be removed by hand.
  QDir(installed).removeRecursively();
}

} // namespace
