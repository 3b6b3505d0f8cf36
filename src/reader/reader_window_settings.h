#pragma once
// The window settings an author stores in a hypertext for the reader, and
// the show the reader's main window schedules from them.
//
// Header byte 1786 is the window mode (0 normal, 1 full screen, 2 centred,
// 3 at a position); a non-zero byte 1785 forces full screen, mode 10. The
// document setting "rdwindow" (ReaderWindowSettings) gives the window's
// size, place and bars.

#include "document/reader_window_setting.h"

#include <QRect>
#include <QSize>
#include <QString>

class TAEHset;

// The window mode of a document: header byte 1786, or 10 when byte 1785 is set.
int readerWindowMode(const TAEHset& document);
// The document setting "rdwindow" (empty when the document has none).
QString readerWindowSettingsText(TAEHset& document);

// What the scheduled show does to the window.
struct ReaderWindowLayout {
  bool Maximized = false;
  bool NoBorder = false;
  bool NoMainMenu = false;
  bool NoToolbars = false;
  // Set when the settings ask for a size (and the window is not maximised).
  bool Sized = false;
  QSize Size;
  // Set for modes 2 and 3.
  bool Placed = false;
  QPoint Position;
  bool FullScreenMenuless = false; // mode 1
  bool ResizeLocked = false;       // mode 10
};

// The layout for a window mode and a settings text on a screen that leaves
// windows the room given (its area less the task bars), frame being what the
// window manager's frame adds round a window's inside; currentSize is the
// window's size before the settings apply (used to centre it when the
// settings give none). A size asked for is cut to the inside the room holds,
// a centred window is centred with its frame in the room, and a window at the
// author's place moves in as far as its frame needs to lie in the room.
ReaderWindowLayout readerWindowLayout(int mode, const QString& settings, const QRect& room, QSize frame,
                                      QSize currentSize);

// Where a window's frame goes for its inside to lie in the room with it: the
// place asked for, moved in as far as needed, and never left of or above the
// room's corner.
QPoint readerFramePlaceIn(const QRect& room, QSize frame, QPoint place, QSize inside);

// The bounds the window is made with, from those kept from the last session
// (a width or height below 100 keeps none: 800 x 600): the inside no larger
// than the room holds with the frame, the frame within the room. Gives the
// frame's corner and the inside's size.
QRect readerDesignBounds(const QRect& kept, const QRect& room, QSize frame);
