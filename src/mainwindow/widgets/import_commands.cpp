#include "mainwindow/widgets/import_commands.h"

#include "converters/html_export.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/absorbed_failure.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "mainwindow/file_command_rules.h"
#include "mainwindow/widgets/import_dialog.h"
#include "mainwindow/widgets/main_commands.h"
#include "mainwindow/widgets/open_html_chooser.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// The "Path" tab is hidden and shown again, so that its file list is filled
// for the folder the options name.
void showPathTab(TFimp& dialog) {
  QTabWidget& tabs = *dialog.PageControl2;
  tabs.setTabVisible(tabs.indexOf(dialog.TSnormalPath), false);
  tabs.setTabVisible(tabs.indexOf(dialog.TSnormalPath), true);
  tabs.setCurrentWidget(dialog.TSnormalPath);
}

// The hypertext an HTML file was exported from, when it names one that
// exists; empty otherwise.
QString existingMarkedHypertext(const QString& htmlFile, int& pageId) {
  QString marked;
  pageId = 0;
  TAEHtoHtml::ReadPageMarker(htmlFile, pageId, marked);
  const QString source = markedHypertextFile(htmlFile, marked);
  return !source.isEmpty() && QFileInfo(source).isFile() ? source : QString();
}

} // namespace

ImportDialogHost ImportCommands::host() {
  TInsiemeCornici* editor = window_.Editor;
  for (TAEHconv* converter : window_.Converters.All()) converter->LinkedAEHset = window_.Document;
  shownPage_ = -1;
  ImportDialogHost host;
  host.Document = window_.Document;
  host.Converters = window_.Converters;
  host.ClosePage = [this, editor] {
    shownPage_ = editor->MainPageNumber();
    editor->SetMainPageNumber(-1);
  };
  host.ShowPage = [this, editor](int page) {
    try {
      editor->SetMainPageNumber(page >= 0 ? page : shownPage_);
    } catch (...) {
      absorbFailure("the page is shown again by the next page change");
    }
  };
  host.ShownPage = [editor] { return editor->MainPageNumber(); };
  host.InsertIndex = [editor](const IndexLines& lines) {
    if (!editor->ActiveSelAttributes()) {
      if (editor->MainPageNumber() < 0) editor->SetMainPageNumber(0);
      editor->ClearSelection();
      editor->CaretToPageStart();
    }
    // The first refocus makes the page's box the active control.
    editor->ClearSelection();
    TAEHTextAttributes* text = editor->ReadOnly ? nullptr : editor->ActiveSelAttributes();
    if (!text) return;
    text->InsertIndex(lines, 0, std::string());
    editor->Modified = true;
    editor->ClearSelection();
    editor->CaretToPageStart();
  };
  return host;
}

int ImportCommands::styleSlots() const {
  return aeh::KindCount(*window_.Document, KindOrdinal(TOggettiHel::stileParagrafo));
}

void ImportCommands::afterImport(int styleSlotsBefore, int firstNewPage) {
  if (firstNewPage >= 0) window_.SetModified(true);
  if (styleSlots() != styleSlotsBefore) window_.StylesChanged();
  window_.RefreshTextControls();
}

int ImportCommands::importAtOnce(const QString& fileName, bool openedDirectly) {
  const int styles = styleSlots();
  TFimp dialog(host(), window_.Parent);
  dialog.OpenedDirectly = openedDirectly;
  dialog.AddFile(fileName);
  showPathTab(dialog);
  // Shown while it works (its progress and its Annulla), never waited on.
  dialog.show();
  dialog.BOkClick();
  afterImport(styles, dialog.FirstNewPage());
  return dialog.FirstNewPage();
}

void ImportCommands::ImportPages() {
  window_.Run(commandEntry(MainCommand::ImportPages).Rules, [this] {
    if (window_.HelpMode() || LowResources(true)) return;
    const int styles = styleSlots();
    TFimp dialog(host(), window_.Parent);
    showPathTab(dialog);
    window_.ShowDialog(dialog);
    afterImport(styles, dialog.FirstNewPage());
  });
  window_.Refocus();
}

void ImportCommands::ImportFile(const QString& fileName) {
  const int styles = styleSlots();
  TFimp dialog(host(), window_.Parent);
  dialog.AddFile(fileName);
  window_.ShowDialog(dialog);
  afterImport(styles, dialog.FirstNewPage());
}

void ImportCommands::ImportAsNewDocument(const QString& fileName, bool askSave) {
  // Word documents have no reader here (no word processor to convert them):
  // said before the open document is replaced.
  if (TFimp::FormatOfFile(fileName) < 0) {
    MsgInfo(QString::fromUtf8(WordFileMessage));
    return;
  }
  if (askSave && !window_.QuerySave()) return;
  window_.NewDocument();
  // The document is the file from now on: a save writes it in its format.
  window_.SetCaption(fileName);
  window_.AddRecentFile(fileName);
  window_.SetModified(false);
  // A file that gave no page (its import said why) does not name the blank
  // document: a save would write over it.
  if (importAtOnce(fileName, true) < 0) window_.SetCaption(QString::fromLatin1(UntitledName));
  // The import made the file's pages of a document that has no other.
  window_.SetModified(false);
  window_.Refocus();
}

void ImportCommands::OpenHtmlFile(const QString& fileName, bool askSave) {
  int pageId = 0;
  QString marked;
  TAEHtoHtml::ReadPageMarker(fileName, pageId, marked);
  TFScegliApriHtml chooser(window_.Parent);
  chooser.SourceHypertext = markedHypertextFile(fileName, marked);
  chooser.FormShow();
  const int answer = window_.ShowOpenHtmlChooser(chooser);
  if (answer != QDialog::Accepted) {
    window_.Refocus();
    return;
  }
  const QString source = chooser.SourceHypertext;
  int choice = chooser.Choice;
  // Without the hypertext, its choices become those of a page without one.
  if (choice >= 3 && !chooser.SourceExists()) {
    static constexpr int Fallback[] = {2, 2, 1, 0};
    choice = Fallback[choice - 3];
  }
  const int styles = styleSlots();
  switch (choice) {
    case 0:
      importAtOnce(fileName, false);
      break;
    case 1:
      if (askSave && !window_.QuerySave()) return;
      window_.NewDocument();
      importAtOnce(fileName, false);
      break;
    case 2: {
      if (askSave && !window_.QuerySave()) return;
      window_.NewDocument();
      TFimp dialog(host(), window_.Parent);
      dialog.AddFile(fileName);
      dialog.Eroot->setText(QFileInfo(fileName).absoluteFilePath());
      dialog.PageControl1->setCurrentWidget(dialog.TSpath);
      dialog.PageControl2->setCurrentWidget(dialog.TSrecur);
      dialog.BDetListaClick();
      window_.ShowDialog(dialog);
      if (dialog.result() != QDialog::Accepted) window_.Editor->ShowCoverPage();
      afterImport(styles, dialog.FirstNewPage());
      break;
    }
    case 3: {
      // The page in its own hypertext, as that hypertext is: its edit
      // password still decides the mode.
      if (askSave && !window_.QuerySave()) return;
      window_.LoadDocument(source);
      if (aeh::AEHFileName(*window_.Document).compare(source, Qt::CaseInsensitive) == 0 && pageId >= 0 &&
          pageId < aeh::KindCount(*window_.Document, KindOrdinal(TOggettiHel::testoHtml))) {
        TAEHoggetto* page = aeh::ObjectAt(*window_.Document, KindOrdinal(TOggettiHel::testoHtml), pageId);
        if (page && !page->IsDeleted()) window_.Editor->SetMainPageNumber(pageId);
      }
      window_.Refocus();
      return;
    }
    case 4:
      // A copy: the new-hypertext chooser opens on the hypertext; what it
      // chooses loads as a new, unnamed document (its edit password still
      // decides the mode).
      if (window_.CopyHypertext(source, askSave) && window_.FileName() == QLatin1String(UntitledName)) {
        aeh::SetModified(*window_.Document, true);
        window_.SetModified(true);
      }
      window_.Refocus();
      return;
    case 5:
      // A new hypertext whose first page is the page copied out of its own.
      if (askSave && !window_.QuerySave()) return;
      window_.NewDocument();
      window_.Editor->ShowCoverPage();
      window_.PastePage(source, pageId);
      break;
    case 6:
      // The page copied into a new page of the open hypertext: the editor
      // shows a page past the last one, which makes it.
      window_.Editor->SetMainPageNumber(aeh::KindCount(*window_.Document, KindOrdinal(TOggettiHel::testoHtml)) + 1);
      if (window_.PastePage(source, pageId)) window_.SetModified(true);
      afterImport(styles, -1);
      window_.Refocus();
      return;
    default:
      return;
  }
  if (choice >= 1 && choice <= 5) {
    window_.SetModified(true);
    window_.EnterEditMode();
  }
  if (choice == 5) afterImport(styles, -1);
  window_.Refocus();
}

void ImportCommands::ImportDroppedFiles(const QStringList& files) {
  if (files.isEmpty()) return;
  const QString& first = files.front();
  // A page exported from a hypertext at hand is copied out of it, not
  // imported from its HTML.
  if (openActionFor(first) == OpenAction::Html) {
    int pageId = 0;
    const QString source = existingMarkedHypertext(first, pageId);
    if (!source.isEmpty()) {
      const int styles = styleSlots();
      if (window_.PastePage(source, pageId)) window_.SetModified(true);
      afterImport(styles, -1);
      window_.Refocus();
      return;
    }
  }
  // A Word document first: no format here reads it.
  if (TFimp::FormatOfFile(first) < 0) {
    MsgInfo(QString::fromUtf8(WordFileMessage));
    return;
  }
  const int styles = styleSlots();
  TFimp dialog(host(), window_.Parent);
  dialog.AddFile(first);
  showPathTab(dialog);
  for (qsizetype i = 1; i < files.size(); ++i) {
    if (dialog.IsFormatFile(files[i]) && QFileInfo(files[i]).isFile()) dialog.AddFile(files[i]);
  }
  window_.ShowDialog(dialog);
  afterImport(styles, dialog.FirstNewPage());
  window_.Refocus();
}
