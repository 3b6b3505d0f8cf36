#pragma once
// How the document reaches the views and printables of its objects without
// knowing the editor or the printer: the higher layers register factories at
// start-up, and the objects talk to what they made through these interfaces.

#include <QObject>
#include <functional>

class TAEHoggetto;
class TAEHtesto;

// The view class an object asks for, by kind and subtype.
enum class VisualClass {
  None,
  Table,        // TMyyTable
  BelPanel,     // TMyyBelPanel
  Multimedia,   // TMyyMultimedia
  Image,        // TMyyImage
  Edit,         // TMyyEdit
  Memo,         // TMyyMemo
  RadioButton,  // TMyyRadioButton
  CheckBox,     // TMyyCheckBox
  ListBox,      // TMyyListBox
  ComboBox,     // TMyyComboBox
  Floating,     // TMyyFloating
  Button,       // TMyyButton
  InizioForm,   // TMyyInizioForm
};

enum class PrintualClass { None, Table, Rectangle, Image };

// What the document needs of an object's view on a page.
class DocumentObjectView {
 public:
  virtual ~DocumentObjectView() = default;
  virtual int ViewWidth() const = 0;
  virtual int ViewHeight() const = 0;
  virtual bool HiddenInMode(int mode) const = 0;  // takes no room in that mode
  virtual int UndoIndex() const = 0;              // index in the page's control registry
  virtual void SetLocked(int lock) = 0;
  // The page instance the view shows its object in (where the object's
  // page-local references resolve); nullptr when it has none.
  virtual TAEHtesto* PageInstance() const { return nullptr; }
};

// What the document needs of an object's printable.
class DocumentObjectPrintable {
 public:
  virtual ~DocumentObjectPrintable() = default;
  virtual PrintualClass Class() const = 0;
  virtual int PrintWidth() const = 0;   // a table printable's printed size
  virtual int PrintHeight() const = 0;
  virtual int ScaleX() const = 0;       // other printables: scale in percent
  virtual int ScaleY() const = 0;
};

// A picture view that shows a cached picture (it is told when that picture goes).
class DocumentImageView {
 public:
  virtual ~DocumentImageView() = default;
  virtual const void* ShownPicture() const = 0;
  virtual void StopAnimation() = 0;
  virtual void ForgetPicture() = 0;
};

// Makes the view of an object on a page view; nullptr when the owner is no page
// view (or the object gets no view).
using VisualFactory = std::function<DocumentObjectView*(TAEHoggetto& object, VisualClass cls, QObject* pageView)>;
// Makes the printable of an object for a print component.
using PrintualFactory =
    std::function<DocumentObjectPrintable*(TAEHoggetto& object, PrintualClass cls, QObject* printComponent)>;

void SetVisualFactory(VisualFactory factory);
void SetPrintualFactory(PrintualFactory factory);
const VisualFactory& CurrentVisualFactory();
const PrintualFactory& CurrentPrintualFactory();
