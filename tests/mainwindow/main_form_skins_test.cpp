// The skin, the page remarks panel, the frame layouts, the prototype
// library's file and quick menu, and the HTML export options from the main
// window.

#include "main_form_fixture.h"

#include "converters/html_export.h"
#include "dialogs/links/widgets/export_options_dialog.h"
#include "dialogs/properties/widgets/frame_set_dialog.h"
#include "document/document_access.h"
#include "document/widgets/ordered_tree.h"
#include "foundation/option_store.h"
#include "foundation/text_utils.h"
#include "foundation/widgets/ruler.h"
#include "foundation/widgets/tiled_background.h"
#include "foundation/widgets/tool_bar.h"
#include "page_fixtures.h"
#include "platform/message_box.h"
#include "prototype_fixtures.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

namespace {

using main_form_testing::MainFormFixture;
using main_form_testing::settle;

// A file or folder of the programs' one data folder, $XDG_DATA_HOME/quillory,
// whatever name the running program gives itself.
QString userData(const QString& relative) {
  // The variable is read at each call and the path is put together here, apart from the window's
  // own folder methods, so the tests compare two separate results. "Templates" gives
  // $XDG_DATA_HOME/quillory/Templates.
  return QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("quillory/") + relative);
}

// Adds what the skin and remark tests share: pictures of one colour, a second page, and a look at
// the remark stored in the document that does not go through the panel.
class MainFormSkinsTest : public MainFormFixture {
 protected:
  // The suffix of the name chooses the file format. One colour throughout means that any pixel
  // sampled tells whether the skin is there, and the 8 by 8 size identifies the tile. A failed
  // save is recorded, but the path is still returned.
  QString picture(const QString& name, const QColor& color) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    const QString path = folder.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
  }

  // A second page in the open document; its number.
  static int addSecondPage(TMainForm& form) {
    // The index returned is the number the tests pass to showPage and storedRemark.
    TAEHoggetto* page = pagefixtures::addPage(*form.mainAEHset, "<Z S0 >seconda");
    return page->Index();
  }

  // Page 0 has its remark under "remark0". The text comes back as stored, on one line, so a remark
  // of several lines has to be compared with its EncodeOneLine form.
  static std::string storedRemark(TMainForm& form, int page) {
    return aeh::SettingsObject(*form.mainAEHset)->GetSetting("remark" + std::to_string(page));
  }

  // Leaving a page is one of the moments at which the panel's text goes into the document, so the
  // tests call this before they look at storedRemark.
  static void showPage(TMainForm& form, int page) {
    form.Editor->SetMainPageNumber(page);
    settle();
  }
};

// --- the skin ---------------------------------------------------------------------------------

TEST_F(MainFormSkinsTest, ASkinTilesTheToolbarAreasAndTheRulerAndCancelTakesItAway) {
  auto form = start();
  const QString skin = picture(QStringLiteral("pelle.png"), Qt::darkCyan);
  QString proposed;
  // On entry the reference holds the file the dialog would propose, on return the file chosen.
  // True stands for OK, false for Cancel.
  form->SkinDialogHook = [&](QString& file) {
    proposed = file;
    file = skin;
    return true;
  };
  form->Skins->ChooseSkin();
  EXPECT_EQ(ReadOption(QStringLiteral("skinf")), skin);
  EXPECT_FALSE(form->Skins->Picture().isNull());
  EXPECT_EQ(form->Ruler->Background().pixelColor(0, 0), QColor(Qt::darkCyan));
  // The strip holds the tile at its own 8 by 8 size, not stretched to the strip.
  EXPECT_EQ(form->PanelBordo->Background().size(), QSize(8, 8));
  // Behind the toolbars, not behind what they hold.
  const QImage bar = form->ToolbarFile->grab().toImage();
  // The pixel lies near the bottom right corner, where the bar's own background shows: in a bar
  // 100 wide it is at x = 98.
  EXPECT_EQ(bar.pixelColor(bar.width() - 2, bar.height() - 2), QColor(Qt::darkCyan));
  // Qt hands a widget's palette down to its children, so a texture here would also appear behind
  // the boxes and buttons on the bar. The bar has to show the skin without carrying it in its
  // palette.
  EXPECT_TRUE(form->ToolbarFile->palette().window().textureImage().isNull());
  EXPECT_EQ(form->palette().window().textureImage().size(), QSize(8, 8)) << "the areas around the toolbars";
  // The window's palette does carry the tile, so the central widget and the status bar need a
  // window brush without texture to stop it from being inherited.
  EXPECT_TRUE(form->centralWidget()->palette().window().textureImage().isNull()) << "not the client area";
  EXPECT_TRUE(form->statusBar()->palette().window().textureImage().isNull());

  // The dialog proposes the skin in use; Cancel removes it.
  form->SkinDialogHook = [&](QString& file) {
    proposed = file;
    return false;
  };
  form->Skins->ChooseSkin();
  EXPECT_EQ(proposed, skin);
  // Cancel clears the stored option along with the picture shown; otherwise the skin would come
  // back at the next start.
  EXPECT_TRUE(ReadOption(QStringLiteral("skinf")).isEmpty());
  EXPECT_TRUE(form->Skins->Picture().isNull());
  EXPECT_TRUE(form->Ruler->Background().isNull());
  const QImage plainBar = form->ToolbarFile->grab().toImage();
  EXPECT_NE(plainBar.pixelColor(plainBar.width() - 2, plainBar.height() - 2), QColor(Qt::darkCyan));
  EXPECT_TRUE(form->palette().window().textureImage().isNull());
}

// The status bar and the menu bar keep their plain colour under a skin: they
// did not paint their own background, so the window's tiles showed through
// behind the status texts ("I modificato", the page's name), which a dark or
// busy picture made hard to read.
TEST_F(MainFormSkinsTest, TheStatusAndMenuBarsStayPlainUnderASkin) {
  auto form = start();
  const QString skin = picture(QStringLiteral("scura.png"), Qt::darkCyan);
  form->SkinDialogHook = [&](QString& file) {
    file = skin;
    return true;
  };
  form->Skins->ChooseSkin();
  settle();
  // The casts give both bars the one type the braced list needs.
  for (QWidget* bar : {static_cast<QWidget*>(form->statusBar()), static_cast<QWidget*>(form->menuBar())}) {
    // The area is in the window's coordinates because the window is grabbed, not the bar: tiles
    // showing through from behind would then be in the image.
    const QRect area(bar->mapTo(form.get(), QPoint(0, 0)), bar->size());
    const QImage shown = form->grab(area).toImage();
    ASSERT_FALSE(shown.isNull());
    // Two spots are sampled, the middle near the bottom edge and one 40 pixels from the right near
    // the top. They are compared with the skin's colour alone, so the test does not depend on the
    // theme's plain colour.
    EXPECT_NE(shown.pixelColor(shown.width() / 2, shown.height() - 2), QColor(Qt::darkCyan)) << bar->objectName().toStdString();
    EXPECT_NE(shown.pixelColor(shown.width() - 40, 1), QColor(Qt::darkCyan)) << bar->objectName().toStdString();
  }
}

TEST_F(MainFormSkinsTest, APictureThatCannotBeReadIsToldAndLeavesTheSkinAndAMissingFileRemovesIt) {
  QStringList errors;
  // Only error boxes are collected, so the size of the list is the number of errors told, whatever
  // other messages appear.
  platform::setMessageResponder([&](const platform::MessageBoxRequest& request) {
    if (request.icon == platform::MessageIcon::Error) errors << request.text;
    return platform::ResultOk;
  });
  auto form = start();
  const QString skin = picture(QStringLiteral("pelle.png"), Qt::darkRed);
  const QString broken = folder.filePath(QStringLiteral("rotta.png"));
  {
    // The block ends the file's life before the skin is chosen: its destructor writes out what is
    // buffered and closes it. The content is plain text under a picture's name.
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("non un'immagine");
  }
  QString answer = skin;
  // The hook reads answer when it runs, so changing that variable before each ChooseSkin is enough
  // for all three choices.
  form->SkinDialogHook = [&](QString& file) {
    file = answer;
    return true;
  };
  form->Skins->ChooseSkin();
  answer = broken;
  form->Skins->ChooseSkin();
  EXPECT_EQ(form->Ruler->Background().pixelColor(0, 0), QColor(Qt::darkRed));
  // The skin shown is the one the next start shows.
  EXPECT_EQ(ReadOption(QStringLiteral("skinf")), skin);
  // One error for two choices: the good picture raised none. The test stops here on another count,
  // since front() needs an element.
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors.front().contains(QStringLiteral("rotta.png"))) << errors.front().toStdString();
  // No file of this name was made. Unlike the unreadable picture, which leaves the old skin in
  // place, a missing one empties the option and the ruler's background.
  answer = folder.filePath(QStringLiteral("manca.png"));
  form->Skins->ChooseSkin();
  EXPECT_TRUE(ReadOption(QStringLiteral("skinf")).isEmpty());
  EXPECT_TRUE(form->Ruler->Background().isNull());
}

TEST_F(MainFormSkinsTest, TheSkinAndTheBorderStripComeBackAtTheNextStart) {
  // Both options are written before start(), because the window takes them up while it starts.
  WriteOption(QStringLiteral("skinf"), picture(QStringLiteral("pelle.png"), Qt::darkGreen));
  WriteOption(QStringLiteral("BordoSx"), QStringLiteral("1"));
  auto form = start();
  EXPECT_EQ(form->Ruler->Background().pixelColor(0, 0), QColor(Qt::darkGreen));
  EXPECT_FALSE(form->PanelBordo->isHidden());
  EXPECT_LT(form->PanelBordo->x(), form->Editor->x()) << "left of the editor";
}

// --- page remarks -------------------------------------------------------------------------------

TEST_F(MainFormSkinsTest, TheRemarkOfThePageLeftIsStoredAndComesBackWithThePage) {
  auto form = start();
  const int first = form->Editor->MainPageNumber();
  ASSERT_GE(first, 0);
  const int second = addSecondPage(*form);
  // The command is a toggle: given once it shows the panel, given again it hides it.
  form->dispatch(MainCommand::ShowRemarks);
  ASSERT_FALSE(form->FRemarksMemo->isHidden());
  EXPECT_TRUE(form->AddShowremarks1->isChecked());
  EXPECT_LT(form->FRemarksMemo->x(), form->Editor->x()) << "the panel lies left of the editor";

  // The text has a line break, quotes and a character outside ASCII, each of which has to survive
  // the way into the document and back.
  form->FRemarksMemo->setPlainText(QStringLiteral("prima riga\nseconda 'riga' \u00A7"));
  showPage(*form, second);
  // The document's form differs from the panel's: the line break becomes CR LF and the section
  // sign the single byte A7, and the whole is then encoded as one line.
  EXPECT_EQ(storedRemark(*form, first), EncodeOneLine("prima riga\r\nseconda 'riga' \xA7"));
  EXPECT_TRUE(form->FRemarksMemo->toPlainText().isEmpty()) << "the second page has none";
  EXPECT_TRUE(form->Session->IsModified());

  showPage(*form, first);
  // Coming back reverses both steps, so CR LF is a plain line break again in the panel.
  EXPECT_EQ(form->FRemarksMemo->toPlainText(), QStringLiteral("prima riga\nseconda 'riga' \u00A7"));
  // Showing a remark is no change of it.
  EXPECT_FALSE(form->Remarks->Changed());

  // Cleared, the remark goes.
  form->FRemarksMemo->clear();
  showPage(*form, second);
  EXPECT_TRUE(storedRemark(*form, first).empty());
  // An empty string from storedRemark cannot tell an entry without text from no entry at all, so
  // the raw settings are searched for the name itself.
  const std::string settings = aeh::SettingsObject(*form->mainAEHset)->ContentBytes().toStdString();
  EXPECT_EQ(settings.find("remark"), std::string::npos) << "no empty remark is kept";
}

// The panel comes back as wide as the author made it: its width was read at
// the start but never written.
TEST_F(MainFormSkinsTest, TheRemarksPanelKeepsItsWidthToTheNextStart) {
  {
    // This window is closed and destroyed before the next one starts, so the width can pass
    // between them only through the stored option.
    auto form = start();
    form->dispatch(MainCommand::ShowRemarks);
    ASSERT_FALSE(form->FRemarksMemo->isHidden());
    form->FRemarksMemo->resize(320, form->FRemarksMemo->height());
    form->close();
    settle();
  }
  EXPECT_EQ(ReadOption(QStringLiteral("WRemark")), QStringLiteral("320"));
  auto form = start();
  // This window was given no ShowRemarks command: the width is in place before the panel is asked
  // for.
  EXPECT_EQ(form->FRemarksMemo->width(), 320);
}

// The page tree likewise: its width was read only after the tree was made, and
// never written. A tree closed at the end leaves the width stored.
TEST_F(MainFormSkinsTest, ThePageTreeKeepsItsWidthToTheNextStart) {
  {
    auto form = start();
    // The tree is opened through its menu action, because the width of an open tree is the one to
    // be stored at the close.
    form->Seetree1->trigger();
    ASSERT_FALSE(form->FTocTree->isHidden());
    form->FTocTree->resize(280, form->FTocTree->height());
    form->close();
    settle();
  }
  EXPECT_EQ(ReadOption(QStringLiteral("WTree")), QStringLiteral("280"));
  {
    auto form = start();
    EXPECT_EQ(form->FTocTree->width(), 280);
    // Seetree1 is not triggered in this second window, so the 150 set here must not replace the
    // stored 280 when it closes.
    form->FTocTree->resize(150, form->FTocTree->height());
    form->close();
    settle();
  }
  EXPECT_EQ(ReadOption(QStringLiteral("WTree")), QStringLiteral("280"));
}

TEST_F(MainFormSkinsTest, AnEmptyPanelTouchedOnAPageWithoutRemarkStoresNothing) {
  auto form = start();
  const int first = form->Editor->MainPageNumber();
  const int second = addSecondPage(*form);
  form->dispatch(MainCommand::ShowRemarks);
  // The flag is cleared after the page is added and the panel shown, so that a change found at the
  // end can come only from the remark.
  aeh::SetModified(*form->mainAEHset, false);
  form->FRemarksMemo->setPlainText(QStringLiteral("x"));
  form->FRemarksMemo->clear();
  // Changed() tells that the panel was touched, not that its text differs from the stored one:
  // here it is true although the panel is empty again. Leaving the page must still store nothing
  // and keep the document unmodified.
  EXPECT_TRUE(form->Remarks->Changed());
  showPage(*form, second);
  EXPECT_TRUE(storedRemark(*form, first).empty());
  EXPECT_FALSE(aeh::Modified(*form->mainAEHset));
}

TEST_F(MainFormSkinsTest, HidingThePanelKeepsWhatWasTypedAndAHiddenPanelStoresNothingMore) {
  auto form = start();
  const int first = form->Editor->MainPageNumber();
  const int second = addSecondPage(*form);
  form->dispatch(MainCommand::ShowRemarks);
  form->FRemarksMemo->setPlainText(QStringLiteral("da tenere"));
  // The second command hides the panel and stores its text at once; no page change is needed for
  // it.
  form->dispatch(MainCommand::ShowRemarks);
  EXPECT_TRUE(form->FRemarksMemo->isHidden());
  EXPECT_FALSE(form->AddShowremarks1->isChecked());
  EXPECT_EQ(storedRemark(*form, first), "da tenere");
  // Going to the other page and back with the panel hidden must not write the panel's text, old or
  // emptied, over the remark already stored.
  showPage(*form, second);
  showPage(*form, first);
  EXPECT_EQ(storedRemark(*form, first), "da tenere");
}

TEST_F(MainFormSkinsTest, ADocumentWhoseFirstPageHasARemarkOpensThePanelOncePerLoad) {
  const QString file = folder.filePath(QStringLiteral("note.aeh"));
  const QString plain = folder.filePath(QStringLiteral("senza.aeh"));
  // Declared outside the block because the page number is needed again after the window that made
  // the page is gone.
  int second = -1;
  {
    auto form = start();
    const int first = form->Editor->MainPageNumber();
    second = addSecondPage(*form);
    // One document is saved twice, and the order matters: the first file gets the second page's
    // remark alone, and only then is the first page's remark added, so the other file holds both.
    aeh::SettingsObject(*form->mainAEHset)->SetSetting("remark" + std::to_string(second), "solo sulla seconda");
    ASSERT_TRUE(aeh::SaveToFile(*form->mainAEHset, plain, 2, 1));
    aeh::SettingsObject(*form->mainAEHset)->SetSetting("remark" + std::to_string(first), EncodeOneLine("nota\r\nqui"));
    ASSERT_TRUE(aeh::SaveToFile(*form->mainAEHset, file, 2, 1));
  }
  auto form = start({file});
  EXPECT_FALSE(form->FRemarksMemo->isHidden());
  EXPECT_TRUE(form->AddShowremarks1->isChecked());
  EXPECT_EQ(form->FRemarksMemo->toPlainText(), QStringLiteral("nota\nqui"));

  // Closed by the author, it stays closed for the rest of this load.
  form->dispatch(MainCommand::ShowRemarks);
  showPage(*form, second);
  // Page 0 has a remark, so it would open the panel again if the rule applied to each showing of
  // the page instead of once per load.
  showPage(*form, 0);
  EXPECT_TRUE(form->FRemarksMemo->isHidden());

  // Only the first page shown counts.
  form->Session->LoadDocument(plain, false);
  settle();
  // This file's first page has no remark, and the one on the second page comes too late to open
  // the panel.
  showPage(*form, second);
  EXPECT_TRUE(form->FRemarksMemo->isHidden());
  // Even hidden, the panel follows the page shown, so its text is right whenever it is opened.
  EXPECT_EQ(form->FRemarksMemo->toPlainText(), QStringLiteral("solo sulla seconda"));

  // The author's closing held for the earlier load only; loading the same file anew opens the
  // panel again.
  form->Session->LoadDocument(file, false);
  settle();
  EXPECT_FALSE(form->FRemarksMemo->isHidden());
}

// Pasting, copying and undoing with the keys in the remarks panel act on the
// remark: the window took Ctrl+V and Ctrl+Z for the editor, so a remark's
// paste went into the page text and its undo undid the page's typing.
TEST_F(MainFormSkinsTest, TheClipboardAndUndoKeysInTheRemarksPanelActOnTheRemark) {
  auto form = start();
  form->dispatch(MainCommand::ShowRemarks);
  ASSERT_FALSE(form->FRemarksMemo->isHidden());
  TAEHbox* page = box(*form);
  ASSERT_NE(page, nullptr);
  // The texts are copied, not referred to, so that a change to the page during the test shows in
  // the comparison.
  const std::vector<std::string> before = [&] {
    std::vector<std::string> texts;
    for (const auto& p : page->Paragraphs) texts.push_back(p->Text);
    return texts;
  }();
  QApplication::clipboard()->setText(QStringLiteral("incollato"));
  // Where the keys act depends on the focus, so it is set and then checked before the first key is
  // sent.
  form->FRemarksMemo->setFocus();
  settle();
  ASSERT_TRUE(form->FRemarksMemo->hasFocus());
  QTest::keyClicks(form->FRemarksMemo, QStringLiteral("nota "));
  QTest::keyClick(form->FRemarksMemo, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form->FRemarksMemo->toPlainText(), QStringLiteral("nota incollato"));
  // Undo takes back the paste as a step of its own and leaves the typed "nota " in place.
  QTest::keyClick(form->FRemarksMemo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form->FRemarksMemo->toPlainText(), QStringLiteral("nota "));
  std::vector<std::string> after;
  // The box is asked for again, so the comparison uses the one the window has now and not the
  // earlier pointer.
  for (const auto& p : box(*form)->Paragraphs) after.push_back(p->Text);
  EXPECT_EQ(after, before) << "the page text is left alone";
  EXPECT_TRUE(form->FRemarksMemo->hasFocus());
}

TEST_F(MainFormSkinsTest, ARemarkBeingTypedIsSavedWithTheDocument) {
  auto form = start();
  const int first = form->Editor->MainPageNumber();
  form->dispatch(MainCommand::ShowRemarks);
  form->FRemarksMemo->setPlainText(QStringLiteral("salvata"));
  saveAs = folder.filePath(QStringLiteral("salvato.aeh"));
  // Between typing and saving the page is not left and the panel not hidden, so the save itself
  // has to bring the panel's text into the document first.
  form->Session->FileSaveAs();
  settle();
  ASSERT_TRUE(QFileInfo::exists(saveAs));
  EXPECT_EQ(form->FRemarksMemo->toPlainText(), QStringLiteral("salvata"));
  // The file is read into a separate document, so the check covers what was written to disk and
  // not what the window holds. The handle must outlive the reference taken from it.
  const aeh::DocumentHandle rereadHandle = aeh::MakeDocument();
  TAEHset& reread = *rereadHandle;
  ASSERT_TRUE(aeh::LoadFromFile(reread, saveAs));
  EXPECT_EQ(aeh::SettingsObject(reread)->GetSetting("remark" + std::to_string(first)), "salvata");
}

// --- the user's data folder -----------------------------------------------------------------------

// What the author keeps lies in the one data folder of the programs, not in
// a folder below it named after the program.
TEST_F(MainFormSkinsTest, TheAuthorsFoldersLieInTheProgramsDataFolder) {
  auto form = start();
  // Two of the folders come from static methods and two from the window, which is why a form is
  // started first.
  const struct {
    QString folder;
    const char* expected;
  } cases[] = {
      {FrameLayoutCommands::Folder(), "ModelliCornici"},
      {PageCommands::TemplatesFolder(), "Templates"},
      {form->TemplatesFolder(), "XalvTemplates"},
      {form->ExamplesFolder(), "es_aeh"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.folder, userData(QString::fromLatin1(c.expected)));
}

// --- frame layouts --------------------------------------------------------------------------------

TEST_F(MainFormSkinsTest, TheFrameLayoutOfThePageShownIsSavedInTheLayoutsFolder) {
  auto form = start({main_form_testing::fixture("frames")});
  // Without a frame map there would be no layout to save, so the test stops here if the fixture
  // does not bring one.
  ASSERT_TRUE(form->Editor->HasFrameMap());
  const QString layouts = userData(QStringLiteral("ModelliCornici"));
  EXPECT_EQ(FrameLayoutCommands::Folder(), layouts);
  EXPECT_TRUE(QFileInfo(layouts).isDir()) << "made at start";
  QString proposedFile;
  const QString target = folder.filePath(QStringLiteral("due.frm"));
  form->FrameLayoutSaveHook = [&](QString& file) {
    proposedFile = file;
    file = target;
    return true;
  };
  form->FrameLayouts->Save();
  EXPECT_TRUE(proposedFile.startsWith(layouts));
  QBuffer expected;
  expected.open(QIODevice::WriteOnly);
  // The expected bytes are taken straight from the editor; the command must write exactly these to
  // the chosen file.
  form->Editor->SaveFrameMap(expected, 0);
  QFile written(target);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), expected.data());
  // Two empty results would also be equal, so the layout is checked to have content.
  EXPECT_FALSE(expected.data().isEmpty());

  // Cancelled: nothing is written.
  form->FrameLayoutSaveHook = [](QString&) { return false; };
  // The file of the first save is removed beforehand; otherwise its presence would say nothing
  // about the cancelled one.
  QFile::remove(target);
  form->FrameLayouts->Save();
  EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(MainFormSkinsTest, LoadingALayoutOpensTheFrameSetDialogOnItsLayoutFilesAfterTheQuestion) {
  auto form = start();
  int opened = 0;
  // The page and the folder are checked inside the hook, while the dialog is at hand; the counter
  // shows whether it was reached at all.
  form->FrameSetDialogHook = [&](TFpropCorn& dialog) {
    ++opened;
    EXPECT_EQ(dialog.PageControl1->currentWidget(), dialog.TSmodello);
    EXPECT_EQ(dialog.ModelFolder, FrameLayoutCommands::Folder());
    return 0;
  };
  // With the answer 7 the dialog stays closed, with 6 it opens.
  script.answer(7);
  form->FrameLayouts->Load(true);
  EXPECT_EQ(opened, 0);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Sei sicuro?"));
  script.answer(6);
  form->FrameLayouts->Load(true);
  EXPECT_EQ(opened, 1);
  // With false the question is skipped: the dialog count rises to 2 while the boxes stay at the
  // two asked by the earlier calls.
  form->FrameLayouts->Load(false);
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(script.boxes().size(), 2u) << "the other items ask nothing";
  EXPECT_EQ(form->FReady, 1);
  EXPECT_EQ(form->FIdle, 1);
}

TEST_F(MainFormSkinsTest, TheFrameLayoutItemsSitInTheFrameMenusAndTheFormatMenu) {
  auto form = start();
  // Each pair names a menu and the object name of an item it must hold.
  for (const auto& [menu, name] : {std::pair{form->PopupMenuCorniceFiglia, "SalvaDispCornici"},
                                   std::pair{form->PopupMenuCorniceFiglia, "Caricadisposizionecornici1"},
                                   std::pair{form->PopupMenuCorniceUnica, "Caricadisposizionecornici2"}}) {
    // findChild finds the action by ownership, which does not put it in the menu, so the menu's
    // action list is checked as well.
    QAction* item = menu->findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(item, nullptr) << name;
    EXPECT_TRUE(menu->actions().contains(item)) << name;
  }
  EXPECT_TRUE(form->Formato1->actions().contains(form->Caricadisposizionecornici3));
  EXPECT_TRUE(form->Strumenti1->actions().contains(form->Skin1));
  EXPECT_TRUE(form->Strumenti1->actions().contains(form->HTMLoptions1));
  EXPECT_TRUE(form->Pagina1->actions().contains(form->AddShowremarks1));
  EXPECT_TRUE(form->AddShowremarks1->isCheckable());
}

// --- the prototype library ------------------------------------------------------------------------

TEST_F(MainFormSkinsTest, TheLibraryIsTheDefaultOneUnlessTheOptionNamesALibraryFile) {
  const QString userDefault = userData(QStringLiteral("Custom/default.cus"));
  const QString document = folder.filePath(QStringLiteral("pagine.aeh"));
  const QString library = folder.filePath(QStringLiteral("Mia.CUS"));
  {
    // Both files get the same empty document, so only their names can tell a library from a
    // hypertext. The upper-case suffix of Mia.CUS must count too.
    const aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    ASSERT_TRUE(aeh::SaveToFile(doc, document, 2, 1));
    ASSERT_TRUE(aeh::SaveToFile(doc, library, 2, 1));
  }
  struct Case {
    QString option;
    QString expected;
  };
  // No option and an .aeh file both lead to the default library; the .CUS file is taken as named.
  for (const Case& c : {Case{QString(), userDefault}, Case{document, userDefault}, Case{library, library}}) {
    WriteOption(QStringLiteral("DefaultLib"), c.option);
    auto form = start();
    form->Prototypes->Load();
    EXPECT_EQ(form->Prototypes->Path(), c.expected) << c.option.toStdString();
    EXPECT_TRUE(QFileInfo::exists(c.expected)) << "a missing default library is made empty";
    // The library loaded bears the same file name as Path() gives, so the two cannot point to
    // different files.
    EXPECT_EQ(aeh::AEHFileName(*form->Prototypes->Library()), c.expected);
  }
}

TEST_F(MainFormSkinsTest, OnlyLivePrototypesMarkedForQuickAccessGoAboveTheLastSeparator) {
  const QString library = folder.filePath(QStringLiteral("rapidi.cus"));
  WriteQuickPrototypeLibrary(library);
  WriteOption(QStringLiteral("DefaultLib"), library);
  auto form = start();
  // Collects captions from the top and stops at the first separator, which leaves out the menu's
  // own items below it.
  const auto quickItems = [&form] {
    QStringList captions;
    for (QAction* item : form->PopupMenuCus->actions()) {
      if (item->isSeparator()) break;
      captions << item->text();
    }
    return captions;
  };
  EXPECT_EQ(quickItems(), (QStringList{QStringLiteral("Menu rapido"), QStringLiteral("Galleria")}));
  // Rebuilding twice must give the same two entries: quick items left over from the previous build
  // would show up here as duplicates.
  form->Prototypes->RebuildMenu();
  form->Prototypes->RebuildMenu();
  EXPECT_EQ(quickItems(), (QStringList{QStringLiteral("Menu rapido"), QStringLiteral("Galleria")}));
  const QList<QAction*> items = form->PopupMenuCus->actions();
  // Each quick item is tied to its prototype by the reference in its data, not by its caption; the
  // first must carry that of object 0 of the custom kind.
  EXPECT_EQ(items.value(0)->data().toInt(), aeh::ObjectAt(*form->Prototypes->Library(), static_cast<int>(TOggettiHel::custom), 0)->GetRef());
  EXPECT_TRUE(items.contains(form->PopupMenuCus->findChild<QAction*>(QStringLiteral("MenuItem12"))))
      << "the menu's own items stay below the separator";
}

// --- HTML export options --------------------------------------------------------------------------

TEST_F(MainFormSkinsTest, TheExportOptionsKeptGloballyOrInTheDocumentReachTheConverterAfterARestart) {
  const QString file = folder.filePath(QStringLiteral("opzioni.aeh"));
  {
    auto form = start();
    // The hook fills in the controls and calls BOkClick itself, as pressing OK would, so the
    // dialog's own code stores the values.
    form->ExportOptionsHook = [](TFopzExp& dialog) {
      EXPECT_TRUE(dialog.RBsetGlobal->isChecked());
      dialog.CBdir->setChecked(true);
      dialog.RGext->SetItemIndex(4);
      dialog.BOkClick();
      return static_cast<int>(QDialog::Accepted);
    };
    form->Exporting->Options();
    EXPECT_EQ(form->mainAEHtoHtml->ExpTipoExt, 4);
    // The document keeps options of its own.
    form->ExportOptionsHook = [](TFopzExp& dialog) {
      // click() is used because it emits the button's clicked signal, which setChecked() would
      // not.
      dialog.RBsetCurrent->click();
      dialog.CBdir->setChecked(false);
      dialog.RGext->SetItemIndex(0);
      dialog.Eimages->setText(QStringLiteral("figure"));
      dialog.BOkClick();
      return static_cast<int>(QDialog::Accepted);
    };
    form->Exporting->OptionsFromPreview();
    saveAs = file;
    // The document is saved because its own options must travel in the file to the next window.
    form->Session->FileSaveAs();
    settle();
  }
  // The global value is still 4 although the second dialog chose 0: options kept in the document
  // do not overwrite the global ones.
  EXPECT_EQ(ReadSubOption(QStringLiteral("htmlexp"), QStringLiteral("expTipoExt")), QStringLiteral("4"));
  EXPECT_EQ(ReadSubOption(QStringLiteral("htmlexp"), QStringLiteral("expGlobal")), QStringLiteral("0"));
  // Global again; the document's own options still win for it.
  WriteSubOption(QStringLiteral("htmlexp"), QStringLiteral("expGlobal"), QStringLiteral("1"));
  auto form = start({file});
  // The stored global value is 4 and global is switched on, yet the document's 0 is the one in
  // force.
  EXPECT_EQ(form->mainAEHtoHtml->ExpTipoExt, 0);
  EXPECT_EQ(form->mainAEHtoHtml->ExpImages, QStringLiteral("figure"));
  bool current = false;
  form->ExportOptionsHook = [&current](TFopzExp& dialog) {
    // The dialog must open with the document's choice selected; the answer is kept in a variable
    // and the dialog rejected.
    current = dialog.RBsetCurrent->isChecked();
    return static_cast<int>(QDialog::Rejected);
  };
  form->Exporting->Options();
  EXPECT_TRUE(current);
  // The blank document has no options of its own, so the 4 from the first dialog takes effect
  // again.
  form->Session->FileNew();
  settle();
  EXPECT_EQ(form->mainAEHtoHtml->ExpTipoExt, 4) << "a new document takes the global options";
  EXPECT_TRUE(form->mainAEHtoHtml->ExpSepImage);
}

} // namespace
