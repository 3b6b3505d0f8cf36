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
  Following =
      std::make_unique<LinkFollowing>(*this, *Editor, *mainAEHset, LinkFollowingWindow{&FFollowingLink, &FPageChanging, &Fdemo});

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
  // The picture and zone menus offer it among their link items.
  for (auto [menu, before] : {std::pair{Immagine2, "Linkproperties3"}, std::pair{PopupMenuImmagine, "Linkproperties1"},
                              std::pair{PopupMenuZona, "Linkproperties2"}})
    menu->insertMenu(menu->findChild<QAction*>(QString::fromLatin1(before)), Collegamentospecialevelocea5);
  Editor->PopupImage = PopupMenuImmagine;
  Editor->PopupMapZone = PopupMenuZona;
}
