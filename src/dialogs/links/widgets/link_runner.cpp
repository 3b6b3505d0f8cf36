/*
 * Turns a clicked link into what the window does: Follow resolves the clicked object to a target,
 * completes the viewer data from the control, gets a plan from PlanLink and hands it to CarryOut,
 * which maps the plan's action to calls on the window, its frame set or its host. LinkHostWindow
 * is the host side of a main window and looks a name up among its own frames and its separate
 * windows before it makes a new one. The list of separate windows is shared by these methods and
 * may hold null pointers, so loops test an entry before using it. BeforeMainDocumentReplaced has
 * to run while the old document is still there, AfterMainDocumentReplaced once the new one is in
 * place.
 */
#include "dialogs/links/widgets/link_runner.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "editor/link_plan.h"
#include "editor/widgets/frames/frame_panel.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"

// Climbs the parent chain from the control itself. The climb ends at the first page view, so a box
// that merely encloses a page view is not taken for the clicked one. Null, or an object that is no
// widget, gives nullptr.
TAEHbox* ClickedBox(QObject* control) {
  for (auto* w = qobject_cast<QWidget*>(control); w; w = w->parentWidget()) {
    if (auto* box = qobject_cast<TAEHbox*>(w)) return box;
    if (qobject_cast<TAEHpage*>(w)) break;
  }
  return nullptr;
}

TAEHpage* PageViewAround(QWidget* control) {
  for (QWidget* w = control; w; w = w->parentWidget())
    if (auto* view = qobject_cast<TAEHpage*>(w)) return view;
  return nullptr;
}

// The direct type tests come first; ClickedBox then catches a widget lying deeper in a box. A null
// control fails every test and gives false.
bool IsLinkSource(QObject* control) {
  return qobject_cast<TAEHbox*>(control) || dynamic_cast<TMyyVisual*>(control) ||
         qobject_cast<TAEHCustomFrameSet*>(control) || qobject_cast<TAEHpage*>(control) ||
         ClickedBox(control) != nullptr;
}

bool LinkRunnerWindow::ShowLinkDocument(const QString& file) {
  (void)file;
  // True lets CarryOut go on with the page change; an answer of false makes it leave the page as
  // it is.
  return true;
}

void LinkRunnerWindow::UnsupportedLink() { MsgInfo(QStringLiteral("Non definito o non supportato.")); }

// The viewer data comes by value, so the click's side can be filled in here without touching the
// caller's copy. Nothing is planned or carried out until a target is found.
bool LinkRunner::Follow(QObject* sender, QObject* obj, TAEHoggetto* clicked, LinkViewer viewer) {
  // In read-only view a holder names the special link to follow in the page
  // instance of the page view clicked.
  auto* view = qobject_cast<TAEHpage*>(obj);
  TAEHoggetto* target = ClickedLinkTarget(clicked, viewer.ReadOnly && view ? view->Instance : nullptr);
  if (!target) return false;
  TAEHbox* box = ClickedBox(obj);
  // A comparison of pointers: a link handed over by some other frame set counts as not coming from
  // this window's viewer.
  viewer.FromViewer = sender == window_.LinkFrameSet();
  viewer.HasBox = box != nullptr;
  viewer.SourcePage = box ? box->PageInstance() : nullptr;
  CarryOut(PlanLink(target, -1, viewer), sender, obj, box);
  return true;
}

void LinkRunner::CarryOut(const LinkPlan& plan, QObject* sender, QObject* obj, TAEHbox* box) {
  TAEHoggetto* target = const_cast<TAEHoggetto*>(plan.Target);
  // Yes ends the command after the refresh and the link is not carried out; any other answer goes
  // on to the action. The question appears only when the plan asks for it.
  if (plan.AskSavePage && MsgYesNo(QStringLiteral("Salva modifiche a pagina corrente?")) == platform::ResultYes) {
    window_.RefreshPageForLink();
    return;
  }
  SeparateWindowHost& host = window_.LinkHost();
  TInsiemeCornici* viewer = window_.LinkFrameSet();
  auto* senderSet = qobject_cast<TAEHCustomFrameSet*>(sender);
  // A page of the clicked box's frame shows in the frame set that posted the
  // link.
  TAEHCustomFrameSet* shows = senderSet ? senderSet : viewer;
  switch (plan.Action) {
    case LinkAction::ShowPage: {
      // A window showing no document yet (a presentation before its first
      // load) has no file to show again.
      const TAEHset* main = host.MainDocument();
      if (!window_.ShowLinkDocument(main ? aeh::AEHFileName(*main) : QString())) return;
      {
        // The flag is up only while the page changes. The guard's destructor lowers it at the end
        // of the inner block, also when an exception leaves it, so LinkPageShown already runs with
        // the flag down.
        window_.SetLinkPageChange(true);
        struct Reset {
          LinkRunnerWindow& window;
          ~Reset() { window.SetLinkPageChange(false); }
        } reset{window_};
        // A link whose source is a frame set (a slide's) changes that frame
        // set's page; any other page goes to the window's own frame set, also
        // one asked for in a pop-up, which hands its links over and closes.
        auto* posted = qobject_cast<TAEHCustomFrameSet*>(obj);
        (posted ? posted : viewer)->SetMainPageNumber(plan.Page);
        viewer->GotoAnchor(plan.Anchor);
      }
      window_.LinkPageShown();
      break;
    }
    case LinkAction::ShowInPageFrame:
      // The frame is found from the page view around the box, so a click outside a box does
      // nothing here.
      if (box) shows->OpenInPageFrame(PageViewAround(box), target, plan.Anchor, plan.Frames);
      break;
    case LinkAction::ShowInNamedTarget: host.ShowInNamedTarget(plan.Window, target, plan.Anchor, plan.Frames); break;
    case LinkAction::ShowInWindow: {
      TFseparato* window = host.GetSeparateWindow(plan.Window);
      window->ApplyWindowFeatures(&plan.Features, plan.Window);
      window->ShowLinkTarget(nullptr, target, plan.Anchor, TFseparato::NoBars, plan.Frames);
      break;
    }
    case LinkAction::ShowInNewWindow:
      host.GetSeparateWindow(QStringLiteral("<<<new"))
          ->ShowLinkTarget(nullptr, target, plan.Anchor, TFseparato::Normal, plan.Frames);
      break;
    case LinkAction::ShowInPopup: {
      TFseparato* window = host.GetSeparateWindow(QStringLiteral("<<<pop"));
      window->ApplyWindowFeatures(&plan.Features, plan.Window);
      // The features and the position are set before the target is shown.
      window->PlacePopupNearClick(box);
      window->ShowLinkTarget(nullptr, target, plan.Anchor, TFseparato::Popup, plan.Frames);
      break;
    }
    case LinkAction::GotoAnchor: viewer->GotoAnchor(plan.Anchor); break;
    case LinkAction::OpenHypertext: window_.OpenHypertextLink(plan); break;
    case LinkAction::RunFile:
    case LinkAction::SaveFileCopy:
    case LinkAction::RunProgram:
    // The four actions share one call, which is given the address and the target but not the
    // action.
    case LinkAction::WriteParameters: host.RunCommandLink(plan.Address, target, window_.LinkSourceWindow()); break;
    case LinkAction::OpenAddress: host.OpenDesktopAddress(plan.Address); break;
    case LinkAction::OpenFileLink: host.OpenFileLink(target); break;
    case LinkAction::CloseWindow: host.TargetWindowAction(plan.Window, window_action::Close); break;
    case LinkAction::CloseSelf: window_.CloseSelfByLink(); break;
    case LinkAction::CloseMainRefused: window_.CloseMainByLink(); break;
    case LinkAction::PreviousPage:
    case LinkAction::NextPage: {
      // The page before or after the clicked box's, in the document that box
      // shows.
      TAEHset* shown = senderSet && senderSet->LinkedAEHset() ? senderSet->LinkedAEHset() : host.MainDocument();
      // The box and its page are tested first, so ShowLinkDocument is not asked when there is no
      // page to step from. The step starts from the clicked page, not from the one the viewer
      // shows: with page 5 clicked in a frame and page 2 in the viewer, the neighbour of 5 is
      // shown.
      if (box && box->PageInstance() && window_.ShowLinkDocument(shown ? aeh::AEHFileName(*shown) : QString())) {
        const TAEHtesto* page = box->PageInstance();
        viewer->SetMainPageNumber(plan.Action == LinkAction::PreviousPage ? page->PrevPageIndex()
                                                                          : page->NextPageIndex());
      }
      break;
    }
    case LinkAction::PrintShown: viewer->PrintShownPage(box ? static_cast<QObject*>(box) : obj); break;
    case LinkAction::PrintNamed: host.TargetWindowAction(plan.Window, window_action::Print); break;
    case LinkAction::ShowPrintDialog: window_.ShowPrintDialogByLink(); break;
    case LinkAction::Plugin: window_.OpenPluginLink(target); break;
    case LinkAction::Unsupported: window_.UnsupportedLink(); break;
    case LinkAction::KeywordSearch: host.KeywordSearch(); break;
    case LinkAction::AddToCart: window_.CartLink(target); break;
    // A null target asks for the cart itself, where AddToCart passes the link to add.
    case LinkAction::ShowCart: window_.CartLink(nullptr); break;
    case LinkAction::AutoImport: window_.AutoImportByLink(target); break;
    case LinkAction::Nothing:
    case LinkAction::Refused: break;
  }
}

// The first place that takes the target ends the search, so the window's own frames win over a
// separate window's frame of the same name.
void LinkHostWindow::ShowInNamedTarget(const QString& Name, TAEHoggetto* Target, int Anchor, int Frames) {
  if (LinkFrameSet()->OpenInNamedFrame(Name, Target, Anchor, Frames)) return;
  for (const QPointer<TFseparato>& window : LinkSeparateWindows()) {
    if (!window) continue;
    // The try covers showing as well as searching: a window that throws in either is passed over
    // and the next one is tried.
    try {
      if (QObject* frame = window->FindTargetFrame(Name)) {
        window->ShowLinkTarget(frame, Target, Anchor, TFseparato::AsItIs, Frames);
        return;
      }
    } catch (...) {
      absorbFailure("a viewer window that cannot be searched is skipped");
    }
  }
  if (ShowInOtherTarget(Name, Target, Anchor, Frames)) return;
  TFseparato* window = GetSeparateWindow(QStringLiteral("<<<new"));
  // The window is asked for as new and gets the wanted name here.
  window->ApplyWindowFeatures(nullptr, Name);
  window->ShowLinkTarget(nullptr, Target, Anchor, TFseparato::NoBars, Frames);
  window->ApplyWindowFeatures(nullptr, Name);
}

void LinkHostWindow::TargetWindowAction(const QString& Name, int Action) {
  if (Action == window_action::Print && Name.compare(QLatin1String("_showprint"), Qt::CaseInsensitive) == 0) {
    ShowPrintDialogByLink();
    return;
  }
  TFseparato* found = nullptr;
  QObject* frame = nullptr;
  for (const QPointer<TFseparato>& window : LinkSeparateWindows()) {
    if (!window) continue;
    // Closing matches the window's own name, ignoring case: "Help" finds "help". Printing looks
    // for a frame inside the window instead.
    if (Action == window_action::Close && window->GetWindowName().compare(Name, Qt::CaseInsensitive) == 0) {
      found = window;
      break;
    }
    // The assignment keeps the frame that matched; the loop ends at once, so found and frame
    // belong together.
    if (Action == window_action::Print && (frame = window->FindTargetFrame(Name))) {
      found = window;
      break;
    }
  }
  if (Action == window_action::Close) {
    // The name "_root" is tested before the window found, so it means the main window even if a
    // separate window bears that name. Without a match nothing is closed.
    if (Name.compare(QLatin1String("_root"), Qt::CaseInsensitive) == 0) CloseMainByLink();
    else if (found) found->close();
    return;
  }
  if (Action != window_action::PrintShown && Action != window_action::Print) return;
  // A single frame prints the page it shows (through its box); a window or
  // a frame set prints its page.
  auto boxOfFrame = [](QObject* target) -> QObject* {
    auto* single = qobject_cast<TAEHFrame*>(target);
    // Gives nullptr for a target that is no single frame, for a frame without a page and for a
    // page without a box.
    return single && single->Page ? single->Page->findChild<TAEHbox*>() : nullptr;
  };
  if (found) {
    found->Preview->PrintShownPage(boxOfFrame(frame));
    return;
  }
  TInsiemeCornici* viewer = LinkFrameSet();
  if (TAEHFrame* own = viewer->FindFrame(Name)) {
    viewer->PrintShownPage(boxOfFrame(own));
    return;
  }
  PrintTargetMissing(Name);
}

TFseparato* LinkHostWindow::GetSeparateWindow(const QString& Name) {
  return FindOrMakeSeparateWindow(*this, LinkSeparateWindows(), separateWindowCounter_, Name);
}

void LinkHostWindow::SeparateWindowClosed(TFseparato* Window) {
  // Entries whose window is already destroyed go too. Only the pointers are dropped; the window
  // itself is not deleted here.
  std::erase_if(LinkSeparateWindows(), [Window](const QPointer<TFseparato>& w) { return !w || w == Window; });
}

namespace {

// Each separate window takes the step; one that fails stays as it is.
void eachSeparateWindow(const std::vector<QPointer<TFseparato>>& windows, void (TFseparato::*step)(),
                        const char* reason, CatchSite where = CatchSite::current()) {
  // The loop runs over the window's own list, so a step must not add or remove entries, as
  // SeparateWindowClosed does. The try is inside the loop, so one failure does not keep the
  // remaining windows from their step.
  for (const QPointer<TFseparato>& window : windows) {
    try {
      if (window) (window.data()->*step)();
    } catch (...) {
      absorbFailure(reason, where);
    }
  }
}

} // namespace

void LinkHostWindow::BeforeMainDocumentReplaced() {
  eachSeparateWindow(LinkSeparateWindows(), &TFseparato::RememberMainDocument,
                     "a separate window that cannot keep its page shows the new document");
}

// No record is kept of a step that failed before the replacement: a window still in the list is
// asked to reload either way.
void LinkHostWindow::AfterMainDocumentReplaced() {
  eachSeparateWindow(LinkSeparateWindows(), &TFseparato::ReloadOwnCopy,
                     "a separate window that cannot keep its page shows the new document");
}

void LinkHostWindow::MainDocumentOpened() {
  eachSeparateWindow(LinkSeparateWindows(), &TFseparato::RejoinMainDocument,
                     "a separate window that cannot show the main document keeps its own copy");
}
