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
// object it does nothing. The main window's command table calls it. A
// link an object leads to is followed by Following; a picture is edited in
// an outside program with the program options of Options.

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
struct MainServices;

// The window's menus, items and fields the object commands work with.
struct ObjectWindow {
  // The control the last context menu was opened on (the window's).
  QPointer<QObject>* PopupControl = nullptr;
  // The picture menu and the table's context menu, whose controls stand for
  // the picture and the table when no control is active.
  QMenu* PictureMenu = nullptr;
  QMenu* TableMenu = nullptr;
  // The go-to-referred-page items of the object views' menus; the first's
  // data holds the object to follow once its menu opened.
  QAction* ReferredPageItem = nullptr;
  QAction* SecondReferredPageItem = nullptr;
  // The window's flag: leaving edit mode shows the page again.
  quint8* RefreshOnPreview = nullptr;
};

class ObjectCommands {
 public:
  ObjectCommands(MainServices& services, TInsiemeCornici& editor, TAEHset& document, ObjectWindow window);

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
  void PrepareReferredPageItems(QMenu* menu);
  // The page the object of the first item refers to.
  void GoToReferredPage();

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

  MainServices& services_;
  TInsiemeCornici& editor_;
  TAEHset& document_;
  ObjectWindow window_;
  // The view whose page the referred object is found in.
  QPointer<QObject> referring_;
};
