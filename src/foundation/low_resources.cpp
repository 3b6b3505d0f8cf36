/*
 * Decides whether a command should stop for lack of resources, waits while events run, and edits
 * paths as plain text. The guard takes its figures from one probe shared by the whole process. An
 * empty probe member falls back to a fixed answer, and the default version of 10 passes the guard
 * before any message.
 */
#include "foundation/low_resources.h"

#include "foundation/messages_and_shell.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace {

SystemResourceProbe& probe() {
  static SystemResourceProbe p;
  return p;
}

int majorVersion() { return probe().majorVersion ? probe().majorVersion() : 10; }

const char* const LowResourcesText = "Poche risorse di sistema disponibili. Chiudere qualche applicazione.";

} // namespace

void SetSystemResourceProbe(SystemResourceProbe p) { probe() = std::move(p); }

int FreeResourcesPercent() { return probe().freePercent ? probe().freePercent() : 75; }

bool LowResources(bool ask) { return LowResourcesAt(ask, 5); }

bool LowResourcesAt(bool ask, int level) {
  if (majorVersion() >= 5) return false;
  // True tells the caller to stop. At level 5, 9 percent or more passes, 6 to 8 only warns, and 5
  // or less asks or, without ask, stops silently.
  if (FreeResourcesPercent() >= level + 4) return false;
  if (level < FreeResourcesPercent() && level < 20) {
    MsgError(QString::fromUtf8(LowResourcesText));
    // Matters for levels below 5: at level 2, 3 or 4 percent free warns and still stops.
    return FreeResourcesPercent() < 5;
  }
  if (!ask) return true;
  const QString question = QString::fromUtf8(LowResourcesText) + QLatin1Char('\n') +
                           QStringLiteral("Se continui, il sistema potrebbe non rispondere. Continui?");
  return MsgYesNo(question) == platform::ResultNo;
}

void waitProcessingMessages(int milliseconds, QEventLoop::ProcessEventsFlags flags) {
  const bool application = QCoreApplication::instance() != nullptr;
  if (milliseconds > 0) {
    QElapsedTimer clock;
    clock.start();
    if (application) {
      QEventLoop loop;
      // With the loop as its context, the timer cannot fire into a loop that ended early and is
      // gone.
      QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
      loop.exec(flags);
    }
    // A quitting application ends a nested loop at once.
    const qint64 rest = milliseconds - clock.elapsed();
    if (rest > 0) QThread::msleep(static_cast<unsigned long>(rest));
  }
  if (application) QCoreApplication::processEvents(flags);
}

void SleepProcessMessages(int count, int milliseconds) {
  for (int i = 0; i < count; ++i) waitProcessingMessages(milliseconds);
}

QString PathFourLevelsUp(const QString& path) {
  int seen = 0;
  for (qsizetype i = path.size() - 1; i >= 0; --i) {
    if (path[i] != QLatin1Char('\\')) continue;
    // The fourth backslash from the end is kept: "C:\a\b\c\d.txt" gives "C:\". With fewer than
    // four the path returns whole.
    if (++seen == 4) return path.left(i + 1);
  }
  return path;
}

QString BackslashToSlash(const QString& text) {
  QString r = text;
  return r.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString SlashToBackslash(const QString& text) {
  QString r = text;
  return r.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QString AddBackslash(const QString& path) {
  // An empty path stays empty, or it would turn into a root.
  if (path.isEmpty() || path.endsWith(QLatin1Char('\\'))) return path;
  return path + QLatin1Char('\\');
}
