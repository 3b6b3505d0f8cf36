// The import dialog: the formats offered, the format a file selects, the
// options kept per format, the warning without files, and imports of HTML
// pages found through their links, RTF split into pages or one page per
// file (with the navigation and the index built from their headings),
// WinHelp topics with their report, text and xText, run from the dialog and
// from the main window's command.

#include "converters/converter_questions.h"
#include "converters/html_export.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "foundation/folder_paths.h"
#include "foundation/option_store.h"
#include "foundation/shared_timer.h"
#include "platform/paths.h"
#include "main_form_fixture.h"
#include "mainwindow/widgets/import_dialog.h"
#include "document/record_layout.h"
#include "editor/table_layout.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/widgets/object_views/table_view.h"
#include "page_fixtures.h"
#include "test_support.h"
#include "window_layout.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using namespace pagefixtures;

// Keeps one document and one converter of each sort for a whole test; dialogs are made on them as
// needed. What a dialog asks of its host isn't carried out but recorded in closed, shown, index
// and helpShown, so a test reads those, the document and the message boxes afterwards. The
// callbacks hold this fixture's address, so a dialog has to die before the fixture does, which
// dialogs held in a test's body do.
class ImportDialogTest : public ::testing::Test {
 protected:
  // Both environment variables are saved and pointed at temporary folders before a dialog exists.
  // Import options are written to the option store, so without this a test would read and change
  // the settings of whoever runs it.
  void SetUp() override {
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    previousData_ = qgetenv("XDG_DATA_HOME");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data_.path()));
    Qo100Timer->SetEnabled(true);
    // The document starts here as a new one. Tests that loop over several formats call this again
    // for each row, so that their page counts and slots begin at zero.
    aeh::New(doc);
    html.LinkedAEHset = &doc;
    text.LinkedAEHset = &doc;
    rtf.Questions = &boxes;
  }
  // Puts back what SetUp changed for the whole process, the shared timer and the two variables;
  // left alone they would carry over into tests of other fixtures.
  void TearDown() override {
    Qo100Timer->SetEnabled(false);
    qputenv("QUILLORY_CONFIG_DIR", previousConfig_);
    qputenv("XDG_DATA_HOME", previousData_);
  }

  // Makes a dialog on the fixture's document and converters. A test may call it several times:
  // pages, recorded calls and kept options add up across those dialogs, which is how tests check
  // what a second import or a reopened dialog finds.
  std::unique_ptr<TFimp> dialog() {
    ImportDialogHost host;
    host.Document = &doc;
    host.Converters = {&html, &rtf, &text};
    host.ClosePage = [this] { ++closed; };
    host.ShowPage = [this](int page) { shown.push_back(page); };
    // Read through the callback at the moment the dialog asks, so a test can set editorPage before
    // or after making the dialog.
    host.ShownPage = [this] { return editorPage; };
    host.InsertIndex = [this](const IndexLines& lines) { index.push_back(lines); };
    host.ShowHelp = [this](QWidget*) { ++helpShown; };
    auto d = std::make_unique<TFimp>(std::move(host));
    // Takes the place of showing a report. Captions are collected over all reports, while
    // reportLines holds just the lines of the latest one.
    d->ReportHook = [this](const QString& caption, const QStringList& lines) {
      reports.push_back(caption);
      reportLines = lines;
    };
    return d;
  }

  // An RTF file written by the RTF writer: each text a page of another
  // document, so each a section of the file; "<H>" stands for the head of a
  // paragraph in the style "heading 1".
  QString writerRtf(const QString& name, const std::vector<std::string>& texts) {
    // The source is a second document local to this call, so preparing the RTF leaves no page or
    // style in the document under test. Only the file outlives the call.
    const aeh::DocumentHandle sourceHandle = aeh::MakeDocument();
    TAEHset& source = *sourceHandle;
    aeh::New(source);
    plainStyleZero(source, "Arial");
    auto heading = std::make_unique<TAEHoggetto>();
    heading->SetKind(TOggettiHel::stileParagrafo);
    heading->SetDocument(&source);
    heading->Clear();
    heading->InitDefaults();
    heading->SetName("heading 1");
    // The style's number isn't known until it is registered, so the paragraph head is built from
    // the index that comes back: a style at index 1 gives "<Z S1 >". RegisterInSet takes the
    // object over, so the moved pointer isn't used again.
    const std::string head = "<Z S" + std::to_string(TAEHoggetto::RegisterInSet(std::move(heading))->Index()) + " >";
    std::vector<int> sections;
    for (std::string markup : texts) {
      for (std::size_t at = markup.find("<H>"); at != std::string::npos; at = markup.find("<H>", at))
        markup.replace(at, 3, head);
      sections.push_back(addPage(source, markup)->Index());
    }
    // ExportPages gets the page indexes in the order of the texts, so the sections of the file
    // follow the argument. A failed export fails the calling test, though the file name is still
    // returned.
    TAEHtortf writer;
    writer.LinkedAEHset = &source;
    writer.ExportFileName = files.filePath(name);
    EXPECT_TRUE(writer.ExportPages(sections));
    return writer.ExportFileName;
  }

  // The words of a page's text, without its tags.
  std::string words(int page) const {
    // A page that doesn't exist gives an empty string instead of a crash. For the others, the
    // order of the three checks in the loop drops both angle brackets: "<" turns the tag on before
    // the character could be added, ">" turns it off after. "<Z S0 >Primo" becomes "Primo";
    // entities such as "&gt;" stay as stored.
    const TAEHoggetto* object = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::testoHtml), page);
    std::string out;
    bool tag = false;
    for (const char c : object ? ContentText(*object) : std::string()) {
      if (c == '<') tag = true;
      if (!tag) out += c;
      if (c == '>') tag = false;
    }
    return out;
  }

  // Takes a format number, not a row: number 7 sits in row 5, so the row is looked up first. Qt
  // doesn't emit a combo box's activated signal for a change made from code, so the click handler
  // is called here as well.
  void choose(TFimp& d, int format) {
    d.CBformato->setCurrentIndex(d.CBformato->findData(format));
    d.CBformatoClick();
  }

  // Folders named in the path are made first, which allows names like "sito/index.htm". The file
  // is closed when the function returns, so its bytes are on disk before a converter opens it. The
  // return value is the full path, the form in which the dialog lists files.
  QString write(const QString& name, const QByteArray& bytes) {
    const QString file = files.filePath(name);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    if (out.open(QIODevice::WriteOnly)) out.write(bytes);
    return file;
  }

  // When no slot is reused, this count taken before an import is also the index of the first page
  // the import adds.
  int pages() const { return aeh::KindCount(doc, KindOrdinal(TOggettiHel::testoHtml)); }

  testing_support::MessageScript script;
  QTemporaryDir files;
  // The handle owns the document and doc is a reference into it, so the handle must be declared
  // first. The converters come later and are therefore destroyed earlier, while the document they
  // point to still exists.
  const aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHtoHtml html;
  TAEHtortf rtf;
  TAEHtoTxt text;
  MessageBoxQuestions boxes;
  int closed = 0;
  std::vector<int> shown;
  // Answered to ShownPage as the page open in the editor. It stays -1 unless a test opens a page
  // by setting it, as the headings test does with 0.
  int editorPage = -1;
  std::vector<IndexLines> index;
  QStringList reports;
  QStringList reportLines;
  int helpShown = 0;

 private:
  QTemporaryDir config_, data_;
  QByteArray previousConfig_, previousData_;
};

// Checks the format list, then which controls follow the format: the sheet for following links
// belongs to format 0 and is hidden for format 1, and the main file label is hidden for format 1
// and visible for format 3.
TEST_F(ImportDialogTest, FormatsAreListedInOrderAndAllOffered) {
  auto d = dialog();
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Importazione"));
  std::vector<int> numbers;
  for (int i = 0; i < d->CBformato->count(); ++i) numbers.push_back(d->CBformato->itemData(i).toInt());
  // These are the numbers stored with the rows. 5 and 6 are missing, so from there on number and
  // row differ, and code that selects a format must go through the stored number.
  EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3, 4, 7}));
  auto* model = qobject_cast<QStandardItemModel*>(d->CBformato->model());
  for (int i = 0; i < d->CBformato->count(); ++i) EXPECT_TRUE(model->item(i)->isEnabled()) << i;
  EXPECT_EQ(d->CBformato->itemText(1), QStringLiteral("RTF (Word, Word Perfect, Publisher, ...): più pagine"));
  EXPECT_EQ(d->CBformato->itemText(2), QStringLiteral("RTF (Word, Word Perfect, Publisher, ...): una pagina ogni file"));
  EXPECT_EQ(d->CBformato->itemText(3), QStringLiteral("Rtf WINHELP (WinHelp Compiler)"));
  // The dialog starts on the RTF format that splits into pages.
  EXPECT_EQ(d->Format, 1);
  EXPECT_EQ(d->CBformato->currentIndex(), 1);
  EXPECT_FALSE(d->PageControl2->isTabVisible(d->PageControl2->indexOf(d->TSrecur)));
  EXPECT_TRUE(d->LabelMain->isHidden());
  choose(*d, 0);
  EXPECT_EQ(d->Format, 0);
  EXPECT_TRUE(d->PageControl2->isTabVisible(d->PageControl2->indexOf(d->TSrecur)));
  // WinHelp names its main file: the first one chosen.
  choose(*d, 3);
  EXPECT_EQ(d->Format, 3);
  EXPECT_FALSE(d->LabelMain->isHidden());
  EXPECT_EQ(d->Lmain->text(), QStringLiteral("(...)"));
  const QString topics = write(QStringLiteral("argomenti.rtf"), "{\\rtf1}");
  d->AddFile(topics);
  EXPECT_EQ(d->Format, 1) << "a file selects the first format of its extension";
  // Three formats read .rtf files and adding one selects the first of them, so WinHelp has to be
  // chosen again afterwards. The chosen file survives that switch, as the main file's name then
  // shows.
  choose(*d, 3);
  EXPECT_EQ(d->Lmain->text(), topics);
}

// WinHelp's main file named like markup is shown by its name as written.
TEST_F(ImportDialogTest, TheMainFileIsNamedAsWritten) {
  // The slash of "</b>" is a path separator too, so write() makes a folder "<b>argomenti<" holding
  // a file "b>.rtf". The whole path still contains the complete tag pair.
  auto d = dialog();
  d->AddFile(write(QStringLiteral("<b>argomenti</b>.rtf"), "{\\rtf1}"));
  choose(*d, 3);
  ASSERT_TRUE(d->Lmain->text().endsWith(QStringLiteral("/<b>argomenti</b>.rtf"))) << d->Lmain->text().toStdString();
  // A QLabel by default guesses the format of its text and would take the tags for markup, hiding
  // them and needing less width. A second label with the same text and font, forced to plain text,
  // gives the size that the unformatted name needs.
  QLabel written(d->Lmain->text());
  written.setFont(d->Lmain->font());
  written.setTextFormat(Qt::PlainText);
  EXPECT_EQ(d->Lmain->sizeHint(), written.sizeHint());
}

// A new dialog is made for each row, so that the format seen comes from that row's file alone.
// Adding the file twice must leave one entry, and "Pagina.HTML" must select format 0 without being
// listed in small letters.
TEST_F(ImportDialogTest, AFileSelectsTheFirstFormatOfItsExtensionAndIsChosenOnce) {
  const struct {
    const char* file;
    int format;
  } rows[] = {{"Pagina.HTML", 0}, {"note.asc", 4}, {"lettera.doc", 1}, {"testo.rtf", 1}};
  for (const auto& row : rows) {
    auto d = dialog();
    const QString file = write(QString::fromLatin1(row.file), "x");
    d->AddFile(file);
    d->AddFile(file);
    EXPECT_EQ(d->Format, row.format) << row.file;
    ASSERT_EQ(d->FilesScelti->topLevelItemCount(), 1);
    EXPECT_EQ(d->FilesScelti->topLevelItem(0)->text(0), file) << "the name keeps its case";
  }
  auto d = dialog();
  choose(*d, 0);
  EXPECT_TRUE(d->IsFormatFile(QStringLiteral("/x/a.htm")));
  EXPECT_TRUE(d->IsFormatFile(QStringLiteral("/x/a.HTM"))) << "the extension in capitals is of the format too";
  EXPECT_FALSE(d->IsFormatFile(QStringLiteral("/x/a.txt")));
}

// Changes format 1's options, switches to format 4 and closes the dialog, then looks at both the
// store and a new dialog. Each format has a key of its own, "imp\1" or "imp\4", so the 60
// paragraphs set for one leave the other at its default of 100.
TEST_F(ImportDialogTest, OptionsAreKeptPerFormatWithTheirDefaults) {
  {
    auto d = dialog();
    EXPECT_FALSE(d->CBskipTable->isChecked());
    EXPECT_TRUE(d->CBsummary->isChecked());
    EXPECT_FALSE(d->Cbgif->isChecked());
    EXPECT_EQ(d->ENumParPerPag->value(), 100);
    EXPECT_EQ(d->Etit->value(), 4);
    EXPECT_TRUE(QFileInfo(d->Edit1->text()).isDir());
    d->CBskipTable->setChecked(true);
    d->ENumParPerPag->setValue(60);
    d->Edit1->setText(files.path());
    // Leaving format 1 with changed controls is the delicate moment: its values have to be stored
    // under its own number before the controls are filled for format 4, or the 60 would land in
    // "imp\4".
    choose(*d, 4);
    EXPECT_FALSE(d->CBskipTable->isChecked());
    EXPECT_EQ(d->ENumParPerPag->value(), 100);
  }
  EXPECT_EQ(ReadSubOption(QStringLiteral("imp\\1"), QStringLiteral("skiptable")), QStringLiteral("1"));
  EXPECT_EQ(ReadSubOption(QStringLiteral("imp\\1"), QStringLiteral("numParPerPag")), QStringLiteral("60"));
  EXPECT_EQ(ReadSubOption(QStringLiteral("imp\\4"), QStringLiteral("skiptable")), QStringLiteral("0"));
  auto d = dialog();
  EXPECT_TRUE(d->CBskipTable->isChecked());
  // The folder was typed without a slash at its end and comes back with one, the form the dialog
  // keeps folders in.
  EXPECT_EQ(d->Edit1->text(), files.path() + QLatin1Char('/'));
}

// Without a folder kept for the format the file list starts where the
// author's files are: the hypertext's folder, or the documents folder for
// one never saved; never a hidden folder of the program's.
// Every caption of both path sheets and the options shows whole, the file
// list showing a folder of its own.
TEST_F(ImportDialogTest, EveryTextShowsWhole) {
  const QString folder = files.filePath(QStringLiteral("da importare"));
  QDir().mkpath(folder);
  // Opening for writing creates the file, and the temporary object closes it at the end of the
  // statement. An empty file is enough, as the list needs its name and not its content.
  QFile(folder + QStringLiteral("/capitolo.rtf")).open(QIODevice::WriteOnly);
  aeh::SetAEHFileNameField(doc, folder + QStringLiteral("/corso.aeh"));
  auto d = dialog();
  // The check returns the names of the controls whose text is cut. Comparing it with an empty
  // list, and not just its size with zero, makes a failure print which ones they are.
  EXPECT_EQ(window_layout::cutControlsOnEverySheet(*d, QStringLiteral("import")), QStringList());
}

// Only the name of the hypertext is set; no corso.aeh is written. The starting folder is thus
// taken from the name the document carries, and the folder itself must exist.
TEST_F(ImportDialogTest, TheFileListStartsInTheHypertextsFolder) {
  const QString folder = files.filePath(QStringLiteral("lavori"));
  QDir().mkpath(folder);
  aeh::SetAEHFileNameField(doc, folder + QStringLiteral("/corso.aeh"));
  auto d = dialog();
  EXPECT_EQ(d->Edit1->text(), folder + QLatin1Char('/'));
}

TEST_F(ImportDialogTest, ForAHypertextNeverSavedTheFileListStartsInTheDocumentsFolder) {
  auto d = dialog();
  EXPECT_EQ(d->Edit1->text(), platform::withTrailingSlash(DocumentsFolder()));
}

// The rows use different numbers, so a value leaking from one RTF format into another shows. The
// last format is never switched away from: its options must be kept when the dialog is destroyed
// at the end of the block, which the second dialog and the "imp\3" key then confirm.
TEST_F(ImportDialogTest, EachRtfFormatKeepsItsOwnOptions) {
  const struct {
    int format;
    bool gif, summary;
    int paragraphs, level;
  } rows[] = {{1, true, false, 30, 2}, {2, false, true, 250, 15}, {3, true, true, 6, 1}};
  {
    auto d = dialog();
    for (const auto& row : rows) {
      choose(*d, row.format);
      d->Cbgif->setChecked(row.gif);
      d->CBsummary->setChecked(row.summary);
      d->ENumParPerPag->setValue(row.paragraphs);
      d->Etit->setValue(row.level);
    }
  }
  auto d = dialog();
  for (const auto& row : rows) {
    choose(*d, row.format);
    EXPECT_EQ(d->Cbgif->isChecked(), row.gif) << row.format;
    EXPECT_EQ(d->CBsummary->isChecked(), row.summary) << row.format;
    EXPECT_EQ(d->ENumParPerPag->value(), row.paragraphs) << row.format;
    EXPECT_EQ(d->Etit->value(), row.level) << row.format;
  }
  EXPECT_EQ(ReadSubOption(QStringLiteral("imp\\2"), QStringLiteral("numParPerPag")), QStringLiteral("250"));
  EXPECT_EQ(ReadSubOption(QStringLiteral("imp\\3"), QStringLiteral("allToGif")), QStringLiteral("1"));
}

// The folder searched is still empty here, so nothing can be chosen and OK must warn, leaving the
// dialog open with result 0 and the document without pages.
TEST_F(ImportDialogTest, WithoutAFileTheDialogWarnsAndImportsNothing) {
  auto d = dialog();
  d->Edit1->setText(files.path());
  d->BCercaClick();
  d->BOkClick();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Occorre scegliere almeno un file"));
  // On the link-following page the chosen files do not count.
  d->AddFile(write(QStringLiteral("a.htm"), "x"));
  // Adding the .htm file has just selected format 0, which makes this sheet visible. The list of
  // pages found through links is still empty, so OK warns a second time even though a file is
  // chosen on the other sheet.
  d->PageControl2->setCurrentWidget(d->TSrecur);
  d->BOkClick();
  EXPECT_EQ(script.boxes().size(), 2u);
  EXPECT_EQ(d->result(), 0);
  EXPECT_EQ(pages(), 0);
}

// The two pages link to each other, so following links two levels deep must come to two entries
// and not go round in circles. The import then has to take its files from this list, name the
// pages by their titles and turn the link between files into one between pages.
TEST_F(ImportDialogTest, PagesFoundThroughTheLinksOfAStartPageAreImportedAndLinked) {
  const QString start = write(QStringLiteral("sito/index.htm"),
                              "<html><head><title>Indice</title></head><a href=\"capitolo.htm\">capitolo</a></html>");
  write(QStringLiteral("sito/capitolo.htm"), "<html><head><title>Capitolo</title></head><body><a href=\"index.htm\">indietro</a></body></html>");
  auto d = dialog();
  choose(*d, 0);
  d->PageControl2->setCurrentWidget(d->TSrecur);
  d->Eroot->setText(start);
  d->ELivelli->setValue(2);
  d->BDetListaClick();
  ASSERT_EQ(d->LVpages->topLevelItemCount(), 2);
  EXPECT_EQ(d->LabNum->text(), QStringLiteral("(2)"));
  d->BackColor = 0x00FF00;
  // The options are set last, Import pressed with their page shown; a file
  // chosen on the other page earlier is not what the links found.
  d->AddFile(write(QStringLiteral("altro.htm"), "altro"));
  d->PageControl2->setCurrentWidget(d->TSrecur);
  d->PageControl1->setCurrentWidget(d->TSopzioni);
  d->BOkClick();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  ASSERT_EQ(pages(), 2);
  EXPECT_EQ(d->FirstNewPage(), 0);
  // The HTML import closes the page open in the editor before it changes the document. The text
  // and RTF imports of the tests below leave the count at 0.
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(shown, std::vector<int>{0});
  TAEHoggetto* index = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::testoHtml), 0);
  TAEHoggetto* chapter = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::testoHtml), 1);
  EXPECT_EQ(index->GetName(), "Indice");
  EXPECT_EQ(chapter->GetName(), "Capitolo");
  // The dialog's background for the page whose file names none (a body tag
  // gives its own colour, white when it names none).
  EXPECT_EQ(index->Record().i32(rec::page::BackgroundColor), 0x00FF00);
  EXPECT_EQ(chapter->Record().i32(rec::page::BackgroundColor), 0xFFFFFF);
  // The link to the chapter's file now names the chapter's page.
  EXPECT_NE(ContentText(*index).find(marker(chapter->GetRef())), std::string::npos) << ContentText(*index);
  // The notice about HTML import is shown once per user.
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.startsWith(QStringLiteral("Questo programma non è stato pensato")));
  // A second dialog imports the start page again as a chosen file. The box count stays at 1, as
  // the notice was already shown, and the page count goes from 2 to 3, since importing the same
  // file again adds a page and doesn't replace the earlier one.
  auto again = dialog();
  again->AddFile(start);
  again->BOkClick();
  EXPECT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(pages(), 3);
}

TEST_F(ImportDialogTest, TheEncodingChosenReadsPagesThatDeclareNoneAndIsKept) {
  // The hypertext's own code page differs from the file's, so a correct import has to convert: the
  // first letter is F0 in the file and CF in the page. Bytes copied unchanged, or read as another
  // encoding, would fail the comparison.
  aeh::SetFontCharSet(doc, 204);
  aeh::SetCharSet(doc, "windows-1251");
  // "Привет" in KOI8-R, which is no valid UTF-8 and would read as windows-1252.
  const QString file = write(QStringLiteral("koi.htm"), "<html><body>\xF0\xD2\xC9\xD7\xC5\xD4</body></html>");
  {
    auto d = dialog();
    EXPECT_EQ(d->CBcodifica->currentIndex(), 0) << "automatic unless chosen";
    d->AddFile(file);
    d->CBcodifica->setCurrentIndex(d->CBcodifica->findData(QStringLiteral("koi8-r")));
    d->BOkClick();
  }
  ASSERT_EQ(pages(), 1);
  EXPECT_EQ(words(0), "\xCF\xF0\xE8\xE2\xE5\xF2") << "the letters in the hypertext's code page 1251";
  auto again = dialog();
  again->AddFile(file);
  EXPECT_EQ(again->CBcodifica->currentData().toString(), QStringLiteral("koi8-r"));
}

TEST_F(ImportDialogTest, TextAndXTextFilesBecomePages) {
  const QString plain = write(QStringLiteral("nota.txt"), "prima riga\nseconda riga\n");
  const QString xtext = write(QStringLiteral("libro.asc"), ".P Uno\ntesto ~Due~\n.P Due\naltro\n");
  auto d = dialog();
  d->AddFile(plain);
  EXPECT_EQ(d->Format, 4);
  d->BOkClick();
  ASSERT_EQ(pages(), 1);
  EXPECT_EQ(shown, std::vector<int>{0});
  EXPECT_NE(ContentText(*aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::testoHtml), 0)).find("seconda riga"), std::string::npos);

  auto x = dialog();
  // An .asc file selects format 4, plain text, so xText has to be chosen after the file is added.
  // Each ".P" line begins a page and names it: two of them after the one page already imported
  // make three, at indexes 1 and 2.
  x->AddFile(xtext);
  x->CBformato->setCurrentIndex(x->CBformato->findData(7));
  x->CBformatoClick();
  x->BOkClick();
  ASSERT_EQ(pages(), 3);
  EXPECT_EQ(aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::testoHtml), 1)->GetName(), "Uno");
  EXPECT_EQ(aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::testoHtml), 2)->GetName(), "Due");
  EXPECT_EQ(closed, 0);
}

// The same file, written from two pages, goes through both formats: format 1 makes a page of each
// section, format 2 puts both sections on one page. The words are looked for page by page, so a
// chapter on the wrong page fails too.
TEST_F(ImportDialogTest, EachRtfFormatCutsAFileOfTheRtfWriterAsItSays) {
  const QString book = writerRtf(QStringLiteral("libro.rtf"), {"<Z S0 >Primo capitolo<Z S0 >uno", "<Z S0 >Secondo capitolo<Z S0 >due"});
  const struct {
    int format;
    std::vector<std::vector<const char*>> pageWords;
  } rows[] = {
      {1, {{"Primo capitolo", "uno"}, {"Secondo capitolo", "due"}}},
      {2, {{"Primo capitolo", "uno", "Secondo capitolo", "due"}}},
  };
  for (const auto& row : rows) {
    aeh::New(doc);
    shown.clear();
    auto d = dialog();
    d->AddFile(book);
    // The format is chosen after the file because adding an .rtf file selects format 1. Headings
    // are on by default and would bring a further page and an index, so they are switched off
    // before the pages are counted.
    choose(*d, row.format);
    d->CBsummary->setChecked(false);
    d->BackColor = 0x00FF00;
    d->BOkClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    ASSERT_EQ(pages(), static_cast<int>(row.pageWords.size())) << row.format;
    for (std::size_t page = 0; page < row.pageWords.size(); ++page) {
      for (const char* word : row.pageWords[page])
        EXPECT_NE(words(static_cast<int>(page)).find(word), std::string::npos) << row.format << ": " << word;
      EXPECT_EQ(aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::testoHtml), static_cast<int>(page))->Record().i32(rec::page::BackgroundColor),
                0x00FF00);
    }
    EXPECT_EQ(d->FirstNewPage(), 0);
    EXPECT_EQ(shown, std::vector<int>{0}) << "the first new page is shown";
    EXPECT_TRUE(index.empty()) << "no index without the headings option";
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(script.boxes().empty());
  }
}

// With a limit of 60 and 130 paragraphs, format 1 cuts after 60 and 120 and makes three pages, the
// last with 10. Format 2 cuts at twice the limit, 120, and makes two. Finding paragraph 130 on the
// last page shows that the remainder isn't lost.
TEST_F(ImportDialogTest, OnePagePerFileTakesTwiceTheParagraphsBeforeACut) {
  std::string body;
  for (int i = 1; i <= 130; ++i) body += "\\pard Riga " + std::to_string(i) + "\\par\r\n";
  const QString file = write(QStringLiteral("righe.rtf"), bytes("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}" + body + "}"));
  const struct {
    int format;
    int pages;
  } rows[] = {{1, 3}, {2, 2}};
  for (const auto& row : rows) {
    aeh::New(doc);
    auto d = dialog();
    d->AddFile(file);
    choose(*d, row.format);
    d->CBsummary->setChecked(false);
    d->ENumParPerPag->setValue(60);
    d->BOkClick();
    EXPECT_EQ(pages(), row.pages) << row.format;
    EXPECT_NE(words(pages() - 1).find("Riga 130"), std::string::npos) << row.format;
  }
}

TEST_F(ImportDialogTest, AnRtfImportWithHeadingsLinksTheNewPagesAndIndexesThemOnThePageShown) {
  // Three pages are prepared, 0 to 2, with page 1 marked as deleted and page 0 open. The import
  // brings three more: the first takes slot 1, the others are appended as 3 and 4, which gives
  // five slots in all and 1 as the first new page.
  addPage(doc, "<Z S0 >Pagina aperta");
  TAEHoggetto* gone = addPage(doc, "<Z S0 >Cancellata");
  addPage(doc, "<Z S0 >Altra");
  gone->SetSubtype(3);
  editorPage = 0;
  const QString book =
      writerRtf(QStringLiteral("titoli.rtf"), {"<H>Capitolo uno<Z S0 >testo uno", "<H>Capitolo due<Z S0 >testo due"});
  auto d = dialog();
  d->AddFile(book);
  EXPECT_TRUE(d->CBsummary->isChecked());
  d->BOkClick();
  // The converter's index page takes the deleted page's slot; the chapters
  // come after the former last page.
  ASSERT_EQ(pages(), 5);
  EXPECT_EQ(d->FirstNewPage(), 1);
  EXPECT_NE(words(1).find("Indice"), std::string::npos);
  EXPECT_NE(words(3).find("Capitolo uno"), std::string::npos);
  EXPECT_NE(words(4).find("Capitolo due"), std::string::npos);
  EXPECT_EQ(shown, std::vector<int>{0}) << "the page shown before the import";
  ASSERT_EQ(index.size(), 1u);
  std::vector<std::pair<std::string, int>> lines;
  // The index lines hold pointers to the new pages; they are turned into slot numbers here so that
  // order and target can be compared together. A line without an object would show as -1.
  for (const auto& [line, object] : index[0]) lines.emplace_back(line, object ? object->Index() : -1);
  EXPECT_EQ(lines, (std::vector<std::pair<std::string, int>>{{"1.", 1}, {"1.", 3}, {"1.", 4}}))
      << "reused slots first, then the pages appended";
  // The way back leads to page 0, the page that was open and receives the index, and not to the
  // converter's own page in slot 1. Each new page must end with this link.
  const std::string indexLink =
      marker(MakeRef(KindOrdinal(TOggettiHel::testoHtml), 0)) + "(Indice)<%><Z S0 >";
  for (int page : {1, 3, 4}) {
    const TAEHoggetto* object = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::testoHtml), page);
    const std::string text = ContentText(*object);
    EXPECT_EQ(text.rfind(indexLink), text.size() - indexLink.size()) << page << ": " << text;
    // The forward link names the slot after the page's own, so page 3 leads to page 4.
    EXPECT_NE(text.find(marker(MakeRef(KindOrdinal(TOggettiHel::testoHtml), page + 1)) + "&gt;&gt;<%>"),
              std::string::npos)
        << page;
  }
  EXPECT_EQ(words(0), "Pagina aperta") << "the index goes in through the editor";
}

// Two WinHelp topics, marked up by footnotes: "#" gives the topic's identifier, "$" its title and
// "K" its keywords, parted by semicolons. The double underlined word followed by hidden text is a
// jump to the topic with that identifier, here from UNO to DUE.
TEST_F(ImportDialogTest, TheWinHelpEntryImportsTopicsAndReportsThem) {
  const std::string body =
      "{\\super #{\\footnote {\\super #} UNO}}{\\super ${\\footnote {\\super $} Primo argomento}}"
      "\\pard Vai al \\uldb secondo\\ul0\\uldb0{\\v DUE} argomento.\\par\\page "
      "{\\super #{\\footnote {\\super #} DUE}}{\\super ${\\footnote {\\super $} Citt\\'e0 e dintorni}}"
      "{\\super K{\\footnote {\\super K} alfa;beta}}\\pard Eccolo.\\par";
  const QString topics = write(QStringLiteral("argomenti.rtf"), bytes("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}" + body + "}"));
  // A line left in the converter from before must not turn up in this run's report. The exact
  // count of report lines below would catch it.
  rtf.FImportReport.emplace_back(QStringLiteral("a line of an earlier import"), 0);
  auto d = dialog();
  d->AddFile(topics);
  choose(*d, 3);
  EXPECT_TRUE(d->CBsummary->isChecked());
  bool runOver = false;
  // The usual hook is replaced because this one also looks at the dialog while the report is being
  // given: the progress bar must be hidden and OK enabled by then. The flag starts false, so a
  // report that never comes fails as well.
  d->ReportHook = [&](const QString& caption, const QStringList& lines) {
    reports.push_back(caption);
    reportLines = lines;
    runOver = d->ProgressBar1->isHidden() && d->BOk->isEnabled();
  };
  d->BOkClick();
  EXPECT_TRUE(runOver) << "the report comes once the import is over";
  ASSERT_EQ(pages(), 2) << "topics only: no index page";
  EXPECT_FALSE(rtf.FWinHelp) << "WinHelp mode ends with the import";
  EXPECT_TRUE(index.empty());
  EXPECT_EQ(shown, std::vector<int>{d->FirstNewPage()});
  EXPECT_EQ(reports, QStringList{QStringLiteral("Report importazione Win Help:")});
  // Eight lines: a heading and two topics, a heading and two keywords, a heading and one line for
  // the links. That last one reads "nessuna" because the jump to DUE found its topic, although DUE
  // comes later in the file than the jump.
  ASSERT_EQ(reportLines.size(), 8) << reportLines.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(reportLines[0], QStringLiteral("  Pagine importate:"));
  EXPECT_TRUE(reportLines[1].startsWith(QStringLiteral("(UNO:"))) << reportLines[1].toStdString();
  EXPECT_TRUE(reportLines[1].endsWith(QStringLiteral("..Primo argomento"))) << reportLines[1].toStdString();
  EXPECT_TRUE(reportLines[2].endsWith(QStringLiteral("..Città e dintorni")))
      << "names in the document's code page read as such: " << reportLines[2].toStdString();
  EXPECT_EQ(reportLines[3], QStringLiteral("  Parole chiave importate:"));
  EXPECT_EQ(reportLines.mid(4, 2), (QStringList{QStringLiteral("alfa"), QStringLiteral("beta")}));
  EXPECT_EQ(reportLines[6], QStringLiteral("  Collegamenti non importati:"));
  EXPECT_EQ(reportLines[7], QStringLiteral("nessuna"));
}

// The bad file stands between two good ones, so the test shows that the import goes on after it
// and that no page is left for it: "Tre" is at index 1. One box reports the problem and names the
// bad file without the first good one.
TEST_F(ImportDialogTest, AFileThatIsNotRtfAmongRtfFilesIsSkippedAndReported) {
  const QString first = write(QStringLiteral("uno.rtf"), "{\\rtf1\\ansi\\pard Uno\\par}");
  const QString fake = write(QStringLiteral("finto.rtf"), "non sono RTF");
  const QString last = write(QStringLiteral("tre.rtf"), "{\\rtf1\\ansi\\pard Tre\\par}");
  auto d = dialog();
  for (const QString& file : {first, fake, last}) d->AddFile(file);
  d->CBsummary->setChecked(false);
  d->BOkClick();
  ASSERT_EQ(pages(), 2);
  EXPECT_NE(words(0).find("Uno"), std::string::npos);
  EXPECT_NE(words(1).find("Tre"), std::string::npos);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.startsWith(QStringLiteral("Problemi con alcuni dei files da importare.")));
  EXPECT_TRUE(script.boxes()[0].text.contains(fake));
  EXPECT_FALSE(script.boxes()[0].text.contains(first));
}

TEST_F(ImportDialogTest, AnnullaDuringAnRtfImportStopsItAtTheNextFile) {
  QStringList chosen;
  for (const char* name : {"a.rtf", "b.rtf", "c.rtf"})
    chosen.append(write(QString::fromLatin1(name), "{\\rtf1\\ansi\\pard Testo\\par}"));
  auto d = dialog();
  for (const QString& file : chosen) d->AddFile(file);
  // Annulla is pressed as soon as the import lets events run.
  QTimer::singleShot(0, d.get(), [&d] { d->BAnnulla->click(); });
  d->BOkClick();
  EXPECT_EQ(pages(), 0);
  EXPECT_TRUE(d->BOk->isEnabled());
  EXPECT_TRUE(d->ProgressBar1->isHidden());
}

// While an import runs (it lets window messages through) its commands wait:
// "Importa" and "Determina lista" pressed again start nothing, and neither
// does a second dialog on the same hypertext.
TEST_F(ImportDialogTest, NothingStartsTwiceWhileAnImportRuns) {
  const QString notes = write(QStringLiteral("nota.txt"), "prima riga\n");
  auto d = dialog();
  d->AddFile(notes);
  // Both flags start with the value that fails. If the import never let events run, the timer's
  // function would not be called and the checks after it would show that.
  bool okEnabledMeanwhile = true;
  bool annullaEnabledMeanwhile = false;
  QTimer::singleShot(0, d.get(), [&] {
    okEnabledMeanwhile = d->BOk->isEnabled();
    annullaEnabledMeanwhile = d->BAnnulla->isEnabled();
    // A click on a disabled button does nothing, so this tests the button's state. The direct
    // calls after it go round the button and show that the commands themselves refuse to start
    // during an import.
    d->BOk->click();
    d->BOkClick();
    d->BDetListaClick();
    // The second dialog has its own buttons, all enabled, but shares the document and converters
    // with the first. Its import must be refused too, which leaves one page in the end instead of
    // two.
    auto other = dialog();
    other->AddFile(notes);
    other->BOkClick();
    EXPECT_NE(other->result(), QDialog::Accepted) << "the second dialog's import was refused";
  });
  d->BOkClick();
  EXPECT_FALSE(okEnabledMeanwhile);
  EXPECT_TRUE(annullaEnabledMeanwhile);
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(pages(), 1);
  EXPECT_TRUE(d->BOk->isEnabled());
}

// The first file dropped on an empty list decides: it selects the format, and files of other
// formats are then left out. Which first files are taken is narrower here than with AddFile, which
// accepts .htm and .doc; here they leave the list empty and the format at 1.
TEST_F(ImportDialogTest, FilesDroppedFromTheDesktopAreChosenWhenTheFirstIsATextFile) {
  const QString page = write(QStringLiteral("pagina.htm"), "x");
  const QString note = write(QStringLiteral("nota.txt"), "x");
  const QString letter = write(QStringLiteral("lettera.rtf"), "x");
  const QString list = write(QStringLiteral("lista.ini"), "x");
  const QString other = write(QStringLiteral("altro.TXT"), "x");
  const QString reply = write(QStringLiteral("risposta.rtf"), "x");
  const QString word = write(QStringLiteral("documento.doc"), "x");
  auto chosen = [](const TFimp& d) {
    QStringList names;
    for (int i = 0; i < d.FilesScelti->topLevelItemCount(); ++i) names << d.FilesScelti->topLevelItem(i)->text(0);
    return names;
  };
  const struct {
    const char* name;
    QStringList dropped;
    QStringList expected;
    int format;
  } rows[] = {
      {"an HTML page first takes nothing", {page, note}, {}, 1},
      {"a Word document first takes nothing (no format here reads it)", {word, letter}, {}, 1},
      {"an RTF file chooses RTF in pages and only RTF files follow", {letter, note, word, reply, page}, {letter, reply}, 1},
      {"a text file chooses the format and only its files follow, their extensions in any case",
       {note, letter, page, list, other}, {note, list, other}, 4},
  };
  for (const auto& row : rows) {
    auto d = dialog();
    d->DropShellFiles(row.dropped);
    EXPECT_EQ(chosen(*d), row.expected) << row.name;
    EXPECT_EQ(d->Format, row.format) << row.name;
  }
  // With files chosen, the first dropped file is added as the others, when
  // it is of the format.
  auto d = dialog();
  d->AddFile(note);
  // The list already holds a text file, so the .ini file is added to it. The note dropped along
  // with it is there already and isn't listed twice.
  d->DropShellFiles({list, note});
  EXPECT_EQ(chosen(*d), (QStringList{note, list}));

  // Through a drop event, as the desktop sends it.
  auto e = dialog();
  e->show();
  QMimeData data;
  // The desktop sends a drag enter first and the drop after it, both to the widget under the
  // pointer, which for a list is its viewport. The files must reach the dialog from there. The
  // data belongs to the test and has to outlive both events.
  data.setUrls({QUrl::fromLocalFile(note), QUrl::fromLocalFile(list)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(e->FilesScelti->viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted()) << "the lists leave the drop to the dialog";
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(e->FilesScelti->viewport(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(chosen(*e), (QStringList{note, list}));
}

// F1 shows the program's help from wherever the dialog's focus is, on any
// sheet; the dialog stays open.
TEST_F(ImportDialogTest, F1ShowsTheHelp) {
  // The dialog is shown and made active so that its controls can have the focus. The key goes to a
  // list, a text field and a number field on another sheet, since a control could swallow F1
  // before the dialog sees it; the help must count up by one each time.
  auto d = dialog();
  d->show();
  QApplication::setActiveWindow(d.get());
  QTest::keyClick(d->FilesScelti, Qt::Key_F1);
  EXPECT_EQ(helpShown, 1);
  QTest::keyClick(d->Edit1, Qt::Key_F1);
  EXPECT_EQ(helpShown, 2);
  d->PageControl1->setCurrentWidget(d->TSopzioni);
  QTest::keyClick(d->ENumParPerPag, Qt::Key_F1);
  EXPECT_EQ(helpShown, 3);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->result(), 0);
}

// These tests go through the main window's menu. A hook set beforehand receives the dialog the
// command opens and works it as a user would; after the trigger the tests call settle() before
// they read the document or the editor.
class ImportCommandTest : public main_form_testing::MainFormFixture {};

// The dialog, modal over the main window, runs the main window's help itself.
TEST_F(ImportCommandTest, F1InTheDialogRunsTheProgramsHelp) {
  auto form = start();
  testing_support::LaunchRecorder launcher;
  form->ImportDialogHook = [&](TFimp& dialog) {
    // Shown as the command shows it: the main window's own F1 is out of reach.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QTest::keyClick(dialog.FilesScelti, Qt::Key_F1);
    // Cancels the dialog once the key has been handled, so the command ends without an import.
    dialog.BAnnulla->click();
  };
  form->Filesditesto1->trigger();
  main_form_testing::settle();
  // The help may be started as a program or opened as a file, so both lists are added up. A sum of
  // 1 also rules out the key being handled twice, by the dialog and by the main window.
  EXPECT_EQ(launcher.started.size() + launcher.opened.size(), 1u) << "the help opened once";
}

TEST_F(ImportCommandTest, TheImportCommandOpensTheDialogAndShowsTheFirstNewPage) {
  auto form = start();
  ASSERT_TRUE(form->Importa1 && form->Filesditesto1);
  EXPECT_EQ(form->Importa1->text(), QStringLiteral("&Importa/apri pagine..."));
  EXPECT_EQ(form->Filesditesto1->text(), QStringLiteral("&Files di testo..."));
  // The toolbar button shows a picture, the program's own where the desktop
  // theme has none.
  EXPECT_FALSE(form->commandAction(MainCommand::ImportPages)->icon().isNull());
  // An icon object can be non-null and still have no picture to draw, so one is asked for at
  // toolbar size.
  EXPECT_FALSE(form->commandAction(MainCommand::ImportPages)->icon().pixmap(16, 16).isNull());
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("appunti.txt"));
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("appunti importati\n");
  }
  // The number of pages before the import is the index of the page it adds: with one page, the new
  // one is page 1. The editor must then be showing that page.
  const int before = aeh::KindCount(*form->mainAEHset, KindOrdinal(TOggettiHel::testoHtml));
  form->ImportDialogHook = [&](TFimp& dialog) {
    dialog.AddFile(file);
    dialog.BOkClick();
  };
  form->Filesditesto1->trigger();
  main_form_testing::settle();
  ASSERT_EQ(aeh::KindCount(*form->mainAEHset, KindOrdinal(TOggettiHel::testoHtml)), before + 1);
  EXPECT_EQ(form->Editor->MainPageNumber(), before);
  EXPECT_TRUE(form->Session->IsModified());
}

// Unlike the dialog's own headings test, the index here really goes through the editor, so the
// stored text of the open page is examined. The page that was open must still be the one shown
// afterwards.
TEST_F(ImportCommandTest, AnRtfImportWithHeadingsPutsTheIndexAtTheCaretOfThePageShown) {
  auto form = start();
  type(*form, QStringLiteral("Sommario"));
  const int before = aeh::KindCount(*form->mainAEHset, KindOrdinal(TOggettiHel::testoHtml));
  const int open = form->Editor->MainPageNumber();
  ASSERT_GE(open, 0);
  const QString file = folder.filePath(QStringLiteral("capitoli.rtf"));
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The style sheet gives the name "heading 1" to style 1, and the two paragraphs using it are
    // the chapters. With headings on, these make a page each, besides the converter's index page.
    out.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;}{\\stylesheet{\\s0 Normal;}{\\s1\\b\\fs32 heading 1;}}"
              "\\pard\\s1 Capitolo uno\\par\\pard\\s0 testo uno\\par"
              "\\pard\\s1 Capitolo due\\par\\pard\\s0 testo due\\par}");
  }
  form->ImportDialogHook = [&](TFimp& dialog) {
    dialog.AddFile(file);
    dialog.CBsummary->setChecked(true);
    dialog.BOkClick();
  };
  form->Importa1->trigger();
  main_form_testing::settle();
  // The converter's index page and the two chapters.
  ASSERT_EQ(aeh::KindCount(*form->mainAEHset, KindOrdinal(TOggettiHel::testoHtml)), before + 3);
  EXPECT_EQ(form->Editor->MainPageNumber(), open);
  // One paragraph per new page, in slot order, each a link to its page,
  // after the text typed before the import.
  const std::string text = stored(*form);
  std::size_t at = text.find("Sommario");
  ASSERT_NE(at, std::string::npos) << text;
  // The search position moves on with each line found, so the lines must come in the order of the
  // slots and after "Sommario". An index line is a paragraph head, the page's link mark, its name
  // and the link's end.
  for (int page = before; page < before + 3; ++page) {
    const std::string line =
        "<Z S0 >" + pagefixtures::marker(MakeRef(KindOrdinal(TOggettiHel::testoHtml), page)) +
        aeh::ObjectAt(*form->mainAEHset, KindOrdinal(TOggettiHel::testoHtml), page)->GetName() + "<%>";
    const std::size_t found = text.find(line);
    EXPECT_GT(found, at) << page << ": " << text;
    at = found;
  }
  // The chapters are linked to each other and to the page of the index.
  const std::string chapter = ContentText(*aeh::ObjectAt(*form->mainAEHset, KindOrdinal(TOggettiHel::testoHtml), before + 1));
  EXPECT_NE(chapter.find(pagefixtures::marker(MakeRef(KindOrdinal(TOggettiHel::testoHtml), open)) + "(Indice)<%>"),
            std::string::npos)
      << chapter;
  EXPECT_TRUE(form->Session->IsModified());
}

// An author may have a picture of the page selected when importing: the
// index goes to the start of the page's text all the same. The dialog is the
// active window meanwhile, where the page's box cannot take the focus.
TEST_F(ImportCommandTest, WithAPictureSelectedTheIndexGoesToTheStartOfThePageShown) {
  auto form = start({main_form_testing::fixture("picture_zones")});
  TMyyImage* picture = nullptr;
  // Looks through the objects of the page's paragraphs and keeps the first picture. Objects
  // without a view, and views that aren't pictures, leave the pointer null, so the search goes on
  // past them.
  for (const auto& paragraph : box(*form)->Paragraphs)
    for (TAEHoggetto* object : paragraph->Objects())
      if (auto* view = object ? dynamic_cast<TMyyVisual*>(object->View()) : nullptr; view && !picture)
        picture = qobject_cast<TMyyImage*>(view);
  ASSERT_NE(picture, nullptr);
  QTest::mouseClick(picture, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  main_form_testing::settle();
  // Makes sure that the click did select the picture; otherwise the test would go on with an
  // ordinary caret and check nothing new.
  ASSERT_EQ(form->Editor->ActiveControl.data(), picture);
  const int before = aeh::KindCount(*form->mainAEHset, KindOrdinal(TOggettiHel::testoHtml));
  const int open = form->Editor->MainPageNumber();
  const QString file = folder.filePath(QStringLiteral("capitoli.rtf"));
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;}{\\stylesheet{\\s0 Normal;}{\\s1\\b\\fs32 heading 1;}}"
              "\\pard\\s1 Capitolo uno\\par\\pard\\s0 testo uno\\par}");
  }
  form->ImportDialogHook = [&](TFimp& dialog) {
    // Showing and activating the dialog takes the focus away from the main window, as in real use.
    // Putting the index at the start of the text therefore can't depend on the page's box having
    // the focus.
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.AddFile(file);
    dialog.CBsummary->setChecked(true);
    dialog.BOkClick();
  };
  form->Importa1->trigger();
  main_form_testing::settle();
  ASSERT_EQ(aeh::KindCount(*form->mainAEHset, KindOrdinal(TOggettiHel::testoHtml)), before + 2);
  EXPECT_EQ(form->Editor->MainPageNumber(), open);
  // One line per new page, before the text the page had.
  const std::string text = stored(*form);
  const std::size_t title = text.find("Una mappa con zone cliccabili");
  ASSERT_NE(title, std::string::npos) << text;
  for (int page = before; page < before + 2; ++page) {
    const std::string line =
        "<Z S0 >" + pagefixtures::marker(MakeRef(KindOrdinal(TOggettiHel::testoHtml), page)) +
        aeh::ObjectAt(*form->mainAEHset, KindOrdinal(TOggettiHel::testoHtml), page)->GetName() + "<%>";
    // A line that isn't found gives npos, larger than any position, so a missing line fails this
    // check just as one placed after the title does.
    EXPECT_LT(text.find(line), title) << page << ": " << text;
  }
}

} // namespace

// Two HTML files that link to each other are imported in one go. The page count and both titles
// together show that neither took the other's place.
TEST_F(ImportCommandTest, HtmlPagesImportedIntoANewHypertextAreEachKept) {
  auto form = start();
  const int before = aeh::KindCount(*form->mainAEHset, KindOrdinal(TOggettiHel::testoHtml));
  QTemporaryDir site;
  const auto write = [&](const char* name, const QByteArray& bytes) {
    QFile out(site.filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return out.fileName();
  };
  // This page declares no encoding although it holds UTF-8 letters, while the other one declares
  // it. It is also added first, so its link points to a file that hasn't been imported yet.
  const QString second = write("due.html", "<html><head><title>Seconda</title></head><body><p>Torna alla "
                                           "<a href=\"uno.html\">prima</a>. Perch\xC3\xA9 s\xC3\xAC.</p></body></html>");
  const QString first = write("uno.html", "<html><head><meta charset=\"utf-8\"><title>Prima</title></head><body>"
                                          "<h1>Citt\xC3\xA0 di prova</h1><p>Vai alla <a href=\"due.html\">seconda "
                                          "pagina</a>.</p><table border=1><tr><td>uno</td><td>due</td></tr></table>"
                                          "</body></html>");
  // The HTML import brings up a notice in a message box, so the answer is laid ready before the
  // command runs.
  script.answer(1);
  form->ImportDialogHook = [&](TFimp& dialog) {
    dialog.CBformato->setCurrentIndex(dialog.CBformato->findData(0));
    dialog.CBformatoClick();
    dialog.AddFile(second);
    dialog.AddFile(first);
    dialog.BOkClick();
  };
  form->Importa1->trigger();
  main_form_testing::settle();
  TAEHset& doc = *form->mainAEHset;
  ASSERT_EQ(aeh::KindCount(doc, PageKind), before + 2);
  QStringList names;
  // Names are gathered over all pages and looked for anywhere, so the test doesn't depend on the
  // order in which the two pages were added.
  for (int page = 0; page < aeh::KindCount(doc, PageKind); ++page)
    names << QString::fromStdString(aeh::ObjectAt(doc, PageKind, page)->GetName());
  EXPECT_TRUE(names.contains("Prima")) << names.join('|').toStdString();
  EXPECT_TRUE(names.contains("Seconda")) << names.join('|').toStdString();
}

// A site of two UTF-8 pages, each with a plain bordered table, imported
// through the dialog as it opens (its options as they come, the start page's
// links followed) and its OK: each table is a table of its page whose cells
// stand apart, as in the site's browser (HTML's spacing between the cells
// and padding inside them, for a table that names neither).
TEST_F(ImportCommandTest, TheDialogsDefaultsImportTheTablesOfAnHtmlSiteWithTheirCellsApart) {
  // Goes from the files to the pixels: first the stored text has to show the cells as cells, then
  // the editor has to lay them out with the gap between them.
  auto form = start();
  TAEHset& doc = *form->mainAEHset;
  const int before = aeh::KindCount(doc, PageKind);
  QTemporaryDir site;
  const auto write = [&](const char* name, const char* text) {
    QFile out(site.filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
    return out.fileName();
  };
  const QString first = write("index.html",
                              "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Citt\xC3\xA0</title></head><body>"
                              "<h1>Citt\xC3\xA0 italiane</h1><p><a href=\"altre.html\">Altre citt\xC3\xA0</a></p>"
                              "<table border=1><tr><th>Citt\xC3\xA0</th><th>Regione</th></tr>"
                              "<tr><td>Cant\xC3\xB9</td><td>Lombardia</td></tr></table></body></html>");
  write("altre.html",
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Altre</title></head><body>"
        "<table border=1><tr><td>Nard\xC3\xB2</td><td>Puglia</td></tr></table>"
        "<p><a href=\"index.html\">Indietro</a></p></body></html>");
  script.answer(1);
  // Starts true so that the check after the import fails if the dialog never appeared. It records
  // the option as the dialog offers it for HTML, since skipped tables would make the rest of the
  // test pointless.
  bool skipping = true;
  form->ImportDialogHook = [&](TFimp& dialog) {
    dialog.show();
    dialog.CBformato->setCurrentIndex(dialog.CBformato->findData(static_cast<int>(ImportFormat::Html)));
    dialog.CBformatoClick();
    skipping = dialog.CBskipTable->isChecked();
    dialog.PageControl2->setCurrentWidget(dialog.TSrecur);
    dialog.Eroot->setText(first);
    dialog.BDetListaClick();
    // OK is pressed with the mouse here and not called directly, which is why the dialog was shown
    // first; the button has to be enabled and reachable as for a user.
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
  };
  form->Importa1->trigger();
  main_form_testing::settle();
  EXPECT_FALSE(skipping);
  ASSERT_EQ(aeh::KindCount(doc, PageKind), before + 2);

  const struct {
    const char* left;
    // The accented letters are one byte each here, F9 and F2, while the files hold them as two in
    // UTF-8. Finding them in the pages shows that the text was converted to the document's
    // encoding.
    const char* right;
  } rows[] = {{"Cant\xF9", "Lombardia"}, {"Nard\xF2", "Puglia"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.left);
    int found = -1;
    // The page is found by its text and not by its slot, so either order of import will do.
    for (int page = before; page < before + 2; ++page)
      if (ContentText(*aeh::ObjectAt(doc, PageKind, page)).find(row.left) != std::string::npos) found = page;
    ASSERT_GE(found, 0);
    const std::string text = ContentText(*aeh::ObjectAt(doc, PageKind, found));
    // Two cells of a table: each text ends its own cell.
    EXPECT_NE(text.find(std::string(row.left) + "<T>"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string(row.right) + "<T>"), std::string::npos) << text;

    // Shown in the editor: the table's cells side by side with room between.
    form->Editor->SetMainPageNumber(found);
    main_form_testing::settle();
    const QList<TMyyTable*> tables = box(*form)->findChildren<TMyyTable*>();
    ASSERT_EQ(tables.size(), 1);
    const TMyyTable& table = *tables.front();
    const ObjectRecord& r = table.TableObject()->Record();
    EXPECT_EQ(r.u8(tablerec::Spacing), 2);
    EXPECT_EQ(r.u8(tablerec::CellMargin), 1);
    // The last row is the one holding the texts looked for: row 1 in the first table, below its
    // headings, and row 0 in the second, which has a single row.
    const int last = table.RowCount() - 1;
    const TAEHbox* leftCell = table.CellAt(last, 0);
    const TAEHbox* rightCell = table.CellAt(last, 1);
    ASSERT_TRUE(leftCell && rightCell);
    // The gap runs from the right edge of the left cell to the left edge of the right one, and
    // must equal the table's spacing. A left cell at 3 that is 40 wide would put the right one at
    // 45.
    EXPECT_EQ(rightCell->x() - (leftCell->x() + leftCell->width()), 2);
  }
}
