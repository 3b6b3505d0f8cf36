#include "publishing/ftp_connection.h"

#include "foundation/messages_and_shell.h"
#include "platform/code_page.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QStringDecoder>
#include <QTimer>
#include <algorithm>

namespace {

bool is2xx(int code) { return code / 100 == 2; }

// Listing lines from the server: UTF-8 when the bytes are UTF-8, else the
// Windows code page older servers use (legacy is then set).
QString decodeListing(const QByteArray& bytes, bool& legacy) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(bytes);
  legacy = utf8.hasError();
  if (!legacy) return text;
  return platform::toUnicode(std::string_view(bytes.constData(), size_t(bytes.size())));
}

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

} // namespace

// --- TMyFtpClient -----------------------------------------------------------------------------

TMyFtpClient::TMyFtpClient(QObject* parent) : FtpClient(parent) {
  FListStream.setBuffer(&FListBytes);
  FListStream.open(QIODevice::ReadWrite);
}

TMyFtpClient::~TMyFtpClient() {
  FListLines.clear();
  FListStream.close();
}

void TMyFtpClient::ResetListing() {
  FListStream.close();
  FListBytes.clear();
  FListStream.setBuffer(&FListBytes);
  FListStream.open(QIODevice::ReadWrite);
  FListLines.clear();
  FListIndex = 0;
}

void TMyFtpClient::NextEntry(T_Filedata& record) {
  record = T_Filedata();
  if (FListLines.isEmpty()) {
    bool legacy = false;
    FListLines = decodeListing(FListBytes, legacy).split(QLatin1Char('\n'));
    // Names read in the code page are sent back in it (CWD, DELE, RNFR ...).
    if (legacy) SetLegacyText(true);
    for (QString& line : FListLines)
      if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (FListLines.size() == 1 && FListLines.front().isEmpty()) FListLines.clear();
    FListIndex = 0;
  }
  const double today = FToday > 0 ? FToday : CurrentDelphiDate();
  // A name that holds a slash is no entry of this folder (no file name holds
  // one): a path sent for it (DELE, RNFR, CWD, RETR) would reach a file
  // elsewhere on the server. The line is passed over as unreadable.
  auto isEntry = [&record] {
    return record.Kind != FileKindNone && !record.Name.isEmpty() && record.Name != QLatin1String(".") &&
           record.Name != QLatin1String("..") && !record.Name.contains(QLatin1Char('/'));
  };
  while (FListIndex < FListLines.size() && !isEntry()) {
    ParseListLine(FListLines.at(FListIndex), record, today);
    ++FListIndex;
  }
  // A listing that ends on "." or ".." ends there, without that entry.
  if (!isEntry()) record = T_Filedata();
}

// --- TQoFtpComm -------------------------------------------------------------------------------

TQoFtpComm::TQoFtpComm(QObject* parent) : QObject(parent) {
  FClient = new TMyFtpClient(this);
  FClient->OnSessionConnected = [this] {
    ++FSessions;
    FStatusText = QStringLiteral("Connesso a %1").arg(FClient->HostName());
  };
  FClient->OnSessionClosed = [this] {
    FStatusText = QStringLiteral("Connessione a %1 chiusa").arg(FClient->HostName());
    Quit();
  };
  FClient->OnRequestDone = [this](FtpRequest, int) {
    FStatusText = FClient->LastResponse();
    FBusy = false;
    if (FWaitLoop) FWaitLoop->quit();
  };
  FClient->OnProgress = [this](qint64 count) {
    FBytesDone = count;
    FLastActivityMs = nowMs();
  };
}

TQoFtpComm::~TQoFtpComm() {
  // The client (a child) dies after this body: its events must not reach a
  // half-destroyed connection, and a wait still running must end.
  FClient->OnSessionConnected = nullptr;
  FClient->OnSessionClosed = nullptr;
  FClient->OnRequestDone = nullptr;
  FClient->OnProgress = nullptr;
  if (FWaitLoop) FWaitLoop->quit();
}

int TQoFtpComm::WaitLimitMs() const {
  const int timeout = FClient->Timeout();
  const int seconds = timeout > 0 ? std::min(timeout, FtpClient::MaxTimeoutSeconds) : FtpClient::DefaultTimeoutSeconds;
  return seconds * 1000 + 5000;
}

void TQoFtpComm::ShowBar() {
  if (FBar) FBar->ShowTransfer();
}

void TQoFtpComm::HideBar() {
  if (FBar) FBar->HideTransfer();
}

void TQoFtpComm::BeginOperation() {
  if (FBusy) {
    FLastReply = -1;
    throw EQoFtpError("Busy");
  }
  FLastReply = 200;
  FBytesDone = 0;
  FBytesTotal = 0;
  ShowBar();
  FBusy = true;
}

void TQoFtpComm::EndOperation() {
  FBusy = false;
  HideBar();
}

void TQoFtpComm::WaitDone() {
  // The client ends every request itself (its time-out included); the limit
  // here only guards against a request that never reports back.
  QPointer<TQoFtpComm> self(this);
  QEventLoop loop;
  QEventLoop* outer = FWaitLoop;
  FWaitLoop = &loop;
  FLastActivityMs = nowMs();
  bool gaveUp = false;
  QTimer poll;
  poll.setInterval(30);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (!self || !FBusy) {
      loop.quit();
      return;
    }
    if (nowMs() - std::max(FLastActivityMs, FClient->LastActivityMs()) > WaitLimitMs()) {
      gaveUp = true;
      FClient->Abort();
      FBusy = false;
      loop.quit();
    }
  });
  poll.start();
  bool ending = false;
  while (self && FBusy) {
    // A program told to end (every event loop told to quit) runs no loop
    // again: exec returns at once, the request could never report back, and
    // waiting on would spin for ever. The request is given up.
    if (loop.exec() < 0) {
      ending = true;
      if (self && FBusy) {
        FClient->Abort();
        FBusy = false;
      }
      break;
    }
  }
  if (!self) return;
  FWaitLoop = outer;
  HideBar();
  if (gaveUp) FStatusText = QStringLiteral("Timeout: il server non risponde");
  FWaitReplyOverride = gaveUp || ending ? FtpClient::ReplyNetworkError : 0;
}

int TQoFtpComm::RunRequest(bool started) {
  if (!started) {
    FBusy = false;
    HideBar();
    FStatusText = FClient->LastResponse();
    FLastReply = FClient->StatusCode();
  } else {
    const QPointer<TQoFtpComm> self(this);
    WaitDone();
    // The owner may have gone while the wait ran the event loop.
    if (!self) return FtpClient::ReplyNetworkError;
    FLastReply = FWaitReplyOverride != 0 ? FWaitReplyOverride : FClient->StatusCode();
  }
  FClient->SetLocalStream(nullptr);
  return FLastReply;
}

// Every operation that goes on after a wait checks that this object is still
// there: a handler run by the wait may have deleted it.
#define FTP_ALIVE_OR_RETURN(value) \
  if (!self) return value

void TQoFtpComm::OpenSession(bool showError) {
  const QPointer<TQoFtpComm> self(this);
  FBusy = true;
  const int reply = RunRequest(FClient->ConnectAsync());
  FTP_ALIVE_OR_RETURN();
  FBusy = false;
  FLastReply = reply;
  if (is2xx(reply) && FClient->IsConnected()) {
    FBusy = true;
    ShowBar();
    RunRequest(FClient->TypeSetAsync());
    return;
  }
  // 0: the user stopped the connecting, and knows.
  if (showError && !FErrorShown && reply != 0)
    MsgError(QStringLiteral("Impossibile stabilire la connessione, errore #") + QString::number(reply));
  if (showError) FErrorShown = true;
}

bool TQoFtpComm::StartFrame() {
  const QPointer<TQoFtpComm> self(this);
  BeginOperation();
  if (!FClient->IsConnected()) OpenSession(true);
  FTP_ALIVE_OR_RETURN(false);
  if (!FClient->IsConnected()) {
    EndOperation();
    FLastReply = -1;
    return false;
  }
  FBusy = true;
  ShowBar();
  return true;
}

int TQoFtpComm::Connect() {
  const QPointer<TQoFtpComm> self(this);
  BeginOperation();
  if (!FClient->IsConnected()) OpenSession(true);
  FTP_ALIVE_OR_RETURN(-1);
  EndOperation();
  if (!FClient->IsConnected()) FLastReply = -1;
  return FLastReply;
}

int TQoFtpComm::ChangeDir(const QString& folder) {
  QString dir = folder;
  if (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);
  if (!StartFrame()) return -1;
  FClient->SetHostDirName(dir);
  return RunRequest(FClient->CwdAsync());
}

QString TQoFtpComm::CurrentDir() {
  const QPointer<TQoFtpComm> self(this);
  if (!StartFrame()) return QString();
  const int reply = RunRequest(FClient->PwdAsync());
  FTP_ALIVE_OR_RETURN(QString());
  if (!is2xx(reply)) return QString();
  QString dir = FClient->DirResult();
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  return dir;
}

int TQoFtpComm::ListCurrent(const QString& argument) {
  if (!StartFrame()) return -1;
  FClient->ResetListing();
  FClient->SetHostFileName(argument);
  FClient->SetLocalStream(FClient->ListStream());
  return RunRequest(FClient->ListAsync());
}

int TQoFtpComm::RelistFolder(const QString& folder) {
  const QPointer<TQoFtpComm> self(this);
  BeginOperation();
  if (FClient->IsConnected()) RunRequest(FClient->QuitAsync());
  FTP_ALIVE_OR_RETURN(-1);
  FBusy = false;

  BeginOperation();
  const int connected = RunRequest(FClient->ConnectAsync());
  FTP_ALIVE_OR_RETURN(-1);
  if (!is2xx(connected) || !FClient->IsConnected()) {
    EndOperation();
    return FLastReply = is2xx(connected) ? -1 : connected;
  }
  QString dir = folder;
  if (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);
  FClient->SetHostDirName(dir);
  FBusy = true;
  ShowBar();
  const int changed = RunRequest(FClient->CwdAsync());
  FTP_ALIVE_OR_RETURN(-1);
  FClient->ResetListing();
  // Without the folder, a listing would show another folder's files under
  // its name.
  if (!is2xx(changed)) return changed;

  BeginOperation();
  FClient->SetHostFileName(QString());
  FClient->SetLocalStream(FClient->ListStream());
  const int listed = RunRequest(FClient->ListAsync());
  FTP_ALIVE_OR_RETURN(-1);
  // A listing that ended the session (cut off, silent, hung up) is reported
  // in its own words: a TYPE sent after it would only find no session.
  if (!is2xx(listed) && !FClient->IsConnected()) return FLastReply = listed;
  const FtpClient::Outcome listing = FClient->LastOutcome();
  const QString listingStatus = FStatusText;

  BeginOperation();
  const int typed = RunRequest(FClient->TypeSetAsync());
  FTP_ALIVE_OR_RETURN(-1);
  if (is2xx(listed)) return FLastReply = typed;
  // A listing that failed is reported as such, in its own words, even when
  // the TYPE after it went through: an empty folder must not stand in for
  // an error.
  FClient->RestoreOutcome(listing);
  FStatusText = listingStatus;
  HideBar();
  return FLastReply = listed;
}

int TQoFtpComm::MakeDir(const QString& remotePath) {
  if (!StartFrame()) return -1;
  FClient->SetHostFileName(remotePath);
  return RunRequest(FClient->MkdAsync());
}

int TQoFtpComm::RemoveDir(const QString& remotePath) {
  if (!StartFrame()) return -1;
  FClient->SetHostFileName(remotePath);
  return RunRequest(FClient->RmdAsync());
}

int TQoFtpComm::DeleteFile(const QString& remotePath) {
  if (!StartFrame()) return -1;
  FClient->SetHostFileName(remotePath);
  return RunRequest(FClient->DeleAsync());
}

int TQoFtpComm::Rename(const QString& oldPath, const QString& newPath) {
  if (!StartFrame()) return -1;
  FClient->SetHostFileName(oldPath);
  return RunRequest(FClient->RenAsync(newPath));
}

int TQoFtpComm::GetToStream(const QString& remotePath, QIODevice* stream, qint64 maxBytes) {
  if (!StartFrame()) return -1;
  FClient->SetHostFileName(remotePath);
  FClient->SetLocalStream(stream);
  FClient->SetMaxReceiveBytes(maxBytes);
  const QPointer<TQoFtpComm> self(this);
  const int reply = RunRequest(FClient->GetAsync());
  if (self) FClient->SetMaxReceiveBytes(0);
  return reply;
}

int TQoFtpComm::PutFile(const QString& localFile, const QString& remotePath) {
  if (localFile.isEmpty() || remotePath.isEmpty()) {
    FStatusText = QStringLiteral("Nome di file mancante");
    return FLastReply = -1;
  }
  if (!StartFrame()) return -1;
  FLastReply = -7;
  QFile file(localFile);
  if (!file.open(QIODevice::ReadOnly)) {
    FStatusText = QStringLiteral("Impossibile leggere il file ") + localFile;
    EndOperation();
    return FLastReply = -1;
  }
  return PutFrom(&file, remotePath);
}

int TQoFtpComm::PutStream(QIODevice* stream, const QString& remotePath) {
  if (!stream || remotePath.isEmpty()) return FLastReply = -1;
  if (!StartFrame()) return -1;
  return PutFrom(stream, remotePath);
}

int TQoFtpComm::PutFrom(QIODevice* stream, const QString& remotePath) {
  const QPointer<TQoFtpComm> self(this);
  const qint64 start = stream->pos();
  FBytesTotal = stream->size() - start;
  FBytesDone = 0;
  FClient->SetHostFileName(remotePath);
  FClient->SetLocalStream(stream);
  const int reply = RunRequest(FClient->PutAsync());
  FTP_ALIVE_OR_RETURN(reply);
  // Some servers refuse a path with folders in STOR; the file then goes into
  // the current folder under its bare name, once.
  if (reply != 553 || !FClient->ErrorMessage().toLower().contains(QLatin1String("invalid directory")))
    return DiscardPartialUpload(reply, remotePath);
  const int slash = int(remotePath.lastIndexOf(QLatin1Char('/')));
  const QString bareName = remotePath.mid(slash + 1);
  FClient->SetHostFileName(bareName);
  FClient->SetHostDirName(remotePath.left(slash + 1));
  if (!stream->seek(start)) return reply;
  FBytesDone = 0;
  FClient->SetLocalStream(stream);
  FBusy = true;
  ShowBar();
  const int retried = RunRequest(FClient->PutAsync());
  FTP_ALIVE_OR_RETURN(retried);
  return DiscardPartialUpload(retried, bareName);
}

int TQoFtpComm::DiscardPartialUpload(int reply, const QString& remotePath) {
  // A server writes a STOR into the file under its final name as the bytes
  // come: one that fails on the way (refused for a full disk, the session
  // lost, a server gone silent) leaves a page or a hypertext cut short
  // where readers take it whole. A transfer the author stopped is left:
  // nothing more is sent after a stop.
  if (is2xx(reply) || reply == 0 || !FClient->TransferStarted()) return reply;
  // A name without its folder belongs to the lost session's folder; a new
  // session starts elsewhere, where a file of that name is another one.
  const bool sessionLost = !FClient->IsConnected();
  if (sessionLost && !remotePath.startsWith(QLatin1Char('/'))) return reply;
  const QPointer<TQoFtpComm> self(this);
  const FtpClient::Outcome outcome = FClient->LastOutcome();
  const QString status = FStatusText;
  BeginOperation();
  if (sessionLost) OpenSession(false);
  FTP_ALIVE_OR_RETURN(reply);
  if (FClient->IsConnected()) {
    FBusy = true;
    ShowBar();
    FClient->SetHostFileName(remotePath);
    RunRequest(FClient->DeleAsync());
    FTP_ALIVE_OR_RETURN(reply);
  } else {
    EndOperation();
  }
  // The author is told of the failure, not of the tidying up: the bar
  // shows the failure again.
  FClient->RestoreOutcome(outcome);
  FStatusText = status;
  HideBar();
  return FLastReply = reply;
}

void TQoFtpComm::Quit() {
  // Inside a running operation (the session closing under it) there is
  // nothing to send, and its wait must go on until the client reports.
  if (FBusy) return;
  const QPointer<TQoFtpComm> self(this);
  ShowBar();
  if (FClient->IsConnected()) {
    FBusy = true;
    RunRequest(FClient->QuitAsync());
    FTP_ALIVE_OR_RETURN();
  }
  FBusy = false;
  HideBar();
}

#undef FTP_ALIVE_OR_RETURN

void TQoFtpComm::Abort() {
  FClient->Abort();
  HideBar();
  FBusy = false;
  FLastReply = 0;
  if (FWaitLoop) FWaitLoop->quit();
}
