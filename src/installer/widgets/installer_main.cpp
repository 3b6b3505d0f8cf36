// The installer program Install: one instance at a time, the offer to open a
// publication installed already, then the full-screen backdrop with the
// install wizard over it. The program ends when the wizard closes.

#include "foundation/messages_and_shell.h"
#include "installer/reinstall_check.h"
#include "installer/widgets/install_wizard.h"
#include "installer/widgets/installer_windows.h"
#include "platform/paths.h"
#include "platform/data_folder.h"
#include "platform/qt_translations.h"
#include "platform/registry.h"
#include "platform/widgets/message_box_presenter.h"
#include "platform/widgets/single_instance.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("quillory"));
  ApplyInstallerNames();
  // What earlier builds kept in a folder of each program's own name moves
  // into the one data folder before anything reads it.
  platform::adoptEarlierDataFolders();
  platform::installMessageBoxPresenter();
  platform::installQtTranslations();
  // What writers of the settings store that were killed left behind.
  platform::SweepStaleHiveFiles();

  const QString instanceName = QString::fromLatin1(InstallerInstanceName);
  // Another installer of this user (under the name the older ones used, or
  // ours) comes to the front instead.
  for (const QString& name : {QStringLiteral("BW Install"), instanceName})
    if (SingleInstance::activateRunning(InstallerInstanceKey(name)))
      return 0;
  SingleInstance instance;

  const QStringList arguments = QCoreApplication::arguments().mid(1);
  SetProgramArguments(arguments);
  const QString program = QCoreApplication::applicationFilePath();
  const QString listFolder = platform::withTrailingSlash(QFileInfo(program).absolutePath()) + QStringLiteral("f/");
  const QString listName = platform::safeBaseName(
      arguments.isEmpty() ? QFileInfo(program).completeBaseName() + QStringLiteral(".lst") : arguments.first());
  QString listPath = listFolder + listName;
  if (!listName.isEmpty() && !QFileInfo::exists(listPath)) {
    const QString found = platform::findFileNoCase(listPath);
    if (!found.isEmpty())
      listPath = found;
  }
  ReinstallCheckHooks check;
  check.AskReinstall = [](const QString& name) { return TfReinstall::Ask(name); };
  if (!listName.isEmpty() && CheckInstalledPublication(listPath, check))
    return 0;

  TFsfondo backdrop;
  TFinst wizard(program, arguments, &backdrop);
  wizard.OnClosed = [&backdrop] { backdrop.close(); };
  backdrop.ShowWizard = [&wizard] { wizard.exec(); };
  instance.listen(InstallerInstanceKey(instanceName), [&wizard, &backdrop] {
    backdrop.showMaximized();
    backdrop.raise();
    wizard.raise();
    wizard.activateWindow();
  });
  backdrop.showMaximized();
  return app.exec();
}
