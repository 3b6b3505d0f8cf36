#include "mainwindow/widgets/import_commands.h"

#include "converters/html_export.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/property_rows.h"
#include "mainwindow/file_command_rules.h"
#include "dialogs/links/widgets/link_dialogs.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/gallery_commands.h"
#include "mainwindow/widgets/help_commands.h"
#include "mainwindow/widgets/import_dialog.h"
#include "mainwindow/widgets/main_command_rules.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/open_html_chooser.h"
#include "mainwindow/widgets/selection_feedback.h"
#include "mainwindow/widgets/style_commands.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// The "Path" tab is hidden and shown again, so that its file list is filled
// for the folder the options name.
void showPathTab(TFimp& dialog) {
  QTabWidget& tabs = *dialog.PageControl2;
  ShowSheet(&tabs, dialog.TSnormalPath, false);
  ShowSheet(&tabs, dialog.TSnormalPath, true);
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

ImportCommands::ImportCommands(MainServices& services, TAEHset& document, TInsiemeCornici& editor,
                               HypertextConverters converters)
    : services_(services), document_(document), editor_(editor), converters_(converters) {}

bool ImportCommands::pastePage(const QString& hypertext, int page) {
  LinkDialogHost host;
  host.Document = &document_;
  host.MainEditor = &editor_;
  host.CurrentPageInstance = [this] { return services_.Feedback->GetCurrentPage(); };
  host.ShowPage = [this](int shown) { editor_.SetMainPageNumber(shown); };
  host.ShowHelp = [this](QWidget*) { services_.Help->ShowHelp(); };
  LinkTargetRequest request;
  request.Mode = ChooserMode::PastePage;
  request.SourceFile = hypertext;
  request.SourcePage = page;
  return ChooseLinkTarget(host, request, services_.Window->DialogParent(), services_.LinkChooserHook).Ok;
}

ImportDialogHost ImportCommands::host() {
  TInsiemeCornici* editor = &editor_;
  for (TAEHconv* converter : converters_.All()) converter->LinkedAEHset = &document_;
  shownPage_ = -1;
  ImportDialogHost host;
  host.Document = &document_;
  host.Converters = converters_;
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
  host.ShowHelp = [this](QWidget*) { services_.Help->ShowHelp(); };
  host.InsertIndex = [editor](const IndexLines& lines) {
    if (!editor->ActiveSelAttributes()) {
      if (editor->MainPageNumber() < 0) editor->SetMainPageNumber(0);
      editor->ClearSelection();
      editor->CaretToPageStart();
      // The import dialog is the active window: the focus given to the
      // page's box takes only once the main window is active again, and the
      // box is not yet the edited control. It is made so here, or with a
      // picture (or nothing) selected the index was not put anywhere.
      if (!editor->ActiveSelAttributes())
        if (TAEHbox* box = editor->MainPageBox()) editor->DoEditStart(box);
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
  return aeh::KindCount(document_, KindOrdinal(TOggettiHel::stileParagrafo));
}

void ImportCommands::afterImport(int styleSlotsBefore, int firstNewPage) {
  if (firstNewPage >= 0) services_.Session->SetModified(true);
  if (styleSlots() != styleSlotsBefore) services_.Styles->FillStyleBox();
  services_.Feedback->RefreshTextControls();
}

int ImportCommands::importAtOnce(const QString& fileName, bool openedDirectly, bool* lost) {
  const int styles = styleSlots();
  TFimp dialog(host(), services_.Window->DialogParent());
  dialog.OpenedDirectly = openedDirectly;
  dialog.AddFile(fileName);
  showPathTab(dialog);
  // Shown while it works (its progress and its Annulla), never waited on.
  dialog.show();
  dialog.BOkClick();
  afterImport(styles, dialog.FirstNewPage());
  if (lost) *lost = dialog.CharactersLost();
  return dialog.FirstNewPage();
}

void ImportCommands::ImportPages() {
  services_.Window->RunCommand(rulesOf(MainCommand::ImportPages), [this] {
    if (services_.Window->HelpMode() || LowResources(true)) return;
    const int styles = styleSlots();
    TFimp dialog(host(), services_.Window->DialogParent());
    showPathTab(dialog);
    ShowModalOrHook(services_.ImportDialogHook, dialog);
    afterImport(styles, dialog.FirstNewPage());
  });
  services_.Window->Refocus();
}

void ImportCommands::ImportFile(const QString& fileName) {
  const int styles = styleSlots();
  TFimp dialog(host(), services_.Window->DialogParent());
  dialog.AddFile(fileName);
  ShowModalOrHook(services_.ImportDialogHook, dialog);
  afterImport(styles, dialog.FirstNewPage());
}

void ImportCommands::ImportAsNewDocument(const QString& fileName, bool askSave) {
  // Word documents have no reader here (no word processor to convert them):
  // said before the open document is replaced.
  if (TFimp::FormatOfFile(fileName) < 0) {
    MsgInfo(QString::fromUtf8(WordFileMessage));
    return;
  }
  if (askSave && !services_.Session->QuerySaveChanges()) return;
  services_.Session->NewBlankDocument();
  // The document is the file from now on: a save writes it in its format.
  services_.Session->SetCaption(fileName);
  services_.Session->AddRecentFile(fileName);
  services_.Session->SetModified(false);
  // A file that gave no page (its import said why) does not name the blank
  // document: a save would write over it. Nor does one whose characters the
  // document could not hold (the import named them): a save would write
  // them over as "?".
  bool lost = false;
  if (importAtOnce(fileName, true, &lost) < 0 || lost)
    services_.Session->SetCaption(QString::fromLatin1(UntitledName));
  // The import made the file's pages of a document that has no other.
  services_.Session->SetModified(false);
  services_.Window->Refocus();
}

void ImportCommands::OpenHtmlFile(const QString& fileName, bool askSave) {
  int pageId = 0;
  QString marked;
  TAEHtoHtml::ReadPageMarker(fileName, pageId, marked);
  TFScegliApriHtml chooser(services_.Window->DialogParent());
  chooser.SourceHypertext = markedHypertextFile(fileName, marked);
  chooser.FormShow();
  const int answer = RunModalOrHook(services_.OpenHtmlChooserHook, chooser);
  if (answer != QDialog::Accepted) {
    services_.Window->Refocus();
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
      if (askSave && !services_.Session->QuerySaveChanges()) return;
      services_.Session->NewBlankDocument();
      importAtOnce(fileName, false);
      break;
    case 2: {
      if (askSave && !services_.Session->QuerySaveChanges()) return;
      services_.Session->NewBlankDocument();
      TFimp dialog(host(), services_.Window->DialogParent());
      dialog.AddFile(fileName);
      dialog.Eroot->setText(QFileInfo(fileName).absoluteFilePath());
      dialog.PageControl1->setCurrentWidget(dialog.TSpath);
      dialog.PageControl2->setCurrentWidget(dialog.TSrecur);
      dialog.BDetListaClick();
      ShowModalOrHook(services_.ImportDialogHook, dialog);
      if (dialog.result() != QDialog::Accepted) editor_.ShowCoverPage();
      afterImport(styles, dialog.FirstNewPage());
      break;
    }
    case 3: {
      // The page in its own hypertext, as that hypertext is: its edit
      // password still decides the mode.
      if (askSave && !services_.Session->QuerySaveChanges()) return;
      services_.Session->LoadDocument(source, false);
      if (aeh::AEHFileName(document_).compare(source, Qt::CaseInsensitive) == 0 && pageId >= 0 &&
          pageId < aeh::KindCount(document_, KindOrdinal(TOggettiHel::testoHtml))) {
        TAEHoggetto* page = aeh::ObjectAt(document_, KindOrdinal(TOggettiHel::testoHtml), pageId);
        if (page && !page->IsDeleted()) editor_.SetMainPageNumber(pageId);
      }
      services_.Window->Refocus();
      return;
    }
    case 4:
      // A copy: the new-hypertext chooser opens on the hypertext; what it
      // chooses loads as a new, unnamed document (its edit password still
      // decides the mode).
      if (services_.Gallery->ChooseNewHypertext(source, askSave) &&
          services_.Window->FileName() == QLatin1String(UntitledName)) {
        aeh::SetModified(document_, true);
        services_.Session->SetModified(true);
      }
      services_.Window->Refocus();
      return;
    case 5:
      // A new hypertext whose first page is the page copied out of its own.
      if (askSave && !services_.Session->QuerySaveChanges()) return;
      services_.Session->NewBlankDocument();
      editor_.ShowCoverPage();
      pastePage(source, pageId);
      break;
    case 6:
      // The page copied into a new page of the open hypertext: the editor
      // shows a page past the last one, which makes it.
      editor_.SetMainPageNumber(aeh::KindCount(document_, KindOrdinal(TOggettiHel::testoHtml)) + 1);
      if (pastePage(source, pageId)) services_.Session->SetModified(true);
      afterImport(styles, -1);
      services_.Window->Refocus();
      return;
    default:
      return;
  }
  if (choice >= 1 && choice <= 5) {
    services_.Session->SetModified(true);
    services_.Window->ApplyEditMode(true);
  }
  if (choice == 5) afterImport(styles, -1);
  services_.Window->Refocus();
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
      if (pastePage(source, pageId)) services_.Session->SetModified(true);
      afterImport(styles, -1);
      services_.Window->Refocus();
      return;
    }
  }
  // A Word document first: no format here reads it.
  if (TFimp::FormatOfFile(first) < 0) {
    MsgInfo(QString::fromUtf8(WordFileMessage));
    return;
  }
  const int styles = styleSlots();
  TFimp dialog(host(), services_.Window->DialogParent());
  dialog.AddFile(first);
  showPathTab(dialog);
  for (qsizetype i = 1; i < files.size(); ++i) {
    if (dialog.IsFormatFile(files[i]) && QFileInfo(files[i]).isFile()) dialog.AddFile(files[i]);
  }
  ShowModalOrHook(services_.ImportDialogHook, dialog);
  afterImport(styles, dialog.FirstNewPage());
  services_.Window->Refocus();
}
