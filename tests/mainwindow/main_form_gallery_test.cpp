// The window's commands for a new hypertext from a template, symbols,
// anchors and the picture gallery, and the tips window at start.

#include "dialogs/properties/widgets/anchor_symbol_dialogs.h"
#include "dialogs/properties/widgets/gallery_dialog.h"
#include "dialogs/properties/widgets/new_hypertext_dialog.h"
#include "dialogs/properties/widgets/tips_window.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_text_services.h"
#include "document/record_layout.h"
#include "document/undo_list.h"
#include "editor/paragraph.h"
#include "foundation/option_store.h"
#include "foundation/widgets/file_list_view.h"
#include "foundation/widgets/font_color_boxes.h"
#include "foundation/widgets/spin_edit.h"
#include "main_form_fixture.h"
#include "mainwindow/widgets/start_tips.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace main_form_testing;

// Drives a whole main window through its insert, template, gallery and tips commands and checks
// what ends up in the document, the options and the files on disk. A test puts its hook on the
// window first; the command then hands the dialog to that hook, which fills it in as an author
// would and returns its result. After settle() the test reads the stored text, the page counts or
// the options. The hooks capture the test's locals by reference, so a command has to run while
// those locals are alive. The save name in saveAs likewise has to be set before the command that
// saves.
class MainFormGalleryTest : public MainFormFixture {};

// The undo count is taken after "ab" is typed, so the one extra step belongs to the symbol alone.
// Typing "c" afterwards shows where the caret was left: it has to land behind the symbol in the
// stored text.
TEST_F(MainFormGalleryTest, ASymbolIsTypedAtTheCaretAsOneStepAndTheCaretMovesPast) {
  auto form = start();
  type(*form, QStringLiteral("ab"));
  const int steps = aeh::UndoList(*form->mainAEHset).UndoCount();
  QString font;
  form->SymbolDialogHook = [&](TFInsSym& dialog) {
    font = dialog.FontName;
    // 193 is 0xC1, the byte the stored text is searched for below.
    dialog.StringGrid1->setCurrentCell(5, 1);  // 193, "Á"
    dialog.Button2Click();
    return dialog.result();
  };
  form->Inserting->Symbol();
  settle();
  EXPECT_EQ(font, form->FontName->currentText());
  EXPECT_EQ(aeh::UndoList(*form->mainAEHset).UndoCount(), steps + 1);
  type(*form, QStringLiteral("c"));
  // The literal is split before "c" because a hex escape takes in all the hex digits that follow
  // it: "\xC1c" would be read as the single escape 0xC1C.
  EXPECT_NE(stored(*form).find("ab\xC1" "c"), std::string::npos) << stored(*form);

  // Annulla types nothing.
  form->SymbolDialogHook = [](TFInsSym& dialog) {
    dialog.Button1->click();
    return dialog.result();
  };
  form->Inserting->Symbol();
  settle();
  // The whole stored text is compared here, not searched, so a cancelled dialog that left a second
  // symbol or some stray markup would fail too.
  EXPECT_EQ(stored(*form), "<Z S0 >ab\xC1" "c");
  EXPECT_TRUE(form->FReady);
}

// The cases run in order on the same anchor, and the expected number carries over: 42 is accepted,
// 7 is cancelled and so leaves 42, and "nove", accepted though it is no number, gives 0.
TEST_F(MainFormGalleryTest, TheAnchorsPropertiesChangeItsNumber) {
  auto form = start();
  type(*form, QStringLiteral("a"));
  form->Inserting->Anchor();
  settle();
  TAEHoggetto* anchor = nullptr;
  // An anchor sits in the text as an object at a character position, so finding it means asking
  // the paragraphs position by position. The pointer found stays in use through all the cases
  // below.
  for (const auto& p : box(*form)->Paragraphs)
    for (int k = 0; k < static_cast<int>(p->Text.size()); ++k)
      if (TAEHoggetto* o = p->ObjectAt(k); IsAnchorMarker(o)) anchor = o;
  ASSERT_NE(anchor, nullptr);

  struct Case {
    const char* typed;
    bool ok;
    int number;
  };
  for (const Case& c : {Case{"42", true, 42}, Case{"7", false, 42}, Case{"nove", true, 0}}) {
    SCOPED_TRACE(c.typed);
    int shownNumber = -1;
    // Set anew on each turn, because the lambda holds references to variables that live for one
    // turn of the loop.
    form->AnchorDialogHook = [&](TFancora& dialog) {
      shownNumber = dialog.Eancora->Value();
      // The text is set directly, not through a numeric value, so that the last case can enter
      // letters.
      dialog.Eancora->setText(QString::fromLatin1(c.typed));
      (c.ok ? dialog.Bok : dialog.Bcancel)->click();
      return dialog.result();
    };
    // True is expected for the cancelled case as well: the result says that the object had a
    // properties dialog, not that anything was changed.
    EXPECT_TRUE(form->Properties->EditObject(anchor));
    settle();
    EXPECT_EQ(AnchorNumber(*anchor), c.number);
  }
  // Another object is not the anchor dialog's.
  EXPECT_FALSE(form->Properties->EditAnchor(aeh::ObjectAt(*form->mainAEHset, PageKind, 0)));
}

TEST_F(MainFormGalleryTest, NuovoDaLoadsTheChosenFileAsANewUntitledDocument) {
  // A model with three pages, saved and then left alone.
  {
    auto maker = start();
    // The count is read again on each turn, so the page asked for lies beyond those there are at
    // that moment. The check for at least three pages further down depends on this adding them.
    for (int i = 0; i < 2; ++i) maker->Editor->SetMainPageNumber(aeh::KindCount(*maker->mainAEHset, PageKind) + 1);
    saveAs = folder.filePath(QStringLiteral("modello.aeh"));
    maker->Session->FileSaveAs();
    settle();
  }
  const QString model = folder.filePath(QStringLiteral("modello.aeh"));
  ASSERT_TRUE(QFileInfo::exists(model));
  // Taken once the window that wrote the model is gone, so a later time can only come from opening
  // it as a template.
  const QDateTime written = QFileInfo(model).lastModified();

  auto form = start();
  form->NewHypertextHook = [&](TFNewHyp& dialog) {
    // Both hooks of this test end in the same BOkClick; the tab made current beforehand is what
    // separates loading an existing file from starting an empty hypertext.
    dialog.PageControl1->setCurrentWidget(dialog.TSdaEsis);
    dialog.EditFileAI->setText(model);
    dialog.SearchExisting();
    dialog.BOkClick();
    return dialog.result();
  };
  form->Gallery->NewFromTemplate();
  settle();
  EXPECT_EQ(form->FFileName, QStringLiteral("Senza titolo"));
  EXPECT_GE(aeh::LiveCount(*form->mainAEHset, PageKind), 3);
  EXPECT_EQ(QFileInfo(model).lastModified(), written);

  // "Nuovo": an empty hypertext.
  form->NewHypertextHook = [](TFNewHyp& dialog) {
    dialog.PageControl1->setCurrentWidget(dialog.TSnuovo);
    dialog.BOkClick();
    return dialog.result();
  };
  // The answer has to be queued before the command runs, and only a modified document is expected
  // to ask.
  if (form->Session->IsModified()) script.answer(7);  // do not save the changes
  form->Gallery->NewFromTemplate();
  settle();
  // Exactly one page shows that the pages loaded from the model were replaced, not added to.
  EXPECT_EQ(aeh::LiveCount(*form->mainAEHset, PageKind), 1);
  EXPECT_TRUE(form->FReady);
}

// A document started from a model exports under its own name: the model's
// export prefix (made from the model's file name) is not carried over, and
// the first save gives the document its own.
TEST_F(MainFormGalleryTest, ADocumentStartedFromAModelTakesTheExportPrefixOfItsOwnName) {
  const QString model = folder.filePath(QStringLiteral("gal2.aeh"));
  {
    auto maker = start();
    type(*maker, QStringLiteral("galleria"));
    saveAs = model;
    ASSERT_TRUE(maker->Session->FileSaveAs());
    // The prefix is the file name without its extension: gal2.aeh gives "gal2". Checking it here
    // makes the empty prefix after loading meaningful, since the model does have one to carry
    // over.
    EXPECT_EQ(aeh::GetExpPrefix(*maker->mainAEHset), "gal2");
  }
  auto form = start();
  form->NewHypertextHook = [&](TFNewHyp& dialog) {
    dialog.PageControl1->setCurrentWidget(dialog.TSdaEsis);
    dialog.EditFileAI->setText(model);
    dialog.SearchExisting();
    dialog.BOkClick();
    return dialog.result();
  };
  form->Gallery->NewFromTemplate();
  settle();
  ASSERT_EQ(form->FFileName, QStringLiteral("Senza titolo"));
  EXPECT_NE(stored(*form).find("galleria"), std::string::npos);
  EXPECT_EQ(aeh::GetExpPrefix(*form->mainAEHset), "");
  // Until this line saveAs still names the model, so it has to change before FileSave, which asks
  // for a name because the document is untitled.
  saveAs = folder.filePath(QStringLiteral("viaggio.aeh"));
  ASSERT_TRUE(form->Session->FileSave());
  EXPECT_EQ(aeh::GetExpPrefix(*form->mainAEHset), "viaggio");
}

// The window is built by hand here, not with start(), because the chooser comes up while the
// window is being shown: the option and both hooks must be in place before show().
TEST_F(MainFormGalleryTest, TheStartShowsTheChooserWhenAskedAndUltimoFileGoesOn) {
  WriteOption(QStringLiteral("NuovoDa"), QStringLiteral("1"));
  int shown = 0;
  auto form = std::make_unique<TMainForm>();
  form->NewHypertextHook = [&](TFNewHyp& dialog) {
    ++shown;
    // Unticking the box is what should turn the stored "NuovoDa" from 1 to 0, checked after the
    // window has settled.
    dialog.ShowAtStart->setChecked(false);
    dialog.BLastfileClick();
    return dialog.result();
  };
  form->ToolDialogHook = [](QDialog&) { return 0; };
  form->show();
  settle();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(ReadOption(QStringLiteral("NuovoDa")), QStringLiteral("0"));
  EXPECT_GE(form->Editor->MainPageNumber(), 0);
}

// "TipPassed" carries the state from step to step, so the order matters. "KO" holds the window
// back; an empty value lets it open and is replaced by "KO" at once; closing with OK stores 44,
// and hiding at the main window's start stores 3.
TEST_F(MainFormGalleryTest, TheTipsWindowIsShownOnceUntilItIsClosed) {
  WriteOption(QStringLiteral("TipPassed"), QStringLiteral("KO"));
  ShowTipsWindow();
  EXPECT_TRUE(TipsForm.isNull());

  WriteOption(QStringLiteral("TipPassed"), QString());
  ShowTipsWindow();
  ASSERT_FALSE(TipsForm.isNull());
  EXPECT_EQ(ReadOption(QStringLiteral("TipPassed")), QStringLiteral("KO"));
  EXPECT_EQ(TipsForm->windowTitle(), QStringLiteral("Caricamento in corso..."));
  EXPECT_EQ(TipsForm->Header->text(), QStringLiteral("Benvenuto in Quillory!"));
  EXPECT_EQ(TipsForm->Tips.size(), 65);
  EXPECT_TRUE(TipsForm->isVisible());

  // The main window's start re-captions it; "autoHideTip" frees it.
  {
    auto form = start();
    ASSERT_FALSE(TipsForm.isNull());
    EXPECT_EQ(TipsForm->windowTitle(), QStringLiteral("Suggerimenti"));
  }
  // The main window of the block above is already destroyed, so the tips window has to outlive it
  // for this call to be valid.
  TipsForm->OkClick();
  settle();
  EXPECT_TRUE(TipsForm.isNull());
  EXPECT_EQ(ReadOption(QStringLiteral("TipPassed")), QStringLiteral("44"));
  EXPECT_EQ(ReadOption(QStringLiteral("tipOfTheDay")), QStringLiteral("1"));

  WriteOption(QStringLiteral("autoHideTip"), QStringLiteral("1"));
  ShowTipsWindow();
  auto form = start();
  EXPECT_TRUE(TipsForm.isNull());
  EXPECT_EQ(ReadOption(QStringLiteral("TipPassed")), QStringLiteral("3"));
}

// A command a tip names between quotes is one the author finds in the menus,
// as written there (an item's "..." may be left out); the other names are
// of a window, its check box or the "?" menu.
TEST_F(MainFormGalleryTest, TheTipsNameCommandsAsTheMenusHaveThem) {
  auto form = start();
  QStringList captions;
  // A std::function and not auto, because the lambda calls itself by name to go down into
  // submenus.
  std::function<void(const QList<QAction*>&)> gather = [&](const QList<QAction*>& actions) {
    for (const QAction* action : actions) {
      // Cuts off a shortcut written after a tab, then the mnemonic marks go: "&Apri...\tCtrl+O"
      // would become "Apri...", and be listed as "Apri" as well.
      QString text = action->text().section(QLatin1Char('\t'), 0, 0);
      text.remove(QLatin1Char('&'));
      captions << text;
      if (text.endsWith(QStringLiteral("..."))) captions << text.chopped(3);
      if (action->menu()) gather(action->menu()->actions());
    }
  };
  gather(form->menuBar()->actions());
  const QStringList others{QStringLiteral("?"), QStringLiteral("Nuovo ipertesto:"), QStringLiteral("Inserisci indice"),
                           QStringLiteral("Mostra questa finestra al prossimo avvio dell'applicazione")};
  // Quotes are paired in the order they come, so an unpaired one in a tip would shift the names
  // found after it.
  const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
  for (const QString& tip : TipsFromText(TipsText)) {
    for (auto match = quoted.globalMatch(tip); match.hasNext();) {
      const QString name = match.next().captured(1);
      EXPECT_TRUE(captions.contains(name) || others.contains(name)) << name.toStdString();
    }
  }
}

TEST_F(MainFormGalleryTest, TheGalleryMakesTwelvePicturesIntoPagesOfTheSavedDocument) {
  auto form = start();
  type(*form, QStringLiteral("Album"));
  QStringList files;
  for (int i = 0; i < 12; ++i) {
    QImage image(160, 120, QImage::Format_RGB32);
    // The red part grows by 20 a picture, up to 220 for the twelfth, so the images differ and stay
    // within a colour's range.
    image.fill(QColor(20 * i, 100, 200));
    files << folder.filePath(QStringLiteral("foto%1.jpg").arg(i));
    ASSERT_TRUE(image.save(files.last(), "JPG"));
  }

  // An untitled document is saved first.
  saveAs = folder.filePath(QStringLiteral("album.aeh"));
  const int pagesBefore = aeh::LiveCount(*form->mainAEHset, PageKind);
  form->GalleryDialogHook = [&](TFgallery& dialog) {
    for (const QString& file : files) dialog.AddChosen(file);
    dialog.EperRow->SetValue(5);
    dialog.EperPage->SetValue(2);
    dialog.Ethwidth->SetValue(60);
    dialog.BOkClick();
    return dialog.result();
  };
  form->Gallery->PictureGallery();
  settle();
  EXPECT_TRUE(QFileInfo::exists(saveAs));
  // Five a row in two rows puts ten thumbnails on a page, so twelve pictures need two thumbnail
  // pages. The page already there takes the first, which leaves one new page for the other two
  // thumbnails and twelve for the pictures.
  EXPECT_EQ(aeh::LiveCount(*form->mainAEHset, PageKind), pagesBefore + 1 + 12);
  // The save comes before the pages are made, so the document must count as changed again
  // afterwards.
  EXPECT_TRUE(form->Session->IsModified());
  EXPECT_TRUE(form->FReady);

  // The page shown holds what the author typed, then ten thumbnails (as the
  // document keeps them: picture instances of its own).
  const int page = form->Editor->MainPageNumber();
  // Stops the test here because the number is used as an index just below and the object is
  // dereferenced unchecked.
  ASSERT_GE(page, 0);
  const std::string text(StoredPageText(aeh::ObjectAt(*form->mainAEHset, PageKind, page)->ContentBytes()));
  EXPECT_NE(text.find("Album"), std::string::npos) << text;
  EXPECT_NE(text.find("Pagina 1"), std::string::npos);
  int thumbnails = 0;
  // Counts the markers by searching on from one character past the last hit, until find returns
  // npos.
  for (std::size_t at = text.find("<$10"); at != std::string::npos; at = text.find("<$10", at + 1)) ++thumbnails;
  EXPECT_EQ(thumbnails, 10);
  // The thumbnails' JPEG files are in the document's temporary folder.
  EXPECT_TRUE(QFileInfo::exists(aeh::TempFolder(*form->mainAEHset) + QStringLiteral("foto0_thu.jpg")));
}

} // namespace

// "Nuovo da... > Da modello" offers the templates that come with the program,
// copied into the author's own templates folder the first time; the one
// chosen opens as a new untitled hypertext with its pages and links, and
// the template stays as it was.
TEST_F(MainFormGalleryTest, TheShippedTemplatesAreOfferedAndOpenAsNewHypertexts) {
  const QByteArray previousData = qgetenv("XDG_DATA_HOME");
  // Declared before the window, so the folder is removed after the window is destroyed.
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  auto form = start();
  const QString templates = form->TemplatesFolder();
  QStringList offered;
  bool okAtFirst = false;
  QString chosen;
  form->NewHypertextHook = [&](TFNewHyp& dialog) {
    EXPECT_EQ(dialog.PageControl1->currentWidget(), dialog.TSmodel);
    // The names are collected inside the hook, while the dialog is there to be read, and checked
    // after the command.
    for (int i = 0; i < dialog.ModelliList->ItemCount(); ++i)
      offered << QFileInfo(dialog.ModelliList->ItemFilePath(i)).fileName();
    okAtFirst = dialog.BOk->isEnabled();
    // Typed without its extension: SearchTemplate has to turn it into the path of Manuale.aeh,
    // which is read back into chosen.
    dialog.EditMod->setText(QStringLiteral("Manuale"));
    dialog.SearchTemplate();
    chosen = dialog.EditMod->text();
    dialog.ModelliList->setFocus();
    dialog.BOkClick();
    return dialog.result();
  };
  form->Gallery->NewFromTemplate();
  settle();
  // Put back before the first ASSERT, which would leave the test early and let the changed
  // variable reach later tests.
  qputenv("XDG_DATA_HOME", previousData);

  EXPECT_TRUE(offered.contains(QStringLiteral("Sito personale.aeh"))) << offered.join(',').toStdString();
  EXPECT_TRUE(offered.contains(QStringLiteral("Presentazione.aeh")));
  EXPECT_TRUE(offered.contains(QStringLiteral("Manuale.aeh")));
  EXPECT_TRUE(okAtFirst);
  EXPECT_TRUE(chosen.endsWith(QStringLiteral("Manuale.aeh"))) << chosen.toStdString();
  EXPECT_EQ(form->FFileName, QStringLiteral("Senza titolo"));
  TAEHset& doc = *form->mainAEHset;
  ASSERT_EQ(aeh::LiveCount(doc, PageKind), 4);
  // The index links to the first chapter.
  const std::string index = aeh::ObjectAt(doc, PageKind, aeh::StartPageIndex(doc))->ContentBytes().toStdString();
  EXPECT_NE(index.find("Indice"), std::string::npos);
  EXPECT_NE(index.find("<$"), std::string::npos);
  EXPECT_TRUE(templates.startsWith(data.path())) << templates.toStdString();
  EXPECT_TRUE(QFileInfo(QDir(templates).filePath(QStringLiteral("Manuale.aeh"))).isFile());
}
