#pragma once
// The property grid of the prototype dialogs: one row per property, the name
// at the left of a movable boundary, the kind or the value at its right. In
// pgPropCreate it edits definitions (name and kind), in pgPropEdit the values
// of given definitions. One in-place editor at a time sits over the selected
// row: an edit box, the kind, font or colour box, or a read-only box with a
// "..." button for the values the host chooses (pages, pictures, album files).
//
// Names and values are the document's 8-bit text; the grid shows and edits
// them through the code page set with SetCodePage (1252 by default).

#include "document/custom_properties.h"
#include "foundation/color_box_items.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <QToolButton>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QStyledItemDelegate;

enum TQoPropListType { pgPropCreate = 0, pgPropEdit = 1 };

// (Sender, prop): the host may change the property's value.
using TQoPLEditEvent = std::function<void(QObject* Sender, TProp& prop)>;
// (Sender, nam: the stored value, val: the text to show).
using TQoPLGetNameEvent = std::function<void(QObject* Sender, const std::string& nam, std::string& val)>;

// The in-place editors.
class TEdit1 : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;
};

class TComboBox1 : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;
};

class TSpeedButton1 : public QToolButton {
  Q_OBJECT
 public:
  using QToolButton::QToolButton;
};

// The colour box: the sixteen standard colours with their names and a last
// item for a custom colour. Colours are stored values (red in the low byte).
class TFColorComboBox1 : public QComboBox {
  Q_OBJECT
 public:
  explicit TFColorComboBox1(QWidget* parent = nullptr);
  std::uint32_t ColorValue() const { return colorValue_; }
  // Selects the first item of that colour, or gives the custom item the colour.
  void SetColorValue(std::uint32_t color);
  bool DisplayNames() const { return displayNames_; }
  void SetDisplayNames(bool on);
  // The colour of an item.
  std::uint32_t ItemColor(int index) const;
  void SetItemColor(int index, std::uint32_t color);
  static constexpr int CustomItem = StandardColorCount;

 private:
  std::uint32_t colorValue_ = 0;
  bool displayNames_ = true;
};

class TQoPropList : public QListWidget {
  Q_OBJECT
 public:
  explicit TQoPropList(QWidget* parent = nullptr);
  ~TQoPropList() override;

  // --- published ---------------------------------------------------------
  TQoPropListType Kind() const { return kind_; }
  // Another mode frees every row.
  void SetKind(TQoPropListType kind);
  QColorDialog* LinkedColorDialog() const { return linkedColorDialog_; }
  void SetLinkedColorDialog(QColorDialog* dialog) { linkedColorDialog_ = dialog; }
  bool DisplayColorNames() const { return displayColorNames_; }
  void SetDisplayColorNames(bool on);
  TQoPLEditEvent OnEdit;
  TQoPLEditEvent OnShowObj;
  TQoPLGetNameEvent OnGetName;

  // The document's code page, in which names and values are stored.
  void SetCodePage(int codePage) { codePage_ = codePage; }
  // True once a typed character had no place in the code page (it became "?").
  bool LostCharacters() const { return lostCharacters_; }

  // --- operations --------------------------------------------------------
  void Clear();
  void AddProperty();
  void DeleteProperty();
  // Writes PropDefinitions at the stream's position (pgPropCreate).
  void SaveDefinitions(QIODevice& stream);
  // Writes PropValues at the stream's position (pgPropEdit).
  void SaveValues(QIODevice& stream);
  // Reads PropDefinitions from the stream's position to its end; false, with a
  // message and no row changed, when fewer than 4 bytes are left.
  bool LoadDefinitions(QIODevice& stream);
  // Reads PropValues over the rows (pgPropEdit); false as above.
  bool LoadValues(QIODevice& stream);
  std::string UniquePropName(const std::string& name) const;

  // --- rows and state ----------------------------------------------------
  int RowCount() const { return static_cast<int>(rows_.size()); }
  TProp& Prop(int row) { return *rows_.at(static_cast<std::size_t>(row)); }
  int Split() const { return split_; }
  void SetSplit(int x);
  int Column() const { return column_; }
  void SetColumn(int column) { column_ = column == 1 ? 1 : 0; }
  bool Dragging() const { return dragging_; }
  // Places the editor of the selected row (and gives it the focus when asked).
  void ShowEditor(bool focus);

  TEdit1* EditBox() const { return edit_; }
  TSpeedButton1* EditButton() const { return button_; }
  TComboBox1* KindBox() const { return kindBox_; }
  TComboBox1* FontBox() const { return fontBox_; }
  TFColorComboBox1* ColorBox() const { return colorBox_; }
  // Where the font box's names come from: the screen's fonts unless a host
  // gives another list. Setting it fills the box again.
  void SetFontSource(std::function<QStringList()> source);

  // --- overridable -------------------------------------------------------
  virtual void DoEdit(TProp& prop);
  virtual void DoShowObj(TProp& prop);
  virtual void GetDisplayName(const std::string& value, std::string& text);

  // The name made an identifier: letters, digits and "_", not a digit first.
  static std::string IdentifierChars(const std::string& name);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class PropRowDelegate;
  void fillEditorLists();
  void fillFontBox();
  void hideEditors(QWidget* except = nullptr);
  QWidget* visibleEditor() const;
  int insertRow(std::unique_ptr<TProp> prop);
  void removeRow(int row);
  void selectRow(int row);
  void commitEditBox();
  // Puts a row renamed by the edit box in the order of the names.
  void putRenamedRowInOrder();
  void commitKind();
  void commitFont();
  void commitColor(int index);
  void editReference();
  QString toText(const std::string& bytes) const;
  std::string store(const QString& text);
  std::vector<TProp> rowProps() const;
  bool wrongMode(TQoPropListType wanted);
  void paintRow(QPainter& painter, const QRect& rect, int row) const;

  TQoPropListType kind_ = pgPropCreate;
  QPointer<QColorDialog> linkedColorDialog_;
  bool displayColorNames_ = true;
  int codePage_ = 1252;
  bool lostCharacters_ = false;
  std::vector<std::unique_ptr<TProp>> rows_;  // in the order of the list's items
  int split_ = 0;
  int column_ = 0;
  bool dragging_ = false;
  bool placing_ = false;   // ShowEditor is running
  bool renaming_ = false;  // the edited row's own name is free
  // A row renamed as the author clicked the grid keeps its place until the
  // click has chosen the row under the mouse.
  bool keepRenamedRow_ = false;
  TProp* renamedProp_ = nullptr;
  // The property the edit box edits and which of its columns.
  TProp* editProp_ = nullptr;
  int editColumn_ = 0;
  TEdit1* edit_ = nullptr;
  TSpeedButton1* button_ = nullptr;
  TComboBox1* kindBox_ = nullptr;
  TComboBox1* fontBox_ = nullptr;
  std::function<QStringList()> fontSource_;
  TFColorComboBox1* colorBox_ = nullptr;
  TProp* comboProp_ = nullptr;  // the property the visible combo box edits
};
