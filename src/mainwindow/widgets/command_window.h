#pragma once
// What every command service asks of the window it works for, lent once when
// the window makes the service.

#include "mainwindow/command_status.h"

#include <functional>

class TAEHconv;

// Runs a command's work under its rules (the window's command guard), and
// gives the focus back to the page's control afterwards.
struct CommandRunner {
  std::function<void(const CommandRules&, const std::function<void()>&)> Run;
  std::function<void()> Refocus;
};

// A converter's progress, and its end (the status bar's simple text).
struct ConverterProgress {
  std::function<void(TAEHconv*, int pag, int tot, int phase)> Progress;
  std::function<void()> ProgressDone;
};

// Shows a dialog modally, or hands it to the hook a test answers it by.
template <class Hook, class Dialog>
void ShowModalOrHook(const Hook& hook, Dialog& dialog) {
  if (hook) hook(dialog);
  else dialog.exec();
}
