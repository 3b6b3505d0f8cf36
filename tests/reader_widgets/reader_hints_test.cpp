// The reader's tooltips are the page editor's hint window; the status bar
// shows a control's hint while the mouse is over it.

#include "reader_fixture.h"
#include "shown_hint.h"

#include "editor/widgets/text_box/text_box.h"
#include "foundation/widgets/tool_bar.h"

#include <QApplication>
#include <QEnterEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <gtest/gtest.h>

namespace {

using namespace reader_testing;

class ReaderHintsTest : public ReaderFixture {};

TEST_F(ReaderHintsTest, AToolbarButtonsTooltipIsTheProgramsHintWindow) {
  auto form = start();
  testing_support::expectToolbarTooltipsInHintWindow(*form);
}

// Every toolbar button with a hint gives it to the status bar while the
// mouse is on it: "Apri", "Stampa", "Copertina" and "Sommario" (the buttons
// with an item of their own beside the menus') showed only their tooltip.
TEST_F(ReaderHintsTest, EveryToolbarButtonShowsItsHintInTheStatusBar) {
  auto form = start({hypertext("libro.aeh")});
  form->show();
  settle();
  const std::pair<QAction*, const char*> buttons[] = {
      {form->BPrecedente, "Precedente"}, {form->Bseguente, "Seguente"},   {form->BFileOpen, "Apri"},
      {form->PrintButton, "Stampa"},     {form->CoverButton, "Copertina"}, {form->SummaryButton, "Sommario"},
      {form->CercaKeyButton, "Cerca"},   {form->NestedButton, "Mostra cornici"}};
  for (const auto& [action, hint] : buttons) {
    QWidget* button = form->ToolbarFile->widgetForAction(action);
    ASSERT_NE(button, nullptr) << hint;
    EXPECT_EQ(button->statusTip(), QString::fromUtf8(hint));
    if (!button->isEnabled()) continue;
    form->statusBar()->clearMessage();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(form->statusBar()->currentMessage(), QString::fromUtf8(hint));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_TRUE(form->statusBar()->currentMessage().isEmpty()) << hint;
  }
}

// A dialog chosen from a menu that lay over a toolbar button: when it closed
// the button learnt that the mouse came, and showed its hint, but never that
// the mouse left it for the page, and "Mostra cornici" stayed in the status
// bar while the reader pointed at the text. The control the mouse enters
// next ends the hint of another.
TEST_F(ReaderHintsTest, AHintEndsWhenTheMouseEntersAnotherControl) {
  auto form = start({hypertext("libro.aeh")});
  form->show();
  settle();
  QWidget* button = form->ToolbarFile->widgetForAction(form->NestedButton);
  ASSERT_NE(button, nullptr);
  QStatusTipEvent tip(QStringLiteral("Mostra cornici"));
  QApplication::sendEvent(button, &tip);
  ASSERT_EQ(form->statusBar()->currentMessage(), QStringLiteral("Mostra cornici"));

  // Over the button itself, or the toolbar round it, the hint stays.
  QEnterEvent again(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(button, &again);
  EXPECT_EQ(form->statusBar()->currentMessage(), QStringLiteral("Mostra cornici"));

  QWidget* page = form->Editor->MainPageBox();
  ASSERT_NE(page, nullptr);
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(page, &enter);
  EXPECT_TRUE(form->statusBar()->currentMessage().isEmpty()) << form->statusBar()->currentMessage().toStdString();

  // A message of the reader's own (a search that ended) is no hint: it stays.
  form->statusBar()->showMessage(QStringLiteral("Ricerca nell'ipertesto terminata"));
  QApplication::sendEvent(page, &enter);
  EXPECT_EQ(form->statusBar()->currentMessage(), QStringLiteral("Ricerca nell'ipertesto terminata"));
}

} // namespace
