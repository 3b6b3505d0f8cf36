// The main window's search commands: the search window opened on the tab of
// each command, F3 and F4 repeating the search from the main window, the
// replace tab kept out of preview mode, and the search box of help-viewer
// mode.

#include "dialogs/links/widgets/search_window.h"
#include "main_form_fixture.h"
#include "page_fixtures.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

namespace {

using namespace main_form_testing;

class MainFormSearchTest : public MainFormFixture {
 protected:
  // Pages after the start page: "mela" on the second and the fourth.
  static void searchPages(TMainForm& form) {
    for (const char* text : {"una mela", "niente", "la mela"})
      pagefixtures::addPage(*form.mainAEHset, std::string("<Z S0 >") + text);
  }
};

} // namespace

TEST_F(MainFormSearchTest, EachCommandOpensTheWindowOnItsTab) {
  auto form = start();
  ASSERT_TRUE(form->dispatch(MainCommand::SearchAndReplace));
  TFcerca* window = form->Search->Made();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->PageControl1->currentWidget(), window->TSsost);
  ASSERT_TRUE(form->dispatch(MainCommand::Search));
  EXPECT_EQ(form->Search->Made(), window);
  EXPECT_EQ(window->PageControl1->currentWidget(), window->TSparola);
  // Without keywords the button opens the word tab, the menu the keyword tab.
  ASSERT_TRUE(form->dispatch(MainCommand::KeywordSearchButton));
  EXPECT_EQ(window->PageControl1->currentWidget(), window->TSparola);
  ASSERT_TRUE(form->dispatch(MainCommand::KeywordSearch));
  EXPECT_EQ(window->PageControl1->currentWidget(), window->TSkey);
  ASSERT_TRUE(form->dispatch(MainCommand::SearchWithOperators));
  EXPECT_EQ(window->PageControl1->currentWidget(), window->TSparola);
  EXPECT_EQ(form->commandAction(MainCommand::RepeatSearchInPage)->shortcut(), QKeySequence(Qt::Key_F3));
  EXPECT_EQ(form->commandAction(MainCommand::SearchAndReplace)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
}

TEST_F(MainFormSearchTest, F3AndF4RepeatTheSearchFromTheMainWindow) {
  auto form = start();
  searchPages(*form);
  form->Editor->SetMainPageNumber(0);
  settle();
  // The first F4 only opens the window.
  ASSERT_TRUE(form->dispatch(MainCommand::RepeatSearchInHypertext));
  ASSERT_NE(form->Search->Made(), nullptr);
  EXPECT_EQ(form->Editor->MainPageNumber(), 0);
  form->Search->Made()->Edit2->setEditText(QStringLiteral("mela"));
  const int first = aeh::KindCount(*form->mainAEHset, static_cast<int>(TOggettiHel::testoHtml)) - 3;
  ASSERT_TRUE(form->dispatch(MainCommand::RepeatSearchInHypertext));
  EXPECT_EQ(form->Editor->MainPageNumber(), first);
  ASSERT_TRUE(form->dispatch(MainCommand::RepeatSearchInHypertext));
  EXPECT_EQ(form->Editor->MainPageNumber(), first + 2);
  ASSERT_TRUE(form->dispatch(MainCommand::RepeatSearchInHypertext));
  EXPECT_EQ(form->Editor->MainPageNumber(), 0);
  EXPECT_EQ(form->statusBar()->currentMessage(), QStringLiteral("Ricerca nell'ipertesto terminata"));

  // F3 in the page: found, then the end of the page.
  form->Editor->SetMainPageNumber(first);
  settle();
  ASSERT_TRUE(form->dispatch(MainCommand::RepeatSearchInPage));
  EXPECT_EQ(form->Search->Made()->BCNellaPagina->text(), QStringLiteral("&Continua nella pagina  F3"));
  ASSERT_TRUE(form->dispatch(MainCommand::RepeatSearchInPage));
  EXPECT_EQ(form->statusBar()->currentMessage(), QStringLiteral("Ricerca nella pagina terminata"));
  // A page change starts the page search afresh.
  form->Editor->SetMainPageNumber(0);
  settle();
  EXPECT_EQ(form->Search->Made()->BCNellaPagina->text(), QStringLiteral("&Cerca nella pagina  F3"));
  EXPECT_EQ(form->FReady, 1);
  EXPECT_EQ(form->FIdle, 1);
}

TEST_F(MainFormSearchTest, PreviewModeKeepsTheReplaceTabOut) {
  auto form = start();
  ASSERT_TRUE(form->dispatch(MainCommand::SearchAndReplace));
  TFcerca* window = form->Search->Made();
  form->Editor->SetReadOnly(true);
  form->updateCommandStatus();
  EXPECT_FALSE(form->commandAction(MainCommand::SearchAndReplace)->isEnabled());
  // F4 on the replace tab in preview mode goes to the word tab.
  window->PageControl1->setCurrentWidget(window->TSsost);
  ASSERT_TRUE(form->dispatch(MainCommand::RepeatSearchInHypertext));
  EXPECT_EQ(window->PageControl1->currentWidget(), window->TSparola);
  window->ResetPageSearch();
  EXPECT_FALSE(window->PageControl1->isTabVisible(window->PageControl1->indexOf(window->TSsost)));
}

TEST_F(MainFormSearchTest, TheHelpSearchBoxSaysWhetherItFoundByWhatTheSearchAnswered) {
  auto form = start();
  searchPages(*form);
  form->Editor->SetMainPageNumber(0);
  settle();
  form->Search->MakeHelpSearchEdit();
  ASSERT_NE(form->Search->HelpSearchEdit(), nullptr);
  form->Search->HelpSearchEdit()->setText(QStringLiteral("mela"));
  EXPECT_TRUE(form->Search->HelpSearchKeyPress(Qt::Key_Return));
  EXPECT_GT(form->Editor->MainPageNumber(), 0);
  form->Search->HelpSearchEdit()->setText(QStringLiteral("assente"));
  EXPECT_FALSE(form->Search->HelpSearchKeyPress(Qt::Key_Return));
  EXPECT_FALSE(form->Search->HelpSearchKeyPress(Qt::Key_A));
}
