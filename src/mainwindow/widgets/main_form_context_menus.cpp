// The commands the editor's context menus add to those of the Edit menu:
// the select-all of the active box and the copy of the page's background
// picture. The menus themselves are lists of the command table
// (main_commands.cpp); the spelling menu is filled by the box itself.

#include "mainwindow/widgets/main_form.h"

#include "document/page_object.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/text_box/text_box.h"

void TMainForm::Selezionatutto3Click() {
  command(MainCommand::SelectActiveText, [this] {
    if (auto* box = qobject_cast<TAEHbox*>(Editor->ActiveControl.data())) {
      box->SelectAll();
      box->ShowSelection();
    }
    if (!FHelpMode) RefreshTextControls();
  });
}

void TMainForm::CopiaSfondoincartellaappuntiClick() {
  command(MainCommand::CopyPageBackground, [this] {
    TAEHbox* box = Editor->CurrentBox();
    TAEHtesto* page = box ? box->PageInstance() : nullptr;
    if (TAEHoggetto* background = page ? page->AuxObject() : nullptr) background->CopyToClipboard();
  });
}
