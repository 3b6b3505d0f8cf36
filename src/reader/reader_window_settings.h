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

// The layout for a window mode and a settings text on a screen of the given
// size; currentSize is the window's size before the settings apply (used to
// centre it when the settings give none).
ReaderWindowLayout readerWindowLayout(int mode, const QString& settings, QSize screen, QSize currentSize);
