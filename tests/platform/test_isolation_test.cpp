// The test main runs many tests in one process: what a test changed for the
// whole process is taken back after it, and the next test starts with what a
// process of its own would give it.

#include "platform/message_box.h"
#include "test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

TEST(FreshStateForEachTest, TheNextTestFindsNothingThatTheLastChanged) {
  const ::testing::TestInfo& info = *::testing::UnitTest::GetInstance()->current_test_info();
  const QString outerFolder = QDir::currentPath();
  const QLocale outerLocale;
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  testing_support::FreshStateForEachTest fresh(root.path());

  fresh.OnTestStart(info);
  const QString config = testing_support::configDir();
  EXPECT_TRUE(config.startsWith(root.path())) << config.toStdString();
  EXPECT_TRUE(QDir::currentPath().startsWith(root.path()));
  QFile setting(QDir(config).filePath(QStringLiteral("settings")));
  ASSERT_TRUE(setting.open(QIODevice::WriteOnly));
  setting.close();
  qputenv("QUILLORY_LEFT_BY_A_TEST", "1");
  qunsetenv("HOME");
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  auto* translator = new QTranslator(qApp);
  translator->setObjectName(QStringLiteral("left by a test"));
  QCoreApplication::installTranslator(translator);
  platform::setMessageResponder([](const platform::MessageBoxRequest&) { return int(platform::ResultYes); });
  QGuiApplication::clipboard()->setText(QStringLiteral("left by a test"));
  // What a window ending on a signal does.
  QCoreApplication::exit(0);
  fresh.OnTestEnd(info);

  fresh.OnTestStart(info);
  EXPECT_FALSE(QFileInfo::exists(config));
  EXPECT_NE(testing_support::configDir(), config);
  EXPECT_TRUE(QDir(testing_support::configDir()).isEmpty());
  EXPECT_FALSE(qEnvironmentVariableIsSet("QUILLORY_LEFT_BY_A_TEST"));
  EXPECT_TRUE(qEnvironmentVariableIsSet("HOME"));
  EXPECT_EQ(QLocale(), outerLocale);
  EXPECT_FALSE(qApp->findChild<QTranslator*>(QStringLiteral("left by a test")));
  EXPECT_FALSE(platform::setMessageResponder({}));
  EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
  // An event loop runs until it is told to end.
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [&loop] { loop.exit(7); });
  EXPECT_EQ(loop.exec(), 7);
  fresh.OnTestEnd(info);
  QDir::setCurrent(outerFolder);
}

} // namespace
