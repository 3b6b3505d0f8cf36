/*
 * Starts programs detached, as children to wait for, or to their end under a time limit, and opens
 * files through the desktop. A handle from startWaitableProgram is a plain process id, to be given
 * once to waitForProcess or releaseProcess. startProgram and openWithDesktop try the shared
 * launcher hooks first.
 */
#include "platform/process.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace platform {

namespace {
LauncherHooks& launcherHooks() {
  static LauncherHooks hooks;
  return hooks;
}
} // namespace

void setLauncherHooks(LauncherHooks hooks) { launcherHooks() = std::move(hooks); }

bool launcherHooksSet() { return static_cast<bool>(launcherHooks().Start); }

bool startProgram(const QString& program, const QStringList& arguments, const QString& workingFolder) {
  if (program.isEmpty()) return false;
  // The hook is not told the working folder.
  if (launcherHooks().Start) return launcherHooks().Start(program, arguments);
  return QProcess::startDetached(program, arguments, workingFolder);
}

ProcessHandle startWaitableProgram(const QString& program, const QStringList& arguments,
                                   const QString& workingFolder) {
  if (program.isEmpty()) return InvalidProcess;
  std::vector<QByteArray> storage;
  storage.push_back(QFile::encodeName(program));
  for (const QString& a : arguments) storage.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  // argv only points into storage, which must therefore outlive the spawn call.
  for (auto& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  QByteArray folder = QFile::encodeName(workingFolder);
  // The folder changes in the child alone; this process keeps its own.
  if (!workingFolder.isEmpty()) posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns its error number instead of setting errno.
  if (rc != 0) return InvalidProcess;
  return pid;
}

bool waitForProcess(ProcessHandle handle) {
  if (handle <= 0) return false;
  int status = 0;
  for (;;) {
    const pid_t r = ::waitpid(static_cast<pid_t>(handle), &status, 0);
    if (r == static_cast<pid_t>(handle)) return true;
    // A signal cut the wait short while the child may still run, so wait again.
    if (r < 0 && errno == EINTR) continue;
    return false;
  }
}

void releaseProcess(ProcessHandle handle) {
  if (handle <= 0) return;
  // The detached thread blocks in the caller's place, so the ended child does not remain a zombie.
  std::thread([handle] { waitForProcess(handle); }).detach();
}

int runProgram(const QString& program, const QStringList& arguments, int timeoutMs, QByteArray* output,
               bool withErrors) {
  if (program.isEmpty()) return -1;
  QProcess process;
  // A program that reads its input meets end of file instead of waiting for ever.
  process.setStandardInputFile(QProcess::nullDevice());
  if (output && withErrors) process.setProcessChannelMode(QProcess::MergedChannels);
  else process.setStandardErrorFile(QProcess::nullDevice());
  if (!output) process.setStandardOutputFile(QProcess::nullDevice());
  process.start(program, arguments);
  // The limit applies to the start and to the run separately, so 60000 ms can add up to about two
  // minutes.
  if (!process.waitForStarted(timeoutMs)) return -1;
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished(1000);
    return -1;
  }
  // Copied before the exit status is checked: a crashed program still hands over its output, one
  // that timed out leaves *output untouched.
  if (output) *output = process.readAllStandardOutput();
  if (process.exitStatus() != QProcess::NormalExit) return -1;
  return process.exitCode();
}

bool openWithDesktop(const QString& fileOrUrl) {
  if (fileOrUrl.isEmpty()) return false;
  if (launcherHooks().Open) return launcherHooks().Open(fileOrUrl);
  const QUrl url = QUrl::fromUserInput(fileOrUrl, QString(), QUrl::AssumeLocalFile);
  return url.isValid() && QDesktopServices::openUrl(url);
}

bool processRuns(long long pid) {
  // Checked before narrowing, as 4294967297 would become process 1. For kill, 0 and negative ids
  // address groups of processes.
  if (pid <= 0 || pid > 0x7FFFFFFF) return false;
  // Signal 0 asks without sending: EPERM is a process of another user.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace platform
