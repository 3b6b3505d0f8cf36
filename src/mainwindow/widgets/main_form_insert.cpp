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
  {
    InsertWindow window;
    lendRunner(window);
    window.DialogParent = this;
    window.HelpMode = [this] { return FHelpMode != 0; };
    window.Text = [this] { return Editing->Text(); };
    window.DialogHost = [this] { return Properties->DialogHost(); };
    window.DialogRunner = [this] { return RunPropertyDialog; };
    window.ObjectDialogHost = [this] { return Properties->ObjectDialogHost(); };
    window.RunObjectDialog = [this](QDialog& dialog) { return Properties->RunObjectDialog(dialog); };
    window.CurrentPage = [this] { return Feedback->GetCurrentPage(); };
    window.PrototypeLibrary = [this] { return Prototypes->Library(); };
    window.RunPrototypeLibrary = [this] { Prototypes->Run(); };
    window.EditAlbumFile = [this](TAEHoggetto* file) { Tools->ShowAlbum(TFalbum::TabFiles, file); };
    window.LendImagePlugins = [this](TFimmagini& chooser) { Plugins->LendImagePlugins(chooser); };
    window.LendTextPlugins = [this](TFbottoni& dialog) { Plugins->LendTextPlugins(dialog); };
    window.ShowHelp = [this] { Help->ShowHelp(); };
    window.FontName = [this] { return FontName->FontName(); };
    window.ImageChooserHook = [this] { return ImageChooserHook; };
    window.ClipImageHook = [this] { return ClipImageHook; };
    window.SymbolDialogHook = [this] { return SymbolDialogHook; };
    window.Raise = [this] {
      activateWindow();
      raise();
    };
    window.InsertMenu = [this] { return Inserisci1; };
    window.ContextInsertMenu = [this] { return Inserisci2; };
    window.PrepareReferredPageItems = [this](QMenu* menu) {
      Objects->PrepareReferredPageItems(menu, Vaiapaginariferita1, Vaiapaginariferita2);
    };
    window.SetPopupControl = [this](QObject* control) { FPopupControl = control; };
    window.SetModified = [this] { Session->SetModified(true); };
    window.ChooseTarget = [this](const LinkTargetRequest& request) { return Following->ChooseTarget(request); };
    window.DocumentText = [this](const std::string& bytes) { return documentText(bytes); };
    window.FlashTemplate = [this] { return FlashTemplateFile; };
    window.Idle = [this]() -> quint8& { return FIdle; };
    window.AnchorInserted = [this](int number) { FLastAnchor = number; };
    window.ShowText = [this] { Feedback->RefreshTextControls(); };
    Inserting = std::make_unique<InsertCommands>(*Editor, *mainAEHset, std::move(window));
  }
  {
    GalleryWindow window;
    lendRunner(window);
    window.DialogParent = this;
    window.HelpMode = [this] { return FHelpMode != 0; };
    window.Ready = [this] { return FReady != 0; };
    window.DialogHost = [this] { return Properties->DialogHost(); };
    window.ShowHelp = [this] { Help->ShowHelp(); };
    window.TemplatesFolder = [this] { return TemplatesFolder(); };
    window.QuerySaveChanges = [this] { return Session->QuerySaveChanges(); };
    window.LoadDocument = [this](const QString& fileName, bool asTemplate) { Session->LoadDocument(fileName, asTemplate); };
    window.NewDocument = [this] { Session->NewBlankDocument(); };
    window.EnsureSaved = [this] { return Session->EnsureSavedLocally(); };
    window.PreviousCaption = [this] { return BPrecedente ? BPrecedente->toolTip() : QString(); };
    window.NextCaption = [this] { return Bseguente ? Bseguente->toolTip() : QString(); };
    window.HtmlConverter = [this] { return mainAEHtoHtml.get(); };
    window.RunToolDialog = [this](QDialog& dialog) { return runToolDialog(dialog); };
    window.NewHypertextHook = [this] { return NewHypertextHook; };
    window.GalleryDialogHook = [this] { return GalleryDialogHook; };
    window.CsvCatalogueHook = [this] { return CsvCatalogueHook; };
    window.SetModified = [this] { Session->SetModified(true); };
    window.ShowText = [this] { Feedback->RefreshTextControls(); };
    window.StylesChanged = [this] { Styles->FillStyleBox(); };
    Gallery = std::make_unique<GalleryCommands>(*Editor, *mainAEHset, std::move(window));
  }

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

  Inserisci2 = new QMenu(QStringLiteral("&Inserisci"), this);
  Inserisci2->setObjectName(QStringLiteral("Inserisci2"));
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
