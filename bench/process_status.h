#pragma once
// What the benchmarks read of their own process.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace benchsupport {

// A figure of /proc/self/status in kB (VmRSS: resident now, VmHWM: the peak).
inline long statusKb(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  const QByteArray prefix = QByteArray(field) + ':';
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
  }
  return 0;
}

// What some work adds to the memory of a process, in MB: at its peak, and
// still held when it returns (whatever it keeps alive, after the allocator
// gave back what it could). -1 when the measure failed.
struct Growth {
  double PeakMb = -1;
  double HeldMb = -1;
};

// The work runs in a child process, whose peak starts at what this process
// holds, so nothing the benchmark made before counts.
inline Growth growthInChild(const std::function<void()>& work) {
  // Memory the benchmark freed but still holds would be reused by the child
  // without showing in its peak.
  malloc_trim(0);
  int channel[2];
  if (pipe(channel) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const long before = statusKb("VmRSS");
    work();
    malloc_trim(0);
    const long grown[2] = {statusKb("VmHWM") - before, statusKb("VmRSS") - before};
    (void)!write(channel[1], grown, sizeof grown);
    _exit(0);
  }
  close(channel[1]);
  long grown[2] = {0, 0};
  const bool read_whole = child > 0 && read(channel[0], grown, sizeof grown) == sizeof grown;
  close(channel[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  if (!read_whole) return {};
  return {static_cast<double>(grown[0]) / 1024.0, static_cast<double>(grown[1]) / 1024.0};
}

} // namespace benchsupport
