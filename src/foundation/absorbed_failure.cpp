/*
 * Keeps a short history of caught exceptions and passes them to the log and to one observer.
 * absorbFailure reads the exception in flight, stores a record under recordsMutex and then calls
 * the observer. The mutex guards both the history and the observer slot, which watches swap and
 * restore, so nested watches must end in reverse order.
 */
#include "foundation/absorbed_failure.h"

#include <QLoggingCategory>
#include <QMutex>
#include <cstdio>
#include <deque>
#include <exception>

Q_LOGGING_CATEGORY(absorbedFailureLog, "quillory.absorbed")

namespace {

QMutex recordsMutex;
std::deque<AbsorbedFailure>& records() { static std::deque<AbsorbedFailure> r; return r; }
AbsorbedFailureWatch::Observer& observerSlot() { static AbsorbedFailureWatch::Observer o; return o; }

// The message of the exception being handled; false when it carries none.
bool caughtMessage(std::string& message) {
  const std::exception_ptr current = std::current_exception();
  if (!current) return false;
  try {
    // Throwing it again is how its type is found out; the caller's catch block keeps its own
    // exception.
    std::rethrow_exception(current);
  } catch (const std::exception& e) {
    message = e.what();
    return true;
  } catch (...) {
    return false;  // not a std::exception: it has no message to give
  }
}

void record(const char* reason, const CatchSite& where) {
  AbsorbedFailure failure;
  failure.where = std::string(where.file) + ":" + std::to_string(where.line) + " (" + where.function + ")";
  if (!caughtMessage(failure.what)) failure.what = "unknown exception";
  failure.reason = reason ? reason : "";
  qCWarning(absorbedFailureLog).noquote() << QString::fromStdString(failure.where) << "absorbed"
                                          << QString::fromLocal8Bit(failure.what) << "-"
                                          << QString::fromStdString(failure.reason);
  AbsorbedFailureWatch::Observer observer;
  {
    const QMutexLocker lock(&recordsMutex);
    // With 16 kept, the 17th record pushes out the oldest.
    records().push_back(failure);
    while (records().size() > static_cast<std::size_t>(KeptAbsorbedFailures)) records().pop_front();
    observer = observerSlot();
  }
  // Called on a copy and after the lock is released: an observer that reads the records or absorbs
  // a failure itself would otherwise deadlock on the mutex.
  if (observer) observer(failure);
}

} // namespace

void absorbFailure(const char* reason, CatchSite where) noexcept {
  try {
    record(reason, where);
  } catch (...) {
    // Recording needs memory; without it the line goes to stderr as it is.
    std::fprintf(stderr, "%s:%u: a failure was absorbed and could not be recorded\n", where.file,
                 static_cast<unsigned>(where.line));
  }
}

std::vector<AbsorbedFailure> recentAbsorbedFailures() {
  const QMutexLocker lock(&recordsMutex);
  // The copy is made while the lock is still held.
  return {records().begin(), records().end()};
}

QString caughtFailureText(const QString& unknown) {
  std::string message;
  // An empty message counts as none, so the author does not get a blank text.
  if (!caughtMessage(message) || message.empty()) return unknown;
  return QString::fromLocal8Bit(message.c_str());
}

AbsorbedFailureWatch::AbsorbedFailureWatch(Observer observer) {
  const QMutexLocker lock(&recordsMutex);
  previous_ = std::exchange(observerSlot(), std::move(observer));
}

AbsorbedFailureWatch::~AbsorbedFailureWatch() {
  const QMutexLocker lock(&recordsMutex);
  observerSlot() = std::move(previous_);
}
