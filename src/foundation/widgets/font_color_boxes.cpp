#include "foundation/widgets/font_color_boxes.h"

#include "foundation/color_box_items.h"
#include "foundation/color_value.h"
#include "foundation/picture_saving.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QPainter>
#include <QSet>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <algorithm>

namespace {

constexpr int MarkLeft = 2;       // the TrueType mark from the item's left
constexpr int FontNameLeft = 26;  // the mark's width 20, and 6
constexpr int SwatchLeft = 2;
constexpr int SwatchRight = 24;   // with names
constexpr int ColorNameLeft = 28;
constexpr int MinimumItemHeight = 9;

// An item's background: the selection colour for the selected item.
void fillItem(QPainter& painter, const QStyleOptionViewItem& option) {
  const bool selected = option.state & QStyle::State_Selected;
  painter.fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
  painter.setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
}

class FontItemDelegate : public QStyledItemDelegate {
 public:
  explicit FontItemDelegate(TFFontComboBox* box) : QStyledItemDelegate(box), box_(box) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    fillItem(*painter, option);
    const QRect r = option.rect;
    const QString name = index.data(Qt::DisplayRole).toString();
    if (TFFontComboBox::IsTrueTypeFont(name) && !box_->TrueTypeMark().isNull()) {
      const QPixmap& mark = box_->TrueTypeMark();
      painter->drawPixmap(r.left() + MarkLeft, r.top() + (r.height() - mark.height()) / 2, mark);
    }
    painter->setFont(box_->font());
    painter->drawText(r.adjusted(FontNameLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), box_->ItemHeight()};
  }

 private:
  TFFontComboBox* box_;
};

class ColorItemDelegate : public QStyledItemDelegate {
 public:
  explicit ColorItemDelegate(TFColorComboBox* box) : QStyledItemDelegate(box), box_(box) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    fillItem(*painter, option);
    box_->PaintItem(*painter, option.rect, index.row());
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), box_->ItemHeight()};
  }

 private:
  TFColorComboBox* box_;
};

// On a palette display a colour is shown as the nearest colour of the
// 216-colour cube (levels 0, 51, ..., 255 per channel) that the program's
// controls share there.
QColor shownColor(std::uint32_t color) {
  const QColor c = QColorOf(color);
  if (!LowColorDisplay) return c;
  auto level = [](int v) { return (v + 25) / 51 * 51; };
  return QColor(level(c.red()), level(c.green()), level(c.blue()));
}

} // namespace

// --- TFFontComboBox -----------------------------------------------------------------

TFFontComboBox::TFFontComboBox(QWidget* parent) : QComboBox(parent), mark_(QStringLiteral(":/bitmaps/qottf_font.xpm")) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  setItemDelegate(new FontItemDelegate(this));
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] { changed(); });
  connect(this, &QComboBox::activated, this, [this] {
    if (OnClick) OnClick(this);
    changed();
  });
  // Enter takes the typed name as a choice. The combo box itself takes only a
  // name spelt as its item is (and says so through activated): another case
  // picks the item, and a font this machine lacks is taken as typed, since a
  // document names its fonts for the machines that read it.
  connect(lineEdit(), &QLineEdit::returnPressed, this, [this] { typedNameEntered(); });
  connect(qApp, &QGuiApplication::fontDatabaseChanged, this, &TFFontComboBox::Refill);
  Refill();
}

void TFFontComboBox::changed() {
  if (refilling_) return;
  if (OnChange) OnChange(this);
}

void TFFontComboBox::typedNameEntered() {
  const QString typed = currentText().trimmed();
  if (typed.isEmpty() || findText(typed, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0) return;
  const int item = findText(typed, Qt::MatchFixedString);
  setCurrentIndex(item);
  if (item < 0) setEditText(typed);
  if (OnClick) OnClick(this);
  changed();
}

void TFFontComboBox::SetFontName(const QString& name) {
  if (name == currentText()) return;
  int found = -1;
  for (int i = 0; i < count() && found < 0; ++i) {
    if (itemText(i).compare(name, Qt::CaseInsensitive) == 0) found = i;
  }
  setCurrentIndex(found);
  if (found < 0) setEditText(QString());
  changed();
}

void TFFontComboBox::SetOptions(TFontListOptions options) {
  if (options == options_) return;
  options_ = options;
  Refill();
}

void TFFontComboBox::SetTrueTypeOnly(bool on) {
  SetOptions(on ? options_ | foTrueTypeOnly : options_ & ~TFontListOptions(foTrueTypeOnly));
}

void TFFontComboBox::SetFontSource(FontSource source) {
  source_ = std::move(source);
  Refill();
}

QStringList TFFontComboBox::DocumentFonts() {
  QStringList names = QFontDatabase::families();
  for (const char* name : {"Arial", "Times New Roman", "Courier New"})
    if (!names.contains(QLatin1String(name), Qt::CaseInsensitive)) names << QString::fromLatin1(name);
  return names;
}

QString TFFontComboBox::FamilyName(const QString& listed) {
  const qsizetype open = listed.lastIndexOf(QLatin1String(" ["));
  if (open <= 0 || !listed.endsWith(QLatin1Char(']'))) return listed;
  return listed.left(open);
}

QStringList TFFontComboBox::FamilyNames(const QStringList& listed) {
  // A machine may have thousands of families: the names already taken are
  // looked up in a set, not in the list.
  QStringList names;
  QSet<QString> taken;
  taken.reserve(listed.size());
  for (const QString& entry : listed) {
    const QString name = FamilyName(entry);
    if (!taken.contains(name.toCaseFolded())) {
      taken.insert(name.toCaseFolded());
      names << name;
    }
  }
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return names;
}

void TFFontComboBox::Refill() {
  const QString kept = FontName();
  refilling_ = true;
  const QStringList names = FamilyNames(source_ ? source_() : QFontDatabase::families());
  clear();
  addItems(names);
  SetFontName(kept);
  refilling_ = false;
  if (FontName() != kept) changed();
}

bool TFFontComboBox::IsTrueTypeFont(const QString& family) {
  // The face the name resolves to, as the screen would draw it.
  const QString resolved = QFontInfo(QFont(family)).family();
  return QFontDatabase::isSmoothlyScalable(resolved);
}

int TFFontComboBox::ItemHeight() const {
  return std::max({fontMetrics().height() + 1, mark_.height() - 1, MinimumItemHeight});
}

void TFFontComboBox::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) view()->doItemsLayout();
  QComboBox::changeEvent(event);
}

// --- TFColorComboBox ----------------------------------------------------------------

TFColorComboBox::TFColorComboBox(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new ColorItemDelegate(this));
  for (const ColorBoxItem& item : StandardColorItems)
    addItem(QString::fromUtf8(item.name), QVariant::fromValue(item.color));
  addItem(QString::fromUtf8(CustomColorText), QVariant::fromValue(std::uint32_t(0xFFFFFF)));
  // No item is chosen until the colour is applied.
  setCurrentIndex(-1);
  SetColorValue(colorValue_);
  connect(this, &QComboBox::activated, this, &TFColorComboBox::itemChosen);
}

std::uint32_t TFColorComboBox::ItemColor(int index) const { return itemData(index).value<std::uint32_t>(); }

void TFColorComboBox::SetColorValue(std::uint32_t color) {
  colorSet_ = true;
  // The item shown must hold the colour too: a custom item just picked from
  // the list still holds the last custom colour, and a colour dialog that
  // answers with the box's own colour chooses that colour, not the old one.
  if (currentIndex() >= 0 && color == colorValue_ && ItemColor(currentIndex()) == color) return;
  int index = StandardColorIndex(color);
  if (index < 0) {
    index = CustomItem;
    setItemData(CustomItem, QVariant::fromValue(color));
    update();
  }
  setCurrentIndex(index);
  colorValue_ = color;
  if (OnChange) OnChange(this);
}

void TFColorComboBox::SetDisplayNames(bool on) {
  if (on == displayNames_) return;
  displayNames_ = on;
  updateGeometry();
  update();
  view()->viewport()->update();
}

int TFColorComboBox::ItemHeight() const { return std::max(fontMetrics().height() + 1, MinimumItemHeight); }

void TFColorComboBox::itemChosen(int) {
  if (currentIndex() == CustomItem && OnCustomColor) {
    colorSet_ = false;
    OnCustomColor(this);
    if (!colorSet_) {
      // No colour was picked: the box shows its colour again, and the custom
      // item's colour (white at first) goes nowhere.
      const int standard = StandardColorIndex(colorValue_);
      setCurrentIndex(standard >= 0 ? standard : CustomItem);
      return;
    }
  }
  if (currentIndex() >= 0) SetColorValue(ItemColor(currentIndex()));
  if (OnClick) OnClick(this);
}

void TFColorComboBox::PaintItem(QPainter& painter, const QRect& r, int index) const {
  if (index < 0 || index >= count()) return;
  // The frame runs from (left + 2, top + 2) to (left + 24, bottom - 2), or to
  // (right - 3, bottom - 2) without names, the far edges left out.
  const int frameRight = displayNames_ ? r.left() + SwatchRight : r.left() + r.width() - 3;
  const QRect frame(r.left() + SwatchLeft, r.top() + 2, frameRight - r.left() - SwatchLeft - 1, r.height() - 5);
  painter.save();
  const QPen textPen = painter.pen();
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(frame);
  painter.fillRect(frame.adjusted(1, 1, 0, 0), shownColor(ItemColor(index)));
  if (displayNames_) {
    painter.setPen(textPen);
    painter.setFont(font());
    painter.drawText(r.adjusted(ColorNameLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     itemText(index));
  }
  painter.restore();
}

// The combo box measures its items' texts as it would draw them, at the
// field's left edge; they are drawn right of the swatch.
QSize TFColorComboBox::sizeHint() const {
  QSize hint = QComboBox::sizeHint();
  if (displayNames_) hint.rwidth() += ColorNameLeft;
  return hint;
}

QSize TFColorComboBox::minimumSizeHint() const {
  QSize hint = QComboBox::minimumSizeHint();
  if (displayNames_) hint.rwidth() += ColorNameLeft;
  return hint;
}

void TFColorComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  painter.setPen(palette().color(QPalette::ButtonText));
  PaintItem(painter, field, currentIndex());
}

void TFColorComboBox::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) view()->doItemsLayout();
  QComboBox::changeEvent(event);
}
