// The commands on objects that exist in the page: pictures and their zones
// (size, zones, stacking, saving the picture's file), tables (selection,
// rows and columns), the object views reached from their context menus
// (properties, a form button's link, the page an object refers to) and
// floating frames (going back, properties, editing their page).
//
// A command takes its object from the editor's active control or, coming
// from a context menu, from the control the menu was opened on; without its
// object it does nothing.

#include "mainwindow/widgets/main_form.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/floating_view.h"
#include "editor/widgets/object_views/form_button_views.h"
#include "editor/widgets/object_views/marker_views.h"
#include "editor/widgets/object_views/multimedia_view.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/widgets/object_views/table_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/file_dialogs.h"
#include "foundation/widgets/tool_bar.h"

#include <QFileInfo>
#include <QMenu>

namespace {

constexpr int LauncherSubtype = 13;

// A toolbar button held disabled while its command runs, enabled again
// however the command ends.
class ButtonHeld {
 public:
  explicit ButtonHeld(QAction* button) : button_(button) {
    if (button_) button_->setEnabled(false);
  }
  ~ButtonHeld() {
    if (button_) button_->setEnabled(true);
  }
  ButtonHeld(const ButtonHeld&) = delete;
  ButtonHeld& operator=(const ButtonHeld&) = delete;

 private:
  QPointer<QAction> button_;
};

TMyyImage* pictureOf(QObject* control) {
  if (auto* zone = qobject_cast<TMyyZona*>(control)) return zone->Picture();
  return qobject_cast<TMyyImage*>(control);
}

// The object view a control belongs to: the view itself or the view whose
// inner control (edit, memo, button, list, combo box, player) it is. A text
// box is never an inner control.
TMyyVisual* viewOfControl(QObject* control) {
  for (QObject* o = control; o; o = o->parent()) {
    if (auto* view = qobject_cast<TMyyVisual*>(o)) return view;
    if (qobject_cast<TAEHbox*>(o)) return nullptr;
  }
  return nullptr;
}

// The floating frame around a control: the frame itself, or the frame whose
// page holds the control.
TMyyFloating* floatingAround(QObject* control) {
  for (QObject* o = control; o; o = o->parent())
    if (auto* floating = qobject_cast<TMyyFloating*>(o)) return floating;
  return nullptr;
}

} // namespace

// --- pictures and zones ---------------------------------------------------------------------------

TMyyImage* TMainForm::PictureOfContext() {
  if (TMyyImage* picture = pictureOf(FPopupControl.data())) return picture;
  if (TMyyImage* picture = ActivePicture(*Editor)) return picture;
  if (Editor->ActiveControl || !PopupMenuImmagine) return nullptr;
  TMyyImage* picture = pictureOf(PopupComponent(PopupMenuImmagine));
  SetPopupComponent(PopupMenuImmagine, nullptr);
  return picture;
}

void TMainForm::Img50percClick() {
  command(MainCommand::ImageHalfSize, [this] {
    if (TMyyImage* picture = ActivePicture(*Editor)) picture->ScaleToPercent(50);
  });
}

void TMainForm::Img100percClick() {
  command(MainCommand::ImageFullSize, [this] {
    if (TMyyImage* picture = ActivePicture(*Editor)) picture->ScaleToPercent(100);
  });
}

void TMainForm::AddClickZoneClick() {
  command(MainCommand::AddZone, [this] {
    if (TMyyImage* picture = ActivePicture(*Editor)) picture->AddZone();
    // Leaving edit mode shows the page again, with its new zone.
    if (Editor->ActiveControl) FRefreshOnPreview = 1;
  });
}

void TMainForm::CancelClickZoneClick() {
  command(MainCommand::DeleteZone, [this] {
    auto* zone = qobject_cast<TMyyZona*>(Editor->ActiveControl.data());
    if (TMyyImage* picture = zone ? zone->Picture() : nullptr) picture->DeleteSelectedZone();
  });
}

void TMainForm::SecondoPianoClick() {
  command(MainCommand::ToBack, [this] {
    QObject* active = Editor->ActiveControl.data();
    if (auto* zone = qobject_cast<TMyyZona*>(active)) zone->MoveToBack();
    else if (auto* picture = qobject_cast<TMyyImage*>(active)) picture->SendToBackOnPage();
  });
}

void TMainForm::PrimoPianoClick() {
  command(MainCommand::ToFront, [this] {
    QObject* active = Editor->ActiveControl.data();
    if (auto* zone = qobject_cast<TMyyZona*>(active)) zone->MoveToFront();
    else if (auto* picture = qobject_cast<TMyyImage*>(active)) picture->BringToFrontOnPage();
  });
}

void TMainForm::Saveas1Click() {
  command(MainCommand::SaveImageAs, [this] {
    TMyyImage* picture = PictureOfContext();
    TAEHoggetto* instance = picture ? picture->DocObject : nullptr;
    TAEHoggetto* image = instance ? instance->AuxObject() : nullptr;
    if (!image) return;
    // The name the picture came with, without its folder.
    QString fileName = QFileInfo(documentText(image->GetFileName())).fileName();
    const QString extension = QFileInfo(fileName).suffix();
    bool chosen = false;
    if (SavePictureDialogHook) {
      chosen = SavePictureDialogHook(fileName);
    } else {
      TQorvSaveDialog dialog(this);
      dialog.SetDefaultExt(extension);
      dialog.SetFilter(QStringLiteral("Immagini (*.gif *.jpg *.jpeg *.png *.bmp);;Tutti i files (*)"));
      dialog.SetOptions(ofOverwritePrompt);
      dialog.SetFileName(fileName);
      chosen = dialog.Execute();
      if (chosen) fileName = dialog.FileName();
    }
    // The picture's bytes go beside the chosen file and replace it only
    // once whole: a failed write leaves the file that was there.
    if (chosen && !fileName.isEmpty() && !image->SaveDataToFile(fileName))
      MsgError(QStringLiteral("Impossibile salvare il file: ") + fileName);
    refocus();
  });
}

// --- tables ---------------------------------------------------------------------------------------

void TMainForm::Selezionatabella1Click() {
  command(MainCommand::SelectTable, [this] {
    TMyyTable* table = nullptr;
    TAEHbox* cell = nullptr;
    if (!FindTableTarget(table, cell)) return;
    if (auto* box = qobject_cast<TAEHbox*>(table->parentWidget())) box->SelectObjectView(table);
  });
}

namespace {

// The single row and column commands: at the cell of the table target, with
// the command's toolbar button disabled while it runs.
void atTableCell(TMainForm& form, QAction* button, const std::function<void(TMyyTable&, TAEHbox*)>& change) {
  ButtonHeld held(button);
  TMyyTable* table = nullptr;
  TAEHbox* cell = nullptr;
  if (!form.FindTableTarget(table, cell) || !cell) return;
  change(*table, cell);
}

} // namespace

void TMainForm::AddColClick() {
  command(MainCommand::AddColumn, [this] {
    atTableCell(*this, AddCol, [](TMyyTable& table, TAEHbox* cell) { table.InsertColumnAtCell(cell); });
  });
}

void TMainForm::AddRowClick() {
  command(MainCommand::AddRow, [this] {
    atTableCell(*this, AddRow, [](TMyyTable& table, TAEHbox* cell) { table.InsertRowAtCell(cell); });
  });
}

void TMainForm::Eliminariga1Click() {
  command(MainCommand::DeleteRow, [this] {
    atTableCell(*this, CancRiga, [](TMyyTable& table, TAEHbox* cell) { table.DeleteRowOfCell(cell); });
  });
}

void TMainForm::Eliminacolonna1Click() {
  command(MainCommand::DeleteColumn, [this] {
    atTableCell(*this, CancColonna, [](TMyyTable& table, TAEHbox* cell) { table.DeleteColumnOfCell(cell); });
  });
}

// --- object views -----------------------------------------------------------------------------------

TAEHoggetto* TMainForm::ObjectOfPopup(QMenu* PopupMenu) {
  QObject* control = PopupMenu ? PopupComponent(PopupMenu) : nullptr;
  if (PopupMenu) SetPopupComponent(PopupMenu, nullptr);
  if (control) {
    TMyyVisual* view = viewOfControl(control);
    return view ? view->DocObject : nullptr;
  }
  auto* active = qobject_cast<TMyyVisual*>(Editor->ActiveControl.data());
  return active ? active->DocObject : nullptr;
}

void TMainForm::ProprietaOggettoInClick() {
  if (FHelpMode) return;
  EditObjectProperties(ObjectOfPopup(PopupMenuInput));
}

void TMainForm::ProprietaBottoniClick() {
  if (FHelpMode) return;
  EditObjectProperties(ObjectOfPopup(PopupMenuButton));
}

void TMainForm::ProprietaSempliceClick() {
  if (FHelpMode) return;
  EditObjectProperties(ObjectOfPopup(PopupMenuSemplice));
}

void TMainForm::SeguicollegamentoBtnClick() {
  command(MainCommand::FollowButtonLink, [this] {
    TAEHoggetto* object = ObjectOfPopup(PopupMenuButton);
    if (!object || object->Kind() != TOggettiHel::bottoneCGI) return;
    if (auto* button = dynamic_cast<TMyyButton*>(object->View())) button->FollowLink();
  });
}

void TMainForm::PrepareReferredPageItems(QMenu* PopupMenu) {
  for (QAction* item : {Vaiapaginariferita1, Vaiapaginariferita2})
    if (item) item->setVisible(false);
  if (!Vaiapaginariferita1) return;
  Vaiapaginariferita1->setData(QVariant());
  FReferringControl = nullptr;
  if (FHelpMode || !PopupMenu) return;
  QObject* control = PopupComponent(PopupMenu);
  auto* view = qobject_cast<TMyyVisual*>(control);
  const TAEHoggetto* object = view ? view->DocObject : nullptr;
  if (!object) return;
  TAEHtesto* page = OwnerPageObject(view);
  ObjectRef referred = NoRef;
  bool both = false;
  if (qobject_cast<TMyyMultimedia*>(view) && object->Kind() == TOggettiHel::dbloc) {
    // A local database component: its first reference.
    referred = object->Record().i32(rec::dbloc::Refs);
    both = true;
  } else if (qobject_cast<TMyyBelPanel*>(view) && object->Kind() == TOggettiHel::shortObj &&
             object->Subtype() == LauncherSubtype) {
    referred = object->Record().i32(rec::shortobj::Number);
  }
  if (referred == NoRef || !page || !page->ObjectByRef(referred)) return;
  Vaiapaginariferita1->setData(referred);
  FReferringControl = view;
  Vaiapaginariferita1->setVisible(true);
  if (both && Vaiapaginariferita2) Vaiapaginariferita2->setVisible(true);
}

void TMainForm::Vaiapaginariferita1Click() {
  command(MainCommand::GoToReferredPage, [this] {
    const QVariant data = Vaiapaginariferita1 ? Vaiapaginariferita1->data() : QVariant();
    QObject* control = FReferringControl.data();
    TAEHtesto* page = control ? OwnerPageObject(control) : nullptr;
    if (!data.isValid() || !page) return;
    // The object is found again in the page: the document may have been
    // read anew since the menu opened.
    if (TAEHoggetto* target = page->ObjectByRef(static_cast<ObjectRef>(data.toInt())))
      EditorDoLink(Editor, control, target);
  });
}

// --- floating frames ---------------------------------------------------------------------------------

TMyyFloating* TMainForm::FloatingFrameOfContext() {
  if (QObject* control = PopupMenuFloating ? PopupComponent(PopupMenuFloating) : nullptr) {
    SetPopupComponent(PopupMenuFloating, nullptr);
    if (TMyyFloating* floating = floatingAround(control)) return floating;
  }
  return qobject_cast<TMyyFloating*>(Editor->ActiveControl.data());
}

void TMainForm::PrecedenteFloatClick() {
  command(MainCommand::FloatingBack, [this] {
    TMyyFloating* floating = FloatingFrameOfContext();
    if (!floating || !floating->InnerFrameSet()) return;
    floating->InnerFrameSet()->ShowLastVisited();
    refocus();
  });
}

void TMainForm::ProprietaFloatingClick() {
  if (FHelpMode) return;
  TMyyFloating* floating = FloatingFrameOfContext();
  if (floating) EditObjectProperties(floating->DocObject);
}

void TMainForm::EditaFloatingClick() {
  command(MainCommand::EditFloatingPage, [this] {
    TMyyFloating* floating = FloatingFrameOfContext();
    if (!floating) return;
    int shown = floating->InnerFrameSet() ? floating->InnerFrameSet()->MainPageNumber() : -1;
    if (shown < 0) shown = floating->PageToShow();
    const TAEHoggetto* page = aeh::ObjectAt(*mainAEHset, static_cast<int>(TOggettiHel::testoHtml), shown);
    if (page && !page->IsDeleted()) Editor->PostLinkToRef(page->GetRef());
  });
}

// --- the menus --------------------------------------------------------------------------------------

void TMainForm::buildObjectMenus() {
  // The editor offers each kind's view the menu of its kind.
  Editor->PopupInput = PopupMenuInput;
  Editor->PopupDin = PopupMenuInput;
  Editor->PopupFormStart = PopupMenuInput;
  Editor->PopupMultimedia = PopupMenuInput;
  Editor->PopupComment = PopupMenuSemplice;
  Editor->PopupJava = PopupMenuSemplice;
  Editor->PopupButton = PopupMenuButton;
  Editor->PopupFloating = PopupMenuFloating;

  Vaiapaginariferita1 = PopupMenuSemplice->findChild<QAction*>(QStringLiteral("Vaiapaginariferita1"));
  Vaiapaginariferita2 = PopupMenuInput->findChild<QAction*>(QStringLiteral("Vaiapaginariferita2"));
  // The menus' preparation (PopupDefocusFormPopup) shows the items when
  // the object refers to a page.
  PrepareReferredPageItems(nullptr);

  // An item whose caption differs from its command's.
  if (auto* item = PopupMenuImmagine->findChild<QAction*>(QStringLiteral("AggiungiZona2")))
    item->setText(QStringLiteral("&Aggiungi zona / hot spot"));

  // The bars of the edited object stand in the bottom dock.
  for (TQoToolBar97* bar : {ToolBarImage, ToolbarTable, ToolbarFloating}) addToolBar(Qt::BottomToolBarArea, bar);

  // The object menus wait for an edit start of their object.
  for (QMenu* menu : {Immagine2, Tabella2, Cornicelibera1, Bottone2, Oggetto1}) menu->menuAction()->setVisible(false);
}
