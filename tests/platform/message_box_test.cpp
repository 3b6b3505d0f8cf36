#include "platform/message_box.h"
#include "platform/widgets/message_box_presenter.h"
#include "test_support.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace platform;

TEST(MessageBox, ResponderRecordsAndAnswers) {
  testing_support::MessageScript script;
  script.answer(ResultYes);
  EXPECT_EQ(messageBox({"Titolo", "Continui?", MessageIcon::Question, MessageButtons::YesNo}), ResultYes);
  EXPECT_EQ(messageBox({"", "Fatto", MessageIcon::Information, MessageButtons::Ok}), ResultOk);
  ASSERT_EQ(script.boxes().size(), 2u);
  EXPECT_EQ(script.boxes()[0].caption, "Titolo");
  EXPECT_EQ(script.boxes()[1].icon, MessageIcon::Information);
}

TEST(MessageBox, NobodyToAskGetsTheCautiousAnswer) {
  MessageHandler presenter = [](const MessageBoxRequest&) { return -1; };
  // With neither responder nor presenter nothing can block.
  MessageHandler previousResponder = setMessageResponder({});
  setMessagePresenter({});
  EXPECT_EQ(messageBox({"", "?", MessageIcon::Question, MessageButtons::YesNoCancel}), ResultCancel);
  EXPECT_EQ(messageBox({"", "?", MessageIcon::Question, MessageButtons::YesNo}), ResultNo);
  setMessagePresenter(presenter);
  EXPECT_EQ(messageBox({"", "?", MessageIcon::Question, MessageButtons::YesNo}), -1);
  setMessageResponder(previousResponder);
  setMessagePresenter([](const MessageBoxRequest& r) {
    ADD_FAILURE() << "message box reached the screen: " << r.text.toStdString();
    return cautiousAnswer(r.buttons);
  });
}

TEST(MessageBox, ABoxFromAWorkerThreadIsAnsweredOnTheGuiThread) {
  QThread* answeredOn = nullptr;
  MessageHandler previous = setMessageResponder([&answeredOn](const MessageBoxRequest& r) {
    answeredOn = QThread::currentThread();
    return r.text == "Sovrascrivo?" ? ResultYes : ResultNo;
  });
  int answer = ResultNone;
  QEventLoop loop;
  std::unique_ptr<QThread> worker(QThread::create([&answer] {
    answer = messageBox({"", "Sovrascrivo?", MessageIcon::Question, MessageButtons::YesNo});
  }));
  QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
  worker->start();
  loop.exec();
  worker->wait();
  setMessageResponder(previous);
  EXPECT_EQ(answer, ResultYes);
  EXPECT_EQ(answeredOn, QCoreApplication::instance()->thread());
}

// A message shown before any window of the program (the reader's start file
// that cannot be read) is answered and the program goes on to show its
// window: closing the message box does not end the main loop as the last
// window closed.
TEST(MessageBox, AnsweringTheOnlyBoxOnScreenKeepsTheProgramRunning) {
  constexpr int StillRunning = 7;
  QTimer::singleShot(0, [] {
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
      if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    answer.start(20);
    EXPECT_EQ(showMessageBoxOnScreen({"", "Errore nella lettura file", MessageIcon::Information, MessageButtons::Ok}),
              ResultOk);
    // The main loop ends here only when the closed box ended it.
    QTimer::singleShot(300, [] { QCoreApplication::exit(StillRunning); });
  });
  EXPECT_EQ(QCoreApplication::exec(), StillRunning);
}

// The tips window stays on top of the program's windows: a box shown while it
// is open (the greeting after the start presentation, a question of an
// insertion command) goes above it, not under it where the author could
// neither see it nor reach the window on top, which the box blocks.
TEST(MessageBox, ABoxGoesAboveAWindowThatStaysOnTop) {
  const auto flagsOfTheBoxShown = [] {
    Qt::WindowFlags seen;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&seen] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        seen = box->windowFlags();
        box->close();
      }
    });
    answer.start(20);
    showMessageBoxOnScreen({"", "Premi F1", MessageIcon::Information, MessageButtons::Ok});
    return seen;
  };
  EXPECT_FALSE(flagsOfTheBoxShown().testFlag(Qt::WindowStaysOnTopHint));

  QWidget tips(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
  tips.show();
  EXPECT_TRUE(flagsOfTheBoxShown().testFlag(Qt::WindowStaysOnTopHint));
  // Closed, it no longer lifts the boxes that follow.
  tips.hide();
  EXPECT_FALSE(flagsOfTheBoxShown().testFlag(Qt::WindowStaysOnTopHint));
}

// A text of many lines (the files an uninstall could not delete) shows its
// first lines in a box that fits the screen, its buttons in reach, and the
// whole text in the box's details.
TEST(MessageBox, ALongTextLeavesTheBoxOnTheScreen) {
  QString text = QStringLiteral("Ci sono files che potrebbero non essere stati cancellati:");
  for (int i = 0; i < 300; ++i) text += QStringLiteral("\r\n/home/anna/Libro/img/figura%1.gif").arg(i);
  text += QStringLiteral("\r\n\r\nCancellarli a mano?");
  int height = 0;
  QString shown;
  QString details;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      height = box->height();
      shown = box->text();
      details = box->detailedText();
      box->close();
    }
  });
  answer.start(20);
  EXPECT_EQ(showMessageBoxOnScreen({"", text, MessageIcon::Warning, MessageButtons::Ok}), ResultOk);
  ASSERT_GT(height, 0);
  EXPECT_LE(height, QApplication::primaryScreen()->availableGeometry().height());
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Ci sono files che potrebbero non essere stati cancellati:\r\n")));
  // The question after the list stays in sight.
  EXPECT_TRUE(shown.endsWith(QStringLiteral("\r\n...\n\r\nCancellarli a mano?"))) << shown.right(60).toStdString();
  EXPECT_FALSE(shown.contains(QStringLiteral("figura200")));
  // The details read the text's line breaks as plain ones.
  EXPECT_EQ(details, QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// A short message ("Ok", "Password errata!") made a box as narrow as its text,
// and the window manager cut its title to "Errore...illory": the box is wide
// enough for its whole title as the title bar shows it (the caption and the
// program's name, in bold) centred between the bar's buttons.
TEST(MessageBox, AShortMessageLeavesRoomForTheWholeTitle) {
  const QString program = QGuiApplication::applicationDisplayName();
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Quillory"));
  struct Case {
    QString caption;
    QString text;
    QString shown;
  };
  const Case cases[] = {
      {QStringLiteral("Errore!"), QStringLiteral("Ok"), QStringLiteral("Errore! \u2014 Quillory")},
      {QStringLiteral("Errore!"), QStringLiteral("Password errata!"), QStringLiteral("Errore! \u2014 Quillory")},
      {QStringLiteral("Informazione"), QStringLiteral("Interrotto dall'utente"),
       QStringLiteral("Informazione \u2014 Quillory")},
      // A question before the main window has set its caption.
      {QString(), QStringLiteral("I"), QStringLiteral("Quillory")},
  };
  for (const Case& c : cases) {
    int width = 0;
    int textWidth = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        width = box->width();
        QFont bold = box->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        // The title is centred on the bar: the room of its three buttons,
        // each about as wide as the bar is high, on either side.
        textWidth = metrics.horizontalAdvance(c.shown) + 6 * metrics.height();
        box->close();
      }
    });
    answer.start(20);
    showMessageBoxOnScreen({c.caption, c.text, MessageIcon::Error, MessageButtons::Ok});
    EXPECT_GE(width, textWidth) << c.text.toStdString();
  }
  QGuiApplication::setApplicationDisplayName(program);
}
