#pragma once
// What the insertion commands do: a table, a form start, a form field and a
// form button under the form rule, a Flash movie, an anchor, a symbol,
// pictures (chosen, dropped, pasted from the clipboard), multimedia objects
// and custom components, inline objects and floating frames, each put at
// the caret of the active text box as one undo step. It also keeps the
// insertion submenu of the context menus in step with the Insert menu and
// prepares each context menu as it opens. The main window's command table
// calls it; the window lends it what it needs through InsertWindow.

#include "dialogs/links/widgets/link_dialogs.h"
#include "dialogs/properties/widgets/property_kit.h"
#include "document/object_kinds.h"
#include "mainwindow/widgets/command_window.h"

#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QMenu;
class QObject;
class QWidget;
class TAEHTextAttributes;
class TAEHoggetto;
class TAEHset;
class TAEHtesto;
class TFInsSym;
class TFbottoni;
class TFimgFromClip;
class TFimmagini;
class TInsiemeCornici;

// What the insertion commands need of the window that runs them.
struct InsertWindow : CommandRunner {
  QWidget* DialogParent = nullptr;
  std::function<bool()> HelpMode;
  // The attributes of the active text box that a command may change; none
  // outside edit mode.
  std::function<TAEHTextAttributes*()> Text;
  // What the property dialogs borrow of the window, and how they run (the
  // window's hook: empty runs them modally); the same for the dialogs of
  // the embedded objects (ObjectDialogHost also shows pages).
  std::function<PropertyDialogHost()> DialogHost;
  std::function<std::function<int(QDialog&)>()> DialogRunner;
  std::function<PropertyDialogHost()> ObjectDialogHost;
  std::function<int(QDialog&)> RunObjectDialog;
  // The page the author works on (see SelectionFeedback::GetCurrentPage).
  std::function<TAEHtesto*()> CurrentPage;
  // The prototype library, and its dialog run from the multimedia dialog.
  std::function<TAEHset*()> PrototypeLibrary;
  std::function<void()> RunPrototypeLibrary;
  // The album on its files tab with the file selected.
  std::function<void(TAEHoggetto* file)> EditAlbumFile;
  // The plug-ins lent to the image chooser and the form-button dialog.
  std::function<void(TFimmagini& chooser)> LendImagePlugins;
  std::function<void(TFbottoni& dialog)> LendTextPlugins;
  std::function<void()> ShowHelp;
  // The font of the font box (the symbol grid's).
  std::function<QString()> FontName;
  // Run the picture and symbol dialogs in place of showing them modally
  // (tests; empty: modally).
  std::function<std::function<int(TFimmagini&)>()> ImageChooserHook;
  std::function<std::function<int(TFimgFromClip&)>()> ClipImageHook;
  std::function<std::function<int(TFInsSym&)>()> SymbolDialogHook;
  // The window comes to the front (a file dropped on it).
  std::function<void()> Raise;
  // The Insert menu, and its copy in the context menus.
  std::function<QMenu*()> InsertMenu;
  std::function<QMenu*()> ContextInsertMenu;
  // Before a menu of object views opens: its go-to-referred-page items.
  std::function<void(QMenu* menu)> PrepareReferredPageItems;
  // The control the last context menu was opened on.
  std::function<void(QObject* control)> SetPopupControl;
  // The document changed.
  std::function<void()> SetModified;
  // The link-target chooser (the Flash movie's file).
  std::function<LinkTargetChoice(const LinkTargetRequest&)> ChooseTarget;
  // Text of the document (its code page) for the window.
  std::function<QString(const std::string& bytes)> DocumentText;
  // The template of a new Flash movie's HTML; empty: the program's own
  // "Utils/flash.txt".
  std::function<QString()> FlashTemplate;
  // The window's idle flag, cleared while the form-start dialog is open.
  std::function<quint8&()> Idle;
  // The number of the last anchor inserted.
  std::function<void(int number)> AnchorInserted;
  std::function<void()> ShowText;
};

class InsertCommands {
 public:
  InsertCommands(TInsiemeCornici& editor, TAEHset& document, InsertWindow window);

  void Table();
  void FormStart();
  void FormField();
  void Flash();
  void Anchor();
  // The form rule of form fields and buttons: without a form start before
  // the caret the author is asked for one (No or a cancelled marker ends
  // it); then the object makeObject returns goes in at the caret and the
  // marker at the start of the text. Runs inside the caller's command.
  void WithFormRule(const std::function<std::unique_ptr<TAEHoggetto>()>& makeObject);

  // "Inserisci bottone" / "&Bottone...": a notice the first time, then the
  // form-button dialog with the selected text as caption, the button going
  // in at the caret under the form rule.
  void FormButton();
  // "&Simbolo..." (Shift+F2): one character of the grid typed at the caret.
  void Symbol();

  // "&Immagine/mappa..." (Ctrl+G): the image chooser for several pictures,
  // one picture instance each at the caret.
  void Pictures();
  // A picture file dropped on a text box: the image chooser on the file,
  // then the picture's properties; OK of both inserts it at the caret.
  void DroppedPicture(const QString& file);
  // The editor's picture from the clipboard: converted (TFimgFromClip), then
  // its properties; a new instance made there goes back to the text box
  // (picture: the instance pasted in, the new one out).
  void PictureFromClip(TAEHoggetto*& picture);

  // The openers of new objects, inserted at the caret on OK: a multimedia
  // object on a sheet (TFmultimedia::Sheet; a library prototype chosen), an
  // inline object (TFcommenti::Sheet), a floating frame. Multimedia
  // answers the dialog's modal result (0 when it did not run).
  int Multimedia(int sheet, ObjectRef prototype);
  void InlineObject(int sheet);
  void FloatingFrame();

  // The object at the caret of the active text box, as one undo step.
  bool AtCaret(std::unique_ptr<TAEHoggetto> object);
  // A text box is active (not in help-viewer mode).
  bool CanInsert() const;

  // Target shows the Insert menu's items (the same actions, in the same
  // order).
  static void GatherInsertMenu(QMenu* insertMenu, QMenu* target);
  // Prepares a context menu as it opens: its insertion submenu, the referred
  // object of "Vai a pagina riferita" (the item's data), and the control it
  // was opened on.
  void PrepareContextMenu(QMenu* menu);

 private:
  int runPropertyDialog(QDialog& dialog);
  // The parameters' tail of the text plug-ins drawn from the selection's
  // font and the active box's background.
  QString buttonPluginTail(TAEHTextAttributes& text) const;

  // The form-start dialog for a new marker: the marker on OK, else none.
  std::unique_ptr<TAEHoggetto> chooseFormStart();
  void refocus();

  TInsiemeCornici& editor_;
  TAEHset& document_;
  InsertWindow window_;
};
