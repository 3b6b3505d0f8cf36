#include "editor/senders/web_thread.h"

#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

namespace {

QUrl targetUrl(const QString& address) {
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
  return QUrl(scheme.match(address).hasMatch() ? address : QStringLiteral("http://") + address);
}

QNetworkRequest requestFor(const QString& address) {
  QNetworkRequest request(targetUrl(address));
  request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(TQoWebThread::UserAgent));
  request.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromLatin1(TQoWebThread::ContentType));
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setTransferTimeout(60000);
  return request;
}

// What a reply may hold of its body before the sender reads it: only the
// status is used, so the body is never taken in whole.
constexpr qint64 ReplyBufferBytes = 64 * 1024;

int statusOf(QNetworkReply* reply) {
  const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  return code.isValid() ? code.toInt() : -1;
}

} // namespace

QPointer<TQoWebThread> TQoWebThread::Create(const QString& URL, std::unique_ptr<QByteArray> RequestStream,
                                            TNotifyEvent OnDone) {
  // Owned by the application until it frees itself, so that one still
  // running at exit goes with the program.
  auto* thread = new TQoWebThread(URL, std::move(RequestStream), std::move(OnDone));
  thread->start();
  return thread;
}

TQoWebThread::TQoWebThread(const QString& url, std::unique_ptr<QByteArray> body, TNotifyEvent onDone)
    : QObject(QCoreApplication::instance()),
      url_(url),
      requestStream_(std::move(body)),
      onDone_(std::move(onDone)),
      manager_(new QNetworkAccessManager(this)) {}

void TQoWebThread::start() {
  if (requestStream_) {
    sendMain();
    return;
  }
  // The HEAD request goes first; whatever it gets, the GET follows.
  QNetworkReply* head = manager_->head(requestFor(url_));
  connect(head, &QNetworkReply::finished, this, [this, head] {
    head->deleteLater();
    sendMain();
  });
}

void TQoWebThread::sendMain() {
  QNetworkReply* reply = requestStream_ ? manager_->post(requestFor(url_), *requestStream_)
                                        : manager_->get(requestFor(url_));
  // The reply's status is all the sender uses. Once the body begins (the
  // final reply's head, after any redirect, has arrived with its status) the
  // exchange is over: the rest is not read, however long it is.
  reply->setReadBufferSize(ReplyBufferBytes);
  connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
    const int status = statusOf(reply);
    if (status < 0) return;
    status_ = status;
    reply->abort();
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply] { mainDone(reply); });
}

void TQoWebThread::mainDone(QNetworkReply* reply) {
  reply->deleteLater();
  // A reply cut short after its status keeps the status it had.
  if (const int status = statusOf(reply); status >= 0) status_ = status;
  // A failure of the exchange (no reply, or a status of 400 and above) ends
  // the sending silently, as the client's errors did.
  const bool failed = status_ < 0 || status_ >= 400;
  try {
    if (!failed && !onDone_) MsgInfo(url_ + QStringLiteral(" [") + QString::number(status_) + QStringLiteral("]"));
    if (status_ / 100 == 2 && onDone_) onDone_(this);
  } catch (...) {
    absorbFailure("an error of the completion event never reaches the event loop");
  }
  emit finished();
  deleteLater();
}
