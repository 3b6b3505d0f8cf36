#include "mainwindow/widgets/server_commands.h"

#include "document/document_access.h"
#include "document/record_layout.h"
#include "foundation/low_resources.h"
#include "publishing/widgets/server_dialog.h"

#include <QTabWidget>

void ServerCommands::runDialog(MainCommand id, const char* page, int mode) {
  window_.Run(rulesOf(id), [this, page, mode] {
    if (window_.HelpMode() || LowResources(true)) return;
    TAEHset* document = window_.Document;
    ServerDialogHost host;
    host.FileName = window_.FileName;
    host.Modified = window_.Modified;
    host.FileSave = window_.Save;
    host.QuerySaveChanges = window_.QuerySave;
    host.LoadDocument = window_.LoadDocument;
    host.Title = [document] { return aeh::Header(*document).str(hdr::Title, 79); };
    host.SaveCounter = [document] { return aeh::SaveCounter(*document); };
    TFrete dialog(std::move(host), window_.Parent);
    if (mode >= 0) dialog.Mode = static_cast<quint8>(mode);
    if (QWidget* tab = dialog.PageControl1->findChild<QWidget*>(QString::fromLatin1(page)))
      dialog.PageControl1->setCurrentWidget(tab);
    window_.ShowDialog(dialog);
    window_.Refocus();
  });
}

void ServerCommands::Publish() { runDialog(MainCommand::PublishServer, "TSpubblica", 0); }

void ServerCommands::TakeFromServer() { runDialog(MainCommand::TakeFromServer, "TSpubblica", 1); }

void ServerCommands::Configure() { runDialog(MainCommand::ServerConfiguration, "TSconfig", -1); }

void ServerCommands::ChangePassword() { runDialog(MainCommand::ServerPassword, "TSpass", -1); }
