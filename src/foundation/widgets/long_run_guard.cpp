#include "foundation/widgets/long_run_guard.h"

#include <QAbstractButton>
#include <QCoreApplication>

LongRunGuard::LongRunGuard(bool& running, QWidget* dialog, QAbstractButton* cancel) {
  if (running) return;
  running = true;
  running_ = &running;
  takesInput_ = cancel != nullptr;
  if (!dialog) return;
  for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
    if (button == cancel || !button->isEnabled()) continue;
    button->setEnabled(false);
    disabled_.emplace_back(button);
  }
}

LongRunGuard::~LongRunGuard() {
  if (!running_) return;
  // Clicks a run held back (it may let through all but the user's input)
  // reach the commands while they are still disabled.
  if (!disabled_.empty()) QCoreApplication::processEvents();
  for (const QPointer<QWidget>& widget : disabled_)
    if (widget) widget->setEnabled(true);
  *running_ = false;
}

void LongRunGuard::Pump() {
  if (!running_) return;
  QCoreApplication::processEvents(takesInput_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

void LongRunGuard::Pump(LongRunGuard* run) {
  if (run) run->Pump();
  else QCoreApplication::processEvents();
}
