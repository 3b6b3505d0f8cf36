// The main window's side of the HTML snippet editor: the object a
// placeholder refers to, chosen for every snippet panel of the program.

#include "dialogs/links/widgets/image_chooser.h"
#include "dialogs/links/widgets/link_dialogs.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "mainwindow/widgets/main_form.h"

void TMainForm::ChooseRifObject(QObject* Sender, int tipo, std::int32_t& tagg) {
  // The idle work waits while the author chooses.
  const quint8 idle = FIdle;
  FIdle = 0;
  struct RestoreIdle {
    quint8& flag;
    quint8 value;
    ~RestoreIdle() { flag = value; }
  } restore{FIdle, idle};
  if (!mainAEHset) return;
  if (tipo == placeholder::Image) {
    // One of the document's own pictures, the current one preselected.
    TFimmagini chooser(mainAEHset, this);
    Plugins->LendImagePlugins(chooser);
    chooser.Mode = 1;
    chooser.OnHelp = [this] { Help->ShowHelp(); };
    chooser.PresetRef = tagg;
    const int result = ImageChooserHook ? ImageChooserHook(chooser) : chooser.exec();
    if (result == 1 && chooser.ChosenImage)
      if (TAEHoggetto* image = chooser.TakeChosen(chooser.ChosenImage)) tagg = image->GetRef();
    return;
  }
  if (tipo < placeholder::Link || tipo > placeholder::Fundamental) return;
  LinkTargetRequest request;
  request.Mode = 4;
  request.InitialObject = aeh::ObjectByRef(*mainAEHset, tagg);
  const LinkTargetChoice choice = runLinkTargetChooser(request);
  if (choice.Ok && choice.Chosen) tagg = choice.Chosen->GetRef();
}
