// The document file commands: new, open, open recent, save, save as, the
// question before a document is replaced, the caption and the recent files.
// Every open ends in LoadDocument, every write of the document in
// SaveByFormat. A save that was asked for and failed never lets the document
// be replaced.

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

const char* const OpenFilter =
    "Carica documento Quillory (*.aeh)|*.aeh|Carica Backup Autom. documento Quillory (*.bak)|*.bak|"
    "Importa altri formati|*.htm;*.html;*.txt;*.asc;*.c;*.cpp;*.pas;*.ini";
const char* const SaveFilter =
    "Salva ipertesto Quillory (*.aeh)|*.aeh|Salva pagina corrente in RTF|*.rtf|Salva pagina corrente in TXT|"
    "*.txt;*.asc;*.c;*.pas";
// The save kind of each entry of the save filter, from index 1.
constexpr int SaveFilterKinds[] = {1, 4, 5};

// The extension a name given without one takes for a kind of save.
QString SaveKindExtension(int kind) {
  return kind == 4 ? QStringLiteral(".rtf") : kind == 5 ? QStringLiteral(".txt") : QStringLiteral(".aeh");
}

QString withoutExtension(const QString& fileName) {
  const QFileInfo info(fileName);
  const QString name = info.fileName();
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  const QString stem = dot < 0 ? name : name.left(dot);
  return info.path() == QLatin1String(".") && !fileName.contains(QLatin1Char('/')) ? stem
                                                                                     : QDir(info.path()).filePath(stem);
}

// A file named relative to the working folder, by its whole path: the name
// the caption, the recent files and "LastFile" keep.
QString wholePath(const QString& fileName) {
  return fileName.isEmpty() ? fileName : QFileInfo(fileName).absoluteFilePath();
}

} // namespace

QString TMainForm::EmergencyFileName() const {
  if (FFileName == QLatin1String(UntitledName))
    return QDir(GetSpecialFolder(5)).filePath(QStringLiteral("Senza titolo-(EmergencySaving).aeh"));
  return withoutExtension(FFileName) + QStringLiteral("-(EmergencySaving)") + lowerExtension(FFileName);
}

void TMainForm::refocus() {
  try {
    if (!Editor->PageErrorLatch) Editor->RefocusActiveControl();
  } catch (...) {
    absorbFailure("the focus comes back on the next refocus");
  }
}

// --- question, caption ------------------------------------------------------------------------

bool TMainForm::QuerySaveChanges() {
  // A remark being typed counts as a change of the document.
  StorePageRemark();
  if (FHelpMode || !IsModified()) return true;
  const int answer = MsgYesNoCancel(QStringLiteral("Salvo le modifiche fatte a %1?").arg(FFileName));
  if (answer == platform::ResultCancel) throw CommandAborted{};
  if (answer != platform::ResultYes) return true;
  FSaveDone = 0;
  SaveDocument();
  return FSaveDone != 0;
}

void TMainForm::SetCaption(const QString& fileName) {
  if (FHelpMode) {
    const std::string title = aeh::Header(*mainAEHset).str(hdr::Title, 79);
    QString text = QString::fromLatin1(title.c_str()) + QStringLiteral(" - (");
    setWindowTitle(text.left(83) + ProgramTitle + QLatin1Char(')'));
    return;
  }
  FFileName = fileName;
  QString caption = QFileInfo(fileName).fileName();
  if (IsInExamplesFolder(fileName)) caption += QStringLiteral(" [esempio]");
  setWindowTitle(caption + QStringLiteral(" - ") + ProgramTitle);
}

bool TMainForm::IsInExamplesFolder(const QString& fileName) const { return isInFolder(fileName, ExamplesFolder()); }

bool TMainForm::IsInTemplatesFolder(const QString& fileName) const {
  return isInFolder(fileName, TemplatesFolder()) || isInFolder(fileName, PageTemplatesFolder());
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
  MarkSearchesOutdated();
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
  RefreshKeywordsWindow();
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
  MatchSpellerToDocument();
  LoadExportOptions();
  const bool edit = !FHelpMode && aeh::EditPasswordDigest(*mainAEHset) == ".";
  applyEditMode(edit);
  FEditUsed = edit ? 1 : 0;
  // The remarks panel opens by itself when the first page has a remark.
  FShowRemarksPending = FHelpMode ? 0 : 1;
  Editor->ShowCoverPage();
  if (Fcerca) {
    try {
      Fcerca->ResetKeywordLists();
    } catch (...) {
      absorbFailure("the find window's lists wait for their next reload");
    }
  }
  MarkSearchesOutdated();
  RefreshKeywordsWindow();
  refocus();
}

// --- open ---------------------------------------------------------------------------------------

void TMainForm::OpenFile(const QString& name, bool askSave) {
  const QString fileName = wholePath(name);
  FIdle = 0;
  const QString ext = lowerExtension(fileName);
  switch (openActionFor(fileName)) {
    case OpenAction::Hypertext:
      if (askSave && !QuerySaveChanges()) break;
      LoadDocument(fileName, false);
      break;
    case OpenAction::Backup: {
      QString copy = backupCopyName(fileName, QDateTime::currentDateTime());
      if (!QFileInfo::exists(copy) && !QFile::copy(fileName, copy)) {
        MsgError(QStringLiteral("Impossibile creare la copia del backup: ") + copy);
        break;
      }
      if (askSave && !QuerySaveChanges()) break;
      LoadDocument(copy, false);
      break;
    }
    case OpenAction::Special:
      OpenSpecialFile(fileName, ext);
      break;
    case OpenAction::Picture:
      refocus();
      break;
    case OpenAction::Import:
      Importing->ImportAsNewDocument(fileName, askSave);
      break;
    case OpenAction::Html:
      Importing->OpenHtmlFile(fileName, askSave);
      break;
    case OpenAction::Shell:
      // Handed to the desktop's opener; never run as a program here.
      QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
      break;
  }
  FIdle = 1;
}

void TMainForm::OpenSpecialFile(const QString& fileName, const QString& extension) {
  if (extension == QLatin1String(".cus")) {
    OpenPrototypeLibrary(fileName);
    return;
  }
  if (extension == QLatin1String(".wzz")) {
    Cd->Open(fileName);
    return;
  }
  if (extension != QLatin1String(".ftpc")) {
    MsgInfo(QString::fromUtf8(NotYetMessage));
    return;
  }
  // An FTP configuration exported from another installation. It comes from
  // outside: it is added only when the user agrees, its password is not
  // kept, and the configuration in use stays selected.
  FtpConfiguration configuration;
  if (!ReadFtpcFile(fileName, configuration) || configuration.Server.isEmpty()) {
    MsgError(QStringLiteral("Il file non contiene una configurazione FTP: ") + fileName);
    return;
  }
  if (configuration.Name.isEmpty())
    configuration.Name = QStringLiteral("Default") + QString::number(FtpConfigurationCount());
  if (MsgYesNo(QStringLiteral("Aggiungere la configurazione FTP \"%1\" (server %2, utente %3)?")
                   .arg(configuration.Name, configuration.Server, configuration.User)) != platform::ResultYes)
    return;
  ImportFtpConfiguration(configuration);
  MsgInfo(QStringLiteral("Configurazione FTP \"%1\" aggiunta").arg(configuration.Name));
  QFile::remove(fileName);
}

void TMainForm::FileNew() {
  command(MainCommand::FileNew, [this] {
    if (QuerySaveChanges()) NewBlankDocument();
  });
}

bool TMainForm::runOpenDialog(QString& fileName) {
  if (OpenDialogHook) return OpenDialogHook(fileName);
  TQoOpenDialog dialog(this);
  dialog.SetOwnerWindow(this);
  dialog.SetFilter(QString::fromUtf8(OpenFilter));
  dialog.SetOptions(ofHideReadOnly | ofFileMustExist);
  if (FFileName != QLatin1String(UntitledName)) dialog.SetInitialDir(QFileInfo(FFileName).absolutePath());
  if (!dialog.Execute()) return false;
  fileName = dialog.FileName();
  return true;
}

void TMainForm::FileOpen() {
  command(MainCommand::FileOpen, [this] {
    // A save that was asked for and failed keeps the document: nothing opens.
    if (!QuerySaveChanges()) return;
    QString file;
    if (runOpenDialog(file)) OpenFile(file, false);
  });
}

// The recent files are items the file menu gains at run time; each opens
// its file as FileOpen opens the one chosen.
void TMainForm::RecentFileClick(const QString& fileName) {
  command(commandEntry(MainCommand::FileOpen).Rules, [this, fileName] {
    if (!QuerySaveChanges()) return;
    OpenFile(fileName, false);
  });
}

// A picture dropped on a text box: the image chooser on the file, then the
// picture's properties; OK of both inserts the new picture at the caret.
void TMainForm::insertDroppedPicture(const QString& file) {
  activateWindow();
  raise();
  TFimmagini chooser(mainAEHset, this);
  chooser.Mode = 3;
  chooser.PresetFile = file;
  const int chosen = ImageChooserHook ? ImageChooserHook(chooser) : chooser.exec();
  if (chosen != 1 || !chooser.ChosenImage) return;
  TFPropImm properties(propertyDialogHost(), this);
  std::unique_ptr<TAEHoggetto> fresh = chooser.ReleaseChosen(chooser.ChosenImage);
  if (fresh)
    properties.SetChosenImage(nullptr, std::move(fresh));
  else
    properties.SetChosenImage(chooser.ChosenImage);
  const int result = RunPropertyDialog ? RunPropertyDialog(properties) : properties.exec();
  if (result != QDialog::Accepted || !properties.NewInstance) return;
  properties.NewInstance->SetFloating(false);
  if (insertAtCaret(std::move(properties.NewInstance))) SetModified(true);
}

void TMainForm::EditorDropFile(QObject*, const QStringList& files, QObject*) {
  if (files.isEmpty()) return;
  command(CommandRules{CommandGuard::Ready, true}, [this, files] {
    const QString& file = files.front();
    const OpenAction action = openActionFor(file);
    if (action == OpenAction::Hypertext) {
      if (QuerySaveChanges()) LoadDocument(file, false);
    } else if (!FHelpMode && action == OpenAction::Special) {
      OpenSpecialFile(file, lowerExtension(file));
    } else if (!FHelpMode && action == OpenAction::Picture && Editing->Text()) {
      insertDroppedPicture(file);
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
    connect(item, &QAction::triggered, this, [this, path] { RecentFileClick(path); });
    FileMenu->addAction(item);
    recentItems_.append(item);
  }
  Nrecent->setVisible(!recentItems_.isEmpty());
}

// --- save -----------------------------------------------------------------------------------------

void TMainForm::FileSave() {
  command(MainCommand::FileSave, [this] {
    // Off while the save runs; the status pass after the command sets it
    // again.
    FileSaveItem->setEnabled(false);
    SaveDocument();
  });
}

void TMainForm::FileSaveAs() {
  command(MainCommand::FileSaveAs, [this] { SaveDocumentAs(); });
}

void TMainForm::SaveDocument() {
  if (FFileName == QLatin1String(UntitledName)) {
    SaveDocumentAs();
  } else if (Editor->PageErrorLatch) {
    const QString name = EmergencyFileName();
    SaveByFormat(name, -1, true, false);
    MsgError(QStringLiteral("Errore sconosciuto. File salvato come: ") + name +
             QStringLiteral(". Per favore uscire dal programma, ed eventualmente riavviare il sistema!"));
  } else {
    BeforeSave();
    SaveByFormat(FFileName, -1, true, false);
    AfterSave();
  }
}

// A save writes the document and goes on from the written file, whose pages
// are shown anew: the caret is put back where it was.
void TMainForm::BeforeSave() {
  StorePageRemark();
  Editor->SaveCaretPath(FCaretPath);
}

void TMainForm::AfterSave() {
  try {
    Editor->RestoreCaretPath(FCaretPath);
  } catch (...) {
    absorbFailure("the caret goes back as near as it can; the save itself is done");
  }
  FCaretPath.clear();
  LoadPageRemark();
}

bool TMainForm::runSaveDialog(const QString& folder, const QString& name, QString& fileName, int& filterIndex) {
  if (SaveDialogHook) {
    fileName = folder.isEmpty() ? name : QDir(folder).filePath(name);
    return SaveDialogHook(fileName, filterIndex);
  }
  TQorvSaveDialog dialog(this);
  dialog.SetDefaultExt(QStringLiteral("aeh"));
  dialog.SetFilter(QString::fromUtf8(SaveFilter));
  dialog.SetFilterIndex(1);
  dialog.SetOptions(ofOverwritePrompt);
  if (!folder.isEmpty()) dialog.SetInitialDir(folder);
  dialog.SetFileName(name);
  if (!dialog.Execute()) return false;
  const QStringList files = dialog.Files();
  fileName = files.isEmpty() ? dialog.FileName() : files.front();
  const int chosen = dialog.FilterIndex();
  filterIndex = chosen >= 1 && chosen <= 3 ? SaveFilterKinds[chosen - 1] : 1;
  return true;
}

void TMainForm::SaveDocumentAs() {
  const quint8 idle = FIdle;
  FIdle = 0;
  const bool failed = Editor->PageErrorLatch;
  if (!failed) BeforeSave();
  const bool untitled = FFileName == QLatin1String(UntitledName);
  QString file;
  int kind = 1;
  bool saved = false;
  if (runSaveDialog(untitled ? QString() : QFileInfo(FFileName).absolutePath(),
                    QFileInfo(withoutExtension(FFileName)).fileName(), file, kind)) {
    if (lowerExtension(file).isEmpty()) file += SaveKindExtension(kind);
    if (aeh::GetExpPrefix(*mainAEHset).empty()) {
      QString prefix = QFileInfo(withoutExtension(file)).fileName();
      prefix = QString::fromStdString(SafeFileChars(prefix.toStdString())).left(16).toLower();
      aeh::SetExpPrefix(*mainAEHset, prefix.toStdString());
    }
    // The page stays shown through the dialog, so its edits are stored
    // before a format that writes the page alone reads it (Refresh).
    SaveByFormat(file, kind, true, false);
    saved = FSaveDone != 0;
  }
  Editor->setEnabled(true);
  if (!failed) AfterSave();
  // After the editor failed, the save was the author's way out: tell where
  // the work went (a cancelled dialog wrote nothing, and says nothing).
  if (failed && saved)
    MsgError(QStringLiteral("Errore sconosciuto. File salvato come: ") + file +
             QStringLiteral(". Per favore uscire dal programma, ed eventualmente riavviare il sistema!"));
  FIdle = idle;
}

void TMainForm::Salvacomemodello1Click() {
  command(MainCommand::SaveAsTemplate, [this] {
    const QString folder = TemplatesFolder();
    QDir().mkpath(folder);
    // A new document is proposed as "Senza titolo1.aeh"; its own name stays
    // "Senza titolo" until a save gives it one.
    const QString name = FFileName == QLatin1String(UntitledName) ? QStringLiteral("Senza titolo1.aeh")
                                                                  : QFileInfo(FFileName).fileName();
    BeforeSave();
    QString file;
    int kind = 1;
    if (runSaveDialog(folder, name, file, kind)) {
      if (lowerExtension(file).isEmpty()) file += SaveKindExtension(kind);
      SaveByFormat(file, kind, true, true);
    }
    AfterSave();
  });
}

void TMainForm::SaveByFormat(const QString& fileName, int kind, bool refresh, bool asTemplate) {
  if (FHelpMode) return;
  FIdle = 0;
  FSaveDone = 1;
  const int saveKind = saveKindFor(fileName, kind);
  if (saveKind == 1) {
    // The file the author named, as named: the overwrite question was asked
    // about it. A name the system cannot take fails in the writer, with its
    // message.
    const QString& file = fileName;
    if (IsInExamplesFolder(file) || (!asTemplate && IsInTemplatesFolder(file))) {
      const QString question =
          IsInExamplesFolder(file)
              ? QStringLiteral("Sei sicuro di voler salvare questo file nella directory degli esempi? Scegli No per cambiare il path.")
              : QStringLiteral("Sei sicuro di voler salvare questo file come modello? Scegli No per cambiare il path.");
      const int answer = MsgYesNoCancel(question);
      if (answer == platform::ResultCancel) {
        FSaveDone = 0;
        FIdle = 1;
        return;
      }
      if (answer == platform::ResultNo) {
        FSaveDone = 0;
        SaveDocumentAs();
        FIdle = 1;
        return;
      }
    }
    // Another program may have saved over the file since it was read or
    // written here: its work is not replaced without asking.
    if (aeh::FileChangedOnDisk(*mainAEHset, file) &&
        MsgYesNo(QStringLiteral("Il file %1 \u00E8 stato cambiato da un altro programma dopo che Quillory lo ha "
                                "letto o salvato. Sovrascriverlo con il documento aperto?\n"
                                "Scegli No per lasciarlo com'\u00E8: le modifiche restano nel documento aperto, "
                                "che puoi salvare con un altro nome.")
                     .arg(file)) != platform::ResultYes) {
      FSaveDone = 0;
      refocus();
      FIdle = 1;
      return;
    }
    if (aeh::SaveToFile(*mainAEHset, file, 2, Editor->PageErrorLatch ? 1 : 0)) {
      SetCaption(file);
      SetModified(false);
      AddRecentFile(file);
      AddToRecentDocs(file);
      if (TimerSave->isActive()) TimerSave->start();
    } else {
      FSaveDone = 0;
      ShowSaveErrors();
    }
  } else if (saveKind == 4 || saveKind == 5) {
    // The page shown, as RTF or as text: its edits are stored first.
    const int page = Editor->MainPageNumber();
    if (refresh && page >= 0) {
      Editor->SetMainPageNumber(-1);
      Editor->SetMainPageNumber(page);
    }
    TAEHconv& converter = saveKind == 4 ? static_cast<TAEHconv&>(*mainAEHtortf) : *mainAEHtoTxt;
    converter.LinkedAEHset = mainAEHset;
    converter.SetExportPath(QFileInfo(fileName).absolutePath());
    converter.ExportFileName = fileName;
    converter.OnExpProgress = nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = page >= 0 && converter.ExportPage(nullptr, nullptr, page);
    QApplication::restoreOverrideCursor();
    if (!written) {
      FSaveDone = 0;
    } else if (aeh::KindCount(*mainAEHset, KindOrdinal(TOggettiHel::testoHtml)) == 1) {
      // A document of one page is that file from now on.
      SetCaption(fileName);
      SetModified(false);
      AddRecentFile(fileName);
    }
  } else {
    // Other formats ("altri formati", or a document named with another
    // extension) go through the export dialog; the hypertext itself is not
    // written. No save question here: this is a save already.
    FSaveDone = 0;
    Exporting->ShowDialog(fileName);
  }
  refocus();
  FIdle = 1;
}

void TMainForm::ShowSaveErrors() {
  if (FHelpMode) return;
  if (!aeh::ErrorList(*mainAEHset).isEmpty()) {
    TFlistErr errors;
    errors.setWindowTitle(QStringLiteral("Salvataggio non riuscito!"));
    errors.ListaErr->addItems(aeh::ErrorList(*mainAEHset));
    runToolDialog(errors);
  }
  refocus();
}
