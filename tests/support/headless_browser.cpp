/*
 * Loads pages in a headless Chromium over the DevTools protocol and returns their DOM, console
 * lines and, if asked, a screenshot. A visit makes up to two attempts; an attempt starts the
 * browser if none runs, opens a browser context and session for the page, and sends its commands
 * through call(). While call() or pumpUntil() waits, readMessages() splits the incoming bytes and
 * dispatch() files answers by id and events under the Visit of their session. Everything runs on
 * the caller's thread, and stop() resets the shared connection state, so the next attempt begins
 * with a new process.
 */
#include "headless_browser.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

#include "test_support.h"

extern char** environ;

namespace testing_support {

namespace {

// How long a browser may take to start and to let a page go.
constexpr int StartMs = 30000;
constexpr int CleanUpMs = 10000;

// The document as --dump-dom writes it: the doctype on a line of its own,
// then the root element.
const char* const DumpScript =
    "(document.doctype ? new XMLSerializer().serializeToString(document.doctype) + '\\n' : '') + "
    "document.documentElement.outerHTML";

QJsonObject object(const QJsonValue& value) { return value.toObject(); }

// "LEVEL:CONSOLE text (source:line)", as the browser's log wrote a console
// message.
QString consoleLine(const QString& level, const QString& text, const QString& source, int line) {
  QString result = level.toUpper() + QStringLiteral(":CONSOLE ") + text;
  if (!source.isEmpty()) result += QStringLiteral(" (%1:%2)").arg(source).arg(line + 1);
  return result;
}

// A remote object as the console shows it.
QString shown(const QJsonObject& value) {
  if (value.contains(QLatin1String("value"))) {
    const QJsonValue plain = value[QLatin1String("value")];
    // A string is shown without quotes. Other values are wrapped in an array to make a JSON
    // document and the brackets are cut off again: 42 becomes "[42]", then "42".
    return plain.isString()
               ? plain.toString()
               : QString::fromUtf8(QJsonDocument(QJsonArray{plain}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
  }
  // Numbers that JSON can't hold, such as NaN or -0, arrive as text in this field.
  if (value.contains(QLatin1String("unserializableValue")))
    return value[QLatin1String("unserializableValue")].toString();
  return value[QLatin1String("description")].toString();
}

// The environment of the browser: its home, settings and cache folders in
// its own folder, not in those of the test that started it, which go with
// the test. Its temporary folder is the test process's own: the browser
// puts a socket there, whose path must stay short.
std::vector<std::string> browserEnvironment(const QString& folder) {
  const std::pair<const char*, QString> own[] = {
      {"HOME", QDir(folder).filePath(QStringLiteral("home"))},
      {"XDG_CONFIG_HOME", QDir(folder).filePath(QStringLiteral("home/.config"))},
      {"XDG_CACHE_HOME", QDir(folder).filePath(QStringLiteral("home/.cache"))},
      {"XDG_DATA_HOME", QDir(folder).filePath(QStringLiteral("home/.local/share"))},
      {"TMPDIR", QDir(processFolder()).filePath(QStringLiteral("tmp"))}};
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    bool replaced = false;
    // The equals sign is part of the comparison, so that HOME replaces "HOME=..." but leaves a
    // variable such as "HOMEPAGE=..." alone.
    for (const auto& [name, path] : own) replaced = replaced || text.rfind(std::string(name) + '=', 0) == 0;
    if (!replaced) environment.push_back(text);
  }
  for (const auto& [name, path] : own) {
    QDir().mkpath(path);
    environment.push_back(std::string(name) + '=' + QFile::encodeName(path).toStdString());
  }
  return environment;
}

// Held by pointer so that endShared() can end the browser at a chosen moment, and shared() can
// make a new one afterwards.
std::unique_ptr<HeadlessBrowser>& sharedBrowser() {
  static std::unique_ptr<HeadlessBrowser> browser;
  return browser;
}

}  // namespace

// One page on its way: what its session's events said so far.
struct HeadlessBrowser::Visit {
  // Also the id of the page's main frame, which is how dispatch() tells the page's own load event
  // from that of an embedded frame.
  QString target;
  int loads = 0;  // load events of the page's main frame
  bool budgetSpent = false;
  bool gone = false;  // crashed or detached
  QStringList console;
};

// The first name found on the search path wins. An empty result, passed on as the program, makes
// start() fail at once.
QString HeadlessBrowser::findProgram() {
  for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found;
  }
  return {};
}

// Creating the object starts no process; the first visit does.
HeadlessBrowser& HeadlessBrowser::shared() {
  std::unique_ptr<HeadlessBrowser>& browser = sharedBrowser();
  if (!browser) browser = std::make_unique<HeadlessBrowser>(QDir(processFolder()).filePath(QStringLiteral("browser")));
  return *browser;
}

void HeadlessBrowser::endShared() { sharedBrowser().reset(); }

HeadlessBrowser::HeadlessBrowser(QString folder, QString program)
    : folder_(std::move(folder)), program_(std::move(program)) {}

HeadlessBrowser::~HeadlessBrowser() { stop(); }

// Returns true once the browser has answered a command. On failure nothing is left running and no
// descriptor stays open. It must be called with no browser running, since it overwrites pid_ and
// fd_.
bool HeadlessBrowser::start() {
  if (program_.isEmpty()) return false;
  // A fresh profile for every start: one a killed browser left is never reused.
  const QString profile = QDir(folder_).filePath(QStringLiteral("profile-%1").arg(starts_ + 1));
  QDir().mkpath(profile);
  const std::vector<std::string> environment = browserEnvironment(folder_);

  int ends[2];
  // One two-way socket serves both directions. Close-on-exec keeps other child processes from
  // inheriting an end, which would hold the connection open after stop() has closed ours.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
  // The browser's end above 4, so that putting it on 3 and 4 is a real copy
  // (without the close-on-exec flag).
  const int theirs = ::fcntl(ends[1], F_DUPFD_CLOEXEC, 5);
  ::close(ends[1]);
  if (theirs < 0) {
    ::close(ends[0]);
    return false;
  }
  const std::string log = QFile::encodeName(QDir(folder_).filePath(QStringLiteral("browser.log"))).toStdString();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // The file actions run in the order they were added: the error output can follow the log only
  // once descriptor 1 is the log, and the copies to 3 and 4 must be made before everything from 5
  // up, the source among them, is closed.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_adddup2(&actions, theirs, 3);
  posix_spawn_file_actions_adddup2(&actions, theirs, 4);
  posix_spawn_file_actions_addclosefrom_np(&actions, 5);
  // A process group of its own, so that all its processes can be ended at
  // once, with the signals as a fresh process has them.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  // An ignored signal stays ignored across exec, so a test that ignores SIGPIPE, for example,
  // would otherwise pass that on to the browser.
  for (const int signal : {SIGPIPE, SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&defaults, signal);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  // Group 0 means a new group whose id is the child's own pid; stop() relies on this when it
  // signals -pid.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);

  const std::vector<std::string> arguments = {QFile::encodeName(program_).toStdString(),
                                              "--headless",
                                              "--no-sandbox",
                                              "--disable-gpu",
                                              "--no-first-run",
                                              "--mute-audio",
                                              "--user-data-dir=" + QFile::encodeName(profile).toStdString(),
                                              "--remote-debugging-pipe"};
  std::vector<char*> argv;
  // The pointers lead into the strings of arguments and environment, so neither vector may change
  // before the spawn.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int failed = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(theirs);
  if (failed != 0) {
    ::close(ends[0]);
    return false;
  }
  // Counted as soon as a process exists, even if it never answers: if the first one stays silent,
  // the next start uses profile-2, not the folder the first has written to.
  ++starts_;
  pid_ = pid;
  // The socket becomes non-blocking, because readMessages() reads until nothing is left and send()
  // does its waiting in poll(), where the deadline can be checked.
  fd_ = ends[0];
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  // Ready once it answers.
  if (call(QStringLiteral("Browser.getVersion"), {}, {}, QDeadlineTimer(StartMs)).contains(QLatin1String("result")))
    return true;
  stop();
  return false;
}

// Ends the browser and brings the connection state back to empty; with none running it does no
// harm. The browser gets up to five seconds to leave by itself before its whole group is killed.
void HeadlessBrowser::stop() {
  if (fd_ >= 0) ::close(fd_);  // the browser ends when its pipe does
  fd_ = -1;
  if (pid_ > 0) {
    const pid_t pid = static_cast<pid_t>(pid_);
    QDeadlineTimer patience(5000);
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && !patience.hasExpired())
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(-pid, SIGKILL);  // what is left of its processes
    // Still 0 means the main process outlasted its time. It has just been killed and must be
    // reaped here, or it would remain as a zombie.
    if (ended == 0) ::waitpid(pid, &status, 0);
  }
  pid_ = 0;
  // Half a message or an unclaimed answer from this connection must not mix with those of the next
  // browser.
  received_.clear();
  answers_.clear();
  // Lets a wait in attempt() see that its page won't come any more.
  for (auto& [session, visit] : visits_) visit->gone = true;
}

bool HeadlessBrowser::send(const QJsonObject& message, QDeadlineTimer deadline) {
  // A zero byte ends each message on the pipe. It can't occur inside one, since JSON escapes
  // control characters.
  const QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\0';
  qsizetype sent = 0;
  while (running() && sent < bytes.size()) {
    // The socket may take just part of a long message, so sent marks where to go on. MSG_NOSIGNAL
    // turns a closed connection into an error return instead of a SIGPIPE that would end the test
    // process.
    const ssize_t written =
        ::send(fd_, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
    if (written > 0) {
      sent += written;
      continue;
    }
    // A full buffer or an interruption is worth another try; other errors mean the connection is
    // lost, and the browser is stopped below.
    if (written < 0 && errno != EAGAIN && errno != EINTR) break;
    if (deadline.hasExpired()) return false;
    pollfd ready{fd_, POLLOUT, 0};
    ::poll(&ready, 1, static_cast<int>(std::min<qint64>(deadline.remainingTime(), 1000)));
  }
  if (sent == bytes.size()) return true;
  stop();
  return false;
}

// Sends one command and waits for the answer with its id, while events that arrive in between are
// dispatched as usual. An empty session addresses the browser itself. An empty object means no
// answer came; a command the browser rejects does get one, but without "result", which is why
// callers look for that key.
QJsonObject HeadlessBrowser::call(const QString& method, const QJsonObject& params, const QString& session,
                                  QDeadlineTimer deadline) {
  if (!running()) return {};
  const int id = ++nextId_;
  QJsonObject message{
      {QStringLiteral("id"), id}, {QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
  if (!session.isEmpty()) message.insert(QStringLiteral("sessionId"), session);
  if (!send(message, deadline)) return {};
  if (!pumpUntil([&] { return answers_.count(id) > 0; }, deadline)) return {};
  QJsonObject answer = answers_[id];
  answers_.erase(id);
  return answer;
}

template <typename Done>
bool HeadlessBrowser::pumpUntil(Done done, QDeadlineTimer deadline) {
  // The condition is tested before the deadline, so something that has already arrived counts even
  // when time is up.
  while (!done()) {
    if (!running() || deadline.hasExpired()) return false;
    // Waits in slices of at most a second, then looks at the condition and the deadline again.
    readMessages(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 1000)));
  }
  return true;
}

// Waits up to waitMs for the first bytes, takes all that is there, then dispatches the complete
// messages.
void HeadlessBrowser::readMessages(int waitMs) {
  pollfd ready{fd_, POLLIN, 0};
  if (::poll(&ready, 1, waitMs) <= 0) return;
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
    if (got > 0) {
      received_.append(chunk, got);
      continue;
    }
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) break;
    // Zero bytes mean the browser closed its end. stop() also clears received_, so there is
    // nothing left to split.
    stop();  // the browser is gone
    return;
  }
  qsizetype end = 0;
  // An incomplete tail waits for the next read: of "{A}", a zero byte and "{B", the first part is
  // dispatched and "{B" stays. The message is removed before it is dispatched, and the buffer
  // searched afresh, because answering a dialog can fail and stop the browser, which clears the
  // buffer.
  while ((end = received_.indexOf('\0')) >= 0) {
    const QJsonDocument message = QJsonDocument::fromJson(received_.left(end));
    received_.remove(0, end + 1);
    dispatch(message.object());
  }
}

void HeadlessBrowser::dispatch(const QJsonObject& message) {
  // Answers carry an id, events don't. The answer is stored even if nobody waits for it.
  if (message.contains(QLatin1String("id"))) {
    answers_[message[QLatin1String("id")].toInt()] = message;
    return;
  }
  const QString method = message[QLatin1String("method")].toString();
  const QJsonObject params = object(message[QLatin1String("params")]);
  // These events name the session or target they concern in their parameters, so they are matched
  // against the visits before the lookup by the message's own session.
  if (method == QLatin1String("Target.detachedFromTarget") || method == QLatin1String("Target.targetCrashed")) {
    for (auto& [session, visit] : visits_)
      if (session == params[QLatin1String("sessionId")].toString() ||
          visit->target == params[QLatin1String("targetId")].toString())
        visit->gone = true;
    return;
  }
  const auto found = visits_.find(message[QLatin1String("sessionId")].toString());
  // Events of the browser itself, or of a session whose visit is over, have no entry here and are
  // dropped.
  if (found == visits_.end()) return;
  Visit& visit = *found->second;
  if (method == QLatin1String("Page.lifecycleEvent")) {
    if (params[QLatin1String("name")].toString() == QLatin1String("load") &&
        params[QLatin1String("frameId")].toString() == visit.target)
      ++visit.loads;
  } else if (method == QLatin1String("Emulation.virtualTimeBudgetExpired")) {
    visit.budgetSpent = true;
  } else if (method == QLatin1String("Inspector.targetCrashed")) {
    visit.gone = true;
  } else if (method == QLatin1String("Page.javascriptDialogOpening")) {
    // A headless browser has no one to answer a dialog: it is accepted, as
    // the browser does without the protocol, and noted.
    visit.console << consoleLine(QStringLiteral("info"),
                                 QStringLiteral("dialog: ") + params[QLatin1String("message")].toString(), {}, 0);
    // Sent without waiting for the answer: call() would start reading messages again from inside
    // this dispatch. The page stays blocked until the dialog is answered.
    send({{QStringLiteral("id"), ++nextId_},
          {QStringLiteral("method"), QStringLiteral("Page.handleJavaScriptDialog")},
          {QStringLiteral("params"), QJsonObject{{QStringLiteral("accept"), true}}},
          {QStringLiteral("sessionId"), found->first}},
         QDeadlineTimer(CleanUpMs));
  } else if (method == QLatin1String("Runtime.consoleAPICalled")) {
    const QString type = params[QLatin1String("type")].toString();
    // Whatever is neither an error, a failed assertion nor a warning counts as info, so
    // console.log and console.debug look the same here.
    const QString level = type == QLatin1String("error") || type == QLatin1String("assert") ? QStringLiteral("error")
                          : type == QLatin1String("warning")                                ? QStringLiteral("warning")
                                                                                            : QStringLiteral("info");
    QStringList words;
    for (const QJsonValue argument : params[QLatin1String("args")].toArray()) words << shown(argument.toObject());
    // The innermost call frame is where the console call stands. Without a stack trace the frame
    // is an empty object, its url is empty, and consoleLine() leaves the position out.
    const QJsonObject frame =
        object(object(params.value(QLatin1String("stackTrace"))).value(QLatin1String("callFrames")).toArray().first());
    visit.console << consoleLine(level, words.join(QLatin1Char(' ')), frame[QLatin1String("url")].toString(),
                                 frame[QLatin1String("lineNumber")].toInt());
  } else if (method == QLatin1String("Runtime.exceptionThrown")) {
    const QJsonObject details = object(params[QLatin1String("exceptionDetails")]);
    const QJsonObject thrown = object(details[QLatin1String("exception")]);
    QString text = details[QLatin1String("text")].toString();
    // An error's description holds its stack as well; its first line is enough, as in "Uncaught
    // Error: boom".
    if (!thrown.isEmpty()) text += QLatin1Char(' ') + shown(thrown).section(QLatin1Char('\n'), 0, 0);
    visit.console << consoleLine(QStringLiteral("error"), text, details[QLatin1String("url")].toString(),
                                 details[QLatin1String("lineNumber")].toInt());
  } else if (method == QLatin1String("Log.entryAdded")) {
    // Messages from the browser rather than from a script, such as a resource that failed to load.
    const QJsonObject entry = object(params[QLatin1String("entry")]);
    visit.console << consoleLine(entry[QLatin1String("level")].toString(), entry[QLatin1String("text")].toString(),
                                 entry[QLatin1String("url")].toString(), entry[QLatin1String("lineNumber")].toInt());
  }
}

// Takes one page from a new context to its result. Stalled means no usable result, and visit() may
// try again; Refused means the browser reported an error for the navigation, which is final;
// Finished means the DOM, and the screenshot if asked for, are in page.
HeadlessBrowser::Outcome HeadlessBrowser::attempt(const QString& url, int budgetMs, QSize shot, Page& page) {
  if (!running() && !start()) return Outcome::Stalled;
  // One deadline covers all steps up to the screenshot, so a slow load leaves less time for the
  // rest. Starting the browser isn't counted.
  const QDeadlineTimer deadline(pageDeadlineMs_);
  // A missing answer or field comes out as an undefined value, whose toString() is empty; the
  // checks below therefore treat a failed call and an absent id alike.
  auto result = [](const QJsonObject& answer, const char* name) -> QJsonValue {
    return object(answer.value(QLatin1String("result"))).value(QLatin1String(name));
  };
  // A context of its own keeps cookies and storage apart from those of other pages, and disposing
  // of it closes the page too.
  const QString context =
      result(call(QStringLiteral("Target.createBrowserContext"), {}, {}, deadline), "browserContextId").toString();
  if (context.isEmpty()) return Outcome::Stalled;
  Visit visit;
  visit.target =
      result(
          call(QStringLiteral("Target.createTarget"),
               {{QStringLiteral("url"), QStringLiteral("about:blank")}, {QStringLiteral("browserContextId"), context}},
               {}, deadline),
          "targetId")
          .toString();
  // With flatten, the session's messages travel on the same connection and carry a sessionId,
  // which dispatch() needs to find the visit.
  const QString session =
      result(call(QStringLiteral("Target.attachToTarget"),
                  {{QStringLiteral("targetId"), visit.target}, {QStringLiteral("flatten"), true}}, {}, deadline),
             "sessionId")
          .toString();
  if (session.isEmpty()) return Outcome::Stalled;
  visits_[session] = &visit;
  // visits_ points to a local variable, so the entry has to go on whichever path the function
  // returns. Declared after visit, this guard is destroyed before it.
  struct Forget {
    std::map<QString, Visit*>& visits;
    QString session;
    ~Forget() { visits.erase(session); }
  } forget{visits_, session};

  auto command = [&](const char* method, const QJsonObject& params = {}) {
    return call(QString::fromLatin1(method), params, session, deadline);
  };
  // Switched on before the navigation, so that messages from the page's first scripts aren't
  // missed.
  for (const char* domain : {"Page.enable", "Runtime.enable", "Log.enable"}) command(domain);
  command("Page.setLifecycleEventsEnabled", {{QStringLiteral("enabled"), true}});
  // load() passes a default QSize, which is invalid and means no screenshot. The scale factor of 1
  // makes one CSS pixel one image pixel.
  if (shot.isValid()) {
    command("Emulation.setDeviceMetricsOverride", {{QStringLiteral("width"), shot.width()},
                                                   {QStringLiteral("height"), shot.height()},
                                                   {QStringLiteral("deviceScaleFactor"), 1},
                                                   {QStringLiteral("mobile"), false}});
    command("Emulation.setScrollbarsHidden", {{QStringLiteral("hidden"), true}});
  }
  const QJsonObject navigated = command("Page.navigate", {{QStringLiteral("url"), url}});
  const QString refusal = result(navigated, "errorText").toString();
  Outcome outcome = Outcome::Stalled;
  // The first load event after the navigation began (the blank page's came
  // before its answer): the page's own, or that of a page it went on to at
  // once.
  visit.loads = 0;
  // ran stays true only while each step succeeds. With a budget of 5000, a 3000 ms timer fires
  // without that much real waiting, and time stands still while requests are pending. A budget of
  // 0 skips this, and the DOM is taken right after the load event.
  bool ran = refusal.isEmpty() && navigated.contains(QLatin1String("result")) &&
             pumpUntil([&] { return visit.gone || visit.loads > 0; }, deadline) && !visit.gone;
  // From there on the page's timers run in virtual time.
  if (ran && budgetMs > 0)
    ran = command("Emulation.setVirtualTimePolicy",
                  {{QStringLiteral("policy"), QStringLiteral("pauseIfNetworkFetchesPending")},
                   {QStringLiteral("budget"), budgetMs},
                   {QStringLiteral("maxVirtualTimeTaskStarvationCount"), 9999}})
              .contains(QLatin1String("result")) &&
          pumpUntil([&] { return visit.gone || visit.budgetSpent; }, deadline) && !visit.gone;
  if (ran) {
    const QJsonValue dom =
        object(result(command("Runtime.evaluate", {{QStringLiteral("expression"), QString::fromLatin1(DumpScript)},
                                                   {QStringLiteral("returnByValue"), true}}),
                      "result"))
            .value(QLatin1String("value"));
    // If the script threw or the call timed out there is no string, and the outcome stays Stalled.
    if (dom.isString()) {
      page.dom = dom.toString();
      outcome = Outcome::Finished;
    }
  }
  if (outcome == Outcome::Finished && shot.isValid()) {
    const QString png =
        result(command("Page.captureScreenshot", {{QStringLiteral("format"), QStringLiteral("png")}}), "data")
            .toString();
    page.screenshot = QImage::fromData(QByteArray::fromBase64(png.toLatin1()), "PNG");
    // A missing or unreadable image spoils the whole attempt, even though the DOM has been read.
    if (page.screenshot.isNull()) outcome = Outcome::Stalled;
  }
  // Comes last so that it overrides what was decided above. The reason ends up in the console
  // lines, where the caller can read it.
  if (!refusal.isEmpty()) {
    visit.console << consoleLine(QStringLiteral("error"), refusal, url, 0);
    outcome = Outcome::Refused;
  }
  page.console = visit.console;
  // A stalled attempt skips this, since visit() stops the browser anyway. The clean-up has its own
  // time limit because the page may have used up the other. If it fails, the result still stands,
  // but the browser is stopped and the next page starts a new one.
  if (outcome != Outcome::Stalled &&
      !call(QStringLiteral("Target.disposeBrowserContext"), {{QStringLiteral("browserContextId"), context}}, {},
            QDeadlineTimer(CleanUpMs))
           .contains(QLatin1String("result")))
    stop();
  return outcome;
}

HeadlessBrowser::Page HeadlessBrowser::visit(const QString& url, int budgetMs, QSize shot) {
  Page page;
  Outcome outcome = attempt(url, budgetMs, shot, page);
  if (outcome == Outcome::Stalled) {
    // Once more in a freshly started browser.
    stop();
    // Drops what the first attempt may have left, such as a DOM without its screenshot.
    page = Page();
    outcome = attempt(url, budgetMs, shot, page);
    if (outcome == Outcome::Stalled) stop();
  }
  // A refused page is returned as not finished, without a second attempt.
  page.finished = outcome == Outcome::Finished;
  // Clears answers nobody collected, such as those to dialogs or to commands that ran out of time.
  answers_.clear();
  return page;
}

HeadlessBrowser::Page HeadlessBrowser::load(const QString& url, int budgetMs) { return visit(url, budgetMs, QSize()); }

// Pages are loaded one after another, and the result has one entry per address in the same order,
// even for those that failed.
std::vector<HeadlessBrowser::Page> HeadlessBrowser::loadAll(const QStringList& urls, int budgetMs) {
  std::vector<Page> pages;
  for (const QString& url : urls) pages.push_back(load(url, budgetMs));
  return pages;
}

HeadlessBrowser::Page HeadlessBrowser::screenshot(const QString& url, QSize size, int budgetMs) {
  return visit(url, budgetMs, size);
}

}  // namespace testing_support
