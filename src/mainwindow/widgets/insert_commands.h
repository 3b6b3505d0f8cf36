#pragma once
// What the insertion commands do: a table, a form start, a form field and a
// form button under the form rule, a Flash movie, an anchor, a symbol,
// pictures (chosen, dropped, pasted from the clipboard), multimedia objects
// and custom components, inline objects and floating frames, each put at
// the caret of the active text box as one undo step. It also keeps the
// insertion submenu of the context menus in step with the Insert menu and
// prepares each context menu as it opens. The main window's command table
// calls it. The new objects' dialogs are the property dialogs
// (Properties), the plug-ins are lent to them by Plugins, the prototypes
// come from Prototypes; a Flash movie's file is chosen through Following's
// link-target chooser.

#include "dialogs/links/widgets/link_dialogs.h"
#include "dialogs/properties/widgets/property_kit.h"
#include "document/object_kinds.h"
#include <QPointer>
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
class TFFontComboBox;
class TInsiemeCornici;
struct MainServices;

// The window's menus and fields the insertion commands work with.
struct InsertWindow {
  // The Insert menu, and its copy in the context menus.
  QMenu* InsertMenu = nullptr;
  QMenu* ContextInsertMenu = nullptr;
  // The control the last context menu was opened on (the window's).
  QPointer<QObject>* PopupControl = nullptr;
  // The font box (the symbol grid shows its font).
  TFFontComboBox* FontBox = nullptr;
  // The number of the last anchor inserted (the window's; -1 none yet).
  int* LastAnchor = nullptr;
  // The template of a new Flash movie's HTML; empty (or none): the
  // program's own "Utils/flash.txt".
  const QString* FlashTemplate = nullptr;
};

class InsertCommands {
 public:
  InsertCommands(MainServices& services, TInsiemeCornici& editor, TAEHset& document, InsertWindow window);
  // What other services ask of the insertion is virtual: their tests record
  // it.
  virtual ~InsertCommands() = default;
  InsertCommands(const InsertCommands&) = delete;
  InsertCommands& operator=(const InsertCommands&) = delete;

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
  virtual int Multimedia(int sheet, ObjectRef prototype);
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
  QString documentText(const std::string& bytes) const;
  PropertyDialogHost dialogHost() const;

  MainServices& services_;
  TInsiemeCornici& editor_;
  TAEHset& document_;
  InsertWindow window_;
};
