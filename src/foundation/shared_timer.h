#pragma once
// The shared 100 ms clock of the programs and its clients, and the thread that
// waits for a started program to end.
//
// Every client counts down by 100 per tick, whatever the real time between two
// ticks, and fires when its countdown runs out; so periods are multiples of
// 100 ms and stretch while the event loop is busy.

#include "platform/process.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TQo100Timer;

class TQoSingleTimer {
 public:
  using Handler = std::function<void(TQoSingleTimer*)>;

  std::int32_t Countdown = 1000;
  std::int32_t Interval = 1000;
  bool Enabled = false;
  Handler OnTimer;
  void* TagObject = nullptr;
  std::int32_t Tag = 0;
  QString TagText;

  void SetEnabled(bool value);
  void SetInterval(std::int32_t ms);
  void SetOnTimer(Handler handler);
  void Reload() { Countdown = Interval; }
  void Tick();

 private:
  friend class TQo100Timer;
  TQoSingleTimer() = default;
  bool removed_ = false;
};

class TQo100Timer : public QObject {
  Q_OBJECT
 public:
  explicit TQo100Timer(QObject* owner = nullptr);
  ~TQo100Timer() override;

  bool Enabled() const { return enabled_; }
  std::int32_t Interval() const { return interval_; }
  void SetEnabled(bool value);
  void UpdateTimer();

  TQoSingleTimer* AddTimer();
  // Frees the client when it is registered here; a client removed while the
  // clock is ticking is freed once the tick is over.
  void RemoveTimer(TQoSingleTimer* client);
  int ClientCount() const { return static_cast<int>(clients_.size()); }

  // One tick: every client from the last to the first. Descendants may replace it.
  virtual void Timer();

 private:
  void guardedTimer();

  bool enabled_ = false;
  std::int32_t interval_ = 100;
  std::vector<std::unique_ptr<TQoSingleTimer>> clients_;
  std::vector<std::unique_ptr<TQoSingleTimer>> removedDuringTick_;
  int tickDepth_ = 0;
  QTimer* systemTimer_;
};

// The one shared clock; the main windows switch it on and off.
extern TQo100Timer* const Qo100Timer;

// Waits in a thread of its own until a started program ends, then runs its
// termination handler in the main thread and frees itself.
class TProcDoneThread : public QThread {
  Q_OBJECT
 public:
  using Handler = std::function<void(TProcDoneThread*)>;

  static TProcDoneThread* Create(platform::ProcessHandle process, Handler onTerminate);

  platform::ProcessHandle Process;
  Handler OnTerminate;

 protected:
  void run() override;

 private:
  TProcDoneThread(platform::ProcessHandle process, Handler onTerminate);
};
