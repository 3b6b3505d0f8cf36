#include "platform/termination_signals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

// SIGHUP comes when the terminal the program was started from closes or its
// connection drops: without it the program died at once, its changes lost.
const int watchedSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int watchedCount = sizeof(watchedSignals) / sizeof(watchedSignals[0]);

// The write end of the pipe, read by the handler: -1 while no watcher lives.
volatile sig_atomic_t pipeWriteEnd = -1;
int pipeReadEnd = -1;
struct sigaction previousActions[watchedCount];
// Which signals the watcher took: a SIGHUP ignored when it comes (nohup) is
// left ignored, also by the handler.
volatile sig_atomic_t taken[watchedCount] = {};

// Async-signal-safe only: write, sigaction, errno.
void onTerminationSignal(int signal) {
  const int saved = errno;
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  for (int i = 0; i < watchedCount; ++i) {
    if (taken[i]) sigaction(watchedSignals[i], &byDefault, nullptr);
  }
  const int fd = pipeWriteEnd;
  if (fd >= 0) {
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
  }
  errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
  if (pipeWriteEnd >= 0) return;  // another watcher lives
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  pipeReadEnd = ends[0];
  pipeWriteEnd = ends[1];
  notifier_ = new QSocketNotifier(pipeReadEnd, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { readPipe(); });

  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  for (const int s : watchedSignals) sigaddset(&action.sa_mask, s);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < watchedCount; ++i) {
    sigaction(watchedSignals[i], nullptr, &previousActions[i]);
    taken[i] = watchedSignals[i] != SIGHUP || previousActions[i].sa_handler != SIG_IGN;
    if (taken[i]) sigaction(watchedSignals[i], &action, nullptr);
  }
  active_ = true;
}

TerminationSignals::~TerminationSignals() {
  if (!active_) return;
  for (int i = 0; i < watchedCount; ++i) {
    if (taken[i]) sigaction(watchedSignals[i], &previousActions[i], nullptr);
    taken[i] = 0;
  }
  delete notifier_;
  const int writeEnd = pipeWriteEnd;
  pipeWriteEnd = -1;
  ::close(writeEnd);
  ::close(pipeReadEnd);
  pipeReadEnd = -1;
}

void TerminationSignals::readPipe() {
  unsigned char number = 0;
  int last = 0;
  while (::read(pipeReadEnd, &number, 1) == 1) last = number;
  if (last && onSignal_) onSignal_(last);
}

} // namespace platform
