// Publishing by FTP: the commands that export the open document into a
// temporary folder and show the FTP dialog (TFftp) in one of its modes.

#include "converters/html_export.h"
#include "converters/widgets/exported_files_view.h"
#include "document/document_access.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/wait_cursor.h"
#include "dialogs/links/widgets/export_options_dialog.h"
#include "mainwindow/widgets/main_commands.h"
#include "mainwindow/widgets/main_form.h"
#include "dialogs/links/widgets/page_chooser_dialog.h"
#include "mainwindow/web_pages.h"
#include "publishing/widgets/ftp_dialog.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>

namespace {

// The folder under the document's temporary folder that a publication
// exports into; it goes when the dialog has closed.
const char* const PublishFolder = "TmpExpHtml/";

} // namespace

FtpDialogHost TMainForm::ftpDialogHost() {
  FtpDialogHost host;
  host.Document = mainAEHset;
  host.Converter = mainAEHtoHtml.get();
  host.FileName = [this] { return FFileName; };
  host.IsModified = [this] { return IsModified(); };
  host.FileSave = [this] { SaveDocument(); };
  host.CurrentPage = [this] { return Editor->MainPageNumber(); };
  host.ShowPage = [this](int page) { Editor->SetMainPageNumber(page); };
  host.ExportOptions = [this](QWidget*) { return runExportOptions() == QDialog::Accepted; };
  host.ChoosePages = [this](QWidget* parent) {
    TFscegliPag chooser({mainAEHset, Editor}, parent);
    chooser.exec();
    return chooser.result() == QDialog::Accepted ? chooser.ChosenPages() : std::vector<ObjectRef>();
  };
  host.PluginMenu = FHtmlPostPluginMenu;
  host.ShowHelp = [this](QWidget*) { Help->ShowHelp(); };
  host.TroubleshootingAddress = WebPageAddress(WebPage::FtpTroubleshooting);
  host.PluginAddress = WebPageAddress(WebPage::HtmlPlugins);
  return host;
}

void TMainForm::runFtpDialog(TFftp& dialog) {
  if (FtpDialogHook) FtpDialogHook(dialog);
  else dialog.exec();
}

void TMainForm::publishByFtp(MainCommand id, bool currentPageOnly) {
  command(id, [this, currentPageOnly] {
    if (LowResources(true)) return;
    if (auto* box = qobject_cast<TAEHbox*>(Editor->ActiveControl.data())) box->Caret.SetShown(false);
    if (currentPageOnly) RefreshPage();
    // Disabled after the save below, whose status pass would enable it again.
    QAction* button = findChild<QAction*>(QStringLiteral("BInternet"));
    const int shownPage = Editor->MainPageNumber();
    struct Restore {
      TMainForm& form;
      int page;
      QAction* button;
      ~Restore() {
        form.mainAEHtoHtml->OnExpProgress = nullptr;
        form.statusBar()->clearMessage();
        form.Editor->SetMainPageNumber(page);
        if (button) button->setEnabled(true);
      }
    } restore{*this, shownPage, button};
    if (!currentPageOnly && !EnsureSavedLocally()) return;
    if (button) button->setEnabled(false);
    TFftp dialog(ftpDialogHost(), this);
    dialog.Mode = currentPageOnly ? 1 : 0;
    TAEHtoHtml& html = *mainAEHtoHtml;
    const QString folder = aeh::TempFolder(*mainAEHset) + QLatin1String(PublishFolder);
    {
      WaitCursor wait;
      ExportedFileRows& rows = dialog.AEHListHtmlToTx1->Rows();
      rows.ExportedPages.clear();
      rows.ExportedMedia.clear();
      html.LinkedAEHset = mainAEHset;
      html.FPrefixCache = aeh::GetExpPrefix(*mainAEHset);
      html.SetExportPath(folder);
      html.OnExpProgress = [this](TAEHconv* sender, int pag, int tot, int phase) {
        mainAEHtoHtmlExpProgress(sender, pag, tot, phase);
      };
      Editor->SetMainPageNumber(-1);
      bool exported = false;
      try {
        if (currentPageOnly) {
          std::vector<int> media, written;
          exported = shownPage >= 0 && html.ExportPage(&media, &written, shownPage);
          for (int page : written) rows.ExportedPages.push_back(page);
          for (int object : media) rows.ExportedMedia.push_back(object);
        } else {
          exported = html.ExportAllPages(rows.ExportedMedia);
        }
      } catch (...) {
        exported = false;
      }
      if (!exported)
        MsgError(currentPageOnly ? QStringLiteral("Export in corso, fase  -1 Errore")
                                 : QStringLiteral("Export in corso, fase  -2 Errore"));
      html.OnExpProgress = nullptr;
      statusBar()->clearMessage();
    }
    runFtpDialog(dialog);
    DeleteFolderTree(folder);
  });
  refocus();
}

void TMainForm::Pubblicaipertestoinrete2Click() { publishByFtp(MainCommand::PublishFtp, false); }

void TMainForm::Pubblicapaginacorrenteinrete1Click() { publishByFtp(MainCommand::PublishFtpPage, true); }

void TMainForm::PubblicaAEHtramiteFTP1Click(bool generic) {
  command(generic ? MainCommand::FtpGeneric : MainCommand::FtpTransferDocument, [this, generic] {
    if (LowResources(true)) return;
    TFftp dialog(ftpDialogHost(), this);
    dialog.Mode = 2;
    if (generic) {
      dialog.setWindowTitle(QStringLiteral("FTP"));
      dialog.PageControl1->setTabText(dialog.PageControl1->indexOf(dialog.TSpubAEH), QStringLiteral("FTP"));
    }
    runFtpDialog(dialog);
  });
  refocus();
}

void TMainForm::FTPgenerico1Click() { PubblicaAEHtramiteFTP1Click(true); }

void TMainForm::Configurazioni1Click() {
  command(MainCommand::FtpConfigurations, [this] {
    if (LowResources(true)) return;
    TFftp dialog(ftpDialogHost(), this);
    dialog.Mode = 3;
    runFtpDialog(dialog);
  });
  refocus();
}
