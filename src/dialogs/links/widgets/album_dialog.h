#pragma once
// TFalbum ("Album immagini e files"): the shared objects of the open document
// kind by kind, one tab each (images, files, prototypes, pages, external
// links, image instances, HTML code objects, and the HTML head code of
// pages). The author searches the list, renames in place, adds, replaces,
// deletes through the clean-up window, edits images and files with their
// external editor, previews pictures and pages, and edits HTML snippets.
//
// A snippet shown in the snippet panel belongs to SnippetObject; it is
// written back when the selection or the tab changes and on every way the
// window closes, so an edit followed by closing is kept.
//
// The window reaches the main window only through AlbumHost.

#include "dialogs/links/widgets/link_dialogs.h"
#include "document/object_kinds.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QToolButton;
class TAEHCustomFrameSet;
class TAEHListView;
class TAEHoggetto;
class TAEHset;
class TFcerca;
class TInsiemeCornici;
class TWrapperPanel;

// What the album needs of the main window.
struct AlbumHost {
  // The open document (mainAEHset), the main editor and what the link-target
  // chooser needs to add a page.
  LinkDialogHost Links;
  // ToolWindows::DeleteAlbumObjects: the clean-up window on the objects.
  std::function<void(std::vector<TAEHoggetto*>& list, bool onlyUnused)> DeleteAlbumObjects;
  // DocumentSession::SetModified(true).
  std::function<void()> SetModified;
  // DocumentSession::RefreshPage: the main editor's pending changes committed.
  std::function<void()> RefreshPage;
  std::function<void(QWidget* form)> ShowHelp;
  // Starts the external editor of a file; done runs in this thread when it
  // ends. False when no editor could be started; program is the one found
  // (empty when none was).
  std::function<bool(const QString& file, std::function<void()> done, QString& program)> StartEditor;
  // Stops waiting for the editor started last.
  std::function<void()> StopWaiting;
  // The image chooser in its album mode: the image chosen (registered or not;
  // an unregistered one is handed over), nullptr after cancel.
  std::function<std::unique_ptr<TAEHoggetto>(QWidget* parent, TAEHoggetto*& registered)> ChooseImage;
  // The file dialog; true with a file chosen. By default the program's own.
  std::function<bool(QString& fileName)> OpenFileHook;
  // How the link-target chooser runs (tests).
  LinkTargetChooserRun ChooserRun;
  // Closes the searches window when it is open: the album changes what it
  // found.
  std::function<void()> CloseSearchWindow;
};

class TFalbum : public QDialog {
  Q_OBJECT
 public:
  enum Tab { TabImages, TabFiles, TabPrototypes, TabPages, TabLinks, TabInstances, TabHtml, TabHtmlHead, TabCount };

  explicit TFalbum(AlbumHost host, QWidget* parent = nullptr);
  ~TFalbum() override;

  // --- inputs ---------------------------------------------------------------------------------
  // Selected once the window has shown: a registered object by its
  // reference, another by its name.
  TAEHoggetto* PresetObject = nullptr;
  void SetTab(int tab);
  int CurrentTab() const;

  // The object whose snippet the snippet panel shows; nullptr when none.
  TAEHoggetto* SnippetObject() const;
  // Whether a snippet edited here was written back into its object (an HTML
  // code object or a page's head code): the main editor's page holds copies
  // of its objects, made before, that must be read again.
  bool SnippetsWritten() const { return snippetsWritten_; }

  // --- components -----------------------------------------------------------------------------
  QTabBar* TabControl1 = nullptr;
  TAEHListView* AEHListViewImg = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton *BCerca = nullptr, *Bedita = nullptr, *BReplace = nullptr, *BAdd = nullptr, *BDelUnused = nullptr,
              *BCanc = nullptr, *Buso = nullptr, *BOk = nullptr, *BAnnulla = nullptr, *Bapplica = nullptr;
  QToolButton* BreportFAI = nullptr;
  QCheckBox *CBfastedit = nullptr, *cbpreview = nullptr;
  QStackedWidget* Area = nullptr;
  // The list beside the preview; the list's share is kept with the place.
  QSplitter* Splitter = nullptr;
  QLabel* DisplayImg = nullptr;
  QWidget* PanelPW = nullptr;
  TInsiemeCornici* AEHframeSet1 = nullptr;
  TWrapperPanel* WrapperPanel1 = nullptr;
  QLabel* LabelE = nullptr;

  // --- handlers -------------------------------------------------------------------------------
  void FormShow();
  // What the 600 ms timer does once the window shows: the preset object.
  void SelectPreset();
  void TabControl1Change();
  void AEHListViewImgClick();
  void BCercaClick();
  void BeditaClick();
  void BReplaceClick();
  void BAddClick();
  // "Cancella" (onlyUnused false) and "Canc. inutilizzati" (true).
  void BcancClick(bool onlyUnused);
  void BOkClick();
  void BAnnullaClick();
  void BapplicaClick();
  void BreportFAIClick();
  void cbpreviewClick();
  // The keys the album takes; true when consumed.
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
  // The find window on the snippet editor, stepping through the items of
  // the HTML tabs (made once, freed with the album).
  void SearchInSnippet();
  // The find window's next item: the item after the selected one (the first
  // when none is selected) selected and its snippet loaded; Stop when there
  // is none.
  void NextSnippetObject(bool& Stop);
  // The find window the album opened; nullptr until then.
  TFcerca* SearchWindow() const;
  void SyncSnippet(bool focus);
  void ShowPreview();
  void ShowPagePreview();
  // The end of the external editor, and its taking back.
  void ProcessDone();
  void Finish();
  bool Idle() const { return idle_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;
  // List items dropped on "Cancella" are deleted as its click does.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void selectionChanged(bool focus);
  void setIdle(bool idle);
  void enableTools();
  TAEHoggetto* selectedObject() const;
  void editStart();
  void editStop();
  bool pickFile(QString& fileName);
  void addPage();
  void addLink();
  void addFile();
  void addImage();
  void layOutMainEditorPages();
  // The list read again after the object's content changed (its name and
  // size with it), the object still selected.
  void relist(const TAEHoggetto& object);

  AlbumHost host_;
  TAEHset* document_ = nullptr;
  ObjectRef snippetRef_ = NoRef;
  bool snippetsWritten_ = false;
  int tab_ = -1;
  bool idle_ = true;
  bool cancelled_ = false;
  bool okPressed_ = false;
  bool shownOnce_ = false;
  // The page the main editor showed before a rename; -1 when none.
  int renamedPage_ = -1;
  // The temporary copy an external editor works on, and its object.
  QString editFile_;
  ObjectRef editRef_ = NoRef;
  QPointer<TFcerca> searchWindow_;
};
