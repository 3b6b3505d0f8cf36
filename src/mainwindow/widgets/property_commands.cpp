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
#include "editor/widgets/frames/frame_panel.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/widgets/object_views/table_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/spin_edit.h"
#include "mainwindow/widgets/main_commands.h"

#include <QPointer>

namespace {

constexpr int FloatingFrameSubtype = 18;

// The dialog each object kind opens of those of the embedded objects.
enum class MediaDialog { None, Multimedia, Remarks, Floating };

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

TAEHFrame* frameOfWidget(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (auto* frame = qobject_cast<TAEHFrame*>(w)) return frame;
  return nullptr;
}

// A dialog function's runner from the window's hook (empty: modally).
template <class Dialog>
std::function<void(Dialog&)> hookedRun(const std::function<int(QDialog&)>& hook) {
  if (!hook) return {};
  return [hook](Dialog& dialog) { hook(dialog); };
}

} // namespace

PropertyCommands::PropertyCommands(TInsiemeCornici& editor, TAEHset& document, PropertyWindow window)
    : editor_(editor), document_(document), window_(std::move(window)) {}

void PropertyCommands::refocus() {
  if (window_.Refocus) window_.Refocus();
}

// --- what the dialogs borrow ----------------------------------------------------------------------

PropertyDialogHost PropertyCommands::DialogHost() {
  PropertyDialogHost host;
  host.Document = &document_;
  host.MainEditor = &editor_;
  host.ShowHelp = [this](QWidget*) { window_.ShowHelp(); };
  host.Links.Document = &document_;
  host.Links.MainEditor = &editor_;
  host.Links.CurrentPageInstance = [this] { return window_.CurrentPage(); };
  host.Links.ChooseRif = [this](QObject* sender, int tipo, std::int32_t& tagg) { window_.ChooseRif(sender, tipo, tagg); };
  host.ChooseImage = [this](const ImageRequest& request, QWidget* parent) { return ChooseImage(request, parent); };
  return host;
}

PropertyDialogHost PropertyCommands::ObjectDialogHost() {
  PropertyDialogHost host = DialogHost();
  host.Links.ShowPage = [this](int page) { editor_.SetMainPageNumber(page); };
  return host;
}

int PropertyCommands::RunDialog(QDialog& dialog) {
  const std::function<int(QDialog&)> hook = window_.PropertyDialogHook();
  return hook ? hook(dialog) : dialog.exec();
}

int PropertyCommands::RunObjectDialog(QDialog& dialog) {
  const std::function<int(QDialog&)> hook = window_.ObjectDialogHook();
  return hook ? hook(dialog) : dialog.exec();
}

ImageChoice PropertyCommands::ChooseImage(const ImageRequest& request, QWidget* parent) {
  ImageChoice choice;
  TFimmagini chooser(&document_, parent);
  window_.LendImagePlugins(chooser);
  chooser.OnHelp = [this] { window_.ShowHelp(); };
  if (!request.DroppedFile.isEmpty()) {
    chooser.Mode = 3;
    chooser.PresetFile = request.DroppedFile;
  } else if (request.Preselected && request.Preselected->Registered()) {
    chooser.PresetRef = request.Preselected->GetRef();
  }
  const std::function<int(TFimmagini&)> hook = window_.ImageChooserHook();
  const int result = hook ? hook(chooser) : chooser.exec();
  if (result != 1 || !chooser.ChosenImage) return choice;
  choice.Ok = true;
  choice.Fresh = chooser.ReleaseChosen(chooser.ChosenImage);
  choice.Chosen = choice.Fresh ? choice.Fresh.get() : chooser.ChosenImage;
  return choice;
}

// --- pages and pictures ---------------------------------------------------------------------------

void PropertyCommands::PageProperties(int sheet) {
  static bool running = false;
  if (window_.HelpMode() || running || LowResources(true)) return;
  TAEHbox* box = editor_.CurrentBox();
  if (!box) return;
  TAEHFrame* frame = frameOfWidget(box);
  TAEHtesto* page = box->PageInstance();
  running = true;
  window_.Run(commandEntry(MainCommand::PageProperties).Rules, [&] {
    TFpropTesto dialog(DialogHost(), window_.DialogParent);
    dialog.Page = page;
    dialog.Frame = frame;
    dialog.FirstSheet = sheet;
    RunDialog(dialog);
    if (dialog.result() == QDialog::Accepted) window_.SetModified();
  });
  running = false;
  editor_.RefocusActiveControl();
}

void PropertyCommands::PictureProperties(bool rollover) {
  if (window_.HelpMode() || LowResources(true)) return;
  TMyyImage* picture = window_.PictureOfContext();
  TAEHoggetto* instance = picture ? picture->DocObject : nullptr;
  if (!instance) return;
  QPointer<TMyyImage> view = picture;
  window_.Run(commandEntry(MainCommand::ImageProperties).Rules, [&] {
    TFPropImm dialog(DialogHost(), window_.DialogParent);
    dialog.Instance = instance;
    dialog.OpenOnRollover = rollover;
    if (RunDialog(dialog) != QDialog::Accepted) return;
    // A picture comes out of the dialog placed in the line.
    if (instance->PlacementCode() >= 254) instance->SetFloating(false);
    window_.SetModified();
  });
  if (view) view->show();
  editor_.RefocusActiveControl();
  window_.EnableClipboard();
}

void PropertyCommands::ViewProperties(QObject* view) {
  if (editor_.ReadOnly) return;
  if (auto* picture = qobject_cast<TMyyImage*>(view)) {
    // The picture stands where the picture commands look for it.
    window_.SetPopupControl(picture);
    PictureProperties(false);
    window_.SetPopupControl(nullptr);
    return;
  }
  auto* objectView = qobject_cast<TMyyVisual*>(view);
  EditObject(objectView ? objectView->DocObject : nullptr);
}

bool PropertyCommands::EditObject(TAEHoggetto* object) {
  if (!object || window_.HelpMode()) return false;
  bool handled = false;
  window_.Run(CommandRules{CommandGuard::Idle, false}, [&] {
    if (LowResources(true)) return;
    handled = EditMediaObject(object) || EditFormObject(object) || EditFormButton(object) || EditAnchor(object);
  });
  editor_.RefocusActiveControl();
  return handled;
}

// --- tables ---------------------------------------------------------------------------------------

void PropertyCommands::TableProperties() {
  window_.Run(commandEntry(MainCommand::TableProperties).Rules, [this] {
    TMyyTable* table = nullptr;
    TAEHbox* cell = nullptr;
    if (!window_.FindTable(table, cell)) return;
    if (EditTableProperties(DialogHost(), table->TableObject(), cell, window_.DialogParent,
                            hookedRun<TFtabelle>(window_.PropertyDialogHook())) == 1)
      window_.SetModified();
    refocus();
  });
}

void PropertyCommands::AddRowsOrColumns() {
  window_.Run(commandEntry(MainCommand::TableAddRowsColumns).Rules, [this] {
    TMyyTable* table = nullptr;
    TAEHbox* cell = nullptr;
    if (!window_.FindTable(table, cell)) return;
    // Rows and columns go in beside a cell: a table selected as a whole
    // has none to insert at.
    if (!cell) {
      MsgInfo(QStringLiteral("Posiziona il cursore in una casella della tabella."));
      return;
    }
    const QPointer<TMyyTable> alive(table);
    const QPointer<TAEHbox> aliveCell(cell);
    TFaggInTab dialog(DialogHost(), window_.DialogParent);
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
      TFmultimedia dialog(ObjectDialogHost(), window_.DialogParent);
      dialog.Oggetto = object;
      dialog.Library = window_.PrototypeLibrary();
      dialog.EditAlbumFile = window_.EditAlbumFile;
      dialog.FormShow();
      RunObjectDialog(dialog);
      return true;
    }
    case MediaDialog::Remarks: {
      TFcommenti dialog(ObjectDialogHost(), window_.DialogParent);
      dialog.Oggetto = object;
      dialog.FormShow();
      RunObjectDialog(dialog);
      return true;
    }
    case MediaDialog::Floating: {
      TFFloat dialog(ObjectDialogHost(), window_.DialogParent);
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
  std::unique_ptr<TAEHoggetto> made;
  std::function<int()> run;
  const std::function<int(QDialog&)> hook = window_.PropertyDialogHook();
  switch (object->Kind()) {
    case TOggettiHel::inputStat:
      // Subtypes 1 to 9 are the fields of the dialog; the floating frame
      // and the other inputStat objects have dialogs of their own.
      if (object->Subtype() < 1 || object->Subtype() > 9) return false;
      run = [&] { return EditFormField(DialogHost(), object, made, window_.DialogParent, hookedRun<TFmoduli>(hook)); };
      break;
    case TOggettiHel::inputDin:
      run = [&] { return EditServerField(DialogHost(), object, made, window_.DialogParent, hookedRun<TFdin>(hook)); };
      break;
    case TOggettiHel::inizioForm:
      run = [&] {
        return EditFormStart(DialogHost(), object, made, window_.DialogParent, hookedRun<TFinizioForm>(hook));
      };
      break;
    default: return false;
  }
  if (run() == 1) window_.SetModified();
  return true;
}

bool PropertyCommands::EditFormButton(TAEHoggetto* button) {
  if (!button || button->Kind() != TOggettiHel::bottoneCGI) return false;
  std::unique_ptr<TAEHoggetto> made;
  if (::EditFormButton(DialogHost(), button, QString(), QString(), made, window_.DialogParent,
                       hookedRun<TFbottoni>(window_.PropertyDialogHook()), window_.LendTextPlugins) == 1)
    window_.SetModified();
  return true;
}

bool PropertyCommands::EditAnchor(TAEHoggetto* object) {
  if (!IsAnchorMarker(object)) return false;
  TFancora dialog(DialogHost(), window_.DialogParent);
  dialog.Eancora->SetValue(AnchorNumber(*object));
  const std::function<int(TFancora&)> hook = window_.AnchorDialogHook();
  const int result = hook ? hook(dialog) : dialog.exec();
  if (result == 1) {
    const int number = dialog.Eancora->Value();
    if (number != AnchorNumber(*object)) {
      ShortObjectValue anchor;
      anchor.Number = number;
      ApplyShortObject(*object, anchor);
      editor_.Modified = true;
      window_.SetModified();
      return true;
    }
  }
  RefreshObjectView(object, false);
  return true;
}
