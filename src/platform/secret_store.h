#pragma once
// Secrets the program keeps for the author (the passwords of the FTP
// configurations) live in the desktop's secret store: the Secret Service on
// the session bus (GNOME Keyring, KWallet, KeePassXC...), reached through
// QtKeychain. They are never written to a settings file: where no store
// answers, a caller keeps what it must in memory for the session.
//
// The store is asynchronous; these calls wait for it, processing events,
// for at most a time-out, and a store that does not answer in time counts as
// no store.

#include <QHash>
#include <QString>
#include <memory>

namespace platform {

enum class SecretResult {
  Ok,
  NotFound,     // the store runs and holds no such secret
  Unavailable,  // no store runs, it refused, or it did not answer in time
};

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  virtual SecretResult read(const QString& key, QString& secret) = 0;
  virtual SecretResult write(const QString& key, const QString& secret) = 0;
  // Ok also when there was nothing to remove.
  virtual SecretResult remove(const QString& key) = 0;
};

// The desktop's store; the secrets are filed under service and key.
std::unique_ptr<SecretStore> makeDesktopSecretStore(const QString& service, int timeoutMs = 15000);

// Secrets in this process's memory: a stand-in for the desktop's store in
// tests, which can also play a store that is not there.
class MemorySecretStore : public SecretStore {
 public:
  bool available = true;
  QHash<QString, QString> secrets;
  int calls = 0;

  SecretResult read(const QString& key, QString& secret) override;
  SecretResult write(const QString& key, const QString& secret) override;
  SecretResult remove(const QString& key) override;
};

// The store the program uses: the desktop's (service "quillory") unless
// another was set.
SecretStore& secretStore();
// Puts another store in place (tests); hands back the one it replaces.
std::unique_ptr<SecretStore> setSecretStore(std::unique_ptr<SecretStore> store);

} // namespace platform
