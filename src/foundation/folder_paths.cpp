/*
 * Works on path strings and carries out the folder operations built on them: counting and cutting
 * levels, renaming, creating numbered folders, probing for write access and proposing output
 * places. The operations that take a typed name pass it through IsAcceptableEntryName before they
 * touch the disk. ProposedOutputFolder joins the rest: it asks IsWritableFolder about the
 * document's own folder and falls back to DocumentsFolder.
 */
#include "foundation/folder_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <limits>

int PosOfNth(QChar c, const QString& text, int n) {
  int seen = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // The 1-based position is also the length of the text up to and including the match, which
    // PathToLevel passes to left(): for "/srv/www/" and n = 2 it is 5, giving "/srv/". An n below
    // 1 never matches.
    if (text[i] == c && ++seen == n) return static_cast<int>(i + 1);
  }
  return std::numeric_limits<int>::max();
}

int CountChar(QChar c, const QString& text) { return static_cast<int>(text.count(c)); }

int CountBackslashes(const QString& path) { return CountChar(QLatin1Char('/'), path); }

QString PathToLevel(const QString& path, int n) {
  const int pos = PosOfNth(QLatin1Char('/'), path, n);
  return pos == std::numeric_limits<int>::max() ? path : path.left(pos);
}

bool IsAcceptableEntryName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (QChar c : name) {
    if (c == QLatin1Char('/') || c.unicode() < 32 || c.unicode() == 127) return false;
  }
  return true;
}

QString RenameEntry(const QString& path, const QString& newName) {
  if (!IsAcceptableEntryName(newName)) return {};
  QString old = path;
  while (old.size() > 1 && old.endsWith(QLatin1Char('/'))) old.chop(1);
  const QFileInfo info(old);
  // exists() looks through a link, so a broken link needs the second test to be renamed at all.
  if (!info.exists() && !info.isSymLink()) return {};
  const QString target = QDir(info.path()).filePath(newName);
  // An unchanged name is a success and has to be answered before the next test, which would find
  // the entry itself and refuse.
  if (target == old) return target;
  // rename(2) would replace an existing file or an empty folder.
  if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) return {};
  return QDir().rename(old, target) ? target : QString();
}

QString CreateNumberedFolder(const QString& parent, const QString& baseName) {
  if (parent.isEmpty() || !IsAcceptableEntryName(baseName)) return {};
  const QDir dir(parent);
  QString candidate = dir.filePath(baseName);
  for (int n = 1; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n) {
    // Stops before ++n could overflow.
    if (n == std::numeric_limits<int>::max()) return {};
    candidate = dir.filePath(QStringLiteral("%1 (%2)").arg(baseName).arg(n));
  }
  return QDir().mkpath(candidate) ? QDir::cleanPath(candidate) : QString();
}

bool IsWritableFolder(const QString& folder) {
  // An empty path is refused first because QDir would take it for the current folder.
  // ProposedOutputFolder passes one for a document without an absolute path.
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("_tmp.test.XXXXXX.txt")));
  if (!probe.open()) return false;
  // 5 is the length of "test\n". The flush pushes Qt's buffer out to the file, so a failed write
  // shows here.
  const bool written = probe.write("test\n") == 5 && probe.flush();
  const bool found = QFileInfo::exists(probe.fileName());
  probe.close();
  probe.remove();
  return written && found;
}

QString DocumentsFolder() {
  // A fresh home may have none yet: what goes there is not to fail on it.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return documents.isEmpty() || !QFileInfo(documents).isDir() ? QDir::homePath() : QDir::cleanPath(documents);
}

QString ProposedOutputFolder(const QString& documentFile, const QString& kind) {
  const QFileInfo document(documentFile);
  // Only the last extension is cut: "guide.v2.txt" with the kind "sito" ends as "guide.v2-sito/".
  QString name = document.completeBaseName();
  if (name.isEmpty()) name = document.fileName();
  if (name.isEmpty()) name = QStringLiteral("Senza titolo");
  if (!kind.isEmpty()) name += QLatin1Char('-') + kind;
  const QString beside = document.isAbsolute() ? document.absolutePath() : QString();
  const QString parent = IsWritableFolder(beside) ? QDir::cleanPath(beside) : DocumentsFolder();
  return QDir(parent).filePath(name) + QLatin1Char('/');
}

QString ProposedSiteFolder(const QString& documentFile) {
  return ProposedOutputFolder(documentFile, QStringLiteral("sito"));
}

QString DocumentKey(const QString& documentFile) {
  // Cleaning folds "." and ".." so that different spellings of one path share a key; symbolic
  // links are not resolved.
  return documentFile.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(documentFile).absoluteFilePath());
}
