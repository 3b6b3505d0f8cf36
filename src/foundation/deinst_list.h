#pragma once
// The two uninstall lists of an install folder. The installer writes them, the
// reader's uninstaller reads them back and takes away what they name.
//
// "deinst.lst" (DeinstList) is shared by every publication installed into the
// folder, one reference-counted line per installed file:
//
//   file=<path>;<identifier>,<count>
//
// <identifier> names the publication that installed the file first and is
// emptied once a second installation shares the file and one of them has been
// removed; <count> is how many installations hold the file. Empty lines (left
// where an uninstall removed a file) are kept in place and skipped.
//
// "deinst<ID>.lst" (PublicationDeinstList) belongs to one publication and
// lists, in the order they were made, the shell registrations made for it:
// "grmain=" group, "grpitm=" items, per file type "extkey=", "extapp=" and
// "instfl=", and last "uninst=" identifier.
//
// Both are plain text, one entry per line, lines ended by CR LF. Identifiers
// never hold "," or ";", paths may: a line is split at the last ";" (after it
// come only the identifier and the count) and then at the first "," after
// that ";", so a path with either character still reads back whole.
//
// Paths are kept with the case they were written with and compared without
// regard to case: the folders of a publication come from an image made on a
// file system that ignores case, and the uninstaller must find the very file
// the installer wrote on one that does not.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// Reads the lines of a list file: false when it does not exist or cannot be
// read (lines then empty). The text is taken as UTF-8 when it is valid UTF-8,
// otherwise as code page 1252.
bool LoadListLines(const QString& fileName, QStringList& lines);
// The lines of a list file's bytes, as LoadListLines reads them.
QStringList ListLinesFromBytes(const QByteArray& bytes);
// Writes the lines, each ended by CR LF, replacing the file only once all of
// it is written. Code page 1252 when every character fits in it, else UTF-8,
// so that no path is ever turned into "?".
bool SaveListLines(const QString& fileName, const QStringList& lines);

// One "file=" line taken apart.
struct DeinstLine {
  QString path;
  QString identifier;
  int count = 0;
  bool hasComma = false;
};
// False for a line that does not begin with "file=".
bool ParseDeinstLine(const QString& line, DeinstLine& out);

// What counting a line out gave: the line's new text, the path it names and
// the count left. A count of 0 means the file is to be deleted (the line is
// then empty).
struct UncountedFile {
  QString line;
  QString path;
  int count = 0;
};
// Counts one installation of `identifier` out of a "file=" line of the shared
// list: a count of 2 or more loses one and drops the identifier; a count of 1
// loses it only when the line's identifier is this one or empty, so a file
// another publication holds alone is never taken away.
UncountedFile UncountInstalledFile(const QString& line, const QString& identifier);

class DeinstList {
public:
  static inline const QString FileName = QStringLiteral("deinst.lst");

  bool LoadFromFile(const QString& fileName) {
    indexed_ = false;
    return LoadListLines(fileName, lines_);
  }
  bool SaveToFile(const QString& fileName) const { return SaveListLines(fileName, lines_); }

  const QStringList& Lines() const { return lines_; }
  // The lines to change: the index of paths is made again at the next
  // look-up (a reference kept across look-ups must not change lines in place).
  QStringList& Lines() {
    indexed_ = false;
    return lines_;
  }

  // Counts one more installation of the file: the line of the same path (case
  // ignored) gets count + 1 with its identifier kept, or a new line
  // "file=<path>;<identifier>,1" is appended.
  void CountInstalledFile(const QString& path, const QString& identifier);
  // The count of the path's line, 0 when it has none.
  int CountOf(const QString& path) const;

private:
  // The line of the path (the first, case ignored), -1 when none: an
  // installation of thousands of files looks every one up.
  qsizetype lineOf(const QString& path) const;

  QStringList lines_;
  mutable QHash<QString, qsizetype> index_;
  mutable qsizetype indexedLines_ = 0;
  mutable bool indexed_ = false;
};

// "deinst-folders.lst" beside "deinst.lst": the folders that installations
// into this folder created (the install folder, the parents made for it, the
// folders below it), one a line, a parent before its children. A folder is
// removed by an uninstall only when it is listed here and empty, so folders
// that were there before an installation stay whatever it put into them. The
// name holds a "-", which no publication identifier does, so it never names
// a publication's list.
class InstalledFolders {
public:
  static inline const QString FileName = QStringLiteral("deinst-folders.lst");

  bool LoadFromFile(const QString& fileName) { return LoadListLines(fileName, lines_); }
  bool SaveToFile(const QString& fileName) const { return SaveListLines(fileName, lines_); }

  const QStringList& Lines() const { return lines_; }
  // Lists the folder once (a trailing "/" dropped).
  void Add(const QString& folder);
  // What the installations' desktop registrations made in the user's
  // desktop folders (platform::missingDesktopRegistrationPaths), kept as
  // "desktop=" lines.
  void AddDesktopPath(const QString& path);
  QStringList DesktopPaths() const;
  bool Contains(const QString& folder) const;
  void Remove(const QString& folder);
  // Removes, deepest first, every listed folder that is empty now and is
  // installFolder itself, lies below it or is one of its parents; what is
  // removed leaves the list. A listed path that is a symbolic link is never
  // followed.
  void RemoveEmpty(const QString& installFolder);

private:
  QStringList lines_;
};

class PublicationDeinstList {
public:
  // "deinst" + identifier + ".lst".
  static QString FileNameFor(const QString& identifier);

  bool LoadFromFile(const QString& fileName) { return LoadListLines(fileName, lines_); }
  bool SaveToFile(const QString& fileName) const { return SaveListLines(fileName, lines_); }

  const QStringList& Lines() const { return lines_; }
  QStringList& Lines() { return lines_; }

  void AddGroup(const QString& group) { lines_ << QStringLiteral("grmain=") + group; }
  void AddGroupItem(const QString& caption) { lines_ << QStringLiteral("grpitm=") + caption; }
  // The three lines of one registered file type: its App Paths entry, the
  // association to remove while it still points at programPath, and the
  // install list file (no folder) to delete.
  void AddFileType(const QString& programFile, const QString& extension, const QString& programPath,
                   const QString& listFileName);
  void AddIdentifier(const QString& identifier) { lines_ << QStringLiteral("uninst=") + identifier; }

  // The values of the lines of one kind ("grmain", "grpitm", ...), in order.
  QStringList Values(const QString& key) const;

private:
  QStringList lines_;
};
