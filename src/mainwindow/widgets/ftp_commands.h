#pragma once
// Publishing by FTP: the commands that export the open document (or the page
// shown) into a temporary folder and show the FTP dialog (TFftp) on it, the
// transfer of the document file (and the same dialog as plain FTP), and the
// server configurations. The window lends the document, its editor and HTML
// converter, and what the commands ask of it (FtpCommandsWindow).

#include "converters/export_driver.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/main_command_rules.h"

#include <QString>
#include <functional>

class QAction;
class QMenu;
class QWidget;
class TAEHset;
class TAEHtoHtml;
class TFftp;
class TInsiemeCornici;
struct FtpDialogHost;

// What the FTP commands need of the window.
struct FtpCommandsWindow : CommandRunner, ConverterProgress {
  // The parent of the dialogs.
  QWidget* Parent = nullptr;
  TAEHset* Document = nullptr;
  TInsiemeCornici* Editor = nullptr;
  TAEHtoHtml* Html = nullptr;
  std::function<QString()> FileName;
  std::function<bool()> Modified;
  std::function<void()> Save;
  // Commits the page shown when the editor has changes.
  std::function<void()> CommitPage;
  // The document exists as a saved hypertext (saved now when the author
  // agrees).
  std::function<bool()> EnsureSaved;
  // The HTML export options dialog, modal; true on OK.
  std::function<bool(QWidget*)> ExportOptions;
  // The HTML post-processing plug-in menu, when there is one.
  std::function<QMenu*()> PluginMenu;
  std::function<void(QWidget*)> ShowHelp;
  // Shows the FTP dialog (modally, unless a test drives it).
  std::function<void(TFftp&)> ShowDialog;
  // The toolbar's publishing button, off while a publication runs (nullptr:
  // none).
  std::function<QAction*()> PublishButton;
};

class FtpCommands {
 public:
  explicit FtpCommands(FtpCommandsWindow window) : window_(std::move(window)) {}

  // The whole hypertext (saved first), or the page shown, exported and
  // offered to the FTP dialog; the export goes when the dialog has closed.
  void PublishHypertext();
  void PublishPage();
  // The document file through FTP; generic: the same dialog as plain FTP.
  void TransferDocument(bool generic = false);
  // The FTP server configurations.
  void Configurations();

 private:
  FtpDialogHost host();
  void publish(MainCommand id, bool currentPageOnly);

  FtpCommandsWindow window_;
};
