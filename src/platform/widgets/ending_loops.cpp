#include "platform/widgets/ending_loops.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace platform {

namespace {

bool ending = false;

} // namespace

bool EveryEventLoopEnding() { return ending; }

void LetEventLoopsRunAgain() {
  ending = false;
  // The main loop started afresh forgets that the loops were told to end.
  QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
  QCoreApplication::exec();
}

void EndEveryEventLoop() {
  ending = true;
  // Each close may open or close another window: a bounded number of rounds.
  for (int round = 0; round < 32; ++round) {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      popup->close();
      continue;
    }
    const QPointer<QWidget> modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) break;
    if (auto* dialog = qobject_cast<QDialog*>(modal.data())) {
      dialog->reject();
    } else {
      modal->close();
    }
    // A window that refuses to go is left to the loops' end.
    if (modal && modal->isVisible()) break;
  }
  QCoreApplication::exit(0);
}

} // namespace platform
