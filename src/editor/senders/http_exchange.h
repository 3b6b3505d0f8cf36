#pragma once
// HttpExchange: one HTTP/1.1 request on a connection of its own (TLS for
// "https"), of which only the head of the answer is read: the status line
// and the header lines, MaxHeadBytes at most. Once the head is whole (an
// interim 1xx head is passed over) the connection is closed: no byte of the
// body is asked for, however long the server would talk, whatever the
// status (Qt Network reads the whole body of some answers, such as a 401,
// before it tells anything).
//
// A head the server ends by closing the connection, without its blank line,
// counts by its status line, as a browser counts it.
//
// The exchange ends once, by Done (status and the Location header, empty
// when none) or Failed (TimedOut when neither side moved a byte for the
// time-out, with a reason otherwise), both queued after the call that
// started it at the earliest.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QTcpSocket;
class QTimer;

class HttpExchange : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 MaxHeadBytes = 64 * 1024;

  struct Request {
    QByteArray method;  // "HEAD", "GET" or "POST"
    QUrl url;
    QByteArray body;         // sent with a POST
    QByteArray contentType;  // sent with a POST
    QByteArray userAgent;
    int timeoutMs = 60000;
  };

  explicit HttpExchange(QObject* parent = nullptr);
  ~HttpExchange() override;

  void Start(const Request& request);
  // The bytes read from the connection so far: the head and whatever came
  // with its last piece, never more than MaxHeadBytes.
  qint64 BytesRead() const { return read_; }

  std::function<void(int status, const QString& location)> Done;
  std::function<void(bool timedOut, const QString& reason)> Failed;

 private:
  void sendRequest();
  void readHead();
  // The server closed the connection: the head read so far, when it holds a
  // final status, is the answer.
  void closedByServer(const QString& reason);
  void touch();
  void finish(int status, const QString& location);
  void fail(bool timedOut, const QString& reason);
  void close();

  Request request_;
  QTcpSocket* socket_ = nullptr;
  QTimer* timer_ = nullptr;
  QByteArray head_;
  qint64 read_ = 0;
  bool over_ = false;
};
