// The HTML site export: the naming table, names from the document kept
// inside the export folder, the style sheet, search page, cart script and
// redirect pages, and the passes with their progress and cancel.

#include "converter_fixtures.h"
#include "converters/html_export.h"
#include "converters/html_escape.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "foundation/folder_paths.h"
#include "foundation/measure_units.h"
#include "foundation/text_utils.h"
#include "file_size_limit.h"
#include "test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace convfx;

// Checks the site export from the name an object gets to the files left on disk. The fixture gives
// each test a small document with one start page, a converter tied to it, canned answers in place
// of a user, and a temporary folder. Tests change header fields, settings or converter options,
// then ask for names through name() or run an export and read the files back. Those options stay
// in force until a test changes them again, so the order of steps within a test matters.
class HtmlSiteTest : public ::testing::Test {
 protected:
  // The prefix is stored as "Site" and comes out in lower case, as in "site_index.html". With the
  // index flag at 0 the start page takes that generated name; tests that want a name from the
  // "index" setting raise the flag themselves. The document's file name puts it in "src" beside
  // "out", and links to other hypertexts are resolved from there.
  HtmlSiteTest() {
    plainStyleZero(doc, "Arial");
    aeh::SetExpPrefix(doc, "Site");
    aeh::Header(doc).setU8(hdr::IndexPage, 0);
    aeh::SetAEHFileNameField(doc, root.filePath(QStringLiteral("src/guida.aeh")));
    start = page("Copertina");
    aeh::Header(doc).setI32(hdr::StartPage, start->Index());
    conv.LinkedAEHset = &doc;
    conv.Questions = &port;
    conv.SetExportPath(out());
  }

  QString out() const { return root.filePath(QStringLiteral("out")); }
  QString outFile(const QString& name) const { return out() + QLatin1Char('/') + name; }

  // The title goes in through SetName, and the search index and the redirect pages show it. The
  // default text gives each page one word, "testo", which the test of the search index looks for.
  TAEHoggetto* page(const char* title, const std::string& text = "<Z S0 >testo") {
    TAEHoggetto* made = addPage(doc, text);
    made->SetName(title);
    return made;
  }

  // The file name is written after Clear and InitDefaults, so neither can wipe it. All pictures
  // made here hold the same 11 bytes, so two of them with one name count as the same media until a
  // test gives one other content. RegisterInSet takes over the object, and the plain pointer it
  // returns is for use only.
  TAEHoggetto* picture(const char* fileName) {
    auto object = std::make_unique<TAEHoggetto>();
    object->SetKind(TOggettiHel::immagine);
    object->SetDocument(&doc);
    object->Clear();
    object->InitDefaults();
    object->Record().setStr(rec::picture::FileName, rec::picture::FileNameCapacity, fileName);
    const QByteArray bytes = "GIF89a-dati";
    object->SetContent(bytes);
    object->Record().setI32(rec::picture::DataSize, static_cast<std::int32_t>(bytes.size()));
    return TAEHoggetto::RegisterInSet(std::move(object));
  }

  // A file object without content of its own: the tests that use it look at names. Its name lies
  // in rec::Name, not in the picture's file name field.
  TAEHoggetto* file(const char* fileName) {
    TAEHoggetto* made = addObject(doc, TOggettiHel::genLink);
    made->Record().setStr(rec::Name, rec::file::NameCapacity, fileName);
    return made;
  }

  std::string name(const TAEHoggetto* object, HtmlNameMode mode = HtmlNameMode::Site) {
    return conv.GetObjectFileName(object, mode);
  }

  // Declared first and so destroyed last: the folder outlives the document and the converter. The
  // reference doc also depends on this order, since it is bound to docHandle on the line before
  // it.
  QTemporaryDir root;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHtoHtml conv;
  CannedAnswers port;
  TAEHoggetto* start = nullptr;
};

// The rows share one converter and one document, and what a row sets stays set for the rows below
// it. A row that sets nothing therefore tests the state left by the last one that did, and moving
// a row changes what it tests.
TEST_F(HtmlSiteTest, NamingTableOfPagesPicturesFilesAndLinks) {
  TAEHoggetto* other = page("Altra");
  other->Record().setStr(rec::page::HtmlName, rec::page::HtmlNameCapacity, "about.html");
  TAEHoggetto* plain = page("Semplice");
  // Pictures are added until one has index 42, which is 2a in hexadecimal, so the expected names
  // can be written out as "site_i00002a.jpg". The earlier ones carry the same name and the same
  // data, which is why this one may still be called "Photo.JPG" when original names are on.
  TAEHoggetto* photo = picture("Photo.JPG");
  while (photo->Index() < 42) photo = picture("Photo.JPG");
  // An instance has no file of its own: its row expects the name of the picture it was made from.
  TAEHoggetto* instance = TAEHoggetto::RegisterInSet(aeh::AddImmagineNew(doc, photo));
  TAEHoggetto* pdf = file("Manuale.PDF");
  TAEHoggetto* applet = file("Applet.class");
  TAEHoggetto* clip = file("Clip.MOV");
  TAEHoggetto* web = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "http://esempio.it/a?x=1&y=2"));
  // Generated names carry the object's index as six lower-case hexadecimal digits: index 2 gives
  // "000002".
  const std::string h = IntToHexLower(static_cast<std::uint32_t>(other->Index()), 6);
  const std::string hp = IntToHexLower(static_cast<std::uint32_t>(plain->Index()), 6);

  struct Row {
    const char* what;
    // Runs just before the name is asked for, and works on the fixture itself, so its effect
    // outlasts the row.
    std::function<void()> set;
    const TAEHoggetto* object;
    HtmlNameMode mode;
    std::string expected;
  };
  auto none = [] {};
  // Everything except the set functions is worked out while the table is built: the expected names
  // and the keyword object of the last row exist before the first row runs. Only the options
  // change from row to row.
  const std::vector<Row> rows = {
      {"start page", none, start, HtmlNameMode::Site, "site_index.html"},
      {"start page, secondary", none, start, HtmlNameMode::Secondary, "site-index.html"},
      {"start page with the index flag",
       [&] {
         aeh::Header(doc).setU8(hdr::IndexPage, 1);
         // With the flag raised, the setting replaces the generated name in Site mode only. The
         // secondary name stays "site-index.html", and an empty setting gives an empty name
         // instead of falling back to the generated one.
         aeh::SettingsObject(doc)->SetSetting("index", "home.htm");
       },
       start, HtmlNameMode::Site, "home.htm"},
      {"start page with the index flag, secondary", none, start, HtmlNameMode::Secondary, "site-index.html"},
      {"index flag with no setting", [&] { aeh::SettingsObject(doc)->SetSetting("index", ""); }, start,
       HtmlNameMode::Site, ""},
      {"own name without ExpOrigHtml", [&] { aeh::Header(doc).setU8(hdr::IndexPage, 0); }, other, HtmlNameMode::Site,
       "site_" + h + ".html"},
      {"own name with ExpOrigHtml", [&] { conv.ExpOrigHtml = true; }, other, HtmlNameMode::Site, "about.html"},
      {"own name with ExpOrigHtml, secondary", none, other, HtmlNameMode::Secondary, "site-" + h + ".html"},
      {"other page", [&] { conv.ExpOrigHtml = false; }, plain, HtmlNameMode::Site, "site_" + hp + ".html"},
      {"other page .htm", [&] { conv.ExpTipoExt = 0; }, plain, HtmlNameMode::Site, "site_" + hp + ".htm"},
      {"other page .asp", [&] { conv.ExpTipoExt = 2; }, plain, HtmlNameMode::Site, "site_" + hp + ".asp"},
      {"other page .shtml", [&] { conv.ExpTipoExt = 3; }, plain, HtmlNameMode::Site, "site_" + hp + ".shtml"},
      {"other page .php", [&] { conv.ExpTipoExt = 4; }, plain, HtmlNameMode::Site, "site_" + hp + ".php"},
      {"other page .cfm", [&] { conv.ExpTipoExt = 5; }, plain, HtmlNameMode::Site, "site_" + hp + ".cfm"},
      {"extension out of range", [&] { conv.ExpTipoExt = 9; }, plain, HtmlNameMode::Site, "site_" + hp + ".html"},
      {"picture", [&] { conv.ExpTipoExt = 1; }, photo, HtmlNameMode::Media, "site_i00002a.jpg"},
      {"picture in the media folder", [&] { conv.ExpSepImage = true; }, photo, HtmlNameMode::Media,
       "images/site_i00002a.jpg"},
      {"picture instance", none, instance, HtmlNameMode::Media, "images/site_i00002a.jpg"},
      {"picture, original name", [&] { conv.ExpOrigName = true; }, photo, HtmlNameMode::Media, "images/Photo.JPG"},
      {"file, original name", none, pdf, HtmlNameMode::Media, "images/Manuale.PDF"},
      {"file", [&] { conv.ExpOrigName = false; }, pdf, HtmlNameMode::Media,
       "images/site_g" + IntToHexLower(static_cast<std::uint32_t>(pdf->Index()), 6) + ".pdf"},
      {".class keeps its name", none, applet, HtmlNameMode::Media, "images/Applet.class"},
      {".MOV keeps its name", [&] { conv.ExpSepImage = false; }, clip, HtmlNameMode::Media, "Clip.MOV"},
      {"address", none, web, HtmlNameMode::Site, "http://esempio.it/a?x=1&#38;y=2"},
      {"no object", none, nullptr, HtmlNameMode::Site, ""},
      {"keyword", none, addObject(doc, TOggettiHel::keyword), HtmlNameMode::Site, ""},
  };
  // Strictly from top to bottom, because each set function builds on the ones before it.
  for (const Row& row : rows) {
    row.set();
    EXPECT_EQ(name(row.object, row.mode), row.expected) << row.what;
  }
}

// Writes a second hypertext to disk, then asks for the names of links that point into it. The
// converter has to take the other document's prefix and start page from that file, and express the
// path from the export folder, not from the document's folder.
TEST_F(HtmlSiteTest, LinksToPagesOfHypertextsNameTheirExportedFiles) {
  // A hypertext in a folder beside the current one.
  ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("altro"))));
  {
    // The inner block closes this document before any link is resolved, so its prefix and start
    // page can come only from the saved file.
    aeh::DocumentHandle otherHandle = aeh::MakeDocument();
    TAEHset& other = *otherHandle;
    plainStyleZero(other);
    // Four pages have the indexes 0 to 3, so "|3" in an address names the last one.
    for (int i = 0; i < 4; ++i) addPage(other, "<Z S0 >x");
    // Its own export writes "alt_..." for this prefix.
    aeh::SetExpPrefix(other, "Alt");
    // Page 0 is the start page, so an address ending in "|0" and one without a page number lead to
    // the same "alt_index.html".
    aeh::Header(other).setI32(hdr::StartPage, 0);
    ASSERT_TRUE(aeh::SaveToFile(other, root.filePath(QStringLiteral("altro/manuale.aeh")), 2, 1));
  }
  // The current document is never saved here, but its folder must exist: the copy to
  // "src/corso.aeh" further down would fail without it.
  ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("src"))));
  const struct {
    const char* address;
    const char* expected;
  } rows[] = {
      {"oxel://..\\altro\\manuale.aeh|3", "../altro/alt_000003.html"},
      {"oxel://..\\altro\\manuale.aeh|0", "../altro/alt_index.html"},
      {"oxel://..\\altro\\manuale.aeh", "../altro/alt_index.html"},
  };
  // The address starts from "src", so "..\altro\manuale.aeh" is the folder "altro" under the root.
  // Seen from "out" that is "../altro", and index 3 becomes "000003", which together give
  // "../altro/alt_000003.html".
  for (const auto& row : rows) {
    TAEHoggetto* link = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, row.address));
    EXPECT_EQ(name(link), row.expected) << row.address;
  }

  // Exported into the folder proposed for its site, the link goes to the
  // folder proposed for the other's: the two sites lie side by side as they
  // are proposed, and a name among this site's own files leads nowhere.
  TAEHoggetto* link = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "oxel://..\\altro\\manuale.aeh|3"));
  // The proposed folder lies inside "src", one level deeper than "out" does, so the way to the
  // root is now "../..". The other site is likewise looked for in its proposed folder,
  // "altro/manuale-sito", instead of beside its document.
  conv.SetExportPath(ProposedSiteFolder(aeh::AEHFileName(doc)));
  EXPECT_EQ(name(link), "../../altro/manuale-sito/alt_000003.html");
  // A copy in the same folder as the current document: its proposed folder is a neighbour, one
  // level up. The prefix travels inside the file, so the page is still "alt_000003.html" although
  // the document is now called "corso".
  ASSERT_TRUE(QFile::copy(root.filePath(QStringLiteral("altro/manuale.aeh")), root.filePath(QStringLiteral("src/corso.aeh"))));
  link = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "oxel://corso.aeh|3"));
  EXPECT_EQ(name(link), "../corso-sito/alt_000003.html");
}

// Follows names with folders in them through each place they can come from: a page's own name, the
// "index" setting, the media folder and a picture's file name. Each is cut to its last part, and
// ExportTarget then refuses any path that still leads out of the export folder.
TEST_F(HtmlSiteTest, NamesFromTheDocumentStayInsideTheExportFolder) {
  TAEHoggetto* other = page("Altra");
  conv.ExpOrigHtml = true;
  conv.ExpOrigName = true;
  conv.ExpSepImage = true;
  // Both kinds of slash end a folder part, so "..\..\win.html" leaves "win.html" on every
  // platform. A bare ".." leaves nothing, which means no own name, and characters that file names
  // can't hold become "_" one for one: "a?b<c>.htm" gives "a_b_c_.htm".
  const struct {
    const char* stored;
    const char* expected;
  } pageNames[] = {
      {"../../evil.html", "evil.html"},
      {"/etc/cron.d/x.html", "x.html"},
      {"..\\..\\win.html", "win.html"},
      {"c:\\dati\\w.htm", "w.htm"},
      {"..", ""},
      {"a?b<c>.htm", "a_b_c_.htm"},
  };
  for (const auto& row : pageNames) {
    other->Record().setStr(rec::page::HtmlName, rec::page::HtmlNameCapacity, row.stored);
    EXPECT_EQ(conv.GetCustomPageName(other), row.expected) << row.stored;
  }
  // The literal is in two pieces because a hexadecimal escape takes in every hexadecimal digit
  // after it, and "abc" would become part of the number.
  other->Record().setStr(rec::page::HtmlName, rec::page::HtmlNameCapacity, "\xFF" "abc");
  EXPECT_EQ(conv.GetCustomPageName(other), "") << "a name that begins with 0xFF is none";

  aeh::Header(doc).setU8(hdr::IndexPage, 1);
  aeh::SettingsObject(doc)->SetSetting("index", "../../../home.htm");
  EXPECT_EQ(name(start), "home.htm");

  // The media folder is cut like a file name, so "../../su" leaves "su". When nothing usable is
  // left, as with "..", the default "images" takes its place.
  conv.ExpImages = QStringLiteral("../../su");
  TAEHoggetto* photo = picture("..\\..\\foto.gif");
  EXPECT_EQ(name(photo, HtmlNameMode::Media), "su/foto.gif");
  conv.ExpImages = QStringLiteral("..");
  EXPECT_EQ(name(photo, HtmlNameMode::Media), "images/foto.gif");

  // Whatever a name holds, no file is written outside the folder.
  EXPECT_TRUE(conv.ExportTarget("../fuori.html").isEmpty());
  EXPECT_TRUE(conv.ExportTarget("/tmp/fuori.html").isEmpty());
  // This path begins inside the folder: "images/.." is the export folder again, and the second
  // ".." leaves it. The path has to be judged as a whole, not by its first part.
  EXPECT_TRUE(conv.ExportTarget("images/../../fuori.html").isEmpty());
  EXPECT_EQ(conv.ExportTarget("images/a.gif"), outFile(QStringLiteral("images/a.gif")));
  // One message for each of the three refused paths. The path that was accepted adds none, and
  // neither do the names that were merely cut above.
  EXPECT_EQ(port.reported.size(), 3);
}

// Under original names, pictures and files of one name (logo.png from two
// folders) stay two files of the site: the first keeps the name, a later one
// with other data takes its generated name; "#" and "?" of a name, which
// would end an address's file part, and "%", which starts an escape in it
// (a downloaded "foto%20mare.jpg"), become "_".
TEST_F(HtmlSiteTest, OriginalNamesOfDifferentMediaNeverShareAFile) {
  conv.ExpOrigName = true;
  conv.ExpSepImage = true;
  TAEHoggetto* red = picture("logo.png");
  // Differs from the first name only in its case, yet has to count as the same name, since on some
  // file systems the two would be one file.
  TAEHoggetto* blue = picture("Logo.PNG");
  blue->SetContent("GIF89a-blu");
  TAEHoggetto* twin = picture("logo.png");  // the same data as the first
  // A file object competes with the pictures for the same names. Its data is not the first
  // picture's, so it falls back to its generated name, with "g" where pictures have "i".
  TAEHoggetto* doc1 = file("logo.png");
  TAEHoggetto* applet = file("Applet.class");
  // A ".class" file normally keeps its name whatever the options say, but a name already held by
  // another object wins over that rule. The generated name takes the extension in lower case.
  TAEHoggetto* applet2 = file("applet.CLASS");
  TAEHoggetto* hash = picture("foto#1?.png");
  TAEHoggetto* escaped = picture("foto%20mare 50%.png");
  auto hex = [](const TAEHoggetto* o) { return IntToHexLower(static_cast<std::uint32_t>(o->Index()), 6); };
  // Each replaced character becomes one "_" and the rest stays: "foto%20mare 50%.png" gives
  // "foto_20mare 50_.png", with its blank untouched.
  const struct {
    const TAEHoggetto* object;
    std::string expected;
  } rows[] = {
      {red, "images/logo.png"},
      {blue, "images/site_i" + hex(blue) + ".png"},
      {twin, "images/logo.png"},
      {doc1, "images/site_g" + hex(doc1) + ".png"},
      {applet, "images/Applet.class"},
      {applet2, "images/site_g" + hex(applet2) + ".class"},
      {hash, "images/foto_1_.png"},
      {escaped, "images/foto_20mare 50_.png"},
  };
  // Asked one by one, and within a run's table of names.
  for (const auto& row : rows) EXPECT_EQ(name(row.object, HtmlNameMode::Media), row.expected) << row.object->GetFileName();
  {
    // While this object lives the converter answers from a table of names, as it does during a
    // run. The answers must be the same as those worked out one by one, or a page would name a
    // file other than the one written.
    const TAEHtoHtml::NameTable table(conv);
    for (const auto& row : rows)
      EXPECT_EQ(name(row.object, HtmlNameMode::Media), row.expected) << "table: " << row.object->GetFileName();
    // Switched while the table is in use. The second applet still can't have its own name, because
    // ".class" files keep theirs even with this option off and the first one already holds it.
    conv.ExpOrigName = false;
    EXPECT_EQ(name(blue, HtmlNameMode::Media), "images/site_i" + hex(blue) + ".png");
    EXPECT_EQ(name(applet2, HtmlNameMode::Media), "images/site_g" + hex(applet2) + ".class");
    conv.ExpOrigName = true;
  }

  // A deleted holder leaves the name to the next one.
  const int redSubtype = red->Subtype();
  // Subtype 3 marks an object as deleted. The picture "blue" then comes before "twin" in the set,
  // so it takes the name, in its own spelling "Logo.PNG".
  red->SetSubtype(3);
  EXPECT_EQ(name(blue, HtmlNameMode::Media), "images/Logo.PNG");
  // The export below needs the first picture back as the holder of "logo.png".
  red->SetSubtype(redSubtype);

  // Each page shows its own picture.
  TAEHoggetto* a = page("A");
  TAEHoggetto* b = page("B");
  a->Record().setI32(rec::page::BackgroundPicture, red->Index());
  b->Record().setI32(rec::page::BackgroundPicture, blue->Index());
  ASSERT_TRUE(conv.ExportPages({a->Index(), b->Index()}));
  EXPECT_EQ(fileBytes(outFile(QStringLiteral("images/logo.png"))), "GIF89a-dati");
  EXPECT_EQ(fileBytes(outFile(QString::fromStdString(name(blue, HtmlNameMode::Media)))), "GIF89a-blu");
  // The page must use the same generated name that the file was written under; a page pointing to
  // "logo.png" would show the other picture.
  EXPECT_TRUE(fileBytes(outFile(QString::fromStdString(name(b)))).contains(name(blue, HtmlNameMode::Media).c_str()));
}

// Beside the pages, a picture or file keeps no original name that the site
// gives one of its own files: copied after them, it would replace that file.
TEST_F(HtmlSiteTest, AnOriginalNameNeverReplacesAFileOfTheSite) {
  conv.ExpOrigName = true;
  // Pages now end in ".htm", so the names claimed below are really ones this site would use.
  conv.ExpTipoExt = 0;
  aeh::Header(doc).setU8(hdr::IndexPage, 1);
  aeh::SettingsObject(doc)->SetSetting("index", "index.htm");
  TAEHoggetto* other = page("Altra");
  // Clashes with the "index" setting "index.htm" once case is ignored.
  TAEHoggetto* home = picture("INDEX.htm");
  TAEHoggetto* styles = file("site_style.css");
  // The name is taken from the converter itself, so it matches the page's secondary name whatever
  // index the page gets. The temporary string lives until the call has returned.
  TAEHoggetto* secondary = file(name(other, HtmlNameMode::Secondary).c_str());
  TAEHoggetto* redirect = file("site_index.htm");
  TAEHoggetto* own = file("logo.png");
  // Four ways to clash: with the index page, the style sheet, a page's secondary name and the
  // redirect page of the start page. Each one has to fall back to a generated name, "site_i" for
  // the picture and "site_g" for the files.
  for (const TAEHoggetto* object : {home, styles, secondary, redirect}) {
    const std::string got = name(object, HtmlNameMode::Media);
    EXPECT_NE(got.find(object->Kind() == TOggettiHel::immagine ? "site_i" : "site_g"), std::string::npos)
        << object->GetFileName() << " -> " << got;
  }
  EXPECT_EQ(name(own, HtmlNameMode::Media), "logo.png");
  // In a media folder of their own they keep their names.
  conv.ExpSepImage = true;
  // Inside "images" there is no page or style sheet to replace, so the same picture gets its
  // original name back.
  EXPECT_EQ(name(home, HtmlNameMode::Media), "images/INDEX.htm");
  conv.ExpSepImage = false;

  // The background makes the run copy the picture as well as write the start page. Afterwards
  // "index.htm" must still hold the page and the picture must lie under its generated name.
  start->Record().setI32(rec::page::BackgroundPicture, home->Index());
  ASSERT_TRUE(conv.ExportPages({start->Index(), other->Index()}));
  EXPECT_TRUE(fileBytes(outFile(QStringLiteral("index.htm"))).contains("<body"));
  EXPECT_EQ(fileBytes(outFile(QString::fromStdString(name(home, HtmlNameMode::Media)))), "GIF89a-dati");
}

// The media folder typed in the options names a folder the pages' addresses
// reach: a "#" or "?" in it would end their file part, a "%" start an escape.
TEST_F(HtmlSiteTest, TheMediaFolderNeverEndsTheFilePartOfAnAddress) {
  conv.ExpSepImage = true;
  TAEHoggetto* photo = picture("foto.gif");
  const std::string h = IntToHexLower(static_cast<std::uint32_t>(photo->Index()), 6);
  conv.ExpImages = QStringLiteral("img%201");
  EXPECT_EQ(name(photo, HtmlNameMode::Media), "img_201/site_i" + h + ".gif");
  conv.ExpImages = QStringLiteral("img#1?");
  EXPECT_EQ(name(photo, HtmlNameMode::Media), "img_1_/site_i" + h + ".gif");
  TAEHoggetto* a = page("A");
  a->Record().setI32(rec::page::BackgroundPicture, photo->Index());
  ASSERT_TRUE(conv.ExportPages({a->Index()}));
  // The folder on disk and the one in the page's address have to be changed alike: "img#1?"
  // becomes "img_1_" in both, or the page would point to a folder that doesn't exist.
  EXPECT_EQ(fileBytes(outFile(QStringLiteral("img_1_/site_i") + QString::fromStdString(h) + QStringLiteral(".gif"))),
            "GIF89a-dati");
  EXPECT_TRUE(fileBytes(outFile(QString::fromStdString(name(a)))).contains(("background=\"img_1_/site_i" + h).c_str()));
}

// Sets one style's fields to values with a visible effect and compares the start of the sheet as
// one exact text, so the order of the declarations is checked too. What must be absent is looked
// for separately.
TEST_F(HtmlSiteTest, StyleSheetRulesFollowTheStyles) {
  TAEHoggetto* style = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::stileParagrafo), 0);
  style->SetName("Normale */ x");
  auto& r = style->Record();
  // Colours are stored with red in the lowest byte, the reverse of CSS: 0x0000FF is written as
  // "#FF0000", and the link colour 0xFF0000 as "#0000FF".
  r.setI32(rec::style::Color, 0x0000FF);  // red
  r.setU8(rec::style::StyleBits, 1 | 2 | 8);
  r.setI16(rec::style::LineHeight, -32000);
  // Lengths are stored in pixels whatever the unit is; the unit only decides how they are written.
  // At 96 pixels to the inch this gives "1in".
  r.setI16(rec::style::LeftMargin, 96);
  r.setU8(rec::style::Unit, umInches);
  r.setU8(rec::style::Alignment, 3);
  r.setU8(rec::style::Numbering, 10);
  r.setI32(rec::style::LinkColor, 0xFF0000);
  r.setU8(rec::style::LinkStyle, 4);
  const std::string css = conv.GenerateCss();
  EXPECT_EQ(css.rfind("/* Brenwick Oxel CSS */\n\n/* Normale * / x */\ndiv.s0 {\n\tfont-family:\"Arial\";\n"
                      "\tfont-size:10pt;\n\tcolor:#FF0000;\n\tfont-style:italic;\n\tfont-weight:bold;\n"
                      "\ttext-decoration:line-through;\n\tmargin-left:1in;\n",
                      0),
            0u)
      << css;
  EXPECT_EQ(css.find("line-height"), std::string::npos);
  EXPECT_NE(css.find("\ttext-align:justify;\n\tlist-style-type:disc;\t}\n"), std::string::npos);
  // An underlined link that is not struck through gets no decoration line.
  EXPECT_NE(css.find("a.s0 {\n\tcolor:#0000FF;\n\t}\n"), std::string::npos) << css;
}

// Lengths keep hundredths of the style's unit: half a centimetre is neither
// none nor a whole one in the browser.
TEST_F(HtmlSiteTest, StyleSheetLengthsKeepHundredthsOfTheUnit) {
  auto& r = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::stileParagrafo), 0)->Record();
  const struct {
    int unit, pixels;
    const char* text;
  } cases[] = {
      {umCentimetres, 19, "margin-left:0.5cm;"},  {umCentimetres, 10, "margin-left:0.26cm;"},
      {umInches, 96, "margin-left:1in;"},         {umInches, 48, "margin-left:0.5in;"},
      {umMillimeters, 10, "margin-left:2.65mm;"}, {umPixel, 20, "margin-left:20px;"},
      {umPoints, -4, "margin-left:-3pt;"},        {umCentimetres, 0, "margin-left:0cm;"},
  };
  // The values follow from 96 pixels to the inch: 19 pixels are 19 / 96 * 2.54 = 0.503 cm, written
  // "0.5cm"; 10 pixels are 2.646 mm, written "2.65mm"; -4 pixels are -4 * 72 / 96 = -3 points.
  // Trailing zeros are dropped, and zero keeps its unit.
  for (const auto& c : cases) {
    r.setU8(rec::style::Unit, static_cast<std::uint8_t>(c.unit));
    r.setI16(rec::style::LeftMargin, static_cast<std::int16_t>(c.pixels));
    const std::string css = conv.GenerateCss();
    EXPECT_NE(css.find(std::string("\t") + c.text + "\n"), std::string::npos) << c.text << "\n" << css;
  }
}

TEST_F(HtmlSiteTest, OnlyALineHeightAboveZeroFixesTheLines) {
  // The editor lays lines out by their fonts unless the height is above 0.
  auto& r = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::stileParagrafo), 0)->Record();
  r.setU8(rec::style::Unit, umPixel);
  for (const int height : {-32000, -4, 0, 24}) {
    r.setI16(rec::style::LineHeight, static_cast<std::int16_t>(height));
    const std::string css = conv.GenerateCss();
    // Only the text from "div.s0 {" up to "a.s0 {" is searched, so a line height in another rule
    // can't affect the result. This relies on the paragraph rule coming before the link rule.
    const std::string rule = css.substr(css.find("div.s0 {"), css.find("a.s0 {") - css.find("div.s0 {"));
    EXPECT_EQ(rule.find("line-height:24px;") != std::string::npos, height == 24) << height << rule;
    if (height != 24) {
      EXPECT_EQ(rule.find("line-height"), std::string::npos) << height << rule;
    }
  }
}

TEST_F(HtmlSiteTest, SearchPageFromTheTemplateOrReportedMissing) {
  // The domain is typed text that lands in HTML, so its quote and angle brackets must arrive as
  // entities and not end an attribute or open an element.
  conv.ExpDomain = QStringLiteral("http://www.mio-sito.it/\"><script>/");
  ASSERT_TRUE(conv.WriteSearchPage());
  const QByteArray search = fileBytes(outFile(QStringLiteral("search-oxel.htm")));
  EXPECT_TRUE(search.contains("href=\"site_style.css\""));
  EXPECT_TRUE(search.contains("www.mio-sito.it/&quot;&gt;&lt;script&gt;"));
  // No placeholder of the template may be left in the finished page.
  EXPECT_FALSE(search.contains("!Ref"));

  // The address without its scheme, whichever it is.
  for (const char* domain : {"ftp://archivio.it/", "https://archivio.it/", "HTTPS://archivio.it"}) {
    conv.ExpDomain = QLatin1String(domain);
    ASSERT_TRUE(conv.WriteSearchPage());
    // The "<" right after the domain shows that the closing slash is gone as well as the scheme.
    EXPECT_TRUE(fileBytes(outFile(QStringLiteral("search-oxel.htm"))).contains("Ricerca in archivio.it<")) << domain;
  }

  // The page written above has to go first, or the check below that none exists would find the old
  // one.
  QFile::remove(outFile(QStringLiteral("search-oxel.htm")));
  QTemporaryDir empty;
  conv.TemplateFolders = {empty.path()};
  EXPECT_FALSE(conv.WriteSearchPage());
  EXPECT_FALSE(QFile::exists(outFile(QStringLiteral("search-oxel.htm"))));
  ASSERT_EQ(port.reported.size(), 1);
  EXPECT_TRUE(port.reported[0].startsWith(QStringLiteral("File non trovato: ")));
}

// The search page is UTF-8 (its template says so): an accented prefix and
// domain go into it in UTF-8, so that it finds the site's style sheet.
TEST_F(HtmlSiteTest, TheSearchPageNamesAnAccentedStyleSheetInItsOwnEncoding) {
  // The byte E0 is "à" in the document's one-byte encoding. In the UTF-8 page it must become the
  // two bytes C3 A0, while the file on disk carries the character itself; only then does the link
  // reach the style sheet.
  conv.FPrefixCache = "citt\xe0";
  conv.ExpDomain = QStringLiteral("http://www.citt\u00e0.it/");
  ASSERT_TRUE(conv.ExportPages({start->Index()}));
  const QByteArray search = fileBytes(outFile(QStringLiteral("search-oxel.htm")));
  EXPECT_TRUE(search.contains("<meta charset=\"utf-8\">"));
  EXPECT_TRUE(search.contains("href=\"citt\xc3\xa0_style.css\"")) << search.toStdString();
  EXPECT_TRUE(search.contains("Ricerca in www.citt\xc3\xa0.it<"));
  EXPECT_TRUE(QFile::exists(outFile(QStringLiteral("citt\u00e0_style.css"))));
}

// The cart's settings keep an apostrophe as "&#180;": the script file gives
// the apostrophe, which the cart window would otherwise show as "&#180;".
TEST_F(HtmlSiteTest, CartScriptGivesTheSettingsApostrophesAsTyped) {
  // The entity has to become an apostrophe before the text is escaped for the script:
  // "o&#180;brien" turns into "o'brien" and then into "o\'brien". The other way round, the bare
  // apostrophe would end the string.
  TAEHoggetto* settings = aeh::SettingsObject(doc);
  settings->SetSetting("cartemail", "mailto:o&#180;brien@esempio.it");
  settings->SetSetting("cartfax", "06 123 (dell&#180;ufficio)");
  settings->SetSetting("cartRemark", "l&#180;IVA &#232; inclusa");
  ASSERT_TRUE(conv.WriteCartScript());
  const QByteArray script = fileBytes(outFile(QStringLiteral("site_js.js")));
  EXPECT_TRUE(script.startsWith("var sendto='mailto:o\\'brien@esempio.it';\r\n"
                                "var faxto='06 123 (dell\\'ufficio)';\r\n"))
      << script.left(200).toStdString();
  // Only that entity: another one stays as written.
  EXPECT_TRUE(script.contains("var rmk='l\\'IVA &#232; inclusa';\r\n")) << script.left(300).toStdString();
}

TEST_F(HtmlSiteTest, CartScriptCarriesEscapedSettingsAndCustomFields) {
  TAEHoggetto* settings = aeh::SettingsObject(doc);
  // The quote would end the script's string and let the rest run as code; escaped, the whole text
  // stays one value. It doesn't begin with "mailto:", so ismail is false.
  settings->SetSetting("cartemail", "ordini@esempio.it';alert(1)//");
  settings->SetSetting("cartfax", "06 123");
  // The setting is a decimal number with red in the lowest byte, so 255 gives "#FF0000". The
  // setting behind coldisp is left out on purpose here, and the script then carries its default
  // colour.
  settings->SetSetting("cartcolp", "255");
  // Besides quotes and line ends, the "<" of "</script>" is written as "\x3C", so the text can't
  // close a script element.
  settings->SetSetting("cartRemark", "Spese \"incluse\"\r\n</script>");
  // Each line makes one input field. The label is escaped as HTML, while in the field's name every
  // character unfit for a name becomes "_": "Note <b>" gives "Note__b_", one mark each for the
  // blank, the "<" and the ">".
  settings->SetSetting("cartCustom", "Partita IVA\r\nNote <b>");
  ASSERT_TRUE(conv.WriteCartScript());
  const QByteArray script = fileBytes(outFile(QStringLiteral("site_js.js")));
  EXPECT_TRUE(script.startsWith("var sendto='ordini@esempio.it\\';alert(1)//';\r\n"
                                "var faxto='06 123';\r\n"
                                "var colpari='#FF0000';\r\n"
                                "var coldisp='#80E0FF';\r\n"
                                "var ismail=false;\r\n"
                                "var rmk='Spese \\\"incluse\\\"\\r\\n\\x3C/script>';\r\n"))
      << script.left(300).toStdString();
  EXPECT_TRUE(script.contains("    write(\"Partita IVA <input name=idcustom_Partita_IVA ><br>\")\r\n"));
  EXPECT_TRUE(script.contains("    write(\"Note &lt;b&gt; <input name=idcustom_Note__b_ ><br>\")\r\n"));
  EXPECT_FALSE(script.contains("//###custom###"));
  EXPECT_TRUE(script.contains("function MyAddAndShowCart("));
  // Every line ends in CR LF.
  EXPECT_EQ(script.count('\n'), script.count("\r\n"));

  // No address: the placeholder "mailto:", which is a mail address.
  settings->SetSetting("cartemail", "");
  ASSERT_TRUE(conv.WriteCartScript());
  EXPECT_TRUE(fileBytes(outFile(QStringLiteral("site_js.js"))).contains("var ismail=true;"));
}

TEST_F(HtmlSiteTest, MissingCartTemplateAsksForTheDefault) {
  aeh::SettingsObject(doc)->SetSetting("cart", "mio.js");
  // The answers are used in turn: the first run is told not to take the default template, the
  // second run to take it.
  port.answers = {false, true};
  ASSERT_TRUE(conv.WriteCartScript());
  ASSERT_EQ(port.asked.size(), 1);
  EXPECT_TRUE(port.asked[0].startsWith(QStringLiteral("File non trovato: mio.js Sostituisci con: ")));
  // Declining still leaves a script file, with the content "{}", and the run counts as successful.
  EXPECT_EQ(fileBytes(outFile(QStringLiteral("site_js.js"))), "{}");

  // The setting still names the missing template, so the question comes again. This time it is
  // accepted, the default script is written and its path is stored in the setting.
  ASSERT_TRUE(conv.WriteCartScript());
  EXPECT_TRUE(fileBytes(outFile(QStringLiteral("site_js.js"))).contains("MyAddAndShowCart"));
  EXPECT_TRUE(QString::fromStdString(aeh::SettingsObject(doc)->GetSetting("cart")).endsWith(QStringLiteral("js.js")));

  QTemporaryDir empty;
  // With no template folder to search there is no default to offer. The user is told instead of
  // asked, and an empty script file is written.
  conv.TemplateFolders = {empty.path()};
  aeh::SettingsObject(doc)->SetSetting("cart", "");
  ASSERT_TRUE(conv.WriteCartScript());
  EXPECT_EQ(fileBytes(outFile(QStringLiteral("site_js.js"))), "");
  ASSERT_EQ(port.reported.size(), 1);
  EXPECT_TRUE(port.reported[0].contains(QStringLiteral("\nFile non trovato: ")));
}

// A page with an own name that is not in use is written under its generated name, and a small file
// under the own name sends the browser there. The test then turns own names on, where the redirect
// must vanish, and ends with the start page, whose redirect goes from the generated name to the
// index file.
TEST_F(HtmlSiteTest, RedirectPagesForOwnNamesAndTheIndex) {
  // The leading "{x}" is not part of the title readers see, so it is missing from the expected
  // title. The other signs check the escaping.
  TAEHoggetto* about = page("{x}Chi <siamo> & \"noi\"");
  about->Record().setStr(rec::page::HtmlName, rec::page::HtmlNameCapacity, "about.html");
  aeh::SettingsObject(doc)->SetSetting("titleprefix", "Sito: ");
  ASSERT_TRUE(conv.ExportPages({about->Index()}));
  const std::string own = "site_" + IntToHexLower(static_cast<std::uint32_t>(about->Index()), 6) + ".html";
  EXPECT_TRUE(QFile::exists(outFile(QString::fromStdString(own))));
  const QByteArray redirect = fileBytes(outFile(QStringLiteral("about.html")));
  EXPECT_TRUE(redirect.contains("<title>Sito: Chi &lt;siamo&gt; &#38; &quot;noi&quot;\n</title>"))
      << redirect.toStdString();
  EXPECT_TRUE(redirect.contains("<!-- pagOxel=\"" + QByteArray::number(about->Index()) + ";guida.aeh\" REDIR -->"));
  // The mark in the page names the document by its file name alone; the author's folders must not
  // be published.
  EXPECT_FALSE(redirect.contains(root.path().toUtf8()));
  EXPECT_TRUE(redirect.contains(("CONTENT=\"0;URL=" + own + "\"").c_str()));

  // With own names in use the page is written under its name, and no page redirects.
  QDir(out()).removeRecursively();
  conv.ExpOrigHtml = true;
  ASSERT_TRUE(conv.ExportPages({about->Index()}));
  EXPECT_TRUE(fileBytes(outFile(QStringLiteral("about.html"))).contains("<body"));
  EXPECT_FALSE(QFile::exists(outFile(QString::fromStdString(own))));

  // The start page under the index setting gets the index redirect.
  conv.ExpOrigHtml = false;
  aeh::Header(doc).setU8(hdr::IndexPage, 1);
  aeh::SettingsObject(doc)->SetSetting("index", "index.htm");
  // The answer is the full path of the redirect file, not of the page it leads to.
  EXPECT_EQ(conv.WriteRedirectPage(*start, out()), outFile(QStringLiteral("site_index.html")));
  EXPECT_TRUE(fileBytes(outFile(QStringLiteral("site_index.html"))).contains("URL=index.htm\""));
}

TEST_F(HtmlSiteTest, AnOwnNameNeverReplacesAnExportedPage) {
  // The home page named as the site's index file, and another page given
  // the same name by mistake.
  aeh::Header(doc).setU8(hdr::IndexPage, 1);
  aeh::SettingsObject(doc)->SetSetting("index", "index.htm");
  // The own name equals the index file's name, so a redirect here would lie on top of the page
  // itself. No redirect may be written.
  start->Record().setStr(rec::page::HtmlName, rec::page::HtmlNameCapacity, "index.htm");
  TAEHoggetto* other = page("Altra");
  other->Record().setStr(rec::page::HtmlName, rec::page::HtmlNameCapacity, "INDEX.htm");
  // The other page is written and found under its generated name; its own
  // name is refused with a word.
  conv.ExportPages({start->Index(), other->Index()});
  const QByteArray home = fileBytes(outFile(QStringLiteral("index.htm")));
  EXPECT_TRUE(home.contains("<body")) << home.toStdString();
  EXPECT_FALSE(home.contains("REDIR"));
  EXPECT_FALSE(QFile::exists(outFile(QStringLiteral("INDEX.htm"))));
  EXPECT_TRUE(QFile::exists(outFile(QString::fromStdString(name(other)))));
  // Only the other page's clash is recorded: the start page asking for the name it already has is
  // no error.
  ASSERT_EQ(conv.Errors().size(), 1);
  EXPECT_TRUE(conv.Errors().front().contains(QStringLiteral("\"Altra\" è già quello della pagina \"Copertina\"")))
      << conv.Errors().front().toStdString();
}

TEST_F(HtmlSiteTest, PassesWritePagesAndMediaWithProgress) {
  TAEHoggetto* a = page("A");
  TAEHoggetto* gone = page("Cancellata");
  TAEHoggetto* b = page("B");
  TAEHoggetto* back = picture("sfondo.GIF");
  a->Record().setI32(rec::page::BackgroundPicture, back->Index());
  b->Record().setI32(rec::page::BackgroundPicture, back->Index());
  // The page is deleted but its index stays in the list handed to the export, which must pass over
  // it without failing.
  gone->SetSubtype(3);
  std::vector<std::array<int, 3>> events;
  conv.OnExpProgress = [&](TAEHconv*, int pag, int tot, int phase) { events.push_back({pag, tot, phase}); };
  conv.ExpSepImage = true;
  ASSERT_TRUE(conv.ExportPages({a->Index(), gone->Index(), b->Index()}));
  // Each entry is position, total and phase. The deleted page at position 1 raises no event but
  // still counts in the total of 3. The picture shared by both pages is copied once, hence the
  // single media entry with a total of 1.
  const std::vector<std::array<int, 3>> expected = {{0, 3, 1}, {2, 3, 1}, {0, 1, 3}};
  EXPECT_EQ(events, expected);
  for (const char* written : {"site_style.css", "search-oxel.htm", "search-oxel.js", "site_js.js"})
    EXPECT_TRUE(QFile::exists(outFile(QLatin1String(written)))) << written;
  EXPECT_TRUE(QFile::exists(outFile(QString::fromStdString(name(a)))));
  EXPECT_TRUE(QFile::exists(outFile(QString::fromStdString(name(b)))));
  EXPECT_FALSE(QFile::exists(outFile(QString::fromStdString(name(gone)))));
  EXPECT_EQ(fileBytes(outFile(QString::fromStdString(name(back, HtmlNameMode::Media)))), "GIF89a-dati");
  const QByteArray index = fileBytes(outFile(QStringLiteral("search-oxel.js")));
  // An entry of the search index holds the page's file name, its title and its text, in that
  // order.
  EXPECT_TRUE(index.contains(("[\"" + name(a) + "\",\"A\",\"testo\"]").c_str())) << index.toStdString();
  EXPECT_FALSE(index.contains("Cancellata"));
}

// The search index is written anew by each run, so a run of a few pages has to carry over the
// others whose files are already in the folder. The test goes through a changed page, a deleted
// one, one never exported, and a change of folder.
TEST_F(HtmlSiteTest, SomePagesExportedAgainKeepTheOthersFindable) {
  TAEHoggetto* a = page("A", "<Z S0 >alfa");
  TAEHoggetto* b = page("B", "<Z S0 >beta");
  TAEHoggetto* c = page("C", "<Z S0 >gamma");
  ASSERT_TRUE(conv.ExportPages({start->Index(), a->Index(), b->Index(), c->Index()}));
  auto index = [&] { return fileBytes(outFile(QStringLiteral("search-oxel.js"))); };
  // The closing quote and comma make the whole file name match, not just the start of a longer
  // one.
  auto entry = [&](const TAEHoggetto* p) { return QByteArray(("[\"" + name(p) + "\",").c_str()); };

  // B changed and exported alone into the same folder: A, C and the start
  // page are still on the site, and still found.
  b->SetName("B nuova");
  ASSERT_TRUE(conv.ExportPages({b->Index()}));
  QByteArray found = index();
  for (const TAEHoggetto* p : {start, a, b, c}) EXPECT_TRUE(found.contains(entry(p))) << p->GetName();
  EXPECT_TRUE(found.contains("\"B nuova\""));
  EXPECT_LT(found.indexOf(entry(b)), found.indexOf(entry(a))) << "the pages written now come first";

  // A deleted page is no longer found, though its old file stays; a page
  // never exported there is not listed.
  TAEHoggetto* fresh = page("Mai esportata");
  a->SetSubtype(3);
  ASSERT_TRUE(conv.ExportPages({c->Index()}));
  found = index();
  EXPECT_FALSE(found.contains("\"A\"")) << found.toStdString();
  EXPECT_FALSE(found.contains(entry(fresh)));
  EXPECT_TRUE(found.contains(entry(b)) && found.contains(entry(c)) && found.contains(entry(start)));

  // Into a folder of its own, an export of some pages lists only those.
  conv.SetExportPath(root.filePath(QStringLiteral("altra")));
  ASSERT_TRUE(conv.ExportPages({c->Index()}));
  found = fileBytes(root.filePath(QStringLiteral("altra/search-oxel.js")));
  EXPECT_TRUE(found.contains(entry(c)));
  EXPECT_FALSE(found.contains(entry(b)));
}

TEST_F(HtmlSiteTest, AnEmptyListWritesOnlyTheSiteFiles) {
  // An empty list is a valid run, not an error. The files that belong to the site as a whole are
  // written even when no page is.
  ASSERT_TRUE(conv.ExportPages({}));
  QStringList files = QDir(out()).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(files, (QStringList{"search-oxel.htm", "search-oxel.js", "site_js.js", "site_style.css"}));
}

// On a full disk the run ends at the first page it cannot write, told once:
// the pages after it, the cart script and the search index are not tried,
// each with a message of its own for the author to close.
TEST_F(HtmlSiteTest, AFullDiskEndsTheRunAtTheFirstPageItCannotWrite) {
  std::vector<int> pages = {start->Index()};
  for (const char* title : {"A", "B", "C", "D"}) pages.push_back(page(title)->Index());
  {
    // The limit holds only while this object lives, so the inner block sets how long the disk
    // counts as full.
    const testing_support::FileSizeLimit full(1);
    EXPECT_FALSE(conv.ExportPages(pages));
  }
  // The style sheet, the search page, then the cover page.
  ASSERT_EQ(port.reported.size(), 3) << port.reported.join(u'\n').toStdString();
  EXPECT_TRUE(port.reported[2].endsWith(QString::fromStdString(name(start)))) << port.reported[2].toStdString();
  // A failed write must leave nothing behind, not even a cut or empty file under the final name.
  EXPECT_TRUE(QDir(out()).entryList(QDir::Files).isEmpty()) << QDir(out()).entryList().join(u' ').toStdString();

  // With room again the next run writes the whole site.
  port.reported.clear();
  EXPECT_TRUE(conv.ExportPages(pages));
  EXPECT_TRUE(port.reported.isEmpty()) << port.reported.join(u'\n').toStdString();
  EXPECT_TRUE(QFile::exists(outFile(QStringLiteral("site_js.js"))));
}

TEST_F(HtmlSiteTest, CancelStopsAtTheNextEntryAndLeavesNoHalfFile) {
  std::vector<TAEHoggetto*> pages = {page("A"), page("B"), page("C")};
  conv.OnExpProgress = [&](TAEHconv* sender, int pag, int, int) {
    // The event for position 1 comes before that page is written, so the request stops B itself,
    // while A at position 0 is already finished.
    if (pag == 1) sender->RequestCancel();
  };
  EXPECT_FALSE(conv.ExportPages({pages[0]->Index(), pages[1]->Index(), pages[2]->Index()}));
  EXPECT_TRUE(QFile::exists(outFile(QString::fromStdString(name(pages[0])))));
  EXPECT_FALSE(QFile::exists(outFile(QString::fromStdString(name(pages[1])))));
  EXPECT_FALSE(QFile::exists(outFile(QString::fromStdString(name(pages[2])))));
  // The cart script comes after the pages, so a cancelled run never reaches it.
  EXPECT_FALSE(QFile::exists(outFile(QStringLiteral("site_js.js"))));
  // Nothing half-written beside the finished files either.
  QDirIterator it(out(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) EXPECT_FALSE(it.next().contains(QStringLiteral(".tmp"))) << it.filePath().toStdString();

  // A new run starts afresh.
  conv.OnExpProgress = nullptr;
  // The earlier request must not carry over: without a reset at the start, this run would end at
  // once.
  EXPECT_TRUE(conv.ExportPages({pages[2]->Index()}));
  EXPECT_TRUE(QFile::exists(outFile(QString::fromStdString(name(pages[2])))));
}

// Exporting a single page hands back what it refers to and leaves the copying of media to the
// caller.
TEST_F(HtmlSiteTest, ExportPageCollectsItsMediaAndWrittenPages) {
  TAEHoggetto* a = page("A");
  TAEHoggetto* back = picture("s.gif");
  a->Record().setI32(rec::page::BackgroundPicture, back->Index());
  std::vector<std::array<int, 3>> events;
  conv.OnExpProgress = [&](TAEHconv*, int pag, int tot, int phase) { events.push_back({pag, tot, phase}); };
  std::vector<int> media, written;
  ASSERT_TRUE(conv.ExportPage(&media, &written, a->Index()));
  // A single page reports itself as 1 of 1, unlike a run over a list, which counts its positions
  // from 0.
  EXPECT_EQ(events, (std::vector<std::array<int, 3>>{{1, 1, 1}}));
  EXPECT_EQ(media, std::vector<int>{back->GetRef()});
  EXPECT_EQ(written, std::vector<int>{a->GetRef()});
  // The picture is only listed in media; no file has been written for it.
  EXPECT_FALSE(QFile::exists(outFile(QString::fromStdString(name(back, HtmlNameMode::Media)))));

  std::vector<ObjectRef> all;
  ASSERT_TRUE(conv.ExportAllPages(all));
  // The list holds references, not indexes, and the picture is in it once.
  EXPECT_EQ(all, std::vector<ObjectRef>{back->GetRef()});
  EXPECT_TRUE(QFile::exists(outFile(QString::fromStdString(name(start)))));
}

// Each place has its own escaping, and the same sign comes out differently: "&" is "&#38;" in an
// attribute but "&amp;" in XML. Control characters are dropped from an attribute, while a script
// string keeps them as escapes such as "\x07".
TEST(HtmlSiteEscape, TextsForTheirPlaces) {
  EXPECT_EQ(HtmlAttrEscape("a<b>&\"c'\x01", true), "a&lt;b&gt;&#38;&quot;c&#39;");
  EXPECT_EQ(ScriptStringEscape("a'b\"c\\d\r\n</script>\x07"), "a\\'b\\\"c\\\\d\\r\\n\\x3C/script>\\x07");
  // 0x80 is the euro sign in code page 1252, 0xE8 is the same in Latin-1.
  EXPECT_EQ(XmlLatin1Escape("\x80 caff\xE8 <&>", 1252), "&#8364; caff\xE8 &lt;&amp;&gt;");
}

} // namespace
