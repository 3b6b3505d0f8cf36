// A program of ours started as a process, as the desktop starts it, in a
// home of its own: its settings, temporary, data, config, cache and runtime
// folders under one temporary folder, offscreen.
#pragma once

#include "foundation/option_store.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>
#include <sys/types.h>

namespace testing_support {

class ProgramHome {
 public:
  ProgramHome() : dir_(home_.path()) {
    for (const char* sub : {"config", "tmp", "data", "xdg-config", "cache", "runtime"}) dir_.mkpath(QLatin1String(sub));
    QFile::setPermissions(path("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }

  QString root() const { return home_.path(); }
  QString path(const QString& sub) const { return dir_.filePath(sub); }
  QString configDir() const { return path(QStringLiteral("config")); }

  // The environment of a start: offscreen unless said.
  QProcessEnvironment environment(const QString& platform = QStringLiteral("offscreen")) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", platform);
    env.insert("QUILLORY_CONFIG_DIR", configDir());
    env.insert("TMPDIR", path(QStringLiteral("tmp")));
    env.insert("HOME", root());
    env.insert("XDG_DATA_HOME", path(QStringLiteral("data")));
    env.insert("XDG_CONFIG_HOME", path(QStringLiteral("xdg-config")));
    env.insert("XDG_CACHE_HOME", path(QStringLiteral("cache")));
    env.insert("XDG_RUNTIME_DIR", path(QStringLiteral("runtime")));
    // A sanitizer build of the program knows the media libraries' leaks too.
    env.insert("LSAN_OPTIONS", "suppressions=" QUILLORY_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0");
    return env;
  }

  // Runs the work with the program's settings as this process's own.
  void withItsSettings(const std::function<void()>& work) const {
    const QByteArray ours = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(configDir()));
    work();
    qputenv("QUILLORY_CONFIG_DIR", ours);
  }

 private:
  QTemporaryDir home_;
  QDir dir_;
};

// Waits until the condition holds, the program ends or a generous time runs
// out; whether it holds.
inline bool waitWhileRunning(const QProcess& program, const std::function<bool()>& condition, int ms = 60000) {
  QElapsedTimer clock;
  clock.start();
  while (!condition() && clock.elapsed() < ms && program.state() == QProcess::Running) QTest::qWait(50);
  return condition();
}

// Sends the signal and waits, generously, for the program to end; a program
// still running then is killed. Whether it ended by itself.
inline bool endsOnSignal(QProcess& program, int signal) {
  if (::kill(static_cast<pid_t>(program.processId()), signal) != 0) return false;
  if (program.waitForFinished(60000)) return true;
  program.kill();
  program.waitForFinished(10000);
  return false;
}

} // namespace testing_support
