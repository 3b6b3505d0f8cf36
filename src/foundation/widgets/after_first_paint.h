#pragma once
// Work that a program's start leaves until its window is on the screen: it
// runs once, from the event loop, after the window's first paint has been
// drawn and flushed, so that the window does not wait for it. A window never
// painted never runs it; a window that goes first drops it.

#include <QWidget>
#include <functional>

void RunAfterFirstPaint(QWidget& window, std::function<void()> work);
