#include "editor/senders/web_thread.h"

#include "editor/senders/http_exchange.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

QUrl targetUrl(const QString& address) {
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
  return QUrl(scheme.match(address).hasMatch() ? address : QStringLiteral("http://") + address);
}

constexpr int MaxRedirects = 10;

// What the user is told of an exchange that got no reply.
QString noReplyText(const QString& url, const QString& failure, bool timedOut) {
  if (timedOut) return QStringLiteral("Il server non ha risposto: l'invio a ") + url + QStringLiteral(" è stato interrotto.");
  return QStringLiteral("Invio a ") + url + QStringLiteral(" non riuscito: ") + failure;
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
      onDone_(std::move(onDone)) {}

void TQoWebThread::start() {
  const QUrl url = targetUrl(url_);
  if (requestStream_) {
    send("POST", url, true);
    return;
  }
  // The HEAD request goes first; whatever it gets, the GET follows.
  auto* head = new HttpExchange(this);
  const auto next = [this, head, url] {
    bytesRead_ += head->BytesRead();
    head->deleteLater();
    send("GET", url, false);
  };
  head->Done = [next](int, const QString&) { next(); };
  head->Failed = [next](bool, const QString&) { next(); };
  head->Start({"HEAD", url, {}, {}, UserAgent, TransferTimeoutMs});
}

void TQoWebThread::send(const QByteArray& method, const QUrl& url, bool withBody) {
  auto* exchange = new HttpExchange(this);
  exchange->Done = [this, exchange, method, url, withBody](int status, const QString& location) {
    bytesRead_ += exchange->BytesRead();
    exchange->deleteLater();
    answered(method, url, withBody, status, location);
  };
  exchange->Failed = [this, exchange](bool timedOut, const QString& reason) {
    bytesRead_ += exchange->BytesRead();
    exchange->deleteLater();
    status_ = -1;  // a redirect's status is no answer
    mainDone(reason, timedOut);
  };
  exchange->Start({method, url, withBody && requestStream_ ? *requestStream_ : QByteArray(), contentType_, UserAgent,
                   TransferTimeoutMs});
}

void TQoWebThread::answered(const QByteArray& method, const QUrl& url, bool withBody, int status,
                            const QString& location) {
  status_ = status;
  const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
  if (redirect && !location.isEmpty()) {
    const QUrl next = url.resolved(QUrl(location));
    const QString from = url.scheme().toLower();
    const QString to = next.scheme().toLower();
    // Never from a secure address to a plain one.
    const bool allowed = (to == QLatin1String("https") || (to == QLatin1String("http") && from == QLatin1String("http")));
    if (allowed && redirects_ >= MaxRedirects) {
      status_ = -1;
      mainDone(QStringLiteral("troppi reindirizzamenti"), false);
      return;
    }
    if (allowed) {
      ++redirects_;
      // 307 and 308 keep the method and the body; the others go on as a GET.
      const bool keep = status == 307 || status == 308;
      send(keep ? method : QByteArray("GET"), next, keep && withBody);
      return;
    }
  }
  mainDone(QString(), false);
}

void TQoWebThread::mainDone(const QString& failure, bool timedOut) {
  if (status_ < 0) failureText_ = noReplyText(url_, failure, timedOut);
  try {
    // Without a completion event the user learns the outcome here: the
    // server's status, whatever it is, or that no reply came.
    if (!onDone_) {
      if (status_ >= 0)
        MsgInfo(url_ + QStringLiteral(" [") + QString::number(status_) + QStringLiteral("]"));
      else
        MsgError(failureText_);
    }
    if (status_ / 100 == 2 && onDone_) onDone_(this);
  } catch (...) {
    absorbFailure("an error of the completion event never reaches the event loop");
  }
  emit finished();
  deleteLater();
}
