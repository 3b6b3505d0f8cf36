// The menus the editor shows on a right click in the text: of a text box in
// the root frame, in a sub-frame, in a table, on linked text, on a misspelt
// word. Each offers the clipboard commands of the Edit menu, the select-all
// command of the box and the copy of the page's background picture; the
// spelling menu is filled by the box itself.

#include "mainwindow/widgets/main_form.h"

#include "document/page_object.h"
#include "editor/widgets/frame_set.h"
#include "editor/widgets/text_box.h"

#include <QMenu>

void TMainForm::buildContextMenus() {
  struct Names {
    QMenu*& menu;
    const char* menuName;
    const char* cut;
    const char* copy;
    const char* paste;
    const char* selectAll;
    const char* copyBackground;
  };
  const Names menus[] = {
      {PopupMenuCorniceUnica, "PopupMenuCorniceUnica", "Taglia1", "Copia1", "Incolla1", "Selezionatutto1",
       "CopiaSfondoincartellaappunti1"},
      {PopupMenuCorniceFiglia, "PopupMenuCorniceFiglia", "Taglia2", "Copia2", "Incolla2", "SelezionaTutto2",
       "CopiaSfondoincartellaappunti2"},
      {PopupMenuTabella, "PopupMenuTabella", "Taglia3", "Copia3", "Incolla3", "Selezionatutto3",
       "CopiaSfondoincartellaappunti3"},
      {PopupSpecLink, "PopupSpecLink", "Taglia4", "Copia4", "Incolla4", "Selezionatutto4",
       "CopiaSfondoincartellaappunti4"},
      {PopupGenLink, "PopupGenLink", "Taglia6", "Copia6", "Incolla6", "MenuItem16", "CopiaSfondoincartellaappunti5"},
  };
  for (const Names& names : menus) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QString::fromLatin1(names.menuName));
    auto item = [menu](const char* name, const QString& text, const std::function<void()>& run) {
      QAction* action = menu->addAction(text);
      action->setObjectName(QString::fromLatin1(name));
      connect(action, &QAction::triggered, menu, run);
      return action;
    };
    contextCutItems_ << item(names.cut, QStringLiteral("&Taglia"), [this] { EditCut(); });
    contextCopyItems_ << item(names.copy, QStringLiteral("&Copia"), [this] { EditCopy(); });
    contextPasteItems_ << item(names.paste, QStringLiteral("&Incolla"), [this] { EditPaste(); });
    menu->addSeparator();
    item(names.selectAll, QStringLiteral("&Seleziona tutto"), [this] { Selezionatutto3Click(); });
    item(names.copyBackground, QStringLiteral("Copia s&fondo in cartella appunti"),
         [this] { CopiaSfondoincartellaappuntiClick(); });
    names.menu = menu;
  }
  PopupMenuSpell = new QMenu(this);
  PopupMenuSpell->setObjectName(QStringLiteral("PopupMenuSpell"));

  Editor->PopupFrame = PopupMenuCorniceUnica;
  Editor->PopupFrameChild = PopupMenuCorniceFiglia;
  Editor->PopupTable = PopupMenuTabella;
  Editor->PopupTableChild = PopupMenuTabella;
  Editor->PopupSpecLink = PopupSpecLink;
  Editor->PopupGenLink = PopupGenLink;
  Editor->PopupSpell = PopupMenuSpell;
}

void TMainForm::Selezionatutto3Click() {
  if (auto* box = qobject_cast<TAEHbox*>(Editor->ActiveControl.data())) {
    box->SelectAll();
    box->ShowSelection();
  }
  if (!FHelpMode) RefreshTextControls();
}

void TMainForm::CopiaSfondoincartellaappuntiClick() {
  command(
      [this] {
        TAEHbox* box = Editor->CurrentBox();
        TAEHtesto* page = box ? box->PageInstance() : nullptr;
        if (TAEHoggetto* background = page ? page->AuxObject() : nullptr) background->CopyToClipboard();
      },
      false, false);
}
