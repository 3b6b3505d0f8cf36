#include "dialogs/links/widgets/link_runner.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "editor/link_plan.h"
#include "editor/widgets/frames/frame_panel.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"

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

void LinkRunner::CarryOut(const LinkPlan& plan, QObject* sender, QObject* obj, TAEHbox* box) {
  TAEHoggetto* target = const_cast<TAEHoggetto*>(plan.Target);
  if (plan.AskSavePage && MsgYesNo(QStringLiteral("Salva modifiche a pagina corrente?")) == platform::ResultYes) {
    window_.RefreshPageForLink();
    return;
  }
  TInsiemeCornici* viewer = window_.LinkFrameSet();
  TAEHset* document = window_.MainDocument();
  auto* senderSet = qobject_cast<TAEHCustomFrameSet*>(sender);
  switch (plan.Action) {
    case LinkAction::ShowPage: {
      if (!window_.ShowLinkDocument(aeh::AEHFileName(*document))) return;
      window_.SetLinkPageChange(true);
      struct Reset {
        LinkRunnerWindow& window;
        ~Reset() { window.SetLinkPageChange(false); }
      } reset{window_};
      TAEHCustomFrameSet* shows = senderSet && senderSet != viewer ? senderSet : viewer;
      shows->SetMainPageNumber(plan.Page);
      shows->GotoAnchor(plan.Anchor);
      break;
    }
    case LinkAction::ShowInPageFrame:
      if (box) viewer->OpenInPageFrame(PageViewAround(box), target, plan.Anchor, plan.Frames);
      break;
    case LinkAction::ShowInNamedTarget: ShowInNamedTarget(plan.Window, target, plan.Anchor, plan.Frames); break;
    case LinkAction::ShowInWindow: {
      TFseparato* window = window_.GetSeparateWindow(plan.Window);
      window->Panel1->hide();
      window->ApplyWindowFeatures(&plan.Features, plan.Window);
      window->ShowLinkTarget(nullptr, target, plan.Anchor, TFseparato::NoBars, plan.Frames);
      break;
    }
    case LinkAction::ShowInNewWindow:
      window_.GetSeparateWindow(QStringLiteral("<<<new"))
          ->ShowLinkTarget(nullptr, target, plan.Anchor, TFseparato::Normal, plan.Frames);
      break;
    case LinkAction::ShowInPopup: {
      TFseparato* window = window_.GetSeparateWindow(QStringLiteral("<<<pop"));
      window->ApplyWindowFeatures(&plan.Features, plan.Window);
      window->PlacePopupNearClick(box);
      window->ShowLinkTarget(nullptr, target, plan.Anchor, TFseparato::Popup, plan.Frames);
      break;
    }
    case LinkAction::GotoAnchor: viewer->GotoAnchor(plan.Anchor); break;
    case LinkAction::OpenHypertext: window_.OpenHypertextLink(plan); break;
    case LinkAction::RunFile:
    case LinkAction::SaveFileCopy:
    case LinkAction::RunProgram:
    case LinkAction::WriteParameters: window_.RunCommandLink(plan.Address, target, nullptr); break;
    case LinkAction::OpenAddress: window_.OpenDesktopAddress(plan.Address); break;
    case LinkAction::OpenFileLink: window_.OpenFileLink(target); break;
    case LinkAction::CloseWindow: TargetWindowAction(plan.Window, window_action::Close); break;
    case LinkAction::CloseSelf:
    case LinkAction::CloseMainRefused: window_.CloseMainByLink(); break;
    case LinkAction::PreviousPage:
    case LinkAction::NextPage: {
      // The page before or after the clicked box's, in the document that box
      // shows.
      TAEHset* shown = senderSet && senderSet->LinkedAEHset() ? senderSet->LinkedAEHset() : document;
      if (box && box->PageInstance() && window_.ShowLinkDocument(aeh::AEHFileName(*shown))) {
        const TAEHtesto* page = box->PageInstance();
        viewer->SetMainPageNumber(plan.Action == LinkAction::PreviousPage ? page->PrevPageIndex()
                                                                          : page->NextPageIndex());
      }
      break;
    }
    case LinkAction::PrintShown: viewer->PrintShownPage(box ? static_cast<QObject*>(box) : obj); break;
    case LinkAction::PrintNamed: TargetWindowAction(plan.Window, window_action::Print); break;
    case LinkAction::ShowPrintDialog: window_.ShowPrintDialogByLink(); break;
    case LinkAction::Plugin: window_.OpenPluginLink(target); break;
    case LinkAction::Unsupported: MsgInfo(QStringLiteral("Non definito o non supportato.")); break;
    case LinkAction::KeywordSearch: window_.KeywordSearch(); break;
    case LinkAction::AddToCart: window_.CartLink(target); break;
    case LinkAction::ShowCart: window_.CartLink(nullptr); break;
    case LinkAction::AutoImport: window_.AutoImportByLink(target); break;
    default: break;
  }
}

void LinkRunner::ShowInNamedTarget(const QString& name, TAEHoggetto* target, int anchor, int frames) {
  if (window_.LinkFrameSet()->OpenInNamedFrame(name, target, anchor, frames)) return;
  for (const QPointer<TFseparato>& window : window_.LinkSeparateWindows()) {
    if (!window) continue;
    try {
      if (QObject* frame = window->FindTargetFrame(name)) {
        window->ShowLinkTarget(frame, target, anchor, TFseparato::AsItIs, frames);
        return;
      }
    } catch (...) {
      absorbFailure("a viewer window that cannot be searched is skipped");
    }
  }
  if (window_.ShowInOtherTarget(name, target, anchor, frames)) return;
  TFseparato* window = window_.GetSeparateWindow(QStringLiteral("<<<new"));
  window->ApplyWindowFeatures(nullptr, name);
  window->ShowLinkTarget(nullptr, target, anchor, TFseparato::NoBars, frames);
  window->ApplyWindowFeatures(nullptr, name);
}

void LinkRunner::TargetWindowAction(const QString& name, int action) {
  if (action == window_action::Print && name.compare(QLatin1String("_showprint"), Qt::CaseInsensitive) == 0) {
    window_.ShowPrintDialogByLink();
    return;
  }
  TFseparato* found = nullptr;
  QObject* frame = nullptr;
  for (const QPointer<TFseparato>& window : window_.LinkSeparateWindows()) {
    if (!window) continue;
    if (action == window_action::Close && window->GetWindowName().compare(name, Qt::CaseInsensitive) == 0) {
      found = window;
      break;
    }
    if (action == window_action::Print && (frame = window->FindTargetFrame(name))) {
      found = window;
      break;
    }
  }
  if (action == window_action::Close) {
    if (name.compare(QLatin1String("_root"), Qt::CaseInsensitive) == 0) window_.CloseMainByLink();
    else if (found) found->close();
    return;
  }
  if (action != window_action::PrintShown && action != window_action::Print) return;
  // A single frame prints the page it shows (through its box); a window or
  // a frame set prints its page.
  auto boxOfFrame = [](QObject* target) -> QObject* {
    auto* single = qobject_cast<TAEHFrame*>(target);
    return single && single->Page ? single->Page->findChild<TAEHbox*>() : nullptr;
  };
  if (found) {
    found->Preview->PrintShownPage(boxOfFrame(frame));
    return;
  }
  TInsiemeCornici* viewer = window_.LinkFrameSet();
  if (TAEHFrame* own = viewer->FindFrame(name)) {
    viewer->PrintShownPage(boxOfFrame(own));
    return;
  }
  window_.PrintTargetMissing(name);
}

void LinkRunner::BeforeMainDocumentReplaced() {
  for (const QPointer<TFseparato>& window : window_.LinkSeparateWindows()) {
    try {
      if (window) window->RememberMainDocument();
    } catch (...) {
      absorbFailure("a separate window that cannot keep its page shows the new document");
    }
  }
}

void LinkRunner::AfterMainDocumentReplaced() {
  for (const QPointer<TFseparato>& window : window_.LinkSeparateWindows()) {
    try {
      if (window) window->ReloadOwnCopy();
    } catch (...) {
      absorbFailure("a separate window that cannot keep its page shows the new document");
    }
  }
}

void LinkRunnerWindow::ShowInNamedTarget(const QString& Name, TAEHoggetto* Target, int Anchor, int Frames) {
  LinkRunner(*this).ShowInNamedTarget(Name, Target, Anchor, Frames);
}

// A window or frame that cannot be found is ignored.
void LinkRunnerWindow::TargetWindowAction(const QString& Name, int Action) {
  LinkRunner(*this).TargetWindowAction(Name, Action);
}

TFseparato* LinkRunnerWindow::GetSeparateWindow(const QString& Name) {
  return FindOrMakeSeparateWindow(*this, LinkSeparateWindows(), separateWindowCounter_, Name);
}

void LinkRunnerWindow::SeparateWindowClosed(TFseparato* Window) {
  std::erase_if(LinkSeparateWindows(), [Window](const QPointer<TFseparato>& w) { return !w || w == Window; });
}
