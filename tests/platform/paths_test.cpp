/*
 * Runs the path helpers over tables of input and expected text, with one test that looks at real
 * files. The tables are plain strings and no file is made for them, while the search without
 * regard to case gets a temporary tree that is removed when the test ends. An empty string is the
 * answer for a path that is refused or not found.
 */
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

TEST(Paths, StoredPathsBecomeNative) {
  // A drive letter is dropped and the rest is rooted, even for "D:foto.gif", which has no slash
  // after the colon. A relative path stays relative, and a server path keeps both leading slashes.
  const struct { const char* stored; const char* native; } cases[] = {
      {"c:\\dati\\foto.gif", "/dati/foto.gif"},
      {"D:foto.gif", "/foto.gif"},
      {"img\\a.gif", "img/a.gif"},
      {"\\\\server\\share\\x", "//server/share/x"},
      {"/already/native", "/already/native"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(nativePath(QString::fromUtf8(c.stored)), QString::fromUtf8(c.native)) << c.stored;
}

TEST(Paths, ATypedPathStartsFromTheHomeFolderAfterATilde) {
  const QString home = QDir::homePath();
  // The tilde counts only as the first character and when a separator or the end follows, so
  // "~altro/cd" stays as typed.
  const struct { const char* typed; QString path; } cases[] = {
      {"~", home},
      {"~/", home + "/"},
      {"~/Documenti/cd", home + "/Documenti/cd"},
      {"~\\Documenti\\", home + "/Documenti/"},
      {"~altro/cd", "~altro/cd"},
      {"cartella/~/x", "cartella/~/x"},
      {"/tmp/~", "/tmp/~"},
      {"c:\\dati", "/dati"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(typedPath(QString::fromUtf8(c.typed)), c.path) << c.typed;
}

TEST(Paths, FindsReferencedFileWithoutRegardToCase) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("Immagini/Estate");
  QFile f(dir.filePath("Immagini/Estate/Mare.GIF"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // Folders and file name all differ in case here; the answer carries the spelling on disk.
  EXPECT_EQ(findFileNoCase(dir.filePath("immagini/ESTATE/mare.gif")), dir.filePath("Immagini/Estate/Mare.GIF"));
  EXPECT_EQ(findFileNoCase(dir.filePath("Immagini/Estate/Mare.GIF")), dir.filePath("Immagini/Estate/Mare.GIF"));
  EXPECT_TRUE(findFileNoCase(dir.filePath("immagini/inverno/mare.gif")).isEmpty());
  EXPECT_TRUE(findFileNoCase(QString()).isEmpty());
}

TEST(Paths, NamesFromOutsideAreReducedToASafeBaseName) {
  // Both kinds of slash and the drive colon end a folder part. "dir/" has nothing after its last
  // slash, and control characters are dropped from within the name.
  const struct { const char* in; const char* out; } cases[] = {
      {"foto.gif", "foto.gif"},
      {"..\\..\\windows\\win.ini", "win.ini"},
      {"../../etc/passwd", "passwd"},
      {"/etc/passwd", "passwd"},
      {"c:autoexec.bat", "autoexec.bat"},
      {"..", ""},
      {".", ""},
      {"dir/", ""},
      {"a\tb\nc.txt", "abc.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(safeBaseName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(Paths, ConfinedPathNeverLeavesItsFolder) {
  const QString base = "/data/pub";
  EXPECT_EQ(confinedPath(base, "img\\a.gif"), "/data/pub/img/a.gif");
  // A ".." is accepted while the result stays below the base; two of them after "img" climb one
  // folder too high.
  EXPECT_EQ(confinedPath(base, "img/../b.gif"), "/data/pub/b.gif");
  EXPECT_TRUE(confinedPath(base, "../b.gif").isEmpty());
  EXPECT_TRUE(confinedPath(base, "img/../../b.gif").isEmpty());
  EXPECT_TRUE(confinedPath(base, "/etc/passwd").isEmpty());
  EXPECT_TRUE(confinedPath(base, "c:\\x").isEmpty());
  EXPECT_TRUE(confinedPath(base, "").isEmpty());
  EXPECT_TRUE(isInsideFolder("/data/pub/img/a.gif", base));
  // The base is a textual prefix of "/data/public", so the match has to end at a separator.
  EXPECT_FALSE(isInsideFolder("/data/public/a.gif", base));
  EXPECT_FALSE(isInsideFolder("/data/pub", base));
}
