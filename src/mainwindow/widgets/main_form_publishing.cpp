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
  // The export commands and the preview in a browser.
  {
    ExportCommandsWindow window;
    window.Parent = this;
    window.Document = mainAEHset;
    window.Editor = Editor;
    window.Converters = {mainAEHtoHtml.get(), mainAEHtortf.get(), mainAEHtoTxt.get()};
    window.FileName = [this] { return FFileName; };
    window.HelpMode = [this] { return FHelpMode; };
    window.Modified = [this] { return Session->IsModified(); };
    window.CommitPage = [this] { Session->RefreshPage(); };
    window.Save = [this] { Session->Save(); };
    window.EnsureSaved = [this] { return Session->EnsureSavedLocally(); };
    window.MarkModified = [this] { Session->SetModified(true); };
    window.ReloadOptions = [this] { Session->LoadExportOptions(); };
    window.ShowHelp = [this](QWidget*) { Help->ShowHelp(); };
    window.OptionsHook = [this] { return ExportOptionsHook; };
    window.PreviewMenu = Anteprima1;
    window.BrowserSeparator = N28;
    window.PluginMenu = [this] { return FHtmlPostPluginMenu; };
    window.ShowDialog = [this](TFexp& dialog) { ShowModalOrHook(ExportDialogHook, dialog); };
    lendProgress(window);
    lendRunner(window);
    Exporting = std::make_unique<ExportCommands>(std::move(window));
  }
  // The imports.
  {
    ImportCommandsWindow window;
    window.Parent = this;
    window.Document = mainAEHset;
    window.Editor = Editor;
    window.Converters = {mainAEHtoHtml.get(), mainAEHtortf.get(), mainAEHtoTxt.get()};
    window.FileName = [this] { return FFileName; };
    window.HelpMode = [this] { return FHelpMode; };
    window.ShowDialog = [this](TFimp& dialog) { ShowModalOrHook(ImportDialogHook, dialog); };
    window.ShowOpenHtmlChooser = [this](TFScegliApriHtml& chooser) {
      return OpenHtmlChooserHook ? OpenHtmlChooserHook(chooser) : chooser.exec();
    };
    window.PastePage = [this](const QString& hypertext, int page) {
      LinkDialogHost host;
      host.Document = mainAEHset;
      host.MainEditor = Editor;
      host.CurrentPageInstance = [this] { return Feedback->GetCurrentPage(); };
      host.ShowPage = [this](int shown) { Editor->SetMainPageNumber(shown); };
      host.ShowHelp = [this](QWidget*) { Help->ShowHelp(); };
      LinkTargetRequest request;
      request.Mode = ChooserMode::PastePage;
      request.SourceFile = hypertext;
      request.SourcePage = page;
      return ChooseLinkTarget(host, request, this, LinkChooserHook).Ok;
    };
    window.QuerySave = [this] { return Session->QuerySaveChanges(); };
    window.NewDocument = [this] { Session->NewBlankDocument(); };
    window.LoadDocument = [this](const QString& file) { Session->LoadDocument(file, false); };
    window.CopyHypertext = [this](const QString& hypertext, bool askSave) {
      return Gallery->ChooseNewHypertext(hypertext, askSave);
    };
    window.SetCaption = [this](const QString& name) { Session->SetCaption(name); };
    window.AddRecentFile = [this](const QString& name) { Session->AddRecentFile(name); };
    window.SetModified = [this](bool modified) { Session->SetModified(modified); };
    window.EnterEditMode = [this] { applyEditMode(true); };
    window.StylesChanged = [this] { Styles->FillStyleBox(); };
    window.RefreshTextControls = [this] { Feedback->RefreshTextControls(); };
    lendRunner(window);
    Importing = std::make_unique<ImportCommands>(std::move(window));
  }
  // Publishing by FTP.
  {
    FtpCommandsWindow window;
    window.Parent = this;
    window.Document = mainAEHset;
    window.Editor = Editor;
    window.Html = mainAEHtoHtml.get();
    window.FileName = [this] { return FFileName; };
    window.Modified = [this] { return Session->IsModified(); };
    window.Save = [this] { Session->Save(); };
    window.CommitPage = [this] { Session->RefreshPage(); };
    window.EnsureSaved = [this] { return Session->EnsureSavedLocally(); };
    window.ExportOptions = [this](QWidget*) { return Exporting->RunOptionsDialog() == QDialog::Accepted; };
    window.PluginMenu = [this] { return FHtmlPostPluginMenu; };
    window.ShowHelp = [this](QWidget*) { Help->ShowHelp(); };
    window.ShowDialog = [this](TFftp& dialog) { ShowModalOrHook(FtpDialogHook, dialog); };
    window.PublishButton = [this] { return findChild<QAction*>(QStringLiteral("BInternet")); };
    lendProgress(window);
    lendRunner(window);
    Ftp = std::make_unique<FtpCommands>(std::move(window));
  }
  // Publishing through the server extension.
  {
    ServerCommandsWindow window;
    window.Parent = this;
    window.Document = mainAEHset;
    window.FileName = [this] { return FFileName; };
    window.HelpMode = [this] { return FHelpMode; };
    window.Modified = [this] { return Session->ModifiedMark(); };
    window.Save = [this] { Session->FileSave(); };
    window.QuerySave = [this] { return Session->QuerySaveChanges(); };
    window.LoadDocument = [this](const QString& path) { Session->LoadDocument(path, false); };
    window.ShowDialog = [this](TFrete& dialog) { ShowModalOrHook(ServerDialogHook, dialog); };
    lendRunner(window);
    Server = std::make_unique<ServerCommands>(std::move(window));
  }
  // The CD image wizard.
  {
    CdCommandsWindow window;
    window.Parent = this;
    window.FileName = [this] { return FFileName; };
    window.Ready = [this] { return !FHelpMode && FReady; };
    window.EnsureSaved = [this] { return Session->EnsureSavedLocally(); };
    window.Button = [this] { return findChild<QAction*>(QStringLiteral("BCDROM")); };
    window.ShowReport = [this](const QString& title, const QString& text) {
      TFErr report(this);
      report.setWindowTitle(title);
      report.Label1->setText(QString());
      report.SetLines(text.split(QStringLiteral("\r\n")));
      runToolDialog(report);
    };
    window.ShowDialog = [this](TFcd& dialog) { ShowModalOrHook(CdDialogHook, dialog); };
    window.RefreshTextControls = [this] { Feedback->RefreshTextControls(); };
    lendRunner(window);
    Cd = std::make_unique<CdCommands>(std::move(window));
  }
}

void TMainForm::lendRunner(CommandRunner& service) {
  service.Run = [this](const CommandRules& rules, const std::function<void()>& work) { command(rules, work); };
  service.Refocus = [this] { refocus(); };
}

void TMainForm::lendProgress(ConverterProgress& service) {
  service.Progress = [this](TAEHconv*, int pag, int tot, int phase) {
    if (FHelpMode) return;
    statusBar()->showMessage(ExportProgressText(pag, tot, phase));
    statusBar()->repaint();
  };
  service.ProgressDone = [this] { statusBar()->clearMessage(); };
}
