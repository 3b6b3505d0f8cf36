// The report window, the error list and the list chooser: the report's
// buttons, the download of an update file from a loopback server (whole,
// checked, and the target left as it was on every failure), and the choice
// of a line.

#include "dialogs/links/widgets/report_windows.h"
#include "foundation/constant_tables.h"
#include "test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {

// An HTTP server on the loopback address that answers each path with its
// status and body, and keeps the request heads it was sent.
class FileServer : public QObject {
 public:
  // Filled as {status, body, location} in that order by the tests; an empty location sends no
  // Location header.
  struct Answer {
    int status = 200;
    QByteArray body;
    QByteArray location;  // a redirect's target
  };
  // Port 0 lets the system pick a free port, so test programs running side by side do not clash.
  // The server has no thread of its own: it accepts and answers only while the test runs the event
  // loop.
  FileServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // A request head may arrive in several pieces, so what has come so far is kept between
        // calls. The buffer is shared because the lambda outlives this scope; it goes when the
        // socket's connection goes.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
          *buffer += socket->readAll();
          // The blank line ends the head. Until it is there, nothing is answered and the next
          // readyRead adds more.
          const qsizetype end = buffer->indexOf("\r\n\r\n");
          if (end < 0) return;
          const QByteArray head = buffer->left(end);
          buffer->clear();
          heads.append(head);
          // The request line "GET /nuovo.aeh HTTP/1.1" split at its spaces has the path at index
          // 1. value() gives an empty path where there is none, and that ends in the 404 below.
          const QByteArray path = head.split(' ').value(1);
          const Answer answer = answers.value(path, Answer{404, "no", {}});
          QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nContent-Length: " +
                             QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n";
          if (!answer.location.isEmpty()) reply += "Location: " + answer.location + "\r\n";
          socket->write(reply + "\r\n" + answer.body);
          // Closing waits until the reply is written out; the disconnected signal then deletes the
          // socket.
          socket->disconnectFromHost();
        });
      }
    });
  }
  QString address(const char* path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QLatin1String(path)); }
  // Looked up when the request arrives, by the path with its leading slash, so a test may change
  // the answer of a path between two downloads.
  QMap<QByteArray, Answer> answers;
  QList<QByteArray> heads;

 private:
  // Declared last, so destroyed first: the sockets it owns as children go while answers and heads
  // still exist.
  QTcpServer server_;
};

class ReportWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
    // Only a name at this point: the folder starts empty, and a test that needs an earlier version
    // there calls writeTarget first.
    target = folder.filePath(QStringLiteral("aggiornamento.aeh"));
  }
  void TearDown() override { qputenv("QUILLORY_CONFIG_DIR", previousConfig_); }

  // The window shown in download mode on the path; runs until the download
  // ended (the front timer starts it).
  std::unique_ptr<TFErr> download(const char* path) {
    // The address and the target are set before show(), after which the window must already be
    // waiting in dsPending.
    auto window = std::make_unique<TFErr>();
    window->DownloadUrl = server.address(path);
    window->TargetFile = target;
    window->show();
    EXPECT_EQ(window->State(), TFErr::dsPending);
    EXPECT_FALSE(window->MemoPr->isVisible());
    EXPECT_NE(window->TransferBar(), nullptr);
    // What the front timer does 600 ms after the window showed.
    window->StartPendingDownload();
    // Window and server share this thread, so each turn of the loop serves both ends of the
    // transfer. After 15 seconds the loop gives up, and the caller's check of the state fails
    // instead of the test hanging.
    QElapsedTimer clock;
    clock.start();
    while (window->State() != TFErr::dsDone && window->State() != TFErr::dsFailed && clock.elapsed() < 15000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return window;
  }
  // The text "<missing>" tells a file that is not there, or cannot be opened, from an empty one.
  QByteArray targetBytes() const {
    QFile file(target);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  // Replaces what the file held; the bytes are on disk on return, since the QFile closes as it
  // leaves scope. A failed ASSERT leaves only this helper, and the calling test goes on.
  void writeTarget(const QByteArray& bytes) {
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // Nothing but the target in the folder: no half-received file stays.
  QStringList folderFiles() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }

  // The size counts the four bytes of the signature: update(80) is "QORV" and 76 times 'x'. It
  // must be at least 4 for the length to come out right.
  static QByteArray update(int size) { return QByteArray("QORV") + QByteArray(size - 4, 'x'); }

  QTemporaryDir config_;
  QByteArray previousConfig_;
  QTemporaryDir folder;
  QString target;
  FileServer server;
  testing_support::MessageScript messages;
};

// Eighty bytes is the shortest length accepted: the next test has the same content refused at 79.
TEST_F(ReportWindowTest, AnUpdateOfEightyBytesTakesTheTargetsPlaceAndSaysSo) {
  writeTarget("vecchio");
  server.answers["/nuovo.aeh"] = {200, update(80), {}};
  auto window = download("/nuovo.aeh");
  EXPECT_EQ(window->State(), TFErr::dsDone);
  EXPECT_EQ(targetBytes(), update(80));
  EXPECT_EQ(window->Memo2->toPlainText(), QStringLiteral("OK; ") + target);
  EXPECT_EQ(folderFiles(), QStringList{"aggiornamento.aeh"});
  // The program says who it is.
  ASSERT_EQ(server.heads.size(), 1);
  EXPECT_TRUE(server.heads[0].contains("User-Agent: Quillory/" + ProgramVersionText.toLatin1())) << server.heads[0].data();
}

TEST_F(ReportWindowTest, WhatIsNoUpdateLeavesTheTargetAsItWasAndNothingElse) {
  struct Case {
    const char* name;
    FileServer::Answer answer;
    bool targetExisted;
  };
  // Each case is wrong in one thing only. The 79 bytes carry the right signature, the other
  // signature comes with 204 bytes, and the 404 and 500 answers hold a body that would pass with
  // status 200.
  const Case cases[] = {
      {"79 bytes", {200, update(79), {}}, true},
      {"another signature", {200, QByteArray("PK\x03\x04") + QByteArray(200, 'x'), {}}, true},
      {"not found", {404, update(120), {}}, true},
      {"79 bytes, no target before", {200, update(79), {}}, false},
      {"server error", {500, update(120), {}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the case before left, so that a case without an earlier target really starts
    // from an empty folder.
    QFile::remove(target);
    if (c.targetExisted) writeTarget("la versione di prima");
    server.answers["/file"] = c.answer;
    auto window = download("/file");
    EXPECT_EQ(window->State(), TFErr::dsFailed);
    if (c.targetExisted) {
      EXPECT_EQ(targetBytes(), "la versione di prima");
      EXPECT_EQ(folderFiles(), QStringList{"aggiornamento.aeh"});
    } else {
      EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(' ').toStdString();
    }
    // The text is the same for every reason of refusal; only the address in it changes.
    EXPECT_EQ(window->Memo2->toPlainText(), QStringLiteral("Non c'\u00E8 nessun aggiornamento.\n\n(Non trovo il file: ;") +
                                                server.address("/file") + QStringLiteral(")"));
    // The window stays open for the author.
    EXPECT_TRUE(window->isVisible());
  }
}

TEST_F(ReportWindowTest, AddressesOtherThanWebOnesAndOversizedFilesAreRefused) {
  writeTarget("prima");
  // The signature is right and the length is well over 80, so only the limit of 1000 bytes set
  // below can refuse it.
  server.answers["/grande"] = {200, update(4096), {}};
  auto big = std::make_unique<TFErr>();
  big->MaxDownloadBytes = 1000;
  big->DownloadUrl = server.address("/grande");
  big->TargetFile = target;
  big->show();
  big->StartPendingDownload();
  QElapsedTimer clock;
  clock.start();
  while (big->State() == TFErr::dsRunning && clock.elapsed() < 15000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(big->State(), TFErr::dsFailed);
  EXPECT_EQ(targetBytes(), "prima");

  // A complete update of 100 bytes, so the file address can be refused for its scheme alone, not
  // for its content.
  const QString source = folder.filePath(QStringLiteral("sorgente.aeh"));
  QFile file(source);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(update(100));
  file.close();
  for (const QString& address : {QUrl::fromLocalFile(source).toString(), QStringLiteral("ftp://127.0.0.1/x.aeh")}) {
    TFErr window;
    window.DownloadUrl = address;
    window.TargetFile = target;
    window.show();
    // No events are processed before the check: the refusal of the scheme must be there as soon as
    // this call returns.
    window.StartPendingDownload();
    EXPECT_EQ(window.State(), TFErr::dsFailed) << address.toStdString();
    EXPECT_EQ(targetBytes(), "prima");
  }
}

TEST_F(ReportWindowTest, ARedirectIsFollowedOnTheSameScheme) {
  server.answers["/vecchio"] = {302, "", server.address("/nuovo").toLatin1()};
  server.answers["/nuovo"] = {200, update(90), {}};
  auto window = download("/vecchio");
  EXPECT_EQ(window->State(), TFErr::dsDone);
  EXPECT_EQ(targetBytes(), update(90));
}

TEST_F(ReportWindowTest, OkWhilePendingClosesWithoutTheHundredPercent) {
  server.answers["/nuovo.aeh"] = {200, update(80), {}};
  TFErr window;
  window.DownloadUrl = server.address("/nuovo.aeh");
  window.TargetFile = target;
  window.show();
  ASSERT_EQ(window.State(), TFErr::dsPending);
  window.Button1Click();
  EXPECT_EQ(window.result(), QDialog::Accepted);
  EXPECT_FALSE(window.isVisible());
  EXPECT_NE(window.Memo1->text(), "100%");
  // isVisible() would be false for every child of a closed window; isVisibleTo() tells whether the
  // label itself is hidden.
  EXPECT_FALSE(window.Memo1->isVisibleTo(&window));
  EXPECT_TRUE(server.heads.isEmpty());
  EXPECT_FALSE(QFile::exists(target));

  // A report closed with Ok shows it.
  TFErr report;
  report.SetLines({QStringLiteral("uno")});
  report.show();
  report.Button1Click();
  EXPECT_EQ(report.Memo1->text(), "100%");
  EXPECT_EQ(report.result(), QDialog::Accepted);
}

TEST_F(ReportWindowTest, TheReportIsSavedLoadedAndCopied) {
  TFErr window;
  EXPECT_EQ(window.windowTitle(), "Report importazione Win Help:");
  EXPECT_EQ(window.Label1->text(), "Pagine importate:");
  for (QPushButton* hidden : {window.BLoad, window.Bsave, window.Bcopy}) EXPECT_FALSE(hidden->isVisibleTo(&window));
  window.SetLines({QStringLiteral("pagina 1: \u00E8 importata"), QStringLiteral("pagina 2")});
  window.show();
  EXPECT_FALSE(window.MemoPr->isVisible());

  const QString file = folder.filePath(QStringLiteral("report.txt"));
  // The hook takes the place of the file dialog: it fills in the name and returns true for a
  // choice made.
  window.SaveFileHook = [&](QString& name) {
    name = file;
    return true;
  };
  window.BsaveClick();
  // Emptied so that the lines checked after loading can only come from the file.
  window.SetLines({});
  window.OpenFileHook = [&](QString& name) {
    name = file;
    return true;
  };
  window.BLoadClick();
  // Only the first two lines are compared, so a further line at the end does no harm. The accented
  // letter must survive both saving and loading.
  EXPECT_EQ(window.Lines().mid(0, 2), (QStringList{QStringLiteral("pagina 1: \u00E8 importata"), "pagina 2"}));

  window.SetLines({QStringLiteral("da copiare")});
  window.BcopyClick();
  EXPECT_EQ(QApplication::clipboard()->text(), "da copiare");

  // A file that cannot be read is said so, and the report stays.
  window.OpenFileHook = [&](QString& name) {
    name = folder.filePath(QStringLiteral("manca.txt"));
    return true;
  };
  window.BLoadClick();
  // The boxes are counted from the start of the test, so the save and the first load must have
  // shown none.
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_EQ(window.Lines(), QStringList{"da copiare"});
}

// The update window's heading names the hypertext: a title about HTML keeps
// its tag instead of being read as markup.
TEST_F(ReportWindowTest, TheHeadingShowsANameAsWritten) {
  TFErr window;
  const QString heading = QStringLiteral("Scaricamento update per Guida al tag <p> &amp; altro");
  window.Label1->setText(heading);
  // Read as markup, the heading would lose its <p> and show "&amp;" as "&", and so need another
  // size. A plain text label with the same font gives the size to expect.
  QLabel written(heading);
  written.setFont(window.Label1->font());
  written.setTextFormat(Qt::PlainText);
  EXPECT_EQ(window.Label1->sizeHint(), written.sizeHint());
}

TEST(ErrorListTest, ShowsTheErrorsUnderItsCaption) {
  TFlistErr list;
  EXPECT_EQ(list.windowTitle(), "Errori");
  EXPECT_EQ(list.Label1->text(), "Si sono verificati i seguenti errori:");
  EXPECT_FALSE(list.BAnnulla->isVisibleTo(&list));
  list.show();
  list.BOkClick();
  EXPECT_EQ(list.result(), QDialog::Accepted);
}

TEST(ListChooserTest, ChoosesALineOrNoneAndCancelChoosesNothing) {
  const QStringList lines{"alfa", "beta", "gamma"};
  // 99 is no line of the list, so the 1 found below must have been written by the call.
  int chosen = 99;
  // The preselected line is chosen with Ok.
  EXPECT_TRUE(ChooseListLine(nullptr, lines, 1, chosen, [](TFlist& chooser) {
    EXPECT_EQ(chooser.windowTitle(), "Scegli:");
    EXPECT_EQ(chooser.ListBox->count(), 3);
    chooser.BOkClick();
    return chooser.result();
  }));
  EXPECT_EQ(chosen, 1);
  // A double click on a line chooses it.
  EXPECT_TRUE(ChooseListLine(nullptr, lines, -1, chosen, [](TFlist& chooser) {
    chooser.show();
    QListWidgetItem* item = chooser.ListBox->item(2);
    // Emitting the signal by hand does not select the line as a real double click would, so it is
    // selected first.
    item->setSelected(true);
    emit chooser.ListBox->itemDoubleClicked(item);
    return chooser.result();
  }));
  EXPECT_EQ(chosen, 2);
  // Nothing preselected, nothing selected: Ok chooses none.
  EXPECT_TRUE(ChooseListLine(nullptr, lines, 7, chosen, [](TFlist& chooser) {
    chooser.BOkClick();
    return chooser.result();
  }));
  EXPECT_EQ(chosen, -1);
  // Neither the preselected 0 nor the -1 for none, so finding 5 again shows that cancelling leaves
  // the variable alone.
  chosen = 5;
  EXPECT_FALSE(ChooseListLine(nullptr, lines, 0, chosen, [](TFlist& chooser) {
    chooser.BAnnullaClick();
    return chooser.result();
  }));
  EXPECT_EQ(chosen, 5);
}

} // namespace
