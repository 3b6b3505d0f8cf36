// The authoring window's tooltips are the page editor's hint window; the
// hint of the control under the mouse shows in the status bar too.

#include "foundation/widgets/tool_bar.h"
#include "main_form_fixture.h"
#include "shown_hint.h"

#include <QAction>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace main_form_testing;

class MainFormHintsTest : public MainFormFixture {};

TEST_F(MainFormHintsTest, AToolbarButtonsTooltipIsTheProgramsHintWindow) {
  auto form = start();
  testing_support::expectToolbarTooltipsInHintWindow(*form);
}

// The mouse on a toolbar button shows its hint in the status bar, and the
// status bar shows its panels again once the mouse has left it; in the help
// viewer the panels stay.
TEST_F(MainFormHintsTest, TheHintOfTheButtonUnderTheMouseShowsInTheStatusBar) {
  for (const bool helpViewer : {false, true}) {
    auto form = helpViewer ? start({QStringLiteral("/HELP")}) : start();
    QAction* print = nullptr;
    for (QAction* action : form->ToolbarFile->actions())
      if (action->toolTip() == QStringLiteral("Stampa")) print = action;
    ASSERT_NE(print, nullptr);
    QWidget* button = form->ToolbarFile->widgetForAction(print);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    QTest::mouseMove(button);
    settle();
    EXPECT_EQ(form->statusBar()->currentMessage(), helpViewer ? QString() : QStringLiteral("Stampa"));
    QTest::mouseMove(form->statusBar());
    settle();
    EXPECT_EQ(form->statusBar()->currentMessage(), QString());
  }
}

} // namespace
