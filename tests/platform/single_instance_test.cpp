// One program per user, display and role: a later start hands its request
// to the running program and gets its answer, and the program acts on it only
// once the start confirmed it; a name left by a program that was killed is
// taken over, a name a running program holds is not.

#include "platform/widgets/single_instance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

class SingleInstanceTest : public ::testing::Test {
 protected:
  // The sockets live in a runtime folder of this test's own.
  void SetUp() override {
    previous_ = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
  }
  void TearDown() override { qputenv("XDG_RUNTIME_DIR", previous_); }

  // Asks as a later start does, from a thread of its own, while this
  // thread's events run.
  static SingleInstance::Reply askFromAnotherStart(const QString& key, const QByteArray& request,
                                                   int timeoutMs = 5000) {
    SingleInstance::Reply reply;
    std::atomic<bool> done{false};
    std::thread client([&] {
      reply = SingleInstance::ask(key, request, timeoutMs);
      done = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < timeoutMs + 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    client.join();
    return reply;
  }

  QTemporaryDir runtime_;
  QByteArray previous_;
};

} // namespace

TEST_F(SingleInstanceTest, ALaterStartGetsTheRunningProgramsAnswer) {
  const QString key = singleInstanceKey(QStringLiteral("prova"));
  ASSERT_FALSE(key.isEmpty());
  EXPECT_TRUE(key.startsWith(runtime_.path()));
  EXPECT_FALSE(SingleInstance::ask(key, "niente", 500).Listening);

  SingleInstance running;
  QList<QByteArray> requests;
  QList<QByteArray> done;
  ASSERT_TRUE(running.listen(key, [&](const QByteArray& request) -> SingleInstance::Response {
    requests << request;
    return {QByteArray("ricevuto ") + QByteArray::number(requests.size()), [&done, request] { done << request; }};
  }));
  const QByteArray accented = QStringLiteral("{\"file\":\"Però è/libro.aeh\"}").toUtf8();
  SingleInstance::Reply reply = askFromAnotherStart(key, accented);
  EXPECT_TRUE(reply.Listening);
  EXPECT_TRUE(reply.Answered);
  EXPECT_EQ(reply.Answer, "ricevuto 1");
  reply = askFromAnotherStart(key, "seconda");
  EXPECT_EQ(reply.Answer, "ricevuto 2");
  EXPECT_EQ(requests, (QList<QByteArray>{accented, "seconda"}));
  for (int i = 0; i < 50 && done.size() < 2; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(done, requests);

  // A start that gives up waiting (this thread answers nothing meanwhile)
  // is not followed later.
  reply = SingleInstance::ask(key, "tardi", 300);
  EXPECT_TRUE(reply.Listening);
  EXPECT_FALSE(reply.Answered);
  for (int i = 0; i < 30; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(requests.size(), 3);
  EXPECT_EQ(done.size(), 2);

  // A start that only asks for the front.
  bool activated = false;
  SingleInstance other;
  const QString otherKey = singleInstanceKey(QStringLiteral("altro"));
  ASSERT_TRUE(other.listen(otherKey, [&] { activated = true; }));
  std::atomic<bool> found{false};
  std::thread client([&] { found = SingleInstance::activateRunning(otherKey); });
  QElapsedTimer clock;
  clock.start();
  while (!activated && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  client.join();
  EXPECT_TRUE(found);
  EXPECT_TRUE(activated);

  // Once released, later starts run on their own.
  running.release();
  EXPECT_FALSE(SingleInstance::ask(key, "dopo", 500).Listening);
}

TEST_F(SingleInstanceTest, ARunningProgramKeepsItsNameAndADeadOnesNameIsTaken) {
  const QString key = singleInstanceKey(QStringLiteral("prova"));
  SingleInstance first;
  ASSERT_TRUE(first.listen(key, [](const QByteArray&) { return SingleInstance::Response{"primo", {}}; }));
  // A start that raced the first one cannot take the name from it.
  SingleInstance second;
  EXPECT_FALSE(second.listen(key, [](const QByteArray&) { return SingleInstance::Response{"secondo", {}}; }));
  EXPECT_EQ(askFromAnotherStart(key, "chi").Answer, "primo");
  first.release();

  // A socket left by a program that was killed: nobody answers on it.
  const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(left, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray path = QFile::encodeName(key);
  ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
  std::copy(path.begin(), path.end(), address.sun_path);
  ASSERT_EQ(::bind(left, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ::close(left);
  ASSERT_TRUE(QFile::exists(key));
  EXPECT_FALSE(SingleInstance::ask(key, "chi", 500).Listening);
  ASSERT_TRUE(second.listen(key, [](const QByteArray&) { return SingleInstance::Response{"secondo", {}}; }));
  EXPECT_EQ(askFromAnotherStart(key, "chi").Answer, "secondo");
}

TEST_F(SingleInstanceTest, AnOverlongRequestIsCutOffUnanswered) {
  const QString key = singleInstanceKey(QStringLiteral("prova"));
  SingleInstance running;
  int handled = 0;
  ASSERT_TRUE(running.listen(key, [&](const QByteArray&) {
    ++handled;
    return SingleInstance::Response{"letto", {}};
  }));
  const SingleInstance::Reply reply = askFromAnotherStart(key, QByteArray(200 * 1024, 'x'));
  EXPECT_TRUE(reply.Listening);
  EXPECT_TRUE(reply.Answer.isEmpty());
  EXPECT_EQ(handled, 0);
  // The program goes on answering.
  EXPECT_EQ(askFromAnotherStart(key, "breve").Answer, "letto");
}
