// Following links in the main window: the editor's links planned and carried
// out, the main window's side of the separate viewer windows, and the
// commands, files and addresses that links hand to the program's launcher.

#include "dialogs/links/widgets/file_links.h"
#include "document/document_container.h"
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

TAEHbox* boxOf(QObject* control) {
  for (auto* w = qobject_cast<QWidget*>(control); w; w = w->parentWidget()) {
    if (auto* box = qobject_cast<TAEHbox*>(w)) return box;
    if (qobject_cast<TAEHpage*>(w)) break;
  }
  return nullptr;
}

TAEHpage* pageViewOf(QWidget* control) {
  for (QWidget* w = control; w; w = w->parentWidget())
    if (auto* view = qobject_cast<TAEHpage*>(w)) return view;
  return nullptr;
}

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
      document.AEHFileName().isEmpty() ? QString() : QFileInfo(document.AEHFileName()).absolutePath();
  return MapStoredPath(platform::toUnicode(stored, document.TextCodePage()), folder);
}

} // namespace

bool TMainForm::ConfirmLinkTarget(const QString& Target) { return ::ConfirmLinkTarget(Target); }

// --- the editor's links ----------------------------------------------------------------------

void TMainForm::EditorDoLink(QObject* Sender, QObject* Obj, TAEHoggetto* AOgg) {
  if (MainWindowClosing || Editor->MainPageNumber() == -1 || !AOgg) return;
  const bool clickable = qobject_cast<TAEHbox*>(Obj) || dynamic_cast<TMyyVisual*>(Obj) ||
                         qobject_cast<TAEHCustomFrameSet*>(Obj) || qobject_cast<TAEHpage*>(Obj) ||
                         boxOf(Obj) != nullptr;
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
    TAEHbox* box = boxOf(Obj);
    LinkViewer viewer;
    viewer.ReadOnly = Editor->ReadOnly;
    viewer.FromViewer = Sender == Editor;
    viewer.HasBox = box != nullptr;
    viewer.SourcePage = box ? box->PageInstance() : nullptr;
    viewer.Document = mainAEHset;
    viewer.PageModified = Editor->Modified && !Editor->IsShowingTmpFrameSet;
    const LinkPlan plan = PlanLink(target, -1, viewer);
    if (plan.Action == LinkAction::Unsupported) MsgInfo(QStringLiteral("Non definito o non supportato."));
    else carryOutLink(plan, Sender, Obj, box);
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
  carryOutLink(PlanLink(Target, Anchor, viewer), Editor, Editor, nullptr);
}

void TMainForm::carryOutLink(const LinkPlan& plan, QObject* Sender, QObject* Obj, TAEHbox* box) {
  TAEHoggetto* target = const_cast<TAEHoggetto*>(plan.Target);
  if (plan.AskSavePage && MsgYesNo(QStringLiteral("Salva modifiche a pagina corrente?")) == 6) {
    RefreshPage();
    return;
  }
  auto* senderSet = qobject_cast<TAEHCustomFrameSet*>(Sender);
  switch (plan.Action) {
    case LinkAction::ShowPage: {
      if (!EnsureDocumentShown(mainAEHset->AEHFileName())) return;
      FPageChanging = true;
      struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
      } reset{FPageChanging};
      TAEHCustomFrameSet* shows = senderSet && senderSet != Editor ? senderSet : Editor;
      shows->SetMainPageNumber(plan.Page);
      shows->GotoAnchor(plan.Anchor);
      break;
    }
    case LinkAction::ShowInPageFrame:
      if (box) Editor->OpenInPageFrame(pageViewOf(box), target, plan.Anchor, plan.Frames);
      break;
    case LinkAction::ShowInNamedTarget: ShowInNamedTarget(plan.Window, target, plan.Anchor, plan.Frames); break;
    case LinkAction::ShowInWindow: {
      TFseparato* window = GetSeparateWindow(plan.Window);
      window->Panel1->hide();
      window->ApplyWindowFeatures(&plan.Features, plan.Window);
      window->ShowLinkTarget(nullptr, target, plan.Anchor, TFseparato::NoBars, plan.Frames);
      break;
    }
    case LinkAction::ShowInNewWindow:
      GetSeparateWindow(QStringLiteral("<<<new"))->ShowLinkTarget(nullptr, target, plan.Anchor, TFseparato::Normal,
                                                                  plan.Frames);
      break;
    case LinkAction::ShowInPopup: {
      TFseparato* window = GetSeparateWindow(QStringLiteral("<<<pop"));
      window->ApplyWindowFeatures(&plan.Features, plan.Window);
      window->PlacePopupNearClick(box);
      window->ShowLinkTarget(nullptr, target, plan.Anchor, TFseparato::Popup, plan.Frames);
      break;
    }
    case LinkAction::GotoAnchor: Editor->GotoAnchor(plan.Anchor); break;
    case LinkAction::OpenHypertext:
      if (plan.Address.isEmpty()) showHypertextPage(plan.File, plan.Page);
      else OpenHypertextAddress(plan.Address);
      break;
    case LinkAction::RunFile:
    case LinkAction::SaveFileCopy:
    case LinkAction::RunProgram:
    case LinkAction::WriteParameters: RunCommandLink(plan.Address, target); break;
    case LinkAction::OpenAddress: OpenDesktopAddress(plan.Address); break;
    case LinkAction::OpenFileLink: OpenFileLink(target); break;
    case LinkAction::CloseWindow: TargetWindowAction(plan.Window, 2); break;
    case LinkAction::CloseSelf:
    case LinkAction::CloseMainRefused: MsgInfo(QStringLiteral("Chiudi finestra: Programma lettore")); break;
    case LinkAction::PreviousPage:
    case LinkAction::NextPage:
      if (box && box->PageInstance() && EnsureDocumentShown(mainAEHset->AEHFileName())) {
        const TAEHtesto* page = box->PageInstance();
        Editor->SetMainPageNumber(plan.Action == LinkAction::PreviousPage ? page->PrevPageIndex()
                                                                          : page->NextPageIndex());
      }
      break;
    case LinkAction::PrintShown: Editor->PrintShownPage(box ? static_cast<QObject*>(box) : Obj); break;
    case LinkAction::PrintNamed: TargetWindowAction(plan.Window, 9); break;
    case LinkAction::ShowPrintDialog: FilePrint(); break;
    case LinkAction::Plugin: OpenLinkPlugin(target, PluginWindowHook); break;
    case LinkAction::Unsupported: MsgInfo(QStringLiteral("Non definito o non supportato.")); break;
    case LinkAction::KeywordSearch: CercaKeyButtonClick(false); break;
    case LinkAction::AddToCart: OpenCart(target); break;
    case LinkAction::ShowCart: OpenCart(nullptr); break;
    case LinkAction::AutoImport: {
      // A page imported from the file before is where the link leads: its
      // key is the file's name as the link stores it, or as it is found here.
      TAEHoggetto* page = mainAEHset->FindPageByKey(autoImportName(*target));
      if (!page) {
        const QString file = autoImportFile(*mainAEHset, autoImportName(*target));
        page = mainAEHset->FindPageByKey(platform::fromUnicode(file, mainAEHset->TextCodePage()));
      }
      if (page) FollowLinkObject(page, -1);
      else AutoImportLink(target);
      break;
    }
    default: break;
  }
}

void TMainForm::AutoImportLink(TAEHoggetto* Link) {
  if (!Link) return;
  const std::string stored = autoImportName(*Link);
  const QString name = platform::toUnicode(stored, mainAEHset->TextCodePage());
  QString file = autoImportFile(*mainAEHset, stored);
  if (!QFileInfo(file).isFile()) {
    if (MsgYesNo(QStringLiteral("Il collegamento richiama il file ") + name +
                 QStringLiteral("\", non presente. Vuoi suggerire un altro nome?")) != 6)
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
  const int styles = mainAEHset->KindCount(KindOrdinal(TOggettiHel::stileParagrafo));
  TFimp dialog(importHost(), this);
  dialog.AddFile(file);
  activateWindow();
  if (ImportDialogHook) ImportDialogHook(dialog);
  else dialog.exec();
  afterImport(styles, dialog.FirstNewPage());
}

bool TMainForm::EnsureDocumentShown(const QString& FileName) {
  if (mainAEHset->AEHFileName() == FileName) return true;
  QuerySaveChanges();
  LoadDocument(FileName, false);
  return false;
}

// --- separate windows -------------------------------------------------------------------------

TFseparato* TMainForm::GetSeparateWindow(const QString& Name) {
  return FindOrMakeSeparateWindow(*this, SeparateWindows, FWindowCounter, Name);
}

void TMainForm::SeparateWindowClosed(TFseparato* Window) {
  std::erase_if(SeparateWindows, [Window](const QPointer<TFseparato>& w) { return !w || w == Window; });
}

void TMainForm::ShowInNamedTarget(const QString& Name, TAEHoggetto* Target, int Anchor, int Frames) {
  if (Editor->OpenInNamedFrame(Name, Target, Anchor, Frames)) return;
  for (const QPointer<TFseparato>& window : SeparateWindows) {
    if (!window) continue;
    if (QObject* frame = window->FindTargetFrame(Name)) {
      window->ShowLinkTarget(frame, Target, Anchor, TFseparato::AsItIs, Frames);
      return;
    }
  }
  // The presentation window, while it plays, is a target of its own.
  if (Fdemo) {
    if (QObject* frame = Fdemo->FindTargetFrame(Name)) {
      Fdemo->ShowLinkTarget(frame, Target, Anchor, Frames);
      return;
    }
  }
  TFseparato* window = GetSeparateWindow(QStringLiteral("<<<new"));
  window->ApplyWindowFeatures(nullptr, Name);
  window->ShowLinkTarget(nullptr, Target, Anchor, TFseparato::NoBars, Frames);
  window->ApplyWindowFeatures(nullptr, Name);
}

void TMainForm::TargetWindowAction(const QString& Name, int Action) {
  if (Action == 9 && Name.compare(QLatin1String("_showprint"), Qt::CaseInsensitive) == 0) {
    FilePrint();
    return;
  }
  TFseparato* found = nullptr;
  QObject* frame = nullptr;
  for (const QPointer<TFseparato>& window : SeparateWindows) {
    if (!window) continue;
    if (Action == 2 && window->GetWindowName().compare(Name, Qt::CaseInsensitive) == 0) {
      found = window;
      break;
    }
    if (Action == 9 && (frame = window->FindTargetFrame(Name))) {
      found = window;
      break;
    }
  }
  if (Action == 2) {
    if (Name.compare(QLatin1String("_root"), Qt::CaseInsensitive) == 0)
      MsgInfo(QStringLiteral("Chiudi finestra: Programma lettore"));
    else if (found) found->close();
    return;
  }
  if (Action != 8 && Action != 9) return;
  // A single frame prints the page it shows (through its box); a window or
  // a frame set prints its page.
  auto boxOfFrame = [](QObject* target) -> QObject* {
    auto* single = qobject_cast<TAEHFrame*>(target);
    return single && single->Page ? single->Page->findChild<TAEHbox*>() : nullptr;
  };
  if (found) {
    found->Preview->PrintShownPage(boxOfFrame(frame));
    return;
  }
  if (TAEHFrame* own = Editor->FindFrame(Name)) {
    Editor->PrintShownPage(boxOfFrame(own));
    return;
  }
  MsgError(QStringLiteral("Error: ") + Name);
}

void TMainForm::mainAEHsetBeforeNew() {
  for (const QPointer<TFseparato>& window : SeparateWindows) {
    try {
      if (window) window->RememberMainDocument();
    } catch (...) {
      absorbFailure("a separate window that cannot keep its page shows the new document");
    }
  }
}

void TMainForm::mainAEHsetAfterNew() {
  ClearRecentPages();
  FillRecentPages();
  for (const QPointer<TFseparato>& window : SeparateWindows) {
    try {
      if (window) window->ReloadOwnCopy();
    } catch (...) {
      absorbFailure("a separate window that cannot keep its page shows the new document");
    }
  }
}

// --- hypertexts, commands, files and addresses ---------------------------------------------------

void TMainForm::OpenHypertextAddress(const QString& Address) {
  if (!Address.startsWith(QLatin1String("oxel:"))) return;
  LinkViewer viewer;
  viewer.Document = mainAEHset;
  if (Address.contains(QLatin1String("cddrive:"), Qt::CaseInsensitive)) {
    QString folder = mainAEHset->ResolveCdDrive(QStringLiteral("cddrive:"), true);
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
  if (!file.isEmpty() && file.compare(mainAEHset->AEHFileName(), Qt::CaseInsensitive) != 0) {
    if (!QFileInfo::exists(file)) {
      MsgWarning(QStringLiteral("File non trovato: ") + file);
      return;
    }
    if (QFileInfo(file).fileName() == QLatin1String(UntitledName)) return;
    if (IsModified() && !FHelpMode) {
      const int answer =
          MsgYesNoCancel(QStringLiteral("Sto per caricare un altro file: \rvuoi salvare il file attuale?"));
      if (answer == 2) return;
      if (answer == 6) SaveDocument();
    }
    LoadDocument(file, false);
    if (mainAEHset->AEHFileName().compare(file, Qt::CaseInsensitive) != 0) return;
  }
  FPageChanging = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{FPageChanging};
  if (page >= 0) {
    if (page != Editor->MainPageNumber()) Editor->SetMainPageNumber(page);
  } else if (page == -2 && Editor->MainPageNumber() != mainAEHset->StartPageIndex()) {
    Editor->ShowCoverPage();
  }
}

void TMainForm::RunCommandLink(const QString& Address, TAEHoggetto* Link, TFseparato* Source) {
  LinkViewer viewer;
  viewer.Document = Source ? Source->ShownDocument() : mainAEHset;
  if (!viewer.Document) viewer.Document = mainAEHset;
  if (Address.contains(QLatin1String("cddrive:"), Qt::CaseInsensitive)) {
    QString folder = mainAEHset->ResolveCdDrive(QStringLiteral("cddrive:"), true);
    folder.chop(1);
    if (!folder.isEmpty() && !QFileInfo::exists(platform::nativePath(folder)))
      WriteRegString(QString::fromLatin1(CdDriveKey), QStringLiteral("cddrive"), QString());
    viewer.CdFolder = folder;
  }
  const LinkPlan plan = PlanAddress(Address, viewer);
  TAEHset* document = const_cast<TAEHset*>(viewer.Document);
  switch (plan.Action) {
    case LinkAction::RunFile: {
      if (!ConfirmLinkTarget(plan.Confirm)) return;
      if (!QFileInfo::exists(plan.File) || !platform::openWithDesktop(plan.File))
        MsgError(QStringLiteral("Errore nell'apertura file: ") + plan.File);
      if (plan.Loading) MsgInfo(QStringLiteral("Caricamento in corso..."));
      return;
    }
    case LinkAction::SaveFileCopy: {
      QString chosen = QFileInfo(plan.File).fileName();
      bool ok = false;
      if (SaveDialogHook) {
        int kind = 1;
        ok = SaveDialogHook(chosen, kind);
      } else {
        chosen = QFileDialog::getSaveFileName(this, QString(), chosen, QStringLiteral("(*.*)"));
        ok = !chosen.isEmpty();
      }
      if (!ok) return;
      QApplication::setOverrideCursor(Qt::WaitCursor);
      QFile::remove(chosen);
      const bool copied = QFile::copy(plan.File, chosen);
      QApplication::restoreOverrideCursor();
      if (!copied) MsgError(QStringLiteral("Errore nell'apertura file: ") + plan.File);
      return;
    }
    case LinkAction::RunProgram:
      RunProgramLink(plan, Link, *document, Source ? *static_cast<TAEHCustomFrameSet*>(Source->Preview) : *Editor);
      return;
    case LinkAction::WriteParameters: WriteLinkParameters(plan, Link, *document); return;
    default: return;
  }
}

void TMainForm::OpenDesktopAddress(const QString& Address) {
  if (Address.isEmpty()) return;
  if (!IsPlainWebAddress(Address) && !ConfirmLinkTarget(Address)) return;
  platform::openWithDesktop(Address);
}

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
