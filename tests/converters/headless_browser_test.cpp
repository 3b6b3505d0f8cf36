// The headless browser the site tests load their pages in: what a page's
// scripts did, its console, a picture of it, and no wait without an end (a
// page that is missing or never finishes, a browser that dies or is no
// browser at all).

#include "headless_browser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <csignal>
#include <memory>

#include "test_support.h"

namespace {

using testing_support::HeadlessBrowser;

class HeadlessBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (HeadlessBrowser::findProgram().isEmpty()) GTEST_SKIP() << "Chromium is not installed (tools/setup installs it)";
  }
  // The address of a page of the work folder holding the markup.
  QString page(const QString& name, const QByteArray& markup) const {
    QFile file(work_.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(markup);
    return QUrl::fromLocalFile(file.fileName()).toString();
  }
  static bool has(const QStringList& lines, const QString& part) {
    for (const QString& line : lines)
      if (line.contains(part)) return true;
    return false;
  }

  QTemporaryDir work_;
};

// The pages are loaded in the browser the test process shares.
TEST_F(HeadlessBrowserTest, APageGivesItsDocumentAfterItsTimersAndItsConsoleWithItsErrors) {
  HeadlessBrowser& browser = HeadlessBrowser::shared();
  const HeadlessBrowser::Page loaded = browser.load(
      page(QStringLiteral("pagina.htm"),
           "<!DOCTYPE html>\n<html><body><p id=\"p\">testo</p><img src=\"manca.png\">\n<script>\n"
           "console.log('pronto', 2);\n"
           "console.error('qualcosa non va');\n"
           "setTimeout(function () { document.getElementById('p').setAttribute('data-presto', 'si'); }, 1500);\n"
           "setTimeout(function () { document.getElementById('p').setAttribute('data-tardi', 'si'); }, 60000);\n"
           "nonDefinita();\n"
           "</script></body></html>"));
  ASSERT_TRUE(loaded.finished);
  // As --dump-dom writes it: the doctype on its own line, then the root.
  EXPECT_TRUE(loaded.dom.startsWith(QLatin1String("<!DOCTYPE html>\n<html><head></head><body>")))
      << loaded.dom.toStdString();
  // A timer within the budget of virtual time ran, one beyond it did not.
  EXPECT_TRUE(loaded.dom.contains(QLatin1String("data-presto=\"si\""))) << loaded.dom.toStdString();
  EXPECT_FALSE(loaded.dom.contains(QLatin1String("data-tardi=")));
  const std::string console = loaded.console.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(has(loaded.console, QStringLiteral("INFO:CONSOLE pronto 2 (") +
                                      QUrl::fromLocalFile(work_.filePath(QStringLiteral("pagina.htm"))).toString() +
                                      QStringLiteral(":4)")))
      << console;
  EXPECT_TRUE(has(loaded.console, QStringLiteral("ERROR:CONSOLE qualcosa non va"))) << console;
  EXPECT_TRUE(has(loaded.console, QStringLiteral("ERROR:CONSOLE Uncaught ReferenceError: nonDefinita is not defined")))
      << console;
  EXPECT_TRUE(has(loaded.console, QStringLiteral("Failed to load"))) << console;

  // A dialog, which no one could answer, is accepted and noted.
  const HeadlessBrowser::Page asking =
      browser.load(page(QStringLiteral("dialogo.htm"), "<html><body><script>alert('ciao');</script></body></html>"));
  EXPECT_TRUE(asking.finished);
  EXPECT_EQ(asking.console, QStringList{QStringLiteral("INFO:CONSOLE dialog: ciao")});

  // Pages loaded one after the other share nothing: storage is each page's own.
  const QByteArray counter =
      "<html><body><script>localStorage.n = (+localStorage.n || 0) + 1; document.body.setAttribute('data-n', "
      "localStorage.n);</script></body></html>";
  const QStringList twice = {page(QStringLiteral("conta.htm"), counter), page(QStringLiteral("conta.htm"), counter)};
  for (const HeadlessBrowser::Page& again : browser.loadAll(twice)) {
    ASSERT_TRUE(again.finished);
    EXPECT_TRUE(again.dom.contains(QLatin1String("data-n=\"1\""))) << again.dom.toStdString();
    EXPECT_TRUE(again.console.isEmpty()) << again.console.join(QLatin1Char('\n')).toStdString();
  }
}

TEST_F(HeadlessBrowserTest, AScreenshotShowsThePageInAWindowOfTheSize) {
  HeadlessBrowser& browser = HeadlessBrowser::shared();
  const HeadlessBrowser::Page shown =
      browser.screenshot(page(QStringLiteral("rosso.htm"),
                               "<html><body style=\"margin:0; height:3000px\"><div style=\"width:100px; height:50px; "
                               "background:#ff0000\"></div></body></html>"),
                          QSize(400, 300));
  ASSERT_TRUE(shown.finished);
  ASSERT_EQ(shown.screenshot.size(), QSize(400, 300));
  int red = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) red += (shown.screenshot.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
  EXPECT_EQ(red, 100 * 50);
  // No scroll bar, though the page is taller than the window.
  EXPECT_EQ(shown.screenshot.pixel(395, 150), qRgb(255, 255, 255));
}

// How many running processes are in the process group (not counting those
// that ended and wait for the system to reap them).
int runningInGroup(qint64 group) {
  int running = 0;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // "pid (name) state ppid pgrp ...": the name may hold spaces and brackets.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 2 && fields[0] != "Z" && fields[2].toLongLong() == group) ++running;
  }
  return running;
}

// A browser of the test's own, which the test kills.
TEST_F(HeadlessBrowserTest, EveryWaitEndsAndNoProcessOutlivesTheBrowser) {
  auto owned = std::make_unique<HeadlessBrowser>(work_.filePath(QStringLiteral("browser")));
  HeadlessBrowser& browser = *owned;
  // A missing page is reported at once, without a second try.
  const HeadlessBrowser::Page missing =
      browser.load(QUrl::fromLocalFile(work_.filePath(QStringLiteral("manca.htm"))).toString());
  EXPECT_FALSE(missing.finished);
  EXPECT_TRUE(has(missing.console, QStringLiteral("ERR_FILE_NOT_FOUND")))
      << missing.console.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(browser.starts(), 1);

  // A page that never ends its script is given up at its deadline, twice,
  // the second time in a fresh browser.
  browser.setPageDeadline(3000);
  const HeadlessBrowser::Page endless =
      browser.load(page(QStringLiteral("senza_fine.htm"), "<html><body><script>for (;;) {}</script></body></html>"));
  EXPECT_FALSE(endless.finished);
  EXPECT_EQ(browser.starts(), 2);
  browser.setPageDeadline(30000);

  // A browser that dies is started again for the next page.
  const QString good = page(QStringLiteral("buona.htm"), "<html><body><p>buona</p></body></html>");
  ASSERT_TRUE(browser.load(good).finished);
  const qint64 dying = browser.processId();
  ASSERT_GT(dying, 0);
  ::kill(static_cast<pid_t>(-dying), SIGKILL);
  const HeadlessBrowser::Page after = browser.load(good);
  EXPECT_TRUE(after.finished);
  EXPECT_TRUE(after.dom.contains(QLatin1String("<p>buona</p>")));
  EXPECT_EQ(browser.starts(), 4);

  // Ended with the object: no process of its group runs on (killed ones
  // take a moment to end, the longer the busier the machine).
  const qint64 group = browser.processId();
  ASSERT_GT(runningInGroup(group), 1);  // the browser and its helpers
  owned.reset();
  QElapsedTimer clock;
  clock.start();
  while (runningInGroup(group) > 0 && clock.elapsed() < 60000) QThread::msleep(50);
  EXPECT_EQ(runningInGroup(group), 0);

  // A program that is no browser ends the load too.
  HeadlessBrowser none(work_.filePath(QStringLiteral("none")), QStandardPaths::findExecutable(QStringLiteral("true")));
  EXPECT_FALSE(none.load(good).finished);
}

} // namespace
