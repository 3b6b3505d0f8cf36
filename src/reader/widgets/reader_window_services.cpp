// The reader window's services, each lent what it needs of the window; the
// page server and the later starts of the reader.

#include "reader/widgets/reader_window.h"

#include "document/document_access.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/shared_timer.h"
#include "foundation/messages_and_shell.h"
#include "reader/page_server.h"
#include "reader/reader_start.h"
#include "reader/widgets/reader_history.h"
#include "reader/widgets/reader_links.h"
#include "reader/widgets/reader_page_commands.h"
#include "reader/widgets/reader_printing.h"
#include "reader/widgets/reader_search.h"
#include "reader/widgets/update_commands.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QStatusBar>
#include <QTimer>

// --- the services ---------------------------------------------------------------------------

void TMainForm::buildServices() {
  auto run = [this](const CommandRules& rules, const std::function<void()>& work) { command(rules, work); };
  auto refocusPage = [this] { refocus(); };
  auto openPublication = [this](const QString& file) { OpenPublication(file); };

  Services.History = std::make_unique<ReaderHistory>(*Editor, *mainAEHset, *HistoryCombo, Services);
  Services.Search = std::make_unique<ReaderSearch>(*mainAEHset, *Editor, ReaderSearchWindow{this, statusBar()}, Services);

  ReaderPrintingWindow printing;
  printing.PageSetup = PageSetup;
  printing.PrinterSetup = PrinterSetup;
  printing.Parent = this;
  printing.DialogHook = &DialogHook;
  printing.Run = run;
  printing.Refocus = refocusPage;
  Services.Printing = std::make_unique<ReaderPrinting>(*mainAEHset, *Editor, std::move(printing));

  Services.Updates =
      std::make_unique<ReaderUpdates>(*mainAEHset, *Editor, ReaderUpdatesWindow{this, openPublication, refocusPage});

  ReaderLinkWindow links;
  links.Window = this;
  links.ProgramFolder = ProgramFolder;
  links.Closing = &Closing;
  links.AskFolderHook = &AskFolderHook;
  links.SaveDialogHook = &SaveDialogHook;
  links.OpenPublication = openPublication;
  links.ScheduleShow = [this](int page) { ScheduleShow(page); };
  links.PageSetup = PageSetup;
  links.PrinterSetup = PrinterSetup;
  Services.Links = std::make_unique<ReaderLinkFollowing>(*mainAEHset, *Editor, std::move(links), Services);

  ReaderPageWindow pages;
  pages.Parent = this;
  pages.PageMenu = PopupReader;
  pages.FramesButton = NestedButton;
  pages.FramesItem = Mostracornici1;
  pages.RemarksPane = RemarksPane;
  pages.RemarksSplitter = RemarksSplitter;
  pages.SaveDialogHook = &SaveDialogHook;
  pages.Refocus = refocusPage;
  Services.Pages = std::make_unique<ReaderPageCommands>(*mainAEHset, *Editor, std::move(pages));
}

// --- page server --------------------------------------------------------------------------

void TMainForm::PageServerRequest() {
  // Before the first show the request waits for the start-file step, which
  // follows it in place of the start file.
  if (!firstShowDone_ || Closing) return;
  ShowTask->SetEnabled(true);
}

bool TMainForm::FollowPendingShowRequest() {
  const QString address = PageServer->TakePendingShowRequest();
  if (address.isEmpty()) return false;
  Services.Links->OpenHypertextAddress(address, true);
  return true;
}

// --- later starts of the reader -------------------------------------------------------------

TMainForm::SecondStartReply TMainForm::AnswerSecondStart(const QStringList& parameters, const QString& folder) {
  BringToFront();
  const QString file = secondStartFile(parameters, folder, ProgramFolder);
  if (file.isEmpty()) return {SecondStartAnswer::Front, {}};
  // A window that waits for an answer (a dialog, a message) or a command
  // under way: a document opened now would pull the ground from under it.
  if (QApplication::activeModalWidget() || FReady == 0 || Closing) return {SecondStartAnswer::Busy, {}};
  // What may show a window of its own runs from the event loop.
  if (!QFileInfo(file).isFile())
    return {SecondStartAnswer::Missing, [this, file] {
              QTimer::singleShot(0, this, [file] { MsgWarning(QStringLiteral("File non trovato: ") + file); });
            }};
  return {SecondStartAnswer::Opened, [this, file, pages = startPageParameters(parameters)] {
            QTimer::singleShot(0, this, [this, file, pages] { openSecondStartFile(file, pages); });
          }};
}

void TMainForm::openSecondStartFile(const QString& file, const QStringList& pages) {
  // A start that came before the window's own: its start file goes first.
  StartUp();
  command(readerCommandEntry(ReaderCommand::FileOpen).Rules, [&] {
    const QString shown = aeh::AEHFileName(*mainAEHset);
    const int page = ShowRequest.Mode != -1 ? ShowRequest.Page : Editor->MainPageNumber();
    OpenPublication(file);
    if (aeh::AEHFileName(*mainAEHset) != file) {
      // The start asked for another file, not to give up the one being
      // read: when its file cannot be read (after the message that says
      // why), the publication shown before comes back at its page.
      if (shown.isEmpty() || shown == file || !QFileInfo(shown).isFile()) return;
      OpenPublication(shown);
      if (page >= 0 && aeh::AEHFileName(*mainAEHset) == shown)
        Services.Links->OpenHypertextAddress(startPageAddress(shown, QString::number(page)), true);
      return;
    }
    for (const QString& asked : pages) Services.Links->OpenHypertextAddress(startPageAddress(file, asked), true);
  });
}

void TMainForm::BringToFront() {
  if (!firstShowDone_ || Closing) return;
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  raise();
  activateWindow();
  // The window that waits for an answer is the one to see.
  if (QWidget* modal = QApplication::activeModalWidget()) {
    modal->raise();
    modal->activateWindow();
  }
}
