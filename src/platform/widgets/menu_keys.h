#pragma once
// Menus that answer their access keys as the system's menus of the original
// did. Items of one menu may share an access key (the captions are given
// so); each press of the key goes on to the next item that bears it, and
// Enter runs it. Qt's own styles skip a disabled item there and start again
// from the first one: when that first item was disabled (a link command with
// no link selected), the enabled item after it could never be reached by its
// key. This style lets the keyboard stop on a disabled item, as the system's
// menus do; Enter on it does nothing. On a menu bar, a key that a hidden or
// disabled menu shares opens in turn only the menus that can be opened.

class QStyle;

namespace platform {

// The application's style (or base) with those differences; the caller
// owns it.
QStyle* newMenuKeysStyle(QStyle* base = nullptr);
// Makes it the application's style. A program calls it once after creating
// its QApplication, before it sets its palette.
void installMenuKeys();

} // namespace platform
