/*
 * Opens the server dialog modally for each menu command. The four commands share one routine and
 * differ in the command id, the page to bring forward and the mode. The dialog gets no document or
 * session of its own, just callbacks that fetch the file name, title or save counter when called.
 * Everything runs inside the window's RunCommand, under the rules of the command's id.
 */
#include "mainwindow/widgets/server_commands.h"

#include "document/document_access.h"
#include "document/record_layout.h"
#include "foundation/low_resources.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/main_services.h"
#include "publishing/widgets/server_dialog.h"

#include <QTabWidget>

void ServerCommands::runDialog(MainCommand id, const char* page, int mode) {
  services_.Window->RunCommand(rulesOf(id), [this, page, mode] {
    if (services_.Window->HelpMode() || LowResources(true)) return;
    TAEHset* document = &document_;
    ServerDialogHost host;
    host.FileName = [this] { return services_.Window->FileName(); };
    host.Modified = [this] { return services_.Session->ModifiedMark(); };
    host.FileSave = [this] { services_.Session->FileSave(); };
    host.QuerySaveChanges = [this] { return services_.Session->QuerySaveChanges(); };
    host.LoadDocument = [this](const QString& path) { services_.Session->LoadDocument(path, false); };
    host.Title = [document] { return aeh::Header(*document).str(hdr::Title, 79); };
    host.SaveCounter = [document] { return aeh::SaveCounter(*document); };
    // The dialog lives on this stack frame, so the callbacks, which refer to this service and its
    // document, are used while both are in reach.
    TFrete dialog(std::move(host), services_.Window->DialogParent());
    // The test keeps -1 out of the cast, which would turn it into 255.
    if (mode >= 0) dialog.Mode = static_cast<quint8>(mode);
    if (QWidget* tab = dialog.PageControl1->findChild<QWidget*>(QString::fromLatin1(page)))
      dialog.PageControl1->setCurrentWidget(tab);
    ShowModalOrHook(services_.ServerDialogHook, dialog);
    services_.Window->Refocus();
  });
}

void ServerCommands::Publish() { runDialog(MainCommand::PublishServer, "TSpubblica", 0); }

void ServerCommands::TakeFromServer() { runDialog(MainCommand::TakeFromServer, "TSpubblica", 1); }

void ServerCommands::Configure() { runDialog(MainCommand::ServerConfiguration, "TSconfig", -1); }

void ServerCommands::ChangePassword() { runDialog(MainCommand::ServerPassword, "TSpass", -1); }
