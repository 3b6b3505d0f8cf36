// The main window's saving and opening as an author meets them: the file
// written is the file named, a backup through a symbolic link keeps the
// previous version, the caret stays where it was, a file changed by another
// program is not overwritten without asking, and saving again does not make
// the document grow.

#include "dialogs/links/widgets/report_windows.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/file_listing.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/shared_timer.h"
#include "mainwindow/widgets/export_dialog.h"
#include "platform/code_page.h"
#include "publishing/widgets/server_dialog.h"
#include "main_form_fixture.h"
#include "program_process.h"
#include "../foundation/modal_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <sys/wait.h>
#include <unistd.h>

// The leaks of the media libraries we do not own (Qt Multimedia's PulseAudio
// service keeps its context when no sound server answers; GStreamer and GLib
// keep their registries), met by the documents with media. Built in, because
// the suites' discovered tests do not receive the LSAN_OPTIONS of their
// environment.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libpulse.so\nleak:libQt6Multimedia.so\nleak:libgstreamer-1.0.so\nleak:libgstbase-1.0.so\n"
         "leak:libgstreamermediaplugin.so\nleak:libglib-2.0.so\n";
}

namespace {

using namespace main_form_testing;
using testing_support::ProgramHome;

QByteArray bytesOf(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A document of one page saved under the name, holding the text.
void writeDocument(const QString& file, const std::string& text) {
  const aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  aeh::New(doc);
  auto page = std::unique_ptr<TAEHoggetto>(new TAEHtesto);
  page->SetKind(TOggettiHel::testoHtml);
  page->SetDocument(&doc);
  page->Clear();
  page->InitDefaults();
  page->SetContent(QByteArray::fromStdString("<Z S0 >" + text) + QByteArray(1, '\0'));
  ASSERT_NE(TAEHoggetto::RegisterInSet(std::move(page)), nullptr);
  ASSERT_TRUE(aeh::SaveToFile(doc, file));
}

// The text of the document's first page as stored in the file.
std::string storedText(const QString& file) {
  const aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  if (!aeh::LoadFromFile(doc, file)) return "(unreadable)";
  TAEHoggetto* page = aeh::ObjectAt(doc, 0, 0);
  return page ? page->ContentBytes().toStdString() : std::string();
}

class SavingTest : public MainFormFixture {};

// Each key to the control that has the focus when it comes, as the window
// hands on the keys typed.
void typeWhereTheFocusIs(const QString& text) {
  for (const QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

// Each save and each visit of a page with media items used to leave the old
// records of its items live, so that the document grew by four records a save.
TEST_F(SavingTest, SavingAPageWithMediaItemsAgainKeepsItsRecords) {
  const QString file = folder.filePath(QStringLiteral("multimedia.aeh"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLORY_SOURCE_DIR "/tests/fixtures/multimedia.aeh"), file));
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  auto countMedia = [&] {
    const aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    EXPECT_TRUE(aeh::LoadFromFile(doc, file));
    return std::pair{aeh::KindCount(doc, static_cast<int>(TOggettiHel::multiMedia)),
                     aeh::LiveCount(doc, static_cast<int>(TOggettiHel::multiMedia))};
  };
  const auto before = countMedia();
  ASSERT_EQ(before.second, 4);

  auto form = start({file});
  ASSERT_EQ(form->FFileName, file);
  for (int save = 0; save < 3; ++save) {
    type(*form, QStringLiteral("x"));
    ASSERT_TRUE(form->Session->FileSave());
  }
  const auto after = countMedia();
  EXPECT_EQ(after.second, 4);
  EXPECT_EQ(after.first, before.first);
  EXPECT_TRUE(script.boxes().empty());
}

// The file written is the file the author named (and that the overwrite
// question was asked about), never a look-alike with "_" for its blanks and
// signs; saving again writes the same file.
TEST_F(SavingTest, ASaveWritesTheFileNamedAndNoLookAlike) {
  struct Case {
    const char* named;
    const char* lookAlike;
  };
  const Case cases[] = {
      {"mia tesi.aeh", "mia_tesi.aeh"},
      {"Oxel AEH hypertext.aeh", "Oxel_AEH_hypertext.aeh"},
      {"a=b.aeh", "a_b.aeh"},
      {"perch\u00e9?.aeh", "perch\u00e9_.aeh"},
      {"<titolo>.aeh", "_titolo_.aeh"},
      {"tab\there.aeh", "tab_here.aeh"},
  };
  for (const Case& c : cases) {
    const QString named = folder.filePath(QString::fromUtf8(c.named));
    const QString other = folder.filePath(QString::fromUtf8(c.lookAlike));
    writeBytes(other, "not ours");
    auto form = start();
    type(*form, QStringLiteral("uno"));
    saveAs = named;
    EXPECT_TRUE(form->Session->FileSaveAs()) << c.named;
    EXPECT_EQ(form->FFileName, named) << c.named;
    EXPECT_NE(storedText(named).find("uno"), std::string::npos) << c.named;
    type(*form, QStringLiteral("due"));
    form->Session->FileSave();
    EXPECT_NE(storedText(named).find("due"), std::string::npos) << c.named;
    EXPECT_EQ(bytesOf(other), "not ours") << c.named;
    EXPECT_TRUE(script.boxes().empty()) << c.named;
    form->Session->SetModified(false);
  }
}

TEST_F(SavingTest, AnOpenedFileWithBlanksIsSavedUnderItsOwnName) {
  const QString file = folder.filePath(QStringLiteral("con spazio.aeh"));
  writeDocument(file, "prima");
  auto form = start({file});
  ASSERT_EQ(form->FFileName, file);
  type(*form, QStringLiteral("dopo"));
  EXPECT_TRUE(form->Session->FileSave());
  EXPECT_NE(storedText(file).find("dopo"), std::string::npos);
  EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("con_spazio.aeh"))));
}

// The caret, the selection and the page shown stay where they were after a
// save (with its name, and with a name asked for): the next key lands there.
TEST_F(SavingTest, TheCaretAndThePageShownStayWhereTheyWereAfterASave) {
  const QString file = folder.filePath(QStringLiteral("due pagine.aeh"));
  {
    const aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    aeh::New(doc);
    for (const char* text : {"copertina", "seconda"}) {
      auto page = std::unique_ptr<TAEHoggetto>(new TAEHtesto);
      page->SetKind(TOggettiHel::testoHtml);
      page->SetDocument(&doc);
      page->Clear();
      page->InitDefaults();
      page->SetContent(QByteArray("<Z S0 >") + text + QByteArray(1, '\0'));
      ASSERT_NE(TAEHoggetto::RegisterInSet(std::move(page)), nullptr);
    }
    ASSERT_TRUE(aeh::SaveToFile(doc, file));
  }
  auto form = start({file});
  form->Editor->SetMainPageNumber(1);
  settle();
  type(*form, QStringLiteral("uno"));
  QTest::keyClick(box(*form), Qt::Key_Return);
  type(*form, QStringLiteral("due tre"));
  TAEHbox* b = box(*form);
  const int p = b->GetSelStart().paragraph;
  b->SetSelection({p, 4}, {p, 7});
  settle();

  for (const bool asked : {false, true}) {
    if (asked) saveAs = folder.filePath(QStringLiteral("altro nome.aeh"));
    ASSERT_TRUE(asked ? form->Session->FileSaveAs() : form->Session->FileSave()) << asked;
    EXPECT_EQ(form->Editor->MainPageNumber(), 1) << asked;
    b = box(*form);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetSelStart().paragraph, p) << asked;
    EXPECT_EQ(b->GetSelStart().character, 4) << asked;
    EXPECT_EQ(b->GetSelEnd().character, 7) << asked;
    EXPECT_EQ(form->Editor->ActiveControl.data(), b) << asked;
  }
  // The next key replaces the selection where it was.
  QTest::keyClicks(b, QStringLiteral("quattro"));
  settle();
  form->Session->FileSave();
  const aeh::DocumentHandle savedHandle = aeh::MakeDocument();
  TAEHset& saved = *savedHandle;
  ASSERT_TRUE(aeh::LoadFromFile(saved, saveAs));
  EXPECT_NE(aeh::ObjectAt(saved, 0, 1)->ContentBytes().indexOf("due quattro"), -1);
  EXPECT_TRUE(script.boxes().empty());
}

// Two programs on one file: a save notices that the file changed on disk
// since it was read or last written here, replaced by another program's save
// or rewritten in place, and asks before overwriting it.
TEST_F(SavingTest, AFileChangedByAnotherProgramIsNotOverwrittenWithoutAsking) {
  struct Case {
    const char* name;
    std::function<void(const QString&)> change;
  };
  const Case cases[] = {
      {"replaced", [](const QString& file) { writeDocument(file, "altro programma"); }},
      {"rewritten in place",
       [](const QString& file) {
         QFile f(file);
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         ASSERT_TRUE(f.seek(5));
         f.write("X");
       }},
  };
  for (const Case& c : cases) {
    const QString file = folder.filePath(QStringLiteral("condiviso.aeh"));
    QFile::remove(file);
    writeDocument(file, "prima");
    auto form = start({file});
    type(*form, QStringLiteral("mia"));
    c.change(file);
    const QByteArray theirs = bytesOf(file);

    script.answer(platform::ResultNo);
    EXPECT_FALSE(form->Session->FileSave()) << c.name;
    ASSERT_EQ(script.boxes().size(), 1u) << c.name;
    EXPECT_TRUE(script.boxes()[0].text.contains(file)) << c.name;
    EXPECT_TRUE(script.boxes()[0].text.contains(QStringLiteral("altro programma"))) << c.name;
    EXPECT_EQ(bytesOf(file), theirs) << c.name;
    EXPECT_TRUE(form->Session->IsModified()) << c.name;
    EXPECT_EQ(form->FFileName, file) << c.name;

    // Asked again at the close, No keeps the window and the work.
    script.answer(platform::ResultYes);
    script.answer(platform::ResultNo);
    EXPECT_FALSE(form->close()) << c.name;
    EXPECT_EQ(bytesOf(file), theirs) << c.name;

    script.answer(platform::ResultYes);
    EXPECT_TRUE(form->Session->FileSave()) << c.name;
    EXPECT_NE(storedText(file).find("mia"), std::string::npos) << c.name;

    // Once written here, the next save asks nothing.
    script.clear();
    type(*form, QStringLiteral("!"));
    EXPECT_TRUE(form->Session->FileSave()) << c.name;
    EXPECT_TRUE(script.boxes().empty()) << c.name;
    script.clear();
  }
}

// A start file named relative to the folder the program was started in is
// known by its whole path: in the caption, the recent files and "LastFile".
TEST_F(SavingTest, AStartFileGivenRelativeIsKeptAsAWholePath) {
  const QString file = folder.filePath(QStringLiteral("relativo.aeh"));
  writeDocument(file, "testo");
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  {
    auto form = start({QStringLiteral("relativo.aeh")});
    QDir::setCurrent(before);
    EXPECT_EQ(form->FFileName, file);
    EXPECT_EQ(form->FRecentFiles.entries(), QStringList{file});
    EXPECT_EQ(form->windowTitle(), "relativo.aeh - Quillory");
    EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), file);
    EXPECT_TRUE(form->close());
  }
  QDir::setCurrent(before);
  EXPECT_EQ(ReadOption(QStringLiteral("LastFile")), file);
  EXPECT_EQ(ReadSubOption(QStringLiteral("RecentFile"), QStringLiteral("0")), file);
  // Started without a document, the program reopens it (from anywhere).
  auto again = start();
  EXPECT_EQ(again->FFileName, file);
}

// A document that cannot be read says so once, in one message that names it
// and its fault; it leaves the recent files and is not the last file any
// more, so that the next start does not try it again.
TEST_F(SavingTest, AnUnreadableDocumentShowsItsMessageOnce) {
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* fault;  // the line after the file's name, or "" for none
  };
  const Case cases[] = {{"corto", QByteArray(1000, 'x'), ""},
                        {"estraneo", QByteArray(3000, 'x'), "Formato sconosciuto."}};
  for (const Case& c : cases) {
    const QString file = folder.filePath(QString::fromLatin1(c.name) + QStringLiteral(".aeh"));
    writeBytes(file, c.bytes);
    const QString expected = QStringLiteral("Errore nella lettura file: ") + file +
                             (*c.fault ? QStringLiteral("\r") + QString::fromLatin1(c.fault) : QString());
    for (const bool asParameter : {true, false}) {
      WriteOption(QStringLiteral("LastFile"), file);
      WriteSubOption(QStringLiteral("RecentFile"), QStringLiteral("0"), file);
      script.clear();
      {
        auto form = start(asParameter ? QStringList{file} : QStringList{});
        ASSERT_EQ(script.boxes().size(), 1u) << c.name << asParameter;
        EXPECT_EQ(script.boxes()[0].text, expected) << c.name << asParameter;
        EXPECT_EQ(form->FFileName, "Senza titolo");
        EXPECT_NE(box(*form), nullptr);
        EXPECT_TRUE(form->FRecentFiles.entries().isEmpty()) << c.name << asParameter;
        EXPECT_TRUE(form->close());
      }
      EXPECT_EQ(ReadOption(QStringLiteral("LastFile")), "") << c.name << asParameter;
      auto again = start();
      EXPECT_EQ(script.boxes().size(), 1u) << c.name << asParameter;
      EXPECT_TRUE(again->FRecentFiles.entries().isEmpty()) << c.name << asParameter;
    }
  }
}

// After the editor failed, "Salva con nome" still writes the document under
// the name chosen and says so; a cancelled dialog writes nothing and says
// nothing.
TEST_F(SavingTest, SaveAsAfterAnEditorFailureWritesAndTellsTheName) {
  auto form = start();
  type(*form, QStringLiteral("salvami"));
  form->Editor->PageErrorLatch = true;
  form->Session->FileSaveAs();
  EXPECT_TRUE(script.boxes().empty());

  saveAs = folder.filePath(QStringLiteral("emergenza.aeh"));
  form->Session->FileSaveAs();
  EXPECT_TRUE(QFile::exists(saveAs));
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Errore sconosciuto. File salvato come: ") + saveAs +
                                        QStringLiteral(". Per favore uscire dal programma, ed eventualmente "
                                                       "riavviare il sistema!"));
  form->Editor->PageErrorLatch = false;
}

// A new document saved under an accented name takes the name as its export
// prefix in the document's own code page, as the exported file names and the
// pages' references read it ("città_di_prova_style.css", not
// "cittÃ _di_prova_style.css"); a character the code page lacks becomes "_".
TEST_F(SavingTest, SaveAsGivesAnAccentedNameItsExportPrefixUnchanged) {
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("Citt\u00E0 di prova.aeh"), QStringLiteral("citt\u00E0_di_prova")},
      {QStringLiteral("\u0141\u00F3d\u017A.aeh"), QStringLiteral("_\u00F3d_")},
  };
  auto form = start();
  for (const auto& [name, prefix] : cases) {
    form->Session->NewBlankDocument();
    type(*form, QStringLiteral("salvami"));
    saveAs = folder.filePath(name);
    ASSERT_TRUE(form->Session->FileSaveAs()) << name.toStdString();
    EXPECT_EQ(platform::toUnicode(aeh::GetExpPrefix(*form->mainAEHset)), prefix) << name.toStdString();
  }
}

// "Salva ipertesto come modello": the dialog opens in the templates folder on
// the document's name ("Senza titolo1.aeh" for a new one), and a save there
// asks nothing about the templates folder.
TEST_F(SavingTest, SaveAsTemplateProposesTheTemplatesFolderAndAsksNothing) {
  auto form = start();
  ASSERT_NE(form->Salvacomemodello1, nullptr);
  EXPECT_TRUE(form->FileMenu->actions().contains(form->Salvacomemodello1));
  EXPECT_EQ(form->Salvacomemodello1->text(), QStringLiteral("Salva ipertesto come mo&dello..."));
  type(*form, QStringLiteral("modello"));
  const QString templates = form->TemplatesFolder();

  form->Salvacomemodello1->trigger();  // cancelled
  EXPECT_EQ(proposed, QDir(templates).filePath(QStringLiteral("Senza titolo1.aeh")));
  EXPECT_EQ(form->FFileName, "Senza titolo");
  EXPECT_TRUE(QFileInfo(templates).isDir());

  saveAs = QDir(templates).filePath(QStringLiteral("lettera.aeh"));
  EXPECT_TRUE(form->Session->SaveAsTemplate());
  EXPECT_NE(storedText(saveAs).find("modello"), std::string::npos);
  EXPECT_TRUE(script.boxes().empty());

  // A named document is proposed under its own name.
  saveAs.clear();
  form->Salvacomemodello1->trigger();
  EXPECT_EQ(proposed, QDir(templates).filePath(QStringLiteral("lettera.aeh")));
}

// Documents opened and saved join the desktop's recent documents.
TEST_F(SavingTest, OpenedAndSavedDocumentsJoinTheDesktopsRecentDocuments) {
  const QString opened = folder.filePath(QStringLiteral("aperto qui.aeh"));
  writeDocument(opened, "testo");
  const QString list = QDir(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"))).filePath("recently-used.xbel");
  auto listed = [&](const QString& file) {
    return bytesOf(list).contains(QUrl::fromLocalFile(file).toEncoded());
  };
  auto form = start({opened});
  EXPECT_TRUE(listed(opened));
  saveAs = folder.filePath(QStringLiteral("salvato.aeh"));
  form->Session->FileSaveAs();
  EXPECT_TRUE(listed(saveAs));
}

// The file lists' switches come from the options at the window's creation:
// "FolderMonitor" (0 when missing) and "SuppressDrive" (1 when missing).
TEST_F(SavingTest, TheFileListSwitchesComeFromTheOptions) {
  struct Case {
    const char* monitor;
    const char* suppress;
    int folderMonitor;
    bool suppressDrive;
  };
  const Case cases[] = {{"", "", 0, true}, {"1", "0", 1, false}, {"0", "1", 0, true}, {"x", "x", 0, true}};
  const int monitorBefore = FolderMonitor;
  const bool suppressBefore = SuppressDrive;
  for (const Case& c : cases) {
    WriteOption(QStringLiteral("FolderMonitor"), QString::fromLatin1(c.monitor));
    WriteOption(QStringLiteral("SuppressDrive"), QString::fromLatin1(c.suppress));
    FolderMonitor = 7;
    SuppressDrive = !c.suppressDrive;
    TMainForm form;
    EXPECT_EQ(FolderMonitor, c.folderMonitor) << c.monitor;
    EXPECT_EQ(SuppressDrive, c.suppressDrive) << c.suppress;
  }
  FolderMonitor = monitorBefore;
  SuppressDrive = suppressBefore;
}

// Whether the shared clock ticks now: a client of it fires before a bound
// many ticks long.
bool sharedClockTicks() {
  TQoSingleTimer* client = Qo100Timer->AddTimer();
  QEventLoop loop;
  bool fired = false;
  client->SetInterval(100);
  client->SetOnTimer([&fired, &loop](TQoSingleTimer*) {
    fired = true;
    loop.quit();
  });
  client->SetEnabled(true);
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  loop.exec();
  Qo100Timer->RemoveTimer(client);
  return fired;
}

// The start switches /PRINT, /POXEL and /PFTP: the document opens, and about
// 300 ms after the window is shown the pending action runs once. Printing on
// a machine that has never printed opens the printer set-up, "/PFTP" the FTP
// dialog and "/POXEL" the server-extension dialog on its publishing page.
// The shared clock goes on while such a dialog is open: the FTP dialog
// connects on it.
TEST_F(SavingTest, APendingStartActionRunsOnceAfterTheWindowIsShown) {
  const QString file = folder.filePath(QStringLiteral("da stampare.aeh"));
  writeDocument(file, "testo");
  struct Case {
    const char* parameter;
    const char* dialog;  // the title of the modal dialog it opens
    bool publishesOnServer = false;
  };
  const Case cases[] = {{"", nullptr},
                        {"/PRINT", "Imposta stampante"},
                        {"/poxel", nullptr, true},
                        {"/PFTP", "Pubblicazione in Internet/Intranet (con FTP)"}};
  for (const Case& c : cases) {
    script.clear();
    QStringList parameters{file};
    if (*c.parameter) parameters.prepend(QString::fromLatin1(c.parameter));
    QStringList dialogs;
    bool ticked = false;
    if (c.dialog)
      modal::whenShown([&dialogs, &ticked](QDialog* dialog) {
        dialogs << dialog->windowTitle();
        ticked = sharedClockTicks();
      });
    auto form = start(parameters);
    QStringList published;
    form->ServerDialogHook = [&published](TFrete& dialog) {
      published << dialog.PageControl1->currentWidget()->objectName() + QString::number(dialog.Mode);
      return 2;
    };
    EXPECT_EQ(form->FFileName, file) << c.parameter;
    EXPECT_TRUE(script.boxes().empty()) << c.parameter;  // not before the timer
    for (int i = 0; i < 400 && form->FPendingAction != paIdle; ++i) QTest::qWait(50);
    EXPECT_EQ(form->FPendingAction, paIdle) << c.parameter;
    QTest::qWait(400);  // and never again
    EXPECT_EQ(dialogs, c.dialog ? QStringList{QString::fromUtf8(c.dialog)} : QStringList()) << c.parameter;
    EXPECT_EQ(ticked, c.dialog != nullptr) << c.parameter;
    EXPECT_EQ(published, c.publishesOnServer ? QStringList{QStringLiteral("TSpubblica0")} : QStringList()) << c.parameter;
    EXPECT_TRUE(script.boxes().empty()) << c.parameter;
    EXPECT_EQ(form->FIdle, 1);
  }
}

// SIGTERM or SIGINT ends the program as a close does, without the save
// question: a modified document is saved beside itself as
// "<name>-(EmergencySaving).<ext>" (a new one in the documents folder), the
// document's own file is left as it was, and the settings of a close are
// written.
TEST_F(SavingTest, ASignalEndsTheProgramAsACloseDoesWithAnEmergencySave) {
  const QString file = folder.filePath(QStringLiteral("lavoro.aeh"));
  writeDocument(file, "prima");
  const QByteArray before = bytesOf(file);
  const QString emergency = folder.filePath(QStringLiteral("lavoro-(EmergencySaving).aeh"));
  {
    auto form = start({file});
    type(*form, QStringLiteral("non perdere"));
    form->EndOnSignal(SIGTERM);
    // Saved at once; the window closes once the program's loops are over.
    EXPECT_NE(storedText(emergency).find("non perdere"), std::string::npos);
    EXPECT_TRUE(form->EndedBySignal());
    form->FinishEndOnSignal();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(script.boxes().empty());
    letLoopsRunAgain();
  }
  EXPECT_NE(storedText(emergency).find("non perdere"), std::string::npos);
  EXPECT_EQ(bytesOf(file), before);
  EXPECT_EQ(ReadOption(QStringLiteral("LastFile")), file);

  // Nothing changed: nothing is written.
  QFile::remove(emergency);
  {
    auto form = start({file});
    form->EndOnSignal(SIGINT);
    letLoopsRunAgain();
  }
  EXPECT_FALSE(QFileInfo::exists(emergency));

  // A new document goes to the documents folder.
  WriteOption(QStringLiteral("LastFile"), QString());
  {
    auto form = start();
    ASSERT_EQ(form->FFileName, "Senza titolo");
    type(*form, QStringLiteral("nuovo"));
    form->EndOnSignal(SIGTERM);
    letLoopsRunAgain();
  }
  const QString untitled =
      QDir(GetSpecialFolder(5)).filePath(QStringLiteral("Senza titolo-(EmergencySaving).aeh"));
  EXPECT_NE(storedText(untitled).find("nuovo"), std::string::npos) << untitled.toStdString();
  EXPECT_TRUE(script.boxes().empty());
  {
    // The copy's name is not the document's: it stays untitled, without an
    // export prefix, and the save that names it names it.
    const aeh::DocumentHandle copyHandle = aeh::MakeDocument();
    TAEHset& copy = *copyHandle;
    ASSERT_TRUE(aeh::LoadFromFile(copy, untitled));
    EXPECT_EQ(aeh::Header(copy).str(hdr::Title, 79), "Senza titolo");
    EXPECT_EQ(aeh::GetExpPrefix(copy), "");
    const QString named = folder.filePath(QStringLiteral("Mio libro.aeh"));
    ASSERT_TRUE(aeh::SaveToFile(copy, named));
    EXPECT_EQ(aeh::Header(copy).str(hdr::Title, 79), "Mio libro.");
    EXPECT_EQ(aeh::GetExpPrefix(copy), "mio_libro_aeh");
  }
}

// The program as a process: once its window is shown it sweeps the temporary
// folder that a killed run left; SIGTERM then ends it as a close does (exit
// status 0, the last file written) and its own temporary folder goes with it.
TEST(Program, SIGTERMEndsItAsACloseDoesAndLeavesNoTemporaryFolder) {
  ProgramHome home;
  QDir dir(home.root());
  const QString document = dir.filePath(QStringLiteral("multimedia.aeh"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLORY_SOURCE_DIR "/tests/fixtures/multimedia.aeh"), document));
  QFile::setPermissions(document, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  {
    // Protected by an edit password, it opens for reading: its media are
    // opened, and their files taken into the temporary folder.
    const aeh::DocumentHandle protectedDocumentHandle = aeh::MakeDocument();
    TAEHset& protectedDocument = *protectedDocumentHandle;
    ASSERT_TRUE(aeh::LoadFromFile(protectedDocument, document));
    aeh::Header(protectedDocument).setU8(hdr::ReadOnly, 1);
    aeh::Header(protectedDocument).setStr(hdr::EditPassword, 16, "segreta");
    ASSERT_TRUE(aeh::SaveToFile(protectedDocument, document));
  }

  // The folder of a run that was killed: its process has ended.
  const pid_t ended = ::fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const QString left = dir.filePath(QStringLiteral("tmp/quillory-%1-aB3xYz").arg(ended));
  ASSERT_TRUE(dir.mkpath(left));

  // The program starts without its quick presentation, which would wait
  // for a click.
  home.withItsSettings([] { WriteOption(QStringLiteral("demoShown"), QStringLiteral("1")); });
  QProcess program;
  program.setProcessEnvironment(home.environment());
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(QStringLiteral(QUILLORY_PROGRAM), {document});
  ASSERT_TRUE(program.waitForStarted(10000));

  // Shown once the document joined the desktop's recent documents.
  const QString recent = dir.filePath(QStringLiteral("data/recently-used.xbel"));
  QElapsedTimer clock;
  clock.start();
  while (!bytesOf(recent).contains("multimedia.aeh") && clock.elapsed() < 30000 &&
         program.state() == QProcess::Running)
    QTest::qWait(50);
  ASSERT_TRUE(bytesOf(recent).contains("multimedia.aeh"));
  EXPECT_TRUE(testing_support::waitWhileRunning(program, [&] { return !QFileInfo::exists(left); }));
  const QString own = QStringLiteral("quillory-%1-*").arg(program.processId());
  QStringList made;
  for (int i = 0; i < 100 && made.isEmpty(); ++i) {
    QTest::qWait(50);
    made = QDir(dir.filePath("tmp")).entryList({own}, QDir::Dirs);
  }

  ASSERT_FALSE(made.isEmpty());
  ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_TRUE(QDir(dir.filePath("tmp")).entryList({own}, QDir::Dirs).isEmpty());

  home.withItsSettings([&] { EXPECT_EQ(ReadOption(QStringLiteral("LastFile")), document); });
}

// tools/run builds in the checkout but starts the program in the folder it
// was called from, with the arguments as given: a document named relative is
// found there, and the first save dialog offers that folder.
TEST(Program, ToolsRunStartsTheProgramInTheCallersFolder) {
  QTemporaryDir root;
  QDir dir(root.path());
  ASSERT_TRUE(dir.mkpath("checkout/tools"));
  ASSERT_TRUE(dir.mkpath("bin"));
  ASSERT_TRUE(dir.mkpath("caller folder"));
  const QString run = dir.filePath("checkout/tools/run");
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLORY_SOURCE_DIR "/tools/run"), run));
  const auto executable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
  auto script = [&](const QString& path, const QByteArray& text) {
    writeBytes(path, "#!/bin/sh\n" + text);
    QFile::setPermissions(path, executable);
  };
  QFile::setPermissions(run, executable);
  script(dir.filePath("checkout/tools/setup"), "exit 0\n");
  // A stand-in for cmake whose build makes a program that tells where it
  // runs and what it was given.
  script(dir.filePath("bin/cmake"),
         "[ \"$1\" = --build ] || exit 0\n"
         "mkdir -p \"$2/src/mainwindow\"\n"
         "printf '#!/bin/sh\\npwd > \"$RUN_RECORD\"\\nprintf \"%%s\\\\n\" \"$@\" >> \"$RUN_RECORD\"\\n' "
         "> \"$2/src/mainwindow/QuilloryT\"\n"
         "chmod +x \"$2/src/mainwindow/QuilloryT\"\n");
  const QString record = dir.filePath("record.txt");

  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PATH", dir.filePath("bin") + ":" + env.value("PATH"));
  env.insert("RUN_RECORD", record);
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(dir.filePath("caller folder"));
  process.start(QStringLiteral("bash"), {run, QStringLiteral("mia tesi.aeh"), QStringLiteral("/HELP")});
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const QStringList lines = QString::fromLocal8Bit(bytesOf(record)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3) << lines.join('|').toStdString();
  EXPECT_EQ(lines[0], QFileInfo(dir.filePath("caller folder")).canonicalFilePath());
  EXPECT_EQ(lines[1], "mia tesi.aeh");
  EXPECT_EQ(lines[2], "/HELP");
}

// A hypertext named "versione 1.2" is written as "versione 1.2.aeh", which
// opens again; a file of that name is replaced only when the author says so.
TEST_F(SavingTest, AHypertextNamedWithADotIsWrittenAsAHypertextFile) {
  auto form = start();
  type(*form, QStringLiteral("prima versione"));
  saveAs = folder.filePath(QStringLiteral("versione 1.2"));
  const QString written = saveAs + QStringLiteral(".aeh");
  EXPECT_TRUE(form->Session->FileSaveAs());
  EXPECT_EQ(form->FFileName, written);
  EXPECT_FALSE(QFileInfo::exists(saveAs));
  EXPECT_NE(storedText(written).find("prima versione"), std::string::npos);

  type(*form, QStringLiteral(" seconda"));
  const QByteArray kept = bytesOf(written);
  script.answer(platform::ResultNo);
  EXPECT_FALSE(form->Session->FileSaveAs());
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.contains(QStringLiteral("versione 1.2.aeh esiste gi\u00E0")));
  EXPECT_EQ(bytesOf(written), kept);
  EXPECT_TRUE(form->Session->IsModified());

  script.clear();
  script.answer(platform::ResultYes);
  EXPECT_TRUE(form->Session->FileSaveAs());
  EXPECT_NE(storedText(written).find("seconda"), std::string::npos);
}

TEST_F(SavingTest, ANameThatCannotBeWrittenIsRefusedWithItsMessage) {
  auto form = start();
  type(*form, QStringLiteral("testo"));
  // Longer than any file name the file system takes.
  saveAs = folder.filePath(QString(300, QLatin1Char('a')) + QStringLiteral(".aeh"));
  // The error list shows the document's errors under its caption, over the
  // main window (not in the middle of the screen, away from a window not
  // maximised).
  QString caption;
  QStringList errors;
  form->ToolDialogHook = [&](QDialog& dialog) {
    auto* list = qobject_cast<TFlistErr*>(&dialog);
    EXPECT_NE(list, nullptr);
    if (!list) return int(QDialog::Rejected);
    EXPECT_EQ(list->parentWidget(), form.get());
    caption = list->windowTitle();
    for (int i = 0; i < list->ListaErr->count(); ++i) errors << list->ListaErr->item(i)->text();
    EXPECT_TRUE(list->BOk->isVisibleTo(list));
    EXPECT_FALSE(list->BAnnulla->isVisibleTo(list));
    return int(QDialog::Accepted);
  };
  EXPECT_FALSE(form->Session->FileSaveAs());
  EXPECT_EQ(form->FFileName, "Senza titolo");
  EXPECT_TRUE(form->Session->IsModified());
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_EQ(caption, "Salvataggio non riuscito!");
  ASSERT_FALSE(errors.isEmpty());
  EXPECT_TRUE(errors.join('\n').contains(saveAs)) << errors.join('\n').toStdString();
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

} // namespace

// "Salva pagina corrente in HTML" writes the page shown as a page of a site in
// the chosen folder, under the name the export gives it, with no rename of
// the hypertext; "Tutti i files" and "Salva ipertesto altri formati" go to
// the export dialog, which writes nothing itself here.
TEST_F(SavingTest, SaveAsTheCurrentPageInHtmlWritesItsSitePage) {
  auto form = start();
  type(*form, QStringLiteral("Pagina in rete qui"));
  const QString site = folder.filePath(QStringLiteral("sito"));
  ASSERT_TRUE(QDir().mkpath(site));
  const QString page = form->Session->PageExportName();
  ASSERT_FALSE(page.isEmpty());

  saveAs = QDir(site).filePath(QStringLiteral("scelto.htm"));
  saveKind = 3;
  EXPECT_TRUE(form->Session->FileSaveAs());
  const QByteArray html = bytesOf(QDir(site).filePath(page));
  EXPECT_TRUE(html.contains("Pagina in rete"));
  EXPECT_TRUE(html.toLower().contains("</html>"));
  EXPECT_EQ(form->FFileName, "Senza titolo");
  EXPECT_TRUE(script.boxes().empty());

  bool exportShown = false;
  form->ExportDialogHook = [&](TFexp&) { exportShown = true; };
  for (int kind : {2, 6}) {
    exportShown = false;
    saveAs = folder.filePath(QStringLiteral("altro.rtf"));
    saveKind = kind;
    form->Session->FileSaveAs();
    EXPECT_TRUE(exportShown) << kind;
    EXPECT_FALSE(QFile::exists(saveAs)) << kind;
  }
}

// A document opened from an RTF file is saved as that RTF file: the export
// dialog opens on one RTF document in the file's own folder, not on WinHelp
// sources (topics with footnotes and a project beside them) in an export
// folder.
TEST_F(SavingTest, ADocumentOpenedFromRtfIsSavedAsThatRtfFile) {
  const QString letter = folder.filePath(QStringLiteral("lettera.rtf"));
  {
    QFile f(letter);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Cara Anna\\par}");
  }
  auto form = start({letter});
  ASSERT_EQ(form->FFileName, letter);
  script.clear();
  type(*form, QStringLiteral("Saluti "));
  int format = -1;
  QString shownFolder;
  form->ExportDialogHook = [&](TFexp& dialog) {
    format = dialog.FormatCode;
    shownFolder = dialog.Edit1->text();
    EXPECT_EQ(dialog.Eprinc->text(), QStringLiteral("lettera.rtf"));
    script.answer(7);
    dialog.BOkClick();
  };
  form->Session->FileSave();
  EXPECT_EQ(format, 2);
  EXPECT_EQ(QDir(shownFolder).canonicalPath(), QDir(folder.path()).canonicalPath());
  const QByteArray written = bytesOf(letter);
  EXPECT_TRUE(written.contains("Saluti")) << written.toStdString();
  EXPECT_FALSE(written.contains("\\footnote")) << written.toStdString();
  EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("lettera.HPJ"))));
}

// The export name of the page shown is given in the hypertext's own
// characters: an accented start-page name or prefix was shown as a
// replacement character, a name the save wrote under no such file.
TEST_F(SavingTest, ThePagesExportNameKeepsItsAccents) {
  auto form = start();
  TAEHset& document = *form->mainAEHset;
  aeh::Header(document).setU8(hdr::IndexPage, 1);
  aeh::SettingsObject(document)->SetSetting("index", platform::fromUnicode(QStringLiteral("citt\u00E0.htm")));
  const QString page = form->Session->PageExportName();
  EXPECT_EQ(page, QStringLiteral("citt\u00E0.htm"));

  const QString site = folder.filePath(QStringLiteral("sito"));
  ASSERT_TRUE(QDir().mkpath(site));
  saveAs = QDir(site).filePath(QStringLiteral("scelto.htm"));
  saveKind = 3;
  EXPECT_TRUE(form->Session->FileSaveAs());
  EXPECT_TRUE(QFile::exists(QDir(site).filePath(page)));
}

// The save dialog offers the six types; choosing "Salva pagina corrente in
// HTML" puts the page's export name in the dialog, and the name chosen there
// comes back with the type's index.
TEST_F(SavingTest, TheSaveDialogProposesThePagesExportNameForHtml) {
  auto form = start();
  form->SaveDialogHook = nullptr;
  QStringList filters;
  QString shownName;
  modal::whenShown([&](QDialog* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    filters = files->nameFilters();
    ASSERT_EQ(filters.size(), 6);
    files->selectNameFilter(filters.at(2));
    emit files->filterSelected(filters.at(2));
    settle();
    shownName = files->selectedFiles().value(0);
    dialog->reject();
  });
  form->Session->FileSaveAs();
  ASSERT_EQ(filters.size(), 6);
  EXPECT_TRUE(filters.at(2).startsWith(QStringLiteral("Salva pagina corrente in HTML")));
  EXPECT_TRUE(filters.at(5).startsWith(QStringLiteral("Tutti i files")));
  EXPECT_EQ(QFileInfo(shownName).fileName(), form->Session->PageExportName());
}

// The keys typed at once after a save go where the caret was, in the text of
// the page and in a cell of a table, nested too: the page shown anew took the
// focus from its box, and the window gave the keys to the font box of the
// toolbar until the focus came back, a few messages later.
TEST_F(SavingTest, KeysTypedRightAfterASaveGoWhereTheCaretWas) {
  const QString file = folder.filePath(QStringLiteral("tabelle.aeh"));
  // The cell that holds the text alone, or the page's box that ends with it.
  const auto boxHolding = [](TMainForm& form, const QString& text) -> TAEHbox* {
    for (TAEHbox* b : form.Editor->findChildren<TAEHbox*>()) {
      const QString held = b->GetPlainText().trimmed();
      if (held == text || (b == box(form) && held.endsWith(text))) return b;
    }
    return nullptr;
  };
  const std::pair<const char*, std::function<void(TMainForm&)>> commands[] = {
      {"Salva", [](TMainForm& form) { form.FileSaveItem->trigger(); }},
      {"the page's edits stored (the export, the preview)", [](TMainForm& form) { form.Session->RefreshPage(); }},
  };
  for (const auto& [name, run] : commands) {
    for (const char* where : {"Fine.", "Due", "d"}) {
      SCOPED_TRACE(std::string(name) + " in " + where);
      QFile::remove(file);
      ASSERT_TRUE(QFile::copy(fixture("tables"), file));
      QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner);
      auto form = start({file});
      TAEHbox* at = boxHolding(*form, QString::fromUtf8(where));
      ASSERT_NE(at, nullptr);
      at->setFocus();
      QTest::keyClick(at, Qt::Key_End, Qt::ControlModifier);
      type(at, QStringLiteral("x"));
      ASSERT_EQ(form->Editor->ActiveControl.data(), at);

      run(*form);
      typeWhereTheFocusIs(QStringLiteral("yz"));
      settle();
      EXPECT_NE(boxHolding(*form, QString::fromUtf8(where) + QStringLiteral("xyz")), nullptr);

      EXPECT_NE(qobject_cast<TAEHbox*>(QApplication::focusWidget()), nullptr);
    }
  }
}

// A form field clicked on the page keeps the keys through a save: what is
// typed at once goes into the text right after it, as before the save, and
// not to the toolbar while the page shown anew places the field again.
TEST_F(SavingTest, KeysTypedRightAfterASaveOnAFocusedFieldGoAfterIt) {
  const QString file = folder.filePath(QStringLiteral("modulo.aeh"));
  ASSERT_TRUE(QFile::copy(fixture("form_fields"), file));
  QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner);
  startSize = QSize(900, 700);
  auto form = start({file});
  const auto fieldView = [&form]() -> TDragCustomControl* {
    for (TDragCustomControl* view : box(*form)->findChildren<TDragCustomControl*>())
      if (!qobject_cast<TAEHbox*>(view) && view->isVisible() && view->CanFocus()) return view;
    return nullptr;
  };
  TDragCustomControl* field = fieldView();
  ASSERT_NE(field, nullptr);
  QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  settle();
  ASSERT_TRUE(field->hasFocus());
  const std::string before = stored(*form);

  form->FileSaveItem->trigger();
  typeWhereTheFocusIs(QStringLiteral("XY"));
  settle();
  EXPECT_NE(qobject_cast<TDragCustomControl*>(QApplication::focusWidget()), nullptr);
  const std::string after = stored(*form);
  EXPECT_EQ(after.size(), before.size() + 2);
  EXPECT_NE(after.find("XY"), std::string::npos) << after;
}
