#pragma once
// What the benchmarks read of their own process.

#include <QByteArray>
#include <QFile>
#include <QString>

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

} // namespace benchsupport
