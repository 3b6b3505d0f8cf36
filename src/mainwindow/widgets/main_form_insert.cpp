// The insertion commands' service (insert_commands.h) and the service of
// the new-hypertext chooser, the picture gallery and the CSV catalogue
// (gallery_commands.h) made for the window, with what they borrow of it.
//
// The context menus share the Insert menu's actions in their submenu
// Inserisci2 (one QAction can sit in several menus), and each context menu is
// prepared by the insertion service as it opens.

#include "mainwindow/widgets/main_form.h"

#include "dialogs/links/widgets/album_dialog.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/widgets/font_color_boxes.h"
#include "foundation/widgets/tool_bar.h"
#include "mainwindow/widgets/gallery_commands.h"
#include "mainwindow/widgets/insert_commands.h"

#include <QMenu>
#include <QToolButton>

// --- the insertion service, the insertion submenu and the context menus ------------------------------

void TMainForm::buildInsertMenus() {
  // The insertion submenu of the context menus: the Insert menu's items.
  Inserisci2 = new QMenu(QStringLiteral("&Inserisci"), this);
  Inserisci2->setObjectName(QStringLiteral("Inserisci2"));
  InsertWindow inserting;
  inserting.InsertMenu = Inserisci1;
  inserting.ContextInsertMenu = Inserisci2;
  inserting.PopupControl = &FPopupControl;
  inserting.FontBox = FontName;
  inserting.LastAnchor = &FLastAnchor;
  inserting.FlashTemplate = &FlashTemplateFile;
  Inserting = std::make_unique<InsertCommands>(*this, *Editor, *mainAEHset, inserting);
  Gallery = std::make_unique<GalleryCommands>(*this, *Editor, *mainAEHset,
                                              GalleryWindow{mainAEHtoHtml.get(), BPrecedente, Bseguente});

  if (QAction* meta = findChild<QAction*>(QStringLiteral("Meta1"))) meta->setText(QStringLiteral("&Meta..."));

  // The insertion toolbar sits in the bottom dock.
  addToolBar(Qt::BottomToolBarArea, ToolbarInserimenti);
  // The custom components' button: a click inserts one, its arrow offers
  // the quick ones.
  Prototypes->RebuildMenu();
  PopupMenuCus = Prototypes->Menu();
  if (auto* button = ToolbarInserimenti->findChild<QToolButton*>(QStringLiteral("CustomButton"))) {
    button->setMenu(PopupMenuCus);
    button->setPopupMode(QToolButton::MenuButtonPopup);
  }

  InsertCommands::GatherInsertMenu(Inserisci1, Inserisci2);
  for (QMenu* menu : {PopupMenuCorniceFiglia, PopupMenuCorniceUnica, PopupMenuTabella, PopupSpecLink, PopupGenLink,
                      PopupMenuInput, PopupMenuSemplice, PopupMenuButton, PopupHeader}) {
    const QList<QAction*> items = menu->actions();
    menu->insertMenu(items.size() > 1 ? items.at(1) : nullptr, Inserisci2);
  }

  for (QMenu* menu : findChildren<QMenu*>()) {
    if (!menu->objectName().startsWith(QStringLiteral("Popup")) || menu == PopupMenuCus) continue;
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { Inserting->PrepareContextMenu(menu); });
  }
  if (PopupMenuCus)
    connect(PopupMenuCus, &QMenu::aboutToShow, this, [this] { Inserting->PrepareContextMenu(PopupMenuCus); });
}
