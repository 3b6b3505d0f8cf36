// The main window's picture commands: "&Immagine/mappa..." puts one picture
// instance per chosen picture at the caret, the picture's "&Edita..." opens
// the outside editor's window on that picture, and a picture pasted from the
// clipboard goes through the conversion and the picture properties.

#include "dialogs/links/widgets/external_editor.h"
#include "dialogs/links/widgets/image_chooser.h"
#include "dialogs/properties/widgets/image_properties_dialog.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/picture.h"
#include "foundation/graphic.h"
#include "document/record_layout.h"
#include "document/undo_list.h"
#include "document/widgets/object_list_view.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "main_form_fixture.h"
#include "mainwindow/web_pages.h"
#include "metafile_fixtures.h"
#include "platform/registry.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QMimeData>

namespace {

using namespace main_form_testing;

// The object views of a box's text, in text order.
std::vector<TMyyVisual*> viewsIn(const TAEHbox* box) {
  std::vector<TMyyVisual*> views;
  // A null box gives an empty list, so firstPicture answers nullptr for it as it does for a text
  // without pictures.
  if (!box) return views;
  // An entry that is null, or whose View() is not a TMyyVisual, is passed over, so the list can be
  // shorter than the number of objects. The pointers are borrowed: whoever calls this must not
  // delete them.
  for (const auto& paragraph : box->Paragraphs)
    for (TAEHoggetto* object : paragraph->Objects())
      if (auto* view = object ? dynamic_cast<TMyyVisual*>(object->View()) : nullptr) views.push_back(view);
  return views;
}

// Takes the first view in text order that is a TMyyImage, or nullptr if there is none. The tests
// assert on it before dereferencing it, and the drop test relies on the nullptr to show that
// nothing was inserted.
TMyyImage* firstPicture(const TAEHbox* box) {
  for (TMyyVisual* view : viewsIn(box))
    if (auto* picture = qobject_cast<TMyyImage*>(view)) return picture;
  return nullptr;
}

// Adds two helpers to the fixture: one confirms the picture properties without a user, the other
// writes picture files of a known size. The tests steer the dialogs through the form's hooks, such
// as ImageChooserHook or EditImageHook. Each hook is handed the dialog, works its controls and
// returns the result code the form goes on with.
class MainFormPicturesTest : public MainFormFixture {
 protected:
  // The picture properties shown and confirmed as they open.
  static int acceptProperties(QDialog& dialog) {
    // The hook is handed a plain QDialog, so the cast also checks that the picture properties are
    // what was asked for. Another dialog, or a FormShow that answers false, counts as cancelled.
    auto* properties = qobject_cast<TFPropImm*>(&dialog);
    if (!properties || !properties->FormShow()) return static_cast<int>(QDialog::Rejected);
    // The result is read back from the dialog instead of being assumed accepted, so the caller
    // sees what the OK button really led to.
    properties->BOkClick();
    return properties->result();
  }
  // Writes a one-colour picture into the fixture's folder and returns its path. QImage::save gets
  // no format, so the suffix of the name picks it: "uno.png" becomes a PNG, "foto.jpg" a JPEG.
  // Different names are needed for pictures that must exist side by side.
  QString pictureFile(const char* name, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 200));
    const QString path = folder.filePath(QLatin1String(name));
    EXPECT_TRUE(image.save(path));
    return path;
  }
};

TEST_F(MainFormPicturesTest, SeveralChosenPicturesGoToTheCaretEachOnce) {
  auto form = start();
  type(*form, QStringLiteral("ab"));
  // Both pictures are in the hypertext before the command runs, so the chooser's list has them to
  // offer when the hook selects everything in it.
  TAEHoggetto* first = aeh::ImportImage(*form->mainAEHset, pictureFile("uno.png", QSize(30, 20)));
  TAEHoggetto* second = aeh::ImportImage(*form->mainAEHset, pictureFile("due.png", QSize(10, 10)));
  ASSERT_TRUE(first && second);
  // The hook overwrites this, so a command that never opens the chooser leaves -1 and fails the
  // check on the mode.
  int mode = -1;
  form->ImageChooserHook = [&](TFimmagini& chooser) {
    chooser.FormShow();
    mode = chooser.Mode;
    chooser.AEHListViewImg->selectAll();
    chooser.BOkClick();
    return chooser.result();
  };
  QAction* item = form->findChild<QAction*>(QStringLiteral("Immagine1"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
  EXPECT_TRUE(form->Inserisci1->actions().contains(item));
  EXPECT_TRUE(item->isEnabled());
  item->trigger();
  settle();
  EXPECT_EQ(mode, 4);
  // An instance's record stores the Index() of the picture it shows. Collecting those numbers and
  // sorting both lists checks that each chosen picture appears exactly once without fixing their
  // order; a picture inserted twice would make the list three long and fail the comparison.
  std::vector<std::int32_t> shown;
  for (TMyyVisual* view : viewsIn(box(*form)))
    if (view->DocObject && view->DocObject->Kind() == TOggettiHel::immagineNew)
      shown.push_back(view->DocObject->Record().i32(rec::instance::Picture));
  std::sort(shown.begin(), shown.end());
  std::vector<std::int32_t> expected{first->Index(), second->Index()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(shown, expected);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Ok"));
  EXPECT_TRUE(form->Session->IsModified());
}

TEST_F(MainFormPicturesTest, EditOnAPictureOpensTheEditorWindowOnIt) {
  auto form = start({fixture("picture_zones")});
  TAEHbox* b = box(*form);
  ASSERT_NE(b, nullptr);
  auto* picture = firstPicture(b);
  ASSERT_NE(picture, nullptr);
  // This lookup only proves that the context menu carries the command. The test then calls
  // EditPicture directly instead of triggering the item.
  QAction* edit = form->PopupMenuImmagine->findChild<QAction*>(QStringLiteral("Edita1"));
  ASSERT_NE(edit, nullptr);
  int mode = -1;
  TAEHoggetto *instance = nullptr, *image = nullptr;
  // The hook notes what the window was given and returns 2 without touching it. With that result
  // the hypertext has to stay unmodified, as the last check says; the plug-in tests return 1 where
  // an edit was made.
  form->EditImageHook = [&](TFeditImg& window) {
    mode = window.Mode;
    instance = window.TargetInstance;
    image = window.TargetImage;
    return 2;
  };
  // FPopupControl takes the place of a right click on the picture: it names the control the
  // command works on. It is cleared right after the call so that no later command picks up a stale
  // picture.
  form->FPopupControl = picture;
  form->Objects->EditPicture();
  form->FPopupControl = nullptr;
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(instance, picture->DocObject);
  ASSERT_NE(image, nullptr);
  // The window receives both halves: the instance standing in the text and the picture object that
  // instance refers to by index.
  EXPECT_EQ(image->Index(), picture->DocObject->Record().i32(rec::instance::Picture));
  EXPECT_FALSE(form->Session->IsModified());
}

// A picture edited in its outside editor into one of another size shows that
// size in the status bar, as the picture's properties do, for this use of it
// and for every use.
TEST_F(MainFormPicturesTest, ThePictureEditedOutsideShowsItsNewSizeInTheStatusBar) {
  // The value goes to RGtipoM in the hook: one choice replaces the picture for this use, the other
  // for all uses. Each round starts a new form on the same fixture, so the second does not inherit
  // the first one's change, and SCOPED_TRACE names the choice in a failure message.
  for (const int choice : {0, 1}) {
    SCOPED_TRACE(choice);
    auto form = start({fixture("picture_zones")});
    TMyyImage* picture = firstPicture(box(*form));
    ASSERT_NE(picture, nullptr);
    // The click makes the picture the active control, and the old size is asserted before the
    // edit. Otherwise the 100x50 at the end could not be put down to the edit.
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    ASSERT_EQ(form->StatusPanels[0]->text(), QStringLiteral("320x200"));
    const QString edited = pictureFile(choice == 0 ? "questa.png" : "tutte.png", QSize(100, 50));
    // No outside program runs. DataFile is pointed at a finished 100x50 file and Finish() is
    // called, so the window's own code for taking in the result does the replacing and sets the
    // result code.
    form->EditImageHook = [&](TFeditImg& window) {
      window.FormShow();
      window.RGtipoM->SetItemIndex(choice);
      window.DataFile = edited;
      window.Finish();
      return window.result();
    };
    form->FPopupControl = picture;
    form->Objects->EditPicture();
    form->FPopupControl = nullptr;
    settle();
    // The picture is fetched again from the editor instead of reusing the earlier pointer, so the
    // test does not depend on the old view having survived the replacement. It also checks that a
    // picture is still the active control.
    auto* shown = qobject_cast<TMyyImage*>(form->Editor->ActiveControl.data());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->size(), QSize(100, 50));
    EXPECT_EQ(form->StatusPanels[0]->text(), QStringLiteral("100x50"));
  }
}

// F1 in the window of the picture's editor opens the help, as in every
// other window of the program.
TEST_F(MainFormPicturesTest, F1InTheEditorWindowOpensTheHelp) {
  auto form = start({fixture("picture_zones")});
  TAEHbox* b = box(*form);
  ASSERT_NE(b, nullptr);
  auto* picture = firstPicture(b);
  ASSERT_NE(picture, nullptr);
  QTemporaryDir help;
  // The index file is left empty: the test looks at which file is handed over, not at its
  // contents. It has to exist before HelpFolders points at its folder and F1 is pressed.
  QFile index(QDir(help.path()).filePath(QStringLiteral("indexQY.aeh")));
  ASSERT_TRUE(index.open(QIODevice::WriteOnly));
  index.close();
  form->HelpFolders = {help.path()};
  // Created before the key is pressed, so that the start of the help is recorded in it.
  testing_support::LaunchRecorder launched;
  form->EditImageHook = [](TFeditImg& window) {
    // Shown as the active window, as when it runs modally: the main
    // window's own F1 is not at hand.
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    QApplication::setActiveWindow(&window);
    QTest::keyClick(&window, Qt::Key_F1);
    return 2;
  };
  form->FPopupControl = picture;
  form->Objects->EditPicture();
  form->FPopupControl = nullptr;
  ASSERT_EQ(launched.started.size(), 1u);
  // The help is started with two separate arguments, the switch and the full path of the index.
  // QFile keeps its file name after close(), so it can still be compared here.
  EXPECT_EQ(launched.started[0].arguments, (QStringList{QStringLiteral("/HELP"), index.fileName()}));
}

// The chooser opens on the sheets the asking dialog names: the replace sheet
// of the picture's properties asks for the disk and the other hypertexts (a
// picture of the album put in place of another one left two copies of it),
// the mouse-over picture for every sheet.
TEST_F(MainFormPicturesTest, TheChooserOpensInTheModeThePropertiesAsk) {
  auto form = start({fixture("picture_zones")});
  TMyyImage* picture = firstPicture(box(*form));
  ASSERT_NE(picture, nullptr);
  // A list rather than a single number, because the chooser opens twice in this test and the order
  // matters.
  std::vector<int> modes;
  form->ImageChooserHook = [&](TFimmagini& chooser) {
    modes.push_back(chooser.Mode);
    return 2;
  };
  // Both buttons are pressed during one visit to the properties, then the dialog is reported as
  // rejected. The chooser hook returns 2 each time, so this test is only about how the chooser is
  // opened.
  form->RunPropertyDialog = [&](QDialog& dialog) {
    auto* properties = qobject_cast<TFPropImm*>(&dialog);
    if (!properties || !properties->FormShow()) return static_cast<int>(QDialog::Rejected);
    properties->BVisImmagineRimpiazzanteClick();
    properties->BoverClick();
    return static_cast<int>(QDialog::Rejected);
  };
  // The properties command is given no picture as an argument, so the picture is made the active
  // control first.
  form->Editor->SetActiveControl(picture);
  ASSERT_TRUE(form->dispatch(MainCommand::ImageProperties));
  settle();
  // 2 comes from the replace button and 0 from the mouse-over button, in the order they were
  // pressed. Comparing the whole list also catches a button that opens the chooser twice or not at
  // all.
  EXPECT_EQ(modes, (std::vector<int>{2, 0}));
}

TEST_F(MainFormPicturesTest, TheChoosersClipArtButtonOffersTheDownloadPage) {
  // No clip art anywhere the program looks.
  QTemporaryDir home, system;
  // The old values are kept because the environment belongs to the whole test process, not to this
  // form.
  const QByteArray savedHome = qgetenv("XDG_DATA_HOME"), savedSystem = qgetenv("XDG_DATA_DIRS");
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
  qputenv("XDG_DATA_DIRS", QFile::encodeName(system.path()));
  // Started only after both variables point at empty folders, so that a lookup made while the form
  // starts sees them too.
  auto form = start();
  testing_support::LaunchRecorder launched;
  form->ImageChooserHook = [&](TFimmagini& chooser) {
    chooser.FormShow();
    chooser.PageControl1->setCurrentWidget(chooser.TSdisco);
    // The answer is queued before the click, since the question is put while the click is still
    // being handled. Queued later, it would come too late for that box.
    script.answer(platform::ResultYes);
    QTest::mouseClick(chooser.BClipart, Qt::LeftButton);
    chooser.BAnnullaClick();
    return chooser.result();
  };
  form->Immagine1->trigger();
  settle();
  // Put back before the first ASSERT: a failing ASSERT leaves the test at once, and the changed
  // variables would then reach the tests that run after it in the same process.
  qputenv("XDG_DATA_HOME", savedHome);
  qputenv("XDG_DATA_DIRS", savedSystem);
  ASSERT_FALSE(script.boxes().empty());
  EXPECT_EQ(script.boxes().back().text, QStringLiteral("Clipart non trovate. Scarico clipart?"));
  // Answering yes opens a web page, which the recorder keeps in its list of opened addresses. The
  // list of started programs has to stay empty.
  EXPECT_EQ(launched.opened, QStringList{WebPageAddress(WebPage::Clipart)});
  EXPECT_TRUE(launched.started.empty());
}

// What another program leaves on the clipboard: data under each format.
void fillClipboard(const std::vector<std::pair<QString, QByteArray>>& formats) {
  // The clipboard takes ownership of the data in setMimeData, so it must be neither deleted nor
  // put on the stack.
  auto* data = new QMimeData;
  for (const auto& [format, bytes] : formats) data->setData(format, bytes);
  QGuiApplication::clipboard()->setMimeData(data);
}

TEST_F(MainFormPicturesTest, APastedPictureIsConvertedThenGetsItsProperties) {
  auto form = start();
  type(*form, QStringLiteral("ab"));
  QImage clip(16, 8, QImage::Format_RGB32);
  clip.fill(Qt::red);
  QGuiApplication::clipboard()->setImage(clip);
  form->ClipImageHook = [&](TFimgFromClip& dialog) {
    dialog.FormShow();
    dialog.BOkClick();
    return dialog.result();
  };
  form->RunPropertyDialog = acceptProperties;
  // The handler returns its object through this reference parameter. It is called directly,
  // without the paste command, so the test can look at the object before it has a place in the
  // text.
  TAEHoggetto* made = nullptr;
  form->Editor->OnImageFromClip(form->Editor, box(*form), made);
  ASSERT_NE(made, nullptr);
  // The instance comes back unregistered, so the hypertext does not own it and the test has to
  // free it. Holding it here also covers an ASSERT further down that leaves the test early.
  std::unique_ptr<TAEHoggetto> owned(made);
  EXPECT_EQ(made->Kind(), TOggettiHel::immagineNew);
  EXPECT_FALSE(made->Registered());
  // Unlike the instance, the picture itself is already in the hypertext and can be found by the
  // index in the instance's record. Its width of 16 is that of the clip put on the clipboard.
  TAEHoggetto* image = aeh::ObjectAt(*form->mainAEHset, static_cast<int>(TOggettiHel::immagine),
                                                  made->Record().i32(rec::instance::Picture));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Record().i16(rec::picture::Width), 16);

  // Cancelled at the conversion: nothing comes back.
  form->ClipImageHook = [](TFimgFromClip& dialog) {
    dialog.BAnnullaClick();
    return dialog.result();
  };
  TAEHoggetto* none = nullptr;
  form->Editor->OnImageFromClip(form->Editor, box(*form), none);
  EXPECT_EQ(none, nullptr);
}

// A picture pasted from the clipboard and cancelled at the conversion
// changes nothing: the hypertext and the page stay unmodified and no undo
// step is left.
TEST_F(MainFormPicturesTest, ACancelledPastedPictureChangesNothing) {
  auto form = start();
  QImage clip(16, 8, QImage::Format_RGB32);
  clip.fill(Qt::red);
  QGuiApplication::clipboard()->setImage(clip);
  int offered = 0;
  // Counts how often the conversion is offered and cancels by returning 0, without running the
  // dialog at all.
  form->ClipImageHook = [&](TFimgFromClip&) {
    ++offered;
    return 0;
  };
  // The focus is given before the state is recorded, so that whatever it sets off is not mistaken
  // for an effect of the paste.
  box(*form)->setFocus();
  settle();
  // Contents and undo count are taken as they are now and compared after the paste, so the test
  // need not know what a new hypertext holds or how many steps it starts with.
  const std::string before = stored(*form);
  const int undoSteps = aeh::UndoList(*form->mainAEHset).UndoCount();
  ASSERT_FALSE(form->Session->IsModified());
  form->EditPasteItem->trigger();
  settle();
  // This makes the checks below meaningful: the paste did reach the conversion once. A command
  // that did nothing at all would also leave everything unchanged.
  EXPECT_EQ(offered, 1);
  EXPECT_FALSE(form->Session->IsModified());
  EXPECT_FALSE(form->Editor->Modified);
  EXPECT_EQ(aeh::UndoList(*form->mainAEHset).UndoCount(), undoSteps);
  EXPECT_EQ(stored(*form), before);
  EXPECT_TRUE(script.boxes().empty());

  // Text taken in marks the page and the hypertext as before.
  QGuiApplication::clipboard()->setText(QStringLiteral("xyz"));
  // The same command with text on the clipboard must set both marks, which shows that the checks
  // above are able to notice a change.
  form->EditPasteItem->trigger();
  settle();
  EXPECT_TRUE(form->Editor->Modified);
  EXPECT_TRUE(form->Session->IsModified());
  EXPECT_NE(stored(*form).find("xyz"), std::string::npos);
}

TEST_F(MainFormPicturesTest, ADrawingPastedThroughTheMenuIsKeptAsTheMetafileChosen) {
  const QByteArray emf = metafile_fixtures::shapesEmf();
  const QByteArray wmf = metafile_fixtures::mappedWmf();
  QByteArray png;
  {
    // The picture is encoded in memory straight into png. The block ends the buffer before those
    // bytes go to the clipboard.
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    QImage drawing(96, 96, QImage::Format_RGB32);
    drawing.fill(Qt::white);
    drawing.save(&out, "PNG");
  }
  auto form = start();
  type(*form, QStringLiteral("ab"));
  // A drawing copied in the office suite: both metafiles and a bitmap.
  fillClipboard({{QStringLiteral("application/x-openoffice-emf;windows_formatname=\"Image EMF\""), emf},
                 {QStringLiteral("application/x-openoffice-wmf;windows_formatname=\"Image WMF\""), wmf},
                 {QStringLiteral("image/png"), png}});
  bool offered = false;
  // The dialog is shown instead of executed, so the clicks can be sent from here without a nested
  // event loop. The code comes from the finished signal; if OK does not close the dialog, -1 is
  // returned.
  form->ClipImageHook = [&](TFimgFromClip& dialog) {
    int result = -1;
    QObject::connect(&dialog, &QDialog::finished, [&result](int r) { result = r; });
    dialog.show();
    // Read after show(), because isVisible() is false for a widget whose window is not on the
    // screen. The warning panel must be visible and both metafile choices open before one is
    // picked.
    offered = dialog.PanelWarn->isVisible() && dialog.RBemf->isEnabled() && dialog.RBwmf->isEnabled();
    QTest::mouseClick(dialog.RBemf, Qt::LeftButton);
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    return result;
  };
  int properties = 0;
  form->RunPropertyDialog = [&](QDialog& dialog) {
    ++properties;
    return acceptProperties(dialog);
  };
  // The count is taken first and compared as a difference, so pictures a new hypertext may already
  // hold do not matter.
  const int imagesBefore = aeh::KindCount(*form->mainAEHset, static_cast<int>(TOggettiHel::immagine));
  ASSERT_TRUE(form->EditPasteItem->isEnabled());
  form->EditPasteItem->trigger();
  settle();
  EXPECT_TRUE(offered);
  EXPECT_EQ(properties, 1);
  TMyyImage* picture = firstPicture(box(*form));
  ASSERT_NE(picture, nullptr);
  TAEHoggetto* image = aeh::ObjectAt(*form->mainAEHset, static_cast<int>(TOggettiHel::immagine),
                                     picture->DocObject->Record().i32(rec::instance::Picture));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(aeh::KindCount(*form->mainAEHset, static_cast<int>(TOggettiHel::immagine)), imagesBefore + 1);
  EXPECT_TRUE(QString::fromStdString(image->GetFileName()).endsWith(QLatin1String(".emf")));
  // Its bytes, wherever the picture shown put them.
  QFile kept(image->GetDataFile());
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // Byte for byte the EMF from the clipboard: the drawing was not redrawn on the way, nor replaced
  // by the WMF or the PNG offered beside it.
  EXPECT_EQ(kept.readAll(), emf);
  ASSERT_NE(image->GetPicture(), nullptr);
  EXPECT_EQ(image->GetPicture()->graphic()->kind(), GraphicKind::Metafile);
  EXPECT_EQ(image->Record().i16(rec::picture::Width), 96);
  EXPECT_TRUE(form->Session->IsModified());
}

TEST_F(MainFormPicturesTest, ADroppedPictureFileIsChosenThenGetsItsProperties) {
  auto form = start();
  type(*form, QStringLiteral("ab"));
  const QString file = pictureFile("foto.jpg", QSize(24, 12));
  const int imagesBefore = aeh::KindCount(*form->mainAEHset, static_cast<int>(TOggettiHel::immagine));
  int mode = -1;
  QString preset;
  // The hook captures this flag by reference, so one hook serves both drops: the flag is switched
  // before each drop to confirm or cancel the chooser.
  bool chooserOk = true;
  form->ImageChooserHook = [&](TFimmagini& chooser) {
    // Mode and preset file are read before FormShow, so they are what the form handed to the
    // chooser and not something the chooser worked out itself.
    mode = chooser.Mode;
    preset = chooser.PresetFile;
    chooser.FormShow();
    if (chooserOk)
      chooser.BOkClick();
    else
      chooser.reject();
    return chooser.result();
  };
  int propertiesShown = 0;
  form->RunPropertyDialog = [&](QDialog& dialog) {
    ++propertiesShown;
    return acceptProperties(dialog);
  };
  // Cancelled in the chooser: nothing is asked further and nothing enters.
  chooserOk = false;
  form->Session->DropFiles({file});
  settle();
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(preset, file);
  EXPECT_EQ(propertiesShown, 0);
  EXPECT_EQ(firstPicture(box(*form)), nullptr);

  // The same file is dropped again, this time confirmed. The cancelled drop left propertiesShown
  // at 0, so it must now be exactly 1.
  chooserOk = true;
  form->Session->DropFiles({file});
  settle();
  EXPECT_EQ(propertiesShown, 1);
  TMyyImage* picture = firstPicture(box(*form));
  ASSERT_NE(picture, nullptr);
  TAEHoggetto* image = aeh::ObjectAt(*form->mainAEHset, static_cast<int>(TOggettiHel::immagine),
                                                  picture->DocObject->Record().i32(rec::instance::Picture));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Record().i16(rec::picture::Width), 24);
  // The count was taken before the first drop, so a rise of one over both drops also proves that
  // the cancelled one left no picture behind in the hypertext.
  EXPECT_EQ(aeh::KindCount(*form->mainAEHset, static_cast<int>(TOggettiHel::immagine)), imagesBefore + 1);
  EXPECT_TRUE(form->Session->IsModified());
}

TEST_F(MainFormPicturesTest, APlugInLinkIsEditedByItsPlugInProgram) {
  auto form = start();
  {
    // The declaration is written before the link is edited, with true so that the key may be
    // created. The block closes the registry before the form reads from it.
    platform::Registry registry(platform::RegistryHive::CurrentUser);
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\SOFTWARE\\BW\\oxel\\PluginLink\\Mappa\\"), true));
    registry.writeString(QStringLiteral("effectPath"), QStringLiteral("/opt/mappa"));
    registry.writeString(QStringLiteral("effectPars"), QStringLiteral("/z"));
  }
  auto fresh = freshPlugInLink(*form);
  // The first line of the content names the plug-in. It is "Mappa", the same as the key declared
  // above, and that is how the program for this link is found.
  fresh->SetContent(QByteArray("Mappa\r\n\r\nvecchio\r\n$$qorv-heads$$"));
  TAEHoggetto* link = TAEHoggetto::RegisterInSet(std::move(fresh));
  ASSERT_NE(link, nullptr);
  int mode = -1;
  QString program, parameters, name;
  // The hook does the work of the plug-in program: it changes the third line from "vecchio" to
  // "nuovo" on the link handed to the window, then returns 1 to report the edit.
  form->EditImageHook = [&](TFeditImg& window) {
    mode = window.Mode;
    program = window.Program;
    parameters = window.Parameters;
    name = window.PluginName;
    window.LinkObject->SetContent(QByteArray("Mappa\r\n\r\nnuovo\r\n$$qorv-heads$$"));
    return 1;
  };
  bool edited = false;
  // The same link comes back, so it was changed in place and not replaced by a new one; the last
  // parameter reports separately that an edit took place.
  EXPECT_EQ(form->Links->EditPluginLink(link, QString(), edited), link);
  EXPECT_TRUE(edited);
  EXPECT_EQ(mode, 6);
  EXPECT_EQ(program, QStringLiteral("/opt/mappa"));
  // The declared parameters are not passed alone: an argument starting with /html= is put in front
  // of them, and "/z" closes the line after a space.
  EXPECT_TRUE(parameters.startsWith(QStringLiteral("/html=")));
  EXPECT_TRUE(parameters.endsWith(QStringLiteral(" /z")));
  EXPECT_EQ(name, QStringLiteral("Mappa"));
  EXPECT_TRUE(form->Session->IsModified());
}

} // namespace
