/*
 * Turns the menu commands into runs of one shared set of converters. An export command commits and
 * saves the document, derives a file name from the window's, and leaves format, folder and the run
 * itself to the modal export dialog. A preview skips that dialog: it aims the HTML converter at a
 * temporary folder, closes the editor's page, exports, puts the page back and only then starts the
 * browser. Both routes write the document link and prefix cache into the converters before use,
 * because these keep whatever the previous run left in them.
 */
#include "mainwindow/widgets/export_commands.h"

#include "converters/export_options.h"
#include "converters/html_export.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "dialogs/links/widgets/export_options_dialog.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/widgets/command_table.h"
#include "foundation/widgets/wait_cursor.h"
#include "mainwindow/web_pages.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/export_dialog.h"
#include "mainwindow/widgets/help_commands.h"
#include "mainwindow/widgets/main_services.h"
#include "platform/code_page.h"
#include "platform/process.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

namespace {

const QString SaveFirstQuestion = QStringLiteral("E' necessario salvare il file anche in locale,\nlo faccio?");

// Replaces only the last extension: "guide.v2.aeh" has the suffix "aeh", so 12 - 3 - 1 = 8
// characters stay and ".htm" gives "guide.v2.htm". A name without a dot just gets the extension
// added.
QString withExtension(const QString& fileName, const char* extension) {
  const QFileInfo info(fileName);
  const QString base = info.completeSuffix().isEmpty() ? fileName : fileName.left(fileName.size() - info.suffix().size() - 1);
  return base + QString::fromLatin1(extension);
}

} // namespace

ExportCommands::ExportCommands(MainServices& services, TAEHset& document, TInsiemeCornici& editor,
                               ExportCommandsWindow window)
    : services_(services), document_(document), editor_(editor), window_(window) {}

bool ExportCommands::saveFirst() {
  // Comes before the modified check, so that an edit still pending in the page shown is committed
  // and counted.
  services_.Session->RefreshPage();
  if (!services_.Session->IsModified()) return true;
  if (MsgYesNo(SaveFirstQuestion) != platform::ResultYes) return false;
  services_.Session->Save();
  return true;
}

void ExportCommands::exportAs(MainCommand id, const char* extension) {
  services_.Window->RunCommand(rulesOf(id), [this, extension] {
    if (services_.Window->HelpMode() || LowResources(true)) return;
    // The name is taken once the document is saved: a document saved now
    // for the first time is preset with its new name.
    if (saveFirst()) showDialog(withExtension(services_.Window->FileName(), extension), false);
  });
  // Outside the command body, so the focus is handed back also when the body left early, in help
  // mode or after a No to the save question.
  services_.Window->Refocus();
}

void ExportCommands::ExportPages() { exportAs(MainCommand::ExportPages, ".htm"); }

void ExportCommands::ExportHtml() { exportAs(MainCommand::ExportHtml, ".htm"); }

void ExportCommands::ExportWinHelp() { exportAs(MainCommand::ExportWinHelp, ".rtf"); }

void ExportCommands::ExportHtmlHelp() { exportAs(MainCommand::ExportHtmlHelp, ".hhp"); }

void ExportCommands::ExportJavaHelp() { exportAs(MainCommand::ExportJavaHelp, ".hs"); }

// With true the dialog passes over the WinHelp format for an RTF file, and an absolute path makes
// it propose the file's own folder instead of the format's remembered one.
void ExportCommands::ShowDialog(const QString& fileName) { showDialog(fileName, true); }

void ExportCommands::showDialog(const QString& fileName, bool asDocument) {
  // An export puts the pages away and shows them again: the caret goes back
  // where the author left it, not to the page's start or into a table cell.
  const KeptCaret caret(editor_);
  const HypertextConverters& converters = window_.Converters;
  for (TAEHconv* converter : converters.All()) converter->LinkedAEHset = &document_;
  converters.Html->FPrefixCache = aeh::GetExpPrefix(document_);
  ExportDialogHost host;
  host.Document = &document_;
  host.Converters = converters;
  host.FileName = services_.Window->FileName();
  host.MainEditor = &editor_;
  // The dialog reloads its file rows only when this gives true, so a cancelled options dialog
  // leaves its list alone.
  host.ExportOptions = [this](QWidget*) { return RunOptionsDialog() == QDialog::Accepted; };
  // The window lends the address of its menu pointer, read at each opening: a plug-in menu made or
  // replaced after this service was constructed is still found.
  host.PluginMenu = window_.PluginMenu ? *window_.PluginMenu : nullptr;
  host.PluginAddress = WebPageAddress(WebPage::HtmlPlugins);
  host.ShowHelp = [this](QWidget*) { services_.Help->ShowHelp(); };
  TFexp dialog(std::move(host), services_.Window->DialogParent());
  // Has to precede the showing: FormShow takes the folder from the format and document folder
  // chosen here.
  dialog.SelectFormatForFile(fileName, asDocument);
  ShowModalOrHook(services_.ExportDialogHook, dialog);
  // Independent of how the dialog was closed: a page renamed in its list has changed the document
  // even if the export was then cancelled.
  if (dialog.DocumentChanged) services_.Session->SetModified(true);
}

// --- preview ----------------------------------------------------------------------------------

void ExportCommands::showInBrowser(const QString& file, int tag) {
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
  CommandWindow& window;
  TAEHtoHtml& html;
  TInsiemeCornici& editor;
  int page;
  // Put back once the page is shown again (members go after the body).
  KeptCaret caret{editor};
  WaitCursor wait;
  PreviewRun(CommandWindow& w, TAEHtoHtml& converter, TInsiemeCornici& shown, int shownPage)
      : window(w), html(converter), editor(shown), page(shownPage) {}
  // The body runs before the members are destroyed, so the order is: progress ended, page shown,
  // hourglass removed, caret put back.
  ~PreviewRun() {
    window.ProgressDone();
    // The converter is shared with the export dialog; without this its later runs would still
    // report to the callback set for the preview.
    html.OnExpProgress = nullptr;
    editor.SetMainPageNumber(page);
  }
};

} // namespace

// Must run before each preview export. The callback set here is removed by PreviewRun, but the
// export path stays on the temporary folder until something sets another.
void ExportCommands::prepareTemporaryExport() {
  TAEHtoHtml& html = *window_.Converters.Html;
  html.LinkedAEHset = &document_;
  html.FPrefixCache = aeh::GetExpPrefix(document_);
  // The closing slash is needed: the previews append the file name straight to the export path.
  html.SetExportPath(aeh::TempFolder(document_) + QStringLiteral("TmpQY/"));
  html.OnExpProgress = [this](TAEHconv*, int pag, int tot, int phase) {
    services_.Window->ShowProgress(pag, tot, phase);
  };
}

void ExportCommands::PreviewPage(int tag) {
  services_.Window->RunCommand(rulesOf(MainCommand::PreviewPage), [this, tag] {
    if (LowResources(true)) return;
    services_.Session->RefreshPage();
    TInsiemeCornici& editor = editor_;
    const int page = editor.MainPageNumber();
    // A negative number means that no page is shown, so there is nothing to preview.
    if (page < 0) return;
    prepareTemporaryExport();
    TAEHtoHtml& html = *window_.Converters.Html;
    // Declared outside the block so that the name outlives PreviewRun: the editor is restored
    // before the browser starts, and an early return inside the block restores it too.
    QString file;
    {
      PreviewRun run(*services_.Window, html, editor_, page);
      editor.SetMainPageNumber(-1);
      if (!html.ExportPages({page})) return;
      // Closing the page stored it as a new object: it is looked up now.
      const TAEHoggetto* shown = aeh::ObjectAt(document_, KindOrdinal(TOggettiHel::testoHtml), page);
      if (!shown) return;
      file = html.ExportPath() + platform::toUnicode(html.GetObjectFileName(shown, HtmlNameMode::Site),
                                                     aeh::CodePage(document_));
    }
    showInBrowser(file, tag);
  });
}

void ExportCommands::PreviewAll(int tag) {
  services_.Window->RunCommand(rulesOf(MainCommand::PreviewAll), [this, tag] {
    if (LowResources(true)) return;
    if (!services_.Session->EnsureSavedLocally()) return;
    TAEHset& document = document_;
    TInsiemeCornici& editor = editor_;
    const int pageKind = KindOrdinal(TOggettiHel::testoHtml);
    std::vector<int> pages;
    for (int i = 0; i < aeh::KindCount(document, pageKind); ++i) pages.push_back(i);
    prepareTemporaryExport();
    TAEHtoHtml& html = *window_.Converters.Html;
    QString file;
    {
      // The page number is read here, before the next line closes the page; afterwards it would be
      // -1 and the author's page could not be shown again.
      PreviewRun run(*services_.Window, html, editor_, editor.MainPageNumber());
      editor.SetMainPageNumber(-1);
      if (!html.ExportPages(pages)) return;
      // Showing the cover is how its index is found: MainPageNumber then gives it. PreviewRun
      // replaces it with the author's page at the end of the block.
      editor.ShowCoverPage();
      TAEHoggetto* cover = aeh::ObjectAt(document, pageKind, editor.MainPageNumber());
      if (!cover) return;
      file = html.ExportPath() +
             platform::toUnicode(html.GetObjectFileName(cover, HtmlNameMode::Site), aeh::CodePage(document));
    }
    showInBrowser(file, tag);
  });
}

void ExportCommands::Options() { RunOptionsDialog(); }

void ExportCommands::OptionsFromPreview() {
  if (LowResources(true)) return;
  RunOptionsDialog();
  services_.Window->Refocus();
}

int ExportCommands::RunOptionsDialog() {
  ExportOptionsHost host;
  host.Converter = window_.Converters.Html;
  host.Document = &document_;
  host.Reload = [this] { services_.Session->LoadExportOptions(); };
  host.ShowHelp = [this](QWidget*) { services_.Help->ShowHelp(); };
  TFopzExp dialog(host, services_.Window->DialogParent());
  if (services_.ExportOptionsHook) {
    // With a hook the dialog is never shown, so its show handler is called by hand; the hook's
    // return value stands in for the result of exec.
    dialog.FormShow();
    return services_.ExportOptionsHook(dialog);
  }
  return dialog.exec();
}

void ExportCommands::BuildBrowserMenu() {
  QMenu* menu = window_.PreviewMenu;
  QAction* separator = window_.BrowserSeparator;
  if (!menu || !separator) return;
  const QList<QAction*> items = menu->actions();
  // Works on a copy of the action list, so removals don't shift the indexes. The separator must be
  // in the menu: otherwise indexOf gives -1, the loop starts at 0 and every item goes.
  for (qsizetype i = items.indexOf(separator) + 1; i < items.size(); ++i) {
    menu->removeAction(items[i]);
    items[i]->deleteLater();
  }
  bool ok = false;
  // A missing or unreadable number leaves ok false, and the menu ends without browser items; -3
  // becomes 0 and 250 becomes 100.
  const int count = std::clamp(ReadSubOption(QStringLiteral("Browser"), QStringLiteral("num")).toInt(&ok), 0, 100);
  separator->setVisible(ok && count > 0);
  if (!ok) return;
  for (int n = 0; n < count; ++n) {
    const QString name = ReadSubOption(QStringLiteral("Browser\\") + QString::number(n), QStringLiteral("Name"));
    QAction* page = menu->addAction(QStringLiteral("Corrente pagina in ") + menuItemText(name));
    page->setData(n);
    // The number n is the tag from which showInBrowser rebuilds the option key, so items and keys
    // both count from 0. The action is its own connection context, and the captured service must
    // outlive it.
    QObject::connect(page, &QAction::triggered, page, [this, n] { PreviewPage(n); });
    QAction* all = menu->addAction(QStringLiteral("Tutto l'ipertesto in ") + menuItemText(name));
    all->setData(n);
    QObject::connect(all, &QAction::triggered, all, [this, n] { PreviewAll(n); });
  }
}

// The last % of the pattern is literal: phase 2 at 40 percent reads "fase 2: 40%".
QString ExportProgressText(int pag, int tot, int phase) {
  return QStringLiteral("Export in corso, fase %1: %2%").arg(phase).arg(ExportProgressPercent(pag, tot));
}
