// The link-target chooser: the live preview of the page being edited (which
// never leaves a page or an undo step in the author's document), the page,
// address, other-hypertext, file and new-page tabs, the copy tabs (a page of
// this hypertext, of another one, of an HTML file) with the paste mode, and
// cancel.

#include "dialogs/links/widgets/link_target_chooser.h"
#include "document/document_object.h"
#include "foundation/option_store.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/file_list_view.h"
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
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace framefx;

constexpr int PageKind = static_cast<int>(TOggettiHel::testoHtml);

class LinkTargetChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings of its own (remembered folders, the HTML warning), and the
    // shared timer on which the file lists watch their folders.
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
    Qo100Timer->SetEnabled(true);
    first = pages.page("Prima");
    second = pages.page("Seconda");
    second->SetName("Seconda");
  }

  void TearDown() override {
    Qo100Timer->SetEnabled(false);
    qputenv("QUILLORY_CONFIG_DIR", previousConfig_);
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

  QTemporaryDir config_;
  QByteArray previousConfig_;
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

TEST_F(LinkTargetChooserTest, ThePreviewsPickAnchorsExactlyWhenTheAnchorPanelIsShown) {
  struct Case { int mode; bool hideAnchor; bool picks; };
  for (const Case c : {Case{1, false, true}, Case{1, true, false}, Case{0, false, false}, Case{3, false, true}}) {
    SCOPED_TRACE(c.mode);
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
  if (!box) return text;
  for (std::size_t i = static_cast<std::size_t>(box->HeaderCount); i < box->Paragraphs.size(); ++i)
    text += box->Paragraphs[i]->Text + "\n";
  return text;
}

TAEHbox* shownBox(TInsiemeCornici* frameSet) {
  return frameSet && !frameSet->PageViewRegistry.empty() && frameSet->PageViewRegistry.at(0)
             ? frameSet->PageViewRegistry.at(0)->Box
             : nullptr;
}

QString writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  return path;
}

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
    ASSERT_TRUE(other.doc.SaveToFile(otherFile, 2, 0));
  }

  // The chooser on the main editor; new pages are shown there.
  std::unique_ptr<TFCollega> copier(int mode, const QString& sourceFile = {}, int sourcePage = -1) {
    LinkDialogHost host;
    host.Document = &pages.doc;
    host.MainEditor = editor.get();
    host.ShowPage = [this](int page) {
      shownPages.push_back(page);
      editor->SetMainPageNumber(page);
    };
    auto d = std::make_unique<TFCollega>(host);
    d->Mode = mode;
    d->SourceFile = sourceFile;
    d->SourcePage = sourcePage;
    d->OnLink = [this](TAEHoggetto* object) { linked.push_back(object); };
    d->FormShow();
    return d;
  }

  int pageCount() const { return pages.doc.KindCount(PageKind); }
  QStringList undoCaptions() { return pages.doc.UndoList().UndoCaptions(); }

  QTemporaryDir folder;
  PagesDocument other;
  QString otherFile;
};

TEST_F(ChooserCopyTest, EachCopyTabMakesOneNewPageHoldingTheSourcePagesText) {
  const QString page = writeFile(folder.filePath(QStringLiteral("pagina.htm")),
                                 "<html><head><title>Web</title></head><body><p>Testo dal web</p></body></html>");
  struct Case {
    const char* name;
    std::function<void(TFCollega&)> choose;
    std::string text;
  };
  const Case cases[] = {
      {"a page of this hypertext",
       [this](TFCollega& d) {
         d.PageControl1->setCurrentWidget(d.TSlinkInternoC);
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
    const int before = pageCount();
    auto d = copier(9);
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
    EXPECT_NE(allText(shownBox(editor.get())).find(c.text), std::string::npos) << allText(shownBox(editor.get()));
    // One step, the paste into the new page (showing it started the list
    // afresh); nothing of the sources.
    EXPECT_EQ(undoCaptions(), QStringList{QStringLiteral("Copio pagina da preesistente")});
  }
  // The source documents are untouched and no stray page was made.
  EXPECT_EQ(other.doc.KindCount(PageKind), 2);
  for (const auto& box : messages.boxes()) ADD_FAILURE() << box.text.toStdString();
}

TEST_F(ChooserCopyTest, CancelAndASourceWithoutAPageLeaveTheDocumentAsItWas) {
  const int before = pageCount();
  const QStringList undoBefore = undoCaptions();
  {
    auto d = copier(9);
    d->PageControl1->setCurrentWidget(d->TSaltroIpertestoC);
    EXPECT_FALSE(d->BOk->isEnabled());
    // OK on a copy tab whose source shows no page does nothing.
    d->Commit(1);
    EXPECT_NE(d->result(), QDialog::Accepted);
    d->EditFileAI->setText(otherFile);
    d->UpdateOtherHypertext(0);
    ASSERT_TRUE(d->BOk->isEnabled());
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
  box->SetSelection(box->TextEndPos(), box->TextEndPos());
  auto d = copier(10, otherFile, 1);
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
  EXPECT_EQ(d->NewPage, -1);
  EXPECT_TRUE(linked.empty());
  const std::string text = allText(shownBox(editor.get()));
  EXPECT_NE(text.find("Prima"), std::string::npos) << text;
  EXPECT_NE(text.find("Altra due"), std::string::npos) << text;

  // The open document itself as the source: the copy-of-page tab, at the page.
  // A save loads the document again: its objects are new ones afterwards.
  const int secondIndex = second->Index();
  ASSERT_TRUE(pages.doc.SaveToFile(folder.filePath(QStringLiteral("proprio.aeh")), 2, 0));
  auto own = copier(10, pages.doc.AEHFileName(), secondIndex);
  EXPECT_EQ(own->PageControl1->currentWidget(), own->TSlinkInternoC);
  ASSERT_NE(own->AEHListViewPag->SelectedObject(), nullptr);
  EXPECT_EQ(own->AEHListViewPag->SelectedObject()->Index(), secondIndex);
}

TEST_F(ChooserCopyTest, AnExportedHtmlPageLeadsToItsHypertext) {
  const QString exported = writeFile(folder.filePath(QStringLiteral("esportata.htm")),
                                     "<html><head>\n<!-- pagOxel=\"1;altro.aeh\" -->\n<!-- ver3.0 -->\n"
                                     "<title>Altra due</title></head><body><p>Altra due</p></body></html>");
  auto d = copier(9);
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
  d->BHypClick();
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TSaltroIpertestoC) << "mode 9 copies";
  ASSERT_NE(d->AEHListViewAI->SelectedObject(), nullptr);
  EXPECT_EQ(d->AEHListViewAI->SelectedObject()->Index(), 1);

  // The hypertext moved: the author is asked where it is.
  const QString moved = folder.filePath(QStringLiteral("spostato.aeh"));
  ASSERT_TRUE(QFile::rename(otherFile, moved));
  // Links are made relative to the open document's file.
  ASSERT_TRUE(pages.doc.SaveToFile(folder.filePath(QStringLiteral("proprio.aeh")), 2, 0));
  auto again = copier(0);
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
  EXPECT_EQ(again->ElinkAI->text(), QStringLiteral("oxel://spostato.aeh|1"));
}

TEST_F(ChooserCopyTest, AnHtmlFileWithoutPreviewIsReadOnOkAfterOneWarning) {
  const QString page = writeFile(folder.filePath(QStringLiteral("pagina.htm")),
                                 "<html><body><p>Letta al momento</p></body></html>");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto d = copier(9);
    d->PageControl1->setCurrentWidget(d->TShtml);
    d->CBpreview->click();
    ASSERT_FALSE(d->CBpreview->isChecked());
    d->HtmlFiles->SetDirectory(folder.path());
    d->HtmlFiles->SetItemIndex(d->HtmlFiles->IndexOfPath(page));
    d->HtmlFilesClick();
    EXPECT_EQ(shownBox(d->PreviewHtml), nullptr) << "nothing read before OK";
    ASSERT_TRUE(d->BOk->isEnabled());
    d->BOkClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_NE(allText(shownBox(editor.get())).find("Letta al momento"), std::string::npos);
  }
  // The warning comes the first time only.
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_TRUE(messages.boxes()[0].text.startsWith(
      QStringLiteral("Questo programma non è stato pensato per l'import HTML.")));
  EXPECT_EQ(ReadOption(QStringLiteral("impHTML")), QStringLiteral("1"));
}

TEST_F(ChooserCopyTest, AFileThatIsNoHypertextIsRefusedWithItsMessage) {
  const QString broken = writeFile(folder.filePath(QStringLiteral("rotto.aeh")), "non sono un ipertesto");
  auto d = copier(9);
  d->PageControl1->setCurrentWidget(d->TSaltroIpertestoC);
  d->FileListAI->SetDirectory(folder.path());
  d->FileListAI->SetItemIndex(d->FileListAI->IndexOfPath(broken));
  d->FileListAIClick();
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
  EXPECT_EQ(d->FileListAI->ItemIndex(), -1);
  d->CercaFileAIClick();
  EXPECT_EQ(d->EditFileAI->text(), otherFile);
  EXPECT_EQ(d->AEHListViewAI->topLevelItemCount(), 2);
}

} // namespace
