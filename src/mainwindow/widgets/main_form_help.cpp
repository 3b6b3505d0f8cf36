// The help menu's service (help_commands.h) made for the window, with what
// it borrows of it, and the debugger switch and the picture editor's
// download, whose state the window's command status shows.

#include "dialogs/links/widgets/demo_window.h"
#include "editor/widgets/dialogs/email_settings_dialog.h"
#include "editor/widgets/object_views/form_button_views.h"
#include "mainwindow/widgets/help_commands.h"
#include "mainwindow/widgets/main_form.h"

#include <QMenu>
#include <QPointer>

void TMainForm::buildHelp() {
  Help = std::make_unique<HelpCommands>(*this, HelpWindow{&HelpFolders, &Fdemo});
  // A form of the page sent by e-mail before the settings were made asks
  // for them over this window, where F1 opens the help; without the window
  // the dialog stands alone.
  FormSending().AskEmailSettings = [window = QPointer<TMainForm>(this)] {
    return window && window->Help ? window->Help->AskEmailSettings() : ShowEmailSettings();
  };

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
