#pragma once
// TFricerca ("Ricerche ipertestuali - esplorazione collegamenti"): the
// non-modal window that answers two questions about the open document.
//  - TScerca: which pages use an object (a page, a picture, a file link, a
//    keyword or an internet link). The scan runs on the GUI thread, page by
//    page, processing pending messages after each page so that "Interrompi"
//    and other input are served; Searching is set meanwhile.
//  - TSdiag: for the page the main editor shows, which pages lead to it and
//    where it leads. Two threads (TQoSearchThreadDa, TQoSearchThreadPer) scan
//    a private copy of the document taken on the GUI thread
//    (TakeReferenceSnapshot), never the document itself; results come back in
//    batches through queued signals. Every exploration has a generation
//    number: a batch of an older exploration, or one that arrives while the
//    window closes, is dropped. A new exploration stops and joins the
//    previous pair first, and the window joins its threads before it goes.
//
// Closing never frees the window inside its own handler: FormClose hands the
// window to the main window (HypertextSearchHost::RequestDestroy, which posts
// ACM_DESTROY), and the main window frees it once the close is over.

#include "document/object_kinds.h"

#include <QDialog>
#include <QList>
#include <QThread>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;
class TAEHListView;
class TAEHoggetto;
class TAEHset;
class TFricerca;
class TQoSingleTimer;

// What the window needs of the main window.
struct HypertextSearchHost {
  // The open document (mainAEHset); the lists show its objects.
  TAEHset* Document = nullptr;
  // The page the main editor shows (MainPageNumber), -1 for none.
  std::function<int()> ShownPage;
  // Shows a page of the open document in the main editor (-1: none).
  std::function<void(int page)> ShowPage;
  // DocumentSession::RefreshPage: the page the main editor shows is stored
  // with the edits not yet in the document, so that a scan reads the page as
  // the author sees it.
  std::function<void()> RefreshPage;
  // LinkFollowing::OpenHypertextAddress: an "oxel:" address, in this hypertext
  // or another.
  std::function<void(const QString& address)> OpenHypertextAddress;
  // TMainForm.OpenFileLink.
  std::function<void(TAEHoggetto* link)> OpenFileLink;
  // Any other address, handed to the desktop (the program's launcher, which
  // asks before anything is run).
  std::function<void(const QString& address)> OpenAddress;
  // ToolWindows::DeleteAlbumObjects with the only-unused flag off: the album
  // clean-up window on the objects.
  std::function<void(std::vector<TAEHoggetto*>& objects)> DeleteAlbumObjects;
  // DocumentSession::SetModified(true), after an object was renamed in place.
  std::function<void()> SetModified;
  // Posts ACM_DESTROY with the window; the main window frees it afterwards.
  std::function<void(TFricerca* window)> RequestDestroy;
};

// One exploration thread: it scans a private copy of the document for one
// page and sends what it finds, batch by batch, tagged with its exploration's
// generation. Stopping is the thread's interruption flag.
class TQoSearchThreadDaPer : public QThread {
  Q_OBJECT
 public:
  TQoSearchThreadDaPer(std::shared_ptr<const TAEHset> snapshot, ObjectRef page, int generation,
                       QObject* parent = nullptr);
  ~TQoSearchThreadDaPer() override;

  int Generation() const { return generation_; }
  ObjectRef Page() const { return page_; }
  // Called in the thread before each page the "from" scan asks (tests hold
  // the scan there).
  std::function<void(TQoSearchThreadDaPer* thread, int slot)> BeforePage;
  // Called in the thread just before the scan starts (tests hold it there).
  std::function<void(TQoSearchThreadDaPer* thread)> BeforeSearch;

 signals:
  // A batch found (emitted in the thread, delivered queued).
  void Found(int generation, const QList<qint32>& refs);

 protected:
  void run() override;
  // Fills the results; sends a batch on its own where it likes.
  virtual void Search() = 0;
  // Asks the scan to stop and waits for the thread: every kind of scan does
  // so in its own destructor, since a thread still running would otherwise
  // call a scan whose object is already half gone.
  void stopAndWait();
  void deliver(std::vector<ObjectRef>&& refs);

  std::shared_ptr<const TAEHset> snapshot_;
  ObjectRef page_;
  int generation_;
};

// The pages that refer to the page, every 5 pages as they are found.
class TQoSearchThreadDa final : public TQoSearchThreadDaPer {
  Q_OBJECT
 public:
  using TQoSearchThreadDaPer::TQoSearchThreadDaPer;
  ~TQoSearchThreadDa() override { stopAndWait(); }
  static constexpr std::size_t BatchSize = 5;

 protected:
  void Search() override;
};

// Where the page leads, in one batch.
class TQoSearchThreadPer final : public TQoSearchThreadDaPer {
  Q_OBJECT
 public:
  using TQoSearchThreadDaPer::TQoSearchThreadDaPer;
  ~TQoSearchThreadPer() override { stopAndWait(); }

 protected:
  void Search() override;
};

class TFricerca : public QDialog {
  Q_OBJECT
 public:
  explicit TFricerca(HypertextSearchHost host, QWidget* parent = nullptr);
  ~TFricerca() override;

  // The two tabs.
  enum Tab { TabSearch, TabExplore };
  void ShowTab(int tab);
  int CurrentTab() const;

  // Both results outdated: the next activation or tab change refreshes. A
  // scan or an exploration of the previous state is stopped.
  void MarkOutdated();
  // True while a usage scan or a reload of the result list runs.
  bool Searching() const { return searching_; }
  bool SearchOutdated() const { return searchOutdated_; }
  bool ExplorationOutdated() const { return explorationOutdated_; }
  // The exploration threads still running (0 to 2).
  int RunningThreads() const;
  // The generation of the exploration shown.
  int Generation() const { return generation_; }
  // Set on each exploration thread before it starts (tests).
  std::function<void(TQoSearchThreadDaPer& thread)> OnThreadMade;

  // --- components ---------------------------------------------------------------------------
  QTabWidget* Pages = nullptr;
  QWidget *TScerca = nullptr, *TSdiag = nullptr;
  QComboBox* CBtipoRic = nullptr;
  TAEHListView *AEHListViewOgg = nullptr, *AEHListViewTrov = nullptr, *AEHListViewDa = nullptr,
               *AEHListViewPer = nullptr;
  QPushButton *IniziaRicerca = nullptr, *BInterrompi = nullptr, *BVaiAPag = nullptr, *Bcanc = nullptr,
              *BReload = nullptr, *BOk = nullptr, *BAnnulla = nullptr;
  QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr, *SpeedButton4 = nullptr,
              *SpeedButton5 = nullptr, *SpeedButton6 = nullptr, *SpeedButton7 = nullptr, *SpeedButton8 = nullptr,
              *BFileIcons = nullptr, *BFileList = nullptr, *BFileReport = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* Lcorrente = nullptr;
  QWidget* Panel3 = nullptr;

  // --- handlers -----------------------------------------------------------------------------
  void FormShow();
  void FormActivate();
  void PageControlChange();
  // An item of CBtipoRic chosen (click, or Enter in it).
  void CBtipoRicClick();
  // "Cerca", or a double-click in the object list.
  void IniziaRicercaClick();
  void BInterrompiClick();
  // A click or key release in the object list.
  void AEHListViewOggClick();
  // The per-page decision of the usage scan.
  void AEHListViewTrovFilter(TAEHoggetto* page, bool& accept);
  void AEHListViewTrovDblClick();
  void BVaiAPagClick();
  void BcancClick();
  // "Aggiorna" on either tab.
  void BReloadClick();
  // Starts an exploration of the page the main editor shows.
  void StartExploration();
  void AEHListViewDaDblClick();
  void AEHListViewPerDblClick();
  // Stops the exploration threads and joins them; their late batches are
  // dropped.
  void StopThreads();
  void BOkClick();
  void BAnnullaClick();
  bool FormCloseQuery();
  void FormClose();
  // A batch of an exploration thread, on the GUI thread.
  void DeliverResults(bool from, int generation, const QList<qint32>& refs);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void reject() override;
  // Enter in CBtipoRic chooses its item; a key released in the object list
  // acts as a click there.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildSearchTab();
  QWidget* buildExploreTab();
  void reloadObjects();
  void reloadFound();
  void showFoundPage(TAEHListView* list);
  void follow(TAEHListView* list);
  void showCurrentTitle();
  // The host stores the page shown with its edits; false when the window
  // closed meanwhile.
  bool storeShownPage();
  void armFrontTimer();
  void editStart();
  void editStop();

  HypertextSearchHost host_;
  bool searchOutdated_ = true;
  bool explorationOutdated_ = true;
  bool searching_ = false;
  bool stopRequest_ = true;
  bool scanned_ = false;
  bool closed_ = false;
  bool okPressed_ = false;
  ObjectRef searchedRef_ = NoRef;
  int generation_ = 0;
  // The page shown before an in-place rename of it; -1 when none.
  int renamedPage_ = -1;
  std::unique_ptr<TQoSearchThreadDaPer> threadDa_;
  std::unique_ptr<TQoSearchThreadDaPer> threadPer_;
  TQoSingleTimer* frontTimer_ = nullptr;
};
