/*
 * Turns the stored text of the SMTP options into an SmtpSettings and back again for the password.
 * Parsing never fails: text that does not split into host and port stays whole as the host. A
 * separate check words the problem for the user. Passwords pass through one scrambling step in
 * both directions.
 */
#include "editor/senders/mail_settings.h"

#include "foundation/option_store.h"

#include <QByteArray>

namespace {

// Changing this key makes passwords already stored unreadable.
constexpr char ScrambleKey[] = "Quillory-smtp";

// XOR with the same key undoes itself, so this one function both scrambles and unscrambles.
QByteArray scramble(QByteArray bytes) {
  // The minus 1 leaves out the terminating NUL, which would let a byte through unchanged.
  const int keyLength = static_cast<int>(sizeof(ScrambleKey)) - 1;
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ ScrambleKey[i % keyLength]);
  return bytes;
}

} // namespace

SmtpSettings SmtpServerOf(const QString& server) {
  SmtpSettings settings;
  const QString text = server.trimmed();
  const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
  settings.Host = text;
  if (colon > 0) {
    bool ok = false;
    const int port = text.mid(colon + 1).toInt(&ok);
    // "smtp.example.it:70000" fails here and stays whole in Host with port 25, so
    // SmtpServerProblem can still find the bad port when given Host.
    if (ok && port > 0 && port < 65536) {
      settings.Host = text.left(colon);
      settings.Port = port;
    }
  }
  return settings;
}

QString SmtpServerProblem(const QString& server) {
  const QString text = server.trimmed();
  const QString quoted = QStringLiteral("\"") + text + QStringLiteral("\"");
  if (text.contains(QLatin1Char('/')))
    return QStringLiteral("il server SMTP ") + quoted +
           QStringLiteral(" va scritto senza \"smtp://\" né percorso: solo il nome e, se serve, la porta "
                          "(es. smtp.example.it:587)");
  // One colon parts the host from its port; more are an IPv6 address.
  if (text.count(QLatin1Char(':')) == 1) {
    // "smtp.example.it:" is refused too, since an empty port does not convert.
    bool ok = false;
    const int port = text.mid(text.indexOf(QLatin1Char(':')) + 1).toInt(&ok);
    if (!ok || port < 1 || port > 65535)
      return QStringLiteral("la porta del server SMTP ") + quoted +
             QStringLiteral(" non è valida: va da 1 a 65535");
  }
  return {};
}

SmtpSettings ReadSmtpSettings() {
  SmtpSettings settings = SmtpServerOf(ReadOption(QStringLiteral("smtp1")));
  settings.StartTls = ReadOption(QStringLiteral("smtpStartTls")) == QLatin1String("1");
  settings.User = ReadOption(QStringLiteral("smtpUser"));
  settings.Password = ReadSmtpPassword();
  return settings;
}

QString ScramblePassword(const QString& password) {
  if (password.isEmpty()) return {};
  // Base 64 keeps the scrambled bytes within ASCII, so the Latin-1 conversion loses nothing.
  return QString::fromLatin1(scramble(password.toUtf8()).toBase64());
}

QString UnscramblePassword(const QString& stored) {
  return QString::fromUtf8(scramble(QByteArray::fromBase64(stored.toLatin1())));
}

void WriteSmtpPassword(const QString& password) {
  WriteOption(QStringLiteral("smtpPassword"), ScramblePassword(password));
}

QString ReadSmtpPassword() { return UnscramblePassword(ReadOption(QStringLiteral("smtpPassword"))); }
