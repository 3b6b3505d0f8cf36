// SIGTERM (a desktop logout) ends the reader as its close does, whatever it
// is showing. A publication that cannot be read at start says so in a
// message of the window's first show, before the main loop runs: the signal
// once closed the window behind the message, whose loop went on, and the
// reader stayed with nobody to answer it.

#include "program_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using testing_support::ProgramHome;
using testing_support::waitWhileRunning;

TEST(ReaderProgram, SIGTERMEndsItWithAMessageOfItsFirstShowUp) {
  ProgramHome home;
  const QString broken = home.path(QStringLiteral("rotto.aeh"));
  {
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("non un ipertesto");
  }
  QProcess program;
  program.setProcessEnvironment(home.environment());
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(QStringLiteral(QUILLORY_READER_PROGRAM), {broken});
  ASSERT_TRUE(program.waitForStarted(10000));
  // The reader listens for a later start (per user and display) just before
  // its window shows.
  const QDir runtime(home.path(QStringLiteral("runtime")));
  const QString listening = QStringLiteral("quillory-reader-%1-*").arg(::getuid());
  ASSERT_TRUE(waitWhileRunning(program, [&] { return !runtime.entryList({listening}, QDir::System).isEmpty(); }));

  ASSERT_TRUE(testing_support::endsOnSignal(program, SIGTERM)) << "still running after SIGTERM";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
