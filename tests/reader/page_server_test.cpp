#include "reader/page_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

TEST(ReaderPageServer, MacroAddresses) {
  struct Case {
    const char* macro;
    const char* address;  // empty: ignored
  };
  const Case cases[] = {
      {"show intro.aeh|3", "oxel://intro.aeh|3"},      // the word is compared upper-cased
      {"VISUALIZZA guida.aeh", "oxel://guida.aeh"},
      {"Visualizza a b.aeh|2\r\nSHOW other.aeh", "oxel://a b.aeh|2"},  // only the first line
      {"SHOW", ""},                                    // no blank
      {"SHOWintro.aeh", ""},
      {"OPEN intro.aeh", ""},
      {"", ""},
      {"SHOW ", "oxel://"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NeedHelpMacroAddress(QString::fromUtf8(c.macro)), QString::fromUtf8(c.address)) << c.macro;

  // The rest is cut to 127 characters.
  const QString longName(300, QLatin1Char('x'));
  EXPECT_EQ(NeedHelpMacroAddress(QStringLiteral("SHOW ") + longName),
            QStringLiteral("oxel://") + longName.left(127));
}

TEST(ReaderPageServer, PendingRequestIsReplacedAndTaken) {
  TReaderPageServer server;
  int armed = 0;
  server.OnShowRequest = [&] { ++armed; };
  server.NeedHelpExecuteMacro(QStringLiteral("open x.aeh"));
  EXPECT_EQ(armed, 0);
  EXPECT_TRUE(server.PendingShowRequest().isEmpty());
  server.NeedHelpExecuteMacro(QStringLiteral("show a.aeh|1"));
  server.NeedHelpExecuteMacro(QStringLiteral("show b.aeh|2"));
  EXPECT_EQ(armed, 2);
  EXPECT_EQ(server.TakePendingShowRequest(), QStringLiteral("oxel://b.aeh|2"));
  EXPECT_TRUE(server.PendingShowRequest().isEmpty());
}

TEST(ReaderPageServer, ServesOtherProgramsOverTheLocalSocket) {
  const QString program = QStringLiteral("/opt/reader/oxel3rd-") +
                          QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".exe");
  TReaderPageServer server;
  ASSERT_TRUE(server.Start(program));
  EXPECT_TRUE(server.Serving());

  // A second reader of the same name does not take the name over.
  TReaderPageServer second;
  EXPECT_FALSE(second.Start(program));

  int armed = 0;
  server.OnShowRequest = [&] { ++armed; };
  const auto waitForRequest = [&](int count) {
    const QDeadlineTimer deadline(5000);
    while (armed < count && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  };
  // The server runs in this thread: the client's write completes on its own
  // since a macro fits the socket's buffer, and the server reads it later.
  ASSERT_TRUE(SendNeedHelpMacro(program, QStringLiteral("show intro.aeh|3"), 2000));
  waitForRequest(1);
  EXPECT_EQ(server.TakePendingShowRequest(), QStringLiteral("oxel://intro.aeh|3"));

  ASSERT_TRUE(SendNeedHelpMacro(program, QStringLiteral("nonsense"), 2000));
  ASSERT_TRUE(SendNeedHelpMacro(program, QStringLiteral("SHOW b.aeh"), 2000));
  waitForRequest(2);
  EXPECT_EQ(armed, 2);  // the nonsense macro armed nothing
  EXPECT_EQ(server.TakePendingShowRequest(), QStringLiteral("oxel://b.aeh"));

  server.Stop();
  EXPECT_FALSE(SendNeedHelpMacro(program, QStringLiteral("SHOW c.aeh"), 200));
}

TEST(ReaderPageServer, ANameTakenInTheSharedTemporaryFolderChangesNothing) {
  // The user's runtime folder, and another user who took the name where a
  // bare socket name would land, listening for the requests.
  QTemporaryDir runtime;
  ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner));
  const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  const QString base = QStringLiteral("oxel3rd-") + QUuid::createUuid().toString(QUuid::Id128);
  QLocalServer squatter;
  ASSERT_TRUE(squatter.listen(base + QStringLiteral(".NeedHelp")));
  ASSERT_TRUE(squatter.fullServerName().startsWith(QDir::tempPath()));

  const QString program = QStringLiteral("/opt/reader/") + base + QStringLiteral(".exe");
  EXPECT_TRUE(PageServerName(program).startsWith(runtime.path() + QLatin1Char('/')));
  TReaderPageServer server;
  ASSERT_TRUE(server.Start(program));
  int armed = 0;
  server.OnShowRequest = [&] { ++armed; };
  ASSERT_TRUE(SendNeedHelpMacro(program, QStringLiteral("SHOW /home/anna/privato.aeh"), 2000));
  const QDeadlineTimer deadline(5000);
  while (armed < 1 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(server.TakePendingShowRequest(), QStringLiteral("oxel:///home/anna/privato.aeh"));
  EXPECT_FALSE(squatter.hasPendingConnections());
  server.Stop();
  if (saved.isEmpty())
    qunsetenv("XDG_RUNTIME_DIR");
  else
    qputenv("XDG_RUNTIME_DIR", saved);
}
