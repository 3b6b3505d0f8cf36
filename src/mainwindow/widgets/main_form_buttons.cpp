// Form buttons: the insertion command (a new button at the caret, after the
// form rule), and the properties of an existing button from its context menu
// or a double click. Both run the form-button dialog (TFbottoni).

#include "mainwindow/widgets/main_form.h"

#include "dialogs/links/widgets/form_button_dialog.h"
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

const char* const FirstButtonNotice =
    "Nota che stai per inserire un pulsante di MODULO. Per inserire un normale pulsante dovresti inserire "
    "l'IMMAGINE di un pulsante (con Inserisci >Immagine) - quindi puoi editare l'immagine con un clic del "
    "tasto destro del mouse.";

const char* const FormStartQuestion =
    "Inserisco un marcatore di inizio modulo a inizio pagina?\n"
    "Per il corretto funzionamento in Internet è indispensabile che ogni \"modulo\" inizi con un marcatore.";

} // namespace

QString TMainForm::ButtonPluginTail(TAEHTextAttributes& text) const {
  const std::uint8_t style = text.GetFontStyle();
  auto* box = qobject_cast<TAEHbox*>(Editor->ActiveControl.data());
  const std::string background = box ? ColorToHex(static_cast<std::uint32_t>(box->BackColor)) : "FFFFFF";
  return QStringLiteral("\" /Ifont=\"") + text.GetFontName() + QStringLiteral("\" /Isize=") +
         QString::number(text.GetSize()) + QStringLiteral(" /Icolor=#") +
         QString::fromLatin1(ColorToHex(static_cast<std::uint32_t>(text.GetColor()))) + QStringLiteral(" /Ibg=#") +
         QString::fromLatin1(background) + QStringLiteral(" /Ib=") + QString::number(style & 1 ? 1 : 0) +
         QStringLiteral(" /Ii=") + QString::number(style & 2 ? 1 : 0) + QStringLiteral(" ");
}

void TMainForm::ButtonButtonClick() {
  if (FHelpMode || !canInsertObject() || LowResources(true)) return;
  if (ReadOption(QStringLiteral("firsttimebutton")).isEmpty()) {
    MsgInfo(QString::fromUtf8(FirstButtonNotice));
    WriteOption(QStringLiteral("firsttimebutton"), QStringLiteral("no"));
  }
  command(MainCommand::InsertFormButton, [this] {
    TAEHTextAttributes* text = textAttributes();
    if (!text) return;
    const QString caption = documentText(text->GetSelText());
    const QString tail = ButtonPluginTail(*text);
    InsertWithFormRule([&] {
      std::unique_ptr<TAEHoggetto> made;
      std::function<void(TFbottoni&)> run;
      if (RunPropertyDialog) run = [this](TFbottoni& dialog) { RunPropertyDialog(dialog); };
      EditFormButton(propertyDialogHost(), nullptr, caption, tail, made, this, run);
      return made;
    });
    refocus();
  });
}

bool TMainForm::EditFormButtonProperties(QObject* View) {
  // The menu may have been opened on the view's inner push button.
  TMyyVisual* view = nullptr;
  for (QObject* o = View; o && !view; o = o->parent()) view = dynamic_cast<TMyyVisual*>(o);
  TAEHoggetto* button = view ? view->DocObject : nullptr;
  if (!button || button->Kind() != TOggettiHel::bottoneCGI) return false;
  if (LowResources(true)) return true;
  command(CommandRules{CommandGuard::Idle, false}, [&] {
    std::unique_ptr<TAEHoggetto> made;
    std::function<void(TFbottoni&)> run;
    if (RunPropertyDialog) run = [this](TFbottoni& dialog) { RunPropertyDialog(dialog); };
    if (EditFormButton(propertyDialogHost(), button, QString(), QString(), made, this, run) == 1) SetModified(true);
  });
  Editor->RefocusActiveControl();
  return true;
}

void TMainForm::ProprietaBottoniClick() { EditFormButtonProperties(menuControl(PopupMenuButton)); }

// --- the form rule -------------------------------------------------------------------------------

std::unique_ptr<TAEHoggetto> TMainForm::ChooseFormStart() {
  std::unique_ptr<TAEHoggetto> marker;
  const quint8 idle = FIdle;
  FIdle = 0;
  std::function<void(TFinizioForm&)> run;
  if (RunPropertyDialog) run = [this](TFinizioForm& dialog) { RunPropertyDialog(dialog); };
  const int result = EditFormStart(propertyDialogHost(), nullptr, marker, this, run);
  FIdle = idle;
  Editor->RefocusActiveControl();
  if (result != 1) marker.reset();
  return marker;
}

void TMainForm::InsertWithFormRule(const std::function<std::unique_ptr<TAEHoggetto>()>& makeObject) {
  TAEHTextAttributes* text = textAttributes();
  auto* box = qobject_cast<TAEHbox*>(Editor->ActiveControl.data());
  if (!text || !box) return;
  std::unique_ptr<TAEHoggetto> marker;
  if (text->NoFormBeforeCaret()) {
    if (MsgYesNo(QString::fromUtf8(FormStartQuestion)) != 6) return;
    marker = ChooseFormStart();
    if (!marker) return;
  }
  std::unique_ptr<TAEHoggetto> object = makeObject();
  if (!object) return;
  TAEHoggetto* inserted = object.get();
  if (!text->InsertObject(std::move(object), true)) return;
  if (!marker) return;
  // The page instance holds the object it was handed: it stays valid while
  // the marker goes in at the start of the text.
  box->FocusAtStart();
  text->InsertObject(std::move(marker), false);
  box->ShowObjectView(*inserted);
}
