// The find, replace and keyword-search window: the rules it runs by (the
// word boxes closed up, the stepping to the following pages, keyword slots,
// the bound replace and snippet loops), and the window over a document
// shown in a real frame set: find in the page and in the following pages,
// replace all, the keyword tab, the read-only rule and its options.

#include "dialogs/links/widgets/action_links_dialog.h"
#include "dialogs/links/widgets/album_dialog.h"
#include "dialogs/links/widgets/search_window.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/document_access.h"
#include "document/page_keywords.h"
#include "document/page_search.h"
#include "document/undo_list.h"
#include "document/widgets/object_list_view.h"
#include "editor/paragraph.h"
#include "editor/plain_text_exchange.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/option_store.h"
#include "frame_set_fixtures.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace framefx;

// --- the rules -----------------------------------------------------------------------------------

TEST(SearchRules, WordBoxesCloseUp) {
  struct Case {
    const char* name;
    SearchTerms given, expected;
  } cases[] = {
      {"all filled stay", {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
      {"an empty word takes its companion", {"", "b", "c", "d"}, {"b", "", "c", "d"}},
      {"only the alternative: it moves up", {"", "", "c", ""}, {"c", "", "", ""}},
      {"the alternative pair moves up", {"", "", "c", "d"}, {"c", "d", "", ""}},
      {"only the alternative's companion", {"", "", "", "d"}, {"d", "", "", ""}},
      {"an empty alternative takes its companion", {"a", "", "", "d"}, {"a", "", "d", ""}},
      {"nothing at all", {"", "", "", ""}, {"", "", "", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(CloseUpSearchTerms(c.given), c.expected) << c.name;
}

class SearchDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
  }
  void TearDown() override { qputenv("QUILLORY_CONFIG_DIR", previousConfig_); }

  TAEHoggetto* keyword(const std::string& name) {
    auto made = std::make_unique<TAEHoggetto>();
    made->SetKind(TOggettiHel::keyword);
    made->SetDocument(&pages.doc);
    made->Clear();
    made->InitDefaults();
    made->SetName(name);
    return TAEHoggetto::RegisterInSet(std::move(made));
  }
  // A page made here starts with its keyword slots empty (-1).
  TAEHoggetto* page(const std::string& text) {
    TAEHoggetto* made = pages.page(text);
    for (int slot = 0; slot < rec::page::KeywordCount; ++slot)
      made->Record().setI32(rec::page::Keywords + 4 * slot, -1);
    return made;
  }
  static void giveKeyword(TAEHoggetto* page, int slot, const TAEHoggetto* word) {
    page->Record().setI32(rec::page::Keywords + 4 * slot, word->Index());
  }

  PagesDocument pages;
  QTemporaryDir config_;
  QByteArray previousConfig_;
};

// Slots 0 to 4: a match, no match, a deleted match, a match, a match with
// the word in capitals.
TEST_F(SearchDocumentTest, FollowingPagesAreSteppedInSlotOrder) {
  pages.page("mela e pera");
  pages.page("niente");
  TAEHoggetto* deleted = pages.page("mela");
  pages.page("la mela");
  pages.page("MELA");
  // Deleted once every page has its slot (a deleted slot takes the next page).
  deleted->SetSubtype(3);
  const SearchTerms mela{"mela", {}, {}, {}};
  struct Case {
    const char* name;
    int shown;
    int options;
    int expected;
  } cases[] = {
      {"no page shown: slot 0 too", -1, 0, 0},
      {"the page shown is never searched", 0, 0, 3},
      {"past a deleted page", 1, 0, 3},
      {"case folded", 3, 0, 4},
      {"matching case: none after", 3, stMatchCase, -1},
      {"after the last slot", 4, 0, -1},
      {"past the end", 9, 0, -1},
  };
  for (const Case& c : cases) {
    std::string found;
    EXPECT_EQ(FindNextMatchingPage(pages.doc, c.shown, mela, c.options, found), c.expected) << c.name;
    EXPECT_EQ(found.empty(), c.expected < 0) << c.name;
  }
  // The pairs: "pera" with "mela", or the alternative.
  std::string found;
  EXPECT_EQ(FindNextMatchingPage(pages.doc, -1, {"pera", "mela", {}, {}}, 0, found), 0);
  EXPECT_EQ(FindNextMatchingPage(pages.doc, 0, {"pera", {}, "niente", {}}, 0, found), 1);
  EXPECT_EQ(found, "niente");
}

TEST_F(SearchDocumentTest, AKeywordInAnyOfTheTwentySlotsCounts) {
  TAEHoggetto* shown = page("x");
  TAEHoggetto* word = keyword("alfa");
  EXPECT_FALSE(PageHasKeyword(*shown, word->Index()));
  giveKeyword(shown, 19, word);
  EXPECT_TRUE(PageHasKeyword(*shown, word->Index()));
  EXPECT_FALSE(PageHasKeyword(*shown, word->Index() + 1));
}

// A text of one paragraph with a caret; find continues after the selection.
struct FakePage {
  std::string text;
  std::size_t selStart = 0, selEnd = 0;
  std::string pattern, replacement;
  std::optional<FoundPlace> find() {
    const std::size_t at = text.find(pattern, selEnd);
    if (at == std::string::npos) return std::nullopt;
    selStart = at;
    selEnd = at + pattern.size();
    return FoundPlace{this, 0, static_cast<int>(at)};
  }
  void replace() {
    text.replace(selStart, selEnd - selStart, replacement);
    selStart = selEnd = selStart + replacement.size();
  }
};

TEST(SearchRules, ReplacingAWordByATextHoldingItEnds) {
  FakePage page{"a ba a", 0, 0, "a", "aa"};
  ReplaceLoopSteps steps;
  steps.FindNext = [&page] { return page.find(); };
  steps.Replace = [&page] { page.replace(); };
  const ReplaceLoopResult result = RunReplaceLoop(steps);
  EXPECT_EQ(result.End, ReplaceEnd::NothingMore);
  EXPECT_EQ(result.Replaced, 3);
  EXPECT_EQ(page.text, "aa baa aa");
}

TEST(SearchRules, RemovingOccurrencesThatFollowEachOtherRemovesThemAll) {
  FakePage page{"--a---", 0, 0, "-", ""};
  ReplaceLoopSteps steps;
  steps.FindNext = [&page] { return page.find(); };
  steps.Replace = [&page] { page.replace(); };
  steps.RemovesText = true;
  EXPECT_EQ(RunReplaceLoop(steps).Replaced, 5);
  EXPECT_EQ(page.text, "a");
  // Answered No, an occurrence stays and the search goes on after it.
  FakePage kept{"---", 0, 0, "-", ""};
  std::vector<ReplaceAnswer> answers{ReplaceAnswer::Yes, ReplaceAnswer::No, ReplaceAnswer::Yes};
  std::size_t asked = 0;
  steps.FindNext = [&kept] { return kept.find(); };
  steps.Replace = [&kept] { kept.replace(); };
  steps.Ask = [&] { return answers[asked++]; };
  EXPECT_EQ(RunReplaceLoop(steps).Replaced, 2);
  EXPECT_EQ(kept.text, "-");
}

TEST(SearchRules, AnsweringNoSkipsAndCancelStops) {
  FakePage page{"a a a", 0, 0, "a", "b"};
  std::vector<ReplaceAnswer> answers{ReplaceAnswer::No, ReplaceAnswer::Yes, ReplaceAnswer::Cancel};
  std::size_t asked = 0;
  ReplaceLoopSteps steps;
  steps.FindNext = [&page] { return page.find(); };
  steps.Ask = [&] { return answers[asked++]; };
  steps.Replace = [&page] { page.replace(); };
  const ReplaceLoopResult result = RunReplaceLoop(steps);
  EXPECT_EQ(result.End, ReplaceEnd::Cancelled);
  EXPECT_EQ(result.Replaced, 1);
  EXPECT_EQ(page.text, "a b a");
}

TEST(SearchRules, ASearchThatDoesNotMoveOnEndsTheLoop) {
  int replaced = 0;
  ReplaceLoopSteps steps;
  // Always the same place, as a search that restarts from the top would.
  steps.FindNext = [] { return std::optional<FoundPlace>(FoundPlace{nullptr, 2, 5}); };
  steps.Replace = [&replaced] { ++replaced; };
  EXPECT_EQ(RunReplaceLoop(steps).Replaced, 1);
  EXPECT_EQ(replaced, 1);
}

TEST(SearchRules, SnippetSearchGoesThroughTheItemsAndAlwaysEnds) {
  struct Host {
    int shown = -1;
    int items = 3;
    int holding = -1;  // the item that holds the text
    int requests = 0;
    bool stuck = false;   // never moves on
    bool throws = false;  // every request fails
  };
  auto run = [](Host& host) {
    SnippetSearchSteps steps;
    steps.ShowsItem = [&host] { return host.shown >= 0; };
    steps.FindInItem = [&host] { return host.shown == host.holding; };
    steps.NextItem = [&host] {
      ++host.requests;
      if (host.throws) throw std::runtime_error("host");
      if (host.stuck) return false;
      if (host.shown + 1 >= host.items) return true;
      ++host.shown;
      return false;
    };
    steps.ItemId = [&host]() -> std::optional<std::int64_t> {
      if (host.shown < 0) return std::nullopt;
      return host.shown;
    };
    return RunSnippetSearch(steps);
  };
  Host found;
  found.holding = 2;
  EXPECT_TRUE(run(found));
  EXPECT_EQ(found.shown, 2);
  Host none;
  EXPECT_FALSE(run(none));
  EXPECT_EQ(none.shown, 2);
  Host stuck;
  stuck.shown = 0;
  stuck.stuck = true;
  EXPECT_FALSE(run(stuck));
  EXPECT_LE(stuck.requests, 2);
  Host failing;
  failing.shown = 0;
  failing.throws = true;
  EXPECT_FALSE(run(failing));
  EXPECT_LE(failing.requests, 3);
}

// --- the window in document mode ----------------------------------------------------------------

class SearchWindowTest : public SearchDocumentTest {
 protected:
  void SetUp() override {
    SearchDocumentTest::SetUp();
    page("copertina");
    page("una mela, due mele");
    page("niente");
    page("mela");
    editor = shownFrameSet(pages.doc, clock);
    editor->SetSaveOnExit(true);
    editor->SetMainPageNumber(0);
  }
  std::unique_ptr<TFcerca> window() {
    SearchWindowHost host;
    host.Document = &pages.doc;
    host.MainEditor = editor.get();
    host.ShowStatus = [this](const QString& text) { status = text; };
    host.HoldSaveReminder = [this](bool hold) { reminderHeld += hold ? 1 : -1; };
    // As the main window: the page shown is stored when it was edited.
    host.RefreshPage = [this] {
      if (editor->Modified) editor->ShowPageAgain();
    };
    auto made = std::make_unique<TFcerca>(std::move(host));
    made->FormShow();
    return made;
  }
  // The stored text of the page, its paragraph breaks left out.
  std::string pageText(int index) {
    const int shown = editor->MainPageNumber();
    editor->SetMainPageNumber(-1);
    std::string text;
    aeh::ObjectAt(pages.doc, PageKind, index)->PlainText(2, text);
    editor->SetMainPageNumber(shown);
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
  }

  // Chooses the page of the given number in the word search's page list.
  static void choosePage(TFcerca& w, int index) {
    QTreeWidgetItem* listed = nullptr;
    for (int i = 0; i < w.AEHListViewPagPar->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = w.AEHListViewPagPar->topLevelItem(i);
      if (w.AEHListViewPagPar->ObjectOfItem(item)->Index() == index) listed = item;
    }
    ASSERT_NE(listed, nullptr);
    w.AEHListViewPagPar->setCurrentItem(listed);
  }
  // The text selected in the editor's box, within one paragraph.
  void expectSelected(const std::string& expected) {
    TAEHbox* box = editor->CurrentBox();
    ASSERT_NE(box, nullptr);
    const TextPosition from = box->GetSelStart(), to = box->GetSelEnd();
    ASSERT_EQ(from.paragraph, to.paragraph);
    EXPECT_EQ(box->Paragraphs[static_cast<std::size_t>(from.paragraph)]->Text.substr(
                  static_cast<std::size_t>(from.character), static_cast<std::size_t>(to.character - from.character)),
              expected);
  }

  FakeClock clock;
  std::unique_ptr<TInsiemeCornici> editor;
  QString status;
  int reminderHeld = 0;
};

TEST_F(SearchWindowTest, FindInThePageThenStartsAgainFromTheTop) {
  editor->SetMainPageNumber(1);
  auto w = window();
  w->Edit2->setEditText(QStringLiteral("MEL"));
  EXPECT_TRUE(w->BCNellaPaginaClick());
  EXPECT_EQ(w->BCNellaPagina->text(), QStringLiteral("&Continua nella pagina  F3"));
  EXPECT_TRUE(w->FormKeyDown(Qt::Key_F3));
  EXPECT_EQ(w->BCNellaPagina->text(), QStringLiteral("&Continua nella pagina  F3"));
  EXPECT_FALSE(w->BCNellaPaginaClick());
  EXPECT_EQ(w->BCNellaPagina->text(), QStringLiteral("Ricerca nella pagina terminata"));
  EXPECT_EQ(status, QStringLiteral("Ricerca nella pagina terminata"));
  EXPECT_TRUE(w->BCNellaPagina->isEnabled());
  // The next search starts again from the top of the page.
  EXPECT_TRUE(w->BCNellaPaginaClick());
  EXPECT_EQ(reminderHeld, 0);
  EXPECT_EQ(w->Edit2->count(), 1);

  // Matching case, the capitals are not there; whole words, "mel" is no word.
  w->CBcaps1->setChecked(false);
  EXPECT_FALSE(w->CBcaps->isChecked());
  EXPECT_FALSE(w->BCNellaPaginaClick());
  w->CBcaps->setChecked(true);
  EXPECT_TRUE(w->CBcaps1->isChecked());
  w->CBcomp->setChecked(true);
  w->ResetPageSearch();
  EXPECT_FALSE(w->BCNellaPaginaClick());
}

TEST_F(SearchWindowTest, F4StepsThroughTheFollowingPagesAndWrapsToSlotZero) {
  auto w = window();
  w->Edit2->setEditText(QStringLiteral("mela"));
  EXPECT_TRUE(w->FormKeyDown(Qt::Key_F4));
  EXPECT_EQ(editor->MainPageNumber(), 1);
  EXPECT_TRUE(w->BContinuaNellIpertestoClick());
  EXPECT_EQ(editor->MainPageNumber(), 3);
  // No later page: slot 0 is shown and the search reports its end.
  EXPECT_FALSE(w->BContinuaNellIpertestoClick());
  EXPECT_EQ(editor->MainPageNumber(), 0);
  EXPECT_EQ(status, QStringLiteral("Ricerca nell'ipertesto terminata"));
  // Again: slot 1 comes first.
  EXPECT_TRUE(w->BContinuaNellIpertestoClick());
  EXPECT_EQ(editor->MainPageNumber(), 1);
  // The alternative alone lists its pages.
  w->BcancelClick();
  w->Edit5->setEditText(QStringLiteral("niente"));
  EXPECT_EQ(w->Edit2->currentText(), QStringLiteral("niente"));
  EXPECT_TRUE(w->Edit5->currentText().isEmpty());
  w->SpeedButton1Click();
  ASSERT_EQ(w->AEHListViewPagPar->topLevelItemCount(), 1);
  EXPECT_EQ(w->AEHListViewPagPar->ObjectOfItem(w->AEHListViewPagPar->topLevelItem(0))->Index(), 2);
}

// F4 and the replacement through the hypertext find a word just typed into
// the page of another frame, whose edits are not stored yet.
TEST_F(SearchWindowTest, AWordTypedInAnotherFrameIsFoundAndReplaced) {
  for (const bool replacing : {false, true}) {
    SCOPED_TRACE(replacing ? "replace" : "F4");
    const QString word = replacing ? QStringLiteral("giraffa") : QStringLiteral("zebra");
    editor = shownFrameSet(pages.doc, clock);
    editor->SetSaveOnExit(true);
    editor->SetMainPageNumber(0);
    TAEHFrame* root = editor->SingleFrame.data();
    ASSERT_NE(root, nullptr);
    root->SplitFrame(0, 70);
    root->SubFrames[0]->ShowPage(aeh::ObjectAt(pages.doc, PageKind, 2));
    deliverPosted();
    TAEHbox* typedIn = nullptr;
    for (TAEHpage* view : editor->PageViews()) {
      if (view->Box && view->Box->PageInstance() && view->Box->PageInstance()->Index() == 2)
        typedIn = view->Box.data();
    }
    ASSERT_NE(typedIn, nullptr);
    editor->SetActiveControl(typedIn);
    typedIn->SetSelection(typedIn->TextEndPos(), typedIn->TextEndPos());
    PastePlainText(typedIn->SelAttributes(), QStringLiteral(" ") + word);
    editor->SetActiveControl(editor->MainPageBox());
    ASSERT_EQ(editor->MainPageNumber(), 0);
    auto w = window();
    if (replacing) {
      w->CBconfT->setChecked(false);
      w->RGparti->SetItemIndex(1);
      w->EsostSrc->setEditText(word);
      w->EsostDest->setEditText(QStringLiteral("gazzella"));
      w->BSostTutteIpertestoClick();
      EXPECT_EQ(pageText(2), "niente zebra gazzella");
    } else {
      w->Edit2->setEditText(word);
      EXPECT_TRUE(w->BContinuaNellIpertestoClick());
      EXPECT_EQ(editor->MainPageNumber(), 2);
      EXPECT_EQ(pageText(2), "niente zebra");
    }
  }
}

// The page shown counts in the list with what was typed in it and not yet
// stored: a word just written is found there, a word just replaced is not.
TEST_F(SearchWindowTest, TheListOfMatchingPagesReadsThePageShownAsEdited) {
  editor->SetMainPageNumber(1);
  auto w = window();
  w->CBconferma->setChecked(false);
  w->EsostSrc->setEditText(QStringLiteral("mela"));
  w->EsostDest->setEditText(QStringLiteral("pera"));
  w->BsostClick();
  w->Edit2->setEditText(QStringLiteral("pera"));
  w->SpeedButton1Click();
  ASSERT_EQ(w->AEHListViewPagPar->topLevelItemCount(), 1);
  EXPECT_EQ(w->AEHListViewPagPar->ObjectOfItem(w->AEHListViewPagPar->topLevelItem(0))->Index(), 1);
  w->BcancelClick();
  w->Edit2->setEditText(QStringLiteral("una mela"));
  w->SpeedButton1Click();
  EXPECT_EQ(w->AEHListViewPagPar->topLevelItemCount(), 0);
  EXPECT_EQ(editor->MainPageNumber(), 1);
}

// A page listed for the alternative shows it selected when it is chosen:
// the word's search, which finds nothing there, leaves the caret in the last
// paragraph, and the alternative before it was never found.
TEST_F(SearchWindowTest, AChosenPageSelectsTheAlternativeWhenTheWordIsNotThere) {
  page("pera matura<Z S0 >in fondo");
  auto w = window();
  w->Edit2->setEditText(QStringLiteral("mela"));
  w->Edit5->setEditText(QStringLiteral("pera"));
  w->SpeedButton1Click();
  ASSERT_NO_FATAL_FAILURE(choosePage(*w, 4));
  EXPECT_EQ(editor->MainPageNumber(), 4);
  expectSelected("pera");
}

// The page shown, chosen in the list while its selection stands past the
// word's last occurrence, shows the word selected all the same.
TEST_F(SearchWindowTest, ChoosingThePageShownSelectsTheWordBeforeTheSelection) {
  editor->SetMainPageNumber(1);
  auto w = window();
  w->Edit2->setEditText(QStringLiteral("mele"));
  ASSERT_TRUE(w->BCNellaPaginaClick());
  w->Edit2->setEditText(QStringLiteral("mela"));
  w->SpeedButton1Click();
  ASSERT_NO_FATAL_FAILURE(choosePage(*w, 1));
  EXPECT_EQ(editor->MainPageNumber(), 1);
  expectSelected("mela");
}

TEST_F(SearchWindowTest, ReplaceAllEndsAndTheHypertextReplacementVisitsEveryPage) {
  editor->SetMainPageNumber(1);
  auto w = window();
  w->CBconfT->setChecked(false);
  w->EsostSrc->setEditText(QStringLiteral("mel"));
  w->EsostDest->setEditText(QStringLiteral("mmel"));
  w->BsostTutteClick();
  EXPECT_EQ(status, QStringLiteral("Sostituzione nella pagina terminata"));
  EXPECT_EQ(pageText(1), "una mmela, due mmele");

  editor->SetMainPageNumber(2);
  w->RGparti->SetItemIndex(0);
  w->PageControl1->setCurrentWidget(w->TSsost);
  EXPECT_TRUE(w->FormKeyDown(Qt::Key_F4));
  EXPECT_EQ(status, QStringLiteral("Sostituzione nell'ipertesto terminata"));
  EXPECT_EQ(pageText(1), "una mmmela, due mmmele");
  EXPECT_EQ(pageText(3), "mmela");
  EXPECT_EQ(pageText(0), "copertina");
}

// However many places a replacement through the page changed, one undo
// gives the page back as it was (undone place by place, the oldest fell off
// the end of the undo list).
TEST_F(SearchWindowTest, ReplaceAllInThePageIsOneUndoStep) {
  std::string many;
  for (int i = 0; i < 30; ++i) many += "mela,";
  page(many);
  editor->SetMainPageNumber(4);
  auto w = window();
  w->CBconfT->setChecked(false);
  w->EsostSrc->setEditText(QStringLiteral("mela"));
  w->EsostDest->setEditText(QStringLiteral("pera"));
  TAEHundoList& undo = aeh::UndoList(pages.doc);
  const int before = undo.UndoCount();
  w->BsostTutteClick();
  EXPECT_EQ(undo.UndoCount(), before + 1);
  undo.UndoLast();
  EXPECT_EQ(pageText(4), many);
}

// An empty replacement removes each occurrence; the next one may then start
// where the removed one did, and is removed too.
TEST_F(SearchWindowTest, ReplacingByNothingRemovesOccurrencesThatFollowEachOther) {
  page("a--b---c-");
  editor->SetMainPageNumber(4);
  auto w = window();
  w->CBconfT->setChecked(false);
  w->EsostSrc->setEditText(QStringLiteral("-"));
  w->EsostDest->setEditText(QString());
  w->BsostTutteClick();
  EXPECT_EQ(pageText(4), "abc");
  EXPECT_EQ(status, QStringLiteral("Sostituzione nella pagina terminata"));
  // Through the hypertext as well.
  page("x--y");
  w->EsostSrc->setEditText(QStringLiteral("--"));
  w->BSostTutteIpertestoClick();
  EXPECT_EQ(pageText(5), "xy");
}

// A character the document's code page (1252) lacks: typed as the
// replacement, it goes in as "?" and the author is told, once; searched for,
// it is in no page, not even in one that holds a question mark.
TEST_F(SearchWindowTest, TextsTheCodePageCannotHoldAreToldWhenReplacingAndFoundNowhere) {
  testing_support::MessageScript script;
  page("perche?");
  editor->SetMainPageNumber(1);
  auto w = window();
  w->CBconfT->setChecked(false);
  w->EsostSrc->setEditText(QStringLiteral("mel"));
  w->EsostDest->setEditText(QStringLiteral("Łód"));
  w->BsostTutteClick();
  EXPECT_EQ(pageText(1), "una ?\xF3" "da, due ?\xF3" "de");  // 0xF3: "ó" in 1252
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.contains(QStringLiteral("sostituiti"))) << script.boxes()[0].text.toStdString();

  editor->SetMainPageNumber(0);
  w->Edit2->setEditText(QStringLiteral("ł"));
  EXPECT_FALSE(w->BContinuaNellIpertestoClick());
  EXPECT_EQ(status, QStringLiteral("Ricerca nell'ipertesto terminata"));
  w->SpeedButton1Click();
  EXPECT_EQ(w->AEHListViewPagPar->topLevelItemCount(), 0);
  // The alternative still finds its pages.
  w->Edit5->setEditText(QStringLiteral("niente"));
  EXPECT_TRUE(w->BContinuaNellIpertestoClick());
  EXPECT_EQ(editor->MainPageNumber(), 2);
  w->SpeedButton1Click();
  EXPECT_EQ(w->AEHListViewPagPar->topLevelItemCount(), 1);
}

// Every search keeps the texts it used in its boxes' lists, so that the
// author finds them there again for the next page ("Sostituisci tutte nella
// pagina", "Cerca" and the list of the matching pages kept none).
TEST_F(SearchWindowTest, EverySearchKeepsItsTextsInTheLists) {
  editor->SetMainPageNumber(1);
  auto w = window();
  w->CBconferma->setChecked(false);
  w->CBconfT->setChecked(false);
  const struct {
    const char* name;
    void (TFcerca::*command)();
    bool keepsReplacement;
  } commands[] = {
      {"Cerca", &TFcerca::Bcerca2Click, false},
      {"Cerca/Sostituisci", &TFcerca::BsostClick, true},
      {"Sostituisci tutte nella pagina", &TFcerca::BsostTutteClick, true},
      {"Tutte nell'ipertesto", &TFcerca::BSostTutteIpertestoClick, true},
  };
  int round = 0;
  for (const auto& c : commands) {
    SCOPED_TRACE(c.name);
    const QString searched = QStringLiteral("mel%1").arg(round), replacement = QStringLiteral("pera%1").arg(round);
    ++round;
    w->EsostSrc->setEditText(searched);
    w->EsostDest->setEditText(replacement);
    (w.get()->*c.command)();
    EXPECT_GE(w->EsostSrc->findText(searched), 0);
    EXPECT_EQ(w->EsostDest->findText(replacement) >= 0, c.keepsReplacement);
  }
  // The list of the pages that answer the word tab's boxes too.
  w->Edit2->setEditText(QStringLiteral("mela"));
  w->Edit3->setEditText(QStringLiteral("due"));
  w->Edit5->setEditText(QStringLiteral("niente"));
  w->SpeedButton1Click();
  EXPECT_EQ(w->AEHListViewPagPar->topLevelItemCount(), 2);
  EXPECT_GE(w->Edit2->findText(QStringLiteral("mela")), 0);
  EXPECT_GE(w->Edit3->findText(QStringLiteral("due")), 0);
  EXPECT_GE(w->Edit5->findText(QStringLiteral("niente")), 0);
  EXPECT_EQ(w->Edit6->count(), 0);
}

// Enter where the author types: a box of the window has the focus and gets
// the key, as the keyboard gives it.
TEST_F(SearchWindowTest, EnterInTheBoxesFindsAndReplaces) {
  editor->SetMainPageNumber(1);
  auto w = window();
  w->show();
  w->CBconferma->setChecked(false);
  w->Edit2->setEditText(QStringLiteral("due"));
  QTest::keyClick(w->Edit2, Qt::Key_Return);
  EXPECT_EQ(w->BCNellaPagina->text(), QStringLiteral("&Continua nella pagina  F3"));

  w->PageControl1->setCurrentWidget(w->TSsost);
  w->EsostSrc->setEditText(QStringLiteral("mele"));
  QTest::keyClick(w->EsostSrc, Qt::Key_Return);
  EXPECT_EQ(w->focusWidget(), w->EsostDest);
  w->EsostDest->setEditText(QStringLiteral("pere"));
  QTest::keyClick(w->EsostDest, Qt::Key_Enter);
  EXPECT_EQ(pageText(1), "una mela, due pere");
}

// Tab leads on to the next control of the sheet: from the word to its
// companion "e:" (it stopped on the "<" beside the word, where the letters
// typed went nowhere and a blank emptied the four boxes), and from the
// keyword box to the keywords and their pages (it went to the sheet's tab
// first).
TEST_F(SearchWindowTest, TabLeadsToTheNextControlOfTheSheet) {
  keyword("alfa");
  auto w = window();
  w->show();
  w->activateWindow();
  w->PageControl1->setCurrentWidget(w->TSparola);
  w->Edit2->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(w->Edit2->hasFocus());
  w->Edit2->setEditText(QStringLiteral("mela"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("due mele"));
  EXPECT_EQ(w->Edit2->currentText(), QStringLiteral("mela"));
  EXPECT_EQ(w->Edit3->currentText(), QStringLiteral("due mele"));

  w->PageControl1->setCurrentWidget(w->TSkey);
  w->Edit1->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(w->Edit1->hasFocus());
  QTest::keyClick(w->Edit1, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), w->AEHListViewKW);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), w->AEHListViewPag);
}

// F3 and F4 typed in a box reach the window's commands: a box alone would
// take F4 to open its drop-down list.
TEST_F(SearchWindowTest, F3AndF4InTheBoxesSearch) {
  auto w = window();
  w->show();
  w->Edit2->setEditText(QStringLiteral("mela"));
  for (QWidget* target : std::initializer_list<QWidget*>{w->Edit2, w->Edit2->lineEdit(), w->Edit5}) {
    editor->SetMainPageNumber(0);
    QTest::keyClick(target, Qt::Key_F4);
    EXPECT_EQ(editor->MainPageNumber(), 1) << target->objectName().toStdString();
    EXPECT_FALSE(w->Edit2->view()->isVisible());
  }
  w->Edit2->setEditText(QStringLiteral("due"));
  QTest::keyClick(w->Edit2, Qt::Key_F3);
  EXPECT_EQ(w->BCNellaPagina->text(), QStringLiteral("&Continua nella pagina  F3"));

  w->PageControl1->setCurrentWidget(w->TSsost);
  w->CBconfT->setChecked(false);
  w->RGparti->SetItemIndex(0);
  w->EsostSrc->setEditText(QStringLiteral("niente"));
  w->EsostDest->setEditText(QStringLiteral("tutto"));
  QTest::keyClick(w->EsostDest, Qt::Key_F4);
  EXPECT_EQ(pageText(2), "tutto");
  EXPECT_EQ(status, QStringLiteral("Sostituzione nell'ipertesto terminata"));
}

TEST_F(SearchWindowTest, CancelInTheHypertextReplacementStopsAtOnce) {
  auto w = window();
  w->EsostSrc->setEditText(QStringLiteral("mela"));
  w->EsostDest->setEditText(QStringLiteral("pera"));
  w->RGparti->SetItemIndex(0);
  testing_support::MessageScript script;
  script.answer(6);  // Yes
  script.answer(2);  // Cancel
  w->BSostTutteIpertestoClick();
  ASSERT_EQ(script.boxes().size(), 2u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Sostituisco mela? (-> pera) ?"));
  EXPECT_EQ(pageText(1), "una pera, due mele");
  EXPECT_EQ(pageText(3), "mela");
}

TEST_F(SearchWindowTest, AReadOnlyEditorOffersNoReplacing) {
  auto w = window();
  const int replaceTab = w->PageControl1->indexOf(w->TSsost);
  w->PageControl1->setCurrentWidget(w->TSsost);
  editor->SetReadOnly(true);
  w->ResetPageSearch();
  EXPECT_FALSE(w->PageControl1->isTabVisible(replaceTab));
  EXPECT_EQ(w->PageControl1->currentWidget(), w->TSparola);
  w->EsostSrc->setEditText(QStringLiteral("copertina"));
  w->EsostDest->setEditText(QStringLiteral("x"));
  w->CBconfT->setChecked(false);
  w->BsostTutteClick();
  w->BsostClick();
  EXPECT_EQ(pageText(0), "copertina");
  editor->SetReadOnly(false);
  w->FormActivate();
  EXPECT_TRUE(w->PageControl1->isTabVisible(replaceTab));
}

// Ctrl+Tab goes round the sheets shown: after "Sostituisci" it opened the
// hidden "Dove" sheets, and from "Parola" the replacing sheet a read-only
// editor does not offer.
TEST_F(SearchWindowTest, CtrlTabGoesRoundTheSheetsShownOnly) {
  for (const bool readOnly : {false, true}) {
    editor->SetReadOnly(readOnly);
    auto w = window();
    w->ResetPageSearch();
    w->PageControl1->setCurrentWidget(readOnly ? w->TSparola : w->TSsost);
    QTest::keyClick(w->PageControl1, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w->PageControl1->currentWidget(), w->TSkey) << readOnly;
    QTest::keyClick(w->PageControl1, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w->PageControl1->currentWidget(), readOnly ? w->TSparola : w->TSsost) << readOnly;
  }
  editor->SetReadOnly(false);
}

TEST_F(SearchWindowTest, KeywordTabListsThePagesOfTheKeywordTyped) {
  TAEHoggetto* beta = keyword("Beta");
  TAEHoggetto* alfa = keyword("alfa");
  giveKeyword(aeh::ObjectAt(pages.doc, PageKind, 3), 19, alfa);
  giveKeyword(aeh::ObjectAt(pages.doc, PageKind, 2), 0, beta);
  auto w = window();
  w->Edit1->setText(QStringLiteral("AL"));
  w->Edit1KeyPress();
  EXPECT_EQ(w->AEHListViewKW->SelectedObject(), alfa);
  EXPECT_EQ(w->Label3->text(), QStringLiteral("Pagine che contengono \"alfa\""));
  ASSERT_EQ(w->AEHListViewPag->topLevelItemCount(), 1);
  EXPECT_EQ(w->AEHListViewPag->ObjectOfItem(w->AEHListViewPag->topLevelItem(0))->Index(), 3);
  // Two letters no keyword begins with: no selection, the pages stay.
  w->Edit1->setText(QStringLiteral("zz"));
  w->Edit1KeyPress();
  EXPECT_EQ(w->AEHListViewKW->SelectedObject(), nullptr);
  EXPECT_EQ(w->AEHListViewPag->topLevelItemCount(), 1);
  w->AEHListViewPag->setCurrentItem(w->AEHListViewPag->topLevelItem(0));
  w->AEHListViewPagClick();
  EXPECT_EQ(editor->MainPageNumber(), 3);
  w->ResetKeywordLists();
  EXPECT_EQ(w->SelectedKeyword(), -1);
  EXPECT_EQ(w->AEHListViewPag->topLevelItemCount(), 0);
}

// The page shown counts with the keywords given to it or taken from it in
// the keywords window and not yet stored: its instance holds them until the
// page is left.
TEST_F(SearchWindowTest, KeywordTabReadsThePageShownAsEdited) {
  TAEHoggetto* alfa = keyword("alfa");
  giveKeyword(aeh::ObjectAt(pages.doc, PageKind, 1), 0, alfa);
  giveKeyword(aeh::ObjectAt(pages.doc, PageKind, 3), 5, alfa);
  const auto shownInstance = [this]() -> TAEHoggetto* {
    for (TAEHpage* view : editor->PageViews())
      if (view && view->Box) return view->Box->PageInstance();
    return nullptr;
  };
  const auto listed = [](TFcerca& w) {
    std::vector<int> indexes;
    for (int row = 0; row < w.AEHListViewPag->topLevelItemCount(); ++row)
      indexes.push_back(w.AEHListViewPag->ObjectOfItem(w.AEHListViewPag->topLevelItem(row))->Index());
    std::sort(indexes.begin(), indexes.end());
    return indexes;
  };
  editor->SetMainPageNumber(2);
  TAEHoggetto* instance = shownInstance();
  ASSERT_NE(instance, nullptr);
  ASSERT_EQ(addPageKeyword(*instance, alfa->Index()), KeywordAdd::Added);
  editor->Modified = true;
  auto w = window();
  w->Edit1->setText(QStringLiteral("al"));
  w->Edit1KeyPress();
  EXPECT_EQ(listed(*w), (std::vector<int>{1, 2, 3}));
  // Taken from the page shown now: the page left keeps it, stored.
  editor->SetMainPageNumber(3);
  instance = shownInstance();
  ASSERT_NE(instance, nullptr);
  ASSERT_EQ(removePageKeyword(*instance, alfa->Index()), 1);
  editor->Modified = true;
  w->AEHListViewKWClick();
  EXPECT_EQ(listed(*w), (std::vector<int>{1, 2}));
  EXPECT_EQ(editor->MainPageNumber(), 3);
}

// A page shown in two frames counts with the keyword given to it in the
// frame the author edited, not as the other frame shows it unedited.
TEST_F(SearchWindowTest, KeywordTabReadsThePageShownTwiceAsTheEditedFrameHoldsIt) {
  TAEHoggetto* alfa = keyword("alfa");
  editor->SetMainPageNumber(2);
  TAEHFrame* root = editor->SingleFrame.data();
  root->SplitFrame(1, 180);
  root->SubFrames[0]->ShowPage(aeh::ObjectAt(pages.doc, PageKind, 2));
  // The page's own frame, after the one the page was put in.
  TAEHpage* edited = root->SubFrames[1]->Page;
  ASSERT_NE(edited->Box, nullptr);
  ASSERT_EQ(addPageKeyword(*edited->Box->PageInstance(), alfa->Index()), KeywordAdd::Added);
  editor->Modified = true;
  auto w = window();
  w->Edit1->setText(QStringLiteral("al"));
  w->Edit1KeyPress();
  ASSERT_EQ(w->AEHListViewPag->topLevelItemCount(), 1);
  EXPECT_EQ(w->AEHListViewPag->ObjectOfItem(w->AEHListViewPag->topLevelItem(0))->Index(), 2);
}

// The list shows the keywords by name whatever order they were made in, and
// Enter takes the first name (in that order) that begins with the text.
TEST_F(SearchWindowTest, KeywordsAreListedByNameAndTheFirstByNameIsChosen) {
  keyword("Cane");
  keyword("zucca");
  TAEHoggetto* caffe = keyword("Caffe");
  keyword("abete");
  auto w = window();
  QStringList shown;
  for (int row = 0; row < w->AEHListViewKW->topLevelItemCount(); ++row)
    shown << w->AEHListViewKW->topLevelItem(row)->text(TAEHListView::ColTitle);
  EXPECT_EQ(shown, (QStringList{QStringLiteral("abete"), QStringLiteral("Caffe"), QStringLiteral("Cane"),
                                QStringLiteral("zucca")}));
  w->Edit1->setText(QStringLiteral("ca"));
  w->Edit1KeyPress();
  EXPECT_EQ(w->AEHListViewKW->SelectedObject(), caffe);
  // A publication loaded again lists its keywords by name as well, and no
  // page of the one before is left in the list of the words.
  w->Edit2->setEditText(QStringLiteral("mela"));
  w->SpeedButton1Click();
  ASSERT_EQ(w->AEHListViewPagPar->topLevelItemCount(), 2);
  w->ResetKeywordLists();
  EXPECT_EQ(w->AEHListViewKW->topLevelItem(0)->text(TAEHListView::ColTitle), QStringLiteral("abete"));
  EXPECT_EQ(w->AEHListViewPagPar->topLevelItemCount(), 0);
}

// The search commands with the window already open, behind another
// window: it takes the keyboard (the letters typed went into the page), on
// the tab asked for, and lists the keywords made since it showed.
TEST_F(SearchWindowTest, OpeningTheOpenWindowAgainTakesTheKeyboardAndListsNewKeywords) {
  auto w = window();
  w->ShowOnTab(w->TSparola);
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return other.isActiveWindow(); }, 10000));
  TAEHoggetto* made = keyword("Citt\xE0");
  w->ShowOnTab(w->TSkey);
  EXPECT_TRUE(QTest::qWaitFor([&] { return w->isActiveWindow(); }, 10000));
  EXPECT_EQ(QApplication::focusWidget(), w->Edit1);
  ASSERT_EQ(w->AEHListViewKW->topLevelItemCount(), 1);
  EXPECT_EQ(w->AEHListViewKW->ObjectOfItem(w->AEHListViewKW->topLevelItem(0)), made);
  w->Edit1->setText(QStringLiteral("CI"));
  w->Edit1KeyPress();
  EXPECT_EQ(w->AEHListViewKW->SelectedObject(), made);
  w->hide();
}

// The window left open while the author makes a keyword in the keywords
// window: coming back to it lists the new keyword, Enter finds it, and the
// keyword chosen before stays chosen with its pages.
TEST_F(SearchWindowTest, ComingBackToTheOpenWindowListsTheKeywordsMadeMeanwhile) {
  TAEHoggetto* alfa = keyword("alfa");
  giveKeyword(aeh::ObjectAt(pages.doc, PageKind, 3), 0, alfa);
  auto w = window();
  w->Edit1->setText(QStringLiteral("al"));
  w->Edit1KeyPress();
  ASSERT_EQ(w->AEHListViewPag->topLevelItemCount(), 1);
  TAEHoggetto* made = keyword("Abete");
  w->FormActivate();
  ASSERT_EQ(w->AEHListViewKW->topLevelItemCount(), 2);
  EXPECT_EQ(w->AEHListViewKW->SelectedObject(), alfa);
  EXPECT_EQ(w->AEHListViewPag->topLevelItemCount(), 1);
  w->Edit1->setText(QStringLiteral("ab"));
  w->Edit1KeyPress();
  EXPECT_EQ(w->AEHListViewKW->SelectedObject(), made);
}

TEST_F(SearchWindowTest, WithoutKeywordsTheAuthorIsToldHowToDefineThem) {
  auto w = window();
  testing_support::MessageScript script;
  w->Edit1->setText(QStringLiteral("a"));
  w->Edit1KeyPress();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Nessuna parola chiave definita. Usare \"Ipertesto >Parole chiave\" "
                                                   "per definire parole chiave."));
}

TEST_F(SearchWindowTest, OptionsAreKeptPerMode) {
  {
    auto w = window();
    w->CBcomp->setChecked(true);
    w->CBcaps->setChecked(false);
    w->CBconferma->setChecked(true);
    w->CBconfT->setChecked(false);
    w->RGparti->SetItemIndex(0);
    w->SaveOptions();
  }
  auto w = window();
  EXPECT_TRUE(w->CBcomp1->isChecked());
  EXPECT_FALSE(w->CBcaps1->isChecked());
  EXPECT_TRUE(w->CBconferma->isChecked());
  EXPECT_FALSE(w->CBconfT->isChecked());
  EXPECT_EQ(w->RGparti->ItemIndex(), 0);
  EXPECT_EQ(w->SearchOptionsByte(), stWholeWord | stMatchCase);
  // Esc keeps what the window shows, as its close button does: showing it
  // again does not bring back the options stored before.
  w->show();
  w->CBcaps1->setChecked(true);
  QTest::keyClick(w.get(), Qt::Key_Escape);
  EXPECT_FALSE(w->isVisible());
  w->show();
  EXPECT_TRUE(w->CBcaps1->isChecked());
  w->close();
  EXPECT_EQ(ReadSubOption(QStringLiteral("finds"), QStringLiteral("ignorecaps")), QStringLiteral("1"));
  // Snippet mode reads its own.
  TWrapperPanel panel;
  TFcerca snippet;
  snippet.WrapperPanel = &panel;
  snippet.FormShow();
  EXPECT_FALSE(snippet.CBcomp->isChecked());
  EXPECT_TRUE(snippet.CBcaps->isChecked());
  EXPECT_FALSE(snippet.PageControl1->isTabVisible(snippet.PageControl1->indexOf(snippet.TSkey)));
  EXPECT_FALSE(snippet.BContinuaNellIpertesto->isVisibleTo(&snippet));
  EXPECT_TRUE(snippet.BAllHtml->isVisibleTo(&snippet));
}

// --- snippet mode: the album's items -----------------------------------------------------------------

TEST_F(SearchDocumentTest, TheAlbumSearchMovesThroughItsSnippets) {
  auto code = [this](const std::string& name, const QString& html) {
    auto made = std::make_unique<TAEHoggetto>();
    made->SetKind(TOggettiHel::shortObj);
    made->SetDocument(&pages.doc);
    made->Clear();
    made->InitDefaults();
    made->SetSubtype(11);
    made->SetName(name);
    TAEHoggetto* object = TAEHoggetto::RegisterInSet(std::move(made));
    TWrapperPanel writer;
    writer.SetHtmlText(html);
    writer.SaveToStream(*object);
    return object;
  };
  pages.page("copertina");
  code("a", QStringLiteral("<b>niente</b>"));
  TAEHoggetto* second = code("b", QStringLiteral("<i>trova</i>"));
  AlbumHost host;
  host.Links.Document = &pages.doc;
  TFalbum album(std::move(host));
  album.SetTab(TFalbum::TabHtml);
  album.AEHListViewImg->SortByColumn(TAEHListView::ColTitle);
  album.AEHListViewImg->setCurrentItem(album.AEHListViewImg->topLevelItem(0));
  album.AEHListViewImgClick();
  album.SearchInSnippet();
  TFcerca* finder = album.SearchWindow();
  ASSERT_NE(finder, nullptr);
  EXPECT_TRUE(finder->SnippetMode());
  finder->Edit2->setEditText(QStringLiteral("trova"));
  EXPECT_TRUE(finder->BContinuaNellIpertestoClick());
  EXPECT_EQ(album.SnippetObject(), second);
  // Nothing further: the last item stops the search.
  EXPECT_FALSE(finder->BContinuaNellIpertestoClick());
  EXPECT_EQ(album.SnippetObject(), second);
  // Replacing through the items.
  finder->CBconfT->setChecked(false);
  finder->EsostSrc->setEditText(QStringLiteral("niente"));
  finder->EsostDest->setEditText(QStringLiteral("tutto"));
  album.AEHListViewImg->clearSelection();
  album.AEHListViewImg->setCurrentItem(album.AEHListViewImg->topLevelItem(0));
  album.AEHListViewImgClick();
  finder->BSostTutteIpertestoClick();
  album.SyncSnippet(false);
  TWrapperPanel reader;
  reader.LoadFromStream(album.AEHListViewImg->ObjectOfItem(album.AEHListViewImg->topLevelItem(0)));
  EXPECT_EQ(reader.GetHtmlText(), QStringLiteral("<b>tutto</b>"));

  // Asked for again while open behind another window, the find window
  // comes to the front with the keyboard.
  album.show();
  finder->show();
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return other.isActiveWindow(); }, 10000));
  album.SearchInSnippet();
  EXPECT_EQ(album.SearchWindow(), finder);
  EXPECT_TRUE(QTest::qWaitFor([&] { return finder->isActiveWindow(); }, 10000));
  finder->hide();
  album.hide();
}

} // namespace
