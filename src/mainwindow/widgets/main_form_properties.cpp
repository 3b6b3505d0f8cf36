// The page and picture properties: the page properties dialog on the page of
// the current box, and the picture properties dialog on the picture view the
// author works on (from the picture's menu, the Rollover item, or a double
// click on a picture that carries no link).

#include "mainwindow/widgets/main_form.h"

#include "dialogs/properties/widgets/image_properties_dialog.h"
#include "dialogs/properties/widgets/page_properties_dialog.h"
#include "document/page_object.h"
#include "editor/widgets/frames/frame_panel.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/low_resources.h"


namespace {

TAEHFrame* frameOf(QWidget* widget) {
  // The search starts at the widget itself and climbs through its parents, so the innermost frame
  // wins. Null means that no frame encloses it.
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (auto* frame = qobject_cast<TAEHFrame*>(w)) return frame;
  return nullptr;
}

} // namespace

// The callbacks hold a pointer to this window, so a host must not outlive it. The dialogs opened
// here are children of the window and run inside the call.
PropertyDialogHost TMainForm::propertyDialogHost() {
  PropertyDialogHost host;
  host.Document = mainAEHset;
  host.MainEditor = Editor;
  host.ShowHelp = [this](QWidget*) { Help->ShowHelp(); };
  host.Links.Document = mainAEHset;
  host.Links.MainEditor = Editor;
  host.Links.CurrentPageInstance = [this] { return GetCurrentPage(); };
  // tagg passes through by reference, so the object chosen is written straight into the caller's
  // variable.
  host.Links.ChooseRif = [this](QObject* sender, int tipo, std::int32_t& tagg) {
    Following->ChooseRifObject(sender, tipo, tagg);
  };
  host.ChooseImage = [this](const ImageRequest& request, QWidget* parent) { return chooseImage(request, parent); };
  return host;
}

void TMainForm::DiPagina1Click(int Tag) {
  // A modal dialog runs its own event loop, through which this command could arrive again. The
  // flag is static, so it holds for all windows of the class.
  static bool running = false;
  if (FHelpMode || running || LowResources(true)) return;
  TAEHbox* box = Editor->CurrentBox();
  TAEHFrame* frame = box ? frameOf(box) : nullptr;
  TAEHtesto* page = box ? box->PageInstance() : nullptr;
  if (!box) return;
  // Set only after the last early return, since a return after this point would leave the command
  // blocked for the rest of the run.
  running = true;
  command(MainCommand::PageProperties, [&] {
    TFpropTesto dialog(propertyDialogHost(), this);
    dialog.Page = page;
    dialog.Frame = frame;
    dialog.FirstSheet = Tag;
    if (RunPropertyDialog)
      RunPropertyDialog(dialog);
    else
      dialog.exec();
    // The result is read from the dialog so that the hook and exec() are handled alike.
    if (dialog.result() == QDialog::Accepted) SetModified(true);
  });
  running = false;
  Editor->RefocusActiveControl();
}

void TMainForm::ProprietImmag1Click(bool Rollover) {
  if (FHelpMode || LowResources(true)) return;
  TMyyImage* picture = Objects->PictureOfContext();
  TAEHoggetto* instance = picture ? picture->DocObject : nullptr;
  if (!instance) return;
  // The view may be destroyed while the dialog and the changes run. QPointer then turns null, and
  // the show() below is skipped.
  QPointer<TMyyImage> view = picture;
  command(MainCommand::ImageProperties, [&] {
    TFPropImm dialog(propertyDialogHost(), this);
    dialog.Instance = instance;
    dialog.OpenOnRollover = Rollover;
    const int result = RunPropertyDialog ? RunPropertyDialog(dialog) : dialog.exec();
    if (result != QDialog::Accepted) return;
    // A picture comes out of the dialog placed in the line.
    if (instance->PlacementCode() >= 254) instance->SetFloating(false);
    SetModified(true);
  });
  if (view) view->show();
  Editor->RefocusActiveControl();
  EnableClipboardCommands(true);
}

bool TMainForm::EditObjectProperties(TAEHoggetto* Object) {
  if (!Object || FHelpMode) return false;
  // Stays false if the command is refused or resources are low, so the caller sees the object as
  // not handled.
  bool handled = false;
  command(CommandRules{CommandGuard::Idle, false}, [&] {
    if (LowResources(true)) return;
    // The first editor that recognises the object ends the chain. True means recognised, not
    // changed: EditFormObjectProperties, for one, answers true for its kinds even when its dialog
    // is cancelled.
    handled = EditMediaObjectProperties(Object) || EditFormObjectProperties(Object) ||
              EditFormButtonProperties(Object) || EditAnchorProperties(Object);
  });
  Editor->RefocusActiveControl();
  return handled;
}

void TMainForm::EditorProperties(QObject* Obj) {
  if (Editor->ReadOnly) return;
  if (auto* picture = qobject_cast<TMyyImage*>(Obj)) {
    // ProprietImmag1Click takes no picture as argument, so the view is named here for the length
    // of the call and cleared right after, leaving no pointer to a view that may go later.
    FPopupControl = picture;
    ProprietImmag1Click(false);
    FPopupControl = nullptr;
    return;
  }
  // Anything that is not an object view passes null, which EditObjectProperties turns down.
  auto* view = qobject_cast<TMyyVisual*>(Obj);
  EditObjectProperties(view ? view->DocObject : nullptr);
}
