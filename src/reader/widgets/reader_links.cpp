#include "reader/widgets/reader_links.h"

#include "dialogs/links/widgets/file_links.h"
#include "dialogs/links/widgets/shopping_cart.h"
#include "foundation/widgets/page_setup_dialog.h"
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
#include "reader/widgets/reader_history.h"
#include "reader/widgets/reader_printing.h"
#include "reader/widgets/reader_search.h"
#include "reader/widgets/reader_services.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QWidget>
#include <utility>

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

ReaderLinkFollowing::ReaderLinkFollowing(TAEHset& document, TInsiemeCornici& editor, ReaderLinkWindow window,
                                         ReaderServices& services)
    : document_(document), editor_(editor), window_(std::move(window)), services_(services) {}

ReaderLinkFollowing::~ReaderLinkFollowing() {
  for (const QPointer<TFseparato>& separate : std::exchange(separateWindows_, {})) delete separate.data();
}

void ReaderLinkFollowing::CloseSeparateWindows() {
  // A window leaves the list as it closes: the list is walked as it was.
  const std::vector<QPointer<TFseparato>> windows = separateWindows_;
  for (const QPointer<TFseparato>& separate : windows)
    if (separate) separate->close();
}

// --- the editor's links ------------------------------------------------------------------------

void ReaderLinkFollowing::EditorDoLink(QObject* Sender, QObject* Obj, TAEHoggetto* AOgg) {
  if (*window_.Closing || !AOgg) return;
  if (!IsLinkSource(Obj)) return;
  editor_.setEnabled(false);
  try {
    LinkViewer viewer;
    viewer.ReadOnly = true;
    viewer.Document = &document_;
    LinkRunner(*this).Follow(Sender, Obj, AOgg, viewer);
  } catch (...) {
    MsgError(caughtFailureText());
  }
  editor_.setEnabled(true);
}

void ReaderLinkFollowing::OpenHypertextLink(const LinkPlan& plan) {
  if (plan.Address.isEmpty()) SwitchToDocument(plan.File);
  else OpenHypertextAddress(plan.Address, false);
}

void ReaderLinkFollowing::OpenPluginLink(TAEHoggetto* link) { OpenLinkPlugin(link); }

void ReaderLinkFollowing::CartLink(TAEHoggetto* article) {
  ServeCartFrom(
      window_.Window, window_.PageSetup,
      [printer = window_.PrinterSetup] {
        if (printer) printer->Execute();
      },
      [](TFCart* window) { FreeCartWindow(window); });
  AddToCart(article);
}

void ReaderLinkFollowing::ReleaseCart() { ReleaseProgramCart(); }

bool ReaderLinkFollowing::SwitchToDocument(const QString& File) {
  if (!File.isEmpty() && File == aeh::AEHFileName(document_)) return true;
  window_.OpenPublication(File);
  return false;
}

QSize ReaderLinkFollowing::MainWindowSize() const { return window_.Window->size(); }

// A keywords link opens the keyword tab even in a publication without
// keywords: only the toolbar's button falls back to the word tab.
void ReaderLinkFollowing::KeywordSearch() { services_.Search->KeywordSearch(true); }

void ReaderLinkFollowing::PrinterSetup() { services_.Printing->SetUpPrinter(); }

void ReaderLinkFollowing::PageMargins() { services_.Printing->SetMargins(); }

void ReaderLinkFollowing::SetLinkPageChange(bool changing) { services_.History->SetPageChanging(changing); }

void ReaderLinkFollowing::CloseMainByLink() { window_.Window->close(); }

void ReaderLinkFollowing::ShowPrintDialogByLink() { services_.Printing->Print(); }

// --- hypertexts, commands, files and addresses -----------------------------------------------------

void ReaderLinkFollowing::OpenHypertextAddress(const QString& Address, bool AsMainPage) {
  const HypertextAddressParts parts = SplitHypertextAddress(Address);
  if (!parts.IsHypertext) return;
  const bool cd = Address.contains(QLatin1String("cddrive:"), Qt::CaseInsensitive);
  const QString documentFolder = aeh::AEHFileName(document_).isEmpty()
                                     ? window_.ProgramFolder
                                     : QFileInfo(aeh::AEHFileName(document_)).absolutePath();
  auto resolve = [&](bool ask) {
    if (parts.File.isEmpty()) return aeh::AEHFileName(document_);
    QString cdFolder;
    if (cd) {
      cdFolder = recordedCdFolder();
      if (cdFolder.isEmpty() && ask) {
        // The document asks for the folder and records it.
        aeh::ResolveCdDrive(document_, QStringLiteral("cddrive:"), true);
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
      const QString folder = window_.AskFolderHook && *window_.AskFolderHook
                                 ? (*window_.AskFolderHook)(status)
                                 : QFileDialog::getExistingDirectory(window_.Window, status);
      if (folder.isEmpty()) break;
      const QString candidate = QDir(folder).filePath(name);
      if (QFileInfo(candidate).isFile()) file = candidate;
    }
    if (!QFileInfo(file).isFile()) {
      MsgWarning(QStringLiteral("File non trovato: ") + file);
      return;
    }
  }
  const bool other = file != aeh::AEHFileName(document_);
  if (other) {
    window_.OpenPublication(file);
    if (aeh::AEHFileName(document_) != file) return;
  }
  int page = pageOfText(document_, parts);
  // A number past the publication's last page names no page: the page shown
  // stays, or the start page comes when none is shown yet.
  if (page >= aeh::KindCount(document_, static_cast<int>(TOggettiHel::testoHtml)))
    page = !other && editor_.MainPageNumber() >= 0 ? editor_.MainPageNumber() : -1;
  if (AsMainPage || other) {
    window_.ScheduleShow(page >= 0 ? page : aeh::StartPageIndex(document_));
    return;
  }
  if (page >= 0) {
    if (page != editor_.MainPageNumber()) editor_.SetMainPageNumber(page);
  } else if (page == -2) {
    editor_.ShowCoverPage();
  }
}

void ReaderLinkFollowing::RunCommandLink(const QString& Address, TAEHoggetto* Link, TFseparato* Source) {
  LinkViewer viewer;
  viewer.Document = Source ? Source->ShownDocument() : &document_;
  if (!viewer.Document) viewer.Document = &document_;
  if (Address.contains(QLatin1String("cddrive:"), Qt::CaseInsensitive)) {
    QString folder = recordedCdFolder();
    if (folder.isEmpty()) {
      aeh::ResolveCdDrive(document_, QStringLiteral("cddrive:"), true);
      folder = recordedCdFolder();
    }
    viewer.CdFolder = folder;
  }
  const LinkPlan plan = PlanAddress(Address, viewer);
  TAEHset* document = const_cast<TAEHset*>(viewer.Document);
  AskSaveTarget askTarget = window_.SaveDialogHook ? *window_.SaveDialogHook : AskSaveTarget();
  CarryOutCommandPlan(plan, Link, *document, Source ? *static_cast<TAEHCustomFrameSet*>(Source->Preview) : editor_,
                      askTarget);
}

void ReaderLinkFollowing::OpenDesktopAddress(const QString& Address) { OpenDesktopLinkAddress(Address); }

void ReaderLinkFollowing::OpenFileLink(TAEHoggetto* Link) {
  if (!Link || Link->IsDeleted()) return;
  TFFiles window(window_.Window);
  window.LinkObject = Link;
  window.ShowHook = FileLinkWindowHook;
  // The reader has no program options to open from the window: without an
  // advanced action the window shows no "Avanzate..." button.
  if (window_.SaveDialogHook && *window_.SaveDialogHook) window.SaveDialogHook = *window_.SaveDialogHook;
  window.HandleFile();
}
