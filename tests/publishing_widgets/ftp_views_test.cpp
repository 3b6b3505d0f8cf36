// The FTP transfer bar, the remote folder list and its path box against a
// real FTP server on the loopback address: browsing by the list and by the
// box, making, renaming and deleting on the server, the order of the rows.

#include "ftp_server_peer.h"
#include "publishing/widgets/ftp_views.h"
#include "test_support.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QProgressBar>
#include <QTcpServer>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

class FtpViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!peer.ready()) GTEST_SKIP() << peer.reason().toStdString();
    peer.put(QStringLiteral("a/b/dentro.txt"), "x");
    peer.put(QStringLiteral("a/vicino.htm"), "12345");
    peer.put(QStringLiteral("radice.txt"), "r");
    TMyFtpClient* client = bar.Comm->Client();
    client->SetHostName(QStringLiteral("127.0.0.1"));
    client->SetPort(peer.port());
    client->SetUserName(QLatin1String(FtpServerPeer::User));
    client->SetPassWord(QLatin1String(FtpServerPeer::Password));
    client->SetPassive(true);
    client->SetTimeout(10);
    bar.SetLinkedFTPCombo(&box);
    bar.SetLinkedFTPList(&list);
    list.SetLinkedFTPbar(&bar);
    list.SetLinkedFTPCombo(&box);
    box.SetLinkedFTPbar(&bar);
    box.SetLinkedFTPList(&list);
    list.OnDirectoryChange = [this](QObject*) { ++directoryChanges; };
  }

  int rowOf(const QString& caption) const {
    for (int i = 0; i < list.ItemCount(); ++i)
      if (list.Item(i).Caption == caption) return i;
    return -1;
  }
  // A loopback port nobody listens on.
  static quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
  }
  QStringList boxItems() const {
    QStringList items;
    for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
    return items;
  }

  testing_support::MessageScript messages;
  FtpServerPeer peer;
  TQoFtpTxRxBar bar;
  TQoFTPComboBox box;
  TQoFTPlistView list;
  int directoryChanges = 0;
};

TEST_F(FtpViewsTest, TheListAndThePathBoxBrowseTheServer) {
  list.SetDirectory(QStringLiteral("/a/b"));
  EXPECT_EQ(list.Directory(), QStringLiteral("/a/b/"));
  EXPECT_EQ(list.NeedsFullReload, 0);
  ASSERT_EQ(list.ItemCount(), 1);
  EXPECT_EQ(list.Item(0).Caption, QStringLiteral("dentro.txt"));
  EXPECT_EQ(list.Item(0).Type, QStringLiteral("File"));
  EXPECT_EQ(list.Item(0).Size, QStringLiteral("1"));
  EXPECT_EQ(boxItems(), (QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_EQ(box.currentIndex(), 2);
  EXPECT_EQ(directoryChanges, 1);

  list.GoUp();
  EXPECT_EQ(list.Directory(), QStringLiteral("/a/"));
  EXPECT_GE(rowOf(QStringLiteral("b")), 0);
  EXPECT_EQ(list.Item(0).Type, QStringLiteral("Directory")) << "folders come first";

  // The host item of the box leads to the root.
  box.setCurrentIndex(0);
  box.Change();
  EXPECT_EQ(list.Directory(), QStringLiteral("/"));
  EXPECT_EQ(boxItems(), QStringList{QStringLiteral("127.0.0.1")});
  EXPECT_GE(rowOf(QStringLiteral("radice.txt")), 0);

  // At the root "open selected" does nothing, a double click opens.
  list.SetItemIndex(rowOf(QStringLiteral("a")));
  list.OpenSelected();
  EXPECT_EQ(list.Directory(), QStringLiteral("/"));
  list.DoubleClick();
  EXPECT_EQ(list.Directory(), QStringLiteral("/a/"));
  // A file opens nothing.
  list.SetItemIndex(rowOf(QStringLiteral("vicino.htm")));
  list.DoubleClick();
  EXPECT_EQ(list.Directory(), QStringLiteral("/a/"));
  EXPECT_EQ(list.ItemFileName(rowOf(QStringLiteral("vicino.htm"))), QStringLiteral("vicino.htm"));
  EXPECT_EQ(list.FindFolder(QStringLiteral("b")), QStringLiteral("/b"));
  EXPECT_TRUE(list.FindFolder(QStringLiteral("vicino.htm")).isEmpty());

  // A folder the server does not have keeps the old folder and rows, and
  // the server's refusal is told.
  const int rows = list.ItemCount();
  QStringList statuses;
  list.OnStatus = [&statuses](QObject*, const QString& text) { statuses << text; };
  list.SetDirectory(QStringLiteral("/nessuna/"));
  EXPECT_EQ(list.Directory(), QStringLiteral("/a/"));
  EXPECT_EQ(list.ItemCount(), rows);
  ASSERT_EQ(statuses.size(), 1);
  EXPECT_TRUE(statuses[0].startsWith(QStringLiteral("550"))) << statuses[0].toStdString();
  list.OnStatus = nullptr;

  // Disconnected, the next folder connects and lists again.
  list.Disconnect();
  EXPECT_TRUE(list.Directory().isEmpty());
  EXPECT_EQ(list.NeedsFullReload, 1);
  list.SetDirectory(QStringLiteral("/a/b/"));
  EXPECT_EQ(list.Directory(), QStringLiteral("/a/b/"));
  EXPECT_EQ(list.ItemCount(), 1);
  EXPECT_TRUE(messages.boxes().empty());

  // Another server that refuses: the rows of the first one go, the box
  // shows only the host.
  list.Disconnect();
  bar.Comm->Client()->SetPort(closedPort());
  list.SetDirectory(QStringLiteral("/a/b/"));
  EXPECT_EQ(list.ItemCount(), 0);
  EXPECT_EQ(boxItems(), QStringList{QStringLiteral("127.0.0.1")});
  EXPECT_EQ(messages.boxes().size(), 1u) << "the connection error is told";
}

// The session closes under a folder shown (the server's idle time-out), and
// an operation opens a new one, which starts in the log-in folder: a reload
// still lists the folder shown, where the next files would go.
TEST_F(FtpViewsTest, AReloadInANewSessionKeepsTheFolderShown) {
  list.SetDirectory(QStringLiteral("/a/b/"));
  ASSERT_EQ(list.Directory(), QStringLiteral("/a/b/"));
  bar.Comm->Abort();
  ASSERT_FALSE(bar.Comm->Client()->IsConnected());
  ASSERT_EQ(bar.Comm->Connect() / 100, 2);
  list.Reload();
  EXPECT_EQ(list.Directory(), QStringLiteral("/a/b/"));
  EXPECT_GE(rowOf(QStringLiteral("dentro.txt")), 0);
  EXPECT_EQ(rowOf(QStringLiteral("radice.txt")), -1);
  EXPECT_EQ(boxItems(), (QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("a"), QStringLiteral("b")}));

  // The author stopped a transfer (the session goes with it) and reloads.
  bar.Comm->Abort();
  list.Reload();
  EXPECT_EQ(list.Directory(), QStringLiteral("/a/b/"));
  EXPECT_GE(rowOf(QStringLiteral("dentro.txt")), 0);

  // A folder the new session cannot open any more: the list shows the
  // server's folder, named in the box.
  bar.Comm->Abort();
  QDir(peer.path(QStringLiteral("a/b"))).removeRecursively();
  ASSERT_EQ(bar.Comm->Connect() / 100, 2);
  list.Reload();
  EXPECT_EQ(list.Directory(), QStringLiteral("/"));
  EXPECT_GE(rowOf(QStringLiteral("radice.txt")), 0);
  EXPECT_EQ(boxItems(), QStringList{QStringLiteral("127.0.0.1")});
  EXPECT_TRUE(messages.boxes().empty());

  // A server gone for good: the list shows no folder, so no "/" stands in
  // for one.
  bar.Comm->Abort();
  bar.Comm->Client()->SetPort(closedPort());
  list.Reload();
  EXPECT_EQ(list.ItemCount(), 0);
  EXPECT_EQ(list.NeedsFullReload, 1);
  EXPECT_EQ(messages.boxes().size(), 1u) << "the connection error is told";
}

// A log-in refused on the way to a folder is not tried again at once: each
// refusal counts against the author at the server.
TEST(FtpViewsLogIn, ARefusedLogInIsAskedOnce) {
  testing_support::MessageScript messages;
  peers::ScriptedFtpPeer server;
  server.replies["USER"] = "331 password\r\n";
  server.replies["PASS"] = "530 Login incorrect.\r\n";
  TQoFtpTxRxBar bar;
  TQoFTPComboBox box;
  TQoFTPlistView list;
  TMyFtpClient* client = bar.Comm->Client();
  client->SetHostName(QStringLiteral("127.0.0.1"));
  client->SetPort(server.port());
  client->SetUserName(QStringLiteral("autore"));
  client->SetPassWord(QStringLiteral("sbagliata"));
  client->SetTimeout(10);
  list.SetLinkedFTPbar(&bar);
  list.SetLinkedFTPCombo(&box);
  box.SetLinkedFTPList(&list);
  QStringList statuses;
  list.OnStatus = [&statuses](QObject*, const QString& text) { statuses << text; };
  list.SetDirectory(QStringLiteral("/sito/"));
  int logIns = 0;
  for (const QByteArray& command : server.commands) logIns += command.startsWith("PASS");
  EXPECT_EQ(logIns, 1);
  EXPECT_EQ(list.NeedsFullReload, 1);
  EXPECT_EQ(list.ItemCount(), 0);
  ASSERT_EQ(box.count(), 1);
  EXPECT_EQ(box.itemText(0), QStringLiteral("127.0.0.1"));
  ASSERT_FALSE(statuses.isEmpty());
  EXPECT_TRUE(statuses.back().startsWith(QStringLiteral("530"))) << statuses.back().toStdString();
  EXPECT_EQ(messages.boxes().size(), 1u) << "the refusal is boxed once";
}

TEST_F(FtpViewsTest, NewFoldersAreNamedRenamedAndDeletedOnTheServer) {
  list.SetDirectory(QStringLiteral("/a/"));
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  const int reply = list.MakeDir(QStringLiteral("Nuova cartella"));
  EXPECT_EQ(reply / 100, 2);
  EXPECT_TRUE(QFileInfo(peer.path(QStringLiteral("a/Nuova cartella"))).isDir());
  const int row = rowOf(QStringLiteral("Nuova cartella"));
  ASSERT_GE(row, 0);
  EXPECT_EQ(list.Item(row).Type, QStringLiteral("Directory"));
  EXPECT_TRUE(list.Item(row).Size.isEmpty());
  const QDateTime listed = QDateTime::fromString(list.Item(row).Date, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  EXPECT_GE(listed, before);
  EXPECT_EQ(list.ItemIndex(), row);
  EXPECT_TRUE(list.IsEditing()) << "the author names the new folder at once";

  list.EndRename(row, QStringLiteral("immagini"));
  EXPECT_FALSE(list.IsEditing());
  EXPECT_TRUE(QFileInfo(peer.path(QStringLiteral("a/immagini"))).isDir());
  EXPECT_EQ(list.Item(rowOf(QStringLiteral("immagini"))).Type, QStringLiteral("Directory"));

  // A refused rename puts the old caption back.
  list.SetItemIndex(rowOf(QStringLiteral("vicino.htm")));
  list.RenameSelected();
  const int file = list.ItemIndex();
  list.EndRename(file, QStringLiteral("nessuna/fuori.htm"));
  EXPECT_EQ(list.Item(file).Caption, QStringLiteral("vicino.htm"));
  EXPECT_TRUE(QFileInfo::exists(peer.path(QStringLiteral("a/vicino.htm"))));

  // A read-only list starts no edit.
  list.ReadOnly = true;
  list.RenameSelected();
  EXPECT_FALSE(list.IsEditing());
  list.ReadOnly = false;

  // Delete: files and folders of the selection, no question.
  list.SetMultiSelect(true);
  list.SetItemIndex(rowOf(QStringLiteral("vicino.htm")));
  list.ReportView()->selectionModel()->select(list.ReportView()->model()->index(rowOf(QStringLiteral("immagini")), 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QStringList statuses;
  list.OnStatus = [&statuses](QObject*, const QString& text) { statuses << text; };
  list.DeleteSelected();
  EXPECT_FALSE(QFileInfo::exists(peer.path(QStringLiteral("a/vicino.htm"))));
  EXPECT_FALSE(QFileInfo::exists(peer.path(QStringLiteral("a/immagini"))));
  EXPECT_EQ(rowOf(QStringLiteral("vicino.htm")), -1);
  EXPECT_EQ(rowOf(QStringLiteral("immagini")), -1);
  EXPECT_GE(rowOf(QStringLiteral("b")), 0);
  EXPECT_EQ(statuses, QStringList{QString()});

  // A folder the server keeps (it is not empty) stays listed, and why is
  // told, though a deletion after it went through.
  peer.put(QStringLiteral("a/ultimo.txt"), "u");
  list.Reload();
  list.SetItemIndex(rowOf(QStringLiteral("b")));
  list.ReportView()->selectionModel()->select(list.ReportView()->model()->index(rowOf(QStringLiteral("ultimo.txt")), 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
  statuses.clear();
  list.DeleteSelected();
  EXPECT_FALSE(QFileInfo::exists(peer.path(QStringLiteral("a/ultimo.txt"))));
  EXPECT_GE(rowOf(QStringLiteral("b")), 0);
  ASSERT_EQ(statuses.size(), 1);
  EXPECT_TRUE(statuses[0].startsWith(QStringLiteral("Impossibile eliminare \"b\": 550"))) << statuses[0].toStdString();
  EXPECT_TRUE(messages.boxes().empty());
}

// The server would rename over the entry of that name, and the file there
// would be gone: the name is refused, both stay, and the author is told.
TEST_F(FtpViewsTest, ARenameOntoAListedNameIsRefused) {
  peer.put(QStringLiteral("a/altro.htm"), "altro");
  list.SetDirectory(QStringLiteral("/a/"));
  QStringList statuses;
  list.OnStatus = [&statuses](QObject*, const QString& text) { statuses << text; };
  const struct {
    const char* from;
    const char* to;
  } cases[] = {{"vicino.htm", "altro.htm"}, {"vicino.htm", "b"}, {"b", "altro.htm"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    list.SetItemIndex(rowOf(QLatin1String(c.from)));
    list.RenameSelected();
    const int row = list.ItemIndex();
    statuses.clear();
    list.EndRename(row, QLatin1String(c.to));
    EXPECT_FALSE(list.IsEditing());
    EXPECT_EQ(list.Item(row).Caption, QLatin1String(c.from));
    ASSERT_EQ(statuses.size(), 1);
    EXPECT_EQ(statuses[0], QStringLiteral("Impossibile rinominare \"%1\": \"%2\" esiste già in questa cartella")
                               .arg(QLatin1String(c.from), QLatin1String(c.to)));
  }
  EXPECT_EQ(peer.read(QStringLiteral("a/vicino.htm")), QByteArray("12345"));
  EXPECT_EQ(peer.read(QStringLiteral("a/altro.htm")), QByteArray("altro"));
  EXPECT_TRUE(QFileInfo(peer.path(QStringLiteral("a/b"))).isDir());
  EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(FtpViewsTest, TheBarShowsARunningOperationAndStopsIt) {
  bar.show();
  int stops = 0;
  bar.OnStopClick = [&stops](QObject*) { ++stops; };
  bool shownDuring = false;
  QString captionDuring;
  // While the listing runs the button shows and runs its text; it stops the
  // operation.
  QTimer::singleShot(0, &bar, [&] {
    shownDuring = bar.StopButton->isVisible() && bar.Gauge->isVisible();
    bar.TimerTick();
    captionDuring = bar.StopButton->text();
    bar.StopClick();
  });
  list.SetDirectory(QStringLiteral("/a/"));
  EXPECT_TRUE(shownDuring);
  EXPECT_EQ(captionDuring, QStringLiteral("top! S"));
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(bar.StopButton->isVisible());
  EXPECT_FALSE(bar.Timer()->isActive());
  EXPECT_FALSE(bar.Comm->Busy());
}

TEST(FtpListOrder, RowsSortByTypeThenByTheKey) {
  auto row = [](const char* caption, const char* type, const char* size = "", const char* date = "") {
    return FtpListRow{QString::fromUtf8(caption), QString::fromUtf8(size), QString::fromUtf8(type),
                      QString::fromUtf8(date)};
  };
  struct Case {
    const char* name;
    FtpListRow a, b;
    int key;
    int expected;
  } cases[] = {
      {"folders before files", row("z", "Directory"), row("a", "File"), 0, -1},
      {"files before links", row("a", "Link"), row("z", "File"), 0, 1},
      {"names by character codes", row("B", "File"), row("a", "File"), 0, -1},
      {"sizes as numbers", row("a", "File", "900"), row("b", "File", "1000"), 1, -1},
      {"no size counts as 0", row("a", "File", ""), row("b", "File", "1"), 1, -1},
      {"extension first", row("a.txt", "File"), row("b.htm", "File"), 2, 1},
      {"then the name", row("b.htm", "File"), row("a.htm", "File"), 2, 1},
      {"newer first", row("a", "File", "", "01/01/2020 10:00:00"), row("b", "File", "", "02/01/2020 10:00:00"), 3, 1},
      {"a date before none", row("a", "File", "", "01/01/2020 10:00:00"), row("b", "File", "", "?"), 3, -1},
      {"two without date are equal", row("a", "File", "", ""), row("b", "File", "", "x"), 3, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TQoFTPlistView::CompareItems(c.a, c.b, c.key), c.expected) << c.name;
}

} // namespace
