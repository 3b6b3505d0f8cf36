// The hypertext's options: the hypertext options dialog on the open document,
// from "&Proprietà dell'ipertesto corrente..." or, on its passwords, from
// "Pass&word...".

#include "mainwindow/widgets/main_form.h"

#include "converters/html_export.h"
#include "dialogs/properties/widgets/hypertext_options_dialog.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/low_resources.h"

void TMainForm::Proprietaipertesto1Click(int Tag) {
  static bool open = false;
  if (FHelpMode || open || LowResources(true)) return;
  open = true;
  command(Tag == 1 ? MainCommand::HypertextPasswords : MainCommand::HypertextProperties, [&] {
    HypertextOptionsHost host;
    host.Kit = Properties->DialogHost();
    host.HtmlConverter = mainAEHtoHtml.get();
    host.SpellChecker = QoSpellChecker1;
    host.RunDialog = RunPropertyDialog;
    TFopzHyp dialog(std::move(host), this);
    dialog.OpenOnPasswords = Tag == 1;
    // The dialog writes the document itself; its result tells nothing more.
    if (HypertextOptionsHook)
      HypertextOptionsHook(dialog);
    else
      dialog.exec();
  });
  open = false;
  Editor->RefocusActiveControl();
}
