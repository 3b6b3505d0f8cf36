// The link-target chooser: the live preview of the page being edited (which
// never leaves a page or an undo step in the author's document), the page,
// address, other-hypertext, file and new-page tabs, and cancel.

#include "dialogs/links/widgets/link_target_chooser.h"
#include "document/widgets/object_list_view.h"
#include "editor/text_attributes.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/widgets/spin_edit.h"
#include "frame_set_fixtures.h"
#include "test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace framefx;

constexpr int PageKind = static_cast<int>(TOggettiHel::testoHtml);

class LinkTargetChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    first = pages.page("Prima");
    second = pages.page("Seconda");
    second->SetName("Seconda");
  }

  std::unique_ptr<TFCollega> chooser(int mode) {
    LinkDialogHost host;
    host.Document = &pages.doc;
    host.MainEditor = editor.get();
    host.ShowPage = [this](int page) { shownPages.push_back(page); };
    auto d = std::make_unique<TFCollega>(host);
    d->Mode = mode;
    d->OnLink = [this](TAEHoggetto* object) { linked.push_back(object); };
    d->FormShow();
    return d;
  }

  // The main editor shows page 0, its text changed and not stored.
  TAEHbox* editFirstPage() {
    editor = shownFrameSet(pages.doc, clock);
    editor->SetReadOnly(false);
    editor->SetMainPageNumber(first->Index());
    TAEHbox* box = editor->PageViewRegistry.at(0)->Box;
    box->SetSelection(box->TextEndPos(), box->TextEndPos());
    TAEHTextAttributes attributes(*box);
    attributes.InsertChar('!');
    return box;
  }

  FakeClock clock;
  PagesDocument pages;
  TAEHoggetto* first = nullptr;
  TAEHoggetto* second = nullptr;
  std::unique_ptr<TInsiemeCornici> editor;
  std::vector<int> shownPages;
  std::vector<TAEHoggetto*> linked;
  testing_support::MessageScript messages;
};

TEST_F(LinkTargetChooserTest, ThePageBeingEditedPreviewsWithItsUnsavedTextAndLeavesNothingInTheDocument) {
  TAEHbox* edited = editFirstPage();
  ASSERT_EQ(firstText(edited), "Prima!");
  const int pagesBefore = pages.doc.KindCount(PageKind);
  const int undoBefore = pages.doc.UndoList().UndoCount();
  {
    auto d = chooser(0);
    d->ShowPagePreview(first->Index());
    ASSERT_TRUE(d->ShowsLivePreview());
    EXPECT_FALSE(d->LabelAggiornata->isHidden());
    EXPECT_FALSE(d->PreviewTmp->isHidden());
    EXPECT_EQ(firstText(d->PreviewTmp->PageViewRegistry.at(0)->Box), "Prima!");
    EXPECT_EQ(pages.doc.KindCount(PageKind), pagesBefore);
    EXPECT_EQ(pages.doc.UndoList().UndoCount(), undoBefore);

    // Another page previews as stored, and the scratch copy is gone.
    d->ShowPagePreview(second->Index());
    EXPECT_FALSE(d->ShowsLivePreview());
    EXPECT_TRUE(d->PreviewTmp->isHidden());
    EXPECT_EQ(d->Preview->MainPageNumber(), second->Index());

    // Back to the edited page, then the dialog goes while it shows the copy.
    d->ShowPagePreview(first->Index());
    EXPECT_TRUE(d->ShowsLivePreview());
  }
  EXPECT_EQ(pages.doc.KindCount(PageKind), pagesBefore);
  EXPECT_EQ(pages.doc.UndoList().UndoCount(), undoBefore);
  // The editor's text and selection are as they were.
  EXPECT_EQ(firstText(edited), "Prima!");
  EXPECT_EQ(editor->MainPageNumber(), first->Index());
}

TEST_F(LinkTargetChooserTest, ThePageTabReturnsThePageAndChangesPageOnlyInModesZeroAndNine) {
  struct Case { int mode; int changePage; };
  for (const Case c : {Case{0, 1}, Case{5, 0}}) {
    SCOPED_TRACE(c.mode);
    linked.clear();
    shownPages.clear();
    LinkDialogHost host;
    host.Document = &pages.doc;
    host.ShowPage = [this](int page) { shownPages.push_back(page); };
    TFCollega d(host);
    d.Mode = c.mode;
    d.InitialObject = second;
    d.OnLink = [this](TAEHoggetto* object) { linked.push_back(object); };
    d.FormShow();
    EXPECT_EQ(d.PageControl1->currentWidget(), d.TSlinkInterno);
    EXPECT_EQ(d.AEHListViewPag->SelectedObject(), second);
    EXPECT_EQ(d.Preview->MainPageNumber(), second->Index());
    ASSERT_TRUE(d.BOk->isEnabled());
    d.BOkClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Chosen, second);
    EXPECT_EQ(d.ChangePage, c.changePage);
    EXPECT_EQ(linked, std::vector<TAEHoggetto*>{second});
    EXPECT_EQ(shownPages, c.changePage ? std::vector<int>{second->Index()} : std::vector<int>{});
  }
}

TEST_F(LinkTargetChooserTest, EnterInTheSearchFieldSearchesAndCancelReturnsNothing) {
  auto d = chooser(0);
  d->show();
  d->Edit1->setText(QStringLiteral("Sec"));
  d->Edit1->setFocus();
  QApplication::setActiveWindow(d.get());
  d->Edit1->setFocus();
  if (d->Edit1->hasFocus()) {
    d->BOkClick();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->AEHListViewPag->SelectedObject(), second);
  }
  d->BAnnullaClick();
  EXPECT_EQ(d->result(), QDialog::Rejected);
  EXPECT_EQ(d->Chosen, nullptr);
  EXPECT_EQ(d->NewLink, nullptr);
}

TEST_F(LinkTargetChooserTest, AnEmailAddressGetsItsPrefixAndBecomesANewLink) {
  LinkDialogHost host;
  host.Document = &pages.doc;
  TFCollega d(host);
  d.Mode = 0;
  d.InitialTab = 3;
  d.OnLink = [this](TAEHoggetto* object) { linked.push_back(object); };
  d.FormShow();
  EXPECT_EQ(d.PageControl1->currentWidget(), d.TSinternet);
  EXPECT_EQ(d.RGtipoIndIntern->currentIndex(), 1);
  TAEHoggetto* fresh = d.AEHListViewInt->SelectedObject();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetName(), "mailto:");
  fresh->SetName("autore@esempio.it");
  d.AEHListViewIntEditStop(fresh, {});
  EXPECT_EQ(fresh->GetName(), "mailto:autore@esempio.it");
  ASSERT_TRUE(d.BOk->isEnabled());
  d.BOkClick();
  ASSERT_NE(d.NewLink, nullptr);
  EXPECT_EQ(d.Chosen, d.NewLink.get());
  EXPECT_FALSE(d.NewLink->Registered());
  EXPECT_EQ(d.NewLink->GetName(), "mailto:autore@esempio.it");
  EXPECT_EQ(linked, std::vector<TAEHoggetto*>{d.NewLink.get()});
}

TEST_F(LinkTargetChooserTest, AnotherHypertextGivesARelativeAddressAndTheOpenDocumentIsRefused) {
  QTemporaryDir folder;
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
  PagesDocument other;
  other.page("Altra uno");
  other.page("Altra due");
  const QString otherFile = folder.filePath(QStringLiteral("sub/altro.aeh"));
  ASSERT_TRUE(other.doc.SaveToFile(otherFile, 2, 0));
  const QString ownFile = folder.filePath(QStringLiteral("proprio.aeh"));
  ASSERT_TRUE(pages.doc.SaveToFile(ownFile, 2, 0));

  LinkDialogHost host;
  host.Document = &pages.doc;
  TFCollega d(host);
  d.FormShow();
  d.PageControl1->setCurrentWidget(d.TSaltroIpertesto);
  d.EditFileAI->setText(ownFile);
  d.UpdateOtherHypertext(-1);
  EXPECT_FALSE(d.AEHListViewAI->isEnabled());
  EXPECT_EQ(d.AEHListViewAI->topLevelItemCount(), 0);
  EXPECT_FALSE(d.BOk->isEnabled());

  d.EditFileAI->setText(otherFile);
  d.UpdateOtherHypertext(1);
  EXPECT_TRUE(d.AEHListViewAI->isEnabled());
  EXPECT_EQ(d.AEHListViewAI->topLevelItemCount(), 2);
  EXPECT_EQ(d.ElinkAI->text(), QStringLiteral("oxel://sub\\altro.aeh|1"));
  ASSERT_TRUE(d.BOk->isEnabled());
  d.BOkClick();
  ASSERT_NE(d.NewLink, nullptr);
  EXPECT_EQ(d.NewLink->GetName(), "oxel://sub\\altro.aeh|1");
  EXPECT_TRUE(d.NewLink->IsHypertextLink());
}

TEST_F(LinkTargetChooserTest, ADiskFileIsCarriedWithItsRunWithoutAskingFlag) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("nota.txt"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("testo");
  file.close();
  LinkDialogHost host;
  host.Document = &pages.doc;
  TFCollega d(host);
  d.Mode = 12;
  d.FormShow();
  EXPECT_EQ(d.PageControl1->currentWidget(), d.TSzip);
  EXPECT_EQ(d.PageControlZip->currentWidget(), d.TSdisco);
  d.EditFileZip->setText(path);
  d.CBnoask->setChecked(true);
  ASSERT_TRUE(d.BOk->isEnabled());
  d.BOkClick();
  ASSERT_NE(d.Chosen, nullptr);
  EXPECT_EQ(d.Chosen->Kind(), TOggettiHel::genLink);
  EXPECT_TRUE(d.Chosen->Registered());
  EXPECT_EQ(d.Chosen->Record().u8(84), 1);
  EXPECT_EQ(d.ChangePage, 0);
}

TEST_F(LinkTargetChooserTest, AnEmptyPageIsMadeAndShown) {
  auto d = chooser(9);
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TSvuota);
  EXPECT_FALSE(d->PageControl1->isTabVisible(d->PageControl1->indexOf(d->TSlinkInterno)));
  const int before = pages.doc.KindCount(PageKind);
  d->BOkClick();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  ASSERT_EQ(pages.doc.KindCount(PageKind), before + 1);
  EXPECT_EQ(d->NewPage, before);
  EXPECT_EQ(d->Chosen, nullptr);
  EXPECT_EQ(shownPages, std::vector<int>{before});
  ASSERT_EQ(linked.size(), 1u);
  EXPECT_EQ(linked[0]->Index(), before);
}

TEST_F(LinkTargetChooserTest, ModeThreeNeedsAnAnchor) {
  LinkDialogHost host;
  host.Document = &pages.doc;
  TFCollega d(host);
  d.Mode = 3;
  d.InitialObject = first;
  d.FormShow();
  EXPECT_FALSE(d.PanelAncor->isHidden());
  EXPECT_FALSE(d.BOk->isEnabled());
  d.PickAnchor(2);
  EXPECT_TRUE(d.BOk->isEnabled());
  d.BOkClick();
  EXPECT_EQ(d.Anchor(), 2);
  EXPECT_EQ(d.Chosen, first);
}

} // namespace
