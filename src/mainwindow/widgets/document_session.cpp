#include "mainwindow/widgets/document_session.h"

#include "converters/export_options.h"
#include "converters/html_export.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "dialogs/links/widgets/find_file_dialog.h"
#include "dialogs/links/widgets/report_windows.h"
#include "document/document_access.h"
#include "document/object_kinds.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/absorbed_failure.h"
#include "foundation/file_listing.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/scoped_override.h"
#include "foundation/text_utils.h"
#include "foundation/widgets/file_dialogs.h"
#include "publishing/ftp_configurations.h"
#include "mainwindow/file_command_rules.h"
#include "mainwindow/selection_rules.h"
#include "mainwindow/start_switches.h"
#include "mainwindow/widgets/main_commands.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QUrl>

namespace {

const char* const OpenFilter =
    "Carica documento Quillory (*.aeh)|*.aeh|Carica Backup Autom. documento Quillory (*.bak)|*.bak|"
    "Importa altri formati|*.htm;*.html;*.txt;*.asc;*.c;*.cpp;*.pas;*.ini";
// The save dialog's types; the index of each (from 1) is its kind of save:
// 1 the hypertext, 2 other formats (through the export dialog), 3, 4 and 5
// the page shown as HTML, RTF or text, 6 any file (through the export dialog).
const char* const SaveFilter =
    "Salva ipertesto Quillory (*.aeh)|*.aeh|Salva ipertesto altri formati|*.htm;*.rtf;*.txt;*.asc;*.c;*.pas;*.doc|"
    "Salva pagina corrente in HTML|*.htm|Salva pagina corrente in RTF|*.rtf|Salva pagina corrente in TXT|"
    "*.txt;*.asc;*.c;*.pas|Tutti i files (*.*)|*.*";
constexpr int SaveKindPageHtml = 3;
constexpr int SaveKinds = 6;

// The extension a name given without one takes for a kind of save; none for
// the kinds the export dialog writes.
QString SaveKindExtension(int kind) {
  switch (kind) {
    case 1: return QStringLiteral(".aeh");
    case SaveKindPageHtml: return QStringLiteral(".htm");
    case 4: return QStringLiteral(".rtf");
    case 5: return QStringLiteral(".txt");
    default: return {};
  }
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

const QString EmergencyMessage =
    QStringLiteral(". Per favore uscire dal programma, ed eventualmente riavviare il sistema!");

const QString SaveLocallyQuestion = QStringLiteral("E' necessario salvare il file anche in locale,\nlo faccio?");

} // namespace

bool DocumentSession::untitled() const { return window_.FileName() == QLatin1String(UntitledName); }

bool DocumentSession::inExamples(const QString& fileName) const {
  return isInFolder(fileName, window_.ExamplesFolder());
}

bool DocumentSession::inTemplates(const QString& fileName) const {
  return isInFolder(fileName, window_.TemplatesFolder()) || isInFolder(fileName, window_.PageTemplatesFolder());
}

QString DocumentSession::EmergencyFileName() const {
  const QString fileName = window_.FileName();
  if (untitled()) return QDir(GetSpecialFolder(5)).filePath(QStringLiteral("Senza titolo-(EmergencySaving).aeh"));
  return withoutExtension(fileName) + QStringLiteral("-(EmergencySaving)") + lowerExtension(fileName);
}

// --- the commands ---------------------------------------------------------------------------------

void DocumentSession::FileSave() {
  window_.Run(commandEntry(MainCommand::FileSave).Rules, [this] {
    // Off while the save runs; the status pass after the command sets it
    // again.
    window_.SaveStarted();
    Save();
  });
}

void DocumentSession::FileSaveAs() {
  window_.Run(commandEntry(MainCommand::FileSaveAs).Rules, [this] { SaveAs(); });
}

void DocumentSession::SaveAsTemplate() {
  window_.Run(commandEntry(MainCommand::SaveAsTemplate).Rules, [this] {
    const QString folder = window_.TemplatesFolder();
    QDir().mkpath(folder);
    // A new document is proposed as "Senza titolo1.aeh"; its own name stays
    // "Senza titolo" until a save gives it one.
    const QString name = untitled() ? QStringLiteral("Senza titolo1.aeh") : QFileInfo(window_.FileName()).fileName();
    beforeSave();
    QString file;
    int kind = 1;
    if (runSaveDialog(folder, name, file, kind)) {
      if (lowerExtension(file).isEmpty()) file += SaveKindExtension(kind);
      SaveByFormat(file, kind, true, true);
    }
    afterSave();
  });
}

void DocumentSession::FileNew() {
  window_.Run(commandEntry(MainCommand::FileNew).Rules, [this] {
    if (QuerySaveChanges()) NewBlankDocument();
  });
}

void DocumentSession::FileOpen() {
  window_.Run(commandEntry(MainCommand::FileOpen).Rules, [this] {
    // A save that was asked for and failed keeps the document: nothing opens.
    if (!QuerySaveChanges()) return;
    QString file;
    if (runOpenDialog(file)) OpenFile(file, false);
  });
}

// The recent files are items the file menu gains at run time; each opens
// its file as FileOpen opens the one chosen.
void DocumentSession::OpenRecent(const QString& fileName) {
  window_.Run(commandEntry(MainCommand::FileOpen).Rules, [this, fileName] {
    if (!QuerySaveChanges()) return;
    OpenFile(fileName, false);
  });
}

bool DocumentSession::runOpenDialog(QString& fileName) {
  if (const auto hook = window_.OpenDialogHook()) return hook(fileName);
  TQoOpenDialog dialog(window_.Parent);
  dialog.SetOwnerWindow(window_.Parent);
  dialog.SetFilter(QString::fromUtf8(OpenFilter));
  dialog.SetOptions(ofHideReadOnly | ofFileMustExist);
  if (!untitled()) dialog.SetInitialDir(QFileInfo(window_.FileName()).absolutePath());
  if (!dialog.Execute()) return false;
  fileName = dialog.FileName();
  return true;
}

void DocumentSession::FindFile() {
  window_.Run(commandEntry(MainCommand::FindFile).Rules, [this] {
    const QString file = FindFileDialog(window_.Parent, 0, {}, {}, window_.FindFileHook());
    if (file.isEmpty()) return;
    // A save that was asked for and failed keeps the document: nothing opens.
    if (!QuerySaveChanges()) return;
    OpenFile(file, false);
  });
}

void DocumentSession::DropFiles(const QStringList& files) {
  if (files.isEmpty()) return;
  window_.Run(CommandRules{CommandGuard::Ready, true}, [this, files] {
    const QString& file = files.front();
    const bool help = window_.HelpMode();
    const OpenAction action = openActionFor(file);
    if (action == OpenAction::Hypertext) {
      if (QuerySaveChanges()) LoadDocument(file, false);
    } else if (!help && action == OpenAction::Special) {
      OpenSpecialFile(file, lowerExtension(file));
    } else if (!help && action == OpenAction::Picture && window_.TextActive()) {
      window_.InsertPicture(file);
    } else if (!help && (action == OpenAction::Import || action == OpenAction::Html)) {
      window_.ImportFiles(files);
    }
  });
}

// --- new and load ---------------------------------------------------------------------------------

void DocumentSession::SetCaption(const QString& fileName) {
  if (window_.HelpMode()) {
    const std::string title = aeh::Header(*window_.Document).str(hdr::Title, 79);
    const QString text = QString::fromLatin1(title.c_str()) + QStringLiteral(" - (");
    window_.ShowTitle(text.left(83) + ProgramTitle + QLatin1Char(')'));
    return;
  }
  window_.SetFileName(fileName);
  QString caption = QFileInfo(fileName).fileName();
  if (inExamples(fileName)) caption += QStringLiteral(" [esempio]");
  window_.ShowTitle(caption + QStringLiteral(" - ") + ProgramTitle);
}

void DocumentSession::NewBlankDocument() {
  quint8& idle = *window_.Idle;
  TInsiemeCornici& editor = *window_.Editor;
  TAEHset& document = *window_.Document;
  idle = 0;
  SetCaption(QString::fromLatin1(UntitledName));
  editor.ClosePage();
  aeh::New(document);
  editor.SetTmpFrameSetMode(false);
  // What the searches window found belongs to the document that went.
  window_.SearchesOutdated();
  LoadExportOptions();
  if (window_.HelpMode()) {
    editor.ShowCoverPage();
  } else {
    bool ok = false;
    const int language = ReadSubOption(QStringLiteral("orto"), QStringLiteral("lang")).toInt(&ok);
    aeh::Header(document).setU16(hdr::Language, static_cast<quint16>(ok && language > 0 ? language : 1040));
    window_.ApplyEditMode(true);
    editor.ShowCoverPage();
    SetModified(false);
  }
  window_.KeywordsChanged();
  idle = 1;
  window_.Refocus();
}

void DocumentSession::LoadDocument(const QString& name, bool asTemplate) {
  const QString fileName = wholePath(name);
  TInsiemeCornici& editor = *window_.Editor;
  TAEHset& document = *window_.Document;
  const bool help = window_.HelpMode();
  *window_.Idle = 0;
  struct Idle {
    quint8& flag;
    ~Idle() { flag = 1; }
  } idle{*window_.Idle};
  editor.ClosePage();
  aeh::New(document);
  editor.SetTmpFrameSetMode(false);
  aeh::LoadFromFile(document, fileName);
  window_.ShowTitle(ProgramTitle + QLatin1Char(' ') + QFileInfo(fileName).fileName());

  if (aeh::AEHFileName(document).compare(fileName, Qt::CaseInsensitive) != 0) {
    // Said once: a file that cannot be read is not tried again at the next
    // start, as the last file or from the recent files.
    RemoveRecentFile(fileName);
    if (*window_.LastFile == fileName) window_.LastFile->clear();
    if (ReadOption(QStringLiteral("LastFile")) == fileName) WriteOption(QStringLiteral("LastFile"), QString());
    if (aeh::AEHFileName(document).isEmpty()) SetCaption(QString::fromLatin1(UntitledName));
  } else if (asTemplate) {
    SetCaption(QString::fromLatin1(UntitledName));
  } else {
    SetCaption(fileName);
    AddRecentFile(fileName);
    if (!help) AddToRecentDocs(fileName);
  }
  SetModified(false);
  window_.MatchSpeller();
  LoadExportOptions();
  const bool edit = !help && aeh::EditPasswordDigest(document) == ".";
  window_.ApplyEditMode(edit);
  *window_.EditUsed = edit ? 1 : 0;
  // The remarks panel opens by itself when the first page has a remark.
  window_.OpenRemarks(!help);
  editor.ShowCoverPage();
  try {
    window_.ResetFindLists();
  } catch (...) {
    absorbFailure("the find window's lists wait for their next reload");
  }
  window_.SearchesOutdated();
  window_.KeywordsChanged();
  window_.Refocus();
}

// --- recent files ---------------------------------------------------------------------------------

void DocumentSession::AddRecentFile(const QString& fileName) {
  if (window_.HelpMode()) return;
  *window_.LastFile = fileName;
  if (window_.RecentFiles->add(fileName, window_.ExamplesFolder())) rebuildRecentMenu();
}

void DocumentSession::RemoveRecentFile(const QString& fileName) {
  if (window_.RecentFiles->remove(fileName)) rebuildRecentMenu();
}

void DocumentSession::LoadRecentFiles() {
  window_.RecentFiles->load();
  rebuildRecentMenu();
}

void DocumentSession::rebuildRecentMenu() {
  QMenu* menu = window_.FileMenu;
  for (QAction* item : recentItems_) {
    menu->removeAction(item);
    item->deleteLater();
  }
  recentItems_.clear();
  for (const QString& path : window_.RecentFiles->entries()) {
    auto* item = new QAction(path, menu);
    QObject::connect(item, &QAction::triggered, item, [this, path] { OpenRecent(path); });
    menu->addAction(item);
    recentItems_.append(item);
  }
  window_.RecentSeparator->setVisible(!recentItems_.isEmpty());
}

// --- the modified state ---------------------------------------------------------------------------

void DocumentSession::SetModified(bool value) {
  if (window_.HelpMode()) return;
  modified_ = value ? 1 : 0;
  if (!value) {
    window_.Editor->Modified = false;
    aeh::SetModified(*window_.Document, false);
  }
  ShowModifiedState();
}

bool DocumentSession::IsModified() const {
  return isDocumentModified(window_.HelpMode(), *window_.EditUsed != 0, window_.Editor->Modified,
                            aeh::Modified(*window_.Document));
}

void DocumentSession::ShowModifiedState() {
  if (window_.HelpMode() || window_.Editor->ReadOnly) return;
  window_.ShowModified(modified_ ? QStringLiteral("I modificato") : QString(),
                       window_.Editor->Modified ? QStringLiteral("P modificata") : QString());
}

void DocumentSession::FollowEditor() { SetModified(window_.Editor->Modified || aeh::Modified(*window_.Document)); }

// --- what exports need of the document ------------------------------------------------------------

void DocumentSession::LoadExportOptions() {
  TAEHtoHtml& html = *window_.Converters.Html;
  html.LinkedAEHset = window_.Document;
  ::LoadExportOptions(html, *window_.Document);
}

void DocumentSession::RefreshPage() {
  TInsiemeCornici& editor = *window_.Editor;
  if (window_.HelpMode() || !editor.Modified) return;
  const int page = editor.MainPageNumber();
  if (page < 0) return;
  editor.SetMainPageNumber(-1);
  editor.SetMainPageNumber(page);
}

bool DocumentSession::EnsureSavedLocally() {
  if (window_.HelpMode()) return true;
  const ScopedOverride<quint8> notIdle(*window_.Idle, 0);
  const bool unnamed = untitled();
  if (!IsModified() && !unnamed) return true;
  bool yes = true;
  if (unnamed) MsgInfo(QStringLiteral("Per proseguire, è necessario prima salvare il file in locale, come .AEH.\n"));
  else yes = MsgYesNo(SaveLocallyQuestion) == platform::ResultYes;
  if (yes) {
    Save();
  } else {
    TInsiemeCornici& editor = *window_.Editor;
    const int page = editor.MainPageNumber();
    editor.SetMainPageNumber(-1);
    editor.SetMainPageNumber(page);
  }
  return QFileInfo::exists(window_.FileName());
}

// --- open -----------------------------------------------------------------------------------------

void DocumentSession::OpenFile(const QString& name, bool askSave) {
  const QString fileName = wholePath(name);
  quint8& idle = *window_.Idle;
  idle = 0;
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
      window_.Refocus();
      break;
    case OpenAction::Import:
      window_.ImportAsNewDocument(fileName, askSave);
      break;
    case OpenAction::Html:
      window_.OpenHtml(fileName, askSave);
      break;
    case OpenAction::Shell:
      // Handed to the desktop's opener; never run as a program here.
      QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
      break;
  }
  idle = 1;
}

void DocumentSession::OpenSpecialFile(const QString& fileName, const QString& extension) {
  if (extension == QLatin1String(".cus")) {
    window_.OpenPrototypeLibrary(fileName);
    return;
  }
  if (extension == QLatin1String(".wzz")) {
    window_.OpenCdSettings(fileName);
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

// --- question and saves ---------------------------------------------------------------------------

bool DocumentSession::QuerySaveChanges() {
  // A remark being typed counts as a change of the document.
  window_.StoreRemark();
  if (window_.HelpMode() || !IsModified()) return true;
  const int answer = MsgYesNoCancel(QStringLiteral("Salvo le modifiche fatte a %1?").arg(window_.FileName()));
  if (answer == platform::ResultCancel) throw CommandAborted{};
  if (answer != platform::ResultYes) return true;
  return SaveNow();
}

bool DocumentSession::SaveNow() {
  saveDone_ = 0;
  Save();
  return saveDone_ != 0;
}

void DocumentSession::Save() {
  if (untitled()) {
    SaveAs();
  } else if (window_.Editor->PageErrorLatch) {
    const QString name = EmergencyFileName();
    SaveByFormat(name, -1, true, false);
    MsgError(QStringLiteral("Errore sconosciuto. File salvato come: ") + name + EmergencyMessage);
  } else {
    beforeSave();
    SaveByFormat(window_.FileName(), -1, true, false);
    afterSave();
  }
}

// A save writes the document and goes on from the written file, whose pages
// are shown anew: the caret is put back where it was.
void DocumentSession::beforeSave() {
  window_.StoreRemark();
  window_.Editor->SaveCaretPath(caretPath_);
}

void DocumentSession::afterSave() {
  try {
    window_.Editor->RestoreCaretPath(caretPath_);
  } catch (...) {
    absorbFailure("the caret goes back as near as it can; the save itself is done");
  }
  caretPath_.clear();
  window_.LoadRemark();
}

bool DocumentSession::runSaveDialog(const QString& folder, const QString& name, QString& fileName,
                                    int& filterIndex) {
  if (const auto hook = window_.SaveDialogHook()) {
    fileName = folder.isEmpty() ? name : QDir(folder).filePath(name);
    return hook(fileName, filterIndex);
  }
  TQorvSaveDialog dialog(window_.Parent);
  dialog.SetDefaultExt(QStringLiteral("aeh"));
  dialog.SetFilter(QString::fromUtf8(SaveFilter));
  dialog.SetFilterIndex(1);
  dialog.SetOptions(ofOverwritePrompt);
  if (!folder.isEmpty()) dialog.SetInitialDir(folder);
  dialog.SetFileName(name);
  dialog.OnTypeChange = [this, &dialog](QObject*) { SaveDialogTypeChange(dialog); };
  if (!dialog.Execute()) return false;
  const QStringList files = dialog.Files();
  fileName = files.isEmpty() ? dialog.FileName() : files.front();
  const int chosen = dialog.FilterIndex();
  filterIndex = chosen >= 1 && chosen <= SaveKinds ? chosen : 1;
  return true;
}

QString DocumentSession::PageExportName() {
  const int page = window_.Editor->MainPageNumber();
  const TAEHoggetto* shown = page >= 0 ? aeh::ObjectAt(*window_.Document, KindOrdinal(TOggettiHel::testoHtml), page) : nullptr;
  if (!shown) return {};
  TAEHtoHtml& html = *window_.Converters.Html;
  html.LinkedAEHset = window_.Document;
  html.FPrefixCache = aeh::GetExpPrefix(*window_.Document);
  return QString::fromStdString(html.GetObjectFileName(shown, HtmlNameMode::Site));
}

void DocumentSession::SaveDialogTypeChange(TQorvOpenDialog& dialog) {
  if (window_.HelpMode()) return;
  quint8& idleFlag = *window_.Idle;
  const quint8 idle = idleFlag;
  idleFlag = 0;
  // The page shown as HTML goes under the name the site export gives it.
  if (dialog.FilterIndex() == SaveKindPageHtml) {
    const QString name = PageExportName();
    if (!name.isEmpty()) dialog.SetFileName(name);
  }
  idleFlag = idle;
}

void DocumentSession::SaveAs() {
  quint8& idleFlag = *window_.Idle;
  const quint8 idle = idleFlag;
  idleFlag = 0;
  TInsiemeCornici& editor = *window_.Editor;
  TAEHset& document = *window_.Document;
  const bool failed = editor.PageErrorLatch;
  if (!failed) beforeSave();
  const QString current = window_.FileName();
  QString file;
  int kind = 1;
  bool saved = false;
  if (runSaveDialog(untitled() ? QString() : QFileInfo(current).absolutePath(),
                    QFileInfo(withoutExtension(current)).fileName(), file, kind)) {
    if (lowerExtension(file).isEmpty()) file += SaveKindExtension(kind);
    if (aeh::GetExpPrefix(document).empty()) {
      QString prefix = QFileInfo(withoutExtension(file)).fileName();
      prefix = QString::fromStdString(SafeFileChars(prefix.toStdString())).left(16).toLower();
      aeh::SetExpPrefix(document, prefix.toStdString());
    }
    // The page stays shown through the dialog, so its edits are stored
    // before a format that writes the page alone reads it (Refresh).
    SaveByFormat(file, kind, true, false);
    saved = saveDone_ != 0;
  }
  editor.setEnabled(true);
  if (!failed) afterSave();
  // After the editor failed, the save was the author's way out: tell where
  // the work went (a cancelled dialog wrote nothing, and says nothing).
  if (failed && saved) MsgError(QStringLiteral("Errore sconosciuto. File salvato come: ") + file + EmergencyMessage);
  idleFlag = idle;
}

void DocumentSession::SaveByFormat(const QString& fileName, int kind, bool refresh, bool asTemplate) {
  if (window_.HelpMode()) return;
  quint8& idle = *window_.Idle;
  TInsiemeCornici& editor = *window_.Editor;
  TAEHset& document = *window_.Document;
  idle = 0;
  saveDone_ = 1;
  const int saveKind = saveKindFor(fileName, kind);
  if (saveKind == 1) {
    // The file the author named, as named: the overwrite question was asked
    // about it. A name the system cannot take fails in the writer, with its
    // message.
    const QString& file = fileName;
    if (inExamples(file) || (!asTemplate && inTemplates(file))) {
      const QString question =
          inExamples(file)
              ? QStringLiteral("Sei sicuro di voler salvare questo file nella directory degli esempi? Scegli No per cambiare il path.")
              : QStringLiteral("Sei sicuro di voler salvare questo file come modello? Scegli No per cambiare il path.");
      const int answer = MsgYesNoCancel(question);
      if (answer == platform::ResultCancel) {
        saveDone_ = 0;
        idle = 1;
        return;
      }
      if (answer == platform::ResultNo) {
        saveDone_ = 0;
        SaveAs();
        idle = 1;
        return;
      }
    }
    // Another program may have saved over the file since it was read or
    // written here: its work is not replaced without asking.
    if (aeh::FileChangedOnDisk(document, file) &&
        MsgYesNo(QStringLiteral("Il file %1 \u00E8 stato cambiato da un altro programma dopo che Quillory lo ha "
                                "letto o salvato. Sovrascriverlo con il documento aperto?\n"
                                "Scegli No per lasciarlo com'\u00E8: le modifiche restano nel documento aperto, "
                                "che puoi salvare con un altro nome.")
                     .arg(file)) != platform::ResultYes) {
      saveDone_ = 0;
      window_.Refocus();
      idle = 1;
      return;
    }
    const QString former = aeh::AEHFileName(document);
    if (aeh::SaveToFile(document, file, 2, editor.PageErrorLatch ? 1 : 0)) {
      SetCaption(file);
      SetModified(false);
      AddRecentFile(file);
      AddToRecentDocs(file);
      window_.Saved(former);
    } else {
      saveDone_ = 0;
      showSaveErrors();
    }
  } else if (saveKind == SaveKindPageHtml) {
    // The page shown as a page of a site, in the chosen file's folder under
    // its export name, with the secondary pages and the files it uses.
    const int page = editor.MainPageNumber();
    if (refresh && page >= 0) {
      editor.SetMainPageNumber(-1);
      editor.SetMainPageNumber(page);
    }
    TAEHtoHtml& html = *window_.Converters.Html;
    html.LinkedAEHset = &document;
    html.FPrefixCache = aeh::GetExpPrefix(document);
    html.SetExportPath(QFileInfo(fileName).absolutePath());
    html.OnExpProgress = window_.Progress;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = page >= 0 && html.ExportPages({page});
    QApplication::restoreOverrideCursor();
    html.OnExpProgress = nullptr;
    if (window_.ProgressDone) window_.ProgressDone();
    if (!written) {
      saveDone_ = 0;
      const QStringList errors = html.Errors();
      if (page >= 0 && !html.Cancelled())
        MsgError(QStringLiteral("Salvataggio non riuscito!") +
                 (errors.isEmpty() ? QString() : QStringLiteral("\n") + errors.back()));
    }
  } else if (saveKind == 4 || saveKind == 5) {
    // The page shown, as RTF or as text: its edits are stored first.
    const int page = editor.MainPageNumber();
    if (refresh && page >= 0) {
      editor.SetMainPageNumber(-1);
      editor.SetMainPageNumber(page);
    }
    TAEHconv& converter = saveKind == 4 ? static_cast<TAEHconv&>(*window_.Converters.Rtf) : *window_.Converters.Text;
    converter.LinkedAEHset = &document;
    converter.SetExportPath(QFileInfo(fileName).absolutePath());
    converter.ExportFileName = fileName;
    converter.OnExpProgress = nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = page >= 0 && converter.ExportPage(nullptr, nullptr, page);
    QApplication::restoreOverrideCursor();
    if (!written) {
      saveDone_ = 0;
    } else if (aeh::KindCount(document, KindOrdinal(TOggettiHel::testoHtml)) == 1) {
      // A document of one page is that file from now on.
      SetCaption(fileName);
      SetModified(false);
      AddRecentFile(fileName);
    }
  } else {
    // Other formats ("altri formati", or a document named with another
    // extension) go through the export dialog; the hypertext itself is not
    // written. No save question here: this is a save already.
    saveDone_ = 0;
    window_.ExportDialog(fileName);
  }
  window_.Refocus();
  idle = 1;
}

void DocumentSession::showSaveErrors() {
  if (window_.HelpMode()) return;
  if (!aeh::ErrorList(*window_.Document).isEmpty()) {
    TFlistErr errors;
    errors.setWindowTitle(QStringLiteral("Salvataggio non riuscito!"));
    errors.ListaErr->addItems(aeh::ErrorList(*window_.Document));
    window_.RunDialog(errors);
  }
  window_.Refocus();
}
