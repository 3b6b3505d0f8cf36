#pragma once
// What the insertion commands do that is not a property dialog of its own:
// a table, a form start, a form field under the form rule, a Flash movie
// and an anchor, each put at the caret of the active text box as one undo
// step. The main window's command table calls it (the multimedia, inline
// and floating-frame dialogs stay the window's, main_form_objects.cpp); the
// window lends it what it needs through InsertWindow.

#include "dialogs/links/widgets/link_dialogs.h"
#include "dialogs/properties/widgets/property_kit.h"

#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QWidget;
class TAEHTextAttributes;
class TAEHoggetto;
class TAEHset;
class TInsiemeCornici;

// What the insertion commands need of the window that runs them.
struct InsertWindow {
  QWidget* DialogParent = nullptr;
  // The attributes of the active text box that a command may change; none
  // outside edit mode.
  std::function<TAEHTextAttributes*()> Text;
  // The object at the caret of the active text box, as one undo step.
  std::function<bool(std::unique_ptr<TAEHoggetto>)> InsertAtCaret;
  // What the property dialogs borrow of the window, and how they run (the
  // window's hook: empty runs them modally).
  std::function<PropertyDialogHost()> DialogHost;
  std::function<std::function<int(QDialog&)>()> DialogRunner;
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
  std::function<void()> Refocus;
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

 private:
  // The form-start dialog for a new marker: the marker on OK, else none.
  std::unique_ptr<TAEHoggetto> chooseFormStart();
  void refocus();

  TInsiemeCornici& editor_;
  TAEHset& document_;
  InsertWindow window_;
};
