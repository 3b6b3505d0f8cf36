// Following links in the main window: the editor's links planned and carried
// out, the main window's side of the separate viewer windows, and the
// commands, files and addresses that links hand to the program's launcher.

#include "dialogs/links/widgets/file_links.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/link_addresses.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/link_plan.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/program_state.h"
#include "foundation/widgets/file_dialogs.h"
#include "mainwindow/widgets/import_dialog.h"
#include "mainwindow/widgets/main_form.h"

#include "dialogs/links/widgets/demo_window.h"
#include "platform/code_page.h"
#include "platform/paths.h"
#include "platform/process.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// The file an auto-import link names: its data stream, whole, as stored.
std::string autoImportName(const TAEHoggetto& link) {
  QByteArray name = link.ContentBytes();
  while (name.endsWith('\0')) name.chop(1);
  return name.trimmed().toStdString();
}

// That file here: a stored path made native, found without regard to case,
// a bare name taken from the document's folder.
QString autoImportFile(const TAEHset& document, const std::string& stored) {
  const QString folder =
      aeh::AEHFileName(document).isEmpty() ? QString() : QFileInfo(aeh::AEHFileName(document)).absolutePath();
  return MapStoredPath(platform::toUnicode(stored, aeh::TextCodePage(document)), folder);
}

} // namespace

bool TMainForm::ConfirmLinkTarget(const QString& Target) { return ::ConfirmLinkTarget(Target); }

// --- the editor's links ----------------------------------------------------------------------

void TMainForm::EditorDoLink(QObject* Sender, QObject* Obj, TAEHoggetto* AOgg) {
  if (MainWindowClosing || Editor->MainPageNumber() == -1 || !AOgg) return;
  const bool clickable = qobject_cast<TAEHbox*>(Obj) || dynamic_cast<TMyyVisual*>(Obj) ||
                         qobject_cast<TAEHCustomFrameSet*>(Obj) || qobject_cast<TAEHpage*>(Obj) ||
                         ClickedBox(Obj) != nullptr;
  if (!clickable) return;
  Editor->setEnabled(false);
  FFollowingLink = true;
  try {
    TAEHoggetto* target = AOgg;
    if (target->Kind() == TOggettiHel::shortObj) {
      // In read-only view a holder names the special link to follow in the
      // page instance of the page view clicked.
      auto* view = qobject_cast<TAEHpage*>(Obj);
      TAEHtesto* instance = Editor->ReadOnly && view ? view->Instance : nullptr;
      target = instance ? instance->ObjectByRef(target->Record().i32(rec::shortobj::Number)) : nullptr;
      if (target && target->Kind() != TOggettiHel::speclink) target = nullptr;
      if (!target) throw CommandAborted{};
    }
    TAEHbox* box = ClickedBox(Obj);
    LinkViewer viewer;
    viewer.ReadOnly = Editor->ReadOnly;
    viewer.FromViewer = Sender == Editor;
    viewer.HasBox = box != nullptr;
    viewer.SourcePage = box ? box->PageInstance() : nullptr;
    viewer.Document = mainAEHset;
    viewer.PageModified = Editor->Modified && !Editor->IsShowingTmpFrameSet;
    const LinkPlan plan = PlanLink(target, -1, viewer);
    if (plan.Action == LinkAction::Unsupported) MsgInfo(QStringLiteral("Non definito o non supportato."));
    else LinkRunner(*this).CarryOut(plan, Sender, Obj, box);
  } catch (const CommandAborted&) {
  } catch (...) {
    MsgError(caughtFailureText());
  }
  FFollowingLink = false;
  Editor->setEnabled(true);
  if (!FHelpMode) updateCommandStatus();
  if (!Editor->ReadOnly) Editor->RefocusActiveControl();
}

void TMainForm::FollowLinkObject(TAEHoggetto* Target, int Anchor) {
  LinkViewer viewer;
  viewer.ReadOnly = Editor->ReadOnly;
  viewer.Document = mainAEHset;
  LinkRunner(*this).CarryOut(PlanLink(Target, Anchor, viewer), Editor, Editor, nullptr);
}

void TMainForm::OpenHypertextLink(const LinkPlan& plan) {
  if (plan.Address.isEmpty()) showHypertextPage(plan.File, plan.Page);
  else OpenHypertextAddress(plan.Address);
}

// The authoring program is no reader to close.
void TMainForm::CloseMainByLink() { MsgInfo(QStringLiteral("Chiudi finestra: Programma lettore")); }

void TMainForm::OpenPluginLink(TAEHoggetto* link) { OpenLinkPlugin(link, PluginWindowHook); }

void TMainForm::CartLink(TAEHoggetto* article) { Tools->OpenCart(article); }

// A page imported from the file before is where the link leads: its key is
// the file's name as the link stores it, or as it is found here.
void TMainForm::AutoImportByLink(TAEHoggetto* link) {
  if (!link) return;
  TAEHoggetto* page = aeh::FindPageByKey(*mainAEHset, autoImportName(*link));
  if (!page) {
    const QString file = autoImportFile(*mainAEHset, autoImportName(*link));
    page = aeh::FindPageByKey(*mainAEHset, platform::fromUnicode(file, aeh::TextCodePage(*mainAEHset)));
  }
  if (page) FollowLinkObject(page, -1);
  else AutoImportLink(link);
}

void TMainForm::AutoImportLink(TAEHoggetto* Link) {
  if (!Link) return;
  const std::string stored = autoImportName(*Link);
  const QString name = platform::toUnicode(stored, aeh::TextCodePage(*mainAEHset));
  QString file = autoImportFile(*mainAEHset, stored);
  if (!QFileInfo(file).isFile()) {
    if (MsgYesNo(QStringLiteral("Il collegamento richiama il file ") + name +
                 QStringLiteral("\", non presente. Vuoi suggerire un altro nome?")) != platform::ResultYes)
      return;
    if (OpenDialogHook) {
      if (!OpenDialogHook(file)) return;
    } else {
      TQoOpenDialog dialog(this);
      dialog.SetOwnerWindow(this);
      dialog.SetFilter(QStringLiteral("Files Html (*.htm;*.html)|*.htm;*.html|Tutti i files (*.*)|*.*"));
      dialog.SetOptions(ofHideReadOnly | ofFileMustExist);
      dialog.SetInitialDir(QFileInfo(file).absolutePath());
      if (!dialog.Execute()) return;
      file = dialog.FileName();
    }
  }
  activateWindow();
  Importing->ImportFile(file);
}

bool TMainForm::EnsureDocumentShown(const QString& FileName) {
  if (aeh::AEHFileName(*mainAEHset) == FileName) return true;
  Session->QuerySaveChanges();
  LoadDocument(FileName, false);
  return false;
}

// --- separate windows -------------------------------------------------------------------------

// The presentation window, while it plays, is a target of its own.
bool TMainForm::ShowInOtherTarget(const QString& name, TAEHoggetto* target, int anchor, int frames) {
  if (!Fdemo) return false;
  QObject* frame = Fdemo->FindTargetFrame(name);
  if (!frame) return false;
  Fdemo->ShowLinkTarget(frame, target, anchor, frames);
  return true;
}

void TMainForm::PrintTargetMissing(const QString& name) { MsgError(QStringLiteral("Error: ") + name); }

void TMainForm::mainAEHsetBeforeNew() { LinkRunner(*this).BeforeMainDocumentReplaced(); }

void TMainForm::mainAEHsetAfterNew() {
  if (History) {
    History->ClearRecentPages();
    History->FillRecentPages();
  }
  LinkRunner(*this).AfterMainDocumentReplaced();
}

// --- hypertexts, commands, files and addresses ---------------------------------------------------

void TMainForm::OpenHypertextAddress(const QString& Address) {
  if (!Address.startsWith(QLatin1String("oxel:"))) return;
  LinkViewer viewer;
  viewer.Document = mainAEHset;
  if (Address.contains(QLatin1String("cddrive:"), Qt::CaseInsensitive)) {
    QString folder = aeh::ResolveCdDrive(*mainAEHset, QStringLiteral("cddrive:"), true);
    folder.chop(1);
    // A recorded folder that is gone is asked for again next time.
    if (!folder.isEmpty() && !QFileInfo::exists(platform::nativePath(folder)))
      WriteRegString(QString::fromLatin1(CdDriveKey), QStringLiteral("cddrive"), QString());
    viewer.CdFolder = folder;
  }
  const LinkPlan plan = PlanAddress(Address, viewer);
  showHypertextPage(plan.File, plan.Page);
}

void TMainForm::showHypertextPage(const QString& file, int page) {
  if (!file.isEmpty() && file.compare(aeh::AEHFileName(*mainAEHset), Qt::CaseInsensitive) != 0) {
    if (!QFileInfo::exists(file)) {
      MsgWarning(QStringLiteral("File non trovato: ") + file);
      return;
    }
    if (QFileInfo(file).fileName() == QLatin1String(UntitledName)) return;
    if (IsModified() && !FHelpMode) {
      const int answer =
          MsgYesNoCancel(QStringLiteral("Sto per caricare un altro file: \rvuoi salvare il file attuale?"));
      if (answer == platform::ResultCancel) return;
      if (answer == platform::ResultYes) Session->Save();
    }
    LoadDocument(file, false);
    if (aeh::AEHFileName(*mainAEHset).compare(file, Qt::CaseInsensitive) != 0) return;
  }
  FPageChanging = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{FPageChanging};
  if (page >= 0) {
    if (page != Editor->MainPageNumber()) Editor->SetMainPageNumber(page);
  } else if (page == -2 && Editor->MainPageNumber() != aeh::StartPageIndex(*mainAEHset)) {
    Editor->ShowCoverPage();
  }
}

void TMainForm::RunCommandLink(const QString& Address, TAEHoggetto* Link, TFseparato* Source) {
  LinkViewer viewer;
  viewer.Document = Source ? Source->ShownDocument() : mainAEHset;
  if (!viewer.Document) viewer.Document = mainAEHset;
  if (Address.contains(QLatin1String("cddrive:"), Qt::CaseInsensitive)) {
    QString folder = aeh::ResolveCdDrive(*mainAEHset, QStringLiteral("cddrive:"), true);
    folder.chop(1);
    if (!folder.isEmpty() && !QFileInfo::exists(platform::nativePath(folder)))
      WriteRegString(QString::fromLatin1(CdDriveKey), QStringLiteral("cddrive"), QString());
    viewer.CdFolder = folder;
  }
  const LinkPlan plan = PlanAddress(Address, viewer);
  TAEHset* document = const_cast<TAEHset*>(viewer.Document);
  AskSaveTarget askTarget;
  if (SaveDialogHook) {
    askTarget = [this](QString& fileName) {
      int kind = 1;
      return SaveDialogHook(fileName, kind);
    };
  }
  CarryOutCommandPlan(plan, Link, *document, Source ? *static_cast<TAEHCustomFrameSet*>(Source->Preview) : *Editor,
                      askTarget);
}

void TMainForm::OpenDesktopAddress(const QString& Address) { OpenDesktopLinkAddress(Address); }

void TMainForm::OpenFileLink(TAEHoggetto* Link) {
  if (!Link || Link->IsDeleted()) return;
  TFFiles window(this);
  window.LinkObject = Link;
  window.ShowHook = FileLinkWindowHook;
  // "A&vanzate...": the options of the extensions ("Estensioni/applicazioni").
  window.OnAdvanced = [this] { OpenProgramOptions(1); };
  if (SaveDialogHook) {
    window.SaveDialogHook = [this](QString& fileName) {
      int kind = 1;
      return SaveDialogHook(fileName, kind);
    };
  }
  window.HandleFile();
}
