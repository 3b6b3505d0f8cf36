#include "platform/system_image_list.h"

#include <QMimeDatabase>
#include <QMimeType>

namespace platform {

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
  const QString& name = names_[index];
  const QString generic = name.section(QLatin1Char('-'), 0, 0) + QStringLiteral("-x-generic");
  return QIcon::fromTheme(name, QIcon::fromTheme(generic, QIcon::fromTheme(QStringLiteral("text-x-generic"))));
}

} // namespace platform
