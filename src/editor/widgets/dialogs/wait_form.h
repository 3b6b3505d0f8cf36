#pragma once
// The small form a paste shows while another program is still producing the
// data: a message and a progress bar that steps once a second and starts over
// after its end. The paste polls WaitState on its own timer; nothing here
// runs the event loop.

#include <QDialog>
#include <QPointer>
#include <atomic>

class QLabel;
class QProgressBar;
class TQo100Timer;
class TQoSingleTimer;

class TFTimeElapse : public QDialog {
  Q_OBJECT
 public:
  // The step timer is a client of the given clock (the shared one by default).
  explicit TFTimeElapse(QWidget* parent = nullptr, TQo100Timer* clock = nullptr);
  ~TFTimeElapse() override;

  enum : int { Waiting = 0, Done = 1, ClosedByUser = 3 };

  QLabel* Label1;
  QProgressBar* ProgressBar1;
  TQoSingleTimer* StepTimer = nullptr;
  // Written by the thread that reads the clipboard (Done) or by the user
  // closing the form (ClosedByUser); read by the paste.
  std::atomic<int> WaitState{Waiting};

  void Step();
  // The user closes the form (its close button or Escape).
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QPointer<TQo100Timer> clock_;
};
