/*
 * Places handles and side lines around a target rectangle and computes the rectangle a handle drag
 * makes. Edges are left + width and top + height, not QRect's right() and bottom(), which are one
 * less. DraggedRect may return crossed edges, which NormalizedBounds then puts in order.
 */
#include "editor/drag_geometry.h"

#include <algorithm>

namespace {
constexpr int Half = HandleSize / 2;
} // namespace

QPoint HandleOrigin(int kind, const QRect& target) {
  const int l = target.x(), t = target.y(), w = target.width(), h = target.height();
  const int r = l + w, b = t + h;
  switch (kind) {
    // For a target at (100, 50) of 40 x 20, this corner's handle starts at (136, 66).
    case 1: return {l - Half, t - Half};
    case 2: return {r - Half, t - Half};
    case 3: return {l - Half, b - Half};
    case 4: return {r - Half, b - Half};
    case 5: return {l + (w - HandleSize) / 2, t - Half};
    case 6: return {l + (w - HandleSize) / 2, b - Half};
    case 7: return {l - Half, t + (h - HandleSize) / 2};
    case 8: return {r - Half, t + (h - HandleSize) / 2};
    default: return {l, t};
  }
}

Qt::CursorShape HandleCursor(int kind) {
  switch (kind) {
    case 1:
    case 4: return Qt::SizeFDiagCursor;
    case 2:
    case 3: return Qt::SizeBDiagCursor;
    case 5:
    case 6: return Qt::SizeVerCursor;
    case 7:
    case 8: return Qt::SizeHorCursor;
    default: return Qt::ArrowCursor;
  }
}

QRect BoxBorderGeometry(int side, const QRect& target) {
  const int l = target.x(), t = target.y(), w = target.width(), h = target.height();
  switch (side) {
    // Top and bottom lines span only the target's width, so the four outer corner pixels stay
    // uncovered.
    case 1: return {l, t - 1, w, 1};
    case 2: return {l, t + h, w, 1};
    case 3: return {l - 1, t, 1, h};
    case 4: return {l + w, t, 1, h};
    default: return {};
  }
}

QRect DraggedRect(int kind, const QRect& start, int dx, int dy, bool shift) {
  // Smaller by sign, not by distance: 10 and -4 both become -4.
  if (shift && kind >= 1 && kind <= 4) dx = dy = std::min(dx, dy);
  const int l = start.x(), t = start.y(), w = start.width(), h = start.height();
  switch (kind) {
    // Moving the left or top edge takes the same amount off the size, which keeps the opposite
    // edge in place.
    case 1: return {l + dx, t + dy, w - dx, h - dy};
    case 2: return {l, t + dy, w + dx, h - dy};
    case 3: return {l + dx, t, w - dx, h + dy};
    case 4: return {l, t, w + dx, h + dy};
    case 5: return {l, t + dy, w, h - dy};
    case 6: return {l, t, w, h + dy};
    case 7: return {l + dx, t, w - dx, h};
    case 8: return {l, t, w + dx, h};
    default: return start;
  }
}

QRect NormalizedBounds(const QRect& rect) {
  int l = rect.x(), t = rect.y(), w = rect.width(), h = rect.height();
  if (w < 0) {
    // Left 100 with width -30 becomes left 70 with width 30.
    l += w;
    w = -w;
  }
  if (h < 0) {
    t += h;
    h = -h;
  }
  return {l, t, std::max(w, 1), std::max(h, 1)};
}
