#include "mainwindow/widgets/document_session.h"

#include "converters/export_options.h"
#include "converters/html_export.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "dialogs/properties/widgets/new_hypertext_dialog.h"
#include "dialogs/links/widgets/find_file_dialog.h"
#include "dialogs/links/widgets/report_windows.h"
#include "document/document_access.h"
#include "document/object_kinds.h"
#include "document/record_layout.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/absorbed_failure.h"
#include "foundation/file_listing.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/scoped_override.h"
#include "foundation/text_utils.h"
#include "foundation/widgets/command_table.h"
#include "foundation/widgets/file_dialogs.h"
#include "foundation/widgets/wait_cursor.h"
#include "platform/code_page.h"
#include "platform/data_folder.h"
#include "publishing/ftp_configurations.h"
#include "mainwindow/file_command_rules.h"
#include "mainwindow/selection_rules.h"
#include "mainwindow/start_switches.h"
#include "mainwindow/widgets/cd_commands.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/editing_commands.h"
#include "mainwindow/widgets/export_commands.h"
#include "mainwindow/widgets/help_commands.h"
#include "mainwindow/widgets/history_commands.h"
#include "mainwindow/widgets/import_commands.h"
#include "mainwindow/widgets/insert_commands.h"
#include "mainwindow/widgets/main_command_rules.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/options_commands.h"
#include "mainwindow/widgets/page_commands.h"
#include "mainwindow/widgets/page_remarks.h"
#include "mainwindow/widgets/prototype_library.h"
#include "mainwindow/widgets/search_commands.h"
#include "mainwindow/widgets/tool_windows.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QUrl>

namespace {

const char* const OpenFilter =
    "Carica documento Quillory (*.aeh)|*.aeh|Carica Backup Autom. documento Quillory (*.bak)|*.bak|"
    "Importa altri formati|*.htm;*.html;*.txt;*.asc;*.c;*.cpp;*.pas;*.ini";
// The save dialog's file types, each a kind of save (saveKindOfFileType).
const char* const SaveFilter =
    "Salva ipertesto Quillory (*.aeh)|*.aeh|Salva ipertesto altri formati|*.htm;*.rtf;*.txt;*.asc;*.c;*.pas;*.doc|"
    "Salva pagina corrente in HTML|*.htm|Salva pagina corrente in RTF|*.rtf|Salva pagina corrente in TXT|"
    "*.txt;*.asc;*.c;*.pas|Tutti i files (*.*)|*.*";

// The kind of save of the save dialog's file type, counted from 1 as the
// dialog counts them: the hypertext, other formats, the page shown as HTML,
// RTF or text, any file (through the export dialog, as other formats). A
// number outside the list is the first type.
SaveKind saveKindOfFileType(int index) {
  switch (index) {
    case 2: return SaveKind::OtherFormat;
    case 3: return SaveKind::PageHtml;
    case 4: return SaveKind::PageRtf;
    case 5: return SaveKind::PageText;
    case 6: return SaveKind::OtherFormat;
    default: return SaveKind::Hypertext;
  }
}

// The window busy (its idle flag 0) for as long as the guard lives, and idle
// (1) after it, whatever way the work ends.
class WindowBusy {
 public:
  explicit WindowBusy(quint8& idle) : idle_(idle) { idle_ = 0; }
  ~WindowBusy() { idle_ = 1; }
  WindowBusy(const WindowBusy&) = delete;
  WindowBusy& operator=(const WindowBusy&) = delete;

 private:
  quint8& idle_;
};

// One of the window's converters lent to a save of the page shown, as the
// imports borrow theirs: aimed at the document and at the file's folder, its
// progress shown by the window when one is given (and the window's progress
// display ended afterwards), none otherwise. Whatever way the save ends, the
// converter reports its progress to no one afterwards.
class PageConverterLent {
 public:
  PageConverterLent(TAEHconv& converter, TAEHset& document, const QString& fileName, CommandWindow* progressShownBy)
      : converter_(converter), progressShownBy_(progressShownBy) {
    converter.LinkedAEHset = &document;
    converter.SetExportPath(QFileInfo(fileName).absolutePath());
    converter.OnExpProgress = nullptr;
    if (progressShownBy)
      converter.OnExpProgress = [progressShownBy](TAEHconv*, int pag, int tot, int phase) {
        progressShownBy->ShowProgress(pag, tot, phase);
      };
  }
  ~PageConverterLent() {
    converter_.OnExpProgress = nullptr;
    if (progressShownBy_) progressShownBy_->ProgressDone();
  }
  PageConverterLent(const PageConverterLent&) = delete;
  PageConverterLent& operator=(const PageConverterLent&) = delete;

 private:
  TAEHconv& converter_;
  CommandWindow* progressShownBy_;
};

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

DocumentSession::DocumentSession(MainServices& services, TAEHset& document, TInsiemeCornici& editor,
                                 DocumentSessionWindow window)
    : services_(services), document_(document), editor_(editor), window_(window) {}

QString DocumentSession::TemplatesFolder() {
  return NewHypertextTemplatesFolder(QDir(platform::dataFolder()).filePath(QStringLiteral("XalvTemplates")));
}

bool DocumentSession::untitled() const { return *window_.FileName == QLatin1String(UntitledName); }

QString DocumentSession::DocumentFile() const {
  if (!services_.Window->HelpMode() && untitled()) return {};
  return aeh::AEHFileName(document_);
}

bool DocumentSession::inExamples(const QString& fileName) const {
  return isInFolder(fileName, HelpCommands::ExamplesFolder());
}

bool DocumentSession::inTemplates(const QString& fileName) const {
  return isInFolder(fileName, TemplatesFolder()) || isInFolder(fileName, PageCommands::TemplatesFolder());
}

void DocumentSession::showTitle(const QString& title) { window_.Window->setWindowTitle(title); }

QString DocumentSession::EmergencyFileName() const {
  const QString fileName = *window_.FileName;
  if (untitled()) return QDir(GetSpecialFolder(5)).filePath(QStringLiteral("Senza titolo-(EmergencySaving).aeh"));
  return withoutExtension(fileName) + QStringLiteral("-(EmergencySaving)") + lowerExtension(fileName);
}

QString DocumentSession::ReserveEmergencyFileName() const {
  // The copy holds the hypertext, whatever file the document was opened
  // from: a document made from a text or RTF file bears that file's name,
  // and a copy named after it was imported as that format when opened, and
  // refused.
  const QFileInfo info(EmergencyFileName());
  const QString stem = QDir(info.path()).filePath(info.completeBaseName());
  const QString suffix = QStringLiteral(".aeh");
  const QString planned = stem + suffix;
  constexpr int Candidates = 100;
  for (int n = 1; n <= Candidates; ++n) {
    const QString name = n == 1 ? planned : stem + QLatin1Char('-') + QString::number(n) + suffix;
    QFile file(name);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return name;
  }
  // A folder that takes no file: the save fails there and says so.
  return planned;
}

namespace {

// The emergency copies not offered yet, one a line.
const QString EmergencyCopiesOption = QStringLiteral("EmergencyCopies");

QStringList copyList(const QString& text) { return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

QStringList emergencyCopies() { return copyList(ReadOption(EmergencyCopiesOption)); }

// The list is changed as it is stored at that moment: the windows of the
// program that the system ends together (at a logout) note their copies at
// the same time, and each keeps the others'.
void changeEmergencyCopies(const std::function<void(QStringList&)>& change) {
  UpdateOption(EmergencyCopiesOption, [&change](const QString& text) {
    QStringList copies = copyList(text);
    change(copies);
    return copies.join(QLatin1Char('\n'));
  });
}

} // namespace

void DocumentSession::NoteEmergencyCopy(const QString& file) {
  changeEmergencyCopies([&file](QStringList& copies) {
    if (!copies.contains(file)) copies.append(file);
  });
}

bool DocumentSession::EmergencyCopiesWaiting() { return !emergencyCopies().isEmpty(); }

void DocumentSession::OfferEmergencyCopies() {
  QStringList copies = emergencyCopies();
  while (!copies.isEmpty()) {
    const QString copy = copies.takeFirst();
    // Asked once: what is left waits for the next start.
    changeEmergencyCopies([&copy](QStringList& stored) { stored.removeAll(copy); });
    if (!QFileInfo::exists(copy)) continue;
    const int answer = MsgYesNo(
        QStringLiteral("Quillory \u00E8 stato chiuso dal sistema mentre un documento aveva modifiche non salvate; "
                       "sono state salvate nella copia di emergenza\n%1\n"
                       "Aprire ora la copia? Potrai salvarla con il nome del documento (Salva con nome...). "
                       "Scegli No per lasciarla dov'\u00E8.")
            .arg(copy));
    if (answer != platform::ResultYes) continue;
    // Opened as the file menu opens a recent file; one copy at a time.
    OpenRecent(copy);
    return;
  }
}

// --- the commands ---------------------------------------------------------------------------------

bool DocumentSession::FileSave() {
  bool written = false;
  services_.Window->RunCommand(rulesOf(MainCommand::FileSave), [this, &written] {
    // Off while the save runs; the status pass after the command sets it
    // again.
    window_.SaveItem->setEnabled(false);
    written = Save();
  });
  return written;
}

bool DocumentSession::FileSaveAs() {
  bool written = false;
  services_.Window->RunCommand(rulesOf(MainCommand::FileSaveAs), [this, &written] { written = SaveAs(); });
  return written;
}

bool DocumentSession::SaveAsTemplate() {
  bool written = false;
  services_.Window->RunCommand(rulesOf(MainCommand::SaveAsTemplate), [this, &written] {
    const QString folder = TemplatesFolder();
    QDir().mkpath(folder);
    // A new document is proposed as "Senza titolo1.aeh"; its own name stays
    // "Senza titolo" until a save gives it one.
    const QString name = untitled() ? QStringLiteral("Senza titolo1.aeh") : QFileInfo(*window_.FileName).fileName();
    beforeSave();
    QString file;
    SaveKind kind = SaveKind::Hypertext;
    if (runSaveDialog(folder, name, file, kind)) {
      written = SaveByFormat(file, kind, true, true);
    }
    afterSave();
  });
  return written;
}

void DocumentSession::FileNew() {
  services_.Window->RunCommand(rulesOf(MainCommand::FileNew), [this] {
    if (QuerySaveChanges()) NewBlankDocument();
  });
}

void DocumentSession::FileOpen() {
  services_.Window->RunCommand(rulesOf(MainCommand::FileOpen), [this] {
    // A save that was asked for and failed keeps the document: nothing opens.
    if (!QuerySaveChanges()) return;
    QString file;
    if (runOpenDialog(file)) OpenFile(file, false);
  });
}

// The recent files are items the file menu gains at run time; each opens
// its file as FileOpen opens the one chosen.
void DocumentSession::OpenRecent(const QString& fileName) {
  services_.Window->RunCommand(rulesOf(MainCommand::FileOpen), [this, fileName] {
    if (!QuerySaveChanges()) return;
    OpenFile(fileName, false);
  });
}

bool DocumentSession::runOpenDialog(QString& fileName) {
  if (services_.OpenDialogHook) return services_.OpenDialogHook(fileName);
  TQoOpenDialog dialog(services_.Window->DialogParent());
  dialog.SetOwnerWindow(services_.Window->DialogParent());
  dialog.SetFilter(QString::fromUtf8(OpenFilter));
  dialog.SetOptions(ofHideReadOnly | ofFileMustExist);
  if (!untitled()) dialog.SetInitialDir(QFileInfo(*window_.FileName).absolutePath());
  if (!dialog.Execute()) return false;
  fileName = dialog.FileName();
  return true;
}

void DocumentSession::FindFile() {
  services_.Window->RunCommand(rulesOf(MainCommand::FindFile), [this] {
    const QString file = FindFileDialog(services_.Window->DialogParent(), 0, {}, {}, services_.FindFileHook);
    if (file.isEmpty()) return;
    // A save that was asked for and failed keeps the document: nothing opens.
    if (!QuerySaveChanges()) return;
    OpenFile(file, false);
  });
}

void DocumentSession::DropFiles(const QStringList& files) {
  if (files.isEmpty()) return;
  services_.Window->RunCommand(CommandRules{CommandGuard::Ready, true}, [this, files] {
    const QString& file = files.front();
    switch (dropActionFor(file, services_.Window->HelpMode(), services_.Editing->Text() != nullptr)) {
      case DropAction::Hypertext:
        if (QuerySaveChanges()) LoadDocument(file, false);
        break;
      case DropAction::Special: OpenSpecialFile(file, lowerExtension(file)); break;
      case DropAction::Picture: services_.Inserting->DroppedPicture(file); break;
      case DropAction::Import: services_.Importing->ImportDroppedFiles(files); break;
      case DropAction::Nothing: break;
    }
  });
}

// --- new and load ---------------------------------------------------------------------------------

void DocumentSession::SetCaption(const QString& fileName) {
  if (services_.Window->HelpMode()) {
    const std::string title = aeh::Header(document_).str(hdr::Title, 79);
    const QString text = platform::toUnicode(title, aeh::CodePage(document_)) + QStringLiteral(" - (");
    showTitle(text.left(83) + ProgramTitle + QLatin1Char(')'));
    return;
  }
  *window_.FileName = fileName;
  QString caption = QFileInfo(fileName).fileName();
  if (inExamples(fileName)) caption += QStringLiteral(" [esempio]");
  showTitle(caption + QStringLiteral(" - ") + ProgramTitle);
}

void DocumentSession::NewBlankDocument() {
  TInsiemeCornici& editor = editor_;
  TAEHset& document = document_;
  const WindowBusy busy(services_.Window->Idle());
  SetCaption(QString::fromLatin1(UntitledName));
  editor.ClosePage();
  if (services_.History) {
    services_.History->DocumentReplaced();
    services_.History->ClearRecentPages();
  }
  aeh::New(document);
  editor.SetTmpFrameSetMode(false);
  // What the searches window found belongs to the document that went.
  services_.Tools->MarkSearchesOutdated();
  LoadExportOptions();
  if (services_.Window->HelpMode()) {
    editor.ShowCoverPage();
  } else {
    bool ok = false;
    const int language = ReadSubOption(QStringLiteral("orto"), QStringLiteral("lang")).toInt(&ok);
    aeh::Header(document).setU16(hdr::Language, static_cast<quint16>(ok && language > 0 ? language : 1040));
    // The speller may still check in the language of the hypertext that went.
    services_.Options->MatchSpellerToNewDocument();
    services_.Window->ApplyEditMode(true);
    editor.ShowCoverPage();
    SetModified(false);
  }
  // The find window's keywords and pages were those of the hypertext that
  // went, as after a load.
  services_.Search->ResetKeywordLists();
  services_.Tools->RefreshKeywordsWindow();
  services_.Window->Refocus();
}

void DocumentSession::LoadDocument(const QString& name, bool asTemplate) {
  const QString fileName = wholePath(name);
  TInsiemeCornici& editor = editor_;
  TAEHset& document = document_;
  const bool help = services_.Window->HelpMode();
  const WindowBusy busy(services_.Window->Idle());
  editor.ClosePage();
  // The recent pages are those of the hypertext loaded; a save, which also
  // reads the document again, keeps them.
  if (services_.History) {
    services_.History->DocumentReplaced();
    services_.History->ClearRecentPages();
  }
  aeh::New(document);
  editor.SetTmpFrameSetMode(false);
  aeh::LoadFromFile(document, fileName);
  showTitle(ProgramTitle + QLatin1Char(' ') + QFileInfo(fileName).fileName());

  if (aeh::AEHFileName(document).compare(fileName, Qt::CaseInsensitive) != 0) {
    // Said once: a file that cannot be read is not tried again at the next
    // start, as the last file or from the recent files.
    RemoveRecentFile(fileName);
    if (*window_.LastFile == fileName) window_.LastFile->clear();
    if (ReadOption(QStringLiteral("LastFile")) == fileName) WriteOption(QStringLiteral("LastFile"), QString());
    if (aeh::AEHFileName(document).isEmpty()) SetCaption(QString::fromLatin1(UntitledName));
  } else if (asTemplate) {
    SetCaption(QString::fromLatin1(UntitledName));
    // The prefix the template's files were exported under (made from its
    // own file name when it was first saved) is not the new document's: as
    // a blank document, it takes one from the name its first save gives it.
    aeh::SetExpPrefix(document, {});
  } else {
    SetCaption(fileName);
    AddRecentFile(fileName);
    if (!help) AddToRecentDocs(fileName);
  }
  SetModified(false);
  services_.Options->MatchSpellerToDocument();
  LoadExportOptions();
  if (services_.History) services_.History->FillRecentPages();
  // The document says whether its page tree is shown beside the pages.
  services_.Window->ShowPageTree(aeh::Header(document).u8(hdr::PageTreeShown) != 0);
  const bool edit = !help && aeh::EditPasswordDigest(document) == ".";
  services_.Window->ApplyEditMode(edit);
  *window_.EditUsed = edit ? 1 : 0;
  // The remarks panel opens by itself when the first page has a remark.
  if (services_.Remarks) services_.Remarks->OpenOnFirstRemark(!help);
  editor.ShowCoverPage();
  try {
    services_.Search->ResetKeywordLists();
  } catch (...) {
    absorbFailure("the find window's lists wait for their next reload");
  }
  services_.Tools->MarkSearchesOutdated();
  services_.Tools->RefreshKeywordsWindow();
  services_.Window->Refocus();
}

// --- recent files ---------------------------------------------------------------------------------

void DocumentSession::AddRecentFile(const QString& fileName) {
  if (services_.Window->HelpMode()) return;
  *window_.LastFile = fileName;
  if (window_.RecentFiles->add(fileName, HelpCommands::ExamplesFolder())) rebuildRecentMenu();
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
    auto* item = new QAction(menuItemText(path), menu);
    QObject::connect(item, &QAction::triggered, item, [this, path] { OpenRecent(path); });
    menu->addAction(item);
    recentItems_.append(item);
  }
  window_.RecentSeparator->setVisible(!recentItems_.isEmpty());
}

// --- the modified state ---------------------------------------------------------------------------

void DocumentSession::SetModified(bool value) {
  if (services_.Window->HelpMode()) return;
  if (value) {
    // A change told by the command or dialog that made it (objects deleted or
    // renamed in the album, a picture replaced, a remark typed) is the
    // author's: the document keeps it until it is saved or dropped, whatever
    // the editor says next, and it counts as editing also in a hypertext only
    // viewed so far.
    aeh::SetModified(document_, true);
    if (window_.EditUsed) *window_.EditUsed = 1;
  }
  showMark(value);
}

void DocumentSession::showMark(bool value) {
  modified_ = value ? 1 : 0;
  if (!value) {
    editor_.Modified = false;
    aeh::SetModified(document_, false);
  }
  ShowModifiedState();
}

bool DocumentSession::IsModified() const {
  return isDocumentModified(services_.Window->HelpMode(), *window_.EditUsed != 0, editor_.Modified,
                            aeh::Modified(document_));
}

void DocumentSession::ShowModifiedState() {
  if (services_.Window->HelpMode() || editor_.ReadOnly) return;
  window_.DocumentMark->setText(modified_ ? QStringLiteral("I modificato") : QString());
  window_.PageMark->setText(editor_.Modified ? QStringLiteral("P modificata") : QString());
}

// What the editor and the document say: a page only viewed in preview is no
// change of the author's.
void DocumentSession::FollowEditor() {
  if (services_.Window->HelpMode()) return;
  showMark(editor_.Modified || aeh::Modified(document_));
}

// --- what exports need of the document ------------------------------------------------------------

void DocumentSession::LoadExportOptions() {
  TAEHtoHtml& html = *window_.Converters.Html;
  html.LinkedAEHset = &document_;
  ::LoadExportOptions(html, document_);
}

void DocumentSession::RefreshPage() {
  TInsiemeCornici& editor = editor_;
  if (services_.Window->HelpMode() || !editor.Modified) return;
  if (editor.MainPageNumber() < 0) return;
  editor.ShowPageAgain();
}

bool DocumentSession::EnsureSavedLocally() {
  if (services_.Window->HelpMode()) return true;
  const ScopedOverride<quint8> notIdle(services_.Window->Idle(), 0);
  const bool unnamed = untitled();
  if (!IsModified() && !unnamed) return true;
  bool yes = true;
  if (unnamed) MsgInfo(QStringLiteral("Per proseguire, è necessario prima salvare il file in locale, come .AEH.\n"));
  else yes = MsgYesNo(SaveLocallyQuestion) == platform::ResultYes;
  if (yes) {
    // A save that failed (reported) would leave the older file to work on.
    if (!Save()) return false;
  } else {
    editor_.ShowPageAgain();
  }
  return QFileInfo::exists(*window_.FileName);
}

// --- open -----------------------------------------------------------------------------------------

void DocumentSession::OpenFile(const QString& name, bool askSave) {
  const QString fileName = wholePath(name);
  const WindowBusy busy(services_.Window->Idle());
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
      services_.Window->Refocus();
      break;
    case OpenAction::Import:
      services_.Importing->ImportAsNewDocument(fileName, askSave);
      break;
    case OpenAction::Html:
      services_.Importing->OpenHtmlFile(fileName, askSave);
      break;
    case OpenAction::Shell:
      // Handed to the desktop's opener; never run as a program here.
      QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
      break;
  }
}

void DocumentSession::OpenSpecialFile(const QString& fileName, const QString& extension) {
  if (extension == QLatin1String(".cus")) {
    services_.Prototypes->Open(fileName);
    return;
  }
  if (extension == QLatin1String(".wzz")) {
    services_.Cd->OpenSettingsFile(fileName);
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
  if (services_.Remarks) services_.Remarks->Store();
  if (services_.Window->HelpMode() || !IsModified()) return true;
  const int answer = MsgYesNoCancel(QStringLiteral("Salvo le modifiche fatte a %1?").arg(*window_.FileName));
  if (answer == platform::ResultCancel) throw CommandAborted{};
  if (answer != platform::ResultYes) return true;
  return Save();
}

namespace {

// Whether a live page other than the one shown holds anything more than the
// lone empty paragraph of a blank page.
bool otherPageHoldsText(const TAEHset& document, int shown) {
  const int count = aeh::KindCount(document, KindOrdinal(TOggettiHel::testoHtml));
  for (int i = 0; i < count; ++i) {
    if (i == shown) continue;
    const TAEHoggetto* page = aeh::ObjectAt(document, KindOrdinal(TOggettiHel::testoHtml), i);
    if (!page || page->IsDeleted()) continue;
    QByteArray content = page->ContentBytes();
    const qsizetype zero = content.indexOf('\0');
    if (zero >= 0) content.truncate(zero);
    const bool blank = content.isEmpty() || (content.startsWith("<Z") && content.indexOf('>') == content.size() - 1);
    if (!blank) return true;
  }
  return false;
}

} // namespace

bool DocumentSession::Save() {
  if (untitled()) return SaveAs();
  if (editor_.PageErrorLatch) {
    const QString name = EmergencyFileName();
    const bool written = SaveByFormat(name, SaveKind::ByExtension, true, false);
    MsgError(QStringLiteral("Errore sconosciuto. File salvato come: ") + name + EmergencyMessage);
    return written;
  }
  // A document named after a text file is that file while one page holds
  // its text: with text on another page too (imported or typed since), a
  // save asks where to go rather than write the page shown over the file
  // and leave the others unsaved.
  if (saveKindFor(*window_.FileName, SaveKind::ByExtension) == SaveKind::PageText &&
      otherPageHoldsText(document_, editor_.MainPageNumber()))
    return SaveAs();
  beforeSave();
  const bool written = SaveByFormat(*window_.FileName, SaveKind::ByExtension, true, false);
  afterSave();
  return written;
}

// A save writes the document and goes on from the written file, whose pages
// are shown anew: the caret is put back where it was.
void DocumentSession::beforeSave() {
  if (services_.Remarks) services_.Remarks->Store();
  editor_.SaveCaretPath(caretPath_);
}

void DocumentSession::afterSave() {
  try {
    editor_.RestoreCaretPath(caretPath_);
  } catch (...) {
    absorbFailure("the caret goes back as near as it can; the save itself is done");
  }
  caretPath_.clear();
  if (services_.Remarks) services_.Remarks->Load();
}

bool DocumentSession::runSaveDialog(const QString& folder, const QString& name, QString& fileName,
                                    SaveKind& kind) {
  if (services_.SaveDialogHook) {
    fileName = folder.isEmpty() ? name : QDir(folder).filePath(name);
    int fileType = 1;
    if (!services_.SaveDialogHook(fileName, fileType)) return false;
    kind = saveKindOfFileType(fileType);
    return completeSavedName(fileName, kind);
  }
  TQorvSaveDialog dialog(services_.Window->DialogParent());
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
  kind = saveKindOfFileType(dialog.FilterIndex());
  return completeSavedName(fileName, kind);
}

bool DocumentSession::completeSavedName(QString& fileName, SaveKind kind) {
  const QString chosen = fileName;
  fileName = savedFileName(chosen, kind);
  // The dialog asked about replacing the name it was given; the name
  // completed here is asked about here.
  if (fileName == chosen || !QFileInfo::exists(fileName)) return true;
  return MsgYesNo(QFileInfo(fileName).fileName() + QStringLiteral(" esiste gi\u00E0.\nSostituirlo?")) ==
         platform::ResultYes;
}

QString DocumentSession::PageExportName() {
  const int page = editor_.MainPageNumber();
  const TAEHoggetto* shown = page >= 0 ? aeh::ObjectAt(document_, KindOrdinal(TOggettiHel::testoHtml), page) : nullptr;
  if (!shown) return {};
  TAEHtoHtml& html = *window_.Converters.Html;
  html.LinkedAEHset = &document_;
  html.FPrefixCache = aeh::GetExpPrefix(document_);
  return platform::toUnicode(html.GetObjectFileName(shown, HtmlNameMode::Site), aeh::CodePage(document_));
}

void DocumentSession::SaveDialogTypeChange(TQorvOpenDialog& dialog) {
  if (services_.Window->HelpMode()) return;
  const ScopedOverride<quint8> notIdle(services_.Window->Idle(), 0);
  // The page shown as HTML goes under the name the site export gives it.
  if (saveKindOfFileType(dialog.FilterIndex()) == SaveKind::PageHtml) {
    const QString name = PageExportName();
    if (!name.isEmpty()) dialog.SetFileName(name);
  }
}

bool DocumentSession::SaveAs() {
  const ScopedOverride<quint8> notIdle(services_.Window->Idle(), 0);
  TInsiemeCornici& editor = editor_;
  TAEHset& document = document_;
  const bool failed = editor.PageErrorLatch;
  if (!failed) beforeSave();
  // However the save ends, a failure thrown out of it included, the editor
  // takes input again and the caret goes back where it was.
  struct EditorBack {
    DocumentSession& session;
    bool failed;
    ~EditorBack() {
      session.editor_.setEnabled(true);
      if (failed) return;
      try {
        session.afterSave();
      } catch (...) {
        absorbFailure("the remarks shown again after a save: the save's own outcome is reported");
      }
    }
  } editorBack{*this, failed};
  const QString current = *window_.FileName;
  QString file;
  SaveKind kind = SaveKind::Hypertext;
  bool saved = false;
  if (runSaveDialog(untitled() ? QString() : QFileInfo(current).absolutePath(),
                    QFileInfo(withoutExtension(current)).fileName(), file, kind)) {
    if (aeh::GetExpPrefix(document).empty()) {
      // In the document's code page, as every name it keeps.
      const QString name = QFileInfo(withoutExtension(file)).fileName().left(16).toLower();
      aeh::SetExpPrefix(document, SafeFileChars(platform::fromUnicode(name)));
    }
    // The page stays shown through the dialog, so its edits are stored
    // before a format that writes the page alone reads it (Refresh).
    saved = SaveByFormat(file, kind, true, false);
  }
  // After the editor failed, the save was the author's way out: tell where
  // the work went (a cancelled dialog wrote nothing, and says nothing).
  if (failed && saved) MsgError(QStringLiteral("Errore sconosciuto. File salvato come: ") + file + EmergencyMessage);
  return saved;
}

bool DocumentSession::SaveByFormat(const QString& fileName, SaveKind kind, bool refresh, bool asTemplate) {
  if (services_.Window->HelpMode()) return false;
  const WindowBusy busy(services_.Window->Idle());
  const SaveKind saveKind = saveKindFor(fileName, kind);
  if (saveKind == SaveKind::Hypertext) return saveHypertext(fileName, asTemplate);
  bool written = false;
  if (saveKind == SaveKind::OtherFormat) {
    // Other formats ("altri formati", or a document named with another
    // extension) go through the export dialog; the hypertext itself is not
    // written. No save question here: this is a save already.
    services_.Exporting->ShowDialog(fileName);
  } else {
    written = savePage(saveKind, fileName, refresh);
  }
  services_.Window->Refocus();
  return written;
}

bool DocumentSession::saveHypertext(const QString& file, bool asTemplate) {
  // The file the author named, as named: the overwrite question was asked
  // about it. A name the system cannot take fails in the writer, with its
  // message.
  TAEHset& document = document_;
  if (inExamples(file) || (!asTemplate && inTemplates(file))) {
    const QString question =
        inExamples(file)
            ? QStringLiteral("Sei sicuro di voler salvare questo file nella directory degli esempi? Scegli No per cambiare il path.")
            : QStringLiteral("Sei sicuro di voler salvare questo file come modello? Scegli No per cambiare il path.");
    const int answer = MsgYesNoCancel(question);
    if (answer == platform::ResultCancel) return false;
    if (answer == platform::ResultNo) return SaveAs();
  }
  // Another program may have saved over the file since it was read or
  // written here: its work is not replaced without asking.
  if (aeh::FileChangedOnDisk(document, file) &&
      MsgYesNo(QStringLiteral("Il file %1 \u00E8 stato cambiato da un altro programma dopo che Quillory lo ha "
                              "letto o salvato. Sovrascriverlo con il documento aperto?\n"
                              "Scegli No per lasciarlo com'\u00E8: le modifiche restano nel documento aperto, "
                              "che puoi salvare con un altro nome.")
                   .arg(file)) != platform::ResultYes) {
    services_.Window->Refocus();
    return false;
  }
  const QString former = DocumentFile();
  const bool written = aeh::SaveToFile(document, file, 2, editor_.PageErrorLatch ? 1 : 0);
  if (written) {
    SetCaption(file);
    SetModified(false);
    AddRecentFile(file);
    AddToRecentDocs(file);
    // The save reminder starts counting anew; the page history follows a
    // new name.
    if (window_.SaveReminder->isActive()) window_.SaveReminder->start();
    services_.History->DocumentRenamed(former, aeh::AEHFileName(document));
  } else {
    showSaveErrors();
  }
  services_.Window->Refocus();
  return written;
}

bool DocumentSession::savePage(SaveKind kind, const QString& fileName, bool refresh) {
  TInsiemeCornici& editor = editor_;
  TAEHset& document = document_;
  // The page's edits are stored first.
  const int page = editor.MainPageNumber();
  if (refresh && page >= 0) editor.ShowPageAgain();
  if (kind == SaveKind::PageHtml) {
    // The page shown as a page of a site, in the chosen file's folder under
    // its export name, with the secondary pages and the files it uses; the
    // window shows the progress.
    TAEHtoHtml& html = *window_.Converters.Html;
    bool written = false;
    {
      const PageConverterLent lent(html, document, fileName, services_.Window);
      html.FPrefixCache = aeh::GetExpPrefix(document);
      const WaitCursor hourglass;
      written = page >= 0 && html.ExportPages({page});
    }
    if (!written) {
      const QStringList errors = html.Errors();
      if (page >= 0 && !html.Cancelled())
        MsgError(QStringLiteral("Salvataggio non riuscito!") +
                 (errors.isEmpty() ? QString() : QStringLiteral("\n") + errors.back()));
    }
    return written;
  }
  // The page shown, as RTF or as text.
  TAEHconv& converter =
      kind == SaveKind::PageRtf ? static_cast<TAEHconv&>(*window_.Converters.Rtf) : *window_.Converters.Text;
  bool written = false;
  {
    const PageConverterLent lent(converter, document, fileName, nullptr);
    converter.ExportFileName = fileName;
    const WaitCursor hourglass;
    written = page >= 0 && converter.ExportPage(nullptr, nullptr, page);
  }
  if (written && aeh::KindCount(document, KindOrdinal(TOggettiHel::testoHtml)) == 1) {
    // A document of one page is that file from now on.
    SetCaption(fileName);
    SetModified(false);
    AddRecentFile(fileName);
  }
  return written;
}

void DocumentSession::showSaveErrors() {
  if (services_.Window->HelpMode()) return;
  if (!aeh::ErrorList(document_).isEmpty()) {
    TFlistErr errors(services_.Window->DialogParent());
    errors.setWindowTitle(QStringLiteral("Salvataggio non riuscito!"));
    errors.ListaErr->addItems(aeh::ErrorList(document_));
    RunModalOrHook(services_.ToolDialogHook, errors);
  }
  services_.Window->Refocus();
}
