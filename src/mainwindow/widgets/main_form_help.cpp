// The help menu and the tools that go with it: the help hypertext (shown
// by a second instance of the program in help-viewer mode), the examples,
// the quick presentation, the program's web pages, the e-mail options and
// the debugger switch.
//
// The help hypertexts are the program's own read-only data, in the folder
// "es_aeh": the user's data folder first (examples the user keeps there),
// then the program's installed data, then, for a build that is not
// installed, the build tree's resources.

#include "dialogs/links/widgets/demo_window.h"
#include "editor/widgets/dialogs/email_settings_dialog.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/absorbed_failure.h"
#include "foundation/file_type_registration.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "mainwindow/web_pages.h"
#include "mainwindow/widgets/main_form.h"
#include "platform/process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>
#include <QToolBar>

namespace {

const char* const HelpNames[] = {"indexQY.aeh", "quick_indexQY.aeh"};
const char* const ExamplesIndex = "index.aeh";
const char* const PresentationName = "demoPRO.aeh";

QString missingHelpText(const QString& path) {
  return QStringLiteral("Non trovo la directory degli esempi. Potrebbe essere necessario ripetere l'installazione. (") +
         path + QLatin1Char(')');
}

} // namespace

QStringList TMainForm::helpFolders() const {
  if (!HelpFolders.isEmpty()) return HelpFolders;
  QStringList folders{ExamplesFolder()};
  for (const QString& folder : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                         QStringLiteral("quillory/es_aeh"),
                                                         QStandardPaths::LocateDirectory))
    if (!folders.contains(folder)) folders << folder;
#ifdef QUILLORY_HELP_DIR
  folders << QStringLiteral(QUILLORY_HELP_DIR);
#endif
  return folders;
}

QString TMainForm::helpFile(const QString& name, bool* found) const {
  const QStringList folders = helpFolders();
  for (const QString& folder : folders) {
    const QString path = QDir(folder).filePath(name);
    if (QFileInfo(path).isFile()) {
      if (found) *found = true;
      return path;
    }
  }
  if (found) *found = false;
  return folders.isEmpty() ? name : QDir(folders.front()).filePath(name);
}

QString TMainForm::HelpFileName() const {
  bool found = false;
  for (const char* name : HelpNames) {
    const QString path = helpFile(QString::fromLatin1(name), &found);
    if (found) return path;
  }
  return helpFile(QString::fromLatin1(ExamplesIndex));
}

void TMainForm::buildHelp() {
  FDebuggerOn = ReadOption(QStringLiteral("dbdebuggerwin")) == QLatin1String("1");
  // Asking the desktop reads its whole list of programs (seconds on a full
  // desktop): it is asked when the picture menu first opens, not at start.
  connect(PopupMenuImmagine, &QMenu::aboutToShow, this, [this] {
    if (FPictureProgramAsked) return;
    CheckPictureProgram();
    updateCommandStatus();
  });
}

void TMainForm::CheckPictureProgram() {
  // The download of a picture editor is offered only to a desktop that has
  // no program for pictures.
  TATShell shell;
  shell.SetExtension(QStringLiteral(".JPG"));
  QString program;
  shell.GetRegisteredApp(program);
  FNoPictureProgram = program.isEmpty();
  FPictureProgramAsked = true;
}

void TMainForm::ShowHelp(QWidget*) { Help1Click(); }

void TMainForm::Help1Click() {
  command(MainCommand::Help, [this] {
    const QString path = HelpFileName();
    if (QFileInfo(path).isFile()) {
      platform::startProgram(QCoreApplication::applicationFilePath(), {QStringLiteral("/HELP"), path});
      return;
    }
    MsgInfo(missingHelpText(path));
    Helponline1Click();
  });
}

void TMainForm::Esempi1Click() {
  command(MainCommand::Examples, [this] { Help1Click(); });
}

void TMainForm::HelpHowToUse() {
  // The desktop has no help viewer of its own: the program's help hypertext
  // is the page on how to use help.
  Help1Click();
  refocus();
}

void TMainForm::Esempiineditor1Click() {
  command(MainCommand::ExamplesInEditor, [this] {
    const QString path = HelpFileName();
    if (QFileInfo(path).isFile()) OpenFile(path, true);
    else MsgInfo(missingHelpText(path));
  });
}

void TMainForm::HelpContents() {
  command(MainCommand::HelpContents, [this] { refocus(); });
}

void TMainForm::HelpSearch() {
  command(MainCommand::HelpSearch, [this] { refocus(); });
}

void TMainForm::Debugger1Click() {
  command(MainCommand::Debugger, [this] {
    FDebuggerOn = !FDebuggerOn;
    WriteOption(QStringLiteral("dbdebuggerwin"), FDebuggerOn ? QStringLiteral("1") : QStringLiteral("0"));
  });
}

void TMainForm::Emailoptions1Click() {
  command(MainCommand::EmailOptions, [this] {
    if (LowResources(true)) return;
    TFemail dialog;
    dialog.OnHelp = [this](QWidget* sender) { ShowHelp(sender); };
    runToolDialog(dialog);
    refocus();
  });
}

// --- the quick presentation ------------------------------------------------------------------

void TMainForm::Mostrademo1Click() {
  command(MainCommand::QuickPresentation, [this] { ShowQuickPresentation(); });
}

void TMainForm::ShowQuickPresentation() {
  FIdle = 0;
  try {
    bool found = false;
    const QString path = helpFile(QString::fromLatin1(PresentationName), &found);
    if (found) {
      std::unique_ptr<TFdemo> made;
      if (!Fdemo) {
        made = std::make_unique<TFdemo>(*this);
        Fdemo = made.get();
      }
      TFdemo& demo = *Fdemo;
      if (demo.LoadDocument(path)) {
        demo.Preview->ShowCoverPage();
        demo.ToolbarFile->show();
        if (demo.isVisible()) demo.hide();
        if (DemoHook) DemoHook(demo);
        else demo.exec();
      } else {
        MsgWarning(QStringLiteral("Il file non è una presentazione leggibile: ") + path);
      }
    } else {
      MsgWarning(QStringLiteral("File non trovato: ") + path);
    }
    if (ReadOption(QStringLiteral("demoShown")) != QLatin1String("1"))
      MsgInfo(QStringLiteral("Premi F1 quindi fai clic su Tutorial se hai bisogno di aiuto per iniziare.\r\n"
                             "Il manuale PDF spiega l'interfaccia originale del programma e risolve i problemi "
                             "comuni. Puoi inoltre usare il forum online, o contattaci!"));
    WriteOption(QStringLiteral("demoShown"), QStringLiteral("1"));
  } catch (...) {
    MsgError(caughtFailureText());
  }
  FIdle = 1;
}

// --- the program's web pages -------------------------------------------------------------------

void TMainForm::Helponline1Click() {
  command(MainCommand::OnlineHelp, [] { OpenWebPage(WebPage::OnlineHelp); });
}

void TMainForm::Support1Click() {
  command(MainCommand::Forum, [] { OpenWebPage(WebPage::Forum); });
}

void TMainForm::Contactus1Click() {
  command(MainCommand::ContactUs, [] { OpenWebPage(WebPage::Contact); });
}

void TMainForm::LealtreversionidiOxel1Click() {
  command(MainCommand::OtherPrograms, [] { OpenWebPage(WebPage::OtherPrograms); });
}

void TMainForm::DownloadImageEditingSoftware1Click() {
  command(MainCommand::DownloadImageEditing, [] { OpenWebPage(WebPage::ImageEditors); });
}
