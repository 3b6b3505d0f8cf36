// The main window's share of link editing: the quick special-link menus and
// the editor's link menus, and the link dialogs run for the commands (or
// the tests' hooks in their place). What the link commands do lives in
// LinkEditing (link_editing.h).

#include "dialogs/links/widgets/action_links_dialog.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/widgets/frames/frame_set.h"
#include "mainwindow/widgets/main_form.h"

#include <QMenu>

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
    command(commandEntry(MainCommand::QuickLinkCover).Rules, [this, page] { Links->LinkToSpecialPage(page); });
  };
  Editor->PopupImage = PopupMenuImmagine;
  Editor->PopupMapZone = PopupMenuZona;
}

LinkDialogHost TMainForm::linkDialogHost() {
  LinkDialogHost host;
  host.Document = mainAEHset;
  host.MainEditor = Editor;
  host.CurrentPageInstance = [this] { return GetCurrentPage(); };
  host.TemplateFolder = PageCommands::TemplatesFolder();
  host.ChooseRif = [this](QObject* sender, int tipo, std::int32_t& tagg) { ChooseRifObject(sender, tipo, tagg); };
  host.DeleteAlbumObjects = [this](std::vector<TAEHoggetto*>& objects) { Tools->DeleteAlbumObjects(objects, false); };
  host.SaveAs = [this] {
    try {
      Session->SaveAs();
    } catch (const CommandAborted&) {
      return false;
    }
    return !IsModified();
  };
  host.ShowPage = [this](int page) { Editor->SetMainPageNumber(page); };
  host.ShowHelp = [this](QWidget*) { Help->ShowHelp(); };
  host.AddRecentPage = [this](ObjectRef ref) {
    if (const TAEHoggetto* page = aeh::ObjectByRef(*mainAEHset, ref)) History->AddRecentPage(page->Index());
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
