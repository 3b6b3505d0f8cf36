#include "publishing/server_client.h"

#include "foundation/messages_and_shell.h"
#include "foundation/text_case.h"
#include "platform/code_page.h"

#include <QBuffer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QIODevice>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>

namespace sep = ServerExtensionProtocol;

namespace {

constexpr int CodePage = 1252;
const QString Stopped = QStringLiteral("Interrotto dall'utente");
// No reply of the server extension (a list page, a hypertext) comes near
// this; a larger one is cut off as a failure rather than filling memory.
constexpr qint64 MaxReplyBytes = 256LL * 1024 * 1024;

} // namespace

// What the worker and the GUI thread share while a job runs.
struct ServerProgress {
  std::atomic<bool> cancel{false};
  std::atomic<std::int64_t> total{0};
  std::atomic<std::int64_t> received{0};
  mutable QMutex mutex;
  QString text;

  void setText(const QString& value) {
    QMutexLocker lock(&mutex);
    text = value;
  }
  QString readText() const {
    QMutexLocker lock(&mutex);
    return text;
  }
};

// One job: copies of what it sends, and its outcome.
struct ServerJob {
  enum class Kind { Plain, Command } kind = Kind::Plain;
  QString url;
  QByteArray agent = sep::UserAgent;
  QString proxy;
  bool noCache = false;
  // Plain: a POST of body, or a GET (after a HEAD when headFirst).
  bool post = false;
  bool headFirst = false;
  QByteArray body;
  // Command: the log-in, then the command with the upload behind it.
  std::string user, pass, base, action, parameter;
  QByteArray upload;

  // Outcome.
  int status = -1;
  int httpStatus = -1;  // the last reply's, -1 without one
  QString statusText;
  QByteArray reply;
};

class ServerWorker : public QThread {
 public:
  ServerWorker(ServerJob& job, std::shared_ptr<ServerProgress> progress)
      : job_(job), progress_(std::move(progress)) {}

 protected:
  void run() override;

 private:
  struct Exchange {
    int status = -1;
    QString text;
    QByteArray reply;
    bool failed = false;  // no reply, a status of 400 or more, or too large
  };
  enum class Method { Head, Get, Post };
  Exchange send(QNetworkAccessManager& manager, Method method, const QByteArray& body);

  ServerJob& job_;
  std::shared_ptr<ServerProgress> progress_;
};

void ServerWorker::run() {
  QNetworkAccessManager manager;
  if (!job_.proxy.isEmpty()) {
    const int colon = job_.proxy.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int port = colon < 0 ? 8080 : job_.proxy.mid(colon + 1).toInt(&ok);
    manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, colon < 0 ? job_.proxy : job_.proxy.left(colon),
                                   static_cast<quint16>(colon < 0 || !ok ? 8080 : port)));
  } else {
    manager.setProxy(QNetworkProxy::NoProxy);
  }

  auto finish = [this](const Exchange& exchange) {
    job_.status = exchange.failed ? -6 : exchange.status;
    job_.httpStatus = exchange.status;
    job_.statusText = exchange.text;
    job_.reply = exchange.reply;
  };

  if (job_.kind == ServerJob::Kind::Plain) {
    if (!job_.post && job_.headFirst) {
      send(manager, Method::Head, {});
      if (progress_->cancel) return;
    }
    finish(send(manager, job_.post ? Method::Post : Method::Get, job_.body));
    return;
  }

  // The log-in exchange, then the command proved by it.
  const Exchange login =
      send(manager, Method::Post, QByteArray::fromStdString(sep::CommandBody(job_.user, "", "", sep::ActionAuthIni, "")));
  if (progress_->cancel) return;
  const std::string challenge = sep::ChallengeLine(login.reply.toStdString());
  if (login.failed || login.status != 200 || challenge.size() != 32) {
    job_.status = -9;
    job_.statusText = platform::toUnicode(challenge, CodePage) + QStringLiteral("\nChallenge KO.");
    return;
  }
  const std::string proof = sep::LoginProof(challenge, job_.pass);
  const bool put = job_.action == sep::ActionPut;
  QByteArray body = QByteArray::fromStdString(
      sep::CommandBody(job_.user, proof, job_.base, job_.action, job_.parameter, put ? job_.upload.size() : -1));
  body += job_.upload;
  finish(send(manager, Method::Post, body));
}

ServerWorker::Exchange ServerWorker::send(QNetworkAccessManager& manager, Method method, const QByteArray& body) {
  Exchange exchange;
  QNetworkRequest request{QUrl(job_.url)};
  request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(job_.agent));
  if (method == Method::Post)
    request.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromLatin1(sep::ContentType));
  if (job_.noCache) request.setRawHeader("Pragma", "no-cache");
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  request.setTransferTimeout(TOxel3Comm::TransferTimeoutMs);

  progress_->total = 0;
  progress_->received = 0;
  progress_->setText(QStringLiteral("Connessione a ") + request.url().host() + QStringLiteral("..."));
  QNetworkReply* reply = method == Method::Head  ? manager.head(request)
                         : method == Method::Get ? manager.get(request)
                                                 : manager.post(request, body);
  bool tooLarge = false;
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, [this](qint64 sent, qint64 total) {
    progress_->setText(QStringLiteral("Invio: ") + QString::number(sent) + QStringLiteral(" di ") +
                       QString::number(total) + QStringLiteral(" bytes"));
  });
  QObject::connect(reply, &QNetworkReply::downloadProgress, &loop,
                   [this, reply, &tooLarge](qint64 received, qint64 total) {
                     progress_->total = total;
                     progress_->received = received;
                     progress_->setText(QStringLiteral("Ricevuti ") + QString::number(received) +
                                        QStringLiteral(" bytes"));
                     if (received > MaxReplyBytes || total > MaxReplyBytes) {
                       tooLarge = true;
                       reply->abort();
                     }
                   });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // The stop flag is looked at a few times a second.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [this, reply] {
    if (progress_->cancel) reply->abort();
  });
  poll.start(25);
  if (!reply->isFinished()) loop.exec();
  poll.stop();

  const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  exchange.status = code.isValid() ? code.toInt() : -1;
  exchange.text = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  const QNetworkReply::NetworkError error = reply->error();
  // Nothing but the stop flag and the size limit aborts a reply here: a
  // cancelled one that neither of them ended ran out of its silence.
  const bool silent = !progress_->cancel &&
                      (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError);
  if (tooLarge) {
    exchange.failed = true;
    exchange.text = QStringLiteral("La risposta del server supera i limiti ammessi.");
  } else if (exchange.status >= 400) {
    exchange.failed = true;
    exchange.text = QStringLiteral("HTTP ") + QString::number(exchange.status) + QLatin1Char(' ') + exchange.text;
  } else if (error != QNetworkReply::NoError || exchange.status < 0) {
    // A reply that began and broke off (the connection closed before the
    // length it announced, or it fell silent) is no reply: none of it is
    // taken.
    exchange.failed = true;
    if (silent)
      exchange.text = QStringLiteral("Il server non risponde da ") +
                      QString::number((TOxel3Comm::TransferTimeoutMs + 999) / 1000) + QStringLiteral(" secondi.");
    else if (exchange.status > 0)
      exchange.text = QStringLiteral("Risposta del server interrotta prima della fine (") + reply->errorString() +
                      QStringLiteral(").");
    else
      exchange.text = reply->errorString();
  }
  if (!exchange.failed) exchange.reply = reply->readAll();
  delete reply;
  return exchange;
}

// --- TOxel3Comm -------------------------------------------------------------------------------

TOxel3Comm::TOxel3Comm(QObject* owner)
    : QObject(owner), Now([] { return QDateTime::currentDateTime(); }), progress_(std::make_shared<ServerProgress>()) {}

TOxel3Comm::~TOxel3Comm() {
  // The worker holds a reference to its job, which lives on a caller's
  // stack: it is stopped and joined before anything goes.
  if (worker_) {
    progress_->cancel = true;
    worker_->wait();
  }
}

void TOxel3Comm::stopFor(const QString& value, QString& field) {
  if (value == field) return;
  Stop();
  field = value;
}

void TOxel3Comm::SetServer(const QString& value) { stopFor(value, server_); }
void TOxel3Comm::SetPort(const QString& value) { stopFor(value, port_); }
void TOxel3Comm::SetUser(const QString& value) { stopFor(value, user_); }
void TOxel3Comm::SetProxy(const QString& value) { stopFor(value, proxy_); }
void TOxel3Comm::SetcgiUpURL(const QString& value) { stopFor(value, cgiUpURL_); }

void TOxel3Comm::SetStatus(int status, const QString& text) {
  status_ = status;
  statusText_ = text;
}

QString TOxel3Comm::ProgressText() const { return progress_->readText(); }
void TOxel3Comm::ClearProgressText() { progress_->setText(QString()); }
std::int64_t TOxel3Comm::ReplyTotal() const { return progress_->total; }
std::int64_t TOxel3Comm::ReplyReceived() const { return progress_->received; }

bool TOxel3Comm::HasValidSection() const {
  return rightsValid_ && section_ >= 0 && section_ < static_cast<int>(rights_.size());
}

void TOxel3Comm::showBar() {
  if (OnShowBusy) OnShowBusy();
}

void TOxel3Comm::hideBar() {
  if (OnHideBusy) OnHideBusy();
}

void TOxel3Comm::clearPage() {
  pageLines_.clear();
  entries_.clear();
}

std::string TOxel3Comm::base() const { return HasValidSection() ? rights_[static_cast<std::size_t>(section_)].Base : std::string(); }

std::string TOxel3Comm::bytes(const QString& text) const { return platform::fromUnicode(text, CodePage); }

void TOxel3Comm::Stop() {
  if (worker_) {
    progress_->cancel = true;
    worker_->wait();
    worker_.reset();
  }
  hideBar();
  SetStatus(0, Stopped);
  busy_ = false;
  clearPage();
  rights_.clear();
  rightsValid_ = false;
  section_ = -1;
  loaded_ = -1;
  if (waitLoop_) waitLoop_->quit();
}

void TOxel3Comm::ResetBusy() { busy_ = false; }

bool TOxel3Comm::runJob(ServerJob& job) {
  job.proxy = proxy_;
  job.noCache = noCache_;
  busy_ = true;
  progress_ = std::make_shared<ServerProgress>();
  worker_ = std::make_unique<ServerWorker>(job, progress_);
  ServerWorker* worker = worker_.get();
  QEventLoop loop;
  connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
  worker->start();
  waitLoop_ = &loop;
  if (!worker->isFinished()) loop.exec();
  waitLoop_ = nullptr;
  // Stop has joined and dropped the worker while the loop ran.
  if (worker_.get() != worker) return false;
  worker_->wait();
  worker_.reset();
  SetStatus(job.status, job.statusText);
  httpStatus_ = job.httpStatus;
  ResetBusy();
  return true;
}

int TOxel3Comm::command(const char* action, const std::string& parameter, const QByteArray& upload) {
  showBar();
  ServerJob job;
  job.kind = ServerJob::Kind::Command;
  job.url = cgiUpURL_;
  job.user = bytes(user_);
  job.pass = bytes(pass_);
  job.base = base();
  job.action = action;
  job.parameter = parameter;
  job.upload = upload;
  if (!runJob(job)) return 0;
  const int result = checkCommandReply(job.reply);
  hideBar();
  ClearProgressText();
  return result;
}

int TOxel3Comm::checkCommandReply(const QByteArray& reply) {
  if (status_ != 200) return status_;
  if (reply.isEmpty()) {
    SetStatus(-8, QStringLiteral("Superamento quota o Password errata"));
  } else if (reply.front() != 'Y') {
    SetStatus(-7, platform::toUnicode(sep::ReplyExcerpt(reply.toStdString()), CodePage));
  }
  return status_;
}

const std::vector<SectionRight>& TOxel3Comm::Rights() {
  if (!rightsValid_) FetchRights();
  return rights_;
}

const std::vector<std::string>& TOxel3Comm::Entries() {
  if (loaded_ != section_) FetchListPage();
  return entries_;
}

QString TOxel3Comm::SectionAddress() const {
  if (!HasValidSection()) return QString();
  return QStringLiteral("http://") + server_ + QLatin1Char(':') + port_ + QLatin1Char('/') +
         platform::toUnicode(rights_[static_cast<std::size_t>(section_)].UrlPath, CodePage);
}

void TOxel3Comm::SetSection(int index) {
  if (index < 0 || index >= static_cast<int>(rights_.size()) || index == section_) return;
  section_ = index;
  loaded_ = -1;
  clearPage();
}

std::int64_t TOxel3Comm::Quota() const {
  return HasValidSection() ? static_cast<std::int64_t>(rights_[static_cast<std::size_t>(section_)].QuotaKB) * 1024 : 0;
}

std::int64_t TOxel3Comm::FreeSpace() { return sep::FreeSpace(Quota(), Entries()); }

int TOxel3Comm::FetchRights() {
  if (busy_) return -1;
  showBar();
  ServerJob job;
  job.url = cgiUpURL_;
  job.post = true;
  job.body = QByteArray::fromStdString(sep::CommandBody(bytes(user_), "", "", sep::ActionGetMyRights, ""));
  if (!runJob(job)) return 0;
  hideBar();
  rights_ = status_ == 200 ? sep::ParseRights(job.reply.toStdString(), bytes(user_)) : std::vector<SectionRight>();
  rightsValid_ = status_ == 200;
  clearPage();
  section_ = -1;
  loaded_ = -1;
  ClearProgressText();
  return status_;
}

int TOxel3Comm::FetchListPage() {
  if (!HasValidSection()) return -4;
  QByteArray page;
  QBuffer buffer(&page);
  buffer.open(QIODevice::ReadWrite);
  const int result = Download(SectionAddress() + QString::fromLatin1(sep::ListPageName), buffer);
  if (result == 200) {
    pageLines_ = sep::SplitLines(page.toStdString());
    entries_ = sep::ExtractEntries(pageLines_);
    loaded_ = section_;
  } else {
    clearPage();
    loaded_ = -1;
  }
  return result;
}

int TOxel3Comm::DownloadUrl(const QString& url, QIODevice& target, bool crawler) {
  if (busy_) return -1;
  SetStatus(status_, QStringLiteral("Occupato"));
  showBar();
  ServerJob job;
  job.url = url;
  job.headFirst = !crawler;
  job.agent = crawler ? QByteArray(CrawlerAgent) : QByteArray(sep::UserAgent);
  if (!runJob(job)) return 0;
  hideBar();
  ClearProgressText();
  if (status_ != -6) {
    if (target.write(job.reply) != job.reply.size()) SetStatus(-6, QStringLiteral("Errore nella scrittura/lettura file"));
    if (!target.isSequential()) target.seek(0);
  }
  return status_;
}

int TOxel3Comm::Upload(const QString& name, const QByteArray& data) {
  if (section_ < 0) return -4;
  if (busy_) return -1;
  return command(sep::ActionPut, bytes(name), data);
}

int TOxel3Comm::DeleteFile(const QString& name) {
  if (section_ < 0) return -4;
  if (busy_) return -1;
  return command(sep::ActionDelete, bytes(name), {});
}

int TOxel3Comm::ChangePassword(const QString& newPassword) {
  if (busy_) return -1;
  return command(sep::ActionChangePassword, sep::PasswordChangeParam(bytes(pass_), bytes(newPassword)), {});
}

bool TOxel3Comm::HasEntry(const QString& name) const { return sep::HasEntry(pageLines_, bytes(name)); }

void TOxel3Comm::RemoveEntry(const QString& name) { sep::RemoveEntry(pageLines_, bytes(name)); }

void TOxel3Comm::InsertEntry(const QString& name, const std::string& linkText, const QString& version,
                             std::int64_t size) {
  const QLocale locale = QLocale::system();
  const QString stamp = locale.toString(Now(), locale.dateFormat(QLocale::ShortFormat) + QStringLiteral(" HH:mm:ss"));
  sep::InsertEntry(pageLines_, bytes(name), linkText, bytes(version), size, bytes(stamp));
}

int TOxel3Comm::PublishFile(const QString& path, const std::string& title, const QString& version) {
  if (section_ < 0) return -4;
  SetStatus(0, Stopped);
  const std::int64_t size = FileSizeOf(path);
  if (Quota() > 0 && FreeSpace() < size &&
      MsgYesNo(QStringLiteral("Probabilmente supererai la quota. Procedo lo stesso?")) != platform::ResultYes)
    return 0;
  return StoreHypertext(version, QFileInfo(path).fileName(), path, title);
}

int TOxel3Comm::StoreHypertext(const QString& version, const QString& fileName, const QString& path,
                               const std::string& title) {
  if (!HasValidSection()) return -1;
  const QString name = fileName.toLower();
  // The name goes to the server in its 8-bit code page: a letter that code
  // page lacks would arrive as "?", storing the hypertext under another
  // name and cutting its address short.
  bool lossy = false;
  const std::string nameBytes = platform::fromUnicode(name, CodePage, &lossy);
  if (lossy || !sep::IsPublishableName(nameBytes)) {
    SetStatus(-6, QStringLiteral("Nome di file non valido per il server: ") + fileName +
                      QStringLiteral("\nSalvalo con un nome di lettere latine (anche accentate), cifre e segni "
                                     "diversi da \" < > / \\ ? # e pubblicalo di nuovo."));
    return status_;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    MsgError(QStringLiteral("Errore leggendo file: ") + path);
    SetStatus(-6, QStringLiteral("Errore nella scrittura/lettura file"));
    return status_;
  }
  const QByteArray content = file.readAll();
  file.close();
  showBar();
  const auto done = [this](int result) {
    hideBar();
    ClearProgressText();
    return result;
  };

  if (pageLines_.empty() && loaded_ != section_) {
    // The section's list page, unless the section has none: a page that
    // could not be read is never replaced by a template, which would drop
    // every hypertext it lists.
    const int read = FetchListPage();
    if (read != 200 && (read == 0 || (httpStatus_ != 404 && httpStatus_ != 410))) return done(read);
  }
  if (pageLines_.empty()) {
    bool fromTemplate = false;
    if (!templateURL_.isEmpty()) {
      QByteArray page;
      QBuffer buffer(&page);
      buffer.open(QIODevice::ReadWrite);
      const int result = Download(templateURL_, buffer);
      if (result == 0) return done(0);
      if (result == 200) {
        pageLines_ = sep::SplitLines(page.toStdString());
        fromTemplate = true;
      }
    }
    if (!fromTemplate) pageLines_ = sep::BuiltInTemplate();
  }
  const std::vector<std::string> before = pageLines_;
  if (HasEntry(name)) {
    if (MsgYesNo(QStringLiteral("Sovrascrivo l'ipertesto gi\u00E0 presente?")) != platform::ResultYes) return done(0);
    RemoveEntry(name);
  }
  const std::string parseUrl = bytes(cgiParseURL_);
  InsertEntry(name, sep::LinkText(parseUrl, base(), nameBytes, title), version, content.size());

  // Once the new list page is stored, a failed upload after it puts the
  // earlier page back, keeping the failure as the outcome: the section never
  // lists a hypertext the server did not take, nor one whose redirect page
  // is missing. The page held here follows the server's: after a failure it
  // is the earlier one again, so that the next publication neither takes
  // the entry that failed for one already there nor stores it along with
  // its own; where the server's page is not known, it is read afresh.
  const auto forget = [this] {
    clearPage();
    loaded_ = -1;
  };
  const auto failed = [&](int result) {
    // The script refused the page or the log-in failed: its page is unchanged.
    if (result == -7 || result == -8 || result == -9) pageLines_ = before;
    else if (result != 0) forget();
    return done(result);
  };
  const auto putBack = [&](int result) {
    if (result == 200 || result == 0) return done(result);
    if (result > 0) {
      forget();
      return done(result);
    }
    const int keptStatus = status_;
    const QString keptText = statusText_;
    if (Upload(QString::fromLatin1(sep::ListPageName), QByteArray::fromStdString(sep::JoinLines(before))) == 200) {
      SetStatus(keptStatus, keptText);
      pageLines_ = before;
    } else {
      forget();
    }
    return done(keptStatus);
  };
  int result = Upload(QString::fromLatin1(sep::ListPageName), QByteArray::fromStdString(sep::JoinLines(pageLines_)));
  if (result != 200) return failed(result);
  const QString redirect = QFileInfo(name).completeBaseName() + QStringLiteral(".htm");
  result = Upload(redirect, QByteArray::fromStdString(sep::RedirectPage(parseUrl, base(), nameBytes, title)));
  if (result != 200) return putBack(result);
  return putBack(Upload(name, content));
}

int TOxel3Comm::DeleteHypertext(const QString& fileName) {
  if (section_ < 0) return -1;
  const QString name = fileName.toLower();
  if (pageLines_.empty() || !HasEntry(name)) return -1;
  showBar();
  const std::vector<std::string> before = pageLines_;
  RemoveEntry(name);
  int result = Upload(QString::fromLatin1(sep::ListPageName), QByteArray::fromStdString(sep::JoinLines(pageLines_)));
  if (result == 200) {
    result = DeleteFile(name);
  } else if (result != 0) {
    // The server still lists the hypertext: so does the page held here, or
    // the next page stored would drop its entry while its file stays.
    pageLines_ = before;
    SetStatus(-5, statusText_);
    result = -5;
  }
  hideBar();
  ClearProgressText();
  return result;
}
