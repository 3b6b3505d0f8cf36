// The icon caches of the desktop's themes: names found by GTK's hash and
// its chains, nothing read past a malformed file's end, and the chain of
// themes Qt searches (the theme named, the ones it inherits, the fallback
// theme, "hicolor"), with a folder whose cache is missing or stale leaving
// the answer to Qt.

#include "platform/icon_theme_cache.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QTemporaryDir>
#include <gtest/gtest.h>


using namespace platform;

namespace {

quint32 gtkHash(const QByteArray& name) {
  quint32 h = quint32(qint32(static_cast<signed char>(name[0])));
  for (qsizetype i = 1; i < name.size(); ++i) h = (h << 5) - h + quint32(qint32(static_cast<signed char>(name[i])));
  return h;
}

void put32(QByteArray& bytes, qsizetype at, quint32 value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = char(value >> (24 - 8 * i));
}

// A cache in GTK's format listing the names, in that many buckets (names of
// one bucket chained).
QByteArray cacheOf(const QList<QByteArray>& names, quint32 buckets = 7) {
  QByteArray bytes(12 + 4 + 4 * qsizetype(buckets), '\0');
  put32(bytes, 4, 12);    // the hash
  put32(bytes, 8, 0);     // the folder list, not read
  put32(bytes, 12, buckets);
  for (quint32 b = 0; b < buckets; ++b) put32(bytes, 16 + 4 * b, 0xffffffff);
  for (const QByteArray& name : names) {
    const quint32 bucket = gtkHash(name) % buckets;
    const qsizetype icon = bytes.size();
    bytes.append(12, '\0');
    const qsizetype nameAt = bytes.size();
    bytes.append(name).append('\0');
    // The new icon heads its bucket's chain.
    const quint32 head = quint32(quint8(bytes[16 + 4 * bucket])) << 24 | quint32(quint8(bytes[17 + 4 * bucket])) << 16 |
                         quint32(quint8(bytes[18 + 4 * bucket])) << 8 | quint32(quint8(bytes[19 + 4 * bucket]));
    put32(bytes, icon, head);
    put32(bytes, icon + 4, quint32(nameAt));
    put32(bytes, 16 + 4 * bucket, quint32(icon));
  }
  return bytes;
}

void write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Qt's theme settings, put back after each test.
class ThemeCachesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    name_ = QIcon::themeName();
    fallback_ = QIcon::fallbackThemeName();
    paths_ = QIcon::themeSearchPaths();
    fallbackPaths_ = QIcon::fallbackSearchPaths();
    QIcon::setThemeSearchPaths({root.path()});
    QIcon::setFallbackSearchPaths({});
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
    QIcon::setThemeName(QStringLiteral("Desk"));
  }
  void TearDown() override {
    QIcon::setThemeSearchPaths(paths_);
    QIcon::setFallbackSearchPaths(fallbackPaths_);
    QIcon::setFallbackThemeName(fallback_);
    QIcon::setThemeName(name_);
  }
  QString theme(const QString& name) const { return root.filePath(name); }

  QTemporaryDir root;

 private:
  QString name_, fallback_;
  QStringList paths_, fallbackPaths_;
};

} // namespace

TEST(IconCache, NamesAreFoundThroughTheirBucketsChains) {
  // One bucket: every name on one chain.
  for (const quint32 buckets : {1u, 3u, 251u}) {
    const QByteArray cache = cacheOf({"document-new", "edit-cut", "go-up", "a"}, buckets);
    for (const char* name : {"document-new", "edit-cut", "go-up", "a"}) EXPECT_TRUE(IconCacheLists(cache, name)) << name;
    for (const char* name : {"document", "edit-cut-symbolic", "b", "document-new "})
      EXPECT_FALSE(IconCacheLists(cache, name)) << name;
  }
}

TEST(IconCache, AMalformedCacheListsNothingAndIsNotReadPastItsEnd) {
  const QByteArray whole = cacheOf({"document-new"}, 1);
  EXPECT_FALSE(IconCacheLists(QByteArray(), "document-new"));
  for (qsizetype size = 0; size < whole.size(); ++size)
    EXPECT_FALSE(IconCacheLists(whole.left(size), "document-new")) << size;
  // No buckets, a hash past the end, a name past the end, a chain that loops.
  QByteArray noBuckets = whole;
  put32(noBuckets, 12, 0);
  EXPECT_FALSE(IconCacheLists(noBuckets, "document-new"));
  QByteArray farHash = whole;
  put32(farHash, 4, 0x7ffffff0);
  EXPECT_FALSE(IconCacheLists(farHash, "document-new"));
  QByteArray farName = whole;
  put32(farName, 20 + 4, 0xfffffff0);
  EXPECT_FALSE(IconCacheLists(farName, "document-new"));
  QByteArray loop = whole;
  put32(loop, 20, 20);
  EXPECT_FALSE(IconCacheLists(loop, "other"));
  // An unterminated name at the end is no name.
  QByteArray open = whole;
  open.chop(1);
  EXPECT_FALSE(IconCacheLists(open, "document-new"));
}

TEST_F(ThemeCachesTest, TheThemeItsParentsTheFallbackAndHicolorAreSearched) {
  write(theme("Desk/index.theme"), "[Icon Theme]\nName=Desk\nInherits=Parent,Other\nDirectories=24x24/actions\n");
  write(theme("Desk/icon-theme.cache"), cacheOf({"document-new"}));
  write(theme("Parent/icon-theme.cache"), cacheOf({"edit-cut"}));
  write(theme("Other/icon-theme.cache"), cacheOf({"edit-paste"}));
  write(theme("hicolor/icon-theme.cache"), cacheOf({"quillory"}));
  for (const char* name : {"document-new", "edit-cut", "edit-paste", "quillory"})
    EXPECT_EQ(ThemeIconInCaches(QString::fromLatin1(name)), CachedThemeIcon::Present) << name;
  EXPECT_EQ(ThemeIconInCaches(QStringLiteral("insert-table")), CachedThemeIcon::Absent);
  EXPECT_EQ(ThemeIconInCaches(QString()), CachedThemeIcon::Unknown);

  // An unthemed picture of the fallback folders counts.
  write(root.filePath("pixmaps/insert-table.png"), "png");
  QIcon::setFallbackSearchPaths({root.filePath("pixmaps")});
  EXPECT_EQ(ThemeIconInCaches(QStringLiteral("insert-table")), CachedThemeIcon::Present);

  // No theme named: Qt decides.
  QIcon::setThemeName(QString());
  EXPECT_EQ(ThemeIconInCaches(QStringLiteral("insert-table")), CachedThemeIcon::Unknown);
}

TEST_F(ThemeCachesTest, ThemeHasIconAnswersAsQtWithoutAskingItOfNamesTheCachesLack) {
  write(theme("Desk/index.theme"), "[Icon Theme]\nName=Desk\nDirectories=24x24/actions\n\n[24x24/actions]\nSize=24\n");
  write(theme("Desk/24x24/actions/document-new.png"), "png");
  write(theme("Desk/24x24/actions/edit-cut.png"), "png");
  // The cache lists one of the two pictures: the other, listed nowhere, is
  // not the theme's, as GTK and the desktop see it.
  write(theme("Desk/icon-theme.cache"), cacheOf({"document-new"}));
  write(theme("hicolor/icon-theme.cache"), cacheOf({"quillory"}));
  EXPECT_TRUE(ThemeHasIcon(QStringLiteral("document-new")));
  EXPECT_FALSE(ThemeHasIcon(QStringLiteral("edit-cut")));
  EXPECT_FALSE(ThemeHasIcon(QStringLiteral("insert-table")));
  // Without the caches, Qt answers.
  QIcon::setThemeName(QStringLiteral("Bare"));
  write(theme("Bare/index.theme"), "[Icon Theme]\nName=Bare\nDirectories=24x24/actions\n\n[24x24/actions]\nSize=24\n");
  write(theme("Bare/24x24/actions/edit-cut.png"), "png");
  EXPECT_EQ(ThemeHasIcon(QStringLiteral("edit-cut")), QIcon::hasThemeIcon(QStringLiteral("edit-cut")));
  EXPECT_TRUE(ThemeHasIcon(QStringLiteral("edit-cut")));
  EXPECT_FALSE(ThemeHasIcon(QStringLiteral("insert-table")));
}

TEST_F(ThemeCachesTest, AFolderWithoutAnUpToDateCacheLeavesItToQt) {
  write(theme("Desk/index.theme"), "[Icon Theme]\nName=Desk\n");
  write(theme("Desk/icon-theme.cache"), cacheOf({"document-new"}));
  write(theme("hicolor/icon-theme.cache"), cacheOf({"quillory"}));
  ASSERT_EQ(ThemeIconInCaches(QStringLiteral("edit-cut")), CachedThemeIcon::Absent);
  // A cache older than its folder (an icon added since) may miss names.
  QFile cache(theme("hicolor/icon-theme.cache"));
  ASSERT_TRUE(cache.open(QIODevice::ReadWrite));
  ASSERT_TRUE(cache.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
  cache.close();
  QIcon::setThemeName(QStringLiteral("Desk2"));  // read again
  write(theme("Desk2/icon-theme.cache"), cacheOf({"document-new"}));
  EXPECT_EQ(ThemeIconInCaches(QStringLiteral("edit-cut")), CachedThemeIcon::Unknown);
  // A name a usable cache lists is known all the same.
  EXPECT_EQ(ThemeIconInCaches(QStringLiteral("document-new")), CachedThemeIcon::Present);
  // A theme folder without a cache.
  QIcon::setThemeName(QStringLiteral("Bare"));
  QDir().mkpath(theme("Bare/24x24/actions"));
  EXPECT_EQ(ThemeIconInCaches(QStringLiteral("edit-cut")), CachedThemeIcon::Unknown);
}
