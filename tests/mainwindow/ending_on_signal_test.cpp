// SIGTERM (a desktop logout) and SIGINT end the authoring program as its
// menu's close does, whatever it is doing: in its main loop, in a modal
// dialog, or still starting with the first start's presentation up (which
// runs before the main loop: ended there, the program once went on into its
// main loop with no window left, and stayed). A modified hypertext is saved
// as "NAME-(EmergencySaving).aeh" first.

#include "document/document_access.h"
#include "foundation/option_store.h"
#include "mainwindow/widgets/document_session.h"
#include "main_form_fixture.h"
#include "platform/termination_signals.h"
#include "program_process.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace main_form_testing;
using testing_support::ProgramHome;
using testing_support::waitWhileRunning;

QByteArray contentOf(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The first start on a fresh home shows the quick presentation (a modal
// window) before the main loop runs. SIGTERM while it is up ends the
// program.
TEST(ProgramEnding, SIGTERMAtTheFirstStartEndsItWithThePresentationUp) {
  ProgramHome home;
  QProcess program;
  program.setProcessEnvironment(home.environment());
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(QStringLiteral(QUILLORY_PROGRAM), {});
  ASSERT_TRUE(program.waitForStarted(10000));
  // The presentation's window reads its place from the settings as it is
  // made, just before it shows.
  const QString settings = QDir(home.configDir()).filePath(QStringLiteral("registry_current_user.ini"));
  ASSERT_TRUE(waitWhileRunning(program, [&] { return contentOf(settings).contains("\\forms\\Fdemo]"); }));
  ASSERT_EQ(program.state(), QProcess::Running);

  ASSERT_TRUE(testing_support::endsOnSignal(program, SIGTERM)) << "still running after SIGTERM";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
}

class EndingTest : public MainFormFixture {};

// A modified hypertext and a modal dialog up when the signal comes: the
// document is saved beside itself at once, the dialog goes and its loop ends,
// the code that ran it returns, and the window closes after it.
TEST_F(EndingTest, ASignalInAModalDialogSavesTheDocumentAndEndsTheDialog) {
  const QString file = folder.filePath(QStringLiteral("lavoro.aeh"));
  {
    const aeh::DocumentHandle doc = aeh::MakeDocument();
    aeh::New(*doc);
    ASSERT_TRUE(aeh::SaveToFile(*doc, file));
  }
  const QByteArray before = contentOf(file);
  const QString emergency = folder.filePath(QStringLiteral("lavoro-(EmergencySaving).aeh"));
  auto form = start({file});
  type(*form, QStringLiteral("da salvare"));
  // As the program's main has it.
  platform::TerminationSignals endSignals([&form](int signal) { form->EndOnSignal(signal); });
  ASSERT_TRUE(endSignals.active());

  QPointer<QDialog> shown;
  int result = -2;
  form->ToolDialogHook = [&](QDialog& dialog) {
    shown = &dialog;
    // The signal comes while the dialog waits for the author.
    QTimer::singleShot(0, &dialog, [] { ::kill(::getpid(), SIGTERM); });
    result = dialog.exec();
    return result;
  };
  QAction* wordCount = form->findChild<QAction*>(QStringLiteral("Wordcount1"));
  ASSERT_NE(wordCount, nullptr);
  wordCount->trigger();

  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_TRUE(form->EndedBySignal());
  const aeh::DocumentHandle saved = aeh::MakeDocument();
  ASSERT_TRUE(aeh::LoadFromFile(*saved, emergency));
  TAEHoggetto* page = aeh::ObjectAt(*saved, 0, 0);
  ASSERT_NE(page, nullptr);
  EXPECT_NE(page->ContentBytes().indexOf("da salvare"), -1);
  EXPECT_EQ(contentOf(file), before);
  // The program's main then closes the window rather than run its loop.
  form->FinishEndOnSignal();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(script.boxes().empty());
  letLoopsRunAgain();
  form.reset();

  // The author may never see the line the signal wrote: the next start
  // tells where the changes went and opens the copy when asked to; it asks
  // once.
  script.answer(platform::ResultYes);
  form = start();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.contains(emergency)) << script.boxes()[0].text.toStdString();
  EXPECT_EQ(form->FileName(), emergency);
  EXPECT_NE(stored(*form).find("da salvare"), std::string::npos);
  form.reset();
  script.clear();
  form = start();
  EXPECT_TRUE(script.boxes().empty());
}

// Each end writes a copy of its own: a copy left from an earlier end (or by
// another window of the document ended at the same time) stays as it is.
TEST_F(EndingTest, AnEarlierEmergencyCopyIsNeverReplaced) {
  const QString file = folder.filePath(QStringLiteral("lavoro.aeh"));
  {
    const aeh::DocumentHandle doc = aeh::MakeDocument();
    aeh::New(*doc);
    ASSERT_TRUE(aeh::SaveToFile(*doc, file));
  }
  const QString earlier = folder.filePath(QStringLiteral("lavoro-(EmergencySaving).aeh"));
  {
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("copia di prima");
  }
  for (const char* text : {"uno", "due"}) {
    // The second start offers the first copy: left where it is.
    if (QByteArray(text) == "due") script.answer(platform::ResultNo);
    auto form = start({file});
    type(*form, QString::fromLatin1(text));
    form->EndOnSignal(SIGTERM);
    letLoopsRunAgain();
    form->FinishEndOnSignal();
  }
  EXPECT_EQ(contentOf(earlier), QByteArray("copia di prima"));
  const QStringList copies{folder.filePath(QStringLiteral("lavoro-(EmergencySaving)-2.aeh")),
                           folder.filePath(QStringLiteral("lavoro-(EmergencySaving)-3.aeh"))};
  for (int i = 0; i < 2; ++i) {
    const aeh::DocumentHandle saved = aeh::MakeDocument();
    ASSERT_TRUE(aeh::LoadFromFile(*saved, copies[i])) << copies[i].toStdString();
    TAEHoggetto* page = aeh::ObjectAt(*saved, 0, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->ContentBytes().indexOf(i == 0 ? "uno" : "due"), -1);
  }
  EXPECT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(ReadOption(QStringLiteral("EmergencyCopies")), copies[1]);
  // Nothing else beside them: no backup of the names made for the copies.
  EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*.bak")}, QDir::Files).isEmpty());
}

// A document opened from a text or RTF file bears that file's name, but its
// emergency copy holds the hypertext: it is named as one, so that the next
// start opens it again rather than import it as a text or RTF file.
TEST_F(EndingTest, TheCopyOfADocumentOpenedFromATextFileIsAHypertext) {
  const QString file = folder.filePath(QStringLiteral("appunti.txt"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("appunti importati\n");
  }
  auto form = start({file});
  ASSERT_EQ(form->FileName(), file);
  type(*form, QStringLiteral("da salvare"));
  form->EndOnSignal(SIGTERM);
  letLoopsRunAgain();
  form->FinishEndOnSignal();
  form.reset();
  EXPECT_EQ(contentOf(file), QByteArray("appunti importati\n"));
  EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("appunti-(EmergencySaving).txt"))));
  const QString emergency = folder.filePath(QStringLiteral("appunti-(EmergencySaving).aeh"));

  script.answer(platform::ResultYes);
  form = start();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.contains(emergency)) << script.boxes()[0].text.toStdString();
  EXPECT_EQ(form->FileName(), emergency);
  // The page the text was typed on, the one the import made.
  bool kept = false;
  for (int i = 0; i < aeh::KindCount(*form->mainAEHset, 0); ++i)
    if (TAEHoggetto* page = aeh::ObjectAt(*form->mainAEHset, 0, i))
      kept = kept || page->ContentBytes().indexOf("da salvare") != -1;
  EXPECT_TRUE(kept);
}

// A copy declined is left where it is and not offered again; one gone since
// is not offered at all.
TEST_F(EndingTest, TheNextStartOffersEachEmergencyCopyOnce) {
  const QString kept = folder.filePath(QStringLiteral("a-(EmergencySaving).aeh"));
  {
    const aeh::DocumentHandle doc = aeh::MakeDocument();
    aeh::New(*doc);
    ASSERT_TRUE(aeh::SaveToFile(*doc, kept));
  }
  DocumentSession::NoteEmergencyCopy(folder.filePath(QStringLiteral("gone-(EmergencySaving).aeh")));
  DocumentSession::NoteEmergencyCopy(kept);
  script.answer(platform::ResultNo);
  auto form = start();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.contains(kept));
  EXPECT_EQ(form->FileName(), QStringLiteral("Senza titolo"));
  EXPECT_TRUE(QFileInfo::exists(kept));
  form.reset();
  script.clear();
  form = start();
  EXPECT_TRUE(script.boxes().empty());
}

// A logout ends the windows of the program together, and each notes its
// emergency copy at the same time: a copy noted while another window was
// writing the list kept only itself, and the other window's copy was never
// offered.
TEST_F(EndingTest, CopiesNotedTogetherByTwoWindowsAreAllKept) {
  WriteOption(QStringLiteral("demoShown"), QStringLiteral("1"));
  const QString mine = folder.filePath(QStringLiteral("a-(EmergencySaving).aeh"));
  const QString theirs = folder.filePath(QStringLiteral("b-(EmergencySaving).aeh"));
  testing_support::OtherProgramHoldsSettings other;
  ASSERT_TRUE(other.held());
  std::thread noting([&mine] { DocumentSession::NoteEmergencyCopy(mine); });
  const bool waited = QTest::qWaitFor([&other] { return other.waitedFor(); }, 15000);
  // What the other window writes under the lock: its own copy in the list.
  if (waited)
    other.addToKey("SOFTWARE\\BW\\Oxel3.0pro\\options", "\"EmergencyCopies\"=\"" + theirs.toUtf8() + "\"\n");
  other.release();
  noting.join();
  ASSERT_TRUE(waited) << "the note never came to the settings' lock";
  EXPECT_EQ(ReadOption(QStringLiteral("EmergencyCopies")), theirs + QLatin1Char('\n') + mine);
}

} // namespace
