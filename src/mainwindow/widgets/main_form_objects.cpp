// The dialogs of the objects embedded in page text: multimedia objects and
// custom components, remarks and inline objects, floating frames, and the
// prototype library they draw on. The openers of new objects are called by
// the Insert menu's commands; an existing object's dialog opens from its
// context menu ("&Proprietà...") and from a double click on it
// (EditObjectProperties).

#include "mainwindow/widgets/main_form.h"

#include "dialogs/links/widgets/album_dialog.h"
#include "dialogs/properties/widgets/floating_frame_dialog.h"
#include "dialogs/properties/widgets/multimedia_dialog.h"
#include "dialogs/properties/widgets/prototype_library_dialog.h"
#include "dialogs/properties/widgets/remarks_dialog.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"

#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>

namespace {

// Runs the dialogs that create and edit objects embedded in page text. Each opener builds its
// dialog on the stack around a host of window callbacks, calls FormShow once the fields are
// filled, then runs it through runObjectDialog. An accepted new object moves out of the dialog
// into insertAtCaret, while an existing one is passed in by pointer and edited by the dialog that
// dialogFor picks. The multimedia dialogs and the quick items of the custom menu draw on one
// shared library, loaded on first use.
constexpr CommandRules ObjectCommand{CommandGuard::Ready, false};
// Tells a floating frame from the other inputStat objects, which get no dialog from dialogFor.
constexpr int FloatingSubtype = 18;

// The dialog each object kind opens.
enum class ObjectDialog { None, Multimedia, Remarks, Floating };

// Kind alone does not decide: a shortObj of subtype 12 gives Remarks, one of subtype 14 gives
// None. A null object also gives None, so callers need no check of their own.
ObjectDialog dialogFor(const TAEHoggetto* object) {
  if (!object) return ObjectDialog::None;
  switch (object->Kind()) {
    case TOggettiHel::multiMedia: return ObjectDialog::Multimedia;
    case TOggettiHel::shortObj:
      return object->Subtype() >= 10 && object->Subtype() <= 13 ? ObjectDialog::Remarks : ObjectDialog::None;
    case TOggettiHel::inputStat:
      return object->Subtype() == FloatingSubtype ? ObjectDialog::Floating : ObjectDialog::None;
    default: return ObjectDialog::None;
  }
}

} // namespace

// The callbacks capture this window and read its members when called, not when the host is made,
// so a host must not outlive the window.
PropertyDialogHost TMainForm::objectDialogHost() {
  PropertyDialogHost host;
  host.Document = mainAEHset;
  host.MainEditor = Editor;
  host.ShowHelp = [this](QWidget*) { Help->ShowHelp(); };
  host.Links.Document = mainAEHset;
  host.Links.MainEditor = Editor;
  host.Links.CurrentPageInstance = [this] { return GetCurrentPage(); };
  // The chosen tag comes back through the tagg reference.
  host.Links.ChooseRif = [this](QObject* sender, int tipo, std::int32_t& tagg) {
    Following->ChooseRifObject(sender, tipo, tagg);
  };
  host.ChooseImage = [this](const ImageRequest& request, QWidget* parent) { return chooseImage(request, parent); };
  host.Links.ShowPage = [this](int page) {
    if (Editor) Editor->SetMainPageNumber(page);
  };
  return host;
}

// A set ObjectDialogHook replaces exec, and its return value is used as the dialog's result, so it
// must answer with QDialog codes: the openers compare with QDialog::Accepted.
int TMainForm::runObjectDialog(QDialog& dialog) {
  if (ObjectDialogHook) return ObjectDialogHook(dialog);
  return dialog.exec();
}

// Takes ownership in every case: without a text to insert into, the object is destroyed on return
// and the answer is false.
bool TMainForm::insertAtCaret(std::unique_ptr<TAEHoggetto> object) {
  TAEHTextAttributes* attributes = Editing->Text();
  if (!object || !attributes) return false;
  return attributes->InsertObject(std::move(object), true);
}

bool TMainForm::canInsertObject() const {
  // The cast of a null ActiveControl is null too, so having no active control refuses just like
  // having one that is not a text box.
  return !FHelpMode && Editor && qobject_cast<TAEHbox*>(Editor->ActiveControl.data()) != nullptr;
}

// --- the prototype library ------------------------------------------------------------------------

TAEHset* TMainForm::PrototypeLibrary() {
  // AEHsetLib keeps ownership; callers get a plain pointer to the same library on each later call.
  if (!AEHsetLib) LoadPrototypeLibrary();
  return AEHsetLib.get();
}

// Does not refocus, because the multimedia dialog also calls it through OpenLibrary while that
// dialog is still open. The commands that open the library directly refocus afterwards.
void TMainForm::runPrototypeLibrary() {
  TAEHset* library = PrototypeLibrary();
  TFcustomC dialog(objectDialogHost(), library, this);
  dialog.LibraryPath = AEHsetLibPath;
  // The menu is rebuilt at the moment of saving, so its quick items follow the library even while
  // the dialog stays open.
  dialog.OnLibrarySaved = [this] { RebuildCustomMenu(); };
  dialog.FormShow();
  runObjectDialog(dialog);
  // The path is taken back whatever the dialog's result, since the user may have moved to another
  // library before closing it.
  AEHsetLibPath = dialog.LibraryPath;
}

void TMainForm::Componentipersonalizzati1Click() {
  command(ObjectCommand, [this] {
    runPrototypeLibrary();
    refocus();
  });
}

void TMainForm::OpenPrototypeLibrary(const QString& fileName) {
  command(ObjectCommand, [this, fileName] {
    TAEHset* library = PrototypeLibrary();
    aeh::SetAEHFileName(*library, fileName);
    // Must be set before runPrototypeLibrary, which copies this path into the dialog.
    AEHsetLibPath = fileName;
    WriteOption(QStringLiteral("DefaultLib"), fileName);
    runPrototypeLibrary();
    refocus();
  });
}

// The first call makes the fixed lower part of the menu; each call outside help mode then replaces
// the quick items above it with the library's present ones.
void TMainForm::RebuildCustomMenu() {
  if (!PopupMenuCus) {
    PopupMenuCus = new QMenu(QStringLiteral("Componenti personalizzati"), this);
    PopupMenuCus->setObjectName(QStringLiteral("PopupMenuCus"));
    // The quick items go above this separator; a menu without them shows none.
    PopupMenuCus->addSeparator()->setObjectName(QStringLiteral("N60"));
    QAction* insert = PopupMenuCus->addAction(QStringLiteral("&Inserisci..."));
    insert->setObjectName(QStringLiteral("MenuItem12"));
    connect(insert, &QAction::triggered, this, [this] { InsertMultimedia(TFmultimedia::CustomSheet, NoRef); });
    QAction* libraryItem = PopupMenuCus->addAction(QStringLiteral("Componenti &personalizzati (librerie)..."));
    connect(libraryItem, &QAction::triggered, this, [this] { Componentipersonalizzati1Click(); });
  }
  // In help mode the fixed items exist, but the library is not asked for and the quick items stay
  // as they were.
  if (FHelpMode) return;
  // Every item above the last separator goes.
  const QList<QAction*> items = PopupMenuCus->actions();
  // Searches from the end. With two quick items the list is quick, quick, separator, insert,
  // library, so last becomes 2 and items 0 and 1 go. Without a separator last stays -1 and nothing
  // is removed.
  qsizetype last = -1;
  for (qsizetype i = items.size() - 1; i >= 0 && last < 0; --i)
    if (items.at(i)->isSeparator()) last = i;
  // The list is a copy taken earlier, so its indexes hold while the menu shrinks. removeAction
  // only detaches an item, hence the delete.
  for (qsizetype i = 0; i < last; ++i) {
    PopupMenuCus->removeAction(items.at(i));
    delete items.at(i);
  }
  // With the old quick items gone this is the separator; inserting each new item before it keeps
  // them in library order.
  QAction* before = PopupMenuCus->actions().value(0);
  TAEHset* library = PrototypeLibrary();
  const int kind = static_cast<int>(TOggettiHel::custom);
  for (int i = 0; i < aeh::KindCount(*library, kind); ++i) {
    const TAEHoggetto* prototype = aeh::ObjectAt(*library, kind, i);
    // Only live prototypes whose QuickAccess byte is exactly 1 get a quick item.
    if (!prototype || prototype->IsDeleted() || prototype->Record().u8(rec::custom::QuickAccess) != 1) continue;
    auto* item = new QAction(documentText(prototype->GetName()), PopupMenuCus);
    // The item keeps the reference by value, not the prototype pointer, and hands it to
    // InsertMultimedia as the prototype to start from.
    const ObjectRef ref = prototype->GetRef();
    item->setData(ref);
    connect(item, &QAction::triggered, this, [this, ref] { InsertMultimedia(TFmultimedia::CustomSheet, ref); });
    PopupMenuCus->insertAction(before, item);
  }
}

// --- new objects ------------------------------------------------------------------------------------

int TMainForm::InsertMultimedia(int sheet, ObjectRef prototype) {
  // Stays 0, the value of QDialog::Rejected, when the command body returns early, so callers see a
  // refusal as a cancelled dialog.
  int result = 0;
  command(ObjectCommand, [this, sheet, prototype, &result] {
    if (!canInsertObject()) return;
    TFmultimedia dialog(objectDialogHost(), this);
    dialog.InitialSheet = sheet;
    dialog.PrototypeRef = prototype;
    dialog.Library = PrototypeLibrary();
    dialog.OpenLibrary = [this] { runPrototypeLibrary(); };
    dialog.EditAlbumFile = [this](TAEHoggetto* file) { ShowAlbum(TFalbum::TabFiles, file); };
    dialog.FormShow();
    result = runObjectDialog(dialog);
    // The object must leave the dialog here, before the dialog goes out of scope with whatever it
    // still owns.
    if (result == QDialog::Accepted) insertAtCaret(std::move(dialog.NewObject));
    refocus();
  });
  return result;
}

void TMainForm::InsertInlineObject(int sheet) {
  command(ObjectCommand, [this, sheet] {
    // Checked before the dialog opens, so the user is not asked to fill in an object that has no
    // text box to go to.
    if (!canInsertObject()) return;
    TFcommenti dialog(objectDialogHost(), this);
    dialog.InitialSheet = sheet;
    dialog.FormShow();
    if (runObjectDialog(dialog) == QDialog::Accepted) insertAtCaret(std::move(dialog.NewObject));
    refocus();
  });
}

void TMainForm::InsertFloatingFrame() {
  command(ObjectCommand, [this] {
    if (!canInsertObject()) return;
    TFFloat dialog(objectDialogHost(), this);
    TAEHtesto* page = GetCurrentPage();
    // -1 stands for no current page.
    dialog.HoldingPage = page ? page->Index() : -1;
    dialog.FormShow();
    if (runObjectDialog(dialog) == QDialog::Accepted) insertAtCaret(std::move(dialog.NewObject));
    refocus();
  });
}

// --- existing objects ------------------------------------------------------------------------------

bool TMainForm::EditMediaObjectProperties(TAEHoggetto* object) {
  // The result tells whether the object has a dialog here, not whether the user accepted: a
  // cancelled dialog still returns true.
  switch (dialogFor(object)) {
    case ObjectDialog::Multimedia: {
      TFmultimedia dialog(objectDialogHost(), this);
      // Setting Oggetto makes this an edit of the existing object, so nothing is inserted at the
      // caret afterwards.
      dialog.Oggetto = object;
      dialog.Library = PrototypeLibrary();
      dialog.EditAlbumFile = [this](TAEHoggetto* file) { ShowAlbum(TFalbum::TabFiles, file); };
      dialog.FormShow();
      runObjectDialog(dialog);
      return true;
    }
    case ObjectDialog::Remarks: {
      TFcommenti dialog(objectDialogHost(), this);
      dialog.Oggetto = object;
      dialog.FormShow();
      runObjectDialog(dialog);
      return true;
    }
    case ObjectDialog::Floating: {
      TFFloat dialog(objectDialogHost(), this);
      dialog.Oggetto = object;
      dialog.FormShow();
      runObjectDialog(dialog);
      return true;
    }
    case ObjectDialog::None: break;
  }
  return false;
}
