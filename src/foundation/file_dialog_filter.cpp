/*
 * Turns pipe-separated filter text into Qt name filters and reads such strings back. The readers
 * look for the last " (" and a closing bracket, the form QtNameFilters writes. The functions keep
 * no state.
 */
#include "foundation/file_dialog_filter.h"

#include <QFileInfo>

QStringList QtNameFilters(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList filters;
  // An odd last part has no partner and is not visited: "A|*.a|" splits into three parts and gives
  // one filter.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString description = parts.at(i);
    const QString patternText = parts.at(i + 1);
    if (description.isEmpty() || patternText.isEmpty()) break;
    QStringList patterns;
    for (const QString& part : patternText.split(u';')) {
      const QString pattern = part.trimmed();
      // Qt's name filters separate patterns by blanks and close them with a
      // bracket: a "pattern" holding either names no file in practice.
      if (pattern.isEmpty() || pattern.contains(u' ') || pattern.contains(u'(') || pattern.contains(u')')) continue;
      patterns.append(pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    }
    // A pair whose patterns were all left out still gets a filter, one that matches every name.
    if (patterns.isEmpty()) patterns.append(QStringLiteral("*"));
    filters.append(description + QStringLiteral(" (") + patterns.join(u' ') + u')');
  }
  return filters;
}

QString NameFilterDescription(const QString& nameFilter) {
  // The last " (" is taken because a description may hold brackets itself: "Text (*.t) (*.t)"
  // gives "Text (*.t)".
  const qsizetype open = nameFilter.lastIndexOf(QStringLiteral(" ("));
  return open >= 0 && nameFilter.endsWith(u')') ? nameFilter.left(open) : nameFilter;
}

QString TrimInitialDir(const QString& folder) {
  if (folder.size() <= 1) return folder;
  const QChar last = folder.back();
  if (last != u'/' && last != u'\\') return folder;
  if (folder.at(folder.size() - 2) == u':') return folder;
  return folder.left(folder.size() - 1);
}

QString DefaultSuffixOf(const QString& defaultExt) {
  return defaultExt.startsWith(u'.') ? defaultExt.mid(1) : defaultExt;
}

QString SuffixForNameFilter(const QString& nameFilter, const QString& defaultExt) {
  const qsizetype open = nameFilter.lastIndexOf(QStringLiteral(" ("));
  if (open >= 0 && nameFilter.endsWith(u')')) {
    // For "X (*.rtf *.txt)", `open` is 1 and the size 15, so mid(3, 11) gives "*.rtf *.txt" and
    // the section "*.rtf".
    const QString first = nameFilter.mid(open + 2, nameFilter.size() - open - 3).section(u' ', 0, 0);
    if (first.startsWith(QLatin1String("*."))) {
      const QString suffix = first.mid(2);
      if (!suffix.isEmpty() && !suffix.contains(u'*') && !suffix.contains(u'?')) return suffix;
    }
  }
  return DefaultSuffixOf(defaultExt);
}

bool ExtensionDiffers(const QString& fileName, const QString& defaultExt) {
  const QString wanted = DefaultSuffixOf(defaultExt);
  if (wanted.isEmpty()) return false;
  // suffix() is what follows the last dot, so a name without a dot has an empty one and differs.
  return QFileInfo(fileName).suffix().compare(wanted, Qt::CaseInsensitive) != 0;
}
