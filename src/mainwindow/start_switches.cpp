#include "mainwindow/start_switches.h"

#include <QFileInfo>

StartSwitches StartupSwitches;
QString ProgramTitle = QStringLiteral("Quillory");
quint32 ProgramVersion = 0;
QString AfterExitProgram;
QString AfterExitParameters;

bool isSwitchArgument(const QString& argument) {
  if (argument.size() < 2 || argument.front() != QLatin1Char('/')) return false;
  if (argument.indexOf(QLatin1Char('/'), 1) >= 0) return false;
  return !QFileInfo::exists(argument);
}

StartSwitches readStartSwitches(const QStringList& parameters) {
  StartSwitches s;
  if (parameters.isEmpty() || !isSwitchArgument(parameters.front())) return s;
  const QString first = parameters.front().toUpper();
  s.SwitchInit = first.left(5) == QLatin1String("/INIT");
  s.SwitchDeinst = first == QLatin1String("/DEINST");
  s.SwitchHelp = first == QLatin1String("/HELP");
  s.SwitchSetup = s.SwitchInit || s.SwitchDeinst;
  return s;
}

QString applicationTitleFor(const StartSwitches& switches) {
  if (switches.SwitchInit) return QStringLiteral("Quillory INST");
  if (switches.SwitchDeinst) return QStringLiteral("Quillory DEINST");
  return QStringLiteral("Quillory");
}

namespace {

// The document the names after the switch give. A path split at its blanks
// comes whole again when joined; where the system hands each path over as
// a parameter of its own (several files named at once), the joined text is
// no file: the first of them is the document and the rest are left out.
void takeStartFile(MainCommandLine& line, const QStringList& names) {
  line.StartFile = names.join(QLatin1Char(' '));
  if (names.size() < 2 || QFileInfo::exists(line.StartFile) || !QFileInfo(names.front()).isFile()) return;
  line.StartFile = names.front();
  line.FilesLeftOut = names.mid(1);
}

} // namespace

MainCommandLine readMainCommandLine(const QStringList& parameters) {
  MainCommandLine line;
  if (parameters.isEmpty()) return line;
  line.HasParameters = true;
  const QString& first = parameters.front();
  if (!isSwitchArgument(first)) {
    takeStartFile(line, parameters);
    return line;
  }
  takeStartFile(line, parameters.mid(1));
  const QString word = first.mid(1).toUpper();
  if (word == QLatin1String("PRINT")) line.PendingAction = paPrint;
  else if (word == QLatin1String("POXEL")) line.PendingAction = paPublishServer;
  else if (word == QLatin1String("PFTP")) line.PendingAction = paPublishFtp;
  else if (word == QLatin1String("INIT")) line.QuickPresentation = true;
  else if (word == QLatin1String("HELP")) line.Help = true;
  return line;
}
