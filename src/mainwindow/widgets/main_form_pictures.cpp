// The picture commands of the main window: inserting pictures chosen from
// the album, the disk or another hypertext (one picture instance per picture,
// at the caret), a picture pasted from the clipboard (converted, then its
// properties), and editing a page's picture in an outside program.

#include "mainwindow/widgets/main_form.h"

#include "dialogs/links/widgets/external_editor.h"
#include "dialogs/links/widgets/image_chooser.h"
#include "dialogs/properties/widgets/image_properties_dialog.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"

// Brings pictures into the page from the chooser or the clipboard, and sends a page's picture to
// an outside editor. Chosen pictures become instances inserted at the caret; a clipboard picture
// passes through conversion and then the properties dialog before the editor receives its
// instance. chooseImage serves the object dialogs, which get a choice back and insert nothing
// here. Each dialog can be replaced by a hook whose return value is treated like that of exec.
void TMainForm::bindPictureEvents() {
  Editor->OnImageFromClip = [this](QObject* sender, QObject* obj, TAEHoggetto*& picture) {
    EditorImageFromClip(sender, obj, picture);
  };
}

void TMainForm::ImageButtonClick() {
  command(MainCommand::InsertPicture, [&] {
    if (!canInsertObject()) return;
    const bool hadActiveControl = Editor->ActiveControl != nullptr;
    TFimmagini chooser(mainAEHset, this);
    Plugins->LendImagePlugins(chooser);
    chooser.Mode = 4;
    chooser.OnHelp = [this] { Help->ShowHelp(); };
    const int result = ImageChooserHook ? ImageChooserHook(chooser) : chooser.exec();
    if (result != 1) return;
    int inserted = 0;
    for (TAEHoggetto* chosen : chooser.ChosenImages) {
      // Null entries are skipped, and a picture counts only once its instance is in the text. With
      // three entries of which one is null and the others succeed, inserted ends at 2, so the
      // document is marked modified and the message appears.
      if (!chosen) continue;
      TAEHoggetto* image = chooser.TakeChosen(chosen);
      if (image && insertAtCaret(aeh::AddImmagineNew(*mainAEHset, image))) ++inserted;
    }
    if (inserted > 0) SetModified(true);
    if (inserted > 1 && hadActiveControl) MsgInfo(QStringLiteral("Ok"));
  });
  // Stands outside the command body, so the focus returns even when the body leaves early.
  refocus();
}

// Picture works both ways: it arrives as the instance whose picture is to change, or null for a
// new one, and leaves non-null only when a new instance was made.
void TMainForm::EditorImageFromClip(QObject*, QObject*, TAEHoggetto*& Picture) {
  if (FHelpMode || LowResources(true)) {
    Picture = nullptr;
    return;
  }
  TAEHoggetto* instance = Picture;
  // Cleared before the dialogs, so each early return below leaves the editor nothing to insert.
  Picture = nullptr;
  TFimgFromClip clip(mainAEHset, this);
  clip.Instance = instance;
  clip.RunHook = ClipImageHook;
  if (clip.Run() != 1 || !clip.ResultImage) return;
  TFPropImm properties(propertyDialogHost(), this);
  properties.Instance = instance;
  // A fresh image is moved into the properties dialog, which then owns it; otherwise only a
  // pointer is passed.
  if (clip.FreshResultImage)
    properties.SetClipboardPicture(nullptr, std::move(clip.FreshResultImage));
  else
    properties.SetClipboardPicture(clip.ResultImage);
  const int result = RunPropertyDialog ? RunPropertyDialog(properties) : properties.exec();
  if (result != QDialog::Accepted) return;
  SetModified(true);
  // An existing instance is already in the text, so Picture stays null and no second one is
  // inserted.
  if (instance) return;
  if (properties.NewInstance) {
    properties.NewInstance->SetFloating(false);
    // The text box takes the unregistered instance over.
    Picture = properties.NewInstance.release();
  }
}

void TMainForm::EditaImgClick() {
  TMyyImage* picture = Objects->PictureOfContext();
  TAEHoggetto* instance = picture ? picture->DocObject : nullptr;
  if (!instance) return;
  command(MainCommand::EditPicture, [&] {
    // The instance record holds only the index of its picture: a value of 7 means object 7 of kind
    // immagine. The image itself is looked up in the document.
    TAEHoggetto* image = aeh::ObjectAt(*mainAEHset, static_cast<int>(TOggettiHel::immagine),
                                              instance->Record().i32(rec::instance::Picture));
    if (!image || image->IsDeleted()) return;
    TFeditImg window(mainAEHset, this);
    window.Mode = 0;
    window.TargetInstance = instance;
    window.TargetImage = image;
    window.MainEditor = Editor;
    window.OnOptions = [this] { Options->OpenProgramOptionsForImages(); };
    const int result = EditImageHook ? EditImageHook(window) : window.exec();
    // Any other result leaves both the document and the window without a modified mark.
    if (result != 1) return;
    aeh::SetModified(*mainAEHset, true);
    SetModified(true);
  });
  refocus();
}

// A cancelled chooser returns the default choice, so callers must test Ok before using the
// pointers.
ImageChoice TMainForm::chooseImage(const ImageRequest& request, QWidget* parent) {
  ImageChoice choice;
  TFimmagini chooser(mainAEHset, parent);
  Plugins->LendImagePlugins(chooser);
  chooser.OnHelp = [this] { Help->ShowHelp(); };
  // A dropped file takes precedence over a preselected image, which is passed on by reference only
  // if it is registered.
  if (!request.DroppedFile.isEmpty()) {
    chooser.Mode = 3;
    chooser.PresetFile = request.DroppedFile;
  } else if (request.Preselected && request.Preselected->Registered()) {
    chooser.PresetRef = request.Preselected->GetRef();
  }
  const int result = ImageChooserHook ? ImageChooserHook(chooser) : chooser.exec();
  if (result != 1 || !chooser.ChosenImage) return choice;
  choice.Ok = true;
  // When ReleaseChosen hands over ownership, Chosen points into Fresh and lasts only as long as
  // Fresh does. Otherwise Fresh is null and Chosen is a pointer the choice does not own.
  choice.Fresh = chooser.ReleaseChosen(chooser.ChosenImage);
  choice.Chosen = choice.Fresh ? choice.Fresh.get() : chooser.ChosenImage;
  return choice;
}
