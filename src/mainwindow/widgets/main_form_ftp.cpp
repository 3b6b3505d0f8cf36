// The main window's side of publishing by FTP: what the FTP commands
// (ftp_commands.h) read of the window, and the FTP dialog run modally or by
// the tests' hook.

#include "converters/html_export.h"
#include "mainwindow/widgets/main_form.h"
#include "publishing/widgets/ftp_dialog.h"

#include <QAction>
#include <QStatusBar>

// Fills a table of callbacks and pointers through which the FTP commands reach the window, then
// hands it over to them. The document, editor and HTML converter are passed as plain pointers and
// must already exist. The rest are functions that capture the window, so it has to outlive the
// commands.
void TMainForm::buildFtp() {
  FtpCommandsWindow window;
  window.Parent = this;
  window.Document = mainAEHset;
  window.Editor = Editor;
  window.Html = mainAEHtoHtml.get();
  // Asked at each call, so a name changed by a save is seen at once; a copy taken here would go
  // stale.
  window.FileName = [this] { return FFileName; };
  window.Modified = [this] { return IsModified(); };
  window.Save = [this] { SaveDocument(); };
  window.CommitPage = [this] { RefreshPage(); };
  window.EnsureSaved = [this] { return EnsureSavedLocally(); };
  window.ExportOptions = [this](QWidget*) { return runExportOptions() == QDialog::Accepted; };
  window.PluginMenu = [this] { return FHtmlPostPluginMenu; };
  window.ShowHelp = [this](QWidget* dialog) { ShowHelp(dialog); };
  window.ShowDialog = [this](TFftp& dialog) {
    if (FtpDialogHook) FtpDialogHook(dialog);
    else dialog.exec();
  };
  // Looked up by object name at each call; the result is null when no such action exists.
  window.PublishButton = [this] { return findChild<QAction*>(QStringLiteral("BInternet")); };
  window.Progress = [this](TAEHconv* sender, int pag, int tot, int phase) {
    mainAEHtoHtmlExpProgress(sender, pag, tot, phase);
  };
  window.ProgressDone = [this] { statusBar()->clearMessage(); };
  window.Run = [this](const CommandRules& rules, const std::function<void()>& work) { command(rules, work); };
  window.Refocus = [this] { refocus(); };
  Ftp = std::make_unique<FtpCommands>(std::move(window));
}
