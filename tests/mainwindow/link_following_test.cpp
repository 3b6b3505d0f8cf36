// Following links without the main window: a real frame set shows the pages,
// the window, the session and the history are played by fakes that record
// what they were asked.

#include "mainwindow/widgets/link_following.h"

#include "dialogs/links/widgets/image_chooser.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "editing_fixtures.h"
#include "foundation/program_state.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/plugin_commands.h"
#include "platform/message_box.h"
#include "recording_runner.h"
#include "service_fakes.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

namespace {

using namespace editfx;

class LinkFollowingTest : public EditingTest {
 protected:
  void SetUp() override {
    show("<Z S0 >uno");
    first = frameSet->MainPageNumber();
    second = addPage(doc, "<Z S0 >due");
    picture = pictureInstance(doc);
    mainWindow.resize(700, 500);
    window.parent = &mainWindow;
    services.Window = &window;
    services.History = std::make_unique<fakes::RecordingHistory>(services, doc, *frameSet, calls);
    services.Plugins = std::make_unique<PluginCommands>(services, *frameSet, doc, PluginWindow{&noPlugins, &noPlugins, &noPlugins, &noPlugins});
    // The picture chooser of a placeholder, with what it was preset to and
    // the window's idle flag as it saw them.
    services.ImageChooserHook = [this](TFimmagini& chooser) {
      calls << QStringLiteral("picture %1 idle %2").arg(chooser.PresetRef).arg(window.idle);
      chooser.ChosenImage = pictureChosen ? picture : nullptr;
      return pictureChosen ? 1 : 0;
    };
    // The page shown while a link runs, with the window's flags then.
    frameSet->OnPageChanged = [this](QObject*) {
      calls << QStringLiteral("page shown, following %1, changing %2").arg(following).arg(changing);
    };
    window.log = &calls;
  }

  // The service on the frame set, its window, session and history fakes
  // recording each call in calls.
  std::unique_ptr<LinkFollowing> make() {
    return std::make_unique<LinkFollowing>(services, *frameSet, doc, LinkFollowingWindow{&following, &changing, nullptr});
  }

  // A file that exists beside the test (its content is never read: the
  // fake window loads nothing).
  QString existing(const char* name) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return path;
  }

  QWidget mainWindow;
  QTemporaryDir dir;
  QStringList calls;
  fakes::RecordingRunner window;
  MainServices services;
  fakes::RecordingSession& session =
      fakes::install(services.Session, std::make_unique<fakes::RecordingSession>(services, doc, *frameSet, calls));
  quint8& idle = window.idle;
  bool& helpMode = window.helpMode;
  bool& modified = session.modified;
  bool& saveAsAborts = session.saveAsAborts;
  bool& stillModified = session.modifiedAfterSaveAs;
  bool following = false;
  bool changing = false;
  bool pictureChosen = false;
  QStringList noPlugins;
  int first = -1;
  TAEHoggetto* second = nullptr;
  TAEHoggetto* picture = nullptr;
};

// A page link shows its page; the window knows a link runs, and a page
// change, only while they run; one status pass follows (none in help mode).
TEST_F(LinkFollowingTest, APageLinkShowsItsPageWithTheWindowsFlagsSetOnlyWhileItRuns) {
  auto links = make();
  frameSet->SetReadOnly(true);
  links->EditorDoLink(frameSet.get(), frameSet->MainPageBox(), second);
  EXPECT_EQ(frameSet->MainPageNumber(), second->Index());
  EXPECT_EQ(calls, (QStringList{"page shown, following 1, changing 1", "status"}));
  EXPECT_FALSE(following);
  EXPECT_FALSE(changing);
  EXPECT_TRUE(frameSet->isEnabled());
  EXPECT_TRUE(script.boxes().empty());

  calls.clear();
  helpMode = true;
  links->EditorDoLink(frameSet.get(), frameSet->MainPageBox(), aeh::ObjectAt(doc, PageKind, first));
  EXPECT_EQ(frameSet->MainPageNumber(), first);
  EXPECT_EQ(calls, (QStringList{"page shown, following 1, changing 1"}));
  EXPECT_FALSE(following);
  EXPECT_FALSE(changing);
}

// What no link can come from is ignored: the window closing, no target, a
// click outside a page's views.
TEST_F(LinkFollowingTest, ALinkFromNowhereOrWhileTheWindowClosesIsIgnored) {
  auto links = make();
  frameSet->SetReadOnly(true);
  QObject outside;
  struct Case {
    const char* name;
    bool closing;
    QObject* control;
    TAEHoggetto* target;
  };
  const Case cases[] = {
      {"closing", true, frameSet->MainPageBox(), second},
      {"no target", false, frameSet->MainPageBox(), nullptr},
      {"outside the pages", false, &outside, second},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    MainWindowClosing = c.closing;
    links->EditorDoLink(frameSet.get(), c.control, c.target);
    MainWindowClosing = false;
    EXPECT_EQ(frameSet->MainPageNumber(), first);
    EXPECT_TRUE(calls.isEmpty()) << calls.join('|').toStdString();
  }
}

// "oxel:" addresses: a page of this hypertext at once; another hypertext
// after the save question when the document changed (none in help mode),
// and not when the save asked for failed; a missing file is said; any
// other address is no hypertext's.
TEST_F(LinkFollowingTest, HypertextAddressesAskBeforeAnotherFileReplacesAChangedDocument) {
  const QString other = existing("altro.aeh");
  const QString missing = dir.filePath(QStringLiteral("manca.aeh"));
  struct Case {
    const char* name;
    QString address;
    bool modified;
    bool helpMode;
    int answer;  // to the save question; 0: none asked
    QStringList calls;
    QString message;
    bool saves = true;
  };
  const Case cases[] = {
      {"not a hypertext", "http://www.esempio.it", true, false, 0, {}, {}},
      // The author is asked where the file is; a cancelled question leaves it missing.
      {"missing file", "oxel://" + missing + "|1", true, false, 0,
       {"ask Per favore inserisci CD/DVD con etichetta: manca"}, "File non trovato: " + missing},
      {"unchanged", "oxel://" + other + "|1", false, false, 0, {"load altro.aeh"}, {}},
      {"cancelled", "oxel://" + other + "|1", true, false, platform::ResultCancel, {}, {}},
      {"saved first", "oxel://" + other + "|1", true, false, platform::ResultYes, {"save", "load altro.aeh"}, {}},
      // The changes the author asked to keep stay shown when they could not be written.
      {"save failed", "oxel://" + other + "|1", true, false, platform::ResultYes, {"save"}, {}, false},
      {"not saved", "oxel://" + other + "|1", true, false, platform::ResultNo, {"load altro.aeh"}, {}},
      {"help mode", "oxel://" + other + "|1", true, true, 0, {"load altro.aeh"}, {}},
  };
  auto links = make();
  links->AskFolderHook = [this](const QString& status) {
    calls << QStringLiteral("ask ") + status;
    return QString();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    script.clear();
    modified = c.modified;
    helpMode = c.helpMode;
    session.saveSucceeds = c.saves;
    if (c.answer) script.answer(c.answer);
    links->OpenHypertextAddress(c.address);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(frameSet->MainPageNumber(), first);
    const int boxes = (c.answer ? 1 : 0) + (c.message.isEmpty() ? 0 : 1);
    ASSERT_EQ(static_cast<int>(script.boxes().size()), boxes);
    if (!c.message.isEmpty()) {
      EXPECT_EQ(script.boxes().back().text, c.message);
    }
  }

  // A page of the hypertext shown: no question, the page change flagged.
  calls.clear();
  script.clear();
  modified = true;
  helpMode = false;
  links->OpenHypertextAddress(QStringLiteral("oxel://|%1").arg(second->Index()));
  EXPECT_EQ(frameSet->MainPageNumber(), second->Index());
  EXPECT_EQ(calls, (QStringList{"page shown, following 0, changing 1"}));
  EXPECT_FALSE(changing);
  EXPECT_TRUE(script.boxes().empty());
}

// A hypertext not where its address says (a disc not inserted, a moved
// publication) is looked for in each folder the author names, until one
// holds it.
TEST_F(LinkFollowingTest, AMissingHypertextIsLookedForInTheFoldersTheAuthorNames) {
  QTemporaryDir elsewhere, disc;
  QFile moved(disc.filePath(QStringLiteral("altro.aeh")));
  ASSERT_TRUE(moved.open(QIODevice::WriteOnly));
  moved.close();
  QStringList folders{elsewhere.path(), disc.path()};
  auto links = make();
  links->AskFolderHook = [&](const QString& status) {
    calls << QStringLiteral("ask ") + status;
    return folders.isEmpty() ? QString() : folders.takeFirst();
  };
  links->OpenHypertextAddress(QStringLiteral("oxel://") + dir.filePath(QStringLiteral("altro.aeh")) + "|1");
  const QString ask = QStringLiteral("ask Per favore inserisci CD/DVD con etichetta: altro");
  EXPECT_EQ(calls, (QStringList{ask, ask, "load altro.aeh"}));
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(LinkFollowingTest, AnotherDocumentIsLoadedAfterTheSaveQuestionTheShownOneIsKept) {
  auto links = make();
  EXPECT_TRUE(links->EnsureDocumentShown(aeh::AEHFileName(doc)));
  EXPECT_TRUE(calls.isEmpty());
  const QString other = existing("altro.aeh");
  EXPECT_FALSE(links->EnsureDocumentShown(other));
  EXPECT_EQ(calls, (QStringList{"query", "load altro.aeh"}));

  // The save asked for failed: the document with its changes stays.
  calls.clear();
  session.queryAnswer = false;
  EXPECT_FALSE(links->EnsureDocumentShown(other));
  EXPECT_EQ(calls, (QStringList{"query"}));
}

// A separate window opened by a link never outlives the service it asks
// (a closed one is already gone from its list).
TEST_F(LinkFollowingTest, TheSeparateWindowsGoWithTheService) {
  auto links = make();
  links->ShowInNamedTarget(QStringLiteral("Info"), second, -1, 0);
  ASSERT_EQ(links->LinkSeparateWindows().size(), 1u);
  QPointer<TFseparato> kept = links->LinkSeparateWindows()[0];
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->isVisible());
  EXPECT_EQ(links->GetSeparateWindow(QStringLiteral("INFO")), kept);
  QPointer<TFseparato> closed = links->GetSeparateWindow(QStringLiteral("<<<new"));
  ASSERT_TRUE(closed);
  EXPECT_NE(closed, kept);
  closed->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed.isNull());
  EXPECT_EQ(links->LinkSeparateWindows().size(), 1u);
  links.reset();
  EXPECT_TRUE(kept.isNull());
}

// A snippet placeholder's object: a picture through the picture chooser, a
// page or link target through the link-target chooser; the reference
// changes only with a choice; the idle work waits while the author chooses.
TEST_F(LinkFollowingTest, APlaceholdersObjectChangesOnlyWithAChoice) {
  auto links = make();
  const std::int32_t firstRef = aeh::ObjectAt(doc, PageKind, first)->GetRef();
  const std::int32_t secondRef = second->GetRef();
  struct Case {
    const char* name;
    int tipo;
    bool chosen;
    std::int32_t expected;
    QStringList calls;
  };
  const Case cases[] = {
      {"picture chosen", placeholder::Image, true, picture->GetRef(), {QStringLiteral("picture %1 idle 0").arg(firstRef)}},
      {"picture cancelled", placeholder::Image, false, firstRef, {QStringLiteral("picture %1 idle 0").arg(firstRef)}},
      {"page chosen", placeholder::Link, true, secondRef, {"chooser mode 4 on the preset"}},
      {"object chosen", placeholder::Fundamental, true, secondRef, {"chooser mode 4 on the preset"}},
      {"chooser cancelled", placeholder::PageText, false, firstRef, {"chooser mode 4 on the preset"}},
      {"no object", placeholder::SizeX, true, firstRef, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    pictureChosen = c.chosen;
    links->LinkTargetHook = [&](const LinkTargetRequest& request) {
      const bool preset = request.InitialObject && request.InitialObject->GetRef() == firstRef;
      calls << QStringLiteral("chooser mode %1%2").arg(static_cast<int>(request.Mode)).arg(preset ? " on the preset" : "");
      LinkTargetChoice choice;
      choice.Ok = c.chosen;
      choice.Chosen = c.chosen ? second : nullptr;
      return choice;
    };
    std::int32_t tagg = firstRef;
    idle = 1;
    links->ChooseRifObject(nullptr, c.tipo, tagg);
    EXPECT_EQ(tagg, c.expected);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(idle, 1);
  }
}

// The link dialogs' save-as is true only when the document was saved and is
// unchanged; a page target joins the recent pages by its index.
TEST_F(LinkFollowingTest, TheLinkDialogsSaveAsAndRecentPagesGoThroughTheWindow) {
  auto links = make();
  struct Case {
    const char* name;
    bool aborts;
    bool stillModified;
    bool saved;
  };
  for (const Case& c : {Case{"saved", false, false, true}, Case{"cancelled", true, false, false},
                        Case{"left changed", false, true, false}}) {
    SCOPED_TRACE(c.name);
    saveAsAborts = c.aborts;
    stillModified = c.stillModified;
    modified = true;
    EXPECT_EQ(links->DialogHost().SaveAs(), c.saved);
  }
  calls.clear();
  links->DialogHost().AddRecentPage(second->GetRef());
  EXPECT_EQ(calls, (QStringList{QStringLiteral("recent %1").arg(second->Index())}));
}

} // namespace
