#pragma once
// Whether Qt's thread pool did any work while a watch lived: the pool's
// threads ("Thread (pooled)") that came or were switched to since, read from
// the kernel's per-thread counters. Painting that hands fills to the pool
// wakes at least one of them.

#include <QThread>
#include <QThreadPool>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>

namespace testing_support {

class PoolThreadWatch {
 public:
  // The pool's idle threads are kept for as long as the watch lives, so that
  // none wakes to leave on its own. The watch begins once every thread of the
  // pool is asleep: a thread that has just handed back its work still has to
  // go back to waiting.
  PoolThreadWatch() : expiry_(QThreadPool::globalInstance()->expiryTimeout()) {
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    QThreadPool::globalInstance()->waitForDone();
    before_ = switches();
    for (int tries = 0; tries < 100; ++tries) {
      QThread::msleep(5);
      auto now = switches();
      if (now == before_) break;
      before_ = std::move(now);
    }
  }
  ~PoolThreadWatch() { QThreadPool::globalInstance()->setExpiryTimeout(expiry_); }
  PoolThreadWatch(const PoolThreadWatch&) = delete;
  PoolThreadWatch& operator=(const PoolThreadWatch&) = delete;

  // The pool's threads that started or ran since the watch began.
  int threadsWoken() const {
    int woken = 0;
    for (const auto& [thread, count] : switches()) {
      const auto earlier = before_.find(thread);
      if (earlier == before_.end() || earlier->second != count) ++woken;
    }
    return woken;
  }

 private:
  // Context switches so far of each of the pool's threads, by thread id.
  static std::map<std::string, long> switches() {
    std::map<std::string, long> result;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
      std::string name;
      std::getline(std::ifstream(task.path() / "comm"), name);
      if (name != "Thread (pooled)") continue;
      std::ifstream status(task.path() / "status");
      long total = 0;
      for (std::string line; std::getline(status, line);) {
        if (line.find("ctxt_switches:") != std::string::npos) total += std::stol(line.substr(line.find(':') + 1));
      }
      result[task.path().filename().string()] = total;
    }
    return result;
  }

  int expiry_;
  std::map<std::string, long> before_;
};

} // namespace testing_support
