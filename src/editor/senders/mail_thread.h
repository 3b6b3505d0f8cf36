#pragma once
// TQoMailThread: one e-mail sent through an SMTP server without blocking the
// window. It starts at once, runs libcurl's SMTP client on a thread of its
// own and frees itself when it ends; its completion event runs on the GUI
// thread after the sending, whatever its outcome. libcurl is loaded by the
// first mail (curl_library.h): where it cannot be, the mail ends unsent and
// its ErrorText says why, as it does for a mail without an SMTP server.
//
// The thread works on its own copies of the texts; nothing is shared with the
// GUI thread while it runs. The server and login settings are read on the GUI
// thread when the mail is created (mail_settings.h).

#include "editor/senders/mail_settings.h"

#include <QPointer>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>

class TQoMailThread : public QThread {
  Q_OBJECT
 public:
  using TNotifyEvent = std::function<void(QObject* Sender)>;

  // The SMTP host is "host[:port]"; STARTTLS and the login come from the
  // option store.
  static QPointer<TQoMailThread> Create(const QString& FromAddress, TNotifyEvent OnDone, const QString& Body,
                                        const QString& Subject, const QString& SmtpHost,
                                        const QString& Recipient);
  // The same with explicit server settings (Host and Port are taken from
  // settings, not from the option store).
  static QPointer<TQoMailThread> Create(const QString& FromAddress, TNotifyEvent OnDone, const QString& Body,
                                        const QString& Subject, const SmtpSettings& Server,
                                        const QString& Recipient);
  // A mail still being sent when the program ends is given up at once.
  ~TQoMailThread() override;

  // The server's last reply code; -1 until set, 0 when no server answered.
  int Status() const { return status_; }
  // Empty after a sent mail; otherwise what went wrong (never holding the
  // password).
  const QString& ErrorText() const { return errorText_; }
  bool Sent() const { return sent_; }

  // The message as it is handed to the server: headers (the subject and the
  // addresses without line breaks, the subject encoded when it is not plain
  // ASCII) and the body in UTF-8 with CR LF line ends, 8-bit, or
  // quoted-printable when a line of it is longer than a mail's line may be.
  static QByteArray MessageText(const QString& from, const QString& to, const QString& subject,
                                const QString& body);

 protected:
  void run() override;

 private:
  TQoMailThread(const QString& from, TNotifyEvent onDone, const QString& body, const QString& subject,
                const SmtpSettings& server, const QString& to);
  void done();

  QString from_, to_, subject_, body_;
  SmtpSettings server_;
  TNotifyEvent onDone_;
  int status_ = -1;
  bool sent_ = false;
  QString errorText_;
  std::atomic<bool> giveUp_{false};
};
