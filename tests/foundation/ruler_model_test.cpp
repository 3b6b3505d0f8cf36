// The ruler without its widget: values and markers, the drag rule with its
// resistance, the hint text and the scale.

#include "foundation/ruler_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

int pixels(float mm) { return static_cast<int>(std::lround(ConvertMeasure(umMillimeters, umPixel, mm))); }

// A drag as the marker widget makes it: pressed at x 5 of the marker, then
// each move `delta` pixels from the press point.
void drag(RulerModel& model, RulerMarkerId id, std::initializer_list<int> deltas) {
  model.MoveBegin();
  for (int delta : deltas) {
    RulerMarker& m = model.marker(id);
    m.DragTo(m.value + delta);
    model.Moving(id);
  }
  model.MoveEnd();
}

} // namespace

TEST(RulerModel, HintTextShowsIndentLeftAndRight) {
  RulerModel model;
  model.SetIndent(5);
  model.SetMargLeft(20);
  model.SetMargRight(15);
  EXPECT_EQ(model.HintText(), "5  [20:15]");
}

TEST(RulerModel, ValuesPlaceTheMarkersInPixels) {
  RulerModel model;  // millimetres, window 0..200
  model.SetMargLeft(20);
  model.SetIndent(5);
  model.SetMargRight(15);
  EXPECT_EQ(model.marker(RulerMarkerId::Block).value, pixels(20));
  EXPECT_EQ(model.marker(RulerMarkerId::Hanging).value, pixels(20));
  EXPECT_EQ(model.marker(RulerMarkerId::Indent).value, pixels(25));
  EXPECT_EQ(model.marker(RulerMarkerId::Right).value, 200 - pixels(15));
  // The marker's 11-pixel body is centred on its value.
  EXPECT_EQ(model.marker(RulerMarkerId::Block).left, pixels(20) - 5);

  model.SetWindowStartOfs(30);
  EXPECT_EQ(model.marker(RulerMarkerId::Indent).left, 30 + pixels(25) - 5);
  EXPECT_FLOAT_EQ(model.Indent(), 5);

  model.SetWindowSize(300);
  EXPECT_EQ(model.marker(RulerMarkerId::Right).value, 300 - pixels(15));
  EXPECT_EQ(model.marker(RulerMarkerId::Right).maximum, 300);
  model.SetWindowSize(-1);
  EXPECT_EQ(model.WindowSize(), 300);
}

TEST(RulerModel, SwitchingToInchesKeepsTheMarkersWhereTheyWere) {
  RulerModel model;
  model.SetMargLeft(20);
  model.SetIndent(5);
  model.SetMargRight(15);
  int before[4];
  for (int i = 0; i < 4; ++i) before[i] = model.marker(static_cast<RulerMarkerId>(i)).value;

  model.SetUnitOfMeasure(umInches);
  EXPECT_EQ(model.Divisions(), 12);
  EXPECT_NEAR(model.MargLeft(), 20 / 25.4, 1e-5);
  EXPECT_NEAR(model.Indent(), 5 / 25.4, 1e-5);
  EXPECT_NEAR(model.MargRight(), 15 / 25.4, 1e-5);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(model.marker(static_cast<RulerMarkerId>(i)).value, before[i]) << i;

  model.SetUnitOfMeasure(umCentimetres);
  EXPECT_EQ(model.Divisions(), 10);
  EXPECT_NEAR(model.MargLeft(), 2, 1e-5);
}

TEST(RulerModel, DraggingTheHangingMarkerKeepsTheFirstLineInPlace) {
  RulerModel model;
  model.SetMargLeft(10);
  model.SetIndent(5);
  const int firstLine = model.marker(RulerMarkerId::Indent).value;
  const int start = model.marker(RulerMarkerId::Hanging).value;

  drag(model, RulerMarkerId::Hanging, {12, 8});

  EXPECT_EQ(model.marker(RulerMarkerId::Hanging).value, start + 20);
  EXPECT_EQ(model.marker(RulerMarkerId::Block).value, start + 20);  // the block goes along
  EXPECT_EQ(model.marker(RulerMarkerId::Indent).value, firstLine);  // the first line stays on screen
  const float moved = ConvertMeasure(umPixel, umMillimeters, static_cast<float>(start + 20));
  EXPECT_FLOAT_EQ(model.MargLeft(), moved);
  EXPECT_NEAR(model.MargLeft() + model.Indent(), 15, 1e-4);  // Indent changed by the opposite amount
  EXPECT_LT(model.Indent(), 0);
}

TEST(RulerModel, DraggingTheBlockMovesTheWholeParagraph) {
  RulerModel model;
  model.SetMargLeft(10);
  model.SetIndent(5);
  const int firstLine = model.marker(RulerMarkerId::Indent).value;
  drag(model, RulerMarkerId::Block, {10});
  EXPECT_EQ(model.marker(RulerMarkerId::Hanging).value, model.marker(RulerMarkerId::Block).value);
  EXPECT_EQ(model.marker(RulerMarkerId::Indent).value, firstLine + 10);
  EXPECT_FLOAT_EQ(model.Indent(), 5);
}

TEST(RulerModel, AMarkerResistsEightMovesAtTheWindowEdgeBeforeGoingBeyond) {
  RulerModel model;
  RulerMarker& indent = model.marker(RulerMarkerId::Indent);
  model.MoveBegin();
  for (int move = 1; move <= MarkerResistance; ++move) {
    indent.DragTo(indent.value - 5);
    model.Moving(RulerMarkerId::Indent);
    EXPECT_EQ(indent.value, 0) << move;
    EXPECT_EQ(indent.left, -5) << move;
    EXPECT_FALSE(indent.beyond) << move;
  }
  EXPECT_TRUE(indent.DragTo(indent.value - 5));
  model.Moving(RulerMarkerId::Indent);
  EXPECT_TRUE(indent.beyond);
  EXPECT_EQ(indent.value, -5);
  EXPECT_EQ(indent.left, -7);  // 2 pixels beyond the edge
  EXPECT_LT(model.Indent(), 0);
  EXPECT_EQ(model.HintText(), "-1  [0:0]");
  model.MoveEnd();

  indent.DoubleClick();
  EXPECT_FALSE(indent.beyond);
  EXPECT_EQ(indent.value, 0);
  EXPECT_EQ(indent.left, -5);

  // Back inside, the marker resists afresh.
  indent.DragTo(-5);
  EXPECT_FALSE(indent.beyond);
}

TEST(RulerModel, MarkersThatMayNotPassALimitStopThere) {
  RulerModel model;
  model.SetMargLeft(20);
  model.MoveBegin();  // the right marker's minimum follows the left markers
  RulerMarker& right = model.marker(RulerMarkerId::Right);
  EXPECT_EQ(right.minimum, pixels(20));
  for (int move = 0; move < 3 * MarkerResistance; ++move) right.DragTo(right.value - 50);
  EXPECT_EQ(right.value, pixels(20));
  EXPECT_FALSE(right.beyond);
  EXPECT_EQ(right.left, pixels(20) - 7);

  // The right marker may leave the window at its end, after resisting.
  for (int move = 0; move <= MarkerResistance; ++move) right.DragTo(right.value + 300);
  EXPECT_TRUE(right.beyond);
  EXPECT_EQ(right.left, 200 - 3);
  model.Moving(RulerMarkerId::Right);
  EXPECT_LT(model.MargRight(), 0);
  // The left markers may not pass the right one.
  EXPECT_EQ(model.marker(RulerMarkerId::Indent).maximum, right.value);
}

// The right marker is dragged well to the left, then the left-margin block
// far to the right, as far as the mouse goes: the block stops where the text
// still has a width, the first line included, and the right margin stays.
TEST(RulerModel, TheBlockStopsAtTheRightMarker) {
  for (const float indent : {0.0f, 5.0f, -5.0f}) {
    RulerModel model;
    model.SetWindowSize(1000);
    model.SetMargLeft(0);
    model.SetIndent(indent);
    model.SetMargRight(0);
    drag(model, RulerMarkerId::Right, {-150, -150, -150, -150});
    const float margRight = model.MargRight();
    model.SetMargRight(margRight);  // the host shows the paragraph's new value
    const int rightValue = model.marker(RulerMarkerId::Right).value;
    ASSERT_EQ(rightValue, 400) << indent;

    model.MoveBegin();
    RulerMarker& block = model.marker(RulerMarkerId::Block);
    for (int move = 0; move < 12; ++move) {
      block.DragTo(block.value + 100);
      model.Moving(RulerMarkerId::Block);
    }
    EXPECT_EQ(model.marker(RulerMarkerId::Right).value, rightValue) << indent;
    model.MoveEnd();

    const int firstLineAhead = indent > 0 ? pixels(indent) : 0;
    EXPECT_EQ(block.value, rightValue - firstLineAhead) << indent;
    EXPECT_EQ(model.marker(RulerMarkerId::Hanging).value, block.value) << indent;
    EXPECT_FLOAT_EQ(model.MargLeft(), ConvertMeasure(umPixel, umMillimeters, static_cast<float>(block.value))) << indent;
    EXPECT_LE(model.marker(RulerMarkerId::Indent).value, rightValue) << indent;
    EXPECT_FLOAT_EQ(model.MargRight(), margRight) << indent;
    EXPECT_FLOAT_EQ(model.Indent(), indent) << indent;
  }
}

// A drag in one paragraph does not bound how the next one is shown, and
// margins that already lie past each other are drawn where they are and
// are not pushed about by a drag.
TEST(RulerModel, MarkersShowTheParagraphsValuesAfterADrag) {
  RulerModel model;
  model.SetWindowSize(1000);
  drag(model, RulerMarkerId::Right, {-600});
  ASSERT_EQ(model.marker(RulerMarkerId::Right).value, 400);

  model.SetIndent(10);  // the host's order: indent, left, right
  model.SetMargLeft(150);
  model.SetMargRight(20);
  EXPECT_EQ(model.marker(RulerMarkerId::Block).value, pixels(150));
  EXPECT_EQ(model.marker(RulerMarkerId::Hanging).value, pixels(150));
  EXPECT_EQ(model.marker(RulerMarkerId::Indent).value, pixels(160));
  EXPECT_EQ(model.marker(RulerMarkerId::Right).value, 1000 - pixels(20));

  model.SetMargRight(200);  // the right margin lies left of the left one
  const int right = model.marker(RulerMarkerId::Right).value;
  EXPECT_EQ(right, 1000 - pixels(200));
  EXPECT_EQ(model.marker(RulerMarkerId::Indent).value, pixels(160));
  drag(model, RulerMarkerId::Block, {5, 5});
  EXPECT_EQ(model.marker(RulerMarkerId::Right).value, right);
  EXPECT_EQ(model.marker(RulerMarkerId::Block).value, pixels(150));  // it may only come back
  drag(model, RulerMarkerId::Block, {-30});
  EXPECT_EQ(model.marker(RulerMarkerId::Block).value, pixels(150) - 30);
  EXPECT_EQ(model.marker(RulerMarkerId::Right).value, right);
}

TEST(RulerModel, AValueBeyondTheWindowIsKeptAndShownAtTheEdge) {
  RulerModel model;
  model.SetIndent(-10);
  const RulerMarker& indent = model.marker(RulerMarkerId::Indent);
  EXPECT_TRUE(indent.beyond);
  EXPECT_EQ(indent.value, -pixels(10));
  EXPECT_EQ(indent.left, -7);
  EXPECT_FLOAT_EQ(model.Indent(), -10);
  EXPECT_EQ(model.HintText(), "-10  [0:0]");
}

TEST(RulerModel, GhostsTakeTheMarkersPlacesWhenADragBegins) {
  RulerModel model;
  model.SetMargLeft(10);
  model.SetMargRight(10);
  model.MoveBegin();
  EXPECT_TRUE(model.GhostsShown());
  for (int i = 0; i < 4; ++i) {
    const auto id = static_cast<RulerMarkerId>(i);
    EXPECT_EQ(model.ghost(id).left, model.marker(id).left) << i;
    EXPECT_EQ(model.ghost(id).top, model.marker(id).top) << i;
  }
  model.MoveEnd();
  EXPECT_FALSE(model.GhostsShown());
}

TEST(RulerModel, ValueTexts) {
  const struct {
    float value;
    const char* text;
  } rows[] = {
      {0, "0"},         {5, "5"},           {-3.4f, "-3"},         {12.5f, "13"},     {0.4f, "0"},
      {-0.4f, "0"},     {0.6f, "1"},        {9999, "9999"},        {9999.5f, "1E4"},  {12345, "1.235E4"},
      {-123456, "-1.235E5"}, {20000, "2E4"}, {1.0e20f, "1E20"},
  };
  for (const auto& row : rows) EXPECT_EQ(RulerValueText(row.value), row.text) << row.value;
}

TEST(RulerScale, TicksAndLabelsPerUnit) {
  const struct {
    const char* name;
    TUnitOfMeasure unit;
    int divisions;
    int unitIndex;  // the first unit tick
    int position;   // its pixel
    int label;
  } rows[] = {
      {"millimetres labelled in mm", umMillimeters, 10, 10, 38, 10},
      {"centimetres", umCentimetres, 10, 10, 38, 1},
      {"inches", umInches, 12, 12, 96, 1},
      {"points", umPoints, 12, 12, 96, 72},
      {"picas", umPica, 12, 12, 96, 12},
      {"pixels by hundreds", umPixel, 10, 10, 100, 100},
      {"one division counts as two", umCentimetres, 1, 2, 38, 1},
  };
  for (const auto& row : rows) {
    const auto ticks = RulerTicks(row.unit, row.divisions, 0, 200);
    ASSERT_FALSE(ticks.empty()) << row.name;
    EXPECT_EQ(ticks.front().index, 1) << row.name;  // tick 0 is not drawn
    const RulerTick& unitTick = ticks[static_cast<std::size_t>(row.unitIndex - 1)];
    EXPECT_TRUE(unitTick.unit) << row.name;
    EXPECT_EQ(unitTick.position, row.position) << row.name;
    EXPECT_EQ(unitTick.label, row.label) << row.name;
    EXPECT_LT(ticks.back().position, 200) << row.name;
  }
  // Millimetres: black at the half centimetre, grey between.
  const auto mm = RulerTicks(umMillimeters, 10, 0, 200);
  EXPECT_TRUE(mm[4].black);
  EXPECT_FALSE(mm[4].unit);
  EXPECT_FALSE(mm[2].black);
  EXPECT_EQ(mm[2].label, -1);
  // A start offset moves the scale along.
  EXPECT_EQ(RulerTicks(umInches, 12, 30, 230)[11].position, 126);
}

TEST(RulerScale, TicksFinerThanAPixelAreNotDrawn) {
  // 96 div 200 would be a step of 0, which never reaches the window's end.
  EXPECT_TRUE(RulerTicks(umInches, 200, 0, 200).empty());
  EXPECT_TRUE(RulerTicks(umCentimetres, 1000000000, 0, 200).empty());
  EXPECT_EQ(RulerHalf(10), 5);
  EXPECT_EQ(RulerHalf(12), 6);
  EXPECT_EQ(RulerHalf(8), 8);
}

TEST(TiledBackgroundGrid, FirstTileLinesUpWithTheOffsetGrid) {
  EXPECT_EQ(TileStart(0, 10, 0), 0);
  EXPECT_EQ(TileStart(0, 10, 7), -7);
  EXPECT_EQ(TileStart(25, 10, 7), 13);
  EXPECT_EQ(TileStart(25, 10, 27), 13);
}
