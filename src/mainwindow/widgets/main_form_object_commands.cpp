// The object commands' service (object_commands.h) made for the window,
// with what it borrows of it, and the menus and toolbars of the edited
// object.

#include "mainwindow/widgets/main_form.h"

#include "editor/widgets/frames/frame_set.h"
#include "foundation/widgets/tool_bar.h"
#include "mainwindow/widgets/object_commands.h"

#include <QMenu>

// --- the menus --------------------------------------------------------------------------------------

void TMainForm::buildObjectMenus() {
  ObjectWindow window;
  window.DialogParent = this;
  window.PopupControl = [this] { return FPopupControl.data(); };
  window.PictureMenu = [this] { return PopupMenuImmagine; };
  window.FindTable = [this](TMyyTable*& table, TAEHbox*& cell) { return FindTableTarget(table, cell); };
  window.SaveDialogHook = [this] { return SavePictureDialogHook; };
  window.DocumentText = [this](const std::string& bytes) { return documentText(bytes); };
  window.FollowLink = [this](QObject* control, TAEHoggetto* target) {
    Following->EditorDoLink(Editor, control, target);
  };
  window.RefreshOnPreview = [this] { FRefreshOnPreview = 1; };
  window.HelpMode = [this] { return FHelpMode != 0; };
  window.Refocus = [this] { refocus(); };
  Objects = std::make_unique<ObjectCommands>(*Editor, *mainAEHset, std::move(window));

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
  // The menus' preparation (PopupDefocusFormPopup) shows the items when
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
