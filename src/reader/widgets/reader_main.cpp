// The reader OXEL3rd: shows a published hypertext read-only. A second start
// brings the running reader to the front and ends; "ID /DEINST" runs the
// uninstall window; "/autodelete path" deletes a temporary copy of the
// reader (the uninstaller's last step) and ends without a window. Otherwise
// the about box shows as the splash and the main window opens the start file.

#include "dialogs/links/widgets/about_box.h"
#include "foundation/option_store.h"
#include "foundation/program_role.h"
#include "platform/qt_translations.h"
#include "platform/registry.h"
#include "platform/termination_signals.h"
#include "platform/widgets/ending_loops.h"
#include "platform/widgets/message_box_presenter.h"
#include "platform/widgets/single_instance.h"
#include "reader/page_server.h"
#include "reader/reader_start.h"
#include "reader/widgets/reader_window.h"
#include "reader/widgets/uninstall_window.h"

#include <QApplication>
#include <QFileInfo>
#include <QThread>
#include <QPointer>

namespace {

// The process that started this copy has time to end.
void letTheStarterEnd() {
  for (int i = 0; i < 21; ++i) {
    QThread::msleep(25);
    QCoreApplication::processEvents();
  }
}

} // namespace

int main(int argc, char** argv) {
  // The role is chosen before anything of the engine is built.
  SetProgramRole(ProgramRole::Reader);
  setOptionStoreProfile(OptionStoreProfile::Reader);
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("quillory"));
  QCoreApplication::setApplicationName(QStringLiteral("quillory-reader"));
  QCoreApplication::setApplicationVersion(QStringLiteral("3.0.0.0"));
  QGuiApplication::setApplicationDisplayName(QString::fromLatin1(ReaderApplicationTitle));
  platform::installMessageBoxPresenter();
  platform::installQtTranslations();

  const QStringList parameters = QCoreApplication::arguments().mid(1);
  const ReaderStart start = readReaderStart(parameters);
  // What writers of the settings store that were killed left behind.
  platform::SweepStaleHiveFiles();
  if (start.Mode == ReaderStartMode::AutoDelete) {
    letTheStarterEnd();
    autoDeleteReaderCopy(start.DeletePath, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    removeTemporaryReaderCopy(QCoreApplication::applicationFilePath());
    return 0;
  }
  if (SingleInstance::activateRunning(singleInstanceKey(QStringLiteral("reader"))) || SingleInstance::activateRunning(singleInstanceKey(QStringLiteral("reader-deinstall"))))
    return 0;

  SingleInstance instance;
  if (start.Mode == ReaderStartMode::Uninstall) {
    instance.listen(singleInstanceKey(QStringLiteral("reader-deinstall")), [] {
      if (QWidget* window = QApplication::activeWindow()) window->raise();
    });
    return RunUninstallWindow(QCoreApplication::applicationFilePath(), start.PublicationID);
  }

  // The window frees the splash when its time is up; what is left of it goes
  // with the program.
  QPointer<TFabout> splash = new TFabout(nullptr, true);
  splash->show();
  splash->repaint();
  int result = 0;
  {
    TMainForm form(QCoreApplication::applicationDirPath());
    form.StartParameters = parameters;
    form.Splash = splash;
    form.ReleaseInstanceKey = [&instance] { instance.release(); };
    instance.listen(singleInstanceKey(QStringLiteral("reader")), [&form] {
      if (form.isMinimized()) form.showNormal();
      form.raise();
      form.activateWindow();
    });
    // Requests that arrive before the window is up wait for its first show.
    form.PageServer->Start(QCoreApplication::applicationFilePath());
    // SIGTERM and SIGINT end the reader as its close does: whatever dialog or
    // message is up goes and every event loop ends; the window closes once
    // the code that ran them has returned. Its first show (a message of the
    // publication opened at start) runs before the main loop, which is then
    // not entered: it would run with no window left.
    bool endedBySignal = false;
    platform::TerminationSignals endSignals([&endedBySignal](int) {
      endedBySignal = true;
      platform::EndEveryEventLoop();
    });
    form.show();
    if (!endedBySignal) result = app.exec();
    if (endedBySignal) form.close();
  }
  delete splash.data();
  return result;
}
