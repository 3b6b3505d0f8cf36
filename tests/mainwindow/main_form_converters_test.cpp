// The main window reaches the converters: a text box's copy offers RTF under
// both of its names and the converters' plain text, and saving the page
// shown as RTF or text writes it through them.

#include "main_form_fixture.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

namespace {

using namespace main_form_testing;

class ConvertersReachTest : public MainFormFixture {};

QByteArray readAll(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(ConvertersReachTest, ACopyOffersRtfUnderBothNamesAndTheConvertersText) {
  auto form = start();
  type(*form, QStringLiteral("uno {due}"));
  enter(*form);
  type(*form, QStringLiteral("tre"));
  ASSERT_TRUE(form->Editor->SelectAll());
  form->Editor->CopyToClipboard();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  for (const char* format : {"text/rtf", "application/rtf"}) {
    const QByteArray rtf = data->data(QString::fromLatin1(format));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi")) << format;
    EXPECT_TRUE(rtf.endsWith("}")) << "no 0 byte after the document";
    EXPECT_TRUE(rtf.contains("uno \\{due\\}\\par \r\n")) << rtf.toStdString();
  }
  // The converter's text, its lines ended by LF as other programs here want them.
  EXPECT_EQ(data->text(), QStringLiteral("uno {due}\ntre"));
}

TEST_F(ConvertersReachTest, TextCopiedAsRtfPastesIntoAnotherBoxWithItsFormatting) {
  QByteArray rtf;
  {
    auto form = start();
    type(*form, QStringLiteral("grassetto e no"));
    TAEHbox* b = box(*form);
    const int p = b->GetSelStart().paragraph;
    b->SetSelection({p, 0}, {p, 9});
    form->Feedback->RefreshTextControls();
    form->BoldButton->trigger();
    ASSERT_TRUE(form->Editor->SelectAll());
    form->Editor->CopyToClipboard();
    rtf = QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/rtf"));
  }
  ASSERT_FALSE(rtf.isEmpty());
  // Another program's copy: RTF and plain text, none of the program's own formats.
  for (const char* format : {"text/rtf", "application/rtf"}) {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(format), rtf);
    data->setText(QStringLiteral("solo testo"));
    QGuiApplication::clipboard()->setMimeData(data);
    auto form = start();
    box(*form)->PasteFromClipboard();
    const std::string markup = stored(*form);
    EXPECT_NE(markup.find("y1 >grassetto"), std::string::npos) << format << ": " << markup;
    EXPECT_NE(markup.find(" e no"), std::string::npos) << markup;
    EXPECT_EQ(markup.find("solo testo"), std::string::npos) << "RTF comes before the plain text";
  }
}

TEST_F(ConvertersReachTest, ThePageShownIsSavedAsTextOrRtf) {
  auto form = start();
  type(*form, QStringLiteral("prima"));
  enter(*form);
  type(*form, QStringLiteral("seconda"));
  const QString text = folder.filePath(QStringLiteral("pagina.txt"));
  form->Session->SaveByFormat(text, SaveKind::Hypertext, true, false);
  EXPECT_EQ(readAll(text), QByteArray("prima\r\nseconda\r\n"));
  EXPECT_EQ(stored(*form), "<Z S0 >prima<Z S0 >seconda") << "the page stays as it was";

  const QString rtf = folder.filePath(QStringLiteral("pagina.rtf"));
  form->Session->SaveByFormat(rtf, SaveKind::PageRtf, true, false);
  const QByteArray written = readAll(rtf);
  EXPECT_TRUE(written.startsWith("{\\rtf1\\ansi")) << written.toStdString();
  EXPECT_TRUE(written.contains("prima\\par \r\n")) << written.toStdString();
  EXPECT_TRUE(written.contains("seconda\\par \r\n"));
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(ConvertersReachTest, ANameGivenWithoutExtensionTakesTheChosenTypes) {
  auto form = start();
  type(*form, QStringLiteral("prima"));
  // "pagina prova.aeh" is another hypertext: a save as RTF named
  // "pagina prova" writes "pagina prova.rtf" and leaves it alone.
  const QString hypertext = folder.filePath(QStringLiteral("pagina prova.aeh"));
  {
    QFile other(hypertext);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("altro");
  }
  for (const auto& [kind, extension] : {std::pair{4, ".rtf"}, std::pair{5, ".txt"}}) {
    saveAs = folder.filePath(QStringLiteral("pagina prova"));
    saveKind = kind;
    form->Session->SaveAs();
    const QByteArray written = readAll(saveAs + QString::fromLatin1(extension));
    EXPECT_TRUE(written.contains("prima")) << extension << " with the edits not yet stored";
  }
  EXPECT_EQ(readAll(hypertext), QByteArray("altro"));
}

} // namespace
