/*
 * Checks client timers against a clock whose Timer() call stands for one step of 100 ms. Most
 * tests own a local clock and call Timer() by hand, so no real time passes; the counting() clients
 * raise their Tag at each firing and the tests compare it. The last two tests need Qt's event
 * loop: one switches the shared clock on and off, the other waits for a process and checks which
 * thread runs the handler.
 */
#include "foundation/shared_timer.h"

#include "test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
// Ticks counted until the client first fires.
int ticksToFire(TQo100Timer& clock, TQoSingleTimer* client, int limit = 50) {
  // Ticks are counted from 1, so a 1000 ms client gives 10; -1 means Tag never changed within the
  // limit.
  for (int i = 1; i <= limit; ++i) {
    const int before = client->Tag;
    clock.Timer();
    if (client->Tag != before) return i;
  }
  return -1;
}
TQoSingleTimer* counting(TQo100Timer& clock, int interval) {
  TQoSingleTimer* c = clock.AddTimer();
  c->SetInterval(interval);
  c->SetOnTimer([](TQoSingleTimer* t) { ++t->Tag; });
  c->SetEnabled(true);
  return c;
}
} // namespace

TEST(QoTimer, ClientsFireAfterTheirIntervalInHundredMillisecondSteps) {
  TQo100Timer clock;
  TQoSingleTimer* fresh = clock.AddTimer();
  EXPECT_EQ(fresh->Interval, 1000);
  EXPECT_EQ(fresh->Countdown, 1000);
  EXPECT_FALSE(fresh->Enabled);

  EXPECT_EQ(ticksToFire(clock, counting(clock, 1000)), 10);
  TQoSingleTimer* c250 = counting(clock, 250);
  // 250 runs down through 150 and 50 and is used up on the third tick. The second round also takes
  // 3, because the reload restores the full 250 and does not carry over the 50 ms overrun.
  EXPECT_EQ(ticksToFire(clock, c250), 3);
  EXPECT_EQ(ticksToFire(clock, c250), 3);
  EXPECT_EQ(ticksToFire(clock, counting(clock, 50)), 1);
}

TEST(QoTimer, SettersReloadOnlyOnChangeExceptTheHandler) {
  TQo100Timer clock;
  TQoSingleTimer* c = counting(clock, 500);
  clock.Timer();
  clock.Timer();
  EXPECT_EQ(c->Countdown, 300);
  c->SetEnabled(true);
  c->SetInterval(500);
  EXPECT_EQ(c->Countdown, 300);
  // Assigning even the same handler reloads the countdown, from 300 back to 500, unlike the two
  // setters above.
  c->SetOnTimer(c->OnTimer);
  EXPECT_EQ(c->Countdown, 500);
}

TEST(QoTimer, AFailingHandlerFiresAgainOnEveryTickUntilItSucceeds) {
  TQo100Timer clock;
  TQoSingleTimer* c = clock.AddTimer();
  int calls = 0;
  c->SetInterval(300);
  c->SetOnTimer([&](TQoSingleTimer*) {
    if (++calls < 3) throw std::runtime_error("not yet");
  });
  c->SetEnabled(true);
  const testing_support::ExpectAbsorbedFailure expect;
  // Ticks 1 to 3 use up the 300 ms. The throw on the third prevents the reload, so the client is
  // still due on ticks 4 and 5.
  for (int i = 0; i < 3; ++i) clock.Timer();
  EXPECT_EQ(calls, 1);
  clock.Timer();
  EXPECT_EQ(calls, 2);
  clock.Timer();
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(c->Countdown, 300);  // succeeded: reloaded
  clock.Timer();
  EXPECT_EQ(calls, 3);
  // Each failure is recorded, none reaches the author.
  ASSERT_EQ(expect.failures().size(), 2u);
  EXPECT_EQ(expect.failures()[0].what, "not yet");
}

TEST(QoTimer, HandlersMayRemoveClientsIncludingTheirOwn) {
  TQo100Timer clock;
  int otherFired = 0;
  TQoSingleTimer* other = clock.AddTimer();
  other->SetInterval(100);
  other->SetOnTimer([&](TQoSingleTimer*) { ++otherFired; });
  other->SetEnabled(true);
  TQoSingleTimer* self = clock.AddTimer();
  self->SetInterval(100);
  self->SetOnTimer([&](TQoSingleTimer* t) {
    clock.RemoveTimer(t);
    clock.RemoveTimer(other);
  });
  self->SetEnabled(true);
  clock.Timer();  // self is ticked first (last added) and removes both
  // Both clients must already be gone when Timer() returns, not at some later tick.
  EXPECT_EQ(clock.ClientCount(), 0);
  EXPECT_EQ(otherFired, 0);  // removed during the pass: not ticked
  clock.Timer();
  EXPECT_EQ(otherFired, 0);
}

TEST(QoTimer, ClientsAddedDuringATickWaitForTheNextOne) {
  TQo100Timer clock;
  TQoSingleTimer* added = nullptr;
  TQoSingleTimer* adder = clock.AddTimer();
  adder->SetInterval(100);
  adder->SetOnTimer([&](TQoSingleTimer* t) {
    if (!added) added = counting(clock, 100);
    // The adder switches itself off, so the second tick concerns only the new client.
    t->SetEnabled(false);
  });
  adder->SetEnabled(true);
  clock.Timer();
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->Tag, 0);
  clock.Timer();
  EXPECT_EQ(added->Tag, 1);
}

TEST(QoTimer, RemovingAStrangerDoesNothing) {
  TQo100Timer a, b;
  TQoSingleTimer* c = counting(b, 100);
  // Clock a does not hold c, so the call must leave b's list and the client itself untouched.
  a.RemoveTimer(c);
  EXPECT_EQ(b.ClientCount(), 1);
  b.Timer();
  EXPECT_EQ(c->Tag, 1);
}

TEST(QoTimer, TheSharedClockTicksOnlyWhenSwitchedOn) {
  TQoSingleTimer* c = counting(*Qo100Timer, 100);
  QElapsedTimer t;
  // 250 ms of event processing spans two steps, enough for a running clock to have fired the 100
  // ms client.
  t.start();
  while (t.elapsed() < 250) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(c->Tag, 0);
  Qo100Timer->SetEnabled(true);
  t.restart();
  while (c->Tag == 0 && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // The clock is shared by the whole program, so it is switched off and the client removed before
  // the next test.
  Qo100Timer->SetEnabled(false);
  EXPECT_GE(c->Tag, 1);
  Qo100Timer->RemoveTimer(c);
}

TEST(QoTimer, ProcessWaitThreadRunsItsHandlerInTheMainThread) {
  platform::ProcessHandle h = platform::startWaitableProgram("sh", {"-c", "sleep 0.1"});
  ASSERT_NE(h, platform::InvalidProcess);
  bool done = false;
  Qt::HANDLE handlerThread = nullptr;
  // The lambda captures locals by reference, so the test has to keep processing events until it
  // has run.
  TProcDoneThread::Create(h, [&](TProcDoneThread*) {
    done = true;
    handlerThread = QThread::currentThreadId();
  });
  QElapsedTimer t;
  t.start();
  while (!done && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(done);
  EXPECT_EQ(handlerThread, QThread::currentThreadId());

  bool invalidDone = false;
  // An invalid handle leaves nothing to wait for, yet the handler must still be called.
  TProcDoneThread::Create(platform::InvalidProcess, [&](TProcDoneThread*) { invalidDone = true; });
  t.restart();
  while (!invalidDone && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(invalidDone);
  // Deferred deletions are asked for by type, since processEvents() alone may leave them queued.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
