// What the document session (document_session.h: new, open, load, the
// recent files, a file dropped, the saves, the modified state) and the
// selection feedback (selection_feedback.h) read of the window, and the
// window's edit mode after a load.

#include "mainwindow/widgets/main_form.h"

#include "dialogs/links/widgets/search_window.h"

#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "dialogs/links/widgets/image_chooser.h"
#include "dialogs/links/widgets/report_windows.h"
#include "dialogs/properties/widgets/image_properties_dialog.h"
#include "document/document_access.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/absorbed_failure.h"
#include "foundation/file_listing.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/text_utils.h"
#include "foundation/widgets/file_dialogs.h"
#include "mainwindow/widgets/history_commands.h"
#include "publishing/ftp_configurations.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QListWidget>
#include <QFileDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

// Switches the window between editing and preview, and builds the document session and the
// selection feedback. Both services work on the window's own state through pointers, so a change
// made on one side is seen on the other. The widgets, menus, status panels and converters must
// therefore exist before buildSession runs, and must outlive the services. Refocusing is a small
// helper that lets no failure out.
void TMainForm::refocus() {
  try {
    // While the editor's page error latch is set, the focus is left where it is.
    if (!Editor->PageErrorLatch) Editor->RefocusActiveControl();
  } catch (...) {
    absorbFailure("the focus comes back on the next refocus");
  }
}

// --- the edit mode ----------------------------------------------------------------------------------

void TMainForm::applyEditMode(bool edit) {
  // The editor's state changes before the toolbars and menu items are brought into line, because
  // commandContext tells Preview from Edit by Editor->ReadOnly. Editing means ReadOnly false and
  // SaveOnExit true; preview is the reverse.
  Editor->SetReadOnly(!edit);
  Editor->SetSaveOnExit(edit);
  if (edit) {
    // Set on entering edit mode and not cleared on leaving it, so it records that editing has
    // taken place. The session gets its address below.
    FEditUsed = 1;
    showEditingToolbars();
  } else {
    HideEditingToolbars();
  }
  ApplyItemsByMode();
}

// --- what the saves read of the window ----------------------------------------------------------

void TMainForm::buildSession() {
  // The save reminder, which a save starts anew.
  TimerSave = new QTimer(this);
  // The timer is made before the session, which receives the pointer; it is only connected here,
  // not started.
  TimerSave->setObjectName(QStringLiteral("TimerSave"));
  connect(TimerSave, &QTimer::timeout, this, [this] { TimerSaveTimer(); });

  DocumentSessionWindow window;
  // These are borrowed pointers: the window's smart pointers keep ownership, so replacing a
  // converter later would leave the session with a dangling one.
  window.Converters = {mainAEHtoHtml.get(), mainAEHtortf.get(), mainAEHtoTxt.get()};
  window.Window = this;
  // The address is passed, not the text, so the session and the window share one name;
  // EnsureSavedLocally reads this same FFileName after a save.
  window.FileName = &FFileName;
  window.EditUsed = &FEditUsed;
  window.DocumentMark = StatusPanels[1];
  window.PageMark = StatusPanels[2];
  window.RecentFiles = &FRecentFiles;
  window.LastFile = &FLastFile;
  window.FileMenu = FileMenu;
  window.RecentSeparator = Nrecent;
  window.SaveItem = FileSaveItem;
  window.SaveReminder = TimerSave;
  Session = std::make_unique<DocumentSession>(*this, *mainAEHset, *Editor, window);

  // The feedback comes after the session, and commandContext tests Feedback for null, so it can be
  // called before this point.
  SelectionFeedbackWindow feedback;
  feedback.Formato = ToolbarFormato;
  feedback.Paragrafi = ToolbarParag;
  feedback.Inserimenti = ToolbarInserimenti;
  feedback.Tabelle = ToolbarTable;
  feedback.Immagini = ToolBarImage;
  feedback.CorniciLibere = ToolbarFloating;
  feedback.ImageMenu = Immagine2;
  feedback.ButtonMenu = Bottone2;
  feedback.TableMenu = Tabella2;
  feedback.FloatingMenu = Cornicelibera1;
  feedback.ObjectMenu = Oggetto1;
  feedback.FormatMenu = Formato1;
  feedback.Ruler = Ruler;
  feedback.ParStyle = ParStyle;
  feedback.FontSize = FontSize;
  feedback.FontName = FontName;
  feedback.FontColor = FontColor;
  feedback.LinkButton = LinkButton;
  // The status panels are shared out: 0 and 3 go to the feedback, 1 and 2 to the session.
  feedback.Position = StatusPanels[0];
  feedback.Place = StatusPanels[3];
  feedback.StatusBar = statusBar();
  // From here on come addresses of the window's fields, which the feedback and the window both
  // work on.
  feedback.Updating = &FUpdatingControls;
  feedback.PopupControl = &FPopupControl;
  feedback.CurrentPage = &FCurrentPage;
  feedback.CurrentPageView = &FCurrentPageView;
  feedback.MenuBar = menuBar();
  Feedback = std::make_unique<SelectionFeedback>(*this, *mainAEHset, *Editor, feedback);
}
