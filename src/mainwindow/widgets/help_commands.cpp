/*
 * Finds the help hypertexts and shows them, in a second instance of the program or in the editor,
 * and runs the presentation, the e-mail settings and the debugger option. Lookups go from
 * Folders() through File() to HelpFileName(), which returns a path even when nothing was found.
 * Callers therefore test the file again and put the path in their message. Small states, such as
 * whether the first-time hint was given, are kept as options.
 */
#include "mainwindow/widgets/help_commands.h"

#include "dialogs/links/widgets/demo_window.h"
#include "editor/widgets/dialogs/email_settings_dialog.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/absorbed_failure.h"
#include "foundation/file_type_registration.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "mainwindow/web_pages.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/link_following.h"
#include "mainwindow/widgets/main_services.h"
#include "platform/data_folder.h"
#include "platform/process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QToolBar>
#include <memory>

namespace {

// Tried in this order; ExamplesIndex is the fallback after both.
const char* const HelpNames[] = {"indexQY.aeh", "quick_indexQY.aeh"};
const char* const ExamplesIndex = "index.aeh";
const char* const PresentationName = "demoPRO.aeh";

QString missingHelpText(const QString& path) {
  return QStringLiteral("Non trovo la directory degli esempi. Potrebbe essere necessario ripetere l'installazione. (") +
         path + QLatin1Char(')');
}

} // namespace

HelpCommands::HelpCommands(MainServices& services, HelpWindow window) : services_(services), window_(window) {}

QString HelpCommands::ExamplesFolder() { return QDir(platform::dataFolder()).filePath(QStringLiteral("es_aeh")); }

QStringList HelpCommands::Folders() const {
  // A list set by the window replaces the default folders altogether; it is not added to them.
  if (window_.Folders && !window_.Folders->isEmpty()) return *window_.Folders;
  QStringList folders{ExamplesFolder()};
  // The user's folder may itself be among the standard data locations, so a folder already listed
  // is not added twice. The order matters, since File() takes the first match.
  for (const QString& folder : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                         QStringLiteral("quillory/es_aeh"),
                                                         QStandardPaths::LocateDirectory))
    if (!folders.contains(folder)) folders << folder;
#ifdef QUILLORY_HELP_DIR
  folders << QStringLiteral(QUILLORY_HELP_DIR);
#endif
  return folders;
}

QString HelpCommands::File(const QString& name, bool* found) const {
  const QStringList folders = Folders();
  for (const QString& folder : folders) {
    const QString path = QDir(folder).filePath(name);
    if (QFileInfo(path).isFile()) {
      if (found) *found = true;
      return path;
    }
  }
  if (found) *found = false;
  // Nothing matched: the path in the first folder is returned so that a message can name where the
  // file was expected.
  return folders.isEmpty() ? name : QDir(folders.front()).filePath(name);
}

QString HelpCommands::HelpFileName() const {
  bool found = false;
  // The names form the outer loop, so a preferred name in the last folder wins over a later name
  // in the first. With only "quick_indexQY.aeh" present, the first pass finds nothing and the
  // second returns it.
  for (const char* name : HelpNames) {
    const QString path = File(QString::fromLatin1(name), &found);
    if (found) return path;
  }
  return File(QString::fromLatin1(ExamplesIndex));
}

void HelpCommands::ShowHelp() {
  const QString path = HelpFileName();
  if (QFileInfo(path).isFile()) {
    platform::startProgram(QCoreApplication::applicationFilePath(), {QStringLiteral("/HELP"), path});
    return;
  }
  MsgInfo(missingHelpText(path));
  // Reached only when no local help exists, after the message has been shown.
  OpenWebPage(WebPage::OnlineHelp);
}

void HelpCommands::ExamplesInEditor() {
  const QString path = HelpFileName();
  if (QFileInfo(path).isFile()) {
    services_.Session->OpenFile(path, true);
  } else {
    MsgInfo(missingHelpText(path));
  }
}

void HelpCommands::HelpContents() { services_.Window->Refocus(); }

void HelpCommands::EmailOptions() {
  if (LowResources(true)) return;
  TFemail dialog;
  dialog.OnHelp = [this](QWidget*) { ShowHelp(); };
  RunModalOrHook(services_.ToolDialogHook, dialog);
  services_.Window->Refocus();
}

bool HelpCommands::AskEmailSettings() {
  TFemail dialog(services_.Window->DialogParent());
  dialog.OnHelp = [this](QWidget*) { ShowHelp(); };
  return RunModalOrHook(services_.ToolDialogHook, dialog) == QDialog::Accepted;
}

void HelpCommands::ShowQuickPresentation() {
  services_.Window->Idle() = 0;
  try {
    bool found = false;
    const QString path = File(QString::fromLatin1(PresentationName), &found);
    if (found && window_.Presentation) {
      // The window's pointer is a QPointer, which becomes null by itself when the presentation is
      // destroyed. A window made here belongs to "made" and goes at the end of this block; one
      // that already existed is reused and left alive.
      QPointer<TFdemo>& shown = *window_.Presentation;
      std::unique_ptr<TFdemo> made;
      if (!shown) {
        made = std::make_unique<TFdemo>(*services_.Following);
        shown = made.get();
      }
      TFdemo& demo = *shown;
      if (demo.LoadDocument(path)) {
        demo.Preview->ShowCoverPage();
        demo.ToolbarFile->show();
        // Qt applies a change of modality only when a window is shown anew, so a visible one is
        // hidden before the modal run.
        if (demo.isVisible()) demo.hide();
        RunModalOrHook(services_.DemoHook, demo);
      } else {
        MsgWarning(QStringLiteral("Il file non è una presentazione leggibile: ") + path);
      }
    } else {
      MsgWarning(QStringLiteral("File non trovato: ") + path);
    }
    // The hint does not depend on the presentation having played: a missing or unreadable file
    // still leads here. The option is then stored, so later calls skip the hint.
    if (ReadOption(QStringLiteral("demoShown")) != QLatin1String("1"))
      MsgInfo(QStringLiteral("Premi F1 quindi fai clic su Tutorial se hai bisogno di aiuto per iniziare.\r\n"
                             "Il manuale PDF spiega l'interfaccia originale del programma e risolve i problemi "
                             "comuni. Puoi inoltre usare il forum online, o contattaci!"));
    WriteOption(QStringLiteral("demoShown"), QStringLiteral("1"));
  } catch (...) {
    MsgError(caughtFailureText());
  }
  // Reached after a failure too, because the handler above catches everything. The flag is set to
  // 1 whatever it was before.
  services_.Window->Idle() = 1;
}

bool HelpCommands::SwitchDebugger(bool on) {
  // The argument is the present state, not the wanted one: true stores "0" and returns false.
  const bool now = !on;
  WriteOption(QStringLiteral("dbdebuggerwin"), now ? QStringLiteral("1") : QStringLiteral("0"));
  return now;
}

bool HelpCommands::DebuggerOnByOption() { return ReadOption(QStringLiteral("dbdebuggerwin")) == QLatin1String("1"); }

bool HelpCommands::NoPictureProgram() {
  TATShell shell;
  shell.SetExtension(QStringLiteral(".JPG"));
  QString program;
  shell.GetRegisteredApp(program);
  // The lookup leaves its answer in the string, and an empty one means that no program is
  // registered.
  return program.isEmpty();
}
