#pragma once
// TOxel3Comm: the client of the server extension. It fetches the user's
// rights, reads and rewrites a section's list page, uploads a hypertext with
// its redirect page, deletes and downloads hypertexts and changes the
// password (the exchange itself: server_protocol.h).
//
// Every exchange runs on a worker thread of its own with its own network
// manager; the caller stays on the GUI thread and waits in a nested event
// loop, so the window keeps painting and the transfer bar's stop button
// works. The worker never sees the client: it gets a copy of what it sends
// and hands back its reply, read by the GUI thread once the thread has been
// joined. Its progress (bytes and a short text) goes through a small shared
// record that the bar reads on its timer. Stop cancels through an atomic
// flag and joins the worker before anything is cleared.
//
// Outcomes are the status codes of the client (StatusCode): an HTTP status,
// or 0 stopped, -1 busy or nothing to do, -4 no section, -5 list page not
// updated before a deletion, -6 transfer failure, -7 refused by the script,
// -8 empty reply, -9 log-in failed.

#include "publishing/server_protocol.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QEventLoop;
class QIODevice;
struct ServerJob;
struct ServerProgress;
class ServerWorker;

class TOxel3Comm : public QObject {
  Q_OBJECT
 public:
  explicit TOxel3Comm(QObject* owner = nullptr);
  ~TOxel3Comm() override;

  // --- settings (changing Server, Port, User, Proxy or cgiUpURL stops the client)
  QString Server() const { return server_; }
  void SetServer(const QString& value);
  QString Port() const { return port_; }
  void SetPort(const QString& value);
  QString User() const { return user_; }
  void SetUser(const QString& value);
  // Kept in memory only, never written anywhere.
  QString Pass() const { return pass_; }
  void SetPass(const QString& value) { pass_ = value; }
  // "host:port" (port 8080 when missing); empty = direct.
  QString Proxy() const { return proxy_; }
  void SetProxy(const QString& value);
  bool NoCache() const { return noCache_; }
  void SetNoCache(bool value) { noCache_ = value; }
  QString cgiUpURL() const { return cgiUpURL_; }
  void SetcgiUpURL(const QString& value);
  QString cgiParseURL() const { return cgiParseURL_; }
  void SetcgiParseURL(const QString& value) { cgiParseURL_ = value; }
  QString TemplateURL() const { return templateURL_; }
  void SetTemplateURL(const QString& value) { templateURL_ = value; }

  // --- the transfer bar that shows the client (set by the bar)
  std::function<void()> OnShowBusy;
  std::function<void()> OnHideBusy;
  // The clock of the entry lines' publication time (a test sets its own).
  std::function<QDateTime()> Now;

  // --- state
  bool Busy() const { return busy_; }
  int Status() const { return status_; }
  QString StatusText() const { return statusText_; }
  void SetStatus(int status, const QString& text);
  // The HTTP status of the last reply (-1 without one).
  int HttpStatus() const { return httpStatus_; }
  // What the running exchange is doing, and its reply's size and progress
  // (total 0 or less: not known). Written by the worker, read by the bar.
  QString ProgressText() const;
  void ClearProgressText();
  std::int64_t ReplyTotal() const;
  std::int64_t ReplyReceived() const;

  bool RightsValid() const { return rightsValid_; }
  int Section() const { return section_; }
  int LoadedSection() const { return loaded_; }
  bool HasValidSection() const;
  const std::vector<std::string>& PageLines() const { return pageLines_; }

  // --- operations
  void Stop();
  virtual void ResetBusy();
  const std::vector<SectionRight>& Rights();
  const std::vector<std::string>& Entries();
  QString SectionAddress() const;
  void SetSection(int index);
  std::int64_t Quota() const;
  std::int64_t FreeSpace();
  int FetchRights();
  int FetchListPage();
  // The reply's body goes into target, which is then put back at its start.
  int DownloadUrl(const QString& url, QIODevice& target, bool crawler);
  int Download(const QString& url, QIODevice& target) { return DownloadUrl(url, target, false); }
  int Upload(const QString& name, const QByteArray& data);
  int DeleteFile(const QString& name);
  int ChangePassword(const QString& newPassword);
  int PublishFile(const QString& path, const std::string& title, const QString& version);
  int StoreHypertext(const QString& version, const QString& name, const QString& path, const std::string& title);
  int DeleteHypertext(const QString& name);
  bool HasEntry(const QString& name) const;
  void RemoveEntry(const QString& name);
  void InsertEntry(const QString& name, const std::string& linkText, const QString& version, std::int64_t size);

  // The identification sent with the crawler flag.
  static constexpr char CrawlerAgent[] = "Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)";
  // An exchange that stays silent this long fails (a test shortens it).
  static inline int TransferTimeoutMs = 60000;

 private:
  // Runs the job on a worker and waits for it; false when it was stopped
  // meanwhile (the client is then already reset).
  bool runJob(ServerJob& job);
  int command(const char* action, const std::string& parameter, const QByteArray& upload);
  int checkCommandReply(const QByteArray& reply);
  void showBar();
  void hideBar();
  void clearPage();
  std::string base() const;
  std::string bytes(const QString& text) const;
  void stopFor(const QString& value, QString& field);

  QString server_, port_, user_ = QStringLiteral("user unknown"), pass_, proxy_, cgiUpURL_, cgiParseURL_, templateURL_;
  bool noCache_ = false;

  std::vector<SectionRight> rights_;
  bool rightsValid_ = false;
  int section_ = -1;
  int loaded_ = -1;
  std::vector<std::string> pageLines_;
  std::vector<std::string> entries_;

  bool busy_ = false;
  int status_ = -1;
  QString statusText_ = QStringLiteral("Error unknown!");
  // The HTTP status of the last reply (-1 without one): a page the server
  // does not have (404) is told from one it failed to send.
  int httpStatus_ = -1;

  std::shared_ptr<ServerProgress> progress_;
  std::unique_ptr<ServerWorker> worker_;
  QEventLoop* waitLoop_ = nullptr;
};
