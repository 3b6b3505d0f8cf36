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
#include "foundation/widgets/wait_cursor.h"
#include "mainwindow/web_pages.h"
#include "mainwindow/widgets/export_dialog.h"
#include "platform/code_page.h"
#include "platform/process.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

namespace {

const QString SaveFirstQuestion = QStringLiteral("E' necessario salvare il file anche in locale,\nlo faccio?");

QString withExtension(const QString& fileName, const char* extension) {
  const QFileInfo info(fileName);
  const QString base = info.completeSuffix().isEmpty() ? fileName : fileName.left(fileName.size() - info.suffix().size() - 1);
  return base + QString::fromLatin1(extension);
}

} // namespace

bool ExportCommands::saveFirst() {
  window_.CommitPage();
  if (!window_.Modified()) return true;
  if (MsgYesNo(SaveFirstQuestion) != platform::ResultYes) return false;
  window_.Save();
  return true;
}

void ExportCommands::exportAs(MainCommand id, const char* extension) {
  window_.Run(commandEntry(id).Rules, [this, extension] {
    if (window_.HelpMode() || LowResources(true)) return;
    // The name is taken once the document is saved: a document saved now
    // for the first time is preset with its new name.
    if (saveFirst()) ShowDialog(withExtension(window_.FileName(), extension));
  });
  window_.Refocus();
}

void ExportCommands::ExportPages() { exportAs(MainCommand::ExportPages, ".htm"); }

void ExportCommands::ExportHtml() { exportAs(MainCommand::ExportHtml, ".htm"); }

void ExportCommands::ExportWinHelp() { exportAs(MainCommand::ExportWinHelp, ".rtf"); }

void ExportCommands::ExportHtmlHelp() { exportAs(MainCommand::ExportHtmlHelp, ".hhp"); }

void ExportCommands::ExportJavaHelp() { exportAs(MainCommand::ExportJavaHelp, ".hs"); }

void ExportCommands::ShowDialog(const QString& fileName) {
  const HypertextConverters& converters = window_.Converters;
  for (TAEHconv* converter : converters.All()) converter->LinkedAEHset = window_.Document;
  converters.Html->FPrefixCache = aeh::GetExpPrefix(*window_.Document);
  ExportDialogHost host;
  host.Document = window_.Document;
  host.Converters = converters;
  host.FileName = window_.FileName();
  host.MainEditor = window_.Editor;
  host.ExportOptions = [this](QWidget*) { return RunOptionsDialog() == QDialog::Accepted; };
  host.PluginMenu = window_.PluginMenu();
  host.PluginAddress = WebPageAddress(WebPage::HtmlPlugins);
  TFexp dialog(std::move(host), window_.Parent);
  dialog.SelectFormatForFile(fileName);
  window_.ShowDialog(dialog);
  if (dialog.DocumentChanged) window_.MarkModified();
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
  const ExportCommandsWindow& window;
  int page;
  WaitCursor wait;
  PreviewRun(const ExportCommandsWindow& w, int shown) : window(w), page(shown) {}
  ~PreviewRun() {
    window.ProgressDone();
    window.Converters.Html->OnExpProgress = nullptr;
    window.Editor->SetMainPageNumber(page);
  }
};

} // namespace

void ExportCommands::prepareTemporaryExport() {
  TAEHtoHtml& html = *window_.Converters.Html;
  html.LinkedAEHset = window_.Document;
  html.FPrefixCache = aeh::GetExpPrefix(*window_.Document);
  html.SetExportPath(aeh::TempFolder(*window_.Document) + QStringLiteral("TmpQY/"));
  html.OnExpProgress = window_.Progress;
}

void ExportCommands::PreviewPage(int tag) {
  window_.Run(commandEntry(MainCommand::PreviewPage).Rules, [this, tag] {
    if (LowResources(true)) return;
    window_.CommitPage();
    TInsiemeCornici& editor = *window_.Editor;
    const int page = editor.MainPageNumber();
    if (page < 0) return;
    prepareTemporaryExport();
    TAEHtoHtml& html = *window_.Converters.Html;
    QString file;
    {
      PreviewRun run(window_, page);
      editor.SetMainPageNumber(-1);
      if (!html.ExportPages({page})) return;
      // Closing the page stored it as a new object: it is looked up now.
      const TAEHoggetto* shown = aeh::ObjectAt(*window_.Document, KindOrdinal(TOggettiHel::testoHtml), page);
      if (!shown) return;
      file = html.ExportPath() + platform::toUnicode(html.GetObjectFileName(shown, HtmlNameMode::Site),
                                                     aeh::CodePage(*window_.Document));
    }
    showInBrowser(file, tag);
  });
}

void ExportCommands::PreviewAll(int tag) {
  window_.Run(commandEntry(MainCommand::PreviewAll).Rules, [this, tag] {
    if (LowResources(true)) return;
    if (!window_.EnsureSaved()) return;
    TAEHset& document = *window_.Document;
    TInsiemeCornici& editor = *window_.Editor;
    const int pageKind = KindOrdinal(TOggettiHel::testoHtml);
    std::vector<int> pages;
    for (int i = 0; i < aeh::KindCount(document, pageKind); ++i) pages.push_back(i);
    prepareTemporaryExport();
    TAEHtoHtml& html = *window_.Converters.Html;
    QString file;
    {
      PreviewRun run(window_, editor.MainPageNumber());
      editor.SetMainPageNumber(-1);
      if (!html.ExportPages(pages)) return;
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
  window_.Refocus();
}

int ExportCommands::RunOptionsDialog() {
  ExportOptionsHost host;
  host.Converter = window_.Converters.Html;
  host.Document = window_.Document;
  host.Reload = window_.ReloadOptions;
  host.ShowHelp = window_.ShowHelp;
  TFopzExp dialog(host, window_.Parent);
  if (const auto hook = window_.OptionsHook ? window_.OptionsHook() : nullptr) {
    dialog.FormShow();
    return hook(dialog);
  }
  return dialog.exec();
}

void ExportCommands::BuildBrowserMenu() {
  QMenu* menu = window_.PreviewMenu;
  QAction* separator = window_.BrowserSeparator;
  if (!menu || !separator) return;
  const QList<QAction*> items = menu->actions();
  for (qsizetype i = items.indexOf(separator) + 1; i < items.size(); ++i) {
    menu->removeAction(items[i]);
    items[i]->deleteLater();
  }
  bool ok = false;
  const int count = std::clamp(ReadSubOption(QStringLiteral("Browser"), QStringLiteral("num")).toInt(&ok), 0, 100);
  separator->setVisible(ok && count > 0);
  if (!ok) return;
  for (int n = 0; n < count; ++n) {
    const QString name = ReadSubOption(QStringLiteral("Browser\\") + QString::number(n), QStringLiteral("Name"));
    QAction* page = menu->addAction(QStringLiteral("Corrente pagina in ") + name);
    page->setData(n);
    QObject::connect(page, &QAction::triggered, page, [this, n] { PreviewPage(n); });
    QAction* all = menu->addAction(QStringLiteral("Tutto l'ipertesto in ") + name);
    all->setData(n);
    QObject::connect(all, &QAction::triggered, all, [this, n] { PreviewAll(n); });
  }
}

QString ExportProgressText(int pag, int tot, int phase) {
  return QStringLiteral("Export in corso, fase %1: %2%").arg(phase).arg(ExportProgressPercent(pag, tot));
}
