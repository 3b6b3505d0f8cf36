// What the authoring window's publishing commands read of it: the export
// commands and the preview (export_commands.h), the imports
// (import_commands.h), publishing by FTP (ftp_commands.h) and through the
// server extension (server_commands.h), and the CD image wizard
// (cd_commands.h). Their dialogs run modally, or by the tests' hooks.

#include "mainwindow/widgets/main_form.h"

#include "converters/html_export.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "dialogs/links/widgets/link_dialogs.h"
#include "dialogs/links/widgets/report_windows.h"
#include "editor/widgets/frames/frame_set.h"
#include "mainwindow/widgets/export_dialog.h"
#include "mainwindow/widgets/import_dialog.h"
#include "mainwindow/widgets/open_html_chooser.h"
#include "publishing/widgets/cd_image_dialog.h"
#include "publishing/widgets/ftp_dialog.h"
#include "publishing/widgets/server_dialog.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>

void TMainForm::buildPublishing() {
  const HypertextConverters converters{mainAEHtoHtml.get(), mainAEHtortf.get(), mainAEHtoTxt.get()};
  // The export commands and the preview in a browser.
  Exporting = std::make_unique<ExportCommands>(*this, *mainAEHset, *Editor,
                                               ExportCommandsWindow{converters, Anteprima1, N28, &FHtmlPostPluginMenu});
  // The imports.
  Importing = std::make_unique<ImportCommands>(*this, *mainAEHset, *Editor, converters);
  // Publishing by FTP.
  Ftp = std::make_unique<FtpCommands>(
      *this, *mainAEHset, *Editor,
      FtpCommandsWindow{mainAEHtoHtml.get(), &FHtmlPostPluginMenu, findChild<QAction*>(QStringLiteral("BInternet"))});
  // Publishing through the server extension.
  Server = std::make_unique<ServerCommands>(*this, *mainAEHset);
  // The CD image wizard.
  Cd = std::make_unique<CdCommands>(*this, CdCommandsWindow{findChild<QAction*>(QStringLiteral("BCDROM"))});
}

void TMainForm::lendRunner(CommandRunner& service) {
  service.Run = [this](const CommandRules& rules, const std::function<void()>& work) { command(rules, work); };
  service.Refocus = [this] { refocus(); };
}

void TMainForm::lendProgress(ConverterProgress& service) {
  service.Progress = [this](TAEHconv*, int pag, int tot, int phase) { ShowProgress(pag, tot, phase); };
  service.ProgressDone = [this] { ProgressDone(); };
}

void TMainForm::ShowProgress(int pag, int tot, int phase) {
  if (FHelpMode) return;
  statusBar()->showMessage(ExportProgressText(pag, tot, phase));
  statusBar()->repaint();
}

void TMainForm::ProgressDone() { statusBar()->clearMessage(); }
