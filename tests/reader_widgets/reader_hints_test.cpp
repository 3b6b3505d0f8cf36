// The reader's tooltips are the page editor's hint window.

#include "reader_fixture.h"
#include "shown_hint.h"

#include <gtest/gtest.h>

namespace {

using namespace reader_testing;

class ReaderHintsTest : public ReaderFixture {};

TEST_F(ReaderHintsTest, AToolbarButtonsTooltipIsTheProgramsHintWindow) {
  auto form = start();
  testing_support::expectToolbarTooltipsInHintWindow(*form);
}

} // namespace
