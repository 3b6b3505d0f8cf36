/*
 * Starts real programs, mostly sh with a short script, and judges them by what they leave behind:
 * a file in a temporary folder, captured output or an exit code. A started program runs alongside
 * the test, so its file is read after waitForProcess has returned true.
 */
#include "platform/process.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

TEST(Process, ArgumentsReachTheProgramAsTheyAre) {
  QTemporaryDir dir;
  const QString out = dir.filePath("out.txt");
  // A shell would expand these; a program started with an argument list sees them literally.
  const QString tricky = "$(touch " + dir.filePath("pwned") + "); `id` *";
  // With "sh -c" the argument after the script becomes $0, so the second "sh" fills that place and
  // tricky and out arrive as $1 and $2.
  ProcessHandle h = startWaitableProgram("sh", {"-c", "printf '%s' \"$1\" > \"$2\"", "sh", tricky, out});
  ASSERT_NE(h, InvalidProcess);
  EXPECT_TRUE(waitForProcess(h));
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromLocal8Bit(f.readAll()), tricky);
  EXPECT_FALSE(QFile::exists(dir.filePath("pwned")));
}

TEST(Process, WaitOnAnInvalidHandleReturnsAtOnce) {
  EXPECT_FALSE(waitForProcess(InvalidProcess));
  EXPECT_FALSE(waitForProcess(1));  // not our child
  EXPECT_EQ(startWaitableProgram("no-such-program-quillory"), InvalidProcess);
  EXPECT_FALSE(startProgram(QString()));
}

TEST(Process, WorkingFolderIsHonoured) {
  QTemporaryDir dir;
  ProcessHandle h = startWaitableProgram("sh", {"-c", "pwd > here.txt"}, dir.path());
  ASSERT_NE(h, InvalidProcess);
  ASSERT_TRUE(waitForProcess(h));
  QFile f(dir.filePath("here.txt"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The folder may be reached through a link, so the resolved path is expected; trimmed drops the
  // newline pwd adds.
  EXPECT_EQ(QString::fromLocal8Bit(f.readAll()).trimmed(), QFileInfo(dir.path()).canonicalFilePath());
}

TEST(Process, ARunToTheEndGivesTheExitCodeAndTheOutput) {
  QByteArray output;
  // The output is compared with "a b" alone, so "err" from standard error must stay out of it.
  EXPECT_EQ(runProgram("sh", {"-c", "printf 'a b'; echo err >&2; exit 3"}, 30000, &output), 3);
  EXPECT_EQ(output, "a b");
  // A failed start, a death by signal and a timeout all give -1; a caller can't tell them apart by
  // the result.
  EXPECT_EQ(runProgram("no-such-program-quillory", {}), -1);
  EXPECT_EQ(runProgram("sh", {"-c", "kill -9 $$"}), -1);    // did not end normally
  EXPECT_EQ(runProgram("sleep", {"10"}, 200), -1);          // killed at the time limit
}
