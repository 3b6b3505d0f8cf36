// The reader window's own commands: opening a publication, leaving, the
// about box and the e-mail options; the editor's page change, and the
// recent files. The rest of the commands' work is the services'.

#include "reader/widgets/reader_window.h"

#include "dialogs/links/widgets/about_box.h"
#include "document/document_access.h"
#include "editor/widgets/dialogs/email_settings_dialog.h"
#include "editor/widgets/frames/frame_set.h"
#include "reader/reader_documents.h"
#include "reader/widgets/reader_history.h"
#include "reader/widgets/reader_page_commands.h"
#include "reader/widgets/reader_search.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>

// Handing over the address of DialogHook lets a test answer the about box and the e-mail options
// without a modal loop.
int TMainForm::runDialog(QDialog& dialog) { return runReaderDialog(&DialogHook, dialog); }

void TMainForm::FileOpen() {
  setWindowFlag(Qt::WindowStaysOnTopHint, false);
  QString file;
  // With "/books/a/guide.aeh" loaded the choice starts in "/books/a"; with no file name the folder
  // stays empty.
  const QString folder = aeh::AEHFileName(*mainAEHset).isEmpty() ? QString()
                                                             : QFileInfo(aeh::AEHFileName(*mainAEHset)).absolutePath();
  if (OpenDialogHook) {
    // The hook's argument works both ways: it brings the start folder in and takes the chosen file
    // out.
    file = folder;
    if (!OpenDialogHook(file)) return;
  } else {
    file = QFileDialog::getOpenFileName(this, QString(), folder, QStringLiteral("File AEH (*.aeh)"));
    if (file.isEmpty()) return;
  }
  OpenPublication(file);
}

// Leaving by command passes through closeEvent, as closing from the title bar does.
void TMainForm::FileExit() { close(); }

void TMainForm::Informazioni1Click() {
  TFabout about(this);
  runDialog(about);
  refocus();
}

void TMainForm::Opzioniemail1Click() {
  TFemail dialog(this);
  dialog.Label3->hide();
  runDialog(dialog);
  refocus();
}

void TMainForm::EditorPageChanged() {
  Services.Pages->ShowPageRemark();
  Services.Search->ResetPageSearch();
  // A negative number means no page is shown: history and caption then stay as they were.
  if (Editor->MainPageNumber() >= 0) {
    Services.History->PageShown();
    setCaptionFromFile();
  }
  // Runs last because Back and Forward are enabled from the history entries, which PageShown may
  // just have changed.
  updateCommandStatus();
}

void TMainForm::AddRecentFile(const QString& file) {
  CurrentFile = file;
  addReaderRecentFile(RecentFiles, file);
  rebuildRecentMenu();
}

// CurrentFile is left alone; removing the last entry also hides Nrecent.
void TMainForm::RemoveRecentFile(const QString& file) {
  removeReaderRecentFile(RecentFiles, file);
  rebuildRecentMenu();
}
