/*
 * Turns stored, typed or foreign path text into native paths and tells whether a path stays within
 * a folder. Some functions work on the text alone, while findFileNoCase and staysInside also ask
 * the file system. No state is kept between calls, and a path that is refused or not found comes
 * back as an empty string or false.
 */
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString nativePath(const QString& storedPath) {
  QString p = storedPath;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // A drive letter names the root of the one file system we have.
  if (p.size() >= 2 && p[1] == QLatin1Char(':') && p[0].isLetter() && p[0].unicode() < 128) {
    p = p.mid(2);
    // A path relative to a drive is taken from the root: "c:foto.gif" becomes "/foto.gif", and
    // "c:" alone becomes "/".
    if (!p.startsWith(QLatin1Char('/'))) p.prepend(QLatin1Char('/'));
  }
  return p;
}

QString typedPath(const QString& typed) {
  const QString p = nativePath(typed);
  if (p == QLatin1String("~")) return QDir::homePath();
  // mid(1) keeps the slash after the tilde. "~name" matches neither test and stays as typed.
  if (p.startsWith(QLatin1String("~/"))) return QDir::homePath() + p.mid(1);
  return p;
}

QString findFileNoCase(const QString& path) {
  if (path.isEmpty()) return {};
  if (QFileInfo::exists(path)) return path;
  const bool absolute = path.startsWith(QLatin1Char('/'));
  const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  // The folder searched and the text returned are kept apart, so a relative path is looked up from
  // "." but comes back without a leading "./".
  QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
  QString built = absolute ? QStringLiteral("/") : QString();
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QString& part = parts[i];
    QString found;
    if (part == QLatin1String(".") || part == QLatin1String("..")) {
      found = part;
    } else if (QFileInfo::exists(QDir(current).filePath(part))) {
      found = part;
    } else {
      const QStringList entries =
          QDir(current).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
      // Reached only when the exact spelling does not exist, so an exact match wins over one that
      // differs in case.
      for (const QString& entry : entries) {
        if (entry.compare(part, Qt::CaseInsensitive) == 0) { found = entry; break; }
      }
      if (found.isEmpty()) return {};
    }
    current = QDir(current).filePath(found);
    built = built.isEmpty() || built.endsWith(QLatin1Char('/')) ? built + found : built + QLatin1Char('/') + found;
  }
  return built;
}

QString safeBaseName(const QString& name) {
  QString p = name;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Needed for names without a separator: "c:foto.gif" has no slash to cut at, yet must give
  // "foto.gif".
  if (p.size() >= 2 && p[1] == QLatin1Char(':')) p = p.mid(2);
  const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
  if (slash >= 0) p = p.mid(slash + 1);
  QString clean;
  clean.reserve(p.size());
  for (QChar c : p) {
    if (c.unicode() < 32 || c.unicode() == 127) continue;
    clean.append(c);
  }
  clean = clean.trimmed();
  // Tested after control characters and outer spaces are gone, since removing them can leave just
  // "..".
  if (clean == QLatin1String(".") || clean == QLatin1String("..")) return {};
  return clean;
}

QString confinedPath(const QString& folder, const QString& relative) {
  if (folder.isEmpty()) return {};
  QString rel = relative;
  rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (rel.isEmpty() || rel.startsWith(QLatin1Char('/')) || (rel.size() >= 2 && rel[1] == QLatin1Char(':')))
    return {};
  QStringList kept;
  for (const QString& part : rel.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (part == QLatin1String(".")) continue;
    if (part == QLatin1String("..")) {
      // A ".." may only undo components of the relative path itself: "a/../b" gives "b", while
      // "../b" is refused.
      if (kept.isEmpty()) return {};
      kept.removeLast();
      continue;
    }
    bool control = false;
    for (QChar c : part) control = control || c.unicode() < 32;
    if (control) return {};
    kept.append(part);
  }
  // "." or "a/.." would name the folder itself, which is not a path inside it.
  if (kept.isEmpty()) return {};
  return withTrailingSlash(QDir::cleanPath(folder)) + kept.join(QLatin1Char('/'));
}

QString withTrailingSlash(const QString& path) {
  if (path.isEmpty() || path.endsWith(QLatin1Char('/'))) return path;
  return path + QLatin1Char('/');
}

bool isInsideFolder(const QString& path, const QString& folder) {
  if (path.isEmpty() || folder.isEmpty()) return false;
  const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  // The trailing slash keeps "/dati2/x" from counting as inside "/dati".
  const QString f = withTrailingSlash(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
  return p.startsWith(f) && p.size() > f.size();
}

bool staysInside(const QString& path, const QString& folder, bool resolveLast) {
  if (path.isEmpty() || folder.isEmpty()) return false;
  const QString root = QFileInfo(folder).canonicalFilePath();
  if (root.isEmpty()) return false;
  QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  QString rest;
  // The last component is set aside as plain text, so a link there is judged by where it lies, not
  // by where it leads.
  if (!resolveLast) {
    const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
    rest = existing.mid(slash);
    existing = slash > 0 ? existing.left(slash) : QStringLiteral("/");
  }
  // The deepest part that exists is resolved; what follows it cannot hold a
  // link yet.
  while (!QFileInfo::exists(existing)) {
    // exists() follows links and is false for a dangling one, which would otherwise pass for a
    // name not created yet.
    if (QFileInfo(existing).isSymLink()) return false;  // a link that leads nowhere
    const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0) return false;
    // With only "/dati" present, "/dati/new/a.gif" ends as "/dati" plus the rest "/new/a.gif".
    rest = existing.mid(slash) + rest;
    existing = existing.left(slash);
  }
  const QString resolved = QDir::cleanPath(QFileInfo(existing).canonicalFilePath() + rest);
  return resolved == root || resolved.startsWith(withTrailingSlash(root));
}

} // namespace platform
