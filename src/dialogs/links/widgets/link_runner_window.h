#pragma once
// What the link runner (link_runner.h) asks of the window a link was clicked
// in. Every window that shows pages follows its links through the runner:
// the two programs' main windows (LinkHostWindow, which also keep the
// separate windows), the separate viewer windows and the presentation
// window. They differ only in what they answer here; what the main window
// keeps (named targets, separate windows, the launcher of commands, files
// and addresses) a viewer window asks of its host.

class QString;
class SeparateWindowHost;
class TAEHoggetto;
class TFseparato;
class TInsiemeCornici;
struct LinkPlan;

class LinkRunnerWindow {
 public:
  virtual ~LinkRunnerWindow() = default;

  // The window's own frame set, where pages and anchors show.
  virtual TInsiemeCornici* LinkFrameSet() = 0;
  // The main window: the window itself, or the host of a viewer window.
  virtual SeparateWindowHost& LinkHost() = 0;
  // The separate window whose page a "dump:" link writes; nullptr: the
  // main window's.
  virtual TFseparato* LinkSourceWindow() { return nullptr; }
  // True when the file is the document shown; otherwise the window opens it
  // (or asks to) and the link ends there. A viewer window is never asked for
  // another document: its plans refuse pages of other hypertexts.
  virtual bool ShowLinkDocument(const QString& file);
  // Set while a link changes the page shown, and told once it is shown.
  virtual void SetLinkPageChange(bool changing) { (void)changing; }
  virtual void LinkPageShown() {}
  // "oxel:" links: another hypertext, or a page of it.
  virtual void OpenHypertextLink(const LinkPlan& plan) = 0;
  // A link closing the main window (itself, or "_root").
  virtual void CloseMainByLink() = 0;
  // A link closing the window it was clicked in; the main window closes as
  // by CloseMainByLink.
  virtual void CloseSelfByLink() { CloseMainByLink(); }
  virtual void ShowPrintDialogByLink() = 0;
  virtual void OpenPluginLink(TAEHoggetto* link) { (void)link; }
  // The cart with the article of the link added; nullptr shows the cart.
  virtual void CartLink(TAEHoggetto* article) { (void)article; }
  // An automatic-import link; nothing where the window imports nothing.
  virtual void AutoImportByLink(TAEHoggetto* link) { (void)link; }
  // The page changed and the author chose to save it first: the window
  // shows it again and the link ends.
  virtual void RefreshPageForLink() {}
  // A link the window does not follow: "Non definito o non supportato.".
  virtual void UnsupportedLink();
};
