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

// What a reply may hold of its body before the sender reads it: only the
// status is used, so the body is never taken in whole.
constexpr qint64 ReplyBufferBytes = 64 * 1024;

int statusOf(QNetworkReply* reply) {
  const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  return code.isValid() ? code.toInt() : -1;
}

// What the user is told of an exchange that got no reply.
QString noReplyText(const QString& url, QNetworkReply* reply) {
  // The exchange is only ever cut short by us once a status arrived: cut
  // short without one, it ran out of time.
  if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
    return QStringLiteral("Il server non ha risposto: l'invio a ") + url + QStringLiteral(" è stato interrotto.");
  return QStringLiteral("Invio a ") + url + QStringLiteral(" non riuscito: ") + reply->errorString();
}

} // namespace

QPointer<TQoWebThread> TQoWebThread::Create(const QString& URL, std::unique_ptr<QByteArray> RequestStream,
                                            TNotifyEvent OnDone, const QByteArray& contentType) {
  // Owned by the application until it frees itself, so that one still
  // running at exit goes with the program.
  auto* thread = new TQoWebThread(URL, std::move(RequestStream), std::move(OnDone), contentType);
  thread->start();
  return thread;
}

TQoWebThread::TQoWebThread(const QString& url, std::unique_ptr<QByteArray> body, TNotifyEvent onDone,
                           const QByteArray& contentType)
    : QObject(QCoreApplication::instance()),
      url_(url),
      requestStream_(std::move(body)),
      contentType_(contentType),
      onDone_(std::move(onDone)),
      manager_(new QNetworkAccessManager(this)) {}

QNetworkRequest TQoWebThread::request() const {
  QNetworkRequest request(targetUrl(url_));
  request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(UserAgent));
  request.setHeader(QNetworkRequest::ContentTypeHeader, contentType_);
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setTransferTimeout(TransferTimeoutMs);
  return request;
}

void TQoWebThread::start() {
  if (requestStream_) {
    sendMain();
    return;
  }
  // The HEAD request goes first; whatever it gets, the GET follows.
  QNetworkReply* head = manager_->head(request());
  connect(head, &QNetworkReply::finished, this, [this, head] {
    head->deleteLater();
    sendMain();
  });
}

void TQoWebThread::sendMain() {
  QNetworkReply* reply = requestStream_ ? manager_->post(request(), *requestStream_) : manager_->get(request());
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
  try {
    // Without a completion event the user learns the outcome here: the
    // server's status, whatever it is, or that no reply came.
    if (!onDone_) {
      if (status_ >= 0)
        MsgInfo(url_ + QStringLiteral(" [") + QString::number(status_) + QStringLiteral("]"));
      else
        MsgError(noReplyText(url_, reply));
    }
    if (status_ / 100 == 2 && onDone_) onDone_(this);
  } catch (...) {
    absorbFailure("an error of the completion event never reaches the event loop");
  }
  emit finished();
  deleteLater();
}
