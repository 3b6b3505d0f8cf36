/*
 * Runs one FTP dialog in four modes, set through its Mode: whole document, page shown, document
 * file and configurations. The two publishing commands share publish(), which exports HTML into a
 * temporary folder, lists the exported pages and media in the dialog's rows, shows the dialog and
 * then deletes the folder. The other commands open the dialog without an export. Each dialog gets
 * a fresh host() whose callbacks lead back to the session, the editor and the export options.
 * Commands run inside RunCommand and give the focus back afterwards.
 */
#include "mainwindow/widgets/ftp_commands.h"

#include "converters/html_export.h"
#include "converters/widgets/exported_files_view.h"
#include "dialogs/links/widgets/page_chooser_dialog.h"
#include "document/document_access.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/wait_cursor.h"
#include "mainwindow/web_pages.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/export_commands.h"
#include "mainwindow/widgets/help_commands.h"
#include "mainwindow/widgets/main_services.h"
#include "publishing/widgets/ftp_dialog.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

namespace {

// The folder under the document's temporary folder that a publication
// exports into; it goes when the dialog has closed.
const char* const PublishFolder = "TmpExpHtml/";

} // namespace

FtpCommands::FtpCommands(MainServices& services, TAEHset& document, TInsiemeCornici& editor, FtpCommandsWindow window)
    : services_(services), document_(document), editor_(editor), window_(window) {}

// The callbacks hold pointers to this object, the document and the editor, so a dialog given this
// host must not outlive them. They read the file name, the modified state and the page at the
// moment of the call, not when the host is built.
FtpDialogHost FtpCommands::host() {
  TAEHset* document = &document_;
  TInsiemeCornici* editor = &editor_;
  FtpDialogHost host;
  host.Document = document;
  host.Converter = window_.Html;
  host.FileName = [this] { return services_.Window->FileName(); };
  host.IsModified = [this] { return services_.Session->IsModified(); };
  host.FileSave = [this] { services_.Session->Save(); };
  host.CurrentPage = [editor] { return editor->MainPageNumber(); };
  host.ShowPage = [editor](int page) { editor->SetMainPageNumber(page); };
  host.ExportOptions = [this](QWidget*) { return services_.Exporting->RunOptionsDialog() == QDialog::Accepted; };
  host.ChoosePages = [document, editor](QWidget* parent) {
    TFscegliPag chooser({document, editor}, parent);
    chooser.exec();
    // A cancelled chooser gives an empty list, which the caller cannot tell from a confirmed
    // choice of no pages.
    return chooser.result() == QDialog::Accepted ? chooser.ChosenPages() : std::vector<ObjectRef>();
  };
  // The window lends the address of its menu pointer, so each new host picks up the menu that
  // exists at that time, or none.
  host.PluginMenu = window_.PluginMenu ? *window_.PluginMenu : nullptr;
  host.ShowHelp = [this](QWidget*) { services_.Help->ShowHelp(); };
  host.TroubleshootingAddress = WebPageAddress(WebPage::FtpTroubleshooting);
  host.PluginAddress = WebPageAddress(WebPage::HtmlPlugins);
  return host;
}

void FtpCommands::publish(MainCommand id, bool currentPageOnly) {
  services_.Window->RunCommand(rulesOf(id), [this, currentPageOnly] {
    // A return in this body leaves only the lambda; the Refocus after RunCommand still follows.
    if (LowResources(true)) return;
    TInsiemeCornici& editor = editor_;
    if (auto* box = qobject_cast<TAEHbox*>(editor.ActiveControl.data())) box->Caret.SetShown(false);
    if (currentPageOnly) services_.Session->RefreshPage();
    // Disabled after the save below, whose status pass would enable it again.
    QAction* button = window_.PublishButton;
    // Read before the export moves the editor to page -1. Both the single-page export and the
    // restoring of the editor need this number.
    const int shownPage = editor.MainPageNumber();
    // The destructor undoes the publication's changes on every way out: a refused save, an
    // exception or the normal end. The dialog is declared later and so is destroyed first; the
    // page comes back and the button is enabled after it has gone.
    struct Restore {
      TAEHtoHtml& html;
      CommandWindow& window;
      TInsiemeCornici& editor;
      int page;
      QAction* button;
      ~Restore() {
        html.OnExpProgress = nullptr;
        window.ProgressDone();
        editor.SetMainPageNumber(page);
        if (button) button->setEnabled(true);
      }
    } restore{*window_.Html, *services_.Window, editor_, shownPage, button};
    if (!currentPageOnly && !services_.Session->EnsureSavedLocally()) return;
    if (button) button->setEnabled(false);
    TFftp dialog(host(), services_.Window->DialogParent());
    // Mode 0 is the whole document and 1 the page shown; TransferDocument uses 2 and
    // Configurations 3.
    dialog.Mode = currentPageOnly ? 1 : 0;
    TAEHtoHtml& html = *window_.Html;
    // The two parts are joined without a separator, so the temporary folder's path has to end in
    // one.
    const QString folder = aeh::TempFolder(document_) + QLatin1String(PublishFolder);
    {
      WaitCursor wait;
      ExportedFileRows& rows = dialog.AEHListHtmlToTx1->Rows();
      // The dialog's own lists take the results, so they are emptied before the export. A whole
      // export fills only the media list here; a page export fills both.
      rows.ExportedPages.clear();
      rows.ExportedMedia.clear();
      html.LinkedAEHset = &document_;
      html.FPrefixCache = aeh::GetExpPrefix(document_);
      html.SetExportPath(folder);
      html.OnExpProgress = [this](TAEHconv*, int pag, int tot, int phase) {
        services_.Window->ShowProgress(pag, tot, phase);
      };
      editor.SetMainPageNumber(-1);
      bool exported = false;
      try {
        if (currentPageOnly) {
          std::vector<int> media, written;
          // With no page shown the number is negative: ExportPage is not called and the export
          // counts as failed.
          exported = shownPage >= 0 && html.ExportPage(&media, &written, shownPage);
          for (int page : written) rows.ExportedPages.push_back(page);
          for (int object : media) rows.ExportedMedia.push_back(object);
        } else {
          exported = html.ExportAllPages(rows.ExportedMedia);
        }
      } catch (...) {
        // An exception ends like a false result, in the one message below.
        exported = false;
      }
      if (!exported)
        MsgError(currentPageOnly ? QStringLiteral("Export in corso, fase  -1 Errore")
                                 : QStringLiteral("Export in corso, fase  -2 Errore"));
      // Progress is closed here, before the dialog opens, and again by Restore for the paths that
      // never reach this line.
      html.OnExpProgress = nullptr;
      services_.Window->ProgressDone();
    }
    ShowModalOrHook(services_.FtpDialogHook, dialog);
    DeleteFolderTree(folder);
  });
  services_.Window->Refocus();
}

void FtpCommands::PublishHypertext() { publish(MainCommand::PublishFtp, false); }

void FtpCommands::PublishPage() { publish(MainCommand::PublishFtpPage, true); }

void FtpCommands::TransferDocument(bool generic) {
  services_.Window->RunCommand(rulesOf(generic ? MainCommand::FtpGeneric : MainCommand::FtpTransferDocument),
              [this, generic] {
                if (LowResources(true)) return;
                TFftp dialog(host(), services_.Window->DialogParent());
                dialog.Mode = 2;
                // Generic changes the command rules, the window title and the tab's caption; the
                // mode stays 2.
                if (generic) {
                  dialog.setWindowTitle(QStringLiteral("FTP"));
                  dialog.PageControl1->setTabText(dialog.PageControl1->indexOf(dialog.TSpubAEH),
                                                  QStringLiteral("FTP"));
                }
                ShowModalOrHook(services_.FtpDialogHook, dialog);
              });
  services_.Window->Refocus();
}

void FtpCommands::Configurations() {
  services_.Window->RunCommand(rulesOf(MainCommand::FtpConfigurations), [this] {
    if (LowResources(true)) return;
    TFftp dialog(host(), services_.Window->DialogParent());
    dialog.Mode = 3;
    ShowModalOrHook(services_.FtpDialogHook, dialog);
  });
  services_.Window->Refocus();
}
