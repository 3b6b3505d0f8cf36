#pragma once
// The decisions of the document file commands, apart from the window: what
// opening a file does by its extension, what kind of save a file name asks
// for, the name of the copy a backup is opened as, the examples and
// templates folders, and the recent-files list.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <utility>

inline constexpr char UntitledName[] = "Senza titolo";
// What opening a file without a reader here says (UTF-8).
inline constexpr char NotYetMessage[] = "Questo tipo di file non si pu\u00F2 ancora aprire con Quillory.";
// What opening or dropping a word-processor document (".doc", ".wri") says:
// no import reads it here (UTF-8).
inline constexpr char WordFileMessage[] =
    "Quillory non legge i documenti di Word (.doc, .wri): salvare il documento in formato RTF con il programma di "
    "videoscrittura e aprire il file RTF.";

// What OpenFile does with a file, by its lower-cased extension.
enum class OpenAction {
  Hypertext,  // ".aeh": load it
  Backup,     // ".bak": load a copy made beside it
  Special,    // ".wzz", ".cus", ".ftpc": the exchange files
  Picture,    // ".gif", ".jpg", ".wmf", ".jpeg", ".bmp": nothing
  Import,     // text, RTF and word-processor files: import as a new document
  Html,       // ".htm", ".html": the open-HTML choice
  Shell,      // anything else: the desktop's opener (never executed here)
};
OpenAction openActionFor(const QString& fileName);

// What a file dropped on the editor does (the first of the files dropped):
// a hypertext replaces the document, the exchange files open by their
// tools, a picture goes into the text box shown (when one is active), text,
// RTF and HTML files are imported with the others of their format. In
// help-viewer mode only a hypertext opens.
enum class DropAction { Nothing, Hypertext, Special, Picture, Import };
DropAction dropActionFor(const QString& fileName, bool helpMode, bool textActive);

// The lower-cased extension with its dot; empty when the name has none.
QString lowerExtension(const QString& fileName);

// The kinds of save, as the file types of the save dialog ("Salva con
// nome...") offer them.
enum class SaveKind {
  Hypertext,    // "Salva ipertesto Quillory": the document itself
  PageHtml,     // "Salva pagina corrente in HTML": the page shown, as a page of a site
  PageRtf,      // "Salva pagina corrente in RTF": the page shown, as RTF
  PageText,     // "Salva pagina corrente in TXT": the page shown, as text
  OtherFormat,  // "Salva ipertesto altri formati", "Tutti i files": through the export dialog
  ByExtension,  // a save under the document's own name: the kind its extension gives
};
// The kind a save of fileName asked as kind comes to: the text extensions
// (".txt", ".c", ".pas", ".asc", ".ini") give PageText and ".aeh" gives
// Hypertext whatever was asked; any other name keeps the kind asked, and
// ByExtension becomes OtherFormat.
SaveKind saveKindFor(const QString& fileName, SaveKind kind);

// The name a file chosen in a save dialog for a kind of save is written
// under: a name without an extension takes the kind's (".aeh", ".htm",
// ".rtf", ".txt"; none for the kinds the export dialog writes). A hypertext
// also takes ".aeh" after an ending that does not make it one ("versione
// 1.2", "libro.htm"): written under such a name it would not open again as a
// hypertext. Its own endings (".aeh", ".aer", ".aehr") and those that choose
// the page's text format (saveKindFor) stay as they are.
QString savedFileName(const QString& fileName, SaveKind kind);

// The copy a backup is opened as: the name without extension +
// "-restored-backup" + N + ".aeh", N = the date and time as days since
// 30 December 1899, times 3600, rounded.
QString backupCopyName(const QString& backupFile, const QDateTime& when);

// The program's examples folder ("es_aeh") and template folders
// ("Templates", "XalvTemplates") below the data folder.
bool isInFolder(const QString& fileName, const QString& folder);

// The recent documents: at most five paths, oldest first.
class RecentFileList {
 public:
  static constexpr int MaxEntries = 5;

  const QStringList& entries() const { return entries_; }
  // Only ".aeh", ".aer", ".aehr" files outside the examples folder enter;
  // a path already there (compared in lower case) moves to the end; a sixth
  // drops the oldest. True when the list changed.
  bool add(const QString& fileName, const QString& examplesFolder);
  // The first entry equal to the name (exact case) leaves.
  bool remove(const QString& fileName);

  // The values "0" to "4" of the subkey "RecentFile"; empty ones leave no gap.
  void load();
  // Writes the entries in order and empties the values the list no longer
  // fills, so that a shrunken list does not come back at the next start.
  // Another window of the program may have written its list since this one
  // was read: the files added and removed here are applied to the list as
  // it is stored now, so that neither window's files are lost.
  void save() const;

 private:
  void addEntry(const QString& fileName);
  // The values as load reads them: empty ones and repeats leave no entry.
  void takeValues(const QStringList& values);
  QStringList entries_;
  // What changed since the list was read, in order: a file added (true) or
  // removed (false).
  QList<std::pair<bool, QString>> changes_;
};
