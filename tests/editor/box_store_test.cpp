// Every page of a stored document, shown in a text box and committed back
// unchanged, gives the stored text byte for byte: the page's free-placed
// objects, font changes, character references, links to pages and to the web,
// embedded pictures, header and footer pages (whose paragraphs are shown with
// the page and never stored with it).

#include "box_fixtures.h"
#include "test_support.h"
#include "document/document_access.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

using namespace boxfx;

class BoxStoreTest : public ::testing::Test {
 protected:
  // Shows every live page of the document in a box of its own page view and
  // commits it unchanged; returns each page's text before and after.
  std::map<int, std::pair<QByteArray, QByteArray>> roundTrip(TAEHset& doc) {
    std::map<int, std::pair<QByteArray, QByteArray>> texts;
    for (int i = 0; i < aeh::KindCount(doc, 0); ++i) {
      TAEHoggetto* stored = aeh::ObjectAt(doc, 0, i);
      if (!stored || stored->IsDeleted()) continue;
      FakePage& page = *pages.emplace_back(std::make_unique<FakePage>());
      page.doc = &doc;
      objectViewsOn(doc, page);
      aeh::ViewFactories(doc).PageBox = [&](TAEHtesto&, QObject*, const PageBoxSettings&) {
        return std::unique_ptr<DocumentPageBox>(new TestPageBox(page, measurer));
      };
      const QByteArray before = stored->ContentBytes();
      std::unique_ptr<TAEHtesto> instance = stored->NewTesto(0, nullptr, &context);
      auto* box = dynamic_cast<TestPageBox*>(instance->CreateVisual(&page.view));
      EXPECT_NE(box, nullptr);
      EXPECT_TRUE(box && box->TextLoaded) << i;
      EXPECT_TRUE(TAEHoggetto::CommitPage(instance, i, false)) << i;
      TAEHoggetto* committed = aeh::ObjectAt(doc, 0, i);
      texts[i] = {before, committed->ContentBytes()};
      // The page view goes, and its box with it, before the objects it shows.
      committed->FreeView();
    }
    return texts;
  }

  testing_support::MessageScript script;
  std::vector<std::unique_ptr<FakePage>> pages;  // outlive the views they list
  FixedWidthMeasurer measurer;
  QObject context;
};

QByteArray text(const std::string& s) { return bytes(s) + QByteArray(1, '\0'); }

TEST_F(BoxStoreTest, EveryPageOfAStoredDocumentComesBackByteForByte) {
  QTemporaryDir dir;
  const QString path = dir.filePath("libro.aeh");
  {
    aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    plainStyleZero(doc);
    // Another style: another font, with space around its paragraphs.
    auto style = std::make_unique<TAEHoggetto>();
    style->SetKind(TOggettiHel::stileParagrafo);
    style->SetDocument(&doc);
    style->InitDefaults();
    style->Record().setStr(rec::style::FontName, rec::style::FontNameCapacity, "Times");
    style->Record().setI16(rec::style::FontSize, 12);
    style->Record().setI16(rec::style::TopMargin, 6);
    style->Record().setI16(rec::style::BottomMargin, 4);
    const std::string times = "<Z S" + std::to_string(TAEHoggetto::RegisterInSet(std::move(style))->Index()) + " ";

    auto image = std::make_unique<TAEHoggetto>();
    image->SetKind(TOggettiHel::immagine);
    image->SetDocument(&doc);
    image->Clear();
    image->InitDefaults();
    TAEHoggetto* picture = TAEHoggetto::RegisterInSet(std::move(image));
    TAEHoggetto* inline1 = TAEHoggetto::RegisterInSet(aeh::AddImmagineNew(doc, picture));
    TAEHoggetto* inline2 = TAEHoggetto::RegisterInSet(aeh::AddImmagineNew(doc, picture));
    TAEHoggetto* floating = TAEHoggetto::RegisterInSet(aeh::AddImmagineNew(doc, picture));
    floating->SetFloating(true);
    TAEHoggetto* web = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "http://www.esempio.invalid/"));

    TAEHoggetto* header = addPage(doc, "<Z S0 >Intestazione <Y s14 >grande" + marker(inline2->GetRef()));
    TAEHoggetto* footer = addPage(doc, times + ">Piede della pagina");
    TAEHoggetto* other = addPage(doc, "<Z S0 >");
    TAEHoggetto* home = addPage(
        doc, std::string("<Z S0 f0 >") + marker(floating->GetRef()) +
                 times + "c0000FF >Titolo della pagina<Z S0 A2 l12 r8 >testo &#38; &lt;tag&gt; " +
                 marker(other->GetRef()) + "altra pagina<%> e " + marker(web->GetRef()) +
                 "il sito<%> fine<Z S0 A3 >" + marker(inline1->GetRef()) + " e poi <Y F\"Times\" s12 y1 >grassetto" +
                 "<Y y2 >corsivo<Y c00FF00 >verde qui<Z S0 N6 I-20 >uno<Z S0 N6 I-20 >due<Z S0 >");
    home->Record().setI32(rec::page::HeaderPage, header->Index());
    home->Record().setI32(rec::page::FooterPage, footer->Index());
    ASSERT_TRUE(aeh::SaveToFile(doc, path));
  }
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  ASSERT_TRUE(aeh::LoadFromFile(doc, path));
  const auto texts = roundTrip(doc);
  ASSERT_EQ(texts.size(), 4u);
  for (const auto& [index, pair] : texts) EXPECT_EQ(pair.second, pair.first) << "page " << index;
  // The page with the header and footer stored none of their paragraphs.
  EXPECT_FALSE(texts.at(3).second.contains("Intestazione"));
  EXPECT_FALSE(texts.at(3).second.contains("Piede"));
  EXPECT_TRUE(script.boxes().empty());
}

// The document fixtures the other suites read from disk.
TEST_F(BoxStoreTest, PagesOfTheStoredFixtureDocuments) {
  const QString folder = QStringLiteral(QUILLORY_SOURCE_DIR "/tests/fuzz/corpus/fuzz_document_file");
  // One fixture page holds a marker of an embedded object that no view shows
  // ("<$ffffffff>"): a reader drops such a marker, so the link it followed
  // runs to the paragraph's end and is closed there.
  const std::map<std::pair<QString, int>, QByteArray> changed = {
      {{QStringLiteral("small.aeh"), 0}, text("<Z S0 >ciao <$00000001>due<%>")},
  };
  int shown = 0;
  for (const char* name : {"empty.aeh", "lowest_save_counter.aeh", "old_file_objects.aeh", "small.aeh"}) {
    aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    ASSERT_TRUE(aeh::LoadFromFile(doc, folder + "/" + name)) << name;
    for (const auto& [index, pair] : roundTrip(doc)) {
      ++shown;
      const auto it = changed.find({QString::fromLatin1(name), index});
      EXPECT_EQ(pair.second, it == changed.end() ? pair.first : it->second) << name << " page " << index;
    }
  }
  EXPECT_EQ(shown, 2);
}

} // namespace
