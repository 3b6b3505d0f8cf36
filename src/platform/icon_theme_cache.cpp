/*
 * Tells from GTK icon cache files whether the current theme chain lists a name. currentChain keeps
 * one Chain in a static and has makeChain rebuild it when Qt's theme names or search paths change;
 * IconCacheLists then searches the hash table in each folder's bytes. Those bytes stay in memory,
 * so a cache changed on disk goes unnoticed while the settings stay the same. ThemeHasIcon asks Qt
 * only when the answer is not Absent.
 */
#include "platform/icon_theme_cache.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>

#include <vector>

namespace platform {
namespace {

// A read past the end clears ok, and nothing here sets it again, so a caller can make several
// reads and test once. The sum is taken in 64 bits because an offset such as 0xFFFFFFFE would wrap
// in 32.
quint32 bigEndian32(const QByteArray& bytes, quint32 at, bool& ok) {
  if (quint64(at) + 4 > quint64(bytes.size())) {
    ok = false;
    return 0;
  }
  const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
  return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

// GTK's hash of an icon name.
quint32 nameHash(const QByteArray& name) {
  if (name.isEmpty()) return 0;
  // Bytes count as signed, so those from 0x80 up are sign-extended; unsigned ones would pick other
  // buckets for names outside ASCII. A step is h * 31 + byte: "ab" gives 97 * 31 + 98 = 3105.
  quint32 h = quint32(qint32(static_cast<signed char>(name[0])));
  for (qsizetype i = 1; i < name.size(); ++i) h = (h << 5) - h + quint32(qint32(static_cast<signed char>(name[i])));
  return h;
}

// A theme found in one search folder: its cache, when it has one that is
// up to date.
struct ThemeFolder {
  QByteArray cache;
  bool usable = false;
};

// The themes' folders, read once for each set of names and paths asked
// with.
struct Chain {
  QString key;
  std::vector<ThemeFolder> folders;
  QStringList unthemed;
  bool known = false;
};

QStringList inheritedThemes(const QString& indexPath) {
  QFile index(indexPath);
  if (!index.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  // The key of the [Icon Theme] group, the file's first.
  bool inGroup = false;
  while (!index.atEnd()) {
    const QByteArray line = index.readLine().trimmed();
    if (line.startsWith('[')) {
      if (inGroup) break;
      inGroup = line == "[Icon Theme]";
      continue;
    }
    if (inGroup && line.startsWith("Inherits")) {
      const qsizetype equals = line.indexOf('=');
      if (equals < 0) continue;
      QStringList themes;
      for (const QByteArray& theme : line.mid(equals + 1).split(','))
        if (!theme.trimmed().isEmpty()) themes << QString::fromUtf8(theme.trimmed());
      return themes;
    }
  }
  return {};
}

Chain makeChain(const QString& key) {
  Chain chain;
  chain.key = key;
  const QString named = QIcon::themeName();
  // Without a theme name the chain stays not known, which makes every answer Unknown and has the
  // next call build it again.
  if (named.isEmpty()) return chain;
  const QStringList paths = QIcon::themeSearchPaths();
  QStringList themes{named};
  // The list grows while it is walked, so the walk goes by index and reaches parents of parents;
  // the contains tests keep themes that inherit each other from looping.
  for (qsizetype i = 0; i < themes.size(); ++i) {
    bool indexed = false;
    for (const QString& path : paths) {
      const QString folder = QDir(path).filePath(themes[i]);
      const QFileInfo folderInfo(folder);
      if (!folderInfo.isDir()) continue;
      ThemeFolder found;
      QFile cache(QDir(folder).filePath(QStringLiteral("icon-theme.cache")));
      const QFileInfo cacheInfo(cache);
      // Adding or removing an entry in the folder renews its time, so an older cache may miss
      // names.
      if (cacheInfo.isFile() && cacheInfo.lastModified() >= folderInfo.lastModified() &&
          cache.open(QIODevice::ReadOnly)) {
        found.cache = cache.readAll();
        found.usable = found.cache.size() >= 12;
      }
      chain.folders.push_back(std::move(found));
      // The first index names the themes it inherits, as Qt reads it
      // ("hicolor", the last of every chain, inherits none).
      const QString index = QDir(folder).filePath(QStringLiteral("index.theme"));
      if (!indexed && themes[i] != QLatin1String("hicolor") && QFileInfo::exists(index)) {
        indexed = true;
        for (const QString& parent : inheritedThemes(index))
          if (!themes.contains(parent)) themes << parent;
      }
    }
    // At the last theme the fallbacks join the list and are walked in turn; a later pass through
    // here finds them present and adds nothing.
    if (i == themes.size() - 1) {
      for (const QString& last : {QIcon::fallbackThemeName(), QStringLiteral("hicolor")})
        if (!last.isEmpty() && !themes.contains(last)) themes << last;
    }
  }
  chain.unthemed = QIcon::fallbackSearchPaths();
  chain.known = true;
  return chain;
}

Chain& currentChain() {
  static Chain chain;
  const QString key = QIcon::themeName() + QLatin1Char('\n') + QIcon::fallbackThemeName() + QLatin1Char('\n') +
                      QIcon::themeSearchPaths().join(QLatin1Char(':')) + QLatin1Char('\n') +
                      QIcon::fallbackSearchPaths().join(QLatin1Char(':'));
  if (chain.key != key || !chain.known) chain = makeChain(key);
  return chain;
}

} // namespace

bool IconCacheLists(const QByteArray& cache, const QByteArray& name) {
  bool ok = true;
  const quint32 hashOffset = bigEndian32(cache, 4, ok);
  const quint32 buckets = bigEndian32(cache, hashOffset, ok);
  if (!ok || buckets == 0) return false;
  // The buckets follow their 32-bit count: with hashOffset 12 and hash 3105 over 10 buckets,
  // bucket 5 is read at 12 + 4 + 20 = 36.
  quint32 icon = bigEndian32(cache, hashOffset + 4 + 4 * (nameHash(name) % buckets), ok);
  // A chain longer than the file could hold is a loop.
  for (qsizetype steps = 0; ok && icon != 0xffffffff && steps < cache.size() / 12; ++steps) {
    const quint32 nameOffset = bigEndian32(cache, icon + 4, ok);
    if (!ok || nameOffset >= quint32(cache.size())) return false;
    const char* start = cache.constData() + nameOffset;
    const qsizetype room = cache.size() - nameOffset;
    const qsizetype length = qstrnlen(start, size_t(room));
    if (length < room && QByteArrayView(start, length) == name) return true;
    // The first word of an entry leads to the next one in its bucket, and 0xffffffff ends the
    // chain.
    icon = bigEndian32(cache, icon, ok);
  }
  return false;
}

CachedThemeIcon ThemeIconInCaches(const QString& name) {
  const Chain& chain = currentChain();
  if (!chain.known || name.isEmpty()) return CachedThemeIcon::Unknown;
  const QByteArray utf8 = name.toUtf8();
  bool unknown = false;
  // An unusable folder does not end the loop, because a later cache may still settle the matter as
  // Present; Absent needs every folder's cache to be usable.
  for (const ThemeFolder& folder : chain.folders) {
    if (!folder.usable) {
      unknown = true;
      continue;
    }
    if (IconCacheLists(folder.cache, utf8)) return CachedThemeIcon::Present;
  }
  if (unknown) return CachedThemeIcon::Unknown;
  for (const QString& path : chain.unthemed)
    for (const char* extension : {".png", ".svg", ".xpm"})
      if (QFileInfo::exists(QDir(path).filePath(name + QLatin1String(extension)))) return CachedThemeIcon::Present;
  return CachedThemeIcon::Absent;
}

bool ThemeHasIcon(const QString& name) {
  return ThemeIconInCaches(name) != CachedThemeIcon::Absent && QIcon::hasThemeIcon(name);
}

} // namespace platform
