/*
 * Turns asynchronous keychain jobs into blocking calls. Each desktop call builds a job and hands
 * it to run, which spins a local event loop until the job ends or a timer fires, and maps the
 * outcome to a SecretResult. Events are processed meanwhile, so other code can run before a call
 * returns. One process-wide slot holds the store in use, filled on demand and swapped by
 * setSecretStore.
 */
#include "platform/secret_store.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <qt6keychain/keychain.h>
#include <type_traits>

namespace platform {

namespace {

class DesktopSecretStore : public SecretStore {
 public:
  DesktopSecretStore(const QString& service, int timeoutMs) : service_(service), timeoutMs_(timeoutMs) {}

  SecretResult read(const QString& key, QString& secret) override {
    auto* job = new QKeychain::ReadPasswordJob(service_);
    QString found;
    const SecretResult result = run(job, key, [&found](QKeychain::Job* done) {
      found = static_cast<QKeychain::ReadPasswordJob*>(done)->textData();
    });
    // The caller's string is written only on Ok, so a failed or timed-out read leaves it as it
    // was.
    if (result == SecretResult::Ok) secret = found;
    return result;
  }

  SecretResult write(const QString& key, const QString& secret) override {
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setTextData(secret);
    return run(job, key, nullptr);
  }

  SecretResult remove(const QString& key) override {
    const SecretResult result = run(new QKeychain::DeletePasswordJob(service_), key, nullptr);
    // A missing entry already is the state asked for, so NotFound becomes Ok.
    return result == SecretResult::NotFound ? SecretResult::Ok : result;
  }

 private:
  // Runs the job and waits for it. The job deletes itself when it ends; one
  // that does not end in time is left to do so on its own, its answer unheard.
  template <class OnDone>
  SecretResult run(QKeychain::Job* job, const QString& key, OnDone onDone) {
    job->setAutoDelete(true);
    // Never the library's fallback into a plain settings file.
    job->setInsecureFallback(false);
    job->setKey(key);
    QEventLoop loop;
    bool finished = false;
    SecretResult result = SecretResult::Unavailable;
    // The lambda borrows this frame's locals. With loop as its context the connection ends with
    // the loop, so a job finishing after the time-out cannot touch them.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* done) {
      finished = true;
      switch (done->error()) {
        case QKeychain::NoError:
          result = SecretResult::Ok;
          if constexpr (!std::is_same_v<OnDone, std::nullptr_t>) onDone(done);
          break;
        case QKeychain::EntryNotFound: result = SecretResult::NotFound; break;
        default: result = SecretResult::Unavailable; break;
      }
      loop.quit();
    });
    QTimer::singleShot(timeoutMs_, &loop, &QEventLoop::quit);
    job->start();
    // A job that finished inside start() has already called quit, which a loop not yet running
    // ignores; entering it would then wait for the timer.
    if (!finished) loop.exec();
    return result;
  }

  QString service_;
  int timeoutMs_;
};

std::unique_ptr<SecretStore>& current() {
  static std::unique_ptr<SecretStore> store;
  return store;
}

} // namespace

std::unique_ptr<SecretStore> makeDesktopSecretStore(const QString& service, int timeoutMs) {
  return std::make_unique<DesktopSecretStore>(service, timeoutMs);
}

SecretResult MemorySecretStore::read(const QString& key, QString& secret) {
  ++calls;
  if (!available) return SecretResult::Unavailable;
  const auto it = secrets.constFind(key);
  if (it == secrets.constEnd()) return SecretResult::NotFound;
  secret = *it;
  return SecretResult::Ok;
}

SecretResult MemorySecretStore::write(const QString& key, const QString& secret) {
  ++calls;
  if (!available) return SecretResult::Unavailable;
  secrets.insert(key, secret);
  return SecretResult::Ok;
}

SecretResult MemorySecretStore::remove(const QString& key) {
  ++calls;
  if (!available) return SecretResult::Unavailable;
  secrets.remove(key);
  return SecretResult::Ok;
}

SecretStore& secretStore() {
  std::unique_ptr<SecretStore>& store = current();
  // Also builds the desktop store anew after setSecretStore was given null.
  if (!store) store = makeDesktopSecretStore(QStringLiteral("quillory"));
  return *store;
}

// References from secretStore() to the old store stay valid only while the caller keeps the
// returned pointer.
std::unique_ptr<SecretStore> setSecretStore(std::unique_ptr<SecretStore> store) {
  std::unique_ptr<SecretStore> previous = std::move(current());
  current() = std::move(store);
  return previous;
}

} // namespace platform
