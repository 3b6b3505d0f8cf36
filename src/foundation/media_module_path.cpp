/*
 * Builds the ordered list of folders that may hold the media module and returns the first path in
 * it where a file exists.
 */
#include "foundation/media_module_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QStringList MediaModuleFolders() {
  QStringList folders;
  // Qt knows the program's folder only once the application object exists.
  if (QCoreApplication::instance()) {
    const QString here = QCoreApplication::applicationDirPath();
    folders << here << QDir(here).filePath(QStringLiteral("lib"));
  }
#ifdef QUILLORY_MEDIA_MODULE_DIR
  // A program of the build tree (a test, a benchmark) finds the build's.
  folders << QStringLiteral(QUILLORY_MEDIA_MODULE_DIR);
#endif
  return folders;
}

QString FindMediaModule() {
  for (const QString& folder : MediaModuleFolders()) {
    const QString candidate = QDir(folder).filePath(QString::fromLatin1(MediaModuleFile));
    // A folder of that name does not count.
    if (QFileInfo(candidate).isFile()) return candidate;
  }
  return {};
}
