// The HTML import: the page marker of exported pages, the files a start page
// reaches through its links, and files imported as pages.

#include "converter_fixtures.h"
#include "converters/html_export.h"
#include "document/attr_block.h"
#include "document/document_access.h"
#include "document/link_kinds.h"
#include "document/page_object.h"
#include "foundation/little_endian.h"
#include "foundation/markup_tags.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace convfx;

// The tests import files from a temporary folder into a fresh document. What the converter would
// tell the user ends up in the reported list of the port, where the tests read it. Those that need
// an exported site build a second document with its own exporter and then import the files it
// wrote.
class HtmlImportTest : public ::testing::Test {
 protected:
  HtmlImportTest() {
    plainStyleZero(doc, "Arial");
    conv.LinkedAEHset = &doc;
    conv.Questions = &port;
  }

  QString path(const QString& name) const { return root.filePath(name); }
  // The parent folders are made first, so a test can name a file in a subfolder that does not
  // exist yet. The full path comes back, ready for the converter.
  QString write(const QString& name, const QByteArray& bytes) const {
    const QString file = path(name);
    QDir().mkpath(QFileInfo(file).absolutePath());
    writeFile(file, bytes);
    return file;
  }

  QTemporaryDir root;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHtoHtml conv;
  CannedAnswers port;
};

TEST_F(HtmlImportTest, ThePageMarkerNamesThePageAndItsHypertext) {
  const struct {
    const char* name;
    QByteArray text;
    int pageId;
    const char* document;
  } rows[] = {
      {"exported", "<html>\n<head>\n<!-- pagOxel=\"12;guida.aeh\" -->\n", 12, "guida.aeh"},
      {"older opening", "<!--pageOxel=\"3;C:\\dati\\Vecchio.AEH\" -->\r\n", 3, "C:\\dati\\Vecchio.AEH"},
      {"redirect page", "<!-- pagOxel=\"7;a b.aeh\" REDIR -->\n", 7, "a b.aeh"},
      {"no semicolon", "<!-- pagOxel=\"12\" -->\n", 0, ""},
      {"a text file named", "<!-- pagOxel=\"5;note.txt\" -->\n", 5, ""},
      {"no number", "<!-- pagOxel=\"x;guida.aeh\" -->\n", 0, "guida.aeh"},
      {"the first marker counts", "<!-- pagOxel=\"1;a.aeh\" -->\n<!-- pagOxel=\"2;b.aeh\" -->\n", 1, "a.aeh"},
      {"further along its line", "  <!-- pagOxel=\"4;c.aeh\" -->\n", 4, "c.aeh"},
      {"no marker", "<html><body>x</body></html>", 0, ""},
      {"past line 100", QByteArray("\n").repeated(100) + "<!-- pagOxel=\"9;d.aeh\" -->\n", 0, ""},
      {"on line 100", QByteArray("\n").repeated(99) + "<!-- pagOxel=\"9;d.aeh\" -->\n", 9, "d.aeh"},
  };
  for (const auto& row : rows) {
    const QString file = write(QStringLiteral("m.htm"), row.text);
    // Both results start from values no row expects, so a call that leaves one of them untouched
    // is noticed.
    int id = -5;
    QString document = QStringLiteral("was");
    TAEHtoHtml::ReadPageMarker(file, id, document);
    EXPECT_EQ(id, row.pageId) << row.name;
    EXPECT_EQ(document, QString::fromLatin1(row.document)) << row.name;
  }
  int id = -5;
  QString document = QStringLiteral("was");
  // A file that cannot be found clears both results, just as a file without a marker does.
  TAEHtoHtml::ReadPageMarker(path(QStringLiteral("missing.htm")), id, document);
  EXPECT_EQ(id, 0);
  EXPECT_TRUE(document.isEmpty());
}

TEST_F(HtmlImportTest, AnExportedPageIsFoundByItsMarker) {
  // The document's name has a folder and a blank in it. The marker is expected to keep the blank
  // and leave the folder out.
  aeh::SetAEHFileNameField(doc, path(QStringLiteral("src/guida prima.aeh")));
  // A page is added ahead of the exported one, so the number read back cannot be right merely by
  // being that of the document's first page.
  addPage(doc, "<Z S0 >copertina");
  TAEHoggetto* second = addPage(doc, "<Z S0 >seconda");
  conv.SetExportPath(path(QStringLiteral("out")));
  ASSERT_TRUE(conv.ExportSite({second->GetRef()}, nullptr));
  const QString file = path(QStringLiteral("out/")) + QString::fromStdString(conv.GetObjectFileName(second, HtmlNameMode::Site));
  int id = -1;
  QString document;
  TAEHtoHtml::ReadPageMarker(file, id, document);
  EXPECT_EQ(id, second->Index());
  EXPECT_EQ(document, QStringLiteral("guida prima.aeh"));
}

TEST_F(HtmlImportTest, EachFileBecomesAPageAndMissingOrCancelledFilesAreReportedTogether) {
  const QString a = write(QStringLiteral("a.htm"),
                          "<html><head><title>Prima</title><meta name=\"keywords\" content=\"uno,due\"></head>"
                          "<body bgcolor=\"#102030\">testo <b>uno</b></body></html>");
  const QString b = write(QStringLiteral("b.html"), "solo testo");
  const QString missing = path(QStringLiteral("nessuno.htm"));
  std::vector<std::pair<int, int>> events;  // (position, phase)
  // The second argument is the file's position in the list given to ImportFiles, not the number of
  // the page made from it.
  conv.OnExpProgress = [&](TAEHconv*, int pag, int, int phase) { events.emplace_back(pag, phase); };
  const int before = aeh::KindCount(doc, KindOrdinal(TOggettiHel::testoHtml));
  const int first = conv.ImportFiles({a, missing, b}, true);
  // Three files give two pages: the missing one leaves no empty page behind.
  ASSERT_EQ(aeh::KindCount(doc, KindOrdinal(TOggettiHel::testoHtml)), before + 2);
  ASSERT_GE(first, 0);
  // ImportFiles returns the index of the first page it made, and the others follow without gaps.
  // The page of b is therefore at first + 1, although b is third in the list.
  TAEHoggetto* page = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::testoHtml), first);
  const std::string text = ContentText(*page);
  EXPECT_EQ(text.rfind("<Z S", 0), 0u) << text;
  EXPECT_NE(text.find("uno"), std::string::npos) << text;
  EXPECT_EQ(page->GetName(), "Prima");
  // HTML writes colours as red, green, blue, while the record keeps red in the lowest byte. So
  // #102030 is stored as 0x302010.
  EXPECT_EQ(page->Record().i32(rec::page::BackgroundColor), 0x302010);
  // The second block: (L + 4), L, the source file's full name, then the head text.
  const QByteArray block = *page->AttrBlock();
  // The block keeps the name as encoded bytes, so its length is compared in bytes, not in
  // characters.
  const QByteArray name = QFile::encodeName(QFileInfo(a).absoluteFilePath());
  std::int32_t lead = 0, length = 0;
  ASSERT_TRUE(LE32At(block, 0, lead) && LE32At(block, 4, length));
  EXPECT_EQ(length, name.size());
  // The first number counts the length field together with the name. A name of 20 bytes gives 24,
  // then 20, the name from byte 8 to 27, and the head text from byte 28.
  EXPECT_EQ(lead, length + 4);
  EXPECT_EQ(block.mid(8, length), name);
  // The full file name is also the key by which the page is found again.
  EXPECT_EQ(aeh::FindPageByKey(doc, name.toStdString()), page);
  // A file without a tag: its text after a paragraph head.
  TAEHoggetto* plain = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::testoHtml), first + 1);
  EXPECT_EQ(ContentText(*plain).rfind("<Z S0 >", 0), 0u) << ContentText(*plain);
  EXPECT_NE(ContentText(*plain).find("solo testo"), std::string::npos);
  // This file has no head, and its block ends in a blank.
  EXPECT_EQ(plain->AttrBlock()->right(1), QByteArray(" "));
  // Phase 1 as each file starts, the missing one included.
  std::vector<std::pair<int, int>> starts;
  // Events of other phases are left out, so the comparison does not depend on how many an import
  // sends.
  for (const auto& e : events)
    if (e.second == 1) starts.push_back(e);
  EXPECT_EQ(starts, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 1}}));
  ASSERT_EQ(port.reported.size(), 1);
  EXPECT_TRUE(port.reported[0].contains(missing)) << port.reported[0].toStdString();

  // A cancel at the second file stops before it: the first page stays.
  port.reported.clear();
  // The cancel is requested from inside the progress call, as the second file is announced and
  // before it is read.
  conv.OnExpProgress = [&](TAEHconv* sender, int pag, int, int phase) {
    if (pag == 1 && phase == 1) sender->RequestCancel();
  };
  const int count = aeh::KindCount(doc, KindOrdinal(TOggettiHel::testoHtml));
  // A cancelled import still returns the index of the page it had made. The result is -1 when no
  // page was made, as the last check shows.
  EXPECT_GE(conv.ImportFiles({b, a}, true), 0);
  EXPECT_EQ(aeh::KindCount(doc, KindOrdinal(TOggettiHel::testoHtml)), count + 1);
  ASSERT_EQ(port.reported.size(), 1);
  // The file the cancel kept out is named in the report, so the user can tell what is still to be
  // imported.
  EXPECT_TRUE(port.reported[0].contains(a));
  EXPECT_EQ(conv.ImportFiles({missing}, true), -1);
}

// A folder given as a page (the link-following sheet's start is its folder
// until a page is chosen) is told as a folder, not as a file that is missing.
TEST_F(HtmlImportTest, AFolderGivenAsAPageIsToldAsAFolder) {
  const QString page = write(QStringLiteral("sito/a.htm"), "<p>a</p>");
  const QString folder = QFileInfo(page).absolutePath() + QLatin1Char('/');
  // The folder comes first in the list, which shows that it does not stop the page after it from
  // being imported.
  EXPECT_GE(conv.ImportFiles({folder, page}, true), 0);
  ASSERT_EQ(port.reported.size(), 1);
  const QString report = port.reported[0];
  // The whole report is compared, so the imported page must not appear in it. The folder is shown
  // as it was given, with its final slash.
  EXPECT_EQ(report, QStringLiteral("Questi file non si possono leggere o sono stati letti solo in parte:\n") + folder +
                        QStringLiteral(": è una cartella, non una pagina"));
}

// A link holds 127 characters of its address: a page linking a longer one
// (a map's or a search's address with its query) is imported with the link
// cut, and the import says which files have such links to correct.
TEST_F(HtmlImportTest, LinksToAddressesTooLongForALinkAreReported) {
  // The part before the x's has 28 characters, so the address has 148, above the limit of 127.
  const QByteArray longAddress = "https://example.com/mappa?q=" + QByteArray(120, 'x');
  // The two long addresses differ in their last letter alone and are equal once cut to 127
  // characters, yet they count as two. The short one between them is not counted.
  const QString cut = write(QStringLiteral("lunghi.htm"),
                            "<p><a href=\"" + longAddress + "\">mappa</a> <a href=\"http://example.com/\">sito</a>"
                            "<map name=\"m\"><area coords=\"0,0,5,5\" href=\"" + longAddress + "y\"></map></p>");
  const QString plain = write(QStringLiteral("corti.htm"), "<p><a href=\"http://example.com/a\">a</a></p>");
  EXPECT_GE(conv.ImportFiles({plain, cut}, true), 0);
  ASSERT_EQ(port.reported.size(), 1);
  const QString report = port.reported[0];
  // The report gives the file's path in cleaned form, followed by the number of links that were
  // cut in it.
  EXPECT_TRUE(report.startsWith(QStringLiteral("Collegamenti a indirizzi più lunghi di 127 caratteri, accorciati: vanno "
                                               "corretti (quanti):\n") +
                                QDir::cleanPath(cut) + QStringLiteral(": 2")))
      << report.toStdString();
  EXPECT_FALSE(report.contains(QStringLiteral("corti.htm"))) << report.toStdString();
}

TEST_F(HtmlImportTest, ALongFileReportsPhase10Every401TokensAndAStreamGivesMarkup) {
  QByteArray html;
  // The tags alone give 2000 tokens. Divided by 401 that makes four full runs, hence the lower
  // bound of 4 on the reports below.
  for (int i = 0; i < 1000; ++i) html += "<b>x</b>";
  const QString file = write(QStringLiteral("lungo.htm"), html);
  int tens = 0;
  conv.OnExpProgress = [&](TAEHconv*, int, int, int phase) { tens += phase == 10; };
  ASSERT_GE(conv.ImportFiles({file}, true), 0);
  EXPECT_GE(tens, 4);

  QBuffer stream;
  stream.setData("<p>uno</p>");
  // The buffer has to be open for reading before ImportHtml gets it.
  stream.open(QIODevice::ReadOnly);
  std::string markup;
  const int pages = aeh::KindCount(doc, KindOrdinal(TOggettiHel::testoHtml));
  // Given a stream, ImportHtml hands the markup back in the string and returns -1, which here is
  // no failure. The page count checked below stays as it was.
  EXPECT_EQ(conv.ImportHtml(nullptr, &stream, markup), -1);
  EXPECT_EQ(markup.rfind("<Z S", 0), 0u);
  EXPECT_NE(markup.find("uno"), std::string::npos);
  EXPECT_EQ(aeh::KindCount(doc, KindOrdinal(TOggettiHel::testoHtml)), pages);
}

TEST_F(HtmlImportTest, LinkCollectionFindsTheFilesWithinTheLevelsUnderTheStartFolder) {
  // Of these links, b.htm alone is to be followed. The others are an absolute path, a file above
  // the start folder, an image and a web address.
  const QString a = write(QStringLiteral("site/a.htm"),
                          "<a href=\"b.htm\">b</a> <a href=\"/etc/passwd.htm\">x</a> <a href=\"../fuori.htm\">y</a>"
                          "<img src=\"foto.gif\"> <a href=\"http://example.com/w.htm\">w</a>");
  // This file exists, so it is left out of the results for lying outside the start folder, not for
  // being missing.
  write(QStringLiteral("fuori.htm"), "<a href=\"site/b.htm\">b</a>");
  // The link back to a.htm makes a circle. The start page must neither be listed nor be read
  // again.
  write(QStringLiteral("site/b.htm"), "<a href=\"sub/c.html\">c</a><a href=\"a.htm\">a</a>");
  // Addresses are taken from the folder of the page that holds them: ../d.txt in sub leads to
  // site/d.txt. The file manca.htm does not exist, but it is listed all the same.
  write(QStringLiteral("site/sub/c.html"), "<a href=\"../d.txt\">d</a><a href=\"manca.htm\">m</a>");
  write(QStringLiteral("site/d.txt"), "testo");
  const QString site = QFileInfo(a).absolutePath();
  // The start page counts as level 1, so one level finds nothing. Level 2 adds what a.htm links
  // to, level 3 what b.htm links to, and level 4 what c.html links to, in the order in which the
  // links are met.
  const struct {
    int levels;
    QStringList found;
  } rows[] = {
      {1, {}},
      {2, {site + "/b.htm"}},
      {3, {site + "/b.htm", site + "/sub/c.html"}},
      {4, {site + "/b.htm", site + "/sub/c.html", site + "/d.txt", site + "/sub/manca.htm"}},
  };
  for (const auto& row : rows) {
    QStringList found;
    int steps = 0;
    conv.CollectLinks(a, found, [&steps] { ++steps; }, row.levels);
    EXPECT_EQ(found, row.found) << row.levels;
    EXPECT_GE(steps, static_cast<int>(row.found.size()));
  }
  EXPECT_EQ(QDir::currentPath(), QDir::currentPath());
  // A reference is read as the browser reads it: "r&amp;d.htm" names r&d.htm.
  const QString start = write(QStringLiteral("amp/a.htm"), "<a href=\"r&amp;d.htm?x=1&amp;y=2\">rd</a>");
  QStringList found;
  // The progress callback may be null. The query after the question mark is not part of the file
  // name and is dropped.
  conv.CollectLinks(start, found, nullptr, 2);
  EXPECT_EQ(found, QStringList{QFileInfo(start).absolutePath() + "/r&d.htm"});
}

TEST_F(HtmlImportTest, LinkCollectionReportsFilesItCouldNotRead) {
  const QString a = write(QStringLiteral("a.htm"), "<a href=\"chiuso.htm\">c</a>");
  const QString closed = write(QStringLiteral("chiuso.htm"), "<a href=\"dopo.htm\">d</a>");
  QFile::setPermissions(closed, QFileDevice::Permissions());
  // Taking the permissions away has no effect for an administrator or on some file systems. The
  // test is then skipped, since the file it needs to be closed can still be read.
  if (QFile(closed).open(QIODevice::ReadOnly)) GTEST_SKIP() << "the files can be read whatever their permissions";
  QStringList found;
  // Four levels would be enough to reach dopo.htm, so its absence comes from the closed file and
  // not from the limit. The closed file itself is still listed.
  conv.CollectLinks(a, found, nullptr, 4);
  EXPECT_EQ(found, QStringList{QFileInfo(closed).absoluteFilePath()});
  ASSERT_EQ(port.reported.size(), 1);
  EXPECT_TRUE(port.reported[0].contains(QFileInfo(closed).absoluteFilePath()));
}

TEST_F(HtmlImportTest, AnExportedSiteImportedAgainKeepsItsPagesAndTheLinksAmongThem) {
  // The site comes from a second document, so the pages and links checked at the end can have been
  // made by the import alone.
  aeh::DocumentHandle sourceHandle = aeh::MakeDocument();
  TAEHset& source = *sourceHandle;
  plainStyleZero(source, "Arial");
  aeh::SetAEHFileNameField(source, path(QStringLiteral("src/orig.aeh")));
  TAEHoggetto* one = addPage(source, "<Z S0 >uno");
  TAEHoggetto* two = addPage(source, "<Z S0 >due");
  one->SetName("Uno");
  two->SetName("Due");
  auto link = std::make_unique<TAEHoggetto>();
  link->SetKind(TOggettiHel::speclink);
  link->SetDocument(&source);
  link->Clear();
  link->InitDefaults();
  // The subtype and the fields are set after InitDefaults, so the defaults cannot overwrite them.
  link->SetSubtype(1);
  link->Record().setU8(rec::speclink::Mode, 0);
  link->Record().setI32(rec::speclink::Target, two->GetRef());
  // Registering hands the link over to the document and leaves the local pointer empty. From here
  // on the link is reached through the returned pointer, which does not own it.
  TAEHoggetto* registered = TAEHoggetto::RegisterInSet(std::move(link));
  one->SetContent(QByteArray::fromStdString("<Z S0 >vai a " + marker(registered->GetRef()) + "due<%>") +
                  QByteArray(1, '\0'));
  TAEHtoHtml exporter;
  exporter.LinkedAEHset = &source;
  exporter.SetExportPath(path(QStringLiteral("out")));
  ASSERT_TRUE(exporter.ExportSite({one->GetRef(), two->GetRef()}, nullptr));
  const QString fileOne = path(QStringLiteral("out/")) + QString::fromStdString(exporter.GetObjectFileName(one, HtmlNameMode::Site));
  const QString fileTwo = path(QStringLiteral("out/")) + QString::fromStdString(exporter.GetObjectFileName(two, HtmlNameMode::Site));

  const int first = conv.ImportFiles({fileOne, fileTwo}, true);
  ASSERT_GE(first, 0);
  // The first page links to the second, which did not exist yet when the first was read. The links
  // are therefore resolved once both pages are in the document.
  aeh::ResolveAutoImportLinks(doc);
  TAEHoggetto* newOne = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::testoHtml), first);
  TAEHoggetto* newTwo = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::testoHtml), first + 1);
  EXPECT_EQ(newOne->GetName(), "Uno");
  EXPECT_EQ(newTwo->GetName(), "Due");
  // The link of the first page to the file of the second leads to the
  // second page made.
  bool linked = false;
  const std::string text = ContentText(*newOne);
  // The markup is searched for object markers, and one that carries the new second page's ref is
  // enough.
  ForEachObjectMarker(text, MarkupFormat::Current, [&](std::size_t, std::uint32_t ref) {
    linked = linked || static_cast<ObjectRef>(ref) == newTwo->GetRef();
  });
  EXPECT_TRUE(linked) << text;
}

// A folder or file name with an accented letter is one name for the page made
// from the file and for the links that lead to it.
TEST_F(HtmlImportTest, LinksAmongFilesOfAnAccentedFolderLeadToTheirPages) {
  // The link writes the accented letter as the single byte E9, while the file name comes from
  // Unicode text. The two have to end up as the same name for the link to find its page.
  const QString one = write(QStringLiteral("Citt\u00e0/uno.html"),
                            "<html><body><p>vai a <a href=\"perch\xe9.html\">due</a></p></body></html>");
  const QString two = write(QStringLiteral("Citt\u00e0/perch\u00e9.html"), "<html><body><p>due</p></body></html>");
  // This confirms that the file system took the accented name before anything is concluded from
  // the import.
  ASSERT_TRUE(QFileInfo(two).isFile());
  const int first = conv.ImportFiles({one, two}, true);
  ASSERT_GE(first, 0);
  aeh::ResolveAutoImportLinks(doc);
  TAEHoggetto* newOne = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::testoHtml), first);
  TAEHoggetto* newTwo = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::testoHtml), first + 1);
  ASSERT_NE(newTwo, nullptr);
  bool linked = false;
  const std::string text = ContentText(*newOne);
  ForEachObjectMarker(text, MarkupFormat::Current, [&](std::size_t, std::uint32_t ref) {
    linked = linked || static_cast<ObjectRef>(ref) == newTwo->GetRef();
  });
  EXPECT_TRUE(linked) << text;
}

TEST_F(HtmlImportTest, PagesAnExportedSiteOpensInAWindowOfTheirOwnAreFollowedAndLinkedWhenImportedAgain) {
  aeh::DocumentHandle sourceHandle = aeh::MakeDocument();
  TAEHset& source = *sourceHandle;
  plainStyleZero(source, "Arial");
  aeh::SetAEHFileNameField(source, path(QStringLiteral("src/finestre.aeh")));
  // The text is a placeholder. The real one needs the refs of links that are made further down, so
  // it is set after the loop.
  TAEHoggetto* start = addPage(source, "<Z S0 >inizio");
  // A pop-up and a separate window: the site opens both through a script
  // call that names the page's file.
  const struct {
    TargetMode mode;
    const char* window;
  } rows[] = {{TargetMode::Popup, "comparsa"}, {TargetMode::SeparateWindow, "laterale"}};
  // The pages are kept in the order of the rows, which is also the order of their links in the
  // start page. The comparisons below depend on it.
  std::vector<TAEHoggetto*> opened;
  std::string text = "<Z S0 >";
  for (const auto& row : rows) {
    TAEHoggetto* page = addPage(source, std::string("<Z S0 >") + row.window);
    opened.push_back(page);
    auto link = std::make_unique<TAEHoggetto>();
    link->SetKind(TOggettiHel::speclink);
    link->SetDocument(&source);
    link->Clear();
    link->InitDefaults();
    link->SetSubtype(1);
    link->Record().setU8(rec::speclink::Mode, static_cast<std::uint8_t>(row.mode));
    link->Record().setStr(rec::speclink::WindowName, rec::speclink::WindowNameCapacity, row.window);
    link->Record().setI32(rec::speclink::Target, page->GetRef());
    TAEHoggetto* registered = TAEHoggetto::RegisterInSet(std::move(link));
    text += marker(registered->GetRef()) + row.window + "<%> ";
  }
  start->SetContent(QByteArray::fromStdString(text) + QByteArray(1, '\0'));
  TAEHtoHtml exporter;
  exporter.LinkedAEHset = &source;
  exporter.SetExportPath(path(QStringLiteral("finestre")));
  ASSERT_TRUE(exporter.ExportSite({start->GetRef(), opened[0]->GetRef(), opened[1]->GetRef()}, nullptr));
  // CollectLinks gives absolute paths, so the expected ones are made absolute too.
  const auto fileOf = [&](TAEHoggetto* page) {
    return QFileInfo(path(QStringLiteral("finestre/")) +
                     QString::fromStdString(exporter.GetObjectFileName(page, HtmlNameMode::Site)))
        .absoluteFilePath();
  };
  QFile written(fileOf(start));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // Without this check the test could pass on ordinary links, without a script call ever being
  // read.
  ASSERT_TRUE(written.readAll().contains("javascript:OxelF_open("));

  QStringList found;
  conv.CollectLinks(fileOf(start), found, nullptr, 2);
  EXPECT_EQ(found, (QStringList{fileOf(opened[0]), fileOf(opened[1])}));

  const int first = conv.ImportFiles({fileOf(start), fileOf(opened[0]), fileOf(opened[1])}, true);
  ASSERT_GE(first, 0);
  aeh::ResolveAutoImportLinks(doc);
  TAEHoggetto* newStart = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::testoHtml), first);
  std::vector<ObjectRef> targets;
  const std::string imported = ContentText(*newStart);
  ForEachObjectMarker(imported, MarkupFormat::Current, [&](std::size_t, std::uint32_t ref) {
    // Markers can stand for objects of several kinds. The kind is read from the ref itself, and
    // those that are not pages are passed over.
    if (RefKind(static_cast<ObjectRef>(ref)) == KindOrdinal(TOggettiHel::testoHtml))
      targets.push_back(static_cast<ObjectRef>(ref));
  });
  const auto newPage = [&](int at) { return aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::testoHtml), at)->GetRef(); };
  // The comparison covers the whole list, so a missing link, a doubled one or a changed order
  // makes it fail.
  EXPECT_EQ(targets, (std::vector<ObjectRef>{newPage(first + 1), newPage(first + 2)})) << imported;
}

TEST_F(HtmlImportTest, TheKeywordSearchOfAnExportedSiteImportedAgainOpensTheSearchOfTheSiteExportedAgain) {
  aeh::DocumentHandle sourceHandle = aeh::MakeDocument();
  TAEHset& source = *sourceHandle;
  plainStyleZero(source, "Arial");
  aeh::SetAEHFileNameField(source, path(QStringLiteral("src/cerca.aeh")));
  TAEHoggetto* page = addPage(source, "<Z S0 >x");
  auto link = std::make_unique<TAEHoggetto>();
  link->SetKind(TOggettiHel::speclink);
  link->SetDocument(&source);
  link->Clear();
  link->InitDefaults();
  link->SetSubtype(static_cast<int>(SpecialLinkSubtype::KeywordsWindow));
  TAEHoggetto* search = TAEHoggetto::RegisterInSet(std::move(link));
  page->SetContent(QByteArray::fromStdString("<Z S0 >" + marker(search->GetRef()) + "Cerca<%>") + QByteArray(1, '\0'));
  // Each call exports one page with a new exporter into a folder of its own, so the second export
  // cannot pick up files of the first.
  const auto exported = [this](TAEHset& document, TAEHoggetto* shown, const QString& folder) {
    TAEHtoHtml exporter;
    exporter.LinkedAEHset = &document;
    exporter.SetExportPath(path(folder));
    EXPECT_TRUE(exporter.ExportSite({shown->GetRef()}, nullptr));
    return path(folder + "/") + QString::fromStdString(exporter.GetObjectFileName(shown, HtmlNameMode::Site));
  };
  // The result is the whole attribute, from href= to its closing quote, or an empty string if the
  // page has no such call. The apostrophe is looked for as &#39;, the form it has inside the
  // attribute.
  const auto hrefOf = [](const QString& file) {
    QFile in(file);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray html = in.readAll();
    const qsizetype at = html.indexOf("href=\"javascript:OxelF_open(&#39;search-oxel.htm");
    // The attribute's opening takes six characters, so the search for the closing quote starts
    // just after the opening one.
    return at < 0 ? std::string() : html.mid(at, html.indexOf('"', at + 6) + 1 - at).toStdString();
  };
  const QString first = exported(source, page, QStringLiteral("primo"));
  const std::string call = hrefOf(first);
  // Two pages without the call would both give an empty string and compare as equal, so the first
  // one is checked here.
  ASSERT_FALSE(call.empty());

  // The second document has the same file name as the first, in another folder. With the page's
  // number adjusted below, the two calls can then be compared letter by letter.
  aeh::SetAEHFileNameField(doc, path(QStringLiteral("dopo/cerca.aeh")));
  const int imported = conv.ImportFiles({first}, true);
  ASSERT_GE(imported, 0);
  TAEHoggetto* again = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::testoHtml), imported);
  // The search call names the page that opened it: the page written again
  // keeps its own number.
  const QByteArray expected = QByteArray::fromStdString(call).replace(
      "Pag" + QByteArray::number(page->Index()), "Pag" + QByteArray::number(again->Index()));
  EXPECT_EQ(hrefOf(exported(doc, again, QStringLiteral("secondo"))), expected.toStdString());
}

} // namespace
