// The page chooser "Scegli pagine": searching the page list by title (Enter
// in the search box searches and never closes), adding pages to the chosen
// list once each, removing them, OK on an empty choice, pages touched while
// navigating the preview; and the export dialog's "Scegli..." that ticks the
// rows of the chosen pages.

#include "converters/html_export.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "converters/widgets/exported_files_view.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/widgets/object_list_view.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/shared_timer.h"
#include "mainwindow/widgets/export_dialog.h"
#include "dialogs/links/widgets/page_chooser_dialog.h"
#include "page_fixtures.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace pagefixtures;

// Each test gets a fresh document with four named pages and its own temporary configuration and
// cache directories. Tests drive the real dialog through its handlers, key events and public
// widgets, then read the results back as page titles through chosen() and selectedTitle(). Two
// titles share the word "Prezzi", so one search text has exactly two matches among the named
// pages.
class PageChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old values are saved before they are overwritten, because the environment belongs to the
    // whole process and TearDown has to put them back for later tests.
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    previousCache_ = qgetenv("XDG_CACHE_HOME");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache_.path()));
    aeh::New(doc);
    for (const char* name : {"Indice", "Prezzi estate", "Contatti", "Prezzi inverno"}) {
      TAEHoggetto* page = addPage(doc, std::string("<Z S0 >") + name);
      page->SetName(name);
      // The index the document gave is kept instead of assuming that numbering starts at 0; the
      // position in pages follows the name list, so pages[2] is "Contatti".
      pages.push_back(page->Index());
    }
  }
  void TearDown() override {
    qputenv("QUILLORY_CONFIG_DIR", previousConfig_);
    qputenv("XDG_CACHE_HOME", previousCache_);
  }

  // The window is shown and made active because what OK and Enter do depends on which widget has
  // the focus.
  std::unique_ptr<TFscegliPag> shownChooser() {
    auto d = std::make_unique<TFscegliPag>(PageChoiceHost{&doc, nullptr});
    d->show();
    QApplication::setActiveWindow(d.get());
    return d;
  }

  // Titles come back in the order of the chosen list, so comparisons check order as well as
  // content.
  QStringList chosen(const TFscegliPag& d) const {
    QStringList names;
    for (ObjectRef ref : d.ChosenPages()) names << QString::fromStdString(aeh::ObjectByRef(doc, ref)->GetName());
    return names;
  }

  static QString selectedTitle(const TFscegliPag& d) {
    const QTreeWidgetItem* item = d.AEHListViewPag->SelectedItem();
    return item ? item->text(0) : QString();
  }

  // A search goes on from the selected row, so the selection is cleared first; otherwise a page
  // above it could be missed. The ASSERT leaves only this helper on failure, and the calling test
  // runs on.
  void selectPage(TFscegliPag& d, const char* name) {
    d.Edit1->setText(QString::fromLatin1(name));
    d.AEHListViewPag->clearSelection();
    d.BCercaClick();
    ASSERT_EQ(selectedTitle(d), QString::fromLatin1(name));
  }

  testing_support::MessageScript script;
  // Declared before doc, which is a reference into what this handle holds and must be bound after
  // it.
  const aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  std::vector<int> pages;

 private:
  QTemporaryDir config_, cache_;
  QByteArray previousConfig_, previousCache_;
};

TEST_F(PageChooserTest, EnterInTheSearchBoxSearchesOnAndNeverCloses) {
  auto d = shownChooser();
  d->Edit1->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(d->Edit1->hasFocus());
  d->Edit1->setText(QStringLiteral("PREZZI"));
  QTest::keyClick(d->Edit1, Qt::Key_Return);
  EXPECT_TRUE(d->isVisible());
  // QDialog::Rejected is also 0, so this only rules out acceptance; the visibility check above
  // rules out a cancel.
  EXPECT_EQ(d->result(), 0);
  const QString first = selectedTitle(*d);
  EXPECT_TRUE(first.startsWith(QStringLiteral("Prezzi"))) << first.toStdString();
  EXPECT_EQ(d->Preview->MainPageNumber(), d->AEHListViewPag->SelectedObject()->Index()) << "the preview follows";
  // The next search finds the other one; OK while the box has the focus
  // searches too.
  d->BOkClick();
  EXPECT_TRUE(d->isVisible());
  const QString second = selectedTitle(*d);
  EXPECT_TRUE(second.startsWith(QStringLiteral("Prezzi")));
  EXPECT_NE(first, second);
  EXPECT_TRUE(d->PagScelte->Pages().empty());
  // F3 without shift searches from anywhere: after the last one, nothing.
  d->AEHListViewPag->setFocus();
  QTest::keyClick(d->AEHListViewPag, Qt::Key_F3);
  EXPECT_EQ(selectedTitle(*d), QString());
}

TEST_F(PageChooserTest, PagesAreChosenOnceAndRemovedBySelection) {
  auto d = shownChooser();
  selectPage(*d, "Contatti");
  // Added twice on purpose: the list compared below holds "Contatti" once.
  d->BAggiungiPaginaClick();
  d->BAggiungiPaginaClick();
  selectPage(*d, "Indice");
  // Emitting the signal stands in for a real double click, which must add the page just as the
  // button does.
  emit d->AEHListViewPag->itemDoubleClicked(d->AEHListViewPag->SelectedItem(), 0);
  selectPage(*d, "Prezzi estate");
  d->BAggiungiPaginaClick();
  EXPECT_EQ(chosen(*d), (QStringList{"Contatti", "Indice", "Prezzi estate"}));
  EXPECT_EQ(d->PagScelte->topLevelItem(0)->text(0), QStringLiteral("Contatti"));

  // Rows 0 and 2 are selected together, so one Delete has to remove "Contatti" and "Prezzi estate"
  // and leave "Indice".
  d->PagScelte->topLevelItem(0)->setSelected(true);
  d->PagScelte->topLevelItem(2)->setSelected(true);
  d->PagScelte->setFocus();
  QTest::keyClick(d->PagScelte, Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(chosen(*d).size(), 3) << "Delete with shift removes nothing";
  QTest::keyClick(d->PagScelte, Qt::Key_Delete);
  EXPECT_EQ(chosen(*d), (QStringList{"Indice"}));
}

TEST_F(PageChooserTest, OkOnAnEmptyChoiceTakesTheSelectedPageOrDoesNothing) {
  auto d = shownChooser();
  d->AEHListViewPag->clearSelection();
  // The focus is moved off the search box, where OK would search instead of trying to close.
  d->BAnnulla->setFocus();
  d->BOkClick();
  EXPECT_TRUE(d->isVisible()) << "nothing chosen, nothing selected";
  EXPECT_FALSE(d->OkFlag);

  selectPage(*d, "Contatti");
  d->BAnnulla->setFocus();
  d->BOkClick();
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_TRUE(d->OkFlag);
  EXPECT_EQ(chosen(*d), (QStringList{"Contatti"}));
}

TEST_F(PageChooserTest, PagesReachedByLinksAreSelectedAndChosenWhenMarked) {
  auto d = shownChooser();
  TAEHoggetto* contatti = aeh::ObjectAt(doc, 0, pages[2]);
  d->PreviewDoLink(contatti);
  EXPECT_EQ(selectedTitle(*d), QStringLiteral("Contatti"));
  // Following a link with the box unticked only selects the page. The final order shows it too:
  // "Contatti" comes after "Indice" although it was visited first.
  EXPECT_TRUE(d->PagScelte->Pages().empty());
  d->CBsegna->setChecked(true);
  d->PreviewDoLink(aeh::ObjectAt(doc, 0, pages[0]));
  d->PreviewDoLink(contatti);
  EXPECT_EQ(chosen(*d), (QStringList{"Indice", "Contatti"}));
}

TEST_F(PageChooserTest, TheExportDialogTicksTheRowsOfTheChosenPages) {
  TAEHtoHtml html;
  TAEHtortf rtf;
  TAEHtoTxt text;
  for (TAEHconv* c : std::initializer_list<TAEHconv*>{&html, &rtf, &text}) c->LinkedAEHset = &doc;
  ExportDialogHost host;
  host.Document = &doc;
  host.Converters = {&html, &rtf, &text};
  host.FileName = QStringLiteral("/documenti/x.aeh");
  TFexp d(std::move(host));
  // One RTF file per page starts with every row unticked.
  d.SelectFormatForFile(QStringLiteral("/documenti/x.rtf"));
  d.CBformato->setCurrentIndex(d.CBformato->findData(3));
  // Changing the index from code does not emit the combo box's activated signal, so the handler is
  // called directly.
  d.CBformatoClick();
  const ExportedFileRows& rows = d.AEHListHtmlToTx1->Rows();
  auto ticked = [&] {
    QStringList names;
    for (const ExportedFileRow& row : rows.Rows())
      if (row.Checked) names << row.Caption;
    // Sorted so that the comparison does not depend on the order of the rows.
    names.sort();
    return names;
  };
  ASSERT_TRUE(ticked().isEmpty());
  ASSERT_NE(d.findChild<QPushButton*>(QStringLiteral("Bscegli")), nullptr);
  EXPECT_EQ(d.Bscegli->text(), QStringLiteral("Scegli..."));

  int shown = 0;
  // Stands in for the user: the first call chooses two pages and confirms, the second cancels at
  // once.
  d.PageChooserHook = [&](TFscegliPag& chooser) {
    ++shown;
    chooser.show();
    if (shown == 2) {
      chooser.BAnnullaClick();
      return;
    }
    for (int page : {pages[3], pages[1]}) ASSERT_TRUE(chooser.PagScelte->AddPage(page, PageTitle(doc, page)));
    chooser.BOkClick();
  };
  d.BscegliClick();
  EXPECT_EQ(ticked(), (QStringList{"Prezzi estate", "Prezzi inverno"}));
  // A cancelled choice leaves the rows; a tick of the author's stays.
  d.AEHListHtmlToTx1->SetChecked(0, true);
  d.BscegliClick();
  EXPECT_EQ(shown, 2);
  // Two rows from the first choice plus row 0, ticked by hand; had the cancel cleared or reapplied
  // the choice, the count would not be 3.
  EXPECT_EQ(ticked().size(), 3);
}

} // namespace
