// The main window's share of links: the service that follows them
// (LinkFollowing), lent what it needs of the window, the quick special-link
// menus and the editor's link menus. What the link commands do lives in
// LinkEditing (link_editing.h).

#include "dialogs/links/widgets/image_chooser.h"
#include "document/document_object.h"
#include "editor/widgets/frames/frame_set.h"
#include "mainwindow/widgets/main_form.h"

#include <QMenu>

void TMainForm::buildLinks() {
  LinkFollowingWindow window;
  window.Window = this;
  window.Idle = &FIdle;
  window.HelpMode = [this] { return FHelpMode != 0; };
  window.UpdateStatus = [this] { updateCommandStatus(); };
  window.SetFollowingLink = [this](bool following) { FFollowingLink = following; };
  window.SetPageChanging = [this](bool changing) { FPageChanging = changing; };
  window.Modified = [this] { return Session->IsModified(); };
  window.Save = [this] { Session->Save(); };
  window.QuerySaveChanges = [this] { Session->QuerySaveChanges(); };
  window.SaveAs = [this] { Session->SaveAs(); };
  window.LoadDocument = [this](const QString& file) { Session->LoadDocument(file, false); };
  window.Print = [this] { Printing->Print(); };
  window.RefreshPage = [this] { Session->RefreshPage(); };
  window.OpenCart = [this](TAEHoggetto* article) { Tools->OpenCart(article); };
  window.ImportFile = [this](const QString& file) { Importing->ImportFile(file); };
  window.KeywordSearch = [this] { command(MainCommand::KeywordSearchButton, [this] { Search->KeywordSearch(false); }); };
  window.ProgramOptions = [this](int tab) { Options->OpenProgramOptions(tab); };
  window.OpenDialogHook = [this] { return OpenDialogHook; };
  window.SaveDialogHook = [this] { return SaveDialogHook; };
  window.Presentation = &Fdemo;
  window.CurrentPage = [this] { return Feedback->GetCurrentPage(); };
  window.PageTemplatesFolder = [] { return PageCommands::TemplatesFolder(); };
  window.DeleteAlbumObjects = [this](std::vector<TAEHoggetto*>& objects) { Tools->DeleteAlbumObjects(objects, false); };
  window.ShowHelp = [this] { Help->ShowHelp(); };
  window.AddRecentPage = [this](int page) { History->AddRecentPage(page); };
  window.ChoosePicture = [this](std::int32_t& ref) {
    TFimmagini chooser(mainAEHset, this);
    Plugins->LendImagePlugins(chooser);
    chooser.Mode = 1;
    chooser.OnHelp = [this] { Help->ShowHelp(); };
    chooser.PresetRef = ref;
    const int result = ImageChooserHook ? ImageChooserHook(chooser) : chooser.exec();
    if (result == 1 && chooser.ChosenImage)
      if (TAEHoggetto* image = chooser.TakeChosen(chooser.ChosenImage)) ref = image->GetRef();
  };
  window.ChooserRun = [this] { return LinkChooserHook; };
  Following = std::make_unique<LinkFollowing>(*Editor, *mainAEHset, std::move(window));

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
    command(rulesOf(MainCommand::QuickLinkCover), [this, page] { Links->LinkToSpecialPage(page); });
  };
  Editor->PopupImage = PopupMenuImmagine;
  Editor->PopupMapZone = PopupMenuZona;
}
