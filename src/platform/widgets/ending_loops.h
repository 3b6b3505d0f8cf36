#pragma once
// A program told to end (SIGTERM, SIGINT, SIGHUP) may be anywhere: in its main event
// loop, in a modal dialog or a message box, in a menu, or still starting with
// a dialog of its own up before the main loop runs. EndEveryEventLoop closes
// the pop-up menus, rejects the modal windows (a message box so rejected gets
// its cautious answer) and tells every running event loop of the GUI thread
// to end. The caller must then not enter its main loop again
// (QApplication::exec would start afresh and run with no window left).
//
// Code still on its way out of the loops that ended may open another window
// (a message of a start that was under way when the signal came): from then
// on a message box is answered as a rejected one is, and a modal dialog run
// through ExecCentered is rejected, without being shown.

namespace platform {

void EndEveryEventLoop();
// Whether EndEveryEventLoop has run.
bool EveryEventLoopEnding();
// Event loops run again, and windows are shown again (a test process that
// goes on after a window ended by a signal).
void LetEventLoopsRunAgain();

} // namespace platform
