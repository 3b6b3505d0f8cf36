#include "publishing/server_client.h"

#include "server_extension_peer.h"
#include "test_support.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using peers::ServerExtensionPeer;
namespace sep = ServerExtensionProtocol;

class ServerClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    peer.passwords["anna"] = "segreta";
    peer.rights = "anna b1/ sez1/ Sezione uno;;64\r\nanna b2/ sez2/ Seconda\r\nbob b3/ sez3/ Altrui\r\n";
    peer.folders["b1/"] = "sez1/";
    peer.folders["b2/"] = "sez2/";
    client.SetServer(peer.host());
    client.SetPort(QString::number(peer.port()));
    client.SetUser(QStringLiteral("anna"));
    client.SetPass(QStringLiteral("segreta"));
    client.SetcgiUpURL(peer.url(QString::fromLatin1(ServerExtensionPeer::CommandPath)));
    client.SetcgiParseURL(QStringLiteral("http://h/scripts/cgi-oxel/oxeld.dll"));
    client.Now = [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); };
    client.OnShowBusy = [this] { ++shown; };
    client.OnHideBusy = [this] { ++hidden; };
  }

  QString writeFile(const QString& name, const QByteArray& content) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
  }

  void selectFirstSection() {
    ASSERT_EQ(client.FetchRights(), 200);
    client.SetSection(0);
  }

  QStringList actions() const {
    QStringList list;
    for (const auto& c : peer.commands)
      list << QString::fromStdString(c.action + (c.action == "MPUT" || c.action == "DEL" ? " " + c.parameter : ""));
    return list;
  }

  testing_support::MessageScript script;
  QTemporaryDir dir;
  ServerExtensionPeer peer;
  TOxel3Comm client;
  int shown = 0, hidden = 0;
};

TEST_F(ServerClientTest, RightsListTheUsersSectionsAndTheirAddresses) {
  const TOxel3Comm fresh;
  EXPECT_EQ(fresh.StatusText(), QStringLiteral("Error unknown!"));
  EXPECT_EQ(fresh.User(), QStringLiteral("user unknown"));
  // Changing the server's settings stopped this one.
  EXPECT_EQ(client.StatusText(), QStringLiteral("Interrotto dall'utente"));
  ASSERT_EQ(client.FetchRights(), 200);
  ASSERT_EQ(client.Rights().size(), 2u);
  EXPECT_EQ(client.Rights()[0].QuotaKB, 64);
  EXPECT_EQ(client.Section(), -1);
  EXPECT_EQ(client.SectionAddress(), QString());
  EXPECT_EQ(client.Quota(), 0);
  client.SetSection(1);
  EXPECT_EQ(client.SectionAddress(), peer.url(QStringLiteral("/sez2/")));
  client.SetSection(0);
  EXPECT_EQ(client.Quota(), 64 * 1024);
  // The rights were posted without log-in; the bar came and went.
  ASSERT_EQ(peer.commands.size(), 1);
  EXPECT_EQ(peer.commands[0].action, "GETMYRIGHTS");
  EXPECT_EQ(peer.commands[0].pass, "");
  EXPECT_EQ(peer.commands[0].parameter, "dummy");
  EXPECT_EQ(peer.userAgents[0], "Oxel3.0");
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(client.Busy());

  // No list page yet: the section is empty, and the failure is the 404's.
  EXPECT_TRUE(client.Entries().empty());
  EXPECT_EQ(client.Status(), -6);
  EXPECT_EQ(client.LoadedSection(), -1);
  EXPECT_EQ(peer.requestLines.mid(1), (QList<QByteArray>{"HEAD /sez1/lista.html", "GET /sez1/lista.html"}));
  EXPECT_EQ(client.FreeSpace(), 64 * 1024);

  // A user without rights gets none; a failed fetch leaves them invalid.
  client.SetUser(QStringLiteral("carla"));
  EXPECT_FALSE(client.RightsValid());
  EXPECT_EQ(client.FetchRights(), 200);
  EXPECT_TRUE(client.Rights().empty());
  peer.forcedStatus = 500;
  EXPECT_EQ(client.FetchRights(), -6);
  EXPECT_FALSE(client.RightsValid());
}

// Publishing Home.AEH stores home.aeh, its redirect page home.htm and an
// entry line for home.aeh in the section's list page, each after a log-in.
TEST_F(ServerClientTest, PublishingStoresTheHypertextItsRedirectPageAndItsEntry) {
  selectFirstSection();
  const QString path = writeFile(QStringLiteral("Home.AEH"), QByteArray("QORV contenuto\0binario", 22));
  peer.commands.clear();
  EXPECT_EQ(client.PublishFile(path, "Il titolo", QStringLiteral("7")), 200);
  EXPECT_EQ(actions(), (QStringList{"AUTHINI", "MPUT lista.html", "AUTHINI", "MPUT home.htm", "AUTHINI",
                                    "MPUT home.aeh"}));
  for (const auto& c : peer.commands) {
    EXPECT_EQ(c.user, "anna");
    if (c.action == "MPUT") {
      EXPECT_EQ(c.base, "b1/");
    }
  }
  EXPECT_EQ(peer.files.value(QStringLiteral("/sez1/home.aeh")), QByteArray("QORV contenuto\0binario", 22));
  EXPECT_TRUE(peer.files.value(QStringLiteral("/sez1/home.htm"))
                  .contains("URL=http://h/scripts/cgi-oxel/oxeld.dll/b1/home.aeh/0/0/Z/"));
  const QByteArray list = peer.files.value(QStringLiteral("/sez1/lista.html"));
  EXPECT_TRUE(list.startsWith("<HEAD><TITLE>List</TITLE></HEAD>\r\n"));
  EXPECT_TRUE(list.contains("<!=home.aeh\"22\"7\"")) << list.toStdString();
  EXPECT_TRUE(list.contains("\r\nIl titolo</A>\r\n"));
  EXPECT_FALSE(client.Busy());
  EXPECT_EQ(client.ProgressText(), QString());

  // Read back: one entry, the quota shrinks by its size.
  ASSERT_EQ(client.FetchListPage(), 200);
  ASSERT_EQ(client.Entries().size(), 1u);
  EXPECT_EQ(client.FreeSpace(), 64 * 1024 - 22);

  // Again: the overwrite question; No changes nothing, Yes replaces the entry.
  script.answer(7);
  peer.commands.clear();
  EXPECT_EQ(client.PublishFile(path, "Il titolo", QStringLiteral("8")), 0);
  EXPECT_TRUE(peer.commands.isEmpty());
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Sovrascrivo l'ipertesto gi\u00E0 presente?"));
  script.answer(6);
  EXPECT_EQ(client.PublishFile(path, "Il titolo", QStringLiteral("8")), 200);
  const QByteArray again = peer.files.value(QStringLiteral("/sez1/lista.html"));
  EXPECT_EQ(again.count("<!=home.aeh"), 1);
  EXPECT_TRUE(again.contains("<!=home.aeh\"22\"8\""));
}

// A name goes to the server in its 8-bit code page: an accented Latin name
// is stored as it is; a name that code page cannot write, or one that would
// cut the hypertext's address short, is refused before anything is sent
// (it would have arrived as "??????.aeh", a name every such hypertext shares).
TEST_F(ServerClientTest, PublishingTakesOnlyNamesTheServerCanStore) {
  selectFirstSection();
  const QString accented = writeFile(QStringLiteral("Perch\u00E9 Pi\u00F9.aeh"), "QORV accenti");
  peer.commands.clear();
  EXPECT_EQ(client.PublishFile(accented, "T", QStringLiteral("1")), 200);
  EXPECT_EQ(peer.commands.last().action, "MPUT");
  EXPECT_EQ(peer.commands.last().parameter, "perch\xE9 pi\xF9.aeh");
  EXPECT_EQ(peer.commands.last().data, "QORV accenti");

  for (const QString& name : {QStringLiteral("\u0395\u03BB\u03BB\u03AC\u03B4\u03B1.aeh"),
                              QStringLiteral("\u65E5\u672C.aeh"), QStringLiteral("chi?.aeh"),
                              QStringLiteral("n#1.aeh")}) {
    const QString path = writeFile(name, "QORV");
    peer.commands.clear();
    EXPECT_EQ(client.PublishFile(path, "T", QStringLiteral("1")), -6) << name.toStdString();
    EXPECT_TRUE(peer.commands.isEmpty()) << name.toStdString();
    EXPECT_TRUE(client.StatusText().startsWith(QStringLiteral("Nome di file non valido per il server: ") + name))
        << client.StatusText().toStdString();
    EXPECT_FALSE(client.Busy());
  }
}

// The commands are lines each ended by CR LF, the last one included, then
// an uploaded file's bytes, posted as "application/octet-stream": the
// server extension reads them so.
TEST_F(ServerClientTest, CommandsGoOutAsOctetStreamLinesAndTheFilesBytes) {
  ASSERT_EQ(client.FetchRights(), 200);
  ASSERT_EQ(peer.commands.size(), 1);
  EXPECT_EQ(peer.commands[0].contentType, "application/octet-stream");
  EXPECT_EQ(peer.commands[0].body, "user=anna\r\npass=\r\nbase=\r\nactn=GETMYRIGHTS\r\ndummy\r\n");
  client.SetSection(0);
  const QByteArray bytes("QORV \xE8\r\n", 8);
  const QString path = writeFile(QStringLiteral("h.aeh"), bytes);
  peer.commands.clear();
  ASSERT_EQ(client.PublishFile(path, "T", QStringLiteral("1")), 200);
  ASSERT_FALSE(peer.commands.isEmpty());
  const auto& put = peer.commands.last();
  ASSERT_EQ(put.parameter, "h.aeh");
  EXPECT_EQ(put.contentType, "application/octet-stream");
  EXPECT_EQ(put.body, QByteArray::fromStdString("user=anna\r\npass=" + put.pass + "\r\nbase=b1/\r\nactn=MPUT\r\nh.aeh\r\n8\r\n") +
                          bytes);
}

TEST_F(ServerClientTest, PublishingBeyondTheQuotaAsksFirst) {
  selectFirstSection();
  const QString path = writeFile(QStringLiteral("grande.aeh"), QByteArray(65 * 1024, 'x'));
  script.answer(7);
  EXPECT_EQ(client.PublishFile(path, "T", QStringLiteral("1")), 0);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Probabilmente supererai la quota. Procedo lo stesso?"));
  EXPECT_FALSE(peer.files.contains(QStringLiteral("/sez1/grande.aeh")));
  // A file that cannot be read is reported, nothing is sent.
  script.clear();
  client.SetSection(1);
  peer.commands.clear();
  EXPECT_EQ(client.PublishFile(dir.filePath(QStringLiteral("manca.aeh")), "T", QStringLiteral("1")), -6);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.startsWith(QStringLiteral("Errore leggendo file: ")));
  EXPECT_TRUE(peer.commands.isEmpty());
  // Without a section: -4.
  TOxel3Comm bare;
  EXPECT_EQ(bare.PublishFile(path, "T", QStringLiteral("1")), -4);
}

// A refused upload of the hypertext, or of its redirect page, after the new
// list page was stored puts the earlier list page back and keeps the refusal
// as the outcome: the section never lists a hypertext it lacks.
TEST_F(ServerClientTest, AFailedUploadPutsTheEarlierListPageBack) {
  const QByteArray page = "<UL>\r\n<!=vecchio.aeh\"3\"1\"t>\r\nV\r\n<!/x>\r\n</UL>\r\n";
  const QString path = writeFile(QStringLiteral("nuovo.aeh"), "dati");
  for (const char* refused : {"nuovo.aeh", "nuovo.htm"}) {
    SCOPED_TRACE(refused);
    peer.files.clear();
    peer.files[QStringLiteral("/sez1/lista.html")] = page;
    peer.refuseAction.clear();
    selectFirstSection();
    ASSERT_EQ(client.FetchListPage(), 200);
    peer.refuseAction = "MPUT";
    peer.refuseName = refused;
    EXPECT_EQ(client.PublishFile(path, "T", QStringLiteral("1")), -7);
    EXPECT_EQ(client.StatusText(), QStringLiteral("NRifiutato: ") + QLatin1String(refused));
    EXPECT_EQ(peer.files.value(QStringLiteral("/sez1/lista.html")), page);
    EXPECT_FALSE(peer.files.contains(QStringLiteral("/sez1/nuovo.aeh")));
    // The page held is the server's again, without the entry that failed.
    EXPECT_FALSE(client.HasEntry(QStringLiteral("nuovo.aeh")));
    EXPECT_EQ(sep::JoinLines(client.PageLines()), page.toStdString());
  }
}

// A publication or deletion the server refused leaves the page held as the
// server has it: publishing again is not taken for an overwrite, and the
// page stored next neither lists what failed nor drops what is there.
TEST_F(ServerClientTest, AfterARefusedCommandThePageHeldIsTheServers) {
  const QByteArray page = "<UL>\r\n<!=vecchio.aeh\"3\"1\"t>\r\nV\r\n<!/x>\r\n</UL>\r\n";
  peer.files[QStringLiteral("/sez1/lista.html")] = page;
  peer.files[QStringLiteral("/sez1/vecchio.aeh")] = "v";
  const QString path = writeFile(QStringLiteral("nuovo.aeh"), "dati");
  selectFirstSection();
  ASSERT_EQ(client.FetchListPage(), 200);
  // A mistyped password: the list page is refused, then the deletion.
  client.SetPass(QStringLiteral("sbagliata"));
  EXPECT_EQ(client.PublishFile(path, "T", QStringLiteral("1")), -7);
  EXPECT_EQ(client.DeleteHypertext(QStringLiteral("vecchio.aeh")), -5);
  EXPECT_EQ(peer.files.value(QStringLiteral("/sez1/lista.html")), page);
  // Typed again: no question (nothing to overwrite), one entry each.
  client.SetPass(QStringLiteral("segreta"));
  EXPECT_EQ(client.PublishFile(path, "T", QStringLiteral("1")), 200);
  EXPECT_TRUE(script.boxes().empty());
  const QByteArray list = peer.files.value(QStringLiteral("/sez1/lista.html"));
  EXPECT_EQ(list.count("<!=nuovo.aeh\""), 1) << list.toStdString();
  EXPECT_TRUE(list.contains("<!=vecchio.aeh\"3\"1\"t>")) << list.toStdString();
  EXPECT_EQ(peer.files.value(QStringLiteral("/sez1/nuovo.aeh")), "dati");
}

// A list page that could not be read is not one the section lacks: the
// built-in template written over it would drop every hypertext it lists.
// Publishing fails then and sends nothing; only a section without a list
// page (404) starts from the template.
TEST_F(ServerClientTest, PublishingWithoutReadingTheListPageSendsNothing) {
  const QByteArray page = "<UL>\r\n<!=vecchio.aeh\"3\"1\"t>\r\nV\r\n<!/x>\r\n</UL>\r\n";
  peer.files[QStringLiteral("/sez2/lista.html")] = page;
  ASSERT_EQ(client.FetchRights(), 200);
  client.SetSection(1);
  peer.failingPath = QStringLiteral("/sez2/lista.html");
  peer.failingStatus = 500;
  EXPECT_EQ(client.FetchListPage(), -6);
  const QString path = writeFile(QStringLiteral("nuovo.aeh"), "dati");
  peer.commands.clear();
  EXPECT_EQ(client.PublishFile(path, "T", QStringLiteral("1")), -6);
  EXPECT_TRUE(client.StatusText().contains(QStringLiteral("500"))) << client.StatusText().toStdString();
  EXPECT_TRUE(peer.commands.isEmpty());
  EXPECT_EQ(peer.files.value(QStringLiteral("/sez2/lista.html")), page);
  EXPECT_FALSE(peer.files.contains(QStringLiteral("/sez2/nuovo.aeh")));
  EXPECT_FALSE(client.Busy());
  // Readable again: the page is read before the entry goes in.
  peer.failingStatus = 0;
  EXPECT_EQ(client.PublishFile(path, "T", QStringLiteral("1")), 200);
  const QByteArray list = peer.files.value(QStringLiteral("/sez2/lista.html"));
  EXPECT_TRUE(list.contains("<!=vecchio.aeh\"3\"1\"t>")) << list.toStdString();
  EXPECT_TRUE(list.contains("<!=nuovo.aeh\"4\"1\"")) << list.toStdString();
}

TEST_F(ServerClientTest, DeletingRemovesTheEntryThenTheFile) {
  peer.files[QStringLiteral("/sez1/lista.html")] =
      "<UL>\r\n<!=a.aeh\"3\"1\"t>\r\nA\r\n<!=b.aeh\"4\"1\"t>\r\nB\r\n<!/x>\r\n</UL>\r\n";
  peer.files[QStringLiteral("/sez1/a.aeh")] = "aaa";
  selectFirstSection();
  // Nothing loaded yet: nothing to do.
  EXPECT_EQ(client.DeleteHypertext(QStringLiteral("a.aeh")), -1);
  ASSERT_EQ(client.FetchListPage(), 200);
  EXPECT_EQ(client.DeleteHypertext(QStringLiteral("A.AEH")), 200);
  EXPECT_FALSE(peer.files.contains(QStringLiteral("/sez1/a.aeh")));
  EXPECT_EQ(peer.files.value(QStringLiteral("/sez1/lista.html")), "<UL>\r\n<!=b.aeh\"4\"1\"t>\r\nB\r\n<!/x>\r\n</UL>\r\n");
  // A list page the server refuses: -5 with the refusal's text, the file stays.
  peer.refuseAction = "MPUT";
  EXPECT_EQ(client.DeleteHypertext(QStringLiteral("b.aeh")), -5);
  EXPECT_EQ(client.StatusText(), QStringLiteral("NRifiutato: lista.html"));
  EXPECT_EQ(peer.commands.back().action, "MPUT");
}

// The log-in and the replies of the command script, row by row.
TEST_F(ServerClientTest, LoginAndCommandRepliesGiveTheirStatusCodes) {
  struct Case {
    const char* name;
    QByteArray challenge;
    const char* password;
    bool overrideReply;
    QByteArray reply;
    int status;
    QString text;
  };
  const QByteArray good(32, 'k');
  const Case cases[] = {
      {"accepted", good, "segreta", false, {}, 200, QStringLiteral("OK")},
      {"wrong password", good, "sbagliata", false, {}, -7, QStringLiteral("NPassword errata")},
      {"empty reply", good, "segreta", true, "", -8, QStringLiteral("Superamento quota o Password errata")},
      // An error page the script sent with 200: its first lines, not the page.
      {"error page", good, "segreta", true, "<h1>Errore</h1>\r\n" + QByteArray("<p>traccia</p>\r\n").repeated(40), -7,
       QStringLiteral("<h1>Errore</h1>\r\n") + QStringLiteral("<p>traccia</p>\r\n").repeated(10) +
           QStringLiteral("<p>traccia</p>\n...")},
      {"challenge of 31", QByteArray(31, 'k'), "segreta", false, {}, -9,
       QString(31, QLatin1Char('k')) + QStringLiteral("\nChallenge KO.")},
      {"challenge of 33", QByteArray(33, 'k'), "segreta", false, {}, -9,
       QString(33, QLatin1Char('k')) + QStringLiteral("\nChallenge KO.")},
  };
  selectFirstSection();
  for (const Case& c : cases) {
    peer.challenge = c.challenge;
    peer.overrideCommandReply = c.overrideReply;
    peer.commandReply = c.reply;
    client.SetPass(QString::fromLatin1(c.password));
    peer.commands.clear();
    EXPECT_EQ(client.Upload(QStringLiteral("x.txt"), "dati"), c.status) << c.name;
    EXPECT_EQ(client.StatusText(), c.text) << c.name;
    EXPECT_EQ(peer.commands.size(), c.status == -9 ? 1 : 2) << c.name;
    EXPECT_FALSE(client.Busy()) << c.name;
  }
  // A log-in refused by HTTP fails the same way.
  peer.challenge = good;
  peer.forcedStatus = 500;
  EXPECT_EQ(client.DeleteFile(QStringLiteral("x.txt")), -9);
  EXPECT_TRUE(client.StatusText().endsWith(QStringLiteral("\nChallenge KO.")));
}

// The new password reaches the server enciphered under the old one; the
// peer deciphers it and the next log-in needs it.
TEST_F(ServerClientTest, ChangingThePasswordSendsItEnciphered) {
  EXPECT_EQ(client.ChangePassword(QStringLiteral("nuovapass")), 200);
  EXPECT_EQ(peer.passwords["anna"], "nuovapass");
  ASSERT_EQ(peer.commands.size(), 2);
  EXPECT_EQ(peer.commands[1].action, "CHPASS");
  EXPECT_EQ(peer.commands[1].parameter, ServerExtensionProtocol::PasswordChangeParam("segreta", "nuovapass"));
  // The client keeps the old one: the next command is refused.
  EXPECT_EQ(client.ChangePassword(QStringLiteral("altra")), -7);
  client.SetPass(QStringLiteral("nuovapass"));
  EXPECT_EQ(client.ChangePassword(QStringLiteral("abcdefghijklmnopqrst")), 200);
  EXPECT_EQ(peer.passwords["anna"], "abcdefghijklmnop");
}

TEST_F(ServerClientTest, ADroppedConnectionOrAGarbledReplyFailsCleanly) {
  peer.dropConnections = true;
  EXPECT_EQ(client.FetchRights(), -6);
  EXPECT_FALSE(client.StatusText().isEmpty());
  EXPECT_FALSE(client.Busy());
  EXPECT_FALSE(client.RightsValid());
  EXPECT_EQ(client.ChangePassword(QStringLiteral("nuovapass")), -9);
  peer.dropConnections = false;
  // Rights that are no rights: accepted as none.
  peer.rights = QByteArray("\x00\xff\r\n\r\nanna", 10);
  EXPECT_EQ(client.FetchRights(), 200);
  ASSERT_EQ(client.Rights().size(), 1u);
  EXPECT_EQ(client.Rights()[0].Base, "");
  // Nothing listens: a failure, not a hang.
  client.SetcgiUpURL(QStringLiteral("http://127.0.0.1:1/x"));
  EXPECT_EQ(client.FetchRights(), -6);
}

// A reply cut short, announced whole with its length, is a failure and
// nothing of it is taken: not a hypertext downloaded, not a list page, which
// the next publishing would write back without the entries it lost. A reply
// that stops half way and stays silent fails the same way once the
// transfer's silence runs out.
TEST_F(ServerClientTest, AReplyCutShortFailsAndNothingOfItIsKept) {
  QByteArray page = "<UL>\r\n";
  for (int i = 0; i < 40; ++i)
    page += "<!=voce" + QByteArray::number(i) + ".aeh\"3\"1\"t>\r\nV\r\n";
  page += "<!/x>\r\n</UL>\r\n";
  peer.files[QStringLiteral("/sez1/lista.html")] = page;
  peer.files[QStringLiteral("/sez1/a.aeh")] = QByteArray(4000, 'a');
  selectFirstSection();
  ASSERT_EQ(client.FetchListPage(), 200);
  ASSERT_EQ(client.Entries().size(), 40u);
  const int timeout = TOxel3Comm::TransferTimeoutMs;
  TOxel3Comm::TransferTimeoutMs = 400;
  for (const bool stall : {false, true}) {
    SCOPED_TRACE(stall ? "stalled" : "cut short");
    peer.truncate = !stall;
    peer.stall = stall;
    QBuffer target;
    target.open(QIODevice::ReadWrite);
    EXPECT_EQ(client.Download(peer.url(QStringLiteral("/sez1/a.aeh")), target), -6);
    EXPECT_TRUE(target.data().isEmpty());
    EXPECT_FALSE(client.StatusText().isEmpty());
    EXPECT_FALSE(client.Busy());
    EXPECT_EQ(client.FetchListPage(), -6);
    EXPECT_TRUE(client.PageLines().empty());
    EXPECT_EQ(client.LoadedSection(), -1);
  }
  TOxel3Comm::TransferTimeoutMs = timeout;
}

// Stop ends a job that the server never answers: the wait returns 0 with
// "Interrotto dall'utente", and while it ran a second job was refused.
TEST_F(ServerClientTest, StopEndsAWaitingJobAndBusyRefusesASecond) {
  selectFirstSection();
  peer.hold = true;
  int second = 99;
  QTimer::singleShot(150, &client, [&] {
    EXPECT_TRUE(client.Busy());
    second = client.FetchRights();
    client.Stop();
  });
  EXPECT_EQ(client.FetchListPage(), 0);
  EXPECT_EQ(second, -1);
  EXPECT_EQ(client.Status(), 0);
  EXPECT_EQ(client.StatusText(), QStringLiteral("Interrotto dall'utente"));
  EXPECT_FALSE(client.Busy());
  EXPECT_FALSE(client.RightsValid());
  EXPECT_EQ(client.Section(), -1);
  EXPECT_GE(hidden, 1);
  // The client works again afterwards.
  peer.hold = false;
  EXPECT_EQ(client.FetchRights(), 200);
}

TEST_F(ServerClientTest, DownloadsFillTheStreamAndTheCrawlerSkipsTheHead) {
  peer.files[QStringLiteral("/pagina.html")] = "contenuto";
  QBuffer target;
  target.open(QIODevice::ReadWrite);
  EXPECT_EQ(client.Download(peer.url(QStringLiteral("/pagina.html")), target), 200);
  EXPECT_EQ(target.pos(), 0);
  EXPECT_EQ(target.readAll(), "contenuto");
  QBuffer second;
  second.open(QIODevice::ReadWrite);
  peer.requestLines.clear();
  peer.userAgents.clear();
  EXPECT_EQ(client.DownloadUrl(peer.url(QStringLiteral("/pagina.html")), second, true), 200);
  EXPECT_EQ(peer.requestLines, QList<QByteArray>{"GET /pagina.html"});
  EXPECT_TRUE(peer.userAgents[0].startsWith("Mozilla/5.0"));
  // No-cache goes with every request when set.
  client.SetNoCache(true);
  peer.pragmas.clear();
  client.Download(peer.url(QStringLiteral("/pagina.html")), second);
  EXPECT_EQ(peer.pragmas, (QList<QByteArray>{"no-cache", "no-cache"}));
}

} // namespace
