#pragma once
// TFdemo: the presentation window. It plays a hypertext of its own as a
// slide show in a read-only preview: a page that names a following page
// moves on by itself after its delay (the preview's slide timer), and the
// toolbar plays, pauses, stops, steps back, starts again and sets the
// speed. It is a link-runner window (link_runner_window.h): links clicked
// inside follow the same plans as in a separate viewer window
// (editor/link_plan.h) through the same runner; what only the main window
// does goes to it through SeparateWindowHost. The window is also a named
// target: "DemoWindow" (exactly so) is the window itself.
//
// The window is modal and freed by whoever made it.

#include "dialogs/links/widgets/link_runner_window.h"
#include "document/document_access.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <memory>

class FrameSetClock;
class QAction;
class QSlider;
class QToolBar;
class SeparateWindowHost;
class TAEHframeSet;
class TAEHoggetto;
class TQoSingleTimer;

class TFdemo : public QDialog, public LinkRunnerWindow {
  Q_OBJECT
 public:
  // The clock gives the preview's slide timer; none: the program's.
  explicit TFdemo(SeparateWindowHost& Host, QWidget* parent = nullptr, FrameSetClock* clock = nullptr);
  ~TFdemo() override;

  // --- published components ------------------------------------------------------------
  aeh::DocumentHandle AEHset1;
  TAEHframeSet* Preview = nullptr;
  QWidget* TopDock = nullptr;
  QToolBar* ToolbarFile = nullptr;
  QAction *Bplay = nullptr, *Bpause = nullptr, *BStop = nullptr, *Bback = nullptr, *Binizio = nullptr,
          *Bclose = nullptr;
  // "Velocità": 250 (slow) to 4000 (fast).
  QSlider* TrackBar1 = nullptr;
  // The window's own target name.
  QString WindowName = QStringLiteral("DemoWindow");

  // --- used by the main window -----------------------------------------------------------
  // The preview when Name is the window's name (same letters, same case),
  // else the preview's frame of that name (any case); nullptr when none.
  QObject* FindTargetFrame(const QString& Name);
  // Shows a link target found through FindTargetFrame; always true.
  bool ShowLinkTarget(QObject* Frame, TAEHoggetto* Target, int Anchor, int Mode);
  // Loads the file into AEHset1 unless the preview shows it already; false
  // when it cannot be read.
  bool LoadDocument(const QString& Path);
  // An "oxel:" address shown in the window.
  void OpenAddress(const QString& Address);

  // --- handlers -----------------------------------------------------------------------------
  void FormShow();
  void FormClose();
  void PreviewDoLink(QObject* Sender, QObject* Obj, TAEHoggetto* AOgg);
  void BplayClick();
  void BpauseClick();
  void BStopClick();
  void BbackClick();
  void BinizioClick();
  void TrackBar1Change();

  // --- what the link runner asks ------------------------------------------------------------
  TInsiemeCornici* LinkFrameSet() override;
  SeparateWindowHost& LinkHost() override { return host_; }
  void OpenHypertextLink(const LinkPlan& plan) override;
  // The main window is closed, and the print dialog shown, by the names
  // links give them, through the host.
  void CloseMainByLink() override;
  void CloseSelfByLink() override { done(0); }
  void ShowPrintDialogByLink() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;

 private:
  void bringToFront();
  void keepToolbarWhole();

  SeparateWindowHost& host_;
  TQoSingleTimer* frontTimer_ = nullptr;
  bool closed_ = false;
};
