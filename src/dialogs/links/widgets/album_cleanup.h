#pragma once
// TFCancella ("Cancella oggetti dagli album interni"): before shared objects
// of the open document are deleted, shows where each of them is used (the
// usage search of album_usage_search.h, started when the window shows), and
// on "&Ok" removes every reference to them from pages and custom objects and
// deletes them: all of them, or only those the search found unused.
//
// The search thread is stopped and joined on every way out (OK, cancel,
// closing, destruction) before anything is deleted; what it had not
// reported by then does not count. The first page (reference 0) is never
// deleted here.

#include "document/object_kinds.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTextEdit;
class TAEHCustomFrameSet;
class TAEHoggetto;
class TAEHset;
class TQoSearchThread;

// Tells the author that the first page is never deleted: said by a delete
// command whose selection held nothing else, which would otherwise do
// nothing without a word.
void TellFirstPageIsKept();

class TFCancella : public QDialog {
  Q_OBJECT
 public:
  TFCancella(TAEHset* document, TAEHCustomFrameSet* mainEditor, QWidget* parent = nullptr);
  ~TFCancella() override;

  bool OnlyUnused = true;
  // F1 (TMainForm.ShowHelp).
  std::function<void(QWidget* form)> ShowHelp;
  // Handed to the search thread (TQoSearchThread::BeforeObject): tests hold
  // the search there.
  std::function<void(int position)> SearchPause;
  std::vector<ObjectRef> Objects;
  std::vector<ObjectRef> UnusedObjects;

  QTabWidget* Cancellazione = nullptr;
  QWidget *Riferimenti = nullptr, *TScomp = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
  QTextEdit* MemoList = nullptr;
  QPlainTextEdit* MemoSel = nullptr;
  QProgressBar *ProgressBar1 = nullptr, *ProgressBar2 = nullptr;
  QPushButton *BOk = nullptr, *BAnnulla = nullptr;

  void SetObjects(const std::vector<TAEHoggetto*>& list);
  // True while the usage search runs.
  bool Searching() const;
  TQoSearchThread* SearchThread() const { return thread_; }

  void FormShow();
  void FormClose();
  void ShowReport(const QStringList& lines, ObjectRef ref, bool unused);
  void SearchDone();
  void BOkClick();
  void BAnnullaClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  // Tells the search to stop, waits for it, and lets no report of it arrive
  // afterwards.
  void stopSearch();
  void deleteObjects();
  void markDeleted(int line);
  QString nameOf(ObjectRef ref) const;

  TAEHset* document_;
  QPointer<TAEHCustomFrameSet> mainEditor_;
  TQoSearchThread* thread_ = nullptr;
  QString selectedCaption_;
  bool searchFinished_ = false;
  // The page the main editor showed before OK; page 0 once that page is deleted.
  int rememberedPage_ = -1;
  bool started_ = false;
};
