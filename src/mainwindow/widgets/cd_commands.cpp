#include "mainwindow/widgets/cd_commands.h"

#include "foundation/low_resources.h"
#include "mainwindow/widgets/main_command_rules.h"
#include "publishing/widgets/cd_image_dialog.h"

#include <QAction>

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

void CdCommands::Open(const QString& settingsFile) {
  if (!window_.Ready()) return;
  window_.Run(rulesOf(MainCommand::CdRom), [this, &settingsFile] {
    if (LowResources(true)) return;
    if (!window_.EnsureSaved()) return;
    // After the save, whose refresh would enable it again.
    CdButtonHeld held(window_.Button());
    CdDialogHost host;
    host.CurrentFileName = window_.FileName;
    host.ShowReport = window_.ShowReport;
    TFcd dialog(std::move(host), window_.Parent);
    if (!settingsFile.isEmpty()) dialog.OpenSettingsFile(settingsFile);
    window_.ShowDialog(dialog);
    window_.RefreshTextControls();
  });
  window_.Refocus();
}
