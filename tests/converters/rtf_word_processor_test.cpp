// A real word processor reads the RTF written here: LibreOffice Writer,
// headless, converts an exported page to plain text and to HTML, which give
// back the page's words in order, its table's cells and its link's address.
// One export, two conversions (each costs seconds).

#include "converter_fixtures.h"
#include "converters/rtf_writer.h"
#include "editor/table_layout.h"
#include "test_support.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace convfx;

// The file LibreOffice made of the RTF in the given format; empty when it failed.
QByteArray convertWithWriter(const QString& soffice, const QString& rtf, const QString& format,
                             const QTemporaryDir& work) {
  QProcess process;
  process.setProgram(soffice);
  process.setArguments({QStringLiteral("-env:UserInstallation=file://") + work.filePath(QStringLiteral("profile")),
                        QStringLiteral("--headless"), QStringLiteral("--convert-to"), format,
                        QStringLiteral("--outdir"), work.path(), rtf});
  process.start();
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
    return {};
  }
  const QString extension = format.section(QLatin1Char(':'), 0, 0);
  return fileBytes(work.filePath(QStringLiteral("page.") + extension));
}

TEST(RtfWordProcessor, WriterReadsTheWordsCellsAndLinkOfAnExportedPage) {
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice Writer is not installed (tools/setup installs it)";
  QTemporaryDir work;
  TAEHset doc;
  plainStyleZero(doc, "Arial");

  TAEHoggetto* table = addTable(doc, 2, 2);
  WriteTableColumns(table->Record(), {{ColumnKind::Percent, 50}, {ColumnKind::Percent, 50}});
  table->Record().setU8(tablerec::BorderWidth, 1);
  TAEHoggetto* link = TAEHoggetto::RegisterInSet(doc.NewLinkObject("http://example.org/path?q=1&r=2"));
  QImage image(8, 6, QImage::Format_RGB32);
  image.fill(Qt::red);
  const QString pictureFile = work.filePath(QStringLiteral("red.bmp"));
  ASSERT_TRUE(image.save(pictureFile));
  TAEHoggetto* picture = TAEHoggetto::RegisterInSet(doc.AddImmagineNew(doc.ImportImage(pictureFile)));
  ASSERT_NE(picture, nullptr);

  const std::string markup = "<Z S0 s16 y1 >Titolo {grande}<Z S0 >Prima riga con " + marker(link->GetRef()) +
                             "il collegamento<%> e fine." + tableMarkup(*table, {"alfa", "beta", "gamma", "delta"}) +
                             "<Z S0 >Dopo la tabella " + marker(picture->GetRef()) + " caff\xE8.";
  const int page = addPage(doc, markup)->Index();
  TAEHtortf conv;
  conv.LinkedAEHset = &doc;
  conv.ExportFileName = work.filePath(QStringLiteral("page.rtf"));
  ASSERT_TRUE(conv.ExportPage(nullptr, nullptr, page));

  const QString text =
      QString::fromUtf8(convertWithWriter(soffice, conv.ExportFileName, QStringLiteral("txt:Text (encoded):UTF8"), work));
  ASSERT_FALSE(text.isEmpty()) << "LibreOffice made no text of the RTF";
  const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  const QStringList expected = {
      QStringLiteral("Titolo"), QStringLiteral("{grande}"), QStringLiteral("Prima"), QStringLiteral("riga"),
      QStringLiteral("con"), QStringLiteral("il"), QStringLiteral("collegamento"), QStringLiteral("e"),
      QStringLiteral("fine."), QStringLiteral("alfa"), QStringLiteral("beta"), QStringLiteral("gamma"),
      QStringLiteral("delta"), QStringLiteral("Dopo"), QStringLiteral("la"), QStringLiteral("tabella"),
      QStringLiteral("caffè.")};
  EXPECT_EQ(words, expected) << text.toStdString();

  const QString html = QString::fromUtf8(convertWithWriter(soffice, conv.ExportFileName, QStringLiteral("html"), work));
  ASSERT_FALSE(html.isEmpty()) << "LibreOffice made no HTML of the RTF";
  EXPECT_TRUE(html.contains(QStringLiteral("href=\"http://example.org/path?q=1&amp;r=2\""))) << html.toStdString();
  QStringList cells;
  const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"), QRegularExpression::DotMatchesEverythingOption);
  for (auto match = cell.globalMatch(html); match.hasNext();) {
    QString inner = match.next().captured(1);
    cells.append(inner.remove(QRegularExpression(QStringLiteral("<[^>]*>"))).simplified());
  }
  EXPECT_EQ(cells, (QStringList{QStringLiteral("alfa"), QStringLiteral("beta"), QStringLiteral("gamma"),
                                QStringLiteral("delta")}));
  EXPECT_TRUE(html.contains(QStringLiteral("<img"))) << "the picture is read";
}

} // namespace
