// The main window's side of publishing through the server extension: what
// the server commands (server_commands.h) read of the window, and the
// server dialog run modally or by the tests' hook.

#include "mainwindow/widgets/main_form.h"
#include "publishing/widgets/server_dialog.h"

void TMainForm::buildServer() {
  ServerCommandsWindow window;
  window.Parent = this;
  window.Document = mainAEHset;
  window.FileName = [this] { return FFileName; };
  window.HelpMode = [this] { return FHelpMode; };
  window.Modified = [this] { return FModified != 0; };
  window.Save = [this] { FileSave(); };
  window.QuerySave = [this] { return QuerySaveChanges(); };
  window.LoadDocument = [this](const QString& path) { LoadDocument(path, false); };
  window.ShowDialog = [this](TFrete& dialog) {
    if (ServerDialogHook) ServerDialogHook(dialog);
    else dialog.exec();
  };
  window.Run = [this](const CommandRules& rules, const std::function<void()>& work) { command(rules, work); };
  window.Refocus = [this] { refocus(); };
  Server = std::make_unique<ServerCommands>(std::move(window));
}
