#pragma once
// How the document reaches the views and printables of its objects without
// knowing the editor or the printer: the higher layers give each document the
// factories that make them (TAEHset::ViewFactories), and the objects talk to
// what they made through these interfaces.
//
// Ownership: an object owns the view and the printable it made. Making a new
// one frees the earlier one, and the object frees both when it goes. A view is
// also a control of its page view, which may free it first (a Qt parent frees
// its children): the base classes below then tell the object, so that an
// object never holds a view that is gone. A view never owns the object it
// shows.

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

class QIODevice;

class TAEHoggetto;
class TAEHset;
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

// What the document needs of an object's view on a page. The object binds its
// view when it makes it; the view tells the object in its destructor.
class DocumentObjectView {
 public:
  DocumentObjectView() = default;
  virtual ~DocumentObjectView();
  DocumentObjectView(const DocumentObjectView&) = delete;
  DocumentObjectView& operator=(const DocumentObjectView&) = delete;

  // The object the view shows; nullptr before it is bound and after the
  // object has gone.
  TAEHoggetto* Object() const { return object_; }

  virtual int ViewWidth() const = 0;
  virtual int ViewHeight() const = 0;
  virtual bool HiddenInMode(int mode) const = 0;  // takes no room in that mode
  virtual int UndoIndex() const = 0;              // index in the page's control registry
  // The view made again by an undo step takes its old registry index (the
  // page view's registry holds it there already).
  virtual void SetUndoIndex(int index) { (void)index; }
  virtual void SetLocked(int lock) = 0;
  // Around a change a dialog hands back for the object (ChangeObject):
  // before it, the view records the undo step that puts the object back;
  // after it, the view reads the object again and takes its place anew.
  virtual void RecordChangeStep() {}
  virtual void ShowChangedObject() {}
  // The page instance the view shows its object in (where the object's
  // page-local references resolve); nullptr when it has none.
  virtual TAEHtesto* PageInstance() const { return nullptr; }
  // Before a commit the view writes what it shows back into its object (a
  // table view its cell backgrounds, other views their state).
  virtual void StoreToObject() {}
  virtual void StoreCellBackgrounds() {}
  // A table view: its cells, each a box of paragraphs in markup.
  virtual int CellRowCount() const { return 0; }
  virtual int CellColumnCount() const { return 0; }
  virtual void WriteCellParagraphs(int row, int column, QIODevice& stream) const {
    (void)row; (void)column; (void)stream;
  }

 private:
  friend class TAEHoggetto;
  TAEHoggetto* object_ = nullptr;
};

// What the document needs of an object's printable; bound and told like a view.
class DocumentObjectPrintable {
 public:
  DocumentObjectPrintable() = default;
  virtual ~DocumentObjectPrintable();
  DocumentObjectPrintable(const DocumentObjectPrintable&) = delete;
  DocumentObjectPrintable& operator=(const DocumentObjectPrintable&) = delete;

  TAEHoggetto* Object() const { return object_; }

  virtual PrintualClass Class() const = 0;
  virtual int PrintWidth() const = 0;   // a table printable's printed size
  virtual int PrintHeight() const = 0;
  virtual int ScaleX() const = 0;       // other printables: scale in percent
  virtual int ScaleY() const = 0;

 private:
  friend class TAEHoggetto;
  TAEHoggetto* object_ = nullptr;
};

// A picture view that shows a cached picture (it is told when that picture
// goes). Registered with a document's picture cache, it leaves it in its
// destructor; a document that goes first lets go of it.
class DocumentImageView {
 public:
  DocumentImageView() = default;
  virtual ~DocumentImageView();
  DocumentImageView(const DocumentImageView&) = delete;
  DocumentImageView& operator=(const DocumentImageView&) = delete;

  virtual const void* ShownPicture() const = 0;
  virtual void StopAnimation() = 0;
  virtual void ForgetPicture() = 0;

 private:
  friend class TAEHset;
  TAEHset* cache_ = nullptr;  // the document whose picture cache it is registered with
};

// Makes the view of an object on a page view; nullptr when the owner is no page
// view (or the object gets no view). The object takes the view over.
using VisualFactory =
    std::function<std::unique_ptr<DocumentObjectView>(TAEHoggetto& object, VisualClass cls, QObject* pageView)>;
// Makes the printable of an object for a print component.
using PrintualFactory = std::function<std::unique_ptr<DocumentObjectPrintable>(TAEHoggetto& object, PrintualClass cls,
                                                                               QObject* printComponent)>;

// The text box a page instance shows its text in (the editor's page box): the
// instance's view, bound to it and owned by it like any object's view.
class DocumentPageBox : public DocumentObjectView {
 public:
  // Writes the box's text, as markup ending in a 0 byte, into the instance's
  // content block.
  virtual void StoreText(TAEHtesto& instance) = 0;
  // Reads the instance's text together with its header and footer texts.
  virtual void LoadText(TAEHtesto& instance) = 0;
  // The object shown by the view of that index in the page's control registry.
  virtual TAEHoggetto* ViewObjectByIndex(int index) = 0;
  virtual void SetReadOnly(bool readOnly) = 0;
};

// The printable box of a page instance (the printer's page box).
class DocumentPagePrintable : public DocumentObjectPrintable {
 public:
  virtual void ReadText(TAEHtesto& instance) = 0;
};

// What the page tells its box about itself.
struct PageBoxSettings {
  bool readOnly = false;                     // an instance that must not be stored
  TAEHoggetto* backgroundImage = nullptr;    // the page's background picture
  std::int32_t backgroundColor = 0;
  int backgroundMode = -1;                   // 0 to 3; -1 leaves the box's own
};

// Makes the text box of a page instance on a page view: nullptr when the owner
// is no page view. The factory registers the box in the page's control
// registry, sizes it to the page and takes the page view's read-only state.
using PageBoxFactory =
    std::function<std::unique_ptr<DocumentPageBox>(TAEHtesto& instance, QObject* pageView, const PageBoxSettings&)>;
// Makes the printable box of a page instance for a print component.
using PagePrintableFactory = std::function<std::unique_ptr<DocumentPagePrintable>(
    TAEHtesto& instance, QObject* printComponent, const PageBoxSettings&)>;

// The factories of one document. The program fills them for each document it
// shows or prints (the editor's views, the printer's printables), so that two
// documents of one program may be shown in different roles; a document without
// them makes no views or printables.
struct ObjectViewFactories {
  VisualFactory Visual;
  PrintualFactory Printual;
  PageBoxFactory PageBox;
  PagePrintableFactory PagePrintable;
};
