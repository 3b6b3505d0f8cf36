#include "platform/system_image_list.h"

#include "platform/icon_theme_cache.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>
#include <QStandardPaths>

namespace platform {
namespace {

// A desktop session names its icon theme through Qt's platform theme. Without
// one (a bare window manager, the headless platform) Qt names only its
// fallback theme, "hicolor", which holds no folder or file icons, and looks
// nowhere but its own resources: the XDG icon folders are added, and a theme
// that is installed is chosen, so that files and folders still get their
// icons (the installer's folder tree showed none).
void ensureIconTheme() {
  static bool done = false;
  if (done) return;
  done = true;
  if (!QIcon::themeName().isEmpty() && ThemeHasIcon(QStringLiteral("folder"))) return;
  QStringList paths = QIcon::themeSearchPaths();
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    const QString icons = QDir(data).filePath(QStringLiteral("icons"));
    if (!paths.contains(icons) && QFileInfo(icons).isDir()) paths << icons;
  }
  QIcon::setThemeSearchPaths(paths);
  for (const char* theme : {"Adwaita", "breeze", "hicolor"}) {
    QIcon::setThemeName(QLatin1String(theme));
    if (QIcon::hasThemeIcon(QStringLiteral("folder"))) break;
  }
  if (QIcon::fallbackThemeName().isEmpty()) QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}

} // namespace

SystemImageList::SystemImageList()
    : names_{QStringLiteral("unknown"), QStringLiteral("text-x-generic"),
             QStringLiteral("application-x-executable"), QStringLiteral("folder")} {}

SystemImageList& SystemImageList::instance() {
  static SystemImageList list;
  return list;
}

int SystemImageList::indexForIconName(const QString& iconName) {
  if (iconName.isEmpty()) return UnknownIndex;
  const qsizetype i = names_.indexOf(iconName);
  if (i >= 0) return static_cast<int>(i);
  names_.append(iconName);
  return static_cast<int>(names_.size() - 1);
}

int SystemImageList::indexForFileName(const QString& fileName) {
  static const QMimeDatabase db;
  ensureIconTheme();
  const QMimeType type = db.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
  if (!type.isValid() || type.isDefault()) return UnknownIndex;
  QString name = type.iconName();
  if (!QIcon::hasThemeIcon(name) && QIcon::hasThemeIcon(type.genericIconName())) name = type.genericIconName();
  return indexForIconName(name);
}

int SystemImageList::count() const { return static_cast<int>(names_.size()); }

QString SystemImageList::iconName(int index) const {
  return index >= 0 && index < names_.size() ? names_[index] : QString();
}

QIcon SystemImageList::icon(int index) const {
  if (index < 0 || index >= names_.size()) return {};
  ensureIconTheme();
  const QString& name = names_[index];
  const QString generic = name.section(QLatin1Char('-'), 0, 0) + QStringLiteral("-x-generic");
  return QIcon::fromTheme(name, QIcon::fromTheme(generic, QIcon::fromTheme(QStringLiteral("text-x-generic"))));
}

} // namespace platform
