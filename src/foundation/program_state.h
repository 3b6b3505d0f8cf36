#pragma once
// What the running program is doing, for the layers below its window that
// must behave differently meanwhile. The authoring program's main window
// sets these; nothing else does, and a program without that window (the
// reader, the installer, a test) leaves them as they start.

// Set when the main window closes (FormClose) and never cleared: the
// window's resize, hint and activation handlers do nothing, the editor shows
// no page-change error and arms no slide or video timer, and clearing a
// document's picture cache leaves the picture views alone.
extern bool MainWindowClosing;

// Set while the main window's close query runs, and afterwards its answer
// (also while a signal ends the program): a document written meanwhile does
// not show its pages again, since the window is about to go.
extern bool MainWindowCloseQuery;
