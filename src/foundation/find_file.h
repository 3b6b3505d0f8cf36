#pragma once
// TFindFile: lists the files under a folder that match a mask, optionally
// through every subfolder, and reports each one through an event. No widgets:
// Execute runs the whole search in the calling thread, so a dialog runs it in
// a worker and hands the results to its own thread.
//
// - The mask holds one or more patterns separated by ";" ("*.gif;*.jpg");
//   each is matched against the entry's name ignoring case, and "*.*" takes
//   names without a dot too. An empty mask matches nothing.
// - A recursive search is breadth-first: the root's files, then those of its
//   subfolders in order of finding, then the next level, and so on.
// - Symbolic links are never followed into: a link to a folder is listed as
//   an entry of its folder (when folders are asked for) but not searched, so
//   a link to a parent makes no loop.
// - Attributes are the ones a desktop file system gives: read-only (not
//   writable), hidden (a name that starts with "."), system (neither a file
//   nor a folder: devices, pipes, sockets), folder, and archive for every
//   ordinary file; a broken link is skipped. An entry is accepted when its hidden, system and
//   folder attributes are all among the search's; read-only and archive
//   entries are always accepted, as normal files are.
// - Stop() (any thread) and an OnNewPath handler that sets Abort end the
//   search at the next entry.

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>

enum TAttrOption : unsigned {
  ffReadOnly = 0x01,
  ffHidden = 0x02,
  ffSystem = 0x04,
  ffVolumeID = 0x08,
  ffDirectory = 0x10,
  ffArchive = 0x20,
};
// A set of TAttrOption: bit i is the attribute value 2 to the power i.
using TAttrOptions = unsigned;
constexpr TAttrOptions DefaultFindAttributes = ffReadOnly | ffHidden | ffSystem | ffArchive;

class TFindFile : public QObject {
  Q_OBJECT
 public:
  using TNotifyEvent = std::function<void(QObject* Sender)>;
  using TNewPathEvent = std::function<void(QObject* Sender, const QString& NewPath, bool& Abort)>;
  using TFindEvent = std::function<void(QObject* Sender, const QString& FileName)>;

  explicit TFindFile(QObject* owner = nullptr);

  QString Directory() const { return directory_; }
  void SetDirectory(const QString& value) { directory_ = value; }
  QString Filter() const { return filter_; }
  void SetFilter(const QString& value) { filter_ = value; }
  bool Recurse() const { return recurse_; }
  void SetRecurse(bool value) { recurse_ = value; }
  TAttrOptions Attributes() const { return attributes_; }
  void SetAttributes(TAttrOptions value) { attributes_ = value & 0x3F; }
  // Full paths of everything found, in order of finding.
  const QStringList& Files() const { return files_; }
  void SetFiles(const QStringList& value) { files_ = value; }

  TNotifyEvent BeforeExecute, AfterExecute;
  // Fired for each folder (ending in "/") before its entries are listed.
  TNewPathEvent OnNewPath;
  // Fired for each entry found, with its full path.
  TFindEvent OnFind;

  // Runs one search with the current properties, in the calling thread.
  void Execute();
  // Ends a running search at its next entry; Execute clears it when it starts.
  void Stop() { abort_.store(true); }
  bool Aborted() const { return abort_.load(); }

  // Of the last search.
  std::int64_t TotalSize() const { return totalSize_; }
  int FolderCount() const { return folderCount_; }
  int FileCount() const { return fileCount_; }

  // The attribute value of an entry, as the search sees it.
  static unsigned EntryAttributes(const QString& path);
  // Whether a name matches one of the ";"-separated patterns of a mask.
  static bool MatchesMask(const QString& name, const QString& mask);

 private:
  void SearchFolder(QString folder);
  void SearchTree(QString root);
  void ListSubfolders(const QString& folder, QStringList& queue);
  unsigned searchAttributes() const;

  QString directory_;
  QString filter_ = QStringLiteral("*.*");
  bool recurse_ = false;
  TAttrOptions attributes_ = DefaultFindAttributes;
  QStringList files_;
  std::atomic<bool> abort_{false};
  std::int64_t totalSize_ = 0;
  int folderCount_ = 0;
  int fileCount_ = 0;
};
