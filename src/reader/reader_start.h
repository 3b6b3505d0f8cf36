#pragma once
// How the reader OXEL3rd was started, read from its parameters, and the
// start-time chores that need no window: the start file chosen from the
// parameters, the pages asked for with "/PAGE=", the clean-up run by a
// temporary copy of the reader ("/autodelete") and the programs named by the
// CD's "autorun.inf".
//
// Parameters are the process's, without the program itself. A file name may
// arrive split over several parameters (a path with blanks, not quoted); the
// parts are joined with single blanks.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

enum class ReaderStartMode {
  Show,       // show a hypertext in the main window
  Uninstall,  // last parameter "/DEINST": the uninstall window
  AutoDelete, // first parameter "/autodelete": delete the reader copy, no window
};

struct ReaderStart {
  ReaderStartMode Mode = ReaderStartMode::Show;
  // Uninstall: parameter 1, the publication's identifier.
  QString PublicationID;
  // AutoDelete: parameters 2 to N joined with blanks.
  QString DeletePath;
};

// "/DEINST" is tested first and case-sensitively, so a command line ending
// with it is always an uninstall; "/autodelete" likewise case-sensitively.
ReaderStart readReaderStart(const QStringList& parameters);

// The file name of the parameters: the leading switches skipped, then the
// following parameters joined with blanks up to the first one that is empty
// or a switch. A switch is "/" and a word without a further "/" (or any
// "/PAGE" parameter): a parameter such as "/home/anna/libro.aeh" is a path.
QString startFileParameter(const QStringList& parameters);

// The page texts of every "/PAGE...=..." parameter, in order: the text after
// the first "=", upper-cased, at most 127 characters.
QStringList startPageParameters(const QStringList& parameters);

// Where the start file is looked for.
struct StartFileFolders {
  QString ProgramFolder;
  QString CurrentFolder;
  // Tests replace it; by default a regular file that exists.
  std::function<bool(const QString&)> FileExists;
};

// The start file named by the parameters, resolved against the current
// folder and then the program's folder; else the first "*.aeh" beside the
// program. Empty when none of them exists (the caller then falls back to the
// last file or the brochure).
QString chooseStartFile(const QStringList& parameters, const StartFileFolders& folders);

// The address followed for a "/PAGE=" text of the start file.
QString startPageAddress(const QString& file, const QString& page);

// Removes every empty folder below folder, depth first, then folder itself
// when it has become empty. Folders that still hold files stay; nothing is
// reported.
void RemoveEmptyFolders(const QString& folder);

// The work of "/autodelete": deletes the file at path, then the folders an
// installation made there ("deinst-folders.lst", which goes first) once they
// are empty; without that record only the file's own folder, when empty.
// Folders that were there before the installation stay, empty or not, and
// the install list went with the counted files. Every failure is ignored.
// Only a reader is deleted this way: a path whose file name is not
// readerFileName (the running copy's, compared without case) deletes nothing,
// so that a command line cannot remove any other file.
void autoDeleteReaderCopy(const QString& path, const QString& readerFileName);

// The temporary copy that ran "/autodelete" takes itself away with the
// private folder the uninstaller made for it (a folder of the temporary
// folder whose name begins "quillory-deinst-"); any other program file is
// left alone.
void removeTemporaryReaderCopy(const QString& programFile);

// One program of the CD's "autorun.inf" (section "autorun", keys "cdferun1"
// to "cdferun30" and "cdferunmode1" to "cdferunmode30").
struct AutorunProgram {
  // Inside the program's folder: an entry that would leave it is dropped.
  QString Path;
  // 1 normal, 3 maximised, 7 minimised without activation.
  int ShowCommand = 1;
};
std::vector<AutorunProgram> readAutorunPrograms(const QString& programFolder);
