/*
 * Fills a combo box with folder entries computed from the linked file list's directory and the
 * mounted volumes, then draws them itself. Rebuild stores the coded entry as the item text and
 * puts the caption and two icon indexes in item roles; painting, sizing and choosing read them
 * back from there. A user's choice travels from the activated signal through ItemChosen to the
 * list's SetDirectory, and OnChange runs afterwards. The popup and the closed box share PaintItem,
 * so both show the same caption and icon.
 */
#include "foundation/widgets/file_combo_box.h"

#include "foundation/absorbed_failure.h"
#include "foundation/file_listing.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/file_list_view.h"
#include "platform/system_image_list.h"
#include "platform/volumes.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <algorithm>

namespace {

enum ItemRole { DisplayNameRole = Qt::UserRole + 1, IconRole, OpenIconRole };

constexpr int IconSize = 16;

class ComboItemDelegate : public QStyledItemDelegate {
 public:
  // The box is also the Qt parent, so it deletes the delegate and box_ cannot outlive its target.
  ComboItemDelegate(TQoFileComboBox* box) : QStyledItemDelegate(box), box_(box) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    box_->PaintItem(*painter, option.rect, index.row(), true, option.state & QStyle::State_Selected);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The 24 covers the 20 pixels PaintItem puts before the text (icon plus 4) and leaves 4 after
    // it: at level 2 the width is 16 + 24 = 40 plus the caption.
    const int width = box_->ItemLevel(index.row()) * TQoFileComboBox::LevelIndent + 24 +
                      option.fontMetrics.horizontalAdvance(box_->ItemDisplayName(index.row()));
    return {width, std::max(option.fontMetrics.height() + 4, IconSize + 4)};
  }

 private:
  TQoFileComboBox* box_;
};

int iconNamed(const char* name) { return platform::SystemImageList::instance().indexForIconName(QLatin1String(name)); }

} // namespace

TQoFileComboBox::TQoFileComboBox(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new ComboItemDelegate(this));
  // The item texts are coded paths, not what is drawn, so the width follows a fixed count of
  // characters instead of their length.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(16);
  // Qt emits activated only for a user's choice, so the setCurrentIndex in Rebuild opens no
  // folder.
  connect(this, &QComboBox::activated, this, [this](int index) { ItemChosen(index); });
}

TQoFileListView* TQoFileComboBox::LinkedFileList() const { return linkedList_; }

void TQoFileComboBox::SetLinkedFileList(TQoFileListView* list) {
  if (list == linkedList_) return;
  // Set before the list is told, so a call back from it with the same list ends at the test above.
  linkedList_ = list;
  if (list && list->LinkedCombo() != this) list->SetLinkedCombo(this);
  Rebuild();
}

void TQoFileComboBox::Rebuild() {
  if (!linkedList_ || rebuilding_) return;
  rebuilding_ = true;
  // Clearing and refilling move the current index; listeners of the box must not see these passing
  // states.
  const QSignalBlocker block(this);
  clear();
  const std::vector<platform::Volume> volumes = platform::mountedVolumes();
  QStringList roots;
  for (const platform::Volume& v : volumes) {
    if (v.type != platform::DriveType::NoRoot) roots << v.root;
  }
  const QStringList items = FileComboItems(linkedList_->Directory(), roots, ComputerFolders(extraFolder_));
  // With no marked entry the first one, the drives, is selected.
  int marked = 0;
  for (int i = 0; i < items.size(); ++i) {
    const QString& text = items[i];
    const QString path = FileComboItemPath(text);
    QString name;
    int icon = 0, openIcon = 0;
    if (i == 0) {
      name = QStringLiteral("Drives");
      icon = openIcon = iconNamed("computer");
    } else if (const auto v = std::find_if(volumes.begin(), volumes.end(),
                                           [&](const platform::Volume& x) { return x.root == path; });
               v != volumes.end() && FileComboItemLevel(text) == 1) {
      // Both the root path and level 1 must match; an entry with a root's path at another level is
      // named as a folder.
      name = VolumeDisplayName(*v);
      icon = openIcon = VolumeIconIndex(*v);
    } else {
      const TShellFileInfo shell = ShellFileInfo(path);
      name = shell.DisplayName;
      icon = shell.IconIndex;
      // Only the plain folder icon has an open form; a folder with its own icon keeps it when
      // marked.
      openIcon = icon == FolderIconIndex() ? iconNamed("folder-open") : icon;
    }
    addItem(text);
    setItemData(i, name, DisplayNameRole);
    setItemData(i, icon, IconRole);
    setItemData(i, openIcon, OpenIconRole);
    if (FileComboItemMarked(text)) marked = i;
  }
  setCurrentIndex(marked);
  rebuilding_ = false;
  update();
}

void TQoFileComboBox::ItemChosen(int index) {
  TQoFileListView* list = linkedList_;
  if (!list || index < 0 || index >= count()) return;
  if (index == 0) {
    list->SetDirectory(QString());
    if (list->ItemCount() > 0) list->SetItemIndex(0);
    list->setFocus();
  } else {
    const QString path = FileComboItemPath(itemText(index));
    // A folder may have vanished since the box was filled; then the list stays where it is and the
    // entries are refreshed.
    if (path.isEmpty() || QFileInfo(path).isDir()) {
      try {
        list->SetDirectory(path);
        if (list->isVisible() && list->ItemCount() > 0) {
          list->SetItemIndex(0);
          list->setFocus();
        }
      } catch (...) {
        // The failure ends here, so OnChange still runs below.
        absorbFailure("what the list cannot open it leaves as it was");
      }
    } else {
      Rebuild();
      list->setFocus();
    }
  }
  if (OnChange) OnChange(this);
}

QString TQoFileComboBox::ItemDisplayName(int index) const { return itemData(index, DisplayNameRole).toString(); }

int TQoFileComboBox::ItemLevel(int index) const { return FileComboItemLevel(itemText(index)); }

void TQoFileComboBox::PaintItem(QPainter& painter, const QRect& rect, int index, bool droppedDown, bool selected) const {
  // An empty box has current index -1, and paintEvent then draws just the frame.
  if (index < 0 || index >= count()) return;
  painter.save();
  const QPalette& pal = palette();
  if (selected) painter.fillRect(rect, pal.brush(QPalette::Highlight));
  const int indent = droppedDown ? ItemLevel(index) * LevelIndent : 0;
  const bool marked = FileComboItemMarked(itemText(index));
  const int iconIndex = itemData(index, marked ? OpenIconRole : IconRole).toInt();
  const QIcon icon = platform::SystemImageList::instance().icon(iconIndex);
  const QRect iconRect(rect.left() + indent + 2, rect.top() + (rect.height() - IconSize) / 2, IconSize, IconSize);
  icon.paint(&painter, iconRect, Qt::AlignCenter, selected ? QIcon::Selected : QIcon::Normal);
  painter.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
  // At level 2 in a row 200 wide, indent is 16: the text starts 36 pixels in and is elided to 164.
  const QRect textRect(rect.left() + indent + IconSize + 4, rect.top(), rect.width() - indent - IconSize - 4, rect.height());
  painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   painter.fontMetrics().elidedText(ItemDisplayName(index), Qt::ElideRight, textRect.width()));
  painter.restore();
}

void TQoFileComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // The style must not show the coded item text; PaintItem fills the edit field instead.
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  PaintItem(painter, field, currentIndex(), false, false);
}
