// The main window's page commands: the page number box (Enter, its buttons,
// red past the end), page +1 and page -1 over deleted pages, choosing,
// making and pasting pages through the link-target chooser, and a copy of
// the selection saved as a template; the page tree beside the editor.

#include "dialogs/links/widgets/link_target_chooser.h"
#include "dialogs/properties/widgets/page_properties_dialog.h"
#include "document/document_access.h"
#include "document/undo_list.h"
#include "document/widgets/object_list_view.h"
#include "document/widgets/ordered_tree.h"
#include "foundation/widgets/file_list_view.h"
#include "foundation/widgets/spin_edit.h"
#include "foundation/widgets/tool_bar.h"
#include "main_form_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QPushButton>

namespace {

using namespace main_form_testing;

class MainFormPagesTest : public MainFormFixture {
 protected:
  static void deletePage(TMainForm& form, int index) {
    TAEHoggetto* page = aeh::ObjectAt(*form.mainAEHset, PageKind, index);
    ASSERT_NE(page, nullptr);
    page->SetSubtype(3);
    ASSERT_TRUE(page->IsDeleted());
  }
  static void show(TMainForm& form, int page) {
    form.Editor->SetMainPageNumber(page);
    settle();
  }
  static void typeIntoBox(TMainForm& form, const QString& number) {
    form.PageNumber->setText(number);
    QTest::keyClick(form.PageNumber, Qt::Key_Return);
    settle();
  }
  static QColor boxTextColour(TMainForm& form) { return form.PageNumber->palette().color(QPalette::Text); }
  static int pageCount(TMainForm& form) { return aeh::KindCount(*form.mainAEHset, PageKind); }
  // The text of the page a document stores at an index.
  static std::string pageText(const TAEHset& doc, int index) {
    const TAEHoggetto* page = aeh::ObjectAt(doc, PageKind, index);
    if (!page) return {};
    QByteArray bytes = page->ContentBytes();
    if (bytes.endsWith('\0')) bytes.chop(1);
    return bytes.toStdString();
  }
};

} // namespace

TEST_F(MainFormPagesTest, TheBoxShowsThePageAndEnterGoesToTheNumberTyped) {
  auto form = start();
  ASSERT_NE(form->PageNumber, nullptr);
  EXPECT_TRUE(form->ToolbarHistory->isAncestorOf(form->PageNumber));
  EXPECT_EQ(form->PageNumber->toolTip(), "Sfoglia pagine sequenzialmente");
  pagesUpTo(*form, 4);
  const QColor windowText = boxTextColour(*form);

  // The box follows the page shown, whoever changes it.
  show(*form, 2);
  EXPECT_EQ(form->PageNumber->Value(), 2);
  form->History->ShowRecentPage(3);
  settle();
  EXPECT_EQ(form->PageNumber->Value(), 3);

  typeIntoBox(*form, "1");
  EXPECT_EQ(form->Editor->MainPageNumber(), 1);
  EXPECT_FALSE(form->Pages->PastEnd());

  // Past the last slot: red, and a new page just past the last slot.
  typeIntoBox(*form, "9");
  EXPECT_EQ(pageCount(*form), 5);
  EXPECT_EQ(form->Editor->MainPageNumber(), 4);
  EXPECT_EQ(form->PageNumber->Value(), 4);
  EXPECT_TRUE(form->Pages->PastEnd());
  EXPECT_EQ(boxTextColour(*form), QColor(255, 0, 0));

  // Negative or unreadable: page 0, in the window-text colour again.
  for (const char* typed : {"-3", "abc"}) {
    show(*form, 2);
    typeIntoBox(*form, typed);
    EXPECT_EQ(form->Editor->MainPageNumber(), 0) << typed;
    EXPECT_EQ(boxTextColour(*form), windowText) << typed;
  }
  EXPECT_EQ(pageCount(*form), 5);
  EXPECT_TRUE(script.boxes().empty());
}

// Red says the number typed lay past the last page; a page reached another
// way (back, a recent page, a link) is a page that is there.
TEST_F(MainFormPagesTest, APageShownAnotherWayTakesTheRedOffTheBox) {
  auto form = start();
  pagesUpTo(*form, 4);
  const QColor windowText = boxTextColour(*form);
  show(*form, 2);

  typeIntoBox(*form, "9");
  ASSERT_EQ(boxTextColour(*form), QColor(255, 0, 0));
  form->History->Back();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 2);
  EXPECT_EQ(form->PageNumber->Value(), 2);
  EXPECT_FALSE(form->Pages->PastEnd());
  EXPECT_EQ(boxTextColour(*form), windowText);

  typeIntoBox(*form, "9");
  ASSERT_TRUE(form->Pages->PastEnd());
  form->History->ShowRecentPage(1);
  settle();
  EXPECT_EQ(form->PageNumber->Value(), 1);
  EXPECT_EQ(boxTextColour(*form), windowText);
}

TEST_F(MainFormPagesTest, TheButtonsAndPagePlusMinusStepOverDeletedPages) {
  auto form = start();
  pagesUpTo(*form, 4);
  deletePage(*form, 2);
  show(*form, 1);

  form->PageNumber->UpClick();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 3);
  form->PageNumber->DownClick();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 1);

  EXPECT_TRUE(form->dispatch(MainCommand::PagePlus));
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 3);
  EXPECT_EQ(form->PageNumber->Value(), 3);
  // From the last page: a new page, red. The document files it in the
  // first free slot, which the deleted page gave up.
  EXPECT_TRUE(form->dispatch(MainCommand::PagePlus));
  settle();
  EXPECT_TRUE(form->Pages->PastEnd());
  EXPECT_EQ(pageCount(*form), 4);
  EXPECT_EQ(form->Editor->MainPageNumber(), 2);
  EXPECT_FALSE(aeh::ObjectAt(*form->mainAEHset, PageKind, 2)->IsDeleted());
  EXPECT_EQ(form->PageNumber->Value(), 2);
  EXPECT_TRUE(form->dispatch(MainCommand::PageMinus));
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 1);
  EXPECT_FALSE(form->Pages->PastEnd());

  // The keys: Ctrl with minus, on page 0 it stays there.
  show(*form, 0);
  form->Editor->RefocusActiveControl();
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), Qt::Key_Minus,
                  Qt::ControlModifier);
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 0);
  EXPECT_EQ(form->PageNumber->Value(), 0);
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), Qt::Key_Plus,
                  Qt::ControlModifier);
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 1);

  // Outside edit mode neither the buttons nor the commands browse.
  form->Editor->SetReadOnly(true);
  form->updateCommandStatus();
  EXPECT_FALSE(form->dispatch(MainCommand::PagePlus));
  form->PageNumber->UpClick();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 1);
  EXPECT_EQ(form->PageNumber->Value(), 1);
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(MainFormPagesTest, ThePageMenusOfferTheCommands) {
  auto form = start();
  const QList<QAction*> hypertext = form->Ipertesto1->actions();
  for (QAction* item : {form->Paginedellipertesto1, form->Pagina11, form->Pagina12, form->Nuovapagina2,
                        form->Incollapaginada1, form->Pastefromtemplate1, form->Copytotemplate1}) {
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(hypertext.contains(item)) << item->objectName().toStdString();
  }
  // The history's items come first.
  EXPECT_LT(hypertext.indexOf(form->Vaiapagina1->menuAction()), hypertext.indexOf(form->Paginedellipertesto1));
  EXPECT_EQ(form->Nuovapagina2->text(), "Aggiungi nuova pagina");
  EXPECT_EQ(form->Paginedellipertesto1->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F12));
  // "Vai a pagina" and the box's menu choose a page before their recent pages.
  const QList<QAction*> goTo = form->Vaiapagina1->actions();
  EXPECT_EQ(goTo.indexOf(form->Sceglidaanteprima1), goTo.indexOf(form->N37) - 1);
  EXPECT_EQ(form->Sceglidaanteprima1->text(), "&Scegli da anteprima...");
  const QList<QAction*> boxMenu = form->PopupMenuChPag->actions();
  EXPECT_LT(boxMenu.indexOf(form->MenuItem1), boxMenu.indexOf(form->N39));
  EXPECT_EQ(form->MenuItem1->text(), "&Vai a pagina...");
  EXPECT_EQ(form->PageNumber->contextMenuPolicy(), Qt::CustomContextMenu);
  // The new page: the Insert menu after the self-referencing link, and the
  // button NuovaPagina on the main toolbar.
  const QList<QAction*> insert = form->Inserisci1->actions();
  EXPECT_EQ(insert.indexOf(form->Nuovapagina1), insert.indexOf(form->Collegamentoautoreferente1) + 1);
  EXPECT_EQ(form->Nuovapagina1->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
  EXPECT_NE(form->ToolbarFile->findChild<QWidget*>(QStringLiteral("NuovaPagina")), nullptr);
}

TEST_F(MainFormPagesTest, AChosenPageIsShownAndCancelChangesNothing) {
  auto form = start();
  pagesUpTo(*form, 4);
  show(*form, 1);
  int runs = 0;
  bool cancel = false;
  form->LinkChooserHook = [&](TFCollega& chooser) {
    ++runs;
    chooser.FormShow();
    EXPECT_EQ(chooser.Mode, ChooserMode::ShowPage);
    EXPECT_EQ(chooser.windowTitle(), "Visualizza...");
    // It opens on the page shown.
    const TAEHoggetto* selected = chooser.AEHListViewPag->SelectedObject();
    EXPECT_TRUE(selected && selected->Index() == 1);
    if (cancel) {
      chooser.BAnnullaClick();
      return chooser.result();
    }
    chooser.AEHListViewPag->SelectRef(aeh::ObjectAt(*form->mainAEHset, PageKind, 3)->GetRef());
    chooser.AEHListViewPagClick();
    chooser.BOkClick();
    return chooser.result();
  };
  form->MenuItem1->trigger();
  settle();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(form->Editor->MainPageNumber(), 3);
  EXPECT_EQ(form->PageNumber->Value(), 3);

  show(*form, 1);
  cancel = true;
  form->Paginedellipertesto1->trigger();
  settle();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(form->Editor->MainPageNumber(), 1);
  EXPECT_EQ(pageCount(*form), 4);
}

TEST_F(MainFormPagesTest, ANewPageIsMadeAndShownAfterThePageShownIsStored) {
  auto form = start();
  type(*form, QStringLiteral("prima"));
  const int before = pageCount(*form);
  form->LinkChooserHook = [&](TFCollega& chooser) {
    chooser.FormShow();
    EXPECT_EQ(chooser.Mode, ChooserMode::NewPage);
    EXPECT_EQ(chooser.PageControl1->currentWidget(), chooser.TSvuota);
    // The page edited is already stored when the chooser opens.
    EXPECT_NE(pageText(*form->mainAEHset, 0).find("prima"), std::string::npos);
    chooser.BOkClick();
    return chooser.result();
  };
  auto* button = qobject_cast<QToolButton*>(form->ToolbarFile->findChild<QWidget*>(QStringLiteral("NuovaPagina")));
  ASSERT_NE(button, nullptr);
  button->click();
  settle();
  ASSERT_EQ(pageCount(*form), before + 1);
  EXPECT_EQ(form->Editor->MainPageNumber(), before);
  EXPECT_EQ(form->PageNumber->Value(), before);
  EXPECT_TRUE(form->Session->IsModified());
  EXPECT_TRUE(script.boxes().empty());
}

// New pages are numbered one after the other, whatever the chooser made
// meanwhile to show its previews: in a stored hypertext 1, 2, 3; in a new
// one, whose cover page is untitled too, from 2 on.
TEST_F(MainFormPagesTest, NewPagesAreNumberedOneAfterTheOther) {
  const QString stored = folder.filePath(QStringLiteral("libro.aeh"));
  {
    const aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    aeh::New(doc);
    auto page = std::unique_ptr<TAEHoggetto>(new TAEHtesto);
    page->SetKind(TOggettiHel::testoHtml);
    page->SetDocument(&doc);
    page->Clear();
    page->InitDefaults();
    page->SetName("Copertina");
    ASSERT_NE(TAEHoggetto::RegisterInSet(std::move(page)), nullptr);
    ASSERT_TRUE(aeh::SaveToFile(doc, stored));
  }
  auto form = start({stored});
  form->LinkChooserHook = [](TFCollega& chooser) {
    chooser.FormShow();
    chooser.BOkClick();
    return chooser.result();
  };
  auto newPageName = [&form] {
    form->Pages->NewPage();
    settle();
    const TAEHoggetto* page = aeh::ObjectAt(*form->mainAEHset, PageKind, form->Editor->MainPageNumber());
    return page ? QString::fromStdString(page->GetName()) : QString();
  };
  QStringList names;
  for (int i = 0; i < 3; ++i) names << newPageName();
  EXPECT_EQ(names, QStringList({"Senza titolo 1", "Senza titolo 2", "Senza titolo 3"}));

  form->Session->FileNew();
  settle();
  ASSERT_EQ(aeh::ObjectAt(*form->mainAEHset, PageKind, 0)->GetName(), "Senza titolo 1");
  EXPECT_EQ(newPageName(), QStringLiteral("Senza titolo 2"));
  EXPECT_EQ(newPageName(), QStringLiteral("Senza titolo 3"));
}

TEST_F(MainFormPagesTest, CopyToTemplateWithoutASelectionOnlyTellsTheAuthor) {
  auto form = start();
  type(*form, QStringLiteral("testo"));
  saveAs = folder.filePath(QStringLiteral("mai.aeh"));
  form->Copytotemplate1->trigger();
  settle();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes().front().text, "Seleziona prima un'immagine o un blocco di testo!");
  EXPECT_TRUE(proposed.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(saveAs));
}

TEST_F(MainFormPagesTest, TheSelectionBecomesATemplateThatPastesIntoAPage) {
  auto form = start();
  type(*form, QStringLiteral("Ciao mondo"));
  TAEHbox* b = box(*form);
  const int p = b->GetSelStart().paragraph;
  b->SetSelection({p, 5}, {p, 10});
  ASSERT_TRUE(b->HasSelection);
  const std::string pageBefore = stored(*form);
  const int pagesBefore = pageCount(*form);
  const int undoBefore = aeh::UndoList(*form->mainAEHset).UndoCount();

  // A name of another type still gives a hypertext.
  const QString templates = PageCommands::TemplatesFolder();
  saveAs = QDir(templates).filePath(QStringLiteral("saluto.txt"));
  form->Copytotemplate1->trigger();
  settle();
  EXPECT_EQ(proposed, QDir(templates).filePath(QStringLiteral("Template_Senza titolo_1.aeh")));
  const QString written = saveAs + QStringLiteral(".aeh");
  ASSERT_TRUE(QFileInfo::exists(written));
  EXPECT_FALSE(QFileInfo::exists(saveAs));
  EXPECT_TRUE(script.boxes().empty());
  {
    const aeh::DocumentHandle copyHandle = aeh::MakeDocument();
    TAEHset& copy = *copyHandle;
    ASSERT_TRUE(aeh::LoadFromFile(copy, written));
    const std::string text = pageText(copy, 0);
    EXPECT_NE(text.find("mondo"), std::string::npos) << text;
    EXPECT_EQ(text.find("Ciao"), std::string::npos) << text;
  }
  // The author's document is as it was.
  EXPECT_EQ(stored(*form), pageBefore);
  EXPECT_EQ(pageCount(*form), pagesBefore);
  EXPECT_EQ(aeh::UndoList(*form->mainAEHset).UndoCount(), undoBefore);

  // "Incolla da modello..." finds it in the chooser's templates and pastes it
  // into the page shown.
  show(*form, pagesBefore);
  ASSERT_EQ(form->Editor->MainPageNumber(), pagesBefore);
  form->LinkChooserHook = [&](TFCollega& chooser) {
    chooser.FormShow();
    EXPECT_EQ(chooser.Mode, ChooserMode::PasteTemplate);
    EXPECT_EQ(chooser.PageControl1->currentWidget(), chooser.TSmodelli);
    EXPECT_EQ(QFileInfo(chooser.EditMod->text()).fileName(), QStringLiteral("saluto.txt.aeh"));
    chooser.BOkClick();
    return chooser.result();
  };
  form->Pastefromtemplate1->trigger();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), pagesBefore);
  EXPECT_NE(stored(*form).find("mondo"), std::string::npos) << stored(*form);
  EXPECT_EQ(pageCount(*form), pagesBefore + 1);
}

TEST_F(MainFormPagesTest, APageOfTheHypertextPastesIntoThePageShown) {
  auto form = start();
  type(*form, QStringLiteral("originale"));
  const int second = pageCount(*form);
  show(*form, second);
  form->LinkChooserHook = [&](TFCollega& chooser) {
    chooser.FormShow();
    EXPECT_EQ(chooser.Mode, ChooserMode::PastePage);
    EXPECT_EQ(chooser.PageControl1->currentWidget(), chooser.TSlinkInternoC);
    chooser.AEHListViewPag->SelectRef(aeh::ObjectAt(*form->mainAEHset, PageKind, 0)->GetRef());
    chooser.AEHListViewPagClick();
    chooser.BOkClick();
    return chooser.result();
  };
  form->Incollapaginada1->trigger();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), second);
  EXPECT_EQ(pageCount(*form), second + 1);
  EXPECT_NE(stored(*form).find("originale"), std::string::npos) << stored(*form);
  EXPECT_TRUE(form->Session->IsModified());
}

// A page renamed in its properties is stored once it is left: the tree names
// it by its new title at once, also when shown afterwards, and by the stored
// title when the rename was not kept.
TEST_F(MainFormPagesTest, APageRenamedInItsPropertiesHasItsNewTitleInThePageTree) {
  auto form = start();
  pagesUpTo(*form, 3);
  show(*form, 1);
  auto nodeOfPage = [&form](int index) {
    const QTreeWidgetItem* root = form->FTocTree->topLevelItem(0);
    return root && index < root->childCount() ? root->child(index)->text(0) : QString();
  };
  QString title;
  titlePagesFrom(*form, title);
  form->Seetree1->trigger();
  settle();
  ASSERT_FALSE(form->FTocTree->isHidden());
  ASSERT_EQ(nodeOfPage(1), "P1");

  title = QStringLiteral("Capitolo uno");
  form->Proprietpaginasfondo1->trigger();
  settle();
  EXPECT_EQ(nodeOfPage(1), title);
  EXPECT_EQ(nodeOfPage(0), "P0");
  // Hidden and shown again while the page is still being edited.
  form->Seetree1->trigger();
  form->Seetree1->trigger();
  settle();
  EXPECT_EQ(nodeOfPage(1), title);
  // Stored when left: the tree reads it from the document.
  show(*form, 2);
  EXPECT_EQ(aeh::ObjectAt(*form->mainAEHset, PageKind, 1)->GetName(), "Capitolo uno");
  EXPECT_EQ(nodeOfPage(1), title);

  // A reload that drops the edits gives the tree the stored title back.
  show(*form, 1);
  title = QStringLiteral("Provvisorio");
  form->Proprietpaginasfondo1->trigger();
  settle();
  ASSERT_EQ(nodeOfPage(1), title);
  form->Editor->SetSaveOnExit(false);
  show(*form, 0);
  form->Editor->SetSaveOnExit(true);
  settle();
  EXPECT_EQ(aeh::ObjectAt(*form->mainAEHset, PageKind, 1)->GetName(), "Capitolo uno");
  EXPECT_EQ(nodeOfPage(1), "Capitolo uno");
}

// A page clicked in the page tree is shown and the tree keeps the keys: the
// arrow keys go on through the pages, each one shown in turn.
TEST_F(MainFormPagesTest, TheArrowKeysWalkThePageTreeAfterAClick) {
  auto form = start();
  pagesUpTo(*form, 4);
  show(*form, 3);
  form->Seetree1->trigger();
  settle();
  TAEHorderedTree* tree = form->FTocTree;
  ASSERT_FALSE(tree->isHidden());
  const QTreeWidgetItem* root = tree->topLevelItem(0);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->childCount(), 4);
  auto shownFromTree = [&form](int page) {
    ASSERT_EQ(form->FPendingAction, paTreeClick) << page;
    form->RunPendingAction();
    settle();
    EXPECT_EQ(form->Editor->MainPageNumber(), page);
  };

  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(root->child(0)).center());
  shownFromTree(0);
  EXPECT_EQ(QApplication::focusWidget(), tree);
  for (const auto& [key, page] : {std::pair{Qt::Key_Down, 1}, std::pair{Qt::Key_Down, 2}, std::pair{Qt::Key_Up, 1}}) {
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr) << page;
    QTest::keyClick(keys, key);
    shownFromTree(page);
    EXPECT_EQ(QApplication::focusWidget(), tree) << page;
  }
  EXPECT_EQ(form->PageNumber->Value(), 1);
}

// The page tree beside the editor shows the pages of the hypertext open now:
// the pages made and deleted since it was shown, none of a hypertext that
// was replaced; looking at it gives the hypertext no stored order, and the
// order the author arranged survives a save and a reopening.
TEST_F(MainFormPagesTest, ThePageTreeFollowsThePagesAndNeverStoresAnOrder) {
  auto form = start();
  pagesUpTo(*form, 3);
  auto pageNodes = [&form] {
    QStringList names;
    const QTreeWidgetItem* root = form->FTocTree->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i) names << root->child(i)->text(0);
    return names;
  };
  form->Seetree1->trigger();
  settle();
  ASSERT_FALSE(form->FTocTree->isHidden());
  EXPECT_EQ(pageNodes(), QStringList({"P0", "P1", "P2"}));
  EXPECT_FALSE(aeh::PageTreeObject(*form->mainAEHset)->HasContent());

  // A page made with "Nuova pagina...", then one deleted from the album.
  form->LinkChooserHook = [](TFCollega& chooser) {
    chooser.FormShow();
    chooser.BOkClick();
    return chooser.result();
  };
  form->Nuovapagina1->trigger();
  settle();
  ASSERT_EQ(pageCount(*form), 4);
  EXPECT_EQ(pageNodes().size(), 4);
  EXPECT_EQ(pageNodes().mid(0, 3), QStringList({"P0", "P1", "P2"}));
  deletePage(*form, 1);
  form->CoverButton->trigger();
  settle();
  EXPECT_EQ(pageNodes().mid(0, 2), QStringList({"P0", "P2"}));
  EXPECT_FALSE(aeh::PageTreeObject(*form->mainAEHset)->HasContent());

  // An order the author arranged is what the tree shows, after a save and
  // after opening the file again.
  const QByteArray order = "a0,-2,libro.aeh\r\na1,2,x\r\na1,0,x\r\n";
  aeh::PageTreeObject(*form->mainAEHset)->SetContent(order);
  const QString file = folder.filePath(QStringLiteral("libro.aeh"));
  saveAs = file;
  form->FileSaveAsItem->trigger();
  settle();
  ASSERT_TRUE(QFileInfo::exists(file));
  EXPECT_EQ(pageNodes(), QStringList({"P2", "P0"}));
  form->Session->LoadDocument(file, false);
  settle();
  if (form->FTocTree->isHidden()) form->Seetree1->trigger();
  settle();
  ASSERT_FALSE(form->FTocTree->isHidden());
  EXPECT_EQ(pageNodes(), QStringList({"P2", "P0"}));
  EXPECT_EQ(aeh::PageTreeObject(*form->mainAEHset)->ContentBytes(), order);

  // "Nuovo ipertesto": nothing of the hypertext that went.
  form->Session->FileNew();
  settle();
  EXPECT_FALSE(pageNodes().contains(QStringLiteral("P2")));
  EXPECT_FALSE(aeh::PageTreeObject(*form->mainAEHset)->HasContent());
}
