/*
 * Opens the dialogs that edit what is already in the document, and marks the session modified
 * after an accepted page, picture, table or form dialog. A command first finds its target (the
 * current box, the picture of the context, the table at the caret), then runs the dialog inside
 * the window's RunCommand. EditObject instead starts from a document object and offers it to four
 * methods in turn until one claims it. The dialogs reach back to the window through the callbacks
 * of PropertyDialogHost, which lead to the other services and, for pictures, to ChooseImage. Hooks
 * in services_ can take the place of the modal run.
 */
#include "mainwindow/widgets/property_commands.h"

#include "dialogs/links/widgets/album_dialog.h"
#include "dialogs/links/widgets/image_chooser.h"
#include "dialogs/properties/widgets/add_rows_dialog.h"
#include "dialogs/properties/widgets/anchor_symbol_dialogs.h"
#include "dialogs/properties/widgets/floating_frame_dialog.h"
#include "dialogs/properties/widgets/form_button_dialog.h"
#include "dialogs/properties/widgets/form_field_dialog.h"
#include "dialogs/properties/widgets/form_start_dialog.h"
#include "dialogs/properties/widgets/image_properties_dialog.h"
#include "dialogs/properties/widgets/multimedia_dialog.h"
#include "dialogs/properties/widgets/object_dialog_steps.h"
#include "dialogs/properties/widgets/page_properties_dialog.h"
#include "dialogs/properties/widgets/remarks_dialog.h"
#include "dialogs/properties/widgets/server_field_dialog.h"
#include "dialogs/properties/widgets/table_properties_dialog.h"
#include "document/document_object.h"
#include "document/object_views.h"
#include "document/page_object.h"
#include "document/short_object_value.h"
#include "editor/widgets/frames/floating_view.h"
#include "editor/widgets/frames/frame_panel.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/widgets/object_views/table_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/spin_edit.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/help_commands.h"
#include "mainwindow/widgets/link_following.h"
#include "mainwindow/widgets/main_command_rules.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/object_commands.h"
#include "mainwindow/widgets/plugin_commands.h"
#include "mainwindow/widgets/prototype_library.h"
#include "mainwindow/widgets/selection_feedback.h"
#include "mainwindow/widgets/tool_windows.h"

#include <QPointer>

namespace {

// Floating frames share the kind inputStat with the form fields but lie outside their subtypes 1
// to 9, so EditMediaObject and EditFormObject never claim the same object.
constexpr int FloatingFrameSubtype = 18;

// The dialog each object kind opens of those of the embedded objects.
enum class MediaDialog { None, Multimedia, Remarks, Floating };

// The kind decides first, then the subtype where one kind covers several things: a shortObj of
// subtype 12 gives Remarks, one of subtype 14 gives None and is left to the other Edit methods. A
// null object gives None too.
MediaDialog mediaDialogFor(const TAEHoggetto* object) {
  if (!object) return MediaDialog::None;
  switch (object->Kind()) {
    case TOggettiHel::multiMedia: return MediaDialog::Multimedia;
    case TOggettiHel::shortObj:
      return object->Subtype() >= 10 && object->Subtype() <= 13 ? MediaDialog::Remarks : MediaDialog::None;
    case TOggettiHel::inputStat:
      return object->Subtype() == FloatingFrameSubtype ? MediaDialog::Floating : MediaDialog::None;
    default: return MediaDialog::None;
  }
}

// The search starts at the widget itself and climbs through its parents, so the innermost frame
// wins; a widget outside any frame gives null.
TAEHFrame* frameOfWidget(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (auto* frame = qobject_cast<TAEHFrame*>(w)) return frame;
  return nullptr;
}

// A dialog function's runner from the window's hook (empty: modally).
template <class Dialog>
std::function<void(Dialog&)> hookedRun(const std::function<int(QDialog&)>& hook) {
  if (!hook) return {};
  // The hook is copied into the runner, which therefore does not depend on the caller's reference.
  // Its number is dropped, since a runner returns nothing.
  return [hook](Dialog& dialog) { hook(dialog); };
}

} // namespace

// PopupControl must point to the window's field before ViewProperties is used on a picture, which
// writes through it without a test.
PropertyCommands::PropertyCommands(MainServices& services, TInsiemeCornici& editor, TAEHset& document,
                                   PropertyWindow window)
    : services_(services), editor_(editor), document_(document), window_(window) {}

void PropertyCommands::refocus() { services_.Window->Refocus(); }

// --- what the dialogs borrow ----------------------------------------------------------------------

PropertyDialogHost PropertyCommands::DialogHost() {
  // The callbacks capture this object, and the document and the editor go in as plain pointers, so
  // a host must not outlive them. The services are looked up when a callback is called, not when
  // the host is made.
  PropertyDialogHost host;
  host.Document = &document_;
  host.MainEditor = &editor_;
  host.ShowHelp = [this](QWidget*) { services_.Help->ShowHelp(); };
  host.Links.Document = &document_;
  host.Links.MainEditor = &editor_;
  host.Links.CurrentPageInstance = [this] { return services_.Feedback->GetCurrentPage(); };
  host.Links.ChooseRif = [this](QObject* sender, int tipo, std::int32_t& tagg) {
    services_.Following->ChooseRifObject(sender, tipo, tagg);
  };
  host.ChooseImage = [this](const ImageRequest& request, QWidget* parent) { return ChooseImage(request, parent); };
  return host;
}

PropertyDialogHost PropertyCommands::ObjectDialogHost() {
  PropertyDialogHost host = DialogHost();
  host.Links.ShowPage = [this](int page) { editor_.SetMainPageNumber(page); };
  return host;
}

int PropertyCommands::RunDialog(QDialog& dialog) { return RunModalOrHook(services_.RunPropertyDialog, dialog); }

int PropertyCommands::RunObjectDialog(QDialog& dialog) { return RunModalOrHook(services_.ObjectDialogHook, dialog); }

ImageChoice PropertyCommands::ChooseImage(const ImageRequest& request, QWidget* parent) {
  ImageChoice choice;
  TFimmagini chooser(&document_, parent);
  services_.Plugins->LendImagePlugins(chooser);
  chooser.OnHelp = [this] { services_.Help->ShowHelp(); };
  // The sheets the asking dialog offers: a picture replaced everywhere comes
  // from the disk or another hypertext, an album picture from the album.
  chooser.Mode = request.Mode;
  // A dropped file overrides both the mode asked for and a preselected picture. A preselected
  // picture counts only when it is registered, since it is handed over by its reference.
  if (!request.DroppedFile.isEmpty()) {
    chooser.Mode = 3;
    chooser.PresetFile = request.DroppedFile;
  } else if (request.Preselected && request.Preselected->Registered()) {
    chooser.PresetRef = request.Preselected->GetRef();
  }
  const int result = RunModalOrHook(services_.ImageChooserHook, chooser);
  // Both conditions are needed: a confirmed chooser without a picture returns the same untouched
  // choice as a cancelled one.
  if (result != 1 || !chooser.ChosenImage) return choice;
  choice.Ok = true;
  // The chooser is destroyed on return, so a picture it can release is moved out first. Chosen
  // then points to what Fresh owns, and the caller must keep Fresh for as long as it uses Chosen;
  // when nothing is released, Fresh is null and Chosen is the picture the chooser pointed to.
  choice.Fresh = chooser.ReleaseChosen(chooser.ChosenImage);
  choice.Chosen = choice.Fresh ? choice.Fresh.get() : chooser.ChosenImage;
  return choice;
}

// --- pages and pictures ---------------------------------------------------------------------------

void PropertyCommands::PageProperties(int sheet) {
  // The modal dialog handles events while it is open, so the command could be asked for again from
  // inside itself; the flag turns that second call away. Being static, it holds for all instances,
  // and it must be cleared on the way out or the command stays refused.
  static bool running = false;
  if (services_.Window->HelpMode() || running || LowResources(true)) return;
  TAEHbox* box = editor_.CurrentBox();
  if (!box) return;
  // Frame and page are taken before the command starts, so the dialog is about the box that was
  // current when it was asked for. The frame may be null.
  TAEHFrame* frame = frameOfWidget(box);
  TAEHtesto* page = box->PageInstance();
  running = true;
  services_.Window->RunCommand(rulesOf(MainCommand::PageProperties), [&] {
    TFpropTesto dialog(DialogHost(), services_.Window->DialogParent());
    dialog.Page = page;
    dialog.Frame = frame;
    dialog.FirstSheet = sheet;
    // The test that follows reads the dialog's own result and not the number RunDialog returns, so
    // a hook has to finish the dialog (accept or done) for the change to count.
    RunDialog(dialog);
    if (dialog.result() == QDialog::Accepted) services_.Session->SetModified(true);
  });
  running = false;
  editor_.RefocusActiveControl();
}

void PropertyCommands::PictureProperties(bool rollover) {
  if (services_.Window->HelpMode() || LowResources(true)) return;
  TMyyImage* picture = services_.Objects->PictureOfContext();
  TAEHoggetto* instance = picture ? picture->DocObject : nullptr;
  if (!instance) return;
  // The view can be destroyed while the dialog is open, for instance when its picture is replaced;
  // the guarded pointer lets the code after the command tell.
  QPointer<TMyyImage> view = picture;
  bool accepted = false;
  services_.Window->RunCommand(rulesOf(MainCommand::ImageProperties), [&] {
    TFPropImm dialog(DialogHost(), services_.Window->DialogParent());
    dialog.Instance = instance;
    dialog.OpenOnRollover = rollover;
    const int result = RunDialog(dialog);
    // A picture made transparent or opaque, or replaced everywhere, in the
    // dialog is changed also when the dialog is cancelled.
    if (dialog.PicturesChanged) services_.Session->SetModified(true);
    if (result != QDialog::Accepted) return;
    accepted = true;
    services_.Session->SetModified(true);
  });
  if (view) view->show();
  editor_.RefocusActiveControl();
  // The status bar shows the size of the selected picture, which the dialog
  // may have changed.
  QObject* active = editor_.ActiveControl.data();
  if (accepted && (qobject_cast<TMyyImage*>(active) || qobject_cast<TMyyZona*>(active)))
    services_.Feedback->RefreshImageControls();
  // Done after a cancelled dialog as well, unlike the refresh of the picture's size above.
  services_.Feedback->EnableClipboardCommands(true);
}

void PropertyCommands::ViewProperties(QObject* view) {
  if (editor_.ReadOnly) return;
  if (auto* picture = qobject_cast<TMyyImage*>(view)) {
    // The picture stands where the picture commands look for it.
    *window_.PopupControl = picture;
    // The field is set just for the length of this call. Left behind, it would make later picture
    // commands act on this view instead of the active one.
    PictureProperties(false);
    *window_.PopupControl = nullptr;
    return;
  }
  // A view of another class, or none, gives a null object, which EditObject turns down.
  auto* objectView = qobject_cast<TMyyVisual*>(view);
  EditObject(objectView ? objectView->DocObject : nullptr);
}

// True tells that a dialog claimed the object, even if the author cancelled it; low resources or a
// command that was not run give false.
bool PropertyCommands::EditObject(TAEHoggetto* object) {
  if (!object || services_.Window->HelpMode()) return false;
  bool handled = false;
  services_.Window->RunCommand(CommandRules{CommandGuard::Idle, false}, [&] {
    if (LowResources(true)) return;
    // The chain stops at the first method that claims the object. An inputStat of subtype 18 is
    // taken by EditMediaObject; one of subtype 4 is refused there and opens the form field dialog
    // in EditFormObject.
    handled = EditMediaObject(object) || EditFormObject(object) || EditFormButton(object) || EditAnchor(object);
  });
  editor_.RefocusActiveControl();
  // The status bar shows the size, the page and the name of the selected
  // floating frame, which its dialog may have changed.
  if (handled && qobject_cast<TMyyFloating*>(editor_.ActiveControl.data()))
    services_.Feedback->RefreshFloatingControls();
  return handled;
}

// --- tables ---------------------------------------------------------------------------------------

void PropertyCommands::TableProperties() {
  services_.Window->RunCommand(rulesOf(MainCommand::TableProperties), [this] {
    TMyyTable* table = nullptr;
    TAEHbox* cell = nullptr;
    if (!services_.Objects->FindTable(table, cell)) return;
    // The cell may be null when the table is selected as a whole; it is passed on as it is, while
    // AddRowsOrColumns has to refuse that case.
    if (EditTableProperties(DialogHost(), table->TableObject(), cell, services_.Window->DialogParent(),
                            hookedRun<TFtabelle>(services_.RunPropertyDialog)) == 1)
      services_.Session->SetModified(true);
    refocus();
  });
}

void PropertyCommands::AddRowsOrColumns() {
  services_.Window->RunCommand(rulesOf(MainCommand::TableAddRowsColumns), [this] {
    TMyyTable* table = nullptr;
    TAEHbox* cell = nullptr;
    if (!services_.Objects->FindTable(table, cell)) return;
    // Rows and columns go in beside a cell: a table selected as a whole
    // has none to insert at.
    if (!cell) {
      MsgInfo(QStringLiteral("Posiziona il cursore in una casella della tabella."));
      return;
    }
    // The dialog handles events while it is open, and the views of the table and the cell may be
    // gone when it closes. Both are checked before the insertion, which would otherwise work on
    // destroyed widgets.
    const QPointer<TMyyTable> alive(table);
    const QPointer<TAEHbox> aliveCell(cell);
    TFaggInTab dialog(DialogHost(), services_.Window->DialogParent());
    RunDialog(dialog);
    if (dialog.result() != 1 || !alive || !aliveCell) return;
    InsertRowsOrColumns(*alive, aliveCell, dialog.RGtipo->ItemIndex() == 1, dialog.RGposiz->ItemIndex(),
                        dialog.Enum->Value());
    refocus();
  });
}

// --- the dialogs of existing objects --------------------------------------------------------------

bool PropertyCommands::EditMediaObject(TAEHoggetto* object) {
  switch (mediaDialogFor(object)) {
    case MediaDialog::Multimedia: {
      TFmultimedia dialog(ObjectDialogHost(), services_.Window->DialogParent());
      dialog.Oggetto = object;
      dialog.Library = services_.Prototypes->Library();
      dialog.EditAlbumFile = [this](TAEHoggetto* file) { services_.Tools->ShowAlbum(TFalbum::TabFiles, file); };
      // Called by hand, after the object, the library and the callback are set and before the
      // dialog runs. The other two cases keep the same order.
      dialog.FormShow();
      RunObjectDialog(dialog);
      return true;
    }
    case MediaDialog::Remarks: {
      TFcommenti dialog(ObjectDialogHost(), services_.Window->DialogParent());
      dialog.Oggetto = object;
      dialog.FormShow();
      RunObjectDialog(dialog);
      return true;
    }
    case MediaDialog::Floating: {
      TFFloat dialog(ObjectDialogHost(), services_.Window->DialogParent());
      dialog.Oggetto = object;
      dialog.FormShow();
      RunObjectDialog(dialog);
      return true;
    }
    case MediaDialog::None: break;
  }
  return false;
}

bool PropertyCommands::EditFormObject(TAEHoggetto* object) {
  if (!object) return false;
  // The dialog functions want a place for an object they make. Here the object exists already, so
  // made is not read afterwards and whatever it holds is freed on return.
  std::unique_ptr<TAEHoggetto> made;
  std::function<int()> run;
  const std::function<int(QDialog&)>& hook = services_.RunPropertyDialog;
  switch (object->Kind()) {
    case TOggettiHel::inputStat:
      // Subtypes 1 to 9 are the fields of the dialog; the floating frame
      // and the other inputStat objects have dialogs of their own.
      if (object->Subtype() < 1 || object->Subtype() > 9) return false;
      run = [&] { return EditFormField(DialogHost(), object, made, services_.Window->DialogParent(), hookedRun<TFmoduli>(hook)); };
      break;
    case TOggettiHel::inputDin:
      run = [&] { return EditServerField(DialogHost(), object, made, services_.Window->DialogParent(), hookedRun<TFdin>(hook)); };
      break;
    case TOggettiHel::inizioForm:
      run = [&] {
        return EditFormStart(DialogHost(), object, made, services_.Window->DialogParent(), hookedRun<TFinizioForm>(hook));
      };
      break;
    default: return false;
  }
  // The cases above only prepare run, so that the result is judged in one place. The lambdas
  // capture local variables by reference and must be called before this method returns. A
  // cancelled dialog still gives true, as the object was of a kind handled here.
  if (run() == 1) services_.Session->SetModified(true);
  return true;
}

bool PropertyCommands::EditFormButton(TAEHoggetto* button) {
  if (!button || button->Kind() != TOggettiHel::bottoneCGI) return false;
  std::unique_ptr<TAEHoggetto> made;
  // The leading :: selects the free function; the plain name would mean this method. The last
  // argument lends the text plug-ins to the dialog the function creates, which is not reachable
  // from here otherwise.
  if (::EditFormButton(DialogHost(), button, QString(), QString(), made, services_.Window->DialogParent(),
                       hookedRun<TFbottoni>(services_.RunPropertyDialog),
                       [this](TFbottoni& dialog) { services_.Plugins->LendTextPlugins(dialog); }) == 1)
    services_.Session->SetModified(true);
  return true;
}

bool PropertyCommands::EditAnchor(TAEHoggetto* object) {
  if (!IsAnchorMarker(object)) return false;
  TFancora dialog(DialogHost(), services_.Window->DialogParent());
  dialog.Eancora->SetValue(AnchorNumber(*object));
  const int result = RunModalOrHook(services_.AnchorDialogHook, dialog);
  if (result == 1) {
    const int number = dialog.Eancora->Value();
    // Confirming the same number changes nothing: an anchor 5 confirmed as 5 leaves the document
    // unmodified, while 5 changed to 7 is written into the object and marks both the editor and
    // the session.
    if (number != AnchorNumber(*object)) {
      ShortObjectValue anchor;
      anchor.Number = number;
      ApplyShortObject(*object, anchor);
      editor_.Modified = true;
      services_.Session->SetModified(true);
      return true;
    }
  }
  // Reached after a cancel or an unchanged number; the object keeps its value and its view is
  // refreshed.
  RefreshObjectView(object, false);
  return true;
}
