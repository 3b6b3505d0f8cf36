#pragma once
// A long run of a dialog that lets window messages run meanwhile (so that it
// repaints and shows its progress): while it runs, the dialog's commands are
// disabled, and a second start (a click that was already queued, a key) is
// refused instead of running the work twice.
//
//   LongRunGuard run(running_, this);
//   if (!run.Started()) return;

#include <QPointer>
#include <QWidget>
#include <vector>

class LongRunGuard {
 public:
  // Starts a run unless running is already set. The buttons of dialog that
  // are enabled are disabled until the guard ends.
  LongRunGuard(bool& running, QWidget* dialog);
  ~LongRunGuard();
  LongRunGuard(const LongRunGuard&) = delete;
  LongRunGuard& operator=(const LongRunGuard&) = delete;

  bool Started() const { return running_ != nullptr; }

 private:
  bool* running_ = nullptr;
  std::vector<QPointer<QWidget>> disabled_;
};
