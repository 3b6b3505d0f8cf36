/*
 * Walks a folder, or a whole folder tree, and collects the full paths of the entries whose name
 * and attributes fit the search. Execute resets the results, then hands the root to SearchFolder
 * or, for a recursive search, to SearchTree, which keeps a queue of folders and calls SearchFolder
 * on each. SearchFolder tests the entries, adds to the totals and fires OnFind. The loops over
 * folders and entries poll the atomic abort_, which is how a Stop from another thread reaches
 * them.
 */
#include "foundation/find_file.h"

#include "foundation/file_listing.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr unsigned FolderValue = ffDirectory;
// The attributes that keep an entry out of a search that does not ask for them.
constexpr unsigned Selective = ffHidden | ffSystem | ffDirectory | ffVolumeID;

// A mask split once per search; blanks around its patterns are dropped.
QStringList maskPatterns(const QString& mask) {
  QStringList patterns;
  for (const QString& part : SplitMasks(mask))
    if (const QString pattern = part.trimmed(); !pattern.isEmpty()) patterns.append(pattern);
  return patterns;
}

bool matchesAny(const QString& name, const QStringList& patterns) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&name](const QString& pattern) { return MaskMatches(pattern, name); });
}

// One of folder, archive and system is set, with hidden and read-only added on top: a
// write-protected ".profile" gives 0x02 | 0x20 | 0x01 = 0x23.
unsigned findAttributes(const QFileInfo& info) {
  unsigned value = 0;
  if (info.fileName().startsWith(QLatin1Char('.'))) value |= ffHidden;
  // A link is judged by what it points at.
  if (info.isDir()) value |= ffDirectory;
  else if (info.isFile()) value |= ffArchive;
  else value |= ffSystem;
  if (info.exists() && !info.isWritable()) value |= ffReadOnly;
  return value;
}

QString slashEnded(QString folder) {
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

constexpr QDir::Filters EveryEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

} // namespace

TFindFile::TFindFile(QObject* owner) : QObject(owner) {}

unsigned TFindFile::EntryAttributes(const QString& path) { return findAttributes(QFileInfo(path)); }

bool TFindFile::MatchesMask(const QString& name, const QString& mask) { return matchesAny(name, maskPatterns(mask)); }

unsigned TFindFile::searchAttributes() const { return attributes_ & 0x3F; }

void TFindFile::Execute() {
  // Cleared before BeforeExecute runs, so a Stop from that handler still holds, while one made
  // before Execute is forgotten.
  abort_.store(false);
  files_.clear();
  totalSize_ = 0;
  folderCount_ = 0;
  fileCount_ = 0;
  if (BeforeExecute) BeforeExecute(this);
  if (!directory_.isEmpty()) {
    if (recurse_) SearchTree(directory_);
    else SearchFolder(directory_);
  }
  if (AfterExecute) AfterExecute(this);
}

void TFindFile::SearchFolder(QString folder) {
  folder = slashEnded(folder);
  bool abort = abort_.load();
  if (OnNewPath) OnNewPath(this, folder, abort);
  if (abort) {
    abort_.store(true);
    return;
  }
  // An empty mask leaves no patterns, so the folder is announced through OnNewPath but never
  // opened.
  const QStringList patterns = maskPatterns(filter_);
  if (patterns.isEmpty()) return;
  const unsigned accepted = searchAttributes();
  QDirIterator it(folder, EveryEntry);
  while (it.hasNext() && !abort_.load()) {
    it.next();
    const QFileInfo info = it.fileInfo();
    // A broken link leads nowhere: nothing to open.
    if (!info.exists()) continue;
    const QString name = info.fileName();
    if (!matchesAny(name, patterns)) continue;
    const unsigned value = findAttributes(info);
    // With the default attributes (0x27) a folder gives 0x10 & 0x1E & ~0x27 = 0x10 and is skipped;
    // read-only and archive are not in Selective and never exclude.
    if ((value & Selective & ~accepted) != 0) continue;
    const QString path = folder + name;
    files_.append(path);
    if (value == FolderValue) ++folderCount_;
    else ++fileCount_;
    if (info.isFile()) totalSize_ += info.size();
    if (OnFind) OnFind(this, path);
  }
}

void TFindFile::ListSubfolders(const QString& folder, QStringList& queue) {
  QDirIterator it(folder, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext() && !abort_.load()) {
    it.next();
    const QFileInfo info = it.fileInfo();
    // Never into a link: a link to a parent would search forever.
    if (info.isSymLink() || !info.isDir()) continue;
    queue.append(folder + info.fileName() + QLatin1Char('/'));
  }
}

void TFindFile::SearchTree(QString root) {
  QStringList queue{slashEnded(root)};
  while (!queue.isEmpty() && !abort_.load()) {
    // A copy, since ListSubfolders appends to this same queue and a reference into it may not
    // survive the growth.
    const QString folder = queue.front();
    // Subfolders go to the back of the queue, behind the folders of the current level, which makes
    // the search breadth-first.
    ListSubfolders(folder, queue);
    SearchFolder(folder);
    queue.removeFirst();
  }
}
