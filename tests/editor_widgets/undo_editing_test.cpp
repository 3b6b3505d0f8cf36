// Undo on the editor's controls: the chain a step of a box records, the
// drop-down list that undoes several steps, the attribute objects the frame
// set hands out, the keys that tell the window of their steps, and a page
// change that empties the list.

#include "editing_fixtures.h"

#include "editor/text_undo_steps.h"
#include "editor/widgets/text_box/undo_pick_list.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

namespace {

using namespace editfx;

TEST_F(EditingTest, AStepOfABoxNamesTheBoxThePageViewAndTheFrameSet) {
  show("<Z S0 >abc");
  caret(0, 1);
  type("x");
  auto* step = dynamic_cast<const TAEHbackup*>(aeh::UndoList(doc).NewestUndo());
  ASSERT_NE(step, nullptr);
  TAEHpage* page = frameSet->SingleFrame->Page;
  EXPECT_EQ(step->Chain, (std::vector<std::int32_t>{box->GetUndoIndex(), page->RegistryIndex,
                                                   frameSet->DocumentRegistryIndex()}));
  EXPECT_TRUE(page->Modified);
  EXPECT_TRUE(frameSet->Modified);
  EXPECT_EQ(const_cast<TAEHbackup*>(step)->FindControl(), box);
}

TEST_F(EditingTest, ThePickListUndoesTheThreeNewestStepsNewestFirst) {
  show("<Z S0 >abc");
  caret(0, 3);
  type("d");
  const std::string afterTyping = stored();
  select(0, 0, 0, 1);
  text().SetFontStyle(1);
  select(0, 2, 0, 3);
  text().DeleteSelection();
  caret(0, 1);
  text().InsertParagraph();
  ASSERT_EQ(steps().size(), 4);

  QPushButton button(QStringLiteral("Annulla"));
  button.show();
  aeh::UndoList(doc).PickList = ShowUndoPickList;
  QStringList shown;
  QTimer::singleShot(0, [&shown] {
    auto* list = qobject_cast<TUndoBox*>(QApplication::activePopupWidget());
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
    for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(list, &press);
    }
  });
  EXPECT_EQ(aeh::UndoList(doc).ShowPickList(0, &button), box);
  EXPECT_EQ(shown, (QStringList{"Inserimento paragrafo", "Cancella selezione", "Applica stile font: Grassetto ",
                                "Inserimento caratteri"}));
  EXPECT_EQ(stored(), afterTyping);
  EXPECT_EQ(steps(), QStringList{"Inserimento caratteri"});
  // The main window gives the button back from what the list can do.
  EXPECT_FALSE(button.isEnabled());
}

TEST(UndoPickList, KeysMoveTheEndOfTheSelectionAndEscapeCancels) {
  QWidget window;
  window.resize(300, 200);
  window.show();
  QStringList captions;
  for (int i = 1; i <= 12; ++i) captions << QStringLiteral("passo %1").arg(i);
  const auto keys = [](std::vector<int> sequence, int* current) {
    QTimer::singleShot(0, [sequence, current] {
      auto* list = qobject_cast<TUndoBox*>(QApplication::activePopupWidget());
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->height(), list->sizeHintForRow(0) * 10 + 2);
      EXPECT_EQ(list->width(), 200);
      for (int key : sequence) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(list, &press);
        if (key != Qt::Key_Return && key != Qt::Key_Escape) *current = list->CurrentItem();
      }
    });
  };
  int current = -1;
  TUndoBox box(&window);
  keys({Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Return}, &current);
  EXPECT_EQ(box.Pick(nullptr, captions), 2);
  EXPECT_EQ(current, 1);
  keys({Qt::Key_Down, Qt::Key_Escape}, &current);
  EXPECT_EQ(box.Pick(nullptr, captions), 0);
  std::vector<int> toTheEnd(20, Qt::Key_Down);
  toTheEnd.push_back(Qt::Key_Return);
  keys(toTheEnd, &current);
  EXPECT_EQ(box.Pick(nullptr, captions), 12);
}

// The mouse: a click on an item undoes it and those above it; a click
// anywhere else closes the list and undoes nothing (the list kept every click
// on the window and stayed open, the undo commands refused meanwhile, until
// Escape was pressed).
TEST(UndoPickList, AClickOnAnItemPicksThroughItAndAClickElsewhereCloses) {
  QWidget window;
  window.resize(400, 300);
  window.show();
  QStringList captions;
  for (int i = 1; i <= 5; ++i) captions << QStringLiteral("passo %1").arg(i);
  struct Case {
    const char* name;
    int item;  // -1: a click beside the list
    int picked;
  };
  for (const Case& c : {Case{"the third item", 2, 3}, Case{"beside the list", -1, 0}}) {
    SCOPED_TRACE(c.name);
    TUndoBox box(&window);
    bool shown = false;
    bool closed = false;
    QTimer::singleShot(0, [&box, &shown, &closed, c] {
      auto* list = qobject_cast<TUndoBox*>(QApplication::activePopupWidget());
      ASSERT_EQ(list, &box);
      shown = true;
      if (c.item >= 0) {
        const QPoint at = list->visualItemRect(list->item(c.item)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
      } else {
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(list->width() + 40, list->height() / 2));
      }
      closed = !list->isVisible();
      // Whatever the click did, the list is never left waiting.
      if (list->isVisible()) list->Finish(false);
    });
    EXPECT_EQ(box.Pick(&window, captions), c.picked);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(closed) << "the click left the list open";
  }
}

TEST(UndoPickList, ThePlaceUnderTheControlStaysOnTheScreen) {
  const QRect screen(0, 0, 1000, 800);
  const QSize size(200, 100);
  struct Case {
    const char* name;
    QRect control;
    QPoint expected;
  };
  const Case cases[] = {
      {"below the bottom-left corner", QRect(10, 20, 30, 25), QPoint(10, 45)},
      {"aligned to the right edge", QRect(900, 20, 30, 25), QPoint(730, 45)},
      {"above near the bottom", QRect(10, 750, 30, 25), QPoint(10, 650)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TUndoBox::PlaceUnder(c.control, size, screen).topLeft(), c.expected) << c.name;
  }
}

TEST_F(EditingTest, TheFrameSetHandsOutTheActiveBoxsAttributeObjects) {
  show("<Z S0 >abc");
  frameSet->SetActiveControl(box);
  EXPECT_EQ(frameSet->ActiveSelAttributes(), &box->SelAttributes());
  EXPECT_EQ(frameSet->ActiveParaAttributes(), &box->ParaAttributes());
  frameSet->Building = true;
  EXPECT_EQ(frameSet->ActiveSelAttributes(), nullptr);
  frameSet->Building = false;
  frameSet->SetActiveControl(nullptr);
  EXPECT_EQ(frameSet->ActiveParaAttributes(), nullptr);

  // While the box updates, it gives none itself.
  box->BeginUpdate();
  EXPECT_EQ(box->GetSelAttributes(), nullptr);
  box->EndUpdate();
  EXPECT_EQ(box->GetSelAttributes(), &box->SelAttributes());
}

// The window enables its undo commands when the box tells it of a change:
// every key that records a step has to tell it, also typing that follows an
// undo (the run of typing it ended is over) and a Delete or Backspace that
// joins two paragraphs.
TEST_F(EditingTest, AKeyThatRecordsAStepTellsTheWindow) {
  struct Case {
    const char* name;
    TextPosition caret;
    std::function<void()> before;  // run before the told changes are counted
    std::function<void()> keys;
  };
  auto press = [this](int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(box, &event);
  };
  const std::vector<Case> cases = {
      {"typing after an undo", {0, 3},
       [this] {
         box->KeyPress(QStringLiteral("de"));
         ASSERT_NE(undo(), nullptr);
       },
       [this] { box->KeyPress(QStringLiteral("x")); }},
      {"Delete at a paragraph's end", {0, 3}, [] {}, [&press] { press(Qt::Key_Delete); }},
      {"Backspace at a paragraph's start", {1, 0}, [] {}, [&press] { press(Qt::Key_Backspace); }},
  };
  for (const Case& c : cases) {
    show("<Z S0 >abc<Z S0 >def");
    box->PlaceCaret(c.caret);
    c.before();
    ASSERT_FALSE(aeh::UndoList(doc).CanUndo()) << c.name;
    int told = 0;
    frameSet->OnSelectionChange = [&told](QObject*, QObject*) { ++told; };
    c.keys();
    frameSet->OnSelectionChange = nullptr;
    EXPECT_TRUE(aeh::UndoList(doc).CanUndo()) << c.name;
    EXPECT_GE(told, 1) << c.name;
  }
}

TEST_F(EditingTest, AnotherPageShownEmptiesTheUndoList) {
  TAEHoggetto* other = addPage(doc, "<Z S0 >altra");
  show("<Z S0 >abc");
  caret(0, 1);
  type("x");
  ASSERT_TRUE(aeh::UndoList(doc).CanUndo());
  showPage(other);
  EXPECT_FALSE(aeh::UndoList(doc).CanUndo());
}

} // namespace
