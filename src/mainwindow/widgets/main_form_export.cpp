// The main window's side of exporting: the HTML converter's options, the
// page committed and the document saved before a run, the converters'
// progress in the status bar, and the items of the configured browsers in the
// preview menu.

#include "mainwindow/widgets/main_form.h"

#include "converters/export_driver.h"
#include "converters/export_options.h"
#include "converters/html_export.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"

#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>

namespace {

// Gets the document ready for a run and keeps the user informed while it goes on. RefreshPage and
// EnsureSavedLocally both leave the shown page and come back to it; the second also deals with the
// file on disk and tells its caller whether one is there. The progress text and the browser items
// only touch the status bar and the preview menu.
const QString SaveFirstQuestion = QStringLiteral("E' necessario salvare il file anche in locale,\nlo faccio?");

} // namespace

// The leading :: is needed: inside the class this method's own name hides the free function that
// takes the converter and the document.
void TMainForm::LoadExportOptions() {
  mainAEHtoHtml->LinkedAEHset = mainAEHset;
  ::LoadExportOptions(*mainAEHtoHtml, *mainAEHset);
}

void TMainForm::RefreshPage() {
  if (FHelpMode || !Editor->Modified) return;
  // The number has to be read before the page is set to -1, or there would be nothing to come back
  // to.
  const int page = Editor->MainPageNumber();
  if (page < 0) return;
  Editor->SetMainPageNumber(-1);
  Editor->SetMainPageNumber(page);
}

bool TMainForm::EnsureSavedLocally() {
  if (FHelpMode) return true;
  // FIdle stays 0 during the messages and the save. The local struct puts the old value back on
  // each return and also when the save throws.
  const quint8 idle = FIdle;
  FIdle = 0;
  struct Restore {
    quint8& flag;
    quint8 value;
    ~Restore() { flag = value; }
  } restore{FIdle, idle};
  const bool unnamed = FFileName == QLatin1String(UntitledName);
  if (!IsModified() && !unnamed) return true;
  // An untitled document is saved without a question, as the message only informs; a named one
  // with changes is saved only on a yes.
  bool yes = true;
  if (unnamed) MsgInfo(QStringLiteral("Per proseguire, è necessario prima salvare il file in locale, come .AEH.\n"));
  else yes = MsgYesNo(SaveFirstQuestion) == platform::ResultYes;
  if (yes) {
    Session->Save();
  } else {
    const int page = Editor->MainPageNumber();
    Editor->SetMainPageNumber(-1);
    Editor->SetMainPageNumber(page);
  }
  // The answer is whether the file exists, not whether it is up to date: after a no, a named
  // document with an older copy on disk still gives true.
  return QFileInfo::exists(FFileName);
}

void TMainForm::mainAEHtoHtmlExpProgress(TAEHconv*, int pag, int tot, int phase) {
  if (FHelpMode) return;
  statusBar()->showMessage(
      QStringLiteral("Export in corso, fase %1: %2%").arg(phase).arg(ExportProgressPercent(pag, tot)));
  // Paints at once, since a running conversion may not return to the event loop for a while.
  statusBar()->repaint();
}

void TMainForm::BuildBrowserMenu() {
  if (!Anteprima1 || !N28) return;
  const QList<QAction*> items = Anteprima1->actions();
  // The list is a copy, so removing actions does not shift the indexes. N28 must be in this menu:
  // an index of -1 would start the loop at 0 and remove all the items.
  for (qsizetype i = items.indexOf(N28) + 1; i < items.size(); ++i) {
    Anteprima1->removeAction(items[i]);
    items[i]->deleteLater();
  }
  bool ok = false;
  // A missing or non-numeric count leaves ok false and adds nothing; 250 is cut to 100 and -3
  // becomes 0. A count of 2 reads Browser\0 and Browser\1 and adds four items.
  const int count = std::clamp(ReadSubOption(QStringLiteral("Browser"), QStringLiteral("num")).toInt(&ok), 0, 100);
  N28->setVisible(ok && count > 0);
  if (!ok) return;
  for (int n = 0; n < count; ++n) {
    const QString name = ReadSubOption(QStringLiteral("Browser\\") + QString::number(n), QStringLiteral("Name"));
    QAction* page = Anteprima1->addAction(QStringLiteral("Corrente pagina in ") + name);
    page->setData(n);
    connect(page, &QAction::triggered, this, [this, n] { Exporting->PreviewPage(n); });
    QAction* all = Anteprima1->addAction(QStringLiteral("Tutto l'ipertesto in ") + name);
    all->setData(n);
    connect(all, &QAction::triggered, this, [this, n] { Exporting->PreviewAll(n); });
  }
}
