#include "editor/senders/http_exchange.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

namespace {

// The status of a head's first line ("HTTP/1.1 200 OK"); -1 when it is none.
int statusOfHead(const QByteArray& head) {
  const qsizetype end = head.indexOf('\n');
  const QList<QByteArray> parts = head.left(end < 0 ? head.size() : end).trimmed().split(' ');
  if (parts.size() < 2 || !parts[0].startsWith("HTTP/") || parts[1].size() != 3) return -1;
  bool ok = false;
  const int status = parts[1].toInt(&ok);
  return ok && status >= 100 ? status : -1;
}

// The value of a header line of the head (the name without regard to case).
QByteArray headerOf(const QByteArray& head, const QByteArray& name) {
  const QList<QByteArray> lines = head.split('\n');
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon > 0 && lines[i].left(colon).trimmed().toLower() == name) return lines[i].mid(colon + 1).trimmed();
  }
  return {};
}

// Where the head ends (after its blank line), -1 while it goes on.
qsizetype headEnd(const QByteArray& bytes) {
  const qsizetype crlf = bytes.indexOf("\r\n\r\n");
  const qsizetype lf = bytes.indexOf("\n\n");
  if (crlf >= 0 && (lf < 0 || crlf < lf)) return crlf + 4;
  return lf >= 0 ? lf + 2 : -1;
}

} // namespace

HttpExchange::HttpExchange(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, [this] { fail(true, QStringLiteral("nessuna risposta")); });
}

HttpExchange::~HttpExchange() {
  Done = nullptr;
  Failed = nullptr;
  close();
}

void HttpExchange::Start(const Request& request) {
  request_ = request;
  const QString scheme = request.url.scheme().toLower();
  const bool tls = scheme == QLatin1String("https");
  if (!request.url.isValid() || request.url.host().isEmpty() || (!tls && scheme != QLatin1String("http"))) {
    QTimer::singleShot(0, this, [this] { fail(false, QStringLiteral("indirizzo non valido")); });
    return;
  }
  if (tls) {
    auto* secure = new QSslSocket(this);
    connect(secure, &QSslSocket::encrypted, this, &HttpExchange::sendRequest);
    socket_ = secure;
  } else {
    socket_ = new QTcpSocket(this);
    connect(socket_, &QTcpSocket::connected, this, &HttpExchange::sendRequest);
  }
  // The socket itself holds no more than the head may be.
  socket_->setReadBufferSize(MaxHeadBytes);
  connect(socket_, &QTcpSocket::readyRead, this, &HttpExchange::readHead);
  connect(socket_, &QTcpSocket::bytesWritten, this, &HttpExchange::touch);
  connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
    if (error == QAbstractSocket::RemoteHostClosedError)
      closedByServer(socket_->errorString());
    else
      fail(false, socket_->errorString());
  });
  connect(socket_, &QTcpSocket::disconnected, this,
          [this] { closedByServer(QStringLiteral("la connessione è stata chiusa dal server")); });
  touch();
  const quint16 port = quint16(request.url.port(tls ? 443 : 80));
  if (tls)
    static_cast<QSslSocket*>(socket_)->connectToHostEncrypted(request.url.host(), port);
  else
    socket_->connectToHost(request.url.host(), port);
}

void HttpExchange::sendRequest() {
  touch();
  const QUrl& url = request_.url;
  QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
  if (target.isEmpty()) target = "/";
  if (url.hasQuery()) target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
  QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
  if (host.contains(':')) host = '[' + host + ']';
  if (url.port() != -1) host += ':' + QByteArray::number(url.port());
  QByteArray head = request_.method + ' ' + target + " HTTP/1.1\r\nHost: " + host +
                    "\r\nUser-Agent: " + request_.userAgent + "\r\nAccept: */*\r\nConnection: close\r\n";
  const bool withBody = request_.method == "POST";
  if (withBody)
    head += "Content-Type: " + request_.contentType + "\r\nContent-Length: " +
            QByteArray::number(request_.body.size()) + "\r\n";
  head += "\r\n";
  socket_->write(head);
  if (withBody) socket_->write(request_.body);
}

void HttpExchange::readHead() {
  if (over_ || !socket_) return;
  touch();
  // Never more than the head may be, whatever the socket has.
  const QByteArray piece = socket_->read(MaxHeadBytes - read_);
  read_ += piece.size();
  head_ += piece;
  for (qsizetype end = headEnd(head_); end >= 0; end = headEnd(head_)) {
    const QByteArray head = head_.left(end);
    const int status = statusOfHead(head);
    if (status < 0) {
      fail(false, QStringLiteral("risposta non valida"));
      return;
    }
    if (status / 100 == 1) {
      head_.remove(0, end);  // "100 Continue" and the like: the final head follows
      continue;
    }
    finish(status, QString::fromLatin1(headerOf(head, "location")));
    return;
  }
  if (read_ < MaxHeadBytes) return;
  // A head longer than any head is: its status is all that counts.
  const int status = statusOfHead(head_);
  if (status >= 200) finish(status, QString());
  else fail(false, QStringLiteral("risposta non valida"));
}

void HttpExchange::closedByServer(const QString& reason) {
  if (over_ || !socket_) return;
  readHead();
  if (over_) return;
  // A server may end its head with the connection rather than with a blank
  // line (an old script that closes after its status and headers): the
  // status it sent stands, as a browser takes it.
  const int status = statusOfHead(head_);
  if (status >= 200)
    finish(status, QString::fromLatin1(headerOf(head_, "location")));
  else
    fail(false, reason);
}

void HttpExchange::touch() {
  if (!over_) timer_->start(request_.timeoutMs);
}

void HttpExchange::finish(int status, const QString& location) {
  if (over_) return;
  over_ = true;
  close();
  if (Done) Done(status, location);
}

void HttpExchange::fail(bool timedOut, const QString& reason) {
  if (over_) return;
  over_ = true;
  close();
  if (Failed) Failed(timedOut, reason);
}

void HttpExchange::close() {
  timer_->stop();
  if (!socket_) return;
  QTcpSocket* socket = socket_;
  socket_ = nullptr;
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
}
