/*
 * Carries out what a followed link asks for: it shows a page, loads another hypertext, imports a
 * file, runs a command or opens a file or address. A link clicked in the editor enters through
 * EditorDoLink, and LinkRunner turns it into actions by calling back the small methods here, most
 * of which hand on to one of the main services. Addresses go through PlanAddress first, and the
 * resulting plan decides the file and page. Hypertext links end in ShowHypertextPage, which
 * settles unsaved changes and loads the file before it touches the page. The last part prepares
 * the link dialogs with callbacks into the same services. Hooks, where set, take the place of the
 * dialogs.
 */
#include "mainwindow/widgets/link_following.h"

#include "dialogs/links/widgets/demo_window.h"
#include "dialogs/links/widgets/file_links.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/link_addresses.h"
#include "document/page_object.h"
#include "editor/link_plan.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/program_state.h"
#include "foundation/scoped_override.h"
#include "foundation/widgets/file_dialogs.h"
#include "foundation/widgets/path_dialog.h"
#include "mainwindow/file_command_rules.h"
#include "mainwindow/widgets/command_window.h"
#include "dialogs/links/widgets/image_chooser.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/help_commands.h"
#include "mainwindow/widgets/history_commands.h"
#include "mainwindow/widgets/import_commands.h"
#include "mainwindow/widgets/main_command_rules.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/options_commands.h"
#include "mainwindow/widgets/page_commands.h"
#include "mainwindow/widgets/plugin_commands.h"
#include "mainwindow/widgets/print_commands.h"
#include "mainwindow/widgets/search_commands.h"
#include "mainwindow/widgets/selection_feedback.h"
#include "mainwindow/widgets/tool_windows.h"
#include "platform/code_page.h"
#include "platform/paths.h"
#include "platform/process.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <utility>

namespace {

// The file an auto-import link names: its data stream, whole, as stored.
std::string autoImportName(const TAEHoggetto& link) {
  // The zero bytes go first because trimmed() does not count them as blanks: "a.htm", a space and
  // two zeros becomes "a.htm", while trimming first would leave the space in place.
  QByteArray name = link.ContentBytes();
  while (name.endsWith('\0')) name.chop(1);
  return name.trimmed().toStdString();
}

// That file here: a stored path made native, found without regard to case,
// a bare name taken from the document's folder.
QString autoImportFile(const TAEHset& document, const std::string& stored) {
  // A document without a file name has no folder to offer, so MapStoredPath then gets an empty
  // one.
  const QString folder =
      aeh::AEHFileName(document).isEmpty() ? QString() : QFileInfo(aeh::AEHFileName(document)).absolutePath();
  return MapStoredPath(platform::toUnicode(stored, aeh::TextCodePage(document)), folder);
}

// The folder "cddrive:" stands for in an address, when it names one; a
// recorded folder that is gone is asked for again next time.
QString cdFolderOf(TAEHset& document, const QString& address) {
  // An address without the prefix gives an empty folder, and neither the resolver nor the option
  // store is touched.
  if (!address.contains(QLatin1String("cddrive:"), Qt::CaseInsensitive)) return {};
  // Only the bare prefix is resolved, not the whole address, so the result is the folder itself
  // once its last character is dropped.
  QString folder = aeh::ResolveCdDrive(document, QStringLiteral("cddrive:"), true);
  folder.chop(1);
  // Only the recorded option is cleared here. The folder that is gone is still returned, so the
  // current link is planned with it.
  if (!folder.isEmpty() && !QFileInfo::exists(platform::nativePath(folder)))
    WriteRegString(QString::fromLatin1(CdDriveKey), QStringLiteral("cddrive"), QString());
  return folder;
}

} // namespace

// The services, editor and document are kept as references and must outlive this object.
LinkFollowing::LinkFollowing(MainServices& services, TInsiemeCornici& editor, TAEHset& document,
                             LinkFollowingWindow window)
    : services_(services), editor_(editor), document_(document), window_(window) {}

// The list is emptied before the first window is deleted, so code run by a window's destruction
// finds no half-deleted entries in the member. A window already destroyed elsewhere has left a
// null QPointer, and deleting null does nothing.
LinkFollowing::~LinkFollowing() {
  for (const QPointer<TFseparato>& separate : std::exchange(separateWindows_, {})) delete separate.data();
}

// --- the editor's links ----------------------------------------------------------------------

void LinkFollowing::EditorDoLink(QObject* Sender, QObject* Obj, TAEHoggetto* AOgg) {
  // Nothing is followed while the main window closes, when no page is shown (-1) or without a link
  // object.
  if (MainWindowClosing || editor_.MainPageNumber() == -1 || !AOgg) return;
  if (!IsLinkSource(Obj)) return;
  // The editor stays disabled while the link runs. Every exception is caught below, so the lines
  // after the try block always enable it again and clear the flag.
  editor_.setEnabled(false);
  if (window_.FollowingLink) *window_.FollowingLink = true;
  try {
    LinkViewer viewer;
    viewer.ReadOnly = editor_.ReadOnly;
    viewer.Document = &document_;
    // A temporary frame set on show does not count as a modified page, whatever the editor's own
    // flag says.
    viewer.PageModified = editor_.Modified && !editor_.IsShowingTmpFrameSet;
    // An aborted command ends quietly; any other failure is shown as a message and goes no further
    // than this method.
    LinkRunner(*this).Follow(Sender, Obj, AOgg, viewer);
  } catch (const CommandAborted&) {
  } catch (...) {
    MsgError(caughtFailureText());
  }
  if (window_.FollowingLink) *window_.FollowingLink = false;
  editor_.setEnabled(true);
  if (!services_.Window->HelpMode()) services_.Window->UpdateCommandStatus();
  if (!editor_.ReadOnly) editor_.RefocusActiveControl();
}

// Goes straight to a target that is already known, with no link object behind it. Unlike
// EditorDoLink it neither disables the editor nor catches exceptions, so these reach the caller.
void LinkFollowing::FollowLinkObject(TAEHoggetto* Target, int Anchor) {
  LinkViewer viewer;
  viewer.ReadOnly = editor_.ReadOnly;
  viewer.Document = &document_;
  LinkRunner(*this).CarryOut(PlanLink(Target, Anchor, viewer), &editor_, &editor_, nullptr);
}

// True means only that the document was already on show. After a load the answer is false as well,
// even when it succeeded, so a caller must not go on with objects of the former document.
bool LinkFollowing::EnsureDocumentShown(const QString& FileName) {
  if (aeh::AEHFileName(document_) == FileName) return true;
  // A save that was asked for and failed keeps the document: nothing loads.
  if (!services_.Session->QuerySaveChanges()) return false;
  services_.Session->LoadDocument(FileName, false);
  return false;
}

// A page imported from the file before is where the link leads: its key is
// the file's name as the link stores it, or as it is found here.
void LinkFollowing::AutoImportByLink(TAEHoggetto* link) {
  // Two keys are tried in turn: the name exactly as stored, then the path found here, converted
  // back to the document's code page because keys are compared as bytes. Only when both fail is
  // the file imported.
  if (!link) return;
  TAEHoggetto* page = aeh::FindPageByKey(document_, autoImportName(*link));
  if (!page) {
    const QString file = autoImportFile(document_, autoImportName(*link));
    page = aeh::FindPageByKey(document_, platform::fromUnicode(file, aeh::TextCodePage(document_)));
  }
  if (page) FollowLinkObject(page, -1);
  else AutoImportLink(link);
}

void LinkFollowing::AutoImportLink(TAEHoggetto* Link) {
  if (!Link) return;
  const std::string stored = autoImportName(*Link);
  const QString name = platform::toUnicode(stored, aeh::TextCodePage(document_));
  QString file = autoImportFile(document_, stored);
  // A folder of that name does not count as the file. The author may name another file, and
  // declining or cancelling leaves the document as it was.
  if (!QFileInfo(file).isFile()) {
    if (MsgYesNo(QStringLiteral("Il collegamento richiama il file ") + name +
                 QStringLiteral("\", non presente. Vuoi suggerire un altro nome?")) != platform::ResultYes)
      return;
    // The hook receives the missing path and may replace it in place, as the dialog does further
    // down.
    if (services_.OpenDialogHook) {
      if (!services_.OpenDialogHook(file)) return;
    } else {
      TQoOpenDialog dialog(services_.Window->DialogParent());
      dialog.SetOwnerWindow(services_.Window->DialogParent());
      dialog.SetFilter(QStringLiteral("Files Html (*.htm;*.html)|*.htm;*.html|Tutti i files (*.*)|*.*"));
      dialog.SetOptions(ofHideReadOnly | ofFileMustExist);
      dialog.SetInitialDir(QFileInfo(file).absolutePath());
      if (!dialog.Execute()) return;
      file = dialog.FileName();
    }
  }
  if (QWidget* window = services_.Window->DialogParent()) window->activateWindow();
  services_.Importing->ImportFile(file);
}

// --- what the link runner asks ------------------------------------------------------------------

QSize LinkFollowing::MainWindowSize() const {
  // Without a window the size is the invalid QSize(), not 0 by 0.
  const QWidget* window = services_.Window->DialogParent();
  return window ? window->size() : QSize();
}

void LinkFollowing::KeywordSearch() {
  // Runs under the rules of the search button, so the link is subject to the same conditions as
  // the command.
  services_.Window->RunCommand(rulesOf(MainCommand::KeywordSearchButton),
                               [this] { services_.Search->KeywordSearch(false); });
}

// The print commands run under their own rules.
void LinkFollowing::PrinterSetup() { services_.Printing->SetUpPrinter(); }

void LinkFollowing::PageMargins() { services_.Printing->SetMargins(); }

void LinkFollowing::SetLinkPageChange(bool changing) {
  if (window_.PageChanging) *window_.PageChanging = changing;
}

// An address takes precedence over the plan's file and page. Only the address route lets the
// author look for a missing file; the direct route just warns.
void LinkFollowing::OpenHypertextLink(const LinkPlan& plan) {
  if (plan.Address.isEmpty()) ShowHypertextPage(plan.File, plan.Page);
  else OpenHypertextAddress(plan.Address);
}

// Only shows a message; the window stays open.
void LinkFollowing::CloseMainByLink() { MsgInfo(QStringLiteral("Chiudi finestra: Programma lettore")); }

void LinkFollowing::ShowPrintDialogByLink() { services_.Printing->Print(); }

void LinkFollowing::OpenPluginLink(TAEHoggetto* link) { OpenLinkPlugin(link, PluginWindowHook); }

void LinkFollowing::CartLink(TAEHoggetto* article) { services_.Tools->OpenCart(article); }

void LinkFollowing::RefreshPageForLink() { services_.Session->RefreshPage(); }

// False tells the caller that no presentation is open or that it has no frame of that name;
// nothing has been shown then.
bool LinkFollowing::ShowInOtherTarget(const QString& name, TAEHoggetto* target, int anchor, int frames) {
  TFdemo* demo = window_.Presentation ? window_.Presentation->data() : nullptr;
  if (!demo) return false;
  QObject* frame = demo->FindTargetFrame(name);
  if (!frame) return false;
  demo->ShowLinkTarget(frame, target, anchor, frames);
  return true;
}

void LinkFollowing::PrintTargetMissing(const QString& name) { MsgError(QStringLiteral("Error: ") + name); }

// --- hypertexts, commands, files and addresses ---------------------------------------------------

void LinkFollowing::OpenHypertextAddress(const QString& Address) {
  // The prefix is matched with regard to case, and other addresses are ignored without a message.
  if (!Address.startsWith(QLatin1String("oxel:"))) return;
  LinkViewer viewer;
  viewer.Document = &document_;
  viewer.CdFolder = cdFolderOf(document_, Address);
  const LinkPlan plan = PlanAddress(Address, viewer);
  ShowHypertextPage(locateHypertext(plan.File), plan.Page);
}

// A hypertext on a disc not inserted, or moved away: the author names
// folders until one holds the file, or gives up (and the file is said
// missing).
QString LinkFollowing::locateHypertext(const QString& file) {
  // An empty name passes through unchanged, since ShowHypertextPage takes it as the document
  // already open.
  if (file.isEmpty() || QFileInfo::exists(file)) return file;
  const QFileInfo missing(file);
  // The label is the file name without its last extension: for "corsi/lezione.1.abc" the author is
  // asked for "lezione.1", while the search below looks for "lezione.1.abc".
  const QString status = QStringLiteral("Per favore inserisci CD/DVD con etichetta: ") + missing.completeBaseName();
  while (true) {
    QString folder;
    if (AskFolderHook) {
      folder = AskFolderHook(status);
    } else {
      TPathDialog picker(services_.Window->DialogParent());
      picker.SetStatusText(status);
      if (picker.Execute()) folder = picker.Directory();
    }
    // Giving up returns the original path, which does not exist, and so leads to the warning in
    // ShowHypertextPage.
    if (folder.isEmpty()) return file;
    const QString found = QDir(folder).filePath(missing.fileName());
    if (QFileInfo::exists(found)) return found;
  }
}

void LinkFollowing::ShowHypertextPage(const QString& file, int page) {
  // An empty name or the current file, compared without regard to case, skips loading and the
  // question about saving; only the page changes.
  if (!file.isEmpty() && file.compare(aeh::AEHFileName(document_), Qt::CaseInsensitive) != 0) {
    if (!QFileInfo::exists(file)) {
      MsgWarning(QStringLiteral("File non trovato: ") + file);
      return;
    }
    if (QFileInfo(file).fileName() == QLatin1String(UntitledName)) return;
    // In help mode the document is replaced without asking. Otherwise Cancel stops the link, and
    // No goes on and drops the changes.
    if (services_.Session->IsModified() && !services_.Window->HelpMode()) {
      const int answer =
          MsgYesNoCancel(QStringLiteral("Sto per caricare un altro file: \rvuoi salvare il file attuale?"));
      if (answer == platform::ResultCancel) return;
      // A save that was asked for and did not succeed (a file that cannot
      // be written, a name not given) keeps the document: loading the other
      // file would drop the changes the author meant to keep.
      if (answer == platform::ResultYes && !services_.Session->Save()) return;
    }
    services_.Session->LoadDocument(file, false);
    // The document's name shows whether the load took effect. If it did not, the page number
    // belongs to a file that is not open and must not be applied to this one.
    if (aeh::AEHFileName(document_).compare(file, Qt::CaseInsensitive) != 0) return;
  }
  // The flag covers the page change below and is cleared by the local object's destructor, so an
  // exception cannot leave it set.
  SetLinkPageChange(true);
  struct Reset {
    LinkFollowing& links;
    ~Reset() { links.SetLinkPageChange(false); }
  } reset{*this};
  // Zero and above is a page index, and -2 is the cover, shown unless the start page is already
  // there. Other negative values, such as -1, leave the page as it is. A page already shown is not
  // set again.
  if (page >= 0) {
    if (page != editor_.MainPageNumber()) editor_.SetMainPageNumber(page);
  } else if (page == -2 && editor_.MainPageNumber() != aeh::StartPageIndex(document_)) {
    editor_.ShowCoverPage();
  }
}

void LinkFollowing::RunCommandLink(const QString& Address, TAEHoggetto* Link, TFseparato* Source) {
  LinkViewer viewer;
  // The command acts on the document of the separate window it came from, or on the main one when
  // there is no such window or it shows none.
  viewer.Document = Source ? Source->ShownDocument() : &document_;
  if (!viewer.Document) viewer.Document = &document_;
  viewer.CdFolder = cdFolderOf(document_, Address);
  const LinkPlan plan = PlanAddress(Address, viewer);
  // LinkViewer holds the document as const, but a command may change it.
  TAEHset* document = const_cast<TAEHset*>(viewer.Document);
  AskSaveTarget askTarget;
  // The hook also expects a file kind, which the command has no use for: it starts at 1 and
  // whatever the hook puts there is dropped. Without a hook askTarget stays empty.
  if (const auto hook = services_.SaveDialogHook) {
    askTarget = [hook](QString& fileName) {
      int kind = 1;
      return hook(fileName, kind);
    };
  }
  // The cast gives both branches a common base type, so the plan runs on the separate window's
  // preview or on the main editor. A given Source must have its Preview set.
  CarryOutCommandPlan(plan, Link, *document, Source ? *static_cast<TAEHCustomFrameSet*>(Source->Preview) : editor_,
                      askTarget);
}

void LinkFollowing::OpenDesktopAddress(const QString& Address) { OpenDesktopLinkAddress(Address); }

void LinkFollowing::OpenFileLink(TAEHoggetto* Link) {
  // A link already deleted from the document is ignored.
  if (!Link || Link->IsDeleted()) return;
  TFFiles window(services_.Window->DialogParent());
  window.LinkObject = Link;
  window.ShowHook = FileLinkWindowHook;
  // "A&vanzate...": the options of the extensions ("Estensioni/applicazioni").
  window.OnAdvanced = [this] { services_.Options->OpenProgramOptions(1); };
  if (const auto hook = services_.SaveDialogHook) {
    window.SaveDialogHook = [hook](QString& fileName) {
      int kind = 1;
      return hook(fileName, kind);
    };
  }
  // Comes last, because the window reads the link and hooks set above; it lives only until this
  // call returns.
  window.HandleFile();
}

// --- the link dialogs -----------------------------------------------------------------------------

LinkDialogHost LinkFollowing::DialogHost() {
  // The callbacks capture this object, so a host must not outlive it. Each dialog gets a newly
  // built one.
  LinkDialogHost host;
  host.Document = &document_;
  host.MainEditor = &editor_;
  host.CurrentPageInstance = [this] { return services_.Feedback->GetCurrentPage(); };
  host.TemplateFolder = PageCommands::TemplatesFolder();
  host.ChooseRif = [this](QObject* sender, int tipo, std::int32_t& tagg) { ChooseRifObject(sender, tipo, tagg); };
  host.DeleteAlbumObjects = [this](std::vector<TAEHoggetto*>& objects) {
    services_.Tools->DeleteAlbumObjects(objects, false);
  };
  // An aborted command counts as not saved. Otherwise the answer is whether the document is still
  // marked as modified.
  host.SaveAs = [this] {
    try {
      services_.Session->SaveAs();
    } catch (const CommandAborted&) {
      return false;
    }
    return !services_.Session->IsModified();
  };
  host.ShowPage = [this](int page) { editor_.SetMainPageNumber(page); };
  host.ShowHelp = [this](QWidget*) { services_.Help->ShowHelp(); };
  // The dialogs know a page by its reference, the history by its index. A reference that no longer
  // resolves is skipped.
  host.AddRecentPage = [this](ObjectRef ref) {
    if (const TAEHoggetto* page = aeh::ObjectByRef(document_, ref)) services_.History->AddRecentPage(page->Index());
  };
  return host;
}

LinkTargetChoice LinkFollowing::ChooseTarget(const LinkTargetRequest& request) {
  if (LinkTargetHook) return LinkTargetHook(request);
  return ChooseLinkTarget(DialogHost(), request, services_.Window->DialogParent(), services_.LinkChooserHook);
}

SpecialLinkResult LinkFollowing::EditSpecialLink(SpecialLinkRequest& request) {
  if (SpecialLinkHook) return SpecialLinkHook(request);
  // The leading :: picks the free function, which this method's own name would otherwise hide. The
  // request is moved into it, so callers should rely on the result and not on what is left in the
  // request.
  return ::EditSpecialLink(DialogHost(), std::move(request), services_.Window->DialogParent());
}

// The reference goes in as the current choice and comes out changed only when the author confirms
// an object. Cancelling, or a kind outside the handled range, leaves it alone.
void LinkFollowing::ChooseRifObject(QObject* Sender, int tipo, std::int32_t& tagg) {
  (void)Sender;
  // The idle work waits while the author chooses.
  const ScopedOverride<quint8> notIdle(services_.Window->Idle(), 0);
  if (tipo == placeholder::Image) {
    // One of the document's own pictures, the current one preselected.
    choosePicture(tagg);
    return;
  }
  if (tipo < placeholder::Link || tipo > placeholder::Fundamental) return;
  LinkTargetRequest request;
  request.Mode = ChooserMode::PlaceholderObject;
  request.InitialObject = aeh::ObjectByRef(document_, tagg);
  const LinkTargetChoice choice = ChooseTarget(request);
  if (choice.Ok && choice.Chosen) tagg = choice.Chosen->GetRef();
}

void LinkFollowing::choosePicture(std::int32_t& ref) {
  TFimmagini chooser(&document_, services_.Window->DialogParent());
  // The plug-ins must be lent before the chooser is run below.
  services_.Plugins->LendImagePlugins(chooser);
  chooser.Mode = 1;
  chooser.OnHelp = [this] { services_.Help->ShowHelp(); };
  chooser.PresetRef = ref;
  // The reference recorded is that of the object TakeChosen returns, not of ChosenImage itself. A
  // null result keeps the old reference.
  if (RunModalOrHook(services_.ImageChooserHook, chooser) == 1 && chooser.ChosenImage)
    if (TAEHoggetto* image = chooser.TakeChosen(chooser.ChosenImage)) ref = image->GetRef();
}
