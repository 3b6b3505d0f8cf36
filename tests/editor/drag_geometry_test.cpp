#include "editor/drag_geometry.h"

#include <gtest/gtest.h>

namespace {

struct PlacementRow {
  int kind;
  QPoint origin;
  Qt::CursorShape cursor;
};

} // namespace

TEST(DragGeometry, HandlesAreCentredOnTheCornersAndMiddles) {
  const QRect target(100, 50, 41, 21);  // right 141, bottom 71
  const PlacementRow rows[] = {
      {1, {96, 46}, Qt::SizeFDiagCursor}, {2, {137, 46}, Qt::SizeBDiagCursor},
      {3, {96, 67}, Qt::SizeBDiagCursor}, {4, {137, 67}, Qt::SizeFDiagCursor},
      {5, {116, 46}, Qt::SizeVerCursor},  {6, {116, 67}, Qt::SizeVerCursor},
      {7, {96, 56}, Qt::SizeHorCursor},   {8, {137, 56}, Qt::SizeHorCursor},
  };
  for (const PlacementRow& row : rows) {
    SCOPED_TRACE(row.kind);
    EXPECT_EQ(HandleOrigin(row.kind, target), row.origin);
    EXPECT_EQ(HandleCursor(row.kind), row.cursor);
  }
  // The middles divide truncating toward zero: a control narrower than a
  // handle puts it (5 - 8) / 2 = -1 from its left, not -2.
  EXPECT_EQ(HandleOrigin(5, QRect(10, 10, 5, 3)), QPoint(9, 6));
  EXPECT_EQ(HandleOrigin(7, QRect(10, 10, 5, 3)), QPoint(6, 8));
}

TEST(DragGeometry, SideLinesLieJustOutsideTheRectangle) {
  const QRect target(100, 50, 40, 20);
  EXPECT_EQ(BoxBorderGeometry(1, target), QRect(100, 49, 40, 1));
  EXPECT_EQ(BoxBorderGeometry(2, target), QRect(100, 70, 40, 1));
  EXPECT_EQ(BoxBorderGeometry(3, target), QRect(99, 50, 1, 20));
  EXPECT_EQ(BoxBorderGeometry(4, target), QRect(140, 50, 1, 20));
}

TEST(DragGeometry, EachHandleMovesItsOwnEdges) {
  const QRect start(100, 50, 40, 20);
  struct Row {
    int kind;
    bool shift;
    QRect expected;
  } rows[] = {
      {1, false, {110, 44, 30, 26}}, {2, false, {100, 44, 50, 26}}, {3, false, {110, 50, 30, 14}},
      {4, false, {100, 50, 50, 14}}, {5, false, {100, 44, 40, 26}}, {6, false, {100, 50, 40, 14}},
      {7, false, {110, 50, 30, 20}}, {8, false, {100, 50, 50, 20}},
      // Shift on a corner moves both edges by the smaller delta (signed):
      // min(10, -6) = -6; on an edge handle it changes nothing.
      {1, true, {94, 44, 46, 26}},   {4, true, {100, 50, 34, 14}},  {5, true, {100, 44, 40, 26}},
      {8, true, {100, 50, 50, 20}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "kind " << row.kind << (row.shift ? " shift" : ""));
    EXPECT_EQ(DraggedRect(row.kind, start, 10, -6, row.shift), row.expected);
  }
}

TEST(DragGeometry, ADragPastTheOppositeEdgeIsTurnedRoundAndKeepsAPixel) {
  const QRect start(100, 50, 40, 20);
  // The top-left handle dragged 60 right and 30 down, past the bottom right.
  const QRect dragged = DraggedRect(1, start, 60, 30, false);
  EXPECT_EQ(dragged.width(), -20);
  EXPECT_EQ(dragged.height(), -10);
  EXPECT_EQ(NormalizedBounds(dragged), QRect(140, 70, 20, 10));
  // The right handle dragged exactly onto the left edge.
  EXPECT_EQ(NormalizedBounds(DraggedRect(8, start, -40, 0, false)), QRect(100, 50, 1, 20));
  EXPECT_EQ(NormalizedBounds(start), start);
}
