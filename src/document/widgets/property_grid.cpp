/*
 * Draws a two-column list of named properties and lays one real editor widget over the current
 * row, in one of two modes: making definitions (name and kind) or filling in values. rows_ owns
 * the properties and must match the list items index for index, while editProp_, comboProp_ and
 * renamedProp_ only point into it. ShowEditor commits what was typed, then places the editor that
 * fits the row, column and mode; commitEditBox and the box handlers write back. SetKind empties
 * the list, so it comes before LoadDefinitions, and LoadValues only fills rows that are already
 * there.
 */
#include "document/widgets/property_grid.h"

#include "foundation/color_box_items.h"
#include "foundation/color_value.h"
#include "foundation/messages_and_shell.h"
#include "foundation/system_colors.h"
#include "foundation/text_utils.h"
#include "foundation/widgets/font_color_boxes.h"
#include "platform/code_page.h"

#include <QApplication>
#include <QColorDialog>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QIODevice>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <algorithm>
#include <unordered_map>
#include <utility>

namespace {

constexpr int SplitGrip = 3;   // how near the boundary a press grabs it
constexpr int SplitMargin = 20;  // the boundary keeps this far from the edges

// The 20 by 10 fill starts at (1, 1) inside a black 22 by 12 pixmap, which leaves a one-pixel
// black frame.
QIcon swatch(std::uint32_t color) {
  QPixmap pixmap(22, 12);
  pixmap.fill(Qt::black);
  QPainter painter(&pixmap);
  painter.fillRect(1, 1, 20, 10, QColorOf(color));
  return QIcon(pixmap);
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Pressed inside an editor, these keys leave it and act on the grid's rows instead.
bool isMoveKey(int key) {
  return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
         key == Qt::Key_Tab;
}

} // namespace

// Rows are painted by the grid itself.
class PropRowDelegate : public QStyledItemDelegate {
 public:
  // The grid is also the parent of the delegate, so Qt deletes the delegate with it.
  explicit PropRowDelegate(TQoPropList* grid) : QStyledItemDelegate(grid), grid_(grid) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    grid_->paintRow(*painter, option.rect, index.row());
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {grid_->viewport()->width(), grid_->fontMetrics().height() + 6};
  }

 private:
  TQoPropList* grid_;
};

// --- colour box -------------------------------------------------------------------

TFColorComboBox1::TFColorComboBox1(QWidget* parent) : QComboBox(parent) {
  // An item's index is its position in StandardColorItems, and the custom item comes after them at
  // CustomItem. SetColorValue and SetDisplayNames rely on this order.
  for (const ColorBoxItem& c : StandardColorItems)
    addItem(swatch(c.color), QString::fromUtf8(c.name), QVariant::fromValue(c.color));
  const std::uint32_t white = clWhite;
  addItem(swatch(white), QString::fromUtf8(CustomColorText), QVariant::fromValue(white));
  setCurrentIndex(0);
}

std::uint32_t TFColorComboBox1::ItemColor(int index) const {
  // An index without an item gives an invalid variant, which reads as colour 0.
  return itemData(index).value<std::uint32_t>();
}

void TFColorComboBox1::SetItemColor(int index, std::uint32_t color) {
  if (index < 0 || index >= count()) return;
  setItemData(index, QVariant::fromValue(color));
  setItemIcon(index, swatch(color));
}

void TFColorComboBox1::SetColorValue(std::uint32_t color) {
  // Comparing with colorValue_ alone would not do: the user may have picked another item since, or
  // SetItemColor may have recoloured the current one.
  if (currentIndex() >= 0 && color == colorValue_ && ItemColor(currentIndex()) == color) return;
  int found = -1;
  for (int i = 0; i < CustomItem && found < 0; ++i) {
    if (ItemColor(i) == color) found = i;
  }
  // A colour that no standard item has is put into the custom item, replacing the colour it held.
  if (found < 0) {
    SetItemColor(CustomItem, color);
    found = CustomItem;
  }
  setCurrentIndex(found);
  colorValue_ = color;
}

void TFColorComboBox1::SetDisplayNames(bool on) {
  if (on == displayNames_) return;
  displayNames_ = on;
  for (int i = 0; i < count(); ++i)
    setItemText(i, on ? QString::fromUtf8(i == CustomItem ? CustomColorText : StandardColorItems[i].name)
                      : QString());
}

// --- the grid -----------------------------------------------------------------------

TQoPropList::TQoPropList(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new PropRowDelegate(this));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Without tracking, moves with no button pressed would not arrive, and mouseMoveEvent could not
  // change the cursor over the boundary.
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  QPalette p = palette();
  // paintRow fills rows with Base, so this gives the list the look of a button face. ShowEditor
  // takes the application's own Base for a writable edit box.
  p.setColor(QPalette::Base, p.color(QPalette::Button));
  setPalette(p);

  // As children of the viewport, the editors use the same coordinates as visualItemRect and scroll
  // positions need no conversion.
  QWidget* host = viewport();
  edit_ = new TEdit1(host);
  edit_->setObjectName(QStringLiteral("TEdit1"));
  edit_->setFrame(false);
  button_ = new TSpeedButton1(host);
  button_->setObjectName(QStringLiteral("TSpeedButton1"));
  button_->setText(QStringLiteral("..."));
  kindBox_ = new TComboBox1(host);
  kindBox_->setObjectName(QStringLiteral("KindBox"));
  fontBox_ = new TComboBox1(host);
  fontBox_->setObjectName(QStringLiteral("FontBox"));
  fontBox_->setEditable(true);
  fontBox_->setInsertPolicy(QComboBox::NoInsert);
  colorBox_ = new TFColorComboBox1(host);
  colorBox_->setObjectName(QStringLiteral("TFColorComboBox1"));
  fillEditorLists();
  // The font box's inner line edit gets the filter too, because keys typed into an editable box
  // arrive there and not at the box.
  for (QWidget* editor : {static_cast<QWidget*>(edit_), static_cast<QWidget*>(button_),
                          static_cast<QWidget*>(kindBox_), static_cast<QWidget*>(fontBox_),
                          static_cast<QWidget*>(colorBox_), static_cast<QWidget*>(fontBox_->lineEdit())}) {
    editor->installEventFilter(this);
    editor->hide();
  }
  fontBox_->lineEdit()->show();  // shown with its box

  connect(button_, &QToolButton::clicked, this, [this] { editReference(); });
  // activated comes only from a choice by the user, so ShowEditor can set the boxes without a
  // value being written back.
  connect(kindBox_, &QComboBox::activated, this, [this](int) { commitKind(); });
  connect(fontBox_, &QComboBox::activated, this, [this](int) { commitFont(); });
  connect(colorBox_, &QComboBox::activated, this, [this](int index) { commitColor(index); });
  connect(this, &QListWidget::currentRowChanged, this, [this](int) { ShowEditor(false); });
  split_ = viewport()->width() / 2;
}

TQoPropList::~TQoPropList() {
  editProp_ = nullptr;
  comboProp_ = nullptr;
}

void TQoPropList::fillEditorLists() {
  // The kind box is sorted by text; each item carries its kind number.
  std::vector<std::pair<QString, int>> kinds;
  // Kind numbers run from 1 to Count. Sorting separates an item's position from its kind, so
  // ShowEditor looks it up with findData and commitKind reads currentData.
  for (int kind = 1; kind <= propkind::Count; ++kind) kinds.emplace_back(PropKindText(kind), kind);
  std::sort(kinds.begin(), kinds.end(), [](const auto& a, const auto& b) {
    return QString::localeAwareCompare(a.first, b.first) < 0;
  });
  for (const auto& [text, kind] : kinds) kindBox_->addItem(text, kind);
  fillFontBox();
  fontBox_->setCurrentText(QStringLiteral("Arial"));
}

void TQoPropList::fillFontBox() {
  // Each family by the name a document carries: Qt lists a family that two
  // foundries make as "Family [Foundry]", once for each.
  const QString kept = fontBox_->currentText();
  fontBox_->clear();
  fontBox_->addItems(TFFontComboBox::FamilyNames(fontSource_ ? fontSource_() : QFontDatabase::families()));
  // Emptying and refilling the list disturbs the text of the box, so the text shown before is put
  // back.
  fontBox_->setCurrentText(kept);
}

void TQoPropList::SetFontSource(std::function<QStringList()> source) {
  fontSource_ = std::move(source);
  fillFontBox();
}

// --- properties -----------------------------------------------------------------------

void TQoPropList::SetKind(TQoPropListType kind) {
  if (kind == kind_) return;
  // Clear drops the rows of the old mode while kind_ still names that mode.
  Clear();
  kind_ = kind;
}

void TQoPropList::SetDisplayColorNames(bool on) {
  if (on == displayColorNames_) return;
  displayColorNames_ = on;
  colorBox_->SetDisplayNames(on);
  viewport()->update();
}

void TQoPropList::SetSplit(int x) {
  const int width = viewport()->width();
  // With a viewport 200 wide the boundary stays within 20 to 180. Below a width of 40 the two
  // limits cross and the left one wins: at width 30 the result is 20.
  split_ = std::max(SplitMargin, std::min(x, width - SplitMargin));
  viewport()->update();
}

// --- text conversion ---------------------------------------------------------------------

QString TQoPropList::toText(const std::string& bytes) const { return platform::toUnicode(bytes, codePage_); }

std::string TQoPropList::store(const QString& text) {
  bool lossy = false;
  std::string bytes = platform::fromUnicode(text, codePage_, &lossy);
  // The flag is only ever raised here, so one lossy text stays on record after later texts convert
  // well.
  if (lossy) lostCharacters_ = true;
  return bytes;
}

// --- rows ------------------------------------------------------------------------------------

int TQoPropList::insertRow(std::unique_ptr<TProp> prop) {
  // Rows stay in the order of their lower-case names; an equal name goes after.
  const std::string key = LowerPropName(prop->name);
  const auto at = std::upper_bound(rows_.begin(), rows_.end(), key,
                                   [](const std::string& k, const std::unique_ptr<TProp>& row) {
                                     return k < LowerPropName(row->name);
                                   });
  // The index is taken before the insertion, which invalidates the iterator.
  const int row = static_cast<int>(at - rows_.begin());
  auto* item = new QListWidgetItem(toText(key));
  // The property goes in before its list item, so that an item drawn at this index finds its row.
  rows_.insert(at, std::move(prop));
  const QSignalBlocker quiet(this);
  insertItem(row, item);
  return row;
}

void TQoPropList::removeRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  TProp* prop = rows_[static_cast<std::size_t>(row)].get();
  // These pointers do not own the property, so each one that refers to it has to be dropped before
  // the erase below frees it.
  if (editProp_ == prop) editProp_ = nullptr;
  if (comboProp_ == prop) comboProp_ = nullptr;
  if (renamedProp_ == prop) renamedProp_ = nullptr;
  {
    // Taking out the current item changes the current row, and the signal would run ShowEditor
    // while rows_ still holds one entry more than the list.
    const QSignalBlocker quiet(this);
    // takeItem hands the item over to the caller, which must delete it.
    delete takeItem(row);
  }
  rows_.erase(rows_.begin() + row);
}

void TQoPropList::selectRow(int row) {
  const QSignalBlocker quiet(this);
  // A row past the end selects nothing: after the last of three rows is deleted, row 2 is asked
  // for with two rows left and becomes -1. Signals are blocked, so callers that want an editor
  // call ShowEditor themselves.
  setCurrentRow(row < RowCount() ? row : -1);
}

std::vector<TProp> TQoPropList::rowProps() const {
  std::vector<TProp> props;
  for (const auto& row : rows_) props.push_back(*row);
  return props;
}

// Replaces each byte that cannot stand in an identifier, a leading digit included: "2nd name"
// becomes "_nd_name". The length stays the same, an empty name stays empty, and a character stored
// in two bytes outside ASCII gives two underscores.
std::string TQoPropList::IdentifierChars(const std::string& name) {
  std::string out = name;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    const bool ok = isLetter(c) || c == '_' || (i > 0 && isDigit(c));
    if (!ok) out[i] = '_';
  }
  return out;
}

// Adds the first free number to a name that is taken, comparing without case: with "Price" and
// "price1" in the list, "Price" gives "Price2". An empty name starts from the default one.
std::string TQoPropList::UniquePropName(const std::string& name) const {
  const std::string base = name.empty() ? std::string("NuovaProprieta") : name;
  auto taken = [this](const std::string& candidate) {
    const std::string key = LowerPropName(candidate);
    for (const auto& row : rows_) {
      // During a rename the row being edited is passed over, otherwise keeping its own name would
      // add a number to it.
      if (renaming_ && row.get() == editProp_) continue;
      if (LowerPropName(row->name) == key) return true;
    }
    return false;
  };
  if (!taken(base)) return base;
  for (int n = 1;; ++n) {
    const std::string candidate = base + std::to_string(n);
    if (!taken(candidate)) return candidate;
  }
}

// --- operations -----------------------------------------------------------------------------------

bool TQoPropList::wrongMode(TQoPropListType wanted) {
  // True means that the caller must stop; the user has been told by then.
  if (kind_ == wanted) return false;
  MsgWarning(QStringLiteral("incorrect usage"));
  return true;
}

void TQoPropList::Clear() {
  // The editors are hidden while the rows still exist: hiding the focused edit box can send a
  // focus-out, whose commit writes through editProp_.
  hideEditors();
  editProp_ = nullptr;
  comboProp_ = nullptr;
  renamedProp_ = nullptr;
  {
    const QSignalBlocker quiet(this);
    clear();
  }
  rows_.clear();
}

void TQoPropList::AddProperty() {
  if (wrongMode(pgPropCreate)) {
    if (RowCount() > 0) setCurrentRow(0);
    return;
  }
  // A name still in the edit box is taken first, so that it counts in the search for a unique name
  // and its row is in order before insertRow searches the list.
  commitEditBox();
  auto prop = std::make_unique<TProp>();
  prop->kind = propkind::Stringa;
  prop->name = UniquePropName("NuovaProprieta");
  const int row = insertRow(std::move(prop));
  selectRow(row);
  // The name column is chosen so that the editor opens on the new name.
  column_ = 0;
  ShowEditor(true);
}

void TQoPropList::DeleteProperty() {
  if (wrongMode(pgPropCreate)) return;
  const int row = currentRow();
  if (row < 0 || row >= RowCount()) return;
  hideEditors();
  removeRow(row);
  selectRow(row);
  ShowEditor(true);
}

void TQoPropList::SaveDefinitions(QIODevice& stream) {
  if (wrongMode(pgPropCreate)) return;
  // Text still in the edit box would otherwise not be in the block written.
  commitEditBox();
  stream.write(WritePropDefinitions(rowProps()));
}

void TQoPropList::SaveValues(QIODevice& stream) {
  if (wrongMode(pgPropEdit)) return;
  commitEditBox();
  stream.write(WritePropValues(rowProps()));
}

bool TQoPropList::LoadDefinitions(QIODevice& stream) {
  PropLines block;
  // The whole block is read before Clear, so a failed read leaves the present rows as they were.
  if (!ReadPropLines(stream, block)) {
    MsgError(QStringLiteral("Stream read error"));
    return false;
  }
  Clear();
  // The rows end in the order insertRow keeps, that of their lower-case names
  // with equal names as they came: sorted once, not placed one by one.
  std::vector<std::pair<std::string, std::unique_ptr<TProp>>> sorted;
  sorted.reserve(block.PairCount());
  for (std::size_t p = 0; p < block.PairCount(); ++p) {
    auto prop = std::make_unique<TProp>();
    prop->name = block.lines[2 * p];
    prop->kind = ParsePropKind(block.lines[2 * p + 1]);
    sorted.emplace_back(LowerPropName(prop->name), std::move(prop));
  }
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  {
    // Items and properties are added side by side in the sorted order; the signal of a first
    // current item would open an editor halfway through.
    const QSignalBlocker quiet(this);
    for (auto& [key, prop] : sorted) {
      addItem(new QListWidgetItem(toText(key)));
      rows_.push_back(std::move(prop));
    }
  }
  selectRow(0);
  ShowEditor(true);
  return true;
}

bool TQoPropList::LoadValues(QIODevice& stream) {
  if (wrongMode(pgPropEdit)) return false;
  PropLines block;
  if (!ReadPropLines(stream, block)) {
    MsgError(QStringLiteral("Stream read error"));
    return false;
  }
  // With editProp_ cleared, the commit at the start of ShowEditor cannot write the old text of the
  // box over a value just loaded.
  hideEditors();
  editProp_ = nullptr;
  // A pair sets the first row of its name (case ignored), found by its
  // lower-case name.
  std::unordered_map<std::string, TProp*> firstRow;
  firstRow.reserve(rows_.size());
  // emplace leaves an existing key alone, so the first of several rows with equal names is the one
  // found.
  for (const auto& row : rows_) firstRow.emplace(LowerPropName(row->name), row.get());
  for (std::size_t p = 0; p < block.PairCount(); ++p) {
    const auto row = firstRow.find(LowerPropName(block.lines[2 * p]));
    // A name without a row is skipped, a row without a pair keeps its value, and of two pairs with
    // the same name the later one counts.
    if (row != firstRow.end()) row->second->value = block.lines[2 * p + 1];
  }
  selectRow(0);
  ShowEditor(true);
  viewport()->update();
  return true;
}

// --- editors -----------------------------------------------------------------------------------------

void TQoPropList::hideEditors(QWidget* except) {
  for (QWidget* editor : {static_cast<QWidget*>(edit_), static_cast<QWidget*>(button_),
                          static_cast<QWidget*>(kindBox_), static_cast<QWidget*>(fontBox_),
                          static_cast<QWidget*>(colorBox_)}) {
    if (editor != except) editor->hide();
  }
}

QWidget* TQoPropList::visibleEditor() const {
  for (QWidget* editor : {static_cast<QWidget*>(edit_), static_cast<QWidget*>(kindBox_),
                          static_cast<QWidget*>(fontBox_), static_cast<QWidget*>(colorBox_)}) {
    // isHidden asks whether the editor itself was hidden, so the answer does not depend on the
    // grid being on screen. The button is not in the list, since this finds the target for typed
    // characters.
    if (!editor->isHidden()) return editor;
  }
  return nullptr;
}

void TQoPropList::ShowEditor(bool focus) {
  // Placing an editor changes visibility and focus, which can lead back here; a nested call does
  // nothing.
  if (placing_) return;
  placing_ = true;
  // This has to come before the row is read, because taking a new name can move its row and change
  // the current index.
  commitEditBox();
  const int row = currentRow();
  if (row < 0 || row >= RowCount()) {
    placing_ = false;
    return;
  }
  TProp& prop = *rows_[static_cast<std::size_t>(row)];
  const QRect r = visualItemRect(item(row));
  const int right = viewport()->width();
  // The value starts after the two separator lines that paintRow draws at split_ and split_ + 1.
  const int valueLeft = split_ + 2;
  QWidget* chosen = nullptr;
  QWidget* second = nullptr;
  bool showObj = false;

  auto placeEdit = [&](int left, int width, bool readOnly, const QString& text, int column) {
    edit_->setReadOnly(readOnly);
    QPalette p = edit_->palette();
    p.setColor(QPalette::Base, readOnly ? palette().color(QPalette::Button) : QApplication::palette().color(QPalette::Base));
    edit_->setPalette(p);
    edit_->setGeometry(left, r.top(), std::max(0, width), r.height());
    edit_->setText(text);
    // From here on the modified flag means typing by the user, which is what commitEditBox tests.
    edit_->setModified(false);
    // Property and column are noted together, because commitEditBox may run after the current row
    // or column has changed.
    editProp_ = &prop;
    editColumn_ = column;
    chosen = edit_;
  };
  auto placeBox = [&](QComboBox* box) {
    box->setGeometry(valueLeft, r.top(), std::max(0, right - valueLeft), r.height());
    comboProp_ = &prop;
    chosen = box;
  };

  if (column_ == 0) {
    // Names can be edited only while definitions are made. In the other mode nothing is chosen for
    // this column and the loop below hides the editors.
    if (kind_ == pgPropCreate) placeEdit(0, split_, false, toText(prop.name), 0);
  } else if (kind_ == pgPropCreate) {
    kindBox_->setCurrentIndex(kindBox_->findData(static_cast<int>(prop.kind)));
    placeBox(kindBox_);
  } else {
    switch (prop.kind) {
      case propkind::None: break;
      case propkind::Colore:
        colorBox_->SetColorValue(HtmlToColor(prop.value));
        placeBox(colorBox_);
        break;
      case propkind::NomeFont:
        // Showing a font property with no value already stores this name in it, so the value
        // matches what the box shows.
        if (prop.value.empty()) prop.value = "Arial";
        fontBox_->setCurrentText(toText(prop.value));
        placeBox(fontBox_);
        break;
      case propkind::Pagina:
      case propkind::Immagine:
      case propkind::FileAlbum: {
        const int side = r.height();
        // A square button takes the right end and the box the rest: with width 200, boundary 100
        // and row height 20, the button stands at 180 and the box runs from 102 for 78 pixels.
        button_->setGeometry(right - side, r.top(), side, side);
        std::string text;
        GetDisplayName(prop.value, text);
        // The box is read-only because it shows a display name made from the reference, not the
        // stored value.
        placeEdit(valueLeft, right - side - valueLeft, true, toText(text), 1);
        second = button_;
        showObj = true;
        break;
      }
      default: placeEdit(valueLeft, right - valueLeft, false, toText(prop.value), 1); break;
    }
  }

  for (QWidget* editor : {static_cast<QWidget*>(edit_), static_cast<QWidget*>(button_),
                          static_cast<QWidget*>(kindBox_), static_cast<QWidget*>(fontBox_),
                          static_cast<QWidget*>(colorBox_)}) {
    if (editor != chosen && editor != second) editor->hide();
  }
  // When the edit box is not in use it must not keep a property, or a later commit could still
  // reach the row it stood on before.
  if (chosen != edit_) editProp_ = nullptr;
  for (QWidget* editor : {chosen, second}) {
    if (!editor) continue;
    editor->show();
    editor->raise();
  }
  if (focus && chosen && chosen->focusPolicy() != Qt::NoFocus && chosen->isEnabled()) chosen->setFocus();
  // The guard is lifted before the host is told, so that its handler can call ShowEditor again.
  placing_ = false;
  // The host hears of the placed editor once: always for the values it
  // chooses, otherwise when the editor was given the focus.
  if (showObj || focus) DoShowObj(prop);
}

// Writes typed text to the property noted by placeEdit. Unmodified text writes nothing, but a
// rename whose move was put off is completed here, unless keepRenamedRow_ still holds it back.
void TQoPropList::commitEditBox() {
  TProp* prop = editProp_;
  if (!prop || !edit_->isModified()) {
    if (!keepRenamedRow_) putRenamedRowInOrder();
    return;
  }
  edit_->setModified(false);
  const std::string text = store(edit_->text());
  if (editColumn_ == 1) {
    // Only kinds whose value is typed as text are written; for a reference the box holds just its
    // display name.
    if (kind_ == pgPropEdit && (prop->kind == propkind::Stringa || prop->kind == propkind::Numero ||
                                prop->kind == propkind::StileFont || prop->kind == propkind::FileEsterno))
      prop->value = text;
    viewport()->update();
    return;
  }
  if (kind_ != pgPropCreate) return;
  // The row's own name does not count against the new one.
  renaming_ = true;
  // Characters are cleaned before the name is made unique, since cleaning can create a clash: "my
  // name" becomes "my_name", and "my_name1" if that is taken.
  const std::string name = UniquePropName(IdentifierChars(text));
  renaming_ = false;
  const auto at = std::find_if(rows_.begin(), rows_.end(), [prop](const auto& r) { return r.get() == prop; });
  if (at == rows_.end()) return;
  prop->name = name;
  item(static_cast<int>(at - rows_.begin()))->setText(toText(LowerPropName(name)));
  // The box shows the name as stored, which may differ from what was typed.
  edit_->setText(toText(name));
  edit_->setModified(false);
  // The row is remembered rather than moved at once, because a click under way still needs the
  // rows where the user saw them.
  renamedProp_ = prop;
  if (!keepRenamedRow_) putRenamedRowInOrder();
  viewport()->update();
}

void TQoPropList::putRenamedRowInOrder() {
  // The pending rename is cleared as it is read, so it is handled once. Null matches no row and
  // ends at the check below.
  TProp* prop = std::exchange(renamedProp_, nullptr);
  const auto at = std::find_if(rows_.begin(), rows_.end(), [prop](const auto& r) { return r.get() == prop; });
  if (!prop || at == rows_.end()) return;
  const int row = static_cast<int>(at - rows_.begin());
  // This is read before takeItem, which changes the current row.
  const bool wasCurrent = currentRow() == row;
  // Only the owning pointer moves. The property keeps its address, so editProp_ and comboProp_
  // stay valid.
  std::unique_ptr<TProp> taken = std::move(*at);
  {
    const QSignalBlocker quiet(this);
    delete takeItem(row);
  }
  // The row must be out before insertRow searches, as its new name may break the order the search
  // needs. With a, c, e and a renamed to d, row 0 leaves and d goes in at 1.
  rows_.erase(at);
  const int moved = insertRow(std::move(taken));
  if (wasCurrent) selectRow(moved);
  // The box goes with its row, so that it never stands over another row's
  // name.
  if (editProp_ == prop) edit_->move(edit_->x(), visualItemRect(item(moved)).top());
  viewport()->update();
}

void TQoPropList::commitKind() {
  if (!comboProp_ || kind_ != pgPropCreate || column_ != 1) return;
  const int kind = kindBox_->currentData().toInt();
  // A box with nothing chosen gives 0, which this range refuses.
  if (kind >= 1 && kind <= propkind::Count) comboProp_->kind = static_cast<std::uint8_t>(kind);
  viewport()->update();
}

void TQoPropList::commitFont() {
  // comboProp_ stays set after its box is hidden, so mode and kind are checked before the value is
  // written.
  if (!comboProp_ || kind_ != pgPropEdit || comboProp_->kind != propkind::NomeFont) return;
  comboProp_->value = store(fontBox_->currentText());
  viewport()->update();
}

void TQoPropList::commitColor(int index) {
  if (index < 0) return;
  // The custom item opens the dialog on the present colour. If it is cancelled, or no dialog is
  // linked, the colour the item already has is used.
  if (index == TFColorComboBox1::CustomItem && linkedColorDialog_) {
    linkedColorDialog_->setCurrentColor(QColorOf(colorBox_->ColorValue()));
    if (linkedColorDialog_->exec() == QDialog::Accepted) {
      const QColor chosen = linkedColorDialog_->currentColor();
      colorBox_->SetItemColor(index, ColorValueOf(chosen));
    }
  }
  const std::uint32_t color = colorBox_->ItemColor(index);
  // This can move the choice: a colour picked in the dialog that equals a standard one selects the
  // standard item.
  colorBox_->SetColorValue(color);
  if (!comboProp_ || kind_ != pgPropEdit || comboProp_->kind != propkind::Colore) return;
  std::string value = "#";
  value += ColorToHex(color);
  comboProp_->value = std::move(value);
  viewport()->update();
}

void TQoPropList::editReference() {
  const int row = currentRow();
  if (row < 0 || row >= RowCount() || kind_ != pgPropEdit) return;
  TProp& prop = *rows_[static_cast<std::size_t>(row)];
  if (!PropKindIsReference(prop.kind)) return;
  DoEdit(prop);
  // The focus returns to the grid, so the keys move between rows again.
  setFocus();
  viewport()->update();
}

void TQoPropList::DoEdit(TProp& prop) {
  if (OnEdit) OnEdit(this, prop);
  // The handler may have changed the value, so the editor is placed again with the new display
  // name.
  ShowEditor(false);
}

void TQoPropList::DoShowObj(TProp& prop) {
  if (OnShowObj) OnShowObj(this, prop);
}

void TQoPropList::GetDisplayName(const std::string& value, std::string& text) {
  if (OnGetName) {
    OnGetName(this, value, text);
    return;
  }
  // With no handler a value of 12 is shown as "val.12".
  text = "val." + value;
}

// --- keys ------------------------------------------------------------------------------------------------

bool TQoPropList::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && watched == edit_) {
    // A click on the grid takes the name typed, and the row it lands on is
    // the one that was under the mouse: the renamed row takes its place in
    // the order of the names once the click has chosen its row.
    const QScopedValueRollback<bool> keep(keepRenamedRow_,
                                          static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason &&
                                              QApplication::focusWidget() == this);
    commitEditBox();
    // The event is passed on, because the edit box must still handle its own loss of focus.
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const int code = key->key();
  const bool enter = code == Qt::Key_Return || code == Qt::Key_Enter;
  if (!enter && !isMoveKey(code)) return false;
  // The edited value is taken before the focus goes back to the grid.
  if (watched == edit_) {
    // The edit box is committed by Enter and by a move key alike, whereas the boxes below commit
    // only on Enter.
    commitEditBox();
  } else if (enter && watched == kindBox_) {
    commitKind();
  } else if (enter && (watched == fontBox_ || watched == fontBox_->lineEdit())) {
    commitFont();
  } else if (enter && watched == colorBox_) {
    commitColor(colorBox_->currentIndex());
  }
  setFocus();
  if (!enter) {
    // Tab goes to the next row by way of Down. The key is posted, so the grid handles it after
    // this filter has returned and the focus has changed; Qt deletes a posted event.
    const int posted = code == Qt::Key_Tab ? Qt::Key_Down : code;
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, posted, Qt::NoModifier));
  }
  // The key is used up here, so an arrow in a closed box moves the row and does not change the
  // choice.
  return true;
}

// Refusing to move the focus lets Tab reach keyPressEvent, which uses it to go down one row.
bool TQoPropList::focusNextPrevChild(bool) { return false; }

void TQoPropList::keyPressEvent(QKeyEvent* event) {
  const int code = event->key();
  // The event stays accepted, so Enter does not travel on to a parent dialog.
  if (code == Qt::Key_Return || code == Qt::Key_Enter) return;
  if (code == Qt::Key_Tab) {
    // On the last row Tab stays there and just gives the focus to its editor.
    if (currentRow() + 1 < RowCount()) setCurrentRow(currentRow() + 1);
    ShowEditor(true);
    return;
  }
  if (code == Qt::Key_Backtab) return;
  if (isMoveKey(code)) {
    QListWidget::keyPressEvent(event);
    // The change of row has already placed an editor without focus; this call gives it the focus.
    ShowEditor(true);
    return;
  }
  QWidget* editor = visibleEditor();
  if (!editor || event->text().isEmpty()) {
    QListWidget::keyPressEvent(event);
    return;
  }
  editor->setFocus();
  // A character typed on the grid starts the edit. A new event is posted because the one received
  // belongs to its sender.
  QCoreApplication::postEvent(editor, new QKeyEvent(QEvent::KeyPress, code, event->modifiers(), event->text()));
}

// --- mouse -------------------------------------------------------------------------------------------------

void TQoPropList::mousePressEvent(QMouseEvent* event) {
  // The base class chooses the row first, so a renamed row moves only after the click has landed.
  QListWidget::mousePressEvent(event);
  putRenamedRowInOrder();
  const int x = static_cast<int>(event->position().x());
  // With the boundary at 100, presses from 97 to 103 grab it.
  if (std::abs(x - split_) <= SplitGrip) {
    dragging_ = true;
    // SetSplit does not move the editors, so they stay hidden until the release places them again.
    hideEditors();
    return;
  }
  column_ = x > split_ ? 1 : 0;
  ShowEditor(true);
}

void TQoPropList::mouseMoveEvent(QMouseEvent* event) {
  const int x = static_cast<int>(event->position().x());
  if (dragging_) {
    SetSplit(x);
    return;
  }
  viewport()->setCursor(std::abs(x - split_) <= SplitGrip ? Qt::SplitHCursor : Qt::ArrowCursor);
  // A move without a button serves only the cursor and is not passed on to the list.
  if (event->buttons() == Qt::NoButton) return;
  QListWidget::mouseMoveEvent(event);
}

void TQoPropList::mouseReleaseEvent(QMouseEvent* event) {
  QListWidget::mouseReleaseEvent(event);
  // The flag must be down before the repaint, as paintRow draws the selected row in full while
  // dragging.
  dragging_ = false;
  ShowEditor(true);
  viewport()->update();
}

void TQoPropList::mouseDoubleClickEvent(QMouseEvent* event) {
  QListWidget::mouseDoubleClickEvent(event);
  const int x = static_cast<int>(event->position().x());
  if (x > split_ + SplitGrip) editReference();
}

void TQoPropList::resizeEvent(QResizeEvent* event) {
  QListWidget::resizeEvent(event);
  // Each resize puts the boundary back in the middle, wherever it had been dragged.
  split_ = viewport()->width() / 2;
  ShowEditor(false);
}

// --- painting ------------------------------------------------------------------------------------------------

void TQoPropList::paintRow(QPainter& painter, const QRect& rect, int row) const {
  // The index comes from the list's model, so it is checked against rows_ before use.
  if (row < 0 || row >= RowCount()) return;
  const TProp& prop = *rows_[static_cast<std::size_t>(row)];
  const bool selected = row == currentRow();
  const QPalette& pal = palette();
  painter.save();
  // 1. the row, without the part the editor covers (a name has an editor
  // only while definitions are made)
  const bool nameEdited = selected && !dragging_ && column_ == 0 && kind_ == pgPropCreate;
  QRect fill = rect;
  if (nameEdited) fill.setLeft(split_);
  else if (selected && !dragging_ && column_ == 1) fill.setRight(split_);
  painter.fillRect(fill, pal.color(QPalette::Base));
  // 2. the lines
  painter.setPen(pal.color(selected ? QPalette::Light : QPalette::Dark));
  painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
  if (selected) {
    // A dark top line over the light bottom one makes the current row look sunken.
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
  }
  painter.setPen(pal.color(QPalette::Dark));
  painter.drawLine(split_, rect.top(), split_, rect.bottom());
  painter.setPen(pal.color(QPalette::Light));
  painter.drawLine(split_ + 1, rect.top(), split_ + 1, rect.bottom());
  painter.setPen(pal.color(QPalette::Text));
  const bool editedHere = selected && !dragging_;
  // 3. the value column
  const QRect value(split_ + 4, rect.top(), std::max(0, rect.right() - split_ - 4), rect.height());
  // The value is left out where its editor stands.
  if (!(editedHere && column_ == 1)) {
    QString text;
    if (kind_ == pgPropCreate) {
      text = PropKindText(prop.kind);
    } else if (prop.kind == propkind::Colore) {
      const QRect box(value.left(), rect.top() + 2, 22, rect.height() - 5);
      painter.fillRect(box, Qt::black);
      painter.fillRect(box.adjusted(1, 1, -1, -1), QColorOf(HtmlToColor(prop.value)));
      if (displayColorNames_) text = ColorName(HtmlToColor(prop.value));
      painter.drawText(value.adjusted(28, 0, 0, 0), Qt::AlignVCenter | Qt::TextSingleLine, text);
      // The colour name is already drawn, 28 pixels in to clear the 22-pixel sample; clearing the
      // text keeps the common drawing below from repeating it.
      text.clear();
    } else if (PropKindIsReference(prop.kind)) {
      std::string shown;
      // The cast is needed because the host's handler receives the grid as a non-const pointer. It
      // is called whenever such a value is painted, so it must not change the rows.
      const_cast<TQoPropList*>(this)->GetDisplayName(prop.value, shown);
      text = toText(shown);
    } else {
      text = toText(prop.value);
    }
    if (!text.isEmpty()) painter.drawText(value, Qt::AlignVCenter | Qt::TextSingleLine, text);
  }
  // 4. the name column
  if (!nameEdited) {
    // The text rectangle begins 2 pixels in and is split_ wide, so it passes the boundary; the
    // clip keeps a long name out of the value column until restore lifts it.
    painter.setClipRect(QRect(rect.left(), rect.top(), std::max(0, split_ - rect.left()), rect.height()));
    painter.drawText(QRect(rect.left() + 2, rect.top(), split_, rect.height()), Qt::AlignVCenter | Qt::TextSingleLine,
                     toText(prop.name));
  }
  painter.restore();
}
