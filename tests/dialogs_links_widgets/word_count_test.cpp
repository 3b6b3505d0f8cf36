// The word count: the selection, the page being edited (its text as edited,
// also in the hypertext's totals), the hypertext page by page, the wait for
// "Conta!" in a large document, the options and closing while it counts.

#include "dialogs/links/widgets/word_count_dialog.h"
#include "converters/frame_set_converters.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "editor/plain_text_exchange.h"
#include "editor/text_attributes.h"
#include "editor/widgets/object_views/editor_view_factories.h"
#include "foundation/option_store.h"
#include "frame_set_fixtures.h"
#include "tables_document.h"
#include "test_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using namespace framefx;

class WordCountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
  }
  void TearDown() override { qputenv("QUILLORY_CONFIG_DIR", previousConfig_); }

  std::unique_ptr<TFwordcount> dialog() {
    WordCountHost host;
    host.Document = &pages.doc;
    host.MainEditor = editor.get();
    return std::make_unique<TFwordcount>(std::move(host));
  }
  // The editor shows the page with the caret at the end of its text.
  TAEHbox* edit(TAEHoggetto* page) {
    editor = shownFrameSet(pages.doc, clock);
    editor->SetReadOnly(false);
    editor->SetMainPageNumber(page->Index());
    TAEHbox* box = editor->MainPageBox();
    editor->SetActiveControl(box);
    box->SetSelection(box->TextEndPos(), box->TextEndPos());
    return box;
  }
  static QStringList row(QLabel* words, QLabel* paragraphs, QLabel* characters) {
    return {words->text(), paragraphs->text(), characters->text()};
  }

  QTemporaryDir config_;
  QByteArray previousConfig_;
  FakeClock clock;
  PagesDocument pages;
  std::unique_ptr<TInsiemeCornici> editor;
  testing_support::MessageScript messages;
};

TEST_F(WordCountTest, TheEditedPageCountsAsEditedInTheHypertextToo) {
  TAEHoggetto* first = pages.page("Roma 1999 porta-finestra");
  pages.page("due parole");
  TAEHbox* box = edit(first);
  PastePlainText(box->SelAttributes(), QStringLiteral(" Nuove"));
  // "Nuove" selected.
  TextPosition end = box->TextEndPos();
  TextPosition start = end;
  start.character -= 5;
  box->SetSelection(start, end);

  auto d = dialog();
  d->show();
  EXPECT_EQ(d->windowTitle(), "Conteggio parole");
  EXPECT_EQ(row(d->LSelText, d->LselTextPar, d->LselTextChar), (QStringList{"1", "1", "5"}));
  // Each page one paragraph, the one being edited as the stored one.
  EXPECT_EQ(d->PageTotals().Paragraphs, 1);
  EXPECT_EQ(d->HypertextTotals().Paragraphs, 2);
  // Roma, porta, finestra, Nuove: the year counts only as a number.
  EXPECT_EQ(d->PageTotals().Words, 4);
  EXPECT_EQ(d->Lpage->text(), "4");
  // The page being edited with its new word, the other with its stored text.
  EXPECT_EQ(d->HypertextTotals().Words, 4 + 2);
  EXPECT_EQ(d->Lhypertext->text(), "6");
  EXPECT_EQ(d->HypertextTotals().Characters, d->PageTotals().Characters + 9);
  EXPECT_FALSE(d->BCalcHyp->isVisible());
  EXPECT_FALSE(d->ProgressBar1->isVisible());
  EXPECT_FALSE(d->Busy());

  // Numbers as words: the year joins, and the totals are counted again.
  d->CBnumbers->setChecked(true);
  EXPECT_EQ(d->Options(), 1);
  EXPECT_EQ(d->PageTotals().Words, 5);
  EXPECT_EQ(d->HypertextTotals().Words, 5 + 2);
  // Separators as characters.
  const int characters = d->PageTotals().Characters;
  d->CBspaces->setChecked(true);
  EXPECT_EQ(d->Options(), 3);
  EXPECT_GT(d->PageTotals().Characters, characters);
  d->Button1Click();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(ReadOption(QStringLiteral("WordCountNumbers")), "1");
  EXPECT_EQ(ReadOption(QStringLiteral("WordCountSpaces")), "1");

  // The options come back next time.
  auto again = dialog();
  EXPECT_TRUE(again->CBnumbers->isChecked());
  EXPECT_TRUE(again->CBspaces->isChecked());
  EXPECT_EQ(again->Options(), 3);
}

// A page edited in one frame and not yet stored counts as edited while the
// caret is in another frame; an unedited page in a frame as stored.
TEST_F(WordCountTest, APageEditedInAnotherFrameCountsAsEdited) {
  TAEHoggetto* main = pages.page("pagina principale");
  TAEHoggetto* menu = pages.page("Indice");
  pages.page("altra pagina qui");
  TAEHbox* mainBox = edit(main);
  TAEHFrame* root = editor->SingleFrame.data();
  ASSERT_NE(root, nullptr);
  root->SplitFrame(0, 70);
  root->SubFrames[0]->ShowPage(menu);
  deliverPosted();
  TAEHpage* menuView = nullptr;
  for (TAEHpage* view : editor->PageViews()) {
    if (view->Box && view->Box->PageInstance() && view->Box->PageInstance()->Index() == menu->Index()) menuView = view;
  }
  ASSERT_NE(menuView, nullptr);
  TAEHbox* menuBox = menuView->Box.data();
  ASSERT_NE(menuBox, nullptr);
  editor->SetActiveControl(menuBox);
  menuBox->SetSelection(menuBox->TextEndPos(), menuBox->TextEndPos());
  PastePlainText(menuBox->SelAttributes(), QStringLiteral(" alfa beta"));
  ASSERT_TRUE(menuView->HasEditsToStore());

  mainBox = editor->MainPageBox();
  ASSERT_NE(mainBox, nullptr);
  editor->SetActiveControl(mainBox);
  ASSERT_EQ(editor->CurrentBox(), mainBox);
  auto d = dialog();
  d->show();
  EXPECT_EQ(d->PageTotals().Words, 2);
  // The main page, the menu as edited (3 words, not its stored 1), the third
  // page as stored.
  EXPECT_EQ(d->HypertextTotals().Words, 2 + 3 + 3);
  EXPECT_EQ(d->Lhypertext->text(), "8");
}

TEST_F(WordCountTest, EveryParagraphCountsOnceEditedOrStored) {
  TAEHoggetto* shown = pages.page("primo<Z S0 >secondo<Z S0 >terzo");
  pages.page("altro<Z S0 >ancora");
  TAEHbox* box = edit(shown);
  // The middle paragraph selected from its start to the end of the text.
  TextPosition start = box->TextEndPos();
  start.paragraph = 1;
  start.character = 0;
  box->SetSelection(start, box->TextEndPos());
  auto d = dialog();
  d->show();
  EXPECT_EQ(row(d->LSelText, d->LselTextPar, d->LselTextChar), (QStringList{"2", "2", "12"}));
  EXPECT_EQ(row(d->Lpage, d->LpagePar, d->LpageChar), (QStringList{"3", "3", "17"}));
  EXPECT_EQ(row(d->Lhypertext, d->LhypertextPar, d->LhypertextChar), (QStringList{"5", "5", "28"}));
}

// The page shown counts its paragraphs as the same page stored does: an empty
// paragraph at its end, or an empty page, is a paragraph all the same, and the
// hypertext's totals do not change with the page shown.
TEST_F(WordCountTest, AnEmptyLastParagraphCountsEditedAsStored) {
  const std::pair<const char*, int> cases[] = {{"primo<Z S0 >", 2}, {"", 1}, {"primo<Z S0 >secondo<Z S0 ><Z S0 >", 4}};
  for (const auto& [markup, paragraphs] : cases) {
    TAEHoggetto* page = pages.page(markup);
    int stored = 0;
    int characters = 0;
    page->CountWords(0, stored, characters);
    EXPECT_EQ(stored, paragraphs) << markup;
    edit(page);
    auto d = dialog();
    d->show();
    EXPECT_EQ(d->PageTotals().Paragraphs, paragraphs) << markup;
  }
  // Whichever page is shown, the hypertext counts 7 paragraphs.
  for (int shown = 0; shown < 3; ++shown) {
    edit(aeh::ObjectAt(pages.doc, KindOrdinal(TOggettiHel::testoHtml), shown));
    auto d = dialog();
    d->show();
    EXPECT_EQ(d->HypertextTotals().Paragraphs, 7) << "page " << shown << " shown";
  }
}

TEST_F(WordCountTest, WithTheCaretInATableCellThePageCountsWhole) {
  InstallEditorViewFactories(pages.doc);
  TAEHoggetto* outer = tabledoc::table(pages.doc, 1, tabledoc::percents({50, 50}), 2, 0);
  TAEHoggetto* inner = tabledoc::table(pages.doc, 1, tabledoc::percents({100}), 2, 0);
  TAEHoggetto* shown = pages.page("alfa beta<Z S0 >" +
                                  tabledoc::cells(outer, {"gamma", tabledoc::cells(inner, {"delta zeta"})}) +
                                  "<Z S0 >fine");
  pages.page("due parole");
  TAEHbox* pageBox = edit(shown);
  // The program's plain text, which writes the cells of tables.
  editor->Converters = FrameSetConverters();
  // Painting places the table, which makes its cells.
  QImage image(pageBox->size(), QImage::Format_RGB32);
  pageBox->render(&image);
  const QString whole = pageBox->GetPlainText();
  const QString words[] = {"alfa", "beta", "gamma", "delta", "zeta", "fine"};
  for (const QString& word : words) ASSERT_TRUE(whole.contains(word)) << word.toStdString();

  TMyyTable* outerView = tabledoc::tableIn(pageBox);
  ASSERT_NE(outerView, nullptr);
  TMyyTable* innerView = tabledoc::tableIn(outerView->CellAt(0, 1));
  ASSERT_NE(innerView, nullptr);
  // The caret in a cell of the table, then in the cell of the table nested in
  // a cell: the page row and the hypertext count the page's whole text.
  for (TAEHbox* cell : {outerView->CellAt(0, 0), innerView->CellAt(0, 0)}) {
    ASSERT_NE(cell, nullptr);
    editor->SetActiveControl(cell);
    cell->SetSelection(cell->TextEndPos(), cell->TextEndPos());
    auto d = dialog();
    d->show();
    EXPECT_EQ(d->PageTotals().Words, 6);
    EXPECT_EQ(d->HypertextTotals().Words, 6 + 2);
  }
}

// A page with a table counts edited as stored: every paragraph of its cells
// a paragraph, no tab between cells a character, whichever page is shown;
// the whole page selected counts as the page.
TEST_F(WordCountTest, APageWithATableCountsEditedAsStored) {
  InstallEditorViewFactories(pages.doc);
  TAEHoggetto* grid = tabledoc::table(pages.doc, 2, tabledoc::percents({50, 50}), 2, 0);
  TAEHoggetto* withTable =
      pages.page("alfa beta<Z S0 >" + tabledoc::cells(grid, {"gamma<Z S0 >delta", "", "epsilon", "zeta eta"}) +
                 "<Z S0 >fine");
  TAEHoggetto* plain = pages.page("due parole");
  int storedParagraphs = 0;
  int storedCharacters = 0;
  const int storedWords = withTable->CountWords(2, storedParagraphs, storedCharacters);
  ASSERT_EQ(storedWords, 8);

  WordTotals totals[2];
  for (TAEHoggetto* shown : {withTable, plain}) {
    TAEHbox* box = edit(shown);
    // The program's plain text, which writes the cells of tables.
    editor->Converters = FrameSetConverters();
    QImage image(box->size(), QImage::Format_RGB32);
    box->render(&image);
    box->SetSelection(TextPosition{0, 0}, box->TextEndPos());
    auto d = dialog();
    d->CBspaces->setChecked(true);
    d->show();
    if (shown == withTable) {
      EXPECT_EQ(d->PageTotals().Words, storedWords);
      EXPECT_EQ(d->PageTotals().Paragraphs, storedParagraphs);
      EXPECT_EQ(d->PageTotals().Characters, storedCharacters);
      EXPECT_EQ(row(d->LSelText, d->LselTextPar, d->LselTextChar), row(d->Lpage, d->LpagePar, d->LpageChar));
    }
    totals[shown == plain ? 1 : 0] = d->HypertextTotals();
  }
  EXPECT_EQ(totals[0].Words, totals[1].Words);
  EXPECT_EQ(totals[0].Paragraphs, totals[1].Paragraphs);
  EXPECT_EQ(totals[0].Characters, totals[1].Characters);
}

TEST_F(WordCountTest, WithoutAnEditorOnlyTheHypertextCounts) {
  pages.page("uno due tre");
  TAEHoggetto* gone = pages.page("quattro cinque");
  gone->SetSubtype(3);  // deleted
  auto d = dialog();
  d->show();
  EXPECT_EQ(row(d->LSelText, d->LselTextPar, d->LselTextChar), (QStringList{"0", "0", "0"}));
  EXPECT_EQ(row(d->Lpage, d->LpagePar, d->LpageChar), (QStringList{"0", "0", "0"}));
  EXPECT_EQ(d->Lhypertext->text(), "3");
}

TEST_F(WordCountTest, ALargeHypertextWaitsForConta) {
  for (int i = 0; i < TFwordcount::AutoCountLimit + 1; ++i) pages.page("una pagina");
  auto d = dialog();
  d->show();
  EXPECT_EQ(d->Lhypertext->text(), "???");
  EXPECT_TRUE(d->BCalcHyp->isVisible());
  // An option changed goes on waiting.
  d->CBnumbers->setChecked(true);
  EXPECT_EQ(d->Lhypertext->text(), "???");

  std::vector<int> counted;
  bool barShown = true;
  d->OnPageCounted = [&](int page) {
    counted.push_back(page);
    barShown = barShown && d->ProgressBar1->isVisible();
    // Closing while the count runs is refused.
    d->Button1Click();
    EXPECT_TRUE(d->isVisible());
  };
  d->BCalcHypClick();
  EXPECT_EQ(counted.size(), 51u);
  EXPECT_TRUE(barShown);
  EXPECT_FALSE(d->ProgressBar1->isVisible());
  EXPECT_FALSE(d->BCalcHyp->isVisible());
  EXPECT_EQ(d->Lhypertext->text(), QString::number(2 * 51));
  // The presses made while counting did not close it; the next one does.
  EXPECT_TRUE(d->isVisible());
  d->Button1Click();
  EXPECT_FALSE(d->isVisible());
}

TEST_F(WordCountTest, AnOptionChangedWhileCountingCountsEveryPageTheNewWay) {
  pages.page("Roma 1999");
  pages.page("anno 2000");
  pages.page("tre 3");
  auto d = dialog();
  d->show();
  EXPECT_EQ(d->Lhypertext->text(), "3");
  const int changedAt[] = {0, 1, 2};
  for (const int at : changedAt) {
    SCOPED_TRACE(at);
    // The numbers option ticked while page "at" has just been counted.
    const bool numbers = !d->CBnumbers->isChecked();
    d->OnPageCounted = [&](int page) {
      if (page == at && d->CBnumbers->isChecked() != numbers) d->CBnumbers->setChecked(numbers);
    };
    d->CBspaces->setChecked(!d->CBspaces->isChecked());
    EXPECT_FALSE(d->Busy());
    EXPECT_EQ(d->Lhypertext->text(), numbers ? "6" : "3");
    EXPECT_EQ(d->HypertextTotals().Words, numbers ? 6 : 3);
    EXPECT_EQ(d->Options() & 1, numbers ? 1 : 0);
  }
}

} // namespace
