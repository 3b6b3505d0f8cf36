// The import driver run headless, with a window that keeps what the run
// shows and asks: a folder of HTML pages, RTF with its index, files left
// out by reason with nothing half-made left behind, the converter given
// back after the run, a run that fails taken out whole, and a second
// import into the same document refused while the first runs.

#include "converter_fixtures.h"
#include "converters/html_export.h"
#include "converters/import_driver.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "document/document_access.h"
#include "document/page_object.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace convfx;

// Keeps what the run shows and asks; the hooks stand for what the author
// or the program does meanwhile.
class RecordingImportWindow : public ImportWindow {
 public:
  bool ImportProgress(int pag, int tot, int phase) override {
    steps.push_back({pag, tot, phase});
    if (onProgress) onProgress();
    return !cancel;
  }
  bool AskYesNo(const QString& text) override {
    asked.append(text);
    return true;
  }
  void ReportError(const QString& text) override { reported.append(text); }
  int ShownPage() override { return shownPage; }
  void ClosePage() override { ++closed; }
  void ShowPage(int page) override {
    shown.push_back(page);
    if (onShowPage) onShowPage();
  }
  void InsertIndex(const IndexLines& lines) override {
    for (const auto& [line, page] : lines) index.push_back(page ? page->Index() : -1);
  }

  std::vector<std::array<int, 3>> steps;
  QStringList asked, reported;
  int shownPage = -1;
  int closed = 0;
  std::vector<int> shown;
  std::vector<int> index;
  bool cancel = false;
  std::function<void()> onProgress, onShowPage;
};

// The live objects of each kind: what a run that leaves nothing behind
// keeps as it was.
std::array<int, KindCountAll> liveCounts(const TAEHset& doc) {
  std::array<int, KindCountAll> counts{};
  for (int kind = 0; kind < KindCountAll; ++kind) counts[static_cast<std::size_t>(kind)] = aeh::LiveCount(doc, kind);
  return counts;
}

class ImportDriverTest : public ::testing::Test {
 protected:
  ImportDriverTest() {
    plainStyleZero(doc, "Arial");
    for (TAEHconv* c : std::initializer_list<TAEHconv*>{&html, &rtf, &text}) c->Questions = &port;
    converters = {&html, &rtf, &text};
  }

  QString write(const QString& name, const QByteArray& bytes) const {
    const QString file = root.filePath(name);
    QDir().mkpath(QFileInfo(file).absolutePath());
    writeFile(file, bytes);
    return file;
  }
  std::unique_ptr<TAEHoggetto> picture() {
    auto made = std::make_unique<TAEHoggetto>();
    made->SetKind(TOggettiHel::immagine);
    made->SetDocument(&doc);
    made->Clear();
    made->InitDefaults();
    return made;
  }
  ImportOutcome run(ImportFormat format, const QStringList& files) {
    ImportRequest request;
    request.Format = format;
    request.Files = files;
    request.Headings = false;
    return RunImport(doc, converters, std::move(request), window);
  }
  TAEHoggetto* page(int slot) const { return aeh::ObjectAt(doc, PageKind, slot); }

  QTemporaryDir root;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHtoHtml html;
  TAEHtortf rtf;
  TAEHtoTxt text;
  CannedAnswers port;
  HypertextConverters converters;
  RecordingImportWindow window;
};

TEST_F(ImportDriverTest, AFolderOfHtmlPagesBecomesLinkedPagesWithTheChosenBackground) {
  const QString index = write(QStringLiteral("sito/index.htm"),
                              "<html><head><title>Indice</title></head><a href=\"capitolo.htm\">capitolo</a></html>");
  // A letter the hypertext's code page (1252) lacks is written as "?".
  const QString chapter = write(QStringLiteral("sito/capitolo.htm"),
                                "<html><head><meta charset=\"utf-8\"><title>Capitolo</title></head>"
                                "<body>lettera \xD0\x96</body></html>");
  ImportRequest request;
  request.Format = ImportFormat::Html;
  for (const QFileInfo& file : QDir(root.filePath(QStringLiteral("sito"))).entryInfoList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name))
    request.Files << file.absoluteFilePath();
  ASSERT_EQ(request.Files, (QStringList{chapter, index}));
  request.BackColor = 0x00FF00;
  request.BackPicture = picture();
  const int pictures = aeh::LiveCount(doc, PictureKind);

  const ImportOutcome outcome = RunImport(doc, converters, std::move(request), window);
  EXPECT_FALSE(outcome.Refused);
  EXPECT_FALSE(outcome.Cancelled);
  ASSERT_EQ(outcome.NewPages, (std::vector<int>{0, 1}));
  EXPECT_EQ(outcome.FirstPage, 0);
  EXPECT_EQ(page(0)->GetName(), "Capitolo");
  EXPECT_EQ(page(1)->GetName(), "Indice");
  // The chosen background for the page whose file names none; the picture
  // became the document's.
  EXPECT_EQ(page(1)->Record().i32(rec::page::BackgroundColor), 0x00FF00);
  EXPECT_EQ(aeh::LiveCount(doc, PictureKind), pictures + 1);
  // The link to the chapter's file now names the chapter's page.
  EXPECT_NE(ContentText(*page(1)).find(marker(page(0)->GetRef())), std::string::npos) << ContentText(*page(1));
  EXPECT_TRUE(outcome.LeftOut.empty());
  ASSERT_EQ(outcome.LostChars.size(), 1u);
  EXPECT_EQ(outcome.LostChars[0], (std::pair<QString, long long>{chapter, 1}));
  // The lost letter is told through the window, as the converter words it.
  ASSERT_EQ(window.reported.size(), 1);
  EXPECT_TRUE(window.reported[0].contains(QStringLiteral("scritti come \"?\""))) << window.reported[0].toStdString();
  EXPECT_EQ(outcome.Errors, window.reported);
  EXPECT_TRUE(port.reported.isEmpty()) << "the window, not the converter's own port, hears the run";
  // The editor let go of its page for the run and shows the first new one.
  EXPECT_EQ(window.closed, 1);
  EXPECT_EQ(window.shown, std::vector<int>{0});
  std::vector<std::array<int, 3>> starts;
  for (const auto& step : window.steps)
    if (step[2] == 1) starts.push_back(step);
  EXPECT_EQ(starts, (std::vector<std::array<int, 3>>{{0, 2, 1}, {1, 2, 1}}));
  // The converter has its own handlers back.
  EXPECT_EQ(html.Questions, &port);
  EXPECT_FALSE(html.OnExpProgress);
  EXPECT_EQ(html.FNewPageBackImage, nullptr);
}

// A UTF-8 text file: each letter the code page lacks counts once, a "?"
// the file had does not.
TEST_F(ImportDriverTest, ATextFileCountsTheLettersItsPagesLost) {
  const QString notes = write(QStringLiteral("note.txt"), "perch\xC3\xA9? \xD0\x96\xD0\x96\n");
  const ImportOutcome outcome = run(ImportFormat::Text, {notes});
  ASSERT_EQ(outcome.NewPages, std::vector<int>{0});
  EXPECT_EQ(outcome.LostChars, (std::vector<std::pair<QString, long long>>{{notes, 2}}));
  EXPECT_NE(ContentText(*page(0)).find("perch\xE9? ??"), std::string::npos) << ContentText(*page(0));
}

// Large text files (smaller cousins of those the text import benchmark
// reads): every line is a paragraph of its own, whatever the line ends, and
// a line without end is one paragraph holding the whole line.
TEST_F(ImportDriverTest, ManyLinesAndOneLongLineBecomeTheirParagraphs) {
  struct Case {
    const char* name;
    QByteArray file;
    std::string markup;
  };
  const std::string words = QByteArray("parola <b> & ").repeated(25'000).toStdString();
  const std::string escaped = QByteArray("parola &lt;b&gt; &#38; ").repeated(25'000).toStdString();
  std::string emptyParagraphs;
  for (int i = 0; i < 50'000; ++i) emptyParagraphs += "<Z S0 >";
  const Case cases[] = {
      {"50,000 empty lines", QByteArray(50'000, '\n'), emptyParagraphs},
      {"every line end", QByteArray("\r\n\r\r\n\nx"), "<Z S0 ><Z S0 ><Z S0 ><Z S0 ><Z S0 >x"},
      {"one line of 325,000 bytes", QByteArray::fromStdString(words), "<Z S0 >" + escaped},
  };
  int slot = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ImportOutcome outcome = run(ImportFormat::Text, {write(QStringLiteral("grande.txt"), c.file)});
    ASSERT_EQ(outcome.NewPages, std::vector<int>{slot});
    const std::string content = ContentText(*page(slot));
    EXPECT_EQ(content.size(), c.markup.size());
    EXPECT_TRUE(content == c.markup) << content.substr(0, 80);
    ++slot;
  }
}

TEST_F(ImportDriverTest, AnRtfImportWithHeadingsIndexesItsPagesOnThePageShown) {
  addPage(doc, "<Z S0 >Pagina aperta");
  window.shownPage = 0;
  const QString book = write(QStringLiteral("capitoli.rtf"),
                             "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}{\\s1\\b\\fs32 heading 1;}}"
                             "\\pard\\s1 Capitolo uno\\par\\pard\\s0 testo uno\\par"
                             "\\pard\\s1 Capitolo due\\par\\pard\\s0 testo due\\par}");
  ImportRequest request;
  request.Format = ImportFormat::RtfPages;
  request.Files = {book};
  request.Headings = true;
  const ImportOutcome outcome = RunImport(doc, converters, std::move(request), window);
  // The converter's index page and the two chapters.
  ASSERT_EQ(outcome.NewPages, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(outcome.FirstPage, 1);
  EXPECT_EQ(window.shown, std::vector<int>{0}) << "the page shown before takes the index";
  EXPECT_EQ(window.index, (std::vector<int>{1, 2, 3}));
  EXPECT_NE(withoutTags(ContentText(*page(2))).find("Capitolo uno"), std::string::npos);
  EXPECT_NE(ContentText(*page(3)).find(marker(page(0)->GetRef()) + "(Indice)<%>"), std::string::npos)
      << ContentText(*page(3));
  EXPECT_TRUE(outcome.LeftOut.empty());
  EXPECT_TRUE(outcome.Errors.isEmpty()) << outcome.Errors.join(u'\n').toStdString();
  EXPECT_EQ(window.closed, 0) << "only an HTML import closes the editor's page";
}

// A WinHelp topic whose context id a page of the document bears already
// goes into that page; when the editor shows it, the editor lets go of it
// for the run and shows it again with its new text, not the old one.
TEST_F(ImportDriverTest, AWinHelpTopicRewritingThePageShownHasTheEditorShowItAfresh) {
  const auto topic = [](const char* text) {
    return QByteArray("{\\rtf1\\ansi #{\\footnote # argomento}${\\footnote $ Argomento}") + text + "\\par\\page}";
  };
  ASSERT_EQ(run(ImportFormat::WinHelp, {write(QStringLiteral("prima.rtf"), topic("prima versione"))}).NewPages,
            std::vector<int>{0});
  window = RecordingImportWindow();
  window.shownPage = 0;
  const ImportOutcome outcome = run(ImportFormat::WinHelp, {write(QStringLiteral("seconda.rtf"), topic("seconda versione"))});
  EXPECT_TRUE(outcome.NewPages.empty());
  EXPECT_NE(withoutTags(ContentText(*page(0))).find("seconda versione"), std::string::npos) << ContentText(*page(0));
  EXPECT_EQ(window.closed, 1);
  EXPECT_EQ(window.shown, std::vector<int>{0});
  // A file that is not RTF makes nothing: the page shown before comes back.
  window = RecordingImportWindow();
  window.shownPage = 0;
  run(ImportFormat::WinHelp, {write(QStringLiteral("testo.rtf"), "non RTF")});
  EXPECT_EQ(window.closed, 1);
  EXPECT_EQ(window.shown, std::vector<int>{-1});
}

// Files that give no page are left out, each with its reason and told
// through the window; the run leaves nothing of them in the document, not
// even the background picture chosen for the pages it would have made.
TEST_F(ImportDriverTest, FilesLeftOutAreToldByReasonAndLeaveNothingBehind) {
  const QString missing = root.filePath(QStringLiteral("assente.txt"));
  const QString folder = root.filePath(QStringLiteral("cartella.rtf"));
  QDir().mkpath(folder);
  const QString empty = write(QStringLiteral("vuoto.rtf"), "  \r\n");
  const QString notRtf = write(QStringLiteral("finto.rtf"), "non sono RTF");
  const struct {
    const char* name;
    ImportFormat format;
    QStringList files;
    std::vector<std::pair<QString, ImportSkip>> leftOut;
  } rows[] = {
      {"HTML", ImportFormat::Html, {missing, folder}, {{missing, ImportSkip::Missing}, {folder, ImportSkip::Unreadable}}},
      {"RTF",
       ImportFormat::RtfPages,
       {missing, folder, empty, notRtf},
       {{missing, ImportSkip::Missing},
        {folder, ImportSkip::Unreadable},
        {empty, ImportSkip::Empty},
        {notRtf, ImportSkip::NotRtf}}},
      {"text", ImportFormat::Text, {missing, folder}, {{missing, ImportSkip::Missing}, {folder, ImportSkip::Unreadable}}},
      {"xText", ImportFormat::XText, {folder}, {{folder, ImportSkip::Unreadable}}},
  };
  for (const auto& row : rows) {
    window.reported.clear();
    const auto before = liveCounts(doc);
    ImportRequest request;
    request.Format = row.format;
    request.Files = row.files;
    request.BackPicture = picture();
    const ImportOutcome outcome = RunImport(doc, converters, std::move(request), window);
    EXPECT_EQ(outcome.LeftOut, row.leftOut) << row.name;
    EXPECT_TRUE(outcome.NewPages.empty()) << row.name;
    EXPECT_EQ(outcome.FirstPage, -1) << row.name;
    EXPECT_EQ(liveCounts(doc), before) << row.name << ": nothing half-made stays";
    ASSERT_FALSE(window.reported.isEmpty()) << row.name;
    EXPECT_TRUE(window.reported.join(u'\n').contains(row.files.back())) << row.name;
    EXPECT_EQ(outcome.Errors, window.reported) << row.name;
  }
  // Among good files, one left out costs only its own page.
  const QString good = write(QStringLiteral("buono.rtf"), "{\\rtf1\\ansi\\pard Buono\\par}");
  const ImportOutcome mixed = run(ImportFormat::RtfPages, {notRtf, good});
  EXPECT_EQ(mixed.NewPages.size(), 1u);
  EXPECT_EQ(mixed.LeftOut, (std::vector<std::pair<QString, ImportSkip>>{{notRtf, ImportSkip::NotRtf}}));
}

// A run that fails with an error (here the editor, as it shows the first
// new page) takes out every object it registered: the pages made and the
// background picture; the error goes on to the command that started it.
TEST_F(ImportDriverTest, ARunThatFailsTakesOutWhatItMade) {
  addPage(doc, "<Z S0 >prima");
  const QString notes = write(QStringLiteral("note.txt"), "uno\ndue\n");
  const auto before = liveCounts(doc);
  window.onShowPage = [] { throw std::runtime_error("pagina non mostrata"); };
  ImportRequest request;
  request.Format = ImportFormat::Text;
  request.Files = {notes, notes};
  request.BackPicture = picture();
  EXPECT_THROW(RunImport(doc, converters, std::move(request), window), std::runtime_error);
  EXPECT_EQ(liveCounts(doc), before);
  EXPECT_EQ(text.Questions, &port);
  EXPECT_FALSE(text.OnExpProgress);
  // The document takes a later import as before.
  window.onShowPage = nullptr;
  EXPECT_EQ(run(ImportFormat::Text, {notes}).NewPages, std::vector<int>{1});
}

TEST_F(ImportDriverTest, ASecondImportIntoTheDocumentIsRefusedWhileOneRuns) {
  const QString notes = write(QStringLiteral("note.txt"), "uno\n");
  const QString other = write(QStringLiteral("altro.txt"), "due\n");
  aeh::DocumentHandle elsewhereHandle = aeh::MakeDocument();
  TAEHset& elsewhere = *elsewhereHandle;
  TAEHtoTxt elsewhereText;
  std::vector<ImportOutcome> nested;
  int pagesDuringRun = -1;
  // While the run lets window messages through, a second import starts:
  // into the same document, then into another one.
  window.onProgress = [&] {
    if (!nested.empty()) return;
    RecordingImportWindow second;
    ImportRequest same;
    same.Format = ImportFormat::Text;
    same.Files = {other};
    nested.push_back(RunImport(doc, converters, std::move(same), second));
    pagesDuringRun = aeh::LiveCount(doc, PageKind);
    ImportRequest apart;
    apart.Format = ImportFormat::Text;
    apart.Files = {other};
    nested.push_back(RunImport(elsewhere, {nullptr, nullptr, &elsewhereText}, std::move(apart), second));
    EXPECT_TRUE(second.reported.isEmpty());
  };
  const ImportOutcome first = run(ImportFormat::Text, {notes});
  ASSERT_EQ(nested.size(), 2u);
  EXPECT_TRUE(nested[0].Refused);
  EXPECT_TRUE(nested[0].NewPages.empty());
  EXPECT_EQ(pagesDuringRun, 0) << "the refused import made nothing";
  EXPECT_FALSE(nested[1].Refused) << "another document takes its own import";
  EXPECT_EQ(nested[1].NewPages.size(), 1u);
  EXPECT_FALSE(first.Refused);
  EXPECT_EQ(first.NewPages, std::vector<int>{0});
  EXPECT_EQ(aeh::LiveCount(doc, PageKind), 1);
  // Once the run is over, the next one starts.
  window.onProgress = nullptr;
  EXPECT_FALSE(run(ImportFormat::Text, {other}).Refused);
  EXPECT_EQ(aeh::LiveCount(doc, PageKind), 2);
}

TEST_F(ImportDriverTest, AWindowThatStopsTheRunGetsNoPage) {
  const QString a = write(QStringLiteral("a.rtf"), "{\\rtf1\\ansi\\pard A\\par}");
  const QString b = write(QStringLiteral("b.rtf"), "{\\rtf1\\ansi\\pard B\\par}");
  window.cancel = true;
  const ImportOutcome outcome = run(ImportFormat::RtfPages, {a, b});
  EXPECT_TRUE(outcome.Cancelled);
  EXPECT_TRUE(outcome.NewPages.empty());
  EXPECT_EQ(aeh::LiveCount(doc, PageKind), 0);
}

} // namespace

// The dialog and the run pick a format's converter the same way; a format
// no converter here reads runs nothing.
TEST_F(ImportDriverTest, EachFormatHasItsConverter) {
  const struct {
    ImportFormat format;
    TAEHconv* converter;
  } cases[] = {
      {ImportFormat::Html, &html},          {ImportFormat::RtfPages, &rtf},   {ImportFormat::RtfOnePerFile, &rtf},
      {ImportFormat::WinHelp, &rtf},        {ImportFormat::Text, &text},      {ImportFormat::XText, &text},
      {ImportFormat::WordPages, nullptr},   {ImportFormat::WordOnePerFile, nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(ImportConverter(converters, c.format), c.converter) << int(c.format);
  EXPECT_EQ(converters.All(), (std::vector<TAEHconv*>{&html, &rtf, &text}));
  EXPECT_EQ((HypertextConverters{nullptr, &rtf, nullptr}.All()), (std::vector<TAEHconv*>{&rtf}));
  EXPECT_EQ(ImportConverter(HypertextConverters{nullptr, &rtf, nullptr}, ImportFormat::Html), nullptr);
  ImportRequest request;
  request.Format = ImportFormat::WordPages;
  request.Files << write(QStringLiteral("lettera.doc"), "{\\rtf1 testo}");
  const ImportOutcome outcome = RunImport(doc, converters, std::move(request), window);
  EXPECT_EQ(outcome.FirstPage, -1);
  EXPECT_EQ(aeh::LiveCount(doc, PageKind), 0);
}
