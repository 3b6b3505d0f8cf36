#pragma once
// The FTP connection of the publishing dialog: operations that look blocking
// on top of the asynchronous client. TQoFtpComm runs one operation at a time:
// it starts the client's request, then waits in a nested event loop (so the
// window stays alive and a "Stop" button can call Abort meanwhile) until the
// client reports the request done, and returns the server's reply code.
//
// Reply codes: the server's code (success when code / 100 == 2); -1 when an
// operation cannot start or no session could be opened; 200 while an
// operation starts; 0 after Abort; -7 while an upload opens its file; -6 when
// the network failed (refused, lost, silent beyond the client's time-out).
//
// A second operation while one runs raises EQoFtpError "Busy". Every wait
// ends: the client fails a request after Timeout seconds of silence, and the
// wait itself gives up a little after that should the client never answer.

#include "publishing/ftp_client.h"
#include "publishing/ftp_listing.h"

#include <QByteArray>
#include <QBuffer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

class QEventLoop;
class QIODevice;

// The FTP client with the buffer of the last listing and its parser.
class TMyFtpClient : public FtpClient {
  Q_OBJECT

public:
  explicit TMyFtpClient(QObject* parent = nullptr);
  ~TMyFtpClient() override;

  // Receives the raw bytes of a LIST.
  QBuffer* ListStream() { return &FListStream; }
  // The listing's lines, read from ListStream by the first NextEntry.
  const QStringList& ListLines() const { return FListLines; }
  int ListIndex() const { return FListIndex; }

  // Fills record with the next entry of the last listing ("." and ".." are
  // passed over); Kind 0 means the end.
  void NextEntry(T_Filedata& record);
  // Empties the listing buffer and its lines.
  void ResetListing();
  bool IsConnected() const { return Connected(); }

  // The date a Unix line without year takes (today unless a test sets it).
  void SetToday(double today) { FToday = today; }

private:
  QByteArray FListBytes;
  QBuffer FListStream;
  QStringList FListLines;
  int FListIndex = 0;
  double FToday = 0;
};

// Raised when an operation is asked for while another one runs.
class EQoFtpError : public std::runtime_error {
public:
  explicit EQoFtpError(const char* message) : std::runtime_error(message) {}
};

// What the connection asks of the transfer bar that owns it: shown while an
// operation runs, hidden when it ends. The bar reads BytesDone, BytesTotal
// and StatusText on its own timer.
class TQoFtpBarLink {
public:
  virtual ~TQoFtpBarLink() = default;
  virtual void ShowTransfer() = 0;
  virtual void HideTransfer() = 0;
};

class TQoFtpComm : public QObject {
  Q_OBJECT

public:
  explicit TQoFtpComm(QObject* parent = nullptr);
  ~TQoFtpComm() override;

  int LastReply() const { return FLastReply; }
  qint64 BytesDone() const { return FBytesDone; }
  qint64 BytesTotal() const { return FBytesTotal; }
  QString StatusText() const { return FStatusText; }
  bool ErrorShown() const { return FErrorShown; }
  // A connection failure is boxed once, however many operations meet it;
  // after this the next one is boxed again (the author connects afresh).
  void ResetErrorShown() { FErrorShown = false; }
  bool Busy() const { return FBusy; }
  // How many sessions have been opened: a new one starts in the log-in
  // folder, whatever folder the one before had entered.
  int Sessions() const { return FSessions; }
  TMyFtpClient* Client() { return FClient; }
  TQoFtpBarLink* Bar() const { return FBar; }
  // The bar that owns this connection (borrowed; the bar outlives it).
  void SetBar(TQoFtpBarLink* bar) { FBar = bar; }

  // Open, USER, PASS, TYPE I when not yet connected; the last reply code,
  // -1 when still not connected.
  int Connect();
  // CWD; a trailing "/" is dropped when the folder is longer than one character.
  int ChangeDir(const QString& folder);
  // PWD: the folder with "/" at its end; empty when no session could be opened.
  QString CurrentDir();
  // LIST into the client's listing buffer (emptied first).
  int ListCurrent(const QString& argument = QString());
  // QUIT, a new session, CWD folder, LIST, TYPE I: the reply of the TYPE,
  // or that of the CWD or LIST when it failed (and nothing after it ran).
  int RelistFolder(const QString& folder);
  int MakeDir(const QString& remotePath);
  int RemoveDir(const QString& remotePath);
  int DeleteFile(const QString& remotePath);
  int Rename(const QString& oldPath, const QString& newPath);
  // RETR into stream (borrowed for the call). A positive maxBytes bounds
  // what is taken: a file larger than that ends the transfer with -6.
  int GetToStream(const QString& remotePath, QIODevice* stream, qint64 maxBytes = 0);
  // STOR from a local file; -1 when either name is empty. A 553 reply that
  // names an "invalid directory" is retried once with the bare file name.
  // A transfer the server began and that failed (refused on the way, the
  // session lost) leaves no file cut short on the server: it is deleted, on
  // a new session when the old one is gone; one the author stopped is left.
  int PutFile(const QString& localFile, const QString& remotePath);
  // STOR from stream, from its current position (retried as PutFile).
  int PutStream(QIODevice* stream, const QString& remotePath);
  // QUIT when connected.
  void Quit();
  // Closes the client's connections at once; LastReply 0.
  void Abort();

  // How long the wait lets the client run without a word from the server
  // before giving up itself (the client's own time-out plus a margin).
  int WaitLimitMs() const;

private:
  void BeginOperation();
  void WaitDone();
  void EndOperation();
  void OpenSession(bool showError);
  // Frame steps 1 and 2: false (result -1) when no session could be opened.
  bool StartFrame();
  int RunRequest(bool started);
  int PutFrom(QIODevice* stream, const QString& remotePath);
  // After a STOR that failed once the server had begun it: the file it left
  // is deleted; the failure stays the outcome.
  int DiscardPartialUpload(int reply, const QString& remotePath);
  void ShowBar();
  void HideBar();

  int FLastReply = -1;
  qint64 FBytesDone = 0;
  qint64 FBytesTotal = 0;
  QString FStatusText;
  bool FErrorShown = false;
  bool FBusy = false;
  TMyFtpClient* FClient = nullptr;  // child of this object
  TQoFtpBarLink* FBar = nullptr;
  QEventLoop* FWaitLoop = nullptr;  // the loop of the running wait, if any
  qint64 FLastActivityMs = 0;
  int FWaitReplyOverride = 0;  // -6 when the last wait gave up on the client
  int FSessions = 0;
};
