/*
 * Writes the editor's frame layout to a file, and opens the frame-set dialog on its sheet of such
 * files. Save and Load both start from Folder(), under the user's data folder, and both can run
 * through a hook in place of the dialog. Save does the writing itself; Load only hands the
 * document and the editor to the dialog and leaves the rest to it.
 */
#include "mainwindow/widgets/frame_layout_commands.h"

#include "dialogs/properties/widgets/frame_set_dialog.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/file_dialogs.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/help_commands.h"
#include "mainwindow/widgets/main_services.h"
#include "platform/data_folder.h"
#include "platform/save_file.h"

#include <QDir>
#include <QSaveFile>
#include <QTabWidget>

FrameLayoutCommands::FrameLayoutCommands(MainServices& services, TInsiemeCornici& editor, TAEHset& document)
    : services_(services), editor_(editor), document_(document) {}

QString FrameLayoutCommands::Folder() {
  return QDir(platform::dataFolder()).filePath(QStringLiteral("ModelliCornici"));
}

void FrameLayoutCommands::Save() {
  QDir().mkpath(Folder());
  QString file = Folder() + QLatin1Char('/');
  bool chosen = false;
  // The hook gets the path by reference, already holding the folder and a slash, so it can append
  // a name or replace the whole path.
  if (services_.FrameLayoutSaveHook) {
    chosen = services_.FrameLayoutSaveHook(file);
  } else {
    TQoSaveDialog save(services_.Window->DialogParent());
    save.SetOwnerWindow(services_.Window->DialogParent());
    save.SetDefaultExt(QStringLiteral("frm"));
    save.SetFilter(QStringLiteral("File cornici (*.frm)|*.frm"));
    save.SetOptions(save.Options() | ofOverwritePrompt);
    save.SetInitialDir(Folder());
    chosen = save.Execute();
    file = save.FileName();
  }
  if (!chosen || file.isEmpty()) return;
  // The page references of the frames shown; new pages as -1.
  QSaveFile out(file);
  if (out.open(QIODevice::WriteOnly)) {
    editor_.SaveFrameMap(out, 0);
    // QSaveFile leaves an existing file as it was until the commit. A failed open and a failed
    // commit both fall through to the message.
    if (platform::commitWhole(out)) return;
  }
  MsgError(QStringLiteral("Non posso scrivere il file: ") + file);
}

void FrameLayoutCommands::Load(bool ask) {
  if (ask && MsgYesNo(QStringLiteral("Sei sicuro?")) != platform::ResultYes) return;
  quint8& idleFlag = services_.Window->Idle();
  // The former value is kept, not assumed to be 1: a window already busy stays busy afterwards.
  const quint8 idle = idleFlag;
  idleFlag = 0;
  PropertyDialogHost host;
  host.Document = &document_;
  host.MainEditor = &editor_;
  host.ShowHelp = [this](QWidget*) { services_.Help->ShowHelp(); };
  TFpropCorn frames(host, services_.Window->DialogParent());
  frames.ModelFolder = Folder();
  frames.PageControl1->setCurrentWidget(frames.TSmodello);
  RunModalOrHook(services_.FrameSetDialogHook, frames);
  idleFlag = idle;
  try {
    if (!editor_.PageErrorLatch) editor_.RefocusActiveControl();
  } catch (...) {
    absorbFailure("the focus comes back on the next refocus");
  }
}
