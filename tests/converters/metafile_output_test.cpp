// Metafile pictures on their way out: an exported site carries each as a PNG
// picture of the size the pages show it (browsers draw no metafiles), and
// RTF keeps the original bytes (a Windows metafile as \wmetafile8, an
// enhanced one as \emfblip) where word processors and the importer read them.

#include "converter_fixtures.h"
#include "converters/html_export.h"
#include "converters/rtf_writer.h"
#include "converters/site_pictures.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/picture.h"
#include "foundation/metafile_player.h"
#include "headless_browser.h"
#include "metafile_fixtures.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QUrl>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace convfx;
namespace fx = metafile_fixtures;

class MetafileOutput : public ::testing::Test {
 protected:
  MetafileOutput() { plainStyleZero(doc, "Arial"); }

  // The picture imported from a file of these bytes, and an instance that
  // shows it at the size given.
  TAEHoggetto* shown(const QString& name, const QByteArray& bytes, int width, int height) {
    const QString file = root.filePath(name);
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    TAEHoggetto* picture = aeh::ImportImage(doc, file);
    EXPECT_NE(picture, nullptr);
    if (!picture) return nullptr;
    std::unique_ptr<TAEHoggetto> instance = aeh::AddImmagineNew(doc, picture);
    instance->Record().setI16(rec::instance::Width19, static_cast<std::int16_t>(width));
    instance->Record().setI16(rec::instance::Height21, static_cast<std::int16_t>(height));
    return TAEHoggetto::RegisterInSet(std::move(instance));
  }

  // The RTF file an export of a page of the markup writes.
  std::string rtf(const std::string& markup, const QString& file) {
    TAEHoggetto* page = addPage(doc, markup);
    TAEHtortf conv;
    conv.LinkedAEHset = &doc;
    conv.Questions = &port;
    conv.ExportFileName = file;
    EXPECT_TRUE(conv.ExportPage(nullptr, nullptr, page->Index()));
    return fileBytes(file).toStdString();
  }

  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  CannedAnswers port;
  QTemporaryDir root;
};

// The bytes of the hex data after `head` up to the group's end.
QByteArray hexAfter(const std::string& text, const std::string& head) {
  const std::size_t at = text.find(head);
  if (at == std::string::npos) return {};
  std::string hex;
  for (std::size_t i = at + head.size(); i < text.size() && text[i] != '}'; ++i)
    if (text[i] != '\r' && text[i] != '\n') hex += text[i];
  return QByteArray::fromHex(QByteArray::fromStdString(hex));
}

TEST_F(MetafileOutput, RtfKeepsTheOriginalBytesOfBothKinds) {
  const QByteArray emf = fx::shapesEmf();
  const QByteArray wmf = fx::mappedWmf();
  TAEHoggetto* enhanced = shown(QStringLiteral("forme.emf"), emf, 96, 96);
  TAEHoggetto* windows = shown(QStringLiteral("piano.wmf"), wmf, 96, 96);
  ASSERT_TRUE(enhanced && windows);
  const QString file = root.filePath(QStringLiteral("copia.rtf"));
  const std::string out = rtf("<Z S0 >" + marker(enhanced->GetRef()) + marker(windows->GetRef()), file);
  // 96 pixels are 1440 twips.
  EXPECT_EQ(hexAfter(out, "{{\\pict\\emfblip\\picw2541\\pich2541\\picwgoal1440\\pichgoal1440\r\n"), emf) << out;
  // A Windows metafile without its placeable header; its closing record
  // (and the padding) after the data.
  const QByteArray data = hexAfter(out, "{{\\pict\\wmetafile8\\picw2541\\pich2541\\picwgoal1440\\pichgoal1440\r\n");
  ASSERT_FALSE(data.isEmpty()) << out;
  EXPECT_EQ(data.left(wmf.size() - 22), wmf.mid(22));
  EXPECT_EQ(out.find("\\picbmp"), std::string::npos);

  // The importer reads the enhanced metafile back as it was.
  aeh::DocumentHandle againHandle = aeh::MakeDocument();
  TAEHset& again = *againHandle;
  plainStyleZero(again, "Arial");
  TAEHtortf reader;
  reader.LinkedAEHset = &again;
  reader.Questions = &port;
  reader.ImportFiles({file}, true);
  bool found = false;
  for (int i = 0; i < aeh::KindCount(again, KindOrdinal(TOggettiHel::immagine)); ++i) {
    TAEHoggetto* picture = aeh::ObjectAt(again, KindOrdinal(TOggettiHel::immagine), i);
    if (picture && IsMetafileFileName(picture->GetFileName()) && picture->GetFileName().ends_with(".emf")) {
      found = true;
      const QString copy = root.filePath(QStringLiteral("letta.emf"));
      ASSERT_TRUE(picture->SaveDataToFile(copy));
      EXPECT_EQ(fileBytes(copy), emf);
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(MetafileOutput, ImportedAsBitmapsAMetafileIsDrawn) {
  // A Windows metafile of shapes only (no bitmap of its own to take).
  TAEHoggetto* windows = shown(QStringLiteral("piano.wmf"), fx::mappedWmf(), 96, 96);
  ASSERT_NE(windows, nullptr);
  const QString file = root.filePath(QStringLiteral("piano.rtf"));
  rtf("<Z S0 >" + marker(windows->GetRef()), file);
  aeh::DocumentHandle againHandle = aeh::MakeDocument();
  TAEHset& again = *againHandle;
  plainStyleZero(again, "Arial");
  TAEHtortf reader;
  reader.LinkedAEHset = &again;
  reader.Questions = &port;
  reader.FConvertToGif = true;
  reader.ImportFiles({file}, true);
  const TAEHpicture* drawn = nullptr;
  for (int i = 0; i < aeh::KindCount(again, KindOrdinal(TOggettiHel::immagine)); ++i) {
    TAEHoggetto* picture = aeh::ObjectAt(again, KindOrdinal(TOggettiHel::immagine), i);
    if (picture && picture->GetFileName() == "p.gif") drawn = picture->GetPicture();
  }
  ASSERT_TRUE(drawn && drawn->graphic());
  const QImage image = drawn->graphic()->image().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(image.size(), QSize(96, 96));
  // The green square of the metafile (x and y 9.6 to 38.4), not the
  // placeholder of a picture that could not be read.
  const QColor green = image.pixelColor(24, 24);
  EXPECT_GT(green.green(), 120);
  EXPECT_LT(green.red(), 60);
  EXPECT_EQ(image.pixelColor(90, 4), QColor(Qt::white));
}

TEST_F(MetafileOutput, TheHypertextFileKeepsTheOriginalBytes) {
  const QByteArray emf = fx::textEmf();
  const QByteArray wmf = fx::mappedWmf();
  ASSERT_NE(shown(QStringLiteral("testo.emf"), emf, 96, 96), nullptr);
  ASSERT_NE(shown(QStringLiteral("piano.wmf"), wmf, 48, 48), nullptr);
  const QString file = root.filePath(QStringLiteral("metafile.aeh"));
  ASSERT_TRUE(aeh::SaveToFile(doc, file));
  aeh::DocumentHandle loadedHandle = aeh::MakeDocument();
  TAEHset& loaded = *loadedHandle;
  ASSERT_TRUE(aeh::LoadFromFile(loaded, file));
  QStringList kept;
  for (int i = 0; i < aeh::KindCount(loaded, KindOrdinal(TOggettiHel::immagine)); ++i) {
    TAEHoggetto* picture = aeh::ObjectAt(loaded, KindOrdinal(TOggettiHel::immagine), i);
    if (!picture || !IsMetafileFileName(picture->GetFileName())) continue;
    const QString copy = root.filePath(QStringLiteral("copia"));
    ASSERT_TRUE(picture->SaveDataToFile(copy));
    EXPECT_EQ(fileBytes(copy), picture->GetFileName().ends_with(".emf") ? emf : wmf);
    const TAEHpicture* decoded = picture->GetPicture();
    ASSERT_TRUE(decoded && decoded->graphic() && decoded->graphic()->metafile());
    EXPECT_FALSE(decoded->IsOpaque());
    kept << QString::fromStdString(picture->GetFileName());
  }
  kept.sort();
  EXPECT_EQ(kept, QStringList({QStringLiteral("piano.wmf"), QStringLiteral("testo.emf")}));
}

TEST_F(MetafileOutput, ASiteCarriesAMetafileAsAPngOfItsShownSize) {
  TAEHoggetto* picture = shown(QStringLiteral("forme.emf"), fx::mappedEmf(), 150, 100);
  ASSERT_NE(picture, nullptr);
  TAEHoggetto* page = addPage(doc, "<Z S0 >prima " + marker(picture->GetRef()) + " dopo");
  TAEHtoHtml conv;
  conv.LinkedAEHset = &doc;
  conv.Questions = &port;
  const QString site = root.filePath(QStringLiteral("sito"));
  conv.SetExportPath(site);
  ASSERT_TRUE(conv.ExportSite({page->GetRef()}, nullptr));

  const std::string name = conv.GetObjectFileName(picture->AuxObject(), HtmlNameMode::Media);
  ASSERT_TRUE(QString::fromStdString(name).endsWith(QLatin1String(".png"))) << name;
  const QString pageFile = QDir(site).filePath(QString::fromStdString(conv.GetObjectFileName(page, HtmlNameMode::Site)));
  const QString html = QString::fromLatin1(fileBytes(pageFile));
  EXPECT_TRUE(html.contains(QString::fromStdString("src=\"" + name + "\""))) << html.toStdString();
  EXPECT_FALSE(html.contains(QLatin1String(".emf")));

  QImage png(QDir(site).filePath(QString::fromStdString(name)));
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.size(), QSize(150, 100));
  EXPECT_LE(fx::differingShare(png, fx::reference(fx::drawMapped, QSize(150, 100))), 0.01);
  EXPECT_EQ(qAlpha(png.pixel(2, 2)), 0);  // transparent where the metafile draws nothing

  // The page loads in a real browser with the picture shown.
  if (testing_support::HeadlessBrowser::findProgram().isEmpty())
    GTEST_SKIP() << "Chromium is not installed (tools/setup installs it)";
  const testing_support::HeadlessBrowser::Page shown =
      testing_support::HeadlessBrowser::shared().screenshot(QUrl::fromLocalFile(pageFile).toString(), QSize(400, 300), 0);
  ASSERT_TRUE(shown.finished);
  const QImage& screen = shown.screenshot;
  ASSERT_FALSE(screen.isNull());
  // The red quarter of the picture is on the screen.
  int red = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) red += screen.pixel(x, y) == qRgb(255, 0, 0);
  EXPECT_GT(red, 50 * 40);
  if (const QString keep = qEnvironmentVariable("QUILLORY_LOOK_DIR"); !keep.isEmpty()) {
    QDir().mkpath(keep);
    screen.save(keep + QStringLiteral("/metafile-site.png"));
  }
}

} // namespace
