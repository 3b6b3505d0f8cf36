// The reader window's page server, update commands and zoom.

#include "reader/widgets/reader_window.h"

#include "document/document_access.h"
#include "editor/page_control_globals.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/shared_timer.h"
#include "reader/page_server.h"
#include "reader/publication_update.h"
#include "reader/widgets/update_commands.h"

#include <QAction>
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
