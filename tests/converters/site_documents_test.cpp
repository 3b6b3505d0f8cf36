// The stored hypertexts of the site-export tests load with their pages and
// objects as site_documents.h describes them (QUILLORY_WRITE_FIXTURES=1
// writes them again from that description).

#include "site_documents.h"
#include "test_support.h"
#include "document/document_access.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Runs one test per stored hypertext: the test may first rebuild the document in memory and save
// it as the fixture, then loads the file into a separate new document and compares two counts of
// live objects with the numbers in its row. The builder runs only in the writing mode, so in an
// ordinary run those counts alone tie the file to its description. A builder that changes them
// needs its row changed and its file written again.
struct StoredDocument {
  const char* name;
  void (*build)(TAEHset&);
  int pages;
  TOggettiHel kind;  // a kind the document must hold
  int ofKind;
};

class SiteDocuments : public ::testing::TestWithParam<StoredDocument> {};

TEST_P(SiteDocuments, TheStoredFileHoldsWhatItsDescriptionBuilds) {
  const StoredDocument& stored = GetParam();
  const QString path =
      QStringLiteral(QUILLORY_SOURCE_DIR "/tests/fixtures/") + QString::fromLatin1(stored.name) + QStringLiteral(".aeh");
  // Only the presence of the variable is tested, so setting it to 0 still writes.
  if (qEnvironmentVariableIsSet("QUILLORY_WRITE_FIXTURES")) {
    aeh::DocumentHandle freshHandle = aeh::MakeDocument();
    TAEHset& fresh = *freshHandle;
    stored.build(fresh);
    ASSERT_TRUE(aeh::SaveToFile(fresh, path)) << aeh::ErrorList(fresh).join(QLatin1Char('\n')).toStdString();
  }
  ASSERT_TRUE(QFile::exists(path));
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  ASSERT_TRUE(aeh::LoadFromFile(doc, path));
  EXPECT_EQ(aeh::LiveCount(doc, KindOrdinal(TOggettiHel::testoHtml)), stored.pages);
  // For links this is 11, one for each addSpecialLink call that buildLinks makes.
  EXPECT_EQ(aeh::LiveCount(doc, KindOrdinal(stored.kind)), stored.ofKind);
}

INSTANTIATE_TEST_SUITE_P(Stored, SiteDocuments,
                         ::testing::Values(StoredDocument{"text_styles", sitedocs::buildTextStyles, 2,
                                                          TOggettiHel::stileParagrafo, 6},
                                           StoredDocument{"links", sitedocs::buildLinks, 3, TOggettiHel::speclink, 11},
                                           StoredDocument{"frames", sitedocs::buildFrames, 2, TOggettiHel::mappaFrame,
                                                          1}),
                         [](const ::testing::TestParamInfo<StoredDocument>& param) {
                           // The name becomes part of the test's name, where gtest takes only
                           // letters, digits and underscores.
                           return std::string(param.param.name);
                         });

} // namespace
