/*
 * Turns plain sizes into a first window rectangle and toolbar row breaks, keeping no state.
 */
#include "mainwindow/window_placement.h"

QRect FirstMainWindowGeometry(const QRect& available) {
  const QSize size(available.width() * 9 / 10, available.height() * 9 / 10);
  QRect place(QPoint(0, 0), size);
  place.moveCenter(available.center());
  return place;
}

std::vector<std::size_t> ToolbarRowStarts(const std::vector<int>& widths, int width) {
  std::vector<std::size_t> starts;
  int used = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    // Index 0 is never listed: widths 60, 50, 30 in 100 give {1}.
    if (used > 0 && used + widths[i] > width) {
      starts.push_back(i);
      used = 0;
    }
    used += widths[i];
  }
  return starts;
}
