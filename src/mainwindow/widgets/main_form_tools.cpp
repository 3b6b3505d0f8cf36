// The search commands and the tool windows (search_commands.h,
// tool_windows.h) made for the window, with what they borrow of it, and the
// private messages of the windows they open.

#include "dialogs/links/widgets/image_chooser.h"
#include "editor/private_messages.h"
#include "foundation/widgets/page_setup_dialog.h"
#include "foundation/widgets/tool_bar.h"
#include "mainwindow/widgets/main_form.h"

#include <QStatusBar>

void TMainForm::buildTools() {
  SearchWindow search;
  lendRunner(search);
  search.Main = this;
  search.EditMenu = EditMenu;
  search.ClipboardItems = {EditCopyItem, EditPasteItem, EditCutItem};
  search.HelpSearchBar = ToolbarFile;
  search.Idle = &FIdle;
  search.ShowStatus = [this](const QString& text) {
    if (text.isEmpty())
      statusBar()->clearMessage();
    else
      statusBar()->showMessage(text);
  };
  search.ShowFramesView = [this] {
    command(MainCommand::ShowFrames, [this] { PageView->ShowFrames(false); });
  };
  Search = std::make_unique<SearchCommands>(*mainAEHset, *Editor, std::move(search));

  ToolsWindow tools;
  lendRunner(tools);
  tools.Main = this;
  tools.Idle = &FIdle;
  tools.Ready = [this] { return FReady != 0; };
  tools.RunDialog = [this](QDialog& dialog) { return runToolDialog(dialog); };
  tools.ShowHelp = [this] { Help->ShowHelp(); };
  tools.CommitPage = [this] { Session->RefreshPage(); };
  tools.MarkModified = [this] { Session->SetModified(true); };
  tools.Text = [this] { return Editing->Text(); };
  tools.ShowText = [this] { Feedback->RefreshTextControls(); };
  tools.LinkHost = [this] { return Following->DialogHost(); };
  tools.OpenHypertextAddress = [this](const QString& address) { Following->OpenHypertextAddress(address); };
  tools.OpenFileLink = [this](TAEHoggetto* link) { Following->OpenFileLink(link); };
  tools.OpenDesktopAddress = [this](const QString& address) { Following->OpenDesktopAddress(address); };
  tools.OpenFileHook = [this] { return OpenDialogHook; };
  tools.ChooserRun = [this] { return LinkChooserHook; };
  tools.RunImageChooser = [this](TFimmagini& chooser) {
    Plugins->LendImagePlugins(chooser);
    return ImageChooserHook ? ImageChooserHook(chooser) : chooser.exec();
  };
  tools.PageSetup = [this] { return FPageSetupDialog; };
  tools.PrinterSetup = [this] { FPrinterSetupDialog->Execute(); };
  Tools = std::make_unique<ToolWindows>(*mainAEHset, *Editor, std::move(tools));
}

int TMainForm::runToolDialog(QDialog& dialog) { return ToolDialogHook ? ToolDialogHook(dialog) : dialog.exec(); }

bool TMainForm::event(QEvent* event) {
  if (event->type() == ACM_DESTROY && Tools)
    return dispatchPrivateMessage(event, [this](const TPrivateMessage& message) { Tools->AcmDestroy(message); });
  return QMainWindow::event(event);
}
