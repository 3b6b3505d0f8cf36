// The FTP connection against a real server on the loopback address
// (pyftpdlib), and against peers that refuse or say nothing.

#include "ftp_peer.h"
#include "publishing/ftp_connection.h"
#include "test_support.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

using testing_support::MessageScript;

// Records what the connection asks of its bar.
struct RecordingBar : TQoFtpBarLink {
  int shown = 0;
  int hidden = 0;
  void ShowTransfer() override { ++shown; }
  void HideTransfer() override { ++hidden; }
};

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QStringList entriesOf(TQoFtpComm& comm) {
  QStringList names;
  T_Filedata record;
  for (comm.Client()->NextEntry(record); record.Kind != 0; comm.Client()->NextEntry(record))
    names << QStringLiteral("%1:%2").arg(record.Kind).arg(record.Name);
  names.sort();
  return names;
}

class FtpConnectionTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!server.ready()) GTEST_SKIP() << server.reason().toStdString();
    comm.SetBar(&bar);
    configure(comm);
  }
  void configure(TQoFtpComm& c, const QString& password = QStringLiteral("segreta")) {
    c.Client()->SetHostName(QStringLiteral("127.0.0.1"));
    c.Client()->SetPort(server.port());
    c.Client()->SetUserName(QStringLiteral("autore"));
    c.Client()->SetPassWord(password);
    c.Client()->SetPassive(GetParam());
    c.Client()->SetTimeout(10);
  }
  peers::FtpServer server;
  RecordingBar bar;
  TQoFtpComm comm;
};

INSTANTIATE_TEST_SUITE_P(DataConnections, FtpConnectionTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& row) {
                           return std::string(row.param ? "Passive" : "Active");
                         });

TEST_P(FtpConnectionTest, ConnectsListsAndChangesFolders) {
  ASSERT_TRUE(QDir(server.root()).mkpath(QStringLiteral("sito/immagini")));
  ASSERT_TRUE(writeFile(server.path(QStringLiteral("sito/index.htm")), "<html></html>"));
  ASSERT_TRUE(writeFile(server.path(QStringLiteral("sito/nome con spazi.htm")), "x"));

  EXPECT_EQ(comm.Connect() / 100, 2);
  EXPECT_TRUE(comm.Client()->IsConnected());
  EXPECT_EQ(comm.StatusText().isEmpty(), false);
  EXPECT_EQ(comm.CurrentDir(), QStringLiteral("/"));

  EXPECT_EQ(comm.ChangeDir(QStringLiteral("/sito/")), 250);
  EXPECT_EQ(comm.CurrentDir(), QStringLiteral("/sito/"));
  EXPECT_EQ(comm.ListCurrent() / 100, 2);
  EXPECT_EQ(entriesOf(comm), (QStringList{QStringLiteral("1:immagini"), QStringLiteral("2:index.htm"),
                                          QStringLiteral("2:nome con spazi.htm")}));

  EXPECT_EQ(comm.ChangeDir(QStringLiteral("/non-esiste")), 550);
  EXPECT_EQ(comm.CurrentDir(), QStringLiteral("/sito/"));

  // RelistFolder opens a new session and lists the folder it is given.
  EXPECT_EQ(comm.RelistFolder(QStringLiteral("/sito/immagini/")) / 100, 2);
  EXPECT_TRUE(entriesOf(comm).isEmpty());
  EXPECT_EQ(comm.CurrentDir(), QStringLiteral("/sito/immagini/"));
  EXPECT_EQ(comm.RelistFolder(QStringLiteral("/non-esiste")), 550);

  EXPECT_FALSE(comm.Busy());
  EXPECT_EQ(bar.shown > 0, true);
  comm.Quit();
  EXPECT_EQ(comm.LastReply(), 221);
  EXPECT_FALSE(comm.Client()->IsConnected());
  EXPECT_EQ(comm.StatusText(), QStringLiteral("Connessione a 127.0.0.1 chiusa"));
}

TEST_P(FtpConnectionTest, MakesRenamesAndRemoves) {
  EXPECT_EQ(comm.MakeDir(QStringLiteral("/nuova")), 257);
  EXPECT_TRUE(QDir(server.path(QStringLiteral("nuova"))).exists());
  EXPECT_EQ(comm.MakeDir(QStringLiteral("/nuova")), 550);

  ASSERT_TRUE(writeFile(server.path(QStringLiteral("nuova/vecchio.htm")), "abc"));
  EXPECT_EQ(comm.Rename(QStringLiteral("/nuova/vecchio.htm"), QStringLiteral("/nuova/nuovo.htm")), 250);
  EXPECT_TRUE(QFile::exists(server.path(QStringLiteral("nuova/nuovo.htm"))));
  EXPECT_EQ(comm.Rename(QStringLiteral("/nuova/manca.htm"), QStringLiteral("/nuova/x.htm")), 550);

  EXPECT_EQ(comm.RemoveDir(QStringLiteral("/nuova")), 550);  // not empty
  EXPECT_EQ(comm.DeleteFile(QStringLiteral("/nuova/nuovo.htm")), 250);
  EXPECT_FALSE(QFile::exists(server.path(QStringLiteral("nuova/nuovo.htm"))));
  EXPECT_EQ(comm.DeleteFile(QStringLiteral("/nuova/nuovo.htm")), 550);
  EXPECT_EQ(comm.RemoveDir(QStringLiteral("/nuova")), 250);
  EXPECT_FALSE(QDir(server.path(QStringLiteral("nuova"))).exists());

  // A name that would smuggle a second command in is refused before it is sent.
  EXPECT_EQ(comm.MakeDir(QStringLiteral("x\r\nDELE /y")), -1);
  EXPECT_FALSE(comm.Busy());
}

TEST_P(FtpConnectionTest, UploadsAndDownloadsWithProgress) {
  QByteArray content(3 * 1024 * 1024 + 17, '\0');
  for (int i = 0; i < content.size(); ++i) content[i] = char(i * 31 % 251);
  QTemporaryDir local;
  const QString source = local.filePath(QStringLiteral("pagina.bin"));
  ASSERT_TRUE(writeFile(source, content));

  std::vector<qint64> progress;
  EXPECT_EQ(comm.PutFile(source, QStringLiteral("/pagina.bin")), 226);
  EXPECT_EQ(comm.BytesTotal(), content.size());
  EXPECT_EQ(comm.BytesDone(), comm.BytesTotal());
  EXPECT_EQ(readFile(server.path(QStringLiteral("pagina.bin"))), content);

  // A stream is sent from its position.
  QBuffer stream;
  stream.setData("PREFISSO-resto del file");
  ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
  ASSERT_TRUE(stream.seek(9));
  EXPECT_EQ(comm.PutStream(&stream, QStringLiteral("/resto.txt")), 226);
  EXPECT_EQ(readFile(server.path(QStringLiteral("resto.txt"))), QByteArray("resto del file"));

  // An empty file is a file too.
  ASSERT_TRUE(writeFile(local.filePath(QStringLiteral("vuoto.txt")), QByteArray()));
  EXPECT_EQ(comm.PutFile(local.filePath(QStringLiteral("vuoto.txt")), QStringLiteral("/vuoto.txt")), 226);
  EXPECT_TRUE(QFile::exists(server.path(QStringLiteral("vuoto.txt"))));

  QBuffer fetched;
  ASSERT_TRUE(fetched.open(QIODevice::WriteOnly));
  EXPECT_EQ(comm.GetToStream(QStringLiteral("/pagina.bin"), &fetched), 226);
  EXPECT_EQ(fetched.data(), content);
  EXPECT_EQ(comm.BytesDone(), content.size());

  QBuffer missing;
  ASSERT_TRUE(missing.open(QIODevice::WriteOnly));
  EXPECT_EQ(comm.GetToStream(QStringLiteral("/manca.bin"), &missing), 550);

  EXPECT_EQ(comm.PutFile(QString(), QStringLiteral("/x")), -1);
  EXPECT_EQ(comm.PutFile(source, QString()), -1);
  EXPECT_EQ(comm.PutFile(local.filePath(QStringLiteral("manca.bin")), QStringLiteral("/x")), -1);
  EXPECT_FALSE(comm.Busy());
  // The session is still good after the failures.
  EXPECT_EQ(comm.ListCurrent() / 100, 2);
}

TEST_P(FtpConnectionTest, AbortStopsATransferAndASecondOperationIsRefused) {
  QByteArray content(40 * 1024 * 1024, 'q');
  QTemporaryDir local;
  const QString source = local.filePath(QStringLiteral("grande.bin"));
  ASSERT_TRUE(writeFile(source, content));

  bool refused = false;
  int replyInside = 0;
  QTimer::singleShot(0, [&] {
    try {
      comm.MakeDir(QStringLiteral("/altra"));
    } catch (const EQoFtpError& e) {
      refused = QString::fromUtf8(e.what()) == QStringLiteral("Busy");
      replyInside = comm.LastReply();
    }
  });
  // Stop once some of the file went out.
  QTimer stopper;
  QObject::connect(&stopper, &QTimer::timeout, [&] {
    if (comm.BytesDone() > 0) comm.Abort();
  });
  stopper.start(5);
  EXPECT_EQ(comm.PutFile(source, QStringLiteral("/grande.bin")), 0);
  // The file stopped part of the way: the abort, not the end of the upload, ended it.
  EXPECT_LT(QFileInfo(server.path(QStringLiteral("grande.bin"))).size(), content.size());
  EXPECT_TRUE(refused);
  EXPECT_EQ(replyInside, -1);
  EXPECT_EQ(comm.LastReply(), 0);
  EXPECT_FALSE(comm.Busy());
  EXPECT_FALSE(comm.Client()->IsConnected());
  EXPECT_EQ(bar.shown > 0 && bar.hidden > 0, true);

  // The next operation opens a new session.
  EXPECT_EQ(comm.MakeDir(QStringLiteral("/dopo")), 257);
}

TEST_P(FtpConnectionTest, WrongPasswordShowsTheErrorBoxOnce) {
  TQoFtpComm wrong;
  configure(wrong, QStringLiteral("sbagliata"));
  MessageScript script;
  EXPECT_EQ(wrong.Connect(), -1);
  EXPECT_FALSE(wrong.Client()->IsConnected());
  EXPECT_EQ(wrong.ListCurrent(), -1);
  EXPECT_EQ(wrong.CurrentDir(), QString());
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Impossibile stabilire la connessione, errore #530"));
  EXPECT_FALSE(script.boxes()[0].text.contains(QStringLiteral("sbagliata")));
  EXPECT_TRUE(wrong.ErrorShown());
  EXPECT_FALSE(wrong.Busy());
}

TEST(FtpConnectionFailures, RefusedPortGivesMinusOne) {
  TQoFtpComm comm;
  comm.Client()->SetHostName(QStringLiteral("127.0.0.1"));
  comm.Client()->SetPort(peers::closedFtpPort());
  MessageScript script;
  EXPECT_EQ(comm.Connect(), -1);
  EXPECT_EQ(comm.MakeDir(QStringLiteral("/x")), -1);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Impossibile stabilire la connessione, errore #-6"));
  EXPECT_FALSE(comm.Busy());
}

TEST(FtpConnectionFailures, SilentPeerTimesOut) {
  peers::SilentPeer peer;
  TQoFtpComm comm;
  comm.Client()->SetHostName(QStringLiteral("127.0.0.1"));
  comm.Client()->SetPort(peer.port());
  comm.Client()->SetTimeout(1);
  MessageScript script;
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(comm.Connect(), -1);
  EXPECT_GE(clock.elapsed(), 900);
  EXPECT_EQ(peer.accepted(), 1);
  // The client's own time-out ended the request (the connection's guard of
  // the wait would have stopped the client, leaving no error of its own).
  EXPECT_EQ(comm.Client()->StatusCode(), FtpClient::ReplyNetworkError);
  EXPECT_EQ(comm.Client()->ErrorMessage(), QStringLiteral("Timeout: il server non risponde"));
  EXPECT_EQ(comm.StatusText(), QStringLiteral("Timeout: il server non risponde"));
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_FALSE(comm.Busy());
}

// A port out of range is refused as typed; no other port is tried in its
// place (the default one may be another server's).
TEST(FtpConnectionFailures, APortOutOfRangeDoesNotStart) {
  for (const int port : {0, -21, 70000}) {
    SCOPED_TRACE(port);
    TQoFtpComm comm;
    comm.Client()->SetHostName(QStringLiteral("127.0.0.1"));
    comm.Client()->SetPort(port);
    MessageScript script;
    EXPECT_EQ(comm.Connect(), -1);
    EXPECT_EQ(comm.Client()->ErrorMessage(), QStringLiteral("Porta non valida: %1").arg(port));
    EXPECT_EQ(script.boxes().size(), 1u);
    EXPECT_FALSE(comm.Busy());
  }
}

TEST(FtpConnectionFailures, EmptyHostDoesNotStart) {
  TQoFtpComm comm;
  MessageScript script;
  EXPECT_EQ(comm.Connect(), -1);
  EXPECT_EQ(script.boxes().size(), 1u);
  EXPECT_FALSE(comm.Busy());
}

} // namespace

namespace {

TEST(FtpConnectionQuirks, LongGreetingAndInvalidDirectoryRetry) {
  peers::FtpServer server{peers::FtpServer::Quirky{}};
  if (!server.ready()) GTEST_SKIP() << server.reason().toStdString();
  TQoFtpComm comm;
  comm.Client()->SetHostName(QStringLiteral("127.0.0.1"));
  comm.Client()->SetPort(server.port());
  comm.Client()->SetUserName(QStringLiteral("autore"));
  comm.Client()->SetPassWord(QStringLiteral("segreta"));
  comm.Client()->SetTimeout(10);
  ASSERT_TRUE(QDir(server.root()).mkpath(QStringLiteral("sito")));
  // The greeting's inner lines are not replies: the log-in goes on as usual.
  EXPECT_EQ(comm.Connect() / 100, 2);
  EXPECT_EQ(comm.ChangeDir(QStringLiteral("/sito")), 250);

  // A path with folders is refused; the file goes to the current folder.
  QBuffer stream;
  stream.setData("0123456789contenuto");
  ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
  ASSERT_TRUE(stream.seek(10));
  EXPECT_EQ(comm.PutStream(&stream, QStringLiteral("/altrove/pagina.htm")), 226);
  EXPECT_EQ(readFile(server.path(QStringLiteral("sito/pagina.htm"))), QByteArray("contenuto"));
  EXPECT_EQ(comm.BytesDone(), 9);
  EXPECT_EQ(comm.BytesTotal(), 9);
}

} // namespace

namespace {

TEST(FtpConnectionFailures, DeletedWhileWaitingReturnsWithoutTouchingItself) {
  peers::SilentPeer peer;
  QPointer<TQoFtpComm> comm = new TQoFtpComm;
  comm->Client()->SetHostName(QStringLiteral("127.0.0.1"));
  comm->Client()->SetPort(peer.port());
  // A time-out far beyond the deletion: only the deletion can end the wait.
  comm->Client()->SetTimeout(600);
  MessageScript script;
  bool deletedWhileBusy = false;
  QTimer::singleShot(100, [&comm, &deletedWhileBusy] {
    deletedWhileBusy = comm->Busy();
    delete comm.data();
  });
  EXPECT_EQ(comm->Connect(), -1);
  EXPECT_TRUE(deletedWhileBusy);
  EXPECT_TRUE(comm.isNull());
  EXPECT_TRUE(script.boxes().empty());
}

} // namespace

namespace {

// A program told to end while it waits on the server (every event loop told
// to quit, as the end signals do) gives the request up: no loop runs again,
// so nothing else could end the wait.
TEST(FtpConnectionFailures, AProgramToldToEndGivesTheWaitUp) {
  peers::SilentPeer peer;
  TQoFtpComm comm;
  comm.Client()->SetHostName(QStringLiteral("127.0.0.1"));
  comm.Client()->SetPort(peer.port());
  comm.Client()->SetTimeout(600);
  MessageScript script;
  // Without the guard of the wait the test would spin: a watchdog ends it.
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (!changed.wait_for(lock, std::chrono::seconds(120), [&] { return done; })) {
      std::fprintf(stderr, "the wait on the server went on after every loop was told to end\n");
      std::abort();
    }
  });
  QTimer::singleShot(100, [] { QCoreApplication::exit(0); });
  EXPECT_EQ(comm.Connect(), -1);
  EXPECT_FALSE(comm.Busy());
  {
    const std::lock_guard<std::mutex> lock(mutex);
    done = true;
  }
  changed.notify_all();
  watchdog.join();
  // Event loops run again for the tests after this one.
  QTimer::singleShot(0, [] { QCoreApplication::quit(); });
  QCoreApplication::exec();
}

TEST(FtpConnectionScripted, DataGoesToTheControlHostWhateverPasvNames) {
  peers::ScriptedFtpPeer peer;
  peer.listing = "-rw-r--r--   1 ftp ftp 10 Jan 14 10:30 uno.htm\r\n";
  TQoFtpComm comm;
  comm.Client()->SetHostName(QStringLiteral("127.0.0.1"));
  comm.Client()->SetPort(peer.port());
  comm.Client()->SetPassive(true);
  comm.Client()->SetTimeout(5);
  EXPECT_EQ(comm.ListCurrent(), 226);
  EXPECT_EQ(entriesOf(comm), QStringList{QStringLiteral("2:uno.htm")});
}

// A server that names its files in the Windows code page (older Windows
// servers) knows them only by those bytes: a folder or file read from its
// listing or its PWD is named back to it in the same bytes, while a UTF-8
// server keeps getting UTF-8.
TEST(FtpConnectionScripted, NamesGoBackToTheServerInTheBytesItListedThem) {
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8 server" : "code-page server");
    const QByteArray folder = utf8 ? QByteArray("Universit\xc3\xa0") : QByteArray("Universit\xe0");
    peers::ScriptedFtpPeer peer;
    peer.listing = "drwxr-xr-x   2 ftp ftp 512 Jan 14 10:30 " + folder + "\r\n";
    peer.replies["CWD"] = "250 ok\r\n";
    peer.replies["DELE"] = "250 ok\r\n";
    peer.replies["PWD"] = "257 \"/" + folder + "\" corrente\r\n";
    TQoFtpComm comm;
    comm.Client()->SetHostName(QStringLiteral("127.0.0.1"));
    comm.Client()->SetPort(peer.port());
    comm.Client()->SetTimeout(5);
    EXPECT_EQ(comm.ListCurrent(), 226);
    EXPECT_EQ(entriesOf(comm), QStringList{QStringLiteral("1:Universit\u00E0")});
    EXPECT_EQ(comm.ChangeDir(QStringLiteral("/Universit\u00E0/")), 250);
    EXPECT_EQ(comm.DeleteFile(QStringLiteral("/Universit\u00E0/perch\u00E9.htm")), 250);
    EXPECT_TRUE(peer.commands.contains("CWD /" + folder)) << peer.commands.join('|').toStdString();
    const QByteArray file = utf8 ? QByteArray("perch\xc3\xa9.htm") : QByteArray("perch\xe9.htm");
    EXPECT_TRUE(peer.commands.contains("DELE /" + folder + "/" + file)) << peer.commands.join('|').toStdString();
    EXPECT_EQ(comm.CurrentDir(), QStringLiteral("/Universit\u00E0/"));
  }
  // Known from the folder of a PWD alone, before any listing.
  peers::ScriptedFtpPeer peer;
  peer.replies["PWD"] = "257 \"/Caff\xe8\"\r\n";
  peer.replies["CWD"] = "250 ok\r\n";
  TQoFtpComm comm;
  comm.Client()->SetHostName(QStringLiteral("127.0.0.1"));
  comm.Client()->SetPort(peer.port());
  comm.Client()->SetTimeout(5);
  EXPECT_EQ(comm.CurrentDir(), QStringLiteral("/Caff\u00E8/"));
  EXPECT_EQ(comm.ChangeDir(QStringLiteral("/Caff\u00E8/")), 250);
  EXPECT_TRUE(peer.commands.contains("CWD /Caff\xe8")) << peer.commands.join('|').toStdString();
}

// A time-out of weeks, typed to mean "wait as long as it takes", is a long
// wait: counted in milliseconds it overflowed, and every request failed at
// once with -6 while the server was answering.
TEST(FtpConnectionScripted, ATimeOutOfWeeksIsALongWaitNotNone) {
  peers::ScriptedFtpPeer peer;
  TQoFtpComm comm;
  comm.Client()->SetHostName(QStringLiteral("127.0.0.1"));
  comm.Client()->SetPort(peer.port());
  comm.Client()->SetTimeout(3000000);
  MessageScript script;
  EXPECT_EQ(comm.CurrentDir(), QStringLiteral("/"));
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_GT(comm.WaitLimitMs(), FtpClient::MaxTimeoutSeconds * 1000);
}

TEST(FtpConnectionScripted, RepliesOfSeveralLinesAndNoise) {
  peers::ScriptedFtpPeer peer;
  peer.greeting = "220-benvenuti\r\n230 non ancora\r\n220 pronto\r\n";
  peer.replies["PWD"] = "rumore\r\n257-prima riga\r\naltro\r\n257 \"/a \"\"b\"\"\" corrente\r\n";
  TQoFtpComm comm;
  comm.Client()->SetHostName(QStringLiteral("127.0.0.1"));
  comm.Client()->SetPort(peer.port());
  comm.Client()->SetTimeout(5);
  EXPECT_EQ(comm.CurrentDir(), QStringLiteral("/a \"b\"/"));
  EXPECT_EQ(peer.commands.count(QByteArray("PWD")), 1);
}

TEST(FtpConnectionScripted, RefusedGreetingAndDroppedSession) {
  {
    peers::ScriptedFtpPeer peer;
    peer.greeting = "421 troppi utenti\r\n";
    TQoFtpComm comm;
    comm.Client()->SetHostName(QStringLiteral("127.0.0.1"));
    comm.Client()->SetPort(peer.port());
    MessageScript script;
    EXPECT_EQ(comm.Connect(), -1);
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Impossibile stabilire la connessione, errore #421"));
  }
  peers::ScriptedFtpPeer peer;
  peer.replies["MKD"] = "<close>";
  TQoFtpComm comm;
  comm.Client()->SetHostName(QStringLiteral("127.0.0.1"));
  comm.Client()->SetPort(peer.port());
  comm.Client()->SetTimeout(5);
  EXPECT_EQ(comm.MakeDir(QStringLiteral("/x")), FtpClient::ReplyNetworkError);
  // The close ended the request, not the time-out.
  EXPECT_EQ(comm.StatusText(), QStringLiteral("Connessione chiusa dal server"));
  EXPECT_FALSE(comm.Client()->IsConnected());
  // The next operation opens a new session.
  EXPECT_EQ(comm.CurrentDir(), QStringLiteral("/"));
  EXPECT_EQ(peer.connections, 2);
}

} // namespace

namespace {

// Servers that never stop talking: each request ends on its own, bounded by
// what a reply or a file may be, not by what the server sends; the status
// says which bound ended it. A request still running after a minute (many
// times its time-out) is stopped by the test, and fails it.
TEST(FtpConnectionHostile, AReplyThatNeverEndsIsCutOff) {
  const struct {
    const char* name;
    int linesPerTick;
    int tickMs;
    const char* status;
    qint64 atLeastMs;
  } cases[] = {
      {"many lines at once: the reader's bound", 60, 5, "Risposta del server non valida: troppo lunga", 0},
      {"a line now and then: the time-out", 1, 100, "Timeout: la risposta del server non finisce", 900},
  };
  for (const auto& c : cases) {
    peers::ScriptedFtpPeer peer;
    peer.replies["PWD"] = "<endless>";
    peer.endlessLines = c.linesPerTick;
    peer.endlessTickMs = c.tickMs;
    TQoFtpComm comm;
    comm.Client()->SetHostName(QStringLiteral("127.0.0.1"));
    comm.Client()->SetPort(peer.port());
    comm.Client()->SetTimeout(1);
    ASSERT_EQ(comm.Connect() / 100, 2) << c.name;
    bool stoppedByTest = false;
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [&] {
      stoppedByTest = true;
      comm.Abort();
    });
    safety.start(60000);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(comm.CurrentDir(), QString()) << c.name;
    EXPECT_FALSE(stoppedByTest) << c.name;
    EXPECT_GE(clock.elapsed(), c.atLeastMs) << c.name;
    EXPECT_EQ(comm.LastReply(), FtpClient::ReplyNetworkError) << c.name;
    EXPECT_EQ(comm.StatusText(), QLatin1String(c.status)) << c.name;
    EXPECT_FALSE(comm.Client()->IsConnected()) << c.name;
    EXPECT_FALSE(comm.Busy()) << c.name;
  }
}

// The connection set for the scripted peer (passive, the time-out given in
// seconds); the test stops it after stopAfterMs, should it never end.
void talkTo(TQoFtpComm& comm, const peers::ScriptedFtpPeer& peer, int timeoutSeconds, int stopAfterMs,
            bool& stoppedByTest) {
  comm.Client()->SetHostName(QStringLiteral("127.0.0.1"));
  comm.Client()->SetPort(peer.port());
  comm.Client()->SetPassive(true);
  comm.Client()->SetTimeout(timeoutSeconds);
  QTimer::singleShot(stopAfterMs, &comm, [&comm, &stoppedByTest] {
    stoppedByTest = true;
    comm.Abort();
  });
}

// A STOR the server began and that then failed leaves no file cut short
// under its name: it is deleted, on the same session or, when the server
// hung up, on a new one, and the caller is told of the failure alone. A STOR
// refused before it began leaves nothing to delete.
TEST(FtpConnectionHostile, AnUploadThatFailsOnTheWayLeavesNoFileCutShort) {
  const struct {
    const char* name;
    QByteArray stor;
    int reply;
    QString status;
    bool deleted;
    int connections;
  } cases[] = {
      {"refused on the way", "150 ok\r\n452 disco pieno\r\n", 452, QStringLiteral("452 disco pieno"), true, 1},
      {"the session lost", "150 ok\r\n<close>", FtpClient::ReplyNetworkError,
       QStringLiteral("Connessione chiusa dal server"), true, 2},
      {"refused at once", "553 nome non permesso\r\n", 553, QStringLiteral("553 nome non permesso"), false, 1},
  };
  QTemporaryDir dir;
  const QString local = dir.filePath(QStringLiteral("pagina.htm"));
  ASSERT_TRUE(writeFile(local, QByteArray(100000, 'x')));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    peers::ScriptedFtpPeer peer;
    peer.replies["STOR"] = c.stor;
    peer.replies["DELE"] = "250 cancellato\r\n";
    // The bar shows the status text as each operation ends.
    struct Bar : TQoFtpBarLink {
      TQoFtpComm* comm = nullptr;
      QString shown;
      void ShowTransfer() override {}
      void HideTransfer() override { shown = comm->StatusText(); }
    } bar;
    TQoFtpComm comm;
    bar.comm = &comm;
    comm.SetBar(&bar);
    bool stoppedByTest = false;
    talkTo(comm, peer, 5, 30000, stoppedByTest);
    EXPECT_EQ(comm.PutFile(local, QStringLiteral("/sito/pagina.htm")), c.reply);
    EXPECT_FALSE(stoppedByTest);
    EXPECT_EQ(comm.LastReply(), c.reply);
    EXPECT_EQ(comm.StatusText(), c.status);
    EXPECT_EQ(bar.shown, c.status);
    EXPECT_EQ(comm.Client()->ErrorMessage(), c.status);
    EXPECT_EQ(peer.commands.contains("DELE /sito/pagina.htm"), c.deleted) << peer.commands.join('|').toStdString();
    EXPECT_EQ(peer.connections, c.connections);
  }
  // An upload that could not even start (a stream that cannot be read),
  // after one that went through, deletes nothing.
  peers::ScriptedFtpPeer peer;
  peer.replies["STOR"] = "150 ok\r\n226 ok\r\n";
  peer.replies["DELE"] = "250 cancellato\r\n";
  TQoFtpComm comm;
  bool stoppedByTest = false;
  talkTo(comm, peer, 5, 30000, stoppedByTest);
  QBuffer page;
  page.setData("<html></html>");
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  EXPECT_EQ(comm.PutStream(&page, QStringLiteral("/sito/pagina.htm")), 226);
  QBuffer unreadable;
  ASSERT_TRUE(unreadable.open(QIODevice::WriteOnly));
  EXPECT_EQ(comm.PutStream(&unreadable, QStringLiteral("/sito/pagina.htm")), FtpClient::ReplyNotStarted);
  EXPECT_FALSE(stoppedByTest);
  EXPECT_FALSE(peer.commands.contains("DELE /sito/pagina.htm")) << peer.commands.join('|').toStdString();
}

TEST(FtpConnectionHostile, ADownloadTakesNoMoreThanItsBound) {
  peers::ScriptedFtpPeer peer;
  peer.files["/senza-fine.html"] = "<endless>";
  peer.files["/piccolo.html"] = "<!--VER=3-->";
  TQoFtpComm comm;
  bool stoppedByTest = false;
  talkTo(comm, peer, 5, 60000, stoppedByTest);
  QBuffer small;
  ASSERT_TRUE(small.open(QIODevice::ReadWrite));
  EXPECT_EQ(comm.GetToStream(QStringLiteral("/piccolo.html"), &small, 64 * 1024), 226);
  EXPECT_EQ(small.data(), QByteArray("<!--VER=3-->"));

  QBuffer endless;
  ASSERT_TRUE(endless.open(QIODevice::ReadWrite));
  EXPECT_EQ(comm.GetToStream(QStringLiteral("/senza-fine.html"), &endless, 64 * 1024), FtpClient::ReplyNetworkError);
  EXPECT_FALSE(stoppedByTest);
  EXPECT_LE(endless.size(), 64 * 1024);
  EXPECT_GT(peer.endlessBytesSent, 64 * 1024);
  EXPECT_EQ(comm.StatusText(), QStringLiteral("Il file sul server è più grande del previsto"));
  EXPECT_EQ(comm.Client()->StoppedBy(), FtpStop::SizeLimit);
  // The bound was for that transfer only.
  EXPECT_EQ(comm.Client()->MaxReceiveBytes(), 0);
}

// A server that sends a byte now and then is never silent for long, but
// makes no progress: a download or a listing that brings less than a step in
// the time-out ends, without any bound of size, and what it brought stays
// in the stream of the caller (who throws it away).
TEST(FtpConnectionHostile, ATransferThatTricklesEndsAfterTheTimeOutWithoutProgress) {
  for (const bool listing : {false, true}) {
    SCOPED_TRACE(listing ? "a listing" : "a download");
    peers::ScriptedFtpPeer peer;
    peer.files["/goccia.bin"] = "<trickle>";
    peer.listing = "<trickle>";
    peer.trickleTickMs = 100;
    TQoFtpComm comm;
    bool stoppedByTest = false;
    talkTo(comm, peer, 1, 30000, stoppedByTest);
    QBuffer target;
    ASSERT_TRUE(target.open(QIODevice::ReadWrite));
    const int reply = listing ? comm.ListCurrent() : comm.GetToStream(QStringLiteral("/goccia.bin"), &target);
    EXPECT_FALSE(stoppedByTest);
    EXPECT_EQ(reply, FtpClient::ReplyNetworkError);
    EXPECT_EQ(comm.Client()->StoppedBy(), FtpStop::NoProgress);
    EXPECT_EQ(comm.StatusText(),
              QStringLiteral("Timeout: il trasferimento non procede (meno di 1024 byte in 1 secondi)"));
    EXPECT_LT(listing ? comm.Client()->ListStream()->size() : target.size(), FtpClient::ProgressStepBytes);
    EXPECT_FALSE(comm.Busy());
  }
}

} // namespace

namespace {

// Over IPv6 the data connections are negotiated with EPSV and EPRT.
TEST(FtpConnectionIPv6, ListsSendsAndFetchesBothWays) {
  peers::FtpServer server(QStringLiteral("autore"), QStringLiteral("segreta"), QStringLiteral("::1"));
  if (!server.ready()) GTEST_SKIP() << server.reason().toStdString();
  ASSERT_TRUE(writeFile(server.path(QStringLiteral("uno.htm")), "uno"));
  for (const bool passive : {true, false}) {
    TQoFtpComm comm;
    comm.Client()->SetHostName(QStringLiteral("::1"));
    comm.Client()->SetPort(server.port());
    comm.Client()->SetUserName(QStringLiteral("autore"));
    comm.Client()->SetPassWord(QStringLiteral("segreta"));
    comm.Client()->SetPassive(passive);
    comm.Client()->SetTimeout(10);
    const QString name = passive ? QStringLiteral("/passivo.txt") : QStringLiteral("/attivo.txt");
    QBuffer out;
    out.setData("contenuto");
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(comm.PutStream(&out, name), 226) << passive;
    QBuffer in;
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    EXPECT_EQ(comm.GetToStream(QStringLiteral("/uno.htm"), &in), 226) << passive;
    EXPECT_EQ(in.data(), QByteArray("uno"));
    EXPECT_EQ(comm.ListCurrent(), 226) << passive;
    EXPECT_TRUE(entriesOf(comm).contains(QStringLiteral("2:") + name.mid(1))) << passive;
  }
}

} // namespace
