#pragma once
// Where the selection handles and side lines of a page control go, and the
// rectangle a handle drag gives. Rectangles are (left, top, width, height) in
// the coordinates of the control's parent; right = left + width and
// bottom = top + height.

#include <QPoint>
#include <QRect>
#include <Qt>

// Handle kinds: 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right,
// 5 top middle, 6 bottom middle, 7 left middle, 8 right middle.
inline constexpr int HandleSize = 8;

// The top-left corner of the 8 x 8 handle of that kind, centred on its point
// of the target rectangle; middles are placed with truncating division.
QPoint HandleOrigin(int kind, const QRect& target);

// The mouse cursor a handle shows.
Qt::CursorShape HandleCursor(int kind);

// Side lines: 1 top, 2 bottom, 3 left, 4 right, one pixel just outside the
// target rectangle.
QRect BoxBorderGeometry(int side, const QRect& target);

// The rectangle a drag of a handle gives, moved by (dx, dy) from where the
// drag began. With shift on a corner both deltas become the smaller of the
// two. The result may have a negative width or height (dragged past the
// opposite edge).
QRect DraggedRect(int kind, const QRect& start, int dx, int dy, bool shift);

// A rectangle whose edges crossed turned the right way round (the edges
// swapped), at least 1 pixel wide and tall.
QRect NormalizedBounds(const QRect& rect);
