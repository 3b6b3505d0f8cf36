// The insertion commands' service (insert_commands.h) made for the window,
// with what it borrows of it; the multimedia, inline and floating-frame
// dialogs are the window's (main_form_objects.cpp).
//
// The context menus share the Insert menu's actions in their submenu
// Inserisci2 (one QAction can sit in several menus), and each context menu is
// prepared here as it opens.

#include "mainwindow/widgets/main_form.h"

#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/text_box/popup_component.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/widgets/tool_bar.h"
#include "mainwindow/widgets/insert_commands.h"

#include <QMenu>
#include <QToolButton>

// --- the insertion service, the insertion submenu and the context menus ------------------------------

void TMainForm::buildInsertMenus() {
  InsertWindow window;
  window.DialogParent = this;
  window.Text = [this] { return Editing->Text(); };
  window.InsertAtCaret = [this](std::unique_ptr<TAEHoggetto> object) { return insertAtCaret(std::move(object)); };
  window.DialogHost = [this] { return propertyDialogHost(); };
  window.DialogRunner = [this] { return RunPropertyDialog; };
  window.ChooseTarget = [this](const LinkTargetRequest& request) { return Following->ChooseTarget(request); };
  window.DocumentText = [this](const std::string& bytes) { return documentText(bytes); };
  window.FlashTemplate = [this] { return FlashTemplateFile; };
  window.Idle = [this]() -> quint8& { return FIdle; };
  window.AnchorInserted = [this](int number) { FLastAnchor = number; };
  window.Refocus = [this] { refocus(); };
  window.ShowText = [this] { RefreshTextControls(); };
  Inserting = std::make_unique<InsertCommands>(*Editor, *mainAEHset, std::move(window));

  if (QAction* meta = findChild<QAction*>(QStringLiteral("Meta1"))) meta->setText(QStringLiteral("&Meta..."));

  // The insertion toolbar sits in the bottom dock.
  addToolBar(Qt::BottomToolBarArea, ToolbarInserimenti);
  // The custom components' button: a click inserts one, its arrow offers
  // the quick ones.
  RebuildCustomMenu();
  if (auto* button = ToolbarInserimenti->findChild<QToolButton*>(QStringLiteral("CustomButton"))) {
    button->setMenu(PopupMenuCus);
    button->setPopupMode(QToolButton::MenuButtonPopup);
  }

  Inserisci2 = new QMenu(QStringLiteral("&Inserisci"), this);
  Inserisci2->setObjectName(QStringLiteral("Inserisci2"));
  GatherInsertMenu(Inserisci2);
  for (QMenu* menu : {PopupMenuCorniceFiglia, PopupMenuCorniceUnica, PopupMenuTabella, PopupSpecLink, PopupGenLink,
                      PopupMenuInput, PopupMenuSemplice, PopupMenuButton, PopupHeader}) {
    const QList<QAction*> items = menu->actions();
    menu->insertMenu(items.size() > 1 ? items.at(1) : nullptr, Inserisci2);
  }

  connect(Inserisci1, &QMenu::aboutToShow, this, [this] { GatherInsertMenu(Inserisci1); });
  for (QMenu* menu : findChildren<QMenu*>()) {
    if (!menu->objectName().startsWith(QStringLiteral("Popup")) || menu == PopupMenuCus) continue;
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { PopupDefocusFormPopup(menu); });
  }
  if (PopupMenuCus)
    connect(PopupMenuCus, &QMenu::aboutToShow, this, [this] { PopupDefocusFormPopup(PopupMenuCus); });
}

void TMainForm::GatherInsertMenu(QMenu* Target) {
  // The Insert menu holds the items; another menu shows the same actions.
  if (!Target || Target == Inserisci1) return;
  const QList<QAction*> items = Inserisci1->actions();
  if (Target->actions() == items) return;
  for (QAction* action : Target->actions()) Target->removeAction(action);
  Target->addActions(items);
}

void TMainForm::PopupDefocusFormPopup(QMenu* Sender) {
  if (!Sender) return;
  QObject* control = PopupComponent(Sender);
  if (!FHelpMode) {
    if (Sender->actions().contains(Inserisci2->menuAction())) GatherInsertMenu(Inserisci2);
    const QString name = Sender->objectName();
    if (name == QStringLiteral("PopupMenuSemplice") || name == QStringLiteral("PopupMenuInput"))
      Objects->PrepareReferredPageItems(Sender, Vaiapaginariferita1, Vaiapaginariferita2);
  }
  if (!control) return;
  FPopupControl = control;
  // The menu takes the focus: the text box's caret goes meanwhile.
  if (auto* widget = qobject_cast<QWidget*>(control)) {
    if (auto* box = qobject_cast<TAEHbox*>(Editor->ActiveControl.data()); box && widget->window() == box->window())
      box->Caret.SetShown(false);
  }
}
