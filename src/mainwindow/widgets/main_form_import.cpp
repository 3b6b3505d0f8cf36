// The main window's imports: the import command (the import dialog,
// import_dialog.h, over the open document), HTML, RTF and text files opened
// or dropped on the window, and the chooser "Apri" (open_html_chooser.h) that
// says what becomes of an opened HTML file. The editor closes its page while
// HTML is imported and shows the first new page afterwards; after an RTF
// import with headings the editor keeps its page and takes the index at its
// caret. A page exported from a hypertext that can be found is copied out of
// that hypertext (the link-target chooser's paste mode) rather than imported
// from its HTML.

#include "mainwindow/widgets/main_form.h"

#include "converters/html_export.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "dialogs/links/widgets/link_dialogs.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "mainwindow/file_command_rules.h"
#include "mainwindow/widgets/import_dialog.h"
#include "mainwindow/widgets/open_html_chooser.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>

namespace {

int styleSlots(const TAEHset& document) { return aeh::KindCount(document, KindOrdinal(TOggettiHel::stileParagrafo)); }

// The "Path" tab is hidden and shown again, so that its file list is filled
// for the folder the options name.
void showPathTab(TFimp& dialog) {
  QTabWidget& tabs = *dialog.PageControl2;
  tabs.setTabVisible(tabs.indexOf(dialog.TSnormalPath), false);
  tabs.setTabVisible(tabs.indexOf(dialog.TSnormalPath), true);
  tabs.setCurrentWidget(dialog.TSnormalPath);
}

// The link-target chooser in paste mode on a page of a hypertext file: the
// author sees the page and copies it (or another) into the page the editor
// shows. True when something was pasted.
bool pastePageFrom(TMainForm& form, const QString& hypertext, int page) {
  LinkDialogHost host;
  host.Document = form.mainAEHset;
  host.MainEditor = form.Editor;
  host.CurrentPageInstance = [&form] { return form.GetCurrentPage(); };
  host.ShowPage = [&form](int shown) { form.Editor->SetMainPageNumber(shown); };
  host.ShowHelp = [&form](QWidget*) { form.Help->ShowHelp(); };
  LinkTargetRequest request;
  request.Mode = 10;
  request.SourceFile = hypertext;
  request.SourcePage = page;
  return ChooseLinkTarget(host, request, &form, form.LinkChooserHook).Ok;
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

ImportDialogHost TMainForm::importHost() {
  mainAEHtoHtml->LinkedAEHset = mainAEHset;
  mainAEHtoTxt->LinkedAEHset = mainAEHset;
  mainAEHtortf->LinkedAEHset = mainAEHset;
  importShownPage_ = -1;
  ImportDialogHost host;
  host.Document = mainAEHset;
  host.Html = mainAEHtoHtml.get();
  host.Rtf = mainAEHtortf.get();
  host.Txt = mainAEHtoTxt.get();
  host.ClosePage = [this] {
    importShownPage_ = Editor->MainPageNumber();
    Editor->SetMainPageNumber(-1);
  };
  host.ShowPage = [this](int page) {
    try {
      Editor->SetMainPageNumber(page >= 0 ? page : importShownPage_);
    } catch (...) {
      // The page is shown again by the next page change.
    }
  };
  host.ShownPage = [this] { return Editor->MainPageNumber(); };
  host.InsertIndex = [this](const IndexLines& lines) {
    if (!Editor->ActiveSelAttributes()) {
      if (Editor->MainPageNumber() < 0) Editor->SetMainPageNumber(0);
      Editor->ClearSelection();
      Editor->CaretToPageStart();
    }
    // The first refocus makes the page's box the active control.
    Editor->ClearSelection();
    TAEHTextAttributes* text = Editor->ReadOnly ? nullptr : Editor->ActiveSelAttributes();
    if (!text) return;
    text->InsertIndex(lines, 0, std::string());
    Editor->Modified = true;
    Editor->ClearSelection();
    Editor->CaretToPageStart();
  };
  return host;
}

void TMainForm::afterImport(int styleSlotsBefore, int firstNewPage) {
  if (firstNewPage >= 0) SetModified(true);
  if (styleSlots(*mainAEHset) != styleSlotsBefore) FillStyleCombo();
  RefreshTextControls();
}

int TMainForm::importAtOnce(const QString& fileName, bool openedDirectly) {
  const int styles = styleSlots(*mainAEHset);
  TFimp dialog(importHost(), this);
  dialog.OpenedDirectly = openedDirectly;
  dialog.AddFile(fileName);
  showPathTab(dialog);
  // Shown while it works (its progress and its Annulla), never waited on.
  dialog.show();
  dialog.BOkClick();
  afterImport(styles, dialog.FirstNewPage());
  return dialog.FirstNewPage();
}

void TMainForm::Importa1Click() {
  command(MainCommand::ImportPages, [this] {
    if (FHelpMode || LowResources(true)) return;
    const int styles = styleSlots(*mainAEHset);
    TFimp dialog(importHost(), this);
    showPathTab(dialog);
    if (ImportDialogHook) ImportDialogHook(dialog);
    else dialog.exec();
    afterImport(styles, dialog.FirstNewPage());
  });
  refocus();
}

void TMainForm::ImportAsNewDocument(const QString& fileName, bool askSave) {
  // Word documents have no reader here (no word processor to convert them):
  // said before the open document is replaced.
  if (TFimp::FormatOfFile(fileName) < 0) {
    MsgInfo(QString::fromUtf8(WordFileMessage));
    return;
  }
  if (askSave && !QuerySaveChanges()) return;
  NewBlankDocument();
  // The document is the file from now on: a save writes it in its format.
  SetCaption(fileName);
  AddRecentFile(fileName);
  SetModified(false);
  // A file that gave no page (its import said why) does not name the blank
  // document: a save would write over it.
  if (importAtOnce(fileName, true) < 0) SetCaption(QString::fromLatin1(UntitledName));
  // The import made the file's pages of a document that has no other.
  SetModified(false);
  refocus();
}

void TMainForm::OpenHtmlFile(const QString& fileName, bool askSave) {
  int pageId = 0;
  QString marked;
  TAEHtoHtml::ReadPageMarker(fileName, pageId, marked);
  TFScegliApriHtml chooser(this);
  chooser.SourceHypertext = markedHypertextFile(fileName, marked);
  chooser.FormShow();
  const int answer = OpenHtmlChooserHook ? OpenHtmlChooserHook(chooser) : chooser.exec();
  if (answer != QDialog::Accepted) {
    refocus();
    return;
  }
  const QString source = chooser.SourceHypertext;
  int choice = chooser.Choice;
  // Without the hypertext, its choices become those of a page without one.
  if (choice >= 3 && !chooser.SourceExists()) {
    static constexpr int Fallback[] = {2, 2, 1, 0};
    choice = Fallback[choice - 3];
  }
  const int styles = styleSlots(*mainAEHset);
  switch (choice) {
    case 0:
      importAtOnce(fileName, false);
      break;
    case 1:
      if (askSave && !QuerySaveChanges()) return;
      NewBlankDocument();
      importAtOnce(fileName, false);
      break;
    case 2: {
      if (askSave && !QuerySaveChanges()) return;
      NewBlankDocument();
      TFimp dialog(importHost(), this);
      dialog.AddFile(fileName);
      dialog.Eroot->setText(QFileInfo(fileName).absoluteFilePath());
      dialog.PageControl1->setCurrentWidget(dialog.TSpath);
      dialog.PageControl2->setCurrentWidget(dialog.TSrecur);
      dialog.BDetListaClick();
      if (ImportDialogHook) ImportDialogHook(dialog);
      else dialog.exec();
      if (dialog.result() != QDialog::Accepted) Editor->ShowCoverPage();
      afterImport(styles, dialog.FirstNewPage());
      break;
    }
    case 3: {
      // The page in its own hypertext, as that hypertext is: its edit
      // password still decides the mode.
      if (askSave && !QuerySaveChanges()) return;
      LoadDocument(source, false);
      if (aeh::AEHFileName(*mainAEHset).compare(source, Qt::CaseInsensitive) == 0 && pageId >= 0 &&
          pageId < aeh::KindCount(*mainAEHset, KindOrdinal(TOggettiHel::testoHtml))) {
        TAEHoggetto* page = aeh::ObjectAt(*mainAEHset, KindOrdinal(TOggettiHel::testoHtml), pageId);
        if (page && !page->IsDeleted()) Editor->SetMainPageNumber(pageId);
      }
      refocus();
      return;
    }
    case 4:
      // A copy: the new-hypertext chooser opens on the hypertext; what it
      // chooses loads as a new, unnamed document (its edit password still
      // decides the mode).
      if (RunNewHypertextChooser(source, askSave) && FFileName == QLatin1String(UntitledName)) {
        aeh::SetModified(*mainAEHset, true);
        SetModified(true);
      }
      refocus();
      return;
    case 5:
      // A new hypertext whose first page is the page copied out of its own.
      if (askSave && !QuerySaveChanges()) return;
      NewBlankDocument();
      Editor->ShowCoverPage();
      pastePageFrom(*this, source, pageId);
      break;
    case 6:
      // The page copied into a new page of the open hypertext: the editor
      // shows a page past the last one, which makes it.
      Editor->SetMainPageNumber(aeh::KindCount(*mainAEHset, KindOrdinal(TOggettiHel::testoHtml)) + 1);
      if (pastePageFrom(*this, source, pageId)) SetModified(true);
      afterImport(styles, -1);
      refocus();
      return;
    default:
      return;
  }
  if (choice >= 1 && choice <= 5) {
    SetModified(true);
    applyEditMode(true);
  }
  if (choice == 5) afterImport(styles, -1);
  refocus();
}

void TMainForm::ImportDroppedFiles(const QStringList& files) {
  if (files.isEmpty()) return;
  const QString& first = files.front();
  // A page exported from a hypertext at hand is copied out of it, not
  // imported from its HTML.
  if (openActionFor(first) == OpenAction::Html) {
    int pageId = 0;
    const QString source = existingMarkedHypertext(first, pageId);
    if (!source.isEmpty()) {
      const int styles = styleSlots(*mainAEHset);
      if (pastePageFrom(*this, source, pageId)) SetModified(true);
      afterImport(styles, -1);
      refocus();
      return;
    }
  }
  // A Word document first: no format here reads it.
  if (TFimp::FormatOfFile(first) < 0) {
    MsgInfo(QString::fromUtf8(WordFileMessage));
    return;
  }
  const int styles = styleSlots(*mainAEHset);
  TFimp dialog(importHost(), this);
  dialog.AddFile(first);
  showPathTab(dialog);
  for (qsizetype i = 1; i < files.size(); ++i) {
    if (dialog.IsFormatFile(files[i]) && QFileInfo(files[i]).isFile()) dialog.AddFile(files[i]);
  }
  if (ImportDialogHook) ImportDialogHook(dialog);
  else dialog.exec();
  afterImport(styles, dialog.FirstNewPage());
  refocus();
}
