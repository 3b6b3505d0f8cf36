#include "installer/reinstall_check.h"

#include "foundation/install_list.h"
#include "foundation/option_store.h"
#include "installer/install_procedure.h"
#include "platform/file_types.h"
#include "platform/process.h"

#include <QDir>
#include <QFileInfo>

bool CheckInstalledPublication(const QString& listPath, const ReinstallCheckHooks& hooks) {
  if (!QFileInfo(listPath).isFile())
    return false;
  const QString identifier = InstallIdentifier(InstallList::fromFile(listPath));
  if (identifier.isEmpty())
    return false;
  // ReadRegString gives "notfound" for a missing value.
  const QString name = ReadRegString(QString::fromLatin1(InstalledKey), identifier);
  if (name.isEmpty() || name == QLatin1String("notfound") || !hooks.AskReinstall)
    return false;
  switch (hooks.AskReinstall(name)) {
    case ReinstallChoice::OpenInstalled: {
      const QString command = ReadRegString(QString::fromLatin1(InstalledRunKey), identifier);
      if (command.isEmpty() || command == QLatin1String("notfound"))
        return false;
      // A command the desktop cannot start: the installation goes on.
      if (hooks.Open)
        return hooks.Open(command);
      // The desktop's opener starts for any name and finds a missing file
      // only afterwards: a publication removed by hand is installed again.
      if (QDir::isAbsolutePath(command) && !QFileInfo::exists(command))
        return false;
      // The program the installation linked the publication's type to opens
      // it, as the shell did through that link; a desktop opener that cannot
      // read the user's links would start nothing, and the installer ended
      // as if the publication had opened.
      const QStringList program = platform::registeredOpenCommand(command);
      if (!program.isEmpty() && QFileInfo(command).isFile())
        return platform::startProgram(program.first(), program.mid(1));
      return platform::openWithDesktop(command);
    }
    case ReinstallChoice::Closed: return true;
    case ReinstallChoice::Reinstall: return false;
  }
  return false;
}
