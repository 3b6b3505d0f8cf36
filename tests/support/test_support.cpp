/*
 * Puts a test suite's process-wide hooks in place and undoes them again, so that tests sharing one
 * process do not see each other's changes. Scope objects install a hook or take a lock when made
 * and give it up when destroyed. Absorbed failures from any thread go through one mutex to the
 * innermost open scope, or fail the test. Around each test the listener first snapshots
 * environment, locales and translators, then moves into a new sandbox, and afterwards puts the
 * snapshot back before it removes the folder.
 */
#include "test_support.h"

#include "platform/registry.h"
#include "platform/secret_store.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTimer>
#include <QTranslator>
#include <clocale>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <gtest/gtest.h>

extern char** environ;

namespace testing_support {

LaunchRecorder::LaunchRecorder() {
  platform::setLauncherHooks({[this](const QString& program, const QStringList& arguments) {
                                // The hooks hold this recorder's address, so it must stay in place
                                // while they are set. The destructor sets empty hooks rather than
                                // earlier ones, so recorders do not nest.
                                started.push_back({program, arguments});
                                return true;
                              },
                              [this](const QString& target) {
                                opened << target;
                                return true;
                              }});
}

LaunchRecorder::~LaunchRecorder() { platform::setLauncherHooks({}); }

MessageScript::MessageScript() {
  // The responder set before is kept and put back at the end, so scripts may nest as long as the
  // inner one ends first.
  previous_ = platform::setMessageResponder([this](const platform::MessageBoxRequest& r) { return respond(r); });
}

MessageScript::~MessageScript() { platform::setMessageResponder(previous_); }

int MessageScript::respond(const platform::MessageBoxRequest& request) {
  boxes_.push_back(request);
  // Scripted answers are used up in order by every box, those that only inform included: with 1
  // and 2 queued, an Ok-only box shown first takes the 1 and the next question gets the 2.
  if (!answers_.empty()) {
    int result = answers_.front();
    answers_.pop_front();
    return result;
  }
  // A box that only informs (a folder offered to be opened included) is
  // answered OK.
  if (request.buttons != platform::MessageButtons::Ok && request.buttons != platform::MessageButtons::OpenFolderOk)
    ADD_FAILURE() << "unscripted question: " << request.text.toStdString();
  return platform::cautiousAnswer(request.buttons);
}

namespace {

// Guards both the pointer below and the failure list of each scope, since a failure can arrive on
// another thread while a scope opens or closes.
QMutex expectMutex;
ExpectAbsorbedFailure* innermostExpect = nullptr;

} // namespace

void takeAbsorbedFailure(const AbsorbedFailure& failure) {
  {
    const QMutexLocker lock(&expectMutex);
    if (innermostExpect) {
      innermostExpect->failures_.push_back(failure);
      return;
    }
  }
  ADD_FAILURE() << "absorbed failure at " << failure.where << ": " << failure.what << " (" << failure.reason << ")";
}

ExpectAbsorbedFailure::ExpectAbsorbedFailure() {
  const QMutexLocker lock(&expectMutex);
  // The open scopes form a stack linked through outer_, so they must close in the reverse order of
  // their opening.
  outer_ = std::exchange(innermostExpect, this);
}

ExpectAbsorbedFailure::~ExpectAbsorbedFailure() {
  bool none = false;
  {
    const QMutexLocker lock(&expectMutex);
    innermostExpect = outer_;
    none = failures_.empty();
  }
  if (none) ADD_FAILURE() << "expected an absorbed failure, and none was absorbed";
}

std::vector<AbsorbedFailure> ExpectAbsorbedFailure::failures() const {
  const QMutexLocker lock(&expectMutex);
  return failures_;
}

std::unique_ptr<AbsorbedFailureWatch> watchAbsorbedFailures() {
  return std::make_unique<AbsorbedFailureWatch>(takeAbsorbedFailure);
}

QString configDir() { return qEnvironmentVariable("QUILLORY_CONFIG_DIR"); }

// With a null name setlocale only reports the current locale. The answer is copied into a string
// because a later setlocale call may overwrite the buffer it points to.
ProcessLocale::ProcessLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
  // A locale that is not installed gives null and leaves the current one unchanged.
  active_ = std::setlocale(LC_ALL, name) != nullptr;
}

ProcessLocale::~ProcessLocale() { std::setlocale(LC_ALL, previous_.c_str()); }

namespace {

using Environment = std::map<std::string, std::string>;

Environment currentEnvironment() {
  Environment variables;
  for (char** entry = environ; *entry; ++entry) {
    // Splits at the first equals sign only, so "A=b=c" is kept as A with the value "b=c".
    const std::string text(*entry);
    const auto equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  return variables;
}

// Brings the environment back to the snapshot by difference: names added since are unset, names
// removed or changed are set again. It walks a copy, because unsetenv and setenv alter environ
// itself.
void restoreEnvironment(const Environment& wanted) {
  const Environment now = currentEnvironment();
  for (const auto& [name, value] : now)
    if (!wanted.count(name)) ::unsetenv(name.c_str());
  for (const auto& [name, value] : wanted) {
    const auto found = now.find(name);
    if (found == now.end() || found->second != value) ::setenv(name.c_str(), value.c_str(), 1);
  }
}

// True when the application was told to quit outside its event loop (a
// window ending on a signal calls QCoreApplication::exit): every event loop
// started later would then return at once. Runs the events that are due.
bool applicationQuitting() {
  QEventLoop probe;
  QTimer::singleShot(0, &probe, [&probe] { probe.exit(0); });
  // The timer ends the probe with 0, so -1 can only mean that exec refused to start.
  return probe.exec() == -1;
}

// The application's own event loop, started and ended at once, is what
// clears a quit that came outside it.
void clearQuitting() {
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

QStringList translatorNames() {
  QStringList names;
  for (const QTranslator* translator : qApp->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly))
    names << translator->objectName();
  return names;
}

} // namespace

void installTestDefaults() {
  platform::setMessageResponder({});
  // A box that no test scripted must never block: fail loudly instead.
  platform::setMessagePresenter([](const platform::MessageBoxRequest& r) {
    ADD_FAILURE() << "message box reached the screen: " << r.text.toStdString();
    return platform::cautiousAnswer(r.buttons);
  });
  platform::setLauncherHooks({});
  // A new store each time, so no secret saved by one test is found by the next.
  platform::setSecretStore(std::make_unique<platform::MemorySecretStore>());
}

namespace {
QString& processFolderPath() {
  static QString path;
  return path;
}
} // namespace

void setProcessFolder(const QString& path) { processFolderPath() = path; }

QString processFolder() {
  if (processFolderPath().isEmpty()) return QDir::tempPath();
  return processFolderPath();
}

void useSandbox(const QString& path) {
  const QDir folder(path);
  // The work folder must exist before it can become the current one below. The XDG folders are
  // only named here, not made.
  for (const char* name : {"config", "work", "home", "tmp"}) folder.mkpath(QLatin1String(name));
  qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("xdg-config"))));
  qputenv("XDG_DATA_HOME", QFile::encodeName(folder.filePath(QStringLiteral("xdg-data"))));
  qputenv("XDG_CACHE_HOME", QFile::encodeName(folder.filePath(QStringLiteral("xdg-cache"))));
  qputenv("TMPDIR", QFile::encodeName(folder.filePath(QStringLiteral("tmp"))));
  qputenv("HOME", QFile::encodeName(folder.filePath(QStringLiteral("home"))));
  QDir::setCurrent(folder.filePath(QStringLiteral("work")));
}

void FreshStateForEachTest::OnTestStart(const ::testing::TestInfo&) {
  folder_ = QDir(root_).filePath(QStringLiteral("test-%1").arg(++count_));
  // Taken before useSandbox changes the variables, so that the end of the test returns to the
  // process's own folders.
  environment_ = currentEnvironment();
  useSandbox(folder_);
  cLocale_ = std::setlocale(LC_ALL, nullptr);
  qtLocale_ = QLocale();
  translators_ = translatorNames();

  installTestDefaults();
  QGuiApplication::clipboard()->clear();
}

void FreshStateForEachTest::OnTestEnd(const ::testing::TestInfo&) {
  if (applicationQuitting()) clearQuitting();
  // Deleting a translator also removes it from the application. Those present at the start are
  // recognised by object name.
  for (QTranslator* translator : qApp->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly))
    if (!translators_.contains(translator->objectName())) delete translator;
  if (QLocale() != qtLocale_) QLocale::setDefault(qtLocale_);
  std::setlocale(LC_ALL, cLocale_.c_str());
  restoreEnvironment(environment_);
  // Steps out of the test's folder before it is deleted.
  QDir::setCurrent(QDir(root_).filePath(QStringLiteral("work")));
  QDir(folder_).removeRecursively();
}

OtherProgramHoldsSettings::OtherProgramHoldsSettings()
    : lockPath_(QFile::encodeName(platform::hiveFilePath(platform::RegistryHive::CurrentUser) +
                                  QStringLiteral(".lock"))) {
  QDir().mkpath(QFileInfo(QFile::decodeName(lockPath_)).absolutePath());
  fd_ = ::open(lockPath_.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // flock belongs to this opening of the file, so another opening waits even within the same
  // process. If locking fails, the descriptor is closed and held() is false.
  if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) release();
}

void OtherProgramHoldsSettings::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool OtherProgramHoldsSettings::waitedFor() const {
  struct stat info {};
  if (::stat(lockPath_.constData(), &info) != 0) return false;
  QFile locks(QStringLiteral("/proc/locks"));
  if (!locks.open(QIODevice::ReadOnly)) return false;
  // A waiter's line: "N: -> FLOCK ADVISORY WRITE PID MAJOR:MINOR:INODE ..."
  const QByteArray inode = ':' + QByteArray::number(qulonglong(info.st_ino)) + ' ';
  for (const QByteArray& line : locks.readAll().split('\n'))
    if (line.contains("->") && line.contains("FLOCK") && line.contains(inode)) return true;
  return false;
}

bool OtherProgramHoldsSettings::addToKey(const QByteArray& key, const QByteArray& lines) {
  QFile file(platform::hiveFilePath(platform::RegistryHive::CurrentUser));
  if (!file.open(QIODevice::ReadWrite)) return false;
  QByteArray text = file.readAll();
  const QByteArray header = '[' + key + "]\n";
  if (!text.contains(header)) text += '\n' + header;
  // The lines go right after the header and should end with a newline: "x=1\n" added to
  // "[A]\ny=2\n" gives "[A]\nx=1\ny=2\n".
  text.replace(header, header + lines);
  // Reading left the position at the old end, so it goes back to 0 before the whole text is
  // written.
  return file.resize(0) && file.seek(0) && file.write(text) == text.size();
}

} // namespace testing_support
