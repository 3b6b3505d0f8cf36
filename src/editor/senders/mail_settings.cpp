#include "editor/senders/mail_settings.h"

#include "foundation/option_store.h"

#include <QByteArray>

namespace {

constexpr char ScrambleKey[] = "Quillory-smtp";

QByteArray scramble(QByteArray bytes) {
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
    if (ok && port > 0 && port < 65536) {
      settings.Host = text.left(colon);
      settings.Port = port;
    }
  }
  return settings;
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
  return QString::fromLatin1(scramble(password.toUtf8()).toBase64());
}

QString UnscramblePassword(const QString& stored) {
  return QString::fromUtf8(scramble(QByteArray::fromBase64(stored.toLatin1())));
}

void WriteSmtpPassword(const QString& password) {
  WriteOption(QStringLiteral("smtpPassword"), ScramblePassword(password));
}

QString ReadSmtpPassword() { return UnscramblePassword(ReadOption(QStringLiteral("smtpPassword"))); }
