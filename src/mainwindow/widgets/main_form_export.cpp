// The main window's export commands and the preview in a browser. The
// commands preset the export dialog (export_dialog.h) for the document's file
// name with the extension of their format; the preview exports the page shown
// (or the whole hypertext) into the document's temporary folder and hands the
// page's file to the desktop's browser, or to the browser program the author
// configured, with the file's address as its one argument.

#include "mainwindow/widgets/main_form.h"

#include "converters/export_driver.h"
#include "converters/export_options.h"
#include "converters/html_export.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/widgets/wait_cursor.h"
#include "mainwindow/web_pages.h"
#include "mainwindow/widgets/export_dialog.h"
#include "platform/code_page.h"
#include "platform/process.h"

#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>
#include <QUrl>

namespace {

const QString SaveFirstQuestion = QStringLiteral("E' necessario salvare il file anche in locale,\nlo faccio?");

QString withExtension(const QString& fileName, const char* extension) {
  const QFileInfo info(fileName);
  const QString base = info.completeSuffix().isEmpty() ? fileName : fileName.left(fileName.size() - info.suffix().size() - 1);
  return base + QString::fromLatin1(extension);
}

} // namespace

void TMainForm::LoadExportOptions() {
  mainAEHtoHtml->LinkedAEHset = mainAEHset;
  ::LoadExportOptions(*mainAEHtoHtml, *mainAEHset);
}

void TMainForm::RefreshPage() {
  if (FHelpMode || !Editor->Modified) return;
  const int page = Editor->MainPageNumber();
  if (page < 0) return;
  Editor->SetMainPageNumber(-1);
  Editor->SetMainPageNumber(page);
}

bool TMainForm::EnsureSavedLocally() {
  if (FHelpMode) return true;
  const quint8 idle = FIdle;
  FIdle = 0;
  struct Restore {
    quint8& flag;
    quint8 value;
    ~Restore() { flag = value; }
  } restore{FIdle, idle};
  const bool unnamed = FFileName == QLatin1String(UntitledName);
  if (!IsModified() && !unnamed) return true;
  bool yes = true;
  if (unnamed) MsgInfo(QStringLiteral("Per proseguire, è necessario prima salvare il file in locale, come .AEH.\n"));
  else yes = MsgYesNo(SaveFirstQuestion) == platform::ResultYes;
  if (yes) {
    SaveDocument();
  } else {
    const int page = Editor->MainPageNumber();
    Editor->SetMainPageNumber(-1);
    Editor->SetMainPageNumber(page);
  }
  return QFileInfo::exists(FFileName);
}

bool TMainForm::saveBeforeExport() {
  RefreshPage();
  if (!IsModified()) return true;
  if (MsgYesNo(SaveFirstQuestion) != platform::ResultYes) return false;
  SaveDocument();
  return true;
}

void TMainForm::ExportWithDialog(const QString& fileName) {
  if (FHelpMode || LowResources(true)) return;
  if (saveBeforeExport()) showExportDialog(fileName);
}

void TMainForm::exportCommand(MainCommand id, const char* extension) {
  command(id, [this, extension] {
    if (FHelpMode || LowResources(true)) return;
    // The name is taken once the document is saved: a document saved now
    // for the first time is preset with its new name.
    if (saveBeforeExport()) showExportDialog(withExtension(FFileName, extension));
  });
  refocus();
}

void TMainForm::showExportDialog(const QString& fileName) {
  for (TAEHconv* converter : {static_cast<TAEHconv*>(mainAEHtoHtml.get()), static_cast<TAEHconv*>(mainAEHtortf.get()),
                              static_cast<TAEHconv*>(mainAEHtoTxt.get())})
    converter->LinkedAEHset = mainAEHset;
  mainAEHtoHtml->FPrefixCache = aeh::GetExpPrefix(*mainAEHset);
  ExportDialogHost host;
  host.Document = mainAEHset;
  host.Converters = {mainAEHtoHtml.get(), mainAEHtortf.get(), mainAEHtoTxt.get()};
  host.FileName = FFileName;
  host.MainEditor = Editor;
  host.ExportOptions = [this](QWidget*) { return runExportOptions() == QDialog::Accepted; };
  host.PluginMenu = FHtmlPostPluginMenu;
  host.PluginAddress = WebPageAddress(WebPage::HtmlPlugins);
  TFexp dialog(std::move(host), this);
  dialog.SelectFormatForFile(fileName);
  if (ExportDialogHook) ExportDialogHook(dialog);
  else dialog.exec();
  if (dialog.DocumentChanged) SetModified(true);
}

void TMainForm::BFileExportClick() { exportCommand(MainCommand::ExportPages, ".htm"); }

void TMainForm::EsportaHtml1Click() { exportCommand(MainCommand::ExportHtml, ".htm"); }

void TMainForm::EsportaWinHelp1Click() { exportCommand(MainCommand::ExportWinHelp, ".rtf"); }

void TMainForm::EsportaHtmlHelp1Click() { exportCommand(MainCommand::ExportHtmlHelp, ".hhp"); }

void TMainForm::EsportaJavaHelp1Click() { exportCommand(MainCommand::ExportJavaHelp, ".hs"); }

void TMainForm::mainAEHtoHtmlExpProgress(TAEHconv*, int pag, int tot, int phase) {
  if (FHelpMode) return;
  statusBar()->showMessage(
      QStringLiteral("Export in corso, fase %1: %2%").arg(phase).arg(ExportProgressPercent(pag, tot)));
  statusBar()->repaint();
}

// --- preview ----------------------------------------------------------------------------------

void TMainForm::ShowInBrowser(const QString& file, int tag) {
  if (tag < 0) {
    platform::openWithDesktop(file);
    return;
  }
  const QString key = QStringLiteral("Browser\\") + QString::number(tag);
  const QString program = ReadSubOption(key, QStringLiteral("appPath")).trimmed();
  // The file is never handed over to be run: without a program nothing starts.
  if (program.isEmpty()) {
    MsgInfo(QStringLiteral("Per il browser \"%1\" non è indicato alcun programma: impostalo nelle opzioni dei "
                           "browser.")
                .arg(ReadSubOption(key, QStringLiteral("Name"))));
    return;
  }
  if (!platform::startProgram(program, {QUrl::fromLocalFile(file).toString()}))
    MsgError(QStringLiteral("Impossibile avviare il browser: ") + program);
}

namespace {

// The status bar in simple mode with the hourglass while a preview exports,
// and the editor's page shown again afterwards, whatever happens.
struct PreviewRun {
  TMainForm& form;
  int page;
  WaitCursor wait;
  PreviewRun(TMainForm& f, int shown) : form(f), page(shown) {}
  ~PreviewRun() {
    form.statusBar()->clearMessage();
    form.mainAEHtoHtml->OnExpProgress = nullptr;
    form.Editor->SetMainPageNumber(page);
  }
};

} // namespace

void TMainForm::Correntepagina1Click(int tag) {
  command(MainCommand::PreviewPage, [this, tag] {
    if (LowResources(true)) return;
    RefreshPage();
    const int page = Editor->MainPageNumber();
    if (page < 0) return;
    TAEHtoHtml& html = *mainAEHtoHtml;
    html.LinkedAEHset = mainAEHset;
    html.FPrefixCache = aeh::GetExpPrefix(*mainAEHset);
    html.SetExportPath(aeh::TempFolder(*mainAEHset) + QStringLiteral("TmpQY/"));
    html.OnExpProgress = [this](TAEHconv* sender, int pag, int tot, int phase) {
      mainAEHtoHtmlExpProgress(sender, pag, tot, phase);
    };
    QString file;
    {
      PreviewRun run(*this, page);
      Editor->SetMainPageNumber(-1);
      if (!html.ExportPages({page})) return;
      // Closing the page stored it as a new object: it is looked up now.
      const TAEHoggetto* shown = aeh::ObjectAt(*mainAEHset, KindOrdinal(TOggettiHel::testoHtml), page);
      if (!shown) return;
      file = html.ExportPath() + platform::toUnicode(html.GetObjectFileName(shown, HtmlNameMode::Site),
                                                     aeh::CodePage(*mainAEHset));
    }
    ShowInBrowser(file, tag);
  });
}

void TMainForm::Tuttolipertesto1Click(int tag) {
  command(MainCommand::PreviewAll, [this, tag] {
    if (LowResources(true)) return;
    if (!EnsureSavedLocally()) return;
    const int pageKind = KindOrdinal(TOggettiHel::testoHtml);
    std::vector<int> pages;
    for (int i = 0; i < aeh::KindCount(*mainAEHset, pageKind); ++i) pages.push_back(i);
    TAEHtoHtml& html = *mainAEHtoHtml;
    html.LinkedAEHset = mainAEHset;
    html.FPrefixCache = aeh::GetExpPrefix(*mainAEHset);
    html.SetExportPath(aeh::TempFolder(*mainAEHset) + QStringLiteral("TmpQY/"));
    html.OnExpProgress = [this](TAEHconv* sender, int pag, int tot, int phase) {
      mainAEHtoHtmlExpProgress(sender, pag, tot, phase);
    };
    QString file;
    {
      PreviewRun run(*this, Editor->MainPageNumber());
      Editor->SetMainPageNumber(-1);
      if (!html.ExportPages(pages)) return;
      Editor->ShowCoverPage();
      TAEHoggetto* cover = aeh::ObjectAt(*mainAEHset, pageKind, Editor->MainPageNumber());
      if (!cover) return;
      file = html.ExportPath() + platform::toUnicode(html.GetObjectFileName(cover, HtmlNameMode::Site),
                                                     aeh::CodePage(*mainAEHset));
    }
    ShowInBrowser(file, tag);
  });
}

void TMainForm::BuildBrowserMenu() {
  if (!Anteprima1 || !N28) return;
  const QList<QAction*> items = Anteprima1->actions();
  for (qsizetype i = items.indexOf(N28) + 1; i < items.size(); ++i) {
    Anteprima1->removeAction(items[i]);
    items[i]->deleteLater();
  }
  bool ok = false;
  const int count = std::clamp(ReadSubOption(QStringLiteral("Browser"), QStringLiteral("num")).toInt(&ok), 0, 100);
  N28->setVisible(ok && count > 0);
  if (!ok) return;
  for (int n = 0; n < count; ++n) {
    const QString name = ReadSubOption(QStringLiteral("Browser\\") + QString::number(n), QStringLiteral("Name"));
    QAction* page = Anteprima1->addAction(QStringLiteral("Corrente pagina in ") + name);
    page->setData(n);
    connect(page, &QAction::triggered, this, [this, n] { Correntepagina1Click(n); });
    QAction* all = Anteprima1->addAction(QStringLiteral("Tutto l'ipertesto in ") + name);
    all->setData(n);
    connect(all, &QAction::triggered, this, [this, n] { Tuttolipertesto1Click(n); });
  }
}
