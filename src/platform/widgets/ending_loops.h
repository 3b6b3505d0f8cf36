#pragma once
// A program told to end (SIGTERM, SIGINT) may be anywhere: in its main event
// loop, in a modal dialog or a message box, in a menu, or still starting with
// a dialog of its own up before the main loop runs. EndEveryEventLoop closes
// the pop-up menus, rejects the modal windows (a message box so rejected gets
// its cautious answer) and tells every running event loop of the GUI thread
// to end; a loop started afterwards returns at once. The caller must then not
// enter its main loop again (QApplication::exec would start afresh and run
// with no window left).

namespace platform {

void EndEveryEventLoop();

} // namespace platform
