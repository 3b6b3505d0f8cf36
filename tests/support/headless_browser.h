// A headless Chromium that loads many pages in one process, for the tests
// that check an exported site in a real browser. Starting the browser costs
// seconds of processor time, a page a small part of that; so the browser is
// started once and told what to load over the DevTools protocol, JSON
// messages ended by a NUL byte that it reads on its descriptor 3 and answers
// on its descriptor 4 (--remote-debugging-pipe).
//
// Every page gets a browser context of its own (its own cookies, storage and
// cache, as a fresh profile gave it), is left to run its scripts as
// --virtual-time-budget does (after the load event, the page's timers run in
// a virtual time that waits for pending fetches, up to the budget), and
// gives its document as --dump-dom writes it. Every wait has a deadline: a
// page that does not finish in time is loaded once more in a freshly started
// browser, as a page that stalls now and then does; a page the browser
// cannot open is reported at once.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QImage>
#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

namespace testing_support {

class HeadlessBrowser {
 public:
  // What the browser made of a page.
  struct Page {
    QString dom;          // the document after its scripts ran
    QStringList console;  // "ERROR:CONSOLE Uncaught TypeError: ... (file.htm:12)": console.*, uncaught
                          // exceptions and the browser's own messages (a resource that failed to load)
    QImage screenshot;    // when one was asked for
    bool finished = false;
  };

  // Chromium as installed on the PATH; empty when it is not.
  static QString findProgram();

  // The browser of the test process, started at its first page and ended by
  // the test main after the last test. Its profile lives in the process's
  // folder; the pages of different tests share nothing but the process.
  static HeadlessBrowser& shared();
  static void endShared();

  // A browser whose profile and home are made in <folder>; started at the
  // first page, ended (and its processes reaped) with the object.
  explicit HeadlessBrowser(QString folder, QString program = findProgram());
  ~HeadlessBrowser();
  HeadlessBrowser(const HeadlessBrowser&) = delete;
  HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

  bool installed() const { return !program_.isEmpty(); }

  // The page at the address after its scripts ran for <budgetMs> of virtual
  // time (0: as the load event leaves it).
  Page load(const QString& url, int budgetMs = 2000);
  std::vector<Page> loadAll(const QStringList& urls, int budgetMs = 2000);
  // The same, with a picture of its window of <size> at a scale of 1 and
  // without scroll bars.
  Page screenshot(const QString& url, QSize size = QSize(800, 600), int budgetMs = 2000);

  // How long one page may take before it is given up (30 s unless set).
  void setPageDeadline(int ms) { pageDeadlineMs_ = ms; }
  // The browser's process while it runs, 0 otherwise.
  qint64 processId() const { return pid_; }
  // How many times the browser was started.
  int starts() const { return starts_; }

 private:
  struct Visit;
  enum class Outcome { Finished, Refused, Stalled };

  Outcome attempt(const QString& url, int budgetMs, QSize shot, Page& page);
  Page visit(const QString& url, int budgetMs, QSize shot);
  bool start();
  void stop();
  bool running() const { return fd_ >= 0; }
  bool send(const QJsonObject& message, QDeadlineTimer deadline);
  // Sends the command and waits for its answer; an empty object when none
  // came before the deadline, the answer's "error" object on an error.
  QJsonObject call(const QString& method, const QJsonObject& params, const QString& session, QDeadlineTimer deadline);
  // Reads and dispatches messages until <done> holds, the deadline passes or
  // the browser is gone; whether <done> holds.
  template <typename Done>
  bool pumpUntil(Done done, QDeadlineTimer deadline);
  void readMessages(int waitMs);
  void dispatch(const QJsonObject& message);

  QString folder_;
  QString program_;
  int pageDeadlineMs_ = 30000;
  qint64 pid_ = 0;
  int fd_ = -1;  // our end of the browser's pipe
  int starts_ = 0;
  int nextId_ = 0;
  QByteArray received_;
  std::map<int, QJsonObject> answers_;
  std::map<QString, Visit*> visits_;  // by session
};

}  // namespace testing_support
