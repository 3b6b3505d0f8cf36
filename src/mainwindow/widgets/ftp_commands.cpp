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
#include "publishing/widgets/ftp_dialog.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

namespace {

// The folder under the document's temporary folder that a publication
// exports into; it goes when the dialog has closed.
const char* const PublishFolder = "TmpExpHtml/";

} // namespace

FtpDialogHost FtpCommands::host() {
  TAEHset* document = window_.Document;
  TInsiemeCornici* editor = window_.Editor;
  FtpDialogHost host;
  host.Document = document;
  host.Converter = window_.Html;
  host.FileName = window_.FileName;
  host.IsModified = window_.Modified;
  host.FileSave = window_.Save;
  host.CurrentPage = [editor] { return editor->MainPageNumber(); };
  host.ShowPage = [editor](int page) { editor->SetMainPageNumber(page); };
  host.ExportOptions = window_.ExportOptions;
  host.ChoosePages = [document, editor](QWidget* parent) {
    TFscegliPag chooser({document, editor}, parent);
    chooser.exec();
    return chooser.result() == QDialog::Accepted ? chooser.ChosenPages() : std::vector<ObjectRef>();
  };
  host.PluginMenu = window_.PluginMenu();
  host.ShowHelp = window_.ShowHelp;
  host.TroubleshootingAddress = WebPageAddress(WebPage::FtpTroubleshooting);
  host.PluginAddress = WebPageAddress(WebPage::HtmlPlugins);
  return host;
}

void FtpCommands::publish(MainCommand id, bool currentPageOnly) {
  window_.Run(rulesOf(id), [this, currentPageOnly] {
    if (LowResources(true)) return;
    TInsiemeCornici& editor = *window_.Editor;
    if (auto* box = qobject_cast<TAEHbox*>(editor.ActiveControl.data())) box->Caret.SetShown(false);
    if (currentPageOnly) window_.CommitPage();
    // Disabled after the save below, whose status pass would enable it again.
    QAction* button = window_.PublishButton();
    const int shownPage = editor.MainPageNumber();
    struct Restore {
      const FtpCommandsWindow& window;
      int page;
      QAction* button;
      ~Restore() {
        window.Html->OnExpProgress = nullptr;
        window.ProgressDone();
        window.Editor->SetMainPageNumber(page);
        if (button) button->setEnabled(true);
      }
    } restore{window_, shownPage, button};
    if (!currentPageOnly && !window_.EnsureSaved()) return;
    if (button) button->setEnabled(false);
    TFftp dialog(host(), window_.Parent);
    dialog.Mode = currentPageOnly ? 1 : 0;
    TAEHtoHtml& html = *window_.Html;
    const QString folder = aeh::TempFolder(*window_.Document) + QLatin1String(PublishFolder);
    {
      WaitCursor wait;
      ExportedFileRows& rows = dialog.AEHListHtmlToTx1->Rows();
      rows.ExportedPages.clear();
      rows.ExportedMedia.clear();
      html.LinkedAEHset = window_.Document;
      html.FPrefixCache = aeh::GetExpPrefix(*window_.Document);
      html.SetExportPath(folder);
      html.OnExpProgress = window_.Progress;
      editor.SetMainPageNumber(-1);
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
      window_.ProgressDone();
    }
    window_.ShowDialog(dialog);
    DeleteFolderTree(folder);
  });
  window_.Refocus();
}

void FtpCommands::PublishHypertext() { publish(MainCommand::PublishFtp, false); }

void FtpCommands::PublishPage() { publish(MainCommand::PublishFtpPage, true); }

void FtpCommands::TransferDocument(bool generic) {
  window_.Run(rulesOf(generic ? MainCommand::FtpGeneric : MainCommand::FtpTransferDocument),
              [this, generic] {
                if (LowResources(true)) return;
                TFftp dialog(host(), window_.Parent);
                dialog.Mode = 2;
                if (generic) {
                  dialog.setWindowTitle(QStringLiteral("FTP"));
                  dialog.PageControl1->setTabText(dialog.PageControl1->indexOf(dialog.TSpubAEH),
                                                  QStringLiteral("FTP"));
                }
                window_.ShowDialog(dialog);
              });
  window_.Refocus();
}

void FtpCommands::Configurations() {
  window_.Run(rulesOf(MainCommand::FtpConfigurations), [this] {
    if (LowResources(true)) return;
    TFftp dialog(host(), window_.Parent);
    dialog.Mode = 3;
    window_.ShowDialog(dialog);
  });
  window_.Refocus();
}
