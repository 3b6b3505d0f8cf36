// The HTML import: the page marker of exported pages, the files a start page
// reaches through its links, and files imported as pages.

#include "converter_fixtures.h"
#include "converters/html_export.h"
#include "document/page_object.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace convfx;

class HtmlImportTest : public ::testing::Test {
 protected:
  HtmlImportTest() {
    plainStyleZero(doc, "Arial");
    conv.LinkedAEHset = &doc;
    conv.Questions = &port;
  }

  QString path(const QString& name) const { return root.filePath(name); }
  QString write(const QString& name, const QByteArray& bytes) const {
    const QString file = path(name);
    QDir().mkpath(QFileInfo(file).absolutePath());
    writeFile(file, bytes);
    return file;
  }

  QTemporaryDir root;
  TAEHset doc;
  TAEHtoHtml conv;
  CannedAnswers port;
};

TEST_F(HtmlImportTest, ThePageMarkerNamesThePageAndItsHypertext) {
  const struct {
    const char* name;
    QByteArray text;
    int pageId;
    const char* document;
  } rows[] = {
      {"exported", "<html>\n<head>\n<!-- pagOxel=\"12;guida.aeh\" -->\n", 12, "guida.aeh"},
      {"older opening", "<!--pageOxel=\"3;C:\\dati\\Vecchio.AEH\" -->\r\n", 3, "C:\\dati\\Vecchio.AEH"},
      {"redirect page", "<!-- pagOxel=\"7;a b.aeh\" REDIR -->\n", 7, "a b.aeh"},
      {"no semicolon", "<!-- pagOxel=\"12\" -->\n", 0, ""},
      {"a text file named", "<!-- pagOxel=\"5;note.txt\" -->\n", 5, ""},
      {"no number", "<!-- pagOxel=\"x;guida.aeh\" -->\n", 0, "guida.aeh"},
      {"the first marker counts", "<!-- pagOxel=\"1;a.aeh\" -->\n<!-- pagOxel=\"2;b.aeh\" -->\n", 1, "a.aeh"},
      {"further along its line", "  <!-- pagOxel=\"4;c.aeh\" -->\n", 4, "c.aeh"},
      {"no marker", "<html><body>x</body></html>", 0, ""},
      {"past line 100", QByteArray("\n").repeated(100) + "<!-- pagOxel=\"9;d.aeh\" -->\n", 0, ""},
      {"on line 100", QByteArray("\n").repeated(99) + "<!-- pagOxel=\"9;d.aeh\" -->\n", 9, "d.aeh"},
  };
  for (const auto& row : rows) {
    const QString file = write(QStringLiteral("m.htm"), row.text);
    int id = -5;
    QString document = QStringLiteral("was");
    TAEHtoHtml::ReadPageMarker(file, id, document);
    EXPECT_EQ(id, row.pageId) << row.name;
    EXPECT_EQ(document, QString::fromLatin1(row.document)) << row.name;
  }
  int id = -5;
  QString document = QStringLiteral("was");
  TAEHtoHtml::ReadPageMarker(path(QStringLiteral("missing.htm")), id, document);
  EXPECT_EQ(id, 0);
  EXPECT_TRUE(document.isEmpty());
}

TEST_F(HtmlImportTest, AnExportedPageIsFoundByItsMarker) {
  doc.SetAEHFileNameField(path(QStringLiteral("src/guida prima.aeh")));
  addPage(doc, "<Z S0 >copertina");
  TAEHoggetto* second = addPage(doc, "<Z S0 >seconda");
  conv.SetExportPath(path(QStringLiteral("out")));
  ASSERT_TRUE(conv.ExportSite({second->GetRef()}, nullptr));
  const QString file = path(QStringLiteral("out/")) + QString::fromStdString(conv.GetObjectFileName(second, HtmlNameMode::Site));
  int id = -1;
  QString document;
  TAEHtoHtml::ReadPageMarker(file, id, document);
  EXPECT_EQ(id, second->Index());
  EXPECT_EQ(document, QStringLiteral("guida prima.aeh"));
}

} // namespace
