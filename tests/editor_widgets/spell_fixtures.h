#pragma once
// What the spelling tests share: tiny dictionaries written into a temporary
// folder that is the only place dictionaries are looked for.

#include "editor/spell_engine.h"
#include "editor/widgets/spelling/spell_checker.h"
#include "foundation/scoped_override.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace spellfx {

class TinyDictionaries {
 public:
  TinyDictionaries() : systemFolders_(SpellSystemFolders()) { SetSpellSystemFolders({}); }
  ~TinyDictionaries() { SetSpellSystemFolders(systemFolders_); }
  TinyDictionaries(const TinyDictionaries&) = delete;
  TinyDictionaries& operator=(const TinyDictionaries&) = delete;

  // name.aff and name.dic holding the words, in the encoding named.
  void write(const QString& name, const QStringList& words, const QByteArray& encoding = "UTF-8") {
    QByteArray aff = "SET " + encoding + "\nTRY aeioulnrstcdmpbfgvzhqAEIOULNRSTCDMPBFGVZHQ\n";
    QByteArray dic = QByteArray::number(words.size()) + '\n';
    for (const QString& word : words) {
      dic += encoding == "UTF-8" ? word.toUtf8() : word.toLatin1();
      dic += '\n';
    }
    put(name + ".aff", aff);
    put(name + ".dic", dic);
  }
  void put(const QString& file, const QByteArray& bytes) {
    QFile f(QDir(dir_.path()).filePath(file));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
  }
  QString path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QStringList systemFolders_;
  const ScopedOverride<QString> spellerFolder_{SpellerFolder, dir_.path()};
};

// Holds every reading of a dictionary up (ReadSpellEngine) until release(),
// then reads the real files; records the threads the readings ran on. A
// reading held longer than HoldLimitMs goes on by itself, so that a test
// whose window waits for its dictionary on the GUI thread fails instead of
// hanging. What the readings share outlives this object: an opening still
// under way when it goes finishes safely.
class HeldSpellReading {
 public:
  static constexpr int HoldLimitMs = 30000;

  HeldSpellReading()
      : state_(std::make_shared<State>()),
        reader_(ReadSpellEngine, [state = state_](const QString& aff, const QString& dic) {
          {
            QMutexLocker lock(&state->mutex);
            state->threads.push_back(QThread::currentThread());
          }
          const QDeadlineTimer limit(HoldLimitMs);
          while (!state->released && !limit.hasExpired()) QThread::msleep(2);
          return OpenHunspellEngine(aff, dic);
        }) {}
  ~HeldSpellReading() { release(); }
  HeldSpellReading(const HeldSpellReading&) = delete;
  HeldSpellReading& operator=(const HeldSpellReading&) = delete;

  void release() { state_->released = true; }
  // The threads of the readings begun so far.
  std::vector<QThread*> threads() const {
    QMutexLocker lock(&state_->mutex);
    return state_->threads;
  }

 private:
  struct State {
    std::atomic<bool> released{false};
    QMutex mutex;
    std::vector<QThread*> threads;
  };
  std::shared_ptr<State> state_;
  const ScopedOverride<SpellEngineReader> reader_;
};

// Runs the event loop until done() holds or a generous time has passed;
// whether it held.
inline bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QThread::msleep(2);
  }
  return true;
}

inline const QStringList ItalianWords{"casa", "bella", "fatto", "la", "e", "fine", "poi", "Roma", "perché"};

} // namespace spellfx
