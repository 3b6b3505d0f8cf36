// The link-target chooser: the live preview of the page being edited (which
// never leaves a page or an undo step in the author's document), the page,
// address, other-hypertext, file and new-page tabs, the copy tabs (a page of
// this hypertext, of another one, of an HTML file) with the paste mode, and
// cancel.

#include "dialogs/links/widgets/link_target_chooser.h"
#include "document/document_access.h"
#include "document/undo_list.h"
#include "document/document_object.h"
#include "foundation/option_store.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/file_combo_box.h"
#include "foundation/widgets/file_list_view.h"
#include "document/widgets/object_list_view.h"
#include "editor/text_attributes.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/widgets/spin_edit.h"
#include "platform/code_page.h"
#include "frame_set_fixtures.h"
#include "test_support.h"
#include "window_layout.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QTabBar>
#include <QToolButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace framefx;

// Gives each test a document of two pages, settings of its own and lists that record what the
// chooser reports. The main editor stays null until a test asks for it.
class LinkTargetChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings of its own (remembered folders, the HTML warning), and the
    // shared timer on which the file lists watch their folders.
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
    // The timer is shared by the whole process, so TearDown switches it off again.
    Qo100Timer->SetEnabled(true);
    first = pages.page("Prima");
    second = pages.page("Seconda");
    // The searches for "Sec" in the page list find this page by its name.
    second->SetName("Seconda");
  }

  // The environment outlives the test, so the value saved in SetUp is put back for the tests that
  // follow.
  void TearDown() override {
    Qo100Timer->SetEnabled(false);
    qputenv("QUILLORY_CONFIG_DIR", previousConfig_);
  }

  // Mode and OnLink are set before FormShow, which arranges the tabs by the mode. A test that
  // wants the live preview calls editFirstPage first, because the editor pointer is read here.
  std::unique_ptr<TFCollega> chooser(ChooserMode mode) {
    LinkDialogHost host;
    host.Document = &pages.doc;
    host.MainEditor = editor.get();
    // Only notes the page asked for; the main editor does not move.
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
    // Both ends of the selection are put after the last character, so nothing is selected and the
    // typed character follows "Prima".
    box->SetSelection(box->TextEndPos(), box->TextEndPos());
    TAEHTextAttributes attributes(*box);
    // From here on the box reads "Prima!" while the page stored in the document still reads
    // "Prima".
    attributes.InsertChar('!');
    return box;
  }

  QTemporaryDir config_;
  QByteArray previousConfig_;
  FakeClock clock;
  PagesDocument pages;
  TAEHoggetto* first = nullptr;
  TAEHoggetto* second = nullptr;
  // Declared after the clock and the document it works on, so it is destroyed before them.
  std::unique_ptr<TInsiemeCornici> editor;
  // Pages the chooser asked its host to show, in order. An empty list means that it asked for
  // none.
  std::vector<int> shownPages;
  // Objects passed to OnLink, in order, so that a link reported twice would show up as two
  // entries.
  std::vector<TAEHoggetto*> linked;
  // Message boxes raised during a test are read back from here through boxes().
  testing_support::MessageScript messages;
};

// "Preview aggiornata da editor" takes no room from the page list: shown
// beside the preview's buttons it squeezed the list (and the splitter kept
// the narrower list), its last column out of sight.
TEST_F(LinkTargetChooserTest, TheLivePreviewNoteLeavesThePageListItsWidth) {
  editFirstPage();
  auto d = chooser(ChooserMode::Link);
  window_layout::showDefault(*d);
  d->ShowPagePreview(second->Index());
  window_layout::settle(*d);
  // The widths beside the stored preview of the second page are the measure. The live preview of
  // the first page must then leave the same ones.
  const int listWidth = d->AEHListViewPag->width();
  const int previewWidth = d->Preview->width();
  d->ShowPagePreview(first->Index());
  window_layout::settle(*d);
  // Without this check the width comparisons could pass with the note never shown.
  ASSERT_TRUE(d->ShowsLivePreview());
  EXPECT_TRUE(d->LabelAggiornata->isVisible());
  EXPECT_EQ(d->AEHListViewPag->width(), listWidth);
  EXPECT_EQ(d->PreviewTmp->width(), previewWidth);
  EXPECT_TRUE(window_layout::cutControls(*d, true).isEmpty()) << window_layout::cutControls(*d, true).join('|').toStdString();
}

TEST_F(LinkTargetChooserTest, ThePageBeingEditedPreviewsWithItsUnsavedTextAndLeavesNothingInTheDocument) {
  TAEHbox* edited = editFirstPage();
  ASSERT_EQ(firstText(edited), "Prima!");
  // Both counts are taken after the typing, so any difference later comes from the chooser alone.
  const int pagesBefore = aeh::KindCount(pages.doc, PageKind);
  const int undoBefore = aeh::UndoList(pages.doc).UndoCount();
  {
    auto d = chooser(ChooserMode::Link);
    d->ShowPagePreview(first->Index());
    ASSERT_TRUE(d->ShowsLivePreview());
    EXPECT_FALSE(d->LabelAggiornata->isHidden());
    EXPECT_FALSE(d->PreviewTmp->isHidden());
    // The "!" exists only in the editor's box, so finding it here shows that the preview was not
    // read from the stored page.
    EXPECT_EQ(firstText(d->PreviewTmp->PageViewRegistry.at(0)->Box), "Prima!");
    EXPECT_EQ(aeh::KindCount(pages.doc, PageKind), pagesBefore);
    EXPECT_EQ(aeh::UndoList(pages.doc).UndoCount(), undoBefore);

    // Another page previews as stored, and the scratch copy is gone.
    d->ShowPagePreview(second->Index());
    EXPECT_FALSE(d->ShowsLivePreview());
    EXPECT_TRUE(d->PreviewTmp->isHidden());
    // The ordinary preview takes over again, and it shows pages by their index in the document
    // itself.
    EXPECT_EQ(d->Preview->MainPageNumber(), second->Index());

    // Back to the edited page, then the dialog goes while it shows the copy.
    d->ShowPagePreview(first->Index());
    EXPECT_TRUE(d->ShowsLivePreview());
  }
  EXPECT_EQ(aeh::KindCount(pages.doc, PageKind), pagesBefore);
  EXPECT_EQ(aeh::UndoList(pages.doc).UndoCount(), undoBefore);
  // The editor's text and selection are as they were.
  EXPECT_EQ(firstText(edited), "Prima!");
  // Building the copy must not have turned the page in the editor either.
  EXPECT_EQ(editor->MainPageNumber(), first->Index());
}

// The copy of the page being edited reads its bytes in the hypertext's code
// page, as the editor does: a Greek hypertext's "\xE8" is theta, not e grave.
TEST_F(LinkTargetChooserTest, ThePageBeingEditedPreviewsInTheHypertextsCharacterSet) {
  // Set before the editor is made, so both its box and the preview's copy are built for the Greek
  // character set.
  aeh::SetFontCharSet(pages.doc, 161);
  TAEHbox* edited = editFirstPage();
  TAEHTextAttributes attributes(*edited);
  attributes.InsertChar('\xE8');
  auto d = chooser(ChooserMode::Link);
  d->ShowPagePreview(first->Index());
  ASSERT_TRUE(d->ShowsLivePreview());
  TAEHbox* shown = d->PreviewTmp->PageViewRegistry.at(0)->Box;
  // The second character stands before the "!", since inserting leaves the position where it was:
  // "Prima", then "!", then the new byte put in between.
  ASSERT_EQ(firstText(shown), "Prima\xE8!");
  // The first HeaderCount paragraphs are not editable, so this index is the first paragraph of the
  // page's own text.
  const TAEHparag& paragraph = *shown->Paragraphs[static_cast<std::size_t>(shown->HeaderCount)];
  EXPECT_EQ(paragraph.CodePage(), 1253);
  // Byte E8 read in code page 1253 gives U+03B8. In a Western code page the same byte would give
  // an accented e.
  EXPECT_EQ(platform::toUnicode(firstText(shown), paragraph.CodePage()), QStringLiteral("Prima\u03B8!"));
}

// A page renamed in the page list while the main editor shows it keeps the
// new name when the editor stores the page, with the text typed there.
TEST_F(LinkTargetChooserTest, ThePageShownRenamedInTheListKeepsItsNewNameAndItsText) {
  TAEHbox* edited = editFirstPage();
  ASSERT_EQ(firstText(edited), "Prima!");
  // As in edit mode: a page left is stored, its edits as a new object.
  editor->SetSaveOnExit(true);
  const int index = first->Index();
  // Looks the page up by index on each call: storing an edited page puts a new object in its
  // place, so the pointer in "first" cannot be relied on afterwards.
  auto name = [this, index] { return aeh::ObjectAt(pages.doc, PageKind, index)->GetName(); };
  auto d = chooser(ChooserMode::PropertyPage);
  d->show();
  d->AEHListViewPag->SelectRef(first->GetRef());
  QTreeWidgetItem* item = d->AEHListViewPag->SelectedItem();
  ASSERT_NE(item, nullptr);
  // Opens the caption for editing in place. The line edit this creates is a child of the list,
  // which is how the next step finds it.
  d->AEHListViewPag->editItem(item, TAEHListView::ColTitle);
  auto* line = d->AEHListViewPag->findChild<QLineEdit*>();
  ASSERT_NE(line, nullptr);
  line->setText(QStringLiteral("Nuovo titolo"));
  QTest::keyClick(line, Qt::Key_Return);
  // The edit ends through queued events, so these must run before the new name can be read.
  QCoreApplication::processEvents();
  EXPECT_EQ(name(), "Nuovo titolo");
  // Renaming must not make the editor leave the page, because leaving is what stores it.
  EXPECT_EQ(editor->MainPageNumber(), index);
  EXPECT_TRUE(aeh::Modified(pages.doc));
  d.reset();

  // The editor stores the page shown as it leaves it.
  editor->SetMainPageNumber(second->Index());
  EXPECT_EQ(name(), "Nuovo titolo");
  // Coming back loads the page as stored, so this shows that the typed "!" was saved along with
  // the new name.
  editor->SetMainPageNumber(index);
  EXPECT_EQ(firstText(editor->PageViewRegistry.at(0)->Box), "Prima!");
}

// "Cornici" shows the preview's page with its frames and is kept for the
// next chooser as "previewframes".
TEST_F(LinkTargetChooserTest, TheFramesBoxSwitchesThePreviewAndIsRemembered) {
  // Clears any stored choice, so the first chooser starts from its default.
  WriteOption(QStringLiteral("previewframes"), QString());
  bool shown = false;
  {
    auto d = chooser(ChooserMode::Link);
    // The default is read rather than assumed, and the checks below are written in terms of it.
    shown = d->Preview->ShowNested();
    EXPECT_EQ(d->CBframes->isChecked(), shown);
    d->CBframes->click();
    EXPECT_EQ(d->Preview->ShowNested(), !shown);
    // The option holds the new state, not the old one: if frames were shown before the click, "0"
    // is stored.
    EXPECT_EQ(ReadOption(QStringLiteral("previewframes")), shown ? QStringLiteral("0") : QStringLiteral("1"));
  }
  // The next chooser starts as the author left the last one.
  auto d = chooser(ChooserMode::Link);
  EXPECT_EQ(d->CBframes->isChecked(), !shown);
  EXPECT_EQ(d->Preview->ShowNested(), !shown);
}

// Only the page tab is tried here, with one mode that turns the page and one that does not. The
// new-page mode is covered where an empty page is made.
TEST_F(LinkTargetChooserTest, ThePageTabReturnsThePageAndChangesPageOnlyInModesZeroAndNine) {
  struct Case { ChooserMode mode; int changePage; };
  for (const Case c : {Case{ChooserMode::Link, 1}, Case{ChooserMode::PropertyPage, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    linked.clear();
    shownPages.clear();
    LinkDialogHost host;
    host.Document = &pages.doc;
    host.ShowPage = [this](int page) { shownPages.push_back(page); };
    // Built here and not through chooser(), because InitialObject has to be set before FormShow
    // reads it.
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
    // ShowPage follows ChangePage: a link asks for the second page's index, a property choice asks
    // for nothing.
    EXPECT_EQ(shownPages, c.changePage ? std::vector<int>{second->Index()} : std::vector<int>{});
  }
}

TEST_F(LinkTargetChooserTest, EnterInTheSearchFieldSearchesAndCancelReturnsNothing) {
  auto d = chooser(ChooserMode::Link);
  d->show();
  d->Edit1->setText(QStringLiteral("Sec"));
  d->Edit1->setFocus();
  QApplication::setActiveWindow(d.get());
  d->Edit1->setFocus();
  // Whether the field really gets the focus depends on the window system. Where it does not, the
  // search half is left out and only cancelling is tested.
  if (d->Edit1->hasFocus()) {
    // With the focus in the search field, OK counts as "search": the dialog stays open and the
    // page named "Sec..." becomes the selected one.
    d->BOkClick();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->AEHListViewPag->SelectedObject(), second);
  }
  d->BAnnullaClick();
  EXPECT_EQ(d->result(), QDialog::Rejected);
  // The search had selected a page, yet cancelling hands back neither that page nor a new link.
  EXPECT_EQ(d->Chosen, nullptr);
  EXPECT_EQ(d->NewLink, nullptr);
}

TEST_F(LinkTargetChooserTest, TheFocusStartsInTheSearchOfEachTabShown) {
  auto d = chooser(ChooserMode::Link);
  d->show();
  // Opened from the keyboard, typing goes into "Cerca pagina per titolo:".
  ASSERT_EQ(d->focusWidget(), d->Edit1);
  QTest::keyClicks(d->focusWidget(), QStringLiteral("Sec"));
  EXPECT_EQ(d->Edit1->text(), QStringLiteral("Sec"));

  // The chooser opens on TSlinkInterno, so the copy tab comes first and both steps are real tab
  // changes. Both tabs expect the same field because they share one page panel.
  const struct {
    QWidget* tab;
    QLineEdit* field;
  } cases[] = {
      {d->TSlinkInternoC, d->Edit1},
      {d->TSlinkInterno, d->Edit1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(d->PageControl1->tabText(d->PageControl1->indexOf(c.tab)).toStdString());
    // Takes the focus away from the field first. Otherwise the second step could pass just because
    // the field had kept it.
    d->PageControl1->setFocus();
    d->PageControl1->setCurrentWidget(c.tab);
    EXPECT_EQ(d->focusWidget(), c.field);
  }

  // Enter there seeks the text typed; with the field empty it takes the
  // page selected (an empty text would step to the next page).
  QTest::keyClick(d->Edit1, Qt::Key_Return);
  // "Sec" is still in the field, so the first Enter only selects the page. Chosen stays null until
  // the second Enter, given with the field empty.
  EXPECT_EQ(d->AEHListViewPag->SelectedObject(), second);
  EXPECT_EQ(d->Chosen, nullptr);
  d->Edit1->clear();
  QTest::keyClick(d->Edit1, Qt::Key_Return);
  EXPECT_EQ(d->Chosen, second);
  EXPECT_EQ(linked, std::vector<TAEHoggetto*>{second});
}

TEST_F(LinkTargetChooserTest, AnEmailAddressGetsItsPrefixAndBecomesANewLink) {
  LinkDialogHost host;
  host.Document = &pages.doc;
  TFCollega d(host);
  d.Mode = ChooserMode::Link;
  // This starting tab opens the address book on the e-mail kind and adds a "mailto:" entry at
  // once, which the next checks look for.
  d.InitialTab = 3;
  d.OnLink = [this](TAEHoggetto* object) { linked.push_back(object); };
  d.FormShow();
  EXPECT_EQ(d.PageControl1->currentWidget(), d.TSinternet);
  EXPECT_EQ(d.RGtipoIndIntern->currentIndex(), 1);
  TAEHoggetto* fresh = d.AEHListViewInt->SelectedObject();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetName(), "mailto:");
  fresh->SetName("autore@esempio.it");
  // Called directly, as if the author had just finished editing the caption. The name has no
  // prefix, so the one of the chosen kind is put in front.
  d.AEHListViewIntEditStop(fresh, {});
  EXPECT_EQ(fresh->GetName(), "mailto:autore@esempio.it");
  ASSERT_TRUE(d.BOk->isEnabled());
  d.BOkClick();
  ASSERT_NE(d.NewLink, nullptr);
  // Chosen points to the very object that NewLink holds. It is not registered in the document, so
  // it can be used only as long as NewLink keeps it.
  EXPECT_EQ(d.Chosen, d.NewLink.get());
  EXPECT_FALSE(d.NewLink->Registered());
  EXPECT_EQ(d.NewLink->GetName(), "mailto:autore@esempio.it");
  EXPECT_EQ(linked, std::vector<TAEHoggetto*>{d.NewLink.get()});
}

// Addresses added in the dialog and left as a bare prefix go with it: the
// "mailto:" a cancelled "Collegamento email..." added, an "Aggiungi" the
// author typed nothing after. An address typed out, or a bare one the book
// held before, stays.
TEST_F(LinkTargetChooserTest, AddressesLeftAsABarePrefixGoWithTheDialog) {
  // Lists the names of the live addresses, skipping empty places and deleted objects. Sorting
  // makes the result independent of the order in the document.
  auto addresses = [this] {
    std::vector<std::string> names;
    for (int i = 0; i < aeh::KindCount(pages.doc, static_cast<int>(TOggettiHel::internetLink)); ++i) {
      const TAEHoggetto* o = aeh::ObjectAt(pages.doc, static_cast<int>(TOggettiHel::internetLink), i);
      if (o && !o->IsDeleted()) names.push_back(o->GetName());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  // A bare address from before the dialogs. It must survive both rounds, which a clean-up of all
  // bare prefixes would not allow.
  ASSERT_NE(TAEHoggetto::RegisterInSet(aeh::NewLinkObject(pages.doc, "ftp://"), -1), nullptr);
  LinkDialogHost host;
  host.Document = &pages.doc;
  // The rounds share one document, so their order matters: what the cancelled dialog leaves is
  // still there when the confirmed one runs.
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "Ok" : "Annulla");
    TFCollega d(host);
    d.Mode = ChooserMode::Link;
    d.InitialTab = 3;
    d.FormShow();
    TAEHoggetto* typed = d.AEHListViewInt->SelectedObject();
    ASSERT_NE(typed, nullptr);
    d.AEHListViewIntEditStop(typed, QStringLiteral("autore@esempio.it"));
    d.RGtipoIndIntern->setCurrentIndex(0);
    d.BaggiungiInternetLinkClick();
    d.BaggiungiInternetLinkClick();
    if (ok) d.BOkClick();
    else d.BAnnullaClick();
    // A typed address stays even when the dialog is cancelled. The first round therefore leaves
    // two names, and the second adds the same e-mail address again, making three.
    std::vector<std::string> expected{"ftp://", "mailto:autore@esempio.it"};
    if (ok) expected.push_back("mailto:autore@esempio.it");
    EXPECT_EQ(addresses(), expected);
  }
}

// "Aggiungi" opens the new address's caption with the caret after the prefix
// of its kind: what the author types follows the prefix instead of
// replacing it.
TEST_F(LinkTargetChooserTest, AnAddedAddressKeepsItsPrefixWhileTheAuthorTypesTheRest) {
  struct Case {
    int type;
    const char* typed;
    std::string expected;
  };
  const Case cases[] = {
      {0, "www.esempio.it/pagina.html", "http://www.esempio.it/pagina.html"},
      {1, "autore@esempio.it", "mailto:autore@esempio.it"},
      {3, "programma.exe", "prog:programma.exe"},
  };
  LinkDialogHost host;
  host.Document = &pages.doc;
  TFCollega d(host);
  d.Mode = ChooserMode::Link;
  // Opens straight on the address tab without adding an address, so each row of the table adds its
  // own.
  d.InitialTab = 1;
  d.FormShow();
  ASSERT_EQ(d.PageControl1->currentWidget(), d.TSinternet);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    d.RGtipoIndIntern->setCurrentIndex(c.type);
    d.BaggiungiInternetLinkClick();
    QTreeWidgetItem* row = d.AEHListViewInt->SelectedItem();
    ASSERT_NE(row, nullptr);
    // The caption is edited in a line edit laid over the first column of the selected row. Finding
    // one there proves that "Aggiungi" opened it.
    auto* editor = qobject_cast<QLineEdit*>(d.AEHListViewInt->indexWidget(d.AEHListViewInt->indexFromItem(row, 0)));
    ASSERT_NE(editor, nullptr);
    // The keys go in wherever the caret stands. If the prefix were selected instead, the first key
    // would wipe it out.
    QTest::keyClicks(editor, QString::fromLatin1(c.typed));
    // Fetched before Enter, so the name is read from the object that was being edited, whatever is
    // selected afterwards.
    TAEHoggetto* link = d.AEHListViewInt->SelectedObject();
    ASSERT_NE(link, nullptr);
    // Enter ends the edit once the events are processed.
    const QPointer<QLineEdit> open = editor;
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, 5000));
    EXPECT_EQ(link->GetName(), c.expected);
  }
}

// The author who goes to an empty address book finds a new address there,
// open for typing; a book with addresses, or a dialog opened on that tab,
// is left as it is.
TEST_F(LinkTargetChooserTest, GoingToAnEmptyAddressBookAddsAnAddressToType) {
  LinkDialogHost host;
  host.Document = &pages.doc;
  {
    // First half: a dialog that opens on the address tab adds nothing, though the book is empty.
    TFCollega d(host);
    d.Mode = ChooserMode::Link;
    d.InitialTab = 1;
    d.FormShow();
    ASSERT_EQ(d.PageControl1->currentWidget(), d.TSinternet);
    EXPECT_EQ(d.AEHListViewInt->topLevelItemCount(), 0);
  }
  TFCollega d(host);
  d.Mode = ChooserMode::Link;
  d.FormShow();
  ASSERT_EQ(d.PageControl1->currentWidget(), d.TSlinkInterno);
  d.PageControl1->setCurrentWidget(d.TSinternet);
  ASSERT_EQ(d.AEHListViewInt->topLevelItemCount(), 1);
  TAEHoggetto* fresh = d.AEHListViewInt->SelectedObject();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetName(), "http://");
  QTreeWidgetItem* row = d.AEHListViewInt->SelectedItem();
  EXPECT_NE(qobject_cast<QLineEdit*>(d.AEHListViewInt->indexWidget(d.AEHListViewInt->indexFromItem(row, 0))), nullptr);
  EXPECT_TRUE(d.BOk->isEnabled());

  // On the way back the book holds the address added before, so no second one may appear.
  d.PageControl1->setCurrentWidget(d.TSlinkInterno);
  d.PageControl1->setCurrentWidget(d.TSinternet);
  EXPECT_EQ(d.AEHListViewInt->topLevelItemCount(), 1);
}

TEST_F(LinkTargetChooserTest, AnotherHypertextGivesARelativeAddressAndTheOpenDocumentIsRefused) {
  QTemporaryDir folder;
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
  PagesDocument other;
  other.page("Altra uno");
  other.page("Altra due");
  const QString otherFile = folder.filePath(QStringLiteral("sub/altro.aeh"));
  ASSERT_TRUE(aeh::SaveToFile(other.doc, otherFile, 2, 0));
  const QString ownFile = folder.filePath(QStringLiteral("proprio.aeh"));
  // Saving gives the open document a file name. Links are written relative to its folder, and the
  // refusal of its own file needs the name as well.
  ASSERT_TRUE(aeh::SaveToFile(pages.doc, ownFile, 2, 0));

  LinkDialogHost host;
  host.Document = &pages.doc;
  TFCollega d(host);
  d.FormShow();
  d.PageControl1->setCurrentWidget(d.TSaltroIpertesto);
  d.EditFileAI->setText(ownFile);
  // The file is the open document's own, so the list is emptied and switched off, and OK has
  // nothing to accept.
  d.UpdateOtherHypertext(-1);
  EXPECT_FALSE(d.AEHListViewAI->isEnabled());
  EXPECT_EQ(d.AEHListViewAI->topLevelItemCount(), 0);
  EXPECT_FALSE(d.BOk->isEnabled());

  d.EditFileAI->setText(otherFile);
  d.UpdateOtherHypertext(1);
  EXPECT_TRUE(d.AEHListViewAI->isEnabled());
  EXPECT_EQ(d.AEHListViewAI->topLevelItemCount(), 2);
  // The address is the path from the open document's folder, with a backslash, then a bar and the
  // page index: "sub\altro.aeh" and page 1.
  EXPECT_EQ(d.ElinkAI->text(), QStringLiteral("oxel://sub\\altro.aeh|1"));
  ASSERT_TRUE(d.BOk->isEnabled());
  // Clicked, OK takes the focus from the file field (where Enter searches).
  d.BOk->setFocus();
  d.BOkClick();
  ASSERT_NE(d.NewLink, nullptr);
  EXPECT_EQ(d.NewLink->GetName(), "oxel://sub\\altro.aeh|1");
  EXPECT_TRUE(d.NewLink->IsHypertextLink());
}

TEST_F(LinkTargetChooserTest, TrovaFileFillsTheTabsFieldAndSearchesIt) {
  QTemporaryDir folder;
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
  PagesDocument other;
  other.page("Altra uno");
  const QString otherFile = folder.filePath(QStringLiteral("sub/altro.aeh"));
  ASSERT_TRUE(aeh::SaveToFile(other.doc, otherFile, 2, 0));
  const QString page = folder.filePath(QStringLiteral("sub/pagina.htm"));
  {
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body><p>Trovata</p></body></html>");
  }

  LinkDialogHost host;
  host.Document = &pages.doc;
  TFCollega d(host);
  d.FormShow();
  QString answer;
  // Stands in for the file dialog: it starts with an empty name, fills in the answer and returns
  // false when cancelled. The answer is captured by reference, so each step below can change it.
  d.FindFileHook = [&](QString& file) {
    EXPECT_TRUE(file.isEmpty());
    file = answer;
    return !answer.isEmpty();
  };
  d.PageControl1->setCurrentWidget(d.TSaltroIpertesto);
  EXPECT_EQ(d.BTrovaFile->text(), "Trova file...");
  d.BTrovaFileClick();
  EXPECT_TRUE(d.EditFileAI->text().isEmpty()) << "cancelled";

  answer = otherFile;
  d.BTrovaFileClick();
  EXPECT_EQ(d.EditFileAI->text(), otherFile);
  ASSERT_GE(d.FileListAI->ItemIndex(), 0);
  // The file lies in a subfolder, so finding it selected shows that the list moved to that folder
  // as well.
  EXPECT_EQ(d.FileListAI->ItemFilePath(d.FileListAI->ItemIndex()), otherFile);
  EXPECT_EQ(d.AEHListViewAI->topLevelItemCount(), 1);

  d.PageControl1->setCurrentWidget(d.TShtml);
  answer = page;
  // The HTML tab has a button of its own but asks through the same hook, and it fills its own
  // field and list.
  d.BTrovaHtml->click();
  EXPECT_EQ(d.EditHtml->text(), page);
  ASSERT_GE(d.HtmlFiles->ItemIndex(), 0);
  EXPECT_EQ(d.HtmlFiles->ItemFilePath(d.HtmlFiles->ItemIndex()), page);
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
  d.Mode = ChooserMode::EmbeddedFile;
  d.FormShow();
  EXPECT_EQ(d.PageControl1->currentWidget(), d.TSzip);
  // The document carries no file yet, so the tab opens on the disk list and not on the album.
  EXPECT_EQ(d.PageControlZip->currentWidget(), d.TSdisco);
  d.EditFileZip->setText(path);
  d.BCercaFileZipClick();
  d.CBnoask->setChecked(true);
  ASSERT_TRUE(d.BOk->isEnabled());
  d.BOkClick();
  ASSERT_NE(d.Chosen, nullptr);
  EXPECT_EQ(d.Chosen->Kind(), TOggettiHel::genLink);
  // Unlike a new internet link, a carried file is already registered in the document when the
  // dialog hands it over.
  EXPECT_TRUE(d.Chosen->Registered());
  // Byte 84 of the object's record holds the flag set by the "no ask" box.
  EXPECT_EQ(d.Chosen->Record().u8(84), 1);
  EXPECT_EQ(d.ChangePage, 0);
}

TEST_F(LinkTargetChooserTest, AnEmptyPageIsMadeAndShown) {
  auto d = chooser(ChooserMode::NewPage);
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TSvuota);
  EXPECT_FALSE(d->PageControl1->isTabVisible(d->PageControl1->indexOf(d->TSlinkInterno)));
  // New pages are added at the end, so the count before is also the index of the page about to be
  // made.
  const int before = aeh::KindCount(pages.doc, PageKind);
  d->BOkClick();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  ASSERT_EQ(aeh::KindCount(pages.doc, PageKind), before + 1);
  EXPECT_EQ(d->NewPage, before);
  // The new page is reported through NewPage and OnLink; Chosen stays null in this mode.
  EXPECT_EQ(d->Chosen, nullptr);
  EXPECT_EQ(shownPages, std::vector<int>{before});
  ASSERT_EQ(linked.size(), 1u);
  EXPECT_EQ(linked[0]->Index(), before);
}

TEST_F(LinkTargetChooserTest, ModeThreeNeedsAnAnchor) {
  LinkDialogHost host;
  host.Document = &pages.doc;
  TFCollega d(host);
  d.Mode = ChooserMode::Anchor;
  d.InitialObject = first;
  d.FormShow();
  EXPECT_FALSE(d.PanelAncor->isHidden());
  // The page is already given, but without an anchor OK stays off. Picking anchor 2 is what
  // switches it on.
  EXPECT_FALSE(d.BOk->isEnabled());
  d.PickAnchor(2);
  EXPECT_TRUE(d.BOk->isEnabled());
  d.BOkClick();
  EXPECT_EQ(d.Anchor(), 2);
  EXPECT_EQ(d.Chosen, first);
}

// An anchor is chosen in the page given: the list, the navigation buttons and
// the links of the previews lead to no other page, whose anchor number the
// link would give to an anchor of its own page.
TEST_F(LinkTargetChooserTest, ModeThreeOffersNoOtherPage) {
  // The second mode also has an anchor panel but leaves the page free. It is the counter-example
  // that keeps these checks from passing on controls hidden everywhere.
  for (const ChooserMode mode : {ChooserMode::Anchor, ChooserMode::LinkWithAnchor}) {
    const bool anchorOnly = mode == ChooserMode::Anchor;
    SCOPED_TRACE(anchorOnly);
    LinkDialogHost host;
    host.Document = &pages.doc;
    TFCollega d(host);
    d.Mode = mode;
    d.InitialObject = first;
    d.FormShow();
    // The dialog is never shown here, so isVisible would be false for every control. isVisibleTo
    // tells whether the control would appear along with the dialog.
    EXPECT_EQ(d.AEHListViewPag->isVisibleTo(&d), !anchorOnly);
    EXPECT_EQ(d.Edit1->isVisibleTo(&d), !anchorOnly);
    for (QPushButton* b : {d.BIndietro, d.BCoper, d.Bsumm, d.CurPage}) EXPECT_EQ(b->isVisibleTo(&d), !anchorOnly);
    // Off in both previews, so that clicking a link inside the page cannot lead away from it.
    EXPECT_EQ(d.Preview->AutoJump(), !anchorOnly);
    EXPECT_EQ(d.PreviewTmp->AutoJump(), !anchorOnly);
    EXPECT_EQ(d.LabelLI->text().startsWith(QStringLiteral("Scegli nella pagina l'ancora")), anchorOnly);
  }
}

TEST_F(LinkTargetChooserTest, ThePreviewsPickAnchorsExactlyWhenTheAnchorPanelIsShown) {
  struct Case { ChooserMode mode; bool hideAnchor; bool picks; };
  // One mode appears twice, so that HideAnchor alone makes the difference: with it set, the panel
  // goes and the previews stop picking.
  for (const Case c : {Case{ChooserMode::LinkWithAnchor, false, true}, Case{ChooserMode::LinkWithAnchor, true, false},
                       Case{ChooserMode::Link, false, false}, Case{ChooserMode::Anchor, false, true}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    LinkDialogHost host;
    host.Document = &pages.doc;
    TFCollega d(host);
    d.Mode = c.mode;
    d.HideAnchor = c.hideAnchor;
    d.FormShow();
    EXPECT_EQ(!d.PanelAncor->isHidden(), c.picks);
    for (TInsiemeCornici* preview : {d.Preview, d.PreviewAI, d.PreviewMod, d.PreviewHtml})
      EXPECT_EQ(preview->AnchorPreview, c.picks) << preview->objectName().toStdString();
  }
}

// --- the copy tabs and the paste mode -------------------------------------------------------------

// The text of every editable paragraph of a box, one line each.
std::string allText(TAEHbox* box) {
  std::string text;
  // A frame set that shows nothing gives an empty text, so a search in it fails as an ordinary
  // check instead of crashing the test.
  if (!box) return text;
  // The paragraphs before HeaderCount are not part of the editable text and are skipped.
  for (std::size_t i = static_cast<std::size_t>(box->HeaderCount); i < box->Paragraphs.size(); ++i)
    text += box->Paragraphs[i]->Text + "\n";
  return text;
}

// The box of the first page view, or null when there is no frame set, no view, or an empty place
// in the registry. Tests also use the null to show that a preview holds no page.
TAEHbox* shownBox(TInsiemeCornici* frameSet) {
  return frameSet && !frameSet->PageViewRegistry.empty() && frameSet->PageViewRegistry.at(0)
             ? frameSet->PageViewRegistry.at(0)->Box
             : nullptr;
}

// Returns the path it was given, so a test can write a file and name it in one expression.
QString writtenFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  return path;
}

// Adds what copying needs: a main editor showing the first page and a second hypertext saved to
// disk, with "Altra uno" as page 0 and "Altra due" as page 1.
class ChooserCopyTest : public LinkTargetChooserTest {
 protected:
  void SetUp() override {
    LinkTargetChooserTest::SetUp();
    editor = shownFrameSet(pages.doc, clock);
    editor->SetReadOnly(false);
    editor->SetMainPageNumber(first->Index());
    other.page("Altra uno");
    other.page("Altra due");
    otherFile = folder.filePath(QStringLiteral("altro.aeh"));
    // A fatal failure in SetUp keeps the test body from running, so no test starts without its
    // source file.
    ASSERT_TRUE(aeh::SaveToFile(other.doc, otherFile, 2, 0));
  }

  // The chooser on the main editor; new pages are shown there.
  std::unique_ptr<TFCollega> copier(ChooserMode mode, const QString& sourceFile = {}, int sourcePage = -1) {
    LinkDialogHost host;
    host.Document = &pages.doc;
    host.MainEditor = editor.get();
    // Here the editor really goes to the page. The copy is pasted into the page shown, so merely
    // noting the number would leave the new page empty.
    host.ShowPage = [this](int page) {
      shownPages.push_back(page);
      editor->SetMainPageNumber(page);
    };
    auto d = std::make_unique<TFCollega>(host);
    d->Mode = mode;
    // The source file and page have to be known before FormShow, which opens the matching tab and
    // selects the page.
    d->SourceFile = sourceFile;
    d->SourcePage = sourcePage;
    d->OnLink = [this](TAEHoggetto* object) { linked.push_back(object); };
    d->FormShow();
    return d;
  }

  int pageCount() const { return aeh::KindCount(pages.doc, PageKind); }
  QStringList undoCaptions() { return aeh::UndoList(pages.doc).UndoCaptions(); }

  QTemporaryDir folder;
  PagesDocument other;
  QString otherFile;
};

TEST_F(ChooserCopyTest, EachCopyTabMakesOneNewPageHoldingTheSourcePagesText) {
  const QString page = writtenFile(folder.filePath(QStringLiteral("pagina.htm")),
                                 "<html><head><title>Web</title></head><body><p>Testo dal web</p></body></html>");
  struct Case {
    const char* name;
    // Brings the dialog to the point where OK can be pressed. All that follows is the same for the
    // three sources.
    std::function<void(TFCollega&)> choose;
    std::string text;
  };
  const Case cases[] = {
      {"a page of this hypertext",
       [this](TFCollega& d) {
         d.PageControl1->setCurrentWidget(d.TSlinkInternoC);
         // There is one page panel for the link tab and the copy tab, and it changes parent with
         // the tab shown.
         EXPECT_EQ(d.Panel_LI->parentWidget(), d.TSlinkInternoC) << "the page panel moves to the copy tab";
         EXPECT_EQ(d.LabelLI->text(), QStringLiteral("...pagina copiata da quella scelta nella lista seguente"));
         d.AEHListViewPag->SelectRef(MakeRef(PageKind, second->Index()));
       },
       "Seconda"},
      {"a page of another hypertext",
       [this](TFCollega& d) {
         d.PageControl1->setCurrentWidget(d.TSaltroIpertestoC);
         EXPECT_EQ(d.Panel_AI->parentWidget(), d.TSaltroIpertestoC);
         d.EditFileAI->setText(otherFile);
         // Page 1 of the other hypertext is selected, so the text to look for is "Altra due" and
         // not "Altra uno".
         d.UpdateOtherHypertext(1);
       },
       "Altra due"},
      {"an HTML file",
       [this, page](TFCollega& d) {
         d.PageControl1->setCurrentWidget(d.TShtml);
         d.HtmlFiles->SetDirectory(folder.path());
         d.HtmlFiles->SetItemIndex(d.HtmlFiles->IndexOfPath(page));
         d.HtmlFilesClick();
         EXPECT_NE(shownBox(d.PreviewHtml), nullptr) << "the preview shows the imported page";
       },
       "Testo dal web"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    linked.clear();
    // Each round adds a page to the same document, so the count is taken again every time.
    const int before = pageCount();
    auto d = copier(ChooserMode::NewPage);
    c.choose(*d);
    ASSERT_TRUE(d->BOk->isEnabled());
    d->BOkClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    ASSERT_EQ(pageCount(), before + 1);
    EXPECT_EQ(d->NewPage, before);
    EXPECT_EQ(d->Chosen, nullptr);
    ASSERT_EQ(linked.size(), 1u);
    EXPECT_EQ(linked[0]->Index(), before);
    EXPECT_EQ(editor->MainPageNumber(), before);
    // Read from the main editor, which ShowPage has moved to the new page, and searched rather
    // than compared whole.
    EXPECT_NE(allText(shownBox(editor.get())).find(c.text), std::string::npos) << allText(shownBox(editor.get()));
    // One step, the paste into the new page (showing it started the list
    // afresh); nothing of the sources.
    EXPECT_EQ(undoCaptions(), QStringList{QStringLiteral("Copio pagina da preesistente")});
  }
  // The source documents are untouched and no stray page was made.
  EXPECT_EQ(aeh::KindCount(other.doc, PageKind), 2);
  // None of the three copies should ask or warn, so any box recorded is reported as a failure with
  // its text.
  for (const auto& box : messages.boxes()) ADD_FAILURE() << box.text.toStdString();
}

TEST_F(ChooserCopyTest, CancelAndASourceWithoutAPageLeaveTheDocumentAsItWas) {
  const int before = pageCount();
  const QStringList undoBefore = undoCaptions();
  {
    auto d = copier(ChooserMode::NewPage);
    d->PageControl1->setCurrentWidget(d->TSaltroIpertestoC);
    EXPECT_FALSE(d->BOk->isEnabled());
    // OK on a copy tab whose source shows no page does nothing.
    d->Commit(1);
    EXPECT_NE(d->result(), QDialog::Accepted);
    d->EditFileAI->setText(otherFile);
    d->UpdateOtherHypertext(0);
    ASSERT_TRUE(d->BOk->isEnabled());
    // Now a source page is chosen and OK is available, so this cancels at the last moment before
    // anything is copied.
    d->BAnnullaClick();
    EXPECT_EQ(d->result(), QDialog::Rejected);
  }
  EXPECT_EQ(pageCount(), before);
  EXPECT_EQ(undoCaptions(), undoBefore);
  EXPECT_TRUE(linked.empty());
  EXPECT_EQ(editor->MainPageNumber(), first->Index());
}

TEST_F(ChooserCopyTest, PasteModeOpensOnTheSourcePageAndFillsThePageShown) {
  const int before = pageCount();
  TAEHbox* box = shownBox(editor.get());
  ASSERT_NE(box, nullptr);
  // The paste goes in at the caret. At the end of the text it adds to the page, so both "Prima"
  // and the copied text must be found afterwards.
  box->SetSelection(box->TextEndPos(), box->TextEndPos());
  // Given the file and page 1, the chooser opens on the copy tab with that page selected, and OK
  // needs no further choice.
  auto d = copier(ChooserMode::PastePage, otherFile, 1);
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Incolla..."));
  EXPECT_FALSE(d->PageControl1->isTabVisible(d->PageControl1->indexOf(d->TSaltroIpertesto)));
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TSaltroIpertestoC);
  EXPECT_EQ(d->PageControl1->tabText(d->PageControl1->currentIndex()), QStringLiteral("Da altro ipertesto"));
  ASSERT_NE(d->AEHListViewAI->SelectedObject(), nullptr);
  EXPECT_EQ(d->AEHListViewAI->SelectedObject()->Index(), 1);
  EXPECT_FALSE(d->CBsfondo->isHidden());
  d->BOkClick();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(pageCount(), before) << "no new page";
  // Pasting fills the page already shown, so there is no new page to report and OnLink is not
  // called.
  EXPECT_EQ(d->NewPage, -1);
  EXPECT_TRUE(linked.empty());
  const std::string text = allText(shownBox(editor.get()));
  EXPECT_NE(text.find("Prima"), std::string::npos) << text;
  EXPECT_NE(text.find("Altra due"), std::string::npos) << text;

  // The open document itself as the source: the copy-of-page tab, at the page.
  // A save loads the document again: its objects are new ones afterwards.
  const int secondIndex = second->Index();
  ASSERT_TRUE(aeh::SaveToFile(pages.doc, folder.filePath(QStringLiteral("proprio.aeh")), 2, 0));
  // The source is the open document's own file, so the tab for pages of this hypertext is used
  // instead of the one for other files.
  auto own = copier(ChooserMode::PastePage, aeh::AEHFileName(pages.doc), secondIndex);
  EXPECT_EQ(own->PageControl1->currentWidget(), own->TSlinkInternoC);
  ASSERT_NE(own->AEHListViewPag->SelectedObject(), nullptr);
  EXPECT_EQ(own->AEHListViewPag->SelectedObject()->Index(), secondIndex);
}

TEST_F(ChooserCopyTest, AnExportedHtmlPageLeadsToItsHypertext) {
  // The marker in the head names the page and the hypertext the HTML came from: index 1 in
  // "altro.aeh", looked for in the folder of the HTML file.
  const QString exported = writtenFile(folder.filePath(QStringLiteral("esportata.htm")),
                                     "<html><head>\n<!-- pagOxel=\"1;altro.aeh\" -->\n<!-- ver3.0 -->\n"
                                     "<title>Altra due</title></head><body><p>Altra due</p></body></html>");
  auto d = copier(ChooserMode::NewPage);
  d->PageControl1->setCurrentWidget(d->TShtml);
  d->HtmlFiles->SetDirectory(folder.path());
  d->HtmlFiles->SetItemIndex(d->HtmlFiles->IndexOfPath(exported));
  d->HtmlFilesClick();
  EXPECT_FALSE(d->BHyp->isHidden());
  EXPECT_FALSE(d->LabelHtml->isHidden());
  EXPECT_EQ(d->LabelHtml->text(),
            QStringLiteral("Questa pagina html è marcata come appartenente all'ipertesto  \"altro.aeh\" E' preferibile "
                           "prelevare la pagina direttamente dall'ipertesto in questione, usando il pulsante \"Da "
                           "ipertesto\""));
  // Goes to the hypertext named by the marker and selects its page. The mode decides between the
  // copy tab and the link tab.
  d->BHypClick();
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TSaltroIpertestoC) << "mode 9 copies";
  ASSERT_NE(d->AEHListViewAI->SelectedObject(), nullptr);
  EXPECT_EQ(d->AEHListViewAI->SelectedObject()->Index(), 1);

  // The hypertext moved: the author is asked where it is.
  const QString moved = folder.filePath(QStringLiteral("spostato.aeh"));
  // With the file renamed, the marker no longer leads to it, and the chooser has to ask.
  ASSERT_TRUE(QFile::rename(otherFile, moved));
  // Links are made relative to the open document's file.
  ASSERT_TRUE(aeh::SaveToFile(pages.doc, folder.filePath(QStringLiteral("proprio.aeh")), 2, 0));
  auto again = copier(ChooserMode::Link);
  again->PageControl1->setCurrentWidget(again->TShtml);
  again->HtmlFiles->SetDirectory(folder.path());
  again->HtmlFiles->SetItemIndex(again->HtmlFiles->IndexOfPath(exported));
  again->HtmlFilesClick();
  int asked = 0;
  again->FindFileHook = [&](QString& file) {
    ++asked;
    file = moved;
    return true;
  };
  again->BHypClick();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(again->PageControl1->currentWidget(), again->TSaltroIpertesto) << "mode 0 links";
  // The file name comes from the author's answer, while page 1 still comes from the marker.
  EXPECT_EQ(again->ElinkAI->text(), QStringLiteral("oxel://spostato.aeh|1"));
}

TEST_F(ChooserCopyTest, AnHtmlFileWithoutPreviewIsReadOnOkAfterOneWarning) {
  const QString page = writtenFile(folder.filePath(QStringLiteral("pagina.htm")),
                                 "<html><body><p>Letta al momento</p></body></html>");
  // Both rounds share the settings, so the second one finds the warning already marked as given.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto d = copier(ChooserMode::NewPage);
    d->PageControl1->setCurrentWidget(d->TShtml);
    // The click is meant to take the tick off, and the assertion after it stops the test if the
    // box started unticked.
    d->CBpreview->click();
    ASSERT_FALSE(d->CBpreview->isChecked());
    d->HtmlFiles->SetDirectory(folder.path());
    d->HtmlFiles->SetItemIndex(d->HtmlFiles->IndexOfPath(page));
    d->HtmlFilesClick();
    EXPECT_EQ(shownBox(d->PreviewHtml), nullptr) << "nothing read before OK";
    // The file name alone is enough for OK. The page is read only when OK is pressed.
    ASSERT_TRUE(d->BOk->isEnabled());
    d->BOkClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_NE(allText(shownBox(editor.get())).find("Letta al momento"), std::string::npos);
  }
  // The warning comes the first time only.
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_TRUE(messages.boxes()[0].text.startsWith(
      QStringLiteral("Questo programma non è stato pensato per l'import HTML.")));
  // The stored option is what keeps the warning from coming back in a later chooser.
  EXPECT_EQ(ReadOption(QStringLiteral("impHTML")), QStringLiteral("1"));
}

TEST_F(ChooserCopyTest, AFileThatIsNoHypertextIsRefusedWithItsMessage) {
  const QString broken = writtenFile(folder.filePath(QStringLiteral("rotto.aeh")), "non sono un ipertesto");
  auto d = copier(ChooserMode::NewPage);
  d->PageControl1->setCurrentWidget(d->TSaltroIpertestoC);
  d->FileListAI->SetDirectory(folder.path());
  d->FileListAI->SetItemIndex(d->FileListAI->IndexOfPath(broken));
  d->FileListAIClick();
  // The field still names the refused file, although its pages are not listed and OK stays off.
  EXPECT_EQ(d->EditFileAI->text(), broken);
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_TRUE(messages.boxes()[0].text.contains(broken));
  EXPECT_FALSE(d->AEHListViewAI->isEnabled());
  EXPECT_EQ(d->AEHListViewAI->topLevelItemCount(), 0);
  EXPECT_FALSE(d->BOk->isEnabled());
  // The file list's search looks after the file selected ("rotto.aeh" is
  // the last), then from the top again: it finds the good one by a part of
  // its name.
  d->EditFileAI->setText(QStringLiteral("altr"));
  d->CercaFileAIClick();
  // Nothing after "rotto.aeh" matches, so the selection is dropped, and that lets the next search
  // start from the top.
  EXPECT_EQ(d->FileListAI->ItemIndex(), -1);
  d->CercaFileAIClick();
  EXPECT_EQ(d->EditFileAI->text(), otherFile);
  EXPECT_EQ(d->AEHListViewAI->topLevelItemCount(), 2);
}

// --- the file tab, the searches, the view buttons, the hints ----------------------------------------

class ChooserFileTest : public LinkTargetChooserTest {
 protected:
  // One text file and two audio files of different types, so a filter can be seen to keep some and
  // drop others.
  void SetUp() override {
    LinkTargetChooserTest::SetUp();
    for (const char* name : {"nota.txt", "suono.wav", "brano.mid"})
      writtenFile(folder.filePath(QString::fromLatin1(name)), "dati");
  }

  std::unique_ptr<TFCollega> fileChooser(ChooserMode mode = ChooserMode::EmbeddedFile) {
    LinkDialogHost host;
    host.Document = &pages.doc;
    // Keeps the objects passed to the clean-up without deleting them, so a test can compare them
    // afterwards.
    host.DeleteAlbumObjects = [this](std::vector<TAEHoggetto*>& objects) { thrown.push_back(objects); };
    auto d = std::make_unique<TFCollega>(host);
    d->Mode = mode;
    d->OnLink = [this](TAEHoggetto* object) { linked.push_back(object); };
    d->FormShow();
    return d;
  }

  // The disk file found by typing its path and pressing "Cerca".
  static void findOnDisk(TFCollega& d, const QString& path) {
    // Opens the disk tab first, then searches for the path: the list moves to the file's folder
    // and selects the file, which is what makes OK available.
    d.PageControlZip->setCurrentWidget(d.TSdisco);
    d.EditFileZip->setText(path);
    d.BCercaFileZipClick();
  }

  static QStringList listed(const TQoFileListView* list) {
    QStringList names;
    for (int i = 0; i < list->ItemCount(); ++i) names << list->Item(i).Caption;
    // Sorted, so the expected names do not depend on how the list is ordered at the moment.
    names.sort();
    return names;
  }

  QTemporaryDir folder;
  std::vector<std::vector<TAEHoggetto*>> thrown;
};

TEST_F(ChooserFileTest, ADiskFileBecomesOneCarriedObjectEachTimeItIsChosen) {
  const QString path = folder.filePath(QStringLiteral("nota.txt"));
  const int undoBefore = aeh::UndoList(pages.doc).UndoCount();
  {
    auto d = fileChooser();
    ASSERT_EQ(d->PageControl1->currentWidget(), d->TSzip);
    EXPECT_EQ(d->PageControlZip->currentWidget(), d->TSdisco);
    findOnDisk(*d, path);
    // Compared as QDir objects, so a difference such as a trailing separator does not count.
    EXPECT_EQ(QDir(d->QoFileListViewZip->Directory()), QDir(folder.path()));
    ASSERT_EQ(d->SelectedDiskFile(), path);
    d->CBnoask->setChecked(true);
    ASSERT_TRUE(d->BOk->isEnabled());
    d->BOkClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    ASSERT_NE(d->Chosen, nullptr);
    EXPECT_EQ(d->Chosen->Kind(), TOggettiHel::genLink);
    EXPECT_EQ(d->Chosen->GetName(), "nota.txt");
    EXPECT_EQ(d->Chosen->Record().u8(84), 1);
    EXPECT_EQ(linked, std::vector<TAEHoggetto*>{d->Chosen});
  }
  // The dialog is gone by now, so the carried file is seen to belong to the document and not to
  // the chooser.
  ASSERT_EQ(aeh::KindCount(pages.doc, FileKind), 1);

  // The album now has a file: the tab opens there. Chosen from disk again,
  // the same file is carried once more under a name of its own.
  auto d = fileChooser();
  EXPECT_EQ(d->PageControlZip->currentWidget(), d->TSalbum);
  // There is one "no ask" box for both inner tabs, and it moves to the one shown.
  EXPECT_EQ(d->CBnoask->parentWidget(), d->TSalbum);
  findOnDisk(*d, path);
  EXPECT_EQ(d->CBnoask->parentWidget(), d->TSdisco);
  EXPECT_TRUE(d->CBnoask->isEnabled());
  d->CBnoask->setChecked(false);
  d->BOkClick();
  ASSERT_NE(d->Chosen, nullptr);
  EXPECT_EQ(aeh::KindCount(pages.doc, FileKind), 2);
  // The name "nota.txt" is taken by the first copy, so the second gets another. Its flag is its
  // own as well and stays 0.
  EXPECT_NE(d->Chosen->GetName(), "nota.txt");
  EXPECT_EQ(d->Chosen->Record().u8(84), 0);
  // Carrying a file, even twice, adds no undo step.
  EXPECT_EQ(aeh::UndoList(pages.doc).UndoCount(), undoBefore);
}

TEST_F(ChooserFileTest, ADiskFileGoneSinceTheListWasReadIsReportedAndNoLongerOffered) {
  const QString path = folder.filePath(QStringLiteral("nota.txt"));
  auto d = fileChooser();
  findOnDisk(*d, path);
  ASSERT_EQ(d->SelectedDiskFile(), path);
  // Removed behind the list's back: the row is still selected and OK still on, so the loss comes
  // to light only when the file is read.
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(d->BOk->isEnabled());
  d->BOkClick();
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_TRUE(messages.boxes()[0].text.contains(QStringLiteral("nota.txt")));
  EXPECT_EQ(d->result(), QDialog::Rejected);
  EXPECT_EQ(d->Chosen, nullptr);
  EXPECT_TRUE(linked.empty());
  EXPECT_EQ(aeh::KindCount(pages.doc, FileKind), 0);
  // The folder is read again after the failure, so the missing file cannot be chosen a second
  // time.
  EXPECT_EQ(listed(d->QoFileListViewZip), (QStringList{"brano.mid", "suono.wav"}));
  EXPECT_NE(d->SelectedDiskFile(), path);
}

TEST_F(ChooserFileTest, TheFilterChoosesWhichFilesTheDiskListShows) {
  auto d = fileChooser();
  findOnDisk(*d, folder.filePath(QStringLiteral("nota.txt")));
  EXPECT_EQ(listed(d->QoFileListViewZip), (QStringList{"brano.mid", "nota.txt", "suono.wav"}));
  struct Case { const char* type; QStringList names; };
  const Case cases[] = {
      {"File audio", {"brano.mid", "suono.wav"}},
      {"File di testo", {"nota.txt"}},
      {"File Flash / Swish (*.swf)", {}},
      {"Tutti i file (*.*)", {"brano.mid", "nota.txt", "suono.wav"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The type is looked up by its text, so a changed order of the filters does not break the
    // cases.
    const int index = d->FilterComboBoxZip->findText(QString::fromUtf8(c.type));
    ASSERT_GE(index, 0);
    d->FilterComboBoxZip->setCurrentIndex(index);
    EXPECT_EQ(listed(d->QoFileListViewZip), c.names);
    // Without a file selected nothing can be chosen.
    EXPECT_EQ(d->BOk->isEnabled(), !d->SelectedDiskFile().isEmpty());
  }
  EXPECT_EQ(d->FilterComboBoxZip->count(), 7);
}

TEST_F(ChooserFileTest, TheDiskFolderIsRememberedOnlyWhenTheDiskListWasUsed) {
  // Entering the tab and leaving does not store a folder.
  fileChooser()->BAnnullaClick();
  // Opening the tab sets a folder too, so only a search or a move in the list may count as use.
  EXPECT_TRUE(ReadOption(QStringLiteral("LinkFromDisk")).isEmpty());

  {
    auto d = fileChooser();
    // The first file of a new folder is found too.
    d->QoFileListViewZip->SetFileSortType(fsName);
    // No file is called exactly "BRANO": the folder part is opened and the last part searched for,
    // ignoring case. Sorted by name, "brano.mid" is item 0, which a search starting after the
    // first item would miss.
    findOnDisk(*d, folder.filePath(QStringLiteral("BRANO")));
    ASSERT_EQ(d->QoFileListViewZip->ItemIndex(), 0);
    EXPECT_EQ(d->SelectedDiskFile(), folder.filePath(QStringLiteral("brano.mid")));
    d->BAnnullaClick();
  }
  EXPECT_EQ(QDir(ReadOption(QStringLiteral("LinkFromDisk"))), QDir(folder.path()));
  // The next chooser's disk list starts there; its folder box names the
  // folder and goes up from it.
  auto d = fileChooser();
  EXPECT_EQ(QDir(d->QoFileListViewZip->Directory()), QDir(folder.path()));
  const int current = d->FileComboZip->currentIndex();
  // An entry above the current one is needed, since the next step goes up by choosing it.
  ASSERT_GT(current, 0);
  EXPECT_EQ(d->FileComboZip->ItemDisplayName(current), QDir(folder.path()).dirName());
  // The entry just before the current folder is its parent, and choosing it moves the disk list
  // there.
  d->FileComboZip->ItemChosen(current - 1);
  QDir parent(folder.path());
  parent.cdUp();
  EXPECT_EQ(QDir(d->QoFileListViewZip->Directory()), parent);
  EXPECT_EQ(d->FileComboZip->ItemDisplayName(d->FileComboZip->currentIndex()), parent.dirName());
}

// A double click on a folder opens it and leaves the chooser open with
// nothing taken, though the folder's first entry is then highlighted; a
// double click on a file takes that file.
TEST_F(ChooserFileTest, ADoubleClickedFolderIsOpenedNotItsFirstFileTaken) {
  const QString inner = folder.filePath(QStringLiteral("cartella"));
  ASSERT_TRUE(QDir().mkpath(inner));
  writtenFile(inner + QStringLiteral("/foto.png"), "dati");
  auto d = fileChooser();
  d->PageControlZip->setCurrentWidget(d->TSdisco);
  d->QoFileListViewZip->SetDirectory(folder.path());
  const int item = d->QoFileListViewZip->IndexOfPath(inner);
  ASSERT_GE(item, 0);
  d->QoFileListViewZip->SetItemIndex(item);
  // The folder itself is selected, so this opens it. Taking whatever is highlighted afterwards
  // would wrongly carry "foto.png".
  d->QoFileListViewZip->DoubleClick();
  EXPECT_EQ(QDir(d->QoFileListViewZip->Directory()), QDir(inner));
  EXPECT_NE(d->result(), QDialog::Accepted);
  EXPECT_EQ(d->Chosen, nullptr);
  EXPECT_TRUE(linked.empty());
  EXPECT_EQ(aeh::KindCount(pages.doc, FileKind), 0);

  // Opening the folder highlighted its only file. The same gesture now meets a file and accepts
  // it.
  ASSERT_EQ(d->SelectedDiskFile(), inner + QStringLiteral("/foto.png"));
  d->QoFileListViewZip->DoubleClick();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  ASSERT_NE(d->Chosen, nullptr);
  EXPECT_EQ(d->Chosen->GetName(), "foto.png");
}

// A full path typed into the disk field is the file taken, by Enter or by
// OK, whatever the list highlights and whichever window the system holds
// active; a name that is no file's path only searches the list.
TEST_F(ChooserFileTest, ATypedPathIsTheFileTakenNotTheHighlightedOne) {
  QTemporaryDir other;
  for (const char* name : {"musica.wav", "canto.mid"}) writtenFile(other.filePath(QString::fromLatin1(name)), "dati");
  struct Case {
    const char* name;
    QString typed;
    bool byEnter;
    // Name of the file expected in Chosen, or null where the text typed should only start a
    // search.
    const char* taken;  // nullptr: the dialog stays
  };
  const Case cases[] = {
      {"a file of the folder listed, Enter", folder.filePath(QStringLiteral("suono.wav")), true, "suono.wav"},
      {"a file of another folder, Enter", other.filePath(QStringLiteral("musica.wav")), true, "musica.wav"},
      {"a file of another folder, OK", other.filePath(QStringLiteral("canto.mid")), false, "canto.mid"},
      {"only a name, Enter", QStringLiteral("brano"), true, nullptr},
      {"a path of no file, Enter", folder.filePath(QStringLiteral("manca.wav")), true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    linked.clear();
    auto d = fileChooser();
    d->show();
    // Makes another window the active one while the keys are sent, so the result cannot depend on
    // the chooser being active.
    const testing_support::AnotherWindowActive elsewhere;
    // Highlights "nota.txt" first. It is expected in no case, so taking the highlighted file
    // instead of the typed one is sure to show.
    findOnDisk(*d, folder.filePath(QStringLiteral("nota.txt")));
    ASSERT_EQ(d->SelectedDiskFile(), folder.filePath(QStringLiteral("nota.txt")));
    d->EditFileZip->setFocus();
    // Empties the path left by the search, so the field holds only what the case types.
    d->EditFileZip->clear();
    QTest::keyClicks(d->EditFileZip, c.typed);
    if (c.byEnter) {
      QTest::keyClick(d->EditFileZip, Qt::Key_Return);
    } else {
      ASSERT_TRUE(d->BOk->isEnabled());
      QTest::mouseClick(d->BOk, Qt::LeftButton);
    }
    if (!c.taken) {
      // Searched: the dialog stays, nothing taken.
      EXPECT_TRUE(d->isVisible());
      EXPECT_EQ(d->Chosen, nullptr);
      EXPECT_TRUE(linked.empty());
      continue;
    }
    EXPECT_EQ(d->result(), QDialog::Accepted);
    ASSERT_NE(d->Chosen, nullptr);
    EXPECT_EQ(d->Chosen->GetName(), c.taken);
    EXPECT_EQ(linked, std::vector<TAEHoggetto*>{d->Chosen});
  }
}

TEST_F(ChooserFileTest, BrowsingForAFileCarriesItAndClosesTheChooser) {
  auto d = fileChooser();
  // A hook that returns false plays a cancelled file dialog: nothing is carried and the chooser
  // stays undecided.
  d->BrowseFileHook = [](QString&) { return false; };
  d->BbrowseImageClick();
  EXPECT_EQ(aeh::KindCount(pages.doc, FileKind), 0);
  EXPECT_EQ(d->Chosen, nullptr);

  const QString path = folder.filePath(QStringLiteral("brano.mid"));
  d->BrowseFileHook = [&path](QString& file) {
    file = path;
    return true;
  };
  // Choosing a file this way is already the answer, so the dialog accepts by itself without OK.
  d->BbrowseImageClick();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  ASSERT_NE(d->Chosen, nullptr);
  EXPECT_EQ(d->Chosen->GetName(), "brano.mid");
  EXPECT_EQ(aeh::KindCount(pages.doc, FileKind), 1);
  EXPECT_EQ(linked, std::vector<TAEHoggetto*>{d->Chosen});
}

TEST_F(ChooserFileTest, CancelAfterChoosingADiskFileLeavesTheDocumentAndItsUndoList) {
  const int undoBefore = aeh::UndoList(pages.doc).UndoCount();
  const bool modifiedBefore = aeh::Modified(pages.doc);
  auto d = fileChooser(ChooserMode::Link);
  d->PageControl1->setCurrentWidget(d->TSzip);
  findOnDisk(*d, folder.filePath(QStringLiteral("nota.txt")));
  // The file is chosen and OK is on, but nothing is carried before OK is pressed, which is why
  // cancelling has nothing to undo.
  ASSERT_TRUE(d->BOk->isEnabled());
  d->BAnnullaClick();
  EXPECT_EQ(d->result(), QDialog::Rejected);
  EXPECT_EQ(d->Chosen, nullptr);
  EXPECT_EQ(aeh::KindCount(pages.doc, FileKind), 0);
  EXPECT_EQ(aeh::UndoList(pages.doc).UndoCount(), undoBefore);
  EXPECT_EQ(aeh::Modified(pages.doc), modifiedBefore);
  EXPECT_TRUE(linked.empty());
}

TEST_F(ChooserFileTest, TheAlbumSearchFindsAFileAndItsBinHandsTheSelectionToTheCleanUp) {
  TAEHoggetto* nota = aeh::AddFileObject(pages.doc, folder.filePath(QStringLiteral("nota.txt")));
  TAEHoggetto* suono = aeh::AddFileObject(pages.doc, folder.filePath(QStringLiteral("suono.wav")));
  ASSERT_TRUE(nota && suono);
  // Only this file has the flag set, so a ticked box after the search shows that the box follows
  // the selection.
  suono->Record().setU8(84, 1);
  auto d = fileChooser();
  ASSERT_EQ(d->PageControlZip->currentWidget(), d->TSalbum);
  // Capitals against a name in small letters: the album search ignores case and accepts a part of
  // the name.
  d->EditZip->setText(QStringLiteral("SUO"));
  d->BcercaZipClick();
  EXPECT_EQ(d->AEHListViewZip->SelectedObject(), suono);
  // The check box shows the selected file's flag, and writes it at once.
  EXPECT_TRUE(d->CBnoask->isChecked());
  d->CBnoask->click();
  // Written by the click itself, while the dialog is still open and OK has not been pressed.
  EXPECT_EQ(suono->Record().u8(84), 0);
  ASSERT_TRUE(d->BOk->isEnabled());
  // A search for what is not there selects nothing: nothing to choose.
  d->EditZip->setText(QStringLiteral("manca"));
  d->BcercaZipClick();
  EXPECT_EQ(d->AEHListViewZip->SelectedObject(), nullptr);
  EXPECT_FALSE(d->BOk->isEnabled());
  EXPECT_FALSE(d->CBnoask->isEnabled());

  d->EditZip->setText(QStringLiteral("nota"));
  // F5 does the same as the search button of the album, and returns true because the key was used.
  EXPECT_TRUE(d->FormKeyDown(Qt::Key_F5, Qt::NoModifier));
  EXPECT_EQ(d->AEHListViewZip->SelectedObject(), nota);
  d->BCestinaFileClick();
  ASSERT_EQ(thrown.size(), 1u);
  // The bin passes on just the selected object, in one call. What becomes of it is up to the host.
  EXPECT_EQ(thrown[0], std::vector<TAEHoggetto*>{nota});
}

// A chooser whose host has no album clean-up (a property dialog's, as the
// multimedia dialog's "scegli file...") shows no bin that would do nothing.
TEST_F(ChooserFileTest, TheBinShowsOnlyWhereTheCleanUpCanTakeTheSelection) {
  for (const bool cleanUp : {true, false}) {
    SCOPED_TRACE(cleanUp);
    LinkDialogHost host;
    host.Document = &pages.doc;
    // Left unset in the second round, and that alone must hide both bins, the album's and the
    // address book's.
    if (cleanUp) host.DeleteAlbumObjects = [this](std::vector<TAEHoggetto*>& objects) { thrown.push_back(objects); };
    TFCollega d(host);
    d.Mode = ChooserMode::EmbeddedFile;
    d.FormShow();
    EXPECT_EQ(!d.BCestinaFile->isHidden(), cleanUp);
    EXPECT_EQ(!d.BcestinaInternet->isHidden(), cleanUp);
  }
}

TEST_F(ChooserFileTest, TheTemplateSearchSelectsAndPreviewsATemplate) {
  QTemporaryDir templates;
  for (const char* name : {"Alfa", "Beta"}) {
    PagesDocument model;
    model.page(name);
    // The name is put in small letters for the file, so "Alfa" is saved as "alfa.aeh" and still
    // holds a page with the text "Alfa".
    ASSERT_TRUE(aeh::SaveToFile(model.doc, templates.filePath(QString::fromLatin1(name).toLower() + ".aeh"), 2, 0));
  }
  writtenFile(templates.filePath(QStringLiteral("leggimi.txt")), "non un modello");
  LinkDialogHost host;
  host.Document = &pages.doc;
  host.TemplateFolder = templates.path();
  TFCollega d(host);
  d.Mode = ChooserMode::PasteTemplate;
  d.FormShow();
  ASSERT_EQ(d.PageControl1->currentWidget(), d.TSmodelli);
  // Only the hypertexts are listed; the first is taken at once.
  EXPECT_EQ(listed(d.ModelliList), (QStringList{"alfa.aeh", "beta.aeh"}));
  // The first template is taken without a click, so OK is available as soon as the tab opens.
  EXPECT_EQ(QFileInfo(d.EditMod->text()).fileName(), QStringLiteral("alfa.aeh"));
  EXPECT_TRUE(d.BOk->isEnabled());

  // A part of the name is enough. The field is then filled with the path of the file found, and
  // its page appears in the preview.
  d.EditMod->setText(QStringLiteral("bet"));
  d.CercaModClick();
  EXPECT_EQ(QFileInfo(d.EditMod->text()).fileName(), QStringLiteral("beta.aeh"));
  EXPECT_EQ(firstText(shownBox(d.PreviewMod)), "Beta");
  EXPECT_TRUE(d.BOk->isEnabled());
  // F3 runs the same search.
  d.EditMod->setText(QStringLiteral("gamma"));
  // The key counts as used although "gamma" matches no template, and the failed search switches OK
  // off. With Shift the key is not taken.
  EXPECT_TRUE(d.FormKeyDown(Qt::Key_F3, Qt::NoModifier));
  EXPECT_FALSE(d.BOk->isEnabled());
  EXPECT_FALSE(d.FormKeyDown(Qt::Key_F3, Qt::ShiftModifier));
}

TEST_F(ChooserFileTest, WithoutATemplateFolderTheTemplateListIsEmpty) {
  LinkDialogHost host;
  host.Document = &pages.doc;
  // The folder does not exist. The tab still opens, but its list is hidden and there is nothing to
  // confirm.
  host.TemplateFolder = folder.filePath(QStringLiteral("manca"));
  TFCollega d(host);
  d.Mode = ChooserMode::PasteTemplate;
  d.FormShow();
  ASSERT_EQ(d.PageControl1->currentWidget(), d.TSmodelli);
  EXPECT_TRUE(d.ModelliList->isHidden());
  EXPECT_TRUE(d.EditMod->text().isEmpty());
  EXPECT_FALSE(d.BOk->isEnabled());
}

TEST_F(ChooserFileTest, TheViewButtonsSwitchTheirListsStyle) {
  auto d = fileChooser(ChooserMode::Link);
  // Pairs each button with the list it controls and the style it sets. Some lists appear more than
  // once, so a button must also replace an earlier style.
  struct Case { QToolButton* button; TAEHListView* list; TViewStyle style; };
  const Case lists[] = {
      {d->BFileList, d->AEHListViewPag, vsSmallIcon}, {d->BFileIcons, d->AEHListViewPag, vsIcon},
      {d->BFileReport, d->AEHListViewPag, vsReport},  {d->BListAI, d->AEHListViewAI, vsSmallIcon},
      {d->BintI, d->AEHListViewInt, vsIcon},          {d->BzipL, d->AEHListViewZip, vsSmallIcon},
  };
  for (const Case& c : lists) {
    SCOPED_TRACE(c.button->objectName().toStdString());
    c.button->click();
    EXPECT_EQ(c.list->ViewStyle(), c.style);
    // The report shows the columns under their header; the others the captions only.
    EXPECT_EQ(c.list->isHeaderHidden(), c.style != vsReport);
    EXPECT_EQ(c.list->isColumnHidden(TAEHListView::ColSize), c.style != vsReport);
  }
  // The file lists are of another class than the object lists, so they get a table of their own
  // with the same check.
  struct FileCase { QToolButton* button; TQoFileListView* list; TViewStyle style; };
  const FileCase files[] = {{d->BzipFi, d->QoFileListViewZip, vsIcon}, {d->BzipFr, d->QoFileListViewZip, vsReport},
                            {d->BmodL, d->ModelliList, vsSmallIcon}, {d->SpeedButton1, d->HtmlFiles, vsIcon}};
  for (const FileCase& c : files) {
    SCOPED_TRACE(c.button->objectName().toStdString());
    c.button->click();
    EXPECT_EQ(c.list->ViewStyle(), c.style);
  }
  EXPECT_EQ(d->BzipFi->toolTip(), QStringLiteral("Icone grandi"));
}

TEST_F(LinkTargetChooserTest, ATabNamesItselfUnderTheMouseUntilTheHintTick) {
  auto d = chooser(ChooserMode::Link);
  EXPECT_FALSE(d->PanelTopp->isHidden());
  // Plays the mouse passing over a tab. The caption appears in brackets in the label and plain as
  // the tool tip.
  d->PageControl1TabTrack(d->PageControl1->indexOf(d->TSzip));
  EXPECT_EQ(d->LabelLAb->text(), QStringLiteral("(File incorporato)"));
  EXPECT_EQ(d->PageControl1->tabBar()->toolTip(), QStringLiteral("File incorporato"));
  ASSERT_TRUE(d->HintTimer->Enabled);
  // The handler is called directly, so the test need not wait for the interval. One tick clears
  // both texts and stops the timer.
  d->HintTimer->OnTimer(d->HintTimer);
  EXPECT_TRUE(d->LabelLAb->text().isEmpty());
  EXPECT_TRUE(d->PageControl1->tabBar()->toolTip().isEmpty());
  EXPECT_FALSE(d->HintTimer->Enabled);
  // The start tick runs once.
  ASSERT_TRUE(d->StartTimer->Enabled);
  d->StartTimer->OnTimer(d->StartTimer);
  EXPECT_FALSE(d->StartTimer->Enabled);
  // Where a page is chosen for a property there is no tab row to explain.
  EXPECT_TRUE(chooser(ChooserMode::PropertyPage)->PanelTopp->isHidden());
}

TEST_F(LinkTargetChooserTest, TheHintOfAnyControlKeepsTheTabCaptionForAnotherHintTick) {
  auto d = chooser(ChooserMode::Link);
  d->PageControl1TabTrack(d->PageControl1->indexOf(d->TSinternet));
  ASSERT_TRUE(d->HintTimer->Enabled);
  // Most of the tick has passed when the mouse reaches a view button.
  d->HintTimer->Countdown = 100;
  QEvent enter(QEvent::Enter);
  // The event goes to a view button, not to the chooser, which must notice it all the same and
  // give the caption another full tick.
  QApplication::sendEvent(d->BintI, &enter);
  EXPECT_EQ(d->HintTimer->Countdown, 900);
  EXPECT_EQ(d->LabelLAb->text(), QStringLiteral("(Indirizzo internet - programma)"));
  // A control without a hint, or one of another window, leaves the tick alone.
  d->HintTimer->Countdown = 100;
  // The search field has no hint of its own, and the button after it has one but lies outside the
  // dialog. Neither may touch the countdown.
  QApplication::sendEvent(d->Edit1, &enter);
  QToolButton elsewhere;
  elsewhere.setToolTip(QStringLiteral("altro"));
  QApplication::sendEvent(&elsewhere, &enter);
  EXPECT_EQ(d->HintTimer->Countdown, 100);
  // Once the dialog is closed, hints are no longer its business.
  d->reject();
  EXPECT_FALSE(d->HintTimer->Enabled);
  // The same event that restarted the countdown before must now leave the timer off.
  QApplication::sendEvent(d->BintI, &enter);
  EXPECT_FALSE(d->HintTimer->Enabled);
}

TEST_F(LinkTargetChooserTest, F1OpensTheHelpOnTheChooserAndIsTaken) {
  LinkDialogHost host;
  host.Document = &pages.doc;
  std::vector<QWidget*> helped;
  // Receives the dialog itself, so the help can open on the right subject.
  host.ShowHelp = [&helped](QWidget* dialog) { helped.push_back(dialog); };
  TFCollega d(host);
  d.FormShow();
  EXPECT_TRUE(d.FormKeyDown(Qt::Key_F1, Qt::NoModifier));
  ASSERT_EQ(helped.size(), 1U);
  EXPECT_EQ(helped[0], &d);
  EXPECT_FALSE(d.FormKeyDown(Qt::Key_F1, Qt::ShiftModifier));
  // With Shift the key is left alone, so the help is not opened a second time.
  EXPECT_EQ(helped.size(), 1U);
  // Without a help to open the key is still the dialog's.
  EXPECT_TRUE(chooser(ChooserMode::Link)->FormKeyDown(Qt::Key_F1, Qt::NoModifier));
}

TEST_F(LinkTargetChooserTest, APickedAnchorBlinksThreeTimes) {
  auto d = chooser(ChooserMode::LinkWithAnchor);
  // The field is red as long as no anchor is picked, and picking one brings back the application's
  // normal text colour.
  EXPECT_EQ(d->EditAncor->palette().color(QPalette::Text), QColor(Qt::red));
  d->PickAnchor(4);
  EXPECT_EQ(d->EditAncor->palette().color(QPalette::Text), QApplication::palette().color(QPalette::Text));
  EXPECT_EQ(d->Anchor(), 4);
  ASSERT_TRUE(d->AncorTimer->Enabled);
  // Each pass first checks that the timer still runs, so the blinking can stop neither before the
  // third tick nor after it.
  for (int tick = 0; tick < 3; ++tick) {
    ASSERT_TRUE(d->AncorTimer->Enabled) << tick;
    d->AncorTimer->OnTimer(d->AncorTimer);
  }
  EXPECT_FALSE(d->AncorTimer->Enabled);
  // The last tick must leave the normal background, not the one used for blinking.
  EXPECT_EQ(d->EditAncor->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
}

} // namespace
