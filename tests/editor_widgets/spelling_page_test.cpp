// Spelling on a page: the background task that marks misspelled words, the
// spelling menu filled by the checker, and the modal dialog walking a page.

#include "editor/text_attributes.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/spelling/spell_checker.h"
#include "editor/widgets/spelling/spell_thread.h"
#include "editor/widgets/spelling/speller_dialog.h"
#include "editor/widgets/text_box/text_box.h"
#include "frame_set_fixtures.h"
#include "spell_fixtures.h"
#include "test_support.h"
#include "widget_fixtures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <functional>
#include <utility>

namespace {

using namespace framefx;
using namespace spellfx;

class SpellingPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(TQoSpellChecker::UserWordFile());
    dictionaries.write("it_IT", ItalianWords);
    checker.SetLanguage(1040);
    checker.Open();
    ASSERT_TRUE(checker.Active());
  }
  void showPage(const std::string& text) {
    TAEHoggetto* page = pages.page(text);
    frameSet = shownFrameSet(pages.doc, clock);
    frameSet->LinkedSpellChecker = &checker;
    frameSet->AutoSpellCheck = true;
    frameSet->SetMainPageNumber(page->Index());
    deliverPosted();
  }
  TAEHpage* view() const {
    TAEHFrame* root = frameSet ? frameSet->SingleFrame.data() : nullptr;
    return root ? root->Page.data() : nullptr;
  }
  TAEHbox* box() const { return view() ? view()->Box.data() : nullptr; }
  std::string marks(int paragraph) const {
    return box()->Paragraphs[static_cast<std::size_t>(box()->HeaderCount + paragraph)]->SpellMarks();
  }
  // The pending start fires at once; the task then runs step by step.
  TQoSpellThread* startRun(bool recheck) {
    view()->SpellTimer->setInterval(0);
    view()->ScheduleSpelling(recheck);
    for (int i = 0; i < 50 && !view()->SpellThread; ++i) QCoreApplication::processEvents();
    return view()->SpellThread;
  }
  void runToEnd(bool recheck) {
    ASSERT_NE(startRun(recheck), nullptr);
    for (int i = 0; i < 1000 && view()->SpellThread; ++i) view()->SpellThread->Step();
    EXPECT_EQ(view()->SpellThread, nullptr);
    EXPECT_TRUE(view()->SpellThreadDone);
  }

  testing_support::MessageScript script;
  TinyDictionaries dictionaries;
  TQoSpellChecker checker;
  FakeClock clock;
  PagesDocument pages;
  std::unique_ptr<TInsiemeCornici> frameSet;
};

TEST_F(SpellingPageTest, APassMarksTheWrongWordsOfUncheckedParagraphsOnly) {
  showPage("la csaa bella<Z S0 >fatto ftto<Z S0 >bela");
  box()->Paragraphs[static_cast<std::size_t>(box()->HeaderCount + 1)]->SetSpellMarks(std::string(10, ' '));
  runToEnd(false);
  EXPECT_EQ(marks(0), "   !!!!      ");
  EXPECT_EQ(marks(1), std::string(10, ' '));  // checked before: passed over
  EXPECT_EQ(marks(2), "!!!!");
  runToEnd(true);
  EXPECT_EQ(marks(1), "      !!!!");
  // An edit empties the marks of its paragraph and stops the run.
  ASSERT_NE(startRun(true), nullptr);
  box()->SetSelectionShown({box()->HeaderCount, 3}, {box()->HeaderCount, 7});
  box()->GetSelAttributes()->ReplaceSelection("casa");
  EXPECT_EQ(view()->SpellThread, nullptr);
  EXPECT_TRUE(marks(0).empty());
}

TEST_F(SpellingPageTest, NothingRunsWithoutAnOpenCheckerOrWhileOff) {
  showPage("csaa");
  frameSet->AutoSpellCheck = false;
  EXPECT_EQ(startRun(false), nullptr);
  frameSet->AutoSpellCheck = true;
  checker.Close();
  EXPECT_EQ(startRun(false), nullptr);
  // A checker closed under a run ends it at its next step.
  checker.Open();
  TQoSpellThread* run = startRun(false);
  ASSERT_NE(run, nullptr);
  checker.Close();
  run->Step();
  EXPECT_EQ(view()->SpellThread, nullptr);
  EXPECT_TRUE(marks(0).empty());
}

// A checker reading its dictionary in the background holds background
// spelling up without holding the GUI thread: no run starts, and a run under
// way looks again later instead of ending. Once the checker is open the run
// goes on, and SpellShownPages spells what no run checked.
TEST_F(SpellingPageTest, SpellingWaitsForACheckerStillReadingItsDictionary) {
  showPage("la csaa");
  QPointer<TQoSpellThread> run = startRun(false);
  ASSERT_NE(run, nullptr);
  checker.Close();
  HeldSpellReading held;
  ASSERT_TRUE(checker.OpenInBackground({}));
  run->Step();
  EXPECT_TRUE(checker.Opening());  // the step did not wait for the reading
  ASSERT_TRUE(run);
  EXPECT_FALSE(run->Finished());
  EXPECT_TRUE(marks(0).empty());
  held.release();
  ASSERT_TRUE(processEventsUntil([&] { return !checker.Opening(); }));
  for (int i = 0; i < 100 && run && !run->Finished(); ++i) run->Step();
  EXPECT_TRUE(!run || run->Finished());
  EXPECT_EQ(marks(0), "   !!!!");

  // A page shown while the checker opens.
  checker.Close();
  HeldSpellReading heldAgain;
  ASSERT_TRUE(checker.OpenInBackground({}));
  showPage("ftto bella");
  EXPECT_EQ(startRun(false), nullptr);
  EXPECT_TRUE(checker.Opening());
  heldAgain.release();
  ASSERT_TRUE(processEventsUntil([&] { return !checker.Opening(); }));
  view()->SpellTimer->setInterval(0);
  frameSet->SpellShownPages();
  EXPECT_TRUE(processEventsUntil([&] { return !marks(0).empty() && view()->SpellThreadDone; }));
  EXPECT_EQ(marks(0), "!!!!      ");
}

// A long paragraph is checked a piece at a time; an error that needs the
// word before it (a repeat, a sentence begun in lower case, a blank before a
// comma) is found where one piece ends and the next begins as anywhere else.
TEST_F(SpellingPageTest, ErrorsAcrossTheEndOfAPieceOfALongParagraphAreMarked) {
  checker.SetOptions(15 | 1 << spoFindUncappedSentences | 1 << spoFindRepeatWord | 1 << spoFindSpacesBeforePunc);
  std::string filler = "Casa bella fatto ";
  for (int i = 1; i < 30; ++i) filler += "casa bella fatto ";
  ASSERT_EQ(filler.size(), 510u);  // the tail's first word begins before 512, its second after
  struct Case {
    const char* name;
    std::string tail;
    std::string marks;
  };
  const Case cases[] = {
      {"repeated word", "la la fine", "   !!     "},
      {"sentence begun in lower case", "fine. poi", "      !!!"},
      {"blank before a comma", "fine , bella", "   !!!      "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    showPage(filler + c.tail);
    runToEnd(false);
    EXPECT_EQ(marks(0), std::string(filler.size(), ' ') + c.marks);
  }
}

TEST_F(SpellingPageTest, ThePageMayGoWhileARunIsUnderWay) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "la csaa bella ";
  showPage(text + "<Z S0 >ftto");
  QPointer<TQoSpellThread> run = startRun(false);
  ASSERT_NE(run, nullptr);
  run->Step();  // a long paragraph is checked in slices: the run is mid-way
  ASSERT_TRUE(run);
  EXPECT_FALSE(run->Finished());
  // Showing another page, and then the frame set going, end the run safely.
  TAEHoggetto* other = pages.page("bela");
  frameSet->SetMainPageNumber(other->Index());
  deliverPosted();
  EXPECT_TRUE(!run || run->Finished());
  EXPECT_EQ(view()->SpellThread, nullptr);
  run = startRun(false);
  ASSERT_NE(run, nullptr);
  frameSet.reset();
  EXPECT_FALSE(run);  // it went with its page view
}

TEST_F(SpellingPageTest, MarksShowUnderTheWrongWordsOnly) {
  showPage("la csaa bella fatto");
  const QImage before = box()->grab().toImage();
  runToEnd(false);
  const QImage after = box()->grab().toImage();
  fixtures::saveLook(after, QStringLiteral("spelling_marks"));
  const TAEHTextPos from = box()->Resolved({box()->HeaderCount, 3});
  const TAEHTextPos to = box()->Resolved({box()->HeaderCount, 7});
  int redInside = 0, redOutside = 0;
  for (int y = 0; y < after.height(); ++y) {
    for (int x = 0; x < after.width(); ++x) {
      const QColor c(after.pixel(x, y));
      if (c.red() < 200 || c.green() > 80 || c.blue() > 80) continue;
      const bool inside = x >= from.left - 1 && x <= to.left + 1 && y >= from.top && y < from.top + from.height + 4;
      ++(inside ? redInside : redOutside);
      EXPECT_NE(before.pixel(x, y), after.pixel(x, y));
    }
  }
  EXPECT_GT(redInside, 3);
  EXPECT_EQ(redOutside, 0);
}

TEST_F(SpellingPageTest, TheSpellingMenuOffersTheCheckersSuggestions) {
  QMenu spellMenu;
  showPage("la csaa bella");
  frameSet->PopupSpell = &spellMenu;
  runToEnd(false);
  TAEHbox* b = box();
  b->SpellWord = {b->HeaderCount, 3, 6};
  b->BuildSpellMenu(QStringLiteral("csaa"));
  ASSERT_FALSE(spellMenu.actions().isEmpty());
  EXPECT_EQ(spellMenu.actions().front()->text(), QStringLiteral("casa"));
  // "Aggiungi" learns the word and checks the page again.
  for (QAction* action : spellMenu.actions()) {
    if (action->data().toInt() == 1 && !action->isSeparator()) b->SpellMenuAction(action);
  }
  EXPECT_TRUE(checker.VerifyWord(QStringLiteral("csaa")));
  runToEnd(true);
  EXPECT_EQ(marks(0), std::string(13, ' '));
}

// A sentence begun in lower case is marked; its menu offers the word with its
// capital, as the dialog does, not the engine's words like it (the first of
// them the word itself, which mends nothing).
TEST_F(SpellingPageTest, TheMenuOfASentenceBegunInLowerCaseOffersTheCapital) {
  checker.SetOptions(static_cast<TSpellOptions>(checker.Options() | (1U << spoFindUncappedSentences)));
  QMenu spellMenu;
  showPage("Casa bella. poi fine");
  frameSet->PopupSpell = &spellMenu;
  runToEnd(false);
  EXPECT_EQ(marks(0), "            !!!     ");
  TAEHbox* b = box();
  b->SpellWord = {b->HeaderCount, 12, 14};
  b->BuildSpellMenu(QStringLiteral("poi"));
  ASSERT_FALSE(spellMenu.actions().isEmpty());
  QAction* first = spellMenu.actions().front();
  EXPECT_EQ(first->text(), QStringLiteral("Poi"));
  EXPECT_TRUE(spellMenu.actions().at(1)->isSeparator());  // the only suggestion
  // "poi" is a right word: "Aggiungi" would learn nothing and leave the mark.
  for (QAction* action : spellMenu.actions()) {
    if (action->data().toInt() == 1 && !action->isSeparator()) {
      EXPECT_FALSE(action->isEnabled());
    }
  }
  first->trigger();
  EXPECT_EQ(firstText(b), "Casa bella. Poi fine");
}

// A repeated word is marked; its menu offers no words like it, which would
// not mend the repetition, nor "Aggiungi" for a right word.
TEST_F(SpellingPageTest, TheMenuOfARepeatedWordOffersNoWords) {
  checker.SetOptions(static_cast<TSpellOptions>(checker.Options() | (1U << spoFindRepeatWord)));
  QMenu spellMenu;
  showPage("la casa e e bella");
  frameSet->PopupSpell = &spellMenu;
  runToEnd(false);
  EXPECT_EQ(marks(0), "          !      ");
  TAEHbox* b = box();
  b->SpellWord = {b->HeaderCount, 10, 10};
  b->BuildSpellMenu(QStringLiteral("e"));
  ASSERT_FALSE(spellMenu.actions().isEmpty());
  QAction* first = spellMenu.actions().front();
  EXPECT_EQ(first->text(), QStringLiteral("(nessun suggerimento)"));
  EXPECT_FALSE(first->isEnabled());
  for (QAction* action : spellMenu.actions()) {
    if (action->data().toInt() == 1 && !action->isSeparator()) {
      EXPECT_FALSE(action->isEnabled());
    }
  }
}

// A blank before a punctuation mark is marked; its menu offers the mended
// text, and no blanks are ignored or learnt as a word.
TEST_F(SpellingPageTest, TheMenuOfExtraBlanksOffersThemTakenOut) {
  checker.SetOptions(static_cast<TSpellOptions>(checker.Options() | (1U << spoFindSpacesBeforePunc)));
  QMenu spellMenu;
  showPage("la casa , bella");
  frameSet->PopupSpell = &spellMenu;
  runToEnd(false);
  EXPECT_EQ(marks(0), "      !!!      ");
  TAEHbox* b = box();
  b->SpellWord = {b->HeaderCount, 6, 8};
  b->BuildSpellMenu(QStringLiteral("a ,"));
  ASSERT_FALSE(spellMenu.actions().isEmpty());
  QAction* first = spellMenu.actions().front();
  EXPECT_EQ(first->text(), QStringLiteral("a,"));
  for (QAction* action : spellMenu.actions()) {
    const int tag = action->data().toInt();
    if ((tag == 0 || tag == 1) && !action->isSeparator()) {
      EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    }
  }
  checker.AddWord(QStringLiteral("a ,"));
  EXPECT_EQ(QFileInfo(TQoSpellChecker::UserWordFile()).size(), 0);
  b->ReplaceWithSuggestion(first);
  EXPECT_EQ(firstText(b), "la casa, bella");
}

// The modal dialog, driven as a person would: each time it waits on an
// error the next action is taken.
TEST_F(SpellingPageTest, TheModalDialogWalksThePageThroughChangeIgnoreAndAdd) {
  showPage("la csaa bella<Z S0 >fatto ftto e qwer");
  runToEnd(false);
  EXPECT_EQ(marks(1), "      !!!!   !!!!");
  std::vector<std::pair<int, QString>> found;
  std::vector<QString> actions{"change", "ignore", "add"};
  std::size_t next = 0;
  QTimer driver;
  QElapsedTimer deadline;
  deadline.start();
  QObject::connect(&driver, &QTimer::timeout, [&] {
    TQoSpellerDialog* dialog = checker.Dialog();
    if (!dialog || !dialog->isVisible()) return;
    if (deadline.elapsed() > 10000) {
      dialog->BChiudiClick();
      return;
    }
    if (dialog->Status() == 0) return;
    found.emplace_back(dialog->Status(), checker.ErrorWord());
    if (next == 0) fixtures::saveLook(dialog->grab().toImage(), QStringLiteral("speller_dialog"));
    if (next >= actions.size()) {
      dialog->BChiudiClick();
      return;
    }
    const QString action = actions[next++];
    if (action == "change") {
      EXPECT_EQ(dialog->Variants->currentItem()->text(), QStringLiteral("casa"));
      EXPECT_TRUE(dialog->BAggiungi->isEnabled());
      dialog->BCambiaClick();
    } else if (action == "ignore") {
      dialog->BIgnoraClick();
    } else {
      dialog->BAggiungiClick();
    }
  });
  driver.start(10);
  box()->SetSelectionShown({box()->HeaderCount, 0}, {box()->HeaderCount, 0});
  frameSet->SpellCheckFromCaret();
  driver.stop();
  const std::vector<std::pair<int, QString>> expected{
      {ssUnknownInputWord, "csaa"}, {ssUnknownInputWord, "ftto"}, {ssUnknownInputWord, "qwer"}};
  EXPECT_EQ(found, expected);
  EXPECT_FALSE(checker.Cancelled);
  EXPECT_FALSE(checker.Dialog()->isVisible());
  EXPECT_EQ(firstText(box()), "la casa bella");
  EXPECT_TRUE(checker.VerifyWord(QStringLiteral("qwer")));
  EXPECT_TRUE(frameSet->AutoSpellCheck);
  // The change is one undoable edit of the page.
  EXPECT_FALSE(box()->HasSelection);
  // The pass that follows the dialog checks the page again whole: the word
  // added is no longer marked in the paragraph the dialog left as it was.
  view()->SpellTimer->setInterval(0);
  for (int i = 0; i < 50 && !view()->SpellThread; ++i) QCoreApplication::processEvents();
  ASSERT_NE(view()->SpellThread, nullptr);
  for (int i = 0; i < 1000 && view()->SpellThread; ++i) view()->SpellThread->Step();
  EXPECT_EQ(marks(1), "      !!!!       ");
}

// After the dialog added a word the page is to be checked again whole; the
// box taking the focus back from the dialog asks for a plain pass before that
// starts, which must not leave the word marked where the dialog never went.
// Once a recheck has walked the page, passes are plain again.
TEST_F(SpellingPageTest, ARecheckAskedForSurvivesAPlainStartBeforeItRuns) {
  showPage("la csaa<Z S0 >csaa bella");
  runToEnd(false);
  EXPECT_EQ(marks(0), "   !!!!");
  EXPECT_EQ(marks(1), "!!!!      ");
  checker.AddWord(QStringLiteral("csaa"));
  view()->ScheduleSpelling(true);
  box()->Activate();
  runToEnd(false);
  EXPECT_EQ(marks(0), std::string(7, ' '));
  EXPECT_EQ(marks(1), std::string(10, ' '));
  box()->Paragraphs[static_cast<std::size_t>(box()->HeaderCount + 1)]->SetSpellMarks(std::string(10, '!'));
  runToEnd(false);
  EXPECT_EQ(marks(1), std::string(10, '!'));  // checked before: passed over
}

// A check of every page, its dialog closed on the first page's error: Escape
// and the window's close button end the whole check as "Chiudi" does, where
// "Salta la pagina" goes on with the next page.
TEST_F(SpellingPageTest, ClosingTheDialogEndsTheCheckOfEveryPage) {
  pages.page("la csaa");
  pages.page("ftto bella");
  struct Case {
    const char* name;
    std::function<void(TQoSpellerDialog*)> close;
    bool cancelled;
    std::vector<QString> found;
  };
  const Case cases[] = {
      {"Escape",
       [](TQoSpellerDialog* dialog) {
         QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QCoreApplication::sendEvent(dialog, &key);
       },
       true,
       {"csaa"}},
      {"close button", [](TQoSpellerDialog* dialog) { dialog->close(); }, true, {"csaa"}},
      {"Salta la pagina", [](TQoSpellerDialog* dialog) { dialog->BSaltaPaginaClick(); }, false, {"csaa", "ftto"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frameSet = shownFrameSet(pages.doc, clock);
    frameSet->LinkedSpellChecker = &checker;
    deliverPosted();
    std::vector<QString> found;
    QTimer driver;
    QElapsedTimer deadline;
    deadline.start();
    QObject::connect(&driver, &QTimer::timeout, [&] {
      TQoSpellerDialog* dialog = checker.Dialog();
      if (!dialog || !dialog->isVisible() || dialog->Status() == 0) return;
      if (deadline.elapsed() > 10000) {
        dialog->BChiudiClick();
        return;
      }
      found.push_back(checker.ErrorWord());
      if (found.size() == 1) c.close(dialog);
      else dialog->BSaltaPaginaClick();
    });
    driver.start(10);
    frameSet->SpellCheckAllPages();
    driver.stop();
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(checker.Cancelled, c.cancelled);
    EXPECT_FALSE(checker.Dialog()->isVisible());
  }
}

// A read-only frame set is not checked: neither check shows the dialog, and
// the text stays as it is (a repeated word would go with "Cancella").
TEST_F(SpellingPageTest, AReadOnlyFrameSetIsNotChecked) {
  checker.SetOptions(static_cast<TSpellOptions>(15 | 1 << spoFindRepeatWord));
  showPage("la la casa bella");
  frameSet->SetReadOnly(true);
  int shown = 0;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    TQoSpellerDialog* dialog = checker.Dialog();
    if (!dialog || !dialog->isVisible() || dialog->Status() == 0) return;
    if (++shown == 1) dialog->BCancellaClick();
    else dialog->BChiudiClick();
  });
  driver.start(10);
  box()->SetSelectionShown({box()->HeaderCount, 0}, {box()->HeaderCount, 0});
  frameSet->SpellCheckFromCaret();
  frameSet->SpellCheckAllPages();
  driver.stop();
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(firstText(box()), "la la casa bella");
}

// Hears of every event the application delivers while it lives.
class ShowingsSeen : public QObject {
 public:
  explicit ShowingsSeen(std::function<void(QObject*, QEvent*)> seen) : seen_(std::move(seen)) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  bool eventFilter(QObject* object, QEvent* event) override {
    seen_(object, event);
    return false;
  }

 private:
  std::function<void(QObject*, QEvent*)> seen_;
};

// A check of every page shows the dialog once for each page, and a page
// without errors shows and hides it at once, before a window manager has
// even framed it; the window manager then left that hidden window in the
// screen's top-left corner, and the dialog came back there for the next
// page's error, over the word it was about. Each showing gets a window of
// its own, made where the dialog is placed.
TEST_F(SpellingPageTest, EachPageOfACheckOfEveryPageShowsTheDialogInAWindowOfItsOwn) {
  pages.page("la casa bella");
  pages.page("la csaa");
  frameSet = shownFrameSet(pages.doc, clock);
  frameSet->LinkedSpellChecker = &checker;
  deliverPosted();
  std::vector<QPointer<QWindow>> showings;
  const ShowingsSeen shown([&](QObject* object, QEvent* event) {
    auto* dialog = qobject_cast<TQoSpellerDialog*>(object);
    if (dialog && event->type() == QEvent::Show) showings.emplace_back(dialog->windowHandle());
  });
  std::vector<QString> found;
  QTimer driver;
  QElapsedTimer deadline;
  deadline.start();
  QObject::connect(&driver, &QTimer::timeout, [&] {
    TQoSpellerDialog* dialog = checker.Dialog();
    if (!dialog || !dialog->isVisible()) return;
    if (dialog->Status() == 0 && deadline.elapsed() < 10000) return;
    found.push_back(checker.ErrorWord());
    dialog->BChiudiClick();
  });
  driver.start(10);
  frameSet->SpellCheckAllPages();
  driver.stop();
  EXPECT_EQ(found, std::vector<QString>{QStringLiteral("csaa")});
  ASSERT_EQ(showings.size(), 2u) << "one showing for each page";
  EXPECT_TRUE(showings[1]);
  EXPECT_FALSE(showings[0]) << "the window the first page hid is not shown again";
}

// The header and the footer are other pages' texts, shown here but not
// edited: the dialog's check passes over them, so that no change of its
// lands in them.
TEST_F(SpellingPageTest, TheDialogPassesOverTheHeaderAndTheFooter) {
  TAEHoggetto* header = pages.page("ftto in testa");
  TAEHoggetto* footer = pages.page("qwer in fondo");
  TAEHoggetto* page = pages.page("la csaa");
  page->Record().setI32(rec::page::HeaderPage, header->Index());
  page->Record().setI32(rec::page::FooterPage, footer->Index());
  frameSet = shownFrameSet(pages.doc, clock);
  frameSet->LinkedSpellChecker = &checker;
  frameSet->SetMainPageNumber(page->Index());
  deliverPosted();
  ASSERT_EQ(box()->HeaderCount, 1);
  std::vector<QString> found;
  QTimer driver;
  QElapsedTimer deadline;
  deadline.start();
  QObject::connect(&driver, &QTimer::timeout, [&] {
    TQoSpellerDialog* dialog = checker.Dialog();
    if (!dialog || !dialog->isVisible() || dialog->Status() == 0) return;
    if (deadline.elapsed() > 10000 || found.size() > 3) {
      dialog->BChiudiClick();
      return;
    }
    found.push_back(checker.ErrorWord());
    dialog->BCambiaClick();
  });
  driver.start(10);
  box()->SetSelectionShown({box()->HeaderCount, 0}, {box()->HeaderCount, 0});
  frameSet->SpellCheckFromCaret();
  driver.stop();
  EXPECT_EQ(found, std::vector<QString>{"csaa"});
  EXPECT_EQ(firstText(box()), "la casa");
  EXPECT_EQ(box()->Paragraphs.front()->Text, "ftto in testa");
  EXPECT_EQ(box()->Paragraphs.back()->Text, "qwer in fondo");
}

// A page split into frames: a word learnt in one frame, from the dialog or
// from a box's menu, loses its marks in the other frame too.
TEST_F(SpellingPageTest, AWordLearntInOneFrameLosesItsMarksInEveryFrame) {
  QMenu spellMenu;
  showPage("la csaa ftto");
  frameSet->PopupSpell = &spellMenu;
  frameSet->SingleFrame->SplitFrame(0, 120);
  ASSERT_EQ(frameSet->SingleFrame->SubFrames.size(), 2);
  TAEHpage* upper = frameSet->SingleFrame->SubFrames[0]->Page;
  TAEHpage* lower = frameSet->SingleFrame->SubFrames[1]->Page;
  ASSERT_TRUE(upper && lower && upper->Box && lower->Box);
  TAEHbox* up = upper->Box;
  TAEHbox* down = lower->Box;
  const std::string typed = "csaa e ftto";
  for (int i = 0; i < static_cast<int>(typed.size()); ++i) {
    up->SetSelectionShown({up->HeaderCount, i}, {up->HeaderCount, i});
    up->GetSelAttributes()->InsertChar(typed[static_cast<std::size_t>(i)]);
  }
  ASSERT_EQ(firstText(up), "csaa e ftto");
  // The pass each view has pending starts at once and runs to its end.
  auto runPending = [](TAEHpage* view) {
    view->SpellTimer->setInterval(0);
    for (int i = 0; i < 50 && !view->SpellThread; ++i) QCoreApplication::processEvents();
    for (int i = 0; i < 1000 && view->SpellThread; ++i) view->SpellThread->Step();
  };
  auto marksOf = [](TAEHbox* b) { return b->Paragraphs[static_cast<std::size_t>(b->HeaderCount)]->SpellMarks(); };
  for (TAEHpage* view : {upper, lower}) {
    view->ScheduleSpelling(false);
    runPending(view);
  }
  ASSERT_EQ(marksOf(up), "!!!!   !!!!");
  ASSERT_EQ(marksOf(down), "   !!!! !!!!");

  // The dialog, run in the lower frame, adds "csaa" and is closed at "ftto".
  QTimer driver;
  QElapsedTimer deadline;
  deadline.start();
  QObject::connect(&driver, &QTimer::timeout, [&] {
    TQoSpellerDialog* dialog = checker.Dialog();
    if (!dialog || !dialog->isVisible() || dialog->Status() == 0) return;
    if (checker.ErrorWord() == QStringLiteral("csaa") && deadline.elapsed() < 10000)
      dialog->BAggiungiClick();
    else
      dialog->BChiudiClick();
  });
  driver.start(10);
  frameSet->SetActiveControl(down);
  down->SetSelectionShown({down->HeaderCount, 0}, {down->HeaderCount, 0});
  frameSet->SpellCheckFromCaret();
  driver.stop();
  for (TAEHpage* view : {upper, lower}) runPending(view);
  EXPECT_EQ(marksOf(up), "       !!!!");
  EXPECT_EQ(marksOf(down), "        !!!!");

  // The upper box's menu adds "ftto".
  up->SpellWord = {up->HeaderCount, 7, 11};
  up->BuildSpellMenu(QStringLiteral("ftto"));
  for (QAction* action : spellMenu.actions()) {
    if (action->data().toInt() == 1 && !action->isSeparator()) up->SpellMenuAction(action);
  }
  for (TAEHpage* view : {upper, lower}) runPending(view);
  EXPECT_EQ(marksOf(up), std::string(11, ' '));
  EXPECT_EQ(marksOf(down), std::string(12, ' '));
}

// An embedded object is one blank of its paragraph's characters, but no
// blank to the speller: extra blanks around it are no error, so neither the
// marks nor the dialog's fix (the blanks but one taken out) ever take the
// object with them. Extra blanks between two words still are.
TEST_F(SpellingPageTest, ExtraBlanksAroundAnObjectAreNoError) {
  objectViewsOnPages(pages.doc);
  checker.SetOptions(static_cast<TSpellOptions>(checker.Options() | (1U << spoFindExtraSpaces)));
  TAEHoggetto* anchor = addMarker(pages.doc, 14, 1);
  showPage("casa " + marker(anchor->GetRef()) + " fine e  e");
  ASSERT_EQ(firstText(box()), "casa   fine e  e");
  ASSERT_NE(box()->Paragraphs[static_cast<std::size_t>(box()->HeaderCount)]->ObjectAt(5), nullptr);
  runToEnd(false);
  EXPECT_EQ(marks(0), "            !!!!");
  fixtures::saveLook(box()->grab().toImage(), QStringLiteral("spelling_extra_blanks"));

  std::vector<std::pair<int, QString>> found;
  QTimer driver;
  QElapsedTimer deadline;
  deadline.start();
  QObject::connect(&driver, &QTimer::timeout, [&] {
    TQoSpellerDialog* dialog = checker.Dialog();
    if (!dialog || !dialog->isVisible() || dialog->Status() == 0) return;
    if (deadline.elapsed() > 10000 || found.size() > 3) {
      dialog->BChiudiClick();
      return;
    }
    found.emplace_back(dialog->Status(), checker.ErrorWord());
    dialog->BCambiaClick();
  });
  driver.start(10);
  box()->SetSelectionShown({box()->HeaderCount, 0}, {box()->HeaderCount, 0});
  frameSet->SpellCheckFromCaret();
  driver.stop();
  const std::vector<std::pair<int, QString>> expected{{ssExtraSpaces, "e  e"}};
  EXPECT_EQ(found, expected);
  EXPECT_EQ(firstText(box()), "casa   fine e e");
  EXPECT_NE(box()->Paragraphs[static_cast<std::size_t>(box()->HeaderCount)]->ObjectAt(5), nullptr);
}

} // namespace
