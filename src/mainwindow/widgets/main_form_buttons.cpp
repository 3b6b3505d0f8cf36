// Form buttons: the insertion command (a new button at the caret, after the
// form rule), and the properties of an existing button from its context menu
// or a double click (EditObjectProperties). Both run the form-button dialog (TFbottoni).

#include "mainwindow/widgets/main_form.h"

#include "dialogs/properties/widgets/form_button_dialog.h"
#include "dialogs/properties/widgets/form_start_dialog.h"
#include "document/document_object.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/text_utils.h"

namespace {

// ButtonButtonClick shows this the first time the insert command is used, then records that in the
// option store so that later insertions go straight to the dialog.
const char* const FirstButtonNotice =
    "Nota che stai per inserire un pulsante di MODULO. Per inserire un normale pulsante dovresti inserire "
    "l'IMMAGINE di un pulsante (con Inserisci >Immagine) - quindi puoi editare l'immagine con un clic del "
    "tasto destro del mouse.";

} // namespace

// Turns the text attributes at the caret into switches for a new button. The leading quote closes
// a value that the text put before this tail must have opened, and the trailing space separates
// whatever follows. The font name is quoted because it may contain spaces. Arial at size 12, bold
// and not italic, gives /Ifont="Arial" /Isize=12, then the two colours, then /Ib=1 /Ii=0.
QString TMainForm::ButtonPluginTail(TAEHTextAttributes& text) const {
  const std::uint8_t style = text.GetFontStyle();
  // The active control need not be a text box; the cast then gives null and the background falls
  // back to white, FFFFFF.
  auto* box = qobject_cast<TAEHbox*>(Editor->ActiveControl.data());
  const std::string background = box ? ColorToHex(static_cast<std::uint32_t>(box->BackColor)) : "FFFFFF";
  return QStringLiteral("\" /Ifont=\"") + text.GetFontName() + QStringLiteral("\" /Isize=") +
         QString::number(text.GetSize()) + QStringLiteral(" /Icolor=#") +
         QString::fromLatin1(ColorToHex(static_cast<std::uint32_t>(text.GetColor()))) + QStringLiteral(" /Ibg=#") +
         QString::fromLatin1(background) + QStringLiteral(" /Ib=") + QString::number(style & 1 ? 1 : 0) +
         QStringLiteral(" /Ii=") + QString::number(style & 2 ? 1 : 0) + QStringLiteral(" ");
}

// The notice comes before command() applies its rules, so it can appear even if those rules then
// keep the dialog from opening.
void TMainForm::ButtonButtonClick() {
  if (FHelpMode || !canInsertObject() || LowResources(true)) return;
  if (ReadOption(QStringLiteral("firsttimebutton")).isEmpty()) {
    MsgInfo(QString::fromUtf8(FirstButtonNotice));
    WriteOption(QStringLiteral("firsttimebutton"), QStringLiteral("no"));
  }
  command(MainCommand::InsertFormButton, [this] {
    TAEHTextAttributes* text = Editing->Text();
    if (!text) return;
    // Caption and tail are read before WithFormRule starts, so they describe the selection and
    // caret as they stood when the command began.
    const QString caption = documentText(text->GetSelText());
    const QString tail = ButtonPluginTail(*text);
    Inserting->WithFormRule([&] {
      std::unique_ptr<TAEHoggetto> made;
      std::function<void(TFbottoni&)> run;
      // Without a RunPropertyDialog hook, run stays empty and is passed on that way.
      if (RunPropertyDialog) run = [this](TFbottoni& dialog) { RunPropertyDialog(dialog); };
      EditFormButton(propertyDialogHost(), nullptr, caption, tail, made, this, run,
                     [this](TFbottoni& dialog) { Plugins->LendTextPlugins(dialog); });
      // The result of the dialog is not looked at here: made alone carries the new button, and its
      // ownership passes to WithFormRule. It is empty if EditFormButton filled in nothing.
      return made;
    });
    refocus();
  });
}

// Returns true once the object is a form button and its dialog has run, whether or not anything
// was changed; false means null or an object of another kind. Only result 1 marks the document as
// modified.
bool TMainForm::EditFormButtonProperties(TAEHoggetto* Button) {
  if (!Button || Button->Kind() != TOggettiHel::bottoneCGI) return false;
  std::unique_ptr<TAEHoggetto> made;
  std::function<void(TFbottoni&)> run;
  if (RunPropertyDialog) run = [this](TFbottoni& dialog) { RunPropertyDialog(dialog); };
  // Caption and tail are empty because an existing button is passed in place of the null used for
  // an insertion.
  if (EditFormButton(propertyDialogHost(), Button, QString(), QString(), made, this, run,
                     [this](TFbottoni& dialog) { Plugins->LendTextPlugins(dialog); }) == 1)
    SetModified(true);
  return true;
}
