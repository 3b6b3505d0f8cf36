#pragma once
// A small asynchronous FTP client (RFC 959) on QTcpSocket: one control
// connection, and one data connection per transfer, passive (PASV, or EPSV
// over IPv6) or active (PORT, or EPRT over IPv6). One request runs at a time;
// it is started by one of the ...Async calls and ends with OnRequestDone,
// never by a return value. The names a request works on are set before it
// starts (HostFileName, HostDirName, LocalStream), as the publishing code
// expects of an FTP component.
//
// Outcome of a request: StatusCode() is the last reply code of the server, or
// one of the client's own codes below when the failure is on our side
// (connection refused, host unknown, connection lost, silence beyond the
// time-out, a local stream that cannot be read or written). ErrorMessage()
// then says what happened. A request never waits forever: whenever nothing
// arrives on the control or data connection for Timeout seconds, the
// connections are closed and the request ends with ReplyNetworkError. Nor
// does a server that keeps talking hold it: a reply must be whole within
// Timeout seconds of its first bytes and within the reader's bounds of lines
// and bytes (FtpReplyReader), and a download within the bytes the caller
// expects (MaxReceiveBytes). Nor a server that sends a download a byte at a
// time: a listing or a download must bring ProgressStepBytes (or its end)
// in every Timeout seconds from its start, or it ends with
// ReplyNetworkError too. StoppedBy() tells which of these two bounds ended
// the last request.
//
// Text on the wire is UTF-8 (paths in commands, listing lines are decoded by
// whoever reads them), unless the server has shown that its names are in the
// Windows code page (LegacyText). A reply address in PASV is not trusted: the data
// connection always goes to the host of the control connection.

#include "publishing/ftp_replies.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QIODevice;
class QTcpServer;
class QTcpSocket;
class QTimer;

// The bound of the client that ended a request, if one did.
enum class FtpStop {
  None,
  SizeLimit,   // the download passed MaxReceiveBytes
  NoProgress,  // less than ProgressStepBytes in Timeout seconds
};

enum class FtpRequest {
  None,
  Connect,  // open the control connection, USER, PASS
  Quit,     // QUIT
  Cwd,      // CWD HostDirName
  Pwd,      // PWD; the folder in DirResult
  List,     // LIST [HostFileName] into LocalStream
  Mkd,      // MKD HostFileName
  Rmd,      // RMD HostFileName
  Dele,     // DELE HostFileName
  Rename,   // RNFR HostFileName, RNTO the new name
  Get,      // RETR HostFileName into LocalStream
  Put,      // STOR HostFileName from LocalStream (from its position)
  TypeSet,  // TYPE I
};

class FtpClient : public QObject {
  Q_OBJECT

public:
  // The client's own reply codes (the server's are 100 to 599).
  static constexpr int ReplyNetworkError = -6;  // no connection, lost, time-out
  static constexpr int ReplyNotStarted = -1;    // a request could not start
  static constexpr int DefaultTimeoutSeconds = 30;
  // The longest time-out kept (about 23 days): a longer one is taken as
  // this, as the timers count it in milliseconds.
  static constexpr int MaxTimeoutSeconds = 2000000;
  // What a listing or download must bring in every Timeout seconds.
  static constexpr qint64 ProgressStepBytes = 1024;

  explicit FtpClient(QObject* parent = nullptr);
  ~FtpClient() override;

  // Settings of the session.
  QString HostName() const { return FHostName; }
  void SetHostName(const QString& value) {
    if (value != FHostName) FLegacyText = false;
    FHostName = value;
  }
  int Port() const { return FPort; }
  void SetPort(int value) {
    if (value != FPort) FLegacyText = false;
    FPort = value;
  }
  // The server names its files in the Windows code page, not in UTF-8 (a
  // listing or a folder in a reply was not UTF-8): the names in commands are
  // then sent in that code page too, or the server would not know them. Set
  // by whoever reads such a listing; kept until the server changes.
  bool LegacyText() const { return FLegacyText; }
  void SetLegacyText(bool value) { FLegacyText = value; }
  // Seconds of silence after which a request fails; 0 or less means the
  // default, more than MaxTimeoutSeconds that bound.
  int Timeout() const { return FTimeout; }
  void SetTimeout(int value) { FTimeout = value; }
  QString UserName() const { return FUserName; }
  void SetUserName(const QString& value) { FUserName = value; }
  // Never written to a log or a status text.
  void SetPassWord(const QString& value) { FPassWord = value; }
  bool Passive() const { return FPassive; }
  void SetPassive(bool value) { FPassive = value; }

  // Names of the next request.
  QString HostFileName() const { return FHostFileName; }
  void SetHostFileName(const QString& value) { FHostFileName = value; }
  QString HostDirName() const { return FHostDirName; }
  void SetHostDirName(const QString& value) { FHostDirName = value; }
  // Borrowed: the stream a List or Get writes to and a Put reads from.
  QIODevice* LocalStream() const { return FLocalStream; }
  void SetLocalStream(QIODevice* stream) { FLocalStream = stream; }
  // The most bytes a Get may bring; more ends it with ReplyNetworkError.
  // 0 or less: no bound but the disk's.
  qint64 MaxReceiveBytes() const { return FMaxReceiveBytes; }
  void SetMaxReceiveBytes(qint64 value) { FMaxReceiveBytes = value; }

  // Results.
  int StatusCode() const { return FStatusCode; }
  // The last reply line of the server (or the client's own text).
  QString LastResponse() const { return FLastResponse; }
  QString ErrorMessage() const { return FErrorMessage; }
  FtpStop StoppedBy() const { return FStoppedBy; }
  // The server had begun the transfer of the last LIST, RETR or STOR (it
  // answered 1xx): a STOR that then failed has left a file on the server.
  bool TransferStarted() const { return FTransferStarted; }
  // What the last request left (its code and texts), to be put back after
  // a request that only tidies up after it.
  struct Outcome {
    int StatusCode = 0;
    QString LastResponse;
    QString ErrorMessage;
  };
  Outcome LastOutcome() const { return {FStatusCode, FLastResponse, FErrorMessage}; }
  void RestoreOutcome(const Outcome& outcome) {
    FStatusCode = outcome.StatusCode;
    FLastResponse = outcome.LastResponse;
    FErrorMessage = outcome.ErrorMessage;
  }
  // The folder of the last Pwd, unquoted.
  QString DirResult() const { return FDirResult; }
  bool Connected() const;
  FtpRequest CurrentRequest() const { return FRequest; }
  // When the running request last heard from the server or moved data
  // (milliseconds since the epoch).
  qint64 LastActivityMs() const { return FLastActivityMs; }

  // Requests: false when one already runs (or a request that needs a session
  // finds none); StatusCode() is then ReplyNotStarted and no OnRequestDone
  // follows.
  bool ConnectAsync();
  bool QuitAsync();
  bool CwdAsync();
  bool PwdAsync();
  bool ListAsync();
  bool MkdAsync();
  bool RmdAsync();
  bool DeleAsync();
  bool RenAsync(const QString& newName);
  bool GetAsync();
  bool PutAsync();
  bool TypeSetAsync();
  // Closes every connection at once; the running request ends silently
  // (no OnRequestDone) with StatusCode() 0.
  void Abort();

  // Events (one handler each, assigned by the owner).
  std::function<void()> OnSessionConnected;
  // The control connection closed, by either side, after it had been open.
  std::function<void()> OnSessionClosed;
  std::function<void(FtpRequest request, int statusCode)> OnRequestDone;
  // Bytes moved so far by the running transfer.
  std::function<void(qint64 count)> OnProgress;

private:
  enum class Step;
  bool startRequest(FtpRequest request, bool needsSession);
  bool transferAsync(FtpRequest request);
  void sendCommand(const QByteArray& verb, const QString& argument = QString());
  void onControlConnected();
  void onControlReadyRead();
  void onControlError();
  void onControlDisconnected();
  void handleReply(int code, const QString& text);
  void openDataConnection(const QString& reply, int code);
  void startTransferCommand();
  void onDataReadyRead();
  void onDataBytesWritten(qint64 bytes);
  void onDataClosed();
  void onIncomingData();
  void sendMoreData();
  void checkTransferEnd();
  void onTimeout();
  void onNoProgress();
  void markProgress();
  void touch();
  void finish(int statusCode, const QString& errorMessage = QString());
  void fail(const QString& message);
  void closeData();
  void closeAll();
  int effectiveTimeoutMs() const;

  QString FHostName;
  int FPort = 21;
  int FTimeout = DefaultTimeoutSeconds;
  QString FUserName;
  QString FPassWord;
  bool FPassive = true;
  bool FLegacyText = false;
  QString FHostFileName;
  QString FHostDirName;
  QPointer<QIODevice> FLocalStream;
  qint64 FMaxReceiveBytes = 0;
  qint64 FLastActivityMs = 0;
  qint64 FReplyStartMs = 0;  // when the reply now arriving began; 0 when none is open
  QString FNewName;

  int FStatusCode = 0;
  QString FLastResponse;
  QString FErrorMessage;
  QString FDirResult;

  FtpRequest FRequest = FtpRequest::None;
  Step FStep;
  bool FSessionOpen = false;  // the greeting was read on the control connection
  QTcpSocket* FControl = nullptr;
  QTcpSocket* FData = nullptr;
  QTcpServer* FListener = nullptr;
  QTimer* FTimer = nullptr;
  QTimer* FProgressTimer = nullptr;  // runs while a listing or download waits for its next step
  qint64 FProgressMark = 0;          // the bytes moved when the last step was reached
  FtpStop FStoppedBy = FtpStop::None;
  FtpReplyReader FReplies;
  bool FTransferReplyDone = false;  // 226/250 (or an error) after the transfer
  int FTransferReplyCode = 0;
  bool FDataDone = false;           // the data connection finished its part
  bool FDataReady = false;          // the data connection is open
  bool FTransferStarted = false;    // the server answered 1xx to the command
  qint64 FTransferred = 0;
  QByteArray FPendingWrite;         // bytes of the upload not yet given to the socket
};
