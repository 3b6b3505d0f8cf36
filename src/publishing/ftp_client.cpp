/*
 * Runs FTP requests one at a time on the event loop, without blocking the caller. An Async call
 * checks its arguments, startRequest claims the single request slot in FRequest, and a first
 * command goes out; from there the socket signals drive everything. Control bytes pass through
 * FReplies into handleReply, which uses FStep to decide what the reply answers and what to send
 * next. Transfers add a second socket, and a successful one needs both the final reply and the
 * closed data connection. Requests end in finish, which frees the slot before calling the owner;
 * fail closes both connections first, and Abort ends a request without OnRequestDone.
 */
#include "publishing/ftp_client.h"

#include "platform/code_page.h"

#include <QDateTime>
#include <QIODevice>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

// Where the running request stands: which reply it waits for.
enum class FtpClient::Step {
  // A reply read in this state answers no command: handleReply records its code and text and does
  // nothing more.
  Idle,
  Connecting,  // the control connection is being opened
  Greeting,    // 220 from the server
  User,        // reply to USER
  Pass,        // reply to PASS
  Simple,      // the reply to one command
  RenameFrom,  // 350 to RNFR
  RenameTo,    // reply to RNTO
  DataSetup,   // reply to PASV/EPSV or PORT/EPRT
  Transfer,    // LIST, RETR or STOR sent: 1xx, data, then 2xx
};

namespace {

constexpr qint64 ChunkSize = 64 * 1024;
// Checked before each chunk is queued, so the queue can pass it by less than one chunk: at 200 KiB
// waiting, another 64 KiB still goes in, making 264 KiB.
constexpr qint64 MaxQueuedBytes = 256 * 1024;
constexpr qint64 MaxListingBytes = 64 * 1024 * 1024;

// Commands are lines ended by CR LF, so a line break inside a name would cut the command short and
// make the server read the rest as another one. An empty text passes; callers that need a name
// test for that themselves.
bool isSafeArgument(const QString& text) {
  for (const QChar c : text)
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0)) return false;
  return true;
}

// Also true for an IPv4 address in its IPv6-mapped form, which toIPv4Address can convert. Such a
// peer gets PASV or PORT rather than the extended commands.
bool isIPv4(const QHostAddress& address) {
  bool ok = false;
  address.toIPv4Address(&ok);
  return ok;
}

} // namespace

// The two timers measure different things. FTimer is restarted by touch on any sign of life, while
// FProgressTimer is restarted only when enough bytes have come, so a busy but useless server still
// runs into the second.
FtpClient::FtpClient(QObject* parent) : QObject(parent), FStep(Step::Idle) {
  FTimer = new QTimer(this);
  FTimer->setSingleShot(true);
  connect(FTimer, &QTimer::timeout, this, &FtpClient::onTimeout);
  FProgressTimer = new QTimer(this);
  FProgressTimer->setSingleShot(true);
  connect(FProgressTimer, &QTimer::timeout, this, &FtpClient::onNoProgress);
}

FtpClient::~FtpClient() {
  // No event of a dying client reaches its owner.
  OnSessionConnected = nullptr;
  OnSessionClosed = nullptr;
  OnRequestDone = nullptr;
  OnProgress = nullptr;
  closeAll();
}

// An open socket is not enough: FSessionOpen becomes true only when the log-in is accepted, so
// this stays false during the greeting, USER and PASS.
bool FtpClient::Connected() const {
  return FSessionOpen && FControl && FControl->state() == QAbstractSocket::ConnectedState;
}

// The cap keeps the product within an int: 2000000 seconds give 2000000000 ms, below the limit of
// 2147483647.
int FtpClient::effectiveTimeoutMs() const {
  return (FTimeout > 0 ? std::min(FTimeout, MaxTimeoutSeconds) : DefaultTimeoutSeconds) * 1000;
}

// Must be called whenever something arrives or moves, or FTimer ends a healthy request. Without a
// running request it only notes the time, so an idle session is never timed out.
void FtpClient::touch() {
  FLastActivityMs = QDateTime::currentMSecsSinceEpoch();
  if (FRequest == FtpRequest::None) return;
  // Silence ends a request after the time-out; so does a reply that keeps
  // coming without its end, however busy the server is.
  qint64 wait = effectiveTimeoutMs();
  // The allowance of an open reply counts from its first bytes and is not renewed. With a time-out
  // of 30 s and a reply begun 12 s ago, the timer gets 18 s, even if a line has just arrived. Past
  // the end the value turns negative and is raised to 0, which fires at the next turn of the event
  // loop.
  if (FReplyStartMs > 0) wait = std::min(wait, FReplyStartMs + effectiveTimeoutMs() - FLastActivityMs);
  FTimer->start(int(std::max<qint64>(0, wait)));
}

// Claims the request slot and clears what the previous request left. Callers set FStep and send
// their command only after this returns true; on false the running request keeps its step and its
// timers.
bool FtpClient::startRequest(FtpRequest request, bool needsSession) {
  if (FRequest != FtpRequest::None) {
    FStatusCode = ReplyNotStarted;
    FErrorMessage = QStringLiteral("Un'altra richiesta \u00E8 in corso");
    return false;
  }
  if (needsSession && !Connected()) {
    FStatusCode = ReplyNotStarted;
    FErrorMessage = QStringLiteral("Non connesso");
    FLastResponse = FErrorMessage;
    return false;
  }
  // From here the request counts as running, so every way out has to pass through finish or Abort,
  // or all later requests are refused.
  FRequest = request;
  FStatusCode = 0;
  FErrorMessage.clear();
  FTransferReplyDone = false;
  FTransferReplyCode = 0;
  FDataDone = false;
  FDataReady = false;
  FTransferStarted = false;
  FTransferred = 0;
  FPendingWrite.clear();
  FStoppedBy = FtpStop::None;
  FProgressMark = 0;
  // A listing or download is timed by its progress from its start: a server
  // that keeps the control connection busy without sending data is stopped
  // as one that trickles it.
  if (request == FtpRequest::List || request == FtpRequest::Get) FProgressTimer->start(effectiveTimeoutMs());
  touch();
  return true;
}

// An empty argument sends the bare verb without a trailing space; this is how LIST with no name
// asks for the current folder. The argument must have passed isSafeArgument already, since nothing
// is checked here.
void FtpClient::sendCommand(const QByteArray& verb, const QString& argument) {
  QByteArray line = verb;
  if (!argument.isEmpty())
    line += ' ' + (FLegacyText ? QByteArray::fromStdString(platform::fromUnicode(argument)) : argument.toUtf8());
  line += "\r\n";
  FControl->write(line);
}

// --- requests ---------------------------------------------------------------------------------

bool FtpClient::ConnectAsync() {
  if (FHostName.trimmed().isEmpty() || !isSafeArgument(FUserName) || !isSafeArgument(FPassWord)) {
    FStatusCode = ReplyNotStarted;
    FErrorMessage = QStringLiteral("Server o utente non validi");
    FLastResponse = FErrorMessage;
    return false;
  }
  // A port typed out of range is told, never replaced by another: the
  // server on that one may be another's, and the log-in would go there.
  if (FPort < 1 || FPort > 65535) {
    FStatusCode = ReplyNotStarted;
    FErrorMessage = QStringLiteral("Porta non valida: %1").arg(FPort);
    FLastResponse = FErrorMessage;
    return false;
  }
  // The slot is taken before closeAll drops any earlier connection. closeAll leaves FRequest
  // alone, so the new request survives it, and the old session ends without OnSessionClosed.
  if (!startRequest(FtpRequest::Connect, false)) return false;
  closeAll();
  FControl = new QTcpSocket(this);
  connect(FControl, &QTcpSocket::connected, this, &FtpClient::onControlConnected);
  connect(FControl, &QTcpSocket::readyRead, this, &FtpClient::onControlReadyRead);
  connect(FControl, &QTcpSocket::errorOccurred, this, &FtpClient::onControlError);
  connect(FControl, &QTcpSocket::disconnected, this, &FtpClient::onControlDisconnected);
  // The step is set before connectToHost, so that a signal arriving from the attempt finds the
  // request in its proper state.
  FStep = Step::Connecting;
  FControl->connectToHost(FHostName.trimmed(), quint16(FPort));
  return true;
}

// Needs an open session. The request ends either with the reply to QUIT or with the server closing
// the connection, whichever is seen first; see onControlDisconnected.
bool FtpClient::QuitAsync() {
  if (!startRequest(FtpRequest::Quit, true)) return false;
  FStep = Step::Simple;
  sendCommand("QUIT");
  return true;
}

// Builds a request that is one command and one final reply. The argument is read when the method
// is called, so the name must be set before; later changes to it do not affect the command already
// sent. A bad name is refused before the slot is claimed.
#define FTP_SIMPLE_REQUEST(name, request, verb, argument)          \
  bool FtpClient::name() {                                         \
    if (!isSafeArgument(argument)) {                               \
      FStatusCode = ReplyNotStarted;                               \
      FErrorMessage = QStringLiteral("Nome non valido");           \
      FLastResponse = FErrorMessage;                               \
      return false;                                                \
    }                                                              \
    if (!startRequest(request, true)) return false;                \
    FStep = Step::Simple;                                          \
    sendCommand(verb, argument);                                   \
    return true;                                                   \
  }

FTP_SIMPLE_REQUEST(CwdAsync, FtpRequest::Cwd, "CWD", FHostDirName)
FTP_SIMPLE_REQUEST(MkdAsync, FtpRequest::Mkd, "MKD", FHostFileName)
FTP_SIMPLE_REQUEST(RmdAsync, FtpRequest::Rmd, "RMD", FHostFileName)
FTP_SIMPLE_REQUEST(DeleAsync, FtpRequest::Dele, "DELE", FHostFileName)
FTP_SIMPLE_REQUEST(PwdAsync, FtpRequest::Pwd, "PWD", QString())
FTP_SIMPLE_REQUEST(TypeSetAsync, FtpRequest::TypeSet, "TYPE", QStringLiteral("I"))
#undef FTP_SIMPLE_REQUEST

bool FtpClient::RenAsync(const QString& newName) {
  if (!isSafeArgument(FHostFileName) || !isSafeArgument(newName) || newName.isEmpty()) {
    FStatusCode = ReplyNotStarted;
    FErrorMessage = QStringLiteral("Nome non valido");
    FLastResponse = FErrorMessage;
    return false;
  }
  if (!startRequest(FtpRequest::Rename, true)) return false;
  // Kept until the server answers RNFR with 350, because RNTO can be sent only then.
  FNewName = newName;
  FStep = Step::RenameFrom;
  sendCommand("RNFR", FHostFileName);
  return true;
}

bool FtpClient::ListAsync() { return transferAsync(FtpRequest::List); }
bool FtpClient::GetAsync() { return transferAsync(FtpRequest::Get); }
bool FtpClient::PutAsync() { return transferAsync(FtpRequest::Put); }

// Shared start of the three transfers. The stream's direction follows the request: Put reads from
// it, List and Get write to it. List may go without a name, the other two may not.
bool FtpClient::transferAsync(FtpRequest request) {
  // Also when it cannot start: TransferStarted speaks of this request.
  FTransferStarted = false;
  const bool needsName = request != FtpRequest::List;
  const bool streamOk = FLocalStream && (request == FtpRequest::Put ? FLocalStream->isReadable()
                                                                    : FLocalStream->isWritable());
  if (!isSafeArgument(FHostFileName) || (needsName && FHostFileName.isEmpty()) || !streamOk) {
    FStatusCode = ReplyNotStarted;
    FErrorMessage = streamOk ? QStringLiteral("Nome non valido") : QStringLiteral("Errore nella scrittura/lettura file");
    FLastResponse = FErrorMessage;
    return false;
  }
  if (!startRequest(request, true)) return false;
  FStep = Step::DataSetup;
  // The family of the control connection decides the command: PASV and PORT can only express IPv4
  // addresses, EPSV and EPRT also serve IPv6.
  const bool v4 = isIPv4(FControl->peerAddress());
  if (FPassive) {
    sendCommand(v4 ? "PASV" : "EPSV");
    return true;
  }
  FListener = new QTcpServer(this);
  connect(FListener, &QTcpServer::newConnection, this, &FtpClient::onIncomingData);
  const QHostAddress local = FControl->localAddress();
  // Port 0 lets the system pick a free port. Listening on the local address of the control
  // connection offers the server an address on the route it already uses.
  if (!FListener->listen(local, 0)) {
    fail(QStringLiteral("Impossibile aprire la connessione dati: ") + FListener->errorString());
    // Still true, as the request did start: fail has already called OnRequestDone by now, so the
    // owner can get its event before ListAsync, GetAsync or PutAsync returns.
    return true;
  }
  const quint16 port = FListener->serverPort();
  if (v4) {
    // PORT takes six decimal bytes, the address first and then the port, high byte first. Port
    // 50000 is sent as 195,80, since 195 * 256 + 80 = 50000.
    const quint32 a = local.toIPv4Address();
    sendCommand("PORT", QStringLiteral("%1,%2,%3,%4,%5,%6")
                            .arg(a >> 24)
                            .arg((a >> 16) & 0xFF)
                            .arg((a >> 8) & 0xFF)
                            .arg(a & 0xFF)
                            .arg(port >> 8)
                            .arg(port & 0xFF));
  } else {
    sendCommand("EPRT", QStringLiteral("|2|%1|%2|").arg(local.toString()).arg(port));
  }
  return true;
}

// Does not go through finish, which is why OnRequestDone stays silent. OnSessionClosed is still
// called when a session was open, and last, so its handler finds the client idle and may start a
// new connection.
void FtpClient::Abort() {
  const bool wasOpen = FControl && FControl->state() == QAbstractSocket::ConnectedState && FSessionOpen;
  FRequest = FtpRequest::None;
  FStep = Step::Idle;
  FTimer->stop();
  FProgressTimer->stop();
  closeAll();
  FStatusCode = 0;
  FLastResponse = QStringLiteral("Interrotto");
  if (wasOpen && OnSessionClosed) OnSessionClosed();
}

// --- control connection -----------------------------------------------------------------------

void FtpClient::onControlConnected() {
  touch();
  FStep = Step::Greeting;
}

void FtpClient::onControlReadyRead() {
  if (!FControl) return;
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // Noted before the bytes are added: if no reply was open, the one that starts with these bytes
  // begins now. An open reply keeps its earlier start.
  if (!FReplies.replyOpen()) FReplyStartMs = now;
  FReplies.append(FControl->readAll());
  int code = 0;
  QString line;
  // One read may hold several replies, such as a 150 and the 226 after it, or only part of one.
  // Each complete reply is handled in order, and an unfinished one stays in the reader for the
  // next read.
  while (FReplies.next(code, line)) {
    FLastResponse = line;
    FReplyStartMs = FReplies.replyOpen() ? now : 0;
    // The first four characters are the three-digit code and its separator; handlers get only the
    // text after them.
    handleReply(code, line.mid(4));
    if (!FControl) return;  // the reply ended the session
  }
  if (FReplies.overflowed()) {
    fail(QStringLiteral("Risposta del server non valida: troppo lunga"));
    return;
  }
  if (!FReplies.replyOpen()) FReplyStartMs = 0;
  touch();
}

// An error while connecting, such as a refused connection or an unknown host, ends here through
// fail. With no request running, the loss is treated as a plain disconnection.
void FtpClient::onControlError() {
  if (!FControl) return;
  if (FControl->state() == QAbstractSocket::ConnectedState) return;  // disconnected follows
  const QString message = FControl->errorString();
  if (FRequest != FtpRequest::None) {
    fail(message);
    return;
  }
  onControlDisconnected();
}

void FtpClient::onControlDisconnected() {
  if (!FControl) return;
  // A server may close without answering QUIT, and that still counts as success: 221 is assumed
  // when no reply code was recorded.
  if (FRequest == FtpRequest::Quit) {
    const bool wasOpen = FSessionOpen;
    closeAll();
    finish(FStatusCode > 0 ? FStatusCode : 221);
    if (wasOpen && OnSessionClosed) OnSessionClosed();
    return;
  }
  if (FRequest != FtpRequest::None) {
    fail(QStringLiteral("Connessione chiusa dal server"));
    return;
  }
  const bool wasOpen = FSessionOpen;
  closeAll();
  if (wasOpen && OnSessionClosed) OnSessionClosed();
}

// Advances the request by one reply. Cases that return have dealt with it; those that break fall
// to the end, where the connection is closed because the log-in failed. The hundreds digit gives
// the kind: 226 / 100 is 2, a success, while 1 announces that another reply follows.
void FtpClient::handleReply(int code, const QString& text) {
  FStatusCode = code;
  if (code >= 400) FErrorMessage = FLastResponse;
  const int kind = code / 100;
  switch (FStep) {
    case Step::Idle:
    case Step::Connecting:
      return;  // nothing asked: an unsolicited line (421 is followed by the close)
    case Step::Greeting:
      if (kind == 1) return;
      if (kind != 2) break;
      FStep = Step::User;
      sendCommand("USER", FUserName);
      return;
    case Step::User:
      // Only 331 asks for the password. A 2xx here means the server accepts the user without one,
      // and any other code ends the log-in.
      if (code == 331) {
        FStep = Step::Pass;
        sendCommand("PASS", FPassWord);
        return;
      }
      if (kind == 2) {
        FSessionOpen = true;
        // Called while the Connect request still holds the slot, so a request started from this
        // handler is refused. The owner can start its first one from OnRequestDone, which follows.
        if (OnSessionConnected) OnSessionConnected();
        finish(code);
        return;
      }
      break;
    case Step::Pass:
      if (kind == 1) return;
      if (kind == 2) {
        FSessionOpen = true;
        if (OnSessionConnected) OnSessionConnected();
        finish(code);
        return;
      }
      break;
    case Step::Simple:
      if (kind == 1) return;
      if (FRequest == FtpRequest::Pwd && code == 257) {
        FDirResult = ParsePwdReply(text);
        // A folder that is not UTF-8 is named in the server's code page.
        if (!FReplies.lastLineWasUtf8()) FLegacyText = true;
      }
      if (FRequest == FtpRequest::Quit) {
        // The request ends first, so that the closing is the last word.
        const bool wasOpen = FSessionOpen;
        closeAll();
        finish(code);
        if (wasOpen && OnSessionClosed) OnSessionClosed();
        return;
      }
      finish(code);
      return;
    case Step::RenameFrom:
      // Any code but 350 means the server will not accept RNTO, so the rename ends with that code
      // and the session stays open.
      if (code != 350) {
        finish(code);
        return;
      }
      FStep = Step::RenameTo;
      sendCommand("RNTO", FNewName);
      return;
    case Step::RenameTo:
      finish(code);
      return;
    case Step::DataSetup:
      if (kind != 2) {
        finish(code);
        return;
      }
      // In passive mode the data connection is opened first and the transfer command follows once
      // it stands. In active mode the command goes out at once, as the server connects to
      // FListener only after receiving it.
      if (FPassive) {
        openDataConnection(text, code);
      } else {
        startTransferCommand();
      }
      return;
    case Step::Transfer:
      if (kind == 1) {
        FTransferStarted = true;
        // An upload needs both the 1xx reply and an open data connection. In active mode either
        // may come first, so onIncomingData makes the matching test and whichever is later starts
        // the sending.
        if (FRequest == FtpRequest::Put && FDataReady) sendMoreData();
        return;
      }
      // A refusal or failure ends the transfer without waiting for the data side. Only the data
      // connection is dropped; the session can take further requests.
      if (kind != 2) {
        closeData();
        finish(code);
        return;
      }
      FTransferReplyDone = true;
      FTransferReplyCode = code;
      checkTransferEnd();
      return;
  }
  // A refused greeting or log-in: the session is not usable.
  closeAll();
  finish(code);
}

// --- data connection --------------------------------------------------------------------------

void FtpClient::openDataConnection(const QString& reply, int code) {
  const int port = ParsePassivePort(code, reply);
  if (port < 0) {
    fail(QStringLiteral("Risposta del server non valida: ") + FLastResponse);
    return;
  }
  // The address in the reply is not used: data goes to the host we are
  // talking to, never to a third one a reply might name.
  FData = new QTcpSocket(this);
  connect(FData, &QTcpSocket::connected, this, [this] {
    touch();
    FDataReady = true;
    startTransferCommand();
  });
  connect(FData, &QTcpSocket::readyRead, this, &FtpClient::onDataReadyRead);
  connect(FData, &QTcpSocket::bytesWritten, this, &FtpClient::onDataBytesWritten);
  connect(FData, &QTcpSocket::disconnected, this, &FtpClient::onDataClosed);
  connect(FData, &QTcpSocket::errorOccurred, this, [this] {
    // Before the connection stands, an error means it could not be opened and the request fails.
    // Afterwards the disconnected signal leads to onDataClosed, which decides the end together
    // with the final reply.
    if (!FData || FDataReady) return;  // a closing after the transfer: disconnected follows
    fail(QStringLiteral("Impossibile aprire la connessione dati: ") + FData->errorString());
  });
  FData->connectToHost(FControl->peerAddress(), quint16(port));
}

void FtpClient::onIncomingData() {
  if (!FListener) return;
  QTcpSocket* socket = FListener->nextPendingConnection();
  if (!socket) return;
  // Accepts one connection, and only from the host of the control connection. The tolerant
  // comparison treats an IPv4 address and its IPv6-mapped form as equal, since the two sockets may
  // report the same host differently.
  if (FData || !FControl || socket->peerAddress().isEqual(FControl->peerAddress(), QHostAddress::TolerantConversion) == false) {
    socket->abort();
    socket->deleteLater();
    return;
  }
  socket->setParent(this);
  FData = socket;
  FListener->close();
  connect(FData, &QTcpSocket::readyRead, this, &FtpClient::onDataReadyRead);
  connect(FData, &QTcpSocket::bytesWritten, this, &FtpClient::onDataBytesWritten);
  connect(FData, &QTcpSocket::disconnected, this, &FtpClient::onDataClosed);
  touch();
  FDataReady = true;
  if (FRequest == FtpRequest::Put && FTransferStarted) sendMoreData();
  // Bytes that came in before readyRead was connected would raise no signal here, so they are read
  // at once. FData is tested again because sendMoreData may have failed and closed it.
  if (FData && FData->bytesAvailable() > 0) onDataReadyRead();
}

// The step changes before the command is sent, so the next reply is read as the answer to the
// transfer and not to its set-up.
void FtpClient::startTransferCommand() {
  FStep = Step::Transfer;
  switch (FRequest) {
    case FtpRequest::List: sendCommand("LIST", FHostFileName); break;
    case FtpRequest::Get: sendCommand("RETR", FHostFileName); break;
    case FtpRequest::Put: sendCommand("STOR", FHostFileName); break;
    default: break;
  }
}

// Moves what has arrived into LocalStream. The size bounds are tested before writing, so a block
// that would pass them is not stored: with a bound of 1000 bytes and 900 received, a block of 101
// ends the request and the stream keeps 900.
void FtpClient::onDataReadyRead() {
  if (!FData) return;
  touch();
  const QByteArray bytes = FData->readAll();
  if (bytes.isEmpty()) return;
  if (FRequest != FtpRequest::List && FRequest != FtpRequest::Get) return;
  // A listing is held in memory: a server that never ends one is cut off.
  if (FRequest == FtpRequest::List && FTransferred + bytes.size() > MaxListingBytes) {
    fail(QStringLiteral("Elenco della cartella troppo lungo"));
    return;
  }
  if (FRequest == FtpRequest::Get && FMaxReceiveBytes > 0 && FTransferred + bytes.size() > FMaxReceiveBytes) {
    FStoppedBy = FtpStop::SizeLimit;
    fail(QStringLiteral("Il file sul server è più grande del previsto"));
    return;
  }
  if (!FLocalStream || FLocalStream->write(bytes) != bytes.size()) {
    fail(QStringLiteral("Errore nella scrittura/lettura file"));
    return;
  }
  FTransferred += bytes.size();
  markProgress();
  if (OnProgress) OnProgress(FTransferred);
}

// Restarts the progress timer only after a full step since the last mark. From mark 0, a total of
// 1000 bytes changes nothing; 1100 sets the mark there, and the next restart needs a total of
// 2124.
void FtpClient::markProgress() {
  if (FTransferred - FProgressMark < ProgressStepBytes) return;
  FProgressMark = FTransferred;
  FProgressTimer->start(effectiveTimeoutMs());
}

// FStoppedBy is set before fail, because fail calls OnRequestDone and the owner may ask StoppedBy
// from there.
void FtpClient::onNoProgress() {
  if (FRequest != FtpRequest::List && FRequest != FtpRequest::Get) return;
  FStoppedBy = FtpStop::NoProgress;
  fail(QStringLiteral("Timeout: il trasferimento non procede (meno di %1 byte in %2 secondi)")
           .arg(ProgressStepBytes)
           .arg(effectiveTimeoutMs() / 1000));
}

// Fills the socket's queue up to MaxQueuedBytes and returns; onDataBytesWritten calls it again as
// the queue drains. A large file is thus never held in memory whole.
void FtpClient::sendMoreData() {
  if (!FData || FRequest != FtpRequest::Put) return;
  while (FData->bytesToWrite() < MaxQueuedBytes) {
    if (FPendingWrite.isEmpty()) {
      if (!FLocalStream) {
        fail(QStringLiteral("Errore nella scrittura/lettura file"));
        return;
      }
      FPendingWrite = FLocalStream->read(ChunkSize);
      // An empty read means either the end of the stream or a failed read, and atEnd tells them
      // apart. Without that test a read error would pass for a complete upload.
      if (FPendingWrite.isEmpty()) {
        if (!FLocalStream->atEnd()) {
          fail(QStringLiteral("Errore nella scrittura/lettura file"));
          return;
        }
        // Closing the data connection tells the server that the file is complete. While bytes are
        // still queued nothing is closed; the call made after the last of them is written gets
        // here again. An empty file closes at once.
        if (FData->bytesToWrite() == 0) FData->disconnectFromHost();
        return;
      }
    }
    const qint64 written = FData->write(FPendingWrite);
    if (written < 0) {
      fail(QStringLiteral("Errore nella connessione dati"));
      return;
    }
    // write may take fewer bytes than offered; the rest stays at the front of FPendingWrite and
    // goes out before the stream is read again.
    FPendingWrite.remove(0, written);
  }
}

void FtpClient::onDataBytesWritten(qint64 bytes) {
  touch();
  // Uploads are counted as the socket hands bytes on, not when they are queued, so OnProgress does
  // not run ahead by the size of the queue.
  FTransferred += bytes;
  if (OnProgress) OnProgress(FTransferred);
  sendMoreData();
}

void FtpClient::onDataClosed() {
  if (!FData) return;
  // The last bytes may still sit in the socket when it closes. Reading them can end the request,
  // by a size bound or a write error, hence the test of FRequest that follows.
  if (FData->bytesAvailable() > 0) onDataReadyRead();
  if (FRequest == FtpRequest::None) return;
  FDataDone = true;
  // The data is whole: what is left is the final reply, timed as any.
  FProgressTimer->stop();
  checkTransferEnd();
}

void FtpClient::checkTransferEnd() {
  // Both the final reply and the end of the data must have come: they
  // arrive on two connections in either order.
  if (FTransferReplyDone && FDataDone) finish(FTransferReplyCode);
}

// --- ends -------------------------------------------------------------------------------------

void FtpClient::onTimeout() {
  if (FRequest == FtpRequest::None) return;
  if (FReplyStartMs > 0) fail(QStringLiteral("Timeout: la risposta del server non finisce"));
  else fail(QStringLiteral("Timeout: il server non risponde"));
}

void FtpClient::fail(const QString& message) {
  // Read before closeAll, which clears both values. The owner hears OnSessionClosed first and
  // OnRequestDone second; a failure during log-in gives only the latter.
  const bool wasOpen = FSessionOpen && FControl;
  closeAll();
  if (wasOpen && OnSessionClosed) OnSessionClosed();
  finish(ReplyNetworkError, message);
}

// The common end of a request. Without a message the texts of the server's reply stay as they are.
// The control connection is left open, so a finished transfer can be followed by another request.
void FtpClient::finish(int statusCode, const QString& errorMessage) {
  const FtpRequest request = FRequest;
  FStatusCode = statusCode;
  if (!errorMessage.isEmpty()) {
    FErrorMessage = errorMessage;
    FLastResponse = errorMessage;
  }
  FRequest = FtpRequest::None;
  FStep = Step::Idle;
  FTimer->stop();
  FProgressTimer->stop();
  closeData();
  // Must stay last: the slot is free and the timers are stopped, so the handler may start the next
  // request from here. Anything done after it would act on that new request.
  if (request != FtpRequest::None && OnRequestDone) OnRequestDone(request, statusCode);
}

// May be called with nothing open, and more than once. The member is cleared and the signals are
// cut before abort, so that closing does not come back as onDataClosed; deleteLater is needed
// because this often runs inside a slot called by that very socket.
void FtpClient::closeData() {
  if (FData) {
    QTcpSocket* data = FData;
    FData = nullptr;
    data->disconnect(this);
    data->abort();
    data->deleteLater();
  }
  if (FListener) {
    QTcpServer* listener = FListener;
    FListener = nullptr;
    listener->disconnect(this);
    listener->close();
    listener->deleteLater();
  }
  FDataReady = false;
  FPendingWrite.clear();
}

void FtpClient::closeAll() {
  closeData();
  if (FControl) {
    QTcpSocket* control = FControl;
    FControl = nullptr;
    control->disconnect(this);
    control->abort();
    control->deleteLater();
  }
  // FReplies is emptied with the connection, or half a reply from the old server would be joined
  // to the greeting of the next.
  FSessionOpen = false;
  FReplies.clear();
  FReplyStartMs = 0;
}
