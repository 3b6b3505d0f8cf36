// The reader OXEL3rd: shows a published hypertext read-only. A start while
// a reader runs on the same display hands its file (and "/PAGE=" pages) to
// that reader, which comes to the front and opens it, and ends; "ID /DEINST"
// runs the uninstall window (one at a time, whatever readers run);
// "/autodelete path" deletes a temporary copy of the reader (the
// uninstaller's last step) and ends without a window. Otherwise the about box
// shows as the splash and the main window opens the start file.

#include "dialogs/links/widgets/about_box.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/program_role.h"
#include "platform/data_folder.h"
#include "platform/qt_translations.h"
#include "platform/registry.h"
#include "platform/termination_signals.h"
#include "platform/widgets/ending_loops.h"
#include "platform/widgets/file_dialog_icons.h"
#include "platform/widgets/menu_keys.h"
#include "platform/widgets/message_box_presenter.h"
#include "platform/widgets/single_instance.h"
#include "reader/page_server.h"
#include "reader/reader_start.h"
#include "reader/widgets/reader_window.h"
#include "reader/widgets/second_start_service.h"
#include "reader/widgets/uninstall_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

int main(int argc, char** argv) {
  // The role is chosen before anything of the engine is built.
  SetProgramRole(ProgramRole::Reader);
  setOptionStoreProfile(OptionStoreProfile::Reader);
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("quillory"));
  QCoreApplication::setApplicationName(QStringLiteral("quillory-reader"));
  QCoreApplication::setApplicationVersion(QStringLiteral("3.0.0.0"));
  QGuiApplication::setApplicationDisplayName(QString::fromLatin1(ReaderApplicationTitle));
  // What earlier builds kept in a folder of each program's own name moves
  // into the one data folder before anything reads it.
  platform::adoptEarlierDataFolders();
  platform::installMessageBoxPresenter();
  platform::installQtTranslations();
  platform::installMenuKeys();
  platform::installNameOnlyFileIcons();

  // SIGTERM, SIGINT and SIGHUP end the reader as its close does: whatever dialog or
  // message is up goes and every event loop ends; the window closes once the
  // code that ran them has returned. A signal that comes before the event
  // loop runs is taken as soon as it does.
  bool endedBySignal = false;
  platform::TerminationSignals endSignals([&endedBySignal](int) {
    endedBySignal = true;
    platform::EndEveryEventLoop();
  });

  const QStringList parameters = QCoreApplication::arguments().mid(1);
  const ReaderStart start = readReaderStart(parameters);
  // What writers of the settings store that were killed left behind.
  platform::SweepStaleHiveFiles();
  if (start.Mode == ReaderStartMode::AutoDelete) {
    // The process that started this copy has time to end.
    SleepProcessMessages(21, 25);
    autoDeleteReaderCopy(start.DeletePath, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    removeTemporaryReaderCopy(QCoreApplication::applicationFilePath());
    return 0;
  }
  // An uninstall in progress comes to the front instead of any start but
  // the copy that finishes it.
  if (SingleInstance::activateRunning(readerUninstallInstanceKey())) return 0;
  SingleInstance instance;
  if (start.Mode == ReaderStartMode::Uninstall) {
    // An uninstall is not handed to a reader window: it runs beside it.
    instance.listen(readerUninstallInstanceKey(), [] {
      if (QWidget* window = QApplication::activeWindow()) window->raise();
    });
    return RunUninstallWindow(QCoreApplication::applicationFilePath(), start.PublicationID);
  }
  // One reader window: a reader running on this display takes the start.
  MsgCaption = QString::fromLatin1(ReaderApplicationTitle);
  auto handOver = [&parameters]() {
    const HandOverResult handed = HandOverToRunningReader(readerInstanceKey(), parameters, QDir::currentPath());
    if (handed.HandedOver && !handed.Message.isEmpty()) MsgWarning(handed.Message);
    return handed.HandedOver;
  };
  if (handOver()) return 0;
  // A reader that started at the same moment may have taken the key first:
  // this start goes to it. Starts that come before the window exists wait in
  // the queue of the event loop, which runs once the window is made.
  TMainForm* window = nullptr;
  if (!ServeSecondStarts(instance, readerInstanceKey(), [&window] { return window; }) && handOver()) return 0;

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
    // Later starts no longer come to a reader that goes; and the reader
    // goes with its window, even one closed (by a signal) before it was
    // first shown, which would leave no window to end the event loop.
    form.OnClosing = [&instance] {
      instance.release();
      QCoreApplication::quit();
    };
    window = &form;
    // Requests that arrive before the window is up wait for its first show.
    form.PageServer->Start(QCoreApplication::applicationFilePath());
    // The start-file choice runs in the event loop; the window appears with
    // the first document's settings applied.
    QTimer::singleShot(0, &form, [&form] { form.StartUp(); });
    // A signal taken while the program was starting (events are processed
    // on the way) has already ended the loops: the main loop would start
    // afresh.
    if (!endedBySignal) result = app.exec();
    if (endedBySignal) form.close();
    window = nullptr;
  }
  delete splash.data();
  return result;
}
