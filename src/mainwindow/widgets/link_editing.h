#pragma once
// The link editing of the authoring program: selected text, a picture or a
// clickable zone given a link through the link-target chooser or the
// special-links dialog, links edited, removed and followed from the editor,
// the quick special links and the link to the following page. The main
// window's command table calls it. The targets are chosen through the link
// dialogs that Following runs; the toolbars show the text or picture
// afterwards (Feedback); a page linked to joins the recent pages (History).
//
// The dialogs never place a link themselves: what the author chose comes back
// here (ApplyChosenLink), and the text attributes record it as one undo step.

#include "dialogs/links/widgets/link_dialogs.h"

#include <QString>

class QMenu;
class QObject;
class QWidget;
class TAEHbox;
class TAEHoggetto;
class TAEHset;
class TAEHtesto;
class TAEHtoHtml;
class TInsiemeCornici;
class TMyyImage;
struct MainServices;

// What the link commands read of the window.
struct LinkEditingWindow {
  // The document's HTML converter: the file a page is exported to, as the
  // plug-ins read paths (none: no file).
  TAEHtoHtml* Html = nullptr;
  // The number of the last anchor inserted; -1 none yet.
  const int* LastAnchor = nullptr;
};

// The picture a picture command acts on: the active picture, or the picture
// of the active zone.
TMyyImage* ActivePicture(const TInsiemeCornici& editor);

class LinkEditing {
 public:
  LinkEditing(MainServices& services, TInsiemeCornici& editor, TAEHset& document, LinkEditingWindow window);
  // What other services ask of the link editing is virtual: their tests
  // record it.
  virtual ~LinkEditing() = default;
  LinkEditing(const LinkEditing&) = delete;
  LinkEditing& operator=(const LinkEditing&) = delete;

  // --- links of the text ---
  // The chooser on the selection, its tab that of Kind (0 pages, 1 external
  // files, 2 embedded files, 3 e-mail); a linked selection loses its link
  // without a question; without a selection, the special link at the caret
  // is edited. True when the dialog was confirmed (or the link taken off).
  bool DefineTextLink(int kind);
  // The special-links dialog (cart: on the shopping-cart tab) in the same
  // way; without a selection, the link at the caret is edited.
  bool DefineSpecialLink(bool cart);
  // The selected text as an address linked to itself.
  void SelfLink();
  // "continua..." linked to the next live page (the start page when none).
  void LinkFollowingPage();
  // A quick special link on the selection to the page of that index.
  virtual void LinkToSpecialPage(int page);
  // The chooser's choice goes on the active control: the selection of a
  // text box, a picture or a zone; nullptr removes the link.
  void ApplyChosenLink(TAEHoggetto* object);
  void EditSpecialLink(TAEHoggetto* link);
  // A plug-in link is edited by its plug-in program when one is set; the
  // link to keep (edited: the program edited it).
  TAEHoggetto* EditPluginLink(TAEHoggetto* link, const QString& name, bool& edited);
  // A link to a file or address: here through the chooser, or everywhere it
  // is repeated through the album.
  void EditFileLink(TAEHoggetto* link, TAEHbox* box);
  // The link at the caret edited by its kind; the link of the box a menu was
  // opened on (the active control without a menu).
  void LinkProperties();
  void FileLinkProperties(QMenu* menu);
  // The link at the caret followed: by the menu's box, or as a double click.
  void FollowMenuLink(QMenu* menu);
  void FollowLinkAtCaret();
  // The link at the caret of the menu's box (the active control without a
  // menu) taken off.
  void RemoveTextLink(QMenu* menu = nullptr);

  // --- links of pictures and zones ---
  void PictureLink();
  void PictureSpecialLink(bool propertiesOnly);
  void ZoneLink();
  void ZoneSpecialLink(bool propertiesOnly);
  // The zone linked to the last anchor inserted.
  void ZoneAnchorLink();
  void FollowPictureLink(QMenu* menu);
  void FollowZoneLink(QMenu* menu);
  void RemovePictureLink();
  void RemoveZoneLink();

 private:
  // A link of the page shown changed in place: the page is stored again on
  // save only when it counts as changed.
  void markLinkChanged();
  // The chooser for the active control: each target chosen goes on it, a
  // new address once the chooser has given it up (into page).
  LinkTargetChoice chooseAndApply(LinkTargetRequest request, TAEHtesto* page);
  // The active control, or the control the context menu was opened on.
  QObject* menuControl(QMenu* menu) const;

  // The file the page is exported to, as the plug-ins read paths.
  QString exportedFile(const TAEHoggetto& page) const;

  MainServices& services_;
  TInsiemeCornici& editor_;
  TAEHset& document_;
  LinkEditingWindow window_;
};
