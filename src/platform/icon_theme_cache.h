#pragma once
// Whether the desktop's icon theme has an icon, told from the icon caches
// the themes carry (icon-theme.cache, GTK's format: a hash of the names
// whose icons the theme's folders hold), without Qt's lookup. Qt reads the
// index of every theme it searches, the large one of "hicolor" included, as
// soon as one name is missing from the desktop's theme; a program that only
// needs to know whether to draw its own picture asks here first.
//
// The themes searched are Qt's: the theme named (QIcon::themeName()), the
// themes it inherits, Qt's fallback theme and "hicolor", in every folder of
// QIcon::themeSearchPaths(), and the unthemed pictures of
// QIcon::fallbackSearchPaths(). A theme folder without a cache, or with one
// older than the folder (as GTK judges it), leaves the answer Unknown.

#include <QString>

namespace platform {

enum class CachedThemeIcon { Present, Absent, Unknown };

CachedThemeIcon ThemeIconInCaches(const QString& name);

// Whether the theme has the icon, as QIcon::hasThemeIcon() answers it; a
// name the caches do not list is not asked of Qt, whose lookup of a missing
// name reads the index of every theme it falls back to.
bool ThemeHasIcon(const QString& name);

// The entry of one cache file: true when it lists the name. The file is
// read whole; a malformed file lists nothing.
bool IconCacheLists(const QByteArray& cache, const QByteArray& name);

} // namespace platform
