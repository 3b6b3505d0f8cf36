#include "platform/data_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

// The names the programs gave themselves, under which Qt's per-program data
// folder lay below the one of their organisation ("quillory").
const char* const EarlierProgramNames[] = {"quillory", "quillory-reader", "BWI CDROM"};

bool isRealFolder(const QFileInfo& entry) { return entry.isDir() && !entry.isSymLink(); }

void mergeInto(const QString& from, const QString& to, QStringList& left) {
  if (!QDir().mkpath(to)) {
    left << from;
    return;
  }
  const QFileInfoList entries =
      QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) {
    const QString target = QDir(to).filePath(entry.fileName());
    // An earlier folder holding one of the same name as itself: that entry
    // is the folder being emptied.
    if (QDir::cleanPath(target) == QDir::cleanPath(from)) {
      left << entry.filePath();
      continue;
    }
    const QFileInfo there(target);
    if (!there.exists() && !there.isSymLink()) {
      if (!QDir().rename(entry.filePath(), target)) left << entry.filePath();
    } else if (isRealFolder(entry) && isRealFolder(there)) {
      mergeInto(entry.filePath(), target, left);
    } else {
      left << entry.filePath();
    }
  }
  QDir().rmdir(from);
}

} // namespace

QString dataFolder() {
  return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/quillory"));
}

QStringList earlierDataFolders() {
  QStringList folders;
  const QDir data(dataFolder());
  for (const char* name : EarlierProgramNames) folders << data.filePath(QString::fromLatin1(name));
  return folders;
}

QStringList adoptEarlierDataFolders() {
  QStringList left;
  const QString folder = dataFolder();
  for (const QString& earlier : earlierDataFolders())
    if (isRealFolder(QFileInfo(earlier))) mergeInto(earlier, folder, left);
  for (const QString& entry : left)
    qWarning("kept in its earlier place, the data folder holds one of that name: %s", qUtf8Printable(entry));
  return left;
}

} // namespace platform
