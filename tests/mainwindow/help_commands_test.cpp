// The help menu's service without a window: which help hypertext it finds
// in which folder, and what it does when the hypertext is missing.

#include "document/document_access.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/option_store.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/help_commands.h"
#include "mainwindow/widgets/main_services.h"
#include "platform/message_box.h"
#include "recording_runner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

namespace {

// The session, of which the files opened in the editor are recorded.
struct OpeningSession : DocumentSession {
  OpeningSession(MainServices& services, TAEHset& document, TInsiemeCornici& editor, QStringList& opened)
      : DocumentSession(services, document, editor, {}), opened_(opened) {}
  void OpenFile(const QString& fileName, bool) override { opened_ << fileName; }
  QStringList& opened_;
};

class HelpCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = platform::setMessageResponder([this](const platform::MessageBoxRequest& request) {
      messages.push_back(request.text);
      idleWhileTold.push_back(window.idle);
      return 0;
    });
    services.Window = &window;
    services.Session = std::make_unique<OpeningSession>(services, *document, editor, opened);
  }
  void TearDown() override { platform::setMessageResponder(previous_); }

  // A folder of the test's own holding the files named.
  QString folder(const QString& name, const QStringList& files) {
    const QString path = dir.filePath(name);
    QDir().mkpath(path);
    for (const QString& file : files) {
      QFile made(QDir(path).filePath(file));
      EXPECT_TRUE(made.open(QIODevice::WriteOnly));
    }
    return path;
  }

  HelpCommands help(const QStringList& folders) {
    folderLists.push_back(folders);
    return HelpCommands(services, HelpWindow{&folderLists.back(), &presentation});
  }

  QTemporaryDir dir;
  QStringList messages, opened;
  std::vector<quint8> idleWhileTold;
  fakes::RecordingRunner window;
  aeh::DocumentHandle document = aeh::MakeDocument();
  TInsiemeCornici editor;
  MainServices services;
  std::deque<QStringList> folderLists;
  QPointer<TFdemo> presentation;

 private:
  platform::MessageHandler previous_;
};

TEST_F(HelpCommandsTest, TheFirstFolderHoldingAFileGivesItAndTheHelpNamesGoInOrder) {
  const QString user = folder(QStringLiteral("user"), {QStringLiteral("quick_indexQY.aeh")});
  const QString installed =
      folder(QStringLiteral("installed"), {QStringLiteral("indexQY.aeh"), QStringLiteral("quick_indexQY.aeh")});
  HelpCommands commands = help({user, installed});
  bool found = false;
  // A file is taken from the first folder that has it.
  EXPECT_EQ(commands.File(QStringLiteral("quick_indexQY.aeh"), &found), QDir(user).filePath("quick_indexQY.aeh"));
  EXPECT_TRUE(found);
  // The full help wins over the quick one wherever it is.
  EXPECT_EQ(commands.HelpFileName(), QDir(installed).filePath("indexQY.aeh"));
  // A file nowhere: its place in the first folder, not found.
  EXPECT_EQ(commands.File(QStringLiteral("demoPRO.aeh"), &found), QDir(user).filePath("demoPRO.aeh"));
  EXPECT_FALSE(found);
  // Neither help: the examples' index, in the first folder when missing.
  EXPECT_EQ(help({installed + QStringLiteral("-none")}).HelpFileName(),
            QDir(installed + QStringLiteral("-none")).filePath("index.aeh"));
}

TEST_F(HelpCommandsTest, AMissingHelpIsSaidAndNothingOpens) {
  const QString empty = folder(QStringLiteral("empty"), {});
  HelpCommands commands = help({empty});
  commands.ExamplesInEditor();
  EXPECT_TRUE(opened.isEmpty());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].endsWith(QDir(empty).filePath("index.aeh") + QLatin1Char(')'))) << messages[0].toStdString();

  // The presentation missing: said while the window is busy, and the window
  // idle again afterwards.
  messages.clear();
  idleWhileTold.clear();
  WriteOption(QStringLiteral("demoShown"), QStringLiteral("1"));
  commands.ShowQuickPresentation();
  EXPECT_EQ(messages, QStringList{QStringLiteral("File non trovato: ") + QDir(empty).filePath("demoPRO.aeh")});
  EXPECT_EQ(idleWhileTold, std::vector<quint8>{0});
  EXPECT_EQ(window.idle, 1);

  const QString helpFolder = folder(QStringLiteral("help"), {QStringLiteral("indexQY.aeh")});
  help({helpFolder}).ExamplesInEditor();
  EXPECT_EQ(opened, QStringList{QDir(helpFolder).filePath("indexQY.aeh")});
}

} // namespace
