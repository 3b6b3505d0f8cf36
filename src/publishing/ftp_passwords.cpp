#include "publishing/ftp_passwords.h"

#include "foundation/messages_and_shell.h"
#include "platform/secret_store.h"

#include <QHash>

namespace {

struct FtpPasswordSession {
  QHash<int, QString> passwords;  // kept in memory where no store runs
  bool storeMissing = false;      // the store did not answer: do not ask it again for these
  bool told = false;
};

FtpPasswordSession& session() {
  static FtpPasswordSession s;
  return s;
}

void noStore() {
  FtpPasswordSession& s = session();
  s.storeMissing = true;
  if (s.told) return;
  s.told = true;
  MsgInfo(QStringLiteral("Non è disponibile un portachiavi del desktop (Secret Service): le password FTP restano in "
                         "memoria solo fino alla chiusura del programma, e poi verranno chieste di nuovo."));
}

} // namespace

QString FtpPasswordKey(int index) { return QStringLiteral("ftp-configuration-") + QString::number(index); }

QString ReadFtpPassword(int index) {
  FtpPasswordSession& s = session();
  if (s.passwords.contains(index)) return s.passwords.value(index);
  if (s.storeMissing) return QString();
  QString password;
  switch (platform::secretStore().read(FtpPasswordKey(index), password)) {
    case platform::SecretResult::Ok: return password;
    case platform::SecretResult::NotFound: return QString();
    case platform::SecretResult::Unavailable: break;
  }
  noStore();
  return QString();
}

void KeepFtpPassword(int index, const QString& password) {
  if (password.isEmpty()) {
    ForgetFtpPassword(index);
    return;
  }
  FtpPasswordSession& s = session();
  if (!s.storeMissing && platform::secretStore().write(FtpPasswordKey(index), password) == platform::SecretResult::Ok) {
    s.passwords.remove(index);
    return;
  }
  s.passwords.insert(index, password);
  noStore();
}

void ForgetFtpPassword(int index) {
  FtpPasswordSession& s = session();
  s.passwords.remove(index);
  // A store that did not answer in this run holds nothing of it; asking it
  // again would only make the author wait.
  if (s.storeMissing) return;
  if (platform::secretStore().remove(FtpPasswordKey(index)) == platform::SecretResult::Unavailable)
    s.storeMissing = true;
}

bool FtpPasswordStoreAvailable() { return !session().storeMissing; }

void ResetFtpPasswordSession() { session() = FtpPasswordSession(); }
