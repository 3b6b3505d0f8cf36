// TFftp: the version page, publishing the exported site and moving files of
// the document tab.

#include "publishing/widgets/ftp_dialog.h"

#include "converters/html_export.h"
#include "converters/site_pictures.h"
#include "converters/widgets/exported_files_view.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/widgets/file_list_view.h"
#include "platform/paths.h"
#include "platform/save_file.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

bool replyOk(int reply) { return reply / 100 == 2; }

const char* const NotConnectedText = "Non connesso al server: la versione pubblicata non è nota.";

const char* const NotListedText = "La cartella del server non si è potuta leggere: la versione pubblicata non è nota.";

const char* const NoVersionText =
    "In questa cartella del server non vedo nessuna versione precedente (forse stai pubblicando in una dir "
    "sbagliata)..";

// The folders a web server usually publishes from, in the order they are
// looked for in the server's root.
const char* const WebFolders[] = {"public_html", "www", "mainwebsite_html", "htdocs", "httpdocs",
                                  "html",        "web", "public"};

QString fileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

// The most a file may bring when the listing gives no size (or one held at
// the listing's largest), in MB: the setting "ftpnet" "maxDownloadMB".
constexpr qint64 DefaultMaxDownloadMb = 4096;

qint64 maxDownloadMb() {
  bool ok = false;
  const qint64 mb = ReadSubOption(QStringLiteral("ftpnet"), QStringLiteral("maxDownloadMB")).trimmed().toLongLong(&ok);
  return ok && mb > 0 ? mb : DefaultMaxDownloadMb;
}

// The size of a remote list's entry as its listing gave it; 0 when it gave
// none, or the largest a listing holds (the file may be larger).
qint64 listedSize(const FtpListRow& row) {
  bool ok = false;
  const qint64 size = row.Size.toLongLong(&ok);
  return ok && size > 0 && size < std::numeric_limits<std::int32_t>::max() ? size : 0;
}

// Why a download the client stopped was given up, for the author; empty
// when no bound of the client stopped it.
QString stoppedDownloadText(const FtpClient& client, const QString& name, qint64 listed, qint64 limitMb) {
  const QString lost = QStringLiteral(" Il trasferimento è stato interrotto e il file non è stato salvato.");
  switch (client.StoppedBy()) {
    case FtpStop::SizeLimit:
      if (listed > 0)
        return QStringLiteral("Il file \"%1\" sul server è più grande di quanto dice l'elenco (%2 byte).").arg(name).arg(listed) + lost;
      return QStringLiteral("Il file \"%1\" sul server supera %2 MB, il limite per i file di cui l'elenco non dà la "
                            "dimensione.")
                 .arg(name)
                 .arg(limitMb) +
             lost;
    case FtpStop::NoProgress:
      return QStringLiteral("Il trasferimento del file \"%1\" non procede: in %2 secondi (il timeout della "
                            "configurazione) sono arrivati meno di %3 byte.")
                 .arg(name)
                 .arg(client.Timeout() > 0 ? client.Timeout() : FtpClient::DefaultTimeoutSeconds)
                 .arg(FtpClient::ProgressStepBytes) +
             lost;
    case FtpStop::None: break;
  }
  return QString();
}

// A version page is a few hundred bytes: a server that sends more is not
// sending one, and is not listened to beyond this.
constexpr qint64 VersionPageMaxBytes = 64 * 1024;

} // namespace

// --- the version page ------------------------------------------------------------------------

QString TFftp::VersionPageName() const {
  std::string prefix = host_.Converter ? host_.Converter->GetExpPrefix() : std::string();
  return QString::fromLatin1(prefix.c_str()).toLower() + QStringLiteral("_ver.html");
}

QByteArray TFftp::VersionPage(int version) const {
  const QByteArray n = QByteArray::number(version);
  // The document's name only: the page is public, the folders of the
  // author's disk are not.
  const QString file = host_.FileName ? fileNameOf(host_.FileName()) : QString();
  return QByteArrayLiteral("<HTML><HEAD><TITLE>Version</TITLE></HEAD>\r\n<BODY>OXEL. Please don't delete.<BR>\r\n"
                           "Hypertext :") +
         file.toLocal8Bit() + QByteArrayLiteral("<BR>\r\nVersion   :") + n + QByteArrayLiteral("<BR>\r\n<!--VER=") + n +
         QByteArrayLiteral("--><BR>\r\n</BODY>");
}

int TFftp::ParseVersionPage(const QByteArray& content) {
  static const QByteArray marker("<!--VER=");
  for (const QByteArray& line : content.split('\n')) {
    const int at = line.indexOf(marker);
    if (at < 0) continue;
    const int start = at + marker.size();
    const int end = line.indexOf("-->");
    if (end < start) continue;
    bool ok = false;
    const int value = line.mid(start, end - start).trimmed().toInt(&ok);
    if (ok) return value;
  }
  return -1;
}

void TFftp::ReadServerVersion() {
  const QString name = VersionPageName();
  ServerVersion = -1;
  // Without a session (log-in refused, server unreachable) the folder was
  // never read: what it holds is unknown, not empty.
  if (!Comm1()->Client()->IsConnected()) {
    LabelVer->setText(QString::fromUtf8(NotConnectedText));
    return;
  }
  // Nor was it read when its listing failed (refused, cut off): an empty
  // list is no folder without a version page.
  if (QoFTPListView1->NeedsFullReload) {
    LabelVer->setText(QString::fromUtf8(NotListedText));
    return;
  }
  bool listed = false;
  for (int row = 0; row < QoFTPListView1->ItemCount(); ++row)
    if (QoFTPListView1->Item(row).Type == QLatin1String("File") && QoFTPListView1->Item(row).Caption == name) {
      listed = true;
      break;
    }
  if (listed) {
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    const QString directory = QoFTPListView1->Directory();
    int reply = Comm1()->GetToStream(directory + name, &stream, VersionPageMaxBytes);
    if (!replyOk(reply)) {
      stream.buffer().clear();
      stream.seek(0);
      reply = Comm1()->GetToStream(directory + name.left(name.size() - 1), &stream, VersionPageMaxBytes);
    }
    if (!replyOk(reply)) {
      LabelVer->setText(QLatin1String(NoVersionText));
      return;
    }
    ServerVersion = ParseVersionPage(stream.data());
  }
  LabelVer->setText(ServerVersion < 0 ? QLatin1String(NoVersionText)
                                      : QStringLiteral("Sul server è presente la versione ") +
                                            QString::number(ServerVersion));
}

QString TFftp::SuggestedWebFolder() const {
  QStringList names;
  for (const char* folder : WebFolders) names << QLatin1String(folder);
  const QString user = Eutente->text().trimmed();
  if (!user.isEmpty()) names << user;
  names << QStringLiteral("var");
  for (const QString& name : names) {
    const QString found = QoFTPListView1->FindFolder(name);
    if (found.isEmpty()) continue;
    return found == QLatin1String("/var") ? QStringLiteral("/var/www/html/") : found;
  }
  return QString();
}

// --- publishing ------------------------------------------------------------------------------

bool TFftp::CheckPassword(bool documentTab) {
  Comm1()->Client()->SetPassWord(Epass->text());
  TQoFtpComm* comm = documentTab ? Comm2() : Comm1();
  if (comm->Busy()) return false;
  if (Epass->text().isEmpty()) {
    MsgInfo(QStringLiteral("Introdurre la password!"));
    Epass->setFocus();
    return false;
  }
  comm->Client()->SetPassWord(Epass->text());
  if (documentTab) {
    BPubblicaAEH->setEnabled(false);
  } else {
    Bpubblica->setEnabled(false);
    Bset->setEnabled(false);
  }
  return true;
}

bool TFftp::saveIfModified() {
  if (!host_.IsModified || !host_.IsModified()) return true;
  if (MsgYesNo(QStringLiteral("E' necessario salvare il file anche in locale,\nlo faccio?")) == platform::ResultYes && host_.FileSave)
    host_.FileSave();
  const QString file = host_.FileName ? host_.FileName() : QString();
  return !file.isEmpty() && QFileInfo::exists(file);
}

int TFftp::BPubblicaClick() {
  if (QoFTPListView1->IsEditing()) return -1;
  const QString selectedType = QoFTPListView1->SelectedType();
  if (selectedType == QLatin1String("Directory") || selectedType == QLatin1String("Link")) {
    QoFTPListView1->OpenSelected();
    return -1;
  }
  if (EBaseDir->text() == QLatin1String("/") && QoFTPListView1->Directory() == QLatin1String("/")) {
    const QString folder = SuggestedWebFolder();
    if (!folder.isEmpty() &&
        MsgYesNo(QStringLiteral("Il programma ha notato un possible errore sulla cartella/directory scelta per la "
                                "pubblicazione. Vuoi cambiare e pubblicare invece in: ") +
                 folder + QStringLiteral(" ?")) == platform::ResultYes) {
      EBaseDir->setText(folder);
      QoFTPListView1->SetDirectory(folder);
    }
  }
  StopRequested = 0;
  const int shownPage = host_.CurrentPage ? host_.CurrentPage() : -1;
  if (host_.ShowPage) host_.ShowPage(-1);
  int code = -1;
  bool ran = false;
  try {
    code = runPublish();
    ran = true;
  } catch (...) {
    ResetButtons();
    if (host_.ShowPage) host_.ShowPage(shownPage);
    throw;
  }
  ResetButtons();
  if (host_.ShowPage) host_.ShowPage(shownPage);
  if (!ran) return code;
  if (replyOk(code)) {
    LabelStatus->setText(QStringLiteral("Pubblicazione OK."));
  } else if (code == 0) {
    LabelStatus->setText(QStringLiteral("Interrotto dall'utente"));
  } else if (code != -2) {
    // -1: the operation did not reach the server (a local file that cannot
    // be read, no session): the connection says why. The client's last
    // reply is then that of an earlier operation, often a success.
    QString error = code == -1 ? Comm1()->StatusText() : QString();
    if (error.isEmpty()) error = Comm1()->Client()->ErrorMessage();
    if (error.isEmpty()) error = Comm1()->Client()->LastResponse();
    LabelStatus->setText(QStringLiteral("Errore ") + error);
  }
  return code;
}

// -2: the password was missing, or the configured folder would not open
// (nothing to report beyond what was told).
int TFftp::runPublish() {
  if (!CheckPassword(false)) return -2;
  if (host_.IsModified && host_.IsModified() && !saveIfModified()) return 0;
  TQoFtpComm* comm = Comm1();
  int code = 200;
  if (!comm->Client()->IsConnected()) {
    code = comm->Connect();
    if (!replyOk(code)) return code;
  }
  bool refused = false;
  const QString remote = enteredFolder(QoFTPListView1, refused);
  if (remote.isEmpty()) return refused ? -2 : -1;
  TAEHset* document = host_.Document;
  TAEHtoHtml* converter = host_.Converter;
  const QString imagePath = converter ? converter->MediaFolderName() : QString();
  bool imageFolderPending = !imagePath.isEmpty();
  LoopDone = 0;
  BStop->show();
  BStop->setEnabled(true);
  const std::int32_t version = document ? aeh::SaveCounter(*document) - 1 : 0;
  const int count = AEHListHtmlToTx1->Count();
  for (int row = 0; row < count && row < AEHListHtmlToTx1->Count(); ++row) {
    const ExportedFileRow& item = AEHListHtmlToTx1->Rows().Row(row);
    if (!item.Checked) {
      if (!item.IsFixed() && document && aeh::ObjectByRef(*document, item.Ref()) &&
          AEHListHtmlToTx1->IncrementVersion(row, version))
        aeh::SetModified(*document, true);
      continue;
    }
    const int reply = uploadRow(row, remote, imagePath, imageFolderPending);
    if (reply != 1 && !replyOk(reply)) return reply;
    AEHListHtmlToTx1->SetChecked(row, false);
    AEHListHtmlToTx1->SetPageVersion(row, version);
  }
  LoopDone = 1;
  const QString name = VersionPageName();
  if (StopRequested) {
    QBuffer existing;
    existing.open(QIODevice::ReadWrite);
    if (replyOk(comm->GetToStream(remote + name, &existing, VersionPageMaxBytes))) StopRequested = 0;
    else code = 0;
  }
  if (!StopRequested) {
    QBuffer page;
    page.setData(VersionPage(version));
    page.open(QIODevice::ReadOnly);
    code = comm->PutStream(&page, remote + name);
    if (!replyOk(code)) return code;
  }
  AEHListHtmlToTx1->RefreshVersions();
  QoFTPListView1->Reload();
  ReadServerVersion();
  if (StopRequested) BscegliModificateClick();
  return code;
}

QString TFftp::enteredFolder(TQoFTPlistView* list, bool& refused) {
  refused = false;
  if (!list->NeedsFullReload && !list->Directory().isEmpty()) return list->Directory();
  // A list that never showed a folder since connecting (the first log-in
  // was refused before the password was typed, the server was away) holds
  // "/" or nothing, and the files would land wherever the log-in leaves the
  // session: the configured folder is entered first, as on connecting.
  // Entering it picks the modified rows again; the rows the author ticked
  // are the ones that go.
  std::vector<bool> ticked;
  for (int row = 0; row < AEHListHtmlToTx1->Count(); ++row) ticked.push_back(AEHListHtmlToTx1->Checked(row));
  list->SetDirectory(EBaseDir->text());
  for (int row = 0; row < AEHListHtmlToTx1->Count() && row < static_cast<int>(ticked.size()); ++row)
    AEHListHtmlToTx1->SetChecked(row, ticked[static_cast<std::size_t>(row)]);
  // A configured folder the server would not open leaves the list in the
  // log-in folder: nothing goes there unseen.
  refused = tellRefusedBaseDir(list, list == QoFTPListView1 ? RxBar : RxBar2);
  if (refused) return QString();
  return list->NeedsFullReload ? QString() : list->Directory();
}

// One ticked row: its files uploaded. The reply of the last upload; 1 when
// the row had nothing to upload.
int TFftp::uploadRow(int row, const QString& remote, const QString& imagePath, bool& imageFolderPending) {
  TQoFtpComm* comm = Comm1();
  TAEHset* document = host_.Document;
  TAEHtoHtml* converter = host_.Converter;
  const ExportedFileRow item = AEHListHtmlToTx1->Rows().Row(row);
  QString file, frameFile;
  AEHListHtmlToTx1->GetItemFiles(row, file, frameFile);
  int reply = 1;
  auto put = [&](const QString& local, const QString& target) {
    reply = comm->PutFile(local, target + fileNameOf(local));
    return replyOk(reply);
  };
  if (item.IsFixed()) {
    if (item.Data == exported_row::ExportFolder) {
      const QString exportFolder = converter ? converter->ExportPath() : QString();
      const QString local = QDir(exportFolder).filePath(item.File);
      if (!QFileInfo::exists(local)) {
        MsgWarning(QStringLiteral("File non trovato: ") + item.File);
        return 1;
      }
      put(local, remote);
      return reply;
    }
    if (!put(file, remote)) return reply;
    // The search page reads the index the export wrote beside it; without
    // it the published search finds nothing.
    if (item.Data == exported_row::SearchPage) {
      const QString index = QFileInfo(file).dir().filePath(QStringLiteral("search-oxel.js"));
      if (QFileInfo::exists(index)) put(index, remote);
    }
    return reply;
  }
  TAEHoggetto* object = document ? aeh::ObjectByRef(*document, item.Ref()) : nullptr;
  if (!object) return 1;
  const int kind = RefKind(item.Ref());
  if (kind == static_cast<int>(TOggettiHel::testoHtml)) {
    if (QFileInfo::exists(file) && !put(file, remote)) return reply;
    if (!frameFile.isEmpty() && QFileInfo::exists(frameFile) && !put(frameFile, remote)) return reply;
    if (converter) {
      const QString redirect = converter->WriteRedirectPage(*object, converter->ExportPath());
      if (!redirect.isEmpty() && !put(redirect, remote)) return reply;
    }
    return reply;
  }
  // Pictures and files alike are exported into the media folder when it is
  // kept apart, and the pages point at them there.
  const bool picture = kind == static_cast<int>(TOggettiHel::immagine);
  if (picture || kind == static_cast<int>(TOggettiHel::genLink)) {
    if (imageFolderPending) {
      const int made = comm->MakeDir(remote + imagePath);
      if (made / 10 != 55 && !replyOk(made)) MsgWarning(QStringLiteral("Errore creando directory per immagini"));
      imageFolderPending = false;
      QDir().mkpath(QFileInfo(file).absolutePath());
    }
    if (!QFileInfo::exists(file)) {
      if (picture) SaveSiteFile(*object, file);
      else object->SaveDataToFile(file);
    }
    put(file, remote + imagePath);
    return reply;
  }
  return 1;
}

void TFftp::BStopClick() {
  BStop->setEnabled(false);
  if (LoopDone) return;
  StopRequested = 1;
  AEHListHtmlToTx1->CheckAll(false);
}

// --- the document tab ------------------------------------------------------------------------

int TFftp::uploadFiles(const QStringList& files) {
  TQoFtpComm* comm = Comm2();
  int code = -1;
  if (!comm->Client()->IsConnected()) {
    code = comm->Connect();
    if (!replyOk(code)) return code;
  }
  bool refused = false;
  const QString remote = enteredFolder(QoFTPlistView2, refused);
  if (remote.isEmpty()) return refused ? -2 : -1;
  for (const QString& path : files) {
    if (path.isEmpty()) continue;
    code = comm->PutFile(path, remote + fileNameOf(path));
    if (!replyOk(code)) return code;
  }
  QoFTPlistView2->Reload();
  return code;
}

static QString transferStatus(int code) {
  if (code == 0) return QStringLiteral("Interrotto dall'utente");
  if (replyOk(code)) return QStringLiteral("Trasferimento OK");
  return QStringLiteral("Errore");
}

void TFftp::BupLoadClick() {
  QStringList files;
  for (int item : QoFileListView1->SelectedItems()) files << QoFileListView1->ItemFilePath(item);
  uploadAndReport(files);
}

void TFftp::uploadAndReport(const QStringList& files) {
  if (!CheckPassword(true)) return;
  int code = -1;
  try {
    code = uploadFiles(files);
  } catch (...) {
    ResetButtons();
    throw;
  }
  // -2: nothing was sent, and the status line says why.
  if (code != -2) LabelStatus->setText(transferStatus(code));
  ResetButtons();
}

void TFftp::BdownloadClick() {
  if (!CheckPassword(true)) return;
  TQoFtpComm* comm = Comm2();
  int code = -1;
  bool kept = false, fetched = false;
  try {
    bool complete = true;
    if (!comm->Client()->IsConnected()) {
      code = comm->Connect();
      complete = replyOk(code);
    }
    const QString remote = QoFTPlistView2->Directory();
    const QString localFolder = QoFileListView1->Directory();
    for (int row : complete ? QoFTPlistView2->SelectedItems() : std::vector<int>()) {
      const QString name = QoFTPlistView2->ItemFileName(row);
      if (name.isEmpty()) continue;
      // The name comes from the server's listing: only its base name may
      // reach the disk, and only inside the local folder.
      const QString safe = platform::safeBaseName(name);
      if (safe.isEmpty() || localFolder.isEmpty()) continue;
      // The file goes to a temporary file beside its target, whatever its
      // size, and takes the target's name only when it came whole: a failed
      // or stopped transfer leaves the local file as it was.
      const QString target = QDir(localFolder).filePath(safe);
      // A file of that name may be the author's newer work (the open
      // hypertext itself): it is replaced only when the author says so.
      if (QFileInfo::exists(target) &&
          MsgYesNo(QStringLiteral("Il file ") + target + QStringLiteral(" esiste gi\u00E0. Lo sostituisco?")) !=
              platform::ResultYes) {
        kept = true;
        continue;
      }
      fetched = true;
      QSaveFile out(target);
      if (!out.open(QIODevice::WriteOnly)) {
        MsgError(QStringLiteral("Errore nella scrittura file ") + target);
        complete = false;
        break;
      }
      // A server that sends more than the listing said, or than the
      // setting allows when it said nothing, or that sends too slowly to
      // make progress, is stopped (FtpClient).
      const qint64 listed = listedSize(QoFTPlistView2->Item(row));
      const qint64 limitMb = maxDownloadMb();
      code = comm->GetToStream(remote + name, &out, listed > 0 ? listed : limitMb * 1024 * 1024);
      QCoreApplication::processEvents();
      const bool received = replyOk(code) || code == 150;
      if (!received) {
        out.cancelWriting();
        complete = false;
        if (const QString why = stoppedDownloadText(*comm->Client(), name, listed, limitMb); !why.isEmpty())
          MsgError(why);
        break;
      }
      // The end of a download is the close of its data connection: one
      // dropped on the way (the server had handed it all to the network and
      // says it is done) brings less than the listing gave, and that is no
      // copy of the file.
      if (const qint64 got = out.pos(); listed > 0 && got < listed) {
        out.cancelWriting();
        complete = false;
        code = -1;
        MsgError(QStringLiteral("Il file \"%1\" è arrivato incompleto: %2 byte dei %3 che dice l'elenco.")
                     .arg(name)
                     .arg(got)
                     .arg(listed) +
                 QStringLiteral(" Il trasferimento è stato interrotto e il file non è stato salvato."));
        break;
      }
      if (!platform::commitWhole(out)) {
        MsgError(QStringLiteral("Errore nella scrittura file ") + target);
        complete = false;
        break;
      }
    }
    if (complete) QoFileListView1->Refresh();
  } catch (...) {
    ResetButtons();
    throw;
  }
  // Every file the author kept: nothing was asked of the server.
  if (kept && !fetched) LabelStatus->clear();
  else LabelStatus->setText(transferStatus(code));
  ResetButtons();
}

void TFftp::BPubblicaAEHClick() {
  if (host_.IsModified && host_.IsModified() &&
      MsgYesNo(QStringLiteral("E' necessario salvare il file anche in locale,\nlo faccio?")) == platform::ResultYes && host_.FileSave)
    host_.FileSave();
  const QString file = host_.FileName ? host_.FileName() : QString();
  if (!file.isEmpty() && QFileInfo::exists(file)) {
    // The hypertext goes, whatever else the author selected in the local
    // list meanwhile (or whichever folder it shows); it is shown selected
    // when it is listed.
    const int item = QoFileListView1->IndexOfPath(QFileInfo(file).absoluteFilePath());
    if (item >= 0) QoFileListView1->SetItemIndex(item);
    uploadAndReport({file});
  } else {
    LabelStatus->setText(QStringLiteral("Errore: ") + file);
  }
  ResetButtons();
}

void TFftp::DeleteLocalSelected() {
  std::vector<int> items = QoFileListView1->SelectedItems();
  if (items.empty()) return;
  if (items.size() > 1 && MsgYesNo(QStringLiteral("Cancellerò tutti gli elementi. Sei sicuro?")) != platform::ResultYes) return;
  bool removed = false;
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    const QString path = QoFileListView1->ItemFilePath(*it);
    if (path.isEmpty() || !QFileInfo(path).isFile()) continue;
    if (QFile::remove(path)) removed = true;
  }
  if (removed) QoFileListView1->Refresh();
  UpdateLabelNum();
}
