// Publishing through the server extension: the commands of the menu
// Internet2 open TFrete on one of its pages.

#include "document/document_access.h"
#include "document/record_layout.h"
#include "foundation/low_resources.h"
#include "mainwindow/widgets/main_form.h"
#include "publishing/widgets/server_dialog.h"

#include <QTabWidget>

void TMainForm::runServerDialog(const char* page, int mode) {
  if (FHelpMode || LowResources(true)) return;
  ServerDialogHost host;
  host.FileName = [this] { return FFileName; };
  host.Modified = [this] { return FModified != 0; };
  host.FileSave = [this] { FileSave(); };
  host.QuerySaveChanges = [this] { return QuerySaveChanges(); };
  host.LoadDocument = [this](const QString& path) { LoadDocument(path, false); };
  host.Title = [this] { return aeh::Header(*mainAEHset).str(hdr::Title, 79); };
  host.SaveCounter = [this] { return aeh::SaveCounter(*mainAEHset); };
  TFrete dialog(std::move(host), this);
  if (mode >= 0) dialog.Mode = static_cast<quint8>(mode);
  if (QWidget* tab = dialog.PageControl1->findChild<QWidget*>(QString::fromLatin1(page)))
    dialog.PageControl1->setCurrentWidget(tab);
  if (ServerDialogHook) ServerDialogHook(dialog);
  else dialog.exec();
  refocus();
}

void TMainForm::Pubblicaipertestoinrete1Click() {
  command(MainCommand::PublishServer, [this] { runServerDialog("TSpubblica", 0); });
}

void TMainForm::Prendiipertestodallarete1Click() {
  command(MainCommand::TakeFromServer, [this] { runServerDialog("TSpubblica", 1); });
}

void TMainForm::Configurazione1Click() {
  command(MainCommand::ServerConfiguration, [this] { runServerDialog("TSconfig", -1); });
}

void TMainForm::Cambiapassword1Click() {
  command(MainCommand::ServerPassword, [this] { runServerDialog("TSpass", -1); });
}
