// Plug-in programs: the declarations read once at creation into the window's
// lists and menus, whose items run the plug-ins through PluginCommands
// (plugin_commands.h), made here.

#include "mainwindow/widgets/main_form.h"

#include "dialogs/links/widgets/external_editor.h"
#include "document/document_object.h"
#include "foundation/widgets/tool_bar.h"
#include "mainwindow/plugin_declarations.h"

#include <QMenu>
#include <QToolButton>

namespace {

// An item of a plug-in; data is its number among the plug-ins of its kind.
QAction* addPluginItem(QMenu* menu, const QString& caption, int tag) {
  // The number stored with the item is all that ties it to its plug-in: the handlers read it back
  // when the item is chosen, so it must match the order in which the lists are filled.
  QAction* item = menu->addAction(caption);
  item->setData(tag);
  return item;
}

} // namespace

// --- the declarations -----------------------------------------------------------------------------

void TMainForm::BuildPluginMenus() {
  // The lists and two of the menu pointers go over by address because nothing is in them yet: the
  // loops below fill the lists, and makeMenu sets the menus only for kinds that have declarations.
  if (!Plugins) {
    PluginWindow window;
    window.TextPlugins = &FTextPlugins;
    window.ImageEditPlugins = &FImageEditPlugins;
    window.ObjectPlugins = &FImagePlugins;
    window.LinkPlugins = &FLinkPlugins;
    window.TextPluginMenu = &FTextPluginMenu;
    window.ObjectPluginMenu = &FImagePluginMenu;
    window.LinkButton = LinkButton;
    Plugins = std::make_unique<PluginCommands>(*this, *Editor, *mainAEHset, window);
  }
  // These submenus must already exist under these object names. findChild answers null for a name
  // it doesn't find, and the loops below add items to the result without testing it.
  PluginText1 = Inserisci1->findChild<QMenu*>(QStringLiteral("PluginText1"));
  PluginObj1 = Inserisci1->findChild<QMenu*>(QStringLiteral("PluginObj1"));
  Pluginlink1 = Inserisci1->findChild<QMenu*>(QStringLiteral("Pluginlink1"));
  PluginImg1 = Immagine2->findChild<QMenu*>(QStringLiteral("PluginImg1"));
  PluginImg2 = PopupMenuImmagine->findChild<QMenu*>(QStringLiteral("PluginImg2"));
  if (!Pluginlink2) {
    // One submenu that the picture, zone and text menus all show.
    Pluginlink2 = new QMenu(QStringLiteral("(plugin) Collegamento a..."), this);
    Pluginlink2->setObjectName(QStringLiteral("Pluginlink2"));
    QAction* find = makeCommandItem(commandEntry(MainCommand::FindLinkPlugins), Pluginlink2, "FPluginlink2");
    // The command's enum value doubles as its index in commands_, and at() throws if the two ever
    // get out of step.
    commands_.at(static_cast<std::size_t>(MainCommand::FindLinkPlugins)).Items << find;
    Pluginlink2->addAction(find);
    // The picture and zone menus hold it before their quick special-link menu.
    for (QMenu* menu : {Immagine2, PopupMenuImmagine, PopupMenuZona})
      menu->insertMenu(Collegamentospecialevelocea5->menuAction(), Pluginlink2);
    // These five menus take the submenu at their end. All eight menus share one QMenu, so each
    // link plug-in added to it further down shows in all of them at once.
    for (QMenu* menu : {PopupMenuCorniceUnica, PopupMenuCorniceFiglia, PopupMenuTabella, PopupSpecLink, PopupGenLink})
      menu->addMenu(Pluginlink2);
  }
  // Sets the menu on every tool button of that name, as several may share it. With MenuButtonPopup
  // only the arrow opens the menu, and a click on the button itself still triggers its own action.
  auto dropDown = [this](const char* button, QMenu* menu) {
    for (QToolButton* b : findChildren<QToolButton*>(QString::fromLatin1(button))) {
      b->setMenu(menu);
      b->setPopupMode(QToolButton::MenuButtonPopup);
    }
  };
  // The pointer comes by reference, so the window's own member is set. A menu already made is
  // kept, and one whose kind has no declarations stays null, which the tests before dropDown rely
  // on.
  auto makeMenu = [this](QMenu*& menu, const char* name) {
    if (menu) return;
    menu = new QMenu(this);
    menu->setObjectName(QString::fromLatin1(name));
  };

  const auto text = ReadPluginDeclarations(PluginKind::Text);
  if (!text.empty()) makeMenu(FTextPluginMenu, "FTextPluginMenu");
  // One pass fills menus and list together, so the item's number, the declaration's index and the
  // place in the list stay the same i.
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    const PluginDeclaration& plugin = text[static_cast<std::size_t>(i)];
    for (QMenu* menu : {FTextPluginMenu, PluginText1}) {
      QAction* item = addPluginItem(menu, plugin.Caption, i);
      // The number is read from the item when it is chosen, and having the window as context ends
      // the connection when the window is destroyed.
      connect(item, &QAction::triggered, this, [this, item] { Plugins->RunTextPlugin(item->data().toInt()); });
    }
    // Two entries for each plug-in: number i has its program at 2 * i and its parameters at 2 * i
    // + 1, so the third (i = 2) is at 4 and 5.
    FTextPlugins << plugin.Program << plugin.Parameters;
  }
  if (FTextPluginMenu) dropDown("BPluginText", FTextPluginMenu);

  const auto images = ReadPluginDeclarations(PluginKind::Image);
  if (!images.empty()) makeMenu(FImageEditPluginMenu, "FImageEditPluginMenu");
  for (int i = 0; i < static_cast<int>(images.size()); ++i) {
    const PluginDeclaration& plugin = images[static_cast<std::size_t>(i)];
    // The same number goes into the drop-down and both picture menus, so any of the three items
    // runs the same plug-in.
    for (QMenu* menu : {FImageEditPluginMenu, PluginImg1, PluginImg2}) {
      QAction* item = addPluginItem(menu, plugin.Caption, i);
      connect(item, &QAction::triggered, this, [this, item] { Plugins->RunImagePlugin(item->data().toInt()); });
    }
    FImageEditPlugins << plugin.Program << plugin.Parameters;
  }
  if (FImageEditPluginMenu) dropDown("BPluginImg", FImageEditPluginMenu);

  const auto objects = ReadPluginDeclarations(PluginKind::Object);
  if (!objects.empty()) {
    makeMenu(FObjectPluginMenu, "FObjectPluginMenu");
    makeMenu(FImagePluginMenu, "FImagePluginMenu");
  }
  for (int i = 0; i < static_cast<int>(objects.size()); ++i) {
    const PluginDeclaration& plugin = objects[static_cast<std::size_t>(i)];
    for (QMenu* menu : {FObjectPluginMenu, PluginObj1}) {
      QAction* item = addPluginItem(menu, plugin.Caption, i);
      connect(item, &QAction::triggered, this, [this, item] { Plugins->RunObjectPlugin(item->data().toInt()); });
    }
    // This item carries only its number and gets no handler here, unlike the two above.
    // PluginCommands has the menu's address as ObjectPluginMenu.
    addPluginItem(FImagePluginMenu, plugin.Caption, i);
    FImagePlugins << plugin.Program << plugin.Parameters;
  }
  if (FObjectPluginMenu) dropDown("BPluginObj", FObjectPluginMenu);

  const auto htmlPost = ReadPluginDeclarations(PluginKind::HtmlPost);
  if (!htmlPost.empty()) makeMenu(FHtmlPostPluginMenu, "FHtmlPostPluginMenu");
  for (int i = 0; i < static_cast<int>(htmlPost.size()); ++i) {
    const PluginDeclaration& plugin = htmlPost[static_cast<std::size_t>(i)];
    addPluginItem(FHtmlPostPluginMenu, plugin.Caption, i);
    // Three entries for each plug-in here, not two: number i starts at 3 * i, so the third (i = 2)
    // takes 6, 7 and 8. Code that reads this list must step by three.
    FHtmlPostPlugins << plugin.Program << plugin.Parameters << plugin.Kind;
  }

  const auto links = ReadPluginDeclarations(PluginKind::Link);
  for (int i = 0; i < static_cast<int>(links.size()); ++i) {
    const PluginDeclaration& plugin = links[static_cast<std::size_t>(i)];
    // Both items carry the same number but run different handlers: the one in the insert menu
    // calls LinkPlugin, the one in the shared submenu LinkPluginOnPicture. The lambdas copy the
    // pointer, so item can be reused for the second.
    QAction* item = addPluginItem(Pluginlink1, plugin.Caption, i);
    connect(item, &QAction::triggered, this, [this, item] { Plugins->LinkPlugin(item->data().toInt()); });
    item = addPluginItem(Pluginlink2, plugin.Caption, i);
    connect(item, &QAction::triggered, this, [this, item] { Plugins->LinkPluginOnPicture(item->data().toInt()); });
    // A link plug-in has a single entry, its key, so its number is the list index itself.
    FLinkPlugins << plugin.Key;
  }
  updateCommandStatus();
}

// Buttons that are hidden or have no menu are passed over, so nothing happens when no plug-in of
// the kind is declared. showMenu returns only once the menu has closed.
void TMainForm::PluginButtonClick(const char* Button) {
  for (QToolButton* button : findChildren<QToolButton*>(QString::fromLatin1(Button)))
    if (button->isVisible() && button->menu()) button->showMenu();
}
