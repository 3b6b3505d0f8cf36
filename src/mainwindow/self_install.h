#pragma once
// Self-install and self-uninstall ("/INIT", "/DEINST"): the desktop's own
// means. Install registers the document types ".aeh" and ".ftpc" (a
// shared-mime-info type, a ".desktop" entry with MimeType=, the default
// program), adds the program group "Brenwick" with the program, its
// uninstall and its help, and offers a desktop shortcut: a trusted launcher
// of the program. It never replaces a file it did not make (an item or
// shortcut whose name is taken gets another), and its manifest
// (install_manifest.h) lists what it made and changed; uninstall undoes
// exactly that.

#include "mainwindow/install_manifest.h"

#include <QString>

// The program installed: this program's own file, where it runs from
// (QCoreApplication::applicationFilePath), unless a caller sets another.
extern QString InstalledProgramPath;

bool DoInit();
bool DoDeinst();
