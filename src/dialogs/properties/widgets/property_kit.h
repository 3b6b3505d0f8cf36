#pragma once
// What the property and style dialogs share.
//
// - Record fields: a dialog lists the fields of the record it edits once, as
//   constants of the field types (document/record_fields.h, and TextField
//   below for a text the author types), and reads and writes them through
//   those.
// - Colours are stored as 0x00BBGGRR (color_value.h); what a colour control
//   writes is masked to 24 bits.
// - Text fields are bytes in the document's code page, cut to their capacity
//   in bytes; a character the code page lacks becomes "?", and the author is
//   told once per document.
// - PendingObject owns an object that a dialog made or had chosen and that is
//   not registered yet: OK hands it to the document, anything else frees it.
// - PropertyForm is the base of the dialogs: the Updating guard, the one-shot
//   front timer on the shared clock (600 ms after showing) and the form's
//   position kept in the option store under "forms\" (names ignore case).
// - PropertyDialogHost: what the main window lends the dialogs (the document,
//   the editor, its colour dialog, the image chooser, the link-target chooser),
//   each replaceable by a test.
// - Small widgets: a colour swatch with its button, a measure edit with a unit
//   box, and the captioned radio group of the link dialogs.

#include "dialogs/links/widgets/action_links_dialog.h"  // TRadioGroup
#include "dialogs/links/widgets/link_dialogs.h"
#include "document/document_object.h"
#include "editor/document_text.h"
#include "document/fixed_bytes.h"
#include "document/record_fields.h"
#include "document/record_layout.h"
#include "foundation/color_value.h"
#include "foundation/measure_units.h"
#include "foundation/widgets/dialog_placement.h"
#include "foundation/widgets/named_buttons.h"
#include "foundation/widgets/property_form.h"

#include <QDialog>
#include <QFrame>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class TQoSpinEdit;
class QLineEdit;
class QPushButton;
class TAEHset;
class TAEHtesto;
class TAEHCustomFrameSet;
class TQoSingleTimer;

// --- record fields ---------------------------------------------------------------------------

// A short-string field (string[capacity]: a length byte and the characters).
struct TextField {
  int offset;
  int capacity;
  template <class Bytes>
  QString Get(const Bytes& bytes, TAEHset* document) const {
    return DocumentText(document, bytes.view(offset, capacity));
  }
  template <class Bytes>
  void Set(Bytes& bytes, TAEHset* document, const QString& text) const {
    bytes.setStr(offset, capacity, DocumentBytes(document, text, capacity));
  }
};

// The text of an attribute block (data block 2) as the HTML panels keep it:
// int32 lead length, the lead, then the text (attr_block.h). Empty when there
// is none or the lead does not fit.
QByteArray AttrBlockText(const QByteArray* block);
// The block with its text replaced: the lead of the old block is kept (a
// page's key lives there); without a readable old block, int32 0 and the text.
QByteArray AttrBlockWithText(const QByteArray* old, const QByteArray& text);

// --- objects not yet in the document --------------------------------------------------------

// An object a dialog shows: either one of the document (registered, borrowed)
// or one the dialog made or had chosen and owns until OK registers it. Setting
// another object, Reset and the destructor free an owned one.
class PendingObject {
 public:
  PendingObject() = default;
  PendingObject(const PendingObject&) = delete;
  PendingObject& operator=(const PendingObject&) = delete;

  TAEHoggetto* get() const { return owned_ ? owned_.get() : borrowed_; }
  explicit operator bool() const { return get() != nullptr; }
  TAEHoggetto* operator->() const { return get(); }
  // True when there is an object and the document holds it.
  bool IsRegistered() const { return borrowed_ != nullptr; }
  bool IsOwned() const { return owned_ != nullptr; }

  // A registered object is borrowed; an unregistered one given as a pointer
  // is taken over only through the unique_ptr form.
  void SetBorrowed(TAEHoggetto* registered);
  void SetOwned(std::unique_ptr<TAEHoggetto> fresh);
  void Reset();
  // Hands an owned object to its document (any free slot) and keeps it
  // borrowed from then on. Returns the registered object (nullptr when the
  // document could not take it: it is freed, and nothing is held).
  TAEHoggetto* Register();
  // Gives the owned object away (nullptr for a borrowed one, which stays).
  std::unique_ptr<TAEHoggetto> Release();

 private:
  TAEHoggetto* borrowed_ = nullptr;
  std::unique_ptr<TAEHoggetto> owned_;
};

// --- what the main window lends the dialogs --------------------------------------------------

// The image chooser (TFimmagini): its mode (0 choose, 1 for a parameter, 2 a
// replacement, 3 a dropped file) and the image selected when it opens.
struct ImageRequest {
  int Mode = 0;
  TAEHoggetto* Preselected = nullptr;
  QString DroppedFile;
};
struct ImageChoice {
  bool Ok = false;
  // An image of the document (Chosen), or a new unregistered one that the
  // caller now owns (Fresh; Chosen then points at it).
  TAEHoggetto* Chosen = nullptr;
  std::unique_ptr<TAEHoggetto> Fresh;
};

struct PropertyDialogHost {
  // The open document (mainAEHset) and the main editor (Editor).
  TAEHset* Document = nullptr;
  QPointer<TAEHCustomFrameSet> MainEditor;
  // The link dialogs, for the link-target chooser (TFCollega).
  LinkDialogHost Links;
  // The main window's colour dialog (ColorDialog1): the start colour in,
  // the chosen one out; false when cancelled.
  std::function<bool(std::uint32_t& color, QWidget* parent)> PickColor;
  // The image chooser.
  std::function<ImageChoice(const ImageRequest&, QWidget* parent)> ChooseImage;
  // The link-target chooser (by default ChooseLinkTarget with Links).
  std::function<LinkTargetChoice(const LinkTargetRequest&, QWidget* parent)> ChooseTarget;
  // F1: the main window's help (TMainForm.ShowHelp).
  std::function<void(QWidget* dialog)> ShowHelp;
};

// The host's choosers, or the defaults: the colour dialog of the platform, an
// image file from the disk made into a new unregistered image object, the
// link-target chooser.
bool PickColorWith(const PropertyDialogHost& host, std::uint32_t& color, QWidget* parent);
ImageChoice ChooseImageWith(const PropertyDialogHost& host, const ImageRequest& request, QWidget* parent);
LinkTargetChoice ChooseTargetWith(const PropertyDialogHost& host, const LinkTargetRequest& request,
                                  QWidget* parent);
// The image object of a picture file: an equal image the document holds, or
// a new unregistered one sized from the file. Not Ok when the file is no
// readable picture (the author is told).
ImageChoice ImageFromFile(TAEHset* document, const QString& file);

// The picture of an image object scaled to fit the box (keeping its
// proportions, never enlarged); null when it has none.
QPixmap PreviewOf(TAEHoggetto* image, QSize box);

// --- small widgets ---------------------------------------------------------------------------

// A framed swatch of a stored colour (the dialogs' colour "shapes"); a click
// fires OnClick.
class TColorShape : public QFrame {
  Q_OBJECT
 public:
  explicit TColorShape(QWidget* parent = nullptr);
  std::uint32_t ColorValue() const { return color_; }
  void SetColorValue(std::uint32_t color);
  std::function<void()> OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::uint32_t color_ = 0;
};

// Runs the host's colour dialog on the shape's colour and stores the result
// masked to 24 bits. True when a colour was chosen.
bool PickShapeColor(const PropertyDialogHost& host, TColorShape* shape, QWidget* parent);

// A swatch of the dialogs' size (40 x 22), named name.
TColorShape* NamedShape(QWidget* parent, const char* name);
// A click on the swatch or on its button runs pick.
void ConnectColorPick(TColorShape* shape, QPushButton* button, const std::function<void()>& pick);
// A swatch and its button ("Testo...", "Link...") on one row of the grid,
// the swatch first; a click on either runs pick. The swatch comes back.
TColorShape* AddColorRow(QGridLayout* grid, int row, const char* shapeName, const char* buttonName,
                         const QString& caption, QPushButton*& button, const std::function<void()>& pick);

// Lengths in the units of TUnitOfMeasure: a stored pixel length shown in a
// unit, and a typed value in a unit back to whole pixels (rounded to the
// nearest: 1 cm is 38 px, 10 pt 13 px). Numbers use "." and at most two
// decimals.
int MeasureToPixels(double value, int unit);
QString PixelsToMeasureText(int pixels, int unit);
// The typed value ("," taken as "."); false when it is no number.
bool ParseMeasure(const QString& text, double& value);
// The units' names as the unit boxes show them ("cm", "mm", "in", "pt", "pica", "px").
QString UnitName(int unit);

// An edit of a length with its unit box. Pixels() is what is stored; changing
// the unit shows the same length in the new unit.
class TMeasureEdit : public QWidget {
  Q_OBJECT
 public:
  explicit TMeasureEdit(QWidget* parent = nullptr);
  int Pixels() const;
  void SetPixels(int pixels);
  int Unit() const { return unit_; }
  void SetUnit(int unit);
  QLineEdit* Edit() const { return edit_; }
  QComboBox* UnitBox() const { return units_; }
  std::function<void()> OnChange;

 private:
  QLineEdit* edit_;
  QComboBox* units_;
  int unit_ = umPixel;
  int pixels_ = 0;
};
