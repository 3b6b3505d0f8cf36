// Link addresses as documents store them: hypertext addresses taken apart,
// stored Windows paths brought home, and the relative address of a page of
// another hypertext.

#include "document/link_addresses.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs stored addresses and paths through the three conversions links need: splitting an address
// into file and page, mapping a stored path to one on disk, and writing the address of a page in
// another file. The last two depend on what exists on disk, so their tests first build small trees
// of empty files in a temporary folder with this helper. The final check joins all three, writing
// an address, splitting it and mapping its file part back to the starting file.
void touch(const QString& path) {
  // Opening a file for writing does not create its folders, so they are made first.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  // A failure here leaves only this helper; the calling test goes on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

TEST(LinkAddresses, HypertextAddressesSplitAtTheLastBar) {
  const struct {
    const char* name;
    const char* address;
    bool hypertext;
    const char* file;
    bool hasPage;
    const char* pageText;
    int page;
  } cases[] = {
      {"long form", "oxel://libro.aeh|4", true, "libro.aeh", true, "4", 4},
      {"short form", "oxel:libro.aeh|4", true, "libro.aeh", true, "4", 4},
      {"without bar", "oxel://libro.aeh", true, "libro.aeh", false, "", -2},
      {"nothing after bar", "oxel://libro.aeh|", true, "libro.aeh", true, "", -2},
      {"this document", "oxel://|3", true, "", true, "3", 3},
      {"bar in the file name", "oxel://a|b.aeh|7", true, "a|b.aeh", true, "7", 7},
      {"page that is no number", "oxel://x.aeh|sette", true, "x.aeh", true, "sette", 0},
      {"capitals are no hypertext", "OXEL://x.aeh|1", false, "", false, "", -2},
      {"web address", "http://a|b", false, "", false, "", -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HypertextAddressParts parts = SplitHypertextAddress(QString::fromLatin1(c.address));
    EXPECT_EQ(parts.IsHypertext, c.hypertext);
    EXPECT_EQ(parts.File, QString::fromLatin1(c.file));
    EXPECT_EQ(parts.HasPage, c.hasPage);
    EXPECT_EQ(parts.PageText, QString::fromLatin1(c.pageText));
    // Empty text gives -2, but text that is no number gives 0, so "sette" leads to page 0.
    EXPECT_EQ(HypertextPageIndex(parts.PageText), c.page);
  }
}

TEST(LinkAddresses, StoredPathsAreMappedAgainstTheDocumentFolder) {
  QTemporaryDir dir;
  const QString root = dir.path();
  // Mixed case on purpose: "img\\foto.gif" must come back with the spelling found on disk, for the
  // folder as well as the file.
  touch(root + "/docs/Img/Foto.GIF");
  touch(root + "/cd/guida.aeh");
  const QString docs = root + "/docs";
  const QString cd = root + "/cd";
  const struct {
    const char* name;
    QString stored;
    QString cdFolder;
    QString expected;
  } cases[] = {
      {"relative with backslashes", "img\\foto.gif", "", docs + "/Img/Foto.GIF"},
      {"relative, exact case", "Img\\Foto.GIF", "", docs + "/Img/Foto.GIF"},
      {"dot dot stays a path", "..\\cd\\guida.aeh", "", cd + "/guida.aeh"},
      {"cddrive", "cddrive:guida.aeh", cd, cd + "/guida.aeh"},
      {"cddrive in capitals with a backslash", "CDDRIVE:\\GUIDA.aeh", cd + "\\", cd + "/guida.aeh"},
      {"drive letter", "c:" + QDir::toNativeSeparators(docs).replace('/', '\\') + "\\img\\FOTO.gif", "",
       docs + "/Img/Foto.GIF"},
      {"missing file keeps the mapped path", "sub\\nuovo.txt", "", docs + "/sub/nuovo.txt"},
      {"empty", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Relative paths start from docs, and cddrive: stands for cdFolder, whose trailing backslash
    // must not leave a doubled separator. The drive letter is dropped, and ".." is resolved, since
    // whole strings are compared.
    EXPECT_EQ(MapStoredPath(c.stored, docs, c.cdFolder), c.expected);
  }
}

TEST(LinkAddresses, RelativeAddressesComeFromCanonicalPaths) {
  QTemporaryDir dir;
  const QString root = dir.path();
  touch(root + "/docs/libro.aeh");
  touch(root + "/docs/sub/altro.aeh");
  touch(root + "/fuori/terzo.aeh");
  // A second way into docs, so the same files can be named by paths that share no folder name
  // below root.
  ASSERT_TRUE(QFile::link(root + "/docs", root + "/collegamento"));

  const QString doc = root + "/docs/libro.aeh";
  EXPECT_EQ(HypertextAddressFor(root + "/docs/sub/altro.aeh", 3, doc), "oxel://sub\\altro.aeh|3");
  // The same file reached through "." and ".." or a symbolic link.
  EXPECT_EQ(HypertextAddressFor(root + "/docs/./sub/../sub/altro.aeh", 3, doc), "oxel://sub\\altro.aeh|3");
  // Page 0 is written out; only -2 leaves the part after the bar empty.
  EXPECT_EQ(HypertextAddressFor(root + "/collegamento/sub/altro.aeh", 0, doc), "oxel://sub\\altro.aeh|0");
  // Here the document's own path goes through the link. Both sides must be resolved before they
  // are compared, or altro.aeh would seem to lie outside the document's folder.
  EXPECT_EQ(HypertextAddressFor(root + "/docs/sub/altro.aeh", 3, root + "/collegamento/libro.aeh"),
            "oxel://sub\\altro.aeh|3");
  // The cover page: nothing after the bar.
  EXPECT_EQ(HypertextAddressFor(root + "/docs/sub/altro.aeh", -2, doc), "oxel://sub\\altro.aeh|");
  // Outside the document's folder, and for a document not yet saved, the whole path.
  const QString outside = QFileInfo(root + "/fuori/terzo.aeh").canonicalFilePath().replace('/', '\\');
  // The file is in a folder beside docs, and the address gets its full path rather than one that
  // climbs with "..".
  EXPECT_EQ(HypertextAddressFor(root + "/fuori/terzo.aeh", 1, doc), "oxel://" + outside + "|1");
  EXPECT_EQ(HypertextAddressFor(root + "/fuori/terzo.aeh", 1, QString()), "oxel://" + outside + "|1");

  // What is written reads back to the same file.
  const HypertextAddressParts parts = SplitHypertextAddress(HypertextAddressFor(root + "/fuori/terzo.aeh", 1, doc));
  // The file part is a full path with backslashes, so it must be taken as absolute and not
  // appended to docs.
  EXPECT_EQ(MapStoredPath(parts.File, root + "/docs"), QFileInfo(root + "/fuori/terzo.aeh").canonicalFilePath());
}
