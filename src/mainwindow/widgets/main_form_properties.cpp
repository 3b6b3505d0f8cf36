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
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (auto* frame = qobject_cast<TAEHFrame*>(w)) return frame;
  return nullptr;
}

} // namespace

PropertyDialogHost TMainForm::propertyDialogHost() {
  PropertyDialogHost host;
  host.Document = mainAEHset;
  host.MainEditor = Editor;
  host.Links.Document = mainAEHset;
  host.Links.MainEditor = Editor;
  host.Links.CurrentPageInstance = [this] { return GetCurrentPage(); };
  return host;
}

void TMainForm::DiPagina1Click(int Tag) {
  static bool running = false;
  if (FHelpMode || running || LowResources(true)) return;
  TAEHbox* box = Editor->CurrentBox();
  TAEHFrame* frame = box ? frameOf(box) : nullptr;
  TAEHtesto* page = box ? box->PageInstance() : nullptr;
  if (!box) return;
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
    if (dialog.result() == QDialog::Accepted) SetModified(true);
  });
  running = false;
  Editor->RefocusActiveControl();
}

void TMainForm::ProprietImmag1Click(bool Rollover) {
  if (FHelpMode || LowResources(true)) return;
  QObject* control = FPopupControl ? FPopupControl.data() : Editor->ActiveControl.data();
  TMyyImage* picture = qobject_cast<TMyyImage*>(control);
  if (!picture && qobject_cast<TMyyZona*>(control)) picture = PictureOfZone(control);
  TAEHoggetto* instance = picture ? picture->DocObject : nullptr;
  if (!instance) return;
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
}

bool TMainForm::EditObjectProperties(QObject* View) {
  if (auto* picture = qobject_cast<TMyyImage*>(View)) {
    FPopupControl = picture;
    ProprietImmag1Click(false);
    FPopupControl = nullptr;
    return true;
  }
  if (EditMediaObjectProperties(View)) return true;
  if (EditFormButtonProperties(View)) return true;
  auto* view = dynamic_cast<TMyyVisual*>(View);
  return view && view->DocObject && EditFormObjectProperties(view->DocObject);
}

void TMainForm::EditorProperties(QObject* Obj) {
  if (Editor->ReadOnly) return;
  EditObjectProperties(Obj);
}
