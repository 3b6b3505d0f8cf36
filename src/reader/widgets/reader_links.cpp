// Following links in the reader. A link clicked in the page editor, or handed
// over by a separate viewer window, is planned as the authoring program
// plans it (editor/link_plan.h) and carried out here on a read-only
// document: opening another hypertext never asks to save, a close link on
// the reader's own window ends the reader, and everything a document asks to
// start goes through the one launcher after the user agreed.

#include "reader/widgets/reader_window.h"

#include "dialogs/links/widgets/file_links.h"
#include "dialogs/links/widgets/shopping_cart.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/link_addresses.h"
#include "document/page_object.h"
#include "editor/link_plan.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "platform/paths.h"
#include "platform/process.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

namespace {

// The CD folder recorded for "cddrive:"; a folder that is gone is forgotten,
// so that the user is asked for the disc.
QString recordedCdFolder() {
  const QString key = QString::fromLatin1(CdDriveKey);
  QString folder = ReadRegString(key, QStringLiteral("cddrive"));
  if (folder == QLatin1String("notfound")) return QString();
  if (!folder.isEmpty() && !QFileInfo(platform::nativePath(folder)).isDir()) {
    WriteRegString(key, QStringLiteral("cddrive"), QString());
    folder.clear();
  }
  return folder;
}

// A page named by the text of a "/PAGE=" parameter or an address: a number
// is the page index; any other text names a page (without regard to case).
int pageOfText(TAEHset& document, const HypertextAddressParts& parts) {
  if (!parts.HasPage) return aeh::StartPageIndex(document);
  bool number = false;
  parts.PageText.toInt(&number);
  if (number || parts.PageText.isEmpty()) return HypertextPageIndex(parts.PageText);
  const int kind = static_cast<int>(TOggettiHel::testoHtml);
  for (int i = 0; i < aeh::KindCount(document, kind); ++i) {
    const TAEHoggetto* page = aeh::ObjectAt(document, kind, i);
    if (page && !page->IsDeleted() &&
        QString::fromLatin1(page->GetName()).compare(parts.PageText, Qt::CaseInsensitive) == 0)
      return i;
  }
  return HypertextPageIndex(parts.PageText);
}

} // namespace

// --- the editor's links ------------------------------------------------------------------------

void TMainForm::EditorDoLink(QObject* Sender, QObject* Obj, TAEHoggetto* AOgg) {
  if (Closing || !AOgg) return;
  if (!IsLinkSource(Obj)) return;
  Editor->setEnabled(false);
  try {
    LinkViewer viewer;
    viewer.ReadOnly = true;
    viewer.Document = mainAEHset;
    LinkRunner(*this).Follow(Sender, Obj, AOgg, viewer);
  } catch (...) {
    MsgError(caughtFailureText());
  }
  if (Editor) Editor->setEnabled(true);
}

void TMainForm::FollowLinkObject(TAEHoggetto* Target, int Anchor) {
  LinkViewer viewer;
  viewer.Document = mainAEHset;
  LinkRunner(*this).CarryOut(PlanLink(Target, Anchor, viewer), Editor, Editor, nullptr);
}

// A page of another document opens that document at its cover.
void TMainForm::OpenHypertextLink(const LinkPlan& plan) {
  if (plan.Address.isEmpty()) SwitchToDocument(plan.File);
  else OpenHypertextAddress(plan.Address, false);
}

void TMainForm::OpenPluginLink(TAEHoggetto* link) { OpenLinkPlugin(link); }

void TMainForm::CartLink(TAEHoggetto* article) { AddToCart(article); }

bool TMainForm::SwitchToDocument(const QString& File) {
  if (!File.isEmpty() && File == aeh::AEHFileName(*mainAEHset)) return true;
  OpenPublication(File);
  return false;
}

// --- hypertexts, commands, files and addresses -----------------------------------------------------

void TMainForm::OpenHypertextAddress(const QString& Address, bool AsMainPage) {
  const HypertextAddressParts parts = SplitHypertextAddress(Address);
  if (!parts.IsHypertext) return;
  const bool cd = Address.contains(QLatin1String("cddrive:"), Qt::CaseInsensitive);
  const QString documentFolder =
      aeh::AEHFileName(*mainAEHset).isEmpty() ? ProgramFolder : QFileInfo(aeh::AEHFileName(*mainAEHset)).absolutePath();
  auto resolve = [&](bool ask) {
    if (parts.File.isEmpty()) return aeh::AEHFileName(*mainAEHset);
    QString cdFolder;
    if (cd) {
      cdFolder = recordedCdFolder();
      if (cdFolder.isEmpty() && ask) {
        // The document asks for the folder and records it.
        aeh::ResolveCdDrive(*mainAEHset, QStringLiteral("cddrive:"), true);
        cdFolder = recordedCdFolder();
      }
    }
    return QDir::cleanPath(MapStoredPath(parts.File, documentFolder, cdFolder));
  };
  QString file = resolve(false);
  // An address of the empty document names no file.
  if (file.isEmpty()) return;
  if (cd && !QFileInfo(file).isFile()) {
    // A recorded folder that does not hold the file is forgotten.
    WriteRegString(QString::fromLatin1(CdDriveKey), QStringLiteral("cddrive"), QString());
  }
  if (!QFileInfo(file).isFile()) file = resolve(true);
  if (!QFileInfo(file).isFile()) {
    const QString name = QFileInfo(file).fileName();
    const QString status = QStringLiteral("Per favore inserisci CD/DVD con etichetta: ") + QFileInfo(file).completeBaseName();
    while (!QFileInfo(file).isFile()) {
      const QString folder = AskFolderHook ? AskFolderHook(status) : QFileDialog::getExistingDirectory(this, status);
      if (folder.isEmpty()) break;
      const QString candidate = QDir(folder).filePath(name);
      if (QFileInfo(candidate).isFile()) file = candidate;
    }
    if (!QFileInfo(file).isFile()) {
      MsgWarning(QStringLiteral("File non trovato: ") + file);
      return;
    }
  }
  const bool other = file != aeh::AEHFileName(*mainAEHset);
  if (other) {
    OpenPublication(file);
    if (aeh::AEHFileName(*mainAEHset) != file) return;
  }
  const int page = pageOfText(*mainAEHset, parts);
  if (AsMainPage || other) {
    ScheduleShow(page >= 0 ? page : aeh::StartPageIndex(*mainAEHset));
    return;
  }
  if (page >= 0) {
    if (page != Editor->MainPageNumber()) Editor->SetMainPageNumber(page);
  } else if (page == -2) {
    Editor->ShowCoverPage();
  }
}

void TMainForm::RunCommandLink(const QString& Address, TAEHoggetto* Link, TFseparato* Source) {
  LinkViewer viewer;
  viewer.Document = Source ? Source->ShownDocument() : mainAEHset;
  if (!viewer.Document) viewer.Document = mainAEHset;
  if (Address.contains(QLatin1String("cddrive:"), Qt::CaseInsensitive)) {
    QString folder = recordedCdFolder();
    if (folder.isEmpty()) {
      aeh::ResolveCdDrive(*mainAEHset, QStringLiteral("cddrive:"), true);
      folder = recordedCdFolder();
    }
    viewer.CdFolder = folder;
  }
  const LinkPlan plan = PlanAddress(Address, viewer);
  TAEHset* document = const_cast<TAEHset*>(viewer.Document);
  AskSaveTarget askTarget = SaveDialogHook;
  CarryOutCommandPlan(plan, Link, *document, Source ? *static_cast<TAEHCustomFrameSet*>(Source->Preview) : *Editor,
                      askTarget);
}

void TMainForm::OpenDesktopAddress(const QString& Address) { OpenDesktopLinkAddress(Address); }

void TMainForm::OpenFileLink(TAEHoggetto* Link) {
  if (!Link || Link->IsDeleted()) return;
  TFFiles window(this);
  window.LinkObject = Link;
  window.ShowHook = FileLinkWindowHook;
  // The reader has no program options to open from the window.
  window.Bavanzate->hide();
  window.OnAdvanced = [] {};
  if (SaveDialogHook) window.SaveDialogHook = SaveDialogHook;
  window.HandleFile();
}
