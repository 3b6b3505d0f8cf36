#pragma once
// File types as the desktop keeps them: which program opens the files of an
// extension, with what description, icon and further actions, and whether the
// desktop's "new document" menu offers the type. What the original kept in the
// shell's class registry (an extension key naming a type key, the type key with
// its description, icon and commands) lives here per user, under the XDG
// folders, in the forms the desktop reads:
//
//   extension ".aeh"   $XDG_DATA_HOME/mime/packages/quillory-ext-aeh.xml: a
//                      shared-mime-info package whose glob "*.aeh" belongs to
//                      the type's MIME type; it names the type key in an element
//                      of our own namespace, which the MIME database ignores. An
//                      extension linked to no type is a package without a type.
//   its "new" entry    an empty file in the Templates folder, named by the
//                      extension's package; the desktop's "new document" menu
//                      offers it. A file of that name that was there before is
//                      the user's: it is offered as it is, and never removed.
//   type "Quillory"    $XDG_DATA_HOME/applications/quillory-type-quillory.desktop
//                      (Exec with "%f", Icon, MimeType=, one desktop action per
//                      further verb) and $XDG_DATA_HOME/mime/packages/
//                      quillory-type-quillory.xml (the type's description and
//                      icon name). Its MIME type is application/x-quillory-<id>.
//   default program    the type's entry in mimeapps.list of $XDG_CONFIG_HOME,
//                      where every desktop that follows the XDG rules reads it.
//
// Key names match regardless of case, as registry keys do; a name with
// characters that cannot stand in a file name gets a digest in its id, so two
// names never share files.
//
// An extension written as "<name>\.<ext>" is a saved copy of an association:
// kept in $XDG_DATA_HOME/quillory/file-type-copies/, where the desktop does not
// look.
//
// Extensions and types written by other programs are read from the desktop's
// MIME database and default applications (the type key is then the MIME type's
// name); they are never changed.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace platform {

// A command: the program, then its arguments; "%f" stands for the file.
struct FileTypeVerb {
  QString verb;
  QStringList command;
};

struct FileTypeEntry {
  QString key;
  QString description;
  QString icon;             // an icon file or an icon name of the desktop's theme
  QStringList openCommand;  // empty: the type names no program
  std::vector<FileTypeVerb> verbs;  // further verbs, in their written order
  bool quickView = false;   // kept for the caller; the desktop has no such marker
};

struct ExtensionEntry {
  QString typeKey;          // empty: linked to no type
  // The file name in the Templates folder that offers the type as a new
  // document; empty when the extension has none.
  QString newFileTemplate;
  bool ours = true;         // false: known only from the desktop's own database
  // Read back only: the template file was made with the package (writeExtension
  // decides it), so removing the extension removes it while it is still empty.
  bool newFileTemplateMade = false;
};

// ".aeh" (lower case, with its dot) or "<name>\.aeh" for a saved copy. Nothing
// for an extension that no package and no MIME type knows.
std::optional<ExtensionEntry> readExtension(const QString& extension);
// Writes the extension's package (or copy). With a template name, an empty
// template file of that name is made in the Templates folder unless one exists
// (a saved copy only records the name). False when nothing could be written.
bool writeExtension(const QString& extension, const ExtensionEntry& entry);
// Removes the extension's package (or copy) and its template file, unless the
// user has filled that file. True when the extension is gone afterwards (so
// false for one that only the desktop's own database knows).
bool deleteExtension(const QString& extension);

// Nothing when neither a type of ours nor a MIME type has that key.
std::optional<FileTypeEntry> readFileType(const QString& key);
bool writeFileType(const FileTypeEntry& type);
// Removes the type's desktop file and package and every default-application
// entry that names its desktop file. True when the type is gone afterwards.
bool deleteFileType(const QString& key);

// The command that opens file through a type of ours that its extension is
// linked to: the type's open command with "%f" replaced by the file (the file
// put last when the command has no "%f"). Empty when the extension is not ours
// or its type names no program. The desktop's own opener need not read these
// links (one without a MIME lookup of the user's globs does not).
QStringList registeredOpenCommand(const QString& file);

// What a type key becomes on the desktop.
QString fileTypeDesktopId(const QString& key);  // "quillory-type-<id>.desktop"
QString fileTypeMimeType(const QString& key);   // "application/x-quillory-<id>"

// Makes the type's desktop file the default program of its MIME type, in the
// user's mimeapps.list.
bool makeDefaultProgram(const QString& key);
// Takes the type's desktop file out of every list of default programs.
bool dropDefaultProgram(const QString& key);

// What the desktop's tools build from the files above: the user's MIME
// database (from the packages) and the cache of which desktop file opens
// which MIME type.
enum class FileTypeDatabase { Mime, DesktopFiles };
// The file the tool writes last, which tells that the database is there.
QString fileTypeDatabaseFile(FileTypeDatabase database);
// True for every file a tool writes (all of the MIME folder except its
// packages, and the desktop-file cache).
bool isFileTypeDatabaseFile(const QString& path);
// Rebuilds one, and waits until it is done; nothing when its folder is missing.
void rebuildFileTypeDatabase(FileTypeDatabase database);

// Tells the desktop that file types changed: rebuilds both databases.
void notifyFileTypesChanged();

// The folder of the desktop's "new document" templates.
QString templatesFolder();

} // namespace platform
