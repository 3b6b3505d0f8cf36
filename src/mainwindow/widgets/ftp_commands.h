#pragma once
// Publishing by FTP: the commands that export the open document (or the page
// shown) into a temporary folder and show the FTP dialog (TFftp) on it, the
// transfer of the document file (and the same dialog as plain FTP), and the
// server configurations. The document is saved first (and the page shown
// committed) by the session (Session); the HTML export options are
// Exporting's. The window lends the HTML converter and its publishing
// button (FtpCommandsWindow).

#include "mainwindow/widgets/main_command_rules.h"

#include <QString>

class QAction;
class QMenu;
class TAEHset;
class TAEHtoHtml;
class TInsiemeCornici;
struct FtpDialogHost;
struct MainServices;

// What the FTP commands work with of the window.
struct FtpCommandsWindow {
  TAEHtoHtml* Html = nullptr;
  // The window's HTML post-processing plug-in menu (none while no such
  // plug-in is declared).
  QMenu* const* PluginMenu = nullptr;
  // The toolbar's publishing button, off while a publication runs (nullptr:
  // none).
  QAction* PublishButton = nullptr;
};

class FtpCommands {
 public:
  FtpCommands(MainServices& services, TAEHset& document, TInsiemeCornici& editor, FtpCommandsWindow window);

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

  MainServices& services_;
  TAEHset& document_;
  TInsiemeCornici& editor_;
  FtpCommandsWindow window_;
};
