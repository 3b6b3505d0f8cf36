#pragma once
// Where the user's data of every program of the system lives: what the
// author keeps (saved templates, frame layouts, the prototype library, the
// examples) and what the desktop registrations copy there.

#include <QString>
#include <QStringList>

namespace platform {

// $XDG_DATA_HOME/quillory, ~/.local/share/quillory by default: one folder
// for the three programs, whatever names they give themselves. Not created
// here: whoever writes into it creates it.
QString dataFolder();

// The folders below dataFolder() where earlier builds kept each program's
// data: one named after each program.
QStringList earlierDataFolders();

// Moves what the earlier folders hold into dataFolder(), once: an entry the
// data folder lacks is moved there, a folder both hold is merged the same
// way, and a file both hold stays where it was (nothing is overwritten or
// lost). An earlier folder emptied so is removed. Returns the entries left
// behind, each also written to the log (empty when everything moved or there
// was nothing to move).
QStringList adoptEarlierDataFolders();

} // namespace platform
