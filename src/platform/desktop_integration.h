#pragma once
// The desktop's folders, shortcuts and program groups, in the forms Linux
// desktops read: XDG folders, ".desktop" files, and menu files that gather a
// group's entries under one submenu.

#include <QString>
#include <QStringList>

namespace platform {

enum class SpecialFolder {
  Desktop,
  QuickLaunch,   // no counterpart: empty
  SendTo,        // no counterpart: empty
  StartMenu,     // the user's applications folder
  Personal,      // documents
  StartUp,       // autostart folder
  Programs,      // the user's applications folder
  Favorites,     // no counterpart: empty
  ProgramFiles,  // where programs are installed for this user
};

// The folder (without trailing "/"), created when missing; empty when the
// desktop has no such folder.
QString specialFolder(SpecialFolder which);

struct Shortcut {
  QString name;        // shown to the user
  QString target;      // program, file or address
  QStringList arguments;
  QString icon;
  QString workingFolder;
};

// Writes a ".desktop" file (an application entry for a program, a link entry for
// a document or an address). False when it cannot be written.
bool writeShortcut(const QString& file, const Shortcut& shortcut);
// Reads one back; an empty target when the file is not a shortcut.
Shortcut readShortcut(const QString& file);

// Program groups: a submenu of the desktop's application menu.
QString programGroupFolder(const QString& group);
bool createProgramGroup(const QString& group);
bool addProgramGroupItem(const QString& group, const Shortcut& item);
bool deleteProgramGroup(const QString& group);

// The quoting rules of desktop files, for the other writers of them. Values
// escape "\\", line breaks and tabs; an Exec argument is quoted so that the
// launcher hands it on as it stands.
QString desktopEntryEscape(const QString& value);
QString desktopEntryUnescape(const QString& value);
QString desktopExecArgument(const QString& argument);
// The arguments of an (unescaped) Exec value. Field codes such as "%f" are
// dropped, or with keepFieldCodes kept, each as an argument of its own.
QStringList desktopExecArguments(const QString& exec, bool keepFieldCodes = false);

} // namespace platform
