// The program's file-type icons: without a desktop that names an icon theme
// holding them, an installed theme that does is chosen.

#include "platform/system_image_list.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Without a desktop session Qt names its fallback theme, "hicolor", which
// holds no folder or file icons: the installer's folder tree showed no icon at
// all. A theme that has them is taken instead.
TEST(SystemImageList, AThemeWithoutFolderIconsGivesWayToOneWithThem) {
  QTemporaryDir icons;
  ASSERT_TRUE(icons.isValid());
  const QDir themes(icons.path());
  ASSERT_TRUE(themes.mkpath(QStringLiteral("Adwaita/16x16/places")));
  {
    QFile index(themes.filePath(QStringLiteral("Adwaita/index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Adwaita\nDirectories=16x16/places\n\n[16x16/places]\nSize=16\nType=Fixed\n");
  }
  QImage folder(16, 16, QImage::Format_ARGB32);
  folder.fill(Qt::blue);
  ASSERT_TRUE(folder.save(themes.filePath(QStringLiteral("Adwaita/16x16/places/folder.png"))));

  const QStringList paths = QIcon::themeSearchPaths();
  const QString name = QIcon::themeName();
  QIcon::setThemeSearchPaths(paths + QStringList{icons.path()});
  QIcon::setThemeName(QStringLiteral("hicolor"));
  const QIcon shown = platform::SystemImageList::instance().icon(platform::SystemImageList::FolderIndex);
  EXPECT_FALSE(shown.isNull());
  EXPECT_FALSE(shown.pixmap(16, 16).isNull());
  EXPECT_NE(QIcon::themeName(), QStringLiteral("hicolor"));
  QIcon::setThemeName(name);
  QIcon::setThemeSearchPaths(paths);
}
