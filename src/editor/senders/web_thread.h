#pragma once
// TQoWebThread: one HTTP GET or POST sent without blocking the window. It
// starts at once and frees itself when the exchange ends. With a completion
// event it reports only through that event, which runs on the GUI thread
// after a reply whose status is 2xx (the caller tells its user the rest).
// Without one it tells the user itself: the address and the status of any
// reply, or that the exchange failed (no answer within the time-out, no
// connection).
//
// The exchange runs on the GUI thread's event loop (sockets of its own, see
// HttpExchange), so no worker thread is needed. A GET is preceded by a HEAD
// request to the same address, whose answer (or failure) does not hold the
// GET back. An address without a scheme is sent to "http://" + address.
// Redirects are followed (ten at most) unless they lead from "https" to
// "http"; a POST redirected by 301, 302 or 303 goes on as a GET, as a
// browser's does. Only the reply's status is used: the head of each answer
// is read (HttpExchange::MaxHeadBytes at most), never a byte of its body,
// and the connection is closed at once.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class HttpExchange;

class TQoWebThread : public QObject {
  Q_OBJECT
 public:
  using TNotifyEvent = std::function<void(QObject* Sender)>;

  // Starts the exchange: a POST of the request stream with the content type
  // given, or without a stream a GET. Without a completion event, a reply
  // shows the information box URL + " [" + status + "]", and an exchange
  // without reply an error box naming the URL.
  static QPointer<TQoWebThread> Create(const QString& URL, std::unique_ptr<QByteArray> RequestStream,
                                       TNotifyEvent OnDone, const QByteArray& contentType = ContentType);

  const QString& URL() const { return url_; }
  // The status of the reply; -1 until one arrived (and after a failure
  // without reply).
  int Status() const { return status_; }
  // Why no reply came (no answer within the time-out, no connection), in
  // words for the user that name the URL; empty while going on and after a
  // reply.
  const QString& FailureText() const { return failureText_; }
  // What the exchanges read from their connections, all told.
  qint64 BytesRead() const { return bytesRead_; }

  static constexpr char UserAgent[] = "Quillory[]";
  static constexpr char ContentType[] = "application/octet-stream";
  // How long each request may go without a byte either way before the
  // exchange is given up. Tests shorten it.
  static inline int TransferTimeoutMs = 60000;

 signals:
  // The exchange is over (after the completion event, before the object goes).
  void finished();

 private:
  TQoWebThread(const QString& url, std::unique_ptr<QByteArray> body, TNotifyEvent onDone,
               const QByteArray& contentType);
  void start();
  // One request of the exchange; the answer comes to answered, a failure to mainDone.
  void send(const QByteArray& method, const QUrl& url, bool withBody);
  void answered(const QByteArray& method, const QUrl& url, bool withBody, int status, const QString& location);
  void mainDone(const QString& failure, bool timedOut);

  QString url_;
  std::unique_ptr<QByteArray> requestStream_;
  QByteArray contentType_;
  TNotifyEvent onDone_;
  int status_ = -1;
  QString failureText_;
  int redirects_ = 0;
  qint64 bytesRead_ = 0;
};
