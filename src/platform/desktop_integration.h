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

// Program groups: a submenu of the desktop's application menu. Every item of
// a group lies in the group's folder; the group's menu file and folder
// description (programGroupMenuFiles) are shared by all of its items.
QString programGroupFolder(const QString& group);
QStringList programGroupMenuFiles(const QString& group);
// Makes the folder, and the menu files when they are missing.
bool createProgramGroup(const QString& group);
// Adds an item and answers the file written (empty when it could not be).
// An item never replaces a file other than those in `replaceable`: with its
// name taken, it gets another (unusedFileName).
QString addProgramGroupItem(const QString& group, const Shortcut& item, const QStringList& replaceable = {});
// Removes the group once it holds no item: its folder, then its menu files.
// Items are never removed here. True when the group is gone.
bool deleteProgramGroup(const QString& group);

// The folders and files of the user's desktop folders that program groups
// and file types may bring into being (menu folders, launcher folder, the
// MIME database, the list of default applications), parents first. An
// installation notes which of them were missing before it registered
// anything; its uninstall hands those back to removeDesktopLeftovers.
QStringList desktopRegistrationPaths();
QStringList missingDesktopRegistrationPaths();
// Takes away, of `made`, what no registration uses any more: a folder once
// empty, the list of default applications once it names no program, the
// launchers' MIME cache once no launcher is left, the MIME database (which
// is only derived from its packages) once no package is left. Everything
// else stays.
void removeDesktopLeftovers(const QStringList& made);

// A path in the folder for a file named base + suffix: one of `replaceable`
// when such a candidate exists there, else the first that names no file
// ("Quillory.desktop", "Quillory-2.desktop", ...). Empty when none is free.
QString unusedFileName(const QString& folder, const QString& base, const QString& suffix,
                       const QStringList& replaceable = {});

// Makes a launcher on the desktop one that the desktop starts when the user
// opens it: executable, and trusted where GNOME asks for it (gio's
// "metadata::trusted"; nothing when gio is not there). False when the file
// could not be made executable.
bool markLauncherTrusted(const QString& file);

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
