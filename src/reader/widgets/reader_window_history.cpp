// The reader window's visited pages (the history box of ToolbarHistory and
// its back and forward buttons), its recent files, the read-only remarks
// pane and the zoom of the page.
//
// The history box holds "oxel://" addresses of every page shown; moving in
// it follows the chosen address without recording it, and a page reached
// otherwise is inserted just after the current entry, so that going back and
// then following a link keeps the later entries.

#include "reader/widgets/reader_window.h"

#include "dialogs/links/widgets/search_window.h"
#include "document/document_access.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/absorbed_failure.h"
#include "reader/reader_documents.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>

void TMainForm::EditorPageChanged() {
  ShowPageRemark();
  if (Fcerca) Fcerca->ResetPageSearch();
  const int page = Editor->MainPageNumber();
  if (page < 0) {
    updateCommandStatus();
    return;
  }
  const QString entry = QStringLiteral("oxel://") + aeh::AEHFileName(*mainAEHset) + QLatin1Char('|') + QString::number(page);
  if (RecordHistory && !Editor->IsShowingTmpFrameSet && HistoryCombo->currentText() != entry) {
    const int at = HistoryCombo->count() == 0 ? 0 : HistoryCombo->currentIndex() + 1;
    ProgrammaticPageChange = true;
    HistoryCombo->insertItem(at, entry);
    ProgrammaticPageChange = false;
    MoveInHistory(at);
  }
  setCaptionFromFile();
  updateCommandStatus();
}

void TMainForm::BPrecedenteClick() { MoveInHistory(HistoryCombo->currentIndex() - 1); }

void TMainForm::BseguenteClick() { MoveInHistory(HistoryCombo->currentIndex() + 1); }

void TMainForm::HistoryComboClick(int index) { MoveInHistory(index); }

void TMainForm::MoveInHistory(int index) {
  if (index < 0 || index >= HistoryCombo->count()) return;
  RecordHistory = false;
  try {
    OpenHypertextAddress(HistoryCombo->itemText(index), false);
  } catch (...) {
    RecordHistory = true;
    throw;
  }
  ProgrammaticPageChange = true;
  HistoryCombo->setCurrentIndex(index);
  ProgrammaticPageChange = false;
  RecordHistory = true;
  // Back and forward follow the place in the history.
  updateCommandStatus();
}

void TMainForm::AddRecentFile(const QString& file) {
  CurrentFile = file;
  addReaderRecentFile(RecentFiles, file);
  rebuildRecentMenu();
}

void TMainForm::RemoveRecentFile(const QString& file) {
  removeReaderRecentFile(RecentFiles, file);
  rebuildRecentMenu();
}

void TMainForm::ShowPageRemark() {
  try {
    const int page = Editor->MainPageNumber();
    const QString file = readerRemarksFile(*mainAEHset);
    RemarksPane->setPlainText(page >= 0 ? readerPageRemark(file, page) : QString());
  } catch (...) {
    absorbFailure("a remarks file that cannot be read leaves the pane empty");
    RemarksPane->clear();
  }
}

void TMainForm::AddShowremarks1Click() {
  const bool show = AddShowremarks1->isChecked();
  RemarksPane->setVisible(show);
  RemarksSplitter->setVisible(show);
  ShowPageRemark();
}
