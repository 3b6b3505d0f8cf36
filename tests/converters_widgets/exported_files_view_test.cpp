// The exported-files list on screen: the rows with their check boxes, a
// header click that sorts, the view styles, and a caption edit that renames
// the row's page.

#include "converter_fixtures.h"
#include "converters/html_export.h"
#include "converters/widgets/exported_files_view.h"
#include "document/document_access.h"
#include "document/document_object.h"

#include <QHeaderView>
#include <QListView>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using namespace convfx;

// Drives the list widget through the model of its report view, over a real document and HTML
// export. The list points to the export and the export to the document, so they are declared in
// the opposite order and destroyed list first.
class ExportedFilesViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    aeh::New(doc);
    html.LinkedAEHset = &doc;
    html.SetExportPath(folder.path());
    // The pages are added against alphabetical order, so that sorting by name has a visible
    // effect.
    for (const char* name : {"beta", "Alfa"}) addPage(doc, "<Z S0 >testo")->SetName(name);
    list.SetLinkedAEHtoHtml(&html);
    list.resize(600, 300);
    // Reload comes last, once the pages and the export are in place for the rows to be built from.
    list.Reload();
  }

  QAbstractItemModel* model() { return list.ReportView()->model(); }
  QString shown(int row, int column = 0) { return model()->index(row, column).data().toString(); }
  // Finds a row by its caption, since positions change with sorting; gives -1 when no row shows
  // it.
  int rowShowing(const char* caption) {
    for (int r = 0; r < model()->rowCount(); ++r)
      if (shown(r) == QString::fromUtf8(caption)) return r;
    return -1;
  }

  QTemporaryDir folder;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHtoHtml html;
  TAEHListHtmlToTx list;
};

TEST_F(ExportedFilesViewTest, TheReportShowsTheRowsWithTheirCheckBoxes) {
  // The two pages added in SetUp account for two of the rows; the text styles file is among the
  // others.
  ASSERT_EQ(model()->rowCount(), 5);
  ASSERT_EQ(model()->columnCount(), 7);
  EXPECT_EQ(model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("File per frame"));
  const int css = rowShowing("Stili del testo");
  const int beta = rowShowing("beta");
  EXPECT_EQ(model()->index(css, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(model()->index(beta, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_EQ(shown(beta, 2), QStringLiteral("Pagina"));

  // A tick given on screen is the row's.
  ASSERT_TRUE(model()->setData(model()->index(beta, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(list.Checked(beta));
  // The other direction: a change made through the list must show in the model.
  list.CheckAll(false);
  EXPECT_EQ(model()->index(css, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

TEST_F(ExportedFilesViewTest, AHeaderClickSortsByItsColumn) {
  // Emits the header's signal directly, which tests its connection to the list without a mouse
  // position.
  list.ReportView()->header()->sectionClicked(0);
  EXPECT_EQ(list.FileSortType(), TExportFileSortType::fsName);
  EXPECT_EQ(shown(0), QStringLiteral("Alfa"));
  EXPECT_EQ(shown(1), QStringLiteral("beta"));
  list.ColumnClicked(3);
  EXPECT_EQ(list.FileSortType(), TExportFileSortType::fsName) << "the file column does not sort";
  list.ColumnClicked(2);
  EXPECT_EQ(list.FileSortType(), TExportFileSortType::fsType);
  // Sorting by type puts the styles file ahead of both pages.
  EXPECT_EQ(shown(0), QStringLiteral("Stili del testo"));
}

TEST_F(ExportedFilesViewTest, ViewStylesAndCaptionEdits) {
  for (TViewStyle style : {vsIcon, vsSmallIcon, vsList}) {
    list.SetViewStyle(style);
    EXPECT_EQ(list.CurrentView(), list.IconView());
  }
  // The loop ended on vsList, so the shared icon view must now be in list mode.
  EXPECT_EQ(list.IconView()->viewMode(), QListView::ListMode);
  list.SetViewStyle(vsIcon);
  EXPECT_EQ(list.IconView()->viewMode(), QListView::IconMode);
  list.SetViewStyle(vsReport);
  EXPECT_EQ(list.CurrentView(), list.ReportView());

  int renamed = 0;
  list.OnRenamed = [&renamed](QObject*) { ++renamed; };
  const int beta = rowShowing("beta");
  EXPECT_TRUE(model()->flags(model()->index(beta, 0)) & Qt::ItemIsEditable);
  ASSERT_TRUE(model()->setData(model()->index(beta, 0), QStringLiteral("gamma"), Qt::EditRole));
  // The edit must reach the page object in the document, not just the text of the row.
  EXPECT_EQ(aeh::ObjectByRef(doc, list.Rows().Row(beta).Ref())->GetName(), "gamma");
  EXPECT_EQ(shown(beta), QStringLiteral("gamma"));
  EXPECT_EQ(renamed, 1);
  const int css = rowShowing("Stili del testo");
  // The styles row stands for no page that could be renamed, so its caption is fixed.
  EXPECT_FALSE(model()->flags(model()->index(css, 0)) & Qt::ItemIsEditable);
}

} // namespace
