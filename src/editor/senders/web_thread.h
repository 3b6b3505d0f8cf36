#pragma once
// TQoWebThread: one HTTP GET or POST sent without blocking the window. It
// starts at once and frees itself when the exchange ends. With a completion
// event it reports only through that event, which runs on the GUI thread
// after a reply whose status is 2xx (the caller tells its user the rest).
// Without one it tells the user itself: the address and the status of any
// reply, or that the exchange failed (no answer within the time-out, no
// connection).
//
// The exchange runs on Qt Network's own connection threads; the object and
// its events live on the GUI thread, so no worker thread of ours is needed.
// A GET is preceded by a HEAD request to the same address, whose answer
// (or failure) does not hold the GET back. An address without a scheme is
// sent to "http://" + address. Only the reply's status is used: its body is
// never read beyond a small buffer, and the exchange ends once it begins.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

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
  void sendMain();
  void mainDone(QNetworkReply* reply);
  QNetworkRequest request() const;

  QString url_;
  std::unique_ptr<QByteArray> requestStream_;
  QByteArray contentType_;
  TNotifyEvent onDone_;
  int status_ = -1;
  QNetworkAccessManager* manager_;
};
