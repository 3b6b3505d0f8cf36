// The help menu's service (help_commands.h) made for the window, with what
// it borrows of it, and the debugger switch and the picture editor's
// download, whose state the window's command status shows.

#include "dialogs/links/widgets/demo_window.h"
#include "mainwindow/widgets/help_commands.h"
#include "mainwindow/widgets/main_form.h"

#include <QMenu>

void TMainForm::buildHelp() {
  HelpWindow window;
  window.Folders = [this] { return HelpFolders; };
  window.ExamplesFolder = [this] { return ExamplesFolder(); };
  window.Refocus = [this] { refocus(); };
  window.OpenInEditor = [this](const QString& path) { Session->OpenFile(path, true); };
  window.RunDialog = [this](QDialog& dialog) { return runToolDialog(dialog); };
  window.PresentationHost = Following.get();
  window.Presentation = &Fdemo;
  window.RunPresentation = [this](TFdemo& demo) { return DemoHook ? DemoHook(demo) : demo.exec(); };
  window.SetIdle = [this](bool idle) { FIdle = idle ? 1 : 0; };
  Help = std::make_unique<HelpCommands>(std::move(window));

  FDebuggerOn = HelpCommands::DebuggerOnByOption();
  // Asking the desktop reads its whole list of programs (seconds on a full
  // desktop): it is asked when the picture menu first opens, not at start.
  // The download of a picture editor is offered only to a desktop that has
  // no program for pictures.
  connect(PopupMenuImmagine, &QMenu::aboutToShow, this, [this] {
    if (FPictureProgramAsked) return;
    FNoPictureProgram = HelpCommands::NoPictureProgram();
    FPictureProgramAsked = true;
    updateCommandStatus();
  });
}
