#pragma once
// A long run of a dialog that lets window messages run meanwhile (so that it
// repaints and shows its progress): while it runs, the dialog's commands are
// disabled, and a second start (a click that was already queued, a key) is
// refused instead of running the work twice. A run the author may stop keeps
// its "Annulla" enabled, and the dialog's own handler of that button tells
// the run to stop.
//
//   LongRunGuard run(running_, this, BAnnulla);
//   if (!run.Started()) return;
//   ... each step: run.Pump();

#include <QPointer>
#include <QWidget>
#include <vector>

class QAbstractButton;

class LongRunGuard {
 public:
  // Starts a run unless running is already set. The buttons of dialog that
  // are enabled are disabled until the guard ends, all but cancel.
  LongRunGuard(bool& running, QWidget* dialog, QAbstractButton* cancel = nullptr);
  ~LongRunGuard();
  LongRunGuard(const LongRunGuard&) = delete;
  LongRunGuard& operator=(const LongRunGuard&) = delete;

  bool Started() const { return running_ != nullptr; }

  // Lets the waiting window messages run, so that the windows paint. The
  // author's input runs too when the run can take it (it has its "Annulla");
  // otherwise it waits for the end of the run, where it meets the commands
  // still disabled.
  void Pump();
  // The same from a progress handler that may also be called outside a
  // guarded run (run is nullptr then, and every waiting message runs).
  static void Pump(LongRunGuard* run);

 private:
  bool* running_ = nullptr;
  bool takesInput_ = false;
  std::vector<QPointer<QWidget>> disabled_;
};
