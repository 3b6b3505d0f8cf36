#pragma once
// TFseparato: the separate viewer window. A link shows its target here
// outside the main editor: in a named window, a new window or a borderless
// pop-up near the click. The window has a read-only frame set of its own
// (Preview), a name by which links find it, the window features of the link
// that opened it, a history of the pages it showed and a few bars and menus.
// It is a link-runner window (link_runner_window.h): the links clicked
// inside it follow the same plans as the main window's (editor/link_plan.h)
// through the same runner, and what only the main window does (named
// targets, closing and printing other windows, commands, file links,
// addresses for the desktop) goes to its host, SeparateWindowHost.
//
// The window is non-modal and owned by the main window's registry; closing
// it queues its deletion (deleteLater), so a window is never freed inside
// one of its own handlers.

#include "dialogs/links/widgets/link_runner_window.h"
#include "document/document_access.h"
#include "editor/visited_pages.h"

#include <QByteArray>
#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class TAEHbox;
class TAEHframeSet;
class TAEHFrame;
class TAEHoggetto;
class TFabout;
class TFseparato;
struct LinkPlan;

// What a separate window asks of the main window.
class SeparateWindowHost {
 public:
  virtual ~SeparateWindowHost() = default;
  // The open document (the one the main editor shows).
  virtual TAEHset* MainDocument() const = 0;
  virtual QSize MainWindowSize() const = 0;
  virtual void ShowInNamedTarget(const QString& Name, TAEHoggetto* Target, int Anchor, int Frames) = 0;
  virtual void TargetWindowAction(const QString& Name, int Action) = 0;
  virtual TFseparato* GetSeparateWindow(const QString& Name) = 0;
  // "run:", "runm:", "save:", "prog:", "dump:" of a link clicked in Source's
  // window (a "dump:" writes the text of that window's page).
  virtual void RunCommandLink(const QString& Address, TAEHoggetto* Link, TFseparato* Source) = 0;
  virtual void OpenFileLink(TAEHoggetto* Link) = 0;
  // An address for the desktop, after the user agreed where one must.
  virtual void OpenDesktopAddress(const QString& Address) = 0;
  // A pop-up hands its links to the main window unchanged.
  virtual void EditorDoLink(QObject* Sender, QObject* Obj, TAEHoggetto* AOgg) = 0;
  // The window closed: it goes from the registry (and is deleted later).
  virtual void SeparateWindowClosed(TFseparato* Window) = 0;
  // The main window's keyword search (its toolbar button's).
  virtual void KeywordSearch() {}
  // The main window's printer setup and margins (its File menu's items).
  virtual void PrinterSetup() {}
  virtual void PageMargins() {}
};

// GetSeparateWindow of both programs: the open window of that name (ignoring
// case; never one that is closing), or, for "<<<new", "<<<pop" and a name no
// window has, a new window of host's named "popup" + the next count in 8 hex
// digits, registered in windows.
TFseparato* FindOrMakeSeparateWindow(SeparateWindowHost& host, std::vector<QPointer<TFseparato>>& windows,
                                     unsigned& counter, const QString& name);

// Where a pop-up of size goes for a click at click on a screen of size
// screen: 50 pixels left of the click when that leaves room, never past the
// right edge; below the click, or above it (10 pixels higher than its own
// height) when it would pass the bottom; cut to the screen's height at the
// top when it is taller.
QRect PopupPlace(QPoint click, QSize size, QSize screen);

class TFseparato : public QMainWindow, public LinkRunnerWindow {
  Q_OBJECT
 public:
  TFseparato(SeparateWindowHost& Host, const QString& Name);
  ~TFseparato() override;

  enum WindowKind { Normal = 0, NoBars = 1, Popup = 2, AsItIs = 3 };

  // --- published components ------------------------------------------------------------
  TAEHframeSet* Preview = nullptr;
  QWidget* Panel1 = nullptr;
  QToolBar* ToolbarFile = nullptr;
  QToolBar* ToolbarHistory = nullptr;
  QComboBox* HistoryCombo = nullptr;
  QAction *BPrecedente = nullptr, *Bseguente = nullptr, *CoverButton = nullptr, *SummaryButton = nullptr,
          *CercaKeyButton = nullptr;
  QAction *Impostastampante1 = nullptr, *Impostamargini1 = nullptr, *FileExitItem = nullptr;
  QAction* HelpAboutItem = nullptr;
  QMenu* FileMenu = nullptr;
  QMenu* Ipertesto1 = nullptr;
  QMenu* HelpMenu = nullptr;
  // Runs the about box in place of showing it modally (tests answer it).
  std::function<void(TFabout&)> AboutHook;

  // --- state ------------------------------------------------------------------------------
  int Kind() const { return kind_; }
  bool IsFullScreen() const { return fullScreen_; }
  bool Resizable() const { return resizable_; }
  QSize StoredSize() const { return storedSize_; }
  const VisitedPages& History() const { return history_; }
  // The window's own document when it shows another hypertext; nullptr
  // while it shows the main document.
  TAEHset* OwnDocument() const;
  // The document the preview shows.
  TAEHset* ShownDocument() const;

  // --- used by the main window ------------------------------------------------------------
  QString GetWindowName() const { return name_; }
  // The window itself when it is no normal window and has that name (without
  // regard to case); else the preview's frame of that name; nullptr while
  // closing.
  QObject* FindTargetFrame(const QString& Name);
  // Names the window and applies a window-features record (none or empty:
  // every bar, the menu and the main window's size).
  void ApplyWindowFeatures(const QByteArray* Stream, const QString& Name);
  // Shows a link target; Frame nullptr (or the window): in the whole preview.
  bool ShowLinkTarget(QObject* Frame, TAEHoggetto* Target, int Anchor, int Kind, int Frames);
  void PlacePopupNearClick(TAEHbox* Box);
  // Shows FileName's document in the preview (the main document or the
  // window's own copy of another file); false when it cannot be read.
  bool ShowDocument(const QString& FileName);
  void OpenHypertextAddress(const QString& Address);
  void RememberMainDocument();
  void ReloadOwnCopy();
  // When the main document now shows the file of the window's own copy (that
  // file opened again, an updated publication), the window shows the main
  // document at the page it showed, the cover page when the file has no such
  // page any more.
  void RejoinMainDocument();

  // --- its own links and history ----------------------------------------------------------
  void PreviewDoLink(QObject* Sender, QObject* Obj, TAEHoggetto* AOgg);
  void PreviewPageChanged();
  void GoToHistoryEntry(int Index);
  void BPrecedenteClick();
  void BseguenteClick();
  void HistoryComboClick();
  void CoverButtonClick();
  // The main window's keyword search, not while closing.
  void CercaKeyButtonClick();
  void SummaryButtonClick();
  // The about box, modal.
  void HelpAboutItemClick();
  bool IsClosing() const { return closing_; }

  // --- what the link runner asks ------------------------------------------------------------
  TInsiemeCornici* LinkFrameSet() override;
  SeparateWindowHost& LinkHost() override { return host_; }
  TFseparato* LinkSourceWindow() override { return this; }
  // The history records a page a link showed once, after its anchor.
  void SetLinkPageChange(bool changing) override { historyGuard_ = changing; }
  void LinkPageShown() override { PreviewPageChanged(); }
  void OpenHypertextLink(const LinkPlan& plan) override;
  // The main window is closed, and the print dialog shown, by the names
  // links give them, through the host.
  void CloseMainByLink() override;
  void CloseSelfByLink() override { postClose(); }
  void ShowPrintDialogByLink() override;
  void OpenPluginLink(TAEHoggetto* link) override;
  // The reader ignores what the window does not follow.
  void UnsupportedLink() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Closing empties the preview and frees its pages: a window that closes
  // itself from inside a click or a link does so once that has ended.
  void postClose();
  void refreshHistoryCombo();
  // The entry back (-1) or forward (+1) goes to; -1 when there is none.
  int nextEntry(int direction) const;
  void linkPreviewTo(TAEHset* document);
  // Twice, half a second apart after a target is shown: the window comes to
  // the front again (the window clicked takes the activation back once its
  // click is over) and goes to the anchor asked for once more.
  void bringToFront();

  SeparateWindowHost& host_;
  QString name_;
  int kind_ = Normal;
  bool fullScreen_ = false;
  bool resizable_ = true;
  bool recording_ = true;
  bool historyGuard_ = false;
  bool closing_ = false;
  QSize storedSize_;
  aeh::DocumentHandle own_;
  VisitedPages history_;
  QString rememberedFile_;
  int rememberedPage_ = -1;
  QTimer* frontTimer_ = nullptr;
  int frontTicks_ = 0;
  int pendingAnchor_ = -1;
};
