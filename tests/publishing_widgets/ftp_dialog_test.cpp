// The FTP publishing dialog against a real FTP server on the loopback
// address: publishing an exported hypertext (the files land on the server,
// the version page and the rows' versions follow the save counter,
// "Modificate" picks what changed), stopping, a single page, the document
// tab, the usual web folder offered at the root, a refused log-in and the
// configurations.

#include "converters/html_export.h"
#include "converters/widgets/exported_files_view.h"
#include "document/document_access.h"
#include "document/record_layout.h"
#include "foundation/option_store.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/file_list_view.h"
#include "foundation/widgets/spin_edit.h"
#include "ftp_server_peer.h"
#include "page_fixtures.h"
#include "platform/code_page.h"
#include "platform/config_folder.h"
#include "platform/secret_store.h"
#include "publishing/ftp_configurations.h"
#include "publishing/ftp_passwords.h"
#include "publishing/widgets/ftp_dialog.h"
#include "test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using testing_support::MessageScript;

bool ok(int reply) { return reply / 100 == 2; }

QStringList filesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files, QDir::Name);
}

class FtpDialogTest : public ::testing::Test {
 protected:
  void TearDown() override { Qo100Timer->SetEnabled(false); }
  void SetUp() override {
    if (!peer.ready()) GTEST_SKIP() << peer.reason().toStdString();
    Qo100Timer->SetEnabled(true);
    FtpConfiguration c;
    c.Name = QStringLiteral("Prova");
    c.Server = QStringLiteral("127.0.0.1");
    c.Port = peer.port();
    c.Timeout = 10;
    c.User = QLatin1String(FtpServerPeer::User);
    c.BaseDir = QStringLiteral("/");
    c.Passive = true;
    WriteSubOption(QStringLiteral("ftpnet"), QStringLiteral("numConfTot"), QStringLiteral("1"));
    SaveFtpConfiguration(0, c);

    aeh::New(doc);
    aeh::Header(doc).setI32(hdr::SaveCounter, 5);
    for (const char* name : {"Prima", "Seconda"}) pagefixtures::addPage(doc, "<Z S0 >testo")->SetName(name);
    html.LinkedAEHset = &doc;
    html.SetExportPath(exported.path() + QLatin1Char('/'));
    documentFile = local.filePath(QStringLiteral("libro.aeh"));
    QFile file(documentFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("AEH");
  }

  FtpDialogHost host() {
    FtpDialogHost h;
    h.Document = &doc;
    h.Converter = &html;
    h.FileName = [this] { return documentFile; };
    h.IsModified = [] { return false; };
    h.CurrentPage = [this] { return shownPage; };
    h.ShowPage = [this](int page) { shownPages.push_back(page); };
    return h;
  }

  // The dialog of a mode as the main window leaves it: exported (modes 0
  // and 1), shown, the password typed, connected.
  // A null password: nothing typed, the edit keeps what the dialog loaded.
  std::unique_ptr<TFftp> open(int mode, const char* password = FtpServerPeer::Password) {
    auto dialog = std::make_unique<TFftp>(host());
    dialog->Mode = static_cast<quint8>(mode);
    ExportedFileRows& rows = dialog->AEHListHtmlToTx1->Rows();
    if (mode == 0) {
      EXPECT_TRUE(html.ExportAllPages(rows.ExportedMedia));
    } else if (mode == 1) {
      std::vector<int> media, written;
      EXPECT_TRUE(html.ExportPage(&media, &written, 1));
      for (int page : written) rows.ExportedPages.push_back(page);
    }
    dialog->FormShow();
    if (password) dialog->Epass->setText(QLatin1String(password));
    // What the connect timer does half a second after showing.
    dialog->ConnectTimer->SetEnabled(false);
    dialog->BconnettiClick();
    return dialog;
  }

  int pageRow(TFftp& dialog, int page) {
    const ExportedFileRows& rows = dialog.AEHListHtmlToTx1->Rows();
    for (int i = 0; i < rows.Count(); ++i)
      if (!rows.Row(i).IsFixed() && rows.Row(i).Ref() == MakeRef(0, page)) return i;
    return -1;
  }

  MessageScript messages;
  FtpServerPeer peer;
  QTemporaryDir exported, local;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHtoHtml html;
  QString documentFile;
  int shownPage = 0;
  std::vector<int> shownPages;
};

// The start page's address is shown in the hypertext's own characters: a
// typographic apostrophe of its name was shown as a control character.
TEST_F(FtpDialogTest, TheStartPageAddressKeepsTheCharactersOfItsName) {
  aeh::Header(doc).setU8(hdr::IndexPage, 1);
  aeh::SettingsObject(doc)->SetSetting("index", platform::fromUnicode(QStringLiteral("l\u2019arte \u20AC.htm")));
  TFftp dialog(host());
  dialog.ShowMainPageAddress();
  EXPECT_EQ(dialog.Lprinc->text(), QStringLiteral("l\u2019arte \u20AC.htm"));
}

TEST_F(FtpDialogTest, PublishingPutsTheSiteAndItsVersionOnTheServer) {
  auto dialog = open(0);
  EXPECT_EQ(dialog->QoFTPListView1->Directory(), QStringLiteral("/"));
  EXPECT_EQ(dialog->ServerVersion, -1);
  EXPECT_TRUE(dialog->LabelVer->text().startsWith(QStringLiteral("In questa cartella del server non vedo")));

  dialog->BscegliTutteClick();
  const int code = dialog->BPubblicaClick();
  EXPECT_TRUE(ok(code)) << code;
  EXPECT_EQ(dialog->LabelStatus->text(), QStringLiteral("Pubblicazione OK."));
  for (const QString& name : filesIn(exported.path()))
    EXPECT_EQ(peer.read(name), [&] {
      QFile f(QDir(exported.path()).filePath(name));
      f.open(QIODevice::ReadOnly);
      return f.readAll();
    }()) << name.toStdString();

  // Saved five times: version 4, on the server and in every row.
  const QString versionPage = dialog->VersionPageName();
  EXPECT_TRUE(versionPage.endsWith(QStringLiteral("_ver.html")));
  EXPECT_TRUE(peer.read(versionPage).contains("<!--VER=4--><BR>")) << peer.read(versionPage).toStdString();
  // The document's name, never the folders of the author's disk.
  EXPECT_TRUE(peer.read(versionPage).contains("Hypertext :libro.aeh<BR>")) << peer.read(versionPage).toStdString();
  EXPECT_FALSE(peer.read(versionPage).contains(local.path().toLocal8Bit()));
  EXPECT_EQ(dialog->ServerVersion, 4);
  EXPECT_EQ(dialog->LabelVer->text(), QStringLiteral("Sul server è presente la versione 4"));
  const int first = pageRow(*dialog, 0), second = pageRow(*dialog, 1);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  for (int row = 0; row < dialog->AEHListHtmlToTx1->Count(); ++row)
    EXPECT_FALSE(dialog->AEHListHtmlToTx1->Checked(row));
  EXPECT_EQ(dialog->AEHListHtmlToTx1->Rows().Row(first).Version, QStringLiteral("4"));
  // The editor showed no page meanwhile, then the page it showed.
  EXPECT_EQ(shownPages, (std::vector<int>{-1, 0}));

  // A page changed since (its stamp past the server's version) is what
  // "Modificate" picks.
  dialog->AEHListHtmlToTx1->SetPageVersion(second, 5);
  dialog->AEHListHtmlToTx1->RefreshVersions();
  dialog->BscegliModificateClick();
  EXPECT_FALSE(dialog->AEHListHtmlToTx1->Checked(first));
  EXPECT_TRUE(dialog->AEHListHtmlToTx1->Checked(second));
  for (const auto& box : messages.boxes()) ADD_FAILURE() << box.text.toStdString();
}

TEST_F(FtpDialogTest, StoppingAFirstPublicationLeavesNoVersionPage) {
  auto dialog = open(0);
  dialog->BscegliTutteClick();
  // "Stop" while the first upload runs.
  QTimer::singleShot(0, dialog.get(), [&dialog] { dialog->BStopClick(); });
  const int code = dialog->BPubblicaClick();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(dialog->StopRequested, 1);
  EXPECT_EQ(dialog->LoopDone, 1);
  EXPECT_EQ(dialog->LabelStatus->text(), QStringLiteral("Interrotto dall'utente"));
  EXPECT_FALSE(QFileInfo::exists(peer.path(dialog->VersionPageName())));
  EXPECT_TRUE(dialog->BStop->isHidden());
  EXPECT_TRUE(dialog->Bpubblica->isEnabled());
}

TEST_F(FtpDialogTest, TheCurrentPageAloneIsPublished) {
  auto dialog = open(1);
  // Mode 1 ticks every row once the folder is listed.
  ASSERT_GT(dialog->AEHListHtmlToTx1->Count(), 0);
  EXPECT_EQ(pageRow(*dialog, 0), -1);
  for (int row = 0; row < dialog->AEHListHtmlToTx1->Count(); ++row) EXPECT_TRUE(dialog->AEHListHtmlToTx1->Checked(row));
  EXPECT_TRUE(ok(dialog->BPubblicaClick()));
  QString file, frame;
  dialog->AEHListHtmlToTx1->GetItemFiles(pageRow(*dialog, 1), file, frame);
  EXPECT_TRUE(QFileInfo::exists(peer.path(QFileInfo(file).fileName()))) << file.toStdString();
  EXPECT_TRUE(QFileInfo::exists(peer.path(dialog->VersionPageName())));
}

// Pictures kept apart go on the server into the folder the pages point at,
// however the author wrote its name.
TEST_F(FtpDialogTest, PicturesGoWhereThePublishedPagesLookForThem) {
  QImage image(6, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  const QString source = local.filePath(QStringLiteral("rosso.png"));
  ASSERT_TRUE(image.save(source));
  TAEHoggetto* picture = aeh::ImportImage(doc, source);
  ASSERT_NE(picture, nullptr);
  TAEHoggetto* shown = TAEHoggetto::RegisterInSet(aeh::AddImmagineNew(doc, picture));
  pagefixtures::addPage(doc, "<Z S0 >" + pagefixtures::marker(shown->GetRef()))->SetName("Foto");
  html.ExpSepImage = true;
  for (const char* folder : {"archivio/foto", ""}) {
    SCOPED_TRACE(folder);
    html.ExpImages = QLatin1String(folder);
    const QString expected = html.MediaFolderName();
    auto dialog = open(0);
    dialog->BscegliTutteClick();
    ASSERT_TRUE(ok(dialog->BPubblicaClick()));
    const QStringList pictures = filesIn(exported.filePath(expected));
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(peer.path(expected + pictures.front())));
    QString file, frame;
    dialog->AEHListHtmlToTx1->GetItemFiles(pageRow(*dialog, 2), file, frame);
    const QByteArray page = peer.read(QFileInfo(file).fileName());
    EXPECT_TRUE(page.contains((expected + pictures.front()).toUtf8())) << page.toStdString();
  }
  EXPECT_EQ(html.MediaFolderName(), QStringLiteral("images/"));
  for (const auto& box : messages.boxes()) ADD_FAILURE() << box.text.toStdString();
}

// A file a page links to (a manual to download) is exported beside the
// pictures, and on the server it is where the published link points, also
// when it is the only file of that folder.
TEST_F(FtpDialogTest, LinkedFilesGoWhereThePublishedPagesLookForThem) {
  auto file = std::make_unique<TAEHoggetto>();
  file->SetKind(TOggettiHel::genLink);
  file->SetDocument(&doc);
  file->Clear();
  file->InitDefaults();
  file->SetFileName("Manuale.pdf");
  file->SetName("Manuale");
  file->SetContent(QByteArray("%PDF-1.4 manuale"));
  TAEHoggetto* manual = TAEHoggetto::RegisterInSet(std::move(file));
  pagefixtures::addPage(doc, "<Z S0 >" + pagefixtures::marker(manual->GetRef()) + "scarica")->SetName("Scarica");
  for (const bool apart : {true, false}) {
    SCOPED_TRACE(apart);
    html.ExpSepImage = apart;
    auto dialog = open(0);
    dialog->BscegliTutteClick();
    ASSERT_TRUE(ok(dialog->BPubblicaClick())) << dialog->LabelStatus->text().toStdString();
    QString local, frame;
    int fileRow = -1;
    for (int row = 0; row < dialog->AEHListHtmlToTx1->Count(); ++row)
      if (dialog->AEHListHtmlToTx1->Rows().Row(row).Type == QLatin1String("File")) fileRow = row;
    ASSERT_GE(fileRow, 0);
    dialog->AEHListHtmlToTx1->GetItemFiles(fileRow, local, frame);
    const QString relative = QDir(exported.path()).relativeFilePath(local);
    EXPECT_EQ(relative.startsWith(QStringLiteral("images/")), apart) << relative.toStdString();
    EXPECT_EQ(peer.read(relative), QByteArray("%PDF-1.4 manuale")) << relative.toStdString();
    dialog->AEHListHtmlToTx1->GetItemFiles(pageRow(*dialog, 2), local, frame);
    const QByteArray page = peer.read(QFileInfo(local).fileName());
    EXPECT_TRUE(page.contains("href=\"" + relative.toUtf8() + "\"")) << page.toStdString();
  }
  for (const auto& box : messages.boxes()) ADD_FAILURE() << box.text.toStdString();
}

TEST_F(FtpDialogTest, PublishingIntoTheRootOffersTheUsualWebFolder) {
  QDir(peer.root()).mkpath(QStringLiteral("var/www/html"));
  {
    auto dialog = open(0);
    EXPECT_EQ(dialog->SuggestedWebFolder(), QStringLiteral("/var/www/html/"));
  }
  QDir(peer.root()).mkpath(QStringLiteral("public_html"));
  auto dialog = open(0);
  EXPECT_EQ(dialog->SuggestedWebFolder(), QStringLiteral("/public_html"));
  dialog->BscegliTutteClick();
  messages.answer(6);
  EXPECT_TRUE(ok(dialog->BPubblicaClick()));
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_TRUE(messages.boxes()[0].text.endsWith(QStringLiteral("invece in: /public_html ?")));
  EXPECT_EQ(dialog->QoFTPListView1->Directory(), QStringLiteral("/public_html/"));
  EXPECT_TRUE(QFileInfo::exists(peer.path(QStringLiteral("public_html/") + dialog->VersionPageName())));
  EXPECT_FALSE(QFileInfo::exists(peer.path(dialog->VersionPageName())));

  // A selected folder is opened instead of publishing into it.
  dialog->QoFTPListView1->GoUp();
  EXPECT_EQ(dialog->QoFTPListView1->Directory(), QStringLiteral("/"));
  for (int i = 0; i < dialog->QoFTPListView1->ItemCount(); ++i)
    if (dialog->QoFTPListView1->Item(i).Caption == QLatin1String("var")) dialog->QoFTPListView1->SetItemIndex(i);
  dialog->EBaseDir->setText(QStringLiteral("/pub"));
  EXPECT_EQ(dialog->BPubblicaClick(), -1);
  EXPECT_EQ(dialog->QoFTPListView1->Directory(), QStringLiteral("/"))
      << "at the root the selected folder is not opened";
}

TEST_F(FtpDialogTest, AMissingOrRefusedPasswordIsReportedAndNeverShown) {
  auto dialog = open(0, "");
  dialog->BscegliTutteClick();
  messages.clear();
  EXPECT_EQ(dialog->BPubblicaClick(), -2);
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Introdurre la password!"));
  EXPECT_TRUE(filesIn(peer.root()).isEmpty());

  auto refused = open(0, "sbagliata-123");
  refused->BscegliTutteClick();
  const int code = refused->BPubblicaClick();
  EXPECT_FALSE(ok(code));
  EXPECT_TRUE(refused->LabelStatus->text().startsWith(QStringLiteral("Errore"))) << refused->LabelStatus->text().toStdString();
  EXPECT_TRUE(filesIn(peer.root()).isEmpty());
  bool errorShown = false;
  for (const auto& box : messages.boxes()) {
    EXPECT_FALSE(box.text.contains(QStringLiteral("sbagliata-123")));
    errorShown |= box.text.startsWith(QStringLiteral("Impossibile stabilire la connessione"));
  }
  EXPECT_TRUE(errorShown);
  EXPECT_FALSE(refused->LabelStatus->text().contains(QStringLiteral("sbagliata-123")));
  EXPECT_EQ(refused->Epass->echoMode(), QLineEdit::Password);
}

// A port typed out of range is named as the reason: no server was asked
// (the default port, another server's, is not tried in its place).
TEST_F(FtpDialogTest, APortOutOfRangeIsNamed) {
  auto dialog = open(0);
  dialog->SEporta->setText(QStringLiteral("70000"));
  dialog->BsetClick();
  EXPECT_EQ(dialog->LabelStatus->text(), QStringLiteral("Impossibile connettersi: Porta non valida: 70000"));
  EXPECT_EQ(dialog->RxBar->StatusLabel->text(), dialog->LabelStatus->text());
  EXPECT_FALSE(dialog->RxBar->Comm->Client()->IsConnected());
}

// Each connecting the author asks for (the dialog shown, a configuration
// applied) reports its own refusal, and while no session is open the dialog
// does not claim the server folder holds no earlier version.
TEST_F(FtpDialogTest, EachRefusedConnectingIsReportedAndTheVersionIsNotGuessed) {
  const QString noVersion = QStringLiteral("non vedo nessuna versione");
  auto dialog = open(0, "sbagliata-1");
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Impossibile stabilire la connessione, errore #530"));
  EXPECT_FALSE(dialog->LabelVer->text().contains(noVersion)) << dialog->LabelVer->text().toStdString();
  EXPECT_TRUE(dialog->LabelVer->text().startsWith(QStringLiteral("Non connesso")));
  EXPECT_EQ(dialog->LabelStatus->text(), QStringLiteral("Impossibile connettersi"));
  EXPECT_EQ(dialog->RxBar->StatusLabel->text(), QStringLiteral("Impossibile connettersi"));

  dialog->Epass->setText(QStringLiteral("sbagliata-2"));
  dialog->BsetClick();
  ASSERT_EQ(messages.boxes().size(), 2u);
  EXPECT_EQ(messages.boxes()[1].text, messages.boxes()[0].text);

  dialog->Epass->setText(QLatin1String(FtpServerPeer::Password));
  dialog->BsetClick();
  EXPECT_EQ(messages.boxes().size(), 2u);
  EXPECT_TRUE(dialog->LabelVer->text().contains(noVersion)) << dialog->LabelVer->text().toStdString();
}

// The dialog opened without a kept password: its first connecting is
// refused and the remote list stays empty. The author types the password and
// publishes at once: the site goes into the configuration's folder, beside
// the version found there, and the rows ticked are the ones published.
TEST_F(FtpDialogTest, PublishingAfterARefusedFirstLogInGoesIntoTheConfiguredFolder) {
  FtpConfiguration c = ReadFtpConfiguration(0);
  c.BaseDir = QStringLiteral("/sito");
  SaveFtpConfiguration(0, c);
  QDir(peer.root()).mkpath(QStringLiteral("sito"));
  TFftp probe(host());
  peer.put(QStringLiteral("sito/") + probe.VersionPageName(), "<!--VER=4-->");
  auto dialog = open(0, "");
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_EQ(dialog->QoFTPListView1->NeedsFullReload, 1) << "no folder was listed";
  messages.clear();

  dialog->Epass->setText(QLatin1String(FtpServerPeer::Password));
  dialog->BscegliTutteClick();
  const int code = dialog->BPubblicaClick();
  EXPECT_TRUE(ok(code)) << code;
  EXPECT_EQ(dialog->QoFTPListView1->Directory(), QStringLiteral("/sito/"));
  const QStringList published = filesIn(peer.path(QStringLiteral("sito")));
  for (const QString& name : filesIn(exported.path())) EXPECT_TRUE(published.contains(name)) << name.toStdString();
  EXPECT_EQ(filesIn(peer.root()), QStringList()) << "nothing lands in the log-in folder";
  EXPECT_TRUE(peer.read(QStringLiteral("sito/") + dialog->VersionPageName()).contains("<!--VER=4-->"));
  for (const auto& box : messages.boxes()) ADD_FAILURE() << box.text.toStdString();

  // The same on the document tab.
  auto transfer = open(2, "");
  EXPECT_EQ(transfer->QoFTPlistView2->NeedsFullReload, 1);
  transfer->Epass->setText(QLatin1String(FtpServerPeer::Password));
  transfer->BPubblicaAEHClick();
  EXPECT_EQ(transfer->LabelStatus->text(), QStringLiteral("Trasferimento OK"));
  EXPECT_EQ(peer.read(QStringLiteral("sito/libro.aeh")), QByteArray("AEH"));
  EXPECT_FALSE(QFileInfo::exists(peer.path(QStringLiteral("libro.aeh"))));
}

// The dialog opened without a kept password: the first log-in is refused.
// The author types the password and reloads the remote list: the log-in
// sends that password, and the list shows the configured folder, the one
// "Pubblica" would use, on either tab.
TEST_F(FtpDialogTest, AReloadAfterARefusedLogInSendsThePasswordTypedAndListsTheConfiguredFolder) {
  FtpConfiguration c = ReadFtpConfiguration(0);
  c.BaseDir = QStringLiteral("/sito");
  SaveFtpConfiguration(0, c);
  peer.put(QStringLiteral("sito/pagina.htm"), "x");
  for (int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    auto dialog = open(mode, "");
    TQoFTPlistView* list = mode == 0 ? dialog->QoFTPListView1 : dialog->QoFTPlistView2;
    EXPECT_EQ(list->ItemCount(), 0);
    messages.clear();
    dialog->Epass->setText(QLatin1String(FtpServerPeer::Password));
    (mode == 0 ? dialog->BRicarica : dialog->BRicarica2)->click();
    EXPECT_EQ(list->Directory(), QStringLiteral("/sito/"));
    ASSERT_EQ(list->ItemCount(), 1);
    EXPECT_EQ(list->Item(0).Caption, QStringLiteral("pagina.htm"));
    for (const auto& box : messages.boxes()) ADD_FAILURE() << box.text.toStdString();
  }
}

// The configured folder is missing on the server: the list can only show
// the folder the log-in leaves. The author is told so on connecting, and a
// publication that has to enter the folder first sends nothing elsewhere.
TEST_F(FtpDialogTest, AConfiguredFolderTheServerWillNotOpenIsToldAndNothingLandsElsewhere) {
  FtpConfiguration c = ReadFtpConfiguration(0);
  c.BaseDir = QStringLiteral("/manca");
  SaveFtpConfiguration(0, c);
  auto dialog = open(0);
  EXPECT_EQ(dialog->QoFTPListView1->Directory(), QStringLiteral("/"));
  for (QLabel* label : {dialog->LabelStatus, dialog->RxBar->StatusLabel})
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("La cartella remota iniziale \"/manca\" non si apre")))
        << label->text().toStdString();

  // Not yet connected when "Pubblica" is pressed, on either tab.
  auto publishing = open(0, "");
  publishing->Epass->setText(QLatin1String(FtpServerPeer::Password));
  publishing->BscegliTutteClick();
  EXPECT_EQ(publishing->BPubblicaClick(), -2);
  EXPECT_TRUE(publishing->LabelStatus->text().contains(QStringLiteral("\"/manca\"")))
      << publishing->LabelStatus->text().toStdString();
  auto transfer = open(2, "");
  transfer->Epass->setText(QLatin1String(FtpServerPeer::Password));
  transfer->BPubblicaAEHClick();
  EXPECT_TRUE(transfer->LabelStatus->text().contains(QStringLiteral("\"/manca\"")))
      << transfer->LabelStatus->text().toStdString();
  EXPECT_EQ(filesIn(peer.root()), QStringList());
}

// A server that takes the log-in and then drops the session at every
// listing, or refuses every listing (passive mode, the data connection):
// the author is told that the folder could not be read, and why, not that
// the server could not be reached, nor nothing at all.
TEST_F(FtpDialogTest, AFolderLostAfterTheLogInIsNotCalledAnUnreachableServer) {
  const struct {
    QByteArray list;
    QString why;
  } cases[] = {
      {"<close>", QStringLiteral("Connessione chiusa dal server")},
      {"425 Impossibile aprire la connessione dati\r\n", QStringLiteral("Impossibile aprire la connessione dati")},
      {"500 PASV non ammesso\r\n", QStringLiteral("PASV non ammesso")},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.list.toStdString());
    peers::ScriptedFtpPeer refusing;
    refusing.replies["CWD"] = "250 ok\r\n";
    refusing.replies["LIST"] = each.list;
    FtpConfiguration c = ReadFtpConfiguration(0);
    c.Port = refusing.port();
    SaveFtpConfiguration(0, c);
    auto dialog = open(0);
    EXPECT_TRUE(messages.boxes().empty());
    EXPECT_EQ(dialog->QoFTPListView1->ItemCount(), 0);
    for (QLabel* label : {dialog->LabelStatus, dialog->RxBar->StatusLabel})
      EXPECT_EQ(label->text(), QStringLiteral("Impossibile leggere la cartella remota: ") + each.why);
    // Nor is the folder said to hold no version page.
    EXPECT_EQ(dialog->ServerVersion, -1);
    EXPECT_TRUE(dialog->LabelVer->text().endsWith(QStringLiteral("la versione pubblicata non è nota.")))
        << dialog->LabelVer->text().toStdString();
  }
}

TEST_F(FtpDialogTest, TheDocumentTabMovesFilesBothWays) {
  peer.put(QStringLiteral("remoto.txt"), "dal server");
  auto dialog = open(2);
  EXPECT_FALSE(dialog->PageControl1->isTabVisible(dialog->PageControl1->indexOf(dialog->TSpubblica)));
  EXPECT_EQ(dialog->PageControl1->currentWidget(), dialog->TSpubAEH);
  EXPECT_EQ(QDir(dialog->QoFileListView1->Directory()).absolutePath(), QDir(local.path()).absolutePath());
  EXPECT_EQ(dialog->QoFileListView1->SelectedItems().size(), 1u) << "the document's file is selected";
  EXPECT_EQ(dialog->QoFTPlistView2->Directory(), QStringLiteral("/"));

  // "Pubblica" sends the hypertext, also when the author selected another
  // file of the folder meanwhile.
  QFile other(local.filePath(QStringLiteral("altro.aeh")));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();
  dialog->QoFileListView1->Refresh();
  dialog->QoFileListView1->SetItemIndex(dialog->QoFileListView1->IndexOfPath(QFileInfo(other).absoluteFilePath()));
  dialog->BPubblicaAEHClick();
  EXPECT_EQ(peer.read(QStringLiteral("libro.aeh")), QByteArray("AEH"));
  EXPECT_FALSE(QFileInfo::exists(peer.path(QStringLiteral("altro.aeh"))));
  EXPECT_EQ(dialog->LabelStatus->text(), QStringLiteral("Trasferimento OK"));
  EXPECT_TRUE(dialog->LabelNum->text().contains(QStringLiteral(" : ")));

  // "< prendi": into the local folder; a failed transfer writes nothing.
  auto select = [&](const char* caption) {
    for (int i = 0; i < dialog->QoFTPlistView2->ItemCount(); ++i)
      if (dialog->QoFTPlistView2->Item(i).Caption == QLatin1String(caption)) dialog->QoFTPlistView2->SetItemIndex(i);
  };
  select("remoto.txt");
  dialog->BdownloadClick();
  EXPECT_EQ(dialog->LabelStatus->text(), QStringLiteral("Trasferimento OK"));
  QFile fetched(local.filePath(QStringLiteral("remoto.txt")));
  ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
  EXPECT_EQ(fetched.readAll(), QByteArray("dal server"));
  fetched.close();

  // A local file of that name is replaced only when the author agrees.
  peer.put(QStringLiteral("remoto.txt"), "di nuovo dal server");
  dialog->QoFTPlistView2->Reload();
  select("remoto.txt");
  messages.clear();
  messages.answer(platform::ResultNo);
  dialog->BdownloadClick();
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_TRUE(messages.boxes()[0].text.endsWith(QStringLiteral("remoto.txt esiste già. Lo sostituisco?")))
      << messages.boxes()[0].text.toStdString();
  EXPECT_TRUE(dialog->LabelStatus->text().isEmpty()) << dialog->LabelStatus->text().toStdString();
  ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
  EXPECT_EQ(fetched.readAll(), QByteArray("dal server"));
  fetched.close();
  messages.answer(platform::ResultYes);
  dialog->BdownloadClick();
  EXPECT_EQ(dialog->LabelStatus->text(), QStringLiteral("Trasferimento OK"));
  ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
  EXPECT_EQ(fetched.readAll(), QByteArray("di nuovo dal server"));
  fetched.close();

  QFile::remove(peer.path(QStringLiteral("remoto.txt")));
  messages.answer(platform::ResultYes);
  dialog->BdownloadClick();
  EXPECT_EQ(dialog->LabelStatus->text(), QStringLiteral("Errore"));
  ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
  EXPECT_EQ(fetched.readAll(), QByteArray("di nuovo dal server"));
}

// Against a server that sends files without end: the version page is read
// no further than a version page can be, and a download stopped by the
// author leaves the local file as it was, with nothing beside it.
TEST_F(FtpDialogTest, AServerThatNeverEndsAFileIsNotBelieved) {
  peers::ScriptedFtpPeer endless;
  endless.replies["CWD"] = "250 ok\r\n";
  FtpConfiguration c = ReadFtpConfiguration(0);
  c.Port = endless.port();
  SaveFtpConfiguration(0, c);
  TFftp probe(host());
  const QByteArray versionPage = probe.VersionPageName().toUtf8();
  // The listing gives a size far beyond what the author lets come.
  endless.listing = "-rw-r--r--   1 ftp ftp 300 Jan 14 10:30 " + versionPage +
                    "\r\n-rw-r--r--   1 ftp ftp 2000000000 Jan 14 10:30 grande.bin\r\n";
  endless.files["/" + versionPage] = "<endless>";
  endless.files["/grande.bin"] = "<endless>";
  const QString target = local.filePath(QStringLiteral("grande.bin"));
  {
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("vecchio");
  }
  std::unique_ptr<TFftp> dialog;
  bool stoppedByTest = false;
  QTimer safety;
  safety.setSingleShot(true);
  QObject::connect(&safety, &QTimer::timeout, [&] {
    stoppedByTest = true;
    if (!dialog) return;
    dialog->Comm1()->Abort();
    dialog->Comm2()->Abort();
  });
  safety.start(20000);

  dialog = open(0);
  EXPECT_FALSE(stoppedByTest);
  EXPECT_EQ(dialog->ServerVersion, -1);
  EXPECT_TRUE(dialog->LabelVer->text().startsWith(QStringLiteral("In questa cartella del server non vedo")));
  dialog.reset();

  dialog = open(2);
  for (int i = 0; i < dialog->QoFTPlistView2->ItemCount(); ++i)
    if (dialog->QoFTPlistView2->Item(i).Caption == QLatin1String("grande.bin")) dialog->QoFTPlistView2->SetItemIndex(i);
  // The author stops once some megabytes have come (more than the test
  // would let a memory buffer grow to): the target was untouched meanwhile.
  // The bytes meanwhile lay on the disk, in a temporary file of the target's
  // folder (one the process holds open, named or not).
  QByteArray targetMeanwhile;
  qint64 onDiskMeanwhile = 0;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (dialog->Comm2()->BytesDone() < 8 * 1024 * 1024) return;
    watch.stop();
    QFile t(target);
    t.open(QIODevice::ReadOnly);
    targetMeanwhile = t.readAll();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::Files))
      if (fd.symLinkTarget().startsWith(QDir(local.path()).canonicalPath() + QLatin1Char('/')))
        onDiskMeanwhile = std::max(onDiskMeanwhile, QFileInfo(fd.filePath()).size());
    dialog->RxBar2->StopClick();
  });
  watch.start(20);
  messages.answer(platform::ResultYes);
  dialog->BdownloadClick();
  EXPECT_FALSE(stoppedByTest);
  EXPECT_EQ(targetMeanwhile, QByteArray("vecchio"));
  EXPECT_GE(onDiskMeanwhile, 7 * 1024 * 1024);
  EXPECT_EQ(dialog->LabelStatus->text(), QStringLiteral("Interrotto dall'utente"));
  QFile t(target);
  ASSERT_TRUE(t.open(QIODevice::ReadOnly));
  EXPECT_EQ(t.readAll(), QByteArray("vecchio"));
  EXPECT_EQ(filesIn(local.path()), (QStringList{QStringLiteral("grande.bin"), QStringLiteral("libro.aeh")}));
}

// "< prendi" from a server that sends more than it listed, more than the
// setting allows when it listed no size, less than it listed while saying
// the transfer is complete, or a byte now and then: each
// download stops at its bound, the author is told why, and the local file
// is as it was, with nothing beside it.
TEST_F(FtpDialogTest, ADownloadStopsAtTheListedSizeTheSettingOrWithoutProgress) {
  struct Case {
    const char* name;
    QByteArray listedSize;
    QByteArray content;
    const char* maxMb;  // the setting "maxDownloadMB"; empty when not set
    int timeout;
    QString message;
  };
  const QString lost = QStringLiteral(" Il trasferimento è stato interrotto e il file non è stato salvato.");
  const Case cases[] = {
      {"more than listed", "10", "<endless>", "", 10,
       QStringLiteral("Il file \"grande.bin\" sul server è più grande di quanto dice l'elenco (10 byte).") + lost},
      {"no size listed", "0", "<endless>", "1", 10,
       QStringLiteral("Il file \"grande.bin\" sul server supera 1 MB, il limite per i file di cui l'elenco non dà la "
                      "dimensione.") +
           lost},
      {"less than listed, said to be whole", "5000", "troppo corto", "", 10,
       QStringLiteral("Il file \"grande.bin\" è arrivato incompleto: 12 byte dei 5000 che dice l'elenco.") + lost},
      {"a byte now and then", "5000", "<trickle>", "", 1,
       QStringLiteral("Il trasferimento del file \"grande.bin\" non procede: in 1 secondi (il timeout della "
                      "configurazione) sono arrivati meno di 1024 byte.") +
           lost},
  };
  const QString target = local.filePath(QStringLiteral("grande.bin"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    peers::ScriptedFtpPeer hostile;
    hostile.replies["CWD"] = "250 ok\r\n";
    hostile.listing = "-rw-r--r--   1 ftp ftp " + c.listedSize + " Jan 14 10:30 grande.bin\r\n";
    hostile.files["/grande.bin"] = c.content;
    FtpConfiguration configuration = ReadFtpConfiguration(0);
    configuration.Port = hostile.port();
    configuration.Timeout = c.timeout;
    SaveFtpConfiguration(0, configuration);
    WriteSubOption(QStringLiteral("ftpnet"), QStringLiteral("maxDownloadMB"), QLatin1String(c.maxMb));
    {
      QFile old(target);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("vecchio");
    }
    std::unique_ptr<TFftp> dialog = open(2);
    bool stoppedByTest = false;
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [&] {
      stoppedByTest = true;
      dialog->Comm2()->Abort();
    });
    safety.start(30000);
    ASSERT_EQ(dialog->QoFTPlistView2->ItemCount(), 1);
    dialog->QoFTPlistView2->SetItemIndex(0);
    MessageScript boxes;
    boxes.answer(platform::ResultYes);  // the old local file may go
    dialog->BdownloadClick();
    EXPECT_FALSE(stoppedByTest);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[1].text, c.message);
    EXPECT_EQ(dialog->LabelStatus->text(), QStringLiteral("Errore"));
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), QByteArray("vecchio"));
    EXPECT_EQ(filesIn(local.path()), (QStringList{QStringLiteral("grande.bin"), QStringLiteral("libro.aeh")}));
  }
}

// A configuration added while connected is another server: the session
// and the folder of the one before go, and nothing more is published there.
TEST_F(FtpDialogTest, AddingAConfigurationLeavesTheServerBefore) {
  peer.put(QStringLiteral("vecchio.htm"), "x");
  auto dialog = open(0);
  ASSERT_EQ(dialog->QoFTPListView1->ItemCount(), 1);
  dialog->AskName = [](const QString&, QString& name) {
    name = QStringLiteral("Altro");
    return true;
  };
  dialog->BnuovaClick();
  EXPECT_EQ(dialog->CBconfig->currentText(), QStringLiteral("Altro"));
  EXPECT_FALSE(dialog->Comm1()->Client()->IsConnected());
  EXPECT_EQ(dialog->QoFTPListView1->ItemCount(), 0);
  EXPECT_TRUE(dialog->LabelVer->text().startsWith(QStringLiteral("Non connesso"))) << dialog->LabelVer->text().toStdString();

  // The new server does not answer: the publication fails, and the server
  // before receives nothing.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const quint16 closed = probe.serverPort();
  probe.close();
  dialog->Eserver->setText(QStringLiteral("127.0.0.1"));
  dialog->SEporta->setText(QString::number(closed));
  dialog->ApplyConfiguration();
  dialog->Epass->setText(QStringLiteral("altra"));
  dialog->BscegliTutteClick();
  messages.clear();
  EXPECT_FALSE(ok(dialog->BPubblicaClick()));
  EXPECT_EQ(filesIn(peer.root()), QStringList{QStringLiteral("vecchio.htm")});
}

TEST_F(FtpDialogTest, ConfigurationsAreAddedSavedAndExchanged) {
  TFftp dialog(host());
  dialog.Mode = 3;
  dialog.FormShow();
  EXPECT_EQ(dialog.PageControl1->currentWidget(), dialog.TSconfig);
  EXPECT_TRUE(dialog.Epass->isHidden());
  EXPECT_EQ(dialog.CBconfig->count(), 1);

  dialog.AskName = [](const QString&, QString& name) {
    name = QStringLiteral("Secondo");
    return true;
  };
  dialog.BnuovaClick();
  EXPECT_EQ(dialog.CBconfig->count(), 2);
  EXPECT_EQ(dialog.ConfigIndex, 1);
  EXPECT_EQ(FtpConfigurationCount(), 2);
  EXPECT_EQ(dialog.SEtimeout->text(), QStringLiteral("30"));
  EXPECT_EQ(dialog.SEporta->text(), QStringLiteral("21"));

  dialog.Eserver->setText(QStringLiteral("ftp://ftp.esempio.it "));
  dialog.EBaseDir->setText(QStringLiteral("pub"));
  dialog.Epass2->setText(QStringLiteral("non-salvata"));
  dialog.CBpass->setChecked(false);
  dialog.BOkClick();
  EXPECT_EQ(ReadSubOption(QStringLiteral("ftpnet\\1"), QStringLiteral("server")), QStringLiteral("ftp.esempio.it"));
  EXPECT_EQ(ReadSubOption(QStringLiteral("ftpnet\\1"), QStringLiteral("BaseDir")), QStringLiteral("/pub"));
  EXPECT_EQ(ReadSubOption(QStringLiteral("ftpnet\\1"), QStringLiteral("nomeConf")), QStringLiteral("Secondo"));
  EXPECT_TRUE(ReadSubOption(QStringLiteral("ftpnet\\1"), QStringLiteral("pass")).isEmpty());
  EXPECT_EQ(FtpSelectedConfiguration(3), 1);

  // Out to a file and into another dialog.
  const QString file = local.filePath(QStringLiteral("server.ftpc"));
  dialog.AskFtpcFile = [&file](bool) { return file; };
  dialog.BsaveftpClick();
  ASSERT_TRUE(QFileInfo::exists(file));
  TFftp other(host());
  other.Mode = 3;
  other.FormShow();
  EXPECT_EQ(other.ConfigIndex, 1) << "the configuration last chosen in this mode";
  other.AskFtpcFile = [&file](bool) { return file; };
  // "Aggiungi nuova...?" Yes, then no name: nothing is loaded, the current
  // configuration keeps its settings.
  other.Eserver->setText(QStringLiteral("ftp.corrente.it"));
  other.AskName = [](const QString&, QString&) { return false; };
  messages.answer(platform::ResultYes);
  other.BloadftpClick();
  EXPECT_EQ(other.CBconfig->count(), 2);
  EXPECT_EQ(other.Eserver->text(), QStringLiteral("ftp.corrente.it"));
  messages.answer(platform::ResultNo);
  other.BloadftpClick();
  EXPECT_EQ(other.Eserver->text(), QStringLiteral("ftp.esempio.it"));
  EXPECT_EQ(other.EBaseDir->text(), QStringLiteral("/pub"));
  // "Salva password" was not ticked: the file carries no password.
  EXPECT_EQ(other.Epass2->text(), QString());
  EXPECT_FALSE(other.CBpass->isChecked());
}

// "Salva password" ticked: the next dialog (or the next run of the program)
// connects without the password being typed; unticked, it is gone. No file
// of the settings ever holds it.
TEST_F(FtpDialogTest, ASavedPasswordComesFromTheSecretStore) {
  auto* store = dynamic_cast<platform::MemorySecretStore*>(&platform::secretStore());
  ASSERT_NE(store, nullptr);
  ResetFtpPasswordSession();
  const auto settingsHolding = [](const QByteArray& secret) {
    QStringList found;
    for (const QFileInfo& file : QDir(platform::configFolder()).entryInfoList(QDir::Files | QDir::Hidden)) {
      QFile f(file.filePath());
      if (f.open(QIODevice::ReadOnly) && f.readAll().contains(secret)) found << file.fileName();
    }
    return found;
  };
  {
    auto dialog = open(0);
    dialog->CBpass->setChecked(true);
    dialog->BOkClick();
  }
  EXPECT_EQ(store->secrets.value(FtpPasswordKey(0)), QLatin1String(FtpServerPeer::Password));
  EXPECT_EQ(settingsHolding(FtpServerPeer::Password), QStringList());

  ResetFtpPasswordSession();  // as after a restart
  {
    auto dialog = open(0, nullptr);
    EXPECT_EQ(dialog->Epass->text(), QLatin1String(FtpServerPeer::Password));
    dialog->BscegliTutteClick();
    EXPECT_TRUE(ok(dialog->BPubblicaClick()));
    dialog->CBpass->setChecked(false);
    dialog->BOkClick();
  }
  EXPECT_FALSE(store->secrets.contains(FtpPasswordKey(0)));
  for (const auto& box : messages.boxes()) ADD_FAILURE() << box.text.toStdString();
  {
    // Nothing kept, nothing typed: the log-in is refused.
    auto dialog = open(0, nullptr);
    EXPECT_EQ(dialog->Epass->text(), QString());
  }
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Impossibile stabilire la connessione, errore #530"));
  EXPECT_EQ(settingsHolding(FtpServerPeer::Password), QStringList());
}

// A password typed for one server stays with it: a configuration of another
// server (or user) without a password of its own starts with an empty box,
// so switching never sends the first server's password to the second.
TEST_F(FtpDialogTest, APasswordTypedForOneServerIsNotSentToAnother) {
  ResetFtpPasswordSession();
  auto dialog = open(0);
  ASSERT_EQ(dialog->Epass->text(), QLatin1String(FtpServerPeer::Password));
  dialog->AskName = [](const QString&, QString& name) {
    name = QStringLiteral("Altro server");
    return true;
  };
  dialog->BnuovaClick();
  EXPECT_EQ(dialog->Epass->text(), QString()) << "a new configuration names no server yet";
  dialog->Eserver->setText(QStringLiteral("ftp.altro.example"));
  dialog->Epass->setText(QStringLiteral("altra-segreta"));
  // Back to the first server: its password is not the other's.
  dialog->CBconfig->setCurrentIndex(0);
  dialog->CBconfigClick();
  EXPECT_NE(dialog->Epass->text(), QStringLiteral("altra-segreta"));
  // The same configuration loaded again keeps what was typed for it.
  dialog->Epass->setText(QStringLiteral("scritta-ora"));
  dialog->LoadConfiguration();
  EXPECT_EQ(dialog->Epass->text(), QStringLiteral("scritta-ora"));
}

// Closing the dialog while the document tab downloads: the author is asked,
// as while publishing, and "Sì" stops the transfer, which leaves no file;
// "No" keeps the dialog and the transfer. Without the question the dialog
// went and the download ran on, its end told to nobody.
TEST(FtpDialogClosing, ClosingDuringADocumentTabTransferAsksAndStops) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "closing confirmed" : "closing refused");
    Qo100Timer->SetEnabled(true);
    MessageScript messages;
    messages.answer(yes ? platform::ResultYes : platform::ResultNo);
    peers::ScriptedFtpPeer peer;
    peer.replies["CWD"] = "250 ok\r\n";
    peer.listing = "-rw-r--r--   1 ftp ftp 100000 Jan 14 10:30 lento.bin\r\n";
    peer.files["/lento.bin"] = "<trickle>";
    peer.trickleTickMs = 20;
    QTemporaryDir local;
    FtpDialogHost host;
    host.FileName = [&local] { return local.filePath(QStringLiteral("libro.aeh")); };
    TFftp dialog(host);
    dialog.Mode = 2;
    TMyFtpClient* client = dialog.Comm2()->Client();
    client->SetHostName(QStringLiteral("127.0.0.1"));
    client->SetPort(peer.port());
    client->SetTimeout(30);
    dialog.Epass->setText(QStringLiteral("segreta"));
    dialog.QoFileListView1->SetDirectory(local.path());
    dialog.QoFTPlistView2->SetDirectory(QStringLiteral("/"));
    ASSERT_EQ(dialog.QoFTPlistView2->ItemCount(), 1);
    dialog.QoFTPlistView2->SetItemIndex(0);

    bool busyAtClose = false, closed = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (dialog.Comm2()->BytesDone() < 3) return;
      closer.stop();
      busyAtClose = dialog.Comm2()->Busy();
      dialog.BOkClick();
      closed = dialog.result() == QDialog::Accepted;
      // A transfer still running (the closing refused) is ended here.
      if (dialog.Comm2()->Busy()) dialog.RxBar2->StopClick();
    });
    closer.start(10);
    dialog.BdownloadClick();
    EXPECT_TRUE(busyAtClose);
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Alcune operazioni di rete sono ancora in corso. Vuoi cancellarle?"));
    EXPECT_EQ(closed, yes);
    EXPECT_EQ(dialog.LabelStatus->text(), QStringLiteral("Interrotto dall'utente"));
    EXPECT_FALSE(dialog.Comm2()->Busy());
    EXPECT_EQ(filesIn(local.path()), QStringList());
    Qo100Timer->SetEnabled(false);
  }
}

// A publication that fails before reaching the server (an exported file
// gone from the export folder) says so and names the file: the status line
// read "Errore" followed by the server's last reply, a success ("226 ...").
TEST(FtpDialogFailures, AFileThatCannotBeReadIsNamedNotTheLastReply) {
  Qo100Timer->SetEnabled(true);
  MessageScript messages;
  peers::ScriptedFtpPeer peer;
  peer.replies["CWD"] = "250 ok\r\n";
  FtpConfiguration c;
  c.Name = QStringLiteral("Prova");
  c.Server = QStringLiteral("127.0.0.1");
  c.Port = peer.port();
  c.Timeout = 10;
  c.User = QStringLiteral("autore");
  c.BaseDir = QStringLiteral("/");
  c.Passive = true;
  WriteSubOption(QStringLiteral("ftpnet"), QStringLiteral("numConfTot"), QStringLiteral("1"));
  SaveFtpConfiguration(0, c);
  aeh::DocumentHandle handle = aeh::MakeDocument();
  TAEHset& doc = *handle;
  aeh::New(doc);
  pagefixtures::addPage(doc, "<Z S0 >testo")->SetName("Prima");
  QTemporaryDir exported;
  TAEHtoHtml html;
  html.LinkedAEHset = &doc;
  html.SetExportPath(exported.path() + QLatin1Char('/'));
  FtpDialogHost host;
  host.Document = &doc;
  host.Converter = &html;
  host.IsModified = [] { return false; };
  TFftp dialog(host);
  dialog.Mode = 0;
  ASSERT_TRUE(html.ExportAllPages(dialog.AEHListHtmlToTx1->Rows().ExportedMedia));
  dialog.FormShow();
  dialog.Epass->setText(QStringLiteral("segreta"));
  dialog.ConnectTimer->SetEnabled(false);
  dialog.BconnettiClick();
  ASSERT_TRUE(dialog.Comm1()->Client()->IsConnected());

  QString missing;
  for (const QString& name : filesIn(exported.path()))
    if (name.endsWith(QLatin1String(".css"))) missing = name;
  ASSERT_FALSE(missing.isEmpty());
  ASSERT_TRUE(QFile::remove(QDir(exported.path()).filePath(missing)));
  dialog.AEHListHtmlToTx1->CheckAll(true);
  const int code = dialog.BPubblicaClick();
  EXPECT_EQ(code, -1);
  EXPECT_TRUE(dialog.LabelStatus->text().startsWith(QStringLiteral("Errore Impossibile leggere il file ")))
      << dialog.LabelStatus->text().toStdString();
  EXPECT_TRUE(dialog.LabelStatus->text().endsWith(missing)) << dialog.LabelStatus->text().toStdString();
  Qo100Timer->SetEnabled(false);
}

TEST(FtpVersionPage, TheVersionIsTheFirstMarkerThatHoldsANumber) {
  struct Case {
    const char* name;
    QByteArray content;
    int expected;
  } cases[] = {
      {"a marker with 17", "<BODY>\r\n<!--VER=17--><BR>\r\n</BODY>", 17},
      {"no number", "<!--VER=diciassette--><BR>", -1},
      {"a later line that converts", "<!--VER=x-->\r\n<!--VER=3-->", 3},
      {"no marker", "<HTML></HTML>", -1},
      {"an unclosed marker", "<!--VER=9", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(TFftp::ParseVersionPage(c.content), c.expected) << c.name;
}

} // namespace
