// The main window's link editing: selected text, a picture or a clickable
// zone given a link through the link-target chooser or the special-links
// dialog, links edited, removed and followed from the editor, the quick
// special links and the link to the following page.
//
// The dialogs never place a link themselves: what the author chose comes back
// here (ApplyChosenLink), and the text attributes record it as one undo step.

#include "converters/html_export.h"
#include "dialogs/links/widgets/action_links_dialog.h"
#include "dialogs/links/widgets/album_dialog.h"
#include "dialogs/links/widgets/file_links.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/widgets/text_box/popup_component.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "mainwindow/widgets/main_form.h"

#include "dialogs/links/widgets/external_editor.h"
#include "platform/code_page.h"

#include <QApplication>
#include <QMenu>
#include <stdexcept>

namespace {

const QString SelectFirst = QStringLiteral("Seleziona prima un'immagine o un blocco di testo!");

// A new special link of the document with the values of a quick link.
std::unique_ptr<TAEHoggetto> newSpecialLink(TAEHset& document, int anchor, ObjectRef target, int mode) {
  auto link = std::make_unique<TAEHoggetto>();
  link->SetKind(TOggettiHel::speclink);
  link->SetDocument(&document);
  link->Clear();
  link->InitDefaults();
  link->SetSubtype(1);
  ObjectRecord& r = link->Record();
  r.setI32(rec::speclink::Anchor, anchor);
  r.setI32(rec::speclink::Target, target);
  r.setU8(rec::speclink::WindowTarget, 0);
  r.setU8(rec::speclink::Mode, static_cast<std::uint8_t>(mode));
  return link;
}

// The chooser hands over a new address link that no page holds yet; it is
// placed once the chooser has given it up.
bool awaitsPlacing(const TAEHoggetto* object) {
  return object && !object->Registered() && KindHas(object->KindByte(), KindFlag::PageLocal) &&
         object->Kind() != TOggettiHel::speclink;
}

bool isPlugInLink(const TAEHoggetto* link) {
  return link && link->Kind() == TOggettiHel::speclink && link->Subtype() == rec::speclink::Plugin;
}

} // namespace

// --- building ---------------------------------------------------------------------------------

void TMainForm::buildLinkMenus() {
  // The quick special links: the cover first, the recent pages after the
  // separator.
  Collegamentospecialevelocea1->insertAction(N38, Copertina2);
  Copertina6 = makeCommandItem(commandEntry(MainCommand::QuickLinkCover), Collegamentospecialevelocea5, "Copertina6");
  commands_.at(static_cast<std::size_t>(MainCommand::QuickLinkCover)).Items << Copertina6;
  Collegamentospecialevelocea5->insertAction(N50, Copertina6);
  Inserisci1->insertMenu(Inserisci1->findChild<QAction*>(QStringLiteral("N21"), Qt::FindDirectChildrenOnly),
                         Collegamentospecialevelocea1);
  for (QMenu* menu : {PopupMenuCorniceUnica, PopupMenuCorniceFiglia, PopupMenuTabella}) {
    menu->addSeparator();
    menu->addMenu(Collegamentospecialevelocea5);
  }
  // The picture menus offer it among the picture's link items.
  for (auto [menu, before] :
       {std::pair{Immagine2, "Linkproperties3"}, std::pair{PopupMenuImmagine, "Linkproperties1"}})
    menu->insertMenu(menu->findChild<QAction*>(QString::fromLatin1(before)), Collegamentospecialevelocea5);
  OnQuickSpecialLink = [this](int page) {
    command(commandEntry(MainCommand::QuickLinkCover).Rules, [this, page] { LinkToSpecialPage(page); });
  };
  Editor->PopupImage = PopupMenuImmagine;
  Editor->PopupMapZone = PopupMenuZona;
}

LinkDialogHost TMainForm::linkDialogHost() {
  LinkDialogHost host;
  host.Document = mainAEHset;
  host.MainEditor = Editor;
  host.CurrentPageInstance = [this] { return GetCurrentPage(); };
  host.TemplateFolder = PageTemplatesFolder();
  host.ChooseRif = [this](QObject* sender, int tipo, std::int32_t& tagg) { ChooseRifObject(sender, tipo, tagg); };
  host.DeleteAlbumObjects = [this](std::vector<TAEHoggetto*>& objects) { DeleteAlbumObjects(objects, false); };
  host.SaveAs = [this] {
    try {
      SaveDocumentAs();
    } catch (const CommandAborted&) {
      return false;
    }
    return !IsModified();
  };
  host.ShowPage = [this](int page) { Editor->SetMainPageNumber(page); };
  host.ShowHelp = [this](QWidget*) { Help->ShowHelp(); };
  host.AddRecentPage = [this](ObjectRef ref) {
    if (const TAEHoggetto* page = aeh::ObjectByRef(*mainAEHset, ref)) AddRecentPage(page->Index());
  };
  return host;
}

LinkTargetChoice TMainForm::runLinkTargetChooser(const LinkTargetRequest& request) {
  if (LinkTargetHook) return LinkTargetHook(request);
  return ChooseLinkTarget(linkDialogHost(), request, this);
}

SpecialLinkResult TMainForm::runSpecialLinkDialog(SpecialLinkRequest& request) {
  if (SpecialLinkHook) return SpecialLinkHook(request);
  return ::EditSpecialLink(linkDialogHost(), std::move(request), this);
}

LinkTargetChoice TMainForm::chooseAndApply(LinkTargetRequest request, TAEHtesto* page) {
  request.OnLink = [this](TAEHoggetto* object) {
    if (!awaitsPlacing(object)) ApplyChosenLink(object);
  };
  LinkTargetChoice choice = runLinkTargetChooser(request);
  if (choice.Ok && choice.NewLink) {
    if (!page) throw std::runtime_error("nessuna pagina in cui porre il collegamento");
    TAEHoggetto* placed = choice.NewLink.get();
    page->AddLocalObject(std::move(choice.NewLink));
    ApplyChosenLink(placed);
  }
  return choice;
}

QObject* TMainForm::menuControl(QMenu* menu) const {
  if (QObject* control = menu ? PopupComponent(menu) : nullptr) return control;
  return Editor->ActiveControl.data();
}

TMyyImage* TMainForm::activePicture() const {
  QObject* active = Editor->ActiveControl.data();
  if (auto* zone = qobject_cast<TMyyZona*>(active)) return zone->Picture();
  return qobject_cast<TMyyImage*>(active);
}

// --- placing a link ---------------------------------------------------------------------------

void TMainForm::ApplyChosenLink(TAEHoggetto* Object) {
  QObject* active = Editor->ActiveControl.data();
  if (auto* box = qobject_cast<TAEHbox*>(active)) {
    TAEHTextAttributes* text = Editor->ActiveSelAttributes();
    if (text && box->HasSelection) text->SetLink(Object);
  } else if (auto* zone = qobject_cast<TMyyZona*>(active)) {
    if (Object) zone->SetLink(Object);
    else zone->ClearLink();
  } else if (auto* picture = qobject_cast<TMyyImage*>(active)) {
    picture->SetImageLink(Object);
    RefreshImageControls();
  }
  if (Object && Object->Kind() == TOggettiHel::testoHtml && Object->Registered()) AddRecentPage(Object->Index());
  refocus();
}

bool TMainForm::DefineTextLink(int Kind) {
  auto* box = qobject_cast<TAEHbox*>(Editor->ActiveControl.data());
  TAEHTextAttributes* text = Editor->ActiveSelAttributes();
  if (!box || !text) return false;
  bool result = false;
  if (box->HasSelection) {
    if (text->GetLinkTarget()) {
      // A linked selection loses its link without a question.
      ApplyChosenLink(nullptr);
      result = true;
    } else {
      LinkTargetRequest request;
      request.Mode = 0;
      request.InitialTab = Kind;
      result = chooseAndApply(std::move(request), box->PageInstance()).Ok;
    }
  } else {
    TAEHoggetto* link = text->GetLinkTarget();
    if (link && link->Kind() == TOggettiHel::speclink) EditSpecialLink(link);
    else MsgInfo(SelectFirst);
  }
  refocus();
  RefreshTextControls();
  return result;
}

bool TMainForm::DefineSpecialLink(bool cart) {
  auto* box = qobject_cast<TAEHbox*>(Editor->ActiveControl.data());
  TAEHTextAttributes* text = Editor->ActiveSelAttributes();
  if (!box || !text) return false;
  bool result = false;
  if (box->HasSelection) {
    box->setToolTip(QString());
    if (text->GetLinkTarget()) {
      ApplyChosenLink(nullptr);
      result = true;
    } else {
      SpecialLinkRequest request;
      request.Mode = cart ? 5 : 0;
      request.ApplyLink = [this, box](TAEHoggetto& link, std::unique_ptr<TAEHoggetto>& owned) {
        if (owned) {
          TAEHtesto* instance = box->PageInstance();
          if (!instance) return false;
          instance->AddLocalObject(std::move(owned));
        }
        ApplyChosenLink(&link);
        return true;
      };
      result = runSpecialLinkDialog(request).Ok;
    }
  } else {
    TAEHoggetto* link = text->GetLinkTarget();
    if (!link) MsgInfo(SelectFirst);
    else if (link->Kind() == TOggettiHel::speclink) EditSpecialLink(link);
    else EditFileLink(link, box);
  }
  refocus();
  RefreshTextControls();
  return result;
}

// --- editing a link ---------------------------------------------------------------------------

void TMainForm::EditSpecialLink(TAEHoggetto* Link) {
  if (!Link || Link->Kind() != TOggettiHel::speclink) return;
  bool edited = false;
  if (isPlugInLink(Link)) EditPluginLink(Link, QString(), edited);
  if (!edited) {
    SpecialLinkRequest request;
    request.Mode = 2;
    request.Link = Link;
    runSpecialLinkDialog(request);
  }
  refocus();
}

TAEHoggetto* TMainForm::EditPluginLink(TAEHoggetto* Link, const QString& Name, bool& Edited) {
  Edited = false;
  QString name = Name;
  if (Link && Link->HasContent()) name = QString::fromUtf8(Link->ContentBytes()).section(QStringLiteral("\r\n"), 0, 0);
  // A document names the plug-in: a name that would reach below another
  // key names none.
  if (name.isEmpty() || name.contains(QLatin1Char('\\'))) return Link;
  const QString plugin = QStringLiteral("PluginLink\\") + name;
  auto readValue = [this, &plugin](const QString& value) { return ReadPluginValue(plugin, value); };
  const QString program = readValue(QStringLiteral("effectPath"));
  if (program.isEmpty()) return Link;
  // The exported file of the page shown, as the plug-in reads paths.
  const TAEHoggetto* shown = aeh::ObjectAt(*mainAEHset, PageKind, Editor->MainPageNumber());
  const QString page = mainAEHtoHtml && shown ? platform::toUnicode(mainAEHtoHtml->GetObjectFileName(shown, HtmlNameMode::Site),
                                                                    aeh::TextCodePage(*mainAEHset))
                                                    .replace(QLatin1Char('/'), QLatin1Char('\\'))
                                              : QString();
  const QString parameters = QStringLiteral("/html=") + page + QLatin1Char(' ') + readValue(QStringLiteral("effectPars"));
  if (program.compare(QLatin1String("debug"), Qt::CaseInsensitive) == 0) {
    MsgInfo(program + QStringLiteral(" | ") + parameters);
    return Link;
  }
  TFeditImg window(mainAEHset, this);
  window.Mode = 6;
  window.Program = program;
  window.Parameters = parameters;
  window.PluginName = name;
  window.LinkObject = Link;
  if ((EditImageHook ? EditImageHook(window) : window.exec()) != 1) return Link;
  if (window.FreshLink) {
    // A new link goes into the page instance it will be used in.
    auto* box = qobject_cast<TAEHbox*>(Editor->ActiveControl.data());
    TAEHtesto* instance = box ? box->PageInstance() : GetCurrentPage();
    if (!instance) return Link;
    instance->AddLocalObject(std::move(window.FreshLink));
  }
  Edited = true;
  aeh::SetModified(*mainAEHset, true);
  SetModified(true);
  return window.LinkObject;
}

void TMainForm::EditFileLink(TAEHoggetto* Link, TAEHbox* Box) {
  if (!Link) return;
  bool chooseTarget = Link->Kind() == TOggettiHel::testoHtml;
  if (!chooseTarget) {
    TFeditLink scope(this);
    const int answer = EditLinkScopeHook ? EditLinkScopeHook(scope) : scope.exec();
    if (answer != 1) return;
    if (scope.RGtipoM->ItemIndex() == 1) {
      // Every place the link is repeated: the album edits the document's
      // object itself, on the tab of its kind.
      RefreshPage();
      const int tab = Link->Kind() == TOggettiHel::internetLink ? TFalbum::TabLinks
                      : Link->Kind() == TOggettiHel::genLink    ? TFalbum::TabFiles
                                                                : -1;
      ShowAlbum(tab, Link);
      refocus();
      return;
    }
    chooseTarget = true;
  }
  if (chooseTarget && Box) {
    const ObjectRef ref = Box->SelectLinkAtCaret();
    TAEHtesto* page = GetCurrentPage();
    TAEHoggetto* current = ref != NoRef && page ? page->ObjectByRef(ref) : nullptr;
    if (current) {
      LinkTargetRequest request;
      request.Mode = 2;
      request.HideAnchor = true;
      request.InitialObject = current;
      chooseAndApply(std::move(request), Box->PageInstance());
    }
  }
  refocus();
}

void TMainForm::RemoveTextLink(QObject* Box) {
  if (FUpdatingControls) return;
  auto* box = qobject_cast<TAEHbox*>(Box);
  if (!box || box->SelectLinkAtCaret() == NoRef) return;
  Editor->SetActiveControl(box);
  DefineTextLink(0);
}

void TMainForm::LinkToSpecialPage(int page) {
  if (Editor->InPageChanged) return;
  QObject* active = Editor->ActiveControl.data();
  if (!active) {
    MsgInfo(QStringLiteral("? ") + SelectFirst);
    return;
  }
  if (auto* box = qobject_cast<TAEHbox*>(active); box && !box->HasSelection) {
    MsgInfo(SelectFirst);
    return;
  }
  if (auto* view = dynamic_cast<TMyyVisual*>(active); view && !view->FreePlaced) {
    TAEHbox* box = view->ParentBox();
    if (!box || !box->SelectObjectView(view)) return;
  }
  TAEHoggetto* target = aeh::ObjectAt(*mainAEHset, PageKind, page);
  TAEHtesto* shown = GetCurrentPage();
  if (!target || target->IsDeleted() || !shown) return;
  std::unique_ptr<TAEHoggetto> link = newSpecialLink(*mainAEHset, -1, target->IsContainedIn(shown), 0);
  TAEHoggetto* placed = link.get();
  shown->AddLocalObject(std::move(link));
  ApplyChosenLink(placed);
}

// --- the commands -----------------------------------------------------------------------------

void TMainForm::LinkButtonClick() {
  command(MainCommand::LinkButton, [this] {
    if (!FUpdatingControls) DefineTextLink(0);
  });
}

void TMainForm::Emaillink1Click() {
  command(MainCommand::EmailLink, [this] {
    if (!FUpdatingControls) DefineTextLink(3);
  });
}

void TMainForm::Linktoexternalfile1Click() {
  command(MainCommand::LinkExternalFile, [this] {
    if (!FUpdatingControls) DefineTextLink(1);
  });
}

void TMainForm::Linktoembeddedfile1Click() {
  command(MainCommand::LinkEmbeddedFile, [this] {
    if (!FUpdatingControls) DefineTextLink(2);
  });
}

void TMainForm::Collegamentospeciale1Click(bool cart) {
  command(cart ? MainCommand::CartLink : MainCommand::SpecialLink, [this, cart] {
    if (!FUpdatingControls) DefineSpecialLink(cart);
  });
}

void TMainForm::Collegamentoautoreferente1Click() {
  command(MainCommand::SelfLink, [this] {
    auto* box = qobject_cast<TAEHbox*>(Editor->ActiveControl.data());
    TAEHTextAttributes* text = Editor->ActiveSelAttributes();
    TAEHtesto* instance = box ? box->PageInstance() : nullptr;
    if (text && instance && box->HasSelection) {
      const std::string address = text->GetSelText();
      if (!address.empty()) {
        std::unique_ptr<TAEHoggetto> link = aeh::NewLinkObject(*mainAEHset, address);
        TAEHoggetto* placed = link.get();
        instance->AddLocalObject(std::move(link));
        text->SetLink(placed);
      }
    }
    refocus();
    RefreshTextControls();
  });
}

void TMainForm::Linktofollowingpage1Click() {
  command(MainCommand::LinkFollowingPage, [this] {
    TAEHTextAttributes* text = Editor->ActiveSelAttributes();
    auto* box = qobject_cast<TAEHbox*>(Editor->ActiveControl.data());
    TAEHtesto* instance = box ? box->PageInstance() : nullptr;
    if (!text || !instance) return;
    int shown = Editor->MainPageNumber();
    if (shown < 0) shown = aeh::StartPageIndex(*mainAEHset);
    int next = -1;
    const int count = aeh::KindCount(*mainAEHset, PageKind);
    for (int page = shown + 1; page < count && next < 0; ++page) {
      const TAEHoggetto* candidate = aeh::ObjectAt(*mainAEHset, PageKind, page);
      if (candidate && !candidate->IsDeleted()) next = page;
    }
    if (next < 0) {
      MsgInfo(QStringLiteral("Il programma non riesce a trovare una pagina \"seguente\". Puoi usare CTRL + per "
                             "aggiungere una pagina."));
      next = 0;
    }
    TAEHoggetto* target = aeh::ObjectAt(*mainAEHset, PageKind, next);
    if (!target) return;
    text->InsertTextParagraph("continua...", target->IsContainedIn(instance));
    RefreshTextControls();
    refocus();
  });
}

void TMainForm::Copertina2Click() {
  command(MainCommand::QuickLinkCover, [this] { LinkToSpecialPage(aeh::StartPageIndex(*mainAEHset)); });
}

void TMainForm::Proprietcollegamento1Click() {
  command(MainCommand::SpecialLinkProperties, [this] { EditSpecialLink(Editor->CurrentLinkObject()); });
}

void TMainForm::Proprietcollegamento2Click() {
  command(MainCommand::LinkProperties, [this] {
    TAEHTextAttributes* text = Editor->ActiveSelAttributes();
    TAEHoggetto* link = text ? text->GetLinkTarget() : nullptr;
    if (!link) return;
    if (link->Kind() == TOggettiHel::speclink) EditSpecialLink(link);
    else EditFileLink(link, qobject_cast<TAEHbox*>(Editor->ActiveControl.data()));
  });
}

void TMainForm::Editafile1Click() {
  command(MainCommand::FileLinkProperties, [this] {
    auto* box = qobject_cast<TAEHbox*>(menuControl(PopupGenLink));
    if (!box) return;
    Editor->SetActiveControl(box);
    TAEHTextAttributes* text = Editor->ActiveSelAttributes();
    if (TAEHoggetto* link = text ? text->GetLinkTarget() : nullptr) EditFileLink(link, box);
  });
}

void TMainForm::Seguicollegamento1Click() {
  command(MainCommand::FollowSpecialLink, [this] {
    auto* box = qobject_cast<TAEHbox*>(menuControl(PopupSpecLink));
    TAEHoggetto* link = Editor->CurrentLinkObject();
    TAEHtesto* instance = box ? box->PageInstance() : nullptr;
    if (box && link && instance) box->FollowLink(link->IsContainedIn(instance));
  });
}

void TMainForm::SeguiGenLinkClick() {
  command(MainCommand::FollowFileLink, [this] {
    auto* box = qobject_cast<TAEHbox*>(menuControl(PopupGenLink));
    TAEHoggetto* link = Editor->CurrentLinkObject();
    TAEHtesto* instance = box ? box->PageInstance() : nullptr;
    if (box && link && instance) box->FollowLink(link->IsContainedIn(instance));
  });
}

void TMainForm::Seguicollegamentodoppioclic1Click() {
  command(MainCommand::FollowLinkAtCaret, [this] {
    auto* box = qobject_cast<TAEHbox*>(Editor->ActiveControl.data());
    TAEHTextAttributes* text = Editor->ActiveSelAttributes();
    TAEHoggetto* link = box && text ? text->GetLinkTarget() : nullptr;
    if (link) {
      try {
        EditorDoLink(Editor, box, link);
      } catch (...) {
        absorbFailure("a link followed with F9 that fails is let go");
      }
    }
    refocus();
  });
}

void TMainForm::Removelink4Click() {
  command(MainCommand::RemoveLink, [this] { RemoveTextLink(Editor->ActiveControl.data()); });
}

void TMainForm::Removelink3Click() {
  command(MainCommand::RemoveFileLink, [this] { RemoveTextLink(menuControl(PopupGenLink)); });
}

void TMainForm::removespeclink4Click() {
  command(MainCommand::RemoveSpecialLink, [this] { RemoveTextLink(menuControl(PopupSpecLink)); });
}

// --- pictures and zones -----------------------------------------------------------------------

void TMainForm::LinkImmagineClick() {
  command(MainCommand::PictureLink, [this] {
    if (FUpdatingControls) return;
    TMyyImage* picture = activePicture();
    if (!picture) return;
    if (picture->FreePlaced) {
      // The zone command runs under the guard this command holds.
      FReady = 1;
      LinkZoneClick();
      return;
    }
    TAEHbox* box = picture->ParentBox();
    if (!box || !box->SelectObjectView(picture)) return;
    const int shown = Editor->MainPageNumber();
    DefineTextLink(0);
    if (Editor->MainPageNumber() == shown && picture->isVisible()) picture->setFocus();
    refocus();
  });
}

void TMainForm::LinkZoneClick() {
  command(MainCommand::ZoneLink, [this] {
    QObject* active = Editor->ActiveControl.data();
    TAEHoggetto* current = nullptr;
    if (auto* zone = qobject_cast<TMyyZona*>(active)) current = zone->LinkTarget();
    else if (auto* picture = qobject_cast<TMyyImage*>(active)) current = picture->GetImageLink();
    else return;
    LinkTargetRequest request;
    request.Mode = 0;
    if (current && current->Kind() != TOggettiHel::speclink) request.InitialObject = current;
    chooseAndApply(std::move(request), GetCurrentPage());
    refocus();
  });
}

void TMainForm::DefCollSpecZoneClick(bool propertiesOnly) {
  command(propertiesOnly ? MainCommand::ZoneLinkProperties : MainCommand::ZoneSpecialLink, [this, propertiesOnly] {
    QObject* active = Editor->ActiveControl.data();
    auto* zone = qobject_cast<TMyyZona*>(active);
    auto* picture = qobject_cast<TMyyImage*>(active);
    if (!zone && !picture) {
      MsgInfo(QStringLiteral("Problem detected #2. (DefCollSpecZoneClick)"));
      return;
    }
    TAEHoggetto* current = zone ? zone->LinkTarget() : picture->GetImageLink();
    if (current && current->Kind() == TOggettiHel::speclink) {
      EditSpecialLink(current);
    } else if (!propertiesOnly) {
      SpecialLinkRequest request;
      request.Mode = 0;
      request.ApplyLink = [this](TAEHoggetto& link, std::unique_ptr<TAEHoggetto>& owned) {
        if (owned) {
          TAEHtesto* shown = GetCurrentPage();
          if (!shown) return false;
          shown->AddLocalObject(std::move(owned));
        }
        ApplyChosenLink(&link);
        return true;
      };
      runSpecialLinkDialog(request);
    }
    refocus();
  });
}

void TMainForm::DefCollSpecImageClick(bool propertiesOnly) {
  command(propertiesOnly ? MainCommand::PictureLinkProperties : MainCommand::PictureSpecialLink,
          [this, propertiesOnly] {
            TMyyImage* picture = activePicture();
            if (!picture) return;
            if (picture->FreePlaced) {
              Editor->SetActiveControl(picture);
              FReady = 1;
              DefCollSpecZoneClick(propertiesOnly);
              return;
            }
            TAEHbox* box = picture->ParentBox();
            if (!box || !box->SelectObjectView(picture)) return;
            TAEHTextAttributes* text = Editor->ActiveSelAttributes();
            TAEHoggetto* current = text ? text->GetLinkTarget() : nullptr;
            if (current && current->Kind() == TOggettiHel::speclink) EditSpecialLink(current);
            else if (!propertiesOnly) DefineSpecialLink(false);
            try {
              picture->Refresh();
            } catch (...) {
              absorbFailure("a picture that cannot refresh after its link changed shows as it was");
            }
            refocus();
          });
}

void TMainForm::Definiscicollancora1Click() {
  command(MainCommand::ZoneAnchorLink, [this] {
    auto* zone = qobject_cast<TMyyZona*>(Editor->ActiveControl.data());
    TAEHtesto* shown = GetCurrentPage();
    if (!zone || !shown) {
      MsgInfo(QStringLiteral("Problem detected #3. (Definiscicollancora1)"));
      return;
    }
    std::unique_ptr<TAEHoggetto> link = newSpecialLink(*mainAEHset, FLastAnchor, -1, 6);
    TAEHoggetto* placed = link.get();
    shown->AddLocalObject(std::move(link));
    zone->SetLink(placed);
    refocus();
  });
}

void TMainForm::Segui1Click() {
  command(MainCommand::FollowPictureLink, [this] {
    auto* picture = qobject_cast<TMyyImage*>(menuControl(PopupMenuImmagine));
    if (!picture) picture = activePicture();
    if (picture) picture->FollowImageLink();
  });
}

void TMainForm::SeguiCollZoneClick() {
  command(MainCommand::FollowZoneLink, [this] {
    if (auto* zone = qobject_cast<TMyyZona*>(menuControl(PopupMenuZona))) zone->FollowLink();
  });
}

void TMainForm::Removelink1Click() {
  command(MainCommand::RemovePictureLink, [this] {
    TMyyImage* picture = activePicture();
    if (!picture || !picture->GetImageLink()) return;
    if (picture->FreePlaced) {
      picture->SetImageLink(nullptr);
      RefreshImageControls();
    } else if (TAEHbox* box = picture->ParentBox(); box && box->SelectObjectView(picture)) {
      // The linked picture is selected: the link command takes the link off.
      DefineTextLink(0);
    }
    refocus();
  });
}

void TMainForm::RemovelinkZoneClick() {
  command(MainCommand::RemoveZoneLink, [this] {
    if (auto* zone = qobject_cast<TMyyZona*>(Editor->ActiveControl.data())) zone->ClearLink();
    refocus();
  });
}
