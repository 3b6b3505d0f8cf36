/*
 * Finds the object a menu or toolbar command is meant for and has its view or document record
 * carry the command out. Helpers lead from the editor's active control, or from the control
 * remembered by a popup menu, to the picture, view, frame or table it stands for. Several lookups
 * clear the menu's control as they read it, so a command looks its target up once and keeps the
 * result. The referred page takes two steps: PrepareReferredPageItems stores a reference and its
 * view when the menu opens, and GoToReferredPage uses both when the item is chosen.
 */
#include "mainwindow/widgets/object_commands.h"

#include "dialogs/links/widgets/external_editor.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/help_commands.h"
#include "mainwindow/widgets/link_following.h"
#include "mainwindow/widgets/main_command_rules.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/options_commands.h"
#include "mainwindow/widgets/selection_feedback.h"
#include "platform/code_page.h"
#include "platform/paths.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/widgets/frames/floating_view.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/form_button_views.h"
#include "editor/widgets/object_views/marker_views.h"
#include "editor/widgets/object_views/multimedia_view.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/widgets/object_views/table_view.h"
#include "editor/widgets/text_box/popup_component.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/file_dialogs.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QStringList>

namespace {

// The subtype a shortObj must have before PrepareReferredPageItems reads its Number field as a
// reference; with another subtype the items stay hidden.
constexpr int LauncherSubtype = 13;

// A toolbar button held disabled while its command runs, enabled again
// however the command ends.
class ButtonHeld {
 public:
  // A null button is accepted, so a command may also be called without a toolbar button.
  explicit ButtonHeld(QAction* button) : button_(button) {
    if (button_) button_->setEnabled(false);
  }
  ~ButtonHeld() {
    if (button_) button_->setEnabled(true);
  }
  // A copy would enable the button when it went out of scope, while the command was still running.
  ButtonHeld(const ButtonHeld&) = delete;
  ButtonHeld& operator=(const ButtonHeld&) = delete;

 private:
  // Becomes null if the action is deleted during the command, so the destructor never touches a
  // dead object.
  QPointer<QAction> button_;
};

// A zone stands for the picture it lies on. A null control gives nullptr, since qobject_cast
// accepts null, so callers pass what they have without a test.
TMyyImage* pictureOf(QObject* control) {
  if (auto* zone = qobject_cast<TMyyZona*>(control)) return zone->Picture();
  return qobject_cast<TMyyImage*>(control);
}

// The object view a control belongs to: the view itself or the view whose
// inner control (edit, memo, button, list, combo box, player) it is. A text
// box is never an inner control.
TMyyVisual* viewOfControl(QObject* control) {
  // The walk starts at the control itself: a view is returned at once, and an edit inside a view
  // is found one or more parents up.
  for (QObject* o = control; o; o = o->parent()) {
    if (auto* view = qobject_cast<TMyyVisual*>(o)) return view;
    // Stops at the first text box met; going further up could return a view that holds the whole
    // box, which is not the object of the control.
    if (qobject_cast<TAEHbox*>(o)) return nullptr;
  }
  return nullptr;
}

// The floating frame around a control: the frame itself, or the frame whose
// page holds the control.
TMyyFloating* floatingAround(QObject* control) {
  // Text boxes do not stop this walk, unlike viewOfControl, because the control may sit in a box
  // of the page inside the frame. With nested frames the innermost one is returned.
  for (QObject* o = control; o; o = o->parent())
    if (auto* floating = qobject_cast<TMyyFloating*>(o)) return floating;
  return nullptr;
}

// The table of a control: the view itself, or the table whose cell it is.
TMyyTable* tableOfControl(QObject* control, TAEHbox*& cell) {
  // Cleared first, so the cell stays null on every path except that of a box lying directly in a
  // table.
  cell = nullptr;
  if (auto* table = qobject_cast<TMyyTable*>(control)) return table;
  auto* box = qobject_cast<TAEHbox*>(control);
  if (!box) return nullptr;
  // Only the direct parent counts: a box with a table further up its chain is not taken for a
  // cell.
  auto* table = qobject_cast<TMyyTable*>(box->parentWidget());
  if (table) cell = box;
  return table;
}

// The types offered to save a picture: the pictures, its own type first,
// since a name typed without an extension takes the chosen type's first one.
// A picture without an extension is offered every file first, so that no
// other picture's extension is put to its bytes.
QString pictureSaveFilter(const QString& extension) {
  QStringList patterns{QStringLiteral("*.gif"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                       QStringLiteral("*.png"), QStringLiteral("*.bmp")};
  const QString own = QStringLiteral("*.") + extension.toLower();
  if (!extension.isEmpty()) {
    // Removed before it is put in front, so that it is not listed twice: "PNG" gives
    // "*.png;*.gif;*.jpg;*.jpeg;*.bmp". An extension outside the list, such as "tif", is simply
    // added as a sixth pattern.
    patterns.removeAll(own);
    patterns.prepend(own);
  }
  const QString pictures = QStringLiteral("Immagini|") + patterns.join(u';');
  const QString all = QStringLiteral("Tutti i file|*");
  // Labels and patterns alternate, separated by "|", and the first pair is the type offered first.
  return extension.isEmpty() ? all + u'|' + pictures : pictures + u'|' + all;
}

} // namespace

ObjectCommands::ObjectCommands(MainServices& services, TInsiemeCornici& editor, TAEHset& document, ObjectWindow window)
    : services_(services), editor_(editor), document_(document), window_(window) {}

void ObjectCommands::refocus() { services_.Window->Refocus(); }

// --- pictures and zones ---------------------------------------------------------------------------

TMyyImage* ObjectCommands::PictureOfContext() {
  // PopupControl points to the window's own QPointer, so two things may be missing: the pointer to
  // it, or the control, if it has been destroyed since. It is read here without being cleared.
  if (TMyyImage* picture = pictureOf(window_.PopupControl ? window_.PopupControl->data() : nullptr)) return picture;
  if (TMyyImage* picture = pictureOf(editor_.ActiveControl.data())) return picture;
  QMenu* menu = window_.PictureMenu;
  // An active control that is no picture ends the search here; the picture menu counts only when
  // nothing is active.
  if (editor_.ActiveControl || !menu) return nullptr;
  TMyyImage* picture = pictureOf(PopupComponent(menu));
  // Forgotten once read, so that a later command does not act on an old control. A second call for
  // the same menu would no longer find the picture this way.
  SetPopupComponent(menu, nullptr);
  return picture;
}

// Looks only at the active control, not at the menus as PictureOfContext does.
void ObjectCommands::ScalePicture(int percent) {
  if (TMyyImage* picture = pictureOf(editor_.ActiveControl.data())) picture->ScaleToPercent(percent);
}

void ObjectCommands::AddZone() {
  if (TMyyImage* picture = pictureOf(editor_.ActiveControl.data())) picture->AddZone();
  // Leaving edit mode shows the page again, with its new zone.
  if (editor_.ActiveControl && window_.RefreshOnPreview) *window_.RefreshOnPreview = 1;
}

void ObjectCommands::DeleteZone() {
  auto* zone = qobject_cast<TMyyZona*>(editor_.ActiveControl.data());
  // The active zone only tells which picture is meant; the picture then deletes the zone it holds
  // as selected. An active picture without an active zone deletes nothing.
  if (TMyyImage* picture = zone ? zone->Picture() : nullptr) picture->DeleteSelectedZone();
}

void ObjectCommands::ToBack() {
  QObject* active = editor_.ActiveControl.data();
  // The zone is tested directly, not through pictureOf, which would turn it into its picture and
  // move that instead.
  if (auto* zone = qobject_cast<TMyyZona*>(active)) zone->MoveToBack();
  else if (auto* picture = qobject_cast<TMyyImage*>(active)) picture->SendToBackOnPage();
}

void ObjectCommands::ToFront() {
  QObject* active = editor_.ActiveControl.data();
  if (auto* zone = qobject_cast<TMyyZona*>(active)) zone->MoveToFront();
  else if (auto* picture = qobject_cast<TMyyImage*>(active)) picture->BringToFrontOnPage();
}

void ObjectCommands::SavePictureAs() {
  TMyyImage* picture = PictureOfContext();
  TAEHoggetto* instance = picture ? picture->DocObject : nullptr;
  // Two steps from the view to the data: the view's DocObject is the instance in the page, and its
  // AuxObject is the image that holds the file. If either is missing, no dialog opens.
  TAEHoggetto* image = instance ? instance->AuxObject() : nullptr;
  if (!image) return;
  // The name the picture came with, without its folder: a name stored on
  // another system may hold a drive and "\\" separators.
  QString fileName = platform::safeBaseName(platform::toUnicode(image->GetFileName(), aeh::CodePage(document_)));
  // The part after the last dot, without the dot: "photo.png" gives "png", and a name without a
  // dot gives an empty string, which puts every file first in the filter.
  const QString extension = QFileInfo(fileName).suffix();
  bool chosen = false;
  if (services_.SavePictureDialogHook) {
    chosen = services_.SavePictureDialogHook(fileName);
  } else {
    TQorvSaveDialog dialog(services_.Window->DialogParent());
    dialog.SetDefaultExt(extension);
    dialog.SetFilter(pictureSaveFilter(extension));
    dialog.SetOptions(ofOverwritePrompt);
    dialog.SetFileName(fileName);
    chosen = dialog.Execute();
    if (chosen) fileName = dialog.FileName();
  }
  // The picture's bytes go beside the chosen file and replace it only
  // once whole: a failed write leaves the file that was there.
  if (chosen && !fileName.isEmpty() && !image->SaveDataToFile(fileName))
    MsgError(QStringLiteral("Impossibile salvare il file: ") + fileName);
  // Reached after a cancelled dialog and a failed write as well as after a save.
  refocus();
}

void ObjectCommands::EditPicture() {
  TMyyImage* picture = PictureOfContext();
  TAEHoggetto* instance = picture ? picture->DocObject : nullptr;
  if (!instance) return;
  bool edited = false;
  // The lambda captures locals by reference, and edited is read after the call. A return inside
  // leaves only the lambda, so refocus still follows.
  services_.Window->RunCommand(rulesOf(MainCommand::EditPicture), [&] {
    // The image is looked up by the number in the instance's record; a missing or deleted one ends
    // the command before the window is made.
    TAEHoggetto* image = aeh::ObjectAt(document_, static_cast<int>(TOggettiHel::immagine),
                                       instance->Record().i32(rec::instance::Picture));
    if (!image || image->IsDeleted()) return;
    TFeditImg window(&document_, services_.Window->DialogParent());
    window.Mode = 0;
    window.TargetInstance = instance;
    window.TargetImage = image;
    window.MainEditor = &editor_;
    window.OnOptions = [this] { services_.Options->OpenProgramOptionsForImages(); };
    window.OnHelp = [this](QWidget*) { services_.Help->ShowHelp(); };
    // 1 is QDialog::Accepted. With another result neither the document nor the session is marked
    // as modified.
    if (RunModalOrHook(services_.EditImageHook, window) != 1) return;
    aeh::SetModified(document_, true);
    services_.Session->SetModified(true);
    edited = true;
  });
  refocus();
  // The status bar shows the size of the selected picture, which the edit
  // may have changed.
  QObject* active = editor_.ActiveControl.data();
  // The edited picture may have come from a menu, so the active control is checked separately; a
  // zone counts too, as it stands for its picture.
  if (edited && (qobject_cast<TMyyImage*>(active) || qobject_cast<TMyyZona*>(active)))
    services_.Feedback->RefreshImageControls();
}

// --- tables ---------------------------------------------------------------------------------------

bool ObjectCommands::FindTable(TMyyTable*& table, TAEHbox*& cell) {
  table = tableOfControl(editor_.ActiveControl.data(), cell);
  QMenu* menu = window_.TableMenu;
  if (!table && !editor_.ActiveControl && menu) {
    table = tableOfControl(PopupComponent(menu), cell);
    SetPopupComponent(menu, nullptr);
  }
  // A table view without a document object also counts as none, though table and cell may already
  // be set: callers must go by the result, not by the pointers.
  return table && table->TableObject();
}

void ObjectCommands::SelectTable() {
  TMyyTable* table = nullptr;
  TAEHbox* cell = nullptr;
  if (!FindTable(table, cell)) return;
  // The selection is made by the text box that holds the table, so a table with another kind of
  // parent is left unselected.
  if (auto* box = qobject_cast<TAEHbox*>(table->parentWidget())) box->SelectObjectView(table);
}

void ObjectCommands::atTableCell(QAction* button, void (TMyyTable::*change)(QObject*)) {
  // A named local, so the button stays disabled until the function returns, by the early return as
  // well.
  ButtonHeld held(button);
  TMyyTable* table = nullptr;
  TAEHbox* cell = nullptr;
  // The row or column is found from the cell. When the table view itself is active, FindTable
  // succeeds with a null cell, and nothing is changed.
  if (!FindTable(table, cell) || !cell) return;
  (table->*change)(cell);
}

void ObjectCommands::AddColumn(QAction* button) { atTableCell(button, &TMyyTable::InsertColumnAtCell); }
void ObjectCommands::AddRow(QAction* button) { atTableCell(button, &TMyyTable::InsertRowAtCell); }
void ObjectCommands::DeleteRow(QAction* button) { atTableCell(button, &TMyyTable::DeleteRowOfCell); }
void ObjectCommands::DeleteColumn(QAction* button) { atTableCell(button, &TMyyTable::DeleteColumnOfCell); }

// --- object views -----------------------------------------------------------------------------------

TAEHoggetto* ObjectCommands::ObjectOfPopup(QMenu* menu) {
  QObject* control = menu ? PopupComponent(menu) : nullptr;
  // Cleared even if the control turns out to belong to no view.
  if (menu) SetPopupComponent(menu, nullptr);
  if (control) {
    // Once the menu has a control, that control decides: if it belongs to no view the result is
    // nullptr, even when another object view is active.
    TMyyVisual* view = viewOfControl(control);
    return view ? view->DocObject : nullptr;
  }
  auto* active = qobject_cast<TMyyVisual*>(editor_.ActiveControl.data());
  return active ? active->DocObject : nullptr;
}

void ObjectCommands::FollowButtonLink(QMenu* menu) {
  TAEHoggetto* object = ObjectOfPopup(menu);
  if (!object || object->Kind() != TOggettiHel::bottoneCGI) return;
  // Goes from the object back to its view, because the menu may have been opened on the button's
  // inner control. An object not shown by a button view is passed over.
  if (auto* button = dynamic_cast<TMyyButton*>(object->View())) button->FollowLink();
}

void ObjectCommands::PrepareReferredPageItems(QMenu* menu) {
  QAction* const first = window_.ReferredPageItem;
  QAction* const second = window_.SecondReferredPageItem;
  // Both items are hidden, and the stored reference and view dropped, before any test, so nothing
  // from the previous opening survives an early return.
  for (QAction* item : {first, second})
    if (item) item->setVisible(false);
  if (!first) return;
  first->setData(QVariant());
  referring_ = nullptr;
  if (services_.Window->HelpMode() || !menu) return;
  // Read without clearing, unlike in ObjectOfPopup: the command chosen from this menu still needs
  // the control.
  QObject* control = PopupComponent(menu);
  auto* view = qobject_cast<TMyyVisual*>(control);
  const TAEHoggetto* object = view ? view->DocObject : nullptr;
  if (!object) return;
  TAEHtesto* page = OwnerPageObject(view);
  ObjectRef referred = NoRef;
  bool both = false;
  // The view's type and the object's kind must both fit before the record is read, because the
  // field offsets belong to one kind of record.
  if (qobject_cast<TMyyMultimedia*>(view) && object->Kind() == TOggettiHel::dbloc) {
    // A local database component: its first reference.
    referred = object->Record().i32(rec::dbloc::Refs);
    both = true;
  } else if (qobject_cast<TMyyBelPanel*>(view) && object->Kind() == TOggettiHel::shortObj &&
             object->Subtype() == LauncherSubtype) {
    referred = object->Record().i32(rec::shortobj::Number);
  }
  // Shown only if the reference leads to an object in the view's own page, so a reference whose
  // object is gone offers no item.
  if (referred == NoRef || !page || !page->ObjectByRef(referred)) return;
  first->setData(referred);
  // Kept with the reference because the number is looked up within a page, and this view tells
  // which one.
  referring_ = view;
  first->setVisible(true);
  if (both && second) second->setVisible(true);
}

void ObjectCommands::GoToReferredPage() {
  const QVariant data = window_.ReferredPageItem ? window_.ReferredPageItem->data() : QVariant();
  QObject* control = referring_.data();
  TAEHtesto* page = control ? OwnerPageObject(control) : nullptr;
  // The view may have been destroyed while the menu was open; referring_ is then null and nothing
  // is followed. Invalid data means that no reference was prepared.
  if (!data.isValid() || !page) return;
  // The object is found again in the page: the document may have been
  // read anew since the menu opened.
  if (TAEHoggetto* target = page->ObjectByRef(static_cast<ObjectRef>(data.toInt())))
    services_.Following->EditorDoLink(&editor_, control, target);
}

// --- floating frames ---------------------------------------------------------------------------------

TMyyFloating* ObjectCommands::FloatingFrameOfContext(QMenu* menu) {
  if (QObject* control = menu ? PopupComponent(menu) : nullptr) {
    SetPopupComponent(menu, nullptr);
    // A control outside any floating frame does not end the search, unlike in ObjectOfPopup: the
    // active control is tried next.
    if (TMyyFloating* floating = floatingAround(control)) return floating;
  }
  // Here the frame itself must be active; a control inside its page is not traced up to it.
  return qobject_cast<TMyyFloating*>(editor_.ActiveControl.data());
}

void ObjectCommands::FloatingBack(QMenu* menu) {
  TMyyFloating* floating = FloatingFrameOfContext(menu);
  if (!floating || !floating->InnerFrameSet()) return;
  floating->InnerFrameSet()->ShowLastVisited();
  refocus();
}

void ObjectCommands::EditFloatingPage(QMenu* menu) {
  TMyyFloating* floating = FloatingFrameOfContext(menu);
  if (!floating) return;
  int shown = floating->InnerFrameSet() ? floating->InnerFrameSet()->MainPageNumber() : -1;
  // The page now shown comes first, and a negative number falls back to the frame's own page.
  // Without an inner frame set shown is -1, so a PageToShow of 4 leads to page 4; a shown page 0
  // is valid and is kept.
  if (shown < 0) shown = floating->PageToShow();
  const TAEHoggetto* page = aeh::ObjectAt(document_, static_cast<int>(TOggettiHel::testoHtml), shown);
  if (page && !page->IsDeleted()) editor_.PostLinkToRef(page->GetRef());
}

// --- the editor's context menus ----------------------------------------------------------------------

void ObjectCommands::SelectActiveText() {
  services_.Window->RunCommand(rulesOf(MainCommand::SelectActiveText), [this] {
    if (auto* box = qobject_cast<TAEHbox*>(editor_.ActiveControl.data())) {
      box->SelectAll();
      box->ShowSelection();
    }
    // Runs whether or not a text box was active, but not in help mode.
    if (!services_.Window->HelpMode()) services_.Feedback->RefreshTextControls();
  });
}

void ObjectCommands::CopyPageBackground() {
  services_.Window->RunCommand(rulesOf(MainCommand::CopyPageBackground), [this] {
    TAEHbox* box = editor_.CurrentBox();
    // From the current box to its page, and from the page to its AuxObject, here the background
    // picture; a null at any step leaves the clipboard as it was.
    TAEHtesto* page = box ? box->PageInstance() : nullptr;
    if (TAEHoggetto* background = page ? page->AuxObject() : nullptr) background->CopyToClipboard();
  });
}
