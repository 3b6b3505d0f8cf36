// The authoring program speaks Italian: the main window's title, menus,
// toolbars and status texts, and its options dialogs, hold no English word.

#include "dialogs/links/widgets/export_options_dialog.h"
#include "dialogs/links/widgets/program_options_dialog.h"
#include "italian_texts.h"
#include "main_form_fixture.h"

#include <QStatusBar>

namespace {

using namespace main_form_testing;
using testing_support::englishTexts;
using testing_support::englishWordsIn;

class MainFormTextsTest : public MainFormFixture {};

} // namespace

TEST(ItalianTextsTest, TheWordListTakesEnglishWordsOnly) {
  EXPECT_EQ(englishWordsIn(QStringLiteral("Suppress Drive not found")), QStringList({"suppress", "drive", "not", "found"}));
  EXPECT_EQ(englishWordsIn(QStringLiteral("&Semi-Automatic Update...")), QStringList({"semi", "automatic", "update"}));
  EXPECT_EQ(englishWordsIn(QStringLiteral("Welcome \u2014 Quillory")), QStringList({"welcome"}));
  // Words Italian texts use as they are, and English words inside Italian ones.
  for (const char* italian : {"&File", "Esporta H&tml Help...", "Zoom &+", "&Rimuovi link", "Opzioni &HTML...",
                              "Sfondo", "Salva con nome...", "Aggiornamento &semiautomatico...", "Browser"})
    EXPECT_TRUE(englishWordsIn(QString::fromUtf8(italian)).isEmpty()) << italian;
}

TEST_F(MainFormTextsTest, TheWindowItsMenusAndItsOptionsSpeakItalian) {
  auto form = start();
  EXPECT_EQ(englishTexts(*form), QStringList());
  // The status text of a window in the background.
  form->AppDeActivate();
  EXPECT_EQ(englishTexts(*form), QStringList());
  EXPECT_FALSE(form->statusBar()->currentMessage().isEmpty());
  form->AppActivate();

  int dialogs = 0;
  form->ToolDialogHook = [&](QDialog& dialog) {
    ++dialogs;
    dialog.show();
    EXPECT_EQ(englishTexts(dialog), QStringList()) << dialog.objectName().toStdString();
    return int(QDialog::Rejected);
  };
  form->Options->ProgramOptions();
  form->Options->BrowserOptions();
  form->Help->EmailOptions();
  EXPECT_EQ(dialogs, 3);
  form->ExportOptionsHook = [&](TFopzExp& dialog) {
    ++dialogs;
    dialog.show();
    EXPECT_EQ(englishTexts(dialog), QStringList());
    return int(QDialog::Rejected);
  };
  form->Exporting->Options();
  EXPECT_EQ(dialogs, 4);
}
