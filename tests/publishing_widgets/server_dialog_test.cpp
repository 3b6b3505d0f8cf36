#include "publishing/widgets/server_dialog.h"

#include "foundation/option_store.h"
#include "foundation/widgets/spin_edit.h"
#include "foundation/widgets/url_label.h"
#include "publishing/server_client.h"
#include "publishing/widgets/server_controls.h"
#include "server_extension_peer.h"
#include "test_support.h"
#include "window_layout.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using peers::ServerExtensionPeer;

// The dialog against the loopback peer, with one stored configuration that
// points at it.
class ServerDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeleteSubOptions(QStringLiteral("oxelnet"));
    peer.passwords["anna"] = "segreta";
    peer.rights = "anna b1/ sez1/ Sezione uno\r\n";
    peer.folders["b1/"] = "sez1/";
    peer.files[QStringLiteral("/sez1/lista.html")] = "<UL>\r\n<!=remoto.aeh\"5\"1\"t>\r\nR\r\n<!/x>\r\n</UL>\r\n";
    peer.files[QStringLiteral("/sez1/remoto.aeh")] = "QORV remoto";
    WriteSubOption(QStringLiteral("oxelnet"), QStringLiteral("numConfTot"), QStringLiteral("1"));
    const QString key = QStringLiteral("oxelnet\\0");
    WriteSubOption(key, QStringLiteral("nomeConf"), QStringLiteral("Prova"));
    WriteSubOption(key, QStringLiteral("server"), peer.host());
    WriteSubOption(key, QStringLiteral("port"), QString::number(peer.port()));
    WriteSubOption(key, QStringLiteral("oxelBaseDir2"), QStringLiteral("scripts/cgi-oxel/"));
    WriteSubOption(key, QStringLiteral("user"), QStringLiteral("anna"));
    document = dir.filePath(QStringLiteral("Home.aeh"));
    QFile file(document);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("QORV documento");
    host.FileName = [this] { return document; };
    host.Modified = [this] { return modified; };
    host.FileSave = [this] { ++saves; };
    host.QuerySaveChanges = [] { return true; };
    host.LoadDocument = [this](const QString& path) { loaded = path; };
    host.Title = [] { return std::string("Titolo"); };
    host.SaveCounter = [] { return qint32{12}; };
  }

  std::unique_ptr<TFrete> open(quint8 mode = 0, bool expectRights = true) {
    auto dialog = std::make_unique<TFrete>(host);
    dialog->Mode = mode;
    dialog->show();
    // The rights timer (150 ms) and the exchange it starts.
    if (expectRights) {
      EXPECT_TRUE(QTest::qWaitFor([&dialog] { return dialog->RightsReceived(); }, 5000));
    } else {
      QTest::qWait(400);
    }
    return dialog;
  }

  testing_support::MessageScript script;
  QTemporaryDir dir;
  ServerExtensionPeer peer;
  ServerDialogHost host;
  QString document, loaded;
  bool modified = false;
  int saves = 0;
};

TEST_F(ServerDialogTest, OpeningFetchesTheRightsAndShowsTheSection) {
  auto dialog = open();
  EXPECT_TRUE(dialog->RightsReceived());
  EXPECT_EQ(dialog->Oxel3ComboBox1->count(), 1);
  EXPECT_EQ(dialog->Oxel3ListView1->Captions(), QStringList{"remoto.aeh"});
  EXPECT_EQ(dialog->LFile->text(), QStringLiteral("Ipertesto corrente:Home.aeh (14 bytes)"));
  // Where the redirect page is stored: under the lower-cased name.
  EXPECT_EQ(dialog->URLLabel1->Caption(), peer.url(QStringLiteral("/sez1/home.htm")));
  EXPECT_FALSE(dialog->LQuota->isVisible());
  EXPECT_EQ(dialog->LLiberi->text(), QStringLiteral("Occupati:5 bytes"));
  EXPECT_EQ(dialog->Comm()->cgiUpURL(),
            peer.url(QStringLiteral("/scripts/cgi-oxel/oxelupd.dll")));
  EXPECT_EQ(dialog->Comm()->TemplateURL(), peer.url(QStringLiteral("//scripts/cgi-oxel/template.htm")));
  EXPECT_TRUE(dialog->BPubblica->isVisible());
  EXPECT_FALSE(dialog->BSalva->isVisible());
}

// A list page the server fails to send is reported as such: the section is
// not shown as empty, nor its whole quota as free.
TEST_F(ServerDialogTest, AListPageThatCannotBeReadIsReportedAndNoSpaceIsShown) {
  peer.rights = "anna b1/ sez1/ Sezione uno;;10\r\n";
  peer.failingPath = QStringLiteral("/sez1/lista.html");
  peer.failingStatus = 500;
  auto dialog = open();
  EXPECT_EQ(dialog->Oxel3ListView1->topLevelItemCount(), 0);
  EXPECT_TRUE(dialog->LabelInfo->text().startsWith(QStringLiteral("Problemi a contattare il server.")))
      << dialog->LabelInfo->text().toStdString();
  EXPECT_TRUE(dialog->LabelInfo->text().contains(QStringLiteral("500")));
  EXPECT_EQ(dialog->LQuota->text(), QStringLiteral("Quota:10240 bytes"));
  EXPECT_EQ(dialog->LLiberi->text(), QString());
  // Read again once the server sends it: the rows and the free space.
  peer.failingStatus = 0;
  dialog->BReloadClick();
  EXPECT_EQ(dialog->Oxel3ListView1->Captions(), QStringList{"remoto.aeh"});
  EXPECT_EQ(dialog->LabelInfo->text(), QStringLiteral("Lista ipertesti ricevuta."));
  EXPECT_EQ(dialog->LLiberi->text(), QStringLiteral("Liberi:10235 bytes"));
}

// A section nothing was published to has no list page: it is shown empty,
// with no word of a problem with the server, and the first publication
// makes its page.
TEST_F(ServerDialogTest, ASectionWithoutAListPageIsEmptyNotAFailure) {
  peer.files.remove(QStringLiteral("/sez1/lista.html"));
  auto dialog = open();
  EXPECT_EQ(dialog->Oxel3ListView1->topLevelItemCount(), 0);
  EXPECT_EQ(dialog->LabelInfo->text(), QStringLiteral("Non ci sono ipertesti disponibili per questa sezione."));
  dialog->Epass->setText(QStringLiteral("segreta"));
  dialog->BPubblicaClick();
  EXPECT_EQ(dialog->LabelInfo->text(), QStringLiteral("Ipertesto pubblicato."));
  EXPECT_EQ(dialog->Oxel3ListView1->Captions(), QStringList{"home.aeh"});
}

// The publishing page keeps each control clear of the others: at the size
// the dialog opens at, at its smallest, and while the transfer bar takes its
// room below; in both modes, whose hints and buttons differ. (A wrapped
// caption asks for its height once it knows its width: the layout is let
// run until it has taken that in.)
TEST_F(ServerDialogTest, NoControlOfThePublishingPageCoversAnother) {
  for (const quint8 mode : {quint8{0}, quint8{1}}) {
    auto dialog = open(mode);
    QWidget* page = dialog->TSpubblica;
    const auto settled = [&dialog] {
      for (int round = 0; round < 5; ++round) window_layout::settle(*dialog);
    };
    const auto check = [&](const char* state) {
      settled();
      EXPECT_EQ(window_layout::overlappingControls(*page), QStringList()) << "mode " << int(mode) << ", " << state;
    };
    window_layout::showDefault(*dialog);
    check("opened");
    dialog->RxBar->ShowBusy();
    check("opened, busy");
    dialog->RxBar->HideBusy();
    window_layout::showSmallest(*dialog);
    check("smallest");
    dialog->RxBar->ShowBusy();
    check("smallest, busy");
    window_layout::keepPicture(*dialog, QStringLiteral("server_dialog_") + QString::number(mode));
  }
}

// Sections asked for again and not received (the server gone, or the
// section saved no longer there) leave no figures of the section shown
// before: neither its quota nor its free space, nor its address.
TEST_F(ServerDialogTest, ARefreshWithoutASectionShowsNoQuotaOfTheOneBefore) {
  peer.rights = "anna b1/ sez1/ Sezione uno;;10\r\n";
  auto dialog = open();
  ASSERT_EQ(dialog->LQuota->text(), QStringLiteral("Quota:10240 bytes"));
  ASSERT_EQ(dialog->LLiberi->text(), QStringLiteral("Liberi:10235 bytes"));
  const auto showsNoSection = [&dialog](const char* when) {
    EXPECT_FALSE(dialog->LQuota->isVisibleTo(dialog.get())) << when;
    EXPECT_EQ(dialog->LLiberi->text(), QString()) << when;
    EXPECT_EQ(dialog->URLLabel1->Caption(), QString()) << when;
  };
  peer.dropConnections = true;
  dialog->BReloadClick();
  EXPECT_TRUE(dialog->LabelInfo->text().startsWith(QStringLiteral("Problemi a contattare il server.")));
  showsNoSection("server gone");
  // Received again, with the saved section beyond those there are.
  peer.dropConnections = false;
  dialog->BReloadClick();
  ASSERT_EQ(dialog->LQuota->text(), QStringLiteral("Quota:10240 bytes"));
  EXPECT_EQ(dialog->Oxel3ComboBox1->Refresh(3), 200);
  EXPECT_EQ(dialog->Oxel3ComboBox1->SelectedSection(), -1);
  showsNoSection("section not there");
}

// The default configuration's user "unknown" asks the server nothing.
TEST_F(ServerDialogTest, TheUnknownUserRequestsNothing) {
  DeleteSubOptions(QStringLiteral("oxelnet"));
  WriteSubOption(QStringLiteral("oxelnet"), QStringLiteral("numConfTot"), QStringLiteral("1"));
  auto dialog = open(0, false);
  EXPECT_EQ(dialog->Eutente->text(), QStringLiteral("unknown"));
  EXPECT_EQ(dialog->Eserver->text(), QStringLiteral("www.example.com"));
  EXPECT_EQ(dialog->Seporta->Value(), 80);
  EXPECT_FALSE(dialog->RightsReceived());
  EXPECT_TRUE(peer.requestLines.isEmpty());
}

TEST_F(ServerDialogTest, PublishingAskedToSaveAndDeclinedPublishesTheLastSavedFile) {
  auto dialog = open();
  modified = true;
  // No password: the author is told first.
  dialog->BPubblicaClick();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Introdurre la password!"));
  dialog->Epass->setText(QStringLiteral("segreta"));
  script.answer(7);
  dialog->BPubblicaClick();
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(peer.files.value(QStringLiteral("/sez1/home.aeh")), "QORV documento");
  EXPECT_TRUE(peer.files.value(QStringLiteral("/sez1/lista.html")).contains("<!=home.aeh\"14\"12\""));
  EXPECT_EQ(dialog->LabelInfo->text(), QStringLiteral("Ipertesto pubblicato."));
  EXPECT_EQ(dialog->Oxel3ListView1->Captions(), (QStringList{"home.aeh", "remoto.aeh"}));
  EXPECT_TRUE(dialog->BPubblica->isEnabled());
  // A refused password shows the server's text as a warning.
  dialog->Epass->setText(QStringLiteral("sbagliata"));
  script.answer(7);  // save?
  script.answer(6);  // overwrite
  dialog->BPubblicaClick();
  EXPECT_EQ(script.boxes().back().text, QStringLiteral("NPassword errata"));
  // The status line tells the failure, not the earlier success.
  EXPECT_EQ(dialog->LabelInfo->text(), QStringLiteral("NPassword errata"));
  // An error page instead of the script's answer is shown as its text, not
  // laid out as a page in the dialog.
  dialog->Epass->setText(QStringLiteral("segreta"));
  peer.overrideCommandReply = true;
  peer.commandReply = "<h1>Errore interno</h1>";
  script.answer(7);
  script.answer(6);
  dialog->BPubblicaClick();
  EXPECT_EQ(dialog->LabelInfo->text(), QStringLiteral("<h1>Errore interno</h1>"));
  EXPECT_EQ(dialog->LabelInfo->textFormat(), Qt::PlainText);
}

// A document never saved has no file to send: the author is told so, and
// nothing goes to the server (also when the save asked for is cancelled).
TEST_F(ServerDialogTest, PublishingADocumentNeverSavedSaysSo) {
  auto dialog = open();
  document = dir.filePath(QStringLiteral("Senza titolo"));
  dialog->Epass->setText(QStringLiteral("segreta"));
  for (const bool unsaved : {false, true}) {
    modified = unsaved;
    if (unsaved) script.answer(6);  // save? yes, and the save comes to nothing
    peer.commands.clear();
    dialog->BPubblicaClick();
    ASSERT_FALSE(script.boxes().empty());
    EXPECT_EQ(script.boxes().back().text,
              QStringLiteral("L'ipertesto non \u00E8 mai stato salvato: salvalo prima di pubblicarlo."));
    EXPECT_EQ(dialog->LabelInfo->text(), script.boxes().back().text);
    EXPECT_TRUE(peer.commands.isEmpty());
    EXPECT_TRUE(dialog->BPubblica->isEnabled());
  }
  EXPECT_EQ(saves, 1);
}

TEST_F(ServerDialogTest, ThePasswordChangeChecksBothFieldsFirst) {
  auto dialog = open();
  dialog->PageControl1->setCurrentWidget(dialog->TSpass);
  dialog->Epass->setText(QStringLiteral("segreta"));
  struct Case {
    const char* name;
    QString fresh, again, message;
  };
  const Case cases[] = {
      {"four characters", QStringLiteral("abcd"), QStringLiteral("abcd"), QStringLiteral("Troppo corta!")},
      {"different", QStringLiteral("abcde"), QStringLiteral("abcdf"),
       QStringLiteral("Ricontrolla quanto hai scritto, la password nelle\rdue caselle \u00E8 diversa!")},
      {"same as before", QStringLiteral("segreta"), QStringLiteral("segreta"),
       QStringLiteral("Ricontrolla quanto hai scritto, la password \u00E8\ruguale a quella vecchia!")},
      // Sent as "?????" it would be any five such letters.
      {"letters the server cannot take", QStringLiteral("\u043F\u0430\u0440\u043E\u043B\u044C"),
       QStringLiteral("\u043F\u0430\u0440\u043E\u043B\u044C"),
       QStringLiteral("La nuova password pu\u00F2 contenere solo lettere latine (anche accentate), cifre e segni: "
                      "scegline un'altra.")},
  };
  for (const Case& c : cases) {
    script.clear();
    dialog->Enuova->setText(c.fresh);
    dialog->Enuova1->setText(c.again);
    dialog->BCambiaClick();
    ASSERT_EQ(script.boxes().size(), 1u) << c.name;
    EXPECT_EQ(script.boxes()[0].text, c.message) << c.name;
    EXPECT_TRUE(dialog->BCambia->isEnabled()) << c.name;
  }
  EXPECT_EQ(peer.passwords["anna"], "segreta");
  // Five characters are enough, accented letters included.
  script.clear();
  dialog->Enuova->setText(QStringLiteral("abcd\u00E8"));
  dialog->Enuova1->setText(QStringLiteral("abcd\u00E8"));
  dialog->BCambiaClick();
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_EQ(dialog->LabelInfo->text(), QStringLiteral("Password cambiata."));
  EXPECT_EQ(peer.passwords["anna"], "abcd\xE8");
  EXPECT_EQ(dialog->Epass->text(), QStringLiteral("segreta"));
  // Refused: the error names the server's text.
  dialog->Enuova->setText(QStringLiteral("fghijk"));
  dialog->Enuova1->setText(QStringLiteral("fghijk"));
  dialog->BCambiaClick();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Problemi cambiando la password.\nNPassword errata"));
}

TEST_F(ServerDialogTest, TakingAHypertextSavesItOrLeavesNothingBehind) {
  auto dialog = open(1);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Prendi ipertesto da rete"));
  EXPECT_EQ(dialog->PageControl1->tabText(0), QStringLiteral("Prendi"));
  // Nothing selected.
  EXPECT_FALSE(dialog->BSalvaClick());
  EXPECT_EQ(script.boxes().back().text, QStringLiteral("Nessun ipertesto risulta selezionato"));
  dialog->Oxel3ListView1->topLevelItem(0)->setSelected(true);
  dialog->ListClick();
  EXPECT_EQ(dialog->URLLabel1->Caption(), peer.url(QStringLiteral("/sez1/remoto.htm")));
  // Cancelling the folder leaves every control enabled.
  dialog->ChooseFolder = [](const QString&, QString&) { return false; };
  EXPECT_FALSE(dialog->BSalvaClick());
  for (QWidget* w : std::initializer_list<QWidget*>{dialog->CBconfig, dialog->BReload, dialog->BSalva, dialog->BEdita,
                                                    dialog->Oxel3ListView1, dialog->Oxel3ComboBox1})
    EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

  const QString target = dir.filePath(QStringLiteral("presi"));
  QDir().mkpath(target);
  dialog->ChooseFolder = [&target](const QString&, QString& folder) {
    folder = target;
    return true;
  };
  EXPECT_TRUE(dialog->BSalvaClick());
  QFile received(QDir(target).filePath(QStringLiteral("remoto.aeh")));
  ASSERT_TRUE(received.open(QIODevice::ReadOnly));
  EXPECT_EQ(received.readAll(), "QORV remoto");
  EXPECT_EQ(dialog->LabelInfo->text(), QStringLiteral("File ricevuto correttamente"));
  EXPECT_EQ(ReadSubOption(QStringLiteral("oxelnet\\0"), QStringLiteral("directoryGet")), target);

  // A failed download: no file, not even a partial one.
  peer.files.remove(QStringLiteral("/sez1/remoto.aeh"));
  received.remove();
  EXPECT_FALSE(dialog->BSalvaClick());
  EXPECT_TRUE(QDir(target).entryList(QDir::Files | QDir::Hidden).isEmpty());
  EXPECT_TRUE(dialog->LastDownload().isEmpty());

  // A file already there is replaced only when the author says so.
  peer.files[QStringLiteral("/sez1/remoto.aeh")] = "QORV di nuovo";
  ASSERT_TRUE(received.open(QIODevice::WriteOnly));
  received.write("QORV mia copia");
  received.close();
  script.clear();
  script.answer(7);
  EXPECT_FALSE(dialog->BSalvaClick());
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text,
            QStringLiteral("Il file ") + received.fileName() + QStringLiteral(" esiste gi\u00E0. Lo sostituisco?"));
  ASSERT_TRUE(received.open(QIODevice::ReadOnly));
  EXPECT_EQ(received.readAll(), "QORV mia copia");
  received.close();
  EXPECT_TRUE(dialog->BSalva->isEnabled());

  // "Edita...": received, loaded into the main window, dialog closed with OK.
  script.answer(6);
  dialog->BEditaClick();
  EXPECT_EQ(loaded, QDir(target).filePath(QStringLiteral("remoto.aeh")));
  EXPECT_EQ(dialog->result(), 1);
}

// A name from the server's list never leads outside the folder chosen.
TEST_F(ServerDialogTest, AServerNameIsReducedToItsBaseName) {
  peer.files[QStringLiteral("/sez1/lista.html")] = "<UL>\r\n<!=../fuori.aeh\"5\"1\"t>\r\nR\r\n<!/x>\r\n</UL>\r\n";
  peer.files[QStringLiteral("/fuori.aeh")] = "x";  // where the address leads
  auto dialog = open(1);
  ASSERT_EQ(dialog->Oxel3ListView1->topLevelItemCount(), 1);
  dialog->Oxel3ListView1->topLevelItem(0)->setSelected(true);
  const QString target = dir.filePath(QStringLiteral("dentro"));
  QDir().mkpath(target);
  dialog->ChooseFolder = [&target](const QString&, QString& folder) {
    folder = target;
    return true;
  };
  EXPECT_TRUE(dialog->BSalvaClick());
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("fuori.aeh"))));
  EXPECT_EQ(dialog->LastDownload(), QDir(target).filePath(QStringLiteral("fuori.aeh")));
}

// A name from the server's list is fetched whole: a "#" or "?" in it does
// not end the address, nor does a "%" stand for another character, so
// that another file of the section is never saved under its name.
TEST_F(ServerDialogTest, ANameIsFetchedWholeWhateverItsCharacters) {
  struct Case {
    const char* name;
    const char* path;  // as the request names it
    const char* decoy; // where the unescaped name leads
  };
  const Case cases[] = {
      {"a#b.aeh", "/sez1/a%23b.aeh", "/sez1/a"},
      {"q?x.aeh", "/sez1/q%3Fx.aeh", "/sez1/q?x.aeh"},
      {"a%41.aeh", "/sez1/a%2541.aeh", "/sez1/a%41.aeh"},
      {"a b.aeh", "/sez1/a%20b.aeh", "/sez1/a b.aeh"},
  };
  QByteArray page = "<UL>\r\n";
  for (const Case& c : cases) {
    page += QByteArray("<!=") + c.name + "\"5\"1\"t>\r\nR\r\n";
    peer.files[QString::fromLatin1(c.path)] = QByteArray("QORV ") + c.name;
    peer.files[QString::fromLatin1(c.decoy)] = "un altro file";
  }
  peer.files[QStringLiteral("/sez1/lista.html")] = page + "<!/x>\r\n</UL>\r\n";
  auto dialog = open(1);
  const QString target = dir.filePath(QStringLiteral("presi"));
  QDir().mkpath(target);
  dialog->ChooseFolder = [&target](const QString&, QString& folder) {
    folder = target;
    return true;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QList<QTreeWidgetItem*> rows =
        dialog->Oxel3ListView1->findItems(QString::fromLatin1(c.name), Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1);
    dialog->Oxel3ListView1->clearSelection();
    rows.front()->setSelected(true);
    dialog->ListClick();
    EXPECT_EQ(QUrl(dialog->URLLabel1->Caption()).path(QUrl::FullyEncoded),
              QString::fromLatin1(c.path).replace(QStringLiteral(".aeh"), QStringLiteral(".htm")));
    EXPECT_TRUE(dialog->BSalvaClick());
    QFile received(QDir(target).filePath(QString::fromLatin1(c.name)));
    ASSERT_TRUE(received.open(QIODevice::ReadOnly));
    EXPECT_EQ(received.readAll(), QByteArray("QORV ") + c.name);
  }
}

// The password typed for one server and user stays with them: applying
// another user or server empties the box, so that its log-in proof never
// goes there; applying the same ones again keeps it.
TEST_F(ServerDialogTest, APasswordIsNotCarriedToAnotherServerOrUser) {
  peer.passwords["bob"] = "altra";
  peer.rights += "bob b1/ sez1/ Sezione di Bob\r\n";
  auto dialog = open();
  dialog->Epass->setText(QStringLiteral("segreta"));
  dialog->BApplicaClick();
  EXPECT_EQ(dialog->Epass->text(), QStringLiteral("segreta"));
  dialog->Eutente->setText(QStringLiteral("bob"));
  peer.commands.clear();
  dialog->BApplicaClick();
  EXPECT_TRUE(dialog->Epass->text().isEmpty());
  EXPECT_TRUE(dialog->Comm()->Pass().isEmpty());
  EXPECT_EQ(dialog->Oxel3ComboBox1->itemText(0), QStringLiteral(" Sezione di Bob"));
  // Publishing now asks for bob's password; nothing was proved with anna's.
  dialog->BPubblicaClick();
  EXPECT_EQ(script.boxes().back().text, QStringLiteral("Introdurre la password!"));
  for (const auto& command : peer.commands) EXPECT_NE(command.action, "AUTHINI");
  // Another server: the same.
  dialog->Eutente->setText(QStringLiteral("anna"));
  dialog->BApplicaClick();
  dialog->Epass->setText(QStringLiteral("segreta"));
  dialog->Eserver->setText(QStringLiteral("localhost"));
  dialog->BApplicaClick();
  EXPECT_TRUE(dialog->Epass->text().isEmpty());
}

TEST_F(ServerDialogTest, NewAndRenamedConfigurationsAreStored) {
  auto dialog = open();
  dialog->AskName = [](const QString& caption, const QString& prompt, QString& text) {
    EXPECT_EQ(caption, QStringLiteral("Pubblicazione in rete tramite estensioni server"));
    text = prompt.startsWith(QStringLiteral("Rinomina")) ? QStringLiteral("Rinominata") : QStringLiteral("Seconda");
    return true;
  };
  dialog->BNuovaClick();
  EXPECT_EQ(dialog->CBconfig->count(), 2);
  EXPECT_EQ(dialog->CurrentConfiguration(), 1);
  EXPECT_EQ(ReadSubOption(QStringLiteral("oxelnet"), QStringLiteral("numConfTot")), QStringLiteral("2"));
  EXPECT_EQ(dialog->Eutente->text(), QStringLiteral("unknown"));
  EXPECT_EQ(ReadSubOption(QStringLiteral("oxelnet\\1"), QStringLiteral("nomeConf")), QStringLiteral("Seconda"));
  dialog->BRinominaClick();
  EXPECT_EQ(dialog->CBconfig->itemText(1), QStringLiteral("Rinominata"));
  EXPECT_EQ(ReadSubOption(QStringLiteral("oxelnet\\1"), QStringLiteral("nomeConf")), QStringLiteral("Rinominata"));
  // Back to the first: its fields come back; closing remembers the choice.
  dialog->CBconfigChange(0);
  EXPECT_EQ(dialog->Eutente->text(), QStringLiteral("anna"));
  dialog->CBconfig->setCurrentIndex(1);
  dialog->CBconfigChange(1);
  dialog->BChiudiClick();
  EXPECT_EQ(ReadSubOption(QStringLiteral("oxelnet"), QStringLiteral("NumSelectedConf")), QStringLiteral("1"));
  // Nothing of the password was written anywhere.
  EXPECT_TRUE(ReadSubOption(QStringLiteral("oxelnet\\0"), QStringLiteral("pass")).isEmpty());
}

// Another configuration is another server or user: the sections and the
// hypertexts of the one before are not shown under it, whether it asks for
// its rights (a user) or not ("unknown").
TEST_F(ServerDialogTest, AnotherConfigurationShowsNothingOfTheServerBefore) {
  auto dialog = open();
  dialog->AskName = [](const QString&, const QString&, QString& text) {
    text = QStringLiteral("Seconda");
    return true;
  };
  const auto showsNothing = [&dialog] {
    EXPECT_EQ(dialog->Oxel3ComboBox1->count(), 0);
    EXPECT_EQ(dialog->Oxel3ComboBox1->SelectedSection(), -1);
    EXPECT_EQ(dialog->Oxel3ListView1->topLevelItemCount(), 0);
    EXPECT_TRUE(dialog->URLLabel1->Caption().isEmpty());
    EXPECT_TRUE(dialog->LLiberi->text().isEmpty());
  };
  dialog->BNuovaClick();
  showsNothing();
  // Back to the first: its sections come again.
  dialog->CBconfig->setCurrentIndex(0);
  dialog->CBconfigChange(0);
  EXPECT_TRUE(QTest::qWaitFor([&dialog] { return dialog->RightsReceived(); }, 5000));
  EXPECT_EQ(dialog->Oxel3ListView1->Captions(), QStringList{"remoto.aeh"});
  dialog->CBconfig->setCurrentIndex(1);
  dialog->CBconfigChange(1);
  showsNothing();
  // Applying other fields without a user to ask for: the same.
  dialog->CBconfig->setCurrentIndex(0);
  dialog->CBconfigChange(0);
  EXPECT_TRUE(QTest::qWaitFor([&dialog] { return dialog->RightsReceived(); }, 5000));
  dialog->Eserver->setText(QStringLiteral("localhost"));
  dialog->Eutente->setText(QStringLiteral("unknown"));
  dialog->BApplicaClick();
  showsNothing();
}

} // namespace
