#pragma once
// Publishing through the server extension: the commands of the menu
// Internet2 open the server dialog (TFrete) on one of its pages, to publish
// the hypertext, take one from the server, configure the server or change the
// password. The window lends what the dialog reads of the open document and
// how it is shown (ServerCommandsWindow).

#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/main_command_rules.h"

#include <QString>
#include <functional>

class QWidget;
class TAEHset;
class TFrete;

// What the server commands need of the window.
struct ServerCommandsWindow : CommandRunner {
  // The parent of the dialog.
  QWidget* Parent = nullptr;
  TAEHset* Document = nullptr;
  std::function<QString()> FileName;
  // True in help-viewer mode: the dialog does not open there.
  std::function<bool()> HelpMode;
  std::function<bool()> Modified;
  std::function<void()> Save;
  // The open document's changes saved when the author wants (false: the
  // author cancelled), and a hypertext loaded.
  std::function<bool()> QuerySave;
  std::function<void(const QString&)> LoadDocument;
  // Shows the dialog (modally, unless a test drives it).
  std::function<void(TFrete&)> ShowDialog;
};

class ServerCommands {
 public:
  explicit ServerCommands(ServerCommandsWindow window) : window_(std::move(window)) {}

  // Publishing is also the pending action of "/POXEL".
  void Publish();
  void TakeFromServer();
  void Configure();
  void ChangePassword();

 private:
  // The dialog on a page (its objectName), in a mode (-1 leaves the
  // dialog's own).
  void runDialog(MainCommand id, const char* page, int mode);

  ServerCommandsWindow window_;
};
