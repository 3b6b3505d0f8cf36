// The reader window's page server: another program's request shows a page,
// before the window's first show in place of the start file, afterwards in
// the running window.

#include "reader_fixture.h"

#include "reader/page_server.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <atomic>
#include <thread>

namespace {

using namespace reader_testing;

class ReaderPageServerTest : public ReaderFixture {
 protected:
  // A program path of this test's own, so that no other reader's service
  // answers.
  QString programFile() const {
    return folder.filePath(QStringLiteral("OXEL3rd-%1").arg(QCoreApplication::applicationPid()));
  }

  // Sends the macro as a second program does, from a thread of its own,
  // while this thread's events run; true once the macro was delivered.
  static bool sendFromAnotherProgram(const QString& program, const QString& macro) {
    std::atomic<int> sent{-1};
    std::thread client([&] { sent = SendNeedHelpMacro(program, macro) ? 1 : 0; });
    QElapsedTimer clock;
    clock.start();
    while (sent < 0 && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    client.join();
    // The server reads the macro when the client's end closes.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return sent == 1;
  }
};

TEST_F(ReaderPageServerTest, ARequestToTheRunningReaderShowsThePage) {
  const QString first = hypertext("primo.aeh", 2);
  const QString second = hypertext("secondo.aeh", 4);
  auto form = start({first});
  ASSERT_TRUE(form->PageServer->Start(programFile()));
  EXPECT_EQ(form->Editor->MainPageNumber(), 0);

  TitleBarRecorder titleBar(*form);
  ASSERT_TRUE(sendFromAnotherProgram(programFile(), "show " + second + "|2"));
  runShow(*form);
  EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), second);
  EXPECT_EQ(form->Editor->MainPageNumber(), 2);
  // The title bar names the file now shown, and nothing of the one before.
  ASSERT_FALSE(titleBar.bars.isEmpty());
  EXPECT_EQ(titleBar.bars.last(), "secondo.aeh - Quillory");
  EXPECT_EQ(form->windowTitle(), "secondo.aeh - Quillory");
  EXPECT_TRUE(form->PageServer->PendingShowRequest().isEmpty());

  // A page of the document already open, and a macro the server ignores.
  ASSERT_TRUE(sendFromAnotherProgram(programFile(), "VISUALIZZA " + second + "|3"));
  runShow(*form);
  EXPECT_EQ(form->Editor->MainPageNumber(), 3);
  ASSERT_TRUE(sendFromAnotherProgram(programFile(), "APRI " + first));
  EXPECT_FALSE(form->ShowTask->Enabled);
  runShow(*form);
  EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), second);
  EXPECT_TRUE(script.boxes().empty());
  form->close();
}

TEST_F(ReaderPageServerTest, ARequestBeforeTheFirstShowReplacesTheStartFile) {
  const QString start = hypertext("avvio.aeh", 2);
  const QString asked = hypertext("chiesto.aeh", 3);
  TMainForm form(programFolder());
  form.StartParameters = {start};
  form.ScreenSize = [] { return QSize(1280, 1024); };
  form.DialogHook = [](QDialog&) { return 0; };
  ASSERT_TRUE(form.PageServer->Start(programFile()));
  ASSERT_TRUE(sendFromAnotherProgram(programFile(), "SHOW " + asked + "|1"));
  // Nothing is shown before the window's first show.
  EXPECT_FALSE(form.ShowTask->Enabled);
  EXPECT_EQ(form.PageServer->PendingShowRequest(), "oxel://" + asked + "|1");
  form.show();
  runShow(form);
  EXPECT_EQ(aeh::AEHFileName(*form.mainAEHset), asked);
  EXPECT_EQ(form.Editor->MainPageNumber(), 1);
  EXPECT_TRUE(form.PageServer->PendingShowRequest().isEmpty());
  EXPECT_EQ(form.RecentFiles, QStringList{asked});
  form.close();
}

// A request that arrives while the show of an opened document is still
// pending waits for that show, then is followed.
TEST_F(ReaderPageServerTest, ARequestDuringAPendingShowIsFollowedAfterIt) {
  const QString first = hypertext("uno.aeh", 2);
  const QString second = hypertext("due.aeh", 3);
  auto form = start({first});
  form->OpenPublication(second);
  form->PageServer->NeedHelpExecuteMacro("show " + first + "|1");
  form->RunScheduledShow();
  EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), second);
  EXPECT_TRUE(form->ShowTask->Enabled);
  runShow(*form);
  EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), first);
  EXPECT_EQ(form->Editor->MainPageNumber(), 1);
  form->close();
}

// A request that arrives while a window waits for an answer (a message, a
// dialog, the download window of an update, which has emptied the document
// meanwhile) waits for it to close: the page is not opened under it.
TEST_F(ReaderPageServerTest, ARequestWhileAWindowWaitsForAnAnswerIsFollowedAfterIt) {
  const QString first = hypertext("uno.aeh", 2);
  const QString second = hypertext("due.aeh", 3);
  auto form = start({first});
  QDialog waiting(form.get());
  waiting.setModal(true);
  waiting.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &waiting);
  form->PageServer->NeedHelpExecuteMacro("show " + second + "|1");
  for (int i = 0; i < 3; ++i) form->RunScheduledShow();
  EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), first);
  EXPECT_EQ(form->PageServer->PendingShowRequest(), "oxel://" + second + "|1");
  EXPECT_TRUE(form->ShowTask->Enabled);
  waiting.close();
  runShow(*form);
  EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), second);
  EXPECT_EQ(form->Editor->MainPageNumber(), 1);
  EXPECT_TRUE(form->PageServer->PendingShowRequest().isEmpty());
  form->close();
}

} // namespace
