/*
 * Makes, changes, follows and removes links on whatever is active in the editor: selected text, a
 * picture, or a zone of a picture. A new link object is first given to the page instance with
 * AddLocalObject, which becomes its owner, and only then attached through a plain pointer, mostly
 * by ApplyChosenLink, which picks the place from the active control. A picture standing in the
 * text is selected in its text box and handled as selected text, while a free-placed picture or a
 * zone keeps its own link. The link chooser can cause the page to be shown again, so
 * chooseAndApply watches the active control and gives the link up if it has gone.
 */
#include "mainwindow/widgets/link_editing.h"

#include "dialogs/links/widgets/action_links_dialog.h"
#include "dialogs/links/widgets/album_dialog.h"
#include "dialogs/links/widgets/external_editor.h"
#include "dialogs/links/widgets/file_links.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "document/link_kinds.h"
#include "document/link_value.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/widgets/text_box/popup_component.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "converters/html_export.h"
#include "mainwindow/plugin_declarations.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/help_commands.h"
#include "mainwindow/widgets/history_commands.h"
#include "mainwindow/widgets/link_following.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/selection_feedback.h"
#include "mainwindow/widgets/tool_windows.h"
#include "platform/code_page.h"

#include <QPointer>
#include <stdexcept>
#include <utility>

namespace {

const QString SelectFirst = QStringLiteral("Seleziona prima un'immagine o un blocco di testo!");
const QString PageShownAgain = QStringLiteral(
    "Il collegamento non è stato fatto: mentre sceglievi, la cancellazione di oggetti dagli album ha mostrato di "
    "nuovo la pagina. Seleziona di nuovo e ripeti il comando.");

// A new special link of the document with the values of a quick link.
std::unique_ptr<TAEHoggetto> newSpecialLink(TAEHset& document, int anchor, ObjectRef target, TargetMode mode) {
  // The values below are written after Clear and InitDefaults, which would otherwise overwrite
  // them. Anchor and target are used one at a time: LinkToSpecialPage passes anchor -1 with a
  // page, ZoneAnchorLink an anchor with target -1. The caller owns the result until it hands it to
  // a page.
  auto link = std::make_unique<TAEHoggetto>();
  link->SetKind(TOggettiHel::speclink);
  link->SetDocument(&document);
  link->Clear();
  link->InitDefaults();
  SetSpecialSubtype(*link, SpecialLinkSubtype::PageLink);
  ObjectRecord& r = link->Record();
  r.setI32(rec::speclink::Anchor, anchor);
  r.setI32(rec::speclink::Target, target);
  r.setU8(rec::speclink::WindowTarget, 0);
  SetLinkTargetMode(*link, mode);
  return link;
}

// The live object of the document that a link at the caret stands for: the
// registered one by its reference, else the one of its kind under its name
// (a page instance holds its addresses as copies of its own).
TAEHoggetto* documentObject(TAEHset& document, TOggettiHel kind, ObjectRef ref, const std::string& name) {
  // A reference settles the matter: if its object is missing or deleted the answer is nullptr, and
  // the name is not tried.
  if (ref != NoRef) {
    TAEHoggetto* object = aeh::ObjectByRef(document, ref);
    return object && !object->IsDeleted() ? object : nullptr;
  }
  const int list = KindOrdinal(kind);
  // Without a reference, the first live object of the same kind whose stored name has the same
  // bytes is taken.
  for (int i = 0; i < aeh::KindCount(document, list); ++i) {
    TAEHoggetto* object = aeh::ObjectAt(document, list, i);
    if (object && !object->IsDeleted() && object->GetName() == name) return object;
  }
  return nullptr;
}

// The chooser hands over a new address link that no page holds yet; it is
// placed once the chooser has given it up.
bool awaitsPlacing(const TAEHoggetto* object) {
  // Null gives false, so the removal of a link goes straight to ApplyChosenLink. Registered
  // objects and special links are not held back either.
  return object && !object->Registered() && KindHas(object->KindByte(), KindFlag::PageLocal) &&
         object->Kind() != TOggettiHel::speclink;
}

bool isPlugInLink(const TAEHoggetto* link) {
  return IsSpecialLink(link, SpecialLinkSubtype::PluginLink);
}

// A zone's link is kept in its picture's instance: the change is an undo
// step of the picture, which marks the page changed, so that the page is
// stored again (a page left as it was stored is not).
void changeZoneLink(TMyyZona& zone, TAEHoggetto* target) {
  // The step is recorded before the link changes, so that undo returns to the state before it. A
  // null target removes the link.
  if (TMyyImage* picture = zone.Picture()) picture->RecordChangeStep();
  if (target)
    zone.SetLink(target);
  else
    zone.ClearLink();
}

} // namespace

// A zone stands for the picture it lies on. The answer is nullptr when the active control is
// neither a zone nor a picture.
TMyyImage* ActivePicture(const TInsiemeCornici& editor) {
  QObject* active = editor.ActiveControl.data();
  if (auto* zone = qobject_cast<TMyyZona*>(active)) return zone->Picture();
  return qobject_cast<TMyyImage*>(active);
}

LinkEditing::LinkEditing(MainServices& services, TInsiemeCornici& editor, TAEHset& document, LinkEditingWindow window)
    : services_(services), editor_(editor), document_(document), window_(window) {}

QString LinkEditing::exportedFile(const TAEHoggetto& page) const {
  // Without the HTML converter there is no exported name, and the result is empty. Slashes become
  // backslashes, so that sub/p1.htm is given as sub\p1.htm.
  if (!window_.Html) return QString();
  return platform::toUnicode(window_.Html->GetObjectFileName(&page, HtmlNameMode::Site), aeh::TextCodePage(document_))
      .replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// A choice arrives in one of two ways: an object that already has an owner comes through OnLink
// and is applied at once, while a new address comes back in NewLink and must be placed in page
// first. Callers learn from Ok whether a link was made.
LinkTargetChoice LinkEditing::chooseAndApply(LinkTargetRequest request, TAEHtesto* page) {
  // Objects thrown away in the chooser go through the album clean-up, which
  // shows the page again: the control the link was meant for, its selection
  // and the page instance that would hold a new address go with the page
  // shown before. The link is then not made, and the author is told.
  const QPointer<QObject> target(editor_.ActiveControl.data());
  // A null QPointer alone could mean that no control was active or that it has been destroyed;
  // this flag tells the two apart, and only the second counts as lost.
  const bool hadTarget = !target.isNull();
  bool lost = false;
  request.OnLink = [this, target, hadTarget, &lost](TAEHoggetto* object) {
    if (awaitsPlacing(object)) return;
    if (hadTarget && !target) lost = true;
    else ApplyChosenLink(object);
  };
  LinkTargetChoice choice = services_.Following->ChooseTarget(request);
  // For a new address OnLink returned before it looked at the target, so the loss is tested here
  // for that case.
  if (choice.Ok && choice.NewLink && hadTarget && !target) lost = true;
  if (choice.Ok && lost) {
    MsgInfo(PageShownAgain);
    // Ok turns false so that DefineTextLink does not report a link; a NewLink still in the choice
    // is destroyed along with it.
    choice.Ok = false;
    return choice;
  }
  if (choice.Ok && choice.NewLink) {
    // The test comes before the move, so on a throw the choice still owns the link and frees it.
    if (!page) throw std::runtime_error("nessuna pagina in cui porre il collegamento");
    // The pointer is taken before the move, which empties NewLink; the object itself stays at the
    // same address, now owned by the page.
    TAEHoggetto* placed = choice.NewLink.get();
    page->AddLocalObject(std::move(choice.NewLink));
    ApplyChosenLink(placed);
  }
  return choice;
}

QObject* LinkEditing::menuControl(QMenu* menu) const {
  // The control the menu was opened on comes before the active one, because the two can differ.
  if (QObject* control = menu ? PopupComponent(menu) : nullptr) return control;
  return editor_.ActiveControl.data();
}

// --- placing a link ---------------------------------------------------------------------------

void LinkEditing::ApplyChosenLink(TAEHoggetto* object) {
  // A null object takes the link off. Text is changed only while something is selected; with a
  // bare caret nothing is linked.
  QObject* active = editor_.ActiveControl.data();
  if (auto* box = qobject_cast<TAEHbox*>(active)) {
    TAEHTextAttributes* text = editor_.ActiveSelAttributes();
    if (text && box->HasSelection) text->SetLink(object);
  } else if (auto* zone = qobject_cast<TMyyZona*>(active)) {
    changeZoneLink(*zone, object);
  } else if (auto* picture = qobject_cast<TMyyImage*>(active)) {
    // A free-placed picture keeps its own link in its instance, as a zone does.
    if (picture->FreePlaced) picture->RecordChangeStep();
    // For a free-placed picture the undo step has to be recorded before this line. A picture
    // standing in the text gets no such step here.
    picture->SetImageLink(object);
    services_.Feedback->RefreshImageControls();
  }
  // The list of recent pages works with page indexes of the document, so only a registered page is
  // entered.
  if (object && object->Kind() == TOggettiHel::testoHtml && object->Registered()) services_.History->AddRecentPage(object->Index());
  services_.Window->Refocus();
}

// Works as a switch on a selection: a linked one loses its link and an unlinked one gets the
// chooser, opened on tab kind. RemoveTextLink and RemovePictureLink depend on this, selecting the
// link before they call. True means that a link was removed or chosen; editing the special link at
// a bare caret answers false.
bool LinkEditing::DefineTextLink(int kind) {
  auto* box = qobject_cast<TAEHbox*>(editor_.ActiveControl.data());
  TAEHTextAttributes* text = editor_.ActiveSelAttributes();
  if (!box || !text) return false;
  bool result = false;
  if (box->HasSelection) {
    if (text->GetLinkTarget()) {
      // A linked selection loses its link without a question.
      ApplyChosenLink(nullptr);
      result = true;
    } else {
      LinkTargetRequest request;
      request.Mode = ChooserMode::Link;
      request.InitialTab = kind;
      result = chooseAndApply(std::move(request), box->PageInstance()).Ok;
    }
  } else {
    // With no selection only a special link under the caret can be edited here; DefineSpecialLink
    // and LinkProperties also open the other kinds.
    TAEHoggetto* link = text->GetLinkTarget();
    if (link && link->Kind() == TOggettiHel::speclink) EditSpecialLink(link);
    else MsgInfo(SelectFirst);
  }
  services_.Window->Refocus();
  services_.Feedback->RefreshTextControls();
  return result;
}

// Follows the same switch as DefineTextLink: a linked selection loses its link, whatever its kind,
// and only an unlinked one opens the dialog. The cart flag changes nothing but the mode of a new
// link.
bool LinkEditing::DefineSpecialLink(bool cart) {
  auto* box = qobject_cast<TAEHbox*>(editor_.ActiveControl.data());
  TAEHTextAttributes* text = editor_.ActiveSelAttributes();
  if (!box || !text) return false;
  bool result = false;
  if (box->HasSelection) {
    box->setToolTip(QString());
    if (text->GetLinkTarget()) {
      ApplyChosenLink(nullptr);
      result = true;
    } else {
      SpecialLinkRequest request;
      request.Mode = cart ? SpecialLinkDialogMode::NewCart : SpecialLinkDialogMode::New;
      // The box goes when the editor changes page meanwhile.
      request.ApplyLink = [this, box = QPointer<TAEHbox>(box)](TAEHoggetto& link, std::unique_ptr<TAEHoggetto>& owned) {
        if (!box) return false;
        // owned is filled only for a link that no page holds yet. Moving it to the page leaves the
        // object where it is, so the reference link stays valid for ApplyChosenLink; a false
        // answer given earlier leaves the link with the dialog.
        if (owned) {
          TAEHtesto* instance = box->PageInstance();
          if (!instance) return false;
          instance->AddLocalObject(std::move(owned));
        }
        ApplyChosenLink(&link);
        return true;
      };
      result = services_.Following->EditSpecialLink(request).Ok;
    }
  } else {
    TAEHoggetto* link = text->GetLinkTarget();
    if (!link) MsgInfo(SelectFirst);
    else if (link->Kind() == TOggettiHel::speclink) EditSpecialLink(link);
    else EditFileLink(link, box);
  }
  services_.Window->Refocus();
  services_.Feedback->RefreshTextControls();
  return result;
}

void LinkEditing::SelfLink() {
  auto* box = qobject_cast<TAEHbox*>(editor_.ActiveControl.data());
  TAEHTextAttributes* text = editor_.ActiveSelAttributes();
  TAEHtesto* instance = box ? box->PageInstance() : nullptr;
  if (text && instance && box->HasSelection) {
    const std::string address = text->GetSelText();
    if (!address.empty()) {
      // The selected text itself becomes the address and remains in the page as the linked words.
      // An empty selection text makes no link object.
      std::unique_ptr<TAEHoggetto> link = aeh::NewLinkObject(document_, address);
      TAEHoggetto* placed = link.get();
      instance->AddLocalObject(std::move(link));
      // The page must own the link by now, because the text is given just a plain pointer to it.
      text->SetLink(placed);
    }
  }
  services_.Window->Refocus();
  services_.Feedback->RefreshTextControls();
}

void LinkEditing::LinkFollowingPage() {
  TAEHTextAttributes* text = editor_.ActiveSelAttributes();
  auto* box = qobject_cast<TAEHbox*>(editor_.ActiveControl.data());
  TAEHtesto* instance = box ? box->PageInstance() : nullptr;
  if (!text || !instance) return;
  int shown = editor_.MainPageNumber();
  // A negative number means that no page is shown as the main one; the search then starts after
  // the document's start page.
  if (shown < 0) shown = aeh::StartPageIndex(document_);
  int next = -1;
  const int count = aeh::KindCount(document_, PageKind);
  // Deleted pages still take up an index and are stepped over: with page 2 shown, 3 deleted and 4
  // live, next becomes 4.
  for (int page = shown + 1; page < count && next < 0; ++page) {
    const TAEHoggetto* candidate = aeh::ObjectAt(document_, PageKind, page);
    if (candidate && !candidate->IsDeleted()) next = page;
  }
  if (next < 0) {
    MsgInfo(QStringLiteral("Il programma non riesce a trovare una pagina \"seguente\". Puoi usare CTRL + per "
                           "aggiungere una pagina."));
    // When no later page is found, the paragraph is inserted after the notice with a link to page
    // 0.
    next = 0;
  }
  TAEHoggetto* target = aeh::ObjectAt(document_, PageKind, next);
  if (!target) return;
  // The page is named by the reference that IsContainedIn gives for this instance, not by its
  // index.
  text->InsertTextParagraph("continua...", target->IsContainedIn(instance));
  services_.Feedback->RefreshTextControls();
  services_.Window->Refocus();
}

void LinkEditing::LinkToSpecialPage(int page) {
  if (editor_.InPageChanged) return;
  QObject* active = editor_.ActiveControl.data();
  if (!active) {
    MsgInfo(QStringLiteral("? ") + SelectFirst);
    return;
  }
  if (auto* box = qobject_cast<TAEHbox*>(active); box && !box->HasSelection) {
    MsgInfo(SelectFirst);
    return;
  }
  // An object standing in the text is linked like a selected word, so it is selected in its box
  // first. A free-placed view has no text around it and goes on unselected.
  if (auto* view = dynamic_cast<TMyyVisual*>(active); view && !view->FreePlaced) {
    TAEHbox* box = view->ParentBox();
    if (!box || !box->SelectObjectView(view)) return;
  }
  TAEHoggetto* target = aeh::ObjectAt(document_, PageKind, page);
  TAEHtesto* shown = services_.Feedback->GetCurrentPage();
  // All the checks come before the link is made, so nothing is added to the page when the target
  // is missing or deleted.
  if (!target || target->IsDeleted() || !shown) return;
  std::unique_ptr<TAEHoggetto> link =
      newSpecialLink(document_, -1, target->IsContainedIn(shown), TargetMode::ReplaceCurrentFrame);
  TAEHoggetto* placed = link.get();
  shown->AddLocalObject(std::move(link));
  ApplyChosenLink(placed);
}

// --- editing a link ---------------------------------------------------------------------------

void LinkEditing::markLinkChanged() {
  // Editing a link changes its record but not the text around it, so the editor, the document and
  // the session are all told here by hand.
  editor_.Modified = true;
  aeh::SetModified(document_, true);
  services_.Session->SetModified(true);
}

void LinkEditing::EditSpecialLink(TAEHoggetto* link) {
  if (!link || link->Kind() != TOggettiHel::speclink) return;
  // The ordinary dialog opens whenever the plug-in reports no edit: when the link is of another
  // subtype, when the plug-in's program is not set, and also when its window is closed without OK.
  bool edited = false;
  if (isPlugInLink(link)) EditPluginLink(link, QString(), edited);
  if (!edited) {
    SpecialLinkRequest request;
    request.Mode = SpecialLinkDialogMode::Edit;
    request.Link = link;
    if (services_.Following->EditSpecialLink(request).Ok) markLinkChanged();
  }
  services_.Window->Refocus();
}

// Returns the link given whenever nothing was changed. After an edit it returns the window's
// LinkObject, which can be a different object, so a caller should go on with the result and use
// edited to learn what happened.
TAEHoggetto* LinkEditing::EditPluginLink(TAEHoggetto* link, const QString& name, bool& edited) {
  edited = false;
  QString plugInName = name;
  // The content of an existing link overrides the name passed in: the plug-in's name is its first
  // line. Content made of Orologio, a line break and x=1 gives Orologio.
  if (link && link->HasContent())
    plugInName = LinkDataText(link->ContentBytes(), aeh::TextCodePage(document_)).section(QStringLiteral("\r\n"), 0, 0);
  // A document names the plug-in: a name that would reach below another
  // key names none.
  if (plugInName.isEmpty() || plugInName.contains(QLatin1Char('\\'))) return link;
  const QString plugin = QStringLiteral("PluginLink\\") + plugInName;
  const QString program = ReadPluginSetting(plugin, QStringLiteral("effectPath"));
  // A plug-in with no effectPath setting has no program to start, and the link comes back
  // untouched.
  if (program.isEmpty()) return link;
  // The exported file of the page shown, as the plug-in reads paths.
  const TAEHoggetto* shown = aeh::ObjectAt(document_, PageKind, editor_.MainPageNumber());
  const QString page = shown ? exportedFile(*shown) : QString();
  const QString parameters =
      QStringLiteral("/html=") + page + QLatin1Char(' ') + ReadPluginSetting(plugin, QStringLiteral("effectPars"));
  // When this call answers true the matter ends here: the plug-in window is not opened and edited
  // stays false.
  if (ShowDebugPluginCall(program, parameters)) return link;
  TFeditImg window(&document_, services_.Window->DialogParent());
  window.Mode = 6;
  window.Program = program;
  window.Parameters = parameters;
  window.PluginName = plugInName;
  window.LinkObject = link;
  window.OnHelp = [this](QWidget*) { services_.Help->ShowHelp(); };
  // 1 is QDialog::Accepted; another result leaves the link as it was and edited false.
  if (RunModalOrHook(services_.EditImageHook, window) != 1) return link;
  // The page is looked up only now, after the dialog, so that the link joins the instance in use
  // at this point. Without one, FreshLink is destroyed with the window and the old link is
  // returned.
  if (window.FreshLink) {
    // A new link goes into the page instance it will be used in.
    auto* box = qobject_cast<TAEHbox*>(editor_.ActiveControl.data());
    TAEHtesto* instance = box ? box->PageInstance() : services_.Feedback->GetCurrentPage();
    if (!instance) return link;
    instance->AddLocalObject(std::move(window.FreshLink));
  }
  edited = true;
  markLinkChanged();
  return window.LinkObject;
}

void LinkEditing::EditFileLink(TAEHoggetto* link, TAEHbox* box) {
  if (!link) return;
  // A link to a page goes straight to choosing another target. Other kinds first ask whether the
  // change is meant for this place or for every place the link is used.
  bool chooseTarget = link->Kind() == TOggettiHel::testoHtml;
  if (!chooseTarget) {
    TFeditLink scope(services_.Window->DialogParent());
    if (RunModalOrHook(services_.EditLinkScopeHook, scope) != 1) return;
    if (scope.RGtipoM->ItemIndex() == 1) {
      // Every place the link is repeated: the album edits the document's
      // object itself, on the tab of its kind. Storing the page's edits
      // shows the page again in a new instance, and the instance's own copy
      // of an address goes with the old one: the link is known by its kind,
      // reference and name across the store.
      const TOggettiHel kind = link->Kind();
      // An unregistered copy has no reference valid in the document, so NoRef makes documentObject
      // search by kind and name.
      const ObjectRef ref = link->Registered() ? link->GetRef() : NoRef;
      const std::string name = link->GetName();
      // From here on link must not be used, since the store can destroy it; the three values
      // copied above stand in for it.
      services_.Session->RefreshPage();
      // A kind that is neither an address nor a file link gives -1, which names no tab.
      const int tab = kind == TOggettiHel::internetLink ? TFalbum::TabLinks
                      : kind == TOggettiHel::genLink    ? TFalbum::TabFiles
                                                        : -1;
      services_.Tools->ShowAlbum(tab, documentObject(document_, kind, ref, name));
      services_.Window->Refocus();
      return;
    }
    chooseTarget = true;
  }
  if (chooseTarget && box) {
    // This selects the whole link and also answers its reference. The selection is needed later,
    // because ApplyChosenLink changes text only where something is selected.
    const ObjectRef ref = box->SelectLinkAtCaret();
    TAEHtesto* page = services_.Feedback->GetCurrentPage();
    // The reference is resolved in the page and not in the document, because the page holds
    // address links of its own.
    TAEHoggetto* current = ref != NoRef && page ? page->ObjectByRef(ref) : nullptr;
    if (current) {
      LinkTargetRequest request;
      request.Mode = ChooserMode::OtherTarget;
      request.HideAnchor = true;
      request.InitialObject = current;
      chooseAndApply(std::move(request), box->PageInstance());
    }
  }
  services_.Window->Refocus();
}

void LinkEditing::LinkProperties() {
  TAEHTextAttributes* text = editor_.ActiveSelAttributes();
  TAEHoggetto* link = text ? text->GetLinkTarget() : nullptr;
  if (!link) return;
  if (link->Kind() == TOggettiHel::speclink) EditSpecialLink(link);
  else EditFileLink(link, qobject_cast<TAEHbox*>(editor_.ActiveControl.data()));
}

void LinkEditing::FileLinkProperties(QMenu* menu) {
  auto* box = qobject_cast<TAEHbox*>(menuControl(menu));
  if (!box) return;
  // The box under the menu is made active before the attributes are asked for, since
  // ActiveSelAttributes speaks for the active box and the menu may have opened on another.
  editor_.SetActiveControl(box);
  TAEHTextAttributes* text = editor_.ActiveSelAttributes();
  if (TAEHoggetto* link = text ? text->GetLinkTarget() : nullptr) EditFileLink(link, box);
}

void LinkEditing::FollowMenuLink(QMenu* menu) {
  auto* box = qobject_cast<TAEHbox*>(menuControl(menu));
  TAEHoggetto* link = editor_.CurrentLinkObject();
  TAEHtesto* instance = box ? box->PageInstance() : nullptr;
  if (box && link && instance) box->FollowLink(link->IsContainedIn(instance));
}

void LinkEditing::FollowLinkAtCaret() {
  auto* box = qobject_cast<TAEHbox*>(editor_.ActiveControl.data());
  TAEHTextAttributes* text = editor_.ActiveSelAttributes();
  TAEHoggetto* link = box && text ? text->GetLinkTarget() : nullptr;
  if (link) {
    // The exception ends here, so the focus returns to the editor whether or not the link could be
    // followed.
    try {
      services_.Following->EditorDoLink(&editor_, box, link);
    } catch (...) {
      absorbFailure("a link followed with F9 that fails is let go");
    }
  }
  services_.Window->Refocus();
}

void LinkEditing::RemoveTextLink(QMenu* menu) {
  auto* box = qobject_cast<TAEHbox*>(menuControl(menu));
  // The call both tests for a link and selects it. Without that selection DefineTextLink would
  // find a bare caret and remove nothing.
  if (!box || box->SelectLinkAtCaret() == NoRef) return;
  editor_.SetActiveControl(box);
  DefineTextLink(0);
}

// --- pictures and zones -----------------------------------------------------------------------

void LinkEditing::PictureLink() {
  TMyyImage* picture = ActivePicture(editor_);
  if (!picture) return;
  // A picture placed freely takes its link as a zone does.
  if (picture->FreePlaced) return ZoneLink();
  TAEHbox* box = picture->ParentBox();
  // Once selected in its box, the picture is treated as linked text: DefineTextLink takes off a
  // link it already has, or opens the chooser.
  if (!box || !box->SelectObjectView(picture)) return;
  const int shown = editor_.MainPageNumber();
  DefineTextLink(0);
  if (editor_.MainPageNumber() == shown && picture->isVisible()) picture->setFocus();
  services_.Window->Refocus();
}

void LinkEditing::ZoneLink() {
  QObject* active = editor_.ActiveControl.data();
  TAEHoggetto* current = nullptr;
  if (auto* zone = qobject_cast<TMyyZona*>(active)) current = zone->LinkTarget();
  else if (auto* picture = qobject_cast<TMyyImage*>(active)) current = picture->GetImageLink();
  else return;
  LinkTargetRequest request;
  request.Mode = ChooserMode::Link;
  // The chooser starts on the present target; a special link is left out, because it is edited in
  // a dialog of its own.
  if (current && current->Kind() != TOggettiHel::speclink) request.InitialObject = current;
  // A zone has no text box to ask for an instance, so the page shown is the one that will hold a
  // new address.
  chooseAndApply(std::move(request), services_.Feedback->GetCurrentPage());
  services_.Window->Refocus();
}

// A special link is edited in either mode. With propertiesOnly a plain link goes to ZoneLink and a
// missing one does nothing; without it the dialog makes a new special link, which replaces a plain
// one.
void LinkEditing::ZoneSpecialLink(bool propertiesOnly) {
  QObject* active = editor_.ActiveControl.data();
  auto* zone = qobject_cast<TMyyZona*>(active);
  auto* picture = qobject_cast<TMyyImage*>(active);
  if (!zone && !picture) {
    MsgInfo(QStringLiteral("Problem detected #2. (DefCollSpecZoneClick)"));
    return;
  }
  TAEHoggetto* current = zone ? zone->LinkTarget() : picture->GetImageLink();
  if (current && current->Kind() == TOggettiHel::speclink) {
    EditSpecialLink(current);
  } else if (propertiesOnly) {
    // The properties of a plain link are its target: the link dialog opens
    // on it, for the zone or picture.
    if (current) return ZoneLink();
  } else {
    SpecialLinkRequest request;
    request.Mode = SpecialLinkDialogMode::New;
    request.ApplyLink = [this](TAEHoggetto& link, std::unique_ptr<TAEHoggetto>& owned) {
      if (owned) {
        // The page is asked for when the dialog applies the link, not when it opens, so the link
        // joins the page shown at that moment.
        TAEHtesto* shown = services_.Feedback->GetCurrentPage();
        if (!shown) return false;
        shown->AddLocalObject(std::move(owned));
      }
      ApplyChosenLink(&link);
      return true;
    };
    services_.Following->EditSpecialLink(request);
  }
  services_.Window->Refocus();
}

void LinkEditing::PictureSpecialLink(bool propertiesOnly) {
  TMyyImage* picture = ActivePicture(editor_);
  if (!picture) return;
  if (picture->FreePlaced) {
    // The active control may be a zone of this picture. Making the picture active has
    // ZoneSpecialLink work on the picture's own link and not on the zone's.
    editor_.SetActiveControl(picture);
    return ZoneSpecialLink(propertiesOnly);
  }
  TAEHbox* box = picture->ParentBox();
  if (!box || !box->SelectObjectView(picture)) return;
  TAEHTextAttributes* text = editor_.ActiveSelAttributes();
  TAEHoggetto* current = text ? text->GetLinkTarget() : nullptr;
  // If the picture has a plain link and propertiesOnly is false, DefineSpecialLink finds a linked
  // selection and takes that link off.
  if (current && current->Kind() == TOggettiHel::speclink) EditSpecialLink(current);
  else if (!propertiesOnly) DefineSpecialLink(false);
  // A plain link's properties, as for a linked word: its target is chosen
  // again (an address or a file asked about first).
  else if (current) EditFileLink(current, box);
  try {
    picture->Refresh();
  } catch (...) {
    absorbFailure("a picture that cannot refresh after its link changed shows as it was");
  }
  services_.Window->Refocus();
}

void LinkEditing::ZoneAnchorLink() {
  auto* zone = qobject_cast<TMyyZona*>(editor_.ActiveControl.data());
  TAEHtesto* shown = services_.Feedback->GetCurrentPage();
  if (!zone || !shown) {
    MsgInfo(QStringLiteral("Problem detected #3. (Definiscicollancora1)"));
    return;
  }
  // The anchor lies in the same page, so the link carries only the number of the last anchor
  // inserted, and -1 in place of a target page.
  std::unique_ptr<TAEHoggetto> link =
      newSpecialLink(document_, *window_.LastAnchor, -1, TargetMode::AnchorOfCurrentPage);
  TAEHoggetto* placed = link.get();
  shown->AddLocalObject(std::move(link));
  changeZoneLink(*zone, placed);
  services_.Window->Refocus();
}

void LinkEditing::FollowPictureLink(QMenu* menu) {
  auto* picture = qobject_cast<TMyyImage*>(menuControl(menu));
  // A menu opened on a zone or elsewhere gives no picture here; the active picture, or that of the
  // active zone, is followed in its place.
  if (!picture) picture = ActivePicture(editor_);
  if (picture) picture->FollowImageLink();
}

void LinkEditing::FollowZoneLink(QMenu* menu) {
  if (auto* zone = qobject_cast<TMyyZona*>(menuControl(menu))) zone->FollowLink();
}

void LinkEditing::RemovePictureLink() {
  TMyyImage* picture = ActivePicture(editor_);
  // A picture without a link must stop here, because DefineTextLink on an unlinked selection would
  // open the chooser and not remove anything.
  if (!picture || !picture->GetImageLink()) return;
  if (picture->FreePlaced) {
    picture->RecordChangeStep();
    picture->SetImageLink(nullptr);
    services_.Feedback->RefreshImageControls();
  } else if (TAEHbox* box = picture->ParentBox(); box && box->SelectObjectView(picture)) {
    // The linked picture is selected: the link command takes the link off.
    DefineTextLink(0);
  }
  services_.Window->Refocus();
}

void LinkEditing::RemoveZoneLink() {
  auto* zone = qobject_cast<TMyyZona*>(editor_.ActiveControl.data());
  // A zone whose link reference is zero has nothing to remove, and no empty undo step is recorded
  // for its picture.
  if (zone && zone->LinkRef()) changeZoneLink(*zone, nullptr);
  services_.Window->Refocus();
}
