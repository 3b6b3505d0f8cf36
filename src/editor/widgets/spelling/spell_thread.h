#pragma once
// Background spelling of a page: a task on the GUI thread's timer that asks
// the page view for one paragraph text after the other, checks it with the
// spell checker and reports each error, so that the page view marks the
// misspelled characters. It waits 300 ms before the first paragraph and
// 100 ms between paragraphs; a long paragraph is checked in slices of a few
// milliseconds each, so typing never waits for spelling.
//
// The task calls the checker itself, on the GUI thread: nothing runs beside
// the editor, stopping (Terminate) takes effect at once, and the checker can
// never be closed under a running check. A checker closed or gone ends the
// run at its next step; one still reading its dictionary in the background
// is looked at again later.

#include "editor/paragraph_walker.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class BoxText;
class TAEHparag;
class TQoSpellChecker;
class TQoSpellThread;

// The state of one run, handed between the task and the page view.
struct TParInfoForThread {
  // The walk over the page box's paragraphs (Root and Current).
  ParagraphWalk Walk;
  // The box the walk began in; the run ends when it goes.
  QPointer<QObject> RootBox;
  int ParagraphIndex = 0;
  TAEHparag* Paragraph = nullptr;
  // The box of Paragraph.
  BoxText* ParagraphBox = nullptr;
  // 1 checks every paragraph again, 0 only those not checked yet.
  int Recheck = 0;
  QPointer<TQoSpellThread> Thread;
};

class TQoSpellThread : public QObject {
  Q_OBJECT
 public:
  using ParHandler = std::function<void(TQoSpellThread* Sender, TParInfoForThread& ParInfo)>;
  // The next text; empty ends the run.
  using GetParHandler = std::function<void(TQoSpellThread* Sender, QString& Text, TParInfoForThread& ParInfo)>;
  using ErrorHandler =
      std::function<void(QObject* Sender, int Status, TParInfoForThread& ParInfo, int Len, int BufPos)>;

  // Starts at once; the owner (the page view) deletes it with itself.
  TQoSpellThread(TQoSpellChecker* Checker, std::unique_ptr<TParInfoForThread> ParInfo, ParHandler EndHandler,
                 ParHandler ParDoneHandler, ErrorHandler OnError, GetParHandler OnGetPar, QObject* Owner);
  ~TQoSpellThread() override;

  // Stops the run now: the end step runs (once) and nothing more is checked.
  void Terminate();
  bool Finished() const { return finished_; }
  TParInfoForThread* ParInfo() const { return info_.get(); }

  // How long a step may hold the GUI thread before it yields (ms), and the
  // longest step so far (ns), for the benchmarks.
  static constexpr int StepBudgetMs = 3;
  qint64 LongestStepNs() const { return longestStep_; }

  // Runs the next step at once (the benchmarks and tests drive the task
  // without waiting for the timer).
  void Step();

 private:
  void end();

  QPointer<TQoSpellChecker> checker_;
  std::unique_ptr<TParInfoForThread> info_;
  ParHandler endHandler_, parDoneHandler_;
  ErrorHandler errorHandler_;
  GetParHandler getParHandler_;
  QTimer timer_;
  QString text_;
  // Where the check of text_ goes on; -1 while no text is in hand.
  int position_ = -1;
  bool finished_ = false;
  qint64 longestStep_ = 0;
};
