#pragma once
// The authoring window's document as a file: new, open (by the file's kind),
// the recent files and their items in the file menu, a file dropped on the
// editor, "Salva tutto", "Salva con nome...", "Salva ipertesto come
// modello...", the question before a changed document is replaced, and the
// emergency save after the editor failed. It keeps the document's modified
// state (SetModified is the one way to set it) and the window's caption, and
// makes the HTML converter's options the document's.
// Every write of the document goes through SaveByFormat: a hypertext is
// written whole by the document's own save (which keeps the old file whole
// when it fails), a page as RTF or text by its converter, any other format
// through the export dialog. A save that was asked for and failed never lets
// the document be replaced. The window lends the document, its editor and
// converters, and what the saves ask of it (DocumentSessionWindow): what it
// shows of the modified state and of a document loaded is the window's.

#include "converters/export_driver.h"
#include "editor/frame_set_rules.h"
#include "mainwindow/file_command_rules.h"
#include "mainwindow/widgets/command_window.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QDialog;
class QMenu;
class QWidget;
class TAEHset;
class TFTrovaFile;
class TInsiemeCornici;
class TQorvOpenDialog;

// What the saves need of the window.
struct DocumentSessionWindow : CommandRunner, ConverterProgress {
  // The parent of the save dialog.
  QWidget* Parent = nullptr;
  TAEHset* Document = nullptr;
  TInsiemeCornici* Editor = nullptr;
  // The page shown as HTML, RTF or text.
  HypertextConverters Converters;
  // The window's idle flag: cleared while a save runs.
  quint8* Idle = nullptr;
  // The document's file name ("Senza titolo" for a new one).
  std::function<QString()> FileName;
  // True in help-viewer mode: nothing is saved there.
  std::function<bool()> HelpMode;
  // The window's flag "the editor was in edit mode since the load" (a
  // document only read has nothing to save).
  quint8* EditUsed = nullptr;
  // The document's file name kept for the window, and its title shown.
  std::function<void(const QString&)> SetFileName;
  std::function<void(const QString&)> ShowTitle;
  // The marks of a changed document and of a changed page ("I modificato",
  // "P modificata"; empty: unchanged).
  std::function<void(const QString& document, const QString& page)> ShowModified;
  // The recent files (and the last file opened, kept as "LastFile" at the
  // end) as the window keeps them; their items go at the end of FileMenu,
  // RecentSeparator shown over them while there are some.
  RecentFileList* RecentFiles = nullptr;
  QString* LastFile = nullptr;
  QMenu* FileMenu = nullptr;
  QAction* RecentSeparator = nullptr;
  // The remark of the page shown, stored into and loaded from the document;
  // OpenRemarks(true): the remarks panel opens by itself on the first page
  // shown after a load when that page has a remark.
  std::function<void()> StoreRemark;
  std::function<void()> LoadRemark;
  std::function<void(bool)> OpenRemarks;
  // What the window does as a document comes: its edit mode (toolbars and
  // items), the speller on the document's language, the find window's lists
  // reloaded, the searches found marked outdated, the keywords window filled.
  std::function<void(bool edit)> ApplyEditMode;
  std::function<void()> MatchSpeller;
  std::function<void()> ResetFindLists;
  std::function<void()> SearchesOutdated;
  std::function<void()> KeywordsChanged;
  // A picture dropped on the text box shown, when one is active: its
  // chooser and insertion; other files dropped are imported.
  std::function<bool()> TextActive;
  std::function<void(const QString&)> InsertPicture;
  std::function<void(const QStringList&)> ImportFiles;
  // Runs the file-search dialog in place of showing it modally (tests).
  std::function<std::function<int(TFTrovaFile&)>()> FindFileHook;
  // The folders of the program's examples, of the hypertext templates and
  // of the page templates.
  std::function<QString()> ExamplesFolder;
  std::function<QString()> TemplatesFolder;
  std::function<QString()> PageTemplatesFolder;
  // A save that wrote the hypertext, with the name the document had before
  // (empty for an unnamed one): the automatic save starts counting anew and
  // the page history follows a new name.
  std::function<void(const QString& formerFile)> Saved;
  // "Salva tutto" runs: its item is off until the status pass.
  std::function<void()> SaveStarted;
  // The save dialog in place of Qt's when the tests set one: handed the
  // proposed name, true with a file and its type (1-based) chosen.
  std::function<std::function<bool(QString&, int&)>()> SaveDialogHook;
  // The export dialog preset for a file (a save under another format).
  std::function<void(const QString&)> ExportDialog;
  // Runs a report dialog (the list of the save's errors).
  std::function<int(QDialog&)> RunDialog;
  // The open dialog in place of Qt's when the tests set one: true with a
  // file chosen.
  std::function<std::function<bool(QString&)>()> OpenDialogHook;
  // What files of other kinds open: a prototype library ("*.cus"), the CD
  // image wizard's settings ("*.wzz"), a file imported as a new document,
  // an HTML page (askSave: the save question first).
  std::function<void(const QString&)> OpenPrototypeLibrary;
  std::function<void(const QString&)> OpenCdSettings;
  std::function<void(const QString&, bool askSave)> ImportAsNewDocument;
  std::function<void(const QString&, bool askSave)> OpenHtml;
};

class DocumentSession {
 public:
  explicit DocumentSession(DocumentSessionWindow window) : window_(std::move(window)) {}

  // The commands, each under its entry's rules: "Salva tutto" (the name
  // asked when the document has none), "Salva con nome..." and "Salva
  // ipertesto come modello..." (the templates folder proposed).
  void FileSave();
  void FileSaveAs();
  void SaveAsTemplate();
  // "Nuovo ipertesto", "Apri..." and a recent file of the file menu, after
  // the save question.
  void FileNew();
  void FileOpen();
  void OpenRecent(const QString& fileName);
  // "&Trova file...": a hypertext found on the disks, opened after the save
  // question.
  void FindFile();
  // Files dropped on the editor (under the command guard): a hypertext
  // replaces the document after the save question, a picture goes into the
  // text box shown, special files open by their tools, other documents are
  // imported. In help-viewer mode only a hypertext opens.
  void DropFiles(const QStringList& files);

  // The window shows an empty new document, or the document of a file
  // (asTemplate: as a new untitled one). A file that cannot be read leaves
  // the recent files and "LastFile".
  void NewBlankDocument();
  void LoadDocument(const QString& fileName, bool asTemplate);
  // The caption and the document's file name for a file ("[esempio]" after
  // an example's name); in help-viewer mode the hypertext's title.
  void SetCaption(const QString& fileName);
  // A file opened or saved enters the recent files (not in help-viewer
  // mode) and becomes the last file; one that cannot be read leaves them.
  void AddRecentFile(const QString& fileName);
  void RemoveRecentFile(const QString& fileName);
  // The recent files as the settings keep them, into the file menu.
  void LoadRecentFiles();

  // The document's modified state. SetModified(false) also clears the
  // editor's and the document's own flags; the marks follow. Nothing
  // changes in help-viewer mode.
  void SetModified(bool value);
  // Whether there is anything to save (help-viewer mode: never).
  bool IsModified() const;
  // The mark as last set.
  bool ModifiedMark() const { return modified_ != 0; }
  // The marks shown (none in preview and in help-viewer mode).
  void ShowModifiedState();
  // The state as the editor and the document say after a change of the
  // frame set or of the selection.
  void FollowEditor();

  // The HTML converter's options, from the settings or from the document's.
  void LoadExportOptions();
  // Commits the page shown when the editor has changes.
  void RefreshPage();
  // The document exists as a saved hypertext (saved now when the author
  // agrees).
  bool EnsureSavedLocally();

  // Opens a file by its kind (openActionFor): a hypertext or a copy of its
  // backup replaces the document (askSave: after the save question), others
  // are imported, opened by the program's own tools or handed to the
  // desktop's opener.
  void OpenFile(const QString& fileName, bool askSave);
  // A prototype library, CD image settings or an FTP configuration file.
  void OpenSpecialFile(const QString& fileName, const QString& extension);

  // The question before a changed document is replaced: true when it may
  // go (saved, or the author said No); false when a save was asked for and
  // failed. Cancel throws CommandAborted.
  bool QuerySaveChanges();
  // Saves under the document's name (asked when it has none); after the
  // editor failed, an emergency copy beside it.
  void Save();
  // Saves, and says whether the document was written.
  bool SaveNow();
  // The save dialog, then the save under the name and type chosen.
  void SaveAs();
  // Writes the document to fileName as a save of that kind (saveKindFor):
  // kind 1 the hypertext, 3 the page shown as a site page in the file's
  // folder, 4 and 5 the page shown as RTF or text (refresh: its edits stored
  // first), others through the export dialog. asTemplate: no question about
  // the templates folder.
  void SaveByFormat(const QString& fileName, int kind, bool refresh, bool asTemplate);
  // The save dialog's type changed: "Salva pagina corrente in HTML" proposes
  // the name the site export gives the page shown.
  void SaveDialogTypeChange(TQorvOpenDialog& dialog);
  // That name, relative to the export folder; empty when no page is shown.
  QString PageExportName();
  // Whether the last save wrote the document.
  bool SaveDone() const { return saveDone_ != 0; }
  // Where an emergency save writes: beside the document, its name followed by
  // "-(EmergencySaving)"; a new document in the documents folder.
  QString EmergencyFileName() const;

 private:
  bool untitled() const;
  bool inExamples(const QString& fileName) const;
  bool inTemplates(const QString& fileName) const;
  // Keep the caret (and the page remark) across a save.
  void beforeSave();
  void afterSave();
  bool runSaveDialog(const QString& folder, const QString& name, QString& fileName, int& filterIndex);
  void showSaveErrors();
  bool runOpenDialog(QString& fileName);
  void rebuildRecentMenu();

  DocumentSessionWindow window_;
  quint8 saveDone_ = 0;
  quint8 modified_ = 0;
  QList<QAction*> recentItems_;
  // The caret path saved before a save and put back after it.
  TPosList caretPath_;
};
