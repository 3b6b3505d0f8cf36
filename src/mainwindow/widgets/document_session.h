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
// the document be replaced.
//
// As a document comes, the session sets the window's edit mode, matches the
// speller to its language (Options), reloads the find window's lists
// (Search), marks the searches found outdated and fills the keywords window
// (Tools), and loads the page remarks (Remarks). Files of other kinds go to
// the services that open them: pictures dropped to Inserting, other
// documents to Importing, prototype libraries to Prototypes, the CD image
// wizard's settings to Cd; a save under another format opens the export
// dialog (Exporting). The window lends the widgets and fields the session
// shows the document in (DocumentSessionWindow).

#include "converters/export_driver.h"
#include "editor/frame_set_rules.h"
#include "mainwindow/file_command_rules.h"

#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QWidget;
class TAEHset;
class TInsiemeCornici;
class TQorvOpenDialog;
struct MainServices;

// The window's widgets and fields the session shows the document in.
struct DocumentSessionWindow {
  // The page shown as HTML, RTF or text.
  HypertextConverters Converters;
  // The window whose caption names the document.
  QWidget* Window = nullptr;
  // The document's file name as the window keeps it ("Senza titolo" for a
  // new one).
  QString* FileName = nullptr;
  // The window's flag "the editor was in edit mode since the load" (a
  // document only read has nothing to save).
  quint8* EditUsed = nullptr;
  // The marks of a changed document and of a changed page ("I modificato",
  // "P modificata"; empty: unchanged).
  QLabel* DocumentMark = nullptr;
  QLabel* PageMark = nullptr;
  // The recent files (and the last file opened, kept as "LastFile" at the
  // end) as the window keeps them; their items go at the end of FileMenu,
  // RecentSeparator shown over them while there are some.
  RecentFileList* RecentFiles = nullptr;
  QString* LastFile = nullptr;
  QMenu* FileMenu = nullptr;
  QAction* RecentSeparator = nullptr;
  // "Salva tutto", off while it runs (until the status pass).
  QAction* SaveItem = nullptr;
  // The save reminder's timer: it starts counting anew after a save.
  QTimer* SaveReminder = nullptr;
};

class DocumentSession {
 public:
  DocumentSession(MainServices& services, TAEHset& document, TInsiemeCornici& editor, DocumentSessionWindow window);
  // What other services ask of the session is virtual: their tests record it.
  virtual ~DocumentSession() = default;
  DocumentSession(const DocumentSession&) = delete;
  DocumentSession& operator=(const DocumentSession&) = delete;

  // The commands, each under its entry's rules: "Salva tutto" (the name
  // asked when the document has none), "Salva con nome..." and "Salva
  // ipertesto come modello..." (the templates folder proposed). Each says
  // whether it wrote the document (or the page).
  bool FileSave();
  bool FileSaveAs();
  bool SaveAsTemplate();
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
  virtual void NewBlankDocument();
  virtual void LoadDocument(const QString& fileName, bool asTemplate);
  // The file the open document is kept in: none for a new document, also
  // one started from a template or a model, which was only read from that
  // file (in help-viewer mode, the help hypertext's file).
  QString DocumentFile() const;
  // The caption and the document's file name for a file ("[esempio]" after
  // an example's name); in help-viewer mode the hypertext's title.
  void SetCaption(const QString& fileName);
  // A file opened or saved enters the recent files (not in help-viewer
  // mode) and becomes the last file; one that cannot be read leaves them.
  void AddRecentFile(const QString& fileName);
  void RemoveRecentFile(const QString& fileName);
  // The recent files as the settings keep them, into the file menu.
  void LoadRecentFiles();

  // The document's modified state. SetModified(true) is a change the author
  // made: the document's own flag is set and the document counts as edited
  // (edit mode entered or not). SetModified(false) also clears the editor's
  // and the document's own flags; the marks follow. Nothing changes in
  // help-viewer mode.
  virtual void SetModified(bool value);
  // Whether there is anything to save (help-viewer mode: never).
  virtual bool IsModified() const;
  // The mark as last set.
  bool ModifiedMark() const { return modified_ != 0; }
  // The marks shown (none in preview and in help-viewer mode).
  virtual void ShowModifiedState();
  // The state as the editor and the document say after a change of the
  // frame set or of the selection.
  void FollowEditor();

  // The HTML converter's options, from the settings or from the document's.
  void LoadExportOptions();
  // Commits the page shown when the editor has changes.
  virtual void RefreshPage();
  // The document exists as a saved hypertext (saved now when the author
  // agrees); false when the save asked for failed.
  bool EnsureSavedLocally();

  // Opens a file by its kind (openActionFor): a hypertext or a copy of its
  // backup replaces the document (askSave: after the save question), others
  // are imported, opened by the program's own tools or handed to the
  // desktop's opener.
  virtual void OpenFile(const QString& fileName, bool askSave);
  // A prototype library, CD image settings or an FTP configuration file.
  void OpenSpecialFile(const QString& fileName, const QString& extension);

  // The question before a changed document is replaced: true when it may
  // go (saved, or the author said No); false when a save was asked for and
  // failed. Cancel throws CommandAborted.
  virtual bool QuerySaveChanges();
  // Saves under the document's name (asked when it has none); after the
  // editor failed, an emergency copy beside it. True when the document was
  // written.
  virtual bool Save();
  // The save dialog, then the save under the name and type chosen; true when
  // the document (or the page) was written, false also when the author
  // cancelled.
  virtual bool SaveAs();
  // Writes the document to fileName as a save of that kind (saveKindFor):
  // the hypertext, the page shown as a site page in the file's folder, the
  // page shown as RTF or text (refresh: its edits stored first), any other
  // format through the export dialog (which is no save of the document:
  // false). asTemplate: no question about the templates folder. True when
  // the document (or the page) was written. The window is busy meanwhile
  // and idle again afterwards, whatever way the save ends.
  bool SaveByFormat(const QString& fileName, SaveKind kind, bool refresh, bool asTemplate);
  // The save dialog's type changed: "Salva pagina corrente in HTML" proposes
  // the name the site export gives the page shown.
  void SaveDialogTypeChange(TQorvOpenDialog& dialog);
  // That name, relative to the export folder; empty when no page is shown.
  QString PageExportName();
  // Where an emergency save writes: beside the document, its name followed by
  // "-(EmergencySaving)"; a new document in the documents folder.
  QString EmergencyFileName() const;
  // That name for a copy written when the system ends the program, with the
  // hypertext's extension ".aeh", made empty at once: an earlier copy (of
  // another run ended at the same time, or one left at a start) is never
  // replaced, the copy takes "-2", "-3"...
  QString ReserveEmergencyFileName() const;
  // The emergency copies written when the system ended the program are kept
  // in the settings until a later start offers each to be opened (once: a
  // copy declined stays where it is, as the question says).
  static void NoteEmergencyCopy(const QString& file);
  static bool EmergencyCopiesWaiting();
  void OfferEmergencyCopies();
  // The folder of the hypertext templates (the user's first).
  static QString TemplatesFolder();

 private:
  bool untitled() const;
  bool inExamples(const QString& fileName) const;
  bool inTemplates(const QString& fileName) const;
  // Keep the caret (and the page remark) across a save.
  void beforeSave();
  void afterSave();
  // SaveByFormat's ways: the document as a hypertext, the page shown by a
  // converter.
  bool saveHypertext(const QString& file, bool asTemplate);
  bool savePage(SaveKind kind, const QString& fileName, bool refresh);
  // The save dialog (or the test's hook): the file and the kind of its file
  // type chosen.
  bool runSaveDialog(const QString& folder, const QString& name, QString& fileName, SaveKind& kind);
  // The chosen name as the save writes it (savedFileName); false when it
  // names another file that the author would not have replaced.
  bool completeSavedName(QString& fileName, SaveKind kind);
  void showSaveErrors();
  bool runOpenDialog(QString& fileName);
  void rebuildRecentMenu();
  void showTitle(const QString& title);
  // The mark set (false also clears the editor's and the document's flags)
  // and shown.
  void showMark(bool value);

  MainServices& services_;
  TAEHset& document_;
  TInsiemeCornici& editor_;
  DocumentSessionWindow window_;
  quint8 modified_ = 0;
  QList<QAction*> recentItems_;
  // The caret path saved before a save and put back after it.
  TPosList caretPath_;
};
