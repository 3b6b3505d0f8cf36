// The services of the objects in the page made for the window, with what
// they borrow of it: the commands on existing objects (object_commands.h),
// the property dialogs (property_commands.h) and the prototype library
// (prototype_library.h); and the menus and toolbars of the edited object.

#include "mainwindow/widgets/main_form.h"

#include "dialogs/links/widgets/album_dialog.h"
#include "dialogs/properties/widgets/multimedia_dialog.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/widgets/tool_bar.h"
#include "mainwindow/widgets/object_commands.h"
#include "mainwindow/widgets/property_commands.h"
#include "mainwindow/widgets/prototype_library.h"

#include <QMenu>

// --- the menus --------------------------------------------------------------------------------------

void TMainForm::buildObjectMenus() {
  // The go-to-referred-page items, which the object commands show when
  // their menu's object refers to a page.
  Vaiapaginariferita1 = PopupMenuSemplice->findChild<QAction*>(QStringLiteral("Vaiapaginariferita1"));
  Vaiapaginariferita2 = PopupMenuInput->findChild<QAction*>(QStringLiteral("Vaiapaginariferita2"));
  ObjectWindow objects;
  objects.PopupControl = &FPopupControl;
  objects.PictureMenu = PopupMenuImmagine;
  objects.TableMenu = PopupMenuTabella;
  objects.ReferredPageItem = Vaiapaginariferita1;
  objects.SecondReferredPageItem = Vaiapaginariferita2;
  objects.RefreshOnPreview = &FRefreshOnPreview;
  Objects = std::make_unique<ObjectCommands>(*this, *Editor, *mainAEHset, objects);
  Properties = std::make_unique<PropertyCommands>(*this, *Editor, *mainAEHset, PropertyWindow{&FPopupControl});
  Prototypes = std::make_unique<PrototypeLibrary>(*this, *mainAEHset);

  // The editor offers each kind's view the menu of its kind.
  Editor->PopupInput = PopupMenuInput;
  Editor->PopupDin = PopupMenuInput;
  Editor->PopupFormStart = PopupMenuInput;
  Editor->PopupMultimedia = PopupMenuInput;
  Editor->PopupComment = PopupMenuSemplice;
  Editor->PopupJava = PopupMenuSemplice;
  Editor->PopupButton = PopupMenuButton;
  Editor->PopupFloating = PopupMenuFloating;

  // The items stay hidden until a menu's preparation
  // (InsertCommands::PrepareContextMenu) finds an object that refers to a
  // page.
  Objects->PrepareReferredPageItems(nullptr);

  // An item whose caption differs from its command's.
  if (auto* item = PopupMenuImmagine->findChild<QAction*>(QStringLiteral("AggiungiZona2")))
    item->setText(QStringLiteral("&Aggiungi zona / hot spot"));

  // The bars of the edited object stand in the bottom dock.
  for (TQoToolBar97* bar : {ToolBarImage, ToolbarTable, ToolbarFloating}) addToolBar(Qt::BottomToolBarArea, bar);

  // The object menus wait for an edit start of their object.
  for (QMenu* menu : {Immagine2, Tabella2, Cornicelibera1, Bottone2, Oggetto1}) menu->menuAction()->setVisible(false);
}
