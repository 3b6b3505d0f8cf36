#pragma once
// Working a modal dialog from a test: the action runs once the dialog is up,
// inside its event loop; a dialog still open after the action (or never
// answered in time) is rejected so that no test hangs.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace modal {

// Arms the action for the next modal dialog to appear.
inline void whenShown(std::function<void(QDialog*)> action) {
  auto* poll = new QTimer(qApp);
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, action = std::move(action)] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) {
      if (clock->elapsed() < 10000) return;
      ADD_FAILURE() << "no modal dialog appeared";
    } else {
      action(dialog);
      const QPointer<QDialog> still = dialog;
      if (still && still->isVisible() && QApplication::activeModalWidget() == still) still->reject();
    }
    poll->stop();
    poll->deleteLater();
    delete clock;
  });
  poll->start(10);
}

} // namespace modal
