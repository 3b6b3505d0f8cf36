#pragma once
// How a window lays out its controls: shown offscreen at a size (its default
// one, or the smallest it lets itself be made), the room each control gets,
// the columns of a list whose captions no longer fit, and a picture of the
// window for a person to look at (saved only when QUILLORY_LOOK_DIR names a
// folder).

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QWidget>

namespace window_layout {

inline void settle(QWidget& window) {
  if (window.layout()) window.layout()->activate();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Shown at the size it opens at (what its constructor and the stored
// placement chose).
inline QSize showDefault(QWidget& window) {
  window.show();
  settle(window);
  return window.size();
}

// Made as small as it allows: its minimum size, or its layout's when that
// is larger, as a window manager would hold it.
inline QSize showSmallest(QWidget& window) {
  window.show();
  settle(window);
  window.resize(1, 1);
  settle(window);
  return window.size();
}

// The share of the window's width (or height) a control takes.
inline double widthShare(const QWidget* control, const QWidget& window) {
  return window.width() > 0 ? double(control->width()) / window.width() : 0;
}
inline double heightShare(const QWidget* control, const QWidget& window) {
  return window.height() > 0 ? double(control->height()) / window.height() : 0;
}

// Whether the control lies wholly inside the window.
inline bool inside(const QWidget* control, const QWidget& window) {
  const QRect where(control->mapTo(&window, QPoint(0, 0)), control->size());
  return window.rect().contains(where);
}

// The captions of the shown tabs that the bar does not show whole (cut at
// either end, behind its scroll arrows).
inline QStringList tabsCutShort(const QTabBar& bar) {
  QStringList cut;
  for (int i = 0; i < bar.count(); ++i) {
    if (!bar.isTabVisible(i)) continue;
    if (bar.tabRect(i).right() > bar.width() || bar.tabRect(i).left() < 0) cut << bar.tabText(i);
  }
  return cut;
}

// How wide a field is, in the average characters of its font.
inline double fieldCharacters(const QLineEdit* field) {
  return double(field->width()) / field->fontMetrics().averageCharWidth();
}

namespace detail {

inline QString nameOf(const QWidget* control) {
  if (!control->objectName().isEmpty()) return control->objectName();
  if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  return QString::fromLatin1(control->metaObject()->className());
}

// Inside a scroll area's viewport a control may reach beyond what shows.
inline bool scrolled(const QWidget* control, const QWidget& window) {
  for (const QWidget* up = control->parentWidget(); up && up != &window; up = up->parentWidget())
    if (qobject_cast<const QAbstractScrollArea*>(up->parentWidget()) &&
        static_cast<const QAbstractScrollArea*>(up->parentWidget())->viewport() == up)
      return true;
  return false;
}

} // namespace detail

// The controls the window shows cut: a caption (label, button, box) given
// less width than it needs, or a control that reaches outside the control
// it lies in. Named by their objectName, else their caption.
// With captionsOnly, only what has a caption counts (the arrows of a spin
// box and buttons that show a picture are left out).
inline QStringList cutControls(const QWidget& window, bool captionsOnly = false) {
  QStringList cut;
  for (const QWidget* control : window.findChildren<QWidget*>()) {
    if (!control->isVisibleTo(&window) || detail::scrolled(control, window)) continue;
    // A tab bar scrolls its tabs with arrows of its own, drawn small.
    if (qobject_cast<const QTabBar*>(control->parentWidget())) continue;
    const QWidget* parent = control->parentWidget();
    if (parent && !control->isWindow()) {
      const QRect where = control->geometry();
      if (!parent->rect().contains(where)) {
        cut << detail::nameOf(control) + QStringLiteral(" (outside)");
        continue;
      }
    }
    const auto* label = qobject_cast<const QLabel*>(control);
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    if (captionsOnly && !label && (!button || button->text().isEmpty())) continue;
    const bool caption = (label && !label->text().isEmpty() && !label->wordWrap() && label->minimumWidth() == 0) ||
                         button;
    if (!caption) continue;
    int needed = control->minimumSizeHint().width();
    // A push button's hint has a style's minimum width; what must fit is its
    // caption within the frame.
    if (captionsOnly && qobject_cast<const QPushButton*>(control) && button->icon().isNull())
      needed = button->fontMetrics().horizontalAdvance(QString(button->text()).remove(QLatin1Char('&'))) + 8;
    if (control->width() < needed) cut << detail::nameOf(control);
  }
  return cut;
}

// The pairs of shown controls laid out side by side in the same parent
// that cover each other (one drawn over the other), as "first / second".
inline QStringList overlappingControls(const QWidget& parent) {
  QStringList found;
  QList<const QWidget*> shown;
  for (const QObject* child : parent.children()) {
    const auto* control = qobject_cast<const QWidget*>(child);
    if (control && !control->isWindow() && control->isVisibleTo(&parent) && !control->size().isEmpty())
      shown << control;
  }
  for (qsizetype i = 0; i < shown.size(); ++i)
    for (qsizetype j = i + 1; j < shown.size(); ++j)
      if (shown[i]->geometry().intersects(shown[j]->geometry()))
        found << detail::nameOf(shown[i]) + QStringLiteral(" / ") + detail::nameOf(shown[j]);
  return found;
}

// The captions of a list's shown columns that their columns cut short (or
// leave no room at all): a column needs its caption's width, with the sort
// mark beside it when the list sorts by that column.
inline QStringList clippedColumns(const QAbstractItemView* view) {
  QStringList clipped;
  const auto* header = view->findChild<QHeaderView*>();
  if (!header || header->isHidden()) return clipped;
  const QAbstractItemModel* model = header->model();
  for (int i = 0; i < header->count(); ++i) {
    if (header->isSectionHidden(i)) continue;
    QStyleOptionHeader option;
    option.initFrom(header);
    option.orientation = header->orientation();
    option.section = i;
    option.text = model ? model->headerData(i, header->orientation()).toString() : QString();
    if (header->isSortIndicatorShown() && header->sortIndicatorSection() == i)
      option.sortIndicator = QStyleOptionHeader::SortDown;
    const int needed = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
    if (header->sectionSize(i) < needed) clipped << option.text;
  }
  return clipped;
}

// The captions of the shown columns that reach beyond the list's visible
// width (the author has to scroll to see them); a column without a caption
// does not count.
inline QStringList columnsOutOfSight(const QAbstractItemView* view) {
  QStringList out;
  const auto* header = view->findChild<QHeaderView*>();
  if (!header || header->isHidden()) return out;
  const QAbstractItemModel* model = header->model();
  for (int i = 0; i < header->count(); ++i) {
    if (header->isSectionHidden(i)) continue;
    const QString caption = model ? model->headerData(i, header->orientation()).toString() : QString();
    if (!caption.isEmpty() && header->sectionViewportPosition(i) + header->sectionSize(i) > header->viewport()->width())
      out << caption;
  }
  return out;
}

// A picture of the window as it is drawn, kept under the name when
// QUILLORY_LOOK_DIR names a folder.
inline void keepPicture(QWidget& window, const QString& name) {
  const QString folder = qEnvironmentVariable("QUILLORY_LOOK_DIR");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  window.grab().toImage().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The controls cut on any sheet of the window's tab widgets (each named
// once), the window shown at its default size; a picture of every sheet is
// kept under name + its number.
inline QStringList cutControlsOnEverySheet(QWidget& window, const QString& name) {
  showDefault(window);
  QStringList cut = cutControls(window, true);
  keepPicture(window, name);
  for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
    if (!tabs->isVisibleTo(&window)) continue;
    const int was = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i) {
      if (!tabs->isTabVisible(i)) continue;
      tabs->setCurrentIndex(i);
      settle(window);
      for (const QString& control : cutControls(window, true))
        if (!cut.contains(control)) cut << control;
      keepPicture(window, name + QLatin1Char('_') + tabs->objectName() + QString::number(i));
    }
    tabs->setCurrentIndex(was);
  }
  return cut;
}

// The captions that name tags ("<HEAD>", "<IMG>") but would be read as
// markup, losing those words: a label meant to show markup says so with
// Qt::RichText.
inline QStringList captionsReadAsMarkup(const QWidget& window) {
  QStringList found;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())) found << label->text();
  }
  return found;
}

} // namespace window_layout
