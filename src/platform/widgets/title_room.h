#pragma once
// The room a small window (a message box, an input box) needs for its title:
// sized to its text alone, it left the window manager's title bar too little,
// and the title was cut to "Errore!...uillory".

class QWidget;

namespace platform {

// The width the window needs to show its whole title (its caption and the
// program's name, as the title bar shows them, in a bold letter) centred
// between room for the bar's three buttons on either side; at most three
// quarters of the screen's width.
int titleRoom(const QWidget& window);

// Holds that room in the window's row of buttons (a QDialogButtonBox across
// the whole window): a box that sizes itself to its layout whenever it is
// laid out (a message box, Qt's input dialog) keeps it.
void leaveRoomForTitle(QWidget& window);

} // namespace platform
