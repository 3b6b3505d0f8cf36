// The web and mail senders against real peers on the loopback address: what
// reaches the servers, when the completion event runs, and the boxes shown.

#include "editor/senders/curl_library.h"
#include "editor/senders/http_exchange.h"
#include "editor/senders/mail_settings.h"
#include "editor/senders/mail_thread.h"
#include "editor/senders/web_thread.h"
#include "foundation/option_store.h"
#include "loopback_peers.h"
#include "test_support.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using peers::HttpServer;
using peers::SmtpServer;

// Runs the event loop until the sender has gone.
template <class Sender>
bool waitUntilGone(const QPointer<Sender>& sender, int timeoutMs = 15000) {
  return QTest::qWaitFor([&] { return sender.isNull(); }, timeoutMs);
}

TEST(WebThread, GetIsPrecededByHeadAndCompletesOnSuccess) {
  testing_support::MessageScript boxes;
  HttpServer server;
  int completions = 0;
  QPointer<TQoWebThread> thread =
      TQoWebThread::Create(server.address(QStringLiteral("/cgi?q=a%20b&")), nullptr, [&](QObject* sender) {
        ++completions;
        EXPECT_EQ(qobject_cast<TQoWebThread*>(sender)->Status(), 200);
      });
  ASSERT_TRUE(waitUntilGone(thread));
  ASSERT_EQ(server.requests.size(), 2);
  EXPECT_EQ(server.requests[0].method, "HEAD");
  EXPECT_EQ(server.requests[1].method, "GET");
  for (const peers::HttpRequest& request : server.requests) {
    EXPECT_EQ(request.path, "/cgi?q=a%20b&");
    EXPECT_EQ(request.headers.value("user-agent"), "Quillory[]");
  }
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST(WebThread, RefusedHeadDoesNotHoldTheGetBack) {
  testing_support::MessageScript boxes;
  HttpServer server;
  server.statusOf["HEAD"] = 404;
  int completions = 0;
  QPointer<TQoWebThread> thread =
      TQoWebThread::Create(server.address(QStringLiteral("/p")), nullptr, [&](QObject*) { ++completions; });
  ASSERT_TRUE(waitUntilGone(thread));
  ASSERT_EQ(server.requests.size(), 2);
  EXPECT_EQ(server.requests[1].method, "GET");
  EXPECT_EQ(completions, 1);
}

TEST(WebThread, GetWithoutCompletionShowsTheStatus) {
  testing_support::MessageScript boxes;
  HttpServer server;
  // Given without its scheme, the address is sent to http://.
  const QString address = QStringLiteral("127.0.0.1:%1/info").arg(server.port());
  QPointer<TQoWebThread> thread = TQoWebThread::Create(address, nullptr, nullptr);
  ASSERT_TRUE(waitUntilGone(thread));
  ASSERT_EQ(server.requests.size(), 2);
  EXPECT_EQ(server.requests[1].path, "/info");
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, address + QStringLiteral(" [200]"));
}

TEST(WebThread, PostSendsTheStreamExactly) {
  testing_support::MessageScript boxes;
  HttpServer server;
  int completions = 0;
  const QByteArray body("a=1%202\r\nok=s%ec\r\n");
  QPointer<TQoWebThread> thread = TQoWebThread::Create(server.address(QStringLiteral("/post")),
                                                       std::make_unique<QByteArray>(body),
                                                       [&](QObject*) { ++completions; });
  ASSERT_TRUE(waitUntilGone(thread));
  ASSERT_EQ(server.requests.size(), 1);
  const peers::HttpRequest& request = server.requests[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/post");
  EXPECT_EQ(request.body, body);
  EXPECT_EQ(request.headers.value("content-type"), "application/octet-stream");
  EXPECT_EQ(completions, 1);

  // A caller may name the content type of its stream.
  HttpServer formServer;
  QPointer<TQoWebThread> form =
      TQoWebThread::Create(formServer.address(QStringLiteral("/modulo")), std::make_unique<QByteArray>("a=1&b=2"),
                           [](QObject*) {}, "application/x-www-form-urlencoded");
  ASSERT_TRUE(waitUntilGone(form));
  ASSERT_EQ(formServer.requests.size(), 1);
  EXPECT_EQ(formServer.requests[0].body, QByteArray("a=1&b=2"));
  EXPECT_EQ(formServer.requests[0].headers.value("content-type"), "application/x-www-form-urlencoded");
}

// With a completion event the caller tells its user: the sender shows
// nothing, and the event runs only for a 2xx status.
TEST(WebThread, FailuresWithACompletionEventEndWithoutBoxOrEvent) {
  testing_support::MessageScript boxes;
  HttpServer server;
  server.statusOf["POST"] = 404;
  int completions = 0;
  QPointer<TQoWebThread> post = TQoWebThread::Create(
      server.address(QStringLiteral("/none")), std::make_unique<QByteArray>("a=1\r\n"), [&](QObject*) { ++completions; });
  QPointer<TQoWebThread> unreachable =
      TQoWebThread::Create(QStringLiteral("http://127.0.0.1:%1/").arg(peers::closedPort()), nullptr,
                           [&](QObject*) { ++completions; });
  ASSERT_TRUE(waitUntilGone(post));
  ASSERT_TRUE(waitUntilGone(unreachable));
  EXPECT_EQ(server.requests.size(), 1);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(boxes.boxes().empty());
}

// Shortens the senders' time-out while it lives.
class ShortTimeout {
 public:
  explicit ShortTimeout(int ms) : saved_(TQoWebThread::TransferTimeoutMs) { TQoWebThread::TransferTimeoutMs = ms; }
  ~ShortTimeout() { TQoWebThread::TransferTimeoutMs = saved_; }

 private:
  int saved_;
};

// Without a completion event the sender tells the user how the exchange
// ended: the status of any reply, or an error naming the address.
TEST(WebThread, WithoutCompletionEveryOutcomeIsShown) {
  ShortTimeout timeout(300);
  struct Case {
    const char* what;
    int status;   // answered to the POST; 0: the server never answers
    bool closed;  // nothing listens
    platform::MessageIcon icon;
    QString text;  // %1: the address
  };
  const std::vector<Case> cases = {
      {"a success", 200, false, platform::MessageIcon::Information, QStringLiteral("%1 [200]")},
      {"a refusal", 404, false, platform::MessageIcon::Information, QStringLiteral("%1 [404]")},
      {"a server error", 500, false, platform::MessageIcon::Information, QStringLiteral("%1 [500]")},
      {"a silent server", 0, false, platform::MessageIcon::Error,
       QStringLiteral("Il server non ha risposto: l'invio a %1 è stato interrotto.")},
      {"no server", 0, true, platform::MessageIcon::Error, QStringLiteral("Invio a %1 non riuscito: ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::MessageScript boxes;
    HttpServer server;
    server.statusOf["POST"] = c.status;
    server.silent = c.status == 0;
    const QString address = c.closed ? QStringLiteral("http://127.0.0.1:%1/invia").arg(peers::closedPort())
                                     : server.address(QStringLiteral("/invia"));
    QPointer<TQoWebThread> post =
        TQoWebThread::Create(address, std::make_unique<QByteArray>("a=1"), nullptr);
    ASSERT_TRUE(waitUntilGone(post));
    EXPECT_EQ(server.requests.size(), c.closed ? 0 : 1);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].icon, c.icon);
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith(c.text.arg(address))) << boxes.boxes()[0].text.toStdString();
  }
}

// A server that answers every request with the bytes given, then closes the
// connection.
class ClosingServer {
 public:
  explicit ClosingServer(QByteArray answer) : answer_(std::move(answer)) {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      QTcpSocket* socket = server_.nextPendingConnection();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        request_ += socket->readAll();
        const qsizetype head = request_.indexOf("\r\n\r\n");
        const QRegularExpressionMatch length =
            QRegularExpression(QStringLiteral("Content-Length: (\\d+)")).match(QString::fromLatin1(request_));
        if (head < 0 || request_.size() < head + 4 + (length.hasMatch() ? length.captured(1).toInt() : 0)) return;
        socket->write(answer_);
        socket->disconnectFromHost();
      });
    });
  }
  QString address() const { return QStringLiteral("http://127.0.0.1:%1/ordine").arg(server_.serverPort()); }

 private:
  QTcpServer server_;
  QByteArray answer_, request_;
};

// A server that ends its head by closing the connection, without the blank
// line (an old script), has answered: its status counts, as it counts for a
// browser posting the exported form; the shop that took an order is not
// reported as unreached. An answer without a status line stays a failure.
TEST(WebThread, AHeadEndedByTheConnectionCountsByItsStatus) {
  struct Case {
    const char* answer;
    int status;  // -1: no answer
  };
  for (const Case& c : {Case{"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n", 200},
                        Case{"HTTP/1.0 404 Not Found\r\n", 404}, Case{"HTTP/1.1 201 Created", 201},
                        Case{"HTTP/1.1 100 Continue\r\n", -1}, Case{"ok\r\n", -1}, Case{"", -1}}) {
    SCOPED_TRACE(c.answer);
    testing_support::MessageScript boxes;
    ClosingServer server(c.answer);
    int completions = 0, status = 0;
    QPointer<TQoWebThread> post =
        TQoWebThread::Create(server.address(), std::make_unique<QByteArray>("a=1"), [&](QObject*) { ++completions; });
    QObject::connect(post.data(), &TQoWebThread::finished, post.data(), [&] { status = post->Status(); });
    ASSERT_TRUE(waitUntilGone(post));
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(completions, c.status / 100 == 2 ? 1 : 0);
    EXPECT_TRUE(boxes.boxes().empty());
  }
}

// A GET waits for its HEAD and then for itself: a silent server is reported
// once, after both.
TEST(WebThread, ASilentServerIsReportedOnceForAGet) {
  ShortTimeout timeout(300);
  testing_support::MessageScript boxes;
  HttpServer server;
  server.silent = true;
  const QString address = server.address(QStringLiteral("/pagina"));
  QPointer<TQoWebThread> get = TQoWebThread::Create(address, nullptr, nullptr);
  ASSERT_TRUE(waitUntilGone(get));
  ASSERT_EQ(server.requests.size(), 2);
  EXPECT_EQ(server.requests[1].method, "GET");
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text,
            QStringLiteral("Il server non ha risposto: l'invio a ") + address + QStringLiteral(" è stato interrotto."));
}

// Only the status of a reply is used: a body of 256 MB, whether it answers
// the request at once or after a redirect, and whatever its status (Qt
// Network reads the whole body of a 401 before it tells anything), is never
// read: the sender holds no more than the head of each answer, and what the
// connections took from the server stays far below the body (the system's
// socket buffers).
TEST(WebThread, ALargeReplyBodyIsNotRead) {
  testing_support::MessageScript boxes;
  struct Case {
    const char* name;
    const char* path;
    bool post;
    int status;
  };
  for (const Case& c : {Case{"a GET", "/grande", false, 200}, Case{"a POST", "/grande", true, 200},
                        Case{"a GET redirected", "/vecchio", false, 200}, Case{"a POST refused", "/grande", true, 401},
                        Case{"a GET refused", "/grande", false, 401}, Case{"a POST failing", "/grande", true, 500}}) {
    SCOPED_TRACE(c.name);
    HttpServer server;
    server.bodyBytes = qint64{256} << 20;
    server.statusOf[c.post ? "POST" : "GET"] = c.status;
    server.redirectPath = "/vecchio";
    server.redirectTarget = "/grande";
    int completions = 0;
    int status = -1;
    qint64 held = -1;
    QPointer<TQoWebThread> thread = TQoWebThread::Create(
        server.address(QString::fromLatin1(c.path)), c.post ? std::make_unique<QByteArray>("a=1\r\n") : nullptr,
        [&](QObject*) { ++completions; });
    QObject::connect(thread, &TQoWebThread::finished, [&] {
      status = thread->Status();
      held = thread->BytesRead();
    });
    ASSERT_TRUE(waitUntilGone(thread));
    EXPECT_EQ(completions, c.status == 200 ? 1 : 0);
    EXPECT_EQ(status, c.status);
    ASSERT_FALSE(server.requests.isEmpty());
    EXPECT_EQ(server.requests.last().path, "/grande");
    EXPECT_EQ(server.requests.last().method, c.post ? "POST" : "GET");
    // The heads of the HEAD, the redirect and the answer, each within its bound.
    EXPECT_GT(held, 0);
    EXPECT_LE(held, 3 * HttpExchange::MaxHeadBytes);
    EXPECT_LT(server.bytesTaken, qint64{32} << 20);
  }
}

TEST(MailThread, MailReachesTheServerWithSubjectSenderAndBody) {
  SmtpServer server;
  if (!server.ready()) GTEST_SKIP() << server.reason().toStdString();
  int completions = 0;
  bool sent = false;
  QPointer<TQoMailThread> thread = TQoMailThread::Create(
      QStringLiteral("mittente@example.com"),
      [&](QObject* sender) {
        ++completions;
        auto* mail = qobject_cast<TQoMailThread*>(sender);
        sent = mail->Sent();
        EXPECT_EQ(mail->Status(), 250);
        EXPECT_TRUE(mail->ErrorText().isEmpty());
      },
      QStringLiteral("h=1%0dt=x%3dy\r\n.riga col punto\r\n"), QStringLiteral("Email from: (modulo.aeh)"),
      QStringLiteral("127.0.0.1:%1").arg(server.port()), QStringLiteral("dest@example.org"));
  ASSERT_TRUE(waitUntilGone(thread));
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(sent);
  ASSERT_TRUE(server.waitForMails(1));
  const peers::Mail& mail = server.mails[0];
  EXPECT_EQ(mail.from, QStringLiteral("mittente@example.com"));
  EXPECT_EQ(mail.to, QStringList{QStringLiteral("dest@example.org")});
  EXPECT_EQ(mail.header(QStringLiteral("Subject")), QStringLiteral("Email from: (modulo.aeh)"));
  EXPECT_EQ(mail.header(QStringLiteral("From")), QStringLiteral("<mittente@example.com>"));
  EXPECT_EQ(mail.body(), QByteArray("h=1%0dt=x%3dy\r\n.riga col punto\r\n"));
}

TEST(MailThread, UnreachableServerStillCompletesWithItsMessage) {
  int completions = 0;
  QString error;
  QPointer<TQoMailThread> thread = TQoMailThread::Create(
      QStringLiteral("a@example.com"),
      [&](QObject* sender) {
        ++completions;
        auto* mail = qobject_cast<TQoMailThread*>(sender);
        EXPECT_FALSE(mail->Sent());
        EXPECT_EQ(mail->Status(), 0);
        error = mail->ErrorText();
      },
      QStringLiteral("x"), QStringLiteral("s"), QStringLiteral("127.0.0.1:%1").arg(peers::closedPort()),
      QStringLiteral("b@example.com"));
  ASSERT_TRUE(waitUntilGone(thread, 30000));
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(error.isEmpty());
}

// A mail sent before an SMTP server was set (the e-mail settings asked for
// the sender's address only) says that the server is missing, where libcurl
// spoke of a malformed address.
TEST(MailThread, WithoutAServerTheMailEndsUnsentNamingTheMissingSetting) {
  for (const QString& host : {QString(), QStringLiteral("  ")}) {
    int completions = 0;
    QString error;
    QPointer<TQoMailThread> thread = TQoMailThread::Create(
        QStringLiteral("a@example.com"),
        [&](QObject* sender) {
          ++completions;
          auto* mail = qobject_cast<TQoMailThread*>(sender);
          EXPECT_FALSE(mail->Sent());
          EXPECT_EQ(mail->Status(), 0);
          error = mail->ErrorText();
        },
        QStringLiteral("x"), QStringLiteral("s"), host, QStringLiteral("b@example.com"));
    ASSERT_TRUE(waitUntilGone(thread));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(error, QStringLiteral("manca il nome del server SMTP (\"Opzioni email\")")) << error.toStdString();
  }
}

// A server written as an address, or with a port out of range, is named as
// the setting to mend; libcurl spoke of a malformed URL. A server name with a
// port, a bracketed IPv6 address with one, or none at all is no such case.
TEST(MailThread, AServerWrittenAsAnAddressEndsUnsentNamingTheSetting) {
  for (const QString& host : {QStringLiteral("smtp://127.0.0.1:25"), QStringLiteral("127.0.0.1/posta"),
                              QStringLiteral("127.0.0.1:70000"), QStringLiteral("127.0.0.1:0")}) {
    QString error;
    QPointer<TQoMailThread> thread = TQoMailThread::Create(
        QStringLiteral("a@example.com"),
        [&](QObject* sender) { error = qobject_cast<TQoMailThread*>(sender)->ErrorText(); },
        QStringLiteral("x"), QStringLiteral("s"), host, QStringLiteral("b@example.com"));
    ASSERT_TRUE(waitUntilGone(thread));
    EXPECT_TRUE(error.contains(QStringLiteral("server SMTP")) && error.contains(QStringLiteral("\"Opzioni email\"")))
        << host.toStdString() << ": " << error.toStdString();
  }
  for (const char* fine : {"smtp.example.org", "smtp.example.org:587", "[::1]:25", "::1", ""})
    EXPECT_TRUE(SmtpServerProblem(QString::fromLatin1(fine)).isEmpty()) << fine;
}

// libcurl is loaded by the first mail. Where it cannot be (not there, or a
// library without its functions), the mail ends unsent with the reason; a
// later mail looks for it again.
TEST(MailThread, WithoutItsLibraryAMailEndsUnsentSayingWhyAndTheNextLooksAgain) {
  SmtpServer server;
  if (!server.ready()) GTEST_SKIP() << server.reason().toStdString();
  const QByteArray curl = CurlLibraryFile();
  struct Restore {
    QByteArray file;
    ~Restore() { SetCurlLibraryFile(file); }
  } restore{curl};
  const auto send = [&](bool& sent, QString& error) {
    return TQoMailThread::Create(
        QStringLiteral("a@example.com"),
        [&](QObject* sender) {
          auto* mail = qobject_cast<TQoMailThread*>(sender);
          sent = mail->Sent();
          error = mail->ErrorText();
          EXPECT_EQ(mail->Status(), sent ? 250 : 0);
        },
        QStringLiteral("x"), QStringLiteral("s"), QStringLiteral("127.0.0.1:%1").arg(server.port()),
        QStringLiteral("b@example.com"));
  };

  struct Case {
    QByteArray file;
    QString start, end;
  };
  for (const Case& c :
       {Case{"libcurl-assente.so.4",
             QStringLiteral("la libreria che spedisce la posta (libcurl-assente.so.4) non si può caricare ("),
             QStringLiteral("): installare libcurl")},
        // A library that is there, without libcurl's functions.
        Case{"libz.so.1",
             QStringLiteral("la libreria che spedisce la posta (libz.so.1) non ha la funzione curl_global_init"),
             QStringLiteral(": serve una versione più recente di libcurl")}}) {
    SetCurlLibraryFile(c.file);
    bool sent = true;
    QString error;
    ASSERT_TRUE(waitUntilGone(send(sent, error))) << c.file.constData();
    EXPECT_FALSE(sent) << c.file.constData();
    EXPECT_TRUE(error.startsWith(c.start)) << error.toStdString();
    EXPECT_TRUE(error.endsWith(c.end)) << error.toStdString();
    QString reason;
    EXPECT_EQ(LoadCurlLibrary(&reason), nullptr) << c.file.constData();
    EXPECT_EQ(reason, error);
  }
  EXPECT_TRUE(server.mails.isEmpty());

  SetCurlLibraryFile(curl);
  bool sent = false;
  QString error;
  ASSERT_TRUE(waitUntilGone(send(sent, error)));
  EXPECT_TRUE(sent) << error.toStdString();
  EXPECT_TRUE(server.waitForMails(1));
}

TEST(MailThread, MessageHeadersCannotBeExtended) {
  const QByteArray text = TQoMailThread::MessageText(
      QStringLiteral("a@b.it"), QStringLiteral("c@d.it"), QStringLiteral("Email from: (x\r\nBcc: e@f.it.aeh)"),
      QStringLiteral("riga 1\nriga 2"));
  const QByteArray head = text.left(text.indexOf("\r\n\r\n"));
  EXPECT_FALSE(head.contains("\r\nBcc:"));
  EXPECT_TRUE(head.contains("Subject: Email from: (x  Bcc: e@f.it.aeh)"));
  EXPECT_TRUE(text.endsWith("\r\n\r\nriga 1\r\nriga 2\r\n"));
  // Not plain ASCII: an encoded word.
  const QByteArray accented =
      TQoMailThread::MessageText(QStringLiteral("a@b.it"), QStringLiteral("c@d.it"), QStringLiteral("Citt\u00E0"), {});
  EXPECT_TRUE(accented.contains("Subject: =?UTF-8?B?" + QStringLiteral("Citt\u00E0").toUtf8().toBase64() + "?="));
}

// A form's field goes as one line (its breaks written "%0d%0a"): a long
// message must still keep every line of the mail within 998 octets, which
// servers insist on, and reach the mail program as it was written.
TEST(MailThread, ALongLineGoesQuotedPrintableAndComesBackWhole) {
  const QString body = QStringLiteral("messaggio=") + QStringLiteral("Saluti dalla citt\u00E0 = mare%0d%0a").repeated(60) +
                       QStringLiteral("fine \r\nseconda riga\t\r\n");
  const QByteArray text = TQoMailThread::MessageText(QStringLiteral("a@b.it"), QStringLiteral("c@d.it"),
                                                     QStringLiteral("s"), body);
  const qsizetype split = text.indexOf("\r\n\r\n");
  EXPECT_TRUE(text.left(split).contains("\r\nContent-Transfer-Encoding: quoted-printable"));
  const QByteArray encoded = text.mid(split + 4);
  QByteArray decoded;
  for (const QByteArray& line : encoded.split('\n')) {
    const QByteArray bare = line.endsWith('\r') ? line.chopped(1) : line;
    EXPECT_LE(bare.size(), 76) << bare.constData();
    EXPECT_FALSE(bare.endsWith(' ') || bare.endsWith('\t')) << bare.constData();
    const bool soft = bare.endsWith('=');
    const QByteArray part = soft ? bare.chopped(1) : bare;
    for (qsizetype i = 0; i < part.size(); ++i) {
      if (part[i] == '=' && i + 2 < part.size()) {
        decoded += static_cast<char>(part.mid(i + 1, 2).toInt(nullptr, 16));
        i += 2;
      } else {
        decoded += part[i];
      }
    }
    if (!soft) decoded += "\r\n";
  }
  EXPECT_EQ(decoded.chopped(2), body.toUtf8());

  // A message of short lines stays as it is written.
  const QByteArray shortLines = TQoMailThread::MessageText(QStringLiteral("a@b.it"), QStringLiteral("c@d.it"),
                                                           QStringLiteral("s"), QStringLiteral("t=citt\u00E0 = mare"));
  EXPECT_TRUE(shortLines.contains("\r\nContent-Transfer-Encoding: 8bit\r\n"));
  EXPECT_TRUE(shortLines.endsWith("\r\n\r\n" + QStringLiteral("t=citt\u00E0 = mare\r\n").toUtf8()));
}

// The date's zone is the offset from UTC, which every mail program reads
// (a zone's name such as "CET" is taken for UTC, an hour or two off).
TEST(MailThread, DateCarriesTheOffsetFromUtc) {
  const QByteArray text = TQoMailThread::MessageText(QStringLiteral("a@b.it"), QStringLiteral("c@d.it"), {}, {});
  const QRegularExpression date(QStringLiteral("^Date: [A-Z][a-z]{2}, \\d{2} [A-Z][a-z]{2} \\d{4} \\d{2}:\\d{2}:\\d{2} [+-]\\d{4}\r\n"));
  EXPECT_TRUE(date.match(QString::fromLatin1(text)).hasMatch()) << text.left(60).toStdString();
  const QDateTime sent = QDateTime::fromString(QString::fromLatin1(text.mid(6, text.indexOf("\r\n") - 6)), Qt::RFC2822Date);
  ASSERT_TRUE(sent.isValid());
  EXPECT_LE(std::abs(sent.secsTo(QDateTime::currentDateTime())), 120);
}

TEST(MailSettings, ServerAndScrambledPassword) {
  struct Case {
    const char* text;
    const char* host;
    int port;
  };
  for (const Case& c : {Case{"posta.example.com", "posta.example.com", 25}, Case{" smtp.x.it:587 ", "smtp.x.it", 587},
                        Case{"h:0", "h:0", 25}, Case{"h:abc", "h:abc", 25}, Case{"", "", 25}}) {
    const SmtpSettings s = SmtpServerOf(QString::fromLatin1(c.text));
    EXPECT_EQ(s.Host, QString::fromLatin1(c.host)) << c.text;
    EXPECT_EQ(s.Port, c.port) << c.text;
  }
  WriteOption(QStringLiteral("smtp1"), QStringLiteral("mail.example.com:2525"));
  WriteOption(QStringLiteral("smtpStartTls"), QStringLiteral("1"));
  WriteOption(QStringLiteral("smtpUser"), QStringLiteral("mario"));
  WriteSmtpPassword(QStringLiteral("segreto \u00E8"));
  EXPECT_NE(ReadOption(QStringLiteral("smtpPassword")), QStringLiteral("segreto \u00E8"));
  EXPECT_FALSE(ReadOption(QStringLiteral("smtpPassword")).contains(QStringLiteral("segreto")));
  const SmtpSettings s = ReadSmtpSettings();
  EXPECT_EQ(s.Host, QStringLiteral("mail.example.com"));
  EXPECT_EQ(s.Port, 2525);
  EXPECT_TRUE(s.StartTls);
  EXPECT_EQ(s.User, QStringLiteral("mario"));
  EXPECT_EQ(s.Password, QStringLiteral("segreto \u00E8"));
}

} // namespace

namespace {

TEST(MailThread, AMailStillWaitingForItsServerIsGivenUpWhenFreed) {
  // A server that takes the connection and never greets.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  int completions = 0;
  QPointer<TQoMailThread> thread =
      TQoMailThread::Create(QStringLiteral("a@example.com"), [&](QObject*) { ++completions; }, QStringLiteral("x"),
                            QStringLiteral("s"), QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()),
                            QStringLiteral("b@example.com"));
  ASSERT_TRUE(silent.waitForNewConnection(10000));
  QElapsedTimer clock;
  clock.start();
  delete thread.data();
  // Far below the sending's own time limit of two minutes.
  EXPECT_LT(clock.elapsed(), 20000);
  EXPECT_EQ(completions, 0);
}

} // namespace
