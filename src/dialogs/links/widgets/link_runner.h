#pragma once
// Carrying out a link's plan (editor/link_plan.h) in any window that shows
// pages: the two programs' main windows, the separate viewer windows and the
// presentation window follow links the same way and differ only in what the
// window itself offers (which document it shows, what closing means, the
// cart, plug-ins, imports). The runner does the common work;
// LinkRunnerWindow (link_runner_window.h) is what it asks of the window, and
// LinkHostWindow is a main window's side, which keeps the separate windows.

#include "dialogs/links/widgets/link_runner_window.h"
#include "dialogs/links/widgets/separate_window.h"
#include "editor/link_plan.h"

#include <QPointer>
#include <QString>
#include <vector>

class QObject;
class QWidget;
class TAEHbox;
class TAEHoggetto;
class TAEHpage;

// What TargetWindowAction does to the window or frame it names.
namespace window_action {
constexpr int Close = 2;
constexpr int PrintShown = 8;
constexpr int Print = 9;
} // namespace window_action

// The text box of a click: the control itself, the box around an object view
// or around a clickable zone's picture; nullptr outside a page's box.
TAEHbox* ClickedBox(QObject* control);
// The page view holding a control; nullptr when none does.
TAEHpage* PageViewAround(QWidget* control);
// A control whose clicks are followed as links: a text box, an object view,
// a frame set, a page view, or what lies in a text box (a zone's picture).
bool IsLinkSource(QObject* control);

// A program's main window as a link-runner window: its own host, keeping the
// separate windows it makes (LinkSeparateWindows) and finding targets by
// name among its frames, those windows and whatever else it shows
// (ShowInOtherTarget).
class LinkHostWindow : public LinkRunnerWindow, public SeparateWindowHost {
 public:
  SeparateWindowHost& LinkHost() override { return *this; }
  // The separate windows the window keeps.
  virtual std::vector<QPointer<TFseparato>>& LinkSeparateWindows() = 0;
  // A target the window has besides its frames and separate windows (the
  // presentation window); true when the target was shown there.
  virtual bool ShowInOtherTarget(const QString& name, TAEHoggetto* target, int anchor, int frames) {
    (void)name, (void)target, (void)anchor, (void)frames;
    return false;
  }
  // A window or frame to print that nothing shows.
  virtual void PrintTargetMissing(const QString& name) { (void)name; }

  // The frame of that name in the window, else in a separate window, else
  // another target, else a new separate window of that name.
  void ShowInNamedTarget(const QString& Name, TAEHoggetto* Target, int Anchor, int Frames) override;
  // window_action::Close closes the separate window of that name ("_root":
  // the main window); PrintShown and Print print the page the named window
  // or frame shows ("_showprint": the print dialog). A window or frame that
  // cannot be found is ignored.
  void TargetWindowAction(const QString& Name, int Action) override;
  TFseparato* GetSeparateWindow(const QString& Name) override;
  void SeparateWindowClosed(TFseparato* Window) override;
  // The window's document is about to be replaced (another file opened, a
  // new one): each separate window keeps the page it shows in a copy of its
  // own; once replaced, each loads that copy again.
  void BeforeMainDocumentReplaced();
  void AfterMainDocumentReplaced();
  // The main document has opened its file: the windows that show their own
  // copy of that file show the main document again.
  void MainDocumentOpened();

 private:
  unsigned separateWindowCounter_ = 0;
};

// Carries out the links clicked in a window: the one place that turns a
// link's plan into what the window does.
class LinkRunner {
 public:
  explicit LinkRunner(LinkRunnerWindow& window) : window_(window) {}

  // Follows what the window's frame set posted (sender: that frame set, or
  // one that handed the link over; obj: the control clicked; clicked: the
  // object). viewer holds the window's side of the plan (separate window,
  // read-only, document, unsaved page, CD folder); the click's side comes
  // from obj. False when the click names no link (a holder of none).
  bool Follow(QObject* sender, QObject* obj, TAEHoggetto* clicked, LinkViewer viewer);
  // Carries out the plan of a link clicked in obj (posted by sender; box:
  // the clicked text box, when there is one).
  void CarryOut(const LinkPlan& plan, QObject* sender, QObject* obj, TAEHbox* box);

 private:
  LinkRunnerWindow& window_;
};
