// The stored hypertexts of the site-export tests load with their pages and
// objects as site_documents.h describes them (QUILLORY_WRITE_FIXTURES=1
// writes them again from that description).

#include "site_documents.h"
#include "test_support.h"
#include "document/document_container.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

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
  if (qEnvironmentVariableIsSet("QUILLORY_WRITE_FIXTURES")) {
    TAEHset fresh;
    stored.build(fresh);
    ASSERT_TRUE(fresh.SaveToFile(path)) << fresh.ErrorList.join(QLatin1Char('\n')).toStdString();
  }
  ASSERT_TRUE(QFile::exists(path));
  TAEHset doc;
  ASSERT_TRUE(doc.LoadFromFile(path));
  EXPECT_EQ(doc.LiveCount(KindOrdinal(TOggettiHel::testoHtml)), stored.pages);
  EXPECT_EQ(doc.LiveCount(KindOrdinal(stored.kind)), stored.ofKind);
}

INSTANTIATE_TEST_SUITE_P(Stored, SiteDocuments,
                         ::testing::Values(StoredDocument{"text_styles", sitedocs::buildTextStyles, 2,
                                                          TOggettiHel::stileParagrafo, 6},
                                           StoredDocument{"links", sitedocs::buildLinks, 3, TOggettiHel::speclink, 11},
                                           StoredDocument{"frames", sitedocs::buildFrames, 2, TOggettiHel::mappaFrame,
                                                          1}),
                         [](const ::testing::TestParamInfo<StoredDocument>& param) {
                           return std::string(param.param.name);
                         });

} // namespace
