// The search commands and the tool windows (search_commands.h,
// tool_windows.h) made for the window, with what they borrow of it, and the
// private messages of the windows they open.

#include "dialogs/links/widgets/image_chooser.h"
#include "editor/private_messages.h"
#include "editor/widgets/spelling/spell_checker.h"
#include "foundation/program_state.h"
#include "foundation/widgets/page_setup_dialog.h"
#include "foundation/widgets/tool_bar.h"
#include "mainwindow/widgets/main_form.h"

#include <QStatusBar>
#include <QTimer>

void TMainForm::buildTools() {
  SearchWindow search;
  search.Main = this;
  search.EditMenu = EditMenu;
  search.ClipboardItems = {EditCopyItem, EditPasteItem, EditCutItem};
  search.HelpSearchBar = ToolbarFile;
  search.StatusBar = statusBar();
  Search = std::make_unique<SearchCommands>(*this, *mainAEHset, *Editor, search);
  Tools = std::make_unique<ToolWindows>(*this, *mainAEHset, *Editor,
                                        ToolsWindow{this, FPageSetupDialog, FPrinterSetupDialog});
}

int TMainForm::runToolDialog(QDialog& dialog) { return ToolDialogHook ? ToolDialogHook(dialog) : dialog.exec(); }

bool TMainForm::event(QEvent* event) {
  // Painted for the first time: the speller's dictionary is read from the
  // next turn of the event loop, once the window is on the screen.
  if (event->type() == QEvent::Paint && !painted_) {
    painted_ = true;
    QTimer::singleShot(0, this, [this] { QoSpellChecker1->ReleaseOpening(); });
  }
  // The hint of the control under the mouse (its status tip) shows in the
  // status bar, Qt's own handling; none while closing, and in the help viewer
  // the status bar keeps its panels.
  if (event->type() == QEvent::StatusTip && (MainWindowClosing || FHelpMode)) {
    if (!MainWindowClosing) statusBar()->clearMessage();
    return true;
  }
  if (event->type() == ACM_DESTROY && Tools)
    return dispatchPrivateMessage(event, [this](const TPrivateMessage& message) { Tools->AcmDestroy(message); });
  return QMainWindow::event(event);
}
