// The page properties from the main window: the Pagina menu's items open the
// dialog on the page shown, on the sheet of their Tag, and what OK writes is
// saved and read back.

#include "dialogs/properties/widgets/page_properties_dialog.h"
#include "document/document_access.h"
#include "main_form_fixture.h"

#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

namespace {

using namespace main_form_testing;

class MainFormPropertiesTest : public MainFormFixture {};

TEST_F(MainFormPropertiesTest, ThePageMenuOpensThePagePropertiesOnItsSheetAndTheTitleIsSaved) {
  auto form = start();
  QStringList sheets;
  form->RunPropertyDialog = [&sheets](QDialog& dialog) {
    auto* page = qobject_cast<TFpropTesto*>(&dialog);
    if (!page) return static_cast<int>(QDialog::Rejected);
    page->FormShow();
    sheets << page->PageControl1->currentWidget()->objectName();
    page->EditTit->setText(QStringLiteral("Pagina delle prove"));
    page->BOkClick();
    return page->result();
  };
  ASSERT_NE(form->Pagina1, nullptr);
  for (QAction* item : {form->Proprietpaginasfondo1, form->AdinizioPagina1, form->Intestazioneepi1, form->Diapositive1})
    item->trigger();
  EXPECT_EQ(sheets, (QStringList{QStringLiteral("TSprop"), QStringLiteral("TSjavaScript"), QStringLiteral("TShead"),
                                 QStringLiteral("TSaltro")}));
  EXPECT_TRUE(form->Session->IsModified());

  saveAs = folder.filePath(QStringLiteral("titolo.aeh"));
  form->Session->FileSaveAs();
  settle();
  const aeh::DocumentHandle rereadHandle = aeh::MakeDocument();
  TAEHset& reread = *rereadHandle;
  aeh::LoadFromFile(reread, saveAs);
  TAEHoggetto* page = aeh::ObjectAt(reread, static_cast<int>(TOggettiHel::testoHtml), form->Editor->MainPageNumber());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(std::as_const(*page).Record().str(rec::page::Title, 71), "Pagina delle prove");
}

} // namespace
