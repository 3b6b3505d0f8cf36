#pragma once
// Starting other programs. A program always gets its arguments as a list and is
// never handed to a shell, so no text from a document or a dialog can turn into
// a command line of its own.

#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// A child process that can be waited for: its process id, kept un-reaped until
// waitForProcess() or releaseProcess() collects it, so the id cannot be reused
// meanwhile. InvalidProcess when none.
using ProcessHandle = long long;
constexpr ProcessHandle InvalidProcess = -1;

// Starts a program that runs on its own; true when it started.
bool startProgram(const QString& program, const QStringList& arguments = {}, const QString& workingFolder = {});

// Starts a program whose end can be waited for. The program is looked up on
// PATH when it holds no "/".
ProcessHandle startWaitableProgram(const QString& program, const QStringList& arguments = {},
                                   const QString& workingFolder = {});

// Waits without limit until the process has ended and collects it. False at
// once for a handle that names no child of ours.
bool waitForProcess(ProcessHandle handle);

// Gives up a handle without waiting; the process is collected when it ends.
void releaseProcess(ProcessHandle handle);

// Runs a program to its end and gives its exit code: -1 when it cannot be
// started, does not end normally or passes the time limit (it is then
// killed). Its standard output goes to *output when one is given, followed
// by its error output too when withErrors is set (in the order written).
int runProgram(const QString& program, const QStringList& arguments, int timeoutMs = 60000,
               QByteArray* output = nullptr, bool withErrors = false);

// True while a process of that id exists (ours or another user's). An id of 0
// or below names no single process: false.
bool processRuns(long long pid);

// Opens a file or an address with the desktop's preferred program.
bool openWithDesktop(const QString& fileOrUrl);

// Where startProgram and openWithDesktop go instead of the desktop while
// set: tests record what the program asked for and start nothing. Empty
// functions restore the real launcher.
struct LauncherHooks {
  std::function<bool(const QString& program, const QStringList& arguments)> Start;
  std::function<bool(const QString& fileOrUrl)> Open;
};
void setLauncherHooks(LauncherHooks hooks);
// True while a Start hook is set: programs that are waited for are handed
// to it as well.
bool launcherHooksSet();

} // namespace platform
