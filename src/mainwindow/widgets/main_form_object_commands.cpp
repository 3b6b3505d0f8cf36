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
  {
    ObjectWindow window;
    lendRunner(window);
    window.DialogParent = this;
    window.PopupControl = [this] { return FPopupControl.data(); };
    window.PictureMenu = [this] { return PopupMenuImmagine; };
    window.TableMenu = [this] { return PopupMenuTabella; };
    window.SaveDialogHook = [this] { return SavePictureDialogHook; };
    window.DocumentText = [this](const std::string& bytes) { return documentText(bytes); };
    window.FollowLink = [this](QObject* control, TAEHoggetto* target) { Following->EditorDoLink(Editor, control, target); };
    window.RefreshOnPreview = [this] { FRefreshOnPreview = 1; };
    window.HelpMode = [this] { return FHelpMode != 0; };
    window.EditImageHook = [this] { return EditImageHook; };
    window.ImageEditorOptions = [this] { Options->OpenProgramOptionsForImages(); };
    window.SetModified = [this] { Session->SetModified(true); };
    window.ShowText = [this] { Feedback->RefreshTextControls(); };
    Objects = std::make_unique<ObjectCommands>(*Editor, *mainAEHset, std::move(window));
  }
  {
    PropertyWindow window;
    lendRunner(window);
    window.DialogParent = this;
    window.HelpMode = [this] { return FHelpMode != 0; };
    window.CurrentPage = [this] { return Feedback->GetCurrentPage(); };
    window.SetPopupControl = [this](QObject* control) { FPopupControl = control; };
    window.PictureOfContext = [this] { return Objects->PictureOfContext(); };
    window.FindTable = [this](TMyyTable*& table, TAEHbox*& cell) { return Objects->FindTable(table, cell); };
    window.ChooseRif = [this](QObject* sender, int tipo, std::int32_t& tagg) { Following->ChooseRifObject(sender, tipo, tagg); };
    window.ShowHelp = [this] { Help->ShowHelp(); };
    window.LendImagePlugins = [this](TFimmagini& chooser) { Plugins->LendImagePlugins(chooser); };
    window.LendTextPlugins = [this](TFbottoni& dialog) { Plugins->LendTextPlugins(dialog); };
    window.PrototypeLibrary = [this] { return Prototypes->Library(); };
    window.EditAlbumFile = [this](TAEHoggetto* file) { Tools->ShowAlbum(TFalbum::TabFiles, file); };
    window.PropertyDialogHook = [this] { return RunPropertyDialog; };
    window.ObjectDialogHook = [this] { return ObjectDialogHook; };
    window.ImageChooserHook = [this] { return ImageChooserHook; };
    window.AnchorDialogHook = [this] { return AnchorDialogHook; };
    window.SetModified = [this] { Session->SetModified(true); };
    window.EnableClipboard = [this] { Feedback->EnableClipboardCommands(true); };
    Properties = std::make_unique<PropertyCommands>(*Editor, *mainAEHset, std::move(window));
  }
  {
    PrototypeLibraryWindow window;
    lendRunner(window);
    window.DialogParent = this;
    window.HelpMode = [this] { return FHelpMode != 0; };
    window.DialogHost = [this] { return Properties->ObjectDialogHost(); };
    window.RunDialog = [this](QDialog& dialog) { return Properties->RunObjectDialog(dialog); };
    window.DocumentText = [this](const std::string& bytes) { return documentText(bytes); };
    window.InsertPrototype = [this](ObjectRef prototype) { Inserting->Multimedia(TFmultimedia::CustomSheet, prototype); };
    Prototypes = std::make_unique<PrototypeLibrary>(std::move(window));
  }

  // The editor offers each kind's view the menu of its kind.
  Editor->PopupInput = PopupMenuInput;
  Editor->PopupDin = PopupMenuInput;
  Editor->PopupFormStart = PopupMenuInput;
  Editor->PopupMultimedia = PopupMenuInput;
  Editor->PopupComment = PopupMenuSemplice;
  Editor->PopupJava = PopupMenuSemplice;
  Editor->PopupButton = PopupMenuButton;
  Editor->PopupFloating = PopupMenuFloating;

  Vaiapaginariferita1 = PopupMenuSemplice->findChild<QAction*>(QStringLiteral("Vaiapaginariferita1"));
  Vaiapaginariferita2 = PopupMenuInput->findChild<QAction*>(QStringLiteral("Vaiapaginariferita2"));
  // The menus' preparation (InsertCommands::PrepareContextMenu) shows the items when
  // the object refers to a page.
  Objects->PrepareReferredPageItems(nullptr, Vaiapaginariferita1, Vaiapaginariferita2);

  // An item whose caption differs from its command's.
  if (auto* item = PopupMenuImmagine->findChild<QAction*>(QStringLiteral("AggiungiZona2")))
    item->setText(QStringLiteral("&Aggiungi zona / hot spot"));

  // The bars of the edited object stand in the bottom dock.
  for (TQoToolBar97* bar : {ToolBarImage, ToolbarTable, ToolbarFloating}) addToolBar(Qt::BottomToolBarArea, bar);

  // The object menus wait for an edit start of their object.
  for (QMenu* menu : {Immagine2, Tabella2, Cornicelibera1, Bottone2, Oggetto1}) menu->menuAction()->setVisible(false);
}
