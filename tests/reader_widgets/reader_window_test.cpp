// The reader's main window: a hypertext opened read-only (typing changes
// nothing, nothing is written), the author's window settings applied, the
// recent files and the start-file choice of the first show, the zoom and
// the update commands.

#include "reader_fixture.h"

#include "italian_texts.h"
#include "window_layout.h"

#include "dialogs/links/widgets/search_window.h"
#include "editor/paragraph.h"
#include "editor/widgets/media/media_notices.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/widgets/tool_bar.h"
#include "platform/registry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

namespace {

using namespace reader_testing;

class ReaderWindowTest : public ReaderFixture {
 protected:
  static QByteArray digest(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
  }
};

} // namespace

TEST_F(ReaderWindowTest, AHypertextOpensReadOnlyAndTypingChangesNothing) {
  const QString file = hypertext("libro.aeh");
  const QByteArray before = digest(file);
  {
    auto form = start({file});
    ASSERT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Editor->ReadOnly);
    EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), file);
    EXPECT_EQ(form->Editor->MainPageNumber(), aeh::StartPageIndex(*form->mainAEHset));
    EXPECT_EQ(form->windowTitle(), "libro.aeh - Quillory");
    EXPECT_EQ(form->CurrentFile, file);
    TAEHbox* box = form->Editor->MainPageBox();
    ASSERT_NE(box, nullptr);
    const QByteArray shown = box->PageInstance()->ContentBytes();
    box->setFocus();
    QTest::keyClicks(box, "scritto");
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    settle();
    box->StoreText(*box->PageInstance());
    EXPECT_EQ(box->PageInstance()->ContentBytes(), shown);
    // Another document replaces it without a question.
    form->OpenPublication(hypertext("altro.aeh"));
    runShow(*form);
    form->close();
  }
  EXPECT_EQ(digest(file), before);
  EXPECT_TRUE(script.boxes().empty()) << boxTexts().join("|").toStdString();
  EXPECT_EQ(ReadOption("LastFile"), folder.filePath("altro.aeh"));
}

TEST_F(ReaderWindowTest, TheAuthorsWindowSettingsShapeTheWindow) {
  const struct {
    const char* name;
    int mode;
    int forced;
    const char* settings;
    bool maximized;
    bool bars;
    QSize size;     // when not maximised
    QPoint place;   // when not maximised
  } cases[] = {
      {"centred 640 by 480", 2, 0, "1,0,0,0,640,480,0,0,0,", false, true, {640, 480}, {315, 252}},
      {"at a position without bars", 3, 0, "1,1,1,0,500,400,30,40,", false, false, {500, 400}, {30, 40}},
      {"full screen without settings", 1, 0, "", true, false, {}, {}},
      {"forced full screen", 0, 1, "", true, false, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = hypertext(QString::fromLatin1(c.name) + ".aeh", 2, [&](TAEHset& doc) {
      aeh::Header(doc).setU8(hdr::WindowSize, static_cast<std::uint8_t>(c.mode));
      aeh::Header(doc).setU8(hdr::FullScreen, static_cast<std::uint8_t>(c.forced));
      if (*c.settings) aeh::SettingsObject(doc)->SetSetting("rdwindow", c.settings);
    });
    auto form = start({file});
    EXPECT_EQ(form->isMaximized(), c.maximized);
    EXPECT_EQ(form->menuBar()->isVisible(), c.bars);
    EXPECT_EQ(form->ToolbarFile->isVisible(), c.bars);
    EXPECT_EQ(form->statusBar()->isVisible(), c.bars);
    EXPECT_EQ(form->ResizeLocked, c.forced != 0);
    if (!c.maximized) {
      EXPECT_EQ(form->size(), c.size);
      EXPECT_EQ(form->pos(), c.place);
    }
    EXPECT_EQ(form->Editor->MainPageNumber(), 0);
    script.clear();
    form->Resize1Click();
    if (c.forced) {
      EXPECT_EQ(boxTexts(), QStringList{"Questa funzione è stata disabilitata dall'autore."});
      EXPECT_TRUE(form->isMaximized());
    } else {
      EXPECT_TRUE(script.boxes().empty());
    }
    form->close();
  }
}

// On a screen 600 pixels high the window the author sized 800 x 600 keeps
// its frame on the screen, its status bar and bottom edge in reach: it took
// the whole height inside, the title bar above that.
TEST_F(ReaderWindowTest, TheAuthorsSizeKeepsTheFrameOnASmallScreen) {
  const QSize frame(10, 40);
  for (const int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    const QString file = hypertext(QStringLiteral("piccolo%1.aeh").arg(mode), 1, [&](TAEHset& doc) {
      aeh::Header(doc).setU8(hdr::WindowSize, static_cast<std::uint8_t>(mode));
      aeh::SettingsObject(doc)->SetSetting("rdwindow", "1,0,0,0,800,600,0,0,0,");
    });
    auto form = make();
    form->ScreenSize = [] { return QSize(1024, 600); };
    form->move(300, 200);
    form->StartParameters = {file};
    form->StartUp();
    runShow(*form);
    EXPECT_EQ(form->size(), QSize(800, 560));
    EXPECT_TRUE(QRect(0, 0, 1024, 600).contains(QRect(form->pos(), form->size() + frame)))
        << form->pos().x() << "," << form->pos().y();
    form->close();
  }
}

TEST_F(ReaderWindowTest, UpdateCommandsFollowTheDocumentsUpdateAddress) {
  auto form = start();
  for (const auto& [link, shown] : {std::pair{"", false}, {"http://", false}, {"http://esempio.it/agg/", true}}) {
    form->OpenPublication(hypertext("agg.aeh", 1, [link = link](TAEHset& doc) {
      if (*link) aeh::SettingsObject(doc)->SetSetting("upgradelink", link);
    }));
    runShow(*form);
    EXPECT_EQ(form->AutomaticUpdate1->isVisible(), shown) << link;
    EXPECT_EQ(form->SemiAutomaticUpdate1->isVisible(), shown) << link;
  }
  // The semi-automatic update hands the file's address to the browser once
  // the user agrees.
  script.clear();
  script.answer(7);
  script.answer(6);
  form->SemiAutomaticUpdate1->trigger();
  EXPECT_TRUE(launched.opened.isEmpty());
  form->SemiAutomaticUpdate1->trigger();
  ASSERT_EQ(script.boxes().size(), 2u);
  EXPECT_TRUE(script.boxes()[1].text.startsWith("Ora il tuo browser cercherà di scaricare il file agg.aeh che"));
  EXPECT_EQ(launched.opened, QStringList{"http://esempio.it/agg/agg.aeh"});
}

// The reader speaks Italian: its title, menus (the update commands
// included), toolbars and status texts hold no English word.
TEST_F(ReaderWindowTest, TheWindowAndItsMenusSpeakItalian) {
  auto form = start();
  form->OpenPublication(hypertext("agg.aeh", 1, [](TAEHset& doc) {
    aeh::SettingsObject(doc)->SetSetting("upgradelink", "http://esempio.it/agg/");
  }));
  runShow(*form);
  ASSERT_TRUE(form->SemiAutomaticUpdate1->isVisible());
  EXPECT_EQ(testing_support::englishTexts(*form), QStringList());
}

TEST_F(ReaderWindowTest, RecentFilesKeepFiveAndAreStoredWithTheLastFile) {
  QStringList files;
  for (int i = 0; i < 6; ++i) files << hypertext(QStringLiteral("f%1.aeh").arg(i), 1);
  {
    auto form = start();
    for (int i = 0; i < 6; ++i) form->OpenPublication(files[i]);
    runShow(*form);
    EXPECT_EQ(form->RecentFiles, files.mid(1));
    form->OpenPublication(files[2]);
    runShow(*form);
    EXPECT_EQ(form->RecentFiles, (QStringList{files[1], files[3], files[4], files[5], files[2]}));
    EXPECT_EQ(form->RecentItems.size(), 5u);
    EXPECT_EQ(form->RecentItems.back()->text(), files[2]);
    // A file that is gone: the warning, and the window keeps its document.
    form->OpenPublication(folder.filePath("manca.aeh"));
    EXPECT_EQ(boxTexts(), QStringList{"File non trovato: " + folder.filePath("manca.aeh")});
    EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), files[2]);
    form->close();
  }
  EXPECT_EQ(ReadOption("LastFile"), files[2]);
  EXPECT_EQ(ReadSubOption("RecentFile", "4"), files[2]);
  // The next reader without parameters opens the last file.
  auto next = start();
  EXPECT_EQ(aeh::AEHFileName(*next->mainAEHset), files[2]);
  EXPECT_EQ(next->RecentFiles.size(), 5);
}

TEST_F(ReaderWindowTest, StartFileAndPagesFromTheParameters) {
  QDir().mkpath(folder.filePath("due parole"));
  const QString file = hypertext("due parole/My Book.aeh", 4);
  auto form = start({"/X", folder.filePath("due parole/My"), "Book.aeh", "/PAGE=2"});
  EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), file);
  EXPECT_EQ(form->Editor->MainPageNumber(), 2);
  // A page named in place of its number.
  form->Services.Links->OpenHypertextAddress("oxel://" + file + "|p3", true);
  runShow(*form);
  EXPECT_EQ(form->Editor->MainPageNumber(), 3);
  // A number past the last page keeps the page shown, in place of an empty one.
  form->Services.Links->OpenHypertextAddress("oxel://" + file + "|99", true);
  runShow(*form);
  EXPECT_EQ(form->Editor->MainPageNumber(), 3);
  // At start-up, with no page shown yet, the start page comes.
  form.reset();
  auto again = start({file, "/PAGE=4"});
  EXPECT_EQ(again->Editor->MainPageNumber(), aeh::StartPageIndex(*again->mainAEHset));
}

TEST_F(ReaderWindowTest, WithoutAStartFileTheEmptyDocumentOrTheFirstHypertextBesideTheProgram) {
  WriteOption("LastFile", folder.filePath("sparito.aeh"));
  {
    auto form = start();
    EXPECT_EQ(boxTexts(), QStringList{"File non trovato: " + folder.filePath("sparito.aeh")});
    EXPECT_EQ(form->windowTitle(), "Senza titolo - Quillory");
    EXPECT_EQ(form->Editor->MainPageNumber(), -1);
    EXPECT_TRUE(form->isVisible());
    form->close();
  }
  script.clear();
  const QString beside = QDir(programFolder()).filePath("guida.aeh");
  QFile::rename(hypertext("guida.aeh", 1), beside);
  auto form = start();
  EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), beside);
  EXPECT_TRUE(script.boxes().empty());
}

// A settings file edited by hand or damaged, or one that cannot be written
// (where the last file, the recent files and the window's place go at the
// close): the reader is told once its window is on the screen, once for each
// problem, and reads what it can.
TEST_F(ReaderWindowTest, SettingsThatCannotBeReadOrStoredAreToldOnceTheWindowIsUp) {
  const QString file = hypertext("impostazioni.aeh", 2);
  {
    platform::Registry r;
    ASSERT_TRUE(r.openKey(QString::fromLatin1(ReaderStoreRoot) + QStringLiteral("options"), true));
    r.writeInteger(QStringLiteral("LastFile"), 7);
  }
  TakeOptionStoreProblems();
  script.clear();
  {
    auto form = make();
    // The start chooses its file before the window is on the screen.
    form->StartUp();
    EXPECT_TRUE(script.boxes().empty()) << boxTexts().join("|").toStdString();
    runShow(*form);
    ASSERT_TRUE(form->isVisible());
    ASSERT_EQ(script.boxes().size(), 1u) << boxTexts().join("|").toStdString();
    EXPECT_TRUE(script.boxes()[0].text.contains(QStringLiteral("Oxel3.0rd\\options\\LastFile\" in ")))
        << script.boxes()[0].text.toStdString();
    EXPECT_EQ(form->windowTitle(), "Senza titolo - Quillory");
    form->OpenPublication(file);
    runShow(*form);
    form->close();
  }
  EXPECT_EQ(ReadOption("LastFile"), file);

  // A lock that cannot be taken: the file is read, never written.
  const QString hive = platform::hiveFilePath(platform::RegistryHive::CurrentUser);
  QFile::remove(hive + QStringLiteral(".lock"));
  ASSERT_TRUE(QDir().mkpath(hive + QStringLiteral(".lock")));
  script.clear();
  auto form = start();
  EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), file);
  EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Le impostazioni non possono essere salvate in ") + hive +
                                    QStringLiteral(": quelle cambiate non vengono memorizzate.")});
  script.clear();
  ASSERT_TRUE(form->dispatch(ReaderCommand::ZoomIn));
  form->OpenPublication(file);
  runShow(*form);
  EXPECT_TRUE(script.boxes().empty()) << boxTexts().join("|").toStdString();
  form->Skin1->trigger();
  EXPECT_TRUE(script.boxes().empty()) << boxTexts().join("|").toStdString();
}

TEST_F(ReaderWindowTest, ZoomScalesTheTextWithinItsLimits) {
  auto form = start({hypertext("zoom.aeh", 2)});
  const auto fontHeight = [&] {
    TAEHbox* box = form->Editor->CurrentBox();
    return box && box->Paragraphs.size() > 0 ? box->Paragraphs[0]->FontHeight : 0;
  };
  const int normal = fontHeight();
  ASSERT_GT(normal, 0);
  ReaderZoom = 19;
  form->Services.Pages->ZoomIn();
  form->Services.Pages->ZoomIn();
  EXPECT_EQ(ReaderZoom, 20);
  // The page is shown again, laid out at twice the size.
  EXPECT_EQ(form->Editor->MainPageNumber(), 0);
  EXPECT_GT(fontHeight(), normal * 3 / 2);
  ReaderZoom = 6;
  form->Services.Pages->ZoomOut();
  form->Services.Pages->ZoomOut();
  EXPECT_EQ(ReaderZoom, 5);
  EXPECT_LT(fontHeight(), normal * 3 / 4);
  form->Services.Pages->ApplyZoom(10);
  EXPECT_EQ(fontHeight(), normal);
}

TEST_F(ReaderWindowTest, ClosingWhileAShowIsPendingStoresNoBounds) {
  auto form = start({hypertext("chiudi.aeh", 1)});
  form->ScheduleShow(0);
  form->close();
  EXPECT_EQ(ReadOption("Main_width"), "");
  auto again = start({hypertext("chiudi.aeh", 1)});
  again->close();
  EXPECT_EQ(ReadOption("Main_width"), QString::number(again->width()));
}

// The remarks pane has a bar at its right edge: dragging it widens the pane,
// and the width the reader leaves comes back at the next start.
TEST_F(ReaderWindowTest, TheRemarksBarResizesThePaneAndTheWidthIsKept) {
  const QString file = hypertext("note.aeh", 2);
  auto form = start({file});
  form->AddShowremarks1->trigger();
  settle();
  ASSERT_FALSE(form->RemarksPane->isHidden());
  ASSERT_FALSE(form->RemarksSplitter->isHidden());
  EXPECT_EQ(form->RemarksPane->width(), 200);
  EXPECT_EQ(form->RemarksSplitter->x(), form->RemarksPane->geometry().right() + 1);
  const int editorLeft = form->Editor->x();
  QTest::mousePress(form->RemarksSplitter, Qt::LeftButton, {}, QPoint(0, 10));
  QMouseEvent move(QEvent::MouseMove, QPointF(60, 10), form->RemarksSplitter->mapToGlobal(QPointF(60, 10)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form->RemarksSplitter, &move);
  QTest::mouseRelease(form->RemarksSplitter, Qt::LeftButton, {}, QPoint(60, 10));
  settle();
  EXPECT_EQ(form->RemarksPane->width(), 260);
  EXPECT_EQ(form->Editor->x(), editorLeft + 60);
  form->close();
  EXPECT_EQ(ReadOption("WRemark"), "260");

  auto again = start({file});
  again->AddShowremarks1->trigger();
  settle();
  EXPECT_EQ(again->RemarksPane->width(), 260);
  again->close();
}

TEST_F(ReaderWindowTest, TheSearchWindowOffersNoReplace) {
  auto form = start({hypertext("cerca.aeh", 2)});
  form->Services.Search->Search();
  settle();
  TFcerca* search = form->Services.Search->Made();
  ASSERT_NE(search, nullptr);
  QTabWidget* tabs = search->PageControl1;
  EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(search->TSsost)));
  form->Editor->SetMainPageNumber(1);
  settle();
  EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(search->TSsost)));
  search->close();
}

TEST_F(ReaderWindowTest, DroppedHypertextsOpenAndTheAutorunProgramsStartOnce) {
  QFile inf(QDir(programFolder()).filePath("autorun.inf"));
  ASSERT_TRUE(inf.open(QIODevice::WriteOnly));
  inf.write("[autorun]\r\ncdferun3=demo\\presenta.sh\r\ncdferun4=..\\..\\fuori.sh\r\n");
  inf.close();
  auto form = start();
  EXPECT_TRUE(form->StartTask->Enabled);
  form->StartTaskRun();
  EXPECT_FALSE(form->StartTask->Enabled);
  EXPECT_EQ(launched.opened, QStringList{QDir(programFolder()).filePath("demo/presenta.sh")});
  const QString dropped = hypertext("LASCIATO.AEH", 1);
  form->EditorDropFile({folder.filePath("note.txt")});
  EXPECT_NE(aeh::AEHFileName(*form->mainAEHset), dropped);
  form->EditorDropFile({dropped, folder.filePath("note.txt")});
  runShow(*form);
  EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), dropped);
}

TEST_F(ReaderWindowTest, TheQuickSearchBoxFindsInThePageThenInTheHypertext) {
  auto form = start({hypertext("cerca.aeh", 3)});
  ASSERT_NE(form->QuickSearchBox, nullptr);
  form->QuickSearchBox->setText("Pagina 2");
  form->Services.Search->QuickSearchKeyPress(*form->QuickSearchBox, Qt::Key_Return);
  settle();
  ASSERT_NE(form->Services.Search->Made(), nullptr);
  EXPECT_EQ(form->Editor->MainPageNumber(), 2);
  EXPECT_FALSE(form->Services.Search->QuickSearchKeyPress(*form->QuickSearchBox, Qt::Key_A));
  form->Services.Search->Made()->close();
}

// The box keeps the focus after a search that showed another page, and the
// next Enter typed there goes on with the search, once: past the last
// occurrence the search through the hypertext ends on the first page.
TEST_F(ReaderWindowTest, TheQuickSearchBoxKeepsTheFocusAndGoesOnOnce) {
  auto form = start({hypertext("cerca.aeh", 3)});
  form->activateWindow();
  form->QuickSearchBox->setFocus();
  settle();
  ASSERT_TRUE(form->QuickSearchBox->hasFocus());
  form->QuickSearchBox->setText("Pagina 2");
  QTest::keyClick(form->QuickSearchBox, Qt::Key_Return);
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 2);
  EXPECT_TRUE(form->QuickSearchBox->hasFocus());
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 0);
  EXPECT_EQ(form->statusBar()->currentMessage(), QStringLiteral("Ricerca nell'ipertesto terminata"));
  form->Services.Search->Made()->close();
}

// In a window the author made 640 pixels wide the toolbar keeps its buttons
// and a quick search box that shows a word: the page addresses gave way to
// nothing, and the box was squeezed to four letters.
TEST_F(ReaderWindowTest, ANarrowWindowKeepsTheButtonsAndAUsableSearchBox) {
  const QString file = hypertext("stretto.aeh", 1, [](TAEHset& doc) {
    aeh::Header(doc).setU8(hdr::WindowSize, 2);
    aeh::SettingsObject(doc)->SetSetting("rdwindow", "1,0,0,0,640,480,0,0,0,");
  });
  auto form = start({file});
  ASSERT_EQ(form->width(), 640);
  ASSERT_NE(form->QuickSearchBox, nullptr);
  settle();
  for (QAction* action : form->ToolbarFile->actions()) {
    if (action->isSeparator() || !action->isVisible()) continue;
    const QWidget* shown = form->ToolbarFile->widgetForAction(action);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible()) << action->objectName().toStdString();
  }
  EXPECT_GE(window_layout::fieldCharacters(form->QuickSearchBox), 12.0);
  EXPECT_TRUE(form->HistoryCombo->isVisible());
  EXPECT_TRUE(window_layout::inside(form->HistoryCombo, *form));
  form->close();
}

// A medium that does not play is told in the status bar, once for its file,
// and never in a box; the window's teller goes with the window.
TEST_F(ReaderWindowTest, AMediumThatDoesNotPlayIsToldInTheStatusBar) {
  ForgetToldMedia();
  {
    auto form = start();
    const QString text = MediaFailureText(QStringLiteral("/dati/suono.wav"), 1, QString());
    EXPECT_TRUE(TellMediaOnce(QStringLiteral("/dati/suono.wav"), text, true));
    QCoreApplication::processEvents();
    EXPECT_EQ(form->statusBar()->currentMessage(), QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    // A warning does not hide the error shown.
    EXPECT_TRUE(TellMediaOnce(NoAudioDeviceKey, NoAudioDeviceText(QStringLiteral("/dati/suono.wav")), false));
    QCoreApplication::processEvents();
    EXPECT_EQ(form->statusBar()->currentMessage(), QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    form->statusBar()->clearMessage();
    EXPECT_FALSE(TellMediaOnce(QStringLiteral("/dati/suono.wav"), text, true));
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->statusBar()->currentMessage().isEmpty());
    // Without an error shown, a warning is.
    EXPECT_TRUE(TellMediaOnce(QStringLiteral("/dati/altro.wav"), NoAudioDeviceText(QStringLiteral("/dati/altro.wav")), false));
    QCoreApplication::processEvents();
    EXPECT_EQ(form->statusBar()->currentMessage(), NoAudioDeviceText(QStringLiteral("/dati/altro.wav")));
  }
  // Told after the window went: its teller went with it.
  EXPECT_TRUE(TellMediaOnce(QStringLiteral("/dati/dopo.wav"), QStringLiteral("dopo"), true));
  QCoreApplication::processEvents();
  EXPECT_TRUE(script.boxes().empty());
  ForgetToldMedia();
}

// A press in the page's text gives the focus to the frame set, which stands
// for the read-only box: Tab from there goes on as from the box, to the
// page's first form field; a page without fields goes on to the toolbar.
TEST_F(ReaderWindowTest, TabFromThePagesTextGoesToItsFirstFormField) {
  const QString fields = folder.filePath("modulo.aeh");
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLORY_SOURCE_DIR "/tests/fixtures/form_fields.aeh"), fields));
  const struct {
    QString file;
    bool hasFields;
  } cases[] = {{fields, true}, {hypertext("testo.aeh", 1), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    auto form = start({c.file});
    form->activateWindow();
    TAEHbox* box = form->Editor->MainPageBox();
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(30, 8));
    settle();
    ASSERT_EQ(QApplication::focusWidget(), form->Editor);
    QTest::keyClick(form->Editor, Qt::Key_Tab);
    settle();
    QWidget* next = QApplication::focusWidget();
    ASSERT_NE(next, nullptr);
    if (c.hasFields) {
      EXPECT_TRUE(box->isAncestorOf(next)) << next->metaObject()->className();
      auto* edit = qobject_cast<QLineEdit*>(next);
      ASSERT_NE(edit, nullptr);
      EXPECT_EQ(edit->text(), QStringLiteral("Mario Rossi"));
    } else {
      EXPECT_EQ(next, form->HistoryCombo);
    }
  }
}
