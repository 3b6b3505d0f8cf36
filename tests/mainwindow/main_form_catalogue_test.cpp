// The CSV catalogue command: where the author finds it, what a cancelled
// dialog leaves, and the template it opens for editing.

#include "dialogs/properties/widgets/csv_catalogue_dialog.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/widgets/file_list_view.h"
#include "main_form_fixture.h"
#include "page_fixtures.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QMenu>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using namespace main_form_testing;
using Id = MainCommand;

// Drives the catalogue command from the main window through its dialog to the pages it leaves in
// the document. A test puts its clicks into CsvCatalogueHook, which receives the dialog while the
// dispatched command runs, and checks the document, history or message boxes afterwards. Template
// and CSV are real files in the fixture's folder. writeTemplate also sets folderPath, which
// chooseTemplate reads, so the template has to be written before the hook runs. Where pages are
// created, ToolDialogHook answers the further dialog that the run shows.
class CatalogueCommandTest : public MainFormFixture {
 protected:
  // A template hypertext in the folder "modelli" whose one page holds text.
  QString writeTemplate(const char* text) {
    folderPath = folder.filePath("modelli");
    EXPECT_TRUE(QDir().mkpath(folderPath));
    const QString model = folderPath + QStringLiteral("/prodotto.aeh");
    const aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    aeh::New(doc);
    pagefixtures::addPage(doc, text);
    EXPECT_TRUE(aeh::SaveToFile(doc, model));
    return model;
  }
  // The name is fixed, so a second call in one test replaces the first list. The file is closed
  // when the function returns, so the dialog finds all the bytes on disk. Writing stops at the
  // first 0 byte.
  QString writeCsv(const char* bytes) {
    const QString csv = folder.filePath("lista.csv");
    QFile file(csv);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return csv;
  }
  // The dialog on the template, previewed.
  void chooseTemplate(TFcsv& dialog, const QString& model) {
    // The order matters: the index is looked up in the list of this folder, and the preview needs
    // the selected entry.
    dialog.ModelliList->SetDirectory(folderPath);
    dialog.ModelliList->SetItemIndex(dialog.ModelliList->IndexOfPath(model));
    dialog.PreviewTemplate();
  }
  // Title and description columns of the list, the description as HTML or text.
  static void titleAndDescription(TFcsv& dialog, const QString& csv, bool html) {
    // Clearing every column first makes the result independent of what the dialog starts with.
    // With these two on, the line "Mela;a" gives the title "Mela" and the description "a".
    for (QCheckBox* box : dialog.Columns) box->setChecked(false);
    dialog.Columns[csvcol::Title]->setChecked(true);
    dialog.Columns[csvcol::Desc]->setChecked(true);
    dialog.UpdateExamples();
    dialog.CB_deschtml->setChecked(html);
    dialog.CsvFileName = csv;
  }
  // The pages listed in "Vai a pagina".
  static qsizetype recentPages(TMainForm& form) {
    const QList<QAction*> items = form.Vaiapagina1->actions();
    // Counts the actions after N37: with 7 actions and N37 at index 4, 7 - 4 - 1 = 2. If N37 were
    // not in the menu, indexOf would give -1 and the result would be the size of the whole menu.
    return items.size() - items.indexOf(form.N37) - 1;
  }
  QString folderPath;
};

TEST_F(CatalogueCommandTest, TheCommandIsInTheFileMenuAndCancelChangesNothing) {
  auto form = start();
  ASSERT_NE(form->ImportfromdatabaseCSV1, nullptr);
  EXPECT_EQ(form->ImportfromdatabaseCSV1->text(), QStringLiteral("Importa da database / CSV..."));
  EXPECT_TRUE(form->FileMenu->actions().contains(form->ImportfromdatabaseCSV1));
  // The counter proves that the hook ran; without it the checks inside the hook could be skipped
  // unnoticed.
  int runs = 0;
  form->CsvCatalogueHook = [&](TFcsv& dialog) {
    ++runs;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Importa da database (CSV)"));
    dialog.BAnnullaClick();
  };
  const int pages = aeh::KindCount(*form->mainAEHset, 0);
  EXPECT_TRUE(form->dispatch(Id::ImportCsvCatalogue));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(aeh::KindCount(*form->mainAEHset, 0), pages);
}

TEST_F(CatalogueCommandTest, EditingTheTemplateOpensItAsTheDocument) {
  const QString model = writeTemplate("<Z S0 >$$title$$");
  auto form = start();
  form->CsvCatalogueHook = [&](TFcsv& dialog) {
    chooseTemplate(dialog, model);
    dialog.BEditTemplClick();
  };
  EXPECT_TRUE(form->dispatch(Id::ImportCsvCatalogue));
  settle();
  // Both sides are made canonical so that links or a different spelling of the same path do not
  // matter.
  EXPECT_EQ(QFileInfo(aeh::AEHFileName(*form->mainAEHset)).canonicalFilePath(), QFileInfo(model).canonicalFilePath());
}

TEST_F(CatalogueCommandTest, EditingTheTemplateAsksBeforeTheChangedDocumentGoes) {
  const QString model = writeTemplate("<Z S0 >$$title$$");
  auto form = start();
  // The typed text makes the document modified, which is what brings up the question; the test
  // above types nothing and gets none.
  type(*form, QStringLiteral("lavoro"));
  form->CsvCatalogueHook = [&](TFcsv& dialog) {
    chooseTemplate(dialog, model);
    dialog.BEditTemplClick();
  };
  // Cancel keeps the document and its changes.
  script.answer(platform::ResultCancel);
  form->dispatch(Id::ImportCsvCatalogue);
  settle();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.startsWith(QStringLiteral("Salvo le modifiche"))) << script.boxes()[0].text.toStdString();
  // An empty name means the untitled document is still there and the template was not loaded.
  EXPECT_TRUE(aeh::AEHFileName(*form->mainAEHset).isEmpty());
  EXPECT_NE(stored(*form).find("lavoro"), std::string::npos);
  EXPECT_TRUE(form->Session->IsModified());
  // No: the changes go and the template is the document.
  script.answer(platform::ResultNo);
  form->dispatch(Id::ImportCsvCatalogue);
  settle();
  // The boxes are not cleared in between, so 2 is one question for each of the two commands.
  EXPECT_EQ(script.boxes().size(), 2u);
  EXPECT_EQ(QFileInfo(aeh::AEHFileName(*form->mainAEHset)).canonicalFilePath(), QFileInfo(model).canonicalFilePath());
}

TEST_F(CatalogueCommandTest, CreateMakesProductPagesFromTheTemplateAndShowsTheMainPage) {
  const QString model = writeTemplate("<Z S0 >$$title$$: $$desc$$ - $$contentslink$$");
  // The angle brackets show how a plain description is treated: they must arrive in the page as
  // entities, not as markup. The quotes belong to the CSV and do not reach the page.
  const QString csv = writeCsv("Mela;\"Rossa <dolce>\"\nPera;\"Verde\"\n");
  auto form = start();
  int reports = 0;
  form->ToolDialogHook = [&](QDialog&) {
    ++reports;
    return 1;
  };
  form->CsvCatalogueHook = [&](TFcsv& dialog) {
    titleAndDescription(dialog, csv, false);
    chooseTemplate(dialog, model);
    dialog.BOkClick();
  };
  EXPECT_TRUE(form->dispatch(Id::ImportCsvCatalogue));
  settle();
  // Two products, but one dialog for the whole run.
  EXPECT_EQ(reports, 1);
  // Stays empty if no page is named "{P}Pera", and then the search after the loop fails.
  std::string pear;
  for (int i = 0; i < aeh::KindCount(*form->mainAEHset, 0); ++i) {
    TAEHoggetto* page = aeh::ObjectAt(*form->mainAEHset, 0, i);
    if (page && page->GetName() == "{P}Mela") {
      const std::string text = page->ContentBytes().toStdString();
      EXPECT_NE(text.find("Mela: Rossa &lt;dolce&gt; - "), std::string::npos) << text;
    }
    if (page && page->GetName() == "{P}Pera") pear = page->ContentBytes().toStdString();
  }
  EXPECT_NE(pear.find("Pera: Verde"), std::string::npos) << pear;
  EXPECT_TRUE(form->Session->IsModified());
  EXPECT_GE(form->Editor->MainPageNumber(), 0);
}

TEST_F(CatalogueCommandTest, BackAfterTheCatalogueLeadsToThePageTheAuthorWasOn) {
  const QString model = writeTemplate("<Z S0 >$$title$$");
  const QString csv = writeCsv("Mela;a\nPera;b\nUva;c\n");
  auto form = start();
  pagesUpTo(*form, 3);
  form->Editor->SetMainPageNumber(1);
  settle();
  // Taken after settle(), so that the visit to page 1 is already counted in both figures.
  const QStringList before = form->History->Visited().Entries();
  const qsizetype recentBefore = recentPages(*form);
  form->ToolDialogHook = [](QDialog&) { return 1; };
  form->CsvCatalogueHook = [&](TFcsv& dialog) {
    titleAndDescription(dialog, csv, false);
    chooseTemplate(dialog, model);
    dialog.BOkClick();
  };
  EXPECT_TRUE(form->dispatch(Id::ImportCsvCatalogue));
  settle();
  const int mainPage = form->Editor->MainPageNumber();
  // Were the main page number 1, the last check would hold even if Back did nothing.
  ASSERT_GT(mainPage, 2);
  // The product pages the run went through are no visits: one entry more,
  // the main page shown at the end, which the recent pages list too.
  const QStringList after = form->History->Visited().Entries();
  // Comparing the whole list also shows that the earlier visits keep their order.
  EXPECT_EQ(after, before + QStringList{VisitedPages::AddressOf(aeh::AEHFileName(*form->mainAEHset), mainPage)});
  EXPECT_EQ(recentPages(*form), recentBefore + 1);
  ASSERT_TRUE(form->BPrecedente->isEnabled());
  form->History->Back();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 1);
}

TEST_F(CatalogueCommandTest, AnHtmlDescriptionGoesThroughTheHtmlImporter) {
  const QString model = writeTemplate("<Z S0 >$$desc$$");
  // The entity's semicolon is also the field separator, so the quotes are needed to keep the
  // description in one field.
  const QString csv = writeCsv("Mela;\"<b>Forte</b> e &amp; dolce\"\n");
  auto form = start();
  form->ToolDialogHook = [](QDialog&) { return 1; };
  form->CsvCatalogueHook = [&](TFcsv& dialog) {
    titleAndDescription(dialog, csv, true);
    chooseTemplate(dialog, model);
    dialog.BOkClick();
  };
  EXPECT_TRUE(form->dispatch(Id::ImportCsvCatalogue));
  settle();
  std::string text;
  for (int i = 0; i < aeh::KindCount(*form->mainAEHset, 0); ++i) {
    TAEHoggetto* page = aeh::ObjectAt(*form->mainAEHset, 0, i);
    if (page && page->GetName() == "{P}Mela") text = page->ContentBytes().toStdString();
  }
  // This check gives the next two their meaning: they would also pass on an empty text, which is
  // what a missing page leaves.
  EXPECT_NE(text.find("Forte"), std::string::npos) << text;
  EXPECT_EQ(text.find("<b>"), std::string::npos) << text;
  // An escaped tag would mean that the description was taken as plain text, as when the HTML box
  // is off.
  EXPECT_EQ(text.find("&lt;b"), std::string::npos) << text;
}

} // namespace
