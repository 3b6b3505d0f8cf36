// The catalogue dialog: its column rules and examples, the parse test, the
// settings file through its buttons, and a whole run whose product pages are
// copied from a template file through the main editor.

#include "dialogs/properties/widgets/csv_catalogue_dialog.h"
#include "converters/catalogue_samples.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "foundation/option_store.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/file_list_view.h"
#include "foundation/widgets/spin_edit.h"
#include "frame_set_fixtures.h"
#include "test_support.h"
#include "window_layout.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace framefx;

void writeText(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

class CsvCatalogueDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    Qo100Timer->SetEnabled(true);
    // Each test starts without a settings file read from an earlier one.
    WriteSubOption(QStringLiteral("csv"), QStringLiteral("last_csvset_file"), QString());
    frameSet = shownFrameSet(pages.doc, clock);
    pages.page("Prima pagina");
    // The template: a hypertext of one page with placeholders.
    aeh::DocumentHandle modelHandle = aeh::MakeDocument();
    TAEHset& model = *modelHandle;
    aeh::New(model);
    arialStyleZero(model);
    addPage(model, "<Z S0 >$$title$$ costa $$price$$$$currency$$");
    templateFile = dir.filePath("templates/prodotto.aeh");
    QDir(dir.path()).mkdir("templates");
    ASSERT_TRUE(aeh::SaveToFile(model, templateFile));
  }

  void TearDown() override { Qo100Timer->SetEnabled(false); }

  std::unique_ptr<TFcsv> dialog(const QString& templates = QString()) {
    CsvCatalogueHost host;
    host.Properties.Document = &pages.doc;
    host.Properties.MainEditor = frameSet.get();
    host.TemplateFolder = templates.isEmpty() ? dir.filePath("templates") : templates;
    host.ShowReport = [this](const QStringList& lines, QWidget*) { reports << lines; };
    host.SaveSettingsHook = [this](QString& file) {
      file = settingsFile;
      return true;
    };
    host.LoadSettingsHook = [this](QString& file) {
      file = dir.filePath("impostazioni.ini");
      return true;
    };
    auto d = std::make_unique<TFcsv>(host);
    d->FormShow();
    return d;
  }

  static void only(TFcsv& d, std::initializer_list<int> columns) {
    for (QCheckBox* box : d.Columns) box->setChecked(false);
    for (int c : columns) d.Columns[static_cast<std::size_t>(c)]->setChecked(true);
    d.UpdateExamples();
  }

  testing_support::MessageScript boxes;
  QTemporaryDir dir;
  PagesDocument pages;
  FakeClock clock;
  std::unique_ptr<TInsiemeCornici> frameSet;
  QString templateFile;
  QString settingsFile = dir.filePath("impostazioni.ini");  // where "Salva impostazioni..." writes
  QStringList reports;
};

TEST_F(CsvCatalogueDialogTest, ColumnRulesKeepTheLineMeaningful) {
  auto d = dialog();
  // Categories need subcategories.
  d->Columns[csvcol::Subcategory]->setChecked(false);
  d->ColumnClicked(csvcol::Subcategory);
  EXPECT_FALSE(d->Columns[csvcol::Category]->isChecked());
  d->Columns[csvcol::Category]->setChecked(true);
  d->ColumnClicked(csvcol::Category);
  EXPECT_FALSE(d->Columns[csvcol::Category]->isChecked());
  // Unchecking every column but the head checks the title again.
  for (int i = csvcol::Title; i < CsvColumnCount; ++i) {
    d->Columns[static_cast<std::size_t>(i)]->setChecked(i == csvcol::Head);
    d->ColumnClicked(i);
  }
  EXPECT_TRUE(d->Columns[csvcol::Title]->isChecked());
  EXPECT_EQ(d->Memo3->toPlainText(), QStringLiteral("$$title$$, $$head$$, "));
  // The example line has a field for every identifier, the head's too,
  // whichever sheet is in front.
  d->PageControl1->setCurrentIndex(4);
  d->UpdateExamples();
  EXPECT_EQ(d->Memo2->toPlainText(),
            QStringLiteral("Nome prodotto o titolo;\"<meta name='description' value='bella pagina'>\";"));
}

TEST_F(CsvCatalogueDialogTest, SettingsFileRoundTripsThroughTheButtons) {
  auto d = dialog();
  d->Esep->setText(QStringLiteral(","));
  d->EperRow->SetValue(7);
  d->CBS_thumb->setChecked(true);
  d->EbuylinktextP->setText(QStringLiteral("Compra ora"));
  d->BSaveClick();
  EXPECT_EQ(d->Lsetfile->text(), dir.filePath("impostazioni.ini"));

  auto other = dialog();  // reads the settings file last saved
  EXPECT_EQ(other->Esep->text(), QStringLiteral(","));
  EXPECT_EQ(other->EperRow->Value(), 7);
  EXPECT_TRUE(other->CBS_thumb->isChecked());
  EXPECT_EQ(other->EbuylinktextP->text(), QStringLiteral("Compra ora"));
  other->Esep->setText(QStringLiteral(";"));
  other->BloadClick();
  EXPECT_EQ(other->Esep->text(), QStringLiteral(","));

  // A file that cannot be written is reported and stays no settings file.
  settingsFile = dir.filePath("manca/impostazioni.ini");
  other->BSaveClick();
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(boxes.boxes()[0].text.contains(settingsFile));
  EXPECT_EQ(other->Lsetfile->text(), dir.filePath("impostazioni.ini"));
  EXPECT_EQ(dialog()->Esep->text(), QStringLiteral(","));

  // A file of another program chosen by mistake is refused with a message:
  // the options stay as they were, and so does the settings file.
  QFile foreign(dir.filePath("altro.ini"));
  ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
  foreign.write("[Desktop Entry]\r\nName=Altro\r\n");
  foreign.close();
  other->EperRow->SetValue(9);
  other->LoadSettings(foreign.fileName());
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_TRUE(boxes.boxes()[1].text.contains(foreign.fileName()));
  EXPECT_EQ(other->EperRow->Value(), 9);
  EXPECT_EQ(other->Esep->text(), QStringLiteral(","));
  EXPECT_EQ(other->Lsetfile->text(), dir.filePath("impostazioni.ini"));
}

// Pages chosen in a settings file show on their buttons as pages chosen with
// the buttons do; a button whose page the file leaves out shows none.
TEST_F(CsvCatalogueDialogTest, ReadSettingsShowTheirPagesOnTheButtons) {
  TAEHoggetto* header = pages.page("Testata");
  header->SetName("Testata del negozio");
  auto d = dialog();
  d->ProdHeaderPage = header;
  d->BSaveClick();
  const QString plain = d->BS_header->text();

  auto other = dialog();  // reads the settings file last saved
  EXPECT_EQ(other->ProdHeaderPage, header);
  EXPECT_EQ(other->BP_header->text(), QStringLiteral("intestazione... = Testata de") + QChar(0x2026));
  EXPECT_EQ(other->BP_footer->text(), QStringLiteral("piè di pagina..."));
  EXPECT_EQ(other->BS_header->text(), plain);

  // A file without it takes the page off the button again.
  writeText(settingsFile, "[main]\r\nsep=;\r\n");
  other->BloadClick();
  EXPECT_EQ(other->ProdHeaderPage, nullptr);
  EXPECT_EQ(other->BP_header->text(), QStringLiteral("intestazione..."));
}

// The style lists are sorted by name; each shows the document's first style,
// which the pages are made with, and a saved settings file keeps it.
TEST_F(CsvCatalogueDialogTest, StyleListsShowTheStylesUsed) {
  auto d = dialog();
  TAEHoggetto* first = aeh::ObjectAt(pages.doc, KindOrdinal(TOggettiHel::stileParagrafo), 0);
  ASSERT_NE(first, nullptr);
  ASSERT_GT(d->ParStyle->count(), 1);
  EXPECT_EQ(d->TitleStyle, first);
  EXPECT_EQ(d->TextStyle, first);
  EXPECT_EQ(d->ParStyle->currentText().toStdString(), first->GetName());
  EXPECT_EQ(d->ParStyle2->currentText().toStdString(), first->GetName());
  d->BSaveClick();
  auto other = dialog();
  EXPECT_EQ(other->TitleStyle, first);
  EXPECT_EQ(other->TextStyle, first);
}

TEST_F(CsvCatalogueDialogTest, ParseTestReportsEachFieldAndAnEmptyFileIsAnError) {
  auto d = dialog();
  d->CsvFileName = dir.filePath("vuoto.csv");
  writeText(d->CsvFileName, "\r\n\r\n");
  d->BParsingTestClick();
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(reports.isEmpty());

  d->CsvFileName = dir.filePath("lista.csv");
  writeText(d->CsvFileName, "Frutta;Mele;Mela;\"Buona\";u;e;d;i;1,50;foto.jpg;\n");
  d->BParsingTestClick();
  EXPECT_TRUE(reports.contains(QStringLiteral("$$title$$ = Mela")));
  EXPECT_TRUE(reports.contains(QStringLiteral("$$price$$ = 1,50 (caratteri non corretti: ,)")));
  EXPECT_TRUE(reports.contains(QStringLiteral("$$image$$ = (KO: File non trovato: ) foto.jpg")));

  // With a picture folder the pictures are looked for there, as "Crea" does.
  QDir(dir.path()).mkdir("foto");
  writeText(dir.filePath("foto/foto.jpg"), "x");
  d->Eimagepath->setText(dir.filePath("foto"));
  reports.clear();
  d->BParsingTestClick();
  EXPECT_TRUE(reports.contains(QStringLiteral("$$image$$ = foto.jpg (OK)"))) << reports.join("\n").toStdString();
}

TEST_F(CsvCatalogueDialogTest, AMissingCsvFileOrTemplateMakesNothing) {
  auto d = dialog();
  const int pagesBefore = aeh::KindCount(pages.doc, 0);
  d->CsvFileName = dir.filePath("nessuno.csv");
  d->BOkClick();
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("File non trovato: ")));
  d->CsvFileName = dir.filePath("lista.csv");
  writeText(d->CsvFileName, "Mela\n");
  d->BOkClick();  // no template chosen
  EXPECT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(d->PageControl1->currentIndex(), 3);
  EXPECT_EQ(aeh::KindCount(pages.doc, 0), pagesBefore);
}

// A workbook chosen for the list, or a list without products, makes nothing:
// a message says why and the dialog stays open with its settings.
TEST_F(CsvCatalogueDialogTest, AListThatIsNoTextOrHasNoProductMakesNothing) {
  auto d = dialog();
  only(*d, {csvcol::Title, csvcol::Price});
  d->PageControl1->setCurrentIndex(3);
  ASSERT_EQ(d->TemplatePath(), templateFile);
  QByteArray workbook("PK\x03\x04\x14\x00\x06\x00\x08\x00", 10);
  for (int i = 0; i < 300; ++i) workbook += static_cast<char>(i * 37 % 256);
  const struct {
    const char* file;
    QByteArray bytes;
    const char* said;
  } cases[] = {{"listino.xlsx", workbook, "non è un elenco di testo"},
               {"vuoto.csv", "\r\n\r\n", "non contiene prodotti"}};
  const int pagesBefore = aeh::KindCount(pages.doc, 0);
  for (const auto& c : cases) {
    d->CsvFileName = dir.filePath(QString::fromLatin1(c.file));
    writeText(d->CsvFileName, c.bytes);
    const std::size_t boxesBefore = boxes.boxes().size();
    d->BOkClick();
    ASSERT_EQ(boxes.boxes().size(), boxesBefore + 1) << c.file;
    EXPECT_TRUE(boxes.boxes().back().text.contains(QString::fromUtf8(c.said))) << boxes.boxes().back().text.toStdString();
    EXPECT_EQ(d->result(), 0) << c.file;
    EXPECT_TRUE(reports.isEmpty()) << c.file;
    EXPECT_EQ(aeh::KindCount(pages.doc, 0), pagesBefore) << c.file;
  }
  // Choosing the workbook says so at once.
  const std::size_t boxesBefore = boxes.boxes().size();
  d->ShowFileHead(dir.filePath("listino.xlsx"));
  ASSERT_EQ(boxes.boxes().size(), boxesBefore + 1);
  EXPECT_TRUE(boxes.boxes().back().text.contains(QStringLiteral("non è un elenco di testo")));
}

// The template field names the chosen template: searching it again (Enter,
// "Cerca", F3) keeps that template chosen, never the first of the list, and
// "Crea" makes the pages with it.
TEST_F(CsvCatalogueDialogTest, SearchingTheChosenTemplateAgainKeepsIt) {
  QFile::copy(templateFile, dir.filePath("templates/listino.aeh"));
  auto d = dialog();
  d->PageControl1->setCurrentIndex(3);
  ASSERT_EQ(QFileInfo(d->TemplatePath()).fileName(), QStringLiteral("listino.aeh"));  // the first
  for (const QString& typed : {QStringLiteral("prodotto"), templateFile}) {
    d->EditMod->setText(typed);
    d->CercaModClick();
    ASSERT_EQ(d->TemplatePath(), templateFile) << typed.toStdString();
    d->CercaModClick();  // the field now holds the template's path
    EXPECT_EQ(d->TemplatePath(), templateFile) << typed.toStdString();
    EXPECT_EQ(d->EditMod->text(), templateFile);
    EXPECT_NE(d->PreviewMod->MainPageNumber(), -1) << typed.toStdString();
  }
  d->CsvFileName = dir.filePath("lista.csv");
  writeText(d->CsvFileName, "Mela rossa;1.50\n");
  only(*d, {csvcol::Title, csvcol::Price});
  d->CB_deschtml->setChecked(false);
  d->BOkClick();
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().text.toStdString();
  EXPECT_EQ(d->result(), 1);
}

// A template of the author's own folder stays chosen: named in the settings
// file the dialog reads when it opens, or searched by its path, it is still
// the one listed, previewed and used after the template sheet is left and
// entered again. The templates folder is shown when no template is chosen.
TEST_F(CsvCatalogueDialogTest, ATemplateOfAnotherFolderStaysChosen) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("miei"));
  aeh::DocumentHandle ownHandle = aeh::MakeDocument();
  aeh::New(*ownHandle);
  arialStyleZero(*ownHandle);
  addPage(*ownHandle, "<Z S0 >$$title$$ in offerta");
  const QString own = dir.filePath("miei/offerta.aeh");
  ASSERT_TRUE(aeh::SaveToFile(*ownHandle, own));

  auto first = dialog();
  first->PageControl1->setCurrentIndex(3);
  ASSERT_EQ(first->TemplatePath(), templateFile);
  first->EditMod->setText(own);
  first->CercaModClick();
  ASSERT_EQ(first->TemplatePath(), own);
  first->PageControl1->setCurrentIndex(4);
  first->PageControl1->setCurrentIndex(3);
  EXPECT_EQ(first->TemplatePath(), own);
  first->BSaveClick();

  auto d = dialog();  // reads the settings file last saved
  d->PageControl1->setCurrentIndex(3);
  EXPECT_EQ(d->TemplatePath(), own);
  EXPECT_EQ(d->EditMod->text(), own);
  EXPECT_EQ(aeh::AEHFileName(*d->AEHsetMod), own);
  d->CsvFileName = dir.filePath("lista.csv");
  writeText(d->CsvFileName, "Mela rossa;1.50\n");
  only(*d, {csvcol::Title, csvcol::Price});
  d->CB_deschtml->setChecked(false);
  d->PageControl1->setCurrentIndex(0);
  d->BOkClick();
  EXPECT_EQ(d->result(), 1);
  TAEHoggetto* made = nullptr;
  for (int i = 0; i < aeh::KindCount(pages.doc, 0); ++i) {
    TAEHoggetto* page = aeh::ObjectAt(pages.doc, 0, i);
    if (page && page->GetName() == "{P}Mela rossa") made = page;
  }
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->ContentBytes().toStdString().find("Mela rossa in offerta"), std::string::npos)
      << made->ContentBytes().toStdString();

  // A folder without templates gives way to the templates folder.
  d->EditMod->setText(dir.filePath("miei/vuota/"));
  QDir(dir.path()).mkpath("miei/vuota");
  d->CercaModClick();
  d->PageControl1->setCurrentIndex(4);
  d->PageControl1->setCurrentIndex(3);
  EXPECT_EQ(d->TemplatePath(), templateFile);
}

// Enter in the template field searches the templates; it never makes the
// catalogue, whichever window is active.
TEST_F(CsvCatalogueDialogTest, EnterInTheTemplateFieldOnlySearches) {
  QFile::copy(templateFile, dir.filePath("templates/listino.aeh"));
  auto d = dialog();
  d->CsvFileName = dir.filePath("lista.csv");
  writeText(d->CsvFileName, "Mele;Mela rossa;\"Dolce\";1.50;x.jpg;\n");
  d->show();
  d->PageControl1->setCurrentIndex(3);
  const int pagesBefore = aeh::KindCount(pages.doc, 0);
  const testing_support::AnotherWindowActive elsewhere;
  d->EditMod->setFocus();
  d->EditMod->setText(QStringLiteral("listino"));
  QTest::keyClick(d->EditMod, Qt::Key_Return);
  EXPECT_EQ(QFileInfo(d->TemplatePath()).fileName(), QStringLiteral("listino.aeh"));
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->result(), 0);
  EXPECT_TRUE(reports.isEmpty());
  EXPECT_EQ(aeh::KindCount(pages.doc, 0), pagesBefore);
}

TEST_F(CsvCatalogueDialogTest, CreateCopiesTheTemplateThroughTheEditor) {
  auto d = dialog();
  d->CsvFileName = dir.filePath("lista.csv");
  writeText(d->CsvFileName, "Mele;Mela rossa;\"Dolce\";1.50;x.jpg;\nMele;Mela verde;\"Aspra\";1.40;x.jpg;\n");
  only(*d, {csvcol::Subcategory, csvcol::Title, csvcol::Desc, csvcol::Price, csvcol::Image});
  d->CB_deschtml->setChecked(false);
  d->PageControl1->setCurrentIndex(3);
  ASSERT_EQ(d->TemplatePath(), templateFile);
  d->BOkClick();
  EXPECT_EQ(d->result(), 1);
  ASSERT_EQ(reports.size() > 0, true);
  EXPECT_EQ(reports.first(), QStringLiteral("Elaborazione: *** ") + d->CsvFileName);
  ASSERT_GE(d->LastMainPage, 0);
  EXPECT_EQ(frameSet->MainPageNumber(), d->LastMainPage);
  bool found = false;
  for (int i = 0; i < aeh::KindCount(pages.doc, 0); ++i) {
    TAEHoggetto* page = aeh::ObjectAt(pages.doc, 0, i);
    if (!page || page->GetName() != "{P}Mela verde") continue;
    found = true;
    const std::string text = page->ContentBytes().toStdString();
    EXPECT_NE(text.find("Mela verde costa 1.40$"), std::string::npos) << text;
  }
  EXPECT_TRUE(found);
}

// "Crea" pressed again while the catalogue is being made (the run lets
// window messages through) is refused: one catalogue, one report.
TEST_F(CsvCatalogueDialogTest, ASecondCreateWhileRunningIsRefused) {
  auto d = dialog();
  d->CsvFileName = dir.filePath("lista.csv");
  writeText(d->CsvFileName, "Mela rossa;1.50\nMela verde;1.40\nPera;2.00\n");
  only(*d, {csvcol::Title, csvcol::Price});
  d->CB_deschtml->setChecked(false);
  d->PageControl1->setCurrentIndex(3);
  ASSERT_EQ(d->TemplatePath(), templateFile);
  bool okEnabledMeanwhile = true;
  QTimer::singleShot(0, d.get(), [&] {
    okEnabledMeanwhile = d->BOk->isEnabled();
    d->BOk->click();
    d->BOkClick();
    d->reject();
  });
  d->BOkClick();
  EXPECT_FALSE(okEnabledMeanwhile);
  EXPECT_EQ(d->result(), 1);
  EXPECT_TRUE(d->BOk->isEnabled());
  int products = 0;
  for (int i = 0; i < aeh::KindCount(pages.doc, 0); ++i) {
    TAEHoggetto* page = aeh::ObjectAt(pages.doc, 0, i);
    if (page && page->GetName().rfind("{P}", 0) == 0) ++products;
  }
  EXPECT_EQ(products, 3);
  EXPECT_EQ(reports.count(QStringLiteral("Elaborazione: *** ") + d->CsvFileName), 1);
}

TEST_F(CsvCatalogueDialogTest, EveryTextShowsWhole) {
  auto d = dialog();
  EXPECT_EQ(window_layout::cutControlsOnEverySheet(*d, QStringLiteral("csv_catalogue")), QStringList());
  EXPECT_EQ(window_layout::captionsReadAsMarkup(*d), QStringList());
}

// A settings file kept deep in the author's folders: its path, longer than
// the sheet is wide, was cut at the dialog's edge when loaded with the
// dialog open, and widened the dialog past the screen when read as it
// opened. It shows shortened in the middle, whole in its tip.
TEST_F(CsvCatalogueDialogTest, ALongSettingsPathFitsTheSheet) {
  const QString deep = QStringLiteral("Documenti/Negozio online/Cataloghi della stagione primavera estate/"
                                      "Listini dei fornitori ricevuti per posta elettronica");
  ASSERT_TRUE(QDir(dir.path()).mkpath(deep));
  settingsFile = dir.filePath(deep + QStringLiteral("/impostazioni del catalogo.ini"));
  auto d = dialog();
  const QSize opened = window_layout::showDefault(*d);
  d->BSaveClick();
  d->LoadSettings(settingsFile);
  d->PageControl1->setCurrentIndex(4);
  window_layout::settle(*d);
  EXPECT_EQ(d->Lsetfile->text(), settingsFile);
  EXPECT_EQ(d->Lsetfile->toolTip(), settingsFile);
  EXPECT_EQ(window_layout::cutControls(*d, true), QStringList());
  EXPECT_EQ(d->size(), opened);

  auto reopened = dialog();  // reads the file last saved as it opens
  EXPECT_EQ(reopened->Lsetfile->text(), settingsFile);
  EXPECT_EQ(window_layout::showDefault(*reopened).width(), opened.width());
  EXPECT_EQ(window_layout::cutControlsOnEverySheet(*reopened, QStringLiteral("csv_catalogue_long_path")), QStringList());
}

// On a screen 600 pixels high the dialog opens whole, its Crea and Annulla
// on the screen: made as small as it goes it was 682 pixels high inside, the
// first sheet's file, reading, columns and examples one under the other.
// Every sheet shows its controls whole at that size, and the template sheet
// still chooses and previews its template.
TEST_F(CsvCatalogueDialogTest, TheDialogFitsAScreen600PixelsHighWithItsButtons) {
  // What such a screen holds inside a window: its height less the title bar
  // and borders (Qt allows 40 pixels for them).
  const int roomInside = 600 - 40;
  auto d = dialog();
  window_layout::showSmallest(*d);
  EXPECT_LE(d->height(), roomInside);
  for (QWidget* button : {static_cast<QWidget*>(d->BOk), static_cast<QWidget*>(d->BAnnulla)})
    EXPECT_TRUE(window_layout::inside(button, *d)) << button->objectName().toStdString();
  EXPECT_EQ(window_layout::cutControlsOnEverySheet(*d, QStringLiteral("csv_catalogue_small")), QStringList());
  EXPECT_LE(d->height(), roomInside);
  d->PageControl1->setCurrentIndex(3);
  EXPECT_EQ(d->TemplatePath(), templateFile);
  EXPECT_NE(d->PreviewMod->MainPageNumber(), -1);
  d->reject();
}

// The shipped folder through the dialog: its templates are listed and the
// first one is chosen past the example folder; the example settings switch
// on the example list's columns and choose their template from the
// templates folder; "Crea" makes a page for each product.
TEST_F(CsvCatalogueDialogTest, TheShippedExampleRunsThroughTheDialog) {
  const QString shipped = dir.filePath("CatTemplates");
  QString error;
  ASSERT_TRUE(WriteCatalogueSamples(shipped, &error)) << error.toStdString();
  const QDir example(QDir(shipped).filePath(CatalogueExampleName));
  auto d = dialog(shipped);

  d->PageControl1->setCurrentIndex(3);
  QStringList listed;
  for (int i = 0; i < d->ModelliList->ItemCount(); ++i) {
    const QString name = QFileInfo(d->ModelliList->ItemFilePath(i)).fileName();
    if (name.endsWith(QLatin1String(".aeh"))) listed << name;
  }
  EXPECT_EQ(listed, CatalogueTemplateNames());
  EXPECT_EQ(d->TemplatePath(), QDir(shipped).filePath(CatalogueTemplateNames().front()));
  EXPECT_NE(d->PreviewMod->MainPageNumber(), -1);

  d->LoadSettings(example.filePath(CatalogueExampleSettings));
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(d->Ecurrency->text(), QStringLiteral("€"));
  for (int c : {csvcol::Category, csvcol::Subcategory, csvcol::Title, csvcol::Desc, csvcol::Id, csvcol::Price,
                csvcol::Image})
    EXPECT_TRUE(d->Columns[static_cast<std::size_t>(c)]->isChecked()) << c;
  EXPECT_FALSE(d->Columns[csvcol::Email]->isChecked());
  // The settings name their template without a folder.
  EXPECT_EQ(d->TemplatePath(), QDir(shipped).filePath(CatalogueTemplateNames().back()));

  d->CsvFileName = example.filePath(CatalogueExampleCsv);
  d->BOkClick();
  EXPECT_EQ(d->result(), 1);
  int products = 0;
  for (int i = 0; i < aeh::KindCount(pages.doc, 0); ++i) {
    TAEHoggetto* page = aeh::ObjectAt(pages.doc, 0, i);
    if (!page || page->GetName().rfind("{P}", 0) != 0) continue;
    ++products;
    const std::string text = page->ContentBytes().toStdString();
    EXPECT_EQ(text.find("$$"), std::string::npos) << page->GetName() << ": " << text;
    if (page->GetName() == "{P}Cucitrice da tavolo") {
      EXPECT_NE(text.find("15.00"), std::string::npos) << text;
    }
  }
  EXPECT_EQ(products, CatalogueExamplePictures().size());
}

} // namespace
