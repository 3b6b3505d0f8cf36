/*
 * Splits stored link addresses, maps their file parts to paths on this system, and builds new
 * addresses. The page index and the path mapping each work on one piece of a split address.
 * Building reverses both, with "\" as separator and -2 for an empty page part.
 */
#include "document/link_addresses.h"

#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

HypertextAddressParts SplitHypertextAddress(const QString& address) {
  HypertextAddressParts parts;
  if (!address.startsWith(QLatin1String("oxel:"))) return parts;
  parts.IsHypertext = true;
  const qsizetype start = address.startsWith(QLatin1String("oxel://")) ? 7 : 5;
  const qsizetype bar = address.lastIndexOf(QLatin1Char('|'));
  parts.HasPage = bar >= start;
  parts.File = address.mid(start, parts.HasPage ? bar - start : -1);
  if (parts.HasPage) parts.PageText = address.mid(bar + 1);
  return parts;
}

int HypertextPageIndex(const QString& pageText) {
  // As stored links have always been read: the first 12 characters.
  const QString text = pageText.left(12);
  if (text.isEmpty()) return -2;
  bool ok = false;
  const int page = text.toInt(&ok, 10);
  // Text such as "12abc" or "-2" gives 0, so a stored number can never pass for the -2 of an empty
  // part.
  return ok && page >= 0 ? page : 0;
}

bool StartsWithCdDrive(const QString& stored) {
  return stored.startsWith(QLatin1String("cddrive:"), Qt::CaseInsensitive);
}

QString MapStoredPath(const QString& stored, const QString& documentFolder, const QString& cdFolder) {
  if (stored.isEmpty()) return {};
  QString path = stored;
  if (StartsWithCdDrive(path)) {
    QString rest = path.mid(8);
    while (rest.startsWith(QLatin1Char('\\')) || rest.startsWith(QLatin1Char('/'))) rest.remove(0, 1);
    QString folder = cdFolder;
    while (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    // Slashes were trimmed on both sides, so "/mnt/cd/" and "cddrive:\a.gif" join with one
    // separator, as "/mnt/cd\a.gif", before nativePath converts it.
    path = folder + QLatin1Char('\\') + rest;
  }
  QString native = platform::nativePath(path);
  if (QDir::isRelativePath(native) && !documentFolder.isEmpty())
    native = documentFolder + QLatin1Char('/') + native;
  native = QDir::cleanPath(native);
  if (const QString found = platform::findFileNoCase(native); !found.isEmpty()) return found;
  return native;
}

QString HypertextAddressFor(const QString& targetFile, int page, const QString& documentFile) {
  auto canonical = [](const QString& file) {
    const QFileInfo info(file);
    const QString real = info.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist; the cleaned absolute path then
    // stands in.
    return real.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : real;
  };
  const QString target = canonical(targetFile);
  QString written = target;
  if (!documentFile.isEmpty()) {
    const QString folder = QFileInfo(canonical(documentFile)).absolutePath();
    if (platform::isInsideFolder(target, folder)) written = QDir(folder).relativeFilePath(target);
  }
  written.replace(QLatin1Char('/'), QLatin1Char('\\'));
  return QStringLiteral("oxel://") + written + QLatin1Char('|') + (page == -2 ? QString() : QString::number(page));
}
