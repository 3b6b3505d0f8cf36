// The authoring window's tooltips are the page editor's hint window.

#include "main_form_fixture.h"
#include "shown_hint.h"

#include <gtest/gtest.h>

namespace {

using namespace main_form_testing;

class MainFormHintsTest : public MainFormFixture {};

TEST_F(MainFormHintsTest, AToolbarButtonsTooltipIsTheProgramsHintWindow) {
  auto form = start();
  testing_support::expectToolbarTooltipsInHintWindow(*form);
}

} // namespace
