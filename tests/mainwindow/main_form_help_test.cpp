// The help menu and its tools: the help hypertext in a second instance of
// the program, the examples, the quick presentation at start and on
// demand, the program's web pages, the e-mail options and the debugger
// switch; and the hypertexts the program ships for them.

#include "dialogs/links/widgets/demo_window.h"
#include "dialogs/links/widgets/shopping_cart.h"
#include "dialogs/links/widgets/word_count_dialog.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/widgets/dialogs/email_settings_dialog.h"
#include "editor/widgets/object_views/form_button_views.h"
#include "foundation/option_store.h"
#include "foundation/shared_timer.h"
#include "main_form_fixture.h"
#include "mainwindow/help_documents.h"
#include "mainwindow/web_pages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace main_form_testing;
using Id = MainCommand;

const QString MissingText = QStringLiteral(
    "Non trovo la directory degli esempi. Potrebbe essere necessario ripetere l'installazione. (");
const QString FirstTimeText = QStringLiteral(
    "Premi F1 quindi fai clic su Tutorial se hai bisogno di aiuto per iniziare.\r\nIl manuale PDF spiega "
    "l'interfaccia originale del programma e risolve i problemi comuni. Puoi inoltre usare il forum online, o "
    "contattaci!");

class HelpTest : public MainFormFixture {
 protected:
  // A help folder of the test's own holding the files named.
  QString helpFolder(const QStringList& files) {
    const QString path = folder.filePath(QStringLiteral("es_aeh"));
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    for (const QString& name : files) {
      QFile file(QDir(path).filePath(name));
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    }
    return path;
  }

  std::unique_ptr<TMainForm> startWithHelp(const QString& help, const QStringList& parameters = {}) {
    auto form = std::make_unique<TMainForm>();
    form->HelpFolders = {help};
    form->StartParameters = parameters;
    form->ToolDialogHook = [](QDialog&) { return 0; };
    form->DemoHook = [this, shown = form.get()](TFdemo& demo) {
      ++presentations;
      // The window has gone on the screen (its native window shown, which a
      // presentation started from its show event would hold back), with
      // its start document, behind the presentation.
      windowShownUnder = shown->windowHandle() && shown->windowHandle()->isVisible() &&
                         shown->Editor->MainPageNumber() >= 0;
      presentedPages = aeh::KindCount(*demo.AEHset1, static_cast<int>(TOggettiHel::testoHtml));
      presentedCover = demo.Preview->MainPageNumber();
      return 1;
    };
    form->show();
    QApplication::setActiveWindow(form.get());
    settle();
    return form;
  }

  QStringList texts() const {
    QStringList list;
    for (const auto& box : script.boxes()) list << box.text;
    return list;
  }

  int presentations = 0;
  bool windowShownUnder = false;
  int presentedPages = -1;
  int presentedCover = -2;
};

TEST_F(HelpTest, TheHelpHypertextRunsInASecondInstanceInHelpViewerMode) {
  struct Case {
    const char* name;
    QStringList files;
    const char* chosen;
  };
  const Case cases[] = {
      {"help first", {"indexQY.aeh", "quick_indexQY.aeh", "index.aeh"}, "indexQY.aeh"},
      {"then the quick help", {"quick_indexQY.aeh", "index.aeh"}, "quick_indexQY.aeh"},
      {"then the examples index", {"index.aeh"}, "index.aeh"},
  };
  for (const Case& c : cases) {
    const QString help = helpFolder(c.files);
    auto form = startWithHelp(help);
    testing_support::LaunchRecorder launcher;
    // F1 in the main window.
    QTest::keyClick(form.get(), Qt::Key_F1);
    settle();
    ASSERT_EQ(launcher.started.size(), 1u) << c.name;
    EXPECT_EQ(launcher.started[0].program, QCoreApplication::applicationFilePath()) << c.name;
    EXPECT_EQ(launcher.started[0].arguments,
              (QStringList{QStringLiteral("/HELP"), QDir(help).filePath(QString::fromLatin1(c.chosen))}))
        << c.name;
    EXPECT_EQ(form->Help->HelpFileName(), QDir(help).filePath(QString::fromLatin1(c.chosen)));
    EXPECT_TRUE(script.boxes().empty()) << c.name;
  }
}

TEST_F(HelpTest, AMissingHelpHypertextIsToldAndTheOnlineHelpOpens) {
  const QString help = helpFolder({});
  auto form = startWithHelp(help);
  testing_support::LaunchRecorder launcher;
  EXPECT_TRUE(form->dispatch(Id::Help));
  EXPECT_TRUE(launcher.started.empty());
  const QString path = QDir(help).filePath(QStringLiteral("index.aeh"));
  EXPECT_EQ(texts(), QStringList{MissingText + path + QLatin1Char(')')});
  EXPECT_EQ(launcher.opened, QStringList{WebPageAddress(WebPage::OnlineHelp)});

  // The examples in the editor say the same, without the online help.
  script.clear();
  launcher.opened.clear();
  form->Help->ExamplesInEditor();
  EXPECT_EQ(texts(), QStringList{MissingText + path + QLatin1Char(')')});
  EXPECT_TRUE(launcher.opened.isEmpty());
}

TEST_F(HelpTest, DialogsAskForHelpWhileTheirCommandRuns) {
  const QString help = helpFolder({QStringLiteral("indexQY.aeh")});
  auto form = startWithHelp(help);
  testing_support::LaunchRecorder launcher;
  // F1 in the word count, which runs under the command guard.
  form->ToolDialogHook = [](QDialog& dialog) {
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_F1);
    return 0;
  };
  EXPECT_TRUE(form->dispatch(Id::WordCount));
  // And in the e-mail options.
  EXPECT_TRUE(form->dispatch(Id::EmailOptions));
  // And in the same settings asked for by a form of the page that goes by
  // e-mail before they were made.
  // (A dialog of its own, which the hook does not reach, is closed.)
  QTimer::singleShot(0, form.get(), [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  ASSERT_TRUE(FormSending().AskEmailSettings);
  EXPECT_FALSE(FormSending().AskEmailSettings());
  // And in those the shopping cart asks for before it sends an order.
  form->Tools->OpenCart(nullptr);
  QTimer::singleShot(0, form.get(), [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  ASSERT_TRUE(CartServices().AskEmailSettings);
  EXPECT_FALSE(CartServices().AskEmailSettings());
  form->Tools->ReleaseCart();
  ASSERT_EQ(launcher.started.size(), 4u);
  for (const auto& started : launcher.started)
    EXPECT_EQ(started.arguments, (QStringList{QStringLiteral("/HELP"), QDir(help).filePath(QStringLiteral("indexQY.aeh"))}));
  EXPECT_EQ(form->FReady, 1);
}

TEST_F(HelpTest, TheHelpViewerShowsTheHelpHypertextAndKeepsF1) {
  const QString help = folder.filePath(QStringLiteral("es_aeh"));
  ASSERT_TRUE(WriteHelpDocuments(help));
  QFile::copy(QDir(help).filePath(QStringLiteral("indexQY.aeh")), QDir(help).filePath(QStringLiteral("index.aeh")));
  auto form = startWithHelp(help, {QStringLiteral("/HELP")});
  ASSERT_EQ(form->FHelpMode, 1);
  EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), QDir(help).filePath(QStringLiteral("indexQY.aeh")));
  EXPECT_EQ(form->Editor->MainPageNumber(), aeh::StartPageIndex(*form->mainAEHset));
  EXPECT_EQ(presentations, 0);
  EXPECT_TRUE(form->Help1->isVisible());
  EXPECT_EQ(form->Help1->shortcut(), QKeySequence(Qt::Key_F1));
  for (QAction* hidden : {form->Esempi1, form->Esempiineditor1, form->Mostrademo1, form->LealtreversionidiOxel1})
    EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();

  testing_support::LaunchRecorder launcher;
  QTest::keyClick(form.get(), Qt::Key_F1);
  settle();
  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0].arguments.value(0), QStringLiteral("/HELP"));
}

// The help viewer runs beside the author's window and shares its settings:
// the recent files it never read stay as the author left them.
TEST_F(HelpTest, TheHelpViewerLeavesTheAuthorsRecentFiles) {
  const QString help = folder.filePath(QStringLiteral("es_aeh"));
  ASSERT_TRUE(WriteHelpDocuments(help));
  const QStringList recent = {folder.filePath(QStringLiteral("uno.aeh")), folder.filePath(QStringLiteral("due.aeh"))};
  for (int n = 0; n < recent.size(); ++n) WriteSubOption(QStringLiteral("RecentFile"), QString::number(n), recent[n]);
  {
    auto form = startWithHelp(help, {QStringLiteral("/HELP")});
    ASSERT_EQ(form->FHelpMode, 1);
    form->close();
    settle();
  }
  for (int n = 0; n < recent.size(); ++n)
    EXPECT_EQ(ReadSubOption(QStringLiteral("RecentFile"), QString::number(n)), recent[n]) << n;
}

TEST_F(HelpTest, TheHelpMenuOffersItsItemsOutsideTheHelpViewer) {
  const QString help = helpFolder({QStringLiteral("index.aeh")});
  auto form = startWithHelp(help);
  QStringList shown;
  for (QAction* action : form->HelpMenu->actions())
    if (!action->isSeparator() && action->isVisible()) shown << action->objectName();
  EXPECT_EQ(shown, (QStringList{"Help1", "Esempiineditor1", "Mostrademo1", "Helponline1", "Support1", "Contactus1",
                                "LealtreversionidiOxel1", "HelpAboutItem"}));
  EXPECT_FALSE(form->Debugger1->isVisible());
  EXPECT_TRUE(form->Emailoptions1->isVisible());

  // Without the examples index the examples are not offered in the editor.
  form.reset();
  auto other = startWithHelp(helpFolder({}));
  EXPECT_FALSE(other->Esempiineditor1->isVisible());
}

TEST_F(HelpTest, TheExamplesOpenInTheEditor) {
  const QString help = folder.filePath(QStringLiteral("es_aeh"));
  ASSERT_TRUE(WriteHelpDocuments(help));
  auto form = startWithHelp(help);
  // Offered only with the examples index; the handler opens the help.
  form->Help->ExamplesInEditor();
  EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), QDir(help).filePath(QStringLiteral("indexQY.aeh")));
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(HelpTest, TheQuickPresentationRunsAtTheFirstStartOnly) {
  const QString help = folder.filePath(QStringLiteral("es_aeh"));
  ASSERT_TRUE(WriteHelpDocuments(help));
  WriteOption(QStringLiteral("demoShown"), QString());
  {
    auto form = startWithHelp(help);
    EXPECT_EQ(presentations, 1);
    EXPECT_EQ(presentedPages, 5);
    EXPECT_EQ(presentedCover, 0);
    EXPECT_EQ(texts(), QStringList{FirstTimeText});
    EXPECT_EQ(ReadOption(QStringLiteral("demoShown")), QStringLiteral("1"));
    EXPECT_EQ(form->FIdle, 1);
    EXPECT_TRUE(windowShownUnder);
    // Nothing of the presentation stays.
    EXPECT_TRUE(form->Fdemo.isNull());
  }
  script.clear();
  {
    auto form = startWithHelp(help);
    EXPECT_EQ(presentations, 1);
    // On demand it plays again, without the first word.
    EXPECT_TRUE(form->dispatch(Id::QuickPresentation));
    EXPECT_EQ(presentations, 2);
    EXPECT_TRUE(script.boxes().empty());
  }
  // "/INIT" plays it at once.
  presentedCover = -2;
  windowShownUnder = false;
  auto form = startWithHelp(help, {QStringLiteral("/INIT")});
  EXPECT_EQ(presentations, 3);
  EXPECT_EQ(presentedCover, 0);
  EXPECT_TRUE(windowShownUnder);
}

// What waits for the start (a command-line action) waits for the first
// start's presentation too, and a window closed before the presentation's
// turn plays none.
TEST_F(HelpTest, TheStartActionFollowsThePresentationAndAClosedWindowPlaysNone) {
  const QString help = folder.filePath(QStringLiteral("es_aeh"));
  ASSERT_TRUE(WriteHelpDocuments(help));
  WriteOption(QStringLiteral("demoShown"), QString());
  {
    auto form = std::make_unique<TMainForm>();
    form->HelpFolders = {help};
    form->ToolDialogHook = [](QDialog&) { return 0; };
    bool timerOnWhilePlaying = true;
    form->DemoHook = [&](TFdemo&) {
      ++presentations;
      timerOnWhilePlaying = form->FPendingTimer->Enabled;
      return 1;
    };
    form->show();
    EXPECT_EQ(presentations, 0) << "not inside the show event";
    EXPECT_FALSE(form->FPendingTimer->Enabled);
    settle();
    EXPECT_EQ(presentations, 1);
    EXPECT_FALSE(timerOnWhilePlaying);
    EXPECT_TRUE(form->FPendingTimer->Enabled);
    EXPECT_EQ(form->FIdle, 1);
  }
  WriteOption(QStringLiteral("demoShown"), QString());
  script.clear();
  auto form = std::make_unique<TMainForm>();
  form->HelpFolders = {help};
  form->ToolDialogHook = [](QDialog&) { return 0; };
  form->DemoHook = [this](TFdemo&) {
    ++presentations;
    return 1;
  };
  form->show();
  form->close();
  settle();
  EXPECT_EQ(presentations, 1);
  EXPECT_NE(ReadOption(QStringLiteral("demoShown")), QStringLiteral("1"));
}

// The first start's word sends the author to F1 and a topic of the help:
// the help that F1 opens has that topic on its contents page, a first
// hypertext in steps.
TEST_F(HelpTest, TheFirstStartWordLeadsToATutorialInTheHelp) {
  const QString help = folder.filePath(QStringLiteral("es_aeh"));
  ASSERT_TRUE(WriteHelpDocuments(help));
  WriteOption(QStringLiteral("demoShown"), QString());
  auto form = startWithHelp(help);
  ASSERT_EQ(texts().size(), 1);
  const QRegularExpressionMatch said =
      QRegularExpression(QStringLiteral("^Premi F1 quindi fai clic su (\\S+) se")).match(texts().front());
  ASSERT_TRUE(said.hasMatch()) << texts().front().toStdString();
  const QString topic = said.captured(1);

  testing_support::LaunchRecorder launcher;
  QTest::keyClick(form.get(), Qt::Key_F1);
  settle();
  ASSERT_EQ(launcher.started.size(), 1u);
  const aeh::DocumentHandle handle = aeh::MakeDocument();
  TAEHset& shown = *handle;
  ASSERT_TRUE(aeh::LoadFromFile(shown, launcher.started[0].arguments.value(1)));
  const int pageKind = static_cast<int>(TOggettiHel::testoHtml);
  const TAEHoggetto* contents = aeh::ObjectAt(shown, pageKind, aeh::StartPageIndex(shown));
  ASSERT_NE(contents, nullptr);
  const TAEHoggetto* tutorial = nullptr;
  for (int i = 0; i < aeh::KindCount(shown, pageKind); ++i)
    if (QString::fromLatin1(aeh::ObjectAt(shown, pageKind, i)->GetName()) == topic) tutorial = aeh::ObjectAt(shown, pageKind, i);
  ASSERT_NE(tutorial, nullptr) << topic.toStdString();
  // Its link is the first of the contents, and says the topic's name.
  char link[16];
  std::snprintf(link, sizeof link, "<$%08x>", static_cast<unsigned>(tutorial->GetRef()));
  const QByteArray index = contents->ContentBytes();
  EXPECT_TRUE(index.contains(QByteArray(link) + topic.toLatin1() + "<%>"));
  EXPECT_EQ(index.indexOf("<$"), index.indexOf(link));
  // The steps of a first hypertext, each with its keys.
  const QByteArray steps = tutorial->ContentBytes();
  for (const char* step : {"1. ", "Ctrl+T", "Ctrl+Maiusc+N", "Ctrl+F5", "F11", "Ctrl+G", "Ctrl+S", "Ctrl+E",
                           "File &gt; Stampa...", "File &gt; Cd-Rom...", "Includi ipertesto corrente", "8. "})
    EXPECT_TRUE(steps.contains(step)) << step;
}

TEST_F(HelpTest, AMissingPresentationIsToldAndTheFirstWordStillFollows) {
  WriteOption(QStringLiteral("demoShown"), QStringLiteral("0"));
  const QString help = helpFolder({});
  auto form = startWithHelp(help);
  EXPECT_EQ(presentations, 0);
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("File non trovato: ") + QDir(help).filePath(QStringLiteral("demoPRO.aeh")),
                                  FirstTimeText}));
  EXPECT_EQ(ReadOption(QStringLiteral("demoShown")), QStringLiteral("1"));
}

TEST_F(HelpTest, TheDebuggerSwitchIsAStoredCheckMark) {
  auto form = startWithHelp(helpFolder({}));
  // A hidden item: its handler is all there is.
  const auto flip = [&form] {
    commandEntry(Id::Debugger).Work(*form);
    form->updateCommandStatus();
  };
  EXPECT_FALSE(form->Debugger1->isChecked());
  flip();
  EXPECT_TRUE(form->Debugger1->isChecked());
  EXPECT_EQ(ReadOption(QStringLiteral("dbdebuggerwin")), QStringLiteral("1"));
  flip();
  EXPECT_FALSE(form->Debugger1->isChecked());
  EXPECT_EQ(ReadOption(QStringLiteral("dbdebuggerwin")), QStringLiteral("0"));
  // A new window starts with the stored state.
  WriteOption(QStringLiteral("dbdebuggerwin"), QStringLiteral("1"));
  form.reset();
  auto other = startWithHelp(helpFolder({}));
  EXPECT_TRUE(other->Debugger1->isChecked());
}

TEST_F(HelpTest, TheWebLinksOpenTheProgramsPages) {
  auto form = startWithHelp(helpFolder({}));
  testing_support::LaunchRecorder launcher;
  for (Id id : {Id::OnlineHelp, Id::Forum, Id::ContactUs, Id::OtherPrograms}) EXPECT_TRUE(form->dispatch(id));
  commandEntry(Id::DownloadImageEditing).Work(*form);
  EXPECT_EQ(launcher.opened, (QStringList{WebPageAddress(WebPage::OnlineHelp), WebPageAddress(WebPage::Forum),
                                          WebPageAddress(WebPage::Contact), WebPageAddress(WebPage::OtherPrograms),
                                          WebPageAddress(WebPage::ImageEditors)}));
  // The picture menu offers the download only while no program edits
  // pictures: the desktop is asked when the menu first opens.
  EXPECT_FALSE(form->FPictureProgramAsked);
  EXPECT_FALSE(form->DownloadImageEditingSoftware1->isVisible());
  emit form->PopupMenuImmagine->aboutToShow();
  EXPECT_TRUE(form->FPictureProgramAsked);
  EXPECT_EQ(form->DownloadImageEditingSoftware1->isVisible(), form->FNoPictureProgram);
}

TEST_F(HelpTest, TheEmailOptionsOpenTheirDialog) {
  auto form = startWithHelp(helpFolder({}));
  QString title;
  form->ToolDialogHook = [&](QDialog& dialog) {
    title = dialog.windowTitle();
    EXPECT_EQ(form->FIdle, 0);
    return 0;
  };
  EXPECT_TRUE(form->dispatch(Id::EmailOptions));
  EXPECT_EQ(title, QStringLiteral("Configurazione email"));
  EXPECT_EQ(form->FIdle, 1);
}

// The shipped hypertexts: a contents page whose links reach every topic and
// back, and slides that follow each other.
TEST(HelpDocumentsTest, TheShippedHypertextsReadBackWithTheirLinksAndSlides) {
  QTemporaryDir dir;
  ASSERT_TRUE(WriteHelpDocuments(dir.path()));
  const int pageKind = static_cast<int>(TOggettiHel::testoHtml);

  const aeh::DocumentHandle helpHandle = aeh::MakeDocument();
  TAEHset& help = *helpHandle;
  ASSERT_TRUE(aeh::LoadFromFile(help, QDir(dir.path()).filePath(QString::fromLatin1(HelpDocumentName))));
  ASSERT_EQ(aeh::KindCount(help, pageKind), 7);
  const TAEHoggetto* contents = aeh::ObjectAt(help, pageKind, aeh::StartPageIndex(help));
  ASSERT_NE(contents, nullptr);
  const QByteArray index = contents->ContentBytes();
  for (int i = 0; i < aeh::KindCount(help, pageKind); ++i) {
    const TAEHoggetto* page = aeh::ObjectAt(help, pageKind, i);
    if (page == contents) continue;
    char marker[16];
    std::snprintf(marker, sizeof marker, "<$%08x>", static_cast<unsigned>(page->GetRef()));
    EXPECT_TRUE(index.contains(marker)) << i;
    std::snprintf(marker, sizeof marker, "<$%08x>", static_cast<unsigned>(contents->GetRef()));
    EXPECT_TRUE(page->ContentBytes().contains(marker)) << i;
  }

  const aeh::DocumentHandle demoHandle = aeh::MakeDocument();
  TAEHset& demo = *demoHandle;
  ASSERT_TRUE(aeh::LoadFromFile(demo, QDir(dir.path()).filePath(QString::fromLatin1(PresentationDocumentName))));
  const int slides = aeh::KindCount(demo, pageKind);
  ASSERT_GE(slides, 3);
  const TAEHoggetto* slide = aeh::ObjectAt(demo, pageKind, aeh::StartPageIndex(demo));
  int seen = 0;
  while (slide && seen <= slides) {
    ++seen;
    EXPECT_EQ(slide->Record().i16(rec::page::SlideDelay), PresentationSlideDelay);
    const ObjectRef next = slide->Record().i32(rec::page::NextSlide);
    slide = next == -1 ? nullptr : aeh::ObjectByRef(demo, next);
  }
  EXPECT_EQ(seen, slides);
}

} // namespace
