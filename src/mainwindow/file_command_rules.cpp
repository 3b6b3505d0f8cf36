/*
 * Sorts file names by their last extension into open, drop and save decisions, names the copies of
 * backups, and keeps the recent-files list. openActionFor is the base table; dropActionFor narrows
 * its answer by window mode and active text, and savedFileName relies on saveKindFor. The recent
 * list keeps a log of its changes beside its entries. Saving replays that log on the values stored
 * at that moment, and loading empties it, so load has to come before the changes that are to be
 * saved.
 */
#include "mainwindow/file_command_rules.h"

#include "foundation/option_store.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

QString lowerExtension(const QString& fileName) {
  // Cutting off the folder first keeps a dot in a folder name from counting: "a.b/readme" has no
  // extension, and "x.tar.GZ" gives ".gz".
  const QString name = QFileInfo(fileName).fileName();
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot).toLower();
}

OpenAction openActionFor(const QString& fileName) {
  const QString ext = lowerExtension(fileName);
  // The comparison is exact, so list entries need lower case and their dot. An empty extension
  // matches nothing and ends as Shell.
  auto in = [&](std::initializer_list<const char*> list) {
    for (const char* e : list)
      if (ext == QLatin1String(e)) return true;
    return false;
  };
  if (ext == QLatin1String(".aeh")) return OpenAction::Hypertext;
  if (ext == QLatin1String(".bak")) return OpenAction::Backup;
  if (in({".wzz", ".cus", ".ftpc"})) return OpenAction::Special;
  if (in({".gif", ".jpg", ".wmf", ".jpeg", ".bmp"})) return OpenAction::Picture;
  if (in({".txt", ".ini", ".asc", ".rtf", ".pas", ".c", ".cpp", ".doc", ".wri"})) return OpenAction::Import;
  if (in({".htm", ".html"})) return OpenAction::Html;
  return OpenAction::Shell;
}

DropAction dropActionFor(const QString& fileName, bool helpMode, bool textActive) {
  const OpenAction action = openActionFor(fileName);
  if (action == OpenAction::Hypertext) return DropAction::Hypertext;
  // Has to stand after the hypertext test and before the others, or help mode would refuse ".aeh"
  // or let the rest in.
  if (helpMode) return DropAction::Nothing;
  if (action == OpenAction::Special) return DropAction::Special;
  if (action == OpenAction::Picture) return textActive ? DropAction::Picture : DropAction::Nothing;
  if (action == OpenAction::Import || action == OpenAction::Html) return DropAction::Import;
  // Backup and Shell files end here: a dropped ".bak" does nothing, although opening one is an
  // action of its own.
  return DropAction::Nothing;
}

SaveKind saveKindFor(const QString& fileName, SaveKind kind) {
  const QString ext = lowerExtension(fileName);
  for (const char* e : {".txt", ".c", ".pas", ".asc", ".ini"})
    if (ext == QLatin1String(e)) return SaveKind::PageText;
  if (ext == QLatin1String(".aeh")) return SaveKind::Hypertext;
  // "page.htm" asked as PageHtml stays PageHtml; asked as ByExtension it becomes OtherFormat.
  return kind == SaveKind::ByExtension ? SaveKind::OtherFormat : kind;
}

QString savedFileName(const QString& fileName, SaveKind kind) {
  const QString ext = lowerExtension(fileName);
  switch (kind) {
    case SaveKind::Hypertext:
      for (const char* own : {".aeh", ".aer", ".aehr"})
        if (ext == QLatin1String(own)) return fileName;
      // With kind Hypertext, saveKindFor answers differently only for the text extensions, so
      // "notes.txt" is kept and "libro.htm" goes on to become "libro.htm.aeh".
      if (!ext.isEmpty() && saveKindFor(fileName, kind) != SaveKind::Hypertext) return fileName;
      return fileName + QStringLiteral(".aeh");
    case SaveKind::PageHtml: return ext.isEmpty() ? fileName + QStringLiteral(".htm") : fileName;
    case SaveKind::PageRtf: return ext.isEmpty() ? fileName + QStringLiteral(".rtf") : fileName;
    case SaveKind::PageText: return ext.isEmpty() ? fileName + QStringLiteral(".txt") : fileName;
    default: return fileName;
  }
}

QString backupCopyName(const QString& backupFile, const QDateTime& when) {
  static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
  const double days = static_cast<double>(epoch.msecsTo(QDateTime(when.date(), when.time()))) / 86400000.0;
  // One unit is 24 seconds (86400 / 3600); a moment 2.5 days after the epoch gives 9000.
  const long long n = std::llround(days * 3600.0);
  const QFileInfo info(backupFile);
  const QString name = info.fileName();
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  const QString stem = dot < 0 ? name : name.left(dot);
  return QDir(info.path()).filePath(stem + QStringLiteral("-restored-backup") + QString::number(n) +
                                    QStringLiteral(".aeh"));
}

bool isInFolder(const QString& fileName, const QString& folder) {
  if (folder.isEmpty()) return false;
  // Only the file's direct parent is compared, so a file in a subfolder of the folder does not
  // count.
  const QString a = QDir::cleanPath(QFileInfo(fileName).absolutePath()).toLower();
  const QString b = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()).toLower();
  return a == b;
}

bool RecentFileList::add(const QString& fileName, const QString& examplesFolder) {
  const QString ext = lowerExtension(fileName);
  if (ext != QLatin1String(".aeh") && ext != QLatin1String(".aer") && ext != QLatin1String(".aehr")) return false;
  if (isInFolder(fileName, examplesFolder)) return false;
  addEntry(fileName);
  // Logged even when the entry only moved to the end, so that save repeats the move on the stored
  // list.
  changes_.append({true, fileName});
  return true;
}

void RecentFileList::addEntry(const QString& fileName) {
  const QString lower = fileName.toLower();
  for (int i = 0; i < entries_.size(); ++i) {
    if (entries_[i].toLower() == lower) {
      // The spelling already in the list stays: adding "C:/A.aeh" over "c:/a.aeh" moves the old
      // text and does not replace it.
      entries_.move(i, entries_.size() - 1);
      return;
    }
  }
  if (entries_.size() >= MaxEntries) entries_.removeFirst();
  entries_.append(fileName);
}

bool RecentFileList::remove(const QString& fileName) {
  const int i = entries_.indexOf(fileName);
  // A name that is not in this list is not logged, so save will not take it out of the stored list
  // either.
  if (i < 0) return false;
  entries_.removeAt(i);
  changes_.append({false, fileName});
  return true;
}

void RecentFileList::load() {
  QStringList values;
  for (int n = 0; n < MaxEntries; ++n) values << ReadSubOption(QStringLiteral("RecentFile"), QString::number(n));
  takeValues(values);
}

void RecentFileList::takeValues(const QStringList& values) {
  entries_.clear();
  // The values just read become the new base; without this, save would replay older changes on top
  // of them.
  changes_.clear();
  for (const QString& path : values)
    if (!path.isEmpty() && !entries_.contains(path)) entries_.append(path);
}

void RecentFileList::save() const {
  QStringList names;
  for (int n = 0; n < MaxEntries; ++n) names << QString::number(n);
  // The list as stored now is changed in one step: the windows that a logout
  // ends write their lists at the same time.
  UpdateSubOptions(QStringLiteral("RecentFile"), names, [this](const QStringList& values) {
    // Read alone, the stored list is the one this list was read from, and
    // the changes make this list again.
    RecentFileList stored;
    stored.takeValues(values);
    // Replays through addEntry, not add, because the extension and folder were checked when the
    // change was logged. With A to E stored and F added here, A drops out and B to F are written.
    for (const auto& [added, fileName] : changes_) {
      if (added) stored.addEntry(fileName);
      else stored.entries_.removeOne(fileName);
    }
    QStringList written;
    // value(n) gives an empty string past the end, so there is one value for each name and
    // leftover slots are emptied.
    for (int n = 0; n < MaxEntries; ++n) written << stored.entries_.value(n);
    return written;
  });
}
