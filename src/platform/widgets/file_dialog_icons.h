#pragma once
// Icons and type names of the files Qt's file dialogs list, taken from the
// names alone. Qt's own provider reads each listed file's first bytes to
// tell its type, and its dialog asks in the main thread too: a pseudo file
// that never ends or never answers (/proc/kmsg, a device) froze the program
// as soon as its folder was typed or opened.

class QAbstractFileIconProvider;

namespace platform {

// The provider; it lives as long as the program.
QAbstractFileIconProvider* nameOnlyFileIconProvider();
// Gives it to every file dialog of the program before the dialog is shown,
// those of QFileDialog's static functions included. A program calls it once
// after creating its QApplication.
void installNameOnlyFileIcons();

} // namespace platform
