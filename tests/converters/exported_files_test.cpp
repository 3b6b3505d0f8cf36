// The rows of the exported-files list: what Reload lists for each list type,
// the sizes and framed files read from the export folder, the versions
// (checking the modified ones, raising a page's), sorting and renaming.

#include "converter_fixtures.h"
#include "converters/exported_files.h"
#include "converters/export_driver.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "site_documents.h"
#include "converters/html_export.h"
#include "document/document_access.h"
#include "document/document_object.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace convfx;

// Drives a row list over a fresh document, an HTML converter and a temporary export folder that
// the tests share through the fixture. A test adds objects to the document, may write files of
// chosen sizes where the converter would put them, and calls Reload, which builds the rows from
// both. Rows are then looked up by caption, since their order depends on the sort. Changes made
// through the list are checked on the row and on the document object behind it, because the two
// need not change at the same moment.
class ExportedFilesTest : public ::testing::Test {
 protected:
  // The converter gets its document and folder before the rows get the converter, so a later
  // Reload finds both in place.
  void SetUp() override {
    aeh::New(doc);
    html.LinkedAEHset = &doc;
    html.SetExportPath(folder.path());
    rows.SetLinkedAEHtoHtml(&html);
  }

  // The stamp is what the list shows as the page's version: a page made with stamp 2 has "2" in
  // its Version column.
  TAEHoggetto* page(const std::string& name, std::int32_t stamp) {
    TAEHoggetto* p = addPage(doc, "<Z S0 >testo");
    p->SetName(name);
    p->SetStamp(stamp);
    return p;
  }

  // Writes a file of n bytes under the export folder.
  void exported(const std::string& relative, int n) {
    // The name is joined to ExportPath() with no separator added, exactly as the expected paths in
    // the tests are, so both rely on the same form of that path.
    const QString name = html.ExportPath() + QString::fromStdString(relative);
    // writeFile is given a path whose folder exists, even when the relative name has subfolders.
    QDir().mkpath(QFileInfo(name).path());
    writeFile(name, QByteArray(n, 'x'));
  }

  // Gives the first row with the caption, or -1. The index holds only until the rows are rebuilt
  // or sorted again, so look it up after those calls.
  int rowOf(const char* caption) const {
    for (int i = 0; i < rows.Count(); ++i)
      if (rows.Row(i).Caption == QString::fromUtf8(caption)) return i;
    return -1;
  }

  QStringList captions() const {
    QStringList list;
    for (const ExportedFileRow& row : rows.Rows()) list << row.Caption;
    return list;
  }

  QTemporaryDir folder;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  // Bound to what docHandle holds, so the handle has to be declared first. Members are destroyed
  // in reverse order, so the rows and the converter go before the document they point to.
  TAEHset& doc = *docHandle;
  TAEHtoHtml html;
  ExportedFileRows rows;
};

TEST_F(ExportedFilesTest, AnHtmlListHasTheFixedRowsTickedAndLivePagesAndCollectedMediaUnticked) {
  page("copertina", 1);
  TAEHoggetto* gone = page("cancellata", 1);
  page("seconda", 2);
  TAEHoggetto* listed = addObject(doc, TOggettiHel::immagine);
  listed->SetName("foto");
  listed->SetContent(QByteArray(12, 'x'));
  TAEHoggetto* notCollected = addObject(doc, TOggettiHel::immagine);
  notCollected->SetName("altra");
  TAEHoggetto* file = addObject(doc, TOggettiHel::genLink);
  file->SetName("manuale");
  // Names built from a prefix cached earlier would not begin with "ab", so the cache is emptied
  // after the change.
  aeh::SetExpPrefix(doc, "ab");
  html.FPrefixCache.clear();
  // A deleted page is skipped.
  gone->SetSubtype(3);
  // Media are listed only when their reference is here. "altra" is left out on purpose and must
  // not appear among the captions.
  rows.ExportedMedia = {listed->GetRef(), file->GetRef()};

  int reloads = 0;
  // The callback refers to a local variable while the rows outlive the test body, so no Reload may
  // run after the body returns.
  rows.OnReload = [&reloads] { ++reloads; };
  rows.Reload();
  EXPECT_EQ(reloads, 1);
  // Sorted by type ("CSS", "File", "Immagine", "JS", "Pagina"), then caption.
  EXPECT_EQ(captions(), (QStringList{"Stili del testo", "manuale", "foto", "Carrello della spesa / Scripts",
                                     "Ricerca", "copertina", "seconda"}));
  const ExportedFileRow& css = rows.Row(rowOf("Stili del testo"));
  EXPECT_EQ(css.File, QStringLiteral("ab_style.css"));
  EXPECT_EQ(css.Data, exported_row::StyleSheet);
  EXPECT_EQ(rows.Row(rowOf("Carrello della spesa / Scripts")).File, QStringLiteral("ab_js.js"));
  // This fixed row sorts among the pages, and ahead of "copertina" because capitals come before
  // small letters.
  EXPECT_EQ(rows.Row(rowOf("Ricerca")).File, QStringLiteral("search-oxel.htm"));
  EXPECT_EQ(rows.Row(rowOf("Ricerca")).Data, exported_row::SearchPage);
  for (const ExportedFileRow& row : rows.Rows()) {
    EXPECT_EQ(row.Checked, row.IsFixed()) << row.Caption.toStdString();
    EXPECT_TRUE(row.Size.isEmpty() || !row.IsFixed()) << "nothing exported yet: " << row.Caption.toStdString();
  }
  const ExportedFileRow& picture = rows.Row(rowOf("foto"));
  EXPECT_EQ(picture.Type, QStringLiteral("Immagine"));
  EXPECT_EQ(picture.File, QString::fromStdString(html.GetObjectFileName(listed, HtmlNameMode::Media)));
  // No file has been exported, so the 12 is the length of the object's content in the document.
  EXPECT_EQ(picture.Size, QStringLiteral("12"));
  EXPECT_EQ(rows.Row(rowOf("manuale")).Type, QStringLiteral("File"));
  EXPECT_EQ(rows.Row(rowOf("manuale")).Size, QString()) << "no data: no size";
  EXPECT_EQ(rows.Row(rowOf("seconda")).Version, QStringLiteral("2"));
}

TEST_F(ExportedFilesTest, SizesAndFramedFilesComeFromTheExportFolder) {
  TAEHoggetto* site = page("solo sito", 1);
  TAEHoggetto* framed = page("anche in frame", 1);
  const std::string siteName = html.GetObjectFileName(site, HtmlNameMode::Site);
  const std::string framedSite = html.GetObjectFileName(framed, HtmlNameMode::Site);
  const std::string framedFrame = html.GetObjectFileName(framed, HtmlNameMode::Secondary);
  // With equal names the 7 bytes written last would replace the 20, and the two columns could not
  // be told apart.
  ASSERT_NE(framedSite, framedFrame);
  exported(siteName, 10);
  exported(framedSite, 20);
  exported(framedFrame, 7);
  exported(html.GetExpPrefix() + "_style.css", 3);
  // Limits the pages for one Reload, which empties the set again; the next Reload would not be
  // limited by it.
  rows.ExportedPages = {site->GetRef(), framed->GetRef()};
  rows.Reload();
  EXPECT_TRUE(rows.ExportedPages.empty());
  EXPECT_EQ(rows.Count(), 3 + 2) << "the fixed rows and the pages asked for";

  const int s = rowOf("solo sito");
  EXPECT_EQ(rows.Row(s).Size, QStringLiteral("10"));
  EXPECT_EQ(rows.Row(s).FrameSize, QString());
  EXPECT_EQ(rows.Row(s).FrameFile, QString());
  QString file, frame;
  ASSERT_TRUE(rows.GetItemFiles(s, file, frame));
  EXPECT_EQ(file, html.ExportPath() + QString::fromStdString(siteName));
  // A row without a framed file still succeeds and gives an empty second path.
  EXPECT_EQ(frame, QString());

  const int f = rowOf("anche in frame");
  EXPECT_EQ(rows.Row(f).FrameSize, QStringLiteral("7"));
  EXPECT_EQ(rows.Row(f).FrameFile, QString::fromStdString(framedFrame));
  ASSERT_TRUE(rows.GetItemFiles(f, file, frame));
  EXPECT_EQ(frame, html.ExportPath() + QString::fromStdString(framedFrame));

  EXPECT_EQ(rows.Row(rowOf("Stili del testo")).Size, QStringLiteral("3"));
  // The search page was not written here: the path is given whether or not the file exists.
  ASSERT_TRUE(rows.GetItemFiles(rowOf("Ricerca"), file, frame));
  EXPECT_EQ(file, html.ExportPath() + QStringLiteral("search-oxel.htm"));
  EXPECT_FALSE(rows.GetItemFiles(rows.Count(), file, frame));
}

TEST_F(ExportedFilesTest, OtherListTypesListPagesOnlyWithoutFiles) {
  TAEHoggetto* p = page("pagina", 1);
  // The file is there, so an empty Size below comes from the list type and not from a missing
  // file.
  exported(html.GetObjectFileName(p, HtmlNameMode::Site), 10);
  for (TQoListType type : {ltOneFile, ltManyFiles}) {
    rows.ListType = type;
    rows.Reload();
    for (const ExportedFileRow& row : rows.Rows()) {
      EXPECT_EQ(row.Type, QStringLiteral("Pagina"));
      EXPECT_TRUE(row.Size.isEmpty() && row.File.isEmpty() && row.FrameFile.isEmpty());
      EXPECT_FALSE(row.Checked);
    }
    // The loop above would also pass on an empty list; this shows that the page was listed.
    EXPECT_NE(rowOf("pagina"), -1);
  }
}

TEST_F(ExportedFilesTest, VersionsCheckTheModifiedRowsAndRaiseOnlyPages) {
  page("vecchia", 0);
  page("nuova", 5);
  TAEHoggetto* picture = addObject(doc, TOggettiHel::immagine);
  picture->SetName("foto");
  picture->SetStamp(3);
  rows.ExportedMedia = {picture->GetRef()};
  rows.Reload();

  // The comparison is strict: version 0 is not newer than 0, so "vecchia" stays unticked.
  rows.CheckModifiedSince(0);
  for (const ExportedFileRow& row : rows.Rows())
    EXPECT_EQ(row.Checked, row.IsFixed() || row.Version.toInt() > 0) << row.Caption.toStdString();
  rows.CheckModifiedSince(4);
  EXPECT_TRUE(rows.Row(rowOf("nuova")).Checked);
  // The call before had ticked this row (3 > 0); now 3 is not above 4, so ticks are also taken
  // away.
  EXPECT_FALSE(rows.Row(rowOf("foto")).Checked);
  EXPECT_TRUE(rows.Row(rowOf("Ricerca")).Checked) << "an empty version counts as F00000";
  rows.CheckModifiedSince(0xF00000);
  EXPECT_FALSE(rows.Row(rowOf("Ricerca")).Checked);

  const int foto = rowOf("foto");
  // A minimum of 0 would let stamp 3 through, so the refusal is due to the row not being a page.
  EXPECT_FALSE(rows.IncrementVersion(foto, 0));
  EXPECT_EQ(picture->GetStamp(), 3);
  EXPECT_FALSE(rows.IncrementVersion(rowOf("Ricerca"), 0));
  EXPECT_FALSE(rows.IncrementVersion(rows.Count(), 0));
  const int nuova = rowOf("nuova");
  EXPECT_FALSE(rows.IncrementVersion(nuova, 6)) << "below the minimum";
  // The minimum is inclusive: stamp 5 is refused for 6 but accepted for 5, and becomes 6.
  EXPECT_TRUE(rows.IncrementVersion(nuova, 5));
  EXPECT_EQ(aeh::ObjectByRef(doc, rows.Row(nuova).Ref())->GetStamp(), 6);
  EXPECT_EQ(rows.Row(nuova).Version, QStringLiteral("5")) << "the column changes with RefreshVersions";
  // Unlike IncrementVersion, this also sets the stamp of a picture's row.
  rows.SetPageVersion(foto, 9);
  rows.RefreshVersions();
  EXPECT_EQ(rows.Row(nuova).Version, QStringLiteral("6"));
  EXPECT_EQ(rows.Row(foto).Version, QStringLiteral("9"));
  EXPECT_EQ(rows.Row(rowOf("Ricerca")).Version, QString());
}

TEST_F(ExportedFilesTest, SortingByEachKeyAndRenaming) {
  page("zeta", 7);
  page("beta", 2);
  page("Alfa", 2);
  page("gamma", 1);
  rows.ListType = ltOneFile;
  rows.Reload();
  EXPECT_EQ(captions(), (QStringList{"Alfa", "beta", "gamma", "zeta"})) << "type, then caption (case counts)";
  rows.SetFileSortType(TExportFileSortType::fsName);
  EXPECT_EQ(captions(), (QStringList{"Alfa", "beta", "gamma", "zeta"}));
  rows.SetFileSortType(TExportFileSortType::fsVersion);
  // The versions are 1, 2, 2 and 7; the tie between "Alfa" and "beta" is settled by caption. The
  // new order applies without a Reload.
  EXPECT_EQ(captions(), (QStringList{"gamma", "Alfa", "beta", "zeta"}));

  TExportFileSortType sort = TExportFileSortType::fsName;
  EXPECT_TRUE(ExportedFileColumnSort(1, sort));
  EXPECT_EQ(sort, TExportFileSortType::fsSize);
  EXPECT_TRUE(ExportedFileColumnSort(6, sort));
  EXPECT_EQ(sort, TExportFileSortType::fsVersion);
  EXPECT_FALSE(ExportedFileColumnSort(3, sort));
  EXPECT_FALSE(ExportedFileColumnSort(4, sort)) << "only the first size column sorts";
  EXPECT_EQ(ExportedFileColumns().size(), 7u);

  // A new name is kept with the document: the publishing dialog's list, too,
  // leaves it to be saved. The same name again changes nothing.
  const int g = rowOf("gamma");
  // Building the document may have marked it modified, so the flag is cleared to show what the
  // renames alone do.
  aeh::SetModified(doc, false);
  EXPECT_TRUE(rows.RenameRow(g, QStringLiteral("gamma")));
  EXPECT_FALSE(aeh::Modified(doc));
  EXPECT_TRUE(rows.RenameRow(g, QStringLiteral("delta")));
  EXPECT_EQ(aeh::ObjectByRef(doc, rows.Row(g).Ref())->GetName(), "delta");
  EXPECT_EQ(rows.Row(g).Caption, QStringLiteral("delta"));
  EXPECT_TRUE(aeh::Modified(doc));
}

// A file's name is its file name: erased in place it stays, with its type
// and the name of its copy on the site. Another name is taken.
TEST_F(ExportedFilesTest, AFileRowEmptiedOfItsNameKeepsIt) {
  TAEHoggetto* file = addObject(doc, TOggettiHel::genLink);
  file->SetName("listino.pdf");
  file->SetContent(QByteArray(8, 'x'));
  rows.ExportedMedia = {file->GetRef()};
  rows.Reload();
  const int row = rowOf("listino.pdf");
  // Stops here if the row is missing, as -1 must not be used as an index below.
  ASSERT_GE(row, 0);
  aeh::SetModified(doc, false);
  for (const char* erased : {"", "   "}) {
    // A refused name returns false, whereas repeating the current name counts as success.
    EXPECT_FALSE(rows.RenameRow(row, QString::fromLatin1(erased)));
    EXPECT_EQ(file->GetName(), "listino.pdf");
    EXPECT_EQ(rows.Row(row).Caption, QStringLiteral("listino.pdf"));
  }
  EXPECT_FALSE(aeh::Modified(doc));
  EXPECT_TRUE(QString::fromStdString(html.GetObjectFileName(file, HtmlNameMode::Media)).endsWith(".pdf"));
  EXPECT_TRUE(rows.RenameRow(row, QStringLiteral("prezzi.pdf")));
  EXPECT_EQ(file->GetName(), "prezzi.pdf");
}

TEST_F(ExportedFilesTest, FixedRowsKeepTheirCaptionAndNoConverterListsNothing) {
  rows.Reload();
  const int css = rowOf("Stili del testo");
  EXPECT_FALSE(rows.RenameRow(css, QStringLiteral("altro")));
  EXPECT_EQ(rows.Row(css).Caption, QStringLiteral("Stili del testo"));

  // The list was filled just before, so a count of 0 shows that Reload drops the old rows when it
  // has no converter.
  rows.SetLinkedAEHtoHtml(nullptr);
  rows.Reload();
  EXPECT_EQ(rows.Count(), 0);
}

} // namespace

// A site exported with a page in a layout of frames: the export writes the
// file each page shows inside a frame (the page's own, the menu's), and the
// list gives each page that file and its size, and its path.
TEST_F(ExportedFilesTest, AnExportedFrameSetsPagesListTheirFilesForTheFrames) {
  sitedocs::buildFrames(doc);
  html.FPrefixCache.clear();
  TAEHtortf rtf;
  TAEHtoTxt text;
  // The export takes all three converters, so these two are linked to the same document even
  // though only HTML is asked for.
  rtf.LinkedAEHset = &doc;
  text.LinkedAEHset = &doc;
  ExportRequest request;
  request.Format = ExportFormat::Html;
  request.Folder = folder.filePath(QStringLiteral("sito"));
  for (int i = 0; i < aeh::KindCount(doc, PageKind); ++i)
    request.Pages.push_back(aeh::ObjectAt(doc, PageKind, i)->GetRef());
  const ExportOutcome outcome = RunExport(doc, HypertextConverters{&html, &rtf, &text}, request, {});
  ASSERT_TRUE(outcome.Ok) << outcome.Report.join(QLatin1Char('\n')).toStdString();
  rows.Reload();
  for (const char* caption : {"Principale", "Indice"}) {
    SCOPED_TRACE(caption);
    const int row = rowOf(caption);
    ASSERT_GE(row, 0);
    // Inside the loop this name hides the fixture's page() helper.
    TAEHoggetto* page = aeh::ObjectByRef(doc, rows.Row(row).Ref());
    const QString framed = QString::fromStdString(html.GetObjectFileName(page, HtmlNameMode::Secondary));
    // The folder is read from the converter after the export, the same source the list uses for
    // its paths.
    const QFileInfo written(html.ExportPath() + framed);
    ASSERT_TRUE(written.isFile());
    EXPECT_EQ(rows.Row(row).FrameFile, framed);
    // The size of a generated page is not known beforehand, so the expected value is read from the
    // disk.
    EXPECT_EQ(rows.Row(row).FrameSize, QString::number(written.size()));
    QString file, frame;
    ASSERT_TRUE(rows.GetItemFiles(row, file, frame));
    // Comparing QFileInfo objects matches the files themselves, not the spelling of their paths.
    EXPECT_EQ(QFileInfo(frame), written);
    EXPECT_TRUE(QFileInfo(file).isFile());
  }
}
