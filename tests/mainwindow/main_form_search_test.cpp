// The main window's search commands: the search window opened on the tab of
// each command, F3 and F4 repeating the search from the main window, the
// replace tab kept out of preview mode, and the search box of help-viewer
// mode.

#include "dialogs/links/widgets/search_window.h"
#include "document/record_layout.h"
#include "document/undo_list.h"
#include "main_form_fixture.h"
#include "page_fixtures.h"
#include "tables_document.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

#include <regex>

namespace {

using namespace main_form_testing;

class MainFormSearchTest : public MainFormFixture {
 protected:
  // Pages after the start page: "mela" on the second and the fourth.
  static void searchPages(TMainForm& form) {
    for (const char* text : {"una mela", "niente", "la mela"})
      pagefixtures::addPage(*form.mainAEHset, std::string("<Z S0 >") + text);
  }

  // The page shown with the caret at its end, where the author stops typing.
  static void showWithCaretAtEnd(TMainForm& form, const TAEHoggetto* page) {
    form.Editor->SetMainPageNumber(page->Index());
    settle();
    box(form)->setFocus();
    QTest::keyClick(box(form), Qt::Key_End, Qt::ControlModifier);
    settle();
  }

  // Ctrl+R in the page, the two texts typed into the replace tab.
  static TFcerca* replaceWindow(TMainForm& form, const QString& search, const QString& replacement) {
    QTest::keyClick(box(form), Qt::Key_R, Qt::ControlModifier);
    settle();
    TFcerca* window = form.Search->Made();
    if (!window) return nullptr;
    EXPECT_EQ(window->PageControl1->currentWidget(), window->TSsost);
    for (QComboBox* edit : {window->EsostSrc, window->EsostDest}) edit->clearEditText();
    QTest::keyClicks(window->EsostSrc, search);
    QTest::keyClicks(window->EsostDest, replacement);
    return window;
  }

  static void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
    settle();
  }

  // Stored markup with every reference marker written alike: a table and
  // its cells are stored under references of the page's own.
  static std::string markupOf(TMainForm& form) {
    return std::regex_replace(stored(form), std::regex("<\\$[0-9A-Fa-f]{8}>"), "<$>");
  }
};

const QString PageReplaceEnded = QStringLiteral("Sostituzione nella pagina terminata");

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

// Enter in the box shows the page found, and the box keeps the keys: the
// next Enter finds the next page without a click in the box first.
TEST_F(MainFormSearchTest, TheHelpSearchBoxKeepsTheKeysFromOnePageFoundToTheNext) {
  auto form = start();
  searchPages(*form);
  const int first = aeh::KindCount(*form->mainAEHset, static_cast<int>(TOggettiHel::testoHtml)) - 3;
  form->Editor->SetMainPageNumber(0);
  settle();
  form->Search->MakeHelpSearchEdit();
  QLineEdit* edit = form->Search->HelpSearchEdit();
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  QTest::keyClicks(edit, QStringLiteral("mela"));
  QTest::keyClick(edit, Qt::Key_Return);
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), first);
  ASSERT_EQ(QApplication::focusWidget(), edit);
  QTest::keyClick(edit, Qt::Key_Return);
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), first + 2);
  EXPECT_EQ(QApplication::focusWidget(), edit);
}

// "Sostituisci tutte nella pagina" goes through the whole page, the caret
// standing at its end: the occurrences before the caret were left alone.
// The replacement takes the looks of the characters it stands on, and a
// link's text stays linked.
TEST_F(MainFormSearchTest, ReplaceAllInThePageCoversTheWholePageWhateverItsRunsAndCells) {
  auto form = start();
  TAEHset& doc = *form->mainAEHset;
  const std::string link = pagefixtures::marker(pagefixtures::addPage(doc, "<Z S0 >meta")->GetRef());
  struct Case {
    const char* name;
    std::string markup;
    const char* search;
    const char* replacement;
    bool wholeWords;
    bool matchCase;
    std::string expected;
  };
  const Case cases[] = {
      {"one bold run", "<Z S0 >una parola <Y y1 >grassetto<Y > qui", "grassetto", "neretto", false, false,
       "<Z S0 >una parola <Y y1 >neretto<Y > qui"},
      {"bold in the middle of a word", "<Z S0 >gras<Y y1 >set<Y >to e grassetto", "grassetto", "neretto", false,
       false, "<Z S0 >nere<Y y1 >tto<Y > e neretto"},
      {"a word across two font runs", "<Z S0 ><Y F\"Times New Roman\" >gras<Y F\"Courier New\" >setto<Y > fine",
       "grassetto", "neretto", false, false, "<Z S0 ><Y F\"Times New Roman\" >nere<Y F\"Courier New\" >tto<Y > fine"},
      {"a linked word, longer", "<Z S0 >un " + link + "grassetto<%> collegato", "grassetto", "grassettissimo",
       false, false, "<Z S0 >un <$>grassettissimo<%> collegato"},
      {"table cells", "<Z S0 >prima<Z S0 >" +
                          tabledoc::cells(tabledoc::table(doc, 1, tabledoc::percents({50, 50})),
                                          {"uno grassetto", "due <Y y1 >grassetto<Y >"}) +
                          "<Z S0 >dopo grassetto",
       "grassetto", "neretto", false, false,
       "<Z S0 >prima<Z S0 ><$><Z S0 >uno neretto<T><Z S0 >due <Y y1 >neretto<T><Z S0 >dopo neretto"},
      {"whole words", "<Z S0 >Grassetto grassettone grassetto", "grassetto", "neretto", true, false,
       "<Z S0 >neretto grassettone neretto"},
      {"matching case", "<Z S0 >Grassetto grassettone grassetto", "grassetto", "neretto", false, true,
       "<Z S0 >Grassetto nerettone neretto"},
      {"the replacement holds the text", "<Z S0 >mela e <Y y2 >mela", "mel", "mmel", false, false,
       "<Z S0 >mmela e <Y y2 >mmela"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    showWithCaretAtEnd(*form, pagefixtures::addPage(doc, c.markup));
    form->statusBar()->clearMessage();
    TFcerca* w = replaceWindow(*form, QString::fromLatin1(c.search), QString::fromLatin1(c.replacement));
    ASSERT_NE(w, nullptr);
    w->CBconfT->setChecked(false);
    w->CBcomp->setChecked(c.wholeWords);
    w->CBcaps->setChecked(!c.matchCase);
    click(w->BsostTutte);
    EXPECT_EQ(markupOf(*form), c.expected);
    EXPECT_EQ(form->statusBar()->currentMessage(), PageReplaceEnded);
    EXPECT_TRUE(w->BsostTutte->isEnabled());
  }
  EXPECT_TRUE(script.boxes().empty());
}

// A replacement made from the window is a step the main window's undo
// commands offer at once: they stayed grey until the page was clicked.
TEST_F(MainFormSearchTest, AReplacementFromTheWindowCanBeUndoneAtOnce) {
  auto form = start();
  showWithCaretAtEnd(*form, pagefixtures::addPage(*form->mainAEHset, "<Z S0 >una mela e una mela"));
  for (const bool wholePage : {false, true}) {
    SCOPED_TRACE(wholePage ? "all in the page" : "one");
    while (aeh::UndoList(*form->mainAEHset).CanUndo()) form->Editing->Undo();
    settle();
    ASSERT_FALSE(form->EditUndoItem->isEnabled());
    TFcerca* w = replaceWindow(*form, QStringLiteral("mela"), QStringLiteral("pera"));
    ASSERT_NE(w, nullptr);
    w->CBconferma->setChecked(false);
    w->CBconfT->setChecked(false);
    // One replacement goes on from the caret, and from the top at the
    // second press when the caret stood after the last occurrence.
    click(wholePage ? w->BsostTutte : w->Bsost);
    if (!aeh::UndoList(*form->mainAEHset).CanUndo()) click(w->Bsost);
    ASSERT_TRUE(aeh::UndoList(*form->mainAEHset).CanUndo());
    EXPECT_TRUE(form->EditUndoItem->isEnabled());
    EXPECT_TRUE(form->UndoDrop->isEnabled());
  }
}

// With "chiedi conferma per sostituire tutte" each occurrence is asked for:
// Yes replaces, No skips, Cancel ends without the end being reported.
TEST_F(MainFormSearchTest, ReplaceAllInThePageAsksForEachOccurrence) {
  auto form = start();
  TAEHset& doc = *form->mainAEHset;
  showWithCaretAtEnd(*form, pagefixtures::addPage(doc, "<Z S0 ><Y y1 >grassetto<Y > uno grassetto due grassetto"));
  TFcerca* w = replaceWindow(*form, QStringLiteral("grassetto"), QStringLiteral("neretto"));
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->CBconfT->isChecked());
  for (int answer : {platform::ResultYes, platform::ResultNo, platform::ResultYes}) script.answer(answer);
  click(w->BsostTutte);
  ASSERT_EQ(script.boxes().size(), 3u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Sostituisco grassetto (-> neretto) ?"));
  EXPECT_EQ(markupOf(*form), "<Z S0 ><Y y1 >neretto<Y > uno grassetto due neretto");
  EXPECT_EQ(form->statusBar()->currentMessage(), PageReplaceEnded);

  // Cancel on the first question: nothing replaced, no end reported.
  script.clear();
  form->statusBar()->clearMessage();
  script.answer(platform::ResultCancel);
  click(w->BsostTutte);
  EXPECT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(markupOf(*form), "<Z S0 ><Y y1 >neretto<Y > uno grassetto due neretto");
  EXPECT_TRUE(form->statusBar()->currentMessage().isEmpty());
  // The replacements are one undo step: Ctrl+Z gives both back.
  QApplication::setActiveWindow(form.get());
  settle();
  form->Editor->MainPageBox()->setFocus();
  QTest::keyClick(box(*form), Qt::Key_Z, Qt::ControlModifier);
  settle();
  EXPECT_EQ(markupOf(*form), "<Z S0 ><Y y1 >grassetto<Y > uno grassetto due grassetto");
}

// "Cerca/Sostituisci F3" replaces the next occurrence after the caret; at
// the end of the page it reports the end and starts again from the top.
TEST_F(MainFormSearchTest, ReplaceOneGoesOnFromTheCaretAndStartsAgainFromTheTop) {
  auto form = start();
  TAEHset& doc = *form->mainAEHset;
  const std::string link = pagefixtures::marker(pagefixtures::addPage(doc, "<Z S0 >meta")->GetRef());
  showWithCaretAtEnd(*form, pagefixtures::addPage(doc, "<Z S0 >gras<Y y1 >set<Y >to e " + link + "grassetto<%><Z S0 >fine"));
  TFcerca* w = replaceWindow(*form, QStringLiteral("grassetto"), QStringLiteral("neretto"));
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(w->CBconferma->isChecked());
  click(w->Bsost);
  EXPECT_EQ(form->statusBar()->currentMessage(), PageReplaceEnded);
  EXPECT_EQ(markupOf(*form), "<Z S0 >gras<Y y1 >set<Y >to e <$>grassetto<%><Z S0 >fine");
  // Enter in the replacement box is the same button.
  QTest::keyClick(w->EsostDest->lineEdit(), Qt::Key_Return);
  settle();
  EXPECT_EQ(markupOf(*form), "<Z S0 >nere<Y y1 >tto<Y > e <$>grassetto<%><Z S0 >fine");

  // With confirmation: No leaves the occurrence and the next press goes on
  // after it, to the end of the page; the press after starts at the top.
  w->CBconferma->setChecked(true);
  script.answer(platform::ResultNo);
  script.answer(platform::ResultYes);
  w->EsostSrc->setEditText(QStringLiteral("e"));
  w->EsostDest->setEditText(QStringLiteral("E"));
  w->CBcomp->setChecked(true);
  w->CBcaps->setChecked(false);
  form->statusBar()->clearMessage();
  click(w->Bsost);
  EXPECT_TRUE(form->statusBar()->currentMessage().isEmpty());
  click(w->Bsost);
  EXPECT_EQ(form->statusBar()->currentMessage(), PageReplaceEnded);
  click(w->Bsost);
  ASSERT_EQ(script.boxes().size(), 2u);
  EXPECT_EQ(script.boxes()[1].text, QStringLiteral("Sostituisco e (-> E) ?"));
  EXPECT_EQ(markupOf(*form), "<Z S0 >nere<Y y1 >tto<Y > E <$>grassetto<%><Z S0 >fine");
  // The F3 key of the window is the same button.
  w->EsostSrc->setEditText(QStringLiteral("grassetto"));
  w->EsostDest->setEditText(QStringLiteral("neretto"));
  script.answer(platform::ResultYes);
  QTest::keyClick(w, Qt::Key_F3);
  settle();
  EXPECT_EQ(markupOf(*form), "<Z S0 >nere<Y y1 >tto<Y > E <$>neretto<%><Z S0 >fine");
}

// "Tutte nell'ipertesto" from the page shown ("Pagina corrente") or from
// slot 0: every occurrence of each page, the shown one whole.
TEST_F(MainFormSearchTest, ReplaceThroughTheHypertextTakesEachPageWhole) {
  auto form = start();
  TAEHset& doc = *form->mainAEHset;
  // Slots, not objects: a page stored back from the editor is a new object.
  const int before = pagefixtures::addPage(doc, "<Z S0 >grassetto prima")->Index();
  const int shown = pagefixtures::addPage(doc, "<Z S0 ><Y y1 >grassetto<Y > e grassetto")->Index();
  const int cell =
      pagefixtures::addPage(
          doc, "<Z S0 >" + tabledoc::cells(tabledoc::table(doc, 1, tabledoc::percents({100})), {"in grassetto"}))
          ->Index();
  auto textOf = [&](int page) {
    form->Editor->SetMainPageNumber(page);
    settle();
    return pagefixtures::withoutTags(stored(*form));
  };
  showWithCaretAtEnd(*form, aeh::ObjectAt(doc, PageKind, shown));
  TFcerca* w = replaceWindow(*form, QStringLiteral("grassetto"), QStringLiteral("neretto"));
  ASSERT_NE(w, nullptr);
  w->CBconfT->setChecked(false);
  click(w->BSostTutteIpertesto);
  EXPECT_EQ(form->statusBar()->currentMessage(), QStringLiteral("Sostituzione nell'ipertesto terminata"));
  EXPECT_EQ(textOf(before), "grassetto prima");
  EXPECT_EQ(textOf(shown), "neretto e neretto");
  EXPECT_EQ(textOf(cell), "in neretto");

  // From slot 0, asking: the page before is reached, Cancel ends it all.
  showWithCaretAtEnd(*form, aeh::ObjectAt(doc, PageKind, cell));
  w->CBconfT->setChecked(true);
  w->RGparti->SetItemIndex(0);
  w->EsostSrc->setEditText(QStringLiteral("neretto"));
  w->EsostDest->setEditText(QStringLiteral("nero"));
  for (int answer : {platform::ResultNo, platform::ResultYes, platform::ResultCancel}) script.answer(answer);
  click(w->BSostTutteIpertesto);
  ASSERT_EQ(script.boxes().size(), 3u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Sostituisco neretto? (-> nero) ?"));
  EXPECT_EQ(textOf(shown), "neretto e nero");
  EXPECT_EQ(textOf(cell), "in neretto");
}

// A new hypertext leaves none of the keywords and pages of the one before in
// the open find window: its rows would stand for the new hypertext's keywords
// and pages of the same numbers.
TEST_F(MainFormSearchTest, ANewHypertextEmptiesTheKeywordTab) {
  auto form = start();
  auto keyword = std::make_unique<TAEHoggetto>();
  keyword->SetKind(TOggettiHel::keyword);
  keyword->SetDocument(form->mainAEHset);
  keyword->Clear();
  keyword->InitDefaults();
  keyword->SetName("mare");
  TAEHoggetto* mare = TAEHoggetto::RegisterInSet(std::move(keyword));
  ASSERT_NE(mare, nullptr);
  TAEHoggetto* page = pagefixtures::addPage(*form->mainAEHset, "<Z S0 >onde");
  page->Record().setI32(rec::page::Keywords, mare->Index());

  ASSERT_TRUE(form->dispatch(MainCommand::KeywordSearch));
  TFcerca* window = form->Search->Made();
  ASSERT_NE(window, nullptr);
  window->Edit1->setText(QStringLiteral("ma"));
  QTest::keyClick(window->Edit1, Qt::Key_Return);
  settle();
  ASSERT_EQ(window->AEHListViewPag->topLevelItemCount(), 1);
  ASSERT_EQ(window->Label3->text(), QStringLiteral("Pagine che contengono \"mare\""));

  form->Session->NewBlankDocument();
  settle();
  EXPECT_EQ(window->AEHListViewKW->topLevelItemCount(), 0);
  EXPECT_EQ(window->AEHListViewPag->topLevelItemCount(), 0);
  EXPECT_TRUE(window->Label3->text().isEmpty());
}
