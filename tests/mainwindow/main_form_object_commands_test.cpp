// The commands on objects that exist in the page: a picture's size, zones
// and stacking, its file saved where the author says; a table's selection,
// rows and columns (with the toolbar button held off while one runs); the
// properties of the object a context menu was opened on, also on the inner
// edit of a form field; a button's link, the page a marker refers to; a
// floating frame's properties and page. Without its object a command does
// nothing.

#include "dialogs/links/widgets/image_chooser.h"
#include "dialogs/properties/widgets/add_rows_dialog.h"
#include "dialogs/properties/widgets/floating_frame_dialog.h"
#include "dialogs/properties/widgets/form_field_dialog.h"
#include "dialogs/properties/widgets/image_properties_dialog.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/picture.h"
#include "document/record_layout.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/floating_view.h"
#include "editor/widgets/object_views/form_button_views.h"
#include "editor/widgets/object_views/form_field_views.h"
#include "editor/widgets/object_views/marker_views.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/widgets/object_views/table_view.h"
#include "foundation/graphic.h"
#include "foundation/widgets/spin_edit.h"
#include "../foundation/modal_dialogs.h"
#include "main_form_fixture.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <functional>

namespace {

using namespace main_form_testing;

template <class View>
std::vector<View*> viewsIn(TMainForm& form) {
  std::vector<View*> found;
  for (View* view : form.Editor->findChildren<View*>())
    if (view->DocObject) found.push_back(view);
  return found;
}

class ObjectCommandsTest : public MainFormFixture {
 protected:
  ObjectCommandsTest() { startSize = QSize(1000, 720); }

  static QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // The picture with the three zones of picture_zones.aeh.
  static TMyyImage* mapOf(TMainForm& form) {
    for (TMyyImage* picture : viewsIn<TMyyImage>(form))
      if (picture->Zones.size() == 3) return picture;
    return nullptr;
  }

  static void activate(QWidget* control) {
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(4, 4));
    settle();
  }
};

// --- pictures ---------------------------------------------------------------------------------------

TEST_F(ObjectCommandsTest, ThePictureCommandsScaleAddAndDeleteZonesAndRestackThem) {
  auto form = start({fixture("picture_zones")});
  TMyyImage* map = mapOf(*form);
  ASSERT_NE(map, nullptr);
  const QSize natural = map->size();

  // In the text nothing of a picture happens.
  box(*form)->setFocus();
  activate(box(*form));
  form->dispatch(MainCommand::ImageHalfSize);
  form->dispatch(MainCommand::AddZone);
  EXPECT_EQ(map->size(), natural);
  EXPECT_EQ(map->Zones.size(), 3u);

  activate(map);
  ASSERT_EQ(form->Editor->ActiveControl.data(), map);
  form->dispatch(MainCommand::ImageHalfSize);
  EXPECT_EQ(map->size(), natural / 2);
  form->dispatch(MainCommand::ImageFullSize);
  EXPECT_EQ(map->size(), natural);
  // An inline picture does not change its place among the page's free ones.
  EXPECT_FALSE(form->SecondoPiano->isEnabled());
  EXPECT_FALSE(form->CancelClickZone->isEnabled());

  form->dispatch(MainCommand::AddZone);
  settle();
  ASSERT_EQ(map->Zones.size(), 4u);
  TMyyZona* added = map->Zones.back();
  EXPECT_EQ(form->Editor->ActiveControl.data(), added);
  EXPECT_TRUE(form->CancelClickZone->isEnabled());

  // The new zone is the topmost: to the back and front again.
  form->dispatch(MainCommand::ToBack);
  EXPECT_EQ(map->Zones.front().data(), added);
  form->dispatch(MainCommand::ToFront);
  EXPECT_EQ(map->Zones.back().data(), added);

  form->dispatch(MainCommand::DeleteZone);
  settle();
  EXPECT_EQ(map->Zones.size(), 3u);
}

// The main menu of the picture offers the picture's link as its context
// menu does: the same items, captions and states, the plug-in link and the
// quick special links with them.
TEST_F(ObjectCommandsTest, ThePictureMenuOffersThePicturesLinkAsItsContextMenuDoes) {
  auto form = start({fixture("picture_zones")});
  TMyyImage* map = mapOf(*form);
  ASSERT_NE(map, nullptr);
  activate(map);
  ASSERT_EQ(form->Editor->ActiveControl.data(), map);
  ASSERT_TRUE(form->Immagine2->menuAction()->isVisible());
  const std::pair<const char*, const char*> items[] = {{"Seguicollegamento2", "Segui1"},
                                                       {"Definiscicollegamento1", "DefCollImage"},
                                                       {"Definiscicollegamentospeciale1", "DefCollSpecImage"},
                                                       {"Linkproperties3", "Linkproperties1"},
                                                       {"Removelink2", "Removelink1"}};
  auto expectAsInTheContextMenu = [&](const char* when) {
    form->updateCommandStatus();
    for (const auto& [main, context] : items) {
      SCOPED_TRACE(std::string(when) + " " + main);
      auto* item = form->Immagine2->findChild<QAction*>(main);
      auto* twin = form->PopupMenuImmagine->findChild<QAction*>(context);
      ASSERT_NE(item, nullptr);
      ASSERT_NE(twin, nullptr);
      EXPECT_TRUE(form->Immagine2->actions().contains(item));
      EXPECT_EQ(item->text(), twin->text());
      EXPECT_EQ(item->isEnabled(), twin->isEnabled());
      EXPECT_EQ(item->isChecked(), twin->isChecked());
      EXPECT_TRUE(item->isVisible());
    }
  };
  expectAsInTheContextMenu("without a link");
  if (HasFatalFailure()) return;
  EXPECT_FALSE(form->Immagine2->findChild<QAction*>("Seguicollegamento2")->isEnabled());
  EXPECT_TRUE(form->Immagine2->findChild<QAction*>("Definiscicollegamento1")->isEnabled());
  for (QMenu* menu : {form->Immagine2, form->PopupMenuImmagine}) {
    const QList<QAction*> actions = menu->actions();
    const qsizetype plugin = actions.indexOf(form->Pluginlink2->menuAction());
    const qsizetype quick = actions.indexOf(form->Collegamentospecialevelocea5->menuAction());
    EXPECT_GE(plugin, 0) << menu->objectName().toStdString();
    EXPECT_EQ(quick, plugin + 1) << menu->objectName().toStdString();
  }
  EXPECT_TRUE(form->Copertina6->isEnabled());

  // Linked from the main menu's item, through the link-target chooser.
  TAEHoggetto* page = aeh::ObjectAt(*form->mainAEHset, PageKind, form->Editor->MainPageNumber());
  int chooserRuns = 0;
  form->Following->LinkTargetHook = [&](const LinkTargetRequest& request) {
    ++chooserRuns;
    LinkTargetChoice choice;
    choice.Ok = true;
    choice.Chosen = page;
    if (request.OnLink) request.OnLink(page);
    return choice;
  };
  form->Immagine2->findChild<QAction*>("Definiscicollegamento1")->trigger();
  settle();
  EXPECT_EQ(chooserRuns, 1);
  activate(map);
  ASSERT_NE(map->GetImageLink(), nullptr);
  expectAsInTheContextMenu("with a link");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(form->Immagine2->findChild<QAction*>("Removelink2")->isEnabled());
  EXPECT_TRUE(form->Immagine2->findChild<QAction*>("Definiscicollegamento1")->isChecked());

  // Taken off from the main menu, and linked to the cover by its quick
  // special links.
  form->Immagine2->findChild<QAction*>("Removelink2")->trigger();
  settle();
  activate(map);
  EXPECT_EQ(map->GetImageLink(), nullptr);
  form->Copertina6->trigger();
  settle();
  activate(map);
  const TAEHoggetto* quick = map->GetImageLink();
  ASSERT_NE(quick, nullptr);
  EXPECT_EQ(quick->Kind(), TOggettiHel::speclink);
  expectAsInTheContextMenu("with a special link");
  EXPECT_TRUE(form->Immagine2->findChild<QAction*>("Definiscicollegamentospeciale1")->isChecked());
  EXPECT_EQ(chooserRuns, 1);
  EXPECT_TRUE(script.boxes().empty()) << script.boxes()[0].text.toStdString();
}

TEST_F(ObjectCommandsTest, PicturePropertiesFromTheMenuWithNothingActiveTakeTheMenusPicture) {
  auto form = start({fixture("picture_zones")});
  TMyyImage* map = mapOf(*form);
  ASSERT_NE(map, nullptr);
  form->Editor->SetActiveControl(nullptr);
  ASSERT_EQ(form->Editor->ActiveControl.data(), nullptr);
  SetPopupComponent(form->PopupMenuImmagine, map);
  const TAEHoggetto* shown = nullptr;
  form->RunPropertyDialog = [&](QDialog& dialog) {
    if (auto* d = qobject_cast<TFPropImm*>(&dialog)) shown = d->Instance;
    return static_cast<int>(QDialog::Rejected);
  };
  form->Properties->PictureProperties(false);
  EXPECT_EQ(shown, map->DocObject);
  // The menu forgot its picture: the next call has none.
  shown = nullptr;
  form->Properties->PictureProperties(false);
  EXPECT_EQ(shown, nullptr);
}

// "Trasparente in tutto l'ipertesto" and "Rimpiazza" change the picture at
// once, for every page that shows it, and keep the change when the dialog is
// cancelled: the hypertext is changed, and closing it asks to save.
TEST_F(ObjectCommandsTest, APictureChangedEverywhereInItsPropertiesIsAChangeAlsoWhenCancelled) {
  const QString gif = folder.filePath(QStringLiteral("blu.gif"));
  QImage pixels(24, 16, QImage::Format_RGB32);
  pixels.fill(Qt::blue);
  ASSERT_TRUE(ConvertPicture(TGraphic::fromImage(pixels), true, 0, false, gif));
  const QString png = folder.filePath(QStringLiteral("verde.png"));
  pixels.fill(Qt::green);
  ASSERT_TRUE(pixels.copy(0, 0, 40, 30).save(png));

  const struct {
    const char* name;
    std::function<void(TFPropImm&)> change;
    std::function<void(const TAEHoggetto&)> check;
  } cases[] = {
      {"transparent",
       [](TFPropImm& d) {
         EXPECT_TRUE(d.CBtrans->isEnabled());
         d.CBtrans->click();
       },
       [](const TAEHoggetto& image) {
         TAEHpicture* picture = const_cast<TAEHoggetto&>(image).GetPicture();
         ASSERT_NE(picture, nullptr);
         EXPECT_FALSE(picture->IsOpaque());
       }},
      {"replaced",
       [](TFPropImm& d) {
         d.BVisImmagineRimpiazzanteClick();
         d.BRImpiazzaClick();
       },
       [](const TAEHoggetto& image) { EXPECT_EQ(image.Record().i16(rec::picture::Width), 40); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = start({fixture("picture_zones")});
    TMyyImage* map = mapOf(*form);
    ASSERT_NE(map, nullptr);
    TAEHoggetto* image = map->DocObject->AuxObject();
    ASSERT_NE(image, nullptr);
    // The picture becomes an opaque GIF, as the document stored it.
    aeh::FactoryResult made = aeh::MakeImageObject(*form->mainAEHset, gif, false, 16, 24);
    ASSERT_TRUE(made.fresh);
    ASSERT_TRUE(image->ReplaceContent(std::move(made.fresh)));
    form->Session->SetModified(false);
    ASSERT_FALSE(form->Session->IsModified());

    activate(map);
    form->ImageChooserHook = [&png](TFimmagini& chooser) {
      chooser.FormShow();
      chooser.EditFileF->setText(png);
      chooser.BCercaFClick();
      chooser.BOkClick();
      return chooser.result();
    };
    form->RunPropertyDialog = [&c](QDialog& dialog) {
      auto& d = dynamic_cast<TFPropImm&>(dialog);
      EXPECT_TRUE(d.FormShow());
      c.change(d);
      return static_cast<int>(QDialog::Rejected);
    };
    form->Properties->PictureProperties(false);
    c.check(*image);
    EXPECT_TRUE(form->Session->IsModified());
    // The page shows the changed picture at once: a picture made transparent
    // lets the page show through.
    TMyyImage* shown = mapOf(*form);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->testAttribute(Qt::WA_OpaquePaintEvent), shown->IsOpaque());
  }
}

TEST_F(ObjectCommandsTest, SaveAsWritesThePicturesBytesAndAFailedWriteKeepsTheOldFile) {
  const QString document = folder.filePath(QStringLiteral("mappa.aeh"));
  ASSERT_TRUE(QFile::copy(fixture("picture_zones"), document));
  auto form = start({document});
  TMyyImage* map = mapOf(*form);
  ASSERT_NE(map, nullptr);
  TAEHoggetto* image = map->DocObject->AuxObject();
  ASSERT_NE(image, nullptr);
  const QString reference = folder.filePath(QStringLiteral("riferimento.png"));
  ASSERT_TRUE(image->SaveDataToFile(reference));
  const QByteArray bytes = fileBytes(reference);
  ASSERT_TRUE(bytes.startsWith("\x89PNG"));

  QString proposed;
  QString target = folder.filePath(QStringLiteral("salvata.png"));
  form->SavePictureDialogHook = [&](QString& name) {
    proposed = name;
    name = target;
    return true;
  };
  activate(map);
  form->Objects->SavePictureAs();
  EXPECT_EQ(proposed, QStringLiteral("mappa.png"));
  EXPECT_EQ(fileBytes(target), bytes);

  // Cancelled: nothing written.
  form->SavePictureDialogHook = [](QString&) { return false; };
  target = folder.filePath(QStringLiteral("annullata.png"));
  form->Objects->SavePictureAs();
  EXPECT_FALSE(QFile::exists(target));

  // A write that cannot finish (the picture's bytes come from a file that
  // has gone) says so and leaves the file that was there whole.
  const QString old = folder.filePath(QStringLiteral("vecchia.png"));
  {
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("vecchio contenuto");
  }
  image->DropContent();
  image->SetExternalPath(folder.filePath(QStringLiteral("sparita.png")));
  form->SavePictureDialogHook = [&](QString& name) {
    name = old;
    return true;
  };
  script.clear();
  form->Objects->SavePictureAs();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.startsWith(QStringLiteral("Impossibile salvare il file: ")));
  EXPECT_EQ(fileBytes(old), QByteArray("vecchio contenuto"));
}

// The save dialog offers the pictures, the picture's own type first, and a
// name typed without an extension is saved with the picture's: the dialog
// showed only "Tutti i file", its list of pictures lost.
TEST_F(ObjectCommandsTest, SaveAsOffersThePicturesAndANameWithoutExtensionTakesThePictures) {
  const QString document = folder.filePath(QStringLiteral("mappa.aeh"));
  ASSERT_TRUE(QFile::copy(fixture("picture_zones"), document));
  auto form = start({document});
  TMyyImage* map = mapOf(*form);
  ASSERT_NE(map, nullptr);
  const QString reference = folder.filePath(QStringLiteral("riferimento.png"));
  ASSERT_TRUE(map->DocObject->AuxObject()->SaveDataToFile(reference));

  form->SavePictureDialogHook = nullptr;
  QStringList filters;
  modal::whenShown([&](QDialog* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    filters = files->nameFilters();
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(folder.filePath(QStringLiteral("copia")));
    dialog->accept();
  });
  activate(map);
  form->Objects->SavePictureAs();
  ASSERT_EQ(filters.size(), 2);
  EXPECT_TRUE(filters.at(0).startsWith(QStringLiteral("Immagini (*.png *.gif"))) << filters.at(0).toStdString();
  EXPECT_TRUE(filters.at(1).startsWith(QStringLiteral("Tutti i file"))) << filters.at(1).toStdString();
  EXPECT_EQ(fileBytes(folder.filePath(QStringLiteral("copia.png"))), fileBytes(reference));
}

// The picture placed freely on the page (the stamp in the corner of
// picture_zones.aeh) keeps its place through its properties: OK with a new
// alternative text leaves it free-placed, shown where it was, out of the text.
TEST_F(ObjectCommandsTest, AFreePlacedPictureStaysInItsPlaceThroughItsProperties) {
  auto form = start({fixture("picture_zones")});
  QPointer<TMyyImage> stamp;
  for (TMyyImage* picture : viewsIn<TMyyImage>(*form))
    if (picture->FreePlaced) stamp = picture;
  ASSERT_NE(stamp, nullptr);
  settle();
  const QPoint place = stamp->pos();
  const int placement = stamp->DocObject->PlacementCode();
  ASSERT_GE(placement, 254);
  form->RunPropertyDialog = [](QDialog& dialog) {
    auto& d = dynamic_cast<TFPropImm&>(dialog);
    EXPECT_TRUE(d.FormShow());
    d.EditAlt->setText(QStringLiteral("timbro"));
    d.BOkClick();
    return d.result();
  };
  activate(stamp);
  ASSERT_EQ(form->Editor->ActiveControl.data(), stamp);
  form->Properties->PictureProperties(false);
  settle();
  form->grab();
  settle();
  ASSERT_TRUE(stamp);
  EXPECT_EQ(stamp->DocObject->PlacementCode(), placement);
  EXPECT_EQ(stamp->DocObject->Record().text(rec::instance::Name, 32), "timbro");
  EXPECT_TRUE(stamp->FreePlaced);
  EXPECT_TRUE(stamp->isVisible());
  EXPECT_EQ(stamp->pos(), place);
}

// A picture whose stored name holds another system's folder ("C:\\...\\")
// is offered by its name alone, and the file is written where chosen.
TEST_F(ObjectCommandsTest, SaveAsOffersAStoredPathByItsNameOnly) {
  auto form = start({fixture("picture_zones")});
  TMyyImage* map = mapOf(*form);
  ASSERT_NE(map, nullptr);
  TAEHoggetto* image = map->DocObject->AuxObject();
  ASSERT_NE(image, nullptr);
  QString proposed;
  form->SavePictureDialogHook = [&](QString& name) {
    proposed = name;
    name = folder.filePath(name);
    return true;
  };
  activate(map);
  for (const char* stored : {"C:\\Documenti\\Immagini\\mappa.png", "..\\mappa.png", "immagini/mappa.png"}) {
    // As a document written elsewhere holds it.
    image->Record().setStr(rec::picture::FileName, rec::picture::FileNameCapacity, stored);
    proposed.clear();
    form->Objects->SavePictureAs();
    EXPECT_EQ(proposed, QStringLiteral("mappa.png")) << stored;
  }
  EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("mappa.png"))));
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).filter(QStringLiteral("\\")), QStringList());
}

// --- tables ---------------------------------------------------------------------------------------

class TableCommandsTest : public ObjectCommandsTest {
 protected:
  void SetUp() override {
    ObjectCommandsTest::SetUp();
    form = start({fixture("tables")});
    for (TMyyTable* t : form->Editor->findChildren<TMyyTable*>())
      if (t->ColCount() == 3 && t->RowCount() == 3) table = t;
    ASSERT_NE(table, nullptr);
  }
  TAEHbox* cell(int row, int column) { return table->CellAt(row, column); }
  void inCell(int row, int column) {
    TAEHbox* c = cell(row, column);
    c->setFocus();
    activate(c);
    ASSERT_EQ(form->Editor->ActiveControl.data(), c);
  }

  std::unique_ptr<TMainForm> form;
  TMyyTable* table = nullptr;
};

TEST_F(TableCommandsTest, RowsAddedAfterTheCellOfRowTwoStartAtRowThree) {
  inCell(1, 0);
  const std::vector<TAEHbox*> before = {cell(0, 0), cell(1, 0), cell(2, 0)};
  form->RunPropertyDialog = [](QDialog& dialog) {
    auto& d = dynamic_cast<TFaggInTab&>(dialog);
    d.RGtipo->SetItemIndex(0);
    d.RGposiz->SetItemIndex(1);
    d.Enum->SetValue(3);
    d.BOkClick();
    return d.result();
  };
  form->Properties->AddRowsOrColumns();
  settle();
  ASSERT_EQ(table->RowCount(), 6);
  EXPECT_EQ(cell(0, 0), before[0]);
  EXPECT_EQ(cell(1, 0), before[1]);
  for (int row : {2, 3, 4})
    EXPECT_TRUE(std::find(before.begin(), before.end(), cell(row, 0)) == before.end()) << row;
  EXPECT_EQ(cell(5, 0), before[2]);
}

TEST_F(TableCommandsTest, TheSingleRowAndColumnCommandsActAtTheCell) {
  inCell(1, 1);
  form->Objects->AddRow(form->AddRow);
  settle();
  EXPECT_EQ(table->RowCount(), 4);
  inCell(1, 1);
  form->Objects->AddColumn(form->AddCol);
  settle();
  EXPECT_EQ(table->ColCount(), 4);
  inCell(0, 0);
  form->Objects->DeleteRow(form->CancRiga);
  settle();
  EXPECT_EQ(table->RowCount(), 3);
  inCell(0, 0);
  form->Objects->DeleteColumn(form->CancColonna);
  settle();
  EXPECT_EQ(table->ColCount(), 3);
  EXPECT_TRUE(form->AddCol->isEnabled());

  // Selecting the table: its character is the selection of the box around it.
  inCell(0, 0);
  form->Objects->SelectTable();
  settle();
  auto* around = qobject_cast<TAEHbox*>(table->parentWidget());
  ASSERT_NE(around, nullptr);
  EXPECT_EQ(form->Editor->ActiveControl.data(), around);
  EXPECT_EQ(around->GetSelEnd().character - around->GetSelStart().character, 1);

  // Outside a table nothing changes.
  box(*form)->setFocus();
  activate(box(*form));
  form->Objects->AddRow(form->AddRow);
  form->Objects->AddColumn(form->AddCol);
  settle();
  EXPECT_EQ(table->RowCount(), 3);
  EXPECT_EQ(table->ColCount(), 3);
}

TEST_F(TableCommandsTest, TheButtonIsHeldOffWhileItsCommandRunsAndComesBackAfterARefusal) {
  table->InsertColumns(0, MaxTableColumns - table->ColCount());
  settle();
  ASSERT_EQ(table->ColCount(), MaxTableColumns);
  inCell(0, 0);
  ASSERT_TRUE(form->AddCol->isEnabled());
  std::vector<bool> enabledWhileAsked;
  const platform::MessageHandler previous = platform::setMessageResponder([&](const platform::MessageBoxRequest&) {
    enabledWhileAsked.push_back(form->AddCol->isEnabled());
    return static_cast<int>(platform::ResultOk);
  });
  form->Objects->AddColumn(form->AddCol);
  platform::setMessageResponder(previous);
  ASSERT_EQ(enabledWhileAsked, std::vector<bool>{false});
  EXPECT_EQ(table->ColCount(), MaxTableColumns);
  EXPECT_TRUE(form->AddCol->isEnabled());
}

// --- object views ----------------------------------------------------------------------------------

TEST_F(ObjectCommandsTest, TheMenuOfAFormFieldsInnerEditGivesTheFieldsObject) {
  auto form = start({fixture("form_fields")});
  std::vector<TMyyEdit*> edits = viewsIn<TMyyEdit>(*form);
  ASSERT_FALSE(edits.empty());
  TMyyEdit* edit = edits.front();
  ASSERT_TRUE(edit->isVisible());
  std::vector<const TAEHoggetto*> opened;
  form->RunPropertyDialog = [&](QDialog& dialog) {
    if (auto* d = qobject_cast<TFmoduli*>(&dialog)) opened.push_back(d->FieldObject);
    return static_cast<int>(QDialog::Rejected);
  };

  // A right click on the edit inside the view opens the field's menu.
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(3, 3), edit->InnerEdit->mapToGlobal(QPoint(3, 3)));
  QCoreApplication::sendEvent(edit->InnerEdit, &click);
  ASSERT_TRUE(form->PopupMenuInput->isVisible());
  auto* item = form->PopupMenuInput->findChild<QAction*>(QStringLiteral("ProprietaOggettoIn"));
  ASSERT_NE(item, nullptr);
  form->PopupMenuInput->hide();
  item->trigger();
  settle();

  // The edit itself recorded as the menu's control stands for its view.
  SetPopupComponent(form->PopupMenuInput, edit->InnerEdit);
  EXPECT_EQ(form->Objects->ObjectOfPopup(form->PopupMenuInput), edit->DocObject);
  EXPECT_EQ(PopupComponent(form->PopupMenuInput), nullptr);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], edit->DocObject);

  // A text box is no inner control of anything.
  SetPopupComponent(form->PopupMenuInput, box(*form));
  EXPECT_EQ(form->Objects->ObjectOfPopup(form->PopupMenuInput), nullptr);
}

TEST_F(ObjectCommandsTest, AButtonFollowsItsLinkFromItsMenu) {
  auto form = start({fixture("form_buttons")});
  std::vector<TMyyButton*> buttons = viewsIn<TMyyButton>(*form);
  ASSERT_FALSE(buttons.empty());
  TMyyButton* button = buttons.front();
  TAEHset& doc = *form->mainAEHset;
  const int shown = form->Editor->MainPageNumber();
  std::unique_ptr<TAEHtesto> copy(new TAEHtesto);
  ASSERT_TRUE(copy->Assign(*aeh::ObjectAt(doc, PageKind, shown)));
  TAEHoggetto* second = TAEHoggetto::RegisterInSet(std::unique_ptr<TAEHoggetto>(copy.release()), -1);
  ASSERT_NE(second, nullptr);
  button->DocObject->Record().setI32(rec::field::ButtonTarget, second->GetRef());

  // Without its button the command does nothing.
  form->Objects->FollowButtonLink(form->PopupMenuButton);
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), shown);

  SetPopupComponent(form->PopupMenuButton, button->InnerButton);
  form->Objects->FollowButtonLink(form->PopupMenuButton);
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), second->Index());
}

TEST_F(ObjectCommandsTest, ALauncherMarkerOffersThePageItRefersTo) {
  auto form = start();
  TAEHset& doc = *form->mainAEHset;
  const int first = form->Editor->MainPageNumber();
  std::unique_ptr<TAEHtesto> copy(new TAEHtesto);
  ASSERT_TRUE(copy->Assign(*aeh::ObjectAt(doc, PageKind, first)));
  TAEHoggetto* second = TAEHoggetto::RegisterInSet(std::unique_ptr<TAEHoggetto>(copy.release()), -1);
  ASSERT_NE(second, nullptr);
  type(*form, QStringLiteral("ab"));

  // A plain note refers to nothing; a launcher to the second page.
  auto marker = [&](int subtype, ObjectRef target) {
    auto object = std::make_unique<TAEHoggetto>();
    object->SetKind(TOggettiHel::shortObj);
    object->SetDocument(&doc);
    object->Clear();
    object->InitDefaults();
    object->SetSubtype(subtype);
    object->Record().setI32(rec::shortobj::Number, target);
    box(*form)->setFocus();
    return box(*form)->SelAttributes().InsertObject(std::move(object), false);
  };
  ASSERT_TRUE(marker(12, second->GetRef()));
  ASSERT_TRUE(marker(13, second->GetRef()));
  form->grab();
  settle();
  TMyyBelPanel *note = nullptr, *launcher = nullptr;
  for (TMyyBelPanel* view : viewsIn<TMyyBelPanel>(*form))
    (view->DocObject->Subtype() == 13 ? launcher : note) = view;
  ASSERT_NE(note, nullptr);
  ASSERT_NE(launcher, nullptr);

  SetPopupComponent(form->PopupMenuSemplice, note);
  emit form->PopupMenuSemplice->aboutToShow();
  EXPECT_FALSE(form->Vaiapaginariferita1->isVisible());

  SetPopupComponent(form->PopupMenuSemplice, launcher);
  emit form->PopupMenuSemplice->aboutToShow();
  EXPECT_TRUE(form->Vaiapaginariferita1->isVisible());
  EXPECT_FALSE(form->Vaiapaginariferita2->isVisible());
  form->Vaiapaginariferita1->trigger();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), second->Index());
}

// --- floating frames --------------------------------------------------------------------------------

TEST_F(ObjectCommandsTest, AFloatingFramesMenuOpensItsPropertiesAndItsPage) {
  auto form = start({fixture("form_fields")});
  std::vector<TMyyFloating*> frames = viewsIn<TMyyFloating>(*form);
  ASSERT_EQ(frames.size(), 1u);
  TMyyFloating* floating = frames.front();
  const int inside = floating->PageToShow();
  ASSERT_GE(inside, 0);
  ASSERT_NE(inside, form->Editor->MainPageNumber());

  std::vector<const TAEHoggetto*> opened;
  form->ObjectDialogHook = [&](QDialog& dialog) {
    if (auto* d = qobject_cast<TFFloat*>(&dialog)) opened.push_back(d->Oggetto);
    return static_cast<int>(QDialog::Rejected);
  };
  // Without a floating frame nothing opens.
  box(*form)->setFocus();
  activate(box(*form));
  form->dispatch(MainCommand::FloatingProperties);
  EXPECT_TRUE(opened.empty());

  // The menu opened on the text inside the frame acts on the frame.
  auto* innerBox = floating->findChild<TAEHbox*>();
  ASSERT_NE(innerBox, nullptr);
  SetPopupComponent(form->PopupMenuFloating, innerBox);
  form->dispatch(MainCommand::FloatingProperties);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], floating->DocObject);

  SetPopupComponent(form->PopupMenuFloating, floating);
  form->Objects->EditFloatingPage(form->PopupMenuFloating);
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), inside);
}

// The author clicks into the page a floating frame shows, which selects the
// frame, and opens its properties. Ok shows the page anew, taking away the
// text that held the window's focus while the dialog was the active window:
// the window keeps its focus in the frame, so that the window active again
// does not give it to its first field (the page number), which would take
// the keys typed next.
TEST_F(ObjectCommandsTest, AFloatingFrameSelectedFromInsideKeepsTheFocusAfterItsProperties) {
  auto form = start({fixture("form_fields")});
  std::vector<TMyyFloating*> frames = viewsIn<TMyyFloating>(*form);
  ASSERT_EQ(frames.size(), 1u);
  const QPointer<TMyyFloating> floating = frames.front();
  const QPointer<TAEHbox> innerBox = floating->findChild<TAEHbox*>();
  ASSERT_TRUE(innerBox);
  activate(innerBox);
  innerBox->setFocus(Qt::MouseFocusReason);
  settle();
  ASSERT_EQ(form->Editor->ActiveControl.data(), floating.data());
  ASSERT_EQ(form->focusWidget(), innerBox.data());

  form->ObjectDialogHook = [](QDialog& dialog) {
    auto* d = qobject_cast<TFFloat*>(&dialog);
    if (!d) return static_cast<int>(QDialog::Rejected);
    d->show();
    QApplication::setActiveWindow(d);
    d->BOkClick();
    d->hide();
    return d->result();
  };
  form->dispatch(MainCommand::FloatingProperties);
  settle();
  ASSERT_TRUE(floating);
  EXPECT_FALSE(innerBox) << "the frame's page is shown anew";
  QApplication::setActiveWindow(form.get());
  settle();
  QWidget* focused = QApplication::focusWidget();
  EXPECT_TRUE(focused && (focused == floating.data() || floating->isAncestorOf(focused)))
      << (focused ? focused->objectName().toStdString() : "no focus");
  EXPECT_EQ(form->Editor->ActiveControl.data(), floating.data());
  EXPECT_TRUE(floating->Selected);
}

} // namespace
