#include "foundation/shared_timer.h"

#include "foundation/absorbed_failure.h"
#include "platform/message_box.h"

#include <QCoreApplication>
#include <algorithm>

void TQoSingleTimer::SetEnabled(bool value) {
  if (value == Enabled) return;
  Enabled = value;
  Reload();
}

void TQoSingleTimer::SetInterval(std::int32_t ms) {
  if (ms == Interval) return;
  Interval = ms;
  Reload();
}

void TQoSingleTimer::SetOnTimer(Handler handler) {
  OnTimer = std::move(handler);
  Reload();
}

void TQoSingleTimer::Tick() {
  if (!Enabled || removed_) return;
  Countdown -= 100;
  if (Countdown > 0) return;
  try {
    if (OnTimer) OnTimer(this);
    // A handler that failed leaves the countdown run out, so it fires again on
    // the very next tick.
    Reload();
  } catch (...) {
    absorbFailure("a handler that failed fires again on the next tick");
  }
}

TQo100Timer::TQo100Timer(QObject* owner) : QObject(owner), systemTimer_(new QTimer(this)) {
  systemTimer_->setTimerType(Qt::CoarseTimer);
  connect(systemTimer_, &QTimer::timeout, this, &TQo100Timer::guardedTimer);
}

TQo100Timer::~TQo100Timer() {
  enabled_ = false;
  UpdateTimer();
  while (!clients_.empty()) clients_.pop_back();
}

void TQo100Timer::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  UpdateTimer();
}

void TQo100Timer::UpdateTimer() {
  systemTimer_->stop();
  if (interval_ != 0 && enabled_) systemTimer_->start(interval_);
}

TQoSingleTimer* TQo100Timer::AddTimer() {
  clients_.push_back(std::unique_ptr<TQoSingleTimer>(new TQoSingleTimer()));
  return clients_.back().get();
}

void TQo100Timer::RemoveTimer(TQoSingleTimer* client) {
  auto it = std::find_if(clients_.begin(), clients_.end(), [&](const auto& c) { return c.get() == client; });
  if (it == clients_.end()) return;
  std::unique_ptr<TQoSingleTimer> owned = std::move(*it);
  clients_.erase(it);
  if (tickDepth_ > 0) {
    // The tick may still be inside this client's handler: free it afterwards.
    owned->removed_ = true;
    removedDuringTick_.push_back(std::move(owned));
  }
}

void TQo100Timer::Timer() {
  // Clients added during the pass wait for the next one; clients removed during
  // it are skipped and freed when it is over.
  std::vector<TQoSingleTimer*> pass;
  pass.reserve(clients_.size());
  for (const auto& c : clients_) pass.push_back(c.get());
  ++tickDepth_;
  struct Leave {
    TQo100Timer* self;
    ~Leave() {
      if (--self->tickDepth_ == 0) self->removedDuringTick_.clear();
    }
  } leave{this};
  for (auto it = pass.rbegin(); it != pass.rend(); ++it) (*it)->Tick();
}

void TQo100Timer::guardedTimer() {
  try {
    Timer();
  } catch (...) {
    platform::messageBox({QCoreApplication::applicationName(), caughtFailureText(), platform::MessageIcon::Error,
                          platform::MessageButtons::Ok});
  }
}

namespace {
TQo100Timer* makeSharedTimer() {
  static std::unique_ptr<TQo100Timer> instance(new TQo100Timer(nullptr));
  return instance.get();
}
} // namespace

TQo100Timer* const Qo100Timer = makeSharedTimer();

TProcDoneThread::TProcDoneThread(platform::ProcessHandle process, Handler onTerminate)
    : Process(process), OnTerminate(std::move(onTerminate)) {
  // finished() comes from the waiting thread; this object lives in the main
  // thread, so the handler runs there.
  connect(this, &QThread::finished, this, [this] {
    if (OnTerminate) {
      try {
        OnTerminate(this);
      } catch (...) {
        absorbFailure("the end of a thread is told from its finished signal, which must not throw into the event loop");
      }
    }
    deleteLater();
  });
}

TProcDoneThread* TProcDoneThread::Create(platform::ProcessHandle process, Handler onTerminate) {
  auto* thread = new TProcDoneThread(process, std::move(onTerminate));
  thread->start();
  return thread;
}

void TProcDoneThread::run() { platform::waitForProcess(Process); }
