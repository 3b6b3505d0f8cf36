// One reader window: a later start of the program hands its file to the
// reader that runs, which comes to the front and opens it (with its pages),
// tells of a file that does not exist, and leaves a file it cannot open now
// to the later start to tell of. Started as the user starts it: the real
// program, as a process of its own.

#include "reader_fixture.h"

#include "platform/widgets/single_instance.h"
#include "reader/widgets/second_start_service.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

namespace {

using namespace reader_testing;

class ReaderSecondStartTest : public ReaderFixture {
 protected:
  // The readers of this test meet in a runtime folder of their own.
  void SetUp() override {
    ReaderFixture::SetUp();
    previousRuntime_ = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
  }
  void TearDown() override {
    qputenv("XDG_RUNTIME_DIR", previousRuntime_);
    ReaderFixture::TearDown();
  }

  // The environment of a reader started by this test, its settings in config.
  QProcessEnvironment programEnvironment(const QString& config) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUILLORY_CONFIG_DIR", config);
    env.insert("XDG_RUNTIME_DIR", runtime_.path());
    env.insert("XDG_DATA_HOME", home_.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home_.filePath("xdg-config"));
    env.insert("XDG_CACHE_HOME", home_.filePath("cache"));
    env.insert("HOME", home_.path());
    env.insert("LSAN_OPTIONS", "suppressions=" QUILLORY_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0");
    return env;
  }

  void startProgram(QProcess& program, const QStringList& parameters, const QString& config) const {
    program.setProcessEnvironment(programEnvironment(config));
    program.setWorkingDirectory(folder.path());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(QUILLORY_READER_PROGRAM), parameters);
  }

  // Runs a later start of the program to its end while this thread's events
  // run (the reader it hands over to may be this test's window); its exit
  // code, or -1 when it did not end.
  int runLaterStart(const QStringList& parameters) {
    QProcess program;
    startProgram(program, parameters, config_.path());
    if (!program.waitForStarted(10000)) return -1;
    QElapsedTimer clock;
    clock.start();
    while (program.state() != QProcess::NotRunning && clock.elapsed() < 60000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(5000);
      return -1;
    }
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
  }

  // The events run until done() holds (or a generous time has passed).
  static bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    settle();
    return done();
  }

  QByteArray recentDocuments() const {
    QFile file(home_.filePath("data/recently-used.xbel"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir runtime_;
  QTemporaryDir home_;
  QTemporaryDir config_;
  QByteArray previousRuntime_;
};

} // namespace

TEST_F(ReaderSecondStartTest, ALaterStartOpensItsFileInTheRunningReader) {
  const QString first = hypertext("primo.aeh", 2);
  const QString second = hypertext("secondo.aeh", 4);
  auto form = start({first});
  SingleInstance instance;
  ASSERT_TRUE(ServeSecondStarts(instance, readerInstanceKey(), [&form] { return form.get(); }));

  // Named relative to the later start's folder, with a page.
  EXPECT_EQ(runLaterStart({"secondo.aeh", "/PAGE=2"}), 0);
  ASSERT_TRUE(waitFor(
      [&] { return aeh::AEHFileName(*form->mainAEHset) == second && form->Editor->MainPageNumber() == 2; }));
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->windowTitle(), "secondo.aeh - Quillory");
  EXPECT_EQ(form->RecentFiles, (QStringList{first, second}));

  // Without a file: the reader only comes to the front.
  EXPECT_EQ(runLaterStart({}), 0);
  settle();
  EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), second);
  EXPECT_EQ(form->Editor->MainPageNumber(), 2);

  // A file that does not exist: the running reader says so, and keeps its
  // document.
  EXPECT_EQ(runLaterStart({"mancante.aeh"}), 0);
  ASSERT_TRUE(waitFor([&] { return !script.boxes().empty(); }));
  EXPECT_EQ(boxTexts(), QStringList{"File non trovato: " + folder.filePath("mancante.aeh")});
  EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), second);
  form->close();
}

// A later start that names a damaged file: the running reader says it cannot
// read it and goes on showing the publication and the page it showed, where
// it used to be left with an untitled empty document.
TEST_F(ReaderSecondStartTest, AFileTheReaderCannotReadKeepsThePublicationShown) {
  const QString first = hypertext("primo.aeh", 4);
  QFile damaged(folder.filePath("rotto.aeh"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write(QByteArray(3000, 'X'));
  damaged.close();
  auto form = start({first});
  SingleInstance instance;
  ASSERT_TRUE(ServeSecondStarts(instance, readerInstanceKey(), [&form] { return form.get(); }));
  EXPECT_EQ(runLaterStart({"primo.aeh", "/PAGE=2"}), 0);
  ASSERT_TRUE(waitFor([&] { return form->Editor->MainPageNumber() == 2; }));
  const QString shownEntry = form->HistoryCombo->currentText();

  EXPECT_EQ(runLaterStart({"rotto.aeh"}), 0);
  ASSERT_TRUE(waitFor([&] { return !script.boxes().empty(); }));
  EXPECT_TRUE(boxTexts().value(0).startsWith("Errore nella lettura file: " + damaged.fileName()))
      << boxTexts().join('|').toStdString();
  ASSERT_TRUE(waitFor(
      [&] { return aeh::AEHFileName(*form->mainAEHset) == first && form->Editor->MainPageNumber() == 2; }));
  EXPECT_EQ(form->windowTitle(), "primo.aeh - Quillory");
  EXPECT_EQ(form->HistoryCombo->currentText(), shownEntry);
  EXPECT_EQ(form->RecentFiles, QStringList{first});
  form->close();
}

// A reader that waits for an answer in a window of its own opens nothing:
// the later start says why, naming the file; once the window is answered a
// later start opens it.
TEST_F(ReaderSecondStartTest, ABusyReaderLeavesItToTheLaterStartToTell) {
  const QString first = hypertext("primo.aeh", 2);
  const QString second = hypertext("secondo.aeh", 3);
  auto form = start({first});
  SingleInstance instance;
  ASSERT_TRUE(ServeSecondStarts(instance, readerInstanceKey(), [&form] { return form.get(); }));
  auto handOver = [&] {
    HandOverResult result;
    std::atomic<bool> done{false};
    std::thread later([&] {
      result = HandOverToRunningReader(readerInstanceKey(), {"secondo.aeh"}, folder.path());
      done = true;
    });
    waitFor([&] { return done.load(); });
    later.join();
    return result;
  };

  QDialog question(form.get());
  question.setWindowModality(Qt::ApplicationModal);
  question.show();
  settle();
  HandOverResult handed = handOver();
  EXPECT_TRUE(handed.HandedOver);
  EXPECT_TRUE(handed.Message.contains(second)) << handed.Message.toStdString();
  EXPECT_TRUE(handed.Message.startsWith("Il lettore già aperto attende una risposta")) << handed.Message.toStdString();
  settle();
  EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), first);
  EXPECT_TRUE(script.boxes().empty());

  question.close();
  settle();
  handed = handOver();
  EXPECT_TRUE(handed.HandedOver);
  EXPECT_EQ(handed.Message, QString());
  EXPECT_TRUE(waitFor([&] { return aeh::AEHFileName(*form->mainAEHset) == second; }));
  form->close();
}

// Two readers started as the user starts them: the second hands its file to
// the first and ends; the first shows it (and keeps it as its last file). The
// first is then ended at once, most often before the window of the file it
// was handed has been shown: it ends all the same.
TEST_F(ReaderSecondStartTest, TwoStartsOfTheProgramGiveOneReader) {
  const QString first = hypertext("primo.aeh", 2);
  const QString second = hypertext("secondo.aeh", 3);
  QProcess reader;
  startProgram(reader, {first}, config_.path());
  ASSERT_TRUE(reader.waitForStarted(10000));
  // The first reader has opened its file once the desktop's recent
  // documents hold it; it answers later starts from before that.
  QElapsedTimer clock;
  clock.start();
  while (!recentDocuments().contains("primo.aeh") && clock.elapsed() < 30000 && reader.state() == QProcess::Running)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(recentDocuments().contains("primo.aeh"));

  EXPECT_EQ(runLaterStart({second}), 0);
  clock.restart();
  while (!recentDocuments().contains("secondo.aeh") && clock.elapsed() < 30000 && reader.state() == QProcess::Running)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(recentDocuments().contains("secondo.aeh"));
  EXPECT_EQ(reader.state(), QProcess::Running);

  ASSERT_EQ(::kill(static_cast<pid_t>(reader.processId()), SIGTERM), 0);
  ASSERT_TRUE(reader.waitForFinished(30000));
  EXPECT_EQ(reader.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(reader.exitCode(), 0);
  const QByteArray ours = qgetenv("QUILLORY_CONFIG_DIR");
  qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
  EXPECT_EQ(ReadOption(QStringLiteral("LastFile")), second);
  EXPECT_EQ(ReadSubOption(QStringLiteral("RecentFile"), QStringLiteral("0")), first);
  qputenv("QUILLORY_CONFIG_DIR", ours);
}
