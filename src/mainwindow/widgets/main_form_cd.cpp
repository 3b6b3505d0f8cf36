// The main window's side of the CD image wizard: what the CD command
// (cd_commands.h) reads of the window, its report window, and the wizard run
// modally or by the tests' hook.

#include "mainwindow/widgets/main_form.h"

#include "dialogs/links/widgets/report_windows.h"
#include "publishing/widgets/cd_image_dialog.h"

#include <QAction>
#include <QLabel>

void TMainForm::buildCd() {
  CdCommandsWindow window;
  window.Parent = this;
  window.FileName = [this] { return FFileName; };
  window.Ready = [this] { return !FHelpMode && FReady; };
  window.EnsureSaved = [this] { return EnsureSavedLocally(); };
  window.Button = [this] { return findChild<QAction*>(QStringLiteral("BCDROM")); };
  window.ShowReport = [this](const QString& title, const QString& text) {
    TFErr report(this);
    report.setWindowTitle(title);
    report.Label1->setText(QString());
    report.SetLines(text.split(QStringLiteral("\r\n")));
    runToolDialog(report);
  };
  window.ShowDialog = [this](TFcd& dialog) { CdDialogHook ? CdDialogHook(dialog) : dialog.exec(); };
  window.RefreshTextControls = [this] { RefreshTextControls(); };
  window.Run = [this](const CommandRules& rules, const std::function<void()>& work) { command(rules, work); };
  window.Refocus = [this] { refocus(); };
  Cd = std::make_unique<CdCommands>(std::move(window));
}
