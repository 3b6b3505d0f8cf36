// The authoring program QuilloryT: reads its start switches, installs or
// uninstalls itself when asked, shows the main window on the document named
// on the command line (or the start document), sweeps the temporary folders
// that killed runs left once the window is on the screen, runs until the
// window closes or SIGTERM, SIGINT or SIGHUP ends it as a close does, and then starts
// what self-uninstall left to run.

#include "dialogs/links/widgets/about_box.h"
#include "document/document_access.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/widgets/after_first_paint.h"
#include "foundation/widgets/xp_controls.h"
#include "foundation/xp_look.h"
#include "mainwindow/self_install.h"
#include "mainwindow/start_switches.h"
#include "mainwindow/widgets/main_form.h"
#include "mainwindow/widgets/start_tips.h"
#include "dialogs/properties/widgets/tips_window.h"
#include "platform/data_folder.h"
#include "platform/qt_translations.h"
#include "platform/registry.h"
#include "platform/termination_signals.h"
#include "platform/widgets/file_dialog_icons.h"
#include "platform/widgets/menu_keys.h"
#include "platform/widgets/message_box_presenter.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QProcess>
#include <QScopeGuard>
#include <QWindow>
#include <thread>

namespace {

// The file version of the program: the project's version, four numbers.
void readProgramVersion() {
  const QStringList parts = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
  quint32 numbers[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4 && i < parts.size(); ++i) numbers[i] = parts[i].toUInt() & 0xFF;
  ProgramVersion = (numbers[0] << 24) | (numbers[1] << 16) | (numbers[2] << 8) | numbers[3];
  ProgramVersionText = QStringLiteral("%1.%2.%3.%4").arg(numbers[0]).arg(numbers[1]).arg(numbers[2]).arg(numbers[3]);
}

void RunAfterExit() {
  if (AfterExitParameters.isEmpty()) return;
  QProcess::startDetached(AfterExitProgram, {AfterExitParameters});
}

// The about box as a splash while the program starts, unless the program was
// given parameters (a document, a switch). The option "tipOfTheDay" asks for
// the tips window in its place.
void ShowSplashOrTips(const QStringList& parameters) {
  if (!parameters.isEmpty()) return;
  if (ReadOption(QStringLiteral("tipOfTheDay")) == QLatin1String("1")) {
    ShowTipsWindow();
    return;
  }
  SplashForm = std::make_unique<TFabout>(nullptr, true);
  // Qt shows a splash window before the main loop runs by handling the
  // events that are there: once its window is exposed, the splash is on the
  // screen, painted. Else it is painted now, for when it shows.
  SplashForm->show();
  if (!SplashForm->windowHandle() || !SplashForm->windowHandle()->isExposed()) SplashForm->repaint();
}

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The system's font list (fontconfig's configuration and caches, 10-20 ms)
  // is read on a thread of its own while the start goes on: the splash's
  // first text waits for it only if it is not read by then.
  std::thread fontList([] { QFontDatabase::families(); });
  const auto fontListRead = qScopeGuard([&fontList] { fontList.join(); });
  QCoreApplication::setOrganizationName(QStringLiteral("quillory"));
  QCoreApplication::setApplicationName(QStringLiteral("quillory"));
  QCoreApplication::setApplicationVersion(QStringLiteral("3.0.0.0"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Quillory"));
  QGuiApplication::setDesktopFileName(QStringLiteral("quillory"));
  // What earlier builds kept in a folder of each program's own name moves
  // into the one data folder before anything reads it.
  platform::adoptEarlierDataFolders();
  platform::installMessageBoxPresenter();
  platform::installQtTranslations();
  platform::installMenuKeys();
  platform::installNameOnlyFileIcons();
  // The authoring program paints its panels, hot buttons and splitters in the
  // colours of its scheme, derived from the palette now and whenever the
  // palette changes.
  XPLook = true;
  InstallXPColorWatcher();

  const QStringList parameters = QCoreApplication::arguments().mid(1);
  StartupSwitches = readStartSwitches(parameters);
  ProgramTitle = applicationTitleFor(StartupSwitches);
  readProgramVersion();
  MsgCaption = QStringLiteral("Quillory");

  if (StartupSwitches.SwitchSetup) {
    if (StartupSwitches.SwitchInit) DoInit();
    if (StartupSwitches.SwitchDeinst) {
      DoDeinst();
      RunAfterExit();
      return 0;
    }
  }

  int result = 0;
  {
    ShowSplashOrTips(parameters);
    TMainForm form;
    form.StartParameters = parameters;
    // The splash is painted again as the window first shows (FormShow turns
    // it into the about box), before anything long: a paint here would be
    // painted over at once.
    // What documents of runs that were killed (or crashed) left behind, and
    // what writers of the settings store that were killed left: the window
    // needs neither, and the shared temporary folder can be long to list.
    RunAfterFirstPaint(form, [] {
      SweepStaleTempFolders(QDir::tempPath());
      platform::SweepStaleHiveFiles();
    });
    // SIGTERM, SIGINT and SIGHUP end the program as a close does.
    platform::TerminationSignals endSignals([&form](int signal) { form.EndOnSignal(signal); });
    form.show();
    // A signal taken while the window was starting (a message of its start
    // up) ended it there: the main loop would run with no window left.
    if (!form.EndedBySignal()) result = app.exec();
    form.FinishEndOnSignal();
    SplashForm.reset();
    delete TipsForm.data();
  }
  RunAfterExit();
  return result;
}
