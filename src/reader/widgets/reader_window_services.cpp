// The reader window's page server, update commands and zoom.

#include "reader/widgets/reader_window.h"

#include "document/document_access.h"
#include "editor/page_control_globals.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/shared_timer.h"
#include "foundation/messages_and_shell.h"
#include "reader/page_server.h"
#include "reader/publication_update.h"
#include "reader/reader_start.h"
#include "reader/widgets/update_commands.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>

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
  OpenHypertextAddress(address, true);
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
    OpenPublication(file);
    if (aeh::AEHFileName(*mainAEHset) != file) return;
    for (const QString& page : pages) OpenHypertextAddress(startPageAddress(file, page), true);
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

// --- updates ------------------------------------------------------------------------------

void TMainForm::ShowUpdateCommands() {
  // Their status shows them.
  updateCommandStatus();
}

void TMainForm::AutomaticUpdate1Click() {
  if (!HasUpgradeLink(*mainAEHset)) return;
  // The update empties the document to free its file: the page shown goes
  // first. An address that is no web address is refused before that.
  if (!UpdateAddress(UpgradeLink(*mainAEHset), aeh::AEHFileName(*mainAEHset)).isEmpty()) Editor->ClosePage();
  ReaderAutomaticUpdate(*mainAEHset, this, [this](const QString& file) { OpenPublication(file); });
}

void TMainForm::SemiAutomaticUpdate1Click() {
  if (!HasUpgradeLink(*mainAEHset)) return;
  ReaderSemiAutomaticUpdate(*mainAEHset);
  refocus();
}

// --- zoom ---------------------------------------------------------------------------------

void TMainForm::ApplyZoom(int tenths) {
  ReaderZoom = std::clamp(tenths, 5, 20);
  // The page is laid out again in the new size.
  const int page = Editor->MainPageNumber();
  Editor->SetMainPageNumber(-1);
  Editor->SetMainPageNumber(page);
}

void TMainForm::ZoomIn() {
  if (ReaderZoom >= 20) return;
  ApplyZoom(ReaderZoom + 1);
}

void TMainForm::ZoomOut() {
  if (ReaderZoom < 6) return;
  ApplyZoom(ReaderZoom - 1);
}
