#pragma once
// Carrying out a link's plan (editor/link_plan.h) in a program's main window:
// the authoring program and the reader follow links the same way and differ
// only in what the window itself offers (which document it shows, what
// closing the main window means, the cart, plug-ins, imports). The runner
// does the common work; LinkRunnerWindow is what it asks of the window.

#include "dialogs/links/widgets/separate_window.h"

#include <QPointer>
#include <QString>
#include <vector>

class QObject;
class QWidget;
class TAEHbox;
class TAEHoggetto;
class TAEHpage;
class TInsiemeCornici;
struct LinkPlan;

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

class LinkRunnerWindow : public SeparateWindowHost {
 public:
  // The window's own frame set, where pages and anchors show.
  virtual TInsiemeCornici* LinkFrameSet() = 0;
  // The separate windows the window keeps.
  virtual std::vector<QPointer<TFseparato>>& LinkSeparateWindows() = 0;
  // True when the file is the document shown; otherwise the window opens it
  // (or asks to) and the link ends there.
  virtual bool ShowLinkDocument(const QString& file) = 0;
  // Set while a link changes the page shown.
  virtual void SetLinkPageChange(bool changing) = 0;
  // "oxel:" links: another hypertext, or a page of it.
  virtual void OpenHypertextLink(const LinkPlan& plan) = 0;
  // A link closing the main window (itself, or "_root").
  virtual void CloseMainByLink() = 0;
  virtual void ShowPrintDialogByLink() = 0;
  virtual void OpenPluginLink(TAEHoggetto* link) = 0;
  // The cart with the article of the link added; nullptr shows the cart.
  virtual void CartLink(TAEHoggetto* article) = 0;
  // An automatic-import link; nothing where the window imports nothing.
  virtual void AutoImportByLink(TAEHoggetto* link) { (void)link; }
  // The page changed and the author chose to save it first: the window
  // shows it again and the link ends.
  virtual void RefreshPageForLink() {}
  // A target the window has besides its frames and separate windows (the
  // presentation window); true when the target was shown there.
  virtual bool ShowInOtherTarget(const QString& name, TAEHoggetto* target, int anchor, int frames) {
    (void)name, (void)target, (void)anchor, (void)frames;
    return false;
  }
  // A window or frame to print that nothing shows.
  virtual void PrintTargetMissing(const QString& name) { (void)name; }

  // The separate windows' host, the same in every window that runs links:
  // targets by name through the runner, separate windows made and
  // forgotten in LinkSeparateWindows().
  void ShowInNamedTarget(const QString& Name, TAEHoggetto* Target, int Anchor, int Frames) override;
  void TargetWindowAction(const QString& Name, int Action) override;
  TFseparato* GetSeparateWindow(const QString& Name) override;
  void SeparateWindowClosed(TFseparato* Window) override;

 private:
  unsigned separateWindowCounter_ = 0;
};

class LinkRunner {
 public:
  explicit LinkRunner(LinkRunnerWindow& window) : window_(window) {}

  // Carries out the plan of a link clicked in Obj (posted by Sender; box:
  // the clicked text box, when there is one).
  void CarryOut(const LinkPlan& plan, QObject* sender, QObject* obj, TAEHbox* box);
  // The frame of that name in the window, else in a separate window, else a
  // new separate window of that name.
  void ShowInNamedTarget(const QString& name, TAEHoggetto* target, int anchor, int frames);
  // window_action::Close closes the separate window of that name ("_root":
  // the main window); PrintShown and Print print the page the named window
  // or frame shows ("_showprint": the print dialog).
  void TargetWindowAction(const QString& name, int action);
  // The window's document is about to be replaced (another file opened, a
  // new one): each separate window keeps the page it shows in a copy of its
  // own; once replaced, each loads that copy again.
  void BeforeMainDocumentReplaced();
  void AfterMainDocumentReplaced();

 private:
  LinkRunnerWindow& window_;
};
