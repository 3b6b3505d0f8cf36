#pragma once
// What the file list shows, without the widget: the entries of a folder or of
// the Computer view, their size and date texts, masks, sorting, the changes a
// monitor pass finds, and the levels of the folder box.
//
// The Computer view stands where drive letters once were: the root, the other
// mounted file systems (platform/volumes.h), the home folder and the Desktop.
// A shortcut is a symbolic link; a hidden file is a dot-file; a "system" file
// is one that is neither a regular file, a folder nor a link (devices, pipes,
// sockets); a read-only file has no write permission for its owner.

#include "platform/volumes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The file browser's two program options, one pair for the process (the main
// window and the program options dialog set them; tests change them with
// ScopedOverride).
// When 1, lists created afterwards watch their folder, and entries added while
// it is 1 get detailed information. 1 at start.
extern int FolderMonitor;
// The Computer view shows no total and free sizes. True at start.
extern bool SuppressDrive;
// Type names by drive type (platform::DriveType).
extern const QStringList DriveTypeNames;

enum TFileSortType { fsName, fsSize, fsType, fsDate };

enum TAFLVviewOption : unsigned {
  flSeeHidden = 0x01,
  flSeeDir = 0x02,
  flSeeFiles = 0x04,
  flSeeSystem = 0x08,
  flSeeReadOnly = 0x10,
};
using TAFLVviewOptions = unsigned;
constexpr TAFLVviewOptions DefaultFileListOptions = flSeeHidden | flSeeDir | flSeeFiles | flSeeReadOnly;

// One entry of the list: a caption, an icon of the program-wide list and six
// sub-items by position.
//   folder view:   0 size text, 1 type name, 2 date text, 3 kind, 4 full path, 5 bytes
//   Computer view: 0 drive-type name, 1 total size, 2 free size, 3 "drive", 4 root
//                  (the home and Desktop folders as in a folder, with kind "dir")
// Kinds: "dir", "drive", "file", "link".
struct TFileEntry {
  QString Caption;
  int ImageIndex = 0;
  QStringList SubItems;
  // What the date text shows (to the minute); invalid without a date text.
  QDateTime Modified;
  // Free bytes of a drive; -1 for any other entry or when not shown.
  std::int64_t FreeBytes = -1;

  QString SubItem(int position) const { return SubItems.value(position); }
  QString Kind() const { return SubItem(3); }
  QString Path() const { return SubItem(4); }
};

// Below 100000 the plain number; below 1 MiB the KiB count and " KB"; below
// 1 GiB the MiB in 3 significant digits and " MB"; then the GiB with two
// decimals and " GB". Empty for a folder.
QString FileSizeText(std::int64_t bytes, bool directory = false);
// Empty for a negative size; below 100000 the number and " Byte(s)"; then KiB
// up to 103809023 bytes, MiB below 1 GiB, else GiB, in 3 significant digits
// with a two-digit exponent where one is needed, and " KByte", " MByte" or
// " GByte".
QString DriveSizeText(std::int64_t bytes);
// The number in the general format: at most `precision` significant digits,
// no trailing zeros, scientific ("1.02E03") when the integer part has more
// digits than that; the exponent has at least expDigits digits.
QString GeneralFormat(double value, int precision, int expDigits);
// The local date in the short date format, two blanks and the local time
// without seconds.
QString FileTimeToText(const QDateTime& time);

// Splits "*.gif;*.jpg;" at each ";"; empty pieces are dropped.
QStringList SplitMasks(const QString& mask);
// Whether a file name matches a mask ("*" and "?"), regardless of case. "*.*"
// matches every name, with or without a dot.
bool MaskMatches(const QString& mask, const QString& name);

// Adds a file to the desktop's recent documents.
void AddToRecentDocs(const QString& path);

// What the desktop tells of a path: the name shown, the type name and the
// icon index of the program-wide icon list.
struct TShellFileInfo {
  QString DisplayName;
  QString TypeName;
  int IconIndex = 0;
};
TShellFileInfo ShellFileInfo(const QString& path);

// Reads one folder as the list shows it: with flSeeDir its sub-folders (not the
// hidden ones) and every symbolic link, with flSeeFiles the files matching each
// mask in turn, filtered by the options. Each search numbers the names it meets
// from 0; while FolderMonitor is 1 the first 200 names of each search get the
// desktop's display name and the date. Every file and link gets its type
// name (by its name, as cheap as its icon). False in *filesFailed when the
// files could not be read.
std::vector<TFileEntry> ListFolderEntries(const QString& folder, const QStringList& masks, TAFLVviewOptions options,
                                          bool* filesFailed = nullptr);

// How the browsers name and draw a volume: "label (/mnt/data)", the root
// "File system (/)".
QString VolumeDisplayName(const platform::Volume& volume);
int VolumeIconIndex(const platform::Volume& volume);
// An entry of the Computer view.
TFileEntry DriveEntry(const platform::Volume& volume);
// A folder of the Computer view (home, Desktop, an extra folder), with full
// information.
TFileEntry SpecialFolderEntry(const QString& folder);
// The extra folders of the Computer view that exist: home, the Desktop (when
// it is not home itself) and the given extra folder.
QStringList ComputerFolders(const QString& extraFolder);

// Sort keys: 0 caption, 1 byte count, 2 extension then caption, 3 date, 4 the
// free space of a drive. Every key orders by kind first.
int FileSortKey(TFileSortType type, bool computerView);
// <0, 0, >0.
int CompareFileEntries(const TFileEntry& a, const TFileEntry& b, int key);
// The order of the entries by the key (a stable sort: equal entries keep theirs).
std::vector<int> SortedOrder(const std::vector<TFileEntry>& entries, int key);

// What one monitor pass finds in a folder: entries whose file or folder has
// gone (indices, ascending) and names not listed yet.
struct TMonitorChanges {
  std::vector<int> Removed;
  std::vector<TFileEntry> Added;
};
TMonitorChanges FolderMonitorChanges(const QString& folder, const std::vector<TFileEntry>& listed,
                                     const QStringList& masks, TAFLVviewOptions options);

// The drive of a path: the longest root that holds it; empty when none does.
QString DriveOfPath(const QString& path, const QStringList& roots);

// The items of the folder box, each "level:path": "0:Drives", "1:" + every
// root, the levels of the current folder right after the root that holds it
// (numbered from 2 below that root), then "1:" + each extra folder. The item
// of the current folder ("0:Drives" for the Computer view) carries a leading
// "T". directory ends with "/" or is empty.
QStringList FileComboItems(const QString& directory, const QStringList& roots, const QStringList& extraFolders);
// The level of an item (the number before its first ":"), its path (after the
// first ":") and whether it is marked.
int FileComboItemLevel(const QString& item);
QString FileComboItemPath(const QString& item);
bool FileComboItemMarked(const QString& item);
