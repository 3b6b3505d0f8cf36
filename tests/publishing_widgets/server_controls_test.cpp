#include "publishing/widgets/server_controls.h"

#include "publishing/server_client.h"
#include "server_extension_peer.h"
#include "test_support.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using peers::ServerExtensionPeer;

class ServerControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    peer.passwords["anna"] = "segreta";
    peer.rights = "anna b1/ sez1/ Sezione uno;;64\r\nanna b2/ sez2/ Seconda\r\n";
    peer.folders["b1/"] = "sez1/";
    peer.folders["b2/"] = "sez2/";
    peer.files[QStringLiteral("/sez2/lista.html")] =
        "<UL>\r\n<!=zeta.aeh\"300\"2\"01/03/2026 10:00:00>\r\nZ\r\n<!=alfa.txt\"20\"1\"05/03/2026 09:00:00>\r\nA\r\n"
        "<!=beta.aeh\"x\"4\"data strana>\r\nB\r\n<!=nuda>\r\n<!/fine>\r\n</UL>\r\n";
    TOxel3Comm* comm = bar.Comm();
    comm->SetServer(peer.host());
    comm->SetPort(QString::number(peer.port()));
    comm->SetUser(QStringLiteral("anna"));
    comm->SetPass(QStringLiteral("segreta"));
    comm->SetcgiUpURL(peer.url(QString::fromLatin1(ServerExtensionPeer::CommandPath)));
    bar.SetLinkedOxelCombo(&combo);
    bar.SetLinkedOxelList(&list);
    combo.SetLinkedOxelBar(&bar);
    list.SetLinkedOxelBar(&bar);
    list.OnStatus = [this](QObject* sender, const QString& text) {
      statuses << text;
      senders << sender;
    };
    list.OnReload = [this](QObject*) { ++reloads; };
  }

  testing_support::MessageScript script;
  ServerExtensionPeer peer;
  TOxel3TxRxBar bar;
  TOxel3ComboBox combo;
  TOxel3ListView list;
  QStringList statuses;
  QList<QObject*> senders;
  int reloads = 0;
};

TEST_F(ServerControlsTest, TheBarShowsTheStopButtonAndTheClientsProgress) {
  bar.resize(400, 25);
  EXPECT_EQ(bar.height(), 25);
  EXPECT_EQ(bar.StopButton()->geometry(), QRect(0, 0, 75, 25));
  EXPECT_EQ(bar.Label()->x(), 150);
  bar.ShowBusy();
  EXPECT_TRUE(bar.StopButton()->isVisibleTo(&bar));
  EXPECT_EQ(bar.Gauge()->value(), 0);
  // No reply size known: the progress text, not the gauge.
  bar.TimerTick();
  EXPECT_EQ(bar.StopButton()->text(), QStringLiteral("top! S"));
  EXPECT_FALSE(bar.Gauge()->isVisibleTo(&bar));
  bar.HideBusy();
  EXPECT_FALSE(bar.StopButton()->isVisibleTo(&bar));
  // The stop button stops the client and then tells the owner.
  int stops = 0;
  bar.OnStopClick = [&stops](QObject*) { ++stops; };
  bar.StopButton()->click();
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(bar.Comm()->StatusText(), QStringLiteral("Interrotto dall'utente"));
}

TEST_F(ServerControlsTest, RefreshFillsTheBoxSelectsTheSectionAndListsItsHypertexts) {
  int changes = 0;
  combo.OnSezChange = [&changes](QObject*) { ++changes; };
  EXPECT_EQ(combo.Refresh(1), 200);
  EXPECT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.itemText(0), QStringLiteral(" Sezione uno"));
  EXPECT_EQ(combo.SelectedSection(), 1);
  EXPECT_EQ(bar.Comm()->Section(), 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(statuses.first(), QStringLiteral("Lista diritti ricevuta."));
  EXPECT_EQ(senders.first(), &combo);
  // Sorted by type, then caption; rows carry size, date and version.
  EXPECT_EQ(list.Captions(), (QStringList{"nuda", "beta.aeh", "zeta.aeh", "alfa.txt"}));
  const QTreeWidgetItem* zeta = list.topLevelItem(2);
  EXPECT_EQ(zeta->text(1), QStringLiteral("300"));
  EXPECT_EQ(zeta->text(2), QStringLiteral("01/03/2026 10:00:00"));
  EXPECT_EQ(zeta->text(3), QStringLiteral("2"));
  EXPECT_EQ(list.topLevelItem(0)->text(1), QString());
  EXPECT_EQ(list.StatusText(), QStringLiteral("Lista ipertesti ricevuta."));
  EXPECT_GE(reloads, 1);

  // The other sort kinds.
  list.SortBy(fstName);
  EXPECT_EQ(list.Captions(), (QStringList{"alfa.txt", "beta.aeh", "nuda", "zeta.aeh"}));
  list.SortBy(fstSize);
  EXPECT_EQ(list.Captions(), (QStringList{"beta.aeh", "nuda", "alfa.txt", "zeta.aeh"}));
  list.SortBy(fstTime);  // newest first; unreadable dates count as now
  EXPECT_EQ(list.Captions().mid(2), (QStringList{"alfa.txt", "zeta.aeh"}));

  // A section without a list page yet is an empty one, not a failure.
  statuses.clear();
  combo.SelectSection(0);
  EXPECT_EQ(list.topLevelItemCount(), 0);
  EXPECT_EQ(statuses, QStringList{"Non ci sono ipertesti disponibili per questa sezione."});
  // Nor is that left standing once another section's list is shown.
  combo.SelectSection(1);
  EXPECT_EQ(list.topLevelItemCount(), 4);
  EXPECT_EQ(statuses.last(), QStringLiteral("Lista ipertesti ricevuta."));
}

// Stopping an exchange makes the client forget the user's sections: the box
// and the list no longer show a section nothing can be published to.
TEST_F(ServerControlsTest, StopEmptiesTheBoxAndTheListWithTheClient) {
  ASSERT_EQ(combo.Refresh(1), 200);
  ASSERT_EQ(list.topLevelItemCount(), 4);
  peer.hold = true;
  int stops = 0;
  bar.OnStopClick = [&stops](QObject*) { ++stops; };
  QTimer::singleShot(100, &bar, [this] { bar.StopButton()->click(); });
  statuses.clear();
  list.Reload();
  EXPECT_EQ(stops, 1);
  // The stop is not reported as a failure of the server.
  EXPECT_TRUE(statuses.isEmpty()) << statuses.join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(bar.Comm()->HasValidSection());
  EXPECT_EQ(combo.count(), 0);
  EXPECT_EQ(combo.SelectedSection(), -1);
  EXPECT_EQ(combo.currentText(), QString());
  EXPECT_EQ(list.topLevelItemCount(), 0);
  // Nor is a stop while the rights are asked for: the status the bar's owner
  // shows for it is not emptied.
  QTimer::singleShot(100, &bar, [this] { bar.StopButton()->click(); });
  EXPECT_EQ(combo.Refresh(1), 0);
  EXPECT_EQ(stops, 2);
  EXPECT_TRUE(statuses.isEmpty()) << statuses.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(combo.count(), 0);
  // Asked again, the rights fill the box as before.
  peer.hold = false;
  EXPECT_EQ(combo.Refresh(1), 200);
  EXPECT_EQ(combo.SelectedSection(), 1);
  EXPECT_EQ(list.topLevelItemCount(), 4);
}

TEST_F(ServerControlsTest, NoRightsOrAnIndexOutOfRangeSelectNothing) {
  struct Case {
    const char* name;
    QByteArray rights;
    int index;
    QString status;
  };
  const Case cases[] = {
      {"no line for the user", "bob b1/ sez1/ Altrui\r\n", 0,
       QStringLiteral("Sul sistema remoto l'utente selezionato non ha diritto di accesso. Controllare la "
                      "configurazione.")},
      {"saved index too large", peer.rights, 5, QStringLiteral("Lista diritti ricevuta.")},
  };
  for (const Case& c : cases) {
    peer.rights = c.rights;
    statuses.clear();
    EXPECT_EQ(combo.Refresh(c.index), 200) << c.name;
    EXPECT_EQ(combo.SelectedSection(), -1) << c.name;
    EXPECT_EQ(list.topLevelItemCount(), 0) << c.name;
    EXPECT_EQ(statuses.value(0), c.status) << c.name;
  }
  peer.forcedStatus = 500;
  statuses.clear();
  EXPECT_EQ(combo.Refresh(0), -6);
  EXPECT_TRUE(statuses.value(0).startsWith(QStringLiteral("Problemi a contattare il server.\n")));
}

// Deleting three hypertexts reports each outcome in turn.
TEST_F(ServerControlsTest, DeletingSelectedRowsReportsEachOutcome) {
  peer.files[QStringLiteral("/sez2/zeta.aeh")] = "z";
  ASSERT_EQ(combo.Refresh(1), 200);
  list.SetReadOnly(false);
  for (const char* name : {"zeta.aeh", "alfa.txt", "beta.aeh"})
    list.findItems(QString::fromLatin1(name), Qt::MatchExactly).front()->setSelected(true);
  peer.refuseAction = "DEL";
  peer.refuseName = "alfa.txt";
  statuses.clear();
  script.answer(6);
  list.DeleteSelected();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.startsWith(QStringLiteral("Sto per cancellare: ")));
  EXPECT_TRUE(script.boxes()[0].text.endsWith(QStringLiteral("\nSei sicuro?\rNon sar\u00E0 possibile annullare.")));
  ASSERT_GE(statuses.size(), 3);
  EXPECT_EQ(statuses.mid(0, 3).count(QStringLiteral("Cancellazione ultimata.")), 2);
  EXPECT_EQ(statuses.mid(0, 3).filter(QStringLiteral("Operazione di cancellazione non riuscita.\nNRifiutato")).size(), 1);
  EXPECT_FALSE(peer.files.contains(QStringLiteral("/sez2/zeta.aeh")));
  // The refused one lost its entry all the same: the list page goes first.
  EXPECT_EQ(list.Captions(), QStringList{"nuda"});

  // Without a password the author is told; nothing is asked.
  script.clear();
  bar.Comm()->SetPass(QString());
  list.topLevelItem(0)->setSelected(true);
  list.DeleteSelected();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Introdurre la password!"));
}

// The author picks another section in the box while a deletion waits for
// the server: the deletion stays in its own section, where the list page
// lost the entry, and never deletes the file of that name in the other one.
TEST_F(ServerControlsTest, ASectionChosenDuringADeletionTakesNoPartInIt) {
  peer.files[QStringLiteral("/sez1/zeta.aeh")] = "uno";
  peer.files[QStringLiteral("/sez2/zeta.aeh")] = "due";
  ASSERT_EQ(combo.Refresh(1), 200);
  list.findItems(QStringLiteral("zeta.aeh"), Qt::MatchExactly).front()->setSelected(true);
  peer.onCommand = [this](const ServerExtensionPeer::Command& command) {
    if (command.action == "MPUT" && command.parameter == "lista.html") QTest::keyClick(&combo, Qt::Key_Up);
  };
  script.answer(6);
  list.DeleteSelected();
  peer.onCommand = nullptr;
  EXPECT_TRUE(peer.files.contains(QStringLiteral("/sez1/zeta.aeh")));
  EXPECT_FALSE(peer.files.contains(QStringLiteral("/sez2/zeta.aeh")));
  for (const ServerExtensionPeer::Command& command : peer.commands) {
    if (command.action == "DEL") {
      EXPECT_EQ(command.base, "b2/");
    }
  }
  EXPECT_EQ(statuses.filter(QStringLiteral("Problemi")), QStringList());
  // The box shows the section the list and the client are in.
  EXPECT_EQ(combo.SelectedSection(), 1);
  EXPECT_EQ(combo.currentIndex(), 1);
  EXPECT_EQ(bar.Comm()->Section(), 1);
  EXPECT_EQ(list.Captions(), (QStringList{"nuda", "beta.aeh", "alfa.txt"}));
}

TEST_F(ServerControlsTest, LinksAreClearedWhenTheOtherControlGoes) {
  auto* other = new TOxel3ListView;
  bar.SetLinkedOxelList(other);
  delete other;
  EXPECT_EQ(bar.LinkedOxelList(), nullptr);
  auto owned = std::make_unique<TOxel3TxRxBar>();
  combo.SetLinkedOxelBar(owned.get());
  owned.reset();
  EXPECT_EQ(combo.LinkedOxelBar(), nullptr);
  EXPECT_EQ(combo.Refresh(0), -1);
}

} // namespace
