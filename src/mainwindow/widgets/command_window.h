#pragma once
// What every command service asks of the window it works for (TMainForm;
// the services' tests fake it). The window's widgets that one service works
// are lent to that service alone when it is made.

#include "mainwindow/command_status.h"

#include <QString>
#include <QtGlobal>
#include <functional>

class QWidget;
class TAEHconv;

class CommandWindow {
 public:
  virtual ~CommandWindow() = default;

  // The window: the parent of the services' dialogs.
  virtual QWidget* DialogParent() = 0;
  // Runs a command's work under its rules (the window's command guard: an
  // error never leaves it), then the status pass.
  virtual void RunCommand(const CommandRules& rules, const std::function<void()>& work) = 0;
  // The focus back to the page's control after a command.
  virtual void Refocus() = 0;
  // The status pass: every command's items show what its status says.
  virtual void UpdateCommandStatus() = 0;
  // The window is the help viewer.
  virtual bool HelpMode() const = 0;
  // No command runs (the command guard's ready flag).
  virtual bool Ready() const = 0;
  // The window's idle flag: 0 while something keeps it busy (the save
  // reminder waits for 1).
  virtual quint8& Idle() = 0;
  // The document's file name ("Senza titolo" for a new one).
  virtual QString FileName() const = 0;
  // A converter's progress on the status bar, and its end.
  virtual void ShowProgress(int pag, int tot, int phase) = 0;
  virtual void ProgressDone() = 0;
  // The edit mode a document comes in with (the editor writable or not, the
  // toolbars and items of the mode).
  virtual void ApplyEditMode(bool edit) = 0;
  // The page tree beside the editor shown or hidden, as a document asks
  // when it comes in.
  virtual void ShowPageTree(bool shown) = 0;
  // The settings read again and applied (the program options changed them).
  virtual void ApplySettings() = 0;
  // The window keeps its placement no more (the stored placements were
  // reset).
  virtual void StopStoringPlacement() = 0;
};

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
