#pragma once
// What the property commands do: the page properties of the current box's
// page, the picture properties of the picture the author works on, the
// table properties and the rows or columns added at the current cell, and
// the dialog of an existing object by its kind (multimedia objects, remarks,
// floating frames, form fields, server-side fields, form starts, form
// buttons, anchors), which a double click on its view or its context menu's
// "&Proprietà..." opens. It also makes what the property dialogs borrow of
// the window (PropertyDialogHost) and the image chooser they ask for.
//
// The main window's command table calls it. The picture and the table the
// commands act on are found by Objects; the dialogs lend the plug-ins of
// Plugins, the prototypes of Prototypes, the album of Tools and the link
// dialogs of Following.

#include "dialogs/links/widgets/link_dialogs.h"
#include "dialogs/properties/widgets/property_kit.h"
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>

class QDialog;
class QObject;
class QWidget;
class TAEHbox;
class TAEHoggetto;
class TAEHset;
class TAEHtesto;
class TFancora;
class TFbottoni;
class TFimmagini;
class TInsiemeCornici;
class TMyyImage;
class TMyyTable;
struct MainServices;

// The window's field the property commands set.
struct PropertyWindow {
  // The control the commands treat as the one a context menu was opened on
  // (the window's).
  QPointer<QObject>* PopupControl = nullptr;
};

class PropertyCommands {
 public:
  PropertyCommands(MainServices& services, TInsiemeCornici& editor, TAEHset& document, PropertyWindow window);

  // What the property dialogs borrow of the window; the object dialogs
  // may also show a page in the editor.
  PropertyDialogHost DialogHost();
  PropertyDialogHost ObjectDialogHost();
  // A property dialog run through the window's hook, else modally; its result.
  int RunDialog(QDialog& dialog);
  int RunObjectDialog(QDialog& dialog);
  // The image chooser the property dialogs borrow (their host's ChooseImage).
  ImageChoice ChooseImage(const ImageRequest& request, QWidget* parent);

  // The page properties of the current box's page; sheet: the one shown first.
  void PageProperties(int sheet);
  // The picture properties of the picture view the author works on (the
  // active control, the active zone's picture, the picture under the menu).
  void PictureProperties(bool rollover);
  // An object view asked for its properties (a double click): in edit mode,
  // a picture's properties, else the dialog of its object.
  void ViewProperties(QObject* view);
  // The properties dialog of a document object by its kind; false for none
  // and for kinds without one.
  bool EditObject(TAEHoggetto* object);

  void TableProperties();
  // The rows or columns the author asks for, at the current cell; refused
  // without one.
  void AddRowsOrColumns();

  // The dialogs by kind (for EditObject); each false for another kind.
  // A multimedia object, a remark, a floating frame.
  bool EditMediaObject(TAEHoggetto* object);
  // A form field, a server-side field, a form start.
  bool EditFormObject(TAEHoggetto* object);
  bool EditFormButton(TAEHoggetto* button);
  // The anchor marker's number.
  bool EditAnchor(TAEHoggetto* object);

 private:
  void refocus();

  MainServices& services_;
  TInsiemeCornici& editor_;
  TAEHset& document_;
  PropertyWindow window_;
};
