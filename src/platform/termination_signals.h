#pragma once
// SIGTERM, SIGINT and SIGHUP (a logout, a kill, Ctrl+C in the terminal, the
// terminal closed) handed to the program's event loop: the signal handler
// only writes the signal's number into a pipe (nothing else is safe there),
// and the pipe's reader calls OnSignal on the GUI thread, where the program
// can end as a close does.
//
// One watcher at a time. After the first signal the signals are back to their
// default action, so a second Ctrl+C ends a program that hangs. A SIGHUP
// ignored when the watcher comes (the program started by nohup) stays
// ignored.
// Destroying the watcher puts back what was there before it.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace platform {

class TerminationSignals : public QObject {
  Q_OBJECT
 public:
  explicit TerminationSignals(std::function<void(int signal)> onSignal, QObject* parent = nullptr);
  ~TerminationSignals() override;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // False when the pipe or the handlers could not be set up (the signals then
  // keep their default action).
  bool active() const { return active_; }

 private:
  void readPipe();

  std::function<void(int)> onSignal_;
  QSocketNotifier* notifier_ = nullptr;
  bool active_ = false;
};

} // namespace platform
