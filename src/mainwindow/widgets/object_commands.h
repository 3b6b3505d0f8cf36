#pragma once
// What the commands on objects that exist in the page do: pictures and
// their zones (size, zones, stacking, saving the picture's file), tables
// (selection, rows and columns), the object views reached from their
// context menus (their object, a form button's link, the page an object
// refers to), floating frames (going back, editing their page), a picture
// edited in an outside program and the page's background copied.
//
// A command takes its object from the editor's active control or, coming
// from a context menu, from the control the menu was opened on; without its
// object it does nothing. The main window's command table calls it; the
// window lends it what it needs through ObjectWindow.

#include "mainwindow/widgets/command_window.h"

#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QObject;
class QWidget;
class TAEHbox;
class TAEHoggetto;
class TAEHset;
class TFeditImg;
class TInsiemeCornici;
class TMyyFloating;
class TMyyImage;
class TMyyTable;

// What the object commands need of the window that runs them.
struct ObjectWindow : CommandRunner {
  QWidget* DialogParent = nullptr;
  // The control the last context menu was opened on (none: nullptr).
  std::function<QObject*()> PopupControl;
  // The picture menu, whose control stands for the picture when no control
  // is active.
  std::function<QMenu*()> PictureMenu;
  // The table's context menu, whose control stands for the table when no
  // control is active.
  std::function<QMenu*()> TableMenu;
  // Runs the picture save dialog in place of the window's own (tests): true
  // with a file chosen; given the proposed name. Empty: the dialog.
  std::function<std::function<bool(QString& fileName)>()> SaveDialogHook;
  // Text of the document (its code page) for the window.
  std::function<QString(const std::string& bytes)> DocumentText;
  // A link followed from a control of the editor.
  std::function<void(QObject* control, TAEHoggetto* target)> FollowLink;
  // Leaving edit mode shows the page again.
  std::function<void()> RefreshOnPreview;
  std::function<bool()> HelpMode;
  // Runs the outside-editor window in place of showing it (tests); empty:
  // modally.
  std::function<std::function<int(TFeditImg&)>()> EditImageHook;
  // The program options on the outside image editor.
  std::function<void()> ImageEditorOptions;
  // The document changed; the text controls follow the selection.
  std::function<void()> SetModified;
  std::function<void()> ShowText;
};

class ObjectCommands {
 public:
  ObjectCommands(TInsiemeCornici& editor, TAEHset& document, ObjectWindow window);

  // --- pictures and zones ---
  // The picture that properties, editing and saving act on: that of the
  // control a context menu was opened on, the active picture (a zone
  // standing for it), else, with no active control, the picture the picture
  // menu was opened on.
  TMyyImage* PictureOfContext();
  void ScalePicture(int percent);
  void AddZone();
  void DeleteZone();
  void ToBack();
  void ToFront();
  // The picture's file written where the author chooses.
  void SavePictureAs();
  // "&Edita...": the picture in an outside editor.
  void EditPicture();

  // --- tables ---
  // The table the table commands act on: the active table view (cell
  // none), the table of the active cell box (that box the cell), else the
  // same for the control of the table's context menu. False when none.
  bool FindTable(TMyyTable*& table, TAEHbox*& cell);
  // --- tables: the row and column commands hold their toolbar button off
  // while they run ---
  void SelectTable();
  void AddColumn(QAction* button);
  void AddRow(QAction* button);
  void DeleteRow(QAction* button);
  void DeleteColumn(QAction* button);

  // --- object views ---
  // The document object of the control the menu was opened on (an inner
  // control stands for its view), else of the active object view; the
  // menu forgets its control.
  TAEHoggetto* ObjectOfPopup(QMenu* menu);
  void FollowButtonLink(QMenu* menu);
  // Before a menu of object views opens: the go-to-referred-page items
  // shown, with their object, when the menu's control refers to one.
  void PrepareReferredPageItems(QMenu* menu, QAction* first, QAction* second);
  // The page the object of the first item refers to.
  void GoToReferredPage(QAction* first);

  // --- floating frames ---
  // The floating frame a floating-frame command acts on; nullptr when none.
  TMyyFloating* FloatingFrameOfContext(QMenu* menu);
  void FloatingBack(QMenu* menu);
  void EditFloatingPage(QMenu* menu);

  // --- the editor's context menus ---
  // The whole text of the active control when it is a text box.
  void SelectActiveText();
  // The background picture of the page of the box to act on goes to the
  // clipboard; nothing when the page has none.
  void CopyPageBackground();

 private:
  void atTableCell(QAction* button, void (TMyyTable::*change)(QObject*));
  void refocus();

  TInsiemeCornici& editor_;
  TAEHset& document_;
  ObjectWindow window_;
  // The view whose page the referred object is found in.
  QPointer<QObject> referring_;
};
