// The tools' dialogs of the main window (word count, toolbars, window
// list), the about box and the start-up splash it also is.

#include "dialogs/links/widgets/about_box.h"
#include "dialogs/links/widgets/word_count_dialog.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/low_resources.h"
#include "mainwindow/widgets/main_form.h"
#include "mainwindow/widgets/window_list_dialogs.h"

#include <QPushButton>
#include <QTimer>

std::unique_ptr<TFabout> SplashForm;

void TMainForm::buildTools() {
  FSplashTimer = new QTimer(this);
  FSplashTimer->setObjectName(QStringLiteral("FSplashTimer"));
  FSplashTimer->setSingleShot(true);
  FSplashTimer->setInterval(1500);
  connect(FSplashTimer, &QTimer::timeout, this, [this] { CloseSplash(); });
  FSplashTimer->start();
}

void TMainForm::CloseSplash() {
  FSplashTimer->stop();
  if (!SplashForm) return;
  SplashForm.reset();
  Editor->update();
}

int TMainForm::runToolDialog(QDialog& dialog) { return ToolDialogHook ? ToolDialogHook(dialog) : dialog.exec(); }

void TMainForm::Wordcount1Click() {
  command(MainCommand::WordCount, [this] {
    if (LowResources(true)) return;
    WordCountHost host;
    host.Document = mainAEHset;
    host.MainEditor = Editor;
    host.ShowHelp = [this](QWidget*) { Help->ShowHelp(); };
    TFwordcount dialog(std::move(host));
    runToolDialog(dialog);
    refocus();
  });
}

void TMainForm::Toolbars1Click() {
  command(MainCommand::Toolbars, [this] {
    if (LowResources(true)) return;
    TFtoolbar dialog(this);
    runToolDialog(dialog);
    refocus();
  });
}

void TMainForm::Finestre1Click() {
  command(MainCommand::WindowList, [this] {
    if (LowResources(true)) return;
    TFFinestre dialog(this);
    runToolDialog(dialog);
    refocus();
  });
}

void TMainForm::HelpAbout(QObject* Sender) {
  command(MainCommand::About, [this, Sender] {
    TFabout about(this);
    about.BOk->show();
    if (Sender == this) about.BOk->setText(QStringLiteral("Chiudere"));
    runToolDialog(about);
    refocus();
  });
}
