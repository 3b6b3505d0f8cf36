// SIGTERM, SIGINT and SIGHUP reach the program's event loop through the
// watcher's pipe, once; the signals' earlier actions come back with the
// watcher's end. A SIGHUP ignored before (nohup) stays ignored.

#include "platform/termination_signals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace {

void (*handlerOf(int signal))(int) {
  struct sigaction now {};
  sigaction(signal, nullptr, &now);
  return now.sa_handler;
}

// An earlier handler of SIGHUP: not the default action, which would end the
// test if the watcher did not take the signal.
void earlierHangupHandler(int) {}

TEST(TerminationSignals, EachSignalReachesTheEventLoopOnceAndTheOldActionsComeBack) {
  // SIGHUP: the terminal the program was started from closed.
  for (const int sent : {SIGTERM, SIGINT, SIGHUP}) {
    std::signal(SIGTERM, SIG_IGN);
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGHUP, earlierHangupHandler);
    std::vector<int> received;
    {
      platform::TerminationSignals watcher([&](int signal) { received.push_back(signal); });
      ASSERT_TRUE(watcher.active());
      EXPECT_NE(handlerOf(sent), SIG_IGN);
      // A second watcher while one lives stays idle.
      platform::TerminationSignals second([](int) { ADD_FAILURE() << "the second watcher was called"; });
      EXPECT_FALSE(second.active());

      std::raise(sent);
      EXPECT_TRUE(received.empty());  // not in the handler: on the event loop
      QElapsedTimer clock;
      clock.start();
      while (received.empty() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      ASSERT_EQ(received, std::vector<int>{sent});
      // Handled once: a second signal would now take its default action.
      EXPECT_EQ(handlerOf(SIGTERM), SIG_DFL);
      EXPECT_EQ(handlerOf(SIGINT), SIG_DFL);
      EXPECT_EQ(handlerOf(SIGHUP), SIG_DFL);
    }
    EXPECT_EQ(handlerOf(SIGTERM), SIG_IGN);
    EXPECT_EQ(handlerOf(SIGINT), SIG_IGN);
    EXPECT_EQ(handlerOf(SIGHUP), earlierHangupHandler);
  }
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGHUP, SIG_DFL);
}

TEST(TerminationSignals, AHangupIgnoredBeforeStaysIgnored) {
  std::signal(SIGHUP, SIG_IGN);
  std::vector<int> received;
  {
    platform::TerminationSignals watcher([&](int signal) { received.push_back(signal); });
    ASSERT_TRUE(watcher.active());
    EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
    EXPECT_NE(handlerOf(SIGTERM), SIG_DFL);
    std::raise(SIGHUP);
    QCoreApplication::processEvents();
    EXPECT_TRUE(received.empty());
    // A signal that ends the program leaves the hangup ignored as it was.
    std::raise(SIGTERM);
    QElapsedTimer clock;
    clock.start();
    while (received.empty() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(received, std::vector<int>{SIGTERM});
    EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
  }
  EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
  std::signal(SIGHUP, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

} // namespace
