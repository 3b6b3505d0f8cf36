#pragma once
// Where the main window opens and how its toolbars line up, decided from
// sizes alone (the window applies them).

#include <QRect>

#include <cstddef>
#include <vector>

// The place of the first start on a screen whose free area (without panels)
// is available: nine tenths of it each way, centred.
QRect FirstMainWindowGeometry(const QRect& available);

// The toolbars of a dock, of those widths in their order, lined up in rows
// no wider than width: the indices of the toolbars that start a new row.
// A toolbar wider than the row alone stays alone on its row.
std::vector<std::size_t> ToolbarRowStarts(const std::vector<int>& widths, int width);
