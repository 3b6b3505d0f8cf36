// What the window shows of its document as a file: the caption, the recent
// files' menu, a new or loaded document, a file dropped on the editor, and
// what the document session (document_session.h: new, open, the saves) reads
// of the window. Every open ends in LoadDocument. A save that was asked for
// and failed never lets the document be replaced.

#include "mainwindow/widgets/main_form.h"

#include "dialogs/links/widgets/search_window.h"

#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "dialogs/links/widgets/image_chooser.h"
#include "dialogs/links/widgets/report_windows.h"
#include "dialogs/properties/widgets/image_properties_dialog.h"
#include "document/document_access.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/absorbed_failure.h"
#include "foundation/file_listing.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/text_utils.h"
#include "foundation/widgets/file_dialogs.h"
#include "publishing/ftp_configurations.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QListWidget>
#include <QFileDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

namespace {

// A file named relative to the working folder, by its whole path: the name
// the caption, the recent files and "LastFile" keep.
QString wholePath(const QString& fileName) {
  return fileName.isEmpty() ? fileName : QFileInfo(fileName).absoluteFilePath();
}

} // namespace

void TMainForm::refocus() {
  try {
    if (!Editor->PageErrorLatch) Editor->RefocusActiveControl();
  } catch (...) {
    absorbFailure("the focus comes back on the next refocus");
  }
}

// --- question, caption ------------------------------------------------------------------------

void TMainForm::SetCaption(const QString& fileName) {
  if (FHelpMode) {
    const std::string title = aeh::Header(*mainAEHset).str(hdr::Title, 79);
    QString text = QString::fromLatin1(title.c_str()) + QStringLiteral(" - (");
    setWindowTitle(text.left(83) + ProgramTitle + QLatin1Char(')'));
    return;
  }
  FFileName = fileName;
  QString caption = QFileInfo(fileName).fileName();
  if (isInFolder(fileName, ExamplesFolder())) caption += QStringLiteral(" [esempio]");
  setWindowTitle(caption + QStringLiteral(" - ") + ProgramTitle);
}

// --- new and load -------------------------------------------------------------------------------

void TMainForm::applyEditMode(bool edit) {
  Editor->SetReadOnly(!edit);
  Editor->SetSaveOnExit(edit);
  if (edit) FEditUsed = 1;
  else HideEditingToolbars();
  ApplyItemsByMode();
}

void TMainForm::NewBlankDocument() {
  FIdle = 0;
  SetCaption(QString::fromLatin1(UntitledName));
  Editor->ClosePage();
  aeh::New(*mainAEHset);
  Editor->SetTmpFrameSetMode(false);
  // What the searches window found belongs to the document that went.
  Tools->MarkSearchesOutdated();
  LoadExportOptions();
  if (FHelpMode) {
    Editor->ShowCoverPage();
  } else {
    bool ok = false;
    const int language = ReadSubOption(QStringLiteral("orto"), QStringLiteral("lang")).toInt(&ok);
    aeh::Header(*mainAEHset).setU16(hdr::Language, static_cast<quint16>(ok && language > 0 ? language : 1040));
    applyEditMode(true);
    Editor->ShowCoverPage();
    SetModified(false);
  }
  Tools->RefreshKeywordsWindow();
  FIdle = 1;
  refocus();
}

void TMainForm::LoadDocument(const QString& name, bool asTemplate) {
  const QString fileName = wholePath(name);
  FIdle = 0;
  struct Idle {
    quint8& flag;
    ~Idle() { flag = 1; }
  } idle{FIdle};
  Editor->ClosePage();
  aeh::New(*mainAEHset);
  Editor->SetTmpFrameSetMode(false);
  aeh::LoadFromFile(*mainAEHset, fileName);
  setWindowTitle(ProgramTitle + QLatin1Char(' ') + QFileInfo(fileName).fileName());

  if (aeh::AEHFileName(*mainAEHset).compare(fileName, Qt::CaseInsensitive) != 0) {
    // Said once: a file that cannot be read is not tried again at the next
    // start, as the last file or from the recent files.
    RemoveRecentFile(fileName);
    if (FLastFile == fileName) FLastFile.clear();
    if (ReadOption(QStringLiteral("LastFile")) == fileName) WriteOption(QStringLiteral("LastFile"), QString());
    if (aeh::AEHFileName(*mainAEHset).isEmpty()) SetCaption(QString::fromLatin1(UntitledName));
  } else if (asTemplate) {
    SetCaption(QString::fromLatin1(UntitledName));
  } else {
    SetCaption(fileName);
    AddRecentFile(fileName);
    if (!FHelpMode) AddToRecentDocs(fileName);
  }
  SetModified(false);
  Options->MatchSpellerToDocument();
  LoadExportOptions();
  const bool edit = !FHelpMode && aeh::EditPasswordDigest(*mainAEHset) == ".";
  applyEditMode(edit);
  FEditUsed = edit ? 1 : 0;
  // The remarks panel opens by itself when the first page has a remark.
  FShowRemarksPending = FHelpMode ? 0 : 1;
  Editor->ShowCoverPage();
  Search->ResetKeywordLists();
  Tools->MarkSearchesOutdated();
  Tools->RefreshKeywordsWindow();
  refocus();
}

void TMainForm::EditorDropFile(QObject*, const QStringList& files, QObject*) {
  if (files.isEmpty()) return;
  command(CommandRules{CommandGuard::Ready, true}, [this, files] {
    const QString& file = files.front();
    const OpenAction action = openActionFor(file);
    if (action == OpenAction::Hypertext) {
      if (Session->QuerySaveChanges()) LoadDocument(file, false);
    } else if (!FHelpMode && action == OpenAction::Special) {
      Session->OpenSpecialFile(file, lowerExtension(file));
    } else if (!FHelpMode && action == OpenAction::Picture && Editing->Text()) {
      Inserting->DroppedPicture(file);
    } else if (!FHelpMode && (action == OpenAction::Import || action == OpenAction::Html)) {
      Importing->ImportDroppedFiles(files);
    }
  });
}

// --- recent files ---------------------------------------------------------------------------------

void TMainForm::AddRecentFile(const QString& fileName) {
  if (FHelpMode) return;
  FLastFile = fileName;
  if (FRecentFiles.add(fileName, ExamplesFolder())) rebuildRecentMenu();
}

void TMainForm::RemoveRecentFile(const QString& fileName) {
  if (FRecentFiles.remove(fileName)) rebuildRecentMenu();
}

void TMainForm::rebuildRecentMenu() {
  for (QAction* item : recentItems_) {
    FileMenu->removeAction(item);
    item->deleteLater();
  }
  recentItems_.clear();
  for (const QString& path : FRecentFiles.entries()) {
    auto* item = new QAction(path, FileMenu);
    connect(item, &QAction::triggered, this, [this, path] { Session->OpenRecent(path); });
    FileMenu->addAction(item);
    recentItems_.append(item);
  }
  Nrecent->setVisible(!recentItems_.isEmpty());
}

// --- what the saves read of the window ----------------------------------------------------------

void TMainForm::buildSession() {
  DocumentSessionWindow window;
  window.Parent = this;
  window.Document = mainAEHset;
  window.Editor = Editor;
  window.Converters = {mainAEHtoHtml.get(), mainAEHtortf.get(), mainAEHtoTxt.get()};
  window.Idle = &FIdle;
  window.FileName = [this] { return FFileName; };
  window.HelpMode = [this] { return FHelpMode != 0; };
  window.Modified = [this] { return IsModified(); };
  window.SetModified = [this](bool modified) { SetModified(modified); };
  window.SetCaption = [this](const QString& name) { SetCaption(name); };
  window.AddRecentFile = [this](const QString& name) { AddRecentFile(name); };
  window.StoreRemark = [this] { StorePageRemark(); };
  window.LoadRemark = [this] { LoadPageRemark(); };
  window.ExamplesFolder = [this] { return ExamplesFolder(); };
  window.TemplatesFolder = [this] { return TemplatesFolder(); };
  window.PageTemplatesFolder = [] { return PageCommands::TemplatesFolder(); };
  window.Saved = [this] {
    if (TimerSave->isActive()) TimerSave->start();
  };
  window.SaveStarted = [this] { FileSaveItem->setEnabled(false); };
  window.SaveDialogHook = [this] { return SaveDialogHook; };
  window.ExportDialog = [this](const QString& name) { Exporting->ShowDialog(name); };
  window.RunDialog = [this](QDialog& dialog) { return runToolDialog(dialog); };
  window.OpenDialogHook = [this] { return OpenDialogHook; };
  window.NewDocument = [this] { NewBlankDocument(); };
  window.LoadDocument = [this](const QString& name, bool asTemplate) { LoadDocument(name, asTemplate); };
  window.OpenPrototypeLibrary = [this](const QString& name) { Prototypes->Open(name); };
  window.OpenCdSettings = [this](const QString& name) { Cd->Open(name); };
  window.ImportAsNewDocument = [this](const QString& name, bool askSave) {
    Importing->ImportAsNewDocument(name, askSave);
  };
  window.OpenHtml = [this](const QString& name, bool askSave) { Importing->OpenHtmlFile(name, askSave); };
  lendRunner(window);
  Session = std::make_unique<DocumentSession>(std::move(window));
}
