#include "document/document_access.h"
#include "reader/widgets/update_commands.h"

#include "../editor_senders/loopback_peers.h"
#include "dialogs/links/widgets/report_windows.h"
#include "dialogs/links/widgets/separate_window.h"
#include "reader_fixture.h"
#include "document/document_object.h"
#include "editor/widgets/text_box/text_box.h"
#include "test_support.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Starts the modal download window's download and closes the window once
// it ended; records the caption it had and the state it reached.
struct DownloadWindowCloser {
  QString caption;
  int state = -1;
  QTimer poll;
  DownloadWindowCloser() {
    QObject::connect(&poll, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<TFErr*>(w);
        if (!window || !window->isVisible()) continue;
        caption = window->windowTitle();
        // The shared clock does not run here: the front timer's work is done
        // by hand.
        if (window->State() == TFErr::dsPending) window->StartPendingDownload();
        if (window->State() == TFErr::dsDone || window->State() == TFErr::dsFailed) {
          state = window->State();
          window->Button1Click();
        }
      }
    });
    poll.start(50);
  }
};
} // namespace

// The automatic update against a real web server: what it answers is no
// hypertext, so the document's own file is put back and opened again.
TEST(ReaderUpdateWindow, ARejectedDownloadReopensTheDocumentsFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("intro.aeh"));
  peers::HttpServer server;
  server.bodyBytes = 500;  // a body, but not a hypertext's
  const aeh::DocumentHandle documentHandle = aeh::MakeDocument();
  TAEHset& document = *documentHandle;
  aeh::New(document);
  aeh::SettingsObject(document)->SetSetting("upgradelink",
                                        server.address(QStringLiteral("/up/")).toStdString());
  ASSERT_TRUE(aeh::SaveToFile(document, file));
  const QByteArray saved = [&] {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  ASSERT_TRUE(saved.startsWith("QORV"));

  testing_support::MessageScript script;
  DownloadWindowCloser closer;
  QStringList opened;
  ReaderAutomaticUpdate(document, nullptr, [&](const QString& f) { opened << f; });
  EXPECT_TRUE(closer.caption.startsWith(QStringLiteral("Scaricamento update per ")));
  EXPECT_EQ(closer.state, TFErr::dsFailed);
  EXPECT_EQ(opened, QStringList{file});
  QFile back(file);
  ASSERT_TRUE(back.open(QIODevice::ReadOnly));
  EXPECT_EQ(back.readAll(), saved);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("old-1-intro.aeh"))));
  ASSERT_FALSE(server.requests.isEmpty());
  EXPECT_EQ(server.requests.last().path, QByteArray("/up/intro.aeh"));
}

// A publication named with a "#" and a blank is asked for under its whole
// name, not under the part before the "#".
TEST(ReaderUpdateWindow, TheServerIsAskedForTheWholeName) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("libro #2.aeh"));
  peers::HttpServer server;
  server.statusOf["GET"] = 404;
  const aeh::DocumentHandle documentHandle = aeh::MakeDocument();
  TAEHset& document = *documentHandle;
  aeh::New(document);
  aeh::SettingsObject(document)->SetSetting("upgradelink", server.address(QStringLiteral("/up/")).toStdString());
  ASSERT_TRUE(aeh::SaveToFile(document, file));
  testing_support::MessageScript script;
  DownloadWindowCloser closer;
  ReaderAutomaticUpdate(document, nullptr, [](const QString&) {});
  EXPECT_EQ(closer.state, TFErr::dsFailed);
  ASSERT_FALSE(server.requests.isEmpty());
  EXPECT_EQ(server.requests.last().path, QByteArray("/up/libro%20%232.aeh"));
}

namespace {
class ReaderUpdateCommandTest : public reader_testing::ReaderFixture {
 protected:
  // A publication of the given pages whose update folder is the server's
  // "/agg/".
  QString publication(const peers::HttpServer& server, const QString& name, int pages) {
    return hypertext(name, pages, [&](TAEHset& doc) {
      aeh::SettingsObject(doc)->SetSetting("upgradelink", server.address(QStringLiteral("/agg/")).toStdString());
    });
  }
  // The bytes of a newer publication (five pages) for the server to send.
  QByteArray newerCopy(const peers::HttpServer& server) {
    QFile newer(publication(server, QStringLiteral("nuova.aeh"), 5));
    return newer.open(QIODevice::ReadOnly) ? newer.readAll() : QByteArray();
  }
};
} // namespace

// The window's command: the page it showed goes while the file is replaced,
// and the publication comes back on its cover page when no update came.
TEST_F(ReaderUpdateCommandTest, TheAutomaticUpdateOfTheWindowShowsThePublicationAgain) {
  peers::HttpServer server;
  server.bodyBytes = 100;
  const QString file = hypertext(QStringLiteral("guida.aeh"), 3, [&](TAEHset& doc) {
    aeh::SettingsObject(doc)->SetSetting("upgradelink", server.address(QStringLiteral("/agg/")).toStdString());
  });
  auto form = start({file});
  form->Editor->SetMainPageNumber(2);
  DownloadWindowCloser closer;
  form->AutomaticUpdate1->trigger();
  EXPECT_EQ(closer.state, TFErr::dsFailed);
  runShow(*form);
  EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), file);
  EXPECT_EQ(form->Editor->MainPageNumber(), aeh::StartPageIndex(*form->mainAEHset));
  EXPECT_TRUE(form->AutomaticUpdate1->isVisible());
  EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("old-1-guida.aeh"))));
  ASSERT_FALSE(server.requests.isEmpty());
  EXPECT_EQ(server.requests.last().path, QByteArray("/agg/guida.aeh"));
  EXPECT_TRUE(boxTexts().isEmpty());
  form->close();
}

// A newer copy cut short on the server (or by a transfer that stopped and was
// taken for whole) loads without what it lacks: the update refuses it, says
// so, and the reader goes on with the publication it had, update folder
// included.
TEST_F(ReaderUpdateCommandTest, ANewCopyCutShortIsRefusedAndTheOldOneKept) {
  peers::HttpServer server;
  const QString file = publication(server, QStringLiteral("guida.aeh"), 3);
  server.bodyContent = newerCopy(server);
  ASSERT_FALSE(server.bodyContent.isEmpty());
  server.bodyContent.chop(20);
  const QByteArray before = [&] {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();

  auto form = start({file});
  const int pages = aeh::KindCount(*form->mainAEHset, static_cast<int>(TOggettiHel::testoHtml));
  DownloadWindowCloser closer;
  form->AutomaticUpdate1->trigger();
  EXPECT_EQ(closer.state, TFErr::dsDone);
  runShow(*form);
  ASSERT_EQ(boxTexts().size(), 1);
  EXPECT_EQ(boxTexts().first(), QStringLiteral("File incompleto (ne manca la parte finale): ") + file);
  QFile after(file);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), before);
  EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("old-1-guida.aeh"))));
  EXPECT_EQ(aeh::AEHFileName(*form->mainAEHset), file);
  EXPECT_FALSE(aeh::FileCutShort(*form->mainAEHset));
  EXPECT_EQ(aeh::KindCount(*form->mainAEHset, static_cast<int>(TOggettiHel::testoHtml)), pages);
  EXPECT_TRUE(form->AutomaticUpdate1->isVisible());
  form->close();
}

// A viewer window open on a page of the publication shows the updated
// publication once the update is in place: it kept a copy of the old file
// of its own while the document was emptied, and went on showing the old
// version (its three pages) beside the reader's window showing the new one.
TEST_F(ReaderUpdateCommandTest, AViewerWindowShowsTheUpdatedPublication) {
  peers::HttpServer server;
  const QString file = publication(server, QStringLiteral("guida.aeh"), 3);
  server.bodyContent = newerCopy(server);
  ASSERT_FALSE(server.bodyContent.isEmpty());

  auto form = start({file});
  TAEHoggetto* link = addObject(*form->mainAEHset, TOggettiHel::speclink);
  link->SetSubtype(1);
  link->Record().setU8(rec::speclink::Mode, 3);
  link->Record().setI32(rec::speclink::Anchor, -1);
  link->Record().setI32(rec::speclink::Target, aeh::ObjectAt(*form->mainAEHset, PageKind, 2)->GetRef());
  form->Services.Links->EditorDoLink(form->Editor, form->Editor->MainPageBox(), link);
  reader_testing::settle();
  ASSERT_EQ(form->Services.Links->LinkSeparateWindows().size(), 1u);
  QPointer<TFseparato> window = form->Services.Links->LinkSeparateWindows().front();
  ASSERT_EQ(window->Preview->MainPageNumber(), 2);

  DownloadWindowCloser closer;
  form->AutomaticUpdate1->trigger();
  EXPECT_EQ(closer.state, TFErr::dsDone);
  runShow(*form);
  ASSERT_EQ(aeh::KindCount(*form->mainAEHset, PageKind), 5);
  ASSERT_TRUE(window && window->ShownDocument());
  EXPECT_EQ(aeh::KindCount(*window->ShownDocument(), PageKind), 5);
  EXPECT_EQ(window->ShownDocument(), form->mainAEHset);
  EXPECT_EQ(window->Preview->MainPageNumber(), 2);
  EXPECT_TRUE(boxTexts().isEmpty());
  form->close();
}
