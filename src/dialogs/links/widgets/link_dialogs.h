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

// What the chooser is asked for (TFCollega.Mode, with its stored values):
// which tabs and buttons it offers.
enum class ChooserMode : std::uint8_t {
  Link = 0,               // a link: every tab, "&Ok, e non cambiare pagina"
  LinkWithAnchor = 1,     // as Link, with the anchor panel
  OtherTarget = 2,        // pages, other hypertexts, addresses, files; the anchor panel
  Anchor = 3,             // an anchor in a page
  PlaceholderObject = 4,  // pages, addresses, files
  PropertyPage = 5,       // a page for a property
  ShowPage = 6,           // "Visualizza...": a page to show
  PageOrAddress = 7,      // pages, other hypertexts, addresses
  Address = 8,            // an address
  NewPage = 9,            // "Nuova...": a new page
  PastePage = 10,         // "Incolla...": a page pasted into the page shown
  PasteTemplate = 11,     // as PastePage, starting on the templates
  EmbeddedFile = 12,      // "Scegli file...": a file carried by the document
};
// The modes that make a page (a new one, or one pasted into the page shown).
constexpr bool MakesPage(ChooserMode mode) {
  return mode == ChooserMode::NewPage || mode == ChooserMode::PastePage || mode == ChooserMode::PasteTemplate;
}
constexpr bool PastesPage(ChooserMode mode) {
  return mode == ChooserMode::PastePage || mode == ChooserMode::PasteTemplate;
}
// The modes that choose the target of a link, with every tab.
constexpr bool ChoosesLink(ChooserMode mode) {
  return mode == ChooserMode::Link || mode == ChooserMode::LinkWithAnchor;
}

struct LinkTargetRequest {
  ChooserMode Mode = ChooserMode::Link;
  // The current target (borrowed for the run): the chooser opens on it.
  TAEHoggetto* InitialObject = nullptr;
  int InitialAnchor = -1;
  // Link modes (ChoosesLink) without an initial object: 0 page, 1 address,
  // 2 file, 3 address with a new e-mail address.
  int InitialTab = 0;
  bool HideAnchor = false;
  // A hypertext file and page to start from (PastesPage): the chooser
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
  // 1 after "&Ok" in modes Link and NewPage, else 0.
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

// What the special-links dialog is asked for (TFLinkSpec.Mode, with its
// stored values).
enum class SpecialLinkDialogMode : std::uint8_t {
  New = 0,              // a new link, applied to the selection
  NewUnapplied = 1,     // a new link whose page is chosen without applying it
  Edit = 2,             // an existing link
  NewWindow = 3,        // a new link, on "Finestra separata o Popup", without "Varie",
                        // "Normali" and "Ancora nella stessa pagina"
  EditWindow = 4,       // an existing link, as NewWindow
  NewCart = 5,          // a new link, on "Cart"
  NewPlugin = 6,        // a new link, on "Plugin"
  EditProductLink = 7,  // the product link of a catalogue template
};
// The modes that edit a link given (Edit, EditWindow, EditProductLink).
constexpr bool EditsLink(SpecialLinkDialogMode mode) {
  return mode == SpecialLinkDialogMode::Edit || mode == SpecialLinkDialogMode::EditWindow ||
         mode == SpecialLinkDialogMode::EditProductLink;
}

struct SpecialLinkRequest {
  SpecialLinkDialogMode Mode = SpecialLinkDialogMode::New;
  // The link to edit (EditsLink), borrowed; nullptr makes a new one.
  TAEHoggetto* Link = nullptr;
  // TFLinkSpec.ApplyLink: puts the link, its target already set, on the
  // editor's selection or clickable zone. `owned` holds a new link: the
  // callee takes it over (moves it into the page instance) or leaves it, and
  // the result then hands it back. False when it could not be placed.
  std::function<bool(TAEHoggetto& link, std::unique_ptr<TAEHoggetto>& owned)> ApplyLink;
  // A new link (SpecialLinkDialogMode::New): the chooser was cancelled, the
  // main window's link button (LinkButton) goes back up.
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
