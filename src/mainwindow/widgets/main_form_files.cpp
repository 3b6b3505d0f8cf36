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

void TMainForm::refocus() {
  try {
    if (!Editor->PageErrorLatch) Editor->RefocusActiveControl();
  } catch (...) {
    absorbFailure("the focus comes back on the next refocus");
  }
}

// --- the edit mode ----------------------------------------------------------------------------------

void TMainForm::applyEditMode(bool edit) {
  Editor->SetReadOnly(!edit);
  Editor->SetSaveOnExit(edit);
  if (edit) FEditUsed = 1;
  else HideEditingToolbars();
  ApplyItemsByMode();
}

// --- what the saves read of the window ----------------------------------------------------------

void TMainForm::buildSession() {
  DocumentSessionWindow window;
  window.Parent = this;
  window.Document = mainAEHset;
  window.Editor = Editor;
  window.Converters = {mainAEHtoHtml.get(), mainAEHtortf.get(), mainAEHtoTxt.get()};
  window.Idle = &FIdle;
  window.FileName = [this] { return FFileName; };
  window.HelpMode = [this] { return FHelpMode != 0; };
  window.EditUsed = &FEditUsed;
  window.SetFileName = [this](const QString& name) { FFileName = name; };
  window.ShowTitle = [this](const QString& title) { setWindowTitle(title); };
  window.ShowModified = [this](const QString& document, const QString& page) {
    StatusPanels[1]->setText(document);
    StatusPanels[2]->setText(page);
  };
  window.RecentFiles = &FRecentFiles;
  window.LastFile = &FLastFile;
  window.FileMenu = FileMenu;
  window.RecentSeparator = Nrecent;
  window.StoreRemark = [this] {
    if (Remarks) Remarks->Store();
  };
  window.LoadRemark = [this] {
    if (Remarks) Remarks->Load();
  };
  window.OpenRemarks = [this](bool open) {
    if (Remarks) Remarks->OpenOnFirstRemark(open);
  };
  window.ApplyEditMode = [this](bool edit) { applyEditMode(edit); };
  window.MatchSpeller = [this] { Options->MatchSpellerToDocument(); };
  window.ResetFindLists = [this] { Search->ResetKeywordLists(); };
  window.SearchesOutdated = [this] { Tools->MarkSearchesOutdated(); };
  window.KeywordsChanged = [this] { Tools->RefreshKeywordsWindow(); };
  window.TextActive = [this] { return Editing->Text() != nullptr; };
  window.InsertPicture = [this](const QString& file) { Inserting->DroppedPicture(file); };
  window.ImportFiles = [this](const QStringList& files) { Importing->ImportDroppedFiles(files); };
  window.FindFileHook = [this] { return FindFileHook; };
  window.ExamplesFolder = [this] { return ExamplesFolder(); };
  window.TemplatesFolder = [this] { return TemplatesFolder(); };
  window.PageTemplatesFolder = [] { return PageCommands::TemplatesFolder(); };
  window.Saved = [this](const QString& formerFile) {
    if (TimerSave->isActive()) TimerSave->start();
    History->DocumentRenamed(formerFile, aeh::AEHFileName(*mainAEHset));
  };
  window.SaveStarted = [this] { FileSaveItem->setEnabled(false); };
  window.SaveDialogHook = [this] { return SaveDialogHook; };
  window.ExportDialog = [this](const QString& name) { Exporting->ShowDialog(name); };
  window.RunDialog = [this](QDialog& dialog) { return runToolDialog(dialog); };
  window.OpenDialogHook = [this] { return OpenDialogHook; };
  window.OpenPrototypeLibrary = [this](const QString& name) { Prototypes->Open(name); };
  window.OpenCdSettings = [this](const QString& name) { Cd->Open(name); };
  window.ImportAsNewDocument = [this](const QString& name, bool askSave) {
    Importing->ImportAsNewDocument(name, askSave);
  };
  window.OpenHtml = [this](const QString& name, bool askSave) { Importing->OpenHtmlFile(name, askSave); };
  lendProgress(window);
  lendRunner(window);
  Session = std::make_unique<DocumentSession>(std::move(window));

  SelectionFeedbackWindow feedback;
  feedback.Document = mainAEHset;
  feedback.Editor = Editor;
  feedback.HelpMode = [this] { return FHelpMode != 0; };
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
  feedback.Position = StatusPanels[0];
  feedback.Place = StatusPanels[3];
  feedback.Updating = &FUpdatingControls;
  feedback.PopupControl = &FPopupControl;
  feedback.CurrentPage = &FCurrentPage;
  feedback.CurrentPageView = &FCurrentPageView;
  feedback.ShowKeywords = [this](QObject* obj) { Tools->ShowKeywordsOfEditStart(obj); };
  feedback.UpdateStatus = [this] { updateCommandStatus(); };
  feedback.MenuBarChanged = [this] { menuBar()->update(); };
  feedback.FollowModified = [this] { Session->FollowEditor(); };
  Feedback = std::make_unique<SelectionFeedback>(std::move(feedback));
}
