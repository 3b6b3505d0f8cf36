// The CD image wizard from the main window: "&Cd-Rom..." and the ".wzz"
// settings files it saves, both once the document exists as a saved file.

#include "mainwindow/widgets/main_form.h"

#include "dialogs/links/widgets/report_windows.h"
#include "foundation/low_resources.h"
#include "publishing/widgets/cd_image_dialog.h"

#include <QAction>
#include <QLabel>

namespace {

// The toolbar button stays disabled while the wizard is open.
struct ButtonHeld {
  QAction* button;
  bool wasEnabled;
  explicit ButtonHeld(QAction* b) : button(b), wasEnabled(b && b->isEnabled()) {
    if (button) button->setEnabled(false);
  }
  ~ButtonHeld() {
    if (button) button->setEnabled(wasEnabled);
  }
};

} // namespace

void TMainForm::OpenCdSettingsFile(const QString& fileName) {
  if (FHelpMode || !FReady) return;
  command(MainCommand::CdRom, [this, &fileName] {
    if (LowResources(true)) return;
    if (!EnsureSavedLocally()) return;
    // After the save, whose refresh would enable it again.
    ButtonHeld held(findChild<QAction*>(QStringLiteral("BCDROM")));
    CdDialogHost host;
    host.CurrentFileName = [this] { return FFileName; };
    host.ShowReport = [this](const QString& title, const QString& text) {
      TFErr report(this);
      report.setWindowTitle(title);
      report.Label1->setText(QString());
      report.SetLines(text.split(QStringLiteral("\r\n")));
      runToolDialog(report);
    };
    TFcd dialog(std::move(host), this);
    if (!fileName.isEmpty()) dialog.OpenSettingsFile(fileName);
    CdDialogHook ? CdDialogHook(dialog) : dialog.exec();
    RefreshTextControls();
  });
  refocus();
}

void TMainForm::CdRom1Click() { OpenCdSettingsFile(QString()); }
