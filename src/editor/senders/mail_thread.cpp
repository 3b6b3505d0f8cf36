#include "editor/senders/mail_thread.h"

#include "editor/senders/curl_library.h"
#include "foundation/absorbed_failure.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

QString headerText(QString text) {
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

QByteArray encodedHeader(const QString& text) {
  const QString plain = headerText(text);
  bool ascii = true;
  for (const QChar c : plain) ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7F;
  if (ascii) return plain.toLatin1();
  return "=?UTF-8?B?" + plain.toUtf8().toBase64() + "?=";
}

QByteArray crLfLines(const QByteArray& text) {
  QByteArray out;
  out.reserve(text.size() + 16);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  if (!out.endsWith("\r\n")) out += "\r\n";
  return out;
}

// The longest line a message may hold, its CR LF aside.
constexpr qsizetype MaxLineOctets = 998;

bool hasLongLine(const QByteArray& lines) {
  qsizetype start = 0;
  while (start < lines.size()) {
    const qsizetype end = lines.indexOf("\r\n", start);
    if ((end < 0 ? lines.size() : end) - start > MaxLineOctets) return true;
    if (end < 0) break;
    start = end + 2;
  }
  return false;
}

// Quoted-printable (RFC 2045) of text whose lines end with CR LF: no line
// longer than 76 characters, a long line cut by soft breaks ("=" at its end)
// that the mail program joins again.
QByteArray quotedPrintable(const QByteArray& lines) {
  static const char hex[] = "0123456789ABCDEF";
  QByteArray out;
  out.reserve(lines.size() + lines.size() / 2);
  qsizetype column = 0;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const auto c = static_cast<unsigned char>(lines[i]);
    if (c == '\r' && i + 1 < lines.size() && lines[i + 1] == '\n') {
      out += "\r\n";
      column = 0;
      ++i;
      continue;
    }
    const bool lineEnd = i + 1 >= lines.size() || lines[i + 1] == '\r';
    // A blank at the end of a line would be dropped on the way.
    const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lineEnd);
    const qsizetype width = literal ? 1 : 3;
    if (column + width > 75) {
      out += "=\r\n";
      column = 0;
    }
    if (literal) {
      out += static_cast<char>(c);
    } else {
      out += '=';
      out += hex[c >> 4];
      out += hex[c & 0x0F];
    }
    column += width;
  }
  return out;
}

struct Payload {
  QByteArray bytes;
  qsizetype sent = 0;
};

size_t readPayload(char* buffer, size_t size, size_t count, void* userData) {
  auto* payload = static_cast<Payload*>(userData);
  const qsizetype room = static_cast<qsizetype>(size * count);
  const qsizetype left = payload->bytes.size() - payload->sent;
  const qsizetype n = std::min(room, left);
  if (n <= 0) return 0;
  std::memcpy(buffer, payload->bytes.constData() + payload->sent, static_cast<size_t>(n));
  payload->sent += n;
  return static_cast<size_t>(n);
}

// Asks libcurl to stop when the thread is given up.
int checkGiveUp(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

} // namespace

QPointer<TQoMailThread> TQoMailThread::Create(const QString& FromAddress, TNotifyEvent OnDone, const QString& Body,
                                              const QString& Subject, const QString& SmtpHost,
                                              const QString& Recipient) {
  SmtpSettings server = ReadSmtpSettings();
  const SmtpSettings hostPort = SmtpServerOf(SmtpHost);
  server.Host = hostPort.Host;
  server.Port = hostPort.Port;
  return Create(FromAddress, std::move(OnDone), Body, Subject, server, Recipient);
}

QPointer<TQoMailThread> TQoMailThread::Create(const QString& FromAddress, TNotifyEvent OnDone, const QString& Body,
                                              const QString& Subject, const SmtpSettings& Server,
                                              const QString& Recipient) {
  auto* thread = new TQoMailThread(FromAddress, std::move(OnDone), Body, Subject, Server, Recipient);
  thread->start();
  return thread;
}

TQoMailThread::TQoMailThread(const QString& from, TNotifyEvent onDone, const QString& body, const QString& subject,
                             const SmtpSettings& server, const QString& to)
    : QThread(QCoreApplication::instance()),
      from_(from),
      to_(to),
      subject_(subject),
      body_(body),
      server_(server),
      onDone_(std::move(onDone)) {
  // The object lives on the GUI thread: the end of run() reaches done() there.
  connect(this, &QThread::finished, this, &TQoMailThread::done);
}

TQoMailThread::~TQoMailThread() {
  giveUp_ = true;
  wait();
}

QByteArray TQoMailThread::MessageText(const QString& from, const QString& to, const QString& subject,
                                      const QString& body) {
  const QLocale c = QLocale::c();
  const QDateTime now = QDateTime::currentDateTime();
  // The zone as the offset from UTC ("+0100"): a mail program takes a zone's
  // name ("CET") for UTC and shows the time an hour or two off.
  const int offset = now.offsetFromUtc() / 60;
  const QString zone = QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60, std::abs(offset) % 60);
  QByteArray text;
  text += "Date: " + c.toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() + zone.toLatin1() + "\r\n";
  text += "From: <" + headerText(from).toLatin1() + ">\r\n";
  text += "To: <" + headerText(to).toLatin1() + ">\r\n";
  text += "Subject: " + encodedHeader(subject) + "\r\n";
  text += "MIME-Version: 1.0\r\n";
  text += "Content-Type: text/plain; charset=UTF-8\r\n";
  // A form's field goes as one line, its own line breaks written "%0d%0a":
  // a long message would pass the longest line a mail may hold, which
  // servers refuse or break. Such a body goes quoted-printable.
  const QByteArray lines = crLfLines(body.toUtf8());
  const bool longLine = hasLongLine(lines);
  text += longLine ? QByteArray("Content-Transfer-Encoding: quoted-printable\r\n")
                   : QByteArray("Content-Transfer-Encoding: 8bit\r\n");
  text += "\r\n";
  text += longLine ? quotedPrintable(lines) : lines;
  return text;
}

void TQoMailThread::run() {
  // Without a server there is no one to hand the mail to: the user is told
  // which setting is missing, not that an address is malformed.
  if (server_.Host.trimmed().isEmpty()) {
    status_ = 0;
    errorText_ = QStringLiteral("manca il nome del server SMTP (\"Opzioni email\")");
    return;
  }
  // A server written as an address ("smtp://...") or with a port out of
  // range is named as the setting to mend, not as libcurl's malformed URL.
  if (const QString problem = SmtpServerProblem(server_.Host); !problem.isEmpty()) {
    status_ = 0;
    errorText_ = problem + QStringLiteral(" (\"Opzioni email\")");
    return;
  }
  QString unavailable;
  const CurlFunctions* lib = LoadCurlLibrary(&unavailable);
  if (!lib) {
    status_ = 0;
    errorText_ = unavailable;
    return;
  }
  CURL* curl = lib->easy_init();
  if (!curl) {
    status_ = 0;
    errorText_ = QStringLiteral("libcurl could not start");
    return;
  }
  const QByteArray url = "smtp://" + QUrl::toAce(server_.Host).left(255) + ":" + QByteArray::number(server_.Port);
  const QByteArray host = server_.Host.toUtf8();
  const QByteArray from = "<" + headerText(from_).toLatin1() + ">";
  const QByteArray to = "<" + headerText(to_).toLatin1() + ">";
  const QByteArray user = server_.User.toUtf8();
  const QByteArray password = server_.Password.toUtf8();
  Payload payload{MessageText(from_, to_, subject_, body_), 0};
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_slist* recipients = lib->slist_append(nullptr, to.constData());

  lib->easy_setopt(curl, CURLOPT_URL, QByteArray(host.isEmpty() ? QByteArray() : url).constData());
  lib->easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
  lib->easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
  lib->easy_setopt(curl, CURLOPT_READFUNCTION, readPayload);
  lib->easy_setopt(curl, CURLOPT_READDATA, &payload);
  lib->easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
  lib->easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
  lib->easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  lib->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  lib->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkGiveUp);
  lib->easy_setopt(curl, CURLOPT_XFERINFODATA, &giveUp_);
  if (server_.StartTls) lib->easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  if (!user.isEmpty()) {
    lib->easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    lib->easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
  }

  const CURLcode result = lib->easy_perform(curl);
  long code = 0;
  lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
  status_ = static_cast<int>(code);
  sent_ = result == CURLE_OK;
  if (!sent_) {
    errorText_ = QString::fromUtf8(errorBuffer[0] != '\0' ? errorBuffer : lib->easy_strerror(result));
    if (!password.isEmpty()) errorText_.replace(server_.Password, QStringLiteral("***"));
  }
  lib->slist_free_all(recipients);
  lib->easy_cleanup(curl);
}

void TQoMailThread::done() {
  try {
    if (onDone_) onDone_(this);
  } catch (...) {
    absorbFailure("an error of the completion event never reaches the event loop");
  }
  deleteLater();
}
