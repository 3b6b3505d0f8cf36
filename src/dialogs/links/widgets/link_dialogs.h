#pragma once
// How the main window's commands open the link dialogs: the link-target
// chooser (TFCollega) and the special-links dialog (TFLinkSpec). The caller
// says what it has (LinkDialogHost) and what it asks (a request); each
// function runs its dialog modally, frees it, and hands back what the author
// chose. The dialogs never place a link in a page themselves: a new link comes
// back owned by the caller (or goes to the caller's ApplyLink), so that a
// cancelled command leaves the page as it was.

#include "document/object_kinds.h"

#include <QPointer>
#include <cstdint>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TFCollega;
class TAEHoggetto;
class TAEHset;
class TAEHtesto;
class TAEHCustomFrameSet;

// What the link dialogs work on, given by the main window.
struct LinkDialogHost {
  // The open document (mainAEHset) and the main editor (Editor).
  TAEHset* Document = nullptr;
  QPointer<TAEHCustomFrameSet> MainEditor;
  // The page instance shown in the main editor (SelectionFeedback::GetCurrentPage);
  // nullptr when none. Targets are set as references of this instance.
  std::function<TAEHtesto*()> CurrentPageInstance;
  // The main window's save-as (TMainForm.FileSaveAs); true when saved.
  std::function<bool()> SaveAs;
  // Shows a page of the open document in the main editor ("&Ok" that changes
  // page, a new page).
  std::function<void(int page)> ShowPage;
  // A page target goes into the recent-page menus (HistoryCommands::AddRecentPage).
  std::function<void(ObjectRef page)> AddRecentPage;
  // The folder of the page templates; empty: the program's "Templates".
  QString TemplateFolder;
  // The album clean-up window (ToolWindows::DeleteAlbumObjects, only-unused
  // flag off) for the registered objects an author throws away from a list;
  // empty: the lists offer no "Cestina selezionato".
  std::function<void(std::vector<TAEHoggetto*>& objects)> DeleteAlbumObjects;
  // The object of a snippet placeholder (subtype 21 to 24): tagg in, the
  // chosen reference out, unchanged when cancelled (LinkFollowing::ChooseRifObject).
  std::function<void(QObject* Sender, int tipo, std::int32_t& tagg)> ChooseRif;
  // The program's help on a dialog (TMainForm.ShowHelp), from F1.
  std::function<void(QWidget* dialog)> ShowHelp;
};

// --- the link-target chooser (TFCollega) -----------------------------------------------------

struct LinkTargetRequest {
  // TFCollega.Mode, 0 to 12: which tabs and buttons are offered.
  int Mode = 0;
  // The current target (borrowed for the run): the chooser opens on it.
  TAEHoggetto* InitialObject = nullptr;
  int InitialAnchor = -1;
  // Modes 0 and 1 without an initial object: 0 page, 1 address, 2 file,
  // 3 address with a new e-mail address.
  int InitialTab = 0;
  bool HideAnchor = false;
  // A hypertext file and page to start from (paste mode, 10): the chooser
  // opens on that page, on the copy tab of the open or the other hypertext.
  QString SourceFile;
  int SourcePage = -1;
  // TFCollega.OnLink: each object chosen or created, when it is.
  std::function<void(TAEHoggetto* object)> OnLink;
};

struct LinkTargetChoice {
  // Modal result 1.
  bool Ok = false;
  // The chosen object: a page or a file object of the open document (which
  // owns it), or NewLink. nullptr after cancel and for new pages.
  TAEHoggetto* Chosen = nullptr;
  // A new unregistered link (an address, or a page of another hypertext),
  // owned by the caller, who places it (TAEHtesto::AddLocalObject).
  std::unique_ptr<TAEHoggetto> NewLink;
  // The index of the page the chooser made, -1 when none.
  int NewPage = -1;
  // 1 after "&Ok" in modes 0 and 9, else 0.
  int ChangePage = 0;
  // The anchor number chosen, -1 for none.
  int Anchor = -1;
};

// Runs the chooser modally; run, when given, runs it instead (tests fill the
// dialog and call its handlers) and answers its result.
using LinkTargetChooserRun = std::function<int(TFCollega& chooser)>;
LinkTargetChoice ChooseLinkTarget(const LinkDialogHost& host, const LinkTargetRequest& request,
                                  QWidget* parent = nullptr, const LinkTargetChooserRun& run = {});

// --- the special-links dialog (TFLinkSpec) ---------------------------------------------------

struct SpecialLinkRequest {
  // TFLinkSpec's mode: 0, 1 new link (1: page chosen without applying); 2 edit;
  // 3 new, 4 edit, on "Finestra separata o Popup"; 5 new on "Cart"; 6 new on
  // "Plugin"; 7 edit a product link of a catalogue template.
  int Mode = 0;
  // The link to edit (modes 2, 4, 7), borrowed; nullptr makes a new one.
  TAEHoggetto* Link = nullptr;
  // TFLinkSpec.ApplyLink: puts the link, its target already set, on the
  // editor's selection or clickable zone. `owned` holds a new link: the
  // callee takes it over (moves it into the page instance) or leaves it, and
  // the result then hands it back. False when it could not be placed.
  std::function<bool(TAEHoggetto& link, std::unique_ptr<TAEHoggetto>& owned)> ApplyLink;
  // New-link mode 0: the chooser was cancelled, the main window's link
  // button (LinkButton) goes back up.
  std::function<void()> ReleaseLinkButton;
};

struct SpecialLinkResult {
  // Modal result 1 and a commit without errors.
  bool Ok = false;
  // The edited link, or the new one (then owned by NewLink unless ApplyLink
  // took it).
  TAEHoggetto* Link = nullptr;
  std::unique_ptr<TAEHoggetto> NewLink;
  // The errors met while committing; each was reported to the author.
  QStringList Errors;
};

SpecialLinkResult EditSpecialLink(const LinkDialogHost& host, SpecialLinkRequest request, QWidget* parent = nullptr);
