#include "mainwindow/widgets/cd_commands.h"

#include "dialogs/links/widgets/report_windows.h"
#include "foundation/low_resources.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/main_command_rules.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/selection_feedback.h"
#include "publishing/widgets/cd_image_dialog.h"

#include <QAction>
#include <QLabel>

namespace {

// The toolbar button stays disabled while the wizard is open.
struct CdButtonHeld {
  QAction* button;
  bool wasEnabled;
  explicit CdButtonHeld(QAction* b) : button(b), wasEnabled(b && b->isEnabled()) {
    if (button) button->setEnabled(false);
  }
  ~CdButtonHeld() {
    if (button) button->setEnabled(wasEnabled);
  }
};

} // namespace

void CdCommands::showReport(const QString& title, const QString& text) {
  TFErr report(services_.Window->DialogParent());
  report.setWindowTitle(title);
  report.Label1->setText(QString());
  report.SetLines(text.split(QStringLiteral("\r\n")));
  RunModalOrHook(services_.ToolDialogHook, report);
}

void CdCommands::Open() {
  // Not while another command runs, nor in help-viewer mode.
  if (services_.Window->HelpMode() || !services_.Window->Ready()) return;
  services_.Window->RunCommand(rulesOf(MainCommand::CdRom), [this] { runWizard(QString()); });
  services_.Window->Refocus();
}

void CdCommands::OpenSettingsFile(const QString& settingsFile) {
  // Part of the command that opened the file ("Apri...", a recent file, a
  // drop), which holds the command guard: taking it again here would refuse
  // the file every time.
  if (services_.Window->HelpMode()) return;
  runWizard(settingsFile);
  services_.Window->Refocus();
}

void CdCommands::runWizard(const QString& settingsFile) {
  if (LowResources(true)) return;
  if (!services_.Session->EnsureSavedLocally()) return;
  // After the save, whose refresh would enable it again.
  CdButtonHeld held(window_.Button);
  CdDialogHost host;
  host.CurrentFileName = [this] { return services_.Window->FileName(); };
  host.ShowReport = [this](const QString& title, const QString& text) { showReport(title, text); };
  TFcd dialog(std::move(host), services_.Window->DialogParent());
  if (!settingsFile.isEmpty()) dialog.OpenSettingsFile(settingsFile);
  ShowModalOrHook(services_.CdDialogHook, dialog);
  services_.Feedback->RefreshTextControls();
}
